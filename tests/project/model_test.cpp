// The project object: primitives, reference caches with their counts,
// history rows, counters, command list and captions.
#include "project/projecttest.h"

#include "core/line/qz2line.h"
#include "platform/strings.h"

using namespace qz;
using qztest::ProjectTest;

namespace {

// An entry has the form ".|3|-1|.", so splitting it gives the two dots as well as the positions,
// and they are taken off again: 4 tokens leave 2. A position that names no object still counts;
// only an empty entry has 0.
int positions(const std::string& entry) { return entry.empty() ? 0 : int(SplitTokens(entry, '|').size()) - 2; }

// Builds an 11002 line with the ID in field 2 and the path in field 3. The loop adds eleven zeros
// as fields 4 to 14 so that ga lands in field 15, where the caption test expects it.
std::string bus(int id, const std::string& path, const std::string& ga = "")
{
    TQz2Line l = TQz2Line::CreateWithType(11002);
    l.AddInt(id);
    l.AddStr(path);
    for (int f = 4; f <= 14; ++f)
        l.AddStr("0");
    l.AddStr(ga);
    return l.GetText();
}

} // namespace

class ModelTest : public ProjectTest {
protected:
    TQz2Project p;
};

TEST_F(ModelTest, IndexZeroIsAnUnwrittenEmptyEntryAndDeletesAreReal)
{
    EXPECT_EQ(p.LineCount(), 1);
    EXPECT_TRUE(p.Lines[0].empty());
    int a = p.AddLine(bus(10, "A"), false);
    EXPECT_EQ(a, 1); // no user object at index 0
    // Deleting index 0 must change nothing, so Modified stays false although the call asks for it
    // to be set.
    p.DeleteLine(0, true);
    EXPECT_FALSE(p.Modified);
    p.DeleteLine(a, true);
    // A delete empties the entry in place and takes its ID out of the index; the entry itself
    // remains.
    EXPECT_TRUE(p.Lines[size_t(a)].empty());
    EXPECT_EQ(p.IDIndex.FindID(10), -1);
}

TEST_F(ModelTest, DeleteKeepsLaterIndexesAndTheWriterSkipsIt)
{
    for (int i = 1; i <= 10; ++i)
        p.AddLine(bus(100 + i, "L" + std::to_string(i)), false);
    p.DeleteLine(5, false);
    // Ten added lines plus the entry at index 0 make 11, and the deleted one still counts. ID 106
    // was added sixth and must stay at index 6, because the caches store line indexes.
    EXPECT_EQ(p.LineCount(), 11);
    EXPECT_EQ(p.IDIndex.FindID(106), 6);
    EXPECT_EQ(p.IDIndex.FindID(105), -1);
    std::string text = p.BuildFileText("x.qz3", true);
    EXPECT_EQ(text.find("|L5|"), std::string::npos);
    EXPECT_NE(text.find("|L6|"), std::string::npos);
}

TEST_F(ModelTest, CachesWaitForTheEndOfLoadingAndCountsFollowEveryChange)
{
    int obj = p.AddLine(bus(10, "A"), false);
    // While Loading is set, AddLine files the line but leaves its reference entry empty and the
    // object's count alone. UpdateAllRefs has to run after the flag is cleared, or the object
    // would look free to delete.
    p.Loading = true;
    int watch = p.AddLine("11003|20|0|10", false);
    EXPECT_TRUE(p.LineRefs[size_t(watch)].empty());
    EXPECT_FALSE(p.IsLineReferenced(obj));
    p.Loading = false;
    p.UpdateAllRefs();
    // The entry stores the line index of the object, not its ID: field 4 of the watch line holds
    // ID 10, which is looked up and cached as obj.
    EXPECT_EQ(p.LineRefs[size_t(watch)], ".|" + std::to_string(obj) + "|.");
    EXPECT_EQ(p.CountLineReferences(obj), 1);

    // Outside of loading the caches follow at once. The command names ID 10 in field 5, so it adds
    // a second reference to the one from the watch line.
    int cmd = p.AddCommand("14011|30|0|0|10|0|1|0", false);
    EXPECT_EQ(p.CountLineReferences(obj), 2);
    // A line that no longer names anything gets an empty entry, so the
    // object becomes free to delete.
    p.SetLine(watch, "11003|20|0|0");
    // A zero and a missing field both give one position of -1, whereas type 13002 below has no
    // reference positions and gets an empty entry. Only the command is then left in the count.
    EXPECT_EQ(p.LineRefs[size_t(watch)], ".|-1|.");
    p.SetLine(watch, "11003|20|0");
    EXPECT_EQ(p.LineRefs[size_t(watch)], ".|-1|.");
    p.SetLine(watch, "13002|20|0");
    EXPECT_TRUE(p.LineRefs[size_t(watch)].empty());
    EXPECT_EQ(p.CountLineReferences(obj), 1);
    p.DeleteCommand(cmd, false);
    EXPECT_FALSE(p.IsLineReferenced(obj));
}

