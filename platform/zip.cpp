/*
 * Builds ZIP archives from files, memory and folder trees, and lists, reads and unpacks them,
 * through libzip. Writing collects entries in a libzip handle bound to a temporary file, and the
 * final commit closes that handle and then moves the file over the target name; the first error
 * blocks further additions and the commit. Unpacking checks the whole archive, writes each file
 * under a temporary name beside its destination, and renames them once all are complete. Both
 * directions pass entry names through one splitter, and names are Windows-1252 in memory but UTF-8
 * when handed to libzip.
 */
#include "platform/zip.h"

#include "platform/atomicreplace.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/strings.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace qz {

namespace {

// The folder passed to AddFolder counts as depth 0, so folders down to depth 64 are read and one
// at depth 65 fails the archive.
constexpr int kMaxFolderDepth = 64;

// The error number is a parameter so that a caller can save errno before a cleanup call such as
// close overwrites it, as Commit does.
std::string errnoText(const std::string& what, int err)
{
    return what + ": " + std::strerror(err);
}

// A name split into safe segments: relative, no empty, "." or ".." segment,
// no drive letter, ':' or control character. Both '/' and '\' separate.
// A trailing separator marks a folder.
struct SplitName {
    std::vector<std::string> segments;
    bool folder = false;
};

// For example "docs\a/b.txt" gives docs, a, b.txt with folder false, and "docs/" gives docs with
// folder true. Only one trailing separator is dropped, so "docs//" leaves an empty segment and is
// refused, as is "a//b".
std::optional<SplitName> splitSafeName(std::string_view name)
{
    // An absolute name is refused here. This also means that a lone "/" never reaches the suffix
    // removal below, so at least one character remains after it.
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return std::nullopt;
    for (char c : name) {
        // Plain char may be signed; without the cast a byte such as 0xE4 would be negative and be
        // taken for a control character.
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            return std::nullopt;
    }
    SplitName r;
    if (name.back() == '/' || name.back() == '\\') {
        r.folder = true;
        name.remove_suffix(1);
    }
    size_t start = 0;
    for (;;) {
        size_t p = name.find_first_of("/\\", start);
        std::string_view seg = name.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start);
        // IsSafeSegment refuses "", ".", "..", ':' (drive letters) and controls.
        if (!IsSafeSegment(seg))
            return std::nullopt;
        r.segments.emplace_back(seg);
        if (p == std::string_view::npos)
            break;
        start = p + 1;
    }
    return r;
}

// Joins only the first count segments, which gives the path of a parent: with a, b, c and count 2
// the result is "a/b". A count beyond the end is harmless.
std::string joinSegments(const std::vector<std::string>& segs, size_t count)
{
    std::string r;
    for (size_t i = 0; i < count && i < segs.size(); ++i) {
        if (i)
            r += '/';
        r += segs[i];
    }
    return r;
}

// Canonical archive name of a caller's name; nullopt when unsafe.
std::optional<std::string> archiveName(const std::string& name, bool& folder)
{
    auto split = splitSafeName(name);
    if (!split)
        return std::nullopt;
    folder = split->folder;
    return joinSegments(split->segments, split->segments.size());
}

// Device and inode together identify a file whatever path leads to it, so a hard link or another
// spelling of the path compares equal.
std::pair<uint64_t, uint64_t> fileId(const struct stat& st)
{
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// --- reading --------------------------------------------------------------

struct ArchiveHandle {
    zip_t* za = nullptr;
    ~ArchiveHandle()
    {
        if (za)
            zip_discard(za);
    }
};

bool openArchive(const std::string& path, ArchiveHandle& h, std::string& error)
{
    // When zip_open fails there is no archive to ask for the message, so it is built from the
    // returned code.
    int code = 0;
    h.za = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!h.za) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        error = std::string("cannot open archive: ") + zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return false;
    }
    return true;
}

