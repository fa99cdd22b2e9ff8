/*
 * Edits the items of a page tree in a tabbed dialog, where the selected node's project line is
 * parsed into item_, shown, changed and written back. LoadItem fills the pages from item_; the
 * handlers change item_ and call Store, which rebuilds the whole line and hands it to the project
 * with history. While loading_ is set Store writes nothing, so filling widgets by code does not
 * count as an edit. Texts, icons and graph captions are held per client and shown for the client
 * whose tab is current. The dialog is constructed, then Setup fills the client tabs and the tree,
 * and then it is shown.
 */
#include "editors/clientpages/formmenu.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/menu/zjmnu.h"
#include "core/project/qz2project.h"
#include "editors/clientpages/formhtmlpreview.h"
#include "editors/visu/picture.h"
#include "forms/focus.h"
#include "forms/picturedlg.h"
#include "platform/files.h"
#include "forms/controls.h"
#include "forms/toolbarcontrol.h"
#include "forms/formplace.h"
#include "forms/pickers.h"
#include "forms/projecttree.h"
#include "forms/treehelpers.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz {

namespace {

using menu::TClientRecord;
using menu::TMenuItem;

// Side of the square icon labels in pixels, and in showIcon the limit above which a picture is
// scaled down and gets its zoom button.
constexpr int kPreviewSize = 48;

// The help pages of the menu editor and its query twin.
[[maybe_unused]] constexpr const char* kHelpKeys[] = {"menu", "query"};

// The table is built at the first call and kept for the life of the program, so the constructor
// can be given a reference to it. The kinds are entered in ascending order, each with its own
// number.
const TItemTreeTypes& menuTypes()
{
    static const TItemTreeTypes t = [] {
        TItemTreeTypes x;
        x.itemType = menu::kItemLine;
        x.templateType = menu::kTemplateLine;
        x.section = "menu";
        x.helpKey = "menu";
        for (int k = 0; k < menu::kKindCount; ++k)
            x.kinds.push_back({k, menu::KindEntry(k)});
        x.pageKind = menu::kPage;
        x.image = menu::KindImage;
        return x;
    }();
    return t;
}

QLineEdit* edit(QWidget* parent, const char* name) { return NewControl<QLineEdit>(parent, name, CtrlKind::Edit); }
QLineEdit* readOnly(QWidget* parent, const char* name)
{
    QLineEdit* e = edit(parent, name);
    e->setReadOnly(true);
    return e;
}
QLabel* label(QWidget* parent, const char* name) { return NewControl<QLabel>(parent, name, CtrlKind::Label); }
QPushButton* button(QWidget* parent, const char* name, const char* text = nullptr)
{
    auto* b = NewControl<QPushButton>(parent, name, CtrlKind::Button);
    // In a dialog an auto-default button can be pressed by Enter from another field. Here Enter is
    // given its meaning in eventFilter, so the buttons must stay out of it.
    b->setAutoDefault(false);
    if (text)
        b->setText(ToQ(text));
    return b;
}
// The caption is the state: "=" means one value for the clients together, "!=" means a value per
// client. isSame reads the caption back, so a translation or another text on this button would
// change how edits are stored.
QPushButton* same(QWidget* parent, const char* name)
{
    auto* b = NewControl<QPushButton>(parent, name, CtrlKind::Other);
    b->setAutoDefault(false);
    b->setText("=");
    b->setMaximumWidth(28);
    return b;
}
// The page has no parent yet. Adding it as a tab, or the loop at the end of buildKindPages, gives
// it an owner.
QWidget* page(const char* name)
{
    auto* w = new QWidget;
    MarkControl(w, name, CtrlKind::TabSheet);
    return w;
}
// Line edits take the spare width with stretch 1, while buttons, labels and combo boxes keep their
// natural size.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets)
{
    auto* h = new QHBoxLayout;
    for (QWidget* w : widgets)
        h->addWidget(w, qobject_cast<QLineEdit*>(w) ? 1 : 0);
    return h;
}
bool isSame(const QPushButton* b) { return b->text() == "="; }
void setSame(QPushButton* b, bool differs) { b->setText(differs ? "!=" : "="); }
std::string text(const QLineEdit* e) { return FromQ(e->text()); }

// Picks through the registry: {current, slot} in, the ID out; 0 when
// nothing was chosen.
int pick(QWidget* owner, TPickerName name, int current, int slot = 0)
{
    std::vector<int> v{current, slot};
    return Picker(name)(owner, v) ? v[0] : 0;
}

// The types the text and icon sources name, by source kind.
constexpr int kTextSourceTypes[5] = {11002, 14010, 14020, 0, 14030};
// Text kind 3 is a month and not an object, hence the 0 in the list above. The icon list has no
// such kind, so type 14030 is at index 3 here and at index 4 there. An index of one list must not
// be used with the other.
constexpr int kIconSourceTypes[4] = {11002, 14010, 14020, 14030};

// One item kind whose page consists of a single target: the object type its ID belongs to, and the
// picker that chooses it.
struct TIdPage {
    int kind;
    int type;
    TPickerName picker;
};
// LoadItem and pickKindTarget look kinds up here. A new row also needs its own edit in both:
// LoadItem takes editTimerEx for a kind it does not name, and pickKindTarget searches a fixed list
// of edits.
constexpr TIdPage kIdPages[] = {{menu::kTimer, 14010, picker::kTimer},
                                {menu::kVacation, 14020, picker::kVacationCalendar},
                                {menu::kCamArchive, 16100, picker::kCameraArchive},
                                {menu::kMsgArchive, 16300, picker::kMessageArchive},
                                {menu::kTimerEx, 14030, picker::kExtendedTimer}};

} // namespace

// The menu's own flavour of the editor: it supplies the tree types and the two command line types,
// then names the form once the general constructor is through.
TFMenu::TFMenu(QWidget* owner) : TFMenu(menuTypes(), menu::kCommandLine, menu::kCameraCommandLine, owner)
{
    MarkControl(this, "FMenu");
}

// The pages are built before FinishLayout, and the group names are set afterwards because the list
// rows start out with mere numbers. Rows beyond kGroupCount would keep their number.
TFMenu::TFMenu(const TItemTreeTypes& types, int commandType, int cameraCommandType, QWidget* owner)
    : TItemTreeEditor(types, owner), commandType_(commandType), cameraCommandType_(cameraCommandType)
{
    buildTextsPage();
    buildUserAndCommandPages();
    buildKindPages();
    FinishLayout();
    cbMonth->setCurrentIndex(0);
    TQz2Project& p = Project();
    for (int i = 0; i < clbUserGrp->count() && i < TQz2Project::kGroupCount; ++i)
        clbUserGrp->item(i)->setText(ToQ(p.GuiGroupNames[size_t(i)]));
    // This finds the edits on the kind pages because buildKindPages has already made the dialog
    // the parent of those pages. An edit created after this loop would miss the Enter handling in
    // eventFilter.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->installEventFilter(this);
    for (QWidget* w : {static_cast<QWidget*>(cbTextSrc), static_cast<QWidget*>(cbIconSrc),
                       static_cast<QWidget*>(lvCmd)})
        w->installEventFilter(this);
}

// Gives Enter and Delete their meaning per widget and lets the help follow the focus. Returning
// true swallows the key, so the dialog does not also act on it; what is not handled here goes to
// the base class.
bool TFMenu::eventFilter(QObject* watched, QEvent* event)
{
    const QString name = watched->objectName();
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const bool in = event->type() == QEvent::FocusIn;
        // The button is the default while the caption has the focus and loses that role on
        // FocusOut, so the highlight matches what Enter will do.
        if (watched == editCaption)
            btnSetText->setDefault(in);
        if (in && (watched == editCaption || watched == cbTextSrc || watched == cbIconSrc)) {
            const char* helpKey = Types().helpKey; // one of kHelpKeys
            App().FollowHelp(helpKey, FromQ(name));
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == lvCmd) {
            if (enter) {
                btnEditCmd->click();
                return true;
            }
            if (key == Qt::Key_Delete) {
                btnDelCmd->click();
                return true;
            }
        } else if (enter && watched == editCaption) {
            btnSetText->click(); // the default button while the caption has the focus
            return true;
        } else if (enter && qobject_cast<QLineEdit*>(watched) && !name.startsWith("editFastCObj")) {
            // Enter moves on to the next field like Tab. editFastCObj is left out by its name
            // prefix, so that its Enter reaches the base class and is not used up here.
            focusNextChild();
            return true;
        }
    }
    return TItemTreeEditor::eventFilter(watched, event);
}

// Limited to the client slots an item record has, so loops up to this count stay inside
// item_.clients even when the project holds more clients.
int TFMenu::clientCount() const { return std::min(Project().ClientCount(), menu::kClientSlots); }
// A tab bar without tabs reports -1. Taking 0 instead keeps the index usable for item_.clients.
int TFMenu::ShownSlot() const { return std::max(0, tabClient->currentIndex()); }

