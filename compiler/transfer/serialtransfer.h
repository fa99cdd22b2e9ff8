#pragma once
// The serial leg of a transfer run: open the port (115200 8N1), wait for the
// server's "#QZUP#", answer "#QZUPOK#", upload tsrc/qzup.zip by ZModem, close
// the port, reopen it and receive trecv/qzdn.zip by XModem, unpack it.
//
// Event-driven without threads: the dialog calls Poll() from a timer on the
// GUI thread (tests call it in a loop); the handshake, the protocol steps
// and the dialog's three timers are all decided there.
#include "platform/serial/serialport.h"
#include "platform/zmodem/zmodem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qz::transfer {

class SerialHost {
public:
    virtual ~SerialHost() = default;
    virtual void Log(const std::string& key, const std::string& arg = {}) = 0;
    // A log line without time and language text ("err:" + reason).
    virtual void LogLine(const std::string& text) = 0;
    // COM bar (maximum, position) and lblComTransmit.
    virtual void ComProgress(int64_t max, int64_t pos) { (void)max; (void)pos; }
    // lblComSize.
    virtual void ComTotal(int64_t total) { (void)total; }
    // Start enabled, Stop disabled, timers off.
    virtual void ResetButtons() {}
    // The upload reached the server: last success, success count.
    virtual void UploadSucceeded() {}
    // The reply package is in (and unpacked when it could be): the dialog
    // saves what its mode downloads and runs its finish steps.
    virtual void DownloadFinished() {}
};

struct SerialConfig {
    std::string device;        // resolved from the port text
    std::string programFolder; // holds tsrc/ and trecv/
    int64_t waitServerMs = 5 * 60 * 1000;
    int64_t deadlineCheckMs = 10000;  // Timer2
    int64_t uploadDelayMs = 5000;     // Timer1
    int64_t downloadDelayMs = 3000;   // Timer3
    int xmodemTimeoutMs = 120000;
    // A line that takes no byte for this long ends the run (a peer that
    // stopped reading).
    int64_t lineStallMs = 120000;
    // Protocol waits (tests shorten them).
    int zmodemRetryMs = 10000;
    int xmodemBlockWaitMs = 10000;
    int xmodemStartRetryMs = 3000;
};

// "0", "1", ... (no sign, no leading zero) or a device path below /dev/.
bool IsComPortText(const std::string& text);
// The device for a port text: a path as it stands; a number n >= 1 the n-th
// entry of the port list; anything else nothing.
std::string ComPortDevice(const std::string& text, const std::vector<std::string>& ports);

class SerialTransfer {
public:
    enum class State { Idle, Waiting, Answered, UploadScheduled, Uploading, Pause, Downloading };

    SerialTransfer(SerialConfig config, SerialHost& host);
    ~SerialTransfer();
    SerialTransfer(const SerialTransfer&) = delete;
    SerialTransfer& operator=(const SerialTransfer&) = delete;

    // Opens the port and starts waiting for the server; false (and
    // "err_com_portopen" logged) when the port cannot be opened.
    bool Start(int64_t nowMs);
    // One step: read what arrived, let the protocol act, write its output,
    // fire the due timers. waitMs: longest wait for input.
    void Poll(int64_t nowMs, int waitMs = 0);
    // Aborts: the running protocol sends its cancel sequence, the port is
    // closed, later events are ignored.
    void Stop();

    State state() const { return state_; }
    bool Running() const { return state_ != State::Idle; }
    int Handshake() const;
    const std::string& ReceivedText() const { return received_; }

private:
    void Fail(const std::string& key, const std::string& arg = {});
    void OnRxChars(const std::string& chars);
    void StartUpload(int64_t nowMs);
    void StartDownload();
    void FinishUpload(int code, int64_t nowMs);
    void FinishDownload(int code, int64_t nowMs);
    // Ends the run with the log text of the leg's failure cause.
    void FailLeg(int code, int64_t nowMs);
    void Flush(int64_t nowMs);
    void DropPending();

    SerialConfig cfg_;
    SerialHost& host_;
    SerialPort port_;
    State state_ = State::Idle;
    std::string received_;
    int64_t deadline_ = 0;
    int64_t nextDeadlineCheck_ = 0;
    int64_t timerDue_ = 0;
    std::unique_ptr<zmodem::ZModemSender> zmodem_;
    std::unique_ptr<zmodem::XModemReceiver> xmodem_;
    std::string pending_; // protocol output not yet taken by the port
    int64_t lastWrite_ = 0; // the line last took a byte (or had none to take)
    int64_t lastRead_ = 0;  // the server last sent a byte
    int64_t lastProgressAt_ = 0;
    int64_t lastShown_ = -1;
};

} // namespace qz::transfer
