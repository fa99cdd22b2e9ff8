#pragma once
// Memory caches of icons (200 slots) and backgrounds (20 slots), backed by
// the disk cache of the server entry. Pictures are shared values: a slot that
// drops its picture never invalidates one that is being drawn.
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

namespace qz::client {

class TServerLink;

class TPicCache {
public:
    // sub: the disk cache's sub-folder ("ico" or "BG"); stamp is shared by
    // both caches.
    TPicCache(int slotCount, std::string sub, uint64_t& stamp) : slots_(static_cast<size_t>(slotCount)), sub_(std::move(sub)), stamp_(stamp) {}

    // Memory, then (disk cache on) the file of that name.
    QImage get(const std::string& name, const TServerLink& link);
    // Stores a picture (which may be null) under name; a full cache replaces
    // the slot stored longest ago.
    void add(const std::string& name, const QImage& pic);
    void clear();

    int slotCount() const { return static_cast<int>(slots_.size()); }
    // For tests: the slot of a name, or -1.
    int slotOf(const std::string& name) const;

private:
    struct Slot {
        std::string name;
        QImage pic;
        uint64_t stamp = 0;
    };
    std::vector<Slot> slots_;
    std::string sub_;
    uint64_t& stamp_;
};

// Loads a cache file as GIF, PNG, then JPEG.
QImage LoadCacheFile(const std::string& path);

// Makes sure the folder exists and holds only files of this version: when the
// first line of its hash.dat differs, every plain file is deleted and hash.dat
// written anew. Errors are ignored.
void checkCache(const std::string& folder, const std::string& version);
// Deletes every plain, non-hidden file of the folder (no links followed).
void ClearDir(const std::string& folder);

} // namespace qz::client
