// Logic page speed on generated pages: repaint of a dense 3200 x 3200 page
// (150 blocks, a third of the connections backward) with the indexed router
// against a plain scan of one segment list, at 100, 400 and 1,600
// connections; and in a 50,000-line project the load of a 300-element page
// and deleting or arrow-moving 100 selected elements with the repaint;
// routing alone of a whole page from 500 blocks up to the page limit of
// 12,800 blocks on 3200 x 3200. --canvas: drawing and editing of 500-block
// pages, each arrow key and drag event timed with exact routing at every
// event and with the routing deferred to a settle pass (timed apart), in
// one run;
// --canvas-limit: with the repaint and moves up to the page limit;
// --routing: only the figures with a routing goal (routing from nothing,
// first paint, the exact passes after keys and drags) of both routers.
// Prints the figures and the growth from one size to the next.
// Run: build/bench/logic_bench
#include "bench/gen/projectgen.h"
#include "bench/gen/timing.h"
#include "core/app/qz2app.h"
#include "core/project/qz2project.h"
#include "editors/logic/model/logicpage.h"
#include "platform/ui.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <functional>
#include <map>
#include <random>

// The same source builds against a page model without kept routes and
// pictures (every paint then routes and draws the whole page), for
// before/after figures in one run.
#if __has_include("editors/logic/model/logicpaint.h")
#define QZ_KEPT_PAINT 1
#endif

namespace {

using namespace qz;

void setUpCatalogue()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    TLogikGatter g;
    g.ID = 1;
    g.Name = "UND";
    g.InputCount = 4;
    g.NamedOutputCount = 2;
    g.Inputs = {{"E1", "0", 0}, {"E2", "0", 0}, {"E3", "0", 0}, {"E4", "0", 0}};
    g.Outputs = {{"A1", "", "0", 0}, {"A2", "", "0", 0}};
    App().Gates = {g};
}

// A page of `blocks` blocks on a grid and `conns` connections, a third of
// them from right to left. Returns the page ID.
int addPage(TQz2Project& p, int pageId, int blocks, int conns, int side)
{
    std::mt19937 rng(17);
    p.AddLine("20100|" + std::to_string(pageId) + "|0|0|Dicht|" + std::to_string(side) + "|" + std::to_string(side),
              false);
    const int perRow = 10;
    std::vector<std::pair<int, int>> pos;
    for (int b = 0; b < blocks; ++b) {
        const int x = 20 + (b % perRow) * (side / perRow);
        const int y = 20 + (b / perRow) * (side / ((blocks + perRow - 1) / perRow));
        pos.push_back({x, y});
        p.AddLine("20101|" + std::to_string(pageId * 1000 + b) + "|" + std::to_string(pageId) + "|0|B|"
                      + std::to_string(x) + "|" + std::to_string(y) + "|1|0|0|0|0",
                  false);
    }
    for (int k = 0; k < conns; ++k) {
        const int a = int(rng() % uint32_t(blocks));
        int b = int(rng() % uint32_t(blocks));
        const bool backward = k % 3 == 0;
        // Forward: target right of source; backward: left of it.
        if ((pos[size_t(b)].first > pos[size_t(a)].first) == backward || b == a)
            b = (a + (backward ? blocks - 1 : 1)) % blocks;
        p.AddLine("20105|0|" + std::to_string(pageId) + "|0|" + std::to_string(pageId * 1000 + b) + "|"
                      + std::to_string(rng() % 4) + "|" + std::to_string(pageId * 1000 + a) + "|"
                      + std::to_string(rng() % 2) + "|0",
                  false);
    }
    return pageId;
}

