/*
 * Drives a modal editor with a tree of project objects beside tab pages for the current object's
 * fields and sub-lines. A tree selection runs selectionChanged, which loads the object's line into
 * the fields; user edits come back through Store, which writes the rebuilt line to the project at
 * once, not on OK. The loading_ flag keeps the two directions apart. Pages, bound fields and
 * sub-line lists must be in place before Finish, and Finish must come before Setup, which fills
 * the tree. Each sub-line row carries its line index in the last, hidden column, where edit,
 * delete and move look it up.
 */
#include "forms/listeditor.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "forms/controls.h"
#include "forms/focus.h"
#include "forms/toolbarcontrol.h"
#include "forms/formplace.h"
#include "forms/projecttree.h"
#include "forms/treehelpers.h"
#include "forms/treepath.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qz {

namespace {

// Qt reports the main key as Key_Return and the one on the number pad as Key_Enter; both count.
bool isEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

} // namespace

TListEditor::TListEditor(QWidget* owner, TListEditorSpec spec) : QDialog(owner), spec_(std::move(spec))
{
    MarkControl(this, spec_.formName);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto* menuBar = new QMenuBar(this);
    miFile = new QMenu(this);
    MarkControl(miFile, "miFile", CtrlKind::MenuItem);
    menuBar->addMenu(miFile);
    mnuHelp1 = NewMenuAction(this, "mnuHelp1", QKeySequence(Qt::Key_F1));
    mnuClose = NewMenuAction(this, "mnuClose", QKeySequence(Qt::Key_Escape));
    miFile->addAction(mnuHelp1);
    miFile->addSeparator();
    miFile->addAction(mnuClose);

    auto* toolBar = new QToolBar(this);
    tbOk = AddToolButton(toolBar, "tbOk");
    tbClose = AddToolButton(toolBar, "tbClose");
    toolBar->addSeparator();
    tbNew = AddToolButton(toolBar, "tbNew");
    tbDelete = AddToolButton(toolBar, "tbDelete");
    toolBar->addSeparator();
    tbHelp = AddToolButton(toolBar, "tbHelp");

    tvData = NewControl<QTreeWidget>(this, "tvData", CtrlKind::TreeView);
    tvData->setHeaderHidden(true);
    tvData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvData->installEventFilter(this);
    pcData = NewControl<QTabWidget>(this, "pcData", CtrlKind::PageControl);

    PopupMenu1 = new QMenu(this);
    MarkControl(PopupMenu1, "PopupMenu1", CtrlKind::Other);
    mnuCut = NewMenuAction(this, "mnuCut", QKeySequence("Ctrl+X"));
    mnuCopy = NewMenuAction(this, "mnuCopy", QKeySequence("Ctrl+C"));
    mnuPaste = NewMenuAction(this, "mnuPaste", QKeySequence("Ctrl+V"));
    mnuDuplicate = NewMenuAction(this, "mnuDuplicate");
    mnuDelete = NewMenuAction(this, "mnuDelete", QKeySequence(Qt::Key_Delete));
    mnuUsed = NewMenuAction(this, "mnuUsed");
    mnuNewFolder = NewMenuAction(this, "mnuNewFolder");
    mnuRenameFolder = NewMenuAction(this, "mnuRenameFolder");
    mnuNewItem = NewMenuAction(this, "mnuNewItem");
    for (QAction* a : {mnuCut, mnuCopy, mnuPaste, mnuDuplicate, mnuDelete, mnuUsed, mnuNewFolder, mnuRenameFolder,
                       mnuNewItem}) {
        PopupMenu1->addAction(a);
        // The shortcuts work only while the tree or one of its children has the focus. With a
        // window-wide context, Ctrl+C or Delete typed in an edit field would act on the tree node
        // instead of the text.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    tvData->addActions(PopupMenu1->actions());
    tvData->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(tvData);
    splitter->addWidget(pcData);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(toolBar);
    layout->addWidget(splitter, 1);
    resize(720, 480);

    // The handlers below keep this reference, so the project object must outlive the editor.
    TQz2Project& p = Project();
    connect(tbOk, &QToolButton::clicked, this, [this] { tbOkClick(); });
    connect(tbClose, &QToolButton::clicked, this, &QDialog::reject);
    connect(mnuClose, &QAction::triggered, this, &QDialog::reject);
    connect(tbNew, &QToolButton::clicked, this, [this] { tbNewClick(); });
    connect(mnuNewItem, &QAction::triggered, this, [this] { tbNewClick(); });
    connect(tbDelete, &QToolButton::clicked, this, [this] { tbDeleteClick(); });
    connect(mnuDelete, &QAction::triggered, this, [this] { tbDeleteClick(); });
    connect(tbHelp, &QToolButton::clicked, this, [this] { Help(false, {}); });
    connect(mnuHelp1, &QAction::triggered, this, [this] { Help(false, {}); });
    connect(tvData, &QTreeWidget::currentItemChanged, this, [this] { selectionChanged(); });
    // A double click confirms only when the editor was opened to pick an object; on a folder it
    // does nothing here.
    connect(tvData, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* n) {
        if (PickMode() && tbOk->isEnabled() && IsItemNode(n))
            tbOkClick();
    });
    // The handlers test the node again although updatePopup does so too, because a shortcut can
    // trigger them without the popup ever being opened.
    connect(mnuCut, &QAction::triggered, this, [this] {
        if (CanCutNode(readOnly_, CurrentNode()))
            SetTreeClipboard(clip_, 1, CurrentNode());
    });
    connect(mnuCopy, &QAction::triggered, this, [this] {
        if (CanCopyNode(readOnly_, CurrentNode()))
            SetTreeClipboard(clip_, 2, CurrentNode());
    });
    connect(mnuPaste, &QAction::triggered, this, [this, &p] {
        if (CanPasteNode(clip_, readOnly_, CurrentNode()))
            DropTreeNode(p, clip_, CurrentNode());
    });
    connect(mnuDuplicate, &QAction::triggered, this, [this, &p] {
        if (CanDuplicateNode(readOnly_, CurrentNode()))
            DuplicateTreeItem(p, CurrentNode());
    });
    connect(mnuNewFolder, &QAction::triggered, this, [this] {
        if (CanNewFolder(readOnly_, CurrentNode()))
            NewTreeFolder(CurrentNode());
    });
    connect(mnuRenameFolder, &QAction::triggered, this, [this, &p] {
        if (CanRenameFolder(readOnly_, CurrentNode()))
            RenameFolder(p, CurrentNode(), spec_.pathField);
    });
    connect(mnuUsed, &QAction::triggered, this, [this, &p] { ShowUsedBy(p, this, CurrentNode()); });
    connect(tvData, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The node under the pointer becomes current first, so that the popup's commands act on
        // what was clicked. A click on empty space keeps the current node, and without one no
        // popup appears.
        if (QTreeWidgetItem* n = tvData->itemAt(pos))
            tvData->setCurrentItem(n);
        if (!CurrentNode())
            return;
        updatePopup();
        PopupMenu1->popup(tvData->viewport()->mapToGlobal(pos));
    });
}

