// A picture of every automation window and dialog in build/screens/; every
// named control that takes a text has one from the language file.
#include "automationtest.h"
#include "editors/logic/formanwsim.h"
#include "editors/logic/formanwsimitem.h"
#include "editors/logic/formsequenz.h"
#include "editors/logic/formszeneaktor.h"
#include "editors/logic/formszenen.h"
#include "editors/logic/formtimer.h"
#include "editors/logic/formtimerex.h"
#include "editors/logic/formtimerexitem.h"
#include "editors/logic/formurlaub.h"
#include "forms/controls.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <filesystem>

namespace qztest {
namespace {

// The checks are EXPECTs, so a control without a text is reported with its form and object name
// and the others are still looked at. The form has to be filled by Setup or LoadLine before it
// comes here.
void Screen(QWidget& form, const std::string& name)
{
    const std::string folder = std::string(QZ_APP_DIR) + "/../screens/";
    form.show();
    // Layout and paint events queued by show run here, before the picture is taken.
    QApplication::processEvents();
    // Saving a picture does not create missing folders; a folder that already exists is no error.
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(form.grab().save(QString::fromStdString(folder + name + ".png"))) << name;
    EXPECT_FALSE(form.windowTitle().trimmed().isEmpty()) << name;
    for (QObject* o : form.findChildren<QObject*>()) {
        // Left out are unnamed objects, names beginning with qt_, kinds that carry no text, and
        // the children of a tab bar, such as its scroll buttons.
        if (o->objectName().isEmpty() || o->objectName().startsWith("qt_") || !qz::KindTakesText(qz::ControlKind(o))
            || (o->parent() && qobject_cast<QTabBar*>(o->parent())))
            continue;
        // This starting value passes the check below, so a control that is neither action, button
        // nor label is not tested further. A button passes with a tooltip alone, which covers
        // buttons that show just an icon.
        QString text = "x";
        if (auto* a = qobject_cast<QAction*>(o))
            text = a->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(o))
            text = b->text() + b->toolTip();
        else if (auto* l = qobject_cast<QLabel*>(o))
            text = l->text();
        EXPECT_FALSE(text.trimmed().isEmpty()) << name << ": " << o->objectName().toStdString();
    }
    form.hide();
}

class AutomationScreensTest : public AutomationTest {};

TEST_F(AutomationScreensTest, EveryWindowAndDialog)
{
    const int object = AddCommObject("Licht", "1/1/1");
    const int seq = AddObject(19001, "Ablaeufe\\Morgens|1");
    // Lines refer to each other by the IDs returned above, so an object has to be added before
    // whatever names it.
    p.AddCommand("19002|" + S(seq) + "|0|0|5|0|0|" + S(object) + "|0|1|0", false);
    const int scene = AddObject(19101, "Abend");
    const int actor = AddLine("19102|0|" + S(scene) + "|" + S(object) + "|1|1|7");
    const int sim = AddObject(19201, "Urlaub|6000|1|1|7|1|0|0|8");
    const int simObject = AddLine("19202|0|" + S(sim) + "|" + S(object) + "|1|60|0|9");
    const int timer = AddObject(14010, "Uhr|10");
    const int vac = AddObject(14020, "Ferien|11");
    const int ex = AddObject(14030, "0|0|Uhr|12|1|" + S(object));
    // The point's own ID comes from NewID; LoadLine below takes the value returned by AddLine
    // instead.
    const int point = AddLine("14031|" + S(p.NewID()) + "|" + S(ex) + "|0|Morgens|0|1");

    qz::TFSequenz fs;
    fs.Setup(seq);
    Screen(fs, "sequence");
    qz::TFSzene fz;
    fz.Setup(scene);
    Screen(fz, "scene");
    qz::TFSzeneAktor da;
    da.LoadLine(actor);
    Screen(da, "sceneactor");
    qz::TFAnwSim fa;
    fa.Setup(sim);
    Screen(fa, "sim");
    qz::TFAnwSimItem di;
    di.LoadLine(simObject);
    Screen(di, "simitem");
    qz::TFTimer ft;
    ft.Setup(timer);
    Screen(ft, "timer");
    // The timer form is pictured again with the first top-level tree item current, under a second
    // name so that the first picture is kept.
    ft.tvData->setCurrentItem(ft.tvData->topLevelItem(0));
    Screen(ft, "timer_folder");
    qz::TFUrlaub fu;
    fu.Setup(vac);
    Screen(fu, "vac");
    qz::TFTimerEx fx;
    fx.Setup(ex);
    Screen(fx, "timerex");
    qz::TFTimerExItem dx;
    dx.LoadLine(point);
    Screen(dx, "timerexitem");
}

} // namespace
} // namespace qztest
