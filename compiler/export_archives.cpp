// Cameras, data and message archives, status pages, camera archives, the
// bus telegram log and the outputs of all of them and of the system lists.
// Sub-lines are bucketed by their owner's ID once per section, and HTTP and
// message keys are counted once per run in case-insensitive sets, so no
// archive walks the project again.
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

constexpr int kAtLeast = INT32_MAX; // AddIntInRange: "min or more"

using TOwned = std::unordered_map<int, std::vector<int>>;

// The lines of a run list by their field 3 (the owner's ID), in line order.
TOwned byOwner(const TQz2Project& p, const std::vector<int>& list)
{
    TOwned owned;
    for (int i : list)
        owned[p.IDIndex.GetField3(i)].push_back(i);
    return owned;
}

// The result is a reference, so an owner without sub-lines gets one shared empty list that
// outlives the call. The map must live as long as the result is in use.
const std::vector<int>& ownedBy(const TOwned& owned, int id)
{
    static const std::vector<int> kNone;
    const auto it = owned.find(id);
    return it == owned.end() ? kNone : it->second;
}

// --- Output records ----------------------------------------------------------------------

enum class F {
    Number,     // the output's own export number
    Source,     // the source's export number
    Text,       // field, quoted
    Checked,    // field, an integer (error code)
    Index,      // field as a list index + 1
    Flag,       // field as an integer, 0 when none
    Mask,       // field while the user-group switch is on, else 1
    MaskAsIs,   // field unchanged
    Key,        // HTTP key (error code)
    File,       // field `extra` when field is 1, else empty quoted
    Path,       // field the date-folder switch, then folder, kind, prefix, suffix; `extra` the free name
};

// One value of an output record. What `field` and `extra` point at depends on the kind; `code` is
// the error number for the kinds that can fail and stays 0 for the others.
struct TOutField {
    F kind;
    int field = 0;
    int code = 0;
    int extra = 0;
};

// The layout for one line type: `kind` and `ownerType` go into the record's head, and the fields
// are written in the order of the vector.
struct TOutRecord {
    int lineType;
    int kind;
    int ownerType;
    std::vector<TOutField> fields;
};

TOutField num() { return {F::Number}; }
TOutField src() { return {F::Source}; }
TOutField text(int f) { return {F::Text, f}; }
TOutField checked(int f, int code) { return {F::Checked, f, code}; }
TOutField index(int f) { return {F::Index, f}; }
TOutField flag(int f) { return {F::Flag, f}; }
TOutField mask(int f) { return {F::Mask, f}; }
TOutField maskAsIs(int f) { return {F::MaskAsIs, f}; }
TOutField key(int f, int code) { return {F::Key, f, code}; }
TOutField file(int asFile, int name) { return {F::File, asFile, 0, name}; }
TOutField path(int dateFolders, int name) { return {F::Path, dateFolders, 0, name}; }

