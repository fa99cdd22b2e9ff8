/*
 * Scans exchange lines for <?OBJ ...?> tags, lets the user give them targets and writes the chosen
 * values back in place of the tags. Setup parses the tags into Items and list rows, with first
 * proposals from matchItem; cbClientChange matches the client-bound rows again when the client
 * changes. From then on hidden column 5 of a row is the record of its target: btnOkClick checks
 * it, FillResult and ApplyMapping read it. SetTargetClient comes before Setup, and the caller's
 * lines must stay alive until ApplyMapping has rewritten them.
 */
#include "forms/importstep.h"

#include "forms/fitcontents.h"
#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/validators.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <tuple>

namespace qz {

namespace {
// One picker serves every dialog instance. Being a function-local static, it is built on the first
// call, however early SetPicker runs. Until one is installed it is an empty function that tests
// false, so callers test it before use.
TFGlobalCopyIm::Picker& picker()
{
    static TFGlobalCopyIm::Picker p;
    return p;
}
// Display text only. Whether something is chosen is told by the ID members being above 0, or by
// the client list standing at an index above 0, never by comparing this text.
std::string noSelection() { return App().GetWord(4); }
// Rows of these types are matched again when the client changes, and btnEditClick refuses to pick
// for them while no client is chosen.
bool isLook(int t) { return t == 17101 || t == 17201 || t == 17301 || t == 17401; }
} // namespace

void TFGlobalCopyIm::SetPicker(Picker p) { picker() = std::move(p); }

TFGlobalCopyIm::TFGlobalCopyIm(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FGlobalCopyIm");
    auto panel = [](QWidget* parent, const char* name) {
        auto* f = NewControl<QFrame>(parent, name, CtrlKind::Panel);
        f->setLayout(new QVBoxLayout);
        return f;
    };
    auto label = [](QFrame* p, const char* name) {
        auto* l = NewControl<QLabel>(p, name, CtrlKind::Label);
        p->layout()->addWidget(l);
        return l;
    };
    auto edit = [](QFrame* p, const char* name, bool ro) {
        auto* e = NewControl<QLineEdit>(p, name, CtrlKind::Edit);
        e->setReadOnly(ro);
        p->layout()->addWidget(e);
        return e;
    };
    auto button = [](QFrame* p, const char* name) {
        auto* b = NewControl<QPushButton>(p, name, CtrlKind::Button);
        p->layout()->addWidget(b);
        return b;
    };
    pcData = NewControl<QTabWidget>(this, "pcData", CtrlKind::PageControl);
    // The sheets start without a parent; addTab further down hands them to pcData, which then owns
    // them.
    tsIP = NewControl<QWidget>(nullptr, "tsIP", CtrlKind::TabSheet);
    tsGui = NewControl<QWidget>(nullptr, "tsGui", CtrlKind::TabSheet);
    tsList = NewControl<QWidget>(nullptr, "tsList", CtrlKind::TabSheet);
    auto* ipLayout = new QVBoxLayout(tsIP);
    pnSendEIB = panel(tsIP, "pnSendEIB");
    lblSendCObj = label(pnSendEIB, "lblSendCObj");
    lblSendIsEIB = label(pnSendEIB, "lblSendIsEIB");
    editSendFastCObj = edit(pnSendEIB, "editSendFastCObj", false);
    editSendCObj = edit(pnSendEIB, "editSendCObj", true);
    btnSendCObj = button(pnSendEIB, "btnSendCObj");
    pnRecvEIB = panel(tsIP, "pnRecvEIB");
    lblRecvCObj = label(pnRecvEIB, "lblRecvCObj");
    lblRecvIsEIB = label(pnRecvEIB, "lblRecvIsEIB");
    editRecvFastCObj = edit(pnRecvEIB, "editRecvFastCObj", false);
    editRecvCObj = edit(pnRecvEIB, "editRecvCObj", true);
    btnRecvCObj = button(pnRecvEIB, "btnRecvCObj");
    ipLayout->addWidget(pnSendEIB);
    ipLayout->addWidget(pnRecvEIB);
    ipLayout->addStretch(1);

    auto* guiLayout = new QVBoxLayout(tsGui);
    pnFolder = panel(tsGui, "pnFolder");
    lblFolder = label(pnFolder, "lblFolder");
    lblFolderName = label(pnFolder, "lblFolderName");
    editFolder = edit(pnFolder, "editFolder", false);
    pnGui = panel(tsGui, "pnGui");
    lblSettings = label(pnGui, "lblSettings");
    lblClient = label(pnGui, "lblClient");
    cbClient = NewControl<QComboBox>(pnGui, "cbClient", CtrlKind::Other);
    pnGui->layout()->addWidget(cbClient);
    pnVisu = panel(tsGui, "pnVisu");
    lblVisuSettings = label(pnVisu, "lblVisuSettings");
    rbNewPage = NewControl<QRadioButton>(pnVisu, "rbNewPage", CtrlKind::RadioButton);
    pnVisu->layout()->addWidget(rbNewPage);
    lblVisuName = label(pnVisu, "lblVisuName");
    editVisuName = edit(pnVisu, "editVisuName", false);
    lblVisuBg = label(pnVisu, "lblVisuBg");
    editVisuBg = edit(pnVisu, "editVisuBg", true);
    btnVisuBg = button(pnVisu, "btnVisuBg");
    rbOldPage = NewControl<QRadioButton>(pnVisu, "rbOldPage", CtrlKind::RadioButton);
    pnVisu->layout()->addWidget(rbOldPage);
    lblVisuPage = label(pnVisu, "lblVisuPage");
    editVisuPage = edit(pnVisu, "editVisuPage", true);
    btnVisuPage = button(pnVisu, "btnVisuPage");
    pnMenu = panel(tsGui, "pnMenu");
    lblMenuSettings = label(pnMenu, "lblMenuSettings");
    lblMenuRoot = label(pnMenu, "lblMenuRoot");
    editMenuRoot = edit(pnMenu, "editMenuRoot", true);
    btnMenuRoot = button(pnMenu, "btnMenuRoot");
    btnDelMenuRoot = button(pnMenu, "btnDelMenuRoot");
    pnLogic = panel(tsGui, "pnLogic");
    lblLogSettings = label(pnLogic, "lblLogSettings");
    lblLogName = label(pnLogic, "lblLogName");
    editLogName = edit(pnLogic, "editLogName", false);
    pnQuery = panel(tsGui, "pnQuery");
    lblQuerySettings = label(pnQuery, "lblQuerySettings");
    lblQueryRoot = label(pnQuery, "lblQueryRoot");
    editQueryRoot = edit(pnQuery, "editQueryRoot", true);
    btnQueryRoot = button(pnQuery, "btnQueryRoot");
    BitBtn1 = button(pnQuery, "BitBtn1");
    for (QFrame* f : {pnFolder, pnGui, pnVisu, pnMenu, pnLogic, pnQuery})
        guiLayout->addWidget(f);
    guiLayout->addStretch(1);

    auto* listLayout = new QVBoxLayout(tsList);
    lblMsg = NewControl<QLabel>(tsList, "lblMsg", CtrlKind::Label);
    lblMsg->setWordWrap(true);
    lvItems = NewControl<QTreeWidget>(tsList, "lvItems", CtrlKind::ListView);
    // Columns 0 to 2 are for the user. Columns 3 to 8 are hidden storage: type, ID text, target,
    // tag body, format and the index into Items. Other methods read them by number, so the order
    // is fixed.
    lvItems->setColumnCount(9);
    lvItems->setRootIsDecorated(false);
    for (int c = 3; c <= 8; ++c)
        lvItems->setColumnHidden(c, true);
    FitColumnsToContents(lvItems);
    btnEdit = NewControl<QPushButton>(tsList, "btnEdit", CtrlKind::Button);
    cbGroup = NewControl<QCheckBox>(tsList, "cbGroup", CtrlKind::CheckBox);
    listLayout->addWidget(lblMsg);
    listLayout->addWidget(lvItems, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(cbGroup);
    row->addStretch(1);
    row->addWidget(btnEdit);
    listLayout->addLayout(row);
    pcData->addTab(tsIP, "IP");
    pcData->addTab(tsGui, "GUI");
    pcData->addTab(tsList, "List");

    btnHelp = NewControl<QPushButton>(this, "btnHelp", CtrlKind::Button);
    btnOk = NewControl<QPushButton>(this, "btnOk", CtrlKind::Button);
    btnCancel = NewControl<QPushButton>(this, "btnCancel", CtrlKind::Button);
    QHBoxLayout* buttons = DialogButtonRow(btnHelp, btnOk, btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcData, 1);
    layout->addLayout(buttons);
    resize(560, 460);

    // OK passes through btnOkClick, which closes the dialog only after its checks. Cancel rejects
    // at once and leaves Result at 0.
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("objimp"); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });
    connect(lvItems, &QTreeWidget::itemDoubleClicked, this, [this] { btnEditClick(); });
    connect(cbClient, &QComboBox::currentIndexChanged, this, [this] { cbClientChange(); });
    connect(btnSendCObj, &QPushButton::clicked, this, [this] { btnSendCObjClick(); });
    connect(btnRecvCObj, &QPushButton::clicked, this, [this] { btnRecvCObjClick(); });
    connect(btnDelMenuRoot, &QPushButton::clicked, this, [this] { btnDelMenuRootClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // One connection covers both radio buttons: they share the parent pnVisu and so exclude each
    // other, which makes rbNewPage toggle whichever of the two is clicked.
    connect(rbNewPage, &QRadioButton::toggled, this, [this] { rbOldPageClick(); });
    // The tag pointer aims at a member of this dialog, and the connection uses the dialog as its
    // context, so the pointer is not used after the dialog is gone. ChosenClient is read at the
    // moment of the click, not when the button is wired.
    auto pickInto = [this](QPushButton* b, int type, int* tag, QLineEdit* e, bool needClient) {
        connect(b, &QPushButton::clicked, this, [=, this] {
            if (needClient && ChosenClient < 0) {
                App().ShowMsg("globalcopyim.msg_no_client");
                return;
            }
            const int id = picker() ? picker()(this, type, *tag, ChosenClient, {}) : 0;
            // A result of 0 keeps the earlier choice, so ID and caption change together or not at
            // all.
            if (id > 0) {
                *tag = id;
                e->setText(ToQ(Project().GetObjectCaption(id, type)));
            }
        });
    };
    pickInto(btnVisuBg, 18101, &VisuBg, editVisuBg, true);
    pickInto(btnVisuPage, 18001, &VisuPage, editVisuPage, true);
    pickInto(btnMenuRoot, 12001, &MenuRoot, editMenuRoot, false);
    pickInto(btnQueryRoot, 12201, &QueryRoot, editQueryRoot, false);

    // Names typed here keep the characters of the line syntax out.
    for (QLineEdit* e : {editVisuName, editLogName, editFolder})
        InstallKeyFilter(e);
    // Quick entry of the send and receive objects by group address.
    int field = 0;
    // The callback copies the ID held as the button's tag into SendObject or RecvObject, so typing
    // an address and picking by button end in the same member. The send field gets number 1, the
    // receive field number 2.
    for (auto [fast, caption, button, target] : {std::tuple{editSendFastCObj, editSendCObj, btnSendCObj, &SendObject},
                                                 std::tuple{editRecvFastCObj, editRecvCObj, btnRecvCObj, &RecvObject}}) {
        TAddressEditLink link;
        link.edit = fast;
        link.caption = caption;
        link.tagButton = button;
        link.defaultButton = btnOk;
        link.fieldNumber = ++field;
        link.mode = 1;
        InstallAddressEdit(link, [b = button, t = target] { *t = WidgetTag(b); });
    }
    // Enter in the reference list edits the selected row.
    lvItems->installEventFilter(this);
    FormCreate();
}

// Runs last in the constructor, because the texts are applied to controls that must exist by then.
// It also puts the state back to no client and no result; Result stays 0 unless btnOkClick
// succeeds.
void TFGlobalCopyIm::FormCreate()
{
    ApplyFormTexts(this, "globalcopyim");
    Items.clear();
    Result = 0;
    ChosenClient = PrevClient = -1;
    ClientName.clear();
    Source.clear();
    settingUp_ = false;
}

// Proposes a target for one reference and leaves -1 when there is none. ALT 1 and 2 search the
// lines of the chosen client by key or by font; other references can only keep their own ID, and
// only within the same project.
void TFGlobalCopyIm::matchItem(TGlobCopyImpItem& it, bool sameProject)
{
    auto& p = Project();
    it.target = -1;
    it.targetCaption.clear();
    if (it.value) {
        it.target = -2;
        return;
    }
    const int alt = ParseInt(TagAttr(it.tag, "ALT")).value_or(0);
    if (alt == 1 || alt == 2) {
        if (ChosenClient < 0)
            return;
        // Types 12001 and 12201 are looked up under the name of the first client, whichever client
        // is chosen.
        std::string client = ClientName;
        if ((it.type == 12001 || it.type == 12201) && p.ClientCount() > 0)
            client = TQz2Line(p.ClientLines[0]).GetStr(3);
        // Builds the lookup key. Type 17101 with client A and key K gives "1|17101|A|K"; the font
        // form starts with 2 and also appends the size. The leading kind keeps the two forms apart
        // in one map.
        auto keyOf = [](int kind, int type, const std::string& c, const std::string& a, const std::string& b) {
            std::string k = std::to_string(kind) + '|' + std::to_string(type) + '|' + c + '|' + a;
            if (kind == 2)
                k += '|' + b;
            return k;
        };
        // insert reports true only for a type not seen since Setup, so the project lines are
        // walked once per type and later references of that type cost one lookup.
        if (indexedTypes_.insert(it.type).second)
            for (int i = 1; i < p.LineCount(); ++i) {
                if (p.IDIndex.GetType(i) != it.type)
                    continue;
                TQz2Line l(p.Lines[size_t(i)]);
                looksByKey_[keyOf(1, it.type, l.GetStr(3), l.GetStr(5), {})].push_back(i);
                looksByKey_[keyOf(2, it.type, l.GetStr(3), l.GetStr(5), l.GetStr(6))].push_back(i);
            }
        auto found = alt == 1 ? looksByKey_.find(keyOf(1, it.type, client, it.key, {}))
                              : looksByKey_.find(keyOf(2, it.type, client, it.fontName, it.fontSize));
        if (found == looksByKey_.end())
            return;
        // Line numbers were added in rising order, so the first fitting line wins. The font style
        // is not part of the key because it is optional: an empty style in the tag accepts the
        // first line of that name and size.
        for (int i : found->second) {
            TQz2Line l(p.Lines[size_t(i)]);
            const bool hit = alt == 1 || it.fontStyle.empty() || l.GetStr(7) == it.fontStyle;
            if (hit) {
                it.target = l.GetIntDef(2, 0);
                const std::string f4 = l.GetStr(4);
                // Only the last part of the path is shown: "A\B\C" gives "C", and a text without a
                // backslash is taken whole.
                it.targetCaption = f4.substr(f4.rfind('\\') == std::string::npos ? 0 : f4.rfind('\\') + 1);
                return;
            }
        }
        return;
    }
    // These are never matched by ID, even within the same project; the target stays -1.
    if (alt == 3 || it.type == 18001)
        return;
    if (sameProject && p.IDIndex.FindTypeID(it.type, it.id) > 0) {
        it.target = it.id;
        it.targetCaption = p.GetLineCaption(p.Lines[size_t(p.IDIndex.FindTypeID(it.type, it.id))]);
    }
}

// A target below 1 leaves column 5 blank, and btnOkClick turns down a blank. For a typed value the
// caption is itself the value, so it goes into both column 2 and column 5.
void TFGlobalCopyIm::fillRow(QTreeWidgetItem* row, const TGlobCopyImpItem& it)
{
    row->setText(0, ToQ(it.text));
    row->setText(1, ToQ(App().GetTypeCaption(it.type)));
    row->setText(2, ToQ(it.targetCaption));
    row->setText(3, QString::number(it.type));
    row->setText(4, ToQ(it.idText));
    row->setText(5, it.value ? ToQ(it.targetCaption) : it.target >= 1 ? QString::number(it.target) : QString());
    row->setText(6, ToQ(it.tag));
    row->setText(7, ToQ(it.format));
}

// Shows the panels the flags ask for, parses the references and fills the list. It keeps only a
// pointer to text, which ApplyMapping later rewrites. While settingUp_ is set, the client list's
// change signals are ignored, since the rows they would touch do not exist yet.
void TFGlobalCopyIm::Setup(std::vector<std::string>& text, bool groupOption, bool folderOption,
                           const std::string& source, int contentFlags, int kindFlags)
{
    settingUp_ = true;
    text_ = &text;
    looksByKey_.clear();
    indexedTypes_.clear();
    Source = source;
    auto& p = Project();
    cbGroup->setVisible(groupOption);
    pnSendEIB->setVisible((kindFlags & 1) && (contentFlags & 16));
    pnRecvEIB->setVisible((kindFlags & 2) && (contentFlags & 64));
    editSendCObj->setText(ToQ(noSelection()));
    editRecvCObj->setText(ToQ(noSelection()));
    // isHidden tells whether the panel itself was hidden. isVisible would be false here in any
    // case, because the dialog is not on screen yet.
    const bool showIP = !pnSendEIB->isHidden() || !pnRecvEIB->isHidden();
    pnFolder->setVisible(folderOption);
    editFolder->setText(folderOption ? ToQ(App().GetText("msg", "lib_import_fd")) : QString());
    const bool gui = kindFlags & (16 | 32 | 64);
    // A target of one client (a page's elements, menu items) maps to that
    // client only: shown, not offered for choice.
    const bool fixed = targetClient_ >= 0 && targetClient_ < p.ClientCount();
    pnGui->setVisible(gui || fixed);
    cbClient->setEnabled(!fixed);
    int index = -1;
    if (gui || fixed) {
        cbClient->clear();
        cbClient->addItem(ToQ(noSelection()));
        for (int k = 0; k < p.ClientCount(); ++k)
            cbClient->addItem(ToQ(TQz2Line(p.ClientLines[size_t(k)]).GetStr(3)));
        // Entry 0 is "no selection", so slot n sits at index n + 1: a fixed slot 2 selects index
        // 3. Without a fixed client the first one is preselected, if there is one.
        index = fixed ? targetClient_ + 1 : p.ClientCount() >= 1 ? 1 : 0;
        // With exactly one client there is nothing to choose, so the panel is hidden while that
        // client stays selected.
        pnGui->setVisible(fixed || p.ClientCount() != 1);
        cbClient->setCurrentIndex(index);
    }
    pnVisu->setVisible(kindFlags & 16);
    editVisuBg->setText(ToQ(noSelection()));
    editVisuName->setText(ToQ(App().GetText("msg", "lib_new_visu")));
    rbOldPage->setChecked(true);
    editVisuPage->setText(ToQ(noSelection()));
    pnMenu->setVisible(kindFlags & 32);
    editMenuRoot->setText(ToQ(noSelection()));
    pnQuery->setVisible(kindFlags & 64);
    editQueryRoot->setText(ToQ(noSelection()));
    pnLogic->setVisible(kindFlags & 8);
    editLogName->setText(ToQ(App().GetText("msg", "lib_new_logic")));
    // Called directly because checking rbOldPage need not toggle rbNewPage: if neither was checked
    // before, no signal comes and the fields would keep their old enabled state.
    rbOldPageClick();
    // A fixed client alone makes the GUI tab visible but does not count as a choice, so it does
    // not make that tab the starting one.
    const bool choices = folderOption || gui || (kindFlags & 8);
    const bool showGui = choices || fixed;
    pcData->setTabVisible(pcData->indexOf(tsIP), showIP);
    pcData->setTabVisible(pcData->indexOf(tsGui), showGui);

    const bool same = !source.empty() && source == p.Identity;
    // Each reference once: by type, text and ID (a typed value by its ID text).
    std::unordered_set<std::string> seen;
    for (const std::string& line : text) {
        // The tag body is kept exactly as written, since ApplyMapping rebuilds the whole tag from
        // it. In "<?OBJ X?>" the end mark is at 7, so the body is the 2 characters from position
        // 5. A tag without an end mark stops the search in that line.
        for (size_t s = line.find("<?OBJ"); s != std::string::npos; s = line.find("<?OBJ", s + 5)) {
            const size_t e = line.find("?>", s + 5);
            if (e == std::string::npos)
                break;
            TGlobCopyImpItem it;
            it.tag = line.substr(s + 5, e - s - 5);
            it.type = ParseInt(TagAttr(it.tag, "TYPE")).value_or(0);
            it.idText = TagAttr(it.tag, "ID");
            it.id = ParseInt(it.idText).value_or(0);
            it.text = TagAttr(it.tag, "TEXT");
            it.format = TagAttr(it.tag, "FMT");
            it.key = TagAttr(it.tag, "KEY");
            it.fontName = TagAttr(it.tag, "FN");
            it.fontSize = TagAttr(it.tag, "FS");
            it.fontStyle = TagAttr(it.tag, "FB");
            it.value = TagAttr(it.tag, "ALT") == "10";
            if (it.value)
                it.targetCaption = TagAttr(it.tag, "DATA");
            // The "v" keeps a typed value apart from an object reference with the same type,
            // number and text: "|v7|" against "|7|".
            const std::string identity = std::to_string(it.type) + '|' + (it.value ? "v" + it.idText
                                                                                   : std::to_string(it.id))
                                         + '|' + it.text;
            if (!seen.insert(identity).second)
                continue;
            // Typed values bypass matchItem because it clears targetCaption, which here already
            // holds the DATA attribute.
            if (!it.value)
                matchItem(it, same);
            else
                it.target = -2;
            Items.push_back(std::move(it));
        }
    }
    lvItems->clear();
    // Rows are filled before they join the list, which then takes them in
    // one go and sorts once.
    QList<QTreeWidgetItem*> rows;
    rows.reserve(qsizetype(Items.size()));
    for (size_t k = 0; k < Items.size(); ++k) {
        auto* row = new QTreeWidgetItem();
        fillRow(row, Items[k]);
        // Sorting moves the rows, so a row's position says nothing about its item. This stored
        // index is the only way back into Items.
        row->setText(8, QString::number(k));
        rows.append(row);
    }
    lvItems->addTopLevelItems(rows);
    lvItems->sortItems(1, Qt::AscendingOrder);
    pcData->setCurrentWidget(showIP ? tsIP : choices ? tsGui : tsList);
    settingUp_ = false;
    // Runs the client change once, now that the rows exist and the guard is off. It sets
    // ChosenClient and ClientName and gives the client-bound rows their targets. At index 0 the
    // client is still -1, so those rows stay blank and OK will refuse them.
    if (index >= 0)
        cbClientChange();
}

void TFGlobalCopyIm::SetTargetClient(int slot) { targetClient_ = slot; }

void TFGlobalCopyIm::cbClientChange()
{
    if (settingUp_)
        return;
    const int index = cbClient->currentIndex();
    // Index 1 is slot 0, and index 0 becomes -1 for no client.
    ChosenClient = index - 1;
    ClientName = index >= 1 ? FromQ(cbClient->itemText(index)) : std::string();
    // Choosing the same client again must not throw away targets the user has since picked by
    // hand.
    if (ChosenClient == PrevClient)
        return;
    PrevClient = ChosenClient;
    // Background and page were picked for the previous client, so they are dropped. MenuRoot and
    // QueryRoot are picked without needing a client and stay.
    VisuBg = VisuPage = 0;
    editVisuBg->setText(ToQ(noSelection()));
    editVisuPage->setText(ToQ(noSelection()));
    const bool same = !Source.empty() && Source == Project().Identity;
    for (int r = 0; r < lvItems->topLevelItemCount(); ++r) {
        QTreeWidgetItem* row = lvItems->topLevelItem(r);
        TGlobCopyImpItem& it = Items[size_t(row->text(8).toInt())];
        if (it.value)
            continue; // a typed value stays
        if (isLook(it.type) || it.type == 17501 || it.type == 18001) {
            matchItem(it, same);
            if (it.target < 0) {
                // No same-key look in this client: "no target", which OK accepts.
                it.target = 0;
                it.targetCaption.clear();
            }
        } else {
            continue; // client-independent: the user's choice stays
        }
        row->setText(2, ToQ(it.targetCaption));
        // Writes "0" where fillRow would leave a blank; that difference is what lets OK accept a
        // reference with no target.
        row->setText(5, QString::number(it.target));
    }
}

// Changes only the row, not Items: after Setup the later steps take the target from column 5.
void TFGlobalCopyIm::setTarget(QTreeWidgetItem* row, int id, const std::string& caption)
{
    row->setText(2, ToQ(caption));
    row->setText(5, QString::number(id));
}

// Acts on the current row, from the button, a double click or Enter. Types 89001 to 89004 are
// typed in as text, the others go through the picker.
void TFGlobalCopyIm::btnEditClick()
{
    QTreeWidgetItem* row = lvItems->currentItem();
    if (!row)
        return;
    TGlobCopyImpItem& it = Items[size_t(row->text(8).toInt())];
    const int type = it.type;
    // The offset from 89001 selects the prompt, so 89002 uses entry 1 of both tables. Widening
    // this range means extending the tables too.
    if (type >= 89001 && type <= 89004) {
        static const char* caps[] = {"lib_ipaddr", "lib_ipport", "lib_ipusert", "lib_ippw"};
        static const char* msgs[] = {"lib_ipaddr_msg", "lib_ipport_msg", "lib_ipuser_msg", "lib_ippw_msg"};
        std::string v = FromQ(row->text(2));
        if (!CurrentUi().InputQuery(App().GetText("msg", caps[type - 89001]), App().GetText("msg", msgs[type - 89001]),
                                    v))
            return;
        if (type == 89002 && !ParseInt(Trim(v)))
            return; // a port is a whole number
        row->setText(2, ToQ(v));
        // The text goes into the shown column and into column 5, since for these types the entry
        // is itself the target.
        row->setText(5, ToQ(v));
        return;
    }
    if ((isLook(type) || type == 17501 || type == 18001 || type == 18010) && ChosenClient < 0 && type != 18010) {
        App().ShowMsg("globalcopyim.msg_no_client");
        return;
    }
    if (!picker())
        return;
    const int current = row->text(5).toInt();
    const int id = picker()(this, type, current, ChosenClient, it.format);
    if (id < 1)
        return;
    // An object picked for type 18010 has its caption looked up under type 18001.
    setTarget(row, id, Project().GetObjectCaption(id, type == 18010 ? 18001 : type));
}

// Stops at the first failed check with one message and leaves the dialog open. The rows are
// checked first, then the destination settings.
void TFGlobalCopyIm::btnOkClick()
{
    for (int r = 0; r < lvItems->topLevelItemCount(); ++r) {
        QTreeWidgetItem* row = lvItems->topLevelItem(r);
        const TGlobCopyImpItem& it = Items[size_t(row->text(8).toInt())];
        const std::string target = Trim(FromQ(row->text(5)));
        bool ok;
        if (it.type == 89002) {
            const auto v = ParseInt(target); // a port stays a whole number
            ok = v.has_value();
        } else if (it.value || it.type == 89001) {
            // Only emptiness is refused here, whereas the last branch demands a number of 0 or
            // more: "0" passes, while a blank or "-1" does not.
            ok = !target.empty(); // user names and passwords need not be numbers
        } else {
            const auto v = ParseInt(target);
            ok = v && *v >= 0;
        }
        if (!ok) {
            App().ShowMsg("globalcopyim.msg_obj");
            return;
        }
    }
    // A panel counts only if it is not hidden itself and its tab is shown, so the user is never
    // asked for a field that cannot be reached.
    const bool visu = !pnVisu->isHidden() && pcData->isTabVisible(pcData->indexOf(tsGui));
    if (!pnGui->isHidden() && pcData->isTabVisible(pcData->indexOf(tsGui)) && cbClient->currentIndex() == 0) {
        App().ShowMsg("globalcopyim.msg_no_client");
        return;
    }
    if (visu && rbOldPage->isChecked() && VisuPage <= 0) {
        App().ShowMsg("globalcopyim.msg_no_visupage");
        return;
    }
    if (visu && rbNewPage->isChecked() && Trim(FromQ(editVisuName->text())).empty()) {
        App().ShowMsg("globalcopyim.msg_no_visuname");
        return;
    }
    // A new page needs both a name and a background; an existing page needs only the page ID
    // checked above.
    if (visu && rbNewPage->isChecked() && VisuBg <= 0) {
        App().ShowMsg("globalcopyim.msg_no_visubg");
        return;
    }
    if (!pnLogic->isHidden() && pcData->isTabVisible(pcData->indexOf(tsGui))
        && Trim(FromQ(editLogName->text())).empty()) {
        App().ShowMsg("globalcopyim.msg_no_logname");
        return;
    }
    const bool ip = pcData->isTabVisible(pcData->indexOf(tsIP));
    if (ip && ((!pnSendEIB->isHidden() && SendObject == 0) || (!pnRecvEIB->isHidden() && RecvObject == 0))) {
        App().ShowMsg("globalcopyim.msg_no_cobj1");
        return;
    }
    // InstallImportStepDialog tests this value, so it must be set before the dialog closes.
    Result = 1;
    accept();
}

// Replaces the tags in the caller's own lines, so it belongs after an accepted dialog. Without a
// prior Setup there is no text and nothing happens.
void TFGlobalCopyIm::ApplyMapping()
{
    if (!text_)
        return;
    std::vector<std::pair<std::string, std::string>> reps;
    for (int r = 0; r < lvItems->topLevelItemCount(); ++r) {
        QTreeWidgetItem* row = lvItems->topLevelItem(r);
        // Values go into raw-joined lines: nothing of them may split a field.
        reps.emplace_back("<?OBJ" + FromQ(row->text(6)) + "?>", MaskLineValue(Trim(FromQ(row->text(5)))));
    }
    // One pass per line: each whole tag is looked up (the first row of a tag
    // wins), so the work does not grow with the number of rows.
    TTagReplacements byTag;
    // The map stores pointers to the strings in reps, so reps must be complete before this loop
    // and must not change until the lines are done.
    for (const auto& [from, to] : reps)
        byTag.emplace(from, &to);
    for (std::string& line : *text_)
        if (line.find("<?OBJ") != std::string::npos)
            line = ReplaceWholeTags(line, "<?OBJ", byTag, false);
}

// Enter is consumed even when no row is current. Passed on, it would reach the dialog, where Enter
// can press the default button and close the form.
bool TFGlobalCopyIm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvItems && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (lvItems->currentItem())
                btnEditClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFGlobalCopyIm::btnSendCObjClick()
{
    const int id = picker() ? picker()(this, 11002, SendObject, ChosenClient, {}) : 0;
    if (id > 0) {
        SendObject = id;
        // The button's tag is kept equal to SendObject because the quick address entry copies the
        // tag back into that member.
        SetWidgetTag(btnSendCObj, id);
        editSendCObj->setText(ToQ(Project().GetObjectCaption(id, 11002)));
    }
}

void TFGlobalCopyIm::btnRecvCObjClick()
{
    const int id = picker() ? picker()(this, 11002, RecvObject, ChosenClient, {}) : 0;
    if (id > 0) {
        RecvObject = id;
        SetWidgetTag(btnRecvCObj, id);
        editRecvCObj->setText(ToQ(Project().GetObjectCaption(id, 11002)));
    }
}

void TFGlobalCopyIm::btnDelMenuRootClick()
{
    // 0 stands for no root. btnOkClick does not ask for a menu or query root, so the import can go
    // on without one.
    MenuRoot = 0;
    editMenuRoot->setText(ToQ(noSelection()));
}

void TFGlobalCopyIm::BitBtn1Click()
{
    QueryRoot = 0;
    editQueryRoot->setText(ToQ(noSelection()));
}

// Serves both directions: the fields of the unchecked choice are disabled but keep their contents.
void TFGlobalCopyIm::rbOldPageClick()
{
    const bool old = rbOldPage->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblVisuPage, editVisuPage, btnVisuPage})
        w->setEnabled(old);
    for (QWidget* w : std::initializer_list<QWidget*>{lblVisuName, editVisuName, lblVisuBg, editVisuBg, btnVisuBg})
        w->setEnabled(!old);
}

