// Speed of the status report, system list and bus telegram log windows on a
// generated project: at full size 2,000 status reports of 25 lines and 3
// outputs among 50,000 lines, and 1,000 outputs each for the system lists and
// the bus log; 10% and 100% so that the growth shows (it should be linear).
// Run: build/bench/syslists_bench
#include "core/project/qz2project.h"
#include "editors/messages/formeibprot.h"
#include "editors/messages/formstatus.h"
#include "editors/messages/formsyslist.h"
#include "forms/treehelpers.h"

#include <QApplication>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <clocale>
#include <cstdlib>

namespace {

// Rebuilds the shared project at the given percentage of the full size. Objects are added first
// and take the IDs from 1 upward without a gap, so the report lines can name an object by plain
// arithmetic.
void loadProject(int percent)
{
    qz::TQz2Project& p = qz::Project();
    p.Reset();
    p.Loading = true;
    p.EmailFlag = p.FtpFlag = p.HttpFlag = true;
    // Multiplying before dividing keeps the whole-number result right: 2000 at 10 percent is 20000
    // / 100 = 200, while 10 / 100 first would give 0.
    auto n = [percent](int full) { return full * percent / 100; };
    auto s = [](int v) { return std::to_string(v); };
    int id = 1;
    const int objects = n(5000);
    // k is split into a three-part address with 8 middle groups of 256: k = 4999 gives 2/3/135,
    // and no two objects share one.
    for (int k = 0; k < objects; ++k)
        p.AddLine("11002|" + s(id++) + "|Objekt " + s(k) + "|" + s(k % 3) + "|0|0|1|1||0|0|0|0|0|" + s(k / 2048) + "/"
                      + s(k / 256 % 8) + "/" + s(k % 256) + "|0|1|0|1|0|0",
                  false);
    for (int r = 0; r < n(2000); ++r) {
        // Taken before the next line counts id up, so it is the report's own ID, which its text
        // lines and outputs carry as owner.
        const std::string owner = s(id);
        p.AddLine("16400|" + s(id++) + "|Berichte " + s(r % 40) + "\\Bericht " + s(r), false);
        // The object IDs run on from report to report and wrap inside 1 to objects. With 500
        // objects, report 19 ends at ID 500 and report 20 starts at 1 again.
        for (int k = 0; k < 25; ++k)
            p.AddLine("16401|0|" + owner + "|Zeile " + s(k) + "|" + s(1 + (r * 25 + k) % objects) + "|1|x" + s(k),
                      false);
        p.AddLine("16402|" + s(id++) + "|" + owner + "|Mail|0|,|0||0|120|Bericht|0", false);
        // The owner ID in the key gives every report a different HTTP key.
        p.AddLine("16403|" + s(id++) + "|" + owner + "|Web|0|,|state" + owner + "|1", false);
        p.AddLine("16404|" + s(id++) + "|" + owner + "|Ftp|0|state.html|0||0||.html|0|120|0|,|0", false);
    }
    for (int k = 0; k < n(1000); ++k) {
        const int list = k % 3;
        p.AddLine(qz::ProvisionalSysListMail(list, id++, 100), false);
        p.AddLine(qz::ProvisionalSysListHttp(list, id++, 100, k + 1), false);
        p.AddLine(qz::ProvisionalSysListFtp(list, id++, 100), false);
    }
    p.AddLine("16600|0|500|0|3|1|0|0", false);
    for (int k = 0; k < n(1000); ++k) {
        p.AddLine(qz::ProvisionalBusLogMail(id++, 100), false);
        p.AddLine("16602|" + s(id++) + "|0||eibmon" + s(k) + "|0|0|100|0|0|,", false);
        p.AddLine(qz::ProvisionalBusLogFtp(id++, 100), false);
    }
    for (int k = p.LineCount(); k < n(50000); ++k)
        p.AddLine("14010|" + s(id++) + "|Uhr " + s(k), false);
    p.Loading = false;
    p.UpdateAllRefs();
    // id is counted up after each use, so here it is one past the highest ID in the lines.
    p.LastID = id;
}

void BM_OpenStatusEditor(benchmark::State& state)
{
    loadProject(int(state.range(0)));
    // The window is built and destroyed inside the loop, so the time covers closing it as well as
    // Setup; the project is loaded once, outside the timing.
    for (auto _ : state) {
        qz::TFStatus f(nullptr);
        f.Setup(0, 0, 0, true, true, true);
        benchmark::DoNotOptimize(f.tvData->topLevelItemCount());
    }
    state.counters["lines"] = qz::Project().LineCount();
}
BENCHMARK(BM_OpenStatusEditor)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// Selecting a report fills its lines and its three output lists.
void BM_SelectStatusReport(benchmark::State& state)
{
    loadProject(int(state.range(0)));
    qz::TFStatus f(nullptr);
    f.Setup(0, 0, 0, true, true, true);
    std::vector<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(f.tvData); *it; ++it)
        if (qz::IsItemNode(*it))
            nodes.push_back(*it);
    size_t k = 0;
    for (auto _ : state) {
        // Qt signals a new current item only when it differs from the last, so each pass moves on
        // to the next node and starts over after the end.
        f.tvData->setCurrentItem(nodes[k++ % nodes.size()]);
        benchmark::DoNotOptimize(f.lvItems->topLevelItemCount());
    }
}
BENCHMARK(BM_SelectStatusReport)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// OK of a report's HTTP output: its key against all HTTP outputs.
void BM_StatusHttpKeyCheck(benchmark::State& state)
{
    loadProject(int(state.range(0)));
    // The ID lies far above the generated ones, and the key differs from the generated state and
    // eibmon keys.
    const int i = qz::Project().AddLine("16403|999999|1|Web|0|,|fresh|1", false);
    qz::TFStatusHttp d(nullptr);
    d.LoadLine(i);
    for (auto _ : state)
        benchmark::DoNotOptimize(d.CheckInput());
}
BENCHMARK(BM_StatusHttpKeyCheck)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_OpenSystemListEditor(benchmark::State& state)
{
    loadProject(int(state.range(0)));
    for (auto _ : state) {
        qz::TFSysList f(nullptr);
        f.Setup(2, 1, true, true, true);
        benchmark::DoNotOptimize(f.lvEMail->topLevelItemCount());
    }
}
BENCHMARK(BM_OpenSystemListEditor)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_OpenBusLogEditor(benchmark::State& state)
{
    loadProject(int(state.range(0)));
    for (auto _ : state) {
        qz::TFEibProt f(nullptr);
        f.Setup(0, true, true, true);
        benchmark::DoNotOptimize(f.lvEMail->topLevelItemCount());
    }
}
BENCHMARK(BM_OpenBusLogEditor)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform when built; the last argument 0
    // keeps a value already set outside.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // On Unix QApplication takes over the locale of the environment, so the decimal point can be
    // restored only after it.
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
