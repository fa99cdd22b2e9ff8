/*
 * Builds the request texts and takes the replies apart for the network transfer. The password
 * becomes two pads, and from them comes a nested MD5 code in the manner of HMAC, with the tan
 * mixed in at both levels. An upload carries two such codes, one for its request line and one for
 * its body, and the reply is checked by computing a third, so both sides must digest the same
 * bytes in the same order. The parsers return nothing for input they cannot use.
 */
#include <cstdio>
#include "compiler/transfer/ipprotocol.h"

#include "platform/md5.h"
#include "platform/strings.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <openssl/crypto.h>

namespace qz::transfer {

void RequestPads::Build(std::string_view password)
{
    // The old pads are cleared before assign(), which may free their buffer as it stands.
    Wipe();
    outer_.assign(password);
    inner_.assign(password);
    // A short password is filled up with zero bytes, so after the XOR the rest of the outer pad is
    // 0x5C and that of the inner pad 0x36.
    if (outer_.size() < 64) {
        outer_.resize(64, '\0');
        inner_.resize(64, '\0');
    }
    for (size_t i = 0; i < 64; ++i) {
        outer_[i] = static_cast<char>(outer_[i] ^ 0x5C);
        inner_[i] = static_cast<char>(inner_[i] ^ 0x36);
    }
}

// OPENSSL_cleanse is used because a plain overwrite just before clear() may be optimised away.
// Afterwards RequestCode still runs, but on empty pads, so Build() has to come before the next
// use.
void RequestPads::Wipe()
{
    if (!outer_.empty())
        OPENSSL_cleanse(outer_.data(), outer_.size());
    if (!inner_.empty())
        OPENSSL_cleanse(inner_.data(), inner_.size());
    outer_.clear();
    inner_.clear();
}

std::string RequestPads::RequestCode(std::string_view tan, std::string_view message) const
{
    // Digested piecewise: no joined copy of a pad is left in freed memory.
    Md5Context in;
    in.Update(inner_);
    in.Update(tan);
    in.Update(message);
    // The inner digest goes on as 32 hex characters, not as 16 raw bytes, and the tan is digested
    // again in the outer round. A library HMAC would therefore give a different code.
    std::string innerHex = DigestToHex(in.Final());
    Md5Context out;
    out.Update(outer_);
    out.Update(tan);
    out.Update(innerHex);
    return DigestToHex(out.Final());
}

namespace {

// Case-insensitive find of an ASCII marker.
size_t FindNoCase(std::string_view text, std::string_view marker, size_t from = 0)
{
    if (marker.size() > text.size())
        return std::string_view::npos;
    // Both from and the result count from the start of text. Adding on the left side avoids the
    // wrap-around that an unsigned subtraction could give.
    for (size_t i = from; i + marker.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < marker.size()) {
            char a = text[i + k], b = marker[k];
            if (a >= 'a' && a <= 'z')
                a = static_cast<char>(a - 32);
            if (b >= 'a' && b <= 'z')
                b = static_cast<char>(b - 32);
            if (a != b)
                break;
            ++k;
        }
        if (k == marker.size())
            return i;
    }
    return std::string_view::npos;
}

} // namespace

std::optional<char> ForbiddenNameChar(std::string_view name)
{
    // Besides what no edit field keeps: what would end the request line or
    // add a parameter to it (control characters, blank, '&', '?', '#', '%').
    for (char c : name) {
        // A signed char would make bytes from 0x80 up negative, and so smaller than 0x20; the cast
        // lets the bytes of a UTF-8 umlaut pass.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || std::string_view("\"'\\| &?#%").find(c) != std::string_view::npos)
            return c;
    }
    return std::nullopt;
}

std::string NameCharText(char c)
{
    if (c == '\r')
        return "CR";
    if (c == '\n')
        return "LF";
    const auto u = static_cast<unsigned char>(c);
    // What cannot be seen in a log is written as its code: a tab reads "0x09", while '&' is shown
    // as itself.
    if (u < 0x20 || u == 0x7F || c == ' ') {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", u);
        return hex;
    }
    return std::string(1, c);
}

bool IsSessionToken(std::string_view token)
{
    if (token.empty() || token.size() > 99)
        return false;
    for (char c : token) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || c == '&' || c == '?' || c == '#' || c == '%')
            return false;
    }
    return true;
}

bool IsDottedIPv4(std::string_view text)
{
    int parts = 0;
    size_t i = 0;
    while (parts < 4) {
        size_t start = i;
        int value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 3) {
            value = value * 10 + (text[i] - '0');
            ++i;
        }
        if (i == start || value > 255)
            return false;
        ++parts;
        if (parts < 4) {
            if (i >= text.size() || text[i] != '.')
                return false;
            ++i;
        }
    }
    return i == text.size();
}

