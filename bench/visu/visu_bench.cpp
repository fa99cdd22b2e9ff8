// The visualisation page model on a generated project of 50,000 lines with
// one page of 250, 1,000 and 4,000 elements (300 distinct pictures, 50
// looks, 10 fonts): opening the page as the designer does (fresh caches,
// load, ground and first paint) and the repaint after a selection change
// (what the view shows: page picture plus overlay); medians with the growth
// from one size to the next. Run: build/bench/visu_bench
#include "bench/gen/projectgen.h"
#include "core/project/qz2project.h"
#include "editors/visu/visumodel.h"
#include "platform/files.h"
#include "platform/qt/qtext.h"

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

const int kSizes[] = {250, 1000, 4000};
constexpr int kPictures = 300, kDynTexts = 20, kDynIcons = 15, kDynBoxes = 15, kFonts = 10;
constexpr int kPage = 9000000;

std::string S(int v) { return std::to_string(v); }

std::string folder()
{
    // Made once and kept for the whole run, so pictures and project share one root.
    static std::string f = [] {
        std::string t = (std::filesystem::temp_directory_path() / "qzvisubench.XXXXXX").string();
        return std::string(::mkdtemp(t.data())) + "/";
    }();
    return f;
}

// The pictures of the client, drawn once.
void writePictures()
{
    const std::string ico = folder() + "proj/Bench/Client1/ico/";
    std::filesystem::create_directories(ico);
    for (int k = 0; k < kPictures; ++k) {
        QImage img(32, 32, QImage::Format_RGB32);
        // The three factors give neighbouring pictures clearly different colours. All channels
        // wrap at 256, so picture 256 is black like picture 0, but each k still has its own file.
        img.fill(qRgb(k % 256, (k * 7) % 256, (k * 13) % 256));
        img.save(qz::PathToQ(ico + "p" + S(k) + ".png"));
    }
}

void fillProject(qz::TQz2Project& p, int elements)
{
    std::vector<std::string> lines = qzbench::GenerateProjectLines(50000);
    lines.push_back("10005|0|Client1|0|0");
    int id = 8000000;
    // The ids are collected while the definitions are written, so that the elements further down
    // can refer to them. The definitions therefore have to come before the element loop.
    std::vector<int> icons, texts, dynIcons, boxes, fonts;
    for (int k = 0; k < kPictures; ++k) {
        icons.push_back(++id);
        lines.push_back("17301|" + S(id) + "|Client1|Bilder\\P" + S(k) + "|P" + S(k) + "|p" + S(k) + ".png|image/png");
    }
    for (int k = 0; k < kDynTexts; ++k) {
        texts.push_back(++id);
        lines.push_back("17101|" + S(id) + "|Client1|Texte\\T" + S(k) + "|KT" + S(k) + "|2||Wert |1| W||");
    }
    for (int k = 0; k < kDynIcons; ++k) {
        dynIcons.push_back(++id);
        // Dynamic icon k points at static icon k, which needs kDynIcons to stay at or below
        // kPictures.
        lines.push_back("17201|" + S(id) + "|Client1|Symbole\\S" + S(k) + "|KS" + S(k) + "|1|" + S(icons[size_t(k)]));
    }
    for (int k = 0; k < kDynBoxes; ++k) {
        boxes.push_back(++id);
        lines.push_back("17401|" + S(id) + "|Client1|Felder\\F" + S(k) + "|KF" + S(k) + "|" + S(k * 4000));
    }
    for (int k = 0; k < kFonts; ++k) {
        fonts.push_back(++id);
        lines.push_back("17501|" + S(id) + "|Client1|Schriften\\F" + S(k) + "|Arial|" + S(8 + k) + "|" + S(k % 2)
                        + "|Arial|10|0");
    }
    lines.push_back("18001|" + S(kPage) + "|Client1|Seite|0|||0|0");
    for (int e = 0; e < elements; ++e) {
        // The top left corner stays inside the 800 by 600 page, as x is below 760 and y below 560.
        // Element 21 lands on 17, 553. The pair of remainders repeats only after 10,640 elements,
        // so no two elements of a page share a position, even at 4,000.
        const int x = (e * 37) % 760, y = (e * 53) % 560, el = ++id;
        const std::string head = S(el) + "|" + S(kPage) + "|E" + S(e) + "|" + S(x) + "|" + S(y) + "|";
        // Each run of 20 elements has 9 symbols, 5 texts, 4 boxes and 2 cameras, so the mix stays
        // nearly the same at every page size and the growth column compares like with like.
        switch (e % 20) {
        case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: { // symbols, three sizes
            const int size = 24 + 8 * (e % 3);
            // Within the nine symbol cases this holds for remainders 0 and 5, so two symbols in
            // nine are dynamic. The icon field then holds the id of a 17201 line instead of a
            // 17301 line.
            const bool dyn = e % 5 == 0;
            const int icon = dyn ? dynIcons[size_t(e % kDynIcons)] : icons[size_t(e % kPictures)];
            lines.push_back("18002|" + head + "0|0|1001|" + (dyn ? "1" : "0") + "|" + S(icon) + "|65535|0|" + S(size)
                            + "|" + S(size) + "|||0|0|0");
            break;
        }
        case 9: case 10: case 11: case 12: case 13: { // texts, static and dynamic
            // Remainders 10 and 12 are dynamic: they leave the literal text empty and name a 17101
            // line by id. The others carry their own text and 0 as the id.
            const bool dyn = e % 2 == 0;
            lines.push_back("18005|" + head + "120|24|0|0|1001|" + (dyn ? "1" : "0") + "|" + (dyn ? "" : "Text " + S(e))
                            + "|" + (dyn ? S(texts[size_t(e % kDynTexts)]) : "0") + "|" + S(fonts[size_t(e % kFonts)])
                            + "|" + S(e % 3) + "|2|0|" + (e % 4 == 0 ? "16777215" : "-1") + "|65535|||0|0|0");
            break;
        }
        case 14: case 15: case 16: case 17: { // boxes: fixed, dynamic, transparent
            // The mode decides what the colour field means: a colour number for 0, the id of a
            // 17401 line for 1, and -1 for 2. Element 15 has mode 0 and colour 14955; element 16
            // has mode 1 and uses boxes[1].
            const int mode = e % 3;
            const std::string colour = mode == 0 ? S(e * 997 % 16777215) : mode == 1 ? S(boxes[size_t(e % kDynBoxes)]) : "-1";
            lines.push_back("18006|" + head + "60|40|0|0|1001|" + S(mode) + "|" + colour + "|999|65535|||0|0|0");
            break;
        }
        default: // cameras
            lines.push_back("18007|" + head + "80|60|0|0|65535|||0|0|0");
        }
    }
    p.FileName = folder() + "proj/Bench.qz3";
    p.ParseLines(lines, 2);
}

