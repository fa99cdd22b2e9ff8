/*
 * Builds and drives the tree half of a client-page editor whose line types, kinds and keys come
 * from a TItemTreeTypes table. The project's lines are the data; the tree mirrors them, and each
 * node below the root carries an item with its line index. An edit therefore changes both the
 * project and the tree, then ends in SelectionChanged() or UpdateEnabling(). SelectionChanged()
 * passes the selected item to the subclass, and UpdateEnabling() works out which commands apply.
 * The subclass constructs the base, fills pcData, calls FinishLayout(), and SetupTree() then fills
 * the tree.
 */
#include "editors/clientpages/itemtree.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/menu/menuline.h"
#include "core/project/qz2project.h"
#include "editors/visu/editorframe.h"
#include "forms/controls.h"
#include "forms/toolbarcontrol.h"
#include "forms/formplace.h"
#include "forms/projecttree.h"
#include "forms/templatelist.h"
#include "forms/styleicon.h"
#include "forms/treehelpers.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QAction>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace qz {

// The help pages of the twins that share this tree.
[[maybe_unused]] constexpr const char* kHelpKeys[] = {"menu", "query"};


namespace {

// The help pages of the editors built on this tree.
[[maybe_unused]] const char* const kHelpKeys[] = {"menu"};

// Creates a menu action whose shortcut works in the whole window. A disabled action ignores its
// shortcut, so the states set in UpdateEnabling() govern the keyboard as well as the menus.
QAction* action(QWidget* form, const char* name, const char* shortcut = nullptr)
{
    QAction* a = visu::NewMenuAction(form, name);
    if (shortcut)
        a->setShortcut(QKeySequence(ToQ(shortcut)));
    a->setShortcutContext(Qt::WindowShortcut);
    // The form must own the action in its action list, otherwise the shortcut would depend on the
    // popup menu the action sits in.
    form->addAction(a);
    return a;
}

QMenu* submenu(QWidget* form, const char* name)
{
    auto* m = new QMenu(form);
    MarkControl(m, name, CtrlKind::MenuItem);
    return m;
}

} // namespace

