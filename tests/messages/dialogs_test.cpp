// The member dialogs and the alarm text dialog: inputs -> the first message
// key that OK shows (or none), and the SMS centre list.
#include "editors/messages/formalarm.h"
#include "editors/messages/formempf.h"
#include "forms/validators.h"
#include "messagestest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace qztest {
namespace {

using qz::TRecipientKind;

// Drives the recipient member dialog and the alarm text dialog directly, without their editor
// windows, and checks what OK refuses and what BuildLine writes. Each test adds a project line,
// passes its index to LoadLine, fills the fields and then calls Ok, which clicks the button and
// turns the outcome into a message key. LoadLine comes before the fields are set, since it fills
// them from the line. AlarmTextTest adds two communication objects to the same set-up.
class DialogTest : public MessagesTest {
protected:
    // OK on the dialog; the message key shown, "" when it closed with OK.
    template <class D>
    std::string Ok(D& d)
    {
        // Forgets the messages of earlier clicks, so that the result belongs to this OK alone.
        ui.calls.clear();
        d.btnOk->click();
        // A dialog that shows a message and closes all the same yields "closed with ...", which
        // equals no expected key and fails the test.
        if (d.Confirmed())
            return Messages().empty() ? std::string() : "closed with " + Messages().back();
        // The section name is put in front of each key, so one list serves the mail, SMS and call
        // members and the alarm text.
        return LastMessageIs({d.Section() + ".err_caption", d.Section() + ".err_mailaddr",
                              d.Section() + ".err_center", d.Section() + ".err_telnum", d.Section() + ".err_cobj1",
                              d.Section() + ".err_from", d.Section() + ".err_to", d.Section() + ".err_fromto",
                              d.Section() + ".err_comma"});
    }
};

TEST_F(DialogTest, MemberDialogsRefuseInTheirOrder)
{
    // Several rows are wrong in more than one field and so fix the order of the checks. An SMS
    // member with nothing filled in reports the caption; with Otto and 0171 but no centre it
    // reports the centre; the number is looked at last. A mail address only has to be non-empty.
    struct Case {
        TRecipientKind kind;
        const char* caption;
        const char* address; // e-mail or telephone number
        int centre;          // SMS only; -1 none chosen
        const char* key;     // "" passes
    } cases[] = {
        {TRecipientKind::Mail, "", "", 0, "mailgrpitem.err_caption"},
        {TRecipientKind::Mail, "Otto", "", 0, "mailgrpitem.err_mailaddr"},
        {TRecipientKind::Mail, "Otto", "no address at all", 0, ""},
        {TRecipientKind::Sms, "", "", -1, "smsgrpitem.err_caption"},
        {TRecipientKind::Sms, "Otto", "0171", -1, "smsgrpitem.err_center"},
        {TRecipientKind::Sms, "Otto", "", 0, "smsgrpitem.err_telnum"},
        {TRecipientKind::Sms, "Otto", "0171 234", 0, "smsgrpitem.err_telnum"},
        {TRecipientKind::Sms, "Otto", "+49171", 1, "smsgrpitem.err_telnum"},
        {TRecipientKind::Sms, "Otto", "*49", 2, "smsgrpitem.err_telnum"},
        {TRecipientKind::Sms, "Otto", "0171234", 3, ""},
        {TRecipientKind::Call, "", "1", 0, "telgrpitem.err_caption"},
        {TRecipientKind::Call, "Otto", "", 0, "telgrpitem.err_telnum"},
        {TRecipientKind::Call, "Otto", "12-34", 0, "telgrpitem.err_telnum"},
        {TRecipientKind::Call, "Otto", "+4930", 0, "telgrpitem.err_telnum"},
        {TRecipientKind::Call, "Otto", "030 1", 0, "telgrpitem.err_telnum"},
        {TRecipientKind::Call, "Otto", "0301234", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " / " + c.address);
        // Each case gets a fresh provisional line, so no input of the case before can leak in. The
        // parent 77 need not exist for these checks.
        const int index = p.AddLine(qz::ProvisionalMemberLine(c.kind, 77), false);
        qz::TFEmpfItem d(nullptr, c.kind);
        d.LoadLine(index);
        d.editCaption->setText(c.caption);
        (d.editMail ? d.editMail : d.editTelNum)->setText(c.address);
        // Only the SMS form has the centre box; for the other kinds the pointer is null and the
        // table's centre is unused.
        if (d.cbCenter)
            d.cbCenter->setCurrentIndex(c.centre);
        EXPECT_EQ(Ok(d), c.key);
        if (d.editTelNum) {
            // The mark follows the number alone, whichever check refused: 12-34 is marked, while
            // the call member without a caption but with number 1 is not.
            EXPECT_EQ(qz::IsEditMarkedInvalid(d.editTelNum), !qz::IsDigits(c.address));
        }
    }
}

TEST_F(DialogTest, MemberDialogsWriteBackWhatTheyRead)
{
    // Field 2 is the member's own ID, 0 here, and field 3 is the group it belongs to.
    const int mail = p.AddLine("23001|0|5|Otto|o@x", false);
    const int sms = p.AddLine("23101|0|6|Eva|2|0171", false);
    const int call = p.AddLine(qz::ProvisionalMemberLine(TRecipientKind::Call, 7), false);
    qz::TFEmpfItem m(nullptr, TRecipientKind::Mail), s(nullptr, TRecipientKind::Sms), c(nullptr, TRecipientKind::Call);
    m.LoadLine(mail);
    s.LoadLine(sms);
    c.LoadLine(call);
    // Nothing was edited, so the line must come back character for character, including the stored
    // centre 2 in the SMS line.
    EXPECT_EQ(m.BuildLine(), "23001|0|5|Otto|o@x");
    EXPECT_EQ(s.BuildLine(), "23101|0|6|Eva|2|0171");
    // Five fields: the trailing 0 of the provisional call line is dropped.
    c.editCaption->setText("Max");
    c.editTelNum->setText("030");
    EXPECT_EQ(c.BuildLine(), "23201|0|7|Max|030");
}

TEST_F(DialogTest, SmsCentresFromTheSettingsLines)
{
    // Field 2 of a 10024 line is the slot, counted from 1, and field 3 its name: slot 2 with Zwei
    // fills the second entry. In the row of five lines A, B, C and D use up the four that are
    // read, so E never reaches slot 4. Slots 0 and 5 fit no entry and are skipped.
    struct Case {
        std::vector<std::string> lines;
        std::vector<std::string> names;
    } cases[] = {
        {{}, {"", "", "", ""}},
        {{"10024|2|Zwei|0|0172"}, {"", "Zwei", "", ""}},
        // The later line of a slot wins; both count towards the four.
        {{"10024|1|A|0|1", "10024|1|B|0|1", "10024|2|C|0|1", "10024|3|D|0|1", "10024|4|E|0|1"}, {"B", "C", "D", ""}},
        {{"10024|0|Null|0|1", "10024|5|Fuenf|0|1", "10024|4|Vier|0|1"}, {"", "", "", "Vier"}},
    };
    for (const Case& c : cases) {
        // Without the reset the centres of the previous case would still be in the project and
        // fill slots this case expects empty.
        p.Reset();
        for (const std::string& l : c.lines)
            p.AddLine(l, false);
        EXPECT_EQ(qz::SmsCentreNames(), c.names);
        const int index = p.AddLine("23101|0|6|Eva|7|0171", false);
        qz::TFEmpfItem d(nullptr, TRecipientKind::Sms);
        d.LoadLine(index);
        // The box has four entries even when no centre is named; choosing index 3 below relies on
        // that.
        ASSERT_EQ(d.cbCenter->count(), 4);
        // Field 5 outside 0 to 3: no centre, OK refused until one is chosen.
        EXPECT_EQ(d.cbCenter->currentIndex(), -1);
        EXPECT_EQ(Ok(d), "smsgrpitem.err_center");
        d.cbCenter->setCurrentIndex(3);
        EXPECT_EQ(Ok(d), "");
        // The member stores the box index, counted from 0, so the centre in settings slot 4 is
        // written as 3. It can be chosen even where its name is empty.
        EXPECT_EQ(d.BuildLine(), "23101|0|6|Eva|3|0171");
    }
}

// Adds the two objects that an alarm text can watch: one with the range -20 to 80 and group
// address 1/2/3, and one with 0 to 0 and address 1/2/4. Their IDs are kept because the tests put
// them into button tags and stored lines.
class AlarmTextTest : public DialogTest {
protected:
    int object = 0, text14 = 0;
    void SetUp() override
    {
        DialogTest::SetUp();
        object = AddObject(11002, "Temperatur|9||-20|80||||||||1/2/3");
        text14 = AddObject(11002, "Anzeige|10||0|0||||||||1/2/4");
    }
};

TEST_F(AlarmTextTest, OkRefusesInTheirOrder)
{
    // The first row is wrong in every field and reports only the caption. The limits are compared
    // as numbers with fractions: 0.5 to 0.2 is refused, though both would be 0 as integers, and 10
    // to 9.5e1 passes because the upper limit is 95. Equal limits pass. A decimal comma, as in
    // 1,5, is no number.
    struct Case {
        const char* caption;
        bool object;
        const char* from;
        const char* to;
        bool value;
        const char* comma;
        const char* key;
    } cases[] = {
        {"", true, "x", "x", true, "x", "alarmmailtext.err_caption"},
        {"T", false, "1", "2", false, "", "alarmmailtext.err_cobj1"},
        {"T", true, "", "2", false, "", "alarmmailtext.err_from"},
        {"T", true, "1,5", "2", false, "", "alarmmailtext.err_from"},
        {"T", true, "1", "", false, "", "alarmmailtext.err_to"},
        {"T", true, "5", "3", false, "", "alarmmailtext.err_fromto"},
        {"T", true, "0.5", "0.2", false, "", "alarmmailtext.err_fromto"},
        {"T", true, "2.5", "1", false, "", "alarmmailtext.err_fromto"},
        {"T", true, "-1", "-2", false, "", "alarmmailtext.err_fromto"},
        {"T", true, "2.5", "2.5", false, "", ""},
        {"T", true, "0.2", "0.5", false, "", ""},
        {"T", true, "10", "9.5e1", false, "", ""},
        // Decimals are checked only with the value ticked.
        {"T", true, "1", "2", false, "x", ""},
        {"T", true, "1", "2", true, "", "alarmmailtext.err_comma"},
        {"T", true, "1", "2", true, "-1", "alarmmailtext.err_comma"},
        {"T", true, "1", "2", true, "1.5", "alarmmailtext.err_comma"},
        {"T", true, "1", "2", true, "0", ""},
        {"T", true, "1", "2", true, "3", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " .. " + c.to + " / " + c.comma);
        const int index = p.AddLine(qz::ProvisionalAlarmText(qz::TAlarmKind::Mail, 5), false);
        qz::TFAlarmMailText d;
        d.LoadLine(index);
        d.editCaption->setText(c.caption);
        // The flag comes from the table, the ID from the fixture. Without a tag the provisional
        // line's object 0 stays, which OK refuses with err_cobj1.
        if (c.object)
            qz::SetWidgetTag(d.btnCObj, object);
        d.editFrom->setText(c.from);
        d.editTo->setText(c.to);
        d.cbValue->setChecked(c.value);
        d.editComma->setText(c.comma);
        // The line was built for a mail alarm, so the dialog's section, and with it each expected
        // key, is alarmmailtext.
        EXPECT_EQ(Ok(d), c.key);
    }
}

TEST_F(AlarmTextTest, ObjectSetsTheRangeAndA14ByteTextLocksIt)
{
    const int index = p.AddLine(qz::ProvisionalAlarmText(qz::TAlarmKind::Sms, 5), false);
    qz::TFAlarmMailText d;
    d.LoadLine(index);
    // The dialog is built without a kind; it takes it from the loaded line, so the same class
    // answers with the SMS key here and the mail key further down.
    EXPECT_EQ(d.HelpKey(), "alarmsmstext");
    // The provisional text does not show the value, and decimals matter only when it does.
    EXPECT_FALSE(d.editComma->isEnabled());
    qz::SetWidgetTag(d.btnCObj, object);
    // Setting the tag alone changes no field; this call reads the object behind the tag and fills
    // in its caption and range.
    d.ShowObject(false);
    EXPECT_EQ(d.editCObj->text().toStdString(), p.GetLineCaption(LineOf(11002, object)));
    EXPECT_EQ(d.editFrom->text(), "-20");
    EXPECT_EQ(d.editTo->text(), "80");
    EXPECT_TRUE(d.editFrom->isEnabled());
    // The quick entry by group address.
    d.editFastCObj->setFocus();
    QTest::keyClicks(d.editFastCObj, "1/2/4");
    QTest::keyClick(d.editFastCObj, Qt::Key_Return);
    // Return looks the group address up and stores the object's ID in the tag, replacing the
    // object chosen before; the range follows to 0 and 0.
    EXPECT_EQ(qz::WidgetTag(d.btnCObj), text14);
    EXPECT_EQ(d.editFrom->text(), "0");
    EXPECT_EQ(d.editTo->text(), "0");
    EXPECT_FALSE(d.editFrom->isEnabled());
    EXPECT_FALSE(d.editTo->isEnabled());

    // Loading a stored text keeps its range, and still locks it.
    const int stored = p.AddLine("24001|0|5|T|" + S(text14) + "|3|4|Text|1|2|kg", false);
    qz::TFAlarmMailText e;
    e.LoadLine(stored);
    EXPECT_EQ(e.HelpKey(), "alarmmailtext");
    // The object's own range is 0 to 0, so a 3 here proves that loading did not overwrite the
    // stored limits.
    EXPECT_EQ(e.editFrom->text(), "3");
    EXPECT_FALSE(e.editFrom->isEnabled());
    EXPECT_TRUE(e.editComma->isEnabled());
    // Locked fields are written as well: the limits 3 and 4 survive although they cannot be
    // edited.
    EXPECT_EQ(e.BuildLine(), "24001|0|5|T|" + S(text14) + "|3|4|Text|1|2|kg");

    // An object that no longer exists: empty field, the check still passes.
    const int gone = p.AddLine("24001|0|5|T|999999|1|2|Text|0|0|", false);
    qz::TFAlarmMailText g;
    g.LoadLine(gone);
    EXPECT_TRUE(g.editCObj->text().isEmpty());
    // The tag still holds 999999, so the object check goes by the ID and not by the empty caption
    // field.
    EXPECT_EQ(Ok(g), "");
}

} // namespace
} // namespace qztest
