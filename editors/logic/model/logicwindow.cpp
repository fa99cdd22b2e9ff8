// Page operations the editor window calls directly: selection, the mouse
// mode, the font, the move of a row into another box and block help.
#include "editors/logic/model/logicpage.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"

#include <algorithm>

namespace qz {

void TGuiDrawItems::ClearSelection()
{
    for (auto& it : Items)
        if (it)
            it->Selected = false;
    ClearInMark(true);
    ClearOutMark(true);
}

void TGuiDrawItems::CancelMouseMode(LogicCanvas& c)
{
    if (MouseMode == 0)
        return;
    MouseMode = 0;
    FrameShown = false;
    DragLineShown = false;
    BandShown = false;
    Current = -1;
    ClearInMark(true);
    ClearOutMark(true);
    Refresh(c, true);
}

void TGuiDrawItems::ApplyFont(LogicCanvas& c, const TFontSettings& font)
{
    for (auto& it : Items)
        if (it) {
            it->SetFont(font);
            it->Fit(c);
        }
    Refresh(c, true);
}

void TGuiDrawItems::EditInitValue(LogicCanvas& c)
{
    TGuiDrawItem* it = GetItem(InItem);
    if (!InMarked || !it)
        return;
    if (it->EditInput(PageID, InPin, 0)) {
        it->Fit(c);
        Refresh(c, true);
    }
}

namespace {

// Moves a row line into another box: row counts, the row's box and number,
// the numbers of the rows behind it and the connections bound to them.
// boxField/pinField: where a connection names the box and its pin.
bool moveRow(TQz2Project& p, int pageId, int rowLine, int sourceLine, int targetLine, int boxField, int pinField)
{
    if (rowLine <= 0 || sourceLine <= 0 || targetLine <= 0 || sourceLine == targetLine)
        return false;
    TQz2Line row(p.GetLine(rowLine)), src(p.GetLine(sourceLine)), dst(p.GetLine(targetLine));
    const int rowType = row.GetIntDef(1, 0);
    const int srcId = src.GetIntDef(2, 0), dstId = dst.GetIntDef(2, 0);
    const int oldNumber = row.GetIntDef(6, 0);
    const int newNumber = dst.GetIntDef(8, 0) + 1;
    src.SetInt(8, std::max(0, src.GetIntDef(8, 0) - 1));
    dst.SetInt(8, newNumber);
    p.SetLine(sourceLine, src.GetText());
    p.SetLineEx(targetLine, dst.GetText(), true);
    row.SetInt(4, dstId);
    row.SetInt(6, newNumber);
    p.SetLine(rowLine, row.GetText());
    for (int i = 0; i < p.LineCount(); ++i) {
        const int type = p.IDIndex.GetType(i);
        if (p.IDIndex.GetField3(i) != pageId || (type != 20105 && type != rowType) || i == rowLine)
            continue;
        TQz2Line l(p.GetLine(i));
        if (type == rowType) {
            if (l.GetIntDef(4, 0) == srcId && l.GetIntDef(6, 0) > oldNumber) {
                l.SetInt(6, l.GetIntDef(6, 0) - 1);
                p.SetLine(i, l.GetText());
            }
            continue;
        }
        if (l.GetIntDef(boxField, 0) != srcId)
            continue;
        const int pin = l.GetIntDef(pinField, 0);
        if (pin == oldNumber - 1) {
            l.SetInt(boxField, dstId);
            l.SetInt(pinField, newNumber - 1);
        } else if (pin > oldNumber - 1) {
            l.SetInt(pinField, pin - 1);
        } else {
            continue;
        }
        p.SetLine(i, l.GetText());
    }
    return true;
}

} // namespace

// side 2: the marked row of an input box (connections name it in fields 7
// and 8); side 1: the marked row of an output box (fields 5 and 6).
bool TGuiDrawItems::moveMarkedRow(LogicCanvas& c, int target, int side)
{
    const bool inputBox = side == 2;
    TGuiDrawItem* it = GetItem(inputBox ? OutItem : InItem);
    TGuiDrawItem* to = GetItem(target);
    const TItemChild* pin = it ? it->GetPin(side, inputBox ? OutPin : InPin) : nullptr;
    if (!(inputBox ? OutMarked : InMarked) || !pin || !to || to->Kind != (inputBox ? ikInputBox : ikOutputBox)
        || pin->LineIndex < 0)
        return false;
    ClearClipboard();
    const bool moved = moveRow(Project, PageID, pin->LineIndex, it->LineIndex, to->LineIndex, inputBox ? 7 : 5,
                               inputBox ? 8 : 6);
    if (inputBox)
        ClearOutMark(true);
    else
        ClearInMark(true);
    if (!moved)
        Refresh(c, true);
    return moved;
}

bool TGuiDrawItems::MoveOutRowTo(LogicCanvas& c, int target) { return moveMarkedRow(c, target, 2); }
bool TGuiDrawItems::MoveInRowTo(LogicCanvas& c, int target) { return moveMarkedRow(c, target, 1); }

std::string TGuiDrawItems::BlockHelpPage() const
{
    const TGuiDrawItem* it = GetItem(Current);
    if (!it || it->Kind != ikBlock || it->GateID <= 0)
        return {};
    const int g = App.FindGate(it->GateID);
    if (g < 0 || App.Gates[size_t(g)].HelpPage.empty())
        return {};
    return "log" + std::to_string(it->GateID);
}

} // namespace qz
