// The texts of new camera, archive, item and output lines.
#include "archivestest.h"
#include "editors/messages/formarchiv.h"
#include "editors/messages/formkamarchiv.h"
#include "editors/messages/formkamera.h"
#include "editors/messages/formmeldungen.h"

namespace qztest {
namespace {

// Compares the full text of each kind of freshly made line with a table, then its field count as
// the line parser sees it. The functions draw IDs and serial numbers from the counters of the
// project, so the expected texts hold placeholders, which are filled from these counters just
// before the function runs.
class NewLinesTest : public ArchivesTest {};

TEST_F(NewLinesTest, EveryKindOfNewLine)
{
    const auto& data = qz::DataArchiveOutputs();
    const auto& msg = qz::MessageArchiveOutputs();
    struct Case {
        // A function and not a finished text, so that no number is drawn while the table is being
        // built.
        std::function<std::string()> make;
        std::string expected; // "N" stands for the next ID, "U" for the next serial number
        int fields;
    } cases[] = {
        {[] { return qz::NewCameraLine(7, "Hof\\?"); }, "15000|7|Hof\\?|||0|1|CAM7|200|320|240|80|3", 13},
        {[] { return qz::ProvisionalCameraMail(7); }, "15001|N|7||||0|120", 8},
        {[] { return qz::ProvisionalCameraFtp(7); }, "15002|N|7||camera.jpeg|0|0|120|0|/camera/|0|filename|.jpeg", 13},
        {[] { return qz::NewCameraArchiveLine(9, "?", 33); }, "16100|9|?|0|20|0|CAMA9|CAMA9||33", 10},
        {[] { return qz::NewDataArchiveLine(9, "?", 33); }, "16200|9|?|500|0|1|0|33", 8},
        {[] { return qz::ProvisionalDataItem(9, 34); }, "16201|0|9||0|0||34", 8},
        {[&] { return qz::ProvisionalMailOutput(data, 9, 500); }, "16202|N|9||0|500|0|0|,|0||0|120", 13},
        {[&] { return qz::ProvisionalHttpOutput(data, 9, 500, 0); }, "16204|N|9||0|500|0|0|,|archive|1", 11},
        {[&] { return qz::ProvisionalHttpOutput(data, 9, 100, 2); }, "16204|N|9||0|100|0|0|,|archive3|1", 11},
        {[&] { return qz::ProvisionalFtpOutput(data, 9, 500); },
         "16203|N|9||0|/arch.html|0|500|0|0|0|120|0|0||0||.html|,", 19},
        {[] { return qz::NewMessageArchiveLine(9, "?", 33); }, "16300|9|?|500|33", 5},
        {[] { return qz::ProvisionalMessageItem(9); }, "16301|N|9||||0|U", 8},
        {[&] { return qz::ProvisionalMailOutput(msg, 9, 500); }, "16302|N|9||0|500|0|0|,|0||0|120", 13},
        {[&] { return qz::ProvisionalHttpOutput(msg, 9, 500, 1); }, "16303|N|9||0|500|0|0|,|msg2|1", 11},
        {[&] { return qz::ProvisionalFtpOutput(msg, 9, 500); },
         "16304|N|9||0|/msg.html|0|500|0|0|0|120|0|0||0||.html", 18},
    };
    // The table expects mask 1 in the HTTP lines, which holds only with the user groups off.
    p.UserGroupsFlag = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::string expected = c.expected;
        // The bars are part of the search, so an N within a name is left alone. With 12 as the
        // last ID, "15001|N|7" becomes "15001|13|7".
        if (const size_t at = expected.find("|N|"); at != std::string::npos)
            expected.replace(at, 3, "|" + S(p.GetLastID() + 1) + "|");
        // The serial number is looked for only at the end of the text; just the U is replaced and
        // its bar stays.
        if (expected.size() >= 2 && expected.substr(expected.size() - 2) == "|U")
            expected.replace(expected.size() - 1, 1, S(p.LastUID + 1));
        // This has to come after both replacements, because the call itself moves the counters on.
        const std::string made = c.make();
        EXPECT_EQ(made, expected);
        // Counting separately makes sure that empty fields are counted too: "15001|N|7||||0|120"
        // has eight.
        EXPECT_EQ(qz::TQz2Line(made).Count(), c.fields);
    }
    // With the user groups shown, a new HTTP output starts with no group.
    p.UserGroupsFlag = true;
    EXPECT_EQ(qz::TQz2Line(qz::ProvisionalHttpOutput(data, 9, 500, 0)).GetStr(11), "0");
}

} // namespace
} // namespace qztest