// The table WriteOutput works from: line type, record kind, owner type, then the values in output
// order. The row for 16512, for example, writes record 4049 with the HTTP key from field 5 (error
// 101) and the user-group mask from field 6. Reordering the entries of a row changes the record
// that is written, and a new output type needs a row here before WriteOutput takes it.
const std::vector<TOutRecord>& outputRecords()
{
    static const std::vector<TOutRecord> kRecords = {
        {16202, 4065, 16200, {num(), text(14), src(), checked(5, 88), checked(6, 89), index(7), index(8), text(9),
                              file(10, 11), checked(12, 91), checked(13, 207), flag(15)}},
        {16302, 4125, 16300, {num(), text(14), src(), checked(5, 88), checked(6, 89), index(7), index(8),
                              file(10, 11), checked(12, 91), checked(13, 207), flag(15)}},
        {16402, 4068, 16400, {num(), text(11), src(), index(5), text(6), file(7, 8), checked(9, 91),
                              checked(10, 207), flag(12)}},
        {16601, 8063, 16600, {num(), text(11), checked(13, 214), checked(14, 215), index(5), index(15), text(6),
                              file(7, 8), checked(9, 216), checked(10, 217), flag(12)}},
        {16511, 4050, 16511, {num(), text(5), file(6, 7), checked(8, 185), checked(9, 186), flag(10)}},
        {16521, 8045, 16521, {num(), text(5), file(6, 7), checked(8, 187), checked(9, 188), flag(10)}},
        {16531, 8057, 16531, {num(), text(5), checked(11, 191), checked(12, 192), index(14), index(13), file(6, 7),
                              checked(8, 189), checked(9, 190), flag(10)}},
        {16204, 4067, 16200, {key(10, 100), src(), index(7), checked(5, 88), checked(6, 89), index(8), text(9),
                              maskAsIs(11)}},
        {16303, 4127, 16300, {key(10, 170), src(), index(7), checked(5, 171), checked(6, 172), index(8),
                              maskAsIs(11)}},
        {16403, 4070, 16400, {key(7, 208), src(), index(5), text(6), mask(8)}},
        {16602, 8062, 16600, {key(5, 211), index(9), checked(7, 212), checked(8, 213), index(10), text(11), mask(6)}},
        {16512, 4049, 16512, {key(5, 101), mask(6)}},
        {16522, 8028, 16522, {key(5, 99), mask(6)}},
        {16532, 8056, 16532, {key(5, 173), index(9), checked(7, 174), checked(8, 175), index(10), mask(6)}},
        {16203, 8102, 16200, {num(), index(5), src(), checked(7, 180), checked(8, 181), index(9), index(10),
                              text(19), path(14, 6), checked(11, 182), checked(12, 183), flag(13)}},
        {16304, 8103, 16300, {num(), index(5), src(), checked(7, 180), checked(8, 181), index(9), index(10),
                              path(14, 6), checked(11, 182), checked(12, 183), flag(13)}},
        {16404, 8104, 16400, {num(), index(16), src(), index(5), text(15), path(7, 6), checked(12, 182),
                              checked(13, 183), flag(14)}},
        {16603, 8101, 16600, {num(), index(5), checked(7, 180), checked(8, 181), index(9), index(10), text(19),
                              path(14, 6), checked(11, 182), checked(12, 183), flag(13)}},
        {16513, 8048, 16513, {num(), index(5), path(10, 6), checked(7, 176), checked(8, 177), flag(9)}},
        {16523, 8049, 16523, {num(), index(5), path(10, 6), checked(7, 178), checked(8, 179), flag(9)}},
        {16533, 8058, 16533, {num(), index(5), checked(7, 180), checked(8, 181), index(9), index(10), path(14, 6),
                              checked(11, 182), checked(12, 183), flag(13)}},
    };
    return kRecords;
}

const TOutRecord* outputRecordOf(int lineType)
{
    // Built on the first call. The pointers lead into the static table, which is const and never
    // grows, so they stay valid for the whole program.
    static const std::unordered_map<int, const TOutRecord*> kByType = [] {
        std::unordered_map<int, const TOutRecord*> m;
        for (const TOutRecord& r : outputRecords())
            m[r.lineType] = &r;
        return m;
    }();
    const auto it = kByType.find(lineType);
    return it == kByType.end() ? nullptr : it->second;
}

} // namespace

// Builds the file name with its date placeholders left in. The five settings lie side by side from
// dateFoldersField on: switch, folder, kind, prefix, suffix. With the switch in field 14, the
// values "1", "cam", "1", "img" and ".jpg" give "cam/%y%m%d/img_%y%m%d-%H%M%S.jpg".
std::string FtpFilePattern(const TQz2Line& l, int dateFoldersField, int nameField)
{
    // With the switch at 0, or not readable as a number, the free name is taken as it stands and
    // the other four fields are not looked at.
    if (l.GetIntDef(dateFoldersField, 0) == 0)
        return l.GetStr(nameField);
    std::string folder = l.GetStr(dateFoldersField + 1);
    // The slash is added just when it is lacking, and an empty folder stays empty so that the
    // pattern does not begin with a slash.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    static const char* const kFolders[4] = {"%y%m%d_%H/", "%y%m%d/", "%y%m/", "%y/"};
    // A missing kind reads as -1. That and any other value outside 0 to 3 adds no date folder,
    // which also keeps the index inside the table.
    const int kind = l.GetIntDef(dateFoldersField + 2, -1);
    if (kind >= 0 && kind <= 3)
        folder += kFolders[kind];
    return folder + l.GetStr(dateFoldersField + 3) + "_%y%m%d-%H%M%S" + l.GetStr(dateFoldersField + 4);
}

