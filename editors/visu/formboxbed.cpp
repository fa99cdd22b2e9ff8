/*
 * Adds the colour choice to the shared condition dialog: two radio buttons for transparent or
 * coloured, and a colour field. LoadLine turns the line's value into these controls, and BuildLine
 * turns them back into a line. The value -1 stands for transparent, anything else for the colour
 * in colour_.
 */
#include "editors/visu/formboxbed.h"

#include "core/visu/looklines.h"
#include "forms/controls.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace qz {

TFBoxBed::TFBoxBed(QWidget* owner) : TConditionDialog(owner, "FBoxBed", "editFrom", "editTo", "btnCancel", 3)
{
    editFrom = from_;
    editTo = to_;
    setWindowTitle(ToQ("Bedingung \xE4ndern/hinzuf\xFCgen"));
    lblColor = NewControl<QLabel>(this, "lblColor", CtrlKind::Label);
    rbBoxTrans = NewControl<QRadioButton>(this, "rbBoxTrans", CtrlKind::RadioButton);
    rbBoxCol = NewControl<QRadioButton>(this, "rbBoxCol", CtrlKind::RadioButton);
    rbBoxTrans->setChecked(true);
    field_.Create(this, "pnBoxCol", "editBoxCol", "btnBoxCol");
    pnBoxCol = field_.swatch;
    editBoxCol = field_.name;
    btnBoxCol = field_.button;
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(rbBoxCol);
    colourRow->addWidget(pnBoxCol);
    colourRow->addWidget(editBoxCol, 1);
    colourRow->addWidget(btnBoxCol);
    rows()->addRow(lblColor, rbBoxTrans);
    rows()->addRow(QString(), colourRow);
    // clicked fires only for the user, not for setChecked, so the constructor and LoadLine call
    // rbBoxTransClick themselves.
    connect(rbBoxTrans, &QRadioButton::clicked, this, [this] { rbBoxTransClick(); });
    connect(rbBoxCol, &QRadioButton::clicked, this, [this] { rbBoxTransClick(); });
    connect(btnBoxCol, &QPushButton::clicked, this, [this] { btnBoxColClick(); });
    field_.Show(colour_);
    rbBoxTransClick();
    // Comes after the rows, since the buttons follow them.
    finish("boxitem");
    // Puts the built-in title back if finish left it empty.
    if (windowTitle().isEmpty())
        setWindowTitle(ToQ("Bedingung \xE4ndern/hinzuf\xFCgen"));
}

void TFBoxBed::LoadLine(int lineIndex)
{
    // A value that is no number counts as 0, so the line loads as black, not as transparent.
    const int value = ParseInt(loadHead(lineIndex)).value_or(0);
    // Transparent keeps black as the colour a switch to colour starts from.
    (value == -1 ? rbBoxTrans : rbBoxCol)->setChecked(true);
    colour_ = value == -1 ? 0 : value;
    field_.Show(colour_);
    rbBoxTransClick();
}

std::string TFBoxBed::BuildLine() const
{
    // colour_ survives a switch to transparent: with 255 chosen, the line gets -1, and 255 again
    // after switching back.
    return buildLine(std::to_string(rbBoxTrans->isChecked() ? -1 : colour_));
}

void TFBoxBed::rbBoxTransClick() { field_.SetEnabled(rbBoxCol->isChecked()); }

void TFBoxBed::btnBoxColClick()
{
    if (visu::TColourField::Choose(colour_))
        field_.Show(colour_);
}

std::string TFBoxBed::check() const
{
    // Only the limits are checked; the colour is not passed on.
    return visu::CheckBoxCondition(FromQ(editFrom->text()), FromQ(editTo->text()));
}

} // namespace qz
