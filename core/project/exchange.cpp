// Exchange text: tags, header lines, files and packages.
#include "core/project/exchange.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "platform/ui.h"
#include "platform/zip.h"

#include <cerrno>

namespace qz {

// Reads and writes line-based exchange texts and the zip packages that carry them, with the tag,
// masking and type rules for their lines. For an import, ReadImportPackage has the package
// unpacked into the application's temp folder, then ParseExchangeText strips the header lines and
// leaves the body. For an export, SaveLookPackage asks for a path, has the data files written to
// the temp folder and lets WriteExchangePackage add the text and zip the whole folder. That folder
// is shared state: it stays filled after a successful open, for the data file helpers, while the
// package writers empty it when done.
std::string TagAttr(std::string_view body, std::string_view name)
{
    std::string head;
    head.reserve(name.size() + 3);
    head += ' ';
    head += name;
    head += "=\"";
    // The leading space in head makes the name match whole: asking for ID does not hit OLDID="12".
    // A missing attribute and an empty one both give an empty string.
    const size_t p = body.find(head);
    if (p == std::string_view::npos)
        return {};
    const size_t start = p + head.size();
    size_t q = start;
    while (true) {
        q = body.find('"', q);
        if (q == std::string_view::npos)
            return std::string(body.substr(start));
        // A quote closes the value only before a space or at the end of the body, so NAME="a"b"
        // yields a"b. A value that is never closed runs to the end.
        if (q + 1 >= body.size() || body[q + 1] == ' ')
            return std::string(body.substr(start, q - start));
        ++q;
    }
}

static std::string maskChars(std::string_view value, std::string_view chars)
{
    std::string s(value);
    for (char& c : s)
        if (chars.find(c) != std::string_view::npos)
            c = '?';
    return s;
}

// Angle brackets are masked too, so a value cannot end its tag early. Each masked character
// becomes one question mark and the length stays the same.
std::string MaskTagValue(std::string_view value) { return maskChars(value, std::string_view("<>\"|\r\n", 6)); }
// For plain fields: bars, quotes and line ends would break the line apart, whereas angle brackets
// do no harm here and stay.
std::string MaskLineValue(std::string_view value) { return maskChars(value, std::string_view("|\"\r\n", 4)); }

std::string ReplaceWholeTags(const std::string& text, std::string_view opener, const TTagReplacements& tags,
                             bool ignoreCase)
{
    if (tags.empty())
        return text;
    // Upper-casing ASCII letters keeps the length, so positions found in the copy also hold in the
    // original text. With ignoreCase the opener and the keys in tags must therefore be upper case
    // already.
    const std::string upper = ignoreCase ? UpperAscii(text) : std::string();
    const std::string& scan = ignoreCase ? upper : text;
    std::string out;
    size_t p = 0;
    for (size_t s = scan.find(opener); s != std::string::npos; s = scan.find(opener, s)) {
        const size_t e = scan.find("?>", s + opener.size());
        if (e == std::string::npos)
            break;
        auto it = tags.find(scan.substr(s, e + 2 - s));
        if (it == tags.end()) {
            // An unknown tag stays as it is. The search goes on right behind its opener, not its
            // end, so an opener inside it is still found.
            s += opener.size();
            continue;
        }
        out.append(text, p, s - p);
        out += *it->second;
        // Here p marks the start of the text not yet written out. Jumping past the tag also means
        // that inserted text is never searched again.
        p = s = e + 2;
    }
    // Any replacement leaves p at 2 or more, so 0 means nothing was replaced.
    if (p == 0)
        return text;
    out.append(text, p, std::string::npos);
    return out;
}

// The closing quote is part of the compared head, so a command ID does not match one that merely
// starts with ID. Further attributes may follow.
bool IsCmdTag(std::string_view field, std::string_view cmd)
{
    const std::string head = "<?CMD CMD=\"" + std::string(cmd) + "\"";
    return field.substr(0, head.size()) == head && field.size() >= 2 && field.substr(field.size() - 2) == "?>";
}

// Gives no value both for another command and for an OLDID that is not a number.
std::optional<int> IdTagOldId(std::string_view body, std::string_view cmd)
{
    if (TagAttr(body, "CMD") != cmd)
        return std::nullopt;
    return ParseInt(TagAttr(body, "OLDID"));
}

std::optional<int> FieldIdTag(std::string_view field, std::string_view cmd)
{
    // As the resolution sees a tag: from "<?CMD" to the first "?>".
    if (field.substr(0, 5) != "<?CMD" || field.find("?>", 5) + 2 != field.size())
        return std::nullopt;
    // The 7 characters taken off are the 5 of the opener and the 2 of "?>". A field without "?>"
    // never gets here: npos + 2 wraps round to 1, which cannot equal the size of a field that
    // starts with the opener.
    return IdTagOldId(field.substr(5, field.size() - 7), cmd);
}

int CountIdTags(std::string_view line)
{
    int n = 0;
    for (size_t from = 0;;) {
        const size_t s = line.find("<?CMD", from);
        if (s == std::string_view::npos)
            return n;
        const size_t e = line.find("?>", s + 5);
        // An unclosed or empty tag ends the count with what was found so far.
        if (e == std::string_view::npos || e == s + 5)
            return n;
        n += TagAttr(line.substr(s + 5, e - s - 5), "CMD") == "ID";
        from = e + 2;
    }
}

// The value is inserted as given, so callers must mask it beforehand where it may hold quotes,
// bars or line ends.
std::string CmdTag(std::string_view cmd, std::string_view attr, std::string_view value)
{
    std::string s = "<?CMD CMD=\"";
    s += cmd;
    s += "\" ";
    s += attr;
    s += "=\"";
    s += value;
    s += kTagTail;
    return s;
}

// Adds no quoting: a bar inside a field would read back as two fields. Empty fields survive, so a,
// empty and b give "a||b".
std::string RawJoin(const std::vector<std::string>& fields)
{
    std::string s;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i)
            s += '|';
        s += fields[i];
    }
    return s;
}

