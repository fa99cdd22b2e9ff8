// The line texts the editors write, whose field orders the compiler reads:
// new groups, the three provisional members, new alarms of the three kinds
// and the eleven-field provisional alarm text. Lines built by the editors
// then compile to the records of their kind.
#include "compiler/qz2export.h"
#include "editors/messages/formalarm.h"
#include "editors/messages/formalarmtel.h"
#include "editors/messages/formempf.h"
#include "messagestest.h"

#include "forms/validators.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QLineEdit>
#include <algorithm>

namespace qztest {
namespace {

using qz::TAlarmKind;
using qz::TRecipientKind;

// Compares the texts of the line builders with literal strings, then sends provisional lines
// through the real dialogs and the compiler. The project p of the base class links the two halves:
// dialogs take their line by its index in p, and the compiler run reads the same p afterwards. A
// builder and its dialog that disagree about a field's place therefore show up as a wrong output
// record. The format test at the end needs no project and stands outside this class.
class LinesTest : public MessagesTest {};

TEST_F(LinesTest, NewAndProvisionalLineTexts)
{
    // Whole strings are compared, so an empty field counts as much as a filled one: a dropped or
    // added separator would shift the fields behind it. In the C++ source "Haus\\?" is one
    // backslash and a question mark, which the builder must pass on unchanged.
    const struct {
        std::string built, expected;
    } cases[] = {
        {qz::NewGroupLine(TRecipientKind::Mail, 5, "Haus\\?"), "23000|5|Haus\\?"},
        {qz::NewGroupLine(TRecipientKind::Sms, 5, "?"), "23100|5|?"},
        {qz::NewGroupLine(TRecipientKind::Call, 5, "?"), "23200|5|?"},
        {qz::ProvisionalMemberLine(TRecipientKind::Mail, 7), "23001|0|7||"},
        {qz::ProvisionalMemberLine(TRecipientKind::Sms, 7), "23101|0|7||0|"},
        {qz::ProvisionalMemberLine(TRecipientKind::Call, 7), "23201|0|7|||0"},
        {qz::NewAlarmLine(TAlarmKind::Mail, 8, "A\\?"), "24000|8|A\\?|||0|600"},
        {qz::NewAlarmLine(TAlarmKind::Sms, 8, "?"), "24100|8|?||0|600"},
        {qz::NewTelephoneAlarmLine(8, "?"), "24200|8|?||60|120|0|600"},
        {qz::ProvisionalAlarmText(TAlarmKind::Mail, 9), "24001|0|9||0|0|0||0|0|"},
        {qz::ProvisionalAlarmText(TAlarmKind::Sms, 9), "24101|0|9||0|0|0||0|0|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.built, c.expected);
    // Ten separators give eleven fields; the last one is empty and must still be counted.
    EXPECT_EQ(qz::TQz2Line(qz::ProvisionalAlarmText(TAlarmKind::Mail, 9)).Count(), 11);
}

TEST_F(LinesTest, EditorLinesCompileToTheirRecords)
{
    // With a switch off, the run leaves out the sections of that kind, and the mail and SMS
    // records expected below would be missing.
    p.EmailFlag = true;
    p.SmsFlag = true;
    const int cobj = AddObject(11002, "Temp|9|||0|100||||||||1/1/1");
    const int mailGroup = AddObject(23000, "M");
    const int smsGroup = AddObject(23100, "S");
    const int callGroup = AddObject(23200, "C");
    const int alarm = AddObject(24000, "A|Betreff %d|Zeile|0|600");
    AddLine("10025|0|0171|1|2|3|0");
    AddLine("10024|1|Zentrale|0|0172");
    // Members and a text as their dialogs build them.
    auto built = [&](qz::TLineDialog& d, const std::string& provisional, auto fill) {
        // The provisional line goes into the project first because LoadLine takes an index.
        // Filling comes after loading, so that the load can't replace the test's input. SetLine
        // then writes to the same index, which leaves one finished line instead of a provisional
        // and a finished one.
        const int index = p.AddLine(provisional, false);
        d.LoadLine(index);
        fill();
        p.SetLine(index, d.BuildLine());
    };
    // One dialog class serves the three kinds; the kind given here has to match the kind of the
    // provisional line loaded later.
    qz::TFEmpfItem m(nullptr, TRecipientKind::Mail), s(nullptr, TRecipientKind::Sms), c(nullptr, TRecipientKind::Call);
    built(m, qz::ProvisionalMemberLine(TRecipientKind::Mail, mailGroup), [&] {
        m.editCaption->setText("Otto");
        m.editMail->setText("o@x");
    });
    built(s, qz::ProvisionalMemberLine(TRecipientKind::Sms, smsGroup), [&] {
        s.editCaption->setText("Eva");
        s.editTelNum->setText("0173");
    });
    built(c, qz::ProvisionalMemberLine(TRecipientKind::Call, callGroup), [&] {
        c.editCaption->setText("Max");
        c.editTelNum->setText("030");
    });
    qz::TFAlarmMailText t;
    built(t, qz::ProvisionalAlarmText(TAlarmKind::Mail, alarm), [&] {
        t.editCaption->setText("Hoch");
        // The dialog takes the chosen object from the button's tag, so the ID is set there and not
        // as text in a field.
        qz::SetWidgetTag(t.btnCObj, cobj);
        t.editFrom->setText("50");
        t.editTo->setText("100");
        t.editText->setText("Zu warm");
        // The check box together with one decimal leads to "%0.1f" in the 4063 record below.
        t.cbValue->setChecked(true);
        t.editComma->setText("1");
        t.editUnit->setText("C");
    });
    qz::TQz2Export run(p);
    run.Run(false, false);
    const std::vector<std::string>& out = run.Output();
    // Looks for a complete record, so an additional or missing field makes the check fail,
    // wherever the record stands in the output.
    auto has = [&](const std::string& record) { return std::find(out.begin(), out.end(), record) != out.end(); };
    EXPECT_TRUE(has("4061|1|\"o@x\"")) << run.ErrorLines().size();
    EXPECT_TRUE(has("4092|2|1|\"0173\""));
    // The mail, SMS and call groups were added in this order, and their records carry 1, 2 and 3
    // in the second field.
    EXPECT_TRUE(has("4031|3|\"030\""));
    EXPECT_TRUE(has("4090|\"0171\"|1|2|3|0"));
    EXPECT_TRUE(has("4091|1|1|\"0172\""));
    EXPECT_TRUE(has("4062|1|\"Betreff %d\"|\"Zeile\"|0|600"));
    EXPECT_TRUE(has("4063|1|1|50|100|\"Zu warm\"|\"%0.1f\"|\"C\""));
}

TEST(AlarmValueFormat, DecimalsThatAreNoCountGiveAnInteger)
{
    // Only plain digits above zero give a decimal format: "12" is taken over as "%0.12f", while
    // "0", an empty text, a sign, a point or letters fall back to "%i". The "%s" case makes sure
    // that typed text doesn't get into the format string.
    const struct {
        const char* decimals;
        const char* format;
    } cases[] = {{"0", "%i"}, {"1", "%0.1f"}, {"12", "%0.12f"}, {"", "%i"}, {"-2", "%i"}, {"1.5", "%i"},
                 {"x", "%i"}, {"%s", "%i"}};
    for (const auto& c : cases)
        EXPECT_EQ(qz::AlarmValueFormat(c.decimals), c.format) << c.decimals;
}

} // namespace
} // namespace qztest
