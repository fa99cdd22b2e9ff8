#pragma once
// Login keys and request signing: the pads from the password, the values of
// the init reply, and the code appended to every signed request.
#include <string>
#include <string_view>

namespace qz::client {

struct TLoginKeys {
    std::string UserPassword;   // Windows-1252 bytes
    std::string InnerPad;
    std::string OuterPad;
    std::string TAN;
    std::string HND;
    int CodePos = 0;            // 1-based position of the code in the outer digest
    int ReqCounter = 0;         // counted requests since the init reply

    // Builds both pads from UserPassword: padded with zero bytes to 64, the
    // first 64 bytes combined with 0x36 / 0x5C; longer passwords keep their tail.
    void makeGlobKey();
    // q + "&hnd=" + HND + "&code=" + the 10 characters at CodePos. Counted
    // requests raise ReqCounter first; uncounted ones use its current value.
    std::string makeCode(std::string_view query, bool uncounted);
    // A counted request signed ahead: *counter gets the value it is signed
    // with, and commitCounter raises ReqCounter to it once the request is on
    // its way, so that the camera threads never sign with a value the
    // server has not seen yet.
    std::string makeCodeAhead(std::string_view query, int* counter) const;
    void commitCounter(int counter);
    // Takes TAN, HND and POS from a non-empty init reply; false when empty.
    bool takeInitReply(const std::string& reply);

private:
    std::string signedWith(std::string_view query, int counter) const;
};

// The code on its own, for tests and the peer: upper-case MD5 hex chain.
std::string SignatureOuter(const std::string& innerPad, const std::string& outerPad,
                           const std::string& tan, int counter, std::string_view qWithHandle);

} // namespace qz::client