// Creates the toolbar, tree and menus and wires them, but loads nothing: LoadItem() and
// ShowNoItem() are pure virtual and the subclass does not exist yet at this point, so no selection
// may be processed here.
TItemTreeEditor::TItemTreeEditor(const TItemTreeTypes& types, QWidget* owner) : QDialog(owner), types_(types)
{
    frame_ = visu::BuildEditorFrame(this);
    const visu::TEditorFrame& frame = frame_;
    mnuHelp1 = frame.mnuHelp1;
    mnuClose = frame.mnuClose;
    tbOk = AddToolButton(frame.toolBar, "tbOk");
    tbClose = AddToolButton(frame.toolBar, "tbClose");
    frame.toolBar->addSeparator();
    tbNew = AddToolButton(frame.toolBar, "tbNew");
    tbDelete = AddToolButton(frame.toolBar, "tbDelete");
    tbUp = AddToolButton(frame.toolBar, "tbUp");
    tbDown = AddToolButton(frame.toolBar, "tbDown");
    frame.toolBar->addSeparator();
    tbHelp = AddToolButton(frame.toolBar, "tbHelp");

    tvData = NewControl<QTreeWidget>(this, "tvData", CtrlKind::TreeView);
    tvData->setHeaderHidden(true);
    tvData->setSortingEnabled(false);
    tvData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvData->setContextMenuPolicy(Qt::CustomContextMenu);
    pcData = NewControl<QTabWidget>(this, "pcData", CtrlKind::PageControl);

    miNew = submenu(this, "miNew");
    // newEntries grows in step with types_.kinds, because UpdateEnabling() pairs the two by
    // position. The kind is captured by value, since the loop's reference is gone when the action
    // fires.
    for (const TItemTreeTypes::Kind& k : types_.kinds) {
        QAction* a = visu::NewMenuAction(this, k.entry);
        miNew->addAction(a);
        newEntries.push_back(a);
        connect(a, &QAction::triggered, this, [this, kind = k.kind] { NewItem(kind); });
    }
    miNew->addSeparator();
    mnuImport = action(this, "mnuImport", "Ctrl+I");
    miNew->addAction(mnuImport);
    tbNew->setMenu(miNew);
    // With InstantPopup a press on the button opens miNew at once, so tbNew needs no click handler
    // of its own; the entries do the work.
    tbNew->setPopupMode(QToolButton::InstantPopup);
    miNewTemplate = submenu(this, "miNewTemplate");
    mnuTemplate = action(this, "mnuTemplate");
    mnuDelete = action(this, "mnuDelete", "Del");
    mnuDuplicate = action(this, "mnuDuplicate");
    mnuCut = action(this, "mnuCut", "Ctrl+X");
    mnuCopy = action(this, "mnuCopy", "Ctrl+C");
    mnuPaste = action(this, "mnuPaste", "Ctrl+V");
    mnuUp = action(this, "mnuUp", "Ctrl+U");
    mnuDown = action(this, "mnuDown", "Ctrl+D");
    mnuOut = action(this, "mnuOut");
    mnuIn = action(this, "mnuIn");
    mnuUsed = action(this, "mnuUsed");
    mnuPreview = action(this, "mnuPreview");
    miExport = submenu(this, "miExport");
    mnuExportWithSym = action(this, "mnuExportWithSym");
    mnuExportWithoutSym = action(this, "mnuExportWithoutSym");
    mnuExportGlobalLib = action(this, "mnuExportGlobalLib");
    mnuSaveAsTemplate = action(this, "mnuSaveAsTemplate");
    miExport->addAction(mnuExportWithSym);
    miExport->addAction(mnuExportWithoutSym);
    miExport->addAction(mnuExportGlobalLib);
    mnuExportSeparator = miExport->addSeparator();
    miExport->addAction(mnuSaveAsTemplate);

    PopupMenu1 = submenu(this, "PopupMenu1");
    MarkControl(PopupMenu1, "PopupMenu1", CtrlKind::Other);
    PopupMenu1->addMenu(miNew);
    PopupMenu1->addMenu(miNewTemplate);
    PopupMenu1->addAction(mnuTemplate);
    PopupMenu1->addSeparator();
    for (QAction* a : {mnuCut, mnuCopy, mnuPaste, mnuDuplicate, mnuDelete})
        PopupMenu1->addAction(a);
    PopupMenu1->addSeparator();
    for (QAction* a : {mnuUp, mnuDown, mnuOut, mnuIn, mnuUsed, mnuPreview})
        PopupMenu1->addAction(a);
    PopupMenu1->addMenu(miExport);

    // chosen_ is what tells a caller that an item was picked; GetSelectedId() alone follows the
    // selection whichever way the dialog ends.
    connect(tbOk, &QToolButton::clicked, this, [this] {
        chosen_ = true;
        accept();
    });
    auto close = [this] {
        chosen_ = false;
        reject();
    };
    connect(tbClose, &QToolButton::clicked, this, close);
    connect(mnuClose, &QAction::triggered, this, close);
    auto help = [this] {
        const char* helpKey = types_.helpKey; // one of kHelpKeys
        App().ShowHelp(helpKey);
    };
    connect(tbHelp, &QToolButton::clicked, this, help);
    connect(mnuHelp1, &QAction::triggered, this, help);
    connect(tbDelete, &QToolButton::clicked, this, [this] { DeleteItem(); });
    connect(mnuDelete, &QAction::triggered, this, [this] { DeleteItem(); });
    connect(mnuDuplicate, &QAction::triggered, this, [this] { DuplicateItem(); });
    connect(mnuCut, &QAction::triggered, this, [this] { CutItem(); });
    connect(mnuCopy, &QAction::triggered, this, [this] { CopyItem(); });
    connect(mnuPaste, &QAction::triggered, this, [this] { PasteItem(); });
    connect(tbUp, &QToolButton::clicked, this, [this] { MoveUp(); });
    connect(mnuUp, &QAction::triggered, this, [this] { MoveUp(); });
    connect(tbDown, &QToolButton::clicked, this, [this] { MoveDown(); });
    connect(mnuDown, &QAction::triggered, this, [this] { MoveDown(); });
    connect(mnuOut, &QAction::triggered, this, [this] {
        if (node_)
            tvData->expandRecursively(tvData->indexFromItem(node_));
    });
    // The expanded state decides whether mnuIn is shown, so folding a branch has to refresh the
    // commands. The itemExpanded and itemCollapsed handlers below do the same for folding by mouse
    // or keyboard.
    connect(mnuIn, &QAction::triggered, this, [this] {
        if (node_)
            node_->setExpanded(false);
        UpdateEnabling();
    });
    connect(mnuUsed, &QAction::triggered, this, [this] { ShowUsedBy(Project(), this, node_); });
    connect(mnuSaveAsTemplate, &QAction::triggered, this, [this] { SaveAsTemplate(); });
    connect(mnuTemplate, &QAction::triggered, this, [this] { EditTemplates(); });
    connect(mnuImport, &QAction::triggered, this, [this] {
        if (mnuImport->isEnabled())
            ImportPackage();
    });
    // Export, import and preview end in virtual hooks that do nothing in the base class. The
    // number is the mode handed to ExportItem(): 1 with symbols, 2 without, 3 for the global
    // library.
    connect(mnuExportWithSym, &QAction::triggered, this, [this] { ExportItem(1); });
    connect(mnuExportWithoutSym, &QAction::triggered, this, [this] { ExportItem(2); });
    connect(mnuExportGlobalLib, &QAction::triggered, this, [this] { ExportItem(3); });
    connect(mnuPreview, &QAction::triggered, this, [this] { PreviewPage(); });
    connect(tvData, &QTreeWidget::currentItemChanged, this, [this] { SelectionChanged(); });
    connect(tvData, &QTreeWidget::itemExpanded, this, [this] { UpdateEnabling(); });
    connect(tvData, &QTreeWidget::itemCollapsed, this, [this] { UpdateEnabling(); });
    // A right click first selects the node under the pointer, so the popup acts on what was
    // clicked. A click on empty space keeps the previous selection, and without a selected node no
    // menu appears.
    connect(tvData, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (QTreeWidgetItem* n = tvData->itemAt(pos))
            tvData->setCurrentItem(n);
        if (!node_)
            return;
        UpdateEnabling();
        PopupMenu1->popup(tvData->viewport()->mapToGlobal(pos));
    });
    // A double click counts as OK only where tbOk is shown and enabled, which UpdateEnabling()
    // limits to a page with an ID. It goes through click() so that chosen_ is set by the same
    // handler.
    connect(tvData, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (ToolBarControlShown(tbOk) && tbOk->isEnabled())
            tbOk->click();
    });

    // The ID selected when the editor was last closed, -1 if there was none. SetupTree() falls
    // back on it when it gets no ID above 0.
    remembered_ = Project().GetPropertyIntDef(types_.section, -1);
    clip_.Reset();
}

