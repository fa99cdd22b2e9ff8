// Zip packing and unpacking, checked against Info-ZIP and Python's zipfile.
#include "platform/files.h"
#include "platform/zip.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace qz;
namespace fs = std::filesystem;

namespace {

// Tests writing, listing and unpacking in both directions: archives written here are examined by
// unzip, zipinfo and Python, and archives made by zip and Python are read back. Each test works in
// a temporary folder of its own, fills it through put, reads files through get and compares folder
// contents through tree. Refused archives and failed commits are judged by what they leave on the
// disk as well as by the result. A ZipWriter has to be committed before its archive is read, and
// the command line tools must be on the path.
std::string quote(const std::string& s)
{
    std::string r = "'";
    // A quote inside the text closes the quoting, adds an escaped quote and opens it again: it's
    // becomes 'it'\''s'.
    for (char c : s)
        r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

// rc is the exit code, or -1 when the command could not be started or did not exit normally; out
// holds the captured output.
struct Shell {
    int rc;
    std::string out;
};

Shell run(const std::string& cmd)
{
    Shell r{-1, {}};
    // The redirection belongs to the last command of a chain: in "cd x && zip y" only zip's error
    // output is captured.
    FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    size_t n;
    // Appending by count keeps zero bytes. Reading goes on to the end of the output before pclose
    // waits for the command, so a full pipe cannot block it.
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    int status = ::pclose(p);
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A failed ASSERT leaves only this helper; the test is marked as failed but runs on.
void put(const std::string& path, const std::string& data)
{
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(WriteFileAtomic(path, data).ok) << path;
}

// A file that cannot be read gives a marker text, so it is not mistaken for an empty one.
std::string get(const std::string& path) { return ReadFile(path).value_or("<missing>"); }

// Every path below folder, relative, folders with a trailing '/'.
std::set<std::string> tree(const std::string& folder)
{
    std::set<std::string> r;
    // With the error code a folder that does not exist gives an empty set instead of an exception.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator();
         ++it) {
        std::string rel = fs::relative(it->path(), folder).string();
        // A link to a folder is listed without the slash, like a file, and the iterator does not
        // go into it.
        r.insert(it->is_directory() && !it->is_symlink() ? rel + "/" : rel);
    }
    return r;
}

class ZipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name into this array, so it cannot be a pointer to a literal.
        char tmpl[] = "/tmp/qzziptestXXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = std::string(tmpl) + "/";
    }
    // The mode is restored first, because a test that stopped early may have left the folder
    // read-only and its contents could then not be removed.
    void TearDown() override
    {
        ::chmod(dir.c_str(), 0755);
        fs::remove_all(dir);
    }
    // args goes into the command as it is, so callers quote it themselves. The script stays behind
    // as make.py in dir, where a later tree(dir) would list it.
    std::string python(const std::string& script, const std::string& args)
    {
        std::string file = dir + "make.py";
        put(file, script);
        Shell r = run("python3 " + quote(file) + " " + args);
        EXPECT_EQ(r.rc, 0) << r.out;
        return r.out;
    }
    std::string dir;
};

// Writes hostile_<n>.zip for each (kind, name) pair: a good entry first,
// then the hostile one.
const char* kHostileScript = R"(import sys, zipfile
folder, args = sys.argv[1], sys.argv[2:]
for n in range(0, len(args), 2):
    kind, name = args[n], args[n + 1]
    with zipfile.ZipFile('%s/hostile_%d.zip' % (folder, n // 2), 'w') as z:
        z.writestr('good.txt', 'good')
        zi = zipfile.ZipInfo(name)
        if kind == 'link':
            zi.create_system = 3
            zi.external_attr = 0o120777 << 16
            z.writestr(zi, '/etc/passwd')
        else:
            z.writestr(zi, 'evil')
)";

// Writes bomb_0.zip (50 MB of zeros, sizes true) and bomb_1.zip (the same
// with the declared size of the bomb patched down to 100 bytes).
const char* kBombScript = R"(import sys, zipfile, struct
folder = sys.argv[1]
with zipfile.ZipFile(folder + '/bomb_0.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('ok.txt', 'fine')
    z.writestr('bomb.bin', b'\0' * (50 << 20))
b = bytearray(open(folder + '/bomb_0.zip', 'rb').read())
loc = b.find(b'PK\x03\x04', 1)
struct.pack_into('<I', b, loc + 22, 100)
cen = b.find(b'PK\x01\x02')
cen = b.find(b'PK\x01\x02', cen + 1)
struct.pack_into('<I', b, cen + 24, 100)
open(folder + '/bomb_1.zip', 'wb').write(b)
)";

} // namespace

