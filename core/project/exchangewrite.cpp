// Writer side of exchange text: reference tags, command lines as exchange
// text, and the look data files of a package.
#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/exchange.h"
#include "core/project/globallib.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/strings.h"

#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace qz {

namespace {

// Gives the part after the last backslash, so "House\Hall\Light" becomes "Light"; text without a
// backslash comes back whole.
std::string lastSeg(const std::string& s)
{
    const size_t p = s.rfind('\\');
    return p == std::string::npos ? s : s.substr(p + 1);
}

// Masks text but pastes tail as it stands, so callers mask the values inside tail themselves and
// begin it with a space.
std::string plainTag(int type, int id, const std::string& text, const std::string& tail)
{
    return "<?OBJ TYPE=\"" + std::to_string(type) + "\" ID=\"" + std::to_string(id) + "\" TEXT=\""
           + MaskTagValue(text) + "\"" + tail + " ?>";
}

void systemError(const std::string& text) { CurrentUi().Message(MsgKind::Error, App().Title(), text); }

} // namespace

// Splits the format list on first use and keeps it for the life of the process; while the list
// text is empty, the next call tries again. An n outside the list gives an empty name.
std::string TQz2Project::GetFormatName(int n)
{
    static std::vector<std::string> names;
    if (names.empty()) {
        const std::string all = App().GetText("cobj", "cbFormat");
        if (!all.empty())
            names = SplitTokens(all, '|');
    }
    return n >= 0 && n < static_cast<int>(names.size()) ? names[size_t(n)] : std::string();
}

std::string TQz2Project::GetLibCommObjectText(int id, bool withFormat)
{
    const int i = id > 0 ? IDIndex.FindID(id) : -1;
    // Index 0 counts as not found, just like -1, and the answer "0" then stands as the reference
    // to nothing.
    if (i <= 0)
        return "0";
    TQz2Line l(Lines[size_t(i)]);
    std::string text = lastSeg(l.GetStr(3));
    std::string fmt = "-1";
    // With the format, field 4 goes into FMT and its name follows the caption; without it FMT
    // stays "-1".
    if (withFormat) {
        const int f = l.GetIntDef(4, 0);
        text += ", " + GetFormatName(f);
        fmt = std::to_string(f);
    }
    return plainTag(l.GetIntDef(1, 0), id, text, " FMT=\"" + fmt + "\"");
}

std::string TQz2Project::GetLibTagText(int id)
{
    std::string s = GetLibCommObjectText(id, true);
    // The first five characters are "<?OBJ", so this swaps the tag name and keeps the attributes;
    // a plain "0" has no tag to change.
    if (s != "0")
        s.replace(0, 5, "<?TAG");
    return s;
}

std::string TQz2Project::GetLibFontText(int type, int id)
{
    const int i = IDIndex.FindTypeID(type, id);
    if (i <= 0)
        return "0";
    TQz2Line l(Lines[size_t(i)]);
    return plainTag(type, id, GetObjectCaption(id, type),
                    " ALT=\"2\" FN=\"" + MaskTagValue(l.GetStr(5)) + "\" FS=\"" + MaskTagValue(l.GetStr(6))
                        + "\" FB=\"" + std::to_string(l.GetIntDef(7, 0)) + "\"");
}

// The kind picks the shape of the reference, and an unknown kind gives "0". Kind 5 ignores the
// type argument: it looks the caption up under 18001 but writes 18010 into the tag.
std::string TQz2Project::GetLibObjectText(int kind, int type, int id)
{
    switch (kind) {
    case 1:
    case 2:
        if (type == 11001 || type == 11002)
            return GetLibCommObjectText(id, true);
        return plainTag(type, id, GetObjectCaption(id, type), " FMT=\"-1\"");
    case 3: {
        const int i = IDIndex.FindTypeID(type, id);
        const std::string key = i > 0 ? TQz2Line(Lines[size_t(i)]).GetStr(5) : std::string();
        // With LibGui set, the look is named by its old ID and key instead of an ordinary
        // reference. A look that is not found still gets a tag, with an empty key.
        if (GlobalLib && GlobalLib->LibGui)
            return "<?CMD CMD=\"CHGGUI\" OLDID=\"" + std::to_string(id) + "\" KEY=\"" + MaskTagValue(key) + kTagTail;
        return plainTag(type, id, GetObjectCaption(id, type), " ALT=\"1\" KEY=\"" + MaskTagValue(key) + "\"");
    }
    case 4:
        return GetLibFontText(type, id);
    case 5:
        return plainTag(18010, id, GetObjectCaption(id, 18001), " FMT=\"-1\"");
    case 6:
        return plainTag(type, id, GetObjectCaption(id, type), " FMT=\"-1\" ALT=\"3\"");
    default:
        return "0";
    }
}

