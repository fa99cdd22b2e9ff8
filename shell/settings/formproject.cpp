/*
 * Shows the project settings as a page tree beside one group box per page, and writes edits to the
 * open project as they are made, with no OK step. LoadSettings fills the controls while loading_
 * is set, which edit handlers test so as not to store what was just read, and records in
 * lineIndex_ where object lines stand. The Save methods turn controls back into lines through the
 * bind table and replace the recorded line or append one, so LoadSettings has to run before them.
 * The comment text is the exception: it waits for FormClose.
 */
#include "shell/settings/formproject.h"

#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/treehelpers.h"
#include "forms/validators.h"
#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "shell/settings/settingsedits.h"
#include "shell/settings/settingsqueries.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace qz {

namespace {

// The page tree: caption number, parent caption number (0: root), page
// code, help-key index; in display order.
struct PageNode {
    int caption, parent, page, help;
};
// A parent has to stand before its children, because BuildPageTree looks it up among the nodes
// made so far; one not yet made would come back null and put the child at the root. Example: {24,
// 23, 10042, 22} takes the 24th caption, hangs under node 23, shows page 10042 and uses
// kHelpKeys[22], "proj_iptrans".
constexpr PageNode kPageTree[] = {
    {1, 0, 10001, 1},   {2, 1, 10031, 14},  {3, 1, -8, 15},     {4, 3, 10005, 2},   {5, 3, 10023, 13},
    {6, 1, 10006, 3},   {7, 6, 10011, 7},   {8, 6, 10012, 8},   {9, 6, 10010, 6},   {10, 6, 777, 17},
    {11, 10, 10032, 17}, {12, 10, 10034, 18}, {23, 6, 777, 22},  {24, 23, 10042, 22}, {13, 1, 777, 16},
    {14, 13, 10024, 9}, {15, 13, 10009, 4}, {16, 13, 10008, 5}, {17, 1, 777, 21},   {18, 17, 10004, 12},
    {19, 17, -9, 10},   {20, 17, 10002, 11}, {21, 17, 10036, 19}, {22, 17, 10037, 20},
};

// The position counts: the help number of a PageNode indexes this array, so a new key belongs at
// the end. Index 0 is empty and no row of kPageTree uses it.
const char* const kHelpKeys[] = {"",           "proj_set",  "proj_design", "proj_net",   "proj_pin",   "proj_dialin",
                                 "proj_time",  "proj_mail", "proj_ftp",    "proj_sms",   "proj_et",    "proj_state",
                                 "proj_ugrp",  "proj_refresh", "proj_eib", "proj_gui",   "proj_isdn",  "proj_snmp",
                                 "proj_snmp",  "proj_agfeo", "proj_coord", "proj_else",  "proj_iptrans"};

// Memo lines -> field 5: the first line trimmed, every further line after
// "<br/>" unchanged.
std::string commentField(const QString& memo)
{
    const QStringList lines = memo.split('\n');
    if (memo.isEmpty())
        return {};
    // An empty line in between gives two break marks in a row, so blank lines survive the way back
    // in loadObjectLine.
    std::string out = Trim(FromQ(lines.first()));
    for (int i = 1; i < lines.size(); ++i)
        out += "<br/>" + FromQ(lines[i]);
    return out;
}

} // namespace

