/*
 * Carries an item with its branch, commands and looks out of a project as a tagged package or
 * library entry, and brings a package back in below a chosen page. Export tests the tree rules,
 * turns IDs into tags by way of the global library while collecting the looks in use, and then
 * saves. Import checks the tagged text, maps outside objects, resolves tags to new IDs, checks the
 * resolved lines, and adds them to the project after that. The TPageExchange table passed along
 * holds what differs between menu and query pages.
 */
#include "core/menu/pageexchange.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/menu/menuline.h"
#include "core/project/exchange.h"
#include "core/project/globallib.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <unordered_map>
#include <unordered_set>

namespace qz::menu {

// Entry field 0 leaves the kind fields at their menu positions. The two flags make an import need
// an existing page as parent and let one page mix sub-pages with other items.
const TPageExchange kMenuExchange = {kItemLine,
                                     kCommandLine,
                                     kCameraCommandLine,
                                     0,
                                     "menu.dat",
                                     kHeaderMenu,
                                     "zjmnu",
                                     "menu",
                                     "<?CMD CMD=\"MENU_PID\" ?>",
                                     "msg.menu_no_package",
                                     "msg.menu_bad_header",
                                     false,
                                     false,
                                     &TQz2Project::ConvertMenuClientData};

// Query items (12201 with commands 12203 and 12204) name their parent by the
// same tag in a package and in the library, and switch the camera stream
// off in the slots the import fills.
const TPageExchange kQueryExchange = {12201,
                                      12203,
                                      12204,
                                      20,
                                      "query.dat",
                                      kHeaderQuery,
                                      "zjqry",
                                      "query",
                                      "<?NEW_PID?>",
                                      "msg.query_no_package",
                                      "msg.query_bad_header",
                                      true,
                                      true,
                                      &TQz2Project::ConvertQueryClientData};

namespace {

using TFields = TLineFields;
int typeOf(const std::string& line) { return LineTypeOf(line); }

// A look used by several items is listed once, matched by type and ID, so it is not exported
// twice.
void addLook(std::vector<TExportGui>& looks, int type, int id)
{
    if (!TQz2Project::ListHasTypeAndID(looks, type, id))
        looks.push_back({0, type, id, 0});
}

// Besides giving the tag text, this records the look in the list that later decides which looks go
// along. An ID of 0 or less means no look: it yields "0" and records nothing.
std::string lookTag(TQz2Project& p, std::vector<TExportGui>& looks, int type, int id)
{
    if (id <= 0)
        return "0";
    addLook(looks, type, id);
    return p.GetLibObjectText(3, type, id);
}

std::string objectTag(TQz2Project& p, int type, int id)
{
    if (id <= 0)
        return "0";
    // Type 11002 has its own text function; the other types go through the general one.
    return type == 11002 ? p.GetLibCommObjectText(id, true) : p.GetLibObjectText(1, type, id);
}

// "0" unless the ID names a communication object.
std::string commObjectTag(TQz2Project& p, int id)
{
    // A line number of 0 counts as not found, just like -1, so the type stays 0 and the result is
    // "0".
    const int line = id > 0 ? p.IDIndex.FindID(id) : -1;
    const int type = line > 0 ? p.IDIndex.GetType(line) : 0;
    return type == 11001 || type == 11002 ? p.GetLibCommObjectText(id, true) : std::string("0");
}

// Indexed by the text source in field 10. Entry 3 has no object type, and TagItemLine leaves that
// source out before it looks here.
constexpr int kTextSourceTypes[5] = {11002, 14010, 14020, 0, 14030};
constexpr int kIconSourceTypes[4] = {11002, 14010, 14020, 14030};
// The look type of each reference sub-field of a per-client record.
constexpr std::pair<int, int> kRecordLooks[] = {{4, 17101}, {5, 17301}, {6, 17201},
                                                {9, 17101}, {10, 17301}, {11, 17201}};

bool commandsOnEveryElement(const TQz2Project& p) { return TQz2Line(p.GetSettingsLine(10001)).GetIntDef(6, 0) == 1; }

} // namespace

bool IsPackageLineType(const TPageExchange& x, int t)
{
    return t == x.itemType || t == x.commandType || t == x.cameraCommandType;
}

// The numbers follow the data file names, so 1 stands for data1.dat. BadDataFileLine calls this to
// test the lines of the data files.
bool IsDataFileLineType(int file, int t)
{
    switch (file) {
    case 1: return t == 17301;
    case 2: return t == 17201 || t == 17202;
    case 3: return t == 17101 || t == 17102;
    default: return false;
    }
}

std::string TagItemLine(TQz2Project& p, const TPageExchange& x, const std::string& line, bool top, bool toLibrary,
                        std::vector<TExportGui>& looks)
{
    // Lines of another type give an empty string, because the field positions below hold for item
    // lines.
    if (typeOf(line) != x.itemType)
        return {};
    TFields l(line);
    const int kind = l.num(4);
    l.at(2) = CmdTag("ID", "OLDID", std::to_string(l.num(2)));
    // The top item's old parent stays behind in the source project, so a placeholder takes its
    // place. Items below it keep their old parent ID in a tag, which lets the import link them to
    // the parent's new ID.
    l.at(3) = top ? std::string(toLibrary ? x.libraryTop : "<?NEW_PID?>")
                  : CmdTag("CHGID", "OLDID", std::to_string(l.num(3)));
    // Each source number selects the object type for the field after it: with 1 in field 10 and 57
    // in field 11, the tag is made for object 57 of type 14010. Source numbers outside the tables
    // give "0", so no stale ID travels.
    const int ts = l.num(10), is = l.num(12);
    l.at(11) = ts >= 0 && ts <= 4 && ts != 3 ? objectTag(p, kTextSourceTypes[ts], l.num(11)) : "0";
    l.at(13) = is >= 0 && is <= 3 ? objectTag(p, kIconSourceTypes[is], l.num(13)) : "0";
    // Slot 1's record travels; its looks become tags.
    TClientRecord r = TClientRecord::Parse(l.at(15));
    // The vector counts from 0 while record fields count from 1, so look field 4 is stored in
    // sub[3].
    std::vector<std::string> sub(r.sub.begin(), r.sub.end());
    sub[0] = CmdTag("ID", "OLDID", std::to_string(r.Int(TClientRecord::kEntryId)));
    for (const auto& [n, type] : kRecordLooks)
        if (r.Int(n) > 0)
            sub[size_t(n - 1)] = lookTag(p, looks, type, r.Int(n));
    // The tags keep their quotes: joined raw.
    std::string joined;
    // Tags and the entry ID go in unmasked; masking would change the characters the import looks
    // for. Other sub-fields are masked so that their text cannot split the record or the line.
    for (size_t k = 0; k < sub.size(); ++k) {
        if (k)
            joined += '\\';
        joined += (k == 0 || sub[k].rfind("<?", 0) == 0) ? sub[k] : MaskLineValue(sub[k]);
    }
    l.at(15) = joined;
    // Fields 16 to 19 are the records of slots 2 to 5, whose IDs mean nothing in another project.
    // Placeholders keep the field positions in place until the import fills them from slot 1.
    for (int n = 16; n <= 19; ++n)
        l.at(n) = kPlaceholderRecord;
    if (x.entryField)
        l.at(x.entryField) = commObjectTag(p, l.num(x.entryField));
    // For query items this position is one higher, because the entry object sits in front of the
    // kind fields.
    const int target = x.KindField(kFirstKindField);
    switch (kind) {
    case kTimer: case kValue: case kVacation: case kGraph: case kCamArchive: case kMsgArchive: case kTimerEx: {
        const int type = kind == kValue ? 11002 : KindTargetType(kind);
        l.at(target) = objectTag(p, type, l.num(target));
        break;
    }
    case kCamera:
        l.at(target) = objectTag(p, 15000, l.num(target));
        // Offsets 2 to 6 of slot 1 hold icon looks of type 17301, so they are tagged and recorded
        // like the looks of the record.
        for (int o = 2; o <= 6; ++o) {
            const int n = x.KindField(TMenuItem::CameraField(1, o));
            l.at(n) = lookTag(p, looks, 17301, l.num(n));
        }
        // The same offsets in the other slots name looks of other clients. They are cleared so
        // that no untagged ID leaves the project.
        for (int s = 2; s <= kClientSlots; ++s)
            for (int o = 2; o <= 6; ++o)
                l.at(x.KindField(TMenuItem::CameraField(s, o))) = "0";
        break;
    default:
        break;
    }
    return RawJoin(l.f);
}

// An unknown item ID adds nothing. The order matters to the import, which accepts an item only
// after the page it hangs below, and BranchOrder puts the parent first.
void TagItemBranch(TQz2Project& p, const TPageExchange& x, int itemId, bool toLibrary,
                   std::vector<TExportGui>& looks)
{
    TQz2GlobalLib& lib = *p.GlobalLib;
    const TItemIndex index = BuildItemIndex(p, x.itemType);
    const int top = index.Find(itemId);
    if (top < 0)
        return;
    const bool all = commandsOnEveryElement(p);
    for (int k : BranchOrder(index, top)) {
        const TItemIndex::Entry& e = index.entries[size_t(k)];
        const std::string tagged = TagItemLine(p, x, p.GetLine(e.line), k == top, toLibrary, looks);
        // In the library the branch forms one object: the top item is the object and the rest
        // become its sub-lines under itemId. For a package each item is an object of its own.
        if (toLibrary && k != top)
            lib.AddSubLine(itemId, tagged);
        else
            lib.AddObject(e.id, tagged);
        // Items of other kinds are exported without commands unless the project setting allows
        // commands on all elements.
        if (e.kind == kCommands || e.kind == kCamera || all)
            p.AddCommandsToLib(e.id, itemId, toLibrary);
    }
}

namespace {

// Walks the branch from the top item and returns the first break. The Tree rule applies to both
// tables, the PagesOrItems rule only where the table asks for it.
std::optional<TBranchBreak> ruleBreak(const TQz2Project& p, const TPageExchange& x, const TItemIndex& index,
                                      int top)
{
    // Children of an item that is no page end among the orphans.
    std::unordered_set<int> orphanParents;
    for (int k : index.orphans)
        orphanParents.insert(index.entries[size_t(k)].parent);
    // The result names the item by ID and by its caption in field 5, so that the message can point
    // the user to it.
    auto broken = [&](const TItemIndex::Entry& e, ImportRule rule) {
        return TBranchBreak{e.id, TQz2Line(p.GetLine(e.line)).GetStr(5), rule};
    };
    for (int k : BranchOrder(index, top)) {
        const TItemIndex::Entry& e = index.entries[size_t(k)];
        if (e.kind != kPage) {
            if (orphanParents.count(e.id))
                return broken(e, ImportRule::Tree);
            continue;
        }
        const std::vector<int>& children = index.children[size_t(k)];
        if (!x.pagesOrItems || children.empty())
            continue;
        // The first child sets the class for its siblings. With children page, page, value, the
        // third differs and the parent page is reported, not the child.
        const bool firstIsPage = index.entries[size_t(children.front())].kind == kPage;
        for (int c : children)
            if ((index.entries[size_t(c)].kind == kPage) != firstIsPage)
                return broken(e, ImportRule::PagesOrItems);
    }
    return std::nullopt;
}

} // namespace

// An ID that is not in the index gives no break.
std::optional<TBranchBreak> BranchRuleBreak(const TQz2Project& p, const TPageExchange& x, int itemId)
{
    const TItemIndex index = BuildItemIndex(p, x.itemType);
    const int top = index.Find(itemId);
    return top < 0 ? std::nullopt : ruleBreak(p, x, index, top);
}

std::optional<TBranchBreak> TreeRuleBreak(const TQz2Project& p, const TPageExchange& x)
{
    const TItemIndex index = BuildItemIndex(p, x.itemType);
    // Stops at the first top-level item whose branch breaks a rule, so one call reports one item
    // even if several trees are affected.
    for (int top : index.top)
        if (auto b = ruleBreak(p, x, index, top))
            return b;
    return std::nullopt;
}

namespace {

// A branch that its own import would refuse is not written: the user is
// told which item breaks which rule.
bool refuseBrokenBranch(const TQz2Project& p, const TPageExchange& x, int itemId, std::string* error = nullptr)
{
    const std::optional<TBranchBreak> b = BranchRuleBreak(p, x, itemId);
    if (!b)
        return false;
    const std::string rule = App().GetTextByKey(ImportRuleKey(b->rule));
    if (error)
        *error = b->caption + ": " + rule;
    else
        App().ShowMsgFmt("msg.export_rule_broken", b->caption, rule);
    return true;
}

std::vector<std::string> header(const TQz2Project& p, const TPageExchange& x)
{
    return {x.header, "PROJ:" + p.Identity};
}

// Uses the global library as a scratch area: the tagged lines are stored under a new serial, read
// back as text and deleted again. The text has to be read before DeleteBySerial removes it.
std::vector<std::string> tagPackage(TQz2Project& p, const TPageExchange& x, int itemId,
                                    std::vector<TExportGui>& looks)
{
    TQz2GlobalLib& lib = *p.GlobalLib;
    const int serial = lib.NextSerial(2);
    TagItemBranch(p, x, itemId, false, looks);
    std::vector<std::string> body;
    lib.GetTexts(body, serial, 2);
    lib.DeleteBySerial(serial, true);
    return body;
}

std::string fileFilter(const TPageExchange& x)
{
    // The language text comes first, then the pattern, for example "|*.zjmnu", and last an entry
    // for all files.
    return App().GetText(x.section, "file_tmp") + "|*." + x.ext + "|*.*|*.*";
}

} // namespace

bool WritePagePackage(TQz2Project& p, const TPageExchange& x, int itemId, bool withLooks, const std::string& path,
                      std::string* error)
{
    // Tested before the library flag is changed, so a refusal leaves the library as it was.
    if (refuseBrokenBranch(p, x, itemId, error))
        return false;
    TQz2GlobalLib& lib = *p.GlobalLib;
    const bool wasGui = lib.LibGui;
    lib.LibGui = withLooks;
    std::vector<TExportGui> looks;
    std::vector<std::string> text = header(p, x);
    const std::vector<std::string> body = tagPackage(p, x, itemId, looks);
    text.insert(text.end(), body.begin(), body.end());
    // The look files are written only while the look flag is set.
    const bool ok = WriteLookPackage(p, path, x.packageText, text, looks, error);
    // The flag belongs to the shared library object, so the caller's value is put back whether or
    // not the write succeeded.
    lib.LibGui = wasGui;
    return ok;
}

bool ExportPages(TQz2Project& p, const TPageExchange& x, QWidget* owner, int itemId, int mode)
{
    if (refuseBrokenBranch(p, x, itemId))
        return false;
    TQz2GlobalLib& lib = *p.GlobalLib;
    if (mode == 3) {
        lib.NextSerial(1);
        lib.LibGui = true;
        // An earlier library copy of this item is removed first, so that exporting again replaces
        // it.
        if (lib.HasObject(itemId))
            lib.DeleteObject(itemId);
        std::vector<TExportGui> looks;
        TagItemBranch(p, x, itemId, true, looks);
        // Tagging filled this list, so the references can be added only after TagItemBranch has
        // run.
        for (const TExportGui& e : looks)
            lib.AddGuiReference(e);
        lib.ShowDialog(owner, 1);
        return true;
    }
    const bool withLooks = mode == 1;
    const bool wasGui = lib.LibGui;
    lib.LibGui = withLooks;
    // Puts the flag back on each way out of the function, including a cancelled export step. In
    // the last return the package is saved before the destructor runs, so saving still sees the
    // chosen value.
    struct Restore {
        TQz2GlobalLib& lib;
        bool was;
        ~Restore() { lib.LibGui = was; }
    } restore{lib, wasGui};
    std::vector<TExportGui> looks;
    std::vector<std::string> body = tagPackage(p, x, itemId, looks);
    if (!RunExportStep(owner, body))
        return false;
    return SaveLookPackage(p, fileFilter(x), x.ext, x.packageText, header(p, x), body, looks);
}

namespace {

bool dataFile(int n) { return TempDataFileExists(n); }

// The first line of the package text or of a data file that the package may
// not carry, else empty. An item names its own ID and its parent by tags.
TRefusedLine badPackageLine(const TPageExchange& x, const std::vector<std::string>& body)
{
    for (const std::string& line : body) {
        const int t = typeOf(line);
        if (!IsPackageLineType(x, t))
            return {line, ImportRule::Kind};
        const TQz2Line l(line);
        const bool command = t != x.itemType;
        // A command names its owner in field 2, hence the CHGID tag, while an item names itself
        // there. A plain number in that place is refused, since it could hit an unrelated object
        // of this project.
        if (!IsCmdTag(l.GetStr(2), command ? "CHGID" : "ID"))
            return {line, ImportRule::Tags};
        // An item's parent is either the placeholder for the target page or the tag of another
        // item.
        if (!command && l.GetStr(3) != "<?NEW_PID?>" && !IsCmdTag(l.GetStr(3), "CHGID"))
            return {line, ImportRule::Tags};
    }
    // Client pages hold no dynamic boxes (data4.dat).
    return BadDataFileLine(3, IsDataFileLineType);
}

} // namespace

bool ImportPages(TQz2Project& p, const TPageExchange& x, QWidget* owner, int parentId)
{
    FileDialogSpec spec;
    spec.folder = App().ExchangeFolder;
    spec.filter = fileFilter(x);
    spec.defaultExt = x.ext;
    std::string path;
    if (!CurrentUi().OpenFile(spec, path))
        return false;
    return ImportPageFile(p, x, owner, path, parentId);
}

// Works in stages, and each check returns before the first AddLine, so a refused or cancelled
// import adds no lines or commands. Reordering the stages would break this.
bool ImportPageFile(TQz2Project& p, const TPageExchange& x, QWidget* owner, const std::string& path, int parentId)
{
    // Declared first, so that the temporary folder is emptied on success, refusal and cancel
    // alike.
    struct TempGuard {
        ~TempGuard() { App().ClearTempFolder(); }
    } guard;
    TExchangeText text;
    if (!ReadImportPackage(path, x.packageText, x.header, x.noPackageKey, x.badHeaderKey, text))
        return false;
    std::vector<std::string> body = std::move(text.body);
    if (const TRefusedLine bad = badPackageLine(x, body); !bad.empty())
        return RefuseImportLine(bad);
    // The first client's line and looks are read below, so a project without clients cannot take
    // an import.
    if (p.ClientCount() < 1)
        return false;
    // A page of this project to hang the branch below, or the top level.
    if (parentId != 0 || !x.rootTarget) {
        // Parent 0 skips this test only where the table allows the top level; for menus it fails
        // here, as does any ID that is no page.
        const int parentLine = parentId > 0 ? p.IDIndex.FindTypeID(x.itemType, parentId) : -1;
        if (parentLine < 0 || TQz2Line(p.GetLine(parentLine)).GetIntDef(4, -1) != kPage)
            return false;
    }
    if (x.pagesOrItems) {
        // Pages go only where the first child is a page, or there is none.
        const TItemIndex index = BuildItemIndex(p, x.itemType);
        // When the target is not found in the index, as for the top level, the top-level items
        // count as its children.
        const int at = index.Find(parentId);
        const std::vector<int>& children = at >= 0 ? index.children[size_t(at)] : index.top;
        if (!children.empty() && index.entries[size_t(children.front())].kind != kPage)
            return false;
    }

    // Collects the IDs an imported line may refer to. It starts with "no object" and the target
    // page, and grows with mapped objects, looks and newly made items.
    std::unordered_set<int> allowed = {0, parentId};
    bool hasObj = false;
    for (const std::string& s : body)
        hasObj = hasObj || s.find("<?OBJ") != std::string::npos;
    // The user is asked to map objects only when the text holds object tags. Cancelling that step
    // ends the import.
    if (hasObj) {
        TImportStepRequest req;
        req.lines = &body;
        req.source = text.source;
        req.clientIndex = 0; // menus and queries live in the first client
        TImportStepResult res;
        if (!RunImportStep(owner, req, res))
            return false;
        for (int id : res.mappedIds)
            allowed.insert(id);
    }
    // Must come before the tags are resolved, so that the top item already names its real parent:
    // with parentId 250 the placeholder becomes "250".
    for (std::string& line : body)
        line = ReplaceAll(line, "<?NEW_PID?>", std::to_string(parentId));

    // The slot counts from 0 for the arrays, while ListClientLooks and clientIndex count from 1.
    const int slot = 0;
    TImportLibParam param;
    param.clientName = TQz2Line(p.ClientLines[0]).GetStr(3);
    param.clientIndex = 1;
    param.menuFlag = true;
    param.menuParentId = parentId;
    TClientLookLists looks;
    std::vector<std::string> copyList, lookLines;
    p.ListClientLooks(looks.looks[slot], slot + 1);
    if (dataFile(1))
        p.ImportLibIcons(looks, slot, copyList, lookLines);
    if (dataFile(2) || dataFile(3))
        p.ImportLibLooks(looks, slot, lookLines);
    for (const auto& l : looks.looks[slot])
        allowed.insert(l.newId);
    // Has to run before the pairs are moved out of the lists below.
    for (const auto& pr : looks.pairs[slot])
        allowed.insert(pr.newId);
    std::vector<TReplaceID> pairs = std::move(looks.pairs[slot]);
    // Marks where the look pairs end. With 3 look pairs and 5 pairs after ExecLibCommands, the
    // entries at 3 and 4 are the IDs made for this text.
    const size_t lookPairs = pairs.size();
    p.ExecLibCommands(body, pairs, param, nullptr);
    std::unordered_set<int> made;
    for (size_t k = lookPairs; k < pairs.size(); ++k)
        made.insert(pairs[k].newId);
    allowed.insert(made.begin(), made.end());
    // Nothing may name what the import does not make, the user did not map
    // or the client does not have; a command belongs to an imported item,
    // and an item hangs below the target page or a page imported before it,
    // so the branch stays a tree below the target.
    // Where pages hold either sub-pages or items, the first child of each
    // page sets the class of its siblings, and the target takes pages.
    std::unordered_set<int> pages{parentId};
    std::unordered_map<int, bool> childIsPage;
    if (x.pagesOrItems)
        childIsPage[parentId] = true;
    for (const std::string& line : body) {
        const int t = typeOf(line);
        const bool command = t != x.itemType;
        const TQz2Line l(line);
        // For an item this is its own new ID, for a command the ID of its owner; both must have
        // been made by this import.
        if (!made.count(l.GetIntDef(2, 0)))
            return RefuseImportLine(line, command ? ImportRule::Owner : ImportRule::Tags);
        if (!command) {
            const int parent = l.GetIntDef(3, -1);
            if (!pages.count(parent))
                return RefuseImportLine(line, ImportRule::Tree);
            const bool page = l.GetIntDef(4, -1) == kPage;
            // try_emplace stores the class of a parent's first child and otherwise returns the
            // stored one. A value item followed by a page below the same parent is therefore
            // refused.
            if (x.pagesOrItems && childIsPage.try_emplace(parent, page).first->second != page)
                return RefuseImportLine(line, ImportRule::PagesOrItems);
            // Added after the parent test, so an item that names itself as its parent is refused.
            if (page)
                pages.insert(l.GetIntDef(2, 0));
        }
        for (int id : p.ReferencedIDs(line, command))
            if (id > 0 && !allowed.count(id))
                return RefuseImportLine(line, ImportRule::Reference);
    }

    // Taken before anything is added, so that the finishing step can tell the imported lines from
    // the older ones.
    const int firstLine = p.LineCount(), firstCommand = p.CommandCount();
    std::vector<std::string> items;
    p.Loading = true;
    for (const std::string& l : lookLines)
        p.AddLine(l, false);
    for (const std::string& line : body) {
        // The line numbers are kept as text because the slot converters take them in that form.
        // Commands are stored apart from lines and need no conversion.
        if (typeOf(line) == x.itemType)
            items.push_back(std::to_string(p.AddLine(line, false)));
        else
            p.AddCommand(line, false);
    }
    // Slots 2 onwards get their records from slot 1's.
    for (int k = 2; k <= std::min(p.ClientCount(), kClientSlots) && !items.empty(); ++k)
        (p.*x.convertClients)(k, items, 1);
    FinishImportedLines(p, firstLine, firstCommand);
    // Pictures are copied only once the lines have passed all the checks above.
    CopyImportedPictures(copyList);
    p.SetModified();
    return true;
}

} // namespace qz::menu
