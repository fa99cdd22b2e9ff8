// The automation windows through their launchers with the program's wiring:
// step order of sequences, moving actors and switching points, serials,
// deletes with their dependants, the nesting of sequence windows and the
// editor-bar entries.
#include "automationtest.h"
#include "editors/logic/formanwsim.h"
#include "editors/logic/formsequenz.h"
#include "editors/logic/formszeneaktor.h"
#include "editors/logic/formszenen.h"
#include "forms/validators.h"
#include "editors/logic/formtimer.h"
#include "editors/logic/formtimerex.h"
#include "editors/logic/formurlaub.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "shell/launchers.h"
#include "shell/launchtable.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace qztest {
namespace {

// Opens the automation windows through the launchers and works their buttons, then compares the
// project's lines and commands with what the lists show. Open runs a body inside the modal window,
// so checks there see the state while it is open, and checks after it see what closing left
// behind. Dialogs opened from such a window go to nested, sequence steps come from the scripted
// editor.answers, and delete questions are answered from ui.messageAnswers; each must be set
// before the click that needs it. SavedOrder writes the project out to compare the order in the
// file.
class EditorsTest : public AutomationTest {
protected:
    int licht = 0, dimmer = 0;
    void SetUp() override
    {
        AutomationTest::SetUp();
        licht = AddCommObject("Licht", "1/1/1");
        dimmer = AddCommObject("Dimmer", "1/1/2");
    }
    // A step line with its owner in field 2, the time in field 5 and the object in field 8; the
    // sort and swap tests vary only these.
    std::string Step(int seq, int time, int object) const
    {
        return "19002|" + S(seq) + "|0|0|" + S(time) + "|0|0|" + S(object) + "|0|1|0";
    }
    // The object lines of a type in the order of the saved file.
    std::vector<std::string> SavedOrder(int type)
    {
        const std::string path = dir + "proj/saved.qz3";
        EXPECT_TRUE(p.SaveToFile(path, true));
        std::vector<std::string> v;
        // The bar after the type keeps a longer number with the same first digits from matching.
        for (const std::string& l : qz::SplitLines(ReadText(path)))
            if (l.rfind(S(type) + "|", 0) == 0)
                v.push_back(l);
        return v;
    }
};

// The list is ordered by time, and steps of equal time keep the order of their lines in
// p.Commands. Moving a step therefore means swapping two command lines, which has an effect only
// between equal times.
TEST_F(EditorsTest, SequenceStepsSortByTimeAndSwapOnlyWithinEqualTimes)
{
    const int seq = AddObject(19001, "Ablauf|0");
    const int other = AddObject(19001, "Andere|0");
    const int a = p.AddCommand(Step(seq, 10, licht), false);
    const int b = p.AddCommand(Step(seq, 5, licht), false);
    // Puts a step of another sequence between b and c, so the swap has to find the next step of
    // the same sequence and not simply the next line.
    p.AddCommand(Step(other, 5, licht), false);
    const int c = p.AddCommand(Step(seq, 5, dimmer), false);
    // The texts are copied before the window opens, because a, b and c are positions whose
    // contents the move exchanges.
    const std::string la = p.Commands[size_t(a)], lb = p.Commands[size_t(b)], lc = p.Commands[size_t(c)];
    Open<qz::TFSequenz>([&] { qz::ShowSequenceEditor(nullptr, seq); }, [&](qz::TFSequenz& f) {
        EXPECT_EQ(Column(f.lvCmd, 0), (std::vector<std::string>{"5", "5", "10"}));
        // Column 2 holds each step's index in p.Commands, which tells the two rows of time 5
        // apart.
        EXPECT_EQ(Column(f.lvCmd, 2), (std::vector<std::string>{S(b), S(c), S(a)}));
        EXPECT_FALSE(f.btnUp->isEnabled());
        EXPECT_TRUE(f.btnDown->isEnabled());
        f.btnDown->click();
        // The two step lines changed places; the selection follows the moved step.
        EXPECT_EQ(p.Commands[size_t(b)], lc);
        EXPECT_EQ(p.Commands[size_t(c)], lb);
        EXPECT_EQ(f.lvCmd->indexOfTopLevelItem(f.lvCmd->currentItem()), 1);
        // A step of another time cannot pass.
        EXPECT_TRUE(f.btnUp->isEnabled());
        EXPECT_FALSE(f.btnDown->isEnabled());
        // Qt ignores click() on a disabled button, so nothing may move here.
        f.btnDown->click();
        EXPECT_EQ(p.Commands[size_t(a)], la);
        // A new step of time 1 goes to the top; a cancelled one leaves nothing.
        editor.answers = {Step(seq, 1, dimmer), ""};
        f.btnAdd->click();
        EXPECT_EQ(Column(f.lvCmd, 0), (std::vector<std::string>{"1", "5", "5", "10"}));
        // Counted after the successful Add, so the cancelled one is measured alone.
        const size_t before = CommandsOf(19002, seq).size();
        f.btnAdd->click();
        EXPECT_EQ(CommandsOf(19002, seq).size(), before);
        EXPECT_EQ(f.lvCmd->topLevelItemCount(), 4);
    });
}

// Each window opens the next from inside the callback, so three are open at once when the fourth
// is tried. Only the outermost may edit.
TEST_F(EditorsTest, SequenceWindowsNestReadOnlyAndAFourthDoesNotOpen)
{
    const int seq = AddObject(19001, "Ablauf|0");
    // Starts at -1 so that the 0 expected below can only come from the call itself.
    int depth = 0, fourth = -1;
    std::vector<std::vector<bool>> enabled;
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<qz::TFSequenz*>(&d);
        if (!f)
            return 0;
        ++depth;
        // Five controls that change data come first, then the tree, Close, OK and Help, which stay
        // usable in nested windows too.
        enabled.push_back({f->editCaption->isEnabled(), f->cbRestart->isEnabled(), f->btnAdd->isEnabled(),
                           f->tbNew->isEnabled(), f->tbDelete->isEnabled(), f->tvData->isEnabled(),
                           f->tbClose->isEnabled(), f->tbOk->isEnabled(), f->tbHelp->isEnabled()});
        if (depth < 3)
            qz::PickSequence(f, seq);
        else
            fourth = qz::PickSequence(f, seq);
        return 0;
    };
    qz::ShowSequenceEditor(nullptr, seq);
    ui.onModal = nullptr;
    // A fourth window would have run the callback again and added another entry.
    ASSERT_EQ(enabled.size(), 3u);
    EXPECT_EQ(enabled[0], (std::vector<bool>{true, true, true, true, true, true, true, true, true}));
    for (size_t k : {1u, 2u})
        EXPECT_EQ(enabled[k], (std::vector<bool>{false, false, false, false, false, true, true, true, true}));
    EXPECT_EQ(fourth, 0);
    // Every window must give its count back on closing, or later launches would reach the limit
    // too early.
    EXPECT_EQ(qz::NestingCounters().sequences, 0);
}

