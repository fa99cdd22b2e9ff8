// Client slots: the client design file, reading it into a slot, the upgrade
// of old client files, removal of a client and the add and page-size steps
// of the clients page.
#include "core/app/qz2app.h"
#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "core/project/clientfields.h"
#include "core/project/mainlink.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/strings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <unordered_map>
#include <unordered_set>
#include <cstring>
#include <cerrno>

namespace qz {

// Loads, adds, removes and rescales the clients of a project. A design file is turned into records
// by ReadDesignRecords, and ReadClientDesign spreads those records over one entry of Clients.
// ClientLines holds the text line of each client and runs parallel to Clients, so adding or
// removing has to change both; slot arguments count from 1, index arguments from 0. Object lines
// name their client in field 3, while sub-lines carry the ID of their owner there, and removal and
// rescaling find their lines through these two links. AddClient copies the files before it touches
// the project, and RemoveClient deletes files only after the lines are gone.
const char* const kTimerPictures[19] = {
    "XZ002.gif", "XZ101.gif", "XZ303.gif", "XZ003.gif", "XZ004.gif", "XZ005.gif", "XZ108.gif",
    "XZ109.gif", "XZ110.gif", "XTN22.gif", "XTN33.gif", "XTN42.gif", "XTN52.gif", "XZ501.gif",
    "XZ502.gif", "XZ901.gif", "XZ902.gif", "uz1_akt1.gif", "uz1_dea1.gif"};

// Tests every record 3 and stops at the first one with a bad side, returning all four of its
// values so that the user sees the whole setting. Sizes 1024, 768, 5000 and 600 give "1024x768,
// 5000x600", because 5000 is above 3200.
std::string BadDesignPageSize(const std::vector<TDesignRecord>& records)
{
    for (const auto& r : records) {
        if (r.record != 3)
            continue;
        for (int k = 0; k < 4; ++k) {
            // Text that is no number counts as 0 and so passes; ReadClientDesign stores it as 0 as
            // well.
            const int v = ParseInt(r.Get(2 + k)).value_or(0);
            if (v < 0 || v > kMaxPageSide)
                return r.Get(2) + "x" + r.Get(3) + ", " + r.Get(4) + "x" + r.Get(5);
        }
    }
    return {};
}

bool ReadDesignRecords(const std::string& path, std::vector<TDesignRecord>& records)
{
    // Cleared before the read, so that a caller who gets false holds no records of an earlier
    // file.
    records.clear();
    auto data = ReadFile(path, FileKind::Design);
    if (!data)
        return false;
    for (const std::string& raw : SplitLines(*data)) {
        std::string t = Trim(raw);
        // Tested on the trimmed text, so an indented '#' line is a comment too.
        if (t.empty() || t[0] == '#')
            continue;
        TDesignRecord r;
        r.f = SplitTokens(t, '|');
        if (r.f.size() < 2)
            continue;
        auto n = ParseInt(r.f[0]);
        // A line whose first field is no number is kept with record -1, which none of the readers'
        // record tests match.
        r.record = n ? *n : -1;
        r.trimmed = std::move(t);
        records.push_back(std::move(r));
    }
    return true;
}

namespace {

// The editors' record of a client position that holds nothing yet.
constexpr const char* kEmptyClientRecord = "0\\\\\\0\\0\\0\\\\\\0\\0\\0";

// lstat does not follow links, so a link whose target is gone still counts as an existing name.
// UpgradeClientFile needs this to pick a backup name that is really free.
bool pathExists(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

// Builds "\a\b" from the segments a and b. One segment refused by IsSafeSegment makes the whole
// result empty, never a shortened path, and callers take empty as "no such path".
std::string joinSegments(std::initializer_list<std::string_view> segments)
{
    std::string s;
    for (std::string_view seg : segments) {
        if (!IsSafeSegment(seg))
            return {};
        s += '\\';
        s += seg;
    }
    return s;
}

// Turns a field into a number, with 0 for text that is none; a caller cannot tell that from a real
// 0.
int intOf(const std::string& s)
{
    auto v = ParseInt(s);
    return v ? *v : 0;
}

} // namespace

// --- Paths -------------------------------------------------------------------------

std::string TQz2Project::DesignPath(std::initializer_list<std::string_view> segments)
{
    // The result is empty when a segment was refused, so callers test for that before they use the
    // path.
    std::string rest = joinSegments(segments);
    return rest.empty() ? std::string() : RealPath("designs" + rest);
}

std::string TQz2Project::ClientPath(std::initializer_list<std::string_view> segments) const
{
    const std::string project = GetProjectName();
    std::string rest = joinSegments(segments);
    // The project name becomes a path segment as well and has to pass the same test as the others.
    if (rest.empty() || !IsSafeSegment(project))
        return {};
    return RealPath("proj\\" + project + rest);
}

// --- Lookups -----------------------------------------------------------------------

int TQz2Project::FindClient(const std::string& name) const
{
    // The comparison is exact, and the lowest index wins. AddClient uses this to refuse a second
    // client of the same name, since object lines are tied to their client by name alone.
    for (int i = 0; i < ClientCount(); ++i)
        if (FieldOf(ClientLines[size_t(i)], 3) == name)
            return i;
    return -1;
}

std::string TQz2Project::GetClientDesignFile(int index) const
{
    if (index < 0 || index >= ClientCount())
        return {};
    // Field 4 is the design folder as AddClient stored it, so this leads to the design itself and
    // not to the copy in the client's folder.
    return DesignPath({FieldOf(ClientLines[size_t(index)], 4), "client.qzc"});
}

void TQz2Project::ReadClientFileInfo(const std::string& fileName, TClFileInfo& info) const
{
    // Reset first, so an unreadable file leaves default values and nothing from an earlier call.
    info = TClFileInfo{};
    std::vector<TDesignRecord> records;
    if (!ReadDesignRecords(fileName, records))
        return;
    for (const auto& r : records) {
        if (r.record == 0)
            info.version = r.Get(2);
        else if (r.record == 1) {
            info.designName = r.Get(2);
            // Reading ends at the first record 1. The version is therefore seen only when record 0
            // stands before it.
            break;
        }
    }
}

// --- Upgrade of old client files ------------------------------------------------------

int TQz2Project::UpgradeClientFile(const std::string& fileName)
{
    TClFileInfo info;
    ReadClientFileInfo(fileName, info);
    // 0 means the file was not of version 1.0. Every other way out returns 1, whether or not the
    // file was replaced; ReadClientDesign tells the two apart by the version it reads afterwards.
    if (info.version != "1.0")
        return 0;
    // The replacement is looked up by the design name inside the old file, used as the folder name
    // under "designs".
    const std::string design = DesignPath({info.designName, "client.qzc"});
    if (design.empty() || !FileExists(design))
        return 1;
    TClFileInfo current;
    ReadClientFileInfo(design, current);
    if (current.version != "1.1")
        return 1;
    std::string backup = fileName + ".bak";
    // Tries ".bak", then ".bak1", ".bak2" and so on up to ".bak1024", so an earlier backup is not
    // overwritten.
    for (int n = 1; pathExists(backup); ++n) {
        if (n > 1024)
            return 1; // no free backup name: the file is never replaced without one
        backup = fileName + ".bak" + std::to_string(n);
    }
    // The backup must be complete before the file is replaced; if the copy fails, the old file has
    // not been touched yet.
    if (!CopyOneFile(fileName, backup))
        return 1;
    auto data = ReadFile(design, FileKind::Design);
    if (!data || !WriteFileAtomic(fileName, *data))
        return 1; // the old file stays whole
    // Reached only after the file was replaced; the row names the backup so that the user can find
    // the old state.
    MainLink().AddErrorRow(0, 0, 0, FormatText(App().GetText("msg", "msg_old_client_upd"),
                                               {info.designName, backup}));
    return 1;
}

void TQz2Project::AddTimerDefaults(int mode, const std::string& designName, const std::string& clientFile)
{
    if (mode != 1)
        return;
    TUpdQzc pictures[19];
    // "ico" is appended without a separator, so the code counts on FolderOf ending its result with
    // one.
    const std::string ico = FolderOf(clientFile) + "ico";
    MakeFolders(ico);
    for (int i = 0; i < 19; ++i) {
        pictures[i].fileName = kTimerPictures[i];
        const std::string source = DesignPath({designName, "ico", kTimerPictures[i]});
        // A picture the design lacks is skipped without a message; the remaining ones are still
        // copied.
        if (source.empty() || !FileExists(source))
            continue;
        pictures[i].copied = CopyOneFile(source, RealPath(ico + "/" + kTimerPictures[i]));
    }
    // 17 and 18 are the places of uz1_akt1.gif and uz1_dea1.gif in kTimerPictures, so changing the
    // order of that table breaks this line.
    const bool active = pictures[17].copied, inactive = pictures[18].copied;
    // All four IDs are drawn up front, even if a missing picture leaves some of them unused.
    const int id1 = NewID(), id2 = NewID(), id3 = NewID(), id4 = NewID();
    auto line = [](std::initializer_list<std::string> fields) {
        TQz2Line l;
        for (const auto& f : fields)
            l.AddStr(f);
        return l.GetText();
    };
    const std::string i1 = std::to_string(id1), i2 = std::to_string(id2);
    // The escape \xFC ends at the '&'. A hex digit right after it would be read as part of the
    // escape.
    if (active)
        AddLine(line({"17301", i1, designName, "Men\xFC&Query\\Masken\\Universal-Zeitschaltuhr aktiv", "UZ1_AKT1",
                      "uz1_akt1.gif", "image/gif"}),
                true);
    if (inactive)
        AddLine(line({"17301", i2, designName, "Men\xFC&Query\\Masken\\Universal-Zeitschaltuhr deaktiv",
                      "UZ1_DEA1", "uz1_dea1.gif", "image/gif"}),
                true);
    AddLine(line({"17101", std::to_string(id3), designName, "14-Byte Text", "14BTXT", "3", "", "", "", ""}), true);
    if (active && inactive) {
        const std::string i4 = std::to_string(id4);
        AddLine(line({"17201", i4, designName, "Knopf\\Universal-Zeitschaltuhr", "UZ1", "1", i1}), true);
        AddLine(line({"17202", "0", i4, "0", "0", i2}), true);
    }
}

// --- Reading a design file into a slot ------------------------------------------------------

void TQz2Project::ReadClientDesign(const std::string& fileName, int slot, bool mayUpgrade)
{
    // Slots count from 1, so slot 1 fills Clients[0].
    if (slot < 1 || slot > kMaxClients)
        return;
    if (!FileExists(fileName)) {
        App().ShowMsgFmt("msg.client_not_found", fileName);
        return;
    }
    // Has to run before the records are read, since it may replace the file on disk. The records
    // below then come from the new content.
    const int upgraded = mayUpgrade ? UpgradeClientFile(fileName) : 0;
    std::vector<TDesignRecord> records;
    if (!ReadDesignRecords(fileName, records))
        return;
    // Every page of the client is drawn at these sizes: one beyond what a
    // page may be would make the designer ask for gigabytes.
    const std::string badSize = BadDesignPageSize(records);
    // A bad size does not stop the load. Record 3 is passed over further down and the slot keeps
    // the sizes it had.
    if (!badSize.empty())
        App().ShowMsgFmt("msg.client_bad_size", FileNameOf(fileName), badSize, std::to_string(kMaxPageSide));
    TClient& c = Clients[size_t(slot - 1)];
    std::string version;
    // These point into records, which must not grow or be reordered until the lists below are
    // filled.
    std::vector<const TDesignRecord*> icons, files, keys, wap;
    for (const auto& r : records) {
        switch (r.record) {
        // Record 1 tests this version, so record 0 has to come earlier in the file.
        case 0: version = r.Get(2); break;
        case 1:
            // Still 1.0 at this point means the file was not upgraded, or upgrading was not
            // allowed; the user gets a row and the design is loaded all the same.
            if (version == "1.0")
                MainLink().AddErrorRow(0, 0, 0, FormatText(App().GetText("msg", "msg_old_client"), {r.Get(2)}));
            else if (version == "1.1" && upgraded == 1)
                AddTimerDefaults(1, r.Get(2), fileName);
            c.name = r.Get(2);
            c.caption = r.Get(3);
            c.flags = {r.Get(5) == "1", r.Get(6) == "1", r.Get(9) == "1"};
            break;
        case 3:
            if (badSize.empty())
                for (int k = 0; k < 4; ++k)
                    c.sizes[size_t(k)] = intOf(r.Get(2 + k));
            break;
        case 4: c.record4 = {intOf(r.Get(2)), intOf(r.Get(3))}; break;
        case 5: c.record5 = {intOf(r.Get(2)), intOf(r.Get(3))}; break;
        case 6: case 7: case 8:
            // Records 6, 7 and 8 fill texts[0] to texts[2]. The running number belongs to the
            // project and not to the slot, so it counts on from one client to the next.
            c.texts[size_t(r.record - 6)] = {std::to_string(++ClientRunningNo), r.Get(2), r.Get(3), r.Get(4), ""};
            break;
        // Keeps the whole trimmed line, with its record number and separators.
        case 9: c.chartDef = r.trimmed; break;
        case 100: icons.push_back(&r); break;
        case 600: files.push_back(&r); break;
        case 800: keys.push_back(&r); break;
        case 900: wap.push_back(&r); break;
        default: break;
        }
    }
    // The lists are replaced as a whole, so a second load does not double their entries. The
    // single values above differ: they stay as they were when their record is absent from the
    // file.
    c.icons.clear();
    for (const auto* r : icons)
        c.icons.push_back({r->record - 100, r->Get(2), r->Get(3), r->Get(4), r->Get(5)});
    c.files.clear();
    for (const auto* r : files)
        c.files.push_back({r->Get(2), r->Get(3), r->Get(4)});
    c.keys.clear();
    for (const auto* r : keys)
        c.keys.push_back({r->Get(2), r->Get(3)});
    c.wapTexts.clear();
    for (const auto* r : wap)
        c.wapTexts.push_back({intOf(r->Get(2)), r->Get(3)});
    // Set only at the end; the early returns above leave the slot's earlier state alone.
    c.loaded = true;
    c.designFile = fileName;
}

// --- Removal of a client ------------------------------------------------------------------

void TQz2Project::DeleteOwnedLines(std::vector<std::string>& candidates, std::initializer_list<int> types, int ownerId)
{
    // The candidates are line numbers held as text. An entry leaves the list only when its line
    // was deleted; entries that are no number, out of range, of another type or of another owner
    // stay.
    for (auto it = candidates.begin(); it != candidates.end();) {
        auto v = ParseInt(*it);
        if (!v || *v < 0 || *v >= LineCount()) {
            ++it;
            continue;
        }
        const int i = *v;
        const int t = IDIndex.GetType(i);
        bool match = false;
        for (int x : types)
            match = match || x == t;
        // Field 3 of a sub-line is its owner's ID, and -1 stands in when it has no number.
        if (match && TQz2Line(Lines[size_t(i)]).GetIntDef(3, -1) == ownerId) {
            DeleteLine(i, false);
            it = candidates.erase(it);
        } else {
            ++it;
        }
    }
}

// Takes the client out of the slots, lines and commands, and returns the picture files that could
// not be deleted. The line numbers collected on the way are used after other lines were deleted,
// so DeleteLine must not shift the lines behind it.
std::vector<std::string> TQz2Project::DeleteClient(int index)
{
    if (index < 0 || index >= ClientCount())
        return {};
    TokenDelimiterScope delimiter('|');
    // n is the removed client's number counted from 1, and m further down is how many clients
    // remain. The field arithmetic rests on these two.
    const int n = index + 1;
    // A copy and not a view, because the client line it comes from is erased below.
    const std::string name(FieldOf(ClientLines[size_t(index)], 3));
    const int before = ClientCount();

    // 1-2: later slots move down; the vacated last slot is emptied.
    for (int s = index; s + 1 < before; ++s)
        Clients[size_t(s)] = Clients[size_t(s + 1)];
    // With four clients and index 1 removed, slots 2 and 3 have moved to 1 and 2, and slot 3 is
    // emptied here.
    Clients[size_t(before - 1)] = TClient{};
    ClientLines.erase(ClientLines.begin() + index);
    SetModified();
    const int m = ClientCount();

    // 3: the sub-lines that go with an owner, by (type, owner ID), so that an
    // owner finds its own without a scan.
    auto key = [](int type, int owner) { return (uint64_t(uint32_t(type)) << 32) | uint32_t(owner); };
    // The key holds the type in its upper 32 bits and the owner ID in its lower 32. The owner is
    // cast to unsigned so that a negative value cannot spill into the type half.
    std::unordered_map<uint64_t, std::vector<int>> owned;
    for (int i = 1; i < LineCount(); ++i) {
        const int t = IDIndex.GetType(i);
        if (t == 17102 || t == 17202 || t == 17402 || t == 18007 || t == 18006 || t == 18005 || t == 18002)
            owned[key(t, IDIndex.GetField3(i))].push_back(i);
    }
    // Deletes an owner's sub-lines of the given types and drops the map entry, so that no line
    // number is used twice.
    auto deleteOwned = [&](std::initializer_list<int> types, int owner) {
        for (int t : types) {
            auto it = owned.find(key(t, owner));
            if (it == owned.end())
                continue;
            for (int i : it->second)
                DeleteLine(i, false);
            owned.erase(it);
        }
    };

    std::unordered_set<std::string> pageIds;
    std::vector<std::string> pictures;
    const std::string emptyRecord = kEmptyClientRecord;
    for (int i = 1; i < LineCount(); ++i) {
        const int t = IDIndex.GetType(i);
        const std::string& text = Lines[size_t(i)];
        // Skips lines without text, among them sub-lines already emptied through their owner.
        if (text.empty())
            continue;
        switch (t) {
        case 17301: case 17201: case 17101: case 17401: case 17302: case 17303: case 17304: case 17308:
        case 17501: case 17502: case 17503: case 18201: case 18101: case 18001: {
            // For all types of this group field 3 is the client's name.
            if (FieldOf(text, 3) != name)
                break;
            const int id = IDIndex.GetID(i);
            if (t == 17201)
                deleteOwned({17202}, id);
            else if (t == 17101)
                deleteOwned({17102}, id);
            else if (t == 17401)
                deleteOwned({17402}, id);
            else if (t == 18101) {
                std::string file = ClientPath({name, "visubg", FieldOf(text, 6)});
                // Only noted here; the files are deleted after all lines and commands are done.
                if (!file.empty() && FileExists(file))
                    pictures.push_back(file);
            } else if (t == 18001) {
                deleteOwned({18007, 18006, 18005, 18002}, id);
                // The page ID has to be taken before DeleteLine below, since text refers to the
                // line itself. It is kept as text because the commands are compared as text.
                pageIds.insert(std::string(FieldOf(text, 2)));
            }
            DeleteLine(i, false);
            break;
        }
        case 12001: case 12201: {
            if (m < 1)
                break;
            TQz2Line l(text);
            // Client k has its record in field k + 14. Removing client 2 of 4 gives n = 2 and m =
            // 3: field 17 moves to 16 and 18 to 17, then field 18, which is m + 15, gets the empty
            // record.
            for (int f = n + 15; f <= m + 15; ++f)
                l.SetStr(f - 1, l.GetStr(f));
            l.SetStr(m + 15, emptyRecord);
            const int kind = l.GetIntDef(4, 0);
            if (kind == 8 || kind == 9) {
                // The blocks of the later clients move down whole; the
                // vacated last block is cleared.
                const int b = t == 12001 ? 21 : 22;
                // Each client has a block of seven fields, for kind 8 from b + 7 * (k - 1) on and
                // for kind 9 eleven fields further. For type 12001 and kind 8, client 2 has fields
                // 28 to 34.
                const int first = kind == 8 ? 0 : 11, last = kind == 8 ? 6 : 17;
                // Runs upwards, so each block is read before it is overwritten. The 4 fits five
                // blocks, numbered 0 to 4.
                for (int j = n; j <= 4; ++j)
                    for (int k = first; k <= last; ++k)
                        l.SetStr(b + k + 7 * (j - 1), l.GetStr(b + k + 7 * j));
                for (int k = first; k <= last; ++k) {
                    // Kind 8 is cleared to "0" except for its second field, which becomes empty;
                    // all fields of kind 9 become empty.
                    const bool number = kind == 8 && k != 1;
                    l.SetStr(b + k + 7 * m, number ? "0" : "");
                }
            }
            SetLineEx(i, l.GetText(), false);
            break;
        }
        case 13001: {
            // Start pages 32-36 (clients 1-5) move down; the last one becomes
            // "0". Field 37 is the user's IP-access flag and stays.
            TQz2Line l(text);
            // Client k has field k + 31. Removing client 2 moves 34 to 33, 35 to 34 and 36 to 35;
            // for client 5 the loop does nothing and only field 36 is reset.
            for (int f = n + 31; f <= 35; ++f)
                l.SetStr(f, l.GetStr(f + 1));
            l.SetStr(36, "0");
            SetLineEx(i, l.GetText(), false);
            break;
        }
        default: break;
        }
    }

    // The page commands: one pass over the command list.
    if (!pageIds.empty()) {
        for (int c = 0; c < CommandCount(); ++c) {
            const std::string& cmd = Commands[size_t(c)];
            if (cmd.empty())
                continue;
            std::string_view owner = FieldOf(cmd, 1);
            // The page ID stands in field 3 of an 18004 command, but in field 5 of an 18003
            // command.
            if ((owner == "18004" && pageIds.count(std::string(FieldOf(cmd, 3))))
                || (owner == "18003" && pageIds.count(std::string(FieldOf(cmd, 5)))))
                DeleteCommand(c, false);
        }
    }

    // Files last, so a failure cannot leave the lines half removed.
    std::vector<std::string> left;
    for (const auto& file : pictures)
        if (::unlink(file.c_str()) != 0)
            left.push_back(file);
    return left;
}

bool TQz2Project::DeleteClientFolder(const std::string& clientName) const
{
    const std::string folder = ClientPath({clientName});
    if (folder.empty())
        return false;
    if (IsSymlink(folder))
        return ::unlink(folder.c_str()) == 0; // the link goes, never what it names
    // A folder that is already gone counts as success, so RemoveClient reports nothing for it.
    if (!FolderExists(folder))
        return true;
    if (!DeleteFolderContentsSafe(folder, false))
        return false;
    // rmdir takes only an empty folder, so anything left inside turns the result into false.
    return ::rmdir(folder.c_str()) == 0;
}

bool TQz2Project::RemoveClient(int index)
{
    if (index < 0 || index >= ClientCount())
        return false;
    // Read before DeleteClient, which erases the line that holds it.
    const std::string name(FieldOf(ClientLines[size_t(index)], 3));
    std::vector<std::string> left = DeleteClient(index);
    // A name that cannot be a path segment has no folder to delete, so nothing is tried or
    // reported for it.
    if (IsSafeSegment(name) && !DeleteClientFolder(name))
        left.push_back(ClientPath({name}));
    if (left.empty())
        return true;
    std::string list;
    for (const auto& f : left)
        list += (list.empty() ? "" : ", ") + f;
    App().ShowMsgFmt("msg.client_del_failed", name, list);
    // False here means only that files were left over; the client itself is already out of the
    // project.
    return false;
}

// --- Adding a client and the page-size switch (steps of the clients page) -------------------

int TQz2Project::AddClient(QWidget* owner, const std::string& designFolder)
{
    // Results: 0 added, 1 no free slot, 2 name already in use, 3 design missing, unreadable or
    // with an unusable name, 4 copying failed, 5 impossible page sizes.
    if (ClientCount() >= kMaxClients)
        return 1;
    const std::string designFile = DesignPath({designFolder, "client.qzc"});
    if (designFile.empty() || !FileExists(designFile))
        return 3;
    TClFileInfo info;
    ReadClientFileInfo(designFile, info);
    // The client is named after the design name inside the file, which may differ from
    // designFolder.
    const std::string& name = info.designName;
    const std::string folder = ClientPath({name});
    if (folder.empty())
        return 3;
    if (FindClient(name) >= 0)
        return 2;
    // A design whose page sizes are impossible is refused before anything
    // is copied.
    {
        std::vector<TDesignRecord> records;
        if (!ReadDesignRecords(designFile, records))
            return 3;
        if (const std::string bad = BadDesignPageSize(records); !bad.empty()) {
            App().ShowMsgFmt("msg.client_add_bad_size", FileNameOf(designFile), bad, std::to_string(kMaxPageSide));
            return 5;
        }
    }

    // The client's folder and copies come first: a client without its design
    // copy would be offered for removal at the next load. On failure the
    // user is told and the project stays as it was.
    const bool folderExisted = FolderExists(folder);
    std::string failed;
    int err = 0;
    // Keeps the first failure only and returns true as long as there was none. errno is saved at
    // once because later calls may change it; EIO stands in when it is 0.
    auto step = [&](bool ok, const std::string& path) {
        if (!ok && failed.empty()) {
            err = errno ? errno : EIO;
            failed = path;
        }
        return failed.empty();
    };
    for (const char* sub : {"ico", "visubg", "files"})
        if (!step(MakeFolders(folder + "/" + sub), folder + "/" + sub))
            break;
    if (failed.empty())
        step(CopyOneFile(designFile, folder + "/client.qzc"), folder + "/client.qzc");
    // Both folders are optional in a design. visubg was created above but gets nothing from the
    // design.
    for (const char* sub : {"ico", "files"}) {
        const std::string source = DesignPath({designFolder, sub});
        if (failed.empty() && FolderExists(source))
            step(CopyFolderTree(source, RealPath(folder + "/" + sub)), folder + "/" + sub);
    }
    if (!failed.empty()) {
        // Only a folder made by this call is removed. One that existed before may hold other files
        // and stays.
        if (!folderExisted)
            DeleteClientFolder(name);
        App().ShowMsgFmt("msg.client_add_failed", name, failed + ": " + std::strerror(err));
        return 4;
    }

    TQz2Line l;
    l.AddInt(10005);
    l.AddInt(NewID());
    l.AddStr(name);
    l.AddStr(designFolder);
    l.AddInt(0);
    l.AddInt(1);
    ClientLines.push_back(l.GetText());
    // The line was appended last, so the count is also the new client's slot number.
    const int n = ClientCount();

    // Upgrading is off because this is the design file itself, which must not be replaced through
    // a client.
    ReadClientDesign(designFile, n, false);
    ImportClientDesign(owner, designFile, name);
    SetModified();
    if (n > 1) {
        ConvertMenusToClient(n);
        ConvertQueriesToClient(n);
    }
    return 0;
}

void TQz2Project::SwitchClientPageSize(int slot)
{
    if (slot < 1 || slot > ClientCount())
        return;
    TokenDelimiterScope delimiter('|');
    const TClient& c = Clients[size_t(slot - 1)];
    TQz2Line cl(ClientLines[size_t(slot - 1)]);
    // Field 5 tells which size is in use: 0 the first pair of sizes, 1 the second. A 1 switches
    // back to the first pair, any other value goes to the second.
    const bool toFirst = cl.GetIntDef(5, 0) == 1;
    cl.SetInt(5, toFirst ? 0 : 1);
    const int width = toFirst ? c.sizes[0] : c.sizes[2];
    const int height = toFirst ? c.sizes[1] : c.sizes[3];
    ClientLines[size_t(slot - 1)] = cl.GetText();
    SetModified();

    const std::string name = cl.GetStr(3);
    std::unordered_set<int> pages;
    // The page IDs are gathered in a pass of their own, so an element is found even when it stands
    // before its page.
    for (int i = 1; i < LineCount(); ++i)
        if (IDIndex.GetType(i) == 18001 && FieldOf(Lines[size_t(i)], 3) == name)
            pages.insert(IDIndex.GetID(i));
    if (pages.empty())
        return;
    for (int i = 1; i < LineCount(); ++i) {
        const int t = IDIndex.GetType(i);
        if ((t != 18002 && t != 18005 && t != 18006 && t != 18007) || !pages.count(IDIndex.GetField3(i)))
            continue;
        TQz2Line e(Lines[size_t(i)]);
        // Type 18002 has its width and height in fields 14 and 15, the other element types in 7
        // and 8; 100 is assumed when there is no number.
        const int ew = e.GetIntDef(t == 18002 ? 14 : 7, 100);
        const int eh = e.GetIntDef(t == 18002 ? 15 : 8, 100);
        // Only an element that starts beyond the new width is moved, and it then ends at the right
        // edge: with width 800, one at 1000 that is 120 wide goes to 680. One that starts inside
        // but sticks out stays. Height works the same way.
        if (e.GetIntDef(5, 0) > width)
            e.SetInt(5, width - ew);
        if (e.GetIntDef(6, 0) > height)
            e.SetInt(6, height - eh);
        SetLineEx(i, e.GetText(), false);
    }
}

} // namespace qz
