// The line parser: files the content block into the project, adds the
// default lines a project must have and repairs lines of older files.
#include "core/app/qz2app.h"
#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "core/project/digest.h"
#include "core/project/mainlink.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/strings.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace qz {

namespace {

// One line of an older file's IP telegrams (receive lines too).
struct TRepairIPSendItem {
    // Position of the line in the project's Lines. The conversion reads the old line through it
    // and ParseLines deletes the line by it, so it must still name the same line after others were
    // added or deleted.
    int index = 0;
    int type = 0;
    int id = 0;
    // Field 3 of the line, which ties an item to its telegram and a part to its item. For the
    // telegram lines themselves it is filled in but not used as a link.
    int owner = 0;
};

// Collected for files of any version, so that items without a report can be deleted once every
// line has been read.
struct TRepairStatusItem {
    // The report's ID; 0 for an item, which is known only by its owner.
    int id = 0;
    int owner = 0;
    int index = 0;
    bool report = false; // a report (16400), else one of its items (16401)
};

// Built from a 22002 line: object is its field 5 and position its field 6, while id is the new
// telegram that the entry goes to.
struct TRepairRegItem {
    int id = 0;
    int object = 0;
    int position = 0;
    int line = 0; // the old part's own ID, to name it when it is refused
};

using Collection = std::vector<TRepairIPSendItem>;

// The old lines of one kind by owner ID, in file order. Taking an owner's
// lines removes them, so with repeated IDs each old line is converted once
// and the result stays in proportion to the file.
class OwnerIndex {
public:
    // The index stores pointers into the collection, so the collection must outlive it and must
    // not grow afterwards. ParseLines therefore builds its indexes only after the last line was
    // collected.
    explicit OwnerIndex(const Collection& c)
    {
        for (const auto& e : c)
            byOwner_[e.owner].push_back(&e);
    }
    // An owner without lines, or one already taken, gives an empty list, so callers can loop over
    // the result without a check.
    std::vector<const TRepairIPSendItem*> take(int owner)
    {
        auto it = byOwner_.find(owner);
        if (it == byOwner_.end())
            return {};
        // The list is moved out before the erase, which destroys the map entry that holds it.
        std::vector<const TRepairIPSendItem*> out = std::move(it->second);
        byOwner_.erase(it);
        return out;
    }
private:
    std::unordered_map<int, std::vector<const TRepairIPSendItem*>> byOwner_;
};

// An old register entry as the file spells it: its line and its position.
std::string RegisterEntryText(const TRepairRegItem& r)
{
    return "22002 ID " + std::to_string(r.line) + ": Position " + std::to_string(r.position);
}

// Positions of register entries beyond this are no position of a telegram.
constexpr int kMaxRegisterPosition = 65535;

// What the repair of an old file may add as filler lines (one per register
// position left out): no more than the file has bytes, and no more than one
// telegram at the highest position needs. A register position names a group
// of the telegram's regular expression, which the file spells out with at
// least two bytes per group; real projects skip a few positions in a few
// telegrams. A file whose values ask for more is refused.
constexpr size_t kMaxRepairFillers = size_t(kMaxRegisterPosition) + 1;
class RepairBudget {
public:
    // The smaller of the two limits counts: a file of 10,000 bytes may add 10,000 fillers, one of
    // 1,000,000 bytes no more than 65,536.
    explicit RepairBudget(size_t bytes) : left_(std::min(bytes, kMaxRepairFillers)) {}
    // Fillers for the register entry; a refusal names the entry's line
    // and the position it holds in the file.
    void take(size_t lines, const TRepairRegItem& entry)
    {
        // Tested before the subtraction, because left_ is unsigned and would wrap to a huge
        // budget. With 5 left, a request for 5 passes and leaves 0; a request for 6 is refused.
        if (lines > left_)
            throw TProjectFileRefused(RegisterEntryText(entry));
        left_ -= lines;
    }
private:
    size_t left_;
};

// The commands of old receive items (22003) by their item ID (field 3).
using CommandIndex = std::unordered_map<int, std::vector<int>>;

// The separator of the texts of an old send item: a double quote, the word
// break tag and a double quote.
constexpr std::string_view kOldIpTextBreak = "\"<wbr>\"";


// What a single run of ParseLines must remember until all lines are read. Lines may come in any
// order, so defaults, deletions and conversions wait for the end of the loop.
struct ParseState {
    // Indexed by Seen, one place for each of its 12 values; a new value there needs a larger array
    // here.
    bool seen[12] = {};
    bool mailSeen = false, ftpSeen = false, smsSeen = false;
    // Set when a 14031 line was given a number that the file did not hold, so the project ends up
    // marked as modified.
    bool numbered = false;
    std::vector<TRepairStatusItem> status;
    // Filled only for files with a version index below 2; otherwise they stay empty. recv14 holds
    // the 22100 telegrams, whose items and parts share recvItems and recvParts with those of
    // 22000.
    Collection send, sendItems, sendParts, recv, recvItems, recvParts, recv14;
    // Number of lines left out, by type. The map keeps the types sorted, and DroppedTypes takes
    // over that order.
    std::map<int, int> dropped;
};

// Line types whose absence makes ParseLines add a default. A 10033 line counts under S10032.
enum Seen { S10030, S10031, S10032, S10034, S10035, S10036, S10037, S10038, S10039, S10041, S99006, S10002 };

} // namespace

