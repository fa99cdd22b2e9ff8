#pragma once
// The editor's TCP client for the server transfer: short request/reply
// exchanges and the chunked, acknowledged upload. Every exchange opens its
// own connection and closes it again. No Qt here: progress and the window
// message loop reach the dialog through LinkHooks.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qz::transfer {

// Result words of the exchanges.
inline constexpr std::string_view kNoConn = "noconn";
inline constexpr std::string_view kNoUp = "noup";
inline constexpr std::string_view kNoUser = "nouser";

// The waits of the link. The defaults are the binding ones; tests shorten
// them to keep silent peers quick.
struct LinkTimeouts {
    int connectMs = 20000;
    int sendMs = 15000;     // socket writable
    int receiveMs = 15000;  // short exchange: silence that ends the reply
    int ackMs = 15000;      // acknowledgement frame
    // The whole reply, however it trickles in: a short exchange's and an
    // upload's.
    int exchangeMs = 60000;
    int uploadReplyMs = 30 * 60 * 1000;
};

// Why a reply was refused; a refused reply is never parsed.
enum class ReplyFault {
    None,
    TooLarge,    // a body beyond what the reader keeps, or announced so
    HeaderLarge, // a header that does not end within kMaxReplyHeaderBytes
    Cut,         // the connection ended before the announced length came
    TooSlow,     // not whole within the exchange's deadline
    Silent,      // part of a reply came, then nothing for the wait's time-out
};

// Largest replies the link keeps. Init and portal replies are a few lines;
// the upload reply is the reply package.
inline constexpr size_t kMaxShortReplyBytes = 8 * 1024;
inline constexpr size_t kMaxReplyBytes = 512u << 20;
inline constexpr size_t kMaxReplyHeaderBytes = 8 * 1024;

// What the upload shows: a progress bar (position, maximum) and the two
// count labels of the dialog.
class LinkProgress {
public:
    virtual ~LinkProgress() = default;
    virtual int64_t Maximum() const = 0;
    virtual void SetMaximum(int64_t max) = 0;
    virtual void SetPosition(int64_t pos) = 0;
    virtual void ShowCount(int64_t count) = 0; // sent / received count label
    virtual void ShowTotal(int64_t total) = 0; // grown total label
};

struct LinkHooks {
    LinkProgress* progress = nullptr;   // absent: nothing shown
    std::function<void()> pump;         // runs the window message loop once
    // True once the dialog is being closed: the exchange ends at the next
    // wait as if the peer had gone.
    std::function<bool()> cancelled;
};

// Figures of one chunked upload, for the benchmark and the tests.
struct UploadStats {
    int chunks = 0;
    int lastChunkSize = 0;
    int64_t sent = 0;
};

// Connected non-blocking socket, or -1. A dotted address is used as it
// stands, anything else is looked up as a host name.
int ConnectWithTimeout(const std::string& host, int port, const LinkTimeouts& t = {});

// Total sent; 0 when the socket did not become writable or a send failed.
long SendAll(int sock, std::string_view text, const LinkHooks& hooks = {}, const LinkTimeouts& t = {});

// Appends to stream until the peer closes, falls silent or a read fails.
// A reply beyond its caps (a body of kMaxShortReplyBytes, a header of
// kMaxReplyHeaderBytes), cut short, not whole within t.exchangeMs or left
// unfinished by a silence of t.receiveMs sets fault.
int64_t ReceiveAll(int sock, std::string& stream, const LinkHooks& hooks = {}, const LinkTimeouts& t = {},
                   ReplyFault* fault = nullptr);

// "noconn", "nouser" or the reply body (everything after the first CR LF CR LF).
std::string ParseHttpReply(std::string_view reply);

// Empty (no connection, no reply byte or a refused reply: see fault),
// "noconn", "nouser" or the body. Throws std::out_of_range for a port
// outside 0..65535.
std::string HttpExchange(const std::string& host, std::string_view request, int port,
                         const LinkHooks& hooks = {}, const LinkTimeouts& t = {}, ReplyFault* fault = nullptr);

// The chunk size after a chunk that took elapsedMs.
int NextChunkSize(int chunkSize, int64_t elapsedMs);

// Total bytes sent; 0 send time-out; -1 send failed; -2 acknowledgement missing.
int64_t SendChunked(int sock, std::string_view request, const LinkHooks& hooks = {},
                    const LinkTimeouts& t = {}, UploadStats* stats = nullptr);

// True when the frame 'x' + count (32-bit little-endian) + 'y' with the
// expected count arrived.
bool WaitUploadAck(int sock, uint32_t expected, const LinkHooks& hooks = {}, const LinkTimeouts& t = {});

// A reply beyond kMaxReplyBytes, cut short or not whole within
// t.uploadReplyMs leaves stream empty and sets fault.
int64_t ReceiveWithProgress(int sock, std::string& stream, int timeoutSeconds,
                            const LinkHooks& hooks = {}, int timeoutMsOverride = 0, const LinkTimeouts& t = {},
                            ReplyFault* fault = nullptr);

// "noconn", "noup", "nouser" or the reply body. Throws std::out_of_range for
// a port outside 0..65535. replyTimeoutMs, when above 0, replaces the
// reply time-out in seconds (tests). A refused reply gives "noup" and
// sets fault.
std::string UploadExchange(const std::string& host, std::string_view request, int timeoutSeconds,
                           int port, const LinkHooks& hooks = {}, const LinkTimeouts& t = {},
                           UploadStats* stats = nullptr, int replyTimeoutMs = 0, ReplyFault* fault = nullptr);

} // namespace qz::transfer
