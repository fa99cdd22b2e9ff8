// The query item line is the menu item line with the entry object at field
// 20: the conversions between the two layouts, per page kind.
#include "core/line/qz2line.h"
#include "editors/clientpages/querylines.h"

#include <gtest/gtest.h>

namespace {

using qz::TQz2Line;

const std::string kRecord = "5\\Wert\\\\0\\200\\0\\?\\\\0\\201\\0";
const std::string kEmpty = "0\\\\\\0\\0\\0\\\\\\0\\0\\0";

std::string Head(int kind)
{
    return "12201|7|3|" + std::to_string(kind) + "|Seite|0|0|1|0|0|0|0|0|1|" + kRecord + "|" + kEmpty + "|" + kEmpty
           + "|" + kEmpty + "|" + kEmpty;
}

TEST(QueryLines, EveryKindSurvivesTheMenuLayoutWithItsFieldsOnePlaceLater)
{
    std::string graph = Head(9) + "|100|300";
    for (int f = 22; f <= 85; ++f)
        graph += "|" + std::to_string(f);
    std::string camera = Head(8) + "|100|500";
    for (int s = 0; s < 5; ++s)
        camera += "|1|.|200|200|200|200|200";
    const struct {
        const char* name;
        std::string line;
        int menuField, queryField; // one kind field in both layouts
    } cases[] = {
        {"page", Head(0) + "|0|", 20, 21},
        {"command", Head(1) + "|100|", 20, 21},
        {"timer", Head(2) + "|100|510", 20, 21},
        {"value", Head(3) + "|100|101|0|100|C|1", 23, 24},
        {"month", Head(4) + "|100|3", 20, 21},
        {"camera", camera, 21, 22},
        {"graph", graph, 84, 85},
        {"extended timer", Head(12) + "|100|530", 20, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int entry = -1;
        const std::string menu = qz::QueryToMenuLayout(c.line, &entry);
        const TQz2Line m(menu), q(c.line);
        EXPECT_EQ(m.GetStr(1), "12001");
        EXPECT_EQ(m.Count(), q.Count() - 1);
        EXPECT_EQ(m.GetStr(c.menuField), q.GetStr(c.queryField));
        EXPECT_EQ(m.GetStr(15), kRecord);
        EXPECT_EQ(entry, q.GetIntDef(20, 0));
        EXPECT_EQ(qz::MenuLayoutToQuery(menu, entry), c.line);
    }
}

TEST(QueryLines, APageNamesNoEntryObjectAndShortLinesGrowToTheEntryField)
{
    // A new page in the menu layout has 19 fields; as a query page 20, the last "0".
    const std::string menuPage = "12001|7|0|0|?|0|0|0|0|0|0|0|0|1|" + kRecord + "|" + kEmpty + "|" + kEmpty + "|"
                                 + kEmpty + "|" + kEmpty;
    const TQz2Line q(qz::MenuLayoutToQuery(menuPage, 100));
    EXPECT_EQ(q.Count(), 20);
    EXPECT_EQ(q.GetStr(1), "12201");
    EXPECT_EQ(q.GetStr(20), "0");
    EXPECT_EQ(TQz2Line(qz::MenuLayoutToQuery("12001|7|0|3", 100)).GetStr(20), "100");
}

} // namespace
