/*
 * Runs the output lists of editors with a fixed tree. A derived editor describes each list with
 * callbacks through AddOutputs, then FillOutputs spreads the project's lines over the lists. Each
 * row carries its line index, type and ID in hidden columns, and edit and delete find the project
 * line through them. Add and edit store the text a dialog returns, with a history entry, while an
 * empty text counts as cancelled.
 */
#include "editors/messages/fixedoutputs.h"

#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "forms/controls.h"
#include "forms/toolbarcontrol.h"
#include "forms/projecttree.h"
#include "forms/treehelpers.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace qz {

namespace {
// Reads a hidden number of the current row. No current row and unparsable text both give -1, so
// callers need only a range check.
int column(const QTreeWidget* list, int c)
{
    const QTreeWidgetItem* row = list->currentItem();
    return row ? ParseInt(FromQ(row->text(c))).value_or(-1) : -1;
}
} // namespace

TFixedOutputEditor::TFixedOutputEditor(QWidget* owner, TListEditorSpec spec) : TListEditor(owner, std::move(spec))
{
    ShowToolBarControl(tbNew, false);
    ShowToolBarControl(tbDelete, false);
    // An action attached to a widget keeps its shortcut active even when no menu is shown, so
    // switching off the context menu alone would not be enough.
    for (QAction* a : PopupMenu1->actions())
        tvData->removeAction(a);
    tvData->setContextMenuPolicy(Qt::NoContextMenu);
    // Drops every connection of the clicked signal, including the frame's own. It must come before
    // the connect below, or the new handler would be removed too.
    disconnect(tbOk, &QToolButton::clicked, nullptr, nullptr);
    connect(tbOk, &QToolButton::clicked, this, [this] {
        chosen_ = true;
        accept();
    });
    // After the frame's own handler, which knows only object nodes.
    connect(tvData, &QTreeWidget::currentItemChanged, this, [this] { FixedNodeChanged(); });
}

int TFixedOutputEditor::RowType(const QTreeWidget* list) { return column(list, kColType); }
int TFixedOutputEditor::RowOutputId(const QTreeWidget* list) { return column(list, kColId); }

TFixedOutputEditor::TOutputList& TFixedOutputEditor::AddOutputs(QWidget* page, QBoxLayout* box, const char* listName,
                                                                const char* addName, const char* editName,
                                                                const char* delName, TOutputList spec)
{
    // The handlers below capture a reference to this element. A deque keeps such references valid
    // when later lists are appended at the end; a vector could move its elements and leave them
    // dangling.
    lists_.push_back(std::move(spec));
    TOutputList& s = lists_.back();
    s.list = NewSubLineView(page, kColumns);
    s.list->setObjectName(listName);
    for (int c : {kColIndex, kColType, kColId})
        s.list->setColumnHidden(c, true);
    // Lets eventFilter see the list's Enter and Delete keys before the list handles them.
    s.list->installEventFilter(this);
    box->addWidget(s.list, 1);
    auto* row = new QHBoxLayout;
    // Pairs the address of each button pointer in s with its object name, so the loop stores the
    // new buttons straight into the list's record.
    for (auto [button, name] : {std::pair{&s.add, addName}, {&s.edit, editName}, {&s.del, delName}}) {
        *button = NewControl<QPushButton>(page, name, CtrlKind::Button);
        (*button)->setAutoDefault(false);
        row->addWidget(*button);
    }
    row->addStretch();
    box->addLayout(row);
    connect(s.add, &QPushButton::clicked, this, [this, &s] { add(s); });
    connect(s.edit, &QPushButton::clicked, this, [this, &s] { edit(s); });
    connect(s.del, &QPushButton::clicked, this, [this, &s] { del(s); });
    connect(s.list, &QTreeWidget::itemDoubleClicked, this, [this, &s] { edit(s); });
    connect(s.list, &QTreeWidget::currentItemChanged, this, [this] { UpdateFixedButtons(); });
    return s;
}

// Used for new rows and for refreshing edited ones. Field 4 gives the caption, field 1 the type
// and field 2 the ID; the second column comes from the list's own callback.
void TFixedOutputEditor::fillRow(TOutputList& s, QTreeWidgetItem* row, int lineIndex)
{
    const TQz2Line l(Project().GetLine(lineIndex));
    row->setText(0, ToQ(l.GetStr(4)));
    row->setText(1, ToQ(s.second(l)));
    row->setText(kColIndex, QString::number(lineIndex));
    row->setText(kColType, ToQ(l.GetStr(1)));
    row->setText(kColId, ToQ(l.GetStr(2)));
}

