// A picture of the SNMP value, Wake-on-LAN and telephone-system menu windows
// in build/screens/, with every named text-taking control given its text
// from the language file.
#include "editors/objects/formagfeo.h"
#include "editors/objects/formsnmpmib.h"
#include "editors/objects/formwakeonlan.h"
#include "networktest.h"
#include "../messages/screenpicture.h"

namespace qztest {
namespace {

class ScreensTest : public NetworkTest {};

TEST_F(ScreensTest, EveryWindow)
{
    Add("22600|300|0|0|Werte\\Licht|1.3.6.1.4.1.9999.1|lesen|1|100|1|schreiben");
    Add("22650|400|0|0|Buero\\PC|192.168.0.255|9|00A0C9FFEE01");
    Add("25002|500|0|0|Liste|3||3|0|0|1|1|1||1|Aus\\Ein|0|0");
    Add("25002|501|0|0|Zahl|3|__._|1|3|0|99|0.5|3||0||0|0");
    Add("25001|600|0|0|Wohnen|1|Wohnzimmer");
    Add("25001|610|600|0|Szene|2|Szene|500|100|0|3");
    p.AddCommand("25003|610|0|0|1|100|0|1|0", false);
    p.UpdateAllRefs();
    qz::TFSnmpMib snmp(nullptr);
    snmp.Setup(300);
    Picture(snmp, "snmp");
    qz::TFWakeOnLAN wol(nullptr);
    wol.Setup(400);
    Picture(wol, "wakeonlan");
    qz::TFAgfeo agfeo(nullptr);
    agfeo.Setup(610);
    Picture(agfeo, "agfeo");
    agfeo.Setup(500);
    Picture(agfeo, "agfeo_list");
    agfeo.Setup(501);
    Picture(agfeo, "agfeo_number");
}

} // namespace
} // namespace qztest
