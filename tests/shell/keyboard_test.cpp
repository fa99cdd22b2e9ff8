// The keyboard in the object windows, on the start-up wiring: the Tab chain
// follows the fields as each window shows them, Enter in a quick entry takes
// the object and moves on without closing the dialog, and the objects
// editor's tree takes its popup commands as keys.
#include "editors/objects/formbefehle.h"
#include "editors/objects/formets.h"
#include "editors/objects/formkobjekte.h"
#include "editors/objects/formsuchen.h"
#include "editors/objects/objectslauncher.h"
#include "forms/importstep.h"
#include "forms/templatelist.h"
#include "forms/treehelpers.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"
#include "shell/editorwiring.h"
#include "shell/globallink.h"
#include "shellfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <tuple>

// gtest finds PrintTo through the namespace of its argument, so it must stand in the one QString
// lives in, which a Qt build may have renamed. It makes failed comparisons of names and texts
// readable.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace qz {
namespace {

// Focus and key events depend on an active window, so each test waits here before it sends keys.
// The ASSERT leaves only this helper; the calling test would go on.
void ShowActive(QWidget& w)
{
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// The named fields that Tab visits from `start` round the window, in order,
// restricted to the names of `fields`.
QStringList TabChain(QWidget* start, const QStringList& fields)
{
    QStringList seen;
    QWidget* w = start;
    // The focus chain is a ring that also holds hidden, disabled and unnamed widgets, so each one
    // is filtered and the walk ends when it is back at the start. The start must not be null: it
    // is read before the loop condition is checked.
    do {
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && fields.contains(w->objectName())
            && !seen.contains(w->objectName()))
            seen << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != start);
    return seen;
}

// Tab pressed from the first field reaches each next one in turn.
void ExpectTabWalk(QWidget& window, const QStringList& fields)
{
    // TabChain compares the order but skips every widget that is not in the list. The real key
    // presses below find such a widget, because Tab would stop on it and the name would differ.
    EXPECT_EQ(TabChain(window.findChild<QWidget*>(fields.first()), fields), fields);
    QWidget* first = window.findChild<QWidget*>(fields.first());
    first->setFocus(Qt::TabFocusReason);
    for (int i = 1; i < fields.size(); ++i) {
        // The key goes to whichever widget has the focus now, so one wrong stop makes the later
        // comparisons fail as well. The step from the last field back to the first is not pressed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->objectName(), fields[i]) << "after " << fields[i - 1].toStdString();
    }
}

// Rows without a project item, such as folders, are passed over, and so are watch and central rows
// (11003 and 11004), so that only the object's own row can match. The result is nullptr when the
// ID is not in the tree.
QTreeWidgetItem* NodeOfId(QTreeWidget* tree, int id)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (const TQz2Item* item = NodeItem(*it); item && item->id == id && item->lineType < 11003)
            return *it;
    return nullptr;
}

class KeyboardTest : public qztest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        InstallEditorWindows();
        InstallExchangeDialogs();
        // Objects 10, 11 and 12 have group addresses and 13 is an internal one; 10 also owns a
        // watch and a central whose targets are still empty. The formats differ on purpose (0, 10
        // and 13 in the fourth field), because a central refuses a target of another format. The
        // part of a caption before the backslash becomes a tree folder, such as "Texte".
        // References are updated once, after the last line.
        TQz2Project& p = Project();
        p.AddLine("11002|10|Licht\\Lampe|0|0|0|1|0||OBJ10|OBJ10|||1|1/2/3|0|0|0|1|0|0", false);
        p.AddLine("11002|11|Texte\\Anzeige|10||||||||||1|1/2/4|0|0|0|1|0|0", false);
        p.AddLine("11002|12|Dimmer|13|0|0|1|0||||||1|1/2/5|0|0|0|1|0|0", false);
        p.AddLine("11001|13|Intern hoch|0|0|0|1|0||||||1|100/9/5|0|0|0|0|0|0", false);
        p.AddLine("11003|0|10|", false);
        p.AddLine("11004|0|10|", false);
        p.AddLine("11101|20|Meldung 14", false);
        p.Text14Flag = true;
        p.UpdateAllRefs();
    }
};

