/*
 * Keeps the open project's object lines and commands in tables, together with caches of which
 * object lines each entry refers to. The object lines, their cache entries, the ID index and the
 * use counts are parallel tables, so an index must mean the same line in all of them. Edits store
 * the new text first, then recompute its cache entry, which moves the use counts, and may then set
 * the modified mark and tell the main window. While Loading is set, object lines skip the cache
 * step, and UpdateAllRefs can fill the caches afterwards. Deleted lines stay as empty slots,
 * because cache entries name lines by index.
 */
#include "core/project/qz2project.h"

#include "core/line/qz2line.h"
#include "core/project/mainlink.h"
#include "platform/files.h"
#include "platform/strings.h"

#include <charconv>
#include <cstring>
#include <utility>

namespace qz {

namespace {

class NullMainLink : public TQz2MainLink {};
NullMainLink g_nullLink;
// Never null, since SetMainLink puts the null link back when given nullptr, so callers of
// MainLink() need no test. The link is not owned and must outlive its use here.
TQz2MainLink* g_link = &g_nullLink;

std::function<std::time_t()> g_clock;

const std::string kEmpty;

// Field 1, 2 and 3 of a line as integers, -1 when not a number (type 0).
struct Keys {
    int type = -1, id = -1, third = -1;
};

// Splits off only the first three fields: "17301|42|7|x" gives type 17301, id 42, third 7. A first
// field that is not a number gives typeDefault, while empty text leaves all three at -1.
Keys readKeys(std::string_view text, int typeDefault)
{
    Keys k;
    if (text.empty())
        return k;
    size_t a = text.find('|');
    std::string_view f1 = text.substr(0, a);
    std::string_view f2, f3;
    if (a != std::string_view::npos) {
        size_t b = text.find('|', a + 1);
        f2 = text.substr(a + 1, b == std::string_view::npos ? std::string_view::npos : b - a - 1);
        if (b != std::string_view::npos) {
            size_t c = text.find('|', b + 1);
            f3 = text.substr(b + 1, c == std::string_view::npos ? std::string_view::npos : c - b - 1);
        }
    }
    auto t = ParseInt(f1);
    auto i = ParseInt(f2);
    auto h = ParseInt(f3);
    k.type = t ? *t : typeDefault;
    k.id = i ? *i : -1;
    k.third = h ? *h : -1;
    return k;
}

} // namespace

TQz2MainLink& MainLink() { return *g_link; }
void SetMainLink(TQz2MainLink* link) { g_link = link ? link : &g_nullLink; }

// With no clock set, or after an empty function was passed to SetProjectClock, the system time is
// used.
std::time_t ProjectNow() { return g_clock ? g_clock() : std::time(nullptr); }
void SetProjectClock(std::function<std::time_t()> clock) { g_clock = std::move(clock); }

// Built on the first call and kept at one address until the program ends. A swap exchanges its
// contents, so a reference to the project stays valid while references to its lines do not follow.
TQz2Project& Project()
{
    static TQz2Project project;
    return project;
}

TQz2Project::TQz2Project() { Reset(); }

// Three moves through a temporary, so the line tables are handed over and not copied.
void TQz2Project::swap(TQz2Project& other) noexcept
{
    TQz2Project tmp(std::move(other));
    other = std::move(*this);
    *this = std::move(tmp);
}

// The member-wise copy shares whatever the shared pointers hold. The two caches are dropped and
// the library replaced, so that work on the copy cannot show up in the original.
TQz2Project TQz2Project::Clone() const
{
    TQz2Project copy(*this);
    copy.ownerIndex_.reset();
    copy.clientValues_.reset();
    copy.GlobalLib = MakeGlobalLib();
    return copy;
}

// Empty fields keep their place: "a", "" and "b" give "a||b". A bar inside a field is not escaped
// and would read as a separator later.
std::string JoinFields(const std::vector<std::string>& fields)
{
    std::string s;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i)
            s += '|';
        s += fields[i];
    }
    return s;
}

// --- Lifecycle ---------------------------------------------------------------------

