#pragma once
// Shared helpers of the application-object tests.
#include "platform/files.h"

#include <QTemporaryDir>
#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <fstream>
#include <string>

namespace qztest {

// A temporary program folder for the lifetime of the object.
class TempProgramFolder {
public:
    TempProgramFolder() : previous_(qz::ProgramFolder()) { qz::SetProgramFolder(Path()); }
    ~TempProgramFolder() { qz::SetProgramFolder(previous_); }
    std::string Path() const { return dir_.path().toStdString() + "/"; }
    // Writes a file below the folder, creating its folders.
    std::string Write(const std::string& relative, const std::string& content) const
    {
        std::string path = Path() + relative;
        qz::MakeFolders(qz::FolderOf(path));
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

private:
    QTemporaryDir dir_;
    std::string previous_;
};

// A loopback port that was free a moment ago (SOCK_DGRAM or SOCK_STREAM).
inline uint16_t FreePort(int type)
{
    int fd = ::socket(AF_INET, type, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// A port bound by this test for its lifetime, so that no other program gets
// it meanwhile.
class BoundPort {
public:
    BoundPort(int type, uint32_t address, bool reuse)
    {
        fd_ = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
        int on = 1;
        if (reuse)
            ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(address);
        socklen_t len = sizeof a;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
            && ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~BoundPort() { ::close(fd_); }
    BoundPort(const BoundPort&) = delete;
    BoundPort& operator=(const BoundPort&) = delete;
    uint16_t Port() const { return port_; }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

// A UDP port held for the test; a sender that binds it with SO_REUSEADDR
// (as the help link does) shares it.
class ReservedUdpPort : public BoundPort {
public:
    ReservedUdpPort() : BoundPort(SOCK_DGRAM, INADDR_ANY, true) {}
};

// A loopback TCP port that refuses every connection: bound, never listening.
class RefusingTcpPort : public BoundPort {
public:
    RefusingTcpPort() : BoundPort(SOCK_STREAM, INADDR_LOOPBACK, false) {}
};

} // namespace qztest
