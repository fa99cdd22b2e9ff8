// Archive records on projects built in memory: the item limit, the FTP
// switch, the totals of both editions and a project without a bus log line
// (a loaded project derives its switches from its lines, so these are not
// golden cases).
#include "archivestest.h"
#include "compiler/qz2export.h"
#include "core/app/edition.h"

namespace qztest {
namespace {

// Builds small projects from lines, runs the whole export on them and looks at the records, errors
// and archive totals it leaves. Compile() copies these results into the members, replacing those
// of the run before, so they have to be checked before the next call. The project itself stays,
// which lets a test flip a switch or change the edition and compile the same lines again.
class ArchiveRecordsTest : public ArchivesTest {
protected:
    std::vector<std::string> out, errors;
    int64_t dataSum = 0, msgSum = 0, camSum = 0;
    void Compile(qz::TEdition edition = qz::TEdition::Larivo)
    {
        // The edition acts only through the limits passed in here. The export is local, so its
        // results are copied out before it goes.
        qz::TQz2Export run(p, qz::LimitsForEdition(edition));
        run.Run(false, false);
        out = run.Output();
        errors = run.ErrorLines();
        dataSum = run.DataArchiveSum;
        msgSum = run.MsgArchiveSum;
        camSum = run.CamArchiveSum;
    }
    // Gives back the ID of the first object only. Names and group addresses differ, from O0 with
    // 1/0/1 upwards; for n = 0 the result is 0.
    int AddObjects(int n)
    {
        int first = 0;
        for (int k = 0; k < n; ++k) {
            const int id = AddObject(11002, "O" + S(k) + "|1|0|0|1|1||0|0|0|0|0|1/0/" + S(k + 1) + "|0|1|0|1|0|0");
            first = first ? first : id;
        }
        return first;
    }
};

TEST_F(ArchiveRecordsTest, TheItemAfterTheLimitStopsTheArchive)
{
    const int object = AddObjects(1);
    const int archive = AddObject(16200, "Gross|10|0|1|0|7");
    for (int k = 0; k < 130; ++k)
        AddLine("16201|0|" + S(archive) + "|I" + S(k) + "|" + S(object) + "|0|i" + S(k) + "|" + S(100 + k));
    // Added behind the items and with e-mail on, so that its record shows whether the export still
    // gets to the outputs after the limit has stopped the items.
    AddLine("16202|" + S(p.NewID()) + "|" + S(archive) + "|M|0|10|0|0|,|0||0|120|S|0");
    p.EmailFlag = true;
    Compile();
    // The 129th item is written and reported; the 130th is not handled.
    EXPECT_EQ(CountPrefix(out, "4101|"), 129);
    EXPECT_TRUE(Contains(errors, S(archive) + "|16200|274|-1|"));
    EXPECT_EQ(CountPrefix(out, "4065|"), 1) << "outputs are written after the items";
    // The archive holds 10 entries per item, and the item that is reported still counts: 129 * 10
    // = 1290.
    EXPECT_EQ(dataSum, 129 * 10);
}

TEST_F(ArchiveRecordsTest, FtpSwitchOffDropsOnlyDataArchiveFtp)
{
    const int data = AddObject(16200, "D|10|0|1|0|7");
    AddLine("16203|" + S(p.NewID()) + "|" + S(data) + "|F|0|/a.html|0|10|0|0|0|120|0|0||0||.html|,");
    const int msg = AddObject(16300, "M|10|8");
    AddLine("16304|" + S(p.NewID()) + "|" + S(msg) + "|F|0|/m.html|0|10|0|0|0|120|0|0||0||.html");
    AddLine("16513|" + S(p.NewID()) + "|0|F|0|d.txt|0|0|0|0||0||");
    // All three FTP lines are in the project; with the switch off only the record 8102 of the data
    // archive disappears.
    p.FtpFlag = false;
    Compile();
    EXPECT_EQ(CountPrefix(out, "8102|"), 0);
    EXPECT_EQ(CountPrefix(out, "8103|"), 1);
    EXPECT_EQ(CountPrefix(out, "8048|"), 1);
    p.FtpFlag = true;
    Compile();
    EXPECT_EQ(CountPrefix(out, "8102|"), 1);
}

TEST_F(ArchiveRecordsTest, UserGroupSwitchDecidesTheMaskButNotForArchives)
{
    const int data = AddObject(16200, "D|10|0|1|0|7");
    // Both lines carry mask 6. The archive output keeps it with the groups off, while the output
    // of the page falls back to 1.
    AddLine("16204|" + S(p.NewID()) + "|" + S(data) + "|H|0|10|0|0|,|dkey|6");
    const int page = AddObject(16400, "S");
    AddLine("16403|" + S(p.NewID()) + "|" + S(page) + "|H|0|,|skey|6");
    p.HttpFlag = true;
    p.UserGroupsFlag = false;
    Compile();
    EXPECT_TRUE(Contains(out, "4067|\"dkey\"|1|1|0|10|1|\",\"|6"));
    EXPECT_TRUE(Contains(out, "4070|\"skey\"|1|1|\",\"|1"));
    p.UserGroupsFlag = true;
    Compile();
    EXPECT_TRUE(Contains(out, "4070|\"skey\"|1|1|\",\"|6"));
}

TEST_F(ArchiveRecordsTest, TotalsAreComparedWithTheEditionsLimits)
{
    // 2 x 100000 x 15 = 3000000: over the smaller edition's total, within the larger's.
    const int object = AddObjects(1);
    for (int a = 0; a < 2; ++a) {
        const int archive = AddObject(16200, "A" + S(a) + "|100000|0|1|0|" + S(a));
        for (int k = 0; k < 15; ++k)
            AddLine("16201|0|" + S(archive) + "|I|" + S(object) + "|0|i|" + S(k));
    }
    AddObject(16300, "M1|50000|1");
    AddObject(16300, "M2|50000|2");
    AddObject(16300, "M3|50000|3");
    AddObject(16300, "M4|50000|4");
    // Brings the message total to 4 * 50000 + 1 = 200001. The camera archives below add up to 150
    // + 150 = 300.
    AddObject(16300, "M5|1|5");
    AddObject(16100, "K1|0|150|0|||1");
    AddObject(16100, "K2|0|150|0|||2");
    struct Case {
        qz::TEdition edition;
        bool dataOver, msgOver, camOver;
    } cases[] = {{qz::TEdition::Larivo, true, true, true}, {qz::TEdition::Brasko, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.edition));
        Compile(c.edition);
        // The totals are the same for both editions: a limit adds an error but does not cut the
        // sum.
        EXPECT_EQ(dataSum, 3000000);
        EXPECT_EQ(msgSum, 200001);
        EXPECT_EQ(camSum, 300);
        // The leading 0 stands where other errors carry the ID of an archive, since a total
        // belongs to no single one.
        EXPECT_EQ(Contains(errors, "0|16200|276"), c.dataOver);
        EXPECT_EQ(Contains(errors, "0|16300|205"), c.msgOver);
        EXPECT_EQ(Contains(errors, "0|16100|169"), c.camOver);
    }
}

TEST_F(ArchiveRecordsTest, NoBusLogLineWritesItsTitleAndGoesOn)
{
    AddLine("16602|" + S(p.NewID()) + "|0|H|bus|1|0|10|0|0|,");
    Compile();
    // The whole line has to match. Without the title the checks below would say little, so the
    // test ends if it is not there.
    const auto title = std::find(out.begin(), out.end(), "# EIB-Monitor");
    ASSERT_NE(title, out.end());
    EXPECT_EQ(CountPrefix(out, "8059|"), 0);
    // The output of the bus log is still written although the record 8059 is absent, and the title
    // checked next shows that the export went on.
    EXPECT_EQ(CountPrefix(out, "8062|"), 1);
    EXPECT_TRUE(Contains(out, "# Listen FTP-Versand"));
}

} // namespace
} // namespace qztest
