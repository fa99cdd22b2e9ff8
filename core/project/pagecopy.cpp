/*
 * Duplicates the elements of one page and their commands for another, editing parsed copies so
 * that the source lines stay as they are.
 */
#include "core/project/pagecopy.h"

#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/strings.h"

#include <string>
#include <vector>

namespace qz {

void CopyPageElements(TQz2Project& p, int oldPage, int newPage)
{
    TQz2Project::TreeBatchScope scope(p);
    TokenDelimiterScope delimiter('|');
    for (int i : p.LinesOwnedBy(oldPage)) {
        const int t = p.IDIndex.GetType(i);
        if (t != 18002 && t != 18005 && t != 18006 && t != 18007)
            continue;
        TQz2Line l(p.Lines[size_t(i)]);
        // Checks the owner field in the line itself before copying.
        if (l.GetIntDef(3, 0) != oldPage)
            continue;
        // Read before SetInt replaces field 2, since the commands are still filed under the old
        // ID.
        const int oldId = l.GetIntDef(2, 0);
        const int newId = p.NewID();
        l.SetInt(2, newId);
        l.SetInt(3, newPage);
        p.AddLine(l.GetText(), false);
        // An element without a valid ID is copied, but no commands are looked up for it.
        if (oldId <= 0)
            continue;
        // Collected first: the copies must not be copied again.
        std::vector<std::string> copies;
        for (int c : p.CommandsOwnedBy(oldId)) {
            TQz2Line cmd(p.Commands[size_t(c)]);
            const int owner = cmd.GetIntDef(1, 0);
            cmd.SetInt(2, newId);
            if (owner == 18004)
                cmd.SetInt(3, newPage);
            else if (owner == 18003)
                cmd.SetInt(5, newPage);
            // Raw: a command's texts keep their quotes.
            copies.push_back(cmd.GetRawText());
        }
        for (const std::string& c : copies)
            p.AddCommand(c, false);
    }
}

} // namespace qz
