// Speed of the data and message archive windows, the key checks and the
// archive and output sections on a generated project: at full size 1,000
// data archives of 20 items and 3 outputs, 500 message archives with 5,000
// items and their outputs, among 50,000 lines; 10% and 100% so that the
// growth shows (it should be linear). Run: build/bench/archives_bench
#include "compiler/qz2export.h"
#include "core/project/qz2project.h"
#include "editors/messages/formarchiv.h"
#include "editors/messages/formmeldungen.h"
#include "editors/messages/outputdialogs.h"
#include "forms/treehelpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <clocale>
#include <cstdlib>

namespace {

// Builds the project in a fixed order: objects, data archives, message archives, then filler lines
// up to the full count. At 100% the objects take 5,000 lines, the data archives 24,000 and the
// message archives 6,000, leaving 15,000 to fill. Without archives the filler makes up the
// difference, so both variants have 50,000 lines.
void loadProject(int percent, bool archives = true)
{
    qz::TQz2Project& p = qz::Project();
    p.Reset();
    // Stays set while the lines are added one by one and is cleared before the single
    // UpdateAllRefs at the end.
    p.Loading = true;
    p.EmailFlag = p.FtpFlag = p.HttpFlag = true;
    // Scales a full-size count in whole numbers: 5,000 at 10% gives 500.
    auto n = [percent](int full) { return full * percent / 100; };
    auto s = [](int v) { return std::to_string(v); };
    int id = 1, uid = 1;
    const int objects = n(5000);
    // The objects come first and so get the ids 1 to `objects`, which the archive items rely on.
    // The three address parts split k without overlap: 4999 becomes 2/3/135.
    for (int k = 0; k < objects; ++k)
        p.AddLine("11002|" + s(id++) + "|Objekt " + s(k) + "|" + s(k % 3) + "|0|0|1|1||0|0|0|0|0|" + s(k / 2048) + "/"
                      + s(k / 256 % 8) + "/" + s(k % 256) + "|0|1|0|1|0|0",
                  false);
    const int data = archives ? n(1000) : 0;
    for (int a = 0; a < data; ++a) {
        // Taken before id moves on, because the items and outputs below refer to their archive by
        // this id.
        const std::string owner = s(id);
        p.AddLine("16200|" + s(id++) + "|Archive " + s(a % 30) + "\\Archiv " + s(a) + "|500|0|1|0|" + s(uid++), false);
        // The modulo keeps the reference within the object ids: at full size archive 250 starts
        // again at object 1. The item lines carry id 0 and use up only a uid.
        for (int k = 0; k < 20; ++k)
            p.AddLine("16201|0|" + owner + "|Spalte " + s(k) + "|" + s(1 + (a * 20 + k) % objects) + "|1|x" + s(k) + "|"
                          + s(uid++),
                      false);
        p.AddLine("16202|" + s(id++) + "|" + owner + "|Mail|3600|100|1|0|,|1|a%d.csv|0|120|Archiv %d|0", false);
        p.AddLine("16204|" + s(id++) + "|" + owner + "|Web|0|100|0|0|,|key" + owner + "|1", false);
        p.AddLine("16203|" + s(id++) + "|" + owner + "|Ftp|0|/a.html|0|100|0|0|0|120|0|1|/a|1|a|.csv|,", false);
    }
    const int msg = archives ? n(500) : 0;
    // Kept because the items and outputs are added after all the archives and need their ids.
    std::vector<int> msgIds;
    for (int a = 0; a < msg; ++a) {
        msgIds.push_back(id);
        p.AddLine("16300|" + s(id++) + "|Meldungen\\Archiv " + s(a) + "|500|" + s(uid++), false);
    }
    // Ten items per archive, dealt out in turn: with 500 archives, item 503 goes to archive 3.
    // Each key is unique through k.
    for (int k = 0; msg > 0 && k < msg * 10; ++k)
        p.AddLine("16301|" + s(id++) + "|" + s(msgIds[size_t(k % msg)]) + "|Key" + s(k) + "|Text " + s(k) + "|K|0|"
                      + s(uid++),
                  false);
    for (int a = 0; a < msg; ++a)
        p.AddLine("16303|" + s(id++) + "|" + s(msgIds[size_t(a)]) + "|Web|0|100|0|0|,|msg" + s(a) + "|1", false);
    for (int k = p.LineCount(); k < n(50000); ++k)
        p.AddLine("14010|" + s(id++) + "|Uhr " + s(k), false);
    p.Loading = false;
    p.UpdateAllRefs();
    // The ids were handed out here, so the project's counters are moved up past the last ones
    // used.
    p.LastID = id;
    p.LastUID = uid;
}

// The project is loaded once, untimed; each pass builds, fills and destroys a whole window.
void BM_OpenDataArchiveEditor(benchmark::State& state)
{
    loadProject(int(state.range(0)));
    for (auto _ : state) {
        qz::TFArchiv f(nullptr);
        f.Setup(0, 0, true, true, true, 0);
        benchmark::DoNotOptimize(f.tvData->topLevelItemCount());
    }
    state.counters["lines"] = qz::Project().LineCount();
}
BENCHMARK(BM_OpenDataArchiveEditor)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// Selecting an archive fills its items and its three output lists.
void BM_SelectDataArchive(benchmark::State& state)
{
    loadProject(int(state.range(0)));
    qz::TFArchiv f(nullptr);
    f.Setup(0, 0, true, true, true, 0);
    std::vector<QTreeWidgetItem*> nodes;
    // Collects only item nodes, since the tree also holds the folders from the archive names and
    // selecting one of those would not show an archive.
    for (QTreeWidgetItemIterator it(f.tvData); *it; ++it)
        if (qz::IsItemNode(*it))
            nodes.push_back(*it);
    size_t k = 0;
    for (auto _ : state) {
        // Goes round the archives, so that each pass changes the current item; setting the same
        // one again would emit no change signal and measure nothing.
        f.tvData->setCurrentItem(nodes[k++ % nodes.size()]);
        benchmark::DoNotOptimize(f.lvItems->topLevelItemCount());
    }
}
BENCHMARK(BM_SelectDataArchive)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// OK of an HTTP output: its key against all HTTP outputs of the project.
void BM_HttpKeyCheck(benchmark::State& state)
{
    loadProject(int(state.range(0)));
    // The key "fresh" equals none of the generated "key..." and "msg..." keys, so a search for a
    // duplicate cannot stop early at a hit. The id 999999 lies far above the generated ones, about
    // 30,000 at full size.
    const int i = qz::Project().AddLine("16204|999999|1|Web|0|10|0|0|,|fresh|1", false);
    qz::TFArchivMFH d(nullptr);
    d.LoadHttp(i);
    for (auto _ : state)
        benchmark::DoNotOptimize(d.CheckHttp());
}
BENCHMARK(BM_HttpKeyCheck)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_MessageKeyCheck(benchmark::State& state)
{
    loadProject(int(state.range(0)));
    // As for the HTTP key: "fresh" differs from every generated "Key..." entry, so no match
    // shortens the search.
    const int i = qz::Project().AddLine("16301|999999|1|fresh|T|K|0|1", false);
    qz::TFArchiveItem d(nullptr);
    d.LoadMsgItem(i);
    for (auto _ : state)
        benchmark::DoNotOptimize(d.CheckMsgItem());
}
BENCHMARK(BM_MessageKeyCheck)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The whole check run; with the second argument 0 the same project without
// the archive lines, so the difference is these sections.
void BM_CompileArchiveSections(benchmark::State& state)
{
    loadProject(int(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        // A new export object for each pass, so that no output of the pass before is carried
        // along.
        qz::TQz2Export run(qz::Project());
        run.Run(false, false);
        benchmark::DoNotOptimize(run.Output().size());
    }
}
BENCHMARK(BM_CompileArchiveSections)
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The last argument 0 keeps a platform the caller has already chosen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // Has to follow QApplication, whose constructor on Unix takes over the locale of the
    // environment; set earlier, the decimal point could turn into a comma again.
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
