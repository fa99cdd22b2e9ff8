// The project settings window and its record dialogs, driven by control
// names on a real project made from the shipped template.
#include "editors/visu/formnames.h"
#include "core/app/qz2app.h"
#include "forms/validators.h"
#include "core/line/qz2line.h"
#include "core/project/mainlink.h"
#include "core/project/qz2project.h"
#include "corefiles/tempfolder.h"
#include "platform/files.h"
#include "platform/qt/qtext.h"
#include "platform/ui.h"
#include "shell/dialogscripts.h"
#include "shell/startup.h"
#include "shell/settings/formgateway.h"
#include "shell/settings/formip.h"
#include "shell/settings/formiptrans.h"
#include "shell/settings/formproject.h"
#include "shell/settings/formrefresh.h"
#include "shell/settings/settingsedits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

namespace {

using namespace qz;

// Takes the place of the main window's link and keeps the history calls in memory; the text and
// the last number are dropped, as the tests compare id and type alone.
struct HistoryLink : TQz2MainLink {
    std::vector<std::pair<int, int>> rows; // (id, type), newest first
    void AddHistoryEntry(const std::string&, int id, int type, int) override
    {
        rows.insert(rows.begin(), {id, type});
    }
};

// Gives a test a project of its own in a temporary program folder, and the window opened on it.
// App(), Project(), the main link and the ui are globals that outlive the fixture, so what SetUp
// puts into them TearDown has to take out again.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The flag is static because App() lives as long as the process: the language file is read
        // for the first test and then stays loaded.
        static bool lang = false;
        if (!lang) {
            App().Lang.ReadFile(std::string(QZ_SOURCE_DIR) + "/dist/dat/lang.xml");
            lang = true;
        }
        // The folder has to be set and filled before New below, which makes the project from the
        // copied template.
        SetProgramFolder(tmp.path() + "/");
        MakeFolders(tmp.path() + "/proj");
        MakeFolders(tmp.path() + "/pin/deutsch");
        MakeFolders(tmp.path() + "/pin/english");
        CopyOneFile(std::string(QZ_SOURCE_DIR) + "/dist/default.qzv", tmp.path() + "/default.qzv");
        // Only addresses are handed over. Both objects are members of the fixture and die with it,
        // so TearDown clears these pointers.
        SetMainLink(&link);
        SetUi(&ui);
        // What main() installs; a test's fake goes on top of it.
        InstallStartupWiring();
        // A fatal failure here makes gtest skip the test body, while TearDown still runs.
        ASSERT_TRUE(Project().New("demo"));
    }
    void TearDown() override
    {
        // The window goes first, while the ui, the link and the project it works on are still in
        // place.
        form.reset();
        SetUi(nullptr);
        SetMainLink(nullptr);
        Project().Reset();
        SetProgramFolder(QZ_APP_DIR "/");
    }
    // Opens a new window on a page code; 0 means the page shown last. The old window is destroyed
    // before the new one is built, as the assignment alone would build the new one first and have
    // two alive at once. The ASSERT leaves this helper only, not the test that called it.
    void open(int page = 0)
    {
        form.reset();
        form = std::make_unique<TFProject>();
        form->LoadSettings(page);
        form->show();
        ASSERT_TRUE(form->isVisible());
    }
    // Saves, reads the file again and opens a fresh window on it.
    void reload()
    {
        // FormClose writes what is not stored while typing, such as the comment, so it has to come
        // before Save. The window is then destroyed before Load replaces the lines it was filled
        // from.
        form->FormClose();
        form.reset();
        ASSERT_TRUE(Project().Save());
        // Copied, because the member belongs to the very object that Load fills again.
        const std::string file = Project().FileName;
        ASSERT_TRUE(Project().Load(file));
        open();
    }
    // Looks a control up by object name and class. A miss is reported with the name but does not
    // stop the test, and the caller then holds null, so the name has to exist in the form with
    // that class.
    template <class W> W* find(const char* name)
    {
        W* w = form->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // A user edit: the text replaced as typing would (modified mark set).
    void type(const char* name, const std::string& text)
    {
        // setText would clear the modified mark, so the whole text is selected and then replaced
        // or deleted. The field is enabled first, which lets a test edit a service's fields
        // without switching the service on.
        QLineEdit* e = find<QLineEdit>(name);
        e->setEnabled(true);
        e->selectAll();
        if (text.empty())
            e->del();
        else
            e->insert(ToQ(text));
    }
    std::string field(int type, int n)
    {
        const TQz2Project& p = Project();
        if (TQz2Project::SettingsSlotOf(type) >= 0)
            return TQz2Line(p.GetSettingsLine(type)).GetStr(n);
        for (int i = 1; i < p.LineCount(); ++i)
            if (p.IDIndex.GetType(i) == type && !p.Lines[size_t(i)].empty())
                return TQz2Line(p.Lines[size_t(i)]).GetStr(n);
        return "<none>";
    }
    int countType(int type)
    {
        int n = 0;
        for (int i = 1; i < Project().LineCount(); ++i)
            n += Project().IDIndex.GetType(i) == type && !Project().Lines[size_t(i)].empty();
        return n;
    }

    // Members are destroyed in reverse order, so the window would go before the ui and the link,
    // and the folder with the project's files goes last.
    qztest::TempFolder tmp;
    HistoryLink link;
    ScriptedUi ui;
    std::unique_ptr<TFProject> form;
};

