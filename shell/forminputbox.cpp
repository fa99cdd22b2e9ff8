/*
 * Asks for one value and lets OK through only when it fits the chosen kind. One of the Setup
 * methods has to run before the dialog is shown: through setup it sets the kind, the rule for
 * empty text and the initial value. During typing editValChange filters and marks the field; on OK
 * btnOkClick either shows a message and stays open or sets Chosen to 1. The caller then tests
 * Chosen and fetches the text with GetValue.
 */
#include "shell/forminputbox.h"

#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz {

TFInputBox::TFInputBox(QWidget* owner) : QDialog(owner)
{
    setObjectName("FInputBox");
    auto* layout = new QVBoxLayout(this);
    lblMsg = NewControl<QLabel>(this, "lblMsg", CtrlKind::Label);
    lblMsg->setWordWrap(true);
    editVal = NewControl<QLineEdit>(this, "editVal", CtrlKind::Edit);
    btnOk = NewControl<QPushButton>(this, "btnOk", CtrlKind::Button);
    btnCancel = NewControl<QPushButton>(this, "btnCancel", CtrlKind::Button);
    btnOk->setDefault(true);
    layout->addWidget(lblMsg);
    layout->addWidget(editVal);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    ApplyFormTexts(this, "inputbox");

    connect(editVal, &QLineEdit::textChanged, this, [this] { editValChange(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        Chosen = 0;
        reject();
    });
    editVal->setFocus();
}

// Mode has to be set before the text, since setText can fire editValChange, which filters by Mode.
// The direct call at the end covers an initial text equal to the present one, for which Qt sends
// no signal.
void TFInputBox::setup(int mode, bool allowEmpty, const std::string& initial)
{
    Mode = mode;
    AllowEmpty = allowEmpty;
    // Closing the window without either button leaves this at 0, so it counts as cancelled.
    Chosen = 0;
    editVal->setText(ToQ(initial));
    editValChange();
}

void TFInputBox::SetupText(const std::string& initial, int maxLength, bool allowEmpty)
{
    // A negative length sets no limit of its own; 32767 is the line edit's usual maximum. 0 is a
    // real limit and admits no text.
    editVal->setMaxLength(maxLength >= 0 ? maxLength : 32767);
    setup(1, allowEmpty, initial);
}
void TFInputBox::SetupNumber(const std::string& initial)
{
    setup(3, false, initial);
}
void TFInputBox::SetupNumberOrEmpty(const std::string& initial)
{
    setup(3, true, initial);
}
void TFInputBox::SetupInteger(const std::string& initial)
{
    setup(4, false, initial);
}
void TFInputBox::SetupAddress(const std::string& initial)
{
    setup(5, false, initial);
}

std::string TFInputBox::GetValue() const
{
    return FromQ(editVal->text());
}

void TFInputBox::editValChange()
{
    // The setText below fires this method again; the flag ends that inner call, so the marking
    // runs once per change.
    if (filtering_)
        return;
    // Typed or pasted: the line syntax's characters are dropped, and an
    // address takes '/' for its usual separators.
    std::string text = FilterText(GetValue());
    if (Mode == 5)
        for (char& c : text)
            if (c == ' ' || c == '.' || c == ',')
                c = '/';
    if (text != GetValue()) {
        filtering_ = true;
        const int pos = editVal->cursorPosition();
        editVal->setText(ToQ(text));
        // The filter can shorten the text: a cursor at 8 in a text cut to 6 characters goes to 6.
        editVal->setCursorPosition(std::min(pos, int(editVal->text().size())));
        filtering_ = false;
    }
    switch (Mode) {
    case 3: MarkEditNumber(editVal); break;
    case 4: MarkEditInteger(editVal); break;
    case 5: MarkEditAddress(editVal, 0); break;
    default: break;
    }
}

void TFInputBox::btnOkClick()
{
    const std::string text = GetValue();
    enum { Fine, NotNull, NoValue } refusal = Fine;
    switch (Mode) {
    case 3:
    case 4:
        if (text.empty()) {
            if (!AllowEmpty)
                refusal = NotNull;
        } else if (Mode == 3 ? !IsNumber(text) : !IsInteger(text)) {
            refusal = NoValue;
        }
        break;
    case 5:
        // AllowEmpty is not asked here: an address is required in any case.
        if (text.empty())
            refusal = NotNull;
        else if (!IsGroupAddress(text) && !IsInternalAddress(text))
            refusal = NoValue;
        break;
    default:
        if (text.empty() && !AllowEmpty)
            refusal = NotNull;
        break;
    }
    if (refusal == NotNull) {
        App().ShowMsg("inputbox.msg_notnull");
        return;
    }
    if (refusal == NoValue) {
        App().ShowMsg("inputbox.msg_noval");
        return;
    }
    Chosen = 1;
    accept();
}

} // namespace qz
