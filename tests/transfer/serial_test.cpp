// The serial leg: our ZModem sender against lrzsz's rz, our XModem receiver
// against sx, behind the pseudo-terminal relay of tests/peers/serial_relay.py.
#include "compiler/transfer/serialtransfer.h"
#include "compiler/transfer/unpack.h"
#include "core/lang/mylang.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "platform/zip.h"
#include "platform/zmodem/zmodem.h"
#include "transfer/peer.h"

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

using namespace qz::transfer;

namespace {

// Reads the steady clock, so a change of the system time can't stretch or cut a run. Start and
// Poll must get times from the same clock, because the transfer's delays and time-outs are
// differences between them.
int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Repeatable test data: the same n and seed give the same bytes on each run, so a failure can be
// reproduced. n = 0 gives an empty string.
std::string Noise(size_t n, uint32_t seed)
{
    std::string s;
    s.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, which is well defined and is what the generator
        // relies on.
        seed = seed * 1103515245 + 12345;
        // Keeps bits 23 to 30 of the state. The low bits of such a generator repeat after very few
        // steps and would give a visible pattern.
        s.push_back(static_cast<char>(seed >> 23));
    }
    return s;
}

TEST(Zmodem, Checksums)
{
    // The published check values of CRC-16/XMODEM and CRC-32 for the nine digits. They pin
    // polynomial, start value and final inversion, so the other tests may build their frames with
    // Crc16.
    EXPECT_EQ(qz::zmodem::Crc16("123456789"), 0x31C3);
    EXPECT_EQ(qz::zmodem::Crc32("123456789"), 0xCBF43926u);
}

// Cancelling must send the abort bytes once and then keep the line quiet, whatever still arrives
// and however late the clock gets.
TEST(Zmodem, CancelSequencesAndSilenceAfterEnd)
{
    qz::zmodem::ZModemSender z("f", "data");
    z.Start(0);
    z.TakeOutput();
    z.Cancel();
    // Eight CAN characters abort the peer, and eight backspaces wipe them from a terminal if
    // nobody was listening for ZModem.
    EXPECT_EQ(z.TakeOutput(), std::string(8, '\x18') + std::string(8, '\x08'));
    EXPECT_EQ(z.ExitCode(), qz::zmodem::kStopped);
    // A well-formed ZRINIT that comes too late; before the cancel it would have started the file.
    // The literal is split after \x18 because 'B' is a hex digit and would be read as part of the
    // escape.
    z.Receive("**\x18" "B0100000023be50\r\n", 10);
    z.Tick(100000);
    EXPECT_FALSE(z.HasOutput());

    qz::zmodem::XModemReceiver x;
    x.Start(0);
    // 'C' is how an XModem receiver asks for blocks with a CRC instead of the one-byte checksum.
    EXPECT_EQ(x.TakeOutput(), "C");
    x.Cancel();
    EXPECT_EQ(x.TakeOutput(), "\x18\x18");
    x.Tick(1000000);
    EXPECT_FALSE(x.HasOutput());
}

// Builds a ZModem hex header as the receiving side would send it. The four bytes are in wire
// order: a position has its low byte first (4096 is 0x00, 0x10, 0, 0), while for flags ZF0 is the
// last one, b3.
std::string HexHeader(int type, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    const uint8_t raw[5] = {static_cast<uint8_t>(type), b0, b1, b2, b3};
    // The CRC covers the type and the four bytes in binary form, not their hex digits.
    const uint16_t crc = qz::zmodem::Crc16(std::string_view(reinterpret_cast<const char*>(raw), 5));
    char hex[32];
    std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x%02x%02x%02x", raw[0], raw[1], raw[2], raw[3], raw[4], crc >> 8,
                  crc & 0xFF);
    // The trailer is CR, LF with its top bit set, and XON. The literal is split so that 'B'
    // doesn't become part of \x18.
    return std::string("**\x18" "B") + hex + "\r\x8a\x11";
}

// The bytes that went out raw although they are control characters (ZDLE
// itself and what it escapes aside).
std::string RawControls(const std::string& wire)
{
    std::string raw;
    for (size_t i = 0; i < wire.size(); ++i) {
        const auto c = static_cast<uint8_t>(wire[i]);
        // ZDLE starts a pair: the byte behind it is an escaped character or a frame mark. Both are
        // passed over, the second by the extra step of i, so an escaped CR (0x18 0x4D) isn't
        // counted as raw.
        if (c == 0x18) {
            ++i;
            continue;
        }
        // True for 0x00 to 0x1F and 0x80 to 0x9F, the control characters of both halves: 0x8D &
        // 0x60 is 0, whereas '@' (0x40) leaves 0x40.
        if ((c & 0x60) == 0)
            raw.push_back(static_cast<char>(c));
    }
    return raw;
}

