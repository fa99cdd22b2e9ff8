/*
 * Derives what may go below a node from its own kind and that of its first child; the check for a
 * given child kind reuses the answer for the "new" submenu, so both follow one rule.
 */
#include "editors/clientpages/queryrules.h"

namespace qz {

namespace {

bool isItem(int kind) { return kind >= 1 && kind <= 12; }

} // namespace

TQueryNewEntries QueryNewEntries(bool root, int selectedKind, int firstChildKind)
{
    if (!root && selectedKind != 0)
        return {};
    if (firstChildKind == 0)
        return {true, false};
    if (isItem(firstChildKind))
        return {false, true};
    // Reached without a first child (-1): an empty page may start with either class, the root only
    // with pages.
    return {true, !root};
}

bool QueryAcceptsChild(bool root, int selectedKind, int firstChildKind, int childKind)
{
    const TQueryNewEntries allowed = QueryNewEntries(root, selectedKind, firstChildKind);
    return childKind == 0 ? allowed.page : isItem(childKind) && allowed.items;
}

bool QueryShowsCommands(int kind, bool commandsOnEveryElement)
{
    return kind == 1 || (isItem(kind) && commandsOnEveryElement);
}

} // namespace qz
