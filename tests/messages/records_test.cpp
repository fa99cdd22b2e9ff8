// The switches and the missing settings line of the recipient, SMS service
// and alarm sections, on projects built in memory (a loaded project derives
// its switches from its lines).
#include "compiler/qz2export.h"
#include "messagestest.h"

#include <algorithm>

namespace qztest {
namespace {

// Compiles small projects in memory and checks which records come out when the mail and SMS
// switches or the SMS settings line change. A test adds its lines, sets the flags on p and then
// calls Compile, which stores output and errors for Has and Count to search. After a change to p,
// Compile has to run again, since the stored results belong to the earlier state.
class RecordsTest : public MessagesTest {
protected:
    std::vector<std::string> out, errors;
    void Compile()
    {
        // Each call uses a new export object and copies its results, so a second compile in one
        // test replaces the first instead of adding to it.
        qz::TQz2Export run(p);
        run.Run(false, false);
        out = run.Output();
        errors = run.ErrorLines();
    }
    bool Has(const std::string& line) const { return std::find(out.begin(), out.end(), line) != out.end(); }
    int Count(const std::string& prefix) const
    {
        // Searching backwards from position 0 can match only at the start of the line. Callers
        // include the separator in the prefix, so "4061|" would not count a record whose type
        // merely begins with 4061.
        return int(std::count_if(out.begin(), out.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
    // Adds a group with one member for each of the three kinds, a mail and an SMS alarm, and one
    // SMS centre. The 10025 settings line is left to the test, because its absence is a case of
    // its own.
    void AddAll()
    {
        const int mail = AddObject(23000, "M");
        AddLine("23001|0|" + S(mail) + "|Otto|otto@example.org");
        const int sms = AddObject(23100, "S");
        AddLine("23101|0|" + S(sms) + "|Eva|0|0171");
        const int call = AddObject(23200, "C");
        AddLine("23201|0|" + S(call) + "|Max|030");
        AddObject(24000, "A||x|0|600");
        AddObject(24100, "B|x|0|600");
        AddLine("10024|1|Z|0|0179");
    }
};

TEST_F(RecordsTest, SwitchesOffLeaveOutSectionsAndMembers)
{
    AddAll();
    AddLine("10025|0|0170|1|2|3|0");
    // The switches are set after the lines are in and just before compiling, so the values seen by
    // the run are the test's own.
    p.EmailFlag = false;
    p.SmsFlag = false;
    Compile();
    EXPECT_FALSE(Has("# EMail-Alarm"));
    EXPECT_FALSE(Has("# SMS-Alarm"));
    EXPECT_FALSE(Has("# SMS-Dienst"));
    // Calls don't depend on either switch: their section and member stay with both off.
    EXPECT_TRUE(Has("# Anruf-Alarm"));
    EXPECT_EQ(Count("4061|"), 0);
    EXPECT_EQ(Count("4092|"), 0);
    EXPECT_EQ(Count("4031|"), 1);
    // Counts can't be negative, so a sum of zero means that each of the four is zero.
    EXPECT_EQ(Count("4062|") + Count("4093|") + Count("4090|") + Count("4091|"), 0);
    // The lines stay the same and only the flags change, which shows that the switches caused the
    // gaps above.
    p.EmailFlag = p.SmsFlag = true;
    Compile();
    EXPECT_EQ(Count("4061|"), 1);
    EXPECT_EQ(Count("4092|"), 1);
    EXPECT_EQ(Count("4090|"), 1);
    EXPECT_EQ(Count("4091|"), 1);
    EXPECT_EQ(Count("4062|") + Count("4093|"), 2);
}

TEST_F(RecordsTest, SmsOnWithoutSettingsLineWritesTheTitleOnly)
{
    AddAll();
    p.SmsFlag = true;
    Compile();
    EXPECT_TRUE(Has("# SMS-Dienst"));
    EXPECT_EQ(Count("4090|"), 0);
    EXPECT_EQ(Count("4091|"), 1); // the centre in use still goes out
    EXPECT_TRUE(Has("# Anruf-Alarm")); // the run went on
}

TEST_F(RecordsTest, ErrorLinesCarryNoAddressOrNumber)
{
    const int sms = AddObject(23100, "S");
    AddLine("23101|0|" + S(sms) + "|Eva|0|+49 171 5550199");
    const int mail = AddObject(24000, "A|100%|x|0|600");
    AddLine("24001|0|" + S(mail) + "|T|0|1|2|Text|0|0|");
    p.SmsFlag = p.EmailFlag = true;
    Compile();
    // The loop would pass on an empty list, so at least two errors must exist before their texts
    // mean anything.
    ASSERT_GE(errors.size(), 2u);
    for (const std::string& e : errors) {
        EXPECT_EQ(e.find("5550199"), std::string::npos) << e;
        EXPECT_EQ(e.find("100%"), std::string::npos) << e;
    }
}

} // namespace
} // namespace qztest
