/*
 * Watches a growing reply and decides when it must be refused and whether it came whole. Feed gets
 * the full text so far, looks for the blank line that ends the header, keeps the length read by
 * AnnouncedLength and records a broken cap, after which it goes on returning false. Whole relies
 * on what Feed recorded, so it is asked last.
 */
#include "platform/net/httpreply.h"

#include "platform/strings.h"

#include <string>
#include <algorithm>

namespace qz::net {

std::optional<uint64_t> AnnouncedLength(std::string_view header)
{
    std::optional<uint64_t> length;
    size_t start = 0;
    while (start < header.size()) {
        size_t end = header.find('\n', start);
        if (end == std::string_view::npos)
            end = header.size();
        const std::string_view line = header.substr(start, end - start);
        start = end + 1;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos
            || !EqualsNoCase(Trim(std::string(line.substr(0, colon))), "content-length"))
            continue;
        const std::string value = Trim(std::string(line.substr(colon + 1)));
        // Any number of 19 digits fits in 64 bits, so std::stoull cannot overflow.
        if (value.empty() || value.size() > 19 || value.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt; // a length we cannot read is no length
        length = std::stoull(value);
    }
    return length;
}

ReplyScanner::ReplyScanner(size_t maxBodyBytes, size_t maxHeaderBytes)
    : maxBody_(maxBodyBytes), maxHeader_(maxHeaderBytes)
{
}

bool ReplyScanner::Feed(std::string_view reply)
{
    if (breach_ != Breach::None)
        return false;
    if (!headerDone_) {
        // Three bytes back: the end marker may straddle two pieces.
        const size_t from = scanned_ < 3 ? 0 : scanned_ - 3;
        const size_t end = reply.find("\r\n\r\n", from);
        if (end != std::string_view::npos) {
            headerDone_ = true;
            bodyStart_ = end + 4;
            length_ = AnnouncedLength(reply.substr(0, end));
        } else {
            scanned_ = reply.size();
        }
        // The four marker bytes count toward the header cap.
        if ((headerDone_ ? bodyStart_ : reply.size()) > maxHeader_) {
            breach_ = Breach::Header;
            return false;
        }
    }
    // The announced length is refused before its bytes come.
    if (headerDone_ && ((length_ && *length_ > maxBody_) || reply.size() - bodyStart_ > maxBody_))
        breach_ = Breach::Body;
    return breach_ == Breach::None;
}

size_t ReplyScanner::Room(size_t have) const
{
    // While the header is open both caps are allowed, plus the byte that proves a breach. With
    // caps of 100 and 1000, most is 1101; min makes a larger have give 0 instead of wrapping
    // around.
    const size_t most = (headerDone_ ? bodyStart_ : maxHeader_) + maxBody_ + 1;
    return most - std::min(have, most);
}

bool ReplyScanner::Whole(size_t total) const
{
    // Without an announced length nothing can show a cut, so any total passes.
    if (!headerDone_ || !length_)
        return true;
    return total >= bodyStart_ && total - bodyStart_ >= *length_;
}

} // namespace qz::net
