// Crafted project files: impossible values are refused with one clear
// message and nothing opened; repairs of old data stay in proportion to the
// file; oversized files are refused before they are read; failing disks
// are told and leave the project as it was.
#include "common/crafted.h"
#include "project/projecttest.h"

#include "core/line/qz2line.h"
#include "platform/strings.h"
#include "platform/zip.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

using namespace qz;
using qztest::ProjectTest;
using qztest::ReadBytes;
using qztest::WriteBytes;

namespace {

std::string oldFile(const std::vector<std::string>& lines, const char* version = "a")
{
    std::string s = "###\r\n<@HEADER VERIDX=\"" + std::string(version) + "\">\r\nQZ3-HAND-EDITED\r\n<@START>\r\n";
    for (const auto& l : lines)
        s += l + "\r\n";
    return s + "<@END>\r\n";
}

// Fails every step whose path contains the text set here.
std::string g_failPath;
bool failMatching(std::string_view, const std::string& path)
{
    return g_failPath.empty() || path.find(g_failPath) == std::string::npos;
}

// Every number a refusal names stands in the file as a field of its own:
// the user finds the line it means.
void ExpectNumbersOfTheFile(const std::string& detail, const std::string& file)
{
    for (size_t p = detail.find_first_of("0123456789"); p != std::string::npos;
         p = detail.find_first_of("0123456789", p)) {
        const size_t e = std::min(detail.find_first_not_of("0123456789", p), detail.size());
        const std::string number = detail.substr(p, e - p);
        const bool field = file.find("|" + number + "|") != std::string::npos
                           || file.find("|" + number + "\r\n") != std::string::npos
                           || file.find("\n" + number + "|") != std::string::npos;
        EXPECT_TRUE(field) << number << " of (" << detail << ") is no field of the file";
        p = e;
    }
}

} // namespace

class HostileFileTest : public ProjectTest {
protected:
    void TearDown() override
    {
        SetFileFaultHook(nullptr);
        g_failPath.clear();
        ProjectTest::TearDown();
    }
    // Loads the text as a project file; the file stays as it was.
    bool load(const std::string& text, TQz2Project& p)
    {
        const std::string path = tmp / "proj/Case.qz3";
        WriteBytes(path, text);
        const bool ok = p.Load(path);
        EXPECT_EQ(ReadBytes(path), text) << "the file is never written by a load";
        return ok;
    }
};

TEST_F(HostileFileTest, ImpossibleValuesAreRefusedWithOneMessage)
{
    std::vector<std::string> manyRegs = {"22000|60|E|1.2.3.4|80|x|y", "22001|63|60|Reg|0|t"};
    manyRegs.push_back("22002|64|63|0|77|60000"); // more fillers than the file has bytes
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        const char* version;
        const char* detail;
    } cases[] = {
        {"old register position", {"22000|60|E|1.2.3.4|80|x|y", "22001|63|60|Reg|0|t", "22002|64|63|0|77|2000000000"},
         "a", "22002 ID 64: Position 2000000000"},
        {"old register position just beyond the top",
         {"22000|60|E|1.2.3.4|80|x|y", "22001|63|60|Reg|0|t", "22002|65|63|0|77|65536"}, "a",
         "22002 ID 65: Position 65536"},
        {"fillers beyond the file's size", manyRegs, "a", "22002 ID 64: Position 60000"},
        {"timer point numbered at the top", {"14031|5|1|0|0|0|2147483647", "14031|6|1|0|0|0"}, "b", "14031 2147483647"},
        {"timer number at the top", {"14031|5|1|0|0|0|2147483647"}, "b", "14031 2147483647"},
        {"object ID at the top", {"11002|2147483647|Licht|0"}, "b", "ID 2147483647"},
        {"UID counter at the top", {"10003|0|2147483600"}, "b", "10003 2147483600"},
    };
    for (const Case& c : cases) {
        const int before = messages();
        TQz2Project p;
        const std::string file = oldFile(c.lines, c.version);
        EXPECT_FALSE(load(file, p)) << c.name;
        ExpectNumbersOfTheFile(c.detail, file);
        EXPECT_EQ(messages(), before + 1) << c.name;
        EXPECT_EQ(lastMessage(), App().GetTextFmt("msg", "proj_bad_values", "Case.qz3", c.detail)) << c.name;
        EXPECT_TRUE(p.FileName.empty()) << c.name << ": a later Save writes nothing";
    }
}

