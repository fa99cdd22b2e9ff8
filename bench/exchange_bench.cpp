// Resolving the tags of a library text: 5,000 lines, 3,000 distinct
// references, one pass with hash maps.
#include "core/project/exchange.h"
#include "core/project/qz2project.h"

#include <benchmark/benchmark.h>

using namespace qz;

// Each round resolves the tags in a fresh copy of the text with an empty project, since the call
// works on the lines it is given; the copy is timed as well.
static void BM_ExecLibCommands(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::vector<std::string> text;
    // The modulo caps the distinct CHGID references: 1,250 lines have 1,250, while 5,000 and
    // 20,000 lines both have 3,000.
    for (int i = 0; i < n; ++i)
        text.push_back("18002|" + CmdTag("ID", "OLDID", std::to_string(i)) + "|<?CMD CMD=\"VISU_PID\" ?>|"
                       + CmdTag("CHGID", "OLDID", std::to_string(i % 3000)) + "|"
                       + CmdTag("CHGGROUP", "OLDGRP", std::to_string(i % 50)) + "|x|y|z");
    for (auto _ : state) {
        TQz2Project p;
        std::vector<std::string> lines = text;
        std::vector<TReplaceID> pairs, groups;
        TImportLibParam param;
        param.visuPageId = 7;
        p.ExecLibCommands(lines, pairs, param, &groups);
        benchmark::DoNotOptimize(lines);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_ExecLibCommands)->Arg(1250)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
