// The project manager on a program folder of its own.
#include "shell/projmanager.h"
#include "shellfixture.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <cstdio>

namespace qz {
namespace {

using qztest::ReadText;
using qztest::WriteText;

// Drives the project manager window through its buttons, menu and sort column, and checks both the
// list it shows and the files on disk. Before each test, SetUp fills proj/ with three projects
// built by ProjectFile and one foreign file. A test then builds the window, calls Setup to read
// the folder, selects a row by file name and clicks. Answers to message, input and file boxes must
// be queued in ui before the click, because the whole dialogue runs inside it.
std::string ProjectFile(const std::string& caption, const std::string& saved, const std::string& created)
{
    return "###\r\n# header\r\n<@HEADER VERIDX=\"b\">\r\n0123\r\n<@START>\r\n99999|1|x.qz3|" + saved + "|2.1.2|" +
           created + "|b\r\n10003|0|0\r\n10001|0|" + caption + "|0\r\n<@END>\r\n";
}

class ProjManagerTest : public qztest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The demo project goes, so that the row counts in the tests rest on the four .qz3 files
        // written below.
        std::remove(Demo().c_str());
        // Two-digit years on both sides of the century.
        WriteText(dir + "proj/alpha.qz3", ProjectFile("Zeta", "01.02.99 10:00", "01.01.98"));
        // File name and caption sort differently on purpose: Beta.qz3 is captioned "alpha" and
        // alpha.qz3 "Zeta". The capital B also shows whether sorting ignores case.
        WriteText(dir + "proj/Beta.qz3", ProjectFile("alpha", "03.04.05 09:30", "02.02.03"));
        WriteText(dir + "proj/gamma.qz3", ProjectFile("Mitte", "15.06.24 12:00", "10.10.70"));
        WriteText(dir + "proj/fremd.qz3", "kein Projekt\r\n");
        WriteText(dir + "proj/Beta/transfer.dat", "password=geheim\r\n");
        WriteText(dir + "proj/Beta/bilder/haus.png", "png");
    }
    // Gives the texts top to bottom as shown. Here c counts from 0, while SetSortColumn counts
    // from 1.
    std::vector<std::string> Column(const TFProjManager& m, int c) const
    {
        std::vector<std::string> v;
        for (int i = 0; i < m.lvProj->topLevelItemCount(); ++i)
            v.push_back(m.lvProj->topLevelItem(i)->text(c).toStdString());
        return v;
    }
    // A name that is not listed leaves the current row as it was. The commands need a current row,
    // and click() on a disabled button does nothing.
    void Select(TFProjManager& m, const char* name)
    {
        for (int i = 0; i < m.lvProj->topLevelItemCount(); ++i)
            if (m.lvProj->topLevelItem(i)->text(0) == name)
                m.lvProj->setCurrentItem(m.lvProj->topLevelItem(i));
    }
};

TEST(ProjectDate, TwoDigitYearsAroundTheCentury)
{
    EXPECT_EQ(ParseProjectDate("01.02.99 10:00", 2026), ParseProjectDate("01.02.1999 10:00", 2026));
    EXPECT_EQ(ParseProjectDate("03.04.05", 2026), ParseProjectDate("03.04.2005", 2026));
    // The hundred years from 1976 to 2075.
    EXPECT_EQ(ParseProjectDate("10.10.76", 2026), ParseProjectDate("10.10.1976", 2026));
    EXPECT_EQ(ParseProjectDate("10.10.75", 2026), ParseProjectDate("10.10.2075", 2026));
    // Read as 1999 and 2000, the two are one minute apart in the right order; comparing the bare
    // digits 99 and 00 would turn them round.
    EXPECT_LT(*ParseProjectDate("31.12.99 23:59", 2026), *ParseProjectDate("01.01.00 00:00", 2026));
    // In turn: nothing, a word, day 32, 29 February in a common year (2001), month 13, hour 25,
    // and trailing text.
    for (const char* bad : {"", "gestern", "32.01.05", "29.02.01", "01.13.05", "01.01.05 25:00", "1.1.5 x"})
        EXPECT_FALSE(ParseProjectDate(bad, 2026)) << bad;
}