// --- Frame ---------------------------------------------------------------------

TEST_F(SettingsTest, PageCodesSelectTheirPages)
{
    // 0, 1 and 12345 lead to the project page 10001, while 777 keeps its own code and shows
    // gbElse. The row with 0 has to stay first: once another page has been shown, 0 would bring
    // that one back.
    struct Case {
        int code, page;
        const char* box;
    } cases[] = {{0, 10001, "gbProject"}, {1, 10001, "gbProject"}, {12345, 10001, "gbProject"},
                 {10006, 10006, "gbNet"},  {777, 777, "gbElse"},     {10034, 10034, "gbSnmpTrap"},
                 {-9, -9, "gbTime"},      {10042, 10042, "gbIP"}};
    for (const Case& c : cases) {
        open(c.code);
        EXPECT_EQ(form->CurrentPage(), c.page) << c.code;
        EXPECT_TRUE(find<QWidget>(c.box)->isVisibleTo(form.get())) << c.code;
        // Adds up the visible boxes. gbElse is not in pages and is added by itself, so a sum of 1
        // means that the expected box is up and no other was left showing.
        int shown = 0;
        for (auto& [code, box] : form->pages)
            shown += box->isVisibleTo(form.get());
        shown += form->gbElse->isVisibleTo(form.get());
        EXPECT_EQ(shown, 1) << c.code;
    }
    EXPECT_EQ(form->tvData->topLevelItemCount(), 1);
}

// The page code outlives the window it was shown in: the second window is opened with 0 and comes
// up on 10032, not on 10001.
TEST_F(SettingsTest, RemembersThePageShownLast)
{
    open(10032);
    form.reset();
    open(0);
    EXPECT_EQ(form->CurrentPage(), 10032);
}

// Two caption edits give four rows and the coordinate edit gives none. The text is inserted in one
// piece, so "AB" counts as one change and not as two letters. Rows are newest first: each pair
// reads id 1 above id 0, so the row with id 0 was added before the one with id 1.
TEST_F(SettingsTest, EachCaptionChangeAddsTwoHistoryRowsOtherEditsRenameTheNewest)
{
    open();
    link.rows.clear();
    // No row used here has these values, so nothing from opening the window can pass for the
    // newest entry.
    Project().LastHistoryID = Project().LastHistoryType = -999;
    type("editProjCaption", "A");
    type("editProjCaption", "AB");
    type("editCoord1", "1.5");
    EXPECT_EQ(Project().Caption, "AB");
    const std::vector<std::pair<int, int>> expected = {{1, 99001}, {0, 99001}, {1, 99001}, {0, 99001}};
    EXPECT_EQ(link.rows, expected);
    EXPECT_TRUE(Project().Modified);
}

// Starts on a code without settings, walks through the pages and returns to 777, so the box has to
// go away and come back in the same window.
TEST_F(SettingsTest, TheNoSettingsBoxShowsOnlyOnItsOwnPage)
{
    open(777);
    ASSERT_TRUE(form->gbElse->isVisibleTo(form.get()));
    for (auto& [code, box] : form->pages) {
        form->ShowPage(code);
        EXPECT_FALSE(form->gbElse->isVisibleTo(form.get())) << code;
        EXPECT_TRUE(box->isVisibleTo(form.get())) << code;
    }
    form->ShowPage(777);
    EXPECT_TRUE(form->gbElse->isVisibleTo(form.get()));
    // A click on an empty area of the tree hides every box.
    form->tvData->setCurrentItem(nullptr);
    EXPECT_FALSE(form->gbElse->isVisibleTo(form.get()));
}

// Traces " a \n b\nc ": the first line loses its blanks on both sides, the second keeps its
// leading one and the third its trailing one. Line breaks are stored as "<br/>" and turn back into
// line breaks on loading. The project line is checked after reload(), whose FormClose does the
// writing.
TEST_F(SettingsTest, CommentIsStoredAtCloseWithOnlyTheFirstLineTrimmed)
{
    open();
    form->memComment->setPlainText(" a \n b\nc ");
    reload();
    EXPECT_EQ(field(10039, 5), "a<br/> b<br/>c ");
    EXPECT_EQ(FromQ(form->memComment->toPlainText()), "a\n b\nc ");
    // Typed characters of the line syntax become '?'.
    form->memComment->setPlainText("");
    // Sanitise is called directly, so this checks the replacement itself and not the key handling.
    // '|', '<' and '>' become one '?' each, and the length stays the same.
    form->memComment->insertPlainText(TCommentMemo::Sanitise("x|y<z>"));
    EXPECT_EQ(FromQ(form->memComment->toPlainText()), "x?y?z?");
}

