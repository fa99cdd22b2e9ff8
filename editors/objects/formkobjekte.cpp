/*
 * Shows the project's lines of type 11001 (page 0) or 11002 (page 1) as a folder tree beside a
 * panel of fields, and writes each edit straight back to the line. FillTree builds the tree, a
 * selection runs through selectionChanged into showLine with loading_ set, and user input goes
 * through storeLine, which rebuilds the whole line from the controls. Lines of type 11003 and
 * 11004 hang below the 11002 object that owns them, and their nodes carry the owner's ID. ids_
 * remembers the selected ID per page. Setup prepares the window, also for choosing an object,
 * before it is shown.
 */
#include "editors/objects/formkobjekte.h"
#include "forms/focus.h"
#include "forms/pickers.h"

#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "forms/toolbarcontrol.h"
#include "forms/formplace.h"
#include "forms/progressdlg.h"
#include "forms/projecttree.h"
#include "forms/treehelpers.h"
#include "forms/validators.h"
#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/objects/formets.h"
#include "editors/objects/objectslauncher.h"
#include "editors/objects/objectsmodel.h"
#include "platform/files.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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
#include <tuple>
#include <unordered_map>

namespace qz {

namespace {

// Field 3 holds folders and caption in one path, so "House\Hall\Lamp" gives "Lamp".
std::string lastSegment(const std::string& s) { return GetLastTokenBy(s, '\\'); }

// Both tests accept null, which is what NodeItem yields for folders and for the root, so callers
// need no check of their own.
bool isObject(const TQz2Item* item) { return item && (item->lineType == 11001 || item->lineType == 11002); }
bool isChild(const TQz2Item* item) { return item && (item->lineType == 11003 || item->lineType == 11004); }

QAction* action(QWidget* parent, const char* name)
{
    auto* a = new QAction(parent);
    MarkControl(a, name, CtrlKind::MenuItem);
    return a;
}

} // namespace

TFKObjekt::TFKObjekt(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FKObjekt");
    auto label = [](QWidget* parent, const char* name) { return NewControl<QLabel>(parent, name, CtrlKind::Label); };

    // Menus and toolbar.
    auto* menuBar = new QMenuBar(this);
    miFile = new QMenu(this);
    MarkControl(miFile, "miFile", CtrlKind::MenuItem);
    menuBar->addMenu(miFile);
    mnuImportMenu = new QMenu(this);
    MarkControl(mnuImportMenu, "mnuImportMenu", CtrlKind::MenuItem);
    mnuImport = mnuImportMenu->menuAction();
    MarkControl(mnuImport, "mnuImport", CtrlKind::MenuItem);
    mnuImportEtsPrint = action(this, "mnuImportEtsPrint");
    mnuImportOPC = action(this, "mnuImportOPC");
    mnuImportMenu->addAction(mnuImportEtsPrint);
    mnuImportMenu->addAction(mnuImportOPC);
    auto* syncMenu = new QMenu(this);
    mnuDataSync = syncMenu->menuAction();
    MarkControl(mnuDataSync, "mnuDataSync", CtrlKind::MenuItem);
    mnuCsvExport = action(this, "mnuCsvExport");
    mnuCsvSync = action(this, "mnuCsvSync");
    syncMenu->addAction(mnuCsvExport);
    syncMenu->addAction(mnuCsvSync);
    mnuDelUnused = action(this, "mnuDelUnused");
    mnuJumpGrp = action(this, "mnuJumpGrp");
    mnuSearch = action(this, "mnuSearch");
    mnuHelp1 = action(this, "mnuHelp1");
    mnuClose = action(this, "mnuClose");
    miFile->addAction(mnuImport);
    miFile->addAction(mnuDataSync);
    miFile->addSeparator();
    miFile->addAction(mnuDelUnused);
    miFile->addAction(mnuJumpGrp);
    miFile->addAction(mnuSearch);
    miFile->addAction(mnuHelp1);
    miFile->addSeparator();
    miFile->addAction(mnuClose);

    PopupMenu1 = new QMenu(this);
    MarkControl(PopupMenu1, "PopupMenu1", CtrlKind::Other);
    mnuCut = action(this, "mnuCut");
    mnuCopy = action(this, "mnuCopy");
    mnuPaste = action(this, "mnuPaste");
    mnuDuplicate = action(this, "mnuDuplicate");
    mnuDelete = action(this, "mnuDelete");
    mnuDelCentral = action(this, "mnuDelCentral");
    mnuUsed = action(this, "mnuUsed");
    mnuNewFolder = action(this, "mnuNewFolder");
    mnuRenameFolder = action(this, "mnuRenameFolder");
    mnuNewItem = action(this, "mnuNewItem");
    mnuNewWatch = action(this, "mnuNewWatch");
    mnuNewCentral = action(this, "mnuNewCentral");
    mnuSortGrpAdr = action(this, "mnuSortGrpAdr");
    mnuSortGrpAdr->setCheckable(true);
    mnuCut->setShortcut(QKeySequence("Ctrl+X"));
    mnuCopy->setShortcut(QKeySequence("Ctrl+C"));
    mnuPaste->setShortcut(QKeySequence("Ctrl+V"));
    mnuDelete->setShortcut(QKeySequence(Qt::Key_Delete));
    for (QAction* a : {mnuCut, mnuCopy, mnuPaste, mnuDuplicate, mnuDelete, mnuDelCentral, mnuUsed, mnuNewFolder,
                       mnuRenameFolder, mnuNewItem, mnuNewWatch, mnuNewCentral, mnuSortGrpAdr}) {
        PopupMenu1->addAction(a);
        // Together with tvData->addActions below, this limits the shortcuts to the tree. In an
        // edit field Ctrl+C, Ctrl+V and Delete keep their meaning for the text.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }

    auto* toolBar = new QToolBar(this);
    auto tool = [&](const char* name) { return AddToolButton(toolBar, name); };
    tbIntern = tool("tbIntern");
    tbEib = tool("tbEib");
    tbIntern->setCheckable(true);
    tbEib->setCheckable(true);
    // The two buttons act as a radio pair. Code that changes page_ checks only the new one and
    // relies on this to clear the other.
    tbIntern->setAutoExclusive(true);
    tbEib->setAutoExclusive(true);
    tbIntern->setProperty("tag", 0);
    tbEib->setProperty("tag", 1);
    toolBar->addSeparator();
    tbOk = tool("tbOk");
    tbClose = tool("tbClose");
    toolBar->addSeparator();
    tbNew = tool("tbNew");
    tbDel = tool("tbDel");
    tbImport = tool("tbImport");
    // The button opens the same menu object that the File menu shows as mnuImport, so an entry
    // added there appears in both places.
    tbImport->setMenu(mnuImportMenu);
    tbImport->setPopupMode(QToolButton::InstantPopup);
    tbSearch = tool("tbSearch");
    tbHelp = tool("tbHelp");

    // Tree.
    pnLeft = new QWidget(this);
    MarkControl(pnLeft, "pnLeft", CtrlKind::Other);
    tvData = NewControl<QTreeWidget>(pnLeft, "tvData", CtrlKind::TreeView);
    tvData->setHeaderHidden(true);
    tvData->setContextMenuPolicy(Qt::CustomContextMenu);
    tvData->addActions(PopupMenu1->actions());
    (new QVBoxLayout(pnLeft))->addWidget(tvData);
    pnLeft->layout()->setContentsMargins(0, 0, 0, 0);

    // Object page.
    pcData = NewControl<QTabWidget>(this, "pcData", CtrlKind::PageControl);
    // Created without a parent, because addTab hands the page over to pcData.
    tsObject = new QWidget;
    MarkControl(tsObject, "tsObject", CtrlKind::TabSheet);
    tsRPC = new QWidget;
    MarkControl(tsRPC, "tsRPC", CtrlKind::TabSheet);
    pcData->addTab(tsObject, QString());
    pcData->addTab(tsRPC, QString());

    pnCObj = new QWidget(tsObject);
    MarkControl(pnCObj, "pnCObj", CtrlKind::Other);
    editCaption = NewControl<QLineEdit>(pnCObj, "editCaption", CtrlKind::Edit);
    cbFormat = NewControl<QComboBox>(pnCObj, "cbFormat", CtrlKind::ComboBox);
    editDefault = NewControl<QLineEdit>(pnCObj, "editDefault", CtrlKind::Edit);
    editMin = NewControl<QLineEdit>(pnCObj, "editMin", CtrlKind::Edit);
    editMax = NewControl<QLineEdit>(pnCObj, "editMax", CtrlKind::Edit);
    editStep = NewControl<QLineEdit>(pnCObj, "editStep", CtrlKind::Edit);
    editList = NewControl<QLineEdit>(pnCObj, "editList", CtrlKind::Edit);
    editGrpAdr = NewControl<QLineEdit>(pnCObj, "editGrpAdr", CtrlKind::Edit);
    cbRem = NewControl<QCheckBox>(pnCObj, "cbRem", CtrlKind::CheckBox);
    lblDefault = label(pnCObj, "lblDefault");
    lblMin = label(pnCObj, "lblMin");
    lblMax = label(pnCObj, "lblMax");
    lblStep = label(pnCObj, "lblStep");
    lblList = label(pnCObj, "lblList");
    pnEIB = new QWidget(pnCObj);
    MarkControl(pnEIB, "pnEIB", CtrlKind::Other);
    cbScan = NewControl<QCheckBox>(pnEIB, "cbScan", CtrlKind::CheckBox);
    cbChange = NewControl<QCheckBox>(pnEIB, "cbChange", CtrlKind::CheckBox);
    cbRead = NewControl<QCheckBox>(pnEIB, "cbRead", CtrlKind::CheckBox);
    cbTransmit = NewControl<QCheckBox>(pnEIB, "cbTransmit", CtrlKind::CheckBox);
    {
        auto* h = new QHBoxLayout(pnEIB);
        for (QCheckBox* c : {cbScan, cbChange, cbRead, cbTransmit})
            h->addWidget(c);
        auto* f = new QFormLayout(pnCObj);
        f->addRow(label(pnCObj, "lblCaption"), editCaption);
        f->addRow(label(pnCObj, "lblGrpAdr"), editGrpAdr);
        f->addRow(label(pnCObj, "lblFormat"), cbFormat);
        f->addRow(lblDefault, editDefault);
        f->addRow(lblMin, editMin);
        f->addRow(lblMax, editMax);
        f->addRow(lblStep, editStep);
        f->addRow(lblList, editList);
        f->addRow(pnEIB);
        f->addRow(cbRem);
    }
    // Builds the row used by both watches and centrals and returns its controls through the
    // reference parameters. The edit is read-only and shows just a caption; the ID of the target
    // travels as the tag of the button, where storeLine picks it up.
    auto targetPanel = [&](const char* panelName, const char* lblName, QLineEdit*& edit, const char* editName,
                           QPushButton*& button, const char* buttonName, QLineEdit*& fast, const char* fastName) {
        auto* p = new QWidget(tsObject);
        MarkControl(p, panelName, CtrlKind::Other);
        edit = NewControl<QLineEdit>(p, editName, CtrlKind::Edit);
        edit->setReadOnly(true);
        button = NewControl<QPushButton>(p, buttonName, CtrlKind::Other);
        button->setText("...");
        // Push buttons in a QDialog are auto-default, so without this Enter could press the button
        // and open the picker.
        button->setAutoDefault(false);
        fast = NewControl<QLineEdit>(p, fastName, CtrlKind::Edit);
        fast->setMaximumWidth(80);
        auto* h = new QHBoxLayout(p);
        h->addWidget(label(p, lblName));
        h->addWidget(edit, 1);
        h->addWidget(button);
        h->addWidget(fast);
        return p;
    };
    pnWatch = targetPanel("pnWatch", "lblWatch", editWatchAdr, "editWatchAdr", btnWatch, "btnWatch", editFastObjW,
                          "editFastObjW");
    pnZentral = targetPanel("pnZentral", "lblZentral", editZentral, "editZentral", btnZentral, "btnZentral",
                            editFastCObjZ, "editFastCObjZ");
    {
        // The three panels share one page; showLine makes one of them visible, depending on the
        // line type of the node.
        auto* v = new QVBoxLayout(tsObject);
        v->addWidget(pnCObj);
        v->addWidget(pnWatch);
        v->addWidget(pnZentral);
        v->addStretch();
    }

    // RPC page.
    editID = NewControl<QLineEdit>(tsRPC, "editID", CtrlKind::Edit);
    editKey = NewControl<QLineEdit>(tsRPC, "editKey", CtrlKind::Edit);
    editName = NewControl<QLineEdit>(tsRPC, "editName", CtrlKind::Edit);
    editUnit = NewControl<QLineEdit>(tsRPC, "editUnit", CtrlKind::Edit);
    clbGrp = NewControl<QListWidget>(tsRPC, "clbGrp", CtrlKind::Other);
    btnAllGrp = NewControl<QPushButton>(tsRPC, "btnAllGrp", CtrlKind::Button);
    btnNoGrp = NewControl<QPushButton>(tsRPC, "btnNoGrp", CtrlKind::Button);
    {
        auto* f = new QFormLayout(tsRPC);
        f->addRow(label(tsRPC, "lblRpcID"), editID);
        f->addRow(label(tsRPC, "lblRpcKey"), editKey);
        f->addRow(label(tsRPC, "lblRpcName"), editName);
        f->addRow(label(tsRPC, "lblRpcUnit"), editUnit);
        f->addRow(label(tsRPC, "lblGrp"), clbGrp);
        auto* h = new QHBoxLayout;
        h->addWidget(btnAllGrp);
        h->addWidget(btnNoGrp);
        f->addRow(h);
    }

    auto* splitter = new QSplitter(this);
    splitter->addWidget(pnLeft);
    splitter->addWidget(pcData);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(toolBar);
    layout->addWidget(splitter, 1);
    resize(760, 520);

    // Tab follows the fields as the form shows them, from the tree on.
    {
        // setTabOrder works on pairs, so the sequence of this array is the tab order. A new field
        // has to be inserted at the place where it appears on the form.
        QWidget* chain[] = {tvData,       editCaption, editGrpAdr,   cbFormat,    editDefault, editMin,    editMax,
                            editStep,     editList,    cbScan,       cbChange,    cbRead,     cbTransmit,
                            cbRem,        editWatchAdr, btnWatch,    editFastObjW, editZentral, btnZentral,
                            editFastCObjZ, editID,     editKey,      editName,    editUnit,   clbGrp,
                            btnAllGrp,    btnNoGrp};
        for (size_t i = 1; i < std::size(chain); ++i)
            QWidget::setTabOrder(chain[i - 1], chain[i]);
    }

    for (QLineEdit* e : {editCaption, editDefault, editMin, editMax, editStep, editList, editID, editKey, editName,
                         editUnit})
        InstallKeyFilter(e);
    InstallKeyFilter(editGrpAdr);
    // Lets an address be typed with spaces, dots or commas: "1.2.3" becomes "1/2/3". It has to be
    // connected before the handler that stores the line, since Qt calls slots in the order of
    // connection and the stored text should already have slashes. setText does not emit
    // textEdited, so there is no recursion, and unchanged text is left alone because setText would
    // move the cursor to the end.
    connect(editGrpAdr, &QLineEdit::textEdited, editGrpAdr, [e = editGrpAdr](const QString& t) {
        QString s = t;
        s.replace(' ', '/').replace('.', '/').replace(',', '/');
        if (s != t)
            e->setText(s);
    });

    // The view state kept in the project and the settings.
    TQz2Project& p = Project();
    // Without a stored value the window opens on page 1; a stored value other than 0 also counts
    // as page 1.
    page_ = p.GetPropertyIntDef("cobj.type", 1) == 0 ? 0 : 1;
    ids_[0] = p.GetPropertyInt("cobj.id0");
    ids_[1] = p.GetPropertyInt("cobj.id1");
    sortByAddress_ = App().Settings.ReadString("cobj.sort", "0") == "1";
    mnuSortGrpAdr->setChecked(sortByAddress_);
    clip_.Reset();
    for (int i = 0; i < TQz2Project::kGroupCount; ++i) {
        auto* it = new QListWidgetItem(ToQ(p.RpcGroupNames[size_t(i)]), clbGrp);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        // A list item shows its check box only once a check state has been set, so this is needed
        // even though the state is unchecked.
        it->setCheckState(Qt::Unchecked);
    }
    // Runs before the wiring below, so that whatever it sets in the controls cannot trigger the
    // handlers that store a line.
    ApplyFormTexts(this, "cobj");
    RestoreWindowPos("cobj", this, pnLeft);

    // Wiring.
    connect(tbIntern, &QToolButton::clicked, this, [this] { ShowPage(0); });
    connect(tbEib, &QToolButton::clicked, this, [this] { ShowPage(1); });
    connect(tbOk, &QToolButton::clicked, this, [this] { tbOkClick(); });
    connect(tbClose, &QToolButton::clicked, this, &QDialog::reject);
    connect(mnuClose, &QAction::triggered, this, &QDialog::reject);
    connect(tbNew, &QToolButton::clicked, this, [this] { tbNewClick(); });
    connect(mnuNewItem, &QAction::triggered, this, [this] { tbNewClick(); });
    connect(mnuNewWatch, &QAction::triggered, this, [this] { NewChild(11003); });
    connect(mnuNewCentral, &QAction::triggered, this, [this] { NewChild(11004); });
    connect(tbDel, &QToolButton::clicked, this, [this] { DeleteNode(current_, true); });
    connect(mnuDelete, &QAction::triggered, this, [this] { DeleteNode(current_, true); });
    connect(mnuDelCentral, &QAction::triggered, this, [this] { DeleteCentrals(); });
    connect(mnuDelUnused, &QAction::triggered, this, [this] { DeleteUnused(); });
    connect(mnuCut, &QAction::triggered, this, [this] { Cut(); });
    connect(mnuCopy, &QAction::triggered, this, [this] { Copy(); });
    connect(mnuPaste, &QAction::triggered, this, [this] { Paste(); });
    connect(mnuDuplicate, &QAction::triggered, this, [this] { Duplicate(); });
    connect(mnuNewFolder, &QAction::triggered, this, [this] { NewTreeFolder(current_); });
    connect(mnuRenameFolder, &QAction::triggered, this, [this] { renameFolder(); });
    connect(mnuUsed, &QAction::triggered, this, [this] {
        if (const TQz2Item* it = NodeItem(current_))
            ShowUses(Project(), this, it->id, it->lineIndex, 1);
    });
    connect(mnuSortGrpAdr, &QAction::triggered, this, [this] { ToggleAddressSort(); });
    connect(mnuJumpGrp, &QAction::triggered, this, [this] { JumpToAddress(); });
    connect(tbSearch, &QToolButton::clicked, this, [this] { Search(); });
    connect(mnuSearch, &QAction::triggered, this, [this] { Search(); });
    connect(mnuCsvExport, &QAction::triggered, this, [this] { CsvExport(); });
    connect(mnuCsvSync, &QAction::triggered, this, [this] { CsvSync(true, true); });
    connect(mnuImportEtsPrint, &QAction::triggered, this, [this] { Import(1); });
    connect(mnuImportOPC, &QAction::triggered, this, [this] { Import(2); });
    connect(tbHelp, &QToolButton::clicked, this, [] { App().ShowHelp("cobj"); });
    connect(mnuHelp1, &QAction::triggered, this, [] { App().ShowHelp("cobj"); });
    connect(tvData, &QTreeWidget::currentItemChanged, this, [this] { selectionChanged(); });
    // A double click stands for OK, but only while the window is used for picking and the row is
    // an object that passes the filters of UpdateButtons.
    connect(tvData, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* n) {
        if (ToolBarControlShown(tbOk) && tbOk->isEnabled() && isObject(NodeItem(n)))
            tbOkClick();
    });
    connect(tvData, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QTreeWidgetItem* n = tvData->itemAt(pos);
        // Selecting the node runs selectionChanged at once, so current_ is up to date for the
        // menu. A click below the last row gives null, and then no menu appears.
        tvData->setCurrentItem(n);
        if (!current_)
            return;
        PopupMenuUpdate();
        PopupMenu1->popup(tvData->viewport()->mapToGlobal(pos));
    });
    connect(btnWatch, &QPushButton::clicked, this, [this] { pickTarget(); });
    connect(btnZentral, &QPushButton::clicked, this, [this] { pickTarget(); });
    // Quick entry of a watch's or central's target by group address; a
    // central takes only objects of its owner's data format.
    int field = 0;
    for (auto [fast, caption, button] : {std::tuple{editFastObjW, editWatchAdr, btnWatch},
                                         std::tuple{editFastCObjZ, editZentral, btnZentral}}) {
        TAddressEditLink link;
        link.edit = fast;
        link.caption = caption;
        link.tagButton = button;
        link.fieldNumber = ++field;
        link.mode = 1;
        link.lookupOnExit = false;
        // Evaluated when an address is entered, not now, because the selection changes while the
        // link stays installed. For a central the node's ID is that of its owner, whose format
        // restricts the choice; an empty list sets no restriction.
        link.dataTypesNow = [this]() -> std::vector<int> {
            const TQz2Item* item = NodeItem(current_);
            if (item && item->lineType == 11004)
                return {ObjectFormat(Project(), item->id)};
            return {};
        };
        // The accepted ID arrives as the tag of the button. SetTarget then updates the captions
        // and stores the line, just as after the picker.
        InstallAddressEdit(link, [this, b = button] {
            if (isChild(NodeItem(current_)) && !readOnly_)
                SetTarget(WidgetTag(b));
        });
    }

