// The menu item line: new lines, the per-client records, load and store.
#include "menutest.h"

namespace qztest {
namespace {

using qz::menu::BuildMenuItemLine;
using qz::menu::ReadMenuItem;
using qz::menu::TMenuItem;

// The result counts from 0, while the field numbers of TMenuItem count from 1: field 8 is
// Fields(line)[7].
std::vector<std::string> Fields(const std::string& line) { return qz::SplitTokens(line, '|'); }

TEST(MenuRecord, EmptyAndPlaceholderRecordsAreTheFixedTexts)
{
    // In the source a doubled backslash is one character. The record has ten separators and seven
    // zeros, which makes 17 characters and, with four empty parts, eleven parts.
    EXPECT_EQ(std::string(qz::menu::kEmptyRecord), "0\\\\\\0\\0\\0\\\\\\0\\0\\0");
    EXPECT_EQ(std::string(qz::menu::kEmptyRecord).size(), 17u);
    EXPECT_EQ(qz::SplitTokens(qz::menu::kEmptyRecord, '\\').size(), 11u);
    EXPECT_EQ(qz::SplitTokens(qz::menu::kPlaceholderRecord, '\\').size(), 11u);
    // A short record reads with its IDs 0 and is written with all eleven.
    EXPECT_EQ(qz::menu::TClientRecord::Parse("7\\a").Text(), "7\\a\\\\0\\0\\0\\\\\\0\\0\\0");
}

// A page line has 19 fields: 14 common ones and five client records at index 14 to 18. With two
// clients, the first two records are filled and the other three are the empty record.
TEST_F(MenuTest, NewPageHasRealRecordsForExistingClientsAndEmptyOnesElse)
{
    AddSecondClient();
    int id = 0;
    // Gives back the text of the line and sets id; putting the line into the table is left to the
    // caller.
    const std::string line = qz::menu::NewMenuItemLine(p, 0, 0, 1, id);
    const auto f = Fields(line);
    ASSERT_EQ(f.size(), 19u) << line;
    EXPECT_EQ(f[0], "12001");
    EXPECT_EQ(f[1], Id(id));
    EXPECT_EQ(std::vector<std::string>(f.begin() + 2, f.begin() + 14),
              (std::vector<std::string>{"0", "0", "?", "0", "0", "0", "0", "0", "0", "0", "0", "1"}));
    const auto r1 = qz::SplitTokens(f[14], '\\'), r2 = qz::SplitTokens(f[15], '\\');
    ASSERT_EQ(r1.size(), 11u);
    EXPECT_EQ(r1[1], "?");
    EXPECT_EQ(r1[2], "");
    EXPECT_EQ(r1[3], "0");
    EXPECT_EQ(r1[4], Id(p.GetImageEntry17302(0, 0)));
    EXPECT_EQ(r1[6], "?");
    EXPECT_EQ(r1[9], Id(p.GetImageEntry17303(0, 0)));
    // The item and its client records each need an ID of their own.
    EXPECT_NE(r1[0], r2[0]);
    EXPECT_NE(r1[0], Id(id));
    EXPECT_NE(r2[0], Id(id));
    for (int k = 16; k < 19; ++k)
        EXPECT_EQ(f[size_t(k)], qz::menu::kEmptyRecord);
}

TEST_F(MenuTest, NewCameraHasItsBlocksAndTheFirstStoreWritesTheSpareAsPoint)
{
    int id = 0;
    const std::string line = qz::menu::NewMenuItemLine(p, 8, 5, 1, id);
    const auto f = Fields(line);
    // The 19 common fields are followed by 36 of the camera: one at index 19, seven from 20 to 26
    // and 28 zeros from 27 to 54.
    ASSERT_EQ(f.size(), 55u);
    EXPECT_EQ(f[19], "0");
    const std::string icon = Id(p.GetImageEntry17304(0));
    EXPECT_EQ(std::vector<std::string>(f.begin() + 20, f.begin() + 27),
              (std::vector<std::string>{"0", "10", icon, icon, icon, icon, icon}));
    for (size_t k = 27; k < 55; ++k)
        EXPECT_EQ(f[k], "0") << k;
    const auto stored = Fields(BuildMenuItemLine(ReadMenuItem(line)));
    ASSERT_EQ(stored.size(), 55u);
    // CameraField gives a field number counted from 1, hence the -1 for the vector. The new line
    // holds "0" in these places, and the first load and store turns it into ".".
    for (int s = 1; s <= 5; ++s)
        EXPECT_EQ(stored[size_t(TMenuItem::CameraField(s, 1) - 1)], ".") << s;
}

// A line that is loaded and stored must come back character for character. Kind 8 is not among the
// cases, as a new camera line changes with its first store.
TEST(MenuLine, LoadThenStoreKeepsEachKindsFields)
{
    const std::string head = "|9|0|";
    // The eleven parts of the first record all differ, so two parts swapped in loading or storing
    // would show.
    const std::string tail = "|Cap|1|1|0|0|0|11|1|13|5|1\\a\\b\\4\\5\\6\\c\\d\\9\\10\\11|" + std::string(qz::menu::kEmptyRecord) +
                             "|" + qz::menu::kEmptyRecord + "|" + qz::menu::kEmptyRecord + "|" +
                             qz::menu::kEmptyRecord;
    struct Case {
        int kind;
        std::string kindFields;
    } cases[] = {{0, "|"},         {1, "|"},         {2, "|44"},   {3, "|12|-10|40|°C|1"}, {4, "|11"},
                 {5, "|45"},       {6, "|"},         {7, "|"},     {10, "|46"},            {11, "|47"},
                 {12, "|48"}};
    for (const Case& c : cases) {
        const std::string line = "12001" + head + std::to_string(c.kind) + tail + c.kindFields;
        EXPECT_EQ(BuildMenuItemLine(ReadMenuItem(line)), line) << c.kind;
    }
    // The graph line has 84 fields: 19 common, 12 of the graph, five blocks of 7 up to field 66,
    // five groups of 3 up to field 81, and the last three for the fixed range.
    std::string graph = "12001" + head + "9" + tail + "|49|1|0|5|0|1|2|2|0|0|0|0";
    for (int s = 1; s <= 5; ++s)
        graph += "|T" + std::to_string(s) + "|X|Y|L1|L2||";
    for (int s = 1; s <= 5; ++s)
        graph += "|1|3|0";
    graph += "|1|-5|5.5";
    EXPECT_EQ(BuildMenuItemLine(ReadMenuItem(graph)), graph);
}

TEST(MenuLine, ReadingRulesForShortAndOddLines)
{
    const std::string base = "12001|9|0|";
    // Title modes only for pages; a month outside 0-11 reads as January.
    TMenuItem timer = ReadMenuItem(base + "2|c|0|0|1|1");
    EXPECT_EQ(timer.titleTextMode, 0);
    EXPECT_EQ(Fields(BuildMenuItemLine(timer))[7], "0");
    EXPECT_EQ(ReadMenuItem(base + "0|c|0|0|1|1").titleTextMode, 1);
    TMenuItem holiday = ReadMenuItem(base + "4|c|0|0|0|0|0|0|0|0|1|||||12");
    EXPECT_EQ(holiday.FieldInt(20), 0);
    // A graph line of 66 fields: grid off, step 1, points on; fixed range off.
    std::string graph = base + "9|g";
    // The start has five fields and is filled up to 66, the end of the five blocks. Fields 67 to
    // 84 are missing, so the values checked below are the defaults.
    while (Fields(graph).size() < 66)
        graph += "|x";
    const TMenuItem g = ReadMenuItem(graph);
    for (int s = 1; s <= 5; ++s) {
        EXPECT_EQ(g.Field(TMenuItem::GraphGridField(s)), "0");
        EXPECT_EQ(g.Field(TMenuItem::GraphStepField(s)), "1");
        EXPECT_EQ(g.Field(TMenuItem::GraphPointsField(s)), "1");
    }
    EXPECT_EQ(g.Field(82), "0");
    // Storing writes the missing 18 fields too, so the short line grows to its full length.
    EXPECT_EQ(Fields(BuildMenuItemLine(g)).size(), 84u);
    // A text holding the separators cannot break the record apart.
    TMenuItem m = ReadMenuItem(base + "0|c");
    // The backslash separates the parts of a record and the bar the fields of a line. Both become
    // "?" on storing. Left as it was, the backslash would push "b" into the second line's text,
    // which is why that is checked to be empty.
    m.clients[0].at(qz::menu::TClientRecord::kLineText1) = "a\\b|c";
    m.caption = "x|y";
    const TMenuItem back = ReadMenuItem(BuildMenuItemLine(m));
    EXPECT_EQ(back.clients[0].at(qz::menu::TClientRecord::kLineText1), "a?b?c");
    EXPECT_EQ(back.clients[0].at(qz::menu::TClientRecord::kLineText2), "");
    EXPECT_EQ(back.caption, "x?y");
}

TEST_F(MenuTest, TreeOrderFollowsTheTableAndSurvivesAParentCycle)
{
    const int a = AddItem(0, 0, "A");
    const int b = AddItem(0, 0, "B");
    const int a1 = AddItem(3, a, "A1");
    const int a2 = AddItem(0, a, "A2");
    AddItem(2, a2, "A21");
    // Two pages that name each other: no top-level page reaches them.
    const int x = p.NewID(), y = p.NewID();
    p.AddLine("12001|" + Id(x) + "|" + Id(y) + "|0|X", true);
    p.AddLine("12001|" + Id(y) + "|" + Id(x) + "|0|Y", true);
    const qz::menu::TItemIndex index = qz::menu::BuildItemIndex(p, 12001);
    std::vector<int> unreached;
    std::vector<std::string> order;
    // TreeOrder returns positions in index.entries, not line numbers; the entry's line leads to
    // the table.
    for (int k : qz::menu::TreeOrder(index, &unreached))
        order.push_back(qz::TQz2Line(p.GetLine(index.entries[size_t(k)].line)).GetStr(5));
    // A branch is finished before the next page begins: B was added second but comes last, behind
    // A21.
    EXPECT_EQ(order, (std::vector<std::string>{"A", "A1", "A2", "A21", "B"}));
    // X and Y are handed back here instead of being lost or followed in a circle.
    EXPECT_EQ(unreached.size(), 2u);
    (void)b;
    (void)a1;
}

} // namespace
} // namespace qztest
