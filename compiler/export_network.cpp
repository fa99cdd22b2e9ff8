// The SNMP agent with its managers, the SNMP trap, the SNMP values, the
// Wake-on-LAN targets and the telephone-system menu.
#include "compiler/qz2export.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/strings.h"

#include <climits>
#include <unordered_map>

namespace qz {

namespace {
constexpr int kSettings = 99001;
// These page numbers stand where other records pass the ID of a line, so errors in the settings
// are reported under their page.
constexpr int kAgentPage = 10032, kTrapPage = 10034, kLinkPage = 10036;

// Index 0 is refused along with negative ones, so a "not found" index can be passed in without a
// test of its own. The check has to come before GetLine or GetType is called with the index.
bool isLine(const TQz2Project& p, int index) { return index > 0 && index < p.LineCount(); }
} // namespace

void TQz2Export::WriteSnmp(int index)
{
    if (!isLine(project_, index) || project_.IDIndex.GetType(index) != 10032)
        return;
    const TQz2Line agent(project_.GetLine(index));
    // An agent that is switched off leaves no trace, not even the section title, which is why the
    // title is added only after this test.
    if (agent.GetIntDef(7, 0) != 1)
        return;
    AddSectionTitle("Neu: SNMP");
    TQz2Stamm r(kSettings, 8105);
    r.AddPort(kAgentPage, 193, agent.Ref(6));
    // The conflict is added to the agent's record before it is written. Result 2 uses the same
    // error number as a port that fails AddPort, 3 has its own, and any other result adds nothing.
    switch (CheckPortConflict(index, agent.GetStr(6), 1)) {
    case 2: r.AddError(kAgentPage, 193); break;
    case 3: r.AddError(kAgentPage, 334); break;
    default: break;
    }
    Write(r);
    // Without the restriction the manager list is not read at all, so an empty list is no error in
    // this mode. Zero address and zero mask together match every host.
    if (agent.GetIntDef(8, 0) != 1) {
        // Any manager: one record for all addresses.
        TQz2Stamm any(kSettings, 8106);
        any.AddInt(1);
        any.AddQuoted("0.0.0.0");
        any.AddQuoted("0.0.0.0");
        Write(any);
        return;
    }
    const std::vector<int>& managers = listOf(10033);
    for (int m : managers) {
        if (!isLine(project_, m))
            continue;
        const TQz2Line l(project_.GetLine(m));
        TQz2Stamm r2(kSettings, 8106);
        r2.AddInt(ExportNumberOf(m, 0));
        r2.AddIPAddress(kAgentPage, 194, l.Ref(6), true);
        r2.AddIPAddress(kAgentPage, 195, l.Ref(7), true);
        if (l.Ref(6) == networkAddress_ && l.Ref(7) == "255.255.255.255")
            r2.AddError(kAgentPage, 311);
        Write(r2);
    }
    // Tests the list and not the records written: a manager with errors was already reported above
    // and does not bring this error as well.
    if (managers.empty())
        AddError(kAgentPage, kSettings, 319);
}

void TQz2Export::WriteSnmpTrap(int index)
{
    if (!project_.SnmpTrapFlag)
        return;
    // In contrast to WriteSnmp, the title depends on the project flag alone. The section can
    // therefore stay empty when the line is missing or the trap is switched off.
    AddSectionTitle("Neu: SNMP_TRAP");
    if (!isLine(project_, index) || project_.IDIndex.GetType(index) != 10034)
        return;
    const TQz2Line l(project_.GetLine(index));
    if (l.GetIntDef(6, 0) != 1)
        return;
    TQz2Stamm r(kSettings, 8108);
    r.AddIPAddress(kTrapPage, 194, l.Ref(7), true);
    r.AddPort(kTrapPage, 193, l.Ref(8));
    r.AddRequiredQuoted(kTrapPage, 288, l.Ref(9));
    // This value comes from the exporter, not from the line, and stands between fields 9 and 10;
    // the order of the calls is the order of the record.
    r.AddQuoted(networkAddress_);
    r.AddRequiredQuoted(kTrapPage, 286, l.Ref(10));
    r.AddBool(l.GetIntDef(11, 0) == 1);
    Write(r);
}

void TQz2Export::WriteSnmpValues()
{
    AddSectionTitle("Neu: SNMP_MIB");
    const TRefSource refs = Refs();
    for (int i : listOf(22600)) {
        if (!isLine(project_, i))
            continue;
        const TQz2Line l(project_.GetLine(i));
        const int id = l.GetIntDef(2, 0);
        TQz2Stamm r(22600, 8107);
        r.AddRequiredQuoted(id, 288, l.Ref(6));
        // The object is optional: 0, a missing field or a negative number writes 0, and only a
        // positive ID has to resolve.
        if (l.GetIntDef(9, 0) > 0)
            r.AddRef(refs, id, i, 1, 206);
        else
            r.AddInt(0);
        r.AddQuoted(l.Ref(7));
        r.AddNumber(id, 287, l.Ref(10), true);
        r.AddBool(l.GetIntDef(8, 0) == 1);
        r.AddQuoted(l.Ref(11));
        Write(r);
    }
}

void TQz2Export::WriteWakeOnLan()
{
    AddSectionTitle("Neu: WAKEONLAN");
    for (int i : listOf(22650)) {
        if (!isLine(project_, i))
            continue;
        const TQz2Line l(project_.GetLine(i));
        const int id = l.GetIntDef(2, 0);
        TQz2Stamm r(22650, 8114);
        // The target's own export number leads the record, while errors are reported under its ID
        // from field 2.
        r.AddInt(ExportNumberOf(i, 0));
        r.AddIPAddress(id, 284, l.Ref(6), true);
        r.AddPort(id, 193, l.Ref(7));
        r.AddMACAddress(id, 285, l.Ref(8));
        Write(r);
    }
}

// --- Telephone-system menu ------------------------------------------------------------

void TQz2Export::writeAgfeoDisplay(int index)
{
    const TQz2Line l(project_.GetLine(index));
    const int id = l.GetIntDef(2, 0);
    TQz2Stamm r(25002, 8111);
    r.AddInt(ExportNumberOf(index, 0));
    // Each of the four cases adds seven values after the number, so the records stay aligned
    // whichever display type is used. The second of them is the type counted from 1: case 0 writes
    // 1, case 3 writes 4. A value added to one case has to be added to all.
    switch (l.GetIntDef(8, -1)) {
    case 0:
        r.AddQuoted(l.Ref(14));
        for (int v : {1, 0, 0, 1, 1})
            r.AddInt(v);
        r.AddInt(l.GetIntDef(18, 0) == 1 ? 3 : 0);
        break;
    case 1:
        r.AddQuoted(l.Ref(7));
        r.AddInt(2);
        r.AddIntInRange(id, 294, l.Ref(9), 1, INT_MAX);
        r.AddInteger(id, 295, l.Ref(10));
        r.AddInteger(id, 296, l.Ref(11));
        r.AddNumber(id, 297, l.Ref(12), true);
        // Field 13 is stored one higher than it is written: 1 becomes 0, and 0 or a missing field
        // becomes -1.
        r.AddInt(l.GetIntDef(13, 0) - 1);
        break;
    case 2:
        r.AddQuoted("");
        for (int v : {3, 0, 0, 1, 1, 0})
            r.AddInt(v);
        break;
    case 3: {
        // Numbers the texts upwards from the start value. With "5" in field 15 and two texts Off
        // and On in field 16, the list is "<5>Off<6>On<x>". A start value that cannot be parsed
        // counts as 0 here; AddInteger below checks the raw field.
        const int start = ParseInt(l.Ref(15)).value_or(0);
        const std::string& texts = l.Ref(16);
        std::string list;
        int count = 0;
        // An empty field must count as no texts, whatever the split would return for it, so that
        // count stays 0 and error 299 is raised.
        if (!texts.empty())
            for (const std::string& t : SplitTokens(texts, '\\'))
                list += "<" + std::to_string(start + count++) + ">" + t;
        if (count > 0)
            r.AddQuoted(list + "<x>");
        else
            r.AddError(id, 299);
        r.AddInt(4);
        r.AddInt(0);
        r.AddInteger(id, 298, l.Ref(15));
        // The last number used: start 5 with two texts gives 5 + 2 - 1 = 6.
        r.AddInt(start + count - 1);
        r.AddInt(1);
        r.AddInt(l.GetIntDef(17, 0) == 1 ? 3 : 0);
        break;
    }
    default: break;
    }
    Write(r);
}

void TQz2Export::writeAgfeoEntry(int index, int roomNumber, int serial)
{
    const TQz2Line l(project_.GetLine(index));
    const int id = l.GetIntDef(2, 0);
    const TRefSource refs = Refs();
    const int displayId = l.GetIntDef(8, 0);
    // An entry without a display, or with one that is not found, ends up with display type -1. It
    // then takes the strict path below, where the missing reference is reported.
    const int displayIndex = displayId > 0 ? project_.IDIndex.FindTypeID(25002, displayId) : -1;
    const int displayType = displayIndex > 0 ? TQz2Line(project_.GetLine(displayIndex)).GetIntDef(8, -1) : -1;
    TQz2Stamm r(25001, 8112);
    r.AddInt(roomNumber);
    r.AddInt(serial);
    r.AddInt(roomNumber);
    r.AddRef(refs, id, index, 1, 300);
    r.AddQuoted(l.Ref(7));
    // A display of type 3 can do without the second object; every other type needs it and reports
    // error 301.
    if (displayType == 3)
        r.AddRefOrZero(refs, id, index, 2);
    else
        r.AddRef(refs, id, index, 2, 301);
    r.AddBool(l.GetIntDef(10, 0) == 1);
    // The format is compared only if the record has no error so far, so a broken reference does
    // not bring a second message about its format.
    if (r.ErrorCount() == 0 && displayType != 3) {
        const int objectId = l.GetIntDef(9, 0);
        const int objectIndex = objectId > 0 ? project_.IDIndex.FindID(objectId) : -1;
        if (objectIndex > 0) {
            const int format = TQz2Line(project_.GetLine(objectIndex)).GetIntDef(4, 0);
            // Display type 0 takes format 0, type 1 takes formats below 10 and 14, type 2 takes
            // format 10, which WriteObjects treats as text. A type 1 display on an object of
            // format 12 gives error 317.
            const bool fits = (displayType == 0 && format == 0) || (displayType == 1 && (format < 10 || format == 14))
                || (displayType == 2 && format == 10);
            if (!fits)
                r.AddError(id, 317);
        }
    }
    // Commands follow only an entry that was really written, as they refer to it by room number
    // and serial. They also need a display of type 3 and the value 3 in field 11.
    if (Write(r) && displayIndex > 0 && l.GetIntDef(11, 0) == 3 && displayType == 3)
        WriteCommands(25003, 25003, 8113, roomNumber, id, id, serial);
}

void TQz2Export::WriteAgfeo()
{
    AddSectionTitle("Neu: AGFEO");
    const int link = remembered(10036);
    if (!isLine(project_, link))
        return;
    const TQz2Line l(project_.GetLine(link));
    const bool on = l.GetIntDef(6, 0) == 1;
    const std::vector<int>& rooms = listOf(250011);
    const std::vector<int>& entries = listOf(250012);
    const std::vector<int>& displays = listOf(25002);
    if (on) {
        TQz2Stamm r(kSettings, 8109);
        r.AddIPAddress(kLinkPage, 194, l.Ref(7), true);
        r.AddPort(kLinkPage, 193, l.Ref(8));
        Write(r);
    } else {
        // A menu without its link is worth a note, not an error.
        if (!rooms.empty() || !entries.empty() || !displays.empty())
            notices_.push_back({App().GetText("msg", "agfeo_not_active"), kLinkPage, -1, kSettings});
        return;
    }
    for (int d : displays)
        if (isLine(project_, d))
            writeAgfeoDisplay(d);
    for (int room : rooms)
        if (isLine(project_, room)) {
            TQz2Stamm r(25001, 8110);
            r.AddInt(ExportNumberOf(room, 0));
            r.AddQuoted(TQz2Line(project_.GetLine(room)).Ref(7));
            Write(r);
        }
    // Entries by room ID, once: each room takes its own in table order.
    std::unordered_map<int, std::vector<int>> byRoom;
    // Field 3 of an entry names its room by ID. The buckets keep table order, which the serial
    // numbers below depend on.
    for (int e : entries)
        if (isLine(project_, e))
            byRoom[TQz2Line(project_.GetLine(e)).GetIntDef(3, 0)].push_back(e);
    for (int room : rooms) {
        if (!isLine(project_, room))
            continue;
        auto it = byRoom.find(project_.IDIndex.GetID(room));
        if (it == byRoom.end())
            continue;
        const int number = ExportNumberOf(room, 0);
        // Serials start at 1 in each room and move on even if an entry could not be written, so
        // one bad entry does not renumber those after it.
        int serial = 1;
        for (int e : it->second)
            writeAgfeoEntry(e, number, serial++);
        // If two room lines share an ID, the first takes the entries and the second finds none, so
        // no entry is written twice.
        byRoom.erase(it);
    }
}

} // namespace qz
