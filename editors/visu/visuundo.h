#pragma once
// The designer's undo list. Every entry names its element by ID and line
// type; the line index is looked up when Undo runs, so reordering lines
// between a change and its undo never writes one element over another.
// There is no redo.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qz {

class TQz2Project;

namespace visu {

class TVisuUndo {
public:
    struct TEntry {
        enum Kind { Change, Create, Restore, Reorder };
        Kind kind = Change;
        int id = 0;
        int type = 0;
        // Change: the line before; Restore: the removed line.
        std::string oldLine;
        // Restore: the slot of the removed line and its command lines.
        int slot = -1;
        std::vector<std::pair<int, std::string>> commands;
        // Reorder: which element stood in which slot.
        std::vector<std::pair<int, int>> places;
    };

    explicit TVisuUndo(TQz2Project& project) : project_(project) {}

    // Before the line at the index changes: its text now. A series of
    // changes of one element in a row keeps only the oldest text.
    void PushUndo(int lineIndex);
    // Before the line changes, with the text to go back to; an empty text
    // marks a new element, which Undo deletes with its command lines.
    void PushUndoLine(int lineIndex, const std::string& oldText);
    // Before the line at the index and its command lines are removed (a cut
    // that was pasted): Undo puts both back.
    void PushRestore(int lineIndex);
    // Before lines of the given places trade places.
    void PushReorder(const std::vector<int>& places);
    // A deleted element's entries go, so Undo never writes it back.
    void Drop(int id);
    // Undoes the newest entry; false when there was none. The element ID
    // the entry named, 0 for a reorder.
    bool Undo(int* id = nullptr);
    void Clear();
    bool Empty() const { return entries_.empty(); }
    const std::vector<TEntry>& Entries() const { return entries_; }
    // Told of every line Undo rewrites in place or moves.
    std::function<void(int lineIndex)> Touched;

private:
    bool readKey(int lineIndex, int& id, int& type) const;

    TQz2Project& project_;
    std::vector<TEntry> entries_;
    int lastId_ = 0;
};

} // namespace visu
} // namespace qz