void TFixedOutputEditor::FillOutputs()
{
    const TQz2Project& p = Project();
    // Rows are gathered per list and added in one call each, with repainting off, which keeps
    // large projects quick to fill.
    std::vector<QList<QTreeWidgetItem*>> rows(lists_.size());
    for (TOutputList& s : lists_) {
        s.list->setUpdatesEnabled(false);
        ClearListView(s.list);
    }
    for (int i = 1; i < p.LineCount(); ++i) {
        const int type = p.IDIndex.GetType(i);
        // The first list that takes the type gets the line, so a type accepted by lists 0 and 1
        // shows up only in list 0. Lines with empty text are skipped.
        for (size_t k = 0; k < lists_.size(); ++k)
            if (lists_[k].takes(type) && !p.GetLine(i).empty()) {
                auto* row = new QTreeWidgetItem;
                fillRow(lists_[k], row, i);
                rows[k].push_back(row);
                break;
            }
    }
    for (size_t k = 0; k < lists_.size(); ++k) {
        lists_[k].list->addTopLevelItems(rows[k]);
        lists_[k].list->setUpdatesEnabled(true);
        lists_[k].list->scrollToTop();
    }
    UpdateFixedButtons();
}

void TFixedOutputEditor::add(TOutputList& s)
{
    TQz2Project& p = Project();
    const int type = s.addType();
    const int id = p.NewID();
    // The dialog works on a line index, so a provisional line has to be in the project before it
    // opens. Cancelling removes that line again, and the history is written only once the final
    // text exists.
    const int index = p.AddLine(s.provisional(type, id), false);
    const std::string built = s.dialog(this, type, index);
    if (built.empty()) {
        p.DeleteLine(index, false);
        return;
    }
    // Derived editors can file the change under another ID and type by overriding HistoryOf.
    const auto [hid, htype] = HistoryOf(id, type);
    p.SetLineWithHistory(hid, htype, index, built);
    auto* row = new QTreeWidgetItem(s.list);
    fillRow(s, row, index);
    // Making the row current lets the user edit or delete the new output at once.
    s.list->setCurrentItem(row);
    UpdateFixedButtons();
}

void TFixedOutputEditor::edit(TOutputList& s)
{
    QTreeWidgetItem* row = s.list->currentItem();
    TQz2Project& p = Project();
    const int index = column(s.list, kColIndex);
    if (!row || index <= 0 || index >= p.LineCount())
        return;
    const std::string built = s.dialog(this, RowType(s.list), index);
    if (built.empty())
        return;
    const auto [hid, htype] = HistoryOf(RowOutputId(s.list), RowType(s.list));
    p.SetLineWithHistory(hid, htype, index, built);
    fillRow(s, row, index);
}

void TFixedOutputEditor::del(TOutputList& s)
{
    // Buttons are refreshed only when the helper reports a deletion.
    if (DeleteListItem(Project(), s.list->currentItem(), kColIndex))
        UpdateFixedButtons();
}

// Add needs no selection, whereas Edit and Delete act on the current row.
void TFixedOutputEditor::UpdateFixedButtons()
{
    for (TOutputList& s : lists_) {
        const bool row = s.list->currentItem() != nullptr;
        s.add->setEnabled(true);
        s.edit->setEnabled(row);
        s.del->setEnabled(row);
    }
}

// The tree nodes have no editable object behind them here, so the line text goes back unchanged.
std::string TFixedOutputEditor::BuildLine(const TQz2Line& current) const { return current.GetText(); }

// Enter edits and Delete removes in whichever output list has the event. Returning true consumes
// the key, so Enter does not travel on to the dialog's default button; everything else goes to the
// frame's filter.
bool TFixedOutputEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        for (TOutputList& s : lists_) {
            if (watched != s.list)
                continue;
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                edit(s);
                return true;
            }
            if (key == Qt::Key_Delete) {
                del(s);
                return true;
            }
        }
    return TListEditor::eventFilter(watched, event);
}

} // namespace qz
