#pragma once
// The input of the serial harnesses: after one byte of options, records
// that say what the line does. A record byte below 0x80 is followed by that
// many bytes plus one, which arrive at once; 0x80 and above lets
// (byte - 0x80) * 100 ms pass. tools/gen_serial_corpus.py writes real
// exchanges in this form.
#include "fuzz/fuzzsupport.h"
#include "platform/zmodem/zmodem.h"

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace qzfuzz {

// Feeds the records to the transfer, taking its output after each step as
// the line would, and checks the output of every step against maxStepOut
// (what one step may queue for the line). Then lets time pass without
// input: the transfer must end by itself, and say nothing more once ended.
template <class Check>
void DriveTransfer(qz::zmodem::Transfer& t, std::string_view records, size_t maxStepOut, int64_t quietMs,
                   Check&& afterStep)
{
    int64_t now = 0;
    t.Start(now);
    auto step = [&](size_t fed) {
        const std::string out = t.TakeOutput();
        t.TakeDiscard();
        if (out.size() > maxStepOut + fed)
            Fail("one step queued " + std::to_string(out.size()) + " bytes");
        afterStep();
    };
    step(0);
    size_t i = 0;
    while (i < records.size()) {
        const auto r = static_cast<uint8_t>(records[i++]);
        if (r >= 0x80) {
            now += int64_t(r - 0x80) * 100;
            t.Tick(now);
            step(0);
            continue;
        }
        const size_t n = std::min<size_t>(size_t(r) + 1, records.size() - i);
        t.Receive(records.substr(i, n), now);
        i += n;
        step(n);
    }
    // Silence: a retry or time-out must end it.
    for (int64_t waited = 0; !t.Finished() && waited <= quietMs; waited += 500) {
        now += 500;
        t.Tick(now);
        step(0);
    }
    if (!t.Finished())
        Fail("the transfer does not end on a silent line");
    t.Receive("**\x18" "B0100000000aa51\r\n", now + 1);
    t.Tick(now + 100000);
    if (t.HasOutput())
        Fail("output after the end");
    if (t.ExitCode() < qz::zmodem::kOk || t.ExitCode() > qz::zmodem::kProtocolError)
        Fail("exit code " + std::to_string(t.ExitCode()));
}

} // namespace qzfuzz
