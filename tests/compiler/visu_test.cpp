// Pictures of the visualisation and client sections: what a transfer copies
// into tdaten/dat, what a check leaves alone, and the notice of a missing
// project icon.
#include "compilertest.h"

#include "compiler/errorcodes.h"

#include <filesystem>

namespace {

// Compiles projects with pictures, fonts and page elements, and checks the copied files, error
// lines, notices and records. The tests start from these shared lines, append their own, and run
// either CompileProject, for its effects on disk, or TQz2Export, for its output. Icon 201 is used
// by a page but has no file, while icon 202 and picture 301 have files that no page uses. The
// first five lines are settings without a client, and one test takes just those to set up clients
// of its own.
const std::vector<std::string> kLines = {
    "10001|0|Test|0|0|0|0|0|1|0|0",
    "10006|0|192.168.0.200|255.255.255.0|0||||||||||||||||||||||||||||80|300",
    "10009|0|123|30|60|0|deutsch",
    "10020|0|300|600",
    "10030|0|0|0||0|6|0|||15.15.250",
    "10005|0|Neu|alt|0|1",
    "10023|0|R|Eins|120|60|60|60|60|60|0|60|60|1|1",
    "17301|200|Neu|Icons\\Da|DA|da.gif|image/gif",
    "17301|201|Neu|Icons\\Fehlt|FEHLT|fehlt.gif|image/gif",
    "17301|202|Neu|Icons\\Frei|FREI|frei.gif|image/gif",
    "18101|300|Neu|Plan|PLAN|plan.png|image/png",
    "18101|301|Neu|Frei|FREI|frei.png|image/png",
    "18001|400|Neu|Seiten\\Eins|300|A||200|1",
    "18001|401|Neu|Seiten\\Zwei|300|B||201|1",
};

} // namespace

class VisuCopyTest : public qztest::CompilerTest {
protected:
    void SetUp() override
    {
        CompilerTest::SetUp();
        // The closing slash is needed, because the names below are appended as plain text.
        const std::string client = tmp / "proj/t/Neu/";
        qz::MakeFolders(client + "ico");
        qz::MakeFolders(client + "visubg");
        // Each file holds its own relative path as content, so a copy reveals which source it came
        // from. fehlt.gif is left out on purpose to provoke the notice.
        for (const char* f : {"ico/da.gif", "ico/frei.gif", "visubg/plan.png", "visubg/frei.png"})
            qz::WriteFileAtomic(client + f, f);
    }
};

TEST_F(VisuCopyTest, ATransferCopiesTheUsedPicturesIntoTheFoldersOfTheClientName)
{
    qz::TQz2Project p;
    ASSERT_TRUE(loadLines(p, kLines));
    qz::TCompileResult r = qz::CompileProject(p, true, true, nullptr);
    ASSERT_TRUE(r.ok) << r.exceptionText;
    // The missing icon is a notice only, so the transfer goes ahead.
    EXPECT_EQ(r.errorCount, 0) << (r.errorLines.empty() ? "" : r.errorLines.front());
    EXPECT_TRUE(r.stammWritten);
    ASSERT_EQ(r.notices.size(), 1u);
    EXPECT_EQ(r.notices[0].id, 201);
    EXPECT_EQ(r.notices[0].type, 17301);
    EXPECT_EQ(r.notices[0].sub, 0);
    EXPECT_NE(r.notices[0].text.find("Neu/fehlt.gif"), std::string::npos);
    // Icons go from ico to dat/ico and page pictures from visubg to dat/bg, below a folder with
    // the client's name. value_or turns a missing copy into a failed comparison instead of a read
    // from an empty optional.
    EXPECT_EQ(qz::ReadFile(tmp / "tdaten/dat/ico/Neu/da.gif").value_or(""), "ico/da.gif");
    EXPECT_EQ(qz::ReadFile(tmp / "tdaten/dat/bg/Neu/plan.png").value_or(""), "visubg/plan.png");
    // What no one uses is not copied.
    EXPECT_FALSE(qz::FileExists(tmp / "tdaten/dat/ico/Neu/frei.gif"));
    EXPECT_FALSE(qz::FileExists(tmp / "tdaten/dat/bg/Neu/frei.png"));
    auto stamm = qz::ReadFile(tmp / "tdaten/stamm.dat");
    ASSERT_TRUE(stamm);
    // The record of the missing icon is written all the same; the notice does not remove it.
    EXPECT_NE(stamm->find("8021|1|\"FEHLT\"|\"Neu/fehlt.gif\"|\"image/gif\""), std::string::npos);
}