// A page of `blocks` blocks spread evenly over a square page, each feeding
// two blocks near it (a third of the connections backward). Up to 500
// blocks the page grows with them; beyond, they crowd the largest page
// there is (3200 x 3200; a bigger one would pile them up at its edges on
// load). Returns the page side.
int addGridPage(TQz2Project& p, int pageId, int blocks)
{
    std::mt19937 rng(23);
    const int side = std::min(3200, int(3200.0 * std::sqrt(blocks / 500.0)));
    const int perRow = int(std::ceil(std::sqrt(double(blocks))));
    const int step = side / perRow;
    p.AddLine("20100|" + std::to_string(pageId) + "|0|0|Grenze|" + std::to_string(side) + "|" + std::to_string(side),
              false);
    for (int b = 0; b < blocks; ++b)
        p.AddLine("20101|" + std::to_string(pageId * 100000 + b) + "|" + std::to_string(pageId) + "|0|B|"
                      + std::to_string(20 + (b % perRow) * step) + "|" + std::to_string(20 + (b / perRow) * step)
                      + "|1|0|0|0|0",
                  false);
    for (int k = 0; k < 2 * blocks; ++k) {
        const int a = k / 2, row = a / perRow, col = a % perRow;
        const bool backward = k % 3 == 0;
        const int dc = 1 + int(rng() % 3), dr = int(rng() % 5) - 2;
        const int tc = std::clamp(backward ? col - dc : col + dc, 0, perRow - 1);
        const int tr = std::clamp(row + dr, 0, (blocks - 1) / perRow);
        int b = std::min(tr * perRow + tc, blocks - 1);
        if (b == a)
            b = (a + 1) % blocks;
        p.AddLine("20105|0|" + std::to_string(pageId) + "|0|" + std::to_string(pageId * 100000 + b) + "|"
                      + std::to_string(rng() % 4) + "|" + std::to_string(pageId * 100000 + a) + "|"
                      + std::to_string(rng() % 2) + "|0",
                  false);
    }
    return side;
}

struct Setup {
    TQz2Project p;
    std::unique_ptr<TGuiDrawItems> page;
    QImage image;
    std::unique_ptr<LogicCanvas> canvas;
};

std::unique_ptr<Setup> makeDense(int conns, bool plain)
{
    setUpCatalogue();
    auto s = std::make_unique<Setup>();
    s->p.Reset();
    addPage(s->p, 7, 150, conns, 3200);
    s->image = QImage(3200, 3200, QImage::Format_RGB32);
    s->canvas = std::make_unique<LogicCanvas>(&s->image);
    s->page = std::make_unique<TGuiDrawItems>(s->p, App());
    s->page->UsePlainRouter(plain);
    s->page->LoadPage(*s->canvas, 7, nullptr, "/nonexistent", TFontSettings{}, 3200, 3200);
    return s;
}

std::map<std::string, std::map<int, double>> gTimes;

void BM_Repaint(benchmark::State& state, bool plain)
{
    auto s = makeDense(int(state.range(0)), plain);
    for (auto _ : state)
        s->page->Repaint(*s->canvas, true);
    state.SetLabel(plain ? "plain scan" : "indexed");
}

// Routing alone (no pixels): where the two stores differ.
void BM_Route(benchmark::State& state, bool plain)
{
    auto s = makeDense(int(state.range(0)), plain);
    LogicCanvas none(nullptr);
    for (auto _ : state)
        s->page->Repaint(none, true);
    state.SetLabel(plain ? "plain scan" : "indexed");
}

// Routing alone of a whole page of n blocks and 2n connections: 500 blocks
// on 3200 x 3200, and the page limit of 3,200 to 12,800 blocks.
void BM_RouteGrid(benchmark::State& state)
{
    setUpCatalogue();
    auto s = std::make_unique<Setup>();
    s->p.Reset();
    const int side = addGridPage(s->p, 9, int(state.range(0)));
    LogicCanvas none(nullptr);
    s->page = std::make_unique<TGuiDrawItems>(s->p, App());
    s->page->LoadPage(none, 9, nullptr, "/nonexistent", TFontSettings{}, side, side);
    for (auto _ : state)
        s->page->Repaint(none, true);
    state.SetLabel(std::to_string(2 * state.range(0)) + " connections, " + std::to_string(side) + " px");
}

std::unique_ptr<Setup> makeProject(int total)
{
    setUpCatalogue();
    auto s = std::make_unique<Setup>();
    s->p.Reset();
    for (const auto& l : qzbench::GenerateProjectLines(total))
        s->p.AddLine(l, false);
    addPage(s->p, 5, 300, 400, 3200);
    s->image = QImage(3200, 3200, QImage::Format_RGB32);
    s->canvas = std::make_unique<LogicCanvas>(&s->image);
    s->page = std::make_unique<TGuiDrawItems>(s->p, App());
    return s;
}

void BM_LoadPage(benchmark::State& state)
{
    auto s = makeProject(int(state.range(0)));
    for (auto _ : state) {
        s->page->Clear();
        s->page->LoadPage(*s->canvas, 5, nullptr, "/nonexistent", TFontSettings{}, 3200, 3200);
    }
}

