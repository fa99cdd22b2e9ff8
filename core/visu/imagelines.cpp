/*
 * Converts icon and background lines between text and records, and carries a client's icons to
 * another project in a zip package. On export, BuildIconList strips what belongs to the old
 * project, and WriteIconPackage packs that list with the pictures from the client's folder. Import
 * goes the other way: the whole list is checked first, then each icon gets a new ID, the target
 * client and, where its file name is in use, a new key and file name. Writing and import both use
 * the application's temp folder and clear it when done, so nothing else may keep files there
 * meanwhile.
 */
#include "core/visu/imagelines.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/exchange.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "platform/zip.h"

#include <cctype>
#include <set>

namespace qz::visu {

namespace {

// Cuts at the last dot only: "a.b.png" gives "a.b", and a name without a dot comes back whole.
std::string stemOf(std::string_view name)
{
    const size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}
// Keeps the dot, so a key plus this result is a complete file name; without a dot it is empty.
std::string extensionOf(std::string_view name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

// One plain file name: a safe segment that is not made of dots alone.
bool isPlainName(std::string_view name)
{
    // ".." is refused anywhere in the name, so "a..b.png" does not pass either.
    return IsSafeSegment(name) && name.find("..") == std::string_view::npos;
}

} // namespace

std::string ClientNameOfSlot(const TQz2Project& p, int index)
{
    // The sign is tested first, because the cast below would turn a negative index into a huge
    // one.
    if (index < 0 || index >= p.ClientCount())
        return {};
    return TQz2Line(p.ClientLines[size_t(index)]).GetStr(3);
}

bool ReadImageLine(std::string_view text, TImageLine& out)
{
    const TQz2Line l(text);
    // For another type the function leaves before touching out, so the caller's record keeps its
    // old content.
    if (!l.IsTypeIn({kIconLine, kBackgroundLine}))
        return false;
    out.type = l.GetInt(1);
    out.id = l.GetInt(2);
    out.client = l.GetStr(3);
    out.path = l.GetStr(4);
    out.key = l.GetStr(5);
    out.file = l.GetStr(6);
    out.mime = l.GetStr(7);
    return true;
}

std::string WriteImageLine(const TImageLine& line)
{
    // The order must match the field numbers 1 to 7 in ReadImageLine.
    return RawJoin({std::to_string(line.type), std::to_string(line.id), line.client, line.path, line.key, line.file,
                    line.mime});
}

const char* ImageFolderOf(int lineType) { return lineType == kBackgroundLine ? "visubg" : "ico"; }

std::string ImageMimeOfName(std::string_view fileName)
{
    const std::string e = LowerAscii(extensionOf(fileName));
    if (e == ".gif")
        return "image/gif";
    if (e == ".jpg" || e == ".jpeg")
        return "image/jpeg";
    if (e == ".png")
        return "image/png";
    return {};
}

bool IsImageKey(std::string_view key)
{
    if (key.empty())
        return false;
    // The cast matters: isalnum is undefined for negative values, which a plain char may hold for
    // bytes above 127.
    for (char c : key)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
            return false;
    return true;
}

std::string ProposeImageKey(int kind, int lastId)
{
    // Widened before adding, so the largest int does not overflow. A lastId of 41 gives "I42", or
    // "V42" for kind 1.
    std::string key = (kind == 1 ? "V" : "I") + std::to_string(static_cast<long long>(lastId) + 1);
    // From eight digits on the cut drops the end: 12345678 gives "I12345679" and then "I1234567".
    // Neighbouring counters can thus give the same key, which ImageKeyTaken can tell.
    return key.substr(0, 8);
}

bool ImageKeyTaken(const std::string& folder, std::string_view key)
{
    for (const std::string& f : ListFolder(folder, true, false))
        if (EqualsNoCase(stemOf(f), key))
            return true;
    return false;
}

std::vector<std::string> BuildIconList(const std::string& clientName, const std::vector<std::string>& iconLines,
                                       size_t prefixLength)
{
    // The import expects exactly these two lines and refuses an empty client name in the second.
    std::vector<std::string> list{kHeaderImage, "0|" + clientName};
    for (const std::string& text : iconLines) {
        TImageLine l;
        if (!ReadImageLine(text, l) || l.type != kIconLine)
            continue;
        l.id = 0;
        l.client = "-";
        // With a prefixLength of 5, "Home\Lamp" becomes "Lamp". A path shorter than the prefix
        // becomes empty, as substr would throw for a start beyond the end.
        l.path = l.path.size() >= prefixLength ? l.path.substr(prefixLength) : std::string();
        list.push_back(RawJoin({"17301", "0", "-", l.path, l.key, l.file, l.mime}));
    }
    return list;
}

bool WriteIconPackage(const TQz2Project& project, const std::string& packagePath, const std::string& clientName,
                      const std::vector<std::string>& list, const std::function<bool(int)>& step,
                      std::string* error)
{
    // The pictures are packed from the client's folder as they are: a copy
    // of each into temp\ first would cost two file creations per icon.
    App().ClearTempFolder();
    ZipWriter zip(packagePath);
    std::string text;
    for (const std::string& l : list)
        text += l + "\r\n";
    zip.AddData(kIconListName, text);
    bool running = step(1);
    // Holds the lower-case names already in the zip. The list's own name is entered first, so no
    // picture can add a second entry under it.
    std::set<std::string> packed{LowerAscii(kIconListName)};
    // Starts behind the two header lines, so the first icon reports position 2.
    for (size_t i = 2; running && i < list.size(); ++i) {
        const std::string file = TQz2Line(list[i]).GetStr(6);
        const std::string source = isPlainName(file) ? project.ClientPath({clientName, "ico", file}) : std::string();
        // The insert stands last, so only a picture that exists is remembered. Icons that share a
        // file pack it once; an icon without its picture still stays in the list.
        if (!source.empty() && FileExists(source) && packed.insert(LowerAscii(file)).second)
            zip.AddFile(source, file);
        running = step(int(i));
    }
    // Without Commit() nothing is written.
    const bool ok = running && zip.Commit();
    // A cancelled run returns false without an error text; only a failed commit fills it.
    if (running && !ok && error)
        *error = zip.Error();
    App().ClearTempFolder();
    if (running)
        step(int(list.size()) + 1);
    return ok;
}

TIconImportResult ImportIconPackage(TQz2Project& project, const std::string& packagePath, int clientIndex,
                                    const std::string& prefix)
{
    TIconImportResult r;
    const std::string client = ClientNameOfSlot(project, clientIndex);
    if (client.empty() || !FileExists(packagePath)) {
        r.error = 1;
        return r;
    }
    std::vector<std::string> lines;
    if (!OpenExchangePackage(packagePath, kIconListName, lines)) {
        // A readable package of plain entries without the list is error 2.
        const ZipListResult zl = ListZip(packagePath);
        // A package that cannot be listed starts as not plain and so ends as error 1.
        bool plain = bool(zl);
        bool hasList = false;
        for (const auto& e : zl.entries) {
            plain = plain && !e.isDirectory && !e.isSymlink && !e.isOtherSpecial && isPlainName(e.name);
            hasList = hasList || EqualsNoCase(e.name, kIconListName);
        }
        r.error = plain && !hasList ? 2 : 1;
        return r;
    }
    // Placed before the checks, so every return from here on clears the temp folder, from which
    // the loop at the end copies the pictures.
    struct TempGuard {
        ~TempGuard() { App().ClearTempFolder(); }
    } guard;
    // Two header lines and at least one icon line are needed.
    if (lines.size() < 3 || lines[0] != kHeaderImage) {
        r.error = 3;
        return r;
    }
    const TQz2Line head(lines[1]);
    if (head.GetStr(1) != "0" || head.GetStr(2).empty()) {
        r.error = 3;
        return r;
    }
    // Set before the lines are checked, so a list refused for a bad line still reports its total.
    r.total = int(lines.size()) - 2;
    // The whole list is checked before anything is written.
    std::vector<TImageLine> incoming;
    for (size_t i = 2; i < lines.size(); ++i) {
        TImageLine l;
        if (!ReadImageLine(lines[i], l) || !ExchangeAcceptsType(kHeaderImage, l.type) || !isPlainName(l.file)) {
            r.error = 3;
            return r;
        }
        incoming.push_back(std::move(l));
    }
    // Unique IDs and file names in use by the client (system icons included).
    std::set<std::string> keys, files;
    for (const std::string& text : project.Lines) {
        TImageLine l;
        if (ReadImageLine(text, l) && l.type == kIconLine && l.client == client) {
            keys.insert(l.key);
            files.insert(LowerAscii(l.file));
        }
    }
    // The index cannot be negative here, since ClientNameOfSlot gave a name for it; only the upper
    // limit of the fixed client array is left to test.
    if (clientIndex < TQz2Project::kMaxClients)
        for (const TIconItem& s : project.Clients[size_t(clientIndex)].icons)
            files.insert(LowerAscii(s.field4));
    const std::string icoFolder = project.ClientPath({client, "ico"});
    if (icoFolder.empty()) {
        r.error = 1;
        return r;
    }
    MakeFolders(icoFolder);
    const std::string temp = App().GetTempFolder();
    for (TImageLine& l : incoming) {
        // An icon whose key the client already has is skipped and counts as neither taken nor
        // renamed. As the set grows with each icon, a key repeated within the package is skipped
        // too.
        if (keys.count(l.key))
            continue;
        l.id = project.NewID();
        l.client = client;
        l.path = prefix + l.path;
        const std::string source = temp + l.file;
        if (files.count(LowerAscii(l.file))) {
            // Another icon owns that file: this one gets a name of its own.
            const std::string ext = extensionOf(l.file);
            std::string key = ("I" + std::to_string(l.id)).substr(0, 8);
            // A key must be new among the lines, among the file names and in the folder itself,
            // where a file may lie that no line names. Each further try draws an ID for the key
            // alone: an icon with ID 512 may get key "I513" and keep ID 512.
            while (keys.count(key) || files.count(LowerAscii(key + ext)) || ImageKeyTaken(icoFolder, key))
                key = ("I" + std::to_string(project.NewID())).substr(0, 8);
            l.key = key;
            l.file = key + ext;
            ++r.renamed;
        }
        // A picture missing from the package does not stop the import; the icon's line is added
        // all the same.
        if (FileExists(source))
            CopyOneFile(source, JoinPath(icoFolder, l.file));
        keys.insert(l.key);
        files.insert(LowerAscii(l.file));
        project.AddLine(WriteImageLine(l), true);
        if (r.firstId < 0)
            r.firstId = l.id;
        ++r.taken;
    }
    return r;
}

} // namespace qz::visu
