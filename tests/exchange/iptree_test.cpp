// The IP import's tree step and the item list rows of the IP editors, on
// real widgets.
#include "exchange/iptreesteps.h"
#include "project/projecttest.h"

#include "forms/iptree.h"
#include "core/line/qz2line.h"
#include "forms/treehelpers.h"
#include "platform/files.h"
#include "platform/qt/qtext.h"

#include <QTreeWidget>

using namespace qz;
using namespace qztest;

namespace {
const char* kSendHeader = "IMPORT:IPSEND,VERSION:1.0";
const char* kRecvHeader = "IMPORT:IPRECV,VERSION:1.0";
} // namespace

class IPTreeTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        MakeFolders(tmp / "temp");
        Project().Reset();
        Project().FileName = tmp / "proj/test.qz3";
        InstallIPImportStep(50);
        root = AddTreeRoot(&tree, "Senden");
        sub = AddTreeNode(root, "Haus");
        leaf = AddTreeNode(sub, "Alt", std::make_unique<TQz2Item>());
        add("11002|50|Bus\\Objekt|1");
        Project().LastID = 500;
    }
    void TearDown() override
    {
        RemoveIPImportStep();
        Project().Reset();
        Project().FileName.clear();
        ProjectTest::TearDown();
    }
    int add(const std::string& line) { return Project().AddLine(line, false); }
    static std::string field(const std::string& line, int n) { return TQz2Line(line).GetStr(n); }
    std::string writeFile(const std::string& lib)
    {
        const std::string file = tmp / "t.ies";
        EXPECT_TRUE(WriteFileAtomic(file, IPSendFileText(lib)));
        return file;
    }
    QTreeWidget tree;
    QTreeWidgetItem *root, *sub, *leaf;
};

TEST_F(IPTreeTest, ImportAddsFolderWithTheImportedNodes)
{
    ui.fileAnswers.push_back(writeFile("YES"));
    // From an item node: its folder takes the new folder.
    ASSERT_TRUE(ImportIPFile(nullptr, 22500, &tree, 7, 6, kSendHeader, "*.ies", leaf));
    QTreeWidgetItem* folder = FindChildFolder(sub, "Ordner");
    ASSERT_TRUE(folder);
    EXPECT_EQ(tree.currentItem(), folder);
    ASSERT_EQ(folder->childCount(), 2);
    for (int c = 0; c < 2; ++c) {
        const TQz2Item* item = NodeItem(folder->child(c));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->lineType, 22500);
        const std::string line = Project().GetLine(item->lineIndex);
        EXPECT_EQ(field(line, 2), std::to_string(item->id));
        EXPECT_EQ(field(line, 5), "Haus\\Ordner\\" + NodeCaption(folder->child(c)));
    }
    // The telegram with a bus object got the chosen one.
    EXPECT_EQ(field(Project().GetLine(NodeItem(folder->child(1))->lineIndex), 10), "50");
}

TEST_F(IPTreeTest, WithoutNewFolderTheNodesJoinTheCurrentFolder)
{
    ui.fileAnswers.push_back(writeFile("NO"));
    ASSERT_TRUE(ImportIPFile(nullptr, 22500, &tree, 7, 6, kSendHeader, "*.ies", sub));
    EXPECT_EQ(sub->childCount(), 3);
    EXPECT_EQ(NodeCaption(tree.currentItem()), "T2");
    EXPECT_EQ(field(Project().GetLine(NodeItem(tree.currentItem())->lineIndex), 5), "Haus\\T2");
    // A receive editor ignores the send file; nothing changes.
    ui.fileAnswers.push_back(tmp / "t.ies");
    const int lines = Project().LineCount();
    EXPECT_FALSE(ImportIPFile(nullptr, 22000, &tree, 8, 7, kRecvHeader, "*.ier", sub));
    EXPECT_EQ(Project().LineCount(), lines);
    EXPECT_EQ(sub->childCount(), 3);
}

TEST_F(IPTreeTest, ListRowsFillAndMove)
{
    const int a = add("22501|600|5|0|0|1|erste");
    const int b = add("22501|601|5|0|0|2|41420D0A");
    const int c = add("22501|602|5|0|0|77|x");
    QTreeWidget list;
    list.setColumnCount(5);
    for (int i : {a, b, c})
        FillIPListRow(new QTreeWidgetItem(&list), i);
    auto text = [&](int r, int col) { return FromQ(list.topLevelItem(r)->text(col)); };
    EXPECT_EQ(text(0, 1), "erste");
    EXPECT_EQ(text(1, 2), "CRLF");
    EXPECT_EQ(text(2, 1), std::to_string(c)); // an unknown kind: only the index
    EXPECT_EQ(ListRowLineIndex(list.topLevelItem(0)), a);
    // Up from the first row and down from the last do nothing.
    list.setCurrentItem(list.topLevelItem(0));
    EXPECT_FALSE(MoveListRow(&list, 1));
    list.setCurrentItem(list.topLevelItem(2));
    EXPECT_FALSE(MoveListRow(&list, 2));
    // Down from the first: the lines swap, the rows show them, the lower is selected.
    list.setCurrentItem(list.topLevelItem(0));
    ASSERT_TRUE(MoveListRow(&list, 2));
    EXPECT_EQ(field(Project().GetLine(a), 2), "601");
    EXPECT_EQ(text(0, 2), "CRLF");
    EXPECT_EQ(text(1, 1), "erste");
    EXPECT_EQ(list.currentItem(), list.topLevelItem(1));
    // Rows not in ascending table order are not swapped.
    list.topLevelItem(2)->setText(1, QString::number(a));
    list.setCurrentItem(list.topLevelItem(2));
    EXPECT_FALSE(MoveListRow(&list, 1));
}
