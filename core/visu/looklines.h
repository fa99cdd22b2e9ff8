#pragma once
// The look lines of a client: dynamic texts, icons and boxes with their
// condition lines, fonts and system fonts. Read into records and written
// back in the layout the server and the editors share; no widget here.
#include <string>
#include <string_view>

namespace qz::visu {

enum : int {
    kDynTextLine = 17101,
    kDynTextCondLine = 17102,
    kDynIconLine = 17201,
    kDynIconCondLine = 17202,
    kDynBoxLine = 17401,
    kDynBoxCondLine = 17402,
    kFontLine = 17501,
    kSysFontLine = 17502,
};

// Fields 2 to 5 of every look line (fonts and system fonts: 2 to 4).
struct TLookHead {
    int id = 0;
    std::string client;
    std::string path; // folder path and caption, joined by '\'
    std::string key;  // dynamic looks only
};

struct TDynText {
    TLookHead head;
    int mode = 1; // 1 list, 2 value, 3 14-byte text
    std::string defaultText, prefix, decimals, suffix, prefix14, suffix14;
};
struct TDynIcon {
    TLookHead head;
    int defaultIcon = 0;
};
struct TDynBox {
    TLookHead head;
    int colour = 0; // -1 transparent
};
// A condition line (17102, 17202, 17402): value is the text, the icon ID or
// the colour, as text.
struct TLookCondition {
    int type = kDynTextCondLine;
    int owner = 0;
    std::string from, to, value;
};
struct TFontLine {
    TLookHead head;
    std::string clientName = "Helvetica";
    std::string clientSize = "10"; // as typed
    bool clientBold = false;
    std::string htmlName = "Helvetica";
    std::string htmlSize = "10";
    bool htmlBold = false;
};
struct TSysFontLine {
    TLookHead head;
    std::string role;
    int fontId = 0;
    int colour = 0;
};

// Readers give false for a line of another type; missing fields read as 0
// or empty.
bool ReadDynText(std::string_view text, TDynText& out);
bool ReadDynIcon(std::string_view text, TDynIcon& out);
bool ReadDynBox(std::string_view text, TDynBox& out);
bool ReadLookCondition(std::string_view text, TLookCondition& out);
bool ReadFontLine(std::string_view text, TFontLine& out);
bool ReadSysFontLine(std::string_view text, TSysFontLine& out);

// Writers give every field the editors store: 12 for a dynamic text, 7 for a
// dynamic icon (its unused flag "0"), 6 for a dynamic box and a condition,
// 10 for a font (the design's number of field 11 is dropped), 7 for a
// system font.
std::string WriteDynText(const TDynText& look);
std::string WriteDynIcon(const TDynIcon& look);
std::string WriteDynBox(const TDynBox& look);
std::string WriteLookCondition(const TLookCondition& condition);
std::string WriteFontLine(const TFontLine& font);
std::string WriteSysFontLine(const TSysFontLine& font);

// New lines as the editors create them: key "KEY<id>", the path given.
std::string NewDynTextLine(int id, std::string_view client, std::string_view path);
std::string NewDynIconLine(int id, std::string_view client, std::string_view path);
std::string NewDynBoxLine(int id, std::string_view client, std::string_view path);
// 11 fields: Helvetica 10 regular twice, then "Arial_10_100".
std::string NewFontLine(int id, std::string_view client, std::string_view path);

// The message key that refuses a condition's from and to (and icon), empty
// when they pass. From above to is refused for every kind: a range that can
// never match is a typing fault, whichever look it belongs to.
std::string CheckTextCondition(std::string_view from, std::string_view to);
std::string CheckIconCondition(std::string_view from, std::string_view to, int iconId);
std::string CheckBoxCondition(std::string_view from, std::string_view to);

} // namespace qz::visu
