/*
 * Connects the nodes of the editor's trees with the lines of the project: it fills trees from
 * lines, and adds, deletes, renames, copies and moves nodes together with the lines they stand
 * for. A node with an item carries the index of its line; a node without one counts as a folder,
 * whose name lives in the path field of the lines below it. Changes to a line's path are therefore
 * worked out from the node's place in the tree, so the node has to stand in its final place first.
 * Deleting goes the other way: lines and neighbours are determined while the node still exists,
 * and the node goes last. Command lists use no items but keep the command index as text in a
 * column of the row.
 */
#include "core/forms/projecttree.h"

#include "core/app/qz2app.h"
#include "core/forms/treehelpers.h"
#include "core/forms/treepath.h"
#include "core/forms/usedby.h"
#include "core/line/helpers.h"
#include "core/line/qz2line.h"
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

// The column that holds a row's hidden number. A row outside a tree is measured by its own
// columns, and the result never drops below 0.
int lastColumn(const QTreeWidgetItem* row)
{
    const QTreeWidget* tree = row->treeWidget();
    return std::max(0, (tree ? tree->columnCount() : row->columnCount()) - 1);
}

int intOr(const QString& text, int def) { return ParseInt(FromQ(text)).value_or(def); }

// Item nodes of a branch, children before their parent.
void collectItems(QTreeWidgetItem* node, std::vector<QTreeWidgetItem*>& out)
{
    // A folder adds nothing itself, but its children are still visited, so items in nested folders
    // are found too.
    for (int k = 0; k < node->childCount(); ++k)
        collectItems(node->child(k), out);
    if (NodeItem(node))
        out.push_back(node);
}

// Expects nodes that have an item, as collectItems delivers them; a folder in the list would
// dereference null.
std::vector<int> linesOf(const std::vector<QTreeWidgetItem*>& nodes)
{
    std::vector<int> lines;
    for (QTreeWidgetItem* n : nodes)
        lines.push_back(NodeItem(n)->lineIndex);
    return lines;
}

// Must run while the row is still in the list, because its position decides the choice: the row
// above, or for the first row the one at index 1. A list with no other row keeps its selection.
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

// These three types are written back with their raw text; the other types go through GetText.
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
    // The flag is not derived from the line, so a copy takes it over from its source;
    // RewriteItemPath skips items without it.
    if (source)
        item->flag = source->flag;
    // What extra and value hold depends on the line type, for example the catalogue index of the
    // gate for 20000 but plain field 6 for 25001. DropTreeNode compares extra when it picks the
    // place for a 25001 item.
    switch (item->lineType) {
    case 20000: item->extra = App().FindGate(l.GetIntDef(5, 0)); break;
    case 12001: case 12201: item->extra = l.GetIntDef(4, 0); break;
    case 25001: item->value = l.GetIntDef(3, 0); item->extra = l.GetIntDef(6, 0); break;
    case 25002: item->extra = 3; break;
    default: break;
    }
    // The node takes ownership of the item. The cast requires that the node was made as a
    // TQz2TreeNode.
    static_cast<TQz2TreeNode*>(node)->SetItem(std::move(item));
}

// Refused means that a message was shown, Skipped that nothing was copied and nothing was said.
// Callers outside the copy functions see both as false.
enum class CopyResult { Refused, Skipped, Done };