// The repair of old register data adds a filler line for every position
// left out. Real files (a group of the expression for every position) load
// up to the largest shape a real project has; crafted ones that ask for
// more than the file spells out, or more than one telegram at the highest
// position needs, are refused as the crafted small file is.
TEST_F(HostileFileTest, TheOldRegisterRepairStaysWithinItsBudget)
{
    struct Case {
        const char* name;
        int telegrams, position, groups;
        const char* refused; // the detail of the message, null when it loads
    } cases[] = {
        {"one real telegram", 1, 200, 200, nullptr},
        {"the largest real shape", 320, 200, 200, nullptr},
        // The refusal names the first entry beyond what is left: the second
        // telegram's once the first has taken its fillers.
        {"a position the small file never spells out", 1, 60000, 1, "22002 ID 1002: Position 60000"},
        {"two telegrams at the top position", 2, 60000, 60000, "22002 ID 1005: Position 60000"},
        {"a thousand telegrams at the top position", 1000, 65535, 1, "22002 ID 1005: Position 65535"},
    };
    for (const Case& c : cases) {
        ui.calls.clear();
        TQz2Project p;
        const std::string file = qzcrafted::OldRegisterProject(c.telegrams, c.position, c.groups);
        const bool ok = load(file, p);
        if (c.refused) {
            ExpectNumbersOfTheFile(c.refused, file);
            EXPECT_FALSE(ok) << c.name;
            ASSERT_EQ(messages(), 1) << c.name;
            EXPECT_EQ(lastMessage(), App().GetTextFmt("msg", "proj_bad_values", "Case.qz3", c.refused)) << c.name;
            continue;
        }
        ASSERT_TRUE(ok) << c.name;
        int fillers = 0, entries = 0;
        for (int i = 1; i < p.LineCount(); ++i)
            if (p.IDIndex.GetType(i) == 22001) {
                const TQz2Line l(p.Lines[size_t(i)]);
                fillers += l.GetStr(6) == "99";
                entries += l.GetStr(6) == "4" && l.GetStr(8) == "7";
            }
        EXPECT_EQ(fillers, c.telegrams * (c.position - 1)) << c.name;
        EXPECT_EQ(entries, c.telegrams) << c.name;
    }
}

TEST_F(HostileFileTest, OldRepairIsBoundedByTheFile)
{
    // Repeated IDs: every telegram, item and part has the same IDs. Each old
    // line is converted once, so the result grows with the file, not with
    // the product of its counts.
    for (int n : {10, 40}) {
        std::vector<std::string> lines = {"11002|77|Licht|0"};
        for (int k = 0; k < n; ++k) {
            lines.push_back("22000|60|Empfang|1.2.3.4|8080|x|y");
            lines.push_back("22004|61|60|Block|1|x|anf|end");
            lines.push_back("22005|62|61|0|77|t1|t2");
            lines.push_back("22001|63|60|Reg|0|regtext");
            lines.push_back("22002|64|63|0|77|3");
            lines.push_back("22500|50|Sender|1.2.3.4|80|0");
            lines.push_back("22501|51|50|Ein|1|x|vor|nach");
            lines.push_back("22502|53|51|0|77|mitte1|mitte2|%d");
        }
        TQz2Project p;
        ASSERT_TRUE(load(oldFile(lines), p)) << n;
        int live = 0;
        for (int i = 1; i < p.LineCount(); ++i)
            live += !p.Lines[size_t(i)].empty();
        EXPECT_LE(live, int(lines.size()) * 3 + 20) << n;
        // The first telegram takes the items, the first item its parts.
        int telegrams = 0;
        for (int i = 1; i < p.LineCount(); ++i)
            telegrams += p.IDIndex.GetType(i) == 22000;
        EXPECT_EQ(telegrams, 2 * n) << n; // one per old item line
    }
}

TEST_F(HostileFileTest, FilesBeyondTheirCapAreNotRead)
{
    // A sparse file: its size is refused before a byte is read.
    const std::string path = tmp / "proj/Big.qz3";
    WriteBytes(path, oldFile({"11002|7|Licht|0"}, "b"));
    ASSERT_EQ(::truncate(path.c_str(), off_t(300) << 20), 0);
    TQz2Project p;
    EXPECT_FALSE(p.Load(path));
    EXPECT_EQ(messages(), 1);
    EXPECT_EQ(lastMessage(), FileTooLargeText(path) + " (1)");
    EXPECT_TRUE(p.FileName.empty());

    std::string error;
    EXPECT_FALSE(ReadFile(path, FileKind::Design, &error));
    EXPECT_EQ(error, "file too large: Big.qz3");
    EXPECT_EQ(ReadFileHead(path, 10)->size(), 10u);
    // A file that grows beyond its cap while read is refused as well.
    EXPECT_FALSE(ReadFile("/dev/zero", FileKind::Settings, &error));
    EXPECT_EQ(error, "file too large: zero");
}