    // Keys of the window: Enter in a field moves on, F1 opens the help at the
    // field, and the tree takes the commands of its popup menu and F5.
    for (QLineEdit* e : {editCaption, editGrpAdr, editDefault, editMin, editMax, editStep, editList, editID, editKey,
                         editName, editUnit})
        e->installEventFilter(this);
    for (QWidget* w : {static_cast<QWidget*>(cbFormat), static_cast<QWidget*>(clbGrp)})
        w->installEventFilter(this);
    tvData->installEventFilter(this);
    installEventFilter(this);

    // Every change the user makes is stored at once.
    for (QLineEdit* e : {editCaption, editDefault, editMin, editMax, editStep, editList, editGrpAdr, editID, editKey,
                         editName, editUnit})
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            if (e == editCaption || e == editGrpAdr)
                updateNodeCaption();
            storeLine();
        });
    // With format 10 the default value may be any text, so it is not checked as a number.
    connect(editDefault, &QLineEdit::textChanged, this, [this] {
        if (cbFormat->currentIndex() != 10)
            MarkEditNumber(editDefault);
    });
    // textChanged is used for the marks, unlike textEdited for storing, so that they are also
    // refreshed when another object is shown.
    for (QLineEdit* e : {editMin, editMax, editStep})
        connect(e, &QLineEdit::textChanged, this, [e] { MarkEditNumber(e); });
    connect(editList, &QLineEdit::textChanged, this, [this] {
        MarkEditNumberList(editList);
        if (editList->text().isEmpty())
            MarkEditDigits(editList); // an empty list is marked too
    });
    connect(editGrpAdr, &QLineEdit::textChanged, this, [this] {
        const TQz2Item* it = NodeItem(current_);
        MarkEditAddress(editGrpAdr, it && it->lineType == 11001 ? 2 : 1);
    });
    connect(cbFormat, &QComboBox::currentIndexChanged, this, [this] { formatChange(); });
    // toggled fires for setChecked as well, so loading_ has to hold storeLine back while showLine
    // is filling the boxes.
    for (QCheckBox* c : {cbScan, cbChange, cbRead, cbTransmit, cbRem})
        connect(c, &QCheckBox::toggled, this, [this] {
            if (!loading_)
                storeLine();
        });
    connect(clbGrp, &QListWidget::itemChanged, this, [this] {
        if (!loading_)
            storeLine();
    });
    // itemChanged fires for each group whose check state changes. Setting loading_ during the bulk
    // change turns up to one store per group into a single one at the end.
    connect(btnAllGrp, &QPushButton::clicked, this, [this] {
        loading_ = true;
        SetCheckListMask(clbGrp, 0xFFFF);
        loading_ = false;
        storeLine();
    });
    connect(btnNoGrp, &QPushButton::clicked, this, [this] {
        loading_ = true;
        SetCheckListMask(clbGrp, 0);
        loading_ = false;
        storeLine();
    });
}

