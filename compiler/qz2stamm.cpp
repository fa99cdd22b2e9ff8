/*
 * Grows one record as text: the kind number first, then one '|' field for each append that
 * succeeds. The validating appenders test a value and then either extend the record through
 * field() or quoted(), or store an error line through AddError() and leave the record as it was.
 * No field carries a name, so the order of calls is the layout, and a failed append moves the
 * later fields up one place. Export references go through FindExportNumber, which follows the
 * project's caches to the run's number list. The Check methods share the error list but leave the
 * record alone.
 */
#include "compiler/qz2stamm.h"

#include "core/input/validators.h"
#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/strings.h"

#include <cstdint>
#include <cstdio>

namespace qz {

// The text goes in last and as it stands, so a caller has to clean it first. With id 7, type
// 12001, code 331, sub -1 and no text the result is "7|12001|331|-1|", closing separator included.
std::string FormatErrorLine(int id, int type, int code, int sub, std::string_view text)
{
    return std::to_string(id) + "|" + std::to_string(type) + "|" + std::to_string(code) + "|"
           + std::to_string(sub) + "|" + std::string(text);
}

std::string FormatErrorLineShort(int id, int type, int code)
{
    return std::to_string(id) + "|" + std::to_string(type) + "|" + std::to_string(code);
}

// Ends with the sub number and no closing '|', so it differs from FormatErrorLine with an empty
// text.
std::string FormatErrorLineSub(int id, int type, int code, int sub)
{
    return FormatErrorLineShort(id, type, code) + "|" + std::to_string(sub);
}

// Replaces one character by one on a copy, so the length holds but the original cannot be
// recovered: a|b and a?b both come out as a?b.
std::string RecordSafe(std::string_view text)
{
    std::string s(text);
    for (char& c : s)
        if (c == '"' || c == '|' || c == '\r' || c == '\n')
            c = '?';
    return s;
}

// The kind goes in without a leading '|', which lets each append write its separator first: kind
// 5, then AddInt(3) and AddBool(true), gives 5|3|1. The owner type appears in error lines only,
// not in the record.
TQz2Stamm::TQz2Stamm(int ownerType, int kind, int sub) : ownerType_(ownerType), sub_(sub), text_(std::to_string(kind))
{
}

void TQz2Stamm::AddError(int id, int code) { AddErrorSub(id, code, sub_); }

void TQz2Stamm::AddErrorSub(int id, int code, int sub) { AddErrorText(id, code, sub, {}); }

// The other two error methods end here, which keeps errorCount_ equal to the size of errors_. The
// text is cleaned so that a caption holding '|' cannot add parts to the error line.
void TQz2Stamm::AddErrorText(int id, int code, int sub, std::string_view text)
{
    ++errorCount_;
    errors_.push_back(FormatErrorLine(id, ownerType_, code, sub, RecordSafe(text)));
}

// Does no cleaning of its own: callers pass digits they made, text that passed its test, or the
// result of RecordSafe.
void TQz2Stamm::field(std::string_view encoded)
{
    text_ += '|';
    text_ += encoded;
}

// Cleaning before the closing quote goes on leaves exactly two '"' in the field, the ones that
// enclose it. An empty text still gives a field, "".
void TQz2Stamm::quoted(std::string_view text)
{
    text_ += "|\"";
    text_ += RecordSafe(text);
    text_ += '"';
}

void TQz2Stamm::AddInt(long long value) { field(std::to_string(value)); }
void TQz2Stamm::AddBool(bool flag) { field(flag ? "1" : "0"); }
void TQz2Stamm::AddRaw(std::string_view text) { field(RecordSafe(text)); }
void TQz2Stamm::AddQuoted(std::string_view text) { quoted(text); }

void TQz2Stamm::AddQuotedText(std::string_view text)
{
    std::string s(text);
    for (char& c : s) {
        if (c == '<') c = '[';
        else if (c == '>') c = ']';
    }
    quoted(s);
}

// Writes the three byte pairs in reverse order: 255 prints as 0000FF and is stored as "FF0000".
void TQz2Stamm::AddColor(long long value)
{
    if (value == -1) {
        quoted("");
        return;
    }
    char buf[32];
    // The padding to six digits gives each of the three substr calls a full pair to take: 5
    // becomes 000005 and then "050000".
    std::snprintf(buf, sizeof buf, "%.6llX", static_cast<unsigned long long>(static_cast<uint32_t>(value)));
    std::string h = buf;
    quoted(h.substr(4, 2) + h.substr(2, 2) + h.substr(0, 2));
}

// An optional value that is empty still writes its separator, so the fields after it keep their
// places. A wrong value is an error whether it is required or not.
void TQz2Stamm::AddNumber(int id, int code, std::string_view text, bool required)
{
    if (IsNumber(text))
        field(text);
    else if (!required && text.empty())
        field("");
    else
        AddError(id, code);
}

void TQz2Stamm::AddNumberInRange(int id, int code, std::string_view text, double min, double max)
{
    if (IsNumberInRange(text, min, max)) field(text);
    else AddError(id, code);
}

void TQz2Stamm::AddInteger(int id, int code, std::string_view text)
{
    if (IsInteger(text)) field(text);
    else AddError(id, code);
}

void TQz2Stamm::AddIntInRange(int id, int code, std::string_view text, int min, int max)
{
    // "n or more" comes as max = INT_MAX; IsIntAtLeast keeps equal bounds apart.
    bool ok = max == INT32_MAX ? IsIntAtLeast(text, min) : IsIntInRange(text, min, max);
    if (ok) field(text);
    else AddError(id, code);
}

// Optional means that the port may be empty, not that it may be wrong: 70000 is an error in both
// cases.
void TQz2Stamm::AddPort(int id, int code, std::string_view text, bool required)
{
    if (IsIntInRange(text, 1, 65535)) field(text);
    else if (!required && text.empty()) field("");
    else AddError(id, code);
}

void TQz2Stamm::AddDigits(int id, int code, std::string_view text)
{
    if (!text.empty() && IsAllDigits(text)) quoted(text);
    else AddError(id, code);
}

void TQz2Stamm::AddDigitString(int id, int code, std::string_view text, bool required)
{
    if (IsDigits(text)) quoted(text);
    else if (!required && text.empty()) quoted("");
    else AddError(id, code);
}

void TQz2Stamm::AddRequiredQuoted(int id, int code, std::string_view text)
{
    if (!text.empty()) quoted(text);
    else AddError(id, code);
}

void TQz2Stamm::AddRequiredText(int id, int code, std::string_view text)
{
    if (!text.empty()) AddQuotedText(text);
    else AddError(id, code);
}

// Unlike the host name and NTP time appenders, this one accepts an empty text and stores it as "".
void TQz2Stamm::AddDateFormat(int id, int code, std::string_view text)
{
    if (text.empty() || IsDateFormat(text)) quoted(text);
    else AddError(id, code);
}

void TQz2Stamm::AddHostName(int id, int code, std::string_view text)
{
    if (!text.empty() && IsHostName(text)) quoted(text);
    else AddError(id, code);
}

void TQz2Stamm::AddUrlPath(int id, int code, std::string_view text)
{
    // The slash test looks at the trimmed text, so " /x" does not become "//x".
    std::string t = Trim(text);
    if (t.empty()) {
        AddError(id, code);
        return;
    }
    // Reached only with a non-empty t, so t[0] exists. "abc" becomes "/abc", while "/x" stays as
    // it is.
    quoted(t[0] == '/' ? t : "/" + t);
}

void TQz2Stamm::AddIPAddress(int id, int code, std::string_view text, bool required)
{
    if (IsIPAddress(text)) quoted(text);
    else if (!required && text.empty()) quoted("");
    else AddError(id, code);
}

// The upper casing makes one address give the same field however its letters were typed.
void TQz2Stamm::AddMACAddress(int id, int code, std::string_view text)
{
    if (!text.empty() && IsMACAddress(text)) quoted(UpperAscii(text));
    else AddError(id, code);
}

void TQz2Stamm::AddNtpTime(int id, int code, std::string_view text)
{
    if (!text.empty() && IsNtpTime(text)) quoted(text);
    else AddError(id, code);
}

// The flag picks the rule: with bus an address is required and must pass IsGroupAddress, without
// it the field may be empty or must pass IsInternalAddress.
void TQz2Stamm::AddGroupAddress(int id, int code, std::string_view text, bool bus)
{
    if (bus) {
        if (!text.empty() && IsGroupAddress(text)) quoted(text);
        else AddError(id, code);
        return;
    }
    if (text.empty()) quoted("");
    else if (IsInternalAddress(text)) quoted(text);
    else AddError(id, code);
}

// Stores the parsed number, not the typed text. The test is v > 0, so an address that parses to 0
// is refused like one that does not parse.
void TQz2Stamm::AddPhysicalAddress(int id, int code, std::string_view text)
{
    int v = ParsePhysicalAddress(text);
    if (v > 0) AddInt(v);
    else AddError(id, code);
}

// The list is tested as a whole before it is split, so one bad item rejects all of it. "1,2,3" is
// stored as "1_2_3".
void TQz2Stamm::AddNumberList(int id, int code, std::string_view text)
{
    if (text.empty()) {
        quoted("");
        return;
    }
    if (!IsNumberList(text)) {
        AddError(id, code);
        return;
    }
    std::string out;
    for (const std::string& item : SplitTokens(text, ',')) {
        if (!out.empty()) out += '_';
        out += Trim(item);
    }
    quoted(out);
}

// The project is asked about uniqueness only after the form of the key has passed. A duplicate key
// and a malformed one get the same error code.
void TQz2Stamm::AddHttpKey(const TQz2Project& project, int id, int code, std::string_view text)
{
    if (!text.empty() && IsKeyName(text) && project.IsHttpKeyUnique(std::string(text))) quoted(text);
    else AddError(id, code);
}

void TQz2Stamm::AddMsgItemKey(const TQz2Project& project, int id, int code, std::string_view text)
{
    if (!text.empty() && IsIdentifier(text) && project.IsMsgItemKeyUnique(std::string(text))) quoted(text);
    else AddError(id, code);
}

// Decodes the hex text, tests it by mode (a mode other than 1 or 2 fails), and joins its non-empty
// lines with a byte that the text does not use. Lines A and B with separator 1 become the bytes 1,
// A, 1, B, 1, which are then stored as hex.
void TQz2Stamm::AddLineList(int mode, int id, std::string_view hex, int code)
{
    const std::string plain = HexToText(hex);
    bool ok = (mode == 1 && IsNumberMapList(plain)) || (mode == 2 && IsKeyNumberList(plain));
    if (!ok) {
        AddError(id, code);
        return;
    }
    // The search below looks for "\X" plus hex digits; the upper case copy lets it find escapes
    // written with a small x too.
    const std::string upper = UpperAscii(plain);
    char sep = 1;
    for (int c = 1; c <= 255; ++c) {
        const char ch = static_cast<char>(c);
        if (plain.find(ch) != std::string::npos)
            continue;
        // A byte that occurs only as an escape is passed over as well, since resolving the escape
        // later would put the separator inside a line.
        if (upper.find("\\X" + TextToHex(std::string(1, ch))) != std::string::npos)
            continue;
        sep = ch;
        break;
    }
    // The joined text opens with the separator, so its first byte tells which one was chosen.
    std::string joined(1, sep);
    for (const std::string& line : SplitLines(plain)) {
        if (line.empty())
            continue;
        joined += line;
        joined += sep;
    }
    quoted(TextToHex(joined));
}

// Text without a backslash is decoded and encoded again, so the field holds the form TextToHex
// gives. With a backslash the escapes must resolve, otherwise error 326 is recorded.
void TQz2Stamm::AddEscapedText(int id, std::string_view hex)
{
    const std::string plain = HexToText(hex);
    if (plain.find('\\') == std::string::npos) {
        quoted(TextToHex(plain));
        return;
    }
    std::string resolved;
    if (UnescapeText(plain, resolved)) quoted(TextToHex(resolved));
    else AddError(id, 326);
}

// A missing reference, an unknown object and an empty value end alike: an error if code is above
// 0, otherwise no field at all, not even an empty one.
void TQz2Stamm::AddObjectField(const TQz2Project& project, int id, int refId, int refType, int fieldNo, int code)
{
    std::string value;
    if (refId > 0) {
        int index = project.IDIndex.FindTypeID(refType, refId);
        if (index >= 0)
            value = TQz2Line(project.GetLine(index)).GetStr(fieldNo);
    }
    if (refId > 0 && !value.empty()) quoted(value);
    else if (code > 0) AddError(id, code);
}

// Follows reference r of a line through the command or object cache to a target line, whose index
// also selects the entry in refs.numbers. A requiredType or matchField below 0 turns that test
// off; a numberField below 0 reads the whole entry as the number.
int FindExportNumber(const TRefSource& refs, bool commandCache, int lineIndex, int r, int matchField,
                     const std::vector<std::string>& allowed, int numberField, int requiredType)
{
    if (lineIndex < 0)
        return -1;
    const TQz2Project& p = refs.project;
    int target = commandCache ? p.GetCommandRef(lineIndex, r) : p.GetObjectRef(lineIndex, r);
    // The number list may be shorter than the project, so the index is tested against both before
    // either is read.
    if (target < 0 || target >= p.LineCount() || size_t(target) >= refs.numbers.size())
        return -1;
    const std::string& text = p.GetLine(target);
    if (text.empty())
        return -1;
    TQz2Line line(text);
    if (requiredType >= 0 && line.GetStr(1) != std::to_string(requiredType))
        return -1;
    // With numberField 1 the entry "12|40|7" gives 40. A part that is absent or not a number gives
    // -1.
    auto entryNumber = [&]() {
        const std::string& entry = refs.numbers[size_t(target)];
        if (numberField >= 0) {
            std::vector<std::string> parts = SplitTokens(entry, '|');
            if (size_t(numberField) >= parts.size())
                return -1;
            return ParseInt(parts[size_t(numberField)]).value_or(-1);
        }
        return ParseInt(entry).value_or(-1);
    };
    if (matchField < 0)
        return entryNumber();
    // Stays -1 unless the target's field equals one of the allowed values, so an empty list
    // matches nothing.
    int number = -1;
    const std::string& value = line.Ref(matchField);
    for (const std::string& a : allowed)
        if (value == a)
            number = entryNumber();
    return number;
}

void TQz2Stamm::AddExportRef(const TRefSource& refs, int id, bool commandCache, int lineIndex, int r, int code,
                             int matchField, const std::vector<std::string>& allowed, int numberField,
                             int requiredType)
{
    int number = FindExportNumber(refs, commandCache, lineIndex, r, matchField, allowed, numberField, requiredType);
    // Only numbers above 0 count as found here, although FindExportNumber hands back a stored 0
    // unchanged.
    if (number > 0) AddInt(number);
    else if (code == -1) AddInt(0);
    else if (code > 0) AddError(id, code);
}

bool IsValidSourceRef(const TQz2Project& p, int lineIndex, int r)
{
    int target = p.GetObjectRef(lineIndex, r);
    if (target < 0 || target >= p.LineCount() || p.GetLine(target).empty())
        return false;
    // An object whose field 4 falls back to the default -1 passes, because only the three listed
    // formats are refused.
    int format = TQz2Line(p.GetLine(target)).GetIntDef(4, -1);
    return format != 10 && format != 11 && format != 12;
}

void TQz2Stamm::CheckSourceRef(const TQz2Project& p, int lineIndex, int r, int id, int code)
{
    if (!IsValidSourceRef(p, lineIndex, r))
        AddError(id, code);
}

void TQz2Stamm::CheckSourceRefNamed(const TQz2Project& p, int lineIndex, int r, int id, int code,
                                    std::string_view label)
{
    if (IsValidSourceRef(p, lineIndex, r))
        return;
    int target = p.GetObjectRef(lineIndex, r);
    // A reference without a target still gets its error line, with empty brackets after the label.
    std::string f3 = target >= 0 ? TQz2Line(p.GetLine(target)).GetStr(3) : std::string();
    AddErrorText(id, code, 0, std::string(label) + " (" + f3 + ")");
}

// Types 12001 and 12201 report under their own ID; 18002 and 18006 report under the page's ID and
// name the element in the text as "element (page)". An owner type without a branch here records
// nothing.
void TQz2Stamm::CheckElementSourceRef(const TQz2Project& p, int lineIndex, int r, int ownerType, int id,
                                      int pageId, int sub)
{
    if (IsValidSourceRef(p, lineIndex, r))
        return;
    // An object that is not found gives an empty caption, so the error is still recorded.
    auto caption = [&](int type, int objectId) {
        int i = p.IDIndex.FindTypeID(type, objectId);
        return i >= 0 ? TQz2Line(p.GetLine(i)).GetPathName(3) : std::string();
    };
    if (ownerType == 12001 || ownerType == 12201)
        AddErrorSub(id, 331, sub);
    else if (ownerType == 18002)
        AddErrorText(pageId, 331, sub, caption(18002, id) + " (" + caption(18001, pageId) + ")");
    else if (ownerType == 18006)
        AddErrorText(pageId, 332, sub, caption(18006, id) + " (" + caption(18001, pageId) + ")");
}

} // namespace qz
