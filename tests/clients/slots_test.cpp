// Client slots: reading design files, the upgrade of old client files,
// safe paths, removal of a client, page-size switch and the loader's steps.
#include "clients/clienttest.h"
#include "common/crafted.h"

#include "core/app/qz2app.h"

using namespace qz;
using namespace qztest;

namespace {

// What a slot without a client holds in a menu or query item: eleven fields, with 0 for the IDs
// and nothing for the texts.
const std::string kEmptyRecord = "0\\\\\\0\\0\\0\\\\\\0\\0\\0";

} // namespace

// Reads three files into the same slot in turn. The second read shows which values are replaced,
// emptied or carried on, the third that a failed read leaves the slot alone.
TEST_F(ClientTest, ReadDesignFillsSlotAndClearsOldArrays)
{
    auto& p = Project();
    const std::string demo = tmp / "designs/demo/client.qzc";
    p.ClientLines.push_back("10005|1|Demo|demo|0|1");
    // The slot number counts from 1, while Clients is indexed from 0. With false the file is read
    // as it stands; the upgrade tests pass true.
    p.ReadClientDesign(demo, 1, false);
    const TClient& c = p.Clients[0];
    EXPECT_EQ(c.name, "Demo");
    EXPECT_EQ(c.caption, "Demo-Client neu");
    EXPECT_EQ(c.sizes, (std::array<int32_t, 4>{640, 480, 320, 240}));
    EXPECT_EQ(c.record4, (std::array<int32_t, 2>{1, 2}));
    EXPECT_EQ(c.flags, (std::array<bool, 3>{true, false, true}));
    EXPECT_EQ(c.chartDef, "9| 9|chart|neu");
    EXPECT_EQ(c.texts[0], (std::array<std::string, 5>{"1", "T6a", "T6b", "T6c", ""}));
    ASSERT_EQ(c.icons.size(), 1u);
    EXPECT_EQ(c.icons[0].number, 0);
    EXPECT_EQ(c.icons[0].field4, "s0.gif");
    ASSERT_EQ(c.wapTexts.size(), 1u);
    EXPECT_EQ(c.wapTexts[0].number, 0) << "no number";
    EXPECT_TRUE(rows().empty());

    // The old design has records 600/800/900 but no 100: the icons go, the
    // running number of record 6 goes on.
    const std::string old = std::string(QZ_SOURCE_DIR) + "/tests/clients/fixtures/old/client.qzc";
    p.ReadClientDesign(old, 1, false);
    EXPECT_TRUE(p.Clients[0].icons.empty());
    EXPECT_EQ(p.Clients[0].files.size(), 1u);
    // The number continues from the "1" of the first read, although the slot was filled anew.
    EXPECT_EQ(p.Clients[0].texts[0][0], "2");
    EXPECT_EQ(p.Clients[0].sizes[0], 800);
    ASSERT_EQ(rows().size(), 1u) << "a 1.0 file is listed";
    EXPECT_NE(rows()[0].find("Demo"), std::string::npos);

    // Missing file: one message, the slot keeps its values.
    p.ReadClientDesign(tmp / "designs/none/client.qzc", 1, false);
    // The message names the folder of the missing file, and width 800 is still the value from the
    // old design read before.
    EXPECT_EQ(messages(), 1);
    EXPECT_NE(lastMessage().find("none"), std::string::npos);
    EXPECT_EQ(p.Clients[0].sizes[0], 800);
}

