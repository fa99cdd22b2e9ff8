#pragma once
// Small pieces the automation editors share: their push buttons and the
// rows of command lists (display text, command-list index in the last column).
#include <string>

class QObject;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace qz {

QPushButton* AutomationButton(QWidget* parent, const char* name);
// A list view of command rows: no tree lines, whole rows, the index column hidden.
QTreeWidget* NewCommandView(QWidget* parent, const char* name, int columns);
// Text column 0 .. n-2 as given; the last column holds the index.
void SetCommandRow(QTreeWidgetItem* row, int textColumn, int commandIndex);
// The index in the row's last column, -1 when none.
int RowIndex(const QTreeWidgetItem* row);
// PickCommObject on the button's tag; a chosen ID above 0 becomes the tag.
bool PickObjectIntoTag(QWidget* owner, QObject* tagButton);

} // namespace qz
