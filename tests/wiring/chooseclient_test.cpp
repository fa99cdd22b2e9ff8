// The client design picker on a designs folder of hand-made cases.
#include "editors/visu/chooseclient.h"
#include "shell/shellfixture.h"

#include <QPushButton>
#include <QTreeWidget>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qz {
namespace {

using qztest::WriteText;
namespace fs = std::filesystem;

// Builds a fresh designs folder of good, malformed and unreadable cases before each test, then
// checks the scan alone and the picker window on top of it. The scan tests compare name and folder
// pairs, so both the rows and their order count. The picker tests change the folder first and call
// ScanDesigns afterwards, because the list shows the disk as it was at that call.
class ChooseClientTest : public qztest::ShellTest {
protected:
    std::string designs;
    void SetUp() override
    {
        ShellTest::SetUp();
        designs = dir + "designs/";
        fs::remove_all(designs);
        WriteText(designs + "gut/client.qzc", "!QZCLIENT\n# Kommentar\n0|1.1\n1|Gut|Gutes Design|0|1\n2|0\n");
        WriteText(designs + "zweit/client.qzc", "!QZCLIENT\n1|Gut|Noch eins|0|1\n");
        // An empty description still gives a row; only choosing it is refused.
        WriteText(designs + "leer/client.qzc", "!QZCLIENT\n1|Ohne||0|1\n");
        // The marker must match in case and start the file: this one and the blank-led one below
        // give no row and do not count as unreadable.
        WriteText(designs + "marke/client.qzc", "!qzclient\n1|Marke|Falsche Marke\n");
        WriteText(designs + "blank/client.qzc", " !QZCLIENT\n1|Blank|Blank davor\n");
        WriteText(designs + "ohne1/client.qzc", "!QZCLIENT\n0|1.1\n2|0\n");
        WriteText(designs + "gesperrt/client.qzc", "!QZCLIENT\n1|Gesperrt|Nicht lesbar\n");
        fs::create_directories(designs + "keindesign");
        WriteText(designs + "lose.qzc", "!QZCLIENT\n1|Lose|Datei im Ordner\n");
        ::chmod((designs + "gesperrt/client.qzc").c_str(), 0);
    }
    // Also runs after a failed assertion. Where a test removed the folder, the chmod merely fails
    // and its result is ignored.
    void TearDown() override
    {
        ::chmod((designs + "gesperrt/client.qzc").c_str(), 0644);
        ShellTest::TearDown();
    }
    std::vector<std::string> names(const TDesignScan& s)
    {
        std::vector<std::string> n;
        for (const auto& r : s.rows)
            n.push_back(r.name + "/" + r.folder);
        return n;
    }
};

TEST_F(ChooseClientTest, ListsOnlyUsableDesignsAndCountsUnreadableOnes)
{
    // Equal names both stay, told apart by folder. The order follows the name: "leer" sorts before
    // "zweit" as a folder, yet Ohne comes last.
    const std::vector<std::string> expected{"Gut/gut", "Gut/zweit", "Ohne/leer"};
    if (::geteuid() != 0) {
        const TDesignScan s = ScanDesignFolder(designs);
        EXPECT_EQ(names(s), expected);
        EXPECT_EQ(s.unreadable, 1);
        return;
    }
    // An administrator reads every file: the scan runs as nobody.
    // The test's own folder only; the temporary folder above is open to all.
    ::chmod(dir.c_str(), 0755);
    // Only directories are opened up; the locked file keeps mode 0.
    for (const auto& e : fs::recursive_directory_iterator(designs))
        if (e.is_directory())
            ::chmod(e.path().c_str(), 0755);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group goes first, since after setuid the process may no longer change it. Exit code
        // 90 means the switch failed, 99 wrong rows, and 10 plus the unreadable count a match, so
        // one locked design gives 11.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(90);
        const TDesignScan s = ScanDesignFolder(designs);
        ::_exit(names(s) == expected ? 10 + s.unreadable : 99);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 11) << "rows as expected and one unreadable design";
}

TEST_F(ChooseClientTest, PicksOnlyARowWithNameAndDescription)
{
    ::chmod((designs + "gesperrt/client.qzc").c_str(), 0644);
    TFChooseClient f;
    f.ScanDesigns();
    // The three usable designs plus Gesperrt, readable since the chmod above.
    ASSERT_EQ(f.lvClients->topLevelItemCount(), 4);
    EXPECT_TRUE(f.lvClients->isColumnHidden(2));
    EXPECT_TRUE(f.lvClients->isColumnHidden(3));
    // Nothing selected: OK says so and the picker stays.
    f.btnOk->click();
    EXPECT_TRUE(Shown("getclient.err_noclient"));
    EXPECT_FALSE(f.Chosen());
    // No description: not to be chosen, a double-click says nothing.
    QTreeWidgetItem* empty = f.lvClients->findItems("Ohne", Qt::MatchExactly).value(0);
    ASSERT_NE(empty, nullptr);
    f.lvClients->setCurrentItem(empty);
    // Drops the message from the OK click, so the count below covers Accept alone.
    ui.calls.clear();
    f.Accept(false);
    EXPECT_FALSE(f.Chosen());
    EXPECT_EQ(ui.CountCalls("message"), 0);
    QTreeWidgetItem* good = f.lvClients->findItems("Gesperrt", Qt::MatchExactly).value(0);
    ASSERT_NE(good, nullptr);
    f.lvClients->setCurrentItem(good);
    f.btnOk->click();
    ASSERT_TRUE(f.Chosen());
    // Holds file path, folder, name and description, in that order.
    const std::vector<std::string> r = f.Result();
    EXPECT_EQ(r[1], "gesperrt");
    EXPECT_EQ(r[2], "Gesperrt");
    EXPECT_EQ(r[3], "Nicht lesbar");
    EXPECT_TRUE(r[0].ends_with("designs/gesperrt/client.qzc")) << r[0];
}

TEST_F(ChooseClientTest, AMissingDesignsFolderGivesAnEmptyList)
{
    fs::remove_all(designs);
    TFChooseClient f;
    f.ScanDesigns();
    EXPECT_EQ(f.lvClients->topLevelItemCount(), 0);
    f.btnOk->click();
    EXPECT_TRUE(Shown("getclient.err_noclient"));
}

} // namespace
} // namespace qz
