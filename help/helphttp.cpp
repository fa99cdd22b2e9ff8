/*
 * Performs one blocking GET over a socket: it resolves the host, connects, sends the request, then
 * polls and reads until the reply is whole or refused. The bytes gather in one raw buffer, in
 * which ReplyScanner finds the end of the header, the announced length and any breach of the size
 * limits. The result starts as Failed, so an early return sets a status only where another one
 * applies.
 */
#include "help/helphttp.h"

#include "platform/net/httpreply.h"
#include "platform/net/socket.h"
#include "platform/strings.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>

namespace qz {

namespace {

// The status code of a reply's first line ("HTTP/1.0 200 OK"); 0 when it
// is no status line.
int StatusCode(std::string_view raw)
{
    const std::string line = Trim(raw.substr(0, raw.find("\r\n")));
    if (!StartsWith(line, "HTTP/"))
        return 0;
    const size_t blank = line.find(' ');
    // In "HTTP/1.0 200 OK" the blank is at 8; the four characters after it, "200 ", trim to 200.
    // Anything that is no number gives 0.
    return blank == std::string::npos ? 0 : ParseInt(Trim(line.substr(blank + 1, 4))).value_or(0);
}

} // namespace

HttpGetResult HttpGet(const std::string& host, uint16_t port, const std::string& path, const HttpGetOptions& options)
{
    HttpGetResult result;
    const auto address = net::ResolveIPv4(host);
    if (!address) {
        result.status = HttpGetResult::InvalidHost;
        return result;
    }
    char dotted[INET_ADDRSTRLEN] = {};
    in_addr a{};
    a.s_addr = *address;
    ::inet_ntop(AF_INET, &a, dotted, sizeof dotted);
    net::SocketGuard s(net::Connect(dotted, port, options.connectTimeoutMs));
    if (s.get() < 0) {
        result.status = HttpGetResult::ConnectFailed;
        return result;
    }
    // A reply to an HTTP/1.0 request comes without chunked coding, so the body can be cut from the
    // buffer as it stands.
    const std::string request = "GET " + path + " HTTP/1.0\r\nHost: " + host + "\r\nConnection: close\r\n\r\n";
    if (net::Send(s.get(), request, options.idleTimeoutMs) < 0)
        return result;

    std::string raw;
    net::ReplyScanner scan(options.maxBytes, options.maxHeaderBytes);
    char buf[65536];
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto lastData = start;
    // Leaves the status at Failed and the body empty; the code is filled in only once the header
    // is complete.
    auto refuse = [&](HttpGetResult::Refusal why) {
        result.refusal = why;
        result.code = scan.HeaderDone() ? StatusCode(raw) : 0;
        return result;
    };
    for (;;) {
        if (options.cancel && options.cancel->load()) {
            result.status = HttpGetResult::Cancelled;
            return result;
        }
        const auto now = Clock::now();
        if (now - start > std::chrono::milliseconds(options.totalTimeoutMs))
            return refuse(HttpGetResult::TooSlow);
        pollfd p{s.get(), POLLIN, 0};
        // Waits in slices of 200 ms, so cancelling and the time limits are noticed even while the
        // server sends nothing.
        const int ready = ::poll(&p, 1, 200);
        if (ready < 0 && errno != EINTR)
            return result;
        if (ready <= 0) {
            if (Clock::now() - lastData > std::chrono::milliseconds(options.idleTimeoutMs))
                return refuse(HttpGetResult::Silent);
            continue;
        }
        const ssize_t n = ::recv(s.get(), buf, std::min(sizeof buf, scan.Room(raw.size())), 0);
        if (n < 0) {
            // These errors are passing ones, so the loop polls again; others end the exchange as
            // Failed.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            return result;
        }
        if (n == 0)
            break;
        lastData = Clock::now();
        raw.append(buf, static_cast<size_t>(n));
        if (!scan.Feed(raw))
            return refuse(scan.Breached() == net::ReplyScanner::Breach::Header ? HttpGetResult::HeaderLarge
                                                                               : HttpGetResult::TooLarge);
        if (scan.HeaderDone() && options.progress)
            options.progress(raw.size() - scan.BodyStart(), scan.Length().value_or(0));
        // A reply with its length is whole once that has come, whether or
        // not the server closes.
        if (scan.HeaderDone() && scan.Length() && raw.size() - scan.BodyStart() >= *scan.Length())
            break;
    }
    // A close before the first byte is a plain failure without a refusal; part of a header counts
    // as cut.
    if (!scan.HeaderDone())
        return raw.empty() ? result : refuse(HttpGetResult::Cut);
    if (!scan.Whole(raw.size()))
        return refuse(HttpGetResult::Cut);
    result.code = StatusCode(raw);
    // Bytes beyond the announced length are left out; without a length, everything after the
    // header is the body.
    result.body = raw.substr(scan.BodyStart(), scan.Length() ? size_t(*scan.Length()) : std::string::npos);
    // Other codes stay Failed, but the caller still gets their code and body.
    if (result.code == 200)
        result.status = HttpGetResult::Ok;
    return result;
}

} // namespace qz
