/*
 * Shows logic blocks in a folder tree and, for the selected one, its inputs, outputs and commands.
 * After construction Setup must run once to set the mode and fill the tree; from then on a change
 * of selection passes through selectionChanged to LoadBlock, which refills the three lists.
 * current_ and selectedId_ hold the selection that the actions start from. Edits go into the
 * project at once, not on closing. The lists mix rows for stored lines with marker rows, told
 * apart by a negative number in the index column.
 */
#include "editors/logic/formlogik.h"

#include "forms/fitcontents.h"
#include "core/app/qz2app.h"
#include "core/app/logiccatalog.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "forms/controls.h"
#include "forms/focus.h"
#include "forms/toolbarcontrol.h"
#include "forms/formplace.h"
#include "forms/projecttree.h"
#include "forms/treehelpers.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <set>
#include <unordered_map>

namespace qz {

namespace {

// The first three are types of project lines. kCommand is the owner type in field 1 of a command,
// which is kept in the project's separate command list.
constexpr int kBlock = 20000, kInput = 20001, kOutput = 20002, kCommand = 20003;
constexpr const char* kSection = "logic";
// Markers in the last column of rows that are no line.
constexpr int kPlaceholder = -2, kUserRow = -4, kOtherUse = -3;

// The local static is built on first use, so SetListLogicLinks may be called at any point of
// start-up, whatever the order of static initialisation.
TListLogicLinks& links()
{
    static TListLogicLinks l;
    return l;
}

QAction* action(QObject* parent, const char* name)
{
    auto* a = new QAction(parent);
    MarkControl(a, name, CtrlKind::MenuItem);
    return a;
}

// Fits lvInput and lvCmd, where the index is in the last column. lvOut keeps its index in column 2
// and a block ID behind it, so its rows must not be read with this.
int rowIndex(const QTreeWidgetItem* row)
{
    return row ? row->text(row->columnCount() - 1).toInt() : -1;
}

// The number at the start of a row's caption, -1 when it has none.
int rowNumber(const QTreeWidgetItem* row)
{
    if (!row)
        return -1;
    const QString c = row->text(0);
    // "12 Reset" gives 12 and "000 Scene" gives 0; only a caption without a leading digit gives
    // -1. The number is read back from the text that rowCaption made, so that format must keep the
    // number in front.
    int n = 0, k = 0;
    while (k < c.size() && c[k].isDigit())
        n = n * 10 + c[k++].digitValue();
    return k == 0 ? -1 : n;
}

} // namespace

void SetListLogicLinks(TListLogicLinks l) { links() = std::move(l); }
const TListLogicLinks& ListLogicLinks() { return links(); }

// Builds the menus, tree, page and signal connections, but fills no tree: that waits for Setup,
// which knows the mode and the block to select.
TFLogik::TFLogik(QWidget* owner) : QDialog(owner), p_(Project())
{
    MarkControl(this, "FLogik");
    auto* menuBar = new QMenuBar(this);
    miFile = new QMenu(this);
    MarkControl(miFile, "miFile", CtrlKind::MenuItem);
    menuBar->addMenu(miFile);
    mnuHelp1 = action(this, "mnuHelp1");
    mnuClose = action(this, "mnuClose");
    miFile->addAction(mnuHelp1);
    miFile->addSeparator();
    miFile->addAction(mnuClose);

    auto* toolBar = new QToolBar(this);
    auto tool = [&](const char* name) { return AddToolButton(toolBar, name); };
    tbOk = tool("tbOk");
    tbClose = tool("tbClose");
    toolBar->addSeparator();
    tbNew = tool("tbNew");
    tbDelete = tool("tbDelete");
    toolBar->addSeparator();
    tbHelp = tool("tbHelp");
    PopupMenu2 = new QMenu(this);
    MarkControl(PopupMenu2, "PopupMenu2", CtrlKind::Other);
    tbNew->setMenu(PopupMenu2);
    tbNew->setPopupMode(QToolButton::InstantPopup);

    PopupMenu1 = new QMenu(this);
    MarkControl(PopupMenu1, "PopupMenu1", CtrlKind::Other);
    mnuCut = action(this, "mnuCut");
    mnuCopy = action(this, "mnuCopy");
    mnuPaste = action(this, "mnuPaste");
    mnuDuplicate = action(this, "mnuDuplicate");
    mnuDelete = action(this, "mnuDelete");
    mnuUsed = action(this, "mnuUsed");
    mnuNewFolder = action(this, "mnuNewFolder");
    mnuRenameFolder = action(this, "mnuRenameFolder");
    mnuHelp = action(this, "mnuHelp");
    for (QAction* a : {mnuCut, mnuCopy, mnuPaste, mnuDuplicate, mnuDelete, mnuUsed, mnuNewFolder, mnuRenameFolder, mnuHelp})
        PopupMenu1->addAction(a);
    popupSeparator = PopupMenu1->addSeparator();
    PopupMenu3 = new QMenu(this);
    MarkControl(PopupMenu3, "PopupMenu3", CtrlKind::Other);
    mnuGoto = action(this, "mnuGoto");
    PopupMenu3->addAction(mnuGoto);

    tvData = NewControl<QTreeWidget>(this, "tvData", CtrlKind::TreeView);
    tvData->setHeaderHidden(true);
    tvData->setContextMenuPolicy(Qt::CustomContextMenu);
    tvData->installEventFilter(this);

    pcData = NewControl<QTabWidget>(this, "pcData", CtrlKind::PageControl);
    tsBlock = new QWidget;
    MarkControl(tsBlock, "tsBlock", CtrlKind::TabSheet);
    pcData->addTab(tsBlock, QString());
    auto label = [&](const char* name) { return NewControl<QLabel>(tsBlock, name, CtrlKind::Label); };
    lblTitle = label("lblTitle");
    imgTitle = NewControl<QLabel>(tsBlock, "imgTitle", CtrlKind::Other);
    lblCaption = label("lblCaption");
    lblInterval = label("lblInterval");
    lblInput = label("lblInput");
    lblOut = label("lblOut");
    lblCmd = label("lblCmd");
    editCaption = NewControl<QLineEdit>(tsBlock, "editCaption", CtrlKind::Edit);
    editInterval = NewControl<QLineEdit>(tsBlock, "editInterval", CtrlKind::Edit);
    auto list = [&](const char* name) {
        auto* l = NewControl<QTreeWidget>(tsBlock, name, CtrlKind::ListView);
        // The fourth column of lvOut holds the ID of a block that uses the output. It pushes the
        // index column to second last, which is why code shared by the lists works out its own
        // "last" column.
        l->setColumnCount(name == std::string("lvOut") ? 4 : 3);
        l->setRootIsDecorated(false);
        l->setSortingEnabled(true);
        l->sortByColumn(0, Qt::AscendingOrder);
        l->installEventFilter(this);
        // Mouse presses arrive at the viewport, key presses and focus at the list itself, so
        // eventFilter needs both.
        l->viewport()->installEventFilter(this);
        return l;
    };
    lvInput = list("lvInput");
    lvOut = list("lvOut");
    for (QTreeWidget* l : {lvInput, lvOut})
        FitColumnsToContents(l);
    lvCmd = list("lvCmd");
    lvOut->hideColumn(3);
    auto button = [&](const char* name) { return NewControl<QPushButton>(tsBlock, name, CtrlKind::Button); };
    btnAddIn = button("btnAddIn");
    btnEditIn = button("btnEditIn");
    btnDelIn = button("btnDelIn");
    btnAddOut = button("btnAddOut");
    btnEditOut = button("btnEditOut");
    btnDelOut = button("btnDelOut");
    btnAddCmd = button("btnAddCmd");
    btnEditCmd = button("btnEditCmd");
    btnDelCmd = button("btnDelCmd");

    auto* page = new QVBoxLayout(tsBlock);
    auto* title = new QHBoxLayout;
    title->addWidget(imgTitle);
    title->addWidget(lblTitle, 1);
    page->addLayout(title);
    for (auto [l, e] : {std::pair{lblCaption, editCaption}, std::pair{lblInterval, editInterval}}) {
        auto* row = new QHBoxLayout;
        row->addWidget(l);
        row->addWidget(e, 1);
        page->addLayout(row);
    }
    for (auto [l, v, a, e, d] : {std::tuple{lblInput, lvInput, btnAddIn, btnEditIn, btnDelIn},
                                 std::tuple{lblOut, lvOut, btnAddOut, btnEditOut, btnDelOut},
                                 std::tuple{lblCmd, lvCmd, btnAddCmd, btnEditCmd, btnDelCmd}}) {
        page->addWidget(l);
        auto* row = new QHBoxLayout;
        row->addWidget(v, 1);
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(a);
        buttons->addWidget(e);
        buttons->addWidget(d);
        buttons->addStretch();
        row->addLayout(buttons);
        page->addLayout(row, 1);
    }
    auto* split = new QSplitter(this);
    split->addWidget(tvData);
    split->addWidget(pcData);
    split->setStretchFactor(1, 1);
    auto* main = new QVBoxLayout(this);
    main->setMenuBar(menuBar);
    main->addWidget(toolBar);
    main->addWidget(split, 1);
    resize(860, 600);

    connect(tbOk, &QToolButton::clicked, this, [this] { tbOkClick(); });
    connect(tbClose, &QToolButton::clicked, this, &QDialog::close);
    connect(mnuClose, &QAction::triggered, this, &QDialog::close);
    connect(tbDelete, &QToolButton::clicked, this, [this] { DeleteBlock(); });
    connect(mnuDelete, &QAction::triggered, this, [this] { DeleteBlock(); });
    connect(tbHelp, &QToolButton::clicked, this, [] { App().ShowHelp(kSection); });
    HelpOnF1(tbHelp);
    connect(mnuHelp1, &QAction::triggered, this, [] { App().ShowHelp(kSection); });
    connect(mnuHelp, &QAction::triggered, this, [this] {
        if (const TLogikGatter* g = gate())
            App().ShowHelp(kSection, "Bs" + std::to_string(g->ID));
    });
    connect(mnuUsed, &QAction::triggered, this, [this] { ShowUsedBy(p_, this, current_); });
    connect(mnuDuplicate, &QAction::triggered, this, [this] {
        if (DuplicateTreeItem(p_, current_))
            SortTree(tvData);
    });
    connect(mnuCut, &QAction::triggered, this, [this] { SetTreeClipboard(clip_, TTreeClipItem::Cut, current_); });
    connect(mnuCopy, &QAction::triggered, this, [this] { SetTreeClipboard(clip_, TTreeClipItem::Copy, current_); });
    connect(mnuPaste, &QAction::triggered, this, [this] {
        if (!CanPasteNode(clip_, readOnly_, current_))
            return;
        DropTreeNode(p_, clip_, current_);
        SortTree(tvData);
    });
    connect(mnuNewFolder, &QAction::triggered, this, [this] { NewTreeFolder(current_); });
    connect(mnuRenameFolder, &QAction::triggered, this, [this] { renameFolder(); });
    connect(mnuGoto, &QAction::triggered, this, [this] { mnuGotoClick(); });
    connect(tvData, &QTreeWidget::currentItemChanged, this, [this] { selectionChanged(); });
    // A double click on a block counts as OK, but only when the dialog was opened for picking and
    // an output is already chosen.
    connect(tvData, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node) {
        if (IsItemNode(node) && ToolBarControlShown(tbOk) && tbOk->isEnabled())
            tbOkClick();
    });
    connect(tvData, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (!current_)
            return;
        popupUpdate();
        PopupMenu1->popup(tvData->viewport()->mapToGlobal(at));
    });
    // textEdited fires for typing but not for setText, so LoadBlock does not save the block it is
    // just showing.
    connect(editCaption, &QLineEdit::textEdited, this, [this] { saveBlock(); });
    connect(editInterval, &QLineEdit::textEdited, this, [this] {
        MarkEditIntRange(editInterval, 0, INT32_MAX);
        saveBlock();
    });
    InstallKeyFilter(editCaption);
    InstallKeyFilter(editInterval);
    connect(btnAddIn, &QPushButton::clicked, this, [this] { btnAddInClick(); });
    connect(btnEditIn, &QPushButton::clicked, this, [this] { btnEditInClick(); });
    connect(btnDelIn, &QPushButton::clicked, this, [this] { btnDelInClick(); });
    connect(btnAddOut, &QPushButton::clicked, this, [this] { btnAddOutClick(); });
    connect(btnEditOut, &QPushButton::clicked, this, [this] { btnEditOutClick(); });
    connect(btnDelOut, &QPushButton::clicked, this, [this] { btnDelOutClick(); });
    connect(btnAddCmd, &QPushButton::clicked, this, [this] { btnAddCmdClick(); });
    connect(btnEditCmd, &QPushButton::clicked, this, [this] { btnEditCmdClick(); });
    connect(btnDelCmd, &QPushButton::clicked, this, [this] { btnDelCmdClick(); });
    for (QTreeWidget* l : {lvInput, lvOut, lvCmd}) {
        connect(l, &QTreeWidget::currentItemChanged, this, [this, l] {
            if (l == lvOut && pick_) {
                // When picking, the number in front of the caption is the result: the row "3 Q"
                // makes 3 the chosen output. Placeholder rows carry a number too and can be chosen
                // the same way.
                chosenOutput_ = rowNumber(lvOut->currentItem());
                updateButtons();
            }
            updateListButtons();
        });
        connect(l, &QTreeWidget::itemDoubleClicked, this, [this, l] {
            if (l == lvInput)
                btnEditInClick();
            else if (l == lvOut)
                btnEditOutClick();
            else
                btnEditCmdClick();
        });
    }
    // The lists have this filter already. Qt drops the earlier entry when the same filter object
    // is installed again, so each event still arrives once.
    for (QWidget* w : {static_cast<QWidget*>(editInterval), static_cast<QWidget*>(lvInput),
                       static_cast<QWidget*>(lvOut), static_cast<QWidget*>(lvCmd), static_cast<QWidget*>(editCaption)})
        w->installEventFilter(this);

    ApplyFormTexts(this, kSection);
    RestoreWindowPos(kSection, this, tvData);
    buildNewBlockMenus();
    // Starts with the block remembered in the project, -1 if none; Setup replaces it when it is
    // given a block ID above 0.
    selectedId_ = p_.GetPropertyIntDef(kSection, -1);
}

