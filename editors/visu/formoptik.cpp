/*
 * Edits the looks of one client slot, one kind at a time, directly on the project's text lines. A
 * Setup call has to come before the dialog is shown: it fixes kind_, which selects line types,
 * page, condition list and remembered id, and then fills the tree. A change of the tree selection
 * loads the look's line into the page, and edits there go back as a whole line through Store.
 * Conditions are lines of their own that name their look by id; their list rows carry the line
 * index in a hidden column. Since changes reach the project at once, closing takes nothing back,
 * and OK only sets the flag that tells the caller a look was picked.
 */
#include "editors/visu/formoptik.h"

#include "core/app/qz2app.h"
#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "core/visu/looklines.h"
#include "editors/visu/colourfield.h"
#include "editors/visu/editorframe.h"
#include "editors/visu/formboxbed.h"
#include "editors/visu/formiconbed.h"
#include "editors/visu/formtext.h"
#include "forms/controls.h"
#include "forms/focus.h"
#include "forms/toolbarcontrol.h"
#include "forms/formplace.h"
#include "forms/pickers.h"
#include "forms/projecttree.h"
#include "forms/treehelpers.h"
#include "forms/treepath.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qz {

namespace {

// The three tables are indexed by kind_ - 1, so they must keep the same order: texts, icons,
// boxes.
const int kLookTypes[3] = {visu::kDynTextLine, visu::kDynIconLine, visu::kDynBoxLine};
const int kConditionTypes[3] = {visu::kDynTextCondLine, visu::kDynIconCondLine, visu::kDynBoxCondLine};
const char* const kHelpKeys[] = {"dyntext", "dynicon", "dynbox"};

std::string clientName(int designIndex)
{
    // A slot outside 0 to ClientCount() - 1 gives an empty name, which keeps the index into
    // ClientLines in range.
    const TQz2Project& p = Project();
    if (designIndex < 0 || designIndex >= p.ClientCount())
        return {};
    return TQz2Line(p.ClientLines[size_t(designIndex)]).GetStr(3);
}

QLabel* label(QWidget* parent, const char* name) { return NewControl<QLabel>(parent, name, CtrlKind::Label); }
QLineEdit* edit(QWidget* parent, const char* name) { return NewControl<QLineEdit>(parent, name, CtrlKind::Edit); }
QPushButton* button(QWidget* parent, const char* name)
{
    auto* b = NewControl<QPushButton>(parent, name, CtrlKind::Button);
    // Push buttons in a QDialog are auto-default, so Enter in a field would click one of them.
    // With that off, Enter is left to eventFilter, which moves the focus on.
    b->setAutoDefault(false);
    return b;
}
QRadioButton* radio(QWidget* parent, const char* name)
{
    return NewControl<QRadioButton>(parent, name, CtrlKind::RadioButton);
}

// A read-only report list whose last column, hidden, holds the line index.
QTreeWidget* conditionView(QWidget* parent, const char* name, int columns)
{
    auto* v = NewControl<QTreeWidget>(parent, name, CtrlKind::ListView);
    v->setColumnCount(columns);
    v->setRootIsDecorated(false);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Columns 0 to 2 are the visible ones. With 4 columns this hides just the line index; with 5
    // it also hides column 3, which FillConditionRow uses for the colour number of a box and
    // leaves empty for an icon.
    for (int c = 3; c < columns; ++c)
        v->setColumnHidden(c, true);
    return v;
}

// The list, its three buttons under it.
QWidget* listWithButtons(QWidget* parent, QTreeWidget* list, QPushButton* add, QPushButton* del, QPushButton* change)
{
    // The buttons were created on the page itself; adding them to this layout makes box their
    // parent, so they move and are destroyed with it.
    auto* box = new QWidget(parent);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(list, 1);
    auto* h = new QHBoxLayout;
    h->addWidget(add);
    h->addWidget(del);
    h->addWidget(change);
    h->addStretch();
    v->addLayout(h);
    return box;
}

} // namespace

