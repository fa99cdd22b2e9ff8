// The menu editor on the program's wiring, driven by control name.
#include "forms/toolbarcontrol.h"
#include "menutest.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace qztest {
namespace {

using qz::TFMenu;

// Looks the action up by its object name. findChild gives null for an unknown name and the callers
// use the result unchecked, so the names must match those in the form.
QAction* Entry(TFMenu& f, const char* name) { return f.findChild<QAction*>(name); }

TEST_F(MenuTest, TreeShowsTheTableOrderAndPickReturnsAPage)
{
    // AddItem takes the kind, the parent's ID and the caption, and returns the new ID. Parent 0 is
    // the top level; kind 0 is a page, 1 a command, 2 a timer and 3 a value.
    const int a = AddItem(0, 0, "A");
    const int b = AddItem(0, 0, "B");
    AddItem(1, a, "A1");
    const int a2 = AddItem(0, a, "A2");
    AddItem(3, a2, "A21");
    // The function runs while the editor is open, and Open returns the ID of the chosen page, or 0
    // if there is none.
    const int chosen = Open(
        [&](TFMenu& f) {
            QTreeWidgetItem* root = qz::TreeRoot(f.tvData);
            EXPECT_EQ(Children(root), (std::vector<std::string>{"A", "B"}));
            EXPECT_EQ(Children(NodeOf(f.tvData, a)), (std::vector<std::string>{"A1", "A2"}));
            EXPECT_EQ(Children(NodeOf(f.tvData, a2)), (std::vector<std::string>{"A21"}));
            EXPECT_TRUE(qz::ToolBarControlShown(f.tbOk));
            // The root offers a page only, no import; OK wants a page.
            f.tvData->setCurrentItem(root);
            EXPECT_TRUE(Entry(f, "mnuNewPage")->isEnabled());
            EXPECT_FALSE(Entry(f, "mnuNewCmd")->isEnabled());
            EXPECT_FALSE(Entry(f, "mnuImport")->isEnabled());
            EXPECT_FALSE(f.tbOk->isEnabled());
            // A leaf takes no children.
            f.tvData->setCurrentItem(NodeOf(f.tvData, a2)->child(0));
            EXPECT_FALSE(f.tbNew->isEnabled());
            EXPECT_FALSE(f.tbOk->isEnabled());
            f.tvData->setCurrentItem(NodeOf(f.tvData, b));
            EXPECT_TRUE(f.tbNew->isEnabled());
            EXPECT_TRUE(Entry(f, "mnuNewCamera")->isEnabled());
            EXPECT_TRUE(f.tbOk->isEnabled());
            f.tbOk->click();
            return 1;
        },
        0, true);
    EXPECT_EQ(chosen, b);
    // Esc closes without a choice; the next opening selects the last item.
    EXPECT_EQ(Open([](TFMenu& f) { f.mnuClose->trigger(); return 0; }, 0, true), 0);
    Open([&](TFMenu& f) {
        EXPECT_EQ(qz::NodeItem(f.tvData->currentItem())->id, b);
        return 0;
    });
}

// Covers the selection of an item three levels down and two lines that name each other as parent,
// which no walk from the root can reach.
TEST_F(MenuTest, ANestedItemIsSelectedAgainAndACycleShowsEachItemOnce)
{
    const int a = AddItem(0, 0, "A");
    const int a1 = AddItem(0, a, "A1");
    const int a11 = AddItem(2, a1, "A11");
    // Both IDs are needed before the first line is written, since each line names the other as its
    // parent. The fields are type, ID, parent, kind and caption.
    const int x = p.NewID(), y = p.NewID();
    p.AddLine("12001|" + Id(x) + "|" + Id(y) + "|0|X", true);
    p.AddLine("12001|" + Id(y) + "|" + Id(x) + "|0|Y", true);
    Open([&](TFMenu& f) {
        f.Setup(a11);
        EXPECT_EQ(qz::NodeItem(f.tvData->currentItem())->id, a11);
        // The parent must be open, or the selected item would be hidden in the tree.
        EXPECT_TRUE(NodeOf(f.tvData, a1)->isExpanded());
        EXPECT_EQ(f.pnPageTyp->text().toStdString(), qz::App().GetText("menu", "pt_timer"));
        int nodes = 0;
        for (QTreeWidgetItemIterator it(f.tvData); *it; ++it)
            ++nodes;
        EXPECT_EQ(nodes, 6) << "the root, three items and the two of the cycle once each";
        // Neither X nor Y hangs below the root by its own parent field, so X, the first of the two
        // in the table, is placed there.
        EXPECT_EQ(NodeOf(f.tvData, x)->parent(), qz::TreeRoot(f.tvData));
        return 0;
    });
}

// The editor holds the same items twice, as tree nodes and as table lines. New items, typing and
// moves must change both alike, and a node must know the index its line has at that moment.
TEST_F(MenuTest, NewItemsAndMovesKeepTheTableAndTheTreeInStep)
{
    const int page = AddItem(0, 0, "Seite");
    std::vector<int> made;
    Open([&](TFMenu& f) {
        f.tvData->setCurrentItem(NodeOf(f.tvData, page));
        for (const char* entry : {"mnuNewTimer", "mnuNewValue", "mnuNewCmd"}) {
            // The page is selected again for each entry because a new item becomes the current
            // one, and the next would otherwise be created from there.
            f.tvData->setCurrentItem(NodeOf(f.tvData, page));
            Entry(f, entry)->trigger();
            made.push_back(qz::NodeItem(f.tvData->currentItem())->id);
            EXPECT_EQ(f.tvData->currentItem()->text(0), "?");
        }
        // Typing the caption renames the node and stores the line at once.
        f.editCaption->selectAll();
        // The selected "?" is replaced by the typed text. No button is pressed in between: the
        // edit itself stores the line, with the caption in field 5.
        QTest::keyClicks(f.editCaption, "Wert");
        EXPECT_EQ(f.tvData->currentItem()->text(0), "Wert");
        EXPECT_EQ(qz::TQz2Line(LineOf(made[2])).GetStr(5), "Wert");
        // Up swaps the two lines; the first child cannot go up. A template
        // that names the moved item still names it afterwards.
        const int i1 = IndexOf(made[1]), i2 = IndexOf(made[2]);
        const std::string l1 = LineOf(made[1]), l2 = LineOf(made[2]);
        const int tpl = p.AddLine("12002|0|" + Id(made[2]), true);
        // GetObjectRef gives the line index of the item the template names. It must follow the
        // item: i2 before the move, i1 after it.
        EXPECT_EQ(p.GetObjectRef(tpl, 1), i2);
        f.tbUp->click();
        EXPECT_EQ(p.GetObjectRef(tpl, 1), i1);
        EXPECT_EQ(IndexOf(made[2]), i1);
        EXPECT_EQ(IndexOf(made[1]), i2);
        EXPECT_EQ(p.GetLine(i1), qz::TQz2Line(l2).GetRawText());
        EXPECT_EQ(p.GetLine(i2), l1);
        QTreeWidgetItem* parent = NodeOf(f.tvData, page);
        EXPECT_EQ(qz::NodeItem(parent->child(1))->id, made[2]);
        // With the old index in the node, the next store would overwrite the value's line at i2
        // instead of the command's at i1.
        EXPECT_EQ(qz::NodeItem(parent->child(1))->lineIndex, i1);
        // A store after the move writes the moved item's own line.
        QTest::keyClicks(f.editCaption, "2");
        EXPECT_EQ(qz::TQz2Line(p.GetLine(i1)).GetStr(5), "Wert2");
        EXPECT_EQ(p.GetLine(i2), l1);
        f.tvData->setCurrentItem(parent->child(0));
        EXPECT_FALSE(f.tbUp->isEnabled());
        return 0;
    });
    // A second opening builds the tree from the table, so this order shows that the move reached
    // the lines and not just the nodes.
    Open([&](TFMenu& f) {
        EXPECT_EQ(Children(NodeOf(f.tvData, page)), (std::vector<std::string>{"?", "Wert2", "?"}));
        return 0;
    });
}

TEST_F(MenuTest, DeleteTakesTheBranchAndItsCommandsAndRefusesAUsedItem)
{
    const int page = AddItem(0, 0, "Seite");
    const int sub = AddItem(0, page, "Unter");
    const int cmd = AddItem(1, sub, "Befehl");
    // The command belongs to an item two levels below the page, so deleting the page has to go
    // through the whole branch to find it.
    p.AddCommand("12101|" + Id(cmd) + "|0|0|0|0|0", true);
    const int used = AddItem(0, 0, "Vorlage");
    p.AddLine("12002|0|" + Id(used), true);
    Open([&](TFMenu& f) {
        f.tvData->setCurrentItem(NodeOf(f.tvData, used));
        f.tbDelete->click();
        EXPECT_NE(NodeOf(f.tvData, used), nullptr) << "a template names it";
        // The answer must be queued before the click, because the question comes up during it.
        ui.messageAnswers.push_back(qz::MsgResult::Yes);
        f.tvData->setCurrentItem(NodeOf(f.tvData, page));
        f.tbDelete->click();
        EXPECT_EQ(NodeOf(f.tvData, page), nullptr);
        return 0;
    });
    // IndexOf gives a negative number for an ID that has no line.
    EXPECT_LT(IndexOf(page), 0);
    EXPECT_LT(IndexOf(sub), 0);
    EXPECT_LT(IndexOf(cmd), 0);
    // The closing bar belongs to the search text: without it, ID 5 would also match a command of
    // ID 57.
    for (const std::string& c : p.Commands)
        EXPECT_EQ(c.find("12101|" + Id(cmd) + "|"), std::string::npos);
    EXPECT_GE(IndexOf(used), 0);
}

TEST_F(MenuTest, PasteOfACopiedPageAtTheRootAndACutIntoItselfIsRefused)
{
    const int page = AddItem(0, 0, "Seite");
    const int cmd = AddItem(1, page, "Befehl");
    Open([&](TFMenu& f) {
        f.tvData->setCurrentItem(NodeOf(f.tvData, cmd));
        // Cutting alone removes nothing. The command stays below its page until a paste, so the
        // copy made further down still includes it.
        f.mnuCut->trigger();
        f.tvData->setCurrentItem(qz::TreeRoot(f.tvData));
        // Called by hand so that the state checked next belongs to the present clipboard and
        // selection.
        f.UpdateEnabling();
        EXPECT_FALSE(f.mnuPaste->isEnabled()) << "only pages at the top level";
        f.tvData->setCurrentItem(NodeOf(f.tvData, page));
        f.mnuCopy->trigger();
        f.tvData->setCurrentItem(qz::TreeRoot(f.tvData));
        f.UpdateEnabling();
        EXPECT_TRUE(f.mnuPaste->isEnabled());
        f.mnuPaste->trigger();
        const std::string word = " " + qz::App().GetText("word", "copy");
        EXPECT_EQ(Children(qz::TreeRoot(f.tvData)), (std::vector<std::string>{"Seite", "Seite" + word}));
        // Cut onto itself: refused, the page keeps its parent.
        f.tvData->setCurrentItem(NodeOf(f.tvData, page));
        f.mnuCut->trigger();
        // The current node is the cut page itself, so the paste would make it its own parent.
        f.mnuPaste->trigger();
        EXPECT_TRUE(Shown("msg.item_rekursiv"));
        return 0;
    });
    // Field 3 is the parent. The default of -1 tells a missing field from the top level, which is
    // 0.
    EXPECT_EQ(qz::TQz2Line(LineOf(page)).GetIntDef(3, -1), 0);
    int copies = 0;
    for (int i = 1; i < p.LineCount(); ++i)
        copies += p.IDIndex.GetType(i) == 12001;
    // Two items and their two copies. A cut that had removed the command, or a refused paste that
    // had added lines, would change the number.
    EXPECT_EQ(copies, 4) << "page and command item, copied once";
}

TEST_F(MenuTest, SameForAllWritesEveryClientAndADynamicLookGoesByKey)
{
    AddSecondClient();
    const int page = AddItem(0, 0, "Seite");
    // The same key in both clients, and one look only the second has set.
    const int t1 = p.NewID(), t2 = p.NewID();
    // Both lines carry KEYA but belong to different clients, and the editor has to find t2 from t1
    // by that key.
    p.AddLine("17101|" + Id(t1) + "|" + Client(0) + "|Eins|KEYA|1|x||||", true);
    p.AddLine("17101|" + Id(t2) + "|" + Client(1) + "|Zwei|KEYA|1|y||||", true);
    Open([&](TFMenu& f) {
        f.tvData->setCurrentItem(NodeOf(f.tvData, page));
        EXPECT_EQ(f.tabClient->count(), 2);
        // The checks below read the record of the second client, so they need both tabs.
        if (f.tabClient->count() != 2)
            return 0;
        EXPECT_EQ(f.sbLine1->text(), "=");
        EXPECT_TRUE(f.sbLine1->isEnabled());
        f.editText1->clear();
        QTest::keyClicks(f.editText1, "Alle");
        // Reads the stored line anew at each call, so the checks see the table and not the
        // controls. Slots count from 0, parts of a record from 1: 2 is the first line's text, 4
        // the ID of its dynamic text.
        auto rec = [&](int slot, int sub) {
            return qz::menu::ReadMenuItem(LineOf(page)).clients[size_t(slot)].at(sub);
        };
        EXPECT_EQ(rec(0, 2), "Alle");
        EXPECT_EQ(rec(1, 2), "Alle");
        // "!=": typing on the second tab changes that client only.
        f.sbLine1->click();
        EXPECT_EQ(f.sbLine1->text(), "!=");
        f.tabClient->setCurrentIndex(1);
        QTest::keyClicks(f.editText1, "2");
        EXPECT_EQ(rec(0, 2), "Alle");
        EXPECT_EQ(rec(1, 2), "Alle2");
        EXPECT_FALSE(f.btnZeileText->isEnabled()) << "modes are the same for all clients";
        // Back to "=" writes the shown text into every client.
        f.sbLine1->click();
        // The second tab is still the current one, so its "Alle2" replaces the "Alle" of the first
        // client.
        EXPECT_EQ(rec(0, 2), "Alle2");
        // Dynamic line text picked on the first tab: the other client takes
        // its own look of the same key.
        f.tabClient->setCurrentIndex(0);
        f.btnZeileText->click();
        EXPECT_EQ(f.btnZeileText->text(), "Dyn");
        // Takes the place of the selection dialog: it puts the chosen ID into v[0], and true
        // reports a choice.
        qz::RegisterPicker(qz::picker::kDynamicText, [&](QWidget*, std::vector<int>& v) {
            v[0] = t1;
            return true;
        });
        EXPECT_TRUE(f.btnZeile2D->isEnabled());
        f.btnZeile2D->click();
        EXPECT_EQ(rec(0, 4), Id(t1));
        EXPECT_EQ(rec(1, 4), Id(t2));
        return 0;
    });
    // On the next load the differing text reads "!=".
    {
        qz::menu::TMenuItem m = qz::menu::ReadMenuItem(LineOf(page));
        // Part 3 is the second line's text. It is written past the editor, so the next opening has
        // to find the difference by comparing the records.
        m.clients[1].at(3) = "anders";
        p.SetLine(IndexOf(page), qz::menu::BuildMenuItemLine(m));
    }
    Open([&](TFMenu& f) {
        f.tvData->setCurrentItem(NodeOf(f.tvData, page));
        EXPECT_EQ(f.sbLine2->text(), "!=");
        // The first line has the same text in both clients and reads "=", although their dynamic
        // texts have the different IDs t1 and t2.
        EXPECT_EQ(f.sbLine1->text(), "=");
        return 0;
    });
}

} // namespace
} // namespace qztest