// --- Default lines ------------------------------------------------------------------

void TQz2Project::AddDefaultBusInterface() { AddLine("10030|0|0|0||0|6|1|224.0.23.12|3671|", true); }
void TQz2Project::AddDefaultBusToolAccess() { AddLine("10031|0|0|0||0|50000|50001|50002|0|||0|0|0|4", true); }
void TQz2Project::AddDefaultSnmpAgent() { AddLine("10032|0|0|0||161|0|0", true); }
void TQz2Project::AddDefaultSnmpTrap() { AddLine("10034|0|0|0||0||162||public|0", true); }
void TQz2Project::AddDefaultDelays() { AddLine("10035|0|0|0||200|200|1000", true); }
void TQz2Project::AddDefaultPhoneSystemLink() { AddLine("10036|0|0|0||0||10001", true); }
void TQz2Project::AddDefaultCoordinates() { AddLine("10037|0|0|0||50.57|8.32", true); }
void TQz2Project::AddDefaultComment() { AddLine("10039|0|0|0|", true); }
void TQz2Project::AddDefaultIsdnGuard() { AddLine("10041|0|0|0||0|0|0|0", true); }

// The type is followed by 29 zeros, which makes a line of 30 fields.
void TQz2Project::AddDefaultStatusObjects()
{
    std::string s = "10002";
    for (int i = 0; i < 29; ++i)
        s += "|0";
    AddLine(s, true);
}

// Holds 35 texts from field 3 on, and their order is their meaning, so a text can be reworded but
// not moved or left out.
void TQz2Project::AddDefaultSystemTexts8()
{
    std::string s = "10038|0|";
    s += "Mo|Di|Mi|Do|Fr|Sa|So|Keine Tage|Immer|Normale Tage|Feiertage|";
    s += "Urlaub| * |Tage|Zeit|Filter|Funktion|Wochentage|Einzeltag|";
    s += "Zeitraum|Uhrzeit|Uhrzeit (mit Zufall)|Sonnenaufgang plus|";
    s += "Sonnenaufgang plus (mit Zufall)|Sonnenuntergang plus|";
    s += "Sonnenuntergang plus (mit Zufall)|Sonnenaufgang minus|";
    s += "Sonnenaufgang minus (mit Zufall)|Sonnenuntergang minus|";
    s += "Sonnenuntergang minus (mit Zufall)|SA|SU|Uhr|Std.|Nie";
    SetSettingsLine(10038, s);
    // Needed here because the line goes through SetSettingsLine and not through AddLine.
    // ParseLines adds the defaults after it has cleared the modified state, so this mark survives.
    SetModified();
}

// The digest covers the local time to the minute and the file name, so the same name within the
// same minute gives the same identity. The value is kept both in Identity and in field 5 of the
// new line, where the parser reads it back.
void TQz2Project::AddProjectIdentity()
{
    std::time_t now = ProjectNow();
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[64];
    // A doubled percent sign prints one, so each number gets a percent sign in front: 5 March
    // 2024, 14:30 becomes %05%03%2024%14%30. The month is counted from 0 and the year from 1900,
    // hence the two additions.
    std::snprintf(buf, sizeof buf, "%%%02d%%%02d%%%04d%%%02d%%%02d", tm.tm_mday, tm.tm_mon + 1,
                  tm.tm_year + 1900, tm.tm_hour, tm.tm_min);
    std::string text = std::string(buf) + FileName;
    Identity = ProjectDigestOfText(std::string(kProjectDigestPrefix) + text);
    AddLine("99006|0|0|0|" + Identity, true);
}

