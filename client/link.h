#pragma once
// The transport to the server, the portal and picture fetches: one TCP
// connection per request, the reply read until the peer closes.
#include "client/signing.h"
#include "platform/net/socket.h"

#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QObject;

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
    // A reply that came but was refused (cut, too large, too slow): the
    // window shows why; the exchange counts as failed.
    virtual void LinkRefused(const std::string& text) { (void)text; }
};

// How an exchange ended.
enum class TReplyFault {
    None,
    NoConnect,
    SendFailed,
    Silent,           // no byte for a whole wait
    TooSlow,          // not whole within the total limit
    HeaderTooLarge,   // the header did not end within its cap
    TooLarge,         // more than the cap, or announced so
    Cut,              // the connection ended before the announced length
    NoHeader,         // closed without the end of a header
    Aborted,          // the window is closing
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
    size_t MaxHeaderBytes = 8192;
    // The total limit of the exchanges sent while the window closes (the
    // logout): the window does not wait for a slow server.
    int ClosingReplyMs = 500;

    bool CacheOn = false;
    std::string CacheFolder;    // real path, ends in '/'

    uint64_t BytesSent = 0;
    uint64_t BytesReceived = 0;

    TLinkEvents* Events = nullptr;

    // The bytes of the last picture fetched when it was a GIF (for animation).
    QByteArray LastGif;
    // How the last exchange ended; a page whose reply failed keeps what it shows.
    TReplyFault LastFault = TReplyFault::None;
    bool lastOk() const { return LastFault == TReplyFault::None; }
    // The message for a fault, Windows-1252.
    std::string faultText(TReplyFault f) const;

    TServerLink();
    ~TServerLink();
    TServerLink(const TServerLink&) = delete;
    TServerLink& operator=(const TServerLink&) = delete;

    // Ends every exchange in flight at its next wait and sends further ones
    // with the short closing limit.
    void abortAll();
    bool Closing = false;
    // Exchanges in flight on the GUI thread (their waits run the event loop).
    int busy() const { return static_cast<int>(waiting_.size()); }
    // Picture fetches still on their way.
    int picturesInFlight() const { return static_cast<int>(fetches_.size()); }

    // A command request; sign is false only for the init request.
    std::string getHTTP(const std::string& query, bool sign);
    // Portal lookup; the body after the header.
    std::string getHTTPExt(const std::string& host, const std::string& path);
    // A picture: JPEG, then GIF, then PNG; a null image when none decodes.
    // The received bytes go to the disk cache under cacheName (a plain safe
    // name only) when the entry's disk cache is on.
    QImage getHTTPPic(const std::string& name, const std::string& query, bool sign,
                      const std::string& cacheName, TCacheKind kind);
    // The same fetch unsigned, off the GUI thread: done runs on the GUI
    // thread with the picture (null when none came) and its bytes when they
    // are a GIF. Nothing runs after the link is gone.
    void getHTTPPicAsync(const std::string& name, const std::string& query, const std::string& cacheName,
                         TCacheKind kind, std::function<void(const QImage&, const QByteArray&)> done);

    static QImage DecodePicture(const QByteArray& data);
    // The reply text of a raw HTTP-like answer (header + body), or "" on
    // failure; sets *ok when the exchange counts as success. Public for tests.
    static std::string ReplyBody(const std::string& raw, bool* ok);

    struct Job;
    struct Mailbox;

private:
    // One exchange; its waits run the event loop when called on the GUI
    // thread. headerRequired: the reply must have a header (commands).
    // counter: a counted request's, raised on the link once it is sent.
    TReplyFault exchange(const std::string& host, uint16_t port, const std::string& request, std::string& reply,
                         bool headerRequired, int counter = 0);
    std::shared_ptr<Job> makeJob(const std::string& host, uint16_t port, const std::string& request,
                                 bool headerRequired) const;
    void account(const Job& job);
    void fail(const char* text, TReplyFault cause);
    // Stores a fetched picture in the disk cache when that is on.
    void cachePicture(const QByteArray& data, const std::string& cacheName, TCacheKind kind) const;
    std::vector<std::shared_ptr<Job>> waiting_;
    std::vector<std::shared_ptr<Job>> fetches_;
    std::shared_ptr<Mailbox> mailbox_;
    std::unique_ptr<QObject> context_;   // receives the picture fetches' results
};

} // namespace qz::client
