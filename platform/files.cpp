/*
 * Finds, reads, replaces, copies and deletes files for the rest of the program. RealPath matches a
 * path to the names on disk; reads go through readCapped, which bounds the memory a file can take.
 * WriteFileAtomic and CopyOneFile both fill an AtomicReplace, whose temporary file becomes the
 * target in one rename. Failures come back as false, an empty result or a WriteResult, often with
 * the reason in errno, so clean-up calls must not overwrite it first. The program folder, the
 * fault hook and the flush switch are plain globals shared by the whole process.
 */
#include "platform/files.h"

#include "platform/atomicreplace.h"
#include "platform/strings.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>

namespace qz {

namespace {
// Empty until first asked for or set; from then on it ends in a slash, so names can be appended
// directly.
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
    // readlink adds no terminator, so the string is built from the returned length.
    // "/opt/qz/hilfe" gives "/opt/qz/"; an unreadable link falls back to the current folder.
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
    // The environment is looked at only while no folder is set, so changing the variable later has
    // no effect. A variable that is set but empty counts as missing.
    if (g_programFolder.empty()) {
        const char* env = std::getenv("QZ_PROGRAM_FOLDER");
        g_programFolder = withSlash(env && *env ? std::string(env) : executableFolder());
    }
    return g_programFolder;
}

void SetProgramFolder(const std::string& folder) { g_programFolder = withSlash(folder); }

// Gives a path the spelling it has on disk: "Dat\LANG.XML" becomes "dat/lang.xml" below the
// program folder if those names exist there. A segment without a match is kept as written, so the
// path of a file yet to be created comes out too.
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
        // lstat lets a link whose target is gone still count as an exact match. "." and ".." are
        // passed on as written.
        if (s != "." && s != ".." && ::lstat(candidate.c_str(), &st) != 0) {
            // The list is sorted, so with both "DAT" and "Dat" on disk a request for "dat" takes
            // "DAT", the first in byte order.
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
    // A path given with a closing separator keeps one, also when the walk ended without adding it.
    if (!p.empty() && p.back() == '/' && result.back() != '/')
        result += '/';
    return result;
}

// Accepts a single name, not a path: both kinds of separator, the colon and control characters are
// refused, as are the two dot names and the empty name.
bool IsSafeSegment(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and
        // accented letters would be refused as control characters.
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':')
            return false;
    }
    return true;
}

// Follows links: a link to a regular file counts, while a folder, a device or a link to nothing
// does not.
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
    // Reached by Other and by a value outside the enum.
    return 256 * MB;
}

std::string FileTooLargeText(std::string_view path) { return "file too large: " + FileNameOf(path); }

namespace {
// Reads a whole file or its head. With truncate false, more than cap bytes is an error (EFBIG);
// with truncate true, the first cap bytes are a success. For a cap of 4096 and a file of 10000
// bytes, the first way fails and the second returns 4096 bytes.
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
        // The size is only a hint for the allocation. Bounding it by cap keeps a head read of a
        // huge file from claiming room for all of it.
        data.reserve(size_t(std::min<uint64_t>(uint64_t(st.st_size), cap)));
    }
    char buf[65536];
    // The size is checked while reading too: the file may grow, or not be
    // a regular file at all.
    while (data.size() < cap || !truncate) {
        // Without truncate a read may go past cap, and that excess is what shows the file to be
        // too large. A file of exactly cap bytes passes, because the next read returns 0.
        const size_t want = truncate ? std::min<uint64_t>(sizeof buf, cap - data.size()) : sizeof buf;
        ssize_t n = ::read(fd, buf, want);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // close may change errno, so the read's own error is kept across it.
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
    // An empty segment, as before a leading slash, only adds the slash: "/a/b" tries "/a" and then
    // "/a/b".
    for (const auto& seg : SplitTokens(path, '/')) {
        cur += seg;
        if (!seg.empty() && !FolderExists(cur)) {
            // EEXIST is let pass because another process may create the folder between the check
            // and mkdir. Should the name belong to a file instead, the final FolderExists gives
            // false.
            if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
        cur += '/';
    }
    return FolderExists(path);
}

// write may take fewer bytes than offered, so the loop goes on from where it stopped. On false,
// errno is that of the failed write; empty data succeeds without a write.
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
// Where a save of path writes: the file a symbolic link names, so that the
// link stays a link. False (errno ELOOP) for a link that never ends.
bool followLinks(std::string& p)
{
    // A path that does not exist ends the walk with true, since a save may create it. A relative
    // link counts from the folder it lies in: "/a/cur" naming "v2/x" leads to "/a/v2/x".
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (!lstatOk(p, st) || !S_ISLNK(st.st_mode))
            return true;
        char buf[4096];
        const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf);
        // A result that fills the buffer may have been cut short, so it is treated as unreadable
        // too.
        if (n <= 0 || size_t(n) >= sizeof buf)
            return true; // unreadable: the rename replaces the name itself
        const std::string to(buf, size_t(n));
        p = to[0] == '/' ? to : FolderOf(p) + to;
    }
    errno = ELOOP;
    return false;
}

