/*
 * Runs request and reply exchanges over a non-blocking TCP socket, cutting its waits into short
 * slices so that the caller's message loop keeps turning. HttpExchange sends a request and reads a
 * short reply; UploadExchange sends in chunks, each held until the server acknowledges the running
 * body count, then reads a large reply. Both read through ReadReply, which judges size,
 * completeness and time, and only a reply without fault goes on to ParseHttpReply. Waits on a
 * connected socket pass through WaitFor, the one place that checks for a cancel. No state outlives
 * a call: socket, buffers and deadlines are local.
 */
#include "compiler/transfer/socketlink.h"

#include "platform/net/httpreply.h"
#include "platform/net/socket.h"
#include "platform/strings.h"

#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <chrono>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <vector>

namespace qz::transfer {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kReadBuffer = 100000;
constexpr int kSliceMs = 100; // the dialog stays responsive during long waits

bool Cancelled(const LinkHooks& h) { return h.cancelled && h.cancelled(); }
void Pump(const LinkHooks& h)
{
    if (h.pump)
        h.pump();
}

// Failed covers a poll error and a cancel alike, so callers need no separate path for a closing
// dialog.
enum class Wait { Ready, Timeout, Failed };

// Waits for the events in slices, running the message loop between them.
Wait WaitFor(int sock, short events, int timeoutMs, const LinkHooks& hooks)
{
    // A fixed end point keeps the total wait right however many slices or interrupted polls it
    // takes: 250 ms runs as slices of about 100, 100 and 50, then a last poll of 0. A negative
    // time-out counts as 0 and still polls once unless cancelled.
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        if (Cancelled(hooks))
            return Wait::Failed;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left < 0)
            left = 0;
        int slice = static_cast<int>(left < kSliceMs ? left : kSliceMs);
        pollfd p{sock, events, 0};
        int r = ::poll(&p, 1, slice);
        // Poll also reports an error or hang-up, even though it was not asked for, so Ready means
        // only that the next recv or send is worth trying; that call then finds out what happened.
        if (r > 0)
            return Wait::Ready;
        if (r < 0 && errno != EINTR)
            return Wait::Failed;
        if (left == 0)
            return Wait::Timeout;
        if (r == 0)
            Pump(hooks);
    }
}

// One recv; n > 0 bytes, 0 peer closed, -1 failed, -2 try again.
long ReadSome(int sock, char* buf, size_t max)
{
    ssize_t n = ::recv(sock, buf, max, 0);
    if (n < 0)
        return (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) ? -2 : -1;
    return static_cast<long>(n);
}

void CheckPort(int port)
{
    if (port < 0 || port > 65535)
        throw std::out_of_range("port " + std::to_string(port) + " out of range");
}

// Acknowledge what arrived at once. A server that writes its frames with
// Nagle on holds each frame until its previous one is acknowledged; our
// delayed ACK would then stall every chunk for tens of milliseconds. Linux
// drops quick-ACK mode again by itself, so it is set after every read.
void QuickAck(int sock)
{
#ifdef TCP_QUICKACK
    int one = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
#else
    (void)sock;
#endif
}

