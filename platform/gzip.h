#pragma once
// Inflate of gzip members and raw deflate data (zlib), with an output cap.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qz {

// Raw deflate data (no zlib header) to the end of its stream; nullopt when the
// data is damaged, ends early, or the output would exceed maxOut bytes.
std::optional<std::string> InflateRaw(std::string_view data, size_t maxOut);

// Offset of the deflate data in a gzip member (RFC 1952): checks the magic
// bytes and skips FEXTRA, FNAME, FCOMMENT and FHCRC; nullopt when the member
// is too short or has no magic. The method byte is not checked.
std::optional<size_t> GzipDataOffset(std::string_view member);

// One gzip member inflated; the trailer (CRC32, length) is not checked.
std::optional<std::string> Gunzip(std::string_view member, size_t maxOut);

} // namespace qz
