// Round trips per exchange kind: a source project's parts written as
// exchange text with the exporters, packed, imported into a second project
// through the library import, and the resulting lines compared (new IDs,
// resolved references, looks of the target client).
#include "exchange/exchangetest.h"

using namespace qz;
using namespace qztest;

namespace {

class RoundTripTest : public ExchangeTest {
protected:
    // Source: one client "A" and a bus object 50.
    void SetUp() override
    {
        ExchangeTest::SetUp();
        addClient("A");
        add("11002|50|Licht\\Flur|1");
    }
    std::string objTag() { return Project().GetLibObjectText(1, 11002, 50); }
    // Packs the body under a package head with the given kind flags; the
    // look files already written into temp\ travel along.
    std::string pack(const std::string& logic, const std::string& visu, const std::string& menu,
                     const std::string& query, const std::vector<std::string>& body)
    {
        std::vector<std::string> lines = {kHeaderLib, "PROJ:SRC", "LOGIC:" + logic, "VISU:" + visu,
                                          "MENU:" + menu, "QUERY:" + query, "STATUS:0,0,0,0,0,0,0,0,0"};
        lines.insert(lines.end(), body.begin(), body.end());
        const std::string file = tmp / "rt.qzlib";
        std::string error;
        EXPECT_TRUE(WriteExchangePackage(file, "qzlib.dat", lines, &error)) << error;
        return file;
    }
    // Target: client "B" with its own bus object 7, which the step maps
    // the source's 50 to.
    void newTarget()
    {
        Project().Reset();
        Project().FileName = tmp / "proj/test.qz3";
        addClient("B");
        add("11002|7|Ziel\\Lampe|1");
        map["11002:50"] = 7;
    }
    void import(const std::string& file)
    {
        Project().LastID = 2000;
        ASSERT_TRUE(Project().ImportLibraryFile(nullptr, file, &report)) << lastMessage();
        EXPECT_EQ(steps, 1);
    }
    static int num(const std::string& line, int n) { return ParseInt(field(line, n)).value_or(-1); }
    TLibImportReport report;
};

TEST_F(RoundTripTest, Menu)
{
    const std::string file =
        pack("n", "n", "y", "n",
             {"12001|" + CmdTag("ID", "OLDID", "60") + "|<?NEW_PID?>|Haus",
              "12001|" + CmdTag("ID", "OLDID", "61") + "|" + CmdTag("CHGID", "OLDID", "60") + "|Flur|" + objTag()});
    newTarget();
    add("12001|8|0|Wurzel");
    menuRoot = 8;
    import(file);
    EXPECT_EQ(request.kindFlags, 32);
    const auto items = linesOf(12001);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_GT(num(items[1], 2), 2000);
    EXPECT_EQ(num(items[1], 3), 8); // below the chosen root
    EXPECT_EQ(field(items[1], 4), "Haus");
    EXPECT_GT(num(items[2], 2), num(items[1], 2));
    EXPECT_EQ(num(items[2], 3), num(items[1], 2));
    EXPECT_EQ(field(items[2], 5), "7");
    EXPECT_EQ(report.menu, 2);
}

TEST_F(RoundTripTest, Query)
{
    const std::string file =
        pack("n", "n", "n", "y",
             {"12201|" + CmdTag("ID", "OLDID", "70") + "|<?NEW_PID?>|Seite",
              "12202|" + CmdTag("ID", "OLDID", "71") + "|" + CmdTag("CHGID", "OLDID", "70") + "|Wert|" + objTag()});
    newTarget();
    add("12201|9|0|Abfragen");
    queryRoot = 9;
    import(file);
    EXPECT_EQ(request.kindFlags, 64);
    const auto pages = linesOf(12201);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(num(pages[1], 3), 9);
    const auto rows = linesOf(12202);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(num(rows[0], 3), num(pages[1], 2));
    EXPECT_EQ(field(rows[0], 5), "7");
    EXPECT_EQ(report.query, 1);
}

TEST_F(RoundTripTest, VisuWithLooksOfTheTargetClient)
{
    auto& p = Project();
    // Two looks of the source client; the target client has "rot" already.
    add("17101|60|A|Rot|rot|1");
    add("17101|61|A|Blau|blau|2");
    p.GlobalLib->LibGui = true;
    std::vector<TExportGui> refs = {{0, 17101, 60, 0}, {0, 17101, 61, 0}};
    p.WriteLibData(refs, "");
    auto gui = [](int id, const char* key) {
        return "<?CMD CMD=\"CHGGUI\" OLDID=\"" + std::to_string(id) + "\" KEY=\"" + key + kTagTail;
    };
    const std::string file = pack(
        "n", "y", "n", "n",
        {"18002|" + CmdTag("ID", "OLDID", "100") + "|<?CMD CMD=\"VISU_PID\" ?>|Elem|" + objTag() + "|"
             + gui(60, "rot") + "|" + gui(61, "blau"),
         "18004|" + CmdTag("CHGID", "OLDID", "100") + "|<?CMD CMD=\"VISU_PID\" ?>|0|" + objTag() + "|0|1"});
    newTarget();
    add("17101|5|B|Rot|rot|1");
    import(file);
    EXPECT_EQ(request.kindFlags, 16);
    const auto pages = linesOf(18001);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(field(pages[0], 3), "B");
    const auto elems = linesOf(18002);
    ASSERT_EQ(elems.size(), 1u);
    EXPECT_EQ(num(elems[0], 3), num(pages[0], 2));
    EXPECT_EQ(field(elems[0], 5), "7");
    EXPECT_EQ(field(elems[0], 6), "5"); // the target's look of the same key
    const auto looks = linesOf(17101);
    ASSERT_EQ(looks.size(), 2u);
    EXPECT_EQ(field(elems[0], 7), field(looks[1], 2));
    EXPECT_EQ(field(looks[1], 3), "B");
    EXPECT_EQ(field(looks[1], 5), "blau");
    const auto cmds = commands();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0], "18004|" + field(elems[0], 2) + "|" + field(pages[0], 2) + "|0|7|0|1");
}

