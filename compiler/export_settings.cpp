// Bus interface, remote bus-tool access, delays and the extended time
// switches.
#include "compiler/qz2export.h"

#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/strings.h"

#include <unordered_map>

namespace qz {

// Writes at most one 8120 record, for a line the ID index knows as type 10030. The section title
// goes out before that test, so the section appears even when there is nothing to put in it; the
// other writers here follow the same order.
void TQz2Export::WriteBusInterface(int index)
{
    AddSectionTitle("Neu: EIB-Schnittstelle definieren");
    if (project_.IDIndex.GetType(index) != 10030)
        return;
    TQz2Line l(project_.GetLine(index));
    const int type = l.GetIntDef(6, -1);
    TQz2Stamm r(99001, 8120);
    // Field 6 runs from 0 to 3 and is translated by position: 0 gives 5, 1 gives 3, 2 gives 4, 3
    // gives 2. A missing field reads as -1, fails the range test and is sent as 0.
    static constexpr int kCode[4] = {5, 3, 4, 2};
    r.AddInt(type >= 0 && type <= 3 ? kCode[type] : 0);
    if (l.GetIntDef(8, 0) == 1)
        r.AddIntInRange(10031, 292, l.Ref(7), 1, 20);
    else
        r.AddInt(0);
    // Type 2 carries an address and a port. The other types put an empty text and a zero in the
    // same two places, so the fields after them keep their position.
    if (type == 2) {
        r.AddIPAddress(10031, 194, l.Ref(9), true);
        if (l.Ref(9) == networkAddress_)
            r.AddError(10031, 194);
        r.AddPort(10031, 193, l.Ref(10), true);
    } else {
        r.AddQuoted("");
        r.AddInt(0);
    }
    if (type == 0 || type == 2)
        r.AddPhysicalAddress(10031, 304, l.Ref(11));
    else
        r.AddInt(0);
    Write(r);
}

void TQz2Export::WriteIets(int index)
{
    AddSectionTitle("Neu: IETS");
    if (project_.IDIndex.GetType(index) != 10031)
        return;
    TQz2Line l(project_.GetLine(index));
    if (l.GetIntDef(6, 0) != 1)
        return;
    const TRefSource refs = Refs();
    TQz2Stamm r(99001, 8119);
    for (int f = 7; f <= 9; ++f)
        r.AddPort(10031, 193, l.Ref(f), true);
    // A separate pass, so that the three ports stand in the record before any conflict is
    // reported. Results 2 and 4 lead to different errors; any other result adds none.
    for (int f = 7; f <= 9; ++f) {
        int conflict = CheckPortConflict(index, l.Ref(f), 1);
        if (conflict == 2)
            r.AddError(10031, 193);
        else if (conflict == 4)
            r.AddError(10031, 335);
    }
    if (l.GetIntDef(10, 0) == 1) {
        r.AddRequiredQuoted(10031, 194, l.Ref(11));
        r.AddIPAddress(10031, 195, l.Ref(12), true);
    } else {
        r.AddQuoted("");
        r.AddQuoted("");
    }
    // Fields 13 and 14 act as switches here: their value is not written. A positive value makes
    // the record take reference 1 or 2 of this line, otherwise a zero holds the place.
    if (l.GetIntDef(13, 0) > 0) r.AddRef(refs, 10031, index, 1, 206);
    else r.AddInt(0);
    if (l.GetIntDef(14, 0) > 0) r.AddRef(refs, 10031, index, 2, 206);
    else r.AddInt(0);
    r.AddIntInRange(10031, 290, l.Ref(16), 1, 300);
    Write(r);
}

void TQz2Export::WriteDelays(int index)
{
    AddSectionTitle("Neu: Verzoegerung");
    if (project_.IDIndex.GetType(index) != 10035)
        return;
    TQz2Line l(project_.GetLine(index));
    TQz2Stamm r(99001, 8121);
    for (int f = 6; f <= 8; ++f)
        r.AddIntInRange(10023, 293, l.Ref(f), 1, 10000);
    Write(r);
}

void TQz2Export::WriteTimer2()
{
    AddSectionTitle("Neu: Zeitschaltuhr 2");
    const TRefSource refs = Refs();
    // A negative result means there is no such line. The 8118 record is then left out, and the
    // time switches below are still written.
    if (int coords = remembered(10037); coords >= 0) {
        TQz2Line l(project_.GetLine(coords));
        TQz2Stamm r(99001, 8118);
        r.AddNumber(10037, 303, l.Ref(6), true);
        r.AddNumber(10037, 303, l.Ref(7), true);
        Write(r);
    }
    // Points by their time switch (field 3 of the ID index), in table order.
    std::unordered_map<int, std::vector<int>> points;
    for (int p : listOf(14031))
        points[project_.IDIndex.GetField3(p)].push_back(p);
    for (int index : listOf(14030)) {
        TQz2Line l(project_.GetLine(index));
        const int id = l.GetIntDef(2, 0);
        const int number = ParseInt(numbers_[size_t(index)]).value_or(0);
        TQz2Stamm r(14030, 8115);
        r.AddInt(number);
        r.AddInt(l.GetIntDef(6, 0));
        if (l.GetIntDef(7, 0) == 1) r.AddRef(refs, id, index, 1, 306);
        else r.AddInt(0);
        Write(r);
        int count = 0;
        auto mine = points.find(id);
        if (mine != points.end()) {
            for (int p : mine->second) {
                TQz2Line point(project_.GetLine(p));
                TQz2Stamm rec(14030, 8116);
                rec.AddInt(number);
                rec.AddInt(point.GetIntDef(7, 0));
                rec.AddQuoted(point.Ref(5));
                output_.push_back(rec.GetText());
                ++count;
                // The commands follow their point's record directly and carry the switch number
                // together with the point's field 7, the same pair the 8116 record begins with.
                if (point.GetIntDef(6, 0) > 0)
                    WriteCommands(14030, 14032, 8117, number, point.GetIntDef(2, 0), id, point.GetIntDef(7, 0));
            }
            points.erase(mine); // written points leave the list
        }
        // From 1 to 100 points pass; 0 gives error 302 and 101 gives 308. The test runs after the
        // writing, so it adds a message but takes no record back.
        if (count == 0)
            AddError(id, 14030, 302);
        else if (count > 100)
            AddError(id, 14030, 308);
    }
}

} // namespace qz
