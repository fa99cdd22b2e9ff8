/*
 * Measures, paints and hit-tests the elements of a logic page and writes their position, group and
 * negated inputs back into project lines. The constructor fixes the pin counts, the setters fill
 * in captions, values and rows, and LinkConnection joins an input to an output. CalcSize turns
 * those texts and connection counts into the coordinates that painting and hit testing share, so
 * it has to run again after one of them changes. Connection ends can be hit only once DrawStubs
 * has recorded their marks. The position is held twice: X and Y on the grid, LineX and LineY as
 * the project line has them.
 */
#include "editors/logic/model/logicitem.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/logic/model/logicpage.h"
#include "editors/logic/model/logictexts.h"
#include "platform/files.h"
#include "platform/qt/qtext.h"

#include <QFile>

#include <algorithm>

namespace qz {

namespace {

const QColor kHeadBlock(192, 192, 192), kHeadText(255, 255, 255), kInBox(128, 255, 128), kOutBox(255, 128, 128);
const QColor kSep(192, 192, 192), kText(0, 0, 0), kGreyText(128, 128, 128), kFrame(128, 128, 128);
const QColor kStub(128, 128, 128), kSel(0, 128, 255), kFixed(255, 255, 128), kNeg(0, 0, 0);
const QColor kTextRow(224, 224, 224);
// Its height stands for one full text line. CalcSize measures broken captions with it and drawText
// steps by it, so both must keep using the same string or the lines drift out of the frame.
const char* const kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
const std::string kBreak = "<BREAK/>";

// Returns at least one part, even for an empty text. A text that ends in a break yields a last
// empty part, which CalcSize relies on to leave out that line.
std::vector<std::string> splitBreaks(const std::string& text)
{
    std::vector<std::string> parts;
    size_t at = 0;
    for (;;) {
        const size_t k = text.find(kBreak, at);
        if (k == std::string::npos) {
            parts.push_back(text.substr(at));
            return parts;
        }
        parts.push_back(text.substr(at, k - at));
        at = k + kBreak.size();
    }
}

// Both corners belong to the rectangle: corners(0, 0, 5, 3) is 6 wide and 4 high by Qt's own
// count.
QRect corners(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r, b)); }

bool inside(const QRect& r, int x, int y)
{
    return x >= r.left() && x <= r.right() && y >= r.top() && y <= r.bottom();
}

} // namespace

// ---- Connection ends and pins ------------------------------------------------------

bool TFKConn::HitMark(int x, int y, int tol) const
{
    // The mark stays null until DrawStubs has set it, so an end that was not laid out yet cannot
    // be hit.
    if (MarkRect.isNull())
        return false;
    // The tolerance counts fully to the left, by half up and down, and not to the right, where the
    // row begins. With tol 7 a mark from y 30 to 33 catches 27 to 36; the next end, 10 lower,
    // starts to catch at 37, so neighbours never overlap.
    return x >= MarkRect.left() - tol && x <= MarkRect.right() && y >= MarkRect.top() - tol / 2
        && y <= MarkRect.bottom() + tol / 2;
}

void TFKConn::Save(TQz2Project& p) const
{
    // LinkConnection gives output ends the line index -1, so the negation is written through the
    // input end alone.
    if (LineIndex <= 0 || LineIndex >= p.LineCount())
        return;
    TQz2Line l(p.GetLine(LineIndex));
    // The negation is field 9. A shorter line is filled with "0" first, so that the fields in
    // between exist.
    l.PadTo(9, "0");
    l.SetStr(9, Negated ? "1" : "0");
    p.SetLine(LineIndex, l.GetText());
}

void TItemChild::SetLine(int index, const std::string& text)
{
    if (index < 0 || index >= 5)
        return;
    Lines[index] = text;
    LineCount = std::max(LineCount, index + 1);
}

void TItemChild::ClearLines()
{
    for (auto& l : Lines)
        l.clear();
    LineCount = 0;
}

int TItemChild::NegatedCount() const
{
    return int(std::count_if(Conns.begin(), Conns.end(), [](const TFKConn& c) { return c.Negated; }));
}

// A pair of pins can be connected only once: the same partner item and pin is refused, whatever
// the number or the negation. New ends go to the back, so indexes already handed out stay valid.
bool TItemChild::AddConn(int connNo, int partnerItem, bool negated, int lineIndex, int partnerPin)
{
    for (const TFKConn& c : Conns)
        if (c.PartnerItem == partnerItem && c.PartnerPin == partnerPin)
            return false;
    TFKConn c;
    c.ConnNo = connNo;
    c.PartnerItem = partnerItem;
    c.PartnerPin = partnerPin;
    c.LineIndex = lineIndex;
    c.Negated = negated;
    Conns.push_back(c);
    return true;
}

// Returns the position within Conns, not the project line; -1 when the number is not there.
int TItemChild::FindConn(int connNo) const
{
    for (size_t k = 0; k < Conns.size(); ++k)
        if (Conns[k].ConnNo == connNo)
            return int(k);
    return -1;
}

// Result codes: 0 is the row itself, 1 the stub of an unconnected pin, 1000 + ConnNo a connection
// end, -1 nothing. Connection 7 thus comes back as 1007. lineIndex is written only for a
// connection end, so the caller has to preset it.
int TItemChild::HitPin(int x, int y, int tol, int colWidth, int& lineIndex) const
{
    if (x >= StubLeft - tol && x <= PinX && y >= Top && y <= Bottom) {
        if (Conns.empty())
            return 1;
        // Only ends listed in SortedConns are tried. A point between two marks is a miss and does
        // not fall back to the code for a free stub.
        for (const TSortItem& s : SortedConns) {
            const TFKConn& c = Conns[size_t(s.ConnIndex)];
            if (c.HitMark(x, y, tol)) {
                lineIndex = c.LineIndex;
                return 1000 + c.ConnNo;
            }
        }
        return -1;
    }
    if (x > PinX && x <= PinX + colWidth && y >= Top && y <= Bottom)
        return 0;
    return -1;
}