TEST_F(ClientTest, LookupsAndSafePaths)
{
    auto& p = Project();
    // Field 3 is the client's name, field 4 its design folder. The second line points outside the
    // designs folder on purpose.
    p.ClientLines = {"10005|1|Demo|demo|0|1", "10005|2|Zwei|../x|0|1"};
    EXPECT_EQ(p.FindClient("Demo"), 0);
    EXPECT_EQ(p.FindClient("demo"), -1) << "case-sensitive";
    EXPECT_EQ(p.GetClientDesignFile(0), tmp / "designs/demo/client.qzc");
    EXPECT_EQ(p.GetClientDesignFile(1), "") << "a design folder with a separator names no file";
    EXPECT_EQ(p.GetClientDesignFile(2), "");
    EXPECT_EQ(p.GetClientDesignFile(-1), "");
    // Names that would lead to the folder itself, to its parent or across a separator give an
    // empty path, in both lookups.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b"}) {
        EXPECT_EQ(TQz2Project::DesignPath({bad, "client.qzc"}), "") << bad;
        EXPECT_EQ(p.ClientPath({bad}), "") << bad;
    }
    // An empty or unsafe name never empties the project folder.
    WriteText(tmp / "proj/test/keep.txt", "x");
    EXPECT_FALSE(p.DeleteClientFolder(""));
    EXPECT_FALSE(p.DeleteClientFolder(".."));
    EXPECT_TRUE(FileExists(tmp / "proj/test/keep.txt"));
    p.FileName.clear();
    EXPECT_EQ(p.ClientPath({"Demo"}), "") << "no project, no client folder";
}

// --- Upgrade ------------------------------------------------------------------

class UpgradeTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        oldText = ReadText(std::string(QZ_SOURCE_DIR) + "/tests/clients/fixtures/old/client.qzc");
        file = clientFolder("Demo") + "/client.qzc";
        WriteText(file, oldText);
        // These pictures belong to the design and not to the client folder; the tests check that
        // an upgrade copies them over and what happens when one is missing.
        for (const char* pic : {"XZ002.gif", "uz1_akt1.gif", "uz1_dea1.gif"})
            WriteText(tmp / (std::string("designs/demo/ico/") + pic), pic);
        Project().ClientLines.push_back("10005|1|Demo|demo|0|1");
        // The lines added by the upgrade thus get the IDs 101 to 104, which the expected texts
        // below spell out.
        Project().LastID = 100;
    }
    std::string oldText, file;
};

TEST_F(UpgradeTest, OldFileReplacedWithBackupAndTimerDefaults)
{
    auto& p = Project();
    // With ".bak" taken, the backup has to move on to ".bak1", and the older backup must survive
    // unchanged.
    WriteText(file + ".bak", "older backup");
    p.ReadClientDesign(file, 1, true);
    EXPECT_EQ(ReadText(file + ".bak"), "older backup");
    // The backup holds the bytes from before the upgrade, while the client file now equals the
    // design's file.
    EXPECT_EQ(ReadText(file + ".bak1"), oldText) << "backup holds the old values";
    EXPECT_EQ(ReadText(file), ReadText(tmp / "designs/demo/client.qzc"));
    EXPECT_EQ(p.Clients[0].caption, "Demo-Client neu") << "the new file is read";
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_NE(rows()[0].find(".bak1"), std::string::npos) << rows()[0];
    EXPECT_TRUE(FileExists(clientFolder("Demo") + "/ico/uz1_dea1.gif"));
    EXPECT_TRUE(FileExists(clientFolder("Demo") + "/ico/XZ002.gif"));

    // The added lines refer to each other: icons 101 and 102 come first, then text 103, then
    // dynamic icon 104 naming 101, and its condition line naming 104 and 102. A change in the
    // order would change the IDs and break these references.
    EXPECT_EQ(p.GetLine(1), "17301|101|Demo|Men\xFC&Query\\Masken\\Universal-Zeitschaltuhr aktiv|UZ1_AKT1|uz1_akt1.gif|image/gif");
    EXPECT_EQ(p.GetLine(2), "17301|102|Demo|Men\xFC&Query\\Masken\\Universal-Zeitschaltuhr deaktiv|UZ1_DEA1|uz1_dea1.gif|image/gif");
    EXPECT_EQ(p.GetLine(3), "17101|103|Demo|14-Byte Text|14BTXT|3||||");
    EXPECT_EQ(p.GetLine(4), "17201|104|Demo|Knopf\\Universal-Zeitschaltuhr|UZ1|1|101");
    EXPECT_EQ(p.GetLine(5), "17202|0|104|0|0|102");
    EXPECT_TRUE(p.Modified);

    // Read again: a current file, nothing more happens.
    p.ReadClientDesign(file, 1, true);
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_EQ(p.LineCount(), 6);
}

