// The line parser: filing, default lines and one fixture per repair of
// older projects.
#include "project/projecttest.h"

#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "platform/strings.h"

using namespace qz;
using qztest::ProjectTest;

namespace {

std::string fixture(const std::string& name) { return std::string(QZ_TEST_DIR) + "/fixtures/" + name; }

// Returns copies in line order; the tests compare whole lists, so the order in which a repair
// writes its lines is checked too.
std::vector<std::string> linesOfType(const TQz2Project& p, int type)
{
    std::vector<std::string> out;
    for (int i = 0; i < p.LineCount(); ++i)
        if (p.IDIndex.GetType(i) == type)
            out.push_back(p.Lines[size_t(i)]);
    return out;
}

} // namespace

class ParserTest : public ProjectTest {
protected:
    TQz2Project p;
    bool load(const std::string& name) { return p.Load(fixture(name)); }
};

TEST_F(ParserTest, InternalObjectOfAFileWithoutVersionGetsField15)
{
    ASSERT_TRUE(load("v0_object_field15.qz3"));
    TQz2Line l(p.GetLine(p.IDIndex.FindID(10)));
    EXPECT_EQ(l.Count(), 16);
    EXPECT_EQ(l.GetStr(15), "");
    // The new empty field goes in front of the old last value, which moves to field 16 and is not
    // overwritten.
    EXPECT_EQ(l.GetStr(16), "X");
}

TEST_F(ParserTest, SwitchingPointsOfSixFieldsAreNumbered)
{
    ASSERT_TRUE(load("timer_points.qz3"));
    auto points = linesOfType(p, 14031);
    ASSERT_EQ(points.size(), 3u);
    // Numbers are given in file order, from the highest one seen so far. Nothing stands before the
    // first point, so it gets 1 although a 7 follows; the third gets 7 + 1 = 8, and the counter
    // then hands out 9.
    EXPECT_EQ(TQz2Line(points[0]).GetStr(7), "1");
    EXPECT_EQ(TQz2Line(points[1]).GetStr(7), "7");
    EXPECT_EQ(TQz2Line(points[2]).GetStr(7), "8"); // after the 7 seen before it
    EXPECT_TRUE(p.Modified);
    EXPECT_EQ(p.NewTimerExNo(), 9);
}

TEST_F(ParserTest, ImageListOfFifteenFieldsGetsField16)
{
    ASSERT_TRUE(load("imagelist_field16.qz3"));
    TQz2Line l(p.GetLine(p.IDIndex.FindID(30)));
    EXPECT_EQ(l.Count(), 16);
    EXPECT_EQ(l.GetStr(16), "44");
}

TEST_F(ParserTest, OrphanStatusItemIsDeleted)
{
    ASSERT_TRUE(load("status_orphan.qz3"));
    EXPECT_NE(p.IDIndex.FindID(41), -1);
    EXPECT_EQ(p.IDIndex.FindID(42), -1);
    // A repair counts as a change, so the project asks to be saved.
    EXPECT_TRUE(p.Modified);
}

TEST_F(ParserTest, OldSendTelegramBecomesOneTelegramPerItem)
{
    ASSERT_TRUE(load("old_ipsend.qz3"));
    auto tel = linesOfType(p, 22500);
    ASSERT_EQ(tel.size(), 2u);
    // Each new telegram takes over the ID of its old item, and its path is the old telegram's name
    // followed by the item's. Port and address are copied into each of them, after which the old
    // telegram 50 and the part 53 are gone.
    EXPECT_EQ(tel[0], "22500|51|0|0|Sender\\Ein|0|80|0|1.2.3.4|0");
    EXPECT_EQ(tel[1], "22500|52|0|0|Sender\\Aus|0|80|0|1.2.3.4|0");
    EXPECT_EQ(p.IDIndex.FindID(50), -1);
    EXPECT_EQ(p.IDIndex.FindID(53), -1);
    std::vector<std::string> data = linesOfType(p, 22501);
    // The order of the rows is the order of the sent data. Item 51 gives its leading text, then
    // three rows for its part (text, object 77 with its format, text), then its closing text. Text
    // rows have kind 2 with the text in hex and -1 for no object; the object row has kind 4. Item
    // 52 has no part, so only its two texts remain.
    std::vector<std::string> expected = {
        "22501|1|51|0||2|" + TextToHex("vor") + "|-1",
        "22501|1|51|0||2|" + TextToHex("mitte1") + "|-1",
        "22501|1|51|0||4|%d|77",
        "22501|1|51|0||2|" + TextToHex("mitte2") + "|-1",
        "22501|1|51|0||2|" + TextToHex("nach") + "|-1",
        "22501|1|52|0||2|" + TextToHex("A") + "|-1",
        "22501|1|52|0||2|" + TextToHex("B") + "|-1",
    };
    EXPECT_EQ(data, expected);
    EXPECT_TRUE(p.Modified);
    // The data line naming the object is in the caches after loading.
    EXPECT_TRUE(p.IsLineReferenced(p.IDIndex.FindID(77)));
}

