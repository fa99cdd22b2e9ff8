#pragma once
// One drawn element of a logic page (block, free text, input box, output
// box), its pins and the two ends of each connection.
#include "editors/logic/model/logiccanvas.h"

#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qz {

class TGuiDrawItems;
class TQz2Project;

enum TItemKind { ikBlock = 1, ikText = 5, ikInputBox = 6, ikOutputBox = 7 };

struct TFKConn {
    int ConnNo = 0;
    int PartnerItem = -1;
    int PartnerPin = -1;
    int LineIndex = -1; // the 20105 line, on the input end only
    bool Negated = false;
    QRect MarkRect; // stub as last drawn; QRect(l, t, r, b) with r, b exclusive via Contains

    bool HitMark(int x, int y, int tol) const;
    // Writes Negated into field 9 of the end's line.
    void Save(TQz2Project& p) const;
};

struct TSortItem {
    int ConnIndex = 0;
    int ConnNo = 0;
    int FarPinY = 0;
    int FarRowLeft = 0;
    int LineIndex = -1;
};

struct TItemChild {
    std::string Lines[5];
    int LineCount = 0;
    bool IsInput = false;
    bool Marked = false;
    int RowKind = 0;
    int LineIndex = -1;
    std::vector<TFKConn> Conns;
    std::vector<TSortItem> SortedConns;
    std::string Value = "??";
    std::string DefaultValue = "??";
    int FixLineIndex = -1;
    int ValueType = 0;
    int ValueWidth = 0;
    int Top = 0, Bottom = 0, TextTop = 0, PinY = 0, RowLeft = 0, RowRight = 0, StubLeft = 0, PinX = 0;

    void SetLine(int index, const std::string& text);
    std::string GetLine(int index) const { return index >= 0 && index < 5 ? Lines[index] : std::string(); }
    void ClearLines();
    int ConnCount() const { return int(Conns.size()); }
    int NegatedCount() const;
    int PlainCount() const { return ConnCount() - NegatedCount(); }
    bool AddConn(int connNo, int partnerItem, bool negated, int lineIndex, int partnerPin);
    // Index in Conns of the end with that number, -1 when none.
    int FindConn(int connNo) const;
    // Inputs: 1 free stub, 1000 + n a connection end, 0 the row, -1 nothing.
    int HitPin(int x, int y, int tol, int colWidth, int& lineIndex) const;
    bool HitRow(int x, int y, int right) const { return x >= RowLeft && x <= right && y >= Top && y <= Bottom; }
};

// Hit codes of TGuiDrawItem::HitTest.
enum THitCode { htNone = 0, htBody = 2, htInput = 3, htInputEnd = 4, htOutput = 5, htIcon = 7 };

class TGuiDrawItem {
public:
    TGuiDrawItem(int kind, int id, int x, int y, int inputs, int outputs, int pageWidth, int pageHeight);

    int Kind;
    int ID;
    int LineIndex = -1;
    int GateID = 0;
    int Group = 0;
    TGuiDrawItems* Page = nullptr;
    bool Selected = false;

    int X = 0, Y = 0, Width = 0, Height = 0;
    int PageWidth = 0, PageHeight = 0;
    int HeadHeight = 0, CaptionWidth = 0, InColWidth = 0, OutColWidth = 0;
    int InValueWidth = 0, OutValueWidth = 0, InRowsHeight = 0, OutRowsHeight = 0;
    QRect HeadRect, IconRect; // inclusive corners (l, t, r, b) kept as left/top/right/bottom fields
    std::vector<std::string> Captions;
    std::vector<TItemChild> Inputs, Outputs;

    QImage Icon;
    bool IconShown = false;
    bool OwnsIcon = false;

    std::string FontName = "Arial";
    bool Bold = false, Italic = false;
    int TitleSize = 8, SubTitleSize = 7, TextSize = 8, PinSize = 7;

    int ConnsDown = 0, ConnsOther = 0, PaintIndex = 0;
    int SavedX = 0, SavedY = 0;
    // The position as the line holds it; X and Y are that position on the
    // 5-pixel grid. Save keeps it while the element stands where it puts it,
    // so a move and the move back give the line back unchanged.
    int LineX = 0, LineY = 0;
    int SavedLineX = 0, SavedLineY = 0;
    // Where a position stands on the grid (as CalcSize places it).
    static int GridPos(int v) { return (std::max(v, 5) + 1) / 5 * 5 - 1; }
    bool StructAsked = false, StructRepair = false;

    // --- Set-up ----------------------------------------------------------------
    void SetLineIndex(int index) { LineIndex = index; }
    void SetCaptions(const std::vector<std::string>& texts);
    void SetInput(int pin, const std::string& name, const std::string& def, int valueType);
    void SetOutput(int pin, const std::string& name, const std::string& def, int valueType);
    void SetFont(const TFontSettings& font);
    void ApplyFont(LogicCanvas& c, int size) const;
    void LoadIcon(const std::string& programFolder, int iconNumber);
    void SetIcon(const QImage& icon);
    void SetX(int x) { X = x < 0 ? 0 : x; }
    void SetY(int y) { Y = y < 0 ? 0 : y; }

