#pragma once
// The frame the font windows share: a file menu with Help (F1) and Close
// (Esc), a tool bar of text buttons, and the tree beside its data page.
#include <functional>

class QAction;
class QHBoxLayout;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QMenuBar;
class QToolBar;
class QToolButton;
class QWidget;

namespace qz {
struct TTreeClipItem;
}

namespace qz::visu {

struct TEditorFrame {
    QMenuBar* menuBar = nullptr;
    QMenu* miFile = nullptr;
    QAction* mnuHelp1 = nullptr;
    QAction* mnuClose = nullptr;
    QToolBar* toolBar = nullptr;
};

TEditorFrame BuildEditorFrame(QWidget* form);

// The clipboard entries of a tree's popup menu, with their shortcuts.
struct TTreeClipActions {
    QAction *cut, *copy, *paste, *duplicate, *del, *used;
};
TTreeClipActions NewTreeClipActions(QWidget* form);
QAction* NewMenuAction(QWidget* parent, const char* name);
// Menu bar, tool bar, then the tree and the page side by side.
void LayOutEditor(QWidget* form, const TEditorFrame& frame, QWidget* tree, QWidget* page);

// The popup of tree commands the look windows share.
struct TTreeMenu {
    QMenu* popup = nullptr;
    QAction *mnuCut = nullptr, *mnuCopy = nullptr, *mnuPaste = nullptr, *mnuDuplicate = nullptr,
            *mnuDelete = nullptr, *mnuUsed = nullptr, *mnuNewFolder = nullptr, *mnuRenameFolder = nullptr,
            *mnuNewItem = nullptr;
};
// The actions with their shortcuts on the tree; extra (may be null) stands
// after mnuCopy.
TTreeMenu BuildTreeMenu(QWidget* form, QTreeWidget* tree, QAction* extra = nullptr);
// Cut, copy, paste, duplicate, new folder, rename folder and used-by act
// alike in every look window, on the node current() gives; the popup opens
// on the node under the pointer after update().
void ConnectTreeMenu(QWidget* form, QTreeWidget* tree, const TTreeMenu& menu, TTreeClipItem& clip,
                     std::function<QTreeWidgetItem*()> current, std::function<void()> update,
                     int pathField = 4); // the field that keeps the folder path

} // namespace qz::visu
