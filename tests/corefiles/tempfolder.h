/*
 * Ties a uniquely named folder to the lifetime of an object and adds helpers that read and write
 * whole files as raw bytes. An empty path() means that the folder could not be made.
 */
#pragma once
// A fresh temporary folder per test, removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace qztest {

class TempFolder {
public:
    TempFolder()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "qzfiles.XXXXXX").string();
        // mkdtemp replaces the X characters in the buffer it is given, so it needs the writable
        // templ, and it returns null on failure.
        char* made = ::mkdtemp(templ.data());
        path_ = made ? std::string(made) : std::string();
    }
    ~TempFolder()
    {
        if (path_.empty())
            return;
        // With an error code the filesystem calls report failures here instead of throwing out of
        // the destructor.
        std::error_code ec;
        // Make read-only leftovers removable first.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            // permissions follows links, so a link is skipped to leave its target's mode alone.
            if (!it->is_symlink())
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        }
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void WriteBytes(const std::string& path, const std::string& data)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

} // namespace qztest
