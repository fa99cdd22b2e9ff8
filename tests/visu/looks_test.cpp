// The looks editor and its condition dialogs, opened through the launchers
// on the program's own wiring and driven by control name.
#include "forms/toolbarcontrol.h"
#include "core/visu/looklines.h"
#include "editors/visu/formboxbed.h"
#include "editors/visu/formiconbed.h"
#include "editors/visu/formoptik.h"
#include "editors/visu/formtext.h"
#include "forms/treehelpers.h"
#include "shell/launchers.h"
#include "shell/settings/formproject.h"
#include "platform/files.h"
#include "visutest.h"

#include <QLineEdit>
#include <fstream>
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace qztest {
namespace {

using qz::TFOptik;

// Builds looks as text lines in the project p, opens them through a launcher and checks the
// project lines afterwards. The launcher's dialog is handed to the ui.onModal handler, which works
// the controls and returns 1 to accept or 0 to cancel. Results therefore travel through locals
// captured by reference and are checked once the launcher has returned. A dialog opened from
// within a handler comes back to that same handler, so handlers tell dialogs apart by
// dynamic_cast.
class LooksTest : public VisuTest {
protected:
    // Goes through the index on each call, so a test can read the same look before and after an
    // edit and see the current text.
    std::string LineOf(int type, int id) { return p.GetLine(p.IDIndex.FindTypeID(type, id)); }
    // Walks the whole tree, not just the top level, and skips nodes without an item behind them.
    // Null means no node has this id, which is how the deletion test sees that a look is gone.
    static QTreeWidgetItem* NodeOf(QTreeWidget* tree, int id)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (const qz::TQz2Item* item = qz::NodeItem(*it); item && item->id == id)
                return *it;
        return nullptr;
    }
    // Takes a look line without id and client, and fills both in. "17101||Liste|KEYX|1" becomes
    // "17101|<id>|<client>|Liste|KEYX|1": the text is cut at the first bar, and the second bar
    // stays as the separator in front of the name.
    int AddLook(const std::string& typeAndRest)
    {
        const int id = p.NewID();
        const size_t bar = typeAndRest.find('|');
        p.AddLine(typeAndRest.substr(0, bar) + "|" + Id(id) + "|" + client + typeAndRest.substr(bar + 1), true);
        return id;
    }
    static std::vector<std::string> Column(QTreeWidget* list, int column)
    {
        std::vector<std::string> v;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            v.push_back(list->topLevelItem(i)->text(column).toStdString());
        return v;
    }
    // Kind 1 opens texts, 2 icons and any other value boxes. The final true opens the dialog for
    // choosing, with its OK button shown; tests that only edit call the launchers directly with
    // false.
    int Pick(int kind, int id = 0)
    {
        return kind == 1 ? qz::PickDynamicText(nullptr, 0, id, true)
               : kind == 2 ? qz::PickDynamicIcon(nullptr, 0, id, true)
                           : qz::PickDynamicBox(nullptr, 0, id, true);
    }
};

TEST_F(LooksTest, NewLookOfEachKindHasItsLineAndKey)
{
    // The tail is what follows the key in a line just created, before any field of the dialog has
    // been stored.
    struct Case {
        int kind, type;
        std::string tail;
    } cases[] = {{1, 17101, "|1||||"}, {2, 17201, "|1|0"}, {3, 17401, "|0"}};
    for (const Case& c : cases) {
        int made = 0;
        std::string fresh, named;
        ui.onModal = [&](QDialog& d) {
            auto* f = dynamic_cast<TFOptik*>(&d);
            if (!f)
                return 0;
            EXPECT_TRUE(qz::ToolBarControlShown(f->tbOk));
            f->tvData->setCurrentItem(qz::TreeRoot(f->tvData));
            Find<QToolButton>(f, "tbNew")->click();
            // The id is taken while the dialog is still open, as the new line can only be looked
            // up by it.
            made = f->GetSelectedId();
            fresh = LineOf(c.type, made);
            // A look without a name appears as "?" in the tree, while the name field of its line
            // is empty.
            EXPECT_EQ(f->tvData->currentItem()->text(0), "?");
            const char* caption = c.kind == 1 ? "editTxtCaption" : c.kind == 2 ? "editIconCaption" : "editBoxCaption";
            QTest::keyClicks(Find<QLineEdit>(f, caption), "Neu");
            EXPECT_EQ(f->tvData->currentItem()->text(0), "Neu");
            named = LineOf(c.type, made);
            Find<QToolButton>(f, "tbOk")->click();
            return 1;
        };
        const int chosen = Pick(c.kind);
        // If the handler never met the looks dialog, made is still 0 and the expectations inside
        // it never ran. This stops such a run from passing.
        ASSERT_GT(made, 0) << c.type;
        EXPECT_EQ(chosen, made);
        EXPECT_EQ(fresh, Id(c.type) + "|" + Id(made) + "|" + client + "||KEY" + Id(made) + c.tail);
        // A store writes every field: a text twelve, an icon its flag 0.
        const std::string stored = c.kind == 1   ? "|1||||||"
                                   : c.kind == 2 ? "|0|0"
                                                 : "|0";
        // Typing a name rewrites the whole line, not just the name. The new text has ten fields
        // and grows to twelve; the icon's first field after the key goes from 1 to 0.
        EXPECT_EQ(named, Id(c.type) + "|" + Id(made) + "|" + client + "|Neu|KEY" + Id(made) + stored);
        // The choice is also remembered per kind, in the properties dyn1, dyn2 and dyn3.
        EXPECT_EQ(p.GetPropertyInt("dyn" + Id(c.kind)), made);
    }
}

TEST_F(LooksTest, ConditionsSortByFromAsNumbers)
{
    const int look = AddLook("17101||Liste|KEYX|1|Standard||||");
    // Added out of order on purpose. Sorted as text, "10" would come before "2.5" and "9"; as
    // numbers it comes last.
    for (const char* from : {"10", "9", "x", "-5", "2.5"})
        p.AddLine("17102|0|" + Id(look) + "|" + from + "|100|T" + from, true);
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<TFOptik*>(&d);
        // "x" is no number and sorts as 0, so it lands between -5 and 2.5.
        EXPECT_EQ(Column(f->lvText, 0), (std::vector<std::string>{"-5", "x", "2.5", "9", "10"}));
        EXPECT_EQ(f->lvText->currentItem(), f->lvText->topLevelItem(0));
        return 0;
    };
    qz::PickDynamicText(nullptr, 0, look, false);
}

