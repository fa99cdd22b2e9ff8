/*
 * Runs a dialog with a folder tree of project lines on one side and a page for the selected line
 * on the other, plus small helpers for its list of owned lines. The constructor builds the
 * widgets, the subclass fills the page and calls finishCreate, and Setup then loads the tree. A
 * tree selection goes through tvDataChange, which updates the shared current_ and selectedId_,
 * loads the page and sets the buttons. Owned rows carry their project line index in a hidden last
 * column, which ties NewRowList, RowNumber and editOwnedRow together.
 */
#include "editors/objects/listframe.h"

#include "core/app/qz2app.h"
#include "core/project/qz2project.h"
#include "forms/controls.h"
#include "forms/focus.h"
#include "forms/formplace.h"
#include "forms/projecttree.h"
#include "forms/treehelpers.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz::objects {

namespace {
// The help pages of the editors built on this frame, named by their sections.
const char* const kHelpKeys[] = {"text14", "tel"};

// Compares by text, not by address. Without a match the caller's own pointer comes back, so that
// string must outlive whoever keeps the result.
const char* helpPageOf(const char* section)
{
    for (const char* key : kHelpKeys)
        if (std::string_view(key) == section)
            return key;
    return section;
}
} // namespace

// Builds widgets only. Signals, texts and the stored selection wait for finishCreate, because the
// subclass has yet to put its fields on tsData.
TPathTreeEditor::TPathTreeEditor(QWidget* owner, const char* formName, const char* section, int lineType,
                                 int ownedType, int noneId)
    : QDialog(owner), selectedId_(noneId), section_(section), helpKey_(helpPageOf(section)), lineType_(lineType),
      ownedType_(ownedType), noneId_(noneId)
{
    MarkControl(this, formName);
    const visu::TEditorFrame frame = visu::BuildEditorFrame(this);
    mnuClose = frame.mnuClose;
    mnuHelp1 = frame.mnuHelp1;
    tbOk = AddToolButton(frame.toolBar, "tbOk");
    tbClose = AddToolButton(frame.toolBar, "tbClose");
    frame.toolBar->addSeparator();
    tbNew = AddToolButton(frame.toolBar, "tbNew");
    tbDelete = AddToolButton(frame.toolBar, "tbDelete");
    tbHelp = AddToolButton(frame.toolBar, "tbHelp");

    tvData = NewControl<QTreeWidget>(this, "tvData", CtrlKind::TreeView);
    tvData->setHeaderHidden(true);
    tvData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvData->installEventFilter(this);
    menu = visu::BuildTreeMenu(this, tvData);

    pcData = NewControl<QTabWidget>(this, "pcData", CtrlKind::PageControl);
    tsData = new QWidget;
    MarkControl(tsData, "tsData", CtrlKind::TabSheet);
    pcData->addTab(tsData, QString());
    visu::LayOutEditor(this, frame, tvData, pcData);
}

// Call once, after all fields are on tsData: the filter reaches only children that exist now, and
// a second call would connect every signal twice. entries may be null for an editor without owned
// lines.
void TPathTreeEditor::finishCreate(QLineEdit* caption, QTreeWidget* entries)
{
    caption_ = caption;
    entries_ = entries;
    for (QWidget* w : tsData->findChildren<QWidget*>())
        if (!w->objectName().isEmpty())
            w->installEventFilter(this);
    ApplyFormTexts(this, section_);
    ApplyFormTexts(menu.popup, section_);
    RestoreWindowPos(section_, this, tvData);
    // The last selection is kept in the project under the section name; the destructor writes it
    // back.
    selectedId_ = Project().GetPropertyInt(section_);

    connect(tbClose, &QToolButton::clicked, this, &QDialog::reject);
    connect(mnuClose, &QAction::triggered, this, &QDialog::reject);
    connect(tbNew, &QToolButton::clicked, this, [this] { tbNewClick(); });
    connect(menu.mnuNewItem, &QAction::triggered, this, [this] { tbNewClick(); });
    connect(tbDelete, &QToolButton::clicked, this, [this] { tbDeleteClick(); });
    connect(menu.mnuDelete, &QAction::triggered, this, [this] { tbDeleteClick(); });
    connect(tbHelp, &QToolButton::clicked, this, [this] { App().ShowHelp(helpKey_); });
    connect(mnuHelp1, &QAction::triggered, this, [this] { App().ShowHelp(helpKey_); });
    connect(tvData, &QTreeWidget::currentItemChanged, this, [this] { tvDataChange(); });
    if (entries_) {
        connect(entries_, &QTreeWidget::currentItemChanged, this, [this] { updateButtons(); });
        connect(entries_, &QTreeWidget::itemDoubleClicked, this, [this] { editEntry(); });
    }
    visu::ConnectTreeMenu(this, tvData, menu, clip_, [this] { return current_; }, [this] { updateMenu(); }, 3);
}