std::string TQz2Project::GetLibIPText(int kind, int lineType, const std::string& value)
{
    int type = 0;
    const char* label = nullptr;
    switch (kind) {
    case 1: type = 89001; label = "IP-Adresse "; break;
    case 2: type = 89002; label = "IP-Port "; break;
    case 3: type = 89003; label = "Benutzername "; break; // a user name, not a port
    case 5: type = 89001; label = "Netzmaske "; break;
    case 6: type = 89001; label = "Multicast "; break;
    default: return {}; // a password never becomes a reference
    }
    // The ID is made of "v", the line type and the masked value, so line type 22500 with a value
    // of 80 gives "v2250080". The same value also ends the label and fills DATA.
    const std::string v = MaskTagValue(value);
    return "<?OBJ TYPE=\"" + std::to_string(type) + "\" ID=\"v" + std::to_string(lineType) + v + "\" TEXT=\"" + label
           + v + "\" ALT=\"10\" DATA=\"" + v + "\" ?>";
}

// Edits a parsed copy, so the project's own command stays unchanged. An index out of range, a
// deleted command, an unknown owner or an unknown type gives empty text, which AddCommandsToLib
// skips.
std::string TQz2Project::GetLibCommandText(int index, bool lib)
{
    if (index < 0 || index >= CommandCount() || Commands[size_t(index)].empty())
        return {};
    TQz2Line l(Commands[size_t(index)]);
    const int owner = l.GetIntDef(1, 0);
    // The first data field: normally 5, but 6 for owner 18003, whose field 5 is taken by the page.
    int n = 5;
    const std::string pid = lib ? "<?CMD CMD=\"VISU_PID\" ?>" : "<?NEW_PID?>";
    if (owner == 18003) {
        n = 6;
        l.SetStr(5, pid);
    } else if (owner == 18004) {
        l.SetStr(3, pid);
    } else if (!IsExchangeCommandOwner(owner)) {
        systemError("System-Fehler: Ung\xFCltiger Befehl");
        return {};
    }
    l.SetStr(2, CmdTag("CHGID", "OLDID", l.GetStr(2)));
    // These helpers work on the line as it is now, so a number must be read before a tag is
    // written over its field. The getpid helper puts a tag into field f that points at another
    // field by its number.
    auto num = [&](int f) { return l.GetIntDef(f, 0); };
    auto ref = [&](int f, int type) { l.SetStr(f, GetLibObjectText(1, type, num(f))); };
    auto getpid = [&](int f, int field) { l.SetStr(f, CmdTag("GETPID", "FIELD", std::to_string(field))); };
    const int type = l.GetIntDef(4, -1);
    switch (type) {
    case 0:
        ref(n, 11002);
        // Mode 1 means that field n + 2 names a second object; in other modes it is left as it is.
        if (num(n + 1) == 1)
            ref(n + 2, 11002);
        break;
    case 1: {
        ref(n + 2, 23000);
        const int src = num(n);
        static const int outputs[] = {16202, 16302, 16402, 15001};
        static const int lists[] = {16531, 16521, 16511, 16601};
        // With n = 5 and source 0, field 8 becomes a 16202 reference and field 6 a GETPID tag with
        // FIELD 8.
        if (src >= 0 && src <= 3) {
            ref(n + 3, outputs[src]);
            getpid(n + 1, n + 3);
        } else if (src >= 4 && src <= 7) {
            // Source 5 gives lists[1], so fields n + 1 and n + 3 become references of type 16521,
            // each built from the ID in its own field.
            ref(n + 1, lists[src - 4]);
            ref(n + 3, lists[src - 4]);
        }
        break;
    }
    case 2: ref(n, 16100); break;
    case 3:
        if (num(n + 1) == 0) {
            ref(n, 16200);
        } else if (num(n + 1) == 1) {
            getpid(n, n + 2);
            ref(n + 2, 16301);
        }
        break;
    case 4: {
        const int src = num(n);
        int out = 0;
        switch (src) {
        case 0: out = 15002; break;
        case 5: out = 16203; break;
        case 6: out = 16304; break;
        case 7: out = 16404; break;
        default: break;
        }
        static const int lists[] = {16533, 16523, 16513, 16603};
        // Sources 1 to 4 leave out at 0 and use the list table instead: source 2 gives lists[1],
        // 16523. An unknown source changes no field.
        if (out) {
            ref(n + 2, out);
            getpid(n + 1, n + 2);
        } else if (src >= 1 && src <= 4) {
            ref(n + 1, lists[src - 1]);
            ref(n + 2, lists[src - 1]);
        }
        break;
    }
    case 5: case 15: case 16: break;
    case 6:
        ref(n, 11002);
        // Mode 1 takes the text from an 11101 line, so the literal text is emptied. Otherwise both
        // IDs are set to "0", so that no bare project ID gets into the exchange text.
        if (num(n + 1) == 1) {
            ref(n + 2, 11101);
            l.SetStr(n + 3, "");
            ref(n + 4, 11002);
        } else {
            l.SetStr(n + 2, "0");
            l.SetStr(n + 4, "0");
        }
        break;
    case 7: ref(n, 19001); break;
    case 8: ref(n, 19101); break;
    case 9:
        // The number in field n is read before SetStr replaces it; the GETCLIENT tag then points
        // back at that field.
        l.SetStr(n, GetLibObjectText(5, 18001, num(n)));
        l.SetStr(n + 1, CmdTag("GETCLIENT", "FIELD", std::to_string(n)));
        break;
    case 10: {
        static const int alarms[] = {24000, 24100, 24200}, groups[] = {23000, 23100, 23200};
        const int k = num(n);
        // The same k picks from both tables, so 1 pairs 24100 with 23100.
        if (k >= 0 && k <= 2) {
            ref(n + 1, alarms[k]);
            ref(n + 2, groups[k]);
        }
        break;
    }
    case 11:
        // Field n + 2 tells which of the two IDs counts; the other one is set to "0".
        if (num(n + 2) == 0) {
            l.SetStr(n, "0");
            ref(n + 1, 22500);
        } else if (num(n + 2) == 1) {
            ref(n, 22700);
            l.SetStr(n + 1, "0");
        }
        break;
    case 12: ref(n, 11002); break;
    case 13: ref(n + 1, 11002); break;
    case 14: l.SetStr(n, GetLibCommObjectText(num(n), false)); break;
    default:
        systemError("System-Fehler: Unbekannter Befehlstyp (" + std::to_string(type) + ")");
        return {};
    }
    return l.GetRawText();
}

