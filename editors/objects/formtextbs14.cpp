/*
 * Edits the 14-character texts and keeps each project line in step with the page: typing in a
 * field or switching the mode runs Store, which rebuilds the whole line from the controls.
 * loadItem goes the other way, filling the fields from a line and listing the range entries whose
 * third field holds the text's id. The radio buttons decide which half of the page is enabled and,
 * through updateButtons, which list buttons work. RunText14Editor runs the dialog and returns a
 * picked id, or 0 when nothing was picked.
 */
#include "editors/objects/formtextbs14.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/objects/listframe.h"
#include "editors/objects/textslauncher.h"
#include "editors/visu/formtext.h"
#include "forms/controls.h"
#include "forms/toolbarcontrol.h"
#include "forms/formplace.h"
#include "forms/projecttree.h"
#include "forms/treehelpers.h"
#include "forms/treepath.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace qz {

namespace {
// Shared by editDefault and the entry dialog, so the fallback text and the range texts keep the
// same limit.
constexpr int kTextLimit = 14;
const char* const kSection = "text14";
} // namespace

TFTextBs14::TFTextBs14(QWidget* owner)
    : TPathTreeEditor(owner, "FTextBs14", kSection, kLineType, kEntryType, -1)
{
    auto label = [this](const char* name) { return NewControl<QLabel>(tsData, name, CtrlKind::Label); };
    auto edit = [this](const char* name) {
        auto* e = NewControl<QLineEdit>(tsData, name, CtrlKind::Edit);
        InstallKeyFilter(e);
        return e;
    };
    lblCaption = label("lblCaption");
    lblMode = label("lblMode");
    lblPre = label("lblPre");
    lblDec = label("lblDec");
    lblPost = label("lblPost");
    lblDefault = label("lblDefault");
    lblItems = label("lblItems");
    editCaption = edit("editCaption");
    rbValue = NewControl<QRadioButton>(tsData, "rbValue", CtrlKind::RadioButton);
    rbList = NewControl<QRadioButton>(tsData, "rbList", CtrlKind::RadioButton);
    editPre = edit("editPre");
    editDec = edit("editDec");
    editPost = edit("editPost");
    editDefault = edit("editDefault");
    editDefault->setMaxLength(kTextLimit);
    lvItems = objects::NewRowList(tsData, "lvItems", 3);
    btnAdd = NewControl<QPushButton>(tsData, "btnAdd", CtrlKind::Button);
    btnEdit = NewControl<QPushButton>(tsData, "btnEdit", CtrlKind::Button);
    btnDel = NewControl<QPushButton>(tsData, "btnDel", CtrlKind::Button);
    {
        auto* f = new QFormLayout(tsData);
        f->addRow(lblCaption, editCaption);
        auto* modes = new QHBoxLayout;
        modes->addWidget(rbValue);
        modes->addWidget(rbList);
        modes->addStretch();
        f->addRow(lblMode, modes);
        f->addRow(lblPre, editPre);
        f->addRow(lblDec, editDec);
        f->addRow(lblPost, editPost);
        f->addRow(lblDefault, editDefault);
        f->addRow(lblItems, objects::ListWithButtons(tsData, lvItems, btnAdd, btnEdit, btnDel));
    }
    resize(720, 500);

    // textEdited fires for typing only, not for setText, so filling the fields in loadItem does
    // not write the line back.
    for (QLineEdit* e : {editCaption, editPre, editDec, editPost, editDefault})
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            // The mark does not hold the value back: Store below runs whatever was typed.
            if (e == editDec)
                MarkEditIntAtLeast(editDec, 0);
            // Keeps the tree label equal to the caption while typing; on a folder NodeItem is null
            // and its label stays.
            if (e == editCaption && NodeItem(current_))
                current_->setText(0, e->text());
            Store();
        });
    // A switch of mode toggles both buttons, one off and one on. Ignoring the off signal gives one
    // Store for each switch.
    for (QRadioButton* r : {rbValue, rbList})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (!on)
                return;
            // toggled also fires when loadItem checks a button. The enabled state has to follow
            // even then, but storing must wait, as the other fields may still hold the previous
            // text.
            updateMode();
            if (!loading_)
                Store();
        });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });

    connect(tbOk, &QToolButton::clicked, this, [this] { tbOkClick(); });
    connect(tvData, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* n) {
        // A double click picks only while tbOk is shown, and never on a folder.
        if (ToolBarControlShown(tbOk) && IsItemNode(n))
            tbOkClick();
    });
    finishCreate(editCaption, lvItems);
}

void TFTextBs14::Setup(int id)
{
    // Clears an earlier pick, so Chosen speaks only for the run that starts here.
    chosen_ = false;
    TPathTreeEditor::Setup(id);
}

void TFTextBs14::clearItem() { lvItems->clear(); }

