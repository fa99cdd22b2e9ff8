// Routing as points and pens: free, blocked and backward routes, the order
// of ends at a pin, highlighting, and agreement of the indexed segment
// store with a plain scan of one list.
#include "logicfixture.h"

#include <random>

using namespace qz;
using namespace qztest;

namespace {

// Route colours: grey for a routed connection, hot for a highlighted one, bad for one that found
// no way. qRgb sets full alpha, so the values compare directly with logged line colours and with
// image pixels.
const QRgb kGrey = qRgb(128, 128, 128), kHot = qRgb(255, 128, 0), kBad = qRgb(255, 0, 0);

// Tests add records first, then load, then read the routes back through route(). It filters the
// canvas's line log, so a test sees only connection lines, in drawing order.
class RoutingTest : public LogicTest {
protected:
    // Clears the log before repainting, so lines of an earlier repaint never count. The flag goes
    // on to Repaint and allows or forbids the highlight colour.
    std::vector<TCanvasLine> route(bool highlight = true)
    {
        canvas.LogLines = true;
        canvas.Lines.clear();
        page->Repaint(canvas, highlight);
        canvas.LogLines = false;
        // Element outlines are not connection lines.
        std::vector<TCanvasLine> out;
        for (const auto& l : canvas.Lines)
            if (l.color == kHot || l.color == kBad || (l.color == kGrey && l.width == 3) || isConn(l))
                out.push_back(l);
        return out;
    }
    // Takes a line with both ends inside one element's rectangle, edges included, for part of that
    // element. A connection's stub starts outside its block, so it passes this test; the colour is
    // checked last and drops everything that is not grey.
    bool isConn(const TCanvasLine& l) const
    {
        for (int k = 0; k < page->Count(); ++k) {
            const TGuiDrawItem* it = page->GetItem(k);
            if (it && l.x1 >= it->X && l.x1 <= it->X + it->Width && l.y1 >= it->Y && l.y1 <= it->Y + it->Height
                && l.x2 >= it->X && l.x2 <= it->X + it->Width && l.y2 >= it->Y && l.y2 <= it->Y + it->Height)
                return false;
        }
        return l.color == kGrey;
    }
    // Only adds the records of a page and one connection, from output 0 of block 1 to input 0 of
    // block 2. The test must still call load(), and may add more records before that.
    void twoBlocks(int x2 = 300, int y2 = 99)
    {
        add("20100|100|0|0|Seite|800|600");
        add("20101|1|100|0|A|99|99|1|0|0|0|0");
        add("20101|2|100|0|B|" + std::to_string(x2) + "|" + std::to_string(y2) + "|1|0|0|0|0");
        add("20105|0|100|0|2|0|1|0|0");
    }
};

TEST_F(RoutingTest, FreeForwardRouteTakesTheFirstColumnRightOfTheStub)
{
    twoBlocks();
    load();
    const auto lines = route();
    ASSERT_EQ(lines.size(), 3u);
    const TItemChild& out = item(0).Outputs[0];
    const TItemChild& in = item(1).Inputs[0];
    // The integer division picks a column 6 to 15 pixels right of the stub's end: RowRight 183
    // gives 193 / 10 = 19 and so x = 195, while 180 gives 195 as well.
    const int cx = 10 * ((out.RowRight + 10) / 10) + 5;
    EXPECT_EQ(lines[0].x1, out.RowRight);
    // The first end at a pin lies one pixel below PinY; each further end lies 10 pixels lower.
    EXPECT_EQ(lines[0].y1, out.PinY + 1);
    EXPECT_EQ(lines[0].x2, cx);
    EXPECT_EQ(lines[1].x2, cx);
    EXPECT_EQ(lines[1].y2, in.PinY + 1);
    EXPECT_EQ(lines[2].x2, in.RowLeft);
    for (const auto& l : lines) {
        EXPECT_EQ(l.color, kGrey);
        EXPECT_EQ(l.width, 1);
    }
}

TEST_F(RoutingTest, BlockedRouteIsRedAlongTheDefaultColumn)
{
    twoBlocks(600, 99);
    // A wide block across every column between them.
    add("20101|3|100|0|" + std::string(80, 'W') + "|300|20|1|0|0|0|0");
    load();
    TGuiDrawItem& wall = item(2);
    // The wall is placed after loading because its position depends on the measured width of block
    // A. Height is set last, so that nothing CalcSize works out can replace it.
    wall.X = item(0).X + item(0).Width + 1;
    wall.CalcSize(canvas);
    wall.Height = 200;
    // Guards the setup: if the wall did not reach block B, a column between the two could be free
    // and the route would rightly be grey.
    ASSERT_GE(wall.X + wall.Width, item(1).X);
    const auto lines = route();
    ASSERT_EQ(lines.size(), 3u);
    const TItemChild& out = item(0).Outputs[0];
    // The same column a free route tries first, written another way: RowRight 183 gives (18 + 1) *
    // 10 + 5 = 195. A failed connection is still drawn, along this column.
    EXPECT_EQ(lines[0].x2, (out.RowRight / 10 + 1) * 10 + 5);
    for (const auto& l : lines) {
        EXPECT_EQ(l.color, kBad);
        EXPECT_EQ(l.width, 3);
    }
}

TEST_F(RoutingTest, TwoEndsOfOneOutputLeaveTenPixelsApartHigherTargetFirst)
{
    // The connection to the lower block is added first, so the expected order can only come from
    // sorting by target height and not from the order of the records.
    add("20100|100|0|0|Seite|800|600");
    add("20101|1|100|0|A|99|199|1|0|0|0|0");
    add("20101|2|100|0|Tief|300|299|1|0|0|0|0");
    add("20101|3|100|0|Hoch|300|49|1|0|0|0|0");
    add("20105|0|100|0|2|0|1|0|0");
    add("20105|0|100|0|3|0|1|0|0");
    load();
    const auto lines = route();
    ASSERT_EQ(lines.size(), 6u);
    const TItemChild& out = item(0).Outputs[0];
    ASSERT_EQ(out.SortedConns.size(), 2u);
    // SortedConns holds the order at the pin, and its ConnIndex leads into Conns, which is not
    // reordered to match. PartnerItem is an index on the page, hence the step through item() to
    // the ID.
    EXPECT_EQ(item(out.Conns[size_t(out.SortedConns[0].ConnIndex)].PartnerItem).ID, 3);
    // Collects the heights at which lines leave the output. They are sorted before comparing
    // because the drawing order of the two routes is not what is tested here.
    std::vector<int> starts;
    for (const auto& l : lines)
        if (l.x1 == out.RowRight)
            starts.push_back(l.y1);
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts, (std::vector<int>{out.PinY + 1, out.PinY + 11}));
}