// Builds the pages of all three kinds once and wires them up, but loads no look. The ids read near
// the end let a later Setup call without an id return to the look last selected.
TFOptik::TFOptik(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FOptik");
    const visu::TEditorFrame frame = visu::BuildEditorFrame(this);
    mnuHelp1 = frame.mnuHelp1;
    mnuClose = frame.mnuClose;

    // The menu stays empty until BuildCopyToMenu fills it. Its menu action must exist before
    // BuildTreeMenu below, which takes it as the entry for the tree's pop-up.
    mnuCopyToMenu = new QMenu(this);
    mnuCopyTo = mnuCopyToMenu->menuAction();
    MarkControl(mnuCopyTo, "mnuCopyTo", CtrlKind::MenuItem);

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
    menu = visu::BuildTreeMenu(this, tvData, mnuCopyTo);

    pcData = NewControl<QTabWidget>(this, "pcData", CtrlKind::PageControl);
    tsText = new QWidget;
    tsIcon = new QWidget;
    tsBox = new QWidget;
    MarkControl(tsText, "tsText", CtrlKind::TabSheet);
    MarkControl(tsIcon, "tsIcon", CtrlKind::TabSheet);
    MarkControl(tsBox, "tsBox", CtrlKind::TabSheet);
    // All three belong to the page control; the set-up keeps the kind's.
    pcData->addTab(tsText, QString());
    pcData->addTab(tsIcon, QString());
    pcData->addTab(tsBox, QString());

    // Dynamic texts.
    editTxtCaption = edit(tsText, "editTxtCaption");
    editTextKey = edit(tsText, "editTextKey");
    // The three mode buttons have the same parent, so Qt keeps them exclusive without a button
    // group. LoadLook has to work around this to leave all three unchecked.
    rbTxtList = radio(tsText, "rbTxtList");
    rbTxtValue = radio(tsText, "rbTxtValue");
    rb14bVal = radio(tsText, "rb14bVal");
    editTxtDefault = edit(tsText, "editTxtDefault");
    editTxtPre = edit(tsText, "editTxtPre");
    editTxtFormat = edit(tsText, "editTxtFormat");
    editTxtPost = edit(tsText, "editTxtPost");
    edit14bPre = edit(tsText, "edit14bPre");
    edit14bPost = edit(tsText, "edit14bPost");
    lblTxtCaption = label(tsText, "lblTxtCaption");
    lblTextKey = label(tsText, "lblTextKey");
    lblTxtMode = label(tsText, "lblTxtMode");
    lblTxtDefault = label(tsText, "lblTxtDefault");
    lblTxtItems = label(tsText, "lblTxtItems");
    lblTxtPre = label(tsText, "lblTxtPre");
    lblTxtFormat = label(tsText, "lblTxtFormat");
    lblTxtPost = label(tsText, "lblTxtPost");
    lbl14bPre = label(tsText, "lbl14bPre");
    lbl14bPost = label(tsText, "lbl14bPost");
    lvText = conditionView(tsText, "lvText", 4);
    btnAddText = button(tsText, "btnAddText");
    btnDelText = button(tsText, "btnDelText");
    btnEditText = button(tsText, "btnEditText");
    {
        auto* f = new QFormLayout(tsText);
        f->addRow(lblTxtCaption, editTxtCaption);
        f->addRow(lblTextKey, editTextKey);
        auto* modes = new QHBoxLayout;
        modes->addWidget(rbTxtList);
        modes->addWidget(rbTxtValue);
        modes->addWidget(rb14bVal);
        f->addRow(lblTxtMode, modes);
        f->addRow(lblTxtDefault, editTxtDefault);
        f->addRow(lblTxtItems, listWithButtons(tsText, lvText, btnAddText, btnDelText, btnEditText));
        f->addRow(lblTxtPre, editTxtPre);
        f->addRow(lblTxtFormat, editTxtFormat);
        f->addRow(lblTxtPost, editTxtPost);
        f->addRow(lbl14bPre, edit14bPre);
        f->addRow(lbl14bPost, edit14bPost);
    }

    // Dynamic icons.
    editIconCaption = edit(tsIcon, "editIconCaption");
    editIconKey = edit(tsIcon, "editIconKey");
    editIcon = edit(tsIcon, "editIcon");
    // The field only shows the icon's caption. The id that gets stored is in defaultIcon_ and
    // changes through btnIcon or a load, never by typing.
    editIcon->setReadOnly(true);
    btnIcon = button(tsIcon, "btnIcon");
    btnIcon->setText("...");
    lblIconCaption = label(tsIcon, "lblIconCaption");
    lblIconKey = label(tsIcon, "lblIconKey");
    lblIcon = label(tsIcon, "lblIcon");
    lblIconItems = label(tsIcon, "lblIconItems");
    lvIcon = conditionView(tsIcon, "lvIcon", 5);
    btnAddIcon = button(tsIcon, "btnAddIcon");
    btnDelIcon = button(tsIcon, "btnDelIcon");
    btnEditIcon = button(tsIcon, "btnEditIcon");
    {
        auto* f = new QFormLayout(tsIcon);
        f->addRow(lblIconCaption, editIconCaption);
        f->addRow(lblIconKey, editIconKey);
        auto* row = new QHBoxLayout;
        row->addWidget(editIcon, 1);
        row->addWidget(btnIcon);
        f->addRow(lblIcon, row);
        f->addRow(lblIconItems, listWithButtons(tsIcon, lvIcon, btnAddIcon, btnDelIcon, btnEditIcon));
    }

    // Dynamic boxes.
    editBoxCaption = edit(tsBox, "editBoxCaption");
    editBoxKey = edit(tsBox, "editBoxKey");
    rbBoxTrans = radio(tsBox, "rbBoxTrans");
    rbBoxCol = radio(tsBox, "rbBoxCol");
    // This object is just a local holder for three widget pointers. They are kept in members, and
    // later code builds a TColourField from them again, in the order swatch, name, button.
    visu::TColourField colour;
    colour.Create(tsBox, "pnBoxCol", "editBoxCol", "btnBoxCol");
    pnBoxCol = colour.swatch;
    editBoxCol = colour.name;
    btnBoxCol = colour.button;
    lblBoxCaption = label(tsBox, "lblBoxCaption");
    lblBoxKey = label(tsBox, "lblBoxKey");
    lblBoxColor = label(tsBox, "lblBoxColor");
    lblBoxItems = label(tsBox, "lblBoxItems");
    lvBox = conditionView(tsBox, "lvBox", 5);
    btnAddBox = button(tsBox, "btnAddBox");
    btnDelBox = button(tsBox, "btnDelBox");
    btnEditBox = button(tsBox, "btnEditBox");
    {
        auto* f = new QFormLayout(tsBox);
        f->addRow(lblBoxCaption, editBoxCaption);
        f->addRow(lblBoxKey, editBoxKey);
        f->addRow(lblBoxColor, rbBoxTrans);
        auto* row = new QHBoxLayout;
        row->addWidget(rbBoxCol);
        row->addWidget(pnBoxCol);
        row->addWidget(editBoxCol, 1);
        row->addWidget(btnBoxCol);
        f->addRow(QString(), row);
        f->addRow(lblBoxItems, listWithButtons(tsBox, lvBox, btnAddBox, btnDelBox, btnEditBox));
    }

    visu::LayOutEditor(this, frame, tvData, pcData);
    resize(760, 520);

    // editIcon and editBoxCol are left out: their values come from the pick buttons, whose
    // handlers store for themselves.
    const std::initializer_list<QLineEdit*> edits = {editTxtCaption, editTextKey, editTxtDefault, editTxtPre,
                                                     editTxtFormat,  editTxtPost, edit14bPre,     edit14bPost,
                                                     editIconCaption, editIconKey, editBoxCaption, editBoxKey};
    for (QLineEdit* e : edits) {
        InstallKeyFilter(e);
        e->installEventFilter(this);
        // textEdited reports typing but not setText, so filling the page in LoadLook does not
        // write the line back. Each change of the text by the user runs Store.
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            if (!NodeItem(current_))
                return;
            const QString name = e->objectName();
            // A caption is also the tree node's name, so the node follows while the user types.
            if (name == "editTxtCaption" || name == "editIconCaption" || name == "editBoxCaption")
                current_->setText(0, e->text());
            Store();
        });
    }
    for (QRadioButton* r : {rbTxtList, rbTxtValue, rb14bVal}) {
        r->installEventFilter(this);
        // clicked is not raised by setChecked, so setting the mode while loading does not come
        // through here, unlike with toggled.
        connect(r, &QRadioButton::clicked, this, [this] {
            UpdateTextPage();
            Store();
        });
    }
    for (QRadioButton* r : {rbBoxTrans, rbBoxCol}) {
        r->installEventFilter(this);
        connect(r, &QRadioButton::clicked, this, [this] {
            UpdateButtons();
            Store();
        });
    }
    for (QTreeWidget* list : {lvText, lvIcon, lvBox}) {
        list->installEventFilter(this);
        connect(list, &QTreeWidget::currentItemChanged, this, [this] {
            // Clearing and filling the list in LoadLook raises this signal as well. It is ignored
            // then, and tvDataChange updates the buttons once at the end.
            if (!loading_)
                UpdateButtons();
        });
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { EditCondition(); });
    }
    for (QPushButton* b : {btnAddText, btnAddIcon, btnAddBox})
        connect(b, &QPushButton::clicked, this, [this] { AddCondition(); });
    for (QPushButton* b : {btnEditText, btnEditIcon, btnEditBox})
        connect(b, &QPushButton::clicked, this, [this] { EditCondition(); });
    for (QPushButton* b : {btnDelText, btnDelIcon, btnDelBox})
        connect(b, &QPushButton::clicked, this, [this] { DeleteCondition(); });
    connect(btnIcon, &QPushButton::clicked, this, [this] { btnIconClick(); });
    connect(btnBoxCol, &QPushButton::clicked, this, [this] { btnBoxColClick(); });

    ApplyFormTexts(this, "dyn");
    ApplyFormTexts(menu.popup, "dyn");
    // One name serves all three kinds, so they share a window position. The destructor saves under
    // the same name.
    RestoreWindowPos("dyn", this, tvData);
    TQz2Project& p = Project();
    // The last selected id of each kind is a project property: kind 1 uses dyn1 and ids_[0], kind
    // 3 uses dyn3 and ids_[2].
    for (int k = 0; k < 3; ++k)
        ids_[size_t(k)] = p.GetPropertyInt("dyn" + std::to_string(k + 1));
    clip_.Reset();

    connect(tbOk, &QToolButton::clicked, this, [this] { tbOkClick(); });
    connect(tbClose, &QToolButton::clicked, this, &QDialog::reject);
    connect(mnuClose, &QAction::triggered, this, &QDialog::reject);
    connect(tbNew, &QToolButton::clicked, this, [this] { tbNewClick(); });
    connect(menu.mnuNewItem, &QAction::triggered, this, [this] { tbNewClick(); });
    connect(tbDelete, &QToolButton::clicked, this, [this] { DeleteLook(); });
    connect(menu.mnuDelete, &QAction::triggered, this, [this] { DeleteLook(); });
    connect(tbHelp, &QToolButton::clicked, this, [this] { App().ShowHelp(helpKey_); });
    connect(mnuHelp1, &QAction::triggered, this, [this] { App().ShowHelp(helpKey_); });
    connect(tvData, &QTreeWidget::currentItemChanged, this, [this] { tvDataChange(); });
    connect(tvData, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* n) {
        // A double click acts as OK only when the editor runs as a picker, and only on a look, not
        // on a folder.
        if (ToolBarControlShown(tbOk) && tbOk->isEnabled() && IsItemNode(n))
            tbOkClick();
    });
    // The node is passed as a function because current_ changes with the selection; a plain
    // pointer would keep the value from construction, which is null.
    visu::ConnectTreeMenu(this, tvData, menu, clip_, [this] { return current_; }, [this] { PopupMenuUpdate(); });
}