bool ParseExchangeText(const std::vector<std::string>& lines, std::string_view header, TExchangeText& out)
{
    // The result is reset before the header test, so after a failure it holds defaults and nothing
    // from an earlier call.
    out = TExchangeText{};
    if (lines.empty() || lines[0] != header)
        return false;
    // From here i is the next unread line. The optional lines count only in the order tested
    // below, and whatever does not fit starts the body: in a library text with VISU: before
    // LOGIC:, the LOGIC: line ends up in the body.
    size_t i = 1;
    if (i < lines.size() && StartsWith(lines[i], "PROJ:")) {
        out.source = lines[i].substr(5);
        ++i;
    }
    // Consumes the line only if the prefix fits. A null value skips the line without storing it,
    // as done for HASH:.
    auto take = [&](std::string_view prefix, std::string* value) {
        if (i < lines.size() && StartsWith(lines[i], prefix)) {
            if (value)
                *value = lines[i].substr(prefix.size());
            ++i;
            return true;
        }
        return false;
    };
    const std::string h(header);
    if (h == kHeaderVisu) {
        take("RELPOS:", &out.relPos);
    } else if (h == kHeaderIPRecv || h == kHeaderIPSend || h == kHeaderIPBidir) {
        if (i < lines.size() && (lines[i] == "LIB:YES" || lines[i] == "LIB:NO")) {
            out.libFolder = lines[i] == "LIB:YES";
            ++i;
        }
        if (h != kHeaderIPBidir && i < lines.size() && lines[i] == "MODE:1") {
            out.mode1 = true;
            ++i;
        }
    } else if (h == kHeaderLib) {
        take("HASH:", nullptr);
        take("LOGIC:", &out.logic);
        take("VISU:", &out.visu);
        take("MENU:", &out.menu);
        take("QUERY:", &out.query);
        std::string status;
        if (take("STATUS:", &status)) {
            std::vector<std::string> parts = SplitTokens(status, ',');
            // At most nine numbers are used. Unreadable parts become 0 and missing ones keep their
            // default: "3, x,5" gives 3, 0, 5.
            for (size_t k = 0; k < parts.size() && k < 9; ++k)
                out.status[k] = ParseInt(Trim(parts[k])).value_or(0);
        }
    }
    out.body.assign(lines.begin() + long(i), lines.end());
    return true;
}

bool WriteExchangeText(const std::string& path, const std::vector<std::string>& lines, std::string* error)
{
    std::string text = JoinLines(lines, "\r\n");
    // JoinLines puts breaks between the lines only, so the last one needs its own. An empty list
    // writes an empty file.
    if (!lines.empty())
        text += "\r\n";
    WriteResult r = WriteFileAtomic(path, text);
    if (!r && error)
        *error = r.error;
    return bool(r);
}

