#pragma once
// Which launcher the main window calls for an editor code (editor bar and
// desktop) and for a row of its error or history list. A call is data first
// so that the tables can be checked without opening anything.
#include <string>
#include <vector>

class QWidget;

namespace qz {

struct TLaunchCall {
    std::string launcher; // "PickScene"; empty: nothing
    std::vector<int> args; // after the owner; a pick flag as 0/1
    bool operator==(const TLaunchCall&) const = default;
};

// Codes 101 to 138; 103 only with the list-logic flag, 112 only with the
// 14-byte-text flag.
TLaunchCall LaunchCallForCode(int code, bool listLogicFlag, bool text14Flag);
// A row's line type, ID and extra value.
TLaunchCall LaunchCallForRow(int type, int id, int extra);
// Calls the launcher the call names.
void RunLaunchCall(QWidget* owner, const TLaunchCall& call);

} // namespace qz
