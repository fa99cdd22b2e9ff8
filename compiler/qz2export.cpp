// The compile run: numbering pass, command table, section order, output
// files and the shared operations of the section writers.
#include "compiler/qz2export.h"

#include "compiler/errorcodes.h"
#include "compiler/runclock.h"
#include "core/app/qz2app.h"
#include "core/input/validators.h"
#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/strings.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>

#include <unistd.h>

namespace qz {

namespace {

int64_t monotonicMillis() { return MonotonicMillis(); }
uint64_t ownerKey(int type, int id) { return TypeOwnerKey(type, id); }

} // namespace

// Only a reference to the project is kept, so the project must outlive this object; the limits are
// taken by value.
TQz2Export::TQz2Export(const TQz2Project& project, TCompileLimits limits) : project_(project), limits_(limits) {}

// --- Output folders -----------------------------------------------------------------------

bool TQz2Export::PrepareOutputFolders()
{
    const std::string p = ProgramFolder();
    const std::string dat = p + "tdaten/dat/";
    bool ok = true;
    // A folder failure is recorded and the work goes on, so one run can report several problems.
    // The error line is what later holds back tdaten/stamm.dat.
    auto folderError = [&]() {
        AddError(0, 0, kErrOutputFolder);
        ok = false;
    };
    // The folder is made first, so the emptying step runs only on a folder that MakeFolders
    // reported as present. If making it fails, nothing is deleted.
    if (!MakeFolders(dat) || !DeleteFolderContentsSafe(dat, true))
        folderError();
    if (!MakeFolders(dat + "isdn/"))
        folderError();
    if (FolderExists(p + "plugins/") && !MakeFolders(dat + "logik/"))
        folderError();
    const int64_t start = monotonicMillis();
    for (const std::string& text : project_.ClientLines) {
        TQz2Line client(text);
        const std::string name = client.GetStr(3);
        const std::string design = client.GetStr(4);
        // Both names become parts of paths below, so they are checked before any path is built
        // from them. A bad one skips this client only; the others are still prepared.
        if (!IsSafeSegment(name) || !IsSafeSegment(design)) {
            AddError(0, 10005, kErrUnsafeName);
            ok = false;
            continue;
        }
        // A design without a files folder is no error: the copy is tried only when the folder
        // exists. The files of all clients land together in dat/cl/.
        const std::string files = RealPath("designs\\" + design + "\\files");
        if (FolderExists(files) && !CopyFolderTreeSafe(files, dat + "cl/")) {
            AddError(0, 10005, kErrCopyFailed);
            ok = false;
        }
        // The copies and the records name these folders by the client's name.
        if (!MakeFolders(dat + "ico/" + name + "/") || !MakeFolders(dat + "bg/" + name + "/"))
            folderError();
    }
    // Only the client loop is timed, not the emptying above. Run shows this sum next to its own
    // time.
    copyMillis_ += monotonicMillis() - start;
    return ok;
}

// --- Run ----------------------------------------------------------------------------------

int TQz2Export::Run(bool writeMode, bool withScan)
{
    const int64_t start = monotonicMillis();
    // Project lines are split at '|', so the delimiter has to be in force for the whole run,
    // section writers included.
    TokenDelimiterScope delimiter('|');
    writeMode_ = writeMode;
    withScan_ = withScan;
    // One slot per project line, filled by numberPass. An empty string means that the line has no
    // export number. errors_ is not emptied here, because error lines from PrepareOutputFolders
    // must still count.
    numbers_.assign(size_t(project_.LineCount()), std::string());
    DataArchiveSum = MsgArchiveSum = CamArchiveSum = 0;
    try {
        // Numbers and command groups are complete before the first section runs, so a section can
        // refer to an object that stands further down in the project.
        numberPass();
        buildCommandTable();
        output_.push_back("1073|1");
        // CheckPortConflict compares against networkPort_, so these fields must be read before the
        // sections run.
        TQz2Line net(project_.GetSettingsLine(10006));
        networkAddress_ = net.GetStr(3);
        networkPort_ = net.GetStr(33);
        runSections();
    } catch (...) {
        // The run lists are released on failure too, then the exception goes on to the caller.
        // CompileProject turns it into exceptionText.
        dropRunLists();
        throw;
    }
    dropRunLists();
    // errors_ also holds what PrepareOutputFolders found, so a failed folder or copy there keeps
    // the plugins from being copied.
    if (writeMode_ && errors_.empty())
        CopyPlugins();
    // Taken after CopyPlugins, so the plugin copy is part of the run time, while
    // PrepareOutputFolders is not. errors_ is looked at again below, after that step.
    runMillis_ = monotonicMillis() - start;
    if (!errors_.empty())
        ShowProgressFmt("check_errcount", FormatArgs(GetErrorCount()));
    else
        ShowProgressFmt("check_finish", FormatArgs(runMillis_, copyMillis_));
    return GetErrorCount();
}

// Releases what only the sections need. numbers_, output_, errors_ and notices_ stay, because the
// accessors, Refs() and WriteToFile read them after the run.
void TQz2Export::dropRunLists()
{
    commandTable_.clear();
    commandsByOwner_.clear();
    counters_.clear();
    lists_.clear();
    remembered_.clear();
    cobjs_.clear();
    zentrals_.clear();
    moduleUses_.clear();
    listLogicDone_.clear();
    httpKeys_.reset();
    msgKeys_.reset();
}

bool TQz2Export::WriteToFile(const std::string& path)
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char date[32], time[32];
    std::strftime(date, sizeof date, "%d.%m.%Y", &tm);
    std::strftime(time, sizeof time, "%H:%M:%S", &tm);
    // Shows a path inside the program folder relative to it and with backslashes: the folder
    // followed by "tdaten/stamm.dat" becomes "tdaten\stamm.dat". Other paths are shown in full.
    const std::string shown = ReplaceAll(path.size() > ProgramFolder().size() && StartsWith(path, ProgramFolder())
                                             ? path.substr(ProgramFolder().size())
                                             : path,
                                         "/", "\\");
    // Both lines are inserted at the front, so they go in backwards: the date line first, then the
    // file line, which ends up on top.
    output_.insert(output_.begin(), FormatText("# generiert am %s um %s", FormatArgs(date, time)));
    output_.insert(output_.begin(), FormatText("# stamm-datei:   %s", FormatArgs(shown)));
    std::string text;
    for (const std::string& line : output_) {
        text += line;
        text += "\r\n";
    }
    MakeFolders(FolderOf(path));
    // The output holds the server's passwords.
    return bool(WriteFileAtomic(path, text, true));
}

