// The logic exchange package: what the export writes, what the import
// makes of it, and what it does with damaged or foreign files.
#include "logiclist/logiclisttest.h"

#include "core/project/globallib.h"
#include "editors/logic/model/logicexchange.h"
#include "forms/importstep.h"
#include "shell/dialogscripts.h"
#include "platform/files.h"
#include "platform/strings.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <map>

namespace qztest {
namespace {

using namespace qz;
namespace lx = qz::logic;

// Four builders for the tags an exchange line carries in place of numbers. An ID tag marks the
// line's own ID and has the import hand out a new one; a CHGID tag elsewhere with the same OLDID
// becomes that new ID. POSX and POSY carry offsets that are added to the insert point.
std::string id(int n) { return CmdTag("ID", "OLDID", std::to_string(n)); }
std::string chg(int n) { return CmdTag("CHGID", "OLDID", std::to_string(n)); }
std::string posx(int n) { return CmdTag("POSX", "REL", std::to_string(n)); }
std::string posy(int n) { return CmdTag("POSY", "REL", std::to_string(n)); }

// Fixture with one project of three logic pages: 500 is exported, 600 holds the output row that a
// connector on page 500 points to, and 700 is the empty page imports go to. The expected texts in
// the tests are derived from the lines added in SetUp, so a change there shifts them.
class LogicExchangeTest : public LogicListTest {
protected:
    void SetUp() override
    {
        LogicListTest::SetUp();
        auto& p = Project();
        // New IDs are counted up from here, so the first one an import hands out is 2001. The
        // value lies above the IDs used below.
        p.LastID = 2000;
        add("11002|1001|Licht\\Flur|1");
        add("11002|1002|Licht\\Bad|1");
        add("20100|600|0|0|Andere|1600|1131");
        add("20109|610|600|0|Aus2|10|10|1|0");
        add("20110|620|600|610|K1|1|2|0|0");
        add("20100|500|0|0|Seite|1600|1131");
        add("20101|501|500|0|Und|100|80|3|77|0|0|0");
        add("20111|0|500|501||1|42");
        // The box's two rows are added in reverse, row 2 before row 1, so that the export has
        // something to sort. Row 2 has kind 3 and names page 600 and row 620; row 1 has kind 2 and
        // names object 1001.
        add("20107|510|500|0|Ein|20|40|2|0");
        add("20108|0|500|510||2|3|600|620");
        add("20108|0|500|510||1|2|1001");
        add("20109|520|500|0|Aus|400|60|1|0");
        add("20110|521|500|520|Lampe|1|1|1002|1");
        // Commands are kept in a list of their own. This one hangs off output row 521, not off an
        // element, so the export has to follow element 520 to its row and from there to the
        // command.
        addCommand("20200|521|0|0|1002|0|0");
        add("20106|530|500|0|Hallo|300|300|0");
        // Block 502 is left out of marked(), and the last connection below joins it to 501. That
        // connection must therefore be missing from the package.
        add("20101|502|500|0|Oder|700|80|4|0|0|0|0");
        add("20105|0|500|0|501|0|510|0|0");
        add("20105|0|500|0|520|0|501|0|1");
        add("20105|0|500|0|502|0|501|0|0");
        add("20100|700|0|0|Ziel|1600|1131");
    }
    static lx::TLogicExport marked(bool library = false)
    {
        // The request most tests share: four of the five elements of page 500, bound for a file
        // or, with library set, for the library.
        lx::TLogicExport e;
        e.pageId = 500;
        e.elementIds = {530, 520, 510, 501}; // any order: the page's order counts
        e.toLibrary = library;
        return e;
    }
    std::string path(const std::string& name) const { return tmp.path() + "/" + name; }
    static std::vector<std::string> fileLines(const std::string& file)
    {
        // A file that can't be read gives an empty list, so a failed write shows up as a plain
        // mismatch. Blank lines are dropped, which means these tests don't notice them.
        auto text = ReadFile(file);
        std::vector<std::string> lines = text ? SplitLines(*text) : std::vector<std::string>{};
        std::erase_if(lines, [](const std::string& l) { return l.empty(); });
        return lines;
    }
};

TEST_F(LogicExchangeTest, FileModeWritesTheMarkedElementsWithWhatHangsOffThem)
{
    auto& p = Project();
    // The package names objects and the connector's target by these texts, not by ID, so that
    // another project can map them. They are fetched from the project because the expected lines
    // below embed them.
    const std::string obj1 = p.GetLibObjectText(1, 11002, 1001), obj2 = p.GetLibObjectText(1, 11002, 1002);
    const std::string target = p.GetLibObjectText(1, 20300, 620);
    ASSERT_TRUE(lx::WriteLogicPackage(p, marked(), path("a.zjl")));
    // Two header lines, then eleven body lines. Offsets are the position minus the reference
    // point: block 501 at 100,80 becomes 80,40 and the output box at 400,60 becomes 380,20.
    // NEW_PID stands for the page, NEW_GRP for the group and UID for a number the import makes up.
    // The row ID 521 gets an ID tag because the command refers to it.
    const std::vector<std::string> expected = {
        "IMPORT:LOGIC,VERSION:1.0",
        "PROJ:" + p.Identity,
        // The reference point is the smallest x (20) and y (40).
        "20101|" + id(501) + "|<?NEW_PID?>|0|Und|" + posx(80) + "|" + posy(40) + "|3|<?CMD CMD=\"UID\" ?>|<?NEW_GRP?>|0|0",
        "20111|0|<?NEW_PID?>|" + chg(501) + "||1|42",
        "20107|" + id(510) + "|<?NEW_PID?>|0|Ein|" + posx(0) + "|" + posy(0) + "|2|<?NEW_GRP?>",
        // Rows by row number; they keep their ID field.
        "20108|0|<?NEW_PID?>|" + chg(510) + "||1|2|" + obj1,
        "20108|0|<?NEW_PID?>|" + chg(510) + "||2|3|<?CMD CMD=\"GETPID\" FIELD=\"9\" ?>|" + target,
        "20109|" + id(520) + "|<?NEW_PID?>|0|Aus|" + posx(380) + "|" + posy(20) + "|1|<?NEW_GRP?>",
        "20110|" + id(521) + "|<?NEW_PID?>|" + chg(520) + "|Lampe|1|1|" + obj2 + "|1",
        "20200|" + chg(521) + "|0|0|" + obj2 + "|0|0",
        "20106|" + id(530) + "|<?NEW_PID?>|0|Hallo|" + posx(280) + "|" + posy(260) + "|<?NEW_GRP?>",
        // Only connections between marked elements.
        "20105|0|<?NEW_PID?>|0|" + chg(501) + "|0|" + chg(510) + "|0|0",
        "20105|0|<?NEW_PID?>|0|" + chg(520) + "|0|" + chg(501) + "|0|1",
    };
    EXPECT_EQ(fileLines(path("a.zjl")), expected);
    // The scratch batch is gone from the library again.
    EXPECT_TRUE(p.GlobalLib->Items.empty());
}

TEST_F(LogicExchangeTest, ImportPlacesAtTheInsertPointWithNewIdsEveryTime)
{
    auto& p = Project();
    ASSERT_TRUE(lx::WriteLogicPackage(p, marked(), path("a.zjl")));
    // Answers the import step for both imports. The objects resolve to themselves, which is why
    // 1001, 1002, 600 and 620 are expected again further down.
    InstallSameProjectStep();
    lx::TLogicImport into;
    into.pageId = 700;
    into.x = 100;
    into.y = 50;
    lx::TLogicImportResult first, second;
    // Lines and commands are counted separately because the import appends to two lists. The
    // counts taken between the imports mark where the second one starts.
    const int lines0 = p.LineCount(), cmds0 = p.CommandCount();
    ASSERT_TRUE(lx::ImportLogicFile(p, nullptr, path("a.zjl"), into, first));
    const int lines1 = p.LineCount(), cmds1 = p.CommandCount();
    ASSERT_TRUE(lx::ImportLogicFile(p, nullptr, path("a.zjl"), into, second));
    EXPECT_EQ(first.linesLeftOut, 0);
    // Ten object lines plus one command; the counter covers both lists.
    EXPECT_EQ(first.linesAdded, 11);
    ASSERT_EQ(first.elementIds.size(), 4u);
    ASSERT_EQ(second.elementIds.size(), 4u);
    // Compares each new element of one import with each of the other: importing the same file
    // twice must not reuse an ID.
    for (int a : first.elementIds)
        for (int b : second.elementIds)
            EXPECT_NE(a, b);
    EXPECT_EQ(messages(), 0);
    EXPECT_TRUE(p.Modified);

    // The first import, field by field: block 2001, input box 2003, output
    // box 2005 with row 2006, text 2008 (2002/2004 the box rows' IDs, 2007 ...).
    const std::vector<std::string> got = linesFrom(lines0);
    // linesFrom runs to the end of the project, so the second import's lines follow the first ten.
    // The assertion guards the fixed indexes used below.
    ASSERT_GE(got.size(), 10u);
    // elementIds follows the order of the file: block, input box, output box, text. Rows and
    // connections aren't listed there.
    const int block = first.elementIds[0], inBox = first.elementIds[1], outBox = first.elementIds[2],
              text = first.elementIds[3];
    TQz2Line b(got[0]);
    EXPECT_EQ(b.GetIntDef(1, 0), 20101);
    EXPECT_EQ(b.GetIntDef(2, 0), block);
    EXPECT_EQ(b.GetStr(3), "700");
    EXPECT_EQ(b.GetStr(6), "180"); // 100 + 80
    EXPECT_EQ(b.GetStr(7), "90");  // 50 + 40
    // The UID tag has become a positive number, and the group field is 0 because grouping wasn't
    // switched on.
    EXPECT_GT(b.GetIntDef(9, 0), 0);
    EXPECT_EQ(b.GetStr(10), "0");
    EXPECT_EQ(got[1], "20111|0|700|" + std::to_string(block) + "||1|42");
    TQz2Line in(got[2]);
    EXPECT_EQ(in.GetStr(6), "100"); // the upper-left element lands on the point
    EXPECT_EQ(in.GetStr(7), "50");
    // Input-box rows get IDs of their own; the connector row finds its page.
    TQz2Line row1(got[3]), row2(got[4]);
    // The file had 0 in the ID field of both rows, yet each gets a new ID on import.
    EXPECT_GT(row1.GetIntDef(2, 0), 0);
    EXPECT_NE(row1.GetIntDef(2, 0), row2.GetIntDef(2, 0));
    EXPECT_EQ(row1.GetStr(4), std::to_string(inBox));
    EXPECT_EQ(row1.GetStr(8), "1001");
    // GETPID with FIELD 9 looks up the page of whatever field 9 names. Field 9 resolves to row
    // 620, which lies on page 600, so field 8 becomes 600.
    EXPECT_EQ(row2.GetStr(8), "600");
    EXPECT_EQ(row2.GetStr(9), "620");
    TQz2Line outRow(got[6]);
    EXPECT_EQ(outRow.GetStr(4), std::to_string(outBox));
    EXPECT_EQ(TQz2Line(got[7]).GetIntDef(2, 0), text);
    EXPECT_EQ(got[8], "20105|0|700|0|" + std::to_string(block) + "|0|" + std::to_string(inBox) + "|0|0");
    EXPECT_EQ(got[9], "20105|0|700|0|" + std::to_string(outBox) + "|0|" + std::to_string(block) + "|0|1");
    // The row's command follows the new row ID, each time.
    ASSERT_EQ(cmds1 - cmds0, 1);
    // The command was written with CHGID 521, so its second field has to be the new ID of the
    // output row, which is the seventh line of the import.
    EXPECT_EQ(p.Commands[size_t(cmds0)], "20200|" + outRow.GetStr(2) + "|0|0|1002|0|0");
    // Index 6 counted from the second import's start is the same output row again, now under
    // another ID. Its command must name that one and not the first import's row.
    const std::string secondRow = TQz2Line(linesFrom(lines1)[6]).GetStr(2);
    EXPECT_NE(secondRow, outRow.GetStr(2));
    EXPECT_EQ(p.Commands[size_t(cmds1)], "20200|" + secondRow + "|0|0|1002|0|0");
}

TEST_F(LogicExchangeTest, LibraryModeKeepsTheBatchAndRefusesASecondPage)
{
    auto& p = Project();
    // With toLibrary set the tagged lines stay in GlobalLib, where the file mode clears them after
    // writing.
    ASSERT_TRUE(lx::TagLogicElements(p, marked(true), nullptr));
    std::vector<std::string> texts;
    p.GlobalLib->GetTexts(texts, 0, 1);
    ASSERT_EQ(texts.size(), 11u);
    // Library lines differ from file lines in two ways: page and group use the LOG_PID and LOG_GRP
    // tags, and the positions stay as they are on the page, 100 and 80 rather than 80 and 40.
    EXPECT_EQ(texts[0], "20101|" + id(501) + "|<?CMD CMD=\"LOG_PID\" ?>|0|Und|" + posx(100) + "|" + posy(80)
                            + "|3|<?CMD CMD=\"UID\" ?>|<?CMD CMD=\"LOG_GRP\" ?>|0|0");
    // The library notes which page the batch came from and the width of that page, 1600 in its
    // line. The page ID is what a later export can be compared with.
    EXPECT_EQ(p.GlobalLib->LogicPageId, 500);
    EXPECT_EQ(p.GlobalLib->LogicWidth, 1600);
    // The same elements again replace themselves.
    ASSERT_TRUE(lx::TagLogicElements(p, marked(true), nullptr));
    texts.clear();
    p.GlobalLib->GetTexts(texts, 0, 1);
    // Still 11 and not 22, so tagging the same elements twice doesn't double the batch.
    EXPECT_EQ(texts.size(), 11u);
    // Box 610 lies on page 600 while the library holds elements of page 500. A batch belongs to
    // one page, so the call fails with a message.
    lx::TLogicExport other;
    other.pageId = 600;
    other.elementIds = {610};
    other.toLibrary = true;
    EXPECT_FALSE(lx::TagLogicElements(p, other, nullptr));
    EXPECT_EQ(lastMessage(), App().GetTextByKey("msg.lib_onepage_l"));
}

TEST_F(LogicExchangeTest, ExportAsksForTheFileAfterTheExportStep)
{
    auto& p = Project();
    // The answer has no extension; the export appends .zjl, as the check for b.zjl shows.
    ui.fileAnswers.push_back(path("b"));
    int steps = 0;
    // Counts the calls and confirms each time, since the count is above zero once incremented.
    SetExportStepDialog([&](QWidget*, std::vector<std::string>&) { return ++steps > 0; });
    EXPECT_TRUE(lx::ExportLogicElements(p, nullptr, marked()));
    SetExportStepDialog(nullptr);
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(FileExists(path("b.zjl")));
    // The folder of the chosen file is remembered with a trailing slash.
    EXPECT_EQ(App().ExchangeFolder, tmp.path() + "/");
    // Cancelled save dialog: nothing written, the library is empty again.
    EXPECT_FALSE(lx::ExportLogicElements(p, nullptr, marked()));
    EXPECT_TRUE(p.GlobalLib->Items.empty());
}

// Damaged and foreign files: each row is the body after the header.
struct Hostile {
    // Shown by SCOPED_TRACE, so a failure in the shared loop tells which case it belongs to.
    const char* name;
    std::vector<std::string> body;
    // Expected counts for the whole body. None of the cases adds a command, so added can be
    // checked against the number of new object lines as well.
    int added, leftOut;
    std::string check; // expected last added object line, "" to skip
};

TEST_F(LogicExchangeTest, HostileFilesLeaveOutWhatCannotBeResolved)
{
    auto& p = Project();
    // A valid input box with old ID 5 and offset 0,0. It gives the CHGID 5 of a following line
    // something to refer to, and takes ID 2001, which leaves 2002 for the row after it.
    const std::string box = "20107|" + id(5) + "|<?NEW_PID?>|0|B|" + posx(0) + "|" + posy(0) + "|1";
    // A line is left out when its type is foreign, a tag is malformed, an old ID is unknown, or it
    // names an element or row of the project by plain number. Other oddities are repaired: page
    // 999 becomes 700, and row ID 501, taken in this project, becomes 2002. GETPID on 620 gives
    // 600, but on 501, a block and not a row, it gives 0. Offsets 1 and 2 at insert point 10,20
    // end up as 11 and 22.
    const std::vector<Hostile> cases = {
        {"foreign line types", {"11002|" + id(1) + "|X|1", "20000|" + id(2) + "|A\\B|0|3|0", box}, 1, 2, ""},
        {"field 3 of another page", {"20106|" + id(5) + "|999|0|T|" + posx(1) + "|" + posy(2) + "|0"}, 1, 0,
         "20106|2001|700|0|T|11|22|0"},
        {"GETPID on a non-row", {box, "20108|0|<?NEW_PID?>|" + chg(5) + "||1|3|<?CMD CMD=\"GETPID\" FIELD=\"9\" ?>|501"}, 2, 0,
         "20108|2002|700|2001||1|3|0|501"},
        {"GETPID on a row", {box, "20108|0|<?NEW_PID?>|" + chg(5) + "||1|3|<?CMD CMD=\"GETPID\" FIELD=\"9\" ?>|620"}, 2, 0,
         "20108|2002|700|2001||1|3|600|620"},
        {"unknown CHGID", {box, "20111|0|<?NEW_PID?>|" + chg(77) + "||0|1"}, 1, 1, ""},
        {"unterminated tag", {"20106|<?CMD CMD=\"ID\" OLDID=\"5\" |700|0|T|1|1|0", box}, 1, 1, ""},
        {"other spacing", {"20106|<?CMD CMD=\"ID\"  OLDID=\"5\" ?>|700|0|T|1|1|0"}, 0, 1, ""},
        {"row ID already in use", {box, "20108|501|<?NEW_PID?>|" + chg(5) + "||1|1|7"}, 2, 0, "20108|2002|700|2001||1|1|7"},
        {"an element without its ID tag", {"20106|77|<?NEW_PID?>|0|T|" + posx(0) + "|" + posy(0) + "|0"}, 0, 1, ""},
        {"a command on a row of the project", {box, "20200|521|0|0|1002|0|0"}, 1, 1, ""},
        {"a connection to an element of the project", {box, "20105|0|<?NEW_PID?>|0|501|0|" + chg(5) + "|0|0"}, 1, 1, ""},
        {"an element cut before its page", {"20106|" + id(5)}, 0, 1, ""},
        {"unknown tag is passed over", {"20106|" + id(5) + "|0|0|<?CMD CMD=\"FOO\" ?>|" + posx(0) + "|" + posy(0) + "|0"}, 1, 0,
         "20106|2001|700|0|<?CMD CMD=\"FOO\" ?>|10|20|0"},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case at 2001 again, so the expected lines don't depend on the cases before.
        // Lines of earlier cases stay in the project, which is why the start index is taken anew
        // below.
        p.LastID = 2000;
        // Forgets the messages of the previous case; otherwise the check for no messages would
        // count them.
        ui.calls.clear();
        // The header is valid, so the body reaches the handling of single lines.
        std::vector<std::string> lines = {"IMPORT:LOGIC,VERSION:1.0", "PROJ:X"};
        lines.insert(lines.end(), c.body.begin(), c.body.end());
        const int from = p.LineCount();
        lx::TLogicImport into;
        into.pageId = 700;
        into.x = 10;
        into.y = 20;
        lx::TLogicImportResult r;
        // True even for the cases that add nothing: unusable lines don't make the import fail,
        // they are just counted and reported.
        EXPECT_TRUE(lx::ImportLogicLines(p, nullptr, lines, into, r));
        EXPECT_EQ(r.linesAdded, c.added);
        EXPECT_EQ(r.linesLeftOut, c.leftOut);
        const std::vector<std::string> added = linesFrom(from);
        EXPECT_EQ(int(added.size()), c.added);
        // back() on an empty list is undefined, so a case that added nothing is left to the count
        // check above.
        if (!c.check.empty() && !added.empty()) {
            EXPECT_EQ(added.back(), c.check);
        }
        // The user learns how many lines were left out.
        if (c.leftOut > 0) {
            EXPECT_EQ(lastMessage(), App().GetTextFmt("logui", "msg_import_left_out", c.leftOut));
        } else {
            EXPECT_EQ(messages(), 0);
        }
        // Holds for the lines that came with page 999 or 0 too: whatever the file says, an import
        // stays on the page it was given.
        for (const std::string& l : added)
            EXPECT_EQ(TQz2Line(l).GetStr(3), "700");
    }
}

TEST_F(LogicExchangeTest, AWrongHeaderImportsNothingSilently)
{
    auto& p = Project();
    const int lines = p.LineCount();
    lx::TLogicImportResult r;
    // An empty file, another package kind and another version. Unlike a valid header with an
    // unusable body, each of these returns false, and no left-out message appears.
    for (const std::vector<std::string>& file :
         {std::vector<std::string>{}, std::vector<std::string>{"IMPORT:VISU,VERSION:1.0", "20106|0|0|0|T|1|1|0"},
          std::vector<std::string>{"IMPORT:LOGIC,VERSION:2.0", "20106|0|0|0|T|1|1|0"}})
        EXPECT_FALSE(lx::ImportLogicLines(p, nullptr, file, {700, 0, 0}, r));
    EXPECT_EQ(p.LineCount(), lines);
    EXPECT_EQ(messages(), 0);
}

TEST_F(LogicExchangeTest, CancelledMappingAddsNothing)
{
    auto& p = Project();
    ASSERT_TRUE(lx::WriteLogicPackage(p, marked(), path("a.zjl")));
    // Returning false from the step stands for the user cancelling it.
    SetImportStepDialog([](QWidget*, TImportStepRequest&, TImportStepResult&) { return false; });
    // Taken after the export and before the import. LastID is compared as well, because a
    // cancelled import must not use up IDs.
    const int lines = p.LineCount(), last = p.LastID;
    lx::TLogicImportResult r;
    EXPECT_FALSE(lx::ImportLogicFile(p, nullptr, path("a.zjl"), {700, 0, 0}, r));
    EXPECT_EQ(p.LineCount(), lines);
    EXPECT_EQ(p.LastID, last);
}

TEST_F(LogicExchangeTest, RoundTripIntoAnotherProjectMapsTheObjects)
{
    auto& p = Project();
    ASSERT_TRUE(lx::WriteLogicPackage(p, marked(), path("a.zjl")));
    // A second project whose objects have other IDs.
    p.Reset();
    // The same object names as before under other IDs, plus a page, an output box and a row that
    // can stand in for 620. None of the old IDs exists here, so an unmapped number would show.
    p.LastID = 5000;
    add("11002|3001|Licht\\Flur|1");
    add("11002|3002|Licht\\Bad|1");
    add("20100|3100|0|0|Neu|1600|1131");
    add("20109|3110|3100|0|Aus|10|10|1|0");
    add("20110|3120|3100|3110|K1|1|2|0|0");
    // The wiring's import step, and in it the wiring's pickers: the objects
    // window for the bus objects, the connection target picker for the row.
    const std::map<std::string, int> targets = {{"1001", 3001}, {"1002", 3002}, {"620", 3120}};
    // Carries the choice from the import step to the picker it opens. Both are answered by the
    // same handler, in nested calls, so the value has to live outside it.
    int pick = 0;
    int dialogs = 0, objectPicks = 0, targetPicks = 0;
    // Called once for each window. Clicking btnEdit in the import step opens a picker, which
    // enters this handler again before the click returns.
    ui.onModal = [&](QDialog& d) {
        if (auto* objects = ShownAs<TFKObjekt>(d)) {
            ++objectPicks;
            return ChooseCommObject(*objects, pick);
        }
        if (auto* target = ShownAs<TFLogikGuiKonn>(d)) {
            ++targetPicks;
            return ChooseConnectionTarget(*target, 3100, pick);
        }
        auto* im = ShownAs<TFGlobalCopyIm>(d);
        EXPECT_NE(im, nullptr);
        if (!im)
            return 0;
        ++dialogs;
        // Asks for the imported elements to be grouped; the group checks at the end depend on it.
        im->cbGroup->setChecked(true);
        // The row must be current and pick set before the click, since the picker runs inside it.
        for (int r = 0; r < im->lvItems->topLevelItemCount(); ++r) {
            QTreeWidgetItem* row = im->lvItems->topLevelItem(r);
            for (const auto& [old, now] : targets)
                if (row->text(4) == QString::fromStdString(old))
                    pick = now;
            im->lvItems->setCurrentItem(row);
            im->btnEdit->click();
        }
        im->btnOk->click();
        return im->Result;
    };
    lx::TLogicImportResult r;
    ASSERT_TRUE(lx::ImportLogicFile(p, nullptr, path("a.zjl"), {3100, 0, 0}, r));
    EXPECT_EQ(dialogs, 1);
    // Object 1002 occurs twice in the file, in the output row and in its command, but is asked for
    // once.
    EXPECT_EQ(objectPicks, 2);
    EXPECT_EQ(targetPicks, 1);
    EXPECT_EQ(r.linesLeftOut, 0);
    ASSERT_EQ(r.elementIds.size(), 4u);
    // The rows name the mapped objects and the mapped target row's page.
    bool sawObject = false, sawTarget = false, sawOut = false;
    // This project had no input-box rows of its own, so a row of kind 2 or 3 can only come from
    // the import.
    for (int i = 1; i < p.LineCount(); ++i) {
        TQz2Line l(p.Lines[size_t(i)]);
        if (l.GetIntDef(1, 0) == 20108 && l.GetIntDef(7, 0) == 2)
            sawObject = l.GetStr(8) == "3001";
        // Page 3100 is looked up from the mapped row 3120; the old page 600 doesn't carry over.
        if (l.GetIntDef(1, 0) == 20108 && l.GetIntDef(7, 0) == 3)
            sawTarget = l.GetStr(8) == "3100" && l.GetStr(9) == "3120";
        // The project already has output row K1, so the imported one is told apart by its name.
        if (l.GetIntDef(1, 0) == 20110 && l.GetStr(5) == "Lampe")
            sawOut = l.GetStr(8) == "3002";
    }
    EXPECT_TRUE(sawObject);
    EXPECT_TRUE(sawTarget);
    EXPECT_TRUE(sawOut);
    // Grouped: every element carries the same new group number.
    const std::string group = TQz2Line(lineOfId(r.elementIds[0])).GetStr(10);
    EXPECT_NE(group, "0");
    EXPECT_EQ(TQz2Line(lineOfId(r.elementIds[3])).GetStr(8), group);
}

} // namespace
} // namespace qztest
