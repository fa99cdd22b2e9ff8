/*
 * Edits a rule for one byte, written as two hex digits, that is either replaced by another byte or
 * deleted. LoadLine keeps fields 1 to 5 aside and puts the rest into the controls; BuildLine joins
 * both again in the same order. The two radio buttons decide whether the new value counts, and
 * rbClick, BuildLine and CheckInput each ask rbTranslate for that.
 */
#include "shell/settings/formiptrans.h"

#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/validators.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/qt/qtext.h"
#include "shell/settings/settingsedits.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qz {

namespace {
// Sets no length limit of its own; CheckInput asks for exactly two characters before it calls
// this.
bool isHexByteText(const std::string& t)
{
    return !t.empty() && IsHexEven(t);
}
} // namespace

TFIPTrans::TFIPTrans(QWidget* owner) : QDialog(owner)
{
    setObjectName("FIPTrans");
    lblValue = NewControl<QLabel>(this, "lblValue", CtrlKind::Label);
    lblNewValue = NewControl<QLabel>(this, "lblNewValue", CtrlKind::Label);
    editValue = NewSettingsEdit(this, "editValue");
    rbTranslate = NewControl<QRadioButton>(this, "rbTranslate", CtrlKind::RadioButton);
    rbDelete = NewControl<QRadioButton>(this, "rbDelete", CtrlKind::RadioButton);
    editNewValue = NewSettingsEdit(this, "editNewValue");
    auto* grid = new QGridLayout;
    grid->addWidget(lblValue, 0, 0);
    grid->addWidget(editValue, 0, 1);
    grid->addWidget(rbTranslate, 1, 1);
    grid->addWidget(rbDelete, 2, 1);
    grid->addWidget(lblNewValue, 3, 0);
    grid->addWidget(editNewValue, 3, 1);
    btnHelp = NewControl<QPushButton>(this, "btnHelp", CtrlKind::Button);
    btnOk = NewControl<QPushButton>(this, "btnOk", CtrlKind::Button);
    btnCancel = NewControl<QPushButton>(this, "btnCancel", CtrlKind::Button);
    QHBoxLayout* buttons = DialogButtonRow(btnHelp, btnOk, btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    ApplyFormTexts(this, "iptrans");

    for (QLineEdit* e : {editValue, editNewValue})
        connect(e, &QLineEdit::textChanged, this, [e] { SetEditMark(e, isHexByteText(FromQ(e->text()))); });
    // Sibling radio buttons exclude each other, so rbTranslate toggles whichever one is chosen and
    // a single connection is enough.
    connect(rbTranslate, &QRadioButton::toggled, this, [this] { rbClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("proj_iptrans"); });
    rbTranslate->setChecked(true);
    rbClick();
}

void TFIPTrans::LoadLine(int lineIndex)
{
    chosen_ = 0;
    const TQz2Line l(Project().GetLine(lineIndex));
    type_ = l.GetStr(1);
    key1_ = l.GetStr(2);
    key2_ = l.GetStr(3);
    key3_ = l.GetStr(4);
    text_ = l.GetStr(5);
    editValue->setText(ToQ(l.GetStr(6)));
    editNewValue->setText(ToQ(l.GetStr(8)));
    // Only 1 means delete; a missing field or another number means translate.
    if (l.GetIntDef(7, 0) == 1)
        rbDelete->setChecked(true);
    else
        rbTranslate->setChecked(true);
    // Needed when the loaded line leaves the choice as it was, because toggled is not sent then.
    rbClick();
}

std::string TFIPTrans::BuildLine() const
{
    TQz2Line l;
    for (const std::string* s : {&type_, &key1_, &key2_, &key3_, &text_})
        l.AddStr(*s);
    l.AddStr(FromQ(editValue->text()));
    // Field 7 is 0 with the new value in field 8, or 1 with field 8 empty. Replacing 0A by 0D ends
    // in 0A, 0, 0D; deleting 0A ends in 0A, 1 and an empty field.
    if (rbTranslate->isChecked()) {
        l.AddInt(0);
        l.AddStr(FromQ(editNewValue->text()));
    } else {
        l.AddInt(1);
        l.AddStr("");
    }
    return l.GetText();
}

void TFIPTrans::rbClick()
{
    const bool on = rbTranslate->isChecked();
    editNewValue->setEnabled(on);
    lblNewValue->setEnabled(on);
}

bool TFIPTrans::CheckInput()
{
    const std::string value = FromQ(editValue->text());
    const std::string target = FromQ(editNewValue->text());
    const bool translate = rbTranslate->isChecked();
    // The length is checked first: 0A0 gets msg_value, while 0G has two characters and goes on to
    // the hex test. When deleting, the new value is not checked, as BuildLine drops it.
    if (value.size() != 2 || (translate && target.size() != 2)) {
        App().ShowMsg("iptrans.msg_value");
        return false;
    }
    if (!isHexByteText(value) || (translate && !isHexByteText(target))) {
        App().ShowMsg("iptrans.msg_nohex");
        return false;
    }
    return true;
}

void TFIPTrans::btnOkClick()
{
    if (!CheckInput())
        return;
    chosen_ = 1;
    accept();
}

} // namespace qz
