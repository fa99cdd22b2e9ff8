/*
 * Adds one text field to the shared condition dialog: the base class handles from, to and the head
 * of the line, while this class supplies the text and the check.
 */
#include "editors/visu/formtext.h"

#include "core/visu/looklines.h"
#include "forms/controls.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace qz {

TFText::TFText(QWidget* owner, int textLimit)
    : TConditionDialog(owner, "FText", "editFrom", "editTo", "btnCancel", 1)
{
    editFrom = from_;
    editTo = to_;
    lblText = NewControl<QLabel>(this, "lblText", CtrlKind::Label);
    editText = NewControl<QLineEdit>(this, "editText", CtrlKind::Edit);
    // Zero leaves QLineEdit's own maximum in place.
    if (textLimit > 0)
        editText->setMaxLength(textLimit);
    InstallKeyFilter(editText);
    rows()->addRow(lblText, editText);
    finish("dyntxt");
}

void TFText::LoadLine(int lineIndex) { editText->setText(ToQ(loadHead(lineIndex))); }

std::string TFText::BuildLine() const { return buildLine(FromQ(editText->text())); }

// Only from and to are checked; the text may be anything the field accepts.
std::string TFText::check() const
{
    return visu::CheckTextCondition(FromQ(editFrom->text()), FromQ(editTo->text()));
}

} // namespace qz
