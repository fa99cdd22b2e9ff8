/*
 * Edits telephone functions, lines of type 21001, in a folder tree, together with the remote
 * numbers of type 21002 that belong to them. loadItem shows a function and collects its numbers,
 * and Store rebuilds the function's line from the controls after each edit by the user. The
 * numbers are lines of their own, tied to the function by its ID in their field 3, and are edited
 * in a TFTelefonNr dialog. That dialog files commands under the function's and the number's ID, so
 * deleting a number has to remove them too.
 */
#include "editors/objects/formtelefon.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/objects/formtelefonnr.h"
#include "editors/objects/listframe.h"
#include "editors/objects/textslauncher.h"
#include "forms/controls.h"
#include "forms/toolbarcontrol.h"
#include "forms/formplace.h"
#include "forms/projecttree.h"
#include "forms/treehelpers.h"
#include "forms/treepath.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"
#include "platform/ui.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace qz {

namespace {
const char* const kSection = "tel";
} // namespace

TFTelefon::TFTelefon(QWidget* owner) : TPathTreeEditor(owner, "FTelefon", kSection, kLineType, kNumberType, 0)
{
    ShowToolBarControl(tbOk, false);
    lblCaption = NewControl<QLabel>(tsData, "lblCaption", CtrlKind::Label);
    lblNumber = NewControl<QLabel>(tsData, "lblNumber", CtrlKind::Label);
    lblItems = NewControl<QLabel>(tsData, "lblItems", CtrlKind::Label);
    editCaption = NewControl<QLineEdit>(tsData, "editCaption", CtrlKind::Edit);
    editNumber = NewControl<QLineEdit>(tsData, "editNumber", CtrlKind::Edit);
    cbHangUp = NewControl<QCheckBox>(tsData, "cbHangUp", CtrlKind::CheckBox);
    for (QLineEdit* e : {editCaption, editNumber})
        InstallKeyFilter(e);
    lvItems = objects::NewRowList(tsData, "lvItems", 2);
    btnAdd = NewControl<QPushButton>(tsData, "btnAdd", CtrlKind::Button);
    btnEdit = NewControl<QPushButton>(tsData, "btnEdit", CtrlKind::Button);
    btnDel = NewControl<QPushButton>(tsData, "btnDel", CtrlKind::Button);
    {
        auto* f = new QFormLayout(tsData);
        f->addRow(lblCaption, editCaption);
        f->addRow(lblNumber, editNumber);
        f->addRow(QString(), cbHangUp);
        f->addRow(lblItems, objects::ListWithButtons(tsData, lvItems, btnAdd, btnEdit, btnDel));
    }
    resize(700, 480);

    // textEdited follows typing but not setText, so loading a function does not store it again.
    // The tree node takes the new name as it is typed.
    connect(editCaption, &QLineEdit::textEdited, this, [this] {
        if (NodeItem(current_))
            current_->setText(0, editCaption->text());
        Store();
    });
    connect(editNumber, &QLineEdit::textChanged, this, [this] { MarkEditPhone(editNumber); });
    connect(editNumber, &QLineEdit::textEdited, this, [this] { Store(); });
    connect(cbHangUp, &QCheckBox::clicked, this, [this](bool on) {
        if (loading_)
            return;
        // The message only informs: the cleared flag is stored all the same.
        if (!on)
            App().ShowMsg("tel.telagb");
        Store();
    });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });

    finishCreate(editCaption, lvItems);
}

void TFTelefon::clearItem() { lvItems->clear(); }