// ---- Element -------------------------------------------------------------------------

TGuiDrawItem::TGuiDrawItem(int kind, int id, int x, int y, int inputs, int outputs, int pageWidth, int pageHeight)
    : Kind(kind), ID(id), X(x), Y(y), PageWidth(pageWidth), PageHeight(pageHeight), LineX(x), LineY(y)
{
    // Negative counts become "no pins". The vectors are sized here, and GetPin hands out pointers
    // into them, so resizing them later would leave such pointers dangling.
    Inputs.resize(size_t(std::max(0, inputs)));
    Outputs.resize(size_t(std::max(0, outputs)));
    for (size_t k = 0; k < Inputs.size(); ++k) {
        Inputs[k].IsInput = true;
        Inputs[k].SetLine(0, "Eingang: " + std::to_string(k + 1));
    }
    for (size_t k = 0; k < Outputs.size(); ++k)
        Outputs[k].SetLine(0, "Ausgang: " + std::to_string(k + 1));
}

// Page is not tested here; it has to be set before a method that reaches the project is called.
// Save checks it first.
TQz2Project& TGuiDrawItem::project() const { return Page->Project; }

// Empty texts are skipped and do not use up a place: "", "A", "B" gives two captions, with "A"
// drawn in the title size.
void TGuiDrawItem::SetCaptions(const std::vector<std::string>& texts)
{
    Captions.clear();
    for (const auto& t : texts)
        if (!t.empty() && Captions.size() < 3)
            Captions.push_back(t);
}

void TGuiDrawItem::SetInput(int pin, const std::string& name, const std::string& def, int valueType)
{
    setPin(1, pin, name, def, valueType);
}

void TGuiDrawItem::SetOutput(int pin, const std::string& name, const std::string& def, int valueType)
{
    setPin(2, pin, name, def, valueType);
}

// Resets the value to the default and drops the link to a fixed-value line, so SetFixedValue has
// to come after this call, not before. An unknown pin is ignored.
void TGuiDrawItem::setPin(int side, int pin, const std::string& name, const std::string& def, int valueType)
{
    TItemChild* p = GetPin(side, pin);
    if (!p)
        return;
    p->ClearLines();
    p->SetLine(0, name);
    p->Value = p->DefaultValue = def;
    p->ValueType = valueType;
    p->FixLineIndex = -1;
}

void TGuiDrawItem::SetFont(const TFontSettings& font)
{
    FontName = font.Name;
    Bold = font.Bold;
    Italic = font.Italic;
    TitleSize = TextSize = font.Size;
    // Second-rank texts are one size smaller below 12 and two from 12 on: 11 gives 10, and 12
    // gives 10 as well.
    SubTitleSize = PinSize = font.Size < 12 ? font.Size - 1 : font.Size - 2;
}

void TGuiDrawItem::ApplyFont(LogicCanvas& c, int size) const
{
    c.Font.Name = FontName;
    c.Font.Bold = Bold;
    c.Font.Italic = Italic;
    c.Font.Size = size;
}

// A missing or unreadable file leaves the present icon as it was. The picture is scaled to 16 x
// 16, the space the head keeps for it.
void TGuiDrawItem::LoadIcon(const std::string& programFolder, int iconNumber)
{
    const std::string name = "ico" + std::to_string(iconNumber) + ".ico";
    std::string path = programFolder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += "dat/xlogic/" + name;
    QImage img;
    if (QFile::exists(PathToQ(path)) && img.load(PathToQ(path))) {
        Icon = img.scaled(16, 16);
        IconShown = true;
        OwnsIcon = true;
    }
}

void TGuiDrawItem::SetIcon(const QImage& icon)
{
    Icon = icon;
    IconShown = !icon.isNull();
    OwnsIcon = false;
}

// Rounds up to a multiple of 5 plus 1: 10 becomes 11, 12 becomes 16. It must be applied once per
// size, since a result goes up again on a second pass (11 becomes 16). Zero and negative sizes
// pass unchanged.
int TGuiDrawItem::SnapSize(int n)
{
    if (n <= 0)
        return n;
    return n % 5 > 0 ? (n / 5) * 5 + 6 : n + 1;
}

// Shortens a value for its cell. Type 0 is shown whole up to 100 bytes and as "**" beyond; type 1
// is quoted and cut after five, so abcdefg shows as "abcde...".
std::string TGuiDrawItem::FormatValue(int valueType, const std::string& text)
{
    if (valueType == 0)
        return text.size() <= 100 ? text : "**";
    if (valueType == 1)
        return text.size() < 6 ? "\"" + text + "\"" : "\"" + text.substr(0, 5) + "...\"";
    return "???";
}

