/*
 * Edits the rooms, their entries and the displays of the project in a tree with two pages beside
 * it. Selecting a node runs tvDataChange, which keeps it in node_ and has LoadNode spread its
 * project line over the widgets; a user's change runs StoreNode, which builds the whole line anew
 * from the widgets. loading_ is set while LoadNode works, so that the widgets' signals do not
 * write a half-loaded page back. The commands of an entry are kept by the project apart from the
 * entry's line and are changed there directly.
 */
#include "editors/objects/formagfeo.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/objects/ipblocks.h"
#include "editors/objects/networklauncher.h"
#include "editors/objects/objectslauncher.h"
#include "forms/controls.h"
#include "forms/focus.h"
#include "forms/formplace.h"
#include "forms/pickers.h"
#include "forms/projecttree.h"
#include "forms/treehelpers.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"
#include "core/input/validators.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace qz {

namespace {

// Rooms and entries share type 25001 and are told apart by field 6 of the line, 1 for a room and 2
// for an entry. Displays have a type of their own, and 25003 marks the commands that an entry
// owns.
constexpr int kRoomOrEntry = 25001, kDisplayLine = 25002, kEntryCommand = 25003;
constexpr int kTextLimit = 16;
constexpr const char* kSection = "agfeo";

QPushButton* button(QWidget* parent, const char* name, const char* text = nullptr)
{
    auto* b = NewControl<QPushButton>(parent, name, text ? CtrlKind::Other : CtrlKind::Button);
    if (text)
        b->setText(text);
    // Return belongs to the fields (next field, or the caption's copy).
    b->setAutoDefault(false);
    return b;
}

QLineEdit* edit(QWidget* parent, const char* name, int maxLength = 0)
{
    auto* e = NewControl<QLineEdit>(parent, name, CtrlKind::Edit);
    InstallKeyFilter(e);
    // With 0 the field keeps the length limit that Qt gives it.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QTreeWidget* listView(QWidget* parent, const char* name, int columns)
{
    auto* v = NewControl<QTreeWidget>(parent, name, CtrlKind::ListView);
    v->setColumnCount(columns);
    v->setRootIsDecorated(false);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return v;
}

// A row of a wide first widget and small ones after it.
QHBoxLayout* rowOf(QWidget* wide, std::initializer_list<QWidget*> rest)
{
    auto* row = new QHBoxLayout;
    row->addWidget(wide, 1);
    for (QWidget* w : rest)
        row->addWidget(w);
    return row;
}

// Qt reports the Enter of the keypad as a key of its own.
bool isEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

// The first 16 bytes of a caption (Windows-1252: one byte a character).
QString cut16(const QString& text) { return ToQ(FromQ(text).substr(0, kTextLimit)); }

// kind goes into extra, where SelectedKind reads it back. index is the project line, or -1 for a
// heading, which tvDataChange takes as nothing to edit. The item is handed over with the call, so
// it must be complete before AddTreeNode.
TQz2TreeNode* addNode(QTreeWidgetItem* parent, const std::string& caption, int id, int field3, int type,
                      int index, int kind, int image)
{
    auto item = std::make_unique<TQz2Item>();
    item->id = id;
    item->value = field3;
    item->lineType = type;
    item->lineIndex = index;
    item->extra = kind;
    TQz2TreeNode* node = AddTreeNode(parent, caption, std::move(item));
    SetTreeImageIndex(node, image);
    return node;
}

} // namespace

// Field 2 is the ID, field 5 the caption "?", field 6 the kind; the empty field 7 is the telephone
// text. ID 12 gives "25001|12|0|0|?|1|".
std::string NewAgfeoRoomLine(int id) { return "25001|" + std::to_string(id) + "|0|0|?|1|"; }
// Field 3 ties the entry to its room: ID 31 in room 12 gives "25001|31|12|0|?|2|", and FillTree
// hangs it under room 12. Fields 8 to 11 (display, object, LED, display type) are left out and
// load as 0.
std::string NewAgfeoEntryLine(int id, int roomId)
{
    return "25001|" + std::to_string(id) + "|" + std::to_string(roomId) + "|0|?|2|";
}
// Starts as type 0 (field 8) with minimum 0, maximum 1, factor 1 and send mode 1 in fields 10 to
// 13, and start position 0 in field 15. The read-only marks in fields 17 and 18 are left out and
// load as unchecked.
std::string NewAgfeoDisplayLine(int id) { return "25002|" + std::to_string(id) + "|0|0|?|3||0|0|0|1|1|1||0|"; }

// Each underscore is one place: "T __._" gives 3.
int CountPlaceholders(const std::string& text) { return int(std::count(text.begin(), text.end(), '_')); }

TFAgfeo::TFAgfeo(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FAgfeo");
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
    tbClose = AddToolButton(toolBar, "tbClose");
    toolBar->addSeparator();
    tbNew = AddToolButton(toolBar, "tbNew");
    tbDelete = AddToolButton(toolBar, "tbDelete");
    toolBar->addSeparator();
    tbHelp = AddToolButton(toolBar, "tbHelp");

    tvData = NewControl<QTreeWidget>(this, "tvData", CtrlKind::TreeView);
    tvData->setHeaderHidden(true);
    tvData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvData->setSortingEnabled(false);
    tvData->setContextMenuPolicy(Qt::CustomContextMenu);
    pcData = NewControl<QTabWidget>(this, "pcData", CtrlKind::PageControl);

    PopupMenu1 = new QMenu(this);
    MarkControl(PopupMenu1, "PopupMenu1", CtrlKind::Other);
    mnuCut = NewMenuAction(this, "mnuCut", QKeySequence("Ctrl+X"));
    mnuCopy = NewMenuAction(this, "mnuCopy", QKeySequence("Ctrl+C"));
    mnuPaste = NewMenuAction(this, "mnuPaste", QKeySequence("Ctrl+V"));
    mnuDuplicate = NewMenuAction(this, "mnuDuplicate");
    mnuDelete = NewMenuAction(this, "mnuDelete", QKeySequence(Qt::Key_Delete));
    mnuUsed = NewMenuAction(this, "mnuUsed");
    mnuNewRoom = NewMenuAction(this, "mnuNewRoom");
    mnuNewEntry = NewMenuAction(this, "mnuNewEntry");
    mnuNewDisplay = NewMenuAction(this, "mnuNewDisplay");
    mnuMoveUp = NewMenuAction(this, "mnuMoveUp");
    mnuMoveDown = NewMenuAction(this, "mnuMoveDown");
    for (QAction* a : {mnuCut, mnuCopy, mnuPaste, mnuDuplicate, mnuDelete, mnuUsed, mnuNewRoom, mnuNewEntry,
                       mnuNewDisplay, mnuMoveUp, mnuMoveDown}) {
        PopupMenu1->addAction(a);
        // The actions are added to the tree below, and this context limits their keys to it. With
        // a window-wide context, Del or Ctrl+C pressed in a text field could act on the tree node
        // instead.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    mnuMoveUp->setVisible(false);
    mnuMoveDown->setVisible(false);
    tvData->addActions(PopupMenu1->actions());

    buildPages();

    auto* splitter = new QSplitter(this);
    splitter->addWidget(tvData);
    splitter->addWidget(pcData);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(toolBar);
    layout->addWidget(splitter, 1);
    resize(760, 520);

    // The handlers keep a reference to the project and the destructor writes to it, so the project
    // has to outlive the dialog.
    TQz2Project& p = Project();
    connect(tbClose, &QToolButton::clicked, this, &QDialog::reject);
    connect(mnuClose, &QAction::triggered, this, &QDialog::reject);
    connect(tbHelp, &QToolButton::clicked, this, [] { App().ShowHelp("agfeo"); });
    connect(mnuHelp1, &QAction::triggered, this, [] { App().ShowHelp("agfeo"); });
    // The selection decides what is created: the rooms heading makes a room, a room makes an entry
    // and the displays heading makes a display. On other nodes nothing happens.
    connect(tbNew, &QToolButton::clicked, this, [this] {
        switch (SelectedKind()) {
        case kAgfeoRooms: NewNode(kAgfeoRoom); break;
        case kAgfeoRoom: NewNode(kAgfeoEntry); break;
        case kAgfeoDisplays: NewNode(kAgfeoDisplay); break;
        default: break;
        }
    });
    connect(mnuNewRoom, &QAction::triggered, this, [this] { NewNode(kAgfeoRoom); });
    connect(mnuNewEntry, &QAction::triggered, this, [this] { NewNode(kAgfeoEntry); });
    connect(mnuNewDisplay, &QAction::triggered, this, [this] { NewNode(kAgfeoDisplay); });
    connect(tbDelete, &QToolButton::clicked, this, [this] { tbDeleteClick(); });
    connect(mnuDelete, &QAction::triggered, this, [this] { tbDeleteClick(); });
    // Only entries can be cut or copied. The second argument of SetTreeClipboard is 1 for a cut
    // and 2 for a copy.
    connect(mnuCut, &QAction::triggered, this, [this] {
        if (SelectedKind() == kAgfeoEntry)
            SetTreeClipboard(clip_, 1, node_);
    });
    connect(mnuCopy, &QAction::triggered, this, [this] {
        if (SelectedKind() == kAgfeoEntry)
            SetTreeClipboard(clip_, 2, node_);
    });
    // Ctrl+V gets here without the popup having set its enabled states, so the conditions of
    // PopupMenu1Popup are tested again: a filled clipboard and a room as the target.
    connect(mnuPaste, &QAction::triggered, this, [this, &p] {
        if (clip_.operation != TTreeClipItem::None && clip_.node && SelectedKind() == kAgfeoRoom)
            DropTreeNode(p, clip_, node_);
    });
    connect(mnuDuplicate, &QAction::triggered, this, [this, &p] {
        const int k = SelectedKind();
        if (k == kAgfeoRoom || k == kAgfeoEntry || k == kAgfeoDisplay)
            CopyTreeItem(p, node_, node_->parent(), false, true);
    });
    connect(mnuUsed, &QAction::triggered, this, [this, &p] { ShowUsedBy(p, this, node_); });
    connect(tvData, &QTreeWidget::currentItemChanged, this, [this] { tvDataChange(); });
    connect(tvData, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // A right click first selects the node under it, so that node_ and the menu refer to the
        // same object. A click on empty ground keeps the selection.
        if (QTreeWidgetItem* n = tvData->itemAt(pos))
            tvData->setCurrentItem(n);
        if (!node_)
            return;
        PopupMenu1Popup();
        PopupMenu1->popup(tvData->viewport()->mapToGlobal(pos));
    });

    ApplyFormTexts(this, "agfeo");
    ApplyFormTexts(PopupMenu1, "agfeo");
    RestoreWindowPos(kSection, this, tvData);
    // The ID that the destructor saved. The tree stays empty until Setup runs FillTree, which
    // selects this object unless Setup is given another one.
    selectedId_ = p.GetPropertyInt(kSection);
}

TFAgfeo::~TFAgfeo()
{
    // Destroying the child widgets can still change their current items. Blocked signals keep
    // tvDataChange and UpdateButtons from running on a dialog that is already half gone.
    tvData->blockSignals(true);
    lvCmd->blockSignals(true);
    lvList->blockSignals(true);
    SaveWindowPos(kSection, this, tvData);
    Project().SetPropertyInt(kSection, selectedId_);
}

void TFAgfeo::buildPages()
{
    // --- Rooms and entries -------------------------------------------------------
    tsData = new QWidget;
    // The order of the two addTab calls is fixed: LoadNode and tvDataChange address this page as
    // tab 0 and the display page as tab 1.
    MarkControl(tsData, "tsData", CtrlKind::TabSheet);
    pcData->addTab(tsData, QString());
    auto* dataLayout = new QVBoxLayout(tsData);
    auto* top = new QFormLayout;
    dataLayout->addLayout(top);
    lblCaption = NewControl<QLabel>(tsData, "lblCaption", CtrlKind::Label);
    editCaption = edit(tsData, "editCaption");
    btnSetText = button(tsData, "btnSetText", "->");
    top->addRow(lblCaption, rowOf(editCaption, {btnSetText}));
    lblAgfeoText = NewControl<QLabel>(tsData, "lblAgfeoText", CtrlKind::Label);
    editAgfeoText = edit(tsData, "editAgfeoText", kTextLimit);
    top->addRow(lblAgfeoText, editAgfeoText);

    pnFunction = NewControl<QWidget>(tsData, "pnFunction", CtrlKind::Other);
    dataLayout->addWidget(pnFunction);
    auto* fn = new QFormLayout(pnFunction);
    fn->setContentsMargins(0, 0, 0, 0);
    lblFunction = NewControl<QLabel>(pnFunction, "lblFunction", CtrlKind::Label);
    editFunction = NewControl<QLineEdit>(pnFunction, "editFunction", CtrlKind::Edit);
    editFunction->setReadOnly(true);
    btnFunction = button(pnFunction, "btnFunction", "...");
    Button1 = button(pnFunction, "Button1", ">>");
    fn->addRow(lblFunction, rowOf(editFunction, {btnFunction, Button1}));
    lblCObj = NewControl<QLabel>(pnFunction, "lblCObj", CtrlKind::Label);
    // The row gets StoreNode as its callback; the ID of the chosen object is later read from the
    // tag of its button.
    const TObjectRow row = AddObjectRow(pnFunction, fn, lblCObj, [this] { StoreNode(); });
    editCObj = row.caption;
    btnCObj = row.button;
    editFastCObj = row.fast;
    btnDelCObj = button(pnFunction, "btnDelCObj", "X");
    // AddObjectRow has just appended its layout as the last form row, so it is found there as that
    // row's field. Position 2 puts the button behind the row's first two items. If the field is no
    // QHBoxLayout, the button is not inserted.
    if (auto* objectRow = qobject_cast<QHBoxLayout*>(fn->itemAt(fn->rowCount() - 1, QFormLayout::FieldRole)->layout()))
        objectRow->insertWidget(2, btnDelCObj);
    cbShowLed = NewControl<QCheckBox>(pnFunction, "cbShowLed", CtrlKind::CheckBox);
    fn->addRow(cbShowLed);
    pnCmd = NewControl<QWidget>(pnFunction, "pnCmd", CtrlKind::Other);
    fn->addRow(pnCmd);
    auto* cmd = new QVBoxLayout(pnCmd);
    cmd->setContentsMargins(0, 0, 0, 0);
    lvCmd = listView(pnCmd, "lvCmd", 3);
    // Column 2 carries the command index as text, which editCommand and deleteCommand need to find
    // the command.
    lvCmd->setColumnHidden(2, true);
    cmd->addWidget(lvCmd, 1);
    auto* cmdButtons = new QHBoxLayout;
    btnAddCmd = button(pnCmd, "btnAddCmd");
    btnDelCmd = button(pnCmd, "btnDelCmd");
    btnEditCmd = button(pnCmd, "btnEditCmd");
    for (QPushButton* b : {btnAddCmd, btnEditCmd, btnDelCmd})
        cmdButtons->addWidget(b);
    cmdButtons->addStretch();
    cmd->addLayout(cmdButtons);
    dataLayout->addStretch();

    // --- Displays ----------------------------------------------------------------
    tsDisplay = new QWidget;
    MarkControl(tsDisplay, "tsDisplay", CtrlKind::TabSheet);
    pcData->addTab(tsDisplay, QString());
    auto* dispLayout = new QVBoxLayout(tsDisplay);
    auto* dtop = new QFormLayout;
    dispLayout->addLayout(dtop);
    lblDisplayCaption = NewControl<QLabel>(tsDisplay, "lblDisplayCaption", CtrlKind::Label);
    editDisplayCaption = edit(tsDisplay, "editDisplayCaption");
    btnSetText2 = button(tsDisplay, "btnSetText2", "->");
    dtop->addRow(lblDisplayCaption, rowOf(editDisplayCaption, {btnSetText2}));
    lblType = NewControl<QLabel>(tsDisplay, "lblType", CtrlKind::Label);
    cbType = NewControl<QComboBox>(tsDisplay, "cbType", CtrlKind::ComboBox);
    dtop->addRow(lblType, cbType);

    pnBool = NewControl<QWidget>(tsDisplay, "pnBool", CtrlKind::Other);
    auto* bl = new QFormLayout(pnBool);
    lblBoolText = NewControl<QLabel>(pnBool, "lblBoolText", CtrlKind::Label);
    editBoolText = edit(pnBool, "editBoolText", kTextLimit);
    bl->addRow(lblBoolText, editBoolText);
    cbBoolReadOnly = NewControl<QCheckBox>(pnBool, "cbBoolReadOnly", CtrlKind::CheckBox);
    bl->addRow(cbBoolReadOnly);
    dispLayout->addWidget(pnBool);

    pnNum = NewControl<QWidget>(tsDisplay, "pnNum", CtrlKind::Other);
    auto* nl = new QFormLayout(pnNum);
    auto numRow = [&](const char* labelName, const char* editName, QLabel*& label, int maxLength = 0) {
        label = NewControl<QLabel>(pnNum, labelName, CtrlKind::Label);
        QLineEdit* e = edit(pnNum, editName, maxLength);
        nl->addRow(label, e);
        return e;
    };
    editNumText = numRow("lblNumText", "editNumText", lblNumText, kTextLimit);
    editNumCnt = numRow("lblNumCnt", "editNumCnt", lblNumCnt);
    // Shows a derived value, the number of placeholders in editNumText, and so takes no input.
    editNumCnt->setReadOnly(true);
    editMin = numRow("lblMin", "editMin", lblMin);
    editMax = numRow("lblMax", "editMax", lblMax);
    editFActor = numRow("lblFActor", "editFActor", lblFActor);
    auto* modes = new QButtonGroup(pnNum);
    rbSendAfterOk = NewControl<QRadioButton>(pnNum, "rbSendAfterOk", CtrlKind::RadioButton);
    rbEndAfterInput = NewControl<QRadioButton>(pnNum, "rbEndAfterInput", CtrlKind::RadioButton);
    rbSendAfterInput = NewControl<QRadioButton>(pnNum, "rbSendAfterInput", CtrlKind::RadioButton);
    rbReadOnly = NewControl<QRadioButton>(pnNum, "rbReadOnly", CtrlKind::RadioButton);
    // The order matches field 13 of the display line, which holds 1 to 4 for these modes.
    for (QRadioButton* r : {rbSendAfterOk, rbEndAfterInput, rbSendAfterInput, rbReadOnly}) {
        modes->addButton(r);
        nl->addRow(r);
    }
    dispLayout->addWidget(pnNum);

    pnList = NewControl<QWidget>(tsDisplay, "pnList", CtrlKind::Other);
    auto* ll = new QVBoxLayout(pnList);
    auto* startRow = new QFormLayout;
    lblStartPos = NewControl<QLabel>(pnList, "lblStartPos", CtrlKind::Label);
    editStartPos = edit(pnList, "editStartPos", kTextLimit);
    startRow->addRow(lblStartPos, editStartPos);
    ll->addLayout(startRow);
    lvList = listView(pnList, "lvList", 2);
    ll->addWidget(lvList, 1);
    auto* listButtons = new QHBoxLayout;
    btnAdd = button(pnList, "btnAdd");
    btnEdit = button(pnList, "btnEdit");
    btnDel = button(pnList, "btnDel");
    btnUp = button(pnList, "btnUp");
    btnDown = button(pnList, "btnDown");
    for (QPushButton* b : {btnAdd, btnEdit, btnDel, btnUp, btnDown})
        listButtons->addWidget(b);
    listButtons->addStretch();
    ll->addLayout(listButtons);
    cbListReadOnly = NewControl<QCheckBox>(pnList, "cbListReadOnly", CtrlKind::CheckBox);
    ll->addWidget(cbListReadOnly);
    dispLayout->addWidget(pnList);
    dispLayout->addStretch();

    // --- Handlers -------------------------------------------------------------------
    connect(editCaption, &QLineEdit::textEdited, this, [this] {
        // The tree shows the caption while it is being typed, without a refill.
        if (node_ && !loading_)
            node_->setText(0, editCaption->text());
        StoreNode();
    });
    connect(editDisplayCaption, &QLineEdit::textEdited, this, [this] {
        if (node_ && !loading_)
            node_->setText(0, editDisplayCaption->text());
        StoreNode();
    });
    userChange(editAgfeoText);
    userChange(editBoolText);
    userChange(editMin, [this] { MarkEditInteger(editMin); });
    userChange(editMax, [this] { MarkEditInteger(editMax); });
    userChange(editFActor, [this] { MarkEditNumber(editFActor); });
    // Hangs on textChanged, so the count also follows when btnSetText2Click or loadDisplay sets
    // the text.
    userChange(editNumText,
               [this] { editNumCnt->setText(QString::number(CountPlaceholders(FromQ(editNumText->text())))); });
    // A new start position shifts the number of each list row. During loading this is left out,
    // because loadDisplay numbers the rows itself once the position is set.
    userChange(editStartPos, [this] {
        MarkEditIntAtLeast(editStartPos, 0);
        if (!loading_)
            renumberList();
    });
    // clicked comes from the user and not from setChecked, so filling the page does not raise it.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             rbSendAfterOk, rbEndAfterInput, rbSendAfterInput, rbReadOnly, cbShowLed, cbBoolReadOnly, cbListReadOnly})
        connect(b, &QAbstractButton::clicked, this, [this] {
            if (!loading_)
                StoreNode();
        });
    // This signal also comes when code sets the index. The panel has to follow in both cases, but
    // while a node is loading nothing may be stored.
    connect(cbType, &QComboBox::currentIndexChanged, this, [this](int type) {
        showTypePanel(type);
        if (!loading_)
            StoreNode();
    });
    connect(btnSetText, &QPushButton::clicked, this, [this] { btnSetTextClick(); });
    connect(btnSetText2, &QPushButton::clicked, this, [this] { btnSetText2Click(); });
    connect(btnFunction, &QPushButton::clicked, this, [this] { btnFunctionClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // ID 0 stands for no object and is stored at once.
    connect(btnDelCObj, &QPushButton::clicked, this, [this] {
        showObject(0);
        StoreNode();
    });
    connect(btnAddCmd, &QPushButton::clicked, this, [this] { addCommand(); });
    connect(btnEditCmd, &QPushButton::clicked, this, [this] { editCommand(); });
    connect(btnDelCmd, &QPushButton::clicked, this, [this] { deleteCommand(); });
    connect(lvCmd, &QTreeWidget::itemDoubleClicked, this, [this] { editCommand(); });
    connect(lvCmd, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { addListText(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { editListText(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { deleteListText(); });
    connect(btnUp, &QPushButton::clicked, this, [this] { btnUpClick(); });
    connect(btnDown, &QPushButton::clicked, this, [this] { btnDownClick(); });
    connect(lvList, &QTreeWidget::itemDoubleClicked, this, [this] { editListText(); });
    connect(lvList, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
    // The caption's Return copies it into the telephone text.
    connect(editCaption, &QLineEdit::returnPressed, this, [this] { btnSetTextClick(); });

    // A new input widget has to be added here, or Return will not move on from it and the help
    // will not follow it.
    for (QWidget* w : std::initializer_list<QWidget*>{
             editCaption, editAgfeoText, editFastCObj, cbShowLed, lvCmd, editDisplayCaption, cbType, editBoolText,
             cbBoolReadOnly, editNumText, editMin, editMax, editFActor, rbSendAfterOk, rbEndAfterInput,
             rbSendAfterInput, rbReadOnly, editStartPos, lvList, cbListReadOnly, btnFunction, btnCObj})
        w->installEventFilter(this);
}

// Ties the two actions to different signals. before runs on textChanged, thus also when code sets
// the text, which keeps marks and counts current. StoreNode runs on textEdited, thus only when the
// user edits, so code that calls setText has to store by itself.
void TFAgfeo::userChange(QLineEdit* e, std::function<void()> before)
{
    if (before)
        connect(e, &QLineEdit::textChanged, this, [before] { before(); });
    connect(e, &QLineEdit::textEdited, this, [this] { StoreNode(); });
}

// Serves the widgets listed at the end of buildPages. Gaining focus moves the help along. In
// lvCmd, Return edits and Del deletes the current command; in the others, apart from lvList and
// editCaption, Return is used up to go to the next field.
bool TFAgfeo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && !watched->objectName().isEmpty())
        App().FollowHelp("agfeo", watched->objectName().toStdString());
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == lvCmd) {
        if (isEnter(key)) {
            editCommand();
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            deleteCommand();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    // The caption has to receive Return itself, since its returnPressed signal copies the text;
    // lvList keeps its own key handling.
    if (watched == lvList || watched == editCaption)
        return QDialog::eventFilter(watched, event);
    if (isEnter(key)) {
        focusNextChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// An id of 0 or less keeps the remembered selection. The clipboard is emptied first because
// FillTree deletes the nodes it may point to.
void TFAgfeo::Setup(int id)
{
    clip_.Reset();
    if (id > 0)
        selectedId_ = id;
    FillTree();
}

// Rebuilds the whole tree from the project lines and selects the remembered object, or the root if
// it is not found. Owners (rooms and displays) and entries are collected first and hung
// afterwards, so an entry is placed correctly even if its line stands before that of its room.
// Entries whose room does not exist are not shown.
void TFAgfeo::FillTree()
{
    TQz2Project& p = Project();
    // Copied up front, because tvDataChange sets selectedId_ to 0 as soon as a node without a line
    // becomes current.
    const int remembered = selectedId_;
    QTreeWidgetItem* select = nullptr;
    QTreeWidgetItem *root = nullptr, *rooms = nullptr;
    {
        // clear and the insertions could change the current item, and tvDataChange would then load
        // from a half-built tree. node_ is reset by hand, as clear deletes the item it points to.
        const QSignalBlocker block(tvData);
        TreeFillScope fill(tvData, false);
        tvData->clear();
        node_ = nullptr;
        root = AddTreeRoot(tvData, App().GetText("agfeo", "root"));
        SetTreeImageIndex(root, 0);
        QTreeWidgetItem* displays =
            addNode(root, App().GetText("agfeo", "root2"), 0, 0, 0, -1, kAgfeoDisplays, 1);
        rooms = addNode(root, App().GetText("agfeo", "root3"), 0, 0, 0, -1, kAgfeoRooms, 1);
        // Entries are hung under their room by the room's ID: one pass, no
        // search per room.
        struct TAgfeoItem {
            int id = 0, field3 = 0, index = -1, type = 0, kind = 0;
            std::string caption;
        };
        std::vector<TAgfeoItem> owners;
        std::unordered_map<int, std::vector<TAgfeoItem>> entries;
        TokenDelimiterScope scope('|');
        for (int i = 1; i < p.LineCount(); ++i) {
            const int type = p.IDIndex.GetType(i);
            if (type != kRoomOrEntry && type != kDisplayLine)
                continue;
            const TQz2Line l(p.GetLine(i));
            // Field 6 is consulted only for type 25001; a display is recognised by its type alone.
            // A line whose kind matches none of the three is dropped below.
            TAgfeoItem it{l.GetIntDef(2, 0), l.GetIntDef(3, 0), i, type,
                          type == kDisplayLine ? int(kAgfeoDisplay) : l.GetIntDef(6, 0), l.GetStr(5)};
            if (it.kind == kAgfeoEntry)
                entries[it.field3].push_back(std::move(it));
            else if (it.kind == kAgfeoRoom || it.kind == kAgfeoDisplay)
                owners.push_back(std::move(it));
        }
        // The first node with the remembered ID wins. An ID of 0 or less selects nothing, which
        // leaves the root.
        auto take = [&](QTreeWidgetItem* node, int id) {
            if (!select && remembered > 0 && id == remembered)
                select = node;
        };
        for (TAgfeoItem& o : owners) {
            if (o.kind == kAgfeoDisplay) {
                take(addNode(displays, o.caption, o.id, o.field3, o.type, o.index, o.kind, 6), o.id);
                continue;
            }
            QTreeWidgetItem* room = addNode(rooms, o.caption, o.id, o.field3, o.type, o.index, o.kind, 2);
            take(room, o.id);
            // With entries 31 and 32 both naming room 12 in field 3, the lookup for 12 yields the
            // two in the order of their lines.
            auto found = entries.find(o.id);
            if (found == entries.end())
                continue;
            for (const TAgfeoItem& e : found->second)
                take(addNode(room, e.caption, e.id, e.field3, e.type, e.index, e.kind, 7), e.id);
            entries.erase(found); // a second room of the same ID gets none
        }
        root->setExpanded(true);
        rooms->setExpanded(true);
    }
    QTreeWidgetItem* current = select ? select : root;
    tvData->setCurrentItem(current);
    tvData->scrollToItem(current);
    // If setCurrentItem changed the current item, its signal has already set node_. If the item
    // was current before, no signal comes and the page has to be loaded by this call.
    if (tvData->currentItem() == current && node_ != current)
        tvDataChange();
}

// Answers from node_, not from the tree's current item, so code that blocks the tree's signals
// must call tvDataChange before relying on it. 0 means that node_ carries no item.
int TFAgfeo::SelectedKind() const
{
    const TQz2Item* it = NodeItem(node_);
    return it ? it->extra : 0;
}

// Makes the current tree item the edited node. An item with a project line is loaded into its
// page; for the root and the headings the first page is shown disabled.
void TFAgfeo::tvDataChange()
{
    node_ = tvData->currentItem();
    const TQz2Item* it = NodeItem(node_);
    if (it && it->lineIndex >= 0) {
        selectedId_ = it->id;
        LoadNode(node_);
        pcData->setEnabled(true);
        // NewNode sets focus_ before the new node is loaded, 1 for a room or entry and 2 for a
        // display. It is reset below, so that an ordinary selection does not pull the focus away
        // from the tree.
        if (focus_ == 1)
            FocusNewCaption(editCaption);
        else if (focus_ == 2)
            FocusNewCaption(editDisplayCaption);
    } else {
        // With no ID remembered, the next FillTree selects the root.
        selectedId_ = 0;
        pcData->setTabVisible(0, true);
        pcData->setTabVisible(1, false);
        pcData->setEnabled(false);
    }
    focus_ = 0;
    // Has to come after LoadNode, because UpdateButtons returns at once while loading_ is set.
    UpdateButtons();
}

// Reads the line afresh from the project instead of using the values kept in the tree item, then
// fills and shows the page that fits its type.
void TFAgfeo::LoadNode(QTreeWidgetItem* node)
{
    const TQz2Item* it = NodeItem(node);
    if (!it)
        return;
    // The assignment yields loading_ itself, so flag refers to the member. It is true from here on
    // and becomes false on each way out, an exception included. Without it a setter below could
    // trigger StoreNode while the page still holds values of the previous node.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{loading_ = true};
    lvList->clear();
    lvCmd->clear();
    const TQz2Line l(Project().GetLine(it->lineIndex));
    // Both fields are kept for StoreNode, which writes them back as they are: the ID and, for an
    // entry, the ID of its room.
    field2_ = l.GetIntDef(2, 0);
    field3_ = l.GetIntDef(3, 0);
    const bool display = it->lineType == kDisplayLine;
    if (display)
        loadDisplay(l);
    else
        loadEntry(l);
    pcData->setTabVisible(0, !display);
    pcData->setTabVisible(1, display);
    pcData->setCurrentIndex(display ? 1 : 0);
}

void TFAgfeo::loadEntry(const TQz2Line& l)
{
    editCaption->setText(ToQ(l.GetStr(5)));
    editAgfeoText->setText(ToQ(l.GetStr(7)));
    // A room has no fields beyond the telephone text, so the function panel is hidden and the rest
    // is skipped.
    if (l.GetIntDef(6, 0) != kAgfeoEntry) {
        pnFunction->setVisible(false);
        return;
    }
    showDisplay(l.GetIntDef(8, 0));
    // Field 11 repeats the type of the chosen display, so the command panel can be shown or hidden
    // without looking the display up. btnFunctionClick renews it with each pick.
    displayType_ = l.GetIntDef(11, 0);
    showObject(l.GetIntDef(9, 0));
    cbShowLed->setChecked(l.GetIntDef(10, 0) == 1);
    if (displayType_ == 3) {
        TQz2Project& p = Project();
        // The commands are found through the entry's ID as their owner; commands of a type other
        // than 25003 are passed over.
        for (int c : p.CommandsOwnedBy(field2_)) {
            if (TQz2Line(p.GetCommandLine(c)).GetIntDef(1, 0) != kEntryCommand)
                continue;
            fillCommandRow(new QTreeWidgetItem(lvCmd), c);
        }
    }
    pnCmd->setVisible(displayType_ == 3);
    pnFunction->setVisible(true);
}

// Fills the fields of all panels, not just of the visible one. StoreNode writes all of them, so a
// change of type and back keeps what was entered.
void TFAgfeo::loadDisplay(const TQz2Line& l)
{
    editDisplayCaption->setText(ToQ(l.GetStr(5)));
    const int type = l.GetIntDef(8, 0);
    // A type that the box does not offer becomes -1, no selection.
    cbType->setCurrentIndex(type >= 0 && type < cbType->count() ? type : -1);
    // Called explicitly because currentIndexChanged stays silent when the display has the same
    // type as the one shown before.
    showTypePanel(type);
    editNumText->setText(ToQ(l.GetStr(7)));
    editNumCnt->setText(QString::number(CountPlaceholders(l.GetStr(7))));
    editMin->setText(ToQ(l.GetStr(10)));
    editMax->setText(ToQ(l.GetStr(11)));
    editFActor->setText(ToQ(l.GetStr(12)));
    // A missing or unknown mode counts as 1, send after OK.
    switch (l.GetIntDef(13, 1)) {
    case 2: rbEndAfterInput->setChecked(true); break;
    case 3: rbSendAfterInput->setChecked(true); break;
    case 4: rbReadOnly->setChecked(true); break;
    default: rbSendAfterOk->setChecked(true); break;
    }
    editBoolText->setText(ToQ(l.GetStr(14)));
    editStartPos->setText(ToQ(l.GetStr(15)));
    cbListReadOnly->setChecked(l.GetIntDef(17, 0) == 1);
    cbBoolReadOnly->setChecked(l.GetIntDef(18, 0) == 1);
    // Field 16 holds the list texts separated by '\'. With start position 5, "On\Off" gives the
    // rows "5 On" and "6 Off". editStartPos has to be filled before this, as startPosition reads
    // it. An empty field makes no row at all.
    const std::string texts = l.GetStr(16);
    if (!texts.empty()) {
        const int start = startPosition();
        int n = 0;
        for (const std::string& t : SplitTokens(texts, '\\')) {
            auto* row = new QTreeWidgetItem(lvList);
            row->setText(0, QString::number(start + n++));
            row->setText(1, ToQ(t));
        }
    }
    // setText with an unchanged text raises no textChanged, so the marks are set here once more
    // for each load.
    MarkEditInteger(editMin);
    MarkEditInteger(editMax);
    MarkEditNumber(editFActor);
    MarkEditIntAtLeast(editStartPos, 0);
}

// Any other type, such as 2 or the -1 of an empty box, shows none of the panels.
void TFAgfeo::showTypePanel(int type)
{
    pnBool->setVisible(type == 0);
    pnNum->setVisible(type == 1);
    pnList->setVisible(type == 3);
}

void TFAgfeo::showObject(int id) { ShowRowObject({editCObj, btnCObj, editFastCObj}, id); }

// Sets displayId_, which StoreNode writes into field 8, together with the text shown for it. A
// negative ID is turned into 0, no display.
void TFAgfeo::showDisplay(int id)
{
    displayId_ = id > 0 ? id : 0;
    editFunction->setText(ToQ(Project().GetObjectCaptionDef(displayId_, kDisplayLine,
                                                             App().GetText("word", "no_selection"))));
}

// Empty or non-numeric text counts as 0, so the list can be numbered while the user is still
// typing. The line itself stores the text as it stands.
int TFAgfeo::startPosition() const { return ParseInt(FromQ(editStartPos->text())).value_or(0); }

// Builds the complete line from the widgets. Each Add call appends one field, so the order of the
// calls is the field numbering that loadEntry and loadDisplay read; a field added here has to be
// added there at the same place. Room 12 with "Hall" in both texts gives the fields 25001, 12, 0,
// 0, Hall, 1, Hall.
void TFAgfeo::StoreNode()
{
    const TQz2Item* it = NodeItem(node_);
    // Nothing is written while a page is loading, nor for a node without a project line.
    if (loading_ || !it || it->lineIndex < 0)
        return;
    TQz2Line l = TQz2Line::CreateWithType(it->lineType);
    l.AddInt(field2_);
    l.AddInt(field3_);
    l.AddInt(0);
    if (it->lineType == kRoomOrEntry) {
        // Rooms and entries share line type and page, so the stored line has to tell which of the
        // two this is.
        const TQz2Line current(Project().GetLine(it->lineIndex));
        const bool entry = current.GetIntDef(6, 0) == kAgfeoEntry;
        l.AddStr(FromQ(editCaption->text()));
        l.AddInt(entry ? 2 : 1);
        l.AddStr(FromQ(editAgfeoText->text()));
        if (entry) {
            l.AddInt(displayId_);
            // The object's ID is not kept in a member; the button's tag holds it.
            l.AddInt(WidgetTag(btnCObj));
            l.AddBool(cbShowLed->isChecked());
            l.AddInt(displayType_);
        }
    } else {
        l.AddStr(FromQ(editDisplayCaption->text()));
        l.AddInt(3);
        l.AddStr(FromQ(editNumText->text()));
        l.AddInt(cbType->currentIndex());
        // Counted from the text itself, so that field 9 does not depend on whether the handler
        // that fills editNumCnt has already run.
        l.AddInt(CountPlaceholders(FromQ(editNumText->text())));
        for (QLineEdit* e : {editMin, editMax, editFActor})
            l.AddStr(FromQ(e->text()));
        // The reverse of the switch in loadDisplay, again with 1 as the default.
        l.AddInt(rbEndAfterInput->isChecked() ? 2 : rbSendAfterInput->isChecked() ? 3 : rbReadOnly->isChecked() ? 4 : 1);
        l.AddStr(FromQ(editBoolText->text()));
        l.AddStr(FromQ(editStartPos->text()));
        // Joins the texts in row order, "On" and "Off" to "On\Off". The row numbers are not
        // stored, as they follow from the start position. Each text is escaped on its own and the
        // separator is added outside of that.
        std::string texts;
        for (int r = 0; r < lvList->topLevelItemCount(); ++r) {
            if (r)
                texts += '\\';
            texts += TQz2Line::EscapeField(FromQ(lvList->topLevelItem(r)->text(1)));
        }
        l.AddStr(texts);
        l.AddBool(cbListReadOnly->isChecked());
        l.AddBool(cbBoolReadOnly->isChecked());
    }
    Project().SetLineWithHistory(it->id, it->lineType, it->lineIndex, l.GetText());
}

// --- Buttons and popup ----------------------------------------------------------------

void TFAgfeo::UpdateButtons()
{
    // Filling the two lists raises signals that end here; tvDataChange calls once more when the
    // loading is done.
    if (loading_)
        return;
    const int k = SelectedKind();
    tbNew->setEnabled(k == kAgfeoDisplays || k == kAgfeoRooms || k == kAgfeoRoom);
    tbDelete->setEnabled(k == kAgfeoRoom || k == kAgfeoEntry || k == kAgfeoDisplay);
    QTreeWidgetItem* row = lvList->currentItem();
    const int at = row ? lvList->indexOfTopLevelItem(row) : -1;
    btnDel->setEnabled(row);
    btnEdit->setEnabled(row);
    // With three rows, Up needs row 1 or 2 and Down row 0 or 1.
    btnUp->setEnabled(row && at > 0);
    btnDown->setEnabled(row && at < lvList->topLevelItemCount() - 1);
    const bool cmd = lvCmd->currentItem() != nullptr;
    btnDelCmd->setEnabled(cmd);
    btnEditCmd->setEnabled(cmd);
    btnAdd->setEnabled(true);
    btnAddCmd->setEnabled(true);
}

void TFAgfeo::PopupMenu1Popup()
{
    // Runs right before the menu opens, because the clipboard and the use of a display can change
    // without a new selection.
    const int k = SelectedKind();
    const bool object = k == kAgfeoRoom || k == kAgfeoEntry || k == kAgfeoDisplay;
    for (QAction* a : {mnuCut, mnuCopy, mnuDelete, mnuDuplicate, mnuPaste})
        a->setVisible(object);
    // Cut and Copy are shown for each object but can be chosen for entries only, as in their
    // handlers.
    mnuCut->setEnabled(k == kAgfeoEntry);
    mnuCopy->setEnabled(k == kAgfeoEntry);
    mnuDelete->setEnabled(object);
    mnuDuplicate->setEnabled(object);
    mnuPaste->setEnabled(clip_.operation != TTreeClipItem::None && clip_.node && k == kAgfeoRoom);
    // The project is searched for users only if the node is a display; the && stops before that
    // for other kinds.
    const bool used = k == kAgfeoDisplay && IsTreeNodeUsed(Project(), false, node_);
    mnuUsed->setVisible(used);
    mnuUsed->setEnabled(used);
    mnuNewRoom->setVisible(k == kAgfeoRooms);
    mnuNewEntry->setVisible(k == kAgfeoRoom);
    mnuNewDisplay->setVisible(k == kAgfeoDisplays);
    mnuMoveUp->setVisible(false);
    mnuMoveDown->setVisible(false);
}

void TFAgfeo::NewNode(int kind)
{
    // The new node goes below node_, which must be of the matching parent kind: the rooms heading
    // for a room, a room for an entry, the displays heading for a display. Otherwise nothing is
    // created and no ID is drawn.
    const int k = SelectedKind();
    const int parentKind = kind == kAgfeoRoom ? kAgfeoRooms : kind == kAgfeoEntry ? kAgfeoRoom : kAgfeoDisplays;
    if (!node_ || k != parentKind)
        return;
    TQz2Project& p = Project();
    const int id = p.NewID();
    std::string text;
    int type = kRoomOrEntry, image = 2;
    switch (kind) {
    case kAgfeoRoom: text = NewAgfeoRoomLine(id); break;
    case kAgfeoEntry: text = NewAgfeoEntryLine(id, NodeItem(node_)->id); image = 7; break;
    default: text = NewAgfeoDisplayLine(id); type = kDisplayLine; image = 6; break;
    }
    focus_ = kind == kAgfeoDisplay ? 2 : 1;
    QTreeWidgetItem* parent = node_;
    // Keeps tvDataChange from running while the node is being added and still lacks its value and
    // image. For the same reason it is called by hand at the end, where it also uses up focus_.
    const QSignalBlocker block(tvData);
    TQz2TreeNode* node = AddTreeObject(p, text, id, kind, parent, {}, type);
    if (!node) {
        // Nothing was added, so the focus request is withdrawn; otherwise it would hit the next
        // node the user selects.
        focus_ = 0;
        return;
    }
    // Repeats field 3 of the line in the tree item, as FillTree does: the room's ID for an entry,
    // else 0.
    node->Item()->value = kind == kAgfeoEntry ? NodeItem(parent)->id : 0;
    SetTreeImageIndex(node, image);
    parent->setExpanded(true);
    tvDataChange();
}

void TFAgfeo::tbDeleteClick()
{
    // Del reaches this without regard to the button state, so the kind is tested here. After a
    // deletion the clipboard is emptied, since it may point to a node that is gone.
    const int k = SelectedKind();
    if (k != kAgfeoRoom && k != kAgfeoEntry && k != kAgfeoDisplay)
        return;
    // A room takes its entries along, every removed line its commands.
    if (DeleteTreeNode(Project(), node_, {}, {}, true, true, true, true))
        clip_.Reset();
}

// --- Copy buttons, display and object ---------------------------------------------------

void TFAgfeo::btnSetTextClick()
{
    if (SelectedKind() != kAgfeoRoom && SelectedKind() != kAgfeoEntry)
        return;
    // "Living room window" is cut to "Living room wind". setText does not raise textEdited, so the
    // line has to be stored explicitly.
    editAgfeoText->setText(cut16(editCaption->text()));
    StoreNode();
}

void TFAgfeo::btnSetText2Click()
{
    if (SelectedKind() != kAgfeoDisplay)
        return;
    const QString text = cut16(editDisplayCaption->text());
    // Only the types 0 and 1 have a text that takes the caption; for others the line is stored
    // with its texts as they were.
    if (cbType->currentIndex() == 0)
        editBoolText->setText(text);
    else if (cbType->currentIndex() == 1)
        editNumText->setText(text);
    StoreNode();
}

void TFAgfeo::btnFunctionClick()
{
    if (SelectedKind() != kAgfeoEntry)
        return;
    // v carries the current display into the picker and the choice out of it. Cancelling, an empty
    // result or an ID of 0 leaves the entry as it is.
    std::vector<int> v{displayId_};
    if (!RunPicker(this, picker::kAgfeoDisplay, v) || v.empty() || v[0] <= 0)
        return;
    const int id = v[0];
    TQz2Project& p = Project();
    const int index = p.IDIndex.FindTypeID(kDisplayLine, id);
    // If no line is found for the display, the type becomes -1, which hides the command panel.
    const int type = index > 0 ? TQz2Line(p.GetLine(index)).GetIntDef(8, 0) : -1;
    // Commands go with display type 3 only. An entry that has some may switch to another display
    // of type 3, but a change to type 1, for example, is refused before anything is altered: the
    // commands would stay in the project with their panel hidden.
    if (displayType_ == 3 && lvCmd->topLevelItemCount() > 0 && type != 3) {
        App().ShowMsg("agfeo.msg_wrongtype");
        return;
    }
    pnCmd->setVisible(type == 3);
    displayType_ = type;
    showDisplay(id);
    StoreNode();
}

void TFAgfeo::Button1Click()
{
    // Jumps from the entry to its display. Making the node current runs tvDataChange, so the
    // display page replaces this one. Headings are passed over by their negative line index.
    if (displayId_ <= 0)
        return;
    for (QTreeWidgetItemIterator it(tvData); *it; ++it)
        if (const TQz2Item* item = NodeItem(*it); item && item->lineIndex >= 0 && item->id == displayId_) {
            tvData->setCurrentItem(*it);
            tvData->scrollToItem(*it);
            return;
        }
}

// --- Entry commands ------------------------------------------------------------------

void TFAgfeo::fillCommandRow(QTreeWidgetItem* row, int commandIndex)
{
    // Serves new rows as well as rows whose command has just been edited.
    TQz2Project& p = Project();
    row->setText(0, ToQ(TQz2Line(p.GetCommandLine(commandIndex)).GetStr(5)));
    row->setText(1, ToQ(p.GetCommandTextByIndex(commandIndex)));
    row->setText(2, QString::number(commandIndex));
}

void TFAgfeo::addCommand()
{
    if (SelectedKind() != kAgfeoEntry)
        return;
    // The owner is the entry's ID, under which loadEntry finds the command again. The entry's line
    // does not mention its commands, so StoreNode is not needed. A negative index means that there
    // is no command to show.
    const int index = Project().NewCommand(kEntryCommand, selectedId_, 0);
    if (index < 0)
        return;
    auto* row = new QTreeWidgetItem(lvCmd);
    fillCommandRow(row, index);
    lvCmd->setCurrentItem(row);
    UpdateButtons();
}

void TFAgfeo::editCommand()
{
    QTreeWidgetItem* row = lvCmd->currentItem();
    if (!row)
        return;
    // An unreadable index becomes -1 and ends here, as does a negative result of EditCommandAt;
    // the row then keeps its texts.
    const int index = ParseInt(FromQ(row->text(2))).value_or(-1);
    if (index < 0 || Project().EditCommandAt(index, true) < 0)
        return;
    fillCommandRow(row, index);
}

void TFAgfeo::deleteCommand()
{
    // 2 is the hidden column with the command index.
    if (DeleteCommandItemAt(Project(), lvCmd->currentItem(), 2))
        UpdateButtons();
}

// --- The display's list ----------------------------------------------------------------

bool TFAgfeo::askListText(std::string& text)
{
    // The input box is a hook that may not be set; this counts as a cancelled input. text is
    // changed only when the result is true.
    const TNetworkLaunchers& l = NetworkLaunchers();
    std::string result;
    if (!l.askText || !l.askText(this, App().GetText("agfeo", "ib_item"), App().GetText("agfeo", "ib_msg"), text,
                                 result, kTextLimit))
        return false;
    // '\' separates the texts in the line: a text keeps none, nor what
    // the key filter takes from every field.
    result = FilterText(result).substr(0, kTextLimit);
    // A text of which the filter leaves nothing is treated like a cancelled input, so no empty
    // text gets into the list.
    if (result.empty())
        return false;
    text = result;
    return true;
}

void TFAgfeo::renumberList()
{
    // The number in column 0 is the start position plus the row: a start of 10 gives 10, 11, 12.
    const int start = startPosition();
    for (int r = 0; r < lvList->topLevelItemCount(); ++r)
        lvList->topLevelItem(r)->setText(0, QString::number(start + r));
}

void TFAgfeo::addListText()
{
    if (SelectedKind() != kAgfeoDisplay)
        return;
    std::string text;
    if (!askListText(text))
        return;
    auto* row = new QTreeWidgetItem(lvList);
    // The new row is already counted, hence the -1: with start 5 and two older rows the count is 3
    // and the number 5 + 3 - 1 = 7.
    row->setText(0, QString::number(startPosition() + lvList->topLevelItemCount() - 1));
    row->setText(1, ToQ(text));
    lvList->setCurrentItem(row);
    lvList->scrollToItem(row);
    StoreNode();
    UpdateButtons();
}

void TFAgfeo::editListText()
{
    QTreeWidgetItem* row = lvList->currentItem();
    if (!row || SelectedKind() != kAgfeoDisplay)
        return;
    std::string text = FromQ(row->text(1));
    if (!askListText(text))
        return;
    // The position does not change, so the number in column 0 can stay.
    row->setText(1, ToQ(text));
    StoreNode();
}

void TFAgfeo::deleteListText()
{
    QTreeWidgetItem* row = lvList->currentItem();
    if (!row)
        return;
    // Taken before the deletion, since deleting the item also removes it from the list.
    const int at = lvList->indexOfTopLevelItem(row);
    delete row;
    renumberList();
    StoreNode();
    const int n = lvList->topLevelItemCount();
    // Selects the row that moved up into the gap, or the new last one: deleting row 2 of three
    // leaves n = 2, and min(2, 1) selects row 1.
    lvList->setCurrentItem(n == 0 ? nullptr : lvList->topLevelItem(std::min(at, n - 1)));
    UpdateButtons();
}

void TFAgfeo::btnUpClick() { moveListText(-1); }
void TFAgfeo::btnDownClick() { moveListText(1); }

void TFAgfeo::moveListText(int delta)
{
    QTreeWidgetItem* row = lvList->currentItem();
    if (!row)
        return;
    const int at = lvList->indexOfTopLevelItem(row);
    const int to = at + delta;
    // Swaps the texts only; the numbers belong to the positions and stay. "5 A", "6 B" with delta
    // 1 on the first row becomes "5 B", "6 A", and the selection moves along with A. At either end
    // of the list nothing is swapped.
    if (to >= 0 && to < lvList->topLevelItemCount()) {
        QTreeWidgetItem* other = lvList->topLevelItem(to);
        const QString text = row->text(1);
        row->setText(1, other->text(1));
        other->setText(1, text);
        lvList->setCurrentItem(other);
    }
    StoreNode();
    UpdateButtons();
}

} // namespace qz
