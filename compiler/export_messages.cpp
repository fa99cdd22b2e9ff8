// Presence simulation, SMS service, recipient groups and alarm records.
// Sub-lines (simulated objects, members, alarm texts) are bucketed by their
// owner's ID once per section, so no owner walks the whole list again.
#include "compiler/qz2export.h"

#include "compiler/qz2stamm.h"
#include "core/input/validators.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/strings.h"

#include <climits>
#include <unordered_map>

namespace qz {

namespace {

constexpr int kAtLeastZeroMax = INT32_MAX; // AddIntInRange: "0 or more"

// Lines of the list whose type is one of the sub-line types, by field 3.
std::unordered_map<int, std::vector<int>> byOwner(const TQz2Project& p, const std::vector<int>& list,
                                                  std::initializer_list<int> subTypes)
{
    // The break files a line once even if subTypes names its type twice. Each vector keeps the
    // order of the list, so an owner's sub-lines are exported in that order. An owner without
    // sub-lines gets no entry here; ownedBy covers that case.
    std::unordered_map<int, std::vector<int>> owned;
    for (int i : list) {
        const int type = p.IDIndex.GetType(i);
        for (int t : subTypes)
            if (type == t) {
                owned[p.IDIndex.GetField3(i)].push_back(i);
                break;
            }
    }
    return owned;
}

// Returns a reference into the map, so the map must outlive its use; the callers keep it in a
// local for the whole section. The lookup uses find instead of operator[] because the map is
// const, and an ID without an entry gets the shared empty vector, which a loop simply passes over.
const std::vector<int>& ownedBy(const std::unordered_map<int, std::vector<int>>& owned, int id)
{
    static const std::vector<int> kNone;
    const auto it = owned.find(id);
    return it == owned.end() ? kNone : it->second;
}

} // namespace

// Builds a printf-style format from the number of decimals: "2" gives "%0.2f", while "0", "-1" and
// "abc" all give "%i". Only a count above 0 selects the floating-point form.
std::string AlarmValueFormat(std::string_view decimals)
{
    // A hand-edited field that is no integer of 0 or more counts as 0, so
    // the format is always well formed.
    const int n = IsIntAtLeast(decimals, 0) ? ParseInt(decimals).value_or(0) : 0;
    return n == 0 ? "%i" : "%0." + std::to_string(n) + "f";
}

// --- Presence simulation ---------------------------------------------------------------

void TQz2Export::WritePresenceSimulation()
{
    ShowProgress("check_sim");
    AddSectionTitle("Anwesenheits-Simulation");
    const auto objects = byOwner(project_, listOf(19202), {19202});
    // Summed in 64 bits, so that many simulations with large sizes cannot overflow the sum before
    // it is compared with the limit.
    int64_t total = 0;
    for (int i : listOf(19201)) {
        const TQz2Line l(project_.GetLine(i));
        const int id = l.GetIntDef(2, 0);
        TQz2Stamm r(19201, 8078);
        r.AddRaw(numbers_[size_t(i)]);
        r.AddIntInRange(id, 248, l.Ref(4), 1, limits_.MaxSimulationSize);
        const int unit = l.GetIntDef(5, 0);
        // Each unit keeps its count in a field of its own: 1 in field 6, 2 in field 7, 3 in field
        // 8. Any other unit gives field 0, which leads to the error branch below. The unit also
        // picks the factor: unit 2 with "3" in field 7 is written as 3 * 1440 = 4320 minutes.
        const int field = unit >= 1 && unit <= 3 ? 5 + unit : 0;
        static const int kMinutes[4] = {0, 60, 1440, 10080};
        // The count must be at least 1, so an interval of zero length is an error. It is widened
        // to 64 bits before the multiplication, since a large count of weeks times 10080 would not
        // fit into an int.
        if (field && IsIntAtLeast(l.Ref(field), 1))
            r.AddInt(int64_t(ParseInt(l.Ref(field)).value_or(0)) * kMinutes[unit]);
        else
            r.AddError(id, unit == 2 ? 250 : unit == 3 ? 251 : 249);
        // A control object is optional: 0 names none.
        for (int k : {1, 2}) {
            // The two control objects sit in fields 9 and 10. A missing or non-numeric field reads
            // as 0 and therefore counts as no object, not as a bad reference.
            if (l.GetIntDef(8 + k, 0) == 0)
                r.AddInt(0);
            else
                r.AddRef(Refs(), id, i, k, 252);
        }
        r.AddInt(l.GetIntDef(11, 0));
        Write(r);
        // Added whatever Write returned, so a simulation with errors still counts towards the
        // total. A size that cannot be parsed adds 0.
        total += ParseInt(l.Ref(4)).value_or(0);
        WriteSimulatedObjects(ownedBy(objects, id), id, numbers_[size_t(i)]);
    }
    // Each size was checked against this limit alone, but the sum has to keep it too: with a limit
    // of 100, two simulations of 60 each pass above and fail here. The error carries ID 0 because
    // it belongs to no single simulation.
    if (total > limits_.MaxSimulationSize)
        AddError(0, 19201, 256);
}

// The object records follow directly after the record of their simulation and repeat its export
// number as the first value, which ties them together. Errors are reported under the simulation's
// ID, as the object lines are only parts of it.
void TQz2Export::WriteSimulatedObjects(const std::vector<int>& lines, int simulationId, const std::string& number)
{
    for (int i : lines) {
        const TQz2Line l(project_.GetLine(i));
        TQz2Stamm r(19201, 8079);
        r.AddRaw(number);
        r.AddRef(Refs(), simulationId, i, 1, 253);
        // Fields 6 and 7 are checked only when field 5 is 1, so leftovers in them cause no errors
        // otherwise. The two zeros keep the later value at the same position in both cases.
        if (l.GetIntDef(5, 0) == 1) {
            r.AddIntInRange(simulationId, 254, l.Ref(6), 1, kAtLeastZeroMax);
            r.AddNumber(simulationId, 255, l.Ref(7), true);
        } else {
            r.AddInt(0);
            r.AddInt(0);
        }
        r.AddInt(l.GetIntDef(8, 0));
        Write(r);
    }
}

// --- SMS service -----------------------------------------------------------------------

void TQz2Export::WriteSmsService()
{
    if (!project_.SmsFlag)
        return;
    AddSectionTitle("SMS-Dienst");
    // Without a settings line there is nothing to write; the run goes on.
    if (const int s = remembered(10025); s >= 0) {
        const TQz2Line l(project_.GetLine(s));
        TQz2Stamm r(99001, 4090);
        r.AddDigitString(10024, 239, l.Ref(3), true);
        for (int f : {4, 5, 6})
            r.AddIntInRange(-9, 237, l.Ref(f), 0, kAtLeastZeroMax);
        r.AddIntInRange(-9, 238, l.Ref(7), 0, kAtLeastZeroMax);
        Write(r);
    }
    for (int i : listOf(10024)) {
        const TQz2Line l(project_.GetLine(i));
        const int slot = l.GetIntDef(2, 0);
        // The range test must come first, because slot - 1 is the index into smsUses_; a missing
        // field 2 gives slot 0 and is skipped here. Slots with a use count of 0 are left out, so
        // the uses have to be counted before this section is written.
        if (slot < 1 || slot > 4 || smsUses_[size_t(slot - 1)] == 0)
            continue;
        TQz2Stamm r(99001, 4091);
        r.AddInt(slot);
        // The line stores this value counted from 0 and the record wants it one higher: a stored 2
        // is written as 3, a missing field as 1.
        r.AddInt(l.GetIntDef(4, 0) + 1);
        r.AddDigitString(10024, 236, l.Ref(5), true);
        Write(r);
    }
}

// --- Recipient groups ---------------------------------------------------------------------

void TQz2Export::WriteRecipientGroups()
{
    ShowProgress("check_recv");
    AddSectionTitle("Empf\xE4ngergruppen"); // Windows-1252
    const std::vector<int>& lines = listOf(23000);
    // One map holds the members of all three kinds of group, as the list mixes group lines and
    // member lines. That is why the three writers below test the member type again.
    const auto members = byOwner(project_, lines, {23001, 23101, 23201});
    for (int i : lines) {
        const int type = project_.IDIndex.GetType(i);
        if (type != 23000 && type != 23100 && type != 23200)
            continue;
        const int id = TQz2Line(project_.GetLine(i)).GetIntDef(2, 0);
        const std::vector<int>& own = ownedBy(members, id);
        const std::string& number = numbers_[size_t(i)];
        // Mail and SMS groups depend on their project flags; with the flag off, no branch matches
        // and the group is passed over. Call groups are written regardless of both flags.
        if (type == 23000 && project_.EmailFlag)
            WriteMailRecipients(own, id, number);
        else if (type == 23100 && project_.SmsFlag)
            WriteSmsRecipients(own, id, number);
        else if (type == 23200)
            WriteCallRecipients(own, id, number);
    }
}

void TQz2Export::WriteMailRecipients(const std::vector<int>& lines, int groupId, const std::string& number)
{
    (void)groupId;
    for (int i : lines) {
        if (project_.IDIndex.GetType(i) != 23001)
            continue;
        TQz2Stamm r(23000, 4061);
        r.AddRaw(number);
        r.AddQuoted(TQz2Line(project_.GetLine(i)).Ref(5));
        Write(r);
    }
}

void TQz2Export::WriteSmsRecipients(const std::vector<int>& lines, int groupId, const std::string& number)
{
    for (int i : lines) {
        if (project_.IDIndex.GetType(i) != 23101)
            continue;
        const TQz2Line l(project_.GetLine(i));
        TQz2Stamm r(23100, 4092);
        r.AddRaw(number);
        // Same shift by one as for the slots in WriteSmsService.
        r.AddInt(l.GetIntDef(5, 0) + 1);
        r.AddDigitString(groupId, 235, l.Ref(6), true);
        Write(r);
    }
}

void TQz2Export::WriteCallRecipients(const std::vector<int>& lines, int groupId, const std::string& number)
{
    for (int i : lines) {
        if (project_.IDIndex.GetType(i) != 23201)
            continue;
        TQz2Stamm r(23200, 4031);
        r.AddRaw(number);
        r.AddDigitString(groupId, 235, TQz2Line(project_.GetLine(i)).Ref(5), true);
        Write(r);
    }
}

// --- Alarms --------------------------------------------------------------------------------

void TQz2Export::WriteMailAlarms()
{
    if (!project_.EmailFlag)
        return;
    ShowProgress("check_alarm");
    AddSectionTitle("EMail-Alarm");
    const std::vector<int>& lines = listOf(24000);
    // The list holds alarms and their texts side by side. The texts are bucketed here, and the
    // loop then skips them and takes them from the bucket of their alarm.
    const auto texts = byOwner(project_, lines, {24001});
    for (int i : lines) {
        if (project_.IDIndex.GetType(i) != 24000)
            continue;
        const TQz2Line l(project_.GetLine(i));
        const int id = l.GetIntDef(2, 0);
        TQz2Stamm r(24000, 4062);
        r.AddRaw(numbers_[size_t(i)]);
        r.AddDateFormat(id, 219, l.Ref(4));
        r.AddQuoted(l.Ref(5));
        r.AddIntInRange(id, 220, l.Ref(6), 0, kAtLeastZeroMax);
        r.AddIntInRange(id, 221, l.Ref(7), 0, kAtLeastZeroMax);
        Write(r);
        WriteAlarmTexts(ownedBy(texts, id), id, numbers_[size_t(i)], 4063, 24000);
    }
}

void TQz2Export::WriteSmsAlarms()
{
    if (!project_.SmsFlag)
        return;
    AddSectionTitle("SMS-Alarm");
    const std::vector<int>& lines = listOf(24100);
    const auto texts = byOwner(project_, lines, {24101});
    for (int i : lines) {
        if (project_.IDIndex.GetType(i) != 24100)
            continue;
        const TQz2Line l(project_.GetLine(i));
        const int id = l.GetIntDef(2, 0);
        TQz2Stamm r(24100, 4093);
        r.AddRaw(numbers_[size_t(i)]);
        r.AddQuoted(l.Ref(4));
        r.AddIntInRange(id, 220, l.Ref(5), 0, kAtLeastZeroMax);
        r.AddIntInRange(id, 221, l.Ref(6), 0, kAtLeastZeroMax);
        Write(r);
        WriteAlarmTexts(ownedBy(texts, id), id, numbers_[size_t(i)], 4094, 24100);
    }
}

// Shared by mail and SMS alarms, whose text lines use the same field layout; only the record kind
// and the owner type differ. Errors are reported under the ID of the alarm, not of the text line.
void TQz2Export::WriteAlarmTexts(const std::vector<int>& lines, int alarmId, const std::string& number, int kind,
                                 int ownerType)
{
    for (int i : lines) {
        const TQz2Line l(project_.GetLine(i));
        TQz2Stamm r(ownerType, kind);
        r.AddRaw(number);
        r.AddRef(Refs(), alarmId, i, 1, 224);
        r.AddNumber(alarmId, 225, l.Ref(6), true);
        r.AddNumber(alarmId, 226, l.Ref(7), true);
        r.AddQuoted(l.Ref(8));
        // An exact text comparison: only "1" switches the value output on. Otherwise two empty
        // strings take the places of the format and the text after it, so the record keeps its
        // length.
        if (l.Ref(9) == "1") {
            r.AddQuoted(AlarmValueFormat(l.Ref(10)));
            r.AddQuoted(l.Ref(11));
        } else {
            r.AddQuoted("");
            r.AddQuoted("");
        }
        Write(r);
    }
}

void TQz2Export::WriteCallAlarms()
{
    AddSectionTitle("Anruf-Alarm");
    for (int i : listOf(24200)) {
        const TQz2Line l(project_.GetLine(i));
        const int id = l.GetIntDef(2, 0);
        TQz2Stamm r(24200, 4032);
        r.AddRaw(numbers_[size_t(i)]);
        r.AddDigitString(id, 227, l.Ref(4), true);
        // Unlike the other ranges of this record, this one has a real upper bound: 1 to 240.
        r.AddIntInRange(id, 228, l.Ref(5), 1, 240);
        r.AddIntInRange(id, 220, l.Ref(7), 0, kAtLeastZeroMax);
        // The record order differs from the line order here: field 7 goes out before field 6, then
        // field 8. Swapping the calls to follow the line would put the values into the wrong
        // places.
        r.AddIntInRange(id, 229, l.Ref(6), 0, kAtLeastZeroMax);
        r.AddIntInRange(id, 221, l.Ref(8), 0, kAtLeastZeroMax);
        Write(r);
    }
}

} // namespace qz
