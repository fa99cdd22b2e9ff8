// The page model's editing operations on a page without a window: snapping,
// moving and resizing, aligning, centring, same size, the rubber band, the
// resize frame, groups and the property commands.
#include "editors/visu/visuundo.h"
#include "visu/visutest.h"

#include <array>

namespace qztest {
namespace {

using qz::TQz2Visu;
using qz::TQz2VisuItem;

// Fixture for tests that run the model without the designer. Elements are added as project lines
// first, and the model takes them up in Open, so the tests make their boxes and texts before
// opening. An operation is then checked on two sides: in the model through E and Rect, and in the
// project through Line.
class GeometryTest : public VisuTest {
protected:
    // A static box at (x, y) of w x h.
    int Box(int x, int y, int w, int h, int group = 0)
    {
        // In the finished line type, ID and page come first, so left, top, width and height are
        // fields 5 to 8 and the final 1, the user group mask, is field 15.
        const int id = AddElement(18006, "B|" + Id(x) + "|" + Id(y) + "|" + Id(w) + "|" + Id(h) + "|0|0|0|0|0||1");
        if (group > 0) {
            const int at = p.IDIndex.FindTypeID(18006, id);
            qz::TQz2Line l(p.GetLine(at));
            // The field that holds the group number depends on the line, so it is asked for rather
            // than fixed. The line is padded before the number is set, because a freshly added
            // line may end earlier.
            const int g = qz::TQz2Project::GetVisuTargetField(p.GetLine(at));
            l.PadTo(g + 1, "");
            l.SetInt(g, group);
            p.SetLine(at, l.GetText());
        }
        return id;
    }
    int Text(int x, int y, int w, int h)
    {
        // A text has more fields than a box: alignment, border, text colour and background are
        // fields 16 to 19, and the user group mask is field 20.
        return AddElement(18005, "T|" + Id(x) + "|" + Id(y) + "|" + Id(w) + "|" + Id(h) + "|0|0|0|0|STAT|0|0|0|0|0|-1|1");
    }
    // The ID must belong to an element of the opened page: FindElement gives null for others, and
    // the result is dereferenced unchecked.
    TQz2VisuItem& E(TQz2Visu& v, int id) { return *v.FindElement(id); }
    // The order left, top, width, height is the one used by all expected arrays below.
    static std::array<int, 4> Rect(const TQz2VisuItem& e) { return {e.left, e.top, e.width, e.height}; }
    std::string Line(int id) { return p.GetLine(p.IDIndex.FindID(id)); }
};

TEST_F(GeometryTest, SnapsEveryKeyboardAndMouseCase)
{
    // Snapping needs only the grid size, so no page is opened.
    TQz2Visu v;
    v.gridSize = 10;
    struct Case {
        int p, d;
        bool keyboard;
        int want;
    };
    // With keys a zero step keeps even an off-grid position, and any other step moves at least to
    // the next line in its direction: 23 + 1 gives 30. Longer steps count whole grid widths, so 30
    // + 25 gives 50, not 60. With the mouse the sum is rounded to the nearest line: 17 + 20 = 37
    // gives 40.
    const Case cases[] = {
        {23, 0, true, 23},    {23, 10, true, 30},   {23, -10, true, 20}, {23, 1, true, 30},  {23, -1, true, 20},
        {30, 20, true, 50},   {30, -10, true, 20},  {30, 1, true, 40},   {30, 25, true, 50}, {30, -25, true, 10},
        {0, -10, true, -10},  {0, 10, true, 10},    {-7, -1, true, 0},   {20, 4, false, 20}, {20, 5, false, 20},
        {20, 6, false, 30},   {20, -5, false, 10},  {20, -4, false, 20}, {0, 0, false, 0},   {0, 3, false, 0},
        {17, 20, false, 40},  {3, -2, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(v.SnapPosition(c.p, c.d, c.keyboard), c.want)
            << "p " << c.p << " d " << c.d << (c.keyboard ? " keys" : " mouse");
    // Ties go to the lower line whatever the grid.
    v.gridSize = 8;
    // 16 + 4 = 20 lies halfway between 16 and 24 and stays at 16; one pixel more reaches 24.
    EXPECT_EQ(v.SnapPosition(16, 4, false), 16);
    EXPECT_EQ(v.SnapPosition(16, 5, false), 24);
}

TEST_F(GeometryTest, MovesWithAndWithoutTheGridAndKeepsInsideThePage)
{
    const int a = Box(23, 5, 20, 20), b = Box(0, 0, 20, 20), c = Box(100, 100, 20, 20);
    TQz2Visu v;
    Open(v);
    E(v, a).selected = E(v, b).selected = true;
    v.grid = true;
    v.gridSize = 10;
    // The left edge snaps from 23 to 20, while the top stays at 5, off the grid, because its step
    // is 0.
    v.MoveSelection(-10, 0, true);
    EXPECT_EQ(Rect(E(v, a)), (std::array{20, 5, 20, 20}));
    // 0 - 10 is pulled back onto the page.
    EXPECT_EQ(Rect(E(v, b)), (std::array{0, 0, 20, 20}));
    v.grid = false;
    // The top would become 5 + 190 = 195; it is held at 130, where the 20 high box ends at the
    // page height of 150.
    v.MoveSelection(3, 190, false);
    EXPECT_EQ(Rect(E(v, a)), (std::array{23, 130, 20, 20}));
    // Field 6 is the top, so the move has reached the project line and not just the model.
    EXPECT_EQ(qz::TQz2Line(Line(a)).GetStr(6), "130");
    EXPECT_EQ(Rect(E(v, c)), (std::array{100, 100, 20, 20}));
}

TEST_F(GeometryTest, ResizesByKeysToAtLeastTwoAndByHandleToAtLeastOne)
{
    const int a = Box(10, 10, 3, 3), b = Box(50, 50, 40, 30);
    TQz2Visu v;
    Open(v);
    E(v, a).selected = true;
    // 3 - 5 would be negative, so both sides stop at 2. The position stays, since keys move only
    // the right and bottom edges.
    v.ResizeSelection(-5, -5);
    EXPECT_EQ(Rect(E(v, a)), (std::array{10, 10, 2, 2}));
    v.ResizeSelection(4, 0);
    EXPECT_EQ(Rect(E(v, a)), (std::array{10, 10, 6, 2}));

    struct Case {
        int handle, x, y;
        std::array<int, 4> want;
    };
    // The coordinates are the mouse position, not a distance: with left at 50, dragging the right
    // edge to 60 makes the width 10. Dragged to 30, the element spans 30 to 50, so the left edge
    // changes as well.
    const Case cases[] = {
        {1, 100, 90, {50, 50, 50, 40}}, // corner
        {2, 60, 999, {50, 50, 10, 30}}, // right edge: the height stays
        {3, 999, 55, {50, 50, 40, 5}},  // bottom edge
        {1, 50, 50, {50, 50, 1, 1}},    // onto the opposite edges: 1 x 1, not 0 x 0
        {2, 30, 0, {30, 50, 20, 30}},   // past the left edge: turned round
    };
    for (const Case& c : cases) {
        TQz2VisuItem& e = E(v, b);
        // EndResize has changed the element in the round before, so each case puts the starting
        // rectangle back.
        e.left = 50, e.top = 50, e.width = 40, e.height = 30;
        v.BeginResize(c.handle, &e, e.left, e.top, e.width, e.height);
        v.TrackResize(c.x, c.y);
        v.EndResize(c.x, c.y);
        EXPECT_EQ(Rect(e), c.want) << "handle " << c.handle << " to " << c.x << ", " << c.y;
        EXPECT_EQ(v.resizing, nullptr);
    }
}

TEST_F(GeometryTest, AlignsCentresAndSizesMixedSelections)
{
    // Boxes and a text; the list order is not the order of the edges.
    struct Case {
        // The expected rectangles are in the order first box, text, second box. The text serves as
        // the reference where withRef is set.
        const char* name;
        std::function<void(TQz2Visu&, int ref)> op;
        bool withRef;
        std::array<std::array<int, 4>, 3> want;
    };
    // Without a reference the outermost edge or largest size of the selection counts: the right
    // edges are 70, 60 and 50, so all go to 70 and the 50 wide text starts at 20. With the text as
    // reference its centre is 10 + 25 = 35, which puts the 30 wide box at 20 and the 20 wide one
    // at 25.
    const Case cases[] = {
        {"left", [](TQz2Visu& v, int r) { v.AlignSelection(1, r); }, false,
         {{{10, 40, 30, 10}, {10, 20, 50, 20}, {10, 60, 20, 30}}}},
        {"right, the largest right edge", [](TQz2Visu& v, int r) { v.AlignSelection(3, r); }, false,
         {{{40, 40, 30, 10}, {20, 20, 50, 20}, {50, 60, 20, 30}}}},
        {"bottom to the reference", [](TQz2Visu& v, int r) { v.AlignSelection(4, r); }, true,
         {{{40, 30, 30, 10}, {10, 20, 50, 20}, {30, 10, 20, 30}}}},
        {"top", [](TQz2Visu& v, int r) { v.AlignSelection(2, r); }, false,
         {{{40, 20, 30, 10}, {10, 20, 50, 20}, {30, 20, 20, 30}}}},
        {"centre horizontally on the reference", [](TQz2Visu& v, int r) { v.CenterSelection(r, 1); }, true,
         {{{20, 40, 30, 10}, {10, 20, 50, 20}, {25, 60, 20, 30}}}},
        {"centre without a reference", [](TQz2Visu& v, int r) { v.CenterSelection(r, 2); }, false,
         {{{40, 40, 30, 10}, {10, 20, 50, 20}, {30, 60, 20, 30}}}},
        {"same width as the widest", [](TQz2Visu& v, int r) { v.SameSize(1, r); }, false,
         {{{40, 40, 50, 10}, {10, 20, 50, 20}, {30, 60, 50, 30}}}},
        {"same height as the tallest", [](TQz2Visu& v, int r) { v.SameSize(2, r); }, false,
         {{{40, 40, 30, 30}, {10, 20, 50, 30}, {30, 60, 20, 30}}}},
        {"same size as the reference", [](TQz2Visu& v, int r) { v.SameSize(3, r); }, true,
         {{{40, 40, 50, 20}, {10, 20, 50, 20}, {30, 60, 50, 20}}}},
    };
    for (const Case& c : cases) {
        // The elements of the previous case are still on the page. They are found by type and by
        // the page ID in field 3, and deleted so that each case starts from the same layout.
        for (int i = 1; i < p.LineCount(); ++i)
            if (p.IDIndex.GetType(i) == 18006 || p.IDIndex.GetType(i) == 18005)
                if (qz::TQz2Line(p.GetLine(i)).GetInt(3) == page)
                    p.DeleteLine(i, true);
        const int a = Box(40, 40, 30, 10), ref = Text(10, 20, 50, 20), b = Box(30, 60, 20, 30);
        // Never selected, so it shows that an operation leaves the rest of the page alone.
        const int other = Box(150, 100, 5, 5);
        TQz2Visu v;
        Open(v);
        for (const int id : {a, ref, b})
            E(v, id).selected = true;
        // A reference of 0 means that there is none.
        c.op(v, c.withRef ? ref : 0);
        EXPECT_EQ(Rect(E(v, a)), c.want[0]) << c.name;
        EXPECT_EQ(Rect(E(v, ref)), c.want[1]) << c.name;
        EXPECT_EQ(Rect(E(v, b)), c.want[2]) << c.name;
        EXPECT_EQ(Rect(E(v, other)), (std::array{150, 100, 5, 5})) << c.name;
        // What the model shows is what the line holds.
        qz::TQz2Line l(Line(b));
        EXPECT_EQ(l.GetInt(5), c.want[2][0]) << c.name;
        EXPECT_EQ(l.GetInt(7), c.want[2][2]) << c.name;
    }
}

TEST_F(GeometryTest, CentresASingleElementOnlyWhenItIsTheReference)
{
    const int a = Box(10, 10, 40, 20), b = Box(0, 100, 10, 10);
    TQz2Visu v;
    Open(v, 200, 150);
    E(v, a).selected = true;
    v.CenterSelection(0, 1); // selected by the band: no reference
    EXPECT_EQ(E(v, a).left, 10);
    // With a reference, a single element is centred on the page itself: (200 - 40) / 2 = 80 across
    // and (150 - 20) / 2 = 65 down.
    v.CenterSelection(a, 1);
    v.CenterSelection(a, 2);
    EXPECT_EQ(Rect(E(v, a)), (std::array{80, 65, 40, 20}));
    // A reference that names no element: align and same size do nothing.
    E(v, b).selected = true;
    v.AlignSelection(1, 999999);
    v.SameSize(3, 999999);
    EXPECT_EQ(Rect(E(v, b)), (std::array{0, 100, 10, 10}));
}

TEST_F(GeometryTest, TheRubberBandSelectsByTheTopLeftCornerAndTakesWholeGroups)
{
    // The first band covers 15 to 60 in both directions. A corner exactly on 60 still counts and
    // 61 does not; how far an element reaches beyond the band is irrelevant.
    const int inside = Box(20, 20, 100, 100), edge = Box(60, 60, 5, 5), outside = Box(61, 61, 5, 5);
    // The mate's left of 30 lies within the first band but its top of 5 does not, so that band
    // must not pick up group 77.
    const int member = Box(150, 120, 10, 10, 77), mate = Box(30, 5, 10, 10, 77);
    const int before = Box(180, 140, 5, 5);
    TQz2Visu v;
    Open(v);
    E(v, before).selected = true;
    // Drawn from the lower right to the upper left: normalised.
    v.BeginRubberBand(60, 60, 1);
    v.TrackRubberBand(15, 15);
    EXPECT_TRUE(v.bandActive);
    v.EndRubberBand(15, 15);
    EXPECT_FALSE(v.bandActive);
    EXPECT_TRUE(E(v, inside).selected);
    EXPECT_TRUE(E(v, edge).selected);
    EXPECT_FALSE(E(v, outside).selected);
    EXPECT_FALSE(E(v, member).selected);
    // The band adds to the selection: an element selected earlier and outside it stays selected.
    EXPECT_TRUE(E(v, before).selected);
    // One member's corner inside: the whole group.
    v.BeginRubberBand(145, 115, 1);
    // No tracking call comes between, so the end point alone must define the band. It holds only
    // the member's corner; the mate follows through the group number.
    v.EndRubberBand(155, 125);
    EXPECT_TRUE(E(v, member).selected);
    EXPECT_TRUE(E(v, mate).selected);
}

TEST_F(GeometryTest, GroupsUngroupsAndSetsUserGroupMasks)
{
    const int a = Box(10, 10, 10, 10), b = Text(40, 40, 10, 10), c = Box(80, 80, 10, 10);
    TQz2Visu v;
    Open(v);
    E(v, a).selected = E(v, b).selected = true;
    // Read before grouping, because GroupSelection takes the next number from this counter.
    const int next = p.LastUID + 1;
    v.GroupSelection();
    EXPECT_EQ(E(v, a).groupNumber, next);
    EXPECT_EQ(E(v, b).groupNumber, next);
    EXPECT_EQ(E(v, c).groupNumber, 0);
    qz::TQz2Line la(Line(a));
    EXPECT_EQ(la.GetInt(qz::TQz2Project::GetVisuTargetField(Line(a))), next);

    std::array<int, 16> counters{};
    // Each counter tells how many selected elements have that bit set in their mask. Both masks
    // are 1, so only the first counter is filled.
    v.GetSelectionGroups(counters);
    EXPECT_EQ(counters[0], 2); // both new elements are in group 1
    EXPECT_EQ(counters[1], 0);
    std::array<int, 16> states{};
    // A state of 2 leaves the bit as each element has it, 0 clears it and 1 sets it.
    states.fill(2);
    qz::visu::TVisuUndo undo(p);
    v.undo = &undo;
    const std::string textBefore = Line(b);
    v.SetSelectionGroups(states);
    EXPECT_EQ(Line(b), textBefore);
    EXPECT_EQ(undo.Entries().size(), 2u); // unchanged, but stored
    states[0] = 0;
    states[2] = 1;
    v.SetSelectionGroups(states);
    // Clearing bit 0 and setting bit 2 turns the mask 1 into 4. It is field 15 in a box and field
    // 20 in a text.
    EXPECT_EQ(qz::TQz2Line(Line(a)).GetInt(15), 4);
    EXPECT_EQ(qz::TQz2Line(Line(b)).GetInt(20), 4);

    v.current = &E(v, b);
    v.UngroupSelection();
    EXPECT_EQ(E(v, a).groupNumber, 0);
    EXPECT_FALSE(E(v, a).selected);
    EXPECT_TRUE(E(v, b).selected); // the current element stays selected
}

TEST_F(GeometryTest, PropertyCommandsTouchOnlyTheirKind)
{
    const int box = Box(10, 10, 10, 10), text = Text(40, 40, 30, 10);
    TQz2Visu v;
    Open(v);
    E(v, box).selected = true;
    qz::visu::TVisuUndo undo(p);
    v.undo = &undo;
    const std::string boxBefore = Line(box);
    // A box has neither text alignment nor border, so with only the box selected nothing may be
    // written or stored for undo.
    v.SetSelectionTextAlign(2);
    v.SetSelectionBorder(-3);
    EXPECT_EQ(Line(box), boxBefore);
    EXPECT_TRUE(undo.Empty());
    E(v, text).selected = true;
    // From here the selection is mixed: the background applies to both kinds, the other three
    // commands to the text alone.
    v.SetSelectionBackColor(-1);
    v.SetSelectionTextAlign(3);
    v.SetSelectionBorder(-3);
    v.SetSelectionForeColor(0x0000FF);
    qz::TQz2Line b(Line(box)), t(Line(text));
    EXPECT_EQ(b.GetStr(12), "0");
    EXPECT_EQ(b.GetStr(13), "-1");
    // The command's alignment 3 is kept as 2, both in the line and in the model's element.
    EXPECT_EQ(t.GetStr(16), "2");
    EXPECT_EQ(t.GetStr(17), "-3");
    EXPECT_EQ(t.GetStr(18), "255");
    EXPECT_EQ(t.GetStr(19), "-1");
    EXPECT_EQ(static_cast<qz::TQz2VisuText&>(E(v, text)).alignment, 2);
    // Five line changes, one on the box and four on the text, leave just two undo entries.
    EXPECT_EQ(undo.Entries().size(), 2u);
    // A font ID without a line changes nothing.
    const std::string textNow = Line(text);
    v.SetSelectionFont(987654);
    EXPECT_EQ(Line(text), textNow);
}

TEST_F(GeometryTest, TrackingFramesAreDrawnOverThePageAndLeaveItAsItWas)
{
    const int a = Box(100, 100, 20, 20);
    TQz2Visu v;
    Open(v);
    // Taken before any tracking starts. QImage shares its pixels only until one side is written
    // to, so later painting cannot alter this copy.
    const QImage page = v.Canvas();
    // The selection band: a black frame 2 pixels wide, clear inside.
    v.BeginRubberBand(10, 10, 1);
    v.TrackRubberBand(50, 40);
    QImage shown = v.Composite();
    // The points lie on the left and top edges, then in the middle; x = 13 is just past the 2
    // pixel frame that starts at 10.
    EXPECT_EQ(At(shown, 10, 25), Rgb(0, 0, 0));
    EXPECT_EQ(At(shown, 30, 10), Rgb(0, 0, 0));
    EXPECT_EQ(At(shown, 30, 25), Rgb(255, 255, 255));
    EXPECT_EQ(At(shown, 13, 25), Rgb(255, 255, 255));
    // A new element's frame is filled silver.
    v.BeginRubberBand(10, 10, 3);
    v.TrackRubberBand(50, 40);
    shown = v.Composite();
    EXPECT_EQ(At(shown, 30, 25), Rgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(At(shown, 10, 25), Rgb(0, 0, 0));
    v.EndRubberBand(50, 40);
    // The resize frame: 3 pixels wide.
    v.BeginResize(1, &E(v, a), 100, 100, 20, 20);
    v.TrackResize(140, 130);
    shown = v.Composite();
    // The dragged corner puts the right edge at 140. The point (125, 125) is inside the new frame
    // but outside the box, which ends at 120, so the white page must show through.
    EXPECT_EQ(At(shown, 140, 115), Rgb(0, 0, 0));
    EXPECT_EQ(At(shown, 125, 125), Rgb(255, 255, 255));
    // The drag is dropped by hand instead of through EndResize, which would resize the box and so
    // change the page picture compared next.
    v.resizing = nullptr;
    // Nothing of it went into the page picture.
    EXPECT_EQ(v.Canvas(), page);
    shown = v.Composite();
    EXPECT_EQ(At(shown, 10, 25), Rgb(255, 255, 255));
}

} // namespace
} // namespace qztest