// Stores the window position and the selected ID for the next start. The subclass part is already
// destroyed here, so nothing in this body may lead to one of its virtual methods.
TItemTreeEditor::~TItemTreeEditor()
{
    SaveWindowPos(types_.section, this, tvData);
    Project().SetPropertyInt(types_.section, remembered_);
}

// Completes the window once the subclass has added its detail pages to pcData.
void TItemTreeEditor::FinishLayout()
{
    pcData->setVisible(false);
    visu::LayOutEditor(this, frame_, tvData, pcData);
    pcData->setVisible(true);
    // The default size comes before RestoreWindowPos(), so that a stored position can replace it.
    resize(900, 600);
    ApplyFormTexts(this, types_.section);
    RestoreWindowPos(types_.section, this, tvData);
}


// The root carries no item, so it does not count as a page; callers that accept the root test for
// it separately.
bool TItemTreeEditor::isPage(const QTreeWidgetItem* node) const
{
    const TQz2Item* it = NodeItem(node);
    return it && it->extra == types_.pageKind;
}

int TItemTreeEditor::SelectedKind() const
{
    const TQz2Item* it = NodeItem(node_);
    return it ? it->extra : -1;
}

const TQz2Item* TItemTreeEditor::SelectedItem() const { return NodeItem(node_); }

