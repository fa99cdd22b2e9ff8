/*
 * Runs the dialog shared by the IP editors: a tree of project lines beside tab pages for the
 * selected one. Selecting a node makes tvDataChange load its line into the fields and lists, and
 * user edits go back into the project at once through StoreItem. loading_ is set during a load, so
 * that signals from fields being filled don't store a half-loaded line. node_, selectedId_ and
 * loadedIndex_ describe the selection and are updated together. Callers construct the dialog, set
 * the pick mode if they need it, call Setup and then show it.
 */
#include "editors/objects/iplisteditor.h"

#include "forms/fitcontents.h"
#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/exchange.h"
#include "core/project/globallib.h"
#include "core/project/qz2project.h"
#include "editors/objects/objectslauncher.h"
#include "editors/objects/ipblocks.h"
#include "editors/objects/ipexchange.h"
#include "editors/objects/iplaunch.h"
#include "editors/objects/networklauncher.h"
#include "forms/controls.h"
#include "forms/focus.h"
#include "forms/toolbarcontrol.h"
#include "forms/exportstep.h"
#include "forms/formplace.h"
#include "forms/iptree.h"
#include "forms/pickers.h"
#include "forms/projecttree.h"
#include "forms/treehelpers.h"
#include "forms/validators.h"
#include "platform/files.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QAction>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace qz {

namespace {

// The section of each editor is its help page.
const char* const kHelpKeys[] = {"iprecv", "ipsend", "ipbi"};

QAction* menuAction(QWidget* form, const char* name)
{
    auto* a = new QAction(form);
    MarkControl(a, name, CtrlKind::MenuItem);
    return a;
}

QToolButton* toolButton(QToolBar* bar, const char* name)
{
    auto* b = NewControl<QToolButton>(bar, name, CtrlKind::ToolButton);
    bar->addWidget(b);
    return b;
}

QTreeWidget* listView(QWidget* parent, const std::string& name, int columns)
{
    auto* lv = new QTreeWidget(parent);
    MarkControl(lv, name.c_str(), CtrlKind::ListView);
    lv->setColumnCount(columns);
    lv->setRootIsDecorated(false);
    lv->setSelectionMode(QAbstractItemView::SingleSelection);
    return lv;
}

// The format has to take two integers, the line type and then the owner's ID. The write is bounded
// by the buffer.
std::string formatLine(const std::string& format, int type, int owner)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, format.c_str(), type, owner);
    return buf;
}

} // namespace

// The line type must be set before buildFrame runs, because the help page is chosen from it.
TIPListEditor::TIPListEditor(QWidget* owner, const char* formName, std::string section, int lineType)
    : QDialog(owner), section_(std::move(section)), lineType_(lineType)
{
    buildFrame(formName);
}

// Keeps the window place and the selection for the next session under the section name; Setup
// reads both back. With a folder selected the stored ID is -1.
TIPListEditor::~TIPListEditor()
{
    SaveWindowPos(section_, this, tvData);
    Project().SetPropertyInt(section_, selectedId_);
}