// --- Numbering ------------------------------------------------------------------------------

int TQz2Export::number(int index, int counterKey)
{
    // A counter not seen before starts at 0, so the first object of a key gets 1. Callers may pass
    // a counter key that differs from the line's type, which makes several types share one series.
    int n = ++counters_[counterKey];
    numbers_[size_t(index)] = std::to_string(n);
    return n;
}

// Unlike list(), this does not create an entry for an unknown key but returns a shared empty list.
// The reference must not be used after dropRunLists has cleared lists_.
const std::vector<int>& TQz2Export::listOf(int key) const
{
    static const std::vector<int> kNone;
    auto it = lists_.find(key);
    return it == lists_.end() ? kNone : it->second;
}

// Gives the line index of a single-instance type, or -1 without one. With several lines of the
// type the last in project order counts, as numberLine overwrites the entry.
int TQz2Export::remembered(int type) const
{
    auto it = remembered_.find(type);
    return it == remembered_.end() ? -1 : it->second;
}

void TQz2Export::numberPass()
{
    // Every series starts at 1 except 11101, which is seeded below. With a ClientRunningNo of 40
    // the seed is 41, and number() counts up first, so the first text gets 42.
    counters_.clear();
    // Dynamic texts and 14-byte texts continue after the design texts.
    counters_[11101] = project_.ClientRunningNo + 1;
    // The port data is not among the lists dropRunLists clears, so it is reset here before the
    // lines fill it again.
    ietsIndex_ = snmpIndex_ = -1;
    ietsPorts_ = {};
    snmpPort_.clear();
    ipPorts_.clear();
    // Numbers are given in line order, so moving a line in the project changes the numbers of its
    // series. Lines without a positive type or without text keep an empty number.
    for (int i = 0; i < project_.LineCount(); ++i) {
        const int type = project_.IDIndex.GetType(i);
        if (type <= 0)
            continue;
        const std::string& text = project_.GetLine(i);
        if (text.empty())
            continue;
        numberLine(i, type, text);
    }
}

