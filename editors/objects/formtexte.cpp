/*
 * Shows one settings line per tab as rows of name and text, and writes the whole line back after
 * each real change. ShowTab fills the rows and sets lineType_ together, and store relies on that
 * pair: the visible rows are the working copy of the line it overwrites. The button, the double
 * click and the Return key meet in btnEditClick, which asks for a text and hands it to EditEntry.
 * EditEntry cleans the text, drops changes without effect and calls store.
 */
#include "editors/objects/formtexte.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/visu/editorframe.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QAction>
#include <QKeyEvent>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qz {

namespace {

// The order is that of kLineTypes and kCompiledCounts: one tab index reads all three, so a new
// list needs its place in each.
const char* const kNameKeys[TFTexte::kTabCount] = {"archive", "msgarchive", "status", "eib",
                                                    "login",   "qzhtm",      "qzlist", "qztimer"};
// The entries the compiler writes of each list (the bus log follows its names).
constexpr int kCompiledCounts[TFTexte::kTabCount] = {4, 10, 3, 34, 18, 7, 6, 35};

// Characters the line syntax or the generated pages cannot carry.
std::string cleanEntry(std::string text)
{
    // Each character is replaced one for one, so "a/b" becomes "a?b". In UTF-8 these five are
    // single bytes that never occur inside a longer character, so going byte by byte does no harm
    // to umlauts.
    for (char& c : text)
        if (c == '|' || c == '/' || c == '<' || c == '>' || c == '"')
            c = '?';
    return text;
}

} // namespace

TFTexte::TFTexte(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FTexte");
    const visu::TEditorFrame frame = visu::BuildEditorFrame(this);
    mnuClose = frame.mnuClose;
    mnuHelp1 = frame.mnuHelp1;
    tbClose = AddToolButton(frame.toolBar, "tbClose");
    tbEdit = AddToolButton(frame.toolBar, "tbEdit");
    tbHelp = AddToolButton(frame.toolBar, "tbHelp");

    tcData = NewControl<QTabBar>(this, "tcData", CtrlKind::TabControl);
    for (int k = 0; k < kTabCount; ++k)
        tcData->addTab(QString());
    // Every tab shows whole: the window is at least as wide as the tabs.
    tcData->setUsesScrollButtons(false);
    tcData->setElideMode(Qt::ElideNone);
    tcData->setExpanding(false);
    lvData = NewControl<QTreeWidget>(this, "lvData", CtrlKind::ListView);
    lvData->setColumnCount(2);
    lvData->setRootIsDecorated(false);
    lvData->setSelectionBehavior(QAbstractItemView::SelectRows);
    // In-place editing stays off, so a text can change only through EditEntry, which cleans and
    // stores it.
    lvData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvData->setColumnWidth(0, 260);
    lvData->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(frame.menuBar);
    layout->addWidget(frame.toolBar);
    layout->addWidget(tcData);
    layout->addWidget(lvData, 1);
    resize(620, 480);

    ApplyFormTexts(this, "textlist");
    RestoreWindowPos("textlist", this);
    const TQz2App& app = App();
    for (int k = 0; k < kTabCount; ++k) {
        const std::string names = app.GetText("textlist", kNameKeys[k]);
        // The first name belongs to entry 1. A list without names stays empty here, and ShowTab
        // then shows numbers instead.
        if (!names.empty())
            names_[size_t(k)] = SplitTokens(names, '|');
    }

    // Connected only now because adding the first tab already changes the current index, and
    // ShowTab needs lvData and the names.
    connect(tcData, &QTabBar::currentChanged, this, [this](int tab) { ShowTab(tab); });
    connect(lvData, &QTreeWidget::currentItemChanged, this, [this] { updateButtons(); });
    connect(lvData, &QTreeWidget::itemDoubleClicked, this, [this] { btnEditClick(); });
    connect(tbEdit, &QToolButton::clicked, this, [this] { btnEditClick(); });
    connect(tbClose, &QToolButton::clicked, this, &QDialog::reject);
    connect(mnuClose, &QAction::triggered, this, &QDialog::reject);
    connect(tbHelp, &QToolButton::clicked, this, [] { App().ShowHelp("textlist"); });
    connect(mnuHelp1, &QAction::triggered, this, [] { App().ShowHelp("textlist"); });
    // Tab 0 is current already, so no signal would come to fill the list.
    ShowTab(0);
}

