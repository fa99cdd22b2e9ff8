// Copy, duplicate, cut and paste of tree nodes with their lines.
#include "treefixture.h"

#include "core/line/qz2line.h"

#include <map>
#include <set>

using namespace qz;
using namespace qztest;

namespace {

// Shared base of the copy tests: it supplies a small page project, counters over the raw lines and
// one clipboard. GoogleTest builds a new fixture object for every test, so clip and the project
// start fresh each time.
class CopyTest : public TreeTest {
protected:
    // Page 500 "Seiten\Start" of Client1 with two elements and three commands,
    // page 600 in "Andere".
    void pages()
    {
        p.ClientLines.push_back("10005|0|Client1");
        // New IDs are drawn above LastID. With 1000 here and fixture IDs that end at 602, a test
        // can tell a copied object from a source object by checking that its ID exceeds 1000.
        p.LastID = 1000;
        add(Bus(101, "Licht"));
        add(Page(500, "Client1", "Seiten\\Start"));
        add(Element(501, 500, "Taster", 101));
        add(Element(502, 500, "Lampe", 101));
        addCmd(ElementCommand(501, 101));
        addCmd(ElementCommand(501, 101));
        addCmd(ElementCommand(502, 101));
        add(Page(600, "Client1", "Andere\\X"));
        // The tree is filled from the lines added so far, so this comes last. 18001 is the line
        // type of pages and 4 the field holding their folder path. A test that adds more pages
        // afterwards has to call fill again before it looks them up with node() or folder().
        fill(18001, 4);
    }
    std::vector<int> linesOfType(int type) const
    {
        std::vector<int> out;
        for (int i = 0; i < p.LineCount(); ++i)
            if (p.IDIndex.GetType(i) == type)
                out.push_back(i);
        return out;
    }
    // Field 2 of a command line names its owner. Empty entries in Commands are skipped, and a line
    // without a readable owner yields -1, which matches no real ID. After pages() the result is 2
    // for element 501 and 1 for element 502.
    int commandsOf(int owner) const
    {
        int n = 0;
        for (const std::string& c : p.Commands)
            n += !c.empty() && TQz2Line(c).GetIntDef(2, -1) == owner;
        return n;
    }
    // Looks at direct children only and returns the first whose caption matches exactly. A null
    // parent is accepted and gives null, so the result of a failed folder() lookup can be passed
    // straight in and the caller's ASSERT_TRUE reports it.
    QTreeWidgetItem* child(QTreeWidgetItem* n, const std::string& caption) const
    {
        for (int k = 0; n && k < n->childCount(); ++k)
            if (NodeCaption(n->child(k)) == caption)
                return n->child(k);
        return nullptr;
    }
    // Joins the lines in their stored order, so comparing two results detects a changed order as
    // well as changed content.
    std::string objectLines() const
    {
        std::string s;
        for (const std::string& l : p.Lines)
            s += l + "\n";
        return s;
    }
    // SetTreeClipboard takes the operation as a number: 1 leaves this item as Cut, 2 as Copy. A
    // successful paste resets a cut to None, while a copy stays for further pastes.
    TTreeClipItem clip;
};

TEST_F(CopyTest, PageWithElementsAndCommandsIntoAnotherFolderGetsNewIdsEverywhere)
{
    pages();
    const int before = p.LineCount();
    const int commandsBefore = p.CommandCount();
    // These are line indices, not IDs. They stay valid after the paste because the copy is
    // appended behind the existing lines. LineRefs and CommandRefs hold such indices between bars,
    // and the search below includes both bars so that index 1 is not found inside 12.
    const std::set<int> source{idx(500), idx(501), idx(502)};
    SetTreeClipboard(clip, 2, node(500));
    DropTreeNode(p, clip, folder("Andere"));

    // The suffix is expected although "Andere" holds just "X" and has no "Start" yet, so it does
    // not depend on a name clash.
    QTreeWidgetItem* copy = child(folder("Andere"), "Start (Kopie)");
    ASSERT_TRUE(copy);
    const TQz2Item* it = NodeItem(copy);
    ASSERT_TRUE(it);
    TQz2Line page(p.GetLine(it->lineIndex));
    EXPECT_EQ(page.GetStr(4), "Andere\\Start (Kopie)");
    EXPECT_EQ(page.GetStr(3), "Client1");
    const int newPage = page.GetIntDef(2, 0);
    EXPECT_GT(newPage, 1000);
    EXPECT_EQ(it->id, newPage);
    // Elements first, then the page line.
    EXPECT_EQ(it->lineIndex, p.LineCount() - 1);
    // A set is used so that two elements sharing one new ID would shrink it to size 1 and fail the
    // check, even though two lines were counted.
    std::set<int> ids;
    int elements = 0;
    // The last line is the page itself and is left out. Everything from the old line count up to
    // it has to be an element of the new page.
    for (int i = before; i < p.LineCount() - 1; ++i) {
        TQz2Line e(p.GetLine(i));
        ASSERT_EQ(e.GetIntDef(1, 0), 18002);
        EXPECT_EQ(e.GetIntDef(3, 0), newPage);
        ids.insert(e.GetIntDef(2, 0));
        ++elements;
    }
    EXPECT_EQ(elements, 2);
    EXPECT_EQ(ids.size(), 2u);
    int copied = 0;
    for (int id : ids) {
        EXPECT_GT(id, 1000);
        copied += commandsOf(id);
    }
    // Two commands come from the copy of 501 and one from the copy of 502. The total is checked
    // because the set of new IDs does not tell which copy belongs to which source.
    EXPECT_EQ(copied, 3);
    EXPECT_EQ(p.CommandCount(), commandsBefore + 3);
    // Nothing of the copy names a line of the source.
    for (int i = before; i < p.LineCount(); ++i)
        for (int s : source)
            EXPECT_EQ(p.LineRefs[size_t(i)].find("|" + std::to_string(s) + "|"), std::string::npos);
    for (int c = commandsBefore; c < p.CommandCount(); ++c)
        for (int s : source)
            EXPECT_EQ(p.CommandRefs[size_t(c)].find("|" + std::to_string(s) + "|"), std::string::npos);
    // The source is untouched and the clipboard stays: a second paste, a second copy.
    EXPECT_EQ(commandsOf(501), 2);
    EXPECT_EQ(clip.operation, TTreeClipItem::Copy);
    DropTreeNode(p, clip, folder("Andere"));
    // "X" from page 600 plus the two pasted copies.
    EXPECT_EQ(folder("Andere")->childCount(), 3);
    EXPECT_TRUE(p.Modified);
}

// A menu item line carries one record field per client from field 15 on. Copying must renew the
// number before the first backslash for each existing client, keep the rest of that field, and
// leave the fields of absent clients alone.
TEST_F(CopyTest, MenuItemGetsNewRecordIdsForEveryClientAndItsCommands)
{
    p.ClientLines.push_back("10005|0|Client1");
    p.ClientLines.push_back("10005|0|Client2");
    p.LastID = 900;
    // Counting from 1, field 3 is the parent item, field 5 the caption, and fields 15 and 16 are
    // the records of Client1 and Client2. Fields 17 to 19 have no client here.
    std::string item = "12001|700|0|1|Licht|0|0|0|0|9|0|9|0|0|11\\a\\b|12\\c\\d|0\\0|0\\0|0\\0";
    add(item);
    addCmd("12101|700|0|0|101|0|1");
    QTreeWidgetItem* root = AddTreeRoot(tree.get(), "Menu");
    // The node is built by hand, so its item must agree with the line: the first value is the ID,
    // the third the line index and the fourth the line type. The item line was added first and
    // sits at index 1.
    auto* n = AddTreeNode(root, "Licht", std::make_unique<TQz2Item>(TQz2Item{700, 0, 1, 12001, 1, true}));
    auto* folderNode = AddTreeNode(root, "F");
    ASSERT_TRUE(CopyTreeItem(p, n, folderNode, false, true));
    TQz2Line copy(p.GetLine(p.LineCount() - 1));
    EXPECT_EQ(copy.GetStr(5), "Licht (Kopie)");
    EXPECT_EQ(copy.GetStr(3), "0"); // the target carries no item
    const int newId = copy.GetIntDef(2, 0);
    EXPECT_GT(newId, 900);
    const std::string r1 = copy.GetStr(15), r2 = copy.GetStr(16);
    EXPECT_NE(r1.substr(0, 3), "11\\");
    // Only the leading number is renewed: "12\c\d" must start with another number but still end in
    // "\c\d".
    EXPECT_NE(r2.substr(0, 3), "12\\");
    EXPECT_EQ(r1.substr(r1.find('\\')), "\\a\\b");
    EXPECT_EQ(r2.substr(r2.find('\\')), "\\c\\d");
    EXPECT_EQ(copy.GetStr(17), "0\\0"); // no third client
    EXPECT_EQ(commandsOf(newId), 1);
}

TEST_F(CopyTest, IconCopyTakesItsPictureUnderTheNewKey)
{
    const std::string dir = tmp.path() + "/proj/Demo/Client1/ico/";
    MakeFolders(dir);
    ASSERT_TRUE(WriteFileAtomic(dir + "I12.png", "picture"));
    ASSERT_TRUE(WriteFileAtomic(dir + "I40.png", "old"));
    // The next ID is then 40, which makes the new key I40 and the new file I40.png. That file
    // already exists with the content "old", so the test also shows that the copy replaces a
    // leftover picture of the same name.
    p.LastID = 39;
    add("17301|12|Client1|Icons\\Lampe|I12|I12.png");
    add("17301|13|Client1|Icons\\Böse|I13|..");
    fill(17301, 4);
    ASSERT_TRUE(DuplicateTreeItem(p, node(12)));
    TQz2Line l(p.GetLine(p.LineCount() - 1));
    EXPECT_EQ(l.GetIntDef(2, 0), 40);
    EXPECT_EQ(l.GetStr(5), "I40");
    EXPECT_EQ(l.GetStr(6), "I40.png");
    EXPECT_EQ(ReadFile(dir + "I40.png").value_or(""), "picture");
    // A file name that is no single segment copies the line only.
    ASSERT_TRUE(DuplicateTreeItem(p, node(13)));
    // The two files are I12.png and I40.png. Duplicating icon 13 must succeed without adding a
    // third.
    EXPECT_EQ(ListFolder(dir, true, false).size(), 2u);
}

// Moves a folder with a nested subfolder into another folder and back to the root. The move
// rewrites page paths in place, so afterwards both the raw line table and the generated file text
// must equal the snapshots taken at the start.
TEST_F(CopyTest, CutAndPasteRoundTripLeavesTheProjectAsItWas)
{
    pages();
    add(Page(601, "Client1", "Seiten\\Unter\\Zwei"));
    add(Element(602, 601, "E", 101));
    fill(18001, 4);
    const std::string text0 = p.BuildFileText("Demo.qz3", true);
    const std::string lines0 = objectLines();
    // Kept as separate lines, besides the joined text, so that the check after the first move can
    // compare line by line and exempt just the two moved pages.
    const std::vector<std::string> table0 = p.Lines;
    const int count0 = p.LineCount(), commands0 = p.CommandCount();

    SetTreeClipboard(clip, 1, folder("Seiten"));
    DropTreeNode(p, clip, folder("Andere"));
    EXPECT_EQ(clip.operation, TTreeClipItem::None);
    EXPECT_FALSE(folder("Seiten"));
    ASSERT_TRUE(folder("Andere\\Seiten\\Unter"));
    EXPECT_EQ(p.LineCount(), count0);
    EXPECT_EQ(p.CommandCount(), commands0);
    // Only the paths of the moved pages differ.
    EXPECT_EQ(TQz2Line(p.GetLine(idx(500))).GetStr(4), "Andere\\Seiten\\Start");
    EXPECT_EQ(TQz2Line(p.GetLine(idx(601))).GetStr(4), "Andere\\Seiten\\Unter\\Zwei");
    // Elements 501, 502 and 602 name their page by ID, not by path, so their lines must not change
    // when the pages move. The same index in both tables must therefore hold the same text.
    for (int i = 0; i < p.LineCount(); ++i) {
        if (i != idx(500) && i != idx(601)) {
            EXPECT_EQ(p.GetLine(i), table0[size_t(i)]);
        }
    }
    // The moved nodes are valid handles of the same lines.
    EXPECT_EQ(NodeItem(node(500))->lineIndex, idx(500));

    // The folder is looked up again under its new path, since the first paste changed where it
    // hangs and emptied the clipboard.
    SetTreeClipboard(clip, 1, folder("Andere\\Seiten"));
    DropTreeNode(p, clip, TreeRoot(tree.get()));
    EXPECT_EQ(objectLines(), lines0);
    EXPECT_EQ(p.BuildFileText("Demo.qz3", true), text0);
}

// Covers targets that lie inside the source. A folder is refused below itself even for a copy,
// since the target would be part of what is copied. For menu items just the cut is refused, while
// a copy onto the item itself is allowed and must end after one level.
TEST_F(CopyTest, RecursionGuardsChangeNothing)
{
    pages();
    add(Page(601, "Client1", "Seiten\\Unter\\Zwei"));
    fill(18001, 4);
    const int count = p.LineCount();
    SetTreeClipboard(clip, 2, folder("Seiten"));
    DropTreeNode(p, clip, folder("Seiten\\Unter"));
    EXPECT_NE(lastMessage().find("Ordner"), std::string::npos);
    EXPECT_EQ(p.LineCount(), count);
    // The one child is the page "Zwei", so nothing was pasted before the refusal.
    EXPECT_EQ(folder("Seiten\\Unter")->childCount(), 1);

    // Menu items hang below items: a cut item onto its own child is refused,
    // a copy onto itself becomes its child.
    p.LastID = 2000;
    add("12001|700|0|1|A|0|0|0|0|9|0|9|0|0");
    // Field 3 holds the parent's ID: 701 hangs below 700, while 700 with parent 0 is at the top.
    add("12001|701|700|1|B|0|0|0|0|9|0|9|0|0");
    QTreeWidget menu;
    QTreeWidgetItem* root = AddTreeRoot(&menu, "Menu");
    auto* a = AddTreeNode(root, "A", std::make_unique<TQz2Item>(TQz2Item{700, 0, idx(700), 12001, 1, true}));
    auto* b = AddTreeNode(a, "B", std::make_unique<TQz2Item>(TQz2Item{701, 0, idx(701), 12001, 1, true}));
    // Each refused drop must report exactly one message, so the count is compared relative to this
    // value; the folder refusal above has already produced one.
    const int messagesBefore = messages();
    SetTreeClipboard(clip, 1, a);
    DropTreeNode(p, clip, b);
    EXPECT_EQ(messages(), messagesBefore + 1);
    DropTreeNode(p, clip, a); // onto itself
    EXPECT_EQ(messages(), messagesBefore + 2);
    // A refused paste must not use up the clipboard: the item can still be pasted at a valid
    // target.
    EXPECT_EQ(clip.operation, TTreeClipItem::Cut);

    const int lines = p.LineCount();
    ASSERT_TRUE(CopyTreeItem(p, a, a, false, true));
    // The children are now B and the new copy. If the copying walked the children of A after
    // attaching the copy, it would meet the copy itself and descend into it again.
    ASSERT_EQ(a->childCount(), 2);
    QTreeWidgetItem* copy = a->child(1);
    EXPECT_EQ(NodeCaption(copy), "A (Kopie)");
    ASSERT_EQ(copy->childCount(), 1); // B, not the copy itself
    EXPECT_EQ(NodeCaption(copy->child(0)), "B");
    // One line for the copy of A and one for the copy of B.
    EXPECT_EQ(p.LineCount(), lines + 2);
    TQz2Line lc(p.GetLine(NodeItem(copy)->lineIndex));
    TQz2Line lb(p.GetLine(NodeItem(copy->child(0))->lineIndex));
    EXPECT_EQ(lc.GetIntDef(3, 0), 700);
    // The copied child has to point to the new parent, not to 700. Its caption stays "B", because
    // the suffix goes to the topmost copied node only.
    EXPECT_EQ(lb.GetIntDef(3, 0), lc.GetIntDef(2, 0));
    EXPECT_EQ(lb.GetStr(5), "B");
}

TEST_F(CopyTest, ATypeThatCannotBeCopiedCreatesNothing)
{
    add("16200|300|Archiv|100|0|0|0|5");
    add("16201|0|300|Eintrag|101|0");
    QTreeWidgetItem* root = AddTreeRoot(tree.get(), "Root");
    // The entry's line has ID 0 and cannot be found by ID, so its line index is written out: 2, as
    // the second line added.
    auto* item = AddTreeNode(root, "Eintrag", std::make_unique<TQz2Item>(TQz2Item{0, 0, 2, 16201, 0, true}));
    const int lines = p.LineCount();
    EXPECT_FALSE(CopyTreeItem(p, item, root, false, true));
    EXPECT_EQ(root->childCount(), 1);
    EXPECT_EQ(p.LineCount(), lines);
    SetTreeClipboard(clip, 1, item);
    // A cut whose paste does not succeed must not remove the source node, otherwise the entry
    // would vanish from the tree while its line remains.
    DropTreeNode(p, clip, root);
    EXPECT_EQ(root->childCount(), 1); // the cut node is kept
    EXPECT_EQ(clip.operation, TTreeClipItem::Cut);
}

// Block IDs inside the copied page are mapped to new ones, and lines that refer to blocks follow
// that mapping. A connection with an end outside the page has no mapped block and is left out of
// the copy.
TEST_F(CopyTest, LogicPageKeepsInnerConnectionsAndDropsOuterOnes)
{
    p.LastID = 3000;
    add("20100|800|0|0|Logik\\Seite|0");
    add("20101|801|800|0|Und|0|0|0|0");
    add("20101|802|800|0|Oder|0|0|0|7");
    add("20101|901|900|0|Fremd|0|0|0|0");
    add("20105|0|800|0|801|1|802|1");
    // Fields 5 and 7 are the connected blocks. Block 901 belongs to page 900, so this connection
    // is the one that must not be copied, leaving one of two.
    add("20105|0|800|0|801|1|901|1");
    add("20111|0|800|802|5");
    const int before = p.LineCount();
    const int lastUid = p.LastUID;
    const int copy = p.CopyObjectLine(idx(800), false, {"Logik"}, -1, true);
    // The result is the index of the new line, negative on failure, so it is checked before it is
    // used as an index.
    ASSERT_GE(copy, 0);
    const int newPage = p.IDIndex.GetID(copy);
    std::map<int, int> byType;
    // Maps a block's caption to its new ID. It is filled completely in this loop before the second
    // loop reads it, so the checks do not depend on whether blocks or connections come first in
    // the table.
    std::map<std::string, int> newIdOf;
    for (int i = before; i < p.LineCount(); ++i) {
        TQz2Line l(p.GetLine(i));
        ++byType[l.GetIntDef(1, 0)];
        if (l.GetIntDef(1, 0) != 20100) {
            EXPECT_EQ(l.GetIntDef(3, 0), newPage);
        }
        if (l.GetIntDef(1, 0) == 20101)
            newIdOf[l.GetStr(5)] = l.GetIntDef(2, 0);
    }
    EXPECT_EQ(byType[20101], 2);
    EXPECT_EQ(byType[20105], 1);
    EXPECT_EQ(byType[20111], 1);
    // Of the two copied blocks, "Oder" has 7 in field 9 and "Und" has 0, so the counter advances
    // once, not twice.
    EXPECT_EQ(p.LastUID, lastUid + 1); // only the block with a UID
    for (int i = before; i < p.LineCount(); ++i) {
        TQz2Line l(p.GetLine(i));
        if (l.GetIntDef(1, 0) == 20105) {
            EXPECT_EQ(l.GetIntDef(5, 0), newIdOf["Und"]);
            EXPECT_EQ(l.GetIntDef(7, 0), newIdOf["Oder"]);
        }
        if (l.GetIntDef(1, 0) == 20111) {
            EXPECT_EQ(l.GetIntDef(4, 0), newIdOf["Oder"]);
        }
    }
}

// Each copied switching point takes the next number after LastTimerExNo in field 7, whether or not
// its source had one. Starting from 77, the two copies get 78 and 79.
TEST_F(CopyTest, SwitchingPointsAreNumberedAnewWithTheirCommands)
{
    p.LastID = 4000;
    add("14030|850|0|0|Zeit\\Ext|0|0|0");
    add("14031|851|850|0|P1|1");
    add("14031|852|850|0|P2|0|77|x");
    addCmd("14032|851|0|0|101|0|1");
    p.LastTimerExNo = 77;
    const int copy = p.CopyObjectLine(idx(850), false, {"Zeit"}, -1, true);
    ASSERT_GE(copy, 0);
    TQz2Line t(p.GetLine(copy));
    EXPECT_EQ(t.GetStr(5), "Zeit\\Ext (Kopie)");
    const int newTimer = t.GetIntDef(2, 0);
    std::vector<TQz2Line> points;
    for (int i = 0; i < p.LineCount(); ++i)
        if (p.IDIndex.GetType(i) == 14031 && p.IDIndex.GetField3(i) == newTimer)
            points.emplace_back(p.GetLine(i));
    ASSERT_EQ(points.size(), 2u);
    // P1 has six fields and no number. Its copy must be extended to seven, whereas the copy of P2
    // has its 77 replaced and keeps the "x" behind it.
    EXPECT_EQ(points[0].Count(), 7);
    EXPECT_EQ(points[0].GetIntDef(7, 0), 78);
    EXPECT_EQ(points[1].GetIntDef(7, 0), 79);
    EXPECT_EQ(points[1].GetStr(8), "x");
    // The source command belongs to 851 alone, so just the first copied point may own one.
    EXPECT_EQ(commandsOf(points[0].GetIntDef(2, 0)), 1);
    EXPECT_EQ(commandsOf(points[1].GetIntDef(2, 0)), 0);
}

// The order of lines and the treatment of sub-lines differ by owner type: a camera's outputs are
// written before the camera line, an archive's sub-lines after the archive line.
TEST_F(CopyTest, OwnersWithSubLinesOfTheirOwnModes)
{
    p.LastID = 5000;
    add("15000|10|Kameras\\Tor|0|0|0|0|CAM10");
    add("15001|11|10|Mail");
    add("15002|12|10|Ftp");
    add("16200|20|Archive\\A|0|0|0|0|55");
    add("16201|0|20|Item|0|0|0|56");
    add("16202|21|20|Mail");
    add("16203|22|20|Ftp");
    add("16204|23|20|Http");
    const int before = p.LineCount();
    const int cam = p.CopyObjectLine(idx(10), false, {"Kameras"}, -1, true);
    TQz2Line c(p.GetLine(cam));
    // Field 8 is a key derived from the ID. "CAM10" belongs to camera 10, so the copy's key has to
    // be built from its own new ID.
    EXPECT_EQ(c.GetStr(8), "CAM" + c.GetStr(2));
    EXPECT_EQ(cam, before + 2); // outputs first
    for (int i = before; i < cam; ++i) {
        TQz2Line o(p.GetLine(i));
        EXPECT_EQ(o.GetIntDef(3, 0), c.GetIntDef(2, 0));
        EXPECT_GT(o.GetIntDef(2, 0), 5000);
    }
    const int arch = p.CopyObjectLine(idx(20), false, {"Archive"}, -1, true);
    const int newArch = p.IDIndex.GetID(arch);
    std::map<int, std::string> ids;
    for (int i = arch + 1; i < p.LineCount(); ++i) {
        TQz2Line o(p.GetLine(i));
        EXPECT_EQ(o.GetIntDef(3, 0), newArch);
        ids[o.GetIntDef(1, 0)] = o.GetStr(2);
    }
    // Must stay ahead of the lookups below, because operator[] on a map inserts missing keys and
    // would change the size.
    EXPECT_EQ(ids.size(), 3u); // no FTP output
    EXPECT_EQ(ids[16201], "0");
    EXPECT_EQ(ids[16204], "0");
    // The mail output gets an ID of its own, whereas the copies of the entry and the HTTP output
    // carry 0, although the source of the latter has ID 23.
    EXPECT_NE(ids[16202], "21");
}

// --- Pages into another client ---------------------------------------------------------

class ClientCopyTest : public CopyTest {
protected:
    // Page 500 of Client1: a text with a dynamic text, a font and a title
    // icon, a dynamic symbol and a static symbol; the page's own icon.
    void clientPages(bool sameKeysInClient2)
    {
        p.ClientLines.push_back("10005|0|Client1");
        p.ClientLines.push_back("10005|0|Client2");
        p.LastID = 1000;
        add("17301|10|Client1|Icons\\Lampe|LAMP|LAMP.png");
        add("17101|11|Client1|Texte\\An|ONOFF|1|An");
        add("17102|0|11|0|1|Aus");
        add("17501|12|Client1|Normal|Arial|10|0|Arial|10|0");
        add("17201|13|Client1|Symbole\\Lampe|DLAMP|1|10");
        add("17202|0|13|0|1|10|0");
        if (sameKeysInClient2) {
            add("17301|20|Client2|Icons\\Lampe|LAMP|LAMP.png");
            add("17101|21|Client2|Texte\\An|ONOFF|1|Ein");
            // The caption and the second font triple differ from font 12 on purpose. Just the
            // first triple, Arial, 10 and 0, is equal, and that has to be enough for a match.
            add("17501|22|Client2|Gross|Arial|10|0|Arial|12|1");
            add("17201|23|Client2|Symbole\\Lampe|DLAMP|1|20");
        }
        add(Bus(101, "Licht"));
        add("18001|500|Client1|Seiten\\Start|0|T1|T2|10|1");
        add("18005|501|500|Text|0|0|50|20|0|0|101|1||11|12|0|0|0|-1|65535|||10|0|0");
        // Field 11 names the symbol and may hold either kind: 13 is a dynamic one here, while
        // element 503 has the plain icon 10 in the same field. Field 18 is the title icon.
        add("18002|502|500|Lampe|0|0|0|0|101|1|13|65535|1|32|32|||10|0|0");
        add("18002|503|500|Icon|0|0|0|0|0|0|10|65535|1|32|32|||0|0|0");
        addCmd(ElementCommand(502, 101));
        FillClientTree(p, tree.get(), "cam.root", 0, 18001, 4, 0, 3);
        FillClientTree(p, &tree2, "cam.root", 0, 18001, 4, 1, 3);
    }
    // Looks of a type in a client: key -> IDs.
    std::multimap<std::string, int> looks(int type, const std::string& client) const
    {
        // A multimap keeps looks with equal keys apart, so a look copied twice shows up in size().
        std::multimap<std::string, int> out;
        for (int i = 1; i < p.LineCount(); ++i)
            if (p.IDIndex.GetType(i) == type) {
                TQz2Line l(p.GetLine(i));
                if (l.Ref(3) == client)
                    out.emplace(l.GetStr(5), l.GetIntDef(2, 0));
            }
        return out;
    }
    // Uses a non-fatal check because GoogleTest's ASSERT macros need a function returning void.
    // With no match it gives -1, so comparisons in the caller fail instead of reading an empty
    // map.
    int only(int type, const std::string& client) const
    {
        auto m = looks(type, client);
        EXPECT_EQ(m.size(), 1u) << type;
        return m.empty() ? -1 : m.begin()->second;
    }
    // The element lines of a page, by caption.
    std::map<std::string, TQz2Line> elementsOf(int page)
    {
        // Keyed by caption because the copies have unknown IDs. A second element with the same
        // caption would be dropped by emplace, so captions on a test page must be unique.
        std::map<std::string, TQz2Line> out;
        for (int i : p.LinesOwnedBy(page))
            if (p.IDIndex.GetType(i) == 18002 || p.IDIndex.GetType(i) == 18005)
                out.emplace(TQz2Line(p.GetLine(i)).GetStr(4), TQz2Line(p.GetLine(i)));
        return out;
    }
    QTreeWidget tree2;
};

TEST_F(ClientCopyTest, PastedPageNamesTheLooksOfTheTargetClientWithTheSameKey)
{
    clientPages(true);
    const int looksBefore = int(looks(17301, "Client2").size() + looks(17101, "Client2").size()
                                + looks(17201, "Client2").size() + looks(17501, "Client2").size());
    SetTreeClipboard(clip, 2, node(500));
    DropTreeNode(p, clip, TreeRoot(&tree2));

    ASSERT_EQ(TreeRoot(&tree2)->childCount(), 1);
    const TQz2Item* it = NodeItem(TreeRoot(&tree2)->child(0));
    ASSERT_TRUE(it);
    TQz2Line page(p.GetLine(it->lineIndex));
    EXPECT_EQ(page.GetStr(3), "Client2");
    // Client2's matching looks have the source IDs plus 10, so icon 10 must become 20, text 11
    // becomes 21, font 12 becomes 22 and symbol 13 becomes 23.
    EXPECT_EQ(page.GetIntDef(8, 0), 20);
    auto e = elementsOf(it->id);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e.at("Text").GetIntDef(14, 0), 21); // dynamic text by key
    EXPECT_EQ(e.at("Text").GetIntDef(15, 0), 22); // font by name, size and style, not by caption
    EXPECT_EQ(e.at("Text").GetIntDef(23, 0), 20); // title icon
    EXPECT_EQ(e.at("Lampe").GetIntDef(11, 0), 23);
    EXPECT_EQ(e.at("Lampe").GetIntDef(18, 0), 20);
    EXPECT_EQ(e.at("Icon").GetIntDef(11, 0), 20);
    // Nothing was copied into the client, and the source page is as it was.
    EXPECT_EQ(int(looks(17301, "Client2").size() + looks(17101, "Client2").size() + looks(17201, "Client2").size()
                  + looks(17501, "Client2").size()),
              looksBefore);
    EXPECT_EQ(elementsOf(500).at("Text").GetIntDef(14, 0), 11);
    EXPECT_EQ(TQz2Line(p.GetLine(idx(500))).GetStr(3), "Client1");
    EXPECT_EQ(commandsOf(e.at("Lampe").GetIntDef(2, 0)), 1);
}

