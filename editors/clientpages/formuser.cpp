/*
 * Edits the user accounts of a project in a modal dialog, with a tree of folders and users beside
 * tab pages for the current user. A tree selection runs Select, which sets userId_ and lets Load
 * copy the user's line into the controls; an edit then runs Store, which writes the whole line
 * back into the project at once. The loading_ flag separates the two directions, since filling a
 * combo box or check list fires the same signals as a click. IP and PIN entries are project lines
 * of their own, found by owner and edited through separate dialogs. Setup must run after
 * construction and before the dialog is shown, as RunUserEditor does.
 */
#include "editors/clientpages/formuser.h"

#include "editors/clientpages/formhtmlpreview.h"

#include "core/app/qz2app.h"
#include "core/input/validators.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/clientpages/formpin.h"
#include "editors/clientpages/userlines.h"
#include "editors/visu/editorframe.h"
#include "forms/controls.h"
#include "forms/focus.h"
#include "forms/toolbarcontrol.h"
#include "forms/formplace.h"
#include "forms/pickers.h"
#include "forms/projecttree.h"
#include "forms/treehelpers.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"
#include "platform/ui.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz {

namespace {

constexpr int kRowIndexColumn = 2; // hidden: the line index of an IP or PIN row

QLabel* label(QWidget* parent, const char* name) { return NewControl<QLabel>(parent, name, CtrlKind::Label); }

QComboBox* combo(QWidget* parent, const char* name)
{
    auto* c = NewControl<QComboBox>(parent, name, CtrlKind::ComboBox);
    c->setEditable(false);
    return c;
}

// The tab title is left empty here; the control name identifies the page and later serves as its
// help topic.
QWidget* page(QTabWidget* tabs, const char* name)
{
    auto* w = new QWidget;
    MarkControl(w, name, CtrlKind::TabSheet);
    tabs->addTab(w, QString());
    return w;
}

// A picker field: read-only edit, "..." and delete buttons.
QHBoxLayout* pickerRow(QLineEdit* edit, QPushButton* pick, QPushButton* del)
{
    edit->setReadOnly(true);
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(pick);
    row->addWidget(del);
    return row;
}

// Gives -1 when there is no row, which callers treat as nothing to edit.
int rowLine(const QTreeWidgetItem* row)
{
    return row ? row->text(kRowIndexColumn).toInt() : -1;
}

} // namespace

// The order matters: build creates the controls that the texts and the window position are applied
// to, and connectAll comes last so that filling the group lists cannot reach a handler.
TFBenutzer::TFBenutzer(QWidget* owner, TIPLineDialog ipDialog) : QDialog(owner), ipDialog_(std::move(ipDialog))
{
    build();
    ApplyFormTexts(this, "user");
    RestoreWindowPos("user", this, tvData);
    // The user that was current when the dialog last closed; Setup replaces it only when it is
    // given a positive id.
    userId_ = Project().GetPropertyInt("user");
    current_ = nullptr;
    loading_ = newItem_ = false;
    tsRPC->setEnabled(Project().RpcFlag);
    pcAllow->setTabVisible(pcAllow->indexOf(tsRPC), Project().RpcFlag);
    const TQz2Project& p = Project();
    fillGroupList(clbClRead, p.GuiGroupNames);
    fillGroupList(clbClWrite, p.GuiGroupNames);
    fillGroupList(clbRPC, p.RpcGroupNames);
    fillGroupList(clbList, p.ListGroupNames);
    connectAll();
}

TFBenutzer::~TFBenutzer()
{
    SaveWindowPos("user", this, tvData);
    // This is -1 if a folder was current on closing, and the next dialog then starts without a
    // remembered user.
    Project().SetPropertyInt("user", userId_);
}

