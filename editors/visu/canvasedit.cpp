// The designer's canvas: tools, the mouse state machine, the keyboard, new
// elements with their default lines, the element dialog on the current
// element, the element combo and the undo list.
#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "core/visu/elementline.h"
#include "editors/visu/formvisu.h"
#include "editors/visu/formvisuitem.h"
#include "platform/format.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>
#include <cstdlib>

namespace qz {

// Mouse and key events drive a small state machine over the page held in visu_: a press picks an
// element or starts a band, move or resize, mouse moves track it, and the release applies it and
// clears dragState_. Tool 1 selects and edits; tools 2 to 5 drag out a rectangle for a new element
// and then fall back to tool 1. Creating and editing run a dialog whose result line is stored with
// an undo entry, after which ReloadPage rebuilds elements, combo and canvas. currentElementId_,
// currentElementIndex_ and visu_->current carry the chosen element between these steps.
void TFVisu::tbDsClick(int tool)
{
    tool_ = tool;
    QToolButton* b[] = {tbDsDefault, tbDsIcon, tbDsText, tbDsBox, tbDsCamera};
    if (tool >= 1 && tool <= 5)
        b[tool - 1]->setChecked(true);
}

// --- Selection -----------------------------------------------------------------------

void TFVisu::SelectElement(TQz2VisuItem* e, bool toggle)
{
    TQz2Visu& v = *visu_;
    // A group number of 0 or less means ungrouped. inGroup is then false for every element, so
    // only e itself is touched below.
    const int group = e && e->groupNumber > 0 ? e->groupNumber : 0;
    auto inGroup = [group](const TQz2VisuItem& x) { return group > 0 && x.groupNumber == group; };
    if (!toggle)
        for (const auto& x : v.elements)
            if (x->selected && !inGroup(*x))
                x->selected = false;
    if (e) {
        for (const auto& x : v.elements) {
            if (x.get() != e && !inGroup(*x))
                continue;
            // With toggle each member of the group flips its own state; without it all of them end
            // up selected.
            x->selected = !toggle || !x->selected;
        }
    }
    // An element that was just toggled off does not become the current one, so the current fields
    // are set only while e is still selected.
    if (e && e->selected) {
        e->frameLeft = e->left;
        e->frameTop = e->top;
        currentElementId_ = e->id;
        currentElementIndex_ = e->lineIndex;
        v.current = e;
        setStatus(FormatText(msgSelItem_, FormatArgs(e->left, e->top)));
    }
    SelectComboElement(v.current ? v.current->id : 0);
}

// Row 0 of the combo is the placeholder, so row n stands for comboList_[n - 1]. With id 12 and
// "12@40" at position 2, the loop picks row 3. An id of 0 or less skips the loop and leaves the
// placeholder.
void TFVisu::SelectComboElement(int id)
{
    int entry = 0;
    for (size_t i = 0; id > 0 && i < comboList_.size(); ++i)
        if (ParseInt(comboList_[i].substr(0, comboList_[i].find('@'))).value_or(0) == id) {
            entry = int(i) + 1;
            break;
        }
    // The row is set by code here, not chosen by the user. cbVisuItemsChange would reduce the
    // selection to a single element, which must not happen while several are selected. Only for
    // row 0 is it called by hand, where all it does is disable tbEditItem.
    const QSignalBlocker block(cbVisuItems);
    cbVisuItems->setCurrentIndex(entry);
    if (entry == 0)
        cbVisuItemsChange();
}

// Rebuilds the combo and comboList_ together, in the order of visu_->elements. Both must grow in
// step, because the row number is the only link between them. An id that matches no element, or 0,
// leaves the placeholder chosen.
void TFVisu::FillElementCombo(int id)
{
    comboList_.clear();
    const QSignalBlocker block(cbVisuItems);
    cbVisuItems->clear();
    cbVisuItems->addItem(ToQ(App().GetText("visu", "msg_firstitem")));
    TQz2Project& p = Project();
    TokenDelimiterScope scope('|');
    int chosen = 0;
    // One insertion for all: a big page fills its combo at once.
    QStringList captions;
    captions.reserve(qsizetype(visu_->elements.size()));
    comboList_.reserve(visu_->elements.size());
    for (const auto& e : visu_->elements) {
        // A negative line index has no project line to read a caption from.
        captions.push_back(e->lineIndex >= 0 ? ToQ(TQz2Line(p.GetLine(e->lineIndex)).GetStr(4)) : QStringLiteral("???"));
        comboList_.push_back(std::to_string(e->id) + "@" + std::to_string(e->lineIndex));
        if (id > 0 && e->id == id)
            chosen = int(comboList_.size());
    }
    cbVisuItems->addItems(captions);
    cbVisuItems->setCurrentIndex(chosen);
}

// Turns the chosen row back into an element: "12@40" gives id 12 and line index 40. Text without
// '@' gives index -1, and an id that does not parse gives -1 and leaves the selection alone.
void TFVisu::cbVisuItemsChange()
{
    const int entry = cbVisuItems->currentIndex();
    if (entry > 0 && size_t(entry) <= comboList_.size()) {
        const std::string& s = comboList_[size_t(entry - 1)];
        const size_t at = s.find('@');
        const int id = ParseInt(s.substr(0, at)).value_or(-1);
        const int index = at == std::string::npos ? -1 : ParseInt(s.substr(at + 1)).value_or(-1);
        if (id >= 0) {
            visu_->SelectOnly(id);
            visu_->current = visu_->FindElement(id);
            currentElementId_ = id;
            currentElementIndex_ = index;
            ShowCanvas();
        }
    }
    tbEditItem->setEnabled(entry > 0);
}

// Loads the page again and restores the selection. Ids kept in v.keep win over the argument: a is
// used only when nothing was kept, and otherwise becomes the first kept id.
void TFVisu::ReloadPage(int a)
{
    TQz2Visu& v = *visu_;
    v.LoadPage(v.pageId);
    if (v.keep.empty()) {
        v.SelectOnly(a);
    } else {
        v.DeselectAll(false);
        if (v.keep.size() == 1) {
            a = v.keep[0].id;
            // The element is looked up by id after LoadPage, so no pointer from before the load is
            // used. Going through SelectElement also selects its group and sets the current
            // fields.
            SelectElement(v.FindElement(a), false);
        } else {
            for (const TTempSelItem& k : v.keep)
                v.AddToSelection(k.id);
            a = v.keep[0].id;
        }
        // Emptied once used, so that a later reload goes by its own argument and not by an old
        // selection.
        v.ClearKeep();
    }
    // The combo is filled from visu_->elements and so has to follow the load.
    FillElementCombo(a);
    v.Repaint();
    ShowCanvas();
    UpdateControls();
}

// --- Mouse --------------------------------------------------------------------------------

void TFVisu::imgEditMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    // A double click's second press comes as its own event; a flag still set
    // here means the element dialog it opened took that release, so this
    // press is the user's next one.
    ignoreMouseDown_ = false;
    if (visu_->pageId <= 0)
        return;
    pnEditor->setFocus();
    // A second button pressed during a drag is ignored, so the start point and the state of the
    // running drag survive.
    if (dragState_ != 0)
        return;
    TQz2Visu& v = *visu_;
    mouseDown_ = QPoint(x, y);
    currentElementId_ = 0;
    currentElementIndex_ = -1;
    v.current = nullptr;
    moved_ = false;
    // 1 is a plain press, 2 a press on one of several selected elements, 3 a selection band and 4
    // a resize; 0 means no drag. The branches below raise the 1 where needed.
    dragState_ = 1;
    if (tool_ == 1) {
        const int n = v.SelectedCount();
        TQz2VisuItem* e = v.HitTest(x, y);
        // Shift starts a band even on top of an element, which makes it possible to begin one on a
        // crowded page.
        if (!e || (shift & Qt::ShiftModifier)) {
            SelectElement(nullptr, false);
            if (button == Qt::LeftButton) {
                v.BeginRubberBand(x, y, 1);
                dragState_ = 3;
            }
        } else if (e->selected && n > 1) {
            // The selection is left as it is, so that a drag can move all of it. If the mouse does
            // not move, the release picks the single element instead.
            dragState_ = 2;
            currentElementId_ = e->id;
            currentElementIndex_ = e->lineIndex;
        } else if (handle_ != 0 && e->selected && n == 1 && button == Qt::LeftButton) {
            // handle_ comes from the last mouse move without a button down. The press has just
            // cleared v.current and the current fields, and SelectElement sets them again before
            // the resize begins.
            SelectElement(e, false);
            v.BeginResize(handle_, e, e->left, e->top, e->width, e->height);
            dragState_ = 4;
        } else {
            SelectElement(e, shift & Qt::ControlModifier);
        }
    } else {
        SelectElement(nullptr, false);
        v.BeginRubberBand(x, y, 3);
    }
    ShowCanvas();
}

