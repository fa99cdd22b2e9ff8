// Client viewer speed: reading a large list reply and drawing a long list
// page from cached pictures.
#include "client/canvas.h"
#include "client/qzgetcl.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <map>
#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace qz::client;

namespace {

// Builds a reply of at least the given size. The size is checked before each line is added, so the
// result runs over by up to one line plus the closing tags. The count put in lines is what the
// callers must hand to readGl with the reply.
std::string ListReply(size_t bytes, int* lines)
{
    std::string r = "<QZ><PAG txt1=\"Titel\" txt2=\"\" ico=\"t\" qanz=\"0\" pgdn=\"1\" pop=\"0\"/><LINES>";
    int n = 0;
    while (r.size() < bytes) {
        r += "<LINE id=\"" + std::to_string(n) + "\" typ=\"0\" pid=\"0\" txt1=\"Licht Raum " + std::to_string(n)
            + " &amp; Flur\" txt2=\"Ein\" ico=\"ico" + std::to_string(n % 40) + "\" hcmd=\"1\" click=\"1\"/>";
        ++n;
    }
    *lines = n;
    return r + "</LINES></QZ>";
}

void BM_ParseListReply(benchmark::State& state)
{
    int lines = 0;
    const std::string reply = ListReply(static_cast<size_t>(state.range(0)) * 1024, &lines);
    // The page lives across iterations, so every parse after the first starts from a page that is
    // already filled.
    TListPage page;
    for (auto _ : state) {
        readGl(reply, page, lines);
        benchmark::DoNotOptimize(page.Lines.data());
    }
    // Uses the real length of the reply, not the requested kilobytes, so the overshoot of
    // ListReply is counted too.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
    state.counters["lines"] = lines;
}
BENCHMARK(BM_ParseListReply)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

void BM_DrawList500(benchmark::State& state)
{
    TAttr attr;
    // LLINEC matches the 500 lines pushed into the page below; change both together.
    attr.Items = {{"LNAVW", "60"}, {"LLINEH", "20"}, {"LLINEC", "500"}, {"LTITLEH", "40"}, {"LNAVH", "30"},
                  {"LSEP1H", "4"}, {"LSEP2H", "4"}, {"LSEP3H", "4"}, {"LSEP4H", "4"}, {"LBLEFTW", "8"},
                  {"LBRIGHTW", "8"}, {"LCOLBGZEILE1", "EEEEEE"}, {"LCOLBGZEILE2", "DDDDDD"}};
    TLayout L = readParameter(attr, 0);
    std::array<TSysFontSlot, 16> fonts{};
    for (int i = 1; i <= 15; ++i)
        fonts[static_cast<size_t>(i)] = TSysFontSlot{"Liberation Sans", 10, i == 4 ? 1 : 0, 0};
    std::map<std::string, QImage> pics;
    for (int i = 0; i < 40; ++i) {
        QImage img(60, 20, QImage::Format_ARGB32);
        // With 40 pictures the red value ends at 39 * 6 = 234. QColor takes at most 255, so this
        // formula holds for up to 43 pictures (42 * 6 = 252).
        img.fill(QColor(i * 6, 100, 200));
        pics["ico" + std::to_string(i)] = img;
    }
    for (const char* n : {"xl1", "xl2", "xl3", "xl4", "xl5", "xl6"}) {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::gray);
        pics[n] = img;
    }
    // The callback holds pics by reference, so pics must be declared before the canvas and outlive
    // it. An unknown name gives a null image; a known one is returned cheaply, as QImage shares
    // its pixels.
    TPageCanvas canvas(L, fonts, [&](const std::string& n) {
        auto it = pics.find(n);
        return it == pics.end() ? QImage() : it->second;
    });
    TDrawPage page;
    page.Title1 = "Titel";
    page.Title2 = "Untertitel";
    page.TitleClick = true;
    page.TitleAction = 100;
    for (int n = 0; n < 500; ++n) {
        TDrawListLine l;
        l.Click = true;
        l.Txt1 = "Licht Raum " + std::to_string(n) + " &amp; Flur";
        l.Txt2 = "Ein";
        l.Ico = "ico" + std::to_string(n % 40);
        l.ObjID = n;
        page.DrawLines.push_back(l);
    }
    for (int k = 0; k < 6; ++k)
        page.NavPic[static_cast<size_t>(k)] = "xl1";
    for (auto _ : state) {
        canvas.doDrawListBase(L, page);
        // constBits reads the pixels without detaching the image; bits could add a deep copy to
        // the measured time.
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
    state.counters["areas"] = canvas.clickAreaCount();
}
BENCHMARK(BM_DrawList500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plugin when constructed. A
    // platform set by the user is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Growth of the reply parse from 0.5 MB to 1 MB to 2 MB (linear: about 2x).
    double ms[3] = {};
    const int sizes[3] = {512, 1024, 2048};
    for (int i = 0; i < 3; ++i) {
        int lines = 0;
        const std::string reply = ListReply(static_cast<size_t>(sizes[i]) * 1024, &lines);
        // A fresh page for each size, so no size profits from the storage of the one before.
        TListPage page;
        auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < 10; ++k)
            readGl(reply, page, lines);
        // This is the mean of ten parses, including the first one into the empty page.
        ms[i] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / 10;
    }
    // The target is only printed: the program returns 0 even when it is missed.
    std::printf("parse list reply: 0.5 MB %.2f ms, 1 MB %.2f ms (x%.2f), 2 MB %.2f ms (x%.2f); target 1 MB < 20 ms\n",
                ms[0], ms[1], ms[1] / ms[0], ms[2], ms[2] / ms[1]);
    return 0;
}
