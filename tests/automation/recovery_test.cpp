// The switching point dialog edits its commands in the project's command
// list at once; leaving it without OK puts back exactly its own changes.
#include "automationtest.h"
#include "editors/logic/cmdrecovery.h"
#include "editors/logic/formtimerex.h"
#include "editors/logic/formtimerexitem.h"
#include "shell/launchers.h"

#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace qztest {
namespace {

class RecoveryTest : public AutomationTest {
protected:
    int licht = 0, timer = 0, point = 0, line = 0;
    void SetUp() override
    {
        AutomationTest::SetUp();
        licht = AddCommObject("Licht", "1/1/1");
        timer = AddObject(14030, "0|0|Uhr|9|0|0");
        point = p.NewID();
        // Field 6 claims no commands: the dialog lists them all the same.
        line = AddLine("14031|" + S(point) + "|" + S(timer) + "|0|Morgens|0|1");
        p.AddCommand(Cmd(point, 1), false);
        p.AddCommand(Cmd(999, 1), false);
        p.AddCommand(Cmd(point, 0), false);
        p.AddCommand("", false); // a deleted line stays empty
        p.ClearModified();
    }
    std::string Cmd(int owner, int value) const
    {
        return "14032|" + S(owner) + "|0|0|" + S(licht) + "|0|" + S(value) + "|0";
    }
};

TEST_F(RecoveryTest, CancelAfterAddEditDeleteRestoresTheListByteForByte)
{
    const std::vector<std::string> before = CommandLines();
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        qz::TFTimerExItem d;
        d.LoadLine(line);
        ASSERT_EQ(d.lvCmd->topLevelItemCount(), 2);
        // Only the point's own lines are remembered.
        EXPECT_EQ(d.Recovery().size(), 2u);
        editor.answers = {Cmd(point, 5), Cmd(point, 7)};
        d.btnAdd1->click();
        d.lvCmd->setCurrentItem(d.lvCmd->topLevelItem(0));
        d.btnEdit1->click();
        d.lvCmd->setCurrentItem(d.lvCmd->topLevelItem(1));
        d.btnDel1->click();
        EXPECT_NE(CommandLines(), before);
        if (closeBox)
            d.close();
        else
            d.btnCancel->click();
        // The added line stays as an empty line: indexes never move.
        std::vector<std::string> expected = before;
        expected.resize(CommandLines().size());
        EXPECT_EQ(CommandLines(), expected);
        EXPECT_FALSE(p.Modified);
    }
}

TEST_F(RecoveryTest, OkKeepsTheChanges)
{
    qz::TFTimerExItem d;
    d.LoadLine(line);
    editor.answers = {Cmd(point, 5)};
    d.btnAdd1->click();
    d.btnOkClick();
    ASSERT_TRUE(d.Confirmed());
    EXPECT_EQ(d.BuildLine(), "14031|" + S(point) + "|" + S(timer) + "|0|Morgens|3|1");
    EXPECT_EQ(CommandsOf(14032, point).size(), 3u);
}

// A command of another owner changed from inside the command editor (a
// nested window) is not the dialog's to undo.
TEST_F(RecoveryTest, ChangeFromANestedEditorSurvivesCancel)
{
    qz::TFTimerExItem d;
    d.LoadLine(line);
    editor.meanwhile = [&] { p.SetCommand(1, Cmd(999, 4), true); };
    editor.answers = {Cmd(point, 5)};
    d.lvCmd->setCurrentItem(d.lvCmd->topLevelItem(0));
    d.btnEdit1->click();
    d.btnCancel->click();
    EXPECT_EQ(p.Commands[1], Cmd(999, 4));
    EXPECT_EQ(p.Commands[0], Cmd(point, 1));
}

// Through the timer editor: a cancelled new point leaves no line and none
// of the commands added in it.
TEST_F(RecoveryTest, CancelledNewPointLeavesNothing)
{
    const std::vector<std::string> lines = Lines();
    const size_t commands = CommandsOf(14032, point).size();
    nested = [&](QDialog& d) {
        if (auto* item = dynamic_cast<qz::TFTimerExItem*>(&d)) {
            editor.answers = {"14032|" + S(p.LastID) + "|0|0|" + S(licht) + "|0|1|0"};
            item->btnAdd1->click();
            EXPECT_EQ(item->lvCmd->topLevelItemCount(), 1);
        }
        return 0;
    };
    Open<qz::TFTimerEx>([&] { qz::ShowExtendedTimerEditor(nullptr, timer); }, [&](qz::TFTimerEx& f) {
        f.btnAdd1->click();
        EXPECT_EQ(f.lvCmd->topLevelItemCount(), 1);
    });
    EXPECT_EQ(Lines(), lines);
    EXPECT_EQ(CommandsOf(14032, point).size(), commands);
    for (const std::string& c : CommandLines())
        EXPECT_TRUE(c.empty() || c.rfind("14032|" + S(point) + "|", 0) == 0 || c.rfind("14032|999|", 0) == 0) << c;
}

TEST_F(RecoveryTest, RecordsApplyInOrderAndSkipIndexesOutsideTheList)
{
    qz::TCmdRecovery r;
    EXPECT_EQ(r.RememberOwned(p, 14032, point), (std::vector<int>{0, 2}));
    r.Added(99);
    p.SetCommand(0, "x", false);
    r.Restore(p);
    EXPECT_EQ(p.Commands[0], Cmd(point, 1));
    EXPECT_TRUE(r.Items().empty());
}

} // namespace
} // namespace qztest