void TFVisu::imgEditMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers, int x, int y)
{
    if (visu_->pageId <= 0)
        return;
    TQz2Visu& v = *visu_;
    // Worked out afresh on each move. A running resize does not need it, since BeginResize was
    // given the handle at the press.
    handle_ = 0;
    const int dx = x - mouseDown_.x(), dy = y - mouseDown_.y();
    // Up to 4 pixels still count as a click: an offset of 4 leaves moved_ alone, 5 sets it. It
    // then stays set until the next press, even if the mouse returns to its start.
    if (dragState_ > 0 && (std::abs(dx) > 4 || std::abs(dy) > 4))
        moved_ = true;
    // Built ahead of the branches because the move, band and new element cases all show it.
    const std::string dragText = FormatText(msgMouseDown2_, FormatArgs(mouseDown_.x(), mouseDown_.y(), dx, dy));
    // A frame of a drag shows only where its outlines were and are now.
    const QRegion before = v.TrackingRegion();
    auto showTracking = [&] { ShowCanvasChanged(before + v.TrackingRegion()); };
    if (tool_ == 1) {
        if (dragState_ == 4) {
            v.TrackResize(x, y);
            showTracking();
        } else if ((dragState_ == 1 || dragState_ == 2) && moved_ && v.SelectedCount() > 0) {
            // Only the offset is recorded while dragging; the elements get their new position from
            // MoveSelection at the release. That is why Escape can drop a move by clearing this
            // flag.
            v.moving = true;
            v.moveDx = dx;
            v.moveDy = dy;
            setStatus(dragText);
            showTracking();
        } else if (dragState_ == 3 && (buttons & Qt::LeftButton)) {
            v.TrackRubberBand(x, y);
            setStatus(dragText);
            showTracking();
        } else if (dragState_ == 0) {
            setStatus(FormatText(msgMousePos_, FormatArgs(x, y)));
            if (const TQz2VisuItem* e = v.SingleSelected()) {
                const int right = e->left + e->width, bottom = e->top + e->height;
                // The corner lies within both edge strips and is therefore tested first. With
                // right 100 and bottom 50, the point (98, 48) gives 1, (98, 30) gives 2 and (60,
                // 48) gives 3.
                if (right - 4 <= x && x <= right && bottom - 4 < y && y <= bottom)
                    handle_ = 1;
                else if (right - 4 <= x && x <= right && e->top <= y && y <= bottom)
                    handle_ = 2;
                else if (bottom - 4 <= y && y <= bottom && e->left <= x && x <= right)
                    handle_ = 3;
            }
        }
    } else if (dragState_ > 0) {
        setStatus(dragText);
        v.TrackRubberBand(x, y);
        showTracking();
    } else {
        setStatus(FormatText(msgMousePos_, FormatArgs(x, y)));
    }
    static const Qt::CursorShape cursors[] = {Qt::ArrowCursor, Qt::SizeFDiagCursor, Qt::SizeHorCursor,
                                              Qt::SizeVerCursor};
    // handle_ is the index into cursors, so a new handle value needs an entry there too.
    imgEdit->setCursor(cursors[handle_]);
}

