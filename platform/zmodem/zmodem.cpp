/*
 * Frames a file for upload by ZModem and collects a download by XModem; bytes and times come in as
 * arguments, and answers gather in out_. Start() must come first, since Receive() and Tick()
 * ignore an idle transfer. In the sender, Receive() runs Parse(), which hands checked headers to
 * OnHeader() to change the state, and then Produce() fills out_ with data packets; Tick() drives
 * retries and refills. In the receiver, Parse() consumes whole blocks and Tick() sends the NAKs
 * that silence or damage call for.
 */
#include "platform/zmodem/zmodem.h"

#include <array>
#include <cstdio>

namespace qz::zmodem {

namespace {

constexpr char ZPAD = '*';
constexpr char ZDLE = 0x18;
constexpr char CAN = 0x18;
constexpr char BS = 0x08;
constexpr char XON = 0x11;
constexpr char SOH = 0x01, STX = 0x02, EOT = 0x04, ACK = 0x06, NAK = 0x15;

enum Frame {
    ZRQINIT = 0, ZRINIT = 1, ZSINIT = 2, ZACK = 3, ZFILE = 4, ZSKIP = 5, ZNAK = 6, ZABORT = 7,
    ZFIN = 8, ZRPOS = 9, ZDATA = 10, ZEOF = 11, ZFERR = 12, ZCRC = 13, ZCHALLENGE = 14,
    ZCOMPL = 15, ZCAN = 16,
};
// The byte that ends a data packet tells the receiver what follows: after ZCRCE the frame is over,
// after ZCRCG more packets come without a pause, after ZCRCW the sender waits for ZACK.
constexpr char ZCRCE = 'h', ZCRCG = 'i', ZCRCW = 'k';
// Flags of ZRINIT (ZF0 is the fourth header byte).
constexpr uint8_t CANFC32 = 0x20, ESCCTL = 0x40, ESC8 = 0x80;

// Entry i is the remainder of byte i shifted out at the top, so Crc16() can take a whole byte per
// step. For i = 1 the bit reaches the top after seven shifts and the eighth gives 0x1021.
const std::array<uint16_t, 256>& Crc16Table()
{
    static const std::array<uint16_t, 256> t = [] {
        std::array<uint16_t, 256> r{};
        for (int i = 0; i < 256; ++i) {
            uint16_t c = static_cast<uint16_t>(i << 8);
            for (int k = 0; k < 8; ++k)
                c = static_cast<uint16_t>(c & 0x8000 ? (c << 1) ^ 0x1021 : c << 1);
            r[static_cast<size_t>(i)] = c;
        }
        return r;
    }();
    return t;
}

const std::array<uint32_t, 256>& Crc32Table()
{
    static const std::array<uint32_t, 256> t = [] {
        std::array<uint32_t, 256> r{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            r[i] = c;
        }
        return r;
    }();
    return t;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void PutHex(std::string& out, uint8_t b)
{
    static const char* d = "0123456789abcdef";
    out.push_back(d[b >> 4]);
    out.push_back(d[b & 15]);
}

std::string_view Bytes(const uint8_t* p, size_t n) { return {reinterpret_cast<const char*>(p), n}; }

} // namespace

// Taking the previous CRC as start value lets DataPacket() chain the payload and the end byte
// without joining them. "123456789" gives 0x31C3.
uint16_t Crc16(std::string_view data, uint16_t crc)
{
    const auto& t = Crc16Table();
    for (unsigned char c : data)
        crc = static_cast<uint16_t>((crc << 8) ^ t[((crc >> 8) ^ c) & 0xFF]);
    return crc;
}

// Works on the raw register: the caller starts with 0xFFFFFFFF and inverts the final value. Done
// so, "123456789" gives 0xCBF43926.
uint32_t Crc32Update(std::string_view data, uint32_t crc)
{
    const auto& t = Crc32Table();
    for (unsigned char c : data)
        crc = t[(crc ^ c) & 0xFF] ^ (crc >> 8);
    return crc;
}

// --- ZModem sender -----------------------------------------------------------

ZModemSender::ZModemSender(std::string fileName, std::string data, int64_t mtime)
    : name_(std::move(fileName)), data_(std::move(data)), mtime_(mtime)
{
    SetEscapes(0);
}

void ZModemSender::HexHeader(int type, const uint8_t b[4])
{
    // The literal is split because B is a hex digit and would otherwise join the \x18 escape. Five
    // raw bytes become ten digits and their CRC four more, so ZRQINIT with position 0 carries 14
    // zeros.
    out_ += "**\x18" "B";
    uint8_t raw[5] = {static_cast<uint8_t>(type), b[0], b[1], b[2], b[3]};
    for (uint8_t x : raw)
        PutHex(out_, x);
    uint16_t crc = Crc16(Bytes(raw, 5));
    PutHex(out_, static_cast<uint8_t>(crc >> 8));
    PutHex(out_, static_cast<uint8_t>(crc & 0xFF));
    out_ += "\r\x8a";
    if (type != ZFIN && type != ZACK)
        out_.push_back(XON);
    lastSent_ = 0;
}

void ZModemSender::SetEscapes(uint8_t flags)
{
    // ZDLE and the flow-control bytes always; CR after '@' (a modem's escape
    // sequence); every control character when the receiver asks for it
    // (ESCCTL), the upper-half ones also on ESC8.
    for (int c = 0; c < 256; ++c) {
        Escape e = Escape::No;
        switch (c) {
        case 0x18: case 0x10: case 0x11: case 0x13: case 0x90: case 0x91: case 0x93:
            e = Escape::Always;
            break;
        default:
            if ((c & 0x60) == 0) {
                if ((flags & ESCCTL) || ((flags & ESC8) && (c & 0x80)))
                    e = Escape::Always;
                else if (c == 0x0D || c == 0x8D)
                    e = Escape::AfterAt;
            }
        }
        escapes_[static_cast<size_t>(c)] = e;
    }
}

// An escaped byte goes out as ZDLE and the byte with bit 6 flipped: 0x18 becomes 0x18 0x58.
// lastSent_ keeps the byte as sent, across calls, so an '@' ending one piece still affects a CR
// opening the next.
void ZModemSender::Escaped(std::string_view bytes)
{
    for (char ch : bytes) {
        auto c = static_cast<uint8_t>(ch);
        const Escape e = escapes_[c];
        if (e == Escape::Always || (e == Escape::AfterAt && (static_cast<uint8_t>(lastSent_) & 0x7F) == '@')) {
            out_.push_back(ZDLE);
            ch = static_cast<char>(c ^ 0x40);
        }
        out_.push_back(ch);
        lastSent_ = ch;
    }
}

// The CRC is taken over the raw bytes and then escaped itself. CRC-32 goes out lowest byte first,
// CRC-16 highest byte first.
void ZModemSender::BinHeader(int type, const uint8_t b[4])
{
    out_.push_back(ZPAD);
    out_.push_back(ZDLE);
    out_.push_back(crc32_ ? 'C' : 'A');
    uint8_t raw[5] = {static_cast<uint8_t>(type), b[0], b[1], b[2], b[3]};
    Escaped(Bytes(raw, 5));
    if (crc32_) {
        uint32_t crc = ~Crc32Update(Bytes(raw, 5), 0xFFFFFFFFu);
        uint8_t c[4] = {static_cast<uint8_t>(crc), static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc >> 16),
                        static_cast<uint8_t>(crc >> 24)};
        Escaped(Bytes(c, 4));
    } else {
        uint16_t crc = Crc16(Bytes(raw, 5));
        uint8_t c[2] = {static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)};
        Escaped(Bytes(c, 2));
    }
}