// Builds the controls common to all three editors and wires them. The tab widget stays without
// pages here, and the lists are added through addOwnedList and addCommandList.
void TIPListEditor::buildFrame(const char* formName)
{
    MarkControl(this, formName);
    toolBar = new QToolBar(this);
    MarkControl(toolBar, "ToolBar1", CtrlKind::Other);
    tbOk = NewControl<QToolButton>(toolBar, "tbOk", CtrlKind::ToolButton);
    toolBar->addWidget(tbOk);
    tbClose = toolButton(toolBar, "tbClose");
    tbNew = toolButton(toolBar, "tbNew");
    tbDelete = toolButton(toolBar, "tbDelete");
    tbHelp = toolButton(toolBar, "tbHelp");
    // Hidden until SetPickMode asks for it, since OK has a meaning only when the caller wants an
    // item chosen.
    ShowToolBarControl(tbOk, false);

    tvData = new QTreeWidget(this);
    MarkControl(tvData, "tvData", CtrlKind::TreeView);
    tvData->setHeaderHidden(true);
    tvData->setSortingEnabled(true);
    tvData->sortByColumn(0, Qt::AscendingOrder);
    tvData->installEventFilter(this);
    // A long caption scrolls the tree sideways instead of being cut.
    FitColumnsToContents(tvData);
    pcData = NewControl<QTabWidget>(this, "pcData", CtrlKind::PageControl);

    auto* split = new QSplitter(this);
    split->addWidget(tvData);
    split->addWidget(pcData);
    split->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addWidget(split, 1);

    PopupMenu1 = new QMenu(this);
    MarkControl(PopupMenu1, "PopupMenu1", CtrlKind::Other);
    popupNew = new QMenu(this);
    MarkControl(popupNew, "popupNew", CtrlKind::Other);
    mnuCut = menuAction(this, "mnuCut");
    mnuCopy = menuAction(this, "mnuCopy");
    mnuPaste = menuAction(this, "mnuPaste");
    mnuDuplicate = menuAction(this, "mnuDuplicate");
    mnuDelete = menuAction(this, "mnuDelete");
    mnuUsed = menuAction(this, "mnuUsed");
    mnuNewFolder = menuAction(this, "mnuNewFolder");
    mnuRenameFolder = menuAction(this, "mnuRenameFolder");
    mnuExport = menuAction(this, "mnuExport");
    mnuExportGlobal = menuAction(this, "mnuExportGlobal");
    mnuImport = menuAction(this, "mnuImport");
    mnuFastChange = new QMenu(this);
    MarkControl(mnuFastChange, "mnuFastChange", CtrlKind::MenuItem);
    mnuCut->setShortcut(QKeySequence("Ctrl+X"));
    mnuCopy->setShortcut(QKeySequence("Ctrl+C"));
    mnuPaste->setShortcut(QKeySequence("Ctrl+V"));
    mnuDelete->setShortcut(QKeySequence(Qt::Key_Delete));
    // These actions also belong to the tree and react only while it has the focus. With a wider
    // context, Delete or Ctrl+C typed in a text field would act on the tree node instead of the
    // text.
    for (QAction* a : {mnuCut, mnuCopy, mnuPaste, mnuDuplicate, mnuDelete, mnuUsed}) {
        PopupMenu1->addAction(a);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        tvData->addAction(a);
    }
    PopupMenu1->addMenu(mnuFastChange);
    for (QAction* a : {mnuExport, mnuExportGlobal, mnuImport, mnuNewFolder, mnuRenameFolder})
        PopupMenu1->addAction(a);
    tvData->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(tbClose, &QToolButton::clicked, this, &QDialog::reject);
    connect(tbOk, &QToolButton::clicked, this, [this] {
        // Without an item (selectedId_ is -1 on folders) the click does nothing and the dialog
        // stays open.
        if (selectedId_ > 0) {
            chosen_ = true;
            accept();
        }
    });
    // Picks from kHelpKeys: 22000 gives "iprecv", 22500 "ipsend", and any other type "ipbi".
    helpKey_ = kHelpKeys[lineType_ == 22000 ? 0 : lineType_ == 22500 ? 1 : 2];
    connect(tbHelp, &QToolButton::clicked, this, [this] { App().ShowHelp(helpKey_); });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            [this] { App().ShowHelp(helpKey_); });
    connect(tbNew, &QToolButton::clicked, this, [this] {
        // With a single kind of new item the button creates it directly; otherwise it opens the
        // choice below itself.
        if (newActions.size() == 1)
            NewItem(0);
        else
            popupNew->popup(tbNew->mapToGlobal(QPoint(0, tbNew->height())));
    });
    connect(tbDelete, &QToolButton::clicked, this, [this] { tbDeleteClick(); });
    connect(mnuDelete, &QAction::triggered, this, [this] { tbDeleteClick(); });
    // Operation 1 marks a cut and 2 a copy; 0 means the clipboard is empty, which Paste tests.
    connect(mnuCut, &QAction::triggered, this, [this] { SetTreeClipboard(clip_, 1, node_); });
    connect(mnuCopy, &QAction::triggered, this, [this] { SetTreeClipboard(clip_, 2, node_); });
    connect(mnuPaste, &QAction::triggered, this, [this] {
        if (clip_.operation && IsFolderNode(node_))
            DropTreeNode(Project(), clip_, node_);
    });
    connect(mnuDuplicate, &QAction::triggered, this, [this] {
        if (IsItemNode(node_))
            DuplicateTreeItem(Project(), node_);
    });
    connect(mnuUsed, &QAction::triggered, this, [this] { ShowUsedBy(Project(), this, node_); });
    connect(mnuNewFolder, &QAction::triggered, this, [this] { NewTreeFolder(node_); });
    connect(mnuRenameFolder, &QAction::triggered, this, [this] {
        // The root is a folder without a parent, and this test keeps it from being renamed.
        if (IsFolderNode(node_) && node_->parent())
            RenameFolder(Project(), node_, 5);
    });
    connect(mnuExport, &QAction::triggered, this, [this] { tbExportClick(); });
    connect(mnuExportGlobal, &QAction::triggered, this, [this] { mnuExportGlobalClick(); });
    connect(mnuImport, &QAction::triggered, this, [this] { tbImportClick(); });
    connect(tvData, &QTreeWidget::currentItemChanged, this, [this] { tvDataChange(); });
    connect(tvData, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* n) {
        // Going through the button gives a double click the same check and the same closing path
        // as OK.
        if (IsItemNode(n) && pick_ && tbOk->isEnabled())
            tbOk->click();
    });
    connect(tvData, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The menu acts on node_, so the node under the mouse is made current first; that runs
        // tvDataChange before the menu opens. A click beside the nodes keeps the old selection.
        if (QTreeWidgetItem* n = tvData->itemAt(pos))
            tvData->setCurrentItem(n);
        if (!node_)
            return;
        PopupMenu1Popup();
        PopupMenu1->popup(tvData->viewport()->mapToGlobal(pos));
    });
}