TEST_F(KeyboardTest, TabVisitsTheFieldsInTheOrderTheWindowShowsThem)
{
    {
        // Each window has its own block, so it is destroyed before the next one is shown and
        // activated.
        TFKObjekt f;
        f.Setup(false, 10, 11002, -1);
        ShowActive(f);
        ExpectTabWalk(f, {"tvData", "editCaption", "editGrpAdr", "cbFormat", "editDefault", "editMin", "editMax",
                          "editStep", "editList", "cbScan", "cbChange", "cbRead", "cbTransmit", "cbRem"});
        // A central: its target's "..." and quick entry after the tree.
        f.tvData->setCurrentItem(NodeOfId(f.tvData, 10)->child(1));
        // Child 0 of the object is its watch and child 1 its central. Selecting the central
        // replaces the object's fields with those of the target, so a second walk is needed.
        ExpectTabWalk(f, {"tvData", "editZentral", "btnZentral", "editFastCObjZ"});
    }
    {
        TFBefehle f;
        // The fourth field of a command line selects the group of fields shown: 0 the object
        // fields, 12 the dimming fields.
        f.LoadLineText("14011|5|1|0|10|1|0|1");
        ShowActive(f);
        ExpectTabWalk(f, {"cbTyp", "editCObj", "btnCObj", "editFastCObj", "cbCmdTyp", "editCObj2", "btnCObj2",
                          "editFastCobj2", "btnHelp", "btnOk", "btnClose"});
        // The second line is loaded into the window that is already open, so the fields of the
        // first command must leave the Tab chain again.
        f.LoadLineText("14011|5|1|12|0|0|0");
        ExpectTabWalk(f, {"cbTyp", "editDimObj", "btnDimObj", "editDimFastObj", "cbDimDir", "cbDimStep", "btnHelp",
                          "btnOk", "btnClose"});
    }
    {
        TFSuchen f;
        // The search columns are numbered from 1 within the project line: the caption is field 3
        // and the group address field 15.
        f.Setup(11002, 3, {"caption", "grpadr"}, {3, 15});
        ShowActive(f);
        ExpectTabWalk(f, {"editSearch", "btnSearch", "cbSearchIn", "cbCase", "cbWords", "cbPath", "lvSearch",
                          "btnHelp", "btnGoto", "btnCancel"});
    }
    {
        TFImport f;
        f.SetupTextImport();
        ShowActive(f);
        // (OK stays disabled here: this program folder has no keyword tables.)
        ExpectTabWalk(f, {"editFile", "btnFile", "cbLanguage", "cbCentral", "cbEmpty", "cbSync", "btnHelp", "btnCancel"});
    }
    {
        Project().AddLine("12001|30|0|0|Start", false);
        Project().AddLine("12001|31|0|0|Licht", false);
        Project().AddLine("12002|0|30", false);
        Project().AddLine("12002|0|31", false);
        TFTemplate f;
        f.SetupMenuTemplates();
        ShowActive(f);
        ExpectTabWalk(f, {"lvItems", "btnDel", "btnDown", "btnHelp", "btnClose"});
    }
    {
        TFGlobalCopyIm f;
        std::vector<std::string> text{"IMPORT:IP,VERSION:1.0"};
        f.Setup(text, false, true, "", 16 | 64, 1 | 2 | 8);
        ShowActive(f);
        ExpectTabWalk(f, {"editSendFastCObj", "editSendCObj", "btnSendCObj", "editRecvFastCObj", "editRecvCObj",
                          "btnRecvCObj", "btnHelp", "btnOk", "btnCancel"});
        // Fields on a page that is not in front are not visible and drop out of the chain, while
        // the buttons below the pages stay in it.
        f.pcData->setCurrentWidget(f.tsGui);
        ExpectTabWalk(f, {"editFolder", "editLogName", "btnHelp", "btnOk", "btnCancel"});
    }
}

