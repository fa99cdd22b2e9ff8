// Lookups in the ID index by ID and by (type, ID) at 10,000 and 100,000
// lines. Prints both figures and the growth; the index is meant to answer in
// constant time, so the growth should stay near 1 (a scan would grow 10x).
#include "core/ids/qz2idlist.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

struct Fixture {
    qz::TQz2IDList index;
    std::vector<std::pair<int, int>> probes; // (type, ID) of existing lines
};

// A project-like table: a few dozen line types, one ID counter for all
// objects, every tenth line a settings or sub-line with ID 0, every
// twentieth line deleted.
Fixture& MakeFixture(int lines)
{
    static std::map<int, Fixture> cache;
    auto [it, fresh] = cache.try_emplace(lines);
    Fixture& f = it->second;
    if (!fresh)
        return f;
    static const int types[] = {11001, 11002, 12001, 12201, 14031, 17101, 17102, 17201, 17301,
                                18001, 18002, 20100, 20101, 21001, 22000, 22500, 22700};
    std::mt19937 rng(7);
    int nextId = 1;
    for (int i = 0; i < lines; ++i) {
        const int type = types[rng() % std::size(types)];
        if (i % 10 == 0)
            f.index.Add(type, 0, nextId - 1);
        else
            f.index.Add(type, nextId++, -1);
        if (i % 20 == 7)
            f.index.Invalidate(i);
    }
    for (int i = 0; i < 1 << 16; ++i) {
        const int line = int(rng() % unsigned(lines));
        f.probes.emplace_back(f.index.GetType(line), f.index.GetID(line));
    }
    return f;
}

// mask + 1 probes: 256 keys stay in the cache, so the figure is the cost of
// the lookup itself; 65,536 keys spread over the whole table add the misses
// of a table larger than the cache.
template <bool ByType>
void Lookups(benchmark::State& state, size_t mask)
{
    Fixture& f = MakeFixture(int(state.range(0)));
    size_t k = 0;
    for (auto _ : state) {
        const auto& [type, id] = f.probes[k];
        if constexpr (ByType)
            benchmark::DoNotOptimize(f.index.FindTypeID(type, id));
        else
            benchmark::DoNotOptimize(f.index.FindID(id));
        k = (k + 1) & mask;
    }
}

void BM_FindID(benchmark::State& state) { Lookups<false>(state, 0xFF); }
void BM_FindTypeID(benchmark::State& state) { Lookups<true>(state, 0xFF); }
void BM_FindID_Spread(benchmark::State& state) { Lookups<false>(state, 0xFFFF); }
void BM_FindTypeID_Spread(benchmark::State& state) { Lookups<true>(state, 0xFFFF); }

BENCHMARK(BM_FindID)->Arg(10000)->Arg(100000);
BENCHMARK(BM_FindTypeID)->Arg(10000)->Arg(100000);
BENCHMARK(BM_FindID_Spread)->Arg(10000)->Arg(100000);
BENCHMARK(BM_FindTypeID_Spread)->Arg(10000)->Arg(100000);

// Keeps the time per lookup of every run so that main can print the growth.
class GrowthReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::map<int64_t, double>> times; // name -> lines -> ns
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred)
                continue;
            const std::string& args = r.run_name.args;
            times[r.run_name.function_name][std::stoll(args)] = r.GetAdjustedRealTime();
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    GrowthReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [name, bySize] : reporter.times) {
        if (bySize.count(10000) && bySize.count(100000)) {
            const double small = bySize.at(10000), large = bySize.at(100000);
            const bool spread = name.find("_Spread") != std::string::npos;
            std::printf("%s: %.2f ns at 10,000 lines, %.2f ns at 100,000 lines, growth %.2fx%s\n",
                        name.c_str(), small, large, large / small,
                        spread ? " (cache misses included; for information)" : " (target <= 1.5x)");
        }
    }
    benchmark::Shutdown();
    return 0;
}
