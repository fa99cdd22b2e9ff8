// Check and Transfer from the main window with the real compiler, on the
// shipped demo project.
#include "shell/shellfixture.h"

#include "core/app/edition.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "shell/compilerlink.h"
#include "shell/editorwiring.h"
#include "shell/mainwindow.h"

#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <map>

using namespace qz;

namespace {

class MainWindowCompile : public qztest::ShellTest {
protected:
    std::unique_ptr<TFMain> w;
    std::vector<int> transfers;

    void SetUp() override
    {
        ShellTest::SetUp();
        const std::string dist = std::string(QZ_SOURCE_DIR) + "/dist/";
        for (const char* f : {"dat/minmax.txt", "dat/logstruc.txt", "dat/logik.dat"})
            qztest::fs::copy_file(dist + f, dir + f);
        qztest::fs::copy(dist + "pin", dir + "pin", qztest::fs::copy_options::recursive);
        qztest::fs::copy(dist + "tdaten", dir + "tdaten", qztest::fs::copy_options::recursive);
        App().ReadLogicGates();
        App().ReadDataTypes();
        SetEdition(TEdition::Larivo);
        InstallStartupWiring();
        SetTransferDialogRunner([this](QWidget*, int mode, int) { transfers.push_back(mode); });
        w = std::make_unique<TFMain>();
        ASSERT_TRUE(w->OpenProject(Demo()));
        ui.calls.clear();
    }
    void TearDown() override
    {
        w.reset();
        SetCompilerFactory(nullptr);
        SetTransferDialogRunner(nullptr);
        ShellTest::TearDown();
    }
};

TEST_F(MainWindowCompile, DemoProjectChecksCleanAndTransfers)
{
    w->tbCheck->click();
    std::string rows;
    for (int k = 0; k < w->lvError->topLevelItemCount(); ++k)
        rows += FromQ(w->lvError->topLevelItem(k)->text(0)) + " / " + FromQ(w->lvError->topLevelItem(k)->text(1)) + "\n";
    ASSERT_EQ(w->lvError->topLevelItemCount(), 0) << rows << qztest::ReadText(dir + "dat/lastcheck.txt").substr(0, 0);
    EXPECT_TRUE(Shown("msg.no_error"));
    const std::string check = qztest::ReadText(dir + "dat/lastcheck.txt");
    EXPECT_EQ(check.rfind("# stamm-datei:", 0), 0u);
    EXPECT_FALSE(FileExists(dir + "tdaten/stamm.dat")); // Check writes no master data

    w->tbTransmit->click();
    EXPECT_EQ(transfers, std::vector<int>{1});
    const std::string stamm = qztest::ReadText(dir + "tdaten/stamm.dat");
    // Written after lastcheck.txt: both header pairs stand at its top.
    const auto lines = SplitLines(stamm);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("# stamm-datei:", 0), 0u);
    EXPECT_EQ(lines[1].rfind("# generiert am", 0), 0u);
    EXPECT_EQ(lines[2].rfind("# stamm-datei:", 0), 0u);
    EXPECT_EQ(lines[3].rfind("# generiert am", 0), 0u);
    EXPECT_TRUE(FolderExists(dir + "tdaten/dat/isdn"));
    // Every main editor of the demo has an example that reaches the server.
    std::map<std::string, int> records;
    for (const std::string& l : lines)
        if (!l.empty() && l[0] != '#')
            ++records[l.substr(0, l.find('|'))];
    const std::pair<const char*, int> least[] = {
        {"4000", 12}, // bus objects
        {"1070", 1},  // time switch
        {"1071", 2},  // its commands
        {"4012", 1},  // scene
        {"4013", 3},  // its actors
        {"1040", 1},  // camera
        {"4100", 1},  // data archive
        {"4101", 2},  // its items
        {"8014", 2},  // menu pages
        {"8017", 6},  // menu items
        {"8022", 5},  // their functions
        {"8020", 3},  // their commands
        {"8029", 2},  // query pages
        {"8030", 3},  // query items
        {"8005", 1},  // user
        {"8013", 1},  // with start pages
        {"6001", 2},  // logic blocks
        {"6003", 3},  // wired inputs
        {"6004", 1},  // an output to a bus object
        {"8065", 30}, // layout keys of the design
        {"8074", 15}, // font roles
    };
    for (const auto& [kind, n] : least)
        EXPECT_GE(records[kind], n) << "records " << kind;
}

TEST_F(MainWindowCompile, ErrorsFillTheListAndStopTheTransfer)
{
    // A bus object whose group address is no address.
    ASSERT_GT(Project().AddLine("11002|900|Licht|1|0|0|0|0|0|0|0|0|0|0|1/x/1|0|0|0|0|0|0", true), 0);
    App().Settings.WriteString("save_before_trans", "3");
    w->tbTransmit->click();
    EXPECT_TRUE(transfers.empty());
    EXPECT_GT(w->lvError->topLevelItemCount(), 0);
    EXPECT_FALSE(FileExists(dir + "tdaten/stamm.dat"));
    EXPECT_EQ(w->pcDetail->currentWidget(), w->tsErr);
}

} // namespace
