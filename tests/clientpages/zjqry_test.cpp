// The query package and the query items of the global library: the entry
// object and the shifted kind fields as tags, Info-ZIP reading the package,
// the import into another project with two clients (the second client's
// camera stream off), the import to the top level, the library round trip
// into a real parent, and packages the query pages refuse.
#include "core/menu/zjmnu.h"
#include "core/menu/zjqry.h"
#include "core/project/exchange.h"
#include "core/project/globallib.h"
#include "editors/clientpages/querylines.h"
#include "menutest.h"
#include "platform/zip.h"

#include <cstdlib>
#include <map>
#include <set>

namespace qztest {
namespace {

namespace menu = qz::menu;
using qz::TQz2Line;

// The fixture's dialog hook and the tests communicate through `mapped`, `steps` and `queryRoot`: a
// test fills them before an import, the hook reads them while the import runs, and the test checks
// the result afterwards. IDs stored by BuildSource belong to the source project and stay usable as
// map keys after the other project is loaded.
class ZjqryTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        // The import step maps each object tag through `mapped` (TYPE:ID).
        qz::SetImportStepDialog([this](QWidget*, qz::TImportStepRequest& r, qz::TImportStepResult& res) {
            // Counting the calls lets a test check that a whole package leads to one dialog,
            // however many items and objects it carries.
            ++steps;
            for (std::string& line : *r.lines) {
                std::string out;
                size_t at = 0;
                // Copies the text between the tags unchanged and puts a plain ID where each tag
                // stood. `at` marks the first character not yet copied, so several tags in one
                // line are handled from left to right.
                for (size_t s; (s = line.find("<?OBJ", at)) != std::string::npos;) {
                    const size_t e = line.find("?>", s);
                    // The 5 is the length of "<?OBJ", so the body starts right after the tag name
                    // and ends before "?>".
                    const std::string body = line.substr(s + 5, e - s - 5);
                    // A tag that the test did not map yields 0, because operator[] inserts a zero
                    // entry. A forgotten mapping therefore shows up as object 0 in the imported
                    // field.
                    const int id = mapped[qz::TagAttr(body, "TYPE") + ":" + qz::TagAttr(body, "ID")];
                    out += line.substr(at, s - at) + std::to_string(id);
                    // The IDs are reported in order of appearance, with repeats: the entry object
                    // used by two items is listed twice.
                    res.mappedIds.push_back(id);
                    at = e + 2;
                }
                // Adds the rest after the last tag. A line without tags has an empty `out` and
                // `at` 0, so it comes back as it was.
                line = out + line.substr(at);
            }
            res.clientIndex = 0;
            res.queryRoot = queryRoot;
            return true;
        });
    }
    void TearDown() override
    {
        // The hook captures `this`, so it has to go before the fixture does; a later import would
        // otherwise call into a destroyed object.
        qz::SetImportStepDialog(nullptr);
        MenuTest::TearDown();
    }
    // Returns the new item's ID, not its line index. The line is first built in the menu layout
    // and then converted, which puts the entry object into field 20 and moves the fields from
    // there on up by one.
    int AddQuery(int kind, int parent, const std::string& caption, int entry = 0)
    {
        int id = 0;
        TQz2Line l(qz::MenuLayoutToQuery(menu::NewMenuItemLine(p, kind, parent, 1, id), entry));
        l.SetStr(5, caption);
        p.AddLine(l.GetRawText(), true);
        return id;
    }
    // Looks the index up from the ID on each call, so callers can keep IDs and need not track
    // where a line stands in the table.
    int QIndex(int id) const { return p.IDIndex.FindTypeID(12201, id); }
    TQz2Line QLine(int id) const { return TQz2Line(p.GetLine(QIndex(id))); }
    void SetField(int id, int n, const std::string& value)
    {
        TQz2Line l = QLine(id);
        // Kind fields may lie beyond the end of a freshly made line, so the line is padded before
        // field n is set.
        l.PadTo(n, "");
        l.SetStr(n, value);
        p.SetLine(QIndex(id), l.GetRawText());
    }
    // Returns the ID of a new 11002 object with its name in field 3 and its address in field 15.
    // The tests need the ID for item fields and for the keys of `mapped`.
    int AddObject(const std::string& name, const std::string& address)
    {
        const int id = p.NewID();
        p.AddLine("11002|" + Id(id) + "|" + name + "|0|0|0|1|1||0|0|0|0|0|" + address + "|0|1|0|1|0|0", true);
        return id;
    }
    // The icon of the client slot (0-based) with that key, 0 when none.
    int IconOf(int slot, const std::string& key) const
    {
        for (int i = 1; i < p.LineCount(); ++i)
            if (p.IDIndex.GetType(i) == 17301) {
                // A look carries its ID in field 2, its client's name in field 3 and its key in
                // field 5. The same key can occur once per client, so both name and key must
                // match.
                const TQz2Line l(p.GetLine(i));
                if (l.GetStr(3) == Client(slot) && l.GetStr(5) == key)
                    return l.GetIntDef(2, 0);
            }
        return 0;
    }
    // The reverse of IconOf: from icon ID to key. Comparing keys lets a test recognise an icon in
    // another project without relying on equal IDs.
    std::string KeyOf(int icon) const { return TQz2Line(p.GetLine(p.IDIndex.FindTypeID(17301, icon))).GetStr(5); }
    std::vector<std::string> PackageText(const std::string& package)
    {
        std::vector<std::string> lines;
        EXPECT_TRUE(qz::OpenExchangePackage(package, "query.dat", lines));
        qz::App().ClearTempFolder();
        // Empty lines are dropped so that the tests can address the lines by position and count
        // them exactly.
        std::erase_if(lines, [](const std::string& s) { return s.empty(); });
        return lines;
    }
    // Replaces the loaded project with a copy of the demo project on disk. Items added in memory
    // before the call are not part of it, so a package has to be written first and the target's
    // objects added afterwards.
    void OpenOtherProject()
    {
        fs::copy_file(dir + "proj/Demo.qz3", dir + "proj/Other.qz3");
        fs::copy(dir + "proj/Demo", dir + "proj/Other", fs::copy_options::recursive);
        // The old contents must be gone before loading; from here on the source IDs serve as keys
        // for `mapped` and no longer name lines of the loaded project.
        p.Reset();
        ASSERT_TRUE(p.Load(dir + "proj/Other.qz3"));
        if (p.ClientCount() == 0) {
            ASSERT_EQ(p.AddClient(nullptr, "standard"), 0);
        }
        RemoveDemoPages();
        // The second client gives the import a slot 2 to fill, which the package itself does not
        // describe.
        AddSecondClient("andere");
    }
    // The query items added since line `from`, in table order.
    std::vector<TQz2Line> ItemsFrom(int from) const
    {
        std::vector<TQz2Line> out;
        for (int i = from; i < p.LineCount(); ++i)
            if (p.IDIndex.GetType(i) == 12201)
                out.emplace_back(p.GetLine(i));
        return out;
    }