// Plays the receiver by hand: one ZRINIT with the flags of the case, then ZRPOS 0, and looks at
// the raw control characters in the data stream that follows.
TEST(Zmodem, EscapesFollowTheReceiversFlags)
{
    // Every control character, and CR right after '@'.
    std::string data;
    // Each round adds 64 control characters and the four bytes of the '@' pairs, 1360 bytes in
    // all. The CR from the inner loop follows 0x8C, so it may go raw where the one after '@' may
    // not.
    for (int round = 0; round < 20; ++round) {
        for (int c = 0; c < 32; ++c) {
            data.push_back(static_cast<char>(c));
            data.push_back(static_cast<char>(c | 0x80));
        }
        data += "@\r@\x8d";
    }
    auto has = [](const std::string& raw, char c) { return raw.find(c) != std::string::npos; };
    // Gets the output of RawControls, so here a high byte means one from 0x80 to 0x9F, not just
    // any byte with the top bit set.
    auto anyHigh = [](const std::string& raw) {
        return std::any_of(raw.begin(), raw.end(), [](char c) { return static_cast<uint8_t>(c) & 0x80; });
    };
    // lowRaw and highRaw tell whether control characters below 0x20 and from 0x80 up may appear
    // unescaped under these flags. ESC8 alone forbids the upper half, ESCCTL forbids both.
    struct Case {
        const char* name;
        uint8_t flags; // ZF0 of ZRINIT (CANFC32 always)
        bool lowRaw, highRaw;
    } cases[] = {
        {"no flags", 0x20, true, true},
        {"ESC8", 0x20 | 0x80, true, false},
        {"ESCCTL", 0x20 | 0x40, false, false},
        {"ESCCTL and ESC8", 0x20 | 0x40 | 0x80, false, false},
    };
    for (const Case& c : cases) {
        qz::zmodem::ZModemSender z("ctl.bin", data);
        z.Start(0);
        z.Receive(HexHeader(1, 0, 0, 0, c.flags), 1); // ZRINIT
        z.TakeOutput();                                 // ZFILE
        z.Receive(HexHeader(9, 0, 0, 0, 0), 2);         // ZRPOS 0
        const std::string wire = z.TakeOutput();
        // Framing and escapes only add bytes, so a shorter stream means the file didn't go out
        // whole and the checks for absent characters would prove nothing.
        ASSERT_GT(wire.size(), data.size()) << c.name;
        const std::string raw = RawControls(wire);
        EXPECT_EQ(has(raw, '\x01'), c.lowRaw) << c.name;
        EXPECT_EQ(has(raw, '\r'), c.lowRaw) << c.name;
        EXPECT_EQ(has(raw, '\x8d'), c.highRaw) << c.name;
        EXPECT_EQ(anyHigh(raw), c.highRaw) << c.name;
        // Flow control is escaped always, CR after '@' too.
        for (char flow : {'\x10', '\x11', '\x13', '\x90', '\x91', '\x93'})
            EXPECT_FALSE(has(raw, flow)) << c.name;
        // After '@' the CR has to be escaped, which puts ZDLE between the two. The plain pair must
        // therefore not occur in the stream.
        EXPECT_EQ(wire.find("@\r"), std::string::npos) << c.name;
        EXPECT_EQ(wire.find("@\x8d"), std::string::npos) << c.name;
    }
}

// Each TakeOutput plays the line taking the whole queue, and each Tick lets the sender fill it
// again. The last fill is left in place, so the resend request meets data that is queued but not
// yet written.
TEST(Zmodem, ResendRequestDropsWhatIsQueued)
{
    qz::zmodem::ZModemSender z("f.bin", Noise(200000, 3));
    z.Start(0);
    z.Receive(HexHeader(1, 0, 0, 0, 0x20), 1);
    z.TakeOutput();
    z.Receive(HexHeader(9, 0, 0, 0, 0), 2);
    // Clears whatever the first ZRPOS left behind, so that the checks further down see the effect
    // of the second one alone.
    z.TakeDiscard();
    ASSERT_GT(z.TakeOutput().size(), z.maxPending - 2048); // written
    z.Tick(3);
    ASSERT_GT(z.TakeOutput().size(), z.maxPending - 2048); // written
    z.Tick(4);
    ASSERT_GT(z.TakeOutput().size(), 0u);
    z.Tick(5);
    // Without a waiting queue there would be nothing to drop, and the discard check below would be
    // meaningless.
    ASSERT_TRUE(z.HasOutput()); // queued, not yet written
    EXPECT_FALSE(z.TakeDiscard());
    z.Receive(HexHeader(9, 0x00, 0x10, 0, 0), 6); // ZRPOS 4096
    // The flag is handed out once: the first call reports the discard and clears it, the second
    // finds nothing.
    EXPECT_TRUE(z.TakeDiscard());
    EXPECT_FALSE(z.TakeDiscard());
    const std::string out = z.TakeOutput();
    // The new ZDATA header comes first, then at most one queue of new data.
    EXPECT_EQ(out.substr(0, 4), std::string("*\x18" "C\x0a", 4));
    // The stale queue must be gone: old and new data together would come to about twice
    // maxPending. Two subpackets are allowed on top for overshoot, escapes and framing.
    EXPECT_LT(out.size(), z.maxPending + 2 * z.subpacket);
    EXPECT_GT(z.Progress(), 4096);
    // Progress has to go back to the requested position and count on from 4096, not from the bytes
    // that were handed out before.
    EXPECT_LT(z.Progress(), static_cast<int64_t>(4096 + z.maxPending + z.subpacket));
}