void TFVisu::imgEditMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    if (visu_->pageId <= 0)
        return;
    TQz2Visu& v = *visu_;
    const int dx = x - mouseDown_.x(), dy = y - mouseDown_.y();
    // Remembered because the flag is cleared at once, while the end of the method still has to
    // know whether a drag offset was on screen.
    const bool wasMoving = v.moving;
    v.moving = false;
    if (tool_ == 1 && dragState_ > 0) {
        const int n = v.SelectedCount();
        // A click on one of several selected elements, put off from the press. The hit test uses
        // the press point, since the mouse may have drifted by up to 4 pixels.
        if (dragState_ == 2 && !moved_ && button == Qt::LeftButton) {
            SelectElement(v.HitTest(mouseDown_.x(), mouseDown_.y()), shift & Qt::ControlModifier);
        } else if (n > 0 && moved_ && dragState_ != 4) {
            // State 1 gets here as well: pressing an unselected element selects it, so press and
            // drag in one go moves it.
            v.MoveSelection(dx, dy, false);
        } else if (n == 0 || moved_ || dragState_ == 4) {
            if (dragState_ == 3 && button == Qt::LeftButton)
                v.EndRubberBand(x, y);
            else if (dragState_ == 4 && button == Qt::LeftButton)
                v.EndResize(x, y);
        } else if (!v.current) {
            v.current = v.HitTest(x, y);
        }
        if (v.SelectedCount() == 0)
            setStatus({});
        dragState_ = 0;
        v.bandActive = false;
        v.resizing = nullptr;
        ShowCanvas();
        UpdateControls();
        // The press left currentElementId_ at 0 for empty ground or a deselected element, which
        // gives menu 2; otherwise menu 1 opens for the element.
        if (button == Qt::RightButton && !moved_) {
            popupKind_ = currentElementId_ > 0 ? 1 : 2;
            popItemPopup(popupKind_);
            popItem->popup(imgEdit->mapToGlobal(QPoint(x, y)));
        }
        return;
    }
    if (tool_ >= 2 && dragState_ > 0) {
        v.EndRubberBand(x, y);
        dragState_ = 0;
        // A drag may run in any direction. Pressing at (100, 80) and releasing at (40, 60) gives
        // left 40, top 60, width 60 and height 20.
        const int left = std::min(x, mouseDown_.x()), top = std::min(y, mouseDown_.y());
        const bool click = dx == 0 && dy == 0;
        // -1 stands for a click without a size. Text and boxes get a default size in the switch;
        // symbols and cameras write their own form of it.
        const int w = click ? -1 : std::abs(dx), h = click ? -1 : std::abs(dy);
        // Copied because tbDsClick(1) overwrites tool_ before the switch reads it.
        const int tool = tool_;
        tbDsClick(1);
        ShowCanvas();
        switch (tool) {
        case 2: NewSymbolElement(left, top, w, h); break;
        case 3: click ? NewTextElement(left, top, 120, 20, 0) : NewTextElement(left, top, w, h, 0); break;
        case 4: click ? NewBoxElement(left, top, 75, 75, 0) : NewBoxElement(left, top, w, h, 0); break;
        default: NewCameraElement(left, top, w, h); break;
        }
    }
    dragState_ = 0;
    // Tool 1 with a drag running has returned above, so this covers a release whose drag was
    // already ended elsewhere.
    if (wasMoving)
        ShowCanvas();
    UpdateControls();
}

