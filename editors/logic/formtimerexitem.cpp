/*
 * Edits one switching point together with its commands. The point's own line is built from the
 * widgets, but command changes go into the project's list while the dialog is still open.
 * LoadFields therefore has the recovery object remember the point's commands, and the add handler
 * reports new ones to it. FormClose plays them back unless the dialog was confirmed. It is called
 * from done, from closeEvent and after Run, so it can run more than once for one dialog.
 */
#include "editors/logic/formtimerexitem.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/mainlink.h"
#include "core/project/qz2project.h"
#include "editors/logic/automationparts.h"
#include "forms/controls.h"
#include "platform/qt/qtext.h"
#include "platform/ui.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace qz {

namespace {
constexpr int kPointCommand = 14032;
}

TFTimerExItem::TFTimerExItem(QWidget* owner) : TLineDialog(owner, "FTimerExItem", "timerexitem")
{
    editCaption = AddEditRow("lblCaption", "editCaption", &lblCaption);
    lblCmd = NewControl<QLabel>(this, "lblCmd", CtrlKind::Label);
    Rows()->addRow(lblCmd);
    lvCmd = NewCommandView(this, "lvCmd", 2);
    lvCmd->setMinimumWidth(360);
    // Without this filter, Return and Delete pressed in the list would not reach eventFilter
    // below.
    lvCmd->installEventFilter(this);
    Rows()->addRow(lvCmd);
    btnAdd1 = AutomationButton(this, "btnAdd1");
    btnEdit1 = AutomationButton(this, "btnEdit1");
    btnDel1 = AutomationButton(this, "btnDel1");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnAdd1, btnEdit1, btnDel1})
        buttons->addWidget(b);
    buttons->addStretch();
    Rows()->addRow(buttons);
    connect(btnAdd1, &QPushButton::clicked, this, [this] { btnAdd1Click(); });
    connect(btnEdit1, &QPushButton::clicked, this, [this] { btnEdit1Click(); });
    connect(btnDel1, &QPushButton::clicked, this, [this] { btnDel1Click(); });
    connect(lvCmd, &QTreeWidget::itemDoubleClicked, this, [this] { btnEdit1Click(); });
    Finish();
}

void TFTimerExItem::LoadFields(const TQz2Line& l)
{
    pointId_ = l.GetIntDef(2, 0);
    // Fields 4 and 7 have no widget; they are kept as text and written back unchanged by
    // BuildLine.
    field4_ = l.GetStr(4);
    field7_ = l.GetStr(7);
    editCaption->setText(ToQ(l.GetStr(5)));
    lvCmd->clear();
    // Memory of an earlier load must go first, or Cancel would also restore commands from that
    // load.
    recovery_.Clear();
    // Every command of the point, whatever count the line claims; only these
    // are remembered, so a change from a nested editor survives Cancel.
    for (int i : recovery_.RememberOwned(Project(), kPointCommand, pointId_))
        SetCommandRow(new QTreeWidgetItem(lvCmd), 0, i);
    if (lvCmd->topLevelItemCount() > 0)
        lvCmd->setCurrentItem(lvCmd->topLevelItem(0));
}

void TFTimerExItem::btnAdd1Click()
{
    TQz2Project& p = Project();
    // The command enters the list in provisional form first, so that it has an index; point 9
    // gives "14032|9|0|0|0|0|0|0".
    const int index = p.AddCommand(std::to_string(kPointCommand) + "|" + std::to_string(pointId_) + "|0|0|0|0|0|0",
                                   false);
    const std::string text = MainLink().EditCommand(p.GetCommandLine(index));
    // An empty answer means the command editor was left without a result. The provisional line is
    // emptied again, and neither a row nor a recovery entry is made.
    if (text.empty()) {
        p.SetCommand(index, "", false);
        return;
    }
    p.SetCommand(index, text, false);
    auto* row = new QTreeWidgetItem(lvCmd);
    SetCommandRow(row, 0, index);
    lvCmd->setCurrentItem(row);
    // From here on Cancel also takes back the added command.
    recovery_.Added(index);
}

void TFTimerExItem::btnEdit1Click()
{
    QTreeWidgetItem* row = lvCmd->currentItem();
    const int index = RowIndex(row);
    if (index < 0)
        return;
    if (Project().EditCommandAt(index, false) >= 0)
        SetCommandRow(row, 0, index);
}

void TFTimerExItem::btnDel1Click()
{
    QTreeWidgetItem* row = lvCmd->currentItem();
    const int index = RowIndex(row);
    if (index < 0)
        return;
    // Deleting the item removes it from the view. The index was read from the row beforehand,
    // since the row is gone when the project deletes the command.
    delete row;
    Project().DeleteCommand(index, false);
}

std::string TFTimerExItem::Check() const
{
    // A point needs a caption and at least one command; the caption is tested first, so its
    // message wins when both are missing.
    return FirstFailure({{!editCaption->text().isEmpty(), "timerexitem.msg_notext"},
                         {lvCmd->topLevelItemCount() > 0, "timerexitem.msg_nocmd"}});
}

std::string TFTimerExItem::BuildLine() const
{
    TQz2Line l = Head();
    l.AddStr(field4_);
    l.AddStr(FromQ(editCaption->text()));
    // The count comes from the rows now shown, not from the loaded line. Field 4 as 0, caption
    // Morning, two commands and field 7 as 3 make the line end in "|0|Morning|2|3".
    l.AddInt(lvCmd->topLevelItemCount());
    l.AddStr(field7_);
    return l.GetText();
}

void TFTimerExItem::btnHelpClick() const { App().ShowHelp("timerex"); }

void TFTimerExItem::FormClose()
{
    if (!Confirmed())
        recovery_.Restore(Project());
}

void TFTimerExItem::done(int result)
{
    // Qt sends accept, reject and the Escape key through done, so the commands are put back before
    // the base class ends the dialog.
    FormClose();
    TLineDialog::done(result);
}

void TFTimerExItem::closeEvent(QCloseEvent* event)
{
    FormClose();
    TLineDialog::closeEvent(event);
}

bool TFTimerExItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvCmd && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnEdit1Click();
            // Consuming Return keeps it from pressing the dialog's default button while a command
            // is meant to be edited.
            return true;
        }
        if (key == Qt::Key_Delete) {
            btnDel1Click();
            return true;
        }
    }
    return TLineDialog::eventFilter(watched, event);
}

std::string RunSwitchingPointDialog(QWidget* owner, int lineIndex)
{
    TFTimerExItem dlg(owner);
    std::string line = dlg.Run(lineIndex);
    // Covers a Run that returns without passing through done or closeEvent. The line was fetched
    // before and is not changed by the restore.
    dlg.FormClose();
    return line;
}

} // namespace qz
