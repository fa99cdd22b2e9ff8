// New lines of the three editors and the colour checks of their fields:
// what a new object holds, and which typed texts turn a field red while
// every text is stored as typed.
#include "editors/objects/formagfeo.h"
#include "editors/objects/formsnmpmib.h"
#include "editors/objects/formwakeonlan.h"
#include "forms/validators.h"
#include "networktest.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace qz;

namespace qztest {
namespace {

// Pins the texts of new lines, then types into real windows and reads back both the red mark and
// the stored field. The line builders are plain functions and need no project, so they are tested
// without a fixture; the marker test needs the project of NetworkTest, because its windows store
// there on every edit.
TEST(NetworkLines, NewLineTexts)
{
    const struct {
        std::string made, expected;
    } cases[] = {
        {NewSnmpValueLine(7, "Werte\\?"), "22600|7|0|0|Werte\\?|||0|0|1|"}, // writing off
        {NewWakeOnLanLine(8, "?"), "22650|8|0|0|?|255.255.255.255|80|000000000000"},
        {NewAgfeoRoomLine(9), "25001|9|0|0|?|1|"},
        {NewAgfeoEntryLine(10, 9), "25001|10|9|0|?|2|"},
        {NewAgfeoDisplayLine(11), "25002|11|0|0|?|3||0|0|0|1|1|1||0|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.made, c.expected);
}

class MarkerTest : public NetworkTest {};

// Typed into the field of a new object: the colour and the stored text.
TEST_F(MarkerTest, FieldsTurnRedAndStoreAsTyped)
{
    struct Case {
        const char* field;
        const char* typed;
        bool red;
    };
    // The cases sit on the limits: port 65535 passes and 65536 does not. An empty port is
    // accepted, while an empty broadcast address or MAC is marked.
    const Case wol[] = {
        {"editBroadcast", "255.255.255.255", false}, {"editBroadcast", "192.168.01.255", true},
        {"editBroadcast", "256.1.1.1", true},        {"editBroadcast", "", true},
        {"editPort", "0", true},                     {"editPort", "65535", false},
        {"editPort", "65536", true},                 {"editPort", "", false},
        {"editMacID", "00:11:22:33:44:55", true},    {"editMacID", "00a0c9ffee01", false},
        {"editMacID", "", true},
    };
    const Case snmp[] = {
        {"editFactor", "+1", true}, {"editFactor", ".5", true}, {"editFactor", "01", true},
        {"editFactor", "0.5", false}, {"editFactor", "", false},
    };
    auto run = [&](auto& form, int type, const auto& cases, int field0) {
        form.tbNewClick();
        const int id = form.GetSelectedId();
        ASSERT_GT(id, 0);
        for (const Case& c : cases) {
            auto* e = form.template findChild<QLineEdit*>(c.field);
            ASSERT_NE(e, nullptr) << c.field;
            e->selectAll();
            // The field is emptied by a key so that the case with no typed text is an edit as
            // well.
            QTest::keyClick(e, Qt::Key_Delete);
            QTest::keyClicks(e, c.typed);
            EXPECT_EQ(IsEditMarkedInvalid(e), c.red) << c.field << " '" << c.typed << "'";
            // Wake-on-LAN starts at field 6: broadcast 6 + 0, port 6 + 1 = 7, MAC 6 + 2 = 8. The
            // factor adds nothing to its 10.
            const int f = field0 + int(std::string(c.field) == "editPort") + 2 * int(std::string(c.field) == "editMacID");
            EXPECT_EQ(Line(type, id).GetStr(f), c.typed) << c.field;
        }
    };
    TFWakeOnLAN w(nullptr);
    w.Setup(0);
    run(w, 22650, wol, 6);
    TFSnmpMib s(nullptr);
    s.Setup(0);
    run(s, 22600, snmp, 10);
}

TEST(NetworkLines, DigitPlacesCountUnderscores)
{
    // Only underscores count: the dot in "__._" is passed over, which leaves 3.
    EXPECT_EQ(CountPlaceholders("__._"), 3);
    EXPECT_EQ(CountPlaceholders(""), 0);
    EXPECT_EQ(CountPlaceholders("Temp __ C"), 2);
}

} // namespace
} // namespace qztest