TEST_F(HostileFileTest, StatusItemsWithoutTheirReportGoInOnePass)
{
    TQz2Project p;
    ASSERT_TRUE(load(oldFile({"16400|40|Bericht|0", "16401|41|40|0|0", "16401|42|99|0|0", "16401|43|0|0|0"}, "b"),
                     p));
    EXPECT_NE(p.IDIndex.FindID(40), -1);
    EXPECT_NE(p.IDIndex.FindID(41), -1);
    EXPECT_EQ(p.IDIndex.FindID(42), -1);
    EXPECT_EQ(p.IDIndex.FindID(43), -1) << "owner 0 names no report";
}

TEST_F(HostileFileTest, NewTellsAFailedFolderAndWritesNothing)
{
    SetFileFaultHook(failMatching);
    g_failPath = "proj/Neu";
    TQz2Project p;
    EXPECT_FALSE(p.New("Neu"));
    EXPECT_EQ(messages(), 1);
    EXPECT_FALSE(FileExists(tmp / "proj/Neu.qz3"));
    EXPECT_TRUE(p.FileName.empty());

    // The save fails: no file, and the folder made for it is gone again.
    g_failPath = "Neu.qz3";
    TQz2Project q;
    EXPECT_FALSE(q.New("Neu"));
    EXPECT_EQ(messages(), 2);
    EXPECT_FALSE(FileExists(tmp / "proj/Neu.qz3"));
    EXPECT_FALSE(FolderExists(tmp / "proj/Neu"));
    EXPECT_TRUE(q.FileName.empty());

    g_failPath.clear();
    TQz2Project r;
    EXPECT_TRUE(r.New("Neu"));
    EXPECT_TRUE(FileExists(tmp / "proj/Neu.qz3"));

    // A template with impossible values makes no project.
    WriteBytes(tmp / "default.qzv", "11002|2147483647|Licht|0\r\n");
    TQz2Project s;
    EXPECT_FALSE(s.New("Zwei"));
    EXPECT_EQ(lastMessage(), App().GetTextFmt("msg", "proj_bad_values", "default.qzv", "ID 2147483647"));
    EXPECT_FALSE(FileExists(tmp / "proj/Zwei.qz3"));
    EXPECT_TRUE(s.FileName.empty());
}

TEST_F(HostileFileTest, ArchiveTellsEachFailedStepAndKeepsTheProject)
{
    TQz2Project p;
    p.FileName = tmp / "proj/Demo.qz3";
    p.ParseLines({"11002|10|Licht|0"}, 2);
    ASSERT_TRUE(p.Save());
    MakeFolders(tmp / "proj/Demo/Design1");
    WriteBytes(tmp / "proj/Demo/transfer.dat", "password=x");
    WriteBytes(tmp / "proj/Demo/Design1/transfer.dat", "the user's own file");
    MakeFolders(tmp / "dat");
    WriteBytes(tmp / "dat/logik.dat", "1");
    p.SetModified();
    const std::vector<std::string> lines = p.Lines;
    SetFileFaultHook(failMatching);
    for (const char* step : {"temp/Demo.qz3", "temp/Demo/Design1", "qz_dat", "qz_dat/logik.dat"}) {
        g_failPath = step;
        std::string error;
        EXPECT_FALSE(p.WriteArchive(tmp / "Demo.zip", false, &error)) << step;
        EXPECT_FALSE(error.empty()) << step;
        EXPECT_FALSE(FileExists(tmp / "Demo.zip")) << step;
        EXPECT_EQ(p.Lines, lines) << step;
        EXPECT_TRUE(p.Modified) << step;
        EXPECT_TRUE(ListFolder(tmp / "temp", true, true).empty()) << step;
    }
    g_failPath.clear();
    std::string error;
    ASSERT_TRUE(p.WriteArchive(tmp / "Demo.zip", false, &error)) << error;
    auto list = ListZip(tmp / "Demo.zip");
    std::vector<std::string> names;
    for (const auto& e : list.entries)
        names.push_back(e.name);
    auto has = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) != names.end(); };
    EXPECT_FALSE(has("Demo/transfer.dat")) << "the project's own login stays out";
    EXPECT_TRUE(has("Demo/Design1/transfer.dat")) << "other files of that name go along";
}