// May be called before Setup, as the Run functions do; it changes only the flag and the OK button.
void TIPListEditor::SetPickMode(bool pick)
{
    pick_ = pick;
    ShowToolBarControl(tbOk, pick);
}

// Prepares the dialog for showing, and needs the pages to exist already because it texts and hooks
// their controls. A positive id selects that item; 0 or less falls back to the one stored by the
// last session.
void TIPListEditor::Setup(int id)
{
    ApplyFormTexts(this, section_);
    RestoreWindowPos(section_, this, tvData);
    // Entering a field shows its place on the help page in a running viewer.
    for (QWidget* w : pcData->findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && w->focusPolicy() != Qt::NoFocus)
            w->installEventFilter(this);
    selectedId_ = Project().GetPropertyInt(section_);
    if (id > 0)
        selectedId_ = id;
    clip_.Reset();
    // The wanted ID is set aside and the member cleared, so that selectedId_ becomes positive only
    // if tvDataChange really finds an item selected. An ID that no longer exists thus leaves no
    // stale selection.
    const int want = selectedId_;
    selectedId_ = -1;
    FillTree(want);
    UpdateButtons();
}

void TIPListEditor::FillTree(int id)
{
    TQz2Project& p = Project();
    // The qz:: prefix is needed: the bare name would find this method and not the free function.
    qz::FillTree(p, tvData, section_ + ".root", id, lineType_, 5);
    // The icon of an item tells its source.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* n) {
        if (TQz2Item* it = NodeItem(n))
            SetTreeImageIndex(n, imageOf(TQz2Line(p.GetLine(it->lineIndex))));
        for (int c = 0; c < n->childCount(); ++c)
            walk(n->child(c));
    };
    if (QTreeWidgetItem* root = TreeRoot(tvData))
        walk(root);
    // Called directly as well as by signal, so that fields and buttons match the new tree even if
    // the current node did not change.
    tvDataChange();
}

void TIPListEditor::setNodeImage(int image)
{
    if (node_)
        SetTreeImageIndex(node_, image);
}

// The one place where a selection is loaded. An item fills the fields, then the lists, then
// settles the visible page; a folder or no node resets the IDs to -1 and disables the pages, which
// makes StoreItem and ownedAdd return early.
void TIPListEditor::tvDataChange()
{
    node_ = tvData->currentItem();
    TQz2Item* it = NodeItem(node_);
    if (it) {
        selectedId_ = it->id;
        // Remembered before loadFields, which may hide pages; the user then stays on the same page
        // from item to item where possible.
        QWidget* before = pcData->currentWidget();
        loadedIndex_ = it->lineIndex;
        // Has to be set before the first field is touched: the fields' change signals can reach
        // StoreItem, which would overwrite the line with a mix of old and new values.
        loading_ = true;
        const TQz2Line l(Project().GetLine(it->lineIndex));
        // Fields 3 and 4 are kept aside because StoreItem rebuilds the whole line and may have to
        // write them back.
        f3_ = l.GetIntDef(3, 0);
        f4_ = l.GetIntDef(4, 0);
        if (captionEdit_) {
            const std::string path = l.GetStr(5);
            // Shows the last part of the path only: "A\B\Pump" appears as "Pump", and a path
            // without '\' is shown whole.
            const size_t cut = path.rfind('\\');
            captionEdit_->setText(ToQ(cut == std::string::npos ? path : path.substr(cut + 1)));
        }
        loadFields(l);
        fillOwnedLists();
        loading_ = false;
        // A page that the loaded line hides gives way to its twin.
        if (before && pcData->indexOf(before) >= 0 && pcData->isTabVisible(pcData->indexOf(before)))
            pcData->setCurrentWidget(before);
        else if (pcData->currentIndex() < 0 || !pcData->isTabVisible(pcData->currentIndex())) {
            for (int i = 0; i < pcData->count(); ++i)
                if (pcData->isTabVisible(i) && pcData->widget(i)->objectName().startsWith("tsRecv")) {
                    pcData->setCurrentIndex(i);
                    break;
                }
        }
        if (!pcData->currentWidget())
            pcData->setCurrentIndex(0);
        pcData->setEnabled(true);
        // Set by NewItem and used up here, so the caption gets the focus once for a new item and
        // not on later selections.
        if (focusCaption_ && captionEdit_) {
            focusCaption_ = false;
            FocusNewCaption(captionEdit_);
        }
    } else {
        selectedId_ = -1;
        loadedIndex_ = -1;
        pcData->setEnabled(false);
    }
    UpdateButtons();
}