// Reads the fields at the positions Store writes them: 3 path, 4 mode, 5 prefix, 6 decimals, 7
// suffix, 8 default text. A mode other than 1, or none at all, loads as rbValue.
void TFTextBs14::loadItem(int lineIndex)
{
    const TQz2Line l(Project().GetLine(lineIndex));
    editCaption->setText(ToQ(l.GetPathName(3)));
    (l.GetIntDef(4, 0) == 1 ? rbList : rbValue)->setChecked(true);
    editPre->setText(ToQ(l.GetStr(5)));
    editDec->setText(ToQ(l.GetStr(6)));
    editPost->setText(ToQ(l.GetStr(7)));
    editDefault->setText(ToQ(l.GetStr(8)));
    // setText sends no textEdited, so the mark for the loaded decimals has to be set here.
    MarkEditIntAtLeast(editDec, 0);
    updateMode();
    const TQz2Project& p = Project();
    const int textId = l.GetIntDef(2, 0);
    lvItems->clear();
    // Entries of one text need not stand together, so the scan runs to the last line. For text 12
    // it takes the 11102 lines whose field 3 is 12.
    for (int i = 1; i < p.LineCount(); ++i)
        if (p.IDIndex.GetType(i) == kEntryType && p.IDIndex.GetField3(i) == textId)
            fillRow(new QTreeWidgetItem(lvItems), i);
}

void TFTextBs14::fillRow(QTreeWidgetItem* row, int lineIndex)
{
    const TQz2Line l(Project().GetLine(lineIndex));
    row->setText(0, ToQ(l.GetStr(4)));
    row->setText(1, ToQ(l.GetStr(5)));
    row->setText(2, ToQ(l.GetStr(6)));
    // Column 3 carries the line index as text and nothing from the line itself; the three columns
    // before it show fields 4 to 6.
    row->setText(3, QString::number(lineIndex));
}

// The fields of the other mode are disabled but not cleared. Store writes both sets, so switching
// back finds the old values.
void TFTextBs14::updateMode()
{
    const bool list = rbList->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblPre, editPre, lblDec, editDec, lblPost, editPost})
        w->setEnabled(!list);
    for (QWidget* w : std::initializer_list<QWidget*>{lblDefault, editDefault, lblItems, lvItems})
        w->setEnabled(list);
    updateButtons();
}

void TFTextBs14::updateButtons()
{
    // Adding needs a selected text in list mode; editing and deleting need a current row as well.
    const bool list = NodeItem(current_) && rbList->isChecked();
    const bool row = list && lvItems->currentItem() != nullptr;
    btnAdd->setEnabled(list);
    btnEdit->setEnabled(row);
    btnDel->setEnabled(row);
}

void TFTextBs14::Store()
{
    const TQz2Item* it = NodeItem(current_);
    // Without a text there is no line to write, and during loading the controls are a mix of old
    // and new values.
    if (!it || loading_)
        return;
    TQz2Line l;
    l.AddInt(kLineType);
    l.AddInt(it->id);
    // The path is made from the folders above the node plus the typed caption, so a rename changes
    // this field and leaves the id as it was.
    l.AddPath(TreeAncestors(current_), FromQ(editCaption->text()));
    l.AddStr(rbList->isChecked() ? "1" : "0");
    l.AddStr(FromQ(editPre->text()));
    l.AddStr(FromQ(editDec->text()));
    l.AddStr(FromQ(editPost->text()));
    l.AddStr(FromQ(editDefault->text()));
    Project().SetLineWithHistory(it->id, kLineType, it->lineIndex, l.GetText());
}

void TFTextBs14::tbOkClick()
{
    // A folder cannot be picked, so the dialog stays open.
    if (!NodeItem(current_))
        return;
    chosen_ = true;
    accept();
}

std::string TFTextBs14::runLineDialog(int lineIndex)
{
    TFText d(this, kTextLimit);
    d.LoadLine(lineIndex);
    CurrentUi().ShowModal(d);
    // An empty string stands for a cancelled dialog.
    return d.Confirmed() ? d.BuildLine() : std::string();
}

void TFTextBs14::btnAddClick()
{
    const TQz2Item* it = NodeItem(current_);
    // For text 12 the new line is "11102|0|12|||": field 3 ties it to the text, and fields 4 to 6,
    // which fillRow shows, start empty.
    if (it && rbList->isChecked())
        addOwnedLine(std::to_string(kEntryType) + "|0|" + std::to_string(it->id) + "|||");
}

void TFTextBs14::btnEditClick()
{
    // editEntry leads here without the button, so the enabled state that updateButtons keeps is
    // tested again.
    if (btnEdit->isEnabled())
        editOwnedRow();
}

void TFTextBs14::btnDelClick()
{
    if (btnDel->isEnabled() && DeleteListItem(Project(), lvItems->currentItem(), -1))
        updateButtons();
}

int RunText14Editor(QWidget* owner, bool pick, int id)
{
    TFTextBs14 f(owner);
    ShowToolBarControl(f.tbOk, pick);
    f.Setup(id);
    CurrentUi().ShowModal(f);
    // The id is read after the dialog has closed but while f still exists. Closing by any way
    // other than tbOkClick gives 0.
    return f.Chosen() ? f.GetSelectedId() : 0;
}

} // namespace qz