TEST_F(RoutingTest, BackwardRouteTurnsAboveTheTarget)
{
    add("20100|100|0|0|Seite|800|600");
    add("20101|1|100|0|Quelle|400|99|1|0|0|0|0");
    add("20101|2|100|0|Ziel|99|299|1|0|0|0|0");
    add("20105|0|100|0|2|0|1|0|0");
    load();
    const auto lines = route();
    // The five lines come in two runs and a link: 0 and 1 go from the output to the return row, 2
    // and 3 from the input to the same row, and 4 joins them along it. The indexes below rely on
    // this order.
    ASSERT_EQ(lines.size(), 5u);
    const TGuiDrawItem& t = item(1);
    const TItemChild& out = item(0).Outputs[0];
    const TItemChild& in = t.Inputs[0];
    EXPECT_EQ(lines[0].x1, out.RowRight);           // leaves to the right
    EXPECT_GT(lines[0].x2, out.RowRight);
    const int ry = lines[1].y2;                       // return row
    EXPECT_EQ(lines[4].y1, ry);
    EXPECT_LT(ry, t.Y);                               // above the target
    EXPECT_EQ(lines[2].x1, in.RowLeft);               // enters from the left
    EXPECT_LT(lines[2].x2, t.X);
    for (const auto& l : lines)
        EXPECT_EQ(l.color, kGrey);
}

