/*
 * Edits extended timers and, below the timer's own fields, its ordered switching points.
 * LoadObject spreads a timer line over the widgets and BuildLine collects it again. The chosen
 * control object lives as an ID in the tag of btnCObj, and the text field beside it shows the
 * caption derived from that tag. Code that changes the tag therefore calls showObject and then
 * Store. The switching points are lines of their own, handled through a sub-line list that the
 * constructor equips with callbacks.
 */
#include "editors/logic/formtimerex.h"

#include "forms/fitcontents.h"
#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/logic/automationparts.h"
#include "editors/logic/formtimerexitem.h"
#include "forms/controls.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace qz {

std::string ProvisionalSwitchingPoint(int timerId)
{
    TQz2Project& p = Project();
    const int id = p.NewID();
    // Timer 5 with the new ID 9 and entry number 3 gives "14031|9|5|0||0|3". The empty fifth field
    // is the caption and the sixth the number of commands; the point's dialog fills in both.
    return "14031|" + std::to_string(id) + "|" + std::to_string(timerId) + "|0||0|"
        + std::to_string(p.NewTimerExNo());
}

TFTimerEx::TFTimerEx(QWidget* owner)
    : TListEditor(owner, {.formName = "FTimerEx",
                          .section = "timerex",
                          .lineType = 14030,
                          .pathField = 5,
                          .subTypes = {14031},
                          .deleteDependants = true,
                          .noObjectId = -1})
{
    tsData = AddPage("tsData");
    auto label = [this](const char* name) { return NewControl<QLabel>(tsData, name, CtrlKind::Label); };
    lblCaption = label("lblCaption");
    editCaption = NewControl<QLineEdit>(tsData, "editCaption", CtrlKind::Edit);
    cbControl = NewControl<QCheckBox>(tsData, "cbControl", CtrlKind::CheckBox);
    lblCObj = label("lblCObj");
    editCObj = NewControl<QLineEdit>(tsData, "editCObj", CtrlKind::Edit);
    // The field shows the caption of an object that is stored by ID, so text typed here could not
    // be turned into a choice.
    editCObj->setReadOnly(true);
    btnCObj = AutomationButton(tsData, "btnCObj");
    btnCObj->setText("...");
    FitPickedObjectField(editCObj, btnCObj);
    btnDelCObj = AutomationButton(tsData, "btnDelCObj");
    lblFastCObj = label("lblFastCObj");
    editFastCObj = NewControl<QLineEdit>(tsData, "editFastCObj", CtrlKind::Edit);
    lblCmdPoint = label("lblCmdPoint");
    lvCmd = NewSubLineView(tsData, 3);
    lvCmd->setObjectName("lvCmd");
    btnAdd1 = AutomationButton(tsData, "btnAdd1");
    btnEdit1 = AutomationButton(tsData, "btnEdit1");
    btnDel1 = AutomationButton(tsData, "btnDel1");
    btnUp = AutomationButton(tsData, "btnUp");
    btnDown = AutomationButton(tsData, "btnDown");
    auto* grid = new QGridLayout(tsData);
    grid->addWidget(lblCaption, 0, 0);
    grid->addWidget(editCaption, 0, 1, 1, 3);
    grid->addWidget(cbControl, 1, 1, 1, 3);
    grid->addWidget(lblCObj, 2, 0);
    grid->addWidget(editCObj, 2, 1);
    grid->addWidget(btnCObj, 2, 2);
    grid->addWidget(btnDelCObj, 2, 3);
    grid->addWidget(lblFastCObj, 3, 0);
    grid->addWidget(editFastCObj, 3, 1, 1, 3);
    grid->addWidget(lblCmdPoint, 4, 0, 1, 4);
    grid->addWidget(lvCmd, 5, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnAdd1, btnEdit1, btnDel1, btnUp, btnDown})
        buttons->addWidget(b);
    buttons->addStretch();
    grid->addLayout(buttons, 6, 0, 1, 4);

    BindCaption(editCaption);
    WatchField(editCObj);
    connect(cbControl, &QCheckBox::clicked, this, [this] { cbControlClick(); });
    WatchField(cbControl);
    connect(btnCObj, &QPushButton::clicked, this, [this] { btnCObjClick(); });
    connect(btnDelCObj, &QPushButton::clicked, this, [this] { btnDelCObjClick(); });
    // The quick entry field writes to the same button tag as the picker, so both ways of choosing
    // an object end in showObject and Store.
    TAddressEditLink link;
    link.edit = editFastCObj;
    link.caption = editCObj;
    link.tagButton = btnCObj;
    link.fieldNumber = 1;
    InstallAddressEdit(link, [this] {
        showObject();
        Store();
    });

    TSubLineList points;
    points.list = lvCmd;
    points.add = btnAdd1;
    points.edit = btnEdit1;
    points.del = btnDel1;
    points.up = btnUp;
    points.down = btnDown;
    points.subType = 14031;
    points.provisional = ProvisionalSwitchingPoint;
    points.dialog = RunSwitchingPointDialog;
    // Field 5 is the caption and field 6 the command count, as the point's dialog writes them.
    points.fillRow = [](QTreeWidgetItem* row, const TQz2Line& l, int) {
        row->setText(0, ToQ(l.GetStr(5)));
        row->setText(1, ToQ(l.GetStr(6)));
    };
    // A deleted switching point takes its commands with it.
    points.afterDelete = [](const TQz2Line& l) {
        // A missing or unreadable ID becomes 0 and deletes nothing.
        if (const int id = l.GetIntDef(2, 0); id > 0)
            Project().DeleteCommandsOf(id);
    };
    // The description is moved away here, so its callbacks have to be set before this call.
    AddSubLines(std::move(points));
    Finish();
}

