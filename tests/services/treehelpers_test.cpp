// Tree and list helpers on real tree and list widgets.
#include "core/app/qz2app.h"
#include "forms/treehelpers.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qz {
namespace {

// Builds an item that no node owns yet, with just the id and the line type set. The unique_ptr
// moves into a node through SetItem or AddTreeNode, and that is what turns a folder node into an
// item node in these tests.
std::unique_ptr<TQz2Item> Item(int id, int lineType = 11002)
{
    auto item = std::make_unique<TQz2Item>();
    item->id = id;
    item->lineType = lineType;
    return item;
}

// Captions of the node's children, folders marked with a trailing '/'.
std::string Children(const QTreeWidgetItem* node)
{
    std::string out;
    for (int i = 0; i < node->childCount(); ++i) {
        if (!out.empty())
            out += ",";
        // The parentheses are needed because + binds tighter than ?:. A folder "F" followed by an
        // item "I" comes out as "F/,I".
        out += NodeCaption(node->child(i)) + (IsFolderNode(node->child(i)) ? "/" : "");
    }
    return out;
}

// Each test gets a fresh fixture, so it starts with a tree that holds the root alone. The tree
// must be declared before root, whose initializer uses it. The widget owns its nodes, so the raw
// node pointers in the tests stay valid until the node is deleted or the test ends.
class TreeHelpers : public ::testing::Test {
protected:
    QTreeWidget tree;
    TQz2TreeNode* root = AddTreeRoot(&tree, "Objects");
};

TEST_F(TreeHelpers, AddTreePathCreatesFoldersOnceAndReusesThem)
{
    // The path starts below the root, so "Objects" is not part of it. The three parts become two
    // folders and a leaf, and the second call must find both folders again instead of adding new
    // ones.
    TQz2TreeNode* a = AddTreePath(&tree, "Floor 1\\Kitchen\\Light", '\\');
    TQz2TreeNode* b = AddTreePath(&tree, "Floor 1\\Kitchen\\Blind", '\\');
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(IsFolderNode(a)); // no data until the caller sets it
    // A leaf without data counts as a folder, so both items have to be set before the captions are
    // compared. Without this step the expected text would be "Light/,Blind/".
    a->SetItem(Item(1));
    b->SetItem(Item(2));
    EXPECT_EQ(Children(root), "Floor 1/");
    EXPECT_EQ(Children(root->child(0)), "Kitchen/");
    EXPECT_EQ(Children(root->child(0)->child(0)), "Light,Blind");
    EXPECT_TRUE(IsItemNode(a));
    EXPECT_EQ(NodeTreePath(a, "Light"), "Floor 1\\Kitchen\\Light");
    // Folders are matched with case: "kitchen" is another folder.
    AddTreePath(&tree, "Floor 1\\kitchen\\X", '\\');
    EXPECT_EQ(Children(root->child(0)), "Kitchen/,kitchen/");
}

TEST_F(TreeHelpers, AddTreePathLeavesAndAffixes)
{
    // Mode 2 puts the affix behind the leaf caption and mode 1 in front of it, joined with ", ".
    // Mode 7 stands for an unknown mode and leaves the caption as it is. An empty path still gives
    // a leaf, named "?".
    struct Case {
        const char* path;
        const char* affix;
        int mode;
        const char* leaf;
    } cases[] = {
        {"", "", 0, "?"},
        {"Lamp", "", 0, "Lamp"},
        {"F\\Lamp", "1/2/3", 2, "Lamp, 1/2/3"},
        {"F\\Lamp", "1/2/3", 1, "1/2/3, Lamp"},
        {"F\\Lamp", "x", 7, "Lamp"},
    };
    // All cases add to the same tree, so the case with the empty path has to stay first: the
    // checks after the loop expect its "?" leaf as the first child of the root.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TQz2TreeNode* node = AddTreePathEx(&tree, c.path, '\\', c.affix, c.mode);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(NodeCaption(node), c.leaf);
    }
    EXPECT_EQ(NodeCaption(root->child(0)), "?");
    EXPECT_EQ(root->child(0)->parent(), root);
}

TEST_F(TreeHelpers, AddTreePathPutsTheTokenDelimiterBack)
{
    // The token delimiter is shared state that outlives a call. The value ';' differs from the '|'
    // passed to AddTreePath and from the ',' set below, so a delimiter left at either would be
    // noticed.
    SetTokenDelimiter(';');
    AddTreePath(&tree, "A|B", '|');
    EXPECT_EQ(TokenDelimiter(), ';');
    // Leaves ',' behind for the tests that run later in the same process.
    SetTokenDelimiter(',');
    EXPECT_EQ(Children(root), "A/");
    QTreeWidget empty;
    EXPECT_EQ(AddTreePath(&empty, "A", '\\'), nullptr); // no root
}