// Counts how often each HTTP key occurs, over data archives, message archives, status pages,
// system lists and the bus log together, so a key must be unique across all of them and not just
// within its own archive. The map is built at the first request and kept for the run; project
// lines changed after that are not seen.
const TQz2Export::TKeyCounts& TQz2Export::httpKeyCounts()
{
    if (!httpKeys_) {
        httpKeys_.emplace();
        // A run list mixes several line types, so each pair names a type to count and the field
        // that holds its key. The first argument is the list's number, which need not be a type
        // that is counted: list 16201 is searched for 16204 lines.
        auto count = [&](int list, std::initializer_list<std::pair<int, int>> typeFields) {
            for (int i : listOf(list)) {
                const int type = project_.IDIndex.GetType(i);
                for (const auto& [t, f] : typeFields)
                    if (type == t)
                        ++(*httpKeys_)[UpperAscii(TQz2Line(project_.GetLine(i)).Ref(f))];
            }
        };
        count(16201, {{16204, 10}});
        count(16301, {{16303, 10}});
        count(16401, {{16403, 7}});
        count(16512, {{16512, 5}, {16522, 5}, {16532, 5}});
        count(16601, {{16602, 5}});
    }
    return *httpKeys_;
}

// Message keys are counted apart from HTTP keys, so a message and an HTTP output may share a key.
// The list also holds the archives' outputs, hence the test of the type.
const TQz2Export::TKeyCounts& TQz2Export::msgKeyCounts()
{
    if (!msgKeys_) {
        msgKeys_.emplace();
        for (int i : listOf(16301))
            if (project_.IDIndex.GetType(i) == 16301)
                ++(*msgKeys_)[UpperAscii(TQz2Line(project_.GetLine(i)).Ref(4))];
    }
    return *msgKeys_;
}

namespace {
// Looks the key up in the same upper-case form it was counted in: "Temp" and "TEMP" make a count
// of 2, and both lines are then refused. A key that was not counted passes.
bool usedOnce(const TQz2Export::TKeyCounts& counts, const std::string& key)
{
    const auto it = counts.find(UpperAscii(key));
    return it == counts.end() || it->second < 2;
}
} // namespace

// Turns an output line into its record by walking the table row for its type. A type without a row
// returns false and writes nothing, which lets callers pass a mixed list of sub-lines.
// sourceErrorId is the ID errors are reported under, and sourceNumber goes into the record where
// the row asks for it; lists without a source pass 0 and an empty text.
bool TQz2Export::WriteOutput(int lineIndex, int sourceErrorId, const std::string& sourceNumber)
{
    const TOutRecord* spec = outputRecordOf(project_.IDIndex.GetType(lineIndex));
    if (!spec)
        return false;
    const TQz2Line l(project_.GetLine(lineIndex));
    TQz2Stamm r(spec->ownerType, spec->kind);
    // The FTP checks name no source.
    auto errorId = [&](int code) { return code >= 180 && code <= 183 ? 0 : sourceErrorId; };
    for (const TOutField& f : spec->fields) {
        switch (f.kind) {
        case F::Number: r.AddRaw(numbers_[size_t(lineIndex)]); break;
        case F::Source: r.AddRaw(sourceNumber); break;
        case F::Text: r.AddQuoted(l.Ref(f.field)); break;
        case F::Checked: r.AddInteger(errorId(f.code), f.code, l.Ref(f.field)); break;
        // Widened to 64 bits before adding 1, so that the largest int does not overflow. A missing
        // field counts as 0 and is written as 1.
        case F::Index: r.AddInt(int64_t(l.GetIntDef(f.field, 0)) + 1); break;
        case F::Flag: r.AddInt(l.GetIntDef(f.field, 0)); break;
        // With user groups off the stored mask is ignored, and 1 is written even if the line still
        // holds another value.
        case F::Mask: r.AddInt(project_.UserGroupsFlag ? l.GetIntDef(f.field, 0) : 1); break;
        case F::MaskAsIs: r.AddRaw(l.Ref(f.field)); break;
        case F::Key: {
            const std::string& k = l.Ref(f.field);
            // The count is looked up last, so the map is not built before a key has passed the
            // form checks. An empty, malformed or repeated key gives the row's error code in place
            // of the text.
            if (!k.empty() && IsKeyName(k) && usedOnce(httpKeyCounts(), k))
                r.AddQuoted(k);
            else
                r.AddError(errorId(f.code), f.code);
            break;
        }
        case F::File: r.AddQuoted(l.GetIntDef(f.field, 0) == 1 ? l.Ref(f.extra) : std::string()); break;
        case F::Path: r.AddQuoted(FtpFilePattern(l, f.field, f.extra)); break;
        }
    }
    return Write(r);
}