TEST_F(KeyboardTest, EnterInEachQuickEntryTakesTheObjectAndNeverClosesTheDialog)
{
    // Each case uses another command kind and another way to type an address. Blank, dot, comma
    // and slash all separate its parts: "1 2 3" finds object 10 with the address 1/2/3, and "100 9
    // 5" the internal object 13.
    struct Case {
        const char* line;   // the command shown
        const char* fast;   // the quick entry
        const char* typed;
        const char* holder; // the button that takes the ID
        int id;
    } cases[] = {
        {"14011|5|1|0|10|0|0|1", "editFastCObj", "1 2 3", "btnCObj", 10},
        {"14011|5|1|0|10|1|0|1", "editFastCobj2", "1.2.5", "btnCObj2", 12},
        {"14011|5|1|6|0|0|0|x|0", "editTxt14FastCObj", "1,2,4", "btnTxt14CObj", 11},
        {"14011|5|1|12|0|0|0", "editDimFastObj", "1/2/5", "btnDimObj", 12},
        {"14011|5|1|13|1.3.6.1|0|2.5", "editSnmpFastObj", "100 9 5", "btnSnmpObj", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fast);
        TFBefehle f;
        f.LoadLineText(c.line);
        ShowActive(f);
        auto* fast = qztest::Find<QLineEdit>(&f, c.fast);
        ASSERT_TRUE(fast->isVisible() && fast->isEnabled());
        fast->setFocus(Qt::TabFocusReason);
        // If OK were still the default button, Return in the entry would press it and close the
        // dialog.
        EXPECT_FALSE(f.btnOk->isDefault()) << "Enter belongs to the entry while it has the focus";
        QTest::keyClicks(fast, c.typed);
        QTest::keyClick(fast, Qt::Key_Return);
        EXPECT_TRUE(f.isVisible()) << "the dialog stays open";
        // The dialog must be neither accepted nor marked as confirmed, since taking an object is
        // only a step in filling it in.
        EXPECT_EQ(f.result(), 0);
        EXPECT_FALSE(f.Result());
        // The chosen ID is kept as the tag of the "..." button beside the entry, and the entry
        // itself is emptied for the next address.
        EXPECT_EQ(WidgetTag(qztest::Find<QPushButton>(&f, c.holder)), c.id);
        EXPECT_TRUE(fast->text().isEmpty());
        EXPECT_NE(QApplication::focusWidget(), fast) << "the focus moved on";
        EXPECT_TRUE(f.btnOk->isDefault()) << "OK is the default again";
        // The object is in the built line.
        EXPECT_NE(f.BuildLine().find("|" + std::to_string(c.id)), std::string::npos) << f.BuildLine();
    }

    // An address that names no object: a miss, nothing taken, still open.
    TFBefehle f;
    // The command starts with object 10, so a tag that is still 10 after the miss shows that the
    // earlier choice was kept and not cleared.
    f.LoadLineText("14011|5|1|0|10|0|0|1");
    ShowActive(f);
    f.editFastCObj->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(f.editFastCObj, "9/9/9");
    QTest::keyClick(f.editFastCObj, Qt::Key_Return);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(WidgetTag(f.btnCObj), 10);

    // The import step's send and receive objects.
    TFGlobalCopyIm g;
    std::vector<std::string> text{"IMPORT:IP,VERSION:1.0"};
    g.Setup(text, false, false, "", 16 | 64, 1 | 2);
    ShowActive(g);
    // The send entry is given the bus object 10 and the receive entry the internal object 13, so
    // swapped targets would show in the checks below.
    for (auto [fast, typed] : {std::pair{g.editSendFastCObj, "1 2 3"}, std::pair{g.editRecvFastCObj, "100/9/5"}}) {
        fast->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(fast, typed);
        QTest::keyClick(fast, Qt::Key_Return);
        EXPECT_TRUE(g.isVisible());
        EXPECT_NE(QApplication::focusWidget(), fast);
    }
    EXPECT_EQ(g.SendObject, 10);
    EXPECT_EQ(g.RecvObject, 13);
    // The read-only check of the text uses the caption, not the typed address. The lookup needs
    // the line type too: 11002 for object 10 and 11001 for object 13.
    EXPECT_EQ(FromQ(g.editSendCObj->text()), Project().GetObjectCaption(10, 11002));
    EXPECT_EQ(FromQ(g.editRecvCObj->text()), Project().GetObjectCaption(13, 11001));

    // The objects editor: a watch's and a central's target.
    TFKObjekt k;
    k.Setup(false, 10, 11002, -1);
    ShowActive(k);
    QTreeWidgetItem* bus = NodeOfId(k.tvData, 10);
    ASSERT_TRUE(bus);
    // The entry for the target belongs to the selected row, so the watch has to be selected before
    // its entry can take the focus.
    k.tvData->setCurrentItem(bus->child(0));
    k.editFastObjW->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(k.editFastObjW, "1.2.4");
    QTest::keyClick(k.editFastObjW, Qt::Key_Return);
    EXPECT_TRUE(k.isVisible());
    k.tvData->setCurrentItem(bus->child(1));
    k.editFastCObjZ->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(k.editFastCObjZ, "1/2/4"); // a text object: not of the owner's format
    QTest::keyClick(k.editFastCObjZ, Qt::Key_Return);
    // The focus is set again because Return may have moved it, also after the refused address.
    k.editFastCObjZ->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(k.editFastCObjZ, "100/9/5");
    QTest::keyClick(k.editFastCObjZ, Qt::Key_Return);
    EXPECT_TRUE(k.isVisible());
    std::vector<std::string> children;
    // These are the lines that begin with 11003 or 11004, the watches and centrals.
    for (const std::string& l : Project().Lines)
        if (l.rfind("1100", 0) == 0 && (l[4] == '3' || l[4] == '4'))
            children.push_back(l);
    // The watch accepts text object 11 although its owner has another format. The central turned
    // the same object down and then took 13. Both targets are in the project without a click on
    // OK.
    EXPECT_EQ(children, (std::vector<std::string>{"11003|0|10|11", "11004|0|10|13"}));
}

