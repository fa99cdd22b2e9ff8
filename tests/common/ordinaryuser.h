#pragma once
// Runs a piece of a test as an ordinary user, for what root is never refused
// (a file's own read-only mark): in a child process that drops to "nobody"
// when the test runs as root, else in place. Only a text comes back.
#include <functional>
#include <grp.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qztest {

constexpr uid_t kNobody = 65534;

// Gives path to the user the body runs as (nobody, when the test is root).
inline void GiveToOrdinaryUser(const std::string& path)
{
    if (::geteuid() == 0)
        (void)!::chown(path.c_str(), kNobody, kNobody);
}

// The body's text, or nullopt when the child could not drop its rights.
inline std::optional<std::string> AsOrdinaryUser(const std::function<std::string()>& body)
{
    if (::geteuid() != 0)
        return body();
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(3);
        const std::string out = body();
        size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0)
                ::_exit(4);
            done += size_t(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
        if (n < 0)
            break;
        out.append(buf, size_t(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return out;
}

} // namespace qztest