void ZModemSender::Header(int type, uint32_t pos, bool hex)
{
    uint8_t b[4] = {static_cast<uint8_t>(pos), static_cast<uint8_t>(pos >> 8), static_cast<uint8_t>(pos >> 16),
                    static_cast<uint8_t>(pos >> 24)};
    hex ? HexHeader(type, b) : BinHeader(type, b);
}

// The CRC covers the end byte too, but not the ZDLE before it. lastSent_ must be the end byte
// before the CRC is escaped, since the CRC's first byte may be a CR.
void ZModemSender::DataPacket(std::string_view bytes, char end)
{
    Escaped(bytes);
    out_.push_back(ZDLE);
    out_.push_back(end);
    lastSent_ = end;
    const char e = end;
    if (crc32_) {
        uint32_t crc = ~Crc32Update(std::string_view(&e, 1), Crc32Update(bytes, 0xFFFFFFFFu));
        uint8_t c[4] = {static_cast<uint8_t>(crc), static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc >> 16),
                        static_cast<uint8_t>(crc >> 24)};
        Escaped(Bytes(c, 4));
    } else {
        uint16_t crc = Crc16(std::string_view(&e, 1), Crc16(bytes));
        uint8_t c[2] = {static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)};
        Escaped(Bytes(c, 2));
    }
    if (end == ZCRCW)
        out_.push_back(XON);
}

