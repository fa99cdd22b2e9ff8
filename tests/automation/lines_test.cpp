// New lines of every automation editor as the launchers create them, and
// what copying a presence simulation or scene gives the server.
#include "automationtest.h"
#include "core/project/qz2project.h"
#include "editors/logic/formanwsim.h"
#include "editors/logic/formsequenz.h"
#include "editors/logic/formszenen.h"
#include "editors/logic/formtimer.h"
#include "editors/logic/formtimerex.h"
#include "editors/logic/formurlaub.h"
#include "shell/launchers.h"

#include <QCheckBox>
#include <set>
#include <QPushButton>
#include <QToolButton>

namespace qztest {
namespace {

class LinesTest : public AutomationTest {};

// tbNew in a folder: folder path + "?", a new ID, a new serial where the
// type has one.
TEST_F(LinesTest, NewLineOfEachEditor)
{
    struct Case {
        const char* name;
        std::function<void(const std::function<void(qz::TListEditor&)>&)> open;
        int type;
        std::function<std::string(int id, int uid)> expected;
    };
    auto via = [this](auto launch) {
        return [this, launch](const std::function<void(qz::TListEditor&)>& body) {
            Open<qz::TListEditor>(launch, body);
        };
    };
    const std::vector<Case> cases = {
        {"sequence", via([] { qz::ShowSequenceEditor(nullptr, 0); }), 19001,
         [](int id, int) { return "19001|" + S(id) + "|Ordner\\?|0"; }},
        {"scene", via([] { qz::PickScene(nullptr, 0, true); }), 19101,
         [](int id, int) { return "19101|" + S(id) + "|Ordner\\?"; }},
        {"sim", via([] { qz::PickPresenceSimulation(nullptr, 0, true); }), 19201,
         [](int id, int uid) { return "19201|" + S(id) + "|Ordner\\?|6000|1|1|7|1|0|0|" + S(uid); }},
        {"timer", via([] { qz::ShowTimerEditor(nullptr, 0); }), 14010,
         [](int id, int uid) { return "14010|" + S(id) + "|Ordner\\?|" + S(uid); }},
        {"vac", via([] { qz::PickVacationCalendar(nullptr, 0, true); }), 14020,
         [](int id, int uid) { return "14020|" + S(id) + "|Ordner\\?|" + S(uid); }},
        {"timerex", via([] { qz::ShowExtendedTimerEditor(nullptr, 0); }), 14030,
         [](int id, int uid) { return "14030|" + S(id) + "|0|0|Ordner\\?|" + S(uid); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An object in a folder: New with it selected goes into its folder.
        const int inFolder = c.type == 14030 ? AddObject(c.type, "0|0|Ordner\\Alt|1")
                                             : AddObject(c.type, c.type == 19001 ? "Ordner\\Alt|0" : "Ordner\\Alt|1");
        int id = 0, uid = 0;
        c.open([&](qz::TListEditor& f) {
            ASSERT_TRUE(NodeOf(f.tvData, inFolder));
            f.tvData->setCurrentItem(NodeOf(f.tvData, inFolder));
            uid = p.LastUID + 1;
            f.tbNew->click();
            id = f.GetSelectedId();
        });
        ASSERT_GT(id, 0);
        EXPECT_EQ(LineOf(c.type, id), c.expected(id, uid));
    }
}

// Six fields until the first store, which appends the control flag and object.
TEST_F(LinesTest, ExtendedTimerGetsEightFieldsOnFirstStore)
{
    Open<qz::TFTimerEx>([] { qz::ShowExtendedTimerEditor(nullptr, 0); }, [&](qz::TFTimerEx& f) {
        f.tvData->setCurrentItem(f.tvData->topLevelItem(0));
        f.tbNew->click();
        const int id = f.GetSelectedId();
        const std::string serial = qz::TQz2Line(LineOf(14030, id)).GetStr(6);
        Type(f.editCaption, "Uhr");
        EXPECT_EQ(LineOf(14030, id), "14030|" + S(id) + "|0|0|Uhr|" + serial + "|0|0");
    });
}

// The provisional sub-lines: actor with its serial, simulated object, and a
// switching point with the next entry number.
TEST_F(LinesTest, ProvisionalSubLines)
{
    EXPECT_EQ(qz::ProvisionalActorLine(7, 42), "19102|0|7|0|0|0|42");
    EXPECT_EQ(qz::ProvisionalSimObjectLine(8), "19202|0|8|0|0|60|0|0");
    p.LastTimerExNo = 5;
    const int next = p.LastID + 1;
    EXPECT_EQ(qz::ProvisionalSwitchingPoint(9), "14031|" + S(next) + "|9|0||0|6");
}

// Copies are new objects for the server: new serials for the simulation,
// each simulated object and each scene actor.
TEST_F(LinesTest, DuplicatedSimulationAndSceneGetNewSerials)
{
    const int sim = AddObject(19201, "Urlaub|6000|1|1|7|1|0|0|500");
    AddLine("19202|0|" + S(sim) + "|100|1|60|0|501");
    const int scene = AddObject(19101, "Abend");
    AddLine("19102|0|" + S(scene) + "|100|1|0|502");
    for (int id : {sim, scene}) {
        const int type = id == sim ? 19201 : 19101;
        const int copy = p.CopyObjectLine(IndexOf(type, id), false, {}, -1, true);
        ASSERT_GT(copy, 0);
        const int copyId = qz::TQz2Line(p.GetLine(copy)).GetIntDef(2, 0);
        if (type == 19201) {
            EXPECT_NE(qz::TQz2Line(p.GetLine(copy)).GetStr(11), "500");
        }
        std::set<std::string> serials;
        for (int i : p.LinesOwnedBy(copyId))
            serials.insert(qz::TQz2Line(p.GetLine(i)).GetStr(type == 19201 ? 8 : 7));
        ASSERT_EQ(serials.size(), 1u);
        EXPECT_FALSE(serials.count("501") || serials.count("502"));
    }
}

} // namespace
} // namespace qztest
