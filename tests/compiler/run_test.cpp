// Compile runs built in the test: long list-logic chains, a clean transfer
// with its output files, notices and file names from project data.
#include "compilertest.h"

#include "compiler/errorcodes.h"

#include <sys/stat.h>

namespace {

// Builds small projects as text lines, compiles them, and checks the error lines, notices, records
// and written files. The tests copy kBase, append or replace lines, load the result and run it
// either through TQz2Export, to look at the output in memory, or through CompileProject, to see
// the files and the result flags. bus supplies a bus object line whose scan and remanent fields
// can be set, and countCode picks out one error code. Several tests overwrite lines by position,
// so the order of kBase matters.
std::string bus(int id, const std::string& address, int scan = 0, int remanent = 0)
{
    return "11002|" + std::to_string(id) + "|Haus\\O" + std::to_string(id) + "|0|0|0|1|1||0|0|0|0|0|" + address + "|"
           + std::to_string(scan) + "|1|0|1|" + std::to_string(remanent) + "|3";
}

// Index 2 must stay the 10009 line: the file name test replaces that entry to change the language,
// its last field.
const std::vector<std::string> kBase = {
    "10001|0|Test|0|0|0|0|0|1|0|0",
    "10006|0|192.168.0.200|255.255.255.0|0||||||||||||||||||||||||||||80|300",
    "10009|0|123|30|60|0|deutsch",
    "10020|0|300|600",
    "10030|0|0|0||0|6|0|||15.15.250",
};

// Compares the third field as whole text, so 28 does not count a 280. Lines with fewer than three
// fields are skipped before the index is used.
int countCode(const std::vector<std::string>& errors, int code)
{
    int n = 0;
    for (const std::string& e : errors)
        if (qz::SplitTokens(e, '|').size() > 2 && qz::SplitTokens(e, '|')[2] == std::to_string(code))
            ++n;
    return n;
}

} // namespace

class RunTest : public qztest::CompilerTest {};

TEST_F(RunTest, ALongListLogicChainIsNoCycleAndARingIsReportedOnce)
{
    std::vector<std::string> lines = kBase;
    // This line lands at index kBase.size(), the 20000 line of block 0 at + 1 and its 20001 line
    // at + 2. The ring step below overwrites that last slot, so a line inserted in between would
    // make it replace the wrong record.
    lines.push_back(bus(100, "1/1/1"));
    const int n = 1000; // far beyond any depth limit
    for (int k = 0; k < n; ++k) {
        // Steps of ten leave room for the numbers of the block's own lines: block 3 is 10030, its
        // input 10031 and its output 10032.
        const int id = 10000 + 10 * k;
        lines.push_back("20000|" + std::to_string(id) + "|L\\B" + std::to_string(k) + "|0|1001|0");
        // Block 0 reads bus object 100; the later blocks name the block before them, id - 10,
        // which forms the chain.
        if (k == 0)
            lines.push_back("20001|" + std::to_string(id + 1) + "|" + std::to_string(id) + "|1|1|0|100");
        else
            lines.push_back("20001|" + std::to_string(id + 1) + "|" + std::to_string(id) + "|1|2|0|"
                            + std::to_string(id - 10) + "|1");
        lines.push_back("20002|" + std::to_string(id + 2) + "|" + std::to_string(id) + "|1|100");
    }
    qz::TQz2Project p;
    ASSERT_TRUE(loadLines(p, lines));
    qz::TQz2Export run(p);
    run.Run(false, true);
    EXPECT_EQ(countCode(run.ErrorLines(), 60), 0);
    EXPECT_EQ(countCode(run.ErrorLines(), 280), 0);
    int inputs = 0;
    for (const std::string& l : run.Output())
        inputs += qz::StartsWith(l, "6003|");
    // One 6003 record per block shows that the long chain was written out in full, not merely
    // accepted without an error.
    EXPECT_EQ(inputs, n);

    // Close the chain into a ring: block 0 takes its input from the last.
    lines[kBase.size() + 2] = "20001|10001|10000|1|2|0|" + std::to_string(10000 + 10 * (n - 1)) + "|1";
    // Block 0 now reads block 19990, which is 10000 + 10 * 999. The ring gets its own project and
    // export, so the errors counted below come from this run alone.
    qz::TQz2Project ring;
    ASSERT_TRUE(loadLines(ring, lines));
    qz::TQz2Export again(ring);
    again.Run(false, true);
    EXPECT_EQ(countCode(again.ErrorLines(), 60), 1);
    // One 280 per block searched on the way round (all but the one tested).
    EXPECT_EQ(countCode(again.ErrorLines(), 280), n - 1);
}