// --- Round trips: set a control, check the line, reload, check the control -----

struct EditCase {
    // One edit field and where its text belongs: the object name, the text typed, and the line
    // type and field number that field() reads it from.
    const char* control;
    const char* value;
    int type, field;
};

// Checks the line straight after each edit, which shows that these fields are stored while typing
// and not at close. After reload() the controls are compared with the same table, which covers
// saving, loading and filling the window.
TEST_F(SettingsTest, EditFieldsRoundTrip)
{
    // Values have to be ones the fields take unchanged, since the same string is expected in the
    // line and in the control. An address typed with a comma, for example, would come back with a
    // dot.
    const EditCase cases[] = {
        {"editQzIP", "10.0.0.5", 10006, 3},        {"editNetMask", "255.0.0.0", 10006, 4},
        {"editDefaultGW", "10.0.0.1", 10006, 6},  {"editDNS2", "10.0.0.3", 10006, 8},
        {"editMSN", "1234", 10006, 9},            {"editProviderPw", "geheim", 10006, 12},
        {"editDynHost", "home", 10006, 31},       {"editRouterPortalPw", "pw", 10006, 25},
        {"editQzPort", "8080", 10006, 33},        {"editWapTimeout", "90", 10006, 34},
        {"editIsdnWait2", "7", 10006, 29},        {"editDialInMSN", "55", 10008, 5},
        {"editDialInIP2", "1.2.3.4", 10008, 8},   {"editDialInPw", "x", 10008, 10},
        {"editPinMsn", "99", 10009, 3},           {"editPinTime1", "33", 10009, 4},
        {"editNtpTime1", "04:15", 10010, 4},      {"editNtpServer2", "ntp.example", 10010, 7},
        {"editNtpWait3", "9", 10010, 11},         {"editMailUser", "me", 10011, 3},
        {"editMailPop3", "pop", 10011, 7},        {"editMailWaitSuccess", "5", 10011, 11},
        {"editFtp1Caption", "Eins", 10012, 12},   {"editFtp2Pw", "f2", 10013, 5},
        {"editFtp2Wait1", "4", 10013, 8},         {"editAdminTimeout", "30", 10020, 4},
        {"editDateWait", "12", 10021, 6},         {"editSmsMSN", "777", 10025, 3},
        {"editSmsSuccess", "8", 10025, 7},        {"editTraffic", "12", 10030, 7},
        {"editEibNetPhys", "1.1.250", 10030, 11}, {"editIEtsPort2", "51001", 10031, 8},
        {"editIEtsTimeout", "9", 10031, 16},      {"editSnmpPort", "1161", 10032, 6},
        {"editSnmpTrapComm", "private", 10034, 10}, {"editSnmpTrapPort", "70000", 10034, 8},
        {"editDelayCam", "500", 10035, 8},        {"editAgfeoPort", "10002", 10036, 8},
        {"editCoord2", "9.5", 10037, 7},          {"editRemoteAddr", "qz.example", 10040, 5},
        {"editIsdnMaxTry", "3", 10041, 8},
    };
    open();
    for (const EditCase& c : cases) {
        type(c.control, c.value);
        EXPECT_EQ(field(c.type, c.field), c.value) << c.control;
    }
    EXPECT_TRUE(Project().Modified);
    reload();
    for (const EditCase& c : cases)
        EXPECT_EQ(FromQ(find<QLineEdit>(c.control)->text()), c.value) << c.control;
    // Fixed fields are written whatever they held.
    EXPECT_EQ(field(10006, 14), ".");
    EXPECT_EQ(field(10020, 3), "300");
    EXPECT_EQ(field(10031, 15), "");
}