TEST_F(KeyboardTest, ImportStepFiltersItsNamesAndEnterInTheListEditsTheRow)
{
    TFGlobalCopyIm g;
    // The header is followed by one line that mentions one object, which gives the list exactly
    // one row to edit.
    std::vector<std::string> text{"IMPORT:LOGIC,VERSION:1.0",
                                  "20101|<?OBJ TYPE=\"11002\" ID=\"77\" TEXT=\"Licht\" FMT=\"0\" ALT=\"0\" ?>"};
    g.Setup(text, false, true, "", 0, 8 | 16);
    ShowActive(g);
    g.rbNewPage->setChecked(true);
    for (QLineEdit* e : {g.editFolder, g.editLogName, g.editVisuName}) {
        e->clear();
        // The text is typed key by key, so the filter of the field sees each character. The pipe,
        // both kinds of quotes and the backslash are dropped, the pipe being what separates the
        // fields of a project line.
        QTest::keyClicks(e, "A|b\"c'd\\e");
        EXPECT_EQ(e->text(), "Abcde") << e->objectName().toStdString();
    }
    g.pcData->setCurrentWidget(g.tsList);
    ASSERT_EQ(g.lvItems->topLevelItemCount(), 1);
    g.lvItems->setCurrentItem(g.lvItems->topLevelItem(0));
    g.lvItems->setFocus(Qt::TabFocusReason);
    std::string opened;
    // The hook stands in for the modal run of the dialog. It notes which one was asked for and
    // returns 0, so the row's object is not changed.
    ui.onModal = [&](QDialog& d) {
        opened = d.objectName().toStdString();
        return 0;
    };
    QTest::keyClick(g.lvItems, Qt::Key_Return);
    // The hook refers to a local variable, so it is removed before that goes out of scope.
    ui.onModal = nullptr;
    EXPECT_EQ(opened, "FKObjekt") << "Enter picks the row's object";
    EXPECT_TRUE(g.isVisible());
}