// Sorts one line into the run's data. A line can be numbered, listed, both, or kept in a structure
// of its own. Counter key and list key are separate: 16202 counts under 16202 but is listed under
// 16201, together with lines that have no number.
void TQz2Export::numberLine(int i, int type, const std::string& text)
{
    auto numbered = [&](int counter, int listKey) {
        number(i, counter);
        list(listKey).push_back(i);
    };
    auto listed = [&](int listKey) { list(listKey).push_back(i); };
    // The value indexes a two-element array, so everything but 0 and 1 is ignored, including the
    // -1 that callers use for a missing field.
    auto ftpUse = [&](int value) {
        if (value == 0 || value == 1)
            ++ftpUses_[size_t(value)];
    };
    switch (type) {
    // Both types share the series 11001 and are gathered in cobjs_ instead of a list, with their
    // address key worked out once.
    case 11001: case 11002: {
        number(i, 11001);
        TQz2Line l(text);
        TCObjItem c;
        c.index = i;
        c.type = type;
        c.id = l.GetIntDef(2, 0);
        c.address = l.GetStr(15);
        c.addressKey = GroupAddressKey(c.address);
        c.format = l.GetIntDef(4, 0);
        cobjs_.push_back(std::move(c));
        break;
    }
    // These lines get no export number; they are only gathered in zentrals_ with fields 3 and 4.
    case 11003: case 11004: {
        TQz2Line l(text);
        zentrals_.push_back({i, type, l.GetIntDef(3, 0), l.GetIntDef(4, 0)});
        break;
    }
    // 11101 and 17101 draw from one counter, so their numbers never collide, yet they are listed
    // apart.
    case 11101: numbered(11101, 11101); break;
    case 17101: numbered(11101, 17101); break;
    case 11102: listed(11102); break;
    case 17102: listed(17101); break;
    case 12001: case 12201: {
        // Each line takes one number per client line, and at least one. With three clients the
        // first line gets "1|2|3" and the next "4|5|6"; GetClientExportNumber(1, line) then gives
        // 5 for the second. 12001 and 12201 share the counter.
        const int slots = std::max<int>(1, int(project_.ClientLines.size()));
        std::string entry;
        for (int s = 0; s < slots; ++s) {
            if (s)
                entry += '|';
            entry += std::to_string(++counters_[12001]);
        }
        numbers_[size_t(i)] = entry;
        listed(type);
        break;
    }
    case 13001: numbered(13001, 13001); break;
    case 13002: case 13003: listed(13002); break;
    case 14010: case 14020: case 15000: case 15001: case 16100: case 16200: case 16300: case 16400:
    case 17301: case 17501: case 18001: case 19001: case 19101: case 19201: case 21001: case 22650:
    case 22700: case 24200: case 10023: case 10033: case 25002: case 14030: case 14031:
        numbered(type, type);
        break;
    case 17201: case 17401: case 24000: case 24100: numbered(type, type); break;
    // Sub-lines join the list of the type one below, 17202 that of 17201, so the list holds both
    // kinds in project order and its reader has to tell them apart by type.
    case 17202: case 17402: case 24001: case 24101: listed(type - 1); break;
    case 19102: case 19202: case 21002: listed(type); break;
    case 22701: case 22704: listed(22701); break;
    case 15002:
        numbered(15002, 15002);
        ftpUse(TQz2Line(text).GetIntDef(6, -1));
        break;
    case 16201: case 16204: listed(16201); break;
    case 16202: numbered(16202, 16201); break;
    case 16203: numbered(16202, 16201); ftpUse(TQz2Line(text).GetIntDef(5, -1)); break;
    case 16301: case 16302: numbered(16301, 16301); break;
    case 16304: numbered(16301, 16301); ftpUse(TQz2Line(text).GetIntDef(5, -1)); break;
    case 16303: listed(16301); break;
    case 16402: numbered(16402, 16401); break;
    case 16404: numbered(16402, 16401); ftpUse(TQz2Line(text).GetIntDef(16, -1)); break;
    case 16401: case 16403: listed(16401); break;
    case 16601: numbered(16601, 16601); break;
    case 16603: numbered(16601, 16601); ftpUse(TQz2Line(text).GetIntDef(5, -1)); break;
    case 16602: listed(16601); break;
    case 16511: case 16521: case 16531: numbered(16511, 16511); break;
    case 16512: case 16522: case 16532: listed(16512); break;
    case 16513: case 16523: case 16533: numbered(16513, 16513); ftpUse(TQz2Line(text).GetIntDef(5, -1)); break;
    case 18002: case 18005: case 18006: case 18007: listed(18002); break;
    case 18101: listed(18101); break;
    case 17502: listed(17502); break;
    // Both types share the series 20000 but have lists of their own. The gate stands in field 5 of
    // a 20000 line and field 8 of a 20101 line; only 10000 to 19999 is noted in moduleUses_, as
    // field 2, gate, field 1 and then field 2 or field 3.
    case 20000: case 20101: {
        TQz2Line l(text);
        number(i, 20000);
        ++logicBlockCount_;
        listed(type);
        const int gate = l.GetIntDef(type == 20000 ? 5 : 8, 0);
        if (gate >= 10000 && gate <= 19999)
            moduleUses_.push_back(l.GetStr(2) + "|" + std::to_string(gate) + "|" + l.GetStr(1) + "|"
                                  + (type == 20000 ? l.GetStr(2) : l.GetStr(3)));
        break;
    }
    case 20001: case 20002: listed(20001); break;
    case 20105: case 20108: case 20110: case 20111: listed(type); break;
    case 22001: case 22004: numbered(22001, 22001); break;
    case 22000: {
        numbered(22000, 22000);
        TQz2Line l(text);
        // Only lines with 0 in field 6 take part in the port test. A kind outside 0 to 2 is stored
        // as 99, so that it matches none of those kinds.
        if (l.GetIntDef(6, -1) == 0) {
            int kind = l.GetIntDef(8, -1);
            ipPorts_.push_back({i, l.GetStr(9), (kind >= 0 && kind <= 2) ? kind : 99});
        }
        break;
    }
    case 22500: numbered(22500, 22500); break;
    case 22501: numbered(22500, 22501); break;
    case 22502: listed(22501); break;
    case 22600: listed(22600); break;
    case 23000: case 23100: case 23200: numbered(23000, 23000); break;
    case 23001: case 23201: listed(23000); break;
    case 23101: {
        listed(23000);
        // The range test guards the four-element array; a missing field reads as -1 and is not
        // counted.
        int v = TQz2Line(text).GetIntDef(5, -1);
        if (v >= 0 && v <= 3)
            ++smsUses_[size_t(v)];
        break;
    }
    case 25001: {
        // Field 6 splits this type into two series with made-up keys, 250011 and 250012. Other
        // values get neither a number nor a list entry.
        int kind = TQz2Line(text).GetIntDef(6, 0);
        if (kind == 1) numbered(250011, 250011);
        else if (kind == 2) numbered(250012, 250012);
        break;
    }
    case 10007: case 10024: case 10042: listed(type); break;
    case 10002: case 10014: case 10021: case 10022: case 10025: case 10030: case 10032: case 10034:
    case 10035: case 10036: case 10037: case 10041: case 16600:
        remembered_[type] = i;
        // The last 10032 line decides: if its field 7 is not 1, it also clears the index and port
        // an earlier line had set, which switches this part of CheckPortConflict off.
        if (type == 10032) {
            TQz2Line l(text);
            if (l.GetIntDef(7, 0) == 1) {
                snmpIndex_ = i;
                snmpPort_ = l.GetStr(6);
            } else {
                snmpIndex_ = -1;
                snmpPort_.clear();
            }
        }
        break;
    case 10031: {
        remembered_[type] = i;
        TQz2Line l(text);
        // Same rule as for 10032: a later line without 1 in field 6 takes back the three ports.
        if (l.GetIntDef(6, 0) == 1) {
            ietsIndex_ = i;
            ietsPorts_ = {l.GetStr(7), l.GetStr(8), l.GetStr(9)};
        } else {
            ietsIndex_ = -1;
            ietsPorts_ = {};
        }
        break;
    }
    default: break;
    }
}

