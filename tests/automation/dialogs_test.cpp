// The line dialogs of scenes, presence simulations and extended timers:
// inputs -> the first message key OK shows ("" = accepted), and what
// BuildLine keeps.
#include "automationtest.h"
#include "common/textcut.h"
#include "editors/logic/formanwsimitem.h"
#include "editors/logic/formszeneaktor.h"
#include "editors/logic/formtimerexitem.h"
#include "forms/validators.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace qztest {
namespace {

// Drives the line dialogs without their parent windows: a test adds a project line, loads it with
// LoadLine, sets the inputs directly and lets OkResult press OK. OkResult tells acceptance from
// refusal by whether a message appeared, and BuildLine then shows the line the dialog would store.
// SetUp adds two communication objects that the tests select by putting their IDs in the tag of
// btnCObj. LoadLine has to come before the inputs, as it fills the dialog from the line.
class DialogsTest : public AutomationTest {
protected:
    int licht = 0, dimmer = 0;
    void SetUp() override
    {
        AutomationTest::SetUp();
        licht = AddCommObject("Licht", "1/1/1");
        dimmer = AddCommObject("Dimmer", "1/1/2");
    }
    // The key shown by OK among the dialog's keys, "" when it closed.
    template <class D>
    std::string OkResult(D& d, const std::vector<std::string>& keys)
    {
        // Earlier cases leave their messages in the list, so only growth during this click means
        // that OK refused.
        const size_t before = Messages().size();
        d.btnOkClick();
        // No message but no confirmation either is a failure of its own; this text equals no
        // expected key, so the comparison reports it.
        if (Messages().size() == before)
            return d.Confirmed() ? "" : "?not confirmed";
        return LastMessageIs(keys);
    }
};

// The object is checked before the value: with neither set, the message is the one about the
// object. A value must be a number, and 0 and negatives pass.
TEST_F(DialogsTest, SceneActorChecks)
{
    const int scene = AddObject(19101, "Abend");
    struct Case {
        bool object;
        const char* value;
        const char* key;
    } cases[] = {
        {false, "1", "sceneactor.msg_no_cobj"}, {false, "", "sceneactor.msg_no_cobj"},
        {true, "", "sceneactor.msg_defaultval"}, {true, "abc", "sceneactor.msg_defaultval"},
        {true, "0", ""}, {true, "-2.5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + (c.object ? " with object" : ""));
        const int line = AddLine("19102|0|" + S(scene) + "|0|0|0|77");
        qz::TFSzeneAktor d;
        d.LoadLine(line);
        // Otherwise the tag stays as loaded from the line, whose object field is 0.
        if (c.object)
            qz::SetWidgetTag(d.btnCObj, licht);
        d.editDefaultVal->setText(c.value);
        EXPECT_EQ(OkResult(d, {"sceneactor.msg_no_cobj", "sceneactor.msg_defaultval"}), c.key);
        if (!*c.key) {
            // The value is kept as typed, for example -2.5, and the serial 77 survives although
            // the object changed from 0 to licht.
            EXPECT_EQ(d.BuildLine(), "19102|0|" + S(scene) + "|" + S(licht) + "|" + c.value + "|0|77");
        }
    }
}

// The object field of the two dialogs shows a long caption whole, with a
// small "..." beside it.
TEST_F(DialogsTest, ObjectFieldsShowTheWholeCaption)
{
    // The bytes are Windows-1252, where 0x80 is the euro sign. The literal is split after \xFC
    // because a hex escape takes every hex digit that follows, and the c of che would become part
    // of it.
    const int lang = AddCommObject("Erdgescho\xDF\\Wohnzimmer K\xFC" "che\\Deckenlicht Fenster \x80", "1/1/3");
    const int scene = AddObject(19101, "Abend");
    const int sim = AddObject(19201, "A|6000|1|1|7|1|0|0|1");
    const int actor = AddLine("19102|0|" + S(scene) + "|" + S(lang) + "|0|0|77");
    const int item = AddLine("19202|0|" + S(sim) + "|" + S(lang) + "|0|60|0|5");
    qz::TFSzeneAktor a;
    a.LoadLine(actor);
    qz::TFAnwSimItem s;
    s.LoadLine(item);
    for (QDialog* d : std::initializer_list<QDialog*>{&a, &s}) {
        d->show();
        // The layout gives the widgets their final sizes only once the dialog is shown and its
        // events have run; measuring cut texts earlier would use wrong widths.
        QApplication::processEvents();
        auto* field = d->findChild<QLineEdit*>("editCObj");
        ASSERT_NE(field, nullptr);
        EXPECT_NE(field->text().indexOf("Deckenlicht"), -1) << field->text().toStdString();
        const std::vector<std::string> cut = CutTexts(d);
        EXPECT_TRUE(cut.empty()) << d->objectName().toStdString() << ": " << ::testing::PrintToString(cut);
        EXPECT_LT(d->findChild<QPushButton*>("btnCObj")->width(), 40) << d->objectName().toStdString();
    }
}

// The edited line belongs to the first simulation, which already holds licht; dimmer is held only
// by the second. An object may therefore appear in several simulations but only once in each. Time
// and value are checked only while the box is ticked, so abc passes in the unticked row.
TEST_F(DialogsTest, SimulatedObjectChecks)
{
    const int sim = AddObject(19201, "A|6000|1|1|7|1|0|0|1");
    const int other = AddObject(19201, "B|6000|1|1|7|1|0|0|2");
    AddLine("19202|0|" + S(sim) + "|" + S(licht) + "|0|60|0|5");
    AddLine("19202|0|" + S(other) + "|" + S(dimmer) + "|0|60|0|6");
    struct Case {
        const char* name;
        int object; // 1 licht, 2 dimmer, 0 none
        bool timed;
        const char* time;
        const char* value;
        const char* key;
    } cases[] = {
        {"no object", 0, false, "60", "0", "simitem.err_cobj"},
        {"twice in one simulation", 1, false, "60", "0", "simitem.err_cobj2"},
        {"held by another simulation", 2, false, "60", "0", ""},
        {"time 0", 2, true, "0", "1", "simitem.err_time"},
        {"time empty", 2, true, "", "1", "simitem.err_time"},
        {"time not whole", 2, true, "1.5", "1", "simitem.err_time"},
        {"value not a number", 2, true, "10", "x", "simitem.err_val"},
        {"value empty", 2, true, "10", "", "simitem.err_val"},
        {"anything while unticked", 2, false, "abc", "", ""},
        {"timed and valid", 2, true, "1", "-3", ""},
    };
    const std::vector<std::string> keys = {"simitem.err_cobj", "simitem.err_cobj2", "simitem.err_time",
                                           "simitem.err_val"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int line = AddLine(qz::TQz2Line("19202|0|" + S(sim) + "|0|0|60|0|0").GetText());
        qz::TFAnwSimItem d;
        d.LoadLine(line);
        qz::SetWidgetTag(d.btnCObj, c.object == 1 ? licht : c.object == 2 ? dimmer : 0);
        d.cbUseTime->setChecked(c.timed);
        d.editTime->setText(c.time);
        d.editDefault->setText(c.value);
        EXPECT_EQ(OkResult(d, keys), c.key);
        // Removed so that the next case again starts with just the two lines added above.
        p.DeleteLine(line, false);
    }
}

// Kept with the same object, renewed with another; a new object gets its
// first serial this way.
TEST_F(DialogsTest, SimulatedObjectSerial)
{
    const int sim = AddObject(19201, "A|6000|1|1|7|1|0|0|1");
    const int line = AddLine("19202|0|" + S(sim) + "|" + S(licht) + "|1|60|0|55");
    {
        qz::TFAnwSimItem d;
        d.LoadLine(line);
        d.btnOkClick();
        EXPECT_EQ(d.BuildLine(), "19202|0|" + S(sim) + "|" + S(licht) + "|1|60|0|55");
    }
    // Two ways to get a new object: replacing licht, which had serial 55, and filling an empty
    // line with serial 0. Both must end with a fresh serial.
    for (int start : {licht, 0}) {
        p.SetLine(line, "19202|0|" + S(sim) + "|" + S(start) + "|1|60|0|" + (start ? "55" : "0"));
        qz::TFAnwSimItem d;
        d.LoadLine(line);
        qz::SetWidgetTag(d.btnCObj, dimmer);
        // Read before BuildLine, because building the line draws the serial and moves LastUID on.
        const int next = p.LastUID + 1;
        EXPECT_EQ(d.BuildLine(), "19202|0|" + S(sim) + "|" + S(dimmer) + "|1|60|0|" + S(next));
    }
}

// The caption is checked before the command list, so an empty caption gives msg_notext with or
// without a command.
TEST_F(DialogsTest, SwitchingPointChecks)
{
    const int timer = AddObject(14030, "0|0|Uhr|9|0|0");
    const std::vector<std::string> keys = {"timerexitem.msg_notext", "timerexitem.msg_nocmd"};
    struct Case {
        const char* caption;
        bool command;
        const char* key;
    } cases[] = {
        {"", false, "timerexitem.msg_notext"},
        {"", true, "timerexitem.msg_notext"},
        {"Morgens", false, "timerexitem.msg_nocmd"},
        {"Morgens", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption + std::string(c.command ? " with command" : ""));
        // The point needs an ID of its own because its 14032 commands name it as their owner.
        const int point = p.NewID();
        const int line = AddLine("14031|" + S(point) + "|" + S(timer) + "|0||0|3");
        if (c.command)
            p.AddCommand("14032|" + S(point) + "|0|0|" + S(licht) + "|0|1|0", false);
        qz::TFTimerExItem d;
        d.LoadLine(line);
        d.editCaption->setText(c.caption);
        EXPECT_EQ(OkResult(d, keys), c.key);
        if (!*c.key) {
            // From the line added above, the caption is filled in, the sixth field goes from 0 to
            // 1 and the entry number 3 stays.
            EXPECT_EQ(d.BuildLine(), "14031|" + S(point) + "|" + S(timer) + "|0|Morgens|1|3");
        }
    }
}

} // namespace
} // namespace qztest
