// Routes between blocks that stand close together: a straight line where
// the pins lie at one height, a jog between the blocks where they do not,
// and on crowded pages red only where the blocks close every way (a flood
// fill of the free grid proves a way exists), never through a block or off
// the page. And the exact routing after a move equals routing the page
// afresh, point for point.
#include "logicfixture.h"
#include "routecheck.h"

using namespace qz;
using namespace qztest;

namespace {

const QRgb kLineGrey = qRgb(128, 128, 128);

class CloseRouteTest : public LogicTest {
protected:
    // n blocks of gate 1 captioned alike, wired by "target|input|source|output"
    // (block numbers from 1); placed afterwards.
    void blocks(int n, const std::vector<std::string>& conns, int w = 800, int h = 600, const std::string& caption = "Blöck€")
    {
        p.Reset();
        add("20100|100|0|0|Seite|" + std::to_string(w) + "|" + std::to_string(h));
        for (int b = 1; b <= n; ++b)
            add("20101|" + std::to_string(b) + "|100|0|" + caption + "|" + std::to_string(20 + 10 * b) + "|"
                + std::to_string(20 + 10 * b) + "|1|0|0|0|0");
        for (const std::string& c : conns)
            add("20105|0|100|0|" + c + "|0");
        load(100, w, h);
    }
    void place(int k, int x, int y)
    {
        item(k).X = x;
        item(k).Y = y;
        item(k).CalcSize(canvas);
    }
    // Blocks in rows and columns, gx and gy pixels apart; false when the
    // snapping of positions gives other gaps.
    bool grid(int cols, int rows, int gx, int gy, int x0 = 39, int y0 = 39)
    {
        const int w = item(0).Width, h = item(0).Height;
        for (int k = 0; k < cols * rows; ++k)
            place(k, x0 + (k % cols) * (w + gx), y0 + (k / cols) * (h + gy));
        return item(1).X - item(0).X - w == gx && (rows < 2 || item(cols).Y - item(0).Y - h == gy);
    }
    std::vector<TCanvasLine> connectionLines()
    {
        LogicCanvas all(nullptr, &metrics), elements(nullptr, &metrics);
        all.LogLines = elements.LogLines = true;
        page->Repaint(all, false);
        for (int k = 0; k < page->Count(); ++k)
            item(k).Draw(elements);
        all.Lines.resize(all.Lines.size() - elements.Lines.size());
        return all.Lines;
    }
    void expectNoFaults(const std::string& what)
    {
        const TRouteFaults f = CheckDrawnRoutes(*page, &metrics);
        EXPECT_GT(f.Lines, 0) << what;
        for (const std::string& s : f.Faults)
            ADD_FAILURE() << what << ": " << s;
    }
};

std::string chain(int n, int input = 0)
{
    return std::to_string(n + 1) + "|" + std::to_string(input) + "|" + std::to_string(n) + "|0";
}

TEST_F(CloseRouteTest, PinsAtOneHeightAreJoinedByOneStraightLineAtEveryGap)
{
    // Positions and sizes snap to a 5-pixel raster: these gaps are the
    // ones two blocks side by side can have.
    for (int gap = 4; gap <= 39; gap += 5) {
        SCOPED_TRACE("gap " + std::to_string(gap));
        blocks(2, {chain(1)});
        place(0, 99, 99);
        place(1, item(0).X + item(0).Width + gap, 99);
        ASSERT_EQ(item(1).X - item(0).X - item(0).Width, gap);
        ASSERT_EQ(item(0).Outputs[0].PinY, item(1).Inputs[0].PinY);
        // Far enough apart the route has its column (of no height): the
        // same straight line in pieces.
        const auto lines = connectionLines();
        ASSERT_GE(lines.size(), 1u);
        for (size_t k = 0; k < lines.size(); ++k) {
            EXPECT_EQ(lines[k].y1, item(0).Outputs[0].PinY + 1);
            EXPECT_EQ(lines[k].y2, lines[k].y1);
            EXPECT_EQ(lines[k].color, kLineGrey);
            EXPECT_EQ(lines[k].width, 1);
            if (k > 0) {
                EXPECT_EQ(lines[k].x1, lines[k - 1].x2);
                EXPECT_GE(lines[k].x2, lines[k].x1);
            }
        }
        EXPECT_EQ(lines.front().x1, item(0).Outputs[0].RowRight);
        EXPECT_EQ(lines.back().x2, item(1).Inputs[0].RowLeft);
        expectNoFaults("pair");
    }
}

// Chains of five close blocks: at one height each link is one straight
// line; each block 20 pixels lower than the one before, the links jog
// between the blocks where a column fits there.
TEST_F(CloseRouteTest, ChainsOfCloseBlocksRouteWithoutRed)
{
    const std::vector<std::string> links{chain(1), chain(2), chain(3), chain(4)};
    for (const int gap : {4, 9, 14, 19, 24})
        for (const int step : {0, 20, -20}) {
            const std::string what = "gap " + std::to_string(gap) + ", step " + std::to_string(step);
            SCOPED_TRACE(what);
            blocks(5, links);
            bool ok = true;
            for (int k = 0; k < 5; ++k) {
                place(k, k ? item(k - 1).X + item(k - 1).Width + gap : 39, 199 + k * step);
                ok = ok && (k == 0 || item(k).X - item(k - 1).X - item(k - 1).Width == gap);
            }
            if (!ok)
                continue; // this gap is not on the raster of these blocks
            const TRouteFaults f = CheckDrawnRoutes(*page, &metrics);
            for (const std::string& s : f.Faults)
                ADD_FAILURE() << s;
            // A jog needs a column between the blocks.
            if (step == 0 || gap >= 14) {
                EXPECT_EQ(f.Red, 0);
            }
            if (step == 0) {
                EXPECT_EQ(f.Lines, 4);
            }
        }
}

// Grids of blocks at several spacings, each block feeding its right
// neighbour and the block below on the right, the last of each row fed
// back to the first of the row: red only where the blocks close the way.
TEST_F(CloseRouteTest, DenseGridsAtSeveralSpacingsRouteRedOnlyWithoutAWay)
{
    const int cols = 8, rows = 4;
    std::vector<std::string> conns;
    for (int k = 1; k <= cols * rows; ++k) {
        const int col = (k - 1) % cols, row = (k - 1) / cols;
        if (col + 1 < cols)
            conns.push_back(std::to_string(k + 1) + "|0|" + std::to_string(k) + "|0");
        if (col + 1 < cols && row + 1 < rows)
            conns.push_back(std::to_string(k + cols + 1) + "|1|" + std::to_string(k) + "|0");
        if (col + 1 == cols)
            conns.push_back(std::to_string(k - cols + 1) + "|1|" + std::to_string(k) + "|0");
    }
    int tried = 0;
    for (const auto& [gx, gy] : {std::pair{24, 29}, {44, 39}, {14, 19}, {29, 14}, {9, 24}, {64, 49}}) {
        const std::string what = std::to_string(gx) + " x " + std::to_string(gy);
        SCOPED_TRACE(what);
        blocks(cols * rows, conns, 1600, 800);
        if (!grid(cols, rows, gx, gy))
            continue;
        ++tried;
        expectNoFaults(what);
    }
    EXPECT_GE(tried, 4);
}

TEST_F(CloseRouteTest, FeedbackOnOneRowGoesAroundWithoutRed)
{
    for (const int gap : {14, 24, 44}) {
        SCOPED_TRACE(gap);
        blocks(4, {chain(1), chain(2), chain(3), "1|1|4|0", "2|1|4|0"});
        for (int k = 0; k < 4; ++k)
            place(k, k ? item(k - 1).X + item(k - 1).Width + gap : 99, 199);
        const TRouteFaults f = CheckDrawnRoutes(*page, &metrics);
        for (const std::string& s : f.Faults)
            ADD_FAILURE() << s;
        EXPECT_EQ(f.Red, 0);
    }
}

// The exact routing of the kept repaint after arrow keys and drags gives
// what routing the page afresh gives, line for line.
class ExactPassTest : public CloseRouteTest {
protected:
    std::vector<TCanvasLine> fresh(int w, int h)
    {
        TGuiDrawItems other(p, App(), &services);
        other.LoadPage(canvas, 100, nullptr, "/nonexistent", font, h, w);
        for (int k = 0; k < page->Count(); ++k) {
            other.GetItem(k)->X = item(k).X;
            other.GetItem(k)->Y = item(k).Y;
            other.GetItem(k)->CalcSize(canvas);
        }
        QImage img(w, h, QImage::Format_RGB32);
        LogicCanvas c(&img, &metrics), elements(nullptr, &metrics);
        c.LogLines = elements.LogLines = true;
        other.Repaint(c, true);
        for (int k = 0; k < other.Count(); ++k)
            other.GetItem(k)->Draw(elements);
        c.Lines.resize(c.Lines.size() - elements.Lines.size());
        return c.Lines;
    }
    std::vector<TCanvasLine> kept()
    {
        LogicCanvas c(&image, &metrics);
        c.LogLines = true;
        page->ForgetPicture();
        page->Refresh(c, true);
        return c.Lines;
    }
    static bool same(const std::vector<TCanvasLine>& a, const std::vector<TCanvasLine>& b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t k = 0; k < a.size(); ++k)
            if (a[k].x1 != b[k].x1 || a[k].y1 != b[k].y1 || a[k].x2 != b[k].x2 || a[k].y2 != b[k].y2
                || a[k].color != b[k].color || a[k].width != b[k].width)
                return false;
        return true;
    }
    // Arrow keys and drags of one block after another, each followed by
    // the comparison.
    void moveAndCompare(int w, int h, int step)
    {
        ASSERT_TRUE(same(kept(), fresh(w, h)));
        const std::vector<std::pair<int, int>> moves{{5, 0}, {0, 5}, {-5, 0}, {0, -5}, {10, 10}, {-10, -10}, {0, 15}};
        for (size_t m = 0; m < moves.size(); ++m) {
            SCOPED_TRACE(m);
            const int k = int(3 + step * m) % page->Count();
            for (int i = 0; i < page->Count(); ++i)
                item(i).Selected = i == k;
            page->Current = k;
            if (m % 2 == 0) {
                page->MoveSelectedBy(canvas, moves[m].first, moves[m].second);
            } else {
                const int x = item(k).X + 3, y = item(k).Y + 3;
                page->MouseDown(x, y, canvas, false, false, false);
                page->MouseMove(x + moves[m].first, y + moves[m].second, canvas, true, false);
                page->MouseUp(x + moves[m].first, y + moves[m].second, canvas, false, false, false);
            }
            EXPECT_TRUE(same(kept(), fresh(w, h)));
        }
    }
};