TFOptik::~TFOptik()
{
    // Runs however the dialog was closed, so position and selection are also kept without OK. A
    // kind that was not opened writes back the id the constructor read.
    SaveWindowPos("dyn", this, tvData);
    TQz2Project& p = Project();
    for (int k = 0; k < 3; ++k)
        p.SetPropertyInt("dyn" + std::to_string(k + 1), ids_[size_t(k)]);
}

int TFOptik::lineType() const { return kLookTypes[kind_ - 1]; }
int TFOptik::conditionType() const { return kConditionTypes[kind_ - 1]; }

QTreeWidget* TFOptik::conditionList() const { return kind_ == 1 ? lvText : kind_ == 2 ? lvIcon : lvBox; }

bool TFOptik::eventFilter(QObject* watched, QEvent* event)
{
    // Help follows the focus by the control's object name, so controls without a name are passed
    // over. The tree is left out as well.
    if (event->type() == QEvent::FocusIn && watched != tvData && !watched->objectName().isEmpty())
        App().FollowHelp(helpKey_, watched->objectName().toStdString());
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == tvData && key->key() == Qt::Key_F5) {
            SortTree(tvData);
            return true;
        }
        // Only the list of the current kind takes Enter as edit and Delete as delete. Other keys
        // go on to the default handling, so the arrow keys still move through the rows.
        if (watched == conditionList()) {
            if (enter) {
                EditCondition();
                return true;
            }
            if (key->key() == Qt::Key_Delete) {
                DeleteCondition();
                return true;
            }
            return QDialog::eventFilter(watched, event);
        }
        // Enter in an edit field or on a radio button moves to the next control. Returning true
        // keeps the key from going any further.
        if (watched != tvData && enter && !qobject_cast<QTreeWidget*>(watched)) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFOptik::SetupDynamicTexts(int designIndex, int id) { SetupKind(1, designIndex, id); }
