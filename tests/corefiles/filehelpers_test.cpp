/*
 * Checks the framed MD5 files and the folder helpers on real files, mostly in a temporary folder.
 * A framed file is two blocks, each behind its 32-bit length, followed by the MD5 digest of
 * everything before it; small builders here make valid files and damaged ones. The folder tests
 * start from a tree with hidden entries and with links that lead out of it. They run a copy, a
 * delete or a permission change and then look at the tree, the target or the files outside.
 */
#include "core/line/helpers.h"
#include "platform/md5.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;
using qztest::ReadBytes;
using qztest::TempFolder;
using qztest::WriteBytes;

namespace {

// Writes the low byte first whatever the byte order of the machine, so 5 becomes 05 00 00 00.
std::string le32(uint32_t v)
{
    std::string s;
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// Built by hand, independent of the writer under test.
std::string framed(const std::string& b1, const std::string& b2)
{
    // For "abc" and "de" this is 4 + 3 + 4 + 2 = 13 bytes, and the digest adds 16 more.
    std::string data = le32(static_cast<uint32_t>(b1.size())) + b1 + le32(static_cast<uint32_t>(b2.size())) + b2;
    qz::Md5Digest d = qz::Md5(data);
    return data + std::string(reinterpret_cast<const char*>(d.data()), d.size());
}

// Gives malformed data a matching digest, so that a bad length is the one thing left that can make
// the file invalid.
std::string withDigest(const std::string& data)
{
    qz::Md5Digest d = qz::Md5(data);
    return data + std::string(reinterpret_cast<const char*>(d.data()), d.size());
}

struct FramedCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    std::string bytes;
    bool valid;
};

class FramedFileTest : public ::testing::TestWithParam<FramedCase> {};

TEST_P(FramedFileTest, Check)
{
    TempFolder dir;
    std::string path = dir / "remanent.dat";
    WriteBytes(path, GetParam().bytes);
    EXPECT_EQ(qz::CheckFramedMD5File(path), GetParam().valid);
    // Check and read have to agree on every case, or a file could pass the check and then fail to
    // load.
    EXPECT_EQ(qz::ReadFramedMD5File(path).has_value(), GetParam().valid);
}

std::string flippedDigest()
{
    std::string s = framed("abc", "de");
    // Flipping one bit is sure to change the byte, whatever the digest is; a fixed value could
    // happen to be equal.
    s.back() = static_cast<char>(s.back() ^ 1);
    return s;
}

std::string flippedData()
{
    std::string s = framed("abc", "de");
    // Bytes 0 to 3 are the first length and byte 4 is the 'a', so this turns abc into aXc. Both
    // lengths stay right and the digest alone can reveal the change.
    s[5] = 'X';
    return s;
}

// The explicit 9 keeps the bytes after the NUL in the block. DigestOneShort keeps 8 length bytes,
// 5 block bytes and 15 of the 16 digest bytes. The two huge lengths lie just below the 32-bit
// limit, where an offset summed in 32 bits could wrap round to a small value and pass a bounds
// check.
INSTANTIATE_TEST_SUITE_P(
    Cases, FramedFileTest,
    ::testing::Values(
        FramedCase{"Valid", framed("block one", std::string("two\0bytes", 9)), true},
        FramedCase{"EmptyFirstBlock", framed("", "second"), true},
        FramedCase{"BothEmpty", framed("", ""), true},
        FramedCase{"OneExtraByte", framed("abc", "de") + "x", false},
        FramedCase{"DigestOneShort", framed("abc", "de").substr(0, 8 + 5 + 15), false},
        FramedCase{"ThreeBytes", "\x01\x00\x00", false},
        FramedCase{"EmptyFile", "", false},
        FramedCase{"FirstLengthPastEnd", withDigest(le32(0xFFFFFFF0u) + "abcd" + le32(0)), false},
        FramedCase{"SecondLengthPastEnd", withDigest(le32(1) + "a" + le32(0xFFFFFFFFu) + "b"), false},
        FramedCase{"OnlyFirstLength", le32(0), false},
        FramedCase{"WrongDigest", flippedDigest(), false},
        FramedCase{"ChangedData", flippedData(), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FramedFile, MissingFileAndFolderAreInvalid)
{
    TempFolder dir;
    EXPECT_FALSE(qz::CheckFramedMD5File(dir / "none.dat"));
    EXPECT_FALSE(qz::CheckFramedMD5File(dir.path()));
}

TEST(FramedFile, WriterRoundTripOwnerOnly)
{
    TempFolder dir;
    std::string path = dir / "out.dat";
    // 70000 does not fit in 16 bits, so the third byte of the length prefix is in use too.
    std::string b2(70000, '\x7f');
    ASSERT_TRUE(qz::WriteFramedMD5File(path, "", b2));
    // Comparing with the hand-built bytes catches a format error that writer and reader share,
    // which the round trip below would miss.
    EXPECT_EQ(ReadBytes(path), framed("", b2));
    auto blocks = qz::ReadFramedMD5File(path);
    ASSERT_TRUE(blocks);
    EXPECT_EQ(blocks->block1, "");
    EXPECT_EQ(blocks->block2, b2);
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask 077 covers the permission bits of group and others; none may be set.
    EXPECT_EQ(st.st_mode & 077, 0u);

    // The writer does not create a missing parent folder; it reports failure.
    EXPECT_FALSE(qz::WriteFramedMD5File(dir / "missing/out.dat", "a", "b"));
}

// --- Folders -------------------------------------------------------------------

class FolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Outside the tree: a file and a folder the links point at.
        fs::create_directories(dir / "outside/sub");
        WriteBytes(dir / "outside/keep.txt", "keep");
        WriteBytes(dir / "outside/sub/deep.txt", "deep");

        fs::create_directories(dir / "src/sub/inner");
        WriteBytes(dir / "src/a.txt", "A");
        WriteBytes(dir / "src/noext", "N");
        WriteBytes(dir / "src/.hidden", "H");
        fs::create_directories(dir / "src/.hiddendir");
        WriteBytes(dir / "src/.hiddendir/x", "X");
        WriteBytes(dir / "src/sub/b.txt", "B");
        WriteBytes(dir / "src/sub/inner/c.dat", "C");
        // Both links lead out of the tree, one to a file and one to a folder. An operation that
        // followed them would read, change or delete the outside files.
        fs::create_symlink(dir / "outside/keep.txt", dir / "src/filelink");
        fs::create_symlink(dir / "outside", dir / "src/sub/dirlink");
    }

    // ReadBytes gives an empty text for a file it cannot open, so a deleted file fails here just
    // like a changed one.
    void expectOutsideUntouched()
    {
        EXPECT_EQ(ReadBytes(dir / "outside/keep.txt"), "keep");
        EXPECT_EQ(ReadBytes(dir / "outside/sub/deep.txt"), "deep");
    }

    // The test framework builds a new fixture object for each test, so the tree is fresh each time
    // and goes away with this member.
    TempFolder dir;
};

TEST_F(FolderTest, CopyTreeSkipsHiddenAndLinksKeepsTargetOnlyFiles)
{
    fs::create_directories(dir / "dst");
    WriteBytes(dir / "dst/only.txt", "only");
    // This name exists in the source as well, so it must be overwritten, while only.txt has no
    // counterpart and must survive.
    WriteBytes(dir / "dst/a.txt", "old");

    // Skipped hidden entries and links do not count as a failure.
    EXPECT_TRUE(qz::CopyFolderTree(dir / "src", dir / "dst"));
    EXPECT_EQ(ReadBytes(dir / "dst/a.txt"), "A");
    EXPECT_EQ(ReadBytes(dir / "dst/noext"), "N");
    EXPECT_EQ(ReadBytes(dir / "dst/sub/b.txt"), "B");
    EXPECT_EQ(ReadBytes(dir / "dst/sub/inner/c.dat"), "C");
    EXPECT_EQ(ReadBytes(dir / "dst/only.txt"), "only");
    // symlink_status looks at the entry itself, so a copied link would be noticed even if it
    // pointed at nothing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "dst/.hidden")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "dst/.hiddendir")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "dst/filelink")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "dst/sub/dirlink")));
    expectOutsideUntouched();
}

TEST_F(FolderTest, CopyTreeCreatesTargetAndRefusesItself)
{
    EXPECT_TRUE(qz::CopyFolderTree(dir / "src", dir / "new/deeper"));
    EXPECT_EQ(ReadBytes(dir / "new/deeper/sub/b.txt"), "B");

    // A target inside the source could make the walk meet its own output. The refusal comes before
    // the target folder is created, as the next check shows.
    EXPECT_FALSE(qz::CopyFolderTree(dir / "src", dir / "src/sub/copy"));
    EXPECT_FALSE(fs::exists(dir / "src/sub/copy"));
    // The trailing slash spells the source folder differently, so comparing the two texts would
    // not be enough.
    EXPECT_FALSE(qz::CopyFolderTree(dir / "src", dir / "src/"));
    EXPECT_FALSE(qz::CopyFolderTree(dir / "none", dir / "x"));
    EXPECT_FALSE(qz::CopyFolderTree("", dir / "x"));
}

TEST_F(FolderTest, CopyTreeDoesNotWriteThroughTargetLink)
{
    fs::create_directories(dir / "dst");
    // The source has a real folder named sub; copying into this link would put b.txt and inner
    // into the outside folder.
    fs::create_symlink(dir / "outside", dir / "dst/sub");
    qz::CopyFolderTree(dir / "src", dir / "dst");
    EXPECT_FALSE(fs::exists(dir / "outside/b.txt"));
    EXPECT_FALSE(fs::exists(dir / "outside/inner"));
}

TEST_F(FolderTest, CopyFileIfOther)
{
    EXPECT_TRUE(qz::CopyFileIfOther(dir / "src/a.txt", dir / "copy.txt"));
    EXPECT_EQ(ReadBytes(dir / "copy.txt"), "A");
    // Opening the target for writing would empty the source if both are the same file, so the
    // content is checked as well.
    EXPECT_FALSE(qz::CopyFileIfOther(dir / "src/a.txt", dir / "src/a.txt"));
    EXPECT_EQ(ReadBytes(dir / "src/a.txt"), "A");
    // A missing source must be noticed before the existing target is touched; copy.txt still holds
    // the A from the first copy.
    EXPECT_FALSE(qz::CopyFileIfOther(dir / "src/none", dir / "copy.txt"));
    EXPECT_EQ(ReadBytes(dir / "copy.txt"), "A");
}

TEST_F(FolderTest, DeleteContentsRemovesLinksNotTheirTargets)
{
    EXPECT_TRUE(qz::DeleteFolderContents(dir / "src", false));
    EXPECT_TRUE(fs::is_directory(dir / "src"));
    // is_empty counts hidden entries and links too, so unlike the copy the deletion may not skip
    // them.
    EXPECT_TRUE(fs::is_empty(dir / "src"));
    expectOutsideUntouched();
}

TEST_F(FolderTest, DeleteContentsByMask)
{
    EXPECT_TRUE(qz::DeleteFolderContentsByMask(dir / "src", "*.txt", false));
    EXPECT_FALSE(fs::exists(dir / "src/a.txt"));
    EXPECT_TRUE(fs::exists(dir / "src/noext"));
    // The subfolder "sub" does not match, so its files stay.
    EXPECT_TRUE(fs::exists(dir / "src/sub/b.txt"));
}

TEST_F(FolderTest, ClearReadOnlyThenDelete)
{
    ::chmod((dir / "src/a.txt").c_str(), 0444);
    ::chmod((dir / "src/sub/inner/c.dat").c_str(), 0444);
    ::chmod((dir / "outside/keep.txt").c_str(), 0444);
    // chmod follows links, so a walk that did not pass over filelink would make the outside file
    // writable.
    EXPECT_TRUE(qz::ClearReadOnlyTree(dir / "src"));
    struct stat st{};
    ASSERT_EQ(::stat((dir / "src/sub/inner/c.dat").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IWUSR);
    // The link's target keeps its mode.
    ASSERT_EQ(::stat((dir / "outside/keep.txt").c_str(), &st), 0);
    EXPECT_FALSE(st.st_mode & S_IWUSR);

    ::chmod((dir / "src/a.txt").c_str(), 0444);
    // a.txt has just been made read-only again, so the deletion has to cope with such a file by
    // itself.
    EXPECT_TRUE(qz::DeleteFolderContents(dir / "src", true));
    EXPECT_TRUE(fs::is_empty(dir / "src"));
    expectOutsideUntouched();
}

TEST(FolderFailure, UndeletableEntryGivesFalse)
{
    // Entries of /proc cannot be removed, also not by root.
    EXPECT_FALSE(qz::DeleteFolderContents("/proc/self/fdinfo", false));
    TempFolder dir;
    // A folder that does not exist is a failure, not a folder that is already empty.
    EXPECT_FALSE(qz::DeleteFolderContents(dir / "missing", false));
}

TEST(FolderRefusal, EmptyPathAndRootAreRefused)
{
    // The last four are other ways to write the root, so a comparison with "/" alone would let
    // them through to a recursive delete.
    for (const char* bad : {"", "/", "//", "/.", "/./", "/tmp/.."}) {
        EXPECT_FALSE(qz::DeleteFolderContents(bad, true)) << bad;
        EXPECT_FALSE(qz::ClearReadOnlyTree(bad)) << bad;
    }
    EXPECT_TRUE(fs::exists("/tmp"));
}

TEST(ProgramFolder, EndsInSeparator)
{
    std::string folder = qz::ProgramFolder();
    ASSERT_FALSE(folder.empty());
    // With the separator at the end, a file name can be appended directly.
    EXPECT_EQ(folder.back(), '/');
}

} // namespace
