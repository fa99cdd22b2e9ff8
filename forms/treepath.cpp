/*
 * Climbs the parent links and reverses what it collected: an item under root, A and B yields A, B;
 * null yields nothing.
 */
#include "forms/treepath.h"

#include "platform/qt/qtext.h"

#include <QTreeWidgetItem>
#include <algorithm>

namespace qz {

std::vector<std::string> TreeAncestors(const QTreeWidgetItem* node)
{
    std::vector<std::string> out;
    if (!node)
        return out;
    for (const QTreeWidgetItem* p = node->parent(); p && p->parent(); p = p->parent())
        out.push_back(FromQ(p->text(0)));
    std::reverse(out.begin(), out.end());
    return out;
}

} // namespace qz