TEST(Zmodem, XModemBlocksDuplicatesAndDamage)
{
    // A CRC block of 133 bytes: SOH, the number, its complement (1 goes with 254), 128 bytes of
    // data and the CRC with the high byte first.
    auto block = [](uint8_t n, const std::string& data) {
        std::string b = {'\x01', static_cast<char>(n), static_cast<char>(255 - n)};
        b += data;
        uint16_t crc = qz::zmodem::Crc16(data);
        b.push_back(static_cast<char>(crc >> 8));
        b.push_back(static_cast<char>(crc & 0xFF));
        return b;
    };
    // The second block ends in 28 padding characters. The receiver hands them on unchanged, as the
    // comparison with d1 + d2 at the end shows; it can't know where the file really ends.
    std::string d1(128, 'a'), d2 = std::string(100, 'b') + std::string(28, '\x1A');
    qz::zmodem::XModemReceiver x;
    x.purgeMs = 10;
    x.Start(0);
    x.TakeOutput();
    x.Receive(block(1, d1), 1);
    EXPECT_EQ(x.TakeOutput(), "\x06");
    x.Receive(block(1, d1), 2); // our ACK was lost: acknowledged, not stored twice
    EXPECT_EQ(x.TakeOutput(), "\x06");
    std::string bad = block(2, d2);
    // Index 50 lies in the data, behind the three header bytes, so number and complement still
    // agree and only the CRC can reveal the damage.
    bad[50] ^= 1;
    x.Receive(bad, 3);
    // The NAK goes out after the line has been quiet for purgeMs. The damaged block came at 3 and
    // the clock now says 20, which is more than the 10 ms set above.
    x.Tick(20);
    EXPECT_EQ(x.TakeOutput(), "\x15");
    // One block in two reads of 60 and 73 bytes, since a serial line delivers in pieces of any
    // size. The receiver has to keep the first part until the rest comes.
    x.Receive(block(2, d2).substr(0, 60), 30);
    x.Receive(block(2, d2).substr(60), 31);
    x.Receive("\x04", 32);
    // One ACK for block 2 and one for the EOT (0x04) that ends the file.
    EXPECT_EQ(x.TakeOutput(), "\x06\x06");
    EXPECT_TRUE(x.Finished());
    EXPECT_EQ(x.ExitCode(), 0);
    EXPECT_EQ(x.Data(), d1 + d2);
}

// A sender that falls silent is asked again and again, but only its
// time-out ends the transfer: silent waits are no damaged blocks. Bytes
// since our last answer that never make a block are damage.
TEST(Zmodem, XModemSilenceIsNoDamage)
{
    // A complete block 1, and also the source of the partial blocks below, which are cut from its
    // front.
    std::string one = std::string("\x01\x01\xFE") + std::string(128, 'a');
    const uint16_t crc = qz::zmodem::Crc16(std::string(128, 'a'));
    one.push_back(static_cast<char>(crc >> 8));
    one.push_back(static_cast<char>(crc & 0xFF));
    struct Case {
        const char* name;
        std::string after; // what comes after block 1, then nothing
        int exitCode;
    } cases[] = {
        {"nothing", "", qz::zmodem::kTimeout},
        {"half a block", one.substr(0, 60), qz::zmodem::kTimeout},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qz::zmodem::XModemReceiver x;
        // The limits are far apart on purpose: if silent waits counted as errors, the run would
        // end after a few hundred milliseconds instead of at 3000.
        x.blockWaitMs = 100;
        x.timeoutMs = 3000; // thirty silent waits fit into it
        x.maxErrors = 3;
        x.Start(0);
        x.Receive(one, 10);
        if (!c.after.empty())
            x.Receive(c.after, 20);
        // Throws away the opening 'C' and the ACK for block 1, leaving the NAKs to be counted.
        x.TakeOutput();
        int naks = 0;
        int64_t t = 20;
        // The bound of 10000 only keeps a receiver that never gives up from hanging the test; the
        // exit code check then fails.
        for (; !x.Finished() && t < 10000; t += 10) {
            x.Tick(t);
            const std::string out = x.TakeOutput();
            naks += static_cast<int>(std::count(out.begin(), out.end(), '\x15'));
        }
        EXPECT_EQ(x.ExitCode(), c.exitCode);
        // Not one of the waits may end the run early. In the second case the half block may count
        // as one piece of damage, which is still below maxErrors.
        EXPECT_GE(t, 3000);
        EXPECT_GT(naks, x.maxErrors); // asked again throughout the silence
    }
    // A line that keeps bringing bytes that make no block: damage.
    qz::zmodem::XModemReceiver x;
    x.blockWaitMs = 100;
    x.timeoutMs = 3000;
    x.maxErrors = 3;
    x.Start(0);
    x.Receive(one, 10);
    int64_t t = 20;
    for (; !x.Finished() && t < 3000; t += 10) {
        // Forty bytes every 200 ms with a block wait of 100 ms: each piece has gone stale before
        // the next one comes, so each counts as new damage.
        if (t % 200 == 0)
            x.Receive(one.substr(0, 40), t); // a block start, never whole
        x.Tick(t);
    }
    EXPECT_EQ(x.ExitCode(), qz::zmodem::kTooManyErrors);
    // The error count must end this run, before the time-out would have had its turn.
    EXPECT_LT(t, 3000);
}

// A port is given either as a number without sign, blanks or leading zeros, or as a device path.
TEST(SerialTransfer, PortTexts)
{
    for (const char* ok : {"0", "1", "12", "/dev/pts/3"})
        EXPECT_TRUE(IsComPortText(ok)) << ok;
    for (const char* bad : {"", "+3", "abc", "01", "-1", "3 "})
        EXPECT_FALSE(IsComPortText(bad)) << bad;
    std::vector<std::string> ports{"/dev/ttyS0", "/dev/ttyUSB0"};
    // Numbers count from 1, so "2" is the second entry. "0" passes as text but names no port, and
    // a number beyond the list gives an empty device as well.
    EXPECT_EQ(ComPortDevice("2", ports), "/dev/ttyUSB0");
    EXPECT_EQ(ComPortDevice("0", ports), "");
    EXPECT_EQ(ComPortDevice("3", ports), "");
    // Starts with /dev/ but leads out of it, so the prefix alone must not be enough.
    EXPECT_EQ(ComPortDevice("/dev/../etc/passwd", ports), "");
    // On a machine without serial ports the list is empty and this checks nothing.
    for (const std::string& p : qz::ListSerialPorts())
        EXPECT_TRUE(qz::IsSerialDevicePath(p)) << p;
}

