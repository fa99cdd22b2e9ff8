// Conversion of list logic into logic pages: the lines it writes, the
// folders it refuses or warns about, and what it would leave out.
#include "logiclist/logiclisttest.h"
#include "logic/routecheck.h"

#include "compiler/qz2export.h"
#include "editors/logic/model/listlogicconvert.h"
#include "editors/logic/model/logicpage.h"
#include "platform/files.h"
#include "platform/strings.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <map>

#include <QImage>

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
        if (gatesChanged)
            App().Gates = savedGates;
        SetMainLink(nullptr);
        LogicListTest::TearDown();
    }
    // A catalogue of one gate of our own: three numeric inputs and outputs.
    void useGateDrei()
    {
        savedGates = App().Gates;
        gatesChanged = true;
        MakeFolders(tmp / "dat");
        CopyOneFile(std::string(QZ_SOURCE_DIR) + "/dist/dat/minmax.txt", tmp / "dat/minmax.txt");
        WriteFileAtomic(tmp / "dat/logstruc.txt",
                        "item|\"Logik\"|\"Drei\"|1|1001|0|3|\"E1\"|\"E2\"|\"E3\"|3|\"A1\"|\"A2\"|\"A3\"\r\n");
        App().ReadDataTypes();
        App().ReadLogicGates();
    }
    // Communication objects 1001 to 1000 + n.
    static void addObjects(int n)
    {
        for (int o = 1; o <= n; ++o)
            add("11002|100" + std::to_string(o) + "|Licht\\L" + std::to_string(o) + "|0|0|0|1|1||0|0|0|0|0|1/1/"
                + std::to_string(o) + "|0|1|0|1|0|0");
    }
    // Each page drawn as the editor draws it: connections there, none red,
    // none off the page.
    static void expectDrawnWithoutRed(const std::vector<int>& pageIds)
    {
        auto& p = Project();
        for (const int pageId : pageIds) {
            SCOPED_TRACE(pageId);
            QImage image(lx::kConvertPageWidth, lx::kConvertPageHeight, QImage::Format_RGB32);
            image.fill(Qt::white);
            TGuiDrawItems page(p, App());
            LogicCanvas canvas(&image);
            page.LoadPage(canvas, pageId, nullptr, ProgramFolder(), TFontSettings{}, lx::kConvertPageHeight,
                          lx::kConvertPageWidth);
            canvas.LogLines = true;
            page.Repaint(canvas, false);
            int conns = 0;
            for (int k = 0; k < page.Count(); ++k)
                for (const auto& in : page.GetItem(k)->Inputs)
                    conns += in.ConnCount();
            EXPECT_GT(conns, 0);
            for (const TCanvasLine& l : canvas.Lines) {
                EXPECT_NE(l.color, qRgb(255, 0, 0)) << l.x1 << "," << l.y1 << " " << l.x2 << "," << l.y2;
                EXPECT_TRUE(l.x1 >= 0 && l.x2 >= 0 && l.y1 >= 0 && l.y2 >= 0 && l.x1 < image.width()
                            && l.x2 < image.width() && l.y1 < image.height() && l.y2 < image.height());
            }
            int red = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    red += image.pixel(x, y) == qRgb(255, 0, 0);
            EXPECT_EQ(red, 0);
            // No line through a block either.
            for (const std::string& fault : CheckDrawnRoutes(page).Faults)
                ADD_FAILURE() << fault;
            if (const QString dir = qEnvironmentVariable("QZ_ROUTE_PNG"); !dir.isEmpty())
                image.save(dir + "/converted_" + QString::number(pageId) + ".png");
        }
    }
    std::vector<TLogikGatter> savedGates;
    bool gatesChanged = false;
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