void TFOptik::SetupDynamicIcons(int designIndex, int id) { SetupKind(2, designIndex, id); }
void TFOptik::SetupDynamicBoxes(int designIndex, int id) { SetupKind(3, designIndex, id); }

void TFOptik::SetupKind(int kind, int designIndex, int id)
{
    confirmed_ = false;
    // The clamp keeps kind_ - 1 within 0 to 2, which lineType(), conditionType(), ids_ and keys_
    // index with unchecked. It comes first because the steps below depend on the kind.
    kind_ = std::clamp(kind, 1, 3);
    helpKey_ = kHelpKeys[kind_ - 1];
    // The clip was taken from the tree that FillLookTree is about to replace, so it is dropped
    // before the new one is filled.
    clip_.Reset();
    designIndex_ = designIndex;
    client_ = clientName(designIndex);
    BuildCopyToMenu();
    // removeTab takes a page out without deleting it, so a later Setup call can put another kind's
    // page in its place.
    while (pcData->count() > 0)
        pcData->removeTab(0);
    QWidget* tab = kind_ == 1 ? tsText : kind_ == 2 ? tsIcon : tsBox;
    for (QWidget* t : {tsText, tsIcon, tsBox})
        t->setVisible(t == tab);
    pcData->addTab(tab, ToQ(App().GetText("dyn", "ts" + std::string(kind_ == 1 ? "Text" : kind_ == 2 ? "Icon" : "Box"))));
    setWindowTitle(ToQ(App().GetText("dyn", "wincaption" + std::to_string(kind_))));
    keys_[size_t(kind_ - 1)].clear();
    // An id of 0 or less keeps the remembered one: if dyn2 held 17, opening the icons with id 0
    // starts on look 17, while id 25 replaces it.
    if (id > 0)
        ids_[size_t(kind_ - 1)] = id;
    FillLookTree();
}

void TFOptik::FillLookTree()
{
    // Refilling replaces the nodes, so the old pointer must not be used in the meantime.
    current_ = nullptr;
    // 4 and 3 are the fields in which a look line holds its path and its client, the same ones
    // that LoadLook and Store read.
    FillClientTree(Project(), tvData, "dyn.root" + std::to_string(kind_), ids_[size_t(kind_ - 1)], lineType(), 4,
                   designIndex_, 3);
    // The signal comes only when the current node changes. The direct call makes sure page and
    // buttons are also set when the tree stays without one.
    tvDataChange();
}

void TFOptik::setTabActive(bool active)
{
    pcData->setEnabled(active);
    pcData->setCurrentIndex(active ? 0 : -1);
}

