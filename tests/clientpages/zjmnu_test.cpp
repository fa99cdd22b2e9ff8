// The menu package: export of a branch, Info-ZIP reading it, the import
// into another project with two clients, and hostile packages.
#include "core/menu/zjmnu.h"
#include "core/project/exchange.h"
#include "core/project/globallib.h"
#include "menutest.h"
#include "platform/zip.h"

#include <cstdlib>
#include <map>
#include <set>

namespace qztest {
namespace {

namespace menu = qz::menu;

class ZjmnuTest : public MenuTest {
protected:
    int page = 0, child1 = 0, child2 = 0, grand = 0, icon = 0, dyn = 0;
    // A page with a command item and a sub-page that holds a value item;
    // slot 1 uses an icon and a dynamic text of the client.
    void BuildSource()
    {
        // Icon and dynamic text each carry a key, MEIN and DYNKEY. The package refers to them by
        // key, since their IDs mean nothing in another project.
        icon = p.NewID();
        p.AddLine("17301|" + Id(icon) + "|" + Client(0) + "|Icons\\Mein|MEIN|mein.png|image/png", true);
        dyn = p.NewID();
        p.AddLine("17101|" + Id(dyn) + "|" + Client(0) + "|Texte\\D|DYNKEY|1|Aus|||||", true);
        // AddItem takes kind, parent and caption. The page holds the command item and the
        // sub-page, and the sub-page holds the month item, so the branch is three levels deep.
        page = AddItem(0, 0, "Seite");
        child1 = AddItem(1, page, "Befehl");
        child2 = AddItem(0, page, "Unter");
        grand = AddItem(4, child2, "Feiertag");
        p.AddCommand("12101|" + Id(child1) + "|0|0|0|0|0", true);
        // Text source: a public-holiday month (3, month 5); slot 1 names
        // the icon and the dynamic text.
        menu::TMenuItem m = menu::ReadMenuItem(LineOf(grand));
        m.textSourceKind = 3;
        m.textSource = 5;
        m.lineTextMode = 1;
        m.clients[0].SetInt(menu::TClientRecord::kLineIcon, icon);
        m.clients[0].SetInt(menu::TClientRecord::kLineDynText, dyn);
        m.clients[0].at(menu::TClientRecord::kLineText1) = "Zeile";
        // The changes above touch only the parsed copy; the project has them once the rebuilt line
        // is written back.
        p.SetLine(IndexOf(grand), menu::BuildMenuItemLine(m));
    }
    std::vector<std::string> PackageText(const std::string& package)
    {
        std::vector<std::string> lines;
        EXPECT_TRUE(qz::OpenExchangePackage(package, "menu.dat", lines));
        // The lines have already been read into the vector, so the unpacked files can go.
        qz::App().ClearTempFolder();
        return lines;
    }
    void OpenOtherProject()
    {
        // A project is a file and a folder of the same name, and both have to be copied. The same
        // project object then loads the copy, so the source's lines are gone from p while the IDs
        // kept in this fixture still have their old values.
        fs::copy_file(dir + "proj/Demo.qz3", dir + "proj/Other.qz3");
        fs::copy(dir + "proj/Demo", dir + "proj/Other", fs::copy_options::recursive);
        p.Reset();
        ASSERT_TRUE(p.Load(dir + "proj/Other.qz3"));
        if (p.ClientCount() == 0) {
            // The first client must exist, at index 0, before the second is added; the import test
            // relies on the slots being in this order.
            ASSERT_EQ(p.AddClient(nullptr, "standard"), 0);
        }
        AddSecondClient();
    }
};

TEST_F(ZjmnuTest, ExportWritesTheBranchDepthFirstWithTags)
{
    BuildSource();
    const std::string package = dir + "menu.zjmnu";
    std::string error;
    ASSERT_TRUE(menu::WriteMenuPackage(p, page, true, package, &error)) << error;
    // Info-ZIP reads what we wrote.
    ASSERT_EQ(std::system(("unzip -tq '" + package + "' >/dev/null").c_str()), 0);
    std::set<std::string> names;
    for (const auto& e : qz::ListZip(package).entries)
        names.insert(e.name);
    EXPECT_TRUE(names.count("menu.dat"));
    EXPECT_TRUE(names.count("data1.dat"));
    EXPECT_TRUE(names.count("data3.dat"));
    // The import test below expects a menu package with a line of type 17401 in data4.dat to be
    // refused, so the export must not write that file.
    EXPECT_FALSE(names.count("data4.dat"));

    const std::vector<std::string> text = PackageText(package);
    // Two header lines and the five lines of the branch: four items and one command.
    ASSERT_GE(text.size(), 7u);
    EXPECT_EQ(text[0], "IMPORT:MENU,VERSION:1.0");
    EXPECT_EQ(text[1], "PROJ:" + p.Identity);
    std::vector<std::string> body(text.begin() + 2, text.end());
    // Blank lines are dropped so that the indexes below count content lines only. The order is
    // depth first, with the command right after its item and before the next sibling.
    std::erase_if(body, [](const std::string& s) { return s.empty(); });
    ASSERT_EQ(body.size(), 5u);
    auto f = [](const std::string& line) { return qz::TQz2Line(line); };
    // Page, child 1 and its command, child 2, the grandchild.
    EXPECT_EQ(f(body[0]).GetStr(2), qz::CmdTag("ID", "OLDID", Id(page)));
    // The top item's parent is left open for the import to fill with the chosen target. Items
    // below it name their parent by its old ID in a CHGID tag, which refers to the ID tag of an
    // earlier line.
    EXPECT_EQ(f(body[0]).GetStr(3), "<?NEW_PID?>");
    EXPECT_EQ(f(body[1]).GetStr(2), qz::CmdTag("ID", "OLDID", Id(child1)));
    EXPECT_EQ(f(body[1]).GetStr(3), qz::CmdTag("CHGID", "OLDID", Id(page)));
    EXPECT_EQ(f(body[2]).GetIntDef(1, 0), 12101);
    EXPECT_EQ(f(body[2]).GetStr(2), qz::CmdTag("CHGID", "OLDID", Id(child1)));
    EXPECT_EQ(f(body[3]).GetStr(2), qz::CmdTag("ID", "OLDID", Id(child2)));
    EXPECT_EQ(f(body[4]).GetStr(3), qz::CmdTag("CHGID", "OLDID", Id(child2)));
    // The month source arrives as "0"; slots 2 to 5 carry the placeholder.
    const qz::TQz2Line g = f(body[4]);
    EXPECT_EQ(g.GetStr(11), "0");
    for (int n = 16; n <= 19; ++n)
        EXPECT_EQ(g.GetStr(n), menu::kPlaceholderRecord);
    const auto rec = qz::SplitTokens(g.GetStr(15), '\\');
    // One entry ID and two groups of five fields, 1 + 2 * 5 = 11. Counted from 0, the dynamic text
    // of the line is at 3 and its icon at 4.
    ASSERT_EQ(rec.size(), 11u);
    EXPECT_NE(rec[3].find("CHGGUI"), std::string::npos);
    EXPECT_NE(rec[3].find("DYNKEY"), std::string::npos);
    EXPECT_NE(rec[4].find("MEIN"), std::string::npos);
}

TEST_F(ZjmnuTest, ImportIntoAnotherProjectFillsTheSecondClientByKey)
{
    BuildSource();
    const std::string package = dir + "menu.zjmnu";
    ASSERT_TRUE(menu::WriteMenuPackage(p, page, true, package));
    OpenOtherProject();
    // The second client has a dynamic text of the same key.
    const int theirs = p.NewID();
    // Same key as in the package but another ID, so the import can only find it for slot 2 by
    // going through the key.
    p.AddLine("17101|" + Id(theirs) + "|" + Client(1) + "|Texte\\D|DYNKEY|1|Aus|||||", true);
    const int target = AddItem(0, 0, "Ziel");
    // Imported lines are appended, so the scan from here finds only them, in the order of the
    // file, and leaves out the target page.
    const int before = p.LineCount();
    ASSERT_TRUE(menu::ImportMenuFile(p, nullptr, package, target));
    std::vector<menu::TMenuItem> items;
    for (int i = before; i < p.LineCount(); ++i)
        if (p.IDIndex.GetType(i) == 12001)
            items.push_back(menu::ReadMenuItem(p.GetLine(i)));
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].caption, "Seite");
    EXPECT_EQ(items[0].parent, target);
    EXPECT_EQ(items[1].parent, items[0].id);
    EXPECT_EQ(items[3].parent, items[2].id);
    // Four items with one ID of their own and one entry ID in each of two client slots make 4 * 3
    // = 12. The set drops duplicates, so any ID used twice would lower the count.
    std::set<int> ids;
    for (const auto& m : items) {
        ids.insert(m.id);
        ids.insert(m.clients[0].Int(1));
        ids.insert(m.clients[1].Int(1));
    }
    EXPECT_EQ(ids.size(), 12u) << "new item IDs and client entry IDs, all different";
    // Slot 2 is derived from slot 1: its text and its own look of the key.
    const menu::TMenuItem& g = items[3];
    EXPECT_EQ(g.clients[1].at(menu::TClientRecord::kLineText1), "Zeile");
    // The key DYNKEY is resolved per client: slot 2 gets the text the second client already had,
    // slot 1 one that belongs to the first client.
    EXPECT_EQ(g.clients[1].Int(menu::TClientRecord::kLineDynText), theirs);
    EXPECT_GT(g.clients[0].Int(menu::TClientRecord::kLineDynText), 0);
    EXPECT_NE(g.clients[0].Int(menu::TClientRecord::kLineDynText), dyn) << "the first client's own look";
    // Slots that do not exist keep the file's placeholder.
    const qz::TQz2Line stored(p.GetLine(p.IDIndex.FindTypeID(12001, g.id)));
    EXPECT_EQ(stored.GetStr(18), menu::kPlaceholderRecord);
    EXPECT_EQ(stored.GetStr(19), menu::kPlaceholderRecord);
    // The command came along for the new command item.
    int commands = 0;
    // rfind from position 0 tests for a prefix. The closing separator belongs to it, as otherwise
    // item 12 would also match a command of item 123.
    for (const std::string& c : p.Commands)
        commands += c.rfind("12101|" + Id(items[1].id) + "|", 0) == 0;
    EXPECT_EQ(commands, 1);
}