TEST_F(TreeHelpers, FolderPaths)
{
    // The chain is root, F, G, Lamp, where Lamp is the one node with an item.
    TQz2TreeNode* f = AddTreeNode(root, "F");
    TQz2TreeNode* g = AddTreeNode(f, "G");
    TQz2TreeNode* item = AddTreeNode(g, "Lamp", Item(5));
    EXPECT_EQ(NodeFolderPathWith(f, "x"), "F\\x");
    // NodeFolderPath ends in "?" where NodeFolderPathWith puts the given name. An item, the root
    // and null have no folder path to contribute, so the "?" stands alone.
    EXPECT_EQ(NodeFolderPath(g), "F\\G\\?");
    EXPECT_EQ(NodeFolderPath(item), "?");
    EXPECT_EQ(NodeFolderPath(root), "?");
    EXPECT_EQ(NodeFolderPath(nullptr), "?");
    // NodeTreePath replaces the node's own caption with the given one. Lamp in F\G becomes
    // F\G\New, and for the folder F the result is "New", not F\New.
    EXPECT_EQ(NodeTreePath(item, "New"), "F\\G\\New");
    EXPECT_EQ(NodeTreePath(f, "New"), "New");
    EXPECT_EQ(NodeTreePath(root, "New"), "New");
    // An item answers with its parent folder and a folder with itself, so a caller can pass
    // whichever node is selected.
    EXPECT_EQ(FolderOfNode(item), g);
    EXPECT_EQ(FolderOfNode(g), g);
    EXPECT_EQ(FolderOfNode(nullptr), nullptr);
    EXPECT_EQ(FindChildFolder(f, "G"), g);
    EXPECT_EQ(FindChildFolder(f, "g"), nullptr);
    EXPECT_EQ(FindChildFolder(g, "Lamp"), nullptr); // an item is no folder
}

TEST_F(TreeHelpers, FoldersFirstThenCaptionsWithoutCase)
{
    AddTreeNode(root, "b", Item(1));
    AddTreeNode(root, "Z");
    AddTreeNode(root, "A", Item(2));
    AddTreeNode(root, "a folder");
    AddTreeNode(root, "\xC4pfel", Item(3)); // 0xC4 sorts after ASCII letters
    AddTreeNode(root, "C", Item(4));
    // The indexes are still the order of insertion here: 0 is b, 1 is Z, 2 is A. These comparisons
    // must come before SortTree, which moves the children.
    EXPECT_LT(CompareTreeNodes(root->child(1), root->child(2)), 0); // folder Z before item A
    EXPECT_LT(CompareTreeNodes(root->child(2), root->child(0)), 0); // A before b
    SortTree(&tree);
    // By plain character codes C would come before b. The order A, b, C shows that case is
    // ignored.
    EXPECT_EQ(Children(root), "a folder/,Z/,A,b,C,\xC4pfel");
}

TEST_F(TreeHelpers, FillScopeSortsOnceAndATreeWithSortingKeepsTheOrder)
{
    {
        // The inner braces decide when the work is done. While the scope object lives, the widget
        // does not repaint; its destructor sorts the tree and turns updates on again, so the order
        // can be checked only after the closing brace.
        TreeFillScope fill(&tree);
        // The numbers run down from 49 to 0, so the items arrive in reverse. Group 0 gets i = 0,
        // 3, ... 48, which makes "item 49" its first item and "item 1" its last, and sorting has
        // to bring that one to the front.
        for (int i = 0; i < 50; ++i)
            AddTreePath(&tree, "Group " + std::to_string(i % 3) + "\\item " + std::to_string(49 - i), '\\')
                ->SetItem(Item(i + 1));
        AddTreePath(&tree, "leaf", '\\')->SetItem(Item(100));
        EXPECT_FALSE(tree.updatesEnabled());
    }
    EXPECT_TRUE(tree.updatesEnabled());
    // Two entries of 9 characters plus "Group " make the 24 characters compared.
    EXPECT_EQ(Children(root).substr(0, 24), "Group 0/,Group 1/,Group ");
    EXPECT_EQ(NodeCaption(root->child(3)), "leaf");
    EXPECT_EQ(NodeCaption(root->child(0)->child(0)), "item 1"); // "item 1" < "item 10" < ...

    QTreeWidget sorted;
    TQz2TreeNode* r = AddTreeRoot(&sorted, "R");
    // With sorting enabled Qt places the nodes itself as they are added. No sort helper is called,
    // yet folders must still come first.
    sorted.setSortingEnabled(true);
    sorted.sortByColumn(0, Qt::AscendingOrder);
    AddTreeNode(r, "b", Item(1));
    AddTreeNode(r, "Z");
    AddTreeNode(r, "A", Item(2));
    EXPECT_EQ(Children(r), "Z/,A,b");
}

