#include "shell/desktoplinks.h"

#include "core/project/qz2project.h"

#include <string>

namespace qz {

bool AddDesktopLink(TQz2Project& p, int code)
{
    if (p.DesktopCount >= TQz2Project::kMaxDesktopLinks)
        return false;
    for (int i = 0; i < p.DesktopCount; ++i)
        if (p.Desktop[size_t(i)].code == code)
            return false;
    const int index = p.AddLine("99002|0|0|10|10|" + std::to_string(code), true);
    TQz2DesktopItem& d = p.Desktop[size_t(p.DesktopCount++)];
    d = TQz2DesktopItem{};
    d.code = code;
    d.lineIndex = index;
    return true;
}

bool DeleteDesktopLink(TQz2Project& p, int code)
{
    for (int i = 0; i < p.DesktopCount; ++i) {
        if (p.Desktop[size_t(i)].code != code)
            continue;
        if (p.Desktop[size_t(i)].lineIndex >= 0)
            p.DeleteLineMarked(p.Desktop[size_t(i)].lineIndex);
        for (int j = i; j + 1 < p.DesktopCount; ++j)
            p.Desktop[size_t(j)] = p.Desktop[size_t(j + 1)];
        p.Desktop[size_t(--p.DesktopCount)] = TQz2DesktopItem{};
        return true;
    }
    return false;
}

} // namespace qz
