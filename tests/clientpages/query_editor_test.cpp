// The query page editor, opened through its launcher on the program's own
// wiring: the pages-or-items rule on the tree, the new and stored lines with
// their entry object one field before the kind's fields.
#include "forms/toolbarcontrol.h"
#include "core/line/qz2line.h"
#include "core/menu/menuline.h"
#include "core/menu/zjqry.h"
#include "core/project/exchange.h"
#include "editors/clientpages/formquery.h"
#include "editors/clientpages/queryentry.h"
#include "editors/clientpages/querylines.h"
#include "forms/pickers.h"
#include "forms/treehelpers.h"
#include "shell/launchers.h"
#include "shell/shellfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace qztest {
namespace {

using qz::TFQuery;
using qz::TQz2Line;

// Operates the query editor through its named actions and controls and compares the tree and the
// stored lines of type 12201 with what the steps should leave. AddItem prepares items directly in
// the project, parents before their children, while some tests let the editor create them. Open
// runs a test's steps inside the modal window and passes on the launcher's result, which is the
// chosen page in pick mode. Action states follow the selected node, so a test selects first and
// asks afterwards. Stored lines are mostly read once the window has closed.
class QueryEditorTest : public ShellTest {
protected:
    qz::TQz2Project& p = qz::Project();

    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(p.Load(Demo()));
        // A failed ASSERT in SetUp keeps the test body from running, so the tests may count on a
        // client being there.
        ASSERT_GE(p.ClientCount(), 1);
    }
    // The line is built in the menu layout and then converted, which puts entry into field 20 and
    // moves the kind's own fields one place back. An entry of 0 stands for no object. The returned
    // ID serves as the parent of further items.
    int AddItem(int kind, int parent, int entry = 0)
    {
        int id = 0;
        const std::string line = qz::menu::NewMenuItemLine(p, kind, parent, 1, id);
        p.AddLine(qz::MenuLayoutToQuery(line, entry), true);
        return id;
    }
    std::string LineOf(int id) const { return p.GetLine(p.IDIndex.FindTypeID(12201, id)); }
    // Nodes that carry no item are passed over. An ID that is not in the tree gives nullptr.
    static QTreeWidgetItem* NodeOf(QTreeWidget* tree, int id)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (const qz::TQz2Item* item = qz::NodeItem(*it); item && item->id == id)
                return *it;
        return nullptr;
    }
    int Open(const std::function<int(TFQuery&)>& body, int id = 0, bool pick = false)
    {
        // body is copied into the handler, which runs when the launcher shows its window. Any
        // other modal window gets 0.
        ui.onModal = [body](QDialog& d) {
            auto* f = dynamic_cast<TFQuery*>(&d);
            return f ? body(*f) : 0;
        };
        return qz::PickQueryPage(nullptr, id, pick);
    }
    static QAction* Entry(TFQuery& f, const char* name) { return Find<QAction>(&f, name); }
    static bool NewPage(TFQuery& f) { return Entry(f, "mnuNewPage")->isEnabled(); }
    static bool NewValue(TFQuery& f) { return Entry(f, "mnuNewValue")->isEnabled(); }
};