// The selection and the page are saved when the window is destroyed, so the project has to outlive
// it.
TFKObjekt::~TFKObjekt() { saveState(); }

// The sort mode is not saved here, because ToggleAddressSort writes it to the settings at once. An
// ID can be -1 when a folder or the root was selected last.
void TFKObjekt::saveState()
{
    SaveWindowPos("cobj", this, pnLeft);
    TQz2Project& p = Project();
    p.SetPropertyInt("cobj.id0", ids_[0]);
    p.SetPropertyInt("cobj.id1", ids_[1]);
    p.SetPropertyInt("cobj.type", page_);
}

// --- Set-up and tree ------------------------------------------------------------

void TFKObjekt::Setup(bool readOnly, int id, int lineType, int formatFilter)
{
    chosen_ = false;
    // The clipboard refers to a tree node, and FillTree at the end of this method deletes the
    // nodes.
    clip_.Reset();
    readOnly_ = readOnly;
    formatFilter_ = formatFilter;
    pcData->setTabVisible(1, Project().RpcFlag);
    pnCObj->hide();
    pnWatch->hide();
    pnZentral->hide();
    pcData->setCurrentIndex(0);
    current_ = nullptr;
    // Read-only mode first disables every input control and action, then enables again what is
    // needed to look around and to choose. The order matters, because the general loops also hit
    // tbOk, tbClose and tbHelp.
    if (readOnly_) {
        for (QWidget* w : findChildren<QWidget*>())
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w) ||
                qobject_cast<QListWidget*>(w))
                w->setEnabled(false);
        for (QAction* a : findChildren<QAction*>())
            a->setEnabled(false);
        for (QWidget* w : {static_cast<QWidget*>(tvData), static_cast<QWidget*>(tbOk),
                           static_cast<QWidget*>(tbClose), static_cast<QWidget*>(tbHelp)})
            w->setEnabled(true);
        // The menu's own action was disabled along with the others; without this the Close entry
        // inside it could not be reached.
        miFile->menuAction()->setEnabled(true);
        mnuClose->setEnabled(true);
    }
    lineTypeFilter_ = lineType;
    // A given lineType decides the page, and -1 leaves the decision to the type of the object. The
    // ID is kept only if it fits: lineType 11002 with the ID of an 11001 object opens page 1 with
    // nothing preselected. With -1 and no ID, neither branch below applies and the remembered page
    // and selection stay.
    const int objectType = id >= 1 ? Project().GetCommObjectType(id) : 0;
    const int pageType = lineType != -1 ? lineType : objectType;
    const int keep = (lineType == -1 || lineType == objectType) ? id : 0;
    if (pageType == 11001) {
        page_ = 0;
        ids_[0] = keep;
    } else if (pageType == 11002) {
        page_ = 1;
        ids_[1] = keep;
    }
    (page_ == 0 ? tbIntern : tbEib)->setChecked(true);
    UpdateButtons();
    FillTree();
}

