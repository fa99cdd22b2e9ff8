// The HTTP reply scanner of the network readers, fed a reply in pieces of
// any size: what it finds must be what one look at the whole reply finds,
// and it must refuse exactly what breaks its caps, naming the cap broken.
// First byte: the piece size; second: the caps (body in 256-byte, header in
// 64-byte steps).
#include "compiler/transfer/socketlink.h"
#include "fuzz/fuzzsupport.h"
#include "platform/net/httpreply.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t piece = size_t(data[0]) + 1;
    const size_t maxBody = (size_t(data[1] >> 4) + 1) * 256;
    const size_t maxHeader = (size_t(data[1] & 15) + 1) * 64;
    const std::string reply(reinterpret_cast<const char*>(data) + 2, size - 2);

    qz::net::ReplyScanner scan(maxBody, maxHeader);
    size_t fed = 0;
    bool refused = false;
    while (fed < reply.size() && !refused) {
        fed = std::min(reply.size(), fed + piece);
        refused = !scan.Feed(std::string_view(reply).substr(0, fed));
    }
    const std::string_view seen = std::string_view(reply).substr(0, fed);
    const size_t end = seen.find("\r\n\r\n");
    if (scan.HeaderDone() != (end != std::string_view::npos))
        qzfuzz::Fail("header end missed");
    if (scan.HeaderDone()) {
        if (scan.BodyStart() != end + 4)
            qzfuzz::Fail("header end at the wrong place");
        if (scan.Length() != qz::net::AnnouncedLength(seen.substr(0, end)))
            qzfuzz::Fail("length differs from the whole header's");
    }
    using Breach = qz::net::ReplyScanner::Breach;
    Breach expected = Breach::None;
    if (end == std::string_view::npos ? fed > maxHeader : end + 4 > maxHeader)
        expected = Breach::Header;
    else if (end != std::string_view::npos
             && (fed - (end + 4) > maxBody || (scan.Length() && *scan.Length() > maxBody)))
        expected = Breach::Body;
    if (refused != (expected != Breach::None))
        qzfuzz::Fail(refused ? "refused a reply within its caps" : "kept a reply beyond its caps");
    if (scan.Breached() != expected)
        qzfuzz::Fail("named the wrong cap");
    // A whole reply parses as the short exchanges parse it.
    if (!refused && scan.Whole(fed))
        qz::transfer::ParseHttpReply(seen);
    return 0;
}
