#include "platform/files.h"

#include "platform/strings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <random>

namespace qz {

namespace {
std::string g_programFolder;

std::string withSlash(std::string s)
{
    if (s.empty() || s.back() != '/')
        s += '/';
    return s;
}

std::string executableFolder()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "./";
    std::string p(buf, static_cast<size_t>(n));
    return p.substr(0, p.rfind('/') + 1);
}

bool lstatOk(const std::string& path, struct stat& st) { return ::lstat(path.c_str(), &st) == 0; }
} // namespace

std::string ProgramFolder()
{
    if (g_programFolder.empty()) {
        const char* env = std::getenv("QZ_PROGRAM_FOLDER");
        g_programFolder = withSlash(env && *env ? std::string(env) : executableFolder());
    }
    return g_programFolder;
}

void SetProgramFolder(const std::string& folder) { g_programFolder = withSlash(folder); }

std::string RealPath(std::string_view path)
{
    std::string p(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    std::string base;
    if (!p.empty() && p[0] == '/') {
        base = "/";
        p.erase(0, 1);
    } else {
        base = ProgramFolder();
    }
    // Walk the segments; where the exact name is missing, look for one that
    // differs only in ASCII case.
    std::string result = base;
    std::vector<std::string> segs = SplitTokens(p, '/');
    for (size_t i = 0; i < segs.size(); ++i) {
        const std::string& s = segs[i];
        bool last = i + 1 == segs.size();
        if (s.empty()) {
            if (last && !p.empty())
                break; // trailing separator
            continue;
        }
        std::string candidate = result + s;
        struct stat st;
        if (s != "." && s != ".." && ::lstat(candidate.c_str(), &st) != 0) {
            for (const auto& entry : ListFolder(result, true, true)) {
                if (EqualsNoCase(entry, s)) {
                    candidate = result + entry;
                    break;
                }
            }
        }
        result = candidate;
        if (!last)
            result += '/';
    }
    if (!p.empty() && p.back() == '/' && result.back() != '/')
        result += '/';
    return result;
}

bool IsSafeSegment(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':')
            return false;
    }
    return true;
}

bool FileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsSymlink(const std::string& path)
{
    struct stat st;
    return lstatOk(path, st) && S_ISLNK(st.st_mode);
}

namespace {
FileFaultHook g_faultHook = nullptr;

// False (errno EIO) when the test seam makes this step fail.
bool stepAllowed(std::string_view step, const std::string& path)
{
    if (g_faultHook && !g_faultHook(step, path)) {
        errno = EIO;
        return false;
    }
    return true;
}
} // namespace

void SetFileFaultHook(FileFaultHook hook) { g_faultHook = hook; }

uint64_t FileSizeCap(FileKind kind)
{
    constexpr uint64_t MB = 1ull << 20;
    switch (kind) {
    case FileKind::Project: return 128 * MB;
    case FileKind::Package: return 256 * MB;
    case FileKind::IpExchange: return 16 * MB;
    case FileKind::Design: return 16 * MB;
    case FileKind::Settings: return 8 * MB;
    case FileKind::Catalogue: return 64 * MB;
    case FileKind::Cache: return 64 * MB;
    case FileKind::Other: break;
    }
    return 256 * MB;
}

std::string FileTooLargeText(std::string_view path) { return "file too large: " + FileNameOf(path); }

namespace {
std::optional<std::string> readCapped(const std::string& path, uint64_t cap, bool truncate, std::string* error)
{
    auto fail = [&](std::string text) -> std::optional<std::string> {
        if (error)
            *error = std::move(text);
        return std::nullopt;
    };
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(std::strerror(errno));
    std::string data;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        if (!truncate && uint64_t(st.st_size) > cap) {
            ::close(fd);
            errno = EFBIG;
            return fail(FileTooLargeText(path));
        }
        data.reserve(size_t(std::min<uint64_t>(uint64_t(st.st_size), cap)));
    }
    char buf[65536];
    // The size is checked while reading too: the file may grow, or not be
    // a regular file at all.
    while (data.size() < cap || !truncate) {
        const size_t want = truncate ? std::min<uint64_t>(sizeof buf, cap - data.size()) : sizeof buf;
        ssize_t n = ::read(fd, buf, want);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            errno = err;
            return fail(std::strerror(err));
        }
        if (n == 0)
            break;
        if (!truncate && data.size() + uint64_t(n) > cap) {
            ::close(fd);
            errno = EFBIG;
            return fail(FileTooLargeText(path));
        }
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return data;
}
} // namespace

std::optional<std::string> ReadFile(const std::string& path, FileKind kind, std::string* error)
{
    return readCapped(path, FileSizeCap(kind), false, error);
}

std::optional<std::string> ReadFileHead(const std::string& path, size_t maxBytes)
{
    return readCapped(path, maxBytes, true, nullptr);
}

