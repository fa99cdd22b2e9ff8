#include "editors/visu/editorframe.h"

#include "forms/controls.h"

#include <QAction>
#include <QMenu>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz::visu {

QAction* NewMenuAction(QWidget* parent, const char* name)
{
    auto* a = new QAction(parent);
    MarkControl(a, name, CtrlKind::MenuItem);
    return a;
}

QToolButton* AddToolButton(QToolBar* toolBar, const char* name)
{
    auto* b = NewControl<QToolButton>(toolBar, name, CtrlKind::ToolButton);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->addWidget(b);
    return b;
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
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(form);
    layout->setMenuBar(frame.menuBar);
    layout->addWidget(frame.toolBar);
    layout->addWidget(splitter, 1);
}

TTreeClipActions NewTreeClipActions(QWidget* form)
{
    TTreeClipActions a{NewMenuAction(form, "mnuCut"),       NewMenuAction(form, "mnuCopy"),
                       NewMenuAction(form, "mnuPaste"),     NewMenuAction(form, "mnuDuplicate"),
                       NewMenuAction(form, "mnuDelete"),    NewMenuAction(form, "mnuUsed")};
    a.cut->setShortcut(QKeySequence("Ctrl+X"));
    a.copy->setShortcut(QKeySequence("Ctrl+C"));
    a.paste->setShortcut(QKeySequence("Ctrl+V"));
    a.del->setShortcut(QKeySequence(Qt::Key_Delete));
    return a;
}

QHBoxLayout* DialogButtonRow(QWidget* help, QWidget* ok, QWidget* cancel)
{
    auto* row = new QHBoxLayout;
    row->addWidget(help);
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    // Tab follows what the row shows.
    QWidget::setTabOrder(help, ok);
    QWidget::setTabOrder(ok, cancel);
    return row;
}

} // namespace qz::visu
