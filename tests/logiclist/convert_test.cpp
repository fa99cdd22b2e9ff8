// Conversion of list logic into logic pages: the lines it writes, the
// folders it refuses or warns about, and what it would leave out.
#include "logiclist/logiclisttest.h"

#include "editors/logic/model/listlogicconvert.h"

#include <gtest/gtest.h>

namespace qztest {
namespace {

using namespace qz;
namespace lx = qz::logic;

struct ErrorListLink : RecordingLink {
    std::vector<TUseRow> rows;
    int shown = 0;
    void ShowUseRows(const std::vector<TUseRow>& r) override
    {
        rows = r;
        ++shown;
    }
};

class ConvertTest : public LogicListTest {
protected:
    void SetUp() override
    {
        LogicListTest::SetUp();
        SetMainLink(&errors);
        Project().LastID = 100;
    }
    void TearDown() override
    {
        SetMainLink(nullptr);
        LogicListTest::TearDown();
    }
    void yes(int n = 1)
    {
        for (int k = 0; k < n; ++k)
            ui.messageAnswers.push_back(MsgResult::Yes);
    }
    void no() { ui.messageAnswers.push_back(MsgResult::No); }
    // n blocks in one folder.
    static void blocks(const std::string& folder, int first, int n)
    {
        for (int k = 0; k < n; ++k)
            add("20000|" + std::to_string(first + k) + "|" + folder + "\\B" + std::to_string(k) + "|0|3|0");
    }
    std::string snapshot() const
    {
        std::string s;
        for (const auto& l : Project().Lines)
            s += l + "\n";
        for (const auto& c : Project().Commands)
            s += c + "\n";
        return s + std::to_string(Project().LastID);
    }
    ErrorListLink errors;
};

TEST_F(ConvertTest, WritesPagesBoxesRowsAndConnectorsAsLaidOut)
{
    auto& p = Project();
    add("11002|1001|Licht\\Flur|1");
    add("11002|1002|Licht\\Bad|1");
    add("11002|1003|Licht\\Keller|1");
    add("20000|10|A\\B\\Und1|5|3|0");
    add("20000|11|A\\B\\Und2||4|9");
    add("20000|12|Wurzel|0|3|0");
    add("20001|20|10|1|1|0|1001");
    add("20001|21|10|2|1|1|1001");
    add("20001|22|10|3|0|0|7.5");
    add("20001|23|11|1|1|0|1002");
    add("20001|24|11|2|2|0|10|1");
    add("20001|25|12|1|2|1|10|2");
    add("20002|30|10|1|1003");
    add("20002|31|10|2|1003");
    addCommand("20003|10|0|0|0|1001|0");
    addCommand("20003|10|0|0|2|1002|1");
    p.ListLogicFlag = true;
    const int from = p.LineCount(), cmdFrom = p.CommandCount();
    yes();
    const lx::TConvertResult r = lx::ConvertListLogic(p);
    ASSERT_EQ(r.outcome, lx::TConvertOutcome::Converted);
    EXPECT_TRUE(r.issues.empty());
    EXPECT_EQ(errors.shown, 0);
    const std::string top = App().GetText("logui", "word_cfolder") + "\\", page = App().GetText("logui", "word_cpage");
    const std::string in = App().GetText("logui", "word_in"), out = App().GetText("logui", "word_out");
    const std::vector<std::string> expected = {
        "20100|104|0|0|" + top + "A\\B\\" + page + " (B)|1600|1131",
        "20107|106|104|0|" + in + "|10|10|2",
        "20109|107|104|0|" + out + "|1450|10|4",
        "20101|101|104|0|Und1|250|10|3|0|0|1|5",
        "20108|108|104|106||1|2|1001",
        "20105|0|104|0|101|0|106|0|0",
        "20105|0|104|0|101|1|106|0|1",
        "20111|0|104|101||2|7.5",
        "20110|109|104|107||1|1|1003|0",
        "20105|0|104|0|107|0|101|0|0",
        "20105|0|104|0|107|0|101|1|0",
        "20110|110|104|107||2|1|0|1",
        "20105|0|104|0|107|1|101|0|0",
        "20110|111|104|107||3|1|0|1",
        "20105|0|104|0|107|2|101|2|0",
        "20101|102|104|0|Und2|625|10|4|9|0|0|0",
        "20108|112|104|106||2|2|1002",
        "20105|0|104|0|102|0|106|1|0",
        "20105|0|104|0|102|1|101|0|0",
        "20100|105|0|0|" + top + page + "|1600|1131",
        "20107|113|105|0|" + in + "|10|10|1",
        "20109|114|105|0|" + out + "|1450|10|0",
        "20101|103|105|0|Wurzel|250|10|3|0|0|1|0",
        "20108|115|105|113||1|3|104|116",
        "20105|0|105|0|103|0|113|0|1",
        // The connector on the source page passes the value on unnegated.
        "20110|116|104|107|Konnektor 1 (1)|4|2|0|0",
        "20105|0|104|0|107|3|101|1|0",
    };
    EXPECT_EQ(linesFrom(from), expected);
    EXPECT_EQ(commandsFrom(cmdFrom), (std::vector<std::string>{"20200|110|0|0|1001|0", "20200|111|0|0|1002|1"}));
    EXPECT_EQ(r.pageIds, (std::vector<int>{104, 105}));
    // No list logic is left.
    for (int i = 1; i < p.LineCount(); ++i)
        EXPECT_FALSE(p.IDIndex.GetType(i) >= 20000 && p.IDIndex.GetType(i) <= 20002) << p.Lines[size_t(i)];
    for (const auto& c : p.Commands)
        EXPECT_NE(TQz2Line(c).GetIntDef(1, 0), 20003) << c;
    EXPECT_FALSE(p.ListLogicFlag);
    EXPECT_FALSE(lx::HasListLogic(p));
}

TEST_F(ConvertTest, CrowdedFoldersAskAndRefusedFoldersStop)
{
    auto& p = Project();
    blocks("Voll", 10, 9);
    blocks("Zuviel", 40, 16);
    const std::string before = snapshot();
    yes();
    lx::TConvertResult r = lx::ConvertListLogic(p);
    EXPECT_EQ(r.outcome, lx::TConvertOutcome::Refused);
    ASSERT_EQ(errors.rows.size(), 2u);
    EXPECT_EQ(errors.rows[0].id, 10);
    EXPECT_EQ(errors.rows[0].caption, App().GetTextFmt("logui", "msg_convert4", 8));
    EXPECT_EQ(errors.rows[1].id, 40);
    EXPECT_EQ(errors.rows[1].caption, App().GetTextFmt("logui", "msg_convert3", 15));
    EXPECT_EQ(lastMessage(), App().GetTextFmt("logui", "msg_convert2", 15));
    EXPECT_EQ(snapshot(), before);

    // Without the refused folder: No to the crowded page changes nothing.
    p.Reset();
    p.LastID = 100;
    blocks("Voll", 10, 9);
    const std::string nine = snapshot();
    yes();
    no();
    EXPECT_EQ(lx::ConvertListLogic(p).outcome, lx::TConvertOutcome::Declined);
    EXPECT_EQ(snapshot(), nine);
    // Yes: the ninth block goes to the third row.
    yes(2);
    const int from = p.LineCount();
    EXPECT_EQ(lx::ConvertListLogic(p).outcome, lx::TConvertOutcome::Converted);
    std::vector<std::string> placed;
    for (const std::string& l : linesFrom(from))
        if (TQz2Line(l).GetIntDef(1, 0) == 20101)
            placed.push_back(TQz2Line(l).GetStr(6) + "," + TQz2Line(l).GetStr(7));
    EXPECT_EQ(placed, (std::vector<std::string>{"250,10", "625,10", "1000,10", "250,210", "625,210", "1000,210",
                                                "250,410", "625,410", "1000,410"}));
}

TEST_F(ConvertTest, ItemsThatCannotBeConvertedAreListedAndAskedFirst)
{
    auto& p = Project();
    add("20000|10|A\\Und|0|3|0");
    add("20001|20|10|1|7|0|5");       // unknown kind
    add("20001|21|10|2|2|0|99|1");    // source block missing
    add("20001|22|98|1|1|0|1001");    // input of a missing block
    add("20002|30|97|1|1001");        // output of a missing block
    addCommand("20003|10|0|0|251|1001|0"); // output index out of range
    addCommand("20003|96|0|0|0|1001|0");   // command of a missing block
    const std::string before = snapshot();
    ui.messageAnswers = {MsgResult::Yes, MsgResult::No};
    lx::TConvertResult r = lx::ConvertListLogic(p);
    EXPECT_EQ(r.outcome, lx::TConvertOutcome::Declined);
    EXPECT_EQ(r.droppedItems, 6);
    EXPECT_EQ(errors.rows.size(), 6u);
    EXPECT_EQ(lastMessage(), App().GetTextFmt("logui", "msg_convert5", 6));
    EXPECT_EQ(snapshot(), before);
    // Declining the first question asks nothing more.
    ui.calls.clear();
    no();
    EXPECT_EQ(lx::ConvertListLogic(p).outcome, lx::TConvertOutcome::Declined);
    EXPECT_EQ(messages(), 1);
    EXPECT_EQ(snapshot(), before);
}

} // namespace
} // namespace qztest