int64_t Elapsed(Clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

// Reads a reply into stream until the peer closes, falls silent for idleMs,
// a read fails or the announced length has come. A reply with a body larger
// than maxBodyBytes (or announced so) or a header beyond its cap, shorter
// than announced, not whole within deadlineMs or broken off by silence
// (its header unfinished or its announced length not reached) is refused.
// onPiece sees the running total after each read.
ReplyFault ReadReply(int sock, std::string& stream, int idleMs, int deadlineMs, size_t maxBodyBytes,
                     const LinkHooks& hooks, const std::function<void(int64_t)>& onPiece)
{
    net::ReplyScanner scan(maxBodyBytes, kMaxReplyHeaderBytes);
    // Set once for the whole reply, while idleMs starts afresh at every read; a peer that trickles
    // single bytes never trips the idle wait but does run into this.
    const auto deadline = Clock::now() + std::chrono::milliseconds(deadlineMs);
    std::vector<char> buf(kReadBuffer);
    int64_t total = 0;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return ReplyFault::TooSlow;
        // The shorter of the two limits bounds the wait, and this flag remembers which one it was:
        // with 5000 ms left and idleMs at 15000, a time-out means TooSlow, not silence.
        const bool deadlineFirst = left < idleMs;
        const Wait w = WaitFor(sock, POLLIN, deadlineFirst ? static_cast<int>(left) : idleMs, hooks);
        if (w == Wait::Timeout && deadlineFirst)
            return ReplyFault::TooSlow;
        // Silence in the middle of a reply leaves it unfinished; silence
        // after a reply without a length ends it, and no byte at all is no
        // reply.
        if (w == Wait::Timeout && total > 0 && (!scan.HeaderDone() || !scan.Whole(stream.size())))
            return ReplyFault::Silent;
        if (w != Wait::Ready)
            break;
        long n = ReadSome(sock, buf.data(), std::min(buf.size(), scan.Room(stream.size())));
        if (n == -2)
            continue;
        if (n <= 0)
            break;
        stream.append(buf.data(), static_cast<size_t>(n));
        total += n;
        if (!scan.Feed(stream))
            return scan.Breached() == net::ReplyScanner::Breach::Header ? ReplyFault::HeaderLarge
                                                                        : ReplyFault::TooLarge;
        if (onPiece)
            onPiece(total);
        Pump(hooks);
        // Ends at the announced length without waiting for the peer to close, which a server that
        // keeps the connection open might not do before the idle time-out.
        if (scan.HeaderDone() && scan.Length() && stream.size() - scan.BodyStart() >= *scan.Length())
            break;
    }
    return scan.Whole(stream.size()) ? ReplyFault::None : ReplyFault::Cut;
}

void SetFault(ReplyFault* out, ReplyFault f)
{
    if (out)
        *out = f;
}

} // namespace