QIcon TItemTreeEditor::ImageIcon(int image) const
{
    const QStyle::StandardPixmap pixmap = image == 0   ? QStyle::SP_DirHomeIcon
                                          : image == 1 ? QStyle::SP_DirIcon
                                          : image == 8 ? QStyle::SP_CommandLink
                                                       : QStyle::SP_FileIcon;
    return StyleIcon(pixmap, style());
}

// Without an image function in the type table each kind gets kImageItem. The index is stored on
// the node beside the icon, so both have to be set together.
void TItemTreeEditor::setImage(QTreeWidgetItem* node, int kind)
{
    const int image = types_.image ? types_.image(kind) : kImageItem;
    SetTreeImageIndex(node, image);
    node->setIcon(0, ImageIcon(image));
}

// Turns one project line into a node. Fields 2 to 5 are the ID, the parent's ID, the kind and the
// caption: "12001|57|40|2|Start" becomes item 57 of kind 2 below page 40, shown as "Start". The
// caller picks the parent node; field 3 is only recorded in the item.
QTreeWidgetItem* TItemTreeEditor::addItemNode(QTreeWidgetItem* parent, int lineIndex)
{
    TQz2Project& p = Project();
    TokenDelimiterScope scope('|');
    TQz2Line l(p.GetLine(lineIndex));
    auto item = std::make_unique<TQz2Item>();
    item->id = l.GetIntDef(2, 0);
    item->value = l.GetIntDef(3, 0);
    item->lineIndex = lineIndex;
    item->lineType = types_.itemType;
    item->extra = l.GetIntDef(4, 0);
    // Read before the item is moved into the node, because the pointer is empty afterwards.
    const int kind = item->extra;
    QTreeWidgetItem* node = AddTreeNode(parent, l.GetStr(5), std::move(item));
    setImage(node, kind);
    return node;
}

QTreeWidgetItem* TItemTreeEditor::findNode(int id) const
{
    for (QTreeWidgetItemIterator it(tvData); *it; ++it)
        if (const TQz2Item* item = NodeItem(*it); item && item->id == id)
            return *it;
    return nullptr;
}

// Prepares the editor for showing. The clipboard is reset before BuildTree() because it points at
// a tree node, and clearing the tree destroys the nodes. An ID of 0 or less leaves the remembered
// selection in place.
void TItemTreeEditor::SetupTree(int id)
{
    chosen_ = false;
    clip_.Reset();
    if (id > 0)
        remembered_ = id;
    BuildTree();
    BuildTemplateMenu();
}

