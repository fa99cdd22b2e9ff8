#include "client/piccache.h"

#include "client/link.h"
#include "platform/files.h"
#include "platform/strings.h"

#include <sys/stat.h>
#include <unistd.h>

namespace qz::client {

QImage LoadCacheFile(const std::string& path)
{
    auto data = ReadFile(path);
    if (!data)
        return QImage();
    QByteArray bytes(data->data(), static_cast<qsizetype>(data->size()));
    QImage img;
    for (const char* fmt : {"GIF", "PNG", "JPEG"}) {
        if (img.loadFromData(bytes, fmt))
            return img;
    }
    return QImage();
}

QImage TPicCache::get(const std::string& name, const TServerLink& link)
{
    if (link.FailCount > 3)
        return QImage();
    for (const Slot& s : slots_) {
        if (s.name == name) {
            if (!s.pic.isNull())
                return s.pic;
            break;
        }
    }
    if (link.CacheOn && !link.CacheFolder.empty() && IsSafeSegment(name)) {
        const std::string path = JoinPath(link.CacheFolder + sub_, name);
        if (FileExists(path)) {
            QImage img = LoadCacheFile(path);
            add(name, img);
            return img;
        }
    }
    return QImage();
}

void TPicCache::add(const std::string& name, const QImage& pic)
{
    Slot* target = nullptr;
    Slot* oldest = nullptr;
    for (Slot& s : slots_) {
        if (s.name == name) {
            target = &s;
            break;
        }
        if (!oldest || s.stamp < oldest->stamp)
            oldest = &s;
    }
    if (!target)
        target = oldest;
    if (!target)
        return;
    target->name = name;
    target->pic = pic;
    target->stamp = ++stamp_;
}

void TPicCache::clear()
{
    for (Slot& s : slots_)
        s = Slot{};
}

int TPicCache::slotOf(const std::string& name) const
{
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

void ClearDir(const std::string& folder)
{
    for (const std::string& name : ListFolder(folder, true, false)) {
        if (name.empty() || name[0] == '.')
            continue;
        const std::string path = JoinPath(folder, name);
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(path.c_str());
    }
}

void checkCache(const std::string& folder, const std::string& version)
{
    MakeFolders(folder);
    const std::string hashFile = JoinPath(folder, "hash.dat");
    if (auto text = ReadFile(hashFile)) {
        std::vector<std::string> lines = SplitLines(*text);
        if (!lines.empty() && lines[0] == version)
            return;
    }
    ClearDir(folder);
    WriteFileAtomic(hashFile, version + "\r\n");
}

} // namespace qz::client
