// Exchange text: tags, the resolver, library packages (ours and Info-ZIP's),
// hostile packages, IP telegram files, the global library and the shared
// editor services.
#include "exchange/exchangetest.h"


#include <cstdlib>
#include <filesystem>

using namespace qz;
using namespace qztest;

namespace {
std::vector<std::string> readTemp()
{
    return ListFolder(App().GetTempFolder(), true, true);
}
} // namespace

TEST_F(ExchangeTest, TagValuesAreMaskedAndReadBack)
{
    auto& p = Project();
    add("11002|50|Licht\\Flur \"a\"?>b|1");
    const std::string tag = p.GetLibObjectText(1, 11002, 50);
    EXPECT_EQ(tag.find("?>"), tag.size() - 2) << tag;
    EXPECT_EQ(TagAttr(tag.substr(5), "ID"), "50");
    EXPECT_EQ(TagAttr(tag.substr(5), "FMT"), "1");
    EXPECT_EQ(TagAttr(tag.substr(5), "TEXT").find('"'), std::string::npos);
    // An unknown object, a password, a user name.
    EXPECT_EQ(p.GetLibCommObjectText(999, true), "0");
    EXPECT_EQ(p.GetLibIPText(4, 22700, "geheim"), "");
    const std::string user = p.GetLibIPText(3, 22700, "ad|min");
    EXPECT_EQ(TagAttr(user, "TYPE"), "89003");
    EXPECT_EQ(TagAttr(user, "TEXT"), "Benutzername ad?min");
    EXPECT_EQ(p.GetLibIPText(1, 22500, "10.0.0.1"), p.GetLibIPText(1, 22500, "10.0.0.1"));
    EXPECT_EQ(TagAttr(p.GetLibIPText(2, 22500, "80"), "ID"), "v2250080");
}

TEST_F(ExchangeTest, ResolverPairsGroupsAndOnePass)
{
    auto& p = Project();
    p.LastID = 1000;
    add("20100|77|<?CMD CMD=\"UID\" ?>|0|x"); // a field 3 that looks like a tag
    std::vector<std::string> lines = {
        "1|" + CmdTag("ID", "OLDID", "5") + "|" + CmdTag("CHGID", "OLDID", "6"),
        "2|" + CmdTag("ID", "OLDID", "6") + "|" + CmdTag("CHGID", "OLDID", "5"),
        "3|" + CmdTag("ID", "OLDID", "5") + "|" + CmdTag("CHGID", "OLDID", "5") + "|<?CMD CMD=\"ODD\" ?>|"
            + CmdTag("CHGGROUP", "OLDGRP", "4"),
        "4|77|" + CmdTag("GETPID", "FIELD", "2") + "|" + CmdTag("CHGGROUP", "OLDGRP", "4") + "|"
            + CmdTag("CHGGROUP", "OLDGRP", "0") + "|" + CmdTag("POSX", "REL", "5"),
        "5|" + CmdTag("LINKID", "OLDID", "6"),
    };
    std::vector<TReplaceID> pairs, groups;
    TImportLibParam param;
    param.xBase = 100;
    const int uid = p.LastUID;
    p.ExecLibCommands(lines, pairs, param, &groups);
    EXPECT_EQ(lines[0], "1|1001|0");       // 6 is defined later
    EXPECT_EQ(lines[1], "2|1002|1001");
    EXPECT_EQ(lines[2], "3|1003|1003|<?CMD CMD=\"ODD\" ?>|" + std::to_string(uid + 1));
    // The parent's text is inserted once, masked, and not resolved again.
    EXPECT_EQ(lines[3], "4|77|<?CMD CMD=?UID? ?>|" + std::to_string(uid + 1) + "|0|105");
    EXPECT_EQ(lines[4], "5|1002");
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(p.LastUID, uid + 1);
}

