/*
 * Puts the focus on a fresh caption and ties F1 to a window's help button.
 */
#include "forms/focus.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>

namespace qz {

void FocusNewCaption(QLineEdit* caption)
{
    if (!caption || !caption->isEnabled())
        return;
    caption->setFocus(Qt::OtherFocusReason);
    caption->selectAll();
}

void HelpOnF1(QAbstractButton* help)
{
    if (!help)
        return;
    auto* key = new QAction(help);
    key->setShortcut(QKeySequence(Qt::Key_F1));
    key->setShortcutContext(Qt::WindowShortcut);
    help->addAction(key);
    QObject::connect(key, &QAction::triggered, help, [help] {
        // A click() from code also works on a hidden button, so visibility is checked here.
        if (help->isVisible() && help->isEnabled())
            help->click();
    });
}

} // namespace qz