TEST_F(QueryEditorTest, APageHoldsSubPagesOrItemsAndTheRootPagesOnly)
{
    int page = 0;
    std::string fresh;
    Open([&](TFQuery& f) {
        f.tvData->setCurrentItem(qz::TreeRoot(f.tvData));
        EXPECT_TRUE(NewPage(f));
        EXPECT_FALSE(NewValue(f));
        Entry(f, "mnuNewPage")->trigger();
        page = f.SelectedItem() ? f.SelectedItem()->id : 0;
        // The line is copied before a value is added below the page, so the checks at the end see
        // the page exactly as it was created.
        fresh = LineOf(page);
        // An empty page takes both classes.
        EXPECT_TRUE(NewPage(f));
        EXPECT_TRUE(NewValue(f));
        Entry(f, "mnuNewValue")->trigger();
        const int value = f.SelectedItem()->id;
        f.tvData->setCurrentItem(NodeOf(f.tvData, page));
        // The value added above has turned the page into a page of items. Further items remain
        // possible, but sub-pages do not.
        EXPECT_FALSE(NewPage(f));
        EXPECT_TRUE(NewValue(f));
        EXPECT_TRUE(Entry(f, "mnuNewCamera")->isEnabled());
        // A copied page may not go below a page of items, a copied value page may.
        f.tvData->setCurrentItem(NodeOf(f.tvData, page));
        Entry(f, "mnuCopy")->trigger();
        EXPECT_FALSE(Entry(f, "mnuPaste")->isEnabled());
        f.tvData->setCurrentItem(NodeOf(f.tvData, value));
        Entry(f, "mnuCopy")->trigger();
        f.tvData->setCurrentItem(NodeOf(f.tvData, page));
        EXPECT_TRUE(Entry(f, "mnuPaste")->isEnabled());
        f.tvData->setCurrentItem(qz::TreeRoot(f.tvData));
        // The clipboard still holds the value, which the page accepted a moment ago. The root
        // refuses it because it takes pages only.
        EXPECT_FALSE(Entry(f, "mnuPaste")->isEnabled());
        return 0;
    });
    ASSERT_GT(page, 0);
    const TQz2Line l(fresh);
    // A page has no fields of its kind, so the entry object in field 20 is also the last field.
    EXPECT_EQ(l.Count(), 20);
    EXPECT_EQ(l.GetStr(20), "0");
}

TEST_F(QueryEditorTest, EditsKeepTheEntryObjectAtField20AndTheKindFieldsBehindIt)
{
    const int object = p.NewID();
    p.AddLine("11002|" + std::to_string(object) + "|Eingang|0|0|0|1|1||0|0|0|0|0|7/6/5|0|1|0|1|0|0", true);
    const int page = AddItem(0, 0);
    const int value = AddItem(3, page);
    const int timer = AddItem(2, page);
    {
        TQz2Line l(LineOf(timer));
        // Sets the title mode before the editor opens. The test later edits only the caption of
        // this item, so the 1 has to survive that edit.
        l.SetStr(8, "1");
        p.SetLine(p.IDIndex.FindTypeID(12201, timer), l.GetText());
    }
    Open([&](TFQuery& f) {
        // isVisible is true only for widgets in a window that is really shown, so the panel checks
        // below need this call.
        f.show();
        f.tvData->setCurrentItem(NodeOf(f.tvData, page));
        EXPECT_FALSE(f.pnObj->isVisible());
        EXPECT_FALSE(f.pcData->isTabVisible(f.pcData->indexOf(f.tsCmd)));
        f.tvData->setCurrentItem(NodeOf(f.tvData, value));
        EXPECT_TRUE(f.pnObj->isVisible());
        f.entryObject->editFastCObjQuery->setFocus();
        QTest::keyClicks(f.entryObject->editFastCObjQuery, "7 6 5");
        QTest::keyClick(f.entryObject->editFastCObjQuery, Qt::Key_Return);
        QTest::keyClicks(f.editValUnit, "lx");
        // Leaves the value item without any explicit save. The object and the unit entered there
        // must still be in its line afterwards.
        f.tvData->setCurrentItem(NodeOf(f.tvData, timer));
        f.editCaption->selectAll();
        QTest::keyClicks(f.editCaption, "Uhr");
        EXPECT_FALSE(f.pcData->isTabVisible(f.pcData->indexOf(f.tsCmd)));
        return 0;
    });
    const TQz2Line v(LineOf(value));
    EXPECT_EQ(v.GetStr(20), std::to_string(object));
    EXPECT_EQ(v.GetStr(24), "lx");
    // The unit sits at 24 and the decimal places, field 24 in the menu, close the line at 25.
    EXPECT_EQ(v.Count(), 25);
    const TQz2Line t(LineOf(timer));
    EXPECT_EQ(t.GetStr(5), "Uhr");
    EXPECT_EQ(t.GetStr(8), "1"); // the title mode stays, unlike in the menu
    EXPECT_EQ(t.GetStr(1), "12201");
}

