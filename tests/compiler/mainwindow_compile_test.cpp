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