// Copies the state without checking it, so it relies on btnOkClick having passed. The folder text
// is handed over even if its panel was hidden; folderShown tells the two cases apart.
void TFGlobalCopyIm::FillResult(TImportStepResult& r) const
{
    r.clientIndex = ChosenClient;
    r.clientName = ClientName;
    r.sendObject = SendObject;
    r.recvObject = RecvObject;
    r.folderShown = !pnFolder->isHidden();
    r.folder = FromQ(editFolder->text());
    r.newPage = rbNewPage->isChecked();
    r.visuName = FromQ(editVisuName->text());
    r.visuBackground = VisuBg;
    r.visuPage = VisuPage;
    r.menuRoot = MenuRoot;
    r.queryRoot = QueryRoot;
    r.logicName = FromQ(editLogName->text());
    r.group = cbGroup->isChecked();
    // IDs follow the sorted order of the list, not the order of the tags in the text. Typed values
    // are left out, as they are no object IDs.
    r.mappedIds.clear();
    for (int k = 0; k < lvItems->topLevelItemCount(); ++k) {
        QTreeWidgetItem* row = lvItems->topLevelItem(k);
        if (!Items[size_t(row->text(8).toInt())].value)
            r.mappedIds.push_back(row->text(5).toInt());
    }
}

void InstallImportStepDialog()
{
    SetImportStepDialog([](QWidget* owner, TImportStepRequest& req, TImportStepResult& res) {
        TFGlobalCopyIm dialog(owner);
        // The slot must be set first, because Setup reads it to fix and preselect the client.
        dialog.SetTargetClient(req.clientIndex);
        dialog.Setup(*req.lines, req.groupOption, req.folderOption, req.source, req.contentFlags, req.kindFlags);
        CurrentUi().ShowModal(dialog);
        // On any other outcome neither the result nor the lines have been touched, so the caller
        // still holds the text as it was.
        if (dialog.Result != 1)
            return false;
        dialog.FillResult(res);
        dialog.ApplyMapping();
        return true;
    });
}

} // namespace qz