// Covers the ways of ending the dialog that send no close event; after a normal close saved_ turns
// this into a no-op.
TFLogik::~TFLogik() { saveState(); }

void TFLogik::saveState()
{
    if (saved_)
        return;
    saved_ = true;
    SaveWindowPos(kSection, this, tvData);
    p_.SetPropertyInt(kSection, selectedId_);
}

void TFLogik::closeEvent(QCloseEvent* event)
{
    saveState();
    QDialog::closeEvent(event);
}

void TFLogik::buildNewBlockMenus()
{
    addGateEntries(PopupMenu2, nullptr);
    addGateEntries(PopupMenu1, popupSeparator);
}

// Groups the gates by folder caption. A gate without a name becomes a plain entry under its
// folder's caption; named gates go into a submenu. With folder "And" first unnamed and then with
// the name "4 inputs", the plain entry "And" is replaced by a submenu "And" holding both.
void TFLogik::addGateEntries(QMenu* menu, QAction* after)
{
    const std::vector<TLogikGatter>& gates = App().Gates;
    // Only the entries behind the separator count in the tree's popup.
    auto entries = [&]() {
        std::vector<QAction*> out;
        // Without a separator the whole menu counts. In the tree's popup the fixed entries in
        // front must stay out of the search, or a folder with the same caption as one of them
        // would be merged into it.
        bool behind = after == nullptr;
        for (QAction* a : menu->actions()) {
            if (behind)
                out.push_back(a);
            if (a == after)
                behind = true;
        }
        return out;
    };
    auto creating = [&](QMenu* parent, const std::string& caption, int index) {
        QAction* a = parent->addAction(ToQ(caption));
        // The gate's index is stored in the action so that the entry can be built anew when it has
        // to move into a submenu.
        a->setData(index);
        connect(a, &QAction::triggered, this, [this, index] { NewBlock(index); });
        newBlockEntries_.push_back(a);
        return a;
    };
    for (int g = 0; g < int(gates.size()); ++g) {
        const TLogikGatter& gt = gates[size_t(g)];
        QAction* found = nullptr;
        for (QAction* a : entries())
            if (FromQ(a->text()) == gt.Folder)
                found = a;
        if (found) {
            QMenu* sub = found->menu();
            if (!sub) {
                // The entry becomes a submenu: its own block moves into it.
                sub = new QMenu(menu);
                sub->setTitle(found->text());
                const QVariant own = found->data();
                QAction* holder = sub->menuAction();
                // Inserting in front of the old entry before removing it keeps the position in the
                // menu.
                menu->insertAction(found, holder);
                menu->removeAction(found);
                // The entry has to leave newBlockEntries_ before it is deleted, or the list would
                // keep a dangling pointer. removeAction only takes it out of the menu and does not
                // delete it.
                std::erase(newBlockEntries_, found);
                found->deleteLater();
                if (own.isValid() && own.toInt() >= 0)
                    creating(sub, gates[size_t(own.toInt())].Name, own.toInt());
            }
            creating(sub, gt.Name, g);
        } else if (gt.Name.empty()) {
            creating(menu, gt.Folder, g);
        } else {
            auto* sub = new QMenu(menu);
            sub->setTitle(ToQ(gt.Folder));
            menu->addMenu(sub);
            creating(sub, gt.Name, g);
        }
    }
}