TEST_F(RoundTripTest, Logic)
{
    const std::string file =
        pack("y,800,600", "n", "n", "n",
             {"20101|" + CmdTag("ID", "OLDID", "3") + "|<?CMD CMD=\"LOG_PID\" ?>|<?CMD CMD=\"LOG_GRP\" ?>|" + objTag(),
              "20102|" + CmdTag("ID", "OLDID", "4") + "|<?CMD CMD=\"LOG_PID\" ?>|<?CMD CMD=\"LOG_GRP\" ?>|"
                  + CmdTag("CHGID", "OLDID", "3")});
    newTarget();
    import(file);
    EXPECT_EQ(request.kindFlags, 8);
    const auto pages = linesOf(20100);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].substr(pages[0].find("|0|0|")), "|0|0|Logik|800|600");
    const auto a = linesOf(20101), b = linesOf(20102);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(num(a[0], 3), num(pages[0], 2));
    EXPECT_EQ(field(a[0], 4), field(b[0], 4));
    EXPECT_EQ(field(a[0], 5), "7");
    EXPECT_EQ(field(b[0], 5), field(a[0], 2));
    EXPECT_EQ(report.logic, 2);
}

// Each standalone kind takes its own lines only.
TEST_F(RoundTripTest, KindHeadersAcceptOnlyTheirLines)
{
    struct Case {
        const char* header;
        int own, foreign;
    } cases[] = {
        {kHeaderMenu, 12001, 12201}, {kHeaderQuery, 12202, 18002}, {kHeaderVisu, 18002, 20101},
        {kHeaderLogic, 20101, 12001}, {kHeaderLib, 20101, 13001},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(ExchangeAcceptsType(c.header, c.own)) << c.header;
        EXPECT_FALSE(ExchangeAcceptsType(c.header, c.foreign)) << c.header;
        TExchangeText x;
        EXPECT_TRUE(ParseExchangeText({c.header, "PROJ:SRC", std::to_string(c.own) + "|1|0"}, c.header, x))
            << c.header;
        EXPECT_EQ(x.source, "SRC");
        EXPECT_FALSE(ParseExchangeText({kHeaderIPSend, "PROJ:SRC"}, c.header, x)) << c.header;
    }
}

} // namespace

namespace {

// An icon look travels with its picture: a new look of the target client
// and the file in that client's icon folder; a key the target has is reused.
TEST_F(RoundTripTest, IconsTravelWithTheirPictures)
{
    auto& p = Project();
    const std::string srcIcon = p.ClientPath({"A", "ico", "lamp.png"});
    ASSERT_FALSE(srcIcon.empty());
    MakeFolders(srcIcon.substr(0, srcIcon.rfind('/')));
    ASSERT_TRUE(WriteFileAtomic(srcIcon, "PNGDATA"));
    add("17301|80|A|Lampe|lamp|lamp.png|16|16");
    add("17301|81|A|Tuer|door|door.png|16|16");
    p.GlobalLib->LibGui = true;
    std::vector<TExportGui> refs = {{0, 17301, 80, 0}, {0, 17301, 81, 0}};
    p.WriteLibData(refs, "");
    const std::string file = pack("n", "y", "n", "n",
                                  {"18002|" + CmdTag("ID", "OLDID", "100") + "|<?CMD CMD=\"VISU_PID\" ?>|Elem|"
                                       + CmdTag("CHGID", "OLDID", "80") + "|" + CmdTag("CHGID", "OLDID", "81")});
    newTarget();
    add("17301|6|B|Tuer|door|door.png|16|16");
    import(file);
    const auto icons = linesOf(17301);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(field(icons[1], 3), "B");
    EXPECT_EQ(field(icons[1], 5), "lamp");
    const auto elems = linesOf(18002);
    ASSERT_EQ(elems.size(), 1u);
    EXPECT_EQ(field(elems[0], 5), field(icons[1], 2));
    EXPECT_EQ(field(elems[0], 6), "6");
    EXPECT_EQ(ReadFile(Project().GetProjectFolder() + "B/ico/lamp.png").value_or(""), "PNGDATA");
    EXPECT_TRUE(ListFolder(App().GetTempFolder(), true, true).empty());
}

} // namespace

