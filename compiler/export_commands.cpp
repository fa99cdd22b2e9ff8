// Command records: one record per command line of an exported owner.
#include "compiler/errorcodes.h"
#include "compiler/qz2export.h"

#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/strings.h"

#include <climits>

namespace qz {

namespace {

// Packs type into the high 32 bits and id into the low 32. The casts to uint32_t stop a negative
// id from sign-extending over the type half: type 1 with id -1 gives 0x00000001FFFFFFFF.
uint64_t ownerKey(int type, int id) { return (uint64_t(uint32_t(type)) << 32) | uint32_t(id); }

// Linear search on field 3 of the client lines. The result is a zero-based position in
// ClientLines, the first one when names repeat, and -1 when none matches, which callers must test
// before indexing.
int clientSlotByName(const TQz2Project& p, const std::string& name)
{
    for (size_t i = 0; i < p.ClientLines.size(); ++i)
        if (TQz2Line(p.ClientLines[i]).GetStr(3) == name)
            return int(i);
    return -1;
}

} // namespace

// commandOwnerType and ownerId select the commands, while recordOwnerType and kind go into the
// records, so an owner can have several command lists exported under one record kind. The return
// value counts the commands found, not the records written: WriteCommand may skip one and its
// result is not used here.
int TQz2Export::WriteCommands(int recordOwnerType, int commandOwnerType, int kind, int ownerNumber, int ownerId,
                              int errorId, int extra, std::vector<std::string>* target)
{
    auto it = commandsByOwner_.find(ownerKey(commandOwnerType, ownerId));
    if (it == commandsByOwner_.end())
        return 0;
    for (int c : it->second)
        WriteCommand(TQz2Line(project_.GetCommandLine(c)), ownerNumber, errorId, extra, recordOwnerType, kind, c,
                     target);
    return int(it->second.size());
}

// Adds what stands between the owner number and the command itself. The choice depends on the
// command line's own type in field 1, not on the record's owner type. Types 19002 and 25003 add
// two fields, the other listed types one, and an unlisted type none.
void TQz2Export::AddOwnerField(TQz2Stamm& r, const TQz2Line& l, int extra)
{
    const int owner = l.GetIntDef(2, 0);
    switch (l.GetIntDef(1, 0)) {
    case 12101: case 12203: case 18004: r.AddInt(0); break;
    case 12102: case 12204: case 14011: case 14012: case 18003: r.AddRaw(l.GetStr(3)); break;
    case 14032: case 20200: r.AddInt(extra); break;
    case 19002: {
        // The comparison of the two limits runs only while the record has no errors, so a limit
        // that already failed its range check does not also raise 320. With field 5 = 5 and field
        // 7 = 10 error 320 is added; equal values pass.
        const int before = r.ErrorCount();
        r.AddIntInRange(owner, 127, l.GetStr(5), 0, INT_MAX);
        if (l.GetIntDef(6, 0) == 1) {
            r.AddIntInRange(owner, 63, l.GetStr(7), 0, INT_MAX);
            if (r.ErrorCount() == before && r.ErrorCount() == 0 && l.GetIntDef(5, 0) < l.GetIntDef(7, 0))
                r.AddError(owner, 320);
        } else {
            // Holds the place of the second limit, so the fields after it keep their position.
            r.AddInt(0);
        }
        break;
    }
    // Widened before adding one, so INT_MAX does not overflow int.
    case 20003: r.AddInt(static_cast<long long>(l.GetIntDef(5, 0)) + 1); break;
    // These values tell two command lists apart that share a record kind: 22503 and 22504 are both
    // written as 8142, 22702 and 22703 both as 8133.
    case 22003: case 22503: case 22702: r.AddInt(1); break;
    case 22504: case 22703: r.AddInt(2); break;
    case 25003:
        r.AddInt(extra);
        r.AddInteger(owner, 265, l.GetStr(5));
        break;
    default: break;
    }
}

// Turns one command line into one record. A case that rejects its command returns false before
// anything reaches Write; the others fill the record and fall through to the single Write at the
// end. An error goes to errorId, the id the caller reports against, not to the command.
bool TQz2Export::WriteCommand(const TQz2Line& l, int ownerNumber, int errorId, int extra, int recordOwnerType,
                              int kind, int c, std::vector<std::string>* target)
{
    const int ownerType = l.GetIntDef(1, 0);
    // The command's data starts at a different field for different owner types, so the cases below
    // address it relative to d.
    const int d = TQz2Project::GetCommandDataFieldOfType(ownerType);
    const int type = l.GetIntDef(4, -1);
    const TRefSource refs = Refs();

    // Sub index: the client of the visualisation page, or of the message.
    int sub = -1;
    // Type 9 names its client in its own data and is tested first, so the range test below does
    // not apply to it.
    if (type == 9) {
        sub = clientSlotByName(project_, l.GetStr(d + 1));
    } else if ((type >= 0 && type <= 4) || (type >= 6 && type <= 10) || type == 12) {
        if (ownerType == 18003 || ownerType == 18004) {
            // For these two owner types errorId doubles as the id of the 18001 page. If the page
            // or its client is not found, sub stays -1.
            int page = project_.IDIndex.FindTypeID(18001, errorId);
            if (page >= 0)
                sub = clientSlotByName(project_, TQz2Line(project_.GetLine(page)).GetStr(3));
        }
    }

    TQz2Stamm r(recordOwnerType, kind, sub);
    // Common head of a record. Cases call it after their checks and before their own group and
    // action numbers, since field order is fixed by the order of the Add calls.
    auto begin = [&]() {
        r.AddInt(ownerNumber);
        AddOwnerField(r, l, extra);
    };
    switch (type) {
    case 0: {
        const int op = l.GetIntDef(d + 1, -1);
        if (op < 0 || op > 8) {
            // Never a record one field short.
            AddErrorSub(errorId, recordOwnerType, kErrSwitchOperation, sub);
            return false;
        }
        begin();
        r.AddInt(1);
        // Operations 0 to 7 become 1 to 8 and 8 becomes 10. The gap at 9 is taken by command type
        // 12, which writes into the same group 1.
        r.AddInt(op == 8 ? 10 : op + 1);
        r.AddCommandRef(refs, errorId, c, 1, 62);
        // Operations 0, 2 and 7 carry a value, operation 1 a second object, and the rest end after
        // the first reference.
        if (op == 0 || op == 2 || op == 7) {
            int objectLine = project_.IDIndex.FindID(l.GetIntDef(d, 0));
            int format = objectLine >= 0 ? TQz2Line(project_.GetLine(objectLine)).GetIntDef(4, -1) : -1;
            // Text is accepted only for operation 0 on an object whose field 4 is 10. A missing
            // object leaves format at -1, so the value is then checked as a number.
            if (op == 0 && l.GetIntDef(d + 3, -1) == 11 && format == 10)
                r.AddQuoted(l.GetStr(d + 2));
            else
                r.AddNumber(errorId, 63, l.GetStr(d + 2), true);
        } else if (op == 1) {
            r.AddCommandRef(refs, errorId, c, 2, 62);
        }
        break;
    }
    case 1: {
        // A switched-off feature drops the command silently, without an error, unlike the failed
        // check in case 5.
        if (!project_.EmailFlag)
            return false;
        static constexpr int kMap[8] = {1, 3, 2, 7, 5, 8, 4, 6};
        const int k = l.GetIntDef(d, -1);
        begin();
        r.AddInt(6);
        // A selection outside 0 to 7 writes 0 instead of reading past the table; 3 gives 7.
        r.AddInt(k >= 0 && k <= 7 ? kMap[k] : 0);
        r.AddCommandRef(refs, errorId, c, 1, 139);
        r.AddCommandRef(refs, errorId, c, 3, 218);
        break;
    }
    case 2:
        begin();
        r.AddInt(5);
        r.AddInt(3);
        r.AddCommandRef(refs, errorId, c, 1, 138);
        break;
    case 3: {
        const int k = l.GetIntDef(d + 1, -1);
        begin();
        r.AddInt(5);
        if (k == 0) {
            r.AddInt(1);
            r.AddCommandRef(refs, errorId, c, 1, 138);
        } else if (k == 1) {
            r.AddInt(2);
            r.AddCommandRef(refs, errorId, c, 1, 138);
            r.AddCommandRef(refs, errorId, c, 2, 138);
        } else {
            r.AddInt(0);
        }
        break;
    }
    case 4: {
        if (!project_.FtpFlag)
            return false;
        // Not the same order as the table in case 1: selection 0 gives 7 here and 1 there.
        static constexpr int kMap[8] = {7, 5, 8, 4, 6, 1, 3, 2};
        const int k = l.GetIntDef(d, -1);
        begin();
        r.AddInt(7);
        r.AddInt(k >= 0 && k <= 7 ? kMap[k] : 0);
        r.AddCommandRef(refs, errorId, c, 1, 137);
        break;
    }
    case 5: {
        // Needs a remembered 10022 line with field 3 set to 1; otherwise error 115 is reported and
        // no record is written.
        int send = remembered(10022);
        if (send < 0 || TQz2Line(project_.GetLine(send)).GetIntDef(3, 0) != 1) {
            AddError(errorId, recordOwnerType, 115);
            return false;
        }
        begin();
        r.AddInt(8);
        r.AddInt(1);
        break;
    }
    case 6: {
        begin();
        r.AddInt(8);
        if (l.GetIntDef(d + 1, -1) == 0) {
            r.AddInt(2);
            r.AddCommandRefMatching(refs, errorId, c, 1, 133, 4, {"10"});
            r.AddQuoted(l.GetStr(d + 3));
        } else {
            r.AddInt(3);
            r.AddCommandRefMatching(refs, errorId, c, 1, 133, 4, {"10"});
            r.AddCommandRef(refs, errorId, c, 2, 134);
            r.AddCommandRef(refs, errorId, c, 3, 133);
        }
        break;
    }
    case 7:
        begin();
        r.AddInt(2);
        r.AddInt(l.GetIntDef(d + 1, -1) == 0 ? 1 : 2);
        r.AddCommandRef(refs, errorId, c, 1, 135);
        break;
    case 8:
        begin();
        r.AddInt(4);
        r.AddInt(static_cast<long long>(l.GetIntDef(d + 1, 0)) + 1);
        r.AddCommandRef(refs, errorId, c, 1, 136);
        break;
    case 9: {
        // Must come before the lookup below, where -1 cast to size_t would index far outside
        // ClientLines.
        if (sub < 0) {
            AddError(errorId, recordOwnerType, 245);
            return false;
        }
        if (TQz2Line(project_.ClientLines[size_t(sub)]).GetIntDef(6, 0) != 1)
            return false;
        begin();
        r.AddInt(3);
        r.AddInt(4);
        // The record counts clients from one, while sub is zero-based.
        r.AddInt(sub + 1);
        r.AddCommandRef(refs, errorId, c, 1, 232);
        break;
    }
    case 10: {
        const int k = l.GetIntDef(d, -1);
        // Selection 2 needs no feature flag, 0 needs e-mail and 1 needs SMS. The numbers are then
        // reordered: 0, 1, 2 become 2, 3, 1.
        if (!(k == 2 || (k == 0 && project_.EmailFlag) || (k == 1 && project_.SmsFlag)))
            return false;
        begin();
        r.AddInt(3);
        r.AddInt(k == 0 ? 2 : k == 1 ? 3 : 1);
        r.AddCommandRef(refs, errorId, c, 1, 222);
        r.AddCommandRef(refs, errorId, c, 2, 223);
        break;
    }
    case 11:
        begin();
        r.AddInt(8);
        r.AddInt(l.GetIntDef(d + 2, -1) == 1 ? 10 : 5);
        r.AddCommandRef(refs, errorId, c, 1, 243);
        break;
    case 12:
        begin();
        r.AddInt(1);
        r.AddInt(9);
        r.AddCommandRef(refs, errorId, c, 1, 62);
        r.AddInt(l.GetIntDef(d + 1, 0));
        r.AddInt(static_cast<long long>(l.GetIntDef(d + 2, 0)) + 1);
        break;
    case 13:
        if (!project_.SnmpTrapFlag)
            return false;
        begin();
        r.AddInt(8);
        r.AddInt(7);
        r.AddQuoted(l.GetStr(d));
        r.AddCommandRef(refs, errorId, c, 1, 281);
        r.AddNumber(errorId, 282, l.GetStr(d + 2), true);
        break;
    case 14:
        begin();
        r.AddInt(8);
        r.AddInt(8);
        r.AddCommandRef(refs, errorId, c, 1, 283);
        break;
    case 15:
        begin();
        r.AddInt(8);
        r.AddInt(9);
        break;
    case 16:
        begin();
        r.AddInt(8);
        r.AddInt(4);
        break;
    // Also reached when field 4 is missing, since type then defaults to -1.
    default:
        return false;
    }
    return Write(r, target);
}

} // namespace qz