void TQz2Project::Reset()
{
    LastID = 0;
    ClientRunningNo = 0;
    LastTimerExNo = 0;
    Lines.clear();
    LineRefs.clear();
    IDIndex.Clear();
    refCount_.clear();
    Commands.clear();
    CommandRefs.clear();
    ClientLines.clear();
    Colors.clear();
    // Index 0 is an empty entry that is never written: no object ever sits
    // there, so every index an editor can delete is above 0.
    Lines.emplace_back();
    // The cache, the ID index and the use counts get their entry 0 too, otherwise each later line
    // would sit one place off in them.
    LineRefs.emplace_back();
    IDIndex.Add(-1, -1, -1);
    refCount_.push_back(0);

    // The blanket "0" has to come first, as it would overwrite the "1" of cobj.type.
    Properties.SetAllValues("0");
    Properties.Set("cobj.type", "1");
    for (auto& c : Clients)
        c = TClient{};
    ServerAddress.clear();
    NetMask.clear();
    NetworkType = 0;
    for (auto& s : settingsSlots_)
        s.clear();
    for (int i = 0; i < kGroupCount; ++i) {
        GuiGroupNames[size_t(i)] = "Gui" + std::to_string(i + 1);
        ListGroupNames[size_t(i)] = "List" + std::to_string(i + 1);
        RpcGroupNames[size_t(i)] = "Rpc" + std::to_string(i + 1);
    }
    Saved.clear();
    Version.clear();
    Created.clear();
    Build.clear();
    DesktopCount = 0;
    for (auto& d : Desktop)
        d = TQz2DesktopItem{};
    for (auto& c : ClientImageCache)
        c = TClientImageCache{};
    DroppedTypes.clear();
    // Pictures of deleted backgrounds stay when the project is closed unsaved.
    PendingFileDeletes.clear();
    // Counted on, not set back to 0, so values cached for the previous contents cannot pass as
    // current.
    ++LinesGeneration;
    // Forget the last history object too: the main window empties its
    // history list when another project opens, and the first edit there
    // must get its row.
    LastHistoryID = -999;
    LastHistoryType = -999;
    ClearModified();
}

// --- Modified mark and history ----------------------------------------------------

void TQz2Project::SetModified()
{
    Modified = true;
    MainLink().SetSaveEnabled(true);
}

void TQz2Project::ClearModified()
{
    Modified = false;
    MainLink().SetSaveEnabled(false);
}

// Takes type before id, while AddHistory takes id before type; both are plain ints, so the
// compiler does not catch a mix-up.
void TQz2Project::SetModifiedWithHistory(int type, int id)
{
    SetModified();
    AddHistory(id, type, -1);
}

// Repeated edits of one object share a single history row: only its caption is refreshed, and
// extra is ignored then. An edit of another object in between starts a new row.
void TQz2Project::AddHistory(int id, int type, int extra)
{
    std::string caption = GetObjectCaption(id, type);
    if (id != LastHistoryID || type != LastHistoryType) {
        MainLink().AddHistoryEntry(caption, id, type, extra);
        LastHistoryID = id;
        LastHistoryType = type;
    } else {
        MainLink().SetLastHistoryCaption(caption);
    }
}

// --- Object line primitives --------------------------------------------------------

const std::string& TQz2Project::GetLine(int index) const
{
    // The reference is good only until the table grows or this line changes. A bad index gives the
    // shared empty string, the same result as for a deleted line.
    return index >= 0 && index < LineCount() ? Lines[size_t(index)] : kEmpty;
}

const std::string& TQz2Project::GetCommandLine(int index) const
{
    return index >= 0 && index < CommandCount() ? Commands[size_t(index)] : kEmpty;
}

// Appends to all four tables before the references are computed, since UpdateLineRefs needs the
// new cache slot and the count table must already cover the new index. Returns the index of the
// new line.
int TQz2Project::AddLine(const std::string& text, bool mark)
{
    Keys k = readKeys(text, 0);
    if (text.empty())
        k = Keys{};
    LineRefs.emplace_back();
    refCount_.push_back(0);
    IDIndex.Add(k.type, k.id, k.third);
    Lines.push_back(text);
    ++LinesGeneration;
    int index = LineCount() - 1;
    if (!Loading)
        UpdateLineRefs(index, text);
    if (mark)
        SetModified();
    return index;
}

// Leaves the ID index alone, so it suits changes that keep the first three fields; use
// SetLineAndIndex when one of them changes. An index outside the table throws before anything is
// altered.
void TQz2Project::SetLineEx(int index, const std::string& text, bool mark)
{
    Lines.at(size_t(index)) = text;
    ++LinesGeneration;
    if (!Loading)
        UpdateLineRefs(index, text);
    if (mark)
        SetModified();
}

void TQz2Project::SetLineAndIndex(int index, const std::string& text, bool mark)
{
    if (!text.empty()) {
        Keys k = readKeys(text, 0);
        IDIndex.Set(index, k.type, k.id, k.third);
    }
    SetLineEx(index, text, mark);
}

