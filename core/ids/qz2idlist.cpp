/*
 * Keeps three parallel field arrays in step with two hash maps, so a search by ID or by type and
 * ID needs no scan. Map keys are computed from the values stored in the arrays, which fixes the
 * order of a change: unindexEntry runs while the old values are still there, then come the writes,
 * then indexEntry. Positions holds the entry indexes of one key, and a key that loses its last
 * index is removed from its map.
 */
#include "core/ids/qz2idlist.h"

#include <algorithm>
#include <stdexcept>

namespace qz {

// The arrays are sized, not just reserved, because Room() is types_.size() and Set may write slots
// that Add has not reached.
TQz2IDList::TQz2IDList()
    : types_(kGrowBy), ids_(kGrowBy), thirds_(kGrowBy)
{
}

void TQz2IDList::Clear()
{
    count_ = 0;
    byId_.clear();
    byTypeId_.clear();
}

int TQz2IDList::Add(int type, int id, int third)
{
    // All three arrays must grow together, since Room() looks at types_ alone. With count and room
    // both 250 the room becomes 500, and the next 249 calls resize nothing.
    if (count_ == Room()) {
        const size_t room = size_t(Room()) + kGrowBy;
        types_.resize(room);
        ids_.resize(room);
        thirds_.resize(room);
    }
    const int i = count_++;
    types_[size_t(i)] = type;
    ids_[size_t(i)] = id;
    thirds_[size_t(i)] = third;
    indexEntry(i);
    return i;
}

void TQz2IDList::Set(int i, int type, int id, int third)
{
    if (i < 0 || i >= Room())
        throw std::out_of_range("TQz2IDList::Set: index beyond the room");
    // Slots at or beyond count stay out of the maps; indexing one would let a search return an
    // index that IsValid rejects.
    const bool live = i < count_;
    if (live)
        unindexEntry(i);
    types_[size_t(i)] = type;
    ids_[size_t(i)] = id;
    thirds_[size_t(i)] = third;
    if (live)
        indexEntry(i);
}

void TQz2IDList::Invalidate(int i)
{
    if (!IsValid(i))
        return;
    // The old type and ID are needed to find the map keys, so this comes before the overwrite. The
    // count stays, so other entries keep their indexes.
    unindexEntry(i);
    types_[size_t(i)] = -1;
    ids_[size_t(i)] = -1;
    thirds_[size_t(i)] = -1;
}

void TQz2IDList::Swap(int i, int j)
{
    if (!IsValid(i) || !IsValid(j) || i == j)
        return;
    // Both entries leave the maps before any value moves, because unindexEntry reads its keys from
    // the slots.
    unindexEntry(i);
    unindexEntry(j);
    std::swap(types_[size_t(i)], types_[size_t(j)]);
    std::swap(ids_[size_t(i)], ids_[size_t(j)]);
    std::swap(thirds_[size_t(i)], thirds_[size_t(j)]);
    indexEntry(i);
    indexEntry(j);
}

int TQz2IDList::FindTypeID(int type, int id) const
{
    if (type <= 0 || id <= 0)
        return -1;
    auto it = byTypeId_.find(pairKey(type, id));
    return it == byTypeId_.end() ? -1 : it->second.first;
}

int TQz2IDList::FindLastTypeID(int type, int id) const
{
    if (type <= 0 || id <= 0)
        return -1;
    auto it = byTypeId_.find(pairKey(type, id));
    if (it == byTypeId_.end())
        return -1;
    // The list is ascending, so its back is the highest index: for 3, 7 and 9, first is 3, more is
    // {7, 9} and the result is 9.
    return it->second.more.empty() ? it->second.first : it->second.more.back();
}

int TQz2IDList::FindID(int id) const
{
    if (id <= 0)
        return -1;
    auto it = byId_.find(id);
    return it == byId_.end() ? -1 : it->second.first;
}

bool TQz2IDList::IsTypeIn(int i, std::span<const int> types) const
{
    if (!IsValid(i))
        return false;
    return std::find(types.begin(), types.end(), types_[size_t(i)]) != types.end();
}

bool TQz2IDList::IsID(int i, int id) const
{
    return IsValid(i) && ids_[size_t(i)] == id;
}

bool TQz2IDList::IsTypeID(int i, int type, int id) const
{
    return IsValid(i) && types_[size_t(i)] == type && ids_[size_t(i)] == id;
}

int TQz2IDList::GetTypeIfMatch(int i, std::span<const int> types, int third) const
{
    if (IsTypeIn(i, types) && thirds_[size_t(i)] == third)
        return types_[size_t(i)];
    return -1;
}

namespace {

// Does not check for duplicates, so an index must be taken out before it is put in again.
void insertSorted(std::vector<int32_t>& list, int i)
{
    // Add appends the highest index, so the common case is a push_back.
    if (list.empty() || list.back() < i)
        list.push_back(i);
    else
        list.insert(std::lower_bound(list.begin(), list.end(), i), i);
}

} // namespace

void TQz2IDList::Positions::Insert(int i)
{
    if (first < 0) {
        first = i;
    } else if (i < first) {
        // The old lowest index moves into the list: with first 4 and more {9}, inserting 2 gives
        // first 2 and more {4, 9}.
        insertSorted(more, first);
        first = i;
    } else {
        insertSorted(more, i);
    }
}

bool TQz2IDList::Positions::Erase(int i)
{
    if (i == first) {
        if (more.empty()) {
            first = -1;
        } else {
            // The smallest remaining index takes over: erasing 2 from 2 and {4, 9} leaves 4 and
            // {9}.
            first = more.front();
            more.erase(more.begin());
        }
    } else if (auto it = std::lower_bound(more.begin(), more.end(), i); it != more.end() && *it == i) {
        more.erase(it);
    }
    return first < 0;
}

void TQz2IDList::indexEntry(int i)
{
    const int type = types_[size_t(i)];
    const int id = ids_[size_t(i)];
    if (id <= 0)
        return;
    byId_[id].Insert(i);
    if (type > 0)
        byTypeId_[pairKey(type, id)].Insert(i);
}

void TQz2IDList::unindexEntry(int i)
{
    const int type = types_[size_t(i)];
    const int id = ids_[size_t(i)];
    if (id <= 0)
        return;
    if (auto it = byId_.find(id); it != byId_.end() && it->second.Erase(i))
        byId_.erase(it);
    if (type <= 0)
        return;
    if (auto it = byTypeId_.find(pairKey(type, id)); it != byTypeId_.end() && it->second.Erase(i))
        byTypeId_.erase(it);
}

} // namespace qz
