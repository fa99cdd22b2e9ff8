/*
 * Extracts a downloaded zip into one flat folder and, as a separate step, cuts transfer padding
 * off the end of a zip file. The two functions share no state and neither calls the other.
 */
#include "compiler/transfer/unpack.h"

#include "platform/files.h"
#include "platform/zip.h"

namespace qz::transfer {

bool UnpackReply(const std::string& zipPath, const std::string& targetFolder, std::vector<std::string>* files,
                 std::string* error)
{
    ZipExtractOptions o;
    o.junkFolders = true;
    o.overwrite = false;
    o.maxTotalBytes = kMaxReplyUnpacked;
    ZipExtractResult r = ExtractZip(zipPath, targetFolder, o);
    if (files)
        *files = r.files;
    if (error)
        *error = r.error;
    return r.ok;
}

bool TrimXModemPadding(const std::string& path)
{
    auto data = ReadFile(path);
    if (!data || data->size() < 22)
        return false;
    const std::string& d = *data;
    // The end record lies within the last 127 padding bytes + 22 + comment.
    size_t searchFrom = d.size() > 22 + 65535 + 128 ? d.size() - (22 + 65535 + 128) : 0;
    // Starting one past the last offset where a 22-byte record fits lets p-- reach offset 0
    // without wrapping: a 22-byte file is tried at p = 0, then the loop ends.
    for (size_t p = d.size() - 22 + 1; p-- > searchFrom;) {
        if (d.compare(p, 4, "PK\x05\x06") != 0)
            continue;
        // Low byte first: bytes 2C 01 mean a comment of 300 bytes.
        size_t comment = static_cast<uint8_t>(d[p + 20]) | static_cast<size_t>(static_cast<uint8_t>(d[p + 21])) << 8;
        size_t end = p + 22 + comment;
        if (end > d.size())
            continue;
        if (end == d.size() || d.size() - end >= 128)
            return false;
        for (size_t i = end; i < d.size(); ++i)
            if (d[i] != '\x1A')
                return false;
        return static_cast<bool>(WriteFileAtomic(path, std::string_view(d).substr(0, end)));
    }
    return false;
}

} // namespace qz::transfer
