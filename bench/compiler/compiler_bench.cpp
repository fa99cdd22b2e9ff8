// Check of generated projects: 50,000 lines (5,000 bus objects, 20,000
// commands) and twice that, to see the run time and its growth.
#include "bench/gen/projectgen.h"
#include "compiler/qz2export.h"
#include "core/project/qz2project.h"
#include "platform/strings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <cstdio>

namespace {

// The generator's timer commands become commands of extended time switch
// points, so that the command writer runs for all of them.
std::vector<std::string> benchLines(int total)
{
    // The result is longer than the generator's list: a header line comes first and each 14010
    // line turns into two lines, so the reserve is only a start and the vector may still grow.
    std::vector<std::string> lines = qzbench::GenerateProjectLines(total);
    std::vector<std::string> out;
    out.reserve(lines.size() + 16);
    out.push_back("10001|0|Bench|0|0|0|0|0|1|0|0");
    int point = 0, switchId = 0;
    for (std::string& l : lines) {
        if (qz::StartsWith(l, "14010|")) {
            switchId = std::stoi(qz::SplitTokens(l, '|')[1]);
            out.push_back("14030|" + std::to_string(switchId) + "|Uhren\\U|0|0|1|0|0");
            // The point id is kept across iterations, because the 14011 lines that follow need it
            // until the next 14010 line. Switch 1200 gets point 501200; the offset keeps both
            // kinds of id apart as long as the generator's ids span less than 500,000.
            point = switchId + 500000;
            out.push_back("14031|" + std::to_string(point) + "|" + std::to_string(switchId) + "|0|08:00|4|1");
            continue;
        }
        if (qz::StartsWith(l, "14011|")) {
            auto f = qz::SplitTokens(l, '|');
            // Only the first two fields change: the type, and the id, which becomes the point of
            // the last 14010 line. A 14011 line must therefore come after its 14010 line; before
            // the first one, point is still 0.
            f[0] = "14032";
            f[1] = std::to_string(point);
            std::string joined;
            for (size_t i = 0; i < f.size(); ++i)
                joined += (i ? "|" : "") + f[i];
            out.push_back(joined);
            continue;
        }
        out.push_back(std::move(l));
    }
    return out;
}

// The project of one size, generated once per run.
template <class MakeLines>
qz::TQz2Project& cachedProject(std::map<int, qz::TQz2Project>& cache, int size, MakeLines makeLines)
{
    auto it = cache.find(size);
    if (it == cache.end()) {
        // The empty project goes into the map first and is filled in place. Map nodes stay where
        // they are when other sizes are added, so references handed out earlier remain valid.
        it = cache.emplace(size, qz::TQz2Project()).first;
        it->second.ParseLines(makeLines(size), 2);
    }
    return it->second;
}

// One check of the project, in seconds.
double secondsOf(const qz::TQz2Project& p)
{
    // The clock covers building the export object and the run. It is read again before run is
    // destroyed, so the clean-up is left out here, while the benchmark loops include it in each
    // iteration.
    auto start = std::chrono::steady_clock::now();
    qz::TQz2Export run(p);
    run.Run(false, true);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// BM_Check and the summary in main share this cache, so the later caller finds the project already
// parsed. The key is only the size, so each kind of generated project needs a map of its own:
// scale 1 means something different in visuProjectOf and textProjectOf.
qz::TQz2Project& projectOf(int total)
{
    static std::map<int, qz::TQz2Project> cache;
    return cachedProject(cache, total, benchLines);
}

void BM_Check(benchmark::State& state)
{
    const int total = int(state.range(0));
    qz::TQz2Project& p = projectOf(total);
    size_t records = 0;
    for (auto _ : state) {
        qz::TQz2Export run(p);
        run.Run(false, true);
        // Overwritten in each iteration, so the counter shows the output size of the last check,
        // not a sum.
        records = run.Output().size();
        benchmark::DoNotOptimize(records);
    }
    state.counters["lines"] = double(p.LineCount());
    state.counters["commands"] = double(p.CommandCount());
    state.counters["output"] = double(records);
}

BENCHMARK(BM_Check)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

double secondsFor(int total) { return secondsOf(projectOf(total)); }


// ---- Visualisation and client sections ------------------------------------------
// 50,000 lines per unit of scale: 5 transferred clients with 6,000 elements
// each on pages of 100, 400 looks each with two entries, the rest the base
// project (bus objects and commands).
std::vector<std::string> visuLines(int scale)
{
    const int clients = 5, elementsPerClient = 6000 * scale, looksPerClient = 400 * scale, perPage = 100;
    // Lines added here, taken off the base project to keep the total near 50,000 per scale. A look
    // counts three times, for itself and its two entries. At scale 1 a client needs 6,000 + 60 +
    // 1,200 + 3 = 7,263 lines; five clients, their 10005 lines and the 10023 line make 36,321, so
    // benchLines is asked for 13,679. A new kind of line must be counted here too.
    const int visuCount = clients * (elementsPerClient + elementsPerClient / perPage + 3 * looksPerClient + 3) + clients + 1;
    std::vector<std::string> out = benchLines(50000 * scale - visuCount);
    const auto S = [](int v) { return std::to_string(v); };
    // Ids count up from here through all clients and must stay clear of the base project's,
    // including its point ids raised by 500,000.
    int id = 7000000;
    for (int c = 0; c < clients; ++c)
        out.push_back("10005|0|C" + S(c) + "|d|1|1");
    out.push_back("10023|0|R|Eins|120|60|60|60|60|60|0|60|60|1|1");
    for (int c = 0; c < clients; ++c) {
        const std::string cl = "C" + S(c);
        const int icon = ++id;
        out.push_back("17301|" + S(icon) + "|" + cl + "|I\\I|ICON|i.gif|image/gif");
        const int bg = ++id;
        out.push_back("18101|" + S(bg) + "|" + cl + "|G\\G|BG|b.png|image/png");
        const int font = ++id;
        out.push_back("17501|" + S(font) + "|" + cl + "|F|Arial|12|0|Arial|12|0");
        std::vector<int> texts, icons, boxes;
        for (int k = 0; k < looksPerClient; ++k) {
            const int look = ++id;
            // The looks take turns as text, icon and box. Each of the three lists is later indexed
            // modulo its size, so a client needs at least three looks.
            const int kind = k % 3;
            if (kind == 0) {
                out.push_back("17101|" + S(look) + "|" + cl + "|T\\T|T" + S(k) + "|1|d|||||");
                texts.push_back(look);
            } else if (kind == 1) {
                out.push_back("17201|" + S(look) + "|" + cl + "|S\\S|S" + S(k) + "|1|" + S(icon));
                icons.push_back(look);
            } else {
                out.push_back("17401|" + S(look) + "|" + cl + "|B\\B|B" + S(k) + "|255");
                boxes.push_back(look);
            }
            for (int e = 2; e > 0; --e) {
                const std::string from = S(e), to = S(e + 1);
                const std::string type = kind == 0 ? "17102" : kind == 1 ? "17202" : "17402";
                const std::string value = kind == 0 ? "t" : kind == 1 ? S(icon) : "0";
                out.push_back(type + "|0|" + S(look) + "|" + from + "|" + to + "|" + value);
            }
        }
        const int pages = elementsPerClient / perPage;
        // Page ids are reserved as one block before the first element, because elements link to
        // pages whose lines come later. For the first client at scale 1 the looks end at 7000403,
        // so the pages are 7000404 to 7000463 and the first element is 7000464.
        const int firstPage = id + 1;
        id += pages;
        for (int pg = 0; pg < pages; ++pg) {
            const int page = firstPage + pg;
            out.push_back("18001|" + S(page) + "|" + cl + "|P\\P" + S(pg) + "|" + S(bg) + "|T||" + S(icon) + "|1");
            for (int e = 0; e < perPage; ++e) {
                const int el = ++id;
                // These ids are not created in this function, so the base project has to contain
                // them. With 100 elements per page they stay within 1001 to 1100.
                const std::string bus = S(1001 + (e % 1000));
                const std::string head = S(el) + "|" + S(page) + "|E|" + S(e) + "|" + S(e) + "|";
                switch (e % 4) {
                case 0: // dynamic symbol linking to the next page
                    // The link wraps around: with 60 pages, the one at index 59 points back to
                    // index 0, so the target is a page of the same client.
                    out.push_back("18002|" + head + "1|1|" + bus + "|1|" + S(icons[size_t(e) % icons.size()])
                                  + "|1|0|32|32|" + S(firstPage + (pg + 1) % pages));
                    break;
                case 1: // dynamic text
                    out.push_back("18005|" + head + "50|10|0|0|" + bus + "|1||" + S(texts[size_t(e) % texts.size()])
                                  + "|" + S(font) + "|0|0|0|-1|1");
                    break;
                case 2: // dynamic box with a value input
                    out.push_back("18006|" + head + "20|20|4|1|" + bus + "|1|" + S(boxes[size_t(e) % boxes.size()])
                                  + "||1|" + bus + "|0|100|C|1|Wert||" + S(icon));
                    break;
                default:
                    out.push_back("18007|" + head + "20|20|0|0|1");
                    break;
                }
            }
        }
    }
    return out;
}

qz::TQz2Project& visuProjectOf(int scale)
{
    static std::map<int, qz::TQz2Project> cache;
    return cachedProject(cache, scale, visuLines);
}

// The benchmark loop over one project: lines, records and errors counted.
void runChecks(benchmark::State& state, const qz::TQz2Project& p)
{
    size_t records = 0, errors = 0;
    for (auto _ : state) {
        qz::TQz2Export run(p);
        run.Run(false, true);
        records = run.Output().size();
        errors = run.ErrorLines().size();
        benchmark::DoNotOptimize(records);
    }
    // Lines and commands are added up here, unlike in BM_Check, where they are separate counters.
    state.counters["lines"] = double(p.LineCount() + p.CommandCount());
    state.counters["output"] = double(records);
    state.counters["errors"] = double(errors);
}

void BM_CheckVisu(benchmark::State& state) { runChecks(state, visuProjectOf(int(state.range(0)))); }

BENCHMARK(BM_CheckVisu)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

double visuSecondsFor(int scale) { return secondsOf(visuProjectOf(scale)); }

// ---- Scenes, 14-byte texts and the telephone control ----------------------------
// Per unit of scale: 2,000 scenes of 5 actors, 5,000 14-byte texts of 4
// ranges, 2,000 telephone functions of 5 remote numbers (3,000 distinct
// numbers) with 2 commands each: about 57,000 lines and 20,000 commands.
std::vector<std::string> textLines(int scale)
{
    const auto S = [](int v) { return std::to_string(v); };
    std::vector<std::string> out = {"10001|0|Bench|0|0|0|0|0|1|0|0", "10009|0|99|30|60|0|deutsch"};
    // The bus objects come first and get the ids 1001 to 1100; the scene and telephone lines below
    // rely on that range.
    int id = 1000;
    for (int o = 0; o < 100; ++o)
        out.push_back("11002|" + S(++id) + "|O" + S(o) + "|0|0|0|1|1||0|0|0|0|0|1/1/" + S(o + 1) + "|0|1|0|1|0|0");
    for (int k = 0; k < 2000 * scale; ++k) {
        const int scene = ++id;
        out.push_back("19101|" + S(scene) + "|Szenen\\S" + S(k));
        // The modulo keeps the actors within the 100 objects: scene k = 98 uses 1099, 1100, 1001,
        // 1002 and 1003. Five steps cannot reach the same object twice.
        for (int a = 0; a < 5; ++a)
            out.push_back("19102|0|" + S(scene) + "|" + S(1001 + (k + a) % 100) + "|" + S(a) + "|" + S(a % 2) + "|" + S(k * 5 + a));
    }
    for (int k = 0; k < 5000 * scale; ++k) {
        const int text = ++id;
        out.push_back("11101|" + S(text) + "|Texte\\T" + S(k) + "|1||||Sonst");
        for (int r = 4; r > 0; --r)
            out.push_back("11102|0|" + S(text) + "|" + S(r * 10) + "|" + S(r * 10 + 9) + "|B" + S(r));
    }
    for (int k = 0; k < 2000 * scale; ++k) {
        const int function = ++id;
        out.push_back("21001|" + S(function) + "|Tel\\F" + S(k) + "|*" + S(100 + k) + "|1");
        for (int n = 0; n < 5; ++n) {
            const int number = ++id;
            // There are 10,000 entries per scale but only 3,000 different numbers, so each number
            // turns up three or four times, under different functions. The modulus grows with the
            // scale, which keeps the share of repeats equal. At scale 1, k = 600 starts again with
            // 07110.
            out.push_back("21002|" + S(number) + "|" + S(function) + "|N|0711" + S((k * 5 + n) % (3000 * scale)));
            for (int c = 0; c < 2; ++c)
                out.push_back("21003|" + S(function) + "|" + S(number) + "|0|" + S(1001 + c) + "|0|1|0");
        }
    }
    return out;
}

qz::TQz2Project& textProjectOf(int scale)
{
    static std::map<int, qz::TQz2Project> cache;
    return cachedProject(cache, scale, textLines);
}

void BM_CheckTexts(benchmark::State& state) { runChecks(state, textProjectOf(int(state.range(0)))); }

BENCHMARK(BM_CheckTexts)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Each figure of the summary comes from a single run, apart from the benchmark rows. A project
    // not cached yet is generated before secondsOf starts its clock. Linear work would show a
    // growth of 2.0.
    const double a = secondsFor(50000), b = secondsFor(100000);
    std::printf("check 50,000 lines: %.3f s (target < 2 s); 100,000 lines: %.3f s; growth %.2fx (target <= 2.3x)\n",
                a, b, b / a);
    const double va = visuSecondsFor(1), vb = visuSecondsFor(2);
    std::printf("check 50,000 lines with 5 clients, 30,000 elements, 2,000 looks: %.3f s (target < 1 s); "
                "twice that: %.3f s; growth %.2fx (target <= 2.3x)\n",
                va, vb, vb / va);
    const double ta = secondsOf(textProjectOf(1)), tb = secondsOf(textProjectOf(2));
    std::printf("check of scenes, 14-byte texts and telephone control, about 77,000 lines: %.3f s; "
                "twice that: %.3f s; growth %.2fx (target <= 2.3x)\n",
                ta, tb, tb / ta);
    benchmark::Shutdown();
    return 0;
}
