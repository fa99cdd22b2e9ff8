#pragma once
// UDP datagrams over IPv4 (POSIX): a one-shot sender from a fixed local port
// and a non-blocking receiver bound to one local port.
#include <cstdint>
#include <string>
#include <string_view>

namespace qz {

// Sends data as one datagram from localPort (0: any) to host:remotePort.
// host is a dotted IPv4 address. Returns false when any step fails.
bool SendUdpDatagram(uint16_t localPort, const std::string& host, uint16_t remotePort,
                     std::string_view data);

class UdpReceiver {
public:
    UdpReceiver() = default;
    ~UdpReceiver() { Close(); }
    UdpReceiver(const UdpReceiver&) = delete;
    UdpReceiver& operator=(const UdpReceiver&) = delete;

    // Binds to bindAddress:port (non-blocking, close-on-exec). False when the
    // port is taken or the address is invalid.
    bool Open(const std::string& bindAddress, uint16_t port);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    int Handle() const { return fd_; }

    struct Datagram {
        std::string data;       // the bytes as received, capped at the buffer size
        size_t size = 0;        // the datagram's real length (may exceed data.size())
        std::string fromHost;   // dotted IPv4 address of the sender
        uint16_t fromPort = 0;
    };
    // Reads one waiting datagram; false when none is waiting or on error.
    bool Receive(Datagram& out);

private:
    int fd_ = -1;
};

} // namespace qz
