// Project load, save and the usage test of every bus object for 10,000,
// 50,000 and 100,000 generated lines, with the growth from one size to the
// next. Run: build/bench/project_bench
#include "bench/gen/projectgen.h"
#include "bench/gen/timing.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/ui.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace {

// The registered benchmarks run first, then printSummary measures the same work again with
// MedianSeconds, because the growth between sizes is worked out only there. Both take their input
// from projectFile, which generates and saves a project the first time its size is asked for. The
// files live in one temporary folder, which main removes once both passes are done.
const int kSizes[] = {10000, 50000, 100000};

// mkdtemp overwrites the XXXXXX in place, so it needs the writable buffer of t. The static runs
// this once, so later calls return the same folder; the trailing slash lets callers append a file
// name directly.
std::string folder()
{
    static std::string f = [] {
        std::string t = (std::filesystem::temp_directory_path() / "qzbench.XXXXXX").string();
        return std::string(::mkdtemp(t.data())) + "/";
    }();
    return f;
}

// The project file of a size, written once.
const std::string& projectFile(int size)
{
    // A std::map leaves its elements in place on insertion, so a reference returned for one size
    // stays valid when another size is added.
    static std::map<int, std::string> files;
    auto it = files.find(size);
    if (it != files.end())
        return it->second;
    qz::TQz2Project p;
    p.FileName = folder() + "Bench" + std::to_string(size) + ".qz3";
    p.ParseLines(qzbench::GenerateProjectLines(size), 2);
    if (!p.Save())
        std::abort();
    return files[size] = p.FileName;
}

std::vector<int> busIndexes(const qz::TQz2Project& p)
{
    std::vector<int> out;
    for (int i = 0; i < p.LineCount(); ++i)
        if (p.IDIndex.GetType(i) == 11002)
            out.push_back(i);
    return out;
}

// The sum gives the caller a value to consume, which keeps the calls from being optimised away.
int countUsed(const qz::TQz2Project& p, const std::vector<int>& bus)
{
    int used = 0;
    for (int i : bus)
        used += p.IsLineReferenced(i);
    return used;
}

void BM_Load(benchmark::State& state)
{
    // Fetched before the loop, so generating and first saving the project is not timed.
    const std::string& file = projectFile(int(state.range(0)));
    for (auto _ : state) {
        qz::TQz2Project p;
        benchmark::DoNotOptimize(p.Load(file));
    }
}

void BM_Save(benchmark::State& state)
{
    qz::TQz2Project p;
    p.Load(projectFile(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(p.Save());
}

void BM_UsageCheck(benchmark::State& state)
{
    qz::TQz2Project p;
    p.Load(projectFile(int(state.range(0))));
    // Collected up front: the scan over all lines would otherwise count as part of the usage test.
    std::vector<int> bus = busIndexes(p);
    for (auto _ : state)
        benchmark::DoNotOptimize(countUsed(p, bus));
    state.counters["bus_objects"] = double(bus.size());
}

// These sizes are spelled out apart from kSizes, which drives only the summary; a new size has to
// go into both.
BENCHMARK(BM_Load)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsageCheck)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMicrosecond);

using qzbench::MedianSeconds;

void printSummary()
{
    std::printf("\n%-8s %12s %12s %16s %10s\n", "lines", "load [s]", "save [s]", "usage [ms]", "bus objs");
    double prev[3] = {0, 0, 0};
    int prevSize = 0;
    for (int size : kSizes) {
        const std::string& file = projectFile(size);
        double load = MedianSeconds([&] {
            qz::TQz2Project p;
            p.Load(file);
        });
        qz::TQz2Project p;
        p.Load(file);
        double save = MedianSeconds([&] { p.Save(); });
        std::vector<int> bus = busIndexes(p);
        volatile int sink = 0;
        double usage = MedianSeconds([&] { sink = countUsed(p, bus); }, 21);
        std::printf("%-8d %12.4f %12.4f %16.4f %10zu\n", size, load, save, usage * 1000, bus.size());
        // Skipped for the first size, when prev still holds zeros. From 10,000 to 50,000 lines the
        // factor is x5.0, so a load going from 0.05 s to 0.25 s prints x5.00 and is linear.
        if (prevSize)
            std::printf("  growth x%.1f lines: load x%.2f, save x%.2f, usage x%.2f\n",
                        double(size) / prevSize, load / prev[0], save / prev[1], usage / prev[2]);
        prev[0] = load;
        prev[1] = save;
        prev[2] = usage;
        prevSize = size;
    }
    std::printf("targets at 50,000 lines: load < 0.3 s, save < 0.2 s, usage of 5,000 bus objects < 10 ms;"
                " 100,000 within 2.3x of 50,000\n");
}

} // namespace

int main(int argc, char** argv)
{
    qz::SetProgramFolder(folder());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Works even if a command-line filter skipped the benchmarks, since projectFile creates
    // whatever is still absent.
    printSummary();
    std::filesystem::remove_all(folder());
    return 0;
}
