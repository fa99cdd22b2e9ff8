/*
 * Turns elements of a logic page into tagged text lines and back. Export swaps IDs, page, group
 * and positions for tags and collects the lines in the global library; for a file they are read
 * out and removed from it again, otherwise they stay there. Import works through the lines in file
 * order, answers the tags with fresh IDs of the receiving project and adds the lines it can place.
 * An element's line must therefore come before the rows, values, connections and commands that
 * refer to it.
 */
#include "editors/logic/model/logicexchange.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/exchange.h"
#include "core/project/globallib.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <unordered_set>

namespace qz::logic {

namespace {

constexpr int kBlock = 20101, kConnection = 20105, kText = 20106, kInBox = 20107, kInRow = 20108, kOutBox = 20109,
              kOutRow = 20110, kFixValue = 20111, kRowCommand = 20200;

constexpr const char* kUidTag = "<?CMD CMD=\"UID\" ?>";

// At import this tag draws a new ID and remembers it under the old one; the owner tag below looks
// that new ID up.
std::string idTag(int id) { return CmdTag("ID", "OLDID", std::to_string(id)); }
std::string ownerTag(int id) { return CmdTag("CHGID", "OLDID", std::to_string(id)); }
std::string posTag(const char* axis, int rel) { return CmdTag(axis, "REL", std::to_string(rel)); }

// One connection or fixed value of the page, found before the elements.
struct TLoguiCopy {
    int lineIndex = 0;
    // 2 when element A is exported, 4 when element B is; only 6 is written out.
    int flags = 0;
    int a = 0, b = 0; // connection: IDs of element A (field 5) and B (field 7); fixed value: a = block
};

struct TBatch {
    TQz2Project& p;
    TQz2GlobalLib& lib;
    bool toLibrary;
    std::string pageTag, groupTag;
    // Position that the tags are relative to; zero for the library, which so keeps the page
    // coordinates.
    int refX = 0, refY = 0;
};

// Makes an element's line independent of its page: at x 140 with refX 100 it gets a POSX tag with
// REL 40, and import adds the place of insertion.
void tagElement(TBatch& b, TQz2Line& l, int type)
{
    l.SetStr(2, idTag(l.GetIntDef(2, 0)));
    l.SetStr(3, b.pageTag);
    l.SetStr(6, posTag("POSX", l.GetIntDef(6, 0) - b.refX));
    l.SetStr(7, posTag("POSY", l.GetIntDef(7, 0) - b.refY));
    if (type == kBlock) {
        l.SetStr(9, kUidTag);
        l.SetStr(10, b.groupTag);
    } else if (type == kText) {
        l.SetStr(8, b.groupTag);
    } else if (l.Count() >= 9) {
        l.SetStr(9, b.groupTag);
    }
}

// Rows of a box (20108 or 20110 owned by it), by row number.
std::vector<int> rowsOf(TQz2Project& p, const std::vector<int>& pageLines, int rowType, int boxId)
{
    std::vector<std::pair<int, int>> rows;
    for (int i : pageLines)
        if (p.IDIndex.GetType(i) == rowType) {
            TQz2Line l(p.Lines[size_t(i)]);
            if (l.GetIntDef(4, 0) == boxId)
                rows.emplace_back(l.GetIntDef(6, 0), i);
        }
    // Stable, so rows with the same number keep the order of their lines.
    std::stable_sort(rows.begin(), rows.end(), [](auto& x, auto& y) { return x.first < y.first; });
    std::vector<int> out;
    for (auto& r : rows)
        out.push_back(r.second);
    return out;
}

} // namespace

bool IsLogicImportType(int t)
{
    return t == kBlock || (t >= kConnection && t <= kFixValue) || t == kRowCommand;
}

// Runs over the page's lines once to collect, then stores elements with what hangs off them, and
// connections last. It returns false in one case, a library that already holds elements of another
// page. In file form the library is just a workspace: the batch gets its own serial, by which it
// is read out and deleted.
bool TagLogicElements(TQz2Project& p, const TLogicExport& r, std::vector<std::string>* fileLines)
{
    TQz2GlobalLib& lib = *p.GlobalLib;
    if (r.toLibrary) {
        if (lib.LogicPageId > 0 && lib.LogicPageId != r.pageId) {
            App().ShowMsg("msg.lib_onepage_l");
            return false;
        }
        lib.NextSerial(1);
        int w = 0, h = 0;
        const int pi = p.IDIndex.FindTypeID(20100, r.pageId);
        if (pi > 0) {
            TQz2Line page(p.Lines[size_t(pi)]);
            w = page.GetIntDef(6, 0);
            h = page.GetIntDef(7, 0);
        }
        lib.SetLogicPage(r.pageId, w, h);
    }
    const int serial = r.toLibrary ? lib.CurrentSerial() : lib.NextSerial(2);
    TBatch b{p, lib, r.toLibrary, r.toLibrary ? "<?CMD CMD=\"LOG_PID\" ?>" : "<?NEW_PID?>",
             r.toLibrary ? "<?CMD CMD=\"LOG_GRP\" ?>" : "<?NEW_GRP?>"};

    const std::vector<int> pageLines = p.LinesOwnedBy(r.pageId);
    // The marked elements in the page's order (the order of their lines).
    const std::unordered_set<int> marked(r.elementIds.begin(), r.elementIds.end());
    std::vector<int> elements;
    std::vector<TLoguiCopy> connections, fixed;
    for (int i : pageLines) {
        const int t = p.IDIndex.GetType(i);
        if ((t == kBlock || t == kText || t == kInBox || t == kOutBox) && marked.count(p.IDIndex.GetID(i)))
            elements.push_back(i);
        else if (t == kConnection || t == kFixValue) {
            TQz2Line l(p.Lines[size_t(i)]);
            if (t == kConnection)
                connections.push_back({i, 0, l.GetIntDef(5, 0), l.GetIntDef(7, 0)});
            else
                fixed.push_back({i, 0, l.GetIntDef(4, 0), 0});
        }
    }
    // The top left corner of the marked elements becomes the zero point, so the file does not
    // depend on where they stood. With no elements INT_MAX would be left in place, hence the test.
    if (!r.toLibrary && !elements.empty()) {
        b.refX = b.refY = INT_MAX;
        for (int i : elements) {
            TQz2Line l(p.Lines[size_t(i)]);
            b.refX = std::min(b.refX, l.GetIntDef(6, 0));
            b.refY = std::min(b.refY, l.GetIntDef(7, 0));
        }
    }
    for (int i : elements) {
        const int t = p.IDIndex.GetType(i);
        const int id = p.IDIndex.GetID(i);
        if (r.toLibrary && lib.HasObject(id))
            lib.DeleteObject(id);
        TQz2Line l(p.Lines[size_t(i)]);
        tagElement(b, l, t);
        if (t == kText)
            lib.AddObject(id, l.GetRawText());
        else
            lib.AddObjectEx(id, l.GetRawText(), 1);
        if (t == kBlock) {
            for (const TLoguiCopy& f : fixed)
                if (f.a == id) {
                    TQz2Line v(p.Lines[size_t(f.lineIndex)]);
                    v.SetStr(2, "0");
                    v.SetStr(3, b.pageTag);
                    v.SetStr(4, ownerTag(id));
                    lib.AddSubLine(id, v.GetRawText());
                }
        } else if (t == kInBox) {
            for (int ri : rowsOf(p, pageLines, kInRow, id)) {
                TQz2Line row(p.Lines[size_t(ri)]);
                row.SetStr(3, b.pageTag);
                row.SetStr(4, ownerTag(id));
                const int kind = row.GetIntDef(7, 0);
                // Numbers of library objects mean nothing in another project, so their text goes
                // out instead. For kind 3 the page in field 8 is not written at all: the tag makes
                // import read the target row from field 9 and put in that row's page.
                if (kind == 2) {
                    row.SetStr(8, p.GetLibObjectText(1, 11002, row.GetIntDef(8, 0)));
                } else if (kind == 3) {
                    const int target = row.GetIntDef(9, 0);
                    row.SetStr(8, CmdTag("GETPID", "FIELD", "9"));
                    row.SetStr(9, p.GetLibObjectText(1, 20300, target));
                }
                lib.AddSubLine(id, row.GetRawText());
            }
        } else if (t == kOutBox) {
            for (int ri : rowsOf(p, pageLines, kOutRow, id)) {
                TQz2Line row(p.Lines[size_t(ri)]);
                const int rowId = row.GetIntDef(2, 0);
                row.SetStr(2, idTag(rowId));
                row.SetStr(3, b.pageTag);
                row.SetStr(4, ownerTag(id));
                // Rows of other kinds are stored as they are, without object text or commands.
                if (row.GetIntDef(7, 0) != 1) {
                    lib.AddSubLine(id, row.GetRawText());
                    continue;
                }
                if (row.GetIntDef(8, 0) > 0)
                    row.SetStr(8, p.GetLibObjectText(1, 11002, row.GetIntDef(8, 0)));
                const bool hasCommands = row.GetIntDef(9, 0) > 0;
                // The row is stored before its commands, since import accepts a command only after
                // its row has got a new ID. The number of commands is known afterwards, so the
                // stored text is then replaced.
                const int item = lib.AddSubLine(id, row.GetRawText());
                if (hasCommands) {
                    const int n = p.AddCommandsToLib(rowId, id, r.toLibrary);
                    row.SetStr(9, std::to_string(n));
                    lib.SetItemText(item, row.GetRawText());
                }
            }
        }
        if (t != kText)
            for (TLoguiCopy& c : connections) {
                if (c.a == id)
                    c.flags |= 2;
                if (c.b == id)
                    c.flags |= 4;
            }
    }
    for (const TLoguiCopy& c : connections) {
        // With one end outside the export there would be no owner to attach to at import.
        if (c.flags != 6)
            continue;
        TQz2Line l(p.Lines[size_t(c.lineIndex)]);
        l.SetStr(3, b.pageTag);
        l.SetStr(5, ownerTag(c.a));
        l.SetStr(7, ownerTag(c.b));
        lib.AddLink(c.a, c.b, l.GetRawText());
    }
    if (!r.toLibrary) {
        if (fileLines)
            lib.GetTexts(*fileLines, serial, 2);
        lib.DeleteBySerial(serial, true);
    }
    return true;
}

namespace {

// The source identity lets the import match the objects of the exporting
// project itself.
std::vector<std::string> withHeader(TQz2Project& p, const std::vector<std::string>& body)
{
    std::vector<std::string> text = {kHeaderLogic, "PROJ:" + p.Identity};
    text.insert(text.end(), body.begin(), body.end());
    return text;
}

} // namespace

// Asks nothing. The result of TagLogicElements is not checked because it can refuse in library
// form only, and that is switched off here.
bool WriteLogicPackage(TQz2Project& p, const TLogicExport& request, const std::string& path, std::string* error)
{
    TLogicExport file = request;
    file.toLibrary = false;
    std::vector<std::string> body;
    TagLogicElements(p, file, &body);
    return WriteExchangeText(path, withHeader(p, body), error);
}

// False covers a refused library, a cancelled dialog and a failed write; only the failed write is
// reported here.
bool ExportLogicElements(TQz2Project& p, QWidget* owner, const TLogicExport& request)
{
    if (request.toLibrary) {
        if (!TagLogicElements(p, request, nullptr))
            return false;
        p.GlobalLib->ShowDialog(owner, 1);
        return true;
    }
    std::vector<std::string> body;
    TagLogicElements(p, request, &body);
    bool hasObj = false;
    // Lines that refer to library objects need the extra step with the user; cancelling it ends
    // the export before a file is chosen.
    for (const std::string& s : body)
        hasObj = hasObj || s.find("<?OBJ") != std::string::npos;
    if (hasObj && !RunExportStep(owner, body))
        return false;
    FileDialogSpec spec;
    spec.folder = App().ExchangeFolder;
    spec.filter = kLogicFilter;
    spec.defaultExt = "zjl";
    std::string path;
    if (!CurrentUi().SaveFile(spec, path))
        return false;
    const size_t slash = path.find_last_of('/');
    // The dot is looked for after the last slash: for /a.b/page the one in the folder does not
    // count, and the result is /a.b/page.zjl.
    if (path.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos)
        path += ".zjl";
    App().ExchangeFolder = path.substr(0, slash == std::string::npos ? 0 : slash + 1);
    std::string error;
    if (!WriteExchangeText(path, withHeader(p, body), &error)) {
        CurrentUi().Message(MsgKind::Error, App().Title(), path + ": " + error);
        return false;
    }
    return true;
}

// A cancelled dialog or an unreadable file returns false with result untouched; it is reset once
// the lines are looked at.
bool ImportLogicPackage(TQz2Project& p, QWidget* owner, const TLogicImport& request, TLogicImportResult& result)
{
    FileDialogSpec spec;
    spec.folder = App().ExchangeFolder;
    spec.filter = kLogicFilter;
    spec.defaultExt = "zjl";
    std::string path;
    if (!CurrentUi().OpenFile(spec, path) || !FileExists(path))
        return false;
    return ImportLogicFile(p, owner, path, request, result);
}

bool ImportLogicFile(TQz2Project& p, QWidget* owner, const std::string& path, const TLogicImport& request,
                     TLogicImportResult& result)
{
    const std::optional<std::string> text = ReadFile(path, FileKind::Package);
    if (!text)
        return false;
    return ImportLogicLines(p, owner, SplitLines(*text), request, result);
}

namespace {

// Resolves the command tags of one line from left to right; false when a
// tag cannot be resolved (the line is then left out).
struct TResolver {
    TQz2Project& p;
    const TLogicImport& r;
    std::vector<TReplaceID>& pairs;
    std::unordered_map<int, int>& newest; // old ID -> newest new ID