class LibraryTest : public ExchangeTest {
protected:
    // Source project: a bus object, a visu element with a switch command,
    // a query item and an IP send telegram, collected in the library.
    std::string exportPackage()
    {
        auto& p = Project();
        add("11002|50|Licht\\Flur|1");
        add("18002|100|9|Elem");
        p.AddCommand("18004|100|9|0|50|0|1", false);
        add("12201|300|0|Seite");
        add("22500|400|0|0|Sender\\T1|0|0|10.0.0.9|80|0");
        p.UpdateAllRefs();
        auto& lib = *p.GlobalLib;
        lib.NextSerial(1);
        lib.AddObject(100, "18002|" + CmdTag("ID", "OLDID", "100") + "|<?CMD CMD=\"VISU_PID\" ?>|Elem|"
                               + p.GetLibObjectText(1, 11002, 50));
        p.AddCommandsToLib(100, 100, true);
        lib.AddObject(300, "12201|" + CmdTag("ID", "OLDID", "300") + "|<?NEW_PID?>|Seite");
        lib.AddObject(400, "22500|" + CmdTag("ID", "OLDID", "400") + "|0|0|T1|0|0|10.0.0.9|80|0");
        std::vector<const TQz2GlobalLibItem*> items;
        TQz2GlobalLib::TPackageChoice choice;
        for (const auto& i : lib.Items) {
            items.push_back(&i);
            if (i.kind == 1)
                choice.itemTypes.push_back(ParseInt(i.text.substr(0, 5)).value_or(0));
        }
        text = lib.BuildPackageText(p, items, choice);
        const std::string file = tmp / "lib.qzlib";
        std::string error;
        EXPECT_TRUE(lib.WritePackage(p, file, text, &error)) << error;
        return file;
    }
    void newTarget()
    {
        Project().Reset();
        Project().FileName = tmp / "proj/test.qz3";
        addClient("A");
        add("11002|7|Ziel\\Lampe|1");
        Project().LastID = 2000;
        map["11002:50"] = 7;
    }
    std::vector<std::string> text;
};

TEST_F(LibraryTest, RoundTripIntoAnotherProject)
{
    const std::string file = exportPackage();
    ASSERT_GE(text.size(), 7u);
    EXPECT_EQ(text[0], "IMPORT:QZLIB,VERSION:1.0");
    EXPECT_EQ(text[1], "PROJ:SRC");
    EXPECT_EQ(text[6], "STATUS:0,1,0,0,1,0,1,0,0");
    newTarget();
    TLibImportReport report;
    ASSERT_TRUE(Project().ImportLibraryFile(nullptr, file, &report));
    EXPECT_EQ(request.kindFlags, 16 | 64);
    EXPECT_TRUE(request.folderOption);
    const auto pages = linesOf(18001);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(field(pages[0], 3), "A");
    EXPECT_EQ(field(pages[0], 4), "Neu");
    const auto elems = linesOf(18002);
    ASSERT_EQ(elems.size(), 1u);
    EXPECT_GT(ParseInt(field(elems[0], 2)).value_or(0), 2000);
    EXPECT_EQ(field(elems[0], 3), field(pages[0], 2));
    EXPECT_EQ(field(elems[0], 5), "7");
    const auto cmds = commands();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0], "18004|" + field(elems[0], 2) + "|" + field(pages[0], 2) + "|0|7|0|1");
    // Query items go below the chosen parent (the top here).
    ASSERT_EQ(linesOf(12201).size(), 1u);
    EXPECT_EQ(field(linesOf(12201)[0], 3), "0");
    EXPECT_EQ(report.commands, 1);
    EXPECT_EQ(report.visu, 1);
    EXPECT_EQ(report.query, 1);
    EXPECT_EQ(report.ipSend, 1);
    EXPECT_TRUE(Project().Modified);
    EXPECT_TRUE(readTemp().empty());
    EXPECT_FALSE(TQz2Line(commands()[0]).GetStr(2).empty());
}

TEST_F(LibraryTest, CancelAddsNothingAndNoClientRefuses)
{
    const std::string file = exportPackage();
    newTarget();
    accept = false;
    const int lines = Project().LineCount();
    EXPECT_FALSE(Project().ImportLibraryFile(nullptr, file));
    EXPECT_EQ(Project().LineCount(), lines);
    EXPECT_TRUE(commands().empty());
    Project().ClientLines.clear();
    accept = true;
    EXPECT_FALSE(Project().ImportLibraryFile(nullptr, file));
    EXPECT_EQ(lastMessage(), App().GetTextByKey("msg.import_no_client"));
    EXPECT_TRUE(readTemp().empty());
}

