/*
 * A modal dialog edits one stored line: Load splits it into three fields kept out of sight and two
 * shown in controls, and Build joins the five again in the same order. OK is the gate between the
 * two, since ok_ is set only there, after the number has passed its check. Nothing here writes to
 * the project; RunPinDialog hands the text to its caller.
 */
#include "editors/clientpages/formpin.h"

#include "core/app/qz2app.h"
#include "core/input/validators.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"
#include "platform/ui.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz {

TFPin::TFPin(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FPin");
    lblPin = NewControl<QLabel>(this, "lblPin", CtrlKind::Label);
    lblNet = NewControl<QLabel>(this, "lblNet", CtrlKind::Label);
    editPin = NewControl<QLineEdit>(this, "editPin", CtrlKind::Edit);
    editPin->setEchoMode(QLineEdit::Password);
    cbNet = NewControl<QCheckBox>(this, "cbNet", CtrlKind::CheckBox);
    btnHelp = NewControl<QPushButton>(this, "btnHelp", CtrlKind::Button);
    btnOk = NewControl<QPushButton>(this, "btnOk", CtrlKind::Button);
    btnCancel = NewControl<QPushButton>(this, "btnCancel", CtrlKind::Button);
    btnOk->setDefault(true);
    auto* grid = new QGridLayout;
    grid->addWidget(lblPin, 0, 0);
    grid->addWidget(editPin, 0, 1);
    grid->addWidget(lblNet, 1, 0);
    grid->addWidget(cbNet, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(DialogButtonRow(btnHelp, btnOk, btnCancel));
    ApplyFormTexts(this, "userpin");
    InstallKeyFilter(editPin);

    connect(editPin, &QLineEdit::textChanged, this, [this] { MarkEditPhone(editPin); });
    // Enter moves on; the default button takes it only from elsewhere.
    connect(editPin, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("userpin"); });
}

void TFPin::Load(int lineIndex)
{
    // Cleared on each load, so an earlier OK on the same dialog cannot release a line that was not
    // confirmed.
    ok_ = false;
    const TQz2Line l(Project().GetLine(lineIndex));
    type_ = l.GetStr(1);
    key_ = l.GetStr(2);
    owner_ = l.GetStr(3);
    editPin->setText(ToQ(l.GetStr(4)));
    // Only 1 ticks the box; a line without field 5 counts as 0, and a value such as 2 is stored
    // back as 0.
    cbNet->setChecked(l.GetIntDef(5, 0) == 1);
    const bool net = Project().AllowsPinRequest();
    // Disabling leaves the tick as it is, so a stored 1 survives OK even where the project does
    // not allow the choice.
    cbNet->setEnabled(net);
    lblNet->setEnabled(net);
    // Qt sends no textChanged when the text stays equal, for example empty on a new dialog, so the
    // mark is set here directly.
    MarkEditPhone(editPin);
}

std::string TFPin::Build() const
{
    if (!ok_)
        return {};
    TQz2Line l;
    l.AddStr(type_);
    l.AddStr(key_);
    l.AddStr(owner_);
    l.AddStr(FromQ(editPin->text()));
    l.AddInt(cbNet->isChecked() ? 1 : 0);
    return l.GetText();
}

void TFPin::btnOkClick()
{
    if (!IsPhoneDigits(FromQ(editPin->text()))) {
        App().ShowMsg("userpin.err_telno");
        return;
    }
    ok_ = true;
    accept();
}

std::string RunPinDialog(QWidget* owner, int lineIndex)
{
    TFPin dialog(owner);
    dialog.Load(lineIndex);
    CurrentUi().ShowModal(dialog);
    return dialog.Build();
}

} // namespace qz
