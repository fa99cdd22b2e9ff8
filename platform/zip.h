#pragma once
// Zip archives (over libzip): packing with deflate level 9 and folder names
// kept, listing, reading one entry, and safe extraction.
//
// Names inside an archive are Windows-1252 texts with '/' separators, like
// every other name the program handles; a '\' given by the caller becomes
// '/'. On disk the same bytes are used. In the archive itself non-ASCII
// names are stored as UTF-8 with the UTF-8 flag, so other tools show them
// correctly.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct zip;
struct zip_source;

namespace qz {

class AtomicReplace;

struct ZipFolderOptions {
    // File names (any folder, compared ignoring ASCII case) left out, e.g.
    // "transfer.dat".
    std::vector<std::string> excludeNames;
    // Files left out by identity (device and inode), e.g. the package being
    // written when it lies inside the folder. The writer's own target and
    // temporary file are always left out.
    std::vector<std::string> excludePaths;
    // Adds an entry "name/" for every folder, so empty folders survive.
    bool folderEntries = true;
};

// Writes a new archive. Nothing touches the target until Commit(): the data
// goes to a temporary file in the target's folder, which then replaces the
// target. A failed add is remembered: Commit() then fails too, and the old
// archive (if any) stays whole.
class ZipWriter {
public:
    // ownerOnly: the archive is created with mode 0600 (archives holding
    // secrets).
    explicit ZipWriter(std::string path, bool ownerOnly = false);
    ~ZipWriter(); // without Commit() the temporary file is removed
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // A regular file from disk (no link) under name; an empty name takes the
    // file's own name. The file is read during Commit().
    bool AddFile(const std::string& diskPath, const std::string& name = {});
    bool AddData(const std::string& name, const std::string& data);
    // Every regular file and folder below base/subfolder (links skipped),
    // named relative to base: AddFolder("proj", "Demo") stores "Demo/...",
    // AddFolder("tsrc") stores the contents of tsrc at the top level.
    bool AddFolder(const std::string& base, const std::string& subfolder = {},
                   const ZipFolderOptions& options = {});

    // Writes the archive and renames it over the target.
    bool Commit();

    const std::string& Error() const { return m_error; }
    bool Ok() const { return m_error.empty(); }

private:
    bool fail(std::string error);
    bool addEntry(const std::string& name, zip_source* source);
    bool addFolderEntry(const std::string& name);
    bool addFolderRec(const std::string& diskFolder, const std::string& namePrefix,
                      const ZipFolderOptions& options,
                      const std::vector<std::pair<uint64_t, uint64_t>>& excluded, int depth);
    void discard();

    std::string m_path;
    std::unique_ptr<AtomicReplace> m_replace;
    std::string m_temp; // the replace's temporary file, while it lives
    bool m_ownerOnly;
    bool m_done = false;
    zip* m_zip = nullptr;
    std::vector<std::pair<uint64_t, uint64_t>> m_selfIds; // target and temporary file
    std::string m_error;
};

// Compression: stored (no compression) for already packed and picture
// formats, by file extension ignoring case; deflate otherwise.
bool ZipStoresUncompressed(const std::string& name);

struct ZipEntryInfo {
    std::string name;              // Windows-1252, '/' separators as stored
    uint64_t size = 0;             // uncompressed, as declared
    uint64_t compressedSize = 0;
    int method = 0;                // 0 stored, 8 deflate, ...
    bool isDirectory = false;
    bool isSymlink = false;        // Unix mode S_IFLNK in the external attributes
    bool isOtherSpecial = false;   // device, fifo, socket by the same attributes
    bool encrypted = false;
};

struct ZipListResult {
    bool ok = false;
    std::string error;
    std::vector<ZipEntryInfo> entries;
    explicit operator bool() const { return ok; }
};

ZipListResult ListZip(const std::string& archive);

// The bytes of one entry (name compared exactly, then ignoring ASCII case;
// '\' taken as '/'). Fails when the entry is missing or larger than maxBytes.
std::optional<std::string> ReadZipEntry(const std::string& archive, const std::string& name,
                                        uint64_t maxBytes = 64ull << 20,
                                        std::string* error = nullptr);

struct ZipExtractOptions {
    // Keeps only the last segment of each name (split at '/' and '\');
    // directory entries are then ignored.
    bool junkFolders = false;
    // false: a file that already exists in the target is left alone.
    bool overwrite = true;
    uint64_t maxTotalBytes = 512ull << 20;
    uint64_t maxEntries = 100000;
};

struct ZipExtractResult {
    bool ok = false;
    std::string error;
    std::vector<std::string> files; // written, relative to the target, '/' separators
    explicit operator bool() const { return ok; }
};

// Extracts regular files with safe relative names into targetFolder (which
// must exist). All entries are checked before anything is written; one bad
// name, link or special entry refuses the whole archive. Files are written
// to temporary names first and renamed into place only when every entry
// has been unpacked within the size cap, so a refused or failed extraction
// leaves the target as it was. Existing links inside the target are never
// followed.
ZipExtractResult ExtractZip(const std::string& archive, const std::string& targetFolder,
                            const ZipExtractOptions& options = {});

} // namespace qz
