/*
 * Edits one simulation line at a time together with the object lines that belong to it. The
 * constructor builds the page and hands the sub-line list to the base class as a set of callbacks;
 * LoadObject then spreads a line's fields over the widgets, and BuildLine gathers them again in
 * the same field order. The two picked objects live as IDs in the tags of the "..." buttons, while
 * the read-only edits beside them only show captions. unit_ and serial_ carry stored text from
 * load to save.
 */
#include "editors/logic/formanwsim.h"

#include "forms/fitcontents.h"
#include "core/app/edition.h"
#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/logic/automationparts.h"
#include "editors/logic/formanwsimitem.h"
#include "forms/controls.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"
#include "platform/ui.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace qz {

// Fields are type, ID, owning simulation, object, timed flag, time, value and serial number.
// Simulation 7 gives "19202|0|7|0|0|60|0|0": no object yet, not timed, time 60. The object 0 does
// not pass TFAnwSimItem::Check, so an object has to be picked before the line can be accepted.
std::string ProvisionalSimObjectLine(int simulationId)
{
    return "19202|0|" + std::to_string(simulationId) + "|0|0|60|0|0";
}

TFAnwSim::TFAnwSim(QWidget* owner)
    : TListEditor(owner, {.formName = "FAnwSim", .section = "sim", .lineType = 19201, .subTypes = {19202}})
{
    tsSim = AddPage("tsSim");
    auto label = [this](const char* name) { return NewControl<QLabel>(tsSim, name, CtrlKind::Label); };
    auto edit = [this](const char* name) { return NewControl<QLineEdit>(tsSim, name, CtrlKind::Edit); };
    lblCaption = label("lblCaption");
    editCaption = edit("editCaption");
    lblMaxSize = label("lblMaxSize");
    editMaxSize = edit("editMaxSize");
    rbHour = NewControl<QRadioButton>(tsSim, "rbHour", CtrlKind::RadioButton);
    rbDay = NewControl<QRadioButton>(tsSim, "rbDay", CtrlKind::RadioButton);
    rbWeek = NewControl<QRadioButton>(tsSim, "rbWeek", CtrlKind::RadioButton);
    editHour = edit("editHour");
    editDay = edit("editDay");
    editWeek = edit("editWeek");
    lblCObj1 = label("lblCObj1");
    editCObj1 = edit("editCObj1");
    btnCObj1 = AutomationButton(tsSim, "btnCObj1");
    lblFastCObj1 = label("lblFastCObj1");
    editFastCObj1 = edit("editFastCObj1");
    lblCObj2 = label("lblCObj2");
    editCObj2 = edit("editCObj2");
    btnCObj2 = AutomationButton(tsSim, "btnCObj2");
    lblFastCObj2 = label("lblFastCObj2");
    editFastObj2 = edit("editFastObj2");
    for (QPushButton* b : {btnCObj1, btnCObj2})
        b->setText("...");
    for (QLineEdit* e : {editCObj1, editCObj2})
        e->setReadOnly(true);
    FitPickedObjectField(editCObj1, btnCObj1);
    FitPickedObjectField(editCObj2, btnCObj2);
    lblItems = label("lblItems");
    lvItems = NewSubLineView(tsSim, 4);
    btnAdd = AutomationButton(tsSim, "btnAdd");
    btnEdit = AutomationButton(tsSim, "btnEdit");
    btnDel = AutomationButton(tsSim, "btnDel");

    auto* grid = new QGridLayout(tsSim);
    grid->addWidget(lblCaption, 0, 0);
    grid->addWidget(editCaption, 0, 1, 1, 2);
    grid->addWidget(lblMaxSize, 1, 0);
    grid->addWidget(editMaxSize, 1, 1, 1, 2);
    grid->addWidget(rbHour, 2, 0);
    grid->addWidget(editHour, 2, 1, 1, 2);
    grid->addWidget(rbDay, 3, 0);
    grid->addWidget(editDay, 3, 1, 1, 2);
    grid->addWidget(rbWeek, 4, 0);
    grid->addWidget(editWeek, 4, 1, 1, 2);
    grid->addWidget(lblCObj1, 5, 0);
    grid->addWidget(editCObj1, 5, 1);
    grid->addWidget(btnCObj1, 5, 2);
    grid->addWidget(lblFastCObj1, 6, 0);
    grid->addWidget(editFastCObj1, 6, 1, 1, 2);
    grid->addWidget(lblCObj2, 7, 0);
    grid->addWidget(editCObj2, 7, 1);
    grid->addWidget(btnCObj2, 7, 2);
    grid->addWidget(lblFastCObj2, 8, 0);
    grid->addWidget(editFastObj2, 8, 1, 1, 2);
    grid->addWidget(lblItems, 9, 0, 1, 3);
    grid->addWidget(lvItems, 10, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnEdit, btnDel})
        buttons->addWidget(b);
    buttons->addStretch();
    grid->addLayout(buttons, 11, 0, 1, 3);

    BindCaption(editCaption);
    // The upper limit is looked up at each check instead of being captured when the dialog is
    // built.
    BindEdit(editMaxSize, [](QWidget* e) { MarkEditIntRange(e, 1, EditionLimits().MaxSimulationSize); });
    const auto atLeastOne = [](QWidget* e) { MarkEditIntAtLeast(e, 1); };
    for (QLineEdit* e : {editHour, editDay, editWeek})
        BindEdit(e, atLeastOne);
    const std::pair<QRadioButton*, int> units[] = {{rbHour, 1}, {rbDay, 2}, {rbWeek, 3}};
    // clicked reports the user's action only, so the setChecked calls in LoadObject do not come
    // back here as edits.
    for (auto [rb, unit] : units)
        connect(rb, &QRadioButton::clicked, this, [this, u = unit] { rbClick(u); });
    for (QPushButton* b : {btnCObj1, btnCObj2})
        connect(b, &QPushButton::clicked, this, [this, b] {
            // The picker is the last test because it changes the tag: in read-only mode or without
            // a current item it must not open at all.
            if (ReadOnly() || !CurrentItem() || !PickObjectIntoTag(this, b))
                return;
            showObjects();
            Store();
        });
    const std::pair<QLineEdit*, std::pair<QLineEdit*, QPushButton*>> quick[] = {
        {editFastCObj1, {editCObj1, btnCObj1}}, {editFastObj2, {editCObj2, btnCObj2}}};
    // A typed address ends in the same button tag as the picker, so both ways finish alike:
    // refresh the captions, then store.
    for (const auto& [fast, target] : quick) {
        TAddressEditLink link;
        link.edit = fast;
        link.caption = target.first;
        link.tagButton = target.second;
        link.fieldNumber = fast == editFastCObj1 ? 1 : 2;
        InstallAddressEdit(link, [this] {
            showObjects();
            Store();
        });
    }

    TSubLineList objects;
    objects.list = lvItems;
    objects.add = btnAdd;
    objects.edit = btnEdit;
    objects.del = btnDel;
    objects.subType = 19202;
    objects.provisional = ProvisionalSimObjectLine;
    objects.dialog = EditSimObject;
    objects.fillRow = [](QTreeWidgetItem* row, const TQz2Line& l, int index) {
        // Time and value count only when field 5 is "1". A new provisional line therefore shows
        // two dashes although it holds 60 and 0.
        const bool timed = l.GetStr(5) == "1";
        row->setText(0, ToQ(Project().GetRefCaption(index, 1)));
        row->setText(1, timed ? ToQ(l.GetStr(6)) : QString("-"));
        row->setText(2, timed ? ToQ(l.GetStr(7)) : QString("-"));
    };
    AddSubLines(std::move(objects));
    Finish();
}

