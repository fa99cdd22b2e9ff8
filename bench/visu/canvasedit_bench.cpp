// Canvas editing on a generated project of 50,000 lines with one page of
// 250, 1,000 and 4,000 elements: an arrow-key move of half of them, one
// frame of a mouse drag of that selection, an arrow-key move of ten
// elements, and bringing a selection of 100
// elements to the front; medians with the growth from one size to the next.
// Run: build/bench/canvasedit_bench
#include "bench/gen/projectgen.h"
#include "bench/gen/timing.h"
#include "core/project/qz2project.h"
#include "editors/visu/formvisu.h"
#include "platform/files.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

const int kSizes[] = {250, 1000, 4000};
constexpr double kGoalMs = 16;
constexpr double kGoalGrowth = 2.3;

std::string S(int v) { return std::to_string(v); }

std::string folder()
{
    static std::string f = [] {
        std::string t = (std::filesystem::temp_directory_path() / "qzcanvasbench.XXXXXX").string();
        return std::string(::mkdtemp(t.data())) + "/";
    }();
    return f;
}

int fillProject(qz::TQz2Project& p, int elements)
{
    std::vector<std::string> lines = qzbench::GenerateProjectLines(50000);
    lines.push_back("10005|0|Client1|0|0");
    int id = 8000000;
    const int page = ++id;
    lines.push_back("18001|" + S(page) + "|Client1|Seite|0|Seite||0|1");
    for (int e = 0; e < elements; ++e)
        lines.push_back("18006|" + S(++id) + "|" + S(page) + "|F" + S(e) + "|" + S(e * 17 % 900) + "|"
                        + S(e * 29 % 700) + "|40|30|0|0|0|0|" + S(e * 997) + "||1");
    p.FileName = folder() + "proj/Bench.qz3";
    p.ParseLines(lines, 2);
    p.Clients[0].sizes = {1024, 768, 1024, 768};
    return page;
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

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    qz::SetProgramFolder(folder());
    std::printf("canvas, one page, half of it selected; median of 9 arrows, 15 frames, 9 z-orders\n");
    std::printf("goal: arrow and frame <= %.0f ms at every size, growth <= %.1fx per fourfold\n", kGoalMs,
                kGoalGrowth);
    std::printf("%9s %9s %7s %5s %9s %7s %5s %10s %7s %12s %7s\n", "elements", "arrow ms", "growth", "goal",
                "frame ms", "growth", "goal", "arrow10 ms", "growth", "front100 ms", "growth");
    double lastArrow = 0, lastFrame = 0, lastFront = 0, lastArrow10 = 0;
    for (int size : kSizes) {
        qz::TQz2Project& p = qz::Project();
        p.Reset();
        const int page = fillProject(p, size);
        auto f = std::make_unique<qz::TFVisu>();
        f->Setup(page, 0);
        qz::TQz2Visu& v = f->Model();
        // Every second element selected: half of the page.
        auto selectHalf = [&] {
            for (size_t k = 0; k < v.elements.size(); ++k)
                v.elements[k]->selected = k % 2 == 0;
        };
        selectHalf();
        int dir = 0;
        const double arrow = 1000 * qzbench::MedianSeconds(
                                        [&] {
                                            f->ApplicationEvents1ShortCut(++dir % 2 ? Qt::Key_Right : Qt::Key_Left,
                                                                          Qt::NoModifier);
                                        },
                                        9);
        // A drag of the selection: one frame is one pointer move.
        const qz::TQz2VisuItem& grip = *v.elements[0];
        const QPoint at(grip.left + 2, grip.top + 2);
        f->imgEditMouseDown(Qt::LeftButton, Qt::NoModifier, at.x(), at.y());
        int step = 0;
        const double frame = 1000 * qzbench::MedianSeconds(
                                        [&] {
                                            ++step;
                                            f->imgEditMouseMove(Qt::LeftButton, Qt::NoModifier, at.x() + 10 + step % 7,
                                                                at.y() + 10 + step % 5);
                                        },
                                        15);
        f->ApplicationEvents1ShortCut(Qt::Key_Escape, Qt::NoModifier);
        // Ten neighbouring elements moved by arrow: a small change on a full page.
        v.DeselectAll(false);
        for (size_t k = 0; k < 10 && k < v.elements.size(); ++k)
            v.elements[k]->selected = true;
        f->ShowCanvas();
        const double arrow10 = 1000 * qzbench::MedianSeconds(
                                          [&] {
                                              f->ApplicationEvents1ShortCut(++dir % 2 ? Qt::Key_Down : Qt::Key_Up,
                                                                            Qt::NoModifier);
                                          },
                                          9);
        // 100 elements spread over the page brought to the front together,
        // then back again.
        int turn = 0;
        const double front = 1000 * qzbench::MedianSeconds(
                                        [&] {
                                            v.DeselectAll(false);
                                            for (size_t k = 0; k < v.elements.size(); k += v.elements.size() / 100)
                                                v.elements[k]->selected = true;
                                            v.current = v.elements[0].get();
                                            v.current->selected = true;
                                            f->mnuZOrderAllClick(++turn % 2 ? 1 : 2);
                                        },
                                        9);
        std::printf("%9d %9.2f %7s %5s %9.2f %7s %5s %10.2f %7s %12.2f %7s\n", size, arrow,
                    growth(arrow, lastArrow).c_str(), verdict(arrow, lastArrow), frame, growth(frame, lastFrame).c_str(),
                    verdict(frame, lastFrame), arrow10, growth(arrow10, lastArrow10).c_str(), front,
                    growth(front, lastFront).c_str());
        lastArrow10 = arrow10;
        std::fflush(stdout);
        lastArrow = arrow;
        lastFrame = frame;
        lastFront = front;
    }
    qz::Project().Reset();
    std::filesystem::remove_all(folder());
    return 0;
}
