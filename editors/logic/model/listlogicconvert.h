#pragma once
// Conversion of an old project's list logic (blocks 20000, inputs 20001,
// outputs 20002, commands 20003) into logic pages: one page per folder of
// blocks with an input box, an output box, the blocks in a grid, and
// connector rows for inputs fed from another page. Everything is decided
// before the first line is written; a refused or declined run changes
// nothing.
#include <string>
#include <vector>

namespace qz {
class TQz2Project;
}

namespace qz::logic {

inline constexpr int kConvertPageWidth = 1600, kConvertPageHeight = 1131;
inline constexpr int kCrowdedBlocks = 8, kMaxPageBlocks = 15;

// One row of the error list: what the user is shown before anything changes.
struct TConvertIssue {
    int id = 0;   // the block (or line) the row opens
    int type = 0; // its line type
    std::string text;
};

enum class TConvertOutcome { NotAsked, Declined, Refused, Converted };

struct TConvertResult {
    TConvertOutcome outcome = TConvertOutcome::NotAsked;
    std::vector<TConvertIssue> issues; // crowded and refused folders, items left out
    std::vector<int> pageIds;          // the new pages, in folder order
    int droppedItems = 0;
};

// The whole conversion with its questions ("logui.msg_convert" first; the
// crowded pages "logui.msg_convert1"; the refusal "logui.msg_convert2"; the
// items that cannot be converted "logui.msg_convert5"). Issues go to the
// main window's error list. The caller hides its convert button and
// refills its page tree when the outcome is Converted.
TConvertResult ConvertListLogic(TQz2Project& p);

// True while the project holds list-logic lines.
bool HasListLogic(const TQz2Project& p);

} // namespace qz::logic
