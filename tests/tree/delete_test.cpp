// Delete with the usage test, cross references and folder rename.
#include "treefixture.h"

#include "forms/usedby.h"
#include "core/line/qz2line.h"

#include <QLabel>

using namespace qz;
using namespace qztest;

namespace {

// Deletes objects, folders, list rows and command rows of a small project and checks what became
// of the project lines, the widgets and the recorded UI calls. The tree cases add lines and
// commands first and then call fill, because node() and folder() search the widget that fill
// builds from them. Answers to questions go into ui.messageAnswers before the call that asks. A
// deleted line leaves an empty string at its index, so indexes returned by add() can still be read
// afterwards.
class DeleteTest : public TreeTest {};

// Read pairwise with kPageTypes, so both need the same length. Counted from 1, field 3 of an 18002
// line is its page ID, see Element().
const std::vector<int> kPageFields{3, 3, 3, 3};
const std::vector<int> kPageTypes{18002, 18005, 18006, 18007};

// Bus 101 has two users of different kinds: a watch line naming it in field 4 and a timer command.
// They are removed one at a time, and the deletion may pass only after the second.
TEST_F(DeleteTest, RefusedWhileNamedByALineOrACommandAllowedOnceTheLastUserIsGone)
{
    const int b = add(Bus(101, "Licht\\Flur"));
    const int other = add(Bus(102, "Licht\\Bad"));
    const int watch = add("11003|0|102|101|1|0|5");
    add("14010|200|Uhr|1|0|0");
    const int cmd = addCmd(TimerCommand(200, 101));
    fill(11002, 3);
    ASSERT_TRUE(node(101));
    int shownRows = -1;
    std::string info;
    // Reads the dialog while it is open, since its widgets may be gone once DeleteTreeNode
    // returns.
    ui.onModal = [&](QDialog& d) {
        auto& dlg = static_cast<TFQuerverweis&>(d);
        shownRows = dlg.lvItems->topLevelItemCount();
        info = FromQ(dlg.lblInfo->text());
        return 0;
    };

    EXPECT_FALSE(DeleteTreeNode(p, node(101), {}, {}, true, false, true, true));
    EXPECT_EQ(modals(), 1);
    EXPECT_EQ(shownRows, 2);
    EXPECT_NE(info.find("kann nicht"), std::string::npos) << info;
    ASSERT_EQ(tlink.errorRows.size(), 2u);
    // The command (found first) ends up below the watch: newest on top.
    EXPECT_EQ(tlink.errorRows[0].substr(0, 10), "102|11002|");
    EXPECT_EQ(tlink.errorRows[1].substr(0, 10), "200|14010|");
    EXPECT_FALSE(p.GetLine(b).empty());

    p.DeleteLine(watch, true);
    EXPECT_FALSE(DeleteTreeNode(p, node(101), {}, {}, true, false, true, true));
    p.DeleteCommand(cmd, true);
    EXPECT_EQ(p.IsLineUsed(b), 0);
    EXPECT_TRUE(DeleteTreeNode(p, node(101), {}, {}, true, false, true, true));
    EXPECT_TRUE(p.GetLine(b).empty());
    EXPECT_FALSE(node(101));
    EXPECT_FALSE(p.GetLine(other).empty());
    EXPECT_TRUE(p.Modified);
}

// 1 and 5 are pieces of the text 15, so a plain substring search over stored references would
// report them as used; 51 has the same digits in the other order.
TEST_F(DeleteTest, UsageTestMatchesWholeIndexesOnly)
{
    // Indexes 1..60; the watch names the bus at index 15 only.
    for (int i = 1; i <= 60; ++i)
        add(Bus(1000 + i, "B\\" + std::to_string(i)));
    // Line texts refer to objects by ID, IsLineUsed by line index, so index 15 is turned into its
    // ID first.
    add("11003|0|1001|" + std::to_string(p.IDIndex.GetID(15)) + "|1|0|5");
    EXPECT_GT(p.IsLineUsed(15), 0);
    EXPECT_EQ(p.IsLineUsed(5), 0);
    EXPECT_EQ(p.IsLineUsed(51), 0);
    EXPECT_EQ(p.IsLineUsed(1), 0);
}

// The watch sits in Garten and names Deep two folders below Haus, so one reference from outside
// has to protect the whole branch, including A and C that nobody uses.
TEST_F(DeleteTest, FolderWithAUsedObjectDeepDownIsRefusedWithoutItDeletedWhole)
{
    const int a = add(Bus(101, "Haus\\A"));
    const int deep = add(Bus(102, "Haus\\EG\\Flur\\Deep"));
    const int c = add(Bus(103, "Haus\\EG\\C"));
    add(Bus(104, "Garten\\User"));
    const int watch = add("11003|0|104|102|1|0|5");
    fill(11002, 3);
    QTreeWidgetItem* haus = folder("Haus");
    ASSERT_TRUE(haus);
    EXPECT_EQ(CountUsedInBranch(p, haus, true), 1);
    EXPECT_EQ(CountUsedInBranch(p, haus, false), 0);

    EXPECT_FALSE(DeleteTreeNode(p, haus, {}, {}, true, false, true, true));
    EXPECT_NE(lastMessage().find("Ordner"), std::string::npos);
    // A refused folder gives a message only, where a refused single object opens the cross
    // reference dialog.
    EXPECT_EQ(modals(), 0);
    for (int i : {a, deep, c})
        EXPECT_FALSE(p.GetLine(i).empty());

    p.DeleteLine(watch, true);
    // Needed because the next call passes true as its sixth argument, which asks first; the calls
    // with false there run without an answer.
    ui.messageAnswers.push_back(MsgResult::Yes);
    EXPECT_TRUE(DeleteTreeNode(p, folder("Haus"), {}, {}, true, true, true, true));
    for (int i : {a, deep, c})
        EXPECT_TRUE(p.GetLine(i).empty());
    EXPECT_FALSE(folder("Haus"));
    EXPECT_TRUE(folder("Garten"));
}

TEST_F(DeleteTest, DecliningTheQuestionChangesNothing)
{
    const int a = add(Bus(101, "A"));
    fill(11002, 3);
    ui.messageAnswers.push_back(MsgResult::No);
    EXPECT_FALSE(DeleteTreeNode(p, node(101), {}, {}, true, true, true, true));
    EXPECT_FALSE(p.GetLine(a).empty());
    EXPECT_TRUE(node(101));
}

// A page is deleted together with its elements, so a use of an element blocks it like a use of the
// page. Element 501 naming page 500 doesn't count, as both would go at once.
TEST_F(DeleteTest, SubLinesCountInTheUsageTestReferencesFromInsideDoNot)
{
    p.ClientLines.push_back("10005|0|Client1");
    const int bus = add(Bus(101, "Licht"));
    const int page = add(Page(500, "Client1", "Seiten\\Start"));
    const int el = add(Element(501, 500, "Taster", 101));
    add(Element(502, 500, "Lampe", 0));
    addCmd(ElementCommand(501, 101));
    // Another page's watch names the first element.
    const int outside = add("11003|0|101|501|1|0|5");
    // The element names its own page: a reference from inside.
    p.SetLine(el, Element(501, 500, "Taster", 500));
    fill(18001, 4);
    ASSERT_TRUE(node(500));
    EXPECT_EQ(p.IsLineUsed(page), 1); // only its own element names it

    // Only the watch on element 501 blocks here: once it is deleted the same call passes, though
    // 501 still names the page.
    EXPECT_FALSE(DeleteTreeNode(p, node(500), kPageFields, kPageTypes, true, false, true, true));
    EXPECT_EQ(modals(), 1);
    EXPECT_FALSE(p.GetLine(el).empty());

    p.DeleteLine(outside, true);
    EXPECT_TRUE(DeleteTreeNode(p, node(500), kPageFields, kPageTypes, true, false, true, true));
    EXPECT_TRUE(p.GetLine(page).empty());
    EXPECT_TRUE(p.GetLine(el).empty());
    for (const std::string& c : p.Commands)
        EXPECT_TRUE(c.empty()) << c;
    // The deleted element command was the last user of the bus, since SetLine had already moved
    // the element's own reference from 101 to 500.
    EXPECT_EQ(p.IsLineUsed(bus), 0);
}

// Deleting an 18101 line leaves its picture on disk until the next Save removes it, so a project
// closed without saving keeps its files.
TEST_F(DeleteTest, BackgroundPictureGoesOnlyWithTheSavedProject)
{
    p.ClientLines.push_back("10005|0|Client1");
    const std::string dir = tmp.path() + "/proj/Demo/Client1/visubg/";
    MakeFolders(dir);
    ASSERT_TRUE(WriteFileAtomic(dir + "V7.png", "png"));
    ASSERT_TRUE(WriteFileAtomic(dir + "V8.png", "png"));
    add("18101|7|Client1|Bild|V7|V7.png");
    add("18101|8|Client1|Unsicher|V8|../V8.png"); // not one segment: no file of ours
    fill(18101, 4);
    EXPECT_TRUE(DeleteTreeNode(p, node(7), {}, {}, true, false, true, true));
    EXPECT_TRUE(DeleteTreeNode(p, node(8), {}, {}, true, false, true, true));
    EXPECT_TRUE(FileExists(dir + "V7.png"));
    ASSERT_TRUE(p.Save());
    EXPECT_FALSE(FileExists(dir + "V7.png"));
    // The name ../V8.png points out of visubg, so the V8.png inside must not be taken for it.
    EXPECT_TRUE(FileExists(dir + "V8.png"));
}

TEST_F(DeleteTest, BackgroundPictureStaysWhenTheProjectIsClosedUnsaved)
{
    const std::string dir = tmp.path() + "/proj/Demo/Client1/visubg/";
    MakeFolders(dir);
    ASSERT_TRUE(WriteFileAtomic(dir + "V7.png", "png"));
    add("18101|7|Client1|Bild|V7|V7.png");
    fill(18101, 4);
    EXPECT_TRUE(DeleteTreeNode(p, node(7), {}, {}, true, false, true, true));
    // Kept across Reset and put back, so the later Save runs for the same project path and would
    // remove V7.png if the pending removal had survived.
    const std::string file = p.FileName;
    p.Reset(); // another project is opened
    p.FileName = file;
    ASSERT_TRUE(p.Save());
    EXPECT_TRUE(FileExists(dir + "V7.png"));
}

// List rows carry the line index as text in column 1, command rows the command index in column 0.
TEST_F(DeleteTest, ListAndCommandRows)
{
    const int a = add(Bus(101, "A"));
    const int b = add(Bus(102, "B"));
    add("11003|0|102|101|1|0|5");
    addCmd(TimerCommand(200, 101));
    QTreeWidget list;
    list.setColumnCount(2);
    auto row = [&](const std::string& t) {
        auto* r = new QTreeWidgetItem(&list);
        r->setText(1, ToQ(t));
        return r;
    };
    QTreeWidgetItem* ra = row(std::to_string(a));
    QTreeWidgetItem* rb = row(std::to_string(b));
    QTreeWidgetItem* rx = row("x");
    EXPECT_FALSE(DeleteListItem(p, rx, -1)); // not a number: no message
    EXPECT_EQ(messages(), 0);
    EXPECT_FALSE(DeleteListItem(p, ra, -1)); // used
    EXPECT_EQ(messages(), 1);
    ui.messageAnswers.push_back(MsgResult::Yes);
    EXPECT_TRUE(DeleteListItem(p, rb, -1));
    EXPECT_TRUE(p.GetLine(b).empty());
    EXPECT_EQ(list.topLevelItemCount(), 2);

    QTreeWidget cmds;
    cmds.setColumnCount(1);
    auto* rc = new QTreeWidgetItem(&cmds);
    rc->setText(0, "0");
    ui.messageAnswers.push_back(MsgResult::No);
    EXPECT_FALSE(DeleteCommandItem(p, rc));
    EXPECT_FALSE(p.Commands[0].empty());
    EXPECT_TRUE(DeleteCommandItemEx(p, rc, false, true));
    EXPECT_TRUE(p.Commands[0].empty());
}

// The cases run in order on the same project: the first two leave EG alone, the third turns it
// into Erd ge sch, and the fourth starts from that name.
TEST_F(DeleteTest, RenameFolderMasksPathCharsAndMergesWithASibling)
{
    const int a = add(Bus(101, "Haus\\EG\\A"));
    const int b = add(Bus(102, "Haus\\EG\\Flur\\B"));
    const int c = add(Bus(103, "Haus\\OG\\C"));
    fill(11002, 3);

    struct Case {
        const char* answer;
        const char* expectA;
    } cases[] = {
        {"", "Haus\\EG\\A"},        // empty: nothing
        {"EG", "Haus\\EG\\A"},      // the same name: nothing
        {"Erd|ge\"sch", "Haus\\Erd ge sch\\A"},
        {"OG", "Haus\\OG\\A"},      // a sibling's name: accepted
    };
    for (const Case& k : cases) {
        QTreeWidgetItem* f = folder("Haus\\EG");
        if (!f)
            f = folder("Haus\\Erd ge sch");
        ASSERT_TRUE(f);
        ui.inputAnswers.push_back(k.answer);
        RenameFolder(p, f, 3);
        // Field 3 of a bus line is its path. In Erd|ge"sch the bar, which separates fields, and
        // the quote each become a blank.
        EXPECT_EQ(TQz2Line(p.GetLine(a)).GetStr(3), k.expectA) << k.answer;
    }
    EXPECT_EQ(TQz2Line(p.GetLine(b)).GetStr(3), "Haus\\OG\\Flur\\B");
    // Filled again, the two folders are one.
    fill(11002, 3);
    QTreeWidgetItem* og = folder("Haus\\OG");
    ASSERT_TRUE(og);
    EXPECT_EQ(folder("Haus")->childCount(), 1);
    EXPECT_EQ(og->childCount(), 3); // Flur, A, C
    EXPECT_EQ(TQz2Line(p.GetLine(c)).GetStr(3), "Haus\\OG\\C");
}

// The command belongs to element 501, so the use is reported for its page 500. Slot 1 is the
// position of Client1 in ClientLines, counted from 0.
TEST_F(DeleteTest, ElementCommandUseNamesPageElementAndClient)
{
    p.ClientLines.push_back("10005|0|Client0");
    p.ClientLines.push_back("10005|0|Client1");
    add(Bus(101, "Licht"));
    add(Page(500, "Client1", "Seiten\\Start"));
    add(Element(501, 500, "Taster", 0));
    addCmd(ElementCommand(501, 101));
    std::vector<TQz2Project::TCaptionItem> uses = p.FindUses(idx(101));
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0].type, 18001);
    EXPECT_EQ(uses[0].id, 500);
    EXPECT_EQ(uses[0].clientSlot, 1);
    EXPECT_EQ(uses[0].caption.rfind("Start (Taster / ", 0), 0u) << uses[0].caption;
    EXPECT_EQ(TQz2Project::UseErrorLine(uses[0]).substr(0, 17), "500|18001|0|1|Sta");

    // Nothing found: no dialog, no rows.
    const int searches = tlink.useSearches;
    ShowUses(p, nullptr, 500, idx(500), 1);
    EXPECT_EQ(modals(), 0);
    EXPECT_TRUE(tlink.errorRows.empty());
    EXPECT_EQ(tlink.useSearches, searches + 1); // the error tab is shown all the same
}

} // namespace