// The logic records of a compile (6001, 6003, 6004), each export number of a
// block or an object replaced by the name of what it numbers, sorted: equal
// lists mean the same logic whatever the order of records and numbers.
std::vector<std::string> logicRecords(const TQz2Project& p)
{
    TQz2Export run(p);
    run.Run(false, false);
    const std::vector<std::string>& numbers = run.ExportNumbers();
    std::map<std::string, std::string> blocks, objects;
    for (int i = 1; i < p.LineCount() && size_t(i) < numbers.size(); ++i) {
        const int t = p.IDIndex.GetType(i);
        const TQz2Line l(p.Lines[size_t(i)]);
        // Block captions are unique in the fixture; the page blocks keep the
        // last segment of the list block's caption.
        if (t == 20000)
            blocks[numbers[size_t(i)]] = "B:" + l.GetPathName(3);
        else if (t == 20101)
            blocks[numbers[size_t(i)]] = "B:" + l.GetStr(5);
        else if (t == 11002)
            objects[numbers[size_t(i)]] = "O:" + l.GetStr(2);
    }
    auto name = [](const std::map<std::string, std::string>& m, const std::string& n) {
        auto it = m.find(n);
        return it == m.end() ? "unknown " + n : it->second;
    };
    std::vector<std::string> out;
    for (const std::string& line : run.Output()) {
        std::vector<std::string> f = SplitTokens(line, '|');
        if (f.size() < 4 || (f[0] != "6001" && f[0] != "6003" && f[0] != "6004"))
            continue;
        f[1] = name(blocks, f[1]);
        if (f[0] == "6003" && f.size() > 5 && f[4] == "2")
            f[5] = name(objects, f[5]);
        else if (f[0] == "6003" && f.size() > 5 && f[4] == "3")
            f[5] = name(blocks, f[5]);
        else if (f[0] == "6004")
            f[3] = name(objects, f[3]);
        out.push_back(JoinFields(f));
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(ConvertTest, CompilesToTheSameLogicRecordsBeforeAndAfter)
{
    useGateDrei();
    ASSERT_GE(App().FindGate(1001), 0);
    auto& p = Project();
    addObjects(6);
    add("20000|10|A\\B\\Und1|5|1001|7");
    add("20000|11|A\\B\\Und2|0|1001|0");
    add("20000|12|A\\B\\Und3|0|1001|0");
    add("20000|13|Wurzel1|0|1001|0");
    add("20000|14|Wurzel2|2|1001|0");
    add("20000|15|C\\Oder|0|1001|0");
    add("20001|20|10|1|1|0|1001");  // one object read twice on a page:
    add("20001|21|10|2|1|1|1001");  // one row, negated once
    add("20001|22|10|3|0|0|7.5");   // fixed value
    add("20001|23|11|1|1|0|1002");
    add("20001|24|11|2|2|0|10|1");  // block on the same page
    add("20001|25|11|3|1|0|1001");  // the shared row, another block
    add("20001|26|12|1|2|1|11|2");
    add("20001|27|13|1|2|1|10|1");  // from another page, negated
    add("20001|28|13|2|2|0|11|3");
    add("20001|33|13|3|2|0|10|1");  // the same source again
    add("20001|29|14|1|2|0|13|1");
    add("20001|30|14|2|1|0|1001");  // the object again on another page
    add("20001|31|15|1|2|0|14|2");
    add("20001|32|15|2|0|0|3");
    add("20002|40|10|1|1003");
    add("20002|41|10|2|1003");      // one output row for two block outputs
    add("20002|42|11|1|1003");
    add("20002|43|12|3|1004");
    add("20002|44|14|1|1005");
    add("20002|45|15|1|1006");
    // Command rows between the object rows of the output box.
    addCommand("20003|10|10|0|0|1005|0");
    addCommand("20003|10|10|0|2|1006|1");
    addCommand("20003|12|12|0|1|1005|0");
    p.ListLogicFlag = true;

    const std::vector<std::string> before = logicRecords(p);
    auto count = [&](const char* kind) {
        return std::count_if(before.begin(), before.end(), [&](const std::string& r) { return StartsWith(r, kind); });
    };
    // Every block, input and output of the fixture gives its record.
    EXPECT_EQ(count("6001|"), 6);
    EXPECT_EQ(count("6003|"), 14);
    EXPECT_EQ(count("6004|"), 6);
    EXPECT_TRUE(std::none_of(before.begin(), before.end(), [](const std::string& r) { return r.find("unknown") != r.npos; }));

    yes();
    const lx::TConvertResult r = lx::ConvertListLogic(p);
    ASSERT_EQ(r.outcome, lx::TConvertOutcome::Converted);
    EXPECT_EQ(logicRecords(p), before);
    expectDrawnWithoutRed(r.pageIds);
}

// The usual shapes of list logic, converted and drawn as the editor draws
// them: a row of blocks fed from objects, a chain, one feedback, a second
// row and a connector to another page. No connection is red, none leaves
// the page.
TEST_F(ConvertTest, ConvertedPagesDrawWithoutRedConnections)
{
    useGateDrei();
    ASSERT_GE(App().FindGate(1001), 0);
    auto& p = Project();
    addObjects(5);
    add("20000|10|Halle\\Z\xE4hler|0|1001|0");
    add("20000|11|Halle\\Und \x80|0|1001|0");
    add("20000|12|Halle\\Oder|0|1001|0");
    add("20000|13|Halle\\Zweite Reihe|0|1001|0");
    add("20000|14|Halle\\Ende|0|1001|0");
    add("20000|15|Keller\\Fern|0|1001|0");
    add("20001|20|10|1|1|0|1001");
    add("20001|21|10|2|1|0|1002");
    add("20001|22|10|3|2|0|12|1"); // the feedback
    add("20001|23|11|1|2|0|10|1"); // the chain
    add("20001|24|11|2|1|0|1003");
    add("20001|25|12|1|2|0|11|1");
    add("20001|26|12|2|1|0|1001");
    add("20001|27|13|1|1|0|1002");
    add("20001|28|13|2|2|1|10|2");
    add("20001|29|14|1|2|0|13|1");
    add("20001|30|14|2|2|0|12|2");
    add("20001|31|14|3|0|0|5");
    add("20001|32|15|1|2|0|10|3"); // from the other page
    add("20002|40|12|1|1004");
    add("20002|41|14|1|1005");
    add("20002|42|11|2|1004");
    p.ListLogicFlag = true;
    yes();
    const lx::TConvertResult r = lx::ConvertListLogic(p);
    ASSERT_EQ(r.outcome, lx::TConvertOutcome::Converted);
    ASSERT_EQ(r.pageIds.size(), 2u);
    expectDrawnWithoutRed(r.pageIds);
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
