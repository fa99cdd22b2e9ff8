// List logic on a 50,000-line project: the conversion into pages for
// 1,250, 5,000 and 20,000 blocks (each with two inputs, two outputs and two
// commands; 5,000 blocks give 20,000 inputs and outputs and 10,000
// commands; target < 2 s, linear), the list logic editor opening on it
// (target < 0.3 s) and the import of a 500-element exchange file (target
// < 0.2 s). Google Benchmark prints the growth (BigO) from size to size.
#include "bench/gen/projectgen.h"
#include "core/app/qz2app.h"
#include "core/project/qz2project.h"
#include "editors/logic/formlogik.h"
#include "editors/logic/model/listlogicconvert.h"
#include "editors/logic/model/logicexchange.h"
#include "platform/files.h"
#include "platform/ui.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>

namespace {

// Shorthand for the many ids and numbers joined into the '|' separated lines below.
std::string S(int v) { return std::to_string(v); }

// The temporary folder is made on the first call and its path kept in a static, so later calls,
// including the one in main that deletes it, get the same folder.
const std::string& folder()
{
    static const std::string f = [] {
        // mkdtemp overwrites the six X in place, so it needs this writable copy of the path, and
        // the X must stay at the end.
        std::string t = (std::filesystem::temp_directory_path() / "qzlogiclistbench.XXXXXX").string();
        const std::string made = std::string(::mkdtemp(t.data())) + "/";
        qz::MakeFolders(made + "proj");
        return made;
    }();
    return f;
}

// The generated project plus `blocks` list blocks in folders of five.
std::vector<std::string> listLogicProject(int blocks)
{
    // Block ids start at 9,000,000 and the ids of inputs and outputs at 9,500,001. With 20,000
    // blocks the first range ends at 9,019,999 and the second at 9,580,000, so they stay apart;
    // 500,000 blocks would make them meet.
    std::vector<std::string> lines = qzbench::GenerateProjectLines(50000);
    const int first = 9000000;
    int id = 9500000;
    for (int b = 0; b < blocks; ++b) {
        const int block = first + b;
        // Integer division groups the blocks: 0 to 4 go to "Ordner 0", 5 to 9 to "Ordner 1". The
        // backslash separates folder and name.
        lines.push_back("20000|" + S(block) + "|Ordner " + S(b / 5) + "\\Baustein " + S(b) + "|0|1001|0");
        lines.push_back("20001|" + S(++id) + "|" + S(block) + "|1|1|0|" + S(1001 + b % 4000));
        // Fed by the block before it: on the same page, or from the page
        // before for the first block of a folder.
        if (b > 0)
            lines.push_back("20001|" + S(++id) + "|" + S(block) + "|2|2|" + S(b % 2) + "|" + S(block - 1) + "|1");
        else
            lines.push_back("20001|" + S(++id) + "|" + S(block) + "|2|0|0|1");
        // The targets move along with b and repeat after 4,000 blocks: block 0 uses 1002 and 1003
        // here, and so does block 4000.
        lines.push_back("20002|" + S(++id) + "|" + S(block) + "|1|" + S(1002 + b % 4000));
        lines.push_back("20002|" + S(++id) + "|" + S(block) + "|1|" + S(1003 + b % 4000));
        lines.push_back("20003|" + S(block) + "|0|0|0|" + S(1004 + b % 4000) + "|1");
        lines.push_back("20003|" + S(block) + "|0|0|0|" + S(1005 + b % 4000) + "|0");
    }
    return lines;
}

// Answers every message with Yes, so that a question during the conversion does not need a user.
struct YesUi : qz::ScriptedUi {
    qz::MsgResult Message(qz::MsgKind, const std::string&, const std::string&) override { return qz::MsgResult::Yes; }
};

void BM_ConvertListLogic(benchmark::State& state)
{
    const int blocks = int(state.range(0));
    // The lines are generated once per size; each pass only parses them again, outside the timed
    // part.
    const std::vector<std::string> lines = listLogicProject(blocks);
    YesUi ui;
    // Declared after ui and so destroyed before it: the scope must not outlast the object it
    // refers to.
    qz::UiScope scope(ui);
    for (auto _ : state) {
        // The conversion changes the project, so each pass needs a freshly parsed one. Without the
        // reset a second pass would meet the pages of the first instead of the list blocks.
        state.PauseTiming();
        qz::TQz2Project& p = qz::Project();
        p.Reset();
        // Gives the project a path inside the temporary folder, so that files written beside it
        // land where main clears up.
        p.FileName = folder() + "proj/Bench.qz3";
        p.ParseLines(lines, 2);
        state.ResumeTiming();
        const qz::logic::TConvertResult r = qz::logic::ConvertListLogic(p);
        // Any other outcome marks the run as failed, so that the time of a refused conversion is
        // not taken for a result.
        if (r.outcome != qz::logic::TConvertOutcome::Converted)
            state.SkipWithError("not converted");
        benchmark::DoNotOptimize(r);
    }
    state.SetComplexityN(blocks);
}
// Complexity without an argument lets the library pick the curve that fits the three sizes best,
// using the N set by SetComplexityN.
BENCHMARK(BM_ConvertListLogic)->Arg(1250)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

// One parsed project serves all passes; building, setting up and destroying the window are all
// timed.
void BM_OpenListLogicEditor(benchmark::State& state)
{
    const int blocks = int(state.range(0));
    qz::TQz2Project& p = qz::Project();
    p.Reset();
    p.ParseLines(listLogicProject(blocks), 2);
    for (auto _ : state) {
        qz::TFLogik f;
        // Passes the id of the middle block, for 5,000 blocks 9002500. The base number must match
        // `first` in listLogicProject.
        f.Setup(false, 9000000 + blocks / 2, false);
        benchmark::DoNotOptimize(f.GetSelectedId());
    }
    state.SetComplexityN(blocks);
}
BENCHMARK(BM_OpenListLogicEditor)->Arg(1250)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ImportLogicFile(benchmark::State& state)
{
    const int elements = int(state.range(0));
    std::vector<std::string> file = {"IMPORT:LOGIC,VERSION:1.0", "PROJ:Bench"};
    for (int e = 0; e < elements; ++e) {
        // OLDID is the id within the exchange file. The CHGID entries of the following lines name
        // the same number, so element, attached line and connection belong together; 99 + e is the
        // element before.
        const std::string id = S(100 + e);
        // Forty elements a row at a step of 30: element 85 gets the relative position 150, 60.
        file.push_back("20101|<?CMD CMD=\"ID\" OLDID=\"" + id + "\" ?>|<?NEW_PID?>|0|B|<?CMD CMD=\"POSX\" REL=\"" + S(e % 40 * 30)
                       + "\" ?>|<?CMD CMD=\"POSY\" REL=\"" + S(e / 40 * 30) + "\" ?>|1001|<?CMD CMD=\"UID\" ?>|<?NEW_GRP?>|0|0");
        file.push_back("20111|0|<?NEW_PID?>|<?CMD CMD=\"CHGID\" OLDID=\"" + id + "\" ?>||0|1");
        if (e > 0)
            file.push_back("20105|0|<?NEW_PID?>|0|<?CMD CMD=\"CHGID\" OLDID=\"" + id + "\" ?>|1|<?CMD CMD=\"CHGID\" OLDID=\""
                           + S(99 + e) + "\" ?>|0|0");
    }
    const std::vector<std::string> base = qzbench::GenerateProjectLines(50000);
    for (auto _ : state) {
        // Each import adds to the project, so the base is restored untimed; otherwise later passes
        // would work on an ever larger project.
        state.PauseTiming();
        qz::TQz2Project& p = qz::Project();
        p.Reset();
        p.ParseLines(base, 2);
        // The target page has to exist before the import, which is given its id 8000000 below.
        p.AddLine("20100|8000000|0|0|Seite|1600|1131", false);
        state.ResumeTiming();
        qz::logic::TLogicImportResult r;
        qz::logic::ImportLogicLines(p, nullptr, file, {8000000, 10, 10}, r);
        benchmark::DoNotOptimize(r);
    }
    state.SetComplexityN(elements);
}
BENCHMARK(BM_ImportLogicFile)->Arg(125)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform when constructed. A value already
    // set by the caller is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // The program folder is set before the language file and the gates are read. QZ_APP_DIR has to
    // be a string literal, since it is joined to the text after it at compile time.
    qz::SetProgramFolder(QZ_APP_DIR "/");
    qz::App().Lang.ReadFile(QZ_APP_DIR "/dat/lang.xml");
    qz::App().ReadLogicGates();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    qz::Project().Reset();
    // If a filter left out the conversion, this call to folder() first creates the folder and then
    // removes it.
    std::filesystem::remove_all(folder());
    return 0;
}