// Scenes are tested with Up on the last row and extended timers with Down on the first. The moved
// row stays selected in both, so that it can be moved further.
TEST_F(EditorsTest, ActorsAndSwitchingPointsMoveInTheSavedFile)
{
    const int scene = AddObject(19101, "Abend");
    const std::string a1 = "19102|0|" + S(scene) + "|" + S(licht) + "|1|0|11";
    const std::string a2 = "19102|0|" + S(scene) + "|" + S(dimmer) + "|2|1|12";
    AddLine(a1);
    AddLine(a2);
    Open<qz::TFSzene>([&] { qz::PickScene(nullptr, scene, false); }, [&](qz::TFSzene& f) {
        ASSERT_EQ(f.lvItems->topLevelItemCount(), 2);
        EXPECT_EQ(Column(f.lvItems, 0), (std::vector<std::string>{"Licht, 1/1/1", "Dimmer, 1/1/2"}));
        EXPECT_FALSE(f.btnUp->isEnabled());
        f.lvItems->setCurrentItem(f.lvItems->topLevelItem(1));
        EXPECT_FALSE(f.btnDown->isEnabled());
        f.btnUp->click();
        EXPECT_EQ(f.lvItems->indexOfTopLevelItem(f.lvItems->currentItem()), 0);
        EXPECT_EQ(Column(f.lvItems, 0), (std::vector<std::string>{"Dimmer, 1/1/2", "Licht, 1/1/1"}));
    });
    // Whole lines are compared, so a move may change their places but neither their fields nor the
    // serials 11 and 12.
    EXPECT_EQ(SavedOrder(19102), (std::vector<std::string>{a2, a1}));

    const int timer = AddObject(14030, "0|0|Uhr|9|0|0");
    const std::string p1 = "14031|" + S(p.NewID()) + "|" + S(timer) + "|0|Morgens|1|1";
    const std::string p2 = "14031|" + S(p.NewID()) + "|" + S(timer) + "|0|Abends|1|2";
    AddLine(p1);
    AddLine(p2);
    Open<qz::TFTimerEx>([&] { qz::ShowExtendedTimerEditor(nullptr, timer); }, [&](qz::TFTimerEx& f) {
        EXPECT_EQ(Column(f.lvCmd, 0), (std::vector<std::string>{"Morgens", "Abends"}));
        EXPECT_TRUE(f.btnDown->isEnabled());
        f.btnDown->click();
        EXPECT_EQ(f.lvCmd->indexOfTopLevelItem(f.lvCmd->currentItem()), 1);
        EXPECT_EQ(Column(f.lvCmd, 0), (std::vector<std::string>{"Abends", "Morgens"}));
    });
    EXPECT_EQ(SavedOrder(14031), (std::vector<std::string>{p2, p1}));
}

