// Which objects a line names: the reference positions per line type and per
// command type. Every position is an object ID; 0 stands for an absent
// reference and maps to -1, so each position keeps its place.
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/strings.h"

#include <vector>

namespace qz {

namespace {

using Ids = std::vector<int>;

bool in(int v, std::initializer_list<int> set)
{
    for (int s : set)
        if (s == v)
            return true;
    return false;
}

// Adds exactly one entry even when the field is missing, since the position in the list tells
// which reference it is.
void field(Ids& out, const TQz2Line& l, int f) { out.push_back(l.GetIntDef(f, 0)); }
// Both ends are included, so 4 to 16 adds 13 entries.
void fields(Ids& out, const TQz2Line& l, int from, int to)
{
    for (int f = from; f <= to; ++f)
        field(out, l, f);
}
// Fills places with 0 where a reference does not apply, so that the entries after them don't move
// up.
void absent(Ids& out, int n = 1) { out.insert(out.end(), size_t(n), 0); }

// Parts 4, 5, 6, 9, 10, 11 of a per-client record of a menu or query item.
void clientRecords(Ids& out, const TQz2Line& l, int clients)
{
    // Runs over the maximum number of clients, not the current one, so this block has the same
    // length however many clients the project has.
    for (int slot = 1; slot <= TQz2Project::kMaxClients; ++slot) {
        if (slot > clients) {
            absent(out, 6);
            continue;
        }
        // The record of a slot is one field, 15 for slot 1, split again at backslashes. Parts
        // count from 1: in a\b\c\12\0\7 part 4 is 12, part 6 is 7, and the missing parts 9 to 11
        // become 0.
        std::vector<std::string> parts = SplitTokens(l.Ref(14 + slot), '\\');
        for (int p : {4, 5, 6, 9, 10, 11}) {
            int v = 0;
            if (size_t(p) <= parts.size())
                if (auto x = ParseInt(parts[size_t(p - 1)]))
                    v = *x;
            out.push_back(v);
        }
    }
}

// The number of entries depends on the kind in field 4: one, a page plus five per client slot for
// kind 8, or none. Callers put this part last so that its varying length shifts nothing else.
void pageKindPart(Ids& out, const TQz2Line& l, int clients, int pageField, int firstBase)
{
    int kind = l.GetIntDef(4, 0);
    if (in(kind, {2, 3, 5, 9, 10, 11, 12})) {
        field(out, l, pageField);
    } else if (kind == 8) {
        field(out, l, pageField);
        for (int slot = 1; slot <= TQz2Project::kMaxClients; ++slot) {
            // Client blocks are 7 fields apart, of which five are references. With firstBase 22,
            // slot 2 has base 29 and gives fields 30 to 34.
            int base = firstBase + 7 * (slot - 1);
            if (slot > clients)
                absent(out, 5);
            else
                fields(out, l, base + 1, base + 5);
        }
    }
}

void visuElement(Ids& out, const TQz2Line& l, int type)
{
    // fn is the function of the element and b the field where that function's data begins. Both
    // differ by type, which lets the branches after the switch serve all of them.
    int fn = 0, b = 0;
    switch (type) {
    case 18002:
        if (in(l.GetIntDef(8, -1), {0, 1, 2, 3})) field(out, l, 9); else absent(out);
        field(out, l, 11);
        fn = l.GetIntDef(7, 0); b = 16;
        break;
    case 18005:
        // The field before holds a kind, and the next one counts as an ID just for the listed
        // kinds. The sets differ between types (4 here, 3 for 18002), so they can't be merged.
        if (in(l.GetIntDef(10, -1), {0, 1, 2, 4})) field(out, l, 11); else absent(out);
        if (l.GetIntDef(12, -1) == 1) field(out, l, 14); else absent(out);
        field(out, l, 15);
        fn = l.GetIntDef(9, 0); b = 21;
        break;
    case 18006:
        if (in(l.GetIntDef(10, -1), {0, 1, 2, 3})) field(out, l, 11); else absent(out);
        if (l.GetIntDef(12, -1) == 1) field(out, l, 13); else absent(out);
        fn = l.GetIntDef(9, 0); b = 16;
        break;
    default: // 18007 camera
        field(out, l, 10);
        absent(out);
        fn = l.GetIntDef(9, 0); b = 12;
        break;
    }
    if (fn == 1) {
        field(out, l, b);
    } else if (in(fn, {3, 6, 10, 11, 12, 19})) {
        field(out, l, b); field(out, l, b + 3);
    } else if (fn == 4) {
        field(out, l, b); field(out, l, b + 7);
    } else if (fn == 5) {
        absent(out); field(out, l, b + 3);
    } else if (fn == 7 || fn == 8) {
        absent(out); field(out, l, b + 2);
    } else if (fn == 9) {
        // The order is not that of the fields: for 18005, where b is 21, the entries are fields
        // 21, 31 and then 24 to 28. Sorting them would change what each position means.
        field(out, l, b); field(out, l, b + 10); fields(out, l, b + 3, b + 7);
    }
}

void objectIds(Ids& out, const TQz2Line& l, int clients)
{
    // The type is read from the text itself, so a line can be evaluated without being in the
    // table.
    int t = l.GetIntDef(1, 0);
    switch (t) {
    case 10002: fields(out, l, 3, 30); break;
    case 10021: case 10022: field(out, l, 4); field(out, l, 5); break;
    case 10031: field(out, l, 13); field(out, l, 14); break;
    case 11003: case 11004: field(out, l, 4); break;
    case 12001:
        if (in(l.GetIntDef(10, -1), {0, 1, 2, 4})) field(out, l, 11); else absent(out);
        if (in(l.GetIntDef(12, -1), {0, 1, 2, 3})) field(out, l, 13); else absent(out);
        clientRecords(out, l, clients);
        pageKindPart(out, l, clients, 20, 22);
        break;
    case 12002: case 12202: field(out, l, 3); break;
    case 12201:
        if (l.GetIntDef(4, 0) != 0) {
            if (in(l.GetIntDef(10, -1), {0, 1, 2, 4})) field(out, l, 11); else absent(out);
            if (in(l.GetIntDef(12, -1), {0, 1, 2, 3})) field(out, l, 13); else absent(out);
            field(out, l, 20);
        } else {
            // Matches the three entries of the other branch, so the client records start at the
            // same position in both cases.
            absent(out, 3);
        }
        clientRecords(out, l, clients);
        pageKindPart(out, l, clients, 21, 23);
        break;
    case 13001:
        field(out, l, 20); field(out, l, 21);
        for (int slot = 1; slot <= TQz2Project::kMaxClients; ++slot) {
            if (slot > clients) absent(out); else field(out, l, 31 + slot);
        }
        break;
    case 14030: field(out, l, 8); break;
    case 16100: case 16600: field(out, l, 4); break;
    case 16201: case 16401: field(out, l, 5); break;
    case 17201: field(out, l, 7); break;
    case 17202: field(out, l, 6); break;
    // The same 13 fields that the default icons per client are read from.
    case 17302: case 17303: fields(out, l, 4, 16); break;
    case 17304: case 17308: case 17503: field(out, l, 4); break;
    case 17502: field(out, l, 6); break;
    case 18001: field(out, l, 5); field(out, l, 8); break;
    case 18002: case 18005: case 18006: case 18007: visuElement(out, l, t); break;
    case 18201: case 19102: case 19202: field(out, l, 4); break;
    case 19201: field(out, l, 9); field(out, l, 10); break;
    case 20001: {
        int f5 = l.GetIntDef(5, -1);
        if (f5 == 0) absent(out);
        else if (f5 == 1 || f5 == 2) field(out, l, 7);
        break;
    }
    case 20002: field(out, l, 5); break;
    case 20108: {
        int f7 = l.GetIntDef(7, -1);
        // Field 8 goes to the first position for 2 but to the second for 3. The placeholders keep
        // the two meanings apart in a list of three.
        if (f7 == 2) { field(out, l, 8); absent(out, 2); }
        else if (f7 == 3) { absent(out); field(out, l, 8); field(out, l, 9); }
        break;
    }
    case 20110: if (l.GetIntDef(7, -1) == 1) field(out, l, 8); break;
    case 22000: field(out, l, 14); break;
    case 22001: case 22004: case 22501: case 22701: case 22704: field(out, l, 8); break;
    case 22500: field(out, l, 10); break;
    case 22600: field(out, l, 9); break;
    case 23101: case 24001: case 24101: field(out, l, 5); break;
    case 25001: field(out, l, 8); field(out, l, 9); break;
    default: break;
    }
}

// Field 4 is the command type, defaulting to -1 because 0 is a real type. The data starts at d,
// which depends on the owner's type: for owner 19002 and command type 0, field 8 is a reference,
// and field 10 as well if field 9 is 1.
void commandIds(Ids& out, const TQz2Line& l)
{
    int d = TQz2Project::GetCommandDataField(l);
    switch (l.GetIntDef(4, -1)) {
    case 0: field(out, l, d); if (l.GetIntDef(d + 1, -1) == 1) field(out, l, d + 2); break;
    case 1: field(out, l, d + 3); field(out, l, d + 1); field(out, l, d + 2); break;
    case 2: field(out, l, d); break;
    case 3: field(out, l, d); if (l.GetIntDef(d + 1, -1) == 1) field(out, l, d + 2); break;
    case 4: field(out, l, d + 2); field(out, l, d + 1); break;
    case 6:
        field(out, l, d);
        if (l.GetIntDef(d + 1, -1) == 1) { field(out, l, d + 2); field(out, l, d + 4); }
        break;
    case 7: case 8: case 9: case 12: case 14: field(out, l, d); break;
    case 10: field(out, l, d + 1); field(out, l, d + 2); break;
    case 11: {
        int k = l.GetIntDef(d + 2, -1);
        // The selector at d + 2 decides which of two fields holds the reference; other values add
        // nothing.
        if (k == 1) field(out, l, d);
        else if (k == 0) field(out, l, d + 1);
        break;
    }
    case 13: field(out, l, d + 1); break;
    default: break;
    }
}

std::string joinEntry(const TQz2IDList& index, const Ids& ids)
{
    if (ids.empty())
        return {};
    // IDs 12 and 0 become ".|40|-1|." if the lookup of 12 gives 40. A list without entries gives
    // an empty string instead of bare delimiters.
    std::string s = ".|";
    for (int id : ids) {
        s += std::to_string(index.FindID(id)); // -1 for 0, negative or unknown
        s += '|';
    }
    s += '.';
    return s;
}

} // namespace

std::string TQz2Project::ComputeLineRefs(const std::string& text) const
{
    if (text.empty())
        return {};
    TQz2Line l(text);
    Ids ids;
    objectIds(ids, l, int(ClientLines.size()));
    return joinEntry(IDIndex, ids);
}

std::string TQz2Project::ComputeCommandRefs(const std::string& text) const
{
    if (text.empty())
        return {};
    TQz2Line l(text);
    Ids ids;
    commandIds(ids, l);
    return joinEntry(IDIndex, ids);
}

// Returns the raw IDs, zeros included, in the same positions as the two functions above. The
// caller says whether the text is a command, since the two kinds have different layouts.
std::vector<int> TQz2Project::ReferencedIDs(const std::string& text, bool command) const
{
    Ids ids;
    if (text.empty())
        return ids;
    TQz2Line l(text);
    if (command)
        commandIds(ids, l);
    else
        objectIds(ids, l, int(ClientLines.size()));
    return ids;
}

// Gives the first data field of a command by its owner's type. Every position in commandIds is
// relative to it, so a wrong value here moves all references of that owner's commands.
int TQz2Project::GetCommandDataFieldOfType(int ownerType)
{
    switch (ownerType) {
    case 18003: case 20003: case 25003: return 6;
    case 19002: return 8;
    default: return 5;
    }
}

int TQz2Project::GetCommandDataField(const TQz2Line& line)
{
    return GetCommandDataFieldOfType(line.GetIntDef(1, 0));
}

} // namespace qz
