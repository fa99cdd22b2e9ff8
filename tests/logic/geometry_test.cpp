// Element layout with fixed text metrics: snapping, rows, value texts, hits.
#include "logicfixture.h"

using namespace qz;
using namespace qztest;

namespace {

TEST(LogicGeometry, SnapSizeAndValueText)
{
    // A positive size goes up to a multiple of 5 and gains 1: 23 gives 25 + 1 = 26, 25 also gives
    // 26, and 26 gives 30 + 1 = 31. Zero and negative sizes pass unchanged.
    struct { int in, out; } snaps[] = {{23, 26}, {25, 26}, {26, 31}, {1, 6}, {5, 6}, {0, 0}, {-3, -3}};
    for (auto s : snaps)
        EXPECT_EQ(TGuiDrawItem::SnapSize(s.in), s.out) << s.in;
    struct { int type; std::string in, out; } values[] = {
        {0, std::string(100, '7'), std::string(100, '7')},
        {0, std::string(101, '7'), "**"},
        {1, "abcde", "\"abcde\""},
        {1, "abcdef", "\"abcde...\""},
        {1, "0123456789", "\"01234...\""},
        {2, "x", "???"},
    };
    for (const auto& v : values)
        EXPECT_EQ(TGuiDrawItem::FormatValue(v.type, v.in), v.out) << v.in;
}

TEST_F(LogicTest, PositionsSnapToFiveKMinusOne)
{
    // Snapping goes down, not to the nearest step: 12 becomes 9 although 14 is closer. 4 is the
    // smallest position, so 0 and 3 are raised to it.
    struct { int in, out; } cases[] = {{3, 4}, {5, 4}, {12, 9}, {14, 14}, {0, 4}};
    for (auto cs : cases) {
        TGuiDrawItem it(ikText, 1, cs.in, cs.in, 0, 0, 800, 600);
        it.SetCaptions({"x"});
        it.CalcSize(canvas);
        EXPECT_EQ(it.X, cs.out) << cs.in;
        EXPECT_EQ(it.Y, cs.out) << cs.in;
    }
}

TEST_F(LogicTest, RowHeightsFollowTheConnectionCount)
{
    // Fixed metrics: pin texts in size 7 are 12 pixels high.
    struct { int conns, height; } cases[] = {{0, 15}, {1, 15}, {2, 25}, {3, 35}};
    for (auto cs : cases) {
        TGuiDrawItem it(ikBlock, 1, 49, 49, 1, 1, 800, 600);
        it.SetCaptions({"B"});
        // The connections have to be there before CalcSize, which lays out the rows from their
        // count.
        for (int k = 0; k < cs.conns; ++k)
            it.Inputs[0].AddConn(k + 1, 5, false, -1, k);
        it.CalcSize(canvas);
        EXPECT_EQ(it.Inputs[0].Bottom - it.Inputs[0].Top, cs.height) << cs.conns;
        // The pin stays 5 pixels below the top of its row however high the row grows.
        EXPECT_EQ(it.Inputs[0].PinY, it.Inputs[0].Top + 5);
        EXPECT_EQ(it.Inputs[0].Top, it.Y + it.HeadHeight);
    }
}

TEST_F(LogicTest, HitTestZones)
{
    add("20100|100|0|0|Seite|800|600");
    add("20101|1|100|0|B|99|99|1|0|0|0|0");
    load();
    TGuiDrawItem& b = item(0);
    const TItemChild& in0 = b.Inputs[0];
    const int midY = (in0.Top + in0.Bottom) / 2;
    // HitTest fills these in; only pin is looked at, after the last call.
    int line, code, pin;
    struct { int x, y, hit; } cases[] = {
        {b.X - 15, midY, htNone},          // 15 pixels out
        {b.X - 12, midY, htInputEnd},      // free stub: 5 pixels of stub and 7 of tolerance
        {b.X - 13, midY, htNone},
        {b.X + 3, midY, htInput},          // value cell
        {b.X + b.Width - 5, b.Y + 3, htIcon},
        {b.X + 3, b.Y + 3, htBody},
        {b.X + b.Width - 3, b.Outputs[0].PinY, htOutput},
        {b.X + 3, b.Y + b.Height + 5, htNone}, // in the widened frame, in no row
        {b.X + b.Width - 3, b.Inputs[1].Bottom - 1, htNone}, // inside the frame, below the only output row
    };
    // Guards the last case of the table: its point tests the empty space under the output only if
    // the second input row reaches lower than the output row.
    ASSERT_GT(b.Inputs[1].Bottom - 1, b.Outputs[0].Bottom);
    for (const auto& cs : cases)
        EXPECT_EQ(b.HitTest(cs.x, cs.y, line, code, pin), cs.hit) << cs.x << "," << cs.y;
    EXPECT_EQ(b.HitTest(b.X + 3, b.Inputs[1].TextTop + 1, line, code, pin), htInput);
    // Pins count from 1, so Inputs[1] is reported as 2.
    EXPECT_EQ(pin, 2);
}

TEST_F(LogicTest, LoadFitsFlushButAMoveEndsSixPixelsInside)
{
    add("20100|100|0|0|Seite|800|600");
    const int line = add("20101|1|100|0|B|790|99|1|0|0|0|0");
    load();
    TGuiDrawItem& b = item(0);
    // Placed at 790, the block would stick out of the 800 wide page, so the load pushes it left.
    EXPECT_LE(b.X + b.Width, 800);
    EXPECT_GE(b.X + b.Width, 795); // flush, up to the 5k - 1 grid
    // 100 pixels is far more than the room left, so the limit for moves decides: the right edge
    // ends between 789 and 794, as the grid can take up to 5 more pixels.
    b.MoveBy(canvas, 100, 0, 800, 600, false);
    EXPECT_LE(b.X + b.Width, 800 - 6);
    EXPECT_GE(b.X + b.Width, 800 - 6 - 5);
    // The move also writes the position back to the block's line. Fields count from 1, so field 6
    // is the one that held 790.
    EXPECT_EQ(TQz2Line(p.GetLine(line)).GetInt(6), b.X);
}

} // namespace
