// The import step window with 1,500-6,000 references (a quarter of them
// looks matched by key in the chosen client): filling it (Setup) and
// applying the mapping to the lines, with the growth from one size to the
// next (linear: at most 2.3x per doubling). Run:
// QT_QPA_PLATFORM=offscreen build/bench/importstep_bench
#include "bench/gen/timing.h"
#include "core/project/qz2project.h"
#include "forms/importstep.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

using namespace qz;

namespace {

std::vector<std::string> packageLines(int refs)
{
    std::vector<std::string> lines;
    for (int k = 0; k < refs; ++k) {
        const std::string tag = k % 4 == 0
            ? "<?OBJ TYPE=\"17301\" ID=\"" + std::to_string(k) + "\" TEXT=\"ic" + std::to_string(k)
                  + "\" ALT=\"1\" KEY=\"K" + std::to_string(k) + "\" ?>"
            : "<?OBJ TYPE=\"11002\" ID=\"" + std::to_string(k) + "\" TEXT=\"O" + std::to_string(k) + "\" FMT=\"1\" ?>";
        // Each reference twice: the second is the same row.
        lines.push_back("18002|" + std::to_string(k + 1) + "|0|" + tag + "|" + tag);
    }
    return lines;
}

void prepareProject(int refs)
{
    auto& p = Project();
    p.Reset();
    p.ClientLines.push_back("10005|1|A|A|0|1");
    for (int k = 0; k < refs; k += 4)
        p.AddLine("17301|" + std::to_string(100000 + k) + "|A|Icons\\I" + std::to_string(k) + "|K" + std::to_string(k)
                      + "|i.gif|x",
                  false);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::printf("%-24s %8s %12s %8s %12s %8s\n", "import step", "refs", "fill [ms]", "growth", "apply [ms]", "growth");
    double prevFill = 0, prevApply = 0;
    for (int refs : {1500, 3000, 6000}) {
        prepareProject(refs);
        const std::vector<std::string> text = packageLines(refs);
        const double fill = 1000 * qzbench::MedianSeconds([&] {
            std::vector<std::string> lines = text;
            TFGlobalCopyIm d;
            d.Setup(lines, false, false, "OTHER", 0, 16);
        }, 3);
        std::vector<double> applies;
        for (int r = 0; r < 3; ++r) {
            std::vector<std::string> lines = text;
            TFGlobalCopyIm d;
            d.Setup(lines, false, false, "OTHER", 0, 16);
            auto a = std::chrono::steady_clock::now();
            d.ApplyMapping();
            applies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
        }
        std::sort(applies.begin(), applies.end());
        const double apply = applies[1];
        if (prevFill > 0)
            std::printf("%-24s %8d %12.2f %7.2fx %12.2f %7.2fx\n", "", refs, fill, fill / prevFill, apply,
                        prevApply > 0 ? apply / prevApply : 0.0);
        else
            std::printf("%-24s %8d %12.2f %8s %12.2f %8s\n", "", refs, fill, "", apply, "");
        prevFill = fill;
        prevApply = apply;
    }
    std::printf("  target at 6000: fill and apply < 50 ms each, at most 2.3x per doubling\n");
    return 0;
}