TEST_F(LooksTest, AddingAConditionChecksItsValuesAndACancelLeavesNothing)
{
    const int look = AddLook("17101||Liste|KEYX|1|Standard||||");
    const int lines = p.LineCount();
    // Adding the look above is itself a change, so the flag is cleared to let the later checks see
    // only what the dialogs do.
    p.Modified = false;
    std::vector<std::string> rows;
    int round = 0;
    // Runs nested: the click on btnAddText opens the text dialog, which enters this handler again
    // before the click returns. The first branch serves that inner dialog, the rest the looks
    // dialog.
    ui.onModal = [&](QDialog& d) {
        if (auto* t = dynamic_cast<qz::TFText*>(&d)) {
            ++round;
            t->editFrom->setText("5");
            t->editTo->setText("1");
            t->btnOk->click(); // refused, stays open
            EXPECT_FALSE(t->Confirmed());
            // Both rounds begin with the refused range 5 to 1. Round 1 then gives up, round 2
            // corrects the upper value and goes on.
            if (round == 1)
                return 0; // cancelled
            t->editText->setText("gut");
            t->editTo->setText("5"); // equal is fine
            t->btnOk->click();
            return 1;
        }
        auto* f = dynamic_cast<TFOptik*>(&d);
        f->btnAddText->click();
        EXPECT_EQ(f->lvText->topLevelItemCount(), 0);
        EXPECT_FALSE(p.Modified);
        f->btnAddText->click();
        rows = Column(f->lvText, 2);
        return 0;
    };
    qz::PickDynamicText(nullptr, 0, look, false);
    EXPECT_TRUE(Shown("dyntxt.err_fromto"));
    EXPECT_EQ(rows, (std::vector<std::string>{"gut"}));
    // The cancelled line's place stays empty; the confirmed one follows it.
    EXPECT_EQ(p.LineCount(), lines + 2);
    // Positions run up to LineCount() - 1. With N as the count before, the cancelled condition
    // took position N and the confirmed one N + 1, giving a count of N + 2.
    EXPECT_EQ(p.GetLine(lines + 1), "17102|0|" + Id(look) + "|5|5|gut");
    EXPECT_TRUE(p.Modified);
}

