/*
 * Edits one simulated object line: which object, and whether a time and a value go with it.
 * LoadFields fills the widgets, Check tests them and BuildLine writes them back behind the head
 * fields. The chosen object is kept as an ID in the tag of btnCObj, whether it came from the
 * picker or from the quick address edit. The loaded object and serial number are remembered so
 * that BuildLine can tell whether the object was changed.
 */
#include "editors/logic/formanwsimitem.h"

#include "forms/fitcontents.h"
#include "core/app/qz2app.h"
#include "core/input/validators.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/logic/automationparts.h"
#include "forms/controls.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qz {

TFAnwSimItem::TFAnwSimItem(QWidget* owner) : TLineDialog(owner, "FAnwSimItem", "simitem")
{
    lblCObj = NewControl<QLabel>(this, "lblCObj", CtrlKind::Label);
    editCObj = NewControl<QLineEdit>(this, "editCObj", CtrlKind::Edit);
    editCObj->setReadOnly(true);
    btnCObj = AutomationButton(this, "btnCObj");
    btnCObj->setText("...");
    FitPickedObjectField(editCObj, btnCObj);
    auto* object = new QHBoxLayout;
    object->addWidget(editCObj, 1);
    object->addWidget(btnCObj);
    Rows()->addRow(lblCObj, object);
    editFastObj = AddEditRow("lblFastObj", "editFastObj", &lblFastObj);
    cbUseTime = NewControl<QCheckBox>(this, "cbUseTime", CtrlKind::CheckBox);
    Rows()->addRow(cbUseTime);
    editTime = AddEditRow("lblTime", "editTime", &lblTime);
    editDefault = AddEditRow("lblDefault", "editDefault", &lblDefault);
    connect(editTime, &QLineEdit::textChanged, this, [this] { MarkEditIntAtLeast(editTime, 1); });
    connect(editDefault, &QLineEdit::textChanged, this, [this] { MarkEditNumber(editDefault); });
    connect(cbUseTime, &QCheckBox::clicked, this, [this] { cbUseTimeClick(); });
    connect(btnCObj, &QPushButton::clicked, this, [this] {
        if (PickObjectIntoTag(this, btnCObj))
            showObject();
    });
    Finish();
    TAddressEditLink link;
    link.edit = editFastObj;
    link.caption = editCObj;
    link.tagButton = btnCObj;
    link.defaultButton = btnOk;
    link.fieldNumber = 1;
    InstallAddressEdit(link);
}

void TFAnwSimItem::LoadFields(const TQz2Line& l)
{
    serial_ = l.GetStr(8);
    loadedObject_ = l.GetIntDef(4, 0);
    SetWidgetTag(btnCObj, loadedObject_);
    showObject();
    cbUseTime->setChecked(l.GetStr(5) == "1");
    editTime->setText(ToQ(l.GetStr(6)));
    editDefault->setText(ToQ(l.GetStr(7)));
    // textChanged stays silent when the new text equals the old, so the marks are set here
    // explicitly.
    MarkEditIntAtLeast(editTime, 1);
    MarkEditNumber(editDefault);
    // setChecked does not emit clicked, so the enabled state has to follow by hand.
    cbUseTimeClick();
}

void TFAnwSimItem::showObject()
{
    editCObj->setText(ToQ(Project().GetObjectCaption(WidgetTag(btnCObj), 11002)));
}

void TFAnwSimItem::cbUseTimeClick()
{
    const bool on = cbUseTime->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblTime, editTime, lblDefault, editDefault})
        w->setEnabled(on);
}

// An object may occur only once in a simulation.
std::string TFAnwSimItem::Check() const
{
    TQz2Project& p = Project();
    const int object = WidgetTag(btnCObj);
    const int simulation = Head().GetIntDef(3, 0);
    bool unique = true;
    // The line being edited is left out by its index; otherwise keeping its object unchanged would
    // count as a duplicate.
    for (int i : p.LinesOwnedBy(simulation))
        if (i != LineIndex() && p.IDIndex.GetType(i) == 19202 && TQz2Line(p.GetLine(i)).GetIntDef(4, 0) == object)
            unique = false;
    const bool timed = cbUseTime->isChecked();
    // Both texts matter only with the box ticked: a time of "0" fails then, but passes and is
    // stored as it is when the box is clear.
    const std::string time = FromQ(editTime->text()), value = FromQ(editDefault->text());
    // A time below 1 would make the simulation refuse to compile (error 254).
    return FirstFailure({{object > 0, "simitem.err_cobj"},
                         {unique, "simitem.err_cobj2"},
                         {!timed || IsIntAtLeast(time, 1), "simitem.err_time"},
                         {!timed || (!value.empty() && IsNumber(value)), "simitem.err_val"}});
}

// The object goes into field 4, behind type, ID and simulation from Head. Going from object 5 to 8
// takes a new serial number, while 5 to 8 and back to 5 before saving keeps the old one.
std::string TFAnwSimItem::BuildLine() const
{
    TQz2Line l = Head();
    const int object = WidgetTag(btnCObj);
    l.AddInt(object);
    l.AddBool(cbUseTime->isChecked());
    l.AddStr(FromQ(editTime->text()));
    l.AddStr(FromQ(editDefault->text()));
    // A serial number stands for one object on the server.
    l.AddStr(object == loadedObject_ ? serial_ : std::to_string(Project().NewUID()));
    return l.GetText();
}

void TFAnwSimItem::btnHelpClick() const { App().ShowHelp("simobj"); }

} // namespace qz