TEST_F(LibraryTest, PackageOfInfoZipImports)
{
    const std::string src = tmp / "src";
    MakeFolders(src);
    ASSERT_TRUE(WriteFileAtomic(src + "/qzlib.dat",
                                "IMPORT:QZLIB,VERSION:1.0\r\nPROJ:X\r\nLOGIC:y,1600,1131\r\nVISU:n\r\nMENU:n\r\n"
                                "QUERY:n\r\nSTATUS:0,0,0,1,0,0,0,0,0\r\n20101|<?CMD CMD=\"ID\" OLDID=\"3\" ?>|"
                                "<?CMD CMD=\"LOG_PID\" ?>|<?CMD CMD=\"LOG_GRP\" ?>\r\n"));
    const std::string pkg = tmp / "izip.qzlib";
    ASSERT_EQ(std::system(("cd '" + src + "' && zip -q -9 '" + pkg + "' qzlib.dat").c_str()), 0);
    newTarget();
    ASSERT_TRUE(Project().ImportLibraryFile(nullptr, pkg));
    const auto pages = linesOf(20100);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].substr(pages[0].find("|0|0|")), "|0|0|Logik|1600|1131");
    ASSERT_EQ(linesOf(20101).size(), 1u);
    EXPECT_EQ(field(linesOf(20101)[0], 3), field(pages[0], 2));
    // And Info-ZIP reads ours.
    const std::string ours = exportPackage();
    EXPECT_EQ(std::system(("unzip -tq '" + ours + "' >/dev/null").c_str()), 0);
}

TEST_F(LibraryTest, HostilePackagesAreRefusedWithNothingWritten)
{
    const std::string head = "IMPORT:QZLIB,VERSION:1.0\r\nPROJ:X\r\nLOGIC:n\r\nVISU:n\r\nMENU:n\r\nQUERY:n\r\n";
    struct Case {
        const char* name;
        std::string entry, text;
    } cases[] = {
        {"path entry", "../qzlib.dat", head + "22500|1|0|0|T|0\r\n"},
        {"folder entry", "sub/qzlib.dat", head + "22500|1|0|0|T|0\r\n"},
        {"user line", "qzlib.dat", head + "22500|1|0|0|T|0\r\n13001|5|root|pw\r\n"},
        {"settings line", "qzlib.dat", head + "10006|0|evil\r\n"},
        {"unmapped target", "qzlib.dat", head + "22503|" + CmdTag("CHGID", "OLDID", "1") + "|0|0|7|0|1\r\n"},
    };
    for (const Case& c : cases) {
        newTarget();
        const std::string pkg = tmp / "hostile.qzlib";
        // Written by Python's zipfile: our own writer refuses such names.
        WriteFileAtomic(tmp / "entry.txt", c.text);
        const std::string cmd = "python3 -c \"import sys,zipfile; z=zipfile.ZipFile(sys.argv[1],'w'); "
                                "z.write(sys.argv[2], sys.argv[3]); z.close()\" '"
                                + pkg + "' '" + std::string(tmp / "entry.txt") + "' '" + c.entry + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << c.name;
        const int lines = Project().LineCount();
        const std::string settings = Project().GetSettingsLine(10006);
        EXPECT_FALSE(Project().ImportLibraryFile(nullptr, pkg)) << c.name;
        EXPECT_EQ(Project().LineCount(), lines) << c.name;
        EXPECT_TRUE(commands().empty()) << c.name;
        EXPECT_EQ(Project().GetSettingsLine(10006), settings) << c.name;
        EXPECT_TRUE(readTemp().empty()) << c.name;
        EXPECT_FALSE(std::filesystem::exists(tmp / "qzlib.dat")) << c.name;
    }
}