// Rebuilds the whole tree from the project lines and selects the remembered item, or the root if
// that item no longer exists.
void TItemTreeEditor::BuildTree()
{
    TQz2Project& p = Project();
    // Clearing the tree changes the selection; the item to select is kept.
    const int wanted = remembered_;
    // Blocks the tree's signals until the method returns, so neither clear() nor setCurrentItem()
    // reaches SelectionChanged(). That is why it is called by hand at the end.
    const QSignalBlocker quiet(tvData);
    const menu::TItemIndex index = menu::BuildItemIndex(p, types_.itemType);
    std::vector<QTreeWidgetItem*> nodes(index.entries.size(), nullptr);
    QTreeWidgetItem* select = nullptr;
    QTreeWidgetItem* root = nullptr;
    {
        TreeFillScope fill(tvData, false); // the menu keeps the table order
        tvData->setSortingEnabled(false);
        // The old node is about to be destroyed by clear(), so the pointer is dropped first.
        node_ = nullptr;
        tvData->clear();
        root = AddTreeRoot(tvData, App().GetText(types_.section, "root"));
        SetTreeImageIndex(root, 0);
        root->setIcon(0, ImageIcon(0));
        // Depth first from the top level; each item once, so a parent cycle
        // in a damaged file cannot recurse. Items no top-level page reaches
        // stand at the end of the root, where they can be mended.
        std::vector<int> unreached;
        const std::vector<int> order = menu::TreeOrder(index, &unreached);
        // Inverts the child lists: parentOf[c] is the position of c's parent in index.entries, or
        // -1. If entry 0 has the children 3 and 5, parentOf[3] and parentOf[5] become 0.
        std::vector<int> parentOf(index.entries.size(), -1);
        for (size_t k = 0; k < index.children.size(); ++k)
            for (int c : index.children[k])
                parentOf[size_t(c)] = int(k);
        // Adds entry k below its parent's node. It goes to the root when asked to, when it has no
        // known parent, or when the parent's node has not been created yet, so the order of the
        // calls matters: parents first.
        auto place = [&](int k, bool atRoot) {
            QTreeWidgetItem* parent = atRoot || parentOf[size_t(k)] < 0 || !nodes[size_t(parentOf[size_t(k)])]
                                          ? root
                                          : nodes[size_t(parentOf[size_t(k)])];
            nodes[size_t(k)] = addItemNode(parent, index.entries[size_t(k)].line);
            if (wanted > 0 && index.entries[size_t(k)].id == wanted)
                select = nodes[size_t(k)];
        };
        for (int k : order)
            place(k, index.entries[size_t(k)].parent == 0);
        for (int k : unreached)
            place(k, true);
    }
    tvData->setSortingEnabled(false);
    root->setExpanded(true);
    QTreeWidgetItem* target = select ? select : root;
    // Opens every ancestor of the target, so that the selected item is visible even deep in the
    // tree.
    for (QTreeWidgetItem* a = target->parent(); a; a = a->parent())
        a->setExpanded(true);
    tvData->setCurrentItem(target);
    tvData->scrollToItem(target);
    SelectionChanged();
}

// Brings node_, the remembered ID and the detail pages into line with the tree's current node. On
// the root, or with nothing selected, the ID becomes -1 and the detail pages are hidden.
void TItemTreeEditor::SelectionChanged()
{
    node_ = tvData->currentItem();
    if (const TQz2Item* it = NodeItem(node_)) {
        remembered_ = it->id;
        // loading_ stays true while LoadItem() fills the controls, so that a subclass can tell
        // these changes from the user's input.
        loading_ = true;
        LoadItem(*it);
        loading_ = false;
        if (pcData->currentIndex() < 0)
            pcData->setCurrentIndex(0);
        pcData->setEnabled(true);
        pcData->setVisible(true);
    } else {
        remembered_ = -1;
        ShowNoItem();
        pcData->setEnabled(false);
        pcData->setVisible(false);
    }
    // NewItem() and NewFromTemplate() set newItem_ before they select their node. The flag is used
    // up here, so the caption gets the focus once and not on later selections.
    if (newItem_) {
        newItem_ = false;
        pcData->setCurrentIndex(0);
        FocusCaption();
    }
    UpdateEnabling();
}