TEST_F(KeyboardTest, ObjectsEditorKeysAndItsOkButton)
{
    TFKObjekt f;
    f.Setup(false, 10, 11002, -1);
    ShowActive(f);

    // Enter in a field moves on, the window stays.
    f.editCaption->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.editCaption, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.editGrpAdr);
    QTest::keyClick(f.editGrpAdr, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.cbFormat);
    EXPECT_TRUE(f.isVisible());

    // F1 opens the help page at the field.
    const size_t before = ui.calls.size();
    f.editMin->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.editMin, Qt::Key_F1);
    EXPECT_GT(ui.calls.size(), before) << "the help was asked for";

    // Ctrl+C on an object, Ctrl+V on a folder: a copy in that folder.
    f.tvData->setFocus(Qt::TabFocusReason);
    QTreeWidgetItem* lamp = NodeOfId(f.tvData, 10);
    f.tvData->setCurrentItem(lamp);
    QTest::keyClick(f.tvData, Qt::Key_C, Qt::ControlModifier);
    QTreeWidgetItem* folder = nullptr;
    // Folder rows carry no project item, which tells the folder "Texte" from an object with the
    // same text.
    for (QTreeWidgetItemIterator it(f.tvData); *it; ++it)
        if (!NodeItem(*it) && (*it)->text(0) == "Texte")
            folder = *it;
    ASSERT_TRUE(folder);
    f.tvData->setCurrentItem(folder);
    // Only growth is required, because object 10 has a watch and a central of its own and a copy
    // may bring more than one line.
    const int lines = Project().LineCount();
    QTest::keyClick(f.tvData, Qt::Key_V, Qt::ControlModifier);
    EXPECT_GT(Project().LineCount(), lines) << "the copy was added";

    // Del on an unused object asks and deletes it.
    f.tvData->setCurrentItem(NodeOfId(f.tvData, 12));
    // The answer is queued before the key, because the question is asked and answered while
    // keyClick is still running.
    ui.messageAnswers.push_back(MsgResult::Yes);
    QTest::keyClick(f.tvData, Qt::Key_Delete);
    EXPECT_EQ(Project().IDIndex.FindID(12), -1);

    // F5 sorts the tree again.
    f.tvData->topLevelItem(0)->insertChild(0, new QTreeWidgetItem(QStringList{"zzz"}));
    QTest::keyClick(f.tvData, Qt::Key_F5);
    EXPECT_NE(f.tvData->topLevelItem(0)->child(0)->text(0), "zzz") << "sorted by caption again";

    // OK shows only when the window picks.
    for (bool pick : {false, true}) {
        // The value starts as the opposite of what is expected, so the test also fails when the
        // hook never runs.
        bool shown = !pick;
        ui.onModal = [&](QDialog& d) {
            // A button in a window that is not shown counts as invisible, so the dialog must be
            // shown before the button is asked.
            d.show();
            QApplication::processEvents();
            shown = qztest::Find<QToolButton>(&d, "tbOk")->isVisible();
            return 0;
        };
        RunObjectsEditor(nullptr, pick, 10, -1, -1, false);
        EXPECT_EQ(shown, pick);
    }
    ui.onModal = nullptr;
}

} // namespace
} // namespace qz
