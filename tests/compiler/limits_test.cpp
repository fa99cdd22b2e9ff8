// Edition limits: for both editions a generated project at each limit passes
// and one just over it gives exactly the limit's error lines.
#include "compilertest.h"

#include "core/app/edition.h"

#include <functional>
#include <set>

namespace {

using Lines = std::vector<std::string>;

// Every generated project starts as a copy of these lines. They must not raise a limit code
// themselves, because the cases at the limit expect no such error.
const Lines kBase = {
    "10001|0|Test|0|0|0|0|0|1|0|0",
    "10006|0|192.168.0.200|255.255.255.0|0||||||||||||||||||||||||||||80|300",
    "10009|0|123|30|60|0|deutsch",
    "10020|0|300|600",
    "10030|0|0|0||0|6|0|||15.15.250",
};

// Shared by all builders and never reset, so generated IDs do not repeat. The first one handed out
// is 1001. Code that makes up IDs by hand must move this on past them.
int nextId = 1000;

// The size is field 4, and the ID is repeated as the last field.
std::string simulation(int64_t size)
{
    const std::string id = std::to_string(++nextId);
    return "19201|" + id + "|Sim|" + std::to_string(size) + "|1|1|0|0|0|0|" + id;
}

// Here the size is field 5, after a fixed 0, unlike in the other archive lines.
std::string camArchive(int64_t size)
{
    const std::string id = std::to_string(++nextId);
    return "16100|" + id + "|Kam|0|" + std::to_string(size) + "|0||||" + id;
}

std::string msgArchive(int64_t size)
{
    const std::string id = std::to_string(++nextId);
    return "16300|" + id + "|Meld|" + std::to_string(size) + "|" + id;
}

// A data archive of the given size with its items.
void dataArchive(Lines& out, int64_t size, int items)
{
    // Taken before the item IDs, so that the archive has the first generated ID, which "@1" in the
    // expected lines refers to.
    const int id = ++nextId;
    out.push_back("16200|" + std::to_string(id) + "|Archiv|" + std::to_string(size) + "|0|0|0|" + std::to_string(id));
    // Items name their archive in field 3. With items = 0 the archive stands alone.
    for (int k = 0; k < items; ++k) {
        const std::string item = std::to_string(++nextId);
        out.push_back("16201|" + item + "|" + std::to_string(id) + "|P|0|0|x|" + item);
    }
}

// Kept as text to compare directly with split fields. A limit code missing here is filtered out of
// the results, so a case for a new limit needs its code added.
const std::set<std::string> kLimitCodes = {"83", "156", "169", "184", "205", "209", "248", "256", "274", "275", "276"};

struct LimitCase {
    const char* name;
    // Lines for the project; over = false gives the case at the limit.
    std::function<void(Lines&, const qz::TEditionLimits&, bool over)> build;
    // Expected "id|type|code" of the limit errors when over; id -1 stands for the first generated ID.
    std::vector<std::string> expected;
};

const std::vector<LimitCase> kCases = {
    {"one camera archive", [](Lines& l, const qz::TEditionLimits& m, bool over) {
         // over counts as 0 or 1 in the sum. One archive above its own limit is expected to break
         // the total too, hence two expected lines.
         l.push_back(camArchive(m.MaxCamArchiveSize + over));
     }, {"@1|16100|156", "0|16100|169"}},
    {"camera archive total", [](Lines& l, const qz::TEditionLimits& m, bool over) {
         // Two halves keep both archives below the single limit, so just the total is tested. For
         // a total of 1000, 500 + 500 passes and 500 + 501 fails; the limit has to be even for
         // this.
         l.push_back(camArchive(m.MaxCamArchiveTotal / 2));
         l.push_back(camArchive(m.MaxCamArchiveTotal / 2 + over));
     }, {"0|16100|169"}},
    {"one simulation", [](Lines& l, const qz::TEditionLimits& m, bool over) {
         l.push_back(simulation(m.MaxSimulationSize + over));
     }, {"@1|19201|248", "0|19201|256"}},
    {"simulation total", [](Lines& l, const qz::TEditionLimits& m, bool over) {
         // The total of the simulations is measured against MaxSimulationSize, the same figure as
         // for a single one.
         l.push_back(simulation(m.MaxSimulationSize / 2));
         l.push_back(simulation(m.MaxSimulationSize / 2 + over));
     }, {"0|19201|256"}},
    {"data archive items", [](Lines& l, const qz::TEditionLimits& m, bool over) {
         dataArchive(l, 1, m.MaxDataArchiveItems + over);
     }, {"@1|16200|274"}},
    {"data archive size", [](Lines& l, const qz::TEditionLimits& m, bool over) {
         // No items, so that the volume, size times items, cannot raise an error of its own.
         dataArchive(l, m.MaxDataArchiveSize + over, 0);
     }, {"@1|16200|83"}},
    {"data archive volume", [](Lines& l, const qz::TEditionLimits& m, bool over) {
         // With four items, one more in size adds four to the volume: for a limit of 1000, 4 x 250
         // passes and 4 x 251 = 1004 fails.
         dataArchive(l, m.MaxDataArchiveVolume / 4 + over, 4);
     }, {"@1|16200|275"}},
    {"data archive total", [](Lines& l, const qz::TEditionLimits& m, bool over) {
         // Fills the total with archives that are each exactly at the volume limit, then adds one
         // of volume 1. The total must be a whole multiple of the volume limit, or the rest left
         // by the division would hide the excess.
         for (int a = 0; a < m.MaxDataArchiveTotal / m.MaxDataArchiveVolume; ++a)
             dataArchive(l, m.MaxDataArchiveVolume / 4, 4);
         if (over)
             dataArchive(l, 1, 1);
     }, {"0|16200|276"}},
    {"message archive size", [](Lines& l, const qz::TEditionLimits& m, bool over) {
         l.push_back(msgArchive(m.MaxMsgArchiveSize + over));
     }, {"@1|16300|83"}},
    {"message archive total", [](Lines& l, const qz::TEditionLimits& m, bool over) {
         for (int a = 0; a < m.MaxMsgArchiveTotal / m.MaxMsgArchiveSize; ++a)
             l.push_back(msgArchive(m.MaxMsgArchiveSize));
         if (over)
             l.push_back(msgArchive(1));
     }, {"0|16300|205"}},
    {"telegram log", [](Lines& l, const qz::TEditionLimits& m, bool over) {
         // The error is expected under the fixed ID 1 and not under the generated one, so there is
         // no "@1" here.
         l.push_back("16600|" + std::to_string(++nextId) + "|" + std::to_string(m.MaxEibProtSize + over) + "|0|1|1|0|0");
     }, {"1|16600|209"}},
    {"system list", [](Lines& l, const qz::TEditionLimits& m, bool over) {
         l.push_back("10014|" + std::to_string(++nextId) + "|" + std::to_string(m.MaxSysListSize + over));
     }, {"0|10014|184"}},
};

} // namespace

