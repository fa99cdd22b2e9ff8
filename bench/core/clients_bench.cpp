// Client operations on the generated project with 5,000 menu items: adding
// a second client (design import and conversion), removing one of five
// clients, and the page-size switch of a client with 200 pages; at 25,000
// and 50,000 lines (below that the client lines alone fill the project).
// Run: build/bench/clients_bench
#include "bench/gen/clientgen.h"
#include "core/project/qz2project.h"
#include "platform/files.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

std::string folder()
{
    static std::string f = [] {
        std::string t = (std::filesystem::temp_directory_path() / "qzclients.XXXXXX").string();
        std::string made = std::string(::mkdtemp(t.data())) + "/";
        qz::SetProgramFolder(made);
        return made;
    }();
    return f;
}

void writeText(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A project of `lines` lines with `clients` clients, each with its folder.
void load(qz::TQz2Project& p, int lines, int clients, int pages)
{
    const std::string base = folder();
    p.Reset();
    p.FileName = base + "proj/bench.qz3";
    std::vector<std::string> names;
    auto content = qzbench::GenerateClientProject(lines, clients, 5000, pages, names);
    for (const auto& n : names)
        writeText(base + "proj/bench/" + n + "/client.qzc", qzbench::GenerateDesignText(n));
    writeText(base + "designs/second/client.qzc", qzbench::GenerateDesignText("Second"));
    p.ParseLines(content, 2);
}

void BM_AddSecondClient(benchmark::State& state)
{
    qz::TQz2Project p;
    for (auto _ : state) {
        state.PauseTiming();
        load(p, int(state.range(0)), 1, 20);
        std::filesystem::remove_all(folder() + "proj/bench/Second");
        state.ResumeTiming();
        if (p.AddClient(nullptr, "second") != 0)
            state.SkipWithError("client not added");
    }
}

void BM_RemoveOneOfFive(benchmark::State& state)
{
    qz::TQz2Project p;
    for (auto _ : state) {
        state.PauseTiming();
        load(p, int(state.range(0)), 5, 40);
        state.ResumeTiming();
        p.DeleteClient(1);
    }
}

void BM_PageSizeSwitch(benchmark::State& state)
{
    qz::TQz2Project p;
    load(p, int(state.range(0)), 1, 200);
    for (auto _ : state)
        p.SwitchClientPageSize(1);
}

} // namespace

BENCHMARK(BM_AddSecondClient)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RemoveOneOfFive)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PageSizeSwitch)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder());
    return 0;
}
