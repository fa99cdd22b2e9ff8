// The main window on a program folder of its own: project commands with
// scripted answers, the lists, the editor bar and the launch tables.
#include "shell/compilerlink.h"
#include "core/app/edition.h"
#include "shell/mainwindow.h"
#include "shell/projmanager.h"
#include "shellfixture.h"

#include <QLabel>
#include <QTest>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace qz {
namespace {

using qztest::Find;
using qztest::ReadText;
using qztest::WriteText;

// Builds a fresh TFMain for each test and swaps its Launch hook for a recorder, so opening an
// editor leaves a TLaunchCall in launched instead of a window. Messages, inputs and modal dialogs
// are answered through the inherited ui, whose calls list tells which ones came up.
class MainWindowTest : public qztest::ShellTest {
protected:
    std::unique_ptr<TFMain> w;
    std::vector<TLaunchCall> launched;

    void SetUp() override
    {
        ShellTest::SetUp();
        SetEdition(TEdition::Larivo);
        w = std::make_unique<TFMain>();
        w->Launch = [this](const TLaunchCall& c) { launched.push_back(c); };
    }
    void TearDown() override
    {
        // The window goes first, while the fixture that its Launch hook points to is still set up.
        // The factory and the runner are then cleared, because CheckAndTransfer installs lambdas
        // that refer to its local variables; left in place, they would dangle in the next test.
        w.reset();
        SetCompilerFactory(nullptr);
        SetTransferDialogRunner(nullptr);
        ShellTest::TearDown();
    }
    void OpenDemo()
    {
        // A failed ASSERT leaves this helper but not the calling test, which runs on. Clearing the
        // calls afterwards lets a test count just the dialogs of its own actions.
        ASSERT_TRUE(w->OpenProject(Demo()));
        ui.calls.clear();
    }
    QTreeWidget* Errors() { return w->lvError; }
    QTreeWidget* History() { return w->lvHistory; }
};

TEST_F(MainWindowTest, OpensDemoWithCaptionsDesktopAndBar)
{
    OpenDemo();
    EXPECT_EQ(Project().Caption, "Demo-Haus");
    EXPECT_TRUE(w->windowTitle().endsWith("- [Demo.qz3]")) << w->windowTitle().toStdString();
    EXPECT_EQ(w->lblProjCaption->text(), "Demo-Haus");
    EXPECT_TRUE(w->lblProjNotice->text().contains("\r\n"));
    EXPECT_EQ(w->lvDesktop->count(), 4);
    EXPECT_EQ(w->gxDesignBar->GroupCount(), 9);
    EXPECT_FALSE(w->tbSave->isEnabled());
}

TEST_F(MainWindowTest, FailedOpenKeepsProjectListsAndModifiedMark)
{
    OpenDemo();
    Project().SetModified();
    w->AddHistoryEntry("Licht", 5, 11002, -1);
    WriteText(dir + "proj/Bad.qz3", "no project at all\r\n");
    // The project manager comes back; the user closes it without choosing.
    int managers = 0;
    ui.onModal = [&](QDialog& d) {
        managers += d.objectName() == "FProjManager";
        return 0;
    };
    EXPECT_FALSE(w->OpenProject(dir + "proj/Bad.qz3"));
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(Project().Caption, "Demo-Haus");
    EXPECT_EQ(Project().FileName, Demo());
    EXPECT_TRUE(Project().Modified);
    EXPECT_TRUE(w->tbSave->isEnabled());
    ASSERT_EQ(History()->topLevelItemCount(), 1);
    EXPECT_EQ(History()->topLevelItem(0)->text(0), "Licht");
    EXPECT_TRUE(w->windowTitle().contains("Demo.qz3"));
}

TEST_F(MainWindowTest, OpenWithCancelOnAskSaveShowsNoManager)
{
    OpenDemo();
    Project().SetModified();
    ui.messageAnswers = {MsgResult::Cancel};
    w->tbOpen->click();
    // The question about unsaved changes comes before the manager, so Cancel ends the command with
    // no modal window opened.
    EXPECT_EQ(ui.CountCalls("modal"), 0);
    EXPECT_TRUE(Shown("msg.ask_save"));
}

TEST_F(MainWindowTest, OpenThroughManagerSwapsProject)
{
    OpenDemo();
    // A second project, made by duplicating the demo's file.
    std::filesystem::copy_file(Demo(), dir + "proj/Zwei.qz3");
    // The script plays the user: it finds the copy by the file name in column 0, selects it and
    // clicks Open. The copy has the demo's content, so the file name is what tells the two
    // projects apart afterwards.
    ui.onModal = [&](QDialog& d) {
        auto* m = dynamic_cast<TFProjManager*>(&d);
        EXPECT_NE(m, nullptr);
        auto* list = m->lvProj;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == "Zwei.qz3")
                list->setCurrentItem(list->topLevelItem(i));
        m->btnOpen->click();
        return 1;
    };
    w->tbOpen->click();
    EXPECT_EQ(Project().FileName, dir + "proj/Zwei.qz3");
}

