// The socket link and the IP transfer protocol, against the loopback server
// of tests/peers/transfer_server.py and Python's hashlib.
#include "compiler/transfer/ipleg.h"
#include "compiler/transfer/ipprotocol.h"
#include "compiler/transfer/socketlink.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/net/socket.h"
#include "platform/strings.h"
#include "platform/zip.h"
#include "transfer/peer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <chrono>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace qz::transfer;

namespace {

// Tests the transfer code from its small parts up to a complete RunIpLeg call. The parser, chunk
// size, signing and check functions are called directly, while the leg runs against peer processes
// on loopback. A leg test builds a Folder with the package to send, starts a peer, fills an
// IpLegInput through TypedInput and passes it on with a RecordingHost. Its outcome is read from
// the recorded message keys, the files in trecv/ and, where a server stores something, the files
// in store/. The Folder must exist before the server starts, since its store path is one of the
// server's arguments.
TEST(SocketLink, ParseHttpReply)
{
    // The body starts after the first blank line, and later blank lines belong to it. An empty
    // string is therefore a valid answer with no body, while failures come back as words: "nouser"
    // for 404, "noconn" for other statuses, a missing blank line or text that is not HTTP.
    struct Case { std::string reply, expected; } cases[] = {
        {"HTTP/1.0 200 OK\r\n\r\n", ""},
        {"HTTP/1.0 200 OK\r\n", "noconn"},
        {"HTTP/1.0 200 OK\r\nX: y\r\n\r\nbody\r\n\r\nmore", "body\r\n\r\nmore"},
        {"HTTP/1.0 404 Not Found\r\n\r\n", "nouser"},
        {"HTTP/1.0 500 Error\r\n\r\nbody", "noconn"},
        {"  HTTP/1.1 200\r\n\r\nx", "x"},
        {"garbage", "noconn"},
        {"", "noconn"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseHttpReply(c.reply), c.expected) << c.reply;
}

TEST(SocketLink, ChunkSizeGrowsAndShrinks)
{
    // Ten calls with 5 add 40960 in all, 4096 a call on average: 4096 + 40960 = 45056. A second
    // argument of 1000 leaves the size alone, 1001 halves it, and 2048 is the floor, so 2048 with
    // 5000 stays as it is.
    int size = 4096;
    for (int i = 0; i < 10; ++i)
        size = NextChunkSize(size, 5);
    EXPECT_EQ(size, 45056);
    EXPECT_EQ(NextChunkSize(45056, 1000), 45056);
    EXPECT_EQ(NextChunkSize(4096, 1001), 2048);
    EXPECT_EQ(NextChunkSize(2048, 5000), 2048);
    EXPECT_EQ(NextChunkSize(8192, 1500), 4096);
}

TEST(SocketLink, RefusedPortAndBadPort)
{
    // A port where nothing listens: bind, note the port, close.
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed sin_port makes bind choose a free port, which getsockname then reports.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    int port = ntohs(a.sin_port);
    ::close(s);
    // The two exchanges report a refused connection differently: HttpExchange returns an empty
    // string, UploadExchange the word "noconn". A caller can't test both in the same way.
    EXPECT_EQ(HttpExchange("127.0.0.1", "get / http/1.0\r\n\r\n", port), "");
    EXPECT_EQ(UploadExchange("127.0.0.1", "get / http/1.0\r\n\r\nx", 1, port), "noconn");
    // A port outside the 16-bit range is an exception, not a failed connection, so callers have to
    // expect both.
    EXPECT_THROW(HttpExchange("127.0.0.1", "x", 70000), std::out_of_range);
    EXPECT_THROW(UploadExchange("127.0.0.1", "x", 1, -1), std::out_of_range);
    // The top-level domain "invalid" is reserved and does not resolve, so this covers a failed
    // name lookup; the result is a negative descriptor.
    EXPECT_LT(ConnectWithTimeout("no-such-host.invalid", 80), 0);
}

// The acknowledgement wait over a socket pair, fed in pieces with pauses.
TEST(SocketLink, WaitUploadAckSegmentation)
{
    // A frame is six bytes: 'x', the count in four bytes with the lowest first, then 'y'. 8192 is
    // 0x2000, so its count bytes are 00 20 00 00; the space in the "byte by byte" case is that
    // 0x20.
    auto frame = [](uint32_t n) {
        std::string f = "x";
        for (int i = 0; i < 4; ++i)
            f.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
        return f + "y";
    };
    // The wait is for 8192 in every case. A frame with another count, or bytes that form no frame,
    // must be passed over without ending the wait, yet must not count as success when nothing
    // better follows.
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        bool expected;
    } cases[] = {
        {"whole", {frame(8192)}, true},
        {"split 4 + 2 with the next frame behind", {frame(4096).substr(0, 4), frame(4096).substr(4) + frame(8192)}, true},
        {"stale count first", {frame(4096), frame(8192)}, true},
        {"byte by byte", {"x", std::string(1, '\0'), " ", std::string(1, '\0'), std::string(1, '\0'), "y"}, true},
        {"noise before the frame", {"abc" + frame(8192)}, true},
        {"stray text only", {"hello!"}, false},
        {"wrong count only", {frame(4096)}, false},
        {"closed", {}, false},
    };
    LinkTimeouts t;
    // Long enough for pieces sent 20 ms apart, and short enough that the cases without a matching
    // frame end soon.
    t.ackMs = 300;
    for (const Case& c : cases) {
        int sv[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
        // The pieces are sent from a second thread so that the pauses fall while WaitUploadAck is
        // already reading. It must be joined before the descriptors are closed, or it could send
        // on a closed one.
        std::thread writer([&] {
            for (const std::string& p : c.pieces) {
                ::send(sv[1], p.data(), p.size(), MSG_NOSIGNAL);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            // Shutting down the write side gives the reader an end of stream, a different way to
            // fail than the silence after a wrong frame.
            if (c.pieces.empty())
                ::shutdown(sv[1], SHUT_WR);
        });
        EXPECT_EQ(WaitUploadAck(sv[0], 8192, {}, t), c.expected) << c.name;
        writer.join();
        ::close(sv[0]);
        ::close(sv[1]);
    }
    // An invalid descriptor gives false even when the awaited count is 0.
    EXPECT_FALSE(WaitUploadAck(-1, 0));
}

// Request codes against an independent MD5 (Python's hashlib).
TEST(IpProtocol, RequestCodeMatchesHashlib)
{
    // The password lengths lie around the 64-byte block: empty, short, exactly 64, and 76
    // characters, where 12 run past the block. Zero bytes, bytes above 0x7F and a message of 5000
    // characters show that data is handled as raw bytes with a length.
    struct Vec { std::string password, tan, message; } vecs[] = {
        {"secret", "Tn01ab", "cmd=upload&hnd=123"},
        {"", "T", ""},
        {std::string(64, 'p'), "abc", std::string("\x00\x01\xff\x1a", 4)},
        {std::string(70, 'q') + "ABCDEF", "TanX", "message"},
        {"\xe4\xf6\xfc", "t", std::string(5000, 'z')},
    };
    // The script fills the password with zero bytes up to 64 and applies the XOR to the first 64
    // bytes only; a longer tail is appended unchanged. The inner digest enters the outer one as
    // its 32 uppercase hex characters, not as 16 raw bytes, so letter case changes the result.
    QStringList args{"-c",
                     "import sys,hashlib\n"
                     "d=sys.stdin.buffer.read().split(b'\\n')\n"
                     "for i in range(0,len(d)-1,3):\n"
                     "  pw,tan,msg=[bytes.fromhex(x.decode()) for x in d[i:i+3]]\n"
                     "  p=pw.ljust(64,b'\\0')\n"
                     "  o=bytes(b^0x5c for b in p[:64])+p[64:]\n"
                     "  n=bytes(b^0x36 for b in p[:64])+p[64:]\n"
                     "  ih=hashlib.md5(n+tan+msg).hexdigest().upper().encode()\n"
                     "  print(hashlib.md5(o+tan+ih).hexdigest().upper())\n"};
    std::string input;
    // Hex lets passwords and messages with zero bytes or line ends travel as single text lines.
    // The unsigned char matters: a negative value would index outside the digit table.
    auto hex = [](const std::string& s) {
        static const char* d = "0123456789abcdef";
        std::string h;
        for (unsigned char c : s) {
            h.push_back(d[c >> 4]);
            h.push_back(d[c & 15]);
        }
        return h;
    };
    // Three lines go out per vector, and an empty value is still a line. Five vectors give 15
    // lines; the script's split sees 16 parts because of the final line end, hence its len(d)-1.
    for (const Vec& v : vecs)
        input += hex(v.password) + "\n" + hex(v.tan) + "\n" + hex(v.message) + "\n";
    QProcess py;
    py.start(qztest::PythonProgram(), args);
    ASSERT_TRUE(py.waitForStarted(5000));
    py.write(QByteArray::fromStdString(input));
    // The script reads its input to the end, so it prints nothing until this channel is closed.
    py.closeWriteChannel();
    ASSERT_TRUE(py.waitForFinished(10000));
    auto lines = qz::SplitLines(py.readAllStandardOutput().toStdString());
    // This has to stop the test on a mismatch, because the loop below uses the line index for vecs
    // as well.
    ASSERT_EQ(lines.size(), std::size(vecs));
    for (size_t i = 0; i < lines.size(); ++i) {
        RequestPads pads(vecs[i].password);
        EXPECT_EQ(pads.RequestCode(vecs[i].tan, vecs[i].message), lines[i]) << i;
    }
}

TEST(IpProtocol, PadsAndWipe)
{
    // 64 + 6 = 70 characters: the first 64 are changed by the XOR, and the six behind them must
    // come out as they went in.
    std::string pw = std::string(64, 'a') + "uvwxyz";
    RequestPads pads(pw);
    ASSERT_EQ(pads.Outer().size(), 70u);
    EXPECT_EQ(pads.Outer().substr(64), "uvwxyz");
    EXPECT_EQ(pads.Inner().substr(64), "uvwxyz");
    EXPECT_EQ(static_cast<uint8_t>(pads.Outer()[0]), 'a' ^ 0x5C);
    EXPECT_EQ(static_cast<uint8_t>(pads.Inner()[0]), 'a' ^ 0x36);
    RequestPads shortPads("ab");
    EXPECT_EQ(shortPads.Outer().size(), 64u);
    // The last byte of the padded block is 0, and 0 ^ 0x5C is 0x5C, which shows that short
    // passwords are filled with zeros before the XOR.
    EXPECT_EQ(static_cast<uint8_t>(shortPads.Outer()[63]), 0x5C);
    pads.Wipe();
    EXPECT_TRUE(pads.Outer().empty());
    EXPECT_TRUE(pads.Inner().empty());
}

TEST(IpProtocol, UploadRequestLayout)
{
    RequestPads pads("pw");
    Session s{"TaN", "42"};
    std::string package(20000, 'P');
    std::string r = BuildUploadRequest(pads, s, package);
    // The code in the request line signs just the text "cmd=upload&hnd=42", without the path and
    // without the code parameter itself.
    const std::string line = "get /qzadmin?cmd=upload&hnd=42&code=" + pads.RequestCode("TaN", "cmd=upload&hnd=42")
                             + " http/1.0\r\n\r\n";
    ASSERT_EQ(r.substr(0, line.size()), line);
    std::string body = r.substr(line.size());
    // 4 length bytes + 20000 package bytes + 32 code characters = 20036, or 0x4E44. The length
    // field holds 44 4E 00 00, so it counts the whole body, itself and the code included.
    ASSERT_EQ(body.size(), 20036u);
    EXPECT_EQ(body.substr(0, 4), std::string("\x44\x4E\x00\x00", 4));
    EXPECT_EQ(body.substr(4, 20000), package);
    // The trailing code covers the length field as well as the package, so a changed length fails
    // the check too.
    EXPECT_EQ(body.substr(20004), pads.RequestCode("TaN", body.substr(0, 20004)));
}

TEST(IpProtocol, RepliesAndChecks)
{
    EXPECT_EQ(ParsePortalReply("x\r\nurl=http://192.168.1.20/start\r\n").value_or("-"), "192.168.1.20");
    EXPECT_FALSE(ParsePortalReply("url=http://192.168.1.20:8080/"));
    EXPECT_FALSE(ParsePortalReply("url=http://192.168.1.20"));
    EXPECT_FALSE(ParsePortalReply("URL=HTTP://192.168.1.20/"));
    EXPECT_FALSE(ParsePortalReply("url=http://256.1.1.1/"));

    // Tag and attribute names match in either case, here even with "hnd" closed by "Hnd", while
    // the values keep their case. An empty or missing value, or a handle of 120 digits, makes the
    // whole reply invalid.
    auto s = ParseInitReply("<qz tan=\"AbCd\"><hnd>77</Hnd></qz>");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->tan, "AbCd");
    EXPECT_EQ(s->handle, "77");
    EXPECT_FALSE(ParseInitReply("<QZ TAN=\"\"><HND>1</HND>"));
    EXPECT_FALSE(ParseInitReply("<QZ TAN=\"a\"><HND></HND>"));
    EXPECT_FALSE(ParseInitReply("<QZ TAN=\"a\">"));
    EXPECT_FALSE(ParseInitReply("<QZ TAN=\"a\"><HND>" + std::string(120, '1') + "</HND>"));

    // The empty name passes because it contains no forbidden character; the leg reports a missing
    // user separately.
    for (const char* ok : {"", "admin", "a.b-C9", "max_m", "a@b", "M\xfcller", "haus_1"})
        EXPECT_FALSE(ForbiddenNameChar(ok)) << ok;
    // With several forbidden characters the first in the name is reported, so "x|'" gives '|'.
    // Printable ones are shown as themselves, CR and LF by name, and space and tab as hex, since
    // they would be invisible in a message.
    struct Bad {
        const char* name;
        char c;
        const char* text;
    } bads[] = {{"a\rb", '\r', "CR"}, {"a\"b", '"', "\""}, {"it's", '\'', "'"},
                {"a\\b", '\\', "\\"}, {"a|b", '|', "|"}, {"x|'", '|', "|"},
                {"a\nb", '\n', "LF"}, {"a b", ' ', "0x20"}, {"a\tb", '\t', "0x09"},
                {"a&cmd=x", '&', "&"}, {"a?b", '?', "?"}, {"a#b", '#', "#"}, {"a%41", '%', "%"}};
    for (const Bad& b : bads) {
        EXPECT_EQ(ForbiddenNameChar(b.name).value_or(0), b.c) << b.name;
        EXPECT_EQ(NameCharText(b.c), b.text) << b.name;
    }
    EXPECT_TRUE(IsSessionToken("Tn01"));
    for (const char* bad : {"", "a b", "a\tb", "a&b", "a\x7f"})
        EXPECT_FALSE(IsSessionToken(bad)) << bad;
    EXPECT_TRUE(IsDottedIPv4("192.168.0.10"));
    for (const char* bad : {"1.2.3", "1.2.3.4.5", "01.2.3.x", "1..2.3", " 1.2.3.4"})
        EXPECT_FALSE(IsDottedIPv4(bad)) << bad;

    RequestPads pads("pw");
    std::string payload = "PKDATA";
    std::string code = pads.RequestCode("T", payload);
    std::string_view got;
    // The reply needs a name of its own: got is only a view, and a temporary string would be gone
    // before the comparison below.
    const std::string reply = payload + code;
    EXPECT_EQ(CheckUploadReply(pads, "T", reply, &got), ReplyCheck::Ok);
    EXPECT_EQ(got, payload);
    // The first six characters are the lowercased payload, followed by the lowercased code, so
    // neither part matches what was signed.
    EXPECT_EQ(CheckUploadReply(pads, "T", qz::LowerAscii(payload + code).substr(0, 6) + qz::LowerAscii(code)),
              ReplyCheck::BadCode);
    // A code with no payload in front of it is too short, even though it is a well-formed code.
    EXPECT_EQ(CheckUploadReply(pads, "T", code), ReplyCheck::TooShort);
    // Days since 1899-12-30 times 10000: after 2024 and before 2100.
    EXPECT_GT(DummyStamp(), 45292LL * 10000);
    EXPECT_LT(DummyStamp(), 73051LL * 10000);
}

// --- the leg against the loopback server ------------------------------------

class RecordingHost : public IpLegHost {
public:
    void Log(const std::string& key, const std::string& arg) override
    {
        // Empty arguments are left out of args, so a position in args does not correspond to the
        // same position in keys.
        keys.push_back(key);
        if (!arg.empty())
            args.push_back(arg);
    }
    void ShowNetProgress(int64_t total) override { shownTotal = total; }
    LinkHooks Hooks() override { return {}; }
    std::vector<std::string> keys;
    std::vector<std::string> args;
    // Stays -1 if the leg never shows progress, which keeps that apart from a total of 0.
    int64_t shownTotal = -1;
};

struct Folder {
    QTemporaryDir dir;
    std::string path = dir.path().toStdString();
    // Lays out the folders the leg and the server use and writes the package as tsrc/qzup.zip. A
    // size of 0 still writes the file, only empty.
    explicit Folder(size_t packageSize = 3000)
    {
        ::mkdir((path + "/tsrc").c_str(), 0700);
        ::mkdir((path + "/trecv").c_str(), 0700);
        ::mkdir((path + "/store").c_str(), 0700);
        std::string pkg;
        // The fixed start value gives the same bytes on every run, so a failure can be repeated,
        // and package keeps a copy to compare with what the server stored.
        uint32_t x = 12345;
        for (size_t i = 0; i < packageSize; ++i) {
            x = x * 1103515245 + 12345;
            pkg.push_back(static_cast<char>(x >> 24));
        }
        package = pkg;
        qz::WriteFileAtomic(path + "/tsrc/qzup.zip", pkg);
    }
    std::string package;
};

// Gives an input that succeeds against a matching server; tests then change single fields. The
// port is kept as text because the leg parses it itself. The short timeouts let the silent
// scenarios end quickly.
IpLegInput TypedInput(const Folder& f, int port, std::string user = "admin", std::string pw = "secret")
{
    IpLegInput in;
    in.user = std::move(user);
    in.password = std::move(pw);
    in.route = IpRoute::Typed;
    in.typedHost = "127.0.0.1";
    in.typedPort = std::to_string(port);
    in.programFolder = f.path;
    in.timeouts.receiveMs = 700;
    in.timeouts.ackMs = 700;
    in.timeouts.connectMs = 2000;
    in.replyTimeoutMs = 700;
    return in;
}

using Keys = std::vector<std::string>;
// These three lists differ only in the last key, which carries the outcome; "msg_net_close" is
// logged for failed uploads as well.
const Keys kSuccess{"msg_net_connect", "msg_net_open", "msg_net_close", "msg_net_success"};
const Keys kAuth{"msg_net_connect", "msg_net_open", "msg_net_close", "err_net_auth"};
const Keys kNoUp{"msg_net_connect", "msg_net_open", "msg_net_close", "err_net_noup"};

TEST(IpLeg, ServerScenarios)
{
    // accepted and success are separate facts. With "bad_reply_sig" the server has stored the
    // package, yet the leg fails with "err_net_auth" because the reply does not pass its check.
    struct Case {
        std::string scenario;
        std::string password;
        size_t packageSize;
        Keys keys;
        bool accepted; // the server took the package
    } cases[] = {
        {"success", "secret", 3000, kSuccess, true},
        {"success", "secret", 0, kSuccess, true},
        {"lower_marker", "secret", 3000, kSuccess, true},
        {"split_ack", "secret", 400000, kSuccess, true},
        {"noise_ack", "secret", 100000, kSuccess, true},
        {"version106", "secret", 3000, kSuccess, true},
        {"unknown_user", "secret", 3000, {"msg_net_connect", "msg_net_open", "msg_net_close", "err_net_auth"}, false},
        {"success", "wrong", 3000, kAuth, false},
        {"bad_reply_sig", "secret", 3000, kAuth, true},
        {"silent_init", "secret", 3000, {"msg_net_connect", "err_net_connect"}, false},
        {"silent_ack", "secret", 30000, kNoUp, false},
        {"silent_reply", "secret", 3000, kNoUp, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario + " " + c.password + " " + std::to_string(c.packageSize));
        Folder f(c.packageSize);
        qztest::PeerProcess server("transfer_server.py",
                                   {"--scenario", c.scenario, "--users", "admin:secret", "--store", f.path + "/store"});
        ASSERT_GT(server.port, 0);
        RecordingHost host;
        IpLegResult r = RunIpLeg(TypedInput(f, server.port, "admin", c.password), host);
        EXPECT_EQ(host.keys, c.keys);
        EXPECT_EQ(r.success, c.keys == kSuccess);
        auto received = qz::ReadFile(f.path + "/store/received.zip");
        EXPECT_EQ(received.has_value(), c.accepted);
        if (received) {
            // Compared inside EXPECT_TRUE so that a mismatch does not print up to 400000 bytes of
            // binary data.
            EXPECT_TRUE(*received == f.package);
        }
        if (c.keys.size() >= 2 && c.keys[1] == "msg_net_open" && c.scenario != "unknown_user") {
            // The total covers the whole body, not just the package: 4 length bytes and 32 code
            // characters are added, so 3000 shows as 3036 and an empty package as 36.
            EXPECT_EQ(host.shownTotal, static_cast<int64_t>(c.packageSize) + 36);
        }
        if (c.password == "wrong") {
            // The server's own record shows that the wrong password was turned down there, and not
            // by a check before sending.
            EXPECT_TRUE(qz::ReadFile(f.path + "/store/rejected"));
        }
        if (r.success) {
            EXPECT_EQ(host.args, std::vector<std::string>{"127.0.0.1"});
            // Folders junked: sub/debug.htm lands in trecv/ itself.
            for (const char* name : {"qzdn.zip", "version.dat", "prot.dat", "debug.htm", "rem.dat"})
                EXPECT_TRUE(qz::ReadFile(f.path + "/trecv/" + name)) << name;
            EXPECT_EQ(*qz::ReadFile(f.path + "/trecv/version.dat"),
                      c.scenario == "version106" ? "106\r\n" : "107\r\n");
            EXPECT_GE(r.stats.chunks, 1);
        } else {
            // A failed leg leaves no reply package behind, even where the server did answer.
            EXPECT_FALSE(qz::ReadFile(f.path + "/trecv/qzdn.zip"));
        }
        if (c.scenario == "split_ack") {
            // Makes sure that this case really sends several chunks; otherwise split
            // acknowledgements would hardly be exercised.
            EXPECT_GT(r.stats.chunks, 5);
        }
    }
}

TEST(IpLeg, ReplyNeverReplacesExistingFiles)
{
    Folder f;
    // Placed before the run so that the reply brings a file of the same name. The leg still
    // succeeds, and the file already there wins.
    qz::WriteFileAtomic(f.path + "/trecv/prot.dat", "older");
    qztest::PeerProcess server("transfer_server.py", {"--store", f.path + "/store"});
    RecordingHost host;
    EXPECT_TRUE(RunIpLeg(TypedInput(f, server.port), host).success);
    EXPECT_EQ(*qz::ReadFile(f.path + "/trecv/prot.dat"), "older");
}

TEST(IpLeg, InputChecksBeforeTheNetwork)
{
    Folder f;
    // Each case spoils one thing in a valid input. Without "msg_net_connect" among the keys the
    // leg stopped before connecting; only the last case gets that far.
    struct Case {
        const char* name;
        std::function<void(IpLegInput&)> change;
        Keys keys;
    } cases[] = {
        {"no password", [](IpLegInput& in) { in.password.clear(); }, {"err_nopw"}},
        {"neither", [](IpLegInput& in) { in.password.clear(); in.user.clear(); }, {"err_nouser", "err_nopw"}},
        {"typed port empty", [](IpLegInput& in) { in.typedPort.clear(); }, {"err_ip_port"}},
        {"typed port text", [](IpLegInput& in) { in.typedPort = "8o"; }, {"err_ip_port"}},
        {"remote without line", [](IpLegInput& in) { in.route = IpRoute::Remote; }, {"err_ip_port"}},
        {"nothing listens", [](IpLegInput& in) { in.typedPort = "1"; }, {"msg_net_connect", "err_net_connect"}},
    };
    for (const Case& c : cases) {
        IpLegInput in = TypedInput(f, 9);
        c.change(in);
        RecordingHost host;
        EXPECT_FALSE(RunIpLeg(in, host).success) << c.name;
        EXPECT_EQ(host.keys, c.keys) << c.name;
    }
    // 70000 is a number, so it passes the check that refuses "8o". The range error comes only
    // after "msg_net_connect" is logged, and it leaves RunIpLeg as an exception.
    IpLegInput in = TypedInput(f, 70000);
    RecordingHost host;
    EXPECT_THROW(RunIpLeg(in, host), std::out_of_range);
    EXPECT_EQ(host.keys, Keys{"msg_net_connect"});
}

// Names reach the server as typed; only the characters no edit field keeps
// are refused, each by its own message, and then nothing is sent.
TEST(IpLeg, UserNamesAsTyped)
{
    Folder f;
    const std::vector<std::string> names{"max_m", "a@b", "M\xfcller", "a.b-C9"};
    std::string users;
    // The names are Windows-1252 bytes, but the argument is passed as UTF-8: the single byte FC in
    // the third name becomes C3 BC.
    for (const std::string& n : names)
        users += (users.empty() ? "" : ",") + qz::Cp1252ToUtf8(n) + ":secret";
    qztest::PeerProcess server("transfer_server.py", {"--users", users, "--store", f.path + "/store"});
    ASSERT_GT(server.port, 0);
    for (const std::string& n : names) {
        RecordingHost host;
        EXPECT_TRUE(RunIpLeg(TypedInput(f, server.port, n), host).success) << n;
        EXPECT_EQ(host.keys, kSuccess) << n;
        // Removed so that the next name does not start with the reply package of the one before.
        std::remove((f.path + "/trecv/qzdn.zip").c_str());
    }
    std::string seen;
    for (const std::string& n : names)
        seen += n + "\n";
    // The stored list has to equal the typed bytes, one name per line in the order of the runs, so
    // any conversion or escaping on the way would show.
    EXPECT_EQ(qz::ReadFile(f.path + "/store/init_users").value_or(""), seen);

    // The file is removed first so that its absence at the end proves that none of the refused
    // names reached the server.
    std::remove((f.path + "/store/init_users").c_str());
    for (const char* bad : {"max\rm", "a\"b", "o'neil", "dom\\user", "a|b", "a&cmd=x", "a b", "a\nb"}) {
        RecordingHost host;
        EXPECT_FALSE(RunIpLeg(TypedInput(f, server.port, bad), host).success) << bad;
        ASSERT_EQ(host.keys, Keys{"err_user_char"}) << bad;
        // The message carries the readable form of the character, not the name, so a line feed
        // arrives as "LF".
        EXPECT_EQ(host.args, std::vector<std::string>{NameCharText(*ForbiddenNameChar(bad))}) << bad;
    }
    EXPECT_FALSE(qz::ReadFile(f.path + "/store/init_users"));
}

TEST(IpLeg, PortalRoute)
{
    Folder f;
    qztest::PeerProcess server("transfer_server.py", {"--store", f.path + "/store"});
    qztest::PeerProcess portal("portal.py", {"--answer", "good=hello\\nurl=http://127.0.0.1/start\\n",
                                             "--answer", "haus_1=url=http://127.0.0.1/\\n",
                                             "--answer", "withport=url=http://127.0.0.1:8080/\\n"});
    ASSERT_GT(portal.port, 0);
    auto input = [&](const std::string& name) {
        IpLegInput in = TypedInput(f, server.port);
        in.route = IpRoute::Portal;
        in.portalHost = "127.0.0.1";
        in.portalName = name;
        // Two ports are in play: portalHttpPort is where the portal is asked, portalPort is where
        // the transfer then connects. The portal's answer supplies only the host.
        in.portalPort = std::to_string(server.port);
        in.portalHttpPort = portal.port;
        return in;
    };
    RecordingHost ok;
    EXPECT_TRUE(RunIpLeg(input("good"), ok).success);
    Keys expected{"msg_net_portal"};
    expected.insert(expected.end(), kSuccess.begin(), kSuccess.end());
    EXPECT_EQ(ok.keys, expected);

    RecordingHost underscore;
    EXPECT_TRUE(RunIpLeg(input("haus_1"), underscore).success);
    EXPECT_EQ(underscore.keys, expected);

    // An answer with a port and a name the portal does not know end alike: no host is found, so
    // the missing address is reported after the portal error.
    for (const char* name : {"withport", "unknown"}) {
        RecordingHost bad;
        EXPECT_FALSE(RunIpLeg(input(name), bad).success);
        EXPECT_EQ(bad.keys, (Keys{"msg_net_portal", "err_net_online", "err_ip_port"})) << name;
    }
    // "msg_net_portal" is missing from the keys, so these names are refused before the portal is
    // asked.
    for (const char* name : {"haus|1", "haus\"1", "bad name"}) {
        RecordingHost bad;
        EXPECT_FALSE(RunIpLeg(input(name), bad).success);
        EXPECT_EQ(bad.keys, Keys{"err_name_char"}) << name;
    }
}

} // namespace

namespace {

// Replies that break their limits: each is refused within its deadline,
// with the message that says why, and nothing of it reaches trecv/. The
// bound on the time only proves that nothing hangs.
TEST(IpLeg, RefusedReplies)
{
    using Clock = std::chrono::steady_clock;
    const std::string big = std::to_string(kMaxShortReplyBytes);
    const Keys connect{"msg_net_connect"};
    auto initKeys = [&](Keys tail) {
        Keys k = connect;
        k.insert(k.end(), tail.begin(), tail.end());
        return k;
    };
    // The specific fault comes first, then the same two messages that follow an unusable portal
    // answer.
    auto portalKeys = [](std::string fault) { return Keys{"msg_net_portal", fault, "err_net_online", "err_ip_port"}; };
    auto uploadKeys = [](std::string fault) {
        return Keys{"msg_net_connect", "msg_net_open", "msg_net_close", std::move(fault)};
    };
    struct Case {
        const char* name;
        const char* peer;     // hostile_http.py or transfer_server.py
        const char* scenario;
        bool portal;          // the portal answers, not the server
        Keys keys;
    } cases[] = {
        {"init: announced 4 GB", "hostile_http.py", "oversized", false, initKeys({"err_net_toolarge"})},
        {"init: endless reply", "hostile_http.py", "endless", false, initKeys({"err_net_toolarge"})},
        {"init: huge header", "hostile_http.py", "hugeheader", false, initKeys({"err_net_bigheader"})},
        {"init: cut reply", "hostile_http.py", "cut", false, initKeys({"err_net_cut"})},
        {"init: stalled reply", "hostile_http.py", "stall", false, initKeys({"err_net_silent"})},
        {"init: byte drip", "hostile_http.py", "drip", false, initKeys({"err_net_slow"})},
        {"portal: announced 4 GB", "hostile_http.py", "oversized", true, portalKeys("err_net_toolarge")},
        {"portal: cut reply", "hostile_http.py", "cut", true, portalKeys("err_net_cut")},
        {"portal: byte drip", "hostile_http.py", "drip", true, portalKeys("err_net_slow")},
        {"upload: announced 4 GB", "transfer_server.py", "huge_reply", false, uploadKeys("err_net_toolarge")},
        {"upload: header without end", "transfer_server.py", "endless_header_reply", false,
         uploadKeys("err_net_bigheader")},
        {"upload: cut reply", "transfer_server.py", "cut_reply", false, uploadKeys("err_net_cut")},
        {"upload: stalled reply", "transfer_server.py", "stall_reply", false, uploadKeys("err_net_silent")},
        {"upload: byte drip", "transfer_server.py", "drip_reply", false, uploadKeys("err_net_slow")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        // The two peers take different options: the transfer server needs a store folder, the
        // hostile one a size.
        const bool upload = std::string(c.peer) == "transfer_server.py";
        std::vector<std::string> args{"--scenario", c.scenario};
        if (upload)
            args.insert(args.end(), {"--store", f.path + "/store"});
        else
            args.insert(args.end(), {"--size", "1048576"});
        qztest::PeerProcess peer(c.peer, args);
        ASSERT_GT(peer.port, 0);
        IpLegInput in = TypedInput(f, peer.port);
        // Two limits work together. A stalled reply trips the 700 ms of silence, while a byte drip
        // keeps breaking the silence and is ended only by the 1500 ms for the whole exchange. With
        // receiveMs at or above the deadline the two faults could not be told apart.
        in.timeouts.exchangeMs = 1500;
        in.timeouts.uploadReplyMs = 1500;
        in.timeouts.receiveMs = 700; // a silence, shorter than the deadline
        in.replyTimeoutMs = 700;
        if (c.portal) {
            in.route = IpRoute::Portal;
            in.portalHost = "127.0.0.1";
            in.portalName = "haus";
            // No portal case yields a host, so this port is not contacted.
            in.portalPort = "1";
            in.portalHttpPort = peer.port;
        }
        RecordingHost host;
        const auto start = Clock::now();
        const IpLegResult r = RunIpLeg(in, host);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(20));
        EXPECT_FALSE(r.success);
        EXPECT_EQ(host.keys, c.keys);
        // Upload replies have a cap of their own, apart from the one for init and portal replies.
        // Portal cases end with "err_ip_port", so the argument checks from here on concern init
        // and upload cases only.
        if (c.keys.back() == "err_net_toolarge") {
            EXPECT_EQ(host.args.back(), upload ? std::to_string(kMaxReplyBytes) : big);
        }
        if (c.keys.back() == "err_net_slow") {
            // The limit is reported in seconds: 1500 ms gives "2", and the 700 ms of silence
            // further down gives "1", not 0.
            EXPECT_EQ(host.args.back(), "2");
        }
        // The cap met is named: a header without end is not a body too large.
        if (c.keys.back() == "err_net_bigheader") {
            EXPECT_EQ(host.args.back(), std::to_string(kMaxReplyHeaderBytes));
        }
        if (c.keys.back() == "err_net_silent") {
            EXPECT_EQ(host.args.back(), "1");
        }
        EXPECT_FALSE(qz::ReadFile(f.path + "/trecv/qzdn.zip"));
    }
}

// The short exchange's reader by itself: the cap holds for the bytes kept.
TEST(SocketLink, ShortReplyKeepsNoMoreThanItsCap)
{
    for (const char* scenario : {"oversized", "endless", "hugeheader"}) {
        SCOPED_TRACE(scenario);
        const bool header = std::string(scenario) == "hugeheader";
        qztest::PeerProcess peer("hostile_http.py", {"--scenario", scenario, "--size", "1048576"});
        ASSERT_GT(peer.port, 0);
        // The guard owns the descriptor and closes it at the end of each pass, also when an ASSERT
        // leaves the test early.
        qz::net::SocketGuard s(ConnectWithTimeout("127.0.0.1", peer.port));
        ASSERT_GE(s.get(), 0);
        ASSERT_GT(SendAll(s.get(), "get / http/1.0\r\n\r\n"), 0);
        std::string reply;
        ReplyFault fault = ReplyFault::None;
        ReceiveAll(s.get(), reply, {}, {}, &fault);
        EXPECT_EQ(fault, header ? ReplyFault::HeaderLarge : ReplyFault::TooLarge);
        // However much the peer sends, the buffer may hold at most both caps and one byte more, so
        // memory use does not depend on the announced or actual size.
        EXPECT_LE(reply.size(), kMaxReplyHeaderBytes + kMaxShortReplyBytes + 1);
    }
    // A whole reply with its length is taken.
    qztest::PeerProcess ok("hostile_http.py", {"--scenario", "ok", "--body", "<QZ TAN=\"1\">"});
    // Starts with a fault on purpose: None afterwards proves that the call itself sets the result
    // on success.
    ReplyFault fault = ReplyFault::TooLarge;
    EXPECT_EQ(HttpExchange("127.0.0.1", "get / http/1.0\r\n\r\n", ok.port, {}, {}, &fault), "<QZ TAN=\"1\">");
    EXPECT_EQ(fault, ReplyFault::None);
}

} // namespace