TEST_F(ParserTest, OldReceiveTelegramAndOnlyItsOwnCommandsMove)
{
    ASSERT_TRUE(load("old_iprecv.qz3"));
    auto tel = linesOfType(p, 22000);
    ASSERT_EQ(tel.size(), 2u);
    // Field 7 tells the two kinds apart: 0 for the block item 61, 1 for the register item 63,
    // whose expression goes to field 13.
    EXPECT_EQ(tel[0], "22000|61|0|0|Empfang\\Block|0|0|8080|1.2.3.4|x|y|||0");
    EXPECT_EQ(tel[1], "22000|63|0|0|Empfang\\Reg|0|1|8080|1.2.3.4|x|y||regtext|0");
    std::vector<std::string> blocks = linesOfType(p, 22004);
    std::vector<std::string> expectedBlocks = {
        "22004|2|61|0||2|" + TextToHex("anf") + "|-1|0|0|0",
        "22004|2|61|0||2|" + TextToHex("t1") + "|-1|0|0|0",
        "22004|2|61|0||4||77|0|0|0",
        "22004|2|61|0||2|" + TextToHex("t2") + "|-1|0|0|0",
        "22004|2|61|0||2|" + TextToHex("end") + "|-1|0|0|0",
    };
    EXPECT_EQ(blocks, expectedBlocks);
    // Register entries sorted by position, a filler for the gap.
    std::vector<std::string> regs = linesOfType(p, 22001);
    // A row has no position field any more; its place in the list is its position. Object 78
    // stands at 1 and object 77 at 3, so without the filler of kind 99 at 2 the last entry would
    // move up by one.
    std::vector<std::string> expectedRegs = {
        "22001|2|63|0||4||78|0|0|0",
        "22001|2|63|0||99||0|0|0|0",
        "22001|2|63|0||4||77|0|0|0",
    };
    EXPECT_EQ(regs, expectedRegs);
    EXPECT_EQ(p.Commands[0], "22003|61|0|0|77|0|1|0");
    // Here 61 stands in field 3 and the owner in field 2 is 70, so a repair that searched for the
    // bare number would change a command of something else.
    EXPECT_EQ(p.Commands[1], "14011|70|61|0|77|0|1|0") << "another owner's command stays";
    for (int id : {60, 62, 64, 65})
        EXPECT_EQ(p.IDIndex.FindID(id), -1) << id;
}

TEST_F(ParserTest, OldItemsWithoutTelegramStay)
{
    ASSERT_TRUE(load("old_ip_items_only.qz3"));
    // With no old telegram to take the address from, nothing can be converted, and the items are
    // kept instead of being deleted.
    EXPECT_NE(p.IDIndex.FindID(51), -1);
    EXPECT_NE(p.IDIndex.FindID(53), -1);
}

TEST_F(ParserTest, DefaultLinesAndCounters)
{
    p.ParseLines({"10038|0|Mo", "13001|500|x", "10005|7|D", "55555|600|unknown", "x|700"}, 2);
    EXPECT_TRUE(p.Modified);
    EXPECT_EQ(p.GetSettingsLine(10038), "10038|0|Mo");
    // The given lines hold no 10030 and no 10002, so the parser adds one default of each; that is
    // also why Modified is set.
    EXPECT_EQ(linesOfType(p, 10030).size(), 1u);
    EXPECT_EQ(linesOfType(p, 10002).size(), 1u);
    EXPECT_EQ(TQz2Line(linesOfType(p, 10002)[0]).Count(), 30);
    EXPECT_EQ(p.Identity.size(), 32u);
    // The highest ID counted is the 600 of the unknown type, which gives 601. Had "x|700" counted,
    // it would be 701.
    EXPECT_EQ(p.NewID(), 601) << "unknown types count for the counter, non-numbers do not";
    ASSERT_EQ(p.DroppedTypes.size(), 2u);
    // A type that is no number is filed under 0, and the list is sorted by type.
    EXPECT_EQ(p.DroppedTypes[0], std::make_pair(0, 1));
    EXPECT_EQ(p.DroppedTypes[1], std::make_pair(55555, 1));

    TQz2Project q;
    q.ParseLines({}, 2);
    // A missing settings line is created with its full 37 fields, while the short line given above
    // was kept as it was.
    EXPECT_EQ(TQz2Line(q.GetSettingsLine(10038)).Count(), 37);
}

TEST_F(ParserTest, DroppedTypesAreToldOnceAtLoad)
{
    qztest::WriteBytes(tmp / "proj/U.qz3",
                       "<@HEADER VERIDX=\"b\">\nQZ3-HAND-EDITED\n<@START>\n55555|1|a\n55555|2|b\n44444|3\n<@END>\n");
    ASSERT_TRUE(p.Load(tmp / "proj/U.qz3"));
    EXPECT_EQ(messages(), 1);
    // The types are told in ascending order with their counts, although the file has 55555 first,
    // and all in a single message.
    EXPECT_NE(lastMessage().find("44444 (1), 55555 (2)"), std::string::npos) << lastMessage();
}

