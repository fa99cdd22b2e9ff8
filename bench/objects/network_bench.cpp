// The telephone-system menu, SNMP value and Wake-on-LAN windows and the menu
// section of the check on generated projects: 500 rooms of 20 entries and
// 200 displays inside about 50,000 lines, and the same at half and double
// size. Prints each time per size and the growth between sizes.
#include "compiler/qz2export.h"
#include "core/app/qz2app.h"
#include "core/project/qz2project.h"
#include "editors/objects/formagfeo.h"
#include "editors/objects/formsnmpmib.h"
#include "editors/objects/formwakeonlan.h"
#include "gen/timing.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string S(int n) { return std::to_string(n); }

// rooms x 20 entries, displays, SNMP values and Wake-on-LAN targets, then
// bus objects up to `total` lines; every tenth list entry has two commands.
void generate(qz::TQz2Project& p, int rooms, int displays, int values, int total)
{
    std::vector<std::string> l{"10001|0|Bench|0|0|0|0|0|1|0|0",
                               "10006|0|192.168.0.200|255.255.255.0|0|192.168.0.1|192.168.0.1||||||||||||||||||||||||||80|300",
                               "10036|0|0|0||1|192.168.0.70|10001",
                               "11002|2|Haus\\Licht|0|0|0|1|1||0|0|0|0|0|1/1/1|0|1|0|1|0|0"};
    // Starts above ID 2, which the fixed bus object line already uses.
    int id = 10;
    std::vector<int> displayIds;
    for (int d = 0; d < displays; ++d) {
        displayIds.push_back(id);
        l.push_back("25002|" + S(id++) + "|0|0|Anzeige " + S(d) + "|3||3|0|0|1|1|1||1|A\\B\\C|0|0");
    }
    std::vector<int> listEntries;
    // Rooms and entries interleaved in the table, as a project grows.
    for (int r = 0; r < rooms; ++r) {
        // The room's ID is kept because its 20 entries name it as their parent.
        const int room = id++;
        l.push_back("25001|" + S(room) + "|0|0|Raum " + S(r) + "|1|R" + S(r));
        for (int e = 0; e < 20; ++e) {
            const int entry = id++;
            // Entries share out the displays by their place in the room, so with 200 displays only
            // the first 20 are used. At least one display is needed as soon as there are rooms, or
            // the remainder would divide by zero.
            l.push_back("25001|" + S(entry) + "|" + S(room) + "|0|Eintrag " + S(e) + "|2|E" + S(e) + "|"
                        + S(displayIds[size_t(e) % displayIds.size()]) + "|2|0|3");
            // Picks entries 0 and 10 of each room: 500 rooms give 1,000 such entries and, below,
            // 2,000 commands.
            if (e % 10 == 0)
                listEntries.push_back(entry);
        }
    }
    // Each step adds one SNMP value and one Wake-on-LAN target, spread over 50 folders; 2,000
    // steps put 40 of each in a folder.
    for (int v = 0; v < values; ++v) {
        l.push_back("22600|" + S(id++) + "|0|0|Werte\\W" + S(v % 50) + "\\V" + S(v) + "|1.3.6.1.4.1.1." + S(v)
                    + "|r|0|2|1|");
        l.push_back("22650|" + S(id++) + "|0|0|Rechner\\R" + S(v % 50) + "\\PC" + S(v)
                    + "|192.168.0.255|9|001122334455");
    }
    // Fills up to total and adds nothing when the list is already that long, as with total 0. The
    // commands added below do not count towards total. Main group 2 keeps these addresses apart
    // from the fixed 1/1/1.
    for (int k = 0; int(l.size()) < total; ++k)
        l.push_back("11002|" + S(id++) + "|Fuell\\O" + S(k) + "|0|0|0|1|1||0|0|0|0|0|2/" + S(k / 256 % 8) + "/"
                    + S(k % 256) + "|0|1|0|1|0|0");
    p.ParseLines(l, 1);
    // The commands name entries by ID, so they follow once the entries are in the project; the
    // references are brought up to date after both.
    for (int e : listEntries)
        for (int c = 0; c < 2; ++c)
            p.AddCommand("25003|" + S(e) + "|0|0|" + S(c + 1) + "|2|0|1|0", false);
    p.UpdateAllRefs();
}