TEST_F(ModelTest, SwapLinesRewritesTheCachesAndKeepsTheCounts)
{
    int a = p.AddLine("12002|1|?|x", false);
    int b = p.AddLine("12002|2|?|y", false);
    int ua = p.AddLine("12002|3|1", false); // template naming line a
    EXPECT_EQ(p.CountLineReferences(a), 1);
    // References are cached as line indexes, so a swap must rewrite each entry that points at
    // either line. Line a has ID 1 and moves from index 1 to 2; the entry of ua goes from ".|1|."
    // to ".|2|." and the count moves along with it.
    p.SwapLines(a, b);
    EXPECT_EQ(p.IDIndex.FindID(1), b);
    EXPECT_EQ(p.LineRefs[size_t(ua)], ".|" + std::to_string(b) + "|.");
    EXPECT_EQ(p.CountLineReferences(b), 1);
    EXPECT_EQ(p.CountLineReferences(a), 0);
}

TEST_F(ModelTest, ReferenceCacheEdgeCases)
{
    for (int c = 1; c <= 3; ++c)
        p.ClientLines.push_back("10005|" + std::to_string(200 + c) + "|Design" + std::to_string(c));
    int page = p.AddLine("12001|50|0|1|Seite", false);

    // Menu item of page kind 8, two clients: 2 + 5 x 6 + 1 + 5 x 5 = 58.
    p.ClientLines.resize(2);
    TQz2Line m = TQz2Line::CreateWithType(12001);
    m.AddInt(60);
    m.AddStr("0");
    m.AddInt(8);
    // The padding must come before the single fields are set. What is not overwritten stays 0,
    // such as field 13, which gives the -1 at position 2.
    m.PadTo(56, "0");
    m.SetStr(10, "0");
    m.SetInt(11, 50);
    // Field 15 belongs to client 1 and field 16 to client 2, with parts split by backslashes. The
    // ID 50 stands in parts 4 to 6 and 9 to 11, which makes the six positions of a client; the
    // letters fill parts that are not read as references. Client 2 has only four parts, so just
    // its first position is found.
    m.SetStr(15, "a\\b\\c\\50\\50\\50\\g\\h\\50\\50\\50");
    m.SetStr(16, "a\\b\\c\\50");
    m.SetInt(20, 50);
    // All these fields name the page, also those of clients 3 to 5. Their positions 44 to 58 are
    // still -1, since only two client lines exist.
    for (int f = 23; f <= 55; ++f)
        m.SetInt(f, 50);
    std::string entry = p.ComputeLineRefs(m.GetText());
    ASSERT_EQ(positions(entry), 58);
    std::vector<std::string> f = SplitTokens(entry, '|');
    // Token 0 is the leading dot, so position n is simply token n.
    auto pos = [&](int n) { return f[size_t(n)]; };
    const std::string pg = std::to_string(page);
    EXPECT_EQ(pos(1), pg);
    EXPECT_EQ(pos(2), "-1"); // field 13 holds 0: no object
    for (int n = 3; n <= 8; ++n)
        EXPECT_EQ(pos(n), pg) << n;
    EXPECT_EQ(pos(9), pg); // client 2, part 4
    for (int n = 10; n <= 14; ++n)
        EXPECT_EQ(pos(n), "-1") << n; // client 2's missing parts
    for (int n = 15; n <= 32; ++n)
        EXPECT_EQ(pos(n), "-1") << n; // clients 3-5
    EXPECT_EQ(pos(33), pg);           // field 20
    for (int n = 34; n <= 43; ++n)
        EXPECT_EQ(pos(n), pg) << n;   // clients 1 and 2 of the kind-8 part
    for (int n = 44; n <= 58; ++n)
        EXPECT_EQ(pos(n), "-1") << n;

    // User line with three clients: 2 + 5 positions, the last two -1.
    p.ClientLines.push_back("10005|203|Design3");
    TQz2Line u = TQz2Line::CreateWithType(13001);
    u.AddInt(70);
    // Every field from 3 to 36 names the page, so the two -1 at the end come from the number of
    // clients and not from missing IDs.
    u.PadTo(36, "50");
    entry = p.ComputeLineRefs(u.GetText());
    EXPECT_EQ(entry, ".|" + pg + "|" + pg + "|" + pg + "|" + pg + "|" + pg + "|-1|-1|.");

    // Switch command: operation 1 names two objects, operation 0 one.
    EXPECT_EQ(positions(p.ComputeCommandRefs("14011|30|0|0|50|1|50|0")), 2);
    // Field 6 is the operation. With 1, field 7 is a second object; with 0 it is a plain value,
    // and the 7 must not be looked up as an ID.
    EXPECT_EQ(positions(p.ComputeCommandRefs("14011|30|0|0|50|0|7|0")), 1);
    // The data field of a step is 8.
    EXPECT_EQ(p.ComputeCommandRefs("19002|30|0|0|0|0|0|50|0|1"), ".|" + pg + "|.");
    // The line ends before field 5, where the object would stand, so there is no entry at all.
    EXPECT_TRUE(p.ComputeCommandRefs("14011|30|0|5").empty());
    EXPECT_EQ(p.GetObjectRef(page, 1), -1);
}