TEST_F(MainWindowTest, FailedSaveAfterYesCancelsClose)
{
    OpenDemo();
    // The folder does not exist, so writing fails after the user has answered Yes. The window then
    // has to stay open, which shows as false from close().
    Project().FileName = dir + "missing-folder/Demo.qz3";
    Project().SetModified();
    ui.messageAnswers = {MsgResult::Yes};
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(Project().Modified);
    EXPECT_TRUE(w->tbSave->isEnabled());
    // The settings were written before the question; the library was not asked.
    EXPECT_TRUE(FileExists(dir + "dat/exp.txt"));
    EXPECT_FALSE(Shown("msg.ask_globlib"));
}

TEST_F(MainWindowTest, CloseWithYesSavesAndStoresLastProject)
{
    OpenDemo();
    Project().Caption = "Ge\xE4ndert";
    Project().SetModified();
    ui.messageAnswers = {MsgResult::Yes};
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(Project().Modified);
    // The umlaut is the single byte E4 in the file, and the bars around the caption make sure that
    // it is stored as a whole field.
    EXPECT_NE(ReadText(Demo()).find("|Ge\xE4ndert|"), std::string::npos);
    EXPECT_NE(ReadText(dir + "dat/exp.txt").find("lastproject=" + Demo()), std::string::npos);
}

TEST_F(MainWindowTest, CloseWithCancelKeepsWindowButWritesSettings)
{
    OpenDemo();
    Project().SetModified();
    ui.messageAnswers = {MsgResult::Cancel};
    EXPECT_FALSE(w->close());
    EXPECT_NE(ReadText(dir + "dat/exp.txt").find("lastproject="), std::string::npos);
}

TEST_F(MainWindowTest, NewProjectIsCreatedCheckedAndOpen)
{
    OpenDemo();
    w->AddHistoryEntry("alt", 1, 11002, 0);
    // The typed name becomes both the file Garten.qz3 and a folder Garten beside it, and the
    // window changes over to the new project with an empty history.
    ui.inputAnswers = {"Garten"};
    w->tbNewProject->click();
    EXPECT_EQ(Project().FileName, dir + "proj/Garten.qz3");
    EXPECT_TRUE(FileExists(dir + "proj/Garten.qz3"));
    EXPECT_TRUE(std::filesystem::is_directory(dir + "proj/Garten"));
    EXPECT_EQ(History()->topLevelItemCount(), 0);
    EXPECT_TRUE(FileExists(dir + "dat/lastcheck.txt")); // the silent check ran
    EXPECT_FALSE(Shown("msg.no_error"));
    EXPECT_TRUE(w->windowTitle().contains("Garten.qz3"));
}