void TFKObjekt::ShowPage(int page)
{
    // A node held for pasting belongs to the tree that FillTree is about to clear, so nothing can
    // be carried from one page to the other.
    clip_.Reset();
    page_ = page == 0 ? 0 : 1;
    (page_ == 0 ? tbIntern : tbEib)->setChecked(true);
    FillTree();
}

// Builds the caption from a stored line; updateNodeCaption does the same from the edit fields and
// must keep the same format. A bus object "Lamp" with address 1/2/3 reads "Lamp, 1/2/3", or starts
// with the sort key of the address when sorting by address, so that the order of the texts follows
// the addresses.
std::string TFKObjekt::nodeCaption(const std::string& line) const
{
    TQz2Line l(line);
    const std::string caption = lastSegment(l.Ref(3));
    if (l.GetIntDef(1, 0) != 11002)
        return caption;
    if (sortByAddress_)
        return AddressSortKey(l.Ref(15)) + ", " + caption;
    return caption + ", " + l.Ref(15);
}

// Works in two steps, because a watch or central may stand before its owner in the project: one
// pass over the lines collects the objects and groups the children by owner ID, then the nodes are
// created. The selection is restored from ids_ at the end.
void TFKObjekt::FillTree()
{
    const TQz2Project& p = Project();
    const int type = page_ == 0 ? 11001 : 11002;
    struct Child {
        int index, type;
    };
    std::vector<int> objects;
    std::unordered_map<int, std::vector<Child>> children; // by owner ID
    for (int i = 0; i < p.LineCount(); ++i) {
        const int t = p.IDIndex.GetType(i);
        if (t == type)
            objects.push_back(i);
        else if (type == 11002 && (t == 11003 || t == 11004))
            children[p.IDIndex.GetField3(i)].push_back({i, t});
    }

    // current_ points into the tree that is cleared below.
    current_ = nullptr;
    // Clearing and filling change the current item. With the signals on, selectionChanged would
    // run on a half-built tree and overwrite the ID that has to be selected again.
    const bool was = tvData->blockSignals(true);
    {
        TreeFillScope scope(tvData);
        tvData->clear();
        QTreeWidgetItem* root = AddTreeRoot(tvData, App().GetText("cobj", page_ == 0 ? "root1" : "root2"));
        // The key is the path from the root, so folders of the same name under different parents
        // stay apart. Folders come only from the paths of objects, so a folder without an object
        // does not reappear after a refill.
        std::unordered_map<std::string, QTreeWidgetItem*> folders; // folder path -> node
        for (int index : objects) {
            const std::string& line = p.GetLine(index);
            TQz2Line l(line);
            const std::string path = l.GetStr(3);
            QTreeWidgetItem* parent = root;
            size_t start = 0;
            // Each backslash closes one folder. For "House\Hall\Lamp" the keys are "House" and
            // "House\Hall", while the node texts are "House" and "Hall"; the rest, "Lamp", is left
            // to nodeCaption.
            for (size_t cut = path.find('\\'); cut != std::string::npos; cut = path.find('\\', start)) {
                const std::string key = path.substr(0, cut);
                auto it = folders.find(key);
                if (it == folders.end())
                    it = folders.emplace(key, AddTreeNode(parent, path.substr(start, cut - start))).first;
                parent = it->second;
                start = cut + 1;
            }
            auto item = std::make_unique<TQz2Item>();
            item->id = l.GetIntDef(2, 0);
            item->lineIndex = index;
            item->lineType = type;
            const int id = item->id;
            // An object with an empty path still gets a node, shown as a question mark, so it can
            // be selected and named.
            QTreeWidgetItem* node = AddTreeNode(parent, path.empty() ? "?" : nodeCaption(line), std::move(item));
            if (type == 11002) {
                auto c = children.find(id);
                if (c != children.end()) {
                    for (const Child& ch : c->second) {
                        auto w = std::make_unique<TQz2Item>();
                        // A child node carries its owner's ID, not one of its own. storeLine and
                        // the format check for centrals depend on this.
                        w->id = id;
                        w->lineIndex = ch.index;
                        w->lineType = ch.type;
                        AddTreeNode(node, p.GetRefCaption(ch.index, 1), std::move(w));
                    }
                    children.erase(c); // each watch or central is placed once
                }
            }
        }
        root->setExpanded(true);
    }
    tvData->blockSignals(was);
    // The signals are on again here, so selecting the node shows its line. If the remembered ID is
    // absent or no longer exists, the root is selected instead.
    QTreeWidgetItem* sel = ids_[page_] > 0 ? SelectNodeByID(tvData, ids_[page_]) : nullptr;
    if (!sel) {
        tvData->setCurrentItem(TreeRoot(tvData));
        // Called directly because no signal comes if the root is already the current item, and the
        // panel and buttons would keep their old state.
        selectionChanged();
    }
}