// Lines that would attach to objects the package does not make and the
// step did not map: the whole package is refused, naming the line, and the
// project's lines stay byte for byte.
TEST_F(LibraryTest, LinesNamingForeignObjectsRefuseThePackage)
{
    const std::string head = "IMPORT:QZLIB,VERSION:1.0\r\nPROJ:X\r\nLOGIC:n\r\nVISU:n\r\nMENU:n\r\nQUERY:n\r\n";
    auto id = [](int old) { return CmdTag("ID", "OLDID", std::to_string(old)); };
    const std::string own = "22000|" + id(1) + "|0|0|R|0|0|2|81|10.0.0.8|255.0.0.0|239.1.1.1|0|0\r\n";
    struct Case {
        const char* name;
        std::string line;
    } cases[] = {
        {"receive block of an existing telegram", "22004|" + id(2) + "|800|0||2|41|-1|0|0|0"},
        {"receive register of an existing telegram", "22001|" + id(2) + "|800|0||4||0|0|0|0"},
        {"send data of an existing telegram", "22501|" + id(2) + "|801|0||2|41|-1"},
        {"bidirectional data of an existing telegram", "22701|" + id(2) + "|802|0||2|41|-1"},
        {"bidirectional reply of an existing telegram", "22704|" + id(2) + "|802|0||2|41|-1"},
        {"element on an existing page", "18002|" + id(2) + "|803|Elem|0|0|0|9|0|0|0"},
        {"logic block on an existing page", "20101|" + id(2) + "|804|0"},
        {"menu item below an existing item", "12001|" + id(2) + "|805|M"},
        {"query item below an existing item", "12201|" + id(2) + "|806|Q|0"},
        {"reference to an object nobody defines", "22500|" + id(2) + "|0|0|T|1|0|0|0|5000"},
        {"reference to an existing unmapped object", "22500|" + id(2) + "|0|0|T|1|0|0|0|7"},
        {"command whose owner the package lacks", "22503|800|0|0|0|0|1"},
        {"plain ID 0", "20106|0|0|0"},
        {"negative ID", "20106|-5|0|0"},
    };
    for (const Case& c : cases) {
        newTarget();
        map.clear();
        for (int k = 0; k < 7; ++k)
            add(std::vector<std::string>{"22000|800|0|0|R|0", "22500|801|0|0|S|0", "22700|802|0|0|B|0",
                                         "18001|803|A|Seite|0|Seite||0|0", "20100|804|0|0|Logik|10|10",
                                         "12001|805|0|M", "12201|806|0|Q|0"}[size_t(k)]);
        Project().UpdateAllRefs();
        const std::string pkg = tmp / "hostile.qzlib";
        ASSERT_TRUE(WriteExchangePackage(pkg, "qzlib.dat", SplitLines(head + own + c.line)));
        const std::vector<std::string> lines = Project().Lines;
        const std::vector<std::string> cmds = Project().Commands;
        const size_t before = ui.calls.size();
        EXPECT_FALSE(Project().ImportLibraryFile(nullptr, pkg)) << c.name;
        EXPECT_EQ(Project().Lines, lines) << c.name;
        EXPECT_EQ(Project().Commands, cmds) << c.name;
        EXPECT_FALSE(Project().Modified) << c.name;
        EXPECT_EQ(ui.calls.size(), before + 1) << c.name << ": one message";
        EXPECT_NE(lastMessage().find(c.line.substr(0, 6)), std::string::npos) << c.name << ": names the line";
        EXPECT_TRUE(readTemp().empty()) << c.name;
    }
    // The same lines through the IP file import of each editor.
    struct IpCase {
        int kind;
        std::vector<std::string> file;
    } ipCases[] = {
        {22000, {kHeaderIPRecv, "PROJ:S", "LIB:NO", "22000|" + id(1) + "|0|0|R|0|0|2|81|10.0.0.8|255.0.0.0|239.1.1.1|0|5",
                 "22004|" + id(2) + "|800|0||2|41|-1|0|0|0"}},
        {22500, {kHeaderIPSend, "PROJ:S", "LIB:NO", "22500|" + id(1) + "|0|0|T|0|0|10.0.0.9|8080|0",
                 "22501|" + id(2) + "|801|0||2|41|-1"}},
        {22700, {kHeaderIPBidir, "PROJ:S", "LIB:NO", "22700|" + id(1) + "|0|0|B|10.1.1.1|23|0|0|0|0|0|",
                 "22701|" + id(2) + "|802|0||2|41|-1"}},
        {22500, {kHeaderIPSend, "PROJ:S", "LIB:NO", "22500|0|0|0|T|0|0|10.0.0.9|8080|0"}},
    };
    // An IP file drops such lines (counted in a message) and takes the rest;
    // nothing it adds names a telegram of this project.
    for (const IpCase& c : ipCases) {
        const std::vector<std::string> lines = Project().Lines;
        std::vector<TQz2Project::TImportItem> items;
        bool newFolder = false;
        std::string folder;
        const size_t before = ui.calls.size();
        const bool ok = Project().ImportIPText(nullptr, c.kind, c.file, 7, 6, items, newFolder, folder);
        EXPECT_EQ(ui.calls.size() > before, true) << c.kind << ": the skipped line is told";
        for (size_t i = lines.size(); i < Project().Lines.size(); ++i) {
            const int f3 = Project().IDIndex.GetField3(int(i));
            EXPECT_TRUE(f3 < 800 || f3 > 802) << Project().Lines[i];
        }
        if (c.file.size() == 4) {
            EXPECT_FALSE(ok) << c.kind;
            EXPECT_EQ(Project().Lines, lines) << c.kind;
            EXPECT_TRUE(items.empty()) << c.kind;
        }
    }
}

