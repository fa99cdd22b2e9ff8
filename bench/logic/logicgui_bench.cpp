// The logic editor on a generated project of about 50,000 lines on 500
// pages: opening the window, opening a page of 300 elements, and Cancel of
// the output-row dialog among 30,000 commands. Prints each time per size.
#include "core/app/qz2app.h"
#include "core/project/qz2project.h"
#include "editors/logic/formlogikgui.h"
#include "editors/logic/formlogikguiausgang.h"
#include "forms/treehelpers.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include <chrono>
#include <cstdio>

// The same source builds against a page model that routes and draws the
// whole page on every paint, for before/after figures in one run.
#if __has_include("editors/logic/model/logicpaint.h")
#define QZ_KEPT_PAINT 1
#endif

namespace {

int g_row = 0; // the row with commands

// pages x per page elements: blocks with a fixed value, wired in pairs to
// the page's boxes; commands spread over the output rows.
void generate(qz::TQz2Project& p, int pages, int perPage, int commands)
{
    std::vector<std::string> l{"10001|0|Bench|0|0|0|0|0|1|0|0",
                               "11002|2|Haus\\Licht|0|0|0|1|1||0|0|0|0|0|1/1/1|0|1|0|1|0|0"};
    int id = 10;
    std::vector<int> rows;
    for (int pg = 0; pg < pages; ++pg) {
        const int page = id++;
        const int n = pg == 0 ? 300 : perPage;
        l.push_back("20100|" + std::to_string(page) + "|0|0|Seiten\\S" + std::to_string(pg) + "|3200|3200");
        const int in = id++, out = id++;
        l.push_back("20107|" + std::to_string(in) + "|" + std::to_string(page) + "|0|Ein|10|10|1");
        l.push_back("20108|0|" + std::to_string(page) + "|" + std::to_string(in) + "||1|1|5");
        l.push_back("20109|" + std::to_string(out) + "|" + std::to_string(page) + "|0|Aus|3000|10|1");
        const int row = id++;
        rows.push_back(row);
        l.push_back("20110|" + std::to_string(row) + "|" + std::to_string(page) + "|" + std::to_string(out)
                    + "||1|1|2|1");
        for (int k = 0; k < n; ++k) {
            const int b = id++;
            l.push_back("20101|" + std::to_string(b) + "|" + std::to_string(page) + "|0|B|"
                        + std::to_string(100 + (k % 20) * 140) + "|" + std::to_string(60 + (k / 20) * 180)
                        + "|1001|0|0|0|0");
            l.push_back("20105|0|" + std::to_string(page) + "|0|" + std::to_string(b) + "|0|" + std::to_string(in)
                        + "|0|0");
            l.push_back("20105|0|" + std::to_string(page) + "|0|" + std::to_string(out) + "|0|" + std::to_string(b)
                        + "|0|0");
        }
    }
    p.ParseLines(l, 1);
    g_row = rows[0];
    for (int c = 0; c < commands; ++c)
        p.AddCommand("20200|" + std::to_string(c < 20 ? g_row : rows[size_t(c) % rows.size()]) + "|0|0|2|0|1|0",
                     false);
}

void ensureGate()
{
    if (qz::App().FindGate(1001) >= 0)
        return;
    qz::TLogikGatter g;
    g.ID = 1001;
    g.Folder = "Logik";
    g.Name = "UND";
    g.InputCount = 2;
    g.NamedOutputCount = 1;
    g.Inputs = {{"E1", "0", 0}, {"E2", "0", 0}};
    g.Outputs = {{"A", "", "0", 0}};
    qz::App().Gates.push_back(g);
}

double millis(const std::function<void()>& fn)
{
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

struct Figures {
    double open, page, repaint, cancel;
    int lines;
};

Figures measure(int perPage, int commands)
{
    ensureGate();
    qz::TQz2Project& p = qz::Project();
    p.Reset();
    generate(p, 500, perPage, commands);
    Figures f{};
    f.lines = p.LineCount();
    std::unique_ptr<qz::TFLogikGui> form;
    f.open = millis([&] {
        form = std::make_unique<qz::TFLogikGui>();
        form->Setup(-1);
    });
    // Shown at the size a user has it, so that the view is what it draws.
    form->resize(1600, 1000);
    form->show();
    QApplication::processEvents();
    QTreeWidgetItem* first = qz::SelectNodeByID(form->tvData, 10);
    f.page = millis([&] { form->OpenPage(first); });
    // The open page drawn again (a click on the empty page), routes kept.
    std::vector<double> t;
    for (int r = 0; r < 5; ++r)
        t.push_back(millis([&] {
            form->WithCanvas([&](qz::LogicCanvas& c) {
#ifdef QZ_KEPT_PAINT
                form->Model->ForgetPicture();
                form->Model->Refresh(c, true);
#else
                form->Model->Repaint(c, true);
#endif
            });
            QApplication::processEvents();
        }));
    std::sort(t.begin(), t.end());
    f.repaint = t[t.size() / 2];
    const int rowLine = p.IDIndex.FindTypeID(20110, g_row);
    f.cancel = millis([&] {
        qz::TFLogikGuiOutput d;
        d.LoadLine(rowLine);
        d.RestoreCommands();
    });
    return f;
}

void BM_OpenWindow(benchmark::State& state)
{
    ensureGate();
    qz::Project().Reset();
    generate(qz::Project(), 500, int(state.range(0)), 30000);
    for (auto _ : state) {
        qz::TFLogikGui form;
        form.Setup(-1);
    }
    state.counters["lines"] = qz::Project().LineCount();
}
BENCHMARK(BM_OpenWindow)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const Figures a = measure(30, 30000), b = measure(60, 60000);
    for (const Figures* f : {&a, &b})
        std::printf("%d lines: open %.1f ms, 300-element page opened %.1f ms, drawn again %.1f ms, output-row cancel "
                    "%.2f ms\n",
                    f->lines, f->open, f->page, f->repaint, f->cancel);
    std::printf("growth: open x%.2f, page opened x%.2f, drawn again x%.2f (goal: flat, <= 16 ms), cancel x%.2f\n",
                b.open / a.open, b.page / a.page, b.repaint / a.repaint, b.cancel / a.cancel);
    return 0;
}