void TFTelefon::loadItem(int lineIndex)
{
    const TQz2Line l(Project().GetLine(lineIndex));
    editCaption->setText(ToQ(l.GetPathName(3)));
    editNumber->setText(ToQ(l.GetStr(4)));
    // Setting a text equal to the old one emits no textChanged, so the mark is renewed here as
    // well.
    MarkEditPhone(editNumber);
    cbHangUp->setChecked(l.GetIntDef(5, 0) == 1);
    const TQz2Project& p = Project();
    const int functionId = l.GetIntDef(2, 0);
    lvItems->clear();
    // Type and owner both come from the index; only the lines that match are parsed, in fillRow.
    for (int i = 1; i < p.LineCount(); ++i)
        if (p.IDIndex.GetType(i) == kNumberType && p.IDIndex.GetField3(i) == functionId)
            fillRow(new QTreeWidgetItem(lvItems), i);
    // Column 1, the number, is sorted as text, so "10" comes before "9".
    lvItems->sortItems(1, Qt::AscendingOrder);
}

void TFTelefon::fillRow(QTreeWidgetItem* row, int lineIndex)
{
    const TQz2Line l(Project().GetLine(lineIndex));
    row->setText(0, ToQ(l.GetStr(4)));
    row->setText(1, ToQ(l.GetStr(5)));
    // The number's ID travels with the row for btnDelClick, and column 2 carries the line index as
    // text.
    row->setData(0, Qt::UserRole, l.GetIntDef(2, 0));
    row->setText(2, QString::number(lineIndex));
}

void TFTelefon::updateButtons()
{
    const bool function = NodeItem(current_) != nullptr;
    const bool row = function && lvItems->currentItem() != nullptr;
    btnAdd->setEnabled(function);
    btnEdit->setEnabled(row);
    btnDel->setEnabled(row);
}

// Writes 21001, ID, path, number and flag, the order loadItem reads. Nothing is written without a
// function behind the current node, or while loading, when the controls may still hold another
// function's values.
void TFTelefon::Store()
{
    const TQz2Item* it = NodeItem(current_);
    if (!it || loading_)
        return;
    TQz2Line l;
    l.AddInt(kLineType);
    l.AddInt(it->id);
    // The folders come from the node's ancestors and the last segment from the edit, so a rename
    // leaves the function in its folder.
    l.AddPath(TreeAncestors(current_), FromQ(editCaption->text()));
    l.AddStr(FromQ(editNumber->text()));
    l.AddStr(cbHangUp->isChecked() ? "1" : "0");
    Project().SetLineWithHistory(it->id, kLineType, it->lineIndex, l.GetText());
}

// LoadLine has to run before the dialog is shown. An empty string tells the caller that it was
// left without OK.
std::string TFTelefon::runLineDialog(int lineIndex)
{
    TFTelefonNr d(this);
    d.LoadLine(lineIndex);
    CurrentUi().ShowModal(d);
    return d.Result() ? d.BuildLine() : std::string();
}

void TFTelefon::btnAddClick()
{
    const TQz2Item* it = NodeItem(current_);
    // With new ID 57 and function 12 the line is "21002|57|12||": caption and number start empty.
    if (it)
        addOwnedLine(std::to_string(kNumberType) + "|" + std::to_string(Project().NewID()) + "|"
                     + std::to_string(it->id) + "||");
}

void TFTelefon::btnEditClick() { editOwnedRow(); }

void TFTelefon::btnDelClick()
{
    const TQz2Item* it = NodeItem(current_);
    QTreeWidgetItem* row = lvItems->currentItem();
    if (!it || !row)
        return;
    // Both IDs are copied before DeleteListItem gets the row, so removing the commands needs
    // neither row nor node. It happens only if the deletion went through; otherwise the number
    // keeps its commands.
    const int functionId = it->id;
    const int numberId = row->data(0, Qt::UserRole).toInt();
    if (DeleteListItem(Project(), row, -1))
        Project().DeleteCommandsOfKey(functionId, numberId);
    updateButtons();
}

// Returns when the dialog closes. There is no result to fetch, since changes reach the project
// while it is open.
void RunTelephoneEditor(QWidget* owner, int id)
{
    TFTelefon f(owner);
    f.Setup(id);
    CurrentUi().ShowModal(f);
}

} // namespace qz