// Fills info from the central directory data and never reads the entry's contents. ListZip,
// ReadZipEntry and ExtractZip all rely on its classification of folders, links and special files.
bool entryInfo(zip_t* za, zip_uint64_t index, ZipEntryInfo& info, std::string& error)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, index, 0, &st) != 0) {
        error = std::string("cannot read entry: ") + zip_strerror(za);
        return false;
    }
    const char* guessed = zip_get_name(za, index, ZIP_FL_ENC_GUESS);
    info.name = Utf8ToCp1252(guessed ? guessed : "");
    // libzip reads a name with control characters as CP437 and turns them
    // into symbols; keep the raw bytes then so that the name is refused.
    const char* raw = zip_get_name(za, index, ZIP_FL_ENC_RAW);
    for (const char* p = raw; p && *p; ++p) {
        unsigned char u = static_cast<unsigned char>(*p);
        if (u < 0x20 || u == 0x7F) {
            info.name = raw;
            break;
        }
    }
    // A field that libzip does not mark as valid becomes 0. For the size this matters in
    // ExtractZip: an entry of unknown size counts as declared empty and is refused as soon as it
    // yields a byte.
    info.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    info.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
    info.method = (st.valid & ZIP_STAT_COMP_METHOD) ? st.comp_method : 0;
    info.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    // A trailing separator is enough to make a folder; the attributes below can add this flag but
    // never take it away.
    info.isDirectory = !info.name.empty() && (info.name.back() == '/' || info.name.back() == '\\');
    info.isSymlink = false;
    info.isOtherSpecial = false;
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attr) == 0) {
        if (opsys == ZIP_OPSYS_UNIX) {
            // Unix archivers keep the file mode in the upper 16 bits. A mode of 0120777 there
            // yields S_IFLNK, a symbolic link; type bits of 0 say nothing, and the entry stays
            // what its name made it.
            unsigned type = (attr >> 16) & S_IFMT;
            if (type == S_IFLNK)
                info.isSymlink = true;
            else if (type == S_IFDIR)
                info.isDirectory = true;
            else if (type != 0 && type != S_IFREG)
                info.isOtherSpecial = true;
        } else if (opsys == ZIP_OPSYS_DOS || opsys == ZIP_OPSYS_WINDOWS_NTFS) {
            // Bit 0x10 is the DOS directory attribute.
            if (attr & 0x10)
                info.isDirectory = true;
        }
    }
    return true;
}

// Returns the index of an entry or -1. An exact match wins over one that differs in case, wherever
// it stands: for "Data\A.txt" with "data/a.txt" at 0 and "Data/A.txt" at 3 the result is 3.
// Without an exact match the first case-insensitive one is taken.
int findEntry(zip_t* za, std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    zip_int64_t n = zip_get_num_entries(za, 0);
    int nocase = -1;
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* raw = zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!raw)
            continue;
        std::string entry = Utf8ToCp1252(raw);
        std::replace(entry.begin(), entry.end(), '\\', '/');
        if (entry == name)
            return static_cast<int>(i);
        if (nocase < 0 && EqualsNoCase(entry, name))
            nocase = static_cast<int>(i);
    }
    return nocase;
}

// --- extraction -----------------------------------------------------------

struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(Fd&& o) noexcept : fd(o.fd) { o.fd = -1; }
    Fd& operator=(Fd&& o) noexcept
    {
        // The swap hands the old descriptor to the source object, whose destructor closes it. In
        // openFolderBelow this closes the parent folder at the end of each round.
        std::swap(fd, o.fd);
        return *this;
    }
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Opens root/segs[0..count) one level at a time without following links,
// creating missing folders when asked (their relative paths go to created).
Fd openFolderBelow(int rootFd, const std::vector<std::string>& segs, size_t count, bool create,
                   std::vector<std::string>* created, std::string& error)
{
    // Works on a duplicate, because cur is closed on the way down while rootFd belongs to the
    // caller. With count 0 the duplicate itself is the result, which is how files directly in the
    // target folder are handled.
    Fd cur(::dup(rootFd));
    if (cur.fd < 0) {
        error = errnoText("cannot open target folder", errno);
        return Fd();
    }
    for (size_t i = 0; i < count; ++i) {
        const char* seg = segs[i].c_str();
        // Only folders made by this call are recorded, parents before children; one that already
        // exists gives EEXIST and is simply opened. The rollback in ExtractZip depends on both.
        if (create && ::mkdirat(cur.fd, seg, 0755) == 0) {
            if (created)
                created->push_back(joinSegments(segs, i + 1));
        } else if (create && errno != EEXIST) {
            error = errnoText("cannot create folder " + joinSegments(segs, i + 1), errno);
            return Fd();
        }
        // O_NOFOLLOW applies to the last path component only, which is why the path is opened
        // segment by segment. A link or a plain file standing where a folder is needed makes this
        // fail.
        Fd next(::openat(cur.fd, seg, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.fd < 0) {
            error = errnoText("cannot open folder " + joinSegments(segs, i + 1), errno);
            return Fd();
        }
        cur = std::move(next);
    }
    return cur;
}

// A file that is unpacked but not yet in place. It keeps its path rather than an open folder, so
// the number of open descriptors does not grow with the number of entries.
struct Pending {
    std::vector<std::string> segments; // final relative name
    std::string temp;                  // temporary name in the same folder
    time_t mtime = 0;                  // the entry's time, set once it is in place
};

// Continues after short writes and interrupted calls until all bytes are out. On false errno still
// describes the failed write, and part of the data may have been written.
bool writeAll(int fd, const char* data, size_t size)
{
    while (size) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Renames without replacing an existing name; false with EEXIST when taken.
bool renameNoReplace(int dirFd, const char* from, const char* to)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(dirFd, from, dirFd, to, RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL and ENOSYS mean that the file system or the kernel lacks this operation, so the link
    // method below is tried. Any other error, EEXIST included, is the final answer.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    // linkat never replaces an existing name and also reports EEXIST, so callers see the same
    // result from both methods. For a moment the file has both names.
    if (::linkat(dirFd, from, dirFd, to, 0) != 0)
        return false;
    ::unlinkat(dirFd, from, 0);
    return true;
}

} // namespace

// --- writing --------------------------------------------------------------

bool ZipStoresUncompressed(const std::string& name)
{
    // These formats are already compressed, so deflating them again would cost time for little or
    // no gain.
    static const char* const kStored[] = {"gif", "png", "z",   "zip", "zoo", "arc",
                                          "lzh", "arj", "taz", "tgz", "lha", "rar",
                                          "ace", "cab", "gz",  "gzip", "jar"};
    std::string file = FileNameOf(name);
    size_t dot = file.rfind('.');
    if (dot == std::string::npos)
        return false;
    // Only the last extension counts: "a.tar.gz" is judged by "gz". A name without a dot is
    // compressed.
    std::string ext = file.substr(dot + 1);
    for (const char* s : kStored)
        if (EqualsNoCase(ext, s))
            return true;
    return false;
}

// A constructor cannot return a failure, so it is kept in m_error; the Add methods then return
// false and Commit fails.
ZipWriter::ZipWriter(std::string path, bool ownerOnly) : m_path(std::move(path)), m_ownerOnly(ownerOnly)
{
    if (FileNameOf(m_path).empty()) {
        fail("no archive file name");
        return;
    }
    m_replace = std::make_unique<AtomicReplace>(m_path, ownerOnly);
    if (!m_replace->Ok()) {
        fail("cannot write " + m_path + ": " + m_replace->Error());
        m_replace.reset();
        return;
    }
    m_temp = m_replace->TemporaryPath();
    struct stat st;
    // Remembers the identity of the temporary file and of an archive already at the target path.
    // AddFolder leaves both out, so an archive written into the folder being packed does not take
    // in itself or its predecessor.
    if (::fstat(m_replace->Handle(), &st) == 0)
        m_selfIds.push_back(fileId(st));
    if (::stat(m_path.c_str(), &st) == 0)
        m_selfIds.push_back(fileId(st));
    // The temporary file exists and is empty; libzip replaces it on close and
    // keeps its mode.
    int code = 0;
    m_zip = zip_open(m_temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!m_zip) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        fail(std::string("cannot create archive: ") + zip_error_strerror(&ze));
        zip_error_fini(&ze);
        discard();
    }
}

ZipWriter::~ZipWriter() { discard(); }

// Drops everything uncommitted and may be called repeatedly. libzip lets go of the temporary file
// before the object that manages it is destroyed.
void ZipWriter::discard()
{
    if (m_zip) {
        zip_discard(m_zip);
        m_zip = nullptr;
    }
    m_replace.reset();
    m_temp.clear();
}

// Keeps the first error only, since later ones are usually its consequences. It always returns
// false so that callers can report and leave in one statement.
bool ZipWriter::fail(std::string error)
{
    if (m_error.empty())
        m_error = std::move(error);
    return false;
}

