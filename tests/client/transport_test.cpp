/*
 * Runs TServerLink over real loopback connections, against peers whose scenario makes them stay
 * silent, break off, never end or compress their replies, and against a bare listener that never
 * answers. Tests judge the outcome by FailCount, by the texts a Recorder collects and by the
 * peer's log; Init does the init exchange first where a test needs keys from the server. Reply
 * decoding and inflating are also checked without a connection, on data packed by Deflate.
 */
#include "client/link.h"
#include "client/qzgetcl.h"
#include "app/apptest.h"
#include "peer.h"
#include "platform/gzip.h"
#include "platform/net/socket.h"

#include <chrono>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>
#include <zlib.h>

using namespace qz::client;

namespace {

struct Recorder : TLinkEvents {
    std::vector<std::string> texts;
    void LinkFatal(const std::string& t) override { texts.push_back(t); }
};

// Logs in as anna with the init request, as the login does.
void Init(TServerLink& link, int port, const std::string& password = "geheim")
{
    link.ServerAddr = "127.0.0.1";
    link.ServerPort = static_cast<uint16_t>(port);
    link.Keys.UserPassword = password;
    link.Keys.makeGlobKey();
    link.Keys.HND.clear();
    // A failed ASSERT returns from Init only; the calling test runs on.
    ASSERT_TRUE(link.Keys.takeInitReply(link.getHTTP("cmd=init&user=anna&cid=d1&ref=r", false)));
}

std::string Deflate(const std::string& data)
{
    z_stream z{};
    // The negative window size asks for a raw deflate stream without zlib header or trailer, the
    // form that follows a gzip header.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // The buffer covers the worst case, so a single deflate call with Z_FINISH can complete the
    // stream.
    std::string out(compressBound(data.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = data.size();
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = out.size();
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

} // namespace

TEST(Transport, DefaultWaitIsTenSeconds)
{
    TServerLink link;
    EXPECT_EQ(link.TimeoutMs, 10000);
    EXPECT_EQ(kDefaultTimeoutMs, 10000);
    EXPECT_EQ(link.ServerPort, 80);
}

TEST(Transport, ConnectionRefusedCountsAndFourthFailureReportsOnce)
{
    // Declared before the link, so it outlives the object that holds a pointer to it.
    Recorder rec;
    TServerLink link;
    link.Events = &rec;
    link.ServerAddr = "127.0.0.1";
    const qztest::RefusingTcpPort refusing;
    link.ServerPort = refusing.Port();
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(link.getHTTP("cmd=dum", false), "");
        EXPECT_EQ(link.FailCount, i);
        EXPECT_TRUE(rec.texts.empty());
    }
    link.getHTTP("cmd=dum", false);
    ASSERT_EQ(rec.texts.size(), 1u);
    // The message names the cause of the failure that ended it.
    EXPECT_EQ(rec.texts[0], "Larivo-Connection-Error\nKeine Verbindung zum Server.");
    // Once the failure is reported, neither a text request nor a picture request adds a second
    // message.
    link.getHTTP("cmd=dum", false);
    EXPECT_TRUE(link.getHTTPPic("guiico", "id=a", false, "", TCacheKind::None).isNull());
    EXPECT_EQ(rec.texts.size(), 1u);
}

TEST(Transport, UnresolvableHostFails)
{
    // The .invalid domain is reserved and never resolves, so this does not depend on the network
    // in use.
    EXPECT_LT(qz::net::Connect("no-such-host.invalid", 80, 500), 0);
    EXPECT_TRUE(qz::net::ResolveIPv4("127.0.0.1").has_value());
}

TEST(Transport, FailedExchangesAgainstThePeer)
{
    struct Case {
        const char* scenario;
    } cases[] = {{"silent"}, {"close-early"}, {"keepopen"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        qztest::Peer peer({"--scenario", c.scenario});
        ASSERT_GT(peer.port, 0);
        TServerLink link;
        // Well below the 5000 ms bound checked later, while the default wait of 10000 ms lies
        // above it: a silent exchange that ignored this value would fail the test.
        link.TimeoutMs = 300;
        link.ServerAddr = "127.0.0.1";
        link.ServerPort = static_cast<uint16_t>(peer.port);
        auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(link.getHTTP("cmd=init&user=anna&cid=d1&ref=r", false), "");
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
        // Each scenario has its own peer and link, so the count starts from 0 every time.
        EXPECT_EQ(link.FailCount, 1);
        EXPECT_LT(ms, 5000);
    }
}

TEST(Transport, EndlessReplyIsCappedBySizeAndTime)
{
    qztest::Peer peer({"--scenario", "endless"});
    TServerLink link;
    link.ServerAddr = "127.0.0.1";
    link.ServerPort = static_cast<uint16_t>(peer.port);
    link.MaxReplyBytes = 200000;
    EXPECT_EQ(link.getHTTP("cmd=dum", false), "");
    EXPECT_EQ(link.FailCount, 1);
    // From here the time limit is under test: the byte limit goes to 0 and the reply may run for
    // 300 ms.
    link.MaxReplyBytes = 0;
    link.MaxReplyMs = 300;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(link.getHTTPPic("guiico", "id=x", false, "", TCacheKind::None).isNull());
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
}

TEST(Transport, CompressedRepliesAreInflated)
{
    for (const char* sc : {"normal", "gzip", "gzipflags"}) {
        SCOPED_TRACE(sc);
        qztest::Peer peer({"--scenario", sc});
        TServerLink link;
        Init(link, peer.port);
        EXPECT_FALSE(link.Keys.TAN.empty());
        TListPage page;
        cmdGl(link, 1, 1, 4, page, 4);
        EXPECT_EQ(link.FailCount, 0);
        ASSERT_EQ(page.Count(), 4);
        EXPECT_EQ(page.Lines[0].Txt1, "Licht K\xFC" "che");
        // The first page holds four lines and the list goes on, whichever way the reply was
        // packed.
        EXPECT_TRUE(page.PgDn);
    }
}

TEST(Transport, GzipHeaderWithoutMagicGivesEmptyTextAndNoFailure)
{
    qztest::Peer peer({"--scenario", "badmagic"});
    TServerLink link;
    link.ServerAddr = "127.0.0.1";
    link.ServerPort = static_cast<uint16_t>(peer.port);
    // Starts above 0 so that the 0 afterwards proves a reset. The exchange itself worked; only its
    // body was unusable.
    link.FailCount = 2;
    EXPECT_EQ(link.getHTTP("cmd=init&user=anna&cid=d1&ref=r", false), "");
    EXPECT_EQ(link.FailCount, 0);
}

TEST(Transport, OversizedReplyDoesNotSpoilTheNextOne)
{
    qztest::Peer peer({"--scenario", "oversized-first"});
    TServerLink link;
    Init(link, peer.port);
    TListPage page;
    cmdGl(link, 1, 1, 4, page, 4);
    EXPECT_EQ(page.Count(), 0);
    EXPECT_EQ(link.FailCount, 0);
    // The same link is used again, so anything left over from the oversized reply would show here.
    cmdGl(link, 1, 1, 4, page, 4);
    EXPECT_EQ(page.Count(), 4);
}

TEST(Transport, ErrorBlockShowsServerTextAndStopsRequests)
{
    qztest::Peer peer({"--scenario", "error"});
    Recorder rec;
    TServerLink link;
    link.Events = &rec;
    Init(link, peer.port);
    TLoginDat d;
    cmdLogin(link, d);
    ASSERT_EQ(rec.texts.size(), 1u);
    EXPECT_EQ(rec.texts[0], "Benutzer gesperrt <b>bis morgen</b>");
    // One error block sets the count straight to 4, the value that four failed connections reach,
    // and the next command no longer gets as far as the peer.
    EXPECT_EQ(link.FailCount, 4);
    const size_t before = peer.log().size();
    cmdDum(link);
    EXPECT_EQ(peer.log().size(), before);
}

TEST(Transport, ReplyBodyRules)
{
    bool ok = false;
    // The word gzip counts only in the header; in the body it is plain text.
    EXPECT_EQ(TServerLink::ReplyBody("HTTP/1.0 200 OK\r\n\r\nbody gzip", &ok), "body gzip");
    EXPECT_TRUE(ok);
    EXPECT_EQ(TServerLink::ReplyBody("no header end", &ok), "");
    EXPECT_FALSE(ok);
    // "gzip" in the header with an empty error block is a plain success.
    std::string raw = "X: gzip\r\n\r\n";
    // The length 10 is given because the gzip header holds zero bytes, at which a string built
    // from the bare literal would end. No checksum trailer follows the data, and the reader must
    // manage without it.
    raw += std::string("\x1f\x8b\x08\0\0\0\0\0\0\xff", 10) + Deflate("<QZ><ERROR></ERROR></QZ>");
    EXPECT_EQ(TServerLink::ReplyBody(raw, &ok), "<QZ><ERROR></ERROR></QZ>");
}

TEST(Gzip, InflateCapAndDamage)
{
    const std::string big(1000001, 'a');
    // The limit is inclusive: 1000001 bytes fail against 1000000 and pass against 1000001.
    EXPECT_FALSE(qz::InflateRaw(Deflate(big), 1000000).has_value());
    EXPECT_EQ(qz::InflateRaw(Deflate(big), 1000001)->size(), big.size());
    std::string d = Deflate("hallo welt");
    // A stream cut in half gives no value at all, not the part that could be unpacked.
    EXPECT_FALSE(qz::InflateRaw(d.substr(0, d.size() / 2), 100).has_value());
    EXPECT_FALSE(qz::Gunzip("\x1f\x8a rest of it", 100).has_value());
    // FEXTRA + FNAME + FCOMMENT + FHCRC
    std::string m("\x1f\x8b\x08\x1e\0\0\0\0\0\xff", 10);
    // Flags 0x1e = 2 + 4 + 8 + 16 announce all four optional fields. They follow in fixed order: a
    // two-byte length of 3 with "abc", the name and the comment each closed by a zero byte, then
    // two bytes of header checksum. Skipping one wrongly would start inflating at the wrong byte.
    m += std::string("\x03\0abc", 5) + std::string("name\0", 5) + std::string("comment\0", 8) + "CC";
    m += Deflate("inhalt");
    EXPECT_EQ(qz::Gunzip(m, 100).value_or("?"), "inhalt");
}

TEST(Transport, PicturesComeWithHandleAndNoCode)
{
    qztest::Peer peer;
    TServerLink link;
    Init(link, peer.port);
    QImage img = picIcon(link, "ico_lamp");
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.pixelColor(0, 0), QColor(255, 255, 0));
    // A picture the server lacks comes back null but is no failed exchange.
    EXPECT_TRUE(picIcon(link, "ico_none").isNull());
    EXPECT_EQ(link.FailCount, 0);
    EXPECT_TRUE(peer.has("PIC guiico ico_lamp"));
    // Signed uncounted pictures use the counter of the last command.
    cmdDum(link);
    EXPECT_FALSE(picGraf(link, 3).isNull());
    EXPECT_FALSE(picCamA(link, 3, 4).isNull());
    cmdDum(link);
    EXPECT_TRUE(peer.has("PIC guigraf 3 OK"));
    EXPECT_TRUE(peer.has("PIC guicama 3 OK"));
    // The first cmdDum was request 1; the two signed pictures in between did not raise the
    // counter.
    EXPECT_TRUE(peer.has("REQ 2 cmd=dum"));
    EXPECT_EQ(peer.count("BAD"), 0);
}

// A link that goes while picture fetches still wait for a silent server
// ends their workers first: none of them runs on into the program's exit.
TEST(Transport, ALinkThatGoesEndsItsPictureWorkersFirst)
{
    // This socket accepts connections but never replies, which keeps the workers waiting in their
    // reads.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    // The port was left at 0 for the system to choose; this reads back the one it took.
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len), 0);
    // Held by pointer so that the test can destroy the link at a chosen moment while the workers
    // wait.
    auto link = std::make_unique<TServerLink>();
    link->ServerAddr = "127.0.0.1";
    link->ServerPort = ntohs(a.sin_port);
    int answered = 0;
    for (int k = 0; k < 3; ++k)
        link->getHTTPPicAsync("guiico", "name=ico_lämp€" + std::to_string(k), "", TCacheKind::None,
                              [&](const QImage&, const QByteArray&) { ++answered; });
    std::vector<int> conns;
    // All three connections are accepted before the link goes, so every worker has a connection
    // open by then.
    for (int k = 0; k < 3; ++k) {
        pollfd p{listener, POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 5000), 1);
        conns.push_back(::accept(listener, nullptr, nullptr));
        ASSERT_GE(conns.back(), 0);
    }
    link.reset();
    // Each worker has closed its connection by the time the link is gone.
    for (int fd : conns) {
        char buf[4096];
        ssize_t n = 0;
        // Reads away the request bytes first. After them 0 means the other end has closed, while
        // -1 would mean the connection is still open; MSG_DONTWAIT keeps that case from blocking.
        while ((n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0) {
        }
        EXPECT_EQ(n, 0) << "a worker still holds its connection";
        ::close(fd);
    }
    ::close(listener);
    // Fetches cut off this way never call back.
    EXPECT_EQ(answered, 0);
}