TEST_F(QueryEditorTest, PickModeReturnsAPageOnly)
{
    const int page = AddItem(0, 0);
    const int value = AddItem(3, page);
    const int chosen = Open(
        [&](TFQuery& f) {
            EXPECT_TRUE(qz::ToolBarControlShown(f.tbOk));
            // A value can be selected in pick mode but not taken: OK goes off for it and comes
            // back for the page.
            f.tvData->setCurrentItem(NodeOf(f.tvData, value));
            EXPECT_FALSE(f.tbOk->isEnabled());
            f.tvData->setCurrentItem(NodeOf(f.tvData, page));
            EXPECT_TRUE(f.tbOk->isEnabled());
            f.tbOk->click();
            return 1;
        },
        0, true);
    EXPECT_EQ(chosen, page);
    // The choice is also kept in the project's "query" property, not just returned to the caller.
    EXPECT_EQ(p.GetPropertyInt("query"), page);
}

TEST_F(QueryEditorTest, EachKindHasTheMenuPageOfItsKindAndTheCommandTabByTheQueryRule)
{
    const int page = AddItem(0, 0);
    const int commands = AddItem(1, page);
    const int timer = AddItem(2, page);
    const int camera = AddItem(8, page);
    const int graph = AddItem(9, page);
    // The two flags give the expected command tab without and with commands on every element. A
    // page never has the tab, a command item has it in both cases, and the timer, camera and graph
    // have it only with the setting on.
    struct Case {
        int id;
        const char* kindPage; // nullptr: none
        bool commandsOff, commandsOn;
    } cases[] = {{page, nullptr, false, false},
                 {commands, nullptr, true, true},
                 {timer, "tsTimer", false, true},
                 {camera, "tsCam", false, true},
                 {graph, "tsGraphA", false, true}};
    for (bool everyElement : {false, true}) {
        // The setting is changed while no editor is open, so each of the two windows starts with
        // its own value.
        p.CommandsFlag = everyElement;
        Open([&](TFQuery& f) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::to_string(c.id) + (everyElement ? " commands on every element" : ""));
                f.tvData->setCurrentItem(NodeOf(f.tvData, c.id));
                EXPECT_EQ(f.pcData->isTabVisible(f.pcData->indexOf(f.tsCmd)),
                          everyElement ? c.commandsOn : c.commandsOff);
                // All three pages are checked for each item, so a page left over from the
                // previously selected kind is noticed too. A null kindPage ends the condition
                // early and expects none of them.
                for (QWidget* w : {f.tsTimer, f.tsCam, f.tsGraphA})
                    EXPECT_EQ(f.pcData->indexOf(w) >= 0, c.kindPage && w->objectName() == c.kindPage);
            }
            return 0;
        });
    }
}

TEST_F(QueryEditorTest, CameraAndGraphChangesLandOnePlaceLaterThanInTheMenu)
{
    const int page = AddItem(0, 0);
    const int camera = AddItem(8, page);
    const int graph = AddItem(9, page);
    int icon = 0;
    // Takes the first icon the demo project has, with its ID from field 2, so that the picker
    // answers with one that exists.
    for (int i = 1; i < p.LineCount() && !icon; ++i)
        if (p.IDIndex.GetType(i) == 17301)
            icon = TQz2Line(p.GetLine(i)).GetIntDef(2, 0);
    ASSERT_GT(icon, 0);
    qz::RegisterPicker(qz::picker::kIcon, [icon](QWidget*, std::vector<int>& v) {
        v[0] = icon;
        return true;
    });
    Open([&](TFQuery& f) {
        f.tvData->setCurrentItem(NodeOf(f.tvData, camera));
        // click does nothing on a disabled check box, so it is enabled first.
        f.cbCamStream->setEnabled(true);
        f.cbCamStream->click();
        f.btnCamSym[1]->click();
        f.tvData->setCurrentItem(NodeOf(f.tvData, graph));
        f.cbGaMinMaxY->click();
        return 0;
    });
    const TQz2Line c(LineOf(camera));
    EXPECT_EQ(c.GetStr(1), "12201");
    EXPECT_EQ(c.GetStr(20), "0");
    EXPECT_EQ(c.GetStr(22), "1") << "slot 1's stream flag";
    EXPECT_EQ(c.GetStr(23), ".") << "the spare field as the editor stores it";
    EXPECT_EQ(c.GetStr(25), std::to_string(icon)) << "slot 1's second button";
    const TQz2Line g(LineOf(graph));
    // One field more than the 84 of a graph in the menu, which is the entry object.
    EXPECT_EQ(g.Count(), 85);
    EXPECT_EQ(g.GetStr(83), "1") << "the fixed Y range";
}

