// A picture of every recipient and alarm window in build/screens/, with
// every named text-taking control filled from the language file.
#include "editors/messages/formalarm.h"
#include "editors/messages/formalarmtel.h"
#include "editors/messages/formempf.h"
#include "forms/controls.h"
#include "messagestest.h"

#include <QAbstractButton>
#include <QAction>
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
    if (auto* w = qobject_cast<QWidget*>(o); w && w->parentWidget()) {
        // A tab sheet: its tab's title.
        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()))
            return tabs->tabText(tabs->indexOf(w));
    }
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
        // Qt's own parts (the scroll buttons of a tab bar) are not ours to name.
        if (o->parent() && qobject_cast<QTabBar*>(o->parent()))
            continue;
        EXPECT_FALSE(TextOf(o).trimmed().isEmpty()) << name << ": " << o->objectName().toStdString();
    }
    form.hide();
}

class ScreensTest : public MessagesTest {};

TEST_F(ScreensTest, EveryWindowAndDialog)
{
    const int group = AddObject(23100, "Haus\\Bereitschaft");
    AddLine("23101|0|" + S(group) + "|Otto|0|0171");
    const int alarm = AddObject(24000, "Heizung|Alarm %d|Zeile|0|600");
    AddLine("24001|0|" + S(alarm) + "|Hoch|0|1|2|Zu warm|1|1|C");
    for (qz::TRecipientKind k : {qz::TRecipientKind::Mail, qz::TRecipientKind::Sms, qz::TRecipientKind::Call}) {
        qz::TFEmpf f(nullptr, k);
        f.Setup(group);
        Shoot(f, qz::RecipientTable(k).section);
        const int member = p.AddLine(qz::ProvisionalMemberLine(k, group), false);
        qz::TFEmpfItem d(nullptr, k);
        d.LoadLine(member);
        Shoot(d, qz::RecipientTable(k).itemSection);
    }
    for (qz::TAlarmKind k : {qz::TAlarmKind::Mail, qz::TAlarmKind::Sms}) {
        qz::TFAlarm f(nullptr, k);
        f.Setup(alarm);
        Shoot(f, qz::AlarmTable(k).section);
    }
    qz::TFAlarmTelefon tel(nullptr);
    tel.Setup(0);
    Shoot(tel, "alarmtel");
    const int text = p.AddLine(qz::ProvisionalAlarmText(qz::TAlarmKind::Mail, alarm), false);
    qz::TFAlarmMailText d;
    d.LoadLine(text);
    Shoot(d, "alarmmailtext");
}

} // namespace
} // namespace qztest