// item->extra is an index into App().Gates and negative when the block's gate ID was not found.
// The result is null for folders, the root and such blocks, so callers must test it.
const TLogikGatter* TFLogik::gate() const
{
    const TQz2Item* item = NodeItem(current_);
    if (!item || item->extra < 0 || item->extra >= App().GateCount())
        return nullptr;
    return &App().Gates[size_t(item->extra)];
}

// Call it before showing the dialog. FillTree comes last because loading the first block already
// depends on readOnly_, pick_ and selectedId_.
void TFLogik::Setup(bool readOnly, int blockId, bool pick)
{
    clip_.Reset();
    chosen_ = false;
    chosenOutput_ = -1;
    pick_ = pick;
    ShowToolBarControl(tbOk, pick);
    if (blockId > 0)
        selectedId_ = blockId;
    readOnly_ = readOnly;
    if (readOnly) {
        // Closes every edit and button in one sweep and then opens again what reading needs: the
        // tree, OK, Close and Help. OK is among them because an output can be picked in read-only
        // mode as well; updateButtons decides on it afterwards.
        for (QWidget* w : findChildren<QWidget*>())
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w))
                w->setEnabled(false);
        for (QAction* a : findChildren<QAction*>())
            a->setEnabled(false);
        for (QWidget* w : {static_cast<QWidget*>(tvData), static_cast<QWidget*>(tbOk),
                           static_cast<QWidget*>(tbClose), static_cast<QWidget*>(tbHelp)})
            w->setEnabled(true);
        // The sweep over the actions also hit the menu's own action; without this line the Close
        // entry could not be reached.
        miFile->menuAction()->setEnabled(true);
        mnuClose->setEnabled(true);
    }
    FillTree();
}