class EditionLimitTest : public qztest::CompilerTest {
protected:
    // The limit errors of a check run, as "id|type|code".
    std::vector<std::string> limitErrors(const Lines& lines, const qz::TEditionLimits& limits)
    {
        qz::TQz2Project p;
        // EXPECT, because ASSERT can be used only in functions that return void.
        EXPECT_TRUE(loadLines(p, lines));
        qz::TCompileResult result = qz::CompileProject(p, false, true, nullptr, limits);
        EXPECT_TRUE(result.ok) << result.exceptionText;
        std::vector<std::string> out;
        for (const std::string& e : result.errorLines) {
            auto f = qz::SplitTokens(e, '|');
            // Errors outside kLimitCodes are dropped. The rest keep the compiler's order, so the
            // comparisons check the order as well.
            if (f.size() >= 3 && kLimitCodes.count(f[2]))
                out.push_back(f[0] + "|" + f[1] + "|" + f[2]);
        }
        return out;
    }
};

TEST_F(EditionLimitTest, EachLimitPassesAtItsValueAndFailsOneAboveInBothEditions)
{
    for (qz::TEdition edition : {qz::TEdition::Brasko, qz::TEdition::Larivo}) {
        const qz::TEditionLimits limits = qz::LimitsForEdition(edition);
        for (const LimitCase& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + (edition == qz::TEdition::Brasko ? " (Brasko)" : " (Larivo)"));
            for (bool over : {false, true}) {
                Lines lines = kBase;
                // Has to be read before build, which moves nextId on.
                const int first = nextId + 1;
                c.build(lines, limits, over);
                // Stays empty at the limit. Over it, "@1" gives way to the first ID: with first =
                // 1001, "@1|16100|156" becomes "1001|16100|156".
                std::vector<std::string> expected;
                if (over)
                    for (std::string e : c.expected)
                        expected.push_back(e.rfind("@1", 0) == 0 ? std::to_string(first) + e.substr(2) : e);
                EXPECT_EQ(limitErrors(lines, limits), expected) << (over ? "over the limit" : "at the limit");
            }
        }
    }
}

TEST_F(EditionLimitTest, ItemsAfterTheFirstOverTheLimitCountNeitherInVolumeNorTotal)
{
    // 200 items of size 1000: only 129 count, so the volume stays 129000.
    qz::TEditionLimits limits = qz::LimitsForEdition(qz::TEdition::Larivo);
    Lines lines = kBase;
    const int first = nextId + 1;
    dataArchive(lines, 1000, 200);
    EXPECT_EQ(limitErrors(lines, limits), std::vector<std::string>{std::to_string(first) + "|16200|274"});
    // A total of exactly 129000 passes and 128999 fails, which together fix the counted volume at
    // 129000. Counting all 200 items would give 200000 and fail here already.
    limits.MaxDataArchiveTotal = 129000;
    EXPECT_EQ(limitErrors(lines, limits), std::vector<std::string>{std::to_string(first) + "|16200|274"});
    limits.MaxDataArchiveTotal = 128999;
    EXPECT_EQ(limitErrors(lines, limits),
              (std::vector<std::string>{std::to_string(first) + "|16200|274", "0|16200|276"}));
}

TEST_F(EditionLimitTest, AnEmptyOrNonNumericSizeIsOutOfRangeAndCountsZero)
{
    const qz::TEditionLimits limits = qz::LimitsForEdition(qz::TEdition::Larivo);
    Lines lines = kBase;
    const int cam = nextId + 1;
    lines.push_back("16100|" + std::to_string(cam) + "|Kam|0||0||||1");
    const int msg = cam + 1;
    lines.push_back("16300|" + std::to_string(msg) + "|Meld|x|2");
    // Both IDs were made up by hand, so the counter is moved past them.
    nextId = msg;
    // The message archive comes first although its line is second in the project. Neither total
    // code, 169 or 205, may appear.
    EXPECT_EQ(limitErrors(lines, limits),
              (std::vector<std::string>{std::to_string(msg) + "|16300|83", std::to_string(cam) + "|16100|156"}));
}
