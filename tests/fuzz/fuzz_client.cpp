// What the client viewer reads from outside: the server's replies (login,
// fonts, attributes with the layout built from them, list, query and
// visualisation pages and their updates), the reply framing, gzip bodies,
// pictures (server replies and the picture cache), and its own entry and
// login files. The first byte picks the reader.
#include "client/clientpara.h"
#include "client/entities.h"
#include "client/layout.h"
#include "client/link.h"
#include "client/piccache.h"
#include "client/qzgetcl.h"
#include "client/records.h"
#include "client/tags.h"
#include "fuzz/fuzzsupport.h"
#include "platform/gzip.h"

#include <QByteArray>

using namespace qz::client;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    qzfuzz::Init();
    const std::string reply(reinterpret_cast<const char*>(data) + 1, size - 1);
    const uint8_t pick = data[0];
    switch (pick % 14) {
    case 0: {
        TLoginDat d;
        readLogin(reply, d);
        break;
    }
    case 1: {
        TFontTables f;
        readFonts(reply, f);
        break;
    }
    case 2: {
        TAttr a;
        readAttr(reply, a);
        readParameter(a, pick >> 4);
        break;
    }
    case 3: {
        TListPage page;
        readGl(reply, page, 1 + (pick >> 4) * 8);
        bool changed = false;
        readGlu(reply, page, changed);
        break;
    }
    case 4: {
        TQueryPage page;
        readGq(reply, page, 1 + (pick >> 4) * 8, pick >> 7);
        break;
    }
    case 5: {
        TVisu page;
        readGv(reply, page);
        bool changed = false;
        readGvu(reply, page, changed);
        break;
    }
    case 6: {
        bool ok = false;
        const std::string body = TServerLink::ReplyBody(reply, &ok);
        if (ok)
            TServerLink::DecodePicture(QByteArray(body.data(), qsizetype(body.size())));
        break;
    }
    case 7: TServerLink::DecodePicture(QByteArray(reply.data(), qsizetype(reply.size()))); break;
    case 8: qz::Gunzip(reply, 1u << 20); break;
    case 9: qz::InflateRaw(reply, 1u << 20); break;
    case 10: {
        qzfuzz::Reset();
        LoadCacheFile(qzfuzz::WriteScratch("pic.cache", reply));
        break;
    }
    case 11: {
        qzfuzz::Reset();
        ReadEntryFile(qzfuzz::WriteScratch("qzcl1.ini", reply));
        break;
    }
    case 12: {
        qzfuzz::Reset();
        ReadLoginMemory(qzfuzz::WriteScratch("qzcl2.ini", reply));
        break;
    }
    default: {
        DecodeEntities(reply);
        int pos = 1;
        for (int i = 0; i < 64 && pos > 0; ++i)
            tagAttrTxt(tagNextAny(reply, pos), "txt");
        tagAttrLast(tagFind(reply, "a"), "b");
        break;
    }
    }
    return 0;
}
