#include "help/helphttp.h"

#include "platform/net/socket.h"
#include "platform/strings.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>

namespace qz {

namespace {

struct Head {
    int code = 0;
    std::optional<uint64_t> length;
    size_t bodyStart = 0;
};

// The status line and Content-Length of a reply whose header is complete.
std::optional<Head> ParseHead(const std::string& raw)
{
    const size_t end = raw.find("\r\n\r\n");
    if (end == std::string::npos)
        return std::nullopt;
    Head h;
    h.bodyStart = end + 4;
    std::vector<std::string> lines = SplitLines(std::string_view(raw).substr(0, end));
    if (lines.empty() || !StartsWith(lines[0], "HTTP/"))
        return h; // code 0: not a reply we understand
    const size_t blank = lines[0].find(' ');
    if (blank != std::string::npos)
        h.code = ParseInt(Trim(lines[0].substr(blank + 1, 4))).value_or(0);
    for (size_t i = 1; i < lines.size(); ++i) {
        const size_t colon = lines[i].find(':');
        if (colon != std::string::npos && EqualsNoCase(Trim(lines[i].substr(0, colon)), "content-length"))
            if (auto n = ParseInt64(Trim(lines[i].substr(colon + 1))); n && *n >= 0)
                h.length = static_cast<uint64_t>(*n);
    }
    return h;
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
    const std::string request = "GET " + path + " HTTP/1.0\r\nHost: " + host + "\r\nConnection: close\r\n\r\n";
    if (net::Send(s.get(), request, options.idleTimeoutMs) < 0)
        return result;

    std::string raw;
    std::optional<Head> head;
    char buf[65536];
    auto lastData = std::chrono::steady_clock::now();
    for (;;) {
        if (options.cancel && options.cancel->load()) {
            result.status = HttpGetResult::Cancelled;
            return result;
        }
        pollfd p{s.get(), POLLIN, 0};
        const int ready = ::poll(&p, 1, 200);
        if (ready < 0 && errno != EINTR)
            return result;
        if (ready <= 0) {
            if (std::chrono::steady_clock::now() - lastData > std::chrono::milliseconds(options.idleTimeoutMs))
                return result;
            continue;
        }
        const ssize_t n = ::recv(s.get(), buf, sizeof buf, 0);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            return result;
        }
        if (n == 0)
            break;
        lastData = std::chrono::steady_clock::now();
        raw.append(buf, static_cast<size_t>(n));
        if (raw.size() > options.maxBytes)
            return result;
        if (!head)
            head = ParseHead(raw);
        if (head && options.progress)
            options.progress(raw.size() - head->bodyStart, head->length.value_or(0));
    }
    if (!head)
        head = ParseHead(raw);
    if (!head)
        return result;
    result.code = head->code;
    result.body = raw.substr(head->bodyStart);
    // A body cut short by the server is not a package.
    if (head->code == 200 && (!head->length || *head->length == result.body.size()))
        result.status = HttpGetResult::Ok;
    return result;
}

} // namespace qz