void BM_ArrowMove100(benchmark::State& state)
{
    auto s = makeProject(int(state.range(0)));
    s->page->LoadPage(*s->canvas, 5, nullptr, "/nonexistent", TFontSettings{}, 3200, 3200);
    for (int k = 0; k < 100; ++k)
        s->page->GetItem(k)->Selected = true;
    int dir = 5;
    for (auto _ : state) {
        s->page->MoveSelectedBy(*s->canvas, 0, dir);
        dir = -dir;
    }
}

void BM_Delete100(benchmark::State& state)
{
    auto s = makeProject(int(state.range(0)));
    int pageId = 1000;
    for (auto _ : state) {
        // A fresh page of its own for every round (700 more lines).
        state.PauseTiming();
        addPage(s->p, ++pageId, 300, 400, 3200);
        s->page->Clear();
        s->page->LoadPage(*s->canvas, pageId, nullptr, "/nonexistent", TFontSettings{}, 3200, 3200);
        for (int k = 0; k < 100; ++k)
            s->page->GetItem(k)->Selected = true;
        state.ResumeTiming();
        s->page->DeleteSelected(*s->canvas);
    }
}

class GrowthReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            std::string name = r.benchmark_name();
            const size_t it = name.find("/iterations:");
            if (it != std::string::npos)
                name.resize(it);
            const size_t slash = name.rfind('/');
            if (slash == std::string::npos)
                continue;
            gTimes[name.substr(0, slash)][std::stoi(name.substr(slash + 1))] = r.GetAdjustedRealTime();
        }
    }
};

// ---- Drawing and editing of big pages: what each interaction costs ------------------------

void paintNow(TGuiDrawItems& pg, LogicCanvas& c)
{
#ifdef QZ_KEPT_PAINT
    pg.Refresh(c, true);
#else
    pg.Repaint(c, true);
#endif
}

// Drops kept routes and pictures: the first paint of a page.
void forgetAll(TGuiDrawItems& pg)
{
#ifdef QZ_KEPT_PAINT
    pg.ForgetPaint();
#else
    (void)pg;
#endif
}

// The image is to be drawn again in full from what is kept.
void forgetImage(TGuiDrawItems& pg)
{
#ifdef QZ_KEPT_PAINT
    pg.ForgetPicture();
#else
    (void)pg;
#endif
}

int routedLast(TGuiDrawItems& pg)
{
#ifdef QZ_KEPT_PAINT
    return pg.LastRefresh.Routed;
#else
    return int(pg.RouteStubs.size() / 2);
#endif
}

// The router's share of the last paint, in ms (-1: not known).
double routeMsLast(TGuiDrawItems& pg)
{
#ifdef QZ_KEPT_PAINT
    return pg.LastRefresh.RouteMs;
#else
    (void)pg;
    return -1;
#endif
}

std::string routedNote(TGuiDrawItems& pg)
{
    char buf[96];
    const double ms = routeMsLast(pg);
    if (ms >= 0)
        std::snprintf(buf, sizeof buf, "%d connections routed (%.1f ms of it routing)", routedLast(pg), ms);
    else
        std::snprintf(buf, sizeof buf, "%d connections routed", routedLast(pg));
    return buf;
}

struct TCanvasRow {
    std::string what;
    double ms = 0;
    std::string goal;
    std::string note;
};

void printRow(const TCanvasRow& r)
{
    std::printf("  %-66s %9.2f ms   goal %-10s %s\n", r.what.c_str(), r.ms, r.goal.c_str(), r.note.c_str());
}

// The middle block of the page, selected alone.
int selectMiddle(TGuiDrawItems& pg)
{
    int best = 0;
    long bestD = -1;
    for (int k = 0; k < pg.Count(); ++k) {
        const TGuiDrawItem* it = pg.GetItem(k);
        if (!it)
            continue;
        const long d = std::labs(it->X + it->Width / 2 - pg.PageWidth / 2) + std::labs(it->Y + it->Height / 2 - pg.PageHeight / 2);
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = k;
        }
    }
    for (int k = 0; k < pg.Count(); ++k)
        if (TGuiDrawItem* it = pg.GetItem(k))
            it->Selected = k == best;
    pg.Current = best;
    return best;
}