// Derives the state of each command from the selected node, the clipboard and the template menu.
// It must run after anything that changes one of these; PasteItem() even relies on the state set
// here as its own check.
void TItemTreeEditor::UpdateEnabling()
{
    TQz2Project& p = Project();
    QTreeWidgetItem* root = TreeRoot(tvData);
    const TQz2Item* it = NodeItem(node_);
    const bool atRoot = node_ && node_ == root;
    const bool page = isPage(node_);
    const bool pageWithId = page && it->id > 0;
    const bool canNew = atRoot || page;
    tbNew->setEnabled(canNew);
    miNew->setEnabled(canNew);
    miNew->menuAction()->setEnabled(canNew);
    // A page can be created wherever something new is allowed; the other kinds need a selected
    // page with an ID, as the root holds pages only.
    for (size_t k = 0; k < newEntries.size(); ++k)
        newEntries[k]->setEnabled(types_.kinds[k].kind == types_.pageKind || pageWithId);
    mnuImport->setEnabled(pageWithId);
    const bool other = node_ && !atRoot;
    tbDelete->setEnabled(other);
    mnuDelete->setEnabled(other);
    mnuCut->setEnabled(other);
    mnuCopy->setEnabled(other);
    const TQz2Item* clipItem = NodeItem(clip_.node);
    // A page accepts whatever is on the clipboard, while the root accepts only a page.
    mnuPaste->setEnabled(clip_.operation != TTreeClipItem::None && clip_.node &&
                         (page || (atRoot && clipItem && clipItem->extra == types_.pageKind)));
    mnuDuplicate->setEnabled(it != nullptr);
    QTreeWidgetItem* parent = node_ ? node_->parent() : nullptr;
    const int at = parent ? parent->indexOfChild(node_) : -1;
    const bool up = it && at > 0 && NodeItem(parent->child(at - 1));
    // at is -1 without a parent, so at >= 0 also guarantees that parent may be used. With three
    // siblings, position 2 fails at + 1 < 3 and cannot move down.
    const bool down = it && at >= 0 && at + 1 < parent->childCount() && NodeItem(parent->child(at + 1));
    tbUp->setEnabled(up);
    mnuUp->setVisible(up);
    mnuUp->setEnabled(up);
    tbDown->setEnabled(down);
    mnuDown->setVisible(down);
    mnuDown->setEnabled(down);
    const bool children = node_ && node_->childCount() > 0;
    mnuOut->setVisible(children);
    mnuIn->setVisible(children && node_->isExpanded());
    mnuUsed->setVisible(it && CountUsedInBranch(p, node_, false) > 0);
    mnuPreview->setVisible(page);
    mnuPreview->setEnabled(page);
    mnuExportWithSym->setVisible(page);
    mnuExportWithoutSym->setVisible(page);
    mnuExportGlobalLib->setVisible(it != nullptr);
    mnuSaveAsTemplate->setVisible(it != nullptr);
    mnuExportSeparator->setVisible(page && it);
    miExport->menuAction()->setVisible(it != nullptr);
    // Without template lines both template commands disappear, since there is nothing to insert or
    // edit.
    const bool templates = !miNewTemplate->actions().isEmpty();
    miNewTemplate->menuAction()->setVisible(templates);
    miNewTemplate->menuAction()->setEnabled(canNew);
    mnuTemplate->setVisible(templates);
    for (QAction* a : miNewTemplate->actions()) {
        const int kind = a->property("qzKindOfTemplate").toInt();
        // Kind -1 marks a template line without an item. Other templates go into a page, or at the
        // root if they are pages themselves.
        a->setEnabled(kind < 0 || page || (atRoot && kind == types_.pageKind));
    }
    tbOk->setEnabled(pageWithId);
    // Comes last so that a subclass can overrule the states set above.
    AdjustEnabling();
}

// Adds a line for a new item below the selected page or the root, then its node. Selecting the
// node triggers SelectionChanged(), which loads the item and moves the focus to its caption.
void TItemTreeEditor::NewItem(int kind)
{
    TQz2Project& p = Project();
    QTreeWidgetItem* target = node_ ? node_ : TreeRoot(tvData);
    const TQz2Item* it = NodeItem(target);
    if (!target || (it && it->extra != types_.pageKind))
        return; // only pages hold items
    if (kind != types_.pageKind && !(it && it->id > 0))
        return; // the top level holds pages only
    // A new top-level page starts with mask 1, whereas an item inside a page takes over that
    // page's field 14. A page with 6 there passes on 6; one without the field passes on 0.
    int mask = 1;
    if (it) {
        TokenDelimiterScope scope('|');
        TQz2Line l(p.GetLine(it->lineIndex));
        if (l.Count() > 0 && l.GetIntDef(1, 0) == types_.itemType)
            mask = l.GetIntDef(14, 0);
    }
    int id = 0;
    const std::string line = NewItemLine(kind, it ? it->id : 0, mask, id);
    const int index = p.AddLine(line, true);
    QTreeWidgetItem* node = addItemNode(target, index);
    target->setExpanded(true);
    newItem_ = true;
    tvData->setCurrentItem(node);
    tvData->scrollToItem(node);
}

// Deletes the selected item with its branch. The clipboard may point at a node that went with it,
// so it is emptied after a successful delete.
void TItemTreeEditor::DeleteItem()
{
    if (!NodeItem(node_))
        return;
    // Dependants on: the items' command lines go with them.
    if (DeleteTreeNode(Project(), node_, {}, {}, true, true, true, true))
        clip_.Reset();
    SelectionChanged();
}