TEST_F(UpgradeTest, DesignWithoutInactivePictureAddsNoDynamicIcon)
{
    // The dynamic icon needs both pictures. Without the inactive one, the active icon and the text
    // are still added, but no dynamic icon that would refer to a missing look.
    std::filesystem::remove(tmp / "designs/demo/ico/uz1_dea1.gif");
    Project().ReadClientDesign(file, 1, true);
    EXPECT_EQ(count(17301, "Demo"), 1);
    EXPECT_EQ(count(17101, "Demo"), 1);
    EXPECT_EQ(count(17201, "Demo"), 0);
}

TEST_F(UpgradeTest, NoFreeBackupNameRefusesTheUpgrade)
{
    WriteText(file + ".bak", "b");
    // Together with ".bak" this takes all names up to ".bak1024", after which the search for a
    // free name gives up.
    for (int n = 1; n <= 1024; ++n)
        WriteText(file + ".bak" + std::to_string(n), "b");
    auto& p = Project();
    // The return value 1 stands for an old file that was left as it is; the next test also gets it
    // when the design is old or missing.
    EXPECT_EQ(p.UpgradeClientFile(file), 1);
    EXPECT_EQ(ReadText(file), oldText) << "never replaced without a backup";
    p.ReadClientDesign(file, 1, true);
    EXPECT_EQ(ReadText(file), oldText);
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0], App().GetTextFmt("msg", "msg_old_client", "Demo"));
    // The refused upgrade does not stop the read: the slot is filled from the old file, and the
    // error row reports the old client.
    EXPECT_EQ(p.Clients[0].caption, "Demo-Client alt");
    EXPECT_EQ(p.LineCount(), 1) << "no timer lines";
}

TEST_F(UpgradeTest, MissingOrOldDesignChangesNothing)
{
    auto& p = Project();
    WriteText(tmp / "designs/demo/client.qzc", oldText); // the design is old too
    EXPECT_EQ(p.UpgradeClientFile(file), 1);
    std::filesystem::remove_all(tmp / "designs/demo");
    EXPECT_EQ(p.UpgradeClientFile(file), 1);
    EXPECT_EQ(ReadText(file), oldText);
    EXPECT_FALSE(FileExists(file + ".bak"));
    // A file that does not exist gives 0, unlike an old file that cannot be upgraded.
    EXPECT_EQ(p.UpgradeClientFile(tmp / "designs/none.qzc"), 0);
}

// --- Removal ------------------------------------------------------------------