TEST_F(MainWindowTest, SaveIsRefusedForTemplateAndWithoutFile)
{
    OpenDemo();
    // Two refusals are tried: a project without a file name, and one whose file is the template
    // default.qzv. Both return false with no dialog, and the template's content must be the same
    // as before.
    Project().FileName.clear();
    EXPECT_FALSE(w->SaveProject());
    Project().FileName = dir + "default.qzv";
    const std::string before = ReadText(dir + "default.qzv");
    EXPECT_FALSE(w->SaveProject());
    EXPECT_EQ(ReadText(dir + "default.qzv"), before);
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(MainWindowTest, HistoryKeeps200NewestAndRenamesRepeatedObject)
{
    OpenDemo();
    // One entry more than the limit of 200: new rows go on top, so "Objekt 201" stands in row 0,
    // and "Objekt 1" drops off the end, leaving "Objekt 2" in row 199.
    for (int i = 1; i <= 201; ++i)
        w->AddHistoryEntry("Objekt " + std::to_string(i), i, 11002, 0);
    ASSERT_EQ(History()->topLevelItemCount(), 200);
    EXPECT_EQ(History()->topLevelItem(0)->text(0), "Objekt 201");
    EXPECT_EQ(History()->topLevelItem(199)->text(0), "Objekt 2");
    EXPECT_EQ(History()->topLevelItem(0)->text(TFMain::colId), "201");

    // Through the project object: the same object twice renames the top row.
    History()->clear();
    // The stored line begins with type and id, 13001|77, while SetLineWithHistory takes the id
    // first. Its second call meets the same object in the top row, so it changes that row's
    // caption and adds no row.
    const int index = Project().AddLine("13001|77|Benutzer\\Anna", false);
    Project().SetLineWithHistory(77, 13001, index, "13001|77|Benutzer\\Anna");
    Project().SetLineWithHistory(77, 13001, index, "13001|77|Benutzer\\Berta");
    ASSERT_EQ(History()->topLevelItemCount(), 1);
    EXPECT_EQ(History()->topLevelItem(0)->text(TFMain::colType), "13001");
    EXPECT_TRUE(w->tbSave->isEnabled());
}

TEST_F(MainWindowTest, ErrorListFromLinesOfThreeFourAndFiveFields)
{
    OpenDemo();
    const int index = Project().AddLine("13001|77|Benutzer\\Anna", false);
    (void)index;
    // The compiler's object errors end in an empty fifth field.
    w->FillErrorList({"0|16200|276", "77|13001|12|3", "77|13001|42|2|Ein Text", "77|13001|126|0|"});
    ASSERT_EQ(Errors()->topLevelItemCount(), 4);
    auto row = [&](int i, int c) { return Errors()->topLevelItem(i)->text(c).toStdString(); };
    EXPECT_EQ(row(0, TFMain::colSub1), "");
    EXPECT_EQ(row(0, TFMain::colExtra), "0");
    EXPECT_EQ(row(1, TFMain::colSub1), Project().GetObjectCaptionDef(77, 13001, ""));
    EXPECT_EQ(row(1, TFMain::colExtra), "3");
    EXPECT_EQ(row(2, TFMain::colSub1), "Ein Text");
    EXPECT_EQ(row(2, TFMain::colId), "77");
    EXPECT_EQ(row(2, TFMain::colType), "13001");
    EXPECT_EQ(row(2, TFMain::colExtra), "2");
    // Checked for being non-empty first: the lookup falls back to an empty string, so a failed one
    // would let the comparison below pass with nothing shown. An empty fifth field counts as
    // absent, and the object's caption is used.
    EXPECT_FALSE(row(3, TFMain::colSub1).empty());
    EXPECT_EQ(row(3, TFMain::colSub1), Project().GetObjectCaptionDef(77, 13001, ""));
    EXPECT_TRUE(w->pcDetail->tabText(1).endsWith(" *"));
}

// Refused deletes one after the other: the error tab's mark follows the rows
// each time, whichever tab showed before.
TEST_F(MainWindowTest, ErrorTabMarkFollowsTheUseRows)
{
    OpenDemo();
    w->show();
    const QString plain = w->pcDetail->tabText(w->pcDetail->indexOf(w->tsErr));
    ASSERT_FALSE(plain.endsWith(" *"));
    // The text holds single-byte umlauts and the byte 80, and the literal is split before e, which
    // would otherwise be read as part of the escape \xDF.
    const std::vector<TQz2MainLink::TUseRow> rows = {{"Ablauf A Gr\xFC\xDF" "e \x80", 5, 13001, 0}};
    struct TCase {
        bool errorTabFirst; // the error tab showed before
        bool found;
        bool marked;
    };
    // The cases run on one window, so each starts from the mark the one before left. The third
    // repeats the second to show that the star is not added twice, the fourth has no rows and must
    // take it away, and the fifth brings it back.
    const TCase cases[] = {
        {false, true, true}, {true, true, true}, {true, true, true}, {true, false, false}, {false, false, true},
    };
    for (const TCase& c : cases) {
        w->pcDetail->setCurrentIndex(c.errorTabFirst ? w->pcDetail->indexOf(w->tsErr) : 0);
        w->ShowUseRows(c.found ? rows : std::vector<TQz2MainLink::TUseRow>{});
        EXPECT_EQ(w->pcDetail->currentWidget(), w->tsErr);
        EXPECT_EQ(w->pcDetail->tabText(w->pcDetail->indexOf(w->tsErr)), c.marked ? plain + " *" : plain)
            << c.errorTabFirst << c.found;
    }
}

TEST_F(MainWindowTest, DoubleClickOnRowCallsTheLauncherOfItsType)
{
    OpenDemo();
    // A row's type picks the launcher, and its id and extra become arguments in an order that
    // depends on the type. Id 6 with extra 2 gives {2, 6, 0} for 17101 but {6, 2, 0} for 17501,
    // and with id 30 and extra 12 type 20101 passes 12 while 20109 passes 30.
    struct Case {
        int type, id, extra;
        TLaunchCall call;
    } cases[] = {
        {10014, 1, 0, {"ShowSystemListEditor", {0, 0}}},
        {10026, 1, 0, {"ShowSystemTextEditor", {}}},
        {11003, 9, 0, {"ShowCommObjectEditor", {9}}},
        {12001, 4, 0, {"PickMenuItem", {4, 0}}},
        {16512, 3, 0, {"ShowSystemListEditor", {2, 3}}},
        {16523, 3, 0, {"ShowSystemListEditor", {1, 2}}},
        {16531, 3, 0, {"ShowSystemListEditor", {0, 1}}},
        {17101, 6, 2, {"PickDynamicText", {2, 6, 0}}},
        {17501, 6, 2, {"PickFont", {6, 2, 0}}},
        {18101, 8, 1, {"ShowBackgroundEditor", {1, 8}}},
        {20101, 30, 12, {"ShowGraphicalLogicEditor", {12}}},
        {20109, 30, 12, {"ShowGraphicalLogicEditor", {30}}},
        {24200, 5, 0, {"PickTelephoneAlarm", {5, 0}}},
        {25002, 5, 0, {"ShowAgfeoEditor", {5}}},
        {99001, 10011, 0, {"ShowProjectSettings", {10011}}},
    };
    for (const Case& c : cases) {
        launched.clear();
        w->ClearErrorList();
        w->AddObjectErrorRow("Fehler", c.id, c.type, c.extra);
        Errors()->setCurrentItem(Errors()->topLevelItem(0));
        // Emitting the signal tests the connection as well as the handler; the calls further down
        // go to lvErrorDblClick directly.
        emit Errors()->itemDoubleClicked(Errors()->topLevelItem(0), 0);
        ASSERT_EQ(launched.size(), 1u) << c.type;
        EXPECT_EQ(launched[0], c.call) << c.type;
    }
    // History rows open the same way; notes and unknown types open nothing.
    launched.clear();
    w->AddHistoryEntry("Zeit", 14, 14010, 0);
    History()->setCurrentItem(History()->topLevelItem(0));
    w->lvErrorDblClick(History());
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (TLaunchCall{"ShowTimerEditor", {14}}));
    launched.clear();
    w->ClearErrorList();
    w->AddErrorMessage("Hinweis");
    w->AddObjectErrorRow("?", 1, 12345, 0);
    for (int i = 0; i < 2; ++i) {
        Errors()->setCurrentItem(Errors()->topLevelItem(i));
        w->lvErrorDblClick(Errors());
    }
    EXPECT_TRUE(launched.empty());
}