void TFLogik::FillTree()
{
    // Clearing the tree changes its current item. With signals on, selectionChanged would run in
    // the middle of the rebuild.
    tvData->blockSignals(true);
    tvData->clear();
    current_ = nullptr;
    QTreeWidgetItem* root = AddTreeRoot(tvData, App().GetText(kSection, "root"));
    SetTreeImageIndex(root, kImageRoot);
    QTreeWidgetItem* select = nullptr;
    // Folder nodes by path: a big tree is filled without searching the
    // children of a node for each line.
    std::unordered_map<std::string, QTreeWidgetItem*> folders{{"", root}};
    // Creates missing parents first and records each folder. For "A\B" it calls itself with "A",
    // which calls it with "", finds the root there, and then "A" and "B" are added in turn. The
    // root entry under the empty path is what ends the recursion.
    std::function<QTreeWidgetItem*(const std::string&)> folderNode = [&](const std::string& path) {
        auto it = folders.find(path);
        if (it != folders.end())
            return it->second;
        const size_t cut = path.rfind('\\');
        QTreeWidgetItem* parent = folderNode(cut == std::string::npos ? std::string() : path.substr(0, cut));
        QTreeWidgetItem* folder = AddTreeNode(parent, cut == std::string::npos ? path : path.substr(cut + 1));
        SetTreeImageIndex(folder, kImageFolder);
        folders.emplace(path, folder);
        return folder;
    };
    tvData->setUpdatesEnabled(false);
    for (int i = 1; i < p_.LineCount(); ++i) {
        if (p_.IDIndex.GetType(i) != kBlock || p_.Lines[size_t(i)].empty())
            continue;
        TQz2Line l(p_.Lines[size_t(i)]);
        auto item = std::make_unique<TQz2Item>();
        item->id = l.GetIntDef(2, 0);
        item->lineIndex = i;
        item->lineType = kBlock;
        item->extra = App().FindGate(l.GetIntDef(5, 0));
        TQz2TreeNode* node = AddTreeNode(folderNode(l.GetPathFolder(3)), l.GetPathName(3));
        const int kind = item->extra >= 0 ? App().Gates[size_t(item->extra)].Kind : -1;
        // An unknown gate gets image 6, kinds 1 to 4 get images 8 to 11, and other kinds share
        // image 11.
        SetTreeImageIndex(node, item->extra < 0 ? 6 : kind >= 1 && kind <= 4 ? 7 + kind : 11);
        if (item->id == selectedId_)
            select = node;
        node->SetItem(std::move(item));
    }
    SortTree(tvData);
    root->setExpanded(true);
    tvData->setUpdatesEnabled(true);
    tvData->blockSignals(false);
    // Prefers the remembered block, then the first entry below the root, then the root itself.
    QTreeWidgetItem* start = select ? select : root->childCount() ? root->child(0) : root;
    tvData->setCurrentItem(start);
    tvData->scrollToItem(start);
    // Called directly as well, because currentItemChanged is not emitted if the start node is
    // already current.
    selectionChanged();
}

// Any node that is not a block hides the page and sets the selected ID to -1, which is also what
// saveState would then remember.
void TFLogik::selectionChanged()
{
    current_ = tvData->currentItem();
    const TQz2Item* item = NodeItem(current_);
    if (item) {
        selectedId_ = item->id;
        LoadBlock();
        pcData->show();
    } else {
        selectedId_ = -1;
        pcData->hide();
    }
    // Must follow LoadBlock: refilling lvOut can change its current row, and the handler for that
    // sets chosenOutput_ when picking.
    chosenOutput_ = -1;
    updateButtons();
}

// OK needs a block and an output number and does not ask for write access. New needs any selected
// node, Delete one other than the root.
void TFLogik::updateButtons()
{
    tbOk->setEnabled(pick_ && selectedId_ > 0 && chosenOutput_ >= 0);
    tbNew->setEnabled(!readOnly_ && current_);
    tbDelete->setEnabled(!readOnly_ && current_ && current_ != TreeRoot(tvData));
    for (QAction* a : PopupMenu2->actions())
        a->setEnabled(!readOnly_ && current_);
}

void TFLogik::popupUpdate()
{
    const bool folder = IsFolderNode(current_);
    mnuCut->setEnabled(CanCutNode(readOnly_, current_));
    mnuCopy->setEnabled(CanCopyNode(readOnly_, current_));
    mnuPaste->setEnabled(CanPasteNode(clip_, readOnly_, current_));
    mnuDuplicate->setEnabled(CanDuplicateNode(readOnly_, current_));
    mnuDelete->setEnabled(CanDeleteNode(readOnly_, current_));
    mnuUsed->setVisible(IsTreeNodeUsed(p_, false, current_));
    mnuNewFolder->setVisible(CanNewFolder(readOnly_, current_));
    mnuRenameFolder->setVisible(CanRenameFolder(readOnly_, current_));
    mnuHelp->setVisible(IsItemNode(current_));
    // Same split as in addGateEntries: what stands behind the separator creates blocks and is
    // shown on folders only, in a writable project.
    bool behind = false;
    for (QAction* a : PopupMenu1->actions()) {
        if (behind)
            a->setVisible(!readOnly_ && folder);
        if (a == popupSeparator)
            behind = true;
    }
    popupSeparator->setVisible(!readOnly_ && folder && App().GateCount() > 0);
}