// Stacks the rows of one side below the head. colWidth and valueWidth are only raised, so the
// caller clears them first. For outputs X, Width and InColWidth must already be final, because the
// row edges are derived from them.
void TGuiDrawItem::layoutRows(LogicCanvas& c, std::vector<TItemChild>& pins, bool inputs, int& colWidth,
                              int& valueWidth, int& rowsHeight)
{
    ApplyFont(c, PinSize);
    rowsHeight = 0;
    for (TItemChild& p : pins) {
        int textHeight = 0;
        for (int k = 0; k < p.LineCount; ++k) {
            textHeight += c.TextHeight(p.Lines[k]);
            colWidth = std::max(colWidth, c.TextWidth(p.Lines[k]));
        }
        const int n = p.ConnCount();
        // Each connection end takes 10 pixels, so a pin with three ends needs at least 31 even if
        // its text is lower.
        const int minHeight = n <= 1 ? 11 : 10 * n + 1;
        p.Top = Y + HeadHeight + rowsHeight;
        p.PinY = p.Top + 5;
        // Puts the row's end on the 5-pixel grid. With Top 25 and one 11-pixel line: 25 + 11 + 3 =
        // 39, snapped to 41, less 1 is 40. The next row starts at that same 40.
        p.Bottom = SnapSize(p.Top + std::max(textHeight, minHeight) + 3) - 1;
        const int rowHeight = p.Bottom - p.Top;
        p.TextTop = p.Top + (rowHeight - textHeight) / 2;
        if (inputs) {
            p.StubLeft = p.RowLeft = X - 5;
            p.PinX = p.RowRight = X;
        } else {
            p.StubLeft = p.RowRight = X + Width + 5;
            p.RowLeft = X + InColWidth;
            p.PinX = X + Width;
        }
        rowsHeight += rowHeight;
        p.ValueWidth = c.TextWidth(FormatValue(p.ValueType, p.Value));
        valueWidth = std::max(valueWidth, p.ValueWidth);
    }
}

// Derives all geometry from texts, fonts and connection counts. The order matters: head first,
// then the column widths, then Width, and the output rows last. It also moves X and Y onto the
// grid, so the element may shift slightly.
void TGuiDrawItem::CalcSize(LogicCanvas& c)
{
    if (Page)
        Page->gridStale();
    X = std::max(X, 5);
    Y = std::max(Y, 5);
    // Grid positions are 4, 9, 14 and so on: 12 goes down to 9 while 14 stays. As snapped widths
    // are a multiple of 5 plus 1, the right edge lands on a multiple of 5 (9 + 101 = 110).
    X = (X + 1) / 5 * 5 - 1;
    Y = (Y + 1) / 5 * 5 - 1;

    HeadHeight = 0;
    CaptionWidth = 0;
    if (Kind == ikText) {
        HeadHeight = 1;
        if (Captions.size() == 1) {
            ApplyFont(c, TextSize);
            const auto parts = splitBreaks(Captions[0]);
            for (size_t k = 0; k < parts.size(); ++k) {
                const bool last = k + 1 == parts.size();
                // A break at the very end adds no height; an empty part in the middle still counts
                // as a full line.
                if (last && parts[k].empty())
                    break;
                HeadHeight += c.TextHeight(last ? parts[k] : std::string(kLetters));
                CaptionWidth = std::max(CaptionWidth, c.TextWidth(parts[k]));
            }
        }
        HeadHeight += 3;
        CaptionWidth += 6;
    } else if (!Captions.empty()) {
        for (size_t k = 0; k < Captions.size(); ++k) {
            ApplyFont(c, k == 0 ? TitleSize : SubTitleSize);
            HeadHeight += c.TextHeight(Captions[k]);
            // The 16 pixels are kept for the icon at the right, whether or not one is shown.
            CaptionWidth = std::max(CaptionWidth, c.TextWidth(Captions[k]) + 16);
        }
        // At least 20 high before snapping, so that a 16-pixel icon placed one pixel below the top
        // fits into the head.
        HeadHeight = std::max(HeadHeight, 16) + 4;
        CaptionWidth += 6;
    }
    HeadHeight = SnapSize(HeadHeight);
    CaptionWidth = SnapSize(CaptionWidth);

    // Widths first; the output rows' x positions follow once Width is known.
    InColWidth = InValueWidth = OutColWidth = OutValueWidth = 0;
    Width = 0;
    layoutRows(c, Inputs, true, InColWidth, InValueWidth, InRowsHeight);
    if (InColWidth > 0) {
        InColWidth += 5;
        // Blocks show a value cell beside the pin name; it is never narrower than 16 pixels, so
        // short values can still be centred in it.
        if (Kind == ikBlock && InValueWidth > 0)
            InValueWidth = std::max(InValueWidth + 6, 16);
        InColWidth += InValueWidth;
        if (Kind == ikOutputBox)
            InColWidth += 14;
    }
    // The output texts are measured here on their own, because layoutRows can place output rows
    // only after Width is known, and Width depends on these measures.
    ApplyFont(c, PinSize);
    for (const TItemChild& p : Outputs) {
        for (int k = 0; k < p.LineCount; ++k)
            OutColWidth = std::max(OutColWidth, c.TextWidth(p.Lines[k]));
        OutValueWidth = std::max(OutValueWidth, c.TextWidth(FormatValue(p.ValueType, p.Value)));
    }
    if (OutColWidth > 0) {
        OutColWidth += 6;
        if (Kind == ikBlock && OutValueWidth > 0) {
            OutValueWidth = std::max(OutValueWidth + 6, 16);
            OutColWidth += OutValueWidth;
        }
        if (Kind == ikInputBox)
            OutColWidth += 14;
    }
    const int cols = InColWidth + OutColWidth;
    Width = cols > CaptionWidth ? SnapSize(cols) : CaptionWidth;
    if (!Inputs.empty() && !Outputs.empty()) {
        // A caption wider than the columns leaves space that both sides share. With Width 101 and
        // columns of 80 each side gains 10; the odd pixel is dropped. With pins on one side only,
        // that column takes the whole width.
        const int spare = (Width - cols) / 2;
        InColWidth += spare;
        OutColWidth += spare;
    } else if (!Inputs.empty()) {
        InColWidth = Width;
    } else if (!Outputs.empty()) {
        OutColWidth = Width;
    }
    // Input geometry does not depend on Width; outputs now.
    int ignoredWidth = 0, ignoredValue = 0;
    layoutRows(c, Outputs, false, ignoredWidth, ignoredValue, OutRowsHeight);
    Height = HeadHeight + std::max(InRowsHeight, OutRowsHeight);
    HeadRect = corners(X, Y, X + Width, Y + HeadHeight);
    IconRect = corners(X + Width - 17, Y + 1, X + Width - 1, Y + 17);
}

