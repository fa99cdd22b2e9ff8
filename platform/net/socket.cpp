/*
 * Runs TCP exchanges over IPv4 on non-blocking sockets: Connect resolves the host and opens the
 * connection, Send pushes the request out, ReceiveAll collects the reply and Close ends it.
 * Waiting for the socket happens in poll, through WaitFor, which is how the time limits take hold.
 * The name lookup in Connect comes before that and is not covered by timeoutMs. The caller owns
 * the descriptor that Connect returns; when Connect fails after opening one, it closes it itself.
 */
#include "platform/net/socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qz::net {

namespace {

using Clock = std::chrono::steady_clock;

// Stops at 0 because poll takes a negative time-out as waiting without end.
int MsLeft(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// Waits for the events; 1 ready, 0 time-out, -1 error. Restarts after EINTR
// with the time that is left.
int WaitFor(int sock, short events, int timeoutMs)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        pollfd p{sock, events, 0};
        int r = ::poll(&p, 1, MsLeft(deadline));
        if (r > 0)
            return 1;
        if (r == 0)
            return 0;
        if (errno != EINTR)
            return -1;
    }
}

} // namespace

std::optional<uint32_t> ResolveIPv4(const std::string& host)
{
    if (host.empty())
        return std::nullopt;
    in_addr a{};
    // A dotted address needs no resolver. The result is already in network byte order, so it must
    // not go through htonl again.
    if (::inet_pton(AF_INET, host.c_str(), &a) == 1)
        return a.s_addr;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res)
        return std::nullopt;
    uint32_t addr = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(res);
    return addr;
}

int Connect(const std::string& host, uint16_t port, int timeoutMs)
{
    auto addr = ResolveIPv4(host);
    if (!addr)
        return kInvalidSocket;
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return kInvalidSocket;
    // This must come before connect, which would otherwise block until the system's own time-out.
    int flags = ::fcntl(s, F_GETFL, 0);
    if (flags < 0 || ::fcntl(s, F_SETFL, flags | O_NONBLOCK) < 0) {
        ::close(s);
        return kInvalidSocket;
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = *addr;
    if (::connect(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        // EINPROGRESS is the usual answer of a non-blocking connect; a connection made at once
        // skips the wait.
        if (errno != EINPROGRESS) {
            ::close(s);
            return kInvalidSocket;
        }
        if (WaitFor(s, POLLOUT, timeoutMs) != 1) {
            ::close(s);
            return kInvalidSocket;
        }
        // Writable also means "failed"; the outcome is in SO_ERROR.
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
            ::close(s);
            return kInvalidSocket;
        }
    }
    return s;
}

long Send(int sock, std::string_view data, int timeoutMs)
{
    if (sock < 0)
        return -1;
    size_t sent = 0;
    while (sent < data.size()) {
        if (WaitFor(sock, POLLOUT, timeoutMs) != 1)
            return -1;
        // send may take only part of the data, and sent marks where the next round starts.
        // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE, which by default
        // ends the process.
        ssize_t n = ::send(sock, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return -1;
        }
        sent += static_cast<size_t>(n);
    }
    return static_cast<long>(sent);
}

RecvResult ReceiveAll(int sock, std::string& out, const RecvLimits& limits)
{
    RecvResult r;
    // The status starts as Error, so an invalid handle needs no assignment.
    if (sock < 0)
        return r;
    const bool total = limits.totalTimeoutMs > 0;
    auto deadline = Clock::now() + std::chrono::milliseconds(total ? limits.totalTimeoutMs : 0);
    char buf[10000];
    for (;;) {
        int wait = limits.idleTimeoutMs;
        bool totalBound = false;
        if (total) {
            int left = MsLeft(deadline);
            // The shorter limit sets the wait, and totalBound remembers which it was. With 10000
            // ms of idle time allowed and 4000 ms left in total, the wait is 4000 and its expiry
            // counts as TotalTimeout.
            if (left < wait) {
                wait = left;
                totalBound = true;
            }
        }
        int w = WaitFor(sock, POLLIN, wait);
        if (w == 0) {
            r.status = totalBound ? RecvStatus::TotalTimeout : RecvStatus::Timeout;
            return r;
        }
        if (w < 0) {
            r.status = RecvStatus::Error;
            return r;
        }
        ssize_t n = ::recv(sock, buf, sizeof buf, 0);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            r.status = RecvStatus::Error;
            return r;
        }
        if (n == 0) {
            r.status = RecvStatus::Closed;
            return r;
        }
        // The piece that would cross the limit is dropped whole: with maxBytes 12000 and 10000
        // received, a piece of 5000 leaves out as it was. Bytes that out held before the call are
        // not counted.
        if (limits.maxBytes && r.received + static_cast<size_t>(n) > limits.maxBytes) {
            r.status = RecvStatus::TooLarge;
            return r;
        }
        out.append(buf, static_cast<size_t>(n));
        r.received += static_cast<size_t>(n);
        // A peer that never pauses would otherwise outlast the deadline.
        if (total && Clock::now() >= deadline) {
            r.status = RecvStatus::TotalTimeout;
            return r;
        }
    }
}

void Close(int sock)
{
    // Accepts kInvalidSocket, so SocketGuard can hold the result of a failed Connect.
    if (sock >= 0)
        ::close(sock);
}

} // namespace qz::net