// Writes one 22501 line in the new layout: owner in field 3, mode in 6, text in 7 and object in 8.
// Owner 7 with mode 4, no text and object 12 gives 22501|1|7|0||4||12.
void TQz2Project::AddIpSendDataLine(int ownerId, int mode, const std::string& text, int objectId)
{
    // A line needs a text or an object. Object 0 counts as one, so only a negative number together
    // with an empty text is skipped.
    if (text.empty() && objectId < 0)
        return;
    std::string value = mode == 2 ? TextToHex(text) : text;
    AddLine("22501|1|" + std::to_string(ownerId) + "|0||" + std::to_string(mode) + "|" + value + "|"
                + std::to_string(objectId),
            false);
}

// Like the send variant, but with three more fields at the end and with the line type chosen by
// the caller: 22004 for blocks, 22001 for registers.
void TQz2Project::AddIpRecvDataLine(int ownerId, int lineType, int mode, const std::string& text, int objectId)
{
    // A text (2) must not be empty and an object (4) must not be negative. Modes 0 and 99 carry
    // neither and are written regardless, which the register fillers rely on; other modes write
    // nothing.
    bool add = (mode == 2 && !text.empty()) || (mode == 4 && objectId >= 0) || mode == 0 || mode == 99;
    if (!add)
        return;
    std::string value = mode == 2 ? TextToHex(text) : text;
    AddLine(std::to_string(lineType) + "|2|" + std::to_string(ownerId) + "|0||" + std::to_string(mode) + "|"
                + value + "|" + std::to_string(objectId) + "|0|0|0",
            false);
}

// --- Old IP telegrams -----------------------------------------------------------------