std::string folderOrDot(const std::string& path)
{
    // A bare name has no folder part, and opening an empty path would fail.
    const std::string folder = FolderOf(path);
    return folder.empty() ? "./" : folder;
}

// The writers and the clean-up share this form. If only one side changed, leftovers would no
// longer be recognized.
std::string temporaryPrefix(const std::string& path) { return "." + FileNameOf(path) + ".tmp"; }

bool allOf(std::string_view s, int (*test)(int))
{
    // Unlike std::all_of, this refuses an empty string, so a name without a process number does
    // not match. The cast is needed because the character tests are undefined for negative values.
    return !s.empty() && std::all_of(s.begin(), s.end(), [test](char c) { return test(static_cast<unsigned char>(c)); });
}

// The process that made a temporary file of ours, by its name
// "<prefix><pid>-<16 hex digits>", or with the six characters libzip adds
// for its own temporary file; 0 for any other name.
pid_t temporaryOwner(std::string_view name, std::string_view prefix)
{
    if (name.substr(0, prefix.size()) != prefix)
        return 0;
    name.remove_prefix(prefix.size());
    // At most nine digits are taken, so the number fits pid_t and stol cannot overflow.
    const size_t dash = name.find('-');
    if (dash == std::string_view::npos || dash > 9 || !allOf(name.substr(0, dash), isdigit))
        return 0;
    const std::string_view tail = name.substr(dash + 1);
    // 23 characters are the 16 digits, a dot and the six added ones. A tail shorter than 16 fails
    // the size test.
    if (!allOf(tail.substr(0, 16), isxdigit)
        || !(tail.size() == 16 || (tail.size() == 23 && tail[16] == '.' && allOf(tail.substr(17), isalnum))))
        return 0;
    return pid_t(std::stol(std::string(name.substr(0, dash))));
}

// Seconds since the epoch when process pid started; 0 when unknown.
long processStart(pid_t pid)
{
    // The boot time is read once per process. The 7 steps over the newline, "btime" and the space.
    static const long boot = [] {
        const auto text = ReadFileHead("/proc/stat", 1 << 20);
        const size_t at = text ? text->find("\nbtime ") : std::string::npos;
        return at == std::string::npos ? 0L : std::atol(text->c_str() + at + 7);
    }();
    const auto stat = ReadFileHead("/proc/" + std::to_string(pid) + "/stat", 4096);
    // The command name stands in brackets and may itself hold spaces or a closing bracket, so the
    // last one is searched for.
    const size_t close = stat ? stat->rfind(')') : std::string::npos;
    if (boot == 0 || close == std::string::npos)
        return 0;
    // Field 22 (start time in clock ticks after boot); the text after the
    // command name starts with field 3.
    std::vector<std::string> fields = SplitTokens(stat->substr(close + 2), ' ');
    if (fields.size() < 20)
        return 0;
    // Index 19 is field 22, as index 0 is field 3. With 100 ticks per second, 500000 ticks mean a
    // start 5000 seconds after boot.
    const long ticks = ::sysconf(_SC_CLK_TCK);
    return boot + (ticks > 0 ? long(std::atoll(fields[19].c_str()) / ticks) : 0);
}

// Whether the process that wrote a file last at fileTime may still be at
// work: it lives, and it is not a later process that got the same number.
bool writerAlive(pid_t pid, time_t fileTime)
{
    // Signal 0 sends nothing and only asks whether the process exists. Another error, such as
    // EPERM for a process of another user, still means that it lives.
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return false;
    const long start = processStart(pid);
    // An unknown start counts as alive, so in doubt the file stays. The extra second leaves room
    // for rounding: for a file time of 1000, a start at 1001 may be the writer, one at 1002 is a
    // later process.
    return start == 0 || start <= long(fileTime) + 1;
}

bool g_flushBeforeRename = true;

std::string randomHex()
{
    // Seeded once per process. The zero padding matters: temporaryOwner accepts exactly 16 digits,
    // so a shorter number would leave a file that is never cleaned up.
    static std::mt19937_64 rng{std::random_device{}()};
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(rng()));
    return buf;
}