    // Replaces each command tag in place. On false the line may be half resolved, and IDs already
    // drawn for it stay in pairs and newest, so the caller must drop the line.
    bool resolve(std::string& line)
    {
        size_t from = 0;
        for (;;) {
            const size_t s = line.find("<?CMD", from);
            if (s == std::string::npos)
                return true;
            const size_t e = line.find("?>", s + 5);
            if (e == std::string::npos)
                return false;
            const std::string whole = line.substr(s, e + 2 - s);
            const std::string_view body = std::string_view(whole).substr(5, whole.size() - 7);
            const std::string cmd = TagAttr(body, "CMD");
            std::string rep;
            // Builds the tag anew from its attribute and compares, so a tag with extra attributes
            // or other spacing is refused.
            auto exact = [&](const char* attr) {
                return whole == (attr ? CmdTag(cmd, attr, TagAttr(body, attr)) : std::string(kUidTag));
            };
            if (cmd == "ID") {
                if (!exact("OLDID"))
                    return false;
                const int nid = p.NewID();
                // An unreadable number is stored as -1 but looked up as -2 by CHGID, so two
                // damaged tags do not find one another.
                const int old = ParseInt(TagAttr(body, "OLDID")).value_or(-1);
                pairs.push_back({old, nid, 0, {}, {}});
                newest[old] = nid;
                rep = std::to_string(nid);
            } else if (cmd == "UID") {
                if (!exact(nullptr))
                    return false;
                rep = std::to_string(p.NewUID());
            } else if (cmd == "CHGID") {
                if (!exact("OLDID"))
                    return false;
                auto it = newest.find(ParseInt(TagAttr(body, "OLDID")).value_or(-2));
                if (it == newest.end())
                    return false;
                rep = std::to_string(it->second);
            } else if (cmd == "POSX" || cmd == "POSY") {
                if (!exact("REL"))
                    return false;
                const std::optional<int> rel = ParseInt(TagAttr(body, "REL"));
                if (!rel)
                    return false;
                // Added in 64 bits, as the sum of two int values may not fit. REL 40 with x 200
                // gives 240.
                rep = std::to_string(int64_t(*rel) + (cmd == "POSX" ? r.x : r.y));
            } else if (cmd == "GETPID" || cmd == "GETCLIENT") {
                if (!exact("FIELD"))
                    return false;
                const int field = ParseInt(TagAttr(body, "FIELD")).value_or(0);
                // The field is read from the line as it stands now, so it has to hold a plain
                // number by this time.
                const int id = field > 0 ? TQz2Line(line).GetIntDef(field, 0) : 0;
                const int i = id > 0 ? p.IDIndex.FindID(id) : -1;
                // A connection target is an output-box row; nothing else
                // gives its page.
                const bool row = i > 0 && p.IDIndex.GetType(i) == kOutRow;
                rep = row ? MaskLineValue(TQz2Line(p.Lines[size_t(i)]).GetStr(3)) : (cmd == "GETPID" ? "0" : "");
            } else {
                from = e + 2; // another kind of tag: passed over
                continue;
            }
            line.replace(s, whole.size(), rep);
            // The search goes on behind the new text, so inserted text is not taken for a tag.
            from = s + rep.size();
        }
    }
};

// Every line names, where it names an element, one this import made: an
// element or output row by its own ID, a sub-line or connection by the
// elements it hangs off, a command by its row. A damaged or crafted file
// cannot hang lines onto what the project already holds.
bool belongsToImport(const TQz2Line& l, int type, const std::unordered_set<int>& made)
{
    auto ours = [&](int field) { return made.count(l.GetIntDef(field, 0)) > 0; };
    switch (type) {
    case kBlock: case kText: case kInBox: case kOutBox: return ours(2);
    case kOutRow: return ours(2) && ours(4);
    case kInRow: case kFixValue: return ours(4);
    case kConnection: return ours(5) && ours(7);
    case kRowCommand: return ours(2);
    default: return false;
    }
}

} // namespace

// False means that the header is wrong or the object step was cancelled, and no line has been
// added then. True does not promise that lines arrived: those that cannot be placed are counted in
// result and passed over, and the rest goes in.
bool ImportLogicLines(TQz2Project& p, QWidget* owner, std::vector<std::string> lines, const TLogicImport& r,
                      TLogicImportResult& result)
{
    result = {};
    if (lines.empty() || lines[0] != kHeaderLogic)
        return false;
    lines.erase(lines.begin());
    std::string source;
    if (!lines.empty() && StartsWith(lines[0], "PROJ:")) {
        source = lines[0].substr(lines[0].find(':') + 1);
        lines.erase(lines.begin());
    }
    std::erase_if(lines, [](const std::string& s) { return Trim(s).empty(); });
    int group = 0;
    bool hasObj = false;
    for (const std::string& s : lines)
        hasObj = hasObj || s.find("<?OBJ") != std::string::npos;
    if (hasObj) {
        TImportStepRequest req;
        // The step gets the lines themselves, so any change it makes reaches the import below.
        req.lines = &lines;
        req.groupOption = true;
        req.folderOption = false;
        req.source = source;
        TImportStepResult res;
        if (!RunImportStep(owner, req, res))
            return false;
        // One number for the whole import, or 0 for no group.
        group = res.group ? p.NewUID() : 0;
    }
    const std::string page = std::to_string(r.pageId), groupText = std::to_string(group);
    std::vector<TReplaceID> pairs;
    std::unordered_map<int, int> newest;
    TResolver resolver{p, r, pairs, newest};
    std::unordered_set<int> made; // the IDs this import gave, growing line by line
    for (std::string& line : lines) {
        // These two marks are not command tags, so the resolver would pass them over and leave
        // them in the line.
        line = ReplaceAll(ReplaceAll(line, "<?NEW_PID?>", page), "<?NEW_GRP?>", groupText);
        const int type = ParseInt(TQz2Line(line).GetStr(1)).value_or(0);
        const size_t before = pairs.size();
        if (!IsLogicImportType(type) || !resolver.resolve(line)) {
            ++result.linesLeftOut;
            continue;
        }
        // Reached after full resolution only. IDs drawn for a line that failed do not get in here,
        // so rows and commands that refer to them are refused further down.
        for (size_t k = before; k < pairs.size(); ++k)
            made.insert(pairs[k].newId);
        TQz2Line l(line);
        // A line cut before its page field cannot be put on the target page.
        if (!belongsToImport(l, type, made) || (type != kRowCommand && l.Count() < 3)) {
            ++result.linesLeftOut;
            continue;
        }
        // A command is not tied to a page, so its field 3 is left as it came.
        if (type == kRowCommand) {
            p.AddCommand(l.GetRawText(), false);
        } else {
            // Whatever the file says, the lines belong to the target page;
            // input-box rows get their own IDs, as pasted ones do.
            l.SetStr(3, page);
            if (type == kInRow)
                l.SetStr(2, std::to_string(p.NewID()));
            // Rows and connections are left out of the list; it names whole elements in file
            // order.
            if (type == kBlock || type == kText || type == kInBox || type == kOutBox)
                result.elementIds.push_back(l.GetIntDef(2, 0));
            p.AddLine(l.GetRawText(), false);
        }
        ++result.linesAdded;
    }
    p.SetModified();
    if (result.linesLeftOut > 0)
        App().ShowMsgFmt("logui.msg_import_left_out", result.linesLeftOut);
    return true;
}

} // namespace qz::logic