void TQz2Export::buildCommandTable()
{
    // The table has one entry per command line, so it can be indexed by command number. Empty
    // lines keep the default entry with -1 in its fields and belong to no owner.
    commandTable_.assign(size_t(project_.CommandCount()), TCommandEntry{});
    commandsByOwner_.clear();
    for (int c = 0; c < project_.CommandCount(); ++c) {
        const std::string& text = project_.GetCommandLine(c);
        if (text.empty())
            continue;
        // Only fields 1 and 2 are needed here.
        size_t p1 = text.find('|');
        size_t p2 = p1 == std::string::npos ? std::string::npos : text.find('|', p1 + 1);
        // For "5|12|x" the separators are at 1 and 4, which gives type 5 and owner 12. Without a
        // separator the whole text is read as the type and the owner is 0; text that is no number
        // also counts as 0.
        int type = ParseInt(std::string_view(text).substr(0, p1)).value_or(0);
        int owner = p1 == std::string::npos ? 0
                    : ParseInt(std::string_view(text).substr(p1 + 1, p2 == std::string::npos ? std::string::npos
                                                                                               : p2 - p1 - 1))
                          .value_or(0);
        commandTable_[size_t(c)] = {owner, c, type};
        // Commands are visited in ascending order, so each owner's list keeps the command-list
        // order.
        commandsByOwner_[ownerKey(type, owner)].push_back(c);
    }
}