TEST_F(RoutingTest, HighlightRules)
{
    add("20100|100|0|0|Seite|800|600");
    add("20101|1|100|0|A|99|99|1|0|0|0|0");
    add("20101|2|100|0|B|99|299|1|0|0|0|0");
    add("20101|3|100|0|Z|400|199|1|0|0|0|0");
    // Both connections end at input 0 of block 3, from different sources. The returned index of
    // the first is kept because ConnLineIndex selects a connection by it.
    const int c1 = add("20105|0|100|0|3|0|1|0|0");
    add("20105|0|100|0|3|0|2|0|0");
    load();
    // Counts highlighted connections, not lines: each route on this page has three lines, so 6 hot
    // lines make 2 connections.
    auto hotCount = [&](bool allowed) {
        int n = 0;
        for (const auto& l : route(allowed))
            n += l.color == kHot;
        return n / 3;
    };
    EXPECT_EQ(hotCount(true), 0);
    // Current, InItem and OutItem take the index of an element on the page, not its ID, so the ID
    // is looked up first.
    const int z = page->FindItemByID(3);
    TItemChild& in = item(z).Inputs[0];
    // (a) the marked input of the current element: all its connections.
    page->Current = z;
    page->InMarked = true;
    page->InItem = z;
    page->InPin = 0;
    EXPECT_EQ(hotCount(true), 2);
    EXPECT_EQ(hotCount(false), 0);
    // (c) one pressed end: only that connection.
    page->InConnNo = in.Conns[0].ConnNo;
    page->ConnLineIndex = c1;
    EXPECT_EQ(hotCount(true), 1);
    // (d) a selected connection line alone.
    page->InMarked = false;
    page->InPin = -1;
    page->Current = -1;
    page->InConnNo = -1;
    EXPECT_EQ(hotCount(true), 1);
    // (b) the marked output of the current element.
    page->ConnLineIndex = -1;
    const int a = page->FindItemByID(1);
    page->Current = a;
    page->OutMarked = true;
    page->OutItem = a;
    page->OutPin = 0;
    EXPECT_EQ(hotCount(true), 1);
}

// Random dense pages: the indexed store and a plain scan give the same
// lines in the same order.
TEST_F(RoutingTest, IndexedAndPlainScanAgreeOnRandomPages)
{
    // The fixed seed gives the same pages on every run, so the round number in a failure message
    // is enough to find the page again.
    std::mt19937 rng(4711);
    for (int round = 0; round < 200; ++round) {
        p.Reset();
        add("20100|100|0|0|Seite|1600|1200");
        // 3 to 14 blocks at random places, which may overlap, and below 0 to 24 connections.
        // Source and target may be the same block and several connections may share a pin, so
        // failed and crowded routes occur too.
        const int blocks = 3 + int(rng() % 12);
        for (int b = 0; b < blocks; ++b)
            add("20101|" + std::to_string(b + 1) + "|100|0|B|" + std::to_string(rng() % 1500) + "|"
                + std::to_string(rng() % 1100) + "|" + std::to_string(1 + rng() % 3) + "|0|0|0|0");
        const int conns = int(rng() % 25);
        for (int k = 0; k < conns; ++k)
            add("20105|0|100|0|" + std::to_string(1 + rng() % blocks) + "|" + std::to_string(rng() % 2) + "|"
                + std::to_string(1 + rng() % blocks) + "|" + std::to_string(rng() % 2) + "|" + std::to_string(rng() % 2));
        ui.messageAnswers.assign(50, MsgResult::No);
        // Both objects load the same records from p. The plain router is chosen before loading,
        // and the fixture's page, reused in every round, is cleared first, while this one is new
        // each time.
        TGuiDrawItems plain(p, App(), &services);
        plain.UsePlainRouter(true);
        page->Clear();
        // LoadPage takes the height before the width, the reverse of the page record above.
        page->LoadPage(canvas, 100, nullptr, "/nonexistent", font, 1200, 1600);
        plain.LoadPage(canvas, 100, nullptr, "/nonexistent", font, 1200, 1600);
        // Without an image these canvases serve only to log lines. The logs are compared whole,
        // outlines included, not filtered through route().
        LogicCanvas c1(nullptr, &metrics), c2(nullptr, &metrics);
        c1.LogLines = c2.LogLines = true;
        page->Repaint(c1, true);
        plain.Repaint(c2, true);
        // Must stop the test on a mismatch, because the loop below indexes both logs by the size
        // of the first.
        ASSERT_EQ(c1.Lines.size(), c2.Lines.size()) << round;
        for (size_t k = 0; k < c1.Lines.size(); ++k) {
            const auto &x = c1.Lines[k], &y = c2.Lines[k];
            ASSERT_TRUE(x.x1 == y.x1 && x.y1 == y.y1 && x.x2 == y.x2 && x.y2 == y.y2 && x.color == y.color
                        && x.width == y.width)
                << "round " << round << " line " << k;
        }
    }
}

} // namespace