int64_t DummyStamp()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Days since 1899-12-30 of the local calendar date, via timegm on it.
    std::tm date = local;
    date.tm_hour = 12; // away from any day boundary
    date.tm_min = date.tm_sec = 0;
    date.tm_isdst = 0;
    // 25569 is the day number of 1 January 1970 in this count. At 6:00 on that day the fraction is
    // 0.25 and the result 255692500.
    int64_t days = static_cast<int64_t>(timegm(&date)) / 86400 + 25569;
    double fraction = (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
    return static_cast<int64_t>(std::llround((static_cast<double>(days) + fraction) * 10000.0));
}

// The server name is not escaped here, so it must have passed ForbiddenNameChar.
std::string BuildPortalRequest(std::string_view portalHost, std::string_view serverName)
{
    std::string r = "GET /qzlogin.php?qzname=";
    r.append(serverName);
    r += " HTTP/1.0\r\nHOST: ";
    r.append(portalHost);
    r += "\r\n\r\n";
    return r;
}

std::optional<std::string> ParsePortalReply(std::string_view reply)
{
    static constexpr std::string_view kMarker = "url=http://";
    size_t p = reply.find(kMarker);
    if (p == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = reply.substr(p + kMarker.size(), 100);
    size_t slash = rest.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    std::string_view address = rest.substr(0, slash);
    if (!IsDottedIPv4(address))
        return std::nullopt;
    return std::string(address);
}

std::string BuildInitRequest(std::string_view user, int64_t stamp)
{
    std::string r = "get /qzadmin?cmd=init&user=";
    r.append(user);
    r += "&dummy=";
    r += std::to_string(stamp);
    r += " http/1.0\r\n\r\n";
    return r;
}

std::optional<Session> ParseInitReply(std::string_view reply)
{
    static constexpr std::string_view kTan = "<QZ TAN=\"";
    Session s;
    size_t t = FindNoCase(reply, kTan);
    if (t == std::string_view::npos)
        return std::nullopt;
    size_t start = t + kTan.size();
    size_t quote = reply.find('"', start);
    if (quote == std::string_view::npos || quote - start > 100)
        return std::nullopt;
    s.tan.assign(reply.substr(start, quote - start));
    size_t h = FindNoCase(reply, "<HND>");
    if (h == std::string_view::npos)
        return std::nullopt;
    size_t hs = h + 5;
    // The text is cut at its end only, so offsets still count from the start of reply. The whole
    // closing tag must fit into the 100 characters after "<HND>", which leaves 94 for the handle.
    size_t he = FindNoCase(reply.substr(0, std::min(reply.size(), hs + 100)), "</HND>", hs);
    if (he == std::string_view::npos)
        return std::nullopt;
    s.handle.assign(reply.substr(hs, he - hs));
    if (s.tan.empty() || s.handle.empty())
        return std::nullopt;
    return s;
}

std::string BuildUploadRequest(const RequestPads& pads, const Session& s, std::string_view package)
{
    // This exact text is both signed and sent; a change to one use alone would make the code
    // wrong.
    const std::string message = "cmd=upload&hnd=" + s.handle;
    const uint32_t bodySize = static_cast<uint32_t>(UploadBodySize(package.size()));
    std::string r;
    r.reserve(message.size() + package.size() + 120);
    r = "get /qzadmin?";
    r += message;
    r += "&code=";
    r += pads.RequestCode(s.tan, message);
    r += " http/1.0\r\n\r\n";
    const size_t bodyStart = r.size();
    // The length goes out lowest byte first and counts itself, the package and the 32-character
    // code. A package of 1000 bytes gives 1036, sent as 0C 04 00 00.
    for (int i = 0; i < 4; ++i)
        r.push_back(static_cast<char>((bodySize >> (8 * i)) & 0xFF));
    r.append(package);
    // Covers the length bytes and the package, but not the request line, which has its own code.
    // The view points into r, so the code is finished before r grows.
    std::string code = pads.RequestCode(s.tan, std::string_view(r).substr(bodyStart));
    r += code;
    return r;
}

bool EqualConstantTime(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // Two empty texts are equal; their data() may be null and is kept away from CRYPTO_memcmp.
    return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// The payload is set on Ok alone and points into reply. As the tan is part of the code, a reply
// signed for another session's tan comes back as BadCode.
ReplyCheck CheckUploadReply(const RequestPads& pads, std::string_view tan, std::string_view reply,
                            std::string_view* payload)
{
    if (reply.size() <= 32)
        return ReplyCheck::TooShort;
    std::string_view body = reply.substr(0, reply.size() - 32);
    std::string_view code = reply.substr(reply.size() - 32);
    if (!EqualConstantTime(code, pads.RequestCode(tan, body)))
        return ReplyCheck::BadCode;
    if (payload)
        *payload = body;
    return ReplyCheck::Ok;
}

} // namespace qz::transfer