    // Key is "TYPE:ID" with the ID of the source project, value the ID in the receiving project,
    // for example "11002:" plus the ID of "Eingang" leading to the ID of "Ziel\Eingang". Fill it
    // before the import.
    std::map<std::string, int> mapped;
    int steps = 0, queryRoot = 0;
    // The source: a page with a value page (entry object and value object)
    // and a camera page, in a project with two clients.
    int page = 0, value = 0, camera = 0, entryObj = 0, valueObj = 0, cam = 0, lamp = 0;
    // The second client is added before the camera page is made, so that the new page already has
    // icons for slot 2; the check of field 31 depends on this.
    void BuildSource()
    {
        AddSecondClient();
        entryObj = AddObject("Eingang", "1/2/3");
        valueObj = AddObject("Wert", "1/2/4");
        cam = p.NewID();
        p.AddLine("15000|" + Id(cam) + "|Kamera\\Hof|0|0|0|1", true);
        page = AddQuery(0, 0, "Seite");
        value = AddQuery(3, page, "Temperatur", entryObj);
        // Field 20 is the entry object common to query items, field 21 the first field of the kind
        // itself. For the value page that is the value object, for the camera page below it is the
        // camera.
        SetField(value, 21, Id(valueObj));
        SetField(value, 22, "0");
        SetField(value, 23, "40");
        SetField(value, 24, "C");
        SetField(value, 25, "1");
        camera = AddQuery(8, page, "Hof", entryObj);
        SetField(camera, 21, Id(cam));
        lamp = IconOf(0, "LAMP_ON");
        ASSERT_GT(lamp, 0);
        // A camera page has seven fields per slot from field 22: flag, text and five icons. Slot 1
        // therefore has its icons in 24 to 28 and slot 2 in 31 to 35. Using one known icon for all
        // five makes the result of the lookup by key predictable.
        for (int n = 24; n <= 28; ++n)
            SetField(camera, n, Id(lamp));
        SetField(camera, 22, "1"); // slot 1 streams
        ASSERT_NE(QLine(camera).GetStr(31), "0") << "slot 2 has its own icons";
        // A command owned by the camera page shows whether commands travel with their item and get
        // its new ID.
        p.AddCommand("12204|" + Id(camera) + "|2|0|0|0|0", true);
    }
};

