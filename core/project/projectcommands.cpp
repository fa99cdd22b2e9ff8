// The command list, captions of objects and commands, colour names and the
// key and look lookups.
#include "core/app/qz2app.h"
#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "core/project/mainlink.h"
#include "core/project/qz2project.h"
#include "platform/strings.h"

#include <cmath>

namespace qz {

namespace {

bool in(int v, std::initializer_list<int> set)
{
    for (int s : set)
        if (s == v)
            return true;
    return false;
}

std::string lastSegment(const std::string& s) { return GetLastTokenBy(s, '\\'); }

} // namespace

// --- Command list ----------------------------------------------------------------

int TQz2Project::AddCommand(const std::string& text, bool mark)
{
    // Both lists grow together, so the entry for the new index exists before UpdateCommandRefs
    // fills it. While Loading is set, the entry stays empty.
    CommandRefs.emplace_back();
    Commands.push_back(text);
    int index = CommandCount() - 1;
    if (!Loading)
        UpdateCommandRefs(index, text);
    if (mark)
        SetModified();
    return index;
}

// An index outside the list throws through at(), unlike in DeleteCommand, which ignores it. The
// references are rebuilt from the new text at once.
void TQz2Project::SetCommand(int index, const std::string& text, bool mark)
{
    Commands.at(size_t(index)) = text;
    UpdateCommandRefs(index, text);
    if (mark)
        SetModified();
}

// Empties the slot instead of erasing it, so the indexes of other commands stay valid. That is why
// loops over the list skip empty texts.
void TQz2Project::DeleteCommand(int index, bool mark)
{
    if (index < 0 || index >= CommandCount())
        return;
    DebugLog("DEL_CMD [DT]: " + Commands[size_t(index)], false);
    DebugLog("DEL_CMD [IX]: " + CommandRefs[size_t(index)], false);
    Commands[size_t(index)].clear();
    setCommandRefsEntry(index, {});
    if (mark)
        SetModified();
}

// Key -1 deletes all commands of the owner and a positive key just those with that key in field 3.
// Key 0 and other negative keys delete nothing.
void TQz2Project::DeleteCommandsOfKey(int ownerId, int key)
{
    if (key != -1 && key <= 0)
        return;
    for (int i = 0; i < CommandCount(); ++i) {
        const std::string& c = Commands[size_t(i)];
        if (c.empty())
            continue;
        TQz2Line l(c);
        if (l.GetIntDef(2, -1) != ownerId)
            continue;
        if (key > 0 && l.GetIntDef(3, -1) != key)
            continue;
        DeleteCommand(i, false);
    }
}

// Compares field n as text, not as a number, so "07" does not match "7". The project is not marked
// as modified here.
void TQz2Project::DeleteCommandsByField(const std::string& value, int ownerType, int n)
{
    for (int i = 0; i < CommandCount(); ++i) {
        const std::string& c = Commands[size_t(i)];
        if (c.empty())
            continue;
        TQz2Line l(c);
        if (l.GetIntDef(1, 0) == ownerType && l.Ref(n) == value)
            DeleteCommand(i, false);
    }
}

int TQz2Project::GetCommandOwner(int index) const
{
    return TQz2Line(GetCommandLine(index)).GetIntDef(2, 0);
}

// Adds the line before opening the editor, so it already has an index while being edited. An extra
// of 0 or more becomes field 5 and moves the data fields one place on: 18003, 12, 3 with extra 7
// gives "18003|12|3|0|7|0|0|0". With a negative extra it is "18003|12|3|0|0|0|0".
int TQz2Project::NewCommandEx(int ownerType, int ownerId, int key, int extra)
{
    std::string line = extra < 0
        ? std::to_string(ownerType) + "|" + std::to_string(ownerId) + "|" + std::to_string(key) + "|0|0|0|0"
        : std::to_string(ownerType) + "|" + std::to_string(ownerId) + "|" + std::to_string(key) + "|0|"
              + std::to_string(extra) + "|0|0|0";
    int index = AddCommand(line, false);
    std::string edited = MainLink().EditCommand(line);
    // Cancelling leaves an empty slot behind, like a deleted command, and sets no modified mark.
    if (edited.empty()) {
        SetCommand(index, {}, false);
        return -1;
    }
    SetCommand(index, edited, true);
    return index;
}

int TQz2Project::EditCommandAt(int index, bool mark)
{
    std::string edited = MainLink().EditCommand(GetCommandLine(index));
    // An empty answer means the user cancelled; the command keeps its old text.
    if (edited.empty())
        return -1;
    SetCommand(index, edited, mark);
    return index;
}

// --- Captions ---------------------------------------------------------------------

std::string TQz2Project::GetObjectCaption(int id, int type) const
{
    return GetObjectCaptionDef(id, type, App().GetWord(4));
}

std::string TQz2Project::GetCaptionByTypeID(int type, int id, int captionField, const std::string& def) const
{
    int i = IDIndex.FindTypeID(type, id);
    if (i < 0)
        return def;
    TQz2Line l(Lines[size_t(i)]);
    // Compares the line itself with the type and ID asked for, so an index entry that no longer
    // fits its line gives the default and not a foreign caption.
    if (l.GetIntDef(1, 0) != type || l.GetIntDef(2, -1) != id)
        return def;
    return lastSegment(l.GetStr(captionField));
}

// Tries fixed captions first, then the types whose line is found by type and ID, grouped by the
// field that holds the caption: 3, 5 or 4. The types after that are looked up by ID alone. An ID
// or type of 0 or less gives the default.
std::string TQz2Project::GetObjectCaptionDef(int id, int type, const std::string& def) const
{
    if (id <= 0 || type <= 0)
        return def;
    TokenDelimiterScope scope('|');
    if (type >= 10015 && type <= 10019)
        return App().GetText("msg", "stattext");
    if (type == 16600)
        return App().GetText("msg", "eibprot");
    if (type == 99001)
        return App().GetText("msg", "settings");
    if (in(type, {10024, 11101, 13001, 14010, 14020, 15000, 16100, 16200, 16300, 16400, 19001, 19101,
                  19201, 20000, 21001, 23000, 23100, 23200, 24000, 24100, 24200}))
        return GetCaptionByTypeID(type, id, 3, def);
    if (in(type, {12001, 12201, 14030, 14031, 20100, 22000, 22100, 22500, 22600, 22650, 22700, 25001, 25002}))
        return GetCaptionByTypeID(type, id, 5, def);
    if (in(type, {15001, 15002, 16201, 16202, 16203, 16204, 16301, 16302, 16304, 16401, 16402, 16403,
                  16404, 16511, 16512, 16513, 16521, 16522, 16523, 16531, 16532, 16533, 16601, 16603,
                  21002, 22501, 23001, 23101, 23201, 24001, 24101, 17101, 17201, 17301, 17401, 17501,
                  18001, 18002, 18005, 18006, 18007, 18101}))
        return GetCaptionByTypeID(type, id, 4, def);
    // For a condition line the ID is that of the 17101 look it belongs to, so the look's caption
    // is used.
    if (type == 17102)
        return GetCaptionByTypeID(17101, id, 4, def);
    // Watches and centrals have no ID of their own; their rows name the
    // owning bus object.
    if (type == 11003 || type == 11004)
        return GetObjectCaptionDef(id, 11002, def);
    // Searches by ID without checking the type. The pointer leads into Lines and holds only while
    // that list is unchanged.
    auto byId = [&]() -> const std::string* {
        int i = IDIndex.FindID(id);
        return i < 0 ? nullptr : &Lines[size_t(i)];
    };
    if (type == 11001 || type == 11002) {
        const std::string* s = byId();
        if (!s)
            return def;
        TQz2Line l(*s);
        std::string c = lastSegment(l.GetStr(3));
        // A field 3 of "House\Hall\Light" with "1/2/3" in field 15 gives "Light, 1/2/3"; an empty
        // field 15 adds no comma.
        if (type == 11002 && !l.Ref(15).empty())
            c += ", " + l.Ref(15);
        return c;
    }
    // The caption is given whole here, without cutting at backslashes.
    if (in(type, {20101, 20107, 20108, 20109, 20110, 20300})) {
        const std::string* s = byId();
        return s ? TQz2Line(*s).GetStr(5) : def;
    }
    if (type == 22001 || type == 22004) {
        const std::string* s = byId();
        return s ? TQz2Line(*s).GetStr(4) : def;
    }
    return "??? [ID:" + std::to_string(id) + ",TYPE:" + std::to_string(type) + "]";
}

// Reads type and caption from the line text alone, so it also works for a line that is not in the
// table. Types not listed here take their caption from field 3.
std::pair<int, std::string> TQz2Project::GetLineCaptionAndType(const std::string& text) const
{
    TQz2Line l(text);
    int t = l.GetIntDef(1, 0);
    std::string c;
    if (t == 11002)
        c = lastSegment(l.GetStr(3)) + ", " + l.GetStr(15);
    else if (in(t, {12001, 12201, 14030, 20100, 20101, 20107, 20109, 22000, 22500, 22600, 22650, 22700}))
        c = lastSegment(l.GetStr(5));
    else if (t == 20106)
        c = CutAtBreak(lastSegment(l.GetStr(5)));
    else if (in(t, {17301, 17501, 18001, 18002, 18005, 18006, 18007}))
        c = lastSegment(l.GetStr(4));
    else if (t == 18101)
        c = l.GetStr(4);
    else
        c = lastSegment(l.GetStr(3));
    return {t, c};
}

// Shortens a text of several lines to its first: "One<BREAK/>Two" gives "One...". Text without a
// break is returned trimmed and without dots.
std::string TQz2Project::CutAtBreak(std::string_view text)
{
    std::string t = Trim(text);
    size_t p = t.find("<BREAK/>");
    if (p == std::string::npos)
        return t;
    return t.substr(0, p) + "...";
}

std::string TQz2Project::GetRefCaption(int index, int n) const
{
    int r = GetObjectRef(index, n);
    if (r < 0 || r >= LineCount() || Lines[size_t(r)].empty())
        return App().GetWord(4);
    return GetLineCaption(Lines[size_t(r)]);
}

std::string TQz2Project::GetCommandRefCaption(int index, int n) const
{
    int r = GetCommandRef(index, n);
    if (r < 0 || r >= LineCount() || Lines[size_t(r)].empty())
        return App().GetWord(4);
    return GetLineCaption(Lines[size_t(r)]);
}

std::string TQz2Project::GetCommandTextByIndex(int index) const
{
    if (index < 0 || GetCommandLine(index).empty())
        return App().GetWord(5);
    return GetCommandText(Commands[size_t(index)]);
}

std::string TQz2Project::GetCommandText(const std::string& line) const
{
    return FormatCommandText(line, App().GetWord(5));
}

// Picks the sentence by the command type in field 4 and fills it with captions and field values.
// Offsets from d mean the same as those from n in GetLibCommandText, so a changed command layout
// must be changed in both. An unknown type or mode gives def.
std::string TQz2Project::FormatCommandText(const std::string& line, const std::string& def) const
{
    if (line.empty())
        return def;
    TQz2Line l(line);
    const int d = GetCommandDataField(l);
    auto cap = [&](int f, int type) { return GetObjectCaption(l.GetIntDef(f, 0), type); };
    auto fld = [&](int f) { return l.GetStr(f); };
    auto num = [&](int f) { return l.GetIntDef(f, 0); };
    auto cmd = [](const char* key, const FormatArgs& a) { return App().GetTextFmt("cmd", key, a); };
    const int sub1 = num(d + 1);
    switch (l.GetIntDef(4, -1)) {
    // Modes 0, 2 and 7 show the value in field d + 2 as text, mode 1 reads that field as the ID of
    // a second object, and the others need no second argument.
    case 0:
        switch (sub1) {
        case 0: return cmd("set0", {cap(d, 11002), fld(d + 2)});
        case 2: return cmd("set2", {cap(d, 11002), fld(d + 2)});
        case 7: return cmd("set7", {cap(d, 11002), fld(d + 2)});
        case 1: return cmd("set1", {cap(d, 11002), cap(d + 2, 11002)});
        case 3: return cmd("set3", {cap(d, 11002)});
        case 4: return cmd("set4", {cap(d, 11002)});
        case 5: return cmd("set5", {cap(d, 11002)});
        case 6: return cmd("set6", {cap(d, 11002)});
        case 8: return cmd("set8", {cap(d, 11002)});
        default: return def;
        }
    case 1:
        // Sources 0 to 3 have a parent object in d + 1 and an output in d + 3. Sources 4 to 7 name
        // a single list, so no output is shown.
        switch (num(d)) {
        case 0: return cmd("mail_a", {cap(d + 1, 16200), cap(d + 3, 16202), cap(d + 2, 23000)});
        case 1: return cmd("mail_m", {cap(d + 1, 16300), cap(d + 3, 16302), cap(d + 2, 23000)});
        case 2: return cmd("mail_s", {cap(d + 1, 16400), cap(d + 3, 16402), cap(d + 2, 23000)});
        case 3: return cmd("mail_c", {cap(d + 1, 15000), cap(d + 3, 15001), cap(d + 2, 23000)});
        case 4: return cmd("mail_l", {cap(d + 1, 16531), cap(d + 2, 23000)});
        case 5: return cmd("mail_b", {cap(d + 1, 16521), cap(d + 2, 23000)});
        case 6: return cmd("mail_d", {cap(d + 1, 16511), cap(d + 2, 23000)});
        case 7: return cmd("mail_e", {cap(d + 1, 16601), cap(d + 2, 23000)});
        default: return def;
        }
    case 2: return cmd("cama", {cap(d, 16100)});
    case 3:
        if (sub1 == 0) return cmd("archiv_a", {cap(d, 16200)});
        if (sub1 == 1) return cmd("archiv_m", {cap(d + 2, 16301), cap(d, 16300)});
        return def;
    case 4:
        switch (num(d)) {
        case 0: return cmd("ftp0", {cap(d + 1, 15000), cap(d + 2, 15002)});
        case 1: return cmd("ftp1", {cap(d + 1, 16533)});
        case 2: return cmd("ftp2", {cap(d + 1, 16523)});
        case 3: return cmd("ftp3", {cap(d + 1, 16513)});
        case 4: return cmd("ftp4", {cap(d + 1, 16603)});
        case 5: return cmd("ftp5", {cap(d + 1, 16200), cap(d + 2, 16203)});
        case 6: return cmd("ftp6", {cap(d + 1, 16300), cap(d + 2, 16304)});
        case 7: return cmd("ftp7", {cap(d + 1, 16400), cap(d + 2, 16404)});
        default: return def;
        }
    case 5: return cmd("dsend", {});
    case 6:
        if (sub1 != 0) return cmd("text14d", {cap(d + 2, 11101), cap(d, 11002), cap(d + 4, 11002)});
        return cmd("text14s", {fld(d + 3), cap(d, 11002)});
    case 7: return cmd(sub1 != 0 ? "seq1" : "seq0", {cap(d, 19001)});
    case 8: {
        static const char* const kScene[] = {"scene0", "scene1", "scene2", "scene3", "scene4", "scene5"};
        // Must come before the array access, since the mode comes straight from the command line.
        if (sub1 < 0 || sub1 > 5) return def;
        return cmd(kScene[sub1], {cap(d, 19101)});
    }
    case 9: return cmd("vmsg", {fld(d + 1), cap(d, 18001)});
    case 10:
        switch (num(d)) {
        case 0: return cmd("alarm_m", {cap(d + 1, 24000), cap(d + 2, 23000)});
        case 1: return cmd("alarm_s", {cap(d + 1, 24100), cap(d + 2, 23100)});
        case 2: return cmd("alarm_t", {cap(d + 1, 24200), cap(d + 2, 23200)});
        default: return def;
        }
    case 11:
        // Whatever is not 1 counts as a reference to a 22500 object in field d + 1.
        if (num(d + 2) == 1) return cmd("ipbi", {cap(d, 22700)});
        return cmd("ipsend", {cap(d + 1, 22500)});
    case 12:
        if (sub1 == 0) return cmd("dim0", {cap(d, 11002)});
        // The step is stored counting from 0 and shown counting from 1, so a stored 2 reads as 3.
        if (sub1 == 1) return cmd("dim1", {cap(d, 11002), num(d + 2) + 1});
        if (sub1 == 2) return cmd("dim2", {cap(d, 11002), num(d + 2) + 1});
        return def;
    case 13: return cmd("snmptrap", {fld(d), cap(d + 1, 11002), fld(d + 2)});
    case 14: return cmd("wol", {cap(d, 22650)});
    case 15: return cmd("eibscan", {});
    case 16: return cmd("qzrestart", {});
    default: return def;
    }
}

// Names a colour in the order transparent, named, grey, RGB. The named greys such as 8421504 must
// be tested before the grey branch, or they would be shown as a percentage.
std::string TQz2Project::GetColorName(int64_t colour)
{
    if (colour < 0)
        return App().GetText("col", "clTrans");
    static const std::pair<int64_t, const char*> kNamed[] = {
        {0, "clBlack"}, {128, "clMaroon"}, {255, "clRed"}, {32768, "clGreen"}, {32896, "clOlive"},
        {65280, "clLime"}, {65535, "clYellow"}, {8388608, "clNavy"}, {8388736, "clPurple"},
        {8421376, "clTeal"}, {8421504, "clGray"}, {12632256, "clSilver"}, {16711935, "clFuchsia"},
        {16776960, "clAqua"}, {16777215, "clWhite"}};
    for (const auto& [v, key] : kNamed)
        if (v == colour)
            return App().GetText("col", key);
    // Red is the lowest byte and blue the highest: 16744448 gives red 0, green 128, blue 255.
    int r = int(colour & 255), g = int((colour >> 8) & 255), b = int(colour / 65536);
    if (r == g && g == b) {
        // Turns 0 to 255 into a brightness percentage and shows the rest up to 100: 64 gives 25
        // and is shown as 75. The limits 1 and 99 keep near-black and near-white from being shown
        // as 100 or 0.
        int e = int(std::nearbyint(r / 2.55)); // default rounding: ties to even
        if (e == 0) e = 1;
        if (e == 100) e = 99;
        return App().GetTextFmt("col", "clIsGray", 100 - e);
    }
    return App().GetTextFmt("col", "clRGB", r, g, b);
}

// --- Keys and lookups ------------------------------------------------------------

int TQz2Project::CountHttpKeyUses(const std::string& key, int skip, bool stopEarly) const
{
    // Keys are compared without regard to ASCII case. The line at index skip is left out; -1
    // leaves out none.
    const std::string k = UpperAscii(key);
    int count = 0;
    for (int i = 0; i < LineCount(); ++i) {
        if (i == skip || Lines[size_t(i)].empty())
            continue;
        int t = IDIndex.GetType(i), f = 0;
        // The key sits in a different field depending on the line type; other types hold no such
        // key and are passed over.
        if (t == 16204 || t == 16303) f = 10;
        else if (t == 16403) f = 7;
        else if (in(t, {16512, 16522, 16532, 16602})) f = 5;
        else continue;
        // With stopEarly the scan ends at the second match, so the result is then at most 2.
        if (UpperAscii(TQz2Line(Lines[size_t(i)]).Ref(f)) == k && ++count > 1 && stopEarly)
            break;
    }
    return count;
}

// Shared search for keys that sit in one field of one line type. With stopEarly it ends at the
// first match, so the result then only tells 0 from 1, unlike in CountHttpKeyUses.
static int countKeyUses(const TQz2Project& p, int type, int f, const std::string& key, int skip, bool stopEarly)
{
    const std::string k = UpperAscii(key);
    int count = 0;
    for (int i = 0; i < p.LineCount(); ++i) {
        if (i == skip || p.IDIndex.GetType(i) != type || p.Lines[size_t(i)].empty())
            continue;
        if (UpperAscii(TQz2Line(p.Lines[size_t(i)]).Ref(f)) == k) {
            ++count;
            if (stopEarly)
                break;
        }
    }
    return count;
}

int TQz2Project::CountRefreshKeyUses(const std::string& key, int skip, bool stopEarly) const
{
    return countKeyUses(*this, 10023, 3, key, skip, stopEarly);
}

int TQz2Project::CountMsgItemKeyUses(const std::string& key, int skip, bool stopEarly) const
{
    return countKeyUses(*this, 16301, 4, key, skip, stopEarly);
}

// Goes through the whole index, so with a repeated ID the last match decides; 0 means that neither
// type has this ID.
int TQz2Project::GetCommObjectType(int id) const
{
    int result = 0;
    for (int i = 0; i < IDIndex.Count(); ++i)
        if (IDIndex.GetID(i) == id && (IDIndex.GetType(i) == 11001 || IDIndex.GetType(i) == 11002))
            result = IDIndex.GetType(i);
    return result;
}

// Client and key must match exactly, including case. The first match wins, and 0 means none.
int TQz2Project::FindIconByKey(const std::string& key, const std::string& client) const
{
    for (int i = 0; i < LineCount(); ++i) {
        if (IDIndex.GetType(i) != 17301)
            continue;
        TQz2Line l(Lines[size_t(i)]);
        if (l.Ref(3) == client && l.Ref(5) == key)
            return l.GetIntDef(2, 0);
    }
    return 0;
}

// Finds the counterpart of a look in another client: it takes the key of the given look and
// searches that client for the same type and key under a different ID. An unknown look or a
// missing counterpart gives 0.
int TQz2Project::FindLookInClient(int type, int id, const std::string& client) const
{
    int first = IDIndex.FindTypeID(type, id);
    if (first < 0)
        return 0;
    std::string key = TQz2Line(Lines[size_t(first)]).GetStr(5);
    for (int i = 0; i < LineCount(); ++i) {
        if (IDIndex.GetType(i) != type)
            continue;
        TQz2Line l(Lines[size_t(i)]);
        if (l.Ref(3) == client && l.Ref(5) == key && l.GetIntDef(2, 0) != id)
            return l.GetIntDef(2, 0);
    }
    return 0;
}

bool TQz2Project::ClientHasFieldValue(int type, int n, const std::string& value, const std::string& client) const
{
    for (int i = 0; i < LineCount(); ++i) {
        if (IDIndex.GetType(i) != type)
            continue;
        TQz2Line l(Lines[size_t(i)]);
        if (l.Ref(3) == client && l.Ref(n) == value)
            return true;
    }
    return false;
}

// Looks for commands whose owner is not in the mode that uses them. The first pass collects the
// owners of 12101, 12203 and 18004 commands, the second tests the mode field of their lines. One
// hit is enough for true.
bool TQz2Project::CheckOldCommands() const
{
    TQz2IDList owners;
    for (const std::string& c : Commands) {
        if (c.empty())
            continue;
        TQz2Line l(c);
        int t = l.GetIntDef(1, 0);
        if (t == 12101 || t == 12203 || t == 18004)
            owners.Add(t, l.GetIntDef(2, -1), -1);
    }
    // Without such commands no line can match, which saves the pass over the table.
    if (owners.Count() == 0)
        return false;
    for (int i = 0; i < LineCount(); ++i) {
        int t = IDIndex.GetType(i);
        if (!in(t, {12001, 12201, 18002, 18005, 18006, 18007}))
            continue;
        TQz2Line l(Lines[size_t(i)]);
        int id = l.GetIntDef(2, -1);
        // A 12001 line with mode 0 in field 4 that owns a 12101 command gives true; with mode 1
        // the same command is accepted.
        if (t == 12001 && l.GetIntDef(4, 0) != 1 && owners.FindTypeID(12101, id) >= 0)
            return true;
        if (t == 12201 && l.GetIntDef(4, 0) != 1 && owners.FindTypeID(12203, id) >= 0)
            return true;
        // Here mode 2 is the accepted one, in field 9 for these three types but in field 7 for
        // 18002.
        if ((t == 18005 || t == 18006 || t == 18007) && l.GetIntDef(9, 0) != 2 && owners.FindTypeID(18004, id) >= 0)
            return true;
        if (t == 18002 && l.GetIntDef(7, 0) != 2 && owners.FindTypeID(18004, id) >= 0)
            return true;
    }
    return false;
}

} // namespace qz
