// Conversion of menu and query items between client slots by look key.
#include "clients/clienttest.h"

#include "core/project/qz2convert.h"

using namespace qz;
using namespace qztest;

namespace {

// Eleven fields separated by backslashes, the same number as in a filled record: ID, two texts,
// three looks, two texts, three looks.
const std::string kEmptyRecord = "0\\\\\\0\\0\\0\\\\\\0\\0\\0";

// The separator is added once `s` has content, so the first field must not be empty; an empty one
// would vanish and shift the others.
std::string rec(std::initializer_list<std::string> f)
{
    std::string s;
    for (const auto& x : f)
        s += (s.empty() ? "" : "\\") + x;
    return s;
}

} // namespace

// Clients A and B share the keys K, T and D under different IDs, while ONLYA and the look with an
// empty key lead to the defaults. The hundreds digit tells where an ID comes from: 1 for A, 2 for
// B, 3 to 5 for B's default sets.
class ConvertTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        addClientWithFile("A");
        addClientWithFile("B");
        add("17301|101|A|I|K|k.gif|x");
        add("17301|102|A|I|ONLYA|o.gif|x");
        add("17101|103|A|T|T|1||||");
        add("17201|104|A|D|D|1|101");
        add("17301|106|A|I||e.gif|x");
        add("17301|201|B|I|K|k.gif|x");
        add("17101|203|B|T|T|1||||");
        add("17201|204|B|D|D|1|201");
        add("17301|205|B|I||e.gif|x");
        add("17301|206|B|I|K|dup.gif|x"); // a second look with the same key: the first wins
        std::string first = "17302|0|B", second = "17303|0|B";
        // One default icon per page kind 0 to 12, so kind 4 has 304 in the first set and 404 in
        // the second.
        for (int k = 0; k <= 12; ++k) {
            first += "|" + std::to_string(300 + k);
            second += "|" + std::to_string(400 + k);
        }
        add(first);
        add(second);
        add("17304|0|B|500");
        // Lies above the IDs used by hand, so a newly given ID can be recognised by being greater
        // than 1000.
        Project().LastID = 1000;
    }
    // A menu or query item of the page kind, client 1's record in field 15.
    int item(int type, int kind, const std::string& record1)
    {
        std::vector<std::string> f = {std::to_string(type), std::to_string(Project().NewID()), "Item",
                                      std::to_string(kind)};
        f.resize(14, "0");
        f.push_back(record1);
        for (int k = 2; k <= 5; ++k)
            f.push_back(kEmptyRecord);
        f.resize(type == 12001 ? 20 : 21, "0");
        for (int k = 1; k <= 5; ++k) {
            f.push_back(k == 1 ? "1" : "0");
            f.push_back(k == 1 ? "tx" : "");
            for (const char* icon : {"101", "102", "0", "106", "101"})
                f.push_back(k == 1 ? icon : "0");
        }
        return add(JoinFields(f));
    }
    // `client` counts from 1, and its record is in field 14 + client.
    std::vector<std::string> record(int index, int client) const
    {
        return TQz2Line(TQz2Line(Project().GetLine(index)).GetStr(14 + client), '\\').Fields();
    }
    const std::string full = rec({"77", "a", "b", "103", "101", "104", "c", "d", "103", "102", "104"});
};

TEST_F(ConvertTest, LookMapByKey)
{
    // Maps from slot 1 to slot 2. The first argument of Convert is the look kind: 1 icon, 2
    // dynamic icon, 3 dynamic text. ConvertEx adds the default set and the page kind, so set 2
    // with kind 12 gives 400 + 12 = 412.
    TQz2Convert map(Project(), 1, 2);
    EXPECT_EQ(map.TargetName, "B");
    EXPECT_EQ(map.Convert(1, 101), 201);
    EXPECT_EQ(map.Convert(3, 103), 203);
    EXPECT_EQ(map.Convert(2, 104), 204);
    EXPECT_EQ(map.Convert(2, 103), 0) << "the kind must match";
    EXPECT_EQ(map.ConvertEx(1, 1, 102, 4), 304) << "no same-key look: first set by page kind";
    EXPECT_EQ(map.ConvertEx(1, 2, 0, 12), 412);
    EXPECT_EQ(map.ConvertEx(1, 3, 102, 0), 500);
    EXPECT_EQ(map.ConvertEx(1, 1, 106, 0), 300) << "an empty key is never matched";
    EXPECT_EQ(map.ConvertEx(1, 1, 102, 13), 0) << "page kind outside 0-12: no default";
    EXPECT_EQ(map.ConvertEx(1, 2, 102, -1), 0);
}

