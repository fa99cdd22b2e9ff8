#include "client/signing.h"

#include "client/tags.h"
#include "platform/md5.h"
#include "platform/strings.h"

namespace qz::client {

void TLoginKeys::makeGlobKey()
{
    InnerPad = UserPassword;
    OuterPad = UserPassword;
    if (InnerPad.size() < 64) {
        InnerPad.resize(64, '\0');
        OuterPad.resize(64, '\0');
    }
    for (size_t i = 0; i < 64; ++i) {
        InnerPad[i] = static_cast<char>(InnerPad[i] ^ 0x36);
        OuterPad[i] = static_cast<char>(OuterPad[i] ^ 0x5C);
    }
}

std::string SignatureOuter(const std::string& innerPad, const std::string& outerPad,
                           const std::string& tan, int counter, std::string_view q)
{
    std::string in;
    in.reserve(innerPad.size() + tan.size() + 12 + q.size());
    in += innerPad;
    in += tan;
    in += IntToStr(counter);
    in += q;
    const std::string inner = Md5Hex(in);
    return Md5Hex(outerPad + inner);
}

std::string TLoginKeys::makeCode(std::string_view query, bool uncounted)
{
    if (!uncounted)
        ++ReqCounter;
    std::string q(query);
    q += "&hnd=";
    q += HND;
    const std::string outer = SignatureOuter(InnerPad, OuterPad, TAN, ReqCounter, q);
    std::string code;
    if (CodePos >= 1 && static_cast<size_t>(CodePos) <= outer.size())
        code = outer.substr(static_cast<size_t>(CodePos - 1), 10);
    return q + "&code=" + code;
}

bool TLoginKeys::takeInitReply(const std::string& reply)
{
    if (reply.empty())
        return false;
    TAN = tagBlock(reply, "TAN");
    ReqCounter = 0;
    HND = tagBlock(reply, "HND");
    CodePos = 1 + tagNumber(tagBlock(reply, "POS"));
    return true;
}

} // namespace qz::client