TEST_F(ModelTest, HistoryRowsAndResetForgetsTheLastObject)
{
    int a = p.AddLine(bus(10, "A"), false);
    int b = p.AddLine(bus(11, "B"), false);
    p.SetLineWithHistory(10, 11002, a, bus(10, "A1"));
    // Successive edits of the same object share one row, which takes the latest caption.
    p.SetLineWithHistory(10, 11002, a, bus(10, "A2"));
    ASSERT_EQ(link.history.size(), 1u);
    EXPECT_EQ(link.history[0].caption, "A2");
    p.SetLineWithHistory(11, 11002, b, bus(11, "B"));
    // Only the object edited last is compared, so returning to ID 10 after ID 11 opens a third
    // row.
    p.SetLineWithHistory(10, 11002, a, bus(10, "A3"));
    EXPECT_EQ(link.history.size(), 3u);

    p.Properties.Set("cobj.type", "7");
    p.Properties.Set("visu.last", "12");
    p.Reset();
    EXPECT_EQ(p.Properties.Get("visu.last"), "0");
    EXPECT_EQ(p.Properties.Get("cobj.type"), "1");
    EXPECT_FALSE(p.Modified);
    EXPECT_FALSE(link.saveButton.back());
    // After another project opens, the first edit gets its own row.
    link.history.clear();
    int c = p.AddLine(bus(10, "A"), false);
    // This is the same ID and type as the last edit before Reset. Had Reset kept that object, the
    // edit would be taken as a continuation and the cleared history would stay empty.
    p.SetLineWithHistory(10, 11002, c, bus(10, "A"));
    EXPECT_EQ(link.history.size(), 1u);
}

TEST_F(ModelTest, CountersAndCommandList)
{
    p.ParseLines({bus(120, "X"), "11003|7|0|120"}, 2);
    // The counter continues after the highest ID seen in field 2: 120 gives 121.
    EXPECT_EQ(p.NewID(), 121);
    EXPECT_EQ(p.NewID(), 122);

    int c1 = p.AddCommand("14011|30|1|0|120|0|1|0", false);
    int c2 = p.AddCommand("14011|30|2|0|120|0|1|0", false);
    // The second argument is compared with field 3 of the commands. 0 is a value like any other
    // and matches neither 1 nor 2; only -1 takes all commands of the owner. Emptied entries still
    // count in CommandCount.
    p.DeleteCommandsOfKey(30, 0);
    EXPECT_FALSE(p.Commands[size_t(c1)].empty());
    p.DeleteCommandsOfKey(30, 2);
    EXPECT_TRUE(p.Commands[size_t(c2)].empty());
    p.DeleteCommandsOfKey(30, -1);
    EXPECT_TRUE(p.Commands[size_t(c1)].empty());
    EXPECT_EQ(p.CommandCount(), 2);

    // A cancelled new command stays as an empty entry.
    EXPECT_EQ(p.NewCommand(14011, 30, 0), -1);
    EXPECT_TRUE(p.Commands.back().empty());
    link.editAnswers.push_back("14011|30|0|0|120|0|1|0");
    int n = p.NewCommand(14011, 30, 0);
    EXPECT_EQ(p.Commands[size_t(n)], "14011|30|0|0|120|0|1|0");
    EXPECT_TRUE(p.Modified);
}

