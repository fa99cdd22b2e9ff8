#pragma once
// The IP telegram editors' widget side of the shared services: the tree step
// of the IP exchange import and the rows of their item and command lists.
#include "core/project/qz2project.h"

#include <QIcon>
#include <functional>
#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace qz {

// The picture of a tree image number (the editor's image list).
using TreeImageFn = std::function<QIcon(int image)>;

// Asks for an IP exchange file ("*.ier", "*.ies", "*.zjip" as `pattern`) and
// imports it into the editor's tree below the current node. false when
// cancelled, refused or nothing was imported.
bool ImportIPFile(QWidget* owner, int editorKind, QTreeWidget* tree, int imageBus, int imageOther,
                  const std::string& header, const std::string& pattern, QTreeWidgetItem* current,
                  const TreeImageFn& image = {});

// The tree step: the imported telegram objects become nodes of the current
// node's folder, or of a new folder named after the import's folder; their
// field 5 becomes the tree path. Returns the node selected afterwards.
QTreeWidgetItem* AddImportedIPNodes(QTreeWidget* tree, QTreeWidgetItem* current, int editorKind,
                                    const std::vector<TQz2Project::TImportItem>& items, bool newFolder,
                                    const std::string& importFolder, const TreeImageFn& image = {});

// Item list rows: caption, three sub-items and the line index as last one.
void FillIPListRow(QTreeWidgetItem* row, int index);
void FillCommandListRow(QTreeWidgetItem* row, int index);
// The line index a row was filled from (its last non-empty column); -1 none.
int ListRowLineIndex(const QTreeWidgetItem* row);
// Moves the selected row up (1) or down (2) by swapping its object line with
// its neighbour's; nothing unless both lines are in ascending table order.
bool MoveListRow(QTreeWidget* list, int direction);

} // namespace qz