TEST_F(ZjmnuTest, TheGlobalLibraryHoldsAnItemOnceWithItsBranchAsSubLines)
{
    BuildSource();
    qz::TQz2GlobalLib& lib = *p.GlobalLib;
    // Exported twice on purpose: the second round must replace the first, or the counts below
    // would double.
    for (int round = 0; round < 2; ++round)
        ASSERT_TRUE(menu::ExportMenu(p, nullptr, page, 3));
    int objects = 0, subLines = 0, commands = 0;
    for (const qz::TQz2GlobalLibItem& it : lib.Items) {
        if (it.target != 1)
            continue;
        // Each comparison adds 0 or 1. The item itself is recognised by its own ID, its sub-lines
        // by the ID of the item that owns them.
        objects += it.kind == 1 && it.firstId == page;
        subLines += it.kind == 2 && it.ownerId == page;
        commands += it.kind == 3;
        if (it.kind == 1 && it.firstId == page) {
            // In the library the open parent is a CMD tag, unlike the <?NEW_PID?> of a package
            // file.
            EXPECT_EQ(qz::TQz2Line(it.text).GetStr(3), "<?CMD CMD=\"MENU_PID\" ?>");
        }
    }
    EXPECT_EQ(objects, 1);
    EXPECT_EQ(subLines, 3) << "the two children and the grandchild";
    EXPECT_EQ(commands, 1);
}

