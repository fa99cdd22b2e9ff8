// The project file: digest, header, master value, round trip, failed saves
// and the archive (checked with Info-ZIP).
#include "project/projecttest.h"

#include "common/ordinaryuser.h"

#include "core/line/qz2line.h"
#include "core/project/digest.h"
#include "platform/strings.h"
#include "platform/zip.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace qz;
using qztest::ProjectTest;
using qztest::ReadBytes;
using qztest::WriteBytes;

namespace {

// Replaces the first match only. A text without the pattern comes back unchanged, so a refusal
// case whose pattern is missing would load and fail its check.
std::string replaceOnce(std::string s, const std::string& from, const std::string& to)
{
    size_t p = s.find(from);
    if (p != std::string::npos)
        s.replace(p, from.size(), to);
    return s;
}

// Takes the line right after the header as the digest. The loop ends one line early so that
// lines[i + 1] exists; a text without a header, or with the header as its last line, gives an
// empty string.
std::string digestLineOf(const std::string& text)
{
    auto lines = SplitLines(text);
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (StartsWith(lines[i], "<@HEADER"))
            return lines[i + 1];
    return {};
}

} // namespace

class ProjectFileTest : public ProjectTest {
protected:
    // A small saved project with an empty settings slot (an empty content line).
    std::string makeSaved(TQz2Project& p)
    {
        p.Reset();
        p.FileName = tmp / "proj/Demo.qz3";
        p.ParseLines({"10006|0|192.168.0.10|255.255.255.0|1|0|0|0|0|0|0|geheim|0|0|0|0|isdn|0|0|dyn|0|0|0|0|router",
                      "10008|0|0|0|0|0|0|0|0|pin",
                      "10011|0|mail.example|mailpw",
                      "10012|0|0|0|ftp1pw",
                      "10005|1|Design1",
                      "11002|10|Licht\\Flur|0|0|0|0|0|0|0|0|0|0|0|1/2/3",
                      "13001|11|Anna|0|0|userpw|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|wap",
                      "13001|12|Bert|0|0||0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|",
                      "14011|20|0|0|10|0|1|0"},
                     2);
        p.Caption = "Demo";
        EXPECT_TRUE(p.Save());
        return ReadBytes(p.FileName);
    }
    bool loadText(const std::string& text, TQz2Project& into)
    {
        // One fixed name is enough: a new call overwrites the text of the one before, and the
        // refusal message is checked for this name.
        std::string path = tmp / "proj/Case.qz3";
        WriteBytes(path, text);
        return into.Load(path);
    }
};