TEST_F(ZipTest, WrittenArchivePassesInfoZip)
{
    const std::string text(4000, 'a');
    put(dir + "src/data/lines.txt", text);
    put(dir + "src/data/deep/pic.PNG", "png-bytes");
    put(dir + "src/data/transfer.dat", "secret");
    put(dir + "single.txt", "single");
    // The link is to be left out of the archive: no entry for it appears in the expected list.
    fs::create_symlink("/etc/passwd", dir + "src/data/link.txt");
    fs::create_directories(dir + "src/data/empty");

    std::string archive = dir + "out.zip";
    ZipWriter w(archive);
    // The backslash is stored as a slash, giving docs/readme.txt. No entry for docs/ itself is
    // expected, unlike the folders packed by AddFolder.
    EXPECT_TRUE(w.AddData("docs\\readme.txt", text));
    EXPECT_TRUE(w.AddData("pics/a.gif", "GIF89a"));
    EXPECT_TRUE(w.AddData("inner.ZIP", "PK"));
    // \xFC is the single Windows-1252 byte of the u with two dots; the escape ends there because r
    // is no hex digit.
    EXPECT_TRUE(w.AddData("B\xFCro.txt", "umlaut"));
    EXPECT_TRUE(w.AddFile(dir + "single.txt"));
    ZipFolderOptions opt;
    // Upper case on purpose: the file is called transfer.dat, so leaving it out shows that the
    // names are compared without regard to case.
    opt.excludeNames = {"TRANSFER.DAT"};
    EXPECT_TRUE(w.AddFolder(dir + "src", "data", opt));
    ASSERT_TRUE(w.Commit()) << w.Error();

    Shell test = run("unzip -t " + quote(archive));
    EXPECT_EQ(test.rc, 0) << test.out;

    // zipinfo short listing: method in column 6 ("defX" is deflate at the
    // maximum level), name last.
    Shell info = run("zipinfo -s " + quote(archive));
    ASSERT_EQ(info.rc, 0) << info.out;
    std::map<std::string, std::string> method;
    std::istringstream lines(info.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream f(line);
        std::string perm, ver, os, size, type, meth, date, time, name;
        // Nine columns and a ten-character permission field single out the entries from the
        // heading and total lines. Reading the name this way works because none of the names
        // contains a blank.
        if (f >> perm >> ver >> os >> size >> type >> meth >> date >> time >> name && perm.size() == 10)
            method[name] = meth;
    }
    // The text files are deflated while gif, zip and png are stored, the last two although their
    // endings are in upper case. Comparing the whole map also shows that nothing else was packed.
    std::map<std::string, std::string> expected = {
        {"docs/readme.txt", "defX"},  {"pics/a.gif", "stor"},        {"inner.ZIP", "stor"},
        {"single.txt", "defX"},       {"data/", "stor"},             {"data/lines.txt", "defX"},
        {"data/deep/", "stor"},       {"data/deep/pic.PNG", "stor"}, {"data/empty/", "stor"},
    };
    // How zipinfo prints the non-ASCII name depends on the locale; it is
    // checked through Python below.
    std::map<std::string, std::string> asciiOnly;
    for (const auto& [name, m] : method)
        if (name.rfind("B", 0) != 0)
            asciiOnly[name] = m;
    EXPECT_EQ(asciiOnly, expected) << info.out;

    // The non-ASCII name travels as UTF-8 and comes back as Windows-1252.
    Shell names = run("python3 -c 'import sys,zipfile; print(ascii(zipfile.ZipFile(sys.argv[1]).namelist()))' "
                    + quote(archive));
    // ascii() prints the letter as the four characters \xfc, so this check does not depend on the
    // locale.
    EXPECT_NE(names.out.find("'B\\xfcro.txt'"), std::string::npos) << names.out;
    EXPECT_EQ(ReadZipEntry(archive, "B\xFCro.txt").value_or(""), "umlaut");
}

