// Mouse scripts: codes returned and the lines they leave.
#include "logicfixture.h"

using namespace qz;
using namespace qztest;

namespace {

class MouseTest : public LogicTest {
protected:
    void basicPage()
    {
        add("20100|100|0|0|Seite|800|600");
        blockA = add("20101|1|100|0|A|99|99|1|0|0|0|0");
        blockB = add("20101|2|100|0|B|399|99|1|0|0|0|0");
        inBox = add("20107|3|100|0|Ein|99|299|0|0");
        outBox = add("20109|4|100|0|Aus|399|299|0|0");
        load();
        page->Repaint(canvas, true);
    }
    int click(int x, int y, bool ctrl = false, int dx = 0, int dy = 0, bool shift = false)
    {
        page->MouseDown(x, y, canvas, false, shift, ctrl);
        if (dx || dy)
            page->MouseMove(x + dx, y + dy, canvas, true, shift);
        return page->MouseUp(x + dx, y + dy, canvas, false, shift, ctrl);
    }
    QPoint body(int k) { return QPoint(item(k).X + 3, item(k).Y + 3); }
    QPoint icon(int k) { return QPoint(item(k).X + item(k).Width - 5, item(k).Y + 3); }
    QPoint inPin(int k, int pin) { const auto& p = item(k).Inputs[size_t(pin)]; return QPoint(item(k).X + 3, (p.Top + p.Bottom) / 2); }
    QPoint outPin(int k, int pin) { const auto& p = item(k).Outputs[size_t(pin)]; return QPoint(item(k).X + item(k).Width - 3, (p.Top + p.Bottom) / 2); }
    int drag(QPoint from, QPoint to, bool ctrl = false)
    {
        page->MouseDown(from.x(), from.y(), canvas, false, false, ctrl);
        page->MouseMove(to.x(), to.y(), canvas, true, false);
        return page->MouseUp(to.x(), to.y(), canvas, false, false, ctrl);
    }
    int blockA = 0, blockB = 0, inBox = 0, outBox = 0;
};

TEST_F(MouseTest, TwoPixelsIsAClickThreeIsAMove)
{
    basicPage();
    const std::string before = p.GetLine(blockA);
    const QPoint b = body(0);
    EXPECT_EQ(click(b.x(), b.y(), false, 2, 2), muBlock);
    EXPECT_EQ(p.GetLine(blockA), before);
    // 3 pixels is a move, which the grid snaps back; 10 pixels show.
    EXPECT_EQ(click(b.x(), b.y(), false, 3, 0), muMoved);
    EXPECT_EQ(click(b.x(), b.y(), false, 10, 0), muMoved);
    EXPECT_EQ(TQz2Line(p.GetLine(blockA)).GetInt(6), 109);
    EXPECT_EQ(click(body(2).x(), body(2).y()), muInputBox);
    EXPECT_EQ(click(body(3).x(), body(3).y()), muOutputBox);
}

TEST_F(MouseTest, AMoveLeavingThePageMovesNone)
{
    basicPage();
    page->MarksOnOverlay = false; // marks on the page image itself
    page->SelectAll(canvas, false);
    const auto before = pageLines();
    const QPoint b = body(1);
    page->MouseDown(b.x(), b.y(), canvas, false, false, false);
    EXPECT_EQ(page->MouseMove(b.x() + 380, b.y(), canvas, true, false), 3);
    EXPECT_TRUE(page->FrameBlocked); // the frame shows its "!"
    EXPECT_EQ(page->MouseUp(b.x() + 380, b.y(), canvas, false, false, false), muNothing);
    EXPECT_EQ(pageLines(), before);
    // The frame was drawn by inversion and is gone again.
    QImage clean(image.size(), image.format());
    LogicCanvas c2(&clean, &metrics);
    page->Repaint(c2, true);
    EXPECT_EQ(clean, image);
}

TEST_F(MouseTest, DragOutputToInputConnectsAndBoxToBoxDoesNot)
{
    basicPage();
    EXPECT_EQ(drag(outPin(0, 0), inPin(1, 0)), muConnected);
    ASSERT_EQ(item(1).Inputs[0].ConnCount(), 1);
    const int line = item(1).Inputs[0].Conns[0].LineIndex;
    EXPECT_EQ(p.GetLine(line), "20105|0|100|0|2|0|1|0|0");
    // Again: refused as a duplicate, still code 5, one line.
    const int lines = p.LineCount();
    EXPECT_EQ(drag(outPin(0, 0), inPin(1, 0)), muConnected);
    EXPECT_EQ(item(1).Inputs[0].ConnCount(), 1);
    EXPECT_TRUE(p.GetLine(lines).empty());
    // Box rows: give each box a row, then drag one onto the other.
    services.picks = {42};
    page->Current = 2;
    ASSERT_TRUE(page->AddInputBoxRow(canvas, 2, true));
    page->Current = 3;
    services.inputs = {"Ziel"};
    ASSERT_TRUE(page->AddOutputBoxRow(canvas, 2, false, true));
    const auto before = pageLines();
    EXPECT_EQ(drag(outPin(2, 0), inPin(3, 0)), muNoConnection);
    EXPECT_EQ(drag(inPin(3, 0), outPin(2, 0)), muNoConnection);
    EXPECT_EQ(pageLines(), before);
}

TEST_F(MouseTest, DropOnAnIconStripAddsARowAndConnects)
{
    basicPage();
    // Block input onto the input box's icon: picker answered.
    services.picks = {42};
    EXPECT_EQ(drag(inPin(1, 0), icon(2)), muConnected);
    ASSERT_EQ(item(2).OutputCount(), 1);
    EXPECT_EQ(item(1).Inputs[0].ConnCount(), 1);
    EXPECT_EQ(TQz2Line(p.GetLine(inBox)).GetInt(8), 1);
    // Cancelled: nothing is added, still code 5.
    const auto before = pageLines();
    EXPECT_EQ(drag(inPin(1, 1), icon(2)), muConnected);
    EXPECT_EQ(pageLines(), before);
    // Block output onto the output box's icon, cancelled: code 12.
    EXPECT_EQ(drag(outPin(0, 0), icon(3)), muNoConnection);
    EXPECT_EQ(pageLines(), before);
    // With Ctrl only the object picker asks.
    services.picks = {43};
    EXPECT_EQ(drag(outPin(0, 0), icon(3), true), muConnected);
    ASSERT_EQ(item(3).InputCount(), 1);
    EXPECT_EQ(item(3).Inputs[0].ConnCount(), 1);
}

TEST_F(MouseTest, ConnectionEndClicksAndTheRememberedPin)
{
    basicPage();
    ASSERT_EQ(drag(outPin(0, 0), inPin(1, 0)), muConnected);
    page->Repaint(canvas, true);
    const TItemChild& in = item(1).Inputs[0];
    const TFKConn& end = in.Conns[0];
    // A click on the end's stub: code 13, the end's line is highlighted.
    EXPECT_EQ(click(end.MarkRect.left() - 2, end.MarkRect.top() + 1), muBlockInputEnd);
    EXPECT_EQ(page->ConnLineIndex, end.LineIndex);
    EXPECT_EQ(page->InConnNo, end.ConnNo);
    // Ctrl-click on an output while that input is marked connects them.
    EXPECT_EQ(click(inPin(1, 1).x(), inPin(1, 1).y()), muBlockInput);
    EXPECT_EQ(click(outPin(0, 0).x(), outPin(0, 0).y(), true), muConnected);
    EXPECT_EQ(item(1).Inputs[1].ConnCount(), 1);
    // Right click on an input while an output is marked remembers the output.
    EXPECT_EQ(click(outPin(0, 0).x(), outPin(0, 0).y()), muBlockOutput);
    page->MouseDown(inPin(1, 0).x(), inPin(1, 0).y(), canvas, true, false, false);
    page->MouseUp(inPin(1, 0).x(), inPin(1, 0).y(), canvas, true, false, false);
    EXPECT_EQ(page->MemoKind, 5);
    ASSERT_TRUE(page->CanConnectMemoToInput());
    page->ConnectMemoToInput(canvas); // the same pair again: refused as a duplicate
    EXPECT_EQ(item(1).Inputs[0].ConnCount(), 1);
    EXPECT_FALSE(page->InMarked);
}

TEST_F(MouseTest, CtrlClickOnAGroupMemberDeselectsTheGroup)
{
    basicPage();
    page->GetItem(0)->Selected = page->GetItem(1)->Selected = true;
    page->SetGroupOfSelected(canvas, 7);
    EXPECT_EQ(TQz2Line(p.GetLine(blockA)).GetInt(10), 7);
    page->GetItem(0)->Selected = page->GetItem(1)->Selected = false;
    click(body(0).x(), body(0).y());
    EXPECT_TRUE(item(1).Selected); // the group comes along
    click(body(1).x(), body(1).y(), true);
    EXPECT_FALSE(item(0).Selected);
    EXPECT_FALSE(item(1).Selected);
}

TEST_F(MouseTest, RubberBandSelectsWhatItTouchesWithGroups)
{
    basicPage();
    item(0).SetGroup(9, true);
    item(3).SetGroup(9, true);
    EXPECT_EQ(click(90, 90, false, 250, 60), muNothing);
    EXPECT_TRUE(item(0).Selected);
    EXPECT_FALSE(item(1).Selected);
    EXPECT_TRUE(item(3).Selected); // by its group
    EXPECT_FALSE(item(2).Selected);
}

TEST_F(MouseTest, ShiftDragOfABoxRowReordersIt)
{
    basicPage();
    services.inputs = {"R1", "R2"};
    page->Current = 3;
    ASSERT_TRUE(page->AddOutputBoxRow(canvas, 2, false, true));
    ASSERT_TRUE(page->AddOutputBoxRow(canvas, 2, false, true));
    const int l1 = item(3).Inputs[0].LineIndex;
    const QPoint from = inPin(3, 0);
    page->MouseDown(from.x(), from.y(), canvas, false, true, false);
    page->MouseMove(from.x(), item(3).Inputs[1].Bottom - 1, canvas, true, true);
    EXPECT_EQ(page->MouseUp(from.x(), item(3).Inputs[1].Bottom - 1, canvas, false, true, false), muNothing);
    EXPECT_EQ(item(3).Inputs[1].LineIndex, l1);
    EXPECT_EQ(TQz2Line(p.GetLine(l1)).GetInt(6), 2);
}

TEST_F(MouseTest, KeyboardMoveAlignAndDelete)
{
    basicPage();
    page->GetItem(0)->Selected = page->GetItem(1)->Selected = true;
    const int ax = item(0).X;
    page->MoveSelectedBy(canvas, 5, 0);
    EXPECT_EQ(item(0).X, ax + 5);
    // The right one touches the border: nothing of the selection moves.
    item(1).X = 800 - item(1).Width;
    item(1).Fit(canvas);
    item(1).Save();
    ASSERT_EQ(item(1).X + item(1).Width, 800);
    const auto atBorder = pageLines();
    page->MoveSelectedBy(canvas, 5, 0);
    EXPECT_EQ(pageLines(), atBorder);
    page->AlignSelected(canvas, 3, -1);
    EXPECT_EQ(item(0).Y, item(1).Y);
    // Delete: lines and connections go, slots stay empty.
    ASSERT_EQ(drag(outPin(0, 0), inPin(1, 0)), muConnected);
    const int conn = item(1).Inputs[0].Conns[0].LineIndex;
    page->GetItem(0)->Selected = true;
    page->DeleteSelected(canvas);
    EXPECT_EQ(page->GetItem(0), nullptr);
    EXPECT_EQ(page->Count(), 4);
    EXPECT_TRUE(p.GetLine(blockA).empty());
    EXPECT_TRUE(p.GetLine(conn).empty());
    EXPECT_EQ(item(1).Inputs[0].ConnCount(), 0);
    page->Repaint(canvas, true); // empty slots are skipped
}

// The grid snaps the move, not the place the line holds: moving and moving
// back gives every line back byte for byte, by mouse and by keyboard, and
// the moved line holds the place plus the move.
TEST_F(MouseTest, MoveAndMoveBackGiveTheLinesBackByteForByte)
{
    add("20100|100|0|0|Seite|800|600");
    const int a = add("20101|1|100|0|Z\xE4hler \x80|250|10|1|0|0|0|0");
    add("20101|2|100|0|B|402|203|1|0|0|0|0");
    add("20107|3|100|0|Ein|52|301|0|0");
    add("20105|0|100|0|2|0|1|0|0");
    load();
    page->Repaint(canvas, true);
    const auto before = pageLines();
    ASSERT_EQ(item(0).X, 249);
    const QPoint b = body(0);
    ASSERT_EQ(click(b.x(), b.y(), false, 40, 100), muMoved);
    EXPECT_EQ(p.GetLine(a), "20101|1|100|0|Z\xE4hler \x80|290|110|1|0|0|0|0");
    const QPoint moved = body(0);
    ASSERT_EQ(click(moved.x(), moved.y(), false, -40, -100), muMoved);
    EXPECT_EQ(pageLines(), before);
    // Off the grid by a few pixels: the grid takes the move to 35, and the
    // line puts the block where it is drawn.
    ASSERT_EQ(click(b.x(), b.y(), false, 37, 0), muMoved);
    EXPECT_EQ(TQz2Line(p.GetLine(a)).GetInt(6), 285);
    EXPECT_EQ(item(0).X, 284);
    ASSERT_EQ(click(body(0).x(), body(0).y(), false, -35, 0), muMoved);
    EXPECT_EQ(pageLines(), before);
    // A selection of all by keyboard, there and back.
    page->SelectAll(canvas, false);
    page->MoveSelectedBy(canvas, 10, 5);
    page->MoveSelectedBy(canvas, -10, -5);
    EXPECT_EQ(pageLines(), before);
    // Against the left border: nothing moves, nothing changes.
    page->MoveSelectedBy(canvas, -50, 0);
    EXPECT_EQ(pageLines(), before);
}

} // namespace