TEST_F(ProjectFileTest, DigestAndHeaderCases)
{
    TQz2Project p;
    const std::string good = makeSaved(p);
    // Without an empty line the "an empty line removed" case would change nothing and load.
    ASSERT_NE(good.find("\r\n\r\n"), std::string::npos) << "expects an empty slot line";
    const std::string digest = digestLineOf(good);
    ASSERT_EQ(digest.size(), 32u);
    EXPECT_EQ(digest, LowerAscii(digest));

    struct Case {
        const char* name;
        std::function<std::string(std::string)> edit;
        bool loads;
    } cases[] = {
        {"unchanged", [](std::string s) { return s; }, true},
        {"unix line ends", [](std::string s) { return ReplaceAll(s, "\r\n", "\n"); }, true},
        {"content edited by hand", [](std::string s) { return replaceOnce(s, "Licht\\Flur", "Licht\\Bad"); }, false},
        {"edited, master value", [&](std::string s) {
             // The pattern takes in the line end before the digest and the <@START> after it, so
             // just the digest line is swapped. With the master value there the changed content
             // loads; the same edit under the old digest is refused in the case above.
             return replaceOnce(replaceOnce(s, "Licht\\Flur", "Licht\\Bad"), "\r\n" + digest + "\r\n<@START>",
                                "\r\n" + std::string(kProjectDigestMaster) + "\r\n<@START>");
         }, true},
        {"comment lines inside the content", [](std::string s) {
             // Three comment lines are added and the old digest still fits, so lines starting with
             // #, even after blanks, do not count towards it. "#99999|1|x" has the shape of a data
             // line and is still a comment.
             return replaceOnce(replaceOnce(s, "\r\n11002|", "\r\n# a note\r\n  #indented\r\n11002|"),
                                "\r\n14011|", "\r\n#99999|1|x\r\n14011|");
         }, true},
        {"an empty line removed", [](std::string s) { return replaceOnce(s, "\r\n\r\n", "\r\n"); }, false},
        {"an empty line added", [](std::string s) { return replaceOnce(s, "\r\n14011|", "\r\n\r\n14011|"); }, false},
        {"no header line", [](std::string s) { return replaceOnce(s, "<@HEADER VERIDX=\"b\">\r\n", ""); }, false},
        {"no digest line", [&](std::string s) { return replaceOnce(s, digest + "\r\n<@START>", "<@START>"); }, false},
        {"digest in upper case", [&](std::string s) {
             // The same digest in capitals is refused, so the comparison respects letter case.
             return replaceOnce(s, "\r\n" + digest + "\r\n<@START>", "\r\n" + UpperAscii(digest) + "\r\n<@START>");
         }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied per case so that messages() counts just this load.
        ui.calls.clear();
        TQz2Project q;
        bool ok = loadText(c.edit(good), q);
        EXPECT_EQ(ok, c.loads);
        if (ok) {
            EXPECT_NE(q.IDIndex.FindID(10), -1);
            EXPECT_EQ(q.Caption, "Demo");
        } else {
            EXPECT_EQ(messages(), 1);
            EXPECT_NE(lastMessage().find("Case.qz3"), std::string::npos);
            // No file name is left that a later Save could overwrite.
            EXPECT_TRUE(q.FileName.empty());
        }
    }
}

TEST_F(ProjectFileTest, VersionIndexFromTheHeader)
{
    // An internal object of 15 fields gets an empty field 15 only in files
    // without a version; an old send telegram is converted below version 2.
    auto file = [](const std::string& header) {
        // The second line stands where the digest goes; with this text there the hand-made content
        // loads. The object has X in field 15, so an empty field put in at 15 moves X to 16.
        return header + "\nQZ3-HAND-EDITED\n<@START>\n11001|10|M|1|0|0|0|0|0|0|0|0|0|0|X\n"
                        "22500|50|S|1.2.3.4|80|0\n22501|51|50|Ein|0|t\n<@END>\n";
    };
    // "A" and "a" give the same result, so letter case does not matter here. "c" behaves like a
    // header without VERIDX: the field is added and the telegram converted.
    struct Case {
        const char* header;
        bool field15Added;
        bool converted;
    } cases[] = {
        {"<@HEADER VERIDX=\"A\">", false, true},
        {"<@HEADER VERIDX=\"a\">", false, true},
        {"<@HEADER VERIDX=\"b\">", false, false},
        {"<@HEADER VERIDX=\"c\">", true, true},
        {"<@HEADER>", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        TQz2Project q;
        ASSERT_TRUE(loadText(file(c.header), q));
        TQz2Line obj(q.GetLine(q.IDIndex.FindID(10)));
        EXPECT_EQ(obj.Count(), c.field15Added ? 16 : 15);
        EXPECT_EQ(obj.GetStr(16), c.field15Added ? "X" : "");
        // The telegram starts as type 22501 with ID 51. Conversion makes it type 22500 under the
        // same ID, so this search finds it afterwards and gives -1 if nothing was converted.
        int tel = q.IDIndex.FindTypeID(22500, 51);
        EXPECT_EQ(tel >= 0, c.converted);
    }
}

TEST_F(ProjectFileTest, SaveReloadSaveIsByteIdentical)
{
    TQz2Project p;
    const std::string first = makeSaved(p);
    TQz2Project q;
    ASSERT_TRUE(q.Load(p.FileName));
    EXPECT_FALSE(q.Modified);
    // Load has put the path into FileName, so this overwrites the file that makeSaved wrote. The
    // comparison works because its bytes were read into first before.
    ASSERT_TRUE(q.Save());
    EXPECT_EQ(ReadBytes(q.FileName), first);
    struct stat st {};
    ASSERT_EQ(::stat(q.FileName.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ProjectFileTest, FailedSaveKeepsTheOldFileAndTheMark)
{
    TQz2Project p;
    const std::string before = makeSaved(p);
    // Marked before the failing saves, so that a save which clears the mark too early shows up.
    p.SetModified();

    // Folder missing.
    ui.calls.clear();
    EXPECT_FALSE(p.SaveToFile(tmp / "missing/Demo.qz3", true));
    EXPECT_EQ(messages(), 1);
    EXPECT_TRUE(StartsWith(lastMessage(), "system error: can not save. "));
    EXPECT_TRUE(p.Modified);

    // The target is a directory now: the rename fails, the directory's
    // content stays.
    std::string target = tmp / "proj/Dir.qz3";
    // Makes a folder with the name of a project file. A file cannot be renamed over a folder, so
    // the save fails at its last step, after the new copy was written.
    MakeFolders(target);
    WriteBytes(target + "/keep.txt", "old");
    p.FileName = target;
    EXPECT_FALSE(p.Save());
    EXPECT_TRUE(p.Modified);
    EXPECT_EQ(ReadBytes(target + "/keep.txt"), "old");
    // The listing takes in hidden files but no folders. Dir.qz3 is therefore absent, while a
    // temporary copy left behind by the failed rename would show.
    EXPECT_EQ(ListFolder(tmp / "proj", true, false), std::vector<std::string>{"Demo.qz3"});
    EXPECT_EQ(ReadBytes(tmp / "proj/Demo.qz3"), before);

    ui.calls.clear();
    p.FileName.clear();
    EXPECT_FALSE(p.Save());
    EXPECT_EQ(lastMessage(), "system error: no filename");
}

// Saves killed at moments spread over a whole save of a large project:
// the file is always whole, and the cut copies go with the next save.
TEST_F(ProjectFileTest, KilledSavesLeaveAWholeFileAndTheNextSaveCleansUp)
{
    TQz2Project p;
    p.FileName = tmp / "proj/Groß.qz3";
    std::vector<std::string> lines;
    // The 19990 lines make the writing long enough for a kill to land inside it.
    for (int id = 10; id < 20000; ++id)
        lines.push_back("11002|" + std::to_string(id) + "|Licht\\Flur Größe " + std::to_string(id)
                        + " € Überwachung der Außenbeleuchtung|0|0|0|0|0|0|0|0|0|0|0|1/2/3");
    p.ParseLines(lines, 2);
    p.Caption = "Alt";
    ASSERT_TRUE(p.Save());
    const std::string oldFile = ReadBytes(p.FileName);
    p.Caption = "Neu ä €";
    ASSERT_TRUE(p.Save());
    const std::string newFile = ReadBytes(p.FileName);
    // How long the writing part of a save takes here.
    const auto started = std::chrono::steady_clock::now();
    // Puts the old content back on disk while p keeps the new caption, so a child that finishes
    // its save turns oldFile into newFile. The time taken here scales the kill delays.
    ASSERT_TRUE(WriteFileAtomic(p.FileName, oldFile, true));
    const auto writeTime = std::chrono::steady_clock::now() - started;

    // The child tells when it starts writing; it is killed a little later
    // each time, from at once to the end of the writing.
    static int ready[2];
    // The array is static because the hook below captures nothing, and a lambda may use static
    // variables without a capture. The pipe is opened before the forks so that parent and children
    // share it.
    ASSERT_EQ(::pipe(ready), 0);
    const int kills = 12;
    int leftovers = 0;
    for (int k = 0; k < kills; ++k) {
        const pid_t child = ::fork();
        if (child == 0) {
            // Set after the fork, so the hook exists in the child's memory alone and the parent's
            // saves run without it. Returning true lets the step go on.
            SetFileFaultHook([](std::string_view step, const std::string&) {
                if (step == "write")
                    (void)!::write(ready[1], "w", 1);
                return true;
            });
            // The child then leaves through _exit, which skips exit handlers and destructors, so
            // the test program's clean-up does not run a second time there.
            p.Save();
            ::_exit(0);
        }
        char c;
        // Blocks until the child reports its write step; the time it needs to get there does not
        // count towards the delay.
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        // With 12 kills the delay is 0 for k = 0, half the write time for k = 6 and 11/12 of it
        // for k = 11.
        std::this_thread::sleep_for(writeTime * k / kills);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Read after waitpid, when the child can change nothing more. Once a child has got past
        // its rename, later rounds find the new content.
        const std::string now = ReadBytes(p.FileName);
        EXPECT_TRUE(now == oldFile || now == newFile) << k;
        // A cut copy is a hidden file named after the target. One that outlives a round is counted
        // again in the next, which is fine because the sum just has to be above 0.
        for (const auto& name : ListFolder(tmp / "proj", true, false))
            leftovers += StartsWith(name, ".Groß.qz3.tmp");
    }
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_GT(leftovers, 0) << "no kill came in the middle of a save";

    TQz2Project q;
    ASSERT_TRUE(q.Load(p.FileName));
    EXPECT_EQ(q.LineCount(), p.LineCount());
    ASSERT_TRUE(q.Save());
    EXPECT_EQ(ListFolder(tmp / "proj", true, false), std::vector<std::string>{"Groß.qz3"});
}

TEST_F(ProjectFileTest, AReadOnlyProjectFileIsRefusedWithTheMessage)
{
    TQz2Project p;
    const std::string before = makeSaved(p);
    ::chmod(p.FileName.c_str(), 0444);
    // Root may write to a file despite mode 0444, so the save has to run as an ordinary user. The
    // folders are handed over too, so that the refusal comes from the mode of the file and not
    // from a folder the user cannot write to.
    for (const std::string& f : {tmp.path(), tmp / "proj", p.FileName})
        qztest::GiveToOrdinaryUser(f);
    p.SetModified();
    ui.calls.clear();
    // Result, mark and last message are joined into the one string the call hands back, so they
    // are taken while the ordinary user is in force.
    auto seen = qztest::AsOrdinaryUser([&] {
        const bool saved = p.Save();
        return std::string(saved ? "saved" : "refused") + (p.Modified ? " modified|" : "|") + lastMessage();
    });
    ASSERT_TRUE(seen) << "could not drop to an ordinary user";
    EXPECT_EQ(*seen, std::string("refused modified|system error: can not save. ") + std::strerror(EACCES));
    EXPECT_EQ(ReadBytes(p.FileName), before);
    struct stat st {};
    ASSERT_EQ(::stat(p.FileName.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(ListFolder(tmp / "proj", true, false), std::vector<std::string>{"Demo.qz3"});
}

TEST_F(ProjectFileTest, ALinkedProjectFileIsSavedWhereTheLinkPoints)
{
    TQz2Project p;
    makeSaved(p);
    MakeFolders(tmp / "ablage");
    const std::string real = tmp / "ablage/Demo.qz3";
    ASSERT_EQ(::rename(p.FileName.c_str(), real.c_str()), 0);
    // A relative link target is resolved from the folder of the link, here proj, so "../ablage"
    // leads to the folder beside it.
    ASSERT_EQ(::symlink("../ablage/Demo.qz3", p.FileName.c_str()), 0);
    p.Caption = "Über €";
    ASSERT_TRUE(p.Save());
    // A rename onto the link's own path would replace the link with a plain file, so the save has
    // to put the new file at the target.
    EXPECT_TRUE(IsSymlink(p.FileName));
    TQz2Project q;
    ASSERT_TRUE(q.Load(real));
    EXPECT_EQ(q.Caption, "Über €");
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A temporary copy could be left in the link's folder or in the target's, so both are listed.
    EXPECT_EQ(ListFolder(tmp / "proj", true, false), std::vector<std::string>{"Demo.qz3"});
    EXPECT_EQ(ListFolder(tmp / "ablage", true, false), std::vector<std::string>{"Demo.qz3"});
}

TEST_F(ProjectFileTest, MissingFileGivesOneMessage)
{
    TQz2Project p;
    EXPECT_FALSE(p.Load(tmp / "proj/None.qz3"));
    EXPECT_EQ(messages(), 1);
    EXPECT_TRUE(EndsWith(lastMessage(), " (1)"));
    EXPECT_TRUE(p.FileName.empty());
}

TEST_F(ProjectFileTest, FailedLoadIntoAFreshObjectKeepsTheOpenProject)
{
    TQz2Project open;
    makeSaved(open);
    TQz2Project fresh;
    // The load works on a separate object and the swap follows on success alone, so a failed load
    // cannot touch the open project.
    if (fresh.Load(tmp / "proj/None.qz3"))
        swap(open, fresh);
    EXPECT_EQ(open.Caption, "Demo");
    EXPECT_NE(open.IDIndex.FindID(10), -1);
}

TEST_F(ProjectFileTest, SanitisedArchiveLoadsAndPassesUnzip)
{
    TQz2Project p;
    makeSaved(p);
    MakeFolders(tmp / "proj/Demo/Design1/ico");
    WriteBytes(tmp / "proj/Demo/Design1/ico/a.png", "png");
    WriteBytes(tmp / "proj/Demo/transfer.dat", "password=x");
    MakeFolders(tmp / "dat");
    WriteBytes(tmp / "dat/logstruc.txt", "1");
    p.SetModified();
    const std::string zip = tmp / "Demo.zip";
    std::string error;
    // The second argument false asks for the archive with masked passwords. Writing an archive is
    // not a save, so the mark set above has to stay.
    ASSERT_TRUE(p.WriteArchive(zip, false, &error)) << error;
    EXPECT_TRUE(p.Modified);
    EXPECT_TRUE(ListFolder(tmp / "temp", true, true).empty());

    std::string cmd = "unzip -t -qq '" + zip + "' >/dev/null 2>&1";
    // A shell that cannot find unzip also returns a non-zero status, so this check needs Info-ZIP
    // installed.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "unzip -t";
    auto list = ListZip(zip);
    ASSERT_TRUE(list.ok);
    std::vector<std::string> names;
    for (const auto& e : list.entries)
        names.push_back(e.name);
    auto has = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) != names.end(); };
    EXPECT_TRUE(has("Demo.qz3"));
    EXPECT_TRUE(has("Demo/Design1/ico/a.png"));
    EXPECT_TRUE(has("Demo/qz_dat/logstruc.txt"));
    EXPECT_FALSE(has("Demo/transfer.dat"));

    auto text = ReadZipEntry(zip, "Demo.qz3");
    ASSERT_TRUE(text);
    TQz2Project q;
    // The masked text passes the digest check, so its digest was made from the masked lines; the
    // one in the project file would not fit them.
    ASSERT_TRUE(loadText(*text, q));
    TQz2Line net(q.GetSettingsLine(10006));
    EXPECT_EQ(net.GetStr(12), "????");
    EXPECT_EQ(net.GetStr(17), "????");
    EXPECT_EQ(net.GetStr(20), "????");
    EXPECT_EQ(net.GetStr(25), "????");
    EXPECT_EQ(net.GetStr(3), "192.168.0.10");
    EXPECT_EQ(TQz2Line(q.GetSettingsLine(10008)).GetStr(10), "????");
    EXPECT_EQ(TQz2Line(q.GetSettingsLine(10011)).GetStr(4), "????");
    EXPECT_EQ(TQz2Line(q.GetSettingsLine(10012)).GetStr(5), "????");
    TQz2Line anna(q.GetLine(q.IDIndex.FindID(11)));
    EXPECT_EQ(anna.GetStr(6), "????");
    // Field 26 is masked with "00000", not with question marks. Empty passwords stay empty, as
    // Bert's line shows below.
    EXPECT_EQ(anna.GetStr(26), "00000");
    TQz2Line bert(q.GetLine(q.IDIndex.FindID(12)));
    EXPECT_EQ(bert.GetStr(6), "");
    EXPECT_EQ(bert.GetStr(26), "");

    // The full archive keeps the passwords.
    ASSERT_TRUE(p.WriteArchive(zip, true, &error)) << error;
    auto full = ReadZipEntry(zip, "Demo.qz3");
    ASSERT_TRUE(full);
    EXPECT_NE(full->find("|userpw|"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(zip.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ProjectFileTest, NewProjectFromTheShippedTemplate)
{
    // SetUp made tmp the program folder, and the template has to lie there before New runs.
    CopyOneFile(std::string(QZ_SOURCE_DIR) + "/dist/default.qzv", tmp / "default.qzv");
    TQz2Project p;
    ASSERT_TRUE(p.New("Neu"));
    EXPECT_TRUE(FolderExists(tmp / "proj/Neu"));
    EXPECT_FALSE(p.Modified);
    for (int t : {10006, 10008, 10009, 10010, 10011, 10012, 10013})
        EXPECT_FALSE(p.GetSettingsLine(t).empty()) << t;
    EXPECT_EQ(TQz2Line(p.GetSettingsLine(10006)).Count(), 34);
    EXPECT_EQ(p.ServerAddress, "192.168.0.200");
    // Scans by position, where a match adds 1. FindTypeID would stop at the first match and hide a
    // duplicate line.
    auto countType = [&](int type) {
        int n = 0;
        for (int i = 0; i < p.LineCount(); ++i)
            n += p.IDIndex.GetType(i) == type;
        return n;
    };
    EXPECT_EQ(countType(10021), 1);
    EXPECT_EQ(countType(10022), 1);
    EXPECT_EQ(countType(10025), 1);
    EXPECT_EQ(countType(10024), 4);
    EXPECT_EQ(countType(10030), 1); // from the template, no second default
    EXPECT_EQ(p.Version, "2.1.2");
    TQz2Project q;
    // No Save was called in this test: New has already written the file, and the identity has to
    // survive the trip to disk.
    ASSERT_TRUE(q.Load(p.FileName));
    EXPECT_FALSE(q.Modified);
    EXPECT_EQ(q.Identity, p.Identity);
}