void TQz2Project::SetLineWithHistory(int id, int type, int index, const std::string& text)
{
    // The line is stored before the history call, because AddHistory asks for the object's caption
    // and should get the one after the edit.
    SetLineEx(index, text, true);
    AddHistory(id, type, -1);
}

void TQz2Project::SetLineWithHistoryEx(int id, int type, int extra, int index, const std::string& text)
{
    SetLineEx(index, text, true);
    AddHistory(id, type, extra);
}

// Empties the slot and does not erase it, since erasing would shift all later indexes and make the
// cache entries point at wrong lines. Index 0 is reserved and ignored.
void TQz2Project::DeleteLine(int index, bool mark)
{
    if (index <= 0)
        return;
    Lines.at(size_t(index)).clear();
    ++LinesGeneration;
    // Gives back the uses this line held on other objects. Entries of other lines that name this
    // index are not touched.
    setLineRefsEntry(index, {});
    IDIndex.Invalidate(index);
    if (mark)
        SetModified();
}

void TQz2Project::SwapLines(int i, int j)
{
    if (i < 0 || j < 0 || i >= LineCount() || j >= LineCount() || i == j)
        return;
    std::swap(Lines[size_t(i)], Lines[size_t(j)]);
    ++LinesGeneration;
    // The cache entries move with their lines; what they name is unchanged,
    // so the counts stay.
    std::swap(LineRefs[size_t(i)], LineRefs[size_t(j)]);
    IDIndex.Swap(i, j);
    SetModified();
    // Whoever named i must now name j and the other way round. With both counts at 0 no entry
    // names either, and the pass over all caches is saved.
    if (IsLineReferenced(i) || IsLineReferenced(j))
        SwapRefs(i, j);
}

void TQz2Project::SwapRefs(int i, int j)
{
    // The bars on both sides keep index 5 from matching inside 15.
    const std::string si = "|" + std::to_string(i) + "|";
    const std::string sj = "|" + std::to_string(j) + "|";
    const std::string ti = std::to_string(i), tj = std::to_string(j);
    for (int k = 0; k < LineCount(); ++k) {
        const std::string& e = LineRefs[size_t(k)];
        bool hasI = e.find(si) != std::string::npos;
        bool hasJ = e.find(sj) != std::string::npos;
        if (!hasI && !hasJ)
            continue;
        std::vector<std::string> f = SplitTokens(e, '|');
        // Each token is changed at most once, so a swap in one entry does not undo itself: with i
        // = 5 and j = 7, ".|5|7|9|." becomes ".|7|5|9|.".
        for (auto& x : f) {
            if (hasI && x == ti)
                x = tj;
            else if (hasJ && x == tj)
                x = ti;
        }
        std::string copy = JoinFields(f);
        if (copy != e)
            setLineRefsEntry(k, copy);
    }
    // Commands name objects by index as well.
    for (int k = 0; k < CommandCount(); ++k) {
        const std::string& e = CommandRefs[size_t(k)];
        bool hasI = e.find(si) != std::string::npos;
        bool hasJ = e.find(sj) != std::string::npos;
        if (!hasI && !hasJ)
            continue;
        std::vector<std::string> f = SplitTokens(e, '|');
        for (auto& x : f) {
            if (hasI && x == ti)
                x = tj;
            else if (hasJ && x == tj)
                x = ti;
        }
        std::string copy = JoinFields(f);
        if (copy != e)
            setCommandRefsEntry(k, copy);
    }
}

void TQz2Project::SwapCommands(int a, int b)
{
    if (a < 0 || b < 0 || a >= CommandCount() || b >= CommandCount() || a == b)
        return;
    // The caches hold indexes of object lines, not of commands, so moving the two entries along is
    // enough and the use counts stay right.
    std::swap(Commands[size_t(a)], Commands[size_t(b)]);
    std::swap(CommandRefs[size_t(a)], CommandRefs[size_t(b)]);
    SetModified();
}

// --- Reference caches ----------------------------------------------------------------

void TQz2Project::countEntry(const std::string& entry, int delta)
{
    if (entry.size() < 4)
        return;
    const char* p = entry.data() + 2; // after ".|"
    const char* end = entry.data() + entry.size() - 2; // before "|."
    while (p < end) {
        int v = -1;
        auto r = std::from_chars(p, end, v);
        if (r.ec == std::errc() && v >= 0 && v < int(refCount_.size()))
            refCount_[size_t(v)] += delta;
        const char* bar = static_cast<const char*>(memchr(p, '|', size_t(end - p)));
        if (!bar)
            break;
        p = bar + 1;
    }
}

