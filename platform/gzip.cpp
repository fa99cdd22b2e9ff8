/*
 * Unpacks deflate data held in memory. Gunzip lets GzipDataOffset walk the variable-length gzip
 * header and hands the rest to InflateRaw, which stops at the end of the deflate stream and
 * ignores what follows. A failure in either step comes back as nullopt, without partial output.
 */
#include "platform/gzip.h"

#include <zlib.h>

namespace qz {

std::optional<std::string> InflateRaw(std::string_view data, size_t maxOut)
{
    z_stream z{};
    // Negative window bits tell zlib to expect neither header nor checksum; 15 is the largest
    // deflate window.
    if (inflateInit2(&z, -15) != Z_OK)
        return std::nullopt;
    std::string out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    char buf[16384];
    int rc = Z_OK;
    bool tooLarge = false;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        size_t got = sizeof buf - z.avail_out;
        // Tested before appending, so out stays within maxOut; exactly maxOut bytes are still
        // accepted.
        if (out.size() + got > maxOut) {
            tooLarge = true;
            break;
        }
        out.append(buf, got);
        // No progress with input left means the stream is cut short.
        if (rc == Z_OK && got == 0 && z.avail_in == 0)
            break;
    }
    inflateEnd(&z);
    if (tooLarge || rc != Z_STREAM_END)
        return std::nullopt;
    return out;
}

std::optional<size_t> GzipDataOffset(std::string_view m)
{
    if (m.size() < 10 || static_cast<unsigned char>(m[0]) != 0x1F
        || static_cast<unsigned char>(m[1]) != 0x8B)
        return std::nullopt;
    const unsigned flags = static_cast<unsigned char>(m[3]);
    size_t p = 10;
    if (flags & 4) {
        if (p + 2 > m.size())
            return std::nullopt;
        // The length is little-endian: bytes 05 01 give 261 bytes to skip.
        size_t xlen = static_cast<unsigned char>(m[p]) | (static_cast<unsigned char>(m[p + 1]) << 8);
        p += 2 + xlen;
    }
    for (unsigned f : {8u, 16u}) {
        if (flags & f) {
            // p may already lie past the end after a large extra field; find then reports npos.
            size_t z = m.find('\0', p);
            if (z == std::string_view::npos)
                return std::nullopt;
            p = z + 1;
        }
    }
    if (flags & 2)
        p += 2;
    if (p > m.size())
        return std::nullopt;
    return p;
}

std::optional<std::string> Gunzip(std::string_view member, size_t maxOut)
{
    auto off = GzipDataOffset(member);
    if (!off)
        return std::nullopt;
    return InflateRaw(member.substr(*off), maxOut);
}

} // namespace qz