TEST_F(ConvertTest, MenuTreeToSecondClientAndBack)
{
    auto& p = Project();
    const int normal = item(12001, 2, full);
    const int kind1 = item(12001, 1, full);
    const int kind8 = item(12001, 8, full);
    p.ConvertMenusToClient(2);

    auto r = record(normal, 2);
    ASSERT_EQ(r.size(), 11u);
    EXPECT_GT(std::stoi(r[0]), 1000) << "a new record ID";
    // The new ID is unknown beforehand and so is taken from the result itself. Icon 102 has no
    // partner in B and becomes 402, the second default for page kind 2.
    EXPECT_EQ(r, (std::vector<std::string>{r[0], "a", "b", "203", "201", "204", "c", "d", "203", "402", "204"}));
    EXPECT_EQ(record(normal, 1)[0], "77") << "the source stays";
    auto r1 = record(kind1, 2);
    // For page kind 1 the second half of the record, fields 7 to 11, is emptied instead of
    // converted.
    EXPECT_EQ(std::vector<std::string>(r1.begin() + 6, r1.end()),
              (std::vector<std::string>{"", "", "0", "0", "0"}));
    const TQz2Line m(p.GetLine(kind8));
    EXPECT_EQ(m.GetStr(28), "1") << "menu items copy the flag";
    EXPECT_EQ(m.GetStr(29), "tx");
    // The source icons 101, 102, 0, 106 and 101 become 201, three times the single default 500,
    // and 201.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(m.GetStr(30 + k), (std::vector<std::string>{"201", "500", "500", "500", "201"})[size_t(k)]);

    // Back from client 2 into client 1: the same-key looks come back; the
    // default icon of client 2 has no look of client 1.
    p.ConvertMenuClientData(1, {std::to_string(normal)}, 2);
    auto back = record(normal, 1);
    EXPECT_EQ(std::vector<std::string>(back.begin() + 1, back.end()),
              (std::vector<std::string>{"a", "b", "103", "101", "104", "c", "d", "103", "0", "104"}));
    EXPECT_FALSE(p.Modified) << "conversion stores without the mark";
    // The cache follows: the item now names client 2's looks in its second block.
    EXPECT_GE(p.GetObjectRef(normal, 3 + 6), 0);
}

TEST_F(ConvertTest, QueryTreeToSecondClientAndBack)
{
    auto& p = Project();
    const int q = item(12201, 5, full);
    const int q8 = item(12201, 8, full);
    const int menu = item(12001, 5, full);
    const std::string menuBefore = p.GetLine(menu);
    // The list mixes in a menu item, a word and a negative number to show that such entries are
    // passed over without stopping the rest.
    p.ConvertQueryClientData(2, {std::to_string(q), std::to_string(q8), std::to_string(menu), "x", "-1"}, 1);
    EXPECT_EQ(p.GetLine(menu), menuBefore) << "entries that are no query items are skipped";
    EXPECT_EQ(record(q, 2)[4], "201");
    const TQz2Line l(p.GetLine(q8));
    EXPECT_EQ(l.GetStr(29), "0") << "query items get flag 0";
    EXPECT_EQ(l.GetStr(31), "201");
    p.ConvertQueryClientData(1, {std::to_string(q)}, 2);
    EXPECT_EQ(record(q, 1)[4], "101");
    EXPECT_EQ(record(q, 1)[5], "104");
}

TEST_F(ConvertTest, CopyKeepsTheRecordAndEmptyTargetStaysEmpty)
{
    auto& p = Project();
    const int a = item(12001, 8, full);
    // Unlike a conversion, the copy takes slot 1's look IDs unchanged: field 35 is slot 3's flag
    // and field 37 its first icon.
    p.CopyMenuClientData({std::to_string(a)}, 3);
    EXPECT_EQ(record(a, 3), record(a, 1)) << "IDs included";
    EXPECT_EQ(TQz2Line(p.GetLine(a)).GetStr(35), "1");
    EXPECT_EQ(TQz2Line(p.GetLine(a)).GetStr(37), "101");

    TQz2Line l(p.GetLine(a));
    l.SetStr(16, "");
    p.SetLineEx(a, l.GetText(), false);
    p.ConvertMenuClientData(2, {std::to_string(a)}, 1);
    EXPECT_EQ(TQz2Line(p.GetLine(a)).GetStr(16), "") << "an empty target record keeps its length";
}