TEST_F(LooksTest, ConditionDialogsRefuseBadRanges)
{
    // The accepted range 2.5 to 10 shows that values are compared as numbers, since as text "2.5"
    // is greater than "10". A decimal comma is refused. The icon case "a" with icon 0 has two
    // faults and reports the range, so the numbers are checked before the icon.
    struct Case {
        int kind;
        const char *from, *to;
        int icon;
        std::string refused; // empty: accepted
    } cases[] = {
        {1, "5", "1", 0, "dyntxt.err_fromto"},        {1, "", "1", 0, "dyntxt.err_from"},
        {1, "1", "1,5", 0, "dyntxt.err_to"},         {1, "2.5", "10", 0, ""},
        {2, "5", "1", 8, "dynimgitem.err_fromto2"},   {2, "1", "5", 0, "dynimgitem.msg_err_icon"},
        {2, "a", "5", 0, "dynimgitem.msg_err_fromto"}, {2, "2.5", "10", 8, ""},
        {3, "5", "1", 0, "boxitem.err_fromto"},       {3, "1", "x", 0, "boxitem.msg_err_val"},
        {3, "3", "3", 0, ""},
    };
    for (const Case& c : cases) {
        const std::string got = c.kind == 1   ? qz::visu::CheckTextCondition(c.from, c.to)
                                : c.kind == 2 ? qz::visu::CheckIconCondition(c.from, c.to, c.icon)
                                              : qz::visu::CheckBoxCondition(c.from, c.to);
        EXPECT_EQ(got, c.refused) << c.kind << " " << c.from << " " << c.to;
    }
    // The box dialog through its OK button: from above to stays open.
    const int box = AddLook("17401||B|KB|0");
    // AddLine returns the position of the new line, which is what LoadLine expects.
    const int line = p.AddLine("17402|0|" + Id(box) + "|0|0|-1", false);
    qz::TFBoxBed d;
    d.LoadLine(line);
    // A colour of -1 means transparent: the colour button is off and the colour field shows the
    // name of colour 0 instead.
    EXPECT_TRUE(d.rbBoxTrans->isChecked());
    EXPECT_FALSE(d.btnBoxCol->isEnabled());
    EXPECT_EQ(d.editBoxCol->text().toStdString(), qz::TQz2Project::GetColorName(0));
    d.editFrom->setText("5");
    d.editTo->setText("1");
    d.btnOk->click();
    EXPECT_FALSE(d.Confirmed());
    // The refused dialog is still usable, and correcting one value is enough: 1 to 1 passes
    // because equal bounds are allowed.
    d.editFrom->setText("1");
    d.btnOk->click();
    ASSERT_TRUE(d.Confirmed());
    EXPECT_EQ(d.BuildLine(), "17402|0|" + Id(box) + "|1|1|-1"); // transparent kept
}

TEST_F(LooksTest, TheFourteenByteTextsTakeAtMostFourteenCharacters)
{
    const int line = p.AddLine("11102|0|77|1|2|alt", false);
    // The second argument is the greatest number of characters; without it the twenty typed below
    // all fit. Both dialogs load the same line, so the limit comes from the constructor and not
    // from the data.
    qz::TFText limited(nullptr, 14), free;
    limited.LoadLine(line);
    free.LoadLine(line);
    for (qz::TFText* t : {&limited, &free}) {
        t->editText->clear();
        QTest::keyClicks(t->editText, "abcdefghijklmnopqrst");
    }
    EXPECT_EQ(limited.editText->text(), "abcdefghijklmn");
    EXPECT_EQ(free.editText->text().size(), 20);
    limited.btnOk->click();
    // Only the last field differs from the loaded line; "alt" has given way to the fourteen
    // characters a to n.
    EXPECT_EQ(limited.BuildLine(), "11102|0|77|1|2|abcdefghijklmn");
}

