/*
 * Keeps a stack of undo steps for the lines of a project and plays back the newest. The push
 * methods turn a line index into an element ID and type through readKey and store the old state;
 * Undo finds the element again by that key and writes the state back. lastId_ links the pushes:
 * while it holds an element's ID, further changes of that element add no entry. A push must come
 * before the change, since it reads the project as it stands.
 */
#include "editors/visu/visuundo.h"

#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/strings.h"

#include <algorithm>

namespace qz::visu {

bool TVisuUndo::readKey(int lineIndex, int& id, int& type) const
{
    // Index 0 counts as no line, just as Undo takes a lookup result of 0 or less as not found.
    if (lineIndex <= 0 || lineIndex >= project_.LineCount())
        return false;
    id = project_.IDIndex.GetID(lineIndex);
    type = project_.IDIndex.GetType(lineIndex);
    return id > 0 && type > 0;
}

void TVisuUndo::PushUndo(int lineIndex)
{
    if (lineIndex <= 0 || lineIndex >= project_.LineCount())
        return;
    PushUndoLine(lineIndex, project_.GetLine(lineIndex));
}

void TVisuUndo::PushUndoLine(int lineIndex, const std::string& oldText)
{
    int id = 0, type = 0;
    // Three changes of element 12 in a row leave one entry with the text before the first; changes
    // of 12, 13 and 12 leave three entries.
    if (!readKey(lineIndex, id, type) || id == lastId_)
        return;
    lastId_ = id;
    TEntry e;
    e.kind = oldText.empty() ? TEntry::Create : TEntry::Change;
    e.id = id;
    e.type = type;
    e.oldLine = oldText;
    entries_.push_back(std::move(e));
}

void TVisuUndo::PushRestore(int lineIndex)
{
    int id = 0, type = 0;
    if (!readKey(lineIndex, id, type))
        return;
    TEntry e;
    e.kind = TEntry::Restore;
    e.id = id;
    e.type = type;
    e.oldLine = project_.GetLine(lineIndex);
    e.slot = lineIndex;
    TokenDelimiterScope scope('|');
    for (int i = 0; i < project_.CommandCount(); ++i) {
        const std::string& c = project_.GetCommandLine(i);
        // The default -1 cannot match, because readKey lets only IDs above 0 through.
        if (!c.empty() && TQz2Line(c).GetIntDef(2, -1) == id)
            e.commands.emplace_back(i, c);
    }
    entries_.push_back(std::move(e));
    // The next change, even of this element, must get an entry of its own above this one.
    lastId_ = 0;
}

void TVisuUndo::PushReorder(const std::vector<int>& places)
{
    TEntry e;
    e.kind = TEntry::Reorder;
    for (const int s : places) {
        int id = 0, type = 0;
        if (readKey(s, id, type))
            e.places.emplace_back(s, id);
    }
    if (e.places.size() < 2)
        return;
    entries_.push_back(std::move(e));
    lastId_ = 0;
}

void TVisuUndo::Drop(int id)
{
    if (id <= 0)
        return;
    std::erase_if(entries_, [id](TEntry& e) {
        if (e.kind != TEntry::Reorder)
            return e.id == id;
        std::erase_if(e.places, [id](const auto& s) { return s.second == id; });
        return e.places.size() < 2;
    });
    if (lastId_ == id)
        lastId_ = 0;
}

bool TVisuUndo::Undo(int* undoneId)
{
    auto touch = [this](int at) {
        if (Touched)
            Touched(at);
    };
    if (entries_.empty())
        return false;
    TEntry e = std::move(entries_.back());
    // The entry is gone before the project changes, so a Touched handler sees the list without it.
    // It is used up even when its element no longer exists.
    entries_.pop_back();
    lastId_ = 0;
    if (undoneId)
        *undoneId = e.id;
    TQz2Project& p = project_;
    switch (e.kind) {
    case TEntry::Change: {
        const int at = p.IDIndex.FindTypeID(e.type, e.id);
        if (at > 0) {
            p.SetLineAndIndex(at, e.oldLine, true);
            touch(at);
        }
        break;
    }
    case TEntry::Create: {
        const int at = p.IDIndex.FindTypeID(e.type, e.id);
        if (at > 0) {
            p.DeleteLine(at, true);
            p.DeleteCommandsOf(e.id);
        }
        break;
    }
    case TEntry::Restore: {
        // Back into its own slot while that is free, so the file keeps its order.
        if (p.IDIndex.FindTypeID(e.type, e.id) > 0)
            break;
        if (e.slot > 0 && e.slot < p.LineCount() && p.GetLine(e.slot).empty()) {
            p.SetLineAndIndex(e.slot, e.oldLine, true);
            touch(e.slot);
        } else
            p.AddLine(e.oldLine, true);
        for (const auto& [slot, text] : e.commands) {
            if (slot >= 0 && slot < p.CommandCount() && p.GetCommandLine(slot).empty())
                p.SetCommand(slot, text, true);
            else
                p.AddCommand(text, true);
        }
        break;
    }
    case TEntry::Reorder:
        for (const auto& [slot, id] : e.places) {
            const int at = p.IDIndex.FindID(id);
            // Say slots 3, 5, 7 held 10, 20, 30 and now hold 20, 30, 10. Slot 3 swaps with 7,
            // giving 10, 30, 20; slot 5 swaps with 7, giving 10, 20, 30; slot 7 already fits.
            if (at > 0 && at != slot) {
                p.SwapLines(slot, at);
                touch(slot);
                touch(at);
            }
        }
        break;
    }
    return true;
}

void TVisuUndo::Clear()
{
    entries_.clear();
    lastId_ = 0;
}

} // namespace qz::visu