void ZModemSender::SendFileHeader()
{
    uint8_t flags[4] = {0, 0, 0, 1}; // ZF0 = binary
    BinHeader(ZFILE, flags);
    char info[96];
    // The modification time is written in octal, a negative one as 0: a file of 5 bytes with time
    // 8 gives "5 10 100644 0 1 5".
    std::snprintf(info, sizeof info, "%zu %llo 100644 0 1 %zu", data_.size(),
                  static_cast<unsigned long long>(mtime_ < 0 ? 0 : mtime_), data_.size());
    std::string block = name_;
    block.push_back('\0');
    block += info;
    block.push_back('\0');
    DataPacket(block, ZCRCW);
    state_ = State::WaitFilePos;
}

void ZModemSender::SendEof()
{
    Header(ZEOF, static_cast<uint32_t>(data_.size()), false);
    state_ = State::WaitEof;
}

void ZModemSender::Start(int64_t nowMs)
{
    if (state_ != State::Idle || finished_)
        return;
    now_ = lastEvent_ = nowMs;
    out_ += "rz\r";
    Header(ZRQINIT, 0, true);
    state_ = State::WaitInit;
}

// The first result stays: a later failure cannot replace an exit code already set. Unlike in
// Cancel(), the CANs queue behind output still waiting.
void ZModemSender::Fail(int code)
{
    if (finished_)
        return;
    if (code != kPeerCancelled)
        out_ += std::string(8, CAN) + std::string(8, BS);
    Finish(code);
}

void ZModemSender::Cancel()
{
    if (finished_)
        return;
    out_.clear(); // nothing queued goes out after the cancel
    discard_ = true;
    out_ += std::string(8, CAN) + std::string(8, BS);
    Finish(kStopped);
}

// Restarts the data at pos, on the receiver's request or after an unanswered window. pos may equal
// the file size: Produce() then sends one empty closing packet and ZEOF, which is also how an
// empty file goes. With maxRetries 10, the eleventh repeat of one position in a row ends the
// transfer, and so does the 201st call overall, since errors_ is not reset.
void ZModemSender::Reposition(uint32_t pos)
{
    if (pos > data_.size()) {
        Fail(kProtocolError);
        return;
    }
    if (pos == lastRpos_) {
        if (++rposRepeats_ > maxRetries) {
            Fail(kTooManyErrors);
            return;
        }
    } else {
        lastRpos_ = pos;
        rposRepeats_ = 0;
    }
    if (++errors_ > 20 * maxRetries) {
        Fail(kTooManyErrors);
        return;
    }
    pos_ = pos;
    sinceAck_ = 0;
    waitAck_ = false;
    // What is queued and not yet written lies past the damage: drop it, so
    // the receiver gets the new position at once.
    out_.clear();
    discard_ = true;
    Header(ZDATA, pos_, false);
    state_ = State::Sending;
    progress_ = pos_;
}

