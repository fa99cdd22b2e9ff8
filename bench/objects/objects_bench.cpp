// Speed of the communication-object windows on generated projects: opening
// the picker (5,000 bus objects in 50,000 lines), importing a printout of
// 5,000 group addresses and a CSV sync of 5,000 rows; 10% and 100% sizes so
// that the growth shows. Run: build/bench/objects_bench
#include "bench/gen/projectgen.h"
#include "core/app/qz2app.h"
#include "core/project/qz2project.h"
#include "editors/objects/formkobjekte.h"
#include "editors/objects/objectsmodel.h"
#include "platform/files.h"

#include <QApplication>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <clocale>
#include <cstdlib>

namespace {

void loadProject(int total)
{
    qz::TQz2Project& p = qz::Project();
    p.Reset();
    p.Loading = true;
    for (const std::string& l : qzbench::GenerateProjectLines(total))
        p.AddLine(l, false);
    // The loading state ends before the references are rebuilt, after the last line is in.
    p.Loading = false;
    p.UpdateAllRefs();
    p.LastID = 1000000;
}

// Builds the printout as semicolon-separated text, with two lines per group address: the address
// with its name, then a line with an empty first field that carries the type.
std::vector<std::string> printout(int groups)
{
    std::vector<std::string> lines;
    for (int m = 0; m * 2048 < groups * 8; ++m) {
        lines.push_back("Hauptgruppe;Haus " + std::to_string(m) + ";" + std::to_string(m));
        for (int mid = 0; mid < 8; ++mid) {
            lines.push_back("Mittelgruppe;Etage " + std::to_string(mid) + ";" + std::to_string(mid));
            // The second condition numbers the addresses through and stops at groups. For 500,
            // middle group 0/0 is full with 256 and 0/1 ends at 0/1/243, as 256 + 243 = 499.
            for (int s = 0; s < 256 && (m * 8 + mid) * 256 + s < groups; ++s) {
                const std::string a = std::to_string(m) + "/" + std::to_string(mid) + "/" + std::to_string(s);
                lines.push_back("Gruppenadresse;Licht " + a + ";" + a);
                lines.push_back(";1.1.1;Schalten;EIS 1;" + a);
            }
        }
    }
    return lines;
}

void BM_OpenPicker(benchmark::State& state)
{
    loadProject(int(state.range(0)));
    for (auto _ : state) {
        qz::TFKObjekt f;
        f.Setup(false, 0, 11002, -1);
        benchmark::DoNotOptimize(f.tvData->topLevelItemCount());
    }
    // Worked out from the argument as a tenth of the lines, not counted in the project: 50,000
    // gives 5,000.
    state.counters["bus_objects"] = double(state.range(0) / 10);
}
BENCHMARK(BM_OpenPicker)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_ImportPrintout(benchmark::State& state)
{
    const std::vector<std::string> lines = printout(int(state.range(0)));
    // The three group words and the type names have to match the text that printout writes.
    qz::TImportLanguage lang{"Deutsch", "Hauptgruppe", "Mittelgruppe", "Gruppenadresse", "HG ", "MG ",
                             {{"EIS 1", 1}, {"EIS 5", 5}}};
    for (auto _ : state) {
        // The import changes the project, so each pass needs a fresh one; otherwise it would meet
        // the objects of the pass before. The reload is kept out of the time, and its size is
        // fixed so that only the printout grows.
        state.PauseTiming();
        loadProject(50000);
        state.ResumeTiming();
        const qz::TImportCounts c = qz::ImportGroupList(qz::Project(), lang, lines, {true, false, true});
        benchmark::DoNotOptimize(c.created);
    }
    state.counters["addresses"] = double(state.range(0));
}
BENCHMARK(BM_ImportPrintout)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_CsvSync(benchmark::State& state)
{
    // The argument is the wanted number of rows; with a tenth of the lines being bus objects,
    // 5,000 rows need 50,000 lines.
    loadProject(int(state.range(0)) * 10);
    const qz::TQz2Project& p = qz::Project();
    std::vector<std::string> rows{qz::CsvHeaderQuoted()};
    for (int i = 0; i < p.LineCount(); ++i)
        if (p.IDIndex.GetType(i) == 11002) {
            std::string row = qz::BuildCsvRow(p.GetLine(i));
            // Puts the X just behind the opening quote of the second field: "7";"Licht" becomes
            // "7";"XLicht".
            row.replace(row.find(";\"") + 2, 0, "X"); // every row changes something
            rows.push_back(row);
        }
    for (auto _ : state) {
        const qz::TCsvSyncCounts c = qz::SyncObjectsCsv(qz::Project(), rows, 11002, true, true);
        benchmark::DoNotOptimize(c.updated);
    }
    // The header row is not counted.
    state.counters["rows"] = double(rows.size() - 1);
}
BENCHMARK(BM_CsvSync)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // A platform chosen outside is kept; the default must be in place before QApplication is
    // built.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // Has to follow QApplication, which on Unix sets the locale from the environment.
    std::setlocale(LC_NUMERIC, "C");
    // The language file is read before the benchmarks build their first window.
    qz::App().Lang.ReadFile(qz::ProgramFolder() + "dat/lang.xml");
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
