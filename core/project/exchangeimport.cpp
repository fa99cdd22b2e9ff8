// Import side of exchange text: resolution of the command tags and the
// import of carried looks into client slots.
#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/exchange.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/strings.h"

#include <map>
#include <unordered_map>

namespace qz {

namespace {

// Returns def whenever ParseInt yields no value for the attribute. Callers looking up an old ID
// pass a negative def, so a tag without a usable number can be told from one that has it.
int attrInt(std::string_view body, std::string_view name, int def)
{
    return ParseInt(TagAttr(body, name)).value_or(def);
}

} // namespace

// Bounds are checked per format before any byte is read. A PNG with a zero or negative dimension
// returns false after w and h were written, so callers may use the two values only when the result
// is true.
bool PictureSizeOfHeader(std::string_view data, int& w, int& h)
{
    const auto* b = reinterpret_cast<const unsigned char*>(data.data());
    const size_t n = data.size();
    // GIF stores the size little-endian, low byte first: bytes 6 and 7 of 40 01 (hex) give 0x40 |
    // 0x01 << 8 = 320.
    if (n >= 10 && data.compare(0, 3, "GIF") == 0) {
        w = b[6] | b[7] << 8;
        h = b[8] | b[9] << 8;
        return true;
    }
    // The first PNG chunk carries width and height as big-endian 32-bit numbers at offsets 16 and
    // 20. The comparison starts at 1 because byte 0 is not a letter. A width or height with its
    // top bit set turns negative as int and is rejected by the test below.
    if (n >= 24 && data.compare(1, 3, "PNG") == 0) {
        w = int(uint32_t(b[16]) << 24 | b[17] << 16 | b[18] << 8 | b[19]);
        h = int(uint32_t(b[20]) << 24 | b[21] << 16 | b[22] << 8 | b[23]);
        return w > 0 && h > 0;
    }
    if (n >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        size_t p = 2;
        // The margin keeps every read up to b[p + 8] inside the data. A byte that is no 0xFF where
        // a marker is expected is skipped singly until one turns up.
        while (p + 9 < n) {
            if (b[p] != 0xFF) {
                ++p;
                continue;
            }
            const unsigned m = b[p + 1];
            const size_t len = size_t(b[p + 2]) << 8 | b[p + 3];
            // Start-of-frame markers carry the picture size. C4, C8 and CC lie in the same range
            // but are no frame headers, so they are left out. Height comes before width here,
            // unlike in GIF and PNG.
            if ((m >= 0xC0 && m <= 0xC3) || (m >= 0xC5 && m <= 0xC7) || (m >= 0xC9 && m <= 0xCB)
                || (m >= 0xCD && m <= 0xCF)) {
                h = b[p + 5] << 8 | b[p + 6];
                w = b[p + 7] << 8 | b[p + 8];
                return true;
            }
            // The segment length counts its own two bytes but not the two marker bytes. FF E0 00
            // 10 at p = 2 has len 16, so the next marker is looked for at 20. Even a length of 0
            // advances by 2, so the loop ends.
            p += 2 + len;
        }
    }
    return false;
}

namespace {

// Width and height from the picture file's header (GIF, PNG, JPEG).
bool pictureSize(const std::string& path, int& w, int& h)
{
    // The sizes stand in the header; a JPEG's frame header follows its
    // other segments, which the first megabyte holds in practice.
    auto data = ReadFileHead(path, 1u << 20);
    return data && PictureSizeOfHeader(*data, w, h);
}

// The command tags of a line in order: [start, end) and body.
struct TagPos {
    size_t start, end;
    std::string body;
};
// Finds the next tag at or after from. An unclosed tag or one with an empty body ends the search,
// so callers leave the rest of the line as it is. t is set only on success.
bool nextCmdTag(const std::string& line, size_t from, TagPos& t)
{
    const size_t s = line.find("<?CMD", from);
    if (s == std::string::npos)
        return false;
    const size_t e = line.find("?>", s + 5);
    if (e == std::string::npos || e == s + 5)
        return false;
    // The body begins right after "<?CMD" and so keeps its leading blank, which TagAttr needs
    // because it looks for a blank before the attribute name.
    t = {s, e + 2, line.substr(s + 5, e - s - 5)};
    return true;
}

// Fields count from 1, as in TQz2Line: field 2 of "17301|5|x" is "5". A field beyond the last
// separator comes back empty, the same as one that is there but blank.
std::string fieldOf(const std::string& line, int n)
{
    size_t p = 0;
    for (int k = 1; k < n; ++k) {
        p = line.find('|', p);
        if (p == std::string::npos)
            return {};
        ++p;
    }
    const size_t q = line.find('|', p);
    return line.substr(p, q == std::string::npos ? std::string::npos : q - p);
}

} // namespace

// Resolves the tags in place, in line order. A CHGID tag sees just the pairs handed in and the IDs
// given out so far, so the line that gives out an ID must precede its users; LINKID tags wait for
// a second pass and may point forward. Looks must already be in pairs, since the look table is
// built once at the start. New IDs are appended to pairs and new groups to groups, for the caller
// to use; without groups, group tags become 0.
void TQz2Project::ExecLibCommands(std::vector<std::string>& lines, std::vector<TReplaceID>& pairs,
                                  const TImportLibParam& param, std::vector<TReplaceID>* groups)
{
    std::unordered_map<int, int> last; // old ID -> newest new ID
    std::map<std::tuple<int, std::string, std::string>, int> looks;
    for (const auto& r : pairs) {
        // For a repeated old ID the latest pair wins here, while emplace below keeps the first
        // pair of the same ID, key and client.
        last[r.oldId] = r.newId;
        looks.emplace(std::make_tuple(r.oldId, r.key, r.clientName), r.newId);
    }
    // Pairs whose new group is below 1 count as unmapped, so the first tag naming such a group
    // makes a fresh one.
    std::unordered_map<int, int> groupMap;
    if (groups)
        for (const auto& g : *groups)
            if (g.newId >= 1)
                groupMap.emplace(g.oldId, g.newId);
    bool linkIds = false;
    for (std::string& line : lines) {
        if (line.find("<?CMD") == std::string::npos)
            continue;
        std::string out;
        std::vector<size_t> bars; // positions of the separators in out
        size_t p = 0;
        // Appends to out and records each separator it brings, so bars always matches out and
        // fields can be found without rescanning.
        auto emit = [&](std::string_view text) {
            const size_t base = out.size();
            out.append(text);
            for (size_t k = 0; k < text.size(); ++k)
                if (text[k] == '|')
                    bars.push_back(base + k);
        };
        // Field n of the line as it stands now (out, then the rest from p),
        // without joining the two: a long line with many tags stays linear.
        auto fieldNow = [&](int n) -> std::string {
            // As many fields as there are recorded separators are complete in out; the next one is
            // still open and may continue in line at p.
            const size_t done = bars.size();
            const size_t k = size_t(n);
            // With out "a|b|" the separators stand at 1 and 3, so field 2 starts at 2 and has
            // length 1: "b".
            if (k <= done) {
                const size_t start = k == 1 ? 0 : bars[k - 2] + 1;
                return out.substr(start, bars[k - 1] - start);
            }
            std::string value;
            size_t from = p;
            // The open field is made of two pieces: its resolved head at the end of out and its
            // remainder in line from p on.
            if (k - 1 <= done) {
                value = out.substr(k == 1 ? 0 : bars[k - 2] + 1);
            } else {
                // The field lies wholly ahead. With 2 fields done and field 5 wanted, 5 - 1 - 2 =
                // 2 separators are skipped from p. Tags in that part are still unresolved text.
                for (size_t skip = k - 1 - done; skip > 0; --skip) {
                    from = line.find('|', from);
                    if (from == std::string::npos)
                        return {};
                    ++from;
                }
            }
            const size_t end = line.find('|', from);
            value.append(line, from, end == std::string::npos ? std::string::npos : end - from);
            return value;
        };
        // Takes a field number of the current line, reads the ID in it and returns the index into
        // the project's Lines, or -1. The lines being imported are not searched, just what IDIndex
        // already knows.
        auto objectAtField = [&](int field) -> int {
            if (field < 1)
                return -1;
            const int id = ParseInt(fieldNow(field)).value_or(0);
            return id > 0 ? IDIndex.FindID(id) : -1;
        };
        // An UPDICO tag yields two values but stands in one place. The width replaces the tag; the
        // height waits here until the line is complete. -1 means there is none.
        int pendingHeight = -1;
        TagPos t;
        // One pass: inserted text is never looked at again.
        while (nextCmdTag(line, p, t)) {
            const std::string name = TagAttr(t.body, "CMD");
            std::string rep;
            bool known = true;
            if (name == "ID") {
                const int nid = NewID();
                const int old = IdTagOldId(t.body, "ID").value_or(-1);
                pairs.push_back({old, nid, 0, {}, {}});
                last[old] = nid;
                rep = std::to_string(nid);
            } else if (name == "UID") {
                rep = std::to_string(NewUID());
            } else if (name == "CHGID") {
                // The fallback -2 differs from the -1 under which an ID tag without a valid OLDID
                // is stored, so two unreadable tags do not get linked to each other. An unknown
                // old ID becomes 0.
                auto it = last.find(IdTagOldId(t.body, "CHGID").value_or(-2));
                rep = it == last.end() ? "0" : std::to_string(it->second);
            } else if (name == "CHGGUI") {
                // One old look can have a different new ID in each client, so the client name of
                // this import is part of the search key.
                auto it = looks.find(std::make_tuple(attrInt(t.body, "OLDID", -1), TagAttr(t.body, "KEY"),
                                                     param.clientName));
                rep = it == looks.end() ? "0" : std::to_string(it->second);
            } else if (name == "POSX" || name == "POSY") {
                // REL is the distance from the base point: REL 20 with xBase 100 gives 120, and a
                // missing REL gives the base itself.
                rep = std::to_string(attrInt(t.body, "REL", 0) + (name == "POSX" ? param.xBase : param.yBase));
            } else if (name == "CHGGROUP") {
                int old = 0;
                if (auto v = TextBetween(t.body, "OLDGRP=\"", "\""))
                    old = ParseInt(*v).value_or(0);
                int g = 0;
                // The first tag of an old group makes the new number and later ones find it in
                // groupMap, so objects grouped together before stay together. Old groups of 0 or
                // less stay ungrouped.
                if (groups && old > 0) {
                    auto it = groupMap.find(old);
                    if (it != groupMap.end()) {
                        g = it->second;
                    } else {
                        g = NewUID();
                        groups->push_back({old, g, 0, {}, {}});
                        groupMap.emplace(old, g);
                    }
                }
                rep = std::to_string(g);
            } else if (name == "GETPID" || name == "GETCLIENT" || name == "SETMIN" || name == "SETMAX") {
                // FIELD names the field of this same line that holds the object's ID. When the
                // object is not found, GETCLIENT gives an empty text and the others "0".
                const int field = attrInt(t.body, "FIELD", 0);
                const int i = objectAtField(field);
                if (name == "GETPID")
                    rep = i > 0 ? TQz2Line(Lines[size_t(i)]).GetStr(3) : "0";
                else if (name == "GETCLIENT")
                    rep = i > 0 ? TQz2Line(Lines[size_t(i)]).GetStr(3) : "";
                else
                    rep = field > 1 && i > 0 ? TQz2Line(Lines[size_t(i)]).GetStr(name == "SETMIN" ? 6 : 7) : "0";
                // A '|' in the fetched text would add a separator, shifting the later fields of
                // the line and the positions in bars.
                rep = MaskLineValue(rep);
            } else if (name == "UPDICO") {
                // The exported size is the fallback; it is replaced by the real picture size when
                // the object in field 11 leads to an icon file that can be measured. A 17201 line
                // gets there through the 17301 line named in its field 7, a 17301 line names the
                // file itself.
                int w = attrInt(t.body, "OLDW", 0), h = attrInt(t.body, "OLDH", 0);
                const int i = objectAtField(11);
                std::string client, file;
                if (i > 0) {
                    TQz2Line icon(Lines[size_t(i)]);
                    if (icon.GetIntDef(1, 0) == 17201) {
                        client = icon.GetStr(3);
                        const int k = IDIndex.FindTypeID(17301, icon.GetIntDef(7, 0));
                        if (k > 0)
                            file = TQz2Line(Lines[size_t(k)]).GetStr(6);
                    } else if (icon.GetIntDef(1, 0) == 17301) {
                        client = icon.GetStr(3);
                        file = icon.GetStr(6);
                    }
                }
                if (!client.empty() && !file.empty()) {
                    const std::string path = ClientPath({client, "ico", file});
                    int pw = 0, ph = 0;
                    if (!path.empty() && FileExists(path) && pictureSize(path, pw, ph)) {
                        w = pw;
                        h = ph;
                    }
                }
                rep = std::to_string(w);
                pendingHeight = h;
            } else if (name == "LOG_PID") {
                rep = std::to_string(param.logicPageId);
            } else if (name == "LOG_GRP") {
                rep = std::to_string(param.logicGroup);
            } else if (name == "VISU_PID") {
                rep = std::to_string(param.visuPageId);
            } else if (name == "VISU_GRP") {
                rep = std::to_string(param.visuGroup);
            } else if (name == "MENU_PID") {
                rep = std::to_string(param.menuParentId);
            } else {
                // Unknown tags are copied unchanged. LINKID is among them at this point: its
                // target may get an ID further down, so it is only noted here.
                known = false;
                if (name == "LINKID")
                    linkIds = true;
            }
            emit(std::string_view(line).substr(p, t.start - p));
            emit(known ? std::string_view(rep) : std::string_view(line).substr(t.start, t.end - t.start));
            p = t.end;
        }
        out.append(line, p, std::string::npos);
        line = std::move(out);
        // Set after the line has been put back together, since field 15 may lie beyond the tag and
        // would otherwise be overwritten by the copied remainder.
        if (pendingHeight >= 0) {
            TQz2Line l(line);
            l.SetStr(15, std::to_string(pendingHeight));
            line = l.GetRawText();
        }
    }
    if (!linkIds)
        return;
    // Second pass: last now holds every ID given out, so a link may name a line that comes later.
    // The tag is recognized only with CMD as its first attribute, written exactly like this.
    static const std::string head = "<?CMD CMD=\"LINKID\"";
    for (std::string& line : lines) {
        if (line.find(head) == std::string::npos)
            continue;
        std::string out;
        size_t p = 0;
        for (size_t s; (s = line.find(head, p)) != std::string::npos;) {
            const size_t e = line.find("?>", s);
            if (e == std::string::npos)
                break;
            auto it = last.find(attrInt(std::string_view(line).substr(s + 5, e - s - 5), "OLDID", -2));
            out.append(line, p, s - p);
            out += it == last.end() ? "0" : std::to_string(it->second);
            p = e + 2;
        }
        out.append(line, p, std::string::npos);
        line = std::move(out);
    }
}

// client counts from 1 here, while the slots of TClientLookLists and ClientLines count from 0.
// Entries are appended without clearing the list; newId holds the look's present ID, which is what
// FindLookByKey returns.
void TQz2Project::ListClientLooks(std::vector<TReplaceID>& list, int client)
{
    if (client < 1 || client > ClientCount())
        return;
    const std::string name = TQz2Line(ClientLines[size_t(client - 1)]).GetStr(3);
    for (int i = 1; i < LineCount(); ++i) {
        const int t = IDIndex.GetType(i);
        if (t != 17101 && t != 17201 && t != 17301 && t != 17401)
            continue;
        TQz2Line l(Lines[size_t(i)]);
        if (l.GetStr(3) == name)
            list.push_back({0, IDIndex.GetID(i), t, name, l.GetStr(5)});
    }
}

// The first entry with this type and key wins; -1 means the client has no such look and one must
// be created.
int TQz2Project::FindLookByKey(const std::vector<TReplaceID>& list, int type, const std::string& key)
{
    for (const auto& e : list)
        if (e.type == type && e.key == key)
            return e.newId;
    return -1;
}

namespace {
std::vector<std::string> readTempLines(const std::string& name)
{
    // A data file that cannot be read counts as one without lines, so a package need not carry all
    // of them.
    auto text = ReadFile(App().GetTempFolder() + name, FileKind::Package);
    if (!text)
        return {};
    std::vector<std::string> lines = SplitLines(*text);
    std::erase_if(lines, [](const std::string& s) { return s.empty(); });
    return lines;
}
// Gives the client's own ID for an icon of the package, or 0 when there is none. It depends on the
// 17301 pairs that ImportLibIcons files, so that must run first.
int iconPair(const std::vector<TReplaceID>& pairs, int oldIcon)
{
    if (oldIcon < 0)
        return 0;
    for (const auto& p : pairs)
        if (p.type == 17301 && p.oldId == oldIcon)
            return p.newId;
    return 0;
}
// The old ID a field names: the OLDID of its tag of the kind, or a plain
// number as it stands (as the package's other lines take it); -1 for none.
int oldIdOf(const std::string& field, std::string_view kind)
{
    // The five characters cut off are "<?CMD", leaving a body as TagAttr expects it.
    if (IsCmdTag(field, kind))
        return attrInt(std::string_view(field).substr(5), "OLDID", -1);
    const std::optional<int> plain = ParseInt(field);
    return plain && *plain >= 0 ? *plain : -1;
}
// Replaces the first command tag at or after `from` by "0"; returns its body.
bool takeTag(std::string& line, size_t& from, std::string& body)
{
    TagPos t;
    if (!nextCmdTag(line, from, t))
        return false;
    // The "0" keeps the field filled, and from moves just past it, so the next call finds the
    // following tag.
    line.replace(t.start, t.end - t.start, "0");
    from = t.start + 1;
    body = t.body;
    return true;
}
} // namespace

// Brings the icons of data1.dat into one client slot, or into each client when slot is negative.
// Nothing is added to the project or copied here: the caller gets the new lines in newLines and
// the picture files as "source|target" in copyList.
void TQz2Project::ImportLibIcons(TClientLookLists& looks, int slot, std::vector<std::string>& copyList,
                                 std::vector<std::string>& newLines)
{
    const std::string temp = App().GetTempFolder();
    for (std::string line : readTempLines("data1.dat")) {
        if (fieldOf(line, 1) != "17301")
            continue;
        // Only the icon's own ID (field 2) is a tag to take; the other
        // fields are the icon's values and stay as they are.
        const int old = oldIdOf(fieldOf(line, 2), "ID");
        if (old < 0)
            continue;
        for (int s = 0; s < ClientCount() && s < kMaxClients; ++s) {
            if (slot >= 0 && s != slot)
                continue;
            const std::string client = TQz2Line(ClientLines[size_t(s)]).GetStr(3);
            TQz2Line l(line);
            const std::string key = l.GetStr(5);
            // An icon with the same key in this client is reused: no new line and no picture copy,
            // so the client's own picture stays. The pair below is filed either way, so references
            // resolve in both cases.
            int id = FindLookByKey(looks.looks[s], 17301, key);
            if (id < 0) {
                id = NewID();
                l.SetStr(2, std::to_string(id));
                l.SetStr(3, client);
                newLines.push_back(l.GetText());
                const std::string file = l.GetStr(6);
                // The three names become parts of the target path. If one fails the check, the
                // icon line is still added but its picture is not copied.
                if (IsSafeSegment(file) && IsSafeSegment(client) && IsSafeSegment(GetProjectName()))
                    copyList.push_back(temp + file + "|" + GetProjectFolder() + client + "/ico/" + file);
            }
            looks.pairs[s].push_back({old, id, 17301, client, key});
        }
    }
}

// Does for looks what ImportLibIcons does for icons, and must run after it, as icon references are
// resolved through its pairs. It relies on file order: the entry lines of a look directly follow
// the look they belong to.
void TQz2Project::ImportLibLooks(TClientLookLists& looks, int slot, std::vector<std::string>& newLines)
{
    for (int& v : looks.lastNewLook)
        v = -1;
    // Each file pairs the type of a look with the type of its entry lines.
    static const std::pair<const char*, std::pair<int, int>> files[] = {
        {"data2.dat", {17201, 17202}}, {"data3.dat", {17101, 17102}}, {"data4.dat", {17401, 17402}}};
    for (const auto& [file, types] : files) {
        for (std::string line : readTempLines(file)) {
            const int type = ParseInt(fieldOf(line, 1)).value_or(0);
            if (type == types.first) {
                int old = -1, oldIcon = -1;
                size_t from = 0;
                std::string body;
                // A 17201 line has up to two tags to take, its own ID and its icon's CHGID; the
                // other looks have just their own ID.
                for (int k = 0; k < (type == 17201 ? 2 : 1) && takeTag(line, from, body); ++k) {
                    const std::string n = TagAttr(body, "CMD");
                    if (n == "ID")
                        old = attrInt(body, "OLDID", -1);
                    else if (n == "CHGID")
                        oldIcon = attrInt(body, "OLDID", -1);
                }
                if (old < 0)
                    continue;
                for (int s = 0; s < ClientCount() && s < kMaxClients; ++s) {
                    if (slot >= 0 && s != slot)
                        continue;
                    const std::string client = TQz2Line(ClientLines[size_t(s)]).GetStr(3);
                    TQz2Line l(line);
                    const std::string key = l.GetStr(5);
                    int id = FindLookByKey(looks.looks[s], type, key);
                    if (id >= 0) {
                        // The client keeps its existing look as it is; -1 makes the entry lines
                        // that follow skip this client, which would otherwise get them added to a
                        // look it already has.
                        looks.lastNewLook[s] = -1;
                    } else {
                        id = NewID();
                        looks.lastNewLook[s] = id;
                        l.SetStr(2, std::to_string(id));
                        l.SetStr(3, client);
                        // Icon IDs differ between clients, so the reference is looked up anew in
                        // each client's pairs.
                        if (type == 17201)
                            l.SetStr(7, std::to_string(iconPair(looks.pairs[s], oldIcon)));
                        newLines.push_back(l.GetText());
                    }
                    looks.pairs[s].push_back({old, id, type, client, key});
                }
            } else if (type == types.second) {
                // The owner tag is checked for its kind, but its old ID is not read: the owner is
                // the look last created in each slot.
                const std::string owner = fieldOf(line, 3);
                if (!IsCmdTag(owner, "CHGID"))
                    continue;
                int oldIcon = -1;
                if (type == 17202)
                    oldIcon = oldIdOf(fieldOf(line, 6), "CHGID");
                // Each entry line is written once per client that got a new look. If slots 0 and 2
                // did and slot 1 already had it, two copies arise, each with its own owner ID.
                for (int s = 0; s < ClientCount() && s < kMaxClients; ++s) {
                    if ((slot >= 0 && s != slot) || looks.lastNewLook[s] < 0)
                        continue;
                    TQz2Line l(line);
                    l.SetStr(3, std::to_string(looks.lastNewLook[s]));
                    if (type == 17202)
                        l.SetStr(6, std::to_string(iconPair(looks.pairs[s], oldIcon)));
                    newLines.push_back(l.GetText());
                }
            }
        }
    }
}

} // namespace qz