void TFBenutzer::build()
{
    MarkControl(this, "FBenutzer");
    const visu::TEditorFrame frame = visu::BuildEditorFrame(this);
    mnuHelp1 = frame.mnuHelp1;
    mnuClose = frame.mnuClose;
    tbOk = AddToolButton(frame.toolBar, "tbOk");
    tbClose = AddToolButton(frame.toolBar, "tbClose");
    frame.toolBar->addSeparator();
    tbNew = AddToolButton(frame.toolBar, "tbNew");
    tbDelete = AddToolButton(frame.toolBar, "tbDelete");
    tbHelp = AddToolButton(frame.toolBar, "tbHelp");

    tvData = NewControl<QTreeWidget>(this, "tvData", CtrlKind::TreeView);
    tvData->setHeaderHidden(true);
    tvData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Keys arrive at the tree itself but mouse presses at its viewport, so eventFilter has to
    // watch both.
    tvData->installEventFilter(this);
    tvData->viewport()->installEventFilter(this);
    mnuPreview = visu::NewMenuAction(this, "mnuPreview");
    menu = visu::BuildTreeMenu(this, tvData, nullptr);
    menu.popup->insertAction(menu.mnuNewFolder, mnuPreview);

    pcData = NewControl<QTabWidget>(this, "pcData", CtrlKind::PageControl);
    tsUser = page(pcData, "tsUser");
    tsAllow = page(pcData, "tsAllow");
    tsStart = page(pcData, "tsStart");
    tsIP = page(pcData, "tsIP");

    // The account.
    editCaption = NewControl<QLineEdit>(tsUser, "editCaption", CtrlKind::Edit);
    editUser = NewControl<QLineEdit>(tsUser, "editUser", CtrlKind::Edit);
    editAlias = NewControl<QLineEdit>(tsUser, "editAlias", CtrlKind::Edit);
    editPw = NewControl<QLineEdit>(tsUser, "editPw", CtrlKind::Edit);
    editPIN = NewControl<QLineEdit>(tsUser, "editPIN", CtrlKind::Edit);
    editWAPPw = NewControl<QLineEdit>(tsUser, "editWAPPw", CtrlKind::Edit);
    for (QLineEdit* e : {editPw, editPIN, editWAPPw})
        e->setEchoMode(QLineEdit::Password);
    {
        auto* f = new QFormLayout(tsUser);
        f->addRow(label(tsUser, "lblCaption"), editCaption);
        f->addRow(label(tsUser, "lblUser"), editUser);
        f->addRow(label(tsUser, "lblAlias"), editAlias);
        f->addRow(label(tsUser, "lblPw"), editPw);
        f->addRow(label(tsUser, "lblPIN"), editPIN);
        f->addRow(label(tsUser, "lblWAPPw"), editWAPPw);
    }

    // Access levels, one page per service.
    pcAllow = NewControl<QTabWidget>(tsAllow, "pcAllow", CtrlKind::PageControl);
    (new QVBoxLayout(tsAllow))->addWidget(pcAllow);
    tsClient = page(pcAllow, "tsClient");
    tsList = page(pcAllow, "tsList");
    tsRPC = page(pcAllow, "tsRPC");
    tsAdmin = page(pcAllow, "tsAdmin");
    // Builds a check list with its label and its two buttons. The pointers come in by reference,
    // so the call fills the form's own members. The label name is derived from the list name:
    // clbList gives lblclbList.
    auto groupPanel = [this](QWidget* parent, const char* panel, const char* list, QListWidget*& out,
                             const char* all, QPushButton*& allBtn, const char* none, QPushButton*& noneBtn) {
        auto* pn = new QWidget(parent);
        MarkControl(pn, panel, CtrlKind::Other);
        out = NewControl<QListWidget>(pn, list, CtrlKind::Other);
        allBtn = NewControl<QPushButton>(pn, all, CtrlKind::Button);
        noneBtn = NewControl<QPushButton>(pn, none, CtrlKind::Button);
        auto* g = new QGridLayout(pn);
        g->setContentsMargins(0, 0, 0, 0);
        g->addWidget(label(pn, (std::string("lbl") + list).c_str()), 0, 0, 1, 2);
        g->addWidget(out, 1, 0, 1, 2);
        g->addWidget(allBtn, 2, 0);
        g->addWidget(noneBtn, 2, 1);
        return pn;
    };
    // Adds a pair of access level combos as two form rows, setting the members through the
    // references.
    auto accessRows = [this](QWidget* parent, QFormLayout* f, const char* lblInt, QComboBox*& in, const char* inName,
                             const char* lblExt, QComboBox*& ex, const char* exName) {
        in = combo(parent, inName);
        ex = combo(parent, exName);
        f->addRow(label(parent, lblInt), in);
        f->addRow(label(parent, lblExt), ex);
    };
    {
        auto* f = new QFormLayout(tsClient);
        accessRows(tsClient, f, "lblClientInt", cbClientInt, "cbClientInt", "lblClientExt", cbClientExt, "cbClientExt");
        accessRows(tsClient, f, "lblHtmlInt", cbHtmlInt, "cbHtmlInt", "lblHtmlExt", cbHtmlExt, "cbHtmlExt");
        accessRows(tsClient, f, "lblWapInt", cbWapInt, "cbWapInt", "lblWapExt", cbWapExt, "cbWapExt");
        auto* groups = new QWidget(tsClient);
        auto* h = new QHBoxLayout(groups);
        h->setContentsMargins(0, 0, 0, 0);
        pnClientUserGrp = new QWidget(tsClient);
        MarkControl(pnClientUserGrp, "pnClientUserGrp", CtrlKind::Other);
        auto* hc = new QHBoxLayout(pnClientUserGrp);
        hc->setContentsMargins(0, 0, 0, 0);
        hc->addWidget(groupPanel(pnClientUserGrp, "pnClRead", "clbClRead", clbClRead, "btnAllGrp1", btnAllGrp1,
                                 "btnNoGrp1", btnNoGrp1));
        hc->addWidget(groupPanel(pnClientUserGrp, "pnClWrite", "clbClWrite", clbClWrite, "btnAllGrp2", btnAllGrp2,
                                 "btnNoGrp2", btnNoGrp2));
        h->addWidget(pnClientUserGrp);
        f->addRow(groups);
    }
    {
        auto* f = new QFormLayout(tsList);
        accessRows(tsList, f, "lblListInt", cbListInt, "cbListInt", "lblListExt", cbListExt, "cbListExt");
        pnListUserGrp = groupPanel(tsList, "pnListUserGrp", "clbList", clbList, "btnAllGrp4", btnAllGrp4, "btnNoGrp4",
                                   btnNoGrp4);
        f->addRow(pnListUserGrp);
    }
    {
        auto* f = new QFormLayout(tsRPC);
        accessRows(tsRPC, f, "lblRPCInt", cbRPCInt, "cbRPCInt", "lblRPCExt", cbRPCExt, "cbRPCExt");
        pnRPCUserGrp = groupPanel(tsRPC, "pnRPCUserGrp", "clbRPC", clbRPC, "btnAllGrp3", btnAllGrp3, "btnNoGrp3",
                                  btnNoGrp3);
        f->addRow(pnRPCUserGrp);
    }
    {
        auto* f = new QFormLayout(tsAdmin);
        accessRows(tsAdmin, f, "lblAdminInt", cbAdminInt, "cbAdminInt", "lblAdminExt", cbAdminExt, "cbAdminExt");
    }

    // Start pages and client options.
    cbStartWith = combo(tsStart, "cbStartWith");
    editMenu = NewControl<QLineEdit>(tsStart, "editMenu", CtrlKind::Edit);
    btnMenu = NewControl<QPushButton>(tsStart, "btnMenu", CtrlKind::Button);
    btnDelMenu = NewControl<QPushButton>(tsStart, "btnDelMenu", CtrlKind::Button);
    editQuery = NewControl<QLineEdit>(tsStart, "editQuery", CtrlKind::Edit);
    btnQuery = NewControl<QPushButton>(tsStart, "btnQuery", CtrlKind::Button);
    btnDelQuery = NewControl<QPushButton>(tsStart, "btnDelQuery", CtrlKind::Button);
    tabVisu = NewControl<QTabBar>(tsStart, "tabVisu", CtrlKind::Other);
    // The form layout keeps the height of the empty bar; a tab's height stays.
    tabVisu->setExpanding(false);
    // The placeholder gives sizeHint a real tab to measure. Setup removes it again and adds the
    // tabs for the clients.
    tabVisu->addTab("-");
    tabVisu->setMinimumHeight(tabVisu->sizeHint().height());
    editVisu = NewControl<QLineEdit>(tsStart, "editVisu", CtrlKind::Edit);
    btnVisu = NewControl<QPushButton>(tsStart, "btnVisu", CtrlKind::Button);
    btnDelVisu = NewControl<QPushButton>(tsStart, "btnDelVisu", CtrlKind::Button);
    cbCamDirect = NewControl<QCheckBox>(tsStart, "cbCamDirect", CtrlKind::CheckBox);
    cbVisuMsg = NewControl<QCheckBox>(tsStart, "cbVisuMsg", CtrlKind::CheckBox);
    {
        auto* f = new QFormLayout(tsStart);
        f->addRow(label(tsStart, "lblStartWith"), cbStartWith);
        f->addRow(label(tsStart, "lblMenu"), pickerRow(editMenu, btnMenu, btnDelMenu));
        f->addRow(label(tsStart, "lblQuery"), pickerRow(editQuery, btnQuery, btnDelQuery));
        f->addRow(label(tsStart, "lblVisu"), tabVisu);
        f->addRow(QString(), pickerRow(editVisu, btnVisu, btnDelVisu));
        f->addRow(cbCamDirect);
        f->addRow(cbVisuMsg);
    }

    // IP restriction and PINs.
    cbUseIP = NewControl<QCheckBox>(tsIP, "cbUseIP", CtrlKind::CheckBox);
    // Both lists have two visible columns and a hidden third one, which ties a row to its project
    // line.
    auto listView = [](QWidget* parent, const char* name) {
        auto* lv = NewControl<QTreeWidget>(parent, name, CtrlKind::ListView);
        lv->setColumnCount(3);
        lv->setColumnHidden(kRowIndexColumn, true);
        lv->setRootIsDecorated(false);
        return lv;
    };
    lvIP = listView(tsIP, "lvIP");
    btnAddIP = NewControl<QPushButton>(tsIP, "btnAddIP", CtrlKind::Button);
    btnEditIP = NewControl<QPushButton>(tsIP, "btnEditIP", CtrlKind::Button);
    btnDelIP = NewControl<QPushButton>(tsIP, "btnDelIP", CtrlKind::Button);
    lvPin = listView(tsIP, "lvPin");
    btnAddPin = NewControl<QPushButton>(tsIP, "btnAddPin", CtrlKind::Button);
    btnEditPin = NewControl<QPushButton>(tsIP, "btnEditPin", CtrlKind::Button);
    btnDelPin = NewControl<QPushButton>(tsIP, "btnDelPin", CtrlKind::Button);
    {
        auto* g = new QGridLayout(tsIP);
        g->addWidget(cbUseIP, 0, 0, 1, 3);
        g->addWidget(lvIP, 1, 0, 1, 3);
        g->addWidget(btnAddIP, 2, 0);
        g->addWidget(btnEditIP, 2, 1);
        g->addWidget(btnDelIP, 2, 2);
        g->addWidget(label(tsIP, "lblPinList"), 3, 0, 1, 3);
        g->addWidget(lvPin, 4, 0, 1, 3);
        g->addWidget(btnAddPin, 5, 0);
        g->addWidget(btnEditPin, 5, 1);
        g->addWidget(btnDelPin, 5, 2);
    }

    visu::LayOutEditor(this, frame, tvData, pcData);
    resize(760, 520);
    // The event filter makes Enter move on to the next field and lets the help follow the focus.
    for (QLineEdit* e : {editCaption, editUser, editAlias, editPw, editPIN, editWAPPw}) {
        InstallKeyFilter(e);
        e->installEventFilter(this);
    }
    // The element type is spelled out because pointers to different widget classes give the
    // compiler no common type to deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{
             cbListInt, cbListExt, cbRPCInt, cbRPCExt, cbClientInt, cbClientExt, cbAdminInt, cbAdminExt, cbWapInt,
             cbWapExt, cbHtmlInt, cbHtmlExt, cbStartWith, clbList, clbRPC, clbClRead, clbClWrite, cbCamDirect,
             cbVisuMsg, cbUseIP, lvIP, lvPin})
        w->installEventFilter(this);
}