TEST_F(ExactPassTest, AfterAMoveAmongCloseBlocks)
{
    const int cols = 6, rows = 3;
    std::vector<std::string> conns;
    for (int k = 1; k < cols * rows; ++k) {
        conns.push_back(std::to_string(k + 1) + "|0|" + std::to_string(k) + "|0");
        if (k + cols <= cols * rows)
            conns.push_back(std::to_string(k + cols) + "|1|" + std::to_string(k) + "|0");
    }
    blocks(cols * rows, conns);
    grid(cols, rows, 19, 24);
    moveAndCompare(800, 600, 5);
}

// Blocks stacked into walls with a way only along the top of the page: the
// ways of last resort run out of their steps for this repaint, some lines
// stay red although a way exists, and still the kept repaint after each
// move routes as a fresh one.
TEST_F(ExactPassTest, AfterAMoveWhereTheWaysOfLastResortRunOutOfSteps)
{
    const int cols = 6, perCol = 14, w = 1800;
    std::vector<std::string> conns;
    for (int k = 0; k < cols * perCol; ++k) {
        const int col = k / perCol, row = k % perCol;
        for (int d : {2, 3}) {
            const int target = ((col + d) % cols) * perCol + (perCol - 1 - row);
            conns.push_back(std::to_string(target + 1) + "|" + std::to_string(d - 2) + "|" + std::to_string(k + 1)
                            + "|" + std::to_string(d - 2));
        }
    }
    blocks(1, {});
    // Each block overlaps the one below it by 5 pixels, and the last ends
    // at the foot of the page.
    const int pitch = item(0).Height - 5, h = 20 + (perCol - 1) * pitch + item(0).Height + 1;
    blocks(cols * perCol, conns, w, h);
    for (int k = 0; k < cols * perCol; ++k)
        place(k, 100 + (k / perCol) * 280, 20 + (k % perCol) * pitch);
    int redWithAWay = 0;
    for (const std::string& s : CheckDrawnRoutes(*page, &metrics).Faults)
        if (s.rfind("red although a way exists", 0) == 0)
            ++redWithAWay;
        else
            ADD_FAILURE() << s;
    ASSERT_GT(redWithAWay, 0) << "the ways of last resort did not run out";
    moveAndCompare(w, h, 7);
}

} // namespace
