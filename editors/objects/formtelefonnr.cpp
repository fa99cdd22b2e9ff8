/*
 * Edits one remote number and its commands in a modal dialog. Caption and number stay in the
 * controls until the caller takes BuildLine, but commands change in the project at once. LoadLine
 * therefore copies the existing ones to backup_, and revert plays them back when the dialog ends
 * without OK. The caller runs LoadLine, shows the dialog and uses BuildLine only if Result() is
 * true.
 */
#include "editors/objects/formtelefonnr.h"

#include "core/app/qz2app.h"
#include "core/input/validators.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/objects/listframe.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz {

namespace {
// The command's index in the project, the key for editing, deleting and restoring it.
constexpr int kIndexRole = Qt::UserRole;
// True once a command was added or edited here; revert deletes the commands so marked.
constexpr int kTouchedRole = Qt::UserRole + 1;
} // namespace

TFTelefonNr::TFTelefonNr(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FTelefonNr");
    lblCaption = NewControl<QLabel>(this, "lblCaption", CtrlKind::Label);
    lblNumber = NewControl<QLabel>(this, "lblNumber", CtrlKind::Label);
    lblCmd = NewControl<QLabel>(this, "lblCmd", CtrlKind::Label);
    editCaption = NewControl<QLineEdit>(this, "editCaption", CtrlKind::Edit);
    editNumber = NewControl<QLineEdit>(this, "editNumber", CtrlKind::Edit);
    InstallKeyFilter(editCaption);
    InstallKeyFilter(editNumber);
    lvCmd = NewControl<QTreeWidget>(this, "lvCmd", CtrlKind::ListView);
    lvCmd->setColumnCount(1);
    lvCmd->setRootIsDecorated(false);
    lvCmd->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvCmd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnAdd = NewControl<QPushButton>(this, "btnAdd", CtrlKind::Button);
    btnEdit = NewControl<QPushButton>(this, "btnEdit", CtrlKind::Button);
    btnDel = NewControl<QPushButton>(this, "btnDel", CtrlKind::Button);
    btnOk = NewControl<QPushButton>(this, "btnOk", CtrlKind::Button);
    btnCancel = NewControl<QPushButton>(this, "btnCancel", CtrlKind::Button);
    btnHelp = NewControl<QPushButton>(this, "btnHelp", CtrlKind::Button);

    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    f->addRow(lblCaption, editCaption);
    f->addRow(lblNumber, editNumber);
    v->addLayout(f);
    v->addWidget(lblCmd);
    v->addWidget(objects::ListWithButtons(this, lvCmd, btnAdd, btnEdit, btnDel), 1);
    v->addLayout(DialogButtonRow(btnHelp, btnOk, btnCancel));
    resize(480, 400);

    ApplyFormTexts(this, "telitem");
    RestoreWindowPos("telitem", this);

    connect(editNumber, &QLineEdit::textChanged, this, [this] { MarkEditDigits(editNumber); });
    connect(lvCmd, &QTreeWidget::currentItemChanged, this, [this] { updateButtons(); });
    connect(lvCmd, &QTreeWidget::itemDoubleClicked, this, [this] { btnEditClick(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("telitem"); });
    updateButtons();
}

TFTelefonNr::~TFTelefonNr()
{
    SaveWindowPos("telitem", this);
    // Freed without having been closed: the commands still go back.
    revert();
}

void TFTelefonNr::LoadLine(int lineIndex)
{
    TQz2Project& p = Project();
    const TQz2Line l(p.GetLine(lineIndex));
    lineType_ = l.GetIntDef(1, 21002);
    ownId_ = l.GetIntDef(2, 0);
    functionId_ = l.GetIntDef(3, 0);
    editCaption->setText(ToQ(l.GetStr(4)));
    editNumber->setText(ToQ(l.GetStr(5)));
    // A new line has an empty number, which equals the edit's first text and emits no textChanged,
    // so the mark is set directly.
    MarkEditDigits(editNumber);
    result_ = false;
    backup_.clear();
    lvCmd->clear();
    for (int c = 0; c < p.CommandCount(); ++c) {
        const std::string& text = p.GetCommandLine(c);
        // Empty slots are skipped but still counted, as c is the command's index in the project.
        if (text.empty())
            continue;
        const TQz2Line cmd(text);
        // A command belongs here if its first three fields are the owner type, the function's ID
        // and the number's ID, the same three that btnAddClick passes to NewCommand.
        if (cmd.GetIntDef(1, 0) != kCommandOwnerType || cmd.GetIntDef(2, 0) != functionId_
            || cmd.GetIntDef(3, 0) != ownId_)
            continue;
        // The text is kept before the user can change it; the row starts untouched.
        backup_.emplace_back(c, text);
        addRow(c, false);
    }
    // addRow makes each new row current, so the last one is selected by now; this goes back to the
    // first.
    if (lvCmd->topLevelItemCount() > 0)
        lvCmd->setCurrentItem(lvCmd->topLevelItem(0));
    updateButtons();
}

// Type and both IDs go back as loaded. The commands are not part of the line; they find it through
// those IDs.
std::string TFTelefonNr::BuildLine() const
{
    TQz2Line l;
    l.AddInt(lineType_);
    l.AddInt(ownId_);
    l.AddInt(functionId_);
    l.AddStr(FromQ(editCaption->text()));
    l.AddStr(FromQ(editNumber->text()));
    return l.GetText();
}

void TFTelefonNr::addRow(int commandIndex, bool touched)
{
    auto* row = new QTreeWidgetItem(lvCmd);
    row->setText(0, ToQ(Project().GetCommandTextByIndex(commandIndex)));
    row->setData(0, kIndexRole, commandIndex);
    row->setData(0, kTouchedRole, touched);
    lvCmd->setCurrentItem(row);
}

void TFTelefonNr::updateButtons()
{
    const bool row = lvCmd->currentItem() != nullptr;
    btnEdit->setEnabled(row);
    btnDel->setEnabled(row);
}

void TFTelefonNr::btnAddClick()
{
    const int index = Project().NewCommand(kCommandOwnerType, functionId_, ownId_);
    // A negative index adds no row. A new command counts as touched, so leaving without OK deletes
    // it again.
    if (index >= 0)
        addRow(index, true);
    updateButtons();
}

void TFTelefonNr::btnEditClick()
{
    QTreeWidgetItem* row = lvCmd->currentItem();
    if (!row)
        return;
    TQz2Project& p = Project();
    const int index = row->data(0, kIndexRole).toInt();
    // A negative result leaves the row's text and mark as they were.
    if (p.EditCommandAt(index, true) < 0)
        return;
    row->setText(0, ToQ(p.GetCommandTextByIndex(index)));
    row->setData(0, kTouchedRole, true);
}

void TFTelefonNr::btnDelClick()
{
    QTreeWidgetItem* row = lvCmd->currentItem();
    if (!row)
        return;
    // The command leaves the project now; if it existed at loading, backup_ still holds it for
    // revert.
    Project().DeleteCommand(row->data(0, kIndexRole).toInt(), false);
    const int at = lvCmd->indexOfTopLevelItem(row);
    delete row;
    const int count = lvCmd->topLevelItemCount();
    // The row that moves up becomes current, or the new last one: of three rows, deleting row 1
    // selects the former row 2, and deleting row 2 selects row 1.
    if (count > 0)
        lvCmd->setCurrentItem(lvCmd->topLevelItem(at < count ? at : count - 1));
    updateButtons();
}

void TFTelefonNr::btnOkClick()
{
    const std::string number = FromQ(editNumber->text());
    // The first failing test decides the message: caption, then number, then at least one command.
    // The dialog stays open with its entries.
    const char* refusal = editCaption->text().isEmpty() ? "telitem.err_nocaption"
                          : !IsDigits(number)           ? "telitem.err_number"
                          : lvCmd->topLevelItemCount() == 0 ? "telitem.err_nocmd"
                                                             : nullptr;
    if (refusal) {
        App().ShowMsg(refusal);
        return;
    }
    // Must be set before accept(), which calls done(): with result_ still false, done() would undo
    // the commands just confirmed.
    result_ = true;
    backup_.clear();
    accept();
}

// accept() and reject() both end here, and so do Cancel and Escape. The commands are put back
// before the dialog closes and the caller goes on.
void TFTelefonNr::done(int r)
{
    if (!result_)
        revert();
    QDialog::done(r);
}

// Can run twice, from done() and from the destructor: the first run empties the list and backup_,
// leaving the second nothing to do. After OK it returns at once.
void TFTelefonNr::revert()
{
    if (result_)
        return;
    TQz2Project& p = Project();
    // Deleting comes first, restoring second; the other way round, an edited command would be
    // restored and then deleted. With command 7 edited and 12 added, both are deleted and only 7
    // is written back.
    for (int i = 0; i < lvCmd->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lvCmd->topLevelItem(i);
        if (row->data(0, kTouchedRole).toBool())
            p.DeleteCommand(row->data(0, kIndexRole).toInt(), false);
    }
    // Commands return to their old index, which relies on DeleteCommand not shifting the others.
    // Commands deleted by the user have no row any more but come back here too.
    for (const auto& [index, text] : backup_)
        p.SetCommand(index, text, false);
    backup_.clear();
    lvCmd->clear();
}

} // namespace qz
