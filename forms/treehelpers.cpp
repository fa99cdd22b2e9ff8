/*
 * Builds, searches, sorts and edits the editor trees, and serves small flat lists with check
 * masks, count captions and row swaps. Whether a node holds an item is the central question:
 * NodeItem answers it, and the folder tests, the order and the permissions rest on that answer.
 * Child nodes are added through AddTreeNode, which AddTreePathEx calls for the missing folders of
 * a path and then for its leaf. New nodes are not put in order here; SortTree does that, usually
 * at the end of a TreeFillScope.
 */
#include "forms/treehelpers.h"
#include "forms/styleicon.h"

#include "core/app/qz2app.h"
#include "forms/treepath.h"
#include "core/line/qz2line.h"
#include "platform/qt/qtext.h"
#include "platform/format.h"
#include "platform/strings.h"
#include "core/line/helpers.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <map>

namespace qz {

namespace {

// The text of a dotted key (split at its first '.'), formatted.
std::string textByKeyFmt(std::string_view dottedKey, const FormatArgs& args)
{
    // Only the first dot splits, so "msg.list.count" is looked up as "msg" and "list.count". A key
    // without a dot gives an empty text.
    const size_t dot = dottedKey.find('.');
    if (dot == std::string_view::npos)
        return {};
    return App().GetTextFmt(dottedKey.substr(0, dot), dottedKey.substr(dot + 1), args);
}

} // namespace

// --- Node class ---------------------------------------------------------------

TQz2Item* TQz2TreeNode::SetItem(std::unique_ptr<TQz2Item> item)
{
    // The former item is deleted here, so pointers obtained earlier from Item() or NodeItem() are
    // no longer valid.
    item_ = std::move(item);
    return item_.get();
}

QTreeWidgetItem* TQz2TreeNode::clone() const
{
    // The cast picks the constructor that takes a parent node; a bare nullptr would fit both. The
    // copy starts without parent or tree, and the caller owns it.
    auto* copy = new TQz2TreeNode(static_cast<QTreeWidgetItem*>(nullptr));
    static_cast<QTreeWidgetItem&>(*copy) = *this; // texts, pictures, flags
    if (item_)
        copy->SetItem(std::make_unique<TQz2Item>(*item_));
    // The base assignment does not copy children. Calling the virtual clone lets them copy their
    // own items, so no two nodes share one.
    for (int i = 0; i < childCount(); ++i)
        copy->addChild(child(i)->clone());
    return copy;
}

bool TQz2TreeNode::operator<(const QTreeWidgetItem& other) const
{
    // Ignores the tree's sort column: the order comes from the kind of node and the caption in
    // column 0.
    return CompareTreeNodes(this, &other) < 0;
}

TQz2Item* NodeItem(const QTreeWidgetItem* node)
{
    // The type number guards the static_cast below; a node of another class must not be read as a
    // TQz2TreeNode.
    if (!node || node->type() != TQz2TreeNode::kType)
        return nullptr;
    return static_cast<const TQz2TreeNode*>(node)->Item();
}

// A node of another class has no item and so counts as a folder. A null node is neither folder nor
// item.
bool IsFolderNode(const QTreeWidgetItem* node) { return node && !NodeItem(node); }
bool IsItemNode(const QTreeWidgetItem* node) { return NodeItem(node) != nullptr; }

QTreeWidgetItem* TreeRoot(const QTreeWidget* tree)
{
    return tree && tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr;
}

TQz2TreeNode* AddTreeRoot(QTreeWidget* tree, std::string_view caption, const QIcon& image)
{
    // The constructor appends the node to the top level and gives it to the tree. TreeRoot finds
    // it only if it is the first one there.
    auto* root = new TQz2TreeNode(tree);
    root->setText(0, ToQ(caption));
    if (!image.isNull())
        root->setIcon(0, image);
    return root;
}

TQz2TreeNode* AddTreeNode(QTreeWidgetItem* parent, std::string_view caption,
                          std::unique_ptr<TQz2Item> item, const QIcon& image)
{
    // Without a parent nothing is added, and an item passed in is destroyed with the argument.
    if (!parent)
        return nullptr;
    // The node joins its parent before it has its item, so a slot that runs on the caption change
    // still sees a folder.
    auto* node = new TQz2TreeNode(parent);
    node->setText(0, ToQ(caption));
    if (!image.isNull())
        node->setIcon(0, image);
    node->SetItem(std::move(item));
    return node;
}

std::string NodeCaption(const QTreeWidgetItem* node)
{
    return node ? FromQ(node->text(0)) : std::string();
}

// --- Paths ------------------------------------------------------------------

std::string NodeTreePath(const QTreeWidgetItem* node, std::string_view name)
{
    return TQz2Line::JoinPath(TreeAncestors(node), name);
}

std::string NodeFolderPathWith(const QTreeWidgetItem* node, std::string_view suffix)
{
    if (!node || !node->parent() || !IsFolderNode(node))
        return std::string(suffix);
    // Folder "Pumps" inside "Plant" with suffix "?" gives "Plant\Pumps\?". Empty ancestor captions
    // are skipped, but the node's own caption is added even when empty.
    std::string path;
    for (const auto& caption : TreeAncestors(node))
        if (!caption.empty())
            path += caption + "\\";
    path += NodeCaption(node);
    path += '\\';
    path += suffix;
    return path;
}

std::string NodeFolderPath(const QTreeWidgetItem* node) { return NodeFolderPathWith(node, "?"); }

QTreeWidgetItem* FolderOfNode(QTreeWidgetItem* node)
{
    while (node && !IsFolderNode(node))
        node = node->parent();
    return node;
}

QIcon StyleIcon(QStyle::StandardPixmap which, const QStyle* style)
{
    if (!style)
        style = QApplication::style();
    // Keyed by style as well as picture, because styles draw the same picture differently. A null
    // icon does not count as kept and is requested again on the next call.
    static std::map<std::pair<const QStyle*, int>, QIcon> kept;
    QIcon& icon = kept[{style, int(which)}];
    if (icon.isNull())
        icon = style->standardIcon(which);
    return icon;
}

QTreeWidgetItem* FindChildFolder(const QTreeWidgetItem* node, std::string_view caption)
{
    if (!node)
        return nullptr;
    const QString wanted = ToQ(caption);
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem* child = node->child(i);
        // An item with the same caption is no match. Case matters here though the sort order
        // ignores it, so "Pumps" and "pumps" can be two folders.
        if (IsFolderNode(child) && child->text(0) == wanted)
            return child;
    }
    return nullptr;
}