// Needs a first CalcSize to know the size and a second because rows, head and icon are placed
// relative to X and Y. On a page 1000 wide, an element of width 101 that sticks out goes to X 899
// and ends flush at 1000.
void TGuiDrawItem::Fit(LogicCanvas& c)
{
    CalcSize(c);
    if (X + Width > PageWidth)
        X = std::max(0, PageWidth - Width);
    if (Y + Height > PageHeight)
        Y = std::max(0, PageHeight - Height);
    CalcSize(c);
}

void TGuiDrawItem::MoveBy(LogicCanvas& c, int dx, int dy, int pageWidth, int pageHeight, bool redraw)
{
    // Has to happen while X and Y are still the old ones, since Erase clears the area they
    // describe.
    if (redraw)
        Erase(c);
    const int fromX = X, fromY = Y;
    X += dx;
    // The grid turns 6 into 4, the smallest position CalcSize allows.
    if (X <= 0)
        X = 6;
    Y += dy;
    if (Y <= 0)
        Y = 6;
    // A move beyond the page edge ends 6 pixels inside it; only a load
    // ends flush.
    if (X + Width > pageWidth)
        X = std::max(0, pageWidth - Width - 6);
    if (Y + Height > pageHeight)
        Y = std::max(0, pageHeight - Height - 6);
    // Fit limits the element by its own stored page size, not by the sizes passed in, and may
    // change Width and Height. That is why both edges are tested once more below.
    Fit(c);
    bool again = false;
    if (X + Width > pageWidth) {
        X = std::max(0, pageWidth - Width - 6);
        again = true;
    }
    if (Y + Height > pageHeight) {
        Y = std::max(0, pageHeight - Height - 6);
        again = true;
    }
    if (again)
        CalcSize(c);
    // The line moves by what the grid made of the move, from where the
    // line put the element: moving back restores its bytes.
    if (GridPos(LineX) == fromX && GridPos(LineX + X - fromX) == X)
        LineX += X - fromX;
    // If GridPos rounds as CalcSize does, a stored 12 shows at 9; a move by 10 leads to 19 and
    // stores 22, and moving back stores 12 again. Where the test fails LineY keeps its value, and
    // Save replaces it by Y if the two no longer match.
    if (GridPos(LineY) == fromY && GridPos(LineY + Y - fromY) == Y)
        LineY += Y - fromY;
    Save();
    if (redraw)
        Draw(c);
}

// The middle of the pin's row within its column; for an unknown pin the element's upper left
// corner. Relies on the geometry from CalcSize.
QPoint TGuiDrawItem::GetPinPoint(int side, int pin) const
{
    const TItemChild* p = GetPin(side, pin);
    if (!p)
        return QPoint(X, Y);
    const int y = (p->Top + p->Bottom) / 2;
    return side == 1 ? QPoint(X + InColWidth / 2, y) : QPoint(X + InColWidth + OutColWidth / 2, y);
}

// Position goes to fields 6 and 7, the group to a field that depends on the kind. Nothing is
// written for an element without a page or without a valid line.
void TGuiDrawItem::Save()
{
    if (!Page || LineIndex <= 0 || LineIndex >= project().LineCount())
        return;
    TQz2Line l(project().GetLine(LineIndex));
    if (l.Count() < 7)
        l.PadTo(7, "0");
    // A stored value that still maps to the present grid position is kept, so saving an element
    // that was not moved does not change its numbers.
    if (GridPos(LineX) != X)
        LineX = X;
    if (GridPos(LineY) != Y)
        LineY = Y;
    l.SetInt(6, LineX);
    l.SetInt(7, LineY);
    const int n = l.Count();
    const char* fault = nullptr;
    // The group is field 10 for blocks, 8 for texts and 9 for boxes. A line that ends just before
    // it gets the field appended; for other unexpected lengths the group is not written, as the
    // field there may mean something else.
    switch (Kind) {
    case ikBlock:
        if (n == 9)
            l.AddInt(Group);
        else if (n >= 10 && n <= 12)
            l.SetInt(10, Group);
        else
            fault = "System-Fehler: Unbekannte Datenstruktur (item.Save:1)";
        break;
    case ikText:
        if (n == 7)
            l.AddInt(Group);
        else if (n == 8)
            l.SetInt(8, Group);
        else
            fault = "System-Fehler: Unbekannte Datenstruktur (item.Save:3)";
        break;
    default:
        if (n == 8)
            l.AddInt(Group);
        else if (n == 9)
            l.SetInt(9, Group);
        else
            fault = "System-Fehler: Unbekannte Datenstruktur (item.Save:2)";
        break;
    }
    // The message does not end the save: the new position is still stored, only the group is left
    // out.
    if (fault)
        CurrentUi().Message(MsgKind::Error, Page->App.Title(), fault);
    project().SetLine(LineIndex, l.GetText());
}

// With store false only the element in memory changes and its line stays untouched.
void TGuiDrawItem::SetGroup(int number, bool store)
{
    Group = number;
    if (store && LineIndex > 0)
        Save();
}

// ---- Pins -------------------------------------------------------------------------------