namespace {

// Legs are keyed by pixel y, return rows by row number: a leg at y = 25
// never blocks row 25, and a reserved row blocks the next search.
TEST_F(RoutingTest, LegsAndReturnRowsDoNotMeet)
{
    page->SetPageSize(800, 600);
    bool isFree = false;
    // From x = 100 the first column is (100 + 10) / 10 = 11, at x = 115. FindColumn also stores
    // the legs it settles on: 100 to 115 and 115 to 300, both at y = 25, which are the two
    // segments counted below.
    EXPECT_EQ(page->FindColumn(QPoint(100, 25), QPoint(300, 25), isFree), 115);
    EXPECT_TRUE(isFree);
    EXPECT_EQ(page->HorzSegments->Of(25).size(), 2u);
    int r = -1;
    ASSERT_TRUE(page->FindRow(105, 200, 200, 245, r));
    // Row number 25 is given out although two legs are stored under the key 25. If both kinds
    // shared one store, this search would have to skip it.
    EXPECT_EQ(r, 25);
    // The same call again gets another row, since the first call has already reserved row 25.
    ASSERT_TRUE(page->FindRow(105, 200, 200, 245, r));
    EXPECT_EQ(r, 24);
    // The same legs again overlap the first ones: not free.
    page->FindColumn(QPoint(100, 25), QPoint(300, 25), isFree);
    EXPECT_FALSE(isFree);
}

} // namespace

