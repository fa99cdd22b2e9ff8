/*
 * Edits one output row of a logic page in a modal dialog and hands the result back as line text.
 * LoadLine splits the row line into controls and kept fields, and BuildLine joins them again in
 * the same order. Commands work differently: adding, editing or deleting one changes the project
 * at once, so a cancelled dialog has to roll them back through recovery_. The order of use is
 * load, show, then either build the line or restore the commands.
 */
#include "editors/logic/formlogikguiausgang.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/mainlink.h"
#include "core/project/qz2project.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/pickers.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz {

TFLogikGuiOutput::TFLogikGuiOutput(QWidget* owner) : QDialog(owner)
{
    setObjectName("TFLogikGuiOutput");
    editCaption = NewControl<QLineEdit>(this, "editCaption", CtrlKind::Edit);
    editCaption->setMaxLength(50);
    InstallKeyFilter(editCaption);
    editCObj = NewControl<QLineEdit>(this, "editCObj", CtrlKind::Edit);
    editCObj->setReadOnly(true);
    btnCObj = NewControl<QPushButton>(this, "btnCObj");
    btnDelObj = NewControl<QPushButton>(this, "btnDelObj");
    editFastCObj = NewControl<QLineEdit>(this, "editFastCObj", CtrlKind::Edit);
    lvCmd = NewControl<QTreeWidget>(this, "lvCmd", CtrlKind::ListView);
    lvCmd->setColumnCount(2);
    lvCmd->setRootIsDecorated(false);
    // Column 1 carries the project index of the command behind the row. The edit and delete
    // handlers read it back, so it is hidden rather than left out.
    lvCmd->header()->hideSection(1);
    btnAddCmd = NewControl<QPushButton>(this, "btnAddCmd");
    btnEditCmd = NewControl<QPushButton>(this, "btnEditCmd");
    btnDelCmd = NewControl<QPushButton>(this, "btnDelCmd");
    btnOk = NewControl<QPushButton>(this, "btnOk");
    btnCancel = NewControl<QPushButton>(this, "btnCancel");
    btnHelp = NewControl<QPushButton>(this, "btnHelp");
    btnOk->setDefault(true);
    auto* grid = new QGridLayout;
    grid->addWidget(NewControl<QLabel>(this, "lblCaption"), 0, 0);
    grid->addWidget(editCaption, 0, 1, 1, 3);
    grid->addWidget(NewControl<QLabel>(this, "lblCObj"), 1, 0);
    grid->addWidget(editCObj, 1, 1);
    grid->addWidget(btnCObj, 1, 2);
    grid->addWidget(btnDelObj, 1, 3);
    grid->addWidget(NewControl<QLabel>(this, "lblFastCObj"), 2, 0);
    grid->addWidget(editFastCObj, 2, 1);
    grid->addWidget(lvCmd, 3, 0, 1, 4);
    auto* cmds = new QHBoxLayout;
    cmds->addWidget(btnAddCmd);
    cmds->addWidget(btnEditCmd);
    cmds->addWidget(btnDelCmd);
    cmds->addStretch();
    auto* box = new QVBoxLayout(this);
    box->addLayout(grid);
    box->addLayout(cmds);
    box->addLayout(DialogButtonRow(btnHelp, btnOk, btnCancel));
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("logicout"); });
    connect(btnCObj, &QPushButton::clicked, this, [this] {
        // The picker starts from the object in the button's tag. A choice of 0 or less leaves that
        // object in place; clearing it goes through btnDelObj.
        std::vector<int> v{WidgetTag(btnCObj), -1, -1};
        if (Picker(picker::kCommObject)(this, v) && v[0] > 0)
            setObject(v[0]);
    });
    connect(btnDelObj, &QPushButton::clicked, this, [this] { setObject(0); });
    connect(btnAddCmd, &QPushButton::clicked, this, [this] { btnAddCmdClick(); });
    connect(btnEditCmd, &QPushButton::clicked, this, [this] { btnEditCmdClick(); });
    connect(btnDelCmd, &QPushButton::clicked, this, [this] { btnDelCmdClick(); });
    connect(lvCmd, &QTreeWidget::itemDoubleClicked, this, [this] { btnEditCmdClick(); });
    connect(lvCmd, &QTreeWidget::itemSelectionChanged, this, [this] { followSelection(); });
    connect(editCaption, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    TAddressEditLink link;
    link.edit = editFastCObj;
    link.caption = editCObj;
    link.tagButton = btnCObj;
    link.defaultButton = btnOk;
    link.fieldNumber = 8;
    InstallAddressEdit(link);
    ApplyFormTexts(this, "loguiout");
    followSelection();
}

// The id lives in the tag of btnCObj, where GetObjectID and so BuildLine read it. Tag and caption
// are set together so that the text cannot name another object than the one saved.
void TFLogikGuiOutput::setObject(int id)
{
    SetWidgetTag(btnCObj, id);
    editCObj->setText(ToQ(Project().GetObjectCaption(id, 11002)));
}