// An actor behaves differently from a simulated object here: changing its object keeps the serial,
// while TFAnwSimItem draws a new one.
TEST_F(EditorsTest, SceneActorKeepsItsSerialWhenItsObjectChanges)
{
    const int scene = AddObject(19101, "Abend");
    const int line = AddLine("19102|0|" + S(scene) + "|" + S(licht) + "|1|0|11");
    nested = [&](QDialog& d) {
        if (auto* a = dynamic_cast<qz::TFSzeneAktor*>(&d)) {
            qz::SetWidgetTag(a->btnCObj, dimmer);
            // The click itself confirms the dialog, so the 0 returned below does not undo the
            // edit.
            a->btnOkClick();
        }
        return 0;
    };
    Open<qz::TFSzene>([&] { qz::PickScene(nullptr, scene, false); }, [&](qz::TFSzene& f) {
        f.lvItems->setCurrentItem(f.lvItems->topLevelItem(0));
        f.btnEdit->click();
        // A new actor takes a serial that a cancel does not give back.
        const int next = p.LastUID + 1;
        // Replaces the handler that accepted the edit; the next actor dialog is left unconfirmed
        // and so counts as cancelled.
        nested = [](QDialog&) { return 0; };
        f.btnAdd->click();
        EXPECT_EQ(p.LastUID, next);
        EXPECT_EQ(f.lvItems->topLevelItemCount(), 1);
    });
    EXPECT_EQ(p.GetLine(line), "19102|0|" + S(scene) + "|" + S(dimmer) + "|1|0|11");
    // The line made for the cancelled actor is gone again, although its serial stays used up.
    EXPECT_EQ(CountType(19102), 1);
}

TEST_F(EditorsTest, DeletesTakeCommandListsAndSwitchingPoints)
{
    const int timer = AddObject(14010, "Uhr|7");
    // A second timer with a command of the same type, to show that deleting goes by owner ID and
    // not by type alone.
    const int keep = AddObject(14010, "Zweite|8");
    p.AddCommand("14011|" + S(timer) + "|1|0|" + S(licht) + "|0|1|0", false);
    p.AddCommand("14012|" + S(timer) + "|2|0|" + S(licht) + "|0|0|0", false);
    p.AddCommand("14011|" + S(keep) + "|1|0|" + S(licht) + "|0|1|0", false);
    Open<qz::TFTimer>([&] { qz::ShowTimerEditor(nullptr, timer); }, [&](qz::TFTimer& f) {
        EXPECT_EQ(f.lvCmd1->topLevelItemCount(), 1);
        EXPECT_EQ(f.lvCmd2->topLevelItemCount(), 1);
        EXPECT_EQ(f.pcData->currentWidget(), f.tsData);
        // Answers the question that Delete asks; it has to be queued before the click, which does
        // not return until the question is answered.
        ui.messageAnswers = {qz::MsgResult::Yes};
        f.tbDelete->click();
        // The root is selected now: the note page, disabled.
        EXPECT_EQ(f.pcData->currentWidget(), f.tsMsg);
        EXPECT_FALSE(f.pcData->isEnabled());
    });
    EXPECT_EQ(IndexOf(14010, timer), -1);
    EXPECT_TRUE(CommandsOf(14011, timer).empty());
    EXPECT_TRUE(CommandsOf(14012, timer).empty());
    EXPECT_EQ(CommandsOf(14011, keep).size(), 1u);

    const int ex = AddObject(14030, "0|0|Uhr|9|0|0");
    const int point = p.NewID();
    AddLine("14031|" + S(point) + "|" + S(ex) + "|0|Morgens|1|1");
    p.AddCommand("14032|" + S(point) + "|0|0|" + S(licht) + "|0|1|0", false);
    // Commands of type 14032 can belong to a switching point, as above, or to the timer itself as
    // here. Deleting the timer must remove both, including those it owns only through its points.
    p.AddCommand("14032|" + S(ex) + "|0|0|" + S(licht) + "|0|1|0", false);
    Open<qz::TFTimerEx>([&] { qz::ShowExtendedTimerEditor(nullptr, ex); }, [&](qz::TFTimerEx& f) {
        ui.messageAnswers = {qz::MsgResult::Yes};
        f.tbDelete->click();
    });
    EXPECT_EQ(CountType(14030), 0);
    EXPECT_EQ(CountType(14031), 0);
    EXPECT_TRUE(CommandsOf(14032, point).empty());
    EXPECT_TRUE(CommandsOf(14032, ex).empty());
}

