/*
 * Implements the token, text, folder and framed-file helpers as small rules on top of the platform
 * functions. The text helpers work byte by byte and return new strings, apart from the few that
 * write into the caller's. The recursive folder operations first pass isWorkableFolder, then walk
 * with entriesOf and lstatOf, which makes links visible as links so they can be skipped.
 * WriteFramedMD5File and readFramed describe the same byte layout from two sides and have to
 * change together.
 */
#include "core/line/helpers.h"

#include "platform/md5.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace qz {

// --- Tokens ---------------------------------------------------------------------

int GetTokenInt(std::string_view text, int n) { return GetTokenIntDef(text, n, 0); }

int GetTokenIntDef(std::string_view text, int n, int def)
{
    return ParseInt(GetToken(text, n)).value_or(def);
}

std::string GetLastTokenBy(std::string_view text, char delimiter)
{
    if (text.empty())
        return {};
    // The delimiter is process-wide state; the scope object sets it for this one call and restores
    // it on return.
    TokenDelimiterScope scope(delimiter);
    return GetLastToken(text);
}

int LastPosOfChar(char c, std::string_view text)
{
    // rfind counts from 0, so one is added: the last '/' in "a/b/c" is at index 3 and gives 4,
    // leaving 0 free for "not found".
    size_t p = text.rfind(c);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

// --- Texts ------------------------------------------------------------------------

std::string ReplaceCharsBy(std::string_view text, std::string_view chars, char replacement)
{
    std::string r(text);
    for (char& c : r)
        if (chars.find(c) != std::string_view::npos)
            c = replacement;
    return r;
}

std::string MaskPathChars(std::string_view text) { return ReplaceCharsBy(text, "\\|\"", ' '); }

std::string MaskFileChars(std::string_view text, char replacement)
{
    return ReplaceCharsBy(text, "\\|\"<>", replacement);
}

void MaskFolderName(std::string& name)
{
    for (char& c : name) {
        if (c == '\\')
            c = '/';
        else if (c == '|' || c == '"')
            c = '?';
    }
}

// "Raum 1/2.txt" gives "Raum_1_2txt": blank and slash turn into '_', the dot goes. Only a
// separator that is the very last character is dropped, so "A" with two blanks behind it gives
// "A_". The explicit letter ranges drop all non-ASCII bytes whatever the locale.
std::string SafeFileName(std::string_view text)
{
    std::string r;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')
            r += c;
        else if ((c == ' ' || c == '/' || c == '\\' || c == '_') && i + 1 < text.size())
            r += '_';
    }
    return r;
}

std::string ExtensionWithoutDot(std::string_view fileName)
{
    // Only the name counts: a dot in a folder name is no extension.
    size_t sep = fileName.find_last_of("/\\");
    std::string_view name = sep == std::string_view::npos ? fileName : fileName.substr(sep + 1);
    // The last dot decides: "a.tar.gz" gives "gz", ".profile" gives "profile", and a name ending
    // in a dot gives an empty text.
    size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

std::string StripComment(std::string_view line)
{
    // Each '"' flips the state, so a quote that is never closed protects every '#' after it and
    // the line comes back whole.
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == '#' && !quoted)
            return std::string(line.substr(0, i));
    }
    return std::string(line);
}

std::string StripTrailingComment(std::string_view line)
{
    size_t hash = line.rfind('#');
    // Only the last '#' is examined: "x #1 #2" becomes "x #1". A '"' behind it means it may stand
    // inside quotes, so the line is returned whole and untrimmed.
    if (hash == std::string_view::npos || hash == 0 || line.find('"', hash) != std::string_view::npos)
        return std::string(line);
    return Trim(line.substr(0, hash));
}

double StrToFloatZero(std::string_view text) { return ParseFloat(text).value_or(0.0); }

int CompareFloatTexts(std::string_view a, std::string_view b)
{
    // A text that does not parse takes part as 0, so "abc" ranks above "-1" and equal to "0".
    double x = StrToFloatZero(a), y = StrToFloatZero(b);
    if (x < y)
        return -1;
    if (x > y)
        return 1;
    return 0; // equal, or not comparable (NaN)
}

std::string TextToHex(std::string_view text)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string r;
    r.reserve(text.size() * 2);
    for (char c : text) {
        // Without the cast a byte above 127 could be negative where char is signed, and the shift
        // would index before the table.
        auto u = static_cast<unsigned char>(c);
        r += kDigits[u >> 4];
        r += kDigits[u & 15];
    }
    return r;
}

