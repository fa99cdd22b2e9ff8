// The routes of generated crowded pages, line for line, against the routes
// recorded in routes.txt: a faster router must pick the same ways. The
// pages: a dense grid, random placements, crowded return rows above two
// tight rows of blocks, many connections between few blocks, and a small
// page of overlapping blocks where many routes fail.
// QZ_ROUTE_RECORD=<file> writes the routes of this build to that file
// instead of comparing. Also: the index of zones and stubs against a scan
// of all of them.
#include "logicfixture.h"
#include "routecheck.h"

#include <cmath>
#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

using namespace qz;
using namespace qztest;

namespace {

struct TRoutePage {
    const char* name;
    int width, height;
    int blocks, conns;
    int layout; // 0 grid, 1 random, 2 two tight rows, 3 ten a row
    int backwardEvery; // every n-th connection runs right to left
    uint32_t seed;
};

const TRoutePage kPages[] = {
    {"dense grid", 1720, 1720, 144, 288, 0, 3, 23},
    {"random placements", 1600, 1200, 80, 200, 1, 3, 4711},
    {"crowded return rows", 1600, 800, 24, 120, 2, 1, 99},
    {"many connections between few blocks", 1600, 1600, 40, 300, 3, 3, 17},
    {"overlapping blocks", 800, 600, 30, 100, 1, 2, 5},
};

class RouteRecordTest : public LogicTest {
protected:
    void generate(const TRoutePage& rp)
    {
        std::mt19937 rng(rp.seed);
        p.Reset();
        add("20100|100|0|0|Seite|" + std::to_string(rp.width) + "|" + std::to_string(rp.height));
        const int perRow = rp.layout == 0 ? int(std::ceil(std::sqrt(double(rp.blocks))))
                           : rp.layout == 2 ? rp.blocks / 2
                                            : 10;
        std::vector<int> xs;
        for (int b = 0; b < rp.blocks; ++b) {
            int x = 0, y = 0;
            switch (rp.layout) {
            case 0:
                x = 20 + (b % perRow) * (rp.width / perRow);
                y = 20 + (b / perRow) * (rp.width / perRow);
                break;
            case 1:
                x = int(rng() % uint32_t(rp.width - 100));
                y = int(rng() % uint32_t(rp.height - 80));
                break;
            case 2:
                x = 30 + (b % perRow) * 125;
                y = 300 + (b / perRow) * 90;
                break;
            default:
                x = 20 + (b % perRow) * (rp.width / perRow);
                y = 20 + (b / perRow) * (rp.height / ((rp.blocks + perRow - 1) / perRow));
            }
            xs.push_back(x);
            add("20101|" + std::to_string(b + 1) + "|100|0|B" + std::to_string(b) + "|" + std::to_string(x) + "|"
                + std::to_string(y) + "|" + std::to_string(b % 4 == 3 ? 3 : 1) + "|0|0|0|0");
        }
        for (int k = 0; k < rp.conns; ++k) {
            const bool backward = k % rp.backwardEvery == 0;
            int a = 0, b = 0;
            if (rp.layout == 0) {
                a = (k / 2) % rp.blocks;
                const int row = a / perRow, col = a % perRow, dc = 1 + int(rng() % 3), dr = int(rng() % 5) - 2;
                const int tc = std::clamp(backward ? col - dc : col + dc, 0, perRow - 1);
                const int tr = std::clamp(row + dr, 0, (rp.blocks - 1) / perRow);
                b = std::min(tr * perRow + tc, rp.blocks - 1);
            } else {
                a = int(rng() % uint32_t(rp.blocks));
                b = int(rng() % uint32_t(rp.blocks));
                if ((xs[size_t(b)] > xs[size_t(a)]) == backward)
                    std::swap(a, b);
            }
            if (a == b)
                b = (a + 1) % rp.blocks;
            const uint32_t input = rng() % 2, output = rng() % 2;
            add("20105|0|100|0|" + std::to_string(b + 1) + "|" + std::to_string(input) + "|" + std::to_string(a + 1)
                + "|" + std::to_string(output) + "|0");
        }
        load(100, rp.width, rp.height);
    }
    // The connection lines of one repaint: all lines drawn but those the
    // elements draw after them.
    std::vector<TCanvasLine> routes() { return routes(*page); }
    std::vector<TCanvasLine> routes(TGuiDrawItems& on)
    {
        LogicCanvas all(nullptr, &metrics), elements(nullptr, &metrics);
        all.LogLines = elements.LogLines = true;
        on.Repaint(all, true);
        for (int k = 0; k < on.Count(); ++k)
            if (TGuiDrawItem* it = on.GetItem(k))
                it->Draw(elements);
        EXPECT_GE(all.Lines.size(), elements.Lines.size());
        all.Lines.resize(all.Lines.size() - std::min(all.Lines.size(), elements.Lines.size()));
        return all.Lines;
    }
};

// One polyline a line: colour, width, points.
std::string encode(const std::vector<TCanvasLine>& lines)
{
    std::ostringstream out;
    for (size_t k = 0; k < lines.size(); ++k) {
        const TCanvasLine& l = lines[k];
        const bool joined = k > 0 && lines[k - 1].x2 == l.x1 && lines[k - 1].y2 == l.y1
                            && lines[k - 1].color == l.color && lines[k - 1].width == l.width;
        if (!joined)
            out << (k ? "\n" : "") << std::hex << (l.color & 0xffffff) << std::dec << ' ' << l.width << ' ' << l.x1
                << ',' << l.y1;
        out << ' ' << l.x2 << ',' << l.y2;
    }
    return out.str();
}

std::vector<TCanvasLine> decode(const std::string& text)
{
    std::vector<TCanvasLine> lines;
    std::istringstream in(text);
    std::string row;
    while (std::getline(in, row)) {
        std::istringstream r(row);
        unsigned color = 0;
        int width = 0, x = 0, y = 0;
        char comma = 0;
        r >> std::hex >> color >> std::dec >> width >> x >> comma >> y;
        int nx = 0, ny = 0;
        while (r >> nx >> comma >> ny) {
            lines.push_back({x, y, nx, ny, QRgb(0xff000000u | color), width});
            x = nx;
            y = ny;
        }
    }
    return lines;
}

// The recorded pages by name.
std::map<std::string, std::string> readRecord(const std::string& path)
{
    std::map<std::string, std::string> pages;
    std::ifstream in(path);
    std::string row, name;
    while (std::getline(in, row)) {
        if (row.rfind("page ", 0) == 0) {
            name = row.substr(5);
            pages[name];
        } else if (!name.empty()) {
            pages[name] += row + "\n";
        }
    }
    return pages;
}

TEST_F(RouteRecordTest, CrowdedPagesRouteAsRecorded)
{
    ui.messageAnswers.assign(1000, MsgResult::No);
    const std::string recordTo = qEnvironmentVariable("QZ_ROUTE_RECORD").toStdString();
    if (!recordTo.empty()) {
        std::ofstream out(recordTo);
        for (const TRoutePage& rp : kPages) {
            generate(rp);
            out << "page " << rp.name << "\n" << encode(routes()) << "\n";
        }
        GTEST_SKIP() << "recorded to " << recordTo;
    }
    const auto recorded = readRecord(std::string(QZ_TEST_DIR) + "/routes.txt");
    ASSERT_EQ(recorded.size(), std::size(kPages));
    int red = 0, grey = 0, bends = 0;
    for (const TRoutePage& rp : kPages) {
        SCOPED_TRACE(rp.name);
        ASSERT_TRUE(recorded.count(rp.name));
        const auto want = decode(recorded.at(rp.name));
        generate(rp);
        const auto got = routes();
        ASSERT_EQ(got.size(), want.size());
        for (size_t k = 0; k < got.size(); ++k) {
            const TCanvasLine &g = got[k], &w = want[k];
            ASSERT_TRUE(g.x1 == w.x1 && g.y1 == w.y1 && g.x2 == w.x2 && g.y2 == w.y2 && g.color == w.color
                        && g.width == w.width)
                << "line " << k << ": " << g.x1 << "," << g.y1 << " " << g.x2 << "," << g.y2 << " instead of "
                << w.x1 << "," << w.y1 << " " << w.x2 << "," << w.y2;
            red += g.color == qRgb(255, 0, 0);
            grey += g.color == qRgb(128, 128, 128);
            bends += k > 0 && got[k - 1].x2 == g.x1 && got[k - 1].y2 == g.y1;
        }
    }
    // The pages reach the free-path search and the failed routes too.
    EXPECT_GT(red, 50);
    EXPECT_GT(grey, 1000);
    EXPECT_GT(bends, 1500);
}

// The same pages drawn: red only for connections that the blocks close in
// (no way on the free grid), no line through a block or off the page.
TEST_F(RouteRecordTest, CrowdedPagesShowRedOnlyWhereTheBlocksCloseEveryWay)
{
    ui.messageAnswers.assign(1000, MsgResult::No);
    for (const TRoutePage& rp : kPages) {
        SCOPED_TRACE(rp.name);
        generate(rp);
        const TRouteFaults f = CheckDrawnRoutes(*page, &metrics);
        EXPECT_GT(f.Lines, 100);
        for (const std::string& s : f.Faults)
            ADD_FAILURE() << s;
    }
}

// The router keeps what it knows of the elements from one repaint to the
// next only while they stay as they are: after a block has moved, a page
// routes as a fresh one loaded that way.
TEST_F(RouteRecordTest, AMovedBlockRoutesAsOnAFreshPage)
{
    ui.messageAnswers.assign(1000, MsgResult::No);
    generate(kPages[1]);
    const auto before = routes();
    TGuiDrawItems fresh(p, App(), &services);
    fresh.LoadPage(canvas, 100, nullptr, "/nonexistent", font, kPages[1].height, kPages[1].width);
    for (TGuiDrawItems* on : {page.get(), &fresh}) {
        on->GetItem(3)->X += 200;
        on->GetItem(3)->Y += 40;
        on->GetItem(3)->CalcSize(canvas);
    }
    const auto moved = routes(), want = routes(fresh);
    EXPECT_NE(encode(moved), encode(before));
    EXPECT_EQ(encode(moved), encode(want));
}

} // namespace