void ZModemSender::Produce()
{
    // The size limit is tested before a packet is framed, so out_ may pass maxPending by that
    // packet and a ZEOF. Reposition() keeps pos_ within the file, so the subtraction below cannot
    // wrap.
    while (state_ == State::Sending && !waitAck_ && out_.size() < maxPending) {
        size_t n = std::min(subpacket, data_.size() - pos_);
        const bool last = pos_ + n == data_.size();
        char end = ZCRCG;
        // The file's end wins over a full window, as ZEOF follows and waits for its own answer.
        // With a 4096-byte window and 1024-byte packets, the fourth packet finds 3072 + 1024 >=
        // 4096 and ends with ZCRCW.
        if (last)
            end = ZCRCE;
        else if (window_ && sinceAck_ + n >= window_)
            end = ZCRCW;
        DataPacket(std::string_view(data_).substr(pos_, n), end);
        pos_ += static_cast<uint32_t>(n);
        sinceAck_ += static_cast<uint32_t>(n);
        progress_ = pos_;
        if (last) {
            SendEof();
            // Tick() skips Retry() while data streams, so lastEvent_ may be old by now; without a
            // new stamp the wait that begins here could time out at once.
            lastEvent_ = now_;
        } else if (end == ZCRCW) {
            waitAck_ = true;
            lastEvent_ = now_;
        }
    }
}

void ZModemSender::OnHeader(int type, const uint8_t b[4])
{
    const uint32_t pos = b[0] | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16
                         | static_cast<uint32_t>(b[3]) << 24;
    lastEvent_ = now_;
    retries_ = 0;
    switch (type) {
    case ZRINIT:
        // The receiver's CRC choice, escapes and window must be in place before SendFileHeader(),
        // which frames with them. In WaitEof a ZRINIT means instead that the file has been taken.
        if (state_ == State::WaitInit) {
            crc32_ = (b[3] & CANFC32) != 0;
            SetEscapes(b[3]);
            window_ = b[0] | static_cast<uint32_t>(b[1]) << 8;
            SendFileHeader();
        } else if (state_ == State::WaitEof) {
            Header(ZFIN, 0, true);
            state_ = State::WaitFin;
        }
        break;
    case ZCHALLENGE:
        Header(ZACK, pos, true);
        break;
    case ZRPOS:
        if (state_ == State::WaitFilePos || state_ == State::Sending || state_ == State::WaitEof)
            Reposition(pos);
        break;
    case ZACK:
        if (state_ == State::Sending && waitAck_) {
            waitAck_ = false;
            sinceAck_ = 0;
        }
        break;
    case ZCRC:
        if (state_ == State::WaitFilePos)
            Header(ZCRC, Crc32(data_), true);
        break;
    case ZSKIP:
        Fail(kSkipped);
        break;
    case ZFIN:
        if (state_ == State::WaitFin) {
            out_ += "OO";
            Finish(kOk);
        }
        break;
    case ZNAK:
        // The receiver garbled our last header: say it again.
        if (state_ == State::WaitFilePos)
            SendFileHeader();
        else if (state_ == State::WaitEof)
            SendEof();
        else if (state_ == State::WaitFin)
            Header(ZFIN, 0, true);
        else if (state_ == State::WaitInit)
            Header(ZRQINIT, 0, true);
        break;
    case ZABORT:
    case ZFERR:
    case ZCAN:
        Fail(kPeerCancelled);
        break;
    default:
        break;
    }
}

void ZModemSender::Parse()
{
    size_t i = 0;
    while (!finished_ && i < in_.size()) {
        char c = in_[i];
        // cans_ is a member, so a cancel split over two calls still adds up to five. A hex header
        // holds a CAN of its own, as ZDLE has the same value, so a single one means nothing.
        if (c == CAN) {
            if (++cans_ >= 5) {
                Fail(kPeerCancelled);
                return;
            }
        } else {
            cans_ = 0;
        }
        // A hex header: ZPAD ZDLE 'B' and 14 hex digits (ZPAD may be doubled).
        if (c == ZPAD && i + 2 < in_.size() && in_[i + 1] == ZDLE && in_[i + 2] == 'B') {
            if (in_.size() < i + 3 + 14)
                break; // wait for the rest
            uint8_t raw[7];
            bool ok = true;
            for (int k = 0; k < 7; ++k) {
                int hi = HexValue(in_[i + 3 + 2 * k]), lo = HexValue(in_[i + 4 + 2 * k]);
                if (hi < 0 || lo < 0)
                    ok = false;
                raw[k] = static_cast<uint8_t>((hi << 4) | (lo & 15));
            }
            const uint16_t crc = static_cast<uint16_t>(raw[5] << 8 | raw[6]);
            i += 3 + 14;
            cans_ = 0;
            if (ok && Crc16(Bytes(raw, 5)) == crc)
                OnHeader(raw[0], raw + 1);
            continue;
        }
        ++i;
    }
    if (finished_) {
        in_.clear();
        return;
    }
    in_.erase(0, i);
    if (in_.size() > 64)
        in_.erase(0, in_.size() - 64);
}

