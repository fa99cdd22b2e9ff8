#pragma once
// The transport to the server, the portal and picture fetches: one TCP
// connection per request, the reply read until the peer closes.
#include "client/signing.h"
#include "platform/net/socket.h"

#include <QImage>
#include <cstdint>
#include <string>

namespace qz::client {

constexpr int kDefaultTimeoutMs = 10000;
// Each reply's own inflate output is capped; a larger one gives an empty text.
constexpr size_t kMaxInflated = 1000000;

// What the transport reports to the window: the connection is given up or
// the server sent an error text. The window beeps, shows it and closes.
class TLinkEvents {
public:
    virtual ~TLinkEvents() = default;
    virtual void LinkFatal(const std::string& text) = 0;
};

enum class TCacheKind { None = 0, Icon = 1, Background = 2 };

class TServerLink {
public:
    std::string ServerAddr;
    uint16_t ServerPort = 80;
    int FailCount = 0;
    TLoginKeys Keys;

    // Each wait (connect, send, every piece received); a parameter for tests.
    int TimeoutMs = kDefaultTimeoutMs;
    uint16_t PortalPort = 80;
    // Whole reply: size and total time, so a never-ending stream cannot grow
    // memory or block the window for long.
    size_t MaxReplyBytes = 16u << 20;
    int MaxReplyMs = 60000;

    bool CacheOn = false;
    std::string CacheFolder;    // real path, ends in '/'

    uint64_t BytesSent = 0;
    uint64_t BytesReceived = 0;

    TLinkEvents* Events = nullptr;

    // The bytes of the last picture fetched when it was a GIF (for animation).
    QByteArray LastGif;

    // A command request; sign is false only for the init request.
    std::string getHTTP(const std::string& query, bool sign);
    // Portal lookup; the body after the header.
    std::string getHTTPExt(const std::string& host, const std::string& path);
    // A picture: JPEG, then GIF, then PNG; a null image when none decodes.
    // The received bytes go to the disk cache under cacheName (a plain safe
    // name only) when the entry's disk cache is on.
    QImage getHTTPPic(const std::string& name, const std::string& query, bool sign,
                      const std::string& cacheName, TCacheKind kind);

    static QImage DecodePicture(const QByteArray& data);
    // The reply text of a raw HTTP-like answer (header + body), or "" on
    // failure; sets *ok when the exchange counts as success. Public for tests.
    static std::string ReplyBody(const std::string& raw, bool* ok);

private:
    enum class Step { NoConnect, SendFailed, Received };
    Step exchange(const std::string& host, uint16_t port, const std::string& request,
                  std::string& reply, net::RecvStatus& status);
    void fail(const char* text);
};

} // namespace qz::client