bool MakeFolders(const std::string& path)
{
    if (path.empty())
        return false;
    if (!stepAllowed("mkdir", path))
        return false;
    std::string cur;
    for (const auto& seg : SplitTokens(path, '/')) {
        cur += seg;
        if (!seg.empty() && !FolderExists(cur)) {
            if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
        cur += '/';
    }
    return FolderExists(path);
}

static bool writeAll(int fd, std::string_view data)
{
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

namespace {
// A new temporary file beside path; -1 with errno set when none.
int openTemporary(const std::string& path, bool ownerOnly, std::string& tmp)
{
    std::string folder = FolderOf(path);
    if (folder.empty())
        folder = "./";
    static std::mt19937_64 rng{std::random_device{}()};
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tmp = folder + "." + FileNameOf(path) + ".tmp" + std::to_string(rng() % 1000000000ULL);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnly ? 0600 : 0644);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    return fd;
}

// Flushes and closes fd and renames tmp onto path; removes tmp on failure.
WriteResult finishTemporary(int fd, bool ok, int err, const std::string& tmp, const std::string& path)
{
    WriteResult r;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        r.error = std::strerror(err);
        errno = err;
        return r;
    }
    r.ok = true;
    return r;
}
} // namespace

WriteResult WriteFileAtomic(const std::string& path, std::string_view data, bool ownerOnly)
{
    WriteResult r;
    if (!stepAllowed("write", path)) {
        r.error = std::strerror(errno);
        return r;
    }
    std::string tmp;
    int fd = openTemporary(path, ownerOnly, tmp);
    if (fd < 0) {
        r.error = std::strerror(errno);
        return r;
    }
    bool ok = writeAll(fd, data);
    return finishTemporary(fd, ok, errno, tmp, path);
}

bool CopyOneFile(const std::string& source, const std::string& target, uint64_t maxBytes)
{
    struct stat st;
    if (!lstatOk(source, st) || !S_ISREG(st.st_mode))
        return false;
    if (maxBytes > 0 && uint64_t(st.st_size) > maxBytes) {
        errno = EFBIG;
        return false;
    }
    if (!stepAllowed("copy", target))
        return false;
    int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0)
        return false;
    std::string tmp;
    int out = openTemporary(target, (st.st_mode & 077) == 0, tmp);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        errno = err;
        return false;
    }
    bool ok = true;
    int err = 0;
    uint64_t total = 0;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            err = errno;
            break;
        }
        if (n == 0)
            break;
        total += uint64_t(n);
        if (maxBytes > 0 && total > maxBytes) {
            ok = false;
            err = EFBIG;
            break;
        }
        if (!writeAll(out, std::string_view(buf, size_t(n)))) {
            ok = false;
            err = errno;
            break;
        }
    }
    ::close(in);
    return finishTemporary(out, ok, err, tmp, target).ok;
}

bool CopyFolderTreeSafe(const std::string& source, const std::string& target)
{
    if (!MakeFolders(target))
        return false;
    bool ok = true;
    DIR* d = ::opendir(source.c_str());
    if (!d)
        return false;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..")
            names.push_back(n);
    }
    ::closedir(d);
    for (const auto& n : names) {
        std::string s = JoinPath(source, n), t = JoinPath(target, n);
        struct stat st;
        if (!lstatOk(s, st) || S_ISLNK(st.st_mode))
            continue;
        if (S_ISDIR(st.st_mode))
            ok = CopyFolderTreeSafe(s, t) && ok;
        else if (S_ISREG(st.st_mode))
            ok = CopyOneFile(s, t) && ok;
    }
    return ok;
}

bool DeleteFolderContentsSafe(const std::string& folder, bool clearReadOnly, std::string_view mask)
{
    if (folder.empty())
        return false;
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/')
        f.pop_back();
    if (f == "/" || f.empty())
        return false;
    DIR* d = ::opendir(f.c_str());
    if (!d)
        return false;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != ".." && WildcardMatch(n, mask, true))
            names.push_back(n);
    }
    ::closedir(d);
    for (const auto& n : names) {
        std::string p = f + "/" + n;
        struct stat st;
        if (!lstatOk(p, st))
            return false;
        if (S_ISDIR(st.st_mode)) {
            if (clearReadOnly)
                ::chmod(p.c_str(), (st.st_mode & 07777) | S_IRWXU);
            if (!DeleteFolderContentsSafe(p, clearReadOnly, mask) || ::rmdir(p.c_str()) != 0)
                return false;
        } else {
            // A link is removed itself; its target is never touched.
            if (clearReadOnly && S_ISREG(st.st_mode))
                ::chmod(p.c_str(), (st.st_mode & 07777) | S_IWUSR);
            if (::unlink(p.c_str()) != 0)
                return false;
        }
    }
    return true;
}

std::vector<std::string> ListFolder(const std::string& folder, bool files, bool folders)
{
    std::vector<std::string> out;
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d)
        return out;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..")
            continue;
        struct stat st;
        if (::stat(JoinPath(folder, n).c_str(), &st) != 0)
            continue;
        if ((S_ISDIR(st.st_mode) && folders) || (S_ISREG(st.st_mode) && files))
            out.push_back(n);
    }
    ::closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

std::string JoinPath(std::string_view folder, std::string_view name)
{
    std::string r(folder);
    if (!r.empty() && r.back() != '/')
        r += '/';
    r += name;
    return r;
}

std::string FileNameOf(std::string_view path)
{
    size_t p = path.find_last_of("/\\");
    return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

std::string FolderOf(std::string_view path)
{
    size_t p = path.find_last_of("/\\");
    return p == std::string_view::npos ? std::string() : std::string(path.substr(0, p + 1));
}

} // namespace qz