TEST_F(ProjManagerTest, ListsProjectsAndSortsByEveryColumn)
{
    App().Settings.WriteString("projmanager.sortby", "3");
    {
        TFProjManager m;
        // Pinned before Setup reads the dates. In 2026 ".70" means 2070, but in 2020 the window
        // would run from 1970 to 2069 and give 1970.
        m.CurrentYear = 2026;
        m.Setup();
        EXPECT_EQ(m.lvProj->topLevelItemCount(), 4);
        EXPECT_FALSE(m.btnOpen->isEnabled());
        // Saved, newest first; the foreign file has no dates and goes last.
        EXPECT_EQ(Column(m, 0), (std::vector<std::string>{"gamma.qz3", "Beta.qz3", "alpha.qz3", "fremd.qz3"}));
        EXPECT_TRUE(m.lvProj->headerItem()->text(2).endsWith(" *"));
        EXPECT_FALSE(m.lvProj->headerItem()->text(0).endsWith(" *"));

        m.SetSortColumn(1);
        // Byte order would put "Beta" before "alpha", so this order needs a comparison that
        // ignores case.
        EXPECT_EQ(Column(m, 0), (std::vector<std::string>{"alpha.qz3", "Beta.qz3", "fremd.qz3", "gamma.qz3"}));
        m.SetSortColumn(2);
        // The foreign file has no caption and goes last, though an empty string would normally
        // sort first.
        EXPECT_EQ(Column(m, 1), (std::vector<std::string>{"alpha", "Mitte", "Zeta", ""}));
        m.SetSortColumn(4); // created: 2070 (".70" in 2026) > 2003 > 1998
        EXPECT_EQ(Column(m, 0), (std::vector<std::string>{"gamma.qz3", "Beta.qz3", "alpha.qz3", "fremd.qz3"}));
        // A second click on the same column changes nothing.
        const auto before = Column(m, 0);
        // Header sections count from 0, so section 3 is sort column 4, which is already in force.
        emit m.lvProj->header()->sectionClicked(3);
        EXPECT_EQ(Column(m, 0), before);
    }
    // Read once the window is gone: the last column chosen has replaced the "3" stored at the
    // start.
    EXPECT_EQ(App().Settings.ReadString("projmanager.sortby", ""), "4");
}

// Reports every removal as failed and leaves the disk alone, which brings up the failure message
// without needing a locked file.
class FailingOps : public TProjFileOps {
public:
    bool RemoveFile(const std::string&) override { return false; }
    bool RemoveFolder(const std::string&) override { return false; }
};

TEST_F(ProjManagerTest, DeleteNeedsTwoYesAndReportsFailure)
{
    TFProjManager m;
    m.Setup();
    Select(m, "Beta.qz3");
    // Answers are used in order, so the No falls on the second question and must still stop the
    // deletion.
    ui.messageAnswers = {MsgResult::Yes, MsgResult::No};
    m.btnDel->click();
    EXPECT_TRUE(FileExists(dir + "proj/Beta.qz3"));

    FailingOps failing;
    m.SetFileOps(&failing);
    ui.messageAnswers = {MsgResult::Yes, MsgResult::Yes};
    m.btnDel->click();
    EXPECT_TRUE(Shown("projmanager.msg_del_failed"));
    EXPECT_EQ(m.lvProj->topLevelItemCount(), 4); // re-read: the project is still there

    TProjFileOps real;
    m.SetFileOps(&real);
    // The list was read again after the failed attempt, so the row has to be selected anew.
    Select(m, "Beta.qz3");
    ui.messageAnswers = {MsgResult::Yes, MsgResult::Yes};
    m.btnDel->click();
    EXPECT_FALSE(FileExists(dir + "proj/Beta.qz3"));
    // The folder of the same base name goes with the file, while proj/ itself must stay.
    EXPECT_FALSE(std::filesystem::exists(dir + "proj/Beta"));
    EXPECT_EQ(m.lvProj->topLevelItemCount(), 3);
    EXPECT_TRUE(std::filesystem::is_directory(dir + "proj"));
}

TEST_F(ProjManagerTest, DeleteRefusesOpenProjectAndProjFolderItself)
{
    // Setting the path is enough to make gamma count as open; no project is loaded.
    Project().FileName = dir + "proj/gamma.qz3";
    WriteText(dir + "proj/.qz3", ProjectFile("leer", "", ""));
    TFProjManager m;
    m.Setup();
    Select(m, "gamma.qz3");
    m.btnDel->click();
    EXPECT_TRUE(Shown("projmanager.msg_del_opened"));
    EXPECT_TRUE(FileExists(dir + "proj/gamma.qz3"));
    // ".qz3" is no project name the list offers (its folder would be proj/).
    for (const auto& name : Column(m, 0))
        EXPECT_NE(name, ".qz3");
    EXPECT_TRUE(FileExists(dir + "proj/.qz3"));
}