TItemChild* TGuiDrawItem::GetPin(int side, int index)
{
    // Side 1 means inputs, every other value outputs. The index counts from 0, whereas HitTest
    // reports pins from 1, so subtract 1 before passing its result on.
    auto& v = side == 1 ? Inputs : Outputs;
    return index >= 0 && index < int(v.size()) ? &v[size_t(index)] : nullptr;
}

const TItemChild* TGuiDrawItem::GetPin(int side, int index) const
{
    const auto& v = side == 1 ? Inputs : Outputs;
    return index >= 0 && index < int(v.size()) ? &v[size_t(index)] : nullptr;
}

int TGuiDrawItem::ConnCount(int side, int pin) const
{
    const TItemChild* p = GetPin(side, pin);
    return p ? p->ConnCount() : 0;
}

int TGuiDrawItem::NegationCount(int pin, bool negated) const
{
    const TItemChild* p = GetPin(1, pin);
    return !p ? 0 : negated ? p->NegatedCount() : p->PlainCount();
}

// At most one input is marked afterwards: a new mark clears the others, and with on false all are
// cleared whatever pin is given.
void TGuiDrawItem::MarkInput(int pin, bool on)
{
    for (size_t k = 0; k < Inputs.size(); ++k)
        Inputs[k].Marked = on && int(k) == pin;
}

void TGuiDrawItem::MarkOutput(int pin, bool on)
{
    for (size_t k = 0; k < Outputs.size(); ++k)
        Outputs[k].Marked = on && int(k) == pin;
}

// Takes the own ID out of the list when found, so after calling it on several elements the list
// holds the IDs not yet met. An element that is not listed keeps its selection state.
bool TGuiDrawItem::Reselect(std::vector<int>& ids)
{
    auto it = std::find(ids.begin(), ids.end(), ID);
    if (it == ids.end())
        return false;
    Selected = true;
    ids.erase(it);
    return true;
}

// Called on the element that owns the input. Both pins are looked up before anything is added, and
// a duplicate is refused at the input, so a false result leaves both sides unchanged.
bool TGuiDrawItem::LinkConnection(int connNo, int lineIndex, int inPin, bool negated, int outItem, int outPin,
                                  int ownIndex)
{
    TItemChild* in = GetPin(1, inPin);
    TGuiDrawItem* far = Page ? Page->GetItem(outItem) : nullptr;
    TItemChild* out = far ? far->GetPin(2, outPin) : nullptr;
    if (!in || !out)
        return false;
    if (!in->AddConn(connNo, outItem, negated, lineIndex, outPin))
        return false;
    // The far end gets line index -1 and no negation: the input end alone stands for the project
    // line. ownIndex must be this element's own number, as the output stores it as its partner.
    out->AddConn(connNo, ownIndex, false, -1, inPin);
    return true;
}

// A line index of 0 or more is what makes DrawBody paint the value as fixed. DefaultValue is kept.
void TGuiDrawItem::SetFixedValue(int pin, int lineIndex, const std::string& value)
{
    TItemChild* p = GetPin(1, pin);
    if (!p)
        return;
    p->FixLineIndex = lineIndex;
    p->Value = value;
}

// Row kinds 1, 2 and 3 on the output side (constant, object, target) also choose the picture in
// DrawBody, so they must stay in step with the order of Page->Pictures.
void TGuiDrawItem::SetConstantRow(int row, int lineIndex, const std::string& constant)
{
    TItemChild* p = GetPin(2, row);
    if (!p)
        return;
    p->RowKind = 1;
    p->LineIndex = lineIndex;
    p->ClearLines();
    p->SetLine(0, Word(Page->App, "fixval") + " " + constant);
}

void TGuiDrawItem::SetObjectRow(int row, int lineIndex, int objectId)
{
    TItemChild* p = GetPin(2, row);
    if (!p)
        return;
    p->RowKind = 2;
    p->LineIndex = lineIndex;
    p->ClearLines();
    p->SetLine(0, objectId == 0 ? Word(Page->App, "no_selection") : project().GetObjectCaption(objectId, 11002));
}

void TGuiDrawItem::SetTargetRow(int row, int lineIndex, int pageId, int rowId)
{
    TItemChild* p = GetPin(2, row);
    if (!p)
        return;
    p->RowKind = 3;
    p->LineIndex = lineIndex;
    p->ClearLines();
    // Without a page there is no row to name, so the placeholder stays the only line.
    if (pageId == 0) {
        p->SetLine(0, Word(Page->App, "no_selection"));
        return;
    }
    p->SetLine(0, project().GetObjectCaption(pageId, 20100));
    p->SetLine(1, project().GetObjectCaption(rowId, 20110));
}

void TGuiDrawItem::SetOutputObjectRow(int row, int lineIndex, const std::string& caption, int objectId,
                                      int commandCount)
{
    TItemChild* p = GetPin(1, row);
    if (!p)
        return;
    p->RowKind = 1;
    p->LineIndex = lineIndex;
    p->ClearLines();
    int n = 0;
    if (!caption.empty())
        p->SetLine(n++, caption);
    if (objectId > 0)
        p->SetLine(n++, project().GetObjectCaption(objectId, 11002));
    if (commandCount > 0)
        p->SetLine(n++, FormatWord(Page->App, "cmdcnt", commandCount));
    if (n == 0)
        p->SetLine(0, Word(Page->App, "no_input"));
}

// Row kinds on the input side are numbered separately: 2 is a connector here but an object on the
// output side.
void TGuiDrawItem::SetOutputConnectorRow(int row, int lineIndex, const std::string& name)
{
    TItemChild* p = GetPin(1, row);
    if (!p)
        return;
    p->RowKind = 2;
    p->LineIndex = lineIndex;
    p->ClearLines();
    p->SetLine(0, name);
}

