// Upload of a 5 and a 20 MB package to the loopback server through the real
// socket link: throughput and number of chunks, against our own peer and
// against a simple one. Run by hand:
//   build/bench/upload_bench
#include "compiler/transfer/ipprotocol.h"
#include "compiler/transfer/socketlink.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <map>
#include <vector>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The loopback server as a child process; killed at the end.
struct Server {
    pid_t pid = -1;
    int port = 0;
    // simple: Nagle on and one 6-byte acknowledgement per 8 KiB read, as a
    // plain server written without care for latency does it.
    explicit Server(bool simple)
    {
        int fd[2];
        if (::pipe(fd) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(fd[1], 1);
            ::close(fd[0]);
            const char* python = ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "/bin/python3";
            const char* script = QZ_SOURCE_DIR "/tests/peers/transfer_server.py";
            if (simple)
                ::execl(python, "python3", script, "--users", "admin:secret", "--nagle", "--recv-size", "8192",
                        static_cast<char*>(nullptr));
            else
                ::execl(python, "python3", script, "--users", "admin:secret", static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(fd[1]);
        char line[64] = {};
        size_t n = 0;
        while (n + 1 < sizeof line && ::read(fd[0], line + n, 1) == 1 && line[n] != '\n')
            ++n;
        ::close(fd[0]);
        std::sscanf(line, "PORT %d", &port);
    }
    ~Server()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

// Median MB/s of the runs, by peer and size in MB, for the summary.
std::map<std::pair<std::string, int>, double>& Medians()
{
    static std::map<std::pair<std::string, int>, double> m;
    return m;
}

void Upload(benchmark::State& state, Server& server, const std::string& peer)
{
    if (server.port <= 0) {
        state.SkipWithError("loopback server did not start");
        return;
    }
    const size_t size = static_cast<size_t>(state.range(0)) << 20;
    std::string package(size, '\0');
    uint32_t x = 1;
    for (char& c : package) {
        x = x * 1103515245 + 12345;
        c = static_cast<char>(x >> 24);
    }
    qz::transfer::RequestPads pads("secret");
    qz::transfer::UploadStats stats;
    std::vector<double> rates;
    for (auto _ : state) {
        state.PauseTiming();
        std::string init = qz::transfer::HttpExchange("127.0.0.1", qz::transfer::BuildInitRequest("admin", 1),
                                                      server.port);
        auto session = qz::transfer::ParseInitReply(init);
        if (!session) {
            state.SkipWithError("no session");
            return;
        }
        std::string request = qz::transfer::BuildUploadRequest(pads, *session, package);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        std::string reply = qz::transfer::UploadExchange("127.0.0.1", request, 120, server.port, {}, {}, &stats);
        rates.push_back(static_cast<double>(size) / 1e6
                        / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (qz::transfer::CheckUploadReply(pads, session->tan, reply) != qz::transfer::ReplyCheck::Ok) {
            state.SkipWithError("upload failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
    state.counters["chunks"] = stats.chunks;
    state.counters["last_chunk_KiB"] = stats.lastChunkSize / 1024.0;
    std::sort(rates.begin(), rates.end());
    if (!rates.empty())
        Medians()[{peer, static_cast<int>(state.range(0))}] = rates[rates.size() / 2];
}

} // namespace

// Our own peer, and a simple one (Nagle on, many small acknowledgements):
// the second row must stay close to the first.
void BM_UploadOwnPeer(benchmark::State& state)
{
    static Server server(false);
    Upload(state, server, "own");
}

void BM_UploadSimplePeer(benchmark::State& state)
{
    static Server server(true);
    Upload(state, server, "simple");
}

BENCHMARK(BM_UploadOwnPeer)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_UploadSimplePeer)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Median of the runs, the simple peer beside our own, and the growth
    // from 5 to 20 MB (time grows x4 when the rate holds).
    auto& m = Medians();
    for (int size : {5, 20}) {
        if (m.count({"own", size}) && m.count({"simple", size}))
            std::printf("upload %d MB: own peer %.1f MB/s, simple peer %.1f MB/s (%.0f %%)\n", size,
                        m[{"own", size}], m[{"simple", size}], 100.0 * m[{"simple", size}] / m[{"own", size}]);
    }
    for (const char* peer : {"own", "simple"})
        if (m.count({peer, 5}) && m.count({peer, 20}))
            std::printf("  growth x4 size, %s peer: time x%.2f\n", peer, 4.0 * m[{peer, 5}] / m[{peer, 20}]);
    return 0;
}