TEST_F(LooksTest, AUsedLookIsNotDeleted)
{
    const int look = AddLook("17401||Benutzt|KB|0");
    p.AddLine("17402|0|" + Id(look) + "|0|1|255", true);
    const int unused = AddLook("17401||Frei|KF|0");
    p.AddLine("17402|0|" + Id(unused) + "|0|1|255", true);
    // A box element with dynamic colour from that look.
    AddElement(18006, "Feld|10|10|50|20|0|0|0|1|" + Id(look) + "|0|0|0|0");
    // One Yes is queued although delete is clicked twice; the look in use has to survive its
    // click.
    ui.messageAnswers.push_back(qz::MsgResult::Yes);
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<TFOptik*>(&d);
        if (!f)
            return 0;
        f->tvData->setCurrentItem(NodeOf(f->tvData, look));
        Find<QToolButton>(f, "tbDelete")->click();
        EXPECT_NE(NodeOf(f->tvData, look), nullptr);
        f->tvData->setCurrentItem(NodeOf(f->tvData, unused));
        Find<QToolButton>(f, "tbDelete")->click();
        EXPECT_EQ(NodeOf(f->tvData, unused), nullptr);
        return 0;
    };
    qz::PickDynamicBox(nullptr, 0, 0, false);
    // FindTypeID gives a position above 0 for a line that exists and 0 or less for one that does
    // not.
    EXPECT_GT(p.IDIndex.FindTypeID(17401, look), 0);
    EXPECT_LE(p.IDIndex.FindTypeID(17401, unused), 0);
    int conditions = 0;
    // Field 3 of a condition line holds the id of its look. Deleting the look has to take its
    // conditions along, or they would point to an id that no longer exists.
    for (int i = 1; i < p.LineCount(); ++i)
        if (p.IDIndex.GetType(i) == 17402 && p.IDIndex.GetField3(i) == unused)
            ++conditions;
    EXPECT_EQ(conditions, 0);
}

TEST_F(LooksTest, CopyToAnotherClientMatchesByKey)
{
    // A second client from a copy of the shipped design.
    fs::copy(dir + "designs/standard", dir + "designs/zweite", fs::copy_options::recursive);
    {
        const std::string design = dir + "designs/zweite/client.qzc";
        std::string text = *qz::ReadFile(design);
        text.replace(text.find("\n1|Standard|"), 10, "\n1|Zweite");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before AddClient reads the design.
        std::ofstream(design, std::ios::binary) << text;
    }
    ASSERT_EQ(p.AddClient(nullptr, "zweite"), 0);
    // Field 3 of the client's own line is the value its looks carry in their field 3, so it ties a
    // look to this client.
    const std::string other = qz::TQz2Line(p.ClientLines[1]).GetStr(3);
    const int both = AddLook("17101||Beide|SAME|1|x||||");
    const int mine = AddLook("17101||Nur hier|ONLY|1|y||||");
    p.AddLine("17102|0|" + Id(mine) + "|0|1|eins", true);
    const int there = p.NewID();
    p.AddLine("17101|" + Id(there) + "|" + other + "|Dort|SAME|1|z||||", true);
    // Counts the text looks of the second client with this key. Fields are numbered from 1: type,
    // id, client, name, key.
    auto countKey = [&](const std::string& key) {
        int n = 0;
        for (int i = 1; i < p.LineCount(); ++i) {
            const qz::TQz2Line l(p.GetLine(i));
            n += l.GetIntDef(1, 0) == 17101 && l.GetStr(3) == other && l.GetStr(5) == key;
        }
        return n;
    };
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<TFOptik*>(&d);
        f->tvData->setCurrentItem(NodeOf(f->tvData, both));
        EXPECT_FALSE(f->mnuCopyToMenu->isEmpty());
        // The second client already has a look with the key SAME, though under another name, so
        // this copy is refused with a message and the count stays at 1.
        f->mnuCopyToMenu->actions().front()->trigger();
        f->tvData->setCurrentItem(NodeOf(f->tvData, mine));
        // No look of the second client has the key ONLY, so this one is copied.
        f->mnuCopyToMenu->actions().front()->trigger();
        return 0;
    };
    qz::PickDynamicText(nullptr, 0, 0, false);
    EXPECT_TRUE(Shown("msg.key_exist"));
    EXPECT_EQ(countKey("SAME"), 1);
    ASSERT_EQ(countKey("ONLY"), 1);
    int copy = 0;
    for (int i = 1; i < p.LineCount(); ++i) {
        const qz::TQz2Line l(p.GetLine(i));
        if (l.GetIntDef(1, 0) == 17101 && l.GetStr(3) == other && l.GetStr(5) == "ONLY")
            copy = l.GetInt(2);
    }
    // The copy needs an id of its own, as the original stays in the project beside it.
    EXPECT_NE(copy, mine);
    bool condition = false;
    for (int i = 1; i < p.LineCount(); ++i)
        condition = condition || p.GetLine(i) == "17102|0|" + Id(copy) + "|0|1|eins";
    EXPECT_TRUE(condition);
}