// Builds the page of texts and icons in three stages: the widgets, their layouts, then the
// handlers. The handlers change item_ and end in Store, and those that alter what is shown call
// showRecord or showSources before it.
void TFMenu::buildTextsPage()
{
    tsTxt = page("tsTxt");
    auto panel = [this](const char* name) {
        auto* w = new QWidget(tsTxt);
        MarkControl(w, name, CtrlKind::Other);
        return w;
    };
    pnTop = panel("pnTop");
    pnObj = panel("pnObj");
    pnText = panel("pnText");
    pnPageTyp = NewControl<QLabel>(pnTop, "pnPageTyp", CtrlKind::Other);
    imgTyp = NewControl<QLabel>(pnTop, "imgTyp", CtrlKind::Other);
    editCaption = edit(pnTop, "editCaption");
    btnSetText = button(pnTop, "btnSetText", "->");
    tabClient = NewControl<QTabBar>(pnText, "tabClient", CtrlKind::Other);
    gbData = NewControl<QGroupBox>(pnText, "gbData", CtrlKind::GroupBox);
    editText1 = edit(gbData, "editText1");
    sbLine1 = same(gbData, "sbLine1");
    editZeile2S = edit(gbData, "editZeile2S");
    sbLine2 = same(gbData, "sbLine2");
    editZeile2D = readOnly(gbData, "editZeile2D");
    btnZeile2D = button(gbData, "btnZeile2D", "...");
    btnZeileText = button(gbData, "btnZeileText");
    editZeileIcon = readOnly(gbData, "editZeileIcon");
    btnChooseIcon = button(gbData, "btnChooseIcon", "...");
    btnZeileIcon = button(gbData, "btnZeileIcon");
    auto preview = [](QWidget* parent, const char* name) {
        auto* l = NewControl<QLabel>(parent, name, CtrlKind::Other);
        l->setFixedSize(kPreviewSize, kPreviewSize);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    auto zoomButton = [](QWidget* parent, const char* name) {
        auto* b = NewControl<QPushButton>(parent, name, CtrlKind::SpeedButton);
        b->setAutoDefault(false);
        b->setText("+");
        b->setMaximumWidth(28);
        return b;
    };
    imgZeileIcon = preview(gbData, "imgZeileIcon");
    sbZoom1 = zoomButton(gbData, "sbZoom1");
    gbTitle = NewControl<QGroupBox>(pnText, "gbTitle", CtrlKind::GroupBox);
    editTitel1 = edit(gbTitle, "editTitel1");
    sbTitel1 = same(gbTitle, "sbTitel1");
    editTitel2S = edit(gbTitle, "editTitel2S");
    sbTitel2 = same(gbTitle, "sbTitel2");
    editTitel2D = readOnly(gbTitle, "editTitel2D");
    btnTitel2D = button(gbTitle, "btnTitel2D", "...");
    btnTitelText = button(gbTitle, "btnTitelText");
    edittitelIcon = readOnly(gbTitle, "edittitelIcon");
    btnChooseTitelIcon = button(gbTitle, "btnChooseTitelIcon", "...");
    btnTitelIcon = button(gbTitle, "btnTitelIcon");
    imgTitelIcon = preview(gbTitle, "imgTitelIcon");
    sbZoom2 = zoomButton(gbTitle, "sbZoom2");
    lblTextSrc = label(pnObj, "lblTextSrc");
    cbTextSrc = NewControl<QComboBox>(pnObj, "cbTextSrc", CtrlKind::ComboBox);
    editTextSrc = readOnly(pnObj, "editTextSrc");
    btnTextSrc = button(pnObj, "btnTextSrc", "...");
    btnDelTxtSrc = button(pnObj, "btnDelTxtSrc", "X");
    lblIconSrc = label(pnObj, "lblIconSrc");
    cbIconSrc = NewControl<QComboBox>(pnObj, "cbIconSrc", CtrlKind::ComboBox);
    editIconSrc = readOnly(pnObj, "editIconSrc");
    btnIconSrc = button(pnObj, "btnIconSrc", "...");
    btnDelIcoSrc = button(pnObj, "btnDelIcoSrc", "X");
    // The list position is the stored source kind, so there are five entries for text kinds 0 to 4
    // and four for icon kinds 0 to 3. They are added before the handlers are connected, because
    // the first entry of an empty combo box becomes current and would run one.
    for (int k = 0; k < 5; ++k)
        cbTextSrc->addItem(QString::number(k));
    for (int k = 0; k < 4; ++k)
        cbIconSrc->addItem(QString::number(k));

    auto* data = new QGridLayout(gbData);
    data->addLayout(row({editText1, sbLine1}), 0, 0);
    data->addLayout(row({editZeile2S, sbLine2, editZeile2D, btnZeile2D, btnZeileText}), 1, 0);
    data->addLayout(row({editZeileIcon, btnChooseIcon, btnZeileIcon, imgZeileIcon, sbZoom1}), 2, 0);
    auto* title = new QGridLayout(gbTitle);
    title->addLayout(row({editTitel1, sbTitel1}), 0, 0);
    title->addLayout(row({editTitel2S, sbTitel2, editTitel2D, btnTitel2D, btnTitelText}), 1, 0);
    title->addLayout(row({edittitelIcon, btnChooseTitelIcon, btnTitelIcon, imgTitelIcon, sbZoom2}), 2, 0);
    auto* top = new QGridLayout(pnTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->addLayout(row({imgTyp, pnPageTyp}), 0, 1);
    top->addLayout(row({editCaption, btnSetText}), 1, 1);
    auto* textLayout = new QVBoxLayout(pnText);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->addWidget(tabClient);
    textLayout->addWidget(gbData);
    textLayout->addWidget(gbTitle);
    auto* obj = new QGridLayout(pnObj);
    obj->setContentsMargins(0, 0, 0, 0);
    obj->addLayout(row({lblTextSrc, cbTextSrc, editTextSrc, btnTextSrc, btnDelTxtSrc}), 0, 0);
    obj->addLayout(row({lblIconSrc, cbIconSrc, editIconSrc, btnIconSrc, btnDelIcoSrc}), 1, 0);
    auto* v = new QVBoxLayout(tsTxt);
    v->addWidget(pnTop);
    v->addWidget(pnText);
    v->addWidget(pnObj);
    v->addStretch();
    pcData->addTab(tsTxt, QString());

    for (QLineEdit* e : {editCaption, editText1, editZeile2S, editTitel1, editTitel2S})
        InstallKeyFilter(e);
    // textEdited comes from typing and not from setText, so LoadItem can fill this field without
    // causing a store. The tree node is renamed along with the typing.
    connect(editCaption, &QLineEdit::textEdited, this, [this] {
        if (!SelectedItem())
            return;
        item_.caption = text(editCaption);
        SelectedNode()->setText(0, editCaption->text());
        Store();
    });
    // Copies the caption to the first text line and the first title line of the clients, whatever
    // their "=" buttons say. The two edits are updated by hand because setText does not run their
    // handlers.
    connect(btnSetText, &QPushButton::clicked, this, [this] {
        for (int s = 0; s < clientCount(); ++s) {
            item_.clients[size_t(s)].at(TClientRecord::kLineText1) = item_.caption;
            item_.clients[size_t(s)].at(TClientRecord::kTitleText1) = item_.caption;
        }
        editText1->setText(ToQ(item_.caption));
        editTitel1->setText(ToQ(item_.caption));
        Store();
    });
    // Ties a text field to its "=" button and its place in the client record. The handlers capture
    // copies, since the loop variables are gone by the time a key is pressed.
    const std::pair<QLineEdit*, std::pair<QPushButton*, int>> texts[] = {
        {editText1, {sbLine1, TClientRecord::kLineText1}},
        {editZeile2S, {sbLine2, TClientRecord::kLineText2}},
        {editTitel1, {sbTitel1, TClientRecord::kTitleText1}},
        {editTitel2S, {sbTitel2, TClientRecord::kTitleText2}}};
    for (const auto& t : texts) {
        QLineEdit* e = t.first;
        QPushButton* b = t.second.first;
        const int sub = t.second.second;
        connect(e, &QLineEdit::textEdited, this, [this, b, sub](const QString& s) { setPerClient(b, sub, s); });
        connect(b, &QPushButton::clicked, this, [this, b, e, sub] { sameClicked(b, e, sub); });
    }
    // Adding and removing tabs in Setup also changes the current tab. loading_ keeps showRecord
    // from running then.
    connect(tabClient, &QTabBar::currentChanged, this, [this] {
        if (!loading_)
            showRecord();
    });
    // Flips one of the four modes between static (0) and dynamic (1); a stored value other than 1
    // becomes 1. The mode belongs to the item and not to a client, so one flip holds for every
    // client's record.
    auto toggle = [this](int TMenuItem::*mode) {
        item_.*mode = item_.*mode == 1 ? 0 : 1;
        showRecord();
        Store();
    };
    connect(btnZeileText, &QPushButton::clicked, this, [toggle] { toggle(&TMenuItem::lineTextMode); });
    connect(btnZeileIcon, &QPushButton::clicked, this, [toggle] { toggle(&TMenuItem::lineIconMode); });
    connect(btnTitelText, &QPushButton::clicked, this, [toggle] { toggle(&TMenuItem::titleTextMode); });
    connect(btnTitelIcon, &QPushButton::clicked, this, [toggle] { toggle(&TMenuItem::titleIconMode); });
    connect(btnZeile2D, &QPushButton::clicked, this, [this] { pickLook(false); });
    connect(btnTitel2D, &QPushButton::clicked, this, [this] { pickLook(true); });
    connect(btnChooseIcon, &QPushButton::clicked, this, [this] { pickIcon(false); });
    connect(sbZoom1, &QPushButton::clicked, this, [this] { zoom(linePicture_); });
    connect(sbZoom2, &QPushButton::clicked, this, [this] { zoom(titlePicture_); });
    connect(btnChooseTitelIcon, &QPushButton::clicked, this, [this] { pickIcon(true); });
    // An ID chosen under the old kind means nothing under the new one, so the source is reset to
    // 0. showRecord is needed too, because kinds 1 to 3 replace the dynamic texts by the client's
    // own and lock the look buttons.
    connect(cbTextSrc, &QComboBox::currentIndexChanged, this, [this](int k) {
        if (loading_)
            return;
        item_.textSourceKind = k;
        item_.textSource = 0;
        showRecord();
        showSources();
        Store();
    });
    // Unlike the text source, the icon source kind does not affect the client record's fields, so
    // showing the sources again is enough.
    connect(cbIconSrc, &QComboBox::currentIndexChanged, this, [this](int k) {
        if (loading_)
            return;
        item_.iconSourceKind = k;
        item_.iconSource = 0;
        showSources();
        Store();
    });
    connect(btnTextSrc, &QPushButton::clicked, this, [this] { pickTextSource(); });
    connect(btnIconSrc, &QPushButton::clicked, this, [this] { pickIconSource(); });
    // When the source is already 0 the click does nothing, which spares the history an entry
    // without a change.
    connect(btnDelTxtSrc, &QPushButton::clicked, this, [this] {
        if (item_.textSource != 0) {
            item_.textSource = 0;
            showSources();
            Store();
        }
    });
    connect(btnDelIcoSrc, &QPushButton::clicked, this, [this] {
        if (item_.iconSource != 0) {
            item_.iconSource = 0;
            showSources();
            Store();
        }
    });
}

void TFMenu::buildUserAndCommandPages()
{
    tsUser = page("tsUser");
    clbUserGrp = NewControl<QListWidget>(tsUser, "clbUserGrp", CtrlKind::Other);
    for (int i = 0; i < TQz2Project::kGroupCount; ++i) {
        auto* it = new QListWidgetItem(QString::number(i + 1), clbUserGrp);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
    btnAllGrp = button(tsUser, "btnAllGrp");
    btnNoGrp = button(tsUser, "btnNoGrp");
    auto* u = new QVBoxLayout(tsUser);
    u->addWidget(clbUserGrp, 1);
    u->addLayout(row({btnAllGrp, btnNoGrp}));
    pcData->addTab(tsUser, QString());
    connect(clbUserGrp, &QListWidget::itemChanged, this, [this] {
        if (loading_)
            return;
        // Bit i stands for row i. With the first and the third group checked the mask is 1 + 4 =
        // 5. LoadItem reads the bits back the same way, so the rows must keep their order.
        int mask = 0;
        for (int i = 0; i < clbUserGrp->count(); ++i)
            if (clbUserGrp->item(i)->checkState() == Qt::Checked)
                mask |= 1 << i;
        item_.mask = mask;
        Store();
    });
    // Setting a check mark fires itemChanged for the row. loading_ silences these, so the click
    // ends in one Store instead of one per group. The mask is then set directly, 0xFFFF covering
    // bits 0 to 15.
    auto all = [this](bool on) {
        loading_ = true;
        for (int i = 0; i < clbUserGrp->count(); ++i)
            clbUserGrp->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        loading_ = false;
        item_.mask = on ? 0xFFFF : 0;
        Store();
    };
    connect(btnAllGrp, &QPushButton::clicked, this, [all] { all(true); });
    connect(btnNoGrp, &QPushButton::clicked, this, [all] { all(false); });

    tsCmd = page("tsCmd");
    lvCmd = NewControl<QTreeWidget>(tsCmd, "lvCmd", CtrlKind::ListView);
    lvCmd->setColumnCount(2);
    lvCmd->setColumnHidden(1, true);
    lvCmd->setRootIsDecorated(false);
    btnAddCmd = button(tsCmd, "btnAddCmd");
    btnEditCmd = button(tsCmd, "btnEditCmd");
    btnDelCmd = button(tsCmd, "btnDelCmd");
    auto* c = new QVBoxLayout(tsCmd);
    c->addWidget(lvCmd, 1);
    c->addLayout(row({btnAddCmd, btnEditCmd, btnDelCmd}));
    pcData->addTab(tsCmd, QString());
    auto enable = [this] {
        btnEditCmd->setEnabled(lvCmd->currentItem() != nullptr);
        btnDelCmd->setEnabled(lvCmd->currentItem() != nullptr);
    };
    connect(lvCmd, &QTreeWidget::currentItemChanged, this, enable);
    connect(btnAddCmd, &QPushButton::clicked, this, [this] {
        if (!SelectedItem())
            return;
        TQz2Project& p = Project();
        // A negative index means that no command came about, and the list stays as it is. The new
        // command is bound to the item by its ID, with key 0.
        const int index = p.NewCommand(commandType_, item_.id, 0);
        if (index < 0)
            return;
        auto* r = new QTreeWidgetItem(lvCmd);
        FillCommandListRow(p, r, index);
        lvCmd->setCurrentItem(r);
    });
    // A command has a line of its own, so Store has nothing to write for it. After an accepted
    // edit the item is marked as modified instead.
    auto editRow = [this] {
        if (EditCommandOfRow(Project(), lvCmd))
            Project().SetModifiedWithHistory(Types().itemType, item_.id);
    };
    connect(btnEditCmd, &QPushButton::clicked, this, editRow);
    connect(lvCmd, &QTreeWidget::itemDoubleClicked, this, editRow);
    connect(btnDelCmd, &QPushButton::clicked, this, [this] {
        if (QTreeWidgetItem* r = lvCmd->currentItem())
            DeleteCommandItemAt(Project(), r, 1);
    });
}

void TFMenu::buildKindPages()
{
    // Makes a page with a read-only caption and a picker button, and returns both widgets through
    // the reference parameters. The edit is a direct child of the page; LoadItem and
    // pickKindTarget rely on that when they go from the edit to its page.
    auto idPage = [this](const char* name, const char* editName, const char* buttonName, QLineEdit*& e,
                         QPushButton*& b, int kind) {
        QWidget* w = page(name);
        e = readOnly(w, editName);
        b = button(w, buttonName, "...");
        auto* v = new QVBoxLayout(w);
        v->addLayout(row({e, b}));
        v->addStretch();
        connect(b, &QPushButton::clicked, this, [this, kind] { pickKindTarget(kind); });
        return w;
    };
    tsTimer = idPage("tsTimer", "editTimer", "btnTimer", editTimer, btnTimer, menu::kTimer);
    tsVac = idPage("tsVac", "editVac", "btnVac", editVac, btnVac, menu::kVacation);
    tsCamA = idPage("tsCamA", "editCamArchiv", "btnCamArchiv", editCamArchiv, btnCamArchiv, menu::kCamArchive);
    tsMsg = idPage("tsMsg", "editMsgArchive", "btnMsgArchive", editMsgArchive, btnMsgArchive, menu::kMsgArchive);
    tsTimerEx = idPage("tsTimerEx", "editTimerEx", "btnTimerEx", editTimerEx, btnTimerEx, menu::kTimerEx);

    tsVal = page("tsVal");
    editKObjWert = readOnly(tsVal, "editKObjWert");
    btnKObjWert = button(tsVal, "btnKObjWert", "...");
    editFastCObj = edit(tsVal, "editFastCObj");
    editValMin = edit(tsVal, "editValMin");
    editValMax = edit(tsVal, "editValMax");
    editValUnit = edit(tsVal, "editValUnit");
    editValKomma = edit(tsVal, "editValKomma");
    {
        auto* f = new QFormLayout(tsVal);
        f->addRow(label(tsVal, "lblKObjWert"), row({editKObjWert, btnKObjWert, editFastCObj}));
        f->addRow(label(tsVal, "lblValMin"), editValMin);
        f->addRow(label(tsVal, "lblValMax"), editValMax);
        f->addRow(label(tsVal, "lblValUnit"), editValUnit);
        f->addRow(label(tsVal, "lblValKomma"), editValKomma);
    }
    connect(btnKObjWert, &QPushButton::clicked, this, [this] { pickKindTarget(menu::kValue); });
    const std::pair<QLineEdit*, int> valueEdits[] = {{editValMin, 21}, {editValMax, 22}, {editValUnit, 23},
                                                     {editValKomma, 24}};
    for (const auto& [e0, n0] : valueEdits) {
        InstallKeyFilter(e0);
        // The marking shows a doubtful entry but does not hold it back: the text is stored as
        // typed, apart from leading zeros in the number of places.
        connect(e0, &QLineEdit::textEdited, this, [this, e = e0, n = n0] {
            if (e == editValMin || e == editValMax)
                MarkEditNumber(e);
            else if (e == editValKomma)
                MarkEditWhen(e, text(e).empty() || IsDigits(text(e)));
            if (item_.kind != menu::kValue)
                return;
            // For the places, "02" has its first other digit at index 1, so one character is
            // erased and "2" remains. "00" has none, and the limit of size minus 1 leaves a single
            // "0". The edit itself keeps what was typed.
            item_.Field(n) = text(e);
            // A count of places typed after the "0" the field holds ("01") is
            // stored as the number it is, the form the compiler takes.
            if (std::string& f = item_.Field(n); e == editValKomma && IsDigits(f))
                f.erase(0, std::min(f.find_first_not_of('0'), f.size() - 1));
            Store();
        });
    }
    {
        // Lets the object be typed in as an address instead of being picked. The object ID arrives
        // in the tag of btnKObjWert, and a tag of 0 or less stores nothing. Otherwise the steps
        // are those of the picker: ID to field 20, limits taken over, store.
        TAddressEditLink link;
        link.edit = editFastCObj;
        link.caption = editKObjWert;
        link.tagButton = btnKObjWert;
        link.mode = 1;
        InstallAddressEdit(link, [this] {
            if (item_.kind != menu::kValue)
                return;
            const int id = WidgetTag(btnKObjWert);
            if (id <= 0)
                return;
            item_.SetField(20, id);
            takeOverLimits();
            Store();
        });
    }

    tsFT = page("tsFT");
    // The month names come from the language's own list.
    cbMonth = NewControl<QComboBox>(tsFT, "cbMonth", CtrlKind::Other);
    for (int m = 1; m <= 12; ++m)
        cbMonth->addItem(ToQ(App().GetMonthName(m)));
    (new QVBoxLayout(tsFT))->addWidget(cbMonth);
    // Field 20 holds the list position, which counts from 0: the third month is stored as 2. The
    // month of a text source counts from 1, so the two numbers must not be mixed.
    connect(cbMonth, &QComboBox::currentIndexChanged, this, [this](int m) {
        if (loading_ || item_.kind != menu::kHoliday)
            return;
        item_.SetField(20, std::max(0, m));
        Store();
    });

    // Camera
    tsCam = page("tsCam");
    editCamera = readOnly(tsCam, "editCamera");
    btnCamera = button(tsCam, "btnCamera", "...");
    tabCamClient = NewControl<QTabBar>(tsCam, "tabCamClient", CtrlKind::Other);
    cbCamStream = NewControl<QCheckBox>(tsCam, "cbCamStream", CtrlKind::CheckBox);
    auto* camLayout = new QVBoxLayout(tsCam);
    camLayout->addLayout(row({editCamera, btnCamera}));
    camLayout->addWidget(tabCamClient);
    camLayout->addWidget(cbCamStream);
    // Five rows of symbol and command. The symbol is stored per client in camera fields 2 to 6 of
    // the shown slot; the command belongs to the item as a whole and is found by its key 1 to 5.
    for (int k = 0; k < 5; ++k) {
        const std::string n = std::to_string(k + 1);
        editCamSym[size_t(k)] = readOnly(tsCam, ("editCamSym" + n).c_str());
        btnCamSym[size_t(k)] = button(tsCam, ("btnCamSym" + n).c_str(), "...");
        editCamCmd[size_t(k)] = readOnly(tsCam, ("editCamCmd" + n).c_str());
        btnCamCmd[size_t(k)] = button(tsCam, ("btnCamCmd" + n).c_str(), "...");
        btnDelCmdCam[size_t(k)] = button(tsCam, ("btnDelCmd" + n).c_str(), "X");
        camLayout->addLayout(row({editCamSym[size_t(k)], btnCamSym[size_t(k)], editCamCmd[size_t(k)],
                                  btnCamCmd[size_t(k)], btnDelCmdCam[size_t(k)]}));
        connect(btnCamSym[size_t(k)], &QPushButton::clicked, this, [this, k] {
            const int slot = std::max(0, tabCamClient->currentIndex());
            // CameraField counts client slots from 1 while the tab bar counts from 0, hence the
            // added 1. The picker gets the slot counted from 0.
            const int field = TMenuItem::CameraField(slot + 1, 2 + k);
            const int id = pick(this, picker::kIcon, item_.FieldInt(field), slot);
            if (id <= 0)
                return;
            item_.SetField(field, id);
            showCamSlot();
            Store();
        });
        connect(btnCamCmd[size_t(k)], &QPushButton::clicked, this, [this, k] { cameraCommand(k); });
        connect(btnDelCmdCam[size_t(k)], &QPushButton::clicked, this, [this, k] { deleteCameraCommand(k); });
    }
    camLayout->addStretch();
    connect(btnCamera, &QPushButton::clicked, this, [this] { pickKindTarget(menu::kCamera); });
    // clicked comes from the user and not from setChecked, so showCamSlot can set the box without
    // writing the value back.
    connect(cbCamStream, &QCheckBox::clicked, this, [this](bool on) {
        if (loading_ || item_.kind != menu::kCamera)
            return;
        item_.SetField(TMenuItem::CameraField(std::max(0, tabCamClient->currentIndex()) + 1, 0), on ? 1 : 0);
        Store();
    });
    connect(tabCamClient, &QTabBar::currentChanged, this, [this] {
        if (!loading_)
            showCamSlot();
    });

    // Graph of a data archive
    tsGraphA = page("tsGraphA");
    editGraphArchivID = readOnly(tsGraphA, "editGraphArchivID");
    btnGraphArchiv = button(tsGraphA, "btnGraphArchiv", "...");
    cbGraphTyp = NewControl<QComboBox>(tsGraphA, "cbGraphTyp", CtrlKind::ComboBox);
    cbGraphZeit = NewControl<QComboBox>(tsGraphA, "cbGraphZeit", CtrlKind::ComboBox);
    editGraphZeit = edit(tsGraphA, "editGraphZeit");
    for (QComboBox* c : {cbGraphTyp, cbGraphZeit})
        for (int k = 0; k < 2; ++k)
            c->addItem(QString::number(k));
    auto* g = new QFormLayout(tsGraphA);
    g->addRow(label(tsGraphA, "lblGraphArchiv"), row({editGraphArchivID, btnGraphArchiv}));
    g->addRow(label(tsGraphA, "lblGraphTyp"), cbGraphTyp);
    g->addRow(label(tsGraphA, "lblGraphZeit"), row({cbGraphZeit, editGraphZeit}));
    // Line k uses two neighbouring fields, the type in 24 + 2k and the archive entry in 25 + 2k.
    // That makes 24 and 25 for the first line and 30 and 31 for the fourth.
    for (int k = 0; k < 4; ++k) {
        const std::string n = std::to_string(k + 1);
        cbLineTyp[size_t(k)] = NewControl<QComboBox>(tsGraphA, ("cbLine" + n + "Typ").c_str(), CtrlKind::ComboBox);
        for (int t = 0; t < 3; ++t)
            cbLineTyp[size_t(k)]->addItem(QString::number(t));
        cbLine[size_t(k)] = NewControl<QComboBox>(tsGraphA, ("cbLine" + n).c_str(), CtrlKind::Other);
        g->addRow(label(tsGraphA, ("lblLine" + n).c_str()), row({cbLine[size_t(k)], cbLineTyp[size_t(k)]}));
        connect(cbLineTyp[size_t(k)], &QComboBox::currentIndexChanged, this, [this, k](int t) {
            if (loading_ || item_.kind != menu::kGraph)
                return;
            item_.SetField(24 + 2 * k, std::max(0, t));
            Store();
            graphEnabling();
        });
        // The chosen entry also supplies the line's caption for all shown clients, replacing what
        // was typed there. Captions are numbered from 1 and the edits from 0, so line k has
        // caption 4 + k and edit 3 + k. Entry 0, the empty choice, clears the caption.
        connect(cbLine[size_t(k)], &QComboBox::currentIndexChanged, this, [this, k](int entry) {
            if (loading_ || item_.kind != menu::kGraph)
                return;
            item_.SetField(25 + 2 * k, std::max(0, entry));
            const std::string caption = entry > 0 ? FromQ(cbLine[size_t(k)]->currentText()) : std::string();
            for (int s = 1; s <= clientCount(); ++s)
                item_.Field(TMenuItem::GraphCaptionField(s, 4 + k)) = caption;
            editGa[size_t(3 + k)]->setText(ToQ(caption));
            Store();
            graphEnabling();
        });
    }
    cbGaMinMaxY = NewControl<QCheckBox>(tsGraphA, "cbGaMinMaxY", CtrlKind::CheckBox);
    editGaMinY = edit(tsGraphA, "editGaMinY");
    editGaMaxY = edit(tsGraphA, "editGaMaxY");
    g->addRow(cbGaMinMaxY, row({editGaMinY, editGaMaxY}));
    tabGraphClient = NewControl<QTabBar>(tsGraphA, "tabGraphClient", CtrlKind::Other);
    g->addRow(tabGraphClient);
    const char* captionEdits[7] = {"editGaTitle", "editGAX", "editGaY", "editGa1", "editGa2", "editGa3", "editGa4"};
    const char* captionSame[7] = {"sbGaTitle", "sbGaX", "sbGaY", "sbGa1", "sbGa2", "sbGa3", "sbGa4"};
    for (int c = 0; c < 7; ++c) {
        editGa[size_t(c)] = edit(tsGraphA, captionEdits[c]);
        sbGa[size_t(c)] = same(tsGraphA, captionSame[c]);
        // Adding 4 skips the letters "edit", so "editGaTitle" gives the label name "lblGaTitle".
        // The capitals of the edit names differ and carry over: "editGAX" becomes "lblGAX".
        g->addRow(label(tsGraphA, (std::string("lbl") + (captionEdits[c] + 4)).c_str()),
                  row({editGa[size_t(c)], sbGa[size_t(c)]}));
        connect(editGa[size_t(c)], &QLineEdit::textEdited, this, [this, c](const QString& s) {
            const int shown = std::max(0, tabGraphClient->currentIndex()) + 1;
            for (int slot = 1; slot <= clientCount(); ++slot)
                if (isSame(sbGa[size_t(c)]) || slot == shown)
                    item_.Field(TMenuItem::GraphCaptionField(slot, c + 1)) = FromQ(s);
            Store();
        });
        // Leaving "=" changes no value and stores nothing; the clients part with the next typing.
        // If they still hold equal texts when the item is loaded again, the button is back at "=".
        // Returning to "=" overwrites the other clients with the shown text.
        connect(sbGa[size_t(c)], &QPushButton::clicked, this, [this, c] {
            if (isSame(sbGa[size_t(c)])) {
                setSame(sbGa[size_t(c)], true);
                return;
            }
            setSame(sbGa[size_t(c)], false);
            for (int slot = 1; slot <= clientCount(); ++slot)
                item_.Field(TMenuItem::GraphCaptionField(slot, c + 1)) = text(editGa[size_t(c)]);
            Store();
        });
    }
    cbGAPoints = NewControl<QCheckBox>(tsGraphA, "cbGAPoints", CtrlKind::CheckBox);
    sbGAPoints = same(tsGraphA, "sbGAPoints");
    cbGARaster = NewControl<QCheckBox>(tsGraphA, "cbGARaster", CtrlKind::CheckBox);
    editGASteps = edit(tsGraphA, "editGASteps");
    sbGASteps = same(tsGraphA, "sbGASteps");
    g->addRow(row({cbGAPoints, sbGAPoints}));
    g->addRow(row({cbGARaster, editGASteps, sbGASteps}));

    connect(btnGraphArchiv, &QPushButton::clicked, this, [this] { pickKindTarget(menu::kGraph); });
    connect(cbGraphTyp, &QComboBox::currentIndexChanged, this, [this](int t) {
        if (loading_ || item_.kind != menu::kGraph)
            return;
        item_.SetField(21, std::max(0, t));
        Store();
        graphEnabling();
    });
    // The time choice also replaces the second caption for the clients in use, including one that
    // was typed by hand. The edit at index 1 shows that caption.
    connect(cbGraphZeit, &QComboBox::currentIndexChanged, this, [this](int t) {
        if (loading_ || item_.kind != menu::kGraph)
            return;
        item_.SetField(22, std::max(0, t));
        const std::string caption = FromQ(cbGraphZeit->currentText());
        for (int s = 1; s <= clientCount(); ++s)
            item_.Field(TMenuItem::GraphCaptionField(s, 2)) = caption;
        editGa[1]->setText(ToQ(caption));
        Store();
        graphEnabling();
    });
    connect(editGraphZeit, &QLineEdit::textEdited, this, [this] {
        MarkEditIntRange(editGraphZeit, 1, 1);
        item_.Field(23) = text(editGraphZeit);
        Store();
    });
    auto yRange = [this] {
        for (QWidget* w : {static_cast<QWidget*>(editGaMinY), static_cast<QWidget*>(editGaMaxY)})
            w->setEnabled(cbGaMinMaxY->isChecked());
    };
    connect(cbGaMinMaxY, &QCheckBox::clicked, this, [this, yRange](bool on) {
        yRange();
        if (loading_)
            return;
        item_.SetField(82, on ? 1 : 0);
        Store();
    });
    // Lambdas before C++20 cannot capture structured bindings directly, so both values are copied
    // into captures of their own names.
    for (auto [e0, n0] : {std::pair{editGaMinY, 83}, std::pair{editGaMaxY, 84}})
        connect(e0, &QLineEdit::textEdited, this, [this, e = e0, n = n0] {
            MarkEditNumber(e);
            item_.Field(n) = text(e);
            Store();
        });
    // GraphPointsField is passed as a function: setGraphField calls it with a slot number to get
    // the field for that client.
    connect(cbGAPoints, &QCheckBox::clicked, this, [this](bool on) {
        if (!loading_)
            setGraphField(sbGAPoints, TMenuItem::GraphPointsField, on ? "1" : "0");
    });
    connect(sbGAPoints, &QPushButton::clicked, this, [this] {
        if (isSame(sbGAPoints)) {
            setSame(sbGAPoints, true);
            return;
        }
        setSame(sbGAPoints, false);
        for (int s = 1; s <= clientCount(); ++s)
            item_.Field(TMenuItem::GraphPointsField(s)) = cbGAPoints->isChecked() ? "1" : "0";
        Store();
    });
    // The grid flag and its step share one "=" button, so they are written together. Otherwise a
    // change of one could leave the clients with a mixed pair while the button says they are
    // equal.
    auto gridBoth = [this](bool all) {
        const int shown = std::max(0, tabGraphClient->currentIndex()) + 1;
        for (int s = 1; s <= clientCount(); ++s)
            if (all || s == shown) {
                item_.Field(TMenuItem::GraphGridField(s)) = cbGARaster->isChecked() ? "1" : "0";
                item_.Field(TMenuItem::GraphStepField(s)) = text(editGASteps);
            }
        Store();
    };
    connect(cbGARaster, &QCheckBox::clicked, this, [this, gridBoth] {
        editGASteps->setEnabled(cbGARaster->isChecked());
        if (!loading_)
            gridBoth(isSame(sbGASteps));
    });
    connect(editGASteps, &QLineEdit::textEdited, this, [this, gridBoth] {
        MarkEditIntRange(editGASteps, 1, 1);
        if (!loading_)
            gridBoth(isSame(sbGASteps));
    });
    connect(sbGASteps, &QPushButton::clicked, this, [this, gridBoth] {
        if (isSame(sbGASteps)) {
            setSame(sbGASteps, true);
            return;
        }
        setSame(sbGASteps, false);
        gridBoth(true);
    });
    connect(tabGraphClient, &QTabBar::currentChanged, this, [this] {
        if (!loading_)
            showGraphSlot();
    });

    // Until LoadItem adds them as tabs the pages belong to the dialog, which deletes them with
    // itself and lets findChildren reach their edits. Without a parent a page would be a window of
    // its own, so it is also hidden.
    for (QWidget* w : {tsTimer, tsVal, tsFT, tsVac, tsCam, tsGraphA, tsCamA, tsMsg, tsTimerEx})
        w->setParent(this), w->hide();
}

// Prepares the editor for the project's clients and loads the tree, with id as the item to start
// from. The client tabs have to exist before SetupTree, because loading an item reads the current
// tab to choose the client record shown.
void TFMenu::Setup(int id)
{
    TQz2Project& p = Project();
    for (QTabBar* bar : {tabClient, tabCamClient, tabGraphClient}) {
        // Removing and adding tabs emits currentChanged. The flag keeps the three handlers from
        // refreshing pages while the bars are half filled.
        loading_ = true;
        while (bar->count() > 0)
            bar->removeTab(0);
        // A client without a caption is labelled with field 3 of its line, the same field showIcon
        // uses as its folder name.
        for (int s = 0; s < clientCount(); ++s)
            bar->addTab(ToQ(p.Clients[size_t(s)].caption.empty() ? TQz2Line(p.ClientLines[size_t(s)]).GetStr(3)
                                                                 : p.Clients[size_t(s)].caption));
        // A tab bar filled while hidden does not tell its layout; without
        // this the strip keeps the height it had with no tabs: none.
        bar->updateGeometry();
        loading_ = false;
    }
    const int tab = pcData->indexOf(tsUser);
    // The groups page is hidden rather than removed, so its index stays valid and the stored mask
    // remains untouched.
    pcData->setTabVisible(tab, p.UserGroupsFlag);
    SetupTree(id);
}

std::string TFMenu::NewItemLine(int kind, int parentId, int mask, int& newId)
{
    return menu::NewMenuItemLine(Project(), kind, parentId, mask, newId);
}

void TFMenu::FocusCaption() { FocusNewCaption(editCaption); }

void TFMenu::ExportItem(int mode)
{
    if (const TQz2Item* it = SelectedItem())
        menu::ExportMenu(Project(), this, it->id, mode);
}

void TFMenu::PreviewPage()
{
    // Only a page item, not a folder or the root, starts a preview.
    const TQz2Item* it = SelectedItem();
    if (!it || SelectedKind() != menu::kPage)
        return;
    PreviewMenuPage(this, it->id);
}

// Imports below the selected page; other kinds and nodes without an ID above 0 are passed over.
// The import adds lines to the project, so after a success the tree is built anew.
void TFMenu::ImportPackage()
{
    const TQz2Item* it = SelectedItem();
    if (!it || it->extra != menu::kPage || it->id <= 0)
        return;
    if (menu::ImportMenus(Project(), this, it->id))
        BuildTree();
}

// The index -1 makes Store return early, so a handler that still runs without an item cannot write
// the empty record over a line.
void TFMenu::ShowNoItem()
{
    lineIndex_ = -1;
    item_ = TMenuItem{};
}

// Shows the item of a tree node: it parses the line into item_, fills the common fields, then the
// page of its kind, the commands and the tabs. The edits filled before loading_ is set emit no
// signal that stores. From there to the end loading_ stays set, because check marks, combo boxes
// and tab bars do signal changes made by code.
void TFMenu::LoadItem(const TQz2Item& node)
{
    TQz2Project& p = Project();
    lineIndex_ = node.lineIndex;
    item_ = ReadItem(p.GetLine(node.lineIndex));
    const int clients = clientCount();
    pnPageTyp->setText(ToQ(App().GetText(Types().section, menu::KindKey(item_.kind))));
    imgTyp->setPixmap(ImageIcon(Types().image(item_.kind)).pixmap(16, 16));
    editCaption->setText(ToQ(item_.caption));
    // The "=" buttons are derived from the stored values and are not stored themselves. With a
    // single client there is nothing to tell apart, so they are disabled.
    setSame(sbLine1, menu::DiffersPerClient(item_, TClientRecord::kLineText1, clients));
    setSame(sbLine2, menu::DiffersPerClient(item_, TClientRecord::kLineText2, clients));
    setSame(sbTitel1, menu::DiffersPerClient(item_, TClientRecord::kTitleText1, clients));
    setSame(sbTitel2, menu::DiffersPerClient(item_, TClientRecord::kTitleText2, clients));
    for (QPushButton* b : {sbLine1, sbLine2, sbTitel1, sbTitel2})
        b->setEnabled(clients > 1);
    gbTitle->setVisible(item_.kind != menu::kCommands);
    loading_ = true;
    for (int i = 0; i < clbUserGrp->count(); ++i)
        clbUserGrp->item(i)->setCheckState((item_.mask >> i) & 1 ? Qt::Checked : Qt::Unchecked);
    // A stored kind outside the list is clamped for display. item_ keeps its own value, and
    // loading_ stops the combo box handler from replacing it and clearing the source.
    cbTextSrc->setCurrentIndex(std::clamp(item_.textSourceKind, 0, 4));
    cbIconSrc->setCurrentIndex(std::clamp(item_.iconSourceKind, 0, 3));

    // Kind pages: reset, then the kind's values.
    camCommands_.fill(-1);
    // The kind pages are reused from item to item, so values of the previous item have to be
    // cleared before the current kind fills in its own.
    for (QLineEdit* e : {editTimer, editVac, editCamArchiv, editMsgArchive, editTimerEx, editKObjWert, editValMin,
                         editValMax, editValUnit, editValKomma, editCamera})
        e->clear();
    for (QLineEdit* e : editCamCmd)
        e->setText(ToQ(p.GetCommandTextByIndex(-1)));
    QWidget* kindPage = nullptr;
    for (const TIdPage& k : kIdPages)
        if (k.kind == item_.kind) {
            QLineEdit* e = k.kind == menu::kTimer        ? editTimer
                           : k.kind == menu::kVacation   ? editVac
                           : k.kind == menu::kCamArchive ? editCamArchiv
                           : k.kind == menu::kMsgArchive ? editMsgArchive
                                                         : editTimerEx;
            e->setText(ToQ(p.GetObjectCaption(item_.FieldInt(20), k.type)));
            // The parent of the edit is the page built by idPage, which saves a second table from
            // kind to page.
            kindPage = e->parentWidget();
        }
    switch (item_.kind) {
    case menu::kValue:
        editKObjWert->setText(ToQ(p.GetObjectCaption(item_.FieldInt(20), 11002)));
        editValMin->setText(ToQ(item_.Field(21)));
        editValMax->setText(ToQ(item_.Field(22)));
        editValUnit->setText(ToQ(item_.Field(23)));
        editValKomma->setText(ToQ(item_.Field(24)));
        kindPage = tsVal;
        break;
    case menu::kHoliday:
        cbMonth->setCurrentIndex(item_.FieldInt(20));
        kindPage = tsFT;
        break;
    case menu::kCamera: {
        editCamera->setText(ToQ(p.GetObjectCaption(item_.FieldInt(20), 15000)));
        // Commands are found by a pass over the project's command lines: field 1 must be the
        // camera command type, field 2 this item's ID, and field 3 the key. Key 3 goes to row
        // index 2. Keys outside 1 to 5 are ignored, and of two lines with the same key the later
        // one is shown.
        for (int c = 0; c < p.CommandCount(); ++c) {
            TokenDelimiterScope scope('|');
            TQz2Line l(p.GetCommandLine(c));
            if (l.GetIntDef(1, 0) == cameraCommandType_ && l.GetIntDef(2, 0) == item_.id) {
                const int key = l.GetIntDef(3, 0);
                if (key >= 1 && key <= 5) {
                    camCommands_[size_t(key - 1)] = c;
                    editCamCmd[size_t(key - 1)]->setText(ToQ(p.GetCommandText(p.GetCommandLine(c))));
                }
            }
        }
        if (tabCamClient->currentIndex() < 0 && tabCamClient->count() > 0)
            tabCamClient->setCurrentIndex(0);
        showCamSlot();
        kindPage = tsCam;
        break;
    }
    case menu::kGraph:
        editGraphArchivID->setText(ToQ(p.GetObjectCaption(item_.FieldInt(20), 16200)));
        cbGraphTyp->setCurrentIndex(std::clamp(item_.FieldInt(21), 0, 1));
        cbGraphZeit->setCurrentIndex(std::clamp(item_.FieldInt(22), 0, 1));
        editGraphZeit->setText(ToQ(item_.Field(23)));
        // Has to come before the selections below, because it empties the four line boxes and sets
        // them and their types back to 0.
        fillGraphLines();
        for (int k = 0; k < 4; ++k) {
            cbLineTyp[size_t(k)]->setCurrentIndex(std::clamp(item_.FieldInt(24 + 2 * k), 0, 2));
            // The entry is a position in the archive's line list. If the list has become shorter,
            // the empty choice is shown: with three lines the box has four entries, so a stored 5
            // shows entry 0. The stored field is left as it is.
            const int entry = item_.FieldInt(25 + 2 * k);
            cbLine[size_t(k)]->setCurrentIndex(entry < cbLine[size_t(k)]->count() ? entry : 0);
        }
        cbGaMinMaxY->setChecked(item_.FieldInt(82) == 1);
        editGaMinY->setText(ToQ(item_.Field(83)));
        editGaMaxY->setText(ToQ(item_.Field(84)));
        editGaMinY->setEnabled(cbGaMinMaxY->isChecked());
        editGaMaxY->setEnabled(cbGaMinMaxY->isChecked());
        // A caption counts as shared when clients 2 and up match client 1. "Hall", "Hall", "Lobby"
        // turns the button to "!=", and a lone client gives "=" and a disabled button.
        for (int c = 0; c < 7; ++c) {
            setSame(sbGa[size_t(c)], false);
            for (int s = 2; s <= clients; ++s)
                if (item_.Field(TMenuItem::GraphCaptionField(s, c + 1)) !=
                    item_.Field(TMenuItem::GraphCaptionField(1, c + 1)))
                    setSame(sbGa[size_t(c)], true);
            sbGa[size_t(c)]->setEnabled(clients > 1);
        }
        setSame(sbGAPoints, menu::FieldDiffersPerClient(item_, TMenuItem::GraphPointsField, clients));
        // One button covers the grid flag and the step, so a difference in either of them sets
        // "!=".
        setSame(sbGASteps, menu::FieldDiffersPerClient(item_, TMenuItem::GraphGridField, clients) ||
                               menu::FieldDiffersPerClient(item_, TMenuItem::GraphStepField, clients));
        sbGAPoints->setEnabled(clients > 1);
        sbGASteps->setEnabled(clients > 1);
        if (tabGraphClient->currentIndex() < 0 && tabGraphClient->count() > 0)
            tabGraphClient->setCurrentIndex(0);
        showGraphSlot();
        graphEnabling();
        kindPage = tsGraphA;
        break;
    default:
        break;
    }

    // Commands
    lvCmd->clear();
    const bool commands = ShowsCommands(item_.kind);
    if (commands) {
        // The item does not list its commands; they are picked out of the project's lines by type
        // and item ID and keep the order they have there.
        for (int c = 0; c < p.CommandCount(); ++c) {
            TokenDelimiterScope scope('|');
            TQz2Line l(p.GetCommandLine(c));
            if (l.GetIntDef(1, 0) == commandType_ && l.GetIntDef(2, 0) == item_.id)
                FillCommandListRow(p, new QTreeWidgetItem(lvCmd), c);
        }
        if (lvCmd->topLevelItemCount() > 0)
            lvCmd->setCurrentItem(lvCmd->topLevelItem(0));
    }
    // Set directly, because a list that ends up empty need not report a change of its current row.
    btnEditCmd->setEnabled(lvCmd->currentItem() != nullptr);
    btnDelCmd->setEnabled(lvCmd->currentItem() != nullptr);

    // Pages of the kind: the shown page stays when it is still there.
    QWidget* shown = pcData->currentWidget();
    pcData->setTabVisible(pcData->indexOf(tsCmd), commands);
    // Brings the tabs in line with the kind: the fitting page is added if it is not there, the
    // others are taken out. removeTab does not delete a page, so it can be added again later. The
    // tab title is looked up by the page's object name.
    for (QWidget* w : {tsTimer, tsVal, tsFT, tsVac, tsCam, tsGraphA, tsCamA, tsMsg, tsTimerEx}) {
        const int at = pcData->indexOf(w);
        if (w == kindPage && at < 0)
            pcData->addTab(w, ToQ(App().GetText(Types().section, FromQ(w->objectName()))));
        else if (w != kindPage && at >= 0)
            pcData->removeTab(at);
    }
    // Going from one timer item to another leaves the timer page in front. Going from a timer to a
    // holiday removes that page, and the first tab comes up instead of whichever tab Qt selects.
    if (!shown || pcData->indexOf(shown) < 0 || !pcData->isTabVisible(pcData->indexOf(shown)))
        pcData->setCurrentIndex(0);
    if (tabClient->currentIndex() < 0 && tabClient->count() > 0)
        tabClient->setCurrentIndex(0);
    showRecord();
    showSources();
    loading_ = false;
}

// Shows the texts, looks and icons of the client whose tab is current, and decides which widgets
// the modes make visible or usable. It writes nothing back, so it can run after a change and
// before Store.
void TFMenu::showRecord()
{
    TQz2Project& p = Project();
    const int slot = ShownSlot();
    const TClientRecord& r = item_.clients[size_t(slot)];
    const bool loading = loading_;
    editText1->setText(ToQ(r.at(TClientRecord::kLineText1)));
    editZeile2S->setText(ToQ(r.at(TClientRecord::kLineText2)));
    editTitel1->setText(ToQ(r.at(TClientRecord::kTitleText1)));
    editTitel2S->setText(ToQ(r.at(TClientRecord::kTitleText2)));
    // For the timer, vacation and holiday sources the client's design fixes the texts.
    const int src = item_.textSourceKind;
    const bool designTexts = src >= 1 && src <= 3;
    // Pieces 1 to 3 of the client's text set for this source are joined, and piece 0 is left out.
    // Source kind 2 reads set 1: pieces [1][1], [1][2] and [1][3].
    std::string fixed;
    if (designTexts && slot < TQz2Project::kMaxClients)
        for (int k = 1; k <= 3; ++k)
            fixed += p.Clients[size_t(slot)].texts[size_t(src - 1)][size_t(k)];
    editZeile2D->setText(ToQ(designTexts ? fixed : p.GetObjectCaption(r.Int(TClientRecord::kLineDynText), 17101)));
    editTitel2D->setText(ToQ(designTexts ? fixed : p.GetObjectCaption(r.Int(TClientRecord::kTitleDynText), 17101)));
    editZeileIcon->setText(ToQ(item_.lineIconMode == 1 ? p.GetObjectCaption(r.Int(TClientRecord::kLineDynIcon), 17201)
                                                       : p.GetObjectCaption(r.Int(TClientRecord::kLineIcon), 17301)));
    edittitelIcon->setText(ToQ(item_.titleIconMode == 1
                                   ? p.GetObjectCaption(r.Int(TClientRecord::kTitleDynIcon), 17201)
                                   : p.GetObjectCaption(r.Int(TClientRecord::kTitleIcon), 17301)));
    showIcon(imgZeileIcon, sbZoom1, linePicture_,
             r.Int(item_.lineIconMode == 1 ? TClientRecord::kLineDynIcon : TClientRecord::kLineIcon),
             item_.lineIconMode == 1);
    showIcon(imgTitelIcon, sbZoom2, titlePicture_,
             r.Int(item_.titleIconMode == 1 ? TClientRecord::kTitleDynIcon : TClientRecord::kTitleIcon),
             item_.titleIconMode == 1);
    // The second line has two editors in the same place: a typed text with its "=" button, or a
    // picked look with its picker button. The mode shows one pair and hides the other.
    const bool lineDyn = item_.lineTextMode == 1, titleDyn = item_.titleTextMode == 1;
    editZeile2S->setVisible(!lineDyn);
    sbLine2->setVisible(!lineDyn);
    editZeile2D->setVisible(lineDyn);
    btnZeile2D->setVisible(lineDyn);
    editTitel2S->setVisible(!titleDyn);
    sbTitel2->setVisible(!titleDyn);
    editTitel2D->setVisible(titleDyn);
    btnTitel2D->setVisible(titleDyn);
    // A look can be chosen for source kinds 0 and 4. For 1 to 3 the text comes from the client's
    // design, so the picker buttons are locked.
    const bool lookTexts = src == 0 || src == 4;
    btnZeile2D->setEnabled(lineDyn && lookTexts);
    btnTitel2D->setEnabled(titleDyn && lookTexts);
    auto mode = [](int m) { return ToQ(m == 1 ? "Dyn" : "Stat"); };
    btnZeileText->setText(mode(item_.lineTextMode));
    btnZeileIcon->setText(mode(item_.lineIconMode));
    btnTitelText->setText(mode(item_.titleTextMode));
    btnTitelIcon->setText(mode(item_.titleIconMode));
    // The modes hold for the whole item, so they can be switched on the first client's tab alone.
    // The title modes are further limited to page items.
    btnZeileText->setEnabled(slot == 0);
    btnZeileIcon->setEnabled(slot == 0);
    btnTitelText->setEnabled(slot == 0 && item_.kind == menu::kPage);
    btnTitelIcon->setEnabled(slot == 0 && item_.kind == menu::kPage);
    // The source drives dynamic content. With both texts static it has no use, and its row is
    // disabled; the icon row below follows the same rule.
    const bool textSrc = lineDyn || titleDyn;
    for (QWidget* w : std::initializer_list<QWidget*>{lblTextSrc, cbTextSrc, editTextSrc, btnTextSrc, btnDelTxtSrc})
        w->setEnabled(textSrc);
    const bool iconSrc = item_.lineIconMode == 1 || item_.titleIconMode == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{lblIconSrc, cbIconSrc, editIconSrc, btnIconSrc, btnDelIcoSrc})
        w->setEnabled(iconSrc);
    loading_ = loading;
}

// Loads a client's icon into the preview label. picture is a member of the dialog and keeps the
// full-size image for zoom, while the label gets a copy of at most kPreviewSize. A dynamic icon
// names its file through GetDynIconFile, a static one in field 6 of its object.
void TFMenu::showIcon(QLabel* preview, QPushButton* zoomButton, QImage& picture, int iconId, bool dynamic)
{
    TQz2Project& p = Project();
    // Emptied first, so that a missing ID, client or file does not leave the previous item's
    // picture behind for the zoom.
    picture = QImage();
    preview->clear();
    const int slot = ShownSlot();
    const std::string file = iconId <= 0 ? std::string()
                             : dynamic  ? p.GetDynIconFile(iconId)
                                        : p.GetObjectField(iconId, 17301, 6);
    if (!file.empty() && slot < p.ClientCount()) {
        // A missing picture leaves the preview empty; nothing is reported.
        const std::string path = p.ClientPath({TQz2Line(p.ClientLines[size_t(slot)]).GetStr(3), "ico", file});
        std::string error;
        if (!path.empty() && FileExists(path) && visu::LoadPicture(path, picture, error))
            preview->setPixmap(QPixmap::fromImage(
                picture.width() > kPreviewSize || picture.height() > kPreviewSize
                    ? picture.scaled(kPreviewSize, kPreviewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                    : picture));
        else
            picture = QImage();
    }
    // A picture of 64 by 32 is shown at 48 by 24 and gets the zoom button. One of 48 by 48 fits as
    // it is, and the button stays hidden.
    zoomButton->setVisible(!picture.isNull() && (picture.width() > kPreviewSize || picture.height() > kPreviewSize));
}

// Shows the kept picture in its own size. A null picture opens no dialog.
void TFMenu::zoom(const QImage& picture)
{
    if (picture.isNull())
        return;
    TFImagePrev dialog(this);
    dialog.imgZoom->setPixmap(QPixmap::fromImage(picture));
    dialog.imgZoom->resize(picture.size());
    CurrentUi().ShowModal(dialog);
}

// Writes what the two sources refer to. Value 0 means no choice for every kind; under text kind 3
// the number is a month and is turned into its name instead of being looked up as an object. Kinds
// are clamped so that the type tables are not read past their end.
void TFMenu::showSources()
{
    TQz2Project& p = Project();
    const std::string none = App().GetText("word", "no_selection");
    const int tk = std::clamp(item_.textSourceKind, 0, 4);
    if (item_.textSource == 0)
        editTextSrc->setText(ToQ(none));
    else if (tk == 3)
        editTextSrc->setText(ToQ(App().GetMonthName(item_.textSource)));
    else
        editTextSrc->setText(ToQ(p.GetObjectCaption(item_.textSource, kTextSourceTypes[tk])));
    const int ik = std::clamp(item_.iconSourceKind, 0, 3);
    editIconSrc->setText(ToQ(item_.iconSource == 0 ? none : p.GetObjectCaption(item_.iconSource, kIconSourceTypes[ik])));
}

// Stores a typed text for one client or for all of them. With three clients and "=", slots 0 to 2
// are written; with "!=" and the second tab in front, slot 1 alone.
void TFMenu::setPerClient(QPushButton* sameButton, int subField, const QString& value)
{
    if (!SelectedItem())
        return;
    const int shown = ShownSlot();
    for (int s = 0; s < clientCount(); ++s)
        if (isSame(sameButton) || s == shown)
            item_.clients[size_t(s)].at(subField) = FromQ(value);
    Store();
}

// From "=" to "!=" the button merely changes state, and the texts part when one is typed. Back to
// "=", the text in the shown field replaces those of the other clients, so their own texts are
// lost.
void TFMenu::sameClicked(QPushButton* sameButton, QLineEdit* e, int subField)
{
    if (isSame(sameButton)) {
        setSame(sameButton, true);
        return;
    }
    setSame(sameButton, false);
    for (int s = 0; s < clientCount(); ++s)
        item_.clients[size_t(s)].at(subField) = text(e);
    Store();
}

// Chooses the dynamic text of the second line or the title for the shown client. A choice made for
// the first client is also passed on to the others; on another tab it stays with that client.
void TFMenu::pickLook(bool title)
{
    if (!SelectedItem())
        return;
    const int slot = ShownSlot();
    const int sub = title ? TClientRecord::kTitleDynText : TClientRecord::kLineDynText;
    const int id = pick(this, picker::kDynamicText, item_.clients[size_t(slot)].Int(sub), slot);
    if (id <= 0)
        return;
    item_.clients[size_t(slot)].SetInt(sub, id);
    if (slot == 0) {
        // The other clients take their own look of the same key where unset.
        std::array<int, 5> values{};
        // Five values are gathered because FillClientLookRefs works on the full set. Those of the
        // clients in use are written back, starting at 1 since slot 0 already holds the new ID.
        for (int s = 0; s < 5; ++s)
            values[size_t(s)] = item_.clients[size_t(s)].Int(sub);
        Project().FillClientLookRefs(id, values, 17101);
        for (int s = 1; s < clientCount(); ++s)
            item_.clients[size_t(s)].SetInt(sub, values[size_t(s)]);
    }
    showRecord();
    Store();
}

// Mode and position decide between four places in the client record. Static and dynamic icons are
// stored side by side, so switching the mode and back does not lose the earlier choice.
void TFMenu::pickIcon(bool title)
{
    if (!SelectedItem())
        return;
    const int slot = ShownSlot();
    const bool dynamic = (title ? item_.titleIconMode : item_.lineIconMode) == 1;
    const int sub = dynamic ? (title ? TClientRecord::kTitleDynIcon : TClientRecord::kLineDynIcon)
                            : (title ? TClientRecord::kTitleIcon : TClientRecord::kLineIcon);
    const int id = pick(this, dynamic ? picker::kDynamicIcon : picker::kIcon, item_.clients[size_t(slot)].Int(sub), slot);
    if (id < 1)
        return;
    item_.clients[size_t(slot)].SetInt(sub, id);
    // Static icons are not passed on to the other clients: the choice goes into the shown slot and
    // nowhere else.
    if (dynamic && slot == 0) {
        std::array<int, 5> values{};
        for (int s = 0; s < 5; ++s)
            values[size_t(s)] = item_.clients[size_t(s)].Int(sub);
        Project().FillClientLookRefs(id, values, 17201);
        for (int s = 1; s < clientCount(); ++s)
            item_.clients[size_t(s)].SetInt(sub, values[size_t(s)]);
    }
    showRecord();
    Store();
}

void TFMenu::pickTextSource()
{
    if (!SelectedItem())
        return;
    const int k = item_.textSourceKind;
    if (k == 3) {
        // The month picker needs a month to start from, so an unset source of 0 is offered as 1.
        // Cancelling leaves it at 0.
        std::vector<int> v{item_.textSource > 0 ? item_.textSource : 1};
        if (!Picker(picker::kMonth)(this, v))
            return;
        item_.textSource = v[0]; // the month 1 to 12
    } else {
        // The array follows the source kinds. Position 3 is an empty placeholder for the month,
        // which is handled above, and keeps the extended timer at 4.
        const TPickerName names[5] = {picker::kCommObject, picker::kTimer, picker::kVacationCalendar, {},
                                           picker::kExtendedTimer};
        if (k < 0 || k > 4 || names[k].Empty())
            return;
        const int id = pick(this, names[k], item_.textSource);
        if (id <= 0)
            return;
        item_.textSource = id;
    }
    showSources();
    Store();
}

void TFMenu::pickIconSource()
{
    if (!SelectedItem())
        return;
    // The order must match kIconSourceTypes, by which showSources looks up the chosen ID's
    // caption. There is no month here, so the extended timer is at 3.
    const TPickerName names[4] = {picker::kCommObject, picker::kTimer, picker::kVacationCalendar,
                                       picker::kExtendedTimer};
    const int k = item_.iconSourceKind;
    if (k < 0 || k > 3)
        return;
    const int id = pick(this, names[k], item_.iconSource);
    if (id <= 0)
        return;
    item_.iconSource = id;
    showSources();
    Store();
}

// Chooses the object a kind page points to. For all these kinds its ID goes into field 20, and the
// rest depends on the kind. The check against item_.kind keeps a button from writing into an item
// to which that field means something else.
void TFMenu::pickKindTarget(int kind)
{
    if (!SelectedItem() || item_.kind != kind)
        return;
    TQz2Project& p = Project();
    TPickerName name;
    int type = 0;
    for (const TIdPage& k : kIdPages)
        if (k.kind == kind) {
            name = k.picker;
            type = k.type;
        }
    if (kind == menu::kValue)
        name = picker::kCommObject, type = 11002;
    else if (kind == menu::kCamera)
        name = picker::kCamera, type = 15000;
    else if (kind == menu::kGraph)
        name = picker::kDataArchive, type = 16200;
    if (name.Empty())
        return;
    const int id = pick(this, name, item_.FieldInt(20));
    if (id <= 0)
        return;
    item_.SetField(20, id);
    const std::string caption = p.GetObjectCaption(id, type);
    switch (kind) {
    case menu::kValue:
        editKObjWert->setText(ToQ(caption));
        takeOverLimits();
        break;
    case menu::kCamera: {
        editCamera->setText(ToQ(caption));
        // Disabled to begin with, so a camera whose line is not found offers no stream. Otherwise
        // field 7 of the camera line decides: 1 enables and checks the box, another value unchecks
        // it. The result is stored for the shown client.
        cbCamStream->setEnabled(false);
        const int line = p.IDIndex.FindTypeID(15000, id);
        if (line >= 0) {
            TokenDelimiterScope scope('|');
            const bool stream = TQz2Line(p.GetLine(line)).GetIntDef(7, 0) == 1;
            cbCamStream->setChecked(stream);
            cbCamStream->setEnabled(stream);
            item_.SetField(TMenuItem::CameraField(std::max(0, tabCamClient->currentIndex()) + 1, 0), stream ? 1 : 0);
        }
        break;
    }
    case menu::kGraph:
        editGraphArchivID->setText(ToQ(caption));
        // Refilling the boxes changes their selection. Without the flag each of these changes
        // would write to item_ and store a half-reset item.
        loading_ = true;
        fillGraphLines();
        for (int k = 0; k < 4; ++k) {
            // The entries are positions in the old archive's list and would point to unrelated
            // lines of the new one, so they go back to 0 along with their types.
            item_.SetField(24 + 2 * k, 0);
            item_.SetField(25 + 2 * k, 0);
        }
        loading_ = false;
        graphEnabling();
        break;
    default:
        // The clicked button is on the tab in front, so the edit whose parent is that page is the
        // one to update.
        for (QLineEdit* e : {editTimer, editVac, editCamArchiv, editMsgArchive, editTimerEx})
            if (e->parentWidget() == pcData->currentWidget())
                e->setText(ToQ(caption));
        break;
    }
    Store();
}

// Copies the limits of the chosen object into the value page. It looks for a line of type 11002
// first and of type 11001 next; without either the limits stay as they are. It does not store, so
// the caller has to.
void TFMenu::takeOverLimits()
{
    TQz2Project& p = Project();
    const int id = item_.FieldInt(20);
    int line = p.IDIndex.FindTypeID(11002, id);
    if (line < 0)
        line = p.IDIndex.FindTypeID(11001, id);
    if (line < 0)
        return;
    TokenDelimiterScope scope('|');
    TQz2Line l(p.GetLine(line));
    editValMin->setText(ToQ(l.GetStr(6)));
    editValMax->setText(ToQ(l.GetStr(7)));
    editValKomma->setText("0");
    // setText does not run the textEdited handlers, so the fields are set here as well. The number
    // of places starts again at 0 for the new object.
    item_.Field(21) = l.GetStr(6);
    item_.Field(22) = l.GetStr(7);
    item_.Field(24) = "0";
}

// Shows the stream flag and the five symbols of the current camera tab. loading_ is put back to
// its former value rather than cleared, because LoadItem calls this in the middle of its own
// loading.
void TFMenu::showCamSlot()
{
    if (item_.kind != menu::kCamera)
        return;
    TQz2Project& p = Project();
    const int slot = std::max(0, tabCamClient->currentIndex()) + 1;
    const bool loading = loading_;
    loading_ = true;
    cbCamStream->setChecked(item_.FieldInt(TMenuItem::CameraField(slot, 0)) == 1);
    for (int k = 0; k < 5; ++k)
        editCamSym[size_t(k)]->setText(ToQ(p.GetObjectCaption(item_.FieldInt(TMenuItem::CameraField(slot, 2 + k)), 17301)));
    loading_ = loading;
}

// One button serves to create and to edit. A remembered command whose line still has content is
// edited in place; otherwise a new one is made with key k + 1, the key by which LoadItem finds it
// again.
void TFMenu::cameraCommand(int k)
{
    if (!SelectedItem() || item_.kind != menu::kCamera)
        return;
    TQz2Project& p = Project();
    const int current = camCommands_[size_t(k)];
    const int index = current >= 0 && !p.GetCommandLine(current).empty()
                          ? p.EditCommandAt(current, true)
                          : p.NewCommand(cameraCommandType_, item_.id, k + 1);
    // A negative index means there was no result; the remembered command and its text then stay.
    if (index >= 0) {
        camCommands_[size_t(k)] = index;
        editCamCmd[size_t(k)]->setText(ToQ(p.GetCommandText(p.GetCommandLine(index))));
    }
    Store();
}

// Without a command in this row nothing happens. Afterwards the row holds -1, so the next click on
// the command button creates a new one.
void TFMenu::deleteCameraCommand(int k)
{
    if (!SelectedItem() || camCommands_[size_t(k)] < 0)
        return;
    TQz2Project& p = Project();
    p.DeleteCommandMarked(camCommands_[size_t(k)]);
    camCommands_[size_t(k)] = -1;
    editCamCmd[size_t(k)]->setText(ToQ(p.GetCommandTextByIndex(-1)));
    Store();
}

// Fills the four line boxes with the lines of the chosen archive. The callers set loading_ first,
// because clearing a box changes its selection and would otherwise store it.
void TFMenu::fillGraphLines()
{
    TQz2Project& p = Project();
    std::vector<std::string> items;
    const int archive = item_.FieldInt(20);
    TokenDelimiterScope scope('|');
    // The names keep the order of the project's lines, and the item stores a position in that
    // order. Archive lines A and B get positions 1 and 2, since 0 is the empty entry. An archive
    // ID of 0 gives empty lists.
    for (int i = 1; i < p.LineCount() && archive > 0; ++i)
        if (p.IDIndex.GetType(i) == 16201) {
            TQz2Line l(p.GetLine(i));
            if (l.GetIntDef(3, 0) == archive)
                items.push_back(l.GetStr(4));
        }
    for (int k = 0; k < 4; ++k) {
        QComboBox* c = cbLine[size_t(k)];
        c->clear();
        c->addItem(ToQ(App().GetText("word", "empty1")));
        for (const std::string& s : items)
            c->addItem(ToQ(s));
        c->setCurrentIndex(0);
        cbLineTyp[size_t(k)]->setCurrentIndex(0);
    }
}

// Follows the graph type and the chosen lines. Type 1 opens lines two to four and the line types;
// another type leaves the first line and no line types. A caption can be edited once its line is
// enabled and has an entry, so the boxes must be set before this runs.
void TFMenu::graphEnabling()
{
    const bool lines = cbGraphTyp->currentIndex() == 1;
    cbLine[0]->setEnabled(true);
    for (int k = 0; k < 4; ++k) {
        if (k > 0)
            cbLine[size_t(k)]->setEnabled(lines);
        const bool has = cbLine[size_t(k)]->isEnabled() && cbLine[size_t(k)]->currentIndex() > 0;
        cbLineTyp[size_t(k)]->setEnabled(lines && cbLine[size_t(k)]->currentIndex() > 0);
        editGa[size_t(3 + k)]->setEnabled(has);
    }
}

// Shows captions, points and grid of the current graph tab. Like showCamSlot it restores loading_
// to what it was, so it can be called during LoadItem and by a tab change.
void TFMenu::showGraphSlot()
{
    if (item_.kind != menu::kGraph)
        return;
    const int slot = std::max(0, tabGraphClient->currentIndex()) + 1;
    const bool loading = loading_;
    loading_ = true;
    for (int c = 0; c < 7; ++c)
        editGa[size_t(c)]->setText(ToQ(item_.Field(TMenuItem::GraphCaptionField(slot, c + 1))));
    cbGAPoints->setChecked(item_.Field(TMenuItem::GraphPointsField(slot)) == "1");
    cbGARaster->setChecked(item_.Field(TMenuItem::GraphGridField(slot)) == "1");
    editGASteps->setText(ToQ(item_.Field(TMenuItem::GraphStepField(slot))));
    editGASteps->setEnabled(cbGARaster->isChecked());
    loading_ = loading;
}

// Writes a graph value for the shown client, or for all of them under "=". field turns a slot
// number into a field number; slots count from 1 here and from 0 in setPerClient.
void TFMenu::setGraphField(QPushButton* sameButton, int (*field)(int), const std::string& value)
{
    const int shown = std::max(0, tabGraphClient->currentIndex()) + 1;
    for (int s = 1; s <= clientCount(); ++s)
        if (isSame(sameButton) || s == shown)
            item_.Field(field(s)) = value;
    Store();
}

// The single way in which changes to item_ reach the project. It does nothing while widgets are
// being filled, without a selected node, or after ShowNoItem, so the handlers may call it without
// checking for these themselves.
void TFMenu::Store()
{
    const TQz2Item* it = SelectedItem();
    if (loading_ || !it || lineIndex_ < 0)
        return;
    // The node's index follows moves among siblings.
    lineIndex_ = it->lineIndex;
    // The line is rebuilt as a whole from item_. A field changed in a widget but not in item_ is
    // therefore lost.
    Project().SetLineWithHistory(it->id, Types().itemType, lineIndex_, ItemLine(item_));
}

// The counterpart of ItemLine: LoadItem reads with this and Store writes with the other, so both
// must agree on the meaning of the fields.
menu::TMenuItem TFMenu::ReadItem(const std::string& line) const { return menu::ReadMenuItem(line); }

std::string TFMenu::ItemLine(const menu::TMenuItem& item) const { return menu::BuildMenuItemLine(item); }

// Command items show the commands page in every project, the other kinds when the project's flag
// is set.
bool TFMenu::ShowsCommands(int kind) const { return kind == menu::kCommands || Project().CommandsFlag; }

// Runs the editor for editing or, with pick set, for choosing an item, which shows the OK button
// in the tool bar. The selected ID comes back even when nothing was chosen, so a caller that picks
// has to look at chosen first.
int RunMenuEditor(QWidget* owner, bool pick, int id, bool& chosen)
{
    TFMenu f(owner);
    ShowToolBarControl(f.tbOk, pick);
    f.Setup(id);
    CurrentUi().ShowModal(f);
    chosen = f.Chosen();
    return f.GetSelectedId();
}

void RegisterClientPagesModule()
{
    // The menu items are picked through the launcher the shell registers;
    // nothing else of this module is picked by name yet.
}

} // namespace qz
