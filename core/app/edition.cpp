/*
 * Maps the program's file name to an edition and the edition to a set of limits. The two lookups
 * keep no state; SetEdition stores their outcome in the two flags and g_limits, which
 * EditionLimits hands out by reference. Until SetEdition runs, both flags are false and the limits
 * are the struct's defaults, as for Other.
 */
#include "core/app/edition.h"

namespace qz {

bool IsLarivoEdition = false;
bool IsBraskoEdition = false;

namespace {
TEditionLimits g_limits;
}

TEdition EditionFromProgramPath(std::string_view argv0)
{
    // Only '/' separates folders here: "/opt/x/tqztav21" becomes "tqztav21", then "tqztav21.exe".
    const size_t slash = argv0.find_last_of('/');
    std::string name(slash == std::string_view::npos ? argv0 : argv0.substr(slash + 1));
    // A name that already ends in ".exe" (a copy from elsewhere) is taken as it is.
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".exe") != 0)
        name += ".exe";
    if (name == "tqztav21.exe")
        return TEdition::Larivo;
    if (name == "tvxtav21.exe")
        return TEdition::Brasko;
    return TEdition::Other;
}

TEditionLimits LimitsForEdition(TEdition edition)
{
    TEditionLimits l;
    if (edition == TEdition::Brasko) {
        l.MaxCamArchiveTotal = 400;
        l.MaxCamArchiveSize = 400;
        l.MaxSimulationSize = 60000;
        l.MaxDataArchiveItems = 128;
        l.MaxDataArchiveSize = 200000;
        l.MaxDataArchiveVolume = 400000;
        l.MaxDataArchiveTotal = 4000000;
        l.MaxMsgArchiveSize = 100000;
        l.MaxMsgArchiveTotal = 400000;
        l.MaxEibProtSize = 100000;
        l.MaxSysListSize = 100000;
    }
    return l;
}

const TEditionLimits& EditionLimits()
{
    return g_limits;
}

void SetEdition(TEdition edition)
{
    IsLarivoEdition = edition == TEdition::Larivo;
    IsBraskoEdition = edition == TEdition::Brasko;
    g_limits = LimitsForEdition(edition);
}

} // namespace qz