TEST_F(TreeHelpers, Permissions)
{
    TQz2TreeNode* folder = AddTreeNode(root, "F");
    TQz2TreeNode* item = AddTreeNode(folder, "I", Item(1));
    struct Case {
        const char* name;
        // The first argument blocks the action when true, whatever the node is. With false, the
        // kind of node decides, and null is refused in both of the actions that the root allows as
        // well as in the others.
        bool (*can)(bool, const QTreeWidgetItem*);
        bool onRoot, onFolder, onItem;
    } cases[] = {
        {"copy", CanCopyNode, false, true, true},
        {"cut", CanCutNode, false, true, true},
        {"delete", CanDeleteNode, false, true, true},
        {"duplicate", CanDuplicateNode, false, false, true},
        {"rename folder", CanRenameFolder, false, true, false},
        {"new folder", CanNewFolder, true, true, false},
        {"new item", CanNewItem, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.can(false, root), c.onRoot);
        EXPECT_EQ(c.can(false, folder), c.onFolder);
        EXPECT_EQ(c.can(false, item), c.onItem);
        EXPECT_FALSE(c.can(false, nullptr));
        EXPECT_FALSE(c.can(true, root));
        EXPECT_FALSE(c.can(true, folder));
        EXPECT_FALSE(c.can(true, item));
    }
}

TEST_F(TreeHelpers, ClipboardAndPaste)
{
    TQz2TreeNode* folder = AddTreeNode(root, "F");
    // 18001 differs from the default of Item(), which proves that the clipboard takes the line
    // type from this node.
    TQz2TreeNode* item = AddTreeNode(folder, "I", Item(1, 18001));
    TTreeClipItem clip;
    EXPECT_FALSE(CanPasteNode(clip, false, folder)); // nothing held
    SetTreeClipboard(clip, TTreeClipItem::Copy, item);
    EXPECT_EQ(clip.lineType, 18001);
    EXPECT_TRUE(CanPasteNode(clip, false, folder));
    EXPECT_TRUE(CanPasteNode(clip, false, root));
    EXPECT_FALSE(CanPasteNode(clip, false, item));
    EXPECT_FALSE(CanPasteNode(clip, true, folder));
    SetTreeClipboard(clip, TTreeClipItem::Cut, nullptr); // no node: no change
    EXPECT_EQ(clip.operation, TTreeClipItem::Copy);
    EXPECT_EQ(clip.node, item);
    // A folder has no item, so the line type must become 0 and not keep the 18001 of the earlier
    // copy.
    SetTreeClipboard(clip, TTreeClipItem::Cut, folder);
    EXPECT_EQ(clip.operation, TTreeClipItem::Cut);
    EXPECT_EQ(clip.lineType, 0);
}

TEST_F(TreeHelpers, SelectNodeByIDAndCloneKeepTheItem)
{
    // Both nodes carry id 7. "deep" lies one level lower but comes first when each branch is
    // followed to its end; a search level by level would return "later".
    AddTreeNode(AddTreeNode(root, "F"), "deep", Item(7));
    AddTreeNode(root, "later", Item(7));
    QTreeWidgetItem* found = SelectNodeByID(&tree, 7);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(NodeCaption(found), "deep"); // first in the tree's order
    EXPECT_EQ(tree.currentItem(), found);
    EXPECT_EQ(SelectNodeByID(&tree, 99), nullptr);

    // A clone has no parent and no tree, so the test must own it and free it.
    std::unique_ptr<QTreeWidgetItem> copy(root->child(0)->clone());
    ASSERT_EQ(copy->childCount(), 1);
    ASSERT_NE(NodeItem(copy->child(0)), nullptr);
    EXPECT_EQ(NodeItem(copy->child(0))->id, 7);
    EXPECT_NE(NodeItem(copy->child(0)), NodeItem(found)); // its own item
}

// NewTreeFolder takes no user interface argument, so the scope object routes its questions and
// messages to the scripted one. ui is declared before scope and is therefore destroyed after it.
class NewFolder : public TreeHelpers {
protected:
    ScriptedUi ui;
    UiScope scope{ui};
    TQz2TreeNode* folder = AddTreeNode(root, "Existing");
    TQz2TreeNode* item = AddTreeNode(root, "Lamp", Item(3));
    TQz2TreeNode* slashed = AddTreeNode(root, "a/b");
};

