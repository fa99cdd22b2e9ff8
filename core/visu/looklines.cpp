/*
 * Turns the look lines of a client into records and back, and creates and checks them for the
 * editors. The readers of looks and fonts reset their record and let readHead test the type and
 * take the common fields; the writers start from headLine, its counterpart. A field number in a
 * reader must therefore match the position at which the writer adds that field. New lines are put
 * together from the same head and a fixed tail, and the checks return a message key instead of
 * showing anything.
 */
#include "core/visu/looklines.h"

#include "core/input/validators.h"
#include "core/line/helpers.h"
#include "core/line/qz2line.h"

namespace qz::visu {

namespace {

// withKey is false for the two font types, whose field 5 already holds a value of their own (the
// client font name or the role).
bool readHead(const TQz2Line& l, int type, TLookHead& h, bool withKey)
{
    if (l.GetIntDef(1, 0) != type)
        return false;
    h.id = l.GetInt(2);
    h.client = l.GetStr(3);
    h.path = l.GetStr(4);
    h.key = withKey ? l.GetStr(5) : std::string();
    return true;
}

// Without the key the next field added lands at position 5, where the font readers look for it.
TQz2Line headLine(int type, const TLookHead& h, bool withKey)
{
    TQz2Line l = TQz2Line::CreateWithType(type);
    l.AddInt(h.id);
    l.AddStr(h.client);
    l.AddStr(h.path);
    if (withKey)
        l.AddStr(h.key);
    return l;
}

// The tail is appended as raw text, so it must bring its own leading '|'; its first value becomes
// field 6.
std::string newLook(int type, int id, std::string_view client, std::string_view path, std::string_view tail)
{
    TQz2Line l = TQz2Line::CreateWithType(type);
    l.AddInt(id);
    l.AddStr(client);
    l.AddStr(path);
    l.AddStr("KEY" + std::to_string(id));
    return l.GetText() + std::string(tail);
}

} // namespace

bool ReadDynText(std::string_view text, TDynText& o)
{
    TQz2Line l(text);
    // Reset before the type is tested, so a refused line leaves defaults in the record, not the
    // values of an earlier read.
    o = TDynText{};
    if (!readHead(l, kDynTextLine, o.head, true))
        return false;
    o.mode = l.GetInt(6);
    o.defaultText = l.GetStr(7);
    o.prefix = l.GetStr(8);
    o.decimals = l.GetStr(9);
    o.suffix = l.GetStr(10);
    o.prefix14 = l.GetStr(11);
    o.suffix14 = l.GetStr(12);
    return true;
}

bool ReadDynIcon(std::string_view text, TDynIcon& o)
{
    TQz2Line l(text);
    o = TDynIcon{};
    if (!readHead(l, kDynIconLine, o.head, true))
        return false;
    // Field 6 is passed over; WriteDynIcon fills it with "0".
    o.defaultIcon = l.GetInt(7);
    return true;
}

bool ReadDynBox(std::string_view text, TDynBox& o)
{
    TQz2Line l(text);
    o = TDynBox{};
    if (!readHead(l, kDynBoxLine, o.head, true))
        return false;
    o.colour = l.GetInt(6);
    return true;
}

bool ReadLookCondition(std::string_view text, TLookCondition& o)
{
    TQz2Line l(text);
    const int t = l.GetIntDef(1, 0);
    // Unlike the other readers, this one leaves the record untouched when the type does not fit.
    if (t != kDynTextCondLine && t != kDynIconCondLine && t != kDynBoxCondLine)
        return false;
    o.type = t;
    // Field 2 is not kept; WriteLookCondition puts "0" there, so the owner stays in field 3.
    o.owner = l.GetInt(3);
    o.from = l.GetStr(4);
    o.to = l.GetStr(5);
    o.value = l.GetStr(6);
    return true;
}

bool ReadFontLine(std::string_view text, TFontLine& o)
{
    TQz2Line l(text);
    o = TFontLine{};
    if (!readHead(l, kFontLine, o.head, false))
        return false;
    o.clientName = l.GetStr(5);
    o.clientSize = l.GetStr(6);
    o.clientBold = l.GetBool(7);
    o.htmlName = l.GetStr(8);
    o.htmlSize = l.GetStr(9);
    o.htmlBold = l.GetBool(10);
    return true;
}

bool ReadSysFontLine(std::string_view text, TSysFontLine& o)
{
    TQz2Line l(text);
    o = TSysFontLine{};
    if (!readHead(l, kSysFontLine, o.head, false))
        return false;
    o.role = l.GetStr(5);
    o.fontId = l.GetInt(6);
    o.colour = l.GetInt(7);
    return true;
}

std::string WriteDynText(const TDynText& o)
{
    TQz2Line l = headLine(kDynTextLine, o.head, true);
    l.AddInt(o.mode);
    // The order of this list gives fields 7 to 12.
    for (const std::string* s : {&o.defaultText, &o.prefix, &o.decimals, &o.suffix, &o.prefix14, &o.suffix14})
        l.AddStr(*s);
    return l.GetText();
}

std::string WriteDynIcon(const TDynIcon& o)
{
    TQz2Line l = headLine(kDynIconLine, o.head, true);
    // Holds the place of field 6, so that the icon lands in field 7.
    l.AddStr("0");
    l.AddInt(o.defaultIcon);
    return l.GetText();
}

std::string WriteDynBox(const TDynBox& o)
{
    TQz2Line l = headLine(kDynBoxLine, o.head, true);
    l.AddInt(o.colour);
    return l.GetText();
}

std::string WriteLookCondition(const TLookCondition& o)
{
    TQz2Line l = TQz2Line::CreateWithType(o.type);
    l.AddStr("0");
    l.AddInt(o.owner);
    l.AddStr(o.from);
    l.AddStr(o.to);
    l.AddStr(o.value);
    return l.GetText();
}

std::string WriteFontLine(const TFontLine& o)
{
    TQz2Line l = headLine(kFontLine, o.head, false);
    l.AddStr(o.clientName);
    l.AddStr(o.clientSize);
    l.AddBool(o.clientBold);
    l.AddStr(o.htmlName);
    l.AddStr(o.htmlSize);
    l.AddBool(o.htmlBold);
    return l.GetText();
}

std::string WriteSysFontLine(const TSysFontLine& o)
{
    TQz2Line l = headLine(kSysFontLine, o.head, false);
    l.AddStr(o.role);
    l.AddInt(o.fontId);
    l.AddInt(o.colour);
    return l.GetText();
}

std::string NewDynTextLine(int id, std::string_view client, std::string_view path)
{
    // The tail sets mode 1 and four empty fields, so the line ends at field 10; ReadDynText gets
    // empty texts for 11 and 12. ID 41 gives the key "KEY41".
    return newLook(kDynTextLine, id, client, path, "|1||||");
}

std::string NewDynIconLine(int id, std::string_view client, std::string_view path)
{
    return newLook(kDynIconLine, id, client, path, "|1|0");
}

std::string NewDynBoxLine(int id, std::string_view client, std::string_view path)
{
    return newLook(kDynBoxLine, id, client, path, "|0");
}

std::string NewFontLine(int id, std::string_view client, std::string_view path)
{
    // Fonts have no key, so newLook cannot be used; the tail begins at field 5.
    TQz2Line l = TQz2Line::CreateWithType(kFontLine);
    l.AddInt(id);
    l.AddStr(client);
    l.AddStr(path);
    return l.GetText() + "|Helvetica|10|0|Helvetica|10|0|Arial_10_100";
}

std::string CheckTextCondition(std::string_view from, std::string_view to)
{
    // Both texts must be numbers before they are compared as such. Equal limits pass: 5 to 5 is
    // accepted, 5 to 4 is refused.
    if (!IsNumber(from))
        return "dyntxt.err_from";
    if (!IsNumber(to))
        return "dyntxt.err_to";
    if (CompareFloatTexts(from, to) > 0)
        return "dyntxt.err_fromto";
    return {};
}

std::string CheckIconCondition(std::string_view from, std::string_view to, int iconId)
{
    if (!IsNumber(from) || !IsNumber(to))
        return "dynimgitem.msg_err_fromto";
    // IDs start above 0, so 0 or less means that no icon was chosen; this is reported before a
    // reversed range.
    if (iconId <= 0)
        return "dynimgitem.msg_err_icon";
    if (CompareFloatTexts(from, to) > 0)
        return "dynimgitem.err_fromto2";
    return {};
}

std::string CheckBoxCondition(std::string_view from, std::string_view to)
{
    if (!IsNumber(from) || !IsNumber(to))
        return "boxitem.msg_err_val";
    if (CompareFloatTexts(from, to) > 0)
        return "boxitem.err_fromto";
    return {};
}

} // namespace qz::visu
