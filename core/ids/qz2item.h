#pragma once
// Small records shared by the editors: the data object of a tree item node,
// the tree clipboard state and a few plain records of single windows.
#include <cstdint>
#include <string>

class QTreeWidgetItem;

namespace qz {

// The data of an item node in an editor tree; nodes without one are folders.
// The tree node owns it (see TQz2TreeNode in forms/treehelpers.h).
struct TQz2Item {
    int32_t id = 0;        // field 2 of the object's line
    int32_t value = 0;     // a second number some editors keep
    int32_t lineIndex = 0; // index of the line in the object table
    int32_t lineType = 0;
    int32_t extra = 0;     // per-editor value (e.g. the kind that picks the picture)
    bool flag = true;
};

// The state of an editor tree's clipboard, one per editor window.
struct TTreeClipItem {
    enum Operation : int32_t { None = 0, Cut = 1, Copy = 2 };
    int32_t operation = None;
    int32_t lineType = 0;            // of the held node's item, 0 for a folder
    QTreeWidgetItem* node = nullptr; // the node that was cut or copied

    void Reset()
    {
        operation = None;
        lineType = 0;
        node = nullptr;
    }
};

// A client-design object (look) that exported client pages refer to.
struct TExportGui {
    int32_t lineIndex = 0;
    int32_t lineType = 0;
    int32_t id = 0;
    int32_t third = 0;
};

// A command line as it was before an owner's commands were edited, so that
// Cancel can put the command list back.
struct TCmdRecoveryItem {
    enum State : int32_t { Existing = 1, Added = 2 };
    int32_t commandIndex = 0; // index in the command list
    std::string text;         // the line before the edit; empty for an added one
    int32_t state = Existing;
};

// One entry of the main window's editor bar.
struct TMenuBarItem {
    int32_t editorCode = 0; // 101 to 138
    int32_t imageIndex = 0; // editor code - 100
    std::string caption;
};

// Key values of the line a dialog or editor window has open.
struct TSelItem {
    int32_t lineType = 0;
    int32_t id = 0;
    int32_t field3 = 0;
    int32_t field4 = 0;
    int32_t value = 0;
    std::string text;
};

} // namespace qz
