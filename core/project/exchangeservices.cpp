// Services the IP telegram editors and others share: list rows, moving a
// row, the quick IP entry, data formats and the group field of an element.
#include "core/app/qz2app.h"
#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "core/project/exchange.h"
#include "core/project/qz2project.h"
#include "core/visu/elementline.h"
#include "platform/strings.h"

#include <arpa/inet.h>

namespace qz {

// Answers small questions about project lines and makes small edits to them, mainly for IP
// telegrams. The row builders turn a line into display texts and add its line index, so that a
// list row can be led back to its line. The format checks go from object ID through IDIndex to a
// line and read field 4. FastIPEntry writes one value into the same field of many lines, with
// history. Line indexes from outside are checked against the line count before a line is read.
std::vector<std::string> TQz2Project::GetIPListRowTexts(int index)
{
    std::vector<std::string> row(5);
    row[4] = std::to_string(index);
    // Index 0 counts as no line; the row then holds only the index.
    if (index <= 0 || index >= LineCount())
        return row;
    TQz2Line l(Lines[size_t(index)]);
    const int kind = l.GetIntDef(6, -1);
    const std::vector<std::string> names = SplitTokens(App().GetText("word", "lvipsend"), '\xA7');
    // The names are counted from 1, and a number past the end of the translated list gives an
    // empty name instead of a read outside it.
    auto name = [&](int k) { return k >= 1 && k <= int(names.size()) ? names[size_t(k - 1)] : std::string(); };
    const std::string f7 = l.GetStr(7);
    auto firstRef = [&] { return GetRefCaption(index, 1); };
    switch (kind) {
    case 0: row[0] = name(1); break;
    case 1: row[0] = name(2); row[1] = f7; break;
    case 2:
        row[0] = name(3);
        row[1] = Trim(HexToText(f7));
        // The longest ending is tested first, because "0D0A" also ends with "0A" and would
        // otherwise show as LF.
        row[2] = EndsWith(f7, "0D0A") ? "CRLF" : EndsWith(f7, "0D") ? "CR" : EndsWith(f7, "0A") ? "LF" : "";
        break;
    case 3: row[0] = name(4); row[1] = f7; break;
    case 4: row[0] = name(5); row[1] = firstRef(); row[3] = f7; break;
    case 5: row[0] = name(6); row[1] = firstRef(); break;
    case 6: {
        row[0] = name(7);
        std::string t = Trim(HexToText(f7));
        const size_t lf = t.find('\n');
        // Only the first line fits the row: "Hello", a line break and "World" show as "Hello ...".
        row[1] = lf == std::string::npos ? t : Trim(t.substr(0, lf)) + " ...";
        break;
    }
    case 8:
        row[0] = name(9);
        row[1] = firstRef() + " (" + App().GetTextFmt("word", "len", f7) + ")";
        break;
    case 99: row[0] = name(8); break;
    // An unknown kind gives a short row of two texts, so the index is then in the second place,
    // not the fifth.
    default: return {std::string(), std::to_string(index)};
    }
    return row;
}

std::vector<std::string> TQz2Project::GetCommandListRowTexts(int index)
{
    return {GetCommandTextByIndex(index), std::to_string(index)};
}

bool TQz2Project::MoveListLines(int a, int b)
{
    // The indexes must be in rising order and inside the list; equal or swapped ones are refused
    // and nothing moves.
    if (!(0 < a && a < b && b < LineCount()))
        return false;
    SwapLines(a, b);
    return true;
}

namespace {
bool validPort(const std::string& s)
{
    // Blanks around the number are ignored; 0 and 65536 are both refused.
    const auto v = ParseInt(Trim(s));
    return v && *v >= 1 && *v <= 65535;
}
bool validAddress(const std::string& s)
{
    in_addr a4{};
    in6_addr a6{};
    const std::string t = Trim(s);
    // Accepts a numeric IPv4 or IPv6 address. A host name is refused, because inet_pton does no
    // name lookup.
    return !t.empty() && (inet_pton(AF_INET, t.c_str(), &a4) == 1 || inet_pton(AF_INET6, t.c_str(), &a6) == 1);
}
} // namespace

bool TQz2Project::FastIPEntry(const std::vector<int>& lineIndexes, std::string value, bool ask, const std::string& def,
                              int field, int kind)
{
    // With ask off, the caller's value is used as passed, and kind and def are not read.
    if (ask) {
        if (kind == 0) {
            value = def;
        } else if (kind == 1 || kind == 2) {
            const char* cap = kind == 1 ? "fast_port" : "fast_ip";
            const char* msg = kind == 1 ? "fast_port_msg" : "fast_ip_msg";
            std::string v = def;
            if (!CurrentUi().InputQuery(App().GetText("msg", cap), App().GetText("msg", msg), v))
                return false;
            // Only a usable port or address goes into the telegrams.
            if (kind == 1 ? !validPort(v) : !validAddress(v)) {
                App().ShowMsg(kind == 1 ? "msg.fast_port_bad" : "msg.fast_ip_bad");
                return false;
            }
            value = Trim(v);
            // validPort has already parsed this text, so the number is there. Writing it back from
            // the number gives each telegram the same spelling.
            if (kind == 1)
                value = std::to_string(*ParseInt(value));
        } else {
            return false;
        }
    }
    // Masked once before the loop, because the value becomes one field of a line and must not
    // break its structure.
    value = MaskLineValue(value);
    for (int i : lineIndexes) {
        // Indexes that point to no line or to an empty one are passed over, and the rest are still
        // changed.
        if (i <= 0 || i >= LineCount() || Lines[size_t(i)].empty())
            continue;
        TQz2Line l(Lines[size_t(i)]);
        l.SetStr(field, value);
        SetLineWithHistory(l.GetIntDef(2, 0), l.GetIntDef(1, 0), i, l.GetText());
    }
    return true;
}

int TQz2Project::GetObjectFormat(int id) const
{
    const int i = id > 0 ? IDIndex.FindID(id) : -1;
    // The result -1 means there is no such object, while 0 can also come from a line without a
    // readable format.
    return i > 0 ? GetLineFormat(i) : -1;
}

int TQz2Project::GetLineFormat(int index) const
{
    if (index < 0 || index >= LineCount())
        return -1;
    return TQz2Line(Lines[size_t(index)]).GetIntDef(4, 0);
}

bool TQz2Project::IsValidSourceObject(int id) const
{
    const int i = id > 0 ? IDIndex.FindID(id) : -1;
    if (i <= 0)
        return false;
    const std::string f = TQz2Line(Lines[size_t(i)]).GetStr(4);
    const int fmt = ParseInt(f).value_or(-1);
    // An empty or unreadable format is accepted; only 10, 11 and 12 rule an object out.
    return f.empty() || (fmt != 10 && fmt != 11 && fmt != 12);
}

bool TQz2Project::IsValidSourceRef(int index, int n) const
{
    const int ref = GetObjectRef(index, n);
    if (ref <= 0)
        return false;
    // The reference is a line index, so it is turned back into an ID before the object check.
    return IsValidSourceObject(IDIndex.GetID(ref));
}

int TQz2Project::GetVisuTargetField(const std::string& elementLine)
{
    return visu::GroupFieldOfLine(elementLine);
}

} // namespace qz
