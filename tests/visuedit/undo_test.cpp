// The designer's undo list: every kind of change comes back byte for byte,
// entries follow their element by ID through reordering, and the element
// clipboard follows its elements the same way.
#include "canvastest.h"
#include "editors/visu/visuundo.h"

#include <algorithm>
#include <random>

namespace qztest {
namespace {

using qz::TFVisu;

// The three elements stack in creation order, a at the bottom and c on top. Only a and c carry a
// command, and b is a text, so the tests cover elements with and without commands and two kinds of
// line.
class UndoTest : public CanvasTest {
public:
    int a = 0, b = 0, c = 0;
    void SetUp() override
    {
        CanvasTest::SetUp();
        a = Box(10, 10, 30, 20, "Alpha");
        b = Text(60, 40, 50, 20);
        c = Box(100, 80, 20, 20, "Gamma");
        Command(a);
        Command(c);
    }
};

// A change receives the fixture for its IDs and the open window. It has to set the selection or
// the current element itself, alter the project's text and leave at least one undo entry.
struct UndoCase {
    const char* name;
    std::function<void(UndoTest&, TFVisu&)> change;
};

TEST_F(UndoTest, EveryKindOfChangeComesBackByteForByte)
{
    // The cases share one project and run in this order, each starting from the text the one
    // before it was undone to.
    const UndoCase cases[] = {
        {"arrow move", [](UndoTest& t, TFVisu& f) { Select(f, {t.a, t.b}); Key(f, Qt::Key_Right, Qt::ControlModifier); }},
        {"key resize", [](UndoTest& t, TFVisu& f) { Select(f, {t.a}); Key(f, Qt::Key_Down, Qt::ShiftModifier); }},
        {"property", [](UndoTest& t, TFVisu& f) { Select(f, {t.a, t.b}); f.mnuBgColTransClick(); f.mnuALeftClick(3); }},
        {"align", [](UndoTest& t, TFVisu& f) { Select(f, {t.a, t.b, t.c}); f.mnuAlignClick(4); }},
        {"same size", [](UndoTest& t, TFVisu& f) { Select(f, {t.a, t.c}); f.mnuSizeItemClick(3); }},
        {"group", [](UndoTest& t, TFVisu& f) { Select(f, {t.a, t.c}); f.mnuGroupClick(); }},
        {"create", [](UndoTest&, TFVisu& f) { EXPECT_GT(f.NewBoxElement(5, 5, 20, 20, 0), 0); }},
        {"duplicate", [](UndoTest& t, TFVisu& f) { Select(f, {t.a}); f.Model().current = f.Model().FindElement(t.a); f.mnuDuplicateItemClick(); }},
        {"copy and paste",
         [](UndoTest& t, TFVisu& f) {
             Select(f, {t.a, t.c});
             // Argument 2 copies and 1 cuts. With a and c copied, the paste makes 3 + 2 = 5
             // elements.
             f.mnuCutItemClick(2);
             f.mnuPasteItemClick(false);
             EXPECT_EQ(f.Model().elements.size(), 5u);
         }},
        {"cut and paste",
         [](UndoTest& t, TFVisu& f) {
             Select(f, {t.a});
             f.mnuCutItemClick(1);
             f.mnuPasteItemClick(false);
             // The cut takes effect in the project by the paste at the latest: no line is left
             // under a's old ID.
             EXPECT_EQ(t.Line(t.a), "");
         }},
        {"to the top", [](UndoTest& t, TFVisu& f) { f.Model().current = f.Model().FindElement(t.a); f.mnuZOrderAllClick(1); }},
        {"a selection to the top",
         [](UndoTest& t, TFVisu& f) {
             Select(f, {t.a, t.b});
             // The stacking commands start from the current element, and a selection goes along
             // only if it is set too, so both are needed here.
             f.Model().current = f.Model().FindElement(t.b);
             f.mnuZOrderAllClick(1);
         }},
        {"one step back", [](UndoTest& t, TFVisu& f) { f.Model().current = f.Model().FindElement(t.c); f.mnuZOrderOneClick(2); }},
        {"to the bottom", [](UndoTest& t, TFVisu& f) { f.Model().current = f.Model().FindElement(t.c); f.mnuZOrderAllClick(2); }},
        {"move, reorder, move again",
         [](UndoTest& t, TFVisu& f) {
             Select(f, {t.a});
             Key(f, Qt::Key_Down);
             f.Model().current = f.Model().FindElement(t.a);
             // One step up swaps a's line with b's, so the two moves of a are recorded while it
             // sits in different slots. Undoing the entries by a fixed line position would write
             // a's text over b's.
             f.mnuZOrderOneClick(1);
             Select(f, {t.a});
             Key(f, Qt::Key_Down);
         }},
    };
    for (const UndoCase& k : cases) {
        const std::vector<std::string> before = Snapshot();
        RunCanvas([&](TFVisu& f) {
            k.change(*this, f);
            // Without this check a change that did nothing would pass the comparison after the
            // undo.
            EXPECT_NE(Snapshot(), before) << k.name;
            EXPECT_FALSE(f.UndoList().Empty()) << k.name;
            // This one call has to take back everything the case did, even the three steps of the
            // last one.
            Undo(f);
        });
        // Compared after RunCanvas has returned, so a line written after the undo while the canvas
        // finishes would show up as well.
        EXPECT_EQ(Snapshot(), before) << k.name;
    }
}

TEST_F(UndoTest, TheStackingOrderMovesTheCurrentElementWithTheSelection)
{
    RunCanvas([&](TFVisu& f) {
        // Lists the IDs in the model's order, where the first element is the bottom one and the
        // last is the top one.
        auto order = [&f] {
            std::vector<int> ids;
            for (const auto& e : f.Model().elements)
                ids.push_back(e->id);
            return ids;
        };
        // The outer slots of the page before any change: ia belongs to the bottom element and ic
        // to the top one. They stay fixed while the lines trade places between them.
        const int ia = p.IDIndex.FindID(a), ic = p.IDIndex.FindID(c);
        // The only element of a page to the front: nothing changes.
        f.Model().current = f.Model().FindElement(c);
        // c is already last in the list, so the command must neither touch a line nor leave an
        // entry that would undo nothing.
        f.mnuZOrderAllClick(1);
        EXPECT_EQ(order(), (std::vector<int>{a, b, c}));
        EXPECT_TRUE(f.UndoList().Empty());
        // a with b to the front: both on top, in their order; the lines
        // stay in the page's slots.
        Select(f, {a, b});
        f.Model().current = f.Model().FindElement(a);
        f.mnuZOrderAllClick(1);
        EXPECT_EQ(order(), (std::vector<int>{c, a, b}));
        // With the order c, a, b, the bottom element is c, so its line now lies in the slot a's
        // line had.
        EXPECT_EQ(p.IDIndex.FindID(c), ia);
        EXPECT_TRUE(f.Model().FindElement(a)->selected);
        // c alone (not selected) one step up: past a.
        f.Model().DeselectAll(false);
        // With nothing selected, only the current element moves. It is looked up by ID again after
        // each reordering instead of keeping a pointer from before.
        f.Model().current = f.Model().FindElement(c);
        f.mnuZOrderOneClick(1);
        EXPECT_EQ(order(), (std::vector<int>{a, c, b}));
        f.Model().current = f.Model().FindElement(b);
        // Argument 2 sends to the bottom: b goes below a and c, which keep their order. That makes
        // c the top element again, back in slot ic as checked below.
        f.mnuZOrderAllClick(2);
        EXPECT_EQ(order(), (std::vector<int>{b, a, c}));
        EXPECT_EQ(p.IDIndex.FindID(c), ic);
    });
}

TEST_F(UndoTest, AnEntryFollowsItsElementWhenTheLinesTradePlaces)
{
    // The undo list is used here directly on the project, without a window, so the test decides
    // exactly when an entry is pushed and when lines move.
    qz::visu::TVisuUndo undo(p);
    const int ia = p.IDIndex.FindID(a), ic = p.IDIndex.FindID(c);
    const std::string oldA = p.GetLine(ia), oldC = p.GetLine(ic);
    // The push keeps the line's text as it is at that moment, so it has to come before the change.
    // Pushed after it, the undo would bring back 77 instead of 10.
    undo.PushUndo(ia);
    qz::TQz2Line l(oldA);
    // Field 5 is the left edge.
    l.SetInt(5, 77);
    p.SetLine(ia, l.GetText());
    // Brought to the front with no entry of its own (as another editor might).
    p.SwapLines(ia, ic);
    ASSERT_TRUE(undo.Undo());
    // After the swap a's changed line is at ic and c's line at ia. The undo must find a by its ID
    // and write there; writing at ia would destroy c's line and leave two lines for a.
    EXPECT_EQ(p.GetLine(ic), oldA);
    EXPECT_EQ(p.GetLine(ia), oldC);
    // Several changes of one element in a row: one entry, the oldest text.
    undo.PushUndo(ic);
    undo.PushUndo(ic);
    // A count of 1 also shows that the undo above took its own entry off the list.
    EXPECT_EQ(undo.Entries().size(), 1u);
    EXPECT_EQ(undo.Entries()[0].oldLine, oldA);
}

TEST_F(UndoTest, ADeletionDropsItsEntriesAndUndoNeverBringsTheElementBack)
{
    // Filled inside the canvas run but compared after it, so it has to outlive the lambda.
    std::vector<std::string> expected;
    RunCanvas([&](TFVisu& f) {
        const std::vector<std::string> before = Snapshot();
        Select(f, {a});
        Key(f, Qt::Key_Right);
        Select(f, {c});
        Key(f, Qt::Key_Left);
        // The deletion asks first, so the answer must be queued before the command runs.
        ui.messageAnswers.push_back(qz::MsgResult::Yes);
        Select(f, {c});
        f.mnuDeleteItemClick();
        EXPECT_EQ(Line(c), "");
        EXPECT_EQ(CommandsOf(c), 0);
        // Two moves were recorded, one of a and one of c. Deleting c removes its entry and adds
        // none for the deletion, which leaves only the move of a.
        ASSERT_EQ(f.UndoList().Entries().size(), 1u);
        Undo(f);
        // Only the move of a is undone; c and its command stay gone.
        for (const std::string& s : before)
            if (s.rfind("18006|" + Id(c) + "|", 0) != 0 && s.rfind("18006|" + Id(c) + "|1|", 0) != 0)
                expected.push_back(s);
        EXPECT_EQ(Line(c), "");
    });
    EXPECT_EQ(Snapshot(), expected);
}

TEST_F(UndoTest, TheClipboardHoldsElementsNotLinePositions)
{
    RunCanvas([&](TFVisu& f) {
        Select(f, {a});
        f.mnuCutItemClick(2);
        // A z-order change between Copy and Paste moves a's line.
        const int before = p.IDIndex.FindID(a);
        f.Model().current = f.Model().FindElement(a);
        f.mnuZOrderAllClick(1);
        // a is on top now and its old slot holds b's line. A clipboard of line positions would
        // therefore paste the text b, which the caption check below would catch.
        EXPECT_NE(p.IDIndex.FindID(a), before);
        f.mnuPasteItemClick(false);
        // Three elements and one copy; the copy is appended last and so lies on top.
        ASSERT_EQ(f.Model().elements.size(), 4u);
        const qz::TQz2VisuItem& copy = *f.Model().elements.back();
        EXPECT_EQ(qz::TQz2Line(p.GetLine(copy.lineIndex)).GetStr(4), "Alpha");
        EXPECT_EQ(copy.left, 15); // 5 right and below on the same page
        EXPECT_EQ(copy.top, 15);
        // The copy brings its own command along, attached to the new ID.
        EXPECT_EQ(CommandsOf(copy.id), 1);

        // Copy two, delete one of them, paste: only the other comes.
        Select(f, {a, c});
        f.mnuCutItemClick(2);
        ui.messageAnswers.push_back(qz::MsgResult::Yes);
        Select(f, {c});
        f.mnuDeleteItemClick();
        // Counted after the deletion, so the paste is measured by itself: the copied a adds one
        // and the deleted c adds none.
        const size_t count = f.Model().elements.size();
        f.mnuPasteItemClick(false);
        EXPECT_EQ(f.Model().elements.size(), count + 1);

        // Cut, paste twice: the second paste does nothing.
        Select(f, {b});
        f.mnuCutItemClick(1);
        f.mnuPasteItemClick(false);
        // Taken between the two pastes, because the first one is meant to change the project and
        // only the second must not.
        const std::vector<std::string> afterCut = Snapshot();
        f.mnuPasteItemClick(false);
        EXPECT_EQ(Snapshot(), afterCut);
        EXPECT_EQ(Line(b), "");
    });
}

TEST_F(UndoTest, PastedGroupsGetNewNumbersAndNegativeOffsetsStopAtZero)
{
    RunCanvas([&](TFVisu& f) {
        Select(f, {a, c});
        f.mnuGroupClick();
        const int old = f.Model().FindElement(a)->groupNumber;
        ASSERT_GT(old, 0);
        f.mnuCutItemClick(2);
        f.mnuPasteItemClick(false);
        // The second paste uses the same clipboard without a new copy, so each paste has to pick a
        // fresh group number of its own.
        f.mnuPasteItemClick(false);
        // Numbers of the pasted elements in list order: the first two come from the first paste,
        // the next two from the second. Hence 0 and 1 must agree, 2 and 3 must agree, and the
        // pairs must differ.
        std::vector<int> groups;
        for (const auto& e : f.Model().elements)
            if (e->id != a && e->id != b && e->id != c)
                groups.push_back(e->groupNumber);
        ASSERT_EQ(groups.size(), 4u);
        EXPECT_EQ(groups[0], groups[1]);
        EXPECT_EQ(groups[2], groups[3]);
        EXPECT_NE(groups[0], old);
        EXPECT_NE(groups[0], groups[2]);

        // Through the menu: the element under the mouse at Copy (c) lands at
        // the new mouse-down point; a negative offset stops at the edge.
        Press(f, QPoint(105, 85));
        Release(f, QPoint(105, 85));
        EXPECT_EQ(f.Model().SelectedCount(), 2); // c with its group
        f.mnuCutItemClick(2);
        // The right press sets the point the menu's paste uses. No element reaches (2, 3), so the
        // popup is the one for empty canvas.
        Press(f, QPoint(2, 3), {}, Qt::RightButton);
        Release(f, QPoint(2, 3), {}, Qt::RightButton);
        f.popItem->hide();
        EXPECT_EQ(f.PopupKind(), 2);
        // With true the paste goes to the mouse-down point, with false it is offset by 5 pixels as
        // above.
        f.mnuPasteItemClick(true);
        const auto& list = f.Model().elements;
        ASSERT_GE(list.size(), 2u);
        // The members of the pair lie 90 pixels apart across and 70 down. With one put at (2, 3),
        // the other would land at (-88, -67), and each negative coordinate becomes 0 separately.
        EXPECT_EQ(list[list.size() - 2]->left, 0);
        EXPECT_EQ(list[list.size() - 2]->top, 0);
        EXPECT_EQ(list.back()->left, 2);
        EXPECT_EQ(list.back()->top, 3);

        // A duplicate of a grouped element is ungrouped, 10 right and down,
        // with the commands of the original, and the only one selected.
        f.Model().current = f.Model().FindElement(a);
        // Duplicating works on the current element, not on the group's selection, so one twin
        // appears and not two.
        f.mnuDuplicateItemClick();
        const qz::TQz2VisuItem& twin = *f.Model().elements.back();
        EXPECT_EQ(twin.groupNumber, 0);
        // a itself still stands at (10, 10), since the pastes only made copies; 10 + 10 gives 20.
        EXPECT_EQ(twin.left, 20);
        EXPECT_EQ(twin.top, 20);
        EXPECT_EQ(CommandsOf(twin.id), 1);
        EXPECT_EQ(f.Model().SelectedCount(), 1);
        EXPECT_TRUE(twin.selected);
    });
}

} // namespace
} // namespace qztest