int ConnectWithTimeout(const std::string& host, int port, const LinkTimeouts& t)
{
    // Checked before the cast below, which would turn 65536 into port 0.
    if (port < 0 || port > 65535 || host.empty())
        return net::kInvalidSocket;
    int s = net::Connect(host, static_cast<uint16_t>(port), t.connectMs);
    if (s >= 0) {
        // Stop-and-wait per chunk: the tail of a chunk must not wait for
        // Nagle's algorithm.
        int one = 1;
        ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return s;
}

long SendAll(int sock, std::string_view text, const LinkHooks& hooks, const LinkTimeouts& t)
{
    if (sock < 0)
        return 0;
    size_t sent = 0;
    while (sent < text.size()) {
        if (WaitFor(sock, POLLOUT, t.sendMs, hooks) != Wait::Ready)
            return 0;
        // The non-blocking socket may take only part of the text, so the loop resumes at sent.
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE, which by default would end the process.
        ssize_t n = ::send(sock, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return 0;
        }
        Pump(hooks);
        if (n == 0)
            break;
        sent += static_cast<size_t>(n);
    }
    return static_cast<long>(sent);
}

int64_t ReceiveAll(int sock, std::string& stream, const LinkHooks& hooks, const LinkTimeouts& t,
                   ReplyFault* fault)
{
    SetFault(fault, ReplyFault::None);
    if (sock < 0)
        return 0;
    const size_t before = stream.size();
    const ReplyFault f = ReadReply(sock, stream, t.receiveMs, t.exchangeMs, kMaxShortReplyBytes, hooks, {});
    SetFault(fault, f);
    return static_cast<int64_t>(stream.size() - before);
}

// Starts from kNoConn and replaces it for two codes only: "HTTP/1.1 200 OK" gives the body and 404
// gives kNoUser. Any other code, a status line without a second word, or a 200 without the blank
// line after its header stays kNoConn.
std::string ParseHttpReply(std::string_view reply)
{
    std::string result(kNoConn);
    size_t lf = reply.find('\n');
    std::string status = Trim(std::string(reply.substr(0, lf)));
    // Second blank-separated word.
    size_t a = status.find(' ');
    std::string code;
    if (a != std::string::npos) {
        size_t b = status.find_first_not_of(' ', a);
        if (b != std::string::npos) {
            size_t e = status.find(' ', b);
            code = status.substr(b, e == std::string::npos ? std::string::npos : e - b);
        }
    }
    if (code == "200") {
        size_t h = reply.find("\r\n\r\n");
        if (h != std::string_view::npos)
            result.assign(reply.substr(h + 4));
    } else if (code == "404") {
        result.assign(kNoUser);
    }
    return result;
}

std::string HttpExchange(const std::string& host, std::string_view request, int port,
                         const LinkHooks& hooks, const LinkTimeouts& t, ReplyFault* fault)
{
    CheckPort(port);
    SetFault(fault, ReplyFault::None);
    std::string result;
    net::SocketGuard sock(ConnectWithTimeout(host, port, t));
    if (sock.get() < 0)
        return result;
    SendAll(sock.get(), request, hooks, t);
    std::string reply;
    ReplyFault f = ReplyFault::None;
    const int64_t got = ReceiveAll(sock.get(), reply, hooks, t, &f);
    SetFault(fault, f);
    if (got > 0 && f == ReplyFault::None)
        result = ParseHttpReply(reply);
    return result;
}

// Steers towards chunks that take about one second, acknowledgement included. 4096 grows to 8192
// when quick; 8192 shrinks to 4096 when slow, and 4096 to 2048, since the difference of 0 is
// lifted to the floor. Exactly 1000 ms changes nothing, and a size of 2048 or less is never
// reduced.
int NextChunkSize(int chunkSize, int64_t elapsedMs)
{
    if (elapsedMs < 1000)
        return chunkSize + 4096;
    if (elapsedMs > 1000 && chunkSize > 2048)
        return chunkSize - 4096 < 2048 ? 2048 : chunkSize - 4096;
    return chunkSize;
}

// Frames have a fixed six bytes, so count bytes that happen to equal 'x' or 'y' do no harm once in
// step: 3896 arrives as 'x', 0x38, 0x0F, 0, 0, 'y'. ackMs limits each wait for input and starts
// again after every read, not once for the whole call.
bool WaitUploadAck(int sock, uint32_t expected, const LinkHooks& hooks, const LinkTimeouts& t)
{
    if (sock < 0)
        return false;
    std::string frame;
    for (;;) {
        Wait w = WaitFor(sock, POLLIN, t.ackMs, hooks);
        if (w != Wait::Ready)
            return false;
        // Only the bytes still missing: a read never takes bytes of the
        // next frame, whatever the segmentation.
        char buf[6];
        long n = ReadSome(sock, buf, 6 - frame.size());
        if (n == -2)
            continue;
        if (n <= 0)
            return false;
        QuickAck(sock);
        frame.append(buf, static_cast<size_t>(n));
        if (frame.size() < 6)
            continue;
        if (frame.front() == 'x' && frame.back() == 'y') {
            uint32_t count = static_cast<uint8_t>(frame[1]) | static_cast<uint32_t>(static_cast<uint8_t>(frame[2])) << 8
                             | static_cast<uint32_t>(static_cast<uint8_t>(frame[3])) << 16
                             | static_cast<uint32_t>(static_cast<uint8_t>(frame[4])) << 24;
            if (count == expected)
                return true;
            frame.clear();
            continue;
        }
        // Six bytes that are no frame: resynchronise at the next 'x'.
        size_t x = frame.find('x', 1);
        // The search starts at 1 because a bad frame may itself begin with 'x'; finding that one
        // again would keep all six bytes and leave nothing to read. From 'q', 'x', 0x38, 0x0F, 0,
        // 0 five bytes stay and the next read asks for one.
        frame = x == std::string::npos ? std::string() : frame.substr(x);
    }
}

int64_t SendChunked(int sock, std::string_view request, const LinkHooks& hooks, const LinkTimeouts& t,
                    UploadStats* stats)
{
    if (sock < 0)
        return 0;
    size_t h = request.find("\r\n\r\n");
    // Acknowledgements count body bytes only, so the header length is taken off before comparing:
    // with a header of 200 bytes the first chunk of 4096 is acknowledged as 3896. While the header
    // is still going out the expected count is 0; without a blank line everything counts as body.
    const int64_t header = h == std::string_view::npos ? 0 : static_cast<int64_t>(h + 4);
    int chunk = 4096;
    int64_t sent = 0;
    UploadStats local;
    UploadStats& st = stats ? *stats : local;
    st = {};
    while (sent < static_cast<int64_t>(request.size())) {
        if (WaitFor(sock, POLLOUT, t.sendMs, hooks) != Wait::Ready)
            return 0;
        size_t len = std::min<size_t>(static_cast<size_t>(chunk), request.size() - static_cast<size_t>(sent));
        auto start = Clock::now();
        // The socket is non-blocking: a chunk may need several sends.
        size_t done = 0;
        while (done < len) {
            ssize_t n = ::send(sock, request.data() + sent + done, len - done, MSG_NOSIGNAL);
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
                // A time-out with part of the chunk already out gives -1, since the server then
                // holds a torn chunk; 0 means that nothing of this chunk was sent.
                if (WaitFor(sock, POLLOUT, t.sendMs, hooks) != Wait::Ready)
                    return done ? -1 : 0;
                continue;
            }
            if (n <= 0)
                return -1;
            done += static_cast<size_t>(n);
        }
        sent += static_cast<int64_t>(done);
        ++st.chunks;
        st.lastChunkSize = chunk;
        st.sent = sent;
        int64_t body = sent - header;
        // The frame carries 32 bits, so the cast would cut a larger body total to a wrong count;
        // such an upload ends with -2 without waiting.
        if (body > 0xFFFFFFFFll || !WaitUploadAck(sock, static_cast<uint32_t>(body < 0 ? 0 : body), hooks, t))
            return -2;
        chunk = NextChunkSize(chunk, Elapsed(start));
        if (hooks.progress) {
            hooks.progress->SetPosition(sent);
            hooks.progress->ShowCount(body);
        }
        Pump(hooks);
    }
    return sent;
}