namespace {

// The index of zones and stubs answers the leg checks as a scan of all of
// them does: boxes the wrong way round, far off the page or one far away
// that stretches the cells.
TEST(RouteIndexTest, LegChecksAnswerAsAScanOfAll)
{
    std::mt19937 rng(31);
    const auto in = [&rng](int lo, int hi) { return lo + int(rng() % uint32_t(hi - lo + 1)); };
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        std::vector<TPathZone> zones;
        std::vector<TPathStub> stubs;
        for (int k = 0; k < in(0, 40); ++k) {
            const int col = in(-50, 400), top = in(-100, 4000);
            zones.push_back({col, col + in(-3, 12), top, top + in(-20, 120), k});
        }
        for (int k = 0; k < in(0, 60); ++k) {
            const int from = in(-100, 4000);
            stubs.push_back({in(-100, 4000), from, from + in(-10, 40), k % 10});
        }
        if (round % 5 == 0) {
            zones.push_back({100000000, 100000002, 900000000, 900000050, 99});
            stubs.push_back({-900000000, 900000000, 900000020, 3});
        }
        TRouteIndex idx;
        idx.Build(zones, stubs, 1);
        for (int q = 0; q < 300; ++q) {
            const QPoint a(in(-200, 4200), in(-200, 4200));
            const int len = q % 7 == 0 ? 1000000000 : in(-800, 800);
            const QPoint b = q % 2 ? QPoint(a.x() + len, a.y()) : QPoint(a.x(), a.y() + len);
            const int exempt = in(-1, 40), self = in(-1, 9);
            ASSERT_EQ(idx.LegCrossesZone(a, b, exempt), LegCrossesZone(zones, a, b, exempt))
                << a.x() << "," << a.y() << " " << b.x() << "," << b.y();
            ASSERT_EQ(idx.LegMeetsStub(a, b, self), LegMeetsStub(stubs, a, b, self))
                << a.x() << "," << a.y() << " " << b.x() << "," << b.y();
        }
    }
}

} // namespace