// Takes the place of the user interface and writes down what the transfer reports. Tests compare
// keys as a whole, so both the order of the messages and any surplus one count.
class RecordingSerialHost : public SerialHost {
public:
    // A message with an argument is stored as "key:arg", such as "err_com_send_stalled:1". Tests
    // that need only the key cut it at the colon.
    void Log(const std::string& key, const std::string& arg) override { keys.push_back(arg.empty() ? key : key + ":" + arg); }
    void LogLine(const std::string& text) override { keys.push_back(text); }
    // Keeps the latest position only and isn't reset between upload and download, so a test that
    // waits for a position must also know which leg it belongs to.
    void ComProgress(int64_t, int64_t pos) override { progress = pos; }
    void ResetButtons() override { ++resets; }
    void UploadSucceeded() override { ++successes; }
    void DownloadFinished() override { ++downloads; }
    std::vector<std::string> keys;
    int64_t progress = 0;
    int resets = 0, successes = 0, downloads = 0;
};

// A bare pseudo-terminal for the handshake cases: we play the server.
struct Pty {
    // The transfer opens the slave by its path while the tests read and write the master. Holding
    // our own slave descriptor keeps the terminal alive when the transfer closes its end;
    // otherwise reads on the master would fail.
    int master = -1, slave = -1;
    std::string path;
    Pty()
    {
        char name[128];
        openpty(&master, &slave, name, nullptr, nullptr);
        path = name;
        termios t{};
        tcgetattr(slave, &t);
        // Raw mode switches off echo, line buffering and CR/LF translation. With echo on, what we
        // write as the server would come back and look like an answer.
        cfmakeraw(&t);
        tcsetattr(slave, TCSANOW, &t);
        // Makes Read return at once when nothing was sent, which is how the tests check that no
        // answer came.
        fcntl(master, F_SETFL, O_NONBLOCK);
    }
    ~Pty()
    {
        close(master);
        close(slave);
    }
    // Returns at most 256 bytes of what is waiting. No data and an error both give an empty
    // string.
    std::string Read()
    {
        char buf[256];
        ssize_t n = ::read(master, buf, sizeof buf);
        return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    }
};

// The server's call "#QZUP#" has to be found in any letter case, across reads and behind noise,
// and is answered once with "#QZUPOK#".
TEST(SerialTransfer, HandshakeCases)
{
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        bool answered;
    } cases[] = {
        {"lower case, split", {"#qz", "up#"}, true},
        {"noise first", {std::string(30, 'n') + "#QZUP#"}, true},
        {"nothing of it", {"#QZU", "X#"}, false},
    };
    for (const Case& c : cases) {
        Pty pty;
        RecordingSerialHost host;
        SerialConfig cfg;
        cfg.device = pty.path;
        // The clock passed to Poll never goes beyond 2 here, so this delay can't run out.
        cfg.uploadDelayMs = 100000; // the upload itself is not part of this
        SerialTransfer run(cfg, host);
        ASSERT_TRUE(run.Start(0)) << c.name;
        for (const std::string& p : c.pieces) {
            ASSERT_EQ(::write(pty.master, p.data(), p.size()), static_cast<ssize_t>(p.size()));
            run.Poll(1, 200);
        }
        // Handshake() is 1 while the answer is under way and should reach 2 when it is done.
        // Twenty polls bound the wait.
        for (int i = 0; i < 20 && run.Handshake() == 1; ++i)
            run.Poll(2, 10);
        // Read doesn't wait, so the answer gets time to pass through the terminal; in the
        // unanswered case a wrong reply gets time to show up.
        usleep(50000);
        std::string answer = pty.Read();
        EXPECT_EQ(answer, c.answered ? "#QZUPOK#" : "") << c.name;
        EXPECT_EQ(run.Handshake(), c.answered ? 2 : 0) << c.name;
        // The text kept for the search stays short however much noise comes: the second case sends
        // 36 characters.
        EXPECT_LE(run.ReceivedText().size(), 21u);
        int opens = 0;
        for (const std::string& k : host.keys)
            opens += k == "msg_com_open";
        EXPECT_EQ(opens, c.answered ? 1 : 0) << c.name;
    }
}

// Uses made-up times, so the deadline is tested without waiting for it. A port that can't be
// opened makes Start fail with its own message and without "msg_com_wait".
TEST(SerialTransfer, DeadlineStopAndBadPort)
{
    {
        Pty pty;
        RecordingSerialHost host;
        SerialConfig cfg;
        cfg.device = pty.path;
        cfg.waitServerMs = 100;
        cfg.deadlineCheckMs = 50;
        SerialTransfer run(cfg, host);
        ASSERT_TRUE(run.Start(0));
        // At 60 the first check (every 50 ms) is due but the 100 ms for the server aren't over; at
        // 160 they are.
        run.Poll(60);
        EXPECT_TRUE(run.Running());
        run.Poll(160);
        EXPECT_FALSE(run.Running());
        EXPECT_EQ(host.keys, (std::vector<std::string>{"msg_com_wait", "err_com_timeout"}));
        EXPECT_EQ(host.resets, 1);
        // Later characters are ignored.
        ::write(pty.master, "#QZUP#", 6);
        // A handshake that arrives after the deadline must not revive the run or draw an answer.
        run.Poll(200, 50);
        EXPECT_EQ(pty.Read(), "");
    }
    RecordingSerialHost host;
    SerialConfig cfg;
    cfg.device = "/dev/no-such-port";
    SerialTransfer run(cfg, host);
    EXPECT_FALSE(run.Start(0));
    EXPECT_EQ(host.keys, std::vector<std::string>{"err_com_portopen"});
}

// --- the two legs against lrzsz ---------------------------------------------

