#pragma once
// A named lock between processes that dies with its holder: flock on a file
// in the user's runtime folder. Stands for the named mutexes "[QZ3!MUTEX]"
// (the editor) and "[QZ3HELP]" (the help viewer).
#include <string>

namespace qz {

// The lock file for a name: $XDG_RUNTIME_DIR, else /tmp/qzsuite-<uid>
// (created 0700, used only when it is ours and no link), then the name with
// every character other than A-Z a-z 0-9 '-' '_' as '_', plus ".lock".
// Empty when no private folder can be had.
std::string InstanceLockPath(const std::string& name);

class InstanceLock {
public:
    explicit InstanceLock(std::string name) : name_(std::move(name)) {}
    ~InstanceLock() { Release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock for this object; false when another holder has it (or
    // the lock file cannot be opened). True again when already held here.
    bool TryAcquire();
    bool IsHeld() const { return fd_ >= 0; }
    void Release();

    // True when someone other than this object holds the lock. Takes and
    // drops the lock briefly when it is free.
    bool IsHeldElsewhere() const;

    const std::string& Name() const { return name_; }

private:
    std::string name_;
    int fd_ = -1;
};

// IsHeldElsewhere without an object of one's own.
bool IsInstanceLockHeld(const std::string& name);

} // namespace qz
