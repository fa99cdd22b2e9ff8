#pragma once
// Plain TCP exchanges over POSIX sockets: one connection, one request, a reply
// read until the peer closes. Every wait is bounded on the monotonic clock.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qz::net {

// A handle is valid when it is not negative (0 is a valid descriptor).
constexpr int kInvalidSocket = -1;

// IPv4 address in network byte order: a dotted address as it stands, else
// the first IPv4 address the resolver gives for the name.
std::optional<uint32_t> ResolveIPv4(const std::string& host);

// Non-blocking connect; waits at most timeoutMs until the socket is writable
// and checks SO_ERROR. The socket stays non-blocking. -1 on any failure.
int Connect(const std::string& host, uint16_t port, int timeoutMs);

// Sends all of data (MSG_NOSIGNAL); each wait for writability at most
// timeoutMs. Bytes sent, or -1.
long Send(int sock, std::string_view data, int timeoutMs);

enum class RecvStatus { Closed, Timeout, Error, TooLarge, TotalTimeout };

struct RecvResult {
    RecvStatus status = RecvStatus::Error;
    size_t received = 0;   // bytes appended to the stream
    bool complete() const { return status == RecvStatus::Closed; }
};

struct RecvLimits {
    int idleTimeoutMs = 10000;     // longest silence between two pieces
    int totalTimeoutMs = 60000;    // whole reply; <= 0 means no total limit
    size_t maxBytes = 16u << 20;   // whole reply; 0 means no limit
};

// Appends pieces of at most 10000 bytes to out until the peer closes (the
// reply is complete only then), a wait times out, an error occurs, or a limit
// is reached.
RecvResult ReceiveAll(int sock, std::string& out, const RecvLimits& limits);

void Close(int sock);

// Closes the handle when it goes out of scope.
class SocketGuard {
public:
    explicit SocketGuard(int s) : s_(s) {}
    ~SocketGuard() { Close(s_); }
    SocketGuard(const SocketGuard&) = delete;
    SocketGuard& operator=(const SocketGuard&) = delete;
    int get() const { return s_; }
private:
    int s_;
};

} // namespace qz::net
