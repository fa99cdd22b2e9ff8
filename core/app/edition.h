#pragma once
// The edition the program runs as, chosen once at start-up from its own file
// name, and the eleven limits that follow from it. Plain data: the compiler
// and the editors only read it.
#include <cstdint>
#include <string>
#include <string_view>

namespace qz {

enum class TEdition { Other, Larivo, Brasko };

struct TEditionLimits {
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

// The executable's name without folder; Linux programs carry no ".exe", so the
// name is compared as if it had one. Case-sensitive.
TEdition EditionFromProgramPath(std::string_view argv0);
TEditionLimits LimitsForEdition(TEdition edition);

// Set once by start-up (SetEdition) and only read afterwards.
extern bool IsLarivoEdition;
extern bool IsBraskoEdition;
const TEditionLimits& EditionLimits();
void SetEdition(TEdition edition);

} // namespace qz