TFProject::TFProject(QWidget* owner) : QDialog(owner)
{
    setObjectName("FProject");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    MainMenu1 = new QMenuBar(this);
    miFile = MainMenu1->addMenu(QString());
    MarkControl(miFile, "miFile", CtrlKind::MenuItem);
    mnuClose = miFile->addAction(QString());
    MarkControl(mnuClose, "mnuClose", CtrlKind::MenuItem);
    miHelp1 = MainMenu1->addMenu(QString());
    MarkControl(miHelp1, "miHelp1", CtrlKind::MenuItem);
    mnuHelpIdx1 = miHelp1->addAction(QString());
    MarkControl(mnuHelpIdx1, "mnuHelpIdx1", CtrlKind::MenuItem);
    mnuHelp1 = miHelp1->addAction(QString());
    MarkControl(mnuHelp1, "mnuHelp1", CtrlKind::MenuItem);
    mnuHelp1->setShortcut(QKeySequence(Qt::Key_F1));
    layout->setMenuBar(MainMenu1);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    tbClose = ToolBar1->addAction(QString());
    MarkControl(tbClose, "tbClose", CtrlKind::MenuItem);
    tbHelp = ToolBar1->addAction(QString());
    MarkControl(tbHelp, "tbHelp", CtrlKind::MenuItem);
    layout->addWidget(ToolBar1);

    auto* splitter = new QSplitter(this);
    tvData = NewControl<QTreeWidget>(splitter, "tvData", CtrlKind::TreeView);
    tvData->setHeaderHidden(true);
    tvData->setColumnCount(1);
    tvData->setSortingEnabled(false);
    // A page taller or wider than the window scrolls.
    auto* pageScroll = new QScrollArea(splitter);
    pageScroll->setObjectName("sbPages");
    pageScroll->setWidgetResizable(true);
    pageScroll->setFrameShape(QFrame::NoFrame);
    pnPages = new QWidget;
    pnPages->setObjectName("pnPages");
    auto* pageLayout = new QVBoxLayout(pnPages);
    pageScroll->setWidget(pnPages);
    splitter->addWidget(tvData);
    splitter->addWidget(pageScroll);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    resize(860, 600);
    // The designed split; a stored ".tree" width replaces it.
    tvData->setMinimumWidth(160);
    pageScroll->setMinimumWidth(320);
    splitter->setChildrenCollapsible(false);
    tvData->resize(220, tvData->height());
    splitter->setSizes({220, 640});

    // Pages in the order of the page table; each applies its own texts.
    for (QGroupBox* (TFProject::*build)() :
         {&TFProject::buildProjectPage, &TFProject::buildGuiPage, &TFProject::buildClientsPage,
          &TFProject::buildRefreshPage, &TFProject::buildEibPage, &TFProject::buildNetPage,
          &TFProject::buildMailPage, &TFProject::buildFtpPage, &TFProject::buildNtpPage, &TFProject::buildSnmpPage,
          &TFProject::buildTrapPage, &TFProject::buildIpPage, &TFProject::buildSmsPage, &TFProject::buildPinPage,
          &TFProject::buildDialInPage, &TFProject::buildUserPage, &TFProject::buildTimePage,
          &TFProject::buildStatusPage, &TFProject::buildAgfeoPage, &TFProject::buildCoordPage,
          &TFProject::buildElsePage}) {
        // All pages share one layout and start hidden; ShowPage makes one visible, and hidden ones
        // take no space.
        QGroupBox* box = (this->*build)();
        box->hide();
        pageLayout->addWidget(box);
    }
    pageLayout->addStretch();
    // Once all pages exist, so that the page frames get their titles too.
    ApplyFormTexts(this, "project");
    FitHeaderCaptions(this);
    defineBinds();

    RestoreWindowPos("project", this, tvData);
    // Read after RestoreWindowPos, so a stored width is kept; showEvent applies it once the window
    // has its real size.
    treeWidth_ = splitter->sizes().value(0, 220);
    helpKey_ = "project";

    connect(tvData, &QTreeWidget::currentItemChanged, this, [this] { tvDataChange(); });
    tvData->viewport()->installEventFilter(this);
    connect(tbClose, &QAction::triggered, this, [this] { close(); });
    connect(mnuClose, &QAction::triggered, this, [this] { close(); });
    connect(tbHelp, &QAction::triggered, this, [this] { tbHelpClick(); });
    connect(mnuHelp1, &QAction::triggered, this, [this] { tbHelpClick(); });
    connect(mnuHelpIdx1, &QAction::triggered, this, [] { App().ShowHelp("project"); });
    // Has to come last: the filter goes only to controls that exist by now.
    installHelpFilter();
}

TFProject::~TFProject()
{
    // FormDestroy: placement and the page shown last.
    SaveWindowPos("project", this, tvData);
    // BuildPageTree reads this back when no page is asked for. With nothing selected currentPage_
    // is -1, which no tree row has, so the next window opens on the first row.
    Project().SetPropertyInt("project", currentPage_);
}

// --- Store plumbing ------------------------------------------------------------

int TFProject::LineIndexOf(int lineType) const
{
    const auto it = lineIndex_.find(lineType);
    return it == lineIndex_.end() ? -1 : it->second;
}