void TQz2Project::setLineRefsEntry(int index, std::string entry)
{
    std::string& slot = LineRefs.at(size_t(index));
    if (slot == entry)
        return;
    // The old entry must be counted out before it is overwritten, as its text is the only record
    // of what it added. Writing to LineRefs directly would leave the counts wrong.
    countEntry(slot, -1);
    slot = std::move(entry);
    countEntry(slot, +1);
}

void TQz2Project::setCommandRefsEntry(int index, std::string entry)
{
    std::string& slot = CommandRefs.at(size_t(index));
    if (slot == entry)
        return;
    countEntry(slot, -1);
    slot = std::move(entry);
    countEntry(slot, +1);
}

void TQz2Project::UpdateLineRefs(int index, const std::string& text)
{
    // Always rewritten, also to empty: a line that no longer names an
    // object must not keep that object in use.
    setLineRefsEntry(index, ComputeLineRefs(text));
}

void TQz2Project::UpdateCommandRefs(int index, const std::string& text)
{
    setCommandRefsEntry(index, ComputeCommandRefs(text));
}

// Entries hold table indexes, so run this once all lines are in place. Unchanged entries cost no
// recount, which makes a repeated call harmless.
void TQz2Project::UpdateAllRefs()
{
    for (int i = 0; i < LineCount(); ++i)
        UpdateLineRefs(i, Lines[size_t(i)]);
    for (int i = 0; i < CommandCount(); ++i)
        UpdateCommandRefs(i, Commands[size_t(i)]);
}

// Token 0 is the leading ".", so n counts from 1: in ".|5|7|." n = 1 gives 5, n = 2 gives 7, and n
// = 3 meets the closing "." and gives -1.
static int refAt(const std::string& entry, int n)
{
    if (entry.empty() || n < 1)
        return -1;
    std::vector<std::string> f = SplitTokens(entry, '|');
    if (size_t(n) >= f.size())
        return -1;
    auto v = ParseInt(f[size_t(n)]);
    return v ? *v : -1;
}

int TQz2Project::GetObjectRef(int index, int n) const
{
    return index >= 0 && index < LineCount() ? refAt(LineRefs[size_t(index)], n) : -1;
}

int TQz2Project::GetCommandRef(int index, int n) const
{
    return index >= 0 && index < CommandCount() ? refAt(CommandRefs[size_t(index)], n) : -1;
}

int TQz2Project::CountLineReferences(int index) const
{
    return index >= 0 && index < int(refCount_.size()) ? refCount_[size_t(index)] : 0;
}

// --- Names and folders ------------------------------------------------------------------

std::string TQz2Project::GetProjectName() const
{
    if (FileName.empty())
        return {};
    std::string name = FileNameOf(FileName);
    // Cuts the last four characters without looking for the dot, which fits a dot and a
    // three-letter extension: "house.abc" gives "house". Shorter names give an empty result.
    return name.size() >= 4 ? name.substr(0, name.size() - 4) : std::string();
}

std::string TQz2Project::GetProjectFolder() const
{
    return ProgramFolder() + "proj/" + GetProjectName() + "/";
}

// --- Settings slots -----------------------------------------------------------------------

int TQz2Project::SettingsSlotOf(int t)
{
    // The position in this list is the slot number, and it is not in ascending order: 10010 has
    // slot 2 and 10009 slot 3. Its length must match kSettingsSlotCount.
    static constexpr int kTypes[kSettingsSlotCount] = {10006, 10008, 10010, 10009, 10011, 10012,
                                                       10013, 10020, 10015, 10016, 10017, 10018,
                                                       10019, 10026, 10027, 10038};
    for (int i = 0; i < kSettingsSlotCount; ++i)
        if (kTypes[i] == t)
            return i;
    return -1;
}

const std::string& TQz2Project::GetSettingsLine(int lineType) const
{
    int s = SettingsSlotOf(lineType);
    return s < 0 ? kEmpty : settingsSlots_[size_t(s)];
}

// A type without a slot is ignored silently, and the modified mark is left to the caller.
void TQz2Project::SetSettingsLine(int lineType, const std::string& text)
{
    int s = SettingsSlotOf(lineType);
    if (s < 0)
        return;
    settingsSlots_[size_t(s)] = text;
    if (lineType == 10006) {
        TQz2Line l(text);
        ServerAddress = l.GetStr(3);
        NetMask = l.GetStr(4);
        NetworkType = l.GetIntDef(5, 0);
    }
}

} // namespace qz
