// The ZModem sender fed what a receiver (or a line full of noise) sends
// back: headers, cancels, garbage, at any time. Option byte: bits 0-1 the
// file size, bit 2 small subpackets, bit 3 fewer retries.
#include "fuzz/serialfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const size_t kSizes[4] = {0, 100, 5000, 9000};
    const size_t fileSize = kSizes[data[0] & 3];
    std::string file(fileSize, '\0');
    for (size_t i = 0; i < fileSize; ++i)
        file[i] = static_cast<char>((i * 131) ^ (i >> 7)); // every byte value, ZDLE and XON included
    qz::zmodem::ZModemSender s("Übertragung €.zip", file, 0);
    s.retryMs = 1000;
    s.maxRetries = data[0] & 8 ? 2 : 10;
    s.subpacket = data[0] & 4 ? 256 : 1024;
    s.maxPending = 8192;
    // A step may queue the pending data plus one escaped subpacket with its
    // header and CRC, or a resend after a reposition.
    const size_t maxStep = s.maxPending + 2 * s.subpacket + 512;
    const std::string_view records(reinterpret_cast<const char*>(data) + 1, size - 1);
    const int64_t quiet = int64_t(s.maxRetries + 2) * s.retryMs * 4 + 10000;
    qzfuzz::DriveTransfer(s, records, maxStep, quiet, [&] {
        if (s.Progress() < 0 || static_cast<size_t>(s.Progress()) > fileSize)
            qzfuzz::Fail("progress " + std::to_string(s.Progress()) + " of " + std::to_string(fileSize));
    });
    return 0;
}