namespace {

// Turns each item of an old telegram into a telegram of its own that keeps the item's ID, followed
// by its data lines. The old lines are only read here; ParseLines deletes them after all
// conversions have run.
void convertOldIpSend(TQz2Project& p, const Collection& telegrams, OwnerIndex& items, OwnerIndex& parts)
{
    for (const auto& t : telegrams) {
        TQz2Line T(p.Lines[size_t(t.index)]);
        for (const TRepairIPSendItem* item : items.take(t.id)) {
            const TRepairIPSendItem& it = *item;
            if (it.type != 22501)
                continue;
            TQz2Line I(p.Lines[size_t(it.index)]);
            // Field 5 joins the old telegram's field 3 and the item's field 4 with a backslash:
            // Amp and On become Amp\On. The telegram's fields 5, 6 and 4 go to 7, 8 and 9, so
            // several items of one telegram repeat them.
            p.AddLine("22500|" + std::to_string(it.id) + "|0|0|" + T.GetStr(3) + "\\" + I.GetStr(4) + "|0|"
                          + T.GetStr(5) + "|" + T.GetStr(6) + "|" + T.GetStr(4) + "|0",
                      true);
            // The order of the calls is the order of the data. With A and D in the item's fields 7
            // and 8, and one part holding B, object 12 and C, the result is A, B, object 12, C, D.
            if (I.GetIntDef(5, 0) == 1) {
                p.AddIpSendText(it.id, I.GetStr(7));
                for (const TRepairIPSendItem* part : parts.take(it.id)) {
                    TQz2Line P(p.Lines[size_t(part->index)]);
                    p.AddIpSendText(it.id, P.GetStr(6));
                    p.AddIpSendDataLine(it.id, 4, P.GetStr(8), P.GetIntDef(5, 0));
                    p.AddIpSendText(it.id, P.GetStr(7));
                }
                p.AddIpSendText(it.id, I.GetStr(8));
            } else {
                std::string rest = I.GetStr(6);
                // Each round cuts off the text before the next separator, and the separator with
                // it, so the rest shrinks until none is found. Two separators give three texts;
                // without one the whole field is a single text.
                for (;;) {
                    size_t pos = rest.find(kOldIpTextBreak);
                    if (pos == std::string::npos) {
                        p.AddIpSendText(it.id, rest);
                        break;
                    }
                    p.AddIpSendText(it.id, rest.substr(0, pos));
                    rest.erase(0, pos + kOldIpTextBreak.size());
                }
            }
        }
    }
}

// Both old forms end as 22000 telegrams, one for each item, with the item's ID. The two calls
// share items, parts, commands and budget, so what the first call takes is gone for the second,
// and the filler limit holds for the whole file.
void convertOldIpRecv(TQz2Project& p, const Collection& telegrams, OwnerIndex& items, int mode, OwnerIndex& parts,
                      CommandIndex& commands, RepairBudget& budget)
{
    for (const auto& t : telegrams) {
        TQz2Line T(p.Lines[size_t(t.index)]);
        for (const TRepairIPSendItem* item : items.take(t.id)) {
            const TRepairIPSendItem& it = *item;
            if (it.type != 22004 && it.type != 22001)
                continue;
            TQz2Line I(p.Lines[size_t(it.index)]);
            const bool reg = it.type == 22001;
            const std::string id = std::to_string(it.id);
            std::vector<std::string> f;
            // Both branches must build the same 14 fields. Field 6 tells the origin (0 for 22000,
            // 1 for 22100), field 7 is 1 for a register item, and field 13 is filled for registers
            // only.
            if (mode == 22000)
                f = {"22000", id, "0", "0", T.GetStr(3) + "\\" + I.GetStr(4), "0", reg ? "1" : "0",
                     T.GetStr(5), T.GetStr(4), T.GetStr(6), T.GetStr(7), "", reg ? I.GetStr(6) : "", "0"};
            else
                f = {"22000", id, "0", "0", T.GetStr(5) + "\\" + I.GetStr(4), "1", reg ? "1" : "0", "0",
                     "", "", "", "", reg ? I.GetStr(6) : "", std::to_string(T.GetIntDef(6, 0))};
            p.AddLine(JoinFields(f), true);

            // The item's parts: blocks take 22005, registers 22002.
            std::vector<const TRepairIPSendItem*> own = parts.take(it.id);
            if (!reg) {
                int kind = I.GetIntDef(5, 0);
                // Same order as for sending: the leading text, then text, object and text of each
                // part, then the closing text. Here a missing object number reads as -1, so no
                // line is written for it, whereas the send side falls back to object 0.
                if (kind == 1) {
                    p.AddIpRecvDataLine(it.id, 22004, 2, I.GetStr(7), -1);
                    for (const TRepairIPSendItem* part : own) {
                        if (part->type != 22005)
                            continue;
                        TQz2Line P(p.Lines[size_t(part->index)]);
                        p.AddIpRecvDataLine(it.id, 22004, 2, P.GetStr(6), -1);
                        p.AddIpRecvDataLine(it.id, 22004, 4, "", P.GetIntDef(5, -1));
                        p.AddIpRecvDataLine(it.id, 22004, 2, P.GetStr(7), -1);
                    }
                    p.AddIpRecvDataLine(it.id, 22004, 2, I.GetStr(8), -1);
                } else if (kind == 2) {
                    p.AddIpRecvDataLine(it.id, 22004, 4, "", I.GetIntDef(9, -1));
                } else {
                    p.AddIpRecvDataLine(it.id, 22004, 2, I.GetStr(6), -1);
                }
            }

            std::vector<TRepairRegItem> regs;
            if (reg) {
                for (const TRepairIPSendItem* part : own) {
                    if (part->type != 22002)
                        continue;
                    TQz2Line P(p.Lines[size_t(part->index)]);
                    TRepairRegItem r{it.id, P.GetIntDef(5, 0), P.GetIntDef(6, 0), part->id};
                    // Checked while collecting, before any data line of this item is added, so
                    // that the later arithmetic on positions stays within int at the upper end.
                    if (r.position > kMaxRegisterPosition)
                        throw TProjectFileRefused(RegisterEntryText(r));
                    regs.push_back(r);
                }
                // By position; of equal positions the later line first.
                std::reverse(regs.begin(), regs.end());
                // The sort must be stable, or the reversal before it would be lost. Entries A at
                // 3, B at 1 and C at 3 are reversed to C, B, A and then sorted to B, C, A.
                std::stable_sort(regs.begin(), regs.end(), [](const TRepairRegItem& a, const TRepairRegItem& b) {
                    return a.position < b.position;
                });
            }

            // The old item's commands become the new telegram's. Only the
            // receive telegrams' own commands are meant; another owner's
            // command whose key happens to equal this ID stays as it is.
            if (auto c = commands.find(it.id); c != commands.end()) {
                // The list holds positions in Commands, so each command is rewritten in place and
                // the other positions stay valid. Field 2 becomes the new telegram's ID and field
                // 3, the old key, is cleared to 0.
                for (int index : c->second) {
                    TQz2Line L(p.Commands[size_t(index)]);
                    L.SetInt(2, it.id);
                    L.SetInt(3, 0);
                    p.Commands[size_t(index)] = L.GetRawText();
                }
                // A second item with the same ID must not find the commands again.
                commands.erase(c);
            }

            // The next position that has no line yet, counted from 1. Data lines carry no position
            // of their own, so a gap must be filled to keep the later ones in place: entries at 1
            // and 4 give an object, two fillers for 2 and 3, and an object.
            int next = 1;
            for (const auto& r : regs) {
                // The whole gap is paid for before its first line is added. For a repeated
                // position next is already one higher, so the entry costs nothing and gets no
                // filler.
                if (r.position > next)
                    budget.take(size_t(r.position - next), r);
                for (int pos = next; pos < r.position; ++pos)
                    p.AddIpRecvDataLine(it.id, 22001, 99, "", 0);
                p.AddIpRecvDataLine(r.id, 22001, 4, "", r.object);
                next = r.position + 1;
            }
        }
    }
}

} // namespace

