// Cut, copy and paste of the elements of a logic page. The clipboard holds
// references to project lines; Paste reads the source page's lines and
// writes new or moved ones.
#include "editors/logic/model/logicpage.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>

namespace qz {

namespace {

// Zero marks a kind the clipboard does not take; FillClipboard skips such items.
int lineTypeOfKind(int kind)
{
    switch (kind) {
    case ikBlock: return 20101;
    case ikText: return 20106;
    case ikInputBox: return 20107;
    case ikOutputBox: return 20109;
    default: return 0;
    }
}

// Field of the group number by line type.
int groupField(int type)
{
    switch (type) {
    case 20101: return 10;
    case 20106: return 8;
    case 20107: case 20109: return 9;
    default: return 0;
    }
}

// One connection of the source page, with its line and both ends. In flags, 2 says that the
// element on the input end was pasted and 4 the one on the output end, so 6 is a connection wholly
// inside the pasted set and 2 or 4 one that crosses its edge. Pins count from 0, box rows from 1.
struct TConnNote {
    int index;
    int inId, inPin, outId, outPin;
    int flags = 0;
};

} // namespace

void TGuiDrawItems::ClearClipboard()
{
    ClipMode = 0;
    ClipPageID = 0;
    ClipItems.clear();
}

// Notes the selected elements by line type and ID, not by content: Paste reads their lines anew,
// so later edits come along. A cut changes nothing in the project until it is pasted.
void TGuiDrawItems::FillClipboard(int mode)
{
    ClearClipboard();
    ClipMode = mode;
    ClipPageID = PageID;
    int left = INT_MAX, top = INT_MAX;
    for (int i = 0; i < Count(); ++i) {
        TGuiDrawItem* it = GetItem(i);
        if (!it || !it->Selected || !lineTypeOfKind(it->Kind))
            continue;
        ClipItems.push_back({it->LineIndex, i, it->ID, lineTypeOfKind(it->Kind), 0, it->X, it->Y});
        left = std::min(left, it->X);
        top = std::min(top, it->Y);
    }
    if (ClipItems.empty()) {
        ClearClipboard();
        return;
    }
    ClipLeft = left;
    ClipTop = top;
    // Offsets from the top left corner of the selection: elements at x 100 and 140 get 0 and 40.
    for (TLoguiCopy& e : ClipItems) {
        e.DX -= left;
        e.DY -= top;
    }
}

// Elements that shared a group in the source share a new one in the copy: the first one with group
// 7 draws a fresh number, the next one finds the pair and gets the same. Zero stands for no group
// and stays zero.
int TGuiDrawItems::MapGroup(std::vector<std::pair<int, int>>& map, int group)
{
    if (group == 0)
        return 0;
    for (const auto& [from, to] : map)
        if (from == group)
            return to;
    const int fresh = Project.NewUID();
    map.emplace_back(group, fresh);
    return fresh;
}

// Works in passes: it notes the lines of the source page, moves or copies the elements, then
// settles the connections, the boundary boxes and the references between rows, which need the new
// IDs of all elements. The IDs pasted are added to ids. The result is false when no element was
// copied or taken to another page, which includes a cut pasted on its own page, handled as a plain
// move. The right edge and scroll position serve the boundary boxes alone.
bool TGuiDrawItems::Paste(LogicCanvas& c, bool atMouse, std::vector<int>& ids, int rightEdge, int scrollX,
                          int scrollY)
{
    if (!HasClipboard() || PageID <= 0)
        return false;
    TQz2Project& p = Project;
    const int source = ClipPageID, target = PageID;
    const bool cut = ClipMode == 1, samePage = source == target;
    int baseX = ClipLeft, baseY = ClipTop;
    // Without a mouse position the elements keep their place, moved by 5 on their own page so that
    // they do not lie exactly on the originals.
    if (atMouse) {
        baseX = DownX;
        baseY = DownY;
    } else if (samePage) {
        baseX += 5;
        baseY += 5;
    }

    // The source page's lines, noted once.
    std::vector<TConnNote> conns;
    std::map<int, int> boxType;                                // box ID -> 20107 / 20109
    std::map<int, std::vector<int>> rowsOfBox;                 // box ID -> row lines
    std::map<int, std::vector<int>> fixedOfBlock;              // block ID -> 20111 lines
    std::vector<std::pair<int, int>> targetRows;               // kind-3 input rows: line, target row ID
    for (int i = 0; i < p.LineCount(); ++i) {
        const int type = p.IDIndex.GetType(i);
        if (type < 20105 || type > 20111)
            continue;
        // Taken before the page test below, because a row on any page may point to an output row
        // that a cut takes along.
        if (type == 20108 && TQz2Line(p.GetLine(i)).GetIntDef(7, 0) == 3)
            targetRows.emplace_back(i, TQz2Line(p.GetLine(i)).GetIntDef(9, 0));
        if (p.IDIndex.GetField3(i) != source)
            continue;
        TQz2Line l(p.GetLine(i));
        switch (type) {
        case 20105:
            conns.push_back({i, l.GetIntDef(5, 0), l.GetIntDef(6, 0), l.GetIntDef(7, 0), l.GetIntDef(8, 0)});
            break;
        case 20107: case 20109: boxType[l.GetIntDef(2, 0)] = type; break;
        case 20108: case 20110: rowsOfBox[l.GetIntDef(4, 0)].push_back(i); break;
        case 20111: fixedOfBlock[l.GetIntDef(4, 0)].push_back(i); break;
        default: break;
        }
    }

    std::vector<std::pair<int, int>> groups;
    std::map<int, int> newIdOf;      // old element ID -> new ID (copy) or the same (cut)
    std::map<int, int> newRowOf;     // old output row ID -> new one (copied along)
    std::set<int> movedConnectors;   // connector rows moved with a cut output box
    struct TOpenRef {
        int line, oldPage, oldRow;
    };
    std::vector<TOpenRef> openRefs;
    bool written = false;
    // Pass true when field 3 changes: the index answers for that field, and a stale entry would
    // leave the line on its old page.
    auto setField = [&](int index, int field, const std::string& value, bool withIndex) {
        TQz2Line l(p.GetLine(index));
        l.SetStr(field, value);
        if (withIndex)
            p.SetLineAndIndex(index, l.GetText(), true);
        else
            p.SetLineEx(index, l.GetText(), true);
    };

    for (TLoguiCopy& e : ClipItems) {
        // Looked up again by ID, since the element may have been deleted or moved to another page
        // after it was noted.
        const int li = p.IDIndex.FindTypeID(e.LineType, e.OldID);
        if (li < 0 || p.IDIndex.GetField3(li) != source)
            continue; // the element is gone from its page
        const int x = baseX + e.DX, y = baseY + e.DY;
        // A move within the page goes through the item itself. IDs and connections stay as they
        // are, so none of the later passes is needed.
        if (cut && samePage) {
            const int idx = FindItemByID(e.OldID);
            if (TGuiDrawItem* it = GetItem(idx)) {
                it->SetX(x);
                it->SetY(y);
                it->Selected = true;
                it->Fit(c);
                it->Save();
            }
            continue;
        }
        TQz2Line l(p.GetLine(li));
        const int type = e.LineType;
        // A cut keeps the ID, so what refers to the element stays right and just its page and
        // position change; the lines that hang off it have to follow to the same page.
        if (cut) {
            e.NewID = e.OldID;
            l.SetInt(3, target);
            l.SetInt(6, x);
            l.SetInt(7, y);
            p.SetLineAndIndex(li, l.GetText(), true);
            if (type == 20101)
                for (int f : fixedOfBlock[e.OldID])
                    setField(f, 3, std::to_string(target), true);
            if (type == 20107 || type == 20109)
                for (int r : rowsOfBox[e.OldID]) {
                    TQz2Line row(p.GetLine(r));
                    row.SetInt(3, target);
                    // The row points to an output row on the source page. Whether that one is
                    // pasted too is known after the last element, so the reference is cleared now
                    // and settled from openRefs.
                    if (type == 20107 && row.GetIntDef(7, 0) == 3 && row.GetIntDef(8, 0) == source) {
                        openRefs.push_back({r, row.GetIntDef(8, 0), row.GetIntDef(9, 0)});
                        row.SetInt(8, -1);
                        row.SetInt(9, -1);
                    }
                    if (type == 20109 && row.GetIntDef(7, 0) == 2)
                        movedConnectors.insert(row.GetIntDef(2, 0));
                    p.SetLineAndIndex(r, row.GetText(), true);
                }
        } else {
            e.NewID = p.NewID();
            l.SetInt(2, e.NewID);
            l.SetInt(3, target);
            l.SetInt(6, x);
            l.SetInt(7, y);
            if (type == 20101 && l.GetIntDef(9, 0) > 0)
                l.SetInt(9, p.NewUID());
            if (const int g = groupField(type); g && l.Count() >= g)
                l.SetInt(g, MapGroup(groups, l.GetIntDef(g, 0)));
            if (type == 20101)
                for (int f : fixedOfBlock[e.OldID]) {
                    TQz2Line fix(p.GetLine(f));
                    fix.SetInt(3, target);
                    fix.SetInt(4, e.NewID);
                    p.AddLine(fix.GetText(), true);
                }
            if (type == 20107 || type == 20109)
                for (int r : rowsOfBox[e.OldID]) {
                    TQz2Line row(p.GetLine(r));
                    const int oldRow = row.GetIntDef(2, 0);
                    const int newRow = oldRow > 0 ? p.NewID() : 0;
                    row.SetInt(2, newRow);
                    row.SetInt(3, target);
                    row.SetInt(4, e.NewID);
                    bool open = false;
                    int oldPage = 0, oldTarget = 0;
                    if (type == 20107 && row.GetIntDef(7, 0) == 3 && row.GetIntDef(8, 0) == source) {
                        open = true;
                        oldPage = row.GetIntDef(8, 0);
                        oldTarget = row.GetIntDef(9, 0);
                        row.SetInt(8, -1);
                        row.SetInt(9, -1);
                    }
                    const int added = p.AddLine(row.GetText(), true);
                    if (open)
                        openRefs.push_back({added, oldPage, oldTarget});
                    // The new row ID serves references and commands; commands are copied for rows
                    // of kind 1 whose field 9 is above zero.
                    if (type == 20109) {
                        newRowOf[oldRow] = newRow;
                        if (row.GetIntDef(7, 0) == 1 && row.GetIntDef(9, 0) > 0)
                            p.CopyCommands(oldRow, newRow);
                    }
                }
            p.AddLine(l.GetText(), true);
        }
        written = true;
        newIdOf[e.OldID] = e.NewID;
        ids.push_back(e.NewID);
        for (TConnNote& n : conns) {
            if (n.inId == e.OldID)
                n.flags |= 2;
            if (n.outId == e.OldID)
                n.flags |= 4;
        }
    }

    // The moved connector rows keep their IDs, so input rows elsewhere need just the new page.
    if (cut)
        for (const auto& [line, row] : targetRows)
            if (movedConnectors.count(row))
                setField(line, 8, std::to_string(target), false);

    if (written) {
        bool inOnly = false, outOnly = false;
        for (const TConnNote& n : conns) {
            inOnly |= n.flags == 2;
            outOnly |= n.flags == 4;
        }
        struct TBoundary {
            int id = 0, line = -1, rows = 0;
        } inBox, outBox;
        // Starts with zero rows in field 8; the count is put in once the connections have been
        // gone through.
        auto addBox = [&](int type, const char* key, int x, int y) {
            TBoundary b;
            b.id = p.NewID();
            TQz2Line l;
            l.AddInt(type);
            l.AddInt(b.id);
            l.AddInt(target);
            l.AddInt(0);
            l.AddStr(App.GetText("msg", key));
            l.AddInt(x);
            l.AddInt(y);
            l.AddInt(0);
            b.line = p.AddLine(l.GetText(), true);
            return b;
        };
        // Across pages, a connection with one end left behind may be rerouted over a new box that
        // stands for the other end: an input box when the pasted element receives, an output box
        // when it sends.
        if (!samePage && inOnly)
            inBox = addBox(20107, "logui_ibcopy", scrollX + 10, scrollY + 10);
        if (!samePage && outOnly)
            outBox = addBox(20109, "logui_obcopy", rightEdge - 150, scrollY + 10);
        // Row numbers start at 1, so the zero that a first lookup creates means not copied yet.
        std::map<std::pair<int, int>, int> copiedRow; // (box ID, row number) -> boundary row number
        std::vector<int> crossed;
        auto rowLine = [&](int box, int number) {
            for (int r : rowsOfBox[box])
                if (TQz2Line(p.GetLine(r)).GetIntDef(6, 0) == number)
                    return r;
            return -1;
        };
        auto addConn = [&](int inId, int inPin, int outId, int outPin, const std::string& negated) {
            TQz2Line l;
            l.AddInt(20105);
            l.AddInt(0);
            l.AddInt(target);
            l.AddInt(0);
            l.AddInt(inId);
            l.AddInt(inPin);
            l.AddInt(outId);
            l.AddInt(outPin);
            l.AddStr(negated);
            p.AddLine(l.GetText(), true);
        };
        for (const TConnNote& n : conns) {
            if (n.flags == 0)
                continue;
            const std::string negated = TQz2Line(p.GetLine(n.index)).GetStr(9);
            if (n.flags == 6) {
                if (cut)
                    setField(n.index, 3, std::to_string(target), true);
                else
                    addConn(newIdOf[n.inId], n.inPin, newIdOf[n.outId], n.outPin, negated);
                continue;
            }
            if (samePage) {
                // A copy on its own page keeps the outside wiring.
                if (!cut)
                    addConn(n.flags == 2 ? newIdOf[n.inId] : n.inId, n.inPin,
                            n.flags == 4 ? newIdOf[n.outId] : n.outId, n.outPin, negated);
                continue;
            }
            if (cut)
                crossed.push_back(n.index);
            // Pin 2 of a box is row 3, hence the added 1. Only an end at a box of the matching
            // type is rebuilt; a connection to a block left behind gets no boundary row.
            if (n.flags == 2 && boxType[n.outId] == 20107) {
                const int r = rowLine(n.outId, n.outPin + 1);
                if (r < 0)
                    continue;
                // Several connections from one row share one boundary row: the first makes it, the
                // rest reuse its number.
                int& number = copiedRow[{n.outId, n.outPin + 1}];
                if (number == 0) {
                    TQz2Line row(p.GetLine(r));
                    number = ++inBox.rows;
                    row.SetInt(3, target);
                    row.SetInt(4, inBox.id);
                    row.SetInt(6, number);
                    p.AddLine(row.GetText(), true);
                }
                addConn(newIdOf[n.inId], n.inPin, inBox.id, number - 1, negated);
            } else if (n.flags == 4 && boxType[n.inId] == 20109) {
                const int r = rowLine(n.inId, n.inPin + 1);
                if (r < 0)
                    continue;
                int& number = copiedRow[{n.inId, n.inPin + 1}];
                if (number == 0) {
                    TQz2Line row(p.GetLine(r));
                    const int oldRow = row.GetIntDef(2, 0);
                    const int newRow = p.NewID();
                    number = ++outBox.rows;
                    row.SetInt(2, newRow);
                    row.SetInt(3, target);
                    row.SetInt(4, outBox.id);
                    row.SetInt(6, number);
                    p.AddLine(row.GetText(), true);
                    newRowOf[oldRow] = newRow;
                    if (row.GetIntDef(7, 0) == 1 && row.GetIntDef(9, 0) > 0)
                        p.CopyCommands(oldRow, newRow);
                }
                addConn(outBox.id, number - 1, newIdOf[n.outId], n.outPin, negated);
            }
        }
        for (TBoundary* b : {&inBox, &outBox}) {
            if (b->line < 0)
                continue;
            // A box that got no row, for instance when the ends left behind were blocks, is taken
            // out again.
            if (b->rows > 0)
                setField(b->line, 8, std::to_string(b->rows), false);
            else
                p.DeleteLine(b->line, true);
        }
        for (const TOpenRef& r : openRefs) {
            TQz2Line row(p.GetLine(r.line));
            // In order: the target row was copied, so the reference follows to the copy; it moved
            // along, so its ID stands and the page changes; or it stayed, and the reference
            // returns to the old page and row.
            if (auto it = newRowOf.find(r.oldRow); it != newRowOf.end()) {
                row.SetInt(8, target);
                row.SetInt(9, it->second);
            } else if (cut && movedConnectors.count(r.oldRow)) {
                row.SetInt(8, target);
                row.SetInt(9, r.oldRow);
            } else {
                row.SetInt(8, r.oldPage);
                row.SetInt(9, r.oldRow);
            }
            p.SetLineEx(r.line, row.GetText(), true);
        }
        for (int index : crossed)
            p.DeleteLine(index, true);
    }
    // The elements have left their old place, so a cut is good for one paste; a copy can be pasted
    // again.
    if (cut)
        ClearClipboard();
    if (!written)
        Repaint(c, true);
    return written;
}

} // namespace qz