TEST_F(VisuCopyTest, ACheckCopiesNothingAndReportsNoMissingPicture)
{
    std::vector<std::string> lines = kLines;
    // Adds a page picture without a file, so that both kinds, icon and background, are missing
    // during the check.
    lines.push_back("18101|302|Neu|Fehlt|FEHLT|fehlt.png|image/png");
    lines.push_back("18001|402|Neu|Seiten\\Drei|302|C||200|1");
    qz::TQz2Project p;
    ASSERT_TRUE(loadLines(p, lines));
    qz::TCompileResult r = qz::CompileProject(p, false, true, nullptr);
    ASSERT_TRUE(r.ok) << r.exceptionText;
    EXPECT_EQ(r.errorCount, 0) << (r.errorLines.empty() ? "" : r.errorLines.front());
    EXPECT_TRUE(r.notices.empty());
    // The folders themselves must be absent too, so a check may not even prepare them.
    EXPECT_FALSE(std::filesystem::exists(tmp / "tdaten/dat/bg"));
    EXPECT_FALSE(std::filesystem::exists(tmp / "tdaten/dat/ico"));
}

TEST_F(VisuCopyTest, NoFileNameFromTheProjectLeavesTheClientFolders)
{
    // This file really exists where ../../geheim.png leads from the client's visubg folder. The
    // refusal below can therefore not be mistaken for a missing file.
    qz::WriteFileAtomic(tmp / "proj/t/geheim.png", "secret");
    std::vector<std::string> lines = kLines;
    lines.push_back("18101|302|Neu|Boese|BOESE|../../geheim.png|image/png");
    lines.push_back("18001|402|Neu|Seiten\\Drei|302|C||200|1");
    lines.push_back("17301|203|Neu|Icons\\Boese|BOESE|..\\..\\geheim.png|image/gif");
    // Pages 402 and 403 use the two pictures, as an unused picture would not be copied in any
    // case.
    lines.push_back("18001|403|Neu|Seiten\\Vier|300|D||203|1");
    qz::TQz2Project p;
    ASSERT_TRUE(loadLines(p, lines));
    qz::TCompileResult r = qz::CompileProject(p, true, true, nullptr);
    ASSERT_TRUE(r.ok) << r.exceptionText;
    EXPECT_FALSE(r.stammWritten);
    // Both slash styles are refused, with code 257 for the icon and 146 for the page picture, and
    // either one holds back the master data.
    EXPECT_EQ(r.errorLines, (std::vector<std::string>{"203|17301|257|0", "302|18101|146|0"}));
    // From dat/bg/Neu or dat/ico/Neu, the two parent steps would end here.
    EXPECT_FALSE(qz::FileExists(tmp / "tdaten/dat/geheim.png"));
    EXPECT_FALSE(qz::FileExists(tmp / "tdaten/geheim.png"));
}

namespace {

// The bar is part of the prefix, so a kind cannot match a longer one that starts with the same
// digits. Output order is kept.
std::vector<std::string> recordsOf(const qz::TQz2Export& run, const std::string& kind)
{
    std::vector<std::string> out;
    for (const std::string& line : run.Output())
        if (qz::StartsWith(line, kind + "|"))
            out.push_back(line);
    return out;
}

} // namespace