// Rebuilds the selected item's line from the controls and stores it with history. Fields 1 to 5
// are made here and storeFields delivers the rest from field 6 on, so its order has to match what
// loadFields reads. Returns without a change during a load and when no item is selected.
void TIPListEditor::StoreItem()
{
    TQz2Item* it = NodeItem(node_);
    if (loading_ || !it || selectedId_ <= 0)
        return;
    TQz2Line l;
    l.AddInt(lineType_);
    l.AddInt(selectedId_);
    // Editors that don't use fields 3 and 4 get a plain 0 there, whatever the loaded line held.
    l.AddInt(keepsFields34() ? f3_ : 0);
    l.AddInt(keepsFields34() ? f4_ : 0);
    // Without a caption field the tree node's own text is the caption. The folder part of the path
    // comes from the node's place in the tree.
    const std::string caption = captionEdit_ ? FromQ(captionEdit_->text()) : NodeCaption(node_);
    l.AddStr(NodeTreePath(node_, caption));
    for (const std::string& f : storeFields())
        l.AddStr(f);
    Project().SetLineWithHistory(selectedId_, lineType_, it->lineIndex, l.GetText());
}

// Splits the two signals of a line edit: textChanged also fires when code sets the text, so before
// runs during loading too, while textEdited comes from the user alone and is the one that stores.
void TIPListEditor::storeOnEdit(QLineEdit* edit, std::function<void()> before)
{
    connect(edit, &QLineEdit::textChanged, this, [before] {
        if (before)
            before();
    });
    connect(edit, &QLineEdit::textEdited, this, [this, edit] {
        // The tree shows the new caption while it is being typed.
        if (edit == captionEdit_ && node_ && NodeItem(node_))
            node_->setText(0, edit->text());
        StoreItem();
    });
}

// Rows without a quick entry pass null as their third part.
void TIPListEditor::showObject(QLineEdit* caption, QPushButton* holder, int id)
{
    ShowRowObject({caption, holder, nullptr}, id);
}

TIPListEditor::TObjectRow TIPListEditor::addObjectRow(QWidget* page, QFormLayout* form, int pickFormat)
{
    TObjectRow r;
    r.label = NewControl<QLabel>(page, "lblCObj", CtrlKind::Label);
    // The free function builds the row and calls StoreItem through the callback. Its result type
    // has the same name as the nested one, hence the qz:: and the copying of the members.
    const qz::TObjectRow row = AddObjectRow(page, form, r.label, [this] { StoreItem(); }, pickFormat, {10});
    r.caption = row.caption;
    r.button = row.button;
    r.fast = row.fast;
    return r;
}

// For editors with two kinds of new item: one pair of entries in the tree's menu and one under the
// New button, with variants 0 and 1. newActions holds the tree pair alone, so PopupMenu1Popup can
// hide these while the button's menu stays complete.
void TIPListEditor::addNewTwins(const char* popup0, const char* popup1, const char* tool0, const char* tool1)
{
    QAction* n0 = menuAction(this, popup0);
    QAction* n1 = menuAction(this, popup1);
    newActions = {n0, n1};
    PopupMenu1->addActions({n0, n1});
    QAction* t0 = menuAction(this, tool0);
    QAction* t1 = menuAction(this, tool1);
    popupNew->addActions({t0, t1});
    for (QAction* a : {n0, t0})
        connect(a, &QAction::triggered, this, [this] { NewItem(0); });
    for (QAction* a : {n1, t1})
        connect(a, &QAction::triggered, this, [this] { NewItem(1); });
}

// Keeps an expression on one line and free of '|' and '"', then stores it. Pasting "a|b" leaves
// "ab".
void TIPListEditor::connectExpression(QPlainTextEdit* memo)
{
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
        const QString t = memo->toPlainText();
        QString clean = t;
        clean.remove('\n').remove('\r').remove('|').remove('"');
        if (clean != t) {
            // Setting the text fires this slot again with the clean text, and that inner run does
            // the storing; hence the return, which avoids storing twice. It ends there because
            // nothing is left to remove. The cursor is moved since setPlainText puts it at the
            // start.
            memo->setPlainText(clean);
            memo->moveCursor(QTextCursor::End);
            return;
        }
        if (!loading_)
            StoreItem();
    });
}

// --- Owned lines -------------------------------------------------------------------

