// What the check makes of the menu's link and of SNMP settings beyond the
// golden cases: the warning row of a menu whose link is off, which is no
// error, and none without a menu.
#include "compiler/qz2export.h"
#include "networktest.h"

using namespace qz;

namespace qztest {
namespace {

class NetworkRecordsTest : public NetworkTest {
protected:
    TQz2Export Compile()
    {
        TQz2Export run(p);
        run.Run(false, false);
        return run;
    }
    static bool HasRecord(const TQz2Export& run, const std::string& head)
    {
        for (const std::string& l : run.Output())
            if (l.rfind(head, 0) == 0)
                return true;
        return false;
    }
};

TEST_F(NetworkRecordsTest, MenuWithTheLinkOffIsAWarningRowAndNoError)
{
    Add("10036|0|0|0||0|192.168.0.70|10001");
    {
        const TQz2Export run = Compile();
        EXPECT_TRUE(run.Notices().empty());
    }
    Add("25002|500|0|0|Zahl|3|__|1|2|0|99|1|1||0||0|0");
    const TQz2Export run = Compile();
    ASSERT_EQ(run.Notices().size(), 1u);
    const TNoticeRow& n = run.Notices()[0];
    EXPECT_EQ(n.text, App().GetText("msg", "agfeo_not_active"));
    EXPECT_FALSE(n.text.empty());
    EXPECT_EQ(n.id, 10036);
    EXPECT_EQ(n.sub, -1);
    EXPECT_EQ(n.type, 99001);
    // The bare test project has faults of its own; none is the menu's.
    for (const std::string& e : run.ErrorLines())
        EXPECT_NE(e.rfind("10036|", 0), 0u) << e;
    EXPECT_FALSE(HasRecord(run, "8111|"));
    EXPECT_FALSE(HasRecord(run, "8109|"));
}

TEST_F(NetworkRecordsTest, CommunitiesGoToTheServerAsEntered)
{
    Add("10032|0|0|0||161|1|0");
    Add("22600|300|0|0|A|1.3.6|les en|1|100|1|schr eiben");
    p.UpdateAllRefs();
    const TQz2Export run = Compile();
    EXPECT_TRUE(HasRecord(run, "8107|\"1.3.6\"|1|\"les en\"|1|1|\"schr eiben\""));
}

} // namespace
} // namespace qztest