TEST_F(ZipTest, ReadsInfoZipArchive)
{
    std::string binary;
    // 70000 bytes covering many values: i = 1 gives 7919 >> 3 = 989, stored as its low byte 221.
    // The largest product is about 554 million, which fits an int.
    for (int i = 0; i < 70000; ++i)
        binary += static_cast<char>((i * 7919) >> 3);
    put(dir + "src/top.txt", "top level\r\n");
    put(dir + "src/a/b/nested.bin", binary);
    // Changing into src first makes the stored names relative to it, and the archive lands outside
    // the folder being packed.
    Shell z = run("cd " + quote(dir + "src") + " && zip -q -r ../peer.zip .");
    ASSERT_EQ(z.rc, 0) << z.out;
    std::string archive = dir + "peer.zip";

    ZipListResult list = ListZip(archive);
    ASSERT_TRUE(list.ok) << list.error;
    std::map<std::string, std::pair<uint64_t, bool>> seen;
    for (const auto& e : list.entries)
        seen[e.name] = {e.size, e.isDirectory};
    // The size 11 is nine characters plus the two of the line end. zip -r writes entries for the
    // folders too.
    std::map<std::string, std::pair<uint64_t, bool>> expected = {
        {"top.txt", {11, false}},
        {"a/", {0, true}},
        {"a/b/", {0, true}},
        {"a/b/nested.bin", {binary.size(), false}},
    };
    EXPECT_EQ(seen, expected);

    ZipExtractResult x = ExtractZip(archive, dir + "out");
    EXPECT_FALSE(x.ok) << "target folder must exist";
    fs::create_directories(dir + "out");
    x = ExtractZip(archive, dir + "out");
    ASSERT_TRUE(x.ok) << x.error;
    // Only files are reported; the folders a/ and a/b/ are not, although they have entries of
    // their own.
    EXPECT_EQ(std::set<std::string>(x.files.begin(), x.files.end()),
              (std::set<std::string>{"top.txt", "a/b/nested.bin"}));
    EXPECT_EQ(get(dir + "out/top.txt"), "top level\r\n");
    EXPECT_EQ(get(dir + "out/a/b/nested.bin"), binary);

    // The lookup takes backslashes for slashes and ignores case.
    EXPECT_EQ(ReadZipEntry(archive, "A\\B\\Nested.bin").value_or(""), binary);
    std::string err;
    // The third argument caps the size: 70000 bytes against 1000 gives no value and an error text.
    EXPECT_FALSE(ReadZipEntry(archive, "a/b/nested.bin", 1000, &err));
    EXPECT_FALSE(err.empty());
    EXPECT_FALSE(ReadZipEntry(archive, "missing.txt"));
}

TEST_F(ZipTest, RefusesHostileArchivesBeforeWriting)
{
    struct Case {
        const char* kind;
        const char* name;
        // Unpacks without folders. Dropping them would turn ../evil into a harmless evil, yet the
        // name must be refused all the same.
        bool junk;
    } cases[] = {
        {"file", "../evil", false},   {"file", "../evil", true},    {"file", "/abs", false},
        {"file", "C:\\x", false},     {"file", "C:x", true},        {"file", "a/../../b", false},
        {"file", "a\\..\\..\\b", true}, {"file", "a/./b", false},   {"file", "a//b", false},
        {"file", "bad\x01name", false}, {"link", "link.txt", false},
    };
    fs::create_directories(dir + "archives");
    std::string args = quote(dir + "archives");
    // The script numbers its archives by pair, in the order of cases, so the counter n in the loop
    // finds the archive of each case.
    for (const auto& c : cases)
        args += std::string(" ") + c.kind + " " + quote(c.name);
    python(kHostileScript, args);
    int n = 0;
    std::string archive;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.junk ? " (junk)" : ""));
        fs::remove_all(dir + "box");
        // The target lies one level below box, so a file written through ../evil would turn up in
        // the comparison of box.
        fs::create_directories(dir + "box/target");
        archive = dir + "archives/hostile_" + std::to_string(n++) + ".zip";
        ZipExtractOptions opt;
        opt.junkFolders = c.junk;
        ZipExtractResult x = ExtractZip(archive, dir + "box/target", opt);
        EXPECT_FALSE(x.ok);
        // The message must quote the name as it stands in the archive, backslashes included.
        EXPECT_NE(x.error.find(c.name), std::string::npos) << x.error;
        EXPECT_TRUE(x.files.empty());
        // The valid good.txt comes first in each archive and must be missing too: one bad name
        // stops everything before the first write.
        EXPECT_EQ(tree(dir + "box"), std::set<std::string>{"target/"});
    }
    // The listing tells a link apart.
    ZipListResult list = ListZip(archive);
    // archive still names the last case, the link, which follows good.txt.
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_FALSE(list.entries[0].isSymlink);
    EXPECT_TRUE(list.entries[1].isSymlink);
}