void TFBenutzer::connectAll()
{
    // chosen_ is set here and on a double click in the tree. Closing in another way leaves it
    // false, and RunUserEditor then returns 0.
    connect(tbOk, &QToolButton::clicked, this, [this] {
        chosen_ = true;
        accept();
    });
    connect(tbClose, &QToolButton::clicked, this, &QDialog::reject);
    connect(mnuClose, &QAction::triggered, this, &QDialog::reject);
    connect(tbHelp, &QToolButton::clicked, this, [] { App().ShowHelp("user"); });
    connect(mnuHelp1, &QAction::triggered, this, [] { App().ShowHelp("user"); });
    connect(tbNew, &QToolButton::clicked, this, [this] { NewUser(); });
    connect(menu.mnuNewItem, &QAction::triggered, this, [this] { NewUser(); });
    connect(tbDelete, &QToolButton::clicked, this, [this] { DeleteNode(); });
    connect(menu.mnuDelete, &QAction::triggered, this, [this] { DeleteNode(); });
    connect(tvData, &QTreeWidget::currentItemChanged, this, [this] { Select(); });
    // A double click counts as OK only while the OK button is shown and enabled, so it does not
    // close a dialog that was opened for editing alone.
    connect(tvData, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* n) {
        if (ToolBarControlShown(tbOk) && tbOk->isEnabled() && IsItemNode(n)) {
            chosen_ = true;
            accept();
        }
    });

    // Tree commands; folder paths are in field 3.
    connect(menu.mnuCut, &QAction::triggered, this, [this] { SetTreeClipboard(clip_, 1, current_); });
    // The number tells the clipboard what a paste should do with the node: 1 for cut, 2 for copy.
    connect(menu.mnuCopy, &QAction::triggered, this, [this] { SetTreeClipboard(clip_, 2, current_); });
    connect(menu.mnuPaste, &QAction::triggered, this, [this] { DropTreeNode(Project(), clip_, current_); });
    connect(menu.mnuDuplicate, &QAction::triggered, this, [this] {
        if (IsItemNode(current_))
            DuplicateTreeItem(Project(), current_);
    });
    connect(menu.mnuNewFolder, &QAction::triggered, this, [this] { NewTreeFolder(current_); });
    connect(menu.mnuRenameFolder, &QAction::triggered, this, [this] { RenameFolder(Project(), current_, 3); });
    connect(menu.mnuUsed, &QAction::triggered, this, [this] { ShowUsedBy(Project(), this, current_); });
    // The preview takes its pages from the members and the login from the edit field, so it shows
    // the form's present state without reading the line again.
    connect(mnuPreview, &QAction::triggered, this, [this] {
        if (userId_ <= 0 || !IsItemNode(current_))
            return;
        TUserStart start;
        start.menu = startMenu_;
        start.query = startQuery_;
        start.kind = cbStartWith->currentIndex();
        start.visu = startPages_;
        start.login = FromQ(editUser->text());
        PreviewUserStart(this, start);
    });
    connect(tvData, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (!current_)
            return;
        // The press that opened the menu has already made the node under the pointer current in
        // eventFilter, so the commands are checked against the right node.
        PopupMenuUpdate();
        menu.popup->popup(tvData->viewport()->mapToGlobal(pos));
    });

    // Account fields.
    connect(editCaption, &QLineEdit::textEdited, this, [this] {
        // The tree text follows the typing. With a folder selected userId_ is -1, so a folder is
        // never renamed this way.
        if (userId_ > 0 && current_)
            current_->setText(0, editCaption->text());
        Store();
    });
    connect(editAlias, &QLineEdit::textEdited, this, [this] { Store(); });
    // textEdited fires for typing only, so the setText calls in Load cause no store. textChanged
    // fires for both, so the marking is also right for a value that was just loaded.
    for (QLineEdit* e : {editUser, editPw}) {
        connect(e, &QLineEdit::textChanged, this, [e] { MarkEditHostName(e); });
        connect(e, &QLineEdit::textEdited, this, [this] { Store(); });
    }
    connect(editWAPPw, &QLineEdit::textChanged, this, [this] { MarkEditDigits(editWAPPw); });
    connect(editWAPPw, &QLineEdit::textEdited, this, [this] { Store(); });
    // The server takes a PIN as a string of digits; a leading zero is part of it.
    connect(editPIN, &QLineEdit::textChanged, this, [this] {
        if (editPIN->text().isEmpty())
            MarkEditNumber(editPIN);
        else
            MarkEditDigits(editPIN);
    });
    connect(editPIN, &QLineEdit::textEdited, this, [this] { Store(); });

    // These six levels also decide whether start pages can be chosen, so the rule runs after the
    // store. While loading it is skipped, because Load applies the rule once after all combos are
    // set.
    for (QComboBox* c : {cbClientInt, cbClientExt, cbHtmlInt, cbHtmlExt, cbWapInt, cbWapExt})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (loading_)
                return;
            Store();
            StartPageRule();
        });
    for (QComboBox* c : {cbStartWith, cbRPCInt, cbRPCExt, cbListInt, cbListExt, cbAdminInt, cbAdminExt})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { storeUnlessLoading(); });
    for (QCheckBox* c : {cbVisuMsg, cbCamDirect})
        connect(c, &QCheckBox::toggled, this, [this] { storeUnlessLoading(); });
    // The check box also switches the IP list and its buttons, which UpdateButtons handles.
    connect(cbUseIP, &QCheckBox::toggled, this, [this] {
        if (loading_)
            return;
        Store();
        UpdateButtons();
    });
    for (QListWidget* l : {clbList, clbRPC, clbClRead, clbClWrite})
        connect(l, &QListWidget::itemChanged, this, [this] { storeUnlessLoading(); });
    // Each changed check mark fires itemChanged. Holding loading_ during the loop turns up to 16
    // stores, each with its own history entry, into the single Store at the end.
    auto allOrNone = [this](QPushButton* b, QListWidget* list, bool on) {
        connect(b, &QPushButton::clicked, this, [this, list, on] {
            const bool was = loading_;
            loading_ = true;
            // 0xFFFF has the lowest 16 bits set, one for each of the 16 groups in a list.
            setMask(list, on ? 0xFFFF : 0);
            loading_ = was;
            Store();
        });
    };
    allOrNone(btnAllGrp1, clbClRead, true);
    allOrNone(btnNoGrp1, clbClRead, false);
    allOrNone(btnAllGrp2, clbClWrite, true);
    allOrNone(btnNoGrp2, clbClWrite, false);
    allOrNone(btnAllGrp3, clbRPC, true);
    allOrNone(btnNoGrp3, clbRPC, false);
    allOrNone(btnAllGrp4, clbList, true);
    allOrNone(btnNoGrp4, clbList, false);

    // The argument selects the kind of start page in pickStart: 0 for the menu, 1 for the query, 2
    // for the visu page of the current tab.
    connect(btnMenu, &QPushButton::clicked, this, [this] { pickStart(0); });
    connect(btnQuery, &QPushButton::clicked, this, [this] { pickStart(1); });
    connect(btnVisu, &QPushButton::clicked, this, [this] { pickStart(2); });
    // Id 0 stands for no chosen page. The edit then shows the caption that the project gives for
    // id 0 of this type, not simply an empty text.
    connect(btnDelMenu, &QPushButton::clicked, this, [this] {
        startMenu_ = 0;
        editMenu->setText(ToQ(Project().GetObjectCaption(0, 12001)));
        Store();
    });
    connect(btnDelQuery, &QPushButton::clicked, this, [this] {
        startQuery_ = 0;
        editQuery->setText(ToQ(Project().GetObjectCaption(0, 12201)));
        Store();
    });
    connect(btnDelVisu, &QPushButton::clicked, this, [this] {
        // Only the slot of the current tab is cleared, and the other clients keep their pages. The
        // limit of 5 is the number of slots in startPages_.
        const int tab = tabVisu->currentIndex();
        if (tab < 0 || tab >= 5)
            return;
        startPages_[size_t(tab)] = 0;
        showStartPage();
        Store();
    });
    // Changing the tab only changes which slot is shown, so nothing is stored.
    connect(tabVisu, &QTabBar::currentChanged, this, [this] { showStartPage(); });

    // fillRows clears the list and sets a current row while loading_ is true; Select updates the
    // buttons once afterwards.
    connect(lvIP, &QTreeWidget::currentItemChanged, this, [this] {
        if (!loading_)
            UpdateButtons();
    });
    connect(lvPin, &QTreeWidget::currentItemChanged, this, [this] {
        if (!loading_)
            UpdateButtons();
    });
    connect(btnAddIP, &QPushButton::clicked, this, [this] { btnAddIPClick(); });
    connect(btnEditIP, &QPushButton::clicked, this, [this] { btnEditIPClick(); });
    connect(lvIP, &QTreeWidget::itemDoubleClicked, this, [this] { btnEditIPClick(); });
    connect(btnDelIP, &QPushButton::clicked, this, [this] { btnDelIPClick(); });
    connect(btnAddPin, &QPushButton::clicked, this, [this] { btnAddPinClick(); });
    connect(btnEditPin, &QPushButton::clicked, this, [this] { btnEditPinClick(); });
    connect(lvPin, &QTreeWidget::itemDoubleClicked, this, [this] { btnEditPinClick(); });
    connect(btnDelPin, &QPushButton::clicked, this, [this] { btnDelPinClick(); });
    connect(pcData, &QTabWidget::currentChanged, this, [this] {
        if (QWidget* w = pcData->currentWidget())
            App().FollowHelp("user", w->objectName().toStdString());
    });
    connect(pcAllow, &QTabWidget::currentChanged, this, [this] {
        if (QWidget* w = pcAllow->currentWidget())
            App().FollowHelp("user", w->objectName().toStdString());
    });
}

