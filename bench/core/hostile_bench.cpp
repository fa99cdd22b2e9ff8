// Outside input at size: the library export of 1,250-5,000 objects, the
// repair of old IP receive items (250-1,000 items, 20 commands each), a
// package line of 32,000-128,000 GETPID tags, projects of 32,000-128,000
// status items, a crafted old-format project (refused), old register data
// of the largest real shape (loaded) and beyond its budget (refused), IP
// files with a damaged ID tag for each editor, and client designs with an
// impossible page size. Each case prints its time per size and the growth
// from one size to the next (linear: at most 2.3x per doubling); the
// register repair also prints the memory each added line keeps.
// Run: build/bench/hostile_bench
#include "bench/gen/timing.h"
#include "tests/common/crafted.h"
#include "core/project/exchange.h"
#include "core/project/globallib.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/ui.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <malloc.h>
#include <unistd.h>

using namespace qz;

namespace {

std::string folder()
{
    static std::string f = [] {
        std::string t = (std::filesystem::temp_directory_path() / "qzhostile.XXXXXX").string();
        const std::string made = std::string(::mkdtemp(t.data())) + "/";
        MakeFolders(made + "temp");
        MakeFolders(made + "proj");
        return made;
    }();
    return f;
}

std::string objTag(int type, int id, const std::string& text)
{
    return "<?OBJ TYPE=\"" + std::to_string(type) + "\" ID=\"" + std::to_string(id) + "\" TEXT=\"" + text + "\" ?>";
}

// --- The cases, each as a set-up that returns the timed work -----------------

std::function<void()> libraryExport(int n)
{
    auto p = std::make_shared<TQz2Project>();
    p->FileName = folder() + "proj/bench.qz3";
    for (int k = 1; k <= n; ++k)
        p->AddLine("11001|" + std::to_string(k) + "|Intern\\O" + std::to_string(k) + "|1", false);
    auto lib = std::make_shared<TQz2GlobalLib>();
    lib->Reset("B");
    lib->NextSerial(1);
    for (int i = 0; i < n; ++i)
        lib->AddObject(10000 + i, "18002|" + CmdTag("ID", "OLDID", std::to_string(10000 + i))
                                      + "|<?CMD CMD=\"VISU_PID\" ?>|E|" + objTag(11001, i + 1, "O" + std::to_string(i + 1)));
    auto choice = std::make_shared<TQz2GlobalLib::TPackageChoice>();
    for (int k = 1; k <= n; ++k) {
        choice->tickedTags.push_back(objTag(11001, k, "o" + std::to_string(k))); // ticked rows differ in case
        choice->tickedIds.push_back(std::to_string(k));
        choice->itemTypes.push_back(18002);
    }
    auto items = std::make_shared<std::vector<const TQz2GlobalLibItem*>>();
    for (const auto& item : lib->Items)
        items->push_back(&item);
    return [p, lib, choice, items] { benchmark::DoNotOptimize(lib->BuildPackageText(*p, *items, *choice)); };
}

// Old receive telegrams: one per 10 items, each item with a block part and
// 20 commands.
std::vector<std::string> oldIpLines(int items)
{
    std::vector<std::string> lines = {"11002|9|Licht|0"};
    for (int k = 0; k < items; ++k) {
        const int tel = 100000 + k / 10, item = 200000 + k;
        if (k % 10 == 0)
            lines.push_back("22000|" + std::to_string(tel) + "|Empfang|1.2.3.4|8080|x|y");
        lines.push_back("22004|" + std::to_string(item) + "|" + std::to_string(tel) + "|Block|1|x|anf|end");
        lines.push_back("22005|" + std::to_string(300000 + k) + "|" + std::to_string(item) + "|0|9|t1|t2");
        for (int c = 0; c < 20; ++c)
            lines.push_back("22003|" + std::to_string(tel) + "|" + std::to_string(item) + "|0|9|0|1|0");
    }
    return lines;
}

std::function<void()> oldIpRepair(int items)
{
    auto lines = std::make_shared<std::vector<std::string>>(oldIpLines(items));
    return [lines] {
        TQz2Project p;
        p.ParseLines(*lines, 1);
        benchmark::DoNotOptimize(p.LineCount());
    };
}

std::function<void()> getPidLine(int tags)
{
    auto p = std::make_shared<TQz2Project>();
    p->AddLine("11002|5|0|Licht|0", false);
    std::string line = "18002|" + CmdTag("ID", "OLDID", "1") + "|0|0|5";
    for (int k = 0; k < tags; ++k)
        line += "|<?CMD CMD=\"GETPID\" FIELD=\"5\" ?>";
    auto text = std::make_shared<std::vector<std::string>>(std::vector<std::string>{line});
    return [p, text] {
        std::vector<std::string> lines = *text;
        std::vector<TReplaceID> pairs;
        p->ExecLibCommands(lines, pairs, TImportLibParam{}, nullptr);
        benchmark::DoNotOptimize(lines);
    };
}

std::function<void()> statusItems(int n)
{
    auto lines = std::make_shared<std::vector<std::string>>();
    for (int k = 0; k < n / 10; ++k)
        lines->push_back("16400|" + std::to_string(1 + k) + "|Bericht|0");
    for (int k = 0; k < n; ++k)
        lines->push_back("16401|" + std::to_string(100000 + k) + "|" + std::to_string(1 + k % (n / 5)) + "|0|0");
    return [lines] {
        TQz2Project p;
        p.ParseLines(*lines, 2);
        benchmark::DoNotOptimize(p.LineCount());
    };
}

// The crafted old-format file: a register position of two thousand
// million; the size stands for how many such telegrams it holds.
std::function<void()> craftedOldFile(int telegrams)
{
    std::string text = "<@HEADER VERIDX=\"a\">\r\nQZ3-HAND-EDITED\r\n<@START>\r\n";
    for (int k = 0; k < telegrams; ++k) {
        const std::string t = std::to_string(60 + 3 * k), i = std::to_string(61 + 3 * k);
        text += "22000|" + t + "|E|1.2.3.4|80|x|y\r\n22001|" + i + "|" + t + "|Reg|0|t\r\n22002|"
                + std::to_string(62 + 3 * k) + "|" + i + "|0|77|" + (k == telegrams - 1 ? "2000000000" : "3")
                + "\r\n";
    }
    text += "<@END>\r\n";
    const std::string path = folder() + "proj/crafted" + std::to_string(telegrams) + ".qz3";
    WriteFileAtomic(path, text);
    return [path] {
        TQz2Project p;
        if (p.Load(path))
            std::abort(); // must be refused
    };
}

std::string writeProject(const std::string& name, const std::string& text)
{
    const std::string path = folder() + "proj/" + name + ".qz3";
    WriteFileAtomic(path, text);
    return path;
}

// Old register data as a real project has it: each telegram's expression
// has a group for every position; one entry at 200, 199 filler lines.
std::function<void()> realRegisterRepair(int telegrams)
{
    const std::string path =
        writeProject("regs" + std::to_string(telegrams), qzcrafted::OldRegisterProject(telegrams, 200, 200));
    return [path] {
        TQz2Project p;
        if (!p.Load(path))
            std::abort(); // must load
    };
}

// Register entries at the top position that the file never spells out:
// refused once the budget is spent.
std::function<void()> registerBeyondBudget(int telegrams)
{
    const std::string path =
        writeProject("top" + std::to_string(telegrams), qzcrafted::OldRegisterProject(telegrams, 65535, 1));
    return [path] {
        TQz2Project p;
        if (p.Load(path))
            std::abort(); // must be refused
    };
}

// An IP file of the editor's kind: n whole telegrams and a damaged one,
// imported into an empty project.
std::function<void()> damagedIpTags(int n, int kindIndex)
{
    auto file = std::make_shared<std::vector<std::string>>(
        qzcrafted::IpFile(qzcrafted::IpKinds()[size_t(kindIndex)], n, qzcrafted::DamagedIdTags()[0]));
    const int kind = qzcrafted::IpKinds()[size_t(kindIndex)].kind;
    return [file, kind] {
        TQz2Project p;
        std::vector<TQz2Project::TImportItem> items;
        bool newFolder = false;
        std::string f;
        if (!p.ImportIPText(nullptr, kind, *file, 1, 2, items, newFolder, f))
            std::abort();
        benchmark::DoNotOptimize(items.size());
    };
}
std::function<void()> damagedRecv(int n) { return damagedIpTags(n, 0); }
std::function<void()> damagedSend(int n) { return damagedIpTags(n, 1); }
std::function<void()> damagedBidir(int n) { return damagedIpTags(n, 2); }

// A client design of n system icons whose page size is impossible.
std::function<void()> designPageSize(int icons)
{
    std::string text = qzcrafted::DesignWithPageSize("60000|60000|60000|60000");
    for (int k = 0; k < icons; ++k)
        text += "100|S" + std::to_string(k) + "|Symbole\\S" + std::to_string(k) + "|s" + std::to_string(k)
                + ".gif|image/gif\r\n";
    const std::string path = folder() + "designs/gross" + std::to_string(icons) + "/client.qzc";
    MakeFolders(folder() + "designs/gross" + std::to_string(icons));
    WriteFileAtomic(path, text);
    return [path] {
        TQz2Project p;
        p.ClientLines.push_back("10005|1|Gross|gross|0|1");
        p.ReadClientDesign(path, 1, false);
        if (p.Clients[0].sizes[0] != 0)
            std::abort(); // the sizes must be refused
    };
}

// What the repair keeps in memory per added line, for the largest real
// shape: bytes in use with the project loaded, less before, per filler.
void printRepairMemory()
{
    const int telegrams = 320;
    const std::string path = writeProject("mem", qzcrafted::OldRegisterProject(telegrams, 200, 200));
    const size_t before = mallinfo2().uordblks;
    {
        TQz2Project p;
        if (!p.Load(path))
            std::abort();
        const size_t loaded = mallinfo2().uordblks;
        const double fillers = telegrams * 199.0;
        std::printf("old register repair, %d telegrams: %.0f filler lines, %.1f MB kept, %.0f bytes per line\n",
                    telegrams, fillers, double(loaded - before) / 1e6, double(loaded - before) / fillers);
    }
    std::printf("  target: below 200 bytes per line, the whole budget (%d lines) below 20 MB\n", 65536);
}

struct Case {
    const char* name;
    std::function<std::function<void()>(int)> make;
    int sizes[3];
    double limitMs; // at the named size
};

const Case kCases[] = {
    {"library export (objects)", libraryExport, {1250, 2500, 5000}, 50},
    {"old IP repair (items x20 cmds)", oldIpRepair, {250, 500, 1000}, 50},
    {"GETPID tags in one line", getPidLine, {32000, 64000, 128000}, 200},
    {"status items on load", statusItems, {32000, 64000, 128000}, 200},
    {"crafted old file (telegrams)", craftedOldFile, {1000, 2000, 4000}, 1000},
    {"old registers, real (telegrams)", realRegisterRepair, {80, 160, 320}, 400},
    {"old registers at the top (tel.)", registerBeyondBudget, {1000, 2000, 4000}, 400},
    {"damaged ID tag, receive (tel.)", damagedRecv, {1000, 2000, 4000}, 500},
    {"damaged ID tag, send (tel.)", damagedSend, {1000, 2000, 4000}, 500},
    {"damaged ID tag, bidir (tel.)", damagedBidir, {1000, 2000, 4000}, 500},
    {"design page size (icons)", designPageSize, {5000, 10000, 20000}, 200},
};

void BM_Case(benchmark::State& state, const Case* c)
{
    const auto work = c->make(int(state.range(0)));
    for (auto _ : state)
        work();
    state.SetComplexityN(state.range(0));
}

int registerAll()
{
    for (const Case& c : kCases)
        benchmark::RegisterBenchmark(c.name, BM_Case, &c)
            ->Arg(c.sizes[0])
            ->Arg(c.sizes[1])
            ->Arg(c.sizes[2])
            ->Unit(benchmark::kMillisecond)
            ->Complexity(benchmark::oN);
    return 0;
}

void printSummary()
{
    std::printf("\n%-34s %8s %12s %8s\n", "case", "size", "time [ms]", "growth");
    for (const Case& c : kCases) {
        double prev = 0;
        for (int size : c.sizes) {
            const double t = qzbench::MedianSeconds(c.make(size)) * 1000;
            if (prev > 0)
                std::printf("%-34s %8d %12.2f %7.2fx\n", c.name, size, t, t / prev);
            else
                std::printf("%-34s %8d %12.2f %8s\n", c.name, size, t, "");
            prev = t;
        }
        std::printf("  target at %d: < %.0f ms, at most 2.3x per doubling\n", c.sizes[2], c.limitMs);
    }
}

} // namespace

int main(int argc, char** argv)
{
    SetProgramFolder(folder());
    ScriptedUi ui; // the refusal's message box answers by script
    SetUi(&ui);
    // The IP files' import step keeps every typed value (address, port).
    SetImportStepDialog([](QWidget*, TImportStepRequest& r, TImportStepResult&) {
        for (std::string& line : *r.lines)
            for (size_t s; (s = line.find("<?OBJ")) != std::string::npos;) {
                const size_t e = line.find("?>", s);
                line.replace(s, e + 2 - s, MaskLineValue(TagAttr(line.substr(s + 5, e - s - 5), "DATA")));
            }
        return true;
    });
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    printRepairMemory();
    SetUi(nullptr);
    std::filesystem::remove_all(folder());
    return 0;
}