// --- Cameras ---------------------------------------------------------------------------------

void TQz2Export::WriteCameras()
{
    ShowProgress("check_camera");
    AddSectionTitle("Kamera");
    // Both lists are grouped before the loop, so each camera finds its mails and FTP outputs with
    // one look-up.
    const TOwned mails = byOwner(project_, listOf(15001));
    const TOwned ftps = byOwner(project_, listOf(15002));
    for (int i : listOf(15000)) {
        const TQz2Line l(project_.GetLine(i));
        const int id = l.GetIntDef(2, 0);
        const std::string number = std::to_string(ExportNumberOf(i, 0));
        TQz2Stamm r(15000, 1040);
        r.AddRaw(number);
        r.AddQuoted(l.Ref(8));
        r.AddRequiredQuoted(id, 167, l.Ref(4));
        r.AddUrlPath(id, 166, l.Ref(5));
        r.AddInt(int64_t(l.GetIntDef(6, 0)) + 1);
        r.AddInt(l.GetIntDef(7, 0));
        // Field 9 counts only while field 7 is 1, and must then be at least 200. Otherwise 200 is
        // written and whatever stands in field 9 raises no error.
        if (l.GetIntDef(7, 0) == 1)
            r.AddIntInRange(id, 67, l.Ref(9), 200, kAtLeast);
        else
            r.AddInt(200);
        r.AddNumber(id, 68, l.Ref(10), true);
        r.AddNumber(id, 69, l.Ref(11), true);
        r.AddPort(id, 141, l.Ref(12));
        r.AddIntInRange(id, 142, l.Ref(13), 0, kAtLeast);
        // Fields 15 and 16 are required together once field 14 is 1. Otherwise two empty texts
        // take their places, so the record has the same number of values either way.
        if (l.GetIntDef(14, 0) == 1) {
            r.AddRequiredQuoted(id, 307, l.Ref(15));
            r.AddRequiredQuoted(id, 307, l.Ref(16));
        } else {
            r.AddQuoted("");
            r.AddQuoted("");
        }
        Write(r);
        // The mails and FTP outputs follow their camera's record and carry the number written
        // there.
        WriteCameraMails(id, number, ownedBy(mails, id));
        WriteCameraFtps(id, number, ownedBy(ftps, id));
    }
}

void TQz2Export::WriteCameraMails(int cameraId, const std::string& cameraNumber, const std::vector<int>& mails)
{
    // Errors here are reported under the camera's ID, not under that of the mail line.
    for (int i : mails) {
        const TQz2Line l(project_.GetLine(i));
        TQz2Stamm r(15000, 8002);
        r.AddRaw(numbers_[size_t(i)]);
        r.AddQuoted(l.Ref(5));
        r.AddRaw(cameraNumber);
        r.AddQuoted(l.Ref(6));
        r.AddInteger(cameraId, 102, l.Ref(7));
        r.AddInteger(cameraId, 103, l.Ref(8));
        Write(r);
    }
}