void TFProject::storeObjectLine(int lineType, const std::string& text)
{
    int& index = lineIndex_.try_emplace(lineType, -1).first->second;
    if (index <= 0 || index >= Project().LineCount())
        index = Project().AddLine(text, true);
    else
        Project().SetLine(index, text);
}

// Builds a whole line from its binds. fieldCount includes the type in field 1, and fields count
// from 1, so field 3 goes to f[2]. A field without a bind is written empty, and a bind beyond
// fieldCount makes at() throw, so the count has to cover the highest bound field.
std::string TFProject::buildBound(int lineType, int fieldCount) const
{
    std::vector<std::string> f(static_cast<size_t>(fieldCount));
    f[0] = std::to_string(lineType);
    if (const auto it = binds_.find(lineType); it != binds_.end())
        for (const Bind& b : it->second) {
            std::string& v = f.at(size_t(b.field - 1));
            switch (b.kind) {
            case 't': v = FromQ(static_cast<QLineEdit*>(b.control)->text()); break;
            case 'c': v = static_cast<QCheckBox*>(b.control)->isChecked() ? "1" : "0"; break;
            // A combo box without a selection writes -1, which loadBound turns back into no
            // selection.
            case 'i': v = std::to_string(static_cast<QComboBox*>(b.control)->currentIndex()); break;
            case 'g': v = std::to_string(WidgetTag(b.control)); break;
            default: v = b.constant; break;
            }
        }
    TQz2Line l;
    for (const std::string& s : f)
        l.AddStr(s);
    return l.GetText();
}

// Counterpart of buildBound for texts, check boxes and combo boxes. Tags ('g') and constants are
// not read here; loadObjectLine sets the button tags itself for the lines that have them.
void TFProject::loadBound(int lineType, const std::string& text)
{
    const TQz2Line l(text);
    const auto it = binds_.find(lineType);
    if (it == binds_.end())
        return;
    for (const Bind& b : it->second) {
        switch (b.kind) {
        case 't': static_cast<QLineEdit*>(b.control)->setText(ToQ(l.GetStr(b.field))); break;
        case 'c': static_cast<QCheckBox*>(b.control)->setChecked(l.GetIntDef(b.field, 0) == 1); break;
        case 'i': {
            auto* combo = static_cast<QComboBox*>(b.control);
            const int i = l.GetIntDef(b.field, 0);
            // An index outside the list clears the selection: with three entries, 5 gives -1,
            // while a missing field counts as 0 and picks the first.
            combo->setCurrentIndex(i >= 0 && i < combo->count() ? i : -1);
            break;
        }
        default: break;
        }
    }
}

bool TFProject::userChanged(QLineEdit* /*edit*/) const
{
    return !loading_;
}

// The mark follows every change; the store only a change by the user
// (textEdited: typing, paste, drop; also when the key filter rewrote it).
void TFProject::onEdit(QLineEdit* edit, std::function<void()> mark, std::function<void()> store)
{
    if (mark)
        connect(edit, &QLineEdit::textChanged, this, [mark] { mark(); });
    if (store)
        connect(edit, &QLineEdit::textEdited, this, [this, edit, store] {
            if (userChanged(edit))
                store();
        });
}

void TFProject::commonEdit(QLineEdit* edit, std::function<void()> mark)
{
    onEdit(edit, std::move(mark), [this] { SaveCommonSettings(); });
}

// toggled also comes from setChecked in code, and nothing is held back here, so a handler that
// stores has to test loading_ itself, as cbUseCmdClick does.
void TFProject::onCheck(QCheckBox* box, std::function<void()> handler)
{
    connect(box, &QCheckBox::toggled, this, [handler] { handler(); });
}

void TFProject::setObjectTag(QPushButton* button, QLineEdit* edit, int id)
{
    // The button carries the object number as its tag; the edit only shows the caption. buildBound
    // reads the tag for a 'g' bind.
    SetWidgetTag(button, id);
    edit->setText(ToQ(Project().GetObjectCaption(id, 11002)));
}

void TFProject::MarkSettingsChanged(int /*lineType*/)
{
    Project().AddHistory(1, 99001, -1);
    Project().SetModified();
}

