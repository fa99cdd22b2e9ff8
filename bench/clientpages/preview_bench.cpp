// The HTML preview of a generated client: a menu of 1,250, 2,500 and 5,000
// items (pages of ten items, pages inside pages, every kind), and 50, 100
// and 200 visualisation pages with 7,500, 15,000 and 30,000 elements (text,
// symbol, box, camera; one in ten with a function page); medians with the
// growth from one size to the next. The site is written to a temporary
// program folder.
// Run: build/bench/preview_bench
#include "bench/gen/timing.h"
#include "core/project/qz2project.h"
#include "editors/clientpages/preview.h"
#include "platform/files.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

std::string S(int v) { return std::to_string(v); }

std::string folder()
{
    // The static initialiser runs once, so every caller gets the same folder. mkdtemp replaces the
    // X characters in t itself, which is why t is a writable string. The closing slash lets
    // callers append names directly.
    static std::string f = [] {
        std::string t = (std::filesystem::temp_directory_path() / "qzpreviewbench.XXXXXX").string();
        return std::string(::mkdtemp(t.data())) + "/";
    }();
    return f;
}

// One "|0" for each field number, both ends included: zeros(20, 60) gives 41 fields. If from is
// greater than to, the result is empty.
std::string zeros(int from, int to)
{
    std::string s;
    for (int k = from; k <= to; ++k)
        s += "|0";
    return s;
}

// Returns the start menu ID and the first visualisation page ID.
std::pair<int, int> fill(qz::TQz2Project& p, int items, int pages, int elements)
{
    std::vector<std::string> lines{"10001|0|Bench|0|1|0|0|0|1|0|0", "10005|0|Client1|c1|0|1"};
    // The icons take the IDs 1001 to 1040. The records, pages and elements below name 1001 to 1004
    // as literals, so the icons must stay first and the counter must start at 1000.
    int id = 1000;
    for (int k = 0; k < 40; ++k)
        lines.push_back("17301|" + S(++id) + "|Client1|Icons\\I" + S(k) + "|K" + S(k) + "|i" + S(k) + ".png|image/png");
    const std::string record = "\\Zeile\\Text\\0\\1001\\0\\Titel\\Unter\\0\\1002\\0";
    int page = 0, start = 0;
    for (int k = 0; k < items; ++k) {
        const int item = ++id;
        // Each page is written with the previous page as its parent and only then becomes the
        // parent itself. Item 10 thus lies inside item 0 and item 20 inside item 10, so 5,000
        // items nest 500 pages deep.
        const bool isPage = k % 10 == 0;
        const int kind = isPage ? 0 : k % 13;
        lines.push_back("12001|" + S(item) + "|" + S(page) + "|" + S(kind) + "|Eintrag " + S(k) +
                        "|0|0|0|0|0|0|0|0|1|0" + record + "|||||" + zeros(20, 60).substr(1));
        if (isPage)
            page = item;
        if (k == 0)
            start = item;
    }
    // Page IDs are reserved as one block so that elements can compute them. With 1,250 items and
    // 50 pages the block is 2291 to 2340, and the first element gets 2341.
    const int firstPage = id + 1;
    for (int g = 0; g < pages; ++g)
        lines.push_back("18001|" + S(firstPage + g) + "|Client1|Seite " + S(g) + "|0|Seite " + S(g) + "|Unter|1003");
    id += pages;
    const int types[] = {18005, 18002, 18006, 18007};
    for (int e = 0; e < elements; ++e) {
        const int type = types[e % 4];
        // Deals the elements out to the pages in turn. All three sizes in main give 150 elements a
        // page, so only the number of pages grows.
        const int owner = firstPage + e % pages;
        const int code = e % 10 == 0 ? 3 : e % 10 == 1 ? 1 : 0;
        std::string l = S(type) + "|" + S(++id) + "|" + S(owner) + "|0|" + S(e % 700) + "|" + S(e % 500) + "|40|20";
        // Fields are counted from 1, with the type as field 1. The eight written above are
        // followed by 9 to 40, so every element line has 40 fields.
        for (int f = 9; f <= 40; ++f) {
            // A field stays 0 unless a case below matches. For e = 1 and 50 pages the type is
            // 18002 and the code 1: the owner is firstPage + 1, and field 16 names the page after
            // it, firstPage + 2.
            std::string v = "0";
            if ((type == 18002 ? 7 : 9) == f)
                v = S(code);
            else if (f == 13 && type == 18005)
                v = "Text " + S(e);
            else if ((type == 18002 && (f == 14 || f == 15)))
                v = "24";
            else if (type == 18002 && f == 11)
                v = "1004";
            else if (code == 1 && f == (type == 18005 ? 21 : type == 18007 ? 12 : 16))
                v = S(firstPage + (e + 1) % pages);
            l += "|" + v;
        }
        lines.push_back(l);
    }
    p.FileName = folder() + "proj/Bench.qz3";
    p.ParseLines(lines, 2);
    // The client comes from the Client1 line, so it can be reached only after ParseLines.
    auto& c = p.Clients[0];
    c.keys = {{"LLineC", "10"}, {"LNavW", "60"}, {"LLineH", "40"}, {"LTitleH", "40"}, {"LNavH", "30"},
              {"HasBorder", "2"}};
    for (const char* k : {"X0", "XB0", "XL1", "XL2", "XL3", "XL4", "XL5", "XL6", "XLN11", "XLN12", "XVN11"})
        c.icons.push_back({0, k, k, std::string(k) + ".png", "image/png"});
    return {start, firstPage};
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // The first call of folder, which creates the directory. It must be set before a preview runs,
    // as the site is written below it.
    qz::SetProgramFolder(folder());
    std::printf("%8s %12s %8s %8s %10s %12s %8s\n", "items", "menu ms", "growth", "pages", "elements", "visu ms",
                "growth");
    const int sizes[][3] = {{1250, 50, 7500}, {2500, 100, 15000}, {5000, 200, 30000}};
    double lastMenu = 0, lastVisu = 0;
    for (const auto& size : sizes) {
        qz::TQz2Project& p = qz::Project();
        p.Reset();
        const auto [start, firstPage] = fill(p, size[0], size[1], size[2]);
        // The project is filled before the clock starts, so parsing is not measured. Each of the
        // three runs builds its own preview object.
        const double menu = 1000 * qzbench::MedianSeconds([&] {
            qz::TQz2Preview preview(p);
            preview.Run(start, 0, 0, 0, 0);
        }, 3);
        // Same project, but the start menu is 0 and the first visualisation page is passed
        // instead.
        const double visu = 1000 * qzbench::MedianSeconds([&] {
            qz::TQz2Preview preview(p);
            preview.Run(0, 0, 2, 0, firstPage);
        }, 3);
        std::printf("%8d %12.1f %8s %8d %10d %12.1f %8s\n", size[0], menu, qzbench::Growth(menu, lastMenu).c_str(),
                    size[1], size[2], visu, qzbench::Growth(visu, lastVisu).c_str());
        std::fflush(stdout);
        lastMenu = menu;
        lastVisu = visu;
    }
    // The shared project still names a file in the temporary folder, so it is emptied before that
    // folder is deleted.
    qz::Project().Reset();
    std::filesystem::remove_all(folder());
    return 0;
}
