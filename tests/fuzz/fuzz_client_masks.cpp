// The client viewer's mask replies: every mask reader and the conversions
// of what they read. The first byte picks the reader.
#include "client/maskreq.h"
#include "fuzz/fuzzsupport.h"

using namespace qz::client;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Without a selector byte there is nothing to pick, and size - 1 would wrap around.
    if (size < 1)
        return 0;
    qzfuzz::Init();
    const std::string reply(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The high four bits give a room of 1 to 16, the low four pick the reader: 0x27 runs case 7
    // with room 3.
    const int room = 1 + data[0] / 16;
    switch (data[0] % 16) {
    case 0: { TMaskeCam m; readPagCam(reply, m); break; }
    case 1: { TMaskeTimer m; readPagTim(reply, m); break; }
    case 2: { TMaskeValue m; readPagVal(reply, m); break; }
    case 3: { TMaskeUrlaub m; readPagVac(reply, m); break; }
    case 4: { TMaskeFT m; readPagHol(reply, m); break; }
    case 5: { TMaskeDate m; readPagDate(reply, m); break; }
    case 6: { TMaskHead m; readPagHead(reply, "PAG", m); break; }
    case 7: { TMaskeUhr m; readPagUhr(reply, m); readUhr(reply, m, room); break; }
    // Bit 32 is in the high half, so it switches the tag names within the same case but also
    // shifts room: 0x08 reads MSGS with room 1, 0x28 BUDS with room 3.
    case 8: { TMaskeMeld m; readMsg(reply, data[0] & 32 ? "BUDS" : "MSGS", data[0] & 32 ? "BUD" : "MSG", m, room); break; }
    case 9: { TMaskeCamA m; readCamA(reply, m, room); break; }
    case 10: { TMaskeUhrEvent e; readUhrEvt(reply, e); break; }
    case 11: { TMaskeUhrZeit z; readUhrZeit(reply, z); break; }
    case 12: { TMaskeUhrDatum d; readUhrDatum(reply, d); break; }
    case 13: { TUhrChoices c; readUhrList(reply, data[0] & 32 ? "TYPEN" : "FILTER", data[0] & 32 ? "TYP" : "ITEM", data[0] & 32, c, room); break; }
    default:
        HhmmToTime(reply);
        YmdToDate(reply);
        DateToYmd(reply);
        TimeToHhmm(reply);
        ValidDate(reply);
        ValidTime(reply);
        StampText(reply);
        ReadTimerDays(reply);
        ValueState(reply, -10.5, 99.5);
        // Half the size is never past the end, so substr cannot throw, even on an empty reply.
        PeriodInvalid(reply, reply.substr(reply.size() / 2));
        break;
    }
    return 0;
}