void TFVisu::imgEditDblClick()
{
    // The second press of a double click; the release that follows it is
    // the one the flag swallows.
    ignoreMouseDown_ = true;
    dragState_ = 0;
    tbDsClick(1);
    // Works on currentElementId_, which the press of the first click has set.
    EditCurrentElement();
    UpdateControls();
}

// --- Keyboard --------------------------------------------------------------------------------

bool TFVisu::ApplicationEvents1ShortCut(int key, Qt::KeyboardModifiers shift)
{
    // Returns whether the key counts as handled. Without a page no key does.
    TQz2Visu& v = *visu_;
    if (v.pageId <= 0)
        return false;
    const bool ctrl = shift & Qt::ControlModifier, sh = shift & Qt::ShiftModifier;
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (ctrl && key == Qt::Key_A) {
        v.SelectAll(true);
        ShowCanvas();
        UpdateControls();
        return true;
    }
    // While a drag runs, keys from here on are swallowed, so none can change the elements under
    // the mouse. Escape ends the drag unapplied: the release that follows finds dragState_ 0 and
    // moves or resizes nothing.
    if (dragState_ > 0) {
        if (key == Qt::Key_Escape) {
            dragState_ = 0;
            handle_ = 0;
            v.current = nullptr;
            v.moving = false;
            v.bandActive = false;
            v.resizing = nullptr;
            v.DeselectAll(true);
            v.Repaint();
            ShowCanvas();
            UpdateControls();
        }
        return true;
    }
    const int n = v.SelectedCount();
    if (n == 0) {
        if (ctrl && key == Qt::Key_V) {
            mnuPasteItemClick(false);
            return true;
        }
        // With nothing selected these keys have no effect but still count as handled.
        return arrow || key == Qt::Key_Delete || key == Qt::Key_Escape;
    }
    bool handled = true;
    // Turns the arrow into an offset: Left with step 5 gives (-5, 0), Down gives (0, 5).
    auto dir = [key](int step, int& dx, int& dy) {
        dx = key == Qt::Key_Left ? -step : key == Qt::Key_Right ? step : 0;
        dy = key == Qt::Key_Up ? -step : key == Qt::Key_Down ? step : 0;
    };
    int dx = 0, dy = 0;
    // Moves and resizes repaint only where the elements were and are.
    bool partial = false, idle = false;
    // Tested before Ctrl, so Ctrl+Shift with an arrow resizes and does not move.
    if (sh && arrow) {
        dir(1, dx, dy);
        v.ResizeSelection(dx, dy);
        partial = true;
    } else if (ctrl && arrow) {
        // With a grid of 8 this steps 16 pixels and a plain arrow 8; without a grid the steps are
        // 10 and 1.
        dir(v.grid ? 2 * v.GridSize() : 10, dx, dy);
        v.MoveSelection(dx, dy, true);
        partial = true;
    } else if (ctrl && key == Qt::Key_C) {
        mnuCutItemClick(2);
    } else if (ctrl && key == Qt::Key_X) {
        mnuCutItemClick(1);
    } else if (ctrl && key == Qt::Key_V) {
        mnuPasteItemClick(false);
    } else if (ctrl && key == Qt::Key_D) {
        mnuDuplicateItemClick();
    } else if (ctrl && key == Qt::Key_E) {
        if (n == 1)
            EditCurrentElement();
    } else if (!ctrl && !sh && arrow) {
        dir(v.grid ? v.GridSize() : 1, dx, dy);
        v.MoveSelection(dx, dy, true);
        partial = true;
    } else if (!ctrl && !sh && key == Qt::Key_Delete) {
        mnuDeleteItemClick();
    } else {
        handled = arrow || key == Qt::Key_Escape;
        // Nothing changed (a modifier key on its own, say): nothing to paint.
        idle = true;
    }
    if (v.current)
        setStatus(std::to_string(v.current->left) + ", " + std::to_string(v.current->top));
    if (partial)
        ShowCanvasChanged(QRegion());
    else if (!idle)
        ShowCanvas();
    UpdateControls();
    return handled;
}

