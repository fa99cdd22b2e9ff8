#pragma once
// The list-row operations of the settings pages: the line index a row
// keeps, and the row delete with its usage test.
#include <string>
#include <string_view>

class QTreeWidget;
class QTreeWidgetItem;

namespace qz {

class TQz2Project;

// Deletes the object line whose index stands in the row's sub-item
// (column subItem + 1; -1: the last column) after the usage test and the
// confirmation; selects a neighbour and removes the row. True when deleted.
bool DeleteListItem(TQz2Project& p, QTreeWidget* list, QTreeWidgetItem* row, int subItem);

// The line index a list row keeps in its sub-item (column subItem + 1);
// -1 when that text is no number.
int RowLineIndex(const QTreeWidgetItem* row, int subItem);

} // namespace qz