TEST_F(MainWindowTest, EditorCodesOpenTheirLaunchers)
{
    OpenDemo();
    EXPECT_EQ(LaunchCallForCode(101, false, false), (TLaunchCall{"ShowProjectSettings", {0}}));
    EXPECT_EQ(LaunchCallForCode(111, false, false), (TLaunchCall{"ShowSystemListEditor", {-1, 0}}));
    EXPECT_EQ(LaunchCallForCode(138, false, false), LaunchCallForCode(119, false, false));
    // The two flags switch codes on: 103 needs the first one and 112 the second, and without it
    // the call comes back with an empty launcher.
    EXPECT_TRUE(LaunchCallForCode(103, false, true).launcher.empty());
    EXPECT_EQ(LaunchCallForCode(103, true, false).launcher, "ShowLogicBlockEditor");
    EXPECT_TRUE(LaunchCallForCode(112, true, false).launcher.empty());
    EXPECT_TRUE(LaunchCallForCode(100, true, true).launcher.empty());
    for (int code = 101; code <= 138; ++code)
        EXPECT_FALSE(LaunchCallForCode(code, true, true).launcher.empty()) << code;

    // A click in the bar: group 3 (Logik), item 1 is code 131.
    w->gxDesignBar->setCurrentIndex(2);
    w->gxDesignBar->ClickItem(0);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (TLaunchCall{"ShowGraphicalLogicEditor", {0}}));
    // The desktop: a real double click on a link opens its code once, and
    // so does Enter.
    launched.clear();
    w->show();
    w->lvDesktop->setCurrentRow(1);
    // The rectangle is in viewport coordinates, so the mouse events below go to the viewport and
    // not to the list itself.
    const QPoint at = w->lvDesktop->visualItemRect(w->lvDesktop->item(1)).center();
    // As the system delivers it: a click, then the double click.
    QTest::mouseClick(w->lvDesktop->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w->lvDesktop->viewport(), Qt::LeftButton, {}, at);
    // The click that precedes the double click must not open the editor too, hence exactly one
    // call.
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].launcher, "ShowCommObjectEditor");
    launched.clear();
    QTest::keyClick(w->lvDesktop, Qt::Key_Return);
    EXPECT_EQ(launched.size(), 1u);
}