// Takes over source in every case. Until zip_file_add succeeds the source must be freed here;
// afterwards it belongs to the archive and freeing it would be a double free.
bool ZipWriter::addEntry(const std::string& name, zip_source_t* source)
{
    bool folder = false;
    auto canonical = archiveName(name, folder);
    if (!canonical || folder) {
        if (source)
            zip_source_free(source);
        return fail("unsafe entry name: " + name);
    }
    std::string utf8 = Cp1252ToUtf8(*canonical);
    // With ZIP_FL_OVERWRITE a second entry of the same name replaces the first instead of failing.
    zip_int64_t idx = zip_file_add(m_zip, utf8.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (idx < 0) {
        zip_source_free(source);
        return fail("cannot add " + *canonical + ": " + zip_strerror(m_zip));
    }
    auto index = static_cast<zip_uint64_t>(idx);
    bool stored = ZipStoresUncompressed(*canonical);
    // Regular file type plus permissions, shifted into the upper 16 bits below, where entryInfo
    // looks for them.
    zip_uint32_t mode = m_ownerOnly ? 0100600 : 0100644;
    if (zip_set_file_compression(m_zip, index, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, stored ? 0 : 9) != 0
        || zip_file_set_external_attributes(m_zip, index, 0, ZIP_OPSYS_UNIX, mode << 16) != 0)
        return fail("cannot set up " + *canonical + ": " + zip_strerror(m_zip));
    return true;
}

bool ZipWriter::addFolderEntry(const std::string& name)
{
    bool folder = false;
    auto canonical = archiveName(name, folder);
    if (!canonical)
        return fail("unsafe entry name: " + name);
    std::string utf8 = Cp1252ToUtf8(*canonical);
    // libzip stores folder names with a trailing slash, so the lookup needs it while zip_dir_add
    // appends it itself. Finding the folder counts as success, so the same folder may be added
    // repeatedly.
    zip_int64_t idx = zip_name_locate(m_zip, (utf8 + "/").c_str(), ZIP_FL_ENC_UTF_8);
    if (idx >= 0)
        return true;
    idx = zip_dir_add(m_zip, utf8.c_str(), ZIP_FL_ENC_UTF_8);
    if (idx < 0)
        return fail("cannot add folder " + *canonical + ": " + zip_strerror(m_zip));
    zip_uint32_t mode = m_ownerOnly ? 040700 : 040755;
    // The upper half carries the Unix mode, and 0x10 in the lower half marks a folder for readers
    // that look at DOS attributes.
    zip_file_set_external_attributes(m_zip, static_cast<zip_uint64_t>(idx), 0, ZIP_OPSYS_UNIX,
                                     (mode << 16) | 0x10);
    return true;
}

bool ZipWriter::AddFile(const std::string& diskPath, const std::string& name)
{
    if (!m_zip || !m_error.empty())
        return false;
    struct stat st;
    // lstat does not follow links, so a symbolic link is refused here even if it points to a
    // regular file.
    if (::lstat(diskPath.c_str(), &st) != 0)
        return fail(errnoText("cannot read " + diskPath, errno));
    if (!S_ISREG(st.st_mode))
        return fail("not a regular file: " + diskPath);
    // This only registers the file; libzip reads its contents when Commit closes the archive. The
    // file must therefore stay in place, unchanged, until then.
    zip_source_t* src = zip_source_file(m_zip, diskPath.c_str(), 0, 0);
    if (!src)
        return fail("cannot read " + diskPath + ": " + zip_strerror(m_zip));
    return addEntry(name.empty() ? FileNameOf(diskPath) : name, src);
}

bool ZipWriter::AddData(const std::string& name, const std::string& data)
{
    if (!m_zip || !m_error.empty())
        return false;
    // libzip reads the buffer at Commit, when the caller's string may be gone, so it gets its own
    // copy. The last argument of zip_source_buffer hands that copy over to be freed by libzip;
    // empty data needs no buffer and passes null.
    void* copy = nullptr;
    if (!data.empty()) {
        copy = std::malloc(data.size());
        if (!copy)
            return fail("out of memory");
        std::memcpy(copy, data.data(), data.size());
    }
    zip_source_t* src = zip_source_buffer(m_zip, copy, data.size(), copy ? 1 : 0);
    if (!src) {
        std::free(copy);
        return fail(std::string("cannot add data: ") + zip_strerror(m_zip));
    }
    return addEntry(name, src);
}

// Packs the folder base/subfolder, with subfolder kept as the front part of the entry names: for
// "a\b\" the entries start with "a/b/". An empty subfolder puts the contents of base at the top of
// the archive.
bool ZipWriter::AddFolder(const std::string& base, const std::string& subfolder,
                          const ZipFolderOptions& options)
{
    if (!m_zip || !m_error.empty())
        return false;
    std::string prefix;
    std::string disk = base.empty() ? std::string("./") : base;
    if (!subfolder.empty()) {
        std::string sub = subfolder;
        // All trailing separators go, because splitSafeName would accept just one. A subfolder
        // made only of separators becomes empty and is refused.
        while (!sub.empty() && (sub.back() == '/' || sub.back() == '\\'))
            sub.pop_back();
        bool folder = false;
        auto canonical = archiveName(sub, folder);
        if (!canonical)
            return fail("unsafe folder name: " + subfolder);
        disk = JoinPath(disk, *canonical);
        prefix = *canonical + "/";
    }
    struct stat st;
    // stat follows links, so the starting folder itself may be a link, unlike anything found below
    // it.
    if (::stat(disk.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return fail("not a folder: " + disk);
    // Paths to exclude are compared by file identity, not by spelling. Those that do not exist are
    // ignored.
    std::vector<std::pair<uint64_t, uint64_t>> excluded = m_selfIds;
    for (const auto& p : options.excludePaths)
        if (::stat(p.c_str(), &st) == 0)
            excluded.push_back(fileId(st));
    if (!prefix.empty() && options.folderEntries && !addFolderEntry(prefix.substr(0, prefix.size() - 1)))
        return false;
    return addFolderRec(disk, prefix, options, excluded, 0);
}

// Adds the contents of one folder and calls itself for subfolders. namePrefix is empty or ends in
// a slash, so a name can be appended directly.
bool ZipWriter::addFolderRec(const std::string& diskFolder, const std::string& namePrefix,
                             const ZipFolderOptions& options,
                             const std::vector<std::pair<uint64_t, uint64_t>>& excluded, int depth)
{
    if (depth > kMaxFolderDepth)
        return fail("folders nested too deep: " + diskFolder);
    DIR* d = ::opendir(diskFolder.c_str());
    if (!d)
        return fail(errnoText("cannot read folder " + diskFolder, errno));
    // The list is read completely and the folder closed before descending, so nesting does not
    // pile up open directories. Sorting makes the entry order independent of the file system.
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..")
            names.push_back(std::move(n));
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    for (const auto& n : names) {
        std::string path = JoinPath(diskFolder, n);
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0)
            return fail(errnoText("cannot read " + path, errno));
        if (S_ISLNK(st.st_mode))
            continue;
        if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode))
            continue;
        // Such a name fails the whole archive instead of being left out silently; splitSafeName
        // would refuse it on adding or unpacking anyway.
        if (!IsSafeSegment(n))
            return fail("file name not allowed in an archive: " + path);
        std::string name = namePrefix + n;
        if (S_ISDIR(st.st_mode)) {
            if (options.folderEntries && !addFolderEntry(name))
                return false;
            if (!addFolderRec(path, name + "/", options, excluded, depth + 1))
                return false;
            continue;
        }
        if (std::find(excluded.begin(), excluded.end(), fileId(st)) != excluded.end())
            continue;
        bool skip = false;
        // Compares the bare file name, not the path, so an excluded name is left out at every
        // level.
        for (const auto& x : options.excludeNames)
            skip = skip || EqualsNoCase(n, x);
        if (skip)
            continue;
        zip_source_t* src = zip_source_file(m_zip, path.c_str(), 0, 0);
        if (!src)
            return fail("cannot read " + path + ": " + zip_strerror(m_zip));
        if (!addEntry(name, src))
            return false;
    }
    return true;
}

