// Client viewer speed: a visualisation page of 200 elements from cached
// pictures, a list page of 500 long lines from its 1 MB reply to the drawn
// page, and 20 page cameras at 5 frames a second from the loopback server
// (time each frame takes on the GUI thread, lateness of the event loop).
// The list page is timed from the reply to its first screenful on a shown
// window, and to its whole picture, at 125 to 1,000 lines.
// The list page is also timed as the user waits for it: from the loopback
// server's last byte to the first changed pixel on the screen.
// Run: build/bench/bench_visu (QZ_BENCH_SPLIT=1 also prints each round split
// at the drawn page)
#include "client/form1.h"
#include "client/qzgetcl.h"
#include "platform/files.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace qz::client;

namespace {

TAttr Design(int lines)
{
    TAttr a;
    a.Items = {{"LNAVW", "160"}, {"LLINEH", "20"}, {"LLINEC", std::to_string(lines)}, {"LTITLEH", "40"},
               {"LNAVH", "30"}, {"LSEP1H", "4"}, {"LSEP2H", "4"}, {"LSEP3H", "4"}, {"LSEP4H", "4"},
               {"LBLEFTW", "8"}, {"LBRIGHTW", "8"}, {"VBLEFTW", "8"}, {"VBRIGHTW", "8"},
               {"LCOLBGZEILE1", "EEEEEE"}, {"LCOLBGZEILE2", "DDDDDD"}, {"VCOLBGWORK", "202020"}};
    return a;
}

QImage Pic(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}

// The main window without the login that its first showing starts.
class TPageWindow : public TForm1 {
public:
    using TForm1::TForm1;

protected:
    void showEvent(QShowEvent* e) override { QWidget::showEvent(e); }
};

// A window with a design and cached pictures, not logged in.
std::unique_ptr<TForm1> Window(const std::string& work, int lines)
{
    std::unique_ptr<TForm1> f = std::make_unique<TPageWindow>(std::vector<std::string>{}, work);
    f->S.Layout = readParameter(Design(lines), 0);
    for (int i = 1; i <= 15; ++i)
        f->S.SysFont[static_cast<size_t>(i)] = TSysFontSlot{"Liberation Sans", 10, i == 4 ? 1 : 0, 0};
    f->S.Fonts.Fonts[1] = TFontItem{"Liberation Sans", 10, 0};
    f->S.Fonts.Fonts[2] = TFontItem{"Liberation Sans", 14, 1};
    for (int i = 0; i < 40; ++i)
        f->S.IconCache.add("ico" + std::to_string(i), Pic(32, 32, QColor(i * 6, 100, 200)));
    f->S.BGCache.add("bg", Pic(800, 600, QColor(30, 60, 90)));
    for (const char* n : {"xl1", "xl2", "xl3", "xl4", "xl5", "xl6", "xv1", "xv2", "xv3", "xv4", "xv5", "xb0"})
        f->S.IconCache.add(n, Pic(8, 8, Qt::gray));
    // Every navigation picture is at hand: fetching one without a server
    // would count failures until no picture is drawn at all.
    for (int k = 1; k <= 6; ++k)
        for (int v = 0; v <= 3; ++v)
            f->S.IconCache.add("xln" + std::to_string(10 * k + v), Pic(8, 8, QColor(200, 10 * k, 20 * v)));
    f->Canvas.resize();
    return f;
}

void VisuPage(TVisu& v, int count)
{
    v = TVisu{};
    v.Txt1 = "Erdgeschoss";
    v.Bg = "bg";
    for (int n = 0; n < count; ++n) {
        TVisuElement e;
        static const int kinds[] = {1, 4, 3, 1};   // texts, icons and boxes
        e.Kind = kinds[n % 4];
        e.X = (n % 20) * 45;
        e.Y = (n / 20) * 45;
        e.W = 60;
        e.H = 40;
        e.Txt = "Raum " + std::to_string(n) + " &amp; Licht";
        e.Fid = 1 + n % 2;
        e.FCol = 0xFFFFFF;
        e.BgCol = n % 8 == 0 ? -1 : 0x336699;
        e.Align = 1 + n % 3;
        e.Bord = 3;
        e.Col = 0x00AA00 + n;
        e.Ico = "ico" + std::to_string(n % 40);
        e.Click = 1;
        v.Elements.push_back(e);
    }
}

void BM_DrawVisu200(benchmark::State& state)
{
    QTemporaryDir dir;
    auto f = Window(qz::PathFromQ(dir.path()) + "/", 25);
    VisuPage(f->S.Visu, static_cast<int>(state.range(0)));
    f->PageKind = 3;
    for (auto _ : state) {
        f->doDrawVisu();
        benchmark::DoNotOptimize(f->Canvas.image().constBits());
    }
    state.counters["areas"] = f->Canvas.clickAreaCount();
}
BENCHMARK(BM_DrawVisu200)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

// A reply of `lines` lines, each text of about 940 characters.
std::string LongListReply(int lines)
{
    std::string text;
    while (text.size() < 930)
        text += "Meldung &amp; Zustand Raum ";
    std::string r = "<QZ><PAG txt1=\"Meldungen\" txt2=\"\" ico=\"ico1\" qanz=\"0\" pgdn=\"1\" pop=\"0\"/><LINES>";
    for (int n = 0; n < lines; ++n)
        r += "<LINE id=\"" + std::to_string(n) + "\" typ=\"0\" pid=\"0\" txt1=\"" + text + "\" txt2=\"" + text
            + "\" ico=\"ico" + std::to_string(n % 40) + "\" hcmd=\"1\" click=\"1\"/>";
    return r + "</LINES></QZ>";
}

void BM_ListPage500FromReply(benchmark::State& state)
{
    QTemporaryDir dir;
    const int lines = static_cast<int>(state.range(0));
    auto f = Window(qz::PathFromQ(dir.path()) + "/", lines);
    const std::string reply = LongListReply(lines);
    f->PageKind = 1;
    for (auto _ : state) {
        readGl(reply, f->S.List, lines);
        f->doDrawListe();
        benchmark::DoNotOptimize(f->Canvas.image().constBits());
    }
    state.counters["reply_kB"] = static_cast<double>(reply.size()) / 1024.0;
}
BENCHMARK(BM_ListPage500FromReply)->Arg(125)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond);

