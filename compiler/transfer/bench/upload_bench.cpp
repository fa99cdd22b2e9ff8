// Upload of a 20 MB package to the loopback server through the real socket
// link: throughput and number of chunks. Run by hand:
//   build/bench/upload_bench
#include "compiler/transfer/ipprotocol.h"
#include "compiler/transfer/socketlink.h"

#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The loopback server as a child process; killed at the end.
struct Server {
    pid_t pid = -1;
    int port = 0;
    // Starts the server with its standard output on a pipe and blocks until it has printed its
    // "PORT n" line. If any step fails, port stays 0, which the benchmark takes as not started.
    Server()
    {
        int fd[2];
        if (::pipe(fd) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(fd[1], 1);
            ::close(fd[0]);
            ::execl(::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "/bin/python3", "python3", QZ_SOURCE_DIR "/tests/peers/transfer_server.py", "--users",
                     "admin:secret", static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit leaves without running the exit handlers copied
            // from the parent.
            _exit(127);
        }
        ::close(fd[1]);
        // Filled with zeros and read to one short of its size, so sscanf finds a terminated
        // string.
        char line[64] = {};
        size_t n = 0;
        while (n + 1 < sizeof line && ::read(fd[0], line + n, 1) == 1 && line[n] != '\n')
            ++n;
        ::close(fd[0]);
        std::sscanf(line, "PORT %d", &port);
    }
    // waitpid collects the killed child, which would otherwise stay behind as a zombie.
    ~Server()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

void BM_Upload20MB(benchmark::State& state)
{
    // Static, so both package sizes use the one server, started by the first run.
    static Server server;
    if (server.port <= 0) {
        state.SkipWithError("loopback server did not start");
        return;
    }
    // The argument counts MiB: 20 << 20 is 20971520 bytes.
    const size_t size = static_cast<size_t>(state.range(0)) << 20;
    std::string package(size, '\0');
    // A fixed start value gives the same varied bytes in every run, which keeps results
    // comparable.
    uint32_t x = 1;
    for (char& c : package) {
        x = x * 1103515245 + 12345;
        c = static_cast<char>(x >> 24);
    }
    qz::transfer::RequestPads pads("secret");
    qz::transfer::UploadStats stats;
    for (auto _ : state) {
        // Fetching a session and building the request stay outside the measured time; only the
        // upload and the check of its reply count.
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
        std::string reply = qz::transfer::UploadExchange("127.0.0.1", request, 120, server.port, {}, {}, &stats);
        if (qz::transfer::CheckUploadReply(pads, session->tan, reply) != qz::transfer::ReplyCheck::Ok) {
            state.SkipWithError("upload failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
    state.counters["chunks"] = stats.chunks;
    state.counters["last_chunk_KiB"] = stats.lastChunkSize / 1024.0;
}

} // namespace

// Wall time is measured because an upload largely waits on the socket and on a server in another
// process, which CPU time would miss.
BENCHMARK(BM_Upload20MB)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_MAIN();
