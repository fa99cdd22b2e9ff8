/*
 * Signs requests with an MD5 digest made in two rounds from the password pads, the TAN, a counter
 * and the query. makeGlobKey and takeInitReply supply these values and so come before the signing
 * calls. The counter is shared between threads and is read and written here under one lock.
 */
#include "client/signing.h"

#include "client/tags.h"
#include "platform/md5.h"
#include "platform/strings.h"

#include <algorithm>
#include <mutex>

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
    // The inner digest enters the second round as 32 hex characters, not as 16 raw bytes.
    const std::string inner = Md5Hex(in);
    return Md5Hex(outerPad + inner);
}

namespace {
// The camera threads sign with the counter while the GUI thread counts.
std::mutex& CounterLock()
{
    static std::mutex m;
    return m;
}
} // namespace

std::string TLoginKeys::makeCode(std::string_view query, bool uncounted)
{
    int counter = 0;
    {
        std::lock_guard<std::mutex> g(CounterLock());
        if (!uncounted)
            ++ReqCounter;
        // The value is copied under the lock, so the digest can be computed outside it.
        counter = ReqCounter;
    }
    return signedWith(query, counter);
}

std::string TLoginKeys::makeCodeAhead(std::string_view query, int* counter) const
{
    {
        std::lock_guard<std::mutex> g(CounterLock());
        *counter = ReqCounter + 1;
    }
    return signedWith(query, *counter);
}

void TLoginKeys::commitCounter(int counter)
{
    std::lock_guard<std::mutex> g(CounterLock());
    // Taking the maximum keeps a late commit from setting the counter back.
    ReqCounter = std::max(ReqCounter, counter);
}

std::string TLoginKeys::signedWith(std::string_view query, int counter) const
{
    std::string q(query);
    q += "&hnd=";
    q += HND;
    const std::string outer = SignatureOuter(InnerPad, OuterPad, TAN, counter, q);
    std::string code;
    // With CodePos 5 the code is characters 5 to 14 of the digest; a position outside the digest
    // gives an empty code.
    if (CodePos >= 1 && static_cast<size_t>(CodePos) <= outer.size())
        code = outer.substr(static_cast<size_t>(CodePos - 1), 10);
    return q + "&code=" + code;
}

bool TLoginKeys::takeInitReply(const std::string& reply)
{
    if (reply.empty())
        return false;
    TAN = tagBlock(reply, "TAN");
    {
        std::lock_guard<std::mutex> g(CounterLock());
        ReqCounter = 0;
    }
    HND = tagBlock(reply, "HND");
    // A POS of 4 gives 5; a missing or unreadable one counts as 0 and gives 1.
    CodePos = 1 + tagNumber(tagBlock(reply, "POS"));
    return true;
}

} // namespace qz::client