class RemoveTest : public ClientTest {
protected:
    // The numbers are line indexes, not IDs. They stay usable after a removal because a deleted
    // line remains in the table as an empty one.
    struct Client {
        std::string name;
        int icon, dynIcon, dynIconCond, dynText, dynTextCond, box, boxCond, defaults, font, page, element,
            background, tmpl;
        // Reads the ID from the index table, so it has to be called while the line still exists.
        int id(int index) const { return qz::Project().IDIndex.GetID(index); }
    };
    // One client's lines: looks with conditions, defaults, fonts, a page with
    // an element and two commands, a background with its picture.
    Client addLooks(const std::string& name, int base)
    {
        auto s = [&](int k) { return std::to_string(base + k); };
        Client c;
        c.name = name;
        c.icon = add("17301|" + s(1) + "|" + name + "|Icons\\I|K1|i.gif|image/gif");
        c.dynIcon = add("17201|" + s(2) + "|" + name + "|D|DI|1|" + s(1));
        c.dynIconCond = add("17202|0|" + s(2) + "|0|0|" + s(1) + "|0");
        c.dynText = add("17101|" + s(3) + "|" + name + "|T|DT|1|a|b|c|d");
        c.dynTextCond = add("17102|0|" + s(3) + "|0|0|x");
        c.box = add("17401|" + s(4) + "|" + name + "|B|DB|1");
        c.boxCond = add("17402|0|" + s(4) + "|0|0|1");
        c.defaults = add("17302|0|" + name + "|" + s(1) + "|0|0|0|0|0|0|0|0|0|0|0|0");
        add("17303|0|" + name + "|0|0|0|0|0|0|0|0|0|0|0|0|0");
        add("17304|0|" + name + "|" + s(1));
        add("17308|0|" + name + "|0");
        c.font = add("17501|" + s(5) + "|" + name + "|Arial|N|10|0|x|0|0|1");
        add("17502|" + s(6) + "|" + name + "|T|S|" + s(5) + "|0");
        add("17503|0|" + name + "|" + s(5));
        c.tmpl = add("18201|" + s(7) + "|" + name + "|Vorlage|" + s(8));
        c.page = add("18001|" + s(8) + "|" + name + "|Seiten\\P|0|0|0|0");
        c.element = add("18005|" + s(9) + "|" + s(8) + "|E|10|10|100|20|0|0|0|0|0|0|0");
        c.background = add("18101|" + s(10) + "|" + name + "|BG|0|bg.png");
        WriteText(clientFolder(name) + "/visubg/bg.png", "png");
        // Two commands per client, one naming the page in field 3 and one in field 5, to check
        // that both ways of pointing to a page are found.
        Project().AddCommand("18004|" + s(9) + "|" + s(8) + "|0|0|0|0", false);
        Project().AddCommand("18003|" + s(9) + "|0|0|" + s(8) + "|0|0", false);
        return c;
    }
    // The ID 9000 + client shows after a move whose record it was: 9003 in field 16 came from the
    // third client.
    std::string record(int client) { return std::to_string(9000 + client) + "\\t\\t\\0\\0\\0\\\\\\0\\0\\0"; }
    void SetUp() override
    {
        ClientTest::SetUp();
        for (int k = 0; k < 3; ++k)
            addClientWithFile(names[k], 800 + 100 * k, 600);
        Project().LastID = 1000;
        for (int k = 0; k < 3; ++k)
            c[k] = addLooks(names[k], 100 * (k + 1));
        // Menu item of page kind 8: per-client records 15-19 and blocks of
        // seven from 21 (flag, text, five icons).
        std::vector<std::string> m = {"12001", "2000", "0", "8"};
        m.resize(20, "0");
        // Index 13 + k is field 14 + k, since vector indexes start at 0 and field numbers at 1.
        // Slots 4 and 5 have no client and get the empty record.
        for (int k = 1; k <= 5; ++k)
            m[size_t(13 + k)] = k <= 3 ? record(k) : kEmptyRecord;
        for (int k = 1; k <= 5; ++k) {
            m.push_back(k <= 3 ? "1" : "0");
            m.push_back("text" + std::to_string(k));
            // Icon values tell slot and position apart: 32 is the third icon of slot 3.
            for (int i = 0; i < 5; ++i)
                m.push_back(std::to_string(k * 10 + i));
        }
        menu8 = add(JoinFields(m));
        std::vector<std::string> q = {"12201", "2001", "0", "9"};
        q.resize(21, "0");
        for (int k = 1; k <= 5; ++k)
            q[size_t(13 + k)] = k <= 3 ? record(k) : kEmptyRecord;
        q.resize(22 + 7 * 4 + 18, "");
        for (int k = 1; k <= 5; ++k)
            for (int i = 0; i < 7; ++i)
                q[size_t(22 + 11 + 7 * (k - 1) + i - 1)] = "q" + std::to_string(k) + std::to_string(i);
        query9 = add(JoinFields(q));
        std::vector<std::string> u = {"13001", "2002", "Benutzer"};
        // Pads to 31 fields, so the five start pages land in 32 to 36, one per slot, and the flag
        // in 37.
        u.resize(31, "0");
        for (int k = 1; k <= 5; ++k)
            u.push_back(k <= 3 ? std::to_string(c[k - 1].id(c[k - 1].page)) : "0");
        u.push_back("1"); // field 37: IP-access flag
        user = add(JoinFields(u));
        Project().UpdateAllRefs();
        // Adding the lines may have set the mark; it is cleared so that Modified in a test tells
        // about the removal alone.
        Project().ClearModified();
    }
    const std::string names[3] = {"Eins", "Zwei", "Drei"};
    Client c[3];
    int menu8 = 0, query9 = 0, user = 0;
};