// Parse() goes before Produce(), so a new position or an acknowledgement takes effect before more
// data is framed. now_ is set first because OnHeader() stamps lastEvent_ with it.
void ZModemSender::Receive(std::string_view bytes, int64_t nowMs)
{
    if (finished_ || state_ == State::Idle)
        return;
    now_ = nowMs;
    in_.append(bytes);
    Parse();
    Produce();
}

// Acts once per silence of retryMs. With 10000 ms and 10 retries, the eleventh silence in a row,
// after about 110 seconds, ends with kTimeout; a header with a valid CRC starts the count anew.
void ZModemSender::Retry(int64_t nowMs)
{
    if (nowMs - lastEvent_ < retryMs)
        return;
    lastEvent_ = nowMs;
    if (++retries_ > maxRetries) {
        if (state_ == State::WaitFin) // the file itself was confirmed
            Finish(kOk);
        else
            Fail(kTimeout);
        return;
    }
    switch (state_) {
    case State::WaitInit:
        Header(ZRQINIT, 0, true);
        break;
    case State::WaitFilePos:
        SendFileHeader();
        break;
    case State::Sending:
        // An unanswered ZCRCW puts the whole window in doubt: go back to its first byte, so pos_
        // 8192 with sinceAck_ 4096 resumes at 4096.
        if (waitAck_)
            Reposition(pos_ - sinceAck_);
        break;
    case State::WaitEof:
        SendEof();
        break;
    case State::WaitFin:
        // The receiver has already confirmed the file, so a missing ZFIN is no failure: three
        // repeats go out and the fourth silence ends with success.
        if (retries_ > 3) {
            Finish(kOk);
            return;
        }
        Header(ZFIN, 0, true);
        break;
    case State::Idle:
        break;
    }
}

void ZModemSender::Tick(int64_t nowMs)
{
    if (finished_ || state_ == State::Idle)
        return;
    now_ = nowMs;
    // A streaming receiver need not answer, so silence matters only while a reply is due.
    if (state_ != State::Sending || waitAck_)
        Retry(nowMs);
    Produce();
}

// --- XModem receiver ---------------------------------------------------------

XModemReceiver::XModemReceiver() = default;

void XModemReceiver::Start(int64_t nowMs)
{
    if (state_ != State::Idle || finished_)
        return;
    now_ = lastByte_ = lastProgress_ = lastSend_ = nowMs;
    state_ = State::Starting;
    starts_ = 1;
    out_.push_back('C');
}

void XModemReceiver::Fail(int code)
{
    if (finished_)
        return;
    if (code != kPeerCancelled)
        out_ += "\x18\x18";
    Finish(code);
}

void XModemReceiver::Cancel()
{
    if (finished_)
        return;
    out_.clear(); // nothing queued goes out after the cancel
    discard_ = true;
    out_ += "\x18\x18";
    Finish(kStopped);
}

// Both stamps get the same time, which Tick() later reads as no byte since our last answer. A good
// new block clears errors_, so with maxErrors 10 the eleventh damaged block in a row ends the
// transfer.
void XModemReceiver::Nak(bool damaged)
{
    in_.clear();
    lastByte_ = lastSend_ = now_;
    // A wait in which nothing came is no damaged block: silence is ended
    // by the time-out alone, so it is reported as silence.
    if (damaged && ++errors_ > maxErrors) {
        Fail(kTooManyErrors);
        return;
    }
    out_.push_back(NAK);
}