void TQz2Export::WriteCameraFtps(int cameraId, const std::string& cameraNumber, const std::vector<int>& ftps)
{
    for (int i : ftps) {
        const TQz2Line l(project_.GetLine(i));
        TQz2Stamm r(15002, 8047);
        r.AddRaw(numbers_[size_t(i)]);
        r.AddInt(int64_t(l.GetIntDef(6, 0)) + 1);
        r.AddRaw(cameraNumber);
        // The date-folder settings lie in fields 9 to 13 of this line and the free name in field
        // 5.
        r.AddQuoted(FtpFilePattern(l, 9, 5));
        r.AddInteger(cameraId, 102, l.Ref(7));
        r.AddInteger(cameraId, 103, l.Ref(8));
        Write(r);
    }
}

// --- Data archives -----------------------------------------------------------------------------

void TQz2Export::WriteDataArchives()
{
    ShowProgress("check_archive");
    AddSectionTitle("Archiv");
    // These sub-lines are the archived items and the mail, HTTP and FTP outputs in one list. The
    // writers below each pick their own types from it, which fixes the order of the records
    // whatever the order of the lines.
    const TOwned subs = byOwner(project_, listOf(16201));
    for (int i : listOf(16200)) {
        const TQz2Line l(project_.GetLine(i));
        const int id = l.GetIntDef(2, 0);
        const std::string& number = numbers_[size_t(i)];
        TQz2Stamm r(16200, 4100);
        r.AddRaw(number);
        r.AddIntInRange(id, 83, l.Ref(4), 0, limits_.MaxDataArchiveSize);
        // Field 6 is checked only while field 5 is 1; otherwise 0 is written and a leftover value
        // does no harm.
        if (l.GetIntDef(5, 0) == 1)
            r.AddIntInRange(id, 84, l.Ref(6), 1, kAtLeast);
        else
            r.AddInt(0);
        r.AddInteger(id, 85, l.Ref(7));
        r.AddRaw(l.Ref(8));
        Write(r);
        const std::vector<int>& owned = ownedBy(subs, id);
        const int64_t items = WriteDataArchiveItems(id, number, l.GetPathName(3), owned);
        WriteDataArchiveMail(id, number, owned);
        WriteDataArchiveHttp(id, number, owned);
        WriteDataArchiveFtp(id, number, owned);
        // The volume is the number of items times the archive size in field 4: 10 items at size
        // 5000 make 50,000. It is worked out in 64 bits because the product of two ints may not
        // fit in one. A size that cannot be read counts 0.
        const int64_t volume = items * ParseInt(l.Ref(4)).value_or(0);
        if (volume > limits_.MaxDataArchiveVolume)
            errors_.push_back(FormatErrorLine(id, 16200, 275, -1, {}));
        // Added even when this archive is over its own limit, so the sum covers each archive of
        // the section.
        DataArchiveSum += volume;
    }
}

// Writes the archive's items and returns their count, which the caller needs for the volume. The
// caption serves the check of the item's source.
int TQz2Export::WriteDataArchiveItems(int archiveId, const std::string& archiveNumber, const std::string& caption,
                                      const std::vector<int>& subs)
{
    int count = 0;
    for (int i : subs) {
        if (project_.IDIndex.GetType(i) != 16201)
            continue;
        const TQz2Line l(project_.GetLine(i));
        TQz2Stamm r(16200, 4101);
        r.AddRaw(archiveNumber);
        r.AddQuoted(l.Ref(4));
        r.AddQuoted(l.Ref(7));
        r.AddRef(Refs(), archiveId, i, 1, 86);
        // The number of decimals must be a whole number from 0 up before it is turned into a
        // format; anything else gives error 87.
        if (IsIntAtLeast(l.Ref(6), 0))
            r.AddQuoted(AlarmValueFormat(l.Ref(6)));
        else
            r.AddError(archiveId, 87);
        r.AddRaw(l.Ref(8));
        // This check works on the record, so it has to come before the record is written.
        r.CheckSourceRefNamed(project_, i, 1, archiveId, 333, caption);
        Write(r);
        // The count goes up after the write. With a limit of 100, item 101 is still written, then
        // error 274 is added once and the loop ends with a count of 101, so a long list does not
        // repeat the error.
        if (++count > limits_.MaxDataArchiveItems) {
            errors_.push_back(FormatErrorLine(archiveId, 16200, 274, -1, {}));
            break;
        }
    }
    return count;
}

