// The header scan of the network readers: a reply header of 8-64 MB fed in
// 64 kB pieces, as a reader gets it. The scan looks at each byte once, so
// the time grows with the size (about 2x per doubling), however the header
// is cut up. The readers stop far earlier, at their header cap; this is the
// scan alone. Run: build/bench/netreader_bench
#include "bench/gen/timing.h"
#include "platform/net/httpreply.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr size_t kPiece = 65536;

std::string Header(size_t bytes)
{
    std::string h = "HTTP/1.0 200 OK\r\n";
    const std::string line = "X-Pad: " + std::string(1014, 'p') + "\r\n";
    while (h.size() < bytes)
        h += line;
    return h + "Content-Length: 2\r\n\r\n42";
}

// Feeds the reply piece by piece; the header end must be found.
void Scan(const std::string& reply)
{
    qz::net::ReplyScanner scan(reply.size(), reply.size());
    std::string_view all(reply);
    for (size_t n = kPiece; ; n += kPiece) {
        const size_t upto = std::min(n, reply.size());
        if (!scan.Feed(all.substr(0, upto)))
            std::abort();
        if (upto == reply.size())
            break;
    }
    if (!scan.HeaderDone() || scan.Length() != 2u)
        std::abort();
}

void BM_HeaderScan(benchmark::State& state)
{
    const std::string reply = Header(size_t(state.range(0)) << 20);
    for (auto _ : state)
        Scan(reply);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(reply.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HeaderScan)->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void PrintSummary()
{
    std::printf("\n%-22s %10s %12s %8s\n", "case", "size [MB]", "time [ms]", "growth");
    double prev = 0;
    for (int mb : {8, 16, 32, 64}) {
        const std::string reply = Header(size_t(mb) << 20);
        const double t = qzbench::MedianSeconds([&] { Scan(reply); }) * 1000;
        std::printf("%-22s %10d %12.2f %8s\n", "header scan", mb, t, qzbench::Growth(t, prev).c_str());
        prev = t;
    }
    std::printf("  target: at most 2.3x per doubling (one pass over the bytes)\n");
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintSummary();
    benchmark::Shutdown();
    return 0;
}