TEST_F(ZipTest, SizeCapRefusesBombsWithoutLeftovers)
{
    python(kBombScript, quote(dir));
    for (const char* archive : {"bomb_0.zip", "bomb_1.zip"}) {
        SCOPED_TRACE(archive);
        fs::remove_all(dir + "target");
        fs::create_directories(dir + "target");
        ZipExtractOptions opt;
        // The cap is 1,048,576 bytes and the large entry unpacks to 52,428,800. bomb_0 declares
        // that size; bomb_1 declares only 100, so adding up declared sizes is not enough to refuse
        // it.
        opt.maxTotalBytes = 1 << 20;
        ZipExtractResult x = ExtractZip(dir + archive, dir + "target", opt);
        EXPECT_FALSE(x.ok);
        EXPECT_FALSE(x.error.empty());
        // The small ok.txt ahead of the large entry must not remain either.
        EXPECT_EQ(tree(dir + "target"), std::set<std::string>{});
    }
    ZipExtractOptions few;
    // The archive has two entries, one more than allowed.
    few.maxEntries = 1;
    EXPECT_FALSE(ExtractZip(dir + "bomb_0.zip", dir + "target", few).ok);
}

TEST_F(ZipTest, JunkFoldersAndNoReplace)
{
    std::string archive = dir + "flat.zip";
    {
        ZipWriter w(archive);
        // The results of the adds can be ignored here, since a failed add also makes Commit fail.
        w.AddData("a/b/c.txt", "c");
        w.AddData("keep.txt", "new");
        ASSERT_TRUE(w.Commit()) << w.Error();
    }
    // A backslash name as older Windows packers write it.
    python("import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'a') as z:\n"
           "    z.writestr('d\\\\e\\\\f.txt', 'f')\n",
           quote(archive));
    fs::create_directories(dir + "out");
    put(dir + "out/keep.txt", "old");
    ZipExtractOptions opt;
    opt.junkFolders = true;
    // An existing file is then no error: keep.txt stays as it was, the call succeeds and the file
    // is missing from x.files.
    opt.overwrite = false;
    ZipExtractResult x = ExtractZip(archive, dir + "out", opt);
    ASSERT_TRUE(x.ok) << x.error;
    EXPECT_EQ(tree(dir + "out"), (std::set<std::string>{"c.txt", "f.txt", "keep.txt"}));
    EXPECT_EQ(get(dir + "out/keep.txt"), "old");
    EXPECT_EQ(std::set<std::string>(x.files.begin(), x.files.end()), (std::set<std::string>{"c.txt", "f.txt"}));

    // Without junking the backslash separates folders as well.
    fs::create_directories(dir + "deep");
    x = ExtractZip(archive, dir + "deep");
    ASSERT_TRUE(x.ok) << x.error;
    EXPECT_EQ(get(dir + "deep/d/e/f.txt"), "f");
    EXPECT_EQ(get(dir + "deep/a/b/c.txt"), "c");
}

TEST_F(ZipTest, NeverFollowsLinksInTarget)
{
    put(dir + "outside/victim.txt", "untouched");
    fs::create_directories(dir + "target");
    // Two kinds of link: sub stands in the middle of an entry's path, leaf.txt is at its end. They
    // are treated differently below.
    fs::create_directory_symlink(dir + "outside", dir + "target/sub");
    fs::create_symlink(dir + "outside/victim.txt", dir + "target/leaf.txt");

    std::string viaFolder = dir + "folder.zip";
    {
        ZipWriter w(viaFolder);
        w.AddData("sub/victim.txt", "evil");
        ASSERT_TRUE(w.Commit());
    }
    // Writing sub/victim.txt would go through the link into outside, so the extraction fails.
    EXPECT_FALSE(ExtractZip(viaFolder, dir + "target").ok);

    std::string viaLeaf = dir + "leaf.zip";
    {
        ZipWriter w(viaLeaf);
        w.AddData("leaf.txt", "replaced");
        ASSERT_TRUE(w.Commit());
    }
    // Here the link itself is replaced by a regular file, and the file it pointed to keeps its
    // content.
    ZipExtractResult x = ExtractZip(viaLeaf, dir + "target");
    ASSERT_TRUE(x.ok) << x.error;
    EXPECT_FALSE(IsSymlink(dir + "target/leaf.txt"));
    EXPECT_EQ(get(dir + "target/leaf.txt"), "replaced");
    EXPECT_EQ(get(dir + "outside/victim.txt"), "untouched");
    EXPECT_EQ(tree(dir + "outside"), std::set<std::string>{"victim.txt"});
}