std::string TFAnwSim::EditSimObject(QWidget* owner, int lineIndex)
{
    TFAnwSimItem dlg(owner);
    return dlg.Run(lineIndex);
}

// The defaults are maximum size 6000, unit 1 (hour), then 1 hour, 7 days and 1 week, no objects in
// fields 9 and 10, and a fresh serial number in field 11.
std::string TFAnwSim::NewLineText(int id, const std::string& folderPath)
{
    return "19201|" + std::to_string(id) + "|" + folderPath + "|6000|1|1|7|1|0|0|"
        + std::to_string(Project().NewUID());
}

void TFAnwSim::LoadObject(const TQz2Line& l)
{
    editMaxSize->setText(ToQ(l.GetStr(4)));
    unit_ = l.GetStr(5);
    rbHour->setChecked(unit_ == "1");
    rbDay->setChecked(unit_ == "2");
    rbWeek->setChecked(unit_ == "3");
    if (unit_ != "1" && unit_ != "2" && unit_ != "3") {
        // No radio button stands for the stored value.
        for (QRadioButton* rb : {rbHour, rbDay, rbWeek}) {
            // Qt keeps one button of an exclusive group checked, so without lifting the
            // exclusivity the button of the simulation shown before would stay on.
            rb->setAutoExclusive(false);
            rb->setChecked(false);
            rb->setAutoExclusive(true);
        }
    }
    editHour->setText(ToQ(l.GetStr(6)));
    editDay->setText(ToQ(l.GetStr(7)));
    editWeek->setText(ToQ(l.GetStr(8)));
    // Tags and radio buttons must be set before the two calls at the end, which read them to show
    // captions and enable edits.
    SetWidgetTag(btnCObj1, l.GetIntDef(9, 0));
    SetWidgetTag(btnCObj2, l.GetIntDef(10, 0));
    serial_ = l.GetStr(11);
    showObjects();
    followUnit();
}

void TFAnwSim::showObjects()
{
    const TQz2Project& p = Project();
    editCObj1->setText(ToQ(p.GetObjectCaption(WidgetTag(btnCObj1), 11002)));
    editCObj2->setText(ToQ(p.GetObjectCaption(WidgetTag(btnCObj2), 11002)));
}

// Only the edit of the checked unit is open. The other two keep their text, which BuildLine still
// saves; with an unknown unit all three are closed.
void TFAnwSim::followUnit()
{
    editHour->setEnabled(!ReadOnly() && rbHour->isChecked());
    editDay->setEnabled(!ReadOnly() && rbDay->isChecked());
    editWeek->setEnabled(!ReadOnly() && rbWeek->isChecked());
}

void TFAnwSim::rbClick(int unit)
{
    if (Loading())
        return;
    unit_ = std::to_string(unit);
    followUnit();
    Store();
}

// The ID comes from the current line because no widget holds it. The unit is taken from unit_ and
// not from the radio buttons, so a stored value that no button stands for survives a save until
// the user picks another.
std::string TFAnwSim::BuildLine(const TQz2Line& current) const
{
    TQz2Line l = TQz2Line::CreateWithType(19201);
    l.AddInt(current.GetInt(2));
    l.AddStr(PathWith(FromQ(editCaption->text())));
    l.AddStr(FromQ(editMaxSize->text()));
    l.AddStr(unit_);
    for (QLineEdit* e : {editHour, editDay, editWeek})
        l.AddStr(FromQ(e->text()));
    l.AddInt(WidgetTag(btnCObj1));
    l.AddInt(WidgetTag(btnCObj2));
    l.AddStr(serial_);
    return l.GetText();
}

void TFAnwSim::Help(bool follow, const std::string& anchor) const {
    if (follow)
        App().FollowHelp("sim", anchor);
    else
        App().ShowHelp("sim");
}

} // namespace qz