void TFOptik::tvDataChange()
{
    // For a look, its id is remembered and its line loaded. For a folder, the root or no node, id
    // and key are emptied, so the caller gets 0 and an empty key. The fields keep their former
    // text then, and Store writes nothing because no look is current.
    current_ = tvData->currentItem();
    const size_t k = size_t(kind_ - 1);
    if (const TQz2Item* it = NodeItem(current_)) {
        ids_[k] = it->id;
        LoadLook(it->lineIndex);
        setTabActive(true);
    } else {
        ids_[k] = 0;
        keys_[k].clear();
        setTabActive(false);
    }
    // Set by tbNewClick for just one selection change. It is handled after LoadLook, so the
    // caption already shows the new look's text when it gets the focus.
    if (focusAfterNew_) {
        focusAfterNew_ = false;
        setTabActive(true);
        QLineEdit* caption = kind_ == 1 ? editTxtCaption : kind_ == 2 ? editIconCaption : editBoxCaption;
        FocusNewCaption(caption);
    }
    tbOk->setEnabled(IsItemNode(current_));
    tbNew->setEnabled(current_ != nullptr);
    // Folders can be deleted as well as looks, but not the root.
    tbDelete->setEnabled(current_ && current_ != TreeRoot(tvData));
    // Must come after the load, because the buttons depend on the list's current row and on the
    // radio buttons set there.
    UpdateButtons();
}

void TFOptik::LoadLook(int lineIndex)
{
    // Puts loading_ back on any way out, an exception included. The assignment in the initialiser
    // sets the flag and yields the flag itself, so the reference is bound to the member. While it
    // is true, Store returns at once.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{loading_ = true};
    const std::string text = Project().GetLine(lineIndex);
    const TQz2Line l(text);
    // The line holds the full path in field 4, but the page shows just the name. Store joins it
    // with the node's ancestors again.
    const std::string caption = l.GetPathName(4);
    keys_[size_t(kind_ - 1)] = l.GetStr(5);
    int lookId = l.GetInt(2);
    if (kind_ == 1) {
        visu::TDynText t;
        visu::ReadDynText(text, t);
        editTxtCaption->setText(ToQ(caption));
        editTextKey->setText(ToQ(t.head.key));
        // A mode outside 1 to 3 checks none, so the next store writes 1.
        for (QRadioButton* r : {rbTxtList, rbTxtValue, rb14bVal}) {
            // Qt does not let the checked button of an exclusive set be unchecked, so the rule is
            // lifted for a moment. Otherwise the former look's mode would stay checked.
            r->setAutoExclusive(false);
            r->setChecked(false);
            r->setAutoExclusive(true);
        }
        if (t.mode == 1)
            rbTxtList->setChecked(true);
        else if (t.mode == 2)
            rbTxtValue->setChecked(true);
        else if (t.mode == 3)
            rb14bVal->setChecked(true);
        editTxtDefault->setText(ToQ(t.defaultText));
        editTxtPre->setText(ToQ(t.prefix));
        editTxtFormat->setText(ToQ(t.decimals));
        editTxtPost->setText(ToQ(t.suffix));
        edit14bPre->setText(ToQ(t.prefix14));
        edit14bPost->setText(ToQ(t.suffix14));
        UpdateTextPage();
    } else if (kind_ == 2) {
        visu::TDynIcon d;
        visu::ReadDynIcon(text, d);
        editIconCaption->setText(ToQ(caption));
        editIconKey->setText(ToQ(d.head.key));
        // The line holds just the icon's id; the caption is looked up for display and is not
        // stored.
        defaultIcon_ = d.defaultIcon;
        editIcon->setText(ToQ(Project().GetObjectCaption(defaultIcon_, 17301)));
    } else {
        visu::TDynBox b;
        visu::ReadDynBox(text, b);
        editBoxCaption->setText(ToQ(caption));
        editBoxKey->setText(ToQ(b.head.key));
        (b.colour == -1 ? rbBoxTrans : rbBoxCol)->setChecked(true);
        // -1 means transparent and is no colour to show, so the field starts from 0. Store writes
        // -1 as long as rbBoxTrans is checked, so an untouched box keeps its value.
        boxColour_ = b.colour == -1 ? 0 : b.colour;
        visu::TColourField{pnBoxCol, editBoxCol, btnBoxCol}.Show(boxColour_);
    }
    FillConditions(lookId);
}

void TFOptik::FillConditionRow(QTreeWidgetItem* row, int lineIndex)
{
    // The line index goes into the last column: 3 for texts, 4 for icons and boxes. EditCondition
    // looks for it at columnCount() - 1, so a new column has to go before it.
    TQz2Project& p = Project();
    const TQz2Line l(p.GetLine(lineIndex));
    row->setText(0, ToQ(l.GetStr(4)));
    row->setText(1, ToQ(l.GetStr(5)));
    if (kind_ == 1) {
        row->setText(2, ToQ(l.GetStr(6)));
        row->setText(3, QString::number(lineIndex));
    } else if (kind_ == 2) {
        row->setText(2, ToQ(p.GetRefCaption(lineIndex, 1)));
        row->setText(3, QString());
        row->setText(4, QString::number(lineIndex));
    } else {
        const int colour = l.GetIntDef(6, 0);
        row->setText(2, ToQ(TQz2Project::GetColorName(colour)));
        row->setText(3, QString::number(colour));
        row->setText(4, QString::number(lineIndex));
    }
}

