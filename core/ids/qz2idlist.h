#pragma once
// Index of the project's object table: entry i describes object line i by
// its line type, its ID and its third value (field 3 as an integer, -1 when
// that field is no integer). A deleted line keeps an entry of three -1.
//
// The three parallel arrays keep the table's order. Lookups by ID and by
// (type, ID) go through hash maps that hold, per key, the entry indexes
// with that key with the lowest one apart, so the first match is read directly
// and equals what a scan from entry 0 would find. Every change of an entry
// keeps the maps exact.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <unordered_map>
#include <vector>

namespace qz {

class TQz2IDList {
public:
    static constexpr int kGrowBy = 250;

    TQz2IDList();
    ~TQz2IDList() = default;
    TQz2IDList(const TQz2IDList&) = default;
    TQz2IDList& operator=(const TQz2IDList&) = default;

    int Count() const { return count_; }
    // Room of the arrays: 250 at first, then in steps of 250; never shrinks.
    int Room() const { return static_cast<int>(types_.size()); }

    // count becomes 0; the arrays keep their room.
    void Clear();
    // Appends an entry; returns its index.
    int Add(int type, int id, int third);
    // Overwrites entry i; i at or beyond the room throws std::out_of_range.
    // An entry at or beyond count is stored but not found until Add reaches it.
    void Set(int i, int type, int id, int third);
    // Entry i becomes three times -1 when i < count; otherwise nothing.
    void Invalidate(int i);
    // Exchanges the whole entries i and j; nothing unless both are valid.
    void Swap(int i, int j);

    // First entry with that pair / that ID (any type); -1 when none, or when
    // the type or the ID is 0 or below.
    int FindTypeID(int type, int id) const;
    int FindID(int id) const;
    // Last entry with that pair; -1 as above.
    int FindLastTypeID(int type, int id) const;

    bool IsValid(int i) const { return i >= 0 && i < count_; }
    bool IsTypeIn(int i, std::span<const int> types) const;
    bool IsTypeIn(int i, std::initializer_list<int> types) const
    {
        return IsTypeIn(i, std::span<const int>(types.begin(), types.size()));
    }
    bool IsID(int i, int id) const;
    bool IsTypeID(int i, int type, int id) const;
    // The type of entry i when it is one of the types and its third value
    // equals `third`; -1 otherwise (also for an invalid i).
    int GetTypeIfMatch(int i, std::span<const int> types, int third) const;
    int GetTypeIfMatch(int i, std::initializer_list<int> types, int third) const
    {
        return GetTypeIfMatch(i, std::span<const int>(types.begin(), types.size()), third);
    }

    // 0 for an invalid i.
    int GetType(int i) const { return IsValid(i) ? types_[size_t(i)] : 0; }
    int GetID(int i) const { return IsValid(i) ? ids_[size_t(i)] : 0; }
    int GetField3(int i) const { return IsValid(i) ? thirds_[size_t(i)] : 0; }

private:
    // The entry indexes of one key: the lowest inline (what a search reads),
    // the others ascending beside it.
    struct Positions {
        int32_t first = -1;
        std::vector<int32_t> more;
        void Insert(int i);
        bool Erase(int i); // true when no index is left
    };
    static uint64_t pairKey(int type, int id)
    {
        return (uint64_t(uint32_t(type)) << 32) | uint32_t(id);
    }
    void indexEntry(int i);
    void unindexEntry(int i);

    int count_ = 0;
    std::vector<int32_t> types_;
    std::vector<int32_t> ids_;
    std::vector<int32_t> thirds_;
    // Only entries that a search can find are indexed: ID above 0 (and, for
    // the pair map, type above 0).
    std::unordered_map<int32_t, Positions> byId_;
    std::unordered_map<uint64_t, Positions> byTypeId_;
};

} // namespace qz
