// The ID index against a brute-force model: the model keeps the three arrays
// and answers every search by a scan from entry 0, as the index must.
#include "core/ids/qz2idlist.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace qz {
namespace {

// One row of the model; third is what the index returns from GetField3.
struct Entry {
    int type, id, third;
};

// Kept deliberately simple: no lookup structure, just rows in order, so the lowest matching index
// is the answer by construction.
class BruteIndex {
public:
    // Starts with 250 zeroed rows, of which the first count are in use. Set may write to the
    // unused ones.
    std::vector<Entry> table = std::vector<Entry>(250, Entry{0, 0, 0});
    int count = 0;

    void Add(int t, int id, int th)
    {
        // Grows by 250 when full, so the 251st Add makes room for 500.
        if (count == int(table.size()))
            table.resize(table.size() + 250, Entry{0, 0, 0});
        table[size_t(count++)] = {t, id, th};
    }
    // Checks against the room, not against count: at() throws std::out_of_range beyond the table.
    // A row set at or past count stays out of the searches until count passes it, and Add
    // overwrites the row it reaches.
    void Set(int i, int t, int id, int th) { table.at(size_t(i)) = {t, id, th}; }
    // The row keeps its place, so later indexes do not shift and count stays the same.
    void Invalidate(int i)
    {
        if (i >= 0 && i < count)
            table[size_t(i)] = {-1, -1, -1};
    }
    void Swap(int i, int j)
    {
        if (i >= 0 && j >= 0 && i < count && j < count)
            std::swap(table[size_t(i)], table[size_t(j)]);
    }
    int FindTypeID(int t, int id) const
    {
        // Keys of 0 or below are refused before the scan. Otherwise a search for -1 would hit
        // deleted rows, and a search for 0 would hit lines without an ID.
        if (t <= 0 || id <= 0)
            return -1;
        for (int i = 0; i < count; ++i)
            if (table[size_t(i)].type == t && table[size_t(i)].id == id)
                return i;
        return -1;
    }
    // Ignores the type, so a row with a negative type can still be found here but not through
    // FindTypeID.
    int FindID(int id) const
    {
        if (id <= 0)
            return -1;
        for (int i = 0; i < count; ++i)
            if (table[size_t(i)].id == id)
                return i;
        return -1;
    }
};

enum class Op { Add, Set, Invalidate, Swap, Clear };
struct Step {
    Op op;
    int a = 0, b = 0, c = 0, d = 0; // Add(a,b,c) Set(a;b,c,d) Invalidate(a) Swap(a,b)
};

// Runs the same step on both sides. Clear just resets the model's count: the old rows stay in the
// table but lie outside the scans, and Add overwrites them one by one.
void Apply(const Step& s, TQz2IDList& index, BruteIndex& brute)
{
    switch (s.op) {
    case Op::Add: index.Add(s.a, s.b, s.c); brute.Add(s.a, s.b, s.c); break;
    case Op::Set: index.Set(s.a, s.b, s.c, s.d); brute.Set(s.a, s.b, s.c, s.d); break;
    case Op::Invalidate: index.Invalidate(s.a); brute.Invalidate(s.a); break;
    case Op::Swap: index.Swap(s.a, s.b); brute.Swap(s.a, s.b); break;
    case Op::Clear: index.Clear(); brute.count = 0; break;
    }
}

// Every search and getter agrees with the model for the given keys.
::testing::AssertionResult Agrees(const TQz2IDList& index, const BruteIndex& brute,
                                  const std::vector<int>& types, const std::vector<int>& ids)
{
    // Compared first, so that the loop over the entries below covers the same range on both sides.
    if (index.Count() != brute.count)
        return ::testing::AssertionFailure() << "count " << index.Count() << " vs " << brute.count;
    for (int id : ids) {
        if (index.FindID(id) != brute.FindID(id))
            return ::testing::AssertionFailure() << "FindID(" << id << ") " << index.FindID(id)
                                                 << " vs " << brute.FindID(id);
        for (int t : types)
            if (index.FindTypeID(t, id) != brute.FindTypeID(t, id))
                return ::testing::AssertionFailure() << "FindTypeID(" << t << "," << id << ") "
                                                     << index.FindTypeID(t, id) << " vs "
                                                     << brute.FindTypeID(t, id);
    }
    // Checks the stored rows as well, because a wrong third value would not show in any search.
    for (int i = 0; i < brute.count; ++i) {
        const Entry& e = brute.table[size_t(i)];
        if (index.GetType(i) != e.type || index.GetID(i) != e.id || index.GetField3(i) != e.third)
            return ::testing::AssertionFailure() << "entry " << i << " differs";
    }
    return ::testing::AssertionSuccess();
}

// The expected results are written out by hand, so a mistake shared by model and index would still
// be noticed.
struct SequenceCase {
    const char* name;
    std::vector<Step> steps;
    // Expected first matches after the sequence: {type (0 = FindID), id, index}.
    std::vector<std::array<int, 3>> expect;
};

TEST(IDList, SequencesMatchBruteForce)
{
    // Indexes follow the order of the Add steps. In the case that deletes the first match, rows 0
    // to 2 are (100,7), (200,7) and (100,7); without row 0, FindID(7) gives 1 and
    // FindTypeID(100,7) gives 2. In the case that sets beyond count, row 3 is written while count
    // is 1; the next Add takes row 1 and count becomes 2, so ID 9 stays hidden.
    const std::vector<SequenceCase> cases = {
        {"many lines share ID 0",
         {{Op::Add, 10001, 0, -1}, {Op::Add, 11002, 0, -1}, {Op::Add, 11002, 0, 0}, {Op::Add, 11002, 5, -1}},
         {{0, 0, -1}, {11002, 0, -1}, {11002, 5, 3}, {0, 5, 3}}},
        {"same ID in two types: FindID takes the lower index",
         {{Op::Add, 200, 7, 0}, {Op::Add, 100, 7, 0}},
         {{0, 7, 0}, {100, 7, 1}, {200, 7, 0}}},
        {"deleting the first match falls back to the next one",
         {{Op::Add, 100, 7, 0}, {Op::Add, 200, 7, 0}, {Op::Add, 100, 7, 0}, {Op::Invalidate, 0}},
         {{0, 7, 1}, {100, 7, 2}, {0, -1, -1}}},
        {"deleted entries are never found by -1",
         {{Op::Add, 100, 1, 0}, {Op::Invalidate, 0}, {Op::Invalidate, 5}},
         {{0, -1, -1}, {-1, -1, -1}, {0, 1, -1}}},
        {"changing the ID of the first match",
         {{Op::Add, 100, 7, 0}, {Op::Add, 100, 7, 0}, {Op::Set, 0, 100, 8, 0}},
         {{100, 7, 1}, {100, 8, 0}}},
        {"changing a later entry to the key makes no difference to the first",
         {{Op::Add, 100, 7, 0}, {Op::Add, 100, 8, 0}, {Op::Set, 1, 100, 7, 3}},
         {{100, 7, 0}, {100, 8, -1}}},
        {"changing only the type",
         {{Op::Add, 100, 7, 0}, {Op::Add, 200, 7, 0}, {Op::Set, 0, 300, 7, 0}},
         {{0, 7, 0}, {100, 7, -1}, {300, 7, 0}, {200, 7, 1}}},
        {"changing the third value keeps the key",
         {{Op::Add, 100, 7, 0}, {Op::Set, 0, 100, 7, 99}},
         {{100, 7, 0}}},
        {"swap exchanges the first match",
         {{Op::Add, 100, 7, 0}, {Op::Add, 100, 8, 0}, {Op::Add, 100, 7, 0}, {Op::Swap, 0, 1}},
         {{100, 7, 1}, {100, 8, 0}, {0, 8, 0}}},
        {"swap with a deleted entry",
         {{Op::Add, 100, 7, 0}, {Op::Add, 100, 8, 0}, {Op::Invalidate, 1}, {Op::Swap, 0, 1}},
         {{100, 7, 1}, {100, 8, -1}}},
        {"swap of entries with the same key",
         {{Op::Add, 100, 7, 1}, {Op::Add, 100, 7, 2}, {Op::Swap, 0, 1}},
         {{100, 7, 0}}},
        {"swap out of range changes nothing",
         {{Op::Add, 100, 7, 0}, {Op::Swap, 0, 3}, {Op::Swap, -1, 0}},
         {{100, 7, 0}}},
        {"a re-added key after delete takes the new index",
         {{Op::Add, 100, 7, 0}, {Op::Invalidate, 0}, {Op::Add, 100, 7, 0}},
         {{100, 7, 1}}},
        {"set beyond count is not found until Add reaches it",
         {{Op::Add, 100, 7, 0}, {Op::Set, 3, 100, 9, 0}, {Op::Add, 100, 5, 0}},
         {{100, 9, -1}, {100, 5, 1}}},
        {"clear forgets everything",
         {{Op::Add, 100, 7, 0}, {Op::Add, 100, 8, 0}, {Op::Clear}, {Op::Add, 100, 8, 0}},
         {{100, 7, -1}, {100, 8, 0}}},
        {"negative type is found by ID only",
         {{Op::Add, -5, 7, 0}},
         {{0, 7, 0}, {-5, 7, -1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TQz2IDList index;
        BruteIndex brute;
        // The keys -1 and 0 are in from the start, so the searches that must fail are tried after
        // each step.
        std::set<int> types = {-1, 0}, ids = {-1, 0};
        for (const auto& s : c.steps) {
            Apply(s, index, brute);
            // Keys are gathered and not removed, so a key that was deleted or changed is still
            // searched for. For Set the row number is in a, which moves type and ID to b and c.
            if (s.op == Op::Add) { types.insert(s.a); ids.insert(s.b); }
            if (s.op == Op::Set) { types.insert(s.b); ids.insert(s.c); }
            ASSERT_TRUE(Agrees(index, brute, {types.begin(), types.end()}, {ids.begin(), ids.end()}));
        }
        for (const auto& e : c.expect) {
            // Type 0 in an expectation selects FindID, as 0 is no type that FindTypeID could find.
            const int got = e[0] == 0 ? index.FindID(e[1]) : index.FindTypeID(e[0], e[1]);
            EXPECT_EQ(got, e[2]) << "type " << e[0] << " id " << e[1];
        }
    }
}

TEST(IDList, RandomOperationsMatchBruteForce)
{
    // The fixed seed repeats the same sequence, so the operation number in a failure can be
    // reached again.
    std::mt19937 rng(20240611);
    // Few types and IDs give many duplicates, which is where the choice of the first match
    // matters.
    const std::vector<int> types = {-1, 0, 11001, 11002, 18001};
    const std::vector<int> ids = {-1, 0, 1, 2, 3, 4, 5, 6};
    auto pick = [&](const std::vector<int>& v) { return v[rng() % v.size()]; };
    TQz2IDList index;
    BruteIndex brute;
    for (int n = 0; n < 4000; ++n) {
        // Out of 100 steps about 40 add, 25 set, 15 invalidate, 19 swap and 1 clears.
        const unsigned r = rng() % 100;
        // At least 1, because the remainder by 0 is undefined when the list is empty.
        const int size = std::max(brute.count, 1);
        Step s{Op::Add};
        if (r < 40)
            s = {Op::Add, pick(types), pick(ids), int(rng() % 5) - 1};
        else if (r < 65)
            s = {Op::Set, int(rng() % size), pick(types), pick(ids), int(rng() % 5) - 1};
        else if (r < 80)
            s = {Op::Invalidate, int(rng() % (size + 2))};
        else if (r < 99)
            s = {Op::Swap, int(rng() % (size + 1)), int(rng() % (size + 1))};
        else
            s = {Op::Clear};
        Apply(s, index, brute);
        ASSERT_TRUE(Agrees(index, brute, types, ids)) << "after operation " << n;
    }
}

TEST(IDList, GrowsBy250AndKeepsEntries)
{
    TQz2IDList index;
    EXPECT_EQ(index.Room(), 250);
    for (int i = 0; i < 250; ++i)
        index.Add(100, i + 1, i);
    EXPECT_EQ(index.Room(), 250);
    // The first Add that finds no free row; the rows written before have to survive the growth.
    index.Add(100, 251, 250);
    EXPECT_EQ(index.Room(), 500);
    EXPECT_EQ(index.Count(), 251);
    for (int i = 0; i < 251; ++i) {
        ASSERT_EQ(index.GetID(i), i + 1);
        ASSERT_EQ(index.GetField3(i), i);
    }
    index.Clear();
    EXPECT_EQ(index.Room(), 500); // never shrinks
    // Row 0 held type 100 before Clear, so this shows that the old value can no longer be read.
    EXPECT_EQ(index.GetType(0), 0);
}

TEST(IDList, SetBeyondRoomIsARangeError)
{
    TQz2IDList index;
    // Row 249 is the last of the initial room; writing it is allowed though count is still 0.
    EXPECT_NO_THROW(index.Set(249, 1, 1, 1));
    EXPECT_THROW(index.Set(250, 1, 1, 1), std::out_of_range);
    EXPECT_THROW(index.Set(-1, 1, 1, 1), std::out_of_range);
}

TEST(IDList, InvalidateKeepsCountAndMarksThreeTimesMinusOne)
{
    TQz2IDList index;
    for (int i = 0; i < 5; ++i)
        index.Add(11002, i + 10, 3);
    index.Invalidate(3);
    EXPECT_EQ(index.Count(), 5);
    EXPECT_EQ(index.GetType(3), -1);
    EXPECT_EQ(index.GetID(3), -1);
    EXPECT_EQ(index.GetField3(3), -1);
    // Index 5 equals count and is the first one out of range.
    index.Invalidate(5); // at count: nothing
    EXPECT_EQ(index.Count(), 5);
    // Row 3 now holds -1 as its ID, yet a search for -1 must not return it.
    EXPECT_EQ(index.FindID(-1), -1);
}

TEST(IDList, SwapExchangesWholeEntries)
{
    TQz2IDList index;
    index.Add(100, 1, 11);
    index.Add(200, 2, 22);
    index.Swap(0, 1);
    EXPECT_EQ(index.GetType(0), 200);
    EXPECT_EQ(index.GetID(0), 2);
    // The third value has to move along with type and ID, or it would end up with the wrong line.
    EXPECT_EQ(index.GetField3(0), 22);
    EXPECT_EQ(index.GetField3(1), 11);
}

TEST(IDList, PredicatesAndGettersOfInvalidIndexes)
{
    TQz2IDList index;
    index.Add(17101, 5, 40);
    index.Add(17102, 6, 5);
    index.Add(17102, 7, 9);
    EXPECT_TRUE(index.IsTypeIn(1, {17101, 17102}));
    EXPECT_FALSE(index.IsTypeIn(1, {17201}));
    EXPECT_FALSE(index.IsTypeIn(3, {17102}));
    EXPECT_FALSE(index.IsTypeIn(-1, {17102}));
    EXPECT_TRUE(index.IsID(0, 5));
    // Row 3 does not exist. GetID would give 0 for it, so the range has to be checked before
    // comparing with 0.
    EXPECT_FALSE(index.IsID(3, 0));
    EXPECT_TRUE(index.IsTypeID(2, 17102, 7));
    EXPECT_FALSE(index.IsTypeID(2, 17101, 7));
    // Both the type and the third value must fit. Row 1 has type 17102 and third value 5, so its
    // type comes back; row 2 has third value 9, and row 0 has the right third value 40 but a type
    // outside the list.
    EXPECT_EQ(index.GetTypeIfMatch(1, {17102, 17202}, 5), 17102);
    EXPECT_EQ(index.GetTypeIfMatch(2, {17102, 17202}, 5), -1);
    EXPECT_EQ(index.GetTypeIfMatch(0, {17102}, 40), -1);
    // An invalid index gives -1 here, while the plain getters below give 0.
    EXPECT_EQ(index.GetTypeIfMatch(9, {17102}, 0), -1);
    EXPECT_EQ(index.GetType(3), 0);
    EXPECT_EQ(index.GetID(-1), 0);
    EXPECT_EQ(index.FindTypeID(0, 5), -1);
    EXPECT_EQ(index.FindID(0), -1);
}

} // namespace
} // namespace qz