void TItemTreeEditor::DuplicateItem()
{
    if (!NodeItem(node_) || !node_->parent())
        return;
    CopyTreeItem(Project(), node_, node_->parent(), false, true);
    Project().SetModified();
    UpdateEnabling();
}

// Only notes the node and the operation; the project and the tree stay unchanged until
// PasteItem().
void TItemTreeEditor::CutItem()
{
    if (node_ && node_ != TreeRoot(tvData))
        SetTreeClipboard(clip_, 1, node_);
    UpdateEnabling();
}

void TItemTreeEditor::CopyItem()
{
    if (node_ && node_ != TreeRoot(tvData))
        SetTreeClipboard(clip_, 2, node_);
    UpdateEnabling();
}

void TItemTreeEditor::PasteItem()
{
    if (!mnuPaste->isEnabled())
        return;
    // Read before the drop, so that the test below does not depend on what DropTreeNode() leaves
    // in clip_.
    const bool move = clip_.operation == TTreeClipItem::Cut;
    DropTreeNode(Project(), clip_, node_);
    if (!move)
        Project().SetModified();
    SelectionChanged();
}

// Swaps the item with its upper neighbour, in the project and in the tree. Children need no
// change, because they name their parent by ID and not by line.
void TItemTreeEditor::MoveUp()
{
    TQz2Item* it = NodeItem(node_);
    QTreeWidgetItem* parent = node_ ? node_->parent() : nullptr;
    if (!it || !parent)
        return;
    const int at = parent->indexOfChild(node_);
    TQz2Item* other = at > 0 ? NodeItem(parent->child(at - 1)) : nullptr;
    if (!other)
        return;
    Project().SwapLines(it->lineIndex, other->lineIndex);
    std::swap(it->lineIndex, other->lineIndex);
    QTreeWidgetItem* self = node_;
    // Taking a node out of the tree loses its expanded state, so it is kept and set again after
    // the insert.
    const bool expanded = self->isExpanded();
    // Removing the selected node would make another one current and load it into the detail pages.
    // With signals blocked, the selection can be restored unnoticed.
    tvData->blockSignals(true);
    // For the children A, B, C with C selected, at is 2: taking out C leaves A, B, and inserting
    // it at 1 gives A, C, B.
    parent->takeChild(at);
    parent->insertChild(at - 1, self);
    self->setExpanded(expanded);
    tvData->setCurrentItem(self);
    tvData->blockSignals(false);
    node_ = self;
    UpdateEnabling();
}

// The mirror of MoveUp(), except that the lower neighbour is moved up past the selected node,
// which itself stays in the tree.
void TItemTreeEditor::MoveDown()
{
    TQz2Item* it = NodeItem(node_);
    QTreeWidgetItem* parent = node_ ? node_->parent() : nullptr;
    if (!it || !parent)
        return;
    const int at = parent->indexOfChild(node_);
    QTreeWidgetItem* next = at + 1 < parent->childCount() ? parent->child(at + 1) : nullptr;
    TQz2Item* other = NodeItem(next);
    if (!other)
        return;
    Project().SwapLines(it->lineIndex, other->lineIndex);
    std::swap(it->lineIndex, other->lineIndex);
    const bool expanded = next->isExpanded();
    tvData->blockSignals(true);
    // For A, B, C with A selected, at is 0: B is taken from position 1 and inserted at 0, giving
    // B, A, C.
    parent->takeChild(at + 1);
    parent->insertChild(at, next);
    next->setExpanded(expanded);
    tvData->setCurrentItem(node_);
    tvData->blockSignals(false);
    UpdateEnabling();
}

// A template is a reference and not a copy: for item 57 the menu editor adds the line
// "12002|0|57". Later changes to the item therefore show up in what the template produces.
void TItemTreeEditor::SaveAsTemplate()
{
    const TQz2Item* it = NodeItem(node_);
    if (!it)
        return;
    Project().AddLine(std::to_string(types_.templateType) + "|0|" + std::to_string(it->id), true);
    // The rebuilt menu consists of new actions, so UpdateEnabling() has to come after it.
    BuildTemplateMenu();
    UpdateEnabling();
}