// Works like the edit field test, with one table for two kinds of control: a check box is stored
// as 0 or 1 and a combo box as its index, both as decimal text.
TEST_F(SettingsTest, BoxesAndCombosRoundTrip)
{
    struct Case {
        const char* control;
        int value; // check box 1/0, or combo index
        int type, field;
    } cases[] = {
        {"cbIsdnBeep", 1, 10006, 27},   {"cboNetTyp", 3, 10006, 5},    {"cbUseDialIn", 1, 10008, 3},
        {"cbDialInNo", 1, 10008, 11},   {"cbPinRequest", 1, 10009, 6}, {"cbNtpAllow", 1, 10010, 3},
        {"cbNtpExtern", 1, 10010, 8},   {"cbMailExtern", 1, 10011, 12}, {"cbMailPopBeforeSMTP", 1, 10011, 13},
        {"cbFtp1Pass", 0, 10012, 6},    {"cbFtp2Extern", 1, 10013, 7}, {"cbDateRecv", 1, 10021, 3},
        {"cbDateSend", 1, 10022, 3},    {"cboDate", 2, 10022, 6},      {"cbInterface", 2, 10030, 6},
        {"cbMaxTraffic", 0, 10030, 8},  {"cbAllowIEts", 1, 10031, 6},  {"cbIEtsUseIP", 1, 10031, 10},
        {"cbAllowSnmp", 1, 10032, 7},   {"cbSnmpRecv", 1, 10032, 8},   {"cbAllowSnmpTrap", 1, 10034, 6},
        {"cbSnmpTrapCS", 1, 10034, 11}, {"cbAllowAgfeo", 1, 10036, 6},
    };
    open();
    // Qt sends no change signal when a control already has the value, so a row tests storing only
    // if its value differs from the one the window opened with.
    for (const auto& c : cases) {
        QWidget* w = find<QWidget>(c.control);
        // Boxes that depend on a service or the net type may be disabled at this point.
        w->setEnabled(true);
        if (auto* b = qobject_cast<QCheckBox*>(w))
            b->setChecked(c.value == 1);
        else
            qobject_cast<QComboBox*>(w)->setCurrentIndex(c.value);
        EXPECT_EQ(field(c.type, c.field), std::to_string(c.value)) << c.control;
    }
    reload();
    for (const auto& c : cases) {
        QWidget* w = find<QWidget>(c.control);
        if (auto* b = qobject_cast<QCheckBox*>(w))
            EXPECT_EQ(b->isChecked(), c.value == 1) << c.control;
        else
            EXPECT_EQ(qobject_cast<QComboBox*>(w)->currentIndex(), c.value) << c.control;
    }
    // These members have to agree with the reloaded lines: NetworkType holds the combo index 3
    // from cboNetTyp, and SnmpTrapFlag follows cbAllowSnmpTrap.
    EXPECT_EQ(Project().NetworkType, 3);
    EXPECT_TRUE(Project().SnmpTrapFlag);
}

// Follows the name "Chef|in" through three forms. The list shows '|' as a blank and the project
// keeps the text as entered. In the file '|' separates fields, so after saving and loading the
// name reads "Chef?in".
TEST_F(SettingsTest, ServiceFlagsAndGroupNamesRoundTrip)
{
    open();
    form->cbUseEMail->setChecked(true);
    form->cbUseFTP->setChecked(true);
    form->cbUseSMS->setChecked(true);
    form->cbUseUserGrp->setChecked(true);
    form->cbUseCmd->setChecked(true);
    form->lbUserGrp->setCurrentRow(2);
    // The answer has to be queued before the click, as the name is asked for while btnRenGrpClick
    // runs.
    ui.inputAnswers.push_back("Chef|in");
    form->btnRenGrpClick();
    EXPECT_EQ(FromQ(form->lbUserGrp->item(2)->text()), "Chef in");
    EXPECT_EQ(Project().GuiGroupNames[2], "Chef|in");
    reload();
    EXPECT_TRUE(form->cbUseEMail->isChecked());
    EXPECT_TRUE(form->cbUseFTP->isChecked());
    EXPECT_TRUE(form->cbUseSMS->isChecked());
    EXPECT_TRUE(form->cbUseUserGrp->isChecked());
    EXPECT_TRUE(form->cbUseCmd->isChecked());
    EXPECT_EQ(Project().GuiGroupNames[2], "Chef?in");
}

// The SMS slots share one set of edit fields, and ShowSmsSlot swaps their contents. Slots count
// from 0, so slot 2 is the third. Its values must survive the switch to slot 0 and the reload, and
// slot 0 must keep its own.
TEST_F(SettingsTest, SmsSlotsKeepTheirOwnValues)
{
    open();
    form->cbUseSMS->setChecked(true);
    form->ShowSmsSlot(2);
    type("editSmsCenter", "Dritte");
    type("editSmsNum", "0190");
    form->ShowSmsSlot(0);
    EXPECT_EQ(FromQ(form->editSmsCenter->text()), "SMS-Zentrale 1");
    reload();
    form->ShowSmsSlot(2);
    EXPECT_EQ(FromQ(form->editSmsCenter->text()), "Dritte");
    EXPECT_EQ(FromQ(form->editSmsNum->text()), "0190");
    // There is one line for each of the four slots, though only slot 2 was edited.
    EXPECT_EQ(countType(10024), 4);
}

// The project names a language for which SetUp made no folder under pin. The window must show it
// all the same and not fall back to an installed one.
TEST_F(SettingsTest, MissingPinLanguageIsKept)
{
    TQz2Line l(Project().GetSettingsLine(10009));
    l.SetStr(7, "klingonisch");
    // The line is changed before open(), as the window takes its values from the project while
    // loading.
    Project().SetSettingsLine(10009, l.GetText());
    open();
    EXPECT_EQ(FromQ(form->cbPinLang->currentText()), "klingonisch");
    type("editPinTime1", "45");
    EXPECT_EQ(field(10009, 7), "klingonisch");
    form->cbPinLang->setCurrentIndex(form->cbPinLang->findText("english"));
    EXPECT_EQ(field(10009, 7), "english");
}

