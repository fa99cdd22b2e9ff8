/*
 * Holds the lines of a key=value file in a vector, answers lookups by a linear search and saves
 * the vector as a whole. Lines are stored unsplit, so their order survives a load and save, while
 * comments and blank lines do not. ReadFile has to come first: before it, lookups give their
 * defaults, and a WriteFile would replace the file by just the lines set so far. Changes stay in
 * memory until WriteFile.
 */
#include "core/line/inifile.h"

#include "platform/files.h"
#include "platform/strings.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace qz {

namespace {

// Keeps a line that carries a setting: trimmed, not a comment, holds '='.
void addLine(std::vector<std::string>& lines, std::string_view raw)
{
    std::string line = Trim(raw);
    // The tests run on the trimmed text, so an indented '#' is a comment too. A line such as "=x"
    // is kept, with an empty key.
    if (line.empty() || line[0] == '#' || line.find('=') == std::string::npos)
        return;
    lines.push_back(std::move(line));
}

// The error number is an argument because a close() before the call may overwrite errno.
[[noreturn]] void readError(const std::string& path, int err)
{
    throw std::runtime_error("Cannot read " + path + ": " + std::strerror(err));
}

} // namespace

TIniFile::TIniFile(std::string fileName, bool ownerOnly)
    : fileName_(std::move(fileName)), ownerOnly_(ownerOnly)
{
}

void TIniFile::ReadFile()
{
    lines_.clear();
    if (fileName_.empty())
        return;
    struct stat st;
    if (::stat(fileName_.c_str(), &st) != 0) {
        // ENOTDIR means that a folder part of the path is a plain file, so nothing can exist below
        // it.
        if (errno == ENOENT || errno == ENOTDIR)
            return; // a missing file is no error
        readError(fileName_, errno);
    }
    // O_NONBLOCK so that a FIFO in place of the file cannot hang start-up.
    int fd = ::open(fileName_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        readError(fileName_, errno);
    // The name may point elsewhere since the stat() above; type and size are taken from the
    // descriptor that is really read.
    if (::fstat(fd, &st) != 0) {
        int err = errno;
        ::close(fd);
        readError(fileName_, err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        readError(fileName_, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    }
    const uint64_t cap = qz::FileSizeCap(qz::FileKind::Settings);
    uint64_t total = 0;
    auto tooLarge = [&] {
        ::close(fd);
        throw std::runtime_error(qz::FileTooLargeText(fileName_));
    };
    if (uint64_t(st.st_size) > cap)
        tooLarge();
    // Lines are taken as they arrive, so those before a read error stay.
    std::string pending;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int err = errno;
            ::close(fd);
            readError(fileName_, err);
        }
        if (n == 0)
            break;
        total += uint64_t(n);
        // The file may grow while it is read, so the bytes are counted as well. Exactly cap bytes
        // still pass.
        if (total > cap)
            tooLarge();
        pending.append(buf, static_cast<size_t>(n));
        size_t start = 0;
        for (size_t i = 0; i < pending.size(); ++i) {
            // CR LF ends two lines, the second one empty and dropped by addLine; so a pair split
            // over two reads needs no special case.
            if (pending[i] == '\n' || pending[i] == '\r') {
                addLine(lines_, std::string_view(pending).substr(start, i - start));
                start = i + 1;
            }
        }
        // The unfinished tail waits here for the next block.
        pending.erase(0, start);
    }
    ::close(fd);
    // The last line may lack a line end; an empty rest is dropped.
    addLine(lines_, pending);
}

bool TIniFile::WriteFile() const
{
    if (fileName_.empty() || fileName_ == ".")
        return false;
    std::string data;
    for (const auto& line : lines_) {
        data += line;
        data += "\r\n";
    }
    // A file that is owner-only now stays so.
    bool ownerOnly = ownerOnly_;
    struct stat st;
    // Mode 0600 & 077 gives 0, whereas 0640 leaves 040 and does not count as owner-only.
    if (!ownerOnly && ::stat(fileName_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) == 0)
        ownerOnly = true;
    return WriteFileAtomic(fileName_, data, ownerOnly).ok;
}

int TIniFile::FindKey(std::string_view key) const
{
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::string& line = lines_[i];
        size_t eq = line.find('=');
        if (eq != std::string::npos && EqualsNoCase(std::string_view(line).substr(0, eq), key))
            return static_cast<int>(i);
    }
    return -1;
}

std::string TIniFile::ReadString(std::string_view key, std::string_view def) const
{
    int i = FindKey(key);
    if (i < 0)
        return std::string(def);
    const std::string& line = lines_[static_cast<size_t>(i)];
    // Only the first '=' separates: "a=b=c" has the value "b=c". FindKey returns just lines with
    // '=', so find cannot fail.
    return line.substr(line.find('=') + 1);
}

void TIniFile::WriteString(std::string_view key, std::string_view value)
{
    std::string line(key);
    line += '=';
    line += value;
    // Later lines with the same key stay in place, hidden behind the first.
    int i = FindKey(key);
    if (i < 0)
        lines_.push_back(std::move(line));
    else
        lines_[static_cast<size_t>(i)] = std::move(line);
}

void TIniFile::WriteInteger(std::string_view key, long long value)
{
    WriteString(key, IntToStr(value));
}

void TIniFile::DeleteKeysContaining(std::string_view text)
{
    // An empty text is found at position 0 and would remove every line with a non-empty key.
    if (text.empty())
        return;
    std::erase_if(lines_, [&](const std::string& line) {
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            return false;
        size_t pos = line.find(text);
        return pos != std::string::npos && pos < eq;
    });
}

} // namespace qz