// Builds the source, writes the package and reads its text back line by line. Object, parent and
// icon references must have become tags, while plain values such as the unit "C" stay as they are.
TEST_F(ZjqryTest, ExportCarriesTheEntryObjectAndTheShiftedKindFieldsAsTags)
{
    BuildSource();
    const std::string package = dir + "abfrage.zjqry";
    std::string error;
    ASSERT_TRUE(menu::WriteQueryPackage(p, page, true, package, &error)) << error;
    // An exit status of 0 from `unzip -t` means that another program could read the archive and
    // its entries passed their checksums. The test needs unzip on the path.
    ASSERT_EQ(std::system(("unzip -tq '" + package + "' >/dev/null").c_str()), 0);
    std::set<std::string> names;
    for (const auto& e : qz::ListZip(package).entries)
        names.insert(e.name);
    EXPECT_TRUE(names.count("query.dat"));
    EXPECT_FALSE(names.count("menu.dat"));
    EXPECT_TRUE(names.count("data1.dat"));

    const std::vector<std::string> text = PackageText(package);
    ASSERT_EQ(text.size(), 6u) << "header, identity, page, value page, camera page, camera command";
    EXPECT_EQ(text[0], "IMPORT:QUERY,VERSION:1.0");
    EXPECT_EQ(text[1], "PROJ:" + p.Identity);
    const TQz2Line top(text[2]), v(text[3]), c(text[4]);
    // The parent of the exported branch is not known until the import, so the top item gets a
    // placeholder. Its children refer to their parent by its old ID, which the import replaces
    // with the new one.
    EXPECT_EQ(top.GetStr(3), "<?NEW_PID?>");
    EXPECT_EQ(top.GetStr(20), "0") << "a page names no entry object";
    EXPECT_EQ(v.GetStr(3), qz::CmdTag("CHGID", "OLDID", Id(page)));
    EXPECT_EQ(v.GetStr(20), p.GetLibCommObjectText(entryObj, true));
    EXPECT_EQ(v.GetStr(21), p.GetLibCommObjectText(valueObj, true));
    EXPECT_EQ(v.GetStr(24), "C");
    EXPECT_EQ(v.GetStr(25), "1");
    EXPECT_EQ(c.GetStr(20), p.GetLibCommObjectText(entryObj, true));
    EXPECT_EQ(c.GetStr(21), p.GetLibObjectText(1, 15000, cam));
    EXPECT_EQ(c.GetStr(22), "1");
    // Exported with the looks: icons travel as change-look tags.
    p.GlobalLib->LibGui = true;
    const std::string lampTag = p.GetLibObjectText(3, 17301, lamp);
    p.GlobalLib->LibGui = false;
    EXPECT_NE(lampTag.find("CHGGUI"), std::string::npos);
    for (int n = 24; n <= 28; ++n)
        EXPECT_EQ(c.GetStr(n), lampTag) << n;
    // Icon blocks of slots 2 to 5: s = 2 covers fields 31 to 35 and s = 5 covers 52 to 56. They
    // are "0" because the package carries the icons of slot 1, and the import finds those of the
    // other slots by key.
    for (int s = 2; s <= 5; ++s)
        for (int n = 24 + 7 * (s - 1); n <= 28 + 7 * (s - 1); ++n)
            EXPECT_EQ(c.GetStr(n), "0") << n;
    EXPECT_EQ(TQz2Line(text[5]).GetStr(1), "12204");
    EXPECT_EQ(TQz2Line(text[5]).GetStr(2), qz::CmdTag("CHGID", "OLDID", Id(camera)));
}

