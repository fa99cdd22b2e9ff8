// Loading a page from its lines, with the repairs a load makes, and the
// page formats file.
#include "logicfixture.h"

#include <functional>

using namespace qz;
using namespace qztest;

namespace {

struct Fixture {
    int oldBlock, box, dup1, dup2, cross, unknown, unknownConn, unknownFix, goodFix;
};

Fixture addFixture(LogicTest&, const std::function<int(const std::string&)>& add)
{
    Fixture f{};
    add("20100|100|0|0|Seite|800|600");
    f.oldBlock = add("20101|1|100|0|Alt|100|100|1|0"); // 9 fields: no group yet
    add("20101|2|100|0||300|100|3|0|0|0|0");
    f.box = add("20107|3|100|0|Eingang|10|10|1"); // 8 fields
    add("20108|0|100|3||1|1|42");
    f.unknown = add("20101|5|100|0|Weg|400|300|99|0|0|0|0");
    f.dup1 = add("20105|0|100|0|2|0|1|0|0");
    f.dup2 = add("20105|0|100|0|2|0|1|0|0");
    add("20105|0|100|0|1|0|3|0|1");
    f.cross = add("20105|0|100|0|1|1|77|0|0"); // element 77 lives on page 200
    add("20101|77|200|0|Fremd|10|10|1|0|0|0|0");
    f.unknownConn = add("20105|0|100|0|5|0|1|0|0");
    f.unknownFix = add("20111|0|100|5||0|7");
    f.goodFix = add("20111|0|100|1||1|5");
    return f;
}

class LoadTest : public LogicTest {};

TEST_F(LoadTest, RepairsWithYesForTheUnknownGate)
{
    const Fixture f = addFixture(*this, [this](const std::string& l) { return add(l); });
    ui.messageAnswers = {MsgResult::Yes};
    load();
    ASSERT_EQ(ui.calls.size(), 1u); // only the unknown gate asks
    EXPECT_EQ(page->Count(), 3);     // two blocks and the box
    // Duplicate 20105: the second line is gone, the connection shown once.
    EXPECT_FALSE(p.GetLine(f.dup1).empty());
    EXPECT_TRUE(p.GetLine(f.dup2).empty());
    const int b2 = page->FindItemByID(2);
    EXPECT_EQ(item(b2).Inputs[0].ConnCount(), 1);
    // Cross-page connection: ignored and kept.
    EXPECT_FALSE(p.GetLine(f.cross).empty());
    EXPECT_EQ(item(page->FindItemByID(1)).Inputs[1].ConnCount(), 0);
    // The unknown block, its connection and its fixed value are removed.
    EXPECT_TRUE(p.GetLine(f.unknown).empty());
    EXPECT_TRUE(p.GetLine(f.unknownConn).empty());
    EXPECT_TRUE(p.GetLine(f.unknownFix).empty());
    // Fixed value and negation reached their pins.
    const TGuiDrawItem& b1 = item(page->FindItemByID(1));
    EXPECT_EQ(b1.Inputs[1].Value, "5");
    EXPECT_EQ(b1.Inputs[1].FixLineIndex, f.goodFix);
    EXPECT_TRUE(b1.Inputs[0].Conns[0].Negated);
    // Old lines gain their group field on the first move.
    TGuiDrawItem& old = item(page->FindItemByID(1));
    old.MoveBy(canvas, 10, 0, 800, 600, false);
    EXPECT_EQ(TQz2Line(p.GetLine(f.oldBlock)).Count(), 10);
    TGuiDrawItem& box = item(page->FindItemByID(3));
    box.MoveBy(canvas, 0, 10, 800, 600, false);
    EXPECT_EQ(TQz2Line(p.GetLine(f.box)).Count(), 9);
    // The line holds its place plus the move; the grid puts it at box.Y.
    EXPECT_EQ(TGuiDrawItem::GridPos(TQz2Line(p.GetLine(f.box)).GetInt(7)), box.Y);
    EXPECT_EQ(TQz2Line(p.GetLine(f.box)).GetInt(7), 20);
}

TEST_F(LoadTest, NoKeepsTheUnknownBlockOffThePage)
{
    const Fixture f = addFixture(*this, [this](const std::string& l) { return add(l); });
    ui.messageAnswers = {MsgResult::No};
    load();
    EXPECT_EQ(page->Count(), 3);
    EXPECT_EQ(page->FindItemByID(5), -1);
    EXPECT_FALSE(p.GetLine(f.unknown).empty());
    EXPECT_FALSE(p.GetLine(f.unknownConn).empty());
    EXPECT_FALSE(p.GetLine(f.unknownFix).empty());
}

TEST_F(LoadTest, HandEditedLinesNeverCrashALoad)
{
    add("20100|100|0|0|Seite|99999|-5");
    add("20107|3|100|0|Box|10|10|2|0");
    const int stray = add("20108|0|100|3||9|2|42"); // row 9 of a box with 2 rows
    add("20108|0|100|3||0|2|42");                   // row 0
    add("20109|4|100|0|Aus|400|10|-3|0");
    add("20105|0|100|0|4|7|3|1|0");                 // pin beyond the output box's rows
    ui.messageAnswers = {MsgResult::No};
    int w = 0, h = 0;
    ReadPageLineSize(p, 100, w, h);
    EXPECT_EQ(w, 3200);
    EXPECT_EQ(h, 0);
    load(100, w, h);
    EXPECT_EQ(page->Count(), 2);
    EXPECT_FALSE(p.GetLine(stray).empty());
    EXPECT_EQ(item(0).OutputCount(), 2);
    EXPECT_EQ(item(1).InputCount(), 0);
}

TEST(LogicFormats, PageFormatsFile)
{
    const auto sizes = ParsePageSizes("  A4|1123|794  \r\n"
                                      "zwei|10\n"
                                      "#A3|1587|1123\n"
                                      "\n"
                                      "   \n"
                                      "Frei|abc|300\n");
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0].Width, 1123);
    EXPECT_EQ(sizes[0].Height, 794);
    EXPECT_EQ(sizes[1].Width, 0);
    EXPECT_EQ(sizes[1].Height, 300);
}

TEST_F(LoadTest, ShippedFormatsFileAndMissingFile)
{
    page->ReadPageSizes(QZ_APP_DIR);
    EXPECT_FALSE(page->PageSizes.empty());
    page->ReadPageSizes("/nonexistent");
    EXPECT_TRUE(page->PageSizes.empty());
}

} // namespace

namespace {

// A line emptied and written again at its index (as an undo does) is part
// of the page again.
TEST_F(LoadTest, ALineWrittenAgainInPlaceLoads)
{
    add("20100|100|0|0|Seite|800|600");
    const int i = add("20101|1|100|0|A|99|99|1|0|0|0|0");
    const std::string text = p.GetLine(i);
    p.DeleteLine(i, false);
    p.SetLineEx(i, text, false);
    load();
    ASSERT_EQ(page->Count(), 1);
    EXPECT_EQ(item(0).LineIndex, i);
}

} // namespace