// The icon is named in six places: the page, two title icons, a plain symbol, the dynamic symbol
// and its condition. The paste must still create one copy of it and point all six to that copy.
TEST_F(ClientCopyTest, LooksTheTargetClientLacksAreCopiedIntoItOnce)
{
    const std::string dir = tmp.path() + "/proj/Demo/";
    MakeFolders(dir + "Client1/ico");
    ASSERT_TRUE(WriteFileAtomic(dir + "Client1/ico/LAMP.png", "picture"));
    clientPages(false);
    SetTreeClipboard(clip, 2, node(500));
    DropTreeNode(p, clip, TreeRoot(&tree2));

    const int icon = only(17301, "Client2"), text = only(17101, "Client2"), dyn = only(17201, "Client2");
    const int font = only(17501, "Client2");
    // Unlike duplicating an icon within its client, which assigns a new key, copying into another
    // client keeps the key. A later paste finds the look by it.
    EXPECT_EQ(looks(17301, "Client2").begin()->first, "LAMP"); // the key stays
    EXPECT_EQ(looks(17101, "Client2").begin()->first, "ONOFF");
    EXPECT_EQ(ReadFile(dir + "Client2/ico/LAMP.png").value_or(""), "picture");
    // The copied dynamic icon and its condition name the client's copy of the icon.
    TQz2Line d(p.GetLine(p.IDIndex.FindTypeID(17201, dyn)));
    EXPECT_EQ(d.GetIntDef(7, 0), icon);
    int conditions = 0;
    for (int i : p.LinesOwnedBy(dyn))
        if (p.IDIndex.GetType(i) == 17202) {
            ++conditions;
            EXPECT_EQ(TQz2Line(p.GetLine(i)).GetIntDef(6, 0), icon);
        }
    EXPECT_EQ(conditions, 1);
    int textConditions = 0;
    for (int i : p.LinesOwnedBy(text))
        textConditions += p.IDIndex.GetType(i) == 17102;
    EXPECT_EQ(textConditions, 1);

    const TQz2Item* it = NodeItem(TreeRoot(&tree2)->child(0));
    ASSERT_TRUE(it);
    EXPECT_EQ(TQz2Line(p.GetLine(it->lineIndex)).GetIntDef(8, 0), icon);
    auto e = elementsOf(it->id);
    EXPECT_EQ(e.at("Text").GetIntDef(14, 0), text);
    EXPECT_EQ(e.at("Text").GetIntDef(15, 0), font);
    EXPECT_EQ(e.at("Text").GetIntDef(23, 0), icon);
    EXPECT_EQ(e.at("Lampe").GetIntDef(11, 0), dyn);
    EXPECT_EQ(e.at("Icon").GetIntDef(11, 0), icon);

    // A second paste finds the copies: no look is copied twice.
    DropTreeNode(p, clip, TreeRoot(&tree2));
    EXPECT_EQ(looks(17301, "Client2").size(), 1u);
    EXPECT_EQ(looks(17201, "Client2").size(), 1u);
    EXPECT_EQ(looks(17501, "Client2").size(), 1u);
}

