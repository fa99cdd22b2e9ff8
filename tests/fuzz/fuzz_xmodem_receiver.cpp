// The XModem receiver fed what a sender (or a line full of noise) sends:
// blocks, damaged blocks, EOT, cancels, at any time. Option byte: bit 0
// fewer errors allowed.
#include "fuzz/serialfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    qz::zmodem::XModemReceiver r;
    r.maxErrors = data[0] & 1 ? 2 : 10;
    r.timeoutMs = 20000;
    const std::string_view records(reinterpret_cast<const char*>(data) + 1, size - 1);
    // An answer is one byte per block at most, and the cancel.
    qzfuzz::DriveTransfer(r, records, 8, r.timeoutMs + 5000, [&] {
        if (r.Data().size() % 128 != 0)
            qzfuzz::Fail("data of " + std::to_string(r.Data().size()) + " bytes is no whole block");
        if (r.Data().size() > records.size())
            qzfuzz::Fail("more data than came");
        if (r.Progress() != static_cast<int64_t>(r.Data().size()))
            qzfuzz::Fail("progress differs from the data");
    });
    return 0;
}