// Carries a branch from one project to another. Slot 1 must come from the package, slot 2 must be
// derived from slot 1 by look key, and the objects must be those chosen in the dialog.
TEST_F(ZjqryTest, ImportFillsTheSecondClientByKeyWithTheStreamOff)
{
    BuildSource();
    const std::string package = dir + "abfrage.zjqry";
    ASSERT_TRUE(menu::WriteQueryPackage(p, page, true, package));
    OpenOtherProject();
    const int theirEntry = AddObject("Ziel\\Eingang", "5/5/5");
    const int theirValue = AddObject("Ziel\\Wert", "5/5/6");
    const int theirCam = p.NewID();
    p.AddLine("15000|" + Id(theirCam) + "|Kamera\\Tor|0|0|0|1", true);
    mapped["11002:" + Id(entryObj)] = theirEntry;
    mapped["11002:" + Id(valueObj)] = theirValue;
    mapped["15000:" + Id(cam)] = theirCam;
    const int target = AddQuery(0, 0, "Ziel");
    // Taken after the target page is added, so that the page does not count among the three
    // imported items.
    const int from = p.LineCount();
    ASSERT_TRUE(menu::ImportQueryFile(p, nullptr, dir + "abfrage.zjqry", target));
    EXPECT_EQ(steps, 1);
    const std::vector<TQz2Line> items = ItemsFrom(from);
    ASSERT_EQ(items.size(), 3u);
    const TQz2Line &top = items[0], &v = items[1], &c = items[2];
    EXPECT_EQ(top.GetIntDef(3, -1), target);
    EXPECT_EQ(v.GetIntDef(3, -1), top.GetIntDef(2, 0));
    EXPECT_EQ(v.GetIntDef(20, 0), theirEntry);
    EXPECT_EQ(v.GetIntDef(21, 0), theirValue);
    EXPECT_EQ(v.GetStr(24), "C");
    EXPECT_EQ(c.GetIntDef(20, 0), theirEntry);
    EXPECT_EQ(c.GetIntDef(21, 0), theirCam);
    EXPECT_EQ(c.GetStr(22), "1") << "slot 1 keeps its stream flag";
    EXPECT_EQ(c.GetStr(29), "0") << "slot 2's stream is switched off";
    // n runs over slot 1's icons and n + 7 over the same icons in slot 2: field 24 pairs with 31,
    // field 28 with 35.
    for (int n = 24; n <= 28; ++n) {
        EXPECT_EQ(KeyOf(c.GetIntDef(n, 0)), "LAMP_ON") << n;
        EXPECT_EQ(c.GetIntDef(n + 7, 0), IconOf(1, "LAMP_ON")) << "the second client's own icon, " << n + 7;
    }
    // IconOf gives 0 for a missing look, and 0 would equal an unfilled icon field. This check
    // rules out that the loop above passed on two zeros.
    EXPECT_GT(IconOf(1, "LAMP_ON"), 0);
    int commands = 0;
    for (const std::string& cmd : p.Commands)
        commands += cmd.rfind("12204|" + c.GetStr(2) + "|2|", 0) == 0;
    EXPECT_EQ(commands, 1);
}