// The point goes from within the open window, and its command list empties at once.
TEST_F(EditorsTest, DeletingASwitchingPointTakesItsCommands)
{
    const int ex = AddObject(14030, "0|0|Uhr|9|0|0");
    const int point = p.NewID();
    AddLine("14031|" + S(point) + "|" + S(ex) + "|0|Morgens|1|1");
    p.AddCommand("14032|" + S(point) + "|0|0|" + S(licht) + "|0|1|0", false);
    Open<qz::TFTimerEx>([&] { qz::ShowExtendedTimerEditor(nullptr, ex); }, [&](qz::TFTimerEx& f) {
        ui.messageAnswers = {qz::MsgResult::Yes};
        f.btnDel1->click();
        EXPECT_EQ(f.lvCmd->topLevelItemCount(), 0);
    });
    EXPECT_EQ(CountType(14031), 0);
    EXPECT_TRUE(CommandsOf(14032, point).empty());
}

// A unit no radio button stands for stays until one is picked.
TEST_F(EditorsTest, SimulationKeepsAStrangeUnitUntilOneIsPicked)
{
    // The unit is the 7 after the size 6000; the three numbers behind it are the hours, days and
    // weeks.
    const int sim = AddObject(19201, "Urlaub|6000|7|2|7|1|0|0|500");
    Open<qz::TFAnwSim>([&] { qz::PickPresenceSimulation(nullptr, sim, false); }, [&](qz::TFAnwSim& f) {
        EXPECT_FALSE(f.rbHour->isChecked() || f.rbDay->isChecked() || f.rbWeek->isChecked());
        Type(f.editMaxSize, "70000");
        EXPECT_TRUE(qz::IsEditMarkedInvalid(f.editMaxSize));
        // Typing reaches the project while the window is still open. The size is stored even
        // though the field is marked invalid, and the unit 7 is untouched.
        EXPECT_EQ(LineOf(19201, sim), "19201|" + S(sim) + "|Urlaub|70000|7|2|7|1|0|0|500");
        // Picking days writes unit 2 over the 7 and enables only the field that belongs to it.
        f.rbDay->click();
        EXPECT_TRUE(f.editDay->isEnabled());
        EXPECT_FALSE(f.editHour->isEnabled());
    });
    // The hours stay; only the unit says which value counts.
    EXPECT_EQ(LineOf(19201, sim), "19201|" + S(sim) + "|Urlaub|70000|2|2|7|1|0|0|500");
}

// Every editor-bar entry and error row of these types reaches its window.
TEST_F(EditorsTest, EditorBarAndRowsOpenTheWindows)
{
    const int seq = AddObject(19001, "Ablauf|0");
    struct Case {
        qz::TLaunchCall call;
        const char* form;
    } cases[] = {
        {qz::LaunchCallForCode(104, false, false), "FSzene"},
        {qz::LaunchCallForCode(105, false, false), "FSequenz"},
        {qz::LaunchCallForCode(113, false, false), "FTimer"},
        {qz::LaunchCallForCode(114, false, false), "FUrlaub"},
        {qz::LaunchCallForCode(130, false, false), "FAnwSim"},
        {qz::LaunchCallForCode(135, false, false), "FTimerEx"},
        {qz::LaunchCallForRow(19001, seq, 0), "FSequenz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        std::string shown;
        // A start value that is no object ID, so the check below fails if no list editor was
        // shown.
        int selected = -2;
        ui.onModal = [&](QDialog& d) {
            shown = d.objectName().toStdString();
            if (auto* f = dynamic_cast<qz::TListEditor*>(&d))
                selected = f->GetSelectedId();
            return 0;
        };
        qz::RunLaunchCall(nullptr, c.call);
        EXPECT_EQ(shown, c.form);
        // FSequenz appears twice in the table; only the call made from a row carries seq as its
        // first argument and must open with that object selected.
        if (std::string(c.form) == "FSequenz" && c.call.args[0] == seq) {
            EXPECT_EQ(selected, seq);
        }
    }
    ui.onModal = nullptr;
    // A launch call without a window behind it would show this message, so its absence covers
    // every row above.
    EXPECT_FALSE(Shown("msg.not_built"));
}

} // namespace
} // namespace qztest