// A package from parts, packed by Info-ZIP from a folder of its own.
std::string Zip(const std::string& path, const std::map<std::string, std::string>& entries)
{
    // Each archive has its own folder for its parts, so no file of another case can slip in.
    const std::string parts = path + ".d/";
    fs::create_directories(parts);
    std::string names;
    for (const auto& [name, text] : entries) {
        WriteText(parts + name, text);
        names += " '" + name + "'";
    }
    // Packed from inside the folder with the names listed one by one, so the archive stores them
    // just as given, "../evil.png" included.
    EXPECT_EQ(std::system(("cd '" + parts + "' && zip -q '" + path + "'" + names).c_str()), 0);
    return path;
}

TEST_F(ZjmnuTest, HostilePackagesAreRefusedWithNothingWritten)
{
    const int target = AddItem(0, 0, "Ziel");
    const std::string head = "IMPORT:MENU,VERSION:1.0\r\nPROJ:X\r\n";
    // A complete item that imports by itself, as the end of the test shows. A case that adds
    // something to it is thus refused for the addition and not for the item.
    const std::string item = "12001|<?CMD CMD=\"ID\" OLDID=\"1\" ?>|<?NEW_PID?>|0|x|0|0|0|0|0|0|0|0|1|"
                             "<?CMD CMD=\"ID\" OLDID=\"2\" ?>\\a\\\\0\\0\\0\\b\\\\0\\0\\0|" +
                             std::string(menu::kPlaceholderRecord) + "|" + menu::kPlaceholderRecord + "|" +
                             menu::kPlaceholderRecord + "|" + menu::kPlaceholderRecord + "|";
    struct Case {
        std::string name;
        std::map<std::string, std::string> entries;
        std::string message;
        // Left empty where the package is refused as a whole, before any single line is judged.
        std::string rule = {}; // the rule the refused line breaks, named in the message
    } cases[] = {
        {"no menu.dat", {{"data1.dat", ""}}, "msg.menu_no_package"},
        {"other header", {{"menu.dat", "IMPORT:VISU,VERSION:1.0\r\n" + item + "\r\n"}}, "msg.menu_bad_header"},
        {"settings line", {{"menu.dat", head + item + "\r\n10001|0|x|1|1|1|1\r\n"}}, "msg.import_refused_line", "msg.import_rule_kind"},
        {"plain ID", {{"menu.dat", head + "12001|77|<?NEW_PID?>|0|x\r\n"}}, "msg.import_refused_line", "msg.import_rule_tags"},
        {"fixed parent", {{"menu.dat", head + "12001|<?CMD CMD=\"ID\" OLDID=\"1\" ?>|" + Id(target) + "|0|x\r\n"}},
         "msg.import_refused_line", "msg.import_rule_tags"},
        {"item below a command item",
         {{"menu.dat", head + [&] {
               qz::TQz2Line cmdItem(item), below(item);
               // Kind 1 makes the parent a command item. The second line has an ID tag of its own
               // and refers to OLDID 1, which is defined just above it, so only the tree rule is
               // broken.
               cmdItem.SetStr(4, "1");
               below.SetStr(2, "<?CMD CMD=\"ID\" OLDID=\"5\" ?>");
               below.SetStr(3, "<?CMD CMD=\"CHGID\" OLDID=\"1\" ?>");
               return cmdItem.GetRawText() + "\r\n" + below.GetRawText() + "\r\n";
           }()}},
         "msg.import_refused_line", "msg.import_rule_tree"},
        {"orphan command",
         {{"menu.dat", head + item + "\r\n12101|<?CMD CMD=\"CHGID\" OLDID=\"999\" ?>|0|0|0|0|0\r\n"}},
         "msg.import_refused_line", "msg.import_rule_owner"},
        {"boxes in a menu", {{"menu.dat", head + item + "\r\n"}, {"data4.dat", "17401|1|x\r\n"}},
         "msg.import_refused_line", "msg.import_rule_data_file"},
        {"user in a data file", {{"menu.dat", head + item + "\r\n"}, {"data3.dat", "23000|1|x\r\n"}},
         "msg.import_refused_line", "msg.import_rule_data_file"},
    };
    // Counts on through both loops, so each archive gets a new path; zip would add to an archive
    // that already exists.
    int k = 0;
    for (const Case& c : cases) {
        // Commands are kept apart from the lines, so both counts are needed to show that a refused
        // package wrote nothing.
        const int lines = p.LineCount(), commandCount = p.CommandCount();
        // Cleared for each case, so that a message from an earlier package cannot satisfy the
        // check for this one.
        ui.calls.clear();
        const std::string path = Zip(dir + "bad" + std::to_string(k++) + ".zjmnu", c.entries);
        EXPECT_FALSE(menu::ImportMenuFile(p, nullptr, path, target)) << c.name;
        EXPECT_TRUE(Shown(c.message)) << c.name;
        if (!c.rule.empty()) {
            EXPECT_TRUE(Shown(c.rule)) << c.name;
        }
        EXPECT_EQ(p.LineCount(), lines) << c.name;
        EXPECT_EQ(p.CommandCount(), commandCount) << c.name;
    }
    // The good line alone imports.
    EXPECT_TRUE(menu::ImportMenuFile(p, nullptr, Zip(dir + "good.zjmnu", {{"menu.dat", head + item + "\r\n"}}), target));

    // An entry that is no plain file name is named in the refusal, though
    // menu.dat is there.
    for (const char* unsafe : {"../evil.png", "Ordner/kueche.dat"}) {
        ui.calls.clear();
        const std::string path =
            Zip(dir + "unsafe" + std::to_string(k++) + ".zjmnu", {{"menu.dat", head + item + "\r\n"}, {unsafe, "x"}});
        const int lines = p.LineCount();
        EXPECT_FALSE(menu::ImportMenuFile(p, nullptr, path, target)) << unsafe;
        // Compares the whole list: exactly one message, and it names the offending entry.
        EXPECT_EQ(Messages(), std::vector<std::string>{qz::App().GetTextFmt("msg", "package_unsafe_entry", unsafe)});
        EXPECT_EQ(p.LineCount(), lines) << unsafe;
    }
}

} // namespace
} // namespace qztest
