// Rows, connections and fixed values: after each operation a reload from
// the lines gives the same pins, ends and values as memory.
#include "logicfixture.h"

using namespace qz;
using namespace qztest;

namespace {

// Each test changes a page in memory and then checks that the project lines say the same.
// setup3Rows writes page 100 with one block, a three-row input box and one connection, and loads
// it. A test then marks a pin with markOut or markIn, queues the answers that the dialogs would
// give in services, and calls the page operation. expectReloadMatches builds a second page from
// the same lines and compares both through state, so a change that reached only the memory or only
// the lines shows up.
class RowsTest : public LogicTest {
protected:
    struct PinState {
        std::string text, value;
        std::vector<std::tuple<int, int, bool>> ends; // partner ID, partner pin, negated
        bool operator==(const PinState&) const = default;
    };
    using PageState = std::map<int, std::pair<std::vector<PinState>, std::vector<PinState>>>;

    // Elements are keyed by ID and partners are stored as IDs, because PartnerItem is only an
    // index into this page's list and a reload may number the slots differently. Empty slots are
    // skipped, and the ends are sorted so that the order in which connections were made does not
    // count.
    PageState state(const TGuiDrawItems& pg)
    {
        PageState s;
        for (int k = 0; k < pg.Count(); ++k) {
            const TGuiDrawItem* it = pg.GetItem(k);
            if (!it)
                continue;
            auto pins = [&](const std::vector<TItemChild>& v) {
                std::vector<PinState> out;
                for (const auto& c : v) {
                    PinState ps{c.GetLine(0) + "/" + c.GetLine(1), c.Value, {}};
                    for (const auto& e : c.Conns)
                        ps.ends.emplace_back(pg.GetItem(e.PartnerItem)->ID, e.PartnerPin, e.Negated);
                    std::sort(ps.ends.begin(), ps.ends.end());
                    out.push_back(ps);
                }
                return out;
            };
            s[it->ID] = {pins(it->Inputs), pins(it->Outputs)};
        }
        return s;
    }
    void expectReloadMatches()
    {
        TGuiDrawItems again(p, App(), &services);
        again.LoadPage(canvas, 100, nullptr, "/nonexistent", font, 600, 800);
        EXPECT_EQ(state(again), state(*page));
    }
    void setup3Rows()
    {
        add("20100|100|0|0|Seite|800|600");
        add("20101|1|100|0|A|399|99|1|0|0|0|0");
        box = add("20107|3|100|0|Ein|99|99|3|0");
        add("20108|0|100|3||1|2|41");
        add("20108|0|100|3||2|2|42");
        add("20108|0|100|3||3|2|43");
        // Fields 5 to 8 are input element, input pin, output element and output pin. Pins count
        // from 0 here while the row lines count from 1, so the box's row 3 appears as pin 2.
        add("20105|0|100|0|1|0|3|2|0"); // row 3 feeds A's input
        load();
        page->Repaint(canvas, true);
    }
    void markOut(int k, int pin)
    {
        page->OutMarked = true;
        page->OutItem = k;
        page->OutPin = pin;
        page->Current = k;
    }
    void markIn(int k, int pin)
    {
        page->InMarked = true;
        page->InItem = k;
        page->InPin = pin;
        page->Current = k;
    }
    int box = 0;
};

TEST_F(RowsTest, DeletingTheSecondOfThreeRowsRenumbersTheThird)
{
    setup3Rows();
    const int b = page->FindItemByID(3);
    const int third = item(b).Outputs[2].LineIndex;
    // Line indexes are taken before the delete, since the same lines must be renumbered in place.
    // Row 3 becomes row 2 in field 6 of its own line, its connection goes from pin 2 to pin 1, and
    // the box's row count drops from 3 to 2.
    const int conn = item(page->FindItemByID(1)).Inputs[0].Conns[0].LineIndex;
    markOut(b, 1);
    page->DeleteOutRow(canvas);
    EXPECT_EQ(item(b).OutputCount(), 2);
    EXPECT_EQ(TQz2Line(p.GetLine(third)).GetInt(6), 2);
    EXPECT_EQ(TQz2Line(p.GetLine(conn)).GetInt(8), 1);
    EXPECT_EQ(TQz2Line(p.GetLine(box)).GetInt(8), 2);
    expectReloadMatches();
}

TEST_F(RowsTest, MovingRowsAndTheirConnectionsFollow)
{
    setup3Rows();
    const int b = page->FindItemByID(3);
    markOut(b, 0);
    page->MoveOutRow(canvas, 1); // first row up: nothing
    EXPECT_EQ(page->OutPin, 0);
    // Pin 2 moves up to pin 1. The mark goes with the row, and so does the connection that fed the
    // block from it.
    markOut(b, 2);
    page->MoveOutRow(canvas, 1);
    EXPECT_EQ(page->OutPin, 1);
    expectReloadMatches();
    const int conn = item(page->FindItemByID(1)).Inputs[0].Conns[0].LineIndex;
    EXPECT_EQ(TQz2Line(p.GetLine(conn)).GetInt(8), 1);
}

TEST_F(RowsTest, FixedValueSetChangeAndClear)
{
    setup3Rows();
    const int a = page->FindItemByID(1);
    markIn(a, 1);
    services.inputs = {"12"};
    page->EditInPin(canvas, 0);
    // The first edit creates the line, whose fields 4, 6 and 7 hold block ID, pin and value. The
    // second rewrites it at the same index; an empty answer blanks it and the pin falls back to
    // its default.
    const int fix = item(a).Inputs[1].FixLineIndex;
    ASSERT_GT(fix, 0);
    EXPECT_EQ(p.GetLine(fix), "20111|0|100|1||1|12");
    expectReloadMatches();
    markIn(a, 1);
    services.inputs = {"13"};
    page->EditInPin(canvas, 0);
    EXPECT_EQ(p.GetLine(fix), "20111|0|100|1||1|13");
    markIn(a, 1);
    services.inputs = {""};
    page->EditInPin(canvas, 0);
    EXPECT_TRUE(p.GetLine(fix).empty());
    EXPECT_EQ(item(a).Inputs[1].Value, item(a).Inputs[1].DefaultValue);
    expectReloadMatches();
}

TEST_F(RowsTest, ConnectionsNegationAndClearing)
{
    setup3Rows();
    const int a = page->FindItemByID(1), b = page->FindItemByID(3);
    EXPECT_GE(item(a).Connect(100, a, 0, b, 1), 0);
    EXPECT_EQ(item(a).Connect(100, a, 0, b, 1), -1); // the same again: one connection
    markIn(a, 1);
    page->SetAllNegation(canvas, true);
    expectReloadMatches();
    EXPECT_TRUE(page->InHasNegation(true));
    markOut(b, 2);
    EXPECT_TRUE(page->ClearOutConnections(canvas));
    EXPECT_EQ(item(a).Inputs[0].ConnCount(), 0);
    expectReloadMatches();
}

TEST_F(RowsTest, OutputRowsAddEditDeleteWithCommands)
{
    add("20100|100|0|0|Seite|800|600");
    const int outBox = add("20109|4|100|0|Aus|399|99|0|0");
    load();
    const int o = 0;
    page->Current = o;
    // Connector row named through the input box; cancelled first.
    services.inputs = {"\x01", "Ziel"};
    EXPECT_FALSE(page->AddOutputBoxRow(canvas, 2, false, true));
    ASSERT_TRUE(page->AddOutputBoxRow(canvas, 2, false, true));
    const int conLine = item(o).Inputs[0].LineIndex;
    EXPECT_EQ(TQz2Line(p.GetLine(conLine)).GetStr(5), "Ziel");
    EXPECT_EQ(TQz2Line(p.GetLine(conLine)).GetInt(6), 1);
    EXPECT_EQ(TQz2Line(p.GetLine(outBox)).GetInt(8), 1);
    // An input-box row elsewhere names it: deleting is refused.
    const int rowId = TQz2Line(p.GetLine(conLine)).GetInt(2);
    // The row sits on another page, 200, and is of kind 3: its last two fields name page 100 and
    // the connector row's ID. That one use is enough to block the delete, and the line using it
    // need not be on the loaded page.
    add("20108|0|200|9||1|3|100|" + std::to_string(rowId));
    p.UpdateAllRefs();
    markIn(o, 0);
    page->DeleteInRow(canvas);
    EXPECT_EQ(item(o).InputCount(), 1);
    ASSERT_EQ(services.usesShown, std::vector<int>{conLine});
    EXPECT_FALSE(p.GetLine(conLine).empty());
    // Nor does the box go while its connector row is named.
    page->GetItem(o)->Selected = true;
    page->DeleteSelected(canvas);
    ASSERT_NE(page->GetItem(o), nullptr);
    EXPECT_FALSE(p.GetLine(outBox).empty());
    EXPECT_EQ(services.usesShown.size(), 2u);
    page->GetItem(o)->Selected = false;
    // Object row through the output-row dialog, with a command.
    page->Current = o;
    // The dialog's answer carries row number 0. The page puts in the real one, which is 2 because
    // the connector row is still there.
    services.outputRows = {"20110|" + std::to_string(p.GetLastID() + 1) + "|100|4|Licht|0|1|0|1"};
    ASSERT_TRUE(page->AddOutputBoxRow(canvas, 1, false, true));
    const int objLine = item(o).Inputs[1].LineIndex;
    const int objId = TQz2Line(p.GetLine(objLine)).GetInt(2);
    // The command belongs to the row through field 2, so deleting the row must blank this line as
    // well.
    const int cmd = p.AddCommand("20200|" + std::to_string(objId) + "|0|0|0|0|0|0", false);
    EXPECT_EQ(TQz2Line(p.GetLine(objLine)).GetInt(6), 2);
    expectReloadMatches();
    markIn(o, 1);
    page->DeleteInRow(canvas);
    EXPECT_TRUE(p.GetLine(objLine).empty());
    EXPECT_TRUE(p.GetCommandLine(cmd).empty());
    expectReloadMatches();
}

TEST_F(RowsTest, InputBoxRowsKindTwoAndThree)
{
    setup3Rows();
    const int b = page->FindItemByID(3);
    page->Current = b;
    services.targets = {{100, 55}};
    ASSERT_TRUE(page->AddInputBoxRow(canvas, 3, true));
    const int line = item(b).Outputs[3].LineIndex;
    // The chosen target 100, 55 fills the last two fields of a kind 3 row. It is appended as row
    // 4, and the box's count rises from 3 to 4 with it.
    EXPECT_EQ(p.GetLine(line), "20108|0|100|3||4|3|100|55");
    EXPECT_EQ(TQz2Line(p.GetLine(box)).GetInt(8), 4);
    markOut(b, 0);
    // Row 1 is of kind 2 and keeps its single target in field 8, so the pick replaces 41 with 77.
    services.picks = {77};
    page->EditOutRow(canvas);
    EXPECT_EQ(TQz2Line(p.GetLine(item(b).Outputs[0].LineIndex)).GetInt(8), 77);
    expectReloadMatches();
}

} // namespace
