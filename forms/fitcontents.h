#pragma once
// Lists, trees and fields sized to what they show.
//
// Columns: every visible column but the
// last is as wide as its widest text (and its title), the last one takes the
// rest of the width, or more when its own text needs it (the list then
// scrolls sideways instead of cutting). The columns follow the rows: they are
// sized again after every fill, change, expand and resize of the list.
//
//   lvItems = NewControl<QTreeWidget>(this, "lvItems", CtrlKind::ListView);
//   FitColumnsToContents(lvItems);
//
// A field that shows a picked object, with its small "..." button beside it:
// the field is wide enough for a long caption and grows with the caption it
// is given (within the screen); the button is as wide as its text needs.
class QAbstractButton;
class QLineEdit;
class QTreeView;

namespace qz {

void FitColumnsToContents(QTreeView* view);
void FitPickedObjectField(QLineEdit* field, QAbstractButton* dots);

} // namespace qz