TEST_F(VisuCopyTest, ThePagesOfTheSecondClientCarryItsIndexAndNumber)
{
    std::vector<std::string> lines(kLines.begin(), kLines.begin() + 5);
    lines.push_back("10005|0|Eins|alt|0|1");
    lines.push_back("10005|0|Zwei|alt|0|1");
    lines.push_back("10023|0|R|Eins|120|60|60|60|60|60|0|60|60|1|1");
    lines.push_back("17301|200|Zwei|Icons\\Da|DA|da.gif|image/gif");
    lines.push_back("18101|300|Zwei|Plan|PLAN|plan.png|image/png");
    lines.push_back("18001|400|Zwei|Seiten\\Eins|300|A||200|1");
    // A graph without its display options, and a symbol without an icon.
    lines.push_back("18007|500|400|Graph|0|0|1|1|10|0|1|0|0|1|7|0|2|0|0|0|0|0|0|G|||A||||T||200");
    lines.push_back("18002|501|400|Ohne|0|0|0|0|0|0|0|1|0|1|1");
    qz::TQz2Project p;
    ASSERT_TRUE(loadLines(p, lines));
    qz::TQz2Export run(p);
    run.Run(false, true);
    EXPECT_EQ(recordsOf(run, "8035"), std::vector<std::string>{"8035|2|\"PLAN\"|\"Zwei/plan.png\"|\"image/png\""});
    // The graph's texts are exported although its display options are missing.
    EXPECT_EQ(recordsOf(run, "8027"),
              std::vector<std::string>{"8027|1|2|\"G\"|\"\"|\"\"|\"A\"|\"\"|\"\"|\"\"|0|0|1"});
    // The data archive is missing: 8025 is not written, its error has sub index -1.
    EXPECT_TRUE(recordsOf(run, "8025").empty());
    // The second client is number 2 in the records but index 1 in the error line, since the sub
    // index counts from 0. The archive error carries -1 instead.
    EXPECT_EQ(run.ErrorLines(), (std::vector<std::string>{"400|18001|159|-1|", "400|18001|148|1|Eins\\Ohne"}));
}

TEST_F(VisuCopyTest, AClientTakesOneHundredFontsAndOneErrorForMore)
{
    std::vector<std::string> lines = kLines;
    // Two fonts more than the limit, to show that the surplus gives one error and not one per
    // font.
    for (int k = 0; k < 102; ++k)
        lines.push_back("17501|" + std::to_string(1000 + k) + "|Neu|F" + std::to_string(k) + "|Arial|12|0|Arial|12|0");
    qz::TQz2Project p;
    ASSERT_TRUE(loadLines(p, lines));
    qz::TQz2Export run(p);
    run.Run(false, true);
    const auto fonts = recordsOf(run, "8044");
    ASSERT_EQ(fonts.size(), 100u);
    EXPECT_EQ(fonts.back(), "8044|1|100|\"Arial\"|12|0|\"Arial\"|12|0");
    // The error carries id 0 because it concerns the whole font list and no single font.
    EXPECT_EQ(run.ErrorLines(), std::vector<std::string>{"0|17501|230"});
}

TEST_F(VisuCopyTest, ElementCommandsFollowTheirElementWithItsItemNumber)
{
    std::vector<std::string> lines = kLines;
    lines.push_back("11002|100|Licht|0|0|0|1|1||0|0|0|0|0|1/1/1|0|1|0|1|0|0");
    lines.push_back("15000|150|Kamera|cam.local|/bild.jpg|0|1|CAM150|200|320|240|80|3");
    // Item 1 runs commands; item 2 is a camera with a button command.
    lines.push_back("18002|700|400|Schalter|0|0|2|0|0|0|200|1|0|1|1");
    // The first field after the kind ties a command to its element: this line belongs to 700, the
    // 18003 line below to 701.
    lines.push_back("18004|700|0|0|100|0|1|0");
    lines.push_back("18007|701|400|Cam|0|0|10|10|9|150|1|150|1|.|200|200|200|200|200|K||200");
    lines.push_back("18003|701|2|0|0|100|0|1|0");
    qz::TQz2Project p;
    ASSERT_TRUE(loadLines(p, lines));
    qz::TQz2Export run(p);
    run.Run(false, true);
    // front() would be invalid on an empty list, but the macro evaluates the streamed part only
    // when the check fails.
    EXPECT_TRUE(run.ErrorLines().empty()) << run.ErrorLines().front();
    std::vector<std::string> order;
    // Walks the output in its written order, so the list shows how the kinds interleave. The item
    // number is the third field in 8037 and 8039 records and the second in 8022 and 8020, which is
    // why the fourth digit of the kind selects the index.
    for (const std::string& line : run.Output())
        for (const char* kind : {"8037|", "8039|", "8022|", "8020|"})
            if (qz::StartsWith(line, kind))
                order.push_back(line.substr(0, 4) + "|" + qz::SplitTokens(line, '|')[size_t(line[3] == '7' || line[3] == '9' ? 2 : 1)]);
    // The commands of item 1 must come before the record of item 2; grouping the records by kind
    // would break this order.
    EXPECT_EQ(order, (std::vector<std::string>{"8037|1", "8020|1", "8039|2", "8022|2", "8020|2"}));
}