TListEditor::~TListEditor()
{
    // The form's own part is gone: no selection may reach it while the
    // children are taken down.
    tvData->blockSignals(true);
    for (TSubLineList& s : subLists_)
        s.list->blockSignals(true);
    // The position and the last selected id go under the section name, where Finish reads them
    // back. This has to happen here, while the child widgets still exist.
    SaveWindowPos(spec_.section, this, tvData);
    Project().SetPropertyInt(spec_.section, selectedId_);
}

QWidget* TListEditor::AddPage(const char* name)
{
    auto* page = new QWidget;
    MarkControl(page, name, CtrlKind::TabSheet);
    pcData->addTab(page, QString());
    return page;
}

void TListEditor::Finish()
{
    ApplyFormTexts(this, spec_.section);
    ApplyFormTexts(PopupMenu1, spec_.section);
    RestoreWindowPos(spec_.section, this, tvData);
    // Remembered from the last session of this editor; Setup uses it when the caller passes no
    // positive id.
    selectedId_ = Project().GetPropertyInt(spec_.section);
}

void TListEditor::SetPickMode(bool pick)
{
    // The tool bar's layout follows the action once it runs; the button
    // itself answers at once.
    ShowToolBarControl(tbOk, pick);
}
bool TListEditor::PickMode() const { return ToolBarControlShown(tbOk); }

const TQz2Item* TListEditor::CurrentItem() const { return NodeItem(tvData->currentItem()); }
QTreeWidgetItem* TListEditor::CurrentNode() const { return tvData->currentItem(); }

