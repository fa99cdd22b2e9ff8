#include "client/link.h"

#include "platform/files.h"
#include "platform/gzip.h"
#include "platform/strings.h"

#include <QByteArray>
#include <exception>

namespace qz::client {

TServerLink::Step TServerLink::exchange(const std::string& host, uint16_t port,
                                        const std::string& request, std::string& reply,
                                        net::RecvStatus& status)
{
    net::SocketGuard s(net::Connect(host, port, TimeoutMs));
    if (s.get() < 0)
        return Step::NoConnect;
    long n = net::Send(s.get(), request, TimeoutMs);
    if (n < 0)
        return Step::SendFailed;
    BytesSent += static_cast<uint64_t>(n);
    net::RecvLimits lim;
    lim.idleTimeoutMs = TimeoutMs;
    lim.totalTimeoutMs = MaxReplyMs;
    lim.maxBytes = MaxReplyBytes;
    net::RecvResult r = net::ReceiveAll(s.get(), reply, lim);
    BytesReceived += r.received;
    status = r.status;
    return Step::Received;
}

void TServerLink::fail(const char* text)
{
    ++FailCount;
    if (FailCount == 4 && Events)
        Events->LinkFatal(text);
}

std::string TServerLink::ReplyBody(const std::string& raw, bool* ok)
{
    *ok = false;
    size_t hdrEnd = raw.find("\r\n\r\n");
    if (raw.empty() || hdrEnd == std::string::npos)
        return {};
    *ok = true;
    std::string_view body(raw);
    body.remove_prefix(hdrEnd + 4);
    std::string_view header(raw.data(), hdrEnd);
    if (header.find("gzip") == std::string_view::npos)
        return std::string(body);
    auto inflated = Gunzip(body, kMaxInflated);
    return inflated ? std::move(*inflated) : std::string();
}

std::string TServerLink::getHTTP(const std::string& query, bool sign)
{
    std::string result;
    if (FailCount > 3)
        return result;
    try {
        const std::string q = sign ? Keys.makeCode(query, false) : query;
        const std::string request = "GET /qzgui?" + q + "\r\ngzip\r\n\r\n";
        std::string raw;
        net::RecvStatus status = net::RecvStatus::Error;
        Step step = exchange(ServerAddr, ServerPort, request, raw, status);
        bool ok = false;
        if (step == Step::Received && status == net::RecvStatus::Closed)
            result = ReplyBody(raw, &ok);
        if (!ok) {
            fail("Larivo-Connection-Error");
            return {};
        }
        auto err = TextBetween(result, "<QZ><ERROR>", "</ERROR></QZ>");
        if (err && !err->empty()) {
            FailCount = 4;
            if (Events)
                Events->LinkFatal(*err);
            return result;
        }
        FailCount = 0;
    } catch (const std::exception&) {
        // An exchange that throws hands back what it has and counts nothing.
    }
    return result;
}

std::string TServerLink::getHTTPExt(const std::string& host, const std::string& path)
{
    if (FailCount > 3)
        return {};
    std::string raw;
    if (!path.empty()) {
        const std::string request = "GET " + path + " HTTP/1.0\r\nHOST: " + host + "\r\n\r\n";
        net::RecvStatus status = net::RecvStatus::Error;
        if (exchange(host, PortalPort, request, raw, status) != Step::Received
            || status != net::RecvStatus::Closed)
            raw.clear();
    }
    if (raw.empty()) {
        fail("Portal-Connection-Error");
        return {};
    }
    FailCount = 0;
    size_t p = raw.find("\r\n\r\n");
    return p == std::string::npos ? std::string() : raw.substr(p + 4);
}

QImage TServerLink::DecodePicture(const QByteArray& data)
{
    QImage img;
    for (const char* fmt : {"JPEG", "GIF", "PNG"}) {
        if (img.loadFromData(data, fmt))
            return img;
    }
    return QImage();
}

QImage TServerLink::getHTTPPic(const std::string& name, const std::string& query, bool sign,
                               const std::string& cacheName, TCacheKind kind)
{
    LastGif.clear();
    if (FailCount > 3)
        return QImage();
    std::string raw;
    try {
        const std::string q = sign ? Keys.makeCode(query, true) : query + "&hnd=" + Keys.HND;
        const std::string request = "get /" + name + "?" + q + "\r\n\r\n";
        net::RecvStatus status = net::RecvStatus::Error;
        Step step = exchange(ServerAddr, ServerPort, request, raw, status);
        if (step != Step::Received) {
            fail("Larivo-Connection-Error");
            return QImage();
        }
        FailCount = 0;
        // An incomplete picture stream (time-out, cap) is not drawn.
        if (status != net::RecvStatus::Closed || raw.empty())
            return QImage();
    } catch (const std::exception&) {
        return QImage();
    }
    size_t start = 0;
    if (size_t p = raw.find("\r\n\r\n"); p != std::string::npos)
        start = p + 4;
    else if (size_t q = raw.find("\n\n"); q != std::string::npos)
        start = q + 2;
    QByteArray data(raw.data() + start, static_cast<qsizetype>(raw.size() - start));
    QImage img = DecodePicture(data);
    LastGif = !img.isNull() && data.startsWith("GIF8") ? data : QByteArray();
    if (!img.isNull() && CacheOn && !CacheFolder.empty() && kind != TCacheKind::None
        && IsSafeSegment(cacheName)) {
        const std::string folder = CacheFolder + (kind == TCacheKind::Icon ? "ico" : "BG");
        WriteFileAtomic(JoinPath(folder, cacheName), std::string_view(data.constData(), data.size()));
    }
    return img;
}

} // namespace qz::client
