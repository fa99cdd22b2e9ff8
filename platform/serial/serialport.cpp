/*
 * Opens a terminal device in raw mode, moves bytes through it within time limits, and lists the
 * machine's ports. The descriptor is non-blocking, so Read and Write wait in PollFor and not in
 * the system calls. The state is in fd_, which is -1 while the port is closed; the methods that
 * use the device test it first. Read and Write give -1 for an error or a closed port, otherwise
 * the number of bytes moved.
 */
#include "platform/serial/serialport.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace qz {

namespace {

// 115200 comes from the default branch, and so does a rate that is not listed.
speed_t SpeedOf(int baud)
{
    switch (baud) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 230400: return B230400;
    default: return B115200;
    }
}

// Gives 1 when fd is ready, 0 on timeout and -1 on error. The deadline is fixed at the start, so a
// wait of 100 ms broken by a signal after 30 goes on for 70. A negative timeout counts as 0.
int PollFor(int fd, short events, int timeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd p{fd, events, 0};
        int r = ::poll(&p, 1, static_cast<int>(left < 0 ? 0 : left));
        // A hang-up alone counts as ready, so that Read can still fetch bytes that arrived before
        // it.
        if (r > 0)
            return (p.revents & (POLLERR | POLLNVAL)) ? -1 : 1;
        if (r == 0)
            return 0;
        if (errno != EINTR)
            return -1;
    }
}

} // namespace

bool IsSerialDevicePath(const std::string& path)
{
    // Without the second test "/dev/../etc/x" would pass as a path under /dev.
    if (path.rfind("/dev/", 0) != 0 || path.find("/../") != std::string::npos)
        return false;
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

bool SerialPort::Open(const std::string& device, int baud, std::string* error)
{
    // Releases the descriptor of an earlier Open; from here on, a failure leaves the port closed.
    Close();
    auto fail = [&](const std::string& why) {
        if (error)
            *error = device + ": " + why;
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        return false;
    };
    if (!IsSerialDevicePath(device))
        return fail("no serial device");
    // O_NONBLOCK also keeps the open from waiting for a carrier, O_NOCTTY keeps the port from
    // becoming the controlling terminal, and O_CLOEXEC keeps it out of programs started later.
    fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        return fail(std::strerror(errno));
    if (!::isatty(fd_))
        return fail("not a terminal device");
    termios t{};
    if (::tcgetattr(fd_, &t) != 0)
        return fail(std::strerror(errno));
    ::cfmakeraw(&t);
    // CSIZE is a mask and must be cleared before CS8 is set. The result is 8 data bits, no parity,
    // one stop bit and no handshake; without HUPCL, closing does not drop the modem lines.
    t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CSIZE | CRTSCTS | HUPCL);
    t.c_cflag |= CS8 | CREAD | CLOCAL;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, SpeedOf(baud));
    ::cfsetospeed(&t, SpeedOf(baud));
    if (::tcsetattr(fd_, TCSANOW, &t) != 0)
        return fail(std::strerror(errno));
    device_ = device;
    return true;
}

void SerialPort::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

// Waits for the first bytes only, then appends what has arrived to out without waiting for more.
long SerialPort::Read(std::string& out, int timeoutMs)
{
    if (fd_ < 0)
        return -1;
    int w = PollFor(fd_, POLLIN, timeoutMs);
    if (w <= 0)
        return w;
    long total = 0;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<size_t>(n));
            total += n;
            // A read that does not fill the buffer ends the loop: 4096 bytes and then 904 give a
            // total of 5000.
            if (static_cast<size_t>(n) < sizeof buf)
                return total;
            continue;
        }
        if (n < 0 && (errno == EINTR))
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return total;
        // 0 or EIO: the other side hung up; nothing to read for now.
        return total ? total : (n == 0 || errno == EIO ? 0 : -1);
    }
}

// The time limit covers the whole of data, and the result can be less than its size; sending the
// rest is up to the caller.
long SerialPort::Write(std::string_view data, int timeoutMs)
{
    if (fd_ < 0)
        return -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
            return -1;
        // Reached when the device took nothing. The time is checked only after an attempt, so a
        // timeout of 0 still tries once.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        // Waits at most 50 ms at a time and then tries again even if the poll timed out: 120 ms
        // left means waits of about 50, 50 and 20.
        if (PollFor(fd_, POLLOUT, static_cast<int>(std::min<long long>(left, 50))) < 0)
            return -1;
    }
    return static_cast<long>(done);
}

bool SerialPort::OutputEmpty() const
{
    if (fd_ < 0)
        return true;
    int queued = 0;
    // A driver that cannot report its queue counts as empty, so a caller waiting for true does not
    // wait forever.
    if (::ioctl(fd_, TIOCOUTQ, &queued) != 0)
        return true;
    return queued == 0;
}

void SerialPort::DiscardOutput()
{
    // Drops bytes written but not yet sent; received bytes stay.
    if (fd_ >= 0)
        ::tcflush(fd_, TCOFLUSH);
}

std::vector<std::string> ListSerialPorts()
{
    struct Entry {
        int kind;
        long number;
        std::string path;
    };
    std::vector<Entry> found;
    static const char* kinds[] = {"ttyS", "ttyUSB", "ttyACM"};
    if (DIR* d = ::opendir("/dev")) {
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            // A name fits one prefix at most, so once it has matched, each outcome leaves the
            // loop. "ttyS0" goes on; "ttyS" and "ttyS0x" do not.
            for (int k = 2; k >= 0; --k) {
                std::string prefix = kinds[k];
                if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size())
                    continue;
                std::string digits = name.substr(prefix.size());
                if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
                    break;
                std::string path = "/dev/" + name;
                if (!IsSerialDevicePath(path))
                    break;
                if (k == 0) {
                    // Legacy ttyS nodes exist for every possible UART; keep
                    // those with a driver-backed device.
                    struct stat st{};
                    std::string sys = "/sys/class/tty/" + name + "/device/driver";
                    if (::stat(sys.c_str(), &st) != 0)
                        break;
                    // A port that cannot be opened, or does not give its terminal settings, is
                    // left out of the list.
                    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
                    if (fd < 0)
                        break;
                    termios t{};
                    bool tty = ::tcgetattr(fd, &t) == 0;
                    ::close(fd);
                    if (!tty)
                        break;
                }
                found.push_back({k, std::strtol(digits.c_str(), nullptr, 10), path});
                break;
            }
        }
        ::closedir(d);
    }
    // The directory gives no useful order. Numbers compare as numbers, so the result runs ttyS2,
    // ttyS10, ttyUSB0; as text, ttyS10 would come before ttyS2.
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
        return a.kind != b.kind ? a.kind < b.kind : a.number < b.number;
    });
    std::vector<std::string> out;
    for (const Entry& e : found)
        out.push_back(e.path);
    return out;
}

} // namespace qz