void openPage(qz::TQz2Visu& v)
{
    // The order matters: the layers are reset and the design, background and page rectangle set
    // before the page is loaded, and only then are the ground and the elements drawn. The
    // rectangle matches the area fillProject places its elements in.
    v.ResetLayers();
    v.SetDesign("Client1");
    v.SetBackground("", false);
    v.SetPageRect({0, 0, 800, 600});
    v.LoadPage(kPage);
    v.BuildBackground();
    v.DrawElements();
}

double medianMs(int runs, const std::function<void()>& setup, const std::function<void()>& work)
{
    // setup runs before the clock starts, so its cost is left out. The run counts used here are
    // odd, so the median is a measured value: t[3] of 7 and t[10] of 21.
    std::vector<double> t;
    for (int r = 0; r < runs; ++r) {
        setup();
        const auto a = std::chrono::steady_clock::now();
        work();
        t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    qz::SetProgramFolder(folder());
    writePictures();
    std::printf("%8s %12s %8s %14s %8s\n", "elements", "open ms", "growth", "reselect ms", "growth");
    double lastOpen = 0, lastRepaint = 0;
    for (int size : kSizes) {
        qz::TQz2Project p;
        fillProject(p, size);
        // Declared after p because the model is built on it; the model is thus destroyed first.
        std::unique_ptr<qz::TQz2Visu> v;
        const double open = medianMs(
            7, [&] { v = std::make_unique<qz::TQz2Visu>(p); }, [&] { openPage(*v); });
        int k = 0;
        QImage shown;
        const double repaint = medianMs(
            21, [] {},
            [&] {
                // The step of 7919 jumps about the page instead of walking along neighbours: with
                // 250 elements the first picks are 0, 169 and 88. The element list must not be
                // empty, since its size is the divisor.
                v->SelectOnly(v->elements[size_t((k++ * 7919) % int(v->elements.size()))]->id);
                shown = v->Composite();
            });
        std::printf("%8d %12.2f %8s %14.3f %8s\n", size, open,
                    lastOpen > 0 ? (std::to_string(open / lastOpen).substr(0, 4) + "x").c_str() : "-", repaint,
                    lastRepaint > 0 ? (std::to_string(repaint / lastRepaint).substr(0, 4) + "x").c_str() : "-");
        lastOpen = open;
        lastRepaint = repaint;
    }
    std::filesystem::remove_all(folder());
    return 0;
}