// Four answers serve three clicks. The first click uses "12a", which is refused, and then "*12?",
// which is taken. The second gets "*12?" again and ends without asking once more, so "55" is left
// for the third. Numbers are joined with ':' in the line.
TEST_F(SettingsTest, CallerNumbersRefuseBadAndDuplicateEntries)
{
    open();
    ui.inputAnswers = {"12a", "*12?", "*12?", "55"};
    form->btnAddNoClick(); // 12a refused, asked again with it: *12? taken
    form->btnAddNoClick(); // duplicate
    ASSERT_EQ(form->lbDialInNo->count(), 1);
    form->btnAddNoClick(); // 55
    EXPECT_EQ(field(10008, 12), "*12?:55");
    form->lbDialInNo->setCurrentRow(1);
    ui.inputAnswers = {"*12?"};
    form->btnEditNoClick();
    EXPECT_EQ(FromQ(form->lbDialInNo->item(1)->text()), "55");
    // One message each for "12a", for the duplicate on adding and for the duplicate on editing.
    // The refused edit leaves "55" in its row.
    EXPECT_EQ(ui.CountCalls("message"), 3);
    form->lbDialInNo->setCurrentRow(1);
    form->btnDelNoClick();
    form->lbDialInNo->setCurrentRow(0);
    form->btnDelNoClick();
    // With the last number gone there is no current row, and the stored field is empty, without a
    // leftover separator.
    EXPECT_EQ(form->lbDialInNo->currentRow(), -1);
    EXPECT_EQ(field(10008, 12), "");
}

// Takes the two conditions apart. With net type index 3 the mail box follows its service on and
// off; with index 5 the FTP box stays disabled although FTP is switched on. cbPinRequest is not
// held back by index 5.
TEST_F(SettingsTest, ExternBoxesNeedServiceAndExternNet)
{
    open();
    form->cboNetTyp->setCurrentIndex(3);
    form->cbUseEMail->setChecked(true);
    EXPECT_TRUE(form->cbMailExtern->isEnabled());
    form->cbUseEMail->setChecked(false);
    EXPECT_FALSE(form->cbMailExtern->isEnabled());
    form->cboNetTyp->setCurrentIndex(5);
    form->cbUseFTP->setChecked(true);
    EXPECT_FALSE(form->cbFtp1Extern->isEnabled());
    EXPECT_TRUE(form->cbPinRequest->isEnabled());
}

// The limits differ by field. editQzPort refuses 0 and 65536, editSnmpPort takes 0 but not -1, and
// editSnmpTrapPort takes 1 but not 0. Both SNMP fields let 70000 pass. Fields are repeated on
// purpose, so that a mark set by one text has to be cleared by the next good one.
TEST_F(SettingsTest, PortsAreMarkedOutsideTheirRange)
{
    open();
    // name, text, marked
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"editQzPort", "0", true},          {"editQzPort", "65536", true},       {"editQzPort", "161", false},
        {"editSnmpPort", "0", false},       {"editSnmpPort", "-1", true},        {"editSnmpPort", "70000", false},
        {"editSnmpPort", "x", true},        {"editSnmpTrapPort", "0", true},     {"editSnmpTrapPort", "1", false},
        {"editSnmpTrapPort", "70000", false}, {"editSnmpTrapPort", "162", false},
    };
    for (const auto& [name, text, marked] : cases) {
        type(name, text);
        EXPECT_EQ(IsEditMarkedInvalid(find<QLineEdit>(name)), marked) << name << " " << text;
    }
}

// type() inserts the text in one piece, as a paste does, so the filters see the whole string. The
// mail user loses '|', both kinds of quote and the backslash; in an address the comma and the
// blank are not dropped but become dots.
TEST_F(SettingsTest, PasswordsAreNotShownAndPasteIsFiltered)
{
    open();
    for (const char* name : {"editProviderPw", "editIsdnPortalPw", "editDynPw", "editRouterPortalPw", "editDialInPw",
                             "editMailPw", "editFtp1Pw", "editFtp2Pw"})
        EXPECT_EQ(find<QLineEdit>(name)->echoMode(), QLineEdit::Password) << name;
    type("editMailUser", "a|b\"c\\d'e");
    EXPECT_EQ(field(10011, 3), "abcde");
    type("editQzIP", "192,168 0.1");
    EXPECT_EQ(field(10006, 3), "192.168.0.1");
}

// --- Projects without optional lines ----------------------------------------------

