/*
 * Edits sequences and the timed steps that belong to them. The sequence itself is one project line
 * built from the caption and the restart box, while its steps are separate command lines that the
 * buttons change directly in the project. Each step row shows the time, the command text and the
 * command's index in the project; that index ties the row to its command. Rows are ordered by time
 * and then by index, so steps of equal time can be rearranged by swapping their commands. After a
 * change to the list the buttons are refreshed, because what is allowed depends on the
 * neighbouring rows.
 */
#include "editors/logic/formsequenz.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/logic/automationparts.h"
#include "forms/controls.h"
#include "forms/projecttree.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace qz {

namespace {

// Field 1 of every step's command line; field 2 is the id of the sequence that owns the step.
constexpr int kStepOwner = 19002;

TListEditorSpec sequenceSpec()
{
    // pathField matches the line layout in NewLineText and BuildLine: type, id, path, restart
    // flag.
    return {.formName = "FSequenz",
            .section = "sequence",
            .lineType = 19001,
            .pathField = 3,
            .subTypes = {},
            .deleteDependants = true,
            .noObjectId = -1};
}

// A caption that does not parse as a number counts as time 0 and sorts with the steps at 0.
double stepTime(const std::string& caption) { return ParseFloat(caption).value_or(0); }

} // namespace

bool StepRowLess(const std::string& captionA, int indexA, const std::string& captionB, int indexB)
{
    // Times are compared as numbers: "9" comes before "10", which a text comparison would reverse.
    // With equal times the lower command index wins, so two different commands never tie.
    const double a = stepTime(captionA), b = stepTime(captionB);
    if (a != b)
        return a < b;
    return indexA < indexB;
}

TFSequenz::TFSequenz(QWidget* owner) : TListEditor(owner, sequenceSpec())
{
    tsSequence = AddPage("tsSequence");
    lblCaption = NewControl<QLabel>(tsSequence, "lblCaption", CtrlKind::Label);
    editCaption = NewControl<QLineEdit>(tsSequence, "editCaption", CtrlKind::Edit);
    cbRestart = NewControl<QCheckBox>(tsSequence, "cbRestart", CtrlKind::CheckBox);
    lblCmd = NewControl<QLabel>(tsSequence, "lblCmd", CtrlKind::Label);
    lvCmd = NewCommandView(tsSequence, "lvCmd", 3);
    btnAdd = AutomationButton(tsSequence, "btnAdd");
    btnEdit = AutomationButton(tsSequence, "btnEdit");
    btnDel = AutomationButton(tsSequence, "btnDel");
    btnUp = AutomationButton(tsSequence, "btnUp");
    btnDown = AutomationButton(tsSequence, "btnDown");
    auto* grid = new QGridLayout(tsSequence);
    grid->addWidget(lblCaption, 0, 0);
    grid->addWidget(editCaption, 0, 1);
    grid->addWidget(cbRestart, 1, 1);
    grid->addWidget(lblCmd, 2, 0, 1, 2);
    grid->addWidget(lvCmd, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnEdit, btnDel, btnUp, btnDown})
        buttons->addWidget(b);
    buttons->addStretch();
    grid->addLayout(buttons, 4, 0, 1, 2);

    BindCaption(editCaption);
    BindCheck(cbRestart);
    WatchField(lvCmd);
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnUp, &QPushButton::clicked, this, [this] { btnUpClick(); });
    connect(btnDown, &QPushButton::clicked, this, [this] { btnDownClick(); });
    connect(lvCmd, &QTreeWidget::itemDoubleClicked, this, [this] { btnEditClick(); });
    // Up and Down depend on the selected row's neighbours, so every change of selection has to
    // recompute them.
    connect(lvCmd, &QTreeWidget::currentItemChanged, this, [this] { UpdateStepButtons(); });
    Finish();
}

// The step list is taken down with the window: no selection may reach it.
TFSequenz::~TFSequenz() { lvCmd->blockSignals(true); }

std::string TFSequenz::NewLineText(int id, const std::string& folderPath)
{
    // The four fields are type, id, path and restart flag; a new sequence starts with restart off.
    return "19001|" + std::to_string(id) + "|" + folderPath + "|0";
}

void TFSequenz::LoadObject(const TQz2Line& line)
{
    cbRestart->setChecked(line.GetStr(4) == "1");
    lvCmd->clear();
    const int id = line.GetIntDef(2, 0);
    if (id > 0) {
        const TQz2Project& p = Project();
        // The closing '|' keeps ids apart: for sequence 1 the prefix "19002|1|" does not match a
        // line starting "19002|12|".
        const std::string prefix = std::to_string(kStepOwner) + "|" + std::to_string(id) + "|";
        QList<QTreeWidgetItem*> rows;
        for (int i = 0; i < p.CommandCount(); ++i)
            if (StartsWith(p.GetCommandLine(i), prefix)) {
                auto* row = new QTreeWidgetItem;
                // Field 5 of the command line is the step time. Column 2 holds the command index,
                // which sortRows reads back as a number.
                row->setText(0, ToQ(TQz2Line(p.GetCommandLine(i)).GetStr(5)));
                row->setText(1, ToQ(p.GetCommandTextByIndex(i)));
                row->setText(2, QString::number(i));
                rows.push_back(row);
            }
        lvCmd->addTopLevelItems(rows);
        sortRows();
    }
    if (lvCmd->topLevelItemCount() > 0)
        lvCmd->setCurrentItem(lvCmd->topLevelItem(0));
    // Needed even when no row was selected, since an empty list must still disable Edit, Delete,
    // Up and Down.
    UpdateStepButtons();
}