// --- Selection and showing a line ----------------------------------------------------------

void TFKObjekt::selectionChanged()
{
    current_ = tvData->currentItem();
    const TQz2Item* item = NodeItem(current_);
    if (item) {
        // Filling the controls fires their change signals; the flag keeps those handlers from
        // writing the line back while it is only partly shown.
        loading_ = true;
        // For a watch or central this is the ID of the owner, which is why the owner is selected
        // after a refill.
        ids_[page_] = item->id;
        showLine(*item);
        loading_ = false;
        pcData->setEnabled(true);
    } else {
        pnCObj->hide();
        pnWatch->hide();
        pnZentral->hide();
        // A folder or the root counts as no object, and -1 keeps tbOk disabled.
        if (current_)
            ids_[page_] = -1;
        pcData->setEnabled(false);
    }
    // Set by tbNewClick just before it selects the new node and used up here, so the caption gets
    // the focus for a new object but not on ordinary selections.
    if (focusCaption_) {
        focusCaption_ = false;
        pcData->setCurrentIndex(0);
        FocusNewCaption(editCaption);
    }
    UpdateButtons();
    // The tree's keys use the popup's commands, so their states follow the selection.
    updateTreeCommands();
}

void TFKObjekt::showLine(const TQz2Item& item)
{
    const TQz2Project& p = Project();
    TQz2Line l(p.GetLine(item.lineIndex));
    if (isObject(&item)) {
        pnWatch->hide();
        pnZentral->hide();
        pnCObj->show();
        pcData->setTabVisible(1, p.RpcFlag);
        editCaption->setText(ToQ(lastSegment(l.Ref(3))));
        // A format index outside the list is moved to the nearest valid one. The inner max keeps
        // the upper bound at 0 when the list is empty, as std::clamp needs an upper bound that is
        // not below the lower one.
        cbFormat->setCurrentIndex(std::clamp(l.GetIntDef(4, 0), 0, std::max(0, cbFormat->count() - 1)));
        // Called explicitly because currentIndexChanged stays silent when the new object has the
        // same format as the previous one.
        setFormatStates();
        editDefault->setText(ToQ(l.GetStr(5)));
        editMin->setText(ToQ(l.GetStr(6)));
        editMax->setText(ToQ(l.GetStr(7)));
        editStep->setText(ToQ(l.GetStr(8)));
        editList->setText(ToQ(l.GetStr(9)));
        cbRem->setChecked(l.GetBool(20));
        // No control shows this number, so it has to be remembered for storeLine, which rebuilds
        // the line completely.
        remNo_ = l.GetIntDef(21, 0);
        editID->setText(ToQ(l.GetStr(10)));
        editKey->setText(ToQ(l.GetStr(11)));
        editName->setText(ToQ(l.GetStr(12)));
        editUnit->setText(ToQ(l.GetStr(13)));
        SetCheckListMask(clbGrp, uint32_t(l.GetIntDef(14, 0)));
        editGrpAdr->setText(ToQ(l.GetStr(15)));
        // Repeated here because textChanged does not fire when the text stays the same, although
        // the rule for the address may have changed with the line type.
        MarkEditAddress(editGrpAdr, item.lineType == 11001 ? 2 : 1);
        pnEIB->setVisible(item.lineType == 11002);
        // For an internal object the boxes keep the state of the last bus object; storeLine
        // therefore ignores them for that type.
        if (item.lineType == 11002) {
            cbScan->setChecked(l.GetBool(16));
            cbChange->setChecked(l.GetBool(17));
            cbRead->setChecked(l.GetBool(18));
            cbTransmit->setChecked(l.GetBool(19));
        }
        return;
    }
    pnCObj->hide();
    pcData->setTabVisible(1, false);
    const bool watch = item.lineType == 11003;
    pnWatch->setVisible(watch);
    pnZentral->setVisible(!watch);
    const int target = l.GetIntDef(4, 0);
    QPushButton* button = watch ? btnWatch : btnZentral;
    // The tag is what storeLine saves; the text set next is just for display.
    SetWidgetTag(button, target);
    (watch ? editWatchAdr : editZentral)->setText(ToQ(p.GetObjectCaption(target, 11002)));
}

// Builds the line anew from the controls instead of changing single fields, so the order of the
// Add calls must match the field numbers in showLine. A field that is not added here would be lost
// with the first edit.
void TFKObjekt::storeLine()
{
    if (readOnly_)
        return;
    TQz2Item* item = NodeItem(current_);
    if (!item)
        return;
    TQz2Project& p = Project();
    TQz2Line l = TQz2Line::CreateWithType(item->lineType);
    if (isObject(item)) {
        l.AddInt(ids_[page_]);
        // The folder part comes from the node's place in the tree and only the last segment from
        // the edit.
        l.AddStr(NodeTreePath(current_, FromQ(editCaption->text())));
        l.AddInt(cbFormat->currentIndex());
        // These nine texts become fields 5 to 13, in this order.
        for (QLineEdit* e : {editDefault, editMin, editMax, editStep, editList, editID, editKey, editName, editUnit})
            l.AddStr(FromQ(e->text()));
        l.AddInt(GetCheckListMask(clbGrp));
        l.AddStr(FromQ(editGrpAdr->text()));
        const bool bus = item->lineType == 11002;
        for (QCheckBox* c : {cbScan, cbChange, cbRead, cbTransmit})
            l.AddBool(bus && c->isChecked());
        l.AddBool(cbRem->isChecked());
        // The number is created the first time the box is ticked and then kept. Clearing the box
        // stores field 20 as off but leaves the number in field 21, so ticking it again reuses the
        // same one.
        if (remNo_ <= 0 && cbRem->isChecked())
            remNo_ = p.NewUID();
        l.AddInt(remNo_ > 0 ? remNo_ : 0);
    } else {
        // A watch or central has 0 in field 2, its owner's ID in field 3 and its target in field
        // 4. With owner 17 and target 42 the fields after the type are 0, 17 and 42; without a
        // target the last one is empty.
        l.AddInt(0);
        l.AddInt(ids_[page_]);
        const int target = WidgetTag(item->lineType == 11003 ? btnWatch : btnZentral);
        if (target > 0)
            l.AddInt(target);
        else
            l.AddStr("");
    }
    p.SetLineWithHistory(ids_[page_], item->lineType, item->lineIndex, l.GetText());
}