// --- Writers ---------------------------------------------------------------------

void TFProject::SaveCommonSettings()
{
    // All lines of the group are rebuilt from the controls, changed or not. Controls that were not
    // loaded would replace stored values with blanks.
    TQz2Project& p = Project();
    p.ServerAddress = FromQ(editQzIP->text());
    p.NetMask = FromQ(editNetMask->text());
    p.NetworkType = cboNetTyp->currentIndex();
    p.SetSettingsLine(10006, buildBound(10006, 34));
    {
        // No bind kind covers a list box, so its entries are joined with colons and added after
        // the 11 bound fields as field 12: 11 and 22 become 11:22, an empty list an empty field.
        TQz2Line l(buildBound(10008, 11));
        std::string numbers;
        for (int i = 0; i < lbDialInNo->count(); ++i)
            numbers += (i ? ":" : "") + FromQ(lbDialInNo->item(i)->text());
        l.AddStr(numbers);
        p.SetSettingsLine(10008, l.GetText());
    }
    p.SetSettingsLine(10010, buildBound(10010, 11));
    {
        TQz2Line l(buildBound(10009, 6));
        // Field 7 stores the shown language text, not the index, so it does not depend on the
        // order of the list.
        l.AddStr(FromQ(cbPinLang->currentText()));
        p.SetSettingsLine(10009, l.GetText());
    }
    p.SetSettingsLine(10011, buildBound(10011, 13));
    p.SetSettingsLine(10012, buildBound(10012, 12));
    p.SetSettingsLine(10013, buildBound(10013, 12));
    p.SetSettingsLine(10020, buildBound(10020, 4));
    // From here on the lines sit among the project's object lines, so they go through lineIndex_
    // and are appended when the project has none yet.
    storeObjectLine(10021, buildBound(10021, 7));
    storeObjectLine(10022, buildBound(10022, 6));
    storeObjectLine(10002, buildBound(10002, 30));
    MarkSettingsChanged(10006);
}

void TFProject::SaveBusInterface() { storeObjectLine(10030, buildBound(10030, 11)); }
void TFProject::SaveRemoteBusAccess() { storeObjectLine(10031, buildBound(10031, 16)); }
void TFProject::SaveRemoteAddress() { storeObjectLine(10040, buildBound(10040, 5)); }

void TFProject::SaveSnmpAgent()
{
    storeObjectLine(10032, buildBound(10032, 8));
    MarkSettingsChanged(10032);
}

void TFProject::SaveSnmpTrap()
{
    storeObjectLine(10034, buildBound(10034, 11));
    MarkSettingsChanged(10034);
}

void TFProject::SaveDelays()
{
    storeObjectLine(10035, buildBound(10035, 8));
    MarkSettingsChanged(10035);
}

void TFProject::SaveTelephoneLink()
{
    storeObjectLine(10036, buildBound(10036, 8));
    MarkSettingsChanged(10036);
}

void TFProject::SaveCoordinates()
{
    storeObjectLine(10037, buildBound(10037, 7));
    MarkSettingsChanged(10037);
}

void TFProject::SaveIsdnGuard()
{
    storeObjectLine(10041, buildBound(10041, 9));
    MarkSettingsChanged(10041);
}

// --- Loading ---------------------------------------------------------------------