void TFLogik::renameFolder()
{
    if (!CanRenameFolder(readOnly_, current_))
        return;
    RenameFolder(p_, current_, 3);
}

// Numbers start at 1 while the catalogue vectors start at 0, so input 1 takes its name from
// Inputs[0]. A number outside the catalogue, or a block without a known gate, gives the number and
// an empty name. Commands are named by the CommandText of their output.
std::string TFLogik::rowCaption(int kind, int number) const
{
    const TLogikGatter* g = gate();
    std::string name;
    if (g && number >= 1) {
        if (kind == kInput && number <= int(g->Inputs.size()))
            name = g->Inputs[size_t(number - 1)].Name;
        else if (kind == kOutput && number <= int(g->Outputs.size()))
            name = g->Outputs[size_t(number - 1)].Name;
        else if (kind == kCommand && number <= int(g->Outputs.size()))
            name = g->Outputs[size_t(number - 1)].CommandText;
    }
    return std::to_string(number) + " " + name;
}

// The index points into the command list for lvCmd and into the project lines for the other two
// lists. It is written into the row as text, and that text is all that later ties the row to its
// data.
QTreeWidgetItem* TFLogik::addLineRow(QTreeWidget* list, int index)
{
    auto* row = new QTreeWidgetItem(list);
    const int last = list->columnCount() - 1 - (list == lvOut ? 1 : 0);
    if (list == lvCmd) {
        TQz2Line c(p_.Commands[size_t(index)]);
        // Commands count outputs from 0 in field 5, while rows count from 1: a stored 2 is shown
        // as 3.
        row->setText(0, ToQ(rowCaption(kCommand, c.GetIntDef(5, 0) + 1)));
        row->setText(1, ToQ(p_.GetCommandText(p_.Commands[size_t(index)])));
    } else {
        TQz2Line l(p_.Lines[size_t(index)]);
        if (list == lvInput) {
            std::string source = l.GetStr(6) == "1" ? "(neg) " : "";
            // Field 5 says where an input gets its value: 0 a fixed value held in field 7, 1 the
            // communication object whose ID is in field 7, 2 output number field 8 of the block
            // whose ID is in field 7. Any other kind leaves the source text without a description.
            switch (l.GetIntDef(5, -1)) {
            case 0: source += App().GetText("word", "fixval") + " " + l.GetStr(7); break;
            case 1: source += App().GetText("word", "cobj") + " " + p_.GetObjectCaption(l.GetIntDef(7, 0), 11002); break;
            case 2:
                source += App().GetText("word", "output2") + " " + l.GetStr(8) + " ("
                          + p_.GetObjectCaption(l.GetIntDef(7, 0), kBlock) + ")";
                break;
            default: break;
            }
            row->setText(0, ToQ(rowCaption(kInput, l.GetIntDef(4, 0))));
            row->setText(1, ToQ(source));
        } else {
            row->setText(0, ToQ(rowCaption(kOutput, l.GetIntDef(4, 0))));
            row->setText(1, ToQ(p_.GetObjectCaption(l.GetIntDef(5, 0), 11002)));
        }
    }
    row->setText(last, QString::number(index));
    if (list == lvOut)
        row->setText(2, QString::number(index));
    return row;
}

// Makes sure each number from 1 to count has at least one row. It notes the numbers already taken
// by other rows, removes placeholders that are covered, doubled or out of range, and adds the
// missing ones. With count 3 and a line for number 2, placeholders 1 and 3 result; once that line
// is deleted, the next call adds number 2. It can be called again after any change.
void TFLogik::addPlaceholders(QTreeWidget* list, int count, int kind)
{
    const int last = list == lvOut ? 2 : list->columnCount() - 1;
    // One element more than count, so that row numbers serve as indexes directly; element 0 stays
    // unused. A negative count is treated as none.
    std::vector<bool> has(size_t(std::max(count, 0)) + 1, false);
    for (int r = list->topLevelItemCount() - 1; r >= 0; --r) {
        QTreeWidgetItem* row = list->topLevelItem(r);
        if (row->text(last).toInt() == kPlaceholder)
            continue;
        const int n = rowNumber(row);
        if (n >= 1 && n <= count)
            has[size_t(n)] = true;
    }
    // Runs from the end because deleting a row moves the later ones up.
    for (int r = list->topLevelItemCount() - 1; r >= 0; --r) {
        QTreeWidgetItem* row = list->topLevelItem(r);
        const int n = rowNumber(row);
        // The range tests must stand before has[n], since a number outside 1 to count would index
        // beyond the vector.
        if (row->text(last).toInt() == kPlaceholder && (n < 1 || n > count || has[size_t(n)]))
            delete row;
        else if (row->text(last).toInt() == kPlaceholder)
            has[size_t(n)] = true;
    }
    for (int n = 1; n <= count; ++n)
        if (!has[size_t(n)]) {
            auto* row = new QTreeWidgetItem(list);
            row->setText(0, ToQ(rowCaption(kind, n)));
            row->setText(1, "-");
            row->setText(last, QString::number(kPlaceholder));
        }
}

void TFLogik::fillInputs()
{
    ClearListView(lvInput);
    for (int i : p_.LinesOwnedBy(selectedId_))
        if (p_.IDIndex.GetType(i) == kInput)
            addLineRow(lvInput, i);
    if (const TLogikGatter* g = gate())
        addPlaceholders(lvInput, g->InputCount, kInput);
}

