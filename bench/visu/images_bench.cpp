// The image manager on a generated project of 50,000 lines whose client has
// 500, 2,000 and 8,000 icons: opening the manager in icon mode (tree filled,
// the selected preview loaded; the others are not drawn), and writing an
// icon package of 250, 1,000 and 4,000 icons; medians with the growth from
// one size to the next. Run: build/bench/images_bench
#include "bench/gen/projectgen.h"
#include "core/project/qz2project.h"
#include "core/visu/imagelines.h"
#include "editors/visu/imagemanager.h"
#include "platform/files.h"
#include "platform/qt/picturewrite.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

std::string S(int v) { return std::to_string(v); }

// The lambda runs on the first call only, so every caller gets the same new directory. mkdtemp
// replaces the X characters in place, which is why the template sits in a writable string; the
// slash added at the end lets callers append names directly.
std::string folder()
{
    static std::string f = [] {
        std::string t = (std::filesystem::temp_directory_path() / "qzimagebench.XXXXXX").string();
        return std::string(::mkdtemp(t.data())) + "/";
    }();
    return f;
}

// One small picture per icon (a package holds them all).
void writePictures(int count)
{
    const std::string ico = folder() + "proj/Bench/Client1/ico/";
    std::filesystem::create_directories(ico);
    const std::string data = qz::EncodePicture(qz::WhitePicture(32, 32), qz::PictureFormat::Png);
    for (int k = 0; k < count; ++k)
        if (!std::filesystem::exists(ico + "I" + S(k) + ".png"))
            qz::WriteFileAtomic(ico + "I" + S(k) + ".png", data);
}

void fillProject(int icons)
{
    std::vector<std::string> lines = qzbench::GenerateProjectLines(50000);
    lines.push_back("10005|0|Client1|0|0");
    // The counter is raised before use, so icon k gets id 8000001 + k. main relies on this: for
    // 500 icons it selects 8000250, which is icon 249.
    int id = 8000000;
    // The icon lines go in last, because main takes the final lines of the project as its icon
    // list. k % 40 spreads them over 40 folder names, 200 icons each at 8,000.
    for (int k = 0; k < icons; ++k)
        lines.push_back("17301|" + S(++id) + "|Client1|Ordner" + S(k % 40) + "\\Bild " + S(k) + "|I" + S(k) + "|I" +
                        S(k) + ".png|image/png");
    qz::TQz2Project& p = qz::Project();
    p.Reset();
    p.FileName = folder() + "proj/Bench.qz3";
    p.ParseLines(lines, 2);
}

double medianMs(int runs, const std::function<void()>& work)
{
    // runs must be at least 1. An odd number gives a true middle value: 5 runs pick t[2].
    std::vector<double> t;
    for (int r = 0; r < runs; ++r) {
        const auto a = std::chrono::steady_clock::now();
        work();
        t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

std::string growth(double now, double last)
{
    // A last value of 0 marks the first row, which has nothing to compare with. The ratio is cut
    // to four characters, not rounded: 3.987 prints as 3.98x and 12.345 as 12.3x.
    return last > 0 ? std::to_string(now / last).substr(0, 4) + "x" : "-";
}

} // namespace

int main(int argc, char** argv)
{
    // This must happen before the application object exists, since Qt picks its platform there; a
    // value already set is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    qz::SetProgramFolder(folder());
    // The largest set is written once; the smaller sizes use its first pictures.
    writePictures(8000);
    std::printf("%8s %12s %8s\n", "icons", "open ms", "growth");
    double last = 0;
    for (int size : {500, 2000, 8000}) {
        fillProject(size);
        const double open = medianMs(5, [&] {
            qz::TFImage f;
            f.SetupIcons(0, 8000000 + size / 2, -1, -1);
        });
        std::printf("%8d %12.2f %8s\n", size, open, growth(open, last).c_str());
        last = open;
    }
    std::printf("%8s %12s %8s\n", "icons", "export ms", "growth");
    last = 0;
    for (int size : {250, 1000, 4000}) {
        fillProject(size);
        std::vector<std::string> icons(qz::Project().Lines.end() - size, qz::Project().Lines.end());
        const std::vector<std::string> list = qz::visu::BuildIconList("Client1", icons, 0);
        // The icon list is built before the clock starts, so only the writing counts.
        const double write = medianMs(3, [&] {
            qz::visu::WriteIconPackage(qz::Project(), folder() + "out.qzi", "Client1", list, [](int) { return true; });
        });
        std::printf("%8d %12.2f %8s\n", size, write, growth(write, last).c_str());
        last = write;
    }
    std::filesystem::remove_all(folder());
    return 0;
}