TEST_F(RunTest, ACleanTransferWritesBothHeaderPairsAndTheResourceFolders)
{
    // The plugin has to exist before the compile, since its copy below tdaten/dat/logik is checked
    // at the end.
    qz::MakeFolders(tmp / "plugins");
    qz::WriteFileAtomic(tmp / "plugins/plug.so", "x");
    std::vector<std::string> lines = kBase;
    lines.push_back(bus(100, "1/1/1", 0, 1)); // remanent: a notice, no error
    qz::TQz2Project p;
    ASSERT_TRUE(loadLines(p, lines));
    qz::TCompileResult r = qz::CompileProject(p, true, true, nullptr);
    // ok does not mean free of errors: the test with an empty bus address also expects ok to be
    // true. Faults in the project show in errorCount and errorLines, and stammWritten tells
    // whether the master data was produced.
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.errorCount, 0) << (r.errorLines.empty() ? "" : r.errorLines.front());
    ASSERT_TRUE(r.stammWritten);
    ASSERT_EQ(r.notices.size(), 1u);
    EXPECT_EQ(r.notices[0].id, 100);
    EXPECT_EQ(r.notices[0].type, 11002);

    auto stamm = qz::ReadFile(tmp / "tdaten/stamm.dat");
    ASSERT_TRUE(stamm);
    auto lines2 = qz::SplitLines(*stamm);
    ASSERT_GE(lines2.size(), 5u);
    EXPECT_EQ(lines2[0], "# stamm-datei:   tdaten\\stamm.dat");
    EXPECT_TRUE(qz::StartsWith(lines2[1], "# generiert am "));
    EXPECT_EQ(lines2[2], "# stamm-datei:   dat\\lastcheck.txt");
    EXPECT_TRUE(qz::StartsWith(lines2[3], "# generiert am "));
    EXPECT_EQ(lines2[4], "1073|1");
    // The split lines above compare equal without a carriage return, so the CR LF line ends have
    // to be looked for in the raw text.
    EXPECT_NE(stamm->find("\r\n"), std::string::npos);

    for (const char* f : {"tdaten/stamm.dat", "dat/lastcheck.txt"}) {
        struct stat st{};
        // Must stop the test on failure: st starts zeroed, and an unfilled st_mode would pass the
        // permission check that follows.
        ASSERT_EQ(::stat((tmp / f).c_str(), &st), 0) << f;
        // The mask keeps the group and other bits: mode 0600 gives 0, whereas 0640 would give 040
        // and fail.
        EXPECT_EQ(st.st_mode & 077, 0u) << f << " must be owner-only";
    }
    EXPECT_TRUE(qz::FileExists(tmp / "tdaten/dat/isdn/vPin.isdn"));
    EXPECT_TRUE(qz::FileExists(tmp / "tdaten/dat/isdn/v9.isdn"));
    EXPECT_TRUE(qz::FileExists(tmp / "tdaten/dat/logik/plug.so"));
    EXPECT_NE(stamm->find("# Logik-Definition START"), std::string::npos);
}

TEST_F(RunTest, ACheckWithErrorsLeavesNoMasterDataAndCopiesNothing)
{
    std::vector<std::string> lines = kBase;
    // An empty address is an error for a bus object. It is reported below as code 1 with sub index
    // -1, the value used when no sub index applies.
    lines.push_back(bus(100, ""));
    qz::TQz2Project p;
    ASSERT_TRUE(loadLines(p, lines));
    qz::TCompileResult r = qz::CompileProject(p, true, true, nullptr);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.errorLines, std::vector<std::string>{"100|11002|1|-1|"});
    EXPECT_FALSE(r.stammWritten);
    EXPECT_FALSE(qz::FileExists(tmp / "tdaten/stamm.dat"));
    // The check file is still written when errors hold back the master data.
    EXPECT_TRUE(qz::FileExists(tmp / "dat/lastcheck.txt"));
}