// --- The parser -------------------------------------------------------------------------

void TQz2Project::ParseLines(const std::vector<std::string>& lines, int versionIndex)
{
    // Refusals leave this function as exceptions, and the destructor resets Loading on that way
    // too.
    struct LoadingGuard {
        TQz2Project& p;
        ~LoadingGuard() { p.Loading = false; }
    } guard{*this};
    Loading = true;
    // The GetToken calls further down pass no delimiter of their own, so the scope has to last to
    // the end of the function.
    TokenDelimiterScope delimiter('|');
    // These flags are only ever switched on, or read from a line, in the loop, so a value from an
    // earlier load has to go first. Counters and lists such as LastID, Colors and ClientLines are
    // not reset here; the loop continues from what they hold.
    ListLogicFlag = Text14Flag = SnmpTrapFlag = false;
    DroppedTypes.clear();
    ParseState st;
    const bool old = versionIndex < 2;

    auto addObj = [&](const std::string& line) { return AddLine(line, false); };
    // From version index 2 on the same type numbers already stand for the new layout, so those
    // lines must not be collected for conversion.
    auto collect = [&](Collection& c, int index, int type, int id, int owner) {
        if (old)
            c.push_back({index, type, id, owner});
    };

    for (const std::string& raw : lines) {
        std::string trimmed = Trim(raw);
        // Only this test uses the trimmed copy; the line is parsed and stored as it stands in the
        // file.
        if (trimmed.empty() || trimmed[0] == '#')
            continue;
        TQz2Line l(raw);
        auto ot = ParseInt(l.Ref(1));
        auto oi = ParseInt(l.Ref(2));
        // Unless both type and ID are numbers the line gets type 0, which no case handles, so it
        // is left out and counted under type 0.
        int type = (ot && oi) ? *ot : 0;
        int id = (ot && oi) ? *oi : 0;
        switch (type) {
        case 10001:
            Caption = l.GetStr(3);
            RpcFlag = false;
            UserGroupsFlag = l.GetIntDef(5, 0) == 1;
            CommandsFlag = l.GetIntDef(6, 0) == 1;
            ObjectCaptionsFlag = l.GetIntDef(10, 0) == 1;
            // The flag is only set, not cleared: a 1 in this line or a single mail line anywhere
            // is enough, whichever comes first. The same goes for the two below.
            if (l.GetIntDef(7, 0) == 1) st.mailSeen = true;
            if (l.GetIntDef(8, 0) == 1) st.ftpSeen = true;
            if (l.GetIntDef(11, 0) == 1) st.smsSeen = true;
            break;
        case 10003: LastUID = l.GetIntDef(3, 0); break;
        case 10004: case 10028: case 10029: {
            auto& names = type == 10004 ? GuiGroupNames : type == 10028 ? ListGroupNames : RpcGroupNames;
            for (int g = 0; g < kGroupCount; ++g)
                names[size_t(g)] = l.GetStr(3 + g);
            break;
        }
        case 10005: ClientLines.push_back(raw); break;
        case 10006: case 10008: case 10009: case 10010: case 10011: case 10012: case 10013:
        case 10015: case 10016: case 10017: case 10018: case 10019: case 10020: case 10026: case 10027:
            SetSettingsLine(type, raw);
            break;
        case 10038: SetSettingsLine(type, raw); st.seen[S10038] = true; break;
        case 10002: addObj(raw); st.seen[S10002] = true; break;
        case 10030: addObj(raw); st.seen[S10030] = true; break;
        case 10031: addObj(raw); st.seen[S10031] = true; break;
        case 10032: case 10033: addObj(raw); st.seen[S10032] = true; break;
        case 10035: addObj(raw); st.seen[S10035] = true; break;
        case 10036: addObj(raw); st.seen[S10036] = true; break;
        case 10037: addObj(raw); st.seen[S10037] = true; break;
        case 10041: addObj(raw); st.seen[S10041] = true; break;
        case 10034: addObj(raw); st.seen[S10034] = true; SnmpTrapFlag = l.GetIntDef(6, 0) == 1; break;
        case 10039: addObj(raw); st.seen[S10039] = true; Comment = l.GetStr(5); break;
        case 99006: addObj(raw); st.seen[S99006] = true; Identity = l.GetStr(5); break;
        case 11001:
            // The oldest files lack a field here. An empty one is put in as field 15 and the rest
            // move up by one, so 16 fields become 17. With 14 fields or fewer there is nothing to
            // move, and the line is kept as it is.
            if (versionIndex == 0 && l.Count() > 14) {
                std::vector<std::string> f = l.Fields();
                f.insert(f.begin() + 14, std::string());
                addObj(JoinFields(f));
            } else {
                addObj(raw);
            }
            break;
        case 11101: case 11102: addObj(raw); Text14Flag = true; break;
        case 12101: case 12102: case 12203: case 12204: case 14011: case 14012: case 14032: case 18003:
        case 18004: case 19002: case 20003: case 20200: case 21003: case 22003: case 22503: case 22504:
        case 22702: case 22703: case 25003:
            AddCommand(raw, false);
            if (l.GetIntDef(4, -1) == 6)
                Text14Flag = true;
            break;
        case 14031:
            // Six fields mean that the line has no number yet, so one is appended as field 7. The
            // limit is tested first, so that no number beyond it is handed out.
            if (l.Count() == 6) {
                if (LastTimerExNo >= kCounterLimit)
                    throw TProjectFileRefused("14031 " + std::to_string(LastTimerExNo));
                addObj(raw + "|" + std::to_string(NewTimerExNo()));
                st.numbered = true;
            } else {
                // Keeps the counter at the highest number read so far, so that the next new number
                // lies above it.
                if (l.Count() >= 7)
                    LastTimerExNo = std::max(LastTimerExNo, l.GetIntDef(7, 0));
                addObj(raw);
            }
            break;
        case 15001: case 16202: case 16302: case 16402: case 16511: case 16521: case 16531: case 16601:
        case 23000: case 23001: case 24000: case 24001:
            addObj(raw); st.mailSeen = true; break;
        case 15002: case 16203: case 16304: case 16404: case 16513: case 16523: case 16533: case 16603:
            addObj(raw); st.ftpSeen = true; break;
        case 23100: case 23101: case 24100: case 24101:
            addObj(raw); st.smsSeen = true; break;
        case 20000: case 20001: case 20002: addObj(raw); ListLogicFlag = true; break;
        // Reports are stored with owner 0 and items with ID 0. Whether an item's report exists is
        // settled after the loop, because the report may follow its items.
        case 16400: st.status.push_back({id, 0, addObj(raw), true}); break;
        case 16401: st.status.push_back({0, l.GetIntDef(3, 0), addObj(raw), false}); break;
        case 17302: case 17303:
            // A line with 15 fields gets a 16th, which starts with the value of field 6, or 0 if
            // that is no number.
            if (l.Count() == 15)
                addObj(raw + "|" + std::to_string(l.GetIntDef(6, 0)));
            else
                addObj(raw);
            break;
        case 22000: case 22001: case 22002: case 22004: case 22005: case 22100: case 22500: case 22501:
        case 22502: {
            int index = addObj(raw);
            int owner = l.GetIntDef(3, 0);
            // 22000, 22100 and 22500 are telegrams, 22001, 22004 and 22501 their items, and 22002,
            // 22005 and 22502 the parts of the items. Registers and blocks share a collection and
            // are told apart later by type.
            Collection& c = type == 22000 ? st.recv
                          : (type == 22001 || type == 22004) ? st.recvItems
                          : (type == 22002 || type == 22005) ? st.recvParts
                          : type == 22100 ? st.recv14
                          : type == 22500 ? st.send
                          : type == 22501 ? st.sendItems
                                          : st.sendParts;
            collect(c, index, type, id, owner);
            break;
        }
        case 99002:
            // The limit protects the fixed set of Desktop slots. A link beyond it is not stored as
            // a line either, and shows up in DroppedTypes.
            if (DesktopCount < kMaxDesktopLinks)
                addDesktopLinkRecord(l.GetIntDef(6, 0), addObj(raw));
            else
                ++st.dropped[type];
            break;
        case 99008:
            // Colours beyond the limit are skipped without being counted as dropped.
            if (int(Colors.size()) < kMaxColors)
                Colors.push_back(l.GetStr(6));
            break;
        case 99999:
            Saved = l.GetStr(4);
            Version = l.GetStr(5);
            Created = l.GetStr(6);
            Build = l.GetStr(7);
            break;
        case 10007: case 10014: case 10021: case 10022: case 10023: case 10024: case 10025: case 10040:
        case 10042: case 11002: case 11003: case 11004: case 12001: case 12002: case 12201: case 12202:
        case 13001: case 13002: case 13003: case 14010: case 14020: case 14030: case 15000: case 16100:
        case 16200: case 16201: case 16204: case 16300: case 16301: case 16303: case 16403: case 16512:
        case 16522: case 16532: case 16600: case 16602: case 17101: case 17102: case 17201: case 17202:
        case 17301: case 17304: case 17308: case 17401: case 17402: case 17501: case 17502: case 17503:
        case 18001: case 18002: case 18005: case 18006: case 18007: case 18101: case 18201: case 19001:
        case 19101: case 19102: case 19201: case 19202: case 20100: case 20101: case 20105: case 20106:
        case 20107: case 20108: case 20109: case 20110: case 20111: case 21001: case 21002: case 22600:
        case 22650: case 22700: case 22701: case 22704: case 23200: case 23201: case 24200: case 25001:
        case 25002:
            addObj(raw);
            break;
        default:
            ++st.dropped[type];
            break;
        }
        // Runs for dropped lines as well, so a new ID does not repeat one that the file used in a
        // line left out here.
        if (id > LastID)
            LastID = id;
    }
    for (const auto& [t, n] : st.dropped)
        DroppedTypes.emplace_back(t, n);
    // New numbers must stay in range for as long as the project is edited.
    if (LastID >= kCounterLimit)
        throw TProjectFileRefused("ID " + std::to_string(LastID));
    if (LastUID >= kCounterLimit)
        throw TProjectFileRefused("10003 " + std::to_string(LastUID));
    if (LastTimerExNo >= kCounterLimit)
        throw TProjectFileRefused("14031 " + std::to_string(LastTimerExNo));

    EmailFlag = st.mailSeen;
    FtpFlag = st.ftpSeen;
    SmsFlag = st.smsSeen;
    HttpFlag = true;

    // Must come before the defaults: clearing the state after them would hide that lines were
    // added, and they might not be saved.
    if (st.numbered)
        SetModified();
    else
        ClearModified();

    if (!st.seen[S10030]) AddDefaultBusInterface();
    if (!st.seen[S10031]) AddDefaultBusToolAccess();
    if (!st.seen[S10032]) AddDefaultSnmpAgent();
    if (!st.seen[S10034]) AddDefaultSnmpTrap();
    if (!st.seen[S10035]) AddDefaultDelays();
    if (!st.seen[S10036]) AddDefaultPhoneSystemLink();
    if (!st.seen[S10037]) AddDefaultCoordinates();
    if (!st.seen[S10038]) AddDefaultSystemTexts8();
    if (!st.seen[S10039]) AddDefaultComment();
    if (!st.seen[S10041]) AddDefaultIsdnGuard();
    if (!st.seen[S99006]) AddProjectIdentity();
    if (!st.seen[S10002]) AddDefaultStatusObjects();

    // Status report items whose report is gone (owner 0 names none).
    {
        // ID 0 is kept out of the set, so an item with owner 0 finds no report and is deleted.
        std::unordered_set<int> reports;
        for (const auto& r : st.status)
            if (r.report && r.id != 0)
                reports.insert(r.id);
        for (const auto& item : st.status)
            if (!item.report && !reports.count(item.owner))
                DeleteLine(item.index, true);
    }

    if (old) {
        size_t bytes = 0;
        // The two extra bytes stand for the line's end, which the strings no longer contain.
        for (const std::string& raw : lines)
            bytes += raw.size() + 2;
        RepairBudget budget(bytes);
        CommandIndex commands;
        // Keyed by field 3, the old item. A command without a number there goes under -1.
        for (int c = 0; c < CommandCount(); ++c) {
            const std::string& cmd = Commands[size_t(c)];
            if (cmd.empty())
                continue;
            TQz2Line L(cmd);
            if (L.GetIntDef(1, 0) == 22003)
                commands[L.GetIntDef(3, -1)].push_back(c);
        }
        OwnerIndex sendItems(st.sendItems), sendParts(st.sendParts), recvItems(st.recvItems),
            recvParts(st.recvParts);
        // The indexes are built once and handed on. If a 22000 and a 22100 telegram have the same
        // ID, the 22000 one gets the items, because its call comes first.
        convertOldIpSend(*this, st.send, sendItems, sendParts);
        convertOldIpRecv(*this, st.recv, recvItems, 22000, recvParts, commands, budget);
        convertOldIpRecv(*this, st.recv14, recvItems, 22100, recvParts, commands, budget);
        // Deleted by index and not by type, since the new lines use some of the same type numbers.
        // The old lines had to stay until here because the conversions read them. Items and parts
        // without a telegram go too, but only if the file has at least one telegram.
        if (!st.send.empty() || !st.recv.empty() || !st.recv14.empty())
            for (const Collection* c : {&st.send, &st.sendItems, &st.sendParts, &st.recv, &st.recvItems,
                                        &st.recvParts, &st.recv14})
                for (const auto& e : *c)
                    DeleteLine(e.index, false);
    }

    // Each client's copy of its design file refills its slot; only now that
    // the lines were accepted, as an old copy is upgraded on disk.
    for (int c = 0; c < ClientCount(); ++c) {
        const std::string file = ClientPath({GetToken(ClientLines[size_t(c)], 3), "client.qzc"});
        if (!file.empty() && FileExists(file))
            ReadClientDesign(file, c + 1, true);
    }

    // Ended here and not left to the guard, so that the references are updated and the questions
    // below are asked with loading already over.
    Loading = false;
    UpdateAllRefs();

    // Clients whose design file is gone: removed when the user agrees.
    std::vector<std::string> removeClients;
    // Names are gathered first and each is looked up again before its deletion, so no index is
    // carried across a DeleteClient call.
    for (int c = 0; c < ClientCount() && removeClients.size() < size_t(kMaxClients); ++c) {
        const std::string name = GetToken(ClientLines[size_t(c)], 3);
        const std::string file = ClientPath({name, "client.qzc"});
        if ((file.empty() || !FileExists(file)) && App().AskWarningFmt("msg.client_remove", name))
            removeClients.push_back(name);
    }
    for (const std::string& name : removeClients)
        if (int c = FindClient(name); c >= 0)
            DeleteClient(c);

    // Pictures whose file is gone.
    const std::string icoText = App().GetText("msg", "ico_remove");
    const std::string bgText = App().GetText("msg", "vbg_remove");
    const std::string folder = "proj\\" + GetProjectName() + "\\";
    bool yesToAll = false;
    // Relies on deleted lines keeping their place: i moves on after DeleteLine, and shifted lines
    // would be skipped.
    for (int i = 0; i < LineCount(); ++i) {
        int t = IDIndex.GetType(i);
        if (t != 17301 && t != 18101)
            continue;
        TQz2Line l(Lines[size_t(i)]);
        const std::string client = l.GetStr(3), file = l.GetStr(6);
        // Names from project lines are single safe segments before they touch
        // the disk; anything else cannot name a file of the project.
        bool exists = IsSafeSegment(client) && IsSafeSegment(file)
            && FileExists(RealPath(folder + client + (t == 17301 ? "\\ico\\" : "\\visubg\\") + file));
        if (exists)
            continue;
        // Once the user has agreed for all, further missing files are handled without building a
        // text or asking.
        if (yesToAll) {
            DeleteLine(i, true);
            continue;
        }
        std::string text = FormatText(t == 17301 ? icoText : bgText,
                                      {GetLastTokenBy(l.GetStr(4), '\\'), client, file});
        AskAllResult r = MainLink().AskYesNoAll(text);
        // Ends the search, so the remaining lines stay even if their files are missing. A plain No
        // keeps just this line and goes on to the next.
        if (r == AskAllResult::NoToAll)
            break;
        if (r == AskAllResult::Yes || r == AskAllResult::YesToAll) {
            DeleteLine(i, true);
            yesToAll = r == AskAllResult::YesToAll;
        }
    }
}

// The caller must have checked DesktopCount against kMaxDesktopLinks, as nothing here does. The
// slot is reset before it is filled, so that no value from an earlier use remains.
void TQz2Project::addDesktopLinkRecord(int code, int lineIndex)
{
    TQz2DesktopItem& d = Desktop[size_t(DesktopCount++)];
    d = TQz2DesktopItem{};
    d.code = code;
    d.lineIndex = lineIndex;
}

} // namespace qz