// --- New elements ------------------------------------------------------------------------------

int TFVisu::newElement(const std::string& line, const char* setup, bool mark)
{
    // The line is added before the dialog opens, because the dialog works on a line index.
    // Cancelling, seen as an empty result, takes the line out again and returns 0; otherwise the
    // id of the new element is returned.
    TQz2Project& p = Project();
    const int index = p.AddLine(line, mark);
    int id = 0;
    {
        TokenDelimiterScope scope('|');
        id = TQz2Line(line).GetInt(2);
    }
    const std::string result = RunVisuItemDialog(
        this, setup, {visu_->pageId, design_, index, 0, 0, pageSize_.right, pageSize_.bottom});
    if (result.empty()) {
        DeleteElementLine(index, false);
        ShowCanvas();
        return 0;
    }
    // The old text is empty because the element had none before. The entry goes in before the
    // result is written.
    PushUndoLine(index, {});
    p.SetLineWithHistoryEx(visu_->pageId, 18001, design_, index, result);
    // Makes the new element the one ReloadPage selects, whatever was selected before.
    visu_->KeepOnly(id);
    ReloadPage(id);
    return id;
}

// A click passes w as -1 and writes 1|0|0 in fields 13 to 15; a drag of 60 by 40 writes 0|60|40.
int TFVisu::NewSymbolElement(int x, int y, int w, int h)
{
    TQz2Project& p = Project();
    const int id = p.NewID(), page = visu_->pageId;
    const std::string line =
        w < 0 ? FormatText("%d|%d|%d|%s|%d|%d|0|0|0|0|0|1|1|0|0", FormatArgs(18002, id, page, "S", x, y))
              : FormatText("%d|%d|%d|%s|%d|%d|0|0|0|0|0|1|0|%d|%d", FormatArgs(18002, id, page, "S", x, y, w, h));
    return newElement(line, "LoadSymbol");
}

int TFVisu::NewTextElement(int x, int y, int w, int h, int dynTextId)
{
    TQz2Project& p = Project();
    const int id = p.NewID(), page = visu_->pageId;
    // The default font exists per client, so design_ must be a valid client number; otherwise the
    // font field is 0.
    const int font = design_ >= 0 && design_ < TQz2Project::kMaxClients ? p.GetDefaultFontID(design_) : 0;
    const std::string line =
        dynTextId > 0
            ? FormatText("%d|%d|%d|%s|%d|%d|%d|%d|0|0|0|1||%d|%d|0|0|0|-1|1",
                         FormatArgs(18005, id, page, "T", x, y, w, h, dynTextId, font))
            : FormatText("%d|%d|%d|%s|%d|%d|%d|%d|0|0|0|0|STAT|0|%d|0|0|0|-1|1",
                         FormatArgs(18005, id, page, "T", x, y, w, h, font));
    return newElement(line, "LoadText");
}