// Copies one item under the target, then its item children under the new node. Even with move set
// the source node stays in the tree; DropTreeNode removes it afterwards.
CopyResult copyItem(TQz2Project& p, QTreeWidgetItem* source, QTreeWidgetItem* target, bool move, bool addCopyWord)
{
    const TQz2Item* src = NodeItem(source);
    if (!src || !target)
        return CopyResult::Skipped;
    // Compares IDs, not nodes, from the target's parent upwards. An item with ID 7 is refused when
    // an ancestor of the target has ID 7, which also covers a target deeper inside the source. The
    // target itself is left to the next check, and only for a move.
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
    // The copy word marks just the topmost copy; the recursive calls below pass false, so children
    // keep their captions.
    const std::string word = addCopyWord && !move ? p.CopyWord() : std::string();
    // The node comes before the line because TreeAncestors needs its place in the tree to give the
    // new path. If the line cannot be copied, the node is removed again.
    TQz2TreeNode* node = AddTreeNode(target, NodeCaption(source) + word, nullptr, source->icon(0));
    const TQz2Item* targetItem = NodeItem(target);
    // The owner ID is -1 when the target is a folder.
    const int result = p.CopyObjectLine(src->lineIndex, move, TreeAncestors(node), targetItem ? targetItem->id : -1,
                                        addCopyWord);
    if (result < 0) {
        delete node;
        return CopyResult::Skipped;
    }
    attachItem(p, node, result, src);
    target->setExpanded(true);
    // The children are listed before any is copied. When an item is copied onto itself, the new
    // node is already a child of the source and must be left out, or the copy would be copied into
    // itself. Children without an item are not taken along.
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
    // For a folder target the walk starts at the target itself, so a folder goes neither into
    // itself nor into a folder inside it. Here nodes are compared, since folders have no ID.
    if (IsFolderNode(target))
        for (const QTreeWidgetItem* a = target; a; a = a->parent())
            if (a == source) {
                App().ShowMsg("msg.folder_rekursiv");
                return CopyResult::Refused;
            }
    TQz2Project::TreeBatchScope batch(p);
    const std::string word = addCopyWord && !move ? p.CopyWord() : std::string();
    TQz2TreeNode* folder = AddTreeNode(target, NodeCaption(source) + word, nullptr, image);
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

// Appends the line first, because the item needs the index it gets. Without a parent node nothing
// is added to the project either.
TQz2TreeNode* AddTreeObject(TQz2Project& p, const std::string& text, int id, int extra, QTreeWidgetItem* node,
                            const QIcon& image, int type)
{
    if (!node)
        return nullptr;
    const int index = p.AddLine(text, true);
    auto item = std::make_unique<TQz2Item>();
    item->id = id;
    item->lineIndex = index;
    item->lineType = type;
    item->extra = extra;
    TQz2TreeNode* child = AddTreeNode(node, "?", std::move(item), image);
    // Making the node current emits Qt's selection signals, so this waits until the item is
    // attached and handlers can read it.
    if (QTreeWidget* tree = child->treeWidget()) {
        tree->setCurrentItem(child);
        tree->scrollToItem(child);
    }
    return child;
}

// --- Commands of a node -------------------------------------------------------------------

void FillCommandListRow(TQz2Project& p, QTreeWidgetItem* row, int commandIndex)
{
    row->setText(0, ToQ(p.GetCommandTextByIndex(commandIndex)));
    // The last column carries the command index that EditCommandOfRow reads back. With a single
    // column the index is left out, as it would overwrite the command text.
    const int last = lastColumn(row);
    if (last > 0)
        row->setText(last, QString::number(commandIndex));
}

bool NewCommandForNode(TQz2Project& p, QTreeWidget* listView, QTreeWidgetItem* node, int ownerType)
{
    const TQz2Item* item = NodeItem(node);
    if (!item || !listView)
        return false;
    // A negative index means that no command was made, and the list then gets no row.
    const int index = p.NewCommand(ownerType, item->id, 0);
    if (index < 0)
        return false;
    FillCommandListRow(p, new QTreeWidgetItem(listView), index);
    return true;
}

bool EditCommandOfRow(TQz2Project& p, QTreeWidget* listView)
{
    // In Qt a row can be current without being selected, so both are required before a command is
    // edited.
    QTreeWidgetItem* row = listView ? listView->currentItem() : nullptr;
    if (!row || !row->isSelected())
        return false;
    // A cell that holds no integer yields -1 and fails the range check, so a row without an index
    // is never edited.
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
    // Counts used items, not uses: an item used five times adds 1. The root counts 0 together with
    // all below it. Without deep only the node and its direct children are looked at.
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

// Answers false for a folder, even when items inside it are used.
bool IsTreeNodeUsed(const TQz2Project& p, bool skip, const QTreeWidgetItem* node)
{
    return !skip && NodeItem(node) && CountUsedInBranch(p, node, true) > 0;
}

// The result is reported even when there are no uses; the dialog opens only when there are some.
// ShowUsedBy passes mode 1, a deletion stopped by uses passes mode 2.
void ShowUses(TQz2Project& p, QWidget* owner, int id, int lineIndex, int mode)
{
    const std::vector<TQz2Project::TCaptionItem> uses = p.FindUses(lineIndex);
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
    // The root has no parent and cannot be deleted.
    if (!node || !node->parent())
        return false;
    TQz2Project::TreeBatchScope batch(p);
    std::vector<QTreeWidgetItem*> items;
    collectItems(node, items);
    // The set is only collected here. Both the use check and the question can still end the call
    // with the lines untouched.
    const TQz2Project::TDeleteSet set = p.CollectDeleteSet(linesOf(items), ownerFields, types, deleteDependants);
    if (checkUse) {
        // Also the sub-lines that go with their owner count, and references
        // from inside what is deleted do not.
        const std::vector<int> used = p.FindUsedInSet(set);
        if (!used.empty()) {
            // For an item the uses of the first used line are shown, which may be a line below it;
            // for a folder a message has to do.
            if (NodeItem(node))
                ShowUses(p, nullptr, p.IDIndex.GetID(used.front()), used.front(), 2);
            else
                App().ShowMsg("msg.tree_used");
            return false;
        }
    }
    if (ask && !App().AskWarningFmt("msg.delete_object", NodeCaption(node)))
        return false;
    // Parent, neighbour and tree are fetched before the node is deleted, since they are reached
    // through it. A node at position 2 hands the selection to the one at position 1, a node at
    // position 0 to its parent.
    QTreeWidgetItem* parent = node->parent();
    const int at = parent->indexOfChild(node);
    QTreeWidgetItem* neighbour = at > 0 ? parent->child(at - 1) : parent;
    p.DeleteSet(set);
    QTreeWidget* tree = node->treeWidget();
    delete node;
    if (selectNeighbour && tree && neighbour) {
        tree->setCurrentItem(neighbour);
        tree->scrollToItem(neighbour);
    }
    p.SetModified();
    return true;
}

// Deletes the lines of a whole branch but leaves its nodes standing, with no use check and no
// question.
void DeleteBranchLines(TQz2Project& p, QTreeWidgetItem* node, const std::vector<int>& ownerFields,
                       const std::vector<int>& types, bool deleteDependants)
{
    if (!node || !node->parent())
        return;
    std::vector<QTreeWidgetItem*> items;
    collectItems(node, items);
    p.DeleteSet(p.CollectDeleteSet(linesOf(items), ownerFields, types, deleteDependants));
    // The items would point to deleted lines, so they are dropped; from here on the nodes count as
    // folders.
    for (QTreeWidgetItem* n : items)
        static_cast<TQz2TreeNode*>(n)->SetItem(nullptr);
}

// Covers this node only; child nodes keep their items. The line index is read before
// SetItem(nullptr), which ends the life of the item.
void DeleteNodeLines(TQz2Project& p, QTreeWidgetItem* node, const std::vector<int>& ownerFields,
                     const std::vector<int>& types, bool deleteDependants)
{
    if (const TQz2Item* it = NodeItem(node)) {
        p.DeleteObjectLines(it->lineIndex, ownerFields, types, deleteDependants);
        static_cast<TQz2TreeNode*>(node)->SetItem(nullptr);
    }
}

bool DeleteListItem(TQz2Project& p, QTreeWidgetItem* row, int subItem)
{
    if (!row)
        return false;
    // A subItem of -1 stands for the last column.
    const int column = subItem == -1 ? lastColumn(row) : subItem;
    const int index = intOr(row->text(column), -1);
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
    // Only real folders are renamed: items and the root are left alone.
    if (!folder || NodeItem(folder) || !folder->parent())
        return;
    const std::string old = NodeCaption(folder);
    // The name becomes one part of a path separated by backslashes, hence the masking. AskText
    // returns the old caption on Cancel, so the comparison below also ends a cancelled rename,
    // provided masking leaves that caption as it is.
    const std::string caption = MaskPathChars(App().AskText("msg.rename_fd_title", "msg.rename_fd_msg", old));
    if (caption.empty() || caption == old)
        return;
    // A sibling of the same name is allowed: the next fill shows both as one.
    folder->setText(0, ToQ(caption));
    // Runs after the caption is set, because the new paths are read from the captions in the tree.
    RewriteFolderPaths(p, folder, pathField);
    p.SetModified();
}

// Descends through subfolders and rewrites the items it meets, but does not go below an item.
void RewriteFolderPaths(TQz2Project& p, QTreeWidgetItem* folder, int pathField)
{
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
    // A line too short to have the path field stays as it is.
    if (l.Count() < pathField)
        return;
    // Replaces the folder part and keeps the name: when folder B becomes C, the path A\B\Lamp
    // turns into A\C\Lamp.
    l.SetPath(pathField, TreeAncestors(node), l.GetPathName(pathField));
    p.SetLine(it->lineIndex, lineText(l, l.GetIntDef(1, 0)));
}

// --- Copy and paste ---------------------------------------------------------------------------------------

bool CopyTreeItem(TQz2Project& p, QTreeWidgetItem* source, QTreeWidgetItem* target, bool move, bool addCopyWord)
{
    // True when the item itself was copied; children that were refused or skipped do not change
    // the result.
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
    // Types 11003 and 11004 are copied beside the original under the same parent; the rest go to
    // the folder of the node.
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
        // Normally a drop on an item lands in that item's folder. The listed types go directly
        // below the target, as does a 25001 item with extra 2 dropped on an item with extra 1.
        QTreeWidgetItem* dest = FolderOfNode(target);
        if (in(it->lineType, {11003, 11004, 12001, 12201})
            || (it->lineType == 25001 && it->extra == 2 && t && t->extra == 1))
            dest = target;
        ok = CopyTreeItem(p, clip.node, dest, move, true);
    } else {
        // Into the folder of an item target: an item's caption is no folder
        // of the paths below it.
        ok = CopyTreeFolder(p, clip.node, FolderOfNode(target), folderImage, move, true);
    }
    // Only a successful Cut removes the source and resets the clip. A refused or skipped move
    // keeps both, and after a Copy the clip can be pasted again.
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
        // The block ends the fill scope before the selection is set below.
        TreeFillScope fill(tree);
        tree->clear();
        root = AddTreeRoot(tree, App().GetTextByKey(rootKey));
        TokenDelimiterScope scope('|');
        std::string client;
        const bool byClient = clientSlot >= 0;
        // A slot beyond the last client leaves the name empty, so only lines with an empty client
        // field match.
        if (byClient && clientSlot < p.ClientCount())
            client = TQz2Line(p.ClientLines[size_t(clientSlot)]).GetStr(3);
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
            TQz2TreeNode* node = AddTreePath(tree, l.Ref(pathField), '\\');
            node->SetItem(std::move(item));
            // The item now belongs to the node, so the ID is read through it. If several lines
            // have the wanted ID, the last one is selected; an ID of 0 or less selects the root.
            if (idToSelect > 0 && NodeItem(node)->id == idToSelect)
                select = node;
        }
    }
    QTreeWidgetItem* current = select ? select : root;
    tree->setCurrentItem(current);
    tree->scrollToItem(current);
    root->setExpanded(true);
}

