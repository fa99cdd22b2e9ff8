#pragma once
// The line of one visualisation element (18002 symbol, 18005 text, 18006
// box, 18007 camera picture): its layout, read into a record and written
// back field for field. Shared by the page model, the element dialog and the
// compiler, so it uses no widget.
#include <string>
#include <string_view>
#include <vector>

namespace qz::visu {

enum : int {
    kSymbolLine = 18002,
    kTextLine = 18005,
    kBoxLine = 18006,
    kCameraLine = 18007,
};

bool IsElementType(int lineType);
// The field of the function code (7 for symbols, 9 for the others); 0 for an
// unknown type.
int FunctionCodeField(int lineType);
// The first field of the function block: 16, 21, 16 or 12; 0 for an unknown type.
int FunctionBaseField(int lineType);
// How many fields the function block of a code holds (0 for an unknown code).
int FunctionFieldCount(int code);
// True for the codes whose title the dialog edits.
bool FunctionHasTitle(int code);
// The first title field T, and the group field (T + 3, or T + 9 with the
// graph options of code 10); the layer is the field after the group field.
int TitleField(int lineType, int code);
int GroupField(int lineType, int code);
// The group field of a whole line (its type and function code read from it);
// 2 for a line of another type.
int GroupFieldOfLine(std::string_view line);

// The graph options that follow the title of a graphic archive (code 10).
struct TGraphOptions {
    bool raster = false;
    std::string steps = "1";
    bool points = true;
    bool fixedRange = false;
    std::string yMin = "0";
    std::string yMax = "0";
};

// One element line as its parts. Fields are kept as text where the line
// holds text, so a read and a write give back the same line.
struct TElementLine {
    int type = kSymbolLine;
    int id = 0;
    int pageId = 0;
    std::string caption;
    int x = 0;
    int y = 0;
    // Fields 7 up to the function block, the function code's field included
    // (symbol 7-15, text 7-20, box 7-15, camera 7-11).
    std::vector<std::string> fixed;
    int function = 0;
    std::vector<std::string> functionFields; // FunctionFieldCount(function) of them
    std::string title1, title2;
    int titleIcon = 0;
    TGraphOptions graph; // code 10 only
    int group = 0;
    int layer = 0;

    // Field n (7 or more) of the fixed part as text / number.
    std::string Fixed(int n) const;
    int FixedInt(int n) const;
    void SetFixed(int n, std::string value);
    void SetFixed(int n, int value) { SetFixed(n, std::to_string(value)); }
    int FunctionInt(int k) const; // function field B + k as a number
};

// Reads a line as the element dialog does: missing or empty fields are 0 or
// empty, a month outside 0-11 reads as 0, a short graph block takes its
// defaults. False for a line of another type.
bool ReadElementLine(std::string_view text, TElementLine& out);
// Writes every field up to the layer field: the result has exactly
// GroupField + 1 fields. Function 1 writes an empty title; function 9 writes
// "." into its third field; empty decimals of a value input become "0".
std::string WriteElementLine(const TElementLine& element);

} // namespace qz::visu
