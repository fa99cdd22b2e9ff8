/*
 * Shows a read-only warning text with Yes and No buttons and a check box, and keeps the outcome
 * for the caller to read once the dialog has closed. The constructor creates and wires the
 * controls; the caller then sets the text, runs the dialog and asks for the answer and the state
 * of the box. The two are independent, so the box may be ticked together with No.
 */
#include "compiler/transfer/formwarnung.h"

#include "forms/controls.h"
#include "forms/formplace.h"
#include "platform/qt/qtext.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz::transfer {

TFWarnung::TFWarnung(QWidget* owner) : QDialog(owner)
{
    setObjectName("FWarnung");
    lblMsg = NewControl<QLabel>(this, "lblMsg", CtrlKind::Label);
    Memo1 = NewControl<QPlainTextEdit>(this, "Memo1", CtrlKind::Memo);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cbNeverAgain = NewControl<QCheckBox>(this, "cbNeverAgain", CtrlKind::CheckBox);
    btnYes = NewControl<QPushButton>(this, "btnYes", CtrlKind::Button);
    btnNo = NewControl<QPushButton>(this, "btnNo", CtrlKind::Button);
    btnYes->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cbNeverAgain);
    buttons->addStretch();
    buttons->addWidget(btnYes);
    buttons->addWidget(btnNo);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMsg);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);
    resize(460, 260);

    ApplyFormTexts(this, "warnung");
    connect(btnYes, &QPushButton::clicked, this, [this] { btnYesClick(); });
    connect(btnNo, &QPushButton::clicked, this, [this] { btnNoClick(); });
}

void TFWarnung::SetText(const std::string& text)
{
    QString t = ToQ(text);
    // Each CR LF pair becomes one LF; a CR standing alone stays as it is.
    t.replace("\r\n", "\n");
    Memo1->setPlainText(t);
}

bool TFWarnung::NeverAgain() const { return cbNeverAgain->isChecked(); }

void TFWarnung::btnYesClick()
{
    // Set ahead of accept(), whose signals can already lead a receiver to Answer().
    answer_ = true;
    accept();
}

// Escape and the close box answer No as well: the answer starts as No.
void TFWarnung::btnNoClick() { reject(); }

} // namespace qz::transfer
