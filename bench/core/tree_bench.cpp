// Tree commands on generated projects of 10,000, 50,000 and 100,000 lines:
// deleting a folder of 1,000 objects (usage test included), duplicating a
// visualisation page of 300 elements with 2 commands each, pasting a folder
// of 20 such pages, and the integrity check after load; with the growth from
// one size to the next. Run: build/bench/tree_bench
#include "bench/gen/visugen.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/files.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

// Times the tree commands with a plain steady clock instead of the benchmark library, because each
// command changes the project and so needs a fresh one for every run. For each size, main hands
// median a piece of work; median builds a project with load, times the work alone and returns the
// middle reading. The work finds its lines with linesIn, runs the command, and aborts the program
// if the generated project does not have the expected shape.
const int kSizes[] = {10000, 50000, 100000};

std::string folder()
{
    static std::string f = [] {
        std::string t = (std::filesystem::temp_directory_path() / "qztreebench.XXXXXX").string();
        return std::string(::mkdtemp(t.data())) + "/";
    }();
    return f;
}

// A fresh project of the size (built once, copied for each run).
qz::TQz2Project load(int size)
{
    // Generates and parses the lines anew on each call; median does this before it starts the
    // clock.
    qz::TQz2Project p;
    p.FileName = folder() + "Tree" + std::to_string(size) + ".qz3";
    p.ParseLines(qzbench::GenerateVisuProjectLines(size), 2);
    return p;
}

std::vector<int> linesIn(const qz::TQz2Project& p, int type, const std::string& pathStart, int field)
{
    std::vector<int> out;
    for (int i = 0; i < p.LineCount(); ++i) {
        // The type comes from the index, so only lines of the wanted type are parsed.
        if (p.IDIndex.GetType(i) != type)
            continue;
        // rfind with position 0 tries the start only, which makes it a prefix test. The backslash
        // ending the callers' paths keeps "Seiten\" from matching a folder such as "Seiten2".
        if (qz::TQz2Line(p.Lines[size_t(i)]).GetStr(field).rfind(pathStart, 0) == 0)
            out.push_back(i);
    }
    return out;
}

// Median of runs of `work`, each on a fresh project made by `setup`.
double median(int size, const std::function<void(qz::TQz2Project&)>& work, int runs = 5)
{
    std::vector<double> t;
    for (int r = 0; r < runs; ++r) {
        qz::TQz2Project p = load(size);
        auto a = std::chrono::steady_clock::now();
        work(p);
        // Read before p goes out of scope, so destroying the project is not counted.
        t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    // Five runs give index 2, the true middle; an even number would give the upper of the two
    // middle values.
    return t[t.size() / 2];
}

} // namespace

int main()
{
    qz::SetProgramFolder(folder());
    std::printf("base project of N lines plus %d lines of pages and the folder\n",
                qzbench::VisuExtraLines(qzbench::VisuSpec{}));
    std::printf("%-8s %16s %16s %16s %16s\n", "lines", "delete 1000 [s]", "dup page [ms]", "paste 20 [s]",
                "check [s]");
    double prev[4] = {0, 0, 0, 0};
    int prevSize = 0;
    for (int size : kSizes) {
        double del = median(size, [](qz::TQz2Project& p) {
            // The search for the items runs inside the timed work, so each figure includes a pass
            // over all lines.
            std::vector<int> items = linesIn(p, 11002, "Ordner\\", 3);
            auto set = p.CollectDeleteSet(items, {3}, {11003}, true);
            // The usage test has to come before DeleteSet, and it is part of the measured time.
            if (!p.FindUsedInSet(set).empty() || items.size() != 1000)
                std::abort();
            p.DeleteSet(set);
        });
        double dup = median(size, [](qz::TQz2Project& p) {
            std::vector<int> page = linesIn(p, 18001, "Vorlage\\", 4);
            // The size is tested first, so page[0] is read only when exactly one page was found.
            if (page.size() != 1 || p.CopyObjectLine(page[0], false, {"Vorlage"}, -1, true) < 0)
                std::abort();
        });
        double paste = median(size, [](qz::TQz2Project& p) {
            std::vector<int> pages = linesIn(p, 18001, "Seiten\\", 4);
            // Lives until the end of the lambda, so whatever its destructor does is timed too.
            qz::TQz2Project::TreeBatchScope batch(p);
            // The indexes were taken before the first copy, so the loop relies on copying not
            // moving the pages still to come.
            for (int i : pages)
                p.CopyObjectLine(i, false, {"Ziel", "Seiten"}, -1, false);
            if (pages.size() != 20)
                std::abort();
        });
        double check = median(size, [](qz::TQz2Project& p) {
            volatile bool old = p.CheckOldCommands();
            (void)old;
        });
        std::printf("%-8d %16.4f %16.3f %16.4f %16.4f\n", size, del, dup * 1000, paste, check);
        // The factor compares base sizes only; the extra lines announced at the top are not in it.
        if (prevSize)
            std::printf("  growth x%.1f lines: delete x%.2f, duplicate x%.2f, paste x%.2f, check x%.2f\n",
                        double(size) / prevSize, del / prev[0], dup / prev[1], paste / prev[2], check / prev[3]);
        prev[0] = del;
        prev[1] = dup;
        prev[2] = paste;
        prev[3] = check;
        prevSize = size;
    }
    std::printf("targets at 50,000 lines: delete < 0.2 s, duplicate < 50 ms, paste < 1 s, check < 0.2 s\n");
    std::filesystem::remove_all(folder());
    return 0;
}