namespace {

// Looks carried in the package's data files: only an icon's own ID tag is
// taken (its other values stay), and a condition whose icon is a plain
// number takes it as the icon's old ID like every other line of a package.
TEST_F(RoundTripTest, CarriedLooksTakeOnlyTheirIdTags)
{
    auto& p = Project();
    const std::string temp = App().GetTempFolder();
    MakeFolders(temp);
    ASSERT_TRUE(WriteFileAtomic(temp + "data1.dat", "17301|" + CmdTag("ID", "OLDID", "80")
                                                        + "|-|Lampe|lamp|lamp.png|<?CMD CMD=\"UID\" ?>|16\r\n"));
    ASSERT_TRUE(WriteFileAtomic(temp + "data2.dat",
                                "17201|" + CmdTag("ID", "OLDID", "90") + "|-|Knopf|K|1|" + CmdTag("CHGID", "OLDID", "80")
                                    + "\r\n17202|0|" + CmdTag("CHGID", "OLDID", "90") + "|0|1|80|0\r\n17202|0|"
                                    + CmdTag("CHGID", "OLDID", "90") + "|0|1|" + CmdTag("CHGID", "OLDID", "80")
                                    + "|0\r\n"));
    TClientLookLists looks;
    std::vector<std::string> copies, lines;
    p.ImportLibIcons(looks, 0, copies, lines);
    p.ImportLibLooks(looks, 0, lines);
    ASSERT_EQ(lines.size(), 4u);
    const std::string icon = field(lines[0], 2);
    EXPECT_GT(ParseInt(icon).value_or(0), 0);
    EXPECT_NE(field(lines[0], 7), "0") << "a value of the icon is not a tag to drop";
    EXPECT_EQ(field(lines[0], 8), "16");
    EXPECT_EQ(field(lines[1], 7), icon);
    EXPECT_EQ(field(lines[2], 6), icon) << "plain icon number";
    EXPECT_EQ(field(lines[3], 6), icon) << "icon tag";
    App().ClearTempFolder();
}

} // namespace

namespace {

std::string g_failName;
bool failName(std::string_view, const std::string& path) { return path.find(g_failName) == std::string::npos; }

// A package whose looks or text cannot be written is no package: the step
// that failed is told, and no file is left behind.
TEST_F(RoundTripTest, ExportTellsAFailedWriteAndLeavesNoPackage)
{
    auto& p = Project();
    const std::string srcIcon = p.ClientPath({"A", "ico", "lamp.png"});
    MakeFolders(srcIcon.substr(0, srcIcon.rfind('/')));
    ASSERT_TRUE(WriteFileAtomic(srcIcon, "PNGDATA"));
    add("17301|80|A|Lampe|lamp|lamp.png|16|16");
    p.GlobalLib->References = {{0, 17301, 80, 0}};
    const std::vector<std::string> text = {kHeaderLib, "PROJ:SRC"};
    SetFileFaultHook(failName);
    for (const char* name : {"lamp.png", "data1.dat", "qzlib.dat"}) {
        g_failName = name;
        std::string error;
        EXPECT_FALSE(p.GlobalLib->WritePackage(p, tmp / "out.qzlib", text, &error)) << name;
        if (std::string(name) != "qzlib.dat") {
            EXPECT_NE(error.find(name), std::string::npos) << error;
        }
        EXPECT_FALSE(error.empty()) << name;
        EXPECT_FALSE(FileExists(tmp / "out.qzlib")) << name;
        EXPECT_TRUE(ListFolder(App().GetTempFolder(), true, true).empty()) << name;
    }
    SetFileFaultHook(nullptr);
    std::string error;
    EXPECT_TRUE(p.GlobalLib->WritePackage(p, tmp / "out.qzlib", text, &error)) << error;
}

} // namespace
