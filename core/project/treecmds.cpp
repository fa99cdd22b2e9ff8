// Usage test, delete of objects with their sub-lines and commands, and the
// cross-reference search behind "Used by".
#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/mainlink.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/strings.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace qz {

// --- Owner index ----------------------------------------------------------------

struct TQz2Project::TOwnerIndex {
    // Both counters are watermarks. refresh resumes from them, so lines or commands appended while
    // the index lives are added by the next query without a rescan, and an entry is indexed once.
    int lines = 0;    // lines indexed so far
    int commands = 0; // commands indexed so far
    // Keyed by field 3 for lines and field 2 for commands. Entries are not taken out when a line
    // changes, so readers must check each hit against the current tables.
    std::unordered_map<int, std::vector<int>> byThird;
    std::unordered_map<int, std::vector<int>> byOwner;
};

namespace {

bool in(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

// Field 2 of a command line as an integer; nullopt when it is none.
std::optional<int> commandOwner(std::string_view c)
{
    // In "18003|57|2" the bars sit at 5 and 8, so the slice is the two characters "57". Without a
    // second bar the rest of the text is taken.
    size_t a = c.find('|');
    if (a == std::string_view::npos)
        return std::nullopt;
    size_t b = c.find('|', a + 1);
    std::string_view f = c.substr(a + 1, b == std::string_view::npos ? std::string_view::npos : b - a - 1);
    return ParseInt(f);
}

// Every index an entry ".|a|b|...|." names (absent ones, -1, left out).
template <class F>
void forEachRef(const std::string& entry, F&& f)
{
    // Four characters are the least that leaves room for the leading ".|" and the closing "|."
    // skipped below.
    if (entry.size() < 4)
        return;
    const char* p = entry.data() + 2;
    // end points at the closing bar: in ".|12|7|." the loop reads 12, steps over the inner bar,
    // reads 7, then finds no further bar and stops.
    const char* end = entry.data() + entry.size() - 2;
    while (p < end) {
        // Reset on each round, so a piece that does not parse stays -1 and is skipped just like a
        // stored -1.
        int v = -1;
        auto r = std::from_chars(p, end, v);
        if (r.ec == std::errc() && v >= 0)
            f(v);
        const char* bar = static_cast<const char*>(memchr(p, '|', size_t(end - p)));
        if (!bar)
            break;
        p = bar + 1;
    }
}

// Brings the index up to the current table sizes. Indexes are pushed in rising order, which gives
// the owner queries their ascending results.
void refresh(const TQz2Project& p, TQz2Project::TOwnerIndex& x)
{
    for (; x.lines < p.LineCount(); ++x.lines) {
        // Lines with 0 or less in field 3 have no owner and are left out, so LinesOwnedBy(0) is
        // always empty.
        int third = p.IDIndex.GetField3(x.lines);
        if (third > 0)
            x.byThird[third].push_back(x.lines);
    }
    for (; x.commands < p.CommandCount(); ++x.commands)
        if (auto o = commandOwner(p.Commands[size_t(x.commands)]))
            x.byOwner[*o].push_back(x.commands);
}

} // namespace

// Scopes nest. The one that finds no index creates it and remembers that in outer_; inner ones
// share it, so a batch pays for one pass over the tables.
TQz2Project::TreeBatchScope::TreeBatchScope(TQz2Project& project) : p_(project), outer_(!project.ownerIndex_)
{
    if (outer_)
        p_.ownerIndex_ = std::make_shared<TOwnerIndex>();
}

// An inner scope must leave the index alone, as the enclosing one still reads it. Dropping it at
// the end of the batch also discards entries gone stale.
TQz2Project::TreeBatchScope::~TreeBatchScope()
{
    if (outer_)
        p_.ownerIndex_.reset();
}

std::vector<int> TQz2Project::LinesOwnedBy(int ownerId)
{
    // Guarantees that ownerIndex_ is set for the next line. Outside a batch this scope is the
    // outer one, so the index is built for this one call and dropped on return.
    TreeBatchScope scope(*this);
    refresh(*this, *ownerIndex_);
    std::vector<int> out;
    auto it = ownerIndex_->byThird.find(ownerId);
    if (it == ownerIndex_->byThird.end())
        return out;
    // Entries are checked against the table: lines changed since they were
    // indexed drop out.
    for (int i : it->second)
        if (IDIndex.GetField3(i) == ownerId && !Lines[size_t(i)].empty())
            out.push_back(i);
    return out;
}

// Works like LinesOwnedBy, but the owner is parsed from the command text again, since a command
// may have been emptied or changed after it was indexed. A command without a numeric owner never
// matches.
std::vector<int> TQz2Project::CommandsOwnedBy(int ownerId)
{
    TreeBatchScope scope(*this);
    refresh(*this, *ownerIndex_);
    std::vector<int> out;
    auto it = ownerIndex_->byOwner.find(ownerId);
    if (it == ownerIndex_->byOwner.end())
        return out;
    for (int i : it->second) {
        const std::string& c = Commands[size_t(i)];
        if (!c.empty() && commandOwner(c) == ownerId)
            out.push_back(i);
    }
    return out;
}

// --- Usage ------------------------------------------------------------------------

int TQz2Project::IsLineUsed(int index) const
{
    // The reverse counts answer what a search of all cache texts for
    // "|index|" would: whole indexes only.
    return CountLineReferences(index);
}

// Slots count from 0 in ClientLines order and the first match wins; -1 means no client has that
// name.
int TQz2Project::ClientSlotOfName(const std::string& name) const
{
    TokenDelimiterScope scope('|');
    for (size_t k = 0; k < ClientLines.size(); ++k)
        if (TQz2Line(ClientLines[k]).Ref(3) == name)
            return int(k);
    return -1;
}

// Gives 0 when no line of the given types has the id, but passes on the -1 of ClientSlotOfName
// when the line exists and names an unknown client.
int TQz2Project::GetObjectClientSlot(int id, int field, std::initializer_list<int> types) const
{
    // The last such line in table order.
    int found = -1;
    // With hits at 12 and 30 for two types, 30 wins, whichever type is listed first.
    for (int t : types) {
        int i = IDIndex.FindLastTypeID(t, id);
        if (i > found)
            found = i;
    }
    if (found < 0)
        return 0;
    return ClientSlotOfName(TQz2Line(Lines[size_t(found)]).GetStr(field));
}

// Turns a using line into the row shown for it. A sub-line is reported as the object it belongs
// to, mostly through field 3, while a line that is an object itself keeps its own type and the id
// in field 2.
TQz2Project::TCaptionItem TQz2Project::GetUseCaption(const std::string& usingLine) const
{
    TokenDelimiterScope scope('|');
    TQz2Line l(usingLine);
    TCaptionItem c;
    c.caption = App().GetText("msg", "type_unknown");
    const int t = l.GetIntDef(1, 0);
    const int f2 = l.GetIntDef(2, 0), f3 = l.GetIntDef(3, 0), f4 = l.GetIntDef(4, 0);
    // The slot stays 0 unless a case passes one, which is done for objects that belong to a
    // client.
    auto set = [&](int type, int id, std::string caption, int slot = 0) {
        c.type = type;
        c.id = id;
        c.caption = std::move(caption);
        c.clientSlot = slot;
    };
    auto cap = [&](int id, int type) { return GetObjectCaption(id, type); };
    // Builds "row caption (box caption, entry)": the object comes from field 3, the box from field
    // 4, and field 6 is formatted into the entry text. The two callers differ just in the box
    // type.
    auto logicRow = [&](int boxType) {
        std::string entry = FormatText(App().GetWord(12), FormatArgs(l.GetIntDef(6, 0)));
        set(20100, f3, cap(f3, 20100) + " (" + cap(f4, boxType) + ", " + entry + ")");
    };
    switch (t) {
    case 10002: set(10002, 0, App().GetText("msg", "type_sysobj")); break;
    case 10021: set(10021, 0, App().GetText("msg", "type_daterecv")); break;
    case 10022: set(10022, 0, App().GetText("msg", "type_datesend")); break;
    // Here the line type itself serves as the id under type 99001.
    case 10031: set(99001, 10031, App().GetText("msg", "type_iets")); break;
    case 11003: case 11004: set(11002, f3, cap(f3, 11002)); break;
    case 12001: case 12201: set(t, f2, l.GetStr(5)); break;
    case 12002: set(12001, f3, App().GetText("msg", "type_menutemplate")); break;
    case 12202: set(12201, f3, App().GetText("msg", "type_querytemplate")); break;
    case 13001: case 16100: case 19201: set(t, f2, l.GetStr(3)); break;
    case 16201: set(16200, f3, cap(f3, 16200) + " (" + l.GetStr(4) + ")"); break;
    case 16401: set(16400, f3, cap(f3, 16400) + " (" + l.GetStr(4) + ")"); break;
    case 16600: set(16600, 0, App().GetText("msg", "type_eibprot")); break;
    case 17102: set(17101, f3, cap(f3, 17101)); break;
    // This line holds the client name in its own field 3. The 17202 case below holds the parent's
    // id there, so it has to find the 17201 line first.
    case 17201: set(17201, f2, cap(f2, 17201), ClientSlotOfName(l.GetStr(3))); break;
    case 17202: set(17201, f3, cap(f3, 17201), GetObjectClientSlot(f3, 3, {17201})); break;
    // Type 0 and id 0 mark a row that has a text but no object behind it.
    case 17302: case 17303: case 17304: case 17308:
        set(0, 0, "Symbol ist als Standard-Symbol definiert.");
        break;
    case 17402: set(17401, f3, cap(f3, 17401)); break;
    case 17501: case 17502: case 18001: set(t, f2, l.GetStr(4), ClientSlotOfName(l.GetStr(3))); break;
    case 17503: set(0, 0, "Schrift ist als Standard-Schrift definiert."); break;
    case 18002: case 18005: case 18006: case 18007:
        set(18001, f3, cap(f3, 18001) + " (" + l.GetStr(4) + ")", GetObjectClientSlot(f3, 3, {18001}));
        break;
    // The page comes from field 4 here, not from field 3 as in the case above.
    case 18201:
        set(18001, f4, "Visu-Seite wird als Vorlage verwendet.", GetObjectClientSlot(f4, 3, {18001}));
        break;
    case 19102: set(19101, f3, cap(f3, 19101)); break;
    case 19202: set(19201, f3, cap(f3, 19201)); break;
    case 20001: case 20002: set(20000, f3, cap(f3, 20000)); break;
    case 20108: logicRow(20107); break;
    case 20110: logicRow(20109); break;
    // Field 3 of these lines can name objects of different types, so the type is looked up in the
    // table; an unknown id gives type 0.
    case 22001: case 22004: case 22501: case 22701: case 22704: {
        int i = IDIndex.FindID(f3);
        int type = i < 0 ? 0 : IDIndex.GetType(i);
        set(type, f3, cap(f3, type));
        break;
    }
    case 23101: set(23100, f3, cap(f3, 23100) + "(" + l.GetStr(4) + ")"); break;
    case 24001: set(24000, f3, cap(f3, 24000)); break;
    case 24101: set(24100, f3, cap(f3, 24100)); break;
    default: set(t, f2, cap(f2, t)); break;
    }
    return c;
}

namespace {

// The object a using command belongs to, and the detail of the row.
struct CommandUse {
    int type = 0, id = 0, slot = 0;
    std::string detail;
};

} // namespace

// Yields one row per using line and one per using command. Both tables are walked with the same
// counter, so the row for line i comes right before that for command i. An index out of range
// below 0 or without references gives an empty list.
std::vector<TQz2Project::TCaptionItem> TQz2Project::FindUses(int index) const
{
    std::vector<TCaptionItem> uses;
    if (index < 0 || !IsLineUsed(index))
        return uses;
    TokenDelimiterScope scope('|');
    // The bars on both sides keep 12 from matching 112 or 120. As find only tests for presence, an
    // entry that names the index twice still gives one row.
    const std::string needle = "|" + std::to_string(index) + "|";
    // One loop serves two tables of different length, so each access below is guarded by its own
    // count.
    const int n = std::max(LineCount(), CommandCount());
    for (int i = 0; i < n; ++i) {
        if (i < LineCount() && LineRefs[size_t(i)].find(needle) != std::string::npos)
            uses.push_back(GetUseCaption(Lines[size_t(i)]));
        if (i >= CommandCount() || CommandRefs[size_t(i)].find(needle) == std::string::npos)
            continue;
        TQz2Line cmd(Commands[size_t(i)]);
        const int ot = cmd.GetIntDef(1, 0), oid = cmd.GetIntDef(2, 0);
        // Starts from the command's own type and field 2. Branches that change just the type keep
        // this id; the others replace the whole record because the object to show is a further
        // lookup away.
        CommandUse u{ot, oid, 0, {}};
        // The pointer leads into Lines and holds while that table is not changed; null stands for
        // an unknown id.
        auto lineOf = [&](int id) -> const std::string* {
            int k = IDIndex.FindID(id);
            return k < 0 ? nullptr : &Lines[size_t(k)];
        };
        if (ot == 12101 || ot == 12102)
            u.type = 12001;
        else if (ot == 12203 || ot == 12204)
            u.type = 12201;
        else if (ot == 14011 || ot == 14012)
            u.type = 14010;
        else if (ot == 14032) {
            // Field 2 names a 14031 line, whose field 3 leads on to the 14030 object. If that line
            // is missing the id becomes 0.
            int k = IDIndex.FindTypeID(14031, oid);
            u = {14030, k < 0 ? 0 : IDIndex.GetField3(k), 0, GetObjectCaption(oid, 14031)};
        } else if ((ot == 18003 && cmd.GetIntDef(5, 0) <= 0) || (ot == 18004 && cmd.GetIntDef(3, 0) <= 0)) {
            // A 18003 command needs a positive field 5 and a 18004 command a positive field 3 to
            // be traced to a page; otherwise the row has no object.
            u = {0, 0, 0, {}};
        } else if (ot == 18003 || ot == 18004) {
            // Two steps: field 2 names the element, and the element's field 3 names the page. A
            // missing element leaves page 0 and an empty detail.
            const std::string* el = lineOf(oid);
            int page = el ? TQz2Line(*el).GetIntDef(3, 0) : 0;
            u = {18001, page, GetObjectClientSlot(page, 3, {18001}), el ? TQz2Line(*el).GetStr(4) : std::string()};
        } else if (ot == 19002)
            u.type = 19001;
        else if (ot == 20003)
            u.type = 20000;
        else if (ot == 20200) {
            // The command's field 2 names a logic row, which supplies the object in field 3, the
            // box in field 4 and the position in field 6. A missing row is parsed as an empty
            // line.
            const std::string* row = lineOf(oid);
            TQz2Line r(row ? *row : std::string());
            u = {20100, r.GetIntDef(3, 0), 0, GetObjectCaption(r.GetIntDef(4, 0), 20109) + ", Pos: " + r.GetStr(6)};
        } else if (ot == 21003)
            u = {21001, oid, 0, GetObjectCaption(cmd.GetIntDef(3, 0), 21002)};
        else if (ot == 22003)
            u.type = 22000;
        else if (ot == 22503 || ot == 22504)
            u.type = 22500;
        else if (ot == 22702 || ot == 22703)
            u.type = 22700;
        else if (ot == 25003)
            u.type = 25001;
        // Reads "object (detail / command)", or "object (command)" when there is no detail.
        std::string text = GetObjectCaption(u.id, u.type) + " ("
            + (u.detail.empty() ? std::string() : u.detail + " / ") + GetCommandText(Commands[size_t(i)]) + ")";
        uses.push_back(TCaptionItem{u.type, u.id, std::move(text), u.slot});
    }
    return uses;
}

// Id 57, type 18001 and slot 2 give "57|18001|0|2|" and then the caption. The caption is free text
// among '|' separated fields, hence the escaping.
std::string TQz2Project::UseErrorLine(const TCaptionItem& use)
{
    return std::to_string(use.id) + "|" + std::to_string(use.type) + "|0|" + std::to_string(use.clientSlot) + "|"
        + TQz2Line::EscapeField(use.caption);
}

void TQz2Project::ReportUses(const std::vector<TCaptionItem>& uses) const
{
    std::vector<TQz2MainLink::TUseRow> rows;
    rows.reserve(uses.size());
    // TUseRow takes the id before the type, TCaptionItem the type before the id. Both are
    // integers, so a swap would compile unnoticed.
    for (const TCaptionItem& u : uses)
        rows.push_back({u.caption, u.id, u.type, u.clientSlot});
    MainLink().ShowUseRows(rows);
}

// --- Delete ------------------------------------------------------------------------

TQz2Project::TDeleteSet TQz2Project::CollectDeleteSet(const std::vector<int>& itemLines,
                                                      const std::vector<int>& ownerFields,
                                                      const std::vector<int>& types, bool deleteDependants)
{
    // Holds one owner index for the whole collection; otherwise each owner query below would build
    // its own.
    TreeBatchScope scope(*this);
    TokenDelimiterScope delimiter('|');
    TDeleteSet set;
    std::unordered_set<int> seenLines, seenCommands;
    // Index 0, indexes out of range, empty lines and duplicates are dropped. The items go in
    // first, so ownLines can mark where they end and the dependants begin.
    for (int i : itemLines)
        if (i > 0 && i < LineCount() && !Lines[size_t(i)].empty() && seenLines.insert(i).second)
            set.lines.push_back(i);
    set.ownLines = set.lines.size();
    // Owner fields and types belong together by position; entries without a partner are ignored
    // here.
    const size_t pairs = std::min(ownerFields.size(), types.size());
    // The owner index knows field 3 alone, so a single pair with another field forces the scan
    // over the whole table below.
    const bool allByField3 = std::all_of(ownerFields.begin(), ownerFields.begin() + long(pairs),
                                         [](int f) { return f == 3; });
    // A command can be reached both through its item and through a sub-line, so it is listed once.
    auto addCommands = [&](int owner) {
        for (int c : CommandsOwnedBy(owner))
            if (seenCommands.insert(c).second)
                set.commands.push_back(c);
    };
    // The bound is ownLines, not the growing size: dependants appended below are not expanded in
    // turn. The index is copied because that appending may move the vector's storage.
    for (size_t k = 0; k < set.ownLines; ++k) {
        const int i = set.lines[k];
        TQz2Line line(Lines[size_t(i)]);
        // Comes before the deleteDependants test, so the picture is collected even when the
        // sub-lines stay. All three names become path parts and must pass IsSafeSegment, or no
        // file is listed.
        if (IDIndex.GetType(i) == 18101) {
            const std::string client = line.GetStr(3), file = line.GetStr(6), name = GetProjectName();
            if (IsSafeSegment(name) && IsSafeSegment(client) && IsSafeSegment(file)) {
                std::string path = RealPath("proj\\" + name + "\\" + client + "\\visubg\\" + file);
                if (FileExists(path))
                    set.files.push_back(path);
            }
        }
        // Skips the commands as well as the sub-lines.
        if (!deleteDependants)
            continue;
        const int id = IDIndex.GetID(i);
        if (pairs > 0 && id > 0) {
            std::vector<int> candidates;
            if (allByField3)
                candidates = LinesOwnedBy(id);
            else
                for (int j = 1; j < LineCount(); ++j)
                    if (!Lines[size_t(j)].empty())
                        candidates.push_back(j);
            for (int j : candidates) {
                // The type test needs no parsing and so comes before the line is split.
                if (seenLines.count(j) || !std::count(types.begin(), types.begin() + long(pairs), IDIndex.GetType(j)))
                    continue;
                TQz2Line sub(Lines[size_t(j)]);
                // The candidate's type fits some pair, but the id must also stand in the field
                // that belongs to that type.
                if (sub.FindPair(id, ownerFields, types) < 0)
                    continue;
                // Marked on acceptance only, so a line refused for one item can still be taken for
                // a later one.
                seenLines.insert(j);
                set.lines.push_back(j);
                // Sub-lines of these types own commands under their own id, and as they are not
                // expanded later, those commands are collected now.
                if (in(IDIndex.GetType(j), {14031, 18002, 18005, 18006, 18007, 20110}))
                    addCommands(IDIndex.GetID(j));
            }
        }
        // Stands outside the pair test, so an item's own commands are collected even when no pairs
        // were given.
        if (id > 0)
            addCommands(id);
    }
    return set;
}

std::vector<int> TQz2Project::FindUsedInSet(const TDeleteSet& set) const
{
    // References from inside the set go with it: count them per line and
    // compare with all references.
    std::unordered_map<int, int> inner;
    // Seeding with zeros makes the map double as the membership test: references to lines outside
    // the set are not counted.
    for (int i : set.lines)
        inner.emplace(i, 0);
    auto countInner = [&](const std::string& entry) {
        forEachRef(entry, [&](int v) {
            auto it = inner.find(v);
            if (it != inner.end())
                ++it->second;
        });
    };
    for (int i : set.lines)
        countInner(LineRefs[size_t(i)]);
    for (int c : set.commands)
        countInner(CommandRefs[size_t(c)]);
    std::vector<int> used;
    // A line with three references, two of them from the set, is still used from outside (3 > 2);
    // with three from inside it is free to go.
    for (int i : set.lines)
        if (CountLineReferences(i) > inner[i])
            used.push_back(i);
    return used;
}

void TQz2Project::DeleteSet(const TDeleteSet& set)
{
    // The second argument is true for the items themselves and false for their dependants.
    for (size_t k = 0; k < set.lines.size(); ++k)
        DeleteLine(set.lines[k], k < set.ownLines);
    for (int c : set.commands)
        DeleteCommand(c, false);
    // The picture goes only with the saved project: closing without saving
    // must find the background's file still there.
    for (const std::string& f : set.files)
        PendingFileDeletes.emplace_back(FileName, f);
    // An empty set leaves the project's modified state as it was.
    if (!set.lines.empty() || !set.commands.empty())
        SetModified();
}

void TQz2Project::DeleteObjectLines(int index, const std::vector<int>& ownerFields, const std::vector<int>& types,
                                    bool deleteDependants)
{
    // Collects and deletes in one go, with no FindUsedInSet between; a caller that must refuse
    // used objects has to ask beforehand.
    DeleteSet(CollectDeleteSet({index}, ownerFields, types, deleteDependants));
}

void TQz2Project::DeletePendingFiles()
{
    // A background added since under the same file name keeps its picture.
    std::unordered_set<std::string> live;
    const std::string name = GetProjectName();
    TokenDelimiterScope delimiter('|');
    for (int i = 1; i < LineCount(); ++i) {
        if (IDIndex.GetType(i) != 18101)
            continue;
        TQz2Line l(Lines[size_t(i)]);
        // The path must be built exactly as in CollectDeleteSet, because the two are compared as
        // text.
        if (IsSafeSegment(l.Ref(3)) && IsSafeSegment(l.Ref(6)))
            live.insert(RealPath("proj\\" + name + "\\" + l.Ref(3) + "\\visubg\\" + l.Ref(6)));
    }
    // Entries queued under another project file name are passed over, as are symbolic links and
    // files already gone.
    for (const auto& [project, file] : PendingFileDeletes)
        if (project == FileName && !live.count(file) && !IsSymlink(file) && FileExists(file))
            std::remove(file.c_str());
    // Clears skipped entries and failed removals too, so none is tried again.
    PendingFileDeletes.clear();
}

} // namespace qz
