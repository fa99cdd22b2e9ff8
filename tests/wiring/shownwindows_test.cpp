// Every window the start-up wiring registers, opened through its runner as
// the launchers open it, in edit and in pick mode, and shown as a user gets
// it: each button says what it does, the pick button shows exactly in pick
// mode, and in edit mode a double click in a tree does not close the window.
#include "common/textcut.h"
#include "core/app/edition.h"
#include "core/line/qz2line.h"
#include "forms/controls.h"
#include "forms/editorregistry.h"
#include "shell/launchers.h"
#include "shell/mainwindow.h"
#include "shell/editorbar.h"
#include "shell/settings/formproject.h"
#include "forms/validators.h"
#include "forms/usedby.h"
#include "shell/shellfixture.h"
#include "wiring/windowwalk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <filesystem>
#include <map>
#include <set>

namespace qz {
namespace {

// Buttons Qt makes for itself: tab scrollers, the tool bar's extension
// arrow, the corner button of a table.
bool MadeByQt(const QAbstractButton* b)
{
    const QWidget* parent = b->parentWidget();
    return b->objectName().startsWith("qt_") || qobject_cast<const QTabBar*>(parent)
        || qobject_cast<const QAbstractItemView*>(parent);
}

// A text, a picture, or a label beside it that names it.
bool SaysWhatItDoes(const QAbstractButton* b, const QWidget* window)
{
    if (!b->text().trimmed().isEmpty() || !b->icon().isNull())
        return true;
    for (const QLabel* l : window->findChildren<QLabel*>())
        if (l->buddy() == b && l->isVisible() && !l->text().trimmed().isEmpty())
            return true;
    return false;
}

std::string NameOf(const QObject* o)
{
    return o->objectName().isEmpty() ? std::string(o->metaObject()->className()) : o->objectName().toStdString();
}

// Shown or not, as the user sees it (an action in a bar or menu, or a widget).
bool Showing(const QObject* o)
{
    if (const auto* a = qobject_cast<const QAction*>(o))
        return a->isVisible();
    const auto* w = qobject_cast<const QWidget*>(o);
    return w && w->isVisible();
}

struct TSeen {
    bool opened = false;
    std::vector<std::string> blank;      // buttons without text, picture or label
    int pickButton = -1;                 // -1 none, else shown (1) or not (0)
    std::vector<std::string> closedBy;   // trees whose double click closed the window
};

class ShownWindowsTest : public qztest::WindowWalkTest {
protected:
    int depth = 0;

    // Runs the form's runner; the first window it shows modally is checked.
    TSeen Open(QWidget* owner, const std::string& form, bool pick)
    {
        TSeen seen;
        ui.onModal = [&](QDialog& d) {
            if (depth > 0 || seen.opened)
                return 0; // what the window opens itself is cancelled
            ++depth;
            Check(d, pick, seen);
            --depth;
            return 0;
        };
        TEditorRequest req;
        req.owner = owner;
        req.form = TFormName(form);
        req.pick = pick;
        RunEditor(req);
        ui.onModal = nullptr;
        return seen;
    }

