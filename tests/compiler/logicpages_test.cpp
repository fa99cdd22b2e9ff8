// The logic page section: the cases below logicpages/ are compiled with a
// small catalogue of our own; the lines of section "Logik (2)" and the
// error lines must equal expected.txt (written by hand).
#include "compilertest.h"

#include <filesystem>

namespace {

// Compiles sample projects with the real export and compares one output section and the error
// lines with hand-written text. SetUp copies a gate catalogue into the temporary tree and loads it
// into the shared App(); TearDown puts the previous gate list back. The first test walks the case
// folders on disk, while the second builds a chain of 300 blocks in memory and compiles it open
// and then closed.
class LogicPagesTest : public qztest::CompilerTest {
protected:
    void SetUp() override
    {
        CompilerTest::SetUp();
        // App() is shared beyond this test, so the list must be saved before ReadLogicGates
        // changes it.
        saved_ = qz::App().Gates;
        const std::string dir = std::string(QZ_TEST_DIR) + "/logicpages/";
        qz::CopyOneFile(dir + "logstruc.txt", tmp / "dat/logstruc.txt");
        qz::CopyOneFile(dir + "logik.dat", tmp / "dat/logik.dat");
        qz::App().ReadLogicGates();
    }
    void TearDown() override
    {
        qz::App().Gates = saved_;
        CompilerTest::TearDown();
    }

    // The section's lines (title excluded) and the error lines.
    static std::string sectionText(const qz::TQz2Export& run)
    {
        std::string out;
        bool in = false;
        for (const std::string& line : run.Output()) {
            if (line == "# Logik (2)") {
                in = true;
                continue;
            }
            // The first empty line after the title ends the section; empty lines before the title
            // do not count, as in is still false.
            if (in && line.empty())
                break;
            if (in)
                out += line + "\n";
        }
        out += "## errors\n";
        for (const std::string& e : run.ErrorLines())
            out += e + "\n";
        return out;
    }

    std::string compile(qz::TQz2Project& p)
    {
        qz::TQz2Export run(p);
        run.Run(false, false);
        return sectionText(run);
    }

    std::vector<qz::TLogikGatter> saved_;
};

TEST_F(LogicPagesTest, CasesMatchTheirExpectedRecords)
{
    const std::string dir = std::string(QZ_TEST_DIR) + "/logicpages/";
    int cases = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        // The catalogue files lie in the same folder and have no project.qz3 below them, so they
        // are passed over here.
        if (!std::filesystem::exists(e.path() / "project.qz3"))
            continue;
        ++cases;
        SCOPED_TRACE(e.path().filename().string());
        qz::TQz2Project p;
        ASSERT_TRUE(p.Load(e.path().string() + "/project.qz3"));
        auto expected = qz::ReadFile(e.path().string() + "/expected.txt");
        ASSERT_TRUE(expected);
        EXPECT_EQ(compile(p), *expected);
    }
    // Without this floor a missing or emptied set of cases would pass with nothing compared.
    EXPECT_GE(cases, 5);
}

// A long chain is no loop, however deep; closing it makes every input of
// the chain an error, and nothing else.
TEST_F(LogicPagesTest, LongChainHasNoLoopUntilItIsClosed)
{
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed);
        std::vector<std::string> lines = {"10001|0|Test|0|0|0|0|0|1|0|0", "20100|1|0|0|Seiten\\K|3200|3200",
                                          "11002|2|Haus\\Licht|0|0|0|1|1||0|0|0|0|0|1/1/1|0|1|0|1|0|0"};
        const int n = 300, first = 1000;
        for (int k = 0; k < n; ++k) {
            const int id = first + k;
            lines.push_back("20101|" + std::to_string(id) + "|1|0|B" + std::to_string(k) + "|10|10|1001|0|0|0|0");
            // Source 0 means no predecessor: block 1000 then gets a 20111 line. When closed, its
            // source is 1000 + 300 - 1 = 1299, the last block, which completes the ring.
            const int source = k == 0 ? (closed ? first + n - 1 : 0) : id - 1;
            if (source)
                lines.push_back("20105|" + std::to_string(5000 + k) + "|1|0|" + std::to_string(id) + "|0|"
                                + std::to_string(source) + "|0|0");
            else
                lines.push_back("20111|0|1|" + std::to_string(id) + "||0|1");
        }
        lines.push_back("20109|900|1|0|Aus|430|10|1");
        lines.push_back("20110|901|1|900||1|1|2|0");
        lines.push_back("20105|902|1|0|900|0|" + std::to_string(first + n - 1) + "|0|0");
        qz::TQz2Project p;
        ASSERT_TRUE(loadLines(p, lines));
        qz::TQz2Export run(p);
        run.Run(false, false);
        int loops = 0, logic = 0;
        for (const std::string& e : run.ErrorLines()) {
            loops += e.find("|20101|60|") != std::string::npos;
            logic += e.find("|20101|") != std::string::npos || e.find("|20100|") != std::string::npos;
        }
        EXPECT_EQ(loops, closed ? n : 0);
        // Equal counts mean that no 20101 or 20100 error other than code 60 was reported.
        EXPECT_EQ(logic, loops);
        EXPECT_TRUE(run.Notices().empty());
    }
}

} // namespace
