// A picture of every recipient and alarm window in build/screens/, with
// every named text-taking control filled from the language file.
#include "editors/messages/formalarm.h"
#include "editors/messages/formalarmtel.h"
#include "editors/messages/formempf.h"
#include "messagestest.h"
#include "screenpicture.h"

namespace qztest {
namespace {

// Builds a project with one filled SMS group and one mail alarm, then opens the windows and
// dialogs one after another and hands them to Picture. Windows are set up with an object's ID, but
// line dialogs need the index returned by AddLine; the two numbers must not be exchanged.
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
        Picture(f, qz::RecipientTable(k).section);
        // A provisional line of the current kind is added for each dialog, since its fields differ
        // between mail, SMS and call.
        const int member = p.AddLine(qz::ProvisionalMemberLine(k, group), false);
        qz::TFEmpfItem d(nullptr, k);
        d.LoadLine(member);
        Picture(d, qz::RecipientTable(k).itemSection);
    }
    for (qz::TAlarmKind k : {qz::TAlarmKind::Mail, qz::TAlarmKind::Sms}) {
        qz::TFAlarm f(nullptr, k);
        f.Setup(alarm);
        Picture(f, qz::AlarmTable(k).section);
    }
    // The telephone alarm has a form class of its own. No such alarm is added here, so Setup gets
    // 0.
    qz::TFAlarmTelefon tel(nullptr);
    tel.Setup(0);
    Picture(tel, "alarmtel");
    const int text = p.AddLine(qz::ProvisionalAlarmText(qz::TAlarmKind::Mail, alarm), false);
    qz::TFAlarmMailText d;
    d.LoadLine(text);
    Picture(d, "alarmmailtext");
}

} // namespace
} // namespace qztest