// Starts a session: the OK flag and the tree clipboard are cleared, then the tree is filled with
// the wanted object selected. An id of 0 or below keeps the remembered selection.
void TListEditor::Setup(int id, bool readOnly)
{
    chosen_ = false;
    clip_.Reset();
    readOnly_ = readOnly;
    if (id > 0)
        selectedId_ = id;
    if (readOnly_)
        applyReadOnly();
    FillTree(Project(), tvData, spec_.section + ".root", selectedId_, spec_.lineType, spec_.pathField);
    // Called directly so that fields and buttons are brought up to date even if filling the tree
    // signalled no change of the current item.
    selectionChanged();
}

// Disables every edit, button, combo box and action below the dialog, then turns back on what is
// needed to browse, choose, close and get help. The order matters: tool buttons are
// QAbstractButtons too, so the sweep also hits OK, Close and Help. Controls created after this
// call are not reached.
void TListEditor::applyReadOnly()
{
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w))
            w->setEnabled(false);
    for (QAction* a : findChildren<QAction*>())
        a->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{tvData, tbOk, tbClose, tbHelp})
        w->setEnabled(true);
    mnuClose->setEnabled(true);
    mnuHelp1->setEnabled(true);
}

// Takes over the new current node. For an object, its line is loaded into caption, fields and
// sub-line lists, in that order; for a folder or no node, the pages are hidden and the selected id
// falls back to the spec's value for no object. Buttons are updated last, when the lists already
// have their current rows.
void TListEditor::selectionChanged()
{
    const TQz2Item* it = CurrentItem();
    if (it) {
        selectedId_ = it->id;
        const TQz2Line line(Project().GetLine(it->lineIndex));
        {
            // The assignment yields loading_ itself, so the guard refers to the flag and clears it
            // when the block is left, also by an exception. While it is set, Store returns early
            // and a half-filled form can't overwrite the line.
            struct Guard {
                bool& flag;
                ~Guard() { flag = false; }
            } guard{loading_ = true};
            if (caption_)
                caption_->setText(ToQ(line.GetPathName(spec_.pathField)));
            LoadObject(line);
            // An unchanged text sends no change: mark every loaded field.
            for (const auto& [edit, marker] : markers_)
                marker(edit);
            FillSubLines();
        }
        pcData->setVisible(true);
        if (focusCaption_ && caption_)
            FocusNewCaption(caption_);
    } else {
        selectedId_ = spec_.noObjectId;
        ShowNoObject();
    }
    // The request from tbNewClick is good for one selection only; otherwise each later selection
    // would pull the focus into the caption.
    focusCaption_ = false;
    UpdateButtons();
}

void TListEditor::ShowNoObject()
{
    pcData->setVisible(false);
}

void TListEditor::UpdateButtons()
{
    QTreeWidgetItem* node = CurrentNode();
    tbOk->setEnabled(CurrentItem() != nullptr);
    tbNew->setEnabled(!readOnly_ && node);
    tbDelete->setEnabled(!readOnly_ && node && node != TreeRoot(tvData));
    const bool object = CurrentItem() != nullptr;
    for (TSubLineList& s : subLists_) {
        const bool row = s.list->currentItem() != nullptr;
        s.add->setEnabled(!readOnly_ && object);
        s.edit->setEnabled(!readOnly_ && object && row);
        s.del->setEnabled(!readOnly_ && object && row);
        // With three rows, position 0 allows only Down, 1 allows both and 2 only Up. Without a
        // current row the position is -1 and both stay off.
        const int at = row ? s.list->indexOfTopLevelItem(s.list->currentItem()) : -1;
        if (s.up)
            s.up->setEnabled(!readOnly_ && object && at > 0);
        if (s.down)
            s.down->setEnabled(!readOnly_ && object && at >= 0 && at < s.list->topLevelItemCount() - 1);
    }
}

// Cut, Copy, Paste, Duplicate and Delete are greyed out when they don't apply, while the remaining
// entries are hidden.
void TListEditor::updatePopup()
{
    QTreeWidgetItem* node = CurrentNode();
    mnuCut->setEnabled(CanCutNode(readOnly_, node));
    mnuCopy->setEnabled(CanCopyNode(readOnly_, node));
    mnuPaste->setEnabled(CanPasteNode(clip_, readOnly_, node));
    mnuDuplicate->setEnabled(CanDuplicateNode(readOnly_, node));
    mnuDelete->setEnabled(CanDeleteNode(readOnly_, node));
    mnuUsed->setVisible(IsTreeNodeUsed(Project(), false, node));
    mnuNewFolder->setVisible(CanNewFolder(readOnly_, node));
    mnuRenameFolder->setVisible(CanRenameFolder(readOnly_, node));
    mnuNewItem->setVisible(CanNewItem(readOnly_, node));
}

