/*
 * Builds the widgets and actions an editor window is made of and wires the commands of its tree. A
 * form calls BuildEditorFrame first and hands the result to LayOutEditor with its tree and page;
 * the menu from BuildTreeMenu goes on to ConnectTreeMenu. The returned structs hold plain pointers
 * to objects created with the form as parent, so the form deletes them. mnuDelete, mnuNewItem and
 * the extra action get no handler here.
 */
#include "editors/visu/editorframe.h"

#include "core/project/qz2project.h"
#include "forms/controls.h"
#include "forms/projecttree.h"
#include "forms/treehelpers.h"

#include <QAction>
#include <QMenu>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz::visu {

QAction* NewMenuAction(QWidget* parent, const char* name)
{
    auto* a = new QAction(parent);
    MarkControl(a, name, CtrlKind::MenuItem);
    return a;
}

TEditorFrame BuildEditorFrame(QWidget* form)
{
    TEditorFrame f;
    f.menuBar = new QMenuBar(form);
    f.miFile = new QMenu(form);
    MarkControl(f.miFile, "miFile", CtrlKind::MenuItem);
    f.menuBar->addMenu(f.miFile);
    f.mnuHelp1 = NewMenuAction(form, "mnuHelp1");
    f.mnuClose = NewMenuAction(form, "mnuClose");
    f.mnuHelp1->setShortcut(QKeySequence(Qt::Key_F1));
    f.mnuClose->setShortcut(QKeySequence(Qt::Key_Escape));
    f.miFile->addAction(f.mnuHelp1);
    f.miFile->addSeparator();
    f.miFile->addAction(f.mnuClose);
    f.toolBar = new QToolBar(form);
    return f;
}

void LayOutEditor(QWidget* form, const TEditorFrame& frame, QWidget* tree, QWidget* page)
{
    auto* splitter = new QSplitter(form);
    splitter->addWidget(tree);
    splitter->addWidget(page);
    // Index 1 is the page: with the tree left at stretch 0, extra width goes to the page when the
    // window grows.
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(form);
    layout->setMenuBar(frame.menuBar);
    layout->addWidget(frame.toolBar);
    layout->addWidget(splitter, 1);
}

TTreeClipActions NewTreeClipActions(QWidget* form)
{
    // The initialisers follow the field order cut, copy, paste, duplicate, del, used; swapping two
    // would bind a shortcut to the wrong command.
    TTreeClipActions a{NewMenuAction(form, "mnuCut"),       NewMenuAction(form, "mnuCopy"),
                       NewMenuAction(form, "mnuPaste"),     NewMenuAction(form, "mnuDuplicate"),
                       NewMenuAction(form, "mnuDelete"),    NewMenuAction(form, "mnuUsed")};
    a.cut->setShortcut(QKeySequence("Ctrl+X"));
    a.copy->setShortcut(QKeySequence("Ctrl+C"));
    a.paste->setShortcut(QKeySequence("Ctrl+V"));
    a.del->setShortcut(QKeySequence(Qt::Key_Delete));
    return a;
}

TTreeMenu BuildTreeMenu(QWidget* form, QTreeWidget* tree, QAction* extra)
{
    TTreeMenu m;
    m.popup = new QMenu(form);
    MarkControl(m.popup, "PopupMenu1", CtrlKind::Other);
    m.mnuCut = NewMenuAction(form, "mnuCut");
    m.mnuCopy = NewMenuAction(form, "mnuCopy");
    m.mnuPaste = NewMenuAction(form, "mnuPaste");
    m.mnuDuplicate = NewMenuAction(form, "mnuDuplicate");
    m.mnuDelete = NewMenuAction(form, "mnuDelete");
    m.mnuUsed = NewMenuAction(form, "mnuUsed");
    m.mnuNewFolder = NewMenuAction(form, "mnuNewFolder");
    m.mnuRenameFolder = NewMenuAction(form, "mnuRenameFolder");
    m.mnuNewItem = NewMenuAction(form, "mnuNewItem");
    m.mnuCut->setShortcut(QKeySequence("Ctrl+X"));
    m.mnuCopy->setShortcut(QKeySequence("Ctrl+C"));
    m.mnuPaste->setShortcut(QKeySequence("Ctrl+V"));
    m.mnuDelete->setShortcut(QKeySequence(Qt::Key_Delete));
    for (QAction* a : {m.mnuCut, m.mnuCopy, extra, m.mnuPaste, m.mnuDuplicate, m.mnuDelete, m.mnuUsed,
                       m.mnuNewFolder, m.mnuRenameFolder, m.mnuNewItem}) {
        // Skips extra when the caller passed none.
        if (!a)
            continue;
        m.popup->addAction(a);
        // Limits the shortcut to the widgets holding the action and their children, so Ctrl+C in
        // an edit field of the page still copies text.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Adding the popup's actions to the tree makes their shortcuts work there while the popup is
    // closed.
    tree->addActions(m.popup->actions());
    return m;
}

void ConnectTreeMenu(QWidget* form, QTreeWidget* tree, const TTreeMenu& m, TTreeClipItem& clip,
                     std::function<QTreeWidgetItem*()> current, std::function<void()> update, int pathField)
{
    // clip is captured by reference and has to live as long as these connections; current is
    // copied and asked at each trigger, so the command meets the node chosen then. Mode 1 is cut,
    // 2 is copy.
    QObject::connect(m.mnuCut, &QAction::triggered, form, [&clip, current] { SetTreeClipboard(clip, 1, current()); });
    QObject::connect(m.mnuCopy, &QAction::triggered, form, [&clip, current] { SetTreeClipboard(clip, 2, current()); });
    QObject::connect(m.mnuPaste, &QAction::triggered, form,
                     [&clip, current] { DropTreeNode(Project(), clip, current()); });
    QObject::connect(m.mnuDuplicate, &QAction::triggered, form, [current] {
        // A node that is no item, such as a folder, is not duplicated.
        if (IsItemNode(current()))
            DuplicateTreeItem(Project(), current());
    });
    QObject::connect(m.mnuNewFolder, &QAction::triggered, form, [current] { NewTreeFolder(current()); });
    QObject::connect(m.mnuRenameFolder, &QAction::triggered, form,
                     [current, pathField] { RenameFolder(Project(), current(), pathField); });
    QObject::connect(m.mnuUsed, &QAction::triggered, form,
                     [form, current] { ShowUsedBy(Project(), form, current()); });
    QObject::connect(tree, &QTreeWidget::customContextMenuRequested, form, [=, popup = m.popup](const QPoint& pos) {
        // A click on empty space keeps the current node, and the popup then acts on that one.
        if (QTreeWidgetItem* n = tree->itemAt(pos))
            tree->setCurrentItem(n);
        if (!current())
            return;
        update();
        // The position arrives in viewport coordinates, so the viewport does the mapping, not the
        // tree.
        popup->popup(tree->viewport()->mapToGlobal(pos));
    });
}

} // namespace qz::visu
