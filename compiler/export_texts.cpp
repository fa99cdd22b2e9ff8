// Time switch, holiday calendar, scene and 14-byte text records, and the
// three tables of the telephone control.
#include "compiler/qz2export.h"

#include "core/input/validators.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/strings.h"

#include <unordered_map>
#include <unordered_set>

namespace qz {

namespace {

// Owned lines by the owner ID in their field, each list in project order.
std::unordered_map<int, std::vector<int>> byOwner(const TQz2Project& p, const std::vector<int>& lines, int field)
{
    // A line without a readable owner field is filed under key 0. Appending in the order of the
    // input keeps each owner's list in that order.
    std::unordered_map<int, std::vector<int>> out;
    for (int i : lines)
        out[TQz2Line(p.GetLine(i)).GetIntDef(field, 0)].push_back(i);
    return out;
}

} // namespace

// Returns a pointer into commandsByOwner_, so no list is copied. It is null when the owner has no
// commands, which the caller must test, and it is valid only while that map entry exists.
const std::vector<int>* TQz2Export::CommandsOf(int ownerType, int ownerId) const
{
    // The type fills the upper 32 bits of the key and the ID the lower 32. The casts to uint32_t
    // keep a negative ID from spreading its sign into the type: ID -1 becomes 0xFFFFFFFF in the
    // lower half and leaves the upper half alone.
    const auto it = commandsByOwner_.find((uint64_t(uint32_t(ownerType)) << 32) | uint32_t(ownerId));
    return it == commandsByOwner_.end() ? nullptr : &it->second;
}

// Gives back the caller's own fallback both for an index outside numbers_ and for an entry that is
// not a number. Callers that pass 0 cannot tell a missing number from a real 0; WriteScenes passes
// -1 because it needs to.
int TQz2Export::ExportNumberOf(int lineIndex, int none) const
{
    if (lineIndex < 0 || size_t(lineIndex) >= numbers_.size())
        return none;
    return ParseInt(numbers_[size_t(lineIndex)]).value_or(none);
}

void TQz2Export::WriteTimeSwitches()
{
    ShowProgress("check_timer");
    AddSectionTitle("Zeitschaltuhren");
    for (int i : listOf(14010)) {
        const TQz2Line l(project_.GetLine(i));
        const int id = l.GetIntDef(2, 0);
        const int number = ExportNumberOf(i, 0);
        TQz2Stamm r(14010, 1070);
        r.AddInt(number);
        r.AddInt(l.GetIntDef(4, 0));
        Write(r);
        // Both command kinds, 14011 and 14012, go into 1071 records under the same switch number,
        // the 14011 ones first.
        WriteCommands(14010, 14011, 1071, number, id, id, 0);
        WriteCommands(14010, 14012, 1071, number, id, id, 0);
    }
}

void TQz2Export::WriteHolidayCalendars()
{
    AddSectionTitle("Urlaubskalender");
    for (int i : listOf(14020)) {
        TQz2Stamm r(14020, 1072);
        r.AddInt(ExportNumberOf(i, 0));
        r.AddInt(TQz2Line(project_.GetLine(i)).GetIntDef(4, 0));
        Write(r);
    }
}

void TQz2Export::WriteScenes()
{
    ShowProgress("check_scene");
    AddSectionTitle("Szenen");
    // Each actor is written once at most, under the first scene of its ID.
    auto actors = byOwner(project_, listOf(19102), 3);
    const TRefSource refs = Refs();
    for (int i : listOf(19101)) {
        const int id = TQz2Line(project_.GetLine(i)).GetIntDef(2, 0);
        const int number = ExportNumberOf(i, -1);
        TQz2Stamm scene(19101, 4012);
        scene.AddInt(number);
        Write(scene);
        // The scene record is already out at this point. Without a usable ID or number the actors
        // could not be tied to their scene, so they are skipped.
        if (id < 0 || number < 0)
            continue;
        auto it = actors.find(id);
        if (it == actors.end())
            continue;
        for (int a : it->second) {
            const TQz2Line l(project_.GetLine(a));
            TQz2Stamm r(19101, 4013);
            r.AddInt(number);
            r.AddRef(refs, id, a, 1, 124);
            // Field 7 counts only while field 6 is 1; otherwise 0 is sent, whatever field 7 still
            // holds.
            r.AddInt(l.GetIntDef(6, 0) == 1 ? l.GetIntDef(7, 0) : 0);
            r.AddNumber(id, 125, l.Ref(5), true);
            Write(r);
        }
        // Removing the entry is what keeps actors from being written twice: a second scene line
        // with the same ID still gets its 4012 record but finds no actors.
        actors.erase(it);
    }
}

void TQz2Export::WriteText14()
{
    AddSectionTitle("14-Byte Texte");
    const auto ranges = byOwner(project_, listOf(11102), 3);
    for (int i : listOf(11101)) {
        const TQz2Line l(project_.GetLine(i));
        const int id = l.GetIntDef(2, 0);
        const int number = ExportNumberOf(i, 0);
        // Both modes fill the same five places after the number. List mode sends 1, field 8 and
        // three empty texts; the other mode sends 2, an empty text, field 5, the number format and
        // field 7.
        const bool listMode = l.GetIntDef(4, 0) == 1;
        TQz2Stamm r(11101, 8018);
        r.AddInt(number);
        if (listMode) {
            r.AddInt(1);
            r.AddQuoted(l.Ref(8));
            r.AddQuoted("");
            r.AddQuoted("");
            r.AddQuoted("");
        } else {
            r.AddInt(2);
            r.AddQuoted("");
            r.AddQuoted(l.Ref(5));
            // A text whose decimals were never typed shows 0 in its editor.
            const std::string decimals = l.GetStr(6);
            // Builds a printf-style format from the number of decimals: an empty field or "0"
            // gives "%i", "2" gives "%0.2f", and "x" or "-1" is reported as error 162.
            if (decimals.empty() || decimals == "0")
                r.AddQuoted("%i");
            else if (IsIntAtLeast(decimals, 0))
                r.AddQuoted("%0." + decimals + "f");
            else
                r.AddError(id, 162);
            r.AddQuoted(l.Ref(7));
        }
        Write(r);
        if (listMode)
            if (auto it = ranges.find(id); it != ranges.end())
                WriteText14Ranges(id, number, it->second);
    }
}

// Takes the list by value because it is sorted here, while the map in WriteText14 is const and
// keeps project order.
void TQz2Export::WriteText14Ranges(int textId, int textNumber, std::vector<int> entries)
{
    if (entries.size() > 1)
        SortByField(entries, 4);
    for (int e : entries) {
        const TQz2Line l(project_.GetLine(e));
        TQz2Stamm r(11101, 8019);
        r.AddInt(textNumber);
        // Drawn after the sort, so the serials follow the order of field 4 and not the order of
        // the project.
        r.AddInt(NextSerial(4));
        r.AddNumber(textId, 15, l.Ref(4), true);
        r.AddNumber(textId, 16, l.Ref(5), true);
        r.AddQuoted(l.Ref(6));
        Write(r);
    }
}

// --- Telephone control -------------------------------------------------------------

void TQz2Export::WriteTelephoneControl()
{
    ShowProgress("check_tel");
    AddSectionTitle("Telefonbedienung");
    const std::vector<int>& functions = listOf(21001);
    // Runs parallel to functions: entry k belongs to functions[k]. The workplace loop relies on
    // this, so neither list may be reordered or filtered alone.
    std::vector<std::string> ownNumbers;
    ownNumbers.reserve(functions.size());
    for (int f : functions)
        ownNumbers.push_back(TQz2Line(project_.GetLine(f)).GetStr(4));

    // The table keeps first occurrences; lookups go through a map so that a
    // big project does not scan it once per number.
    std::vector<std::string> table;
    std::unordered_map<std::string, int> tableIndex;
    for (int n : listOf(21002)) {
        const std::string number = TQz2Line(project_.GetLine(n)).GetStr(5);
        // Repeats are passed over before a serial is drawn, so they use none up.
        if (tableIndex.count(number))
            continue;
        const int serial = NextSerial(7);
        tableIndex.emplace(number, serial);
        // The entry is split again at its first '@' below. The serial has digits only, so "7@12"
        // yields 7 and "12", and an '@' inside the number itself would stay with the number.
        table.push_back(std::to_string(serial) + "@" + number);
    }
    // Goes over the full list again, not the reduced table, so that two functions sharing a bad
    // number both get the error under their own ID.
    for (int n : listOf(21002)) {
        const TQz2Line l(project_.GetLine(n));
        const int functionId = l.GetIntDef(3, 0);
        const std::string number = l.GetStr(5);
        if (!IsDigits(number))
            AddError(functionId, 21001, 233);
        else if (number == pinMsn_)
            AddError(functionId, 21001, 240);
    }

    AddSectionTitle("Zielnummern");
    for (const std::string& entry : table) {
        const size_t at = entry.find('@');
        TQz2Stamm r(21001, 4021);
        r.AddRaw(entry.substr(0, at));
        r.AddQuoted(entry.substr(at + 1));
        r.AddInt(1);
        Write(r);
    }

    AddSectionTitle("Arbeitsplaetze");
    auto numbersOf = byOwner(project_, listOf(21002), 3);
    std::unordered_map<std::string, int> ownCount;
    for (const std::string& own : ownNumbers)
        ++ownCount[own];
    // Lives across all functions, so a command index is written once at most, even if several
    // remote lines have the same key.
    std::unordered_set<int> written; // command indexes taken out
    for (size_t k = 0; k < functions.size(); ++k) {
        const int f = functions[k];
        const TQz2Line l(project_.GetLine(f));
        const int id = l.GetIntDef(2, 0);
        const int number = ExportNumberOf(f, 0);
        TQz2Stamm r(21001, 4020);
        r.AddInt(number);
        const std::string& own = ownNumbers[k];
        if (IsPhoneDigits(own))
            r.AddQuoted(own);
        else
            r.AddError(id, 168);
        if (ownCount[own] > 1)
            r.AddError(id, 273);
        r.AddInt(l.GetIntDef(5, 0) == 1 ? 1 : 0);
        Write(r);

        auto it = numbersOf.find(id);
        if (it == numbersOf.end())
            continue;
        const std::vector<int>* commands = CommandsOf(21003, id);
        for (int n : it->second) {
            const TQz2Line remote(project_.GetLine(n));
            // Comes from the same counter as the table serials above, so links and table entries
            // do not share a number. The link ties the 4022 record to the 4023 commands written
            // after it.
            const int link = NextSerial(7);
            const auto target = tableIndex.find(remote.GetStr(5));
            TQz2Stamm rec(0, 4022);
            rec.AddInt(link);
            rec.AddInt(number);
            rec.AddInt(target == tableIndex.end() ? 0 : target->second);
            Write(rec);
            if (!commands)
                continue;
            const int key = remote.GetIntDef(2, 0);
            for (int c : *commands) {
                const TQz2Line cmd(project_.GetCommandLine(c));
                // The order of the two tests matters: insert runs only when the key fits. The
                // other way round, a command would be marked as written by the first remote line
                // that merely looked at it.
                if (cmd.GetIntDef(3, 0) != key || !written.insert(c).second)
                    continue;
                WriteCommand(cmd, link, id, 0, 21001, 4023, c);
            }
        }
        // A further function line with the same ID gets its 4020 record but no remote records.
        numbersOf.erase(it);
    }
}

} // namespace qz
