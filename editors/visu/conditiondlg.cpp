/*
 * Holds what the condition dialogs share: the from and to rows, the buttons, and reading and
 * writing the condition line. A derived dialog runs this constructor, adds its own rows and then
 * calls finish. loadHead fills the shared fields and returns the value for the derived rows, and
 * buildLine puts the line together again. OK closes the dialog only when check() has no objection.
 */
#include "editors/visu/conditiondlg.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz {

namespace {
// The help pages of the text, icon and box conditions.
const char* const kHelpKeys[] = {"textbs", "dynimgitem", "dynboxitm"};
} // namespace

// kind counts from 1 and picks the help page, so it must be 1 to 3: kind 2 takes "dynimgitem".
TConditionDialog::TConditionDialog(QWidget* owner, const char* formName, const char* fromName, const char* toName,
                                   const char* cancelName, int kind)
    : QDialog(owner), help_(kHelpKeys[kind - 1])
{
    MarkControl(this, formName);
    auto* outer = new QVBoxLayout(this);
    rows_ = new QFormLayout;
    outer->addLayout(rows_);
    lblFrom = NewControl<QLabel>(this, "lblFrom", CtrlKind::Label);
    lblTo = NewControl<QLabel>(this, "lblTo", CtrlKind::Label);
    from_ = NewControl<QLineEdit>(this, fromName, CtrlKind::Edit);
    to_ = NewControl<QLineEdit>(this, toName, CtrlKind::Edit);
    rows_->addRow(lblFrom, from_);
    rows_->addRow(lblTo, to_);
    for (QLineEdit* e : {from_, to_}) {
        InstallKeyFilter(e);
        connect(e, &QLineEdit::textChanged, this, [e] { MarkEditNumber(e); });
    }
    cancelName_ = cancelName;
}

void TConditionDialog::finish(const char* section)
{
    // Created after the dialog's own rows, so that Tab runs top to bottom.
    btnOk = NewControl<QPushButton>(this, "btnOk", CtrlKind::BitBtn);
    btnCancelButton = NewControl<QPushButton>(this, cancelName_, CtrlKind::BitBtn);
    btnHelp = NewControl<QPushButton>(this, "btnHelp", CtrlKind::BitBtn);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] { App().ShowHelp(help_); });
    // The cast relies on the constructor having installed a QVBoxLayout as the dialog's layout.
    static_cast<QVBoxLayout*>(layout())->addLayout(DialogButtonRow(btnHelp, btnOk, btnCancelButton));
    ApplyFormTexts(this, section);
    // Ties the dialog to the size its layout asks for, so it cannot be resized by hand and follows
    // rows that appear or vanish.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Type, field 2 and owner have no control here; they are kept as read, so that buildLine can write
// them back unchanged.
std::string TConditionDialog::loadHead(int lineIndex)
{
    confirmed_ = false;
    const TQz2Line l(Project().GetLine(lineIndex));
    type_ = l.GetIntZero(1);
    field2_ = l.GetInt(2);
    owner_ = l.GetInt(3);
    from_->setText(ToQ(l.GetStr(4)));
    to_->setText(ToQ(l.GetStr(5)));
    return l.GetStr(6);
}

// Writes the fields in the order loadHead reads them, with value as field 6. A change to one
// method needs the same change in the other.
std::string TConditionDialog::buildLine(const std::string& value) const
{
    TQz2Line l = TQz2Line::CreateWithType(type_);
    l.AddInt(field2_);
    l.AddInt(owner_);
    l.AddStr(FromQ(from_->text()));
    l.AddStr(FromQ(to_->text()));
    l.AddStr(value);
    return l.GetText();
}

void TConditionDialog::btnOkClick()
{
    // check() returns the message to show, or an empty text to let the dialog close. confirmed_ is
    // set only in that case, and loadHead clears it for the next line.
    if (const std::string refused = check(); !refused.empty()) {
        App().ShowMsg(refused);
        return;
    }
    confirmed_ = true;
    accept();
}

} // namespace qz