// ---- Drawing -----------------------------------------------------------------------------

void TGuiDrawItem::Erase(LogicCanvas& c) { c.FillRect(X - 5, Y, X + Width + 5, Y + Height, Qt::white); }

void TGuiDrawItem::DrawIcon(LogicCanvas& c)
{
    if (IconShown)
        c.Draw(X + Width - 17, Y + 1, Icon);
}

void TGuiDrawItem::Draw(LogicCanvas& c)
{
    if (Kind == ikText)
        drawText(c);
    else
        drawBlock(c, true);
}

// The small word sits below the frame, outside Y + Height, so PaintBox has to allow for it. Only
// the first caption is drawn, one line per part.
void TGuiDrawItem::drawText(LogicCanvas& c)
{
    ApplyFont(c, 7);
    c.TextOut(X + 4, Y + Height, "text", kSep);
    c.PenColor = kSep;
    c.PenWidth = 1;
    c.Mode = PenMode::Copy;
    c.BrushClear = !Selected;
    c.BrushColor = kSel;
    c.Rectangle(X, Y, X + Width, Y + HeadHeight);
    // The canvas settings outlast this call, so the transparent brush used for an unselected frame
    // is switched back.
    c.BrushClear = false;
    if (Captions.empty())
        return;
    ApplyFont(c, TextSize);
    const int step = c.TextHeight(kLetters);
    int y = Y + 2;
    for (const std::string& part : splitBreaks(Captions[0])) {
        c.TextOut(X + 3, y, part, Selected ? QColor(Qt::white) : kText);
        y += step;
    }
}

void TGuiDrawItem::drawBlock(LogicCanvas& c, bool stubs)
{
    DrawBody(c);
    if (stubs)
        DrawStubs(&c);
}

// Paints from back to front: frame, head, captions, then the rows with their cells and texts.
// Reads the geometry as it is, so CalcSize must have run. What it reads beyond X and Y has to be
// part of BodyLook.
void TGuiDrawItem::DrawBody(LogicCanvas& c)
{
    const QColor head = Kind == ikBlock ? kHeadBlock : Kind == ikInputBox ? kInBox : Kind == ikOutputBox ? kOutBox : kHeadText;
    c.Mode = PenMode::Copy;
    c.PenColor = kFrame;
    c.PenWidth = 1;
    c.BrushClear = false;
    c.BrushColor = Qt::white;
    c.Rectangle(X, Y, X + Width, Y + Height);
    c.FillRect(X + 1, Y + 1, X + Width - 1, Y + HeadHeight - 1, Selected ? kSel : head);
    c.PenColor = kFrame;
    c.MoveTo(X, Y + HeadHeight - 1);
    c.LineTo(X + Width, Y + HeadHeight - 1);
    int ty = Y + 2;
    for (size_t k = 0; k < Captions.size(); ++k) {
        ApplyFont(c, k == 0 ? TitleSize : SubTitleSize);
        c.TextOut(X + 3, ty, Captions[k], Selected ? QColor(Qt::white) : kText);
        ty += c.TextHeight(Captions[k]);
    }
    DrawIcon(c);
    const bool hasIn = !Inputs.empty(), hasOut = !Outputs.empty();
    if (hasIn && hasOut) {
        c.PenColor = kFrame;
        c.MoveTo(X + InColWidth, Y + HeadHeight);
        c.LineTo(X + InColWidth, Y + Height);
    }
    ApplyFont(c, PinSize);
    for (size_t k = 0; k < Inputs.size(); ++k) {
        TItemChild& p = Inputs[k];
        const int right = hasOut ? X + InColWidth : X + InColWidth - 1;
        if (p.Marked)
            c.FillRect(X + 1, p.Top, right, p.Bottom - 1, kSel);
        else if (p.ValueType != 0)
            c.FillRect(X + 1, p.Top, right, p.Bottom - 1, kTextRow);
        int textX = X + 3;
        if (Kind == ikBlock) {
            const bool fixed = p.FixLineIndex >= 0;
            // Painted after the row's mark, so the value cell keeps its own colour even in a
            // marked row.
            c.FillRect(X + 1, p.Top, X + InValueWidth + 1, p.Bottom - 1, fixed ? kFixed : kInBox);
            c.PenColor = kSep;
            c.MoveTo(X + InValueWidth, p.Top);
            c.LineTo(X + InValueWidth, p.Bottom - 1);
            const std::string v = FormatValue(p.ValueType, p.Value);
            c.TextOut(X + 1 + (InValueWidth - c.TextWidth(v)) / 2, p.Top + (p.Bottom - p.Top - c.TextHeight(v)) / 2, v,
                      fixed ? kText : kGreyText);
            textX = X + InValueWidth + 3;
        } else if (Kind == ikOutputBox) {
            const QImage& pic = Page->Pictures[2];
            c.Draw(X + 1, p.Top + (p.Bottom - p.Top) / 2 - pic.height() / 2, pic);
            textX = X + 17;
        }
        int ly = p.TextTop;
        for (int n = 0; n < p.LineCount; ++n) {
            c.TextOut(textX, ly, p.Lines[n], p.Marked ? QColor(Qt::white) : kText);
            ly += c.TextHeight(p.Lines[n]);
        }
        // The lowest row gets no line of its own when its side reaches the bottom, since the frame
        // already closes it there.
        if (k + 1 < Inputs.size() || InRowsHeight < OutRowsHeight) {
            c.PenColor = kSep;
            c.MoveTo(X + 1, p.Bottom - 1);
            c.LineTo(X + InColWidth, p.Bottom - 1);
        }
    }
    for (size_t k = 0; k < Outputs.size(); ++k) {
        TItemChild& p = Outputs[k];
        const int l = X + InColWidth + 1, r = X + InColWidth + OutColWidth - 1;
        if (p.Marked)
            c.FillRect(l, p.Top, r, p.Bottom - 1, kSel);
        else if (p.ValueType != 0)
            c.FillRect(l, p.Top, r, p.Bottom - 1, kTextRow);
        if (Kind == ikBlock) {
            c.FillRect(X + Width - OutValueWidth - 1, p.Top, X + Width - 1, p.Bottom - 1, kOutBox);
            c.PenColor = kSep;
            c.MoveTo(X + Width - OutValueWidth - 1, p.Top);
            c.LineTo(X + Width - OutValueWidth - 1, p.Bottom - 1);
            const std::string v = FormatValue(p.ValueType, p.Value);
            c.TextOut(X + Width - OutValueWidth + (OutValueWidth - c.TextWidth(v)) / 2,
                      p.Top + (p.Bottom - p.Top - c.TextHeight(v)) / 2, v, kGreyText);
        } else if (Kind == ikInputBox && p.RowKind >= 1 && p.RowKind <= 3) {
            // Kinds 1 to 3 map to pictures 3 to 5; picture 2 belongs to the output box.
            const QImage& pic = Page->Pictures[2 + p.RowKind];
            c.Draw(p.RowLeft + OutColWidth - 13, p.Top + (p.Bottom - p.Top) / 2 - pic.height() / 2, pic);
        }
        int ly = p.TextTop;
        for (int n = 0; n < p.LineCount; ++n) {
            c.TextOut(p.RowLeft + 3, ly, p.Lines[n], p.Marked ? QColor(Qt::white) : kText);
            ly += c.TextHeight(p.Lines[n]);
        }
        if (k + 1 < Outputs.size() || OutRowsHeight < InRowsHeight) {
            c.PenColor = kSep;
            c.MoveTo(X + InColWidth + 1, p.Bottom - 1);
            c.LineTo(X + Width - 1, p.Bottom - 1);
        }
    }
}

