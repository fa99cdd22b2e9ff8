#include "shell/desktoplinks.h"

#include "core/project/qz2project.h"

namespace qz {

// The project keeps its links; the shell only forwards.
bool AddDesktopLink(TQz2Project& p, int code) { return p.AddDesktopLink(code); }

bool DeleteDesktopLink(TQz2Project& p, int code) { return p.DeleteDesktopLink(code); }

} // namespace qz