int64_t ReceiveWithProgress(int sock, std::string& stream, int timeoutSeconds, const LinkHooks& hooks,
                            int timeoutMsOverride, const LinkTimeouts& t, ReplyFault* fault)
{
    SetFault(fault, ReplyFault::None);
    if (sock < 0)
        return 0;
    const int waitMs = timeoutMsOverride > 0 ? timeoutMsOverride : timeoutSeconds * 1000;
    LinkProgress* bar = hooks.progress;
    // The reply is counted on top of the bar's maximum on entry: from 10000, a first read of 300
    // bytes shows 10300 and raises the maximum to match.
    const int64_t base = bar ? bar->Maximum() : 0;
    const ReplyFault f = ReadReply(sock, stream, waitMs, t.uploadReplyMs, kMaxReplyBytes, hooks, [&](int64_t total) {
        if (!bar)
            return;
        const int64_t value = base + total;
        if (value > bar->Maximum()) {
            bar->SetMaximum(value);
            bar->ShowTotal(value);
        }
        bar->SetPosition(value);
        bar->ShowCount(value);
    });
    SetFault(fault, f);
    if (f != ReplyFault::None) {
        // Clears the whole stream, including anything it held on entry, so UploadExchange can tell
        // a refused reply by its emptiness.
        stream.clear();
        return 0;
    }
    return static_cast<int64_t>(stream.size());
}

std::string UploadExchange(const std::string& host, std::string_view request, int timeoutSeconds, int port,
                           const LinkHooks& hooks, const LinkTimeouts& t, UploadStats* stats, int replyTimeoutMs,
                           ReplyFault* fault)
{
    CheckPort(port);
    SetFault(fault, ReplyFault::None);
    std::string result(kNoConn);
    net::SocketGuard sock(ConnectWithTimeout(host, port, t));
    if (sock.get() < 0)
        return result;
    // From here on the server was reached, so a failed upload or a refused or absent reply reports
    // kNoUp.
    result = kNoUp;
    std::string reply;
    if (SendChunked(sock.get(), request, hooks, t, stats) > 0)
        ReceiveWithProgress(sock.get(), reply, timeoutSeconds, hooks, replyTimeoutMs, t, fault);
    if (!reply.empty())
        result = ParseHttpReply(reply);
    return result;
}

} // namespace qz::transfer