// --- Shared operations ---------------------------------------------------------------------

void TQz2Export::AddSectionTitle(std::string_view title)
{
    output_.emplace_back();
    output_.push_back("# " + std::string(title));
}

int TQz2Export::NextSerial(int kind)
{
    // serials_ has ten slots and slot 0 is not used. The test keeps the index inside the array;
    // the exception ends the run. The first serial of a kind is 1.
    if (kind < 1 || kind > 9)
        throw std::out_of_range("serial kind");
    return ++serials_[size_t(kind)];
}

void TQz2Export::AddError(int id, int type, int code) { errors_.push_back(FormatErrorLineShort(id, type, code)); }

void TQz2Export::AddErrorSub(int id, int type, int code, int sub)
{
    errors_.push_back(FormatErrorLineSub(id, type, code, sub));
}

bool TQz2Export::Write(const TQz2Stamm& record, std::vector<std::string>* target)
{
    if (record.ErrorCount() == 0) {
        (target ? *target : output_).push_back(record.GetText());
        return true;
    }
    // The record's own error lines are taken over as they are, and nothing of the record reaches
    // the target.
    errors_.insert(errors_.end(), record.Errors().begin(), record.Errors().end());
    return false;
}

int TQz2Export::GetClientExportNumber(int slot, int lineIndex) const
{
    // A negative slot must be caught here, as the cast to size_t below would make it huge. The
    // result 0 means no number: a line numbered "7" gives 7 for slot 0 and 0 for slot 1.
    if (lineIndex < 0 || size_t(lineIndex) >= numbers_.size() || slot < 0)
        return 0;
    std::vector<std::string> parts = SplitTokens(numbers_[size_t(lineIndex)], '|');
    return size_t(slot) < parts.size() ? ParseInt(parts[size_t(slot)]).value_or(0) : 0;
}

