// Connections, fixed values of block inputs and the rows of input and
// output boxes: pins in memory, the page's lines and the far ends in step.
#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/logic/model/logicpage.h"
#include "editors/logic/model/logictexts.h"

#include <algorithm>

namespace qz {

namespace {

// Index 0, negative indexes and indexes past the end all give empty text, so a pin that has no
// stored line can be parsed without a check first.
std::string lineText(TQz2Project& p, int index) { return index > 0 && index < p.LineCount() ? p.GetLine(index) : ""; }

// Sets one field of a line and stores it (with or without the modified mark).
void setField(TQz2Project& p, int index, int field, const std::string& value, bool mark)
{
    if (index <= 0 || index >= p.LineCount() || p.GetLine(index).empty())
        return;
    TQz2Line l(p.GetLine(index));
    // Padding comes first so that a short line already has the field when SetStr writes to it.
    l.PadTo(field, "0");
    l.SetStr(field, value);
    p.SetLineEx(index, l.GetText(), mark);
}

int getField(TQz2Project& p, int index, int field) { return TQz2Line(lineText(p, index)).GetInt(field); }

} // namespace

// ---- Connections ---------------------------------------------------------------------

int TGuiDrawItem::Connect(int pageId, int ownIndex, int outPin, int outItem, int inPin)
{
    TQz2Project& p = project();
    TGuiDrawItem* out = Page->GetItem(outItem);
    TItemChild* in = GetPin(1, inPin);
    TItemChild* op = out ? out->GetPin(2, outPin) : nullptr;
    if (!in || !op)
        return -1;
    const int no = Page->NewConnNo();
    // The line is added as a placeholder first, because the input end has to store its index.
    // WriteConnLine fills in the real fields once both ends have accepted.
    const int line = p.AddLine("20105|0|" + std::to_string(pageId) + "|0|0|0|0|0|0", false);
    if (in->AddConn(no, outItem, false, line, outPin)) {
        // The output end gets line index -1: the stored line belongs to the input end. Code that
        // starts from an output must find the partner entry by connection number to reach the
        // line.
        if (op->AddConn(no, ownIndex, false, -1, inPin)) {
            WriteConnLine(line, pageId, false, outPin, out->ID, inPin);
            return line;
        }
        // The output refused, so the entry just made on the input is taken back before the
        // placeholder line goes too.
        in->Conns.pop_back();
    }
    p.DeleteLine(line, false);
    return -1;
}

// Writes the whole line anew, with this item as the input side. Counted from 1, field 5 is the
// input item's ID, 6 the input pin, 7 the output item's ID, 8 the output pin and 9 the negation.
// shiftRowConns rewrites fields 6 and 8 on its own, so this order must stay in step with it. Pins
// are stored counting from 0.
void TGuiDrawItem::WriteConnLine(int lineIndex, int pageId, bool negated, int outPin, int outItemId, int inPin)
{
    TQz2Line l;
    l.AddInt(20105);
    l.AddInt(0);
    l.AddInt(pageId);
    l.AddInt(0);
    l.AddInt(ID);
    l.AddInt(inPin);
    l.AddInt(outItemId);
    l.AddInt(outPin);
    l.AddStr(negated ? "1" : "0");
    project().SetLine(lineIndex, l.GetText());
}

// Removes each connection's line and its partner entry at the output end, then empties the input's
// own lists. The far items are fitted here; fitting this item is left to the caller.
void TGuiDrawItem::ClearInConns(LogicCanvas& c, int input)
{
    TItemChild* in = GetPin(1, input);
    if (!in)
        return;
    for (const TFKConn& e : in->Conns) {
        project().DeleteLineMarked(e.LineIndex);
        TGuiDrawItem* far = Page->GetItem(e.PartnerItem);
        if (TItemChild* op = far ? far->GetPin(2, e.PartnerPin) : nullptr) {
            // The partner is found by connection number, since its position in the output's list
            // says nothing about its position here.
            const int k = op->FindConn(e.ConnNo);
            if (k >= 0)
                op->Conns.erase(op->Conns.begin() + k);
            far->Fit(c);
        }
    }
    in->Conns.clear();
    in->SortedConns.clear();
}

// Works from the output end, whose entries hold no line index, so each line is reached through the
// partner entry on the far input. If that partner is missing, an error is shown and the loop goes
// on; this output's lists are emptied in any case.
void TGuiDrawItem::ClearOutConns(LogicCanvas& c, int output)
{
    TItemChild* op = GetPin(2, output);
    if (!op)
        return;
    for (const TFKConn& e : op->Conns) {
        TGuiDrawItem* far = Page->GetItem(e.PartnerItem);
        TItemChild* in = far ? far->GetPin(1, e.PartnerPin) : nullptr;
        const int k = in ? in->FindConn(e.ConnNo) : -1;
        if (k < 0) {
            ShowBuiltInError(Page->App, "SYSTEM-FEHLER: Kein Gegenstück gefunden! (OutFK)");
            continue;
        }
        // The line index is read from the far entry, so the line has to be deleted before that
        // entry is erased.
        project().DeleteLineMarked(in->Conns[size_t(k)].LineIndex);
        in->Conns.erase(in->Conns.begin() + k);
        far->Fit(c);
    }
    op->Conns.clear();
    op->SortedConns.clear();
}

void TGuiDrawItem::DeleteInConn(LogicCanvas& c, int input, int connNo)
{
    TItemChild* in = GetPin(1, input);
    const int k = in ? in->FindConn(connNo) : -1;
    if (k < 0)
        return;
    // A copy, so the partner's item, pin and line index do not depend on the list entry that is
    // erased at the end.
    const TFKConn e = in->Conns[size_t(k)];
    project().DeleteLineMarked(e.LineIndex);
    TGuiDrawItem* far = Page->GetItem(e.PartnerItem);
    if (TItemChild* op = far ? far->GetPin(2, e.PartnerPin) : nullptr) {
        const int m = op->FindConn(connNo);
        if (m >= 0)
            op->Conns.erase(op->Conns.begin() + m);
        far->Fit(c);
    }
    in->Conns.erase(in->Conns.begin() + k);
    in->SortedConns.clear();
}

// An unknown connection number, such as the -1 left after a deletion, finds no entry and changes
// nothing.
void TGuiDrawItem::ToggleNegation(int input, int connNo)
{
    TItemChild* in = GetPin(1, input);
    const int k = in ? in->FindConn(connNo) : -1;
    if (k < 0)
        return;
    in->Conns[size_t(k)].Negated = !in->Conns[size_t(k)].Negated;
    in->Conns[size_t(k)].Save(project());
}

void TGuiDrawItem::SetNegation(int input, bool negated)
{
    TItemChild* in = GetPin(1, input);
    if (!in)
        return;
    for (TFKConn& e : in->Conns) {
        e.Negated = negated;
        e.Save(project());
    }
}

// ---- Fixed values and rows ------------------------------------------------------------

bool TGuiDrawItem::EditInput(int pageId, int input, int mode)
{
    TItemChild* in = GetPin(1, input);
    if (!in)
        return false;
    TQz2Project& p = project();
    TQz2App& app = Page->App;
    TLogicServices& s = Page->Services();
    bool changed = false;
    if (Kind == ikBlock) {
        std::string v;
        const bool text = in->ValueType != 0;
        if (s.AskInput(text ? 0 : 4, app.GetText("msg", "logui_av"), app.GetText("msg", "logui_avmsg"), in->Value, v,
                       text ? 0 : 20, true)) {
            changed = true;
            in->Value = v;
            // Four cases follow from whether a line exists and whether the entry is empty. A new
            // value adds a line, an emptied one deletes the line and restores the default, a
            // changed one rewrites field 7, and an empty entry without a line just falls back to
            // the default.
            if (in->FixLineIndex < 0 && !v.empty()) {
                TQz2Line l;
                l.AddInt(20111);
                l.AddInt(0);
                l.AddInt(pageId);
                l.AddInt(ID);
                l.AddStr("");
                l.AddInt(input);
                l.AddStr(v);
                in->FixLineIndex = p.AddLine(l.GetText(), true);
            } else if (in->FixLineIndex >= 0 && v.empty()) {
                p.DeleteLineMarked(in->FixLineIndex);
                in->FixLineIndex = -1;
                in->Value = in->DefaultValue;
            } else if (in->FixLineIndex >= 0) {
                setField(p, in->FixLineIndex, 7, v, true);
            } else {
                in->Value = in->DefaultValue;
            }
        }
    } else if (Kind == ikOutputBox && in->RowKind == 1) {
        TQz2Line l(lineText(p, in->LineIndex));
        if (mode == 1 && in->LineIndex > 0) {
            const int id = s.PickCommObject(l.GetInt(8));
            if (id > 0) {
                setField(p, in->LineIndex, 8, std::to_string(id), true);
                // The line is read again after the change, so the pin is rebuilt from the stored
                // name, object and command count and not from the old text in l.
                TQz2Line n(lineText(p, in->LineIndex));
                SetOutputObjectRow(input, in->LineIndex, n.GetStr(5), n.GetInt(8), n.GetInt(9));
                changed = true;
            }
        } else {
            int obj = 0, cmds = 0;
            if (EditOutputRow(in->LineIndex, obj, cmds)) {
                TQz2Line n(lineText(p, in->LineIndex));
                SetOutputObjectRow(input, in->LineIndex, n.GetStr(5), n.GetInt(8), n.GetInt(9));
                changed = true;
            }
        }
    } else if (Kind == ikOutputBox && in->RowKind == 2) {
        std::string v;
        if (s.AskInput(0, app.GetText("msg", "logui_conn"), app.GetText("msg", "logui_connmsg"), in->GetLine(0), v, 20,
                       false)
            && !v.empty()) {
            // The name is cut to 20 here as well, whatever the dialog returned, so the line and
            // the pin get the same text.
            v = v.substr(0, 20);
            setField(p, in->LineIndex, 5, v, true);
            SetOutputConnectorRow(input, in->LineIndex, v);
            changed = true;
        }
    }
    // The item's input mark is dropped whether or not anything was edited.
    MarkInput(-1, false);
    return changed;
}

// An empty result from the editor means no change: the line and both output parameters stay as
// they were. Otherwise the returned text replaces the whole line, and fields 8 and 9 give the
// object and the command count.
bool TGuiDrawItem::EditOutputRow(int lineIndex, int& objectId, int& commandCount)
{
    const std::string text = Page->Services().EditLogicOutput(lineIndex);
    if (text.empty())
        return false;
    project().SetLine(lineIndex, text);
    TQz2Line l(text);
    objectId = l.GetInt(8);
    commandCount = l.GetInt(9);
    return true;
}

// Keeps field 8 of the box's own line equal to its number of rows. Rows are outputs in an input
// box and inputs in an output box. The count comes from the pins in memory, so call this after
// adding or erasing a pin.
void TGuiDrawItem::setBoxRowCount(bool mark)
{
    const int n = Kind == ikInputBox ? OutputCount() : InputCount();
    setField(project(), LineIndex, 8, std::to_string(n), mark);
}

// Kind 2 adds a communication object row, kind 3 a row that points to a target on a logic page;
// other kinds are refused. The choice is made before anything is stored, so cancelling leaves the
// project untouched.
bool TGuiDrawItem::NewInputBoxRow(int kind, int pageId)
{
    if (Kind != ikInputBox)
        return false;
    TLogicServices& s = Page->Services();
    int a = 0, b = 0;
    if (kind == 2) {
        a = s.PickCommObject(0);
        if (a <= 0)
            return false;
    } else if (kind == 3) {
        a = pageId;
        b = 0;
        if (!s.PickLogicConnectionTarget(a, b))
            return false;
    } else {
        return false;
    }
    TQz2Project& p = project();
    // The pin does not exist yet, hence the + 1. With two rows present, the box count becomes 3,
    // the new line gets row number 3, and the pin added below has index 2.
    setField(p, LineIndex, 8, std::to_string(OutputCount() + 1), true);
    TQz2Line l;
    l.AddInt(20108);
    l.AddInt(0);
    l.AddInt(pageId);
    l.AddInt(ID);
    l.AddStr("");
    l.AddInt(OutputCount() + 1);
    l.AddInt(kind);
    l.AddInt(a);
    if (kind == 3)
        l.AddInt(b);
    const int line = p.AddLine(l.GetText(), true);
    Outputs.emplace_back();
    const int row = OutputCount() - 1;
    if (kind == 2)
        SetObjectRow(row, line, a);
    else
        SetTargetRow(row, line, a, b);
    return true;
}

bool TGuiDrawItem::EditInputBoxRow(int row)
{
    TItemChild* r = GetPin(2, row);
    if (!r || Kind != ikInputBox)
        return false;
    TQz2Project& p = project();
    TLogicServices& s = Page->Services();
    TQz2Line l(lineText(p, r->LineIndex));
    bool changed = false;
    if (r->RowKind == 2) {
        const int id = s.PickCommObject(l.GetInt(8));
        if (id > 0) {
            setField(p, r->LineIndex, 8, std::to_string(id), true);
            SetObjectRow(row, r->LineIndex, id);
            changed = true;
        }
    } else if (r->RowKind == 3) {
        int page = l.GetInt(8), rowId = 0;
        if (s.PickLogicConnectionTarget(page, rowId)) {
            TQz2Line n(lineText(p, r->LineIndex));
            // Fields 8 and 9 hold the target's page and row. Both are set on one copy of the line,
            // so the pair is stored together.
            n.PadTo(9, "0");
            n.SetInt(8, page);
            n.SetInt(9, rowId);
            p.SetLine(r->LineIndex, n.GetText());
            SetTargetRow(row, r->LineIndex, page, rowId);
            changed = true;
        }
    }
    MarkOutput(-1, false);
    return changed;
}

// The row's line must already be stored. The pin is appended first, so that the box count includes
// it and InputCount() - 1 is its index.
void TGuiDrawItem::AddObjectRow(int lineIndex, int objectId, int commandCount)
{
    Inputs.emplace_back();
    Inputs.back().IsInput = true;
    setBoxRowCount(false);
    TQz2Line l(lineText(project(), lineIndex));
    SetOutputObjectRow(InputCount() - 1, lineIndex, l.GetStr(5), objectId, commandCount);
}

void TGuiDrawItem::AddConnectorRow(int lineIndex, const std::string& name)
{
    Inputs.emplace_back();
    Inputs.back().IsInput = true;
    setBoxRowCount(false);
    SetOutputConnectorRow(InputCount() - 1, lineIndex, name);
}

// Updates stored numbers and the far entries but does not move the pin itself. For output row 2
// with delta -1, to is 1: the row's line gets row number 2, counted from 1, while the connection
// lines and the far PartnerPin get pin 1, counted from 0.
void TGuiDrawItem::shiftRowConns(bool outputs, int row, int delta)
{
    // The row moved from pin `row` to pin row + delta: its line and the pin
    // numbers of its connections follow.
    TQz2Project& p = project();
    TItemChild* pin = GetPin(outputs ? 2 : 1, row);
    if (!pin)
        return;
    const int to = row + delta;
    setField(p, pin->LineIndex, 6, std::to_string(to + 1), false);
    for (TFKConn& e : pin->Conns) {
        TGuiDrawItem* far = Page->GetItem(e.PartnerItem);
        TItemChild* fp = far ? far->GetPin(outputs ? 1 : 2, e.PartnerPin) : nullptr;
        // Searching by connection number keeps this correct while two rows trade places, when pin
        // numbers alone would briefly be ambiguous. A connection without a partner entry is left
        // as it is.
        const int k = fp ? fp->FindConn(e.ConnNo) : -1;
        if (k < 0)
            continue;
        TFKConn& fe = fp->Conns[size_t(k)];
        fe.PartnerPin = to;
        // The line index sits at the input end: for a moved output that is the far entry, for a
        // moved input it is the pin's own entry.
        if (outputs)
            setField(p, fe.LineIndex, 8, std::to_string(to), false);
        else
            setField(p, e.LineIndex, 6, std::to_string(to), false);
    }
}

// Run after a row is erased, from the index of the gap. If row 1 of four goes, the old rows 2 and
// 3 already sit at 1 and 2, and their lines are given row numbers 2 and 3.
void TGuiDrawItem::RenumberRows(bool outputs, int firstRow)
{
    auto& pins = outputs ? Outputs : Inputs;
    for (int k = firstRow; k < int(pins.size()); ++k)
        shiftRowConns(outputs, k, 0); // the pin already sits at k: write k
}

// A row whose line is still used elsewhere is not deleted; its uses are shown and the result is
// false. Otherwise the order matters: connections and line go while the pin still exists, then the
// pin is erased, and the later rows and the box count are brought up to date.
bool TGuiDrawItem::DeleteOutput(LogicCanvas& c, int row)
{
    TItemChild* r = GetPin(2, row);
    if (!r)
        return false;
    TQz2Project& p = project();
    if (r->LineIndex > 0 && p.IsLineUsed(r->LineIndex) > 0) {
        Page->Services().ShowUses(0, r->LineIndex);
        return false;
    }
    ClearOutConns(c, row);
    p.DeleteLineMarked(r->LineIndex);
    Outputs.erase(Outputs.begin() + row);
    RenumberRows(true, row);
    setBoxRowCount(false);
    return true;
}

bool TGuiDrawItem::DeleteInput(LogicCanvas& c, int row)
{
    TItemChild* r = GetPin(1, row);
    if (!r)
        return false;
    TQz2Project& p = project();
    if (r->LineIndex > 0 && p.IsLineUsed(r->LineIndex) > 0) {
        Page->Services().ShowUses(0, r->LineIndex);
        return false;
    }
    ClearInConns(c, row);
    // An object row with commands also owns those commands, keyed by the ID in field 2. Both
    // fields are read from the row's line, so this must happen before the line is deleted.
    if (r->RowKind == 1 && getField(p, r->LineIndex, 9) > 0)
        p.DeleteCommandsOf(getField(p, r->LineIndex, 2));
    p.DeleteLineMarked(r->LineIndex);
    Inputs.erase(Inputs.begin() + row);
    RenumberRows(false, row);
    setBoxRowCount(false);
    return true;
}

// Direction 1 moves the row up, any other value down; at the edge there is no neighbour and
// nothing changes. Both shifts must run before the swap, because shiftRowConns looks up each pin
// at its old index. Moving row 2 up shifts row 2 by -1 and row 1 by +1, then swaps them.
bool TGuiDrawItem::MoveOutput(int row, int direction)
{
    const int other = direction == 1 ? row - 1 : row + 1;
    if (!GetPin(2, row) || !GetPin(2, other))
        return false;
    shiftRowConns(true, row, other - row);
    shiftRowConns(true, other, row - other);
    std::swap(Outputs[size_t(row)], Outputs[size_t(other)]);
    return true;
}

bool TGuiDrawItem::MoveInput(int row, int direction)
{
    const int other = direction == 1 ? row - 1 : row + 1;
    if (!GetPin(1, row) || !GetPin(1, other))
        return false;
    shiftRowConns(false, row, other - row);
    shiftRowConns(false, other, row - other);
    std::swap(Inputs[size_t(row)], Inputs[size_t(other)]);
    return true;
}

// Deletes stored lines without erasing pins, renumbering rows or touching connections, so the row
// structure in memory stays as it was. For a block input, the line concerned is that of its fixed
// value.
void TGuiDrawItem::DeletePinLines(int side, int pin)
{
    TQz2Project& p = project();
    TItemChild* r = GetPin(side, pin);
    if (!r)
        return;
    if (side == 2 && Kind == ikInputBox) {
        p.DeleteLineMarked(r->LineIndex);
    } else if (side == 1 && Kind == ikOutputBox) {
        if (r->RowKind == 1 && getField(p, r->LineIndex, 9) > 0)
            p.DeleteCommandsOf(getField(p, r->LineIndex, 2));
        p.DeleteLineMarked(r->LineIndex);
    } else if (side == 1 && Kind == ikBlock && r->FixLineIndex > 0) {
        p.DeleteLineMarked(r->FixLineIndex);
        r->FixLineIndex = -1;
    }
}

void TGuiDrawItem::DeleteOwnLine() { project().DeleteLineMarked(LineIndex); }

// ---- Page operations on the marked pin -------------------------------------------------

bool TGuiDrawItems::ClearInConnections(LogicCanvas& c)
{
    TGuiDrawItem* it = GetItem(InItem);
    if (!InMarked || !it)
        return false;
    ClearClipboard();
    // ClearInConns fits the far items, so this item is fitted separately. The mark is cleared
    // afterwards because InPin is still needed here.
    it->ClearInConns(c, InPin);
    it->Fit(c);
    ClearInMark(true);
    Repaint(c, true);
    return true;
}

bool TGuiDrawItems::ClearOutConnections(LogicCanvas& c)
{
    TGuiDrawItem* it = GetItem(OutItem);
    if (!OutMarked || !it)
        return false;
    ClearClipboard();
    it->ClearOutConns(c, OutPin);
    it->Fit(c);
    ClearOutMark(true);
    Repaint(c, true);
    return true;
}

void TGuiDrawItems::DeleteInConnection(LogicCanvas& c)
{
    TGuiDrawItem* it = GetItem(InItem);
    if (!InMarked || !it)
        return;
    ClearClipboard();
    it->DeleteInConn(c, InPin, InConnNo);
    it->Fit(c);
    // Just the choice of connection is reset, since it no longer exists; InMarked is not touched,
    // so the pin can stay marked.
    InConnNo = -1;
    ConnLineIndex = -1;
    Repaint(c, true);
}

void TGuiDrawItems::ToggleNegation(LogicCanvas& c)
{
    TGuiDrawItem* it = GetItem(Current);
    // Acts only if the marked input belongs to the current item, and redraws that item without
    // repainting the page.
    if (!InMarked || !it || Current != InItem)
        return;
    it->ToggleNegation(InPin, InConnNo);
    it->Draw(c);
}

void TGuiDrawItems::SetAllNegation(LogicCanvas& c, bool negated)
{
    TGuiDrawItem* it = GetItem(InItem);
    if (!InMarked || !it)
        return;
    it->SetNegation(InPin, negated);
    Repaint(c, true);
}

void TGuiDrawItems::EditInPin(LogicCanvas& c, int mode)
{
    TGuiDrawItem* it = GetItem(InItem);
    if (!InMarked || !it)
        return;
    // InPin is read before the mark is cleared. A change can alter the item's size and so needs a
    // fit and a full repaint; a cancelled edit just redraws the item without its mark.
    if (it->EditInput(PageID, InPin, mode)) {
        it->Fit(c);
        ClearInMark(false);
        Repaint(c, true);
    } else {
        ClearInMark(false);
        it->Draw(c);
    }
}

void TGuiDrawItems::EditOutRow(LogicCanvas& c)
{
    TGuiDrawItem* it = GetItem(OutItem);
    if (!OutMarked || !it)
        return;
    if (it->EditInputBoxRow(OutPin)) {
        it->Fit(c);
        ClearOutMark(false);
        Repaint(c, true);
    } else {
        ClearOutMark(false);
        it->Draw(c);
    }
}

bool TGuiDrawItems::AddInputBoxRow(LogicCanvas& c, int kind, bool repaint)
{
    TGuiDrawItem* it = GetItem(Current);
    if (!it || !it->NewInputBoxRow(kind, PageID))
        return false;
    it->Fit(c);
    if (repaint)
        Repaint(c, true);
    return true;
}

// Adds a row to the current output box: kind 1 for an object, kind 2 for a named connector. Any
// other kind leaves ok false and ends in the same clean-up as a cancelled dialog.
bool TGuiDrawItems::AddOutputBoxRow(LogicCanvas& c, int kind, bool pickObjectOnly, bool repaint)
{
    TGuiDrawItem* it = GetItem(Current);
    if (!it || it->Kind != ikOutputBox)
        return false;
    TQz2Line l;
    l.AddInt(20110);
    // The row gets an ID of its own in field 2, the key under which DeleteInput later removes its
    // commands.
    const int rowId = Project.NewID();
    l.AddInt(rowId);
    l.AddInt(PageID);
    l.AddInt(it->ID);
    l.AddStr("");
    l.AddInt(0);
    l.AddInt(kind);
    l.AddInt(0);
    l.AddInt(0);
    // The line is stored before the user has chosen anything, because the row editor works on a
    // line index. It is added without the modified mark and deleted again on cancel.
    const int line = Project.AddLine(l.GetText(), false);
    bool ok = false;
    int obj = 0, cmds = 0;
    std::string name;
    if (kind == 1) {
        if (pickObjectOnly) {
            obj = Services().PickCommObject(0);
            ok = obj > 0;
        } else {
            ok = it->EditOutputRow(line, obj, cmds);
        }
    } else if (kind == 2) {
        ok = Services().AskInput(0, App.GetText("msg", "logui_conn"), App.GetText("msg", "logui_connmsg"), "", name, 20,
                                 false)
             && !name.empty();
        name = name.substr(0, 20);
    }
    if (!ok) {
        Project.DeleteLine(line, false);
        return false;
    }
    // Read back from the project, since the row editor may have replaced the text. The row number
    // is set before the pin is appended, so a box with three inputs gives 4.
    TQz2Line n(Project.GetLine(line));
    n.SetInt(6, it->InputCount() + 1);
    if (kind == 1) {
        n.SetInt(8, obj);
        n.SetInt(9, cmds);
    } else {
        n.SetStr(5, name);
    }
    Project.SetLine(line, n.GetText());
    if (kind == 1)
        it->AddObjectRow(line, obj, cmds);
    else
        it->AddConnectorRow(line, name);
    it->Fit(c);
    if (repaint)
        Repaint(c, true);
    return true;
}

void TGuiDrawItems::DeleteOutRow(LogicCanvas& c)
{
    TGuiDrawItem* it = GetItem(OutItem);
    if (!OutMarked || !it)
        return;
    ClearClipboard();
    // The row number is saved before the mark is cleared, and the mark goes first so that it does
    // not point at an erased row. DeleteOutput may still refuse a row in use; the page is
    // repainted either way.
    const int pin = OutPin;
    ClearOutMark(true);
    it->DeleteOutput(c, pin);
    it->Fit(c);
    Repaint(c, true);
}

void TGuiDrawItems::DeleteInRow(LogicCanvas& c)
{
    TGuiDrawItem* it = GetItem(InItem);
    if (!InMarked || !it)
        return;
    ClearClipboard();
    const int pin = InPin;
    ClearInMark(true);
    it->DeleteInput(c, pin);
    it->Fit(c);
    Repaint(c, true);
}

void TGuiDrawItems::MoveOutRow(LogicCanvas& c, int direction)
{
    TGuiDrawItem* it = GetItem(OutItem);
    if (!OutMarked || !it || !it->MoveOutput(OutPin, direction))
        return;
    // The mark follows the row to its new place: marked output 2 moved with direction 1 becomes 1.
    // At the edge MoveOutput has already failed, and the mark stays put.
    OutPin += direction == 1 ? -1 : 1;
    it->MarkOutput(OutPin, true);
    it->Fit(c);
    Repaint(c, true);
}

void TGuiDrawItems::MoveInRow(LogicCanvas& c, int direction)
{
    TGuiDrawItem* it = GetItem(InItem);
    if (!InMarked || !it || !it->MoveInput(InPin, direction))
        return;
    InPin += direction == 1 ? -1 : 1;
    it->MarkInput(InPin, true);
    it->Fit(c);
    Repaint(c, true);
}

bool TGuiDrawItems::OutHasConnections() const
{
    const TGuiDrawItem* it = GetItem(OutItem);
    return OutMarked && it && it->ConnCount(2, OutPin) > 0;
}

bool TGuiDrawItems::InHasConnections() const
{
    const TGuiDrawItem* it = GetItem(InItem);
    return InMarked && it && it->ConnCount(1, InPin) > 0;
}

bool TGuiDrawItems::InHasNegation(bool negated) const
{
    const TGuiDrawItem* it = GetItem(InItem);
    return InMarked && it && it->NegationCount(InPin, negated) > 0;
}

bool TGuiDrawItems::IsObjectRowMarked() const
{
    const TGuiDrawItem* it = GetItem(Current);
    const TItemChild* p = it && InMarked ? it->GetPin(1, InPin) : nullptr;
    return it && it->Kind == ikOutputBox && p && p->RowKind == 1;
}

// A kind of -1 accepts any item, so the question becomes whether a valid input is marked at all.
bool TGuiDrawItems::InMarkedOfKind(int kind) const
{
    const TGuiDrawItem* it = GetItem(InItem);
    return InMarked && it && (kind == -1 || it->Kind == kind);
}

bool TGuiDrawItems::OutMarkedOfKind(int kind) const
{
    const TGuiDrawItem* it = GetItem(OutItem);
    return OutMarked && it && (kind == -1 || it->Kind == kind);
}

} // namespace qz