TEST_F(ZjqryTest, ImportOnTheRootMakesATopLevelPage)
{
    const int only = AddQuery(0, 0, "Quelle");
    AddQuery(2, only, "Uhr");
    const std::string package = dir + "top.zjqry";
    ASSERT_TRUE(menu::WriteQueryPackage(p, only, false, package));
    OpenOtherProject();
    // With an empty table at this point, ItemsFrom(1) below returns the imported items and nothing
    // else.
    ASSERT_TRUE(ItemsFrom(1).empty()) << "a project without query pages";
    ASSERT_TRUE(menu::ImportQueryFile(p, nullptr, package, 0));
    const std::vector<TQz2Line> items = ItemsFrom(1);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].GetIntDef(3, -1), 0);
    EXPECT_EQ(items[0].GetStr(5), "Quelle");
    EXPECT_EQ(items[1].GetIntDef(3, -1), items[0].GetIntDef(2, 0));
}

// Goes the long way through the library: export into it, choose its items, write a package and
// import that into another project. The parent then comes from the dialog's queryRoot and not from
// a target passed by the caller.
TEST_F(ZjqryTest, TheGlobalLibraryBringsItemsBackBelowARealParent)
{
    BuildSource();
    qz::TQz2GlobalLib& lib = *p.GlobalLib;
    ASSERT_TRUE(menu::ExportQuery(p, nullptr, page, 3));
    std::vector<const qz::TQz2GlobalLibItem*> chosen;
    qz::TQz2GlobalLib::TPackageChoice choice;
    for (const qz::TQz2GlobalLibItem& it : lib.Items) {
        // These are pointers into lib.Items, so that container must not change until
        // BuildPackageText has read them.
        chosen.push_back(&it);
        if (it.kind == 1 && it.firstId == page) {
            EXPECT_EQ(TQz2Line(it.text).GetStr(3), "<?NEW_PID?>") << "never the menu's parent tag";
            choice.itemTypes.push_back(12201);
        }
    }
    // Fails here if the export left no entry for the page, in which case the package would be
    // built without the query type chosen.
    ASSERT_FALSE(choice.itemTypes.empty());
    const std::vector<std::string> text = lib.BuildPackageText(p, chosen, choice);
    const std::string file = dir + "lib.qzlib";
    std::string error;
    ASSERT_TRUE(lib.WritePackage(p, file, text, &error)) << error;

    OpenOtherProject();
    mapped["11002:" + Id(entryObj)] = AddObject("Ziel\\Eingang", "5/5/5");
    mapped["11002:" + Id(valueObj)] = AddObject("Ziel\\Wert", "5/5/6");
    const int theirCam = p.NewID();
    p.AddLine("15000|" + Id(theirCam) + "|Kamera\\Tor|0|0|0|1", true);
    mapped["15000:" + Id(cam)] = theirCam;
    // The hook hands this ID to the import as the parent of the top item, so it must be set before
    // ImportLibraryFile runs.
    queryRoot = AddQuery(0, 0, "Bibliothek");
    const int from = p.LineCount();
    ASSERT_TRUE(p.ImportLibraryFile(nullptr, file));
    const std::vector<TQz2Line> items = ItemsFrom(from);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].GetStr(3), Id(queryRoot)) << "the chosen parent, not the tag text";
    EXPECT_EQ(items[1].GetIntDef(3, -1), items[0].GetIntDef(2, 0));
    EXPECT_EQ(items[2].GetIntDef(3, -1), items[0].GetIntDef(2, 0));
    EXPECT_EQ(items[1].GetIntDef(20, 0), mapped["11002:" + Id(entryObj)]);
    EXPECT_EQ(items[2].GetStr(29), "0") << "slot 2's stream is switched off";
}

// A package from parts, packed by Info-ZIP from a folder of its own.
std::string Zip(const std::string& path, const std::map<std::string, std::string>& entries)
{
    const std::string parts = path + ".d/";
    fs::create_directories(parts);
    std::string names;
    for (const auto& [name, text] : entries) {
        WriteText(parts + name, text);
        names += " '" + name + "'";
    }
    EXPECT_EQ(std::system(("cd '" + parts + "' && zip -q '" + path + "'" + names).c_str()), 0);
    return path;
}