// Arrow-moves of the middle block and drags of it by its head (down, two
// moves, up), each event timed; with deferred routing also the settle pass
// that follows the interaction.
void editFigures(TGuiDrawItems& pg, LogicCanvas& c, const std::string& shape, const std::string& mode,
                 std::vector<TCanvasRow>& rows, int runs)
{
    selectMiddle(pg);
    paintNow(pg, c);
    int dir = 5;
    std::string note, settleNote;
    rows.push_back({shape + mode + "arrow-move of one block, per key", 1000 * qzbench::MedianSeconds([&] {
                        pg.MoveSelectedBy(c, 0, dir);
                        dir = -dir;
                        note = routedNote(pg);
                    }, runs), "<= 16", ""});
    rows.back().note = note;
    // The settle pass after a burst of keys (the burst itself untimed).
    std::vector<double> settle;
    const auto settleNow = [&] {
#ifdef QZ_KEPT_PAINT
        if (!pg.SettlePending())
            return;
        const auto t0 = std::chrono::steady_clock::now();
        pg.Settle(c);
        settle.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        settleNote = routedNote(pg);
#endif
    };
    settleNow();
    for (int r = 0; r < runs && !settle.empty(); ++r) {
        for (int k = 0; k < 4; ++k)
            pg.MoveSelectedBy(c, 0, r % 2 ? -5 : 5);
        settleNow();
    }
    const auto median = [](std::vector<double> t) {
        std::sort(t.begin(), t.end());
        return t[t.size() / 2];
    };
    if (!settle.empty())
        rows.push_back({shape + mode + "exact pass after the keys (once idle)", median(settle), "<= 16", settleNote});
    const int k = selectMiddle(pg);
    paintNow(pg, c);
    settle.clear();
    double worst = 0;
    std::vector<double> whole;
    for (int r = 0, sign = 1; r < runs; ++r, sign = -sign) {
        const TGuiDrawItem* it = pg.GetItem(pg.Current >= 0 ? pg.Current : k);
        const int x = it->X + 3, y = it->Y + 3;
        const int dy = 10 * sign;
        double one = 0, sum = 0;
        auto timed = [&](const std::function<void()>& fn) {
            const double t = qzbench::MedianSeconds(fn, 1);
            one = std::max(one, t);
            sum += t;
        };
        timed([&] { pg.MouseDown(x, y, c, false, false, false); });
        timed([&] { pg.MouseMove(x, y + dy / 2, c, true, false); });
        timed([&] { pg.MouseMove(x, y + dy, c, true, false); });
        timed([&] { pg.MouseUp(x, y + dy, c, false, false, false); });
        worst = std::max(worst, one);
        whole.push_back(sum);
        note = routedNote(pg);
        settleNow();
    }
    const double all = median(whole);
    rows.push_back({shape + mode + "drag: down, two moves, up", 1000 * all, "-", ""});
    rows.push_back({shape + mode + "drag: slowest of the four events", 1000 * worst, "<= 16", "up: " + note});
    if (!settle.empty())
        rows.push_back({shape + mode + "exact pass after the drag (once idle)", median(settle), "<= 16", settleNote});
}

