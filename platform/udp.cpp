/*
 * Sends and receives single IPv4 datagrams through plain sockets. The sender creates, optionally
 * binds, uses and closes a socket within one call, so it keeps no state between calls. The
 * receiver holds one bound non-blocking descriptor from Open to Close, and its owner polls it with
 * Receive.
 */
#include "platform/udp.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qz {

namespace {

// Takes numeric addresses only: inet_pton does no name lookup and returns 1 only for a valid
// dotted address, so "localhost" fails.
bool makeAddress(const std::string& host, uint16_t port, sockaddr_in& a)
{
    a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    return ::inet_pton(AF_INET, host.c_str(), &a.sin_addr) == 1;
}

// Closes the descriptor on each return path of the sender; a negative value from a failed socket
// call is left alone.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { if (fd_ >= 0) ::close(fd_); }
    int get() const { return fd_; }
private:
    int fd_;
};

} // namespace

bool SendUdpDatagram(uint16_t localPort, const std::string& host, uint16_t remotePort,
                     std::string_view data)
{
    sockaddr_in to;
    if (!makeAddress(host, remotePort, to))
        return false;
    Fd s(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (s.get() < 0)
        return false;
    if (localPort != 0) {
        // The link sends every datagram from the same port; allow a quick
        // second send while the previous socket is still being torn down.
        int on = 1;
        ::setsockopt(s.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(localPort);
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        if (::bind(s.get(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
            return false;
    }
    ssize_t n = ::sendto(s.get(), data.data(), data.size(), MSG_NOSIGNAL,
                         reinterpret_cast<sockaddr*>(&to), sizeof to);
    // A failed send returns -1, which cannot equal the size. Empty data goes out as an empty
    // datagram and counts as success.
    return n == static_cast<ssize_t>(data.size());
}

bool UdpReceiver::Open(const std::string& bindAddress, uint16_t port)
{
    // Closing first lets an open receiver be rebound, even to the same port; if a later step
    // fails, the receiver stays closed.
    Close();
    sockaddr_in a;
    if (!makeAddress(bindAddress, port, a))
        return false;
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // No SO_REUSEADDR: a second receiver must not share the port.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void UdpReceiver::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    // Resetting to -1 makes repeated Close calls harmless; the system may already have given the
    // old number to another file.
    fd_ = -1;
}

bool UdpReceiver::Receive(Datagram& out)
{
    if (fd_ < 0)
        return false;
    char buf[2048];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    // MSG_TRUNC makes recvfrom report the real length of a longer datagram.
    ssize_t n = ::recvfrom(fd_, buf, sizeof buf, MSG_TRUNC,
                           reinterpret_cast<sockaddr*>(&from), &len);
    // Nothing waiting and a real error look the same to the caller. An empty datagram gives n = 0
    // and is still delivered.
    if (n < 0)
        return false;
    out.size = static_cast<size_t>(n);
    // For a 3000-byte datagram size is 3000 but data holds 2048 bytes, so comparing the two
    // reveals a cut.
    out.data.assign(buf, std::min(out.size, sizeof buf));
    char host[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &from.sin_addr, host, sizeof host);
    out.fromHost = host;
    out.fromPort = ntohs(from.sin_port);
    return true;
}

} // namespace qz