void XModemReceiver::Parse()
{
    while (!finished_ && !in_.empty()) {
        const char c = in_[0];
        if (c == SOH || c == STX) {
            const size_t len = c == SOH ? 128 : 1024;
            // Start byte, number, its complement and the payload, plus CRC or checksum: 133 bytes
            // for a 128-byte block with CRC, 132 with checksum. Nothing is consumed until all are
            // there.
            const size_t need = 3 + len + (crc_ ? 2 : 1);
            if (in_.size() < need)
                return;
            const auto blk = static_cast<uint8_t>(in_[1]);
            const auto cblk = static_cast<uint8_t>(in_[2]);
            std::string_view payload = std::string_view(in_).substr(3, len);
            bool good = static_cast<uint8_t>(blk + cblk) == 0xFF;
            if (crc_) {
                uint16_t crc = static_cast<uint16_t>(static_cast<uint8_t>(in_[3 + len]) << 8
                                                     | static_cast<uint8_t>(in_[4 + len]));
                good = good && Crc16(payload) == crc;
            } else {
                uint8_t sum = 0;
                for (char b : payload)
                    sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(b));
                good = good && sum == static_cast<uint8_t>(in_[3 + len]);
            }
            if (!good) {
                // Let the rest of the damaged block pass, then ask again.
                in_.clear();
                // Receive() drops bytes in this state but still stamps lastByte_, so Tick() sends
                // the NAK only after purgeMs of quiet.
                state_ = State::Purging;
                return;
            }
            state_ = State::Receiving;
            // Block numbers wrap from 255 to 0, hence the cast in the test below. A repeat of the
            // previous block suggests that our ACK was lost: it is acknowledged again but neither
            // stored nor counted as progress.
            if (blk == expected_) {
                data_.append(payload);
                ++expected_;
                ++packets_;
                progress_ = static_cast<int64_t>(data_.size());
                lastProgress_ = now_;
                errors_ = 0;
            } else if (blk != static_cast<uint8_t>(expected_ - 1)) {
                Fail(kProtocolError); // out of step: no way back
                return;
            }
            out_.push_back(ACK);
            lastSend_ = now_;
            in_.erase(0, need);
            continue;
        }
        if (c == EOT) {
            out_.push_back(ACK);
            in_.clear();
            Finish(kOk);
            return;
        }
        if (c == CAN) {
            // One CAN may be noise, so wait for the next byte; a pair cancels.
            if (in_.size() < 2)
                return;
            if (in_[1] == CAN) {
                Fail(kPeerCancelled);
                return;
            }
        }
        in_.erase(0, 1); // noise between blocks
    }
}

void XModemReceiver::Receive(std::string_view bytes, int64_t nowMs)
{
    if (finished_ || state_ == State::Idle)
        return;
    now_ = lastByte_ = nowMs;
    if (state_ == State::Purging)
        return;
    in_.append(bytes);
    Parse();
}

void XModemReceiver::Tick(int64_t nowMs)
{
    if (finished_ || state_ == State::Idle)
        return;
    now_ = nowMs;
    // Measured from the last new block, so repeats and noise cannot keep a transfer alive.
    if (nowMs - lastProgress_ >= timeoutMs) {
        Fail(kTimeout);
        return;
    }
    switch (state_) {
    case State::Starting:
        // Start() sent the first 'C', so the fourth request, after about 9 seconds with the
        // default wait, is a NAK, and Parse() then expects a one-byte checksum. A partly received
        // block holds further requests back.
        if (nowMs - lastSend_ >= startRetryMs && in_.empty()) {
            lastSend_ = nowMs;
            if (++starts_ > 3 + maxErrors) {
                Fail(kTimeout);
                return;
            }
            // 'C' three times, then the checksum variant.
            if (starts_ > 3)
                crc_ = false;
            out_.push_back(crc_ ? 'C' : NAK);
        } else if (!in_.empty() && nowMs - lastByte_ >= blockWaitMs) {
            Nak(true); // the start of a block that never became whole
        }
        break;
    case State::Receiving:
        // Bytes since our last answer that made no whole block are damage;
        // a wait without any is silence.
        if (nowMs - lastByte_ >= blockWaitMs && nowMs - lastSend_ >= blockWaitMs)
            Nak(lastByte_ > lastSend_);
        break;
    case State::Purging:
        if (nowMs - lastByte_ >= purgeMs) {
            // Leave Purging before the NAK so that Receive() takes the repeated block. The start
            // phase is over too, so crc_ no longer changes.
            state_ = State::Receiving;
            Nak(true);
        }
        break;
    case State::Idle:
        break;
    }
}

} // namespace qz::zmodem