TEST_F(ClientCopyTest, CutPageMovesIntoTheClientInPlace)
{
    clientPages(true);
    const int count = p.LineCount();
    // Taken before the paste: reading the same indices afterwards shows that the lines were
    // rewritten in place and not deleted and appended.
    const int pageIndex = idx(500), textIndex = idx(501);
    SetTreeClipboard(clip, 1, node(500));
    DropTreeNode(p, clip, TreeRoot(&tree2));
    // Client2 already has every look the page needs, so the move adds no lines either.
    EXPECT_EQ(p.LineCount(), count);
    EXPECT_FALSE(node(500)); // gone from Client1's tree
    TQz2Line page(p.GetLine(pageIndex));
    EXPECT_EQ(page.GetIntDef(2, 0), 500);
    EXPECT_EQ(page.GetStr(3), "Client2");
    // The page is dropped on the root, so its folder "Seiten" is not carried along, and a cut gets
    // no copy suffix.
    EXPECT_EQ(page.GetStr(4), "Start");
    EXPECT_EQ(TQz2Line(p.GetLine(textIndex)).GetIntDef(14, 0), 21);
    EXPECT_EQ(NodeItem(TreeRoot(&tree2)->child(0))->lineIndex, pageIndex);
    // Refilled, the page shows in Client2's tree only.
    FillClientTree(p, tree.get(), "cam.root", 0, 18001, 4, 0, 3);
    // Passing 500 as the ID makes that page the current item of the filled tree, which the last
    // check relies on.
    FillClientTree(p, &tree2, "cam.root", 500, 18001, 4, 1, 3);
    EXPECT_FALSE(node(500));
    EXPECT_EQ(NodeItem(tree2.currentItem())->id, 500);
}

// Root, folder and page carry the image indices 0, 1 and 2. Nodes created by a paste must get them
// as well, not just nodes created by filling the tree.
TEST_F(CopyTest, TreeNodesCarryTheImageIndexOfTheirKind)
{
    pages();
    EXPECT_EQ(TreeRoot(tree.get())->data(0, kTreeImageRole).toInt(), 0);
    EXPECT_EQ(folder("Seiten")->data(0, kTreeImageRole).toInt(), 1);
    EXPECT_EQ(node(500)->data(0, kTreeImageRole).toInt(), 2);
    SetTreeClipboard(clip, 2, folder("Seiten"));
    DropTreeNode(p, clip, folder("Andere"));
    QTreeWidgetItem* copy = child(folder("Andere"), "Seiten (Kopie)");
    ASSERT_TRUE(copy);
    EXPECT_EQ(TreeImageIndex(copy), 1);
    EXPECT_EQ(TreeImageIndex(copy->child(0)), 2);
}

} // namespace
