// Small queries of the project: lines by type and owner, look previews,
// values per client, fonts, the property map, desktop links, service use,
// camera aspect and looks across clients.
#include "core/line/qz2line.h"
#include "core/project/mainlink.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/strings.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace qz {

namespace {

bool in(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

bool anyLineOfType(const TQz2Project& p, std::initializer_list<int> types)
{
    for (int i = 1; i < p.LineCount(); ++i)
        if (in(p.IDIndex.GetType(i), types))
            return true;
    return false;
}

} // namespace

// --- Lines by type and owner --------------------------------------------------------

int TQz2Project::GetLineTypeIn(int i, std::initializer_list<int> types) const
{
    if (!IDIndex.IsValid(i))
        return -1;
    // The type comes from the index, so the text of the line is not parsed here. An invalid index
    // and a type outside the set both give -1.
    const int t = IDIndex.GetType(i);
    return in(t, types) ? t : -1;
}

bool TQz2Project::LineHasTypeAndID(int i, std::initializer_list<int> types, int id) const
{
    return LineHasType(i, types) && IDIndex.GetID(i) == id;
}

int TQz2Project::GetLineTypeIfOwner(int i, std::initializer_list<int> types, int owner) const
{
    return IDIndex.GetTypeIfMatch(i, types, owner);
}

std::string TQz2Project::GetObjectField(int id, int type, int n) const
{
    const int i = IDIndex.FindTypeID(type, id);
    if (i < 0)
        return {};
    TokenDelimiterScope scope('|');
    return TQz2Line(Lines[size_t(i)]).GetStr(n);
}

// Walks backwards from the line before i, so i itself is excluded, and an i past the end starts at
// the last line. The type must be in the set twice, in the index and in field 1 of the text. Field
// n defaults to -1, so a search for -1 also accepts lines where that default applies.
int TQz2Project::FindLineBefore(int i, int n, int value, std::initializer_list<int> types) const
{
    TokenDelimiterScope scope('|');
    for (int k = std::min(i, LineCount()) - 1; k >= 0; --k)
        if (!Lines[size_t(k)].empty() && in(IDIndex.GetType(k), types)
            && TQz2Line(Lines[size_t(k)]).GetIntDef(n, -1) == value && in(TQz2Line(Lines[size_t(k)]).GetIntDef(1, 0), types))
            return k;
    return -1;
}

int TQz2Project::FindLineAfter(int i, int n, int value, std::initializer_list<int> types) const
{
    TokenDelimiterScope scope('|');
    // Starting at i + 1 excludes i itself, and the lower bound of 0 lets a negative i search from
    // the first line.
    for (int k = std::max(i + 1, 0); k < LineCount(); ++k)
        if (!Lines[size_t(k)].empty() && in(IDIndex.GetType(k), types)
            && TQz2Line(Lines[size_t(k)]).GetIntDef(n, -1) == value && in(TQz2Line(Lines[size_t(k)]).GetIntDef(1, 0), types))
            return k;
    return -1;
}

// --- Looks ------------------------------------------------------------------------------

std::string TQz2Project::GetDynText(int id, double value) const
{
    const int i = IDIndex.FindTypeID(17101, id);
    if (i < 0)
        return "???";
    TokenDelimiterScope scope('|');
    TQz2Line l(Lines[size_t(i)]);
    // Field 6 selects the form: 1 is the fixed text of field 7, 2 puts the value between fields 8
    // and 10, and 3 joins fields 11 and 12 with a marker. The value matters just for form 2.
    switch (l.GetIntDef(6, 0)) {
    case 1: return l.GetStr(7);
    case 3: return l.GetStr(11) + "[14-Byte/Text]" + l.GetStr(12);
    case 2: {
        // The clamp turns a negative count into 0, which takes the integer branch. That branch
        // cuts the fraction off instead of rounding: 3.96 gives "4.0" with one decimal but "3"
        // with none.
        const int decimals = std::clamp(l.GetIntDef(9, 0), 0, 15);
        char buf[64];
        if (decimals != 0)
            std::snprintf(buf, sizeof buf, "%0.*f", decimals, value);
        else
            std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
        return l.GetStr(8) + buf + l.GetStr(10);
    }
    default: return "???";
    }
}

// The value has no influence on the result; the color is field 6 of the 17401 line, or 0 when the
// look does not exist.
int TQz2Project::GetDynBoxColor(int id, double /*value*/) const
{
    const int i = IDIndex.FindTypeID(17401, id);
    if (i < 0)
        return 0;
    TokenDelimiterScope scope('|');
    return TQz2Line(Lines[size_t(i)]).GetIntDef(6, 0);
}

std::string TQz2Project::GetDynIconFile(int id) const
{
    const int i = IDIndex.FindTypeID(17201, id);
    if (i < 0)
        return {};
    TokenDelimiterScope scope('|');
    // Two lookups are chained: field 7 of the 17201 line is the ID of a 17301 line, whose field 6
    // holds the file. A break at either step gives an empty string.
    const int icon = IDIndex.FindTypeID(17301, TQz2Line(Lines[size_t(i)]).GetIntDef(7, 0));
    return icon < 0 ? std::string() : TQz2Line(Lines[size_t(icon)]).GetStr(6);
}

std::string TQz2Project::GetVisuBackgroundFile(const std::string& clientName, int id) const
{
    const int i = IDIndex.FindTypeID(18101, id);
    if (i < 0)
        return {};
    TokenDelimiterScope scope('|');
    const std::string file = TQz2Line(Lines[size_t(i)]).GetStr(6), name = GetProjectName();
    // All three names become parts of a path below, so they are checked before it is built. A
    // rejected name looks the same to the caller as an unknown ID or a file that does not exist:
    // an empty string.
    if (!IsSafeSegment(name) || !IsSafeSegment(clientName) || !IsSafeSegment(file))
        return {};
    std::string path = RealPath("proj\\" + name + "\\" + clientName + "\\visubg\\" + file);
    return FileExists(path) ? path : std::string();
}

// --- Values per client ----------------------------------------------------------------

// Per slot: 13 + 13 default icons, 17304, 17308 and the default font. A value
// found missing is remembered as well; everything is forgotten when the
// object table or the slot's client changes.
struct TQz2Project::TClientValues {
    static constexpr int kValues = 29;
    struct Slot {
        // The largest value marks a slot that was not filled yet, so the first comparison with the
        // project's generation fails and the slot is set up.
        uint64_t generation = ~uint64_t(0);
        std::string client;
        std::array<int, kValues> value{};
        // Kept apart from the value because 0 is also the stored result for a missing line and
        // can't show whether a search was done.
        std::array<bool, kValues> known{};
    };
    std::array<Slot, kMaxClients> slots;
};

namespace {

// Maps a type and position to an index in the slot: 0 to 12, 13 to 25, then 26, 27 and 28. Any
// unlisted type lands on 28, so callers must pass one of the five types. A new type needs its own
// index and a larger kValues.
int valueSlot(int type, int n)
{
    switch (type) {
    case 17302: return n;
    case 17303: return 13 + n;
    case 17304: return 26;
    case 17308: return 27;
    default: return 28; // 17503
    }
}

} // namespace

// Shared body of the five getters below. The cache pointer is passed by reference so that the
// object created on first use stays with the project. Bad slots and icon positions throw, while a
// valid slot without a client gives 0 and leaves the cache alone.
static int clientValue(TQz2Project& p, std::shared_ptr<TQz2Project::TClientValues>& cache, int slot, int type, int n)
{
    if (slot < 0 || slot >= TQz2Project::kMaxClients)
        throw std::out_of_range("client slot out of range");
    if ((type == 17302 || type == 17303) && (n < 0 || n > 12))
        throw std::out_of_range("icon position out of range");
    if (slot >= p.ClientCount())
        return 0;
    if (!cache)
        cache = std::make_shared<TQz2Project::TClientValues>();
    TokenDelimiterScope scope('|');
    const std::string client = TQz2Line(p.ClientLines[size_t(slot)]).GetStr(3);
    auto& s = cache->slots[size_t(slot)];
    if (s.generation != p.LinesGeneration || s.client != client) {
        // The whole slot is replaced, because values read from an older table or for another
        // client must not survive next to new ones.
        s = TQz2Project::TClientValues::Slot{};
        s.generation = p.LinesGeneration;
        s.client = client;
    }
    const int pos = valueSlot(type, n);
    if (s.known[size_t(pos)])
        return s.value[size_t(pos)];
    int found = -1;
    // The loop stops at the first hit, so with several lines of one type for a client the lowest
    // index wins.
    for (int i = 1; i < p.LineCount() && found < 0; ++i)
        if (p.IDIndex.GetType(i) == type && TQz2Line(p.Lines[size_t(i)]).Ref(3) == client)
            found = i;
    TQz2Line l(found < 0 ? std::string() : p.Lines[size_t(found)]);
    // One walk fills the whole icon set of the line.
    const int first = valueSlot(type, 0), count = (type == 17302 || type == 17303) ? 13 : 1;
    for (int k = 0; k < count; ++k) {
        // Position k is stored in field 4 + k. For type 17303 and n = 2, first is 13, so field 6
        // goes to index 15, which is the pos returned below.
        s.value[size_t(first + k)] = found < 0 ? 0 : l.GetIntDef(4 + k, 0);
        s.known[size_t(first + k)] = true;
    }
    return s.value[size_t(pos)];
}

int TQz2Project::GetImageEntry17302(int slot, int n) { return clientValue(*this, clientValues_, slot, 17302, n); }
int TQz2Project::GetImageEntry17303(int slot, int n) { return clientValue(*this, clientValues_, slot, 17303, n); }
int TQz2Project::GetImageEntry17304(int slot) { return clientValue(*this, clientValues_, slot, 17304, 0); }
int TQz2Project::GetImageEntry17308(int slot) { return clientValue(*this, clientValues_, slot, 17308, 0); }
int TQz2Project::GetDefaultFontID(int slot) { return clientValue(*this, clientValues_, slot, 17503, 0); }

// --- Fonts --------------------------------------------------------------------------------

std::optional<TQz2Project::TFontItem> TQz2Project::GetFontItemAt(int i) const
{
    if (i < 0 || i >= LineCount())
        return std::nullopt;
    TokenDelimiterScope scope('|');
    TQz2Line l(Lines[size_t(i)]);
    TFontItem f;
    f.id = l.GetIntDef(2, 0);
    f.name = l.GetStr(5);
    f.size = l.GetIntDef(6, 0);
    f.bold = l.GetIntDef(7, 0) == 1;
    f.lineIndex = i;
    return f;
}

std::optional<TQz2Project::TFontItem> TQz2Project::GetFontItem(int id) const
{
    if (id <= 0)
        return std::nullopt;
    const int i = IDIndex.FindTypeID(17501, id);
    return i < 0 ? std::nullopt : GetFontItemAt(i);
}

// --- Property map --------------------------------------------------------------------------

void TQz2Project::SetPropertyInt(const std::string& key, int number) { Properties.Set(key, std::to_string(number)); }

// The default covers two cases: a key that does not exist and a stored text that does not parse as
// an integer.
int TQz2Project::GetPropertyIntDef(const std::string& key, int def)
{
    if (!Properties.Exists(key))
        return def;
    return ParseInt(Properties.Get(key)).value_or(def);
}

// --- Desktop links --------------------------------------------------------------------------

bool TQz2Project::AddDesktopLink(int code)
{
    // Both refusals, a full table and a code already present, come before AddLine, so a refused
    // link leaves no line behind.
    if (DesktopCount >= kMaxDesktopLinks)
        return false;
    for (int i = 0; i < DesktopCount; ++i)
        if (Desktop[size_t(i)].code == code)
            return false;
    const int index = AddLine("99002|0|0|10|10|" + std::to_string(code), true);
    TQz2DesktopItem& d = Desktop[size_t(DesktopCount++)];
    d = TQz2DesktopItem{};
    d.code = code;
    d.lineIndex = index;
    return true;
}

bool TQz2Project::DeleteDesktopLink(int code)
{
    for (int i = 0; i < DesktopCount; ++i) {
        if (Desktop[size_t(i)].code != code)
            continue;
        // The line is dropped first, because the shift below overwrites the entry that holds its
        // index.
        DeleteLineMarked(Desktop[size_t(i)].lineIndex);
        // Closes the gap so that the first DesktopCount entries stay in use and in order. Deleting
        // 7 from 5, 7, 9 moves 9 to index 1, clears index 2 and leaves a count of 2.
        for (int j = i; j + 1 < DesktopCount; ++j)
            Desktop[size_t(j)] = Desktop[size_t(j + 1)];
        Desktop[size_t(--DesktopCount)] = TQz2DesktopItem{};
        return true;
    }
    return false;
}

// Codes 103 and 112 depend on their project flags, and a code without an editor bar item is
// dropped. A row's position can therefore differ from its index in Desktop; use the code to
// identify it.
std::vector<TQz2Project::TDesktopRow> TQz2Project::GetDesktopRows() const
{
    std::vector<TDesktopRow> rows;
    for (int i = 0; i < DesktopCount; ++i) {
        const int code = Desktop[size_t(i)].code;
        if ((code == 103 && !ListLogicFlag) || (code == 112 && !Text14Flag))
            continue;
        TDesktopRow r;
        r.code = code;
        if (MainLink().GetEditorBarItem(code, r.caption, r.image))
            rows.push_back(std::move(r));
    }
    return rows;
}

// --- Service use ------------------------------------------------------------------------------

bool TQz2Project::UsesMail() const
{
    return anyLineOfType(*this, {23000, 24000, 16531, 16601, 15001, 16202, 16402, 16302, 16511, 16521});
}

bool TQz2Project::UsesFtp() const
{
    return anyLineOfType(*this, {15002, 16513, 16533, 16523, 16203, 16304, 16404, 16603});
}

bool TQz2Project::UsesSms() const { return anyLineOfType(*this, {24100, 23100}); }

bool TQz2Project::UsesSnmpTrap() const
{
    // Unlike the other service checks this one reads the commands, where field 4 is the command
    // type. The default of -1 keeps a command without that field from matching.
    TokenDelimiterScope scope('|');
    for (const std::string& c : Commands)
        if (!c.empty() && TQz2Line(c).GetIntDef(4, -1) == 13)
            return true;
    return false;
}

// --- Cameras and looks ---------------------------------------------------------------------------

void TQz2Project::KeepCameraAspect(int cameraId, int lineIndex, int mode, int& width, int& height) const
{
    // A line index of 0 or more takes precedence over the camera ID. If it is past the end, the ID
    // is not tried instead and the sizes stay unchanged.
    const int i = lineIndex >= 0 ? (lineIndex < LineCount() ? lineIndex : -1) : IDIndex.FindTypeID(15000, cameraId);
    if (i < 0 || Lines[size_t(i)].empty())
        return;
    TokenDelimiterScope scope('|');
    TQz2Line l(Lines[size_t(i)]);
    // Held as double so that the divisions below keep their fraction until the final cut to int.
    const double w = l.GetIntDef(10, 0), h = l.GetIntDef(11, 0);
    if (mode < 1 || mode > 3) {
        width = height = 100;
        return;
    }
    // Without a picture size there are no proportions to keep.
    if (w <= 0 || h <= 0)
        return;
    // Mode 2 keeps the width, mode 3 the height, and mode 1 the smaller side, with a tie keeping
    // the width. For a 640 by 480 picture in mode 1, 200 by 300 becomes 200 by 150, and 300 by 200
    // becomes 266 by 200.
    if (mode == 2 || (mode == 1 && !(height < width)))
        height = int(width * h / w);
    else
        width = int(height * w / h);
}

// Writes the ID of each matching line into the entry of the client named in field 3. Entries
// without a match keep what the caller put there, and with several matches for one client the last
// one wins.
bool TQz2Project::FindKeyPerClient(const std::string& key, int skipIndex, int lineType, std::array<int, 5>& ids) const
{
    TokenDelimiterScope scope('|');
    for (int i = 1; i < LineCount(); ++i) {
        if (i == skipIndex || IDIndex.GetType(i) != lineType)
            continue;
        TQz2Line l(Lines[size_t(i)]);
        if (l.Ref(5) != key)
            continue;
        const int slot = ClientSlotOfName(l.Ref(3));
        if (slot >= 0 && slot < 5)
            ids[size_t(slot)] = l.GetIntDef(2, 0);
    }
    return true;
}

void TQz2Project::FillClientLookRefs(int lookId, std::array<int, 5>& values, int lookType) const
{
    const std::string key = GetObjectField(lookId, lookType, 5);
    const int clients = std::min(ClientCount(), 5);
    std::array<int, 5> found{};
    for (int s = 0; s < 5; ++s)
        found[size_t(s)] = s < clients ? values[size_t(s)] : -1;
    FindKeyPerClient(key, -1, lookType, found);
    // An entry that is already positive is kept, even if the search found another ID. With two
    // clients, values 7 and 0 and found IDs 9 and 12 give 7 and 12.
    for (int s = 0; s < clients; ++s)
        if (found[size_t(s)] > 0 && values[size_t(s)] < 1)
            values[size_t(s)] = found[size_t(s)];
}

} // namespace qz