namespace {
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

// "4G41" gives "?A": the bad pair costs one '?' and reading goes on with the next pair.
std::string HexToText(std::string_view hex)
{
    std::string r;
    r.reserve(hex.size() / 2);
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        int hi = hexValue(hex[i]), lo = hexValue(hex[i + 1]);
        r += hi < 0 || lo < 0 ? '?' : static_cast<char>(hi * 16 + lo);
    }
    return r;
}

bool UnescapeText(std::string_view text, std::string& result)
{
    // Cleared first, so text must not be a view into result itself.
    result.clear();
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c != '\\') {
            result += c;
            ++i;
        } else if (i + 1 < text.size() && text[i + 1] == '\\') {
            result += '\\';
            // Stepping over both backslashes keeps the second from opening an escape of its own:
            // two backslashes followed by "x41" give one backslash and the plain text "x41".
            i += 2;
        } else if (i + 3 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')
                   && hexValue(text[i + 2]) >= 0 && hexValue(text[i + 3]) >= 0) {
            result += static_cast<char>(hexValue(text[i + 2]) * 16 + hexValue(text[i + 3]));
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

// --- Files and folders ------------------------------------------------------------

namespace {

// lstat describes a link itself, not its destination, so the S_ISDIR and S_ISREG tests of the
// callers are false for links.
bool lstatOf(const std::string& path, struct stat& st) { return ::lstat(path.c_str(), &st) == 0; }

// The names are collected and the handle closed before anyone works on them, so recursion holds no
// folder open and changes made meanwhile do not disturb the walk. A folder that cannot be opened
// gives an empty list.
std::vector<std::string> entriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return names;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..")
            names.push_back(std::move(n));
    }
    ::closedir(d);
    return names;
}

// Absolute form with links and "." / ".." resolved as far as the path exists.
std::string canonicalOf(const std::string& path)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    if (ec)
        return {};
    std::string s = p.lexically_normal().string();
    // Dropping trailing slashes makes "/a/b/" and "/a/b" compare equal; the size test keeps "/"
    // itself.
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

// A folder the recursive routines may work on: not empty, not the root.
bool isWorkableFolder(const std::string& folder)
{
    if (folder.empty())
        return false;
    // Testing the resolved form also catches the root written as "/tmp/.." or reached through a
    // link.
    std::string c = canonicalOf(folder);
    return !c.empty() && c != "/";
}

bool copyTree(const std::string& source, const std::string& target)
{
    // The link test comes before MakeFolders and is repeated at each level by the recursion, so
    // nothing is written through a linked target folder.
    if (IsSymlink(target) || !MakeFolders(target))
        return false;
    bool ok = true;
    for (const auto& name : entriesOf(source)) {
        if (name[0] == '.')
            continue; // hidden
        std::string s = JoinPath(source, name), t = JoinPath(target, name);
        struct stat st;
        if (!lstatOf(s, st))
            continue;
        // The call stands left of "&& ok" so that it runs even after an earlier failure: one bad
        // entry makes the result false but does not stop its siblings.
        if (S_ISDIR(st.st_mode))
            ok = copyTree(s, t) && ok;
        else if (S_ISREG(st.st_mode))
            ok = CopyFileIfOther(s, t) && ok;
    }
    return ok;
}

void clearReadOnly(const std::string& folder)
{
    for (const auto& name : entriesOf(folder)) {
        std::string p = JoinPath(folder, name);
        struct stat st;
        if (!lstatOf(p, st))
            continue;
        // A folder gets its owner rights before the descent, since without them its entries could
        // not be listed or changed. The mask 07777 keeps the permission bits and leaves out the
        // file type.
        if (S_ISDIR(st.st_mode)) {
            ::chmod(p.c_str(), (st.st_mode & 07777) | S_IRWXU);
            clearReadOnly(p);
        } else if (S_ISREG(st.st_mode)) {
            ::chmod(p.c_str(), (st.st_mode & 07777) | S_IWUSR);
        }
    }
}

} // namespace

bool CopyFileIfOther(const std::string& source, const std::string& target)
{
    if (source == target || !FileExists(source))
        return false;
    return CopyOneFile(source, target);
}

bool CopyFolderTree(const std::string& source, const std::string& target)
{
    if (!isWorkableFolder(source) || target.empty() || !FolderExists(source))
        return false;
    // A target inside the source would copy itself without end.
    std::string s = canonicalOf(source), t = canonicalOf(target);
    // The added "/" limits the prefix test to whole folder names: for source "/a/b" the target
    // "/a/b/c" is refused, "/a/bc" is accepted. Both paths are in canonical form here, so links
    // and ".." cannot hide the nesting.
    if (t.empty() || t == s || t.compare(0, s.size() + 1, s + "/") == 0)
        return false;
    return copyTree(source, target);
}