TEST_F(RunTest, FileNamesFromTheProjectAreSingleSafeNames)
{
    // Covers a parent step in front, one at the end, and a backslash, which C++ spells here as two
    // characters.
    for (const char* language : {"../pin/deutsch", "deutsch/..", "de\\utsch"}) {
        std::vector<std::string> lines = kBase;
        lines[2] = std::string("10009|0|123|30|60|0|") + language;
        qz::TQz2Project p;
        ASSERT_TRUE(loadLines(p, lines));
        qz::TQz2Export run(p);
        run.Run(true, true);
        EXPECT_EQ(countCode(run.ErrorLines(), qz::kErrUnsafeName), 1) << language;
        // The clean transfer with language deutsch does create this file, so its absence shows
        // that the refused name led to no copy.
        EXPECT_FALSE(qz::FileExists(tmp / "tdaten/dat/isdn/vPin.isdn"));
    }
    // An unknown (but safe) language is error 271; the exact case counts.
    std::vector<std::string> lines = kBase;
    lines[2] = "10009|0|123|30|60|0|Deutsch";
    qz::TQz2Project p;
    ASSERT_TRUE(loadLines(p, lines));
    qz::TQz2Export run(p);
    run.Run(false, true);
    // Comparing the whole list also proves that the capital D raises no second error, such as the
    // one for an unsafe name.
    EXPECT_EQ(run.ErrorLines(), std::vector<std::string>{"10009|99001|271"});
}

TEST_F(RunTest, ARunWithoutScanDiffersOnlyInTheScanFlags)
{
    std::vector<std::string> lines = kBase;
    lines.push_back(bus(100, "1/1/1", 1));
    qz::TQz2Project p;
    ASSERT_TRUE(loadLines(p, lines));
    // Both exports read the same project, so a difference in their output can only come from the
    // second argument of Run.
    qz::TQz2Export withScan(p), without(p);
    withScan.Run(false, true);
    without.Run(false, false);
    // The loop indexes both outputs with one counter, so unequal sizes must end the test here.
    ASSERT_EQ(withScan.Output().size(), without.Output().size());
    int differing = 0;
    for (size_t i = 0; i < withScan.Output().size(); ++i)
        if (withScan.Output()[i] != without.Output()[i]) {
            ++differing;
            // The two records differ in the eleventh field alone, 1 with scan and 0 without; it
            // comes from the scan value 1 given to bus.
            EXPECT_EQ(withScan.Output()[i], "4000|1|1|1|\"1/1/1\"|0|0|1|1|\"\"|1|1|0|1|\"\"|\"\"|\"\"|\"\"|0|0");
            EXPECT_EQ(without.Output()[i], "4000|1|1|1|\"1/1/1\"|0|0|1|1|\"\"|0|1|0|1|\"\"|\"\"|\"\"|\"\"|0|0");
        }
    EXPECT_EQ(differing, 1);
}

TEST_F(RunTest, DuplicateInternalAddressesWithHighMiddleGroupsGetError126)
{
    auto internal = [](int id, const std::string& address) {
        return "11001|" + std::to_string(id) + "|Intern\\I" + std::to_string(id) + "|0|0|0|1|1||0|0|0|0|0|" + address
               + "|0|0|0|0|0|0";
    };
    // The pairs are chosen to expose wrong packing. With eleven bits below the main group, 100/9/5
    // and 101/1/5 would both become 207109, and cutting the middle group to three bits would turn
    // 100/8/0 into 100/0/0. In contrast 100/7/255 and 100/2047 are the same address, as 7 * 256 +
    // 255 = 2047.
    struct Case {
        const char* a;
        const char* b;
        bool duplicate;
    } cases[] = {
        {"100/8/1", "100/8/1", true},     {"100/15/255", "100/15/255", true}, {"199/9/0", "199/9/0", true},
        {"100/9/5", "101/1/5", false},    {"100/8/0", "100/0/0", false},      {"100/7/255", "100/2047", true},
        {"150/12/3", "150/12/4", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        std::vector<std::string> lines = kBase;
        lines.push_back(internal(100, c.a));
        lines.push_back(internal(101, c.b));
        qz::TQz2Project p;
        ASSERT_TRUE(loadLines(p, lines));
        const qz::TCompileResult r = qz::CompileProject(p, false, true, nullptr);
        ASSERT_TRUE(r.ok) << r.exceptionText;
        // A duplicate is reported for both objects of the pair, hence two errors and not one.
        EXPECT_EQ(countCode(r.errorLines, 126), c.duplicate ? 2 : 0);
        EXPECT_EQ(countCode(r.errorLines, 1), 0) << "both addresses are valid internal addresses";
    }
}
