#pragma once
// Shared routines of the editor trees and small lists. Folder nodes carry no
// data; item nodes carry a TQz2Item that the node owns. Folders sort before
// items, each group by caption without regard to case.
//
// Fill big trees inside a TreeFillScope: redrawing and sorting are off while
// nodes are added, and the tree is sorted once at the end.
#include "core/ids/qz2item.h"

#include <QIcon>
#include <QRect>
#include <QTreeWidgetItem>
#include <memory>
#include <string>
#include <string_view>

class QLabel;
class QListWidget;
class QRadioButton;
class QTreeWidget;

namespace qz {

// The node class of editor trees: it owns its item (none for a folder) and
// sorts by CompareTreeNodes, so a tree with sorting on keeps folders first.
class TQz2TreeNode : public QTreeWidgetItem {
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 102;
    explicit TQz2TreeNode(QTreeWidget* tree) : QTreeWidgetItem(tree, kType) {}
    explicit TQz2TreeNode(QTreeWidgetItem* parent) : QTreeWidgetItem(parent, kType) {}
    TQz2TreeNode(const TQz2TreeNode&) = delete;
    TQz2TreeNode& operator=(const TQz2TreeNode&) = delete;

    TQz2Item* Item() const { return item_.get(); }
    // Gives the node its item (nullptr makes it a folder) and returns it.
    TQz2Item* SetItem(std::unique_ptr<TQz2Item> item);
    TQz2Item* NewItem() { return SetItem(std::make_unique<TQz2Item>()); }
    QTreeWidgetItem* clone() const override;
    bool operator<(const QTreeWidgetItem& other) const override;

private:
    std::unique_ptr<TQz2Item> item_;
};

// The item of a node; nullptr for a folder, a null node or a node of another class.
TQz2Item* NodeItem(const QTreeWidgetItem* node);
bool IsFolderNode(const QTreeWidgetItem* node); // a node without item
bool IsItemNode(const QTreeWidgetItem* node);

// The tree's root: its first top-level node (nullptr when the tree is empty).
QTreeWidgetItem* TreeRoot(const QTreeWidget* tree);
// Adds a top-level folder node (the editor's root text).
TQz2TreeNode* AddTreeRoot(QTreeWidget* tree, std::string_view caption, const QIcon& image = {});
// Adds a child node with that caption; an item when `item` is given, else a folder.
TQz2TreeNode* AddTreeNode(QTreeWidgetItem* parent, std::string_view caption,
                          std::unique_ptr<TQz2Item> item = nullptr, const QIcon& image = {});
std::string NodeCaption(const QTreeWidgetItem* node);

// --- Paths ------------------------------------------------------------------
// The captions of the node's ancestors below the root, each followed by '\',
// then `name` (as TQz2Line::AddPath).
std::string NodeTreePath(const QTreeWidgetItem* node, std::string_view name);
// For a folder node that has a parent: its ancestors' captions below the root
// (empty ones skipped) and its own, joined by '\', then '\' and the suffix.
// For no node, a root or an item node: the suffix alone.
std::string NodeFolderPathWith(const QTreeWidgetItem* node, std::string_view suffix);
// Field 3 of a new object in that folder: NodeFolderPathWith(node, "?").
std::string NodeFolderPath(const QTreeWidgetItem* node);
// The node itself when null or a folder, else its nearest folder ancestor.
QTreeWidgetItem* FolderOfNode(QTreeWidgetItem* node);
// First child folder with exactly that caption (with case); nullptr when none.
QTreeWidgetItem* FindChildFolder(const QTreeWidgetItem* node, std::string_view caption);
// Inserts an object at its path below the root and returns its new item node
// (without item and picture: the caller sets both). Missing folders are
// created with `image`. affix mode 1: "affix, leaf"; mode 2: "leaf, affix".
// The tree must have a root.
TQz2TreeNode* AddTreePath(QTreeWidget* tree, std::string_view path, char delimiter,
                          const QIcon& image = {});
TQz2TreeNode* AddTreePathEx(QTreeWidget* tree, std::string_view path, char delimiter,
                            std::string_view affix, int mode, const QIcon& image = {});
// Selects the first node in the tree's order whose item has that ID and
// scrolls it into view; returns it (nullptr when none has it).
QTreeWidgetItem* SelectNodeByID(QTreeWidget* tree, int id);

// --- Order ------------------------------------------------------------------
// Negative, 0 or positive: folders before items, then the upper-cased captions
// compared by character code.
int CompareTreeNodes(const QTreeWidgetItem* node1, const QTreeWidgetItem* node2);
// Sorts every level of the tree by CompareTreeNodes (any node class).
void SortTree(QTreeWidget* tree);

// Redrawing and sorting off while a tree or list is filled; on leaving, the
// tree is sorted once (when `sort` is set) and redrawn.
class TreeFillScope {
public:
    explicit TreeFillScope(QTreeWidget* tree, bool sort = true);
    explicit TreeFillScope(QListWidget* list, bool sort = false);
    ~TreeFillScope();
    TreeFillScope(const TreeFillScope&) = delete;
    TreeFillScope& operator=(const TreeFillScope&) = delete;

private:
    QTreeWidget* tree_ = nullptr;
    QListWidget* list_ = nullptr;
    bool sort_;
    bool wasSorting_ = false;
    bool wasUpdating_ = true;
};

// Asks for a folder name and adds the folder below the selected folder (or
// the folder of the selected item). Reports "msg.new_fd_err" without a node
// and "msg.new_fd_exist" when a sibling folder has that name. Returns the new
// folder, selected and in view, or nullptr.
QTreeWidgetItem* NewTreeFolder(QTreeWidgetItem* node, const QIcon& image = {});

// --- Permissions of the tree commands --------------------------------------
bool CanCopyNode(bool readOnly, const QTreeWidgetItem* node);
bool CanCutNode(bool readOnly, const QTreeWidgetItem* node);
bool CanDeleteNode(bool readOnly, const QTreeWidgetItem* node);
bool CanDuplicateNode(bool readOnly, const QTreeWidgetItem* node);
bool CanRenameFolder(bool readOnly, const QTreeWidgetItem* node);
bool CanNewFolder(bool readOnly, const QTreeWidgetItem* node);
bool CanNewItem(bool readOnly, const QTreeWidgetItem* node);
bool CanPasteNode(const TTreeClipItem& clip, bool readOnly, const QTreeWidgetItem* node);
// Cut (1) or Copy (2) of a node; without a node nothing changes.
void SetTreeClipboard(TTreeClipItem& clip, int operation, QTreeWidgetItem* node);

// --- Lists --------------------------------------------------------------------
// Check lists (QListWidget with checkable items): bit i for item i.
uint32_t GetCheckListMask(const QListWidget* list);
void SetCheckListMask(QListWidget* list, uint32_t mask);
// Caption from the dotted key: with a selected row key+"1" formatted with
// (row from 1, rows), otherwise key+"0" formatted with (rows).
void SetCountLabel(QLabel* label, const QTreeWidget* listView, std::string_view key);
void SetCountRadio(QRadioButton* radio, const QTreeWidget* listView, std::string_view key);
std::string CountText(const QTreeWidget* listView, std::string_view key);
// Exchanges the texts of all columns of rows i and j, then selects row i;
// nothing unless both are valid rows.
void SwapListItems(QTreeWidget* listView, int i, int j);
// Removes all rows with redrawing held off.
void ClearListView(QTreeWidget* listView);
// Rectangle from its edges (right and bottom exclusive).
QRect MakeRect(int left, int top, int right, int bottom);

} // namespace qz
