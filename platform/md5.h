/*
 * Offers MD5 in one call or in pieces, with the result as raw bytes or text.
 */
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qz {

using Md5Digest = std::array<uint8_t, 16>;

Md5Digest Md5(std::string_view data);
// 32 upper-case hexadecimal digits.
std::string Md5Hex(std::string_view data);
std::string DigestToHex(const Md5Digest& d);

// Incremental digest for large inputs.
class Md5Context {
public:
    Md5Context();
    ~Md5Context();
    // A copy would free the same context a second time.
    Md5Context(const Md5Context&) = delete;
    Md5Context& operator=(const Md5Context&) = delete;
    void Update(std::string_view data);
    Md5Digest Final();
private:
    // Holds an EVP_MD_CTX, cast back in md5.cpp.
    void* ctx_;
};

} // namespace qz