bool WriteExchangePackage(const std::string& zipPath, const std::string& textName,
                          const std::vector<std::string>& lines, std::string* error)
{
    const std::string temp = App().GetTempFolder();
    MakeFolders(temp);
    // The text joins whatever the caller has already put into the temp folder, and all of it is
    // packed. For that reason the folder is not emptied here at the start, only at the end, on
    // success and failure alike.
    bool ok = WriteExchangeText(temp + textName, lines, error);
    if (ok) {
        ZipWriter zip(zipPath);
        ZipFolderOptions options;
        // OpenExchangePackage refuses packages with folder entries, so none may be written.
        options.folderEntries = false;
        ok = zip.AddFolder(temp, {}, options) && zip.Commit();
        if (!ok && error)
            *error = zip.Error();
    }
    App().ClearTempFolder();
    return ok;
}

bool OpenExchangePackage(const std::string& zipPath, const std::string& textName, std::vector<std::string>& lines,
                         std::string* refused)
{
    lines.clear();
    if (refused)
        refused->clear();
    // Emptied first, so that data files left from an earlier package are not taken for part of
    // this one.
    App().ClearTempFolder();
    const std::string temp = App().GetTempFolder();
    const std::string copy = temp + "temp.zip";
    if (!CopyOneFile(zipPath, copy, FileSizeCap(FileKind::Package))) {
        if (errno == EFBIG)
            CurrentUi().Message(MsgKind::Error, App().Title(), FileTooLargeText(zipPath));
        return false;
    }
    ZipExtractOptions options;
    // Limits the unpacked total to 256 MiB.
    options.maxTotalBytes = 256ull << 20;
    // Folder entries are refused: a package holds its files at the top level.
    ZipListResult list = ListZip(copy);
    bool ok = bool(list);
    // All names are checked before anything is unpacked, and one bad entry refuses the whole
    // package. The first offending name is reported. An entry called temp.zip would collide with
    // the copy being read.
    for (const auto& e : list.entries)
        if (e.isDirectory || e.isSymlink || e.isOtherSpecial || e.name.find('/') != std::string::npos
            || e.name.find('\\') != std::string::npos || e.name == ".." || EqualsNoCase(e.name, "temp.zip")) {
            if (ok && refused)
                *refused = e.name;
            ok = false;
        }
    ok = ok && bool(ExtractZip(copy, temp, options));
    ::remove(copy.c_str());
    std::optional<std::string> text;
    if (ok)
        text = ReadFile(temp + textName, FileKind::Package);
    // Reached after a refused entry, a failed extraction or a missing text file. Only on success
    // does the temp folder stay filled, since importers still read the data files from it.
    if (!text) {
        App().ClearTempFolder();
        return false;
    }
    lines = SplitLines(*text);
    // The final line break and any blank lines at the end would otherwise count as lines.
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return true;
}

bool IsExchangeCommandOwner(int t)
{
    switch (t) {
    case 18003: case 18004: case 12101: case 12102: case 12203: case 12204: case 20200: case 22003: case 22503:
    case 22504: case 22702: case 22703:
        return true;
    default:
        return false;
    }
}

static bool ipRecvType(int t) { return (t >= 22000 && t <= 22005) || t == 22100; }
static bool ipSendType(int t) { return t >= 22500 && t <= 22504; }
static bool ipBiType(int t) { return t >= 22700 && t <= 22704; }

bool ExchangeAcceptsType(std::string_view header, int t)
{
    const std::string h(header);
    if (h == kHeaderIPRecv)
        return ipRecvType(t);
    if (h == kHeaderIPSend)
        return ipSendType(t);
    if (h == kHeaderIPBidir)
        return ipBiType(t);
    if (h == kHeaderMenu)
        return t == 12001 || t == 12101 || t == 12102;
    if (h == kHeaderQuery)
        return t == 12201 || t == 12202 || t == 12203 || t == 12204;
    if (h == kHeaderVisu)
        return (t >= 18002 && t <= 18007) || t == 18011;
    if (h == kHeaderImage)
        return t == 17301;
    if (h == kHeaderLogic)
        return (t >= 20101 && t <= 20111) || t == 20200 || t == 20300;
    // A library takes every type of the other headers except the image type 17301, and 11001 and
    // 11002 in addition.
    if (h == kHeaderLib)
        return t == 11001 || t == 11002 || t == 12001 || t == 12101 || t == 12102 || (t >= 12201 && t <= 12204)
               || (t >= 18002 && t <= 18007) || t == 18011 || (t >= 20101 && t <= 20111) || t == 20200
               || t == 20300 || ipRecvType(t) || ipSendType(t) || ipBiType(t);
    return false;
}