// Reads the edits because the line still holds the old text when this is called. The format has to
// stay the same as in nodeCaption, or the text would jump at the next refill.
void TFKObjekt::updateNodeCaption()
{
    const TQz2Item* item = NodeItem(current_);
    if (!isObject(item))
        return;
    const std::string caption = FromQ(editCaption->text());
    std::string text = caption;
    if (item->lineType == 11002) {
        const std::string a = FromQ(editGrpAdr->text());
        text = sortByAddress_ ? AddressSortKey(a) + ", " + caption : caption + ", " + a;
    }
    current_->setText(0, ToQ(text));
}

void TFKObjekt::formatChange()
{
    const int f = cbFormat->currentIndex();
    // A new format chosen by the user replaces default, minimum and maximum, whereas step and list
    // stay. While an object is loading its own values must survive, so only the enabled states are
    // updated.
    if (!loading_) {
        if (f == 10) {
            editDefault->clear();
            editMin->setText("0");
            editMax->setText("0");
        } else {
            editDefault->setText(QString::number(App().GetDataTypeCode(f)));
            editMin->setText(ToQ(App().GetDataTypeMinText(f)));
            editMax->setText(ToQ(App().GetDataTypeMaxText(f)));
        }
        // setText does not emit textEdited, so the replaced values would not be stored without
        // this call, and they are stored together.
        storeLine();
    }
    setFormatStates();
    // With a format filter, the new format can make the object eligible for OK or rule it out.
    UpdateButtons();
}

void TFKObjekt::setFormatStates()
{
    const int f = cbFormat->currentIndex();
    // Format 10 leaves only the default value editable, formats 11 and 12 leave none of the five
    // value fields, and the other formats leave all of them.
    const bool all = f != 10 && f != 11 && f != 12;
    const bool def = f != 11 && f != 12;
    editDefault->setEnabled(def && !readOnly_);
    lblDefault->setEnabled(def);
    for (QLineEdit* e : {editMin, editMax, editStep, editList})
        e->setEnabled(all && !readOnly_);
    for (QLabel* lb : {lblMin, lblMax, lblStep, lblList})
        lb->setEnabled(all);
}

void TFKObjekt::UpdateButtons()
{
    const TQz2Item* item = NodeItem(current_);
    // OK needs an object, not a folder, watch or central, and -1 as filter accepts any format.
    // With filter 3, an object of format 5 can be looked at but not chosen. Read-only mode makes
    // no difference here.
    tbOk->setEnabled(ids_[page_] >= 0 && isObject(item) &&
                     (formatFilter_ == -1 || formatFilter_ == cbFormat->currentIndex()));
    tbImport->setEnabled(page_ == 1 && !readOnly_);
    mnuImport->setEnabled(page_ == 1 && !readOnly_);
    mnuDataSync->setEnabled(!readOnly_);
    tbNew->setEnabled(current_ && !readOnly_);
    // The root stands for the whole page and cannot be deleted; DeleteNode refuses it as well.
    tbDel->setEnabled(!readOnly_ && current_ && current_ != TreeRoot(tvData));
}

// Whether the OK button is shown is itself the pick mode; there is no separate flag, and
// IsPickMode and the double click read the same state.
void TFKObjekt::SetPickMode(bool pick) { ShowToolBarControl(tbOk, pick); }

bool TFKObjekt::IsPickMode() const { return ToolBarControlShown(tbOk); }

