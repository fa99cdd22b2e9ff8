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
    // Which cap a refused reply broke.
    enum class Breach {
        None,
        Header, // the header is longer than maxHeaderBytes (or never ends within them)
        Body,   // the body is longer than maxBodyBytes, by what came or by what the header announces
    };

    ReplyScanner(size_t maxBodyBytes, size_t maxHeaderBytes);

    // Looks at what arrived since the last call; reply is everything so far.
    // False once the reply breaks a cap: stop reading, the reply is refused.
    bool Feed(std::string_view reply);

    bool HeaderDone() const { return headerDone_; }
    // Offset of the body: just after the first CR LF CR LF.
    size_t BodyStart() const { return bodyStart_; }
    // The announced Content-Length, when the header has a valid one.
    std::optional<uint64_t> Length() const { return length_; }
    Breach Breached() const { return breach_; }
    // How many more bytes a reader may take when it holds have: one beyond
    // the caps is enough to know.
    size_t Room(size_t have) const;
    // After the stream ended with total bytes: false when the header
    // announced more body than came (the reply was cut).
    bool Whole(size_t total) const;

private:
    size_t maxBody_;
    size_t maxHeader_;
    size_t scanned_ = 0;
    size_t bodyStart_ = 0;
    bool headerDone_ = false;
    Breach breach_ = Breach::None;
    std::optional<uint64_t> length_;
};

// The Content-Length of a header (the text before CR LF CR LF), when it
// holds one that is a whole number.
std::optional<uint64_t> AnnouncedLength(std::string_view header);

} // namespace qz::net