TEST_F(RemoveTest, RemovingClientTwoMovesEverythingDown)
{
    auto& p = Project();
    const std::string menuBefore = p.GetLine(menu8);
    const TQz2Line m0(menuBefore);
    // RemoveClient counts from 0, so 1 is "Zwei", the client in slot 2.
    ASSERT_TRUE(p.RemoveClient(1));
    EXPECT_TRUE(p.Modified);
    ASSERT_EQ(p.ClientCount(), 2);
    EXPECT_EQ(p.Clients[1].name, "Drei");
    EXPECT_EQ(p.Clients[1].sizes[0], 1000);
    // The slot array keeps its size, so the last used slot must be emptied or the third client
    // would appear twice.
    EXPECT_EQ(p.Clients[2].name, "") << "vacated slot emptied";

    // Client 2's lines are gone, the others' are untouched.
    const Client& b = c[1];
    // Covers lines that name the client directly and lines that hang on them by ID, such as
    // conditions and page elements, which do not contain the client's name.
    for (int i : {b.icon, b.dynIcon, b.dynIconCond, b.dynText, b.dynTextCond, b.box, b.boxCond, b.defaults,
                  b.font, b.page, b.element, b.background, b.tmpl})
        EXPECT_EQ(p.GetLine(i), "") << i;
    for (int type : {17301, 17201, 17101, 17401, 17302, 17303, 17304, 17308, 17501, 17502, 17503, 18201, 18101, 18001})
        EXPECT_EQ(count(type, "Zwei"), 0) << type;
    for (const Client* k : {&c[0], &c[2]})
        for (int i : {k->icon, k->dynIconCond, k->dynTextCond, k->boxCond, k->element, k->background})
            EXPECT_NE(p.GetLine(i), "") << i;
    int commands = 0;
    for (const auto& cmd : p.Commands)
        commands += !cmd.empty();
    // Six commands were added, two per client. Removed ones may remain as empty entries, so the
    // non-empty ones are counted.
    EXPECT_EQ(commands, 4) << "only client 2's page commands go";
    EXPECT_FALSE(FolderExists(clientFolder("Zwei")));
    EXPECT_TRUE(FileExists(clientFolder("Drei") + "/visubg/bg.png"));

    // Per-client records: 16 takes 17, 17 the editors' empty record; kind 8
    // blocks move whole (text too), the vacated block is cleared.
    const TQz2Line m(p.GetLine(menu8));
    EXPECT_EQ(m.GetStr(15), record(1));
    EXPECT_EQ(m.GetStr(16), record(3));
    EXPECT_EQ(m.GetStr(17), kEmptyRecord);
    EXPECT_EQ(m.GetStr(18), kEmptyRecord);
    EXPECT_EQ(m.Count(), m0.Count());
    // Block 1 is unchanged, block 2 now equals the former block 3, and block 3 is cleared: "0"
    // everywhere except for the text at k = 1, which becomes empty.
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(m.GetStr(21 + k), m0.GetStr(21 + k)) << "block 1, field " << k;
        EXPECT_EQ(m.GetStr(28 + k), m0.GetStr(35 + k)) << "block 2, field " << k;
        EXPECT_EQ(m.GetStr(35 + k), k == 1 ? "" : "0") << "block 3, field " << k;
    }
    const TQz2Line q(p.GetLine(query9));
    EXPECT_EQ(q.GetStr(16), record(3));
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(q.GetStr(33 + k), "q1" + std::to_string(k));
        EXPECT_EQ(q.GetStr(40 + k), "q3" + std::to_string(k));
        // Here the vacated block is filled with empty fields, not with "0" as in the menu item
        // above.
        EXPECT_EQ(q.GetStr(47 + k), "");
    }
    // Start pages: 33 takes 34, the last becomes "0", 37 stays.
    const TQz2Line u(p.GetLine(user));
    EXPECT_EQ(u.GetStr(32), std::to_string(c[0].id(c[0].page)));
    EXPECT_EQ(u.GetStr(33), std::to_string(c[2].id(c[2].page)));
    EXPECT_EQ(u.GetStr(36), "0");
    EXPECT_EQ(u.GetStr(37), "1");
    // The user's cache names the pages of the two clients left.
    EXPECT_EQ(p.GetObjectRef(user, 3), c[0].page);
    EXPECT_EQ(p.GetObjectRef(user, 4), c[2].page);
    EXPECT_EQ(p.GetObjectRef(user, 5), -1);
}

