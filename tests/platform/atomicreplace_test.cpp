// The atomic replace behind every save (whole files and zip archives) and
// the unzip's temporary files: what
// it leaves behind after failures and killed processes, and what it keeps of
// the file it replaces (permissions, links, mode).
#include "common/ordinaryuser.h"
#include "corefiles/tempfolder.h"
#include "platform/atomicreplace.h"
#include "platform/files.h"
#include "platform/zip.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <random>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qz;
using qztest::ReadBytes;
using qztest::TempFolder;
using qztest::WriteBytes;

namespace {

const std::string kOld = "alt: Größe 5 €\r\n";
const std::string kNew = "neu: Übergröße 7 €\r\n";

// One way of saving: returns the error text, empty on success.
struct Writer {
    const char* name;
    std::function<std::string(const std::string& path, const std::string& data)> save;
    // What the saved file holds for data.
    std::function<std::string(const std::string& path)> read;
};

std::string zipEntry(const std::string& path)
{
    auto data = ReadZipEntry(path, "inhalt.txt");
    return data ? *data : "<no archive>";
}

std::vector<Writer> writers()
{
    return {
        {"plain file", [](const std::string& p, const std::string& d) { return WriteFileAtomic(p, d).error; },
         [](const std::string& p) { return ReadBytes(p); }},
        {"file with secrets", [](const std::string& p, const std::string& d) { return WriteFileAtomic(p, d, true).error; },
         [](const std::string& p) { return ReadBytes(p); }},
        {"zip archive",
         [](const std::string& p, const std::string& d) {
             ZipWriter z(p, true);
             z.AddData("inhalt.txt", d);
             z.Commit();
             return z.Error();
         },
         zipEntry},
    };
}

unsigned modeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFF;
}

// Hidden names in folder: what a save may leave behind.
std::vector<std::string> hiddenNames(const std::string& folder)
{
    std::vector<std::string> out;
    for (const auto& n : ListFolder(folder, true, true))
        if (n[0] == '.')
            out.push_back(n);
    return out;
}

// A number no process has any more.
pid_t deadPid()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// Runs body in a child whose files may not grow beyond limit bytes; the
// child's exit code is body's result. killed: going beyond the limit kills
// the child (SIGXFSZ), as kill -9 would, with nothing cleaned up.
int withFileSizeLimit(rlim_t limit, const std::function<bool()>& body, bool killed = false)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!killed)
            ::signal(SIGXFSZ, SIG_IGN);
        rlimit r{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &r);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
}

} // namespace

TEST(AtomicReplace, AReadOnlyFileIsRefusedAndLeftAsItIs)
{
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        TempFolder dir;
        const std::string file = dir / "Projekt.dat";
        ASSERT_TRUE(w.save(file, kOld).empty());
        const std::string before = ReadBytes(file);
        ::chmod(file.c_str(), 0444);
        qztest::GiveToOrdinaryUser(dir.path());
        qztest::GiveToOrdinaryUser(file);
        auto error = qztest::AsOrdinaryUser([&] { return w.save(file, kNew); });
        ASSERT_TRUE(error) << "could not drop to an ordinary user";
        EXPECT_NE(error->find(std::strerror(EACCES)), std::string::npos) << *error;
        EXPECT_EQ(ReadBytes(file), before);
        EXPECT_EQ(modeOf(file), 0444u);
        EXPECT_EQ(hiddenNames(dir.path()), std::vector<std::string>{});
    }
}

TEST(AtomicReplace, ASymbolicLinkIsSavedThroughAndStaysALink)
{
    struct Link {
        const char* text; // as the link holds it
        const char* real; // the file it names, below the folder
    } links[] = {{"../echt/Projekt.dat", "echt/Projekt.dat"},
                 {"", "echt/absolut.dat"}, // absolute: filled in below
                 {"kette", "echt/Kette.dat"}};
    for (const Writer& w : writers()) {
        for (const Link& l : links) {
            SCOPED_TRACE(std::string(w.name) + " " + l.real);
            TempFolder dir;
            MakeFolders(dir / "proj");
            MakeFolders(dir / "echt");
            const std::string real = dir / l.real;
            ASSERT_TRUE(w.save(real, kOld).empty());
            ::chmod(real.c_str(), 0600);
            std::string text = *l.text ? l.text : real;
            if (text == "kette") { // a link to a link
                ASSERT_EQ(::symlink("../echt/Kette.dat", (dir / "proj/zwischen").c_str()), 0);
                text = "zwischen";
            }
            const std::string link = dir / "proj/Projekt.dat";
            ASSERT_EQ(::symlink(text.c_str(), link.c_str()), 0);

            EXPECT_EQ(w.save(link, kNew), "");
            EXPECT_TRUE(IsSymlink(link));
            char buf[4096] = {};
            ASSERT_GT(::readlink(link.c_str(), buf, sizeof buf - 1), 0);
            EXPECT_EQ(std::string(buf), text);
            EXPECT_EQ(w.read(real), kNew);
            EXPECT_EQ(modeOf(real), 0600u);
            EXPECT_EQ(hiddenNames(dir / "proj"), std::vector<std::string>{});
            EXPECT_EQ(hiddenNames(dir / "echt"), std::vector<std::string>{});
        }
    }
    TempFolder dir;
    ASSERT_EQ(::symlink("b", (dir / "a").c_str()), 0);
    ASSERT_EQ(::symlink("a", (dir / "b").c_str()), 0);
    EXPECT_EQ(WriteFileAtomic(dir / "a", kNew).error, std::strerror(ELOOP));
    EXPECT_TRUE(IsSymlink(dir / "a"));
}