TFTexte::~TFTexte() { SaveWindowPos("textlist", this); }

int TFTexte::EntryCount(int tab) const
{
    if (tab < 0 || tab >= kTabCount)
        return 0;
    // No stored text is cut off, and an entry without a name still shows.
    const TQz2Line line(Project().GetSettingsLine(kLineTypes[size_t(tab)]));
    // The first two fields are the line type and a 0, so a line of 7 fields holds 5 texts. A list
    // not stored yet would come out negative and counts as 0.
    const int stored = std::max(0, line.Count() - 2);
    const int named = int(names_[size_t(tab)].size());
    // The largest of the three wins: with 4 compiled, 6 named and 5 stored entries, tab 0 lists 6
    // rows.
    return std::max({kCompiledCounts[tab], named, stored});
}

void TFTexte::ShowTab(int tab)
{
    if (tab < 0 || tab >= kTabCount)
        return;
    tab_ = tab;
    lineType_ = kLineTypes[size_t(tab)];
    // A call from code has to move the tab bar too. The signal is blocked meanwhile, or it would
    // call ShowTab a second time.
    if (tcData->currentIndex() != tab) {
        const QSignalBlocker block(tcData);
        tcData->setCurrentIndex(tab);
    }
    const TQz2Line line(Project().GetSettingsLine(lineType_));
    const std::vector<std::string>& names = names_[size_t(tab)];
    lvData->clear();
    const int n = EntryCount(tab);
    for (int i = 1; i <= n; ++i) {
        auto* row = new QTreeWidgetItem(lvData);
        // Entries count from 1 and names from 0: row 3 takes names[2], or shows "3" if that name
        // is empty or not there.
        row->setText(0, ToQ(size_t(i) <= names.size() && !names[size_t(i - 1)].empty() ? names[size_t(i - 1)]
                                                                                      : std::to_string(i)));
        // Entry 1 sits in field 3, behind the two leading fields, matching what store writes.
        row->setText(1, ToQ(line.GetStr(i + 2)));
        row->setData(0, Qt::UserRole, i);
    }
    updateButtons();
}

void TFTexte::updateButtons() { tbEdit->setEnabled(lvData->currentItem() != nullptr); }

void TFTexte::btnEditClick()
{
    QTreeWidgetItem* row = lvData->currentItem();
    if (!row)
        return;
    const TQz2App& app = App();
    std::string text = FromQ(row->text(1));
    // A cancelled box leaves the preset text.
    CurrentUi().InputQuery(app.GetTextByKey("textlist.msg_edit_title"), app.GetTextByKey("textlist.msg_edit_msg"),
                           text);
    // After a cancelled box the text still equals the row's, so EditEntry returns without touching
    // the project.
    EditEntry(lvData->indexOfTopLevelItem(row), text);
}

void TFTexte::EditEntry(int index, const std::string& text)
{
    QTreeWidgetItem* row = lvData->topLevelItem(index);
    // The raw text is compared before cleaning, so confirming a stored text unchanged never
    // rewrites it, even if it holds a character cleanEntry would replace. An index without a row
    // gives null and ends here.
    if (!row || text == FromQ(row->text(1)))
        return;
    const std::string clean = cleanEntry(text);
    // Typing "a/b" over "a?b" cleans to the same text, so there is nothing to store.
    if (clean == FromQ(row->text(1)))
        return;
    row->setText(1, ToQ(clean));
    store();
}

// Writes every row, empty ones too, because an entry is known only by its position. Tab 0 with
// four rows gives "10015|0|" and then the four texts. EntryCount lists at least as many rows as
// are stored, so rewriting the line loses none.
void TFTexte::store()
{
    // A list the project lacks is made by its first change.
    TQz2Line line;
    line.AddInt(lineType_);
    line.AddInt(0);
    for (int i = 0; i < lvData->topLevelItemCount(); ++i)
        line.AddStr(FromQ(lvData->topLevelItem(i)->text(1)));
    TQz2Project& p = Project();
    p.SetSettingsLine(lineType_, line.GetText());
    p.SetModifiedWithHistory(lineType_, 2);
}

bool TFTexte::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvData && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnEditClick();
            // The key ends here, so neither the list nor the dialog acts on the same Return again.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qz