struct SerialRig {
    // Must stay the first member: path and work are initialised from it in order of declaration.
    // The folder and all that the test wrote there go with the rig.
    QTemporaryDir dir;
    std::string path = dir.path().toStdString();
    std::string work = path + "/work";
    std::string upload;
    std::string reply; // the package sx sends
    // Lays out the folders of both sides: tsrc holds the package we send, trecv takes the
    // download, and work belongs to the relay and its rz. The upload is plain noise, not a real
    // archive; the reply is one, because it gets unpacked.
    explicit SerialRig(size_t uploadSize, size_t replyExtra = 0)
    {
        ::mkdir(work.c_str(), 0700);
        ::mkdir((path + "/tsrc").c_str(), 0700);
        ::mkdir((path + "/trecv").c_str(), 0700);
        upload = Noise(uploadSize, 7);
        qz::WriteFileAtomic(path + "/tsrc/qzup.zip", upload);
        qz::ZipWriter w(path + "/reply.zip");
        w.AddData("version.dat", "107\r\n");
        w.AddData("prot.dat", "report\r\n");
        if (replyExtra)
            w.AddData("big.bin", Noise(replyExtra, 9));
        // The archive has to be finished before it is read back on the next line.
        w.Commit();
        reply = *qz::ReadFile(path + "/reply.zip");
    }
    // Changes the member and the file together, because tests compare what rz received with
    // upload. Call it before the run starts.
    void SetUpload(std::string data)
    {
        upload = std::move(data);
        qz::WriteFileAtomic(path + "/tsrc/qzup.zip", upload);
    }
    // Shortened waits that still leave the real programs time to start. Tests that need a limit to
    // strike change single fields of the returned copy.
    SerialConfig Config(const std::string& device) const
    {
        SerialConfig cfg;
        cfg.device = device;
        cfg.programFolder = path;
        cfg.uploadDelayMs = 200;
        cfg.downloadDelayMs = 300;
        cfg.zmodemRetryMs = 3000;
        cfg.xmodemBlockWaitMs = 1000;
        cfg.xmodemStartRetryMs = 1000;
        cfg.xmodemTimeoutMs = 20000;
        return cfg;
    }
};

// Polls until the run ends, the stop condition holds, or the time is up.
void Drive(SerialTransfer& run, int limitMs, const std::function<bool()>& stopWhen = {})
{
    // Running out of time doesn't stop the run, so callers check Running() afterwards to tell a
    // hang from an end. stopWhen is asked after each poll, when the host has the latest progress.
    const int64_t end = NowMs() + limitMs;
    while (run.Running() && NowMs() < end) {
        run.Poll(NowMs(), 20);
        if (stopWhen && stopWhen()) {
            run.Stop();
            return;
        }
    }
}

