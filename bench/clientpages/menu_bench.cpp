// The menu and the query pages of a generated project with five
// transferred clients and 1,250, 2,500 and 5,000 items: opening the menu
// editor (tree and the remembered item) and compiling the menus for the
// five clients; opening the query page editor the same way. Medians with
// the growth from one size to the next. Goal: each open at most 150 ms at
// 5,000 items, at most 2.3x per doubling.
// Run: build/bench/menu_bench
#include "bench/gen/timing.h"
#include "compiler/qz2export.h"
#include "core/menu/menuline.h"
#include "core/project/qz2project.h"
#include "editors/clientpages/formmenu.h"
#include "editors/clientpages/formquery.h"
#include "platform/files.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

const int kSizes[] = {1250, 2500, 5000};
constexpr double kGoalMs = 150;
constexpr double kGoalGrowth = 2.3;

std::string S(int v) { return std::to_string(v); }

std::string folder()
{
    static std::string f = [] {
        std::string t = (std::filesystem::temp_directory_path() / "qzmenubench.XXXXXX").string();
        return std::string(::mkdtemp(t.data())) + "/";
    }();
    return f;
}

std::vector<std::string> clientLines()
{
    std::vector<std::string> lines{"10001|0|Bench|0|1|0|0|0|1|0|0"};
    for (int c = 1; c <= 5; ++c)
        lines.push_back("10005|0|Client" + S(c) + "|c" + S(c) + "|0|1");
    return lines;
}

std::string clientRecords(int& id)
{
    std::string records;
    for (int c = 0; c < 5; ++c)
        records += "|" + S(++id) + "\\Zeile\\Text\\0\\0\\0\\Titel\\Unter\\0\\0\\0";
    return records;
}

// The menu: pages of ten items, pages inside pages. Returns the ID of the
// last item.
int fillMenu(qz::TQz2Project& p, int items)
{
    // Only the menu and its clients: the check's other sections would
    // hide what the menu costs.
    std::vector<std::string> lines = clientLines();
    int id = 9000000;
    const std::string records = clientRecords(id);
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

// The query pages: a top-level page per 100 items holding sub-pages of
// nine items each (a page holds either pages or items); every item names
// one of 1,000 bus objects as its entry object. Returns the ID of the last
// item.
int fillQuery(qz::TQz2Project& p, int items)
{
    std::vector<std::string> lines = clientLines();
    int id = 9000000;
    std::vector<int> objects;
    for (int k = 0; k < 1000; ++k) {
        objects.push_back(++id);
        lines.push_back("11002|" + S(id) + "|Haus\\Etage " + S(k % 7) + "\\K\xFC" "che \xD6" "l " + S(k) +
                        "|1|0|1|1|0|1|0|0|0|0|0|" + S(k / 256) + "/" + S(k % 8) + "/" + S(k % 256));
    }
    const std::string records = clientRecords(id);
    int top = 0, page = 0, last = 0;
    for (int k = 0; k < items; ++k) {
        const int item = ++id;
        int parent = page, kind = k % 3 == 0 ? 2 : 3, entry = objects[size_t(k) % objects.size()];
        if (k % 100 == 0) {
            parent = 0;
            kind = 0;
            top = item;
        } else if (k % 10 == 0) {
            parent = top;
            kind = 0;
        }
        if (kind == 0)
            entry = 0;
        std::string tail = kind == 0 ? "|" : kind == 2 ? "|0" : "|" + S(objects[0]) + "|0|0|\xB0" "C|1";
        lines.push_back("12201|" + S(item) + "|" + S(parent) + "|" + S(kind) + "|Abfrage " + S(k) +
                        "|0|0|0|0|0|0|0|0|1" + records + "|" + S(entry) + tail);
        if (kind == 0 && k % 100 != 0)
            page = item;
        last = item;
    }
    p.FileName = folder() + "proj/Bench.qz3";
    p.ParseLines(lines, 2);
    return last;
}

template <class Form>
double openMs(int select)
{
    std::vector<std::unique_ptr<Form>> made;
    const double ms = 1000 * qzbench::MedianSeconds(
                                 [&] {
                                     made.push_back(std::make_unique<Form>());
                                     made.back()->Setup(select);
                                 },
                                 5);
    made.clear();
    return ms;
}

const char* verdict(double ms, double last)
{
    // Below 2 ms a ratio is the timer's and the machine's, not the work's.
    return ms <= kGoalMs && (last <= 0 || ms < 2 || ms / last <= kGoalGrowth) ? "ok" : "over";
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    qz::SetProgramFolder(folder());
    std::printf("menu and query page editors, 5 clients; median of 5 opens (3 compiles)\n");
    std::printf("goal: open <= %.0f ms at every size, growth <= %.1fx per doubling\n", kGoalMs, kGoalGrowth);
    std::printf("%8s %10s %7s %6s %12s %7s %10s %7s %6s\n", "items", "menu ms", "growth", "goal", "compile ms",
                "growth", "query ms", "growth", "goal");
    double lastOpen = 0, lastCompile = 0, lastQuery = 0;
    for (int size : kSizes) {
        qz::TQz2Project& p = qz::Project();
        p.Reset();
        const int lastItem = fillMenu(p, size);
        const double open = openMs<qz::TFMenu>(lastItem);
        const double compile = 1000 * qzbench::MedianSeconds(
                                          [&] {
                                              qz::TQz2Export run(p);
                                              run.Run(false, false);
                                          },
                                          3);
        p.Reset();
        const int lastQueryItem = fillQuery(p, size);
        const double query = openMs<qz::TFQuery>(lastQueryItem);
        std::printf("%8d %10.2f %7s %6s %12.2f %7s %10.2f %7s %6s\n", size, open,
                    qzbench::Growth(open, lastOpen).c_str(), verdict(open, lastOpen), compile,
                    qzbench::Growth(compile, lastCompile).c_str(), query, qzbench::Growth(query, lastQuery).c_str(),
                    verdict(query, lastQuery));
        std::fflush(stdout);
        lastOpen = open;
        lastCompile = compile;
        lastQuery = query;
    }
    qz::Project().Reset();
    std::filesystem::remove_all(folder());
    return 0;
}