// Sorted ends come first, then those the sort list lacks, so every connection gets a stub even
// before sorting.
void TGuiDrawItem::stubOrder(const TItemChild& p, std::vector<int>& order) const
{
    order.clear();
    for (const TSortItem& s : p.SortedConns)
        order.push_back(s.ConnIndex);
    for (size_t e = 0; e < p.Conns.size(); ++e)
        if (std::find(order.begin(), order.end(), int(e)) == order.end())
            order.push_back(int(e));
}

// Paints the stubs and records the mark of each input end for HitPin. With a null canvas only the
// marks are computed, which is enough for hit testing. Marks are absolute, so this has to run
// again after a move or a new layout.
void TGuiDrawItem::DrawStubs(LogicCanvas* c)
{
    // Stubs, one per connection end in drawing order.
    std::vector<int> order;
    for (TItemChild& p : Inputs) {
        if (p.Conns.empty()) {
            if (c)
                c->FillRect(X - 5, p.PinY, X, p.PinY + 3, kStub);
            continue;
        }
        // Ends go down in steps of 10, matching the row height in layoutRows: PinY 30 with three
        // ends gives marks at 30, 40 and 50.
        int y = p.PinY;
        stubOrder(p, order);
        for (int e : order) {
            TFKConn& end = p.Conns[size_t(e)];
            if (c && end.Negated) {
                c->Mode = PenMode::Copy;
                c->PenColor = kNeg;
                c->BrushColor = Qt::white;
                c->BrushClear = false;
                c->Ellipse(X - 7, y - 2, X, y + 5);
            } else if (c) {
                c->FillRect(X - 5, y, X, y + 3, kStub);
            }
            end.MarkRect = corners(X - 5, y, X, y + 3);
            y += 10;
        }
    }
    if (!c)
        return;
    for (const TItemChild& p : Outputs) {
        // An output without connections still shows one stub.
        const int count = std::max(1, p.ConnCount());
        for (int e = 0; e < count; ++e)
            c->FillRect(p.RowRight - 5, p.PinY + 10 * e, p.RowRight, p.PinY + 10 * e + 3, kStub);
    }
}

// Must cover whatever Draw paints, including parts outside the frame. A change to the reach of
// stubs, circles or the text mark has to be followed here.
QRect TGuiDrawItem::PaintBox(const LogicCanvas& c) const
{
    if (Kind != ikText) {
        // Stubs reach 7 pixels left (the negation circles) and 5 right; the
        // circles 2 above and 5 below a pin.
        int bottom = Y + Height;
        // Takes the last end of each pin: PinY 30 with three ends puts the last at 50, and its
        // circle with one spare pixel reaches 56.
        for (const TItemChild& p : Inputs)
            bottom = std::max(bottom, p.PinY + 10 * std::max(0, p.ConnCount() - 1) + 6);
        for (const TItemChild& p : Outputs)
            bottom = std::max(bottom, p.PinY + 10 * std::max(0, p.ConnCount() - 1) + 4);
        return QRect(QPoint(X - 8, Y - 3), QPoint(X + Width + 6, bottom + 1));
    }
    // The "text" mark below the frame, and the caption lines; glyphs may
    // reach a little beyond their advance.
    TCanvasFont f;
    // Font and sizes have to match those in drawText, as do the offsets of 4 for the mark and 3
    // for the caption, or the measured width would not be the painted one.
    f.Name = FontName;
    f.Bold = Bold;
    f.Italic = Italic;
    f.Size = 7;
    const int markH = c.Metrics().TextHeight(f, "text"), markW = c.Metrics().TextWidth(f, "text");
    int w = std::max(Width, markW + 4);
    f.Size = TextSize;
    if (!Captions.empty())
        for (const std::string& part : splitBreaks(Captions[0]))
            w = std::max(w, c.Metrics().TextWidth(f, part) + 3);
    return QRect(QPoint(X - 4, Y - 4), QPoint(X + w + 8, Y + std::max(Height, HeadHeight) + markH + 6));
}