TEST_F(NewFolder, Cases)
{
    // Masking turns a backslash into '/' and both '|' and '"' into '?'. The answer a\b becomes
    // a/b, which the fixture already holds as a folder, so it is refused with a message.
    struct Case {
        const char* name;
        bool noNode;
        bool onItem;
        const char* answer; // nullptr: cancelled
        const char* added;  // nullptr: nothing added
        int messages;
    } cases[] = {
        {"no node", true, false, "X", nullptr, 1},
        {"cancelled", false, false, nullptr, nullptr, 0},
        {"empty answer", false, false, "", nullptr, 0},
        {"sibling folder has the name", false, false, "Existing", nullptr, 1},
        {"a sibling item of that name does not count", false, false, "Lamp", "Lamp", 0},
        {"compared after masking", false, false, "a\\b", nullptr, 1},
        {"masked when added", false, false, "x|y\"z\\w", "x?y?z/w", 0},
        {"below the folder of a selected item", false, true, "New", "New", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.calls.clear();
        ui.inputAnswers.clear();
        // With no answer queued the prompt counts as cancelled. That differs from a queued empty
        // answer, though neither adds a folder or shows a message.
        if (c.answer)
            ui.inputAnswers.push_back(c.answer);
        const int before = root->childCount();
        QTreeWidgetItem* node = c.noNode ? nullptr : (c.onItem ? static_cast<QTreeWidgetItem*>(item) : root);
        QTreeWidgetItem* added = NewTreeFolder(node);
        EXPECT_EQ(ui.CountCalls("message"), c.messages);
        if (!c.added) {
            EXPECT_EQ(added, nullptr);
            EXPECT_EQ(root->childCount(), before);
            continue;
        }
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(NodeCaption(added), c.added);
        EXPECT_TRUE(IsFolderNode(added));
        EXPECT_EQ(added->parent(), root);
        EXPECT_EQ(tree.currentItem(), added);
        // Deleting a node also takes it out of its parent, so the next case meets the same
        // siblings again.
        delete added;
    }
    EXPECT_EQ(ui.CountCalls("input"), 1); // the last case asked once
}

TEST(ListHelpers, CheckListMask)
{
    QListWidget list;
    for (int i = 0; i < 16; ++i) {
        auto* item = new QListWidgetItem(QString::number(i), &list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // All rows start checked, so the mask has to clear boxes as well as set them.
        item->setCheckState(Qt::Checked);
    }
    // Bit n belongs to row n: 5 is binary 101, which checks rows 0 and 2.
    SetCheckListMask(&list, 5);
    EXPECT_EQ(list.item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(list.item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list.item(2)->checkState(), Qt::Checked);
    EXPECT_EQ(list.item(15)->checkState(), Qt::Unchecked);
    EXPECT_EQ(GetCheckListMask(&list), 5u);
    // 0x8000 is bit 15, the last of the 16 rows.
    SetCheckListMask(&list, 0x8000);
    EXPECT_EQ(GetCheckListMask(&list), 0x8000u);
}

TEST(ListHelpers, CountLabelsSwapAndClear)
{
    // The helpers add a digit to the given prefix: 0 picks the text for no selection, 1 the text
    // for a selected row.
    App().Lang.ReadXml("<?xml version=\"1.0\" encoding=\"UTF-8\"?><language><windows>"
                       "<window id=\"svctest\"><field id=\"lblCount0\">%d rows</field>"
                       "<field id=\"lblCount1\">%d of %d</field></window></windows></language>");
    QTreeWidget list;
    list.setColumnCount(2);
    for (int i = 0; i < 3; ++i)
        new QTreeWidgetItem(&list, QStringList{QString("r%1").arg(i), QString("s%1").arg(i)});
    QLabel label;
    QRadioButton radio;
    SetCountLabel(&label, &list, "svctest.lblCount");
    EXPECT_EQ(FromQ(label.text()), "3 rows");
    // Row index 1 is shown counted from one, hence "2 of 3".
    list.topLevelItem(1)->setSelected(true);
    SetCountRadio(&radio, &list, "svctest.lblCount");
    EXPECT_EQ(FromQ(radio.text()), "2 of 3");

    // Whole rows change places, with both columns, and the first row given becomes the current
    // one.
    SwapListItems(&list, 0, 2);
    EXPECT_EQ(FromQ(list.topLevelItem(0)->text(0)), "r2");
    EXPECT_EQ(FromQ(list.topLevelItem(0)->text(1)), "s2");
    EXPECT_EQ(FromQ(list.topLevelItem(2)->text(1)), "s0");
    EXPECT_EQ(list.currentItem(), list.topLevelItem(0));
    SwapListItems(&list, 0, 3); // not a row: nothing
    EXPECT_EQ(FromQ(list.topLevelItem(0)->text(0)), "r2");

    ClearListView(&list);
    EXPECT_EQ(list.topLevelItemCount(), 0);
    EXPECT_TRUE(list.updatesEnabled());
    // The arguments are left, top, right and bottom, while QRect takes a size: 11 - 1 = 10 and 22
    // - 2 = 20.
    EXPECT_EQ(MakeRect(1, 2, 11, 22), QRect(1, 2, 10, 20));
}

} // namespace
} // namespace qz