void TFProject::LoadSettings(int pageCode)
{
    TQz2Project& p = Project();
    // Set before the first control is touched and cleared after the last one is filled; otherwise
    // filling the memo and the check boxes would mark the project as changed.
    loading_ = true;
    commentChanged_ = false;
    lineIndex_.clear();
    smsSlots_ = {};
    editProjCaption->setText(ToQ(p.Caption));
    cbUseCmd->setChecked(p.CommandsFlag);
    memComment->clear();
    editRemoteAddr->clear();
    for (QTreeWidget* list : {lvRefresh, lvGWList, lvSnmp, lvTrans, lvClients})
        list->clear();
    lbDialInNo->clear();

    for (int i = 1; i < p.LineCount(); ++i) {
        const std::string& text = p.Lines[size_t(i)];
        if (!text.empty())
            loadObjectLine(i, p.IDIndex.GetType(i), text);
    }

    if (lvRefresh->topLevelItemCount() > 0)
        lvRefresh->setCurrentItem(lvRefresh->topLevelItem(0));
    cbUseUserGrp->setChecked(p.UserGroupsFlag);
    UpdateUserGroupControls();
    for (int c = 1; c <= int(p.ClientLines.size()); ++c)
        AddClientRow(c);
    UpdateListButtons();
    cbUseSMS->setChecked(p.SmsFlag);
    UpdateSmsControls();
    ShowSmsSlot(0);

    loadNetworkPage();
    // A second pass, as loadObjectLine has no case for 10007 and skips those lines.
    for (int i = 1; i < p.LineCount(); ++i)
        if (p.IDIndex.GetType(i) == 10007 && !p.Lines[size_t(i)].empty())
            addGatewayRow(p.Lines[size_t(i)], i);
    UpdateListButtons();

    loadDialInPage();
    {
        const std::string ntp = p.GetSettingsLine(10010);
        cbNtpAllow->setChecked(TQz2Line(ntp).GetIntDef(3, 0) == 1);
        cbNtpAllowClick();
        // Last, so that bound fields end up with the stored values whatever the click handler did
        // to them.
        loadBound(10010, ntp);
    }
    for (int g = 0; g < TQz2Project::kGroupCount; ++g) {
        lbUserGrp->item(g)->setText(ToQ(MaskPathChars(p.GuiGroupNames[size_t(g)])));
        lbListUGrp->item(g)->setText(ToQ(MaskPathChars(p.ListGroupNames[size_t(g)])));
    }
    loadPinLanguages();
    cbUseEMail->setChecked(p.EmailFlag);
    loadBound(10011, p.GetSettingsLine(10011));
    UpdateMailControls();
    cbUseFTP->setChecked(p.FtpFlag);
    loadBound(10012, p.GetSettingsLine(10012));
    loadBound(10013, p.GetSettingsLine(10013));
    UpdateFtpControls();
    loadBound(10020, p.GetSettingsLine(10020));

    UpdateNetDependentControls();

    loading_ = false;
    BuildPageTree(pageCode);
    tvData->expandAll();
    // No stored or dragged width cuts a page caption.
    const int scrollBar = tvData->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tvData);
    // QTreeView narrows sizeHintForColumn to protected; through the base class it is public, and
    // the virtual call still reaches the tree's version.
    const int widest = static_cast<const QAbstractItemView*>(tvData)->sizeHintForColumn(0);
    // With a widest caption of 200, a frame of 1 and a scroll bar of 16 this gives 200 + 2 + 16 +
    // 4 = 222; narrow captions keep the 160.
    tvData->setMinimumWidth(std::max(160, widest + 2 * tvData->frameWidth() + scrollBar + 4));
}