// Desktop links beyond the limit are a known type: the note says how many
// links are over the limit, not that their type is unknown.
TEST_F(ParserTest, DesktopLinksBeyondTheLimitAreToldAsSuch)
{
    struct TCase {
        int links;
        bool unknown; // a line of an unknown type as well
        std::vector<std::string> told;
    };
    // 161 links against a limit of 159 leave 2 to tell.
    const std::string over = App().GetTextFmt("msg", "proj_links_dropped", 2, 159);
    const std::string types = App().GetTextFmt("msg", "proj_lines_dropped", "55555 (1)");
    const TCase cases[] = {
        {159, false, {}},
        {161, false, {over}},
        {161, true, {types, over}},
        {10, true, {types}},
    };
    for (const TCase& c : cases) {
        std::string body;
        for (int i = 0; i < c.links; ++i)
            body += "99002|0|0|10|10|" + std::to_string(101 + i % 38) + "\n";
        // The bytes FC and 80 are no valid UTF-8 here, and the load must still succeed. The
        // literal is split after FC because the following c is a hex digit and would be read as
        // part of the escape.
        if (c.unknown)
            body += "55555|1|K\xFC" "che \x80\n";
        qztest::WriteBytes(tmp / "proj/L.qz3", "<@HEADER VERIDX=\"b\">\nQZ3-HAND-EDITED\n<@START>\n" + body + "<@END>\n");
        // The same project is loaded again for each case, so the recorded calls are cleared first;
        // the last case with its 10 links also shows that a load starts counting anew.
        ui.calls.clear();
        ASSERT_TRUE(p.Load(tmp / "proj/L.qz3")) << c.links;
        std::vector<std::string> told;
        for (const auto& call : ui.calls)
            if (call.what == "message")
                told.push_back(call.text);
        EXPECT_EQ(told, c.told) << c.links << " links, unknown " << c.unknown;
        EXPECT_EQ(p.DesktopCount, std::min(c.links, 159));
    }
}

TEST_F(ParserTest, DesktopLinksAndColoursHaveLimits)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 160; ++i)
        lines.push_back("99002|0|0|10|10|" + std::to_string(101 + i % 38));
    for (int i = 0; i < 17; ++i)
        lines.push_back("99008|0|0|0||" + std::to_string(i));
    p.ParseLines(lines, 2);
    EXPECT_EQ(p.DesktopCount, 159);
    EXPECT_EQ(linesOfType(p, 99002).size(), 159u);
    EXPECT_EQ(p.Desktop[0].code, 101);
    EXPECT_EQ(p.Colors.size(), 16u);
    // Of 17 colours numbered from 0 the first 16 are kept, so the last one is 15 and the surplus
    // one is dropped.
    EXPECT_EQ(p.Colors.back(), "15");
}

TEST_F(ParserTest, MissingPicturesNoToAllKeepsTheRest)
{
    MakeFolders(tmp / "proj/P/D1/ico");
    qztest::WriteBytes(tmp / "proj/P/D1/ico/ok.png", "x");
    // Pictures are looked up in the folder named after the project file, here proj/P, then D1/ico.
    // The name must therefore be set before ParseLines.
    p.FileName = tmp / "proj/P.qz3";
    // The answers are used in turn: Yes removes ID 1, and NoToAll at gone2.png keeps ID 3 and ends
    // the questions, so 4 and 5 stay unasked. ID 2 has its file and raises no question.
    link.askAnswers = {AskAllResult::Yes, AskAllResult::NoToAll};
    p.ParseLines({"17301|1|D1|Bilder\\Eins|k1|gone1.png", "17301|2|D1|Zwei|k2|ok.png",
                  "18101|3|D1|Hg|x|gone2.png", "17301|4|D1|Vier|k4|gone3.png", "17301|5|D1|Fuenf|k5|../x"},
                 2);
    ASSERT_EQ(link.asked.size(), 2u);
    EXPECT_EQ(link.asked[0], App().GetTextFmt("msg", "ico_remove", "Eins", "D1", "gone1.png"));
    EXPECT_EQ(p.IDIndex.FindID(1), -1);
    EXPECT_NE(p.IDIndex.FindID(2), -1);
    for (int id : {3, 4, 5})
        EXPECT_NE(p.IDIndex.FindID(id), -1) << id;

    TQz2Project q;
    q.FileName = p.FileName;
    link.asked.clear();
    // YesToAll at the first missing picture also covers the later one: ID 3 goes without a second
    // question, while ID 2 stays because its file exists.
    link.askAnswers = {AskAllResult::YesToAll};
    q.ParseLines({"17301|1|D1|Eins|k1|gone1.png", "17301|2|D1|Zwei|k2|ok.png", "18101|3|D1|Hg|x|gone2.png"}, 2);
    EXPECT_EQ(link.asked.size(), 1u);
    EXPECT_EQ(q.IDIndex.FindID(1), -1);
    EXPECT_NE(q.IDIndex.FindID(2), -1);
    EXPECT_EQ(q.IDIndex.FindID(3), -1);
}
