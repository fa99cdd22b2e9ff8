/*
 * Builds a swatch, a read-only name and a "..." button as one field, shows a colour in them and
 * runs the colour dialog. The field stores no colour itself: the caller passes it to Show and lets
 * Choose change it. Create must come first, as Show and SetEnabled use its controls.
 */
#include "editors/visu/colourfield.h"

#include "core/project/qz2project.h"
#include "editors/visu/visuitem.h"
#include "forms/controls.h"
#include "forms/projecttree.h"
#include "platform/qt/qtext.h"
#include "platform/ui.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qz::visu {

void TColourField::Create(QWidget* parent, const char* swatchName, const char* nameName, const char* buttonName)
{
    swatch = NewControl<QLabel>(parent, swatchName, CtrlKind::Other);
    swatch->setFixedSize(24, 20);
    swatch->setAutoFillBackground(true);
    swatch->setFrameShape(QFrame::Box);
    name = NewControl<QLineEdit>(parent, nameName, CtrlKind::Edit);
    name->setReadOnly(true);
    button = NewControl<QPushButton>(parent, buttonName, CtrlKind::Other);
    button->setText("...");
    // Keeps Enter in the surrounding dialog from pressing this button.
    button->setAutoDefault(false);
}

// A negative colour is drawn as 0 in the swatch, while the name is looked up with the original
// value.
void TColourField::Show(int colour) const
{
    QPalette pal = swatch->palette();
    pal.setColor(QPalette::Window, LineColor(colour < 0 ? 0 : colour));
    swatch->setPalette(pal);
    name->setText(ToQ(TQz2Project::GetColorName(colour)));
}

void TColourField::SetEnabled(bool enabled) const
{
    for (QWidget* w : {static_cast<QWidget*>(swatch), static_cast<QWidget*>(name), static_cast<QWidget*>(button)})
        w->setEnabled(enabled);
}

bool TColourField::Choose(int& colour)
{
    // The custom colours are loaded before the dialog opens and saved only once it is confirmed.
    LoadCustomColors(Project());
    uint32_t rgb = uint32_t(colour < 0 ? 0 : colour);
    if (!CurrentUi().ChooseColor(rgb))
        return false;
    SaveCustomColors(Project());
    // Keeps the lower 24 bits: 0xFF336699 becomes 0x336699, so the result is never negative.
    colour = int(rgb & 0xFFFFFF);
    return true;
}

} // namespace qz::visu