namespace {
// A static inside the function exists from the first call on, so a dialog can be registered during
// start-up in any order.
ImportStepDialog& importDialog()
{
    static ImportStepDialog d;
    return d;
}
ExportStepDialog& exportDialog()
{
    static ExportStepDialog d;
    return d;
}
} // namespace

void SetImportStepDialog(ImportStepDialog dialog) { importDialog() = std::move(dialog); }
bool RunImportStep(QWidget* owner, TImportStepRequest& request, TImportStepResult& result)
{
    // With no dialog registered, the import step counts as cancelled.
    return importDialog() && importDialog()(owner, request, result);
}
void SetExportStepDialog(ExportStepDialog dialog) { exportDialog() = std::move(dialog); }
bool RunExportStep(QWidget* owner, std::vector<std::string>& lines)
{
    // The opposite default: without a dialog the export goes on with the lines unchanged.
    return !exportDialog() || exportDialog()(owner, lines);
}

std::string TLibImportReport::Text() const
{
    // The umlauts are single bytes, so this text is not UTF-8. A hex escape runs on over following
    // hex digits, which matters when editing these words.
    auto n = [](int v) { return std::to_string(v); };
    return "Import-Protokoll\r\nBefehle: " + n(commands) + "\r\nKommunikationsobjekte: " + n(commObjects)
           + "\r\nIP-Ger\xE4te/Web-Seite auswerten und abfragen: " + n(ipBi) + "\r\nIP/EIB-Telegramme (Empfang): "
           + n(ipRecv) + "\r\nIP/EIB-Telegramme (Senden): " + n(ipSend) + "\r\nLogik-Elemente: " + n(logic)
           + "\r\nVisu-Elemente: " + n(visu) + "\r\nMen\xFC-Elemente: " + n(menu) + "\r\nQuery-Elemente: "
           + n(query) + "\r\nSonstige Objekte: " + n(other);
}

// --- Shared by the package importers -------------------------------------------------------

TLineFields::TLineFields(const std::string& line) : f(TQz2Line(line).Fields()) {}

// Fields count from 1, and n must be at least 1. Asking for a missing field creates it: at(5) on a
// line of three fields leaves five, the last two empty. A later call that grows the list can
// invalidate a reference returned earlier.
std::string& TLineFields::at(int n)
{
    if (int(f.size()) < n)
        f.resize(size_t(n));
    return f[size_t(n - 1)];
}

// Goes through at, so even reading a number can lengthen the line. Text that is not a number gives
// 0.
int TLineFields::num(int n) { return ParseInt(at(n)).value_or(0); }

// A line without a bar is read as a whole, since substr then takes everything.
int LineTypeOf(const std::string& line) { return ParseInt(line.substr(0, line.find('|'))).value_or(0); }

const char* ImportRuleKey(ImportRule rule)
{
    switch (rule) {
    case ImportRule::Kind: return "msg.import_rule_kind";
    case ImportRule::Tags: return "msg.import_rule_tags";
    case ImportRule::Owner: return "msg.import_rule_owner";
    case ImportRule::Reference: return "msg.import_rule_reference";
    case ImportRule::Tree: return "msg.import_rule_tree";
    case ImportRule::PagesOrItems: return "msg.import_rule_pages_or_items";
    case ImportRule::DataFile: return "msg.import_rule_data_file";
    }
    return "msg.import_rule_kind";
}

// The result is always false, so a check can report and fail in one return statement.
bool RefuseImportLine(const std::string& line, ImportRule rule)
{
    App().ShowMsgFmt("msg.import_refused_line", line.size() > 80 ? line.substr(0, 80) + "..." : line,
                     App().GetTextByKey(ImportRuleKey(rule)));
    return false;
}

bool TempDataFileExists(int n) { return FileExists(App().GetTempFolder() + "data" + std::to_string(n) + ".dat"); }

TRefusedLine BadDataFileLine(int last, const std::function<bool(int file, int lineType)>& allowed)
{
    const std::string temp = App().GetTempFolder();
    for (int n = 1; n <= 4; ++n) {
        const std::string name = "data" + std::to_string(n) + ".dat";
        if (!FileExists(temp + name))
            continue;
        // A data file numbered above last is refused by its mere presence: with last at 2, an
        // existing data3.dat returns that file name. A default result at the end means that
        // nothing was found.
        if (n > last)
            return {name, ImportRule::DataFile};
        const std::optional<std::string> text = ReadFile(temp + name, FileKind::Package);
        if (!text)
            return {name, ImportRule::DataFile};
        // Blank lines are ignored; the first line of a type not allowed for this file is returned
        // itself.
        for (const std::string& line : SplitLines(*text))
            if (!Trim(line).empty() && !allowed(n, LineTypeOf(line)))
                return {line, ImportRule::DataFile};
    }
    return {};
}

