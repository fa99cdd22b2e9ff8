// Mouse editing of a page: selection, moving with a frame, pin marks,
// connection drags and row drags, and the marks drawn by inverting pixels.
#include "editors/logic/model/logicpage.h"

#include "core/project/qz2project.h"

#include <algorithm>
#include <cstdlib>

namespace qz {

namespace {

// A null item gives false, so a GetItem result can be passed in unchecked.
bool isBox(const TGuiDrawItem* it) { return it && (it->Kind == ikInputBox || it->Kind == ikOutputBox); }

} // namespace

// ---- Inverted marks -------------------------------------------------------------------

void TGuiDrawItems::DrawMoveFrame(LogicCanvas& c, const QRect& r, bool blocked)
{
    // With MarksOnOverlay set, direct calls draw nothing and the mark appears through PaintMarks,
    // which raises paintingMarks_ first. Callers still have to keep FrameRect, FrameBlocked and
    // FrameShown up to date, as PaintMarks draws from them.
    if (MarksOnOverlay && !paintingMarks_)
        return;
    // Inverting makes the frame its own eraser: a second call with the same rectangle and the same
    // blocked flag restores the pixels. A call with changed values would leave the old frame
    // behind.
    c.Mode = PenMode::Not;
    c.PenWidth = 4;
    c.BrushClear = true;
    c.Rectangle(r.left(), r.top(), r.right(), r.bottom());
    // A blocked move adds a taller and a shorter bar near the top left corner. For a frame at
    // (100, 50) they run from (105, 55) to (107, 59) and from (105, 61) to (107, 63).
    if (blocked) {
        c.PenWidth = 2;
        c.Rectangle(r.left() + 5, r.top() + 5, r.left() + 7, r.top() + 9);
        c.Rectangle(r.left() + 5, r.top() + 11, r.left() + 7, r.top() + 13);
    }
    // The pen goes back to copying at width 1 with a filling brush; otherwise the next thing drawn
    // on this canvas would be inverted too.
    c.Mode = PenMode::Copy;
    c.PenWidth = 1;
    c.BrushClear = false;
}

void TGuiDrawItems::DrawRubberBand(LogicCanvas& c, const QRect& r)
{
    if (MarksOnOverlay && !paintingMarks_)
        return;
    c.Mode = PenMode::Not;
    c.PenWidth = 2;
    c.BrushClear = true;
    // BandRect holds the press point as left/top and the pointer as right/bottom, so a band pulled
    // up or left has its corners swapped. They are put in order here, for drawing only.
    c.Rectangle(std::min(r.left(), r.right()), std::min(r.top(), r.bottom()), std::max(r.left(), r.right()),
                std::max(r.top(), r.bottom()));
    c.Mode = PenMode::Copy;
    c.PenWidth = 1;
    c.BrushClear = false;
}

void TGuiDrawItems::DrawDragLine(LogicCanvas& c, QPoint from, QPoint to, bool snapped)
{
    if (MarksOnOverlay && !paintingMarks_)
        return;
    c.Mode = PenMode::Not;
    c.PenWidth = 1;
    c.BrushClear = true;
    // LogLines is off while the drag line is drawn and then returns to its earlier value, so this
    // passing mark is not treated like a connection line, whatever the caller had set.
    const bool log = c.LogLines;
    c.LogLines = false;
    c.MoveTo(from.x(), from.y());
    c.LineTo(to.x(), to.y());
    c.Rectangle(from.x() - 4, from.y() - 4, from.x() + 4, from.y() + 4);
    // The square at the far end shows that the line has caught a pin. Erasing must pass the same
    // snapped value as drawing, or this square stays on the canvas.
    if (snapped)
        c.Rectangle(to.x() - 4, to.y() - 4, to.x() + 4, to.y() + 4);
    c.LogLines = log;
    c.Mode = PenMode::Copy;
    c.BrushClear = false;
}

// Draws whichever marks are flagged as shown, from the stored rectangles and points. The flag
// paintingMarks_ lets the three draw methods past their overlay test for just this call.
void TGuiDrawItems::PaintMarks(LogicCanvas& c)
{
    paintingMarks_ = true;
    if (FrameShown)
        DrawMoveFrame(c, FrameRect, FrameBlocked);
    if (BandShown)
        DrawRubberBand(c, BandRect);
    if (DragLineShown)
        DrawDragLine(c, DragFrom, DragTo, SnapShown);
    paintingMarks_ = false;
}

// ---- Marks ------------------------------------------------------------------------------

void TGuiDrawItems::ClearInMark(bool unmarkPin)
{
    // With unmarkPin false the item itself is left alone, which DeleteSelected uses for an item it
    // is about to remove.
    if (unmarkPin)
        if (TGuiDrawItem* it = GetItem(InItem))
            it->MarkInput(-1, false);
    InMarked = false;
    // InConnNo goes back to -1 with the rest, so a later click on a plain input cannot be taken
    // for one on the earlier connection end.
    InItemID = InItem = InPin = InConnNo = -1;
}

void TGuiDrawItems::ClearOutMark(bool unmarkPin)
{
    if (unmarkPin)
        if (TGuiDrawItem* it = GetItem(OutItem))
            it->MarkOutput(-1, false);
    OutMarked = false;
    OutItemID = OutItem = OutPin = -1;
}

void TGuiDrawItems::deselectAll()
{
    // Changes the flags without repainting; the caller has to call Refresh.
    for (auto& it : Items)
        if (it)
            it->Selected = false;
}

void TGuiDrawItems::selectGroup(int group, bool on)
{
    // Group 0 means no group. Without this test, selecting one ungrouped item would select all the
    // ungrouped ones.
    if (group <= 0)
        return;
    for (auto& it : Items)
        if (it && it->Group == group)
            it->Selected = on;
}

// ---- Mouse-down --------------------------------------------------------------------------

void TGuiDrawItems::MouseDown(int x, int y, LogicCanvas& c, bool right, bool shift, bool ctrl)
{
    // Each press starts from a clean state. The remembered pin in MemoKind goes too, so it can be
    // used for a connection only until the next press.
    MouseMode = 0;
    ConnLineIndex = -1;
    MemoKind = 0;
    LastHitKind = 0;
    DownX = x;
    DownY = y;
    RightButton = right;
    ShiftDown = shift;
    CtrlDown = ctrl;
    FrameShown = DragLineShown = SnapShown = BandShown = false;
    RowDragged = false;
    std::vector<int> near;
    ItemsNear(QRect(x, y, 1, 1), near);
    // Walking from the end of the list lets the later item win where two lie under the pointer.
    // The first one that reports a hit ends the search, as each branch below returns.
    for (auto at = near.rbegin(); at != near.rend(); ++at) {
        const int k = *at;
        TGuiDrawItem* it = GetItem(k);
        if (!it)
            continue;
        int line = -1, code = 0, pin = 0;
        const int hit = it->HitTest(x, y, line, code, pin);
        if (hit == htNone)
            continue;
        if (hit == htBody || hit == htIcon) {
            ClearInMark(true);
            ClearOutMark(true);
            bool removed = false;
            // A right press on an item that is already selected keeps the whole selection, so that
            // a command can act on all of it.
            if (right) {
                if (!it->Selected) {
                    deselectAll();
                    it->Selected = true;
                    selectGroup(it->Group, true);
                }
            } else if (!ctrl) {
                // A left press on a selected item keeps the others selected as well, because a
                // drag may follow that moves them together. MouseUp narrows the selection to one
                // item if there was no drag.
                if (!it->Selected) {
                    deselectAll();
                    it->Selected = true;
                    selectGroup(it->Group, true);
                }
            } else if (!it->Selected) {
                it->Selected = true;
                selectGroup(it->Group, true);
            } else {
                // A ctrl press toggles, and takes the whole group along in both directions.
                it->Selected = false;
                selectGroup(it->Group, false);
                removed = true;
            }
            // Deselecting the current item leaves Current at -1. MouseMove and MouseUp then find
            // no item, and the press has no further effect.
            if (!removed)
                Current = k;
            else if (Current == k)
                Current = -1;
            const bool boxIcon = hit == htIcon && isBox(it);
            // Icons 7 and 9 are the pressed pictures of the input and output box; 6 and 8 are
            // their normal ones, set again in MouseUp.
            if (boxIcon)
                it->SetIcon(Icons[it->Kind == ikInputBox ? 7 : 9]);
            Refresh(c, true);
            // The frame is later placed from this rectangle plus the total distance from the press
            // point, so small steps do not add up to an error.
            StartRect = it->GetRect();
            MouseMode = boxIcon ? 7 : 2;
            return;
        }
        const bool onInput = hit == htInput || hit == htInputEnd;
        // HitTest counts pins from 1, while the marks and GetPin count from 0.
        const int pin0 = pin - 1;
        if (onInput) {
            // The last pin hit outlives its mark and lets SelectionKind mark it again. A
            // connection end is not remembered this way.
            if (hit == htInput) {
                LastHitKind = 3;
                LastHitItem = k;
                LastHitPin = pin0;
            }
            deselectAll();
            // A right press on an input first stores the marked output in the memo for
            // ConnectMemoToInput. The output mark then survives a ctrl or right press on another
            // item, so that MouseUp can join the two pins, but a plain left press or a press on
            // the same item drops it.
            if (OutMarked) {
                if (right) {
                    MemoKind = 5;
                    MemoItem = OutItem;
                    MemoPin = OutPin;
                }
                if (OutItem == k || (!ctrl && !right))
                    ClearOutMark(true);
            }
            const int mode = hit == htInput ? 3 : 4;
            // A second left press on the marked pin takes the mark off again. With shift it stays,
            // because dragging a row needs the pin marked.
            if (InMarked && InItem == k && InPin == pin0 && Current == k && !right) {
                if (!shift) {
                    ClearInMark(true);
                    Current = -1;
                }
                MouseMode = mode;
                Refresh(c, true);
                return;
            }
            ClearInMark(true);
            Current = k;
            InMarked = true;
            InItemID = it->ID;
            InItem = k;
            InPin = pin0;
            it->MarkInput(pin0, true);
            if (hit == htInputEnd) {
                ConnLineIndex = line;
                // A hit on a connection end comes as 1000 plus its number, so code 1012 gives
                // connection 12. A lower code leaves -1, which MouseUp reads as no end.
                InConnNo = code >= 1000 ? code - 1000 : -1;
            }
            // The drag line starts at the pin itself, not at the point that was pressed.
            DragFrom = it->GetPinPoint(1, pin0);
            Refresh(c, !OutMarked);
            MouseMode = mode;
            return;
        }
        // Output pin.
        LastHitKind = 5;
        // From here the output branch mirrors the input branch: marks swap roles, and a right
        // press stores the marked input as memo kind 3 for ConnectMemoToOutput.
        LastHitItem = k;
        LastHitPin = pin0;
        deselectAll();
        if (InMarked) {
            if (right) {
                MemoKind = 3;
                MemoItem = InItem;
                MemoPin = InPin;
            }
            if (InItem == k || (!ctrl && !right))
                ClearInMark(true);
        }
        // As for inputs, pressing the marked output again removes its mark unless shift is held
        // for a row drag.
        if (OutMarked && OutItem == k && OutPin == pin0 && Current == k && !right) {
            if (!shift) {
                ClearOutMark(true);
                Current = -1;
            }
            MouseMode = 5;
            Refresh(c, true);
            return;
        }
        ClearOutMark(true);
        Current = k;
        OutMarked = true;
        OutItemID = it->ID;
        OutItem = k;
        OutPin = pin0;
        it->MarkOutput(pin0, true);
        DragFrom = it->GetPinPoint(2, pin0);
        Refresh(c, !InMarked);
        MouseMode = 5;
        return;
    }
    // The press hit no item: selection and marks go, and mode 1 lets MouseMove open a rubber band
    // from here.
    deselectAll();
    ClearInMark(true);
    ClearOutMark(true);
    Refresh(c, true);
    Current = -1;
    MouseMode = 1;
}

// ---- Mouse-move ---------------------------------------------------------------------------

bool TGuiDrawItems::fitsPage(const QRect& r) const
{
    // The limits differ by side: left and top must be above 0, while right and bottom may lie on
    // the page edge. On a page 1000 wide, left 0 fails and right 1000 passes.
    return r.left() > 0 && r.top() > 0 && r.right() <= PageWidth && r.bottom() <= PageHeight;
}

// Tells whether the frame should show its blocked sign. MouseUp does not read this result; it
// decides on the move with its own fitsPage test.
bool TGuiDrawItems::MoveBlocked(int dx, int dy, const QRect& moved)
{
    std::vector<int> near;
    // The search area has the same margins as the exact test below, 20 to the left and 25 to the
    // right. If one is changed the other must follow, or near items are missed.
    ItemsNear(QRect(QPoint(moved.left() - 20, moved.top()), QPoint(moved.right() + 25, moved.bottom())), near);
    for (int k : near) {
        const TGuiDrawItem* it = GetItem(k);
        if (!it || k == Current)
            continue;
        const QRect r = it->GetRect();
        // The margins leave room at the sides of the body. With the frame from 100 to 180, an item
        // ending at 85 blocks (85 > 80) and one ending at 80 does not; on the right, 204 blocks
        // and 205 does not.
        if (r.bottom() > moved.top() && r.top() < moved.bottom() && r.right() > moved.left() - 20
            && r.left() < moved.right() + 25)
            return true;
    }
    // One selected item leaving the page is enough to block, even when the current one fits.
    for (const auto& it : Items)
        if (it && it->Selected && !fitsPage(it->GetMovedRect(dx, dy)))
            return true;
    return false;
}

// Returns a code for the cursor: 3 while an item moves, 4 for the rubber band, 1 or 2 while a
// connection is dragged with or without a fitting target, and 0 otherwise.
int TGuiDrawItems::MouseMove(int x, int y, LogicCanvas& c, bool left, bool shift)
{
    TGuiDrawItem* cur = GetItem(Current);
    if (MouseMode == 2 && cur) {
        const int dx = x - DownX, dy = y - DownY;
        // No frame appears until the pointer has left the press point. Once it is shown, coming
        // back to that point still has to redraw it.
        if (dx == 0 && dy == 0 && !FrameShown)
            return 0;
        // The old frame must be inverted away before FrameRect and FrameBlocked change, since it
        // can be erased only with the values it was drawn with.
        if (FrameShown)
            DrawMoveFrame(c, FrameRect, FrameBlocked);
        FrameRect = StartRect.translated(dx, dy);
        FrameBlocked = MoveBlocked(dx, dy, FrameRect);
        DrawMoveFrame(c, FrameRect, FrameBlocked);
        FrameShown = true;
        return 3;
    }
    if (MouseMode == 7 && isBox(cur)) {
        // The sensitive area is as wide as the icon but as high as the whole head, so the pointer
        // may be a little above or below the picture.
        const bool over = x >= cur->IconRect.left() && x <= cur->IconRect.right() && y >= cur->HeadRect.top()
                          && y <= cur->HeadRect.bottom();
        const int base = cur->Kind == ikInputBox ? 6 : 8;
        cur->SetIcon(Icons[over ? base + 1 : base]);
        cur->DrawIcon(c);
        // The icon goes straight to the canvas without a Refresh, so the square it touched is
        // reported. For X 100 and Width 80 that is 16 pixels from x 163.
        noteDrawnOutside(c, QRect(cur->X + cur->Width - 17, cur->Y + 1, 16, 16));
        return 0;
    }
    // Mode 4, a press on a connection end, is absent here, so such a drag shows no line. Shift
    // turns the drag into a row move, handled next.
    if (left && !shift && ((MouseMode == 3 && InMarked) || (MouseMode == 5 && OutMarked))) {
        int cursor = 2;
        DragConnection(x, y, c, cursor);
        return cursor;
    }
    if (left && shift && MouseMode == 5 && OutMarked) {
        DragOutputRow(x, y, c);
        return 0;
    }
    if (left && shift && MouseMode == 3 && InMarked) {
        DragInputRow(x, y, c);
        return 0;
    }
    if (MouseMode == 1 && left) {
        if (BandShown)
            DrawRubberBand(c, BandRect);
        // The corners are stored unordered; DrawRubberBand sorts them, and the same stored values
        // erase the band at the next move.
        BandRect = QRect(QPoint(DownX, DownY), QPoint(x, y));
        DrawRubberBand(c, BandRect);
        BandShown = true;
        return 4;
    }
    return 0;
}

void TGuiDrawItems::DragConnection(int x, int y, LogicCanvas& c, int& cursor)
{
    // 2 stands until a target that would accept the connection is found under the pointer.
    cursor = 2;
    QPoint to(x, y);
    bool snapped = false;
    const TGuiDrawItem* src = GetItem(MouseMode == 5 ? OutItem : InItem);
    std::vector<int> near;
    ItemsNear(QRect(x, y, 1, 1), near);
    for (int k : near) {
        const TGuiDrawItem* it = GetItem(k);
        if (!it)
            continue;
        int line, code, pin;
        const int hit = it->HitTest(x, y, line, code, pin);
        if (hit == htNone)
            continue;
        const bool fromBlock = src && src->Kind == ikBlock;
        // An output may go to an input of another block, or to an output box if it comes from a
        // block. This keeps an input box from being joined straight to an output box.
        if (MouseMode == 5 && (hit == htInput || hit == htInputEnd) && k != OutItem
            && (it->Kind == ikBlock || (it->Kind == ikOutputBox && fromBlock))) {
            cursor = 1;
            to = it->GetPinPoint(1, pin - 1);
            snapped = true;
        } else if (MouseMode == 3 && hit == htOutput && k != InItem
                   && (it->Kind == ikBlock || (it->Kind == ikInputBox && fromBlock))) {
            cursor = 1;
            to = it->GetPinPoint(2, pin - 1);
            snapped = true;
        } else if (hit == htIcon && fromBlock
                   && ((MouseMode == 5 && it->Kind == ikOutputBox) || (MouseMode == 3 && it->Kind == ikInputBox))) {
            // Dropping on the icon makes a new row, so there is no pin to snap to yet: the cursor
            // agrees, but the line stays at the pointer.
            cursor = 1;
        }
        // The first item hit settles the matter, even if it refuses the connection.
        break;
    }
    // The previous line is erased with its old end and snap state before both are replaced.
    if (DragLineShown)
        DrawDragLine(c, DragFrom, DragTo, SnapShown);
    DragTo = to;
    SnapShown = snapped;
    DrawDragLine(c, DragFrom, DragTo, SnapShown);
    DragLineShown = true;
}

void TGuiDrawItems::DragOutputRow(int x, int y, LogicCanvas& c) { dragRow(2, x, y, c); }

void TGuiDrawItems::DragInputRow(int x, int y, LogicCanvas& c) { dragRow(1, x, y, c); }

void TGuiDrawItems::dragRow(int side, int x, int y, LogicCanvas& c)
{
    // Rows of an input box are its outputs, rows of an output box its inputs.
    TGuiDrawItem* box = GetItem(side == 2 ? OutItem : InItem);
    if (!box || box->Kind != (side == 2 ? ikInputBox : ikOutputBox))
        return;
    // A reference to the marked pin number, so the mark follows the row as it changes places.
    int& pin = side == 2 ? OutPin : InPin;
    // One mouse event can cross several rows, so the row moves step by step until it lies under
    // the pointer or cannot go further.
    for (;;) {
        // The rows are fetched anew in each pass, because the last step changed their order and
        // positions.
        const TItemChild* row = box->GetPin(side, pin);
        const TItemChild* above = box->GetPin(side, pin - 1);
        const TItemChild* below = box->GetPin(side, pin + 1);
        if (!row)
            break;
        int direction = 0;
        // The pointer must get past a third of the neighbour before they swap. With the row above
        // from 40 to 58, a third is 6, so y has to be below 52. Moving down works the same way
        // from the neighbour's top.
        if (above && y < row->Top && y < above->Bottom - (above->Bottom - above->Top) / 3)
            direction = 1;
        else if (below && y > row->Bottom && y > below->Top + (below->Bottom - below->Top) / 3)
            direction = 2;
        if (direction == 0 || !(side == 2 ? box->MoveOutput(pin, direction) : box->MoveInput(pin, direction)))
            break;
        pin += direction == 1 ? -1 : 1;
        if (side == 2)
            box->MarkOutput(pin, true);
        else
            box->MarkInput(pin, true);
        // The new layout is needed before the next pass, which compares y with Top and Bottom
        // again.
        box->Fit(c);
        RowDragged = true;
    }
    box->Erase(c);
    box->Draw(c);
    // The box was drawn outside a Refresh, so everything it can touch is reported, joined with its
    // body widened by 5 pixels on both sides.
    noteDrawnOutside(c, box->PaintBox(c) | QRect(QPoint(box->X - 5, box->Y), QPoint(box->X + box->Width + 5, box->Y + box->Height)));
    RowDragX = x;
    RowDragY = y;
}

// ---- Mouse-up ------------------------------------------------------------------------------

int TGuiDrawItems::connectPins(LogicCanvas& c, int outItem, int outPin, int inItem, int inPin)
{
    TGuiDrawItem* in = GetItem(inItem);
    TGuiDrawItem* out = GetItem(outItem);
    if (!in || !out)
        return -1;
    // The connection is made from its input end, whichever pin the user started at.
    const int line = in->Connect(PageID, inItem, outPin, outItem, inPin);
    // Both elements are laid out again, whatever Connect returned; ConnLineIndex changes only for
    // a result of 0 or more.
    in->Fit(c);
    out->Fit(c);
    if (line >= 0)
        ConnLineIndex = line;
    return line;
}

int TGuiDrawItems::dropOnInputRelease(LogicCanvas& c, int x, int y, bool moved)
{
    (void)moved;
    int code = muNoConnection;
    TGuiDrawItem* src = GetItem(InItem);
    std::vector<int> near;
    ItemsNear(QRect(x, y, 1, 1), near);
    for (size_t n = 0; n < near.size() && src; ++n) {
        const int k = near[n];
        TGuiDrawItem* it = GetItem(k);
        if (!it)
            continue;
        int line, cc, pin;
        const int hit = it->HitTest(x, y, line, cc, pin);
        if (hit == htNone)
            continue;
        // The mode test keeps a drag from a connection end (mode 4) out of this branch; for it
        // only the icon branch below can connect. An input box is again refused as partner of an
        // output box.
        if (MouseMode == 3 && hit == htOutput && k != InItem
            && !(it->Kind == ikInputBox && src->Kind == ikOutputBox)) {
            connectPins(c, k, pin - 1, InItem, InPin);
            code = muConnected;
        } else if (hit == htIcon && it->Kind == ikInputBox && src->Kind == ikBlock) {
            // Current points at the box while the row is added and is put back afterwards. The
            // connection then goes to the last row: with 4 outputs that is pin 3.
            const int savedCur = Current;
            Current = k;
            if (AddInputBoxRow(c, 2, false))
                connectPins(c, k, it->OutputCount() - 1, InItem, InPin);
            Current = savedCur;
            code = muConnected;
        }
        break;
    }
    return code;
}

int TGuiDrawItems::dropOnOutputRelease(LogicCanvas& c, int x, int y, bool moved, bool ctrl)
{
    (void)moved;
    int code = muNoConnection;
    TGuiDrawItem* src = GetItem(OutItem);
    std::vector<int> near;
    ItemsNear(QRect(x, y, 1, 1), near);
    for (size_t n = 0; n < near.size() && src; ++n) {
        const int k = near[n];
        TGuiDrawItem* it = GetItem(k);
        if (!it)
            continue;
        int line, cc, pin;
        const int hit = it->HitTest(x, y, line, cc, pin);
        if (hit == htNone)
            continue;
        // Dropping on a connection end counts as dropping on the pin that carries it.
        if ((hit == htInput || hit == htInputEnd) && k != OutItem
            && !(it->Kind == ikOutputBox && src->Kind == ikInputBox)) {
            connectPins(c, OutItem, OutPin, k, pin - 1);
            code = muConnected;
        } else if (hit == htIcon && it->Kind == ikOutputBox && src->Kind == ikBlock) {
            // Current is lent to the box for this call, as in dropOnInputRelease, and the block's
            // output is joined to the box's last input. If no row is added, the code stays
            // muNoConnection.
            const int savedCur = Current;
            Current = k;
            if (AddOutputBoxRow(c, 1, ctrl, false)) {
                connectPins(c, OutItem, OutPin, k, it->InputCount() - 1);
                code = muConnected;
            }
            Current = savedCur;
        }
        break;
    }
    return code;
}

int TGuiDrawItems::MouseUp(int x, int y, LogicCanvas& c, bool right, bool shift, bool ctrl)
{
    // A shift of up to 2 pixels in both directions is still a click; from 3 pixels on it is a
    // drag.
    const bool moved = std::abs(x - DownX) > 2 || std::abs(y - DownY) > 2;
    int code = muNothing;
    TGuiDrawItem* cur = GetItem(Current);
    const int mode = MouseMode;
    if (mode >= 2 && mode <= 7 && cur) {
        if (mode == 2) {
            if (FrameShown)
                DrawMoveFrame(c, FrameRect, FrameBlocked);
            FrameShown = false;
            if (moved) {
                const int dx = x - DownX, dy = y - DownY;
                // The move is all or nothing: if one selected item would leave the page, none is
                // moved and muNothing is returned.
                bool fits = true;
                for (const auto& it : Items)
                    if (it && it->Selected && !fitsPage(it->GetMovedRect(dx, dy)))
                        fits = false;
                if (fits) {
                    // The items move without redrawing, and refreshMoved then brings the canvas up
                    // to date once for all of them.
                    for (auto& it : Items)
                        if (it && it->Selected)
                            it->MoveBy(c, dx, dy, PageWidth, PageHeight, false);
                    refreshMoved(c);
                    code = muMoved;
                }
            } else {
                // A plain click narrows a wider selection to this item. MouseDown had to put this
                // off, as the press could have begun a drag. Grouped items stay selected together.
                if (!right && cur->Selected && cur->Group == 0 && !ctrl) {
                    deselectAll();
                    cur->Selected = true;
                    Refresh(c, true);
                }
                code = cur->Kind == ikInputBox ? muInputBox : cur->Kind == ikOutputBox ? muOutputBox : muBlock;
            }
        } else if (mode == 7) {
            // The icon returns to its normal picture wherever the button is released; the place
            // decides only the code.
            cur->SetIcon(Icons[cur->Kind == ikInputBox ? 6 : 8]);
            Refresh(c, true);
            const bool over = x >= cur->IconRect.left() && x <= cur->IconRect.right() && y >= cur->HeadRect.top()
                              && y <= cur->HeadRect.bottom() && x <= cur->HeadRect.right();
            code = over ? (cur->Kind == ikInputBox ? muInputBoxIcon : muOutputBoxIcon) : muIconElsewhere;
        } else if (mode == 3 || mode == 4) {
            if (DragLineShown)
                DrawDragLine(c, DragFrom, DragTo, SnapShown);
            DragLineShown = false;
            TGuiDrawItem* out = GetItem(OutItem);
            // A ctrl click on an input while an output of another item is marked joins the two
            // without dragging. Both marks are used up by it, even if the pair is refused.
            if (!right && OutMarked && OutItem != Current && ctrl && !moved && InMarked) {
                if (!(cur->Kind == ikOutputBox && out && out->Kind == ikInputBox)) {
                    connectPins(c, OutItem, OutPin, InItem, InPin);
                    code = muConnected;
                } else {
                    code = muNoConnection;
                }
                ClearInMark(true);
                ClearOutMark(true);
                Refresh(c, true);
            } else if (!moved || right || (shift && moved)) {
                // dragRow has already moved the row during the drag, so a repaint is all that is
                // left.
                if (shift && moved && !right) {
                    Refresh(c, true);
                    code = muNothing;
                } else {
                    // After a click this pin keeps its mark and the one on the other side goes,
                    // leaving a single pin for the command that follows.
                    ClearOutMark(true);
                    Refresh(c, true);
                    // A click on a connection end reports the end only if MouseDown found its
                    // number; without one the result is muNothing.
                    if (cur->Kind == ikOutputBox)
                        code = mode == 3 ? muOutputBoxRow : (InConnNo > 0 ? muOutputRowEnd : muNothing);
                    else
                        code = mode == 3 ? muBlockInput : (InConnNo > 0 ? muBlockInputEnd : muNothing);
                }
            } else if (InMarked) {
                code = muNoConnection;
                if (mode == 3) {
                    code = dropOnInputRelease(c, x, y, moved);
                } else {
                    // From a connection end only an icon strip makes a connection.
                    std::vector<int> near;
                    ItemsNear(QRect(x, y, 1, 1), near);
                    // The first item hit decides here as well; a hit on anything but its icon
                    // keeps muNoConnection.
                    for (int k : near) {
                        TGuiDrawItem* it = GetItem(k);
                        int l, cc, p;
                        if (!it || it->HitTest(x, y, l, cc, p) == htNone)
                            continue;
                        if (it->HitTest(x, y, l, cc, p) == htIcon)
                            code = dropOnInputRelease(c, x, y, moved);
                        break;
                    }
                }
                // After a drop, successful or not, no pin stays marked and no item is current.
                ClearInMark(true);
                ClearOutMark(true);
                Current = -1;
                Refresh(c, true);
            }
        } else if (mode == 5) {
            if (DragLineShown)
                DrawDragLine(c, DragFrom, DragTo, SnapShown);
            DragLineShown = false;
            TGuiDrawItem* in = GetItem(InItem);
            // The ctrl click on an output, the mirror of the case above with a marked input on
            // another item.
            if (!right && InMarked && InItem != Current && ctrl && !moved && OutMarked) {
                if (!(cur->Kind == ikInputBox && in && in->Kind == ikOutputBox)) {
                    connectPins(c, OutItem, OutPin, InItem, InPin);
                    code = muConnected;
                } else {
                    code = muNoConnection;
                }
                ClearInMark(true);
                ClearOutMark(true);
                Refresh(c, true);
            } else if (!moved || right || (shift && moved)) {
                if (shift && moved && !right) {
                    Refresh(c, true);
                    code = muNothing;
                } else {
                    ClearInMark(true);
                    Refresh(c, true);
                    code = cur->Kind == ikInputBox ? muInputBoxRow : muBlockOutput;
                }
            } else if (OutMarked) {
                code = dropOnOutputRelease(c, x, y, moved, ctrl);
                ClearInMark(true);
                ClearOutMark(true);
                Current = -1;
                Refresh(c, true);
            }
        }
    } else if (mode == 1 && BandShown) {
        // Inverts the band away before a selection is made and painted.
        DrawRubberBand(c, BandRect);
        if (SelectInRect(QPoint(DownX, DownY), QPoint(x, y)))
            Refresh(c, true);
    }
    // Cleared on every path, so that the next MouseMove neither erases a mark that is gone nor
    // continues this drag.
    BandShown = FrameShown = DragLineShown = SnapShown = false;
    MouseMode = 0;
    return code;
}

// ---- Selection ---------------------------------------------------------------------------------

bool TGuiDrawItems::SelectInRect(QPoint a, QPoint b)
{
    // The band may have been pulled in any direction, so its corners are ordered first.
    const int l = std::min(a.x(), b.x()), r = std::max(a.x(), b.x());
    const int t = std::min(a.y(), b.y()), btm = std::max(a.y(), b.y());
    auto in = [&](int x, int y) { return x > l && x < r && y > t && y < btm; };
    bool any = false;
    std::vector<int> groups;
    std::vector<int> near;
    ItemsNear(QRect(QPoint(l, t), QPoint(r, btm)), near);
    for (int k : near) {
        TGuiDrawItem* it = GetItem(k);
        if (!it)
            continue;
        const QRect g = it->GetRect();
        // One corner strictly inside the band is enough. An item that the band merely crosses, or
        // a large one around the whole band, has no corner inside and is not selected.
        if (in(g.left(), g.top()) || in(g.right(), g.top()) || in(g.left(), g.bottom()) || in(g.right(), g.bottom())) {
            it->Selected = true;
            any = true;
            if (it->Group > 0)
                groups.push_back(it->Group);
        }
    }
    // Groups are completed after the search, which brings in members lying outside the band.
    for (int g : groups)
        selectGroup(g, true);
    return any;
}

void TGuiDrawItems::SelectAll(LogicCanvas& c, bool repaint)
{
    for (auto& it : Items)
        if (it)
            it->Selected = true;
    // Without repaint the caller has to refresh the page.
    if (repaint)
        Refresh(c, true);
}

int TGuiDrawItems::SelectedCount() const
{
    return int(std::count_if(Items.begin(), Items.end(), [](const auto& it) { return it && it->Selected; }));
}

bool TGuiDrawItems::IsCurrentSelected() const
{
    const TGuiDrawItem* it = GetItem(Current);
    return it && it->Selected;
}

// 0 means that no selected item is current.
int TGuiDrawItems::CurrentKind() const { return IsCurrentSelected() ? GetItem(Current)->Kind : 0; }

int TGuiDrawItems::SelectionKind(LogicCanvas& c)
{
    // The first match wins: 2 for a selected box, 1 for another selected item, then 3 for an
    // input, 4 for an output and 0 for nothing.
    if (IsCurrentSelected())
        return isBox(CurrentItem()) ? 2 : 1;
    if (InMarked)
        return 3;
    // This is more than a query: if the last pin hit has lost its mark, it is marked again, made
    // current and repainted. GetPin checks that the pin still exists, as its row may have been
    // deleted since.
    if (LastHitKind == 3 && GetItem(LastHitItem) && GetItem(LastHitItem)->GetPin(1, LastHitPin)) {
        TGuiDrawItem* it = GetItem(LastHitItem);
        InMarked = true;
        InItem = LastHitItem;
        InItemID = it->ID;
        InPin = LastHitPin;
        Current = LastHitItem;
        it->MarkInput(InPin, true);
        Refresh(c, true);
        return 3;
    }
    if (OutMarked)
        return 4;
    if (LastHitKind == 5 && GetItem(LastHitItem) && GetItem(LastHitItem)->GetPin(2, LastHitPin)) {
        TGuiDrawItem* it = GetItem(LastHitItem);
        OutMarked = true;
        OutItem = LastHitItem;
        OutItemID = it->ID;
        OutPin = LastHitPin;
        Current = LastHitItem;
        it->MarkOutput(OutPin, true);
        Refresh(c, true);
        return 4;
    }
    return 0;
}

void TGuiDrawItems::MoveSelectedBy(LogicCanvas& c, int dx, int dy)
{
    bool any = false, border = false;
    for (auto& it : Items) {
        if (!it || !it->Selected)
            continue;
        any = true;
        // The positions are kept before the move, including those held by the line, so that a
        // refused move can be undone exactly.
        it->SavedX = it->X;
        it->SavedY = it->Y;
        it->SavedLineX = it->LineX;
        it->SavedLineY = it->LineY;
        // The border test looks at where the move would put it, before the
        // move pulls it back inside.
        const int nx = it->X + dx, ny = it->Y + dy;
        // Only the edges in the direction of travel count, so an item already at the border can
        // still move away from it. On a page 1000 wide, an item 100 wide at 890 moved by 5 reaches
        // 995 and is stopped.
        if ((dx < 0 && nx <= 1) || (dy < 0 && ny <= 1) || (dx > 0 && nx + it->Width >= PageWidth - 5)
            || (dy > 0 && ny + it->Height >= PageHeight - 1))
            border = true;
        it->MoveBy(c, dx, dy, PageWidth, PageHeight, false);
    }
    // One item at the border sends all selected ones back, which keeps their distances to each
    // other. They are saved again so the lines match the restored positions.
    if (border)
        for (auto& it : Items)
            if (it && it->Selected) {
                it->X = it->SavedX;
                it->Y = it->SavedY;
                it->LineX = it->SavedLineX;
                it->LineY = it->SavedLineY;
                it->Fit(c);
                it->Save();
            }
    if (any)
        refreshMoved(c);
}

void TGuiDrawItems::AlignSelected(LogicCanvas& c, int side, int reference)
{
    int value = 0;
    bool have = false;
    auto take = [&](const TGuiDrawItem& it) {
        // Sides are 1 left, 2 right, 3 top and, for other values, bottom.
        const int v = side == 1 ? it.X : side == 2 ? it.X + it.Width : side == 3 ? it.Y : it.Y + it.Height;
        // Left and top look for the smallest edge, right and bottom for the largest. Right edges
        // at 150 and 210 give 210, and an item 80 wide then gets X 130.
        if (!have || ((side == 1 || side == 3) ? v < value : v > value))
            value = v;
        have = true;
    };
    // An existing reference item sets the edge alone; otherwise the outermost selected item does.
    if (const TGuiDrawItem* ref = GetItem(reference))
        take(*ref);
    else
        for (const auto& it : Items)
            if (it && it->Selected)
                take(*it);
    if (!have)
        return;
    for (auto& it : Items) {
        if (!it || !it->Selected)
            continue;
        switch (side) {
        case 1: it->X = value; break;
        case 2: it->X = value - it->Width; break;
        case 3: it->Y = value; break;
        default: it->Y = value - it->Height; break;
        }
        // The setters lift a negative position to 0: aligning an item 80 wide to a right edge at
        // 60 gives -20, which becomes 0.
        it->SetX(it->X);
        it->SetY(it->Y);
        it->Fit(c);
        it->Save();
    }
    Refresh(c, true);
}

void TGuiDrawItems::SetGroupOfSelected(LogicCanvas& c, int number)
{
    for (auto& it : Items)
        if (it && it->Selected)
            it->SetGroup(number, true);
    Refresh(c, true);
}

void TGuiDrawItems::ResetGroup(LogicCanvas& c)
{
    for (int k = 0; k < Count(); ++k) {
        TGuiDrawItem* it = GetItem(k);
        if (!it || !it->Selected)
            continue;
        it->SetGroup(0, true);
        // Once the group is dissolved, only the current item stays selected, so the next command
        // does not act on all the former members.
        if (k != Current)
            it->Selected = false;
    }
    Refresh(c, true);
}

bool TGuiDrawItems::CurrentInGroup() const
{
    const TGuiDrawItem* it = GetItem(Current);
    return it && it->Group > 0;
}

void TGuiDrawItems::GroupState(bool& anySelected, bool& canGroup) const
{
    int n = 0, group = -1;
    bool same = true;
    for (const auto& it : Items) {
        if (!it || !it->Selected)
            continue;
        if (n == 0)
            group = it->Group;
        else if (it->Group != group)
            same = false;
        ++n;
    }
    anySelected = n > 0;
    // Grouping needs two or more selected items that do not already share one group. Groups 3 and
    // 3 give false; 3 and 0, or 0 and 0, give true.
    canGroup = n >= 2 && !(same && group > 0);
}

void TGuiDrawItems::DeleteSelected(LogicCanvas& c)
{
    ClearClipboard();
    bool any = false;
    for (int k = 0; k < Count(); ++k) {
        TGuiDrawItem* it = GetItem(k);
        if (!it || !it->Selected)
            continue;
        if (it->Kind == ikOutputBox) {
            int used = -1;
            // A row of kind 2 whose line is still in use protects its box: the uses are shown and
            // this box is skipped, while the other selected items are still deleted.
            for (const TItemChild& p : it->Inputs)
                if (p.RowKind == 2 && p.LineIndex > 0 && Project.IsLineUsed(p.LineIndex) > 0) {
                    used = p.LineIndex;
                    break;
                }
            if (used > 0) {
                Services().ShowUses(0, used);
                continue;
            }
        }
        // The marks are dropped without touching the pin, as the item is about to go.
        if (k == InItem)
            ClearInMark(false);
        if (k == OutItem)
            ClearOutMark(false);
        // The order matters: the pins' lines and the connections are removed while the item still
        // knows them, then its own line, and the object last.
        for (int p = 0; p < it->InputCount(); ++p)
            it->DeletePinLines(1, p);
        for (int p = 0; p < it->OutputCount(); ++p)
            it->DeletePinLines(2, p);
        for (int p = 0; p < it->InputCount(); ++p)
            it->ClearInConns(c, p);
        for (int p = 0; p < it->OutputCount(); ++p)
            it->ClearOutConns(c, p);
        it->DeleteOwnLine();
        // The slot is emptied but not removed, so the other items keep their indices. This is why
        // loops over Items test for null.
        Items[size_t(k)].reset();
        any = true;
    }
    // Current is cleared even when a box in use was kept.
    Current = -1;
    if (any)
        Refresh(c, true);
}

// Memo kind 5 holds an output, stored when an input was pressed with the right button. The two
// pins must be on different items and must not join an input box to an output box.
bool TGuiDrawItems::CanConnectMemoToInput() const
{
    const TGuiDrawItem* out = GetItem(MemoItem);
    const TGuiDrawItem* in = GetItem(InItem);
    return MemoKind == 5 && InMarked && out && in && MemoItem != InItem
           && !(out->Kind == ikInputBox && in->Kind == ikOutputBox);
}

// The opposite case: memo kind 3 holds an input, and the marked pin is the output.
bool TGuiDrawItems::CanConnectMemoToOutput() const
{
    const TGuiDrawItem* in = GetItem(MemoItem);
    const TGuiDrawItem* out = GetItem(OutItem);
    return MemoKind == 3 && OutMarked && out && in && MemoItem != OutItem
           && !(out->Kind == ikInputBox && in->Kind == ikOutputBox);
}

void TGuiDrawItems::ConnectMemoToInput(LogicCanvas& c)
{
    if (!CanConnectMemoToInput())
        return;
    connectPins(c, MemoItem, MemoPin, InItem, InPin);
    // Clearing the mark makes CanConnectMemoToInput false, so a second call cannot make the same
    // connection again. The memo itself stays until the next press.
    ClearInMark(true);
    Refresh(c, true);
}

void TGuiDrawItems::ConnectMemoToOutput(LogicCanvas& c)
{
    if (!CanConnectMemoToOutput())
        return;
    // The marked pin is the source here and the memo the target, so the arguments are swapped
    // compared with ConnectMemoToInput.
    connectPins(c, OutItem, OutPin, MemoItem, MemoPin);
    ClearOutMark(true);
    Refresh(c, true);
}

} // namespace qz