int TFVisu::NewBoxElement(int x, int y, int w, int h, int dynBoxId)
{
    TQz2Project& p = Project();
    const int id = p.NewID(), page = visu_->pageId;
    // Field 12 tells the two forms apart: 1 is followed by dynBoxId, 0 by another 0.
    const std::string line =
        dynBoxId > 0 ? FormatText("%d|%d|%d|%s|%d|%d|%d|%d|0|0|0|1|%d||1",
                                  FormatArgs(18006, id, page, "B", x, y, w, h, dynBoxId))
                     : FormatText("%d|%d|%d|%s|%d|%d|%d|%d|0|0|0|0|0||1", FormatArgs(18006, id, page, "B", x, y, w, h));
    return newElement(line, "LoadBox");
}

int TFVisu::NewCameraElement(int x, int y, int w, int h)
{
    TQz2Project& p = Project();
    const int id = p.NewID(), page = visu_->pageId;
    // A size of -1 is written as an empty field: a click at (10, 20) ends in 10|20|||0|0|1.
    const std::string ws = w < 0 ? std::string() : std::to_string(w), hs = h < 0 ? std::string() : std::to_string(h);
    return newElement(FormatText("%d|%d|%d|%s|%d|%d|%s|%s|0|0|1", FormatArgs(18007, id, page, "C", x, y, ws, hs)),
                      "LoadCamera");
}

void TFVisu::EditCurrentElement()
{
    TQz2Project& p = Project();
    // The line is looked up by ID: a reorder may have moved it.
    const int index = currentElementId_ > 0 ? p.IDIndex.FindID(currentElementId_) : -1;
    if (index <= 0)
        return;
    const char* setup = nullptr;
    switch (p.IDIndex.GetType(index)) {
    case visu::kSymbolLine: setup = "LoadSymbol"; break;
    case visu::kTextLine: setup = "LoadText"; break;
    case visu::kBoxLine: setup = "LoadBox"; break;
    case visu::kCameraLine: setup = "LoadCamera"; break;
    default: return;
    }
    const std::string result =
        RunVisuItemDialog(this, setup, {visu_->pageId, design_, index, 0, 0, pageSize_.right, pageSize_.bottom});
    if (result.empty())
        return;
    // PushUndo gets only the index and not the old text, so it has to run while the line still
    // holds that text.
    PushUndo(index);
    p.SetLineWithHistoryEx(visu_->pageId, 18001, design_, index, result);
    visu_->KeepOnly(currentElementId_);
    ReloadPage(currentElementId_);
}

void TFVisu::DeleteElementLine(int lineIndex, bool mark)
{
    TQz2Project& p = Project();
    if (lineIndex <= 0 || lineIndex >= p.LineCount())
        return;
    int id = 0;
    {
        TokenDelimiterScope scope('|');
        // Read before the line goes, since the index no longer leads to this element afterwards.
        // The commands and undo entries are then removed by this id, so neither outlives the
        // element.
        id = TQz2Line(p.GetLine(lineIndex)).GetInt(2);
    }
    p.DeleteLine(lineIndex, mark);
    p.DeleteCommandsOf(id);
    undo_->Drop(id);
}

// --- Undo ---------------------------------------------------------------------------------------

void TFVisu::PushUndo(int lineIndex)
{
    undo_->PushUndo(lineIndex);
    tbUndo->setEnabled(!undo_->Empty());
}

void TFVisu::PushUndoLine(int lineIndex, const std::string& oldText)
{
    undo_->PushUndoLine(lineIndex, oldText);
    tbUndo->setEnabled(!undo_->Empty());
}

// When Undo reports that nothing was undone, the page is not reloaded. Otherwise the current
// element is selected again if no selection was kept, and the button follows what is left in the
// list.
void TFVisu::tbUndoClick()
{
    if (!undo_->Undo())
        return;
    ReloadPage(currentElementId_);
    tbUndo->setEnabled(!undo_->Empty());
}

void TFVisu::ClearUndo()
{
    undo_->Clear();
    tbUndo->setEnabled(false);
}

} // namespace qz
