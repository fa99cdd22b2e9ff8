// The designer window on a generated project of 50,000 lines with two
// client designs of 125, 500 and 2,000 pages each, ten pages to a folder
// and 40 elements on every page: opening the window (tabs, page tree and
// the remembered page on the canvas), switching the design tab and
// switching between two pages of one design in the page tree; medians
// with the growth from one size to the next and the goal beside them.
// Run: build/bench/designer_bench
#include "bench/gen/projectgen.h"
#include "bench/gen/timing.h"
#include "core/project/qz2project.h"
#include "editors/visu/formvisu.h"
#include "platform/files.h"

#include <QApplication>
#include <QTabBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

const int kSizes[] = {125, 500, 2000};
constexpr int kElementsPerPage = 40;
constexpr double kGoalMs = 16;
constexpr double kGoalGrowth = 1.5; // independent of the page count

std::string S(int v) { return std::to_string(v); }

std::string folder()
{
    static std::string f = [] {
        std::string t = (std::filesystem::temp_directory_path() / "qzdesignerbench.XXXXXX").string();
        return std::string(::mkdtemp(t.data())) + "/";
    }();
    return f;
}

// Returns the ID of the first page of each client.
std::pair<int, int> fillProject(qz::TQz2Project& p, int pages)
{
    std::vector<std::string> lines = qzbench::GenerateProjectLines(50000);
    lines.push_back("10005|0|Client1|0|0");
    lines.push_back("10005|0|Client2|0|0");
    int id = 8000000;
    int first[2] = {0, 0};
    for (int c = 0; c < 2; ++c) {
        const std::string client = "Client" + S(c + 1);
        for (int k = 0; k < pages; ++k) {
            const int page = ++id;
            if (k == 0)
                first[c] = page;
            lines.push_back("18001|" + S(page) + "|" + client + "|Ordner " + S(k / 10) + "\\Seite " + S(k)
                            + "|0|Seite " + S(k) + "||0|1");
            for (int e = 0; e < kElementsPerPage; ++e)
                lines.push_back("18006|" + S(++id) + "|" + S(page) + "|F" + S(e) + "|" + S(e * 17 % 700) + "|"
                                + S(e * 29 % 500) + "|60|40|0|0|1001|0|" + S(e * 997) + "|999|65535|||0|0|0");
        }
    }
    p.FileName = folder() + "proj/Bench.qz3";
    p.ParseLines(lines, 2);
    for (int c = 0; c < 2; ++c)
        p.Clients[size_t(c)].sizes = {800, 600, 1024, 768};
    return {first[0], first[1]};
}

std::string growth(double now, double last)
{
    return last > 0 ? std::to_string(now / last).substr(0, 4) + "x" : "-";
}

const char* verdict(double ms, double last)
{
    // Below 2 ms a ratio is the timer's and the machine's, not the work's.
    return ms <= kGoalMs && (last <= 0 || ms < 2 || ms / last <= kGoalGrowth) ? "ok" : "over";
}

// Two page nodes of the tree shown, far apart.
std::pair<QTreeWidgetItem*, QTreeWidgetItem*> twoPages(QTreeWidget* tree)
{
    std::vector<QTreeWidgetItem*> pages;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->childCount() == 0 && (*it)->parent() && (*it)->parent()->parent())
            pages.push_back(*it);
    return {pages.front(), pages[pages.size() / 2]};
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    qz::SetProgramFolder(folder());
    std::printf("designer, 2 designs, 40 elements a page; median of 7 opens, 9 switches\n");
    std::printf("goal: tab and page switch <= %.0f ms at every size, growth <= %.1fx (independent of the pages)\n",
                kGoalMs, kGoalGrowth);
    std::printf("%8s %10s %7s %8s %7s %6s %8s %7s %6s\n", "pages", "open ms", "growth", "tab ms", "growth", "goal",
                "page ms", "growth", "goal");
    double lastOpen = 0, lastSwitch = 0, lastPage = 0;
    for (int size : kSizes) {
        qz::TQz2Project& p = qz::Project();
        p.Reset();
        const auto [page1, page2] = fillProject(p, size);
        p.SetPropertyInt("visu1", page1);
        p.SetPropertyInt("visu2", page2);
        // Windows are kept until the runs are over, so no run times the
        // closing of the one before.
        std::vector<std::unique_ptr<qz::TFVisu>> made;
        const double open = 1000 * qzbench::MedianSeconds(
                                       [&] {
                                           made.push_back(std::make_unique<qz::TFVisu>());
                                           made.back()->Setup(0, 0);
                                       },
                                       7);
        qz::TFVisu& f = *made.back();
        int k = 0;
        const double tab = 1000 * qzbench::MedianSeconds([&] { f.tabVisu->setCurrentIndex(++k % 2); }, 9);
        const auto [a, b] = twoPages(f.tvData);
        int turn = 0;
        const double page =
            1000 * qzbench::MedianSeconds([&, a = a, b = b] { f.tvData->setCurrentItem(++turn % 2 ? b : a); }, 9);
        std::printf("%8d %10.2f %7s %8.2f %7s %6s %8.2f %7s %6s\n", size, open, growth(open, lastOpen).c_str(), tab,
                    growth(tab, lastSwitch).c_str(), verdict(tab, lastSwitch), page, growth(page, lastPage).c_str(),
                    verdict(page, lastPage));
        std::fflush(stdout);
        lastOpen = open;
        lastSwitch = tab;
        lastPage = page;
        made.clear();
    }
    qz::Project().Reset();
    std::filesystem::remove_all(folder());
    return 0;
}
