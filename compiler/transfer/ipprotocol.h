#pragma once
// Requests and replies of the IP transfer: the request code, the portal
// lookup, the init request with its TAN and handle, the signed upload and
// the signed reply.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qz::transfer {

// The two 64-byte pads of the request code, built from the password. They
// are wiped when rebuilt, on Wipe() and when the object goes.
class RequestPads {
public:
    RequestPads() = default;
    explicit RequestPads(std::string_view password) { Build(password); }
    ~RequestPads() { Wipe(); }
    RequestPads(const RequestPads&) = delete;
    RequestPads& operator=(const RequestPads&) = delete;

    // A password longer than 64 bytes is kept whole: its bytes from the 65th
    // on stay unchanged at the end of both pads.
    void Build(std::string_view password);
    void Wipe();

    // MD5(outer + tan + MD5hex(inner + tan + message)), upper-case hex.
    std::string RequestCode(std::string_view tan, std::string_view message) const;

    const std::string& Outer() const { return outer_; }
    const std::string& Inner() const { return inner_; }

private:
    std::string outer_;
    std::string inner_;
};

// User and portal server names go into the request as typed; refused are
// the characters that no edit field keeps (CR, '"', '\'', '\\', '|') and
// those that would change the request line (control characters, blank,
// '&', '?', '#', '%').
// The first such character of the name, or nothing.
std::optional<char> ForbiddenNameChar(std::string_view name);
// The character as the log names it ("CR", "LF", other control characters
// and the blank as "0x20").
std::string NameCharText(char c);
// A TAN or handle: not empty, at most 99 characters, no blank, no control
// character, nothing that would change the request line ('&', '?', '#', '%').
bool IsSessionToken(std::string_view token);
// Four decimal parts 0..255 without signs or blanks.
bool IsDottedIPv4(std::string_view text);

// Day count since 30 December 1899 with the time of day as fraction, local
// time, times 10000, rounded.
int64_t DummyStamp();

std::string BuildPortalRequest(std::string_view portalHost, std::string_view serverName);
// The dotted address of the portal's "url=http://" line, or nothing.
std::optional<std::string> ParsePortalReply(std::string_view reply);

std::string BuildInitRequest(std::string_view user, int64_t stamp);

struct Session {
    std::string tan;
    std::string handle;
};
// TAN and handle of an init reply; nothing when either is missing or empty.
std::optional<Session> ParseInitReply(std::string_view reply);

// The whole upload request: request line, header end, 4 length bytes, the
// package and the body code.
std::string BuildUploadRequest(const RequestPads& pads, const Session& s, std::string_view package);
inline int64_t UploadBodySize(size_t packageSize) { return static_cast<int64_t>(packageSize) + 36; }

enum class ReplyCheck { TooShort, BadCode, Ok };
// Splits the reply into payload and its 32-character code and checks the
// code in constant time (exact, upper case).
ReplyCheck CheckUploadReply(const RequestPads& pads, std::string_view tan, std::string_view reply,
                            std::string_view* payload = nullptr);

// Constant-time equality of two texts (length is not secret).
bool EqualConstantTime(std::string_view a, std::string_view b);

} // namespace qz::transfer