    // --- Geometry ------------------------------------------------------------------
    static int SnapSize(int n);
    static std::string FormatValue(int valueType, const std::string& text);
    void CalcSize(LogicCanvas& c);
    void Fit(LogicCanvas& c);
    void MoveBy(LogicCanvas& c, int dx, int dy, int pageWidth, int pageHeight, bool redraw);
    // (X, Y, X + Width, Y + Height)
    QRect GetRect() const { return QRect(QPoint(X, Y), QPoint(X + Width, Y + Height)); }
    QRect GetMovedRect(int dx, int dy) const { return GetRect().translated(dx, dy); }
    QPoint GetPinPoint(int side, int pin) const;

    // --- Lines -----------------------------------------------------------------------
    void Save();
    void SetGroup(int number, bool store);

    // --- Drawing and hits -----------------------------------------------------------
    void Draw(LogicCanvas& c);
    // A block or box draws as its body (X, Y, Width, Height, painted over
    // in full) and the stubs left and right of it, which never overlap.
    bool HasBody() const { return Kind != ikText; }
    void DrawBody(LogicCanvas& c);
    // Draws the stubs (c null: only places the connection ends' marks).
    void DrawStubs(LogicCanvas* c);
    // Everything Draw can touch.
    QRect PaintBox(const LogicCanvas& c) const;
    // A hash of everything the body shows, its position aside.
    uint64_t BodyLook() const;
    // A hash of what the stubs show, their position aside.
    uint64_t StubLook() const;
    // The body drawn once and kept until BodyLook changes.
    QImage BodyPicture;
    uint64_t BodyPictureLook = 0;
    void Erase(LogicCanvas& c);
    void DrawIcon(LogicCanvas& c);
    int HitTest(int x, int y, int& connLineIndex, int& connCode, int& pin) const;

    // --- Pins ------------------------------------------------------------------------
    TItemChild* GetPin(int side, int index);
    const TItemChild* GetPin(int side, int index) const;
    int InputCount() const { return int(Inputs.size()); }
    int OutputCount() const { return int(Outputs.size()); }
    int ConnCount(int side, int pin) const;
    int NegationCount(int pin, bool negated) const;
    void MarkInput(int pin, bool on);
    void MarkOutput(int pin, bool on);
    bool Reselect(std::vector<int>& ids);
    bool LinkConnection(int connNo, int lineIndex, int inPin, bool negated, int outItem, int outPin, int ownIndex);
    void SetFixedValue(int pin, int lineIndex, const std::string& value);

    // Row texts (loading and editing).
    void SetConstantRow(int row, int lineIndex, const std::string& constant);
    void SetObjectRow(int row, int lineIndex, int objectId);
    void SetTargetRow(int row, int lineIndex, int pageId, int rowId);
    void SetOutputObjectRow(int row, int lineIndex, const std::string& caption, int objectId, int commandCount);
    void SetOutputConnectorRow(int row, int lineIndex, const std::string& name);

    // --- Connections, values and rows ------------------------------------------------
    int Connect(int pageId, int ownIndex, int outPin, int outItem, int inPin);
    void WriteConnLine(int lineIndex, int pageId, bool negated, int outPin, int outItemId, int inPin);
    void ClearInConns(LogicCanvas& c, int input);
    void ClearOutConns(LogicCanvas& c, int output);
    void DeleteInConn(LogicCanvas& c, int input, int connNo);
    void ToggleNegation(int input, int connNo);
    void SetNegation(int input, bool negated);
    bool EditInput(int pageId, int input, int mode);
    bool NewInputBoxRow(int kind, int pageId);
    bool EditInputBoxRow(int row);
    bool EditOutputRow(int lineIndex, int& objectId, int& commandCount);
    void AddObjectRow(int lineIndex, int objectId, int commandCount);
    void AddConnectorRow(int lineIndex, const std::string& name);
    bool DeleteOutput(LogicCanvas& c, int row);
    bool DeleteInput(LogicCanvas& c, int row);
    void RenumberRows(bool outputs, int firstRow);
    bool MoveOutput(int row, int direction);
    bool MoveInput(int row, int direction);
    void DeletePinLines(int side, int pin);
    void DeleteOwnLine();

private:
    void setPin(int side, int pin, const std::string& name, const std::string& def, int valueType);
    void drawBlock(LogicCanvas& c, bool stubs);
    void stubOrder(const TItemChild& p, std::vector<int>& order) const;
    void drawText(LogicCanvas& c);
    void layoutRows(LogicCanvas& c, std::vector<TItemChild>& pins, bool inputs, int& colWidth, int& valueWidth,
                    int& rowsHeight);
    void shiftRowConns(bool outputs, int row, int delta);
    void setBoxRowCount(bool mark);
    TQz2Project& project() const;
};

} // namespace qz