// Passes on the sub-lines of one type in project order and leaves the others to the neighbouring
// calls.
void TQz2Export::writeOutputsOfType(int type, int sourceId, const std::string& sourceNumber,
                                    const std::vector<int>& subs)
{
    for (int i : subs)
        if (project_.IDIndex.GetType(i) == type)
            WriteOutput(i, sourceId, sourceNumber);
}

void TQz2Export::WriteDataArchiveMail(int archiveId, const std::string& number, const std::vector<int>& subs)
{
    // While the project's e-mail switch is off, the outputs are left out without being checked, so
    // mistakes in them raise no errors. The HTTP and FTP writers do the same with their own
    // switches.
    if (project_.EmailFlag)
        writeOutputsOfType(16202, archiveId, number, subs);
}

void TQz2Export::WriteDataArchiveHttp(int archiveId, const std::string& number, const std::vector<int>& subs)
{
    if (project_.HttpFlag)
        writeOutputsOfType(16204, archiveId, number, subs);
}

void TQz2Export::WriteDataArchiveFtp(int archiveId, const std::string& number, const std::vector<int>& subs)
{
    if (project_.FtpFlag)
        writeOutputsOfType(16203, archiveId, number, subs);
}

// --- Message archives and status pages -----------------------------------------------------------

void TQz2Export::WriteMessageArchives()
{
    ShowProgress("check_archive");
    AddSectionTitle("Meldungen");
    // List 16301 holds the messages together with the archives' outputs; WriteMessageArchiveLines
    // tells them apart by type.
    const TOwned subs = byOwner(project_, listOf(16301));
    for (int i : listOf(16300)) {
        const TQz2Line l(project_.GetLine(i));
        const int id = l.GetIntDef(2, 0);
        const std::string& number = numbers_[size_t(i)];
        TQz2Stamm r(16300, 4121);
        r.AddRaw(number);
        r.AddIntInRange(id, 83, l.Ref(4), 0, limits_.MaxMsgArchiveSize);
        r.AddRaw(l.Ref(5));
        Write(r);
        WriteMessageArchiveLines(id, number, ownedBy(subs, id));
        // The size is added whether or not it passed the range check above; text that is no number
        // adds 0.
        MsgArchiveSum += ParseInt(l.Ref(4)).value_or(0);
    }
}

void TQz2Export::WriteMessageArchiveLines(int archiveId, const std::string& archiveNumber,
                                          const std::vector<int>& subs)
{
    for (int i : subs) {
        // Outputs are written where they stand among the messages, so the records follow project
        // order here, unlike those of the data archives.
        if (project_.IDIndex.GetType(i) != 16301) {
            WriteOutput(i, archiveId, archiveNumber);
            continue;
        }
        const TQz2Line l(project_.GetLine(i));
        TQz2Stamm r(16300, 4122);
        r.AddRaw(archiveNumber);
        r.AddRaw(numbers_[size_t(i)]);
        const std::string& k = l.Ref(4);
        // The key must be an identifier that no other message uses, in this archive or another,
        // with upper and lower case taken as equal. Error 247 stands for all three failures:
        // empty, malformed and repeated.
        if (!k.empty() && IsIdentifier(k) && usedOnce(msgKeyCounts(), k))
            r.AddQuoted(k);
        else
            r.AddError(archiveId, 247);
        r.AddQuoted(l.Ref(5));
        r.AddQuoted(l.Ref(6));
        r.AddIntInRange(archiveId, 163, l.Ref(7), 0, kAtLeast);
        r.AddRaw(l.Ref(8));
        Write(r);
    }
}

void TQz2Export::WriteStatusPages()
{
    ShowProgress("check_archive");
    AddSectionTitle("Status-Seite");
    const TOwned subs = byOwner(project_, listOf(16401));
    for (int i : listOf(16400)) {
        // The page's record carries nothing but its number, so the ID is taken from the index and
        // the line itself is not read.
        const int id = project_.IDIndex.GetID(i);
        const std::string& number = numbers_[size_t(i)];
        TQz2Stamm r(16400, 4110);
        r.AddRaw(number);
        Write(r);
        WriteStatusPageLines(id, number, ownedBy(subs, id));
    }
}

