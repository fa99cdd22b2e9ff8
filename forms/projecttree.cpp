/*
 * Carries out tree operations on the project: filling, adding, copying, renaming and deleting,
 * with the tree nodes and the project lines changed together. A node with an item stands for the
 * line at its lineIndex; a node without one counts as a folder or the root. Folder paths in the
 * lines are derived from a node's place in the tree, so the tree is changed first and the paths
 * are written from it. Deleting collects the lines from the nodes before the nodes are freed. A
 * page copied into another client's tree also gets its looks mapped to that client.
 */
#include "forms/projecttree.h"

#include "core/app/qz2app.h"
#include "forms/treehelpers.h"
#include "forms/treepath.h"
#include "forms/usedby.h"
#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "platform/files.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QColorDialog>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>

namespace qz {

namespace {

bool in(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

int lastColumn(const QTreeWidgetItem* row)
{
    // The tree's column count is used because a row counts just the columns that were given data.
    // The last column is where the lists keep a line or command index.
    const QTreeWidget* tree = row->treeWidget();
    return std::max(0, (tree ? tree->columnCount() : row->columnCount()) - 1);
}

int intOr(const QString& text, int def) { return ParseInt(FromQ(text)).value_or(def); }

// Item nodes of a branch, children before their parent.
void collectItems(QTreeWidgetItem* node, std::vector<QTreeWidgetItem*>& out)
{
    for (int k = 0; k < node->childCount(); ++k)
        collectItems(node->child(k), out);
    if (NodeItem(node))
        out.push_back(node);
}

std::vector<int> linesOf(const std::vector<QTreeWidgetItem*>& nodes)
{
    std::vector<int> lines;
    for (QTreeWidgetItem* n : nodes)
        lines.push_back(NodeItem(n)->lineIndex);
    return lines;
}

// Has to run before the row is deleted, since it finds the neighbours through the row's own
// position. The row above is chosen, or for the first row the one below: with three rows, deleting
// row 0 selects row 1, which then moves up. A single row leaves nothing to select.
void selectRowAfterDelete(QTreeWidgetItem* row)
{
    QTreeWidget* list = row->treeWidget();
    if (!list)
        return;
    const int i = list->indexOfTopLevelItem(row);
    QTreeWidgetItem* next = i > 0 ? list->topLevelItem(i - 1)
                                  : (list->topLevelItemCount() > 1 ? list->topLevelItem(1) : nullptr);
    if (next)
        list->setCurrentItem(next);
}

std::string lineText(const TQz2Line& l, int type)
{
    return in(type, {22000, 22500, 22700}) ? l.GetRawText() : l.GetText();
}

// The item of a node made for the line at index.
void attachItem(TQz2Project& p, QTreeWidgetItem* node, int index, const TQz2Item* source)
{
    TokenDelimiterScope scope('|');
    TQz2Line l(p.GetLine(index));
    auto item = std::make_unique<TQz2Item>();
    item->lineIndex = index;
    item->id = l.GetIntDef(2, 0);
    item->lineType = l.GetIntDef(1, 0);
    // RewriteItemPath passes over nodes without the flag, so a copy takes it from its source to
    // follow folder renames in the same way.
    if (source)
        item->flag = source->flag;
    switch (item->lineType) {
    case 20000: item->extra = App().FindGate(l.GetIntDef(5, 0)); break;
    case 12001: case 12201: item->extra = l.GetIntDef(4, 0); break;
    case 25001: item->value = l.GetIntDef(3, 0); item->extra = l.GetIntDef(6, 0); break;
    case 25002: item->extra = 3; break;
    default: break;
    }
    // The cast requires a node made as TQz2TreeNode, as AddTreeNode returns it. The node takes
    // over the item.
    static_cast<TQz2TreeNode*>(node)->SetItem(std::move(item));
}

enum class CopyResult { Refused, Skipped, Done };

// Copies one item and, by recursion, the items directly below it. Refused means that a message was
// shown, Skipped that no node was left in the tree, and Done that the node and its line exist.
CopyResult copyItem(TQz2Project& p, QTreeWidgetItem* source, QTreeWidgetItem* target, bool move, bool addCopyWord)
{
    const TQz2Item* src = NodeItem(source);
    if (!src || !target)
        return CopyResult::Skipped;
    // The walk starts above the target, so an item may be copied onto itself but not into its own
    // branch. Moving it onto itself is caught by the next test.
    for (const QTreeWidgetItem* a = target->parent(); a; a = a->parent())
        if (const TQz2Item* it = NodeItem(a); it && it->id == src->id) {
            App().ShowMsg("msg.item_rekursiv");
            return CopyResult::Refused;
        }
    if (move && target == source) {
        App().ShowMsg("msg.item_rekursiv");
        return CopyResult::Refused;
    }
    // A line the copy does not handle gets no node: an item without data
    // would look like a folder.
    const int type = p.IDIndex.GetType(src->lineIndex);
    if (!TQz2Project::IsCopyableType(type))
        return CopyResult::Skipped;
    TQz2Project::TreeBatchScope batch(p);
    const std::string word = addCopyWord && !move ? p.CopyWord() : std::string();
    // The node is made before the line, because CopyObjectLine is given the folder path read from
    // the node's place in the tree. On a negative result the node is taken out again, so that none
    // remains without a line.
    TQz2TreeNode* node = AddTreeNode(target, NodeCaption(source) + word, nullptr, source->icon(0));
    const TQz2Item* targetItem = NodeItem(target);
    const int result = p.CopyObjectLine(src->lineIndex, move, TreeAncestors(node), targetItem ? targetItem->id : -1,
                                        addCopyWord);
    if (result < 0) {
        delete node;
        return CopyResult::Skipped;
    }
    attachItem(p, node, result, src);
    SetTreeImageIndex(node, TreeImageIndex(source));
    if (type == 18001) {
        // Into another client's tree: the page follows that client.
        const std::string client = TreeClient(target);
        TokenDelimiterScope scope('|');
        // The client name is empty, for instance, when the tree was filled without a client
        // filter; the copied line then keeps the client it has.
        if (!client.empty() && TQz2Line(p.GetLine(result)).Ref(3) != client)
            MovePageToClient(p, result, client);
    }
    target->setExpanded(true);
    // When an item is copied onto itself, the new node is already a child of the source here. It
    // is left out, as the copy would otherwise be copied into itself. Folders below an item are
    // not followed.
    std::vector<QTreeWidgetItem*> children;
    for (int k = 0; k < source->childCount(); ++k)
        if (source->child(k) != node && NodeItem(source->child(k)))
            children.push_back(source->child(k));
    for (QTreeWidgetItem* child : children)
        copyItem(p, child, node, move, false); // a refused child does not stop its siblings
    return CopyResult::Done;
}

CopyResult copyFolder(TQz2Project& p, QTreeWidgetItem* source, QTreeWidgetItem* target, const QIcon& image,
                      bool move, bool addCopyWord)
{
    if (!source || !target)
        return CopyResult::Skipped;
    // Starts at the target itself, unlike the test for items, so a folder can be dropped neither
    // onto itself nor into one of its subfolders.
    if (IsFolderNode(target))
        for (const QTreeWidgetItem* a = target; a; a = a->parent())
            if (a == source) {
                App().ShowMsg("msg.folder_rekursiv");
                return CopyResult::Refused;
            }
    TQz2Project::TreeBatchScope batch(p);
    const std::string word = addCopyWord && !move ? p.CopyWord() : std::string();
    TQz2TreeNode* folder = AddTreeNode(target, NodeCaption(source) + word, nullptr, image);
    SetTreeImageIndex(folder, kImageFolder);
    // The new folder may itself be a child of the source and must not be copied into itself. The
    // copy word goes to the outermost folder; what lies below is copied with addCopyWord false and
    // keeps its captions.
    std::vector<QTreeWidgetItem*> children;
    for (int k = 0; k < source->childCount(); ++k)
        if (source->child(k) != folder)
            children.push_back(source->child(k));
    for (QTreeWidgetItem* child : children) {
        CopyResult r = NodeItem(child) ? copyItem(p, child, folder, move, false)
                                       : copyFolder(p, child, folder, image, move, false);
        if (r == CopyResult::Refused)
            break;
    }
    return CopyResult::Done;
}

} // namespace

TQz2TreeNode* AddTreeObject(TQz2Project& p, const std::string& text, int id, int extra, QTreeWidgetItem* node,
                            const QIcon& image, int type)
{
    // Tested before the line is added, so that no line is stored without a node to show it.
    if (!node)
        return nullptr;
    const int index = p.AddLine(text, true);
    auto item = std::make_unique<TQz2Item>();
    item->id = id;
    item->lineIndex = index;
    item->lineType = type;
    item->extra = extra;
    TQz2TreeNode* child = AddTreeNode(node, "?", std::move(item), image);
    if (QTreeWidget* tree = child->treeWidget()) {
        // Selected after the item is in place, so that a handler of the selection change already
        // finds the object.
        tree->setCurrentItem(child);
        tree->scrollToItem(child);
    }
    return child;
}

// --- Commands of a node -------------------------------------------------------------------

void FillCommandListRow(TQz2Project& p, QTreeWidgetItem* row, int commandIndex)
{
    // The last column carries the command index that EditCommandOfRow reads back. In a one-column
    // list it is left out, as it would overwrite the command text.
    row->setText(0, ToQ(p.GetCommandTextByIndex(commandIndex)));
    const int last = lastColumn(row);
    if (last > 0)
        row->setText(last, QString::number(commandIndex));
}

bool NewCommandForNode(TQz2Project& p, QTreeWidget* listView, QTreeWidgetItem* node, int ownerType)
{
    const TQz2Item* item = NodeItem(node);
    if (!item || !listView)
        return false;
    const int index = p.NewCommand(ownerType, item->id, 0);
    // A negative index means that no command was made, and the list then stays as it is.
    if (index < 0)
        return false;
    FillCommandListRow(p, new QTreeWidgetItem(listView), index);
    return true;
}

bool EditCommandOfRow(TQz2Project& p, QTreeWidget* listView)
{
    QTreeWidgetItem* row = listView ? listView->currentItem() : nullptr;
    // In Qt the current row can be unselected, for example after the selection was cleared, so
    // both are required.
    if (!row || !row->isSelected())
        return false;
    const int index = intOr(row->text(lastColumn(row)), -1);
    if (index < 0 || index >= p.CommandCount())
        return false;
    if (p.EditCommandAt(index, true) < 0)
        return false;
    FillCommandListRow(p, row, index);
    return true;
}

// --- Usage --------------------------------------------------------------------------------------

int CountUsedInBranch(const TQz2Project& p, const QTreeWidgetItem* node, bool deep)
{
    // The root has no parent and counts as 0. Without deep, the node and its direct children are
    // counted; with it, the whole branch. For a folder holding a used item that itself holds a
    // used item, the result is 1 without deep and 2 with it.
    if (!node || !node->parent())
        return 0;
    int count = 0;
    if (const TQz2Item* it = NodeItem(node); it && p.IsLineUsed(it->lineIndex) > 0)
        ++count;
    for (int k = 0; k < node->childCount(); ++k) {
        const QTreeWidgetItem* c = node->child(k);
        if (deep)
            count += CountUsedInBranch(p, c, true);
        else if (const TQz2Item* it = NodeItem(c); it && p.IsLineUsed(it->lineIndex) > 0)
            ++count;
    }
    return count;
}

bool IsTreeNodeUsed(const TQz2Project& p, bool skip, const QTreeWidgetItem* node)
{
    // A folder gives false however many used items it holds, because it has no item of its own.
    return !skip && NodeItem(node) && CountUsedInBranch(p, node, true) > 0;
}

void ShowUses(TQz2Project& p, QWidget* owner, int id, int lineIndex, int mode)
{
    const std::vector<TQz2Project::TCaptionItem> uses = p.FindUses(lineIndex);
    // Reported even when the list is empty; the dialog opens just when there is something to show.
    p.ReportUses(uses);
    if (uses.empty())
        return;
    TFQuerverweis dialog(owner);
    dialog.Setup(p, uses, id, lineIndex, mode);
    CurrentUi().ShowModal(dialog);
}

void ShowUsedBy(TQz2Project& p, QWidget* owner, const QTreeWidgetItem* node)
{
    if (const TQz2Item* it = NodeItem(node))
        ShowUses(p, owner, it->id, it->lineIndex, 1);
}

// --- Delete ----------------------------------------------------------------------------------------

bool DeleteTreeNode(TQz2Project& p, QTreeWidgetItem* node, const std::vector<int>& ownerFields,
                    const std::vector<int>& types, bool deleteDependants, bool ask, bool selectNeighbour,
                    bool checkUse)
{
    // The root cannot be deleted. Nothing changes until the use check and the question are passed;
    // then the lines go first and the nodes after them. The same set serves the check and the
    // deletion, so what was checked is what is removed.
    if (!node || !node->parent())
        return false;
    TQz2Project::TreeBatchScope batch(p);
    std::vector<QTreeWidgetItem*> items;
    collectItems(node, items);
    const TQz2Project::TDeleteSet set = p.CollectDeleteSet(linesOf(items), ownerFields, types, deleteDependants);
    if (checkUse) {
        // Also the sub-lines that go with their owner count, and references
        // from inside what is deleted do not.
        const std::vector<int> used = p.FindUsedInSet(set);
        if (!used.empty()) {
            // An item shows the uses of the first used line in the set, which may be a sub-line
            // rather than the item's own. A folder gets a plain message.
            if (NodeItem(node))
                ShowUses(p, nullptr, p.IDIndex.GetID(used.front()), used.front(), 2);
            else
                App().ShowMsg("msg.tree_used");
            return false;
        }
    }
    if (ask && !App().AskWarningFmt("msg.delete_object", NodeCaption(node)))
        return false;
    QTreeWidgetItem* parent = node->parent();
    const int at = parent->indexOfChild(node);
    // Found before the deletion: the sibling above, or the parent when the node is its first
    // child. Child 2 gives child 1, child 0 gives the parent.
    QTreeWidgetItem* neighbour = at > 0 ? parent->child(at - 1) : parent;
    p.DeleteSet(set);
    QTreeWidget* tree = node->treeWidget();
    // Deleting a node frees its whole branch, so the pointers in items must not be used from here
    // on.
    delete node;
    if (selectNeighbour && tree && neighbour) {
        tree->setCurrentItem(neighbour);
        tree->scrollToItem(neighbour);
    }
    p.SetModified();
    return true;
}

void DeleteBranchLines(TQz2Project& p, QTreeWidgetItem* node, const std::vector<int>& ownerFields,
                       const std::vector<int>& types, bool deleteDependants)
{
    // Unlike DeleteTreeNode, this neither asks nor checks for uses, and the nodes stay in the
    // tree. Their items are taken away afterwards, since they would refer to deleted lines; from
    // then on the nodes look like folders to NodeItem.
    if (!node || !node->parent())
        return;
    std::vector<QTreeWidgetItem*> items;
    collectItems(node, items);
    p.DeleteSet(p.CollectDeleteSet(linesOf(items), ownerFields, types, deleteDependants));
    for (QTreeWidgetItem* n : items)
        static_cast<TQz2TreeNode*>(n)->SetItem(nullptr);
}

void DeleteNodeLines(TQz2Project& p, QTreeWidgetItem* node, const std::vector<int>& ownerFields,
                     const std::vector<int>& types, bool deleteDependants)
{
    // Works on this node alone: the items of nodes below it are not taken away.
    if (const TQz2Item* it = NodeItem(node)) {
        p.DeleteObjectLines(it->lineIndex, ownerFields, types, deleteDependants);
        static_cast<TQz2TreeNode*>(node)->SetItem(nullptr);
    }
}

bool DeleteListItem(TQz2Project& p, QTreeWidgetItem* row, int subItem)
{
    if (!row)
        return false;
    // Minus one stands for the last column.
    const int column = subItem == -1 ? lastColumn(row) : subItem;
    const int index = intOr(row->text(column), -1);
    // Text that is not a number becomes -1 and is refused like index 0; the loops over the
    // project's lines start at 1 too.
    if (index <= 0 || index >= p.LineCount())
        return false;
    if (p.IsLineUsed(index) > 0) {
        App().ShowMsg("msg.listitem_used");
        return false;
    }
    if (!App().AskYesNo("msg.delete_item"))
        return false;
    p.DeleteLineMarked(index);
    selectRowAfterDelete(row);
    delete row;
    return true;
}

bool DeleteCommandRow(TQz2Project& p, QTreeWidgetItem* row, int subItem, bool ask, bool markModified)
{
    if (!row || (ask && !App().AskYesNo("msg.delete_cmd")))
        return false;
    // Here 0 is a valid index, unlike in DeleteListItem, and subItem has to name the column
    // itself, as -1 has no special meaning.
    const int index = intOr(row->text(subItem), -1);
    if (index < 0)
        return false;
    p.DeleteCommand(index, markModified);
    selectRowAfterDelete(row);
    delete row;
    return true;
}

// --- Folder rename -------------------------------------------------------------------------------------

void RenameFolder(TQz2Project& p, QTreeWidgetItem* folder, int pathField)
{
    if (!folder || NodeItem(folder) || !folder->parent())
        return;
    const std::string old = NodeCaption(folder);
    const std::string caption = MaskPathChars(App().AskText("msg.rename_fd_title", "msg.rename_fd_msg", old));
    // An empty answer or the old name ends here, so the project is not marked as modified for
    // nothing.
    if (caption.empty() || caption == old)
        return;
    // A sibling of the same name is allowed: the next fill shows both as one.
    folder->setText(0, ToQ(caption));
    // The new caption has to be on the node by now, because the paths are rebuilt from the tree.
    RewriteFolderPaths(p, folder, pathField);
    p.SetModified();
}

void RewriteFolderPaths(TQz2Project& p, QTreeWidgetItem* folder, int pathField)
{
    // Goes down through subfolders to the items in them, but not to nodes below an item.
    for (int k = 0; k < folder->childCount(); ++k) {
        QTreeWidgetItem* c = folder->child(k);
        if (NodeItem(c))
            RewriteItemPath(p, c, pathField);
        else
            RewriteFolderPaths(p, c, pathField);
    }
}

void RewriteItemPath(TQz2Project& p, QTreeWidgetItem* node, int pathField)
{
    const TQz2Item* it = NodeItem(node);
    if (!it || !it->flag || it->lineIndex <= 0 || p.GetLine(it->lineIndex).empty())
        return;
    TokenDelimiterScope scope('|');
    TQz2Line l(p.GetLine(it->lineIndex));
    if (l.Count() < pathField)
        return;
    // Replaces the folders and keeps the name stored in the line rather than the node's caption.
    // With the folder Old renamed to New, Old\Lamp becomes New\Lamp.
    l.SetPath(pathField, TreeAncestors(node), l.GetPathName(pathField));
    p.SetLine(it->lineIndex, lineText(l, l.GetIntDef(1, 0)));
}

// --- Copy and paste ---------------------------------------------------------------------------------------

bool CopyTreeItem(TQz2Project& p, QTreeWidgetItem* source, QTreeWidgetItem* target, bool move, bool addCopyWord)
{
    return copyItem(p, source, target, move, addCopyWord) == CopyResult::Done;
}

bool CopyTreeFolder(TQz2Project& p, QTreeWidgetItem* sourceFolder, QTreeWidgetItem* target, const QIcon& image,
                    bool move, bool addCopyWord)
{
    return copyFolder(p, sourceFolder, target, image, move, addCopyWord) == CopyResult::Done;
}

bool DuplicateTreeItem(TQz2Project& p, QTreeWidgetItem* node)
{
    const TQz2Item* it = NodeItem(node);
    if (!it)
        return false;
    // Types 11003 and 11004 are copied under the node's direct parent, which may be an item; other
    // types go to the folder of the node.
    QTreeWidgetItem* target = in(it->lineType, {11003, 11004}) ? node->parent() : FolderOfNode(node);
    return CopyTreeItem(p, node, target, false, true);
}

void DropTreeNode(TQz2Project& p, TTreeClipItem& clip, QTreeWidgetItem* target, const QIcon& folderImage)
{
    if (!target || clip.operation == TTreeClipItem::None || !clip.node)
        return;
    const bool move = clip.operation == TTreeClipItem::Cut;
    bool ok;
    if (const TQz2Item* it = NodeItem(clip.node)) {
        const TQz2Item* t = NodeItem(target);
        QTreeWidgetItem* dest = FolderOfNode(target);
        // These types go below the very node they are dropped on, even if it is an item; a 25001
        // line does so when its extra is 2 and the target's is 1. Other items go to the target's
        // folder.
        if (in(it->lineType, {11003, 11004, 12001, 12201})
            || (it->lineType == 25001 && it->extra == 2 && t && t->extra == 1))
            dest = target;
        ok = CopyTreeItem(p, clip.node, dest, move, true);
    } else {
        // Into the folder of an item target: an item's caption is no folder
        // of the paths below it.
        ok = CopyTreeFolder(p, clip.node, FolderOfNode(target), folderImage, move, true);
    }
    // The original is deleted after a successful move, and the clip is reset because its node
    // pointer would dangle. After a copy the clip stays, so the same node can be pasted again.
    if (ok && move) {
        delete clip.node;
        clip.Reset();
        if (QTreeWidget* tree = target->treeWidget())
            tree->setCurrentItem(target);
    }
}

// --- Trees of one type ----------------------------------------------------------------------------------------

void FillTree(TQz2Project& p, QTreeWidget* tree, const std::string& rootKey, int idToSelect, int lineType,
              int pathField)
{
    // A client slot of -1 switches the client filter off.
    FillClientTree(p, tree, rootKey, idToSelect, lineType, pathField, -1, -1);
}

void FillClientTree(TQz2Project& p, QTreeWidget* tree, const std::string& rootKey, int idToSelect, int lineType,
                    int pathField, int clientSlot, int clientField)
{
    QTreeWidgetItem* select = nullptr;
    QTreeWidgetItem* root = nullptr;
    {
        TreeFillScope fill(tree);
        tree->clear();
        root = AddTreeRoot(tree, App().GetTextByKey(rootKey));
        SetTreeImageIndex(root, kImageRoot);
        TokenDelimiterScope scope('|');
        std::string client;
        const bool byClient = clientSlot >= 0;
        // A slot beyond the client list leaves the name empty, and then just lines with an empty
        // client field match.
        if (byClient && clientSlot < p.ClientCount())
            client = TQz2Line(p.ClientLines[size_t(clientSlot)]).GetStr(3);
        SetTreeClient(tree, byClient ? client : std::string());
        for (int i = 1; i < p.LineCount(); ++i) {
            if (p.IDIndex.GetType(i) != lineType)
                continue;
            TQz2Line l(p.GetLine(i));
            if (l.GetIntDef(1, 0) != lineType || (byClient && l.Ref(clientField) != client))
                continue;
            auto item = std::make_unique<TQz2Item>();
            item->id = l.GetIntDef(2, 0);
            item->lineIndex = i;
            item->lineType = lineType;
            // A path such as House\Floor\Lamp makes House and Floor the folders above the node
            // Lamp.
            TQz2TreeNode* node = AddTreePath(tree, l.Ref(pathField), '\\');
            // Climbs until a node with an image index is met: whatever lies above it was marked
            // while an earlier line was added.
            for (QTreeWidgetItem* f = node->parent(); f && f != root && !f->data(0, kTreeImageRole).isValid();
                 f = f->parent())
                SetTreeImageIndex(f, kImageFolder);
            SetTreeImageIndex(node, kImageItem);
            node->SetItem(std::move(item));
            if (idToSelect > 0 && NodeItem(node)->id == idToSelect)
                select = node;
        }
    }
    // If no node has the wanted ID, the root becomes current. This stands after the fill scope,
    // when the tree is complete.
    QTreeWidgetItem* current = select ? select : root;
    tree->setCurrentItem(current);
    tree->scrollToItem(current);
    root->setExpanded(true);
}

// --- Image indexes and the tree's client ---------------------------------------------------------------------

int TreeImageIndex(const QTreeWidgetItem* node)
{
    if (!node)
        return -1;
    const QVariant v = node->data(0, kTreeImageRole);
    if (v.isValid())
        return v.toInt();
    // Without a stored index the kind of node decides: an item, else a folder if it has a parent,
    // else the root.
    return NodeItem(node) ? kImageItem : node->parent() ? kImageFolder : kImageRoot;
}

void SetTreeImageIndex(QTreeWidgetItem* node, int index)
{
    if (node)
        node->setData(0, kTreeImageRole, index);
}

namespace {
constexpr const char* kClientProperty = "qzTreeClient";
}

void SetTreeClient(QTreeWidget* tree, const std::string& client)
{
    // Bytes as they stand: client names are Windows-1252 like the lines.
    if (tree)
        tree->setProperty(kClientProperty, QByteArray(client.data(), qsizetype(client.size())));
}

std::string TreeClient(const QTreeWidgetItem* node)
{
    const QTreeWidget* tree = node ? node->treeWidget() : nullptr;
    if (!tree)
        return {};
    // A tree without the property gives an empty array and so an empty name, which copyItem takes
    // as no client.
    const QByteArray b = tree->property(kClientProperty).toByteArray();
    return std::string(b.constData(), size_t(b.size()));
}

// --- Looks across clients ----------------------------------------------------------------------------------------

namespace {

// Type 17501, the fonts, is missing because fonts are matched by three fields in a map of their
// own, not by the key in field 5.
bool isLookType(int t) { return in(t, {17101, 17201, 17301, 17401, 18101}); }

// Number of function fields per function code of an element; the title
// block (title 1, title 2, title icon) follows them.
int functionFieldCount(int code)
{
    switch (code) {
    case 1: case 3: case 5: case 6: case 11: case 12: case 19: return 1;
    case 4: return 5;
    case 9: return 8;
    case 10: return 19;
    default: return 0;
    }
}

} // namespace

// Indexes the looks the client already has, so that Map can reuse them. emplace keeps an existing
// entry, so of two looks with the same type and key the one earlier in the project is used.
TClientLookMap::TClientLookMap(TQz2Project& p, std::string client) : p_(p), client_(std::move(client))
{
    TokenDelimiterScope scope('|');
    for (int i = 1; i < p_.LineCount(); ++i) {
        const int t = p_.IDIndex.GetType(i);
        if (!isLookType(t) && t != 17501)
            continue;
        TQz2Line l(p_.GetLine(i));
        if (l.Ref(3) != client_)
            continue;
        if (t == 17501)
            fonts_.emplace(std::make_tuple(l.GetStr(5), l.GetStr(6), l.GetStr(7)), l.GetIntDef(2, 0));
        else if (!l.Ref(5).empty()) // an empty key names no look
            byKey_.emplace(std::make_pair(t, l.GetStr(5)), l.GetIntDef(2, 0));
    }
}

// Returns the client's counterpart of a look: the look itself if it already belongs to the client,
// else one with the same key, else a new copy. For instance, icon 50 with the key lamp maps to
// icon 80 if that is the client's icon with this key. IDs of 0 or less and unknown IDs come back
// unchanged.
int TClientLookMap::Map(int type, int id)
{
    if (id <= 0)
        return id;
    const int source = p_.IDIndex.FindTypeID(type, id);
    if (source < 0)
        return id;
    TokenDelimiterScope scope('|');
    const TQz2Line l(p_.GetLine(source));
    if (l.Ref(3) == client_)
        return id;
    if (type == 17501) {
        auto f = fonts_.find(std::make_tuple(l.GetStr(5), l.GetStr(6), l.GetStr(7)));
        return f != fonts_.end() ? f->second : copyFont(source);
    }
    if (!isLookType(type))
        return id;
    if (!l.Ref(5).empty())
        if (auto k = byKey_.find({type, l.GetStr(5)}); k != byKey_.end())
            return k->second;
    return copyLook(type, source);
}

int TClientLookMap::copyLook(int type, int source)
{
    TokenDelimiterScope scope('|');
    const TQz2Line l(p_.GetLine(source));
    if (type == 17201) {
        // Its icons first, so that the copy names the client's icons.
        Map(17301, l.GetIntDef(7, 0));
        for (int c : p_.LinesOwnedBy(l.GetIntDef(2, 0)))
            if (p_.IDIndex.GetType(c) == 17202)
                Map(17301, TQz2Line(p_.GetLine(c)).GetIntDef(6, 0));
    }
    // The look copies append the look line first, its conditions after it.
    const int at = p_.LineCount();
    switch (type) {
    case 17101: p_.CopyDynTextToClient(source, client_, 0); break;
    case 17201: p_.CopyDynIconToClient(source, client_, 0); break;
    case 17301: p_.CopyIconToClient(source, client_, 0); break;
    case 17401: p_.CopyDynBoxToClient(source, client_, 0); break;
    default: { // 18101 background, with its picture
        TQz2Line c = l;
        c.SetInt(2, p_.NewID());
        c.SetStr(3, client_);
        const std::string from = p_.ClientPath({l.Ref(3), "visubg", l.Ref(6)});
        const std::string folder = p_.ClientPath({client_, "visubg"});
        // Just the file copy depends on the picture being there; the background's line is added
        // either way.
        if (!from.empty() && !folder.empty() && FileExists(from)) {
            MakeFolders(folder);
            CopyFileIfOther(from, p_.ClientPath({client_, "visubg", l.Ref(6)}));
        }
        p_.AddLine(c.GetText(), true);
        break;
    }
    }
    // The look line must stand where the project ended before the copy. If nothing was appended or
    // another type stands there, the result is 0, which means no look.
    if (at >= p_.LineCount() || p_.IDIndex.GetType(at) != type)
        return 0;
    const int id = p_.IDIndex.GetID(at);
    // Remembering the copy lets the next reference with this key use it instead of making another.
    if (!l.Ref(5).empty())
        byKey_.emplace(std::make_pair(type, l.GetStr(5)), id);
    return id;
}

int TClientLookMap::copyFont(int source)
{
    TokenDelimiterScope scope('|');
    TQz2Line l(p_.GetLine(source));
    // Fields 5 to 7 decide whether two fonts are equal. The copy changes just the ID and the
    // client, so this key holds for it too.
    const auto key = std::make_tuple(l.GetStr(5), l.GetStr(6), l.GetStr(7));
    const int id = p_.NewID();
    l.SetInt(2, id);
    l.SetStr(3, client_);
    p_.AddLine(l.GetText(), true);
    fonts_.emplace(key, id);
    return id;
}

void TClientLookMap::MapElement(TQz2Line& e)
{
    auto map = [&](int field, int type) {
        // A field beyond the end of a short line is left alone, so mapping does not lengthen the
        // line.
        if (field <= e.Count())
            e.SetInt(field, Map(type, e.GetIntDef(field, 0)));
    };
    const int t = e.GetIntDef(1, 0);
    // base is the first function field, and code decides how many such fields come before the
    // title block. Both differ by element type, so the switch sets them for the shared steps after
    // it.
    int code = 0, base = 0;
    switch (t) {
    case 18002:
        // The ID in field 11 refers to type 17201 if field 10 is 1 and to 17301 otherwise; Map has
        // to search under the right type.
        map(11, e.GetIntDef(10, 0) == 1 ? 17201 : 17301);
        code = e.GetIntDef(7, 0);
        base = 16;
        break;
    case 18005:
        // Field 14 is treated as a look reference just when field 12 is 1; otherwise its value
        // stays untouched.
        if (e.GetIntDef(12, 0) == 1)
            map(14, 17101);
        map(15, 17501);
        code = e.GetIntDef(9, 0);
        base = 21;
        break;
    case 18006:
        if (e.GetIntDef(12, 0) == 1)
            map(13, 17401);
        code = e.GetIntDef(9, 0);
        base = 16;
        break;
    case 18007:
        code = e.GetIntDef(9, 0);
        base = 12;
        break;
    default: return;
    }
    if (code == 9)
        for (int f = base + 3; f <= base + 7; ++f) // the camera buttons' icons
            map(f, 17301);
    // Two titles stand between the function fields and the icon. For an 18002 element with code 4,
    // the function fields are 16 to 20, the titles 21 and 22, and the icon 16 + 5 + 2 = 23.
    map(base + functionFieldCount(code) + 2, 17301); // the title icon
}

void MovePageToClient(TQz2Project& p, int lineIndex, const std::string& client)
{
    if (lineIndex <= 0 || lineIndex >= p.LineCount() || p.IDIndex.GetType(lineIndex) != 18001 || client.empty())
        return;
    TQz2Project::TreeBatchScope batch(p);
    // One map serves the page and its elements, so a look that several of them use under the same
    // key is copied once.
    TClientLookMap looks(p, client);
    TokenDelimiterScope scope('|');
    TQz2Line page(p.GetLine(lineIndex));
    page.SetStr(3, client);
    if (page.Count() >= 5)
        page.SetInt(5, looks.Map(18101, page.GetIntDef(5, 0)));
    if (page.Count() >= 8)
        page.SetInt(8, looks.Map(17301, page.GetIntDef(8, 0)));
    // Mapping may have added lines by now, but they go to the end of the project, so lineIndex
    // still names the page.
    p.SetLine(lineIndex, page.GetText());
    for (int i : p.LinesOwnedBy(p.IDIndex.GetID(lineIndex))) {
        if (!in(p.IDIndex.GetType(i), {18002, 18005, 18006, 18007}))
            continue;
        TQz2Line e(p.GetLine(i));
        const std::string before = e.GetText();
        looks.MapElement(e);
        // Comparing the texts avoids writing back elements whose references all stayed the same.
        if (const std::string after = e.GetText(); after != before)
            p.SetLine(i, after);
    }
}

// --- Custom colours ---------------------------------------------------------------------------------------------

void LoadCustomColors(const TQz2Project& p)
{
    // A project without stored colours leaves those of the colour dialog as they are.
    if (p.Colors.empty())
        return;
    for (size_t k = 0; k < p.Colors.size() && k < 16; ++k) {
        // "ColorA=BBGGRR": hexadecimal, red in the low byte.
        const std::string& c = p.Colors[k];
        const size_t eq = c.find('=');
        // Text without an equals sign is read from its start, and text without hexadecimal digits
        // gives 0, which is black.
        const unsigned long v = std::strtoul(c.substr(eq == std::string::npos ? 0 : eq + 1).c_str(), nullptr, 16);
        // ColorA=FF8000 gives red 0, green 128 and blue 255.
        QColorDialog::setCustomColor(int(k), QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)));
    }
}

void SaveCustomColors(TQz2Project& p)
{
    p.Colors.clear();
    for (int k = 0; k < 16 && k < QColorDialog::customCount(); ++k) {
        const QColor c = QColorDialog::customColor(k);
        char buf[32];
        // Written blue first to match LoadCustomColors, so red 0, green 128 and blue 255 become
        // FF8000. The limit of 16 in the loop keeps the letter between A and P.
        std::snprintf(buf, sizeof buf, "Color%c=%02X%02X%02X", 'A' + k, c.blue(), c.green(), c.red());
        p.Colors.push_back(buf);
    }
    p.SetModified();
}

} // namespace qz