std::string TListEditor::PathWith(const std::string& caption) const
{
    // The folders come from the current node and only the last part from the argument, so the path
    // is right even while the node still shows its old caption.
    return TQz2Line::JoinPath(TreeAncestors(CurrentNode()), caption);
}

// Rebuilds the current object's line from the controls and writes it. The stored line is read
// afresh and handed to BuildLine, so a subclass can carry over fields it has no control for.
// Nothing is written while loading, in read-only mode or when a folder is selected.
void TListEditor::Store()
{
    const TQz2Item* it = CurrentItem();
    if (!it || loading_ || readOnly_)
        return;
    TQz2Project& p = Project();
    const TQz2Line current(p.GetLine(it->lineIndex));
    p.SetLineWithHistory(it->id, spec_.lineType, it->lineIndex, BuildLine(current));
}

void TListEditor::WatchField(QWidget* field)
{
    // Puts the field under eventFilter, which shows its help on focus and turns Enter into a step
    // to the next control.
    field->installEventFilter(this);
}

void TListEditor::BindCaption(QLineEdit* edit)
{
    caption_ = edit;
    // Qt calls slots in the order they were connected, so Store runs before the node is renamed
    // below.
    BindEdit(edit);
    connect(edit, &QLineEdit::textEdited, this, [this, edit] {
        if (QTreeWidgetItem* node = CurrentNode(); node && CurrentItem() && !loading_)
            node->setText(0, edit->text());
    });
}

// The two signals differ on purpose. textChanged also fires when a load sets the text, so the
// marker follows every change; textEdited fires only for typing and other user edits, so loading a
// field doesn't store it. The marker is also kept in markers_ for selectionChanged to run after a
// load.
void TListEditor::BindEdit(QLineEdit* edit, std::function<void(QWidget*)> marker)
{
    InstallKeyFilter(edit);
    WatchField(edit);
    if (marker) {
        connect(edit, &QLineEdit::textChanged, this, [edit, marker] { marker(edit); });
        markers_.emplace_back(edit, marker);
    }
    connect(edit, &QLineEdit::textEdited, this, [this] { Store(); });
}

void TListEditor::BindCheck(QCheckBox* box)
{
    WatchField(box);
    // clicked is not emitted by setChecked, so loading the box doesn't store the line.
    connect(box, &QCheckBox::clicked, this, [this] { Store(); });
}

