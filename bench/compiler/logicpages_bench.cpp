// The logic page section of the check on generated pages: n blocks, each
// fed by the three before it (3n connections), and the loop test on the
// same wiring closed into a ring. Prints the time per size and its growth.
#include "compiler/qz2export.h"
#include "core/app/qz2app.h"
#include "core/project/qz2project.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>

namespace {

std::vector<std::string> pageLines(int n, bool ring)
{
    std::vector<std::string> l{"10001|0|Bench|0|0|0|0|0|1|0|0", "20100|1|0|0|Seiten\\B|3200|3200",
                               "11002|2|Haus\\Licht|0|0|0|1|1||0|0|0|0|0|1/1/1|0|1|0|1|0|0",
                               "20109|3|1|0|Aus|3000|10|1", "20110|4|1|3||1|1|2|0"};
    // Ids 1 to 4 are used by the fixed lines above and connections count from 1,000,000, so the
    // block ids from 100 up stay clear of both.
    const int first = 100;
    int conn = 1000000;
    for (int k = 0; k < n; ++k) {
        const int id = first + k;
        l.push_back("20101|" + std::to_string(id) + "|1|0|B|10|10|1003|0|0|0|0");
        l.push_back("20111|0|1|" + std::to_string(id) + "||0|1");
        for (int d = 1; d <= 3; ++d) {
            // In a chain the first three blocks lack sources, which leaves 3n - 6 connections
            // between blocks, 5,994 for 2,000. In a ring the index wraps: k = 0 and d = 1 give -1,
            // then 1999. This needs n of at least 3, else the remainder could be negative.
            int src = k - d;
            if (src < 0 && !ring)
                continue;
            src = (src + n) % n;
            l.push_back("20105|" + std::to_string(conn++) + "|1|0|" + std::to_string(id) + "|" + std::to_string(d % 2)
                        + "|" + std::to_string(first + src) + "|0|0");
        }
        // Each block is also connected to element 3, so n more connections come on top of those
        // between the blocks.
        l.push_back("20105|" + std::to_string(conn++) + "|1|0|3|0|" + std::to_string(id) + "|0|0");
    }
    return l;
}

qz::TQz2Project& projectOf(int n, bool ring)
{
    static std::map<std::pair<int, bool>, qz::TQz2Project> cache;
    auto it = cache.find({n, ring});
    if (it == cache.end()) {
        it = cache.emplace(std::pair{n, ring}, qz::TQz2Project()).first;
        it->second.ParseLines(pageLines(n, ring), 2);
    }
    return it->second;
}

// The generated blocks name gate 1003, so both callers run this before they fetch or check a
// project. A second call adds nothing, because the gate is looked up first.
void ensureGate()
{
    if (qz::App().FindGate(1003) >= 0)
        return;
    qz::TLogikGatter g;
    g.ID = 1003;
    g.Folder = "Logik";
    g.Name = "ODER";
    g.InputCount = 2;
    g.NamedOutputCount = 1;
    g.Inputs = {{"E1", "0", 0}, {"E2", "0", 0}};
    g.Outputs = {{"A", "", "0", 0}};
    qz::App().Gates.push_back(g);
}

void BM_LogicPages(benchmark::State& state)
{
    ensureGate();
    qz::TQz2Project& p = projectOf(int(state.range(0)), state.range(1) != 0);
    int errors = 0;
    for (auto _ : state) {
        qz::TQz2Export run(p);
        errors = run.Run(false, false);
        benchmark::DoNotOptimize(errors);
    }
    state.counters["errors"] = errors;
}
// The arguments are the block count and the ring flag; the number of iterations is left to the
// library.
BENCHMARK(BM_LogicPages)->Args({2000, 0})->Args({4000, 0})->Args({2000, 1})->Args({4000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Growth of the whole check from 2,000 to 4,000 blocks.
    ensureGate();
    for (bool ring : {false, true}) {
        double ms[2] = {};
        for (int k = 0; k < 2; ++k) {
            // 2000 << k gives 2,000 and then 4,000. The project is fetched before the clock
            // starts, so parsing is not part of the time; linear work would show a growth near 2.
            qz::TQz2Project& p = projectOf(2000 << k, ring);
            const auto t0 = std::chrono::steady_clock::now();
            qz::TQz2Export run(p);
            run.Run(false, false);
            ms[k] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        }
        std::printf("%s: 2000 blocks %.1f ms, 4000 blocks %.1f ms, growth x%.2f\n", ring ? "ring" : "chain", ms[0],
                    ms[1], ms[1] / ms[0]);
    }
    return 0;
}
