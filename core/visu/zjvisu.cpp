/*
 * Exports the elements of a visualisation page as tagged lines, into the global library or a
 * package file, and imports such a file into a page. On export, tagBatch sends each element
 * through TagElementLine, which replaces project IDs by tags and collects the icons and dynamic
 * looks it uses. The library serves as the work space for both ways. The import refuses foreign
 * lines first, lets the user map objects, brings in the looks, resolves the tags into new IDs and
 * checks each reference. Only then are the lines added, so the order of these steps must stay.
 */
#include "core/visu/zjvisu.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/exchange.h"
#include "core/project/globallib.h"
#include "core/project/qz2project.h"
#include "core/visu/elementline.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <algorithm>
#include <climits>
#include <unordered_set>

namespace qz::visu {

namespace {

using TFields = TLineFields;
int typeOf(const std::string& line) { return LineTypeOf(line); }

// Replaces ID fields of one line by tags, in place. It holds references to the project and the
// look list, so it must not outlive either.
class TTagger {
public:
    TTagger(TQz2Project& p, std::vector<TExportGui>& looks) : p_(p), looks_(looks) {}
    // An object reference: its tag, "0" for none.
    void object(TFields& l, int n, int type)
    {
        const int id = l.num(n);
        l.at(n) = id > 0 ? p_.GetLibObjectText(1, type, id) : "0";
    }
    // A look reference: entered into the look list and tagged.
    void look(TFields& l, int n, int type)
    {
        const int id = l.num(n);
        if (id <= 0) {
            l.at(n) = "0";
            return;
        }
        // Entered as well as tagged: the look list tells the package writer which looks have to
        // travel with the elements.
        AddExportLook(looks_, type, id);
        l.at(n) = p_.GetLibObjectText(3, type, id);
    }
    TQz2Project& p_;
    std::vector<TExportGui>& looks_;
};

// Indexed by the source number of a symbol (field 8) or a box (field 10); the callers test for 0
// to 3 first.
const int kSourceTypes[4] = {11002, 14010, 14020, 14030};

} // namespace

bool IsPackageLineType(int t)
{
    // 18003 and 18004 are the command lines that travel with their elements.
    return t == kSymbolLine || t == kTextLine || t == kBoxLine || t == kCameraLine || t == 18003 || t == 18004;
}

bool IsDataFileLineType(int file, int t)
{
    // The file number decides: 1 icons, 2 dynamic icons, 3 dynamic texts, 4 dynamic boxes, the
    // last three with their condition lines. Other numbers accept nothing.
    switch (file) {
    case 1: return t == 17301;
    case 2: return t == 17201 || t == 17202;
    case 3: return t == 17101 || t == 17102;
    case 4: return t == 17401 || t == 17402;
    default: return false;
    }
}

void AddExportLook(std::vector<TExportGui>& looks, int lineType, int id)
{
    // A look used by several elements is listed once.
    if (!TQz2Project::ListHasTypeAndID(looks, lineType, id))
        looks.push_back({0, lineType, id, 0});
}

// Tags the function block that begins at field base; the code in field kindField decides which of
// its fields are IDs. Returns true for codes 2 and 9, whose commands have to be exported with the
// element. Codes not listed keep their block as it is.
bool TagElementFunction(TQz2Project& p, std::vector<std::string>& fields, int kindField, int base,
                        std::vector<TExportGui>& looks)
{
    TFields l(RawJoin(fields));
    TTagger t(p, looks);
    const int kind = l.num(kindField);
    bool commands = false;
    // k counts from the start of the function block, so icon(3) with a base of 16 tags field 19.
    auto icon = [&](int k) { t.look(l, base + k, 17301); };
    switch (kind) {
    case 1: {
        // The target is a page (18001), not a look, so it gets a tag but no entry in the look
        // list.
        const int id = l.num(base);
        l.at(base) = id > 0 ? p.GetLibObjectText(6, 18001, id) : "0";
        break;
    }
    case 2: commands = true; break;
    case 3: t.object(l, base, 14010); icon(3); break;
    case 4: t.object(l, base, 11002); icon(7); break;
    case 5: icon(3); break;
    case 6: t.object(l, base, 14020); icon(3); break;
    case 7: case 8: icon(2); break;
    case 9:
        t.object(l, base, 15000);
        for (int k : {3, 4, 5, 6, 7, 10})
            icon(k);
        commands = true;
        break;
    case 10: t.object(l, base, 16200); icon(21); break;
    case 11: t.object(l, base, 16100); icon(3); break;
    case 12: t.object(l, base, 16300); icon(3); break;
    case 19: t.object(l, base, 14030); icon(3); break;
    default: break;
    }
    // The title icon names an icon like the others; a raw ID would point
    // into the other project.
    const int type = ParseInt(l.at(1)).value_or(0);
    // The icon is the third title field, behind the two title texts, hence T + 2.
    if (FunctionHasTitle(kind) && TitleField(type, kind) > 0)
        t.look(l, TitleField(type, kind) + 2, 17301);
    fields = l.f;
    return commands;
}

// Returns the element line with its project IDs, position and group as tags, or an empty text for
// a line that is no element. withCommands reports whether the element's commands belong to it in
// the export.
std::string TagElementLine(TQz2Project& p, const std::string& line, int originX, int originY, bool toLibrary,
                           std::vector<TExportGui>& looks, bool& withCommands)
{
    const int type = typeOf(line);
    withCommands = false;
    if (!IsElementType(type))
        return {};
    TFields l(line);
    TTagger t(p, looks);
    // Group, left and top are read before any tag is written, as their fields are overwritten
    // further down.
    const int groupField = GroupFieldOfLine(line);
    const std::string group = l.at(groupField);
    const int x = l.num(5), y = l.num(6);
    if (type == kSymbolLine) {
        // With field 10 set to 1 the symbol is dynamic: field 8 chooses the source, field 9 names
        // the object and field 11 a dynamic icon. Otherwise field 11 names a plain icon.
        if (l.num(10) == 1) {
            const int src = l.num(8);
            if (src >= 0 && src <= 3) {
                t.object(l, 9, kSourceTypes[src]);
                t.look(l, 11, 17201);
            } else {
                // An unknown source has no object type to tag with, so object and look are
                // cleared; a raw ID would mean something else in the target project.
                l.at(9) = "0";
                l.at(11) = "0";
            }
        } else {
            l.at(10) = "0";
            t.look(l, 11, 17301);
        }
        // Both sizes, fields 14 and 15, go into one tag in field 14, and field 15 is emptied.
        if (l.num(13) == 1) {
            l.at(14) = "<?CMD CMD=\"UPDICO\" OLDW=\"" + MaskTagValue(l.at(14)) + "\" OLDH=\"" + MaskTagValue(l.at(15))
                       + kTagTail;
            l.at(15).clear();
        }
    } else if (type == kTextLine) {
        const int font = l.num(15);
        // The font is tagged but not put in the look list; none of the data files carries font
        // lines.
        l.at(15) = font > 0 ? p.GetLibObjectText(4, 17501, font) : "0";
        if (l.num(12) == 1) {
            // Sources 0 and 4 can have a dynamic text. Sources 1 and 2 keep only their object,
            // source 3 keeps field 11 unchanged, and an unknown source loses both.
            switch (l.num(10)) {
            case 0: t.object(l, 11, 11002); t.look(l, 14, 17101); break;
            case 1: t.object(l, 11, 14010); l.at(14) = "0"; break;
            case 2: t.object(l, 11, 14020); l.at(14) = "0"; break;
            case 3: l.at(14) = "0"; break;
            case 4: t.object(l, 11, 14030); t.look(l, 14, 17101); break;
            default: l.at(11) = "0"; l.at(14) = "0"; break;
            }
        }
    } else if (type == kBoxLine) {
        if (l.num(12) == 1) {
            const int src = l.num(10);
            if (src >= 0 && src <= 3) {
                t.object(l, 11, kSourceTypes[src]);
                t.look(l, 13, 17401);
            } else {
                l.at(11) = "0";
                l.at(13) = "0";
            }
        }
    } else {
        // What remains is the camera picture, whose field 10 names an object of type 15000.
        t.object(l, 10, 15000);
    }
    // Works on the same fields and needs the type in field 1, which no step here changes.
    withCommands = TagElementFunction(p, l.f, FunctionCodeField(type), FunctionBaseField(type), looks);
    l.at(2) = CmdTag("ID", "OLDID", l.at(2));
    // A file gets the placeholder that badPackageLine demands and ImportElementFile replaces; the
    // library gets a tag of its own.
    l.at(3) = toLibrary ? "<?CMD CMD=\"VISU_PID\" ?>" : "<?NEW_PID?>";
    // Positions are stored relative to the origin: left 130 with an origin of 100 gives 30.
    l.at(5) = CmdTag("POSX", "REL", std::to_string(x - originX));
    l.at(6) = CmdTag("POSY", "REL", std::to_string(y - originY));
    l.at(groupField) = CmdTag("CHGGROUP", "OLDGRP", MaskTagValue(group));
    return RawJoin(l.f);
}

namespace {

bool commandsOnEveryElement(const TQz2Project& p) { return TQz2Line(p.GetSettingsLine(10001)).GetIntDef(6, 0) == 1; }

// Tags the selected elements into a library batch; the origin of a file
// export is their smallest left and top, at least 0.
void tagBatch(TQz2Project& p, const TElementExport& r, std::vector<TExportGui>& looks, int& ox, int& oy)
{
    TQz2GlobalLib& lib = *p.GlobalLib;
    ox = oy = 0;
    // For the library the origin stays 0, so the relative positions equal those on the page.
    if (!r.toLibrary) {
        int minX = INT_MAX, minY = INT_MAX;
        for (int id : r.elementIds) {
            // An ID without a line gives 0 or less and is skipped here and in the loop below.
            const int i = p.IDIndex.FindID(id);
            if (i <= 0)
                continue;
            const TQz2Line l(p.GetLine(i));
            minX = std::min(minX, l.GetIntDef(5, 0));
            minY = std::min(minY, l.GetIntDef(6, 0));
        }
        // Elements at 40 and 90 give an origin of 40 and relative lefts of 0 and 50. When none of
        // the IDs was found the origin is -1.
        ox = minX == INT_MAX ? -1 : std::max(minX, 0);
        oy = minY == INT_MAX ? -1 : std::max(minY, 0);
    }
    const bool allCommands = commandsOnEveryElement(p);
    for (int id : r.elementIds) {
        const int i = p.IDIndex.FindID(id);
        if (i <= 0)
            continue;
        // An earlier entry of the same element is taken out first, so that a repeated export
        // replaces it.
        if (r.toLibrary)
            lib.DeleteObject(id);
        bool commands = false;
        const std::string tagged = TagElementLine(p, p.GetLine(i), ox, oy, r.toLibrary, looks, commands);
        if (!tagged.empty())
            lib.AddObject(id, tagged);
        // Added right after the element, under its own ID as owner.
        if (commands || allCommands)
            p.AddCommandsToLib(id, id, r.toLibrary);
    }
}

std::vector<std::string> header(const TQz2Project& p, int ox, int oy)
{
    // For an origin of 40 and 25 the last line reads "RELPOS:40x25"; the import splits it at the
    // 'x'.
    return {kHeaderVisu, "PROJ:" + p.Identity, "RELPOS:" + std::to_string(ox) + "x" + std::to_string(oy)};
}

} // namespace

bool WriteElementPackage(TQz2Project& p, const TElementExport& r, const std::string& path, std::string* error)
{
    TQz2GlobalLib& lib = *p.GlobalLib;
    // LibGui belongs to the shared library, so the old value is put back once the package is
    // written.
    const bool wasGui = lib.LibGui;
    lib.LibGui = r.withLooks;
    // The serial marks this batch, so its texts can be fetched and its entries removed without
    // touching what the user has collected in the library.
    const int serial = lib.NextSerial(2);
    std::vector<TExportGui> looks;
    int ox = 0, oy = 0;
    TElementExport file = r;
    // This function writes a file whatever the request says, so the tags and the origin must be
    // those of a file export.
    file.toLibrary = false;
    tagBatch(p, file, looks, ox, oy);
    std::vector<std::string> text = header(p, ox, oy);
    lib.GetTexts(text, serial, 2);
    lib.DeleteBySerial(serial, true);
    const bool ok = WriteLookPackage(p, path, kPackageText, text, looks, error);
    lib.LibGui = wasGui;
    return ok;
}

bool ExportElements(TQz2Project& p, QWidget* owner, const TElementExport& r)
{
    TQz2GlobalLib& lib = *p.GlobalLib;
    if (r.toLibrary) {
        // The library takes elements of one page at a time. This is tested before anything
        // changes, so a refusal leaves the library as it was.
        if (lib.VisuPageId > 0 && lib.VisuPageId != r.pageId) {
            App().ShowMsg("msg.lib_onepage_v");
            return false;
        }
        lib.NextSerial(1);
        lib.SetVisuPage(r.pageId, {});
        lib.LibGui = r.withLooks;
        std::vector<TExportGui> looks;
        int ox = 0, oy = 0;
        tagBatch(p, r, looks, ox, oy);
        // No package is written on this way, so the looks are handed to the library itself. The
        // entries and LibGui stay set for its dialog, unlike in the file export below.
        for (const TExportGui& e : looks)
            lib.AddGuiReference(e);
        lib.ShowDialog(owner, 1);
        return true;
    }
    // The export step sees the tagged lines first; the file is written
    // from what it leaves.
    const bool wasGui = lib.LibGui;
    lib.LibGui = r.withLooks;
    const int serial = lib.NextSerial(2);
    std::vector<TExportGui> looks;
    int ox = 0, oy = 0;
    tagBatch(p, r, looks, ox, oy);
    std::vector<std::string> body;
    lib.GetTexts(body, serial, 2);
    // The texts are already copied into body, so the entries can go before any dialog opens; a
    // cancel then leaves nothing behind.
    lib.DeleteBySerial(serial, true);
    // Restores LibGui on both ways out, after a cancelled step and after saving.
    struct Restore {
        TQz2GlobalLib& lib;
        bool was;
        ~Restore() { lib.LibGui = was; }
    } restore{lib, wasGui};
    bool hasObj = false;
    for (const std::string& s : body)
        hasObj = hasObj || s.find("<?OBJ") != std::string::npos;
    // Without an object tag there is nothing for the user to decide, and the step is skipped.
    if (hasObj && !RunExportStep(owner, body))
        return false;
    return SaveLookPackage(p, "*.zjvisu|*.zjvisu|*.*|*.*", "zjvisu", kPackageText, header(p, ox, oy), body, looks);
}

namespace {

// Every line of visu.dat and of the data files is of a type the package
// may carry, and names its own ID by a tag; the first line that is not,
// else empty.
TRefusedLine badPackageLine(const std::vector<std::string>& body)
{
    for (const std::string& line : body) {
        // Blank lines are let through.
        if (Trim(line).empty())
            continue;
        const int t = typeOf(line);
        const TQz2Line l(line);
        if (!IsPackageLineType(t))
            return {line, ImportRule::Kind};
        const bool command = t == 18003 || t == 18004;
        // A command names its owner through a CHGID tag, an element itself through an ID tag. A
        // plain number is refused, since it would be an ID of the other project.
        if (!IsCmdTag(l.GetStr(2), command ? "CHGID" : "ID"))
            return {line, ImportRule::Tags};
        // Only the placeholder of a file export is accepted; ImportElementFile later puts the
        // target page in its place.
        if (!command && l.GetStr(3) != "<?NEW_PID?>")
            return {line, ImportRule::Tags};
    }
    return BadDataFileLine(4, IsDataFileLineType);
}

bool dataFile(int n) { return TempDataFileExists(n); }

// Shifts an element back onto the page without changing its size. The fields must already be
// numbers, so this runs after ExecLibCommands has resolved the tags.
void pullInside(TFields& l, int type, int pageWidth, int pageHeight)
{
    // Symbols keep width and height in fields 14 and 15, the other elements in 7 and 8.
    const int wf = type == kSymbolLine ? 14 : 7, hf = type == kSymbolLine ? 15 : 8;
    const int w = l.num(wf), h = l.num(hf);
    int x = l.num(5), y = l.num(6);
    // A page of unknown size (0) pulls nothing; the loader still does.
    if (pageWidth > 0 && (x > pageWidth || x + w > pageWidth))
        x = pageWidth - w;
    if (pageHeight > 0 && (y > pageHeight || y + h > pageHeight))
        y = pageHeight - h;
    l.at(5) = std::to_string(x);
    l.at(6) = std::to_string(y);
}

} // namespace

bool ImportElements(TQz2Project& p, QWidget* owner, const TElementImport& r, std::vector<int>& keep)
{
    FileDialogSpec spec;
    spec.folder = App().ExchangeFolder;
    spec.filter = "*.zjvisu|*.zjvisu|*.*|*.*";
    spec.defaultExt = "zjvisu";
    std::string path;
    if (!CurrentUi().OpenFile(spec, path))
        return false;
    return ImportElementFile(p, owner, path, r, keep);
}

bool ImportElementFile(TQz2Project& p, QWidget* owner, const std::string& path, const TElementImport& r,
                       std::vector<int>& keep)
{
    // The data files and pictures of the package lie in the temp folder until the end of the
    // import, so it is cleared on leaving, whichever way that happens.
    struct TempGuard {
        ~TempGuard() { App().ClearTempFolder(); }
    } guard;
    TExchangeText x;
    if (!ReadImportPackage(path, kPackageText, kHeaderVisu, "msg.visu_no_package", "msg.visu_bad_header", x))
        return false;
    std::vector<std::string> body = std::move(x.body);
    // Tested before a dialog opens or a line is added, so a refused file costs the user no work.
    if (const TRefusedLine bad = badPackageLine(body); !bad.empty())
        return RefuseImportLine(bad);
    const int slot = r.slot;
    // The slot indexes both the client lines and the look lists, whose lengths differ, so it must
    // lie within both.
    if (slot < 0 || slot >= p.ClientCount() || slot >= TQz2Project::kMaxClients)
        return false;
    TImportLibParam param;
    param.clientName = TQz2Line(p.ClientLines[size_t(slot)]).GetStr(3);
    // Counted from 1 here, while slot and the request of the import step count from 0.
    param.clientIndex = slot + 1;
    param.visuPageId = r.pageId;
    param.xBase = r.pasteX;
    param.yBase = r.pasteY;
    // "40x25" sets the base to 40 and 25, which puts the elements back where they were. Without an
    // 'x' the paste position stays; a part that is no number counts as 0.
    if (r.storedOrigin && !x.relPos.empty()) {
        const size_t cross = x.relPos.find('x');
        if (cross != std::string::npos) {
            param.xBase = ParseInt(x.relPos.substr(0, cross)).value_or(0);
            param.yBase = ParseInt(x.relPos.substr(cross + 1)).value_or(0);
        }
    }
    // Collects the IDs an imported line may name: the target page now, then the mapped objects,
    // the client's looks and the new elements.
    std::unordered_set<int> allowed = {0, r.pageId};
    bool hasObj = false;
    for (const std::string& s : body)
        hasObj = hasObj || s.find("<?OBJ") != std::string::npos;
    if (hasObj) {
        TImportStepRequest req;
        req.lines = &body;
        req.source = x.source;
        req.clientIndex = slot;
        TImportStepResult res;
        if (!RunImportStep(owner, req, res))
            return false;
        for (int id : res.mappedIds) {
            allowed.insert(id);
            const int i = p.IDIndex.FindID(id);
            // The ID in field 3 of a mapped object's line is allowed along with the object.
            if (i > 0)
                allowed.insert(TQz2Line(p.GetLine(i)).GetIntDef(3, 0));
        }
    }
    for (std::string& line : body)
        line = ReplaceAll(line, "<?NEW_PID?>", std::to_string(r.pageId));

    TClientLookLists looks;
    std::vector<std::string> copyList, lookLines;
    // The looks the client already has are listed first, so that they are allowed as targets
    // below.
    p.ListClientLooks(looks.looks[slot], slot + 1);
    // Icons come before the other looks, because dynamic icons and their conditions name icons by
    // ID.
    if (dataFile(1))
        p.ImportLibIcons(looks, slot, copyList, lookLines);
    if (dataFile(2) || dataFile(3) || dataFile(4))
        p.ImportLibLooks(looks, slot, lookLines);
    for (const auto& l : looks.looks[slot])
        allowed.insert(l.newId);
    for (const auto& pr : looks.pairs[slot])
        allowed.insert(pr.newId);
    // The look pairs go in first so that the elements' look references can be resolved. lookPairs
    // remembers where they end: with 3 look pairs and 2 elements, indexes 3 and 4 are the
    // elements. The IDs were copied to allowed above, as the move empties the source list.
    std::vector<TReplaceID> pairs = std::move(looks.pairs[slot]);
    const size_t lookPairs = pairs.size();
    std::vector<TReplaceID> groups;
    p.ExecLibCommands(body, pairs, param, &groups);
    std::unordered_set<int> elements;
    for (size_t k = lookPairs; k < pairs.size(); ++k)
        elements.insert(pairs[k].newId);
    allowed.insert(elements.begin(), elements.end());
    // Nothing may name what the import does not make, the user did not map
    // or the client does not have; a command belongs to an imported element.
    for (const std::string& line : body) {
        const int t = typeOf(line);
        const bool command = t == 18003 || t == 18004;
        const TQz2Line l(line);
        // Field 2 is an element's own ID or a command's owner. Either way it must be an ID made in
        // this import, so a command cannot attach itself to an element already in the project.
        if (!elements.count(l.GetIntDef(2, 0)))
            return RefuseImportLine(line, command ? ImportRule::Owner : ImportRule::Tags);
        for (int id : p.ReferencedIDs(line, command))
            if (id > 0 && !allowed.count(id))
                return RefuseImportLine(line, ImportRule::Reference);
    }

    // The counts before adding mark where the imported lines begin; FinishImportedLines gets them
    // to find the new ones.
    const int firstLine = p.LineCount(), firstCommand = p.CommandCount();
    p.Loading = true;
    // The looks are added ahead of the elements that refer to them.
    for (const std::string& l : lookLines)
        p.AddLine(l, false);
    for (const std::string& line : body) {
        const int t = typeOf(line);
        if (t == 18003 || t == 18004) {
            p.AddCommand(line, false);
            continue;
        }
        TFields l(line);
        pullInside(l, t, r.pageWidth, r.pageHeight);
        // The new element IDs are appended for the caller; earlier content of keep stays, and
        // commands are not entered.
        keep.push_back(l.num(2));
        p.AddLine(RawJoin(l.f), false);
    }
    FinishImportedLines(p, firstLine, firstCommand);
    // Pictures are copied only after every line has passed, so a refused import puts none into the
    // client's folder.
    CopyImportedPictures(copyList);
    p.SetModified();
    return true;
}

} // namespace qz::visu
