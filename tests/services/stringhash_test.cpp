// The string map and the sync lists of the client design take-over.
#include "core/ids/qz2item.h"
#include "core/ids/stringhash.h"
#include "core/ids/synclists.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace qz {
namespace {

TEST(StringHash, KeysIgnoreCase)
{
    TStringHash map;
    map.Set("VISU.LAST", "17");
    EXPECT_EQ(map.Get("visu.last"), "17");
    map.Set("visu.last", "18"); // replaces, adds no pair
    EXPECT_EQ(map.Count(), 1);
    EXPECT_EQ(map.Get("Visu.Last"), "18");
    EXPECT_TRUE(map.Exists("vIsU.lAsT"));
    EXPECT_FALSE(map.Exists("visu"));
    EXPECT_EQ(map.Get("absent"), "");
}

TEST(StringHash, AddAppendsAndTheFirstKeyAnswers)
{
    // Add does not look for an existing key, so "k" and "K" become two pairs. Searches stop at the
    // first, and Set therefore changes index 0 and leaves the second value alone.
    TStringHash map;
    map.Add("k", "first");
    map.Add("K", "second");
    EXPECT_EQ(map.Count(), 2);
    EXPECT_EQ(map.Get("k"), "first");
    map.Set("K", "changed");
    EXPECT_EQ(map.Values()[0], "changed");
    EXPECT_EQ(map.Values()[1], "second");
}

TEST(StringHash, RemembersTheLastSearch)
{
    TStringHash map;
    EXPECT_EQ(map.CachedIndex(), -1);
    EXPECT_EQ(map.CachedKey(), "");
    map.Add("a", "1");
    map.Add("b", "2");
    EXPECT_EQ(map.Find("B"), 1);
    // The key is remembered as it was asked for, "B", not as it was stored, "b".
    EXPECT_EQ(map.CachedKey(), "B");
    EXPECT_EQ(map.CachedIndex(), 1);
    EXPECT_EQ(map.Find("zz"), -1);
    // A miss is remembered too, as index -1.
    EXPECT_EQ(map.CachedIndex(), -1);
    // Exists then Get of the same key: the value behind the remembered index.
    EXPECT_TRUE(map.Exists("a"));
    EXPECT_EQ(map.Get("a"), "1");
    // A miss remembered before the key was added does not hide the new pair.
    EXPECT_FALSE(map.Exists("c"));
    // The failed search left -1 behind for "c". Set has to make that outdated, or the Get below
    // would return an empty string.
    map.Set("c", "3");
    EXPECT_EQ(map.Get("c"), "3");
}

TEST(StringHash, ClearForgetsTheCachedSearch)
{
    TStringHash map;
    map.Set("x", "1");
    // This search fills the memory with index 0, which would point at a pair that is gone after
    // Clear.
    EXPECT_EQ(map.Get("x"), "1");
    map.Clear();
    EXPECT_EQ(map.Get("x"), "");
    EXPECT_EQ(map.Count(), 0);
    EXPECT_EQ(map.CachedIndex(), -1);
}

TEST(StringHash, SetAllValuesSkipsEmptyKeys)
{
    TStringHash map;
    // Add accepts an empty key; SetAllValues must pass over that pair.
    map.Add("", "keep");
    map.Add("a", "1");
    map.Add("b", "2");
    map.SetAllValues("0");
    EXPECT_EQ(map.Values()[0], "keep");
    EXPECT_EQ(map.Get("a"), "0");
    EXPECT_EQ(map.Get("b"), "0");
}

TEST(SyncLists, GrowInStepsOf25AndKeepRecords)
{
    TQz2SyncList list;
    EXPECT_EQ(list.Room(), 50);
    // Fills the 50 places exactly, with kinds running 1, 2, 3, 4 and over again; the next Add
    // brings the room to 75.
    for (int i = 0; i < 50; ++i)
        list.Add(uint8_t(1 + i % 4), i, "client" + std::to_string(i), "caption");
    EXPECT_EQ(list.Room(), 50);
    list.Add(3, 50, "c", "t");
    EXPECT_EQ(list.Room(), 75);
    EXPECT_EQ(list.Count(), 51);
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(list.GetValue(i), i);
        ASSERT_EQ(list.GetKind(i), 1 + i % 4);
        ASSERT_EQ(list.GetName(i), "client" + std::to_string(i));
    }
    EXPECT_EQ(list.GetText2(50), "t");
    // The limit is the count of 51, not the room of 75.
    EXPECT_THROW(list.GetKind(51), std::out_of_range);

    TQz2ClientSync sync;
    for (int i = 0; i < 51; ++i)
        sync.Add(1, i, "n" + std::to_string(i));
    EXPECT_EQ(sync.Room(), 75);
    EXPECT_EQ(sync.Item(50).number, 50);
}

TEST(SyncLists, FindNameIsCaseSensitiveAndIgnoresKind)
{
    TQz2ClientSync sync;
    sync.Add(1, 10, "Lamp");
    sync.Add(3, 11, "Text");
    EXPECT_EQ(sync.FindName("Lamp"), 0);
    // Unlike the string map, this search respects letter case.
    EXPECT_EQ(sync.FindName("lamp"), -1);
    EXPECT_EQ(sync.FindName("Text"), 1);
    EXPECT_EQ(sync.FindName(""), -1);
}

TEST(SmallRecords, Defaults)
{
    TQz2Item item;
    EXPECT_TRUE(item.flag);
    EXPECT_EQ(item.id, 0);
    EXPECT_EQ(item.lineIndex, 0);
    TTreeClipItem clip;
    EXPECT_EQ(clip.operation, TTreeClipItem::None);
    EXPECT_EQ(clip.node, nullptr);
}

} // namespace
} // namespace qz