// Removes the temporary files in the open folder dir that processes now gone
// left behind: those of the file named by prefix, or with an empty prefix
// those of every file.
void removeStaleIn(int dir, const std::string& prefix)
{
    // closedir also closes the descriptor it was given, so a duplicate is used and dir stays open
    // for the caller. Both share one read position, hence the rewind.
    const int own = ::dup(dir);
    DIR* d = own >= 0 ? ::fdopendir(own) : nullptr;
    if (!d) {
        if (own >= 0)
            ::close(own);
        return;
    }
    ::rewinddir(d);
    while (dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        pid_t owner = 0;
        if (!prefix.empty()) {
            owner = temporaryOwner(name, prefix);
        } else if (name.size() > 1 && name[0] == '.') {
            // ".<file>.tmp<pid>-<hex>": the file's name may hold ".tmp" itself.
            for (size_t at = name.rfind(".tmp"); owner == 0 && at != std::string_view::npos && at > 0;
                 at = name.rfind(".tmp", at - 1))
                owner = temporaryOwner(name, name.substr(0, at + 4));
        }
        // Files of this very process are left alone, since another save in it may still be writing
        // them.
        if (owner <= 0 || owner == ::getpid())
            continue;
        // O_NOFOLLOW refuses a link of that name, and O_NONBLOCK keeps the open from waiting on a
        // pipe.
        const int fd = ::openat(dir, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // st is the file that was opened, now is what the name stands for once the lock is held.
        // The name is removed only if device and inode agree, so a different file found under it
        // stays.
        struct stat st, now;
        // A lock taken means no process holds the file open as its writer.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && !writerAlive(owner, st.st_mtim.tv_sec)
            && ::fstatat(dir, e->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == st.st_dev
            && now.st_ino == st.st_ino)
            ::unlinkat(dir, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(d);
}

void removeStale(const std::string& target)
{
    const int dir = ::open(folderOrDot(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    removeStaleIn(dir, temporaryPrefix(target));
    ::close(dir);
}
} // namespace

void SetFlushBeforeRename(bool flush) { g_flushBeforeRename = flush; }

std::string TemporaryNameFor(const std::string& fileName)
{
    // For "a.xml" in process 412 this gives ".a.xml.tmp412-0123456789abcdef", with random digits
    // at the end.
    return temporaryPrefix(fileName) + std::to_string(::getpid()) + "-" + randomHex();
}

void RemoveStaleTemporariesIn(int folder) { removeStaleIn(folder, std::string()); }

void RemoveStaleTemporaries(const std::string& path)
{
    // A save puts its temporary file beside the file a link names, so the leftovers are looked for
    // there.
    std::string target = path;
    if (followLinks(target))
        removeStale(target);
}

// Links are resolved first, because the temporary file must lie in the target's own folder: rename
// cannot cross file systems. On failure fd_ stays -1, and both error_ and errno tell why.
AtomicReplace::AtomicReplace(const std::string& path, bool ownerOnly, Kind kind) : target_(path)
{
    auto fail = [this](int err) {
        error_ = std::strerror(err);
        errno = err;
    };
    if (kind == Kind::Save && !followLinks(target_)) {
        fail(errno);
        return;
    }
    struct stat st;
    if (kind == Kind::Save && ::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        // A rename needs only the folder's permission: the file's own is asked here.
        if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
            fail(errno);
            return;
        }
        keepOwner_ = true;
        // An owner-only save keeps 0600 but turns 0644 into 0600; any other save keeps 0644. The
        // mask drops the set-id and sticky bits.
        mode_ = (!ownerOnly || (st.st_mode & 077) == 0) ? (st.st_mode & 0777) : 0600;
        uid_ = st.st_uid;
        gid_ = st.st_gid;
    } else if (ownerOnly) {
        // Serves new files and owner-only copies. In the remaining cases mode_ stays 0, and Commit
        // leaves the mode that open gave.
        mode_ = 0600;
    }
    removeStale(target_);
    const std::string stem = folderOrDot(target_) + temporaryPrefix(target_) + std::to_string(::getpid()) + "-";
    // Only a name that is already taken is worth another try with new digits; any other error
    // would come again, so it ends the loop.
    for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
        temp_ = stem + randomHex();
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, ownerOnly ? 0600 : 0644);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        const int err = errno;
        // The name was not created here, so Discard must not unlink it.
        temp_.clear();
        fail(err);
        return;
    }
    // Held until the rename: a later save sees that this file is at work.
    ::flock(fd_, LOCK_EX | LOCK_NB);
}

AtomicReplace::~AtomicReplace() { Discard(); }

// Clearing both members makes a second call do nothing, which the destructor relies on after
// Commit. The name goes before the descriptor is closed, so the lock lasts until the file is gone.
void AtomicReplace::Discard()
{
    if (!temp_.empty())
        ::unlink(temp_.c_str());
    temp_.clear();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

// Each step runs only while the earlier ones succeeded, and a failing step leaves its errno in
// err. Owner, mode and flush come before the rename, so the target's name passes to a file that is
// already complete.
WriteResult AtomicReplace::Commit(bool written, int err, bool reopen)
{
    WriteResult r;
    bool ok = written && fd_ >= 0;
    if (ok && reopen) {
        // fd_ still refers to the file the writer replaced, so mode and flush would miss the new
        // one. Reading access is enough for both; the lock belonged to the old file and is taken
        // again.
        const int fd = ::open(temp_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            ok = false;
            err = errno;
        } else {
            ::close(fd_);
            fd_ = fd;
            ::flock(fd_, LOCK_EX | LOCK_NB);
        }
    }
    struct stat st;
    // The owner stays where this user may give the file to him (root).
    if (ok && keepOwner_ && ::fstat(fd_, &st) == 0 && (st.st_uid != uid_ || st.st_gid != gid_))
        (void)!::fchown(fd_, uid_, gid_);
    if (ok && mode_ != 0) {
        // fchmod is not subject to the umask that open applied, so an old mode of 0664 is restored
        // exactly.
        if (::fchmod(fd_, mode_) != 0) {
            ok = false;
            err = errno;
        }
    }
    if (ok && g_flushBeforeRename && ::fsync(fd_) != 0) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        Discard();
        // A caller that reports failure without a reason gets the text for EIO.
        r.error = std::strerror(err ? err : EIO);
        errno = err;
        return r;
    }
    // The name now belongs to the target, so it is forgotten before the destructor calls Discard.
    temp_.clear();
    ::close(fd_);
    fd_ = -1;
    r.ok = true;
    return r;
}

WriteResult WriteFileAtomic(const std::string& path, std::string_view data, bool ownerOnly)
{
    WriteResult r;
    if (!stepAllowed("write", path)) {
        r.error = std::strerror(errno);
        return r;
    }
    AtomicReplace file(path, ownerOnly);
    if (!file.Ok()) {
        r.error = file.Error();
        return r;
    }
    const bool ok = writeAll(file.Handle(), data);
    // errno is writeAll's reason if ok is false. After a success its old value does no harm, as a
    // step failing in Commit sets its own.
    return file.Commit(ok, errno);
}

// Copies regular files only, not links; maxBytes 0 means no limit. On failure an existing target
// stays as it was, since the rename is not reached.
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
    // A source closed to group and others, such as 0600, gives a copy with mode 0600.
    AtomicReplace out(target, (st.st_mode & 077) == 0, AtomicReplace::Kind::Copy);
    if (!out.Ok()) {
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
        // Counted again while reading, because the source may have grown since its size was taken.
        if (maxBytes > 0 && total > maxBytes) {
            ok = false;
            err = EFBIG;
            break;
        }
        if (!writeAll(out.Handle(), std::string_view(buf, size_t(n)))) {
            ok = false;
            err = errno;
            break;
        }
    }
    ::close(in);
    return out.Commit(ok, err).ok;
}