// Order matters: stored outputs first, then the blocks that use them, then placeholders. A user
// row carries the output's number as well, so an output that is in use gets no placeholder even
// without a line of its own.
void TFLogik::fillOutputs()
{
    ClearListView(lvOut);
    for (int i : p_.LinesOwnedBy(selectedId_))
        if (p_.IDIndex.GetType(i) == kOutput)
            addLineRow(lvOut, i);
    const TQz2Item* item = NodeItem(current_);
    if (item && p_.IsLineUsed(item->lineIndex) > 0) {
        if (!gate())
            CurrentUi().Message(MsgKind::Error, App().Title(), "Fehler");
        else
            listOutputUsers();
    }
    if (const TLogikGatter* g = gate())
        addPlaceholders(lvOut, g->NamedOutputCount, kOutput);
}

// Relies on the caller having checked that current_ is a block. It searches the whole project for
// inputs fed by this block. If block 12 has an input with source kind 2, this block in field 7 and
// output 3 in field 8, the row gets number 3, the caption of block 12, and 12 in the hidden column
// for PrepareGoto.
void TFLogik::listOutputUsers()
{
    const TQz2Item* item = NodeItem(current_);
    std::set<int> feeding;
    for (int i = 1; i < p_.LineCount(); ++i) {
        if (p_.IDIndex.GetType(i) != kInput)
            continue;
        TQz2Line l(p_.Lines[size_t(i)]);
        if (l.GetIntDef(5, -1) != 2 || l.GetIntDef(7, 0) != item->id)
            continue;
        const int user = l.GetIntDef(3, 0);
        feeding.insert(user);
        auto* row = new QTreeWidgetItem(lvOut);
        row->setText(0, ToQ(rowCaption(kOutput, l.GetIntDef(8, 0))));
        row->setText(1, ToQ("-> " + p_.GetObjectCaption(user, kBlock)));
        row->setText(2, QString::number(kUserRow));
        row->setText(3, QString::number(user));
    }
    // Other users are named by their caption.
    for (const TQz2Project::TCaptionItem& use : p_.FindUses(item->lineIndex)) {
        // Blocks listed above by the output they use would otherwise appear a second time. Input
        // and output lines are passed over too, so they add no rows of their own here.
        if (use.type == kBlock && feeding.count(use.id))
            continue;
        if (use.type == kInput || use.type == kOutput)
            continue;
        auto* row = new QTreeWidgetItem(lvOut);
        // The zeros sort these rows ahead of the numbered ones and read as number 0, which
        // addPlaceholders ignores.
        row->setText(0, ToQ("000 " + use.caption));
        row->setText(1, "-");
        row->setText(2, QString::number(kOtherUse));
    }
}

// Commands are not project lines, so LinesOwnedBy is of no use here. The whole command list is
// searched for owner type kCommand and this block's ID, and empty entries are skipped.
void TFLogik::fillCommands()
{
    ClearListView(lvCmd);
    for (int i = 0; i < p_.CommandCount(); ++i) {
        const std::string& c = p_.Commands[size_t(i)];
        if (c.empty())
            continue;
        TQz2Line l(c);
        if (l.GetIntDef(1, 0) == kCommand && l.GetIntDef(2, 0) == selectedId_)
            addLineRow(lvCmd, i);
    }
    if (const TLogikGatter* g = gate())
        addPlaceholders(lvCmd, g->CommandOutputCount, kCommand);
}

void TFLogik::LoadBlock()
{
    const TQz2Item* item = NodeItem(current_);
    if (!item)
        return;
    // Keeps saveBlock from writing a half-filled page back while the edits are being set.
    loading_ = true;
    TQz2Line l(p_.GetLine(item->lineIndex));
    const TLogikGatter* g = gate();
    lblTitle->setText(g ? ToQ(g->Name.empty() ? g->Folder : g->Folder + ", " + g->Name) : QString("???"));
    imgTitle->setProperty("image", TreeImageIndex(current_));
    editCaption->setText(ToQ(l.GetPathName(3)));
    editInterval->setText(ToQ(l.GetStr(4)));
    MarkEditIntRange(editInterval, 0, INT32_MAX);
    fillInputs();
    fillOutputs();
    fillCommands();
    btnAddIn->setEnabled(!readOnly_ && g && g->InputCount > 0);
    btnAddOut->setEnabled(!readOnly_ && g && g->NamedOutputCount > 0);
    btnAddCmd->setEnabled(!readOnly_ && g && g->CommandOutputCount > 0);
    updateListButtons();
    loading_ = false;
}

void TFLogik::updateListButtons()
{
    for (auto [list, edit, del] : {std::tuple{lvInput, btnEditIn, btnDelIn}, std::tuple{lvOut, btnEditOut, btnDelOut},
                                   std::tuple{lvCmd, btnEditCmd, btnDelCmd}}) {
        const int last = list == lvOut ? 2 : list->columnCount() - 1;
        bool anyLine = false;
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            anyLine = anyLine || list->topLevelItem(r)->text(last).toInt() >= 0;
        QTreeWidgetItem* row = list->currentItem();
        // -9 stands for no current row; it is neither a valid index nor one of the row markers.
        const int index = row ? row->text(last).toInt() : -9;
        del->setEnabled(!readOnly_ && anyLine && row && index >= 0);
        // Edit is open for a placeholder too, because editing one creates its line. Delete needs a
        // stored line, and user rows allow neither.
        edit->setEnabled(!readOnly_ && row && (index >= 0 || index == kPlaceholder));
    }
}

// Rebuilds the complete line on each change of caption or interval. Gate ID and serial number,
// fields 5 and 6, have no widget and are copied from the stored line; dropping them would cut the
// block off from its gate.
void TFLogik::saveBlock()
{
    const TQz2Item* item = NodeItem(current_);
    if (loading_ || readOnly_ || !item)
        return;
    TQz2Line old(p_.GetLine(item->lineIndex));
    const std::string caption = FromQ(editCaption->text());
    TQz2Line l;
    l.AddInt(kBlock);
    l.AddInt(item->id);
    // The folder part comes from the node's place in the tree, so the caption edit changes only
    // the last part of the path.
    l.AddStr(NodeTreePath(current_, caption));
    l.AddStr(FromQ(editInterval->text()));
    l.AddStr(old.GetStr(5));
    l.AddStr(old.GetStr(6));
    p_.SetLineWithHistory(item->id, kBlock, item->lineIndex, l.GetText());
    current_->setText(0, ToQ(caption));
}