// Handles what the widgets' signals do not cover: selection by any mouse button, help on focus,
// and two keys. Returning true ends the handling of an event; the mouse and focus cases go on to
// the normal processing.
bool TFBenutzer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tvData->viewport() && event->type() == QEvent::MouseButtonPress) {
        // The context menu works on the node under the pointer.
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A press on empty space keeps the current node.
        if (QTreeWidgetItem* n = tvData->itemAt(mouse->position().toPoint()))
            tvData->setCurrentItem(n);
    }
    // The object name of the focused control is its help topic. The tree is left out, as are all
    // controls while no user is selected.
    if (event->type() == QEvent::FocusIn && watched != tvData && userId_ > 0 && !watched->objectName().isEmpty())
        App().FollowHelp("user", watched->objectName().toStdString());
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == tvData && key->key() == Qt::Key_F5) {
            SortTree(tvData);
            return true;
        }
        // Consuming the key keeps Enter from reaching the dialog, where it could press a default
        // button and close the form in the middle of typing.
        if (qobject_cast<QLineEdit*>(watched) && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Prepares the form for one run: the client tabs, the visible group panels, the tree and the first
// selection. An id of 0 or less keeps the one the constructor read from the project property.
void TFBenutzer::Setup(int userId)
{
    clip_.Reset();
    chosen_ = false;
    if (userId > 0)
        userId_ = userId;
    const TQz2Project& p = Project();
    {
        const bool was = loading_;
        loading_ = true;
        while (tabVisu->count() > 0)
            tabVisu->removeTab(0);
        // There is one tab per client, up to the five slots of startPages_: 7 clients give 5 tabs,
        // and no clients give the single "-" tab added below.
        for (int slot = 0; slot < std::min(p.ClientCount(), 5); ++slot)
            tabVisu->addTab(ToQ(TQz2Line(p.ClientLines[size_t(slot)]).GetStr(3)));
        if (tabVisu->count() == 0)
            tabVisu->addTab("-");
        tabVisu->setCurrentIndex(0);
        loading_ = was;
    }
    startPages_ = {};
    // Without a client the html, wap and client levels cannot be changed. The list, RPC and admin
    // levels do not depend on clients.
    const bool clients = p.ClientCount() > 0;
    for (QComboBox* c : {cbHtmlInt, cbHtmlExt, cbWapInt, cbWapExt, cbClientInt, cbClientExt})
        c->setEnabled(clients);
    for (QWidget* w : {pnClientUserGrp, pnRPCUserGrp, pnListUserGrp})
        w->setVisible(p.UserGroupsFlag);
    // A copy is passed on, because filling the tree can change the current item, and Select then
    // overwrites userId_.
    const int keep = userId_;
    FillTree(Project(), tvData, "user.root", keep, kUserLine, 3);
    // If the wanted user is not found, the root becomes current, so that commands such as New have
    // a node to work on.
    if (!tvData->currentItem())
        tvData->setCurrentItem(TreeRoot(tvData));
    // Called directly as well, since currentItemChanged does not fire when the current item stays
    // the same.
    Select();
}

// Brings userId_, current_ and the pages in line with the tree. userId_ must be set before Load,
// because fillRows looks for the lines that belong to it.
void TFBenutzer::Select()
{
    current_ = tvData->currentItem();
    const TQz2Item* it = NodeItem(current_);
    if (it) {
        userId_ = it->id;
        Load(it->lineIndex);
        pcData->setEnabled(true);
    } else {
        // A folder or the root has no user line. The -1 makes Store, the pickers and the add
        // commands return early, while the disabled pages may still show the previous user's
        // values.
        userId_ = -1;
        pcData->setEnabled(false);
    }
    // NewUser sets this flag. It is cleared at once, so that only the selection of the new user
    // jumps to the caption field.
    if (newItem_) {
        newItem_ = false;
        pcData->setEnabled(true);
        pcData->setCurrentWidget(tsUser);
        FocusNewCaption(editCaption);
    }
    UpdateButtons();
}

// Copies one user line into the controls and the start page members. The field numbers must match
// those in Store, otherwise a value would move to another field on the next edit.
void TFBenutzer::Load(int lineIndex)
{
    loading_ = true;
    const TQz2Project& p = Project();
    const TQz2Line l(p.GetLine(lineIndex));
    editCaption->setText(ToQ(l.GetPathName(3)));
    editUser->setText(ToQ(l.GetStr(4)));
    editPw->setText(ToQ(l.GetStr(6)));
    editAlias->setText(ToQ(l.GetStr(5)));
    const std::pair<QComboBox*, int> combos[] = {
        {cbListInt, 7},    {cbListExt, 8},   {cbRPCInt, 11},   {cbRPCExt, 12}, {cbClientInt, 14},
        {cbClientExt, 15}, {cbAdminInt, 16}, {cbAdminExt, 17}, {cbWapInt, 24}, {cbWapExt, 25},
        {cbHtmlInt, 27},   {cbHtmlExt, 28},  {cbStartWith, 31}};
    // Combos store their index as the field value. A stored 7 in a list of 4 entries selects
    // nothing, so the index is -1; Store then skips the field and the 7 survives.
    for (const auto& [c, field] : combos) {
        const int v = l.GetIntDef(field, 0);
        c->setCurrentIndex(v >= 0 && v < c->count() ? v : -1);
    }
    setMask(clbList, l.GetIntDef(9, 0));
    setMask(clbRPC, l.GetIntDef(13, 0));
    setMask(clbClRead, l.GetIntDef(29, 0));
    setMask(clbClWrite, l.GetIntDef(30, 0));
    editPIN->setText(ToQ(l.GetStr(10)));
    editWAPPw->setText(ToQ(l.GetStr(26)));
    // Only the value 1 counts as checked; an empty field and other numbers give an unchecked box.
    cbCamDirect->setChecked(l.GetIntDef(22, 0) == 1);
    cbVisuMsg->setChecked(l.GetIntDef(23, 0) == 1);
    cbUseIP->setChecked(l.GetIntDef(37, 0) == 1);
    // The edits beside the pick buttons show captions only, so the ids have to be kept in members
    // until Store writes them.
    startMenu_ = l.GetIntDef(20, 0);
    startQuery_ = l.GetIntDef(21, 0);
    editMenu->setText(ToQ(p.GetRefCaption(lineIndex, 1)));
    editQuery->setText(ToQ(p.GetRefCaption(lineIndex, 2)));
    // The five slots are fields 32 to 36; field 37 is already the IP check box.
    for (int slot = 0; slot < 5; ++slot)
        startPages_[size_t(slot)] = l.GetIntDef(32 + slot, 0);
    // If the first tab was current already, this fires no signal, so showStartPage is called
    // explicitly after the slots are filled.
    tabVisu->setCurrentIndex(0);
    showStartPage();
    // The combo handlers returned early during loading, so the rule has to be applied here.
    StartPageRule();
    fillRows();
    loading_ = false;
}

// Rebuilds both lists from the project by going through all lines and keeping the IP and PIN lines
// owned by userId_. A user without such lines gets two empty lists.
void TFBenutzer::fillRows()
{
    // Load calls this with the flag already set. Restoring the old value instead of writing false
    // keeps the flag set until Load has finished.
    const bool was = loading_;
    loading_ = true;
    lvIP->clear();
    lvPin->clear();
    const TQz2Project& p = Project();
    for (int i = 0; i < p.LineCount(); ++i) {
        const int type = p.GetLineTypeIfOwner(i, {kUserIPLine, kUserPinLine}, userId_);
        if (type == kUserIPLine)
            addRow(lvIP, i);
        else if (type == kUserPinLine)
            addRow(lvPin, i);
    }
    // With a first row current, Edit and Delete have a target without a click.
    for (QTreeWidget* lv : {lvIP, lvPin})
        if (lv->topLevelItemCount() > 0)
            lv->setCurrentItem(lv->topLevelItem(0));
    loading_ = was;
}

// Appends one row for an IP or PIN line. Field 4 goes into the first column; field 5 is shown as
// text for an IP line and as yes or no for a PIN line.
void TFBenutzer::addRow(QTreeWidget* list, int lineIndex)
{
    auto* row = new QTreeWidgetItem(list);
    const TQz2Line l(Project().GetLine(lineIndex));
    row->setText(0, ToQ(l.GetStr(4)));
    row->setText(1, ToQ(list == lvPin ? YesNoText(l.GetIntDef(5, 0) == 1) : l.GetStr(5)));
    // The edit and delete commands find the project line again through this hidden number.
    row->setText(kRowIndexColumn, QString::number(lineIndex));
}

// Gives -1 for a folder, the root or no node at all, which stops Store.
int TFBenutzer::currentUserLine() const
{
    const TQz2Item* it = NodeItem(current_);
    return it ? it->lineIndex : -1;
}

void TFBenutzer::storeUnlessLoading()
{
    if (!loading_)
        Store();
}

// Writes the current user back after each edit, even a single keystroke. It starts from the stored
// line and replaces fields in it, so a field it does not set stays as it was.
void TFBenutzer::Store()
{
    const int index = currentUserLine();
    if (loading_ || index < 0 || userId_ <= 0)
        return;
    TQz2Project& p = Project();
    // Fields a list cannot show (an index beyond its entries) keep their value.
    TQz2Line l(p.GetLine(index));
    // A line with fewer fields is filled up with empty ones first, so that the fields up to 37
    // exist before they are set.
    while (l.Count() < kUserFieldCount)
        l.AddStr("");
    auto comboField = [&](QComboBox* c, int field) {
        if (c->currentIndex() >= 0)
            l.SetInt(field, c->currentIndex());
    };
    l.SetStr(1, std::to_string(kUserLine));
    l.SetInt(2, userId_);
    // Field 3 holds the folder path together with the caption, while the edit shows only the name
    // part. The path is therefore built anew from the node's place in the tree.
    l.SetStr(3, NodeTreePath(current_, FromQ(editCaption->text())));
    l.SetStr(4, FromQ(editUser->text()));
    l.SetStr(5, FromQ(editAlias->text()));
    l.SetStr(6, FromQ(editPw->text()));
    comboField(cbListInt, 7);
    comboField(cbListExt, 8);
    l.SetInt(9, maskOf(clbList));
    l.SetStr(10, FromQ(editPIN->text()));
    comboField(cbRPCInt, 11);
    comboField(cbRPCExt, 12);
    l.SetInt(13, maskOf(clbRPC));
    comboField(cbClientInt, 14);
    comboField(cbClientExt, 15);
    comboField(cbAdminInt, 16);
    comboField(cbAdminExt, 17);
    // These two fields are set to a dot on every store and have no control in the form.
    l.SetStr(18, ".");
    l.SetStr(19, ".");
    l.SetInt(20, startMenu_);
    l.SetInt(21, startQuery_);
    l.SetBool(22, cbCamDirect->isChecked());
    l.SetBool(23, cbVisuMsg->isChecked());
    comboField(cbWapInt, 24);
    comboField(cbWapExt, 25);
    l.SetStr(26, FromQ(editWAPPw->text()));
    comboField(cbHtmlInt, 27);
    comboField(cbHtmlExt, 28);
    l.SetInt(29, maskOf(clbClRead));
    l.SetInt(30, maskOf(clbClWrite));
    comboField(cbStartWith, 31);
    // Slot 0 goes to field 32 and slot 4 to field 36, as Load reads them.
    for (int slot = 0; slot < 5; ++slot)
        l.SetInt(32 + slot, startPages_[size_t(slot)]);
    l.SetBool(37, cbUseIP->isChecked());
    p.SetLineWithHistory(userId_, kUserLine, index, l.GetText());
}

// Creates a user with generated passwords and the default PIN in the folder of the current node.
// If the current node is a user, the folder around it is taken.
void TFBenutzer::NewUser()
{
    if (!current_)
        return;
    TQz2Project& p = Project();
    const std::string password = GeneratePassword();
    const std::string wap = GenerateWapPassword();
    const int id = p.NewID();
    QTreeWidgetItem* folder = FolderOfNode(current_);
    const std::string text =
        NewUserLine(id, NodeFolderPath(folder), password, DefaultUserPin(), wap, p.UserGroupsFlag);
    // Set before the node is added, because the selection made while adding already runs Select.
    // If adding fails, the flag must be cleared, or the next ordinary click would jump to the
    // caption field.
    newItem_ = true;
    if (!AddTreeObject(p, text, id, 0, folder, {}, kUserLine))
        newItem_ = false;
    else
        SetTreeImageIndex(tvData->currentItem(), kImageItem);
}

void TFBenutzer::DeleteNode()
{
    if (!current_)
        return;
    // The clipboard may still refer to the node that was just deleted, so it is emptied and a
    // later paste cannot use it.
    if (DeleteTreeNode(Project(), current_, {3, 3}, {kUserIPLine, kUserPinLine}, true, true, true, true))
        clip_.Reset();
}

// Has to run after each change of the node, the IP check box or a list row, since the buttons do
// not follow these by themselves.
void TFBenutzer::UpdateButtons()
{
    tbOk->setEnabled(IsItemNode(current_));
    tbNew->setEnabled(current_ != nullptr);
    // The root holds the whole tree and cannot be deleted.
    tbDelete->setEnabled(current_ && current_ != TreeRoot(tvData));
    const bool ip = cbUseIP->isChecked();
    lvIP->setEnabled(ip);
    btnAddIP->setEnabled(ip);
    btnEditIP->setEnabled(ip && lvIP->currentItem());
    btnDelIP->setEnabled(ip && lvIP->currentItem());
    // The PIN buttons ignore the IP check box: PINs can be edited while the IP restriction is off.
    btnEditPin->setEnabled(lvPin->currentItem() != nullptr);
    btnDelPin->setEnabled(lvPin->currentItem() != nullptr);
    btnAddPin->setEnabled(true);
}

// Start pages can be chosen only when the user may open a client page and the project has a
// client. An html level of 1 with all others at 0 and two clients enables the controls; the same
// levels without clients disable them.
void TFBenutzer::StartPageRule()
{
    bool access = false;
    // Index 0 means no access, and -1, an empty selection, counts the same.
    for (QComboBox* c : {cbHtmlInt, cbHtmlExt, cbWapInt, cbWapExt, cbClientInt, cbClientExt})
        access = access || c->currentIndex() > 0;
    const bool on = access && Project().ClientCount() > 0;
    for (QWidget* w : std::initializer_list<QWidget*>{cbStartWith, editMenu, btnMenu, btnDelMenu, editQuery, btnQuery,
                                                      btnDelQuery, tabVisu, editVisu, btnVisu, btnDelVisu})
        w->setEnabled(on);
}

void TFBenutzer::showStartPage()
{
    const int tab = tabVisu->currentIndex();
    // The tab index is -1 when the bar is empty, which can happen while Setup rebuilds it; id 0 is
    // used then.
    const int id = tab >= 0 && tab < 5 ? startPages_[size_t(tab)] : 0;
    editVisu->setText(ToQ(Project().GetObjectCaption(id, 18001)));
}

// Lets the user pick a start page and stores it at once. Cancelling leaves the old id and caption
// untouched.
void TFBenutzer::pickStart(int which)
{
    if (userId_ <= 0)
        return;
    if (which == 2) {
        // The placeholder tab is caught by the client count: without clients its index 0 is not
        // below 0, so no picker opens.
        const int tab = tabVisu->currentIndex();
        if (tab < 0 || tab >= Project().ClientCount() || tab >= 5)
            return;
        // The picker gets the present page and the client's tab, and returns the chosen page in
        // the first element.
        std::vector<int> values{startPages_[size_t(tab)], tab};
        if (!Picker(picker::kVisuPage)(this, values) || values[0] <= 0)
            return;
        startPages_[size_t(tab)] = values[0];
        showStartPage();
        Store();
        return;
    }
    const int type = which == 0 ? 12001 : 12201;
    // A reference, so that the assignment further down changes the member itself and Store sees
    // the new id.
    int& id = which == 0 ? startMenu_ : startQuery_;
    const TLinePickFn* pick = FindLinePicker(type);
    if (!pick)
        return;
    // A result of 0 or less means that nothing was chosen. It must not overwrite the id, because 0
    // would remove the page.
    const int chosen = (*pick)(this, id, 0, "");
    if (chosen <= 0)
        return;
    id = chosen;
    (which == 0 ? editMenu : editQuery)->setText(ToQ(Project().GetObjectCaption(id, type)));
    Store();
}

// Fills a list with the 16 groups, all unchecked. The position in the list is the bit number in
// the stored mask, so the entries must not be sorted or left out.
void TFBenutzer::fillGroupList(QListWidget* list, const std::array<std::string, 16>& names)
{
    const bool was = loading_;
    loading_ = true;
    list->clear();
    for (int n = 0; n < 16; ++n) {
        // A group without a name shows its number counted from 1: the entry at index 4 becomes
        // "5".
        auto* item = new QListWidgetItem(ToQ(names[size_t(n)].empty() ? std::to_string(n + 1) : names[size_t(n)]), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    loading_ = was;
}

// Bit n controls entry n: mask 5, binary 101, checks entries 0 and 2 and unchecks the rest. The
// caller must hold loading_, otherwise each change would store a half-set mask.
void TFBenutzer::setMask(QListWidget* list, long long mask)
{
    for (int n = 0; n < list->count(); ++n)
        list->item(n)->setCheckState((mask >> n) & 1 ? Qt::Checked : Qt::Unchecked);
}

// The inverse of setMask: entries 0 and 2 checked give 1 + 4 = 5, and no checked entry gives 0.
long long TFBenutzer::maskOf(const QListWidget* list)
{
    long long mask = 0;
    for (int n = 0; n < list->count(); ++n)
        if (list->item(n)->checkState() == Qt::Checked)
            mask |= 1LL << n;
    return mask;
}

// Runs just before the menu opens, because the answers depend on the node and on the clipboard.
// Cut, copy, paste, delete and duplicate are greyed out when impossible; the other commands
// disappear.
void TFBenutzer::PopupMenuUpdate()
{
    menu.mnuCut->setEnabled(CanCutNode(false, current_));
    menu.mnuCopy->setEnabled(CanCopyNode(false, current_));
    menu.mnuPaste->setEnabled(CanPasteNode(clip_, false, current_));
    menu.mnuDelete->setEnabled(CanDeleteNode(false, current_));
    menu.mnuDuplicate->setEnabled(CanDuplicateNode(false, current_));
    menu.mnuUsed->setVisible(IsTreeNodeUsed(Project(), false, current_));
    mnuPreview->setVisible(IsItemNode(current_));
    const bool folder = CanNewFolder(false, current_);
    menu.mnuNewFolder->setVisible(folder);
    menu.mnuNewItem->setVisible(folder);
    menu.mnuRenameFolder->setVisible(CanRenameFolder(false, current_));
}

// --- IP and PIN lines -------------------------------------------------------------

void TFBenutzer::btnAddIPClick()
{
    // Without an IP dialog handed to the form, adding and editing IP lines do nothing.
    if (userId_ <= 0 || !ipDialog_)
        return;
    TQz2Project& p = Project();
    // The dialog works on a line index, so the new line has to exist before it opens. An empty
    // result means cancelled, and the line is removed again.
    const int index = p.AddLine(NewUserIPLine(userId_), true);
    const std::string line = ipDialog_(this, index);
    if (line.empty()) {
        p.DeleteLine(index, true);
        return;
    }
    // The change is recorded under the user and the user line type, although the index is that of
    // the IP line, so it belongs to the user's history.
    p.SetLineWithHistory(userId_, kUserLine, index, line);
    addRow(lvIP, index);
    // addRow appends, so the new row is the last one.
    lvIP->setCurrentItem(lvIP->topLevelItem(lvIP->topLevelItemCount() - 1));
    UpdateButtons();
}

void TFBenutzer::btnEditIPClick()
{
    QTreeWidgetItem* row = lvIP->currentItem();
    const int index = rowLine(row);
    // A double click also leads here, so the conditions of the Edit button are checked again.
    if (!row || index < 0 || !ipDialog_ || !cbUseIP->isChecked())
        return;
    const std::string line = ipDialog_(this, index);
    if (line.empty())
        return;
    Project().SetLineWithHistory(userId_, kUserLine, index, line);
    const TQz2Line l(line);
    // The row is updated in place with the same fields that addRow shows; its line index stays the
    // same.
    row->setText(0, ToQ(l.GetStr(4)));
    row->setText(1, ToQ(l.GetStr(5)));
}

void TFBenutzer::btnDelIPClick()
{
    if (QTreeWidgetItem* row = lvIP->currentItem())
        DeleteListItem(Project(), row, kRowIndexColumn);
    // Deleting the last row leaves no current one, and Edit and Delete have to be disabled then.
    UpdateButtons();
}

// Works like adding an IP line: create the line, let the dialog edit it, and delete it again on
// cancel. The IP check box plays no part here.
void TFBenutzer::btnAddPinClick()
{
    if (userId_ <= 0)
        return;
    TQz2Project& p = Project();
    const int index = p.AddLine(NewUserPinLine(userId_), true);
    const std::string line = RunPinDialog(this, index);
    if (line.empty()) {
        p.DeleteLine(index, true);
        return;
    }
    p.SetLineWithHistory(userId_, kUserLine, index, line);
    addRow(lvPin, index);
    lvPin->setCurrentItem(lvPin->topLevelItem(lvPin->topLevelItemCount() - 1));
    UpdateButtons();
}

// An empty result from the dialog means cancelled and leaves both the line and the row as they
// were.
void TFBenutzer::btnEditPinClick()
{
    QTreeWidgetItem* row = lvPin->currentItem();
    const int index = rowLine(row);
    if (!row || index < 0)
        return;
    const std::string line = RunPinDialog(this, index);
    if (line.empty())
        return;
    Project().SetLineWithHistory(userId_, kUserLine, index, line);
    const TQz2Line l(line);
    row->setText(0, ToQ(l.GetStr(4)));
    // Yes or no, as in addRow, so that an edited row looks the same as a freshly loaded one.
    row->setText(1, ToQ(YesNoText(l.GetIntDef(5, 0) == 1)));
}

void TFBenutzer::btnDelPinClick()
{
    if (QTreeWidgetItem* row = lvPin->currentItem())
        DeleteListItem(Project(), row, kRowIndexColumn);
    UpdateButtons();
}

// Runs the editor once and returns the chosen user's id, or 0 if the dialog was closed without a
// choice. Edits are already in the project by then, so closing does not undo them.
int RunUserEditor(QWidget* owner, int userId, bool pick, const TIPLineDialog& ipDialog)
{
    TFBenutzer form(owner, ipDialog);
    form.Setup(userId);
    // With pick false the OK button is hidden, which also switches off choosing by double click,
    // so the result is 0.
    ShowToolBarControl(form.tbOk, pick);
    CurrentUi().ShowModal(form);
    return form.Chosen() ? form.GetSelectedId() : 0;
}

} // namespace qz
