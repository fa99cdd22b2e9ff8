/*
 * Edits time switches. A switch's own line holds type, ID, path and serial, while its commands
 * stand as separate lines in the project's command list. Loading a switch scans that list by owner
 * type and switch ID and fills two views, one per owner type. A row carries the index of its
 * command, and the New, Edit and Delete handlers reach the project through that index. The two
 * line builders are free functions because the vacation calendar editor uses them with its own
 * type.
 */
#include "editors/logic/formtimer.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/logic/automationparts.h"
#include "forms/controls.h"
#include "forms/projecttree.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz {

namespace {
// Slot 0 is filler, so the list numbers 1 and 2 index the table directly: list 2 gives 14012.
constexpr int kOwnerType[3] = {0, 14011, 14012};
} // namespace

std::string NewTimeObjectLine(int type, int id, const std::string& folderPath, int serial)
{
    // Type 14010, ID 7, folder path A and serial 12 give "14010|7|A|12".
    return std::to_string(type) + "|" + std::to_string(id) + "|" + folderPath + "|" + std::to_string(serial);
}

std::string RenamedTimeObjectLine(int type, const TQz2Line& current, const std::string& path)
{
    // Fields count from 1 with the type as the first, so 2 is the ID and 4 the serial.
    // "14010|7|A|12" with the new path B becomes "14010|7|B|12".
    TQz2Line l = TQz2Line::CreateWithType(type);
    l.AddStr(current.GetStr(2));
    l.AddStr(path);
    l.AddStr(current.GetStr(4));
    return l.GetText();
}

TFTimer::TFTimer(QWidget* owner)
    : TListEditor(owner, {.formName = "FTimer", .section = "timer", .lineType = 14010, .pathField = 3, .subTypes = {}})
{
    tsData = AddPage("tsData");
    tsMsg = AddPage("tsMsg");
    // One page at a time: the data of a switch, or the note for a folder.
    pcData->tabBar()->hide();
    lblMsg = NewControl<QLabel>(tsMsg, "lblMsg", CtrlKind::Label);
    lblMsg->setWordWrap(true);
    (new QVBoxLayout(tsMsg))->addWidget(lblMsg, 1, Qt::AlignTop);

    lblCaption = NewControl<QLabel>(tsData, "lblCaption", CtrlKind::Label);
    editCaption = NewControl<QLineEdit>(tsData, "editCaption", CtrlKind::Edit);
    lblCmd1 = NewControl<QLabel>(tsData, "lblCmd1", CtrlKind::Label);
    lblCmd2 = NewControl<QLabel>(tsData, "lblCmd2", CtrlKind::Label);
    lvCmd1 = NewCommandView(tsData, "lvCmd1", 2);
    lvCmd2 = NewCommandView(tsData, "lvCmd2", 2);
    btnAdd1 = AutomationButton(tsData, "btnAdd1");
    btnEdit1 = AutomationButton(tsData, "btnEdit1");
    btnDel1 = AutomationButton(tsData, "btnDel1");
    btnAdd2 = AutomationButton(tsData, "btnAdd2");
    btnEdit2 = AutomationButton(tsData, "btnEdit2");
    btnDel2 = AutomationButton(tsData, "btnDel2");
    auto* grid = new QGridLayout(tsData);
    grid->addWidget(lblCaption, 0, 0);
    grid->addWidget(editCaption, 0, 1);
    // The row counter runs on across both passes: list 1 takes grid rows 1 to 3 (label, view,
    // buttons) and list 2 takes rows 4 to 6.
    int row = 1;
    QPushButton* const rowButtons[2][3] = {{btnAdd1, btnEdit1, btnDel1}, {btnAdd2, btnEdit2, btnDel2}};
    for (int n : {1, 2}) {
        grid->addWidget(n == 1 ? lblCmd1 : lblCmd2, row++, 0, 1, 2);
        grid->addWidget(list(n), row++, 0, 1, 2);
        auto* buttons = new QHBoxLayout;
        for (QPushButton* b : rowButtons[n - 1])
            buttons->addWidget(b);
        buttons->addStretch();
        grid->addLayout(buttons, row++, 0, 1, 2);
    }

    BindCaption(editCaption);
    for (int n : {1, 2}) {
        QTreeWidget* v = list(n);
        WatchField(v);
        connect(n == 1 ? btnAdd1 : btnAdd2, &QPushButton::clicked, this, [this, n] { btnNewClick(n); });
        connect(n == 1 ? btnEdit1 : btnEdit2, &QPushButton::clicked, this, [this, n] { btnEditClick(n); });
        connect(n == 1 ? btnDel1 : btnDel2, &QPushButton::clicked, this, [this, n] { btnDelClick(n); });
        connect(v, &QTreeWidget::itemDoubleClicked, this, [this, n] { btnEditClick(n); });
        // Filling a view changes its current row and raises this signal as well. LoadObject sets
        // the buttons itself once both lists are complete, so the signal is ignored while loading.
        connect(v, &QTreeWidget::currentItemChanged, this, [this] {
            if (!Loading())
                UpdateCommandButtons();
        });
    }
    Finish();
}