TEST_F(MainWindowTest, DesktopLinksAddOnceAndDelete)
{
    OpenDemo();
    // mnuLink works on LinkCode, so the test sets it in place of a pick by the user. The desktop
    // count goes from 4 to 5, stays there, and returns to 4.
    w->LinkCode = 109;
    w->mnuLink->trigger();
    EXPECT_EQ(w->lvDesktop->count(), 5);
    w->mnuLink->trigger(); // already linked
    EXPECT_EQ(w->lvDesktop->count(), 5);
    EXPECT_TRUE(Project().Modified);
    w->lvDesktop->setCurrentRow(0);
    w->mnuDeleteLink->trigger();
    EXPECT_EQ(w->lvDesktop->count(), 4);
    EXPECT_EQ(Project().DesktopCount, 4);
}

// Replaces the real compiler: it reports the errors it was given and compiles nothing. Run can
// throw to imitate a breakdown, and WriteToFile writes a real file with fixed content, so a test
// can tell by the file's existence whether a run got that far.
class FakeCompiler : public TQz2Compiler {
public:
    std::vector<std::string> errors;
    bool throws = false;
    void PrepareOutputFolders() override {}
    void Run(bool, bool, const std::function<void(const std::string&)>&) override
    {
        if (throws)
            throw std::runtime_error("kaputt");
    }
    bool WriteToFile(const std::string& path) override { return WriteFileAtomic(path, "out\r\n").ok; }
    int GetErrorCount() const override { return int(errors.size()); }
    std::vector<std::string> ErrorLines() const override { return errors; }
};