TEST_F(ZjqryTest, PackagesOfAnotherKindOrAgainstThePagesOrItemsRuleAreRefused)
{
    const int target = AddQuery(0, 0, "Ziel");
    // "Ziel" is an empty page, whereas "Werte" already holds an item and so can take no page below
    // it.
    const int items = AddQuery(0, 0, "Werte");
    AddQuery(3, items, "Wert");
    const std::string head = "IMPORT:QUERY,VERSION:1.0\r\nPROJ:X\r\n";
    // Writes one item line as it stands in a package. Parent 0 gives the placeholder for the
    // import target, another number a reference to that old ID: item(2, 3, 1) is a kind 2 item
    // with old ID 3 below old ID 1. The record of slot 1 gets old ID + 100, so it does not clash
    // with the small item IDs.
    auto item = [](int kind, int oldId, int parent) {
        std::string line = "12201|<?CMD CMD=\"ID\" OLDID=\"" + std::to_string(oldId) + "\" ?>|" +
                           (parent ? "<?CMD CMD=\"CHGID\" OLDID=\"" + std::to_string(parent) + "\" ?>"
                                   : std::string("<?NEW_PID?>")) +
                           "|" + std::to_string(kind) + "|x|0|0|0|0|0|0|0|0|1|<?CMD CMD=\"ID\" OLDID=\"" +
                           std::to_string(oldId + 100) + "\" ?>\\a\\\\0\\0\\0\\b\\\\0\\0\\0";
        // Slots 2 to 5 get the placeholder record in fields 16 to 19. The closing "0" is then
        // field 20, the entry object.
        for (int s = 2; s <= 5; ++s)
            line += "|" + std::string(menu::kPlaceholderRecord);
        return line + "|0|\r\n";
    };
    // A menu package, exported by the menu.
    const int menuPage = AddItem(0, 0, "Menu");
    const std::string menuPackage = dir + "menu.zjmnu";
    ASSERT_TRUE(menu::WriteMenuPackage(p, menuPage, false, menuPackage));
    struct Case {
        std::string name;
        std::string path;
        int parent;
        std::string message;
        std::string rule = {}; // the rule the refused line breaks, named in the message
    } cases[] = {
        {"a menu package", menuPackage, target, "msg.query_no_package"},
        {"menu header", Zip(dir + "h.zjqry", {{"query.dat", "IMPORT:MENU,VERSION:1.0\r\nPROJ:X\r\n" + item(0, 1, 0)}}),
         target, "msg.query_bad_header"},
        {"menu line", Zip(dir + "m.zjqry", {{"query.dat", head + item(0, 1, 0) + "12001|<?CMD CMD=\"ID\" OLDID=\"9\" ?>|<?NEW_PID?>|0|x\r\n"}}),
         target, "msg.import_refused_line", "msg.import_rule_kind"},
        {"an item on top", Zip(dir + "t.zjqry", {{"query.dat", head + item(3, 1, 0)}}), target,
         "msg.import_refused_line", "msg.import_rule_pages_or_items"},
        {"an item beside a sub-page",
         Zip(dir + "s.zjqry", {{"query.dat", head + item(0, 1, 0) + item(0, 2, 1) + item(2, 3, 1)}}), target,
         "msg.import_refused_line", "msg.import_rule_pages_or_items"},
        {"a page below a page of items", Zip(dir + "i.zjqry", {{"query.dat", head + item(0, 1, 0)}}), items, ""},
    };
    for (const Case& c : cases) {
        // The counts before and after show that a refusal leaves nothing half imported, even where
        // earlier lines of the package were valid, as in the case of the item beside a sub-page.
        const int lines = p.LineCount(), commandCount = p.CommandCount();
        // Cleared per case, because otherwise a message from an earlier case could satisfy Shown.
        ui.calls.clear();
        EXPECT_FALSE(menu::ImportQueryFile(p, nullptr, c.path, c.parent)) << c.name;
        if (!c.message.empty()) {
            EXPECT_TRUE(Shown(c.message)) << c.name;
        }
        if (!c.rule.empty()) {
            EXPECT_TRUE(Shown(c.rule)) << c.name;
        }
        EXPECT_EQ(p.LineCount(), lines) << c.name;
        EXPECT_EQ(p.CommandCount(), commandCount) << c.name;
    }
    // The query package is no menu package either.
    ASSERT_TRUE(menu::ImportQueryFile(p, nullptr, Zip(dir + "good.zjqry", {{"query.dat", head + item(0, 1, 0) + item(2, 2, 1)}}), target));
    const std::string good = dir + "good.zjqry";
    ui.calls.clear();
    EXPECT_FALSE(menu::ImportMenuFile(p, nullptr, good, menuPage));
    EXPECT_TRUE(Shown("msg.menu_no_package"));
}

