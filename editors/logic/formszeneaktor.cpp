/*
 * Edits one actor line of a scene: the communication object, its default value and the learn flag.
 * The chosen object's id lives in the tag of the pick button, and the read-only caption field is
 * just its display. LoadFields fills the tag and the controls, Check tests them, and BuildLine
 * writes them back in the same field order.
 */
#include "editors/logic/formszeneaktor.h"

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

TFSzeneAktor::TFSzeneAktor(QWidget* owner) : TLineDialog(owner, "FSzeneAktor", "sceneactor")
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
    editFastCObj = AddEditRow("lblFastCObj", "editFastCObj", &lblFastCObj);
    editDefaultVal = AddEditRow("lblDefaultVal", "editDefaultVal", &lblDefaultVal);
    cbLearn = NewControl<QCheckBox>(this, "cbLearn", CtrlKind::CheckBox);
    Rows()->addRow(cbLearn);
    connect(editDefaultVal, &QLineEdit::textChanged, this, [this] { MarkEditNumber(editDefaultVal); });
    connect(btnCObj, &QPushButton::clicked, this, [this] { btnCObjClick(); });
    Finish();
    // Ties the quick entry field to the same caption and button tag that the pick button uses, so
    // both ways of choosing share one stored id.
    TAddressEditLink link;
    link.edit = editFastCObj;
    link.caption = editCObj;
    link.tagButton = btnCObj;
    link.defaultButton = btnOk;
    link.fieldNumber = 1;
    InstallAddressEdit(link);
}

void TFSzeneAktor::LoadFields(const TQz2Line& l)
{
    // The serial number has no control; it is kept so that BuildLine can write it back unchanged.
    serial_ = l.GetStr(7);
    // The tag must be set before showObject, which looks the caption up from it.
    SetWidgetTag(btnCObj, l.GetIntDef(4, 0));
    showObject();
    editDefaultVal->setText(ToQ(l.GetStr(5)));
    // setText emits no textChanged when the text stays the same, so the marking is refreshed
    // explicitly.
    MarkEditNumber(editDefaultVal);
    cbLearn->setChecked(l.GetStr(6) == "1");
}

void TFSzeneAktor::showObject()
{
    editCObj->setText(ToQ(Project().GetObjectCaption(WidgetTag(btnCObj), 11002)));
}

void TFSzeneAktor::btnCObjClick()
{
    if (PickObjectIntoTag(this, btnCObj))
        showObject();
}

std::string TFSzeneAktor::Check() const
{
    const std::string value = FromQ(editDefaultVal->text());
    // A tag of 0 means no object has been chosen, as in a newly added actor. An empty default
    // value is refused along with text that is not a number.
    return FirstFailure({{WidgetTag(btnCObj) > 0, "sceneactor.msg_no_cobj"},
                         {!value.empty() && IsNumber(value), "sceneactor.msg_defaultval"}});
}

std::string TFSzeneAktor::BuildLine() const
{
    // Head supplies the fields before the object. Fields 4 to 7 follow as LoadFields reads them:
    // object 12, value 50, learn on and serial 7 end the line with 12|50|1|7.
    TQz2Line l = Head();
    l.AddInt(WidgetTag(btnCObj));
    l.AddStr(FromQ(editDefaultVal->text()));
    l.AddBool(cbLearn->isChecked());
    l.AddStr(serial_);
    return l.GetText();
}

void TFSzeneAktor::btnHelpClick() const { App().ShowHelp("sceneactor"); }

} // namespace qz
