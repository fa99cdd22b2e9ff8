/*
 * Adds an icon to the shared condition dialog. iconId_ holds the choice, and editIcon only
 * displays its caption. LoadLine sets both from a line, btnIconClick replaces both from the
 * picker, and BuildLine writes the ID alone.
 */
#include "editors/visu/formiconbed.h"

#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "core/visu/looklines.h"
#include "forms/controls.h"
#include "forms/pickers.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace qz {

TFIconBed::TFIconBed(QWidget* owner)
    : TConditionDialog(owner, "FIconBed", "editVon", "editBis", "btnClose", 2)
{
    editVon = from_;
    editBis = to_;
    lblIcon = NewControl<QLabel>(this, "lblIcon", CtrlKind::Label);
    editIcon = NewControl<QLineEdit>(this, "editIcon", CtrlKind::Edit);
    // Typing is blocked because the text is never read back; a typed caption would not change
    // iconId_.
    editIcon->setReadOnly(true);
    btnIcon = NewControl<QToolButton>(this, "btnIcon", CtrlKind::SpeedButton);
    btnIcon->setText("...");
    auto* row = new QHBoxLayout;
    row->addWidget(editIcon);
    row->addWidget(btnIcon);
    rows()->addRow(lblIcon, row);
    connect(btnIcon, &QToolButton::clicked, this, [this] { btnIconClick(); });
    finish("dynimgitem");
}

void TFIconBed::LoadLine(int lineIndex, int designIndex)
{
    // A value that is no number becomes 0, meaning no icon chosen.
    iconId_ = ParseInt(loadHead(lineIndex)).value_or(0);
    designIndex_ = designIndex;
    editIcon->setText(ToQ(Project().GetRefCaption(lineIndex, 1)));
}

std::string TFIconBed::BuildLine() const { return buildLine(std::to_string(iconId_)); }

void TFIconBed::btnIconClick()
{
    const int id = LinePicker(17301)(this, iconId_, designIndex_, {});
    // Without a valid pick, the previous icon and its caption stay.
    if (id <= 0)
        return;
    iconId_ = id;
    // The caption comes from the new ID, since the loaded line still refers to the old icon.
    editIcon->setText(ToQ(Project().GetObjectCaption(id, 17301)));
}

std::string TFIconBed::check() const
{
    return visu::CheckIconCondition(FromQ(editVon->text()), FromQ(editBis->text()), iconId_);
}

} // namespace qz