TQz2TreeNode* AddTreePath(QTreeWidget* tree, std::string_view path, char delimiter, const QIcon& image)
{
    return AddTreePathEx(tree, path, delimiter, {}, 0, image);
}

TQz2TreeNode* AddTreePathEx(QTreeWidget* tree, std::string_view path, char delimiter,
                            std::string_view affix, int mode, const QIcon& image)
{
    QTreeWidgetItem* node = TreeRoot(tree);
    if (!node)
        return nullptr;
    auto leafCaption = [&](const std::string& leaf) {
        if (mode == 1)
            return std::string(affix) + ", " + leaf;
        if (mode == 2)
            return leaf + ", " + std::string(affix);
        return leaf;
    };
    // CountTokens and GetToken split at the delimiter set by this scope, so it must exist before
    // the first of them is called.
    TokenDelimiterScope scope(delimiter);
    const int tokens = CountTokens(path);
    if (tokens == 0)
        return AddTreeNode(node, "?");
    // Tokens count from 1 and the last is the leaf. "Plant\Pumps\P1" has three: the loop finds or
    // creates "Plant" and "Pumps", then "P1" is added below them.
    for (int t = 1; t < tokens; ++t) {
        const std::string folder = GetToken(path, t);
        QTreeWidgetItem* next = FindChildFolder(node, folder);
        node = next ? next : AddTreeNode(node, folder, nullptr, image);
    }
    // The leaf is added even if its caption is already there. Until the caller gives it an item it
    // counts as a folder, and a later path could be placed inside it.
    return AddTreeNode(node, leafCaption(GetToken(path, tokens)));
}

QTreeWidgetItem* SelectNodeByID(QTreeWidget* tree, int id)
{
    if (!tree)
        return nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const TQz2Item* item = NodeItem(*it);
        if (item && item->id == id) {
            tree->setCurrentItem(*it);
            // Scrolling to a node also opens its closed parents.
            tree->scrollToItem(*it);
            return *it;
        }
    }
    return nullptr;
}

// --- Order ------------------------------------------------------------------