// Times are in seconds and become milliseconds only when printed. The zeros stand for "no smaller
// size yet" when the first size is compared.
struct Figures {
    int lines = 0;
    double agfeo = 0, snmp = 0, wol = 0, menuCheck = 0, fullCheck = 0;
};

// Fills the one shared project twice, first with the menu alone and then with everything, so the
// Reset before each fill is needed to keep the two apart.
Figures measure(int rooms, int displays, int values, int total)
{
    qz::TQz2Project& p = qz::Project();
    Figures f;
    // The menu alone: the check is the menu section and the fixed rest.
    p.Reset();
    // No values and a total of 0 leave out SNMP, Wake-on-LAN and filler lines: 250 rooms and 100
    // displays give 4 + 100 + 250 * 21 = 5,354 lines plus the commands.
    generate(p, rooms, displays, 0, 0);
    f.menuCheck = qzbench::MedianSeconds([&] {
        qz::TQz2Export run(p);
        run.Run(false, false);
    }, 3);
    p.Reset();
    generate(p, rooms, displays, values, total);
    f.lines = p.LineCount();
    // The forms get no project passed in, and building and destroying them is part of the time.
    f.agfeo = qzbench::MedianSeconds([] {
        qz::TFAgfeo form(nullptr);
        form.Setup(0);
    }, 3);
    f.snmp = qzbench::MedianSeconds([] {
        qz::TFSnmpMib form(nullptr);
        form.Setup(0);
    }, 3);
    f.wol = qzbench::MedianSeconds([] {
        qz::TFWakeOnLAN form(nullptr);
        form.Setup(0);
    }, 3);
    // Timed in a single run, so this figure varies more than the medians of three above.
    f.fullCheck = qzbench::MedianSeconds([&] {
        qz::TQz2Export run(p);
        run.Run(false, false);
    }, 1);
    return f;
}

void BM_OpenAgfeo(benchmark::State& state)
{
    qz::Project().Reset();
    // Only the rooms differ between the two arguments. The filler brings both projects to the same
    // 50,000 lines before commands, so a difference in time comes from the menu and not from the
    // project's length.
    generate(qz::Project(), int(state.range(0)), 200, 2000, 50000);
    for (auto _ : state) {
        qz::TFAgfeo form(nullptr);
        form.Setup(0);
    }
    state.counters["lines"] = qz::Project().LineCount();
}
BENCHMARK(BM_OpenAgfeo)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Replaces any platform set outside, and has to be done before QApplication is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Figures last;
    for (int scale : {1, 2, 4}) {
        // Every count doubles with each scale, from 250 rooms in 25,000 lines to 1,000 rooms in
        // 100,000, so linear work shows a growth of about 2x.
        const Figures f = measure(250 * scale, 100 * scale, 1000 * scale, 25000 * scale);
        std::printf("%d lines, %d rooms x 20 entries, %d displays, %d SNMP values and targets:\n", f.lines,
                    250 * scale, 100 * scale, 1000 * scale);
        std::printf("  menu window %.1f ms (%s), SNMP window %.1f ms (%s), Wake-on-LAN window %.1f ms (%s)\n",
                    f.agfeo * 1e3, qzbench::Growth(f.agfeo, last.agfeo).c_str(), f.snmp * 1e3,
                    qzbench::Growth(f.snmp, last.snmp).c_str(), f.wol * 1e3, qzbench::Growth(f.wol, last.wol).c_str());
        std::printf("  check of the menu alone %.1f ms (%s), check of the whole project %.1f ms (%s)\n",
                    f.menuCheck * 1e3, qzbench::Growth(f.menuCheck, last.menuCheck).c_str(), f.fullCheck * 1e3,
                    qzbench::Growth(f.fullCheck, last.fullCheck).c_str());
        // Copied only after printing, since the growth figures above still need the previous size.
        last = f;
    }
    return 0;
}