TIPListEditor::TOwnedList& TIPListEditor::addOwnedList(QWidget* page, const std::string& prefix, int lineType,
                                                       int direction, std::string format, int dialog,
                                                       const std::string& countKey, bool upDown)
{
    // Adds a list of lines owned by the selected item, with its buttons, to the page and registers
    // it in owned_. From then on fillOwnedLists, UpdateButtons, the delete and the key handling
    // include it without further code.
    TOwnedList l;
    l.lv = listView(page, "lv" + prefix, 5);
    l.lineType = lineType;
    l.direction = direction;
    l.format = std::move(format);
    l.dialog = dialog;
    l.countKey = countKey;
    auto button = [&](const std::string& name) {
        auto* b = new QPushButton(page);
        MarkControl(b, name.c_str(), CtrlKind::Button);
        return b;
    };
    // Makes the control names: "Items" gives btnAdd, "RegItems" gives btnRegAdd, and another
    // prefix such as "Send" gives btnSendAdd.
    const std::string base = prefix == "Items" ? "" : prefix == "RegItems" ? "Reg" : prefix;
    l.add = button("btn" + base + "Add");
    l.del = button("btn" + base + "Del");
    l.edit = button("btn" + base + "Edit");
    if (upDown) {
        l.up = button("btn" + base + "Up");
        l.down = button("btn" + base + "Down");
    }
    auto* row = new QHBoxLayout;
    for (QPushButton* b : {l.add, l.del, l.edit, l.up, l.down})
        if (b)
            row->addWidget(b);
    row->addStretch();
    // A second list on the same page goes below the first in the existing layout.
    auto* v = qobject_cast<QVBoxLayout*>(page->layout());
    if (!v)
        v = new QVBoxLayout(page);
    v->addWidget(l.lv, 1);
    v->addLayout(row);
    owned_.push_back(std::move(l));
    TOwnedList& r = owned_.back();
    // The slots keep the position and not a reference, because adding another list may move the
    // entries. Entries must therefore keep their places in owned_.
    const size_t k = owned_.size() - 1;
    connect(r.add, &QPushButton::clicked, this, [this, k] { ownedAdd(owned_[k]); });
    connect(r.edit, &QPushButton::clicked, this, [this, k] { ownedEdit(owned_[k]); });
    connect(r.lv, &QTreeWidget::itemDoubleClicked, this, [this, k] { ownedEdit(owned_[k]); });
    connect(r.del, &QPushButton::clicked, this, [this, k] {
        if (QTreeWidgetItem* row = owned_[k].lv->currentItem(); row && DeleteListItem(Project(), row, -1))
            UpdateButtons();
    });
    if (r.up) {
        connect(r.up, &QPushButton::clicked, this, [this, k] {
            // Direction 1 moves the row up and 2 moves it down.
            MoveListRow(owned_[k].lv, 1);
            UpdateButtons();
        });
        connect(r.down, &QPushButton::clicked, this, [this, k] {
            MoveListRow(owned_[k].lv, 2);
            UpdateButtons();
        });
    }
    connect(r.lv, &QTreeWidget::currentItemChanged, this, [this] {
        // Clearing and filling the lists changes their current row; tvDataChange updates the
        // buttons once after the load instead.
        if (!loading_)
            UpdateButtons();
    });
    r.lv->installEventFilter(this);
    return r;
}

// The dialogs work on a line of the project, so a default line is added first and its index passed
// on. If the dialog returns nothing, that line is removed again; otherwise the result replaces it
// and a row is appended.
void TIPListEditor::ownedAdd(TOwnedList& l)
{
    if (selectedId_ <= 0)
        return;
    TQz2Project& p = Project();
    const int index = p.AddLine(formatLine(l.format, l.lineType, selectedId_), false);
    const TIPLaunchers& launch = IPLaunchers();
    // Dialog 1 is the send block, 2 the receive block, and any other number the register entry. A
    // launcher that is not set counts as a cancel.
    const auto& run = l.dialog == 1 ? launch.sendBlock : l.dialog == 2 ? launch.receiveBlock : launch.registerEntry;
    const std::string result = run ? run(this, index) : std::string();
    if (result.empty()) {
        p.DeleteLineMarked(index);
        return;
    }
    p.SetLineWithHistory(selectedId_, lineType_, index, result);
    auto* row = new QTreeWidgetItem(l.lv);
    FillIPListRow(row, index);
    l.lv->setCurrentItem(row);
    UpdateButtons();
}

// Reached from the button, a double click and the Enter key, so it tests the row and the list's
// enabled state itself and does not rely on the button being greyed. An empty result leaves line
// and row untouched.
void TIPListEditor::ownedEdit(TOwnedList& l)
{
    QTreeWidgetItem* row = l.lv->currentItem();
    const int index = ListRowLineIndex(row);
    if (!row || index < 0 || (l.enabled && !l.enabled()))
        return;
    const TIPLaunchers& launch = IPLaunchers();
    const auto& run = l.dialog == 1 ? launch.sendBlock : l.dialog == 2 ? launch.receiveBlock : launch.registerEntry;
    const std::string result = run ? run(this, index) : std::string();
    if (result.empty())
        return;
    Project().SetLineWithHistory(selectedId_, lineType_, index, result);
    FillIPListRow(row, index);
}

