#pragma once
// Program folder, path mapping and safe file operations.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

// The executable's folder, or the folder named by QZ_PROGRAM_FOLDER; always
// ends in '/'.
std::string ProgramFolder();
// For tests and tools: overrides the program folder for this process.
void SetProgramFolder(const std::string& folder);

// Turns a path with '\' separators (as the data and the texts write them)
// into a real path. A relative path is taken below the program folder. Each
// segment not found with its exact case is looked up case-insensitively in
// its folder.
std::string RealPath(std::string_view path);
// Program folder + relative data path, mapped by RealPath.
inline std::string AppPath(std::string_view relative) { return RealPath(relative); }

// A name from data or from outside that may become one path segment: not
// empty, not "." or "..", no '/', '\', ':' or control character.
bool IsSafeSegment(std::string_view name);

bool FileExists(const std::string& path);   // regular file (links followed)
bool FolderExists(const std::string& path);
bool IsSymlink(const std::string& path);

// Kinds of file that are read whole, each with its own size cap: a file
// beyond its cap is refused before it costs memory.
enum class FileKind {
    Project,     // project files and templates
    Package,     // exchange packages (zip) and their texts
    IpExchange,  // IP telegram exchange files
    Design,      // client design files
    Settings,    // ini files and small tables
    Catalogue,   // shipped data files and catalogues
    Cache,       // the client viewer's cache
    Other,       // everything else
};
uint64_t FileSizeCap(FileKind kind);
// The message of a refused file, as the zip reader words it.
std::string FileTooLargeText(std::string_view path);

// Reads a whole file of at most the cap of its kind. On failure error holds
// the reason ("file too large: <name>" or the system's text).
std::optional<std::string> ReadFile(const std::string& path, FileKind kind = FileKind::Other,
                                    std::string* error = nullptr);
// The first maxBytes bytes of a file (less when it is shorter).
std::optional<std::string> ReadFileHead(const std::string& path, size_t maxBytes);

// Test seam: asked before each step that changes the disk ("mkdir",
// "write", "copy"); returning false makes the step fail with EIO.
using FileFaultHook = bool (*)(std::string_view step, const std::string& path);
void SetFileFaultHook(FileFaultHook hook);
// Creates the folder with all missing parents.
bool MakeFolders(const std::string& path);

struct WriteResult {
    bool ok = false;
    std::string error; // strerror text of the failing step
    explicit operator bool() const { return ok; }
};

// Atomic replace (platform/atomicreplace.h): a temporary file beside the
// target, flushed and renamed over it; a failed save leaves the old file
// whole and removes its temporary file, and the next save removes those of
// killed saves. A symbolic link is saved through (it stays a link); a file
// whose permissions refuse writing is refused. The file keeps its mode;
// with ownerOnly (secrets) a new file is 0600 and an existing one keeps its
// mode only where that is owner-only.
WriteResult WriteFileAtomic(const std::string& path, std::string_view data, bool ownerOnly = false);

// Copies one file (not a link) onto target through a temporary file, in
// pieces (never the whole file in memory); an owner-only source stays
// owner-only. maxBytes refuses a larger source (0: no limit).
bool CopyOneFile(const std::string& source, const std::string& target, uint64_t maxBytes = 0);

// Copies the regular files and folders of source into target, creating it;
// symbolic links are skipped, existing files overwritten.
bool CopyFolderTreeSafe(const std::string& source, const std::string& target);

// Deletes everything below folder (which stays). Never follows symbolic links
// (a link is removed, not its target); refuses an empty path and "/". With
// clearReadOnly the write bit is set before a file is removed. Stops at the
// first failure. mask: '*'/'?' pattern for the names handled (recursively).
bool DeleteFolderContentsSafe(const std::string& folder, bool clearReadOnly,
                              std::string_view mask = "*");

// Names of the entries of a folder (no "." or ".."), sorted by name.
std::vector<std::string> ListFolder(const std::string& folder, bool files, bool folders);

std::string JoinPath(std::string_view folder, std::string_view name);
std::string FileNameOf(std::string_view path);   // after the last '/' or '\'
std::string FolderOf(std::string_view path);     // up to and including the last separator

} // namespace qz