TEST_F(ExchangeTest, IPFilesRoundTripPerKind)
{
    auto& p = Project();
    add("11002|50|Bus\\Objekt|1");
    p.LastID = 500;
    struct Case {
        int kind;
        std::vector<std::string> file;
        int field;
        std::string expect;
    } cases[] = {
        {22500, {kHeaderIPSend, "PROJ:S", "LIB:YES", "22500|" + CmdTag("ID", "OLDID", "9") + "|0|0|Ordner\\T|0|0|10.0.0.9|8080|0"}, 9, "8080"},
        {22000, {kHeaderIPRecv, "PROJ:S", "LIB:NO", "22000|" + CmdTag("ID", "OLDID", "9") + "|0|0|R|0|0|2|81|10.0.0.8|255.0.0.0|239.1.1.1|0|5"}, 12, "239.1.1.1"},
        {22700, {kHeaderIPBidir, "PROJ:S", "LIB:NO", "22700|" + CmdTag("ID", "OLDID", "9") + "|0|0|B|10.1.1.1|23|0|0|0|0|1|adm|pw"}, 13, "adm"},
        {22500, {kHeaderIPSend, "PROJ:S", "LIB:NO", "22500|" + CmdTag("ID", "OLDID", "9") + "|0|0|T|1|0|0|0|77"}, 10, "50"},
    };
    busObject = 50;
    for (const Case& c : cases) {
        std::vector<TQz2Project::TImportItem> items;
        bool newFolder = false;
        std::string folder;
        ASSERT_TRUE(p.ImportIPText(nullptr, c.kind, c.file, 7, 6, items, newFolder, folder));
        ASSERT_EQ(items.size(), 1u);
        const std::string line = p.GetLine(items[0].lineIndex);
        EXPECT_EQ(field(line, c.field), c.expect) << line;
        EXPECT_GT(items[0].id, 500);
    }
    EXPECT_EQ(field(p.GetLine(p.IDIndex.FindTypeID(22700, 504)), 14), ""); // the password is not carried
    // A receive editor ignores a send file.
    std::vector<TQz2Project::TImportItem> items;
    bool nf;
    std::string f;
    EXPECT_FALSE(p.ImportIPText(nullptr, 22000, cases[0].file, 8, 7, items, nf, f));
}