    static void Check(QDialog& d, bool pick, TSeen& seen)
    {
        seen.opened = true;
        d.show();
        QApplication::processEvents();
        for (const QAbstractButton* b : d.findChildren<QAbstractButton*>())
            if (b->isVisible() && !MadeByQt(b) && !SaysWhatItDoes(b, &d))
                seen.blank.push_back(NameOf(b));
        if (const QObject* ok = d.findChild<QObject*>("tbOk"))
            seen.pickButton = Showing(ok) ? 1 : 0;
        if (pick || seen.pickButton < 0)
            return;
        // Edit mode: a double click on any leaf opens or edits, never ends the window.
        for (QTreeWidget* tree : d.findChildren<QTreeWidget*>()) {
            if (!tree->isVisible())
                continue;
            std::vector<QTreeWidgetItem*> leaves;
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                if ((*it)->childCount() == 0 && (*it)->parent())
                    leaves.push_back(*it);
            for (QTreeWidgetItem* leaf : leaves) {
                tree->setCurrentItem(leaf);
                tree->scrollToItem(leaf);
                const QRect r = tree->visualItemRect(leaf);
                QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, r.center());
                QApplication::processEvents();
                if (!d.isVisible()) {
                    seen.closedBy.push_back(NameOf(tree));
                    return;
                }
            }
        }
    }
};

// Editors that are only ever opened for editing (no launcher picks with
// them): their OK button never shows.
const std::set<std::string> kEditOnly = {"TFIPEmpfang", "TFSnmpMib", "TFTelefon"};

TEST_F(ShownWindowsTest, EveryRegisteredWindowInEditAndPickMode)
{
    TFMain main;
    ASSERT_TRUE(main.OpenProject(Demo()));
    Project().Text14Flag = true;
    // Something to pick in the editors that start empty: a 14-byte text, a
    // user, a telephone function.
    TQz2Project& p = Project();
    p.AddLine("11101|" + std::to_string(p.NewID()) + "|Anzeigen\\Zustand \xC4\x80|1||||Aus", false);
    p.AddLine("21001|" + std::to_string(p.NewID()) + "|Haus \xFC|*12|1", false);

    const std::vector<std::string> forms = RegisteredEditorForms();
    ASSERT_GT(forms.size(), 40u) << "the wiring registered too few windows";
    int withPickButton = 0;
    for (const std::string& form : forms)
        for (bool pick : {false, true}) {
            const std::string mode = form + (pick ? " (pick)" : " (edit)");
            const TSeen seen = Open(&main, form, pick);
            if (!seen.opened) {
                // A guard said why (no client, service off, nothing to edit).
                EXPECT_GE(ui.CountCalls("message"), 1) << mode << " opened nothing and said nothing";
                ui.calls.clear();
                continue;
            }
            ui.calls.clear();
            EXPECT_TRUE(seen.blank.empty()) << mode << ": buttons that say nothing: "
                                            << ::testing::PrintToString(seen.blank);
            if (seen.pickButton >= 0) {
                const bool picks = pick && !kEditOnly.count(form);
                withPickButton += picks;
                EXPECT_EQ(seen.pickButton == 1, picks) << mode << ": tbOk";
            }
            EXPECT_TRUE(seen.closedBy.empty())
                << mode << ": a double click in " << ::testing::PrintToString(seen.closedBy) << " closed the window";
        }
    EXPECT_GE(withPickButton, 10);
}

// No shown list, tree or line field of any registered window, opened on the
// demo in edit and in pick mode, cuts the text it shows.
TEST_F(ShownWindowsTest, NoRegisteredWindowCutsWhatItShows)
{
    TFMain main;
    ASSERT_TRUE(main.OpenProject(Demo()));
    main.show();
    QApplication::processEvents();
    std::vector<std::string> cut;
    for (const std::string& c : qztest::CutTexts(&main))
        cut.push_back("TFMain: " + c);
    const int opened = WalkRegisteredWindows(&main, [&](const std::string& form, bool pick, QDialog& d) {
        if (!qztest::WindowsThatMayCut().count(form))
            for (const std::string& c : qztest::CutTexts(&d))
                cut.push_back(form + (pick ? " (pick)" : " (edit)") + ": " + c);
    });
    EXPECT_GT(opened, 60);
    std::string all;
    for (const std::string& c : cut)
        all += c + "\n";
    EXPECT_TRUE(cut.empty()) << cut.size() << " cut texts:\n" << all;
}

int LinesOfType(int type)
{
    int n = 0;
    for (int i = 1; i < Project().LineCount(); ++i)
        n += Project().IDIndex.GetType(i) == type && !Project().Lines[size_t(i)].empty();
    return n;
}

// Whether the main window's editor bar offers an entry of this code.
bool BarOffers(TFMain& main, int code)
{
    const TEditorBarEntry* e = main.EditorBarTable.Find(code);
    if (!e)
        return false;
    TEditorBar* bar = main.gxDesignBar;
    for (int g = 0; g < bar->GroupCount(); ++g)
        for (int i = 0; i < bar->ItemCount(g); ++i)
            if (bar->ItemVisible(g, i) && bar->ItemCaption(g, i) == e->caption)
                return true;
    return false;
}

// "Umwandeln" shows while the project holds list logic; Yes converts it all,
// the button goes and the editor bar no longer offers the list logic editor.
// With nothing left to convert, Yes changes nothing and marks nothing.
TEST_F(ShownWindowsTest, ConvertShowsWithListLogicAndLeavesNoListLogicBehind)
{
    TFMain main;
    ASSERT_TRUE(main.OpenProject(Demo()));
    main.show();
    TQz2Project& p = Project();
    const int block = p.NewID();
    p.AddLine("20000|" + std::to_string(block) + "|Halle \xC4\\UND \x80|0|1001|0", false);
    p.AddLine("20001|0|" + std::to_string(block) + "|1|0|0|1", false);
    p.ListLogicFlag = true;
    main.FillEditorBar();
    ASSERT_TRUE(BarOffers(main, 103));

    struct TCase {
        const char* what;
        bool listLogic;      // list-logic lines in the project
        bool convertShown;   // what the window shows
        bool pagesAfter;     // a page was written
    };
    const TCase cases[] = {
        {"list logic", true, true, true},
        {"converted", false, false, false},
    };
    for (const TCase& c : cases) {
        bool shown = false, hiddenAfter = false;
        ui.onModal = [&](QDialog& d) {
            d.show();
            QApplication::processEvents();
            auto* convert = d.findChild<QToolButton*>("tbConvert");
            EXPECT_NE(convert, nullptr);
            if (!convert)
                return 0;
            shown = convert->isVisible();
            if (shown) {
                ui.messageAnswers.push_back(MsgResult::Yes);
                convert->click();
                QApplication::processEvents();
                hiddenAfter = !convert->isVisible();
            }
            return 0;
        };
        const int pagesBefore = LinesOfType(20100);
        ShowGraphicalLogicEditor(&main, 0);
        ui.onModal = nullptr;
        EXPECT_EQ(shown, c.convertShown) << c.what;
        if (c.convertShown) {
            EXPECT_TRUE(hiddenAfter) << c.what << ": Umwandeln still shown after the conversion";
        }
        EXPECT_EQ(LinesOfType(20100) > pagesBefore, c.pagesAfter) << c.what;
        EXPECT_FALSE(p.ListLogicFlag) << c.what;
        EXPECT_FALSE(BarOffers(main, 103)) << c.what << ": the editor bar still offers the list logic";
    }
    for (int i = 1; i < p.LineCount(); ++i)
        EXPECT_FALSE(p.IDIndex.GetType(i) >= 20000 && p.IDIndex.GetType(i) <= 20002 && !p.Lines[size_t(i)].empty());

    // A flag left set with the blocks gone: Yes finds nothing and the
    // project stays unmodified.
    p.ClearModified();
    p.ListLogicFlag = true;
    bool clicked = false;
    ui.onModal = [&](QDialog& d) {
        d.show();
        QApplication::processEvents();
        if (auto* convert = d.findChild<QToolButton*>("tbConvert"); convert && convert->isVisible()) {
            ui.messageAnswers.push_back(MsgResult::Yes);
            convert->click();
            clicked = true;
        }
        return 0;
    };
    ShowGraphicalLogicEditor(&main, 0);
    ui.onModal = nullptr;
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(p.Modified) << "nothing converted, yet the project is marked modified";
    EXPECT_FALSE(main.tbSave->isEnabled());
}

// The note that an object cannot be deleted because it is used: Enter
// closes it, help comes only from its own button.
TEST_F(ShownWindowsTest, EnterInTheCannotDeleteNoteClosesItWithoutHelp)
{
    TQz2Project& p = Project();
    ASSERT_TRUE(p.Load(Demo()));
    const int id = p.NewID();
    const int line = p.AddLine("11002|" + std::to_string(id) + "|Licht K\xFC" "che \x80|1|0|0|0|0|0|0|0|0|0|0|1/1/9|0|0|0|0|0|0", false);
    for (bool enter : {true, false}) {
        TFQuerverweis note(nullptr);
        note.Setup(p, {{19101, 5, "Szene \xC4"}}, id, line, 2);
        note.show();
        QApplication::processEvents();
        ASSERT_TRUE(note.lblInfo->text().contains(QString::fromUtf8("kann nicht gelöscht werden")));
        ui.calls.clear();
        if (enter)
            QTest::keyClick(&note, Qt::Key_Return);
        else
            note.btnHelp->click();
        QApplication::processEvents();
        if (enter) {
            EXPECT_FALSE(note.isVisible()) << "Enter did not close the note";
            EXPECT_EQ(note.result(), QDialog::Accepted);
            EXPECT_EQ(ui.CountCalls("program"), 0) << "Enter opened help";
        } else {
            EXPECT_EQ(ui.CountCalls("program"), 1) << "the help button opened no help";
        }
    }
}

// A client added on the clients page: the Save button follows the
// project's modified mark, and what the mark says is on disk is on disk.
TEST_F(ShownWindowsTest, SaveButtonFollowsTheProjectAfterAClientIsAdded)
{
    TFMain main;
    ASSERT_TRUE(main.OpenProject(Demo()));
    main.show();
    ui.inputAnswers.push_back("Frisch");
    main.mnuNewClick();
    ASSERT_NE(Project().FileName.find("Frisch"), std::string::npos);
    ASSERT_EQ(Project().ClientCount(), 0);
    bool added = false;
    ui.onModal = [&](QDialog& d) {
        if (auto* chooser = d.findChild<QTreeWidget*>("lvClients"); chooser && !d.findChild<QWidget*>("btnAddClient")) {
            chooser->setCurrentItem(chooser->topLevelItem(0));
            d.findChild<QPushButton*>("btnOk")->click();
            return 1;
        }
        d.show();
        QApplication::processEvents();
        d.findChild<QPushButton*>("btnAddClient")->click();
        added = Project().ClientCount() == 1;
        return 0;
    };
    ShowProjectSettings(&main, 10005);
    ui.onModal = nullptr;
    ASSERT_TRUE(added);
    EXPECT_EQ(main.tbSave->isEnabled(), Project().Modified);
    const std::string saved = qztest::ReadText(Project().FileName);
    if (!Project().Modified) {
        EXPECT_NE(saved.find(TQz2Line(Project().ClientLines[0]).GetStr(3)), std::string::npos)
            << "Speichern is grey, but the file does not hold the new client";
    }
}

// A new project's wait-times page shows nothing red that Check takes: the
// ISDN guard's 0 is fine until an ISDN network type asks for the guard.
TEST_F(ShownWindowsTest, AFreshProjectsWaitTimesShowNoFaults)
{
    ASSERT_TRUE(Project().New("Warten"));
    for (int netType : {0, 1}) {
        TQz2Line net(Project().GetSettingsLine(10006));
        net.SetInt(5, netType);
        Project().SetSettingsLine(10006, net.GetText());
        TFProject form(nullptr);
        form.LoadSettings(0);
        ASSERT_EQ(form.cboNetTyp->currentIndex(), netType);
        form.ShowPage(-9);
        form.resize(1000, 700);
        form.show();
        QApplication::processEvents();
        std::vector<std::string> red;
        for (QLineEdit* e : form.gbTime->findChildren<QLineEdit*>())
            if (e->isVisible() && IsEditMarkedInvalid(e))
                red.push_back(e->objectName().toStdString() + "=" + e->text().toStdString());
        if (netType == 0)
            EXPECT_TRUE(red.empty()) << ::testing::PrintToString(red);
        else // Check refuses a guard of 0 with ISDN: the three fields say so.
            EXPECT_EQ(red.size(), 3u) << ::testing::PrintToString(red);
        form.FormClose();
    }
}

} // namespace
} // namespace qz