// The command lists are taken down with the window: no selection may reach it.
TFTimer::~TFTimer()
{
    // The views are child widgets and die in the QWidget destructor, after the TFTimer part of the
    // object is gone. A signal sent then would run the lambdas on members that no longer exist.
    lvCmd1->blockSignals(true);
    lvCmd2->blockSignals(true);
}

std::string TFTimer::NewLineText(int id, const std::string& folderPath)
{
    return NewTimeObjectLine(14010, id, folderPath, Project().NewUID());
}

void TFTimer::LoadObject(const TQz2Line& line)
{
    // Takes back the disabling done by ShowNoObject, which may have run for the previous
    // selection.
    pcData->setEnabled(true);
    pcData->setCurrentWidget(tsData);
    const TQz2Project& p = Project();
    const std::string id = line.GetStr(2);
    for (int n : {1, 2}) {
        QTreeWidget* v = list(n);
        v->clear();
        // The closing bar ends the ID, so switch 7 does not collect the commands of switch 70.
        const std::string prefix = std::to_string(kOwnerType[n]) + "|" + id + "|";
        for (int i = 0; i < p.CommandCount(); ++i)
            if (StartsWith(p.GetCommandLine(i), prefix))
                SetCommandRow(new QTreeWidgetItem(v), 0, i);
        // Selecting the first row gives Edit and Delete a target at once; an empty list leaves
        // both disabled for that list.
        if (v->topLevelItemCount() > 0)
            v->setCurrentItem(v->topLevelItem(0));
    }
    UpdateCommandButtons();
}

void TFTimer::ShowNoObject()
{
    pcData->setVisible(true);
    pcData->setCurrentWidget(tsMsg);
    pcData->setEnabled(false);
}

std::string TFTimer::BuildLine(const TQz2Line& current) const
{
    return RenamedTimeObjectLine(14010, current, PathWith(FromQ(editCaption->text())));
}

void TFTimer::Help(bool follow, const std::string& anchor) const {
    if (follow)
        App().FollowHelp("timer", anchor);
    else
        App().ShowHelp("timer");
}

void TFTimer::UpdateCommandButtons()
{
    for (int n : {1, 2}) {
        // New is left out because it needs no row; Edit and Delete follow the current row of their
        // own list.
        const bool row = list(n)->currentItem() != nullptr;
        (n == 1 ? btnEdit1 : btnEdit2)->setEnabled(row);
        (n == 1 ? btnDel1 : btnDel2)->setEnabled(row);
    }
}

void TFTimer::btnNewClick(int n)
{
    const TQz2Item* it = CurrentItem();
    if (!it)
        return;
    const int index = Project().NewCommand(kOwnerType[n], it->id, n);
    // A negative index means that no command came about, so the view gets no row.
    if (index < 0)
        return;
    auto* row = new QTreeWidgetItem(list(n));
    SetCommandRow(row, 0, index);
    list(n)->setCurrentItem(row);
    UpdateCommandButtons();
}

void TFTimer::btnEditClick(int n)
{
    QTreeWidgetItem* row = list(n)->currentItem();
    const int index = RowIndex(row);
    // The Return key and a double click arrive here without regard to the button's enabled state,
    // so the object and the index are checked in the method itself.
    if (!CurrentItem() || index < 0)
        return;
    // The row still stands for the same command after editing, so it is redrawn in place with the
    // old index. A negative result leaves it as it was.
    if (Project().EditCommandAt(index, true) >= 0)
        SetCommandRow(row, 0, index);
}

void TFTimer::btnDelClick(int n)
{
    if (!CurrentItem())
        return;
    DeleteCommandRow(Project(), list(n)->currentItem(), 1, true, true);
    UpdateCommandButtons();
}

bool TFTimer::eventFilter(QObject* watched, QEvent* event)
{
    for (int n : {1, 2})
        if (watched == list(n) && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                btnEditClick(n);
                // Returning true consumes the key, so neither the view nor the window acts on it a
                // second time.
                return true;
            }
            if (key == Qt::Key_Delete) {
                btnDelClick(n);
                return true;
            }
        }
    return TListEditor::eventFilter(watched, event);
}

} // namespace qz
