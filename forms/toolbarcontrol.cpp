/*
 * Finds the action that wraps a control in its parent tool bar and sets or reads visibility there,
 * falling back to the widget itself when it finds none.
 */
#include "forms/toolbarcontrol.h"

#include <QAction>
#include <QToolBar>
#include <QWidget>

namespace qz {

namespace {

QAction* BarAction(const QWidget* control)
{
    auto* bar = control ? qobject_cast<QToolBar*>(control->parentWidget()) : nullptr;
    if (!bar)
        return nullptr;
    for (QAction* a : bar->actions())
        if (bar->widgetForAction(a) == control)
            return a;
    return nullptr;
}

} // namespace

void ShowToolBarControl(QWidget* control, bool visible)
{
    if (QAction* a = BarAction(control))
        a->setVisible(visible);
    else if (control)
        control->setVisible(visible);
}

bool ToolBarControlShown(const QWidget* control)
{
    if (const QAction* a = BarAction(control))
        return a->isVisible();
    // isHidden reads the control's own state, so a hidden form does not count.
    return control && !control->isHidden();
}

} // namespace qz