// Types with one set of controls record their index in lineIndex_ so that a later save replaces
// the line; should two such lines exist, the later one wins. Types that can repeat (10023, 10033,
// 10042) become list rows instead, and 10024 goes to a numbered slot. Types without a case are
// skipped.
void TFProject::loadObjectLine(int index, int type, const std::string& text)
{
    const TQz2Line l(text);
    switch (type) {
    case 10002:
        lineIndex_[type] = index;
        for (int n = 0; n < kStatusCount; ++n) {
            // Status n has its object in field 3 + n and its caption under reference n + 1: the
            // first uses field 3 and reference 1.
            SetWidgetTag(btnStatus[size_t(n)], l.GetIntDef(3 + n, 0));
            editStatus[size_t(n)]->setText(ToQ(Project().GetRefCaption(index, n + 1)));
        }
        break;
    case 10021:
        lineIndex_[type] = index;
        cbDateRecv->setChecked(l.GetIntDef(3, 0) == 1);
        setObjectTag(btnDateObj, editDateObj, l.GetIntDef(4, 0));
        setObjectTag(btnTimeObj, editTimeObj, l.GetIntDef(5, 0));
        loadBound(type, text);
        cbDateRecvClick();
        break;
    case 10022:
        lineIndex_[type] = index;
        cbDateSend->setChecked(l.GetIntDef(3, 0) == 1);
        setObjectTag(btnDateSendObj, editDateSendObj, l.GetIntDef(4, 0));
        setObjectTag(btnTimeSendObj, editTimeSendObj, l.GetIntDef(5, 0));
        loadBound(type, text);
        cbDateSendClick();
        break;
    case 10024: {
        const int slot = l.GetIntDef(2, 0);
        // Slots count from 1 in the line and from 0 in the array; a number out of range is passed
        // over. A later line with the same slot replaces the earlier one.
        if (slot >= 1 && slot <= kSmsSlots)
            smsSlots_[size_t(slot - 1)] = SmsSlot{index, l.GetStr(3), l.GetIntDef(4, 0), l.GetStr(5)};
        break;
    }
    case 10025:
        lineIndex_[type] = index;
        loadBound(type, text);
        break;
    case 10030:
        lineIndex_[type] = index;
        loadBound(type, text);
        cbInterfaceChange();
        cbMaxTrafficClick();
        break;
    case 10031:
        lineIndex_[type] = index;
        loadBound(type, text);
        // loadBound does not read tags, so the object numbers from fields 13 and 14 are put on the
        // buttons here.
        SetWidgetTag(btnIEtsObj1, l.GetIntDef(13, 0));
        SetWidgetTag(btnIEtsObj2, l.GetIntDef(14, 0));
        editIEtsObj1->setText(ToQ(Project().GetRefCaption(index, 1)));
        editIEtsObj2->setText(ToQ(Project().GetRefCaption(index, 2)));
        cbAllowIEtsClick();
        break;
    case 10032:
        lineIndex_[type] = index;
        loadBound(type, text);
        cbAllowSnmpClick();
        break;
    case 10033: addSnmpRow(text, index); break;
    case 10034:
        lineIndex_[type] = index;
        loadBound(type, text);
        cbAllowSnmpTrapClick();
        break;
    case 10035:
    case 10037:
    case 10040:
    case 10041:
        lineIndex_[type] = index;
        loadBound(type, text);
        break;
    case 10036:
        lineIndex_[type] = index;
        loadBound(type, text);
        cbAllowAgfeoClick();
        break;
    case 10039: {
        lineIndex_[type] = index;
        QString shown = ToQ(l.GetStr(5));
        // Reverses commentField; the break mark is accepted in capitals too.
        shown.replace("<br/>", "\n", Qt::CaseInsensitive);
        memComment->setPlainText(shown);
        break;
    }
    case 10023: {
        auto* row = new QTreeWidgetItem(lvRefresh);
        FillRefreshRow(row, text, index);
        break;
    }
    case 10042: {
        auto* row = new QTreeWidgetItem(lvTrans);
        FillTranslationRow(row, index);
        break;
    }
    default: break;
    }
}

// --- Page tree --------------------------------------------------------------------

QTreeWidgetItem* TFProject::AddPageNode(QTreeWidgetItem* parent, const std::string& caption, int helpIndex,
                                        int pageCode)
{
    TQz2TreeNode* node = parent ? new TQz2TreeNode(parent) : new TQz2TreeNode(tvData);
    node->setText(0, ToQ(caption));
    TQz2Item* item = node->NewItem();
    item->id = pageCode;
    item->extra = helpIndex;
    node->setExpanded(true);
    return node;
}

void TFProject::BuildPageTree(int pageCode)
{
    {
        // Without the block, clearing could run tvDataChange with no item and reset currentPage_
        // to -1.
        QSignalBlocker block(tvData);
        tvData->clear();
    }
    helpKeys_.assign(std::begin(kHelpKeys), std::end(kHelpKeys));
    const std::vector<std::string> captions = SplitTokens(App().GetText("project", "tree"), '|');
    std::map<int, QTreeWidgetItem*> byCaption;
    std::vector<QTreeWidgetItem*> order;
    {
        QSignalBlocker block(tvData);
        for (const PageNode& n : kPageTree) {
            // A text with too few captions gives blank rows rather than a read past the end.
            const std::string caption = size_t(n.caption) <= captions.size() ? captions[size_t(n.caption - 1)] : "";
            QTreeWidgetItem* parent = n.parent ? byCaption[n.parent] : nullptr;
            QTreeWidgetItem* node = AddPageNode(parent, caption, n.help, n.page);
            byCaption[n.caption] = node;
            order.push_back(node);
        }
    }
    // 0 asks for the page shown last; without a stored one it is 10001.
    const int wanted = pageCode != 0 ? pageCode : Project().GetPropertyIntDef("project", 10001);
    QTreeWidgetItem* select = order.front();
    // The first match wins, as several rows share code 777; an unknown code leaves the first row
    // selected.
    for (QTreeWidgetItem* node : order)
        if (NodeItem(node)->id == wanted) {
            select = node;
            break;
        }
    tvData->setCurrentItem(select);
    // setCurrentItem stays silent when the row is already current; this call makes sure the page
    // is shown. Running twice shows the same page.
    tvDataChange();
}