TEST_F(RemoveTest, RemovingTheOnlyClientLeavesItemsAlone)
{
    auto& p = Project();
    // Removed from the back so that the remaining indexes keep their meaning. The text is saved
    // when one client is left, and the last removal must not alter it.
    p.RemoveClient(2);
    p.RemoveClient(1);
    const std::string menu = p.GetLine(menu8);
    p.RemoveClient(0);
    EXPECT_EQ(p.ClientCount(), 0);
    EXPECT_EQ(p.GetLine(menu8), menu);
    EXPECT_TRUE(FolderExists(tmp / "proj/test")) << "the project folder stays";
}

TEST_F(RemoveTest, DeleteOwnedLinesTakesOnlyMatchingCandidates)
{
    auto& p = Project();
    // Five candidates, of which one fits: the others are no line number, a negative number, a line
    // of another type, and a condition owned by another client's look.
    std::vector<std::string> cand = {"x", "-3", std::to_string(c[0].dynIconCond), std::to_string(c[0].dynTextCond),
                                     std::to_string(c[1].dynIconCond)};
    p.DeleteOwnedLines(cand, {17202}, c[0].id(c[0].dynIcon));
    EXPECT_EQ(p.GetLine(c[0].dynIconCond), "");
    EXPECT_NE(p.GetLine(c[0].dynTextCond), "");
    EXPECT_NE(p.GetLine(c[1].dynIconCond), "");
    // The deleted line is also taken off the candidate list, and those that did not match stay on
    // it.
    EXPECT_EQ(cand.size(), 4u);
}

TEST_F(RemoveTest, PageSizeSwitchFitsElements)
{
    auto& p = Project();
    // Client "Eins": sizes 800x600 and 400x300.
    const int page = c[0].id(c[0].page);
    // Position is in fields 5 and 6. This element has its size in 7 and 8, the symbol on the next
    // line in 14 and 15, so the two types need different fields for the same calculation.
    const int text = add("18005|3001|" + std::to_string(page) + "|E|700|100|120|20|0|0");
    const int symbol = add("18002|3002|" + std::to_string(page) + "|S|390|350|0|0|0|0|0|0|0|60|40");
    const int inside = add("18005|3003|" + std::to_string(page) + "|E|400|300|120|20|0|0");
    const int other = add("18005|3004|" + std::to_string(c[1].id(c[1].page)) + "|E|700|100|120|20|0|0");
    p.SwitchClientPageSize(1);
    EXPECT_EQ(TQz2Line(p.ClientLines[0]).GetStr(5), "1");
    // On the 400 wide page x = 700 lies outside and becomes 400 - 120 = 280. The symbol's y = 350
    // becomes 300 - 40 = 260, but its x = 390 stays, because the position is compared with the
    // page size without adding the width.
    EXPECT_EQ(field(text, 5), "280");
    EXPECT_EQ(field(symbol, 5), "390");
    EXPECT_EQ(field(symbol, 6), "260");
    EXPECT_EQ(field(inside, 5), "400") << "not greater than the width";
    EXPECT_EQ(field(other, 5), "700") << "another client's page";
    p.SwitchClientPageSize(1);
    EXPECT_EQ(TQz2Line(p.ClientLines[0]).GetStr(5), "0");
}

// --- The loader ------------------------------------------------------------------

TEST_F(ClientTest, LoaderReadsSlotsAndOffersToRemoveMissingClients)
{
    // "Da" gets a client folder with a design file and "Weg" gets none, so the loader has one
    // client to read and one to ask about.
    WriteText(clientFolder("Da") + "/client.qzc", DesignText("Da", 500, 400, 1, 1));
    auto& p = Project();
    // The answer has to be ready before ParseLines, which asks while it loads; Yes agrees to the
    // removal of "Weg".
    ui.messageAnswers = {MsgResult::Yes};
    p.ParseLines({"10005|1|Da|da|0|1", "10005|2|Weg|weg|0|1", "17301|3|Weg|I|K|k.gif|x",
                  "12001|4|M|0|0|0|0|0|0|0|0|0|0|0|1\\\\\\0\\0\\0\\\\\\0\\0\\0|2\\\\\\0\\0\\0\\\\\\0\\0\\0"},
                 2);
    ASSERT_EQ(p.ClientCount(), 1);
    EXPECT_EQ(p.Clients[0].sizes[0], 500);
    EXPECT_EQ(count(17301, "Weg"), 0);
    ASSERT_GE(find(12001, "M"), 0);
    // Slot 2's record belonged to the removed client, and with no third client to move down it
    // becomes the empty record.
    EXPECT_EQ(TQz2Line(p.GetLine(find(12001, "M"))).GetStr(16), kEmptyRecord);
    EXPECT_TRUE(p.Modified);
    ASSERT_GE(ui.calls.size(), 1u);
    EXPECT_NE(ui.calls[0].text.find("Weg"), std::string::npos);
}