// Handles focus and keys for the tree, the sub-line lists and the watched fields. Returning true
// consumes a key; whatever isn't handled goes on to QDialog.
bool TListEditor::eventFilter(QObject* watched, QEvent* event)
{
    // The control's object name selects the help topic, so a control without a name shows none.
    // The event itself is not consumed and the control still gets its focus.
    if (event->type() == QEvent::FocusIn && watched != tvData && !watched->objectName().isEmpty())
        Help(true, watched->objectName().toStdString());
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == tvData) {
        if (key->key() == Qt::Key_F5) {
            SortTree(tvData);
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    for (TSubLineList& s : subLists_) {
        if (watched != s.list)
            continue;
        if (isEnter(key)) {
            editSubLine(s);
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            deleteSubLine(s);
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    // Only watched fields get this far. The key is consumed, so Enter moves on to the next control
    // and doesn't press a default button of the dialog.
    if (isEnter(key)) {
        focusNextChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TListEditor::tbOkClick()
{
    if (!CurrentItem())
        return;
    // RunListEditor reads this flag afterwards; Setup clears it, so leaving by Close or Escape
    // reports no choice.
    chosen_ = true;
    accept();
}

void TListEditor::tbNewClick()
{
    QTreeWidgetItem* node = CurrentNode();
    if (readOnly_ || !node)
        return;
    TQz2Project& p = Project();
    QTreeWidgetItem* folder = FolderOfNode(node);
    const int id = p.NewID();
    // Set before the object is added, because its node becomes current during that call and
    // selectionChanged then consumes the flag. If adding fails, it is withdrawn so that the next
    // ordinary selection doesn't jump to the caption.
    focusCaption_ = true;
    if (!AddTreeObject(p, NewLineText(id, NodeFolderPath(folder)), id, 0, folder, {}, spec_.lineType))
        focusCaption_ = false;
    else
        SetTreeImageIndex(CurrentNode(), kImageItem);
    pcData->setCurrentIndex(0);
}

void TListEditor::tbDeleteClick()
{
    QTreeWidgetItem* node = CurrentNode();
    if (readOnly_ || !node || node == TreeRoot(tvData))
        return;
    // Sub-lines name their owner in field 3, the same field FillSubLines compares. Each sub type
    // needs its own entry: two types give {3, 3}.
    const std::vector<int> ownerFields(spec_.subTypes.size(), 3);
    // The clipboard may refer to a node that has just been deleted, so it is emptied after a
    // successful delete.
    if (DeleteTreeNode(Project(), node, ownerFields, spec_.subTypes, spec_.deleteDependants, true, true, true))
        clip_.Reset();
}

// The edit is only laid out here; it stores nothing until BindEdit or BindCaption connects it.
QLineEdit* TListEditor::AddEditRow(QWidget* page, QFormLayout* form, const char* labelName, const char* editName,
                                   QLabel*& label)
{
    label = NewControl<QLabel>(page, labelName, CtrlKind::Label);
    auto* e = NewControl<QLineEdit>(page, editName, CtrlKind::Edit);
    form->addRow(label, e);
    return e;
}

// --- Sub-lines -------------------------------------------------------------------------

QTreeWidget* TListEditor::NewSubLineView(QWidget* page, int columns)
{
    auto* v = NewControl<QTreeWidget>(page, "lvItems", CtrlKind::ListView);
    v->setColumnCount(columns);
    v->setRootIsDecorated(false);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return v;
}

TSubLineList& TListEditor::AddSubLines(TSubLineList list)
{
    subLists_.push_back(std::move(list));
    TSubLineList& s = subLists_.back();
    // The handlers capture the position and not a reference, because adding further lists may move
    // the entries in memory. Entries must therefore keep their positions once added.
    const size_t k = subLists_.size() - 1;
    s.list->installEventFilter(this);
    // The index column is the handle of Edit and Delete; the user need not see it.
    s.list->setColumnHidden(s.list->columnCount() - 1, true);
    connect(s.add, &QPushButton::clicked, this, [this, k] { addSubLine(subLists_[k]); });
    connect(s.edit, &QPushButton::clicked, this, [this, k] { editSubLine(subLists_[k]); });
    connect(s.del, &QPushButton::clicked, this, [this, k] { deleteSubLine(subLists_[k]); });
    connect(s.list, &QTreeWidget::itemDoubleClicked, this, [this, k] { editSubLine(subLists_[k]); });
    if (s.up)
        connect(s.up, &QPushButton::clicked, this, [this, k] { moveSubLine(subLists_[k], true); });
    if (s.down)
        connect(s.down, &QPushButton::clicked, this, [this, k] { moveSubLine(subLists_[k], false); });
    connect(s.list, &QTreeWidget::currentItemChanged, this, [this] {
        // While the rows are being filled their signals are ignored; selectionChanged updates the
        // buttons once at the end.
        if (!loading_)
            UpdateButtons();
    });
    return s;
}

// The index is written after the callback, so it wins over anything the callback puts in the last
// column.
void TListEditor::fillRow(TSubLineList& s, QTreeWidgetItem* row, int lineIndex)
{
    s.fillRow(row, TQz2Line(Project().GetLine(lineIndex)), lineIndex);
    row->setText(s.list->columnCount() - 1, QString::number(lineIndex));
}

// Rebuilds each list by scanning the project's lines, from index 1, for those of its sub type
// whose field 3 is the current object's id. Without a current object the lists are just emptied.
void TListEditor::FillSubLines()
{
    const TQz2Item* it = CurrentItem();
    const TQz2Project& p = Project();
    // selectionChanged calls this with the flag already set; restoring the old value instead of
    // clearing it keeps the rest of that load protected.
    const bool wasLoading = loading_;
    loading_ = true;
    for (TSubLineList& s : subLists_) {
        ClearListView(s.list);
        if (!it)
            continue;
        QList<QTreeWidgetItem*> rows;
        for (int i = 1; i < p.LineCount(); ++i)
            if (p.IDIndex.GetType(i) == s.subType && p.IDIndex.GetField3(i) == it->id) {
                auto* row = new QTreeWidgetItem;
                fillRow(s, row, i);
                rows.push_back(row);
            }
        if (s.sortByCaption)
            std::stable_sort(rows.begin(), rows.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
                return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
            });
        s.list->addTopLevelItems(rows);
        if (!rows.isEmpty())
            s.list->setCurrentItem(rows.front());
    }
    loading_ = wasLoading;
}

// The dialog works on a line index, so a provisional line is added first and removed again when
// the dialog returns an empty text. On success the built text replaces it, and the row is appended
// at the end, also in a list sorted by caption, until the list is next filled.
void TListEditor::addSubLine(TSubLineList& s)
{
    const TQz2Item* it = CurrentItem();
    if (!it || readOnly_)
        return;
    // The id is copied before the project changes and the dialog runs, so the item pointer isn't
    // needed afterwards.
    const int ownerId = it->id;
    TQz2Project& p = Project();
    const int index = p.AddLine(s.provisional(ownerId), false);
    const std::string built = s.dialog(this, index);
    if (built.empty()) {
        p.DeleteLine(index, false);
        return;
    }
    p.SetLineWithHistory(ownerId, spec_.lineType, index, built);
    auto* row = new QTreeWidgetItem(s.list);
    fillRow(s, row, index);
    s.list->setCurrentItem(row);
    UpdateButtons();
}

void TListEditor::editSubLine(TSubLineList& s)
{
    const TQz2Item* it = CurrentItem();
    QTreeWidgetItem* row = s.list->currentItem();
    if (!it || !row || readOnly_)
        return;
    const int ownerId = it->id;
    TQz2Project& p = Project();
    // The hidden column is plain text: if it holds no number or an index outside the table,
    // nothing is opened.
    const std::optional<int> index = ParseInt(FromQ(row->text(s.list->columnCount() - 1)));
    if (!index || *index < 0 || *index >= p.LineCount())
        return;
    const std::string built = s.dialog(this, *index);
    if (built.empty())
        return;
    p.SetLineWithHistory(ownerId, spec_.lineType, *index, built);
    fillRow(s, row, *index);
}

void TListEditor::deleteSubLine(TSubLineList& s)
{
    QTreeWidgetItem* row = s.list->currentItem();
    if (readOnly_ || !CurrentItem() || !row)
        return;
    TQz2Project& p = Project();
    const int index = ParseInt(FromQ(row->text(s.list->columnCount() - 1))).value_or(-1);
    // The line is copied before it is deleted, because afterDelete receives its old content. An
    // unusable index gives an empty line instead.
    const TQz2Line before(index > 0 && index < p.LineCount() ? p.GetLine(index) : std::string());
    if (!DeleteListItem(p, row, -1))
        return;
    if (s.afterDelete)
        s.afterDelete(before);
    UpdateButtons();
}

// The order of sub-lines is their order in the object table: the two lines
// change places and the selection follows the moved one.
void TListEditor::moveSubLine(TSubLineList& s, bool up)
{
    QTreeWidgetItem* row = s.list->currentItem();
    if (readOnly_ || !CurrentItem() || !row)
        return;
    const int at = s.list->indexOfTopLevelItem(row);
    const int other = up ? at - 1 : at + 1;
    if (other < 0 || other >= s.list->topLevelItemCount())
        return;
    QTreeWidgetItem* upper = s.list->topLevelItem(std::min(at, other));
    QTreeWidgetItem* lower = s.list->topLevelItem(std::max(at, other));
    const int column = s.list->columnCount() - 1;
    const int a = ParseInt(FromQ(upper->text(column))).value_or(-1);
    const int b = ParseInt(FromQ(lower->text(column))).value_or(-1);
    TQz2Project& p = Project();
    // Both lines must lie in the table with the upper row's line first. In a list sorted by
    // caption, neighbours can stand the other way round, and then nothing is moved.
    if (a <= 0 || a >= b || b >= p.LineCount())
        return;
    p.SwapLines(a, b);
    fillRow(s, upper, a);
    fillRow(s, lower, b);
    s.list->setCurrentItem(up ? upper : lower);
    UpdateButtons();
}

} // namespace qz

namespace qz {

// Runs one session and returns the selected id even when the dialog was cancelled, so the caller
// has to look at chosen before using it as a choice. Pick mode is set before the dialog is shown,
// since it decides whether OK is visible and whether a double click confirms.
int RunListEditor(TListEditor& editor, bool pick, int id, bool readOnly, bool& chosen)
{
    editor.SetPickMode(pick);
    editor.Setup(id, readOnly);
    CurrentUi().ShowModal(editor);
    chosen = editor.Chosen();
    return editor.GetSelectedId();
}

} // namespace qz