std::string TFTimerEx::NewLineText(int id, const std::string& folderPath)
{
    // ID 7, folder path A and serial 12 give "14030|7|0|0|A|12". The fields for the check box and
    // the object are added when BuildLine first writes the timer.
    return "14030|" + std::to_string(id) + "|0|0|" + folderPath + "|" + std::to_string(Project().NewUID());
}

void TFTimerEx::LoadObject(const TQz2Line& l)
{
    // No widget shows the serial, so it waits in serial_ until BuildLine writes it back.
    serial_ = l.GetStr(6);
    cbControl->setChecked(l.GetStr(7) == "1");
    // The tag has to be set before showObject, which reads the object's ID from it.
    SetWidgetTag(btnCObj, l.GetIntDef(8, 0));
    showObject();
    followControl();
}

std::string TFTimerEx::BuildLine(const TQz2Line& current) const
{
    TQz2Line l = TQz2Line::CreateWithType(14030);
    l.AddInt(current.GetInt(2));
    // Fields 3 and 4 go out as 0 whatever the current line holds, the same values a new timer
    // gets. They must be written, or the path would slip out of field 5.
    l.AddStr("0");
    l.AddStr("0");
    l.AddStr(PathWith(FromQ(editCaption->text())));
    l.AddStr(serial_);
    l.AddBool(cbControl->isChecked());
    l.AddInt(WidgetTag(btnCObj));
    return l.GetText();
}

void TFTimerEx::Help(bool follow, const std::string& anchor) const {
    if (follow)
        App().FollowHelp("timerex", anchor);
    else
        App().ShowHelp("timerex");
}

void TFTimerEx::showObject()
{
    editCObj->setText(ToQ(Project().GetObjectCaption(WidgetTag(btnCObj), 11002)));
}

void TFTimerEx::followControl()
{
    // This changes the enabled state and nothing else. The tag keeps its object while the box is
    // off, and BuildLine still writes it, so ticking the box again brings the old choice back.
    const bool on = cbControl->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblCObj, editFastCObj, editCObj, btnCObj})
        w->setEnabled(on);
}

void TFTimerEx::cbControlClick()
{
    followControl();
    Store();
}

void TFTimerEx::btnCObjClick()
{
    // The object test comes first, so no picker opens without a timer. A picker left without a
    // choice changes and stores nothing.
    if (!CurrentItem() || !PickObjectIntoTag(this, btnCObj))
        return;
    showObject();
    Store();
}

void TFTimerEx::btnDelCObjClick()
{
    if (!CurrentItem())
        return;
    // Zero stands for no object, the same value LoadObject falls back to when field 8 is absent.
    SetWidgetTag(btnCObj, 0);
    showObject();
    Store();
}

} // namespace qz
