// Copies of project objects with their sub-lines, commands and picture
// files, and the in-place rewrite of a move. Owners find their sub-lines and
// commands through the owner index, never by a scan per item.
#include "core/app/qz2app.h"
#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "core/project/pagecopy.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/strings.h"

#include <algorithm>
#include <unordered_map>

namespace qz {

namespace {

// Duplicates project lines of the copyable types, or rewrites one in place for a move, and brings
// dependent lines, commands and pictures along. CopyObjectLine is the entry: it edits the parsed
// line, queues the dependent copies as steps, adds the new line and then runs the steps, while a
// few cases copy sub-lines at once so that these stand before the object. The helpers select rows
// by owner, replace their ID and owner fields and add the results to the same Lines and Commands
// they read from, so they must keep fresh copies out of their own loops.
bool in(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

bool contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// The field that holds path and caption of a copyable type (0: a caption
// field without folders, see captionField).
int pathFieldOf(int t)
{
    if (in(t, {11001, 11002, 11101, 13001, 14010, 14020, 15000, 16100, 16200, 16300, 16400, 19001, 19101, 19201,
               20000, 21001, 23000, 23100, 23200, 24000, 24100, 24200}))
        return 3;
    if (in(t, {17101, 17201, 17401, 17301, 18101, 17501, 18001}))
        return 4;
    if (in(t, {14030, 20100, 22000, 22500, 22700, 22600, 22650}))
        return 5;
    // Zero does not mean "not copyable": IsCopyableType also admits the caption-only types and
    // 11003 and 11004, which end up here too.
    return 0;
}

// These types keep their caption in field 5 without folders, so CopyObjectLine appends the copy
// word there directly instead of going through SetPath.
bool captionOnly(int t) { return in(t, {12001, 12201, 25001, 25002}); }

} // namespace

bool TQz2Project::IsCopyableType(int t)
{
    return pathFieldOf(t) > 0 || captionOnly(t) || t == 11003 || t == 11004;
}

// The leading space lets callers append the word straight to a caption.
std::string TQz2Project::CopyWord() { return " " + Trim(App().GetWord(3)); }

// --- Commands ---------------------------------------------------------------------

int TQz2Project::CopyCommandsEx(int oldOwner, int newOwner, int oldKey, int newKey, int ownerType, int fieldNumber,
                                int value)
{
    TreeBatchScope scope(*this);
    TokenDelimiterScope delimiter('|');
    // Collected first: the copies must not be copied again.
    std::vector<std::string> copies;
    for (int c : CommandsOwnedBy(oldOwner)) {
        TQz2Line l(Commands[size_t(c)]);
        // An oldKey of -1 takes all commands of the owner and leaves field 3 alone. Any other key
        // selects by field 3; a command without a number there reads as -1 and is skipped.
        if (oldKey != -1 && l.GetIntDef(3, -1) != oldKey)
            continue;
        l.SetInt(2, newOwner);
        if (oldKey >= 0)
            l.SetInt(3, newKey);
        // Optional extra rewrite: it needs both a type and a field number of at least 0, and
        // touches only commands whose field 1 holds that type.
        if (ownerType >= 0 && fieldNumber >= 0 && l.GetIntDef(1, 0) == ownerType)
            l.SetInt(fieldNumber, value);
        // Raw: a command's texts keep their quotes.
        copies.push_back(l.GetRawText());
    }
    for (const std::string& c : copies)
        AddCommand(c, false); // computes the cache entry
    return int(copies.size());
}

// --- Sub-lines ------------------------------------------------------------------------

void TQz2Project::CopySubLinesEx(int oldOwner, int newOwner, int mode, const std::vector<int>& ownerFields,
                                 const std::vector<int>& types, int uidField, const std::string& clientName)
{
    TreeBatchScope scope(*this);
    TokenDelimiterScope delimiter('|');
    // Taken before the first AddLine. With the i >= n test below it limits the loop to lines that
    // existed at the start, so a copy is not copied again.
    const int n = LineCount();
    const size_t pairs = std::min(ownerFields.size(), types.size());
    std::vector<int> candidates;
    // The owner index is used when every pair names its owner in field 3. As soon as one pair uses
    // another field, all lines from 1 on become candidates and FindPair sorts them out.
    if (std::all_of(ownerFields.begin(), ownerFields.begin() + long(pairs), [](int f) { return f == 3; })) {
        candidates = LinesOwnedBy(oldOwner);
    } else {
        for (int i = 1; i < n; ++i)
            candidates.push_back(i);
    }
    for (int i : candidates) {
        if (i >= n || !contains(types, IDIndex.GetType(i)))
            continue;
        TQz2Line l(Lines[size_t(i)]);
        const int pair = l.FindPair(oldOwner, ownerFields, types);
        if (pair < 0)
            continue;
        const int t = l.GetIntDef(1, 0);
        const int oldId = l.GetIntDef(2, 0);
        int newId = oldId;
        // Modes 1, 3 and 5 give each row a new ID, except that 16204, 16303 and 16403 get 0 in
        // modes 1 and 3. Modes 4 and 9 write 0. Any other mode keeps the old ID and changes the
        // owner alone.
        switch (mode) {
        case 1: case 3: case 5:
            newId = (mode != 5 && in(t, {16204, 16303, 16403})) ? 0 : NewID();
            break;
        case 4: case 9: newId = 0; break;
        default: break; // 10: the rows keep their IDs
        }
        l.SetInt(2, newId);
        l.SetInt(ownerFields[size_t(pair)], newOwner);
        if (mode == 9)
            l.SetInt(6, FindLookInClient(17301, l.GetIntDef(6, 0), clientName));
        if (uidField >= 1)
            l.SetInt(uidField, NewUID());
        AddLine(l.GetText(), false);
        // In mode 3 the row itself owns commands, so they move from old row ID to new row ID. In
        // mode 5 the object owns them and the row ID is their key: if row 40 of object 7 becomes
        // row 91 of object 90, owner 7 with key 40 turns into owner 90 with key 91.
        if (mode == 3 && oldId > 0 && newId > 0)
            CopyCommands(oldId, newId);
        else if (mode == 5 && oldId > 0)
            CopyCommandsOfKey(oldOwner, newOwner, oldId, newId);
    }
}

void TQz2Project::CopySwitchingPoints(int oldTimer, int newTimer)
{
    TreeBatchScope scope(*this);
    TokenDelimiterScope delimiter('|');
    const int n = LineCount();
    for (int i : LinesOwnedBy(oldTimer)) {
        if (i >= n || IDIndex.GetType(i) != 14031)
            continue;
        TQz2Line l(Lines[size_t(i)]);
        const int oldId = l.GetIntDef(2, 0);
        const int newId = NewID();
        l.SetInt(2, newId);
        l.SetInt(3, newTimer);
        const int no = NewTimerExNo();
        // The fresh number belongs in field 7. A line of exactly six fields gets it appended, a
        // longer one has it overwritten, and a shorter one is left alone because an appended value
        // would land in the wrong field.
        if (l.Count() == 6)
            l.AddInt(no);
        else if (l.Count() > 6)
            l.SetInt(7, no);
        AddLine(l.GetText(), false);
        // Commands are copied only for points with a positive field 6 and a real old ID.
        if (l.GetIntDef(6, 0) > 0 && oldId > 0)
            CopyCommands(oldId, newId);
    }
}

// Elements go first, each followed by its rows, and fill newIds. The 20111 lines and the
// connections refer to elements by ID, so they can be rewritten only after that map is complete.
void TQz2Project::CopyLogicPage(int oldPage, int newPage)
{
    TreeBatchScope scope(*this);
    TokenDelimiterScope delimiter('|');
    const int n = LineCount();
    std::vector<int> elements, rows, fixed, connections;
    for (int i : LinesOwnedBy(oldPage)) {
        if (i >= n)
            continue;
        const int t = IDIndex.GetType(i);
        if (in(t, {20101, 20106, 20107, 20109}))
            elements.push_back(i);
        else if (t == 20108 || t == 20110)
            rows.push_back(i);
        else if (t == 20111)
            fixed.push_back(i);
        else if (t == 20105)
            connections.push_back(i);
    }
    std::unordered_map<int, int> newIds; // element: old ID -> new ID
    for (int e : elements) {
        TQz2Line l(Lines[size_t(e)]);
        const int t = l.GetIntDef(1, 0);
        const int oldId = l.GetIntDef(2, 0);
        // An element without an ID stays without one and gets no map entry.
        const int newId = oldId > 0 ? NewID() : 0;
        if (oldId > 0) {
            l.SetInt(2, newId);
            newIds[oldId] = newId;
        }
        l.SetInt(3, newPage);
        // A UID is renewed only where the element already had one.
        if (l.GetIntDef(9, 0) > 0)
            l.SetInt(9, NewUID());
        AddLine(l.GetText(), false);
        if (t != 20107 && t != 20109)
            continue;
        for (int r : rows) {
            TQz2Line row(Lines[size_t(r)]);
            // The oldId test matters: without it, an element lacking an ID would claim every row
            // whose field 4 is 0 or missing.
            if (oldId <= 0 || row.GetIntDef(4, 0) != oldId)
                continue;
            row.SetInt(4, newId);
            const int rowOld = row.GetIntDef(2, 0);
            const int rowNew = rowOld > 0 ? NewID() : rowOld;
            row.SetInt(2, rowNew);
            row.SetInt(3, newPage);
            AddLine(row.GetText(), false);
            // Of the rows, only those of a 20109 element with field 7 equal to 1 and a positive
            // field 9 take their commands along.
            if (t == 20109 && row.GetIntDef(7, 0) == 1 && row.GetIntDef(9, 0) > 0 && rowOld > 0)
                CopyCommands(rowOld, rowNew);
        }
    }
    // An ID that was not copied is returned unchanged, so a 20111 line naming something else keeps
    // that reference.
    auto mapped = [&](int id) {
        auto it = newIds.find(id);
        return it == newIds.end() ? id : it->second;
    };
    for (int f : fixed) {
        TQz2Line l(Lines[size_t(f)]);
        l.SetInt(3, newPage);
        l.SetInt(4, mapped(l.GetIntDef(4, 0)));
        AddLine(l.GetText(), true);
    }
    for (int c : connections) {
        TQz2Line l(Lines[size_t(c)]);
        const int a = l.GetIntDef(5, 0), b = l.GetIntDef(7, 0);
        // A connection to another page has no end on the copy.
        if (!newIds.count(a) || !newIds.count(b))
            continue;
        // With the map 30 to 80 and 31 to 81, a connection from 30 to 31 becomes one from 80 to
        // 81; one from 30 to 55 has already been skipped.
        l.SetInt(3, newPage);
        l.SetInt(5, newIds[a]);
        l.SetInt(7, newIds[b]);
        AddLine(l.GetText(), false);
    }
}

// --- Object copy ------------------------------------------------------------------------

int TQz2Project::CopyObjectLine(int sourceIndex, bool move, const std::vector<std::string>& ancestors,
                                int targetItemId, bool addCopyWord)
{
    // Returns -1, with nothing changed, for an index outside 1 to LineCount() - 1, an empty line
    // or a type that cannot be copied. Otherwise the result is the index of the new line, or the
    // same index after a move.
    if (sourceIndex <= 0 || sourceIndex >= LineCount() || Lines[size_t(sourceIndex)].empty())
        return -1;
    TreeBatchScope scope(*this);
    TokenDelimiterScope delimiter('|');
    TQz2Line l(Lines[size_t(sourceIndex)]);
    const int t = l.GetIntDef(1, 0);
    if (!IsCopyableType(t))
        return -1;
    const std::string word = addCopyWord && !move ? CopyWord() : std::string();
    const bool raw = in(t, {22000, 22500, 22700});
    // A lambda because the line is still being edited: the text must be taken at the moment of
    // storing, not here.
    auto text = [&] { return raw ? l.GetRawText() : l.GetText(); };

    if (const int pf = pathFieldOf(t)) {
        l.PadTo(pf, "");
        l.SetPath(pf, ancestors, l.GetPathName(pf) + word);
    } else if (captionOnly(t)) {
        l.PadTo(5, "");
        l.SetStr(5, l.GetStr(5) + word);
        // A negative target puts 12001 and 12201 at 0, but leaves a 25001 line under its present
        // parent. Field 3 of 25002 is not touched at all.
        if (t == 12001 || t == 12201)
            l.SetInt(3, targetItemId >= 0 ? targetItemId : 0);
        else if (t == 25001 && targetItemId >= 0)
            l.SetInt(3, targetItemId);
    } else { // watch and central entries hang below their bus object
        l.SetInt(3, targetItemId >= 0 ? targetItemId : 0);
    }

    if (move) {
        // Same index and ID; field 3 may name a new owner, so the ID index follows.
        SetLineAndIndex(sourceIndex, text(), true);
        return sourceIndex;
    }

    const int oldId = l.GetIntDef(2, 0);
    int newId = oldId;
    // 11003 and 11004 keep the ID in field 2 and have no case in the switch below; only their
    // field 3 changes.
    if (t != 11003 && t != 11004) {
        newId = NewID();
        l.SetInt(2, newId);
    }
    const std::string nid = std::to_string(newId);
    // Steps that run once the new line is in place. They hold both IDs by value, and subs pairs
    // every type with owner field 3. Calling the result of subs at once, as some cases do, puts
    // the sub-lines before the object.
    std::vector<std::function<void()>> after;
    auto subs = [&](std::vector<int> types, int mode, int uid = 0) {
        return [this, types, mode, uid, oldId, newId] {
            CopySubLines(oldId, newId, mode, std::vector<int>(types.size(), 3), types, uid);
        };
    };
    auto commands = [this, oldId, newId] { CopyCommands(oldId, newId); };

    switch (t) {
    case 11001: case 11002:
        l.SetStr(10, "COBJ" + nid);
        l.SetStr(11, "COBJ" + nid);
        if (l.GetIntDef(20, 0) == 1)
            l.SetInt(21, NewUID());
        break;
    case 11101: after.push_back(subs({11102}, 4)); break;
    case 12001: case 12201: {
        const int clients = std::min(ClientCount(), kMaxClients);
        for (int slot = 1; slot <= clients; ++slot) {
            // Client slot n lives in field 14 + n as a record split by backslashes, and its first
            // part is an ID that must not be shared with the source. The Count test keeps a short
            // line from growing.
            std::vector<std::string> rec = SplitTokens(l.GetStr(14 + slot), '\\');
            if (rec.empty() || l.Count() < 14 + slot)
                continue;
            rec[0] = std::to_string(NewID());
            std::string joined;
            for (size_t k = 0; k < rec.size(); ++k)
                joined += (k ? "\\" : "") + rec[k];
            l.SetStr(14 + slot, joined);
        }
        after.push_back(commands);
        break;
    }
    case 13001: after.push_back(subs({13002, 13003}, 4)); break;
    case 14010: l.SetInt(4, NewUID()); after.push_back(commands); break;
    case 14020: l.SetInt(4, NewUID()); break;
    case 14030:
        l.SetInt(6, NewUID());
        after.push_back([this, oldId, newId] { CopySwitchingPoints(oldId, newId); });
        break;
    case 15000:
        l.SetStr(8, "CAM" + nid);
        subs({15002, 15001}, 1)(); // before the camera line
        break;
    case 16100:
        l.SetStr(7, "CAMA" + nid);
        l.SetStr(8, "CAMA" + nid);
        l.SetInt(10, NewUID());
        break;
    case 16200:
        l.SetInt(8, NewUID());
        // Two steps because the rows differ: 16201 gets ID 0 and a new UID in field 8, while 16202
        // gets a new ID and no UID.
        after.push_back(subs({16201}, 4, 8));
        after.push_back(subs({16202, 16204}, 1));
        break;
    case 16300:
        l.SetInt(5, NewUID());
        after.push_back(subs({16301}, 1, 9));
        after.push_back(subs({16302, 16303}, 1));
        break;
    case 16400:
        after.push_back(subs({16401}, 4));
        after.push_back(subs({16402, 16403}, 1));
        break;
    case 17101: case 17201: case 17401:
        l.SetStr(5, "KEY" + nid);
        subs({t + 1}, 4)(); // the conditions 17102, 17202, 17402 come first
        break;
    case 17301: case 18101: {
        const std::string key = (t == 17301 ? "I" : "V") + nid;
        const std::string oldFile = l.GetStr(6);
        const size_t dot = oldFile.rfind('.');
        // The picture is named after the new ID and keeps its extension: for ID 512 and type
        // 18101, "V98.png" becomes "V512.png", and a name without a dot becomes "V512".
        const std::string newFile = dot == std::string::npos ? key : key + oldFile.substr(dot);
        l.SetStr(5, key);
        l.SetStr(6, newFile);
        const std::string client = l.GetStr(3), name = GetProjectName();
        // Names from the line are single segments inside their folder; any
        // other counts as a missing file.
        if (IsSafeSegment(name) && IsSafeSegment(client) && IsSafeSegment(oldFile) && IsSafeSegment(newFile)) {
            const std::string source = RealPath("proj\\" + name + "\\" + client
                                                + (t == 17301 ? "\\ico\\" : "\\visubg\\") + oldFile);
            // Without a usable source the line still names newFile, but no copying is attempted.
            if (FileExists(source) && !IsSymlink(source))
                CopyFileIfOther(source, FolderOf(source) + newFile);
        }
        break;
    }
    case 18001: CopyPageElements(*this, oldId, newId); break; // elements before the page
    case 19001: after.push_back(commands); break;
    case 19101: after.push_back(subs({19102}, 1, 7)); break;
    case 19201:
        // The server knows a simulation and each simulated object by serial.
        l.PadTo(11, "0");
        l.SetInt(11, NewUID());
        after.push_back(subs({19202}, 4, 8));
        break;
    case 20000:
        l.SetInt(6, NewUID());
        after.push_back(commands);
        after.push_back(subs({20001, 20002}, 1));
        break;
    case 20100: after.push_back([this, oldId, newId] { CopyLogicPage(oldId, newId); }); break;
    // Mode 5 also carries the object's commands over, row by row, so no separate commands step is
    // queued.
    case 21001: after.push_back(subs({21002}, 5)); break;
    case 22000: after.push_back(subs({22004, 22001}, 10)); after.push_back(commands); break;
    case 22500: after.push_back(subs({22501}, 10)); after.push_back(commands); break;
    case 22700: after.push_back(subs({22701, 22704}, 10)); after.push_back(commands); break;
    case 23000: case 23100: case 23200: after.push_back(subs({t + 1}, 4)); break;
    case 24000: case 24100: after.push_back(subs({t + 1}, 4)); break;
    case 25001:
        if (l.GetIntDef(6, 0) == 2)
            after.push_back(commands);
        break;
    default: break;
    }
    // The index is kept now because the steps below may add further lines behind this one.
    const int index = AddLine(text(), true);
    for (auto& step : after)
        step();
    return index;
}

} // namespace qz