// The whole way in one run: handshake, upload to rz, download from sx and unpacking, first on a
// clean line and then with a single damaged or lost byte per direction, which the protocols must
// repair.
TEST(SerialTransfer, UploadToRzDownloadFromSx)
{
    struct Case {
        const char* name;
        std::vector<std::string> faults;
    } cases[] = {
        {"clean", {}},
        {"one byte corrupted each way", {"--up-corrupt", "5000", "--down-corrupt", "700"}},
        {"one byte dropped each way", {"--up-drop", "9000", "--down-drop", "300"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SerialRig rig(40000, 3000);
        // With a multiple of 128 there would be no padding, and the comparison that shows it was
        // cut off would prove nothing.
        ASSERT_NE(rig.reply.size() % 128, 0u); // the download ends in padding
        std::vector<std::string> args{"--work", rig.work, "--send", rig.path + "/reply.zip", "--limit", "40"};
        args.insert(args.end(), c.faults.begin(), c.faults.end());
        qztest::PeerProcess relay("serial_relay.py", args);
        ASSERT_FALSE(relay.link.empty());
        RecordingSerialHost host;
        SerialTransfer run(rig.Config(relay.link), host);
        ASSERT_TRUE(run.Start(NowMs()));
        Drive(run, 60000);
        EXPECT_FALSE(run.Running());
        EXPECT_EQ(host.keys, (std::vector<std::string>{"msg_com_wait", "msg_com_open", "msg_com_close",
                                                      "msg_com_success"}));
        EXPECT_EQ(host.successes, 1);
        EXPECT_EQ(host.downloads, 1);
        auto got = qz::ReadFile(rig.work + "/qzup.zip");
        ASSERT_TRUE(got);
        EXPECT_TRUE(*got == rig.upload) << got->size();
        EXPECT_EQ(*qz::ReadFile(rig.path + "/trecv/qzdn.zip"), rig.reply); // padding cut off
        EXPECT_EQ(*qz::ReadFile(rig.path + "/trecv/version.dat"), "107\r\n");
        std::string out = relay.output(2000);
        EXPECT_NE(out.find("UP 0"), std::string::npos) << out;
        EXPECT_NE(out.find("DOWN 0"), std::string::npos) << out;
        // The faults really hit: rz saw a bad subpacket, sx a NAK.
        const std::string log = qz::ReadFile(rig.work + "/relay.log").value_or("");
        // Holds in both directions: a faulty line must leave the message in the log, and a clean
        // one must not.
        EXPECT_EQ(log.find("Bad CRC") != std::string::npos, !c.faults.empty()) << log;
        EXPECT_EQ(log.find("NAK on sector") != std::string::npos, !c.faults.empty()) << log;
    }
}

TEST(SerialTransfer, StopInTheMiddleOfEachLeg)
{
    {
        // 6 MiB, of which about 300000 bytes go before the stop, so the upload can't be over
        // before the condition holds.
        SerialRig rig(6 << 20);
        qztest::PeerProcess relay("serial_relay.py", {"--work", rig.work, "--legs", "handshake,up", "--limit", "30"});
        RecordingSerialHost host;
        SerialTransfer run(rig.Config(relay.link), host);
        ASSERT_TRUE(run.Start(NowMs()));
        Drive(run, 30000, [&] { return host.progress > 300000; });
        EXPECT_FALSE(run.Running());
        std::string out;
        // Up to five seconds for rz to notice the cancel and the relay to report it. output()
        // returns all text so far, so a line that came earlier is still found.
        for (int i = 0; i < 50 && out.find("UP ") == std::string::npos; ++i)
            out = relay.output(100);
        EXPECT_NE(out.find("UP "), std::string::npos) << out;
        // Any "UP" result but 0 means that rz ended with an error, as it should after a cancel.
        EXPECT_EQ(out.find("UP 0"), std::string::npos) << out;
        EXPECT_EQ(host.successes, 0);
        // rz may keep the part it got or no file at all; either will do as long as it isn't the
        // complete one.
        auto partial = qz::ReadFile(rig.work + "/qzup.zip");
        EXPECT_TRUE(!partial || partial->size() < rig.upload.size());
    }
    {
        SerialRig rig(2000, 300000);
        qztest::PeerProcess relay("serial_relay.py",
                                  {"--work", rig.work, "--send", rig.path + "/reply.zip", "--limit", "30"});
        RecordingSerialHost host;
        SerialTransfer run(rig.Config(relay.link), host);
        ASSERT_TRUE(run.Start(NowMs()));
        // The upload has only 2000 bytes, so a position above 20000 can't be left over from it.
        // The state check makes the leg explicit.
        Drive(run, 30000, [&] { return run.state() == SerialTransfer::State::Downloading && host.progress > 20000; });
        EXPECT_FALSE(run.Running());
        EXPECT_EQ(host.successes, 1);
        EXPECT_EQ(host.downloads, 0);
        std::string out;
        for (int i = 0; i < 100 && out.find("DOWN ") == std::string::npos; ++i)
            out = relay.output(100);
        EXPECT_NE(out.find("DOWN "), std::string::npos) << out;
        EXPECT_EQ(out.find("DOWN 0"), std::string::npos) << out;
        // A download that was cut short must leave no package behind that could be taken for a
        // whole one.
        EXPECT_FALSE(qz::ReadFile(rig.path + "/trecv/qzdn.zip"));
    }
}

// The upload leg alone: drives the run until rz has the file (or not).
std::string UploadOnly(SerialRig& rig, const std::vector<std::string>& relayArgs, RecordingSerialHost& host)
{
    // Without a download leg nothing would answer after the upload, which is why the run is
    // stopped at the first success. Returns the relay's output; the relay itself is killed on
    // return.
    std::vector<std::string> args{"--work", rig.work, "--legs", "handshake,up", "--limit", "60"};
    args.insert(args.end(), relayArgs.begin(), relayArgs.end());
    qztest::PeerProcess relay("serial_relay.py", args);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and don't compile in
    // a function that returns a string.
    EXPECT_FALSE(relay.link.empty());
    SerialTransfer run(rig.Config(relay.link), host);
    EXPECT_TRUE(run.Start(NowMs()));
    Drive(run, 90000, [&] { return host.successes > 0; });
    std::string out;
    for (int i = 0; i < 100 && out.find("UP ") == std::string::npos; ++i)
        out = relay.output(100);
    return out;
}

// Reads the number behind a word: from "UPBYTES 612345" it takes 612345. Gives -1 when the word or
// its digits are missing, which the size checks of the caller then catch.
int64_t Figure(const std::string& out, const std::string& word)
{
    size_t p = out.find(word + " ");
    if (p == std::string::npos)
        return -1;
    p += word.size() + 1;
    size_t e = out.find_first_not_of("0123456789", p);
    return qz::ParseInt64(out.substr(p, e == std::string::npos ? std::string::npos : e - p)).value_or(-1);
}

TEST(SerialTransfer, RzAskingForEscapedControlsGetsEveryByte)
{
    // Control characters of both halves, CR and 0x8D among them, some after '@'.
    std::string data;
    for (int i = 0; i < 60000; ++i) {
        // 0 to 31 stay as they are, 32 to 63 become 128 to 159, and 64 to 66 give '@', CR and
        // 0x8D. So each round of 67 bytes has a CR straight after '@'.
        const int c = i % 67;
        data.push_back(c == 64 ? '@' : c == 65 ? '\r' : c == 66 ? '\x8d' : static_cast<char>(c < 32 ? c : c + 96));
    }
    SerialRig rig(0);
    rig.SetUpload(data);
    RecordingSerialHost host;
    // -e makes rz ask for all control characters to be escaped, the ESCCTL case above with a real
    // receiver.
    const std::string out = UploadOnly(rig, {"--rz-args=-e"}, host);
    EXPECT_NE(out.find("UP 0"), std::string::npos) << out;
    EXPECT_EQ(host.successes, 1);
    auto got = qz::ReadFile(rig.work + "/qzup.zip");
    ASSERT_TRUE(got);
    EXPECT_TRUE(*got == data) << got->size();
    const std::string log = qz::ReadFile(rig.work + "/relay.log").value_or("");
    // Without line faults a bad CRC could only come from a wrong escape that a resend then covered
    // up.
    EXPECT_EQ(log.find("Bad CRC"), std::string::npos) << log;
}

// A line that flips a bit of every n-th byte: after each resend request the
// sender goes back at once instead of finishing its backlog, so it needs
// about as many bytes as lrzsz's own sender.
TEST(SerialTransfer, NoisyLineCostsNoMoreThanSz)
{
    SerialRig rig(600000);
    // One flip per 40000 bytes hits a file of 600000 about fifteen times, and more often as resent
    // data passes too.
    const std::vector<std::string> noise{"--up-flip-every", "40000"};
    RecordingSerialHost host;
    const std::string out = UploadOnly(rig, noise, host);
    EXPECT_NE(out.find("UP 0"), std::string::npos) << out;
    auto got = qz::ReadFile(rig.work + "/qzup.zip");
    ASSERT_TRUE(got);
    EXPECT_TRUE(*got == rig.upload);
    const int64_t ours = Figure(out, "UPBYTES");

    // Removes our result, so that rz starts afresh and the second comparison can't succeed on the
    // file of the first run.
    std::remove((rig.work + "/qzup.zip").c_str());
    std::vector<std::string> args{"--work", rig.work, "--sz", rig.path + "/tsrc/qzup.zip", "--limit", "60"};
    args.insert(args.end(), noise.begin(), noise.end());
    qztest::PeerProcess sz("serial_relay.py", args);
    // Waits longer than the relay's own limit of 60 seconds, so a stuck sz is ended by the relay
    // and still leaves its output.
    const std::string szOut = sz.output(70000);
    EXPECT_NE(szOut.find("RECEIVED"), std::string::npos) << szOut;
    got = qz::ReadFile(rig.work + "/qzup.zip");
    ASSERT_TRUE(got);
    EXPECT_TRUE(*got == rig.upload);
    const int64_t theirs = Figure(szOut, "SZBYTES");
    // Also catches the -1 of a missing figure, which would make the comparison below useless.
    ASSERT_GT(theirs, static_cast<int64_t>(rig.upload.size()));
    std::printf("bytes on the noisy line for %zu: ours %lld, sz %lld\n", rig.upload.size(),
                static_cast<long long>(ours), static_cast<long long>(theirs));
    EXPECT_GT(ours, static_cast<int64_t>(rig.upload.size()));
    // At most one and a half times the bytes of sz, written without fractions: if sz needs 800000,
    // we may need 1200000.
    EXPECT_LE(ours * 2, theirs * 3) << "ours " << ours << ", sz " << theirs;
}

// The peer stops reading in the middle of the stream: the run ends with its
// error once the line has taken nothing for the stall time.
TEST(SerialTransfer, BlockedLineEndsTheRun)
{
    // 4 MiB is far more than the terminal buffers hold, so writing must come to a halt once the
    // peer stops reading.
    SerialRig rig(4 << 20);
    qztest::PeerProcess peer("blocked_line.py", {});
    ASSERT_FALSE(peer.link.empty());
    RecordingSerialHost host;
    SerialConfig cfg = rig.Config(peer.link);
    cfg.lineStallMs = 1500;
    SerialTransfer run(cfg, host);
    ASSERT_TRUE(run.Start(NowMs()));
    // When the upload was first seen, with 0 for not yet. Drive can't record this, hence the
    // separate loop.
    int64_t uploading = 0;
    const int64_t end = NowMs() + 30000;
    while (run.Running() && NowMs() < end) {
        run.Poll(NowMs(), 20);
        if (!uploading && run.state() == SerialTransfer::State::Uploading)
            uploading = NowMs();
    }
    ASSERT_GT(uploading, 0);
    EXPECT_FALSE(run.Running());
    const int64_t took = NowMs() - uploading;
    EXPECT_GE(took, cfg.lineStallMs);
    // The extra five seconds cover the data that still flows before the peer stops reading, and a
    // slow machine.
    EXPECT_LT(took, cfg.lineStallMs + 5000);
    // The argument is the stall time in whole seconds: 1500 ms are logged as 1.
    EXPECT_EQ(host.keys, (std::vector<std::string>{"msg_com_wait", "msg_com_open", "err_com_send_stalled:1"}));
    EXPECT_EQ(host.resets, 1);
    EXPECT_EQ(host.successes, 0);
    EXPECT_NE(peer.output(300).find("BLOCKED"), std::string::npos);
}

// Each way a leg can fail ends the run with a text that names the cause,
// and for a silent server says for how long. The server is lrzsz where it
// can show the fault (rz refusing a file it keeps), else the relay playing
// a leg that misbehaves in one way.
TEST(SerialTransfer, EachFailureNamesItsCause)
{
    // A maxSeconds of 0 means that the message takes no number. The silent download uses a relay
    // with no download leg, so after a good upload nobody answers.
    struct Case {
        const char* name;
        std::vector<std::string> relay;
        const char* key;
        int minSeconds = 0; // the logged argument, when the text takes one
        int maxSeconds = 0;
        bool keepsOldFile = false;
        bool noPackage = false;
        int xmodemTimeoutMs = 2500; // no block for this long ends the download
    } cases[] = {
        {"upload: server silent", {"--legs", "handshake,up", "--up-play", "silent"}, "err_com_send_silent", 3, 4},
        {"upload: server talks noise", {"--legs", "handshake,up", "--up-play", "noise"}, "err_com_send_noanswer", 3, 4},
        {"upload: server cancels", {"--legs", "handshake,up", "--up-play", "cancel"}, "err_com_send_cancelled"},
        {"upload: rz keeps its file", {"--legs", "handshake,up", "--rz-keep"}, "err_com_send_refused", 0, 0, true},
        {"upload: same position again and again", {"--legs", "handshake,up", "--up-play", "rpos-loop"},
         "err_com_send_errors"},
        {"upload: position beyond the file", {"--legs", "handshake,up", "--up-play", "rpos-beyond"},
         "err_com_send_answer"},
        {"upload: no package", {"--legs", "handshake,up"}, "err_com_nopackage", 0, 0, false, true},
        {"download: server silent", {"--legs", "handshake,up"}, "err_com_recv_silent", 2, 3},
        {"download: server talks noise", {"--down-play", "noise"}, "err_com_recv_noanswer", 2, 3},
        {"download: server cancels", {"--down-play", "cancel"}, "err_com_recv_cancelled"},
        // Eleven damaged blocks, each after a NAK, take longer than 2.5 s.
        {"download: damaged blocks", {"--down-play", "damaged"}, "err_com_recv_errors", 0, 0, false, false, 20000},
        {"download: block out of order", {"--down-play", "skip"}, "err_com_recv_answer"},
    };
    qz::TMyLang lang;
    // The real language file, so a key without a text in it fails here too.
    lang.ReadFile(QZ_SOURCE_DIR "/dist/dat/lang.xml");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SerialRig rig(3000);
        if (c.keepsOldFile)
            qz::WriteFileAtomic(rig.work + "/qzup.zip", "older");
        if (c.noPackage)
            std::remove((rig.path + "/tsrc/qzup.zip").c_str());
        std::vector<std::string> args{"--work", rig.work, "--limit", "30"};
        args.insert(args.end(), c.relay.begin(), c.relay.end());
        qztest::PeerProcess relay("serial_relay.py", args);
        ASSERT_FALSE(relay.link.empty());
        RecordingSerialHost host;
        SerialConfig cfg = rig.Config(relay.link);
        cfg.zmodemRetryMs = 300;    // eleven silent waits: 3.3 s
        cfg.xmodemTimeoutMs = c.xmodemTimeoutMs;
        SerialTransfer run(cfg, host);
        ASSERT_TRUE(run.Start(NowMs()));
        Drive(run, 40000);
        EXPECT_FALSE(run.Running());
        ASSERT_FALSE(host.keys.empty());
        const std::string last = host.keys.back();
        // Without a colon find gives npos and substr keeps the whole string, so keys without an
        // argument need no special case.
        const std::string key = last.substr(0, last.find(':'));
        EXPECT_EQ(key, c.key) << last;
        EXPECT_EQ(host.resets, 1);
        if (c.maxSeconds > 0) {
            const int seconds = qz::ParseInt(last.substr(last.find(':') + 1)).value_or(-1);
            EXPECT_GE(seconds, c.minSeconds) << last;
            EXPECT_LE(seconds, c.maxSeconds) << last;
        }
        // The text the user reads names the cause and, where it takes one, the seconds.
        const std::string text = lang.GetText("transfer", key);
        EXPECT_FALSE(text.empty()) << key;
        EXPECT_EQ(text.find("Code"), std::string::npos) << text;
        // The placeholder must be there exactly when a number is logged; otherwise the user would
        // read a bare %s or miss the seconds.
        EXPECT_EQ(text.find("%s") != std::string::npos, c.maxSeconds > 0) << text;
        if (c.keepsOldFile) {
            // A refused upload must leave the server's file as it was.
            EXPECT_EQ(qz::ReadFile(rig.work + "/qzup.zip").value_or(""), "older");
        }
    }
}

// sx behind the relay, once killed in the middle of the download and once
// on a line that flips bits: the first is silence (for the time-out, whose
// silent waits are no damaged blocks), the second damage. The waits keep
// their proportion: many silent block waits fit into the time-out.
TEST(SerialTransfer, DownloadTellsSilenceFromDamage)
{
    struct Case {
        const char* name;
        std::vector<std::string> relay;
        const char* key;
        int timeoutMs;
    } cases[] = {
        {"sx killed after 1500 bytes", {"--down-kill-after", "1500"}, "err_com_recv_silent", 4000},
        {"every 50th byte flipped", {"--down-flip-every", "50"}, "err_com_recv_errors", 30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A reply of more than 20000 bytes is still far from done after 1500, so the kill falls in
        // the middle of the download.
        SerialRig rig(3000, 20000);
        std::vector<std::string> args{"--work", rig.work, "--send", rig.path + "/reply.zip", "--limit", "40"};
        args.insert(args.end(), c.relay.begin(), c.relay.end());
        qztest::PeerProcess relay("serial_relay.py", args);
        ASSERT_FALSE(relay.link.empty());
        RecordingSerialHost host;
        SerialConfig cfg = rig.Config(relay.link);
        // Twenty silent waits of 200 ms fit into the 4000 ms of the first case. In the second a
        // flip every 50 bytes hits each block of 128 or more, so none gets through, and the long
        // time-out leaves the end to the error count.
        cfg.xmodemBlockWaitMs = 200;
        cfg.xmodemTimeoutMs = c.timeoutMs;
        SerialTransfer run(cfg, host);
        ASSERT_TRUE(run.Start(NowMs()));
        Drive(run, 50000);
        EXPECT_FALSE(run.Running());
        ASSERT_FALSE(host.keys.empty());
        const std::string last = host.keys.back();
        EXPECT_EQ(last.substr(0, last.find(':')), c.key) << last;
        // Compares as a string, since == on two char pointers would compare addresses.
        if (std::string(c.key) == "err_com_recv_silent") {
            // The seconds since the last byte: the whole time-out.
            const int seconds = qz::ParseInt(last.substr(last.find(':') + 1)).value_or(-1);
            // One second of play either way for rounding and polling: 4000 ms allow 3 to 5.
            EXPECT_GE(seconds, c.timeoutMs / 1000 - 1) << last;
            EXPECT_LE(seconds, c.timeoutMs / 1000 + 1) << last;
            const std::string out = relay.output(200);
            EXPECT_NE(out.find("KILLED"), std::string::npos) << out;
        } else {
            const std::string log = qz::ReadFile(rig.work + "/relay.log").value_or("");
            EXPECT_NE(log.find("NAK on sector"), std::string::npos) << log;
        }
        EXPECT_EQ(host.successes, 1); // the upload went through
        EXPECT_EQ(host.downloads, 0);
        // Blocks that arrived before the failure must not end up as a package.
        EXPECT_FALSE(qz::ReadFile(rig.path + "/trecv/qzdn.zip"));
    }
}

} // namespace
