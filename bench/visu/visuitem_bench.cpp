// Opening the element dialog on one element of generated projects of
// 12,500, 50,000 and 200,000 lines (with a command list of a tenth of that):
// a symbol with a graphic archive (its items are looked up) and a box with
// its command list; median milliseconds with the growth from one size to
// the next. Run: build/bench/visuitem_bench
#include "bench/gen/projectgen.h"
#include "core/project/qz2project.h"
#include "editors/visu/formvisuitem.h"
#include "platform/files.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

const int kSizes[] = {12500, 50000, 200000};
// These ids lie apart from the archive items, which start at 9100000, and from the command owners,
// which start at 7000001.
constexpr int kPage = 9000000, kArchive = 9000001, kSymbol = 9000002, kBox = 9000003;

std::string S(int v) { return std::to_string(v); }

void fillProject(qz::TQz2Project& p, int size)
{
    std::vector<std::string> lines = qzbench::GenerateProjectLines(size);
    lines.push_back("10005|0|Client1|0|0");
    lines.push_back("18001|" + S(kPage) + "|Client1|Seite|0|||0|0");
    lines.push_back("16200|" + S(kArchive) + "|Archiv");
    for (int k = 0; k < 40; ++k)
        lines.push_back("16201|" + S(9100000 + k) + "|" + S(kArchive) + "|Item " + S(k));
    // The symbol names kArchive in its line, which ties it to the 40 items above.
    lines.push_back("18002|" + S(kSymbol) + "|" + S(kPage) + "|S|0|0|10|0|0|0|9001|0|0|32|30|" + S(kArchive)
                    + "|1|2|24|0|1|1|2|0|0|0|0|T|X|Y|A|B|||Archiv||9004|1|5|0|1|-10|40|0|0");
    lines.push_back("18006|" + S(kBox) + "|" + S(kPage) + "|B|0|0|50|40|2|0|0|0|255|999|0|||0|0|0");
    p.FileName = "/tmp/Bench.qz3";
    p.ParseLines(lines, 2);
    // Every fiftieth command belongs to the box and the others to differing ids. The box's own
    // list therefore grows with the project: 25 commands at 12,500 lines, 100 at 50,000 and 400 at
    // 200,000.
    for (int c = 0; c < size / 10; ++c)
        p.AddCommand("18004|" + S(c % 50 == 0 ? kBox : 7000000 + c) + "|" + S(kPage) + "|1|1|0|0", false);
}

double medianMs(int runs, int type, int id)
{
    qz::TQz2Project& p = qz::Project();
    // Looked up once outside the clock. The index is used for all runs, so the project's lines
    // must not move between them.
    const int index = p.IDIndex.FindTypeID(type, id);
    std::vector<double> t;
    for (int r = 0; r < runs; ++r) {
        const auto a = std::chrono::steady_clock::now();
        qz::TFVisuItem f;
        // Any type other than 18002 is opened as a box, so the id passed with it must be that of a
        // box.
        if (type == 18002)
            f.LoadSymbol(kPage, 0, index, 0, 0, 800, 600);
        else
            f.LoadBox(kPage, 0, index, 0, 0, 800, 600);
        // The time is taken before RevertCommands and before the dialog is destroyed, so it covers
        // construction and loading only.
        t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
        f.RevertCommands();
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

std::string growth(double now, double last)
{
    // A last value of 0 means there is no earlier size. The ratio is cut, not rounded, to four
    // characters.
    return last > 0 ? std::to_string(now / last).substr(0, 4) + "x" : "-";
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    std::printf("%8s %12s %8s %12s %8s\n", "lines", "archive ms", "growth", "commands ms", "growth");
    double lastA = 0, lastC = 0;
    for (int size : kSizes) {
        // All sizes share one global project, so it is emptied before the next is filled in.
        qz::Project().Reset();
        fillProject(qz::Project(), size);
        const double a = medianMs(9, 18002, kSymbol);
        const double c = medianMs(9, 18006, kBox);
        std::printf("%8d %12.2f %8s %12.2f %8s\n", size, a, growth(a, lastA).c_str(), c, growth(c, lastC).c_str());
        lastA = a;
        lastC = c;
    }
    return 0;
}