namespace qztest {
namespace {

// The demo's own pages, edited by random runs of canvas commands and undone
// to the start through the "Rückgängig" button.
class DemoUndoTest : public CanvasTest {
public:
    // Clicks Undo until it greys out; every click takes exactly one entry
    // off the list. The number of clicks.
    static int UndoToStart(TFVisu& f)
    {
        int clicks = 0;
        // The limit ends the loop if a click leaves the button enabled without using up an entry;
        // the checks after the loop then report it.
        while (f.tbUndo->isEnabled() && clicks < 500) {
            const size_t before = f.UndoList().Entries().size();
            // A visible button gets a real mouse click at its place in the window. A hidden one is
            // triggered directly, since there is nothing on screen to click.
            if (f.tbUndo->isVisible())
                QTest::mouseClick(f.tbUndo, Qt::LeftButton);
            else
                f.tbUndo->click();
            ++clicks;
            // The 1 is added on the left instead of taken from before, because the sizes are
            // unsigned and 0 - 1 would wrap round to a huge number.
            EXPECT_EQ(f.UndoList().Entries().size() + 1, before) << "click " << clicks;
        }
        EXPECT_TRUE(f.UndoList().Empty());
        EXPECT_FALSE(f.tbUndo->isEnabled());
        return clicks;
    }
    // Halves are rounded down: a box at 20 with width 31 gives 35.
    static QPoint Centre(const qz::TQz2VisuItem& e) { return {e.left + e.width / 2, e.top + e.height / 2}; }
    // The commands below are free lambdas and reach the scripted dialog answers through this.
    qz::ScriptedUi& Ui() { return ui; }
};

using Command = std::function<void(DemoUndoTest&, TFVisu&, std::mt19937&)>;

// Returns null on an empty page, which also avoids a remainder by zero. The element stays the
// model's, so the pointer must not be used after a command that may rebuild the list.
const qz::TQz2VisuItem* AnyElement(TFVisu& f, std::mt19937& rng)
{
    const auto& list = f.Model().elements;
    return list.empty() ? nullptr : list[rng() % list.size()].get();
}

void ClickAny(TFVisu& f, std::mt19937& rng, Qt::KeyboardModifiers mods = {})
{
    if (const qz::TQz2VisuItem* e = AnyElement(f, rng)) {
        // The point is worked out before the press, so the element is not read again once the
        // canvas has reacted. Another element covering this centre may take the click instead.
        const QPoint at = DemoUndoTest::Centre(*e);
        CanvasTest::Press(f, at, mods);
        CanvasTest::Release(f, at, mods);
    }
}

int Arrow(std::mt19937& rng)
{
    const int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
    return keys[rng() % 4];
}

const std::vector<std::pair<const char*, Command>>& Commands()
{
    // Built once. The random runs pick by index, so adding, removing or moving an entry changes
    // what every seed does.
    static const std::vector<std::pair<const char*, Command>> all = {
        {"click", [](DemoUndoTest&, TFVisu& f, std::mt19937& r) { ClickAny(f, r); }},
        {"ctrl click", [](DemoUndoTest&, TFVisu& f, std::mt19937& r) { ClickAny(f, r, Qt::ControlModifier); }},
        {"Ctrl+A", [](DemoUndoTest&, TFVisu& f, std::mt19937&) { CanvasTest::Key(f, Qt::Key_A, Qt::ControlModifier); }},
        {"Ctrl+C", [](DemoUndoTest&, TFVisu& f, std::mt19937&) { CanvasTest::Key(f, Qt::Key_C, Qt::ControlModifier); }},
        {"Ctrl+X", [](DemoUndoTest&, TFVisu& f, std::mt19937&) { CanvasTest::Key(f, Qt::Key_X, Qt::ControlModifier); }},
        {"Ctrl+V", [](DemoUndoTest&, TFVisu& f, std::mt19937&) { CanvasTest::Key(f, Qt::Key_V, Qt::ControlModifier); }},
        {"Ctrl+D", [](DemoUndoTest&, TFVisu& f, std::mt19937&) { CanvasTest::Key(f, Qt::Key_D, Qt::ControlModifier); }},
        {"arrow", [](DemoUndoTest&, TFVisu& f, std::mt19937& r) { CanvasTest::Key(f, Arrow(r)); }},
        {"Ctrl+arrow", [](DemoUndoTest&, TFVisu& f, std::mt19937& r) { CanvasTest::Key(f, Arrow(r), Qt::ControlModifier); }},
        {"Shift+arrow", [](DemoUndoTest&, TFVisu& f, std::mt19937& r) { CanvasTest::Key(f, Arrow(r), Qt::ShiftModifier); }},
        {"drag",
         [](DemoUndoTest&, TFVisu& f, std::mt19937& r) {
             const qz::TQz2VisuItem* e = AnyElement(f, r);
             if (!e)
                 return;
             // Each offset runs from -30 to 30. The cast to int comes before the subtraction, as
             // the generator's unsigned value would wrap below zero. With both offsets within four
             // pixels the drag stays a click.
             const QPoint from = DemoUndoTest::Centre(*e), to = from + QPoint(int(r() % 61) - 30, int(r() % 61) - 30);
             CanvasTest::Press(f, from);
             CanvasTest::Move(f, from + (to - from) / 2);
             CanvasTest::Move(f, to);
             CanvasTest::Release(f, to);
         }},
        {"resize by the corner",
         [](DemoUndoTest&, TFVisu& f, std::mt19937& r) {
             ClickAny(f, r);
             // The click may have selected a whole group or a covering element, so the model is
             // asked what is selected now. Without exactly one element there is no corner to pull.
             const qz::TQz2VisuItem* e = f.Model().SingleSelected();
             if (!e)
                 return;
             // The last pixel inside the element: for a box at (20, 20) of 40 x 30 this is (59,
             // 49).
             const QPoint corner(e->left + e->width - 1, e->top + e->height - 1);
             // Moving without a button lets the canvas work out the resize handle. The press then
             // resizes only if the corner handle, 1, was found; otherwise the step is dropped.
             CanvasTest::Move(f, corner, Qt::NoButton);
             if (f.ResizeHandle() != 1)
                 return;
             CanvasTest::Press(f, corner);
             CanvasTest::Move(f, corner + QPoint(9, 7));
             CanvasTest::Release(f, corner + QPoint(9, 7));
         }},
        {"paste at the mouse",
         [](DemoUndoTest&, TFVisu& f, std::mt19937& r) {
             const QPoint at(int(r() % 700), int(r() % 500));
             // The right press sets the paste point, and the popup it opens is hidden so that it
             // does not stay in the way of the next command.
             CanvasTest::Press(f, at, {}, Qt::RightButton);
             CanvasTest::Release(f, at, {}, Qt::RightButton);
             f.popItem->hide();
             f.mnuPasteItemClick(true);
         }},
        {"align", [](DemoUndoTest&, TFVisu& f, std::mt19937& r) { f.mnuAlignClick(int(r() % 4) + 1); }},
        {"same size", [](DemoUndoTest&, TFVisu& f, std::mt19937& r) { f.mnuSizeItemClick(int(r() % 3) + 1); }},
        {"centre", [](DemoUndoTest&, TFVisu& f, std::mt19937& r) { r() % 2 ? f.mnuHCenterClick() : f.mnuVCenterClick(); }},
        {"group", [](DemoUndoTest&, TFVisu& f, std::mt19937&) { f.mnuGroupClick(); }},
        {"ungroup", [](DemoUndoTest&, TFVisu& f, std::mt19937&) { f.mnuUngroupClick(); }},
        {"to the top or bottom", [](DemoUndoTest&, TFVisu& f, std::mt19937& r) { f.mnuZOrderAllClick(int(r() % 2) + 1); }},
        {"one step", [](DemoUndoTest&, TFVisu& f, std::mt19937& r) { f.mnuZOrderOneClick(int(r() % 2) + 1); }},
        {"transparent", [](DemoUndoTest&, TFVisu& f, std::mt19937&) { f.mnuBgColTransClick(); }},
        {"text alignment", [](DemoUndoTest&, TFVisu& f, std::mt19937& r) { f.mnuALeftClick(int(r() % 3) + 1); }},
        {"border",
         [](DemoUndoTest& t, TFVisu& f, std::mt19937& r) {
             t.Ui().inputAnswers.push_back(std::to_string(r() % 9));
             f.mnuBorderClick();
             // If the command did not ask, for instance because nothing suitable was selected, the
             // unused answer would otherwise be taken by a later input.
             t.Ui().inputAnswers.clear();
         }},
    };
    return all;
}

TEST_F(DemoUndoTest, APastedFullWidthTitleIsUndoneWithTheOtherCopies)
{
    const int living = DemoId(18001, "Wohnzimmer");
    RunCanvasOn(living, [&](TFVisu& f) {
        // As the user has it: shown, on the screen, the button named.
        f.show();
        ASSERT_TRUE(f.isVisible());
        EXPECT_TRUE(QRect(0, 0, 1600, 1000).contains(f.frameGeometry())) << f.frameGeometry().x();
        // Needed so that UndoToStart clicks the button with the mouse instead of triggering it
        // directly.
        ASSERT_TRUE(f.tbUndo->isVisible());
        EXPECT_EQ(f.tbUndo->text(), QString::fromUtf8("R\u00fcckg\u00e4ngig"));
        ASSERT_EQ(f.Model().pageId, living);
        // The counts further down rest on this: 7 elements copied give 14 on the page, 7 entries
        // and 7 clicks.
        ASSERT_EQ(f.Model().elements.size(), 7u);
        // The title spans the page: its copy 5 pixels on is pushed back inside.
        const auto widest = std::max_element(f.Model().elements.begin(), f.Model().elements.end(),
                                             [](const auto& a, const auto& b) { return a->width < b->width; });
        ASSERT_EQ((*widest)->width, 800);
        const std::vector<std::string> before = Snapshot();
        EXPECT_FALSE(f.tbUndo->isEnabled());
        Key(f, Qt::Key_A, Qt::ControlModifier);
        Key(f, Qt::Key_C, Qt::ControlModifier);
        Key(f, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(f.Model().elements.size(), 14u);
        EXPECT_EQ(f.Model().elements.back()->left + f.Model().elements.back()->width <= 800, true);
        // One entry for each copy, also for one that was pushed back inside after being placed.
        EXPECT_EQ(f.UndoList().Entries().size(), 7u);
        EXPECT_EQ(UndoToStart(f), 7);
        EXPECT_EQ(f.Model().elements.size(), 7u);
        EXPECT_EQ(Snapshot(), before);
    });
}

TEST_F(DemoUndoTest, RandomRunsOfCanvasCommandsOnTheDemoPagesAreUndoneToTheStart)
{
    const auto& commands = Commands();
    // The literal is split after the escape because the c that follows is a hexadecimal digit and
    // would be read as part of it.
    for (const char* caption : {"Wohnzimmer", "K\xFC" "che", "Schlafzimmer"}) {
        const int pageId = DemoId(18001, caption);
        for (unsigned seed = 1; seed <= 6; ++seed) {
            // The seed is fixed for each page and round, so a failing run can be repeated, while
            // the page's ID gives each page a different sequence.
            std::mt19937 rng(seed * 7919u + unsigned(pageId));
            RunCanvasOn(pageId, [&](TFVisu& f) {
                ASSERT_EQ(f.Model().pageId, pageId);
                // Taken anew for each run, since all runs edit the same project one after the
                // other.
                const std::vector<std::string> before = Snapshot();
                std::vector<std::string> run;
                // Every run pastes the whole page once (the full-width title among it).
                const size_t pasteAt = rng() % 10;
                // The paste falls on one of the first ten of the sixteen steps, so at least six
                // more steps can work on the pasted copies.
                for (size_t step = 0; step < 16; ++step) {
                    if (step == pasteAt) {
                        for (const int key : {Qt::Key_A, Qt::Key_C, Qt::Key_V})
                            Key(f, key, Qt::ControlModifier);
                        run.push_back("Ctrl+A Ctrl+C Ctrl+V");
                        continue;
                    }
                    const auto& [name, command] = commands[rng() % commands.size()];
                    command(*this, f, rng);
                    // The name is noted even if the command found nothing to do, so the trace in a
                    // failure message shows the full sequence of picks.
                    run.push_back(name);
                }
                std::string trace;
                for (const std::string& s : run)
                    trace += s + ", ";
                // Read before undoing, because UndoToStart empties the list. The number of clicks
                // must equal it, so no click may take two entries or none.
                const size_t entries = f.UndoList().Entries().size();
                EXPECT_EQ(size_t(UndoToStart(f)), entries) << caption << " " << seed << ": " << trace;
                EXPECT_EQ(Snapshot(), before) << caption << " " << seed << ": " << trace;
            });
        }
    }
}

} // namespace
} // namespace qztest