void TFOptik::FillConditions(int lookId)
{
    TQz2Project& p = Project();
    QTreeWidget* list = conditionList();
    list->clear();
    const int type = conditionType();
    // Pairs of the from text and the line index. Comparing as numbers puts 9 before 10, where a
    // text comparison would reverse them, and the stable sort keeps conditions with the same from
    // in line order.
    std::vector<std::pair<std::string, int>> rows;
    for (int i = 1; i < p.LineCount(); ++i)
        if (p.IDIndex.GetType(i) == type && p.IDIndex.GetField3(i) == lookId)
            rows.emplace_back(TQz2Line(p.GetLine(i)).GetStr(4), i);
    // By from as numbers; a from that is no number counts as 0.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return CompareFloatTexts(a.first, b.first) < 0; });
    for (const auto& r : rows)
        FillConditionRow(new QTreeWidgetItem(list), r.second);
    // Selecting the first row gives the edit and delete buttons a row to work on straight away.
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
}

void TFOptik::UpdateTextPage()
{
    // Prefix, format and suffix count only in value mode, and the 14b pair only in its own mode.
    // The default text stays usable in both modes other than value.
    const bool value = rbTxtValue->isChecked(), bytes = rb14bVal->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblTxtPre, lblTxtFormat, lblTxtPost, editTxtPre, editTxtFormat,
                                                      editTxtPost})
        w->setEnabled(value);
    for (QWidget* w : std::initializer_list<QWidget*>{lbl14bPre, lbl14bPost, edit14bPre, edit14bPost})
        w->setEnabled(bytes);
    for (QWidget* w : std::initializer_list<QWidget*>{lvText, lblTxtItems, lblTxtDefault, editTxtDefault})
        w->setEnabled(!value);
    UpdateButtons();
}

void TFOptik::UpdateButtons()
{
    // Edit and delete need a current row. The buttons of all three pages are set whatever the
    // kind, so no case is needed here, and the text buttons also require the list mode.
    auto rowChosen = [](QTreeWidget* list) { return list->topLevelItemCount() > 0 && list->currentItem(); };
    const bool list = rbTxtList->isChecked();
    btnAddText->setEnabled(list);
    btnDelText->setEnabled(list && rowChosen(lvText));
    btnEditText->setEnabled(list && rowChosen(lvText));
    btnAddIcon->setEnabled(true);
    btnAddBox->setEnabled(true);
    btnDelIcon->setEnabled(rowChosen(lvIcon));
    btnEditIcon->setEnabled(rowChosen(lvIcon));
    btnDelBox->setEnabled(rowChosen(lvBox));
    btnEditBox->setEnabled(rowChosen(lvBox));
    visu::TColourField{pnBoxCol, editBoxCol, btnBoxCol}.SetEnabled(rbBoxCol->isChecked());
}

void TFOptik::Store()
{
    const TQz2Item* it = NodeItem(current_);
    // Without a look there is no line to write, and during a load the page is a mixture of the old
    // and the new look.
    if (!it || loading_)
        return;
    TQz2Project& p = Project();
    // Id and client have no field on the page, so they are carried over from the present line.
    // Dropping them would cut the look off from its conditions and its client.
    const TQz2Line cur(p.GetLine(it->lineIndex));
    visu::TLookHead head;
    head.id = cur.GetInt(2);
    head.client = cur.GetStr(3);
    // The path is built from the node's place in the tree, so editing the caption renames the look
    // within its folder.
    const std::vector<std::string> ancestors = TreeAncestors(current_);
    std::string text;
    if (kind_ == 1) {
        visu::TDynText t;
        t.head = head;
        t.head.path = TQz2Line::JoinPath(ancestors, FromQ(editTxtCaption->text()));
        t.head.key = FromQ(editTextKey->text());
        t.mode = rbTxtValue->isChecked() ? 2 : rb14bVal->isChecked() ? 3 : 1;
        // The texts of all modes are written, not just those of the active one, so switching the
        // mode and back loses nothing.
        t.defaultText = FromQ(editTxtDefault->text());
        t.prefix = FromQ(editTxtPre->text());
        t.decimals = FromQ(editTxtFormat->text());
        t.suffix = FromQ(editTxtPost->text());
        t.prefix14 = FromQ(edit14bPre->text());
        t.suffix14 = FromQ(edit14bPost->text());
        text = visu::WriteDynText(t);
    } else if (kind_ == 2) {
        visu::TDynIcon d;
        d.head = head;
        d.head.path = TQz2Line::JoinPath(ancestors, FromQ(editIconCaption->text()));
        d.head.key = FromQ(editIconKey->text());
        d.defaultIcon = defaultIcon_;
        text = visu::WriteDynIcon(d);
    } else {
        visu::TDynBox b;
        b.head = head;
        b.head.path = TQz2Line::JoinPath(ancestors, FromQ(editBoxCaption->text()));
        b.head.key = FromQ(editBoxKey->text());
        b.colour = rbBoxTrans->isChecked() ? -1 : boxColour_;
        text = visu::WriteDynBox(b);
    }
    // The key is read back from the finished line, so GetSelectedKey() returns it in the form that
    // was written rather than as typed.
    keys_[size_t(kind_ - 1)] = TQz2Line(text).GetStr(5);
    p.SetLineWithHistoryEx(head.id, lineType(), designIndex_, it->lineIndex, text);
}