// The same page split: reading the reply alone, drawing alone.
void BM_ListPage500Parts(benchmark::State& state)
{
    QTemporaryDir dir;
    auto f = Window(qz::PathFromQ(dir.path()) + "/", 500);
    const std::string reply = LongListReply(500);
    f->PageKind = 1;
    readGl(reply, f->S.List, 500);
    for (auto _ : state) {
        if (state.range(0) == 0)
            readGl(reply, f->S.List, 500);
        else
            f->doDrawListe();
        benchmark::DoNotOptimize(f->Canvas.image().constBits());
    }
    state.SetLabel(state.range(0) == 0 ? "read" : "draw");
}
BENCHMARK(BM_ListPage500Parts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The part of a shown window that lies on its screen.
QRect OnScreen(const QWidget& w)
{
    const QRect g = w.screen()->geometry();
    return w.rect() & QRect(w.mapFromGlobal(g.topLeft()), g.size());
}

// A shown window at the design's size, as after the login.
std::unique_ptr<TForm1> ShownWindow(const std::string& work, int lines)
{
    auto f = Window(work, lines);
    f->setFixedSize(f->S.Layout.ClientW, f->S.Layout.ClientH);
    f->DrawPage.DrawLines.assign(static_cast<size_t>(lines), TDrawListLine{});
    f->PageKind = 1;
    f->move(0, 0);
    f->show();
    QCoreApplication::processEvents();
    return f;
}

// From the reply's last byte to the first screenful on the screen: reading,
// the page's drawing and the paint of the part on the screen.
void ShowListPage(TForm1& f, const std::string& reply, int lines)
{
    readGl(reply, f.S.List, lines);
    f.doDrawListe();
    f.repaint(OnScreen(f));
}

void BM_ListPageShown(benchmark::State& state)
{
    QTemporaryDir dir;
    const int lines = static_cast<int>(state.range(0));
    auto f = ShownWindow(qz::PathFromQ(dir.path()) + "/", lines);
    const std::string reply = LongListReply(lines);
    for (auto _ : state)
        ShowListPage(*f, reply, lines);
    state.counters["reply_kB"] = static_cast<double>(reply.size()) / 1024.0;
    state.counters["rows_on_screen"] = OnScreen(*f).height() / f->S.Layout.LLINEH;
}
BENCHMARK(BM_ListPageShown)->Arg(125)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

double Ms(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Starts a loopback peer of tests/peers/; its port, or 0.
int StartPeer(QProcess& peer, const QString& script, const QStringList& args)
{
    peer.start("python3", QStringList{QString(QZ_SOURCE_DIR "/tests/peers/") + script} + args);
    if (!peer.waitForStarted(10000))
        return 0;
    std::string out;
    while (out.find("PORT ") == std::string::npos || out.find('\n', out.find("PORT ")) == std::string::npos) {
        if (!peer.waitForReadyRead(10000))
            break;
        out += peer.readAllStandardOutput().toStdString();
    }
    const size_t p = out.find("PORT ");
    return p == std::string::npos ? 0 : std::atoi(out.c_str() + p + 5);
}

// What the user waits for: from the loopback server's last byte of a list
// reply (gzip, over TCP) to the first pixel of the shown window that
// changes, read back from the screen. No picture is in memory or on disk:
// the page must not wait for them.
std::vector<std::pair<int, double>> gWaited;   // lines, median ms

// Characters a line: 1,900, fewer where the page would pass the
// 1,000,000 bytes a reply may inflate to.
int LineChars(int lines)
{
    return std::min(1900, 990000 / lines - 90);
}

double LastByteToPixelMs(TForm1& f, int lines, const std::string& logPath)
{
    // A black window first: the page changes what the screen shows.
    f.Canvas.newPage().fill(Qt::black);
    f.repaint();
    QCoreApplication::processEvents();
    f.S.FramePics.clear();
    f.S.IconCache.clear();
    f.S.MissingIcons.clear();
    f.S.Fetching.clear();
    // The title and the first lines: where the page's first pixels land,
    // and cheap enough to read back many times.
    const QRect vis = OnScreen(f) & QRect(0, 0, f.width(), f.S.Layout.LinesTop + 4 * f.S.Layout.LLINEH);
    QScreen* screen = f.screen();
    auto grab = [&] { return screen->grabWindow(f.winId(), vis.x(), vis.y(), vis.width(), vis.height()).toImage(); };
    const QImage before = grab();
    qz::WriteFileAtomic(logPath, "");
    f.getListe(1, 1, lines);
    const int64_t drawnNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now().time_since_epoch()).count();
    int64_t changedNs = 0;
    for (int i = 0; i < 5000 && changedNs == 0; ++i) {
        if (i > 0)
            QCoreApplication::processEvents();
        if (grab() != before)
            changedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    // The pictures come before the next round starts.
    for (int i = 0; i < 2000 && f.S.Link.picturesInFlight() > 0; ++i)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    int64_t sentNs = 0;
    for (const std::string& l : qz::SplitLines(qz::ReadFile(logPath).value_or("")))
        if (l.rfind("SENT gl ", 0) == 0)
            sentNs = std::atoll(l.c_str() + 8);
    if (changedNs == 0 || sentNs == 0 || f.S.List.Count() != lines)
        return -1;
    if (std::getenv("QZ_BENCH_SPLIT"))
        std::printf("    %d lines: to the drawn page %.1f ms, then to the screen %.1f ms\n", lines,
                    (drawnNs - sentNs) / 1e6, (changedNs - drawnNs) / 1e6);
    return static_cast<double>(changedNs - sentNs) / 1e6;
}

void BM_ListPageFromLastByte(benchmark::State& state)
{
    const int lines = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const std::string logPath = qz::PathFromQ(dir.path()) + "/peer.log";
    QProcess peer;
    const int port = StartPeer(peer, "viewer_faults.py",
                               {"--lines", QString::number(lines), "--chars", QString::number(LineChars(lines)),
                                "--log", qz::ToQ(logPath)});
    auto f = ShownWindow(qz::PathFromQ(dir.path()) + "/", lines);
    f->S.Link.ServerAddr = "127.0.0.1";
    f->S.Link.ServerPort = static_cast<uint16_t>(port);
    f->S.RefreshList = 0;
    f->setRefresh(0);
    LastByteToPixelMs(*f, lines, logPath);   // fonts and glyphs warm
    std::vector<double> all;
    for (auto _ : state) {
        const double ms = LastByteToPixelMs(*f, lines, logPath);
        if (ms < 0) {
            state.SkipWithError("no page from the loopback server");
            break;
        }
        all.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    gWaited.emplace_back(lines, Median(all));
    state.counters["chars_per_line"] = LineChars(lines);
    f.reset();
    peer.kill();
    peer.waitForFinished(3000);
}
BENCHMARK(BM_ListPageFromLastByte)->Arg(125)->Arg(250)->Arg(500)->Arg(1000)->Iterations(9)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void ListPageWaitedSummary()
{
    if (gWaited.empty())
        return;
    std::printf("list page, loopback server's last byte to the first changed pixel on the screen, icons not "
                "cached, median of 9:\n");
    bool met = true;
    for (size_t i = 0; i < gWaited.size(); ++i) {
        const auto [lines, ms] = gWaited[i];
        const double growth = i > 0 && gWaited[i - 1].second > 0 ? ms / gWaited[i - 1].second : 0.0;
        std::printf("  %4d lines of %4d characters: %7.1f ms (x%.2f)\n", lines, LineChars(lines), ms, growth);
        met = met && ms <= 50;
    }
    std::printf("  goal: every size <= 50 ms: %s\n", met ? "met" : "not met");
}

// 20 page cameras from the loopback server, redrawn five times a second.
void CameraRun()
{
    QProcess peer;
    const int port = StartPeer(peer, "client_server.py", {"--port", "0"});
    if (port == 0) {
        std::printf("cameras: no loopback server\n");
        return;
    }
    QTemporaryDir dir;
    auto f = std::make_unique<TForm1>(std::vector<std::string>{}, qz::PathFromQ(dir.path()) + "/");
    TLoginChoice c;
    c.Entry.ID = "B1";
    c.Entry.Addr = "127.0.0.1";
    c.Entry.Port = port;
    c.Entry.Client = "d1";
    c.User = "anna";
    c.Password = "geheim";
    f->S.takeChoice(c);
    if (f->S.loginAttempt() != TClientSession::LoginResult::Ok) {
        std::printf("cameras: login failed\n");
        return;
    }
    TCamSource src;
    src.ServerAddr = f->S.Link.ServerAddr;
    src.ServerPort = f->S.Link.ServerPort;
    src.Keys = &f->S.Link.Keys;
    f->Cams->setSource(src);
    f->Canvas.resize();
    f->getVisu(21);
    f->Timer3.stop();
    QTimer redraw;
    QObject::connect(&redraw, &QTimer::timeout, f.get(), [&] { f->doDrawVisu(); });
    redraw.start(200);
    // Lateness of a 5 ms timer tells how responsive the event loop stays.
    double worstLate = 0;
    auto last = std::chrono::steady_clock::now();
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        worstLate = std::max(worstLate, Ms(last) - 5.0);
        last = std::chrono::steady_clock::now();
    });
    probe.start(5);
    const auto t0 = std::chrono::steady_clock::now();
    while (Ms(t0) < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const double secs = Ms(t0) / 1000.0;
    std::printf("cameras: 20 threads, %d frames in %.1f s (%.1f per camera per second); GUI thread per frame "
                "%.3f ms mean, %.3f ms worst (target < 2 ms); event loop late by at most %.1f ms\n",
                f->CamFramesDrawn, secs, f->CamFramesDrawn / secs / 20.0,
                f->CamFramesDrawn ? f->CamDrawTotalMs / f->CamFramesDrawn : 0.0, f->CamDrawMaxMs, worstLate);
    f.reset();
    peer.kill();
    peer.waitForFinished(3000);
}

double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The list page of 125 to 1,000 long lines: median time from the reply to
// the first screenful shown and to the whole picture drawn, wall clock and
// the GUI thread's processor time, with the growth per doubling.
void ListPageSummary()
{
    QTemporaryDir dir;
    constexpr int kSizes = 4;
    const int sizes[kSizes] = {125, 250, 500, 1000};
    double shown[kSizes] = {}, shownCpu[kSizes] = {}, whole[kSizes] = {};
    int rows = 0;
    for (int i = 0; i < kSizes; ++i) {
        auto f = ShownWindow(qz::PathFromQ(dir.path()) + "/", sizes[i]);
        const std::string reply = LongListReply(sizes[i]);
        ShowListPage(*f, reply, sizes[i]);   // fonts and glyphs warm
        std::vector<double> a, c, b;
        for (int k = 0; k < 9; ++k) {
            auto t0 = std::chrono::steady_clock::now();
            const double c0 = CpuMs();
            ShowListPage(*f, reply, sizes[i]);
            a.push_back(Ms(t0));
            c.push_back(CpuMs() - c0);
            t0 = std::chrono::steady_clock::now();
            readGl(reply, f->S.List, sizes[i]);
            f->doDrawListe();
            benchmark::DoNotOptimize(f->Canvas.image().constBits());
            b.push_back(Ms(t0));
        }
        shown[i] = Median(a);
        shownCpu[i] = Median(c);
        whole[i] = Median(b);
        rows = OnScreen(*f).height() / f->S.Layout.LLINEH;
    }
    const QRect g = QGuiApplication::primaryScreen()->geometry();
    std::printf("list page of lines of 1,900 characters on a %dx%d screen (%d rows on it), median of 9:\n",
                g.width(), g.height(), rows);
    auto growth = [](const double* v, int i) { return i > 0 && v[i - 1] > 0 ? v[i] / v[i - 1] : 0.0; };
    for (int i = 0; i < kSizes; ++i)
        std::printf("  %4d lines: reply to screen %7.1f ms (x%.2f), processor %7.1f ms (x%.2f); "
                    "reply to whole picture %7.1f ms (x%.2f)\n",
                    sizes[i], shown[i], growth(shown, i), shownCpu[i], growth(shownCpu, i), whole[i],
                    growth(whole, i));
    std::printf("  goal: reply to screen at 500 lines <= 50 ms, growth <= x2.30 per doubling: %s\n",
                shown[2] <= 50 && growth(shown, 1) <= 2.3 && growth(shown, 2) <= 2.3 && growth(shown, 3) <= 2.3
                    ? "met" : "not met");
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen, on a screen of 1600x1000, unless told otherwise.
    QTemporaryDir screenDir;
    if (!std::getenv("QT_QPA_PLATFORM")) {
        const QString cfg = screenDir.path() + "/screen.json";
        QFile file(cfg);
        if (file.open(QIODevice::WriteOnly))
            file.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1600, "height": 1000,
                        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        file.close();
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + qz::PathFromQ(cfg)).c_str(), 1);
    }
    QApplication app(argc, argv);
    bool filtered = false;
    for (int i = 1; i < argc; ++i)
        filtered = filtered || std::string(argv[i]).rfind("--benchmark_filter", 0) == 0;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (filtered) {
        ListPageWaitedSummary();
        return 0;
    }
    ListPageWaitedSummary();
    ListPageSummary();
    CameraRun();
    return 0;
}
