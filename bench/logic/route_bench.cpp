// Connection routing alone (no pixels) on the pages where it used to grow
// too fast: the dense page of 150 blocks on 3200 x 3200 with 100 to 1,600
// connections (a third backward), and evenly filled pages of n blocks and
// 2n connections, from 500 blocks on 3200 x 3200 up to the page limit of
// 12,800 blocks. Prints the median of each shape, the growth from one size
// to the next and the goal beside it. The times are CPU times: the machine
// is shared, and a wall clock counts the waits for a core.
// Run: build/bench/route_bench
#include "core/app/qz2app.h"
#include "core/project/qz2project.h"
#include "editors/logic/model/logicpage.h"
#include "platform/ui.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

namespace {

using namespace qz;

struct TBlockPos {
    int X = 0, Y = 0;
};

// The block and connection lines of one generated page. Dense: `perRow`
// blocks a row spread over the side, targets anywhere; grid: a square grid
// whose blocks feed neighbours up to three columns away.
struct TPageShape {
    bool Grid = false;
    int Blocks = 0, Conns = 0, Side = 0;
};

int gridSide(int blocks) { return int(3200.0 * std::sqrt(blocks / 500.0)); }

void addShape(TQz2Project& p, int pageId, const TPageShape& shape)
{
    const std::string page = std::to_string(pageId);
    const int idBase = shape.Grid ? pageId * 100000 : pageId * 1000;
    const int perRow = shape.Grid ? int(std::ceil(std::sqrt(double(shape.Blocks)))) : 10;
    const int rows = (shape.Blocks + perRow - 1) / perRow;
    const int dx = shape.Side / perRow, dy = shape.Grid ? dx : shape.Side / rows;
    std::mt19937 rng(shape.Grid ? 23 : 17);
    p.AddLine("20100|" + page + "|0|0|" + (shape.Grid ? "Grenze" : "Dicht") + "|" + std::to_string(shape.Side) + "|"
                  + std::to_string(shape.Side),
              false);
    std::vector<TBlockPos> pos;
    for (int b = 0; b < shape.Blocks; ++b) {
        pos.push_back({20 + (b % perRow) * dx, 20 + (b / perRow) * dy});
        p.AddLine("20101|" + std::to_string(idBase + b) + "|" + page + "|0|B|" + std::to_string(pos.back().X) + "|"
                      + std::to_string(pos.back().Y) + "|1|0|0|0|0",
                  false);
    }
    for (int k = 0; k < shape.Conns; ++k) {
        const bool backward = k % 3 == 0;
        int a = 0, b = 0;
        if (shape.Grid) {
            a = k / 2;
            const int row = a / perRow, col = a % perRow;
            const int dc = 1 + int(rng() % 3), dr = int(rng() % 5) - 2;
            const int tc = std::clamp(backward ? col - dc : col + dc, 0, perRow - 1);
            const int tr = std::clamp(row + dr, 0, rows - 1);
            b = std::min(tr * perRow + tc, shape.Blocks - 1);
            if (b == a)
                b = (a + 1) % shape.Blocks;
        } else {
            a = int(rng() % uint32_t(shape.Blocks));
            b = int(rng() % uint32_t(shape.Blocks));
            if ((pos[size_t(b)].X > pos[size_t(a)].X) == backward || b == a)
                b = (a + (backward ? shape.Blocks - 1 : 1)) % shape.Blocks;
        }
        const uint32_t input = rng() % 4, output = rng() % 2;
        p.AddLine("20105|0|" + page + "|0|" + std::to_string(idBase + b) + "|" + std::to_string(input) + "|"
                      + std::to_string(idBase + a) + "|" + std::to_string(output) + "|0",
                  false);
    }
}

// One gate: four inputs, two outputs.
void setUpCatalogue()
{
    TLogikGatter g;
    g.ID = 1;
    g.Name = "UND";
    for (int k = 1; k <= 4; ++k)
        g.Inputs.push_back({"E" + std::to_string(k), "0", 0});
    for (int k = 1; k <= 2; ++k)
        g.Outputs.push_back({"A" + std::to_string(k), "", "0", 0});
    g.InputCount = int(g.Inputs.size());
    g.NamedOutputCount = int(g.Outputs.size());
    App().Gates = {g};
}

void routeShape(benchmark::State& state, const TPageShape& shape, bool earlier = false)
{
    TQz2Project p;
    p.Reset();
    addShape(p, 9, shape);
    LogicCanvas none(nullptr);
    TGuiDrawItems page(p, App());
    page.LoadPage(none, 9, nullptr, "/nonexistent", TFontSettings{}, shape.Side, shape.Side);
    page.CloseAndLastResortRoutes = !earlier;
    for (auto _ : state)
        page.Repaint(none, true);
    state.SetLabel(std::to_string(shape.Blocks) + " blocks, " + std::to_string(shape.Conns) + " connections, "
                   + std::to_string(shape.Side) + " px");
}

void BM_RouteDense(benchmark::State& state) { routeShape(state, {false, 150, int(state.range(0)), 3200}); }

void BM_RouteGrid(benchmark::State& state)
{
    const int n = int(state.range(0));
    routeShape(state, {true, n, 2 * n, gridSide(n)});
}

// A page of a usual format (1,587 px square, as wide as A3 across) filled
// ever closer, where the way of last resort runs: the earlier router (red
// where the first tries find no way) beside this one.
constexpr int kUsualSide = 1587;
void BM_UsualEarlier(benchmark::State& state) { routeShape(state, {true, int(state.range(0)), 2 * int(state.range(0)), kUsualSide}, true); }
void BM_Usual(benchmark::State& state) { routeShape(state, {true, int(state.range(0)), 2 * int(state.range(0)), kUsualSide}); }

// Medians by shape and size.
std::map<std::string, std::map<int, double>> gMedian;

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median")
                continue;
            if (!r.run_name.args.empty())
                gMedian[r.run_name.function_name][std::stoi(r.run_name.args)] = r.GetAdjustedCPUTime();
        }
    }
};

} // namespace

BENCHMARK(BM_RouteDense)->Arg(100)->Arg(400)->Arg(1600)->Repetitions(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsualEarlier)->Arg(100)->Arg(200)->Arg(400)->Repetitions(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Usual)->Arg(100)->Arg(200)->Arg(400)->Repetitions(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RouteGrid)->Arg(500)->Arg(3200)->Arg(6400)->Arg(12800)->Repetitions(7)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv); // text metrics need the font database
    ScriptedUi ui;                   // a load never waits for an answer
    SetUi(&ui);
    setUpCatalogue();
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nMedian routing time and growth per doubling of the size:\n");
    for (const auto& [name, bySize] : gMedian) {
        double prev = 0;
        int prevSize = 0;
        for (const auto& [size, t] : bySize) {
            std::printf("  %-14s %6d: %9.3f ms", name.c_str(), size, t);
            if (name == "BM_RouteGrid" && size == 500)
                std::printf("   (goal: <= 5 ms)");
            if (name == "BM_Usual")
                std::printf("   (goal: <= 16 ms, a repaint)");
            if (prev > 0) {
                const double perDoubling = std::pow(t / prev, 1.0 / std::log2(double(size) / prevSize));
                std::printf("   x%.2f per doubling from %d", perDoubling, prevSize);
                if (name == "BM_RouteGrid" && prevSize != 500)
                    std::printf(" (goal: <= x2.30)");
            }
            std::printf("\n");
            prev = t;
            prevSize = size;
        }
    }
    benchmark::Shutdown();
    return 0;
}
