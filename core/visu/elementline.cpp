/*
 * Converts the text line of a page element into a TElementLine and back. Field positions are not
 * constant: the element type decides where the function fields start, the function code how many
 * follow, and titles, graph settings, group and layer come after them. Reader and writer both rely
 * on the small position functions at the top, so a changed number there moves fields for both. The
 * writer fills gaps so that later fields keep their places.
 */
#include "core/visu/elementline.h"

#include "core/line/qz2line.h"
#include "platform/strings.h"

namespace qz::visu {

bool IsElementType(int t) { return t == kSymbolLine || t == kTextLine || t == kBoxLine || t == kCameraLine; }

int FunctionCodeField(int t)
{
    if (!IsElementType(t))
        return 0;
    return t == kSymbolLine ? 7 : 9;
}

// Also marks the end of the fixed fields, which run from 7 to one below this value and include the
// function code.
int FunctionBaseField(int t)
{
    switch (t) {
    case kSymbolLine: return 16;
    case kTextLine: return 21;
    case kBoxLine: return 16;
    case kCameraLine: return 12;
    default: return 0;
    }
}

// A code not listed has no fields of its own, so its title begins right at the base.
int FunctionFieldCount(int code)
{
    switch (code) {
    case 1: case 3: case 5: case 6: case 11: case 12: case 19: return 1;
    case 4: return 5;
    case 9: return 8;
    case 10: return 19;
    default: return 0;
    }
}

bool FunctionHasTitle(int code) { return (code >= 3 && code <= 12) || code == 19; }

int TitleField(int t, int code) { return FunctionBaseField(t) + FunctionFieldCount(code); }

// Three fields cover two titles and the icon; code 10 adds six graph fields. A text line with code
// 10 has its title at 21 + 19 = 40 and its group at 49.
int GroupField(int t, int code) { return TitleField(t, code) + (code == 10 ? 9 : 3); }

// Lines of other types keep the group in field 2. A missing code reads as -1, which counts as no
// function fields.
int GroupFieldOfLine(std::string_view line)
{
    TQz2Line l(line);
    const int t = l.GetIntDef(1, 0);
    if (!IsElementType(t))
        return 2;
    return GroupField(t, l.GetIntDef(FunctionCodeField(t), -1));
}

// Takes the field number as used in the line: field 7 is slot 0. Fields below 7 or past the end
// read as empty.
std::string TElementLine::Fixed(int n) const
{
    const size_t k = size_t(n - 7);
    return n >= 7 && k < fixed.size() ? fixed[k] : std::string();
}

int TElementLine::FixedInt(int n) const { return ParseInt(Fixed(n)).value_or(0); }

// Grows the list as needed: setting field 9 on an empty list makes three slots and fills the last.
void TElementLine::SetFixed(int n, std::string value)
{
    if (n < 7)
        return;
    if (fixed.size() < size_t(n - 6))
        fixed.resize(size_t(n - 6));
    fixed[size_t(n - 7)] = std::move(value);
}

int TElementLine::FunctionInt(int k) const
{
    return k >= 0 && size_t(k) < functionFields.size() ? ParseInt(functionFields[size_t(k)]).value_or(0) : 0;
}

// On a foreign line type e is left untouched; otherwise it is reset first, so nothing of an
// earlier element remains.
bool ReadElementLine(std::string_view text, TElementLine& e)
{
    TQz2Line l(text);
    const int t = l.GetIntDef(1, 0);
    if (!IsElementType(t))
        return false;
    e = TElementLine{};
    e.type = t;
    e.id = l.GetInt(2);
    e.pageId = l.GetInt(3);
    e.caption = l.GetStr(4);
    e.x = l.GetInt(5);
    e.y = l.GetInt(6);
    const int base = FunctionBaseField(t);
    for (int n = 7; n < base; ++n)
        e.fixed.push_back(l.GetStr(n));
    e.function = l.GetInt(FunctionCodeField(t));
    const int count = FunctionFieldCount(e.function);
    for (int k = 0; k < count; ++k)
        e.functionFields.push_back(l.GetStr(base + k));
    // Months run from 0 to 11 and anything else becomes 0. Code 5 has one function field, so slot
    // 0 exists.
    if (e.function == 5) {
        const int month = l.GetInt(base);
        e.functionFields[0] = std::to_string(month < 0 || month > 11 ? 0 : month);
    }
    const int title = base + count;
    e.title1 = l.GetStr(title);
    e.title2 = l.GetStr(title + 1);
    e.titleIcon = l.GetInt(title + 2);
    if (e.function == 10) {
        // The graph fields are read in two groups, each only if the line reaches its last field; a
        // shorter line keeps the defaults for the rest.
        if (l.Count() >= title + 5) {
            e.graph.raster = l.GetBool(title + 3);
            e.graph.steps = l.GetStr(title + 4);
            e.graph.points = l.GetBool(title + 5);
        }
        if (l.Count() >= title + 8) {
            e.graph.fixedRange = l.GetBool(title + 6);
            e.graph.yMin = l.GetStr(title + 7);
            e.graph.yMax = l.GetStr(title + 8);
        }
    }
    const int group = GroupField(t, e.function);
    e.group = l.GetInt(group);
    e.layer = l.GetInt(group + 1);
    return true;
}

std::string WriteElementLine(const TElementLine& e)
{
    TQz2Line l = TQz2Line::CreateWithType(e.type);
    l.AddInt(e.id);
    l.AddInt(e.pageId);
    l.AddStr(e.caption);
    l.AddInt(e.x);
    l.AddInt(e.y);
    const int base = FunctionBaseField(e.type);
    const int codeField = FunctionCodeField(e.type);
    for (int n = 7; n < base; ++n) {
        // The code is taken from e.function, so a differing copy in the fixed fields has no
        // effect.
        std::string v = n == codeField ? std::to_string(e.function) : e.Fixed(n);
        // All fixed fields are numbers but a text element's static text.
        if (v.empty() && !(e.type == kTextLine && n == 13))
            v = "0";
        l.AddStr(v);
    }
    const int count = FunctionFieldCount(e.function);
    for (int k = 0; k < count; ++k) {
        std::string v = size_t(k) < e.functionFields.size() ? e.functionFields[size_t(k)] : std::string();
        // For code 4 the first and last fields default to 0 and the three between may stay empty.
        // Code 9 always gets "." in its third field, whatever was stored. For code 10 the fields
        // from slot 12 on may stay empty.
        if (e.function == 4 && k == 4 && v.empty())
            v = "0";
        else if (e.function == 9 && k == 2)
            v = ".";
        else if (v.empty() && (e.function == 4 ? k == 0 : !(e.function == 10 && k >= 12)))
            v = "0"; // IDs and numbers read as 0; texts and number texts stay
        l.AddStr(v);
    }
    // Code 1 drops any stored titles but still writes the three fields, since GroupField counts on
    // them.
    if (e.function == 1) {
        l.AddStr("");
        l.AddStr("");
        l.AddInt(0);
    } else {
        l.AddStr(e.title1);
        l.AddStr(e.title2);
        l.AddInt(e.titleIcon);
    }
    // These six fields are the difference between 9 and 3 in GroupField.
    if (e.function == 10) {
        l.AddBool(e.graph.raster);
        l.AddStr(e.graph.steps);
        l.AddBool(e.graph.points);
        l.AddBool(e.graph.fixedRange);
        l.AddStr(e.graph.yMin);
        l.AddStr(e.graph.yMax);
    }
    l.AddInt(e.group);
    l.AddInt(e.layer);
    return l.GetText();
}

} // namespace qz::visu
