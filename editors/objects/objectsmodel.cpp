/*
 * Moves communication objects between text files and project lines: a group-address printout and
 * an OPC export come in, CSV goes both ways. Each import first indexes the object lines already
 * there, by address or for CSV by ID, then walks the rows, changes the matching line or adds a new
 * one, and returns counts. The indexes hold line numbers, so no line may be removed or moved while
 * an import runs. Field positions are shared by all of them: 4 is the format, 15 the group
 * address, 16 to 20 the flags and 21 the UID that goes with flag 20.
 */
#include "editors/objects/objectsmodel.h"

#include "core/app/qz2app.h"
#include "forms/validators.h"
#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/strings.h"

#include <set>
#include <unordered_map>
#include <unordered_set>

namespace qz {

namespace {

bool isObjectType(int t) { return t == 11001 || t == 11002; }

// Takes off one surrounding pair of quotes and leaves inner ones alone. The length check keeps a
// lone quote character from counting as both ends.
std::string unquote(std::string_view s)
{
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
        return std::string(s.substr(1, s.size() - 2));
    return std::string(s);
}

// Text that is no number, a negative one or one from kFormatCount on becomes format 0, so the
// result is always in range.
int formatOf(std::string_view text)
{
    const auto v = ParseInt(text);
    return v && *v >= 0 && *v < kFormatCount ? *v : 0;
}

// Normalises a flag to one digit: "5" gives "1", while "0", an empty cell or a word gives "0".
std::string flagOf(std::string_view text)
{
    const auto v = ParseInt(text);
    return v && *v != 0 ? "1" : "0";
}

// Fields 4 to 7 of an object brought to the data format.
void applyFormat(TQz2Line& l, int format)
{
    // The four fields change together, because code, minimum and maximum are derived from the
    // format; setting field 4 alone would leave the limits of the old format.
    l.SetInt(4, format);
    l.SetInt(5, App().GetDataTypeCode(format));
    l.SetStr(6, App().GetDataTypeMinText(format));
    l.SetStr(7, App().GetDataTypeMaxText(format));
}

// A created bus object with all 21 fields, so that the CSV's Rem column and
// the editor find what they expect.
std::string importedObjectLine(int id, const std::string& path, int format, const std::string& name,
                               const std::string& address, bool known)
{
    const TQz2App& a = App();
    const std::string obj = "COBJ" + std::to_string(id);
    // The position of each entry matters: the address has to be the fifteenth, where the imports
    // look for it, and known fills field 19, which the CSV shows as Transmit.
    return JoinFields({"11002", std::to_string(id), path, std::to_string(format),
                       std::to_string(a.GetDataTypeCode(format)), a.GetDataTypeMinText(format),
                       a.GetDataTypeMaxText(format), "0", "", obj, obj, name, "", "0", address, "0", "0", "0",
                       known ? "1" : "0", "0", "0"});
}

// For single names before they are joined with backslashes; a whole path goes through CleanPath
// instead, which keeps its separators.
std::string maskPart(std::string_view s) { return CleanText(MaskPathChars(s)); }

} // namespace

// --- Object lines ---------------------------------------------------------------

std::string NewObjectLine(int lineType, int id, const std::string& path)
{
    // Builds all 21 fields with format 0, no group address in field 15 and field 19 switched on.
    // ID 5 gives "OBJ5" in fields 10 and 11, whereas the imports write "COBJ5".
    const std::string i = std::to_string(id);
    return std::to_string(lineType) + "|" + i + "|" + path + "|0|0|0|1|0||OBJ" + i + "|OBJ" + i
           + "|||1||0|0|0|1|0|0";
}

// Gives -1 for an ID of 0 or less, for an ID the index does not find and for a line whose field 4
// is no number.
int ObjectFormat(const TQz2Project& p, int id)
{
    if (id <= 0)
        return -1;
    const int i = p.IDIndex.FindID(id);
    if (i < 0)
        return -1;
    return TQz2Line(p.GetLine(i)).GetIntDef(4, -1);
}

// Only lengthens: "7" at width 3 gives "007", and a text already longer than the width stays
// whole.
std::string PadZeros(std::string_view text, int width)
{
    std::string s(text);
    if (int(s.size()) < width)
        s.insert(0, size_t(width) - s.size(), '0');
    return s;
}

// Makes plain text comparison follow the numbers: "1/2/3" becomes "01/2/003" and "1/20" becomes
// "01/0020". The middle part of three stays as written. Any other number of parts gives an empty
// key.
std::string AddressSortKey(std::string_view address)
{
    const std::vector<std::string> parts = SplitTokens(address, '/');
    if (parts.size() == 2)
        return PadZeros(parts[0], 2) + "/" + PadZeros(parts[1], 4);
    if (parts.size() == 3)
        return PadZeros(parts[0], 2) + "/" + parts[1] + "/" + PadZeros(parts[2], 3);
    return {};
}

std::string CleanText(std::string_view text) { return FilterText(text); }

// Cleans the path piece by piece and puts the backslashes back itself, so the text filter never
// sees a separator. Empty pieces stay, so the number of levels does not change.
std::string CleanPath(std::string_view path)
{
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t end = path.find('\\', start);
        out += CleanText(path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        out += '\\';
        start = end + 1;
    }
    return out;
}

uint64_t TextFileCap() { return FileSizeCap(FileKind::Other); }

std::optional<std::vector<std::string>> ReadCp1252Lines(const std::string& path, std::string* error)
{
    std::optional<std::string> data = ReadFile(path, FileKind::Other, error);
    if (!data)
        return std::nullopt;
    // Only a file that starts with the UTF-8 byte order mark is converted; other files are taken
    // as cp1252 already. The mark is cut off, since it would otherwise stick to the first field of
    // the first line and spoil comparisons with it.
    if (StartsWith(*data, "\xEF\xBB\xBF"))
        *data = Utf8ToCp1252(std::string_view(*data).substr(3));
    return SplitLines(*data);
}

// --- Tables -------------------------------------------------------------------------

std::vector<TImportLanguage> ParseImportTable(const std::vector<std::string>& lines)
{
    std::vector<TImportLanguage> out;
    for (const std::string& raw : lines) {
        if (Trim(raw).empty())
            continue;
        TQz2Line l(raw);
        TImportLanguage g;
        g.name = l.GetStr(1);
        g.mainKey = l.GetStr(2);
        g.middleKey = l.GetStr(3);
        g.groupKey = l.GetStr(4);
        g.mainPrefix = l.GetStr(5);
        g.middlePrefix = l.GetStr(6);
        // From field 7 on, keyword and format alternate: ten fields give the pairs (7, 8) and (9,
        // 10). A keyword without a number gets format 0, and at most 100 pairs are taken.
        for (int f = 7; f <= l.Count() && g.types.size() < 100; f += 2)
            g.types.emplace_back(l.GetStr(f), l.GetIntDef(f + 1, 0));
        out.push_back(std::move(g));
    }
    return out;
}

std::vector<TOpcItem> ParseOpcTable(const std::vector<std::string>& lines)
{
    std::vector<TOpcItem> out;
    for (const std::string& raw : lines) {
        if (raw.empty())
            continue;
        // Two columns split at a tab: the type text and its format, which is 0 when missing or no
        // number. The order of the lines is kept, because ImportOpc takes the first match.
        TQz2Line l = TQz2Line::CreateWithDelimiter(raw, '\t');
        out.push_back({l.GetStr(1), l.GetIntDef(2, 0)});
    }
    return out;
}

// --- Group-address printout -----------------------------------------------------------

TImportCounts ImportGroupList(TQz2Project& p, const TImportLanguage& lang, const std::vector<std::string>& lines,
                              const TImportOptions& options, const TProgressFn& progress)
{
    TImportCounts counts;
    std::unordered_map<std::string, int> keywords; // first pair of a keyword wins
    for (const auto& [k, f] : lang.types)
        keywords.emplace(k, f);

    // Bus objects by address (first in table order); created ones join it, so
    // a repeated address in one printout makes one object, not two objects
    // that the compiler would refuse as duplicates.
    std::unordered_map<std::string, int> byAddress;
    // Line indexes of the objects this run added. They tell a repeated address in the printout
    // from an object that was in the project before; the two are treated differently below.
    std::unordered_set<int> createdHere;
    for (int i = 0; i < p.LineCount(); ++i)
        if (p.IDIndex.GetType(i) == 11002)
            byAddress.emplace(TQz2Line(p.GetLine(i)).GetStr(15), i);

    // Links wait in this queue until all rows are read, because a further address may belong to a
    // group that comes later in the printout.
    struct Queued {
        int id, format;
        std::string further;
        bool created;
    };
    std::vector<Queued> queue;

    const int n = int(lines.size());
    // All rows are split in advance, since the search below a group row looks ahead and the main
    // loop may pass the same rows again.
    std::vector<std::vector<std::string>> cols(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        cols[size_t(i)] = SplitTokens(lines[size_t(i)], ';');
    auto isHeader = [&](int i) {
        const std::string& c = cols[size_t(i)].empty() ? lines[size_t(i)] : cols[size_t(i)][0];
        return c == lang.mainKey || c == lang.middleKey || c == lang.groupKey;
    };
    // Columns count from 1, and one that the row does not have reads as empty, so short rows need
    // no check of their own.
    auto col = [&](int i, int c) -> std::string {
        const auto& v = cols[size_t(i)];
        return c >= 1 && c <= int(v.size()) ? v[size_t(c - 1)] : std::string();
    };

    std::string mainFolder, middleFolder, groupName, groupAddress, typeKey, fallback, further;
    // open: a group row was read and no main or middle row came since. examined: the rows below
    // that group were already searched, so what is left of them is just stepped over.
    bool open = false, examined = false;
    int keyColumn = 0;

    // Imports the group held in the variables above; the caller must have settled typeKey and
    // further first. A group without a type keyword is dropped uncounted unless options.empty asks
    // for it, and it then gets format 0.
    auto importGroup = [&] {
        if (typeKey.empty() && !options.empty)
            return;
        const auto kw = keywords.find(typeKey);
        const bool known = !typeKey.empty() && kw != keywords.end();
        const int format = known ? kw->second : 0;
        const auto found = byAddress.find(groupAddress);
        if (found != byAddress.end()) {
            const int index = found->second;
            TQz2Line l(p.GetLine(index));
            if (createdHere.count(index)) {
                // A repeat of a group made by this import: no second object,
                // but its further addresses still link.
                ++counts.skipped;
                if (!further.empty())
                    queue.push_back({l.GetIntDef(2, -1), l.GetIntDef(4, -1), further, false});
                return;
            }
            // An object that existed before is synced and linked for every
            // group that names its address.
            if (options.sync) {
                // Sync touches the format and its limits only; the object keeps its path, name and
                // flags.
                applyFormat(l, format);
                p.SetLineEx(index, l.GetText(), false);
                ++counts.synced;
            }
            if (options.centrals && !further.empty())
                queue.push_back({l.GetIntDef(2, -1), l.GetIntDef(4, -1), further, false});
            return;
        }
        // The folder path is main, middle and group name. The middle level is left out when empty,
        // so that no empty folder level arises.
        const int id = p.NewID();
        std::string path = maskPart(mainFolder);
        if (!middleFolder.empty())
            path += "\\" + maskPart(middleFolder);
        path += "\\" + maskPart(groupName);
        const int index = p.AddLine(importedObjectLine(id, path, format, CleanText(groupName),
                                                       CleanText(groupAddress), known),
                                    false);
        byAddress.emplace(groupAddress, index);
        createdHere.insert(index);
        ++counts.created;
        if (!further.empty())
            queue.push_back({id, format, further, true});
    };

    // The loop head does not advance i, so each branch, the error handler included, has to move it
    // forward or the import would never end.
    for (int i = 0; i < n;) {
        if (progress)
            progress(i, n);
        try {
            if (lines[size_t(i)].empty()) {
                ++i;
                continue;
            }
            const std::string c1 = col(i, 1);
            if (c1 == lang.mainKey) {
                std::string number = col(i, 3);
                // A one-digit main number gets a leading zero, "1" becoming "01", so that folders
                // 1 to 99 sort as numbers.
                if (number.size() == 1)
                    number = "0" + number;
                mainFolder = lang.mainPrefix + number + "/" + col(i, 2);
                // A new main group ends the middle folder of the one before; groups that follow
                // directly would otherwise be filed under it.
                middleFolder.clear();
                groupName.clear();
                open = false;
                ++i;
            } else if (c1 == lang.middleKey) {
                middleFolder = lang.middlePrefix + col(i, 3) + "/" + col(i, 2);
                groupName.clear();
                open = false;
                ++i;
            } else if (c1 == lang.groupKey) {
                groupName = col(i, 2);
                groupAddress = col(i, 3);
                // What the previous group found must not leak into this one: an old typeKey or
                // list of further addresses would be taken for its own.
                typeKey.clear();
                fallback.clear();
                further.clear();
                keyColumn = 0;
                open = true;
                examined = false;
                ++i;
            } else if (open && !groupName.empty() && !examined) {
                // Set before the search, so that after an exception in it the following rows are
                // stepped over instead of being searched again for the same group.
                examined = true;
                bool taken = false;
                int j = i;
                for (; j < n; ++j) {
                    if (lines[size_t(j)].empty())
                        continue;
                    if (isHeader(j))
                        break;
                    const auto& v = cols[size_t(j)];
                    // The first cell that equals a keyword fixes the column for this group and is
                    // remembered as fallback. Later rows are tested in that column only.
                    if (keyColumn == 0)
                        for (size_t k = 0; k < v.size(); ++k)
                            if (keywords.count(v[k])) {
                                keyColumn = int(k) + 1;
                                fallback = v[k];
                                break;
                            }
                    if (keyColumn > 0 && keyColumn <= int(v.size()) && keywords.count(v[size_t(keyColumn - 1)])) {
                        // The last cell lists addresses, and a row counts when the first is the
                        // group's own. For group "1/2/3" the cell "1/2/3 1/2/7 1/2/9" sets typeKey
                        // from this row and further to "1/2/7 1/2/9".
                        const std::vector<std::string> words = SplitTokens(Trim(v.back()), ' ');
                        if (!words.empty() && words[0] == groupAddress) {
                            typeKey = v[size_t(keyColumn - 1)];
                            std::string rest;
                            for (size_t w = 1; w < words.size(); ++w)
                                if (!words[w].empty())
                                    rest += (rest.empty() ? "" : " ") + words[w];
                            further = rest;
                            taken = true;
                            ++j;
                            break;
                        }
                    }
                }
                // No row starts with the group's own address: the first keyword seen decides,
                // without any links. If there was none either, typeKey is empty and options.empty
                // decides.
                if (!taken)
                    typeKey = fallback;
                importGroup();
                // Goes on behind the row that was used, or at the next header, which has to be
                // read by the main loop.
                i = j;
            } else {
                ++i;
            }
        } catch (const std::exception&) {
            ++i; // a faulty line costs only itself
        }
    }

    if (options.centrals && !queue.empty()) {
        // Bus objects by address in table order, created ones included.
        std::unordered_map<std::string, std::vector<int>> all;
        std::set<std::pair<int, int>> links; // (owner, target) of central lines
        // A fresh index is needed, because byAddress keeps one object per address while the choice
        // below needs all of them. Central lines already in the project go into links, so
        // importing the same printout twice adds none again.
        for (int i = 0; i < p.LineCount(); ++i) {
            const int t = p.IDIndex.GetType(i);
            if (t == 11002)
                all[TQz2Line(p.GetLine(i)).GetStr(15)].push_back(i);
            else if (t == 11004)
                links.emplace(p.IDIndex.GetField3(i), TQz2Line(p.GetLine(i)).GetIntDef(4, -1));
        }
        for (size_t q = 0; q < queue.size(); ++q) {
            if (progress)
                progress(int(q), int(queue.size()));
            const Queued& item = queue[q];
            // A -1 comes from an existing line whose ID or format field holds no number; it can
            // own no link.
            if (item.id < 0 || item.format < 0)
                continue;
            for (const std::string& address : SplitTokens(item.further, ' ')) {
                const auto it = all.find(address);
                if (it == all.end())
                    continue;
                int target = -1;
                // Only an object of the owner's format can be the target, and the first in table
                // order wins. If the address has objects of other formats only, no link is made.
                for (int index : it->second) {
                    TQz2Line t(p.GetLine(index));
                    if (t.GetIntDef(4, -1) == item.format) {
                        target = t.GetIntDef(2, -1);
                        break;
                    }
                }
                if (target < 0 || links.count({item.id, target}))
                    continue;
                // Owner 12 and target 15 give "11004|0|12|15". The pair is noted at once, so an
                // address listed twice still makes one line.
                p.AddLine("11004|0|" + std::to_string(item.id) + "|" + std::to_string(target), false);
                links.emplace(item.id, target);
                ++counts.centrals;
            }
        }
    }
    return counts;
}

// --- OPC export -------------------------------------------------------------------------

TImportCounts ImportOpc(TQz2Project& p, const std::vector<TOpcItem>& types, const std::vector<std::string>& lines,
                        bool sync, const TProgressFn& progress)
{
    TImportCounts counts;
    std::unordered_map<std::string, int> byAddress;
    std::unordered_set<int> createdHere;
    for (int i = 0; i < p.LineCount(); ++i)
        if (p.IDIndex.GetType(i) == 11002)
            byAddress.emplace(TQz2Line(p.GetLine(i)).GetStr(15), i);

    const int n = int(lines.size());
    // Starts at 1: the first line is never taken as an item.
    for (int r = 1; r < n; ++r) {
        if (progress)
            progress(r, n);
        const std::string& raw = lines[size_t(r)];
        if (raw.empty())
            continue;
        const std::vector<std::string> f = SplitTokens(raw, '\t');
        // An item has exactly five tab-separated columns, of which the first three are used. Other
        // rows count as skipped, whereas empty lines are passed over uncounted.
        if (f.size() != 5) {
            ++counts.skipped;
            continue;
        }
        // The first column is "main.middle.address" with one or both names optional. More than
        // three parts leave the address empty, and the row is then skipped below.
        const std::vector<std::string> parts = SplitTokens(f[0], '.');
        std::string mainName, middleName, address;
        if (parts.size() == 1) {
            address = parts[0];
        } else if (parts.size() == 2) {
            mainName = parts[0];
            address = parts[1];
        } else if (parts.size() == 3) {
            mainName = parts[0];
            middleName = parts[1];
            address = parts[2];
        }
        const std::vector<std::string> a = SplitTokens(address, '/');
        std::string mainFolder, middleFolder;
        // The folder numbers come from the address, the folder names from the dotted parts.
        // "Light.Ground.1/2/3" with the name "Lamp" gives "01 Light\2 Ground\Lamp"; without a
        // middle name that level is missing.
        if (parts.size() >= 2 && !a.empty()) {
            std::string m = a[0];
            if (m.size() == 1)
                m = "0" + m;
            mainFolder = m + " " + maskPart(mainName);
        }
        if (parts.size() == 3 && a.size() >= 2)
            middleFolder = a[1] + " " + maskPart(middleName);
        const std::string name = maskPart(f[1]);
        std::string path;
        const std::string* pieces[] = {&mainFolder, &middleFolder, &name};
        for (const std::string* s : pieces)
            if (!s->empty())
                path += (path.empty() ? "" : "\\") + *s;
        // Cleaned before the lookup, so that the key is the same text that a created line carries
        // in field 15.
        address = CleanText(address);
        if (path.empty() || address.empty()) {
            ++counts.skipped;
            continue;
        }
        int format = 0;
        // The type text may stand anywhere in the third column and the first table entry that fits
        // wins, so a longer text must come before a shorter one contained in it. Empty entries are
        // left out because they would fit every row. Without a match the format stays 0.
        for (const TOpcItem& t : types)
            if (!t.type.empty() && f[2].find(t.type) != std::string::npos) {
                format = t.format;
                break;
            }
        const auto found = byAddress.find(address);
        if (found != byAddress.end()) {
            // A repeat of an address created in this run is skipped even with sync, so the first
            // row decides its format.
            if (createdHere.count(found->second) || !sync) {
                ++counts.skipped;
                continue;
            }
            TQz2Line l(p.GetLine(found->second));
            applyFormat(l, format);
            p.SetLineEx(found->second, l.GetText(), false);
            ++counts.synced;
            continue;
        }
        const int id = p.NewID();
        const int index = p.AddLine(importedObjectLine(id, path, format, name, address, true), false);
        byAddress.emplace(address, index);
        createdHere.insert(index);
        ++counts.created;
    }
    return counts;
}

// --- CSV ------------------------------------------------------------------------------------

const char* const kCsvHeaderBare = "ID;Text;Format;Default;Min;Max;Step;List;GrpAdr;Scan;Change;Read;Transmit;Rem";

// The second accepted form of the heading, with each name in quotes: "ID";"Text" and so on. Both
// forms come from one list, so they cannot drift apart.
std::string CsvHeaderQuoted()
{
    std::string out;
    for (const std::string& name : SplitTokens(kCsvHeaderBare, ';'))
        out += (out.empty() ? "\"" : ";\"") + name + "\"";
    return out;
}

std::string BuildCsvRow(const std::string& objectLine)
{
    TQz2Line l(objectLine);
    // Lines of other types give an empty row.
    if (!isObjectType(l.GetIntDef(1, 0)))
        return {};
    auto q = [&](int f) { return "\"" + l.GetStr(f) + "\""; };
    auto i = [&](int f) { return std::to_string(l.GetIntDef(f, 0)); };
    // Fields 10 to 14 and the UID in field 21 are left out, so a sync cannot bring them back from
    // the file. The order has to match the heading and the column numbers used in SyncObjectsCsv.
    return q(2) + ";" + q(3) + ";" + i(4) + ";" + q(5) + ";" + q(6) + ";" + q(7) + ";" + q(8) + ";" + q(9) + ";"
           + q(15) + ";" + i(16) + ";" + i(17) + ";" + i(18) + ";" + i(19) + ";" + i(20);
}

std::string CsvFileText(const std::vector<std::string>& rows) { return JoinLines(rows, "\r\n"); }

// A semicolon inside quotes does not split, and the quotes stay in the cell for the caller to
// remove: "a;b";5 gives the cells "a;b" with its quotes and 5. An empty row gives one empty cell.
std::vector<std::string> SplitCsvRow(std::string_view row)
{
    std::vector<std::string> out(1);
    bool quoted = false;
    for (char c : row) {
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

TCsvSyncCounts SyncObjectsCsv(TQz2Project& p, const std::vector<std::string>& lines, int pageType, bool create,
                              bool update, const TProgressFn& progress)
{
    TCsvSyncCounts counts;
    // The heading must match one of the two forms exactly; otherwise the project stays untouched
    // and headerOk is not set.
    if (lines.empty() || (lines[0] != CsvHeaderQuoted() && lines[0] != kCsvHeaderBare))
        return counts;
    counts.headerOk = true;
    const int total = p.LineCount() + int(lines.size()) - 1;
    std::unordered_map<int, int> byId; // first object line of each ID
    for (int i = 0; i < p.LineCount(); ++i) {
        if (isObjectType(p.IDIndex.GetType(i)))
            byId.emplace(p.IDIndex.GetID(i), i);
        if (progress && i % 256 == 0)
            progress(i, total);
    }
    // Taken before any row adds a line, so the progress value ends exactly at total.
    const int base = p.LineCount();
    for (size_t r = 1; r < lines.size(); ++r) {
        if (progress)
            progress(base + int(r), total);
        const std::vector<std::string> c = SplitCsvRow(lines[r]);
        if (c.size() != 14) {
            ++counts.skipped;
            continue;
        }
        auto text = [&](size_t k) { return CleanText(Trim(unquote(c[k]))); };
        const std::string path = CleanPath(Trim(unquote(c[1])));
        // ID 0 asks for a new object. Its type is that of the page, so the row is skipped when the
        // page shows neither object type.
        if (create && (c[0] == "0" || c[0] == "\"0\"")) {
            if (pageType != 11001 && pageType != 11002) {
                ++counts.skipped;
                continue;
            }
            const int id = p.NewID();
            // Field 21 carries a UID only while the Rem flag is on, here as in the update below.
            const int uid = flagOf(c[13]) == "1" ? p.NewUID() : 0;
            const std::string obj = "COBJ" + std::to_string(id);
            // Cells count from 0: 3 to 7 fill fields 5 to 9, cell 8 fills the address in 15, and 9
            // to 13 fill the flags in 16 to 20.
            p.AddLine(JoinFields({std::to_string(pageType), std::to_string(id), path, std::to_string(formatOf(c[2])),
                                  text(3), text(4), text(5), text(6), text(7), obj, obj, "", "", "0", text(8),
                                  flagOf(c[9]), flagOf(c[10]), flagOf(c[11]), flagOf(c[12]), flagOf(c[13]),
                                  std::to_string(uid)}),
                      true);
            ++counts.created;
            continue;
        }
        // The ID as the export writes it, bare or in double quotes: "05" or
        // "+5" names no object.
        const std::string idText = unquote(c[0]);
        const auto id = ParseInt(idText);
        const bool exact = id && std::to_string(*id) == idText;
        const auto it = exact ? byId.find(*id) : byId.end();
        if (it == byId.end() || !update) {
            ++counts.skipped;
            continue;
        }
        const std::string before = p.GetLine(it->second);
        TQz2Line l(before);
        // Short lines (from an older import) are completed first, so that
        // every column of the row finds its field.
        l.PadTo(15, "");
        // The order of the two calls matters: up to 15 the gaps are filled with empty text, after
        // that with "0". The other way round, text fields would receive a "0".
        l.PadTo(kObjectFieldCount, "0");
        l.SetStr(3, path);
        // Unlike the other imports, default, minimum and maximum are taken from the row itself and
        // not derived from the format.
        l.SetInt(4, formatOf(c[2]));
        for (int f = 5; f <= 9; ++f)
            l.SetStr(f, text(size_t(f - 2)));
        l.SetStr(15, text(8));
        for (int f = 16; f <= 19; ++f)
            l.SetStr(f, flagOf(c[size_t(f - 7)]));
        const std::string rem = flagOf(c[13]);
        // Rewrites the flag also when only its spelling differs: a stored "2" with Rem "1" becomes
        // "1" but counts as still on, so the UID stays. A new UID is drawn only on the change from
        // off to on, and off clears it to 0.
        if (rem != (l.GetIntDef(20, 0) != 0 ? "1" : "0") || l.Ref(20) != rem) {
            const bool changed = (l.GetIntDef(20, 0) != 0) != (rem == "1");
            l.SetStr(20, rem);
            if (changed)
                l.SetInt(21, rem == "1" ? p.NewUID() : 0);
        }
        const std::string after = l.GetText();
        // A row that changes nothing is counted but not written back.
        if (after == before) {
            ++counts.unchanged;
            continue;
        }
        p.SetLine(it->second, after);
        ++counts.updated;
    }
    return counts;
}

} // namespace qz