void TFLogikGuiOutput::addRow(int commandIndex)
{
    auto* row = new QTreeWidgetItem(lvCmd);
    row->setText(0, ToQ(Project().GetCommandTextByIndex(commandIndex)));
    row->setText(1, QString::number(commandIndex));
}

void TFLogikGuiOutput::followSelection()
{
    const bool any = lvCmd->currentItem() != nullptr;
    btnEditCmd->setEnabled(any);
    btnDelCmd->setEnabled(any);
}

void TFLogikGuiOutput::LoadLine(int lineIndex)
{
    TQz2Project& p = Project();
    TQz2Line l(p.GetLine(lineIndex));
    // Fields count from 1 in the line but from 0 in the array, so fields_[1] is line field 2, the
    // id under which the row's commands are stored.
    for (int i = 0; i < 4; ++i)
        fields_[i] = l.GetIntDef(i + 1, 0);
    editCaption->setText(ToQ(l.GetStr(5)));
    // Fields 6 and 7 have no control here and are kept as text for BuildLine to write back
    // unchanged.
    f6_ = l.GetStr(6);
    f7_ = l.GetStr(7);
    setObject(l.GetIntDef(8, 0));
    lvCmd->clear();
    recovery_.Clear();
    // Field 9 is the stored command count. With 0 or no value the list and recovery_ stay empty.
    if (l.GetIntDef(9, 0) <= 0)
        return;
    // Only the row's own commands are remembered: nothing else can change here.
    for (int i : recovery_.RememberOwned(p, 20200, fields_[1]))
        addRow(i);
}

int TFLogikGuiOutput::GetObjectID() const { return WidgetTag(btnCObj); }
int TFLogikGuiOutput::GetCommandCount() const { return lvCmd->topLevelItemCount(); }

void TFLogikGuiOutput::btnAddCmdClick()
{
    TQz2Project& p = Project();
    // The command editor works on a line, so a blank command enters the project first; for row id
    // 57 it reads 20200|57|0|0|0|0|0|0. An empty result means no command was made: the entry is
    // blanked, and neither the list nor recovery_ hears of it.
    const int index = p.AddCommand("20200|" + std::to_string(fields_[1]) + "|0|0|0|0|0|0", false);
    const std::string text = MainLink().EditCommand(p.GetCommandLine(index));
    if (text.empty()) {
        p.SetCommand(index, "", false);
        return;
    }
    p.SetCommand(index, text, true);
    addRow(index);
    recovery_.Added(index);
}

void TFLogikGuiOutput::btnEditCmdClick()
{
    QTreeWidgetItem* row = lvCmd->currentItem();
    if (!row)
        return;
    const int index = row->text(1).toInt();
    // A negative result leaves the row as it is. Otherwise the index still holds, so just the text
    // column is refreshed.
    if (Project().EditCommandAt(index, true) >= 0)
        row->setText(0, ToQ(Project().GetCommandTextByIndex(index)));
}

void TFLogikGuiOutput::btnDelCmdClick()
{
    QTreeWidgetItem* row = lvCmd->currentItem();
    if (!row)
        return;
    bool ok = false;
    // The index must be read before the row is deleted, since the hidden column is where it is
    // kept. Text that is no valid index leaves row and project untouched.
    const int index = row->text(1).toInt(&ok);
    if (!ok || index < 0)
        return;
    delete row;
    Project().DeleteCommand(index, true);
    followSelection();
}

void TFLogikGuiOutput::btnOkClick()
{
    if (GetObjectID() <= 0 && lvCmd->topLevelItemCount() == 0) {
        App().ShowMsg("loguiout.err_nodata");
        return;
    }
    Ok = true;
    accept();
}

void TFLogikGuiOutput::RestoreCommands()
{
    recovery_.Restore(Project());
}

// Qt brings Escape and closing the window here as well as the Cancel button, so the rollback sits
// in this override and not in the button's handler.
void TFLogikGuiOutput::reject()
{
    if (!Ok)
        RestoreCommands();
    QDialog::reject();
}

// Writes nine fields in the order LoadLine expects. The count comes from the list and so follows
// additions and deletions: object 12 with three commands puts 12 in field 8 and 3 in field 9.
std::string TFLogikGuiOutput::BuildLine() const
{
    TQz2Line l;
    for (int v : fields_)
        l.AddInt(v);
    l.AddStr(FromQ(editCaption->text()));
    l.AddStr(f6_);
    l.AddStr(f7_);
    l.AddInt(GetObjectID());
    l.AddInt(GetCommandCount());
    return l.GetText();
}

std::string RunLogicOutputDialog(QWidget* owner, int lineIndex)
{
    TFLogikGuiOutput dlg(owner);
    dlg.LoadLine(lineIndex);
    CurrentUi().ShowModal(dlg);
    if (!dlg.Ok) {
        dlg.RestoreCommands();
        return {};
    }
    // The row line is not written to the project here; the caller gets the text and has to store
    // it.
    return dlg.BuildLine();
}

} // namespace qz