TEST_F(ZipTest, FailedWriteKeepsOldArchive)
{
    std::string archive = dir + "old.zip";
    {
        ZipWriter w(archive);
        w.AddData("old.txt", "old");
        ASSERT_TRUE(w.Commit());
    }
    const std::string before = get(archive);

    struct Case {
        const char* what;
        std::string path;
        // 0 means that the adds are fine and the path of the archive is what must fail.
        int badAdd; // 1: a missing file, 2: an unsafe name
    };
    // The inner folder makes adir non-empty, and the check after the loop shows that it survived.
    fs::create_directories(dir + "adir/inside");
    std::vector<Case> cases = {
        {"missing file", archive, 1},
        {"unsafe name", archive, 2},
        {"target is a folder", dir + "adir", 0},
        {"folder missing", dir + "nofolder/x.zip", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZipWriter w(c.path);
        // A valid entry goes in first, so the two bad adds show that one failure spoils the whole
        // archive: Commit refuses to write even the good entry.
        w.AddData("new.txt", "new");
        if (c.badAdd == 1) {
            EXPECT_FALSE(w.AddFile(dir + "missing.txt"));
        } else if (c.badAdd == 2) {
            EXPECT_FALSE(w.AddData("../up.txt", "x"));
        }
        EXPECT_FALSE(w.Commit());
        EXPECT_FALSE(w.Error().empty());
    }
    EXPECT_EQ(get(archive), before);
    EXPECT_TRUE(FolderExists(dir + "adir/inside"));

    // Without write permission on the folder no new file can be created in it, so Commit has to
    // fail and leave the old archive alone.
    if (::geteuid() != 0) { // root ignores the missing write permission
        ::chmod(dir.c_str(), 0555);
        ZipWriter w(archive);
        w.AddData("new.txt", "new");
        EXPECT_FALSE(w.Commit());
        ::chmod(dir.c_str(), 0755);
        EXPECT_EQ(get(archive), before);
    }
    // No temporary file is left behind.
    EXPECT_EQ(tree(dir), (std::set<std::string>{"old.zip", "adir/", "adir/inside/"}));
}

TEST_F(ZipTest, PackageNeverHoldsItselfAndSecretsStayPrivate)
{
    put(dir + "tsrc/a.txt", "a");
    put(dir + "tsrc/qzup.zip", "old package");
    // The archive's own path lies inside the folder to be packed and already holds a file, which
    // must not become an entry.
    std::string archive = dir + "tsrc/qzup.zip";
    {
        // The second argument makes the archive readable and writable by its owner alone, checked
        // below as mode 0600.
        ZipWriter w(archive, true);
        ASSERT_TRUE(w.AddFolder(dir + "tsrc"));
        ASSERT_TRUE(w.Commit()) << w.Error();
    }
    ZipListResult list = ListZip(archive);
    ASSERT_TRUE(list.ok) << list.error;
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries[0].name, "a.txt");
    struct stat st;
    ASSERT_EQ(::stat(archive.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // An archive without entries is still a valid, empty archive.
    std::string empty = dir + "empty.zip";
    {
        ZipWriter w(empty);
        ASSERT_TRUE(w.Commit()) << w.Error();
    }
    list = ListZip(empty);
    EXPECT_TRUE(list.ok) << list.error;
    EXPECT_TRUE(list.entries.empty());
    ASSERT_EQ(::stat(empty.c_str(), &st), 0);
    // Without that argument at least one permission for group or others must be set; which one is
    // left open.
    EXPECT_NE(st.st_mode & 0077, 0u);
}
