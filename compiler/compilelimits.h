#pragma once
// The edition limits the compile run tests against. The shell knows the
// edition and fills this in (the defaults are the smaller edition's).
#include <cstdint>

namespace qz {

struct TCompileLimits {
    int32_t MaxCamArchiveTotal = 200;
    int32_t MaxCamArchiveSize = 200;
    int32_t MaxSimulationSize = 30000;
    int32_t MaxDataArchiveItems = 128;
    int32_t MaxDataArchiveSize = 100000;
    int32_t MaxDataArchiveVolume = 200000;
    int32_t MaxDataArchiveTotal = 2000000;
    int32_t MaxMsgArchiveSize = 50000;
    int32_t MaxMsgArchiveTotal = 200000;
    int32_t MaxEibProtSize = 50000;
    int32_t MaxSysListSize = 50000;
};

} // namespace qz