void CopyImportedPictures(const std::vector<std::string>& copyList)
{
    for (const std::string& c : copyList) {
        const size_t bar = c.find('|');
        const std::string src = c.substr(0, bar), dst = c.substr(bar + 1);
        // Each entry is "source|target". Without a bar both halves are the whole text, because
        // npos + 1 is 0, and the comparison skips it just like a file that would be copied onto
        // itself.
        if (FileExists(src) && src != dst) {
            MakeFolders(dst.substr(0, dst.rfind('/')));
            CopyOneFile(src, dst);
        }
    }
}

bool ReadImportPackage(const std::string& path, const char* textName, std::string_view header,
                       const char* noPackageKey, const char* badHeaderKey, TExchangeText& out)
{
    std::vector<std::string> lines;
    std::string refused;
    // A refused entry is reported by name; every other failure to open gets the caller's general
    // message.
    if (!OpenExchangePackage(path, textName, lines, &refused)) {
        if (!refused.empty())
            App().ShowMsgFmt("msg.package_unsafe_entry", refused.size() > 80 ? refused.substr(0, 80) + "..." : refused);
        else
            App().ShowMsg(noPackageKey);
        return false;
    }
    if (!ParseExchangeText(lines, header, out)) {
        App().ShowMsg(badHeaderKey);
        return false;
    }
    // Runs after the header is parsed, so a blank line among the optional header lines still ends
    // the header, and the rest stays in the body.
    std::erase_if(out.body, [](const std::string& s) { return Trim(s).empty(); });
    return true;
}

// Everything from the two given indexes to the end is treated as imported, so callers must note
// both counts before adding the first item.
void FinishImportedLines(TQz2Project& p, int firstLine, int firstCommand)
{
    p.Loading = false;
    for (int i = firstCommand; i < p.CommandCount(); ++i)
        p.UpdateCommandRefs(i, p.Commands[size_t(i)]);
    for (int i = firstLine; i < p.LineCount(); ++i)
        p.UpdateLineRefs(i, p.Lines[size_t(i)]);
}

bool WriteLookPackage(TQz2Project& p, const std::string& path, const char* textName,
                      const std::vector<std::string>& text, std::vector<TExportGui>& looks, std::string* error)
{
    // The whole folder gets packed, so leftovers would end up in the package. The second clearing
    // below covers a failed WriteLibData, after which WriteExchangePackage does not run.
    App().ClearTempFolder();
    bool ok = p.WriteLibData(looks, App().GetTempFolder(), error);
    ok = ok && WriteExchangePackage(path, textName, text, error);
    App().ClearTempFolder();
    return ok;
}

bool AskPackageSavePath(const std::string& filter, const std::string& ext, std::string& path)
{
    FileDialogSpec spec;
    spec.folder = App().ExchangeFolder;
    spec.filter = filter;
    spec.defaultExt = ext;
    if (!CurrentUi().SaveFile(spec, path))
        return false;
    const size_t slash = path.find_last_of('/');
    // The dot is searched from the last slash on, so one in a folder name does not count:
    // "/data.v2/export" still gets the extension.
    if (path.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos)
        path += "." + ext;
    // The chosen folder, with its closing slash, is where the next dialog opens. A cancelled
    // dialog leaves the old one.
    App().ExchangeFolder = path.substr(0, path.find_last_of('/') + 1);
    return true;
}

bool SaveLookPackage(TQz2Project& p, const std::string& filter, const std::string& ext, const char* textName,
                     std::vector<std::string> text, const std::vector<std::string>& body,
                     std::vector<TExportGui>& looks)
{
    std::string path;
    if (!AskPackageSavePath(filter, ext, path))
        return false;
    // text was passed by value, so the body is appended to a local copy and the caller's header
    // lines stay as they are.
    text.insert(text.end(), body.begin(), body.end());
    std::string error;
    const bool ok = WriteLookPackage(p, path, textName, text, looks, &error);
    if (!ok)
        CurrentUi().Message(MsgKind::Error, App().Title(), path + ": " + error);
    return ok;
}

} // namespace qz