namespace {

struct THash {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n)
    {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t k = 0; k < n; ++k) {
            h ^= b[k];
            h *= 1099511628211ull;
        }
    }
    void num(long long v) { bytes(&v, sizeof v); }
    void str(const std::string& s)
    {
        // The length goes in first, so that "ab", "c" and "a", "bc" do not feed the same bytes.
        num(static_cast<long long>(s.size()));
        bytes(s.data(), s.size());
    }
};

} // namespace

// A hash of what DrawBody and drawText depend on, apart from the position. A property that newly
// affects the painting has to be added here, or two different looks would give the same value.
uint64_t TGuiDrawItem::BodyLook() const
{
    THash h;
    for (long long v : {(long long)Kind, (long long)Width, (long long)Height, (long long)HeadHeight,
                        (long long)InColWidth, (long long)OutColWidth, (long long)InValueWidth,
                        (long long)OutValueWidth, (long long)InRowsHeight, (long long)OutRowsHeight,
                        (long long)Selected, (long long)Bold, (long long)Italic, (long long)TitleSize,
                        (long long)SubTitleSize, (long long)TextSize, (long long)PinSize, (long long)IconShown})
        h.num(v);
    h.str(FontName);
    // Qt gives an image a new cache key when its content is altered, so the key stands for the
    // pixels without hashing them.
    h.num(IconShown ? Icon.cacheKey() : 0);
    if (Page)
        for (int k = 2; k <= 5; ++k)
            h.num(Page->Pictures[k].cacheKey());
    h.num(static_cast<long long>(Captions.size()));
    for (const std::string& t : Captions)
        h.str(t);
    for (const auto* side : {&Inputs, &Outputs}) {
        h.num(static_cast<long long>(side->size()));
        for (const TItemChild& p : *side) {
            h.num(p.LineCount);
            for (int n = 0; n < p.LineCount; ++n)
                h.str(p.Lines[n]);
            // Row positions are taken relative to X and Y, so a plain move leaves the hash alone.
            // Of the fixed-value line only its presence counts, because a changed line number does
            // not alter the picture.
            for (long long v : {(long long)p.Marked, (long long)p.ValueType, (long long)(p.FixLineIndex >= 0),
                                (long long)p.RowKind, (long long)(p.Top - Y), (long long)(p.Bottom - Y),
                                (long long)(p.TextTop - Y), (long long)(p.RowLeft - X)})
                h.num(v);
            h.str(p.Value);
        }
    }
    return h.h;
}

// The counterpart for the stubs. Negations are hashed in drawing order, since swapping a plain and
// a negated end changes the picture although the counts stay equal.
uint64_t TGuiDrawItem::StubLook() const
{
    THash h;
    std::vector<int> order;
    for (const TItemChild& p : Inputs) {
        h.num(p.PinY - Y);
        h.num(static_cast<long long>(p.Conns.size()));
        stubOrder(p, order);
        for (int e : order)
            h.num(p.Conns[size_t(e)].Negated);
    }
    for (const TItemChild& p : Outputs) {
        h.num(p.PinY - Y);
        h.num(p.RowRight - X);
        h.num(p.ConnCount());
    }
    return h.h;
}

// ---- Hit test ---------------------------------------------------------------------------

int TGuiDrawItem::HitTest(int x, int y, int& connLineIndex, int& connCode, int& pin) const
{
    // Preset so that a miss, or a free stub without a line, leaves defined values. Reported pins
    // count from 1, and 0 means none.
    connLineIndex = -1;
    connCode = 0;
    pin = 0;
    // A quick way out for points far off. The margin of 15 is wider than the 12 pixels by which an
    // input mark can be caught left of X (5 for the stub, 7 tolerance).
    if (x <= X - 15 || x >= X + Width + 15 || y <= Y - 15 || y >= Y + Height + 15)
        return htNone;
    if (inside(HeadRect, x, y)) {
        // On the icon the two outputs carry the numbers of inputs and outputs instead of a
        // connection code and a pin. Only x is tested, so the area counts over the full head
        // height and even without an icon.
        if (x >= IconRect.left()) {
            connCode = InputCount();
            pin = OutputCount();
            return htIcon;
        }
        return htBody;
    }
    if (x <= X + InColWidth) {
        for (size_t k = 0; k < Inputs.size(); ++k) {
            int line = -1;
            const int r = Inputs[k].HitPin(x, y, 7, InColWidth, line);
            if (r == 0) {
                pin = int(k) + 1;
                return htInput;
            }
            // 1 is a free stub, with the line index left at -1; 1000 and up is a connection end
            // with its line.
            if (r > 0) {
                connCode = r;
                connLineIndex = line;
                pin = int(k) + 1;
                return htInputEnd;
            }
        }
    }
    // The dividing column itself passes both tests; inputs are tried first and so win there.
    // RowRight lies 5 pixels outside the frame, which takes in the output stub.
    if (x >= X + InColWidth) {
        for (size_t k = 0; k < Outputs.size(); ++k)
            if (Outputs[k].HitRow(x, y, Outputs[k].RowRight)) {
                pin = int(k) + 1;
                return htOutput;
            }
    }
    return htNone;
}

} // namespace qz
