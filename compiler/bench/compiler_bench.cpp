// Check of generated projects: 50,000 lines (5,000 bus objects, 20,000
// commands) and twice that, to see the run time and its growth.
#include "bench/gen/projectgen.h"
#include "compiler/qz2export.h"
#include "core/project/qz2project.h"
#include "platform/strings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <cstdio>

namespace {

// The generator's timer commands become commands of extended time switch
// points, so that the command writer runs for all of them.
std::vector<std::string> benchLines(int total)
{
    std::vector<std::string> lines = qzbench::GenerateProjectLines(total);
    std::vector<std::string> out;
    out.reserve(lines.size() + 16);
    // The first line of the project is put in here, ahead of the generated ones; the room for 16
    // more lines above covers it.
    out.push_back("10001|0|Bench|0|0|0|0|0|1|0|0");
    int point = 0, switchId = 0;
    for (std::string& l : lines) {
        // One generated timer line becomes two: the switch and a single point at 08:00. A 14010
        // line with ID 7 gives a 14030 line with ID 7 and a 14031 line with ID 500007 that names 7
        // as its owner.
        if (qz::StartsWith(l, "14010|")) {
            switchId = std::stoi(qz::SplitTokens(l, '|')[1]);
            out.push_back("14030|" + std::to_string(switchId) + "|Uhren\\U|0|0|1|0|0");
            point = switchId + 500000;
            out.push_back("14031|" + std::to_string(point) + "|" + std::to_string(switchId) + "|0|08:00|4|1");
            continue;
        }
        // A command keeps its other fields and is hung on the point made last, so it has to follow
        // its 14010 line; before the first one, the point would be 0.
        if (qz::StartsWith(l, "14011|")) {
            auto f = qz::SplitTokens(l, '|');
            f[0] = "14032";
            f[1] = std::to_string(point);
            std::string joined;
            for (size_t i = 0; i < f.size(); ++i)
                joined += (i ? "|" : "") + f[i];
            out.push_back(joined);
            continue;
        }
        out.push_back(std::move(l));
    }
    return out;
}

qz::TQz2Project& projectOf(int total)
{
    // Each size is parsed once and then shared by the benchmark and the final timing. References
    // into a std::map stay valid when the second size is added.
    static std::map<int, qz::TQz2Project> cache;
    auto it = cache.find(total);
    if (it == cache.end()) {
        it = cache.emplace(total, qz::TQz2Project()).first;
        it->second.ParseLines(benchLines(total), 2);
    }
    return it->second;
}

void BM_Check(benchmark::State& state)
{
    const int total = int(state.range(0));
    qz::TQz2Project& p = projectOf(total);
    size_t records = 0;
    for (auto _ : state) {
        // A new run per iteration, because a run keeps its key counts once they are built and a
        // reused one would skip that work.
        qz::TQz2Export run(p);
        run.Run(false, true);
        records = run.Output().size();
        benchmark::DoNotOptimize(records);
    }
    state.counters["lines"] = double(p.LineCount());
    state.counters["commands"] = double(p.CommandCount());
    state.counters["output"] = double(records);
}

BENCHMARK(BM_Check)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

double secondsFor(int total)
{
    // The project is fetched before the clock starts, so parsing is not part of the time.
    qz::TQz2Project& p = projectOf(total);
    auto start = std::chrono::steady_clock::now();
    qz::TQz2Export run(p);
    run.Run(false, true);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Twice the lines in twice the time prints 2.00x; 0.5 s and 1.1 s print 2.20x. The targets are
    // printed but do not change the exit code.
    const double a = secondsFor(50000), b = secondsFor(100000);
    std::printf("check 50,000 lines: %.3f s (target < 2 s); 100,000 lines: %.3f s; growth %.2fx (target <= 2.3x)\n",
                a, b, b / a);
    benchmark::Shutdown();
    return 0;
}
