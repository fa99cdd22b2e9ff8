// The user section: user records with their IP, PIN and start records, and
// the checks that tie user access to the clients and refresh profiles.
#include "compiler/qz2export.h"

#include "core/input/validators.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/strings.h"

#include <map>
#include <set>

namespace qz {

namespace {

constexpr int kUserLine = 13001, kIPLine = 13002, kPinLine = 13003;

bool above0(const TQz2Line& l, int field) { return l.GetIntDef(field, 0) > 0; }

} // namespace

void TQz2Export::WriteUsers()
{
    ShowProgress("check_user");
    AddSectionTitle("Benutzer");
    const TRefSource refs = Refs();
    const std::vector<int>& users = listOf(kUserLine);

    // Owned lines by user ID, in project order.
    std::map<int, std::vector<int>> ipLines, pinLines;
    // One list supplies both kinds of owned line; field 1 of the line decides which map it goes
    // to, and other types are left out.
    for (int i : listOf(kIPLine)) {
        const TQz2Line l(project_.GetLine(i));
        const int type = l.GetIntDef(1, 0);
        if (type == kIPLine)
            ipLines[l.GetIntDef(3, 0)].push_back(i);
        else if (type == kPinLine)
            pinLines[l.GetIntDef(3, 0)].push_back(i);
    }
    // Login names used by more than one user ID.
    std::map<std::string, std::set<int>> logins;
    // The set holds user IDs, not lines, so two lines of one ID with the same login count once and
    // are no clash.
    for (int i : users) {
        const TQz2Line l(project_.GetLine(i));
        logins[l.GetStr(4)].insert(l.GetIntDef(2, 0));
    }

    const int networkType = GetNetworkType();
    bool anyClientSide = false, anyHtml = false, anyClient = false;
    for (int i : users) {
        const TQz2Line l(project_.GetLine(i));
        const int id = l.GetIntDef(2, 0);
        const int number = ParseInt(numbers_[size_t(i)]).value_or(0);
        const bool groups = project_.UserGroupsFlag;
        // With user groups switched off, the value 1 is sent whatever the line holds, so masks
        // stored earlier have no effect.
        auto mask = [&](int field) { return groups ? (long long)l.GetIntDef(field, 0) : 1LL; };

        TQz2Stamm r(kUserLine, 8005);
        r.AddInt(number);
        const std::string& login = l.Ref(4);
        // The clash is tested only for a login that is a valid name; an empty or malformed one
        // goes to AddHostName for its own check. If IDs 3 and 7 both use "anna", both users get
        // error 154.
        if (!login.empty() && IsHostName(login) && logins[login].size() > 1)
            r.AddError(id, 154);
        else
            r.AddHostName(id, 9, login);
        r.AddRequiredText(id, 10, l.Ref(5));
        r.AddHostName(id, 260, l.Ref(6));
        r.AddInt(l.GetIntDef(7, 0));
        r.AddInt(l.GetIntDef(8, 0));
        r.AddInt(mask(9));
        // A PIN is typed on a telephone keypad: digits only, a leading zero
        // kept; a sign, a point or an exponent is no PIN.
        if (IsDigits(l.Ref(10)))
            r.AddRaw(l.Ref(10));
        else
            r.AddError(id, 11);
        r.AddInt(l.GetIntDef(11, 0));
        r.AddInt(l.GetIntDef(12, 0));
        r.AddInt(mask(13));
        for (int f : {14, 15, 16, 17, 24, 25})
            r.AddInt(l.GetIntDef(f, 0));
        r.AddDigits(id, 12, l.Ref(26));
        r.AddInt(l.GetIntDef(27, 0));
        r.AddInt(l.GetIntDef(28, 0));
        r.AddInt(mask(29));
        r.AddInt(mask(30));
        r.AddBool(l.GetIntDef(23, 0) == 1);
        r.AddBool(l.GetIntDef(22, 0) == 1);
        Write(r);

        // One positive field of a pair is enough. These flags decide whether this user gets start
        // records, and the any-flags collect them over all users for the checks after the loop.
        const bool client = above0(l, 14) || above0(l, 15);
        const bool html = above0(l, 27) || above0(l, 28);
        const bool wap = above0(l, 24) || above0(l, 25);
        anyClient = anyClient || client;
        anyHtml = anyHtml || html;
        anyClientSide = anyClientSide || client || html || wap;

        // IP records.
        auto ipRecord = [&](const std::string& address, const std::string& netMask) {
            TQz2Stamm ip(kUserLine, 8006);
            ip.AddInt(number);
            ip.AddQuoted(address);
            ip.AddQuoted(netMask);
            ip.AddInt(1);
            ip.AddQuoted("");
            Write(ip);
        };
        if (l.GetIntDef(37, 0) == 1) {
            const auto it = ipLines.find(id);
            if (it != ipLines.end()) {
                for (int k : it->second) {
                    const TQz2Line ip(project_.GetLine(k));
                    ipRecord(ip.GetStr(4), ip.GetStr(5));
                }
            } else {
                // Having no IP line is an error only if one of these six fields is set. The break
                // keeps it to one message per user, however many are.
                for (int f : {7, 11, 14, 16, 24, 27})
                    if (l.GetIntDef(f, 0) != 0) {
                        AddError(id, kUserLine, 96);
                        break;
                    }
            }
        } else {
            ipRecord("0.0.0.0", "0.0.0.0");
        }

        // PIN records.
        if (const auto it = pinLines.find(id); it != pinLines.end())
            for (int k : it->second) {
                const TQz2Line pin(project_.GetLine(k));
                TQz2Stamm p(kUserLine, 8009);
                p.AddInt(number);
                p.AddQuoted(pin.Ref(4));
                const bool net = pin.GetIntDef(5, 0) == 1;
                p.AddBool(net);
                // A PIN marked in field 5 needs a network, so network type 0 makes it an error; an
                // unmarked PIN passes with any type.
                if (net && networkType == 0)
                    p.AddError(id, 144);
                Write(p);
            }

        // Start records per transferred client.
        if (!(client || html || wap))
            continue;
        const int startWith = l.GetIntDef(31, 0);
        for (size_t c = 0; c < project_.ClientLines.size(); ++c) {
            const TQz2Line cl(project_.ClientLines[c]);
            if (!cl.IsType(10005) || cl.GetIntDef(6, 0) != 1)
                continue;
            // The index is counted over all client lines, including skipped ones, so gaps are
            // possible. The record shows it from 1: index 2 is sent as 3 and uses reference 3 + 2
            // = 5 below.
            const int ci = int(c);
            TQz2Stamm s(kUserLine, 8013);
            s.AddInt(ci + 1);
            s.AddInt(number);
            // All three start references are written, but only the one chosen by field 31 gets
            // error code 65; the others get -1. With startWith 1 that is the second reference, and
            // the choice itself is sent as 2.
            s.AddClientRef(refs, id, i, 1, startWith == 0 ? 65 : -1, ci);
            s.AddClientRef(refs, id, i, 2, startWith == 1 ? 65 : -1, ci);
            s.AddRef(refs, id, i, 3 + ci, startWith == 2 ? 65 : -1);
            s.AddInt((long long)startWith + 1);
            if (project_.UserGroupsFlag) {
                // A start page no group may see would leave the user on an empty client.
                auto checkStartGroups = [&](int ref, int code) {
                    // Looks at the group mask in field 14 of the page behind the reference. A
                    // reference that leads to no line, or to an emptied one, is passed over here.
                    const int target = project_.GetObjectRef(i, ref);
                    if (target >= 0 && target < project_.LineCount() && !project_.GetLine(target).empty()
                        && TQz2Line(project_.GetLine(target)).GetIntDef(14, 0) == 0)
                        s.AddErrorSub(id, code, ci);
                };
                checkStartGroups(1, 262);
                checkStartGroups(2, 263);
            }
            Write(s);
        }
    }

    // These checks need the flags of all users, so they run after the loop and report once for the
    // project. A user with wap access alone triggers the first check but neither of the other two.
    if (anyClientSide && TransferredClientCount() == 0)
        AddError(10005, 99001, 270);
    if (anyHtml && HtmlRefreshProfiles() == 0)
        AddError(10023, 99001, 268);
    if (anyClient && ClientRefreshProfiles() == 0)
        AddError(10023, 99001, 269);
}

} // namespace qz
