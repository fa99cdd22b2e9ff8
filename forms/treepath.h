#pragma once
// Tree paths of tree widget items: the captions of the item's folders from
// the top down, the tree's root (a top-level item) left out.
#include <string>
#include <vector>

class QTreeWidgetItem;

namespace qz {

std::vector<std::string> TreeAncestors(const QTreeWidgetItem* node);

} // namespace qz
