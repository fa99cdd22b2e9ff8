#include "editors/clientpages/formquery.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/clientpages/queryentry.h"
#include "editors/clientpages/querylines.h"
#include "editors/clientpages/queryrules.h"
#include "forms/controls.h"
#include "forms/pickers.h"
#include "forms/projecttree.h"
#include "forms/treehelpers.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz {

namespace {

using menu::TClientRecord;

int queryImage(int kind) { return kind == menu::kPage ? 1 : 8; }

const TItemTreeTypes& queryTypes()
{
    static const TItemTreeTypes t = [] {
        TItemTreeTypes x;
        x.itemType = kQueryItemLine;
        x.templateType = kQueryTemplateLine;
        x.section = "query";
        x.helpKey = "query";
        for (int k = 0; k < menu::kKindCount; ++k)
            x.kinds.push_back({k, menu::KindEntry(k)});
        x.pageKind = menu::kPage;
        x.image = queryImage;
        return x;
    }();
    return t;
}

QLineEdit* edit(QWidget* parent, const char* name) { return NewControl<QLineEdit>(parent, name, CtrlKind::Edit); }
QLabel* label(QWidget* parent, const char* name) { return NewControl<QLabel>(parent, name, CtrlKind::Label); }
QPushButton* button(QWidget* parent, const char* name)
{
    auto* b = NewControl<QPushButton>(parent, name, CtrlKind::Button);
    b->setAutoDefault(false);
    return b;
}
QWidget* page(const char* name)
{
    auto* w = new QWidget;
    MarkControl(w, name, CtrlKind::TabSheet);
    return w;
}

// The object a single-ID kind names at menu field 20, and its picker.
struct TTarget {
    int kind, type;
    std::string_view picker;
};
constexpr TTarget kTargets[] = {{menu::kTimer, 14010, picker::kTimer},
                                {menu::kVacation, 14020, picker::kVacationCalendar},
                                {menu::kCamera, 15000, picker::kCamera},
                                {menu::kGraph, 16200, picker::kDataArchive},
                                {menu::kCamArchive, 16100, picker::kCameraArchive},
                                {menu::kMsgArchive, 16300, picker::kMessageArchive},
                                {menu::kTimerEx, 14030, picker::kExtendedTimer}};

const TTarget* targetOf(int kind)
{
    for (const TTarget& t : kTargets)
        if (t.kind == kind)
            return &t;
    return nullptr;
}

} // namespace

TFQuery::TFQuery(QWidget* owner) : TItemTreeEditor(queryTypes(), owner)
{
    MarkControl(this, "FQuery");
    buildPages();
    FinishLayout();
    TQz2Project& p = Project();
    for (int i = 0; i < clbUserGrp->count() && i < TQz2Project::kGroupCount; ++i)
        clbUserGrp->item(i)->setText(ToQ(p.GuiGroupNames[size_t(i)]));
}