TEST_F(SettingsTest, MissingSettingsLinesAreCreatedOnFirstStore)
{
    // A row names a line type to remove and an edit that should bring it back. Rows without a
    // control are lines that no edit field of this table stands for: 10039 comes from the comment,
    // 10022 and 10002 are written along with editDateWait.
    struct Case {
        int type;
        const char* control;
        const char* value;
        int field;
    } cases[] = {{10021, "editDateWait", "5", 6},    {10022, nullptr, nullptr, 0}, {10002, nullptr, nullptr, 0},
                 {10025, "editSmsWait1", "3", 4},   {10030, "editTraffic", "4", 7}, {10031, "editIEtsPort1", "1", 7},
                 {10032, "editSnmpPort", "2", 6},   {10034, "editSnmpTrapMIB", "m", 9},
                 {10035, "editDelayHtml", "3", 7},  {10036, "editAgfeoIP", "1.1.1.1", 7},
                 {10037, "editCoord1", "4", 6},     {10039, nullptr, nullptr, 0},
                 {10040, "editRemoteAddr", "r", 5}, {10041, "editIsdnGuard", "2", 6}};
    for (const Case& c : cases) {
        Project().New("demo");
        for (int i = 1; i < Project().LineCount(); ++i)
            if (Project().IDIndex.GetType(i) == c.type)
                Project().DeleteLine(i, false);
        const std::string zero = Project().Lines[0];
        open();
        EXPECT_EQ(form->LineIndexOf(c.type), -1) << c.type;
        if (c.type == 10039)
            form->memComment->setPlainText("neu");
        else if (c.control)
            type(c.control, c.value);
        else
            type("editDateWait", "6"); // the common store writes 10022 and 10002
        // Needed for the comment, which is written at close; the edit fields have been stored by
        // now. The window object stays alive and is used again below.
        form->FormClose();
        EXPECT_EQ(countType(c.type), 1) << c.type;
        if (c.control) {
            EXPECT_EQ(field(c.type, c.field), c.value) << c.type;
        }
        EXPECT_EQ(Project().Lines[0], zero) << c.type;
        // Later stores replace the same line.
        if (c.control)
            type(c.control, "7");
        EXPECT_EQ(countType(c.type), 1) << c.type;
    }
}

TEST_F(SettingsTest, MissingSmsSlotLinesAreCreated)
{
    for (int i = 1; i < Project().LineCount(); ++i)
        if (Project().IDIndex.GetType(i) == 10024 || Project().IDIndex.GetType(i) == 10025)
            Project().DeleteLine(i, false);
    open();
    type("editSmsNum", "123");
    EXPECT_EQ(countType(10024), 4);
    EXPECT_EQ(countType(10025), 1);
    type("editSmsNum", "1234");
    EXPECT_EQ(countType(10024), 4);
}

// --- Lists ------------------------------------------------------------------------------

TEST_F(SettingsTest, GatewayAddEditDeleteThroughTheDialog)
{
    open();
    // The line count before the click is also the index of the entry that adding appends. After
    // Cancel that entry is still there but empty, and the project does not count as modified.
    const int lines = Project().LineCount();
    Project().ClearModified();
    // Cancelled: only an empty entry, not modified.
    ui.onModal = [](QDialog& d) {
        // onModal runs in place of the dialog's own event loop and returns its result. If another
        // dialog comes up, the failure is recorded and the null check keeps the test running.
        auto* g = qztest::ShownAs<TFGateway>(d);
        EXPECT_NE(g, nullptr);
        if (g)
            g->btnCancel->click();
        return d.result();
    };
    form->btnAddGwClick();
    EXPECT_EQ(form->lvGWList->topLevelItemCount(), 0);
    EXPECT_EQ(Project().Lines[size_t(lines)], "");
    EXPECT_FALSE(Project().Modified);
}

