// A picture of the SNMP value, Wake-on-LAN and telephone-system menu windows
// in build/screens/, with every named text-taking control given its text
// from the language file.
#include "editors/objects/formagfeo.h"
#include "editors/objects/formsnmpmib.h"
#include "editors/objects/formwakeonlan.h"
#include "forms/controls.h"
#include "networktest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <filesystem>

namespace qztest {
namespace {

const std::string kScreens = std::string(QZ_APP_DIR) + "/../screens/";

QString TextOf(QObject* o)
{
    if (auto* a = qobject_cast<QAction*>(o))
        return a->text();
    if (auto* m = qobject_cast<QMenu*>(o))
        return m->title();
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        return b->text().isEmpty() ? b->toolTip() : b->text();
    if (auto* l = qobject_cast<QLabel*>(o))
        return l->text();
    if (auto* w = qobject_cast<QWidget*>(o); w && w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()))
            return tabs->tabText(tabs->indexOf(w));
    return "?";
}

void Shoot(QWidget& form, const std::string& name)
{
    form.show();
    QApplication::processEvents();
    std::filesystem::create_directories(kScreens);
    EXPECT_TRUE(form.grab().save(QString::fromStdString(kScreens + name + ".png"))) << name;
    EXPECT_FALSE(form.windowTitle().trimmed().isEmpty()) << name;
    for (QObject* o : form.findChildren<QObject*>()) {
        if (o->objectName().isEmpty() || o->objectName().startsWith("qt_") || !qz::KindTakesText(qz::ControlKind(o)))
            continue;
        if (o->parent() && qobject_cast<QTabBar*>(o->parent()))
            continue;
        EXPECT_FALSE(TextOf(o).trimmed().isEmpty()) << name << ": " << o->objectName().toStdString();
    }
    form.hide();
}

class ScreensTest : public NetworkTest {};

TEST_F(ScreensTest, EveryWindow)
{
    Add("22600|300|0|0|Werte\\Licht|1.3.6.1.4.1.9999.1|lesen|1|100|1|schreiben");
    Add("22650|400|0|0|Buero\\PC|192.168.0.255|9|00A0C9FFEE01");
    Add("25002|500|0|0|Liste|3||3|0|0|1|1|1||1|Aus\\Ein|0|0");
    Add("25002|501|0|0|Zahl|3|__._|1|3|0|99|0.5|3||0||0|0");
    Add("25001|600|0|0|Wohnen|1|Wohnzimmer");
    Add("25001|610|600|0|Szene|2|Szene|500|100|0|3");
    p.AddCommand("25003|610|0|0|1|100|0|1|0", false);
    p.UpdateAllRefs();
    qz::TFSnmpMib snmp(nullptr);
    snmp.Setup(300);
    Shoot(snmp, "snmp");
    qz::TFWakeOnLAN wol(nullptr);
    wol.Setup(400);
    Shoot(wol, "wakeonlan");
    qz::TFAgfeo agfeo(nullptr);
    agfeo.Setup(610);
    Shoot(agfeo, "agfeo");
    agfeo.Setup(500);
    Shoot(agfeo, "agfeo_list");
    agfeo.Setup(501);
    Shoot(agfeo, "agfeo_number");
}

} // namespace
} // namespace qztest