// Installed on the window, the tree, the edits and two lists. The tests run from general to
// special: F1 works from anywhere, then the tree takes its own keys, and Enter is handled last so
// that it does not move the focus away from the tree.
bool TFKObjekt::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
        // The help page at the anchor of the field in hand.
        QWidget* field = QApplication::focusWidget();
        // The object name of the focused field serves as the anchor. If the focus is in another
        // window, the page opens without one.
        App().ShowHelp("cobj", field && field->window() == this ? FromQ(field->objectName()) : std::string());
        return true;
    }
    if (watched == tvData) {
        // Reports the key as handled even if the command is disabled, so that the tree widget does
        // not act on it itself.
        auto run = [](QAction* a) {
            if (a->isEnabled())
                a->trigger();
            return true;
        };
        updateTreeCommands();
        if (key->key() == Qt::Key_F5 && key->modifiers() == Qt::NoModifier) {
            SortTree(tvData);
            return true;
        }
        if (key->matches(QKeySequence::Delete) || key->key() == Qt::Key_Delete)
            return run(mnuDelete);
        if (key->matches(QKeySequence::Copy))
            return run(mnuCopy);
        if (key->matches(QKeySequence::Cut))
            return run(mnuCut);
        if (key->matches(QKeySequence::Paste))
            return run(mnuPaste);
        // Other keys go on to the tree, which needs them for moving about.
        return false;
    }
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && watched != this) {
        // Enter moves to the next field and never closes the window.
        focusNextChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFKObjekt::tbOkClick()
{
    // The double click in the tree calls this method too, so the state is tested here and not left
    // to the button.
    if (!tbOk->isEnabled())
        return;
    // The window closes as accepted either way; chosen_ tells whether a real ID stands behind it.
    if (ids_[page_] > 0)
        chosen_ = true;
    accept();
}

// The shortcuts trigger these actions directly and without opening the menu, so the states have to
// be right after each change of the selection or the clipboard, not just when the menu pops up.
void TFKObjekt::updateTreeCommands()
{
    mnuCut->setEnabled(CanCutNode(readOnly_, current_));
    mnuCopy->setEnabled(CanCopyNode(readOnly_, current_));
    mnuDelete->setEnabled(CanDeleteNode(readOnly_, current_));
    mnuPaste->setEnabled(CanPaste());
    mnuDuplicate->setEnabled(CanDuplicateNode(readOnly_, current_));
}

void TFKObjekt::PopupMenuUpdate()
{
    const TQz2Item* item = NodeItem(current_);
    updateTreeCommands();
    const bool bus = item && item->lineType == 11002;
    // current_ may be used without a test, because bus is true only if the node exists and has an
    // item.
    mnuDelCentral->setVisible(!readOnly_ && bus && current_->childCount() > 0);
    mnuDelCentral->setEnabled(!readOnly_);
    mnuSortGrpAdr->setVisible(page_ == 1);
    mnuUsed->setVisible(!readOnly_ && item && IsTreeNodeUsed(Project(), readOnly_, current_));
    mnuNewFolder->setVisible(CanNewFolder(readOnly_, current_));
    mnuRenameFolder->setVisible(CanRenameFolder(readOnly_, current_));
    mnuNewItem->setVisible(CanNewItem(readOnly_, current_));
    mnuNewWatch->setVisible(!readOnly_ && bus);
    mnuNewCentral->setVisible(!readOnly_ && bus);
}

// --- New, delete ---------------------------------------------------------------------------

void TFKObjekt::tbNewClick()
{
    if (!current_ || readOnly_)
        return;
    // With an object selected, the new one goes into the folder around it.
    QTreeWidgetItem* folder = FolderOfNode(current_);
    TQz2Project& p = Project();
    const int type = page_ == 0 ? 11001 : 11002;
    const int id = p.NewID();
    const std::string line = NewObjectLine(type, id, NodeFolderPath(folder));
    // The line is added first because the node needs its index.
    const int index = p.AddLine(line, true);
    auto item = std::make_unique<TQz2Item>();
    item->id = id;
    item->lineIndex = index;
    item->lineType = type;
    QTreeWidgetItem* node = AddTreeNode(folder, nodeCaption(line), std::move(item));
    p.AddHistory(id, type, 0);
    // Must be set before setCurrentItem, which runs selectionChanged immediately.
    focusCaption_ = true;
    tvData->setCurrentItem(node);
    tvData->scrollToItem(node);
}

void TFKObjekt::NewChild(int lineType)
{
    const TQz2Item* owner = NodeItem(current_);
    if (readOnly_ || !owner || owner->lineType != 11002)
        return;
    TQz2Project& p = Project();
    // For owner 17 a new watch is "11003|0|17|". The empty last field means no target yet;
    // storeLine writes the same form when none is set.
    const int index = p.AddLine(std::to_string(lineType) + "|0|" + std::to_string(owner->id) + "|", true);
    auto item = std::make_unique<TQz2Item>();
    // The owner's ID again, as in FillTree, so that ids_ stays on the owner when the new node is
    // selected.
    item->id = owner->id;
    item->lineIndex = index;
    item->lineType = lineType;
    QTreeWidgetItem* node = AddTreeNode(current_, p.GetObjectCaption(0, 11002), std::move(item));
    current_->setExpanded(true);
    tvData->setCurrentItem(node);
}

bool TFKObjekt::DeleteNode(QTreeWidgetItem* node, bool confirm)
{
    if (readOnly_ || !node || node == TreeRoot(tvData))
        return false;
    const TQz2Item* item = NodeItem(node);
    // An object takes its watches and centrals (field 3 = its ID) and its commands along.
    const bool child = isChild(item);
    // The two lists belong together by position: field 3 is searched in lines of type 11003 and
    // again in those of type 11004. A watch or central has no lines depending on it and passes
    // empty lists.
    const bool done = DeleteTreeNode(Project(), node, child ? std::vector<int>{} : std::vector<int>{3, 3},
                                     child ? std::vector<int>{} : std::vector<int>{11003, 11004}, !child, confirm,
                                     confirm, true);
    if (!done)
        return false;
    // The node held for pasting may have been the deleted one or may have been below it.
    clip_.Reset();
    // A bulk deletion passes false and refreshes the display once at its end. Even then current_
    // has to be read again, because it could point to the deleted node.
    if (confirm)
        selectionChanged();
    else
        current_ = tvData->currentItem();
    return true;
}

void TFKObjekt::DeleteCentrals()
{
    const TQz2Item* owner = NodeItem(current_);
    if (readOnly_ || !owner || owner->lineType != 11002)
        return;
    TQz2Project& p = Project();
    // Runs backwards because deleting a child moves the following ones up by one place; forwards,
    // every deletion would skip a node. Watches are left in place.
    for (int i = current_->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* c = current_->child(i);
        const TQz2Item* item = NodeItem(c);
        if (item && item->lineType == 11004) {
            p.DeleteLine(item->lineIndex, false);
            delete c;
        }
    }
    p.SetModified();
}

void TFKObjekt::DeleteUnused()
{
    if (readOnly_ || !App().AskYesNo("cobj.msg_ask_del_unused"))
        return;
    const TQz2Project& p = Project();
    int total = 0;
    for (QTreeWidgetItemIterator it(tvData); *it; ++it)
        ++total;
    TFProgress progress(this);
    // Both passes count every node, hence twice the number of nodes.
    progress.SetRange(0, 2 * total);
    progress.SetCancellable(true);
    progress.setWindowTitle(ToQ(App().GetText("word", "searchdata")));
    progress.CountFormat = App().GetText("word", "cobj_unused");
    setEnabled(false);
    progress.show();
    int position = 0, deleted = 0;
    // The second pass catches objects that were still in use when the first one reached them, but
    // whose user was deleted later in that pass.
    for (int pass = 0; pass < 2 && progress.IsRunning(); ++pass) {
        // Object nodes hold only watches and centrals, so deleting one never
        // frees another node of this list.
        std::vector<QTreeWidgetItem*> nodes;
        for (QTreeWidgetItemIterator it(tvData); *it; ++it)
            nodes.push_back(*it);
        std::vector<QTreeWidgetItem*> gone;
        for (QTreeWidgetItem* n : nodes) {
            if (!progress.IsRunning())
                break;
            if (std::find(gone.begin(), gone.end(), n->parent()) != gone.end())
                continue;
            progress.Step("", ++position, deleted);
            const TQz2Item* item = NodeItem(n);
            if (!isObject(item) || p.IsLineUsed(item->lineIndex) > 0)
                continue;
            gone.push_back(n);
            if (DeleteNode(n, false))
                ++deleted;
        }
    }
    setEnabled(true);
    // The nodes were deleted without a refresh of the panel, so the rebuild also brings the
    // selection and the buttons up to date.
    FillTree();
}

// --- Clipboard ------------------------------------------------------------------------------

void TFKObjekt::Cut()
{
    // Cutting only remembers the node and the operation; the project changes when Paste drops it.
    if (CanCutNode(readOnly_, current_))
        SetTreeClipboard(clip_, TTreeClipItem::Cut, current_);
    updateTreeCommands();
}

void TFKObjekt::Copy()
{
    if (CanCopyNode(readOnly_, current_))
        SetTreeClipboard(clip_, TTreeClipItem::Copy, current_);
    updateTreeCommands();
}

// Watches and centrals fit only on a bus object, whereas objects and folders fit only into a
// folder. So a held watch is refused on a folder, and a held object is refused on another object.
bool TFKObjekt::CanPaste() const
{
    if (clip_.operation == TTreeClipItem::None || !clip_.node || !current_ || readOnly_)
        return false;
    const TQz2Item* target = NodeItem(current_);
    const bool heldChild = clip_.lineType == 11003 || clip_.lineType == 11004;
    if (target && target->lineType == 11002)
        return heldChild;
    return IsFolderNode(current_) && !heldChild;
}





bool TFKObjekt::Paste()
{
    if (!CanPaste())
        return false;
    // Walks from the target up to the root. Meeting the held node on the way means that a folder
    // would be moved or copied into itself, for example "House" into "House\Hall".
    for (QTreeWidgetItem* a = current_; a; a = a->parent())
        if (a == clip_.node) {
            App().ShowMsg("msg.item_rekursiv");
            return false;
        }
    DropTreeNode(Project(), clip_, current_);
    // Emptied after a copy as well as a cut, because the refill deletes the node it refers to; a
    // second paste needs a new Copy.
    clip_.Reset();
    FillTree();
    return true;
}

void TFKObjekt::Duplicate()
{
    if (!CanDuplicateNode(readOnly_, current_))
        return;
    if (DuplicateTreeItem(Project(), current_))
        FillTree();
}

void TFKObjekt::renameFolder()
{
    if (!CanRenameFolder(readOnly_, current_))
        return;
    // 3 is the field with the path. A folder has no line of its own, so its name lives in the
    // paths of the objects below it.
    RenameFolder(Project(), current_, 3);
}

// --- Targets of watches and centrals ------------------------------------------------------------

void TFKObjekt::SetTarget(int id)
{
    TQz2Item* item = NodeItem(current_);
    // An ID of 0 or less is ignored, so an existing target cannot be cleared this way.
    if (!isChild(item) || id <= 0)
        return;
    const bool watch = item->lineType == 11003;
    // The tag must be set before storeLine, which reads the target from it.
    SetWidgetTag(watch ? btnWatch : btnZentral, id);
    const std::string caption = Project().GetObjectCaption(id, 11002);
    (watch ? editWatchAdr : editZentral)->setText(ToQ(caption));
    current_->setText(0, ToQ(caption));
    storeLine();
}

void TFKObjekt::pickTarget()
{
    const TQz2Item* item = NodeItem(current_);
    if (!isChild(item) || readOnly_)
        return;
    const bool watch = item->lineType == 11003;
    const int format = watch ? -1 : ObjectFormat(Project(), item->id);
    // Goes in as current target, format filter and line type, and the choice comes back in the
    // first element. A watch passes -1 and accepts any format, while a central is limited to the
    // format of its owner.
    std::vector<int> v{WidgetTag(watch ? btnWatch : btnZentral), format, 11002};
    if (RunPicker(this, picker::kCommObject, v) && v[0] > 0)
        SetTarget(v[0]);
}

// --- Sort, jump and search --------------------------------------------------------------------

void TFKObjekt::ToggleAddressSort()
{
    // Writes the new mode before the member is flipped, which is why the values look reversed.
    App().Settings.WriteString("cobj.sort", sortByAddress_ ? "0" : "1");
    sortByAddress_ = !sortByAddress_;
    mnuSortGrpAdr->setChecked(sortByAddress_);
    recaptionBusObjects();
}

// Changes only the texts, so the selection and the open folders survive, unlike with FillTree. On
// page 0 there are no bus objects and nothing happens.
void TFKObjekt::recaptionBusObjects()
{
    TreeFillScope scope(tvData);
    const TQz2Project& p = Project();
    for (QTreeWidgetItemIterator it(tvData); *it; ++it) {
        const TQz2Item* item = NodeItem(*it);
        if (item && item->lineType == 11002)
            (*it)->setText(0, ToQ(nodeCaption(p.GetLine(item->lineIndex))));
    }
}

void TFKObjekt::JumpToAddress()
{
    std::string text;
    if (!CurrentUi().InputQuery(App().GetText("cobj", "msg_jump"), App().GetText("cobj", "msg_jump_txt"), text))
        return;
    text = Trim(text);
    // Text that is no address ends the command silently. Empty input is let through and finds the
    // first object without an address.
    if (!text.empty() && !IsGroupAddress(text) && !IsInternalAddress(text))
        return;
    const TQz2Project& p = Project();
    for (int i = 0; i < p.LineCount(); ++i) {
        const int t = p.IDIndex.GetType(i);
        // The texts are compared exactly, over both object types and not just the visible page. If
        // several objects share an address, the first in line order is taken.
        if ((t == 11001 || t == 11002) && TQz2Line(p.GetLine(i)).Ref(15) == text) {
            const int page = t == 11001 ? 0 : 1;
            const int id = p.IDIndex.GetID(i);
            if (page != page_) {
                // The ID is stored first because ShowPage refills the tree and selects whatever
                // ids_ holds for that page.
                ids_[page] = id;
                ShowPage(page);
            } else {
                SelectNodeByID(tvData, id);
            }
            return;
        }
    }
    QApplication::beep();
}

void TFKObjekt::Search()
{
    if (readOnly_)
        return;
    // page_ is 0 or 1, so the sum gives type 11001 or 11002. The names and the field numbers are
    // paired: the caption is searched in field 3 and the address in field 15.
    const int id = RunObjectSearch(this, 11001 + page_, 3, {"caption", "grpadr"}, {3, 15});
    if (id > 0)
        SelectNodeByID(tvData, id);
}

// --- CSV ----------------------------------------------------------------------------------------------

void TFKObjekt::CsvExport()
{
    if (readOnly_)
        return;
    const TQz2Project& p = Project();
    std::vector<std::string> rows{CsvHeaderQuoted()};
    // Walking the tree instead of the project limits the export to the current page and keeps the
    // order shown. Watches and centrals are passed over.
    for (QTreeWidgetItemIterator it(tvData); *it; ++it) {
        const TQz2Item* item = NodeItem(*it);
        if (!isObject(item))
            continue;
        const std::string row = BuildCsvRow(p.GetLine(item->lineIndex));
        if (!row.empty())
            rows.push_back(row);
    }
    FileDialogSpec spec;
    spec.folder = ProgramFolder();
    spec.filter = "*.csv|*.csv|*.*|*.*";
    spec.defaultExt = "csv";
    std::string path;
    if (!CurrentUi().SaveFile(spec, path))
        return;
    if (!WriteFileAtomic(path, CsvFileText(rows)))
        App().ShowFileNotFound(path);
}

// Reads a CSV file and applies it to the objects of the current page's type; create and update say
// which kinds of change are allowed. The counts that come back decide about the refill and fill
// the closing message.
void TFKObjekt::CsvSync(bool create, bool update)
{
    if (readOnly_)
        return;
    FileDialogSpec spec;
    spec.folder = ProgramFolder();
    spec.filter = "*.csv|*.csv|*.*|*.*";
    spec.defaultExt = "csv";
    std::string path;
    if (!CurrentUi().OpenFile(spec, path))
        return;
    std::string error;
    const auto lines = ReadCp1252Lines(path, &error);
    // An unreadable file ends the command before the project is touched.
    if (!lines) {
        App().ShowFileUnreadable(path, error, TextFileCap());
        return;
    }
    TQz2Project& p = Project();
    TFProgress progress(this);
    progress.setWindowTitle(windowTitle());
    progress.SetCancellable(false);
    progress.SetRange(0, p.LineCount() + int(lines->size()) - 1);
    const TCsvSyncCounts c = SyncObjectsCsv(p, *lines, page_ == 0 ? 11001 : 11002, create, update,
                                            [&](int pos, int) {
                                                // Updating the display at every position would slow
                                                // the run down, so it happens at every 200th.
                                                if (pos % 200 == 0)
                                                    progress.Step("", pos, 0);
                                            });
    if (!c.headerOk) {
        App().ShowMsg("cobj.msg_csv_sync1");
        return;
    }
    // Without a created or updated object the tree still matches the project and keeps its
    // selection and open folders.
    if (c.created + c.updated > 0)
        FillTree();
    App().ShowMsgFmt("cobj.msg_csv_sync2", c.created, c.updated, c.skipped);
}

// --- Import -------------------------------------------------------------------------------------------

void TFKObjekt::Import(int mode)
{
    // Only page 1 can import; UpdateButtons disables the commands on page 0 by the same rule.
    if (readOnly_ || page_ != 1)
        return;
    TFImport f(this);
    // Mode 2 selects the OPC import and any other value the text import; the menu passes 1 for the
    // latter.
    if (mode == 2)
        f.SetupOpcImport();
    else
        f.SetupTextImport();
    CurrentUi().ShowModal(f);
    // ShowModal returns after the dialog has closed, so the count is final, and a cancelled import
    // leaves the tree as it was.
    if (f.Imported() > 0)
        FillTree();
}

} // namespace qz