// Every page of a client is drawn at its design's sizes: a size beyond what
// a page may be (as for logic pages) is refused when the design is read,
// with a message; adding a client of such a design copies nothing.
TEST_F(ClientTest, ImpossiblePageSizesOfADesignAreRefusedWhenItIsRead)
{
    struct Case {
        const char* sizes;
        bool taken;
        std::array<int32_t, 4> expect;
    } cases[] = {
        {"800|600|1024|768", true, {800, 600, 1024, 768}},
        {"3200|3200|3200|3200", true, {3200, 3200, 3200, 3200}},
        {"|x|0|0", true, {0, 0, 0, 0}},
        {"60000|60000|1024|768", false, {0, 0, 0, 0}},
        {"800|600|3201|768", false, {0, 0, 0, 0}},
        {"800|-1|1024|768", false, {0, 0, 0, 0}},
        {"800|600|1024|99999999999", true, {800, 600, 1024, 0}}, // no number reads as 0
    };
    auto& p = Project();
    for (const Case& c : cases) {
        p.Reset();
        p.FileName = tmp / "proj/test.qz3";
        ui.calls.clear();
        const std::string design = tmp / "designs/gross/client.qzc";
        WriteText(design, qzcrafted::DesignWithPageSize(c.sizes));
        p.ClientLines.push_back("10005|1|Gross|gross|0|1");
        p.ReadClientDesign(design, 1, false);
        // The sizes are taken or refused together: 3201 in one place makes all four 0, even though
        // the other three are possible. The limit of 3200 itself is still allowed.
        EXPECT_EQ(p.Clients[0].sizes, c.expect) << c.sizes;
        EXPECT_EQ(p.Clients[0].name, "Gross") << c.sizes << ": the rest of the design is read";
        if (c.taken) {
            EXPECT_EQ(messages(), 0) << c.sizes;
        } else {
            ASSERT_EQ(messages(), 1) << c.sizes;
            std::string shown(c.sizes);
            // Builds the form used in the message, for example "800|600|3201|768" to "800x600,
            // 3201x768". Each find runs on the result of the replacement before it, so it meets
            // the next remaining separator.
            shown.replace(shown.find('|'), 1, "x").replace(shown.find('|'), 1, ", ").replace(shown.find('|'), 1, "x");
            EXPECT_EQ(lastMessage(), App().GetTextFmt("msg", "client_bad_size", "client.qzc", shown, "3200"))
                << c.sizes;
        }
        // Adding a client of the design.
        p.Reset();
        p.FileName = tmp / "proj/test.qz3";
        ui.calls.clear();
        // 0 means the client was added and 5 that its design was refused. Here the project is
        // reset first, so the count shows whether the refused client left a line behind.
        EXPECT_EQ(p.AddClient(nullptr, "gross"), c.taken ? 0 : 5) << c.sizes;
        EXPECT_EQ(p.ClientCount(), c.taken ? 1 : 0) << c.sizes;
        EXPECT_EQ(std::filesystem::exists(clientFolder("Gross")), c.taken) << c.sizes;
        if (!c.taken) {
            ASSERT_EQ(messages(), 1) << c.sizes;
            EXPECT_NE(lastMessage().find("nicht hinzugef\xFCgt"), std::string::npos) << lastMessage();
        }
        // The next case starts without the folder; one left over from an accepted case would make
        // the check for a refused one fail.
        std::filesystem::remove_all(clientFolder("Gross"));
    }
}
