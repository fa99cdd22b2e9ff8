// The SNMP value and Wake-on-LAN editors opened by their launchers: loading,
// storing, the write switch, the pick mode of the command editor's picker,
// and the OK button of the frame hidden outside pick mode.
#include "editors/objects/formsnmpmib.h"
#include "editors/objects/formwakeonlan.h"
#include "editors/objects/objectslauncher.h"
#include "forms/pickers.h"
#include "forms/validators.h"
#include "networktest.h"
#include "shell/launchtable.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace qz;

namespace qztest {
namespace {

// Checks the two windows from the launch call down to the stored project line. InEditor installs
// ui.onModal, calls the launcher and runs the script on the first window of the wanted type, so a
// script works before the launcher has returned, and checks after InEditor see what the closed
// window left behind. The project lines are the shared state: tests add them first, edit through
// the widgets and mostly compare whole lines, so that a wrongly written neighbour field shows up
// too. The last test goes without InEditor and starts windows by launch code.
class SnmpEditorTest : public NetworkTest {};

TEST_F(SnmpEditorTest, NewValueIsNotWritableAndCommunitiesAreShown)
{
    InEditor<TFSnmpMib>([] { ShowSnmpMibEditor(nullptr, 0); }, [&](TFSnmpMib& f) {
        Action(f, "mnuNewItem")->trigger();
        const int id = f.GetSelectedId();
        // A failed ASSERT leaves this lambda only; the launcher still returns and InEditor still
        // clears its hook.
        ASSERT_GT(id, 0);
        EXPECT_EQ(LineOf(22600, id), "22600|" + S(id) + "|0|0|?|||0|0|1|");
        EXPECT_FALSE(f.cbCanWrite->isChecked());
        EXPECT_FALSE(f.editCommWrite->isEnabled());
        // Communities are names the agent is reached by, shown as typed.
        EXPECT_EQ(f.editCommRead->echoMode(), QLineEdit::Normal);
        EXPECT_EQ(f.editCommWrite->echoMode(), QLineEdit::Normal);
        // A hidden window gives its widgets no focus, so focus is demanded only when the window is
        // visible.
        EXPECT_TRUE(f.editCaption->hasFocus() || !f.isVisible());
        // Writing on without a write community: marked, stored as it is.
        f.cbCanWrite->click();
        EXPECT_TRUE(IsEditMarkedInvalid(f.editCommWrite));
        // Fields count from 1: type, id, two numbers, caption, MIB, read community, write switch
        // (8), object (9), factor (10), write community (11).
        EXPECT_EQ(Line(22600, id).GetStr(8), "1");
        QTest::keyClicks(f.editCommWrite, "geheim");
        EXPECT_FALSE(IsEditMarkedInvalid(f.editCommWrite));
    });
}

TEST_F(SnmpEditorTest, LoadingNeverStoresAndTheFirstChangeZeroesFields3And4)
{
    // The 5 and 7 in fields 3 and 4 betray any store, because storing turns both into 0.
    const std::string line = "22600|300|5|7|Werte\\A|1.3.6|lesen|1|100|01|schreiben";
    Add("22600|299|0|0|B|1.3.7||0|0|1|");
    Add(line);
    p.UpdateAllRefs();
    InEditor<TFSnmpMib>([] { ShowSnmpMibEditor(nullptr, 299); }, [&](TFSnmpMib& f) {
        EXPECT_FALSE(f.cbCanWrite->isChecked());
        // Selecting the other value turns the write box on while loading.
        f.tvData->setCurrentItem(NodeOf(f.tvData, 300));
        EXPECT_TRUE(f.cbCanWrite->isChecked());
        // The box really changed from off to on here; had its signal been taken for user input,
        // the line would now hold 0 and 0 in place of 5 and 7.
        EXPECT_EQ(LineOf(22600, 300), line);
        EXPECT_EQ(f.editCObj->text(), "Licht, 1/1/1");
        EXPECT_TRUE(IsEditMarkedInvalid(f.editFactor)); // "01"
        QTest::keyClicks(f.editMib, ".1");
        EXPECT_EQ(LineOf(22600, 300), "22600|300|0|0|Werte\\A|1.3.6.1|lesen|1|100|01|schreiben");
        // Writing off: the community stays in the line.
        f.cbCanWrite->click();
        EXPECT_FALSE(f.editCommWrite->isEnabled());
        EXPECT_EQ(LineOf(22600, 300), "22600|300|0|0|Werte\\A|1.3.6.1|lesen|0|100|01|schreiben");
    });
    // The property holds 300, the value selected last, and not 299, with which the window was
    // opened.
    EXPECT_EQ(p.GetPropertyInt("snmp"), 300);
}

TEST_F(SnmpEditorTest, ObjectByGroupAddressAndStoredTextsLoseBarsAndQuotes)
{
    Add("22600|300|0|0|A|1.3||0|0|1|");
    InEditor<TFSnmpMib>([] { ShowSnmpMibEditor(nullptr, 300); }, [&](TFSnmpMib& f) {
        f.editFastCObj->setFocus();
        QTest::keyClicks(f.editFastCObj, "1 1 2");
        QTest::keyClick(f.editFastCObj, Qt::Key_Return);
        // Spaces serve as separators: "1 1 2" finds address 1/1/2, which is object 101 of the
        // fixture.
        EXPECT_EQ(Line(22600, 300).GetIntDef(9, 0), 101);
        // A pasted bar or quote never splits the line.
        f.editMib->setText("a|b\"c");
        // setText does not emit textEdited, which Qt keeps for user input, so the signal is sent
        // by hand.
        emit f.editMib->textEdited(f.editMib->text());
    });
    const TQz2Line l = Line(22600, 300);
    // A bar kept in the MIB text would make 12 fields and push the object id from field 9 to 10.
    EXPECT_EQ(l.Count(), 11);
    EXPECT_EQ(l.GetStr(9), "101");
}

class WakeOnLanTest : public NetworkTest {};

TEST_F(WakeOnLanTest, PickerReturnsTheChosenTargetAndZeroOnClose)
{
    Add("22650|400|0|0|Buero\\PC|192.168.0.255|9|001122334455");
    // Edit mode: the OK button is not on the shown tool bar.
    InEditor<TFWakeOnLAN>([] { ShowWakeOnLanEditor(nullptr, 400); }, [&](TFWakeOnLAN& f) {
        // Children of a hidden window report isVisible() as false, so without show() the check on
        // tbOk would pass whatever the mode.
        f.show();
        QApplication::processEvents();
        EXPECT_FALSE(f.PickMode());
        EXPECT_FALSE(f.tbOk->isVisible());
        f.hide();
    });
    // The inner check completes after the script: InEditor hands the window's result back as the
    // modal answer, and then the picker returns its id.
    InEditor<TFWakeOnLAN>([] { EXPECT_EQ(PickWakeOnLanTarget(nullptr, 400), 400); }, [&](TFWakeOnLAN& f) {
        f.show();
        QApplication::processEvents();
        EXPECT_TRUE(f.tbOk->isVisible());
        EXPECT_TRUE(f.tbOk->isEnabled());
        // A folder cannot be chosen.
        QTreeWidgetItem* target = NodeOf(f.tvData, 400);
        f.tvData->setCurrentItem(target->parent());
        EXPECT_FALSE(f.tbOk->isEnabled());
        f.tvData->setCurrentItem(target);
        f.tbOk->click();
    });
    // Target 400 is selected on opening, yet closing gives 0: a selection alone is no choice.
    InEditor<TFWakeOnLAN>([] { EXPECT_EQ(PickWakeOnLanTarget(nullptr, 400), 0); },
                          [&](TFWakeOnLAN& f) { f.tbClose->click(); });
    // The command editor asks through the picker registry.
    InEditor<TFWakeOnLAN>(
        [] {
            // The vector carries the id in and out; starting from 0 shows that the 400 comes from
            // the picker.
            std::vector<int> v{0};
            EXPECT_TRUE(RunPicker(nullptr, picker::kWakeOnLanTarget, v));
            EXPECT_EQ(v[0], 400);
        },
        [&](TFWakeOnLAN& f) {
            f.tvData->setCurrentItem(NodeOf(f.tvData, 400));
            emit f.tvData->itemDoubleClicked(f.tvData->currentItem(), 0);
        });
}

TEST_F(WakeOnLanTest, NewTargetIsValidAndATargetInUseStays)
{
    const int used = 401;
    Add("22650|401|0|0|PC|192.168.0.255|9|001122334455");
    p.AddCommand("12101|900|0|14|401", false);
    p.UpdateAllRefs();
    // A Yes stands ready, so a refused question cannot be what keeps the target.
    ui.messageAnswers = {MsgResult::Yes};
    InEditor<TFWakeOnLAN>([] { ShowWakeOnLanEditor(nullptr, 0); }, [&](TFWakeOnLAN& f) {
        f.tvData->setCurrentItem(TreeRoot(f.tvData));
        f.tbNewClick();
        const int id = f.GetSelectedId();
        EXPECT_EQ(LineOf(22650, id), "22650|" + S(id) + "|0|0|?|255.255.255.255|80|000000000000");
        for (QLineEdit* e : {f.editBroadcast, f.editPort, f.editMacID})
            EXPECT_FALSE(IsEditMarkedInvalid(e)) << e->objectName().toStdString();
        f.tvData->setCurrentItem(NodeOf(f.tvData, used));
        f.tbDeleteClick();
    });
    EXPECT_FALSE(LineOf(22650, used).empty());
}

TEST_F(NetworkTest, EditorBarAndErrorRowsOpenTheWindows)
{
    for (int code : {132, 133, 136}) {
        const TLaunchCall call = LaunchCallForCode(code, false, false);
        ui.onModal = [&](QDialog& d) {
            EXPECT_TRUE(dynamic_cast<TFSnmpMib*>(&d) || dynamic_cast<TFWakeOnLAN*>(&d)
                        || d.objectName() == "FAgfeo")
                << code << " " << d.objectName().toStdString();
            return 0;
        };
        // ui.calls keeps growing during the test, so only entries from this index on belong to the
        // current code. Without this search the test would pass if no window opened, as the check
        // in the hook would not run.
        const size_t before = ui.calls.size();
        RunLaunchCall(nullptr, call);
        bool modal = false;
        for (size_t k = before; k < ui.calls.size(); ++k)
            modal |= ui.calls[k].what == "modal";
        EXPECT_TRUE(modal) << code;
    }
    // The hook refers to the loop's code variable and must not outlive it.
    ui.onModal = nullptr;
}

} // namespace
} // namespace qztest