// Fills the template menu from the project's template lines, resolving each reference to the line
// index of its item. The kind is kept as a property of the action, where UpdateEnabling() reads
// it.
void TItemTreeEditor::BuildTemplateMenu()
{
    TQz2Project& p = Project();
    miNewTemplate->clear();
    for (int i = 1; i < p.LineCount(); ++i) {
        if (p.IDIndex.GetType(i) != types_.templateType)
            continue;
        const int item = p.GetObjectRef(i, 1);
        std::string caption = item > 0 ? p.GetRefCaption(i, 1) : std::string();
        int kind = -1;
        if (item > 0) {
            TokenDelimiterScope scope('|');
            kind = TQz2Line(p.GetLine(item)).GetIntDef(4, 0);
        } else {
            // A template line that refers to no item still gets an entry, with a substitute
            // caption and kind -1; choosing it does nothing.
            caption = App().GetText("word", "no_selection");
        }
        QAction* a = miNewTemplate->addAction(ToQ(caption));
        a->setProperty("qzKindOfTemplate", kind);
        connect(a, &QAction::triggered, this, [this, item] {
            if (item > 0)
                NewFromTemplate(item);
        });
    }
}

// Creates an item from the line a template refers to: the line is copied, given new IDs and a new
// parent, and added below the selected page or the root.
void TItemTreeEditor::NewFromTemplate(int lineIndex)
{
    TQz2Project& p = Project();
    QTreeWidgetItem* target = node_ ? node_ : TreeRoot(tvData);
    const TQz2Item* t = NodeItem(target);
    if (!target || (t && t->extra != types_.pageKind))
        return;
    TokenDelimiterScope scope('|');
    TQz2Line l(p.GetLine(lineIndex));
    // Goes on only if the line is still an item of this editor's type.
    if (l.GetIntDef(1, 0) != types_.itemType)
        return;
    if (!t && l.GetIntDef(4, 0) != types_.pageKind)
        return;
    const int oldId = l.GetIntDef(2, 0);
    const int newId = p.NewID();
    l.SetInt(2, newId);
    l.SetInt(3, t ? t->id : 0);
    // A short line is filled up first, so that fields 11 and 13 exist when they are set back to 0
    // and not carried over from the template.
    l.PadTo(13, "0");
    l.SetInt(11, 0);
    l.SetInt(13, 0);
    const int clients = std::min(p.ClientCount(), menu::kClientSlots);
    // Client records start at field 15, one per client. With 3 clients and a line of 16 fields,
    // fields 15 and 16 are handled and the loop stops before 17. Each record needs its own new
    // entry ID, or the copy would share it with the template's item.
    for (int s = 1; s <= clients && 14 + s <= l.Count(); ++s) {
        menu::TClientRecord r = menu::TClientRecord::Parse(l.GetStr(14 + s));
        r.SetInt(menu::TClientRecord::kEntryId, p.NewID());
        l.SetStr(14 + s, r.Text());
    }
    const int index = p.AddLine(l.GetRawText(), true);
    // Commands belong to an item by its ID, so they are copied from the old ID to the new one.
    // This precedes the selection below, which loads the item into the detail pages.
    p.CopyCommands(oldId, newId);
    QTreeWidgetItem* node = addItemNode(target, index);
    target->setExpanded(true);
    newItem_ = true;
    tvData->setCurrentItem(node);
}

// Opens the template dialog in the form that fits the template type. The dialog can change the
// template lines, so the menu is rebuilt afterwards and its new actions are enabled to suit the
// selected node.
void TItemTreeEditor::EditTemplates()
{
    TFTemplate dialog(this);
    if (types_.templateType == menu::kTemplateLine)
        dialog.SetupMenuTemplates();
    else if (types_.templateType == 12202)
        dialog.SetupQueryTemplates();
    else
        dialog.Setup(types_.templateType, -1, {});
    CurrentUi().ShowModal(dialog);
    BuildTemplateMenu();
    UpdateEnabling();
}

} // namespace qz