// Adds the block to the folder of the selected node, or to the folder that holds the selected
// block.
void TFLogik::NewBlock(int gateIndex)
{
    if (readOnly_ || !current_ || gateIndex < 0 || gateIndex >= App().GateCount())
        return;
    const TLogikGatter& g = App().Gates[size_t(gateIndex)];
    QTreeWidgetItem* folder = FolderOfNode(current_);
    const int id = p_.NewID();
    const int uid = g.UidFlag >= 1 ? p_.NewUID() : 0;
    // The fields are type, ID, folder path, interval 0, gate ID and serial number. With ID 5, gate
    // 10 and no serial number wanted, the line ends in "|0|10|0".
    const std::string text = std::to_string(kBlock) + "|" + std::to_string(id) + "|" + NodeFolderPath(folder) + "|0|"
                             + std::to_string(g.ID) + "|" + std::to_string(uid);
    const int index = p_.AddLine(text, true);
    auto item = std::make_unique<TQz2Item>();
    item->id = id;
    item->lineIndex = index;
    item->lineType = kBlock;
    item->extra = gateIndex;
    TQz2TreeNode* node = AddTreeNode(folder, "?", std::move(item));
    SetTreeImageIndex(node, 7 + g.Kind);
    // Selecting the node loads the block through selectionChanged, so the line and the node's item
    // have to exist by now.
    tvData->setCurrentItem(node);
    tvData->scrollToItem(node);
    FocusNewCaption(editCaption);
}

void TFLogik::DeleteBlock()
{
    if (readOnly_ || !current_ || current_ == TreeRoot(tvData))
        return;
    // Inputs and outputs hold their block's ID in field 3. The clipboard is emptied after a
    // deletion because it may refer to a node that is gone.
    if (DeleteTreeNode(p_, current_, {3, 3}, {kInput, kOutput}, true, true, true, true))
        clip_.Reset();
    // Takes current_ from the tree again, as the old node may have been deleted.
    selectionChanged();
}

// Adds or edits an input or output. The dialog works on a line index, so for a new entry a
// provisional line with ID 0 is put into the project first and removed again if the dialog returns
// an empty text. A placeholder is treated as a new entry with its number given. Rows that show
// users of an output cannot be edited.
void TFLogik::editRow(QTreeWidget* list, bool add)
{
    const TQz2Item* item = NodeItem(current_);
    if (readOnly_ || !item)
        return;
    const bool inputs = list == lvInput;
    const int type = inputs ? kInput : kOutput;
    const auto& edit = inputs ? links().editInput : links().editOutput;
    if (!edit)
        return;
    QTreeWidgetItem* row = list->currentItem();
    const int last = list == lvOut ? 2 : list->columnCount() - 1;
    const int marker = row ? row->text(last).toInt() : kPlaceholder;
    if (!add && (!row || (marker < 0 && marker != kPlaceholder)))
        return;
    int index = -1;
    bool provisional = add || marker == kPlaceholder;
    if (provisional) {
        int number = 1;
        // A placeholder passes on its own number. Adding an input starts at the number of the
        // selected row, adding an output starts at 1; a row without a usable number also gives 1.
        if (!add || (inputs && row))
            number = std::max(rowNumber(row), 1);
        // Placeholder 3 of block 12 gives "20001|0|12|3|0|0|0" as an input and "20002|0|12|3|0" as
        // an output.
        const std::string text = std::to_string(type) + "|0|" + std::to_string(item->id) + "|"
                                 + std::to_string(inputs ? number : add ? 1 : number) + (inputs ? "|0|0|0" : "|0");
        index = p_.AddLine(text, false);
    } else {
        index = marker;
    }
    std::string text = edit(this, index);
    // An existing line stays as it was on cancel; only a provisional one is taken back.
    if (text.empty()) {
        if (provisional)
            p_.DeleteLine(index, false);
        return;
    }
    TQz2Line l(text);
    // An input keeps its ID once it has one; an output takes a new one on
    // every store.
    if (provisional || !inputs)
        l.SetStr(2, std::to_string(p_.NewID()));
    p_.SetLineWithHistory(item->id, kBlock, index, l.GetText());
    // Only the row of an existing line is replaced here. A placeholder is left to addPlaceholders,
    // which removes it if its number is now covered and keeps it if the dialog chose another
    // number.
    if (!provisional)
        delete row;
    QTreeWidgetItem* added = addLineRow(list, index);
    // Editing may also move a line to another number; the one it left then gets a placeholder
    // again.
    if (const TLogikGatter* g = gate())
        addPlaceholders(list, inputs ? g->InputCount : g->NamedOutputCount, type);
    list->setCurrentItem(added);
    updateListButtons();
}

// Marker rows have negative indexes and cannot be deleted. When a line is gone, its number gets a
// placeholder back unless another row still carries it.
void TFLogik::deleteRow(QTreeWidget* list)
{
    QTreeWidgetItem* row = list->currentItem();
    const int last = list == lvOut ? 2 : list->columnCount() - 1;
    if (readOnly_ || !row || row->text(last).toInt() < 0)
        return;
    if (!DeleteListItem(p_, row, last))
        return;
    if (const TLogikGatter* g = gate())
        addPlaceholders(list, list == lvInput ? g->InputCount : g->NamedOutputCount,
                        list == lvInput ? kInput : kOutput);
    updateListButtons();
}

void TFLogik::btnAddInClick() { editRow(lvInput, true); }
void TFLogik::btnEditInClick() { editRow(lvInput, false); }
void TFLogik::btnDelInClick() { deleteRow(lvInput); }
void TFLogik::btnAddOutClick() { editRow(lvOut, true); }
void TFLogik::btnEditOutClick() { editRow(lvOut, false); }
void TFLogik::btnDelOutClick() { deleteRow(lvOut); }

