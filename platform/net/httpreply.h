#pragma once
// Follows an HTTP reply while it arrives: finds the end of its header in one
// pass over the bytes (never rescanning what it has seen), reads the length
// the header announces, and tells when the reply breaks its size limits, so
// a reader can stop before it holds more than it may keep.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qz::net {

class ReplyScanner {
public:
    // maxBytes: the whole reply, header included; maxHeaderBytes: the header.
    ReplyScanner(size_t maxBytes, size_t maxHeaderBytes);

    // Looks at what arrived since the last call; reply is everything so far.
    // False once the reply is too large (by what arrived or by the length
    // its header announces): stop reading, the reply is refused.
    bool Feed(std::string_view reply);

    bool HeaderDone() const { return headerDone_; }
    // Offset of the body: just after the first CR LF CR LF.
    size_t BodyStart() const { return bodyStart_; }
    // The announced Content-Length, when the header has a valid one.
    std::optional<uint64_t> Length() const { return length_; }
    bool TooLarge() const { return tooLarge_; }
    // After the stream ended with total bytes: false when the header
    // announced more body than came (the reply was cut).
    bool Whole(size_t total) const;

private:
    size_t maxBytes_;
    size_t maxHeaderBytes_;
    size_t scanned_ = 0;
    size_t bodyStart_ = 0;
    bool headerDone_ = false;
    bool tooLarge_ = false;
    std::optional<uint64_t> length_;
};

// The Content-Length of a header (the text before CR LF CR LF), when it
// holds one that is a whole number.
std::optional<uint64_t> AnnouncedLength(std::string_view header);

} // namespace qz::net