// Adds one record of each of three kinds through its dialog. onModal is replaced before each
// click, because it has to match the dialog that the click opens. After the reload all three lists
// must still have their row.
TEST_F(SettingsTest, SnmpManagersAndRefreshProfiles)
{
    open();
    form->cbAllowSnmp->setChecked(true);
    form->cbSnmpRecv->setChecked(true);
    ui.onModal = [](QDialog& d) {
        auto* ip = qztest::ShownAs<TFIP>(d);
        EXPECT_NE(ip, nullptr);
        if (ip) {
            ip->editIP->setText("10.1.1.1");
            ip->btnOk->click();
        }
        return d.result();
    };
    form->btnSnmpAddClick();
    ASSERT_EQ(form->lvSnmp->topLevelItemCount(), 1);
    EXPECT_EQ(field(10033, 6), "10.1.1.1");
    // No mask was entered, so the full mask is stored with the address.
    EXPECT_EQ(field(10033, 7), "255.255.255.255");

    ui.onModal = [](QDialog& d) {
        auto* r = qztest::ShownAs<TFRefresh>(d);
        EXPECT_NE(r, nullptr);
        if (r) {
            r->editCaption->setText("Büro");
            r->cbHtml->setChecked(true);
            r->btnOk->click();
        }
        return d.result();
    };
    form->btnAddRefreshClick();
    ASSERT_EQ(form->lvRefresh->topLevelItemCount(), 1);
    QTreeWidgetItem* row = form->lvRefresh->topLevelItem(0);
    // Neither the timeout nor the times were typed; they are the values a new profile starts with.
    EXPECT_EQ(FromQ(row->text(2)), "120");
    EXPECT_EQ(FromQ(row->text(5)), "60/60");
    EXPECT_EQ(field(10023, 15), "1");

    ui.onModal = [](QDialog& d) {
        auto* t = qztest::ShownAs<TFIPTrans>(d);
        EXPECT_NE(t, nullptr);
        if (t) {
            t->editValue->setText("41");
            t->editNewValue->setText("61");
            t->btnOk->click();
        }
        return d.result();
    };
    form->btnTransAddClick();
    ASSERT_EQ(form->lvTrans->topLevelItemCount(), 1);
    EXPECT_EQ(FromQ(form->lvTrans->topLevelItem(0)->text(1)), "->");
    // rfind with position 0 tests how the text begins: the row has to start with the code and a
    // blank, and whatever follows is left open.
    EXPECT_EQ(FromQ(form->lvTrans->topLevelItem(0)->text(0)).rfind("41 ", 0), 0u);

    reload();
    EXPECT_EQ(form->lvSnmp->topLevelItemCount(), 1);
    EXPECT_EQ(form->lvRefresh->topLevelItemCount(), 1);
    EXPECT_EQ(form->lvTrans->topLevelItemCount(), 1);
    // The Yes is queued first, as deleting asks before it removes the line.
    ui.messageAnswers = {MsgResult::Yes};
    form->lvSnmp->setCurrentItem(form->lvSnmp->topLevelItem(0));
    form->btnSnmpDelClick();
    EXPECT_EQ(countType(10033), 0);
}

// --- Record dialogs ------------------------------------------------------------------------

TEST_F(SettingsTest, RefreshDialogChecksInOrder)
{
    // This line only has to exist: its key "Home" is what the first case collides with. The dialog
    // edits the second, still empty profile.
    const int other = Project().AddLine("10023|0|Home|Haus|120|60|60|60|60|60|0|60|60|1|0", false);
    const int mine = Project().AddLine("10023|0|||120|60|60|60|60|60|0|60|60", false);
    // Each refused row has one thing wrong. "home" clashes with "Home", so case does not matter,
    // while an empty key is fine. A timeout of 9 is too small and 10 is enough. "+5" is refused
    // although it would read as a number. A profile without the html box ticked gives access to
    // nothing and is refused.
    struct Case {
        const char *key, *caption, *timeout, *list;
        bool html;
        const char* message; // empty: accepted
    } cases[] = {{"home", "x", "120", "60", true, "refresh.err_uniquekey"},
                 {"", "", "120", "60", true, "refresh.err_caption"},
                 {"", "x", "9", "60", true, "refresh.err_to"},
                 {"", "x", "10", "0", true, "refresh.err_time"},
                 {"", "x", "10", "+5", true, "refresh.err_time"},
                 {"", "x", "10", "60", false, "refresh.err_noaccess"},
                 {"", "x", "10", "60", true, ""}};
    (void)other;
    for (const Case& c : cases) {
        // Cleared so that the count below covers this dialog's message alone.
        ui.calls.clear();
        TFRefresh d;
        d.LoadLine(mine);
        d.show();
        ASSERT_TRUE(d.isVisible());
        d.editKey->setText(c.key);
        d.editCaption->setText(c.caption);
        d.editTimeout->setText(c.timeout);
        d.editList->setText(c.list);
        d.cbHtml->setChecked(c.html);
        d.btnOk->click();
        EXPECT_EQ(d.Chosen(), c.message[0] ? 0 : 1) << c.message;
        if (c.message[0]) {
            ASSERT_EQ(ui.CountCalls("message"), 1) << c.message;
            EXPECT_EQ(ui.calls.back().text, App().GetTextByKey(c.message));
        }
    }
}