// The counterpart of addOwnedList for command lines. Despite its name, ownerType is the type of
// the command line, compared with field 1 when the list is filled.
TIPListEditor::TCommandList& TIPListEditor::addCommandList(QWidget* page, const std::string& prefix, int ownerType)
{
    TCommandList c;
    c.lv = listView(page, "lv" + prefix, 2);
    c.ownerType = ownerType;
    auto button = [&](const char* what) {
        auto* b = new QPushButton(page);
        MarkControl(b, ("btn" + prefix + what).c_str(), CtrlKind::Button);
        return b;
    };
    c.add = button("Add");
    c.del = button("Del");
    c.edit = button("Edit");
    auto* row = new QHBoxLayout;
    row->addWidget(c.add);
    row->addWidget(c.del);
    row->addWidget(c.edit);
    row->addStretch();
    auto* v = qobject_cast<QVBoxLayout*>(page->layout());
    if (!v)
        v = new QVBoxLayout(page);
    v->addWidget(c.lv, 1);
    v->addLayout(row);
    commands_.push_back(c);
    // An index again, for the same reason as in addOwnedList.
    const size_t k = commands_.size() - 1;
    connect(c.add, &QPushButton::clicked, this, [this, k] {
        // A command needs an item to belong to, so a folder adds nothing.
        if (IsItemNode(node_))
            NewCommandForNode(Project(), commands_[k].lv, node_, commands_[k].ownerType);
        UpdateButtons();
    });
    auto edit = [this, k] {
        if (commands_[k].lv->currentItem())
            EditCommandOfRow(Project(), commands_[k].lv);
        UpdateButtons();
    };
    connect(c.edit, &QPushButton::clicked, this, edit);
    connect(c.lv, &QTreeWidget::itemDoubleClicked, this, edit);
    connect(c.del, &QPushButton::clicked, this, [this, k] {
        if (QTreeWidgetItem* row = commands_[k].lv->currentItem())
            DeleteCommandItem(Project(), row);
        UpdateButtons();
    });
    connect(c.lv, &QTreeWidget::currentItemChanged, this, [this] {
        if (!loading_)
            UpdateButtons();
    });
    c.lv->installEventFilter(this);
    return commands_.back();
}

// Refills the lists for selectedId_. They are cleared before the ID is tested, so without an item
// they end up empty. Owned lines name their owner in field 3, commands in field 2, which is why
// there are two passes.
void TIPListEditor::fillOwnedLists()
{
    TQz2Project& p = Project();
    for (TOwnedList& l : owned_)
        l.lv->clear();
    for (TCommandList& c : commands_)
        c.lv->clear();
    if (selectedId_ <= 0)
        return;
    for (int i = 1; i < p.LineCount(); ++i) {
        const int t = p.IDIndex.GetType(i);
        if (p.IDIndex.GetField3(i) != selectedId_)
            continue;
        for (TOwnedList& l : owned_) {
            if (t != l.lineType)
                continue;
            // A direction other than 0 also has to equal field 2. Two lists can so share one line
            // type: with directions 1 and 2, a line with 2 in field 2 goes to the second list
            // alone.
            if (l.direction && TQz2Line(p.GetLine(i)).GetIntDef(2, 0) != l.direction)
                continue;
            FillIPListRow(new QTreeWidgetItem(l.lv), i);
        }
    }
    for (int c = 0; c < p.CommandCount(); ++c) {
        const TQz2Line l(p.GetCommandLine(c));
        if (l.GetIntDef(2, 0) != selectedId_)
            continue;
        for (TCommandList& cl : commands_)
            if (l.GetIntDef(1, 0) == cl.ownerType)
                FillCommandListRow(p, new QTreeWidgetItem(cl.lv), c);
    }
}

// --- Buttons and popup ----------------------------------------------------------------

void TIPListEditor::UpdateButtons()
{
    // Derives the state of the buttons from the selection and the lists' current rows; call it
    // after a change to either. Deleting is open to items and folders but not to the root, which
    // has no parent.
    const bool item = IsItemNode(node_);
    tbOk->setEnabled(selectedId_ > 0);
    tbNew->setEnabled(node_ != nullptr);
    tbDelete->setEnabled(node_ && node_->parent());
    for (TOwnedList& l : owned_) {
        // A list without an enabled function counts as enabled.
        const bool on = !l.enabled || l.enabled();
        QTreeWidgetItem* row = l.lv->currentItem();
        const int r = row ? l.lv->indexOfTopLevelItem(row) : -1;
        l.lv->setEnabled(on);
        l.add->setEnabled(on && item);
        l.del->setEnabled(on && r >= 0);
        l.edit->setEnabled(on && r >= 0);
        if (l.up) {
            // With three rows, row 0 can't go up and row 2 can't go down, since 2 + 1 < 3 is
            // false. Without a current row r is -1 and both are off.
            l.up->setEnabled(on && r > 0);
            l.down->setEnabled(on && r >= 0 && r + 1 < l.lv->topLevelItemCount());
        }
        if (l.count)
            SetCountLabel(l.count, l.lv, l.countKey);
        if (l.countRadio)
            SetCountRadio(l.countRadio, l.lv, l.countKey);
    }
    for (TCommandList& c : commands_) {
        const bool row = c.lv->currentItem() != nullptr;
        c.add->setEnabled(item);
        c.del->setEnabled(row);
        c.edit->setEnabled(row);
    }
    // Comes last, so an editor can adjust the states set above.
    updateExtra();
}

