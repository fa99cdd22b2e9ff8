// The menu of a generated project with five transferred clients and
// 1,250, 2,500 and 5,000 menu items (pages of ten items, pages inside
// pages): opening the menu editor (tree and the remembered item) and
// compiling the menus for the five clients; medians with the growth from
// one size to the next. Goal: the open at most 150 ms at 5,000 items,
// at most 2.3x per doubling.
// Run: build/bench/menu_bench
#include "bench/gen/timing.h"
#include "compiler/qz2export.h"
#include "core/menu/menuline.h"
#include "core/project/qz2project.h"
#include "editors/clientpages/formmenu.h"
#include "platform/files.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

const int kSizes[] = {1250, 2500, 5000};

std::string S(int v) { return std::to_string(v); }

std::string folder()
{
    static std::string f = [] {
        std::string t = (std::filesystem::temp_directory_path() / "qzmenubench.XXXXXX").string();
        return std::string(::mkdtemp(t.data())) + "/";
    }();
    return f;
}

// Returns the ID of the last item.
int fillProject(qz::TQz2Project& p, int items)
{
    // Only the menu and its clients: the check's other sections would
    // hide what the menu costs.
    std::vector<std::string> lines{"10001|0|Bench|0|1|0|0|0|1|0|0"};
    for (int c = 1; c <= 5; ++c)
        lines.push_back("10005|0|Client" + S(c) + "|c" + S(c) + "|0|1");
    std::string records;
    int id = 9000000;
    for (int c = 0; c < 5; ++c)
        records += "|" + S(++id) + "\\Zeile\\Text\\0\\0\\0\\Titel\\Unter\\0\\0\\0";
    int page = 0, last = 0;
    for (int k = 0; k < items; ++k) {
        const int item = ++id;
        const bool isPage = k % 10 == 0;
        const int parent = page; // the first page stands at the top level
        const int kind = isPage ? 0 : (k % 3 == 0 ? 2 : 7);
        lines.push_back("12001|" + S(item) + "|" + S(parent) + "|" + S(kind) + "|Eintrag " + S(k) +
                        "|0|0|0|0|0|0|0|0|1" + records + "|" + (kind == 2 ? "0" : ""));
        if (isPage)
            page = item;
        last = item;
    }
    p.FileName = folder() + "proj/Bench.qz3";
    p.ParseLines(lines, 2);
    return last;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    qz::SetProgramFolder(folder());
    std::printf("menu editor, 5 clients; goal: open <= 150 ms at 5000 items, growth <= 2.3x\n");
    std::printf("%8s %12s %8s %12s %8s\n", "items", "open ms", "growth", "compile ms", "growth");
    double lastOpen = 0, lastCompile = 0;
    for (int size : kSizes) {
        qz::TQz2Project& p = qz::Project();
        p.Reset();
        const int lastItem = fillProject(p, size);
        std::vector<std::unique_ptr<qz::TFMenu>> made;
        const double open = 1000 * qzbench::MedianSeconds(
                                       [&] {
                                           made.push_back(std::make_unique<qz::TFMenu>());
                                           made.back()->Setup(lastItem);
                                       },
                                       3);
        made.clear();
        const double compile = 1000 * qzbench::MedianSeconds(
                                          [&] {
                                              qz::TQz2Export run(p);
                                              run.Run(false, false);
                                          },
                                          3);
        std::printf("%8d %12.2f %8s %12.2f %8s\n", size, open, qzbench::Growth(open, lastOpen).c_str(), compile,
                    qzbench::Growth(compile, lastCompile).c_str());
        std::fflush(stdout);
        lastOpen = open;
        lastCompile = compile;
    }
    qz::Project().Reset();
    std::filesystem::remove_all(folder());
    return 0;
}
