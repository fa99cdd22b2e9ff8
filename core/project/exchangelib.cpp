// The library package import and the IP telegram exchange import.
#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/exchange.h"
#include "core/project/globallib.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/strings.h"

#include <algorithm>
#include <unordered_set>

namespace qz {

namespace {

// Brings outside lines into the project: ImportLibraryFile loads a library package, ImportIPText
// an IP telegram exchange text. Both take the same path: ParseExchangeText splits the text,
// prepareLines puts tags into field 2, RunImportStep asks the user, ExecLibCommands resolves the
// tags, linesAllowed checks owners and references, and then the lines are stored. The check parses
// IDs as plain numbers, so it must come after the tags are resolved. The set of allowed IDs ties
// the steps together: chosen pages, mapped objects and new IDs go in before the check reads it.
// For telegram texts, FilterIPExchangeLines runs before prepareLines and drops lines that belong
// to no telegram.
int lineType(const std::string& line) { return ParseInt(line.substr(0, line.find('|'))).value_or(0); }

// Every line of the kind, object lines with an ID tag in field 2 (a plain
// number becomes the old ID of one), command lines with their owner as a
// CHGID tag: imported lines never keep a number of the file. Returns the
// first line refused (empty when all are fine).
TRefusedLine prepareLines(std::vector<std::string>& body, std::string_view header)
{
    // Blank lines go first, because lineType would give them type 0 and the type check would then
    // see them as real lines.
    std::erase_if(body, [](const std::string& s) { return Trim(s).empty(); });
    for (std::string& line : body) {
        const int t = lineType(line);
        TQz2Line l(line);
        // A line needs a type the header accepts and at least a second field, since field 2 is
        // read and rewritten below.
        if (!ExchangeAcceptsType(header, t) || l.Count() < 2)
            return {line, ImportRule::Kind};
        // Field 2 of an IP block is its direction, not an ID.
        if (IsIPBlockType(t))
            continue;
        const std::string f2 = l.GetStr(2);
        const bool command = IsExchangeCommandOwner(t);
        const char* want = command ? "CHGID" : "ID";
        // A field that already holds the right tag stays as it is. Otherwise "22000|17|..." gets
        // an ID tag with OLDID 17, and a command line with 17 in that field gets a CHGID tag with
        // the same OLDID, so both still point at each other once the tags are resolved.
        if (!IsCmdTag(f2, want)) {
            // A plain number becomes a tag; 0, a negative number or text
            // names no object of the file.
            const std::optional<int> old = ParseInt(f2);
            if (!old || *old <= 0)
                return {line, ImportRule::Tags};
            l.SetStr(2, CmdTag(want, "OLDID", std::to_string(*old)));
            // The change was made in the parsed copy, so the text has to be written back into the
            // body.
            line = l.GetRawText();
        }
    }
    return {};
}

// Looks in the temp folder, so it only answers for a package while that folder has not been
// cleared.
bool dataFileExists(const char* name) { return FileExists(App().GetTempFolder() + name); }

} // namespace

namespace {

// Line types whose field 3 is their owner's ID.
bool ownedInField3(int t)
{
    // Commands such as 22003 or 22503 are not listed, because they carry their owner in field 2.
    // The eight 22xxx types here are the same as in IsIPBlockType, so a new block type belongs in
    // both lists.
    return t == 22001 || t == 22002 || t == 22004 || t == 22005 || t == 22501 || t == 22502 || t == 22701
           || t == 22704 || (t >= 18002 && t <= 18007) || t == 18011 || (t >= 20101 && t <= 20111) || t == 20300
           || t == 12001 || t == 12201 || t == 12202;
}

// The first line that names an object it may not: its owner (field 3 of a
// sub-line, field 2 of a command) and each reference must be 0 (not for a
// command's owner), an object the import itself makes, or one the user
// mapped (with its owner, which the GETPID tags take). Empty when every
// line is fine.
TRefusedLine refusedLine(const TQz2Project& p, const std::vector<std::string>& lines,
                        const std::unordered_set<int>& allowed)
{
    // An ID of 0 names no object and passes; any other number must be in the allowed set.
    auto ok = [&](int id) { return id == 0 || allowed.count(id) > 0; };
    for (const std::string& line : lines) {
        const int t = lineType(line);
        const bool command = IsExchangeCommandOwner(t);
        TQz2Line l(line);
        bool fine = true;
        ImportRule rule = ImportRule::Owner;
        if (command || ownedInField3(t)) {
            const std::string& owner = l.Ref(command ? 2 : 3);
            const std::optional<int> id = ParseInt(owner);
            // A command always belongs to an object; a sub-line may stand
            // at the top (0).
            fine = command ? id && *id > 0 && allowed.count(*id) > 0 : owner.empty() || (id && ok(*id));
        }
        // References are looked at only when the owner is fine, so a line with both faults is
        // reported with the Owner rule.
        if (fine)
            for (int id : p.ReferencedIDs(line, command))
                if (id > 0 && !ok(id)) {
                    fine = false;
                    rule = ImportRule::Reference;
                    break;
                }
        if (!fine)
            return {line, rule};
    }
    return {};
}

// One check for every package kind before anything is written: false (and
// the user told which line) when a line names what it may not.
bool linesAllowed(const TQz2Project& p, const std::vector<std::string>& lines,
                  const std::unordered_set<int>& allowed)
{
    const TRefusedLine bad = refusedLine(p, lines, allowed);
    // RefuseImportLine runs only when there is a refused line, so a good import shows no message
    // here.
    return bad.empty() || RefuseImportLine(bad);
}

} // namespace

static void addMapped(const TQz2Project& p, std::unordered_set<int>& allowed, const std::vector<int>& ids)
{
    // Takes each mapped ID and the number in field 3 of its project line. If ID 40 is mapped and
    // its line has 12 in field 3, both 40 and 12 are allowed. A field 3 that holds no number adds
    // 0, which both callers already allow.
    for (int id : ids) {
        allowed.insert(id);
        const int i = p.IDIndex.FindID(id);
        // An ID without a line in the project is still allowed itself, but there is no owner to
        // add.
        if (i > 0) {
            TQz2Line l(p.GetLine(i));
            allowed.insert(l.GetIntDef(3, 0));
        }
    }
}

// Asks for the file and leaves the work to ImportLibraryFile. The report is shown only after a
// full import; a cancelled dialog or a failed import returns false without it.
bool TQz2Project::ImportLibrary(QWidget* owner)
{
    FileDialogSpec spec;
    spec.folder = App().ExchangeFolder;
    spec.filter = "*.qzlib|*.qzlib|*.*|*.*";
    spec.defaultExt = "qzlib";
    std::string path;
    if (!CurrentUi().OpenFile(spec, path))
        return false;
    TLibImportReport report;
    if (!ImportLibraryFile(owner, path, &report))
        return false;
    CurrentUi().Message(MsgKind::Info, App().Title(), report.Text());
    return true;
}

// Everything up to linesAllowed works on local lists and may still return false; the lines are
// stored only after that. The caller may pass null for the report.
bool TQz2Project::ImportLibraryFile(QWidget* owner, const std::string& path, TLibImportReport* reportOut)
{
    std::vector<std::string> lines;
    if (!OpenExchangePackage(path, "qzlib.dat", lines))
        return false;
    // Clears the temp folder on every return from here on, whether the import worked or not. The
    // data files are looked for in that folder, so whatever is needed from it must be read or
    // copied before the function ends.
    struct TempGuard {
        ~TempGuard() { App().ClearTempFolder(); }
    } guard;
    TExchangeText x;
    if (!ParseExchangeText(lines, kHeaderLib, x))
        return false;
    std::vector<std::string> body = std::move(x.body);
    if (const TRefusedLine bad = prepareLines(body, kHeaderLib); !bad.empty())
        return RefuseImportLine(bad);
    TImportLibParam param;
    // One bit for each part the package holds: 8 logic page, 16 visu page, 32 menu, 64 query. The
    // step gets them as kindFlags.
    int kinds = 0;
    {
        // The first token switches the part on and the next two are the page size: "y,800,600"
        // gives width 800 and height 600. A missing or unreadable size becomes 0.
        std::vector<std::string> logic = SplitTokens(x.logic, ',');
        if (!logic.empty() && LowerAscii(logic[0]) == "y") {
            // The page ID is taken now, before the page has a line, so that the body lines and the
            // allowed set can already use it.
            param.logicPageId = NewID();
            param.logicGroup = NewID();
            param.logicWidth = logic.size() > 1 ? ParseInt(logic[1]).value_or(0) : 0;
            param.logicHeight = logic.size() > 2 ? ParseInt(logic[2]).value_or(0) : 0;
            kinds |= 8;
        }
        std::vector<std::string> visu = SplitTokens(x.visu, ',');
        if (!visu.empty() && LowerAscii(visu[0]) == "y") {
            param.visuPageId = NewID();
            param.visuGroup = NewID();
            kinds |= 16;
        }
        if (LowerAscii(x.menu) == "y") {
            param.menuFlag = true;
            kinds |= 32;
        }
        if (LowerAscii(x.query) == "y") {
            param.queryFlag = true;
            kinds |= 64;
        }
    }
    // Visu, menu and query entries need a client to go to, so the import stops before the step
    // opens. A package with logic alone goes on without one.
    if ((kinds & (16 | 32 | 64)) && ClientCount() == 0) {
        App().ShowMsg("msg.import_no_client");
        return false;
    }
    TImportStepRequest req;
    req.lines = &body;
    req.source = x.source;
    req.kindFlags = kinds;
    req.folderOption = x.status[0] > 0 || x.status[1] > 0 || x.status[2] > 0 || x.status[8] > 0;
    TImportStepResult res;
    if (!RunImportStep(owner, req, res))
        return false;
    // The backslash is part of the stored value because it is later put straight in front of the
    // name: folder "Lib" and name "Lamp" become "Lib\Lamp".
    if (res.folderShown && !res.folder.empty())
        param.folder = MaskLineValue(res.folder) + "\\";
    param.logicPageName = MaskLineValue(res.logicName);
    param.visuPageName = MaskLineValue(res.visuName);
    param.newPage = res.newPage;
    // When the user picks an existing page, its ID takes the place of the new one. The elements
    // then land on that page, and no 18001 line is written for it.
    if (param.visuPageId && !res.newPage)
        param.visuPageId = res.visuPage;
    param.backgroundId = res.visuBackground;
    const int slot = res.clientIndex;
    // The step counts clients from 0, while the param counts from 1; slot -1, no client, becomes
    // 0.
    param.clientIndex = slot + 1;
    param.clientName = slot >= 0 && slot < ClientCount() ? TQz2Line(ClientLines[size_t(slot)]).GetStr(3) : "";
    param.menuParentId = res.menuRoot;
    param.queryParentId = res.queryRoot;

    // The pages made by this import are not in the project yet, so their IDs must be named here or
    // the check would refuse the lines that sit on them.
    std::unordered_set<int> allowed = {0, param.visuPageId, param.logicPageId, param.menuParentId,
                                       param.queryParentId, param.backgroundId};
    addMapped(*this, allowed, res.mappedIds);

    // Placeholders the package may still hold: the page for element
    // commands, the chosen query parent for top query items.
    for (std::string& line : body) {
        if (line.find("<?NEW_") == std::string::npos)
            continue;
        const int t = lineType(line);
        // The parent depends on the line type: a 12201 line gets the query parent, so with parent
        // 55 its "<?NEW_PID?>" becomes "55". Types not named here get 0 and stand at the top. This
        // must be done before linesAllowed, which accepts only numbers as owners.
        const int parent = t == 18003 || t == 18004 ? param.visuPageId
                           : t == 12201            ? param.queryParentId
                           : t == 12001            ? param.menuParentId
                                                   : 0;
        line = ReplaceAll(line, "<?NEW_PID?>", std::to_string(parent));
        line = ReplaceAll(line, "<?NEW_GRP?>", "0");
    }

    // The new pages are kept out of the body. They are stored ahead of it, without passing through
    // the check, the folder prefix or the report counts.
    std::vector<std::string> prefix;
    if (param.logicPageId)
        prefix.push_back("20100|" + std::to_string(param.logicPageId) + "|0|0|" + param.logicPageName + "|"
                         + std::to_string(param.logicWidth) + "|" + std::to_string(param.logicHeight));
    // A page line is needed only for a new visu page. Field 3 is the name of the chosen client,
    // and without a client the image entry is 0.
    if (param.visuPageId && param.newPage)
        prefix.push_back("18001|" + std::to_string(param.visuPageId) + "|" + param.clientName + "|"
                         + param.visuPageName + "|" + std::to_string(param.backgroundId) + "|"
                         + param.visuPageName + "||" + std::to_string(slot >= 0 ? GetImageEntry17308(slot) : 0)
                         + "|0");

    std::vector<TReplaceID> pairs;
    std::vector<std::string> copyList, lookLines;
    // Looks and icons belong to one client, so they are imported only when a client was chosen and
    // its slot fits the arrays.
    if (slot >= 0 && slot < kMaxClients) {
        TClientLookLists looks;
        ListClientLooks(looks.looks[slot], slot + 1);
        if (dataFileExists("data1.dat"))
            ImportLibIcons(looks, slot, copyList, lookLines);
        if (dataFileExists("data2.dat") || dataFileExists("data3.dat") || dataFileExists("data4.dat"))
            ImportLibLooks(looks, slot, lookLines);
        // Body lines may name a look or an icon that this import brings along, so their new IDs
        // are allowed as well.
        for (const auto& l : looks.looks[slot])
            allowed.insert(l.newId);
        for (const auto& pr : looks.pairs[slot])
            allowed.insert(pr.newId);
        // Moved only after the loop above has read the list. ExecLibCommands needs these pairs to
        // put the new look IDs into the body.
        pairs = std::move(looks.pairs[slot]);
    }
    std::vector<TReplaceID> groups;
    ExecLibCommands(body, pairs, param, &groups);
    // Read after ExecLibCommands, so that the IDs of the body's own objects are allowed too and
    // its lines may name each other.
    for (const auto& pr : pairs)
        allowed.insert(pr.newId);
    // The last point where the import can fail. Below it files are copied and lines stored, and
    // the function only returns true.
    if (!linesAllowed(*this, body, allowed))
        return false;
    for (const std::string& c : copyList) {
        // Each entry is source and target with a bar between them: "a/b.png|c/d/e.png" makes
        // folder "c/d" and then copies the file. A missing source is skipped and the import goes
        // on.
        const size_t bar = c.find('|');
        const std::string src = c.substr(0, bar), dst = c.substr(bar + 1);
        if (FileExists(src)) {
            MakeFolders(dst.substr(0, dst.rfind('/')));
            CopyOneFile(src, dst);
        }
    }

    TLibImportReport report;
    // Remembers where the new lines and commands start, so the reference update at the end touches
    // only these.
    const int firstLine = LineCount(), firstCommand = CommandCount();
    std::vector<std::string> menuItems, queryItems;
    Loading = true;
    // Stores one line and counts it for the report. Commands go to their own list and leave early,
    // so neither the folder nor the type counts below apply to them.
    auto store = [&](const std::string& text) {
        const int t = lineType(text);
        if (IsExchangeCommandOwner(t)) {
            AddCommand(text, false);
            ++report.commands;
            return;
        }
        std::string line = text;
        // Only these four types get the chosen folder. The name with its path is in field 3 for
        // 11001 and in field 5 for the telegrams.
        if (!param.folder.empty() && (t == 11001 || t == 22000 || t == 22500 || t == 22700)) {
            TQz2Line l(line);
            const int f = t == 11001 ? 3 : 5;
            l.SetStr(f, param.folder + l.GetStr(f));
            line = l.GetRawText();
        }
        const int i = AddLine(line, false);
        switch (t) {
        case 11001: ++report.commObjects; break;
        case 22700: ++report.ipBi; break;
        case 22000: ++report.ipRecv; break;
        case 22500: ++report.ipSend; break;
        case 18002: case 18005: case 18006: case 18007: ++report.visu; break;
        // The client data calls below work on line indexes, so the index of each menu and query
        // line is kept as text.
        case 12001: ++report.menu; menuItems.push_back(std::to_string(i)); break;
        case 12201: ++report.query; queryItems.push_back(std::to_string(i)); break;
        default:
            if (t >= 20101 && t <= 20111)
                ++report.logic;
            else
                ++report.other;
        }
    };
    for (const auto& l : prefix)
        AddLine(l, false);
    for (const auto& l : lookLines)
        store(l);
    for (const auto& l : body)
        store(l);
    // Menu and query lines hold data for each client, but the package filled it for one. With
    // three clients and slot 1, chosen is 2: the copy runs first, then the conversion for clients
    // 1 and 3. With slot 0 the copy is left out.
    if (ClientCount() > 1 && slot >= 0) {
        const int chosen = slot + 1;
        if (!menuItems.empty()) {
            if (chosen != 1)
                CopyMenuClientData(menuItems, chosen);
            for (int k = 1; k <= ClientCount(); ++k)
                if (k != chosen)
                    ConvertMenuClientData(k, menuItems, chosen);
        }
        if (!queryItems.empty()) {
            if (chosen != 1)
                CopyQueryClientData(queryItems, chosen);
            for (int k = 1; k <= ClientCount(); ++k)
                if (k != chosen)
                    ConvertQueryClientData(k, queryItems, chosen);
        }
    }
    Loading = false;
    // Done only when all lines and commands are stored, because a line may name an object that was
    // added after it.
    for (int i = firstCommand; i < CommandCount(); ++i)
        UpdateCommandRefs(i, Commands[size_t(i)]);
    for (int i = firstLine; i < LineCount(); ++i)
        UpdateLineRefs(i, Lines[size_t(i)]);
    SetModified();
    if (reportOut)
        *reportOut = report;
    return true;
}

bool IsIPBlockType(int t)
{
    return t == 22001 || t == 22002 || t == 22004 || t == 22005 || t == 22501 || t == 22502 || t == 22701
           || t == 22704;
}

namespace {
// Every "<?" of the line is closed by a "?>" before the field ends.
bool tagsClosedInTheirFields(std::string_view line)
{
    // Walks from tag to tag. "<?A?>|x" passes, while "<?A|x?>" fails because the bar comes before
    // the closing mark. A line without tags passes.
    for (size_t from = 0;;) {
        const size_t open = line.find("<?", from);
        if (open == std::string_view::npos)
            return true;
        const size_t close = line.find("?>", open + 2);
        const size_t bar = line.find('|', open + 2);
        if (close == std::string_view::npos || (bar != std::string_view::npos && bar < close))
            return false;
        from = close + 2;
    }
}
} // namespace

// Cuts the body down to the telegrams of one editor kind with their blocks and commands, keeps the
// order of the file, and returns how many lines were dropped.
int FilterIPExchangeLines(int editorKind, std::vector<std::string>& body)
{
    struct Kind {
        int telegram;
        std::vector<int> owned, commands;
    };
    // For each telegram type, the blocks that name it in field 3 and the commands that name it in
    // field 2. A type in neither list, such as 22002, is dropped.
    static const Kind kRecv{22000, {22001, 22004}, {22003}}, kSend{22500, {22501}, {22503, 22504}},
        kBidir{22700, {22701, 22704}, {22702, 22703}};
    const Kind* k = editorKind == 22000 ? &kRecv : editorKind == 22500 ? &kSend : editorKind == 22700 ? &kBidir
                                                                                                      : nullptr;
    // An unknown editor kind owns no lines, so the whole body is dropped and counted.
    if (!k) {
        const int n = int(body.size());
        body.clear();
        return n;
    }
    auto has = [](const std::vector<int>& v, int t) { return std::find(v.begin(), v.end(), t) != v.end(); };
    // A telegram whose ID tag does not resolve goes with all its lines: the
    // resolution reads the tags exactly as read here, and in file order, so
    // a line names only a telegram that stands before it.
    std::unordered_set<int> telegrams;
    // True only for a telegram that was already kept. Blocks and commands of a dropped telegram
    // therefore drop out too, as do those that stand before their telegram.
    auto owner = [&](const std::string& field) {
        const std::optional<int> id = FieldIdTag(field, "CHGID");
        return id && telegrams.count(*id) > 0;
    };
    int skipped = 0;
    std::vector<std::string> kept;
    kept.reserve(body.size());
    for (std::string& line : body) {
        // Blank lines are kept and not counted as skipped; prepareLines removes them later.
        bool keep = Trim(line).empty();
        if (!keep) {
            const int t = lineType(line);
            const TQz2Line l(line);
            // Only a telegram's own ID field may give out an ID: another ID
            // tag on a line would make an ID that no telegram has. A tag left
            // open in its field would swallow the fields after it.
            const int idTags = tagsClosedInTheirFields(line) ? CountIdTags(line) : -1;
            if (t == k->telegram) {
                const std::optional<int> id = FieldIdTag(l.GetStr(2), "ID");
                keep = id.has_value() && idTags == 1;
                if (keep)
                    telegrams.insert(*id);
            } else if (has(k->owned, t)) {
                keep = idTags == 0 && owner(l.GetStr(3));
            } else if (has(k->commands, t)) {
                keep = idTags == 0 && owner(l.GetStr(2));
            }
        }
        if (keep)
            kept.push_back(std::move(line));
        else
            ++skipped;
    }
    body = std::move(kept);
    return skipped;
}

bool TQz2Project::ImportIPText(QWidget* owner, int editorKind, const std::vector<std::string>& fileLines,
                               int imageBus, int imageOther, std::vector<TImportItem>& items, bool& newFolder,
                               std::string& importFolder)
{
    // The results are cleared first, so a caller never sees items of an earlier import when this
    // one fails.
    items.clear();
    newFolder = false;
    importFolder.clear();
    // An editor kind other than the three telegram types has no header, and the import ends with
    // false.
    const char* header = editorKind == 22000 ? kHeaderIPRecv : editorKind == 22500 ? kHeaderIPSend
                         : editorKind == 22700 ? kHeaderIPBidir : nullptr;
    TExchangeText x;
    if (!header || !ParseExchangeText(fileLines, header, x))
        return false;
    std::vector<std::string> body = std::move(x.body);
    // The filter works on the lines as the file wrote them. What it drops is only counted for the
    // user, whereas a line that prepareLines refuses ends the import.
    const int skipped = FilterIPExchangeLines(editorKind, body);
    if (skipped > 0)
        App().ShowMsgFmt("ipexchange.msg_skipped", skipped);
    if (const TRefusedLine bad = prepareLines(body, header); !bad.empty())
        return RefuseImportLine(bad);
    newFolder = x.libFolder;
    int content = 0, kinds = 0;
    // Makes an object tag from a text tag and keeps the rest: "<?TAG7?>" becomes "<?OBJ7?>".
    // Anything else becomes "0", so a plain number of the file never gets through as an object.
    auto tagToObj = [](const std::string& f) {
        if (!StartsWith(f, "<?TAG"))
            return std::string("0");
        return "<?OBJ" + f.substr(5);
    };
    for (std::string& line : body) {
        const int t = lineType(line);
        if (t != 22000 && t != 22500 && t != 22700)
            continue;
        TQz2Line l(line);
        auto ip = [&](int kind, int f) { l.SetStr(f, GetLibIPText(kind, t, l.GetStr(f))); };
        if (t == 22000) {
            kinds |= 2;
            // Field 6 other than "0" means the telegram is tied to a bus object, so the IP fields
            // 9 to 12 are emptied. The object comes from the file's tag in mode1; otherwise the
            // content flag makes the step ask for one.
            if (l.GetStr(6) != "0") {
                for (int f = 9; f <= 12; ++f)
                    l.SetStr(f, "");
                if (x.mode1)
                    l.SetStr(14, tagToObj(l.GetStr(14)));
                else
                    content |= 64;
            } else {
                ip(2, 9);
                ip(1, 10);
                ip(5, 11);
                // Field 12 counts only when field 8 is 2; otherwise it is emptied so that no
                // leftover text of the file is stored.
                if (l.GetIntDef(8, 0) == 2)
                    ip(6, 12);
                else
                    l.SetStr(12, "");
                l.SetStr(14, "0");
            }
        } else if (t == 22500) {
            kinds |= 1;
            if (l.GetStr(6) != "0") {
                if (x.mode1)
                    l.SetStr(10, tagToObj(l.GetStr(10)));
                else
                    content |= 16;
            } else {
                ip(1, 8);
                ip(2, 9);
                l.SetStr(10, "0");
            }
        } else {
            kinds |= 4;
            ip(1, 6);
            ip(2, 7);
            if (l.GetIntDef(12, 0) == 1) {
                ip(3, 13);
            } else {
                l.SetStr(13, "");
            }
            l.SetStr(14, "");
        }
        line = l.GetRawText();
    }
    TImportStepRequest req;
    req.lines = &body;
    req.source = x.source;
    req.contentFlags = content;
    req.kindFlags = kinds;
    TImportStepResult res;
    if (!RunImportStep(owner, req, res))
        return false;
    // The answer to the content flags set above. With mode1 the objects come from the tags, and
    // 22700 asks for none, so chosen stays 0 and the fields are left alone.
    int chosen = 0;
    if (!x.mode1)
        chosen = editorKind == 22500 ? res.sendObject : editorKind == 22000 ? res.recvObject : 0;
    std::vector<TReplaceID> pairs;
    ExecLibCommands(body, pairs, TImportLibParam{}, nullptr);
    // The bus object chosen in the step replaces the file's own (before the
    // check: the file's number names nothing here).
    if (chosen > 0)
        for (std::string& line : body) {
            const int t = lineType(line);
            if (t != editorKind || (t != 22000 && t != 22500))
                continue;
            TQz2Line l(line);
            // Telegrams without a bus object had their object field set to "0" above and must keep
            // it.
            if (l.GetStr(6) == "0")
                continue;
            l.SetStr(t == 22500 ? 10 : 14, std::to_string(chosen));
            line = l.GetText();
        }
    // The chosen object was just written into the telegrams, so the check would refuse them if it
    // were not allowed here.
    std::unordered_set<int> allowed = {0, chosen};
    addMapped(*this, allowed, res.mappedIds);
    for (const auto& pr : pairs)
        allowed.insert(pr.newId);
    if (!linesAllowed(*this, body, allowed))
        return false;
    for (const std::string& line : body) {
        const int t = lineType(line);
        if (IsExchangeCommandOwner(t)) {
            AddCommand(line, false);
            continue;
        }
        const bool telegram = t == 22000 || t == 22500 || t == 22700;
        TQz2Line l(line);
        const int i = AddLine(line, false);
        if (telegram) {
            const std::string path = l.GetStr(5);
            // Splits the name at the last backslash: "House\Light\On" gives folder "House\Light"
            // and name "On". Without a backslash the folder is empty.
            const size_t cut = path.rfind('\\');
            TImportItem item;
            item.lineIndex = i;
            item.id = l.GetIntDef(2, 0);
            item.folder = cut == std::string::npos ? std::string() : path.substr(0, cut);
            item.name = cut == std::string::npos ? path : path.substr(cut + 1);
            item.image = (t == 22000 || t == 22500) && l.GetStr(6) != "0" ? imageBus : imageOther;
            // Set again for each telegram, so the caller gets the folder of the last one.
            importFolder = item.folder;
            items.push_back(item);
        }
    }
    SetModified();
    // False when no line was left to store, for example after the filter dropped them all.
    return !items.empty() || !body.empty();
}

} // namespace qz