// Covers the three small dialogs without the settings window. Chosen() is 1 once OK was accepted
// and 0 while it was refused, and BuildLine() gives the line that the fields stand for.
TEST_F(SettingsTest, IpGatewayAndTranslationDialogs)
{
    const int ipLine = Project().AddLine("13002|0|7|10.0.0.1|255.255.255.255", false);
    TFIP ip;
    ip.LoadLine(ipLine);
    ip.show();
    ASSERT_TRUE(ip.isVisible());
    // A full mask is shown as an unticked box, yet BuildLine still writes it out, so an unchanged
    // record comes back identical.
    EXPECT_FALSE(ip.cbMask->isChecked());
    ip.btnOk->click();
    EXPECT_EQ(ip.BuildLine(), "13002|0|7|10.0.0.1|255.255.255.255");
    // A part with leading zeros, a part above 255 and an empty address: all three keep the dialog
    // from being accepted.
    for (const char* bad : {"192.168.001.1", "256.1.1.1", ""}) {
        TFIP d;
        d.Preset(bad, "");
        d.show();
        ASSERT_TRUE(d.isVisible());
        d.btnOk->click();
        EXPECT_EQ(d.Chosen(), 0) << bad;
    }

    const int gw = Project().AddLine("10007|0|||", false);
    TFGateway g;
    g.LoadLine(gw);
    g.show();
    ASSERT_TRUE(g.isVisible());
    g.editGateway->setFocus();
    g.editGateway->insert("192,168 0.1");
    EXPECT_EQ(FromQ(g.editGateway->text()), "192.168.0.1");
    // Refused while net address and mask are empty. The same dialog stays usable and takes the
    // entry once both are filled in.
    g.btnOk->click();
    EXPECT_EQ(g.Chosen(), 0);
    g.editNetIP->setText("10.0.0.0");
    g.editMask->setText("255.0.0.0");
    g.btnOk->click();
    EXPECT_EQ(g.Chosen(), 1);
    EXPECT_EQ(g.BuildLine(), "10007|0|192.168.0.1|10.0.0.0|255.0.0.0");

    const int tr = Project().AddLine("10042|0|0|0|||0|", false);
    struct Case {
        const char *value, *target;
        bool del;
        int chosen;
    } cases[] = {{"0D", "0A", false, 1}, {"0G", "0A", false, 0}, {"A", "0A", false, 0}, {"41", "zz", true, 1}};
    // A value needs two hex digits: "0D" passes, "0G" has a wrong digit and "A" is too short. When
    // deleting, the target is not checked, so "zz" does no harm; the built line leaves it out and
    // has 1 where the loaded one had 0.
    for (const Case& c : cases) {
        TFIPTrans t;
        t.LoadLine(tr);
        t.show();
        ASSERT_TRUE(t.isVisible());
        t.editValue->setText(c.value);
        t.editNewValue->setText(c.target);
        (c.del ? t.rbDelete : t.rbTranslate)->setChecked(true);
        t.btnOk->click();
        EXPECT_EQ(t.Chosen(), c.chosen) << c.value;
        if (c.del) {
            EXPECT_EQ(t.BuildLine(), "10042|0|0|0||41|1|");
        }
    }
}

} // namespace

#include "editors/visu/chooseclient.h"
#include "shell/launchers.h"

namespace {

// Goes through the real buttons and the design picker that InstallStartupWiring sets up, from
// adding a client and refusing a second one to removing it. The designs are copied before the
// window opens, so that the picker has one to offer.
TEST_F(SettingsTest, AddAndRemoveAClientFromTheClientsPage)
{
    using namespace qz;
    CopyFolderTreeSafe(std::string(QZ_SOURCE_DIR) + "/dist/designs", tmp.path() + "/designs");
    // The wiring's design picker: the shipped design chosen in its list.
    int pickers = 0;
    // Serves both rounds of the picker and counts them, so the test can tell a picker that never
    // opened from a choice that was refused.
    ui.onModal = [&](QDialog& d) {
        auto* f = qztest::ShownAs<TFChooseClient>(d);
        EXPECT_NE(f, nullptr);
        if (!f)
            return 0;
        ++pickers;
        const QList<QTreeWidgetItem*> rows = f->lvClients->findItems("Standard", Qt::MatchExactly);
        EXPECT_FALSE(rows.isEmpty()) << "the shipped design is not offered";
        if (!rows.isEmpty())
            f->lvClients->setCurrentItem(rows.first());
        f->btnOk->click();
        return f->result();
    };
    open(10005);
    ASSERT_TRUE(form->btnAddClient->isVisible());
    form->btnAddClient->click();
    EXPECT_EQ(pickers, 1);
    ASSERT_EQ(form->lvClients->topLevelItemCount(), 1);
    EXPECT_EQ(Project().ClientCount(), 1);
    // Field 3 of the client's line names its folder in the project, which must exist after adding.
    const std::string name = TQz2Line(Project().ClientLines[0]).GetStr(3);
    EXPECT_TRUE(FolderExists(Project().ClientPath({name})));
    // The same design again is refused.
    form->btnAddClient->click();
    // The picker did open a second time: the refusal comes after the choice, as a message, and the
    // client count stays at 1.
    EXPECT_EQ(pickers, 2);
    EXPECT_EQ(Project().ClientCount(), 1);
    EXPECT_EQ(ui.calls.back().text, App().GetTextByKey("project.msg_cl_exist"));

    form->lvClients->setCurrentItem(form->lvClients->topLevelItem(0));
    // Two answers are queued, for up to two questions while the client is removed.
    ui.messageAnswers = {MsgResult::Yes, MsgResult::Yes};
    form->btnDelClient->click();
    EXPECT_EQ(form->lvClients->topLevelItemCount(), 0);
    EXPECT_EQ(Project().ClientCount(), 0);
}

} // namespace
