/*
 * Turns a short text into one printable line and back: the prefix, then Base64 of nonce, cipher
 * text and tag, in that order. ProtectText writes this layout and Decrypt takes it apart, so the
 * two must change together. Both get the key from LoadOrCreateKey, which goes to the disk on each
 * call, so no key is held in between. UnprotectText and IsProtectedText both rest on Decrypt and
 * differ in what they make of a failure.
 */
#include "platform/protect.h"

#include "platform/files.h"
#include "platform/strings.h"

#include <cstdlib>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>

namespace qz {

namespace {

// Part of the stored format: with another prefix, lines already written would pass through
// UnprotectText as clear text.
constexpr std::string_view kPrefix = "QZP1:";
constexpr size_t kKeyLen = 32, kNonceLen = 12, kTagLen = 16;

// A key file whose size is not 32 bytes counts as absent and is replaced by a new random key.
// Decrypt comes through here too, so even reading a line can create the key.
std::optional<std::string> LoadOrCreateKey()
{
    const std::string folder = ProtectKeyFolder();
    const std::string path = JoinPath(folder, "protect.key");
    // Tested before the read, because both the read and the chmod would follow a link to a file
    // elsewhere.
    if (IsSymlink(path))
        return std::nullopt;
    if (auto k = ReadFile(path); k && k->size() == kKeyLen) {
        ::chmod(path.c_str(), 0600);
        return k;
    }
    if (!MakeFolders(folder))
        return std::nullopt;
    ::chmod(folder.c_str(), 0700);
    std::string key(kKeyLen, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeyLen) != 1)
        return std::nullopt;
    if (!WriteFileAtomic(path, key, true))
        return std::nullopt;
    return key;
}

std::optional<std::string> Decrypt(std::string_view line)
{
    if (!StartsWith(line, kPrefix))
        return std::nullopt;
    auto raw = Base64Decode(line.substr(kPrefix.size()));
    // The shortest payload is 12 + 16 = 28 bytes, the form of an empty text; the test also keeps
    // ctLen from going below zero.
    if (!raw || raw->size() < kNonceLen + kTagLen)
        return std::nullopt;
    auto key = LoadOrCreateKey();
    if (!key)
        return std::nullopt;
    const auto* in = reinterpret_cast<const unsigned char*>(raw->data());
    const int ctLen = static_cast<int>(raw->size() - kNonceLen - kTagLen);
    std::string out(static_cast<size_t>(ctLen) + 16, '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    bool ok = ctx
        && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceLen, nullptr) == 1
        && EVP_DecryptInit_ex(ctx, nullptr, nullptr,
                              reinterpret_cast<const unsigned char*>(key->data()), in) == 1;
    int len = 0, fin = 0;
    ok = ok && EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len,
                                 in + kNonceLen, ctLen) == 1;
    // The tag must be set before the final call, which checks it. Until that call succeeds the
    // bytes in out are unverified, so they are returned only when ok holds.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagLen,
                                   const_cast<unsigned char*>(in + kNonceLen + ctLen)) == 1;
    ok = ok && EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + len, &fin) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return std::nullopt;
    out.resize(static_cast<size_t>(len + fin));
    return out;
}

} // namespace

std::string ProtectKeyFolder()
{
    if (const char* f = std::getenv("QZ_PROTECT_FOLDER"); f && *f)
        return f;
    // A relative value is passed over, and the choice falls to HOME.
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/')
        return JoinPath(x, "qzsuite");
    const char* home = std::getenv("HOME");
    return JoinPath(JoinPath(home && *home ? home : "/tmp", ".config"), "qzsuite");
}

std::optional<std::string> ProtectText(std::string_view plain)
{
    auto key = LoadOrCreateKey();
    if (!key)
        return std::nullopt;
    std::string raw(kNonceLen + plain.size() + kTagLen + 16, '\0');
    auto* out = reinterpret_cast<unsigned char*>(raw.data());
    // A fresh nonce for each call, since GCM must not see the same nonce twice under one key. It
    // also makes equal texts give different lines.
    if (RAND_bytes(out, kNonceLen) != 1)
        return std::nullopt;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0, fin = 0;
    bool ok = ctx
        && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceLen, nullptr) == 1
        && EVP_EncryptInit_ex(ctx, nullptr, nullptr,
                              reinterpret_cast<const unsigned char*>(key->data()), out) == 1
        && EVP_EncryptUpdate(ctx, out + kNonceLen, &len,
                             reinterpret_cast<const unsigned char*>(plain.data()),
                             static_cast<int>(plain.size())) == 1
        && EVP_EncryptFinal_ex(ctx, out + kNonceLen + len, &fin) == 1
        && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagLen, out + kNonceLen + len + fin) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return std::nullopt;
    // GCM does not pad, so len + fin is the length of the text: 5 bytes give 12 + 5 + 16 = 33, and
    // the spare room is cut off before encoding.
    raw.resize(kNonceLen + static_cast<size_t>(len + fin) + kTagLen);
    return std::string(kPrefix) + Base64Encode(raw);
}

std::string UnprotectText(std::string_view line, bool* unreadable)
{
    if (unreadable)
        *unreadable = false;
    if (!StartsWith(line, kPrefix))
        return std::string(line);
    if (auto p = Decrypt(line))
        return *p;
    if (unreadable)
        *unreadable = true;
    return {};
}

bool IsProtectedText(std::string_view line)
{
    // Runs the full decryption, so a text that merely begins with the prefix gives false.
    return Decrypt(line).has_value();
}

} // namespace qz
