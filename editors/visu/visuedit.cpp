// The page model's editing operations: snapping, moving and resizing the
// selection, aligning, centring, same size, the rubber band and the resize
// frame, groups, user-group masks and the property commands. Each changed
// element goes back into its line at once, with an undo entry.
#include "core/line/qz2line.h"
#include "core/visu/elementline.h"
#include "editors/visu/visumodel.h"
#include "editors/visu/visuundo.h"
#include "platform/strings.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <unordered_set>

namespace qz {

namespace {

// The user-group mask field of an element line by its type.
int maskField(int lineType)
{
    // GetSelectionGroups and SetSelectionGroups both take the field number from here, so a new
    // element type whose mask lies elsewhere needs its own case; a type without one is read and
    // written at field 20.
    switch (lineType) {
    case visu::kSymbolLine: return 12;
    case visu::kCameraLine: return 11;
    case visu::kBoxLine: return 15;
    default: return 20;
    }
}

// The cast relies on lineType alone, so an object built with the camera line type must really be a
// TQz2VisuCam. Other elements give null, which lets callers test and use the result in one if.
TQz2VisuCam* asCamera(TQz2VisuItem* e)
{
    return e->lineType == visu::kCameraLine ? static_cast<TQz2VisuCam*>(e) : nullptr;
}

} // namespace

// With a grid of 10 and the keyboard, 23 goes to 30 for d = 1 and to 20 for d = -1; from 20, d = 1
// gives 30 and d = 25 gives 40. With the mouse the sum is rounded to the nearer grid line: 23 + 4
// = 27 becomes 30.
int TQz2Visu::SnapPosition(int p, int d, bool keyboard) const
{
    // An axis that is not moved keeps its off-grid position, so a purely horizontal move does not
    // shift the element vertically.
    if (d == 0)
        return p;
    const int g = GridSize();
    if (keyboard) {
        // Off the grid, the first key press only reaches the next grid line in the direction of d,
        // whatever the size of d.
        if (p % g != 0)
            return d > 0 ? p + g - p % g : p - p % g;
        // Division drops the part of d below a whole grid step, so a smaller d is raised to one
        // full step; otherwise the element would not move at all.
        const int step = std::abs(d) >= g ? (d / g) * g : (d > 0 ? g : -g);
        return p + step;
    }
    const int e = p + d;
    const int lower = (e / g) * g, upper = (e / g + 1) * g;
    // A tie goes to the lower line: 25 on a grid of 10 becomes 20.
    return e - lower <= upper - e ? lower : upper;
}

// ClampToPage is told not to store, because the store below happens whether or not the clamp
// changed something. That keeps it to one line write and one undo entry per call.
void TQz2Visu::clampAndStore(TQz2VisuItem& e)
{
    e.ClampToPage(pageRect, grid, GridSize(), false);
    e.StoreToProject();
}

// Elements are snapped and clamped one by one, so distances inside the selection can change: with
// a grid of 10, elements at 20 and 23 both land on 30 after one key step to the right.
void TQz2Visu::MoveSelection(int dx, int dy, bool keyboard)
{
    // Only where the moved elements were and are now is painted again.
    std::vector<QRect> changed;
    for (const auto& e : elements) {
        if (!e->selected)
            continue;
        changed.push_back(ElementBounds(*e));
        if (grid) {
            e->left = SnapPosition(e->left, dx, keyboard);
            e->top = SnapPosition(e->top, dy, keyboard);
        } else {
            e->left += dx;
            e->top += dy;
        }
        clampAndStore(*e);
        // Taken after the clamp, since the element may have ended up somewhere other than where
        // the move put it.
        changed.push_back(ElementBounds(*e));
    }
    RepaintRegion(DirtyRegion(changed));
}

void TQz2Visu::ResizeSelection(int dw, int dh)
{
    std::vector<QRect> changed;
    for (const auto& e : elements) {
        if (!e->selected)
            continue;
        changed.push_back(ElementBounds(*e));
        // Two pixels is the smallest size here, so a large negative dw or dh cannot turn the
        // element inside out.
        e->width = std::max(2, e->width + dw);
        e->height = std::max(2, e->height + dh);
        if (TQz2VisuCam* cam = asCamera(e.get())) {
            if (dw == 0 && dh == 0)
                cam->KeepAspect(1);
            else if (dh == 0)
                cam->KeepAspect(2);
            else if (dw == 0)
                cam->KeepAspect(3);
        }
        clampAndStore(*e);
        changed.push_back(ElementBounds(*e));
    }
    RepaintRegion(DirtyRegion(changed));
}

// Modes 1 to 4 align left, top, right and bottom edges. A positive refId names the reference,
// which need not be selected; otherwise the selected element lying furthest out in that direction
// is used. The reference itself stays where it is.
void TQz2Visu::AlignSelection(int mode, int refId)
{
    if (mode < 1 || mode > 4)
        return;
    TQz2VisuItem* ref = nullptr;
    if (refId > 0) {
        ref = FindElement(refId);
    } else {
        // Left and top are negated so that one "greater than" finds the outermost element in all
        // four modes: lefts of 30 and 10 give -30 and -10, and 10 wins. On a tie the earlier
        // element stays the reference.
        auto key = [mode](const TQz2VisuItem& e) {
            switch (mode) {
            case 1: return -e.left;
            case 2: return -e.top;
            case 3: return e.left + e.width;
            default: return e.top + e.height;
            }
        };
        for (const auto& e : elements)
            if (e->selected && (!ref || key(*e) > key(*ref)))
                ref = e.get();
    }
    if (!ref)
        return;
    const int rl = ref->left, rt = ref->top, rr = ref->left + ref->width, rb = ref->top + ref->height;
    for (const auto& e : elements) {
        if (!e->selected || e.get() == ref)
            continue;
        switch (mode) {
        case 1: e->left = rl; break;
        case 2: e->top = rt; break;
        // The size is kept and the position worked back from the edge: a right edge at 100 and a
        // width of 30 give left 70.
        case 3: e->left = rr - e->width; break;
        default: e->top = rb - e->height; break;
        }
        clampAndStore(*e);
    }
    Repaint();
}

// Mode 1 centres horizontally, any other value vertically. The parameters come in the opposite
// order to AlignSelection and SameSize, and both are int, so swapped arguments compile without
// complaint. The reference must itself be selected.
void TQz2Visu::CenterSelection(int refId, int mode)
{
    int count = 0;
    TQz2VisuItem* ref = nullptr;
    for (const auto& e : elements) {
        if (!e->selected)
            continue;
        ++count;
        if (refId > 0 && e->id == refId)
            ref = e.get();
    }
    if (count < 2) {
        // A single selected element is centred on the page, but only if refId names it. A page 800
        // wide and an element 100 wide give left 350.
        if (count == 1 && ref) {
            if (mode == 1)
                ref->left = (pageRect.right - ref->width) / 2;
            else
                ref->top = (pageRect.bottom - ref->height) / 2;
            clampAndStore(*ref);
            Repaint();
        }
        return;
    }
    if (ref) {
        for (const auto& e : elements) {
            if (!e->selected || e.get() == ref)
                continue;
            // Each half is cut to a whole pixel on its own: a reference at 100 with width 51 and
            // an element of width 20 give 100 + 25 - 10 = 115.
            if (mode == 1)
                e->left = ref->left + ref->width / 2 - e->width / 2;
            else
                e->top = ref->top + ref->height / 2 - e->height / 2;
            clampAndStore(*e);
        }
    }
    Repaint();
}

// Mode 1 copies the width, 2 the height, 3 both. Without a refId the largest selected element is
// the reference, judged by height in mode 2 and by width otherwise, so mode 3 takes the height of
// the widest one.
void TQz2Visu::SameSize(int mode, int refId)
{
    if (mode < 1 || mode > 3)
        return;
    TQz2VisuItem* ref = nullptr;
    if (refId > 0) {
        ref = FindElement(refId);
    } else {
        for (const auto& e : elements)
            if (e->selected && (!ref || (mode == 2 ? e->height > ref->height : e->width > ref->width)))
                ref = e.get();
    }
    if (!ref)
        return;
    const int rw = ref->width, rh = ref->height;
    for (const auto& e : elements) {
        if (!e->selected || e.get() == ref)
            continue;
        if (mode != 2)
            e->width = rw;
        if (mode != 1)
            e->height = rh;
        // Translates this method's mode into the one KeepAspect expects: 1 becomes 2 (width), 2
        // becomes 3 (height), 3 becomes 1 (both). It runs before the clamp, so the size is final
        // when it is checked against the page and stored.
        if (TQz2VisuCam* cam = asCamera(e.get()))
            cam->KeepAspect(mode == 1 ? 2 : mode == 2 ? 3 : 1);
        clampAndStore(*e);
    }
    Repaint();
}

// --- Tracking frames ---------------------------------------------------------------

void TQz2Visu::DrawTrackFrame(QPainter& painter, int left, int top, int right, int bottom) const
{
    // The corners are sorted because a frame may be dragged up or to the left of its starting
    // point.
    const QRect r = QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                          QPoint(std::max(left, right), std::max(top, bottom)));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Style 6 is the resize frame set by BeginResize; the other styles come from the caller of
    // BeginRubberBand.
    QPen pen(Qt::black, trackStyle == 6 ? 3 : 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    if (trackStyle >= 2 && trackStyle <= 5)
        painter.setBrush(QColor(0xC0, 0xC0, 0xC0));
    else
        painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    painter.restore();
}

// The first two values of band are the fixed starting corner, the last two the corner that follows
// the pointer.
void TQz2Visu::BeginRubberBand(int x, int y, int style)
{
    band = {x, y, x, y};
    bandActive = true;
    trackStyle = style;
}

void TQz2Visu::TrackRubberBand(int x, int y)
{
    band[2] = x;
    band[3] = y;
}

// An element is hit when its top left corner lies in the band, edges included; one that merely
// overlaps the band is not. Hits are added to the existing selection. The end corner comes from
// the arguments, not from the last TrackRubberBand.
void TQz2Visu::EndRubberBand(int x, int y)
{
    bandActive = false;
    const int x0 = std::min(band[0], x), x1 = std::max(band[0], x);
    const int y0 = std::min(band[1], y), y1 = std::max(band[1], y);
    std::unordered_set<int> groups;
    for (const auto& e : elements) {
        if (e->left >= x0 && e->left <= x1 && e->top >= y0 && e->top <= y1) {
            e->selected = true;
            if (e->groupNumber > 0)
                groups.insert(e->groupNumber);
        }
    }
    // A second pass is needed because members of a hit group can stand earlier in the list than
    // the element that was hit. Number 0 is not put into the set, so ungrouped elements are not
    // pulled in.
    if (!groups.empty())
        for (const auto& e : elements)
            if (!e->selected && groups.count(e->groupNumber))
                e->selected = true;
    Repaint();
}

// Dragging changes only resizeFrame; the element keeps its size until EndResize. The pointer is
// kept without ownership, so the element must live until then.
void TQz2Visu::BeginResize(int handle, TQz2VisuItem* e, int left, int top, int width, int height)
{
    resizeFrame = {left, top, left + width, top + height};
    resizeHandle = handle;
    resizing = e;
    trackStyle = 6;
}

void TQz2Visu::TrackResize(int x, int y)
{
    // Handle 1 moves the right and bottom edges, 2 the right one, 3 the bottom one. Left and top
    // stay fixed.
    if (resizeHandle == 1 || resizeHandle == 2)
        resizeFrame[2] = x;
    if (resizeHandle == 1 || resizeHandle == 3)
        resizeFrame[3] = y;
}

// The coordinates are ignored: the result is what the last TrackResize left in resizeFrame, so the
// final pointer position has to be passed there first.
void TQz2Visu::EndResize(int, int)
{
    // Cleared at once, so a second call without a new BeginResize does nothing.
    TQz2VisuItem* e = resizing;
    resizing = nullptr;
    if (!e)
        return;
    // Dragged onto or past the other edge: never less than one pixel.
    auto atLeastOne = [](int v) { return v == 0 ? 1 : v; };
    if (resizeHandle == 1 || resizeHandle == 2)
        e->width = atLeastOne(resizeFrame[2] - resizeFrame[0]);
    if (resizeHandle == 1 || resizeHandle == 3)
        e->height = atLeastOne(resizeFrame[3] - resizeFrame[1]);
    // Dragging past the fixed edge gives a negative size, which is turned round before the clamp
    // compares it with the page: left 100 and width -30 become left 70 and width 30.
    if (e->width < 0) {
        e->left += e->width;
        e->width = -e->width;
    }
    if (e->height < 0) {
        e->top += e->height;
        e->height = -e->height;
    }
    // The handle numbers match the modes of KeepAspect, so the handle can be passed as it is.
    if (TQz2VisuCam* cam = asCamera(e))
        cam->KeepAspect(resizeHandle);
    clampAndStore(*e);
    Repaint();
}

// --- Groups and user groups ---------------------------------------------------------

void TQz2Visu::GroupSelection()
{
    // Leaves before a number is drawn from the project for an empty selection.
    if (SelectedCount() == 0)
        return;
    // One new number for the whole selection replaces any group an element was in; unselected
    // members of an old group keep the old number.
    const int number = p_.NewUID();
    for (const auto& e : elements) {
        if (!e->selected)
            continue;
        e->groupNumber = number;
        e->StoreToProject();
    }
}

void TQz2Visu::UngroupSelection()
{
    for (const auto& e : elements) {
        // Ungrouped elements are not stored, which spares them an undo entry.
        if (e->selected && e->groupNumber > 0) {
            e->groupNumber = 0;
            e->StoreToProject();
        }
        // The selection shrinks to the current element, so that the next move no longer takes the
        // former group along.
        e->selected = false;
    }
    if (current)
        current->selected = true;
}

// Adds to the counters without clearing them, so the caller passes zeros. Afterwards counter i
// says how many selected elements have bit i, and comparing it with the number selected tells all,
// some or none.
void TQz2Visu::GetSelectionGroups(std::array<int, 16>& counters) const
{
    TokenDelimiterScope scope('|');
    for (const auto& e : elements) {
        if (!e->selected)
            continue;
        const int mask = TQz2Line(p_.GetLine(e->lineIndex)).GetInt(maskField(e->lineType));
        for (int i = 0; i < 16; ++i)
            if (mask & (1 << i))
                ++counters[size_t(i)];
    }
}

// State 1 sets a bit, 0 clears it, and any other value leaves it as each element has it. Mask 5
// with state 0 for bit 0, 1 for bit 1 and 2 for the rest becomes 6.
void TQz2Visu::SetSelectionGroups(const std::array<int, 16>& states)
{
    for (const auto& e : elements) {
        if (!e->selected)
            continue;
        const int field = maskField(e->lineType);
        int mask = 0;
        {
            TokenDelimiterScope scope('|');
            mask = TQz2Line(p_.GetLine(e->lineIndex)).GetInt(field);
        }
        for (int i = 0; i < 16; ++i) {
            if (states[size_t(i)] == 1)
                mask |= 1 << i;
            else if (states[size_t(i)] == 0)
                mask &= ~(1 << i);
        }
        storeFields(*e, {{field, std::to_string(mask)}});
    }
}

// --- Property commands ----------------------------------------------------------------

void TQz2Visu::storeFields(TQz2VisuItem& e, const std::vector<std::pair<int, std::string>>& fields)
{
    // PushUndo gets only the line index, so it has to run while the project still holds the old
    // line.
    if (undo)
        undo->PushUndo(e.lineIndex);
    TokenDelimiterScope scope('|');
    TQz2Line l(p_.GetLine(e.lineIndex));
    for (const auto& [n, value] : fields) {
        // A line may end before field n; it is filled up with empty fields first so that the value
        // lands in the right place.
        l.PadTo(n, "");
        l.SetStr(n, value);
    }
    p_.SetLineWithHistoryEx(e.pageId, 18001, e.designIndex, e.lineIndex, l.GetText());
}

// Reads from the stored line, for fields that the element objects do not carry.
int TQz2Visu::lineInt(const TQz2VisuItem& e, int n) const
{
    TokenDelimiterScope scope('|');
    return TQz2Line(p_.GetLine(e.lineIndex)).GetInt(n);
}

void TQz2Visu::SetSelectionFont(int fontId)
{
    std::optional<TFontItem> font;
    if (auto it = fontIndex_.find(fontId); it != fontIndex_.end()) {
        font = fontCache[it->second];
    } else if ((font = p_.GetFontItem(fontId))) {
        // fontIndex_ maps a font id to a position in fontCache, so the size must be taken before
        // the push: with three fonts cached, the new one gets 3.
        fontIndex_.emplace(fontId, fontCache.size());
        fontCache.push_back(*font);
    }
    if (!font)
        return;
    for (const auto& e : elements) {
        if (!e->selected || e->lineType != visu::kTextLine)
            continue;
        auto& t = static_cast<TQz2VisuText&>(*e);
        t.fontName = font->name;
        t.fontSize = font->size;
        t.bold = font->bold;
        // The line refers to the font by id; name, size and weight are copied into the element
        // only for drawing.
        storeFields(t, {{15, std::to_string(fontId)}});
    }
    Repaint();
}

void TQz2Visu::SetSelectionForeColor(int color)
{
    for (const auto& e : elements) {
        if (!e->selected || e->lineType != visu::kTextLine)
            continue;
        static_cast<TQz2VisuText&>(*e).textColor = color;
        storeFields(*e, {{18, std::to_string(color)}});
    }
    Repaint();
}

void TQz2Visu::SetSelectionBackColor(int color)
{
    for (const auto& e : elements) {
        if (!e->selected)
            continue;
        if (e->lineType == visu::kBoxLine) {
            static_cast<TQz2VisuBox&>(*e).color = color;
            // Field 12 says how field 13 is read: with 0 it is a colour, with 1 an id. A box
            // coloured here is therefore passed over by SetSelectionDynBox from then on.
            storeFields(*e, {{12, "0"}, {13, std::to_string(color)}});
        } else if (e->lineType == visu::kTextLine) {
            static_cast<TQz2VisuText&>(*e).backColor = color;
            storeFields(*e, {{19, std::to_string(color)}});
        }
    }
    Repaint();
}

void TQz2Visu::SetSelectionTextAlign(int value)
{
    bool changed = false;
    for (const auto& e : elements) {
        if (!e->selected || e->lineType != visu::kTextLine)
            continue;
        // The caller counts from 1, the element and its line from 0: 2 becomes 1, which Draw
        // centres.
        static_cast<TQz2VisuText&>(*e).alignment = value - 1;
        storeFields(*e, {{16, std::to_string(value - 1)}});
        changed = true;
    }
    if (changed)
        Repaint();
}

void TQz2Visu::SetSelectionBorder(int pixels)
{
    bool changed = false;
    for (const auto& e : elements) {
        if (!e->selected || e->lineType != visu::kTextLine)
            continue;
        // No line is drawn for this; it is the gap between the text and the left or right edge,
        // and centred text ignores it.
        static_cast<TQz2VisuText&>(*e).border = pixels;
        storeFields(*e, {{17, std::to_string(pixels)}});
        changed = true;
    }
    if (changed)
        Repaint();
}

void TQz2Visu::SetSelectionIcon(int mode, int id)
{
    std::string path;
    bool changed = false;
    for (const auto& e : elements) {
        // Field 10 tells the two kinds of symbol apart, and mode 1 picks those where it is not
        // zero. Symbols of the other kind are left alone, since the id would be looked up in the
        // wrong place.
        if (!e->selected || e->lineType != visu::kSymbolLine || (lineInt(*e, 10) != 0) != (mode == 1))
            continue;
        // The path is the same for all matches, so it is looked up once, and not at all when no
        // element matches.
        if (!changed)
            path = symbolPath(mode == 1 ? p_.GetDynIconFile(id) : p_.GetObjectField(id, 17301, 6));
        e->text = path;
        storeFields(*e, {{11, std::to_string(id)}});
        changed = true;
    }
    if (changed) {
        // Cached before the repaint, which needs the new picture.
        CachePicture(path);
        Repaint();
    }
}

void TQz2Visu::SetSelectionDynText(int id)
{
    bool changed = false;
    for (const auto& e : elements) {
        // Only text elements with a nonzero field 12 take an id; fixed text is left as it is.
        if (!e->selected || e->lineType != visu::kTextLine || lineInt(*e, 12) == 0)
            continue;
        e->text = p_.GetDynText(id, 0);
        storeFields(*e, {{14, std::to_string(id)}});
        changed = true;
    }
    if (changed)
        Repaint();
}

void TQz2Visu::SetSelectionDynBox(int id)
{
    bool changed = false;
    for (const auto& e : elements) {
        if (!e->selected || e->lineType != visu::kBoxLine || lineInt(*e, 12) != 1)
            continue;
        // The element gets the resolved colour for drawing, while the line keeps the id in field
        // 13.
        static_cast<TQz2VisuBox&>(*e).color = p_.GetDynBoxColor(id, 0);
        storeFields(*e, {{13, std::to_string(id)}});
        changed = true;
    }
    if (changed)
        Repaint();
}

} // namespace qz