void TFQuery::buildPages()
{
    // Texts: the page kind and caption, the entry object, the per-client texts.
    tsTxt = page("tsTxt");
    pnTop = new QWidget(tsTxt);
    MarkControl(pnTop, "pnTop", CtrlKind::Other);
    imgTyp = NewControl<QLabel>(pnTop, "imgTyp", CtrlKind::Other);
    lblCaption = label(pnTop, "lblCaption");
    pnPageTyp = NewControl<QLabel>(pnTop, "pnPageTyp", CtrlKind::Other);
    editCaption = edit(pnTop, "editCaption");
    btnSetText = button(pnTop, "btnSetText");
    btnSetText->setText("->");
    {
        auto* g = new QGridLayout(pnTop);
        g->setContentsMargins(0, 0, 0, 0);
        g->addWidget(imgTyp, 0, 0);
        g->addWidget(pnPageTyp, 0, 1, 1, 2);
        g->addWidget(lblCaption, 1, 0);
        g->addWidget(editCaption, 1, 1);
        g->addWidget(btnSetText, 1, 2);
    }
    pnObj = new QWidget(tsTxt);
    MarkControl(pnObj, "pnObj", CtrlKind::Other);
    entryObject = new TQueryEntryObject(pnObj, nullptr);
    (new QVBoxLayout(pnObj))->addWidget(entryObject);
    pnObj->layout()->setContentsMargins(0, 0, 0, 0);
    pnText = new QWidget(tsTxt);
    MarkControl(pnText, "pnText", CtrlKind::Other);
    tabClient = NewControl<QTabBar>(pnText, "tabClient", CtrlKind::Other);
    tabClient->setExpanding(false);
    auto* gbData = NewControl<QGroupBox>(pnText, "gbData", CtrlKind::GroupBox);
    auto* gbTitle = NewControl<QGroupBox>(pnText, "gbTitle", CtrlKind::GroupBox);
    editText1 = edit(gbData, "editText1");
    editZeile2S = edit(gbData, "editZeile2S");
    editTitel1 = edit(gbTitle, "editTitel1");
    editTitel2S = edit(gbTitle, "editTitel2S");
    {
        auto* f = new QFormLayout(gbData);
        f->addRow(label(gbData, "lblText1"), editText1);
        f->addRow(label(gbData, "lblZeile2"), editZeile2S);
        auto* t = new QFormLayout(gbTitle);
        t->addRow(label(gbTitle, "lblTitel1"), editTitel1);
        t->addRow(label(gbTitle, "lblTitel2"), editTitel2S);
        auto* v = new QVBoxLayout(pnText);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(tabClient);
        v->addWidget(gbData);
        v->addWidget(gbTitle);
        v->addStretch();
    }
    {
        auto* v = new QVBoxLayout(tsTxt);
        v->addWidget(pnTop);
        v->addWidget(pnObj);
        v->addWidget(pnText, 1);
    }

    // User groups and the command list.
    tsUser = page("tsUser");
    clbUserGrp = NewControl<QListWidget>(tsUser, "clbUserGrp", CtrlKind::Other);
    for (int n = 0; n < TQz2Project::kGroupCount; ++n) {
        auto* item = new QListWidgetItem(clbUserGrp);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    btnAllGrp = button(tsUser, "btnAllGrp");
    btnNoGrp = button(tsUser, "btnNoGrp");
    {
        auto* v = new QVBoxLayout(tsUser);
        v->addWidget(clbUserGrp, 1);
        auto* h = new QHBoxLayout;
        h->addWidget(btnAllGrp);
        h->addWidget(btnNoGrp);
        v->addLayout(h);
    }
    tsCmd = page("tsCmd");
    lvCmd = NewControl<QTreeWidget>(tsCmd, "lvCmd", CtrlKind::ListView);
    lvCmd->setColumnCount(2);
    lvCmd->setColumnHidden(1, true);
    lvCmd->setRootIsDecorated(false);
    btnAddCmd = button(tsCmd, "btnAddCmd");
    btnEditCmd = button(tsCmd, "btnEditCmd");
    btnDelCmd = button(tsCmd, "btnDelCmd");
    {
        auto* v = new QVBoxLayout(tsCmd);
        v->addWidget(lvCmd, 1);
        auto* h = new QHBoxLayout;
        for (QWidget* w : {btnAddCmd, btnEditCmd, btnDelCmd})
            h->addWidget(w);
        v->addLayout(h);
    }

    // The fields of the kind.
    tsKind = page("tsKind");
    editTarget = edit(tsKind, "editTarget");
    editTarget->setReadOnly(true);
    btnTarget = button(tsKind, "btnTarget");
    editKObjWert = edit(tsKind, "editKObjWert");
    editKObjWert->setReadOnly(true);
    btnKObjWert = button(tsKind, "btnKObjWert");
    editValMin = edit(tsKind, "editValMin");
    editValMax = edit(tsKind, "editValMax");
    editValUnit = edit(tsKind, "editValUnit");
    editValKomma = edit(tsKind, "editValKomma");
    cbMonth = NewControl<QComboBox>(tsKind, "cbMonth", CtrlKind::ComboBox);
    {
        auto* f = new QFormLayout(tsKind);
        auto pair = [](QLineEdit* e, QPushButton* b) {
            auto* h = new QHBoxLayout;
            h->addWidget(e, 1);
            h->addWidget(b);
            return h;
        };
        f->addRow(label(tsKind, "lblTarget"), pair(editTarget, btnTarget));
        f->addRow(label(tsKind, "lblKObjWert"), pair(editKObjWert, btnKObjWert));
        f->addRow(label(tsKind, "lblValMin"), editValMin);
        f->addRow(label(tsKind, "lblValMax"), editValMax);
        f->addRow(label(tsKind, "lblValUnit"), editValUnit);
        f->addRow(label(tsKind, "lblValKomma"), editValKomma);
        f->addRow(label(tsKind, "lblMonth"), cbMonth);
    }
    for (QWidget* w : {tsTxt, tsUser, tsCmd, tsKind})
        pcData->addTab(w, QString());
    for (QLineEdit* e : {editCaption, editText1, editZeile2S, editTitel1, editTitel2S, editValMin, editValMax,
                         editValUnit, editValKomma})
        InstallKeyFilter(e);

    connect(editCaption, &QLineEdit::textEdited, this, [this] {
        item_.caption = FromQ(editCaption->text());
        if (QTreeWidgetItem* n = SelectedNode(); n && SelectedItem())
            n->setText(0, editCaption->text());
        Store();
    });
    connect(btnSetText, &QPushButton::clicked, this, [this] {
        editText1->setText(editCaption->text());
        storeText(TClientRecord::kLineText1, editText1);
    });
    connect(tabClient, &QTabBar::currentChanged, this, [this] { showClient(); });
    const std::pair<QLineEdit*, int> texts[] = {{editText1, TClientRecord::kLineText1},
                                                {editZeile2S, TClientRecord::kLineText2},
                                                {editTitel1, TClientRecord::kTitleText1},
                                                {editTitel2S, TClientRecord::kTitleText2}};
    for (const auto& [e, sub] : texts)
        connect(e, &QLineEdit::textEdited, this, [this, e = e, sub = sub] { storeText(sub, e); });
    entryObject->onChanged = [this](int id) {
        entry_ = id;
        Store();
    };
    connect(clbUserGrp, &QListWidget::itemChanged, this, [this] {
        if (loading_)
            return;
        int mask = 0;
        for (int n = 0; n < clbUserGrp->count(); ++n)
            if (clbUserGrp->item(n)->checkState() == Qt::Checked)
                mask |= 1 << n;
        item_.mask = mask;
        Store();
    });
    for (auto [b, on] : {std::pair{btnAllGrp, true}, std::pair{btnNoGrp, false}})
        connect(b, &QPushButton::clicked, this, [this, on = on] {
            loading_ = true;
            for (int n = 0; n < clbUserGrp->count(); ++n)
                clbUserGrp->item(n)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            loading_ = false;
            item_.mask = on ? 0xFFFF : 0;
            Store();
        });

    connect(btnAddCmd, &QPushButton::clicked, this, [this] {
        if (!SelectedItem())
            return;
        TQz2Project& p = Project();
        const int index = p.NewCommand(kQueryCommandLine, item_.id, 0);
        if (index < 0)
            return;
        auto* r = new QTreeWidgetItem(lvCmd);
        FillCommandListRow(p, r, index);
        lvCmd->setCurrentItem(r);
    });
    auto editRow = [this] {
        if (EditCommandOfRow(Project(), lvCmd))
            Project().SetModifiedWithHistory(kQueryItemLine, item_.id);
    };
    connect(btnEditCmd, &QPushButton::clicked, this, editRow);
    connect(lvCmd, &QTreeWidget::itemDoubleClicked, this, editRow);
    connect(btnDelCmd, &QPushButton::clicked, this, [this] {
        if (QTreeWidgetItem* r = lvCmd->currentItem())
            DeleteCommandItemAt(Project(), r, 1);
    });

    connect(btnTarget, &QPushButton::clicked, this, [this] { pickTarget(); });
    connect(btnKObjWert, &QPushButton::clicked, this, [this] {
        if (item_.kind != menu::kValue)
            return;
        std::vector<int> v{item_.FieldInt(20), -1, -1};
        if (!Picker(picker::kCommObject)(this, v) || v[0] <= 0)
            return;
        item_.SetField(20, v[0]);
        editKObjWert->setText(ToQ(Project().GetObjectCaption(v[0], 11002)));
        Store();
    });
    const std::pair<QLineEdit*, int> values[] = {
        {editValMin, 21}, {editValMax, 22}, {editValUnit, 23}, {editValKomma, 24}};
    for (const auto& [e, field] : values) {
        connect(e, &QLineEdit::textEdited, this, [this, e = e, field = field] {
            if (item_.kind != menu::kValue)
                return;
            item_.Field(field) = FromQ(e->text());
            Store();
        });
        if (field != 23)
            connect(e, &QLineEdit::textChanged, this, [e = e] { MarkEditNumber(e); });
    }
    connect(cbMonth, &QComboBox::currentIndexChanged, this, [this](int month) {
        if (loading_ || item_.kind != menu::kHoliday || month < 0)
            return;
        item_.SetField(20, month);
        Store();
    });
}

void TFQuery::Setup(int id)
{
    TQz2Project& p = Project();
    loading_ = true;
    while (tabClient->count() > 0)
        tabClient->removeTab(0);
    for (int s = 0; s < std::min(p.ClientCount(), menu::kClientSlots); ++s)
        tabClient->addTab(ToQ(p.Clients[size_t(s)].caption.empty() ? TQz2Line(p.ClientLines[size_t(s)]).GetStr(3)
                                                                    : p.Clients[size_t(s)].caption));
    loading_ = false;
    SetupTree(id);
}

std::string TFQuery::NewItemLine(int kind, int parentId, int mask, int& newId)
{
    return MenuLayoutToQuery(menu::NewMenuItemLine(Project(), kind, parentId, mask, newId), 0);
}

void TFQuery::FocusCaption() { editCaption->setFocus(); }

void TFQuery::ShowNoItem()
{
    lineIndex_ = -1;
    entry_ = 0;
    item_ = menu::TMenuItem{};
}

void TFQuery::LoadItem(const TQz2Item& node)
{
    TQz2Project& p = Project();
    lineIndex_ = node.lineIndex;
    const std::string& line = p.GetLine(node.lineIndex);
    item_ = menu::ReadMenuItem(QueryToMenuLayout(line, &entry_));
    // Unlike the menu, a query item keeps its title modes whatever its kind.
    const TQz2Line raw(line);
    item_.titleTextMode = raw.GetIntDef(8, 0);
    item_.titleIconMode = raw.GetIntDef(9, 0);
    loading_ = true;
    pnPageTyp->setText(ToQ(App().GetText("query", menu::KindKey(item_.kind))));
    imgTyp->setText(QString::number(queryImage(item_.kind)));
    editCaption->setText(ToQ(item_.caption));
    pnObj->setVisible(item_.kind != menu::kPage);
    entryObject->Show(entry_);
    for (int n = 0; n < clbUserGrp->count(); ++n)
        clbUserGrp->item(n)->setCheckState((item_.mask >> n) & 1 ? Qt::Checked : Qt::Unchecked);
    const TTarget* target = targetOf(item_.kind);
    editTarget->setText(ToQ(target ? p.GetObjectCaption(item_.FieldInt(20), target->type) : std::string()));
    const bool value = item_.kind == menu::kValue;
    editKObjWert->setText(ToQ(value ? p.GetObjectCaption(item_.FieldInt(20), 11002) : std::string()));
    editValMin->setText(ToQ(value ? item_.Field(21) : std::string()));
    editValMax->setText(ToQ(value ? item_.Field(22) : std::string()));
    editValUnit->setText(ToQ(value ? item_.Field(23) : std::string()));
    editValKomma->setText(ToQ(value ? item_.Field(24) : std::string()));
    cbMonth->setCurrentIndex(item_.kind == menu::kHoliday ? item_.FieldInt(20) : 0);
    showClient();
    fillCommands();
    loading_ = false;
    showTabs();
}

void TFQuery::showClient()
{
    const int slot = std::max(0, tabClient->currentIndex());
    const TClientRecord& r = item_.clients[size_t(std::min(slot, menu::kClientSlots - 1))];
    const bool was = loading_;
    loading_ = true;
    editText1->setText(ToQ(r.at(TClientRecord::kLineText1)));
    editZeile2S->setText(ToQ(r.at(TClientRecord::kLineText2)));
    editTitel1->setText(ToQ(r.at(TClientRecord::kTitleText1)));
    editTitel2S->setText(ToQ(r.at(TClientRecord::kTitleText2)));
    loading_ = was;
}

void TFQuery::showTabs()
{
    const TQz2Project& p = Project();
    const bool item = SelectedItem() != nullptr;
    pcData->setTabVisible(pcData->indexOf(tsTxt), item);
    pcData->setTabVisible(pcData->indexOf(tsUser), item && p.UserGroupsFlag);
    pcData->setTabVisible(pcData->indexOf(tsCmd), item && QueryShowsCommands(item_.kind, p.CommandsFlag));
    const bool kindPage = targetOf(item_.kind) || item_.kind == menu::kValue || item_.kind == menu::kHoliday;
    pcData->setTabVisible(pcData->indexOf(tsKind), item && kindPage);
    for (QWidget* w : std::initializer_list<QWidget*>{editTarget, btnTarget})
        w->setEnabled(targetOf(item_.kind) != nullptr);
    for (QWidget* w : std::initializer_list<QWidget*>{btnKObjWert, editValMin, editValMax, editValUnit, editValKomma})
        w->setEnabled(item_.kind == menu::kValue);
    cbMonth->setEnabled(item_.kind == menu::kHoliday);
}

void TFQuery::fillCommands()
{
    lvCmd->clear();
    const TQz2Project& p = Project();
    if (QueryShowsCommands(item_.kind, p.CommandsFlag)) {
        for (int c = 0; c < p.CommandCount(); ++c) {
            TokenDelimiterScope scope('|');
            const TQz2Line l(p.GetCommandLine(c));
            if (l.GetIntDef(1, 0) == kQueryCommandLine && l.GetIntDef(2, 0) == item_.id)
                FillCommandListRow(Project(), new QTreeWidgetItem(lvCmd), c);
        }
        if (lvCmd->topLevelItemCount() > 0)
            lvCmd->setCurrentItem(lvCmd->topLevelItem(0));
    }
    btnEditCmd->setEnabled(lvCmd->currentItem() != nullptr);
    btnDelCmd->setEnabled(lvCmd->currentItem() != nullptr);
}

void TFQuery::storeText(int subField, QLineEdit* e)
{
    if (loading_ || !SelectedItem())
        return;
    const int slot = tabClient->currentIndex();
    if (slot < 0 || slot >= menu::kClientSlots)
        return;
    item_.clients[size_t(slot)].at(subField) = FromQ(e->text());
    Store();
}

void TFQuery::pickTarget()
{
    const TTarget* target = targetOf(item_.kind);
    if (!target || !SelectedItem())
        return;
    std::vector<int> v{item_.FieldInt(20), 0};
    if (!Picker(target->picker)(this, v) || v[0] <= 0)
        return;
    item_.SetField(20, v[0]);
    editTarget->setText(ToQ(Project().GetObjectCaption(v[0], target->type)));
    Store();
}

void TFQuery::Store()
{
    const TQz2Item* it = SelectedItem();
    if (loading_ || !it || lineIndex_ < 0)
        return;
    lineIndex_ = it->lineIndex;
    // The menu writes the title modes of an item as 0; a query item keeps them.
    TQz2Line l(menu::BuildMenuItemLine(item_));
    l.SetInt(8, item_.titleTextMode);
    l.SetInt(9, item_.titleIconMode);
    Project().SetLineWithHistory(it->id, kQueryItemLine, lineIndex_, MenuLayoutToQuery(l.GetText(), entry_));
}

int TFQuery::firstChildKind() const
{
    const QTreeWidgetItem* node = SelectedNode();
    if (!node)
        return -1;
    for (int c = 0; c < node->childCount(); ++c)
        if (const TQz2Item* child = NodeItem(node->child(c)))
            return child->extra;
    return -1;
}

void TFQuery::AdjustEnabling()
{
    const QTreeWidgetItem* node = SelectedNode();
    const bool root = node && node == TreeRoot(tvData);
    const TQz2Item* it = SelectedItem();
    const int kind = it ? it->extra : -1;
    const int first = firstChildKind();
    const TQueryNewEntries allowed = QueryNewEntries(root, kind, first);
    const bool canNew = root || kind == menu::kPage;
    for (size_t k = 0; k < newEntries.size(); ++k) {
        const int entryKind = Types().kinds[k].kind;
        newEntries[k]->setEnabled(canNew && (entryKind == menu::kPage ? allowed.page : allowed.items));
    }
    for (QAction* a : miNewTemplate->actions()) {
        const int templateKind = a->property("qzKindOfTemplate").toInt();
        a->setEnabled(templateKind < 0 || (canNew && QueryAcceptsChild(root, kind, first, templateKind)));
    }
    const TQz2Item* held = NodeItem(Clipboard().node);
    mnuPaste->setEnabled(mnuPaste->isEnabled() && held && QueryAcceptsChild(root, kind, first, held->extra));
    // The query package exchange is not part of this editor yet; the query
    // tree has no preview and no branch commands.
    mnuImport->setEnabled(false);
    mnuImport->setVisible(false);
    miExport->menuAction()->setVisible(false);
    mnuPreview->setVisible(false);
    mnuOut->setVisible(false);
    mnuIn->setVisible(false);
    mnuUp->setShortcut({});
    mnuDown->setShortcut({});
}

int RunQueryEditor(QWidget* owner, bool pick, int id, bool& chosen)
{
    TFQuery f(owner);
    f.tbOk->setVisible(pick);
    f.Setup(id);
    CurrentUi().ShowModal(f);
    chosen = f.Chosen();
    return f.GetSelectedId();
}

} // namespace qz
