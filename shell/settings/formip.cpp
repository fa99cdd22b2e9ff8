/*
 * Edits an address with a mask that a check box turns on or off. LoadLine or Preset fills the
 * controls through setTexts, and BuildLine, GetIP and GetMask hand the result out; nothing is
 * written to the project here. A cleared box stands for "no mask" and is handed out as kNoMask, so
 * setTexts and GetMask must agree on that constant.
 */
#include "shell/settings/formip.h"

#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/validators.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/qt/qtext.h"
#include "shell/settings/settingsedits.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz {

TFIP::TFIP(QWidget* owner) : QDialog(owner)
{
    setObjectName("FIP");
    lblIP = NewControl<QLabel>(this, "lblIP", CtrlKind::Label);
    lblMask = NewControl<QLabel>(this, "lblMask", CtrlKind::Label);
    editIP = NewSettingsEdit(this, "editIP");
    editMask = NewSettingsEdit(this, "editMask");
    cbMask = NewControl<QCheckBox>(this, "cbMask", CtrlKind::CheckBox);
    auto* grid = new QGridLayout;
    grid->addWidget(lblIP, 0, 0);
    grid->addWidget(editIP, 0, 1);
    grid->addWidget(cbMask, 1, 1);
    grid->addWidget(lblMask, 2, 0);
    grid->addWidget(editMask, 2, 1);

    btnHelp = NewControl<QPushButton>(this, "btnHelp", CtrlKind::Button);
    btnOk = NewControl<QPushButton>(this, "btnOk", CtrlKind::Button);
    btnCancel = NewControl<QPushButton>(this, "btnCancel", CtrlKind::Button);
    QHBoxLayout* buttons = DialogButtonRow(btnHelp, btnOk, btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    ApplyFormTexts(this, "userip");

    for (QLineEdit* e : {editIP, editMask}) {
        connect(e, &QLineEdit::textChanged, this, [e] { SetEditMark(e, IsIPAddress(FromQ(e->text()))); });
        // Enter moves on instead of closing the dialog.
        connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    }
    connect(cbMask, &QCheckBox::toggled, this, [this] { cbMaskClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("userip"); });
    // No toggled signal has come yet, so the mask controls are brought in line with the box by
    // hand.
    cbMaskClick();
}

void TFIP::setTexts(const std::string& ip, const std::string& mask)
{
    editIP->setText(ToQ(ip));
    editMask->setText(ToQ(mask));
    cbMask->setChecked(!mask.empty() && mask != kNoMask);
    // toggled is sent only when the state changes; if the box already stood right, this call still
    // updates the controls.
    cbMaskClick();
}

void TFIP::LoadLine(int lineIndex)
{
    chosen_ = 0;
    const TQz2Line l(Project().GetLine(lineIndex));
    // Kept as read, so that BuildLine returns the line with its own type and keys; only fields 4
    // and 5 can change.
    type_ = l.GetStr(1);
    key1_ = l.GetStr(2);
    key2_ = l.GetStr(3);
    setTexts(l.GetStr(4), l.GetStr(5));
}

void TFIP::Preset(const std::string& ip, const std::string& mask)
{
    chosen_ = 0;
    type_ = "10033";
    setTexts(ip, mask);
}

std::string TFIP::GetIP() const
{
    return FromQ(editIP->text());
}

std::string TFIP::GetMask() const
{
    // With the box cleared, the text left in the edit is ignored; a line loaded with an empty mask
    // therefore comes back with 255.255.255.255.
    return cbMask->isChecked() ? FromQ(editMask->text()) : std::string(kNoMask);
}

std::string TFIP::BuildLine() const
{
    TQz2Line l;
    l.AddStr(type_);
    l.AddStr(key1_);
    l.AddStr(key2_);
    l.AddStr(GetIP());
    l.AddStr(GetMask());
    return l.GetText();
}

void TFIP::cbMaskClick()
{
    const bool on = cbMask->isChecked();
    editMask->setEnabled(on);
    lblMask->setEnabled(on);
    QPalette palette = editMask->palette();
    // The base colour is taken from the application palette, not from the edit's own, which an
    // earlier call has already changed; otherwise the normal colour could not come back.
    palette.setColor(QPalette::Base, QApplication::palette(editMask).color(on ? QPalette::Base : QPalette::Button));
    editMask->setPalette(palette);
}

bool TFIP::CheckInput()
{
    if (!IsIPAddress(GetIP())) {
        App().ShowMsg("userip.err_ip");
        return false;
    }
    if (cbMask->isChecked() && !IsIPAddress(FromQ(editMask->text()))) {
        App().ShowMsg("userip.err_mask");
        return false;
    }
    return true;
}

void TFIP::btnOkClick()
{
    if (!CheckInput())
        return;
    chosen_ = 1;
    accept();
}

} // namespace qz