// The tree can still be read here, since Qt deletes child widgets in the base destructor, after
// this body.
TPathTreeEditor::~TPathTreeEditor()
{
    SaveWindowPos(section_, this, tvData);
    Project().SetPropertyInt(section_, selectedId_);
}

// An id of 0 or less keeps the remembered selection. The closing tvDataChange call loads the page
// even if filling the tree raised no selection signal.
void TPathTreeEditor::Setup(int id)
{
    clip_.Reset();
    if (id > 0)
        selectedId_ = id;
    current_ = nullptr;
    FillTree(Project(), tvData, std::string(section_) + ".root", selectedId_, lineType_, 3);
    tvDataChange();
}

// Returning true swallows the key; everything else goes on to QDialog.
bool TPathTreeEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched != tvData && !watched->objectName().isEmpty())
        App().FollowHelp(helpKey_, watched->objectName().toStdString());
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == tvData && key == Qt::Key_F5) {
            SortTree(tvData);
            return true;
        }
        if (entries_ && watched == entries_) {
            if (enter)
                editEntry();
            else if (key == Qt::Key_Delete)
                deleteEntry();
            // Enter and Delete stop here even with no row selected, so Enter in the list can't
            // press a default button of the dialog.
            return enter || key == Qt::Key_Delete || QDialog::eventFilter(watched, event);
        }
        // Enter in a field moves to the next one instead of accepting the dialog.
        if (watched != tvData && enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TPathTreeEditor::tvDataChange()
{
    current_ = tvData->currentItem();
    const TQz2Item* it = NodeItem(current_);
    if (it) {
        selectedId_ = it->id;
        // The assignment yields loading_ itself, so the guard holds a reference to it and clears
        // it when the block ends, also if loadItem throws.
        struct Guard {
            bool& flag;
            ~Guard() { flag = false; }
        } guard{loading_ = true};
        loadItem(it->lineIndex);
    } else {
        selectedId_ = noneId_;
        clearItem();
    }
    pcData->setVisible(it != nullptr);
    pcData->setEnabled(it != nullptr);
    // Comes after the page is enabled, because Qt gives no focus to a disabled widget. The request
    // is used up by the first item shown.
    if (focusAfterNew_ && it && caption_) {
        focusAfterNew_ = false;
        FocusNewCaption(caption_);
    }
    tbOk->setEnabled(it != nullptr);
    tbNew->setEnabled(current_ != nullptr);
    tbDelete->setEnabled(current_ && current_ != TreeRoot(tvData));
    updateButtons();
}

void TPathTreeEditor::updateMenu()
{
    const bool notRoot = current_ && current_ != TreeRoot(tvData);
    const bool folder = current_ && IsFolderNode(current_);
    const bool item = IsItemNode(current_);
    menu.mnuCut->setEnabled(notRoot);
    menu.mnuCopy->setEnabled(notRoot);
    menu.mnuDelete->setEnabled(notRoot);
    menu.mnuPaste->setEnabled(CanPasteNode(clip_, false, current_));
    menu.mnuDuplicate->setEnabled(item);
    menu.mnuUsed->setVisible(item && IsTreeNodeUsed(Project(), false, current_));
    menu.mnuNewFolder->setVisible(folder);
    menu.mnuNewItem->setEnabled(current_ != nullptr);
    menu.mnuRenameFolder->setVisible(folder && notRoot);
}

void TPathTreeEditor::tbNewClick()
{
    if (!current_)
        return;
    // The folder that receives the node, also when an item is selected: its
    // path goes into the line at once, so the item stays there on reopening.
    QTreeWidgetItem* folder = FolderOfNode(current_);
    TQz2Project& p = Project();
    const int id = p.NewID();
    // No bar is added after the path, so newLineTail() brings its own. With line type 7, ID 120
    // and path Hall the text starts 7|120|Hall.
    const std::string text =
        std::to_string(lineType_) + "|" + std::to_string(id) + "|" + NodeFolderPath(folder) + newLineTail();
    // Set before the call because selecting the new node can run tvDataChange inside it. On
    // failure it is cleared, or the next item clicked would grab the focus.
    focusAfterNew_ = true;
    if (!AddTreeObject(p, text, id, 0, folder, {}, lineType_))
        focusAfterNew_ = false;
    else
        SetTreeImageIndex(tvData->currentItem(), kImageItem);
}

void TPathTreeEditor::tbDeleteClick()
{
    if (!current_ || current_ == TreeRoot(tvData))
        return;
    if (DeleteTreeNode(Project(), current_, {3}, {ownedType_}, true, true, true, true))
        clip_.Reset();
}

// The line is added first because the dialog works on a line index. An empty result removes it
// again; otherwise the built text is stored with history and gets a row.
void TPathTreeEditor::addOwnedLine(const std::string& text)
{
    const TQz2Item* it = NodeItem(current_);
    if (!it || !entries_)
        return;
    const int owner = it->id;
    TQz2Project& p = Project();
    const int index = p.AddLine(text, false);
    const std::string built = runLineDialog(index);
    if (built.empty()) {
        p.DeleteLine(index, false);
        return;
    }
    p.SetLineWithHistory(owner, lineType_, index, built);
    auto* row = new QTreeWidgetItem(entries_);
    fillRow(row, index);
    entries_->setCurrentItem(row);
}

void TPathTreeEditor::editOwnedRow()
{
    const TQz2Item* it = NodeItem(current_);
    QTreeWidgetItem* row = entries_ ? entries_->currentItem() : nullptr;
    // RowNumber gives -1 for no row, and index 0 is refused too: with 500 lines, 1 to 499 pass.
    const int index = RowNumber(row);
    if (!it || index <= 0 || index >= Project().LineCount())
        return;
    const std::string built = runLineDialog(index);
    if (built.empty())
        return;
    Project().SetLineWithHistory(it->id, lineType_, index, built);
    fillRow(row, index);
}

// Adds one hidden column for the line index: with 3 visible columns there are 4, and column 3 is
// hidden.
QTreeWidget* NewRowList(QWidget* parent, const char* name, int visibleColumns)
{
    auto* v = NewControl<QTreeWidget>(parent, name, CtrlKind::ListView);
    v->setColumnCount(visibleColumns + 1);
    v->setRootIsDecorated(false);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setColumnHidden(visibleColumns, true);
    return v;
}

QWidget* ListWithButtons(QWidget* parent, QTreeWidget* list, QPushButton* add, QPushButton* edit, QPushButton* del)
{
    auto* box = new QWidget(parent);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(list, 1);
    auto* h = new QHBoxLayout;
    for (QPushButton* b : {add, edit, del}) {
        // In a dialog, push buttons are auto-default, so Enter could otherwise press one of them.
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    h->addStretch();
    v->addLayout(h);
    return box;
}

// Reads the last column. A row in a tree uses the tree's column count, as the row itself may hold
// fewer; a detached row uses its own. No row, no columns or text that is no number gives -1.
int RowNumber(const QTreeWidgetItem* row)
{
    const int columns = !row ? 0 : row->treeWidget() ? row->treeWidget()->columnCount() : row->columnCount();
    if (columns == 0)
        return -1;
    return ParseInt(FromQ(row->text(columns - 1))).value_or(-1);
}

} // namespace qz::objects