void TFProject::ShowPage(int pageCode)
{
    for (auto& [code, box] : pages)
        box->setVisible(false);
    // The "no settings" box is in no page map entry of its own.
    gbElse->setVisible(false);
    QGroupBox* shown = nullptr;
    if (pageCode == 777)
        shown = gbElse;
    else if (const auto it = pages.find(pageCode); it != pages.end())
        shown = it->second;
    if (shown)
        shown->setVisible(true);
}

void TFProject::tvDataChange()
{
    const TQz2Item* item = NodeItem(tvData->currentItem());
    if (!item) {
        // No row selected: no page is shown and -1 is remembered, while helpKey_ keeps its last
        // value.
        currentPage_ = -1;
        for (auto& [code, box] : pages)
            box->setVisible(false);
        gbElse->setVisible(false);
        return;
    }
    currentPage_ = item->id;
    ShowPage(currentPage_);
    if (item->extra >= 0 && size_t(item->extra) < helpKeys_.size())
        helpKey_ = helpKeys_[size_t(item->extra)];
    App().FollowHelp(helpKey_);
}

void TFProject::tvDataMouseDown(QTreeWidgetItem* node)
{
    if (!node) {
        tvData->setCurrentItem(nullptr);
        tvData->clearSelection();
        tvDataChange();
        return;
    }
    tvData->setCurrentItem(node);
}

void TFProject::tbHelpClick()
{
    App().ShowHelp(helpKey_);
}

bool TFProject::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tvData->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        tvDataMouseDown(tvData->itemAt(me->position().toPoint()));
        // The press ends here: tvDataMouseDown does the selecting, and the tree's own press
        // handling does not run.
        return true;
    }
    if (event->type() == QEvent::FocusIn) {
        // EnterField / EnterLvField: the help viewer follows the control.
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && !w->objectName().isEmpty()) {
            // On focus these two lists get their first row as current if they have none; the count
            // test leaves an empty list alone.
            if (auto* list = qobject_cast<QTreeWidget*>(w); list && (list == lvClients || list == lvGWList) &&
                                                            !list->currentItem() && list->topLevelItemCount() > 0)
                list->setCurrentItem(list->topLevelItem(0));
            App().FollowHelp(helpKey_, FromQ(w->objectName()));
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFProject::installHelpFilter()
{
    // The viewport has the filter already. Controls without a name are left out because
    // eventFilter would not report them to the help.
    for (QWidget* w : findChildren<QWidget*>())
        if (w != tvData->viewport() && !w->objectName().isEmpty() && w->focusPolicy() != Qt::NoFocus)
            w->installEventFilter(this);
}

// --- Project, GUI and "else" pages ---------------------------------------------------

QGroupBox* TFProject::buildProjectPage()
{
    gbProject = NewControl<QGroupBox>(pnPages, "gbProject", CtrlKind::GroupBox);
    // The key has to equal the page code in kPageTree, or ShowPage finds nothing to show.
    pages[10001] = gbProject;
    auto* l = new QVBoxLayout(gbProject);
    l->addWidget(NewControl<QLabel>(gbProject, "lblProjCaption", CtrlKind::Label));
    editProjCaption = NewSettingsEdit(gbProject, "editProjCaption");
    l->addWidget(editProjCaption);
    l->addWidget(NewControl<QLabel>(gbProject, "lblComment", CtrlKind::Label));
    memComment = new TCommentMemo(gbProject);
    MarkControl(memComment, "memComment", CtrlKind::Memo);
    l->addWidget(memComment);
    l->addWidget(NewControl<QLabel>(gbProject, "lblRemoteAddr", CtrlKind::Label));
    editRemoteAddr = NewSettingsEdit(gbProject, "editRemoteAddr");
    l->addWidget(editRemoteAddr);
    ApplyFormTexts(gbProject, "project");

    connect(editProjCaption, &QLineEdit::textEdited, this, [this] {
        if (!userChanged(editProjCaption))
            return;
        Project().Caption = FromQ(editProjCaption->text());
        // The caption's own entry, then the settings entry: each change adds
        // two rows, so the caption's history stays visible.
        Project().AddHistory(0, 99001, -1);
        MarkSettingsChanged(10001);
    });
    connect(memComment, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged comes from changes in code as well, so without this test the clear and
        // setPlainText during LoadSettings would mark the project as changed.
        if (loading_)
            return;
        // Only noted here; the text itself is stored by storeCommentAtClose.
        commentChanged_ = true;
        MarkSettingsChanged(10039);
    });
    onEdit(editRemoteAddr, nullptr, [this] { SaveRemoteAddress(); });
    return gbProject;
}