bool DeleteFolderContents(const std::string& folder, bool clearAttributes)
{
    return DeleteFolderContentsByMask(folder, "*.*", clearAttributes);
}

bool DeleteFolderContentsByMask(const std::string& folder, std::string_view mask, bool clearAttributes)
{
    if (!isWorkableFolder(folder))
        return false;
    // "*.*" matches every name, also those without a dot.
    if (mask == "*.*")
        mask = "*";
    return DeleteFolderContentsSafe(folder, clearAttributes, mask);
}

bool ClearReadOnlyTree(const std::string& folder)
{
    if (!isWorkableFolder(folder))
        return false;
    // The single chmod results are not collected; true means that the folder was accepted and
    // walked.
    clearReadOnly(folder);
    return true;
}

// --- Framed data file ---------------------------------------------------------

namespace {

// Assembled byte by byte, so the host's byte order does not matter: 2C 01 00 00 gives 300. The
// casts come before the shifts because a byte of 128 or more shifted by 24 does not fit a signed
// int.
uint32_t readLe32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16
        | static_cast<uint32_t>(p[3]) << 24;
}

void appendLe32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

bool preadAll(int fd, void* buf, size_t size, off_t offset)
{
    auto* p = static_cast<char*>(buf);
    // pread may deliver less than asked, so it is repeated for the rest. An interrupted call is
    // retried; end of file before size bytes counts as failure.
    while (size > 0) {
        ssize_t n = ::pread(fd, p, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

// Checks the frame and the digest; fills blocks when asked.
bool readFramed(const std::string& path, FramedBlocks* blocks)
{
    // O_NONBLOCK: a FIFO in place of the file must not hang the caller.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    // Closes the descriptor on every return below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat st;
    // Checked on the open descriptor, not on the path, so the file tested is the one that is read.
    // At least 4 bytes are needed for the first length.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 4)
        return false;
    const uint64_t size = static_cast<uint64_t>(st.st_size);

    unsigned char len[4];
    if (!preadAll(fd, len, 4, 0))
        return false;
    // The lengths are held in 64 bits so that the sums below cannot wrap, even with both at the
    // 32-bit maximum.
    const uint64_t l1 = readLe32(len);
    // L2 sits right after block 1, also when block 1 is empty.
    if (8 + l1 > size)
        return false;
    if (!preadAll(fd, len, 4, static_cast<off_t>(4 + l1)))
        return false;
    const uint64_t l2 = readLe32(len);
    // Blocks of 3 and 5 bytes give framed = 16 and a file of exactly 32 bytes; one byte more or
    // less is refused before the whole file is loaded.
    const uint64_t framed = 8 + l1 + l2;
    // The digest must be exactly the last 16 bytes.
    if (framed + 16 != size)
        return false;

    std::string data(static_cast<size_t>(size), '\0');
    if (!preadAll(fd, data.data(), data.size(), 0))
        return false;
    // The digest covers the two length fields as well as the blocks.
    Md5Digest digest = Md5(std::string_view(data).substr(0, static_cast<size_t>(framed)));
    if (std::memcmp(digest.data(), data.data() + framed, digest.size()) != 0)
        return false;
    // Reached only after the digest matched, so a failed check leaves blocks untouched. With
    // lengths 3 and 5, block 1 starts at offset 4 and block 2 at 11.
    if (blocks) {
        blocks->block1 = data.substr(4, static_cast<size_t>(l1));
        blocks->block2 = data.substr(static_cast<size_t>(8 + l1), static_cast<size_t>(l2));
    }
    return true;
}

} // namespace

bool CheckFramedMD5File(const std::string& path) { return readFramed(path, nullptr); }

std::optional<FramedBlocks> ReadFramedMD5File(const std::string& path)
{
    FramedBlocks blocks;
    if (!readFramed(path, &blocks))
        return std::nullopt;
    return blocks;
}

bool WriteFramedMD5File(const std::string& path, std::string_view block1, std::string_view block2)
{
    // Tested before the casts below, which would otherwise cut a larger size down to its low 32
    // bits.
    if (block1.size() > UINT32_MAX || block2.size() > UINT32_MAX)
        return false;
    std::string data;
    data.reserve(8 + block1.size() + block2.size() + 16);
    appendLe32(data, static_cast<uint32_t>(block1.size()));
    data += block1;
    appendLe32(data, static_cast<uint32_t>(block2.size()));
    data += block2;
    // Computed while data holds just the lengths and blocks; the digest must not include itself.
    Md5Digest digest = Md5(data);
    data.append(reinterpret_cast<const char*>(digest.data()), digest.size());
    return WriteFileAtomic(path, data, true).ok;
}

} // namespace qz