// A branch that its import would refuse is not exported: the package, the
// package export and the library export name the item and the rule, and
// no file is written.
TEST_F(ZjqryTest, ABranchThatBreaksItsTreeRuleIsNotExported)
{
    const int mixed = AddQuery(0, 0, "Zust\xE4nde \x80");
    AddQuery(1, mixed, "Fenster");
    AddQuery(0, mixed, "Mehr");
    const int menuTop = AddItem(0, 0, "Haupt");
    // The literal is split because a hex escape takes in all hex digits that follow: "\xFCche"
    // would read the "c" as part of the number.
    const int leaf = AddItem(1, menuTop, "Licht K\xFC" "che");
    AddItem(1, leaf, "Darunter"); // below an item that is no page
    struct Case {
        const char* name;
        const menu::TPageExchange& x;
        int item;
        std::string caption, rule;
    } cases[] = {
        {"query page with a sub-page beside an item", menu::kQueryExchange, mixed, "Zust\xE4nde \x80",
         "msg.import_rule_pages_or_items"},
        {"menu item below a command item", menu::kMenuExchange, menuTop, "Licht K\xFC" "che", "msg.import_rule_tree"},
    };
    for (const Case& c : cases) {
        const std::optional<menu::TBranchBreak> b = menu::BranchRuleBreak(p, c.x, c.item);
        // Must hold before `b` is dereferenced below. The caption names the item at which the rule
        // breaks: for the query case the exported page itself, for the menu case the item "Licht
        // K\xFC" "che" one level below it.
        ASSERT_TRUE(b) << c.name;
        EXPECT_EQ(b->caption, c.caption) << c.name;
        EXPECT_EQ(qz::ImportRuleKey(b->rule), c.rule) << c.name;
        const std::string file = dir + "zweig." + c.x.ext;
        std::string error;
        EXPECT_FALSE(menu::WritePagePackage(p, c.x, c.item, true, file, &error)) << c.name;
        EXPECT_NE(error.find(c.caption), std::string::npos) << error;
        for (int mode : {1, 2, 3}) {
            ui.calls.clear();
            // An answer is queued so that a file dialog opened by mistake would succeed and show
            // up both as a "save" call and as a file on disk. It stays unused and is cleared at
            // the end, or it would be left for the next mode.
            ui.fileAnswers.push_back(file);
            EXPECT_FALSE(menu::ExportPages(p, c.x, nullptr, c.item, mode)) << c.name << " mode " << mode;
            EXPECT_TRUE(Shown("msg.export_rule_broken")) << c.name;
            EXPECT_TRUE(Shown(c.rule)) << c.name;
            const std::vector<std::string> m = Messages();
            ASSERT_EQ(m.size(), 1u) << c.name;
            // \x84 and \x93 are the German opening and closing quotation marks in Windows-1252,
            // the encoding in which the captions are written here as well.
            EXPECT_NE(m[0].find("\x84" + c.caption + "\x93"), std::string::npos) << m[0];
            EXPECT_EQ(ui.CountCalls("save"), 0) << "nothing asked for a file";
            ui.fileAnswers.clear();
        }
        EXPECT_FALSE(qz::FileExists(file)) << c.name;
    }
}

} // namespace
} // namespace qztest
