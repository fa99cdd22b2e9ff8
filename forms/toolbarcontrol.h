#pragma once
// A tool bar lays out its actions, not its widgets: a control added with
// QToolBar::addWidget is shown and hidden through the bar's action for it.
class QWidget;

namespace qz {

// Shows or hides the control through its bar's action; a control outside a
// tool bar is shown or hidden itself.
void ShowToolBarControl(QWidget* control, bool visible);
// Whether the control is shown in its bar (the form itself may be hidden).
bool ToolBarControlShown(const QWidget* control);

} // namespace qz
