/*
 * Finds an owner's commands by text prefix and later plays the kept records back into the project,
 * so a dialog can edit in place and still cancel.
 */
#include "editors/logic/cmdrecovery.h"

#include "core/project/qz2project.h"
#include "platform/strings.h"

namespace qz {

std::vector<int> TCmdRecovery::RememberOwned(const TQz2Project& p, int ownerType, int ownerId)
{
    std::vector<int> owned;
    // The closing bar ends the ID: "5|1|" matches owner 1 but not a line starting "5|12|".
    const std::string prefix = std::to_string(ownerType) + "|" + std::to_string(ownerId) + "|";
    for (int i = 0; i < p.CommandCount(); ++i) {
        const std::string& c = p.GetCommandLine(i);
        if (!StartsWith(c, prefix))
            continue;
        owned.push_back(i);
        items_.push_back({i, c, TCmdRecoveryItem::Existing});
    }
    return owned;
}

void TCmdRecovery::Added(int commandIndex)
{
    items_.push_back({commandIndex, {}, TCmdRecoveryItem::Added});
}

void TCmdRecovery::Restore(TQz2Project& p)
{
    for (const TCmdRecoveryItem& r : items_) {
        // A record whose index no longer fits the list is passed over and then forgotten with the
        // rest.
        if (r.commandIndex < 0 || r.commandIndex >= p.CommandCount())
            continue;
        if (r.state == TCmdRecoveryItem::Existing)
            p.SetCommand(r.commandIndex, r.text, false);
        else
            p.DeleteCommand(r.commandIndex, false);
    }
    items_.clear();
}

} // namespace qz