TEST_F(ProjManagerTest, DuplicateCopiesFileAndFolder)
{
    TFProjManager m;
    m.Setup();
    Select(m, "Beta.qz3");
    ui.inputAnswers = {"garten"};
    m.btnDuplicate->click();
    // The name is typed without an extension: the file becomes garten.qz3 and the folder garten.
    // The content is copied unchanged, so the caption inside stays "alpha".
    EXPECT_EQ(ReadText(dir + "proj/garten.qz3"), ReadText(dir + "proj/Beta.qz3"));
    EXPECT_EQ(ReadText(dir + "proj/garten/bilder/haus.png"), "png");
    EXPECT_EQ(m.lvProj->topLevelItemCount(), 5);
}

TEST_F(ProjManagerTest, ZipLeavesTransferSettingsOut)
{
    TFProjManager m;
    m.Setup();
    Select(m, "Beta.qz3");
    const std::string zip = dir + "Beta.zip";
    ui.fileAnswers = {zip};
    m.mnuZIP->trigger();
    EXPECT_TRUE(Shown("projmanager.msg_zip_saved"));
    const std::string list = dir + "list.txt";
    // Needs the unzip tool on the machine. std::system gives back only a status, so the listing
    // goes through a file; without it the checks below would mean nothing, hence ASSERT.
    ASSERT_EQ(std::system(("unzip -l '" + zip + "' > '" + list + "'").c_str()), 0);
    const std::string names = ReadText(list);
    EXPECT_NE(names.find("Beta.qz3"), std::string::npos);
    EXPECT_NE(names.find("Beta/bilder/haus.png"), std::string::npos);
    // SetUp put a password into this file, so it must not travel with the archive.
    EXPECT_EQ(names.find("transfer.dat"), std::string::npos);
}

TEST_F(ProjManagerTest, NewCreatesAndOpens)
{
    TFProjManager m;
    m.Setup();
    ui.inputAnswers = {"Neubau"};
    m.btnAdd->click();
    // The manager only creates the file and hands back flag and path; loading the project is left
    // to the caller.
    EXPECT_TRUE(m.OpenFlag());
    EXPECT_EQ(m.SelectedPath(), dir + "proj/Neubau.qz3");
    EXPECT_TRUE(FileExists(m.SelectedPath()));
    EXPECT_TRUE(Project().FileName.empty()); // the open project is not touched
}

TEST_F(ProjManagerTest, ARefusedNameIsOfferedAgainForCorrection)
{
    TFProjManager m;
    m.Setup();
    // A blank, then an existing project, then a good name.
    ui.inputAnswers = {"Neu bau", "alpha", "Neubau"};
    m.btnAdd->click();
    std::vector<std::string> offered;
    // For an input box the first logged argument is the text it was offered with: empty at first,
    // then each refused name.
    for (const auto& c : ui.calls)
        if (c.what == "input")
            offered.push_back(c.args.at(0));
    EXPECT_EQ(offered, (std::vector<std::string>{"", "Neu bau", "alpha"}));
    EXPECT_TRUE(Shown("msg.proj_wrong_name"));
    EXPECT_TRUE(Shown("msg.proj_exist"));
    EXPECT_TRUE(m.OpenFlag());
    EXPECT_EQ(m.SelectedPath(), dir + "proj/Neubau.qz3");
}

TEST_F(ProjManagerTest, CancelOnTheOfferedAgainBoxCreatesNothing)
{
    TFProjManager m;
    m.Setup();
    ui.inputAnswers = {"Neu bau"}; // then Cancel
    m.btnAdd->click();
    EXPECT_FALSE(m.OpenFlag());
    EXPECT_FALSE(FileExists(dir + "proj/Neu bau.qz3"));
}

TEST_F(ProjManagerTest, EmptyFolderDisablesCommands)
{
    for (const char* f : {"alpha.qz3", "Beta.qz3", "gamma.qz3", "fremd.qz3"})
        std::remove((dir + "proj/" + f).c_str());
    TFProjManager m;
    m.Setup();
    // The folder proj/Beta is still there, but a folder without its .qz3 file makes no row.
    EXPECT_EQ(m.lvProj->topLevelItemCount(), 0);
    EXPECT_FALSE(m.btnOpen->isEnabled());
    EXPECT_FALSE(m.btnDel->isEnabled());
    EXPECT_FALSE(m.btnDuplicate->isEnabled());
}

} // namespace
} // namespace qz