// Can succeed only once per writer. Every path through it ends in discard, so the writer accepts
// nothing afterwards.
bool ZipWriter::Commit()
{
    if (m_done)
        return fail("archive already written");
    m_done = true;
    if (!m_zip || !m_error.empty()) {
        fail("archive not written");
        discard();
        return false;
    }
    if (zip_get_num_entries(m_zip, 0) == 0) {
        // libzip removes an archive without entries; write the bare end record.
        zip_discard(m_zip);
        m_zip = nullptr;
        // The elements without an initializer are zero, so 18 zero bytes follow the four given
        // ones.
        static const char kEmpty[22] = {'P', 'K', 5, 6};
        int fd = ::open(m_temp.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
        bool ok = fd >= 0 && writeAll(fd, kEmpty, sizeof kEmpty);
        // Saved at once, because close may change errno before the message is built.
        int err = errno;
        if (fd >= 0)
            ::close(fd);
        if (!ok) {
            fail(errnoText("cannot write archive", err));
            discard();
            return false;
        }
    } else if (zip_close(m_zip) != 0) {
        fail(std::string("cannot write archive: ") + zip_strerror(m_zip));
        discard();
        return false;
    } else {
        m_zip = nullptr;
    }
    // The archive's data reach the disk before the name points to them.
    const WriteResult w = m_replace->Commit(true, 0, true);
    if (!w) {
        fail("cannot replace " + m_path + ": " + w.error);
        discard();
        return false;
    }
    discard();
    return true;
}

// --- listing and reading ----------------------------------------------------

ZipListResult ListZip(const std::string& archive)
{
    ZipListResult r;
    ArchiveHandle h;
    if (!openArchive(archive, h, r.error))
        return r;
    zip_int64_t n = zip_get_num_entries(h.za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        ZipEntryInfo info;
        if (!entryInfo(h.za, static_cast<zip_uint64_t>(i), info, r.error)) {
            // A listing is complete or empty; entries read before the fault are not handed out.
            r.entries.clear();
            return r;
        }
        r.entries.push_back(std::move(info));
    }
    r.ok = true;
    return r;
}

// Returns the whole contents of one entry, or nullopt with the reason in error if the caller
// passed one. An empty entry gives an empty string, not nullopt.
std::optional<std::string> ReadZipEntry(const std::string& archive, const std::string& name,
                                        uint64_t maxBytes, std::string* error)
{
    std::string dummy;
    std::string& err = error ? *error : dummy;
    err.clear();
    ArchiveHandle h;
    if (!openArchive(archive, h, err))
        return std::nullopt;
    int index = findEntry(h.za, name);
    if (index < 0) {
        err = "no such entry: " + name;
        return std::nullopt;
    }
    ZipEntryInfo info;
    if (!entryInfo(h.za, static_cast<zip_uint64_t>(index), info, err))
        return std::nullopt;
    if (info.isDirectory || info.isSymlink || info.isOtherSpecial) {
        err = "not a regular file: " + info.name;
        return std::nullopt;
    }
    // Refuses by declared size before unpacking anything; the loop below applies the same limit to
    // the bytes that really come out.
    if (info.size > maxBytes) {
        err = "entry too large: " + info.name;
        return std::nullopt;
    }
    zip_file_t* zf = zip_fopen_index(h.za, static_cast<zip_uint64_t>(index), 0);
    if (!zf) {
        err = "cannot open entry " + info.name + ": " + zip_strerror(h.za);
        return std::nullopt;
    }
    std::string data;
    char buf[65536];
    for (;;) {
        zip_int64_t n = zip_fread(zf, buf, sizeof buf);
        if (n < 0) {
            err = "cannot read entry " + info.name + ": " + zip_file_strerror(zf);
            zip_fclose(zf);
            return std::nullopt;
        }
        if (n == 0)
            break;
        // Checked before appending, so data never exceeds maxBytes. With a limit of 100000, a
        // first block of 65536 is kept, and a second of 40000 would make 105536 and ends the read.
        if (data.size() + static_cast<uint64_t>(n) > maxBytes) {
            err = "entry too large: " + info.name;
            zip_fclose(zf);
            return std::nullopt;
        }
        data.append(buf, static_cast<size_t>(n));
    }
    zip_fclose(zf);
    return data;
}

// --- extraction -------------------------------------------------------------

ZipExtractResult ExtractZip(const std::string& archive, const std::string& targetFolder,
                            const ZipExtractOptions& options)
{
    ZipExtractResult r;
    ArchiveHandle h;
    if (!openArchive(archive, h, r.error))
        return r;
    zip_int64_t count = zip_get_num_entries(h.za, 0);
    if (count < 0 || static_cast<uint64_t>(count) > options.maxEntries) {
        r.error = "too many entries in archive";
        return r;
    }

    // Check every entry before anything is written.
    struct Planned {
        zip_uint64_t index;
        SplitName name;
        // The name as listed in the archive, for messages; the segments may have lost their
        // folders by then.
        std::string shown;
        uint64_t size;
        time_t mtime;
    };
    std::vector<Planned> plan;
    uint64_t declared = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        ZipEntryInfo info;
        if (!entryInfo(h.za, static_cast<zip_uint64_t>(i), info, r.error))
            return r;
        if (info.isSymlink) {
            r.error = "symbolic link in archive: " + info.name;
            return r;
        }
        if (info.isOtherSpecial) {
            r.error = "special file in archive: " + info.name;
            return r;
        }
        auto split = splitSafeName(info.name);
        if (!split) {
            r.error = "unsafe name in archive: " + info.name;
            return r;
        }
        // A folder may be marked by its attributes alone, without a trailing separator in its
        // name.
        if (info.isDirectory)
            split->folder = true;
        if (!split->folder) {
            if (info.encrypted) {
                r.error = "encrypted entry: " + info.name;
                return r;
            }
            if (!zip_compression_method_supported(info.method, 0)) {
                r.error = "unsupported compression in entry: " + info.name;
                return r;
            }
            // Comparing with the remaining allowance avoids an overflow in declared + size. With a
            // limit of 100 and 70 declared so far, 30 remain, so a size of 40 is refused and one
            // of 30 still fits.
            if (info.size > options.maxTotalBytes - std::min(declared, options.maxTotalBytes)) {
                r.error = "archive larger than allowed (" + IntToStr(static_cast<int64_t>(options.maxTotalBytes))
                          + " bytes)";
                return r;
            }
            declared += info.size;
        }
        if (options.junkFolders) {
            if (split->folder)
                continue;
            // Keeps only the last segment, so "a/b/c.txt" becomes "c.txt". Files from different
            // folders can then share a name: with overwrite the last one wins, otherwise the first
            // one stays.
            split->segments.erase(split->segments.begin(), split->segments.end() - 1);
        }
        zip_stat_t st;
        zip_stat_init(&st);
        time_t mtime = zip_stat_index(h.za, static_cast<zip_uint64_t>(i), 0, &st) == 0
                               && (st.valid & ZIP_STAT_MTIME)
                           ? st.mtime
                           : 0;
        plan.push_back({static_cast<zip_uint64_t>(i), std::move(*split), info.name, info.size, mtime});
    }

    // Opened once and used as the starting point for every later step, so the work stays in this
    // folder even if its path is renamed meanwhile. The target itself may be a link; those below
    // it are not followed.
    Fd root(::open(targetFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.fd < 0) {
        r.error = errnoText("cannot open target folder", errno);
        return r;
    }

    std::vector<std::string> createdFolders;
    std::vector<Pending> pending;
    std::set<std::string> swept;
    // Undoes the unpacking phase. Temporary files go first so that the folders are empty, then the
    // created folders in reverse order, "a/b" before "a". Removing a folder works only while it is
    // empty, so anything others have put there stays.
    auto rollback = [&]() {
        std::string ignored;
        for (const auto& p : pending) {
            Fd dir = openFolderBelow(root.fd, p.segments, p.segments.size() - 1, false, nullptr, ignored);
            if (dir.fd >= 0)
                ::unlinkat(dir.fd, p.temp.c_str(), 0);
        }
        for (auto it = createdFolders.rbegin(); it != createdFolders.rend(); ++it)
            ::unlinkat(root.fd, it->c_str(), AT_REMOVEDIR);
        r.files.clear();
    };

    uint64_t written = 0;
    std::vector<char> buf(65536);
    for (const auto& e : plan) {
        const auto& segs = e.name.segments;
        if (e.name.folder) {
            Fd dir = openFolderBelow(root.fd, segs, segs.size(), true, &createdFolders, r.error);
            if (dir.fd < 0) {
                rollback();
                return r;
            }
            continue;
        }
        Fd dir = openFolderBelow(root.fd, segs, segs.size() - 1, true, &createdFolders, r.error);
        if (dir.fd < 0) {
            rollback();
            return r;
        }
        const std::string& leaf = segs.back();
        struct stat st;
        if (::fstatat(dir.fd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            // Without overwrite, an existing name of any kind is left alone and its entry is not
            // unpacked, listed in files or treated as an error.
            if (!options.overwrite)
                continue;
            if (S_ISDIR(st.st_mode)) {
                r.error = "a folder is in the way of " + joinSegments(segs, segs.size());
                rollback();
                return r;
            }
        }
        // What killed unpacks into this folder left behind goes first.
        if (swept.insert(joinSegments(segs, segs.size() - 1)).second)
            RemoveStaleTemporariesIn(dir.fd);
        std::string temp;
        Fd out;
        // O_EXCL guarantees a new file, so a name already in use leads to another try, up to 16.
        // On any other error the loop ends; assigning an Fd that holds -1 closes nothing, so errno
        // is still that of openat.
        for (int attempt = 0; attempt < 16 && out.fd < 0; ++attempt) {
            temp = TemporaryNameFor(leaf);
            out = Fd(::openat(dir.fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
            if (out.fd < 0 && errno != EEXIST)
                break;
        }
        if (out.fd < 0) {
            r.error = errnoText("cannot create " + joinSegments(segs, segs.size()), errno);
            rollback();
            return r;
        }
        // Recorded before the first byte is written, so that rollback finds the temporary file
        // whichever later step fails.
        pending.push_back({segs, temp, e.mtime});
        zip_file_t* zf = zip_fopen_index(h.za, e.index, 0);
        if (!zf) {
            r.error = "cannot open entry " + e.shown + ": " + zip_strerror(h.za);
            rollback();
            return r;
        }
        uint64_t entryBytes = 0;
        for (;;) {
            zip_int64_t n = zip_fread(zf, buf.data(), buf.size());
            if (n < 0) {
                r.error = "cannot read entry " + e.shown + ": " + zip_file_strerror(zf);
                break;
            }
            if (n == 0)
                break;
            auto got = static_cast<uint64_t>(n);
            // Declared sizes may lie: count what actually comes out.
            entryBytes += got;
            written += got;
            // written runs across all entries, so many small files are held to the same total as
            // one large file.
            if (written > options.maxTotalBytes) {
                r.error = "archive larger than allowed (" + IntToStr(static_cast<int64_t>(options.maxTotalBytes))
                          + " bytes)";
                break;
            }
            if (entryBytes > e.size) {
                r.error = "entry larger than declared: " + e.shown;
                break;
            }
            if (!writeAll(out.fd, buf.data(), static_cast<size_t>(n))) {
                r.error = errnoText("cannot write " + joinSegments(segs, segs.size()), errno);
                break;
            }
        }
        zip_fclose(zf);
        if (r.error.empty() && ::close(out.fd) != 0)
            r.error = errnoText("cannot write " + joinSegments(segs, segs.size()), errno);
        out.fd = -1;
        if (!r.error.empty()) {
            rollback();
            return r;
        }
    }

    // Everything is unpacked: move the files into place.
    for (size_t i = 0; i < pending.size(); ++i) {
        const auto& p = pending[i];
        // Walks the path again without creating anything, so a folder replaced by a link since the
        // unpacking is an error here.
        Fd dir = openFolderBelow(root.fd, p.segments, p.segments.size() - 1, false, nullptr, r.error);
        bool ok = dir.fd >= 0;
        const char* leaf = p.segments.back().c_str();
        if (ok && options.overwrite) {
            // The rename replaces the directory entry: an existing link at this name is replaced
            // itself, and its target is not touched.
            ok = ::renameat(dir.fd, p.temp.c_str(), dir.fd, leaf) == 0;
        } else if (ok && !renameNoReplace(dir.fd, p.temp.c_str(), leaf)) {
            // The name was taken after the earlier check, by another program or by an entry of the
            // same name in this archive. It is treated like a file that existed from the start:
            // the new copy is dropped and not listed.
            if (errno == EEXIST) {
                ::unlinkat(dir.fd, p.temp.c_str(), 0);
                continue;
            }
            ok = false;
        }
        if (!ok) {
            if (r.error.empty())
                r.error = errnoText("cannot place " + joinSegments(p.segments, p.segments.size()), errno);
            // Files already in place stay; the rest is removed.
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(i));
            std::string ignored;
            for (const auto& q : pending) {
                Fd d = openFolderBelow(root.fd, q.segments, q.segments.size() - 1, false, nullptr, ignored);
                if (d.fd >= 0)
                    ::unlinkat(d.fd, q.temp.c_str(), 0);
            }
            return r;
        }
        // Only now: until the rename the file's time says its writer is at work.
        if (p.mtime > 0) {
            // Sets access and modification time alike. An entry without a usable time has 0 and
            // keeps the time of its unpacking.
            const struct timespec times[2] = {{p.mtime, 0}, {p.mtime, 0}};
            ::utimensat(dir.fd, leaf, times, AT_SYMLINK_NOFOLLOW);
        }
        r.files.push_back(joinSegments(p.segments, p.segments.size()));
    }
    r.ok = true;
    return r;
}

} // namespace qz