// Sets up the tree's menu for node_ just before it opens. The clipboard commands, Delete and
// Duplicate are greyed where they don't apply, while the other entries are hidden.
void TIPListEditor::PopupMenu1Popup()
{
    const bool root = node_ && !node_->parent();
    const bool folder = IsFolderNode(node_);
    const bool item = IsItemNode(node_);
    mnuCut->setEnabled(node_ && !root);
    mnuCopy->setEnabled(node_ && !root);
    mnuDelete->setEnabled(node_ && !root);
    mnuPaste->setEnabled(clip_.operation != 0 && folder);
    mnuDuplicate->setEnabled(item);
    // The search for uses runs only for an item, as the first test cuts it off otherwise.
    mnuUsed->setVisible(item && IsTreeNodeUsed(Project(), false, node_));
    mnuExport->setVisible(node_ && !root);
    mnuExportGlobal->setVisible(node_ && !root);
    mnuImport->setVisible(folder);
    mnuNewFolder->setVisible(folder);
    mnuRenameFolder->setVisible(folder && !root);
    // The receive editor offers fast change on the root too.
    const bool fastRoot = lineType_ == 22000;
    mnuFastChange->menuAction()->setVisible(folder && node_->childCount() > 0 && (fastRoot || !root));
    for (QAction* a : newActions)
        a->setVisible(folder);
    // The receive editor offers its second kind of new item on items too, so this undoes the
    // hiding done by the loop above.
    if (lineType_ == 22000 && newActions.size() > 1)
        newActions[1]->setVisible(true);
}

// Adds a menu entry that gives one field the same value in the items of a whole folder. The
// arguments are copied into the slot because it runs long after this call has returned.
void TIPListEditor::addFastChange(const char* name, int field, int kind, const std::string& value)
{
    QAction* a = menuAction(this, name);
    mnuFastChange->addAction(a);
    fastActions.push_back(a);
    connect(a, &QAction::triggered, this, [this, field, kind, value] {
        if (!IsFolderNode(node_))
            return;
        Project().FastIPEntry(itemsBelow(node_), value, true, "", field, kind);
    });
}

// Collects line indexes, not IDs, from the folder and its subfolders in tree order. Subfolders are
// entered but not listed, and a null folder gives an empty result.
std::vector<int> TIPListEditor::itemsBelow(QTreeWidgetItem* folder) const
{
    std::vector<int> out;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* n) {
        for (int c = 0; c < n->childCount(); ++c) {
            QTreeWidgetItem* ch = n->child(c);
            if (TQz2Item* it = NodeItem(ch))
                out.push_back(it->lineIndex);
            else
                walk(ch);
        }
    };
    if (folder)
        walk(folder);
    return out;
}

// --- New and delete ----------------------------------------------------------------

void TIPListEditor::NewItem(int variant)
{
    if (!node_)
        return;
    TQz2Project& p = Project();
    // Set before the node is made current below, because that selection runs tvDataChange at once
    // and reads the flag there.
    focusCaption_ = true;
    const int id = p.NewID();
    QTreeWidgetItem* folder = FolderOfNode(node_);
    char buf[512];
    // A connection made beside another one gets its folder path on its first store.
    const std::string path = NodeFolderPath(lineType_ == 22700 ? node_ : folder);
    // The format from newLineFormat has to take the line type, the ID and the folder path, in that
    // order.
    std::snprintf(buf, sizeof buf, newLineFormat(variant).c_str(), lineType_, id, path.c_str());
    const std::string text = buf;
    if (QTreeWidgetItem* n = AddTreeObject(p, text, id, 0, folder, {}, lineType_)) {
        SetTreeImageIndex(n, imageOf(TQz2Line(text)));
        // Selecting the new node loads its line into the fields, just as a click on it would.
        tvData->setCurrentItem(n);
    }
}

void TIPListEditor::tbDeleteClick()
{
    if (!node_ || !node_->parent())
        return;
    std::vector<int> fields, types;
    // fields and types run in parallel, each pair naming a line type and the field with its owner.
    // Lists sharing a type count once: two lists of 22701 and one of 22704 give types 22701, 22704
    // and fields 3, 3.
    for (const TOwnedList& l : owned_)
        if (std::find(types.begin(), types.end(), l.lineType) == types.end()) {
            fields.push_back(3);
            types.push_back(l.lineType);
        }
    // The clipboard may refer to a node that has just been deleted, so it is emptied.
    if (DeleteTreeNode(Project(), node_, fields, types, true, true, true, true))
        clip_.Reset();
    tvDataChange();
}

