/*
 * Computes MD5 digests through OpenSSL's EVP interface and writes them as hexadecimal text. Md5
 * takes one context through construction, Update and Final; a large input can be passed to Update
 * piece by piece in the same order.
 */
#include "platform/md5.h"

#include <openssl/evp.h>
#include <stdexcept>

namespace qz {

Md5Context::Md5Context() : ctx_(EVP_MD_CTX_new())
{
    if (!ctx_ || EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(ctx_), EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 is not available");
}

Md5Context::~Md5Context() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(ctx_)); }

void Md5Context::Update(std::string_view data)
{
    EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(ctx_), data.data(), data.size());
}

// The context is not initialised again here, so another message needs a new Md5Context.
Md5Digest Md5Context::Final()
{
    Md5Digest d{};
    unsigned int len = 0;
    EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(ctx_), d.data(), &len);
    return d;
}

Md5Digest Md5(std::string_view data)
{
    Md5Context c;
    c.Update(data);
    return c.Final();
}

std::string DigestToHex(const Md5Digest& d)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(32);
    for (uint8_t b : d) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

std::string Md5Hex(std::string_view data) { return DigestToHex(Md5(data)); }

} // namespace qz