// Three cases: Add goes through the linked command dialog and stores the text it returns, a
// placeholder gets a new command that EditCommandAt then edits, and an existing command is edited
// in place. In the first two the command is added beforehand, because the editors need an index,
// and deleted on cancel.
void TFLogik::editCommandRow(bool add)
{
    const TQz2Item* item = NodeItem(current_);
    if (readOnly_ || !item)
        return;
    QTreeWidgetItem* row = lvCmd->currentItem();
    const int marker = row ? rowIndex(row) : -9;
    const std::string owner = std::to_string(kCommand) + "|" + std::to_string(item->id);
    if (add) {
        const int index = p_.AddCommand(owner + "|0|0|0|0|0|0", false);
        // Without a linked dialog the text stays empty, which ends like a cancel.
        const std::string text = links().editCommand ? links().editCommand(this, index) : std::string();
        if (text.empty()) {
            p_.DeleteCommand(index, false);
            return;
        }
        p_.SetCommand(index, text, true);
        lvCmd->setCurrentItem(addLineRow(lvCmd, index));
    } else if (marker == kPlaceholder) {
        // The row's number is turned back into the stored count from 0: placeholder 3 of block 12
        // gives "20003|12|0|0|2|0|0|0".
        const int index = p_.AddCommand(owner + "|0|0|" + std::to_string(rowNumber(row) - 1) + "|0|0|0", false);
        if (p_.EditCommandAt(index, true) < 0) {
            p_.DeleteCommand(index, false);
            return;
        }
        // The row may go only after the edit succeeded; on cancel it has to stay in the list.
        delete row;
        lvCmd->setCurrentItem(addLineRow(lvCmd, index));
    } else if (marker >= 0) {
        if (p_.EditCommandAt(marker, true) < 0)
            return;
        delete row;
        lvCmd->setCurrentItem(addLineRow(lvCmd, marker));
    } else {
        return;
    }
    if (const TLogikGatter* g = gate())
        addPlaceholders(lvCmd, g->CommandOutputCount, kCommand);
    updateListButtons();
}

void TFLogik::btnAddCmdClick() { editCommandRow(true); }
void TFLogik::btnEditCmdClick() { editCommandRow(false); }

// The index is read before the row is deleted. The question comes last in the condition, so the
// user is asked only when there is a command to delete.
void TFLogik::btnDelCmdClick()
{
    QTreeWidgetItem* row = lvCmd->currentItem();
    const int index = rowIndex(row);
    if (readOnly_ || !row || index < 0 || !App().AskYesNo("msg.delete_cmd"))
        return;
    delete row;
    p_.DeleteCommandMarked(index);
    if (const TLogikGatter* g = gate())
        addPlaceholders(lvCmd, g->CommandOutputCount, kCommand);
    updateListButtons();
}

// Accepts only rows that name a block using an output, and notes that block's ID for mnuGotoClick.
// On other rows gotoId_ keeps its old value, so the menu must open only after a true result.
bool TFLogik::PrepareGoto(QTreeWidgetItem* row)
{
    if (!row || row->text(2).toInt() != kUserRow)
        return false;
    gotoId_ = row->text(3).toInt();
    return true;
}

void TFLogik::mnuGotoClick()
{
    if (gotoId_ <= 0)
        return;
    if (QTreeWidgetItem* node = SelectNodeByID(tvData, gotoId_)) {
        // Changing the current node also loads the target block and refills the lists, so the row
        // that led here no longer exists afterwards.
        tvData->setCurrentItem(node);
        tvData->scrollToItem(node);
    }
}

// Checks the button's state itself because a double click in the tree can call it too. chosen_
// must be set before closing, as RunListLogicEditor reads it once the dialog has ended.
void TFLogik::tbOkClick()
{
    if (!ToolBarControlShown(tbOk) || !tbOk->isEnabled())
        return;
    chosen_ = true;
    close();
}

// Handles focus, the right mouse button and keys for the watched widgets. Focus and mouse events
// are passed on after use, while handled keys end here.
bool TFLogik::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == editCaption) {
            // For the caption the help follows the block's gate; other widgets use their object
            // name as the anchor, and the tree has none.
            if (const TLogikGatter* g = gate())
                App().FollowHelp(kSection, "Bs" + std::to_string(g->ID));
        } else if (auto* w = qobject_cast<QWidget*>(watched); w && w != tvData) {
            App().FollowHelp(kSection, FromQ(w->objectName()));
        }
    }
    if (watched == lvOut->viewport() && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        QTreeWidgetItem* row = lvOut->itemAt(at);
        // The filter sees the press before the list does, so the row must already be current. A
        // right click on another row opens no menu.
        if (row && row == lvOut->currentItem() && PrepareGoto(row))
            PopupMenu3->popup(lvOut->viewport()->mapToGlobal(at));
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == tvData && key == Qt::Key_F5) {
            SortTree(tvData);
            return true;
        }
        for (auto [list, edit, del] :
             {std::tuple{lvInput, &TFLogik::btnEditInClick, &TFLogik::btnDelInClick},
              std::tuple{lvOut, &TFLogik::btnEditOutClick, &TFLogik::btnDelOutClick},
              std::tuple{lvCmd, &TFLogik::btnEditCmdClick, &TFLogik::btnDelCmdClick}})
            if (watched == list && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Delete)) {
                (this->*(key == Qt::Key_Delete ? del : edit))();
                // Consuming the key keeps Enter from going on to the dialog, where it could press
                // a default button.
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

// Both results are written only when the user confirmed with OK; otherwise the caller's variables
// stay untouched and the return value is false.
bool RunListLogicEditor(QWidget* owner, bool pick, int blockId, bool readOnly, int& chosenBlock, int& chosenOutput)
{
    TFLogik f(owner);
    f.Setup(readOnly, blockId, pick);
    CurrentUi().ShowModal(f);
    if (!f.Chosen())
        return false;
    chosenBlock = f.GetSelectedId();
    chosenOutput = f.GetSelectedOutputIndex();
    return true;
}

} // namespace qz
