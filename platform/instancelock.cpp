#include "platform/instancelock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qz {

namespace {

// A folder only this user can write to, or empty.
std::string privateFolder()
{
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && *xdg) {
        struct stat st;
        if (::stat(xdg, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid())
            return std::string(xdg);
    }
    std::string dir = "/tmp/qzsuite-" + std::to_string(::getuid());
    ::mkdir(dir.c_str(), 0700);
    struct stat st;
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()
        || (st.st_mode & 0077) != 0)
        return {};
    return dir;
}

int openLockFile(const std::string& name)
{
    std::string path = InstanceLockPath(name);
    if (path.empty())
        return -1;
    // O_NOFOLLOW: a planted link must not make us create or lock another file.
    // O_CLOEXEC: a program we start must not inherit (and outlive us with) the lock.
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

} // namespace

std::string InstanceLockPath(const std::string& name)
{
    std::string folder = privateFolder();
    if (folder.empty())
        return {};
    std::string safe;
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                  || c == '-' || c == '_';
        safe += ok ? c : '_';
    }
    if (safe.empty())
        safe = "_";
    if (folder.back() != '/')
        folder += '/';
    return folder + "qzlock-" + safe + ".lock";
}

bool InstanceLock::TryAcquire()
{
    if (fd_ >= 0)
        return true;
    int fd = openLockFile(name_);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void InstanceLock::Release()
{
    if (fd_ < 0)
        return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

bool InstanceLock::IsHeldElsewhere() const
{
    // Our own holder is not "elsewhere"; flock would refuse a second
    // description of the same file in this process too.
    if (fd_ >= 0)
        return false;
    return IsInstanceLockHeld(name_);
}

bool IsInstanceLockHeld(const std::string& name)
{
    int fd = openLockFile(name);
    if (fd < 0)
        return false;
    bool held = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        held = errno == EWOULDBLOCK;
    else
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return held;
}

} // namespace qz