namespace {

// Small pages whose connections have a free way: every route is grey,
// 1 pixel wide, inside the page and through no element; the pixels show
// no red. The full blocker is the one page that stays red.
struct RouteCase {
    const char* name;
    std::vector<std::string> blocks;      // "id|caption|x|y|gate"
    std::vector<std::string> connections; // "target|input|source|output"
    bool free;
    int passes; // 1 above all blocks, 2 below all blocks, 0 no demand
};

// Where the row of blocks sits at a page edge, passes names the only side left: blocks at y = 5
// leave no room above, so the return must run below. In the chain, "1|1|3|0" is the feedback, from
// output 0 of block 3 to input 1 of block 1.
const RouteCase kRouteCases[] = {
    {"feedback in one row, target left", {"1|Quelle|400|199|1", "2|Ziel|99|199|1"}, {"2|0|1|0"}, true, 0},
    {"feedback, target overlapping above", {"1|Quelle|400|199|1", "2|Ziel|99|169|1"}, {"2|0|1|0"}, true, 0},
    {"feedback, target overlapping below", {"1|Quelle|400|199|1", "2|Ziel|99|229|1"}, {"2|0|1|0"}, true, 0},
    {"feedback of a row at the top edge", {"1|Quelle|400|5|1", "2|Ziel|99|5|1"}, {"2|0|1|0"}, true, 2},
    {"feedback of a row at the bottom edge", {"1|Quelle|400|540|1", "2|Ziel|99|540|1"}, {"2|0|1|0"}, true, 1},
    {"two inputs on one row",
     {"1|Quelle|29|99|3", "2|Erster|250|299|1", "3|Zweiter|500|299|1"},
     {"2|0|1|0", "3|0|1|1"},
     true,
     0},
    {"a row of three fed from the left",
     {"1|Ein|9|9|3", "2|A|150|99|1", "3|B|300|99|1", "4|C|450|99|1"},
     {"2|0|1|0", "3|0|1|1", "4|0|1|0"},
     true,
     0},
    {"a block across a forward route", {"1|A|99|99|1", "2|B|600|99|1", "3|Quer|330|109|3"}, {"2|0|1|0"}, true, 0},
    {"a chain with one feedback",
     {"1|A|99|199|1", "2|B|300|199|1", "3|C|500|199|1"},
     {"2|0|1|0", "3|0|2|0", "1|1|3|0"},
     true,
     0},
    {"a source at the right page edge", {"1|Rand|700|300|1", "2|Ziel|99|250|1"}, {"2|0|1|0"}, true, 0},
};

class RouteTableTest : public RoutingTest {
protected:
    // Resets the records, so one case leaves nothing to the next. Connection strings already have
    // the record's field order and go in unsplit; block strings are split because the page number
    // stands between ID and caption.
    void build(const RouteCase& rc)
    {
        p.Reset();
        add("20100|100|0|0|Seite|800|600");
        for (const std::string& b : rc.blocks) {
            const auto f = QString::fromStdString(b).split('|');
            add("20101|" + f[0].toStdString() + "|100|0|" + f[1].toStdString() + "|" + f[2].toStdString() + "|"
                + f[3].toStdString() + "|" + f[4].toStdString() + "|0|0|0|0");
        }
        for (const std::string& c : rc.connections)
            add("20105|0|100|0|" + c + "|0");
        // The image is shared by all cases: without wiping it, lines drawn for an earlier page
        // would count in the pixel checks.
        image.fill(Qt::white);
        load();
    }
    // Does the segment touch the element's rectangle?
    static bool crosses(const TCanvasLine& l, const TGuiDrawItem& it)
    {
        // Lines run in either direction, so the ends are ordered before comparing. Touching the
        // edge counts as crossing: for a block at X = 99, a line that ends at x = 99 crosses and
        // one that ends at 98 does not.
        const int xlo = std::min(l.x1, l.x2), xhi = std::max(l.x1, l.x2);
        const int ylo = std::min(l.y1, l.y2), yhi = std::max(l.y1, l.y2);
        return xhi >= it.X && xlo <= it.X + it.Width && yhi >= it.Y && ylo <= it.Y + it.Height;
    }
};

TEST_F(RouteTableTest, EveryConnectionWithAFreeWayIsGreyAroundTheBlocksAndInsideThePage)
{
    for (const RouteCase& rc : kRouteCases) {
        SCOPED_TRACE(rc.name);
        build(rc);
        const auto lines = route(false);
        // Three lines is the shortest route; one that turns back takes more, so this is only a
        // lower bound.
        ASSERT_GE(lines.size(), 3 * rc.connections.size());
        // Highest and lowest edge over all blocks, started beyond any real coordinate so that the
        // first block replaces both.
        int top = 1 << 30, bottom = -1;
        for (int k = 0; k < page->Count(); ++k) {
            top = std::min(top, item(k).Y);
            bottom = std::max(bottom, item(k).Y + item(k).Height);
        }
        bool above = false, below = false;
        for (const auto& l : lines) {
            EXPECT_TRUE(l.x1 >= 0 && l.x2 >= 0 && l.x1 < 800 && l.x2 < 800 && l.y1 >= 0 && l.y2 >= 0 && l.y1 < 600
                        && l.y2 < 600)
                << l.x1 << "," << l.y1 << " " << l.x2 << "," << l.y2;
            EXPECT_EQ(l.color, rc.free ? kGrey : kBad);
            EXPECT_EQ(l.width, rc.free ? 1 : 3);
            for (int k = 0; k < page->Count(); ++k) {
                EXPECT_FALSE(crosses(l, item(k)))
                    << "through " << item(k).Captions[0] << ": " << l.x1 << "," << l.y1 << " " << l.x2 << "," << l.y2;
            }
            // Only horizontal lines strictly beyond the outermost edges count; a vertical leg that
            // merely reaches past a block does not.
            above = above || (l.y1 == l.y2 && l.y1 < top);
            below = below || (l.y1 == l.y2 && l.y1 > bottom);
        }
        if (rc.passes == 1) {
            EXPECT_TRUE(above);
        }
        if (rc.passes == 2) {
            EXPECT_TRUE(below);
        }
        // The pixels: no red anywhere, the grey line where the log says.
        int red = 0;
        // Scans the whole image, so red drawn by anything that the filtered log leaves out is
        // found too.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                red += image.pixel(x, y) == kBad;
        EXPECT_EQ(red, 0);
        for (const auto& l : lines) {
            // Routes run only along the axes, so the midpoint lies on the line. Very short lines
            // are left out of the pixel check.
            if (std::abs(l.x2 - l.x1) + std::abs(l.y2 - l.y1) >= 4) {
                EXPECT_EQ(image.pixel((l.x1 + l.x2) / 2, (l.y1 + l.y2) / 2), kGrey) << l.x1 << "," << l.y1;
            }
        }
        // Saves a picture of each page when the variable names a folder, which must exist. Spaces
        // in the case name become underscores.
        if (QString path = qEnvironmentVariable("QZ_ROUTE_PNG"); !path.isEmpty())
            image.save(path + "/" + QString(rc.name).replace(' ', '_') + ".png");
    }
}

// A block that closes every way: the stub runs straight into it. The
// connection stays red, 3 pixels wide, and its lines stay on the page.
TEST_F(RouteTableTest, AFullBlockerStaysRedInsideThePage)
{
    // Runs the same wall against both directions by swapping the sides of A and B; the wall always
    // stands right of A, where the output stub leaves.
    for (const bool backward : {false, true}) {
        SCOPED_TRACE(backward ? "backward" : "forward");
        p.Reset();
        add("20100|100|0|0|Seite|800|600");
        add("20101|1|100|0|A|" + std::string(backward ? "500" : "99") + "|199|1|0|0|0|0");
        add("20101|2|100|0|B|" + std::string(backward ? "99" : "600") + "|199|1|0|0|0|0");
        add("20101|3|100|0|" + std::string(60, 'W') + "|300|20|1|0|0|0|0");
        add("20105|0|100|0|2|0|1|0|0");
        load();
        TGuiDrawItem& wall = item(2);
        const TGuiDrawItem& a = item(0);
        // The wall starts 6 pixels right of A and spans y = 4 to 594 of 600, so neither the strip
        // above nor the one below leaves room to pass. As before, Height is set after CalcSize.
        wall.X = a.X + a.Width + 6;
        wall.Y = 4;
        wall.CalcSize(canvas);
        wall.Height = 590;
        const auto lines = route(false);
        ASSERT_GE(lines.size(), 3u);
        for (const auto& l : lines) {
            EXPECT_EQ(l.color, kBad);
            EXPECT_EQ(l.width, 3);
            EXPECT_TRUE(l.x1 >= 0 && l.x2 >= 0 && l.x1 < 800 && l.x2 < 800 && l.y1 >= 0 && l.y2 >= 0 && l.y1 < 600
                        && l.y2 < 600)
                << l.x1 << "," << l.y1 << " " << l.x2 << "," << l.y2;
        }
    }
}

} // namespace