// quick: only routing from nothing, the first paint and the deferred
// exact passes (the figures of the routing goals).
void canvasFigures(bool limit, bool quick = false)
{
    setUpCatalogue();
    const int runs = 7;
    std::printf("\nLogic page drawing and editing (median of %d; "
#ifdef QZ_KEPT_PAINT
                "kept routes and pictures"
#else
                "every paint routes and draws all"
#endif
                "):\n",
                runs);
    for (int conns : {500, 1000}) {
        auto s = std::make_unique<Setup>();
        addPage(s->p, 7, 500, conns, 3200);
        s->image = QImage(3200, 3200, QImage::Format_RGB32);
        s->canvas = std::make_unique<LogicCanvas>(&s->image);
        s->page = std::make_unique<TGuiDrawItems>(s->p, App());
        TGuiDrawItems& pg = *s->page;
        LogicCanvas& c = *s->canvas;
        pg.LoadPage(c, 7, nullptr, "/nonexistent", TFontSettings{}, 3200, 3200);
        std::vector<TCanvasRow> rows;
#ifdef QZ_KEPT_PAINT
        // The earlier router (no close-block routes, no way of last resort)
        // and this one, in one run.
        for (const bool earlier : {true, false}) {
        pg.CloseAndLastResortRoutes = !earlier;
        forgetAll(pg);
        const std::string shape = std::string(earlier ? "earlier router, " : "this router, ") + "500 blocks, "
                                  + std::to_string(conns) + " connections: ";
        const std::string fromNothingGoal = conns == 500 ? "<= 16" : "<= 30";
#else
        {
        const std::string shape = "500 blocks, " + std::to_string(conns) + " connections, 3200x3200: ";
        const std::string fromNothingGoal = "-";
#endif
        LogicCanvas none(nullptr);
        rows.push_back({shape + "routing alone, cold", 1000 * qzbench::MedianSeconds([&] {
                            forgetAll(pg);
                            paintNow(pg, none);
                        }, runs), fromNothingGoal, ""});
        rows.push_back({shape + "first paint, cold", 1000 * qzbench::MedianSeconds([&] {
                            forgetAll(pg);
#ifdef QZ_KEPT_PAINT
                            for (int k = 0; k < pg.Count(); ++k)
                                if (TGuiDrawItem* it = pg.GetItem(k))
                                    it->BodyPicture = QImage();
#endif
                            paintNow(pg, c);
                        }, runs), fromNothingGoal, "routing included"});
        paintNow(pg, c);
#ifdef QZ_KEPT_PAINT
        if (quick) {
            pg.DeferExactRoutes = true;
            editFigures(pg, c, shape, "deferred, ", rows, runs);
            pg.DeferExactRoutes = false;
            continue;
        }
#endif
        rows.push_back({shape + "repaint of the whole page, warm", 1000 * qzbench::MedianSeconds([&] {
                            forgetImage(pg);
                            paintNow(pg, c);
                        }, runs), "<= 16", ""});
#ifdef QZ_KEPT_PAINT
        pg.SetViewport(&s->image, QRect(800, 800, 1600, 1000));
#endif
        rows.push_back({shape + "repaint of a 1600x1000 view, warm", 1000 * qzbench::MedianSeconds([&] {
                            forgetImage(pg);
                            paintNow(pg, c);
                        }, runs), "<= 16", ""});
        paintNow(pg, c);
#ifdef QZ_KEPT_PAINT
        // Exact routing at every event (as before), then routing deferred
        // to the settle pass, in one run.
        for (const bool deferred : {false, true}) {
            pg.DeferExactRoutes = deferred;
            editFigures(pg, c, shape, deferred ? "deferred, " : "exact each event, ", rows, runs);
        }
        pg.DeferExactRoutes = false;
#else
        editFigures(pg, c, shape, "", rows, runs);
#endif
        }
        for (const auto& r : rows)
            printRow(r);
    }

    // A 300-element page in a small and in a big project.
    double lastPaint = 0, lastLoad = 0;
    for (int total : {48000, 93000}) {
        if (quick)
            break;
        auto s = makeProject(total);
        TGuiDrawItems& pg = *s->page;
        LogicCanvas& c = *s->canvas;
        const double load = qzbench::MedianSeconds([&] {
            pg.Clear();
            pg.LoadPage(c, 5, nullptr, "/nonexistent", TFontSettings{}, 3200, 3200);
        }, runs);
        paintNow(pg, c);
        const double paint = qzbench::MedianSeconds([&] {
            forgetImage(pg);
            paintNow(pg, c);
        }, runs);
        const std::string shape = "300 elements, project of " + std::to_string(s->p.LineCount()) + " lines: ";
        printRow({shape + "page load", 1000 * load, "flat", "growth " + qzbench::Growth(load, lastLoad)});
        printRow({shape + "repaint, warm", 1000 * paint, "flat", "growth " + qzbench::Growth(paint, lastPaint)});
        lastLoad = load;
        lastPaint = paint;
    }

    if (!limit)
        return;
    // Up to the page limit: the routes kept, no pixels (the window draws
    // only its view).
#ifdef QZ_KEPT_PAINT
    for (const bool earlier : {true, false}) {
    const std::string router = earlier ? "earlier router, " : "this router, ";
#else
    {
    const std::string router;
#endif
    double lastWarm = 0, lastMove = 0, lastQuick = 0, lastCold = 0;
    for (int blocks : {3200, 6400, 12800}) {
        auto s = std::make_unique<Setup>();
        const int side = addGridPage(s->p, 9, blocks);
        LogicCanvas none(nullptr);
        s->page = std::make_unique<TGuiDrawItems>(s->p, App());
        TGuiDrawItems& pg = *s->page;
        pg.LoadPage(none, 9, nullptr, "/nonexistent", TFontSettings{}, side, side);
#ifdef QZ_KEPT_PAINT
        pg.CloseAndLastResortRoutes = !earlier;
#endif
        const double cold = qzbench::MedianSeconds([&] {
            forgetAll(pg);
            paintNow(pg, none);
        }, 3);
        paintNow(pg, none);
        const double warm = qzbench::MedianSeconds([&] { paintNow(pg, none); }, 5);
        selectMiddle(pg);
        paintNow(pg, none);
        int dir = 5;
        std::string note, quickNote, settleNote;
        const double move = qzbench::MedianSeconds([&] {
            pg.MoveSelectedBy(none, 0, dir);
            dir = -dir;
            note = routedNote(pg);
        }, 3);
        const std::string shape = router + std::to_string(blocks) + " blocks, " + std::to_string(2 * blocks)
                                  + " connections, " + std::to_string(side) + " px: ";
        printRow({shape + "first paint, routing from nothing", 1000 * cold, "<= x2.30",
                  "growth " + qzbench::Growth(cold, lastCold)});
        lastCold = cold;
        printRow({shape + "repaint, routes kept", 1000 * warm, "<= x2.30", "growth " + qzbench::Growth(warm, lastWarm)});
        printRow({shape + "arrow-move, exact each key", 1000 * move, "-",
                  "growth " + qzbench::Growth(move, lastMove) + ", " + note});
        lastWarm = warm;
        lastMove = move;
#ifdef QZ_KEPT_PAINT
        // As the window does it: routing deferred while the keys come, one
        // exact pass once they rest.
        pg.DeferExactRoutes = true;
        const double quick = qzbench::MedianSeconds([&] {
            pg.MoveSelectedBy(none, 0, dir);
            dir = -dir;
            quickNote = routedNote(pg);
        }, 5);
        std::vector<double> settles;
        for (int r = 0; r < 3; ++r) {
            if (r > 0) {
                pg.MoveSelectedBy(none, 0, dir);
                dir = -dir;
            }
            const auto t0 = std::chrono::steady_clock::now();
            pg.Settle(none);
            settles.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            settleNote = routedNote(pg);
        }
        std::sort(settles.begin(), settles.end());
        const double settle = settles[1];
        pg.DeferExactRoutes = false;
        printRow({shape + "arrow-move, deferred, per key", 1000 * quick, "-",
                  "growth " + qzbench::Growth(quick, lastQuick) + ", " + quickNote});
        printRow({shape + "exact pass after the keys (once idle)", 1000 * settle, "-", settleNote});
        lastQuick = quick;
#endif
    }
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_Repaint, indexed, false)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Repaint, plain, true)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Route, indexed, false)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Route, plain, true)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RouteGrid)->Arg(500)->Arg(3200)->Arg(6400)->Arg(12800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPage)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrowMove100)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Delete100)->Arg(10000)->Arg(50000)->Iterations(20)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv); // text metrics need the font database
    qz::ScriptedUi ui; // a load never waits for an answer
    qz::SetUi(&ui);
    // --canvas: the drawing and editing figures alone (--canvas-limit: with
    // the pages up to the page limit).
    for (int k = 1; k < argc; ++k)
        if (std::string(argv[k]) == "--routing") {
            canvasFigures(false, true);
            return 0;
        }
    for (int k = 1; k < argc; ++k)
        if (std::string(argv[k]).rfind("--canvas", 0) == 0) {
            canvasFigures(std::string(argv[k]) == "--canvas-limit");
            return 0;
        }
    benchmark::Initialize(&argc, argv);
    GrowthReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nGrowth from one size to the next (time ratio):\n");
    for (const auto& [name, bySize] : gTimes) {
        double prev = 0;
        int prevSize = 0;
        for (const auto& [size, t] : bySize) {
            if (prev > 0)
                std::printf("  %-28s %6d -> %6d: x%.2f\n", name.c_str(), prevSize, size, t / prev);
            prev = t;
            prevSize = size;
        }
    }
    for (int n : {100, 400, 1600}) {
        const double a = gTimes["BM_Route/indexed"][n], b = gTimes["BM_Route/plain"][n];
        if (a > 0)
            std::printf("  routing at %4d connections: plain scan / indexed = %.1f\n", n, b / a);
    }
    std::printf("  goals: routing of 500 blocks / 1,000 connections a few ms (the whole repaint <= 16 ms);\n"
                "         the repaint up to the page limit <= x2.30 per doubling (--canvas-limit, routes kept);\n"
                "         BM_RouteGrid (routing from nothing: the first paint of a page) has none: the page\n"
                "         cannot grow, so doubling the blocks also doubles what lies around each connection\n");
    canvasFigures(false);
    benchmark::Shutdown();
    return 0;
}