TEST(AtomicReplace, TheModeIsKeptUnlessSecretsWouldBeOpen)
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    struct Case {
        int before; // -1: no file yet
        bool secret;
        unsigned after;
    } cases[] = {
        {-1, true, 0600},   {0600, true, 0600},  {0700, true, 0700},  {0640, true, 0600},
        {0604, true, 0600}, {0664, false, 0664}, {0600, false, 0600}, {0755, false, 0755},
        {-1, false, 0644u & ~mask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + (c.secret ? " secret" : ""));
        TempFolder dir;
        const std::string file = dir / "einstellungen.ini";
        if (c.before >= 0) {
            WriteBytes(file, kOld);
            ::chmod(file.c_str(), mode_t(c.before));
        }
        ASSERT_TRUE(WriteFileAtomic(file, kNew, c.secret));
        EXPECT_EQ(ReadBytes(file), kNew);
        EXPECT_EQ(modeOf(file), c.after);
    }
}

TEST(AtomicReplace, LeftoversOfGoneProcessesGoAtTheNextSave)
{
    TempFolder dir;
    const std::string file = dir / "Groß.qz3";
    WriteBytes(file, kOld);
    const std::string dead = std::to_string(deadPid());
    const std::string hex = "0123456789abcdef";
    struct Leftover {
        std::string name;
        bool removed;
    } leftovers[] = {
        {".Groß.qz3.tmp" + dead + "-" + hex, true},
        {".Groß.qz3.tmp" + dead + "-" + hex + ".Ab12Cd", true}, // the zip library's own
        {".Groß.qz3.tmp1-" + hex, false},                       // a process that lives
        {".Groß.qz3.tmp1-fedcba9876543210", true},              // written before that process started
        {".Groß.qz3.tmp" + dead + "-" + hex.substr(0, 15) + "x", false}, // not our name scheme
        {".Groß.qz3.tmp123456", false},
        {".Andere.qz3.tmp" + dead + "-" + hex, false}, // another file's
        {".Groß.qz3.tmp" + dead + "-aaaaaaaaaaaaaaaa", false}, // held open by a live writer
    };
    for (const Leftover& l : leftovers)
        WriteBytes(dir / l.name, "cut copy");
    // Older than any process that runs now.
    const timespec old[2] = {{946684800, 0}, {946684800, 0}};
    ::utimensat(AT_FDCWD, (dir / leftovers[3].name).c_str(), old, 0);
    const int held = ::open((dir / leftovers[7].name).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ASSERT_TRUE(WriteFileAtomic(file, kNew, true));
    for (const Leftover& l : leftovers)
        EXPECT_EQ(!FileExists(dir / l.name), l.removed) << l.name;
    EXPECT_EQ(ReadBytes(file), kNew);
    ::close(held);

    // Opening alone clears them too; the file itself stays.
    WriteBytes(dir / leftovers[0].name, "cut copy");
    RemoveStaleTemporaries(file);
    EXPECT_FALSE(FileExists(dir / leftovers[0].name));
    EXPECT_EQ(ReadBytes(file), kNew);
}

TEST(AtomicReplace, AFailedWriteRemovesItsTemporaryFile)
{
    // A full disk, as the process sees it: no file may grow beyond 64 KiB.
    std::mt19937 random(62);
    std::string big(1 << 20, '\0');
    for (char& c : big)
        c = char(random()); // does not pack below the limit
    TempFolder dir;
    WriteBytes(dir / "quelle.bin", big);
    struct Case {
        const char* name;
        std::function<bool()> save;
        std::string target;
    } cases[] = {
        {"file", [&] { return bool(WriteFileAtomic(dir / "datei.dat", big, true)); }, "datei.dat"},
        {"copy", [&] { return CopyOneFile(dir / "quelle.bin", dir / "kopie.bin"); }, "kopie.bin"},
        {"zip", [&] {
             ZipWriter z(dir / "paket.zip", true);
             z.AddData("groß.bin", big);
             return z.Commit();
         }, "paket.zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir / c.target, kOld);
        EXPECT_EQ(withFileSizeLimit(64 << 10, c.save), 1);
        EXPECT_EQ(ReadBytes(dir / c.target), kOld);
        EXPECT_EQ(hiddenNames(dir.path()), std::vector<std::string>{});
    }
}

TEST(AtomicReplace, AKilledUnpackIsClearedByTheNextOne)
{
    std::mt19937 random(62);
    std::string big(1 << 20, '\0');
    for (char& c : big)
        c = char(random());
    TempFolder dir;
    {
        ZipWriter z(dir / "paket.zip", false);
        z.AddData("klein.txt", kNew);
        z.AddData("Bilder/größe €.bin", big);
        ASSERT_TRUE(z.Commit()) << z.Error();
    }
    MakeFolders(dir / "ziel/Bilder");
    WriteBytes(dir / "ziel/Bilder/größe €.bin", kOld);
    // Killed while the big entry is written: its cut copy stays.
    EXPECT_EQ(withFileSizeLimit(256 << 10, [&] { return ExtractZip(dir / "paket.zip", dir / "ziel").ok; }, true),
              -SIGXFSZ);
    ASSERT_FALSE(hiddenNames(dir / "ziel/Bilder").empty());
    EXPECT_EQ(ReadBytes(dir / "ziel/Bilder/größe €.bin"), kOld);

    ZipExtractResult x = ExtractZip(dir / "paket.zip", dir / "ziel");
    ASSERT_TRUE(x.ok) << x.error;
    EXPECT_EQ(hiddenNames(dir / "ziel"), std::vector<std::string>{});
    EXPECT_EQ(hiddenNames(dir / "ziel/Bilder"), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes(dir / "ziel/Bilder/größe €.bin"), big);
}