bool CopyFolderTreeSafe(const std::string& source, const std::string& target)
{
    if (!MakeFolders(target))
        return false;
    // A failed entry does not stop the copy: each call stands before "&& ok", so it runs even
    // after an earlier failure. Links are left out without counting as one.
    bool ok = true;
    DIR* d = ::opendir(source.c_str());
    if (!d)
        return false;
    // The names are gathered and the folder closed before going deeper, so nested folders do not
    // each hold a handle open.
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

// Empties the folder but keeps the folder itself. It stops at the first failure, and what was
// deleted by then stays deleted. The mask applies to files and subfolders at each level, and a
// matching subfolder goes only if that left it empty.
bool DeleteFolderContentsSafe(const std::string& folder, bool clearReadOnly, std::string_view mask)
{
    if (folder.empty())
        return false;
    std::string f = folder;
    // Stripping the slashes first makes "///" come out as "/", which the next check refuses.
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
            // Listing a folder and removing its entries needs the owner's read, write and search
            // bits.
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
        // stat follows links, so a link is listed as what it points to, and one that leads nowhere
        // is left out.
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
    // An empty folder adds no slash, so the name stays relative instead of landing in the root.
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

// The separator stays on, so FolderOf and FileNameOf together give the path back: "a/b.txt" splits
// into "a/" and "b.txt". A bare name has an empty folder.
std::string FolderOf(std::string_view path)
{
    size_t p = path.find_last_of("/\\");
    return p == std::string_view::npos ? std::string() : std::string(path.substr(0, p + 1));
}

} // namespace qz