TEST_F(MainWindowTest, CheckAndTransfer)
{
    OpenDemo();
    std::vector<std::string> errors;
    bool throws = false;
    // errors and throws are captured by reference and read anew for each compiler made, so
    // changing the locals between clicks changes the next run.
    SetCompilerFactory([&] {
        auto c = std::make_unique<FakeCompiler>();
        c->errors = errors;
        c->throws = throws;
        return c;
    });
    std::vector<int> transfers;
    SetTransferDialogRunner([&](QWidget*, int mode, int) { transfers.push_back(mode); });

    // Check without errors says so; Transfer does not, and sends.
    w->tbCheck->click();
    EXPECT_TRUE(Shown("msg.no_error"));
    EXPECT_TRUE(FileExists(dir + "dat/lastcheck.txt"));
    ui.calls.clear();
    w->tbTransmit->click();
    EXPECT_TRUE(ui.calls.empty()); // unmodified: nothing asked
    EXPECT_EQ(transfers, std::vector<int>{1});
    EXPECT_TRUE(FileExists(dir + "tdaten/stamm.dat"));

    // Modified, mode 2, Cancel: nothing compiled, stamm.dat untouched.
    Project().SetModified();
    ui.messageAnswers = {MsgResult::Cancel};
    // Deleted so that its absence afterwards proves that no check ran; the file from the first
    // check would hide that.
    std::remove((dir + "dat/lastcheck.txt").c_str());
    w->tbTransmit->click();
    EXPECT_TRUE(Shown("msg.save_before_trans"));
    EXPECT_FALSE(FileExists(dir + "dat/lastcheck.txt"));
    EXPECT_TRUE(FileExists(dir + "tdaten/stamm.dat"));

    // Mode 3: no question, no save; errors stop the transfer and delete stamm.dat.
    App().Settings.WriteString("save_before_trans", "3");
    errors = {"0|16200|276"};
    ui.calls.clear();
    w->tbTransmit->click();
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_TRUE(Project().Modified);
    EXPECT_FALSE(FileExists(dir + "tdaten/stamm.dat"));
    EXPECT_EQ(transfers.size(), 1u);
    EXPECT_EQ(Errors()->topLevelItemCount(), 1);
    EXPECT_EQ(w->pcDetail->currentWidget(), w->tsErr);

    // An exception in the compiler: "main.err_sys1", no transfer.
    errors.clear();
    throws = true;
    w->tbCheck->click();
    EXPECT_TRUE(Shown("main.err_sys1"));
    EXPECT_NE(Messages().back().find("kaputt"), std::string::npos);
    w->tbTransmit->click();
    EXPECT_EQ(transfers.size(), 1u);
    // After an exception in the compiler the window has to be usable again.
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(MainWindowTest, DeleteWindowPositions)
{
    App().Settings.WriteString("main.left", "5");
    App().Settings.WriteString("main.top", "6");
    App().Settings.WriteString("main.width", "700");
    w->mnuDelWinPos->trigger();
    // FindKey gives -1 for a missing key. The command removes the stored position but leaves the
    // window's width in the settings.
    EXPECT_EQ(App().Settings.FindKey("main.left"), -1);
    EXPECT_EQ(App().Settings.FindKey("main.top"), -1);
    EXPECT_NE(App().Settings.FindKey("main.width"), -1);
}

} // namespace
} // namespace qz