void TFOptik::btnIconClick()
{
    if (!NodeItem(current_))
        return;
    const int id = LinePicker(17301)(this, defaultIcon_, designIndex_, {});
    // An id of 0 or less means no icon was chosen; the old one stays and nothing is stored.
    if (id <= 0)
        return;
    defaultIcon_ = id;
    editIcon->setText(ToQ(Project().GetObjectCaption(id, 17301)));
    Store();
}

void TFOptik::btnBoxColClick()
{
    // Choose puts the picked colour into boxColour_ itself. When it returns false, neither the
    // display nor the line is touched.
    if (!NodeItem(current_) || !visu::TColourField::Choose(boxColour_))
        return;
    visu::TColourField{pnBoxCol, editBoxCol, btnBoxCol}.Show(boxColour_);
    Store();
}

void TFOptik::tbNewClick()
{
    // Must be set before AddTreeObject, which makes the new node current and so runs tvDataChange
    // before it returns.
    focusAfterNew_ = true;
    TQz2Project& p = Project();
    // With a look selected, the new one goes into that look's folder; with nothing selected, it
    // goes under the root.
    QTreeWidgetItem* folder = FolderOfNode(current_ ? current_ : TreeRoot(tvData));
    const int id = p.NewID();
    const std::string path = NodeFolderPathWith(folder, "");
    const std::string text = kind_ == 1   ? visu::NewDynTextLine(id, client_, path)
                             : kind_ == 2 ? visu::NewDynIconLine(id, client_, path)
                                          : visu::NewDynBoxLine(id, client_, path);
    // If nothing was added, the flag has to be cleared, or the next ordinary selection would pull
    // the focus into the caption.
    if (!AddTreeObject(p, text, id, 0, folder, {}, lineType()))
        focusAfterNew_ = false;
    else
        SetTreeImageIndex(tvData->currentItem(), kImageItem);
}

void TFOptik::DeleteLook()
{
    if (!current_ || current_ == TreeRoot(tvData))
        return;
    // 3 is the field in which a condition line names its look. After a deletion the clip is
    // dropped too, since it may refer to a node that is gone.
    if (DeleteTreeNode(Project(), current_, {3}, {conditionType()}, true, true, true, true))
        clip_.Reset();
}

std::string TFOptik::EditConditionLine(int lineIndex)
{
    std::string built;
    // The three dialogs are separate types, so the common steps are a generic lambda. built stays
    // empty unless the dialog was confirmed; writing the line is left to the caller.
    auto run = [&](auto& dialog) {
        CurrentUi().ShowModal(dialog);
        if (dialog.Confirmed())
            built = dialog.BuildLine();
    };
    if (kind_ == 1) {
        TFText d(this);
        d.LoadLine(lineIndex);
        run(d);
    } else if (kind_ == 2) {
        TFIconBed d(this);
        d.LoadLine(lineIndex, designIndex_);
        run(d);
    } else {
        TFBoxBed d(this);
        d.LoadLine(lineIndex);
        run(d);
    }
    return built;
}

void TFOptik::AddCondition()
{
    const TQz2Item* it = NodeItem(current_);
    if (!it)
        return;
    const int owner = it->id;
    // Start values after type, 0 and look id. For look 12 a box condition reads type|0|12|0|0|-1:
    // from 0, to 0 and colour -1, the transparent value. The order must match kind_ as in the
    // tables at the top.
    static const char* const tails[3] = {"|0|0|", "|0|0|0|", "|0|0|-1"};
    const std::string temp = std::to_string(conditionType()) + "|0|" + std::to_string(owner) + tails[kind_ - 1];
    TQz2Project& p = Project();
    // The dialogs load from a line index, so the condition is put into the project before it is
    // edited.
    const int index = p.AddLine(temp, false);
    const std::string built = EditConditionLine(index);
    if (built.empty()) {
        // On cancel the temporary line has to go again, or the look would keep an empty condition
        // from 0 to 0.
        p.DeleteLine(index, false);
        return;
    }
    // Id and type passed here are those of the look, not of the condition, so the change is
    // recorded with the look it belongs to. EditCondition does the same.
    p.SetLineWithHistoryEx(owner, lineType(), designIndex_, index, built);
    // The new row goes to the end of the list. The order by from is restored when the look is next
    // loaded.
    auto* row = new QTreeWidgetItem(conditionList());
    FillConditionRow(row, index);
    conditionList()->setCurrentItem(row);
    UpdateButtons();
}