void TQz2Export::WriteStatusPageLines(int pageId, const std::string& pageNumber, const std::vector<int>& subs)
{
    for (int i : subs) {
        // As with the message archives, lines that are not entries of the page go to WriteOutput,
        // which skips types it has no layout for.
        if (project_.IDIndex.GetType(i) != 16401) {
            WriteOutput(i, pageId, pageNumber);
            continue;
        }
        const TQz2Line l(project_.GetLine(i));
        TQz2Stamm r(16400, 4111);
        r.AddRaw(pageNumber);
        r.AddQuoted(l.Ref(4));
        r.AddRef(Refs(), pageId, i, 1, 206);
        // The decimals are read without a check here ("x" counts 0).
        r.AddQuoted(AlarmValueFormat(l.Ref(6)));
        r.AddQuoted(l.Ref(7));
        Write(r);
    }
}

// --- Camera archives and the bus telegram log ------------------------------------------------------

void TQz2Export::WriteCameraArchives()
{
    ShowProgress("check_archive");
    AddSectionTitle("Kamera-Archiv");
    for (int i : listOf(16100)) {
        const TQz2Line l(project_.GetLine(i));
        const int id = l.GetIntDef(2, 0);
        TQz2Stamm r(16100, 8024);
        r.AddRaw(numbers_[size_t(i)]);
        r.AddQuoted(l.Ref(7));
        r.AddQuoted(l.Ref(8));
        r.AddQuotedText(l.Ref(9));
        r.AddRef(Refs(), id, i, 1, 155);
        r.AddRaw(l.Ref(10));
        r.AddIntInRange(id, 156, l.Ref(5), 1, limits_.MaxCamArchiveSize);
        r.AddIntInRange(id, 157, l.Ref(6), 0, kAtLeast);
        Write(r);
        // Counted as in the other archives: the size as it stands in the line, 0 if unreadable.
        CamArchiveSum += ParseInt(l.Ref(5)).value_or(0);
    }
}

void TQz2Export::WriteBusMonitor()
{
    AddSectionTitle("EIB-Monitor");
    // A project whose log was never opened has no settings to write.
    if (const int i = remembered(16600); i >= 0) {
        const TQz2Line l(project_.GetLine(i));
        TQz2Stamm r(16600, 8059);
        // The log has no owner ID to report, so its errors are filed under the fixed ID 1, here
        // and in its outputs.
        r.AddIntInRange(1, 209, l.Ref(3), 0, limits_.MaxEibProtSize);
        // While field 6 is 1, a plain 0 takes the place of the reference, and a missing or broken
        // reference is then no error.
        if (l.GetIntDef(6, 0) == 1)
            r.AddInt(0);
        else
            r.AddRef(Refs(), 1, i, 1, 210);
        r.AddRaw(l.Ref(5));
        r.AddInt(l.GetIntDef(7, 0));
        r.AddInt(l.GetIntDef(8, 0));
        Write(r);
    }
    // Outside the block above, so the outputs are written even when there is no settings line.
    WriteBusMonitorOutputs();
}

void TQz2Export::WriteBusMonitorOutputs()
{
    // The layouts for the log's outputs have no place for a source number, so an empty one is
    // passed.
    for (int i : listOf(16601))
        WriteOutput(i, 1, {});
}

// --- System lists ------------------------------------------------------------------------------------

void TQz2Export::WriteListHttp()
{
    AddSectionTitle("Listen HTTP-Abruf");
    // The list may hold 16522 and 16532 lines beside 16512. WriteOutput chooses the layout by the
    // type of each line, so one loop does for all of them. There is no source, hence ID 0 and no
    // number; the mail and FTP lists below work the same way.
    for (int i : listOf(16512))
        WriteOutput(i, 0, {});
}

void TQz2Export::WriteListMail()
{
    AddSectionTitle("Listen Mail-Versand");
    for (int i : listOf(16511))
        WriteOutput(i, 0, {});
}

void TQz2Export::WriteListFtp()
{
    AddSectionTitle("Listen FTP-Versand");
    for (int i : listOf(16513))
        WriteOutput(i, 0, {});
}

} // namespace qz