QGroupBox* TFProject::buildGuiPage()
{
    gbGui = NewControl<QGroupBox>(pnPages, "gbGui", CtrlKind::GroupBox);
    pages[-8] = gbGui;
    auto* l = new QVBoxLayout(gbGui);
    cbUseCmd = NewControl<QCheckBox>(gbGui, "cbUseCmd", CtrlKind::CheckBox);
    l->addWidget(cbUseCmd);
    ApplyFormTexts(gbGui, "project");
    onCheck(cbUseCmd, [this] { cbUseCmdClick(); });
    return gbGui;
}

void TFProject::cbUseCmdClick()
{
    if (loading_)
        return;
    // Commands cannot be switched off while CheckOldCommands returns true. The box is set back
    // with its signals blocked, as otherwise this handler would run again inside itself;
    // CommandsFlag is then written as true.
    if (!cbUseCmd->isChecked() && Project().CheckOldCommands()) {
        QSignalBlocker block(cbUseCmd);
        cbUseCmd->setChecked(true);
        App().ShowMsg("msg.cmd_used");
    }
    Project().CommandsFlag = cbUseCmd->isChecked();
    MarkSettingsChanged(10001);
}

QGroupBox* TFProject::buildElsePage()
{
    gbElse = NewControl<QGroupBox>(pnPages, "gbElse", CtrlKind::GroupBox);
    auto* l = new QVBoxLayout(gbElse);
    l->addWidget(NewControl<QLabel>(gbElse, "lblNoSettings", CtrlKind::Label));
    ApplyFormTexts(gbElse, "project");
    return gbElse;
}

// --- Closing ---------------------------------------------------------------------------

void TFProject::storeCommentAtClose()
{
    // Leaves an untouched comment line exactly as it was, even where writing it back would have
    // trimmed it.
    if (!commentChanged_)
        return;
    TQz2Project& p = Project();
    p.Comment = FromQ(memComment->toPlainText());
    // A project without a comment line gets one here rather than losing
    // what was typed.
    TQz2Line l(LineIndexOf(10039) > 0 ? p.GetLine(LineIndexOf(10039)) : std::string("10039|0|0|0|"));
    // A stored line may have fewer than five fields; padding makes sure field 5 exists before it
    // is set.
    l.PadTo(5, "");
    l.SetStr(5, commentField(memComment->toPlainText()));
    storeObjectLine(10039, l.GetText());
    commentChanged_ = false;
}

void TFProject::FormClose()
{
    if (closed_)
        return;
    closed_ = true;
    storeCommentAtClose();
}

void TFProject::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show sets the split; treeWidth_ is 0 afterwards, so a width dragged by the
    // user survives hiding and showing.
    if (treeWidth_ <= 0)
        return;
    auto* splitter = qobject_cast<QSplitter*>(tvData->parentWidget());
    const int width = std::max(treeWidth_, tvData->minimumWidth());
    // In a splitter 860 wide with a handle of 5, a tree of 220 leaves 635 for the pages.
    splitter->setSizes({width, std::max(1, splitter->width() - splitter->handleWidth() - width)});
    treeWidth_ = 0;
}

void TFProject::closeEvent(QCloseEvent* event)
{
    FormClose();
    QDialog::closeEvent(event);
}

} // namespace qz
