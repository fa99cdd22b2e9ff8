#pragma once
// The atomic replace behind every save (platform/files.h WriteFileAtomic,
// CopyOneFile, the zip writer), and the clean-up of what killed saves left.
#include "platform/files.h"

#include <string>

namespace qz {

// One atomic replace of a file: a temporary file beside it, named after this
// process and locked while it lives, that Commit() flushes and renames over
// the target; every other way out removes it. A save follows a symbolic link
// to the file it names (the link stays), refuses a file whose permissions
// refuse writing, and keeps the file's mode (a file holding secrets keeps it
// only where it is owner-only; new, it is created 0600). A copy replaces the
// name itself and takes no mode from the file it replaces.
class AtomicReplace {
public:
    enum class Kind { Save, Copy };
    AtomicReplace(const std::string& path, bool ownerOnly, Kind kind = Kind::Save);
    ~AtomicReplace(); // without Commit() the temporary file is removed
    AtomicReplace(const AtomicReplace&) = delete;
    AtomicReplace& operator=(const AtomicReplace&) = delete;

    bool Ok() const { return fd_ >= 0; }
    const std::string& Error() const { return error_; } // why it could not start
    int Handle() const { return fd_; }
    const std::string& TemporaryPath() const { return temp_; }

    // written false (err: why) discards. reopen: the writer has replaced the
    // temporary file by its name (libzip does), so it is opened again.
    WriteResult Commit(bool written, int err = 0, bool reopen = false);
    void Discard();

private:
    std::string target_, temp_, error_;
    int fd_ = -1;
    bool keepOwner_ = false;
    unsigned mode_ = 0; // set before the rename; 0: as created
    unsigned uid_ = 0, gid_ = 0;
};

// For the fuzz harnesses, which save thousands of throw-away files: false
// leaves out the flush to the disk before the rename (the replace stays
// atomic for the running system, not across a power cut).
void SetFlushBeforeRename(bool flush);

// Removes what saves of path left behind in processes that are gone (killed
// in the middle of a save): temporary files of its name whose process has
// ended and that no process holds.
void RemoveStaleTemporaries(const std::string& path);

// The same scheme for writers that make their own temporary file beside
// fileName (the unzip): ".<fileName>.tmp<pid>-<16 hex digits>". Such a
// file must carry the time it is written until it is renamed, or be locked.
std::string TemporaryNameFor(const std::string& fileName);
// RemoveStaleTemporaries for every file of the open folder.
void RemoveStaleTemporariesIn(int folder);

} // namespace qz
