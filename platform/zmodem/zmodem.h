#pragma once
// Our ZModem sender and XModem receiver. Both are step-driven state
// machines without I/O of their own: the caller feeds the bytes that arrived
// (Receive), lets time pass (Tick), and writes what TakeOutput() hands back.
// So the GUI thread can drive them from a timer, show progress, time them
// out and stop them; Cancel() queues the protocol's cancel sequence, and
// after the end every further event is ignored.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qz::zmodem {

uint16_t Crc16(std::string_view data, uint16_t crc = 0);        // CRC-16/XMODEM
uint32_t Crc32Update(std::string_view data, uint32_t crc);       // reflected, no final xor
inline uint32_t Crc32(std::string_view data) { return ~Crc32Update(data, 0xFFFFFFFFu); }

// Exit codes of both protocols (0 = success).
enum ExitCode : int {
    kOk = 0,
    kPeerCancelled = 1,
    kTimeout = 2,
    kSkipped = 3,      // the receiver refused the file
    kTooManyErrors = 4,
    kStopped = 5,      // Cancel() by the caller
    kProtocolError = 6,
};

class Transfer {
public:
    virtual ~Transfer() = default;
    virtual void Start(int64_t nowMs) = 0;
    virtual void Receive(std::string_view bytes, int64_t nowMs) = 0;
    virtual void Tick(int64_t nowMs) = 0;
    // Bytes to write to the line, in order.
    std::string TakeOutput()
    {
        std::string out;
        out.swap(out_);
        return out;
    }
    bool HasOutput() const { return !out_.empty(); }
    // True once after the protocol dropped output it had queued (a resend
    // request): the caller drops what it holds of earlier output too.
    bool TakeDiscard()
    {
        const bool d = discard_;
        discard_ = false;
        return d;
    }
    // Queues the cancel sequence and ends with kStopped (no-op once ended).
    virtual void Cancel() = 0;
    bool Finished() const { return finished_; }
    int ExitCode() const { return exitCode_; }
    // Upload: file bytes framed so far; download: bytes received.
    int64_t Progress() const { return progress_; }

protected:
    void Finish(int code)
    {
        finished_ = true;
        exitCode_ = code;
    }
    std::string out_;
    bool discard_ = false;
    bool finished_ = false;
    int exitCode_ = -1;
    int64_t progress_ = 0;
};

// Sends one file by ZModem (CRC-32 when the receiver offers it, else
// CRC-16), streaming full duplex, resuming at every ZRPOS.
class ZModemSender : public Transfer {
public:
    ZModemSender(std::string fileName, std::string data, int64_t mtime = 0);
    void Start(int64_t nowMs) override;
    void Receive(std::string_view bytes, int64_t nowMs) override;
    void Tick(int64_t nowMs) override;
    void Cancel() override;

    // Waits and retries (tests shorten them).
    int retryMs = 10000;
    int maxRetries = 10;
    size_t subpacket = 1024;
    size_t maxPending = 32768; // framed data queued before the caller writes

private:
    enum class State { Idle, WaitInit, WaitFilePos, Sending, WaitEof, WaitFin };
    void Header(int type, uint32_t pos, bool hex);
    void HexHeader(int type, const uint8_t b[4]);
    void BinHeader(int type, const uint8_t b[4]);
    enum class Escape : uint8_t { No, Always, AfterAt };
    void SetEscapes(uint8_t receiverFlags);
    void Escaped(std::string_view bytes);
    void DataPacket(std::string_view bytes, char end);
    void SendFileHeader();
    void SendEof();
    void Reposition(uint32_t pos);
    void Produce();
    void Fail(int code);
    void OnHeader(int type, const uint8_t b[4]);
    void Parse();
    void Retry(int64_t nowMs);

    std::string name_;
    std::string data_;
    int64_t mtime_;
    State state_ = State::Idle;
    bool crc32_ = false;
    std::array<Escape, 256> escapes_{};
    uint32_t window_ = 0;     // receiver's buffer, 0 = streams
    uint32_t pos_ = 0;        // next byte to frame
    uint32_t sinceAck_ = 0;   // bytes since the last ZCRCW (window mode)
    bool waitAck_ = false;
    uint32_t lastRpos_ = 0xFFFFFFFFu;
    int rposRepeats_ = 0;
    int errors_ = 0;
    int retries_ = 0;
    int64_t now_ = 0;
    int64_t lastEvent_ = 0;
    char lastSent_ = 0;
    std::string in_;
    int cans_ = 0;
};

// Receives one file by plain XModem (128-byte blocks, CRC when the sender
// answers 'C', else checksum; 1K blocks are taken too). The data keeps the
// padding of the last block.
class XModemReceiver : public Transfer {
public:
    XModemReceiver();
    void Start(int64_t nowMs) override;
    void Receive(std::string_view bytes, int64_t nowMs) override;
    void Tick(int64_t nowMs) override;
    void Cancel() override;

    const std::string& Data() const { return data_; }
    int Packets() const { return packets_; }

    int timeoutMs = 120000;   // no progress for this long ends the transfer
    int blockWaitMs = 10000;  // silence before a NAK
    int startRetryMs = 3000;  // 'C' (then NAK) while waiting for the first block
    int purgeMs = 300;        // silence after a bad block before the NAK
    int maxErrors = 10;       // damaged blocks in a row (silent waits do not count)

private:
    enum class State { Idle, Starting, Receiving, Purging };
    void Parse();
    void Nak(bool damaged);
    void Fail(int code);

    State state_ = State::Idle;
    bool crc_ = true;
    int starts_ = 0;
    uint8_t expected_ = 1;
    int errors_ = 0;
    int packets_ = 0;
    int64_t now_ = 0;
    int64_t lastByte_ = 0;
    int64_t lastProgress_ = 0;
    int64_t lastSend_ = 0;
    std::string in_;
    std::string data_;
};

} // namespace qz::zmodem
