#pragma once
// A serial port over termios: raw 8N1 at a chosen speed (115200 for the
// server), no flow control of any kind, no modem-control sensitivity.
// Reads and writes never block longer than their time-out.
#include <string>
#include <string_view>
#include <vector>

namespace qz {

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort() { Close(); }
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens a character device (a tty, a USB adapter or a pseudo-terminal)
    // without making it the controlling terminal. False with a reason.
    bool Open(const std::string& device, int baud = 115200, std::string* error = nullptr);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    int Handle() const { return fd_; }
    const std::string& Device() const { return device_; }

    // Appends what has arrived, waiting at most timeoutMs for the first
    // byte. Bytes read; 0 on time-out; -1 when the port failed.
    long Read(std::string& out, int timeoutMs);
    // Writes what the port takes within timeoutMs. Bytes written or -1.
    long Write(std::string_view data, int timeoutMs);
    // True when the output queue has gone out to the line.
    bool OutputEmpty() const;
    // Drops what is queued for the line and not yet sent.
    void DiscardOutput();

private:
    int fd_ = -1;
    std::string device_;
};

// The serial devices present (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*), each
// checked to be a character device; ttyS entries only when the driver
// reports a real port behind them. Sorted by kind, then number.
std::vector<std::string> ListSerialPorts();

// True when path names a character device below /dev/ (a pseudo-terminal
// path the user gives, for example /dev/pts/3).
bool IsSerialDevicePath(const std::string& path);

} // namespace qz
