// Resolving the tags of a library text: 5,000 lines, 3,000 distinct
// references, one pass with hash maps. Then the whole package import
// (unpacking, mapping, storing; target < 1 s for 5,000 lines) and the
// library export of 5,000 items with 1,000 carried objects (< 1 s).
#include "core/project/exchange.h"
#include "core/project/globallib.h"
#include "core/project/qz2project.h"
#include "platform/files.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>

using namespace qz;

static void BM_ExecLibCommands(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::vector<std::string> text;
    // References repeat after 3,000 ids and groups after 50, so 5,000 lines hold 3,000 distinct
    // references, while 1,250 lines hold 1,250.
    for (int i = 0; i < n; ++i)
        text.push_back("18002|" + CmdTag("ID", "OLDID", std::to_string(i)) + "|<?CMD CMD=\"VISU_PID\" ?>|"
                       + CmdTag("CHGID", "OLDID", std::to_string(i % 3000)) + "|"
                       + CmdTag("CHGGROUP", "OLDGRP", std::to_string(i % 50)) + "|x|y|z");
    for (auto _ : state) {
        // The project and the copy of the lines are new in each iteration, so resolving starts
        // from untouched tags. Both are part of the measured time.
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

namespace {
// A program folder of its own with temp\ for the package work.
const std::string& benchFolder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/qzbenchXXXXXX";
        // mkdtemp writes the final name into pattern, hence the writable array; if it fails, /tmp
        // itself serves. Callers append names directly, so the folder ends with a slash.
        const char* made = mkdtemp(pattern);
        const std::string f = std::string(made ? made : "/tmp") + "/";
        MakeFolders(f + "temp");
        MakeFolders(f + "proj");
        SetProgramFolder(f);
        return f;
    }();
    return folder;
}

std::string objTag(int type, int id, const std::string& text)
{
    // The text goes in unescaped, so it must not contain a quote or the closing ?>, which would
    // end the attribute or the tag early.
    return "<?OBJ TYPE=\"" + std::to_string(type) + "\" ID=\"" + std::to_string(id) + "\" TEXT=\"" + text + "\" ?>";
}

// The import step: every reference tag becomes the mapped ID.
void installMappingStep(int firstTarget)
{
    SetImportStepDialog([firstTarget](QWidget*, TImportStepRequest& r, TImportStepResult& res) {
        std::unordered_map<int, bool> used;
        for (std::string& line : *r.lines) {
            std::string out;
            size_t p = 0;
            // Copies the text between tags and puts a number in place of each tag: with
            // firstTarget 100000, ID 12 becomes 100012. Search and copy go on from p, just behind
            // the last tag, so a line without tags passes unchanged.
            for (size_t s; (s = line.find("<?OBJ", p)) != std::string::npos;) {
                const size_t e = line.find("?>", s);
                const int id = firstTarget + std::atoi(TagAttr(line.substr(s + 5, e - s - 5), "ID").c_str());
                out.append(line, p, s - p);
                out += std::to_string(id);
                // A target enters mappedIds only at its first use, however many lines refer to it.
                if (used.emplace(id, true).second)
                    res.mappedIds.push_back(id);
                p = e + 2;
            }
            line = out + line.substr(p);
        }
        res.logicName = "Logik";
        return true;
    });
}
} // namespace

static void BM_ImportLibraryPackage(benchmark::State& state)
{
    const int n = int(state.range(0)), refs = n * 3 / 5;
    const std::string folder = benchFolder();
    std::vector<std::string> text = {kHeaderLib, "PROJ:B", "LOGIC:y,800,600", "VISU:n", "MENU:n", "QUERY:n",
                                     "STATUS:0,0,0," + std::to_string(n) + ",0,0,0,0,0"};
    for (int i = 0; i < n; ++i)
        text.push_back("20101|" + CmdTag("ID", "OLDID", std::to_string(i + 1)) + "|<?CMD CMD=\"LOG_PID\" ?>|"
                       + "<?CMD CMD=\"LOG_GRP\" ?>|" + objTag(11002, i % refs, "Objekt " + std::to_string(i % refs))
                       + "|0|0");
    const std::string pkg = folder + "bench.qzlib";
    if (!WriteExchangePackage(pkg, "qzlib.dat", text)) {
        state.SkipWithError("package not written");
        return;
    }
    constexpr int kFirstTarget = 100000;
    installMappingStep(kFirstTarget);
    for (auto _ : state) {
        // The import works on the global project, so it is emptied and refilled for each iteration
        // with the clock stopped.
        state.PauseTiming();
        auto& p = Project();
        p.Reset();
        p.FileName = folder + "proj/bench.qz3";
        // The reference ids run from 0 to refs - 1, so these objects are exactly the targets that
        // the mapping step gives out. For n = 5,000 they are 100000 to 102999.
        for (int k = 0; k < refs; ++k)
            p.AddLine("11002|" + std::to_string(kFirstTarget + k) + "|Bus\\O" + std::to_string(k) + "|1", false);
        p.LastID = kFirstTarget + refs;
        state.ResumeTiming();
        TLibImportReport report;
        // Success alone is not enough: the count must match too, so an import that dropped lines
        // is reported.
        if (!p.ImportLibraryFile(nullptr, pkg, &report) || report.logic != n)
            state.SkipWithError("import failed");
    }
    // Takes the mapping step out again, so that later imports in this process do not run with it.
    SetImportStepDialog(nullptr);
    state.SetComplexityN(n);
}
BENCHMARK(BM_ImportLibraryPackage)->Arg(1250)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();

static void BM_ExportLibraryPackage(benchmark::State& state)
{
    const int n = int(state.range(0)), carried = n / 5;
    const std::string folder = benchFolder();
    auto& p = Project();
    p.Reset();
    p.FileName = folder + "proj/bench.qz3";
    for (int k = 1; k <= carried; ++k)
        p.AddLine("11001|" + std::to_string(k) + "|Intern\\O" + std::to_string(k) + "|1", false);
    TQz2GlobalLib lib;
    lib.Reset("B");
    lib.NextSerial(1);
    // Item ids start at 10000, above the carried ids, which reach 1,000 for n = 5,000. Each
    // carried object is named by five items.
    for (int i = 0; i < n; ++i) {
        const int c = 1 + i % carried;
        lib.AddObject(10000 + i, "18002|" + CmdTag("ID", "OLDID", std::to_string(10000 + i))
                                     + "|<?CMD CMD=\"VISU_PID\" ?>|E|" + objTag(11001, c, "O" + std::to_string(c)));
    }
    TQz2GlobalLib::TPackageChoice choice;
    for (int k = 1; k <= carried; ++k) {
        // Built with the same arguments as in the items, so the tags match character for
        // character. tickedIds runs parallel: equal index, equal object.
        choice.tickedTags.push_back(objTag(11001, k, "O" + std::to_string(k)));
        choice.tickedIds.push_back(std::to_string(k));
    }
    std::vector<const TQz2GlobalLibItem*> items;
    for (const auto& item : lib.Items) {
        // These pointers lead into lib.Items, so no item may be added or removed from here on.
        // itemTypes gets one entry per item in the same order.
        items.push_back(&item);
        choice.itemTypes.push_back(18002);
    }
    const std::string pkg = folder + "out.qzlib";
    for (auto _ : state) {
        const auto text = lib.BuildPackageText(p, items, choice);
        if (!lib.WritePackage(p, pkg, text))
            state.SkipWithError("package not written");
        benchmark::DoNotOptimize(text);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_ExportLibraryPackage)->Arg(1250)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