TEST_F(QueryEditorTest, ExportAndImportThroughTheEditorFollowThePagesOrItemsRule)
{
    // A project without query pages: the root offers a new page and the import.
    const std::string package = dir + "seite.zjqry";
    qz::SetExportStepDialog(nullptr); // the text as it stands
    Open([&](TFQuery& f) {
        f.tvData->setCurrentItem(qz::TreeRoot(f.tvData));
        EXPECT_TRUE(Entry(f, "mnuImport")->isEnabled());
        EXPECT_FALSE(NewValue(f));
        // The actions can still be found by name, so their absence has to be checked on the popup
        // menu itself.
        for (const char* gone : {"mnuOut", "mnuIn", "mnuPreview"})
            EXPECT_FALSE(f.PopupMenu1->actions().contains(Entry(f, gone))) << gone;
        EXPECT_TRUE(Entry(f, "mnuUp")->shortcut().isEmpty());
        EXPECT_TRUE(Entry(f, "mnuDown")->shortcut().isEmpty());
        Entry(f, "mnuNewPage")->trigger();
        const int page = f.SelectedItem()->id;
        Entry(f, "mnuNewTimer")->trigger();
        // The new timer is the selected node here, not the page. This export is therefore hidden
        // until the page is selected again further down.
        EXPECT_FALSE(Entry(f, "mnuExportWithoutSym")->isVisible()) << "a package holds a page";
        EXPECT_TRUE(Entry(f, "mnuExportGlobalLib")->isVisible());
        f.tvData->setCurrentItem(NodeOf(f.tvData, page));
        EXPECT_FALSE(Entry(f, "mnuImport")->isEnabled()) << "the page holds items";
        EXPECT_TRUE(Entry(f, "mnuExportWithoutSym")->isVisible());
        // The file name is queued first, because the export asks for it while the action is
        // running.
        ui.fileAnswers.push_back(package);
        Entry(f, "mnuExportWithSym")->trigger(); // the looks travel, so no tag asks for a choice
        return 0;
    });
    ASSERT_TRUE(qz::FileExists(package));
    std::vector<std::string> text;
    ASSERT_TRUE(qz::OpenExchangePackage(package, "query.dat", text));
    // Reading the package uses the temp folder, which is emptied before the import opens the same
    // package. The text read from it is already in memory.
    qz::App().ClearTempFolder();
    EXPECT_EQ(text[0], "IMPORT:QUERY,VERSION:1.0");

    Open([&](TFQuery& f) {
        QTreeWidgetItem* root = qz::TreeRoot(f.tvData);
        const int before = root->childCount();
        f.tvData->setCurrentItem(root);
        ui.fileAnswers.push_back(package);
        Entry(f, "mnuImport")->trigger();
        // The root is fetched again because the import may rebuild the tree, and a node pointer
        // from before could then be stale.
        root = qz::TreeRoot(f.tvData);
        EXPECT_EQ(root->childCount(), before + 1) << "a new top-level page";
        // The number of pages before the import is also the index of the new one, as it is added
        // at the end. Its single child is the exported timer.
        EXPECT_EQ(root->child(before)->childCount(), 1);
        return 0;
    });
}

} // namespace
} // namespace qztest