TEST_F(ModelTest, Captions)
{
    int obj = p.AddLine(bus(5, "Licht\\Flur", "1/2/3"), false);
    EXPECT_EQ(p.GetObjectCaption(5, 11002), "Flur, 1/2/3");
    p.SetLine(obj, bus(5, "Licht\\Flur"));
    EXPECT_EQ(p.GetObjectCaption(5, 11002), "Flur");
    // GetLineCaption keeps the separator when the address is empty, while GetObjectCaption drops
    // it.
    EXPECT_EQ(p.GetLineCaption(p.Lines[size_t(obj)]), "Flur, ");
    EXPECT_EQ(p.GetObjectCaption(7, 12345), "??? [ID:7,TYPE:12345]");
    // A watch or central row carries its owner's ID and names the owner.
    p.AddLine("11003|0|5|", false);
    EXPECT_EQ(p.GetObjectCaption(5, 11003), "Flur");
    EXPECT_EQ(p.GetObjectCaption(5, 11004), "Flur");
    EXPECT_EQ(p.GetObjectCaptionDef(99, 11003, "-"), "-");
    EXPECT_EQ(p.GetObjectCaption(0, 11002), App().GetWord(4));
    EXPECT_EQ(TQz2Project::CutAtBreak("  Erste<BREAK/>Zweite "), "Erste...");

    // Command texts: the format of the key with the arguments of the line.
    EXPECT_EQ(p.GetCommandText("14011|1|0|0|5|0|7|0"), App().GetTextFmt("cmd", "set0", "Flur", "7"));
    EXPECT_EQ(p.GetCommandText("14011|1|0|0|5|9|7|0"), App().GetWord(5));
    // The value 3 in field 7 is shown as 4, one higher than it is stored.
    EXPECT_EQ(p.GetCommandText("14011|1|0|12|5|1|3"), App().GetTextFmt("cmd", "dim1", "Flur", 4));
    EXPECT_EQ(p.GetCommandTextByIndex(-1), App().GetWord(5));
    EXPECT_NE(App().GetTextFmt("cmd", "set0", "Flur", "7").find("Flur"), std::string::npos);

    EXPECT_EQ(TQz2Project::GetColorName(8421504), App().GetText("col", "clGray"));
    // Equal channels are told as a gray in percent of darkness: 100 of 255 is about 39 percent
    // light, which leaves 61. The gray of 128 above has a name of its own, which goes first.
    EXPECT_EQ(TQz2Project::GetColorName(100 + 100 * 256 + 100 * 65536), App().GetTextFmt("col", "clIsGray", 61));
    EXPECT_EQ(TQz2Project::GetColorName(86 + 52 * 256 + 18 * 65536), App().GetTextFmt("col", "clRGB", 86, 52, 18));
    // Red is the lowest byte and blue the highest: 16711680 is 255 * 65536, so only blue is set.
    EXPECT_EQ(TQz2Project::GetColorName(16711680), App().GetTextFmt("col", "clRGB", 0, 0, 255));
    EXPECT_EQ(TQz2Project::GetColorName(-1), App().GetText("col", "clTrans"));
}

TEST_F(ModelTest, HttpKeysIgnoreCase)
{
    p.AddLine("16204|1|2|x|0|0|0|0|0|Seite", false);
    // One line with the key still counts as unique, since that is the line being edited or
    // checked; the second one makes it a duplicate, even though it is of another type and holds
    // the key in another field.
    EXPECT_TRUE(p.IsHttpKeyUnique("SEITE"));
    p.AddLine("16512|3|0|x|seite", false);
    EXPECT_FALSE(p.IsHttpKeyUnique("Seite"));
}

TEST_F(ModelTest, MovedProjectKeepsItsCountsAndSwapsWhole)
{
    int a = p.AddLine(bus(10, "A"), false);
    p.AddLine("11003|20|0|10", false);
    TQz2Project other;
    other.FileName = "other.qz3";
    swap(p, other);
    EXPECT_EQ(p.LineCount(), 1);
    // Index a stays valid in the other project because lines, caches and counts change places
    // together.
    EXPECT_EQ(other.CountLineReferences(a), 1);
    EXPECT_EQ(p.FileName, "other.qz3");
}