// Files the commands of ownerId under libOwnerId, which may be a different ID. The result counts
// the lines added, without the commands that gave empty text. GlobalLib must be set before the
// call.
int TQz2Project::AddCommandsToLib(int ownerId, int libOwnerId, bool lib)
{
    int added = 0;
    for (int i : CommandsOwnedBy(ownerId)) {
        std::string text = GetLibCommandText(i, lib);
        if (!text.empty()) {
            GlobalLib->AddCommandLine(libOwnerId, text);
            ++added;
        }
    }
    return added;
}

bool TQz2Project::ListHasTypeAndID(const std::vector<TExportGui>& list, int type, int id)
{
    for (const auto& e : list)
        if (e.lineType == type && e.id == id)
            return true;
    return false;
}

// Writes the lines of the listed looks to data1.dat to data4.dat in the temp folder and copies the
// icon files there. Looks of type 17201 come first because they add their icons to refs, which the
// icon pass then reads. Without a library or with LibGui off it writes nothing and reports
// success.
bool TQz2Project::WriteLibData(std::vector<TExportGui>& refs, const std::string&, std::string* error)
{
    if (!GlobalLib || !GlobalLib->LibGui)
        return true;
    std::string failed;
    // Keeps the first failure and lets the work go on; when errno holds 0, the text of EIO is used
    // instead.
    auto note = [&](bool ok, const std::string& what) {
        if (!ok && failed.empty())
            failed = what + ": " + std::strerror(errno ? errno : EIO);
    };
    // One pass over the table: looks by ID, conditions by owner.
    std::unordered_map<int, int> looks[4];      // 17101, 17201, 17301, 17401 -> index
    std::unordered_map<int, std::vector<int>> conds[3]; // 17102, 17202, 17402 by owner
    // Starts at 1 because index 0 counts as not found throughout. With emplace, the first line of
    // a repeated ID wins.
    for (int i = 1; i < LineCount(); ++i) {
        switch (IDIndex.GetType(i)) {
        case 17101: looks[0].emplace(IDIndex.GetID(i), i); break;
        case 17201: looks[1].emplace(IDIndex.GetID(i), i); break;
        case 17301: looks[2].emplace(IDIndex.GetID(i), i); break;
        case 17401: looks[3].emplace(IDIndex.GetID(i), i); break;
        case 17102: conds[0][IDIndex.GetField3(i)].push_back(i); break;
        case 17202: conds[1][IDIndex.GetField3(i)].push_back(i); break;
        case 17402: conds[2][IDIndex.GetField3(i)].push_back(i); break;
        default: break;
        }
    }
    std::unordered_set<long long> listed;
    // The type fills the upper 32 bits and the ID the lower ones. The cast to uint32_t keeps the
    // sign bits of a negative ID from spilling into the type.
    for (const auto& r : refs)
        listed.insert((long long)r.lineType << 32 | uint32_t(r.id));
    // Adds an icon once, however many looks use it. An ID without a 17301 line is passed over
    // later, when the table lookup fails.
    auto addIcon = [&](int id) {
        if (listed.insert((long long)17301 << 32 | uint32_t(id)).second)
            refs.push_back({0, 17301, id, 0});
    };
    std::vector<std::string> data[4];
    // The two helpers differ in purpose: idTag marks the line's own ID, chg marks a field that
    // refers to another line's ID.
    auto idTag = [](TQz2Line& l) { l.SetStr(2, CmdTag("ID", "OLDID", l.GetStr(2))); };
    auto chg = [](TQz2Line& l, int f) { l.SetStr(f, CmdTag("CHGID", "OLDID", l.GetStr(f))); };
    // Goes by index because addIcon appends to refs inside the loop, which may move its storage
    // and would break iterators.
    for (size_t k = 0; k < refs.size(); ++k) {
        if (refs[k].lineType != 17201)
            continue;
        auto it = looks[1].find(refs[k].id);
        if (it == looks[1].end())
            continue;
        TQz2Line l(Lines[size_t(it->second)]);
        // The icon ID must be read here, before chg turns field 7 into a tag.
        addIcon(l.GetIntDef(7, 0));
        idTag(l);
        l.SetStr(3, "-");
        chg(l, 7);
        data[1].push_back(l.GetRawText());
        if (auto c = conds[1].find(refs[k].id); c != conds[1].end())
            for (int ci : c->second) {
                TQz2Line cl(Lines[size_t(ci)]);
                // A condition can name an icon of its own, in field 6, which must be in refs
                // before the icon pass.
                addIcon(cl.GetIntDef(6, 0));
                chg(cl, 3);
                chg(cl, 6);
                data[1].push_back(cl.GetRawText());
            }
    }
    const std::string temp = App().GetTempFolder();
    // The folder must exist before the copies below. Names are simply appended to temp, so its
    // path has to end with a separator.
    note(MakeFolders(temp), temp);
    for (size_t k = 0; k < refs.size(); ++k) {
        if (refs[k].lineType != 17301)
            continue;
        auto it = looks[2].find(refs[k].id);
        if (it == looks[2].end())
            continue;
        TQz2Line l(Lines[size_t(it->second)]);
        const std::string client = l.GetStr(3), file = l.GetStr(6);
        // Both names come from the project line and become parts of a path, so they are checked
        // first. If a name is refused or the file does not exist, the look's line is still written
        // and no error is noted.
        if (IsSafeSegment(client) && IsSafeSegment(file)) {
            const std::string src = ClientPath({client, "ico", file});
            if (!src.empty() && FileExists(src))
                note(CopyOneFile(src, temp + file), temp + file);
        }
        // Follows the copying because field 3, overwritten next, held the client name needed for
        // the source path.
        idTag(l);
        l.SetStr(3, "-");
        data[0].push_back(l.GetRawText());
    }
    for (const auto& r : refs) {
        // Type 17101 reads looks[0] and conds[0] and goes to data3.dat; type 17401 reads looks[3]
        // and conds[2] and goes to data4.dat.
        const int slot = r.lineType == 17101 ? 0 : r.lineType == 17401 ? 3 : -1;
        if (slot < 0)
            continue;
        auto it = looks[slot].find(r.id);
        if (it == looks[slot].end())
            continue;
        auto& out = data[slot == 0 ? 2 : 3];
        TQz2Line l(Lines[size_t(it->second)]);
        idTag(l);
        out.push_back(l.GetRawText());
        if (auto c = conds[slot == 0 ? 0 : 2].find(r.id); c != conds[slot == 0 ? 0 : 2].end())
            for (int ci : c->second) {
                TQz2Line cl(Lines[size_t(ci)]);
                chg(cl, 3);
                out.push_back(cl.GetRawText());
            }
    }
    // File numbers are one above the array index, and an empty list writes no file.
    for (int k = 0; k < 4; ++k)
        if (!data[k].empty())
            note(WriteExchangeText(temp + "data" + std::to_string(k + 1) + ".dat", data[k]),
                 temp + "data" + std::to_string(k + 1) + ".dat");
    if (!failed.empty() && error)
        *error = failed;
    return failed.empty();
}

} // namespace qz