// --- Custom colours ---------------------------------------------------------------------------------------------

void LoadCustomColors(const TQz2Project& p)
{
    // Without stored colours the dialog keeps those it has.
    if (p.Colors.empty())
        return;
    for (size_t k = 0; k < p.Colors.size() && k < 16; ++k) {
        // "ColorA=BBGGRR": hexadecimal, red in the low byte.
        const std::string& c = p.Colors[k];
        // Text without '=' is read as a number from its start, and text that is no hexadecimal
        // number gives 0, black. "ColorA=0080FF" gives red 255, green 128 and blue 0. The position
        // in the list picks the slot, not the letter.
        const size_t eq = c.find('=');
        const unsigned long v = std::strtoul(c.substr(eq == std::string::npos ? 0 : eq + 1).c_str(), nullptr, 16);
        QColorDialog::setCustomColor(int(k), QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)));
    }
}

void SaveCustomColors(TQz2Project& p)
{
    p.Colors.clear();
    // Slots 0 to 15 become ColorA to ColorP, with blue written first to match LoadCustomColors.
    for (int k = 0; k < 16 && k < QColorDialog::customCount(); ++k) {
        const QColor c = QColorDialog::customColor(k);
        char buf[32];
        std::snprintf(buf, sizeof buf, "Color%c=%02X%02X%02X", 'A' + k, c.blue(), c.green(), c.red());
        p.Colors.push_back(buf);
    }
    p.SetModified();
}

} // namespace qz