// --- Exchange ----------------------------------------------------------------------

std::vector<TIPExportItem> TIPListEditor::exportSelection() const
{
    // A single item goes out with an empty prefix and so keeps its bare caption. Items of a folder
    // get that folder's caption in front; deeper levels are dropped, so "A\B\Pump" exported from A
    // becomes "A\Pump".
    std::vector<TIPExportItem> out;
    if (TQz2Item* it = NodeItem(node_)) {
        out.push_back({it->lineIndex, ""});
        return out;
    }
    if (!node_)
        return out;
    const std::string prefix = NodeCaption(node_) + "\\";
    for (int i : itemsBelow(node_))
        out.push_back({i, prefix});
    return out;
}

void TIPListEditor::tbExportClick()
{
    if (!node_ || !node_->parent())
        return;
    TQz2Project& p = Project();
    std::vector<std::string> lines = BuildIPExportFile(p, lineType_, exportSelection(), IsFolderNode(node_));
    std::string joined;
    for (const std::string& s : lines)
        joined += s;
    // Only lines with object tags need the rename dialog. It comes before the file choice, so
    // cancelling it leaves nothing written.
    if (joined.find("<?OBJ") != std::string::npos) {
        TFGlobalCopyEx dlg(this);
        dlg.Setup(lines);
        CurrentUi().ShowModal(dlg);
        if (!dlg.Confirmed())
            return;
        dlg.ApplyRenames();
    }
    const char* ext = lineType_ == 22000 ? "ier" : lineType_ == 22500 ? "ies" : "zjip";
    FileDialogSpec spec;
    spec.folder = App().ExchangeFolder;
    spec.defaultExt = ext;
    // Pairs of label and pattern; for "ier" this is "*.ier|*.ier|*.*|*.*".
    spec.filter = std::string("*.") + ext + "|*." + ext + "|*.*|*.*";
    std::string path;
    if (!CurrentUi().SaveFile(spec, path))
        return;
    // Remembered once a file is chosen, even if writing it then fails.
    App().ExchangeFolder = FolderOf(path);
    std::string error;
    if (!WriteExchangeText(path, lines, &error))
        CurrentUi().Message(MsgKind::Error, App().Title(), error);
}

void TIPListEditor::mnuExportGlobalClick()
{
    if (!node_ || !node_->parent())
        return;
    TQz2Project& p = Project();
    AddIPItemsToLibrary(p, lineType_, exportSelection());
    // Without a global library the call above has done nothing, and no dialog opens.
    if (p.GlobalLib)
        p.GlobalLib->ShowDialog(this, 1);
}

void TIPListEditor::tbImportClick()
{
    if (!IsFolderNode(node_))
        return;
    // These have to match the headers that BuildIPExportFile writes for the same line type.
    const char* header = lineType_ == 22000 ? kHeaderIPRecv : lineType_ == 22500 ? kHeaderIPSend : kHeaderIPBidir;
    const char* pattern = lineType_ == 22000 ? "*.ier" : lineType_ == 22500 ? "*.ies" : "*.zjip";
    const int bus = lineType_ == 22000 ? 8 : lineType_ == 22500 ? 7 : 2;
    const int net = lineType_ == 22000 ? 7 : lineType_ == 22500 ? 6 : 2;
    ImportIPFile(this, lineType_, tvData, bus, net, header, pattern, node_);
    tvDataChange();
}

// --- Keys ----------------------------------------------------------------------------

bool TIPListEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Not consumed: the field still gets its focus event through the call at the end. The tree is
    // left out, as it is no field with a place on the help page.
    if (event->type() == QEvent::FocusIn && watched != tvData && !watched->objectName().isEmpty())
        App().FollowHelp(helpKey_, watched->objectName().toStdString());
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter in a field goes on to the next one (the quick entries take it themselves).
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && qobject_cast<QLineEdit*>(watched)
            && !watched->objectName().startsWith("editFast")) {
            // Returning true stops the key here. A line edit passes Enter on to the dialog, which
            // could press a default button.
            focusNextChild();
            return true;
        }
        if (watched == tvData && key == Qt::Key_F5) {
            SortTree(tvData);
            return true;
        }
        for (TOwnedList& l : owned_)
            if (watched == l.lv && l.lv->currentItem()) {
                if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                    ownedEdit(l);
                    return true;
                }
                if (key == Qt::Key_Delete) {
                    // Clicking the button instead of calling its slot respects its state, since a
                    // disabled button ignores click().
                    l.del->click();
                    return true;
                }
            }
        for (TCommandList& c : commands_)
            if (watched == c.lv && c.lv->currentItem()) {
                if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                    c.edit->click();
                    return true;
                }
                if (key == Qt::Key_Delete) {
                    c.del->click();
                    return true;
                }
            }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qz
