// Server services: time server, mail server, FTP servers, system texts, PIN
// prompts, network, dial-in, date and time, and the plug-in copy.
#include "compiler/errorcodes.h"
#include "compiler/qz2export.h"

#include "core/input/validators.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/strings.h"

#include <chrono>
#include <climits>

namespace qz {

namespace {

// Exports the settings of the server services, mostly one record per service. A typical writer
// fetches its settings line, leaves early if the service is absent or switched off, checks each
// field while adding it, and writes the record even if errors were noted. Several writers compare
// their addresses with networkAddress_, and WritePin leaves pinMsn_ for WriteDialIn, so it must
// run first. The file copies for PIN prompts and plug-ins report their failures through AddError.
// The clock here is monotonic, so the copy time added up in copyMillis_ is unaffected by changes
// to the system time.
int64_t nowMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

void TQz2Export::WriteNtp()
{
    AddSectionTitle("NTP-Server");
    TQz2Line l(project_.GetSettingsLine(10010));
    // The title has already been added, so a disabled time server still leaves its heading in the
    // export, without a record.
    if (!l.IsType(10010) || l.GetIntDef(3, 0) != 1)
        return;
    TQz2Stamm r(99001, 4048);
    r.AddNtpTime(10010, 20, l.Ref(4));
    r.AddNumber(10010, 21, l.Ref(5), true);
    // Two empty servers give the single error 24; if only one is empty, the required-field check
    // reports that one by its own code.
    if (l.Ref(6).empty() && l.Ref(7).empty()) {
        r.AddError(10010, 24);
    } else {
        r.AddRequiredQuoted(10010, 22, l.Ref(6));
        r.AddRequiredQuoted(10010, 23, l.Ref(7));
    }
    // The device must not name itself as its time server. The empty tests keep a blank field from
    // matching a blank networkAddress_.
    if ((!l.Ref(6).empty() && l.Ref(6) == networkAddress_) || (!l.Ref(7).empty() && l.Ref(7) == networkAddress_))
        r.AddError(10010, 311);
    r.AddNumber(-9, 73, l.Ref(9), true);
    r.AddNumber(-9, 74, l.Ref(10), true);
    r.AddNumber(-9, 75, l.Ref(11), true);
    r.AddInt(l.GetIntDef(8, 0));
    // Network type 0 does not allow a non-zero value here; it is still written, together with
    // error 143. The mail and FTP writers apply the same rule.
    if (GetNetworkType() == 0 && l.GetIntDef(8, 0) != 0)
        r.AddError(0, 143);
    Write(r);
}

void TQz2Export::WriteSmtp()
{
    AddSectionTitle("SMTP-Server");
    TQz2Line l(project_.GetSettingsLine(10011));
    if (!l.IsType(10011) || !project_.EmailFlag)
        return;
    TQz2Stamm r(99001, 4045);
    r.AddQuoted(l.Ref(3));
    r.AddQuoted(l.Ref(4));
    r.AddQuoted(l.Ref(5));
    r.AddRequiredQuoted(10011, 79, l.Ref(6));
    if (!l.Ref(6).empty() && l.Ref(6) == networkAddress_)
        r.AddError(10011, 311);
    const bool pop = l.GetIntDef(13, 0) == 1;
    if (pop) {
        r.AddRequiredQuoted(10011, 242, l.Ref(7));
        if (!l.Ref(7).empty() && l.Ref(7) == networkAddress_)
            r.AddError(10011, 311);
    } else {
        // Keeps the place of the second server when field 13 is not 1; whatever is stored in field
        // 7 is neither checked nor exported.
        r.AddQuoted("");
    }
    r.AddNumber(-9, 76, l.Ref(8), true);
    r.AddNumber(-9, 77, l.Ref(9), true);
    r.AddNumber(-9, 78, l.Ref(10), true);
    r.AddInt(l.GetIntDef(12, 0));
    r.AddNumber(-9, 80, l.Ref(11), true);
    r.AddBool(pop);
    if (GetNetworkType() == 0 && l.GetIntDef(12, 0) != 0)
        r.AddError(0, 143);
    Write(r);
}

void TQz2Export::WriteFtpServer(int uses, int server)
{
    // Unlike the other early exits, this one comes before the title, so an unused server leaves no
    // trace in the export.
    if (uses <= 0)
        return;
    AddSectionTitle("FTP " + std::to_string(server));
    const int type = server == 1 ? 10012 : 10013;
    TQz2Line l(project_.GetSettingsLine(type));
    if (!l.IsType(type) || !project_.FtpFlag)
        return;
    TQz2Stamm r(99001, 8046);
    r.AddInt(server);
    r.AddRequiredQuoted(10012, 258, l.Ref(3));
    if (!l.Ref(3).empty() && l.Ref(3) == networkAddress_)
        r.AddError(10012, server == 1 ? 309 : 310);
    r.AddInt(l.GetIntDef(6, 0));
    r.AddRequiredQuoted(10012, 259, l.Ref(4));
    r.AddRequiredQuoted(10012, 259, l.Ref(5));
    r.AddInteger(-9, 92, l.Ref(8));
    r.AddInteger(-9, 93, l.Ref(9));
    r.AddInteger(-9, 94, l.Ref(10));
    r.AddInt(l.GetIntDef(7, 0));
    r.AddInteger(-9, 95, l.Ref(11));
    if (GetNetworkType() == 0 && l.GetIntDef(7, 0) != 0)
        r.AddError(type, 143);
    Write(r);
}

void TQz2Export::WriteSystemTexts()
{
    AddSectionTitle("Texte (Bezeichnungen f. XML/HTML)");
    // Puts fields from through to, both included, into one record: 3 to 6 gives four texts.
    // Missing fields are not checked here.
    auto texts = [&](int kind, int lineType, int from, int to) {
        TQz2Line l(project_.GetSettingsLine(lineType));
        TQz2Stamm r(0, kind);
        for (int f = from; f <= to; ++f)
            r.AddQuotedText(l.GetStr(f));
        Write(r);
    };
    texts(8054, 10015, 3, 6);
    texts(4120, 10016, 3, 12);
    texts(8055, 10017, 3, 5);
    texts(8061, 10018, 3, 25);
    texts(8068, 10018, 26, 36);
    texts(8081, 10026, 3, 9);
    texts(8080, 10027, 3, 8);
    {
        TQz2Line l(project_.GetSettingsLine(10038));
        for (int f = 3; f <= 37; ++f) {
            TQz2Stamm r(0, 8122);
            // The exported number skips 34: field 35 becomes 33, field 36 becomes 35 and field 37
            // becomes 36.
            r.AddInt(f <= 35 ? f - 2 : f - 1);
            r.AddQuotedText(l.GetStr(f));
            Write(r);
        }
    }
    const int sizes = remembered(10014);
    // Only the 8053 record depends on this line, so it has to remain the last step of the method.
    if (sizes < 0)
        return;
    TQz2Line l(project_.GetLine(sizes));
    TQz2Stamm r(10014, 8053);
    r.AddIntInRange(0, 184, l.Ref(3), 0, limits_.MaxSysListSize);
    TQz2Line list(project_.GetSettingsLine(10019));
    // The list has no fixed length. Fields count from 1, so Count() is itself the last field and
    // is included.
    for (int f = 3; f <= list.Count(); ++f)
        r.AddQuotedText(list.Ref(f));
    Write(r);
}

void TQz2Export::WritePin()
{
    AddSectionTitle("PIN");
    TQz2Line l(project_.GetSettingsLine(10009));
    TQz2Stamm r(99001, 4044);
    r.AddDigits(10009, 201, l.Ref(3));
    r.AddInteger(10009, 97, l.Ref(4));
    r.AddInteger(10009, 98, l.Ref(5));
    r.AddBool(l.GetIntDef(6, 0) == 1);
    Write(r);
    // Kept as stored, even if the digit check above reported it, for the comparison in
    // WriteDialIn.
    pinMsn_ = l.GetStr(3);
    const std::string language = l.GetStr(7);
    // The language becomes part of a path, so it must pass as a single folder name before any path
    // is built from it. An empty one falls through to error 271.
    if (!language.empty() && !IsSafeSegment(language)) {
        AddError(10009, 99001, kErrUnsafeName);
        return;
    }
    // Exact case: the folder name is compared as written.
    if (language.empty() || !FolderExists(ProgramFolder() + "pin/" + language)) {
        AddError(10009, 99001, 271);
        return;
    }
    CopyPinFile(language, "vPin.isdn");
    // Together with vPin.isdn this makes eleven files. Each is handled on its own, so one missing
    // file does not stop the others.
    for (int d = 0; d <= 9; ++d)
        CopyPinFile(language, "v" + std::to_string(d) + ".isdn");
}

void TQz2Export::CopyPinFile(const std::string& language, const std::string& file)
{
    const std::string source = ProgramFolder() + "pin/" + language + "/" + file;
    if (!FileExists(source)) {
        AddError(0, 0, 272);
        return;
    }
    // The test for the source file comes before this exit, so a run without write mode still
    // reports missing prompts but creates and copies nothing.
    if (!writeMode_)
        return;
    const int64_t start = nowMillis();
    const std::string folder = ProgramFolder() + "tdaten/dat/isdn/";
    if (!MakeFolders(folder) || !CopyOneFile(source, folder + file))
        AddError(0, 0, kErrCopyFailed);
    // Reached after a failed copy too, so the total covers the time of all attempts.
    copyMillis_ += nowMillis() - start;
}

void TQz2Export::WriteNetwork()
{
    const TRefSource refs = Refs();
    AddSectionTitle("Timeout");
    {
        TQz2Line admin(project_.GetSettingsLine(10020));
        TQz2Stamm r(99001, 8023);
        r.AddIntInRange(10023, 106, admin.Ref(3), 60, INT_MAX);
        // The administration time-out is field 4 (field 3 holds the fixed "300").
        r.AddIntInRange(10023, 107, admin.Ref(4), 60, INT_MAX);
        Write(r);
    }
    ShowProgress("check_network");
    AddSectionTitle("Netzwerk");
    TQz2Line n(project_.GetSettingsLine(10006));
    const int type = GetNetworkType();
    // The lambdas common and tail frame the 8007 record of every network type; between them each
    // branch must add exactly three fields.
    auto common = [&](TQz2Stamm& r, int code) {
        r.AddInt(code);
        r.AddIPAddress(10006, 25, n.Ref(3), true);
        r.AddIPAddress(10006, 26, n.Ref(4), true);
    };
    auto tail = [&](TQz2Stamm& r) {
        r.AddPort(10006, 140, n.Ref(33), true);
        r.AddIntInRange(10023, 164, n.Ref(34), 60, INT_MAX);
    };
    auto portal = [&](int addressField, int passwordField) {
        TQz2Stamm r(99001, 4047);
        r.AddRequiredQuoted(10006, 36, n.Ref(addressField));
        r.AddRequiredQuoted(10006, 37, n.Ref(passwordField));
        Write(r);
    };
    if (type >= 1 && type <= 4) {
        // The exported code is not the type number: types 1 to 4 become 1, 4, 6 and 7, types 5 and
        // 6 become 2 and 3, and type 7 becomes 5. Entry 0 is never read, as type 0 has its own
        // branch.
        static constexpr int kCode[5] = {0, 1, 4, 6, 7};
        TQz2Stamm r(99001, 8007);
        common(r, kCode[type]);
        // Three empty fields hold the places where the other network types write addresses, so the
        // fields from tail line up.
        r.AddQuoted("");
        r.AddQuoted("");
        r.AddQuoted("");
        tail(r);
        Write(r);

        TQz2Stamm isdn(99001, 8008);
        isdn.AddDigitString(10006, 32, n.Ref(9), true);
        isdn.AddDigitString(10006, 34, n.Ref(10), true);
        isdn.AddQuoted(n.Ref(11));
        isdn.AddQuoted(n.Ref(12));
        isdn.AddQuoted("out1");
        isdn.AddNumber(10006, 35, n.Ref(26), true);
        isdn.AddNumber(10006, 71, n.Ref(29), true);
        isdn.AddNumber(10006, 72, n.Ref(30), true);
        isdn.AddInt(n.GetIntDef(27, 0));
        const int guard = remembered(10041);
        if (guard < 0) {
            // Without a guard line the record cannot be complete.
            isdn.AddError(0, 312);
        } else {
            TQz2Line g(project_.GetLine(guard));
            // The value is checked before it is multiplied, so a blank or zero gives error 312
            // instead of a 0. A stored 2 exports 2880, and the wide type keeps large values from
            // overflowing.
            if (IsIntAtLeast(g.Ref(6), 1)) isdn.AddInt(static_cast<long long>(g.GetIntDef(6, 0)) * 1440);
            else isdn.AddError(-9, 312);
            isdn.AddIntInRange(-9, 312, g.Ref(7), 1, INT_MAX);
            isdn.AddIntInRange(-9, 312, g.Ref(8), 1, INT_MAX);
        }
        if (int status = remembered(10002); status >= 0)
            isdn.AddRefOrZero(refs, 10006, status, 28); // field 30 of the status line
        Write(isdn);

        // Types 1 and 3 add a portal record from fields 16 and 17, types 2 and 4 the five-field
        // 8034 record instead.
        if (type == 1 || type == 3) {
            portal(16, 17);
        } else {
            TQz2Stamm d(99001, 8034);
            d.AddRequiredQuoted(10006, 129, n.Ref(31));
            d.AddRequiredQuoted(10006, 38, n.Ref(18));
            d.AddRequiredQuoted(10006, 39, n.Ref(19));
            d.AddRequiredQuoted(10006, 40, n.Ref(20));
            d.AddRequiredQuoted(10006, 130, n.Ref(32));
            Write(d);
        }
    } else if (type == 5 || type == 6) {
        TQz2Stamm r(99001, 8007);
        common(r, type == 5 ? 2 : 3);
        r.AddIPAddress(10006, 41, n.Ref(21), true);
        r.AddIPAddress(10006, 28, n.Ref(22), false);
        r.AddIPAddress(10006, 29, n.Ref(23), false);
        tail(r);
        Write(r);
        portal(24, 25);
    } else if (type == 0 || type == 7) {
        TQz2Stamm r(99001, 8007);
        common(r, type == 0 ? 0 : 5);
        r.AddIPAddress(10006, 27, n.Ref(6), false);
        r.AddIPAddress(10006, 28, n.Ref(7), false);
        r.AddIPAddress(10006, 29, n.Ref(8), false);
        tail(r);
        Write(r);
    }

    AddSectionTitle("Gateway");
    // Gateways do not depend on the network type, so they are also written for a type that matched
    // none of the branches above.
    for (int index : listOf(10007)) {
        TQz2Line g(project_.GetLine(index));
        TQz2Stamm r(99001, 8004);
        r.AddQuoted(g.Ref(3));
        r.AddQuoted(g.Ref(4));
        r.AddQuoted(g.Ref(5));
        Write(r);
    }
}

void TQz2Export::WriteDialIn()
{
    TQz2Line l(project_.GetSettingsLine(10008));
    // Leaves before the title, so a disabled dial-in does not appear at all.
    if (!l.IsType(10008) || l.GetIntDef(3, 0) != 1)
        return;
    AddSectionTitle("ISDN-Einwahl");
    TQz2Stamm r(99001, 8032);
    r.AddDigitString(10008, 42, l.Ref(5), true);
    // The dial-in number must differ from the one WritePin stored; a blank number is left to the
    // digit check above.
    if (!l.Ref(5).empty() && l.Ref(5) == pinMsn_)
        r.AddError(10008, 241);
    r.AddIPAddress(10008, 43, l.Ref(6), true);
    if (!l.Ref(6).empty() && l.Ref(6) == networkAddress_)
        r.AddError(10008, 121);
    r.AddIPAddress(10008, 44, l.Ref(7), true);
    r.AddIPAddress(10008, 44, l.Ref(8), true);
    r.AddRequiredQuoted(10008, 46, l.Ref(9));
    r.AddRequiredQuoted(10008, 47, l.Ref(10));
    // The flag is inverted: a stored or missing 0 exports true, anything else false.
    r.AddBool(l.GetIntDef(4, 0) == 0);
    // All three addresses must differ from one another. Blank ones are compared too, so two empty
    // fields raise error 122 in addition to their own errors.
    if (l.Ref(7) == l.Ref(8) || l.Ref(7) == l.Ref(6) || l.Ref(8) == l.Ref(6))
        r.AddError(10008, 122);
    Write(r);
    if (l.GetIntDef(11, 0) != 1)
        return;
    bool any = false;
    for (const std::string& part : SplitTokens(l.Ref(12), ':')) {
        // Parts that do not look like a number are dropped without a message; only a list with no
        // usable caller at all ends in error 45.
        if (!IsNumberPattern(part))
            continue;
        TQz2Stamm caller(99001, 8033);
        caller.AddQuoted(part);
        Write(caller);
        any = true;
    }
    if (!any)
        AddError(10008, 99001, 45);
}

void TQz2Export::WriteDateTime()
{
    const TRefSource refs = Refs();
    // Sending and receiving are independent: either, both or neither can be written, and a title
    // appears only for a block that is switched on.
    if (int send = remembered(10022); send >= 0) {
        TQz2Line l(project_.GetLine(send));
        if (l.GetIntDef(3, 0) == 1) {
            AddSectionTitle("Datum senden");
            TQz2Stamm r(99001, 8066);
            r.AddRefMatchingType(refs, 10010, send, 1, 109, 4, {"12"}, 11002);
            r.AddRefMatchingType(refs, 10010, send, 2, 110, 4, {"11"}, 11002);
            const int cycle = l.GetIntDef(6, 0);
            // Field 6 holds a choice, not the interval: 1 becomes 300, 2 becomes 3600, 3 becomes
            // 86400, and anything else, including a missing field, 0.
            r.AddInt(cycle == 1 ? 300 : cycle == 2 ? 3600 : cycle == 3 ? 86400 : 0);
            Write(r);
        }
    }
    if (int receive = remembered(10021); receive >= 0) {
        TQz2Line l(project_.GetLine(receive));
        if (l.GetIntDef(3, 0) == 1) {
            AddSectionTitle("Datum empfangen");
            TQz2Stamm r(99001, 8067);
            r.AddRefMatchingType(refs, 10010, receive, 1, 111, 4, {"12"}, 11002);
            r.AddRefMatchingType(refs, 10010, receive, 2, 112, 4, {"11"}, 11002);
            // Zero is accepted here, unlike the time-outs in WriteNetwork, which start at 60.
            r.AddIntInRange(10010, 113, l.Ref(6), 0, INT_MAX);
            r.AddIntInRange(10010, 114, l.Ref(7), 0, INT_MAX);
            Write(r);
        }
    }
}

void TQz2Export::CopyPlugins()
{
    const std::string source = ProgramFolder() + "plugins/";
    // Having no plug-in folder is normal and not reported.
    if (!FolderExists(source))
        return;
    const std::string target = ProgramFolder() + "tdaten/dat/logik/";
    // Without the target folder every copy would fail, so one error is given and the loop is
    // skipped.
    if (!MakeFolders(target)) {
        AddError(0, 0, kErrOutputFolder);
        return;
    }
    // A rejected name or failed copy adds one error and the loop goes on. The name is tested
    // first, so a rejected one is never joined to a path.
    for (const std::string& name : ListFolder(source, true, false))
        if (!IsSafeSegment(name) || !CopyOneFile(source + name, target + name))
            AddError(0, 0, kErrCopyFailed);
}

} // namespace qz
