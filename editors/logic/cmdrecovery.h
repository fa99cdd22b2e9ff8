#pragma once
// What a dialog that edits an owner's commands directly in the project's
// command list needs to undo them on Cancel: the owner's lines as they were
// when it opened and the lines it added. Only the owner's own lines are
// remembered, so a change made meanwhile in a nested editor survives.
#include "core/ids/qz2item.h"

#include <string>
#include <vector>

namespace qz {

class TQz2Project;

class TCmdRecovery {
public:
    // Indexes of the commands of owner type and owner ID, in list order;
    // each is remembered with its current text.
    std::vector<int> RememberOwned(const TQz2Project& p, int ownerType, int ownerId);
    // A line the dialog appended: deleted again on restore.
    void Added(int commandIndex);
    // Applies the records in the order they were made, without marking the
    // project modified, and forgets them.
    void Restore(TQz2Project& p);
    void Clear() { items_.clear(); }
    const std::vector<TCmdRecoveryItem>& Items() const { return items_; }

private:
    std::vector<TCmdRecoveryItem> items_;
};

} // namespace qz