TEST_F(LooksTest, TextModesEnableTheirFields)
{
    // The six fields after the mode hold distinct marks, except for a 2, so that a lost or swapped
    // field shows in the final comparison.
    const int look = AddLook("17101||Modus|K|4|d|p|2|s|a|b");
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<TFOptik*>(&d);
        // Mode 4 checks none; the next store writes 1.
        EXPECT_FALSE(f->rbTxtList->isChecked() || f->rbTxtValue->isChecked() || f->rb14bVal->isChecked());
        f->rb14bVal->click();
        EXPECT_TRUE(f->lvText->isEnabled());
        // In this mode the condition list can be used, but no condition can be added to it.
        EXPECT_FALSE(f->btnAddText->isEnabled());
        EXPECT_TRUE(f->edit14bPre->isEnabled());
        EXPECT_FALSE(f->editTxtPre->isEnabled());
        f->rbTxtValue->click();
        EXPECT_FALSE(f->lvText->isEnabled());
        EXPECT_TRUE(f->editTxtFormat->isEnabled());
        return 0;
    };
    qz::PickDynamicText(nullptr, 0, look, false);
    // The mode clicked last, 2, is in the line although the handler returned 0, so mode changes
    // are stored as they are made. The fields that the mode disables keep their values.
    EXPECT_EQ(LineOf(17101, look), "17101|" + Id(look) + "|" + client + "|Modus|K|2|d|p|2|s|a|b");
}

TEST_F(LooksTest, TheProjectSettingsOpenEachKindForTheChosenClient)
{
    qz::TFProject settings;
    settings.LoadSettings(0);
    // Guards the next line, where topLevelItem(0) would be null for an empty list.
    ASSERT_GT(settings.lvClients->topLevelItemCount(), 0);
    settings.lvClients->setCurrentItem(settings.lvClients->topLevelItem(0));
    std::vector<int> kinds;
    ui.onModal = [&](QDialog& d) {
        if (auto* f = dynamic_cast<TFOptik*>(&d)) {
            kinds.push_back(f->Kind());
            EXPECT_FALSE(qz::ToolBarControlShown(f->tbOk)); // edit mode
        }
        return 0;
    };
    for (QAction* a : {settings.mnuClientDynTxt, settings.mnuClientDynSym, settings.mnuClientDynBox})
        a->trigger();
    // Comparing the whole list checks the order and also that each menu entry opened exactly one
    // looks dialog.
    EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3}));
}

} // namespace
} // namespace qztest