TEST_F(ExchangeTest, GlobalLibraryBatches)
{
    TQz2GlobalLib lib;
    EXPECT_EQ(lib.NextSerial(1), 2);
    lib.AddObject(10, "a");
    lib.AddObject(11, "b");
    lib.AddLink(10, 11, "link");
    lib.AddCommandLine(10, "c");
    lib.Reset("X");
    EXPECT_EQ(lib.NextSerial(1), 3);
    lib.AddObject(10, "a");
    lib.AddObject(11, "b");
    lib.AddLink(10, 11, "link");
    lib.DeleteObject(10);
    ASSERT_EQ(lib.Items.size(), 1u);
    EXPECT_EQ(lib.Items[0].text, "b");
    const int s = lib.NextSerial(2);
    lib.AddObject(12, "tmp");
    std::vector<std::string> texts;
    lib.GetTexts(texts, s, 2);
    EXPECT_EQ(texts, std::vector<std::string>{"tmp"});
    lib.DeleteBySerial(s, true);
    EXPECT_TRUE(lib.IsModified()); // target-1 items are still there
    lib.Clear();
    lib.NextSerial(2);
    lib.AddObject(1, "x");
    lib.DeleteBySerial(lib.CurrentSerial(), true);
    EXPECT_FALSE(lib.IsModified());
}

TEST_F(ExchangeTest, SharedEditorServices)
{
    auto& p = Project();
    struct {
        std::string line;
        int field;
    } visu[] = {{"18002|1|0|0|0|0|1", 20}, {"18002|1|0|0|0|0|4", 24}, {"18005|1|0|0|0|0|0|0|9", 32},
                {"18006|1|0|0|0|0|0|0|10", 44}, {"18007|1|0|0|0|0|0|0|2", 15}, {"18001|1", 2}};
    for (const auto& v : visu)
        EXPECT_EQ(TQz2Project::GetVisuTargetField(v.line), v.field) << v.line;
    const int hex = add("22501|1|5|0|0|2|41420D0A");
    EXPECT_EQ(p.GetIPListRowTexts(hex)[2], "CRLF");
    // Kind names and the length format come from the language file.
    const int any = add("22001|2|5|0|0|0|0|0");
    const int fixed = add("22001|3|5|0|0|8|12|0");
    const int skip = add("22001|4|5|0|0|99|0|0");
    EXPECT_EQ(p.GetIPListRowTexts(any)[0], "Beliebige Daten");
    EXPECT_EQ(p.GetIPListRowTexts(hex)[0], "Fester Text");
    EXPECT_EQ(p.GetIPListRowTexts(skip)[0], "Wert \xFC" "berspringen");
    EXPECT_EQ(p.GetIPListRowTexts(fixed)[0], "Feste L\xE4nge");
    EXPECT_EQ(p.GetIPListRowTexts(fixed)[1], App().GetWord(4) + " (L\xE4nge 12)");
    const int t = add("22500|2|0|0|T|0|0|10.0.0.1|80|0");
    struct {
        std::string answer;
        int kind;
        bool ok;
        std::string value;
    } entries[] = {{"8080", 1, true, "8080"}, {"0", 1, false, "8080"}, {"70000", 1, false, "8080"},
                   {"-5", 1, false, "8080"}, {"192.168.1.2", 2, true, "192.168.1.2"}, {"999.1.1.1", 2, false, "192.168.1.2"},
                   {"", 2, false, "192.168.1.2"}};
    for (const auto& e : entries) {
        ui.inputAnswers.push_back(e.answer);
        const int f = e.kind == 1 ? 9 : 8;
        EXPECT_EQ(p.FastIPEntry({t}, "", true, "", f, e.kind), e.ok) << e.answer;
        EXPECT_EQ(field(p.GetLine(t), f), e.value) << e.answer;
    }
    add("11002|60|X|11");
    add("11002|61|Y|");
    EXPECT_FALSE(p.IsValidSourceObject(60));
    EXPECT_TRUE(p.IsValidSourceObject(61));
    EXPECT_FALSE(p.IsValidSourceObject(62));
    EXPECT_EQ(p.GetObjectFormat(62), -1);
    EXPECT_EQ(ClampNonNegative(-3), 0);
}
