/*
 * Checks the class that keeps key=value lines in memory, loads them with ReadFile and saves them
 * with WriteFile. Lookups and edits work on the lines in memory, and the disk changes when
 * WriteFile succeeds. Keys match without regard to ASCII case, and the first match counts. The
 * save tests look at the exact bytes, the permission bits and what a failed write leaves behind.
 */
#include "core/line/inifile.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <sys/stat.h>

using qz::TIniFile;
using qztest::ReadBytes;
using qztest::TempFolder;
using qztest::WriteBytes;

namespace {

struct ReadCase {
    const char* name;
    // Written to disk byte for byte, so the rows control the line ends themselves.
    std::string file;
    std::string key;
    std::string expected; // "<default>" when the key is absent
};

class IniReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, ReadStringGivesValue)
{
    const ReadCase& c = GetParam();
    TempFolder dir;
    std::string path = dir / "exp.txt";
    WriteBytes(path, c.file);
    TIniFile ini(path);
    ini.ReadFile();
    EXPECT_EQ(ini.ReadString(c.key, "<default>"), c.expected);
}

// Blanks are trimmed at the ends of a line but not around the '='. So "key = v" has the key "key "
// with a trailing blank and the value " v". The first '=' separates, which leaves "=x" as the
// value of key==x. In the last row the bytes E4 and C4 differ by 20 hex, just as the two cases of
// an ASCII letter do, so folding by that bit alone would wrongly match them.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniReadTest,
    ::testing::Values(
        ReadCase{"BlankLineBetween", "a=1\r\n\r\nb=2\r\n", "b", "2"},
        ReadCase{"BlankLineBetweenFirst", "a=1\r\n\r\nb=2\r\n", "a", "1"},
        ReadCase{"KeyInCapitals", "lastproject=demo\r\n", "LASTPROJECT", "demo"},
        ReadCase{"ValueStartsWithEquals", "key==x\r\n", "key", "=x"},
        ReadCase{"BlanksAroundEqualsKept", "key = v\r\n", "key ", " v"},
        ReadCase{"BlankKeyDoesNotMatchBare", "key = v\r\n", "key", "<default>"},
        ReadCase{"CommentIgnored", "#x=1\r\nx=2\r\n", "x", "2"},
        ReadCase{"IndentedCommentIgnored", "  #x=1\r\n", "#x", "<default>"},
        ReadCase{"BlanksOnlyLine", "a=1\r\n   \t \r\nb=2\r\n", "b", "2"},
        ReadCase{"LineTrimmedBothEnds", "  \tkey=v \t\r\n", "key", "v"},
        ReadCase{"LfOnly", "a=1\nb=2\n", "b", "2"},
        ReadCase{"LastLineWithoutEnd", "a=1\r\nb=2", "b", "2"},
        ReadCase{"EmptyValueIsNotDefault", "a=\r\n", "a", ""},
        ReadCase{"FirstOfDuplicatesWins", "a=1\r\nA=2\r\n", "a", "1"},
        ReadCase{"LineWithoutEqualsDropped", "novalue\r\n", "novalue", "<default>"},
        ReadCase{"OnlyAsciiLettersFold", "\xe4=1\r\n", "\xc4", "<default>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniFile, MissingFileReadsEmpty)
{
    TempFolder dir;
    TIniFile ini(dir / "none.txt");
    // Set before the read to show that loading a missing file clears the memory instead of keeping
    // old lines.
    ini.WriteString("x", "1");
    ini.ReadFile();
    EXPECT_TRUE(ini.Lines().empty());
    EXPECT_EQ(ini.ReadString("x", "d"), "d");
    EXPECT_EQ(ini.FindKey("x"), -1);
}

TEST(IniFile, WriteRoundTripReplacesInPlaceWithNewSpelling)
{
    TempFolder dir;
    std::string path = dir / "exp.txt";
    WriteBytes(path, "# comment\nfirst=1\nLastProject=old\nother=x=y\n");
    TIniFile ini(path);
    ini.ReadFile();
    ini.WriteString("LASTPROJECT", "new");
    ini.WriteInteger("count", -12);
    // The index counts from 0 and the comment line was dropped on reading, so first=1 is 0 and
    // this key is 1.
    EXPECT_EQ(ini.FindKey("lastproject"), 1);
    ASSERT_TRUE(ini.WriteFile());
    // Saving does not bring the comment back and ends lines with CR LF although the input had LF.
    // A replaced key keeps its place, and a new one goes to the end.
    EXPECT_EQ(ReadBytes(path), "first=1\r\nLASTPROJECT=new\r\nother=x=y\r\ncount=-12\r\n");

    TIniFile again(path);
    again.ReadFile();
    EXPECT_EQ(again.Lines(), ini.Lines());
}

TEST(IniFile, DotAndEmptyNameWriteNothing)
{
    TempFolder dir;
    std::filesystem::path previous = std::filesystem::current_path();
    // Both names are relative, so the test moves into an empty folder where a stray file would
    // show up.
    std::filesystem::current_path(dir.path());
    for (const char* name : {".", ""}) {
        TIniFile ini(name);
        ini.WriteString("a", "1");
        EXPECT_FALSE(ini.WriteFile()) << name;
    }
    // The old folder has to be current again before the temporary one is removed and later tests
    // run.
    std::filesystem::current_path(previous);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(IniFile, DeleteKeysContainingLooksOnlyBeforeEquals)
{
    TIniFile ini("");
    ini.WriteString("main.left", "1");
    ini.WriteString("main.top", "2");
    ini.WriteString("note", "x.left");
    // The text is looked for anywhere in the key, so this line goes too, although .left stands in
    // the middle.
    ini.WriteString("edit.left.tree", "3");
    ini.WriteString("a.lef", "t.left"); // ".left" only after the '='
    ini.DeleteKeysContaining(".left");
    EXPECT_EQ(ini.Lines(), (std::vector<std::string>{"main.top=2", "note=x.left", "a.lef=t.left"}));
    // Each key contains the empty text, so without a special case this call would delete all
    // lines.
    ini.DeleteKeysContaining("");
    EXPECT_EQ(ini.Lines().size(), 3u);
}

TEST(IniFile, FailedSaveKeepsOldFile)
{
    TempFolder dir;
    std::string path = dir / "exp.txt";
    WriteBytes(path, "a=old\r\n");

    TIniFile ini(path);
    ini.ReadFile();
    ini.WriteString("a", "new");

    // The folder of the target does not exist.
    TIniFile nowhere(dir / "missing/exp.txt");
    nowhere.WriteString("a", "1");
    EXPECT_FALSE(nowhere.WriteFile());

    // The target is a directory.
    std::filesystem::create_directory(dir / "adir");
    TIniFile onDir(dir / "adir");
    onDir.WriteString("a", "1");
    EXPECT_FALSE(onDir.WriteFile());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "adir"));

    // The target's folder is not writable, even for root.
    TIniFile inProc("/proc/self/qz-exp.txt");
    inProc.WriteString("a", "1");
    EXPECT_FALSE(inProc.WriteFile());

    // The edit in ini has not been saved yet, so the file must still hold the old value.
    EXPECT_EQ(ReadBytes(path), "a=old\r\n");
    EXPECT_EQ(ini.ReadString("a", ""), "new"); // memory unchanged by the failures
    EXPECT_TRUE(ini.WriteFile());
    EXPECT_EQ(ReadBytes(path), "a=new\r\n");
    // No temporary files are left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    // The two entries are exp.txt and adir.
    EXPECT_EQ(entries, 2);
}

TEST(IniFile, OwnerOnlyFileStaysOwnerOnly)
{
    TempFolder dir;
    std::string path = dir / "transfer.ini";
    // The second argument asks for a file that only its owner can access.
    TIniFile secret(path, true);
    secret.WriteString("password", "x");
    ASSERT_TRUE(secret.WriteFile());
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);

    // A later writer without the option does not widen it.
    TIniFile plain(path);
    plain.ReadFile();
    plain.WriteString("host", "h");
    // If a save puts a new file in place of the old one, the new file has to take over the old
    // permissions.
    ASSERT_TRUE(plain.WriteFile());
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST(IniFile, ReadErrorOfExistingFileThrows)
{
    TempFolder dir;
    TIniFile ini(dir.path()); // a directory in place of the file
    ini.WriteString("a", "1");
    // An existing file that cannot be read must not look like an empty one, or the next save could
    // replace its content. A missing file, in contrast, reads as empty without an error.
    EXPECT_THROW(ini.ReadFile(), std::runtime_error);
    // The line written before the failed read is gone as well.
    EXPECT_TRUE(ini.Lines().empty());
}

TEST(IniFile, FifoInPlaceOfFileThrowsWithoutHanging)
{
    TempFolder dir;
    std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    TIniFile ini(fifo);
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    EXPECT_THROW(ini.ReadFile(), std::runtime_error); // and does not hang
}

} // namespace