void TQz2Export::SortByField(std::vector<int>& list, int field) const
{
    // A stable sort gives what the pairwise exchange of neighbours gives.
    std::vector<std::pair<double, int>> keyed;
    keyed.reserve(list.size());
    // Each line is parsed once up front rather than at every comparison. Entries with equal values
    // keep their order: values 5, 2, 5 come out as 2, 5, 5 with the first 5 still ahead.
    for (int index : list)
        keyed.emplace_back(StrToFloatZero(TQz2Line(project_.GetLine(index)).GetStr(field)), index);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < list.size(); ++i)
        list[i] = keyed[i].second;
}

int TQz2Export::CheckPortConflict(int lineIndex, const std::string& port, int kind) const
{
    // The first match decides the code, so the order of the tests matters: a port that is both the
    // SNMP port and that of another telegram gives 4, not 2. Ports are compared as text.
    if (port == networkPort_ && kind == 0)
        return 1;
    // An index of -1 turns this test off. The line being tested is left out here and below, so
    // that it does not conflict with itself.
    if (kind == 1 && ietsIndex_ >= 0 && lineIndex != ietsIndex_)
        for (const std::string& p : ietsPorts_)
            if (p == port)
                return 3;
    if (kind == 1 && snmpIndex_ >= 0 && lineIndex != snmpIndex_ && port == snmpPort_)
        return 4;
    for (const TIPPortItem& item : ipPorts_)
        if (item.index != lineIndex && item.port == port && item.kind == kind)
            return 2;
    return 0;
}

int TQz2Export::GetNetworkType() const { return TQz2Line(project_.GetSettingsLine(10006)).GetIntDef(5, 0); }

void TQz2Export::TestEditionLimits()
{
    // A total equal to its limit is still allowed. The sums are filled by the archive sections, so
    // this gives a result only after they have run. The ID is 0 because a total belongs to no
    // single object.
    if (CamArchiveSum > limits_.MaxCamArchiveTotal)
        AddError(0, 16100, 169);
    if (DataArchiveSum > limits_.MaxDataArchiveTotal)
        AddError(0, 16200, 276);
    if (MsgArchiveSum > limits_.MaxMsgArchiveTotal)
        AddError(0, 16300, 205);
}

void TQz2Export::ShowProgress(std::string_view key)
{
    // Without a callback not even the text is looked up.
    if (progress_)
        progress_(App().GetText("export", key));
}

void TQz2Export::ShowProgressFmt(std::string_view key, const FormatArgs& args)
{
    if (progress_)
        progress_(App().GetTextFmt("export", key, args));
}

// --- Entry point -------------------------------------------------------------------------------

TCompileResult CompileProject(const TQz2Project& project, bool transferMode, bool withScan,
                              const TQz2Export::Progress& progress, const TCompileLimits& limits)
{
    TCompileResult result;
    // The old master-data file is removed before anything else, in check mode too, so that a run
    // that fails does not leave an earlier result behind.
    const std::string p = ProgramFolder();
    ::unlink((p + "tdaten/stamm.dat").c_str());
    TQz2Export run(project, limits);
    run.SetProgress(progress);
    // The result of PrepareOutputFolders is not needed here: its failures are already error lines,
    // and the run still goes on to collect the rest.
    try {
        if (transferMode)
            run.PrepareOutputFolders();
        run.Run(transferMode, withScan);
    } catch (const std::exception& e) {
        // ok stays false and no error lines are handed over, only the exception text and the
        // notices gathered so far. Neither output file is written.
        result.exceptionText = e.what();
        result.notices = run.Notices();
        return result;
    }
    // ok says only that the run reached its end; errorCount may still be above 0.
    result.ok = true;
    run.WriteToFile(p + "dat/lastcheck.txt");
    result.errorCount = run.GetErrorCount();
    result.errorLines = run.ErrorLines();
    result.notices = run.Notices();
    // Master data is written only by a transfer without any error line. In all other cases
    // stammWritten keeps its default of false.
    if (transferMode && result.errorCount == 0)
        result.stammWritten = run.WriteToFile(p + "tdaten/stamm.dat");
    return result;
}

} // namespace qz