void TFOptik::EditCondition()
{
    QTreeWidget* list = conditionList();
    QTreeWidgetItem* row = list->currentItem();
    const TQz2Item* it = NodeItem(current_);
    // Button, Enter and double click all lead here, so the checks cannot be left to the button's
    // state.
    if (!row || !it || !list->isEnabled())
        return;
    // The index is kept as text in the hidden column. If it is no number or lies outside the
    // project's lines, the edit ends before a line is read or written.
    const std::optional<int> index = ParseInt(FromQ(row->text(list->columnCount() - 1)));
    if (!index || *index < 0 || *index >= Project().LineCount())
        return;
    const std::string built = EditConditionLine(*index);
    if (built.empty())
        return;
    Project().SetLineWithHistoryEx(it->id, lineType(), designIndex_, *index, built);
    FillConditionRow(row, *index);
}

void TFOptik::DeleteCondition()
{
    QTreeWidget* list = conditionList();
    if (!list->isEnabled())
        return;
    // The buttons are updated only after a real deletion; when the last row is gone, edit and
    // delete are switched off.
    if (DeleteListItem(Project(), list->currentItem(), -1))
        UpdateButtons();
}

void TFOptik::BuildCopyToMenu()
{
    // Rebuilt by each Setup call, because the slot being edited is left out and may differ from
    // the last one.
    mnuCopyToMenu->clear();
    TQz2Project& p = Project();
    int added = 0;
    for (int slot = 0; slot < p.ClientCount(); ++slot) {
        if (slot == designIndex_)
            continue;
        // Clients may be shorter than the number of slots or have an empty caption; the name from
        // the client line is used then.
        const std::string caption = slot < int(p.Clients.size()) && !p.Clients[size_t(slot)].caption.empty()
                                        ? p.Clients[size_t(slot)].caption
                                        : clientName(slot);
        QAction* a = mnuCopyToMenu->addAction(ToQ(caption));
        // slot is captured by value, since the loop variable is gone by the time the entry is
        // clicked.
        connect(a, &QAction::triggered, this, [this, slot] { CopyToClient(slot); });
        ++added;
    }
    // Without another client the menu stays empty, and PopupMenuUpdate hides its entry for that
    // reason.
    if (added > 0) {
        mnuCopyToMenu->addSeparator();
        QAction* all = mnuCopyToMenu->addAction(ToQ(App().GetText("word", "copyto")));
        connect(all, &QAction::triggered, this, [this] { CopyToOtherClients(); });
    }
}

namespace {
void copyLook(TQz2Project& p, int kind, int lineIndex, const std::string& client, int mode)
{
    if (kind == 1)
        p.CopyDynTextToClient(lineIndex, client, mode);
    else if (kind == 2)
        p.CopyDynIconToClient(lineIndex, client, mode);
    else
        p.CopyDynBoxToClient(lineIndex, client, mode);
}
} // namespace

void TFOptik::CopyToClient(int slot)
{
    // Passes mode 2, where CopyToOtherClients passes 1, so that loop is not just a repetition of
    // this call.
    if (const TQz2Item* it = NodeItem(current_))
        copyLook(Project(), kind_, it->lineIndex, clientName(slot), 2);
}

void TFOptik::CopyToOtherClients()
{
    const TQz2Item* it = NodeItem(current_);
    if (!it)
        return;
    TQz2Project& p = Project();
    for (int slot = 0; slot < p.ClientCount(); ++slot)
        if (slot != designIndex_)
            copyLook(p, kind_, it->lineIndex, clientName(slot), 1);
}

void TFOptik::PopupMenuUpdate()
{
    // The root counts as a folder for adding below it, but it cannot be cut, copied, deleted or
    // renamed.
    const bool notRoot = current_ && current_ != TreeRoot(tvData);
    const bool folder = current_ && IsFolderNode(current_);
    const bool item = IsItemNode(current_);
    menu.mnuCut->setEnabled(notRoot);
    menu.mnuCopy->setEnabled(notRoot);
    menu.mnuDelete->setEnabled(notRoot);
    menu.mnuPaste->setEnabled(CanPasteNode(clip_, false, current_));
    menu.mnuDuplicate->setEnabled(item);
    mnuCopyTo->setVisible(item && !mnuCopyToMenu->isEmpty());
    // The check for use runs only for a look; for folders the first condition already ends the
    // test.
    menu.mnuUsed->setVisible(item && IsTreeNodeUsed(Project(), false, current_));
    menu.mnuNewFolder->setVisible(folder);
    menu.mnuNewItem->setVisible(folder);
    menu.mnuRenameFolder->setVisible(folder && notRoot);
}

void TFOptik::tbOkClick()
{
    confirmed_ = true;
    accept();
}

int RunLooksEditor(QWidget* owner, int kind, bool pick, int designIndex, int id, bool& chosen, std::string& key)
{
    TFOptik f(owner);
    // Showing tbOk is what makes the editor a picker: without it neither the button nor a double
    // click can confirm.
    ShowToolBarControl(f.tbOk, pick);
    if (kind == 2)
        f.SetupDynamicIcons(designIndex, id);
    else if (kind == 3)
        f.SetupDynamicBoxes(designIndex, id);
    else
        f.SetupDynamicTexts(designIndex, id);
    CurrentUi().ShowModal(f);
    // Id and key are returned even when the dialog was not confirmed, so a picking caller has to
    // check chosen first. With a folder selected they are 0 and empty.
    chosen = f.Confirmed();
    key = f.GetSelectedKey();
    return f.GetSelectedId();
}

} // namespace qz