int CompareTreeNodes(const QTreeWidgetItem* node1, const QTreeWidgetItem* node2)
{
    // A null node compares as a folder with an empty caption.
    const bool folder1 = !NodeItem(node1);
    const bool folder2 = !NodeItem(node2);
    if (folder1 != folder2)
        return folder1 ? -1 : 1;
    const std::string a = UpperAscii(NodeCaption(node1));
    const std::string b = UpperAscii(NodeCaption(node2));
    // Character codes as unsigned bytes, so that 0x80..0xFF sort after ASCII.
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

namespace {

void sortChildren(QTreeWidgetItem* node)
{
    if (node->childCount() == 0)
        return;
    // Taking the children out makes this function their owner until addChildren gives them back,
    // so nothing may return in between. The stable sort keeps captions that compare equal, such as
    // "a" and "A", in their former order.
    QList<QTreeWidgetItem*> children = node->takeChildren();
    std::stable_sort(children.begin(), children.end(),
                     [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
                         return CompareTreeNodes(a, b) < 0;
                     });
    node->addChildren(children);
    for (QTreeWidgetItem* child : children)
        sortChildren(child);
}

} // namespace

void SortTree(QTreeWidget* tree)
{
    if (!tree)
        return;
    // Sorting takes nodes out of the tree for a moment, which can change the current one. The
    // nodes themselves survive, so the pointer can be used again afterwards.
    QTreeWidgetItem* current = tree->currentItem();
    // The top level keeps its order: the root stays the first node.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        sortChildren(tree->topLevelItem(i));
    if (current)
        tree->setCurrentItem(current);
}

TreeFillScope::TreeFillScope(QTreeWidget* tree, bool sort) : tree_(tree), sort_(sort)
{
    if (!tree_)
        return;
    // The former states are saved rather than assumed to be on, so a scope inside another one
    // leaves redrawing and sorting off when it ends.
    wasUpdating_ = tree_->updatesEnabled();
    wasSorting_ = tree_->isSortingEnabled();
    tree_->setUpdatesEnabled(false);
    tree_->setSortingEnabled(false);
}

TreeFillScope::TreeFillScope(QListWidget* list, bool sort) : list_(list), sort_(sort)
{
    if (!list_)
        return;
    wasUpdating_ = list_->updatesEnabled();
    wasSorting_ = list_->isSortingEnabled();
    list_->setUpdatesEnabled(false);
    list_->setSortingEnabled(false);
}

// Sorts while redrawing is still off and turns redrawing back on last, so the steps in between are
// not painted. The widget must outlive the scope.
TreeFillScope::~TreeFillScope()
{
    if (tree_) {
        if (sort_)
            SortTree(tree_);
        tree_->setSortingEnabled(wasSorting_);
        tree_->setUpdatesEnabled(wasUpdating_);
    }
    if (list_) {
        // Uses the list's own item order, not CompareTreeNodes.
        if (sort_)
            list_->sortItems();
        list_->setSortingEnabled(wasSorting_);
        list_->setUpdatesEnabled(wasUpdating_);
    }
}

// --- New folder -------------------------------------------------------------

QTreeWidgetItem* NewTreeFolder(QTreeWidgetItem* node, const QIcon& image)
{
    if (!node) {
        App().ShowMsg("msg.new_fd_err");
        return nullptr;
    }
    const std::string entered = App().AskText("msg.new_fd_title", "msg.new_fd_msg", "");
    // An empty answer ends the command without a message.
    if (entered.empty())
        return nullptr;
    QTreeWidgetItem* parent = FolderOfNode(node);
    if (!parent)
        return nullptr;
    // Compared after masking: the name as it will stand in the tree, so that
    // "a\b" and an existing "a/b" are recognised as the same folder.
    std::string name = entered;
    MaskFolderName(name);
    if (FindChildFolder(parent, name)) {
        App().ShowMsg("msg.new_fd_exist");
        return nullptr;
    }
    // The folder is appended after its siblings; this function does not sort it into place.
    TQz2TreeNode* folder = AddTreeNode(parent, name, nullptr, image);
    // Null when the parent belongs to no tree; the folder is then returned without being selected.
    if (QTreeWidget* tree = folder->treeWidget()) {
        tree->setCurrentItem(folder);
        tree->scrollToItem(folder);
    }
    return folder;
}

// --- Permissions ------------------------------------------------------------

bool CanCopyNode(bool readOnly, const QTreeWidgetItem* node) { return !readOnly && node && node->parent(); }
// Cut and delete follow the copy rule: folders and items qualify, but a root does not, because it
// has no parent.
bool CanCutNode(bool readOnly, const QTreeWidgetItem* node) { return CanCopyNode(readOnly, node); }
bool CanDeleteNode(bool readOnly, const QTreeWidgetItem* node) { return CanCopyNode(readOnly, node); }
bool CanDuplicateNode(bool readOnly, const QTreeWidgetItem* node) { return !readOnly && IsItemNode(node); }
bool CanRenameFolder(bool readOnly, const QTreeWidgetItem* node)
{
    // The parent test keeps the root's caption from being renamed, though the root is a folder.
    return !readOnly && IsFolderNode(node) && node->parent();
}
bool CanNewFolder(bool readOnly, const QTreeWidgetItem* node) { return !readOnly && IsFolderNode(node); }
bool CanNewItem(bool readOnly, const QTreeWidgetItem* node) { return !readOnly && IsFolderNode(node); }
bool CanPasteNode(const TTreeClipItem& clip, bool readOnly, const QTreeWidgetItem* node)
{
    return clip.operation != TTreeClipItem::None && !readOnly && IsFolderNode(node);
}

void SetTreeClipboard(TTreeClipItem& clip, int operation, QTreeWidgetItem* node)
{
    if (!node)
        return;
    clip.operation = operation;
    clip.node = node;
    const TQz2Item* item = NodeItem(node);
    // Line type 0 stands for a folder, which has no item to take it from.
    clip.lineType = item ? item->lineType : 0;
}

// --- Lists ------------------------------------------------------------------

uint32_t GetCheckListMask(const QListWidget* list)
{
    uint32_t mask = 0;
    if (!list)
        return mask;
    // The mask has 32 bits, so later rows are not reported. Rows 0 and 3 checked give 1 + 8 = 9.
    // The unsigned 1 keeps the shift to bit 31 well defined.
    for (int i = 0; i < std::min(list->count(), 32); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            mask |= uint32_t(1) << i;
    return mask;
}

void SetCheckListMask(QListWidget* list, uint32_t mask)
{
    if (!list)
        return;
    for (int i = 0; i < list->count(); ++i) {
        // The row test comes first because shifting a 32-bit value by 32 or more is undefined.
        // Rows from 32 on are unchecked.
        const bool on = i < 32 && (mask & (uint32_t(1) << i));
        list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

std::string CountText(const QTreeWidget* listView, std::string_view key)
{
    const int rows = listView ? listView->topLevelItemCount() : 0;
    int row = -1; // the first selected row
    for (int i = 0; i < rows && row < 0; ++i)
        if (listView->topLevelItem(i)->isSelected())
            row = i;
    // With the third of ten rows selected, key "msg.count" becomes "msg.count1" with 3 and 10;
    // with none selected, "msg.count0" with 10.
    if (row >= 0)
        return textByKeyFmt(std::string(key) + "1", FormatArgs(row + 1, rows));
    return textByKeyFmt(std::string(key) + "0", FormatArgs(rows));
}

void SetCountLabel(QLabel* label, const QTreeWidget* listView, std::string_view key)
{
    if (label)
        label->setText(ToQ(CountText(listView, key)));
}

void SetCountRadio(QRadioButton* radio, const QTreeWidget* listView, std::string_view key)
{
    if (radio)
        radio->setText(ToQ(CountText(listView, key)));
}

void SwapListItems(QTreeWidget* listView, int i, int j)
{
    if (!listView)
        return;
    const int rows = listView->topLevelItemCount();
    if (i < 0 || j < 0 || i >= rows || j >= rows)
        return;
    QTreeWidgetItem* a = listView->topLevelItem(i);
    QTreeWidgetItem* b = listView->topLevelItem(j);
    // A row can hold more columns than the list shows, and those texts must move too. Pictures,
    // check states and other data stay with their rows.
    const int columns = std::max({listView->columnCount(), a->columnCount(), b->columnCount()});
    for (int c = 0; c < columns; ++c) {
        const QString t = a->text(c);
        a->setText(c, b->text(c));
        b->setText(c, t);
    }
    // Row i becomes current, so a caller moving a row passes its new position as i to keep it
    // selected.
    listView->setCurrentItem(a);
}

void ClearListView(QTreeWidget* listView)
{
    if (!listView)
        return;
    // Restores the former state instead of switching redrawing on, so a call inside a
    // TreeFillScope does not end its hold.
    const bool updating = listView->updatesEnabled();
    listView->setUpdatesEnabled(false);
    listView->clear();
    listView->setUpdatesEnabled(updating);
}

QRect MakeRect(int left, int top, int right, int bottom)
{
    // QRect takes width and height: edges 10, 20, 110, 70 give 100 by 50, and its right() then
    // returns 109.
    return QRect(left, top, right - left, bottom - top);
}

} // namespace qz