std::string TFSequenz::BuildLine(const TQz2Line& current) const
{
    TQz2Line l = TQz2Line::CreateWithType(19001);
    // The id comes from the existing line, as the steps refer to their sequence by it.
    l.AddInt(current.GetInt(2));
    l.AddStr(PathWith(FromQ(editCaption->text())));
    l.AddBool(cbRestart->isChecked());
    return l.GetText();
}

void TFSequenz::Help(bool follow, const std::string& anchor) const {
    if (follow)
        App().FollowHelp("sequence", anchor);
    else
        App().ShowHelp("sequence");
}

void TFSequenz::fillRow(QTreeWidgetItem* row, int commandIndex)
{
    // Reads everything again from the project, so it must run after the command at this index has
    // changed.
    row->setText(0, ToQ(TQz2Line(Project().GetCommandLine(commandIndex)).GetStr(5)));
    SetCommandRow(row, 1, commandIndex);
}

void TFSequenz::sortRows()
{
    // Taking rows out makes the tree pick other current items, so the selected one is remembered
    // and restored at the end. The pointer stays valid because takeTopLevelItem removes an item
    // without deleting it.
    QTreeWidgetItem* current = lvCmd->currentItem();
    QList<QTreeWidgetItem*> rows;
    // Until addTopLevelItems the taken rows belong to this function, and an early return in
    // between would leak them.
    while (lvCmd->topLevelItemCount() > 0)
        rows.push_back(lvCmd->takeTopLevelItem(0));
    std::stable_sort(rows.begin(), rows.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return StepRowLess(FromQ(a->text(0)), a->text(2).toInt(), FromQ(b->text(0)), b->text(2).toInt());
    });
    lvCmd->addTopLevelItems(rows);
    if (current)
        lvCmd->setCurrentItem(current);
}

void TFSequenz::UpdateStepButtons()
{
    const bool writable = !ReadOnly();
    QTreeWidgetItem* row = lvCmd->currentItem();
    const int at = row ? lvCmd->indexOfTopLevelItem(row) : -1;
    const int n = lvCmd->topLevelItemCount();
    // Checks its bounds first, so the row after the last one is simply "not the same time". It
    // reads row without a null check, so callers must test at beforehand.
    auto sameTime = [&](int other) {
        return other >= 0 && other < n && lvCmd->topLevelItem(other)->text(0) == row->text(0);
    };
    btnAdd->setEnabled(writable);
    btnEdit->setEnabled(writable && at >= 0);
    btnDel->setEnabled(writable && at >= 0);
    // With times 1, 2, 2, 3 and the third row selected, Up is enabled because the row above also
    // has 2, and Down is disabled because the next has 3.
    btnUp->setEnabled(writable && at > 0 && sameTime(at - 1));
    btnDown->setEnabled(writable && at >= 0 && sameTime(at + 1));
    cbRestart->setEnabled(writable);
}

void TFSequenz::btnAddClick()
{
    const TQz2Item* it = CurrentItem();
    if (!it || ReadOnly())
        return;
    // A negative index means no command was created, and the list stays as it was.
    const int index = Project().NewCommand(kStepOwner, it->id, 0);
    if (index < 0)
        return;
    auto* row = new QTreeWidgetItem(lvCmd);
    fillRow(row, index);
    lvCmd->setCurrentItem(row);
    // The row was appended at the end; sorting moves it to the place its time calls for and keeps
    // it selected.
    sortRows();
    UpdateStepButtons();
}

void TFSequenz::btnEditClick()
{
    QTreeWidgetItem* row = lvCmd->currentItem();
    const int index = RowIndex(row);
    // Double-click and the Return key arrive here without passing the button, so its disabled
    // state does not replace these checks.
    if (!CurrentItem() || ReadOnly() || index < 0)
        return;
    if (Project().EditCommandAt(index, true) < 0)
        return;
    fillRow(row, index);
    // The edit may have changed the step time, and with it the row's position.
    sortRows();
    UpdateStepButtons();
}

void TFSequenz::btnDelClick()
{
    // The Delete key also leads here, past a disabled button.
    if (!CurrentItem() || ReadOnly())
        return;
    DeleteCommandRow(Project(), lvCmd->currentItem(), 2, true, true);
    UpdateStepButtons();
}

void TFSequenz::moveStep(bool up)
{
    QTreeWidgetItem* row = lvCmd->currentItem();
    if (!row || ReadOnly())
        return;
    const int at = lvCmd->indexOfTopLevelItem(row);
    const int otherAt = up ? at - 1 : at + 1;
    if (otherAt < 0 || otherAt >= lvCmd->topLevelItemCount())
        return;
    QTreeWidgetItem* other = lvCmd->topLevelItem(otherAt);
    // Steps of another time are ordered by their time, not by position.
    if (other->text(0) != row->text(0))
        return;
    // The commands trade places in the project while both rows stay where they are and keep their
    // indexes. With indexes 4 and 7, moving the lower row up puts its command at 4. As the times
    // are equal and the indexes still ascend, no sorting is needed.
    const int a = RowIndex(row), b = RowIndex(other);
    Project().SwapCommands(a, b);
    fillRow(row, a);
    fillRow(other, b);
    // The moved step now shows in the other row, so the selection follows it and repeated clicks
    // carry it further.
    lvCmd->setCurrentItem(other);
    UpdateStepButtons();
}

void TFSequenz::btnUpClick() { moveStep(true); }
void TFSequenz::btnDownClick() { moveStep(false); }

bool TFSequenz::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvCmd && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true consumes the key, so the tree does not handle it as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnEditClick();
            return true;
        }
        if (key == Qt::Key_Delete) {
            btnDelClick();
            return true;
        }
    }
    return TListEditor::eventFilter(watched, event);
}

} // namespace qz
