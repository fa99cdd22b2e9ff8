// The alarm e-mail, alarm SMS and telephone alarm windows through their
// launchers: new lines, typed fields stored at once with their marks, the
// provisional alarm text and the delete of an alarm with its texts.
#include "editors/messages/formalarm.h"
#include "editors/messages/formalarmtel.h"
#include "forms/validators.h"
#include "messagestest.h"
#include "shell/launchers.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace qztest {
namespace {

// Opens the alarm windows through their real launchers, works them as a user would and compares
// the stored project lines afterwards. Open puts a handler into ui.onModal before it calls the
// launcher; the launcher shows its window, the handler hands that window to the test's body, and
// the launcher returns after that. SetUp has to set both service flags before the mail and SMS
// launchers run. The bodies carry a new alarm's ID out by reference, because the checks after Open
// look the line up by it.
class AlarmsTest : public MessagesTest {
protected:
    void SetUp() override
    {
        MessagesTest::SetUp();
        // With its flag clear, a mail or SMS launcher asks the service question first, and a No
        // there opens no window.
        p.EmailFlag = p.SmsFlag = true;
    }
    template <class F>
    void Open(int (*launcher)(QWidget*, int, bool), int id, const std::function<void(F&)>& body)
    {
        ui.onModal = [&](QDialog& d) {
            // A dialog of another class fails the cast and just gets 0, so body never runs on the
            // wrong window.
            if (auto* f = dynamic_cast<F*>(&d))
                body(*f);
            return 0;
        };
        launcher(nullptr, id, true);
    }
    static void Type(QLineEdit* e, const char* text)
    {
        e->setFocus();
        e->selectAll();
        // keyClicks sends nothing for an empty text and the selected content would stay; one
        // Backspace removes it.
        if (*text)
            QTest::keyClicks(e, text);
        else
            QTest::keyClick(e, Qt::Key_Backspace);
    }
};

TEST_F(AlarmsTest, NewAlarmsOfEachKindAndTheirStoredFields)
{
    int mail = 0, sms = 0;
    Open<qz::TFAlarm>(qz::PickMailAlarm, 0, [&](qz::TFAlarm& f) {
        f.tbNew->click();
        mail = f.GetSelectedId();
        EXPECT_EQ(LineOf(24000, mail), "24000|" + S(mail) + "|?|||0|600");
        EXPECT_TRUE(qz::IsEditMarkedInvalid(f.editSubject)); // empty
        Type(f.editSubject, "Alarm %d %q");
        EXPECT_TRUE(qz::IsEditMarkedInvalid(f.editSubject));
        Type(f.editTO, "-1");
        EXPECT_TRUE(qz::IsEditMarkedInvalid(f.editTO));
        // Emptying the preset 600 is accepted without a mark, unlike the empty subject above.
        Type(f.editMaxAge, "");
        EXPECT_FALSE(qz::IsEditMarkedInvalid(f.editMaxAge));
    });
    // The marks only colour: every value is stored as typed.
    EXPECT_EQ(LineOf(24000, mail), "24000|" + S(mail) + "|?|Alarm %d %q||-1|");
    Open<qz::TFAlarm>(qz::PickSmsAlarm, 0, [&](qz::TFAlarm& f) {
        EXPECT_EQ(f.editSubject, nullptr);
        f.tbNew->click();
        sms = f.GetSelectedId();
        Type(f.editLine, "Zeile");
    });
    // The SMS line has no subject: Zeile is field 4, and 0 and 600 follow as fields 5 and 6, one
    // place earlier than in the mail line.
    EXPECT_EQ(LineOf(24100, sms), "24100|" + S(sms) + "|?|Zeile|0|600");
}

TEST_F(AlarmsTest, TextAddCancelLeavesNothingAndDeleteTakesTheTexts)
{
    const int alarm = AddObject(24000, "A||x|0|600");
    AddLine("24001|0|" + S(alarm) + "|Eins|0|1|2|Text|0|0|");
    AddLine("24001|0|" + S(alarm) + "|Zwei|0|1|2|Text|0|0|");
    // Cleared after the set-up lines, so that a set flag at the end could only come from the
    // windows.
    p.ClearModified();
    const auto before = Lines();
    std::string provisional;
    ui.onModal = [&](QDialog& d) {
        if (auto* f = dynamic_cast<qz::TFAlarm*>(&d)) {
            EXPECT_EQ(Column(f->lvItems, 0), (std::vector<std::string>{"Eins", "Zwei"}));
            f->btnAdd->click();
        } else if (auto* t = dynamic_cast<qz::TFAlarmMailText*>(&d)) {
            // Read before Cancel and without any input, so this is the line exactly as btnAdd
            // prepared it.
            provisional = t->BuildLine();
            t->btnCancel->click();
        }
        return 0;
    };
    qz::PickMailAlarm(nullptr, alarm, true);
    EXPECT_EQ(provisional, "24001|0|" + S(alarm) + "||0|0|0||0|0|");
    EXPECT_EQ(Lines(), before);
    EXPECT_FALSE(p.Modified);

    ui.messageAnswers = {qz::MsgResult::Yes};
    Open<qz::TFAlarm>(qz::PickMailAlarm, alarm, [](qz::TFAlarm& f) { f.tbDelete->click(); });
    EXPECT_EQ(IndexOf(24000, alarm), -1);
    EXPECT_EQ(CountType(24001), 0);
}

TEST_F(AlarmsTest, TelephoneAlarmMarksButStoresAsTyped)
{
    int id = 0;
    Open<qz::TFAlarmTelefon>(qz::PickTelephoneAlarm, 0, [&](qz::TFAlarmTelefon& f) {
        f.tbNew->click();
        id = f.GetSelectedId();
        EXPECT_EQ(LineOf(24200, id), "24200|" + S(id) + "|?||60|120|0|600");
        EXPECT_TRUE(qz::IsEditMarkedInvalid(f.editFrom)); // empty from number
        // The preset 60 lies between these two values, and both of them are marked.
        for (const char* time : {"0", "241"}) {
            Type(f.editTime, time);
            EXPECT_TRUE(qz::IsEditMarkedInvalid(f.editTime)) << time;
        }
        Type(f.editRepeat, "");
        EXPECT_FALSE(qz::IsEditMarkedInvalid(f.editRepeat));
        Type(f.editTime, "");
        EXPECT_FALSE(qz::IsEditMarkedInvalid(f.editTime));
        // Leaves a marked value in the field on purpose: the line checked at the end must hold 241
        // all the same.
        Type(f.editTime, "241");
        Type(f.editFrom, "0301");
        EXPECT_FALSE(qz::IsEditMarkedInvalid(f.editFrom));
    });
    EXPECT_EQ(LineOf(24200, id), "24200|" + S(id) + "|?|0301|241||0|600");
}

} // namespace
} // namespace qztest
