// Speed of the recipient and alarm windows and their compiler sections on a
// generated project: at full size 2,000 groups with 20,000 members, 1,000
// alarms with 5,000 texts and 2,000 simulations with 10,000 objects among
// 50,000 lines; 10% and 100% so that the growth shows (it should be
// linear). Run: build/bench/messages_bench
#include "compiler/qz2export.h"
#include "core/app/qz2app.h"
#include "core/project/qz2project.h"
#include "editors/messages/formalarm.h"
#include "editors/messages/formempf.h"
#include "forms/treehelpers.h"

#include <QApplication>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <clocale>
#include <cstdlib>

namespace {

// percent of the full size; without messages only the objects and the
// filler lines (the base line of the compile run).
void loadProject(int percent, bool messages = true)
{
    qz::TQz2Project& p = qz::Project();
    p.Reset();
    p.Loading = true;
    p.EmailFlag = p.SmsFlag = true;
    auto n = [percent](int full) { return full * percent / 100; };
    int id = 1;
    auto s = [](int v) { return std::to_string(v); };
    const int objects = n(5000);
    for (int k = 0; k < objects; ++k)
        p.AddLine("11002|" + s(id++) + "|Objekt " + s(k) + "|1|0|0|1|1||0|0|0|0|0|" + s(k / 2048) + "/"
                      + s(k / 256 % 8) + "/" + s(k % 256) + "|0|1|0|1|0|0",
                  false);
    p.AddLine("10025|0|0170|1|2|3|0", false);
    p.AddLine("10024|1|Zentrale|0|0179", false);
    const int groups = messages ? n(2000) : 0;
    std::vector<int> groupIds;
    for (int g = 0; g < groups; ++g) {
        const int type = g % 3 == 0 ? 23000 : g % 3 == 1 ? 23100 : 23200;
        groupIds.push_back(id);
        p.AddLine(s(type) + "|" + s(id++) + "|Ordner " + s(g % 40) + "\\Gruppe " + s(g), false);
    }
    // Members mixed over the table, ten per group.
    for (int m = 0; m < groups * 10; ++m) {
        const int g = m % groups;
        const std::string owner = s(groupIds[size_t(g)]);
        const int kind = g % 3;
        p.AddLine(kind == 0   ? "23001|0|" + owner + "|M" + s(m) + "|m" + s(m) + "@example.org"
                  : kind == 1 ? "23101|0|" + owner + "|S" + s(m) + "|0|0171" + s(m)
                              : "23201|0|" + owner + "|C" + s(m) + "|030" + s(m),
                  false);
    }
    const int alarms = messages ? n(1000) : 0;
    std::vector<int> alarmIds;
    for (int a = 0; a < alarms; ++a) {
        alarmIds.push_back(id);
        p.AddLine(a % 2 ? "24100|" + s(id++) + "|A\\SMS " + s(a) + "|Zeile|0|600"
                        : "24000|" + s(id++) + "|A\\Mail " + s(a) + "|Betreff %d||0|600",
                  false);
    }
    for (int t = 0; alarms > 0 && t < alarms * 5; ++t) {
        const int a = t % alarms;
        p.AddLine(s(a % 2 ? 24101 : 24001) + "|0|" + s(alarmIds[size_t(a)]) + "|T" + s(t) + "|" + s(1 + t % objects)
                      + "|0|1|Text|1|1|C",
                  false);
    }
    const int sims = messages ? n(2000) : 0;
    std::vector<int> simIds;
    for (int k = 0; k < sims; ++k) {
        simIds.push_back(id);
        p.AddLine("19201|" + s(id++) + "|Sim " + s(k) + "|1|1|2|0|0|0|0|" + s(k), false);
    }
    for (int k = 0; sims > 0 && k < sims * 5; ++k)
        p.AddLine("19202|0|" + s(simIds[size_t(k % sims)]) + "|" + s(1 + k % objects) + "|0|0|0|" + s(k), false);
    for (int k = p.LineCount(); k < n(50000); ++k)
        p.AddLine("14010|" + s(id++) + "|Uhr " + s(k), false);
    p.Loading = false;
    p.UpdateAllRefs();
    p.LastID = id;
}

void BM_OpenGroupEditor(benchmark::State& state)
{
    loadProject(int(state.range(0)));
    for (auto _ : state) {
        qz::TFEmpf f(nullptr, qz::TRecipientKind::Mail);
        f.Setup(0);
        benchmark::DoNotOptimize(f.tvData->topLevelItemCount());
    }
    state.counters["lines"] = qz::Project().LineCount();
}
BENCHMARK(BM_OpenGroupEditor)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_OpenAlarmEditor(benchmark::State& state)
{
    loadProject(int(state.range(0)));
    for (auto _ : state) {
        qz::TFAlarm f(nullptr, qz::TAlarmKind::Mail);
        f.Setup(0);
        benchmark::DoNotOptimize(f.tvData->topLevelItemCount());
    }
}
BENCHMARK(BM_OpenAlarmEditor)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// Selecting a group fills its member list.
void BM_SelectGroup(benchmark::State& state)
{
    loadProject(int(state.range(0)));
    qz::TFEmpf f(nullptr, qz::TRecipientKind::Sms);
    f.Setup(0);
    std::vector<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(f.tvData); *it; ++it)
        if (qz::IsItemNode(*it))
            nodes.push_back(*it);
    size_t k = 0;
    for (auto _ : state) {
        f.tvData->setCurrentItem(nodes[k++ % nodes.size()]);
        benchmark::DoNotOptimize(f.lvItems->topLevelItemCount());
    }
}
BENCHMARK(BM_SelectGroup)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The whole check run on these lines; with the second argument 0 the same
// project without the messages lines, so the difference is these sections.
void BM_CompileSections(benchmark::State& state)
{
    loadProject(int(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        qz::TQz2Export run(qz::Project());
        run.Run(false, false);
        benchmark::DoNotOptimize(run.Output().size());
    }
}
BENCHMARK(BM_CompileSections)->Args({10, 0})->Args({10, 1})->Args({100, 0})->Args({100, 1})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
