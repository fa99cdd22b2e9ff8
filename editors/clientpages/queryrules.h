#pragma once
// The rule of the query tree: a page (kind 0) holds either sub-pages or
// other items, never both, and the top level holds pages only. The class of
// a node's children is the class of its first child. Kinds: 0 a page, 1 to
// 12 an item, -1 none (no first child, or an empty clipboard).
namespace qz {

struct TQueryNewEntries {
    bool page = false;   // mnuNewPage, and the import below the node
    bool items = false;  // the twelve entries of kinds 1 to 12
};

// What the "new" submenu offers on the root or on a node of that kind.
TQueryNewEntries QueryNewEntries(bool root, int selectedKind, int firstChildKind);
// Whether an item of that kind (a template's source item, or the clipboard's
// item) may go below the root or a node of the selected kind.
bool QueryAcceptsChild(bool root, int selectedKind, int firstChildKind, int childKind);
// The command tab: always for a command page, for the other items only with
// commands on every element, never for a page.
bool QueryShowsCommands(int kind, bool commandsOnEveryElement);

} // namespace qz
