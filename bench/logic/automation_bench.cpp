// Automation on a 50,000-line project: the sequence editor opening with
// 500, 2,000 and 8,000 sequences of ten steps (2,000 sequences, 20,000 steps
// and 30,000 commands in all: target < 0.3 s), one sequence of 125, 500 and
// 2,000 steps loaded and sorted (500: target < 20 ms), the switching point
// dialog opened and cancelled among 30,000 commands (target < 10 ms), and
// the check with and without the sequences (the difference is the section:
// target < 50 ms, linear). Google Benchmark prints the growth from size to size.
#include "bench/gen/projectgen.h"
#include "compiler/qz2export.h"
#include "core/app/edition.h"
#include "core/app/qz2app.h"
#include "core/project/qz2project.h"
#include "editors/logic/formsequenz.h"
#include "editors/logic/formtimerexitem.h"
#include "forms/treehelpers.h"
#include "platform/files.h"

#include <QApplication>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

std::string S(int v) { return std::to_string(v); }

constexpr int kFirstSequence = 9000000;

// The generated project, `sequences` sequences of `steps` steps each, and
// other commands up to 30,000 commands in all.
void loadProject(int sequences, int steps, bool withSequences = true)
{
    std::vector<std::string> lines = qzbench::GenerateProjectLines(50000);
    int commands = 0;
    if (withSequences)
        for (int s = 0; s < sequences; ++s) {
            const int id = kFirstSequence + s;
            lines.push_back("19001|" + S(id) + "|Ordner " + S(s / 20) + "\\Sequenz " + S(s) + "|" + S(s % 2));
            for (int k = 0; k < steps; ++k, ++commands)
                lines.push_back("19002|" + S(id) + "|0|0|" + S((steps - k) % 7 * 5) + "|0|0|1001|0|1|0");
        }
    // A timer with one switching point of ten commands among the rest.
    lines.push_back("14030|8900000|0|0|Uhr|1|0|0");
    lines.push_back("14031|8900001|8900000|0|Morgens|10|1");
    for (int k = 0; k < 10; ++k, ++commands)
        lines.push_back("14032|8900001|0|0|1001|0|1|0");
    for (; commands < 30000; ++commands)
        lines.push_back("14011|" + S(8800000 + commands % 500) + "|1|0|1001|0|1|0");
    qz::TQz2Project& p = qz::Project();
    p.Reset();
    p.ParseLines(lines, 2);
}

void BM_OpenSequenceEditor(benchmark::State& state)
{
    const int sequences = int(state.range(0));
    loadProject(sequences, 10);
    for (auto _ : state) {
        qz::TFSequenz f;
        f.Setup(kFirstSequence + sequences / 2);
        benchmark::DoNotOptimize(f.lvCmd->topLevelItemCount());
    }
    state.SetComplexityN(sequences);
}
BENCHMARK(BM_OpenSequenceEditor)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_LoadSequenceSteps(benchmark::State& state)
{
    const int steps = int(state.range(0));
    loadProject(1, steps);
    qz::TFSequenz f;
    f.Setup(kFirstSequence);
    QTreeWidgetItem* node = f.tvData->currentItem();
    for (auto _ : state) {
        f.tvData->setCurrentItem(qz::TreeRoot(f.tvData));
        f.tvData->setCurrentItem(node);
        benchmark::DoNotOptimize(f.lvCmd->topLevelItemCount());
    }
    if (f.lvCmd->topLevelItemCount() != steps)
        state.SkipWithError("steps missing");
    state.SetComplexityN(steps);
}
BENCHMARK(BM_LoadSequenceSteps)->Arg(125)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_SwitchingPointOpenCancel(benchmark::State& state)
{
    loadProject(int(state.range(0)), 10);
    const int line = qz::Project().IDIndex.FindTypeID(14031, 8900001);
    for (auto _ : state) {
        qz::TFTimerExItem d;
        d.LoadLine(line);
        d.FormClose();
        benchmark::DoNotOptimize(d.lvCmd->topLevelItemCount());
    }
}
BENCHMARK(BM_SwitchingPointOpenCancel)->Arg(2000)->Unit(benchmark::kMillisecond);

// The whole check; with the second argument 0 the same project without the
// sequences, so the difference is their section.
void BM_CompileSequences(benchmark::State& state)
{
    loadProject(int(state.range(0)), 10, state.range(1) != 0);
    for (auto _ : state) {
        qz::TQz2Export run(qz::Project(), qz::EditionLimits());
        run.Run(false, false);
        benchmark::DoNotOptimize(run.Output().size());
    }
}
BENCHMARK(BM_CompileSequences)
    ->Args({500, 0})->Args({500, 1})->Args({2000, 0})->Args({2000, 1})->Args({8000, 0})->Args({8000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    qz::SetProgramFolder(QZ_APP_DIR "/");
    qz::App().Lang.ReadFile(QZ_APP_DIR "/dat/lang.xml");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    qz::Project().Reset();
    return 0;
}
