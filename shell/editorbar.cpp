/*
 * Reads a sectioned text into a fixed table of editor entries and shows that table as a tool box
 * with one icon list per group. FillEditorBar joins the two halves: it empties the widget, then
 * adds a page per group and a row per entry in table order, so a signal's group and row lead
 * straight back to a table cell. The widget opens nothing itself; clicks, Enter or Space and the
 * other mouse buttons leave it as signals. Each added entry has the cell size of its list measured
 * again. Pictures come from a cache shared by the bar and the rows.
 */
#include "shell/editorbar.h"

#include "forms/controls.h"
#include "platform/files.h"
#include "platform/qt/applook.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QHash>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStyle>
#include <algorithm>

namespace qz {

namespace {
// The designed cell of a bar entry; FitIconGrid widens it for long captions.
const QSize kBarCell(120, 60);
} // namespace

void TEditorBarTable::Clear()
{
    for (auto& g : groups)
        g.clear();
    for (auto& group : items)
        for (auto& item : group)
            item = TEditorBarEntry{};
}

void TEditorBarTable::ReadFile(const std::string& path)
{
    Clear();
    if (const auto text = qz::ReadFile(path))
        ReadText(*text);
}

// Does not clear first: a line for a cell already filled overwrites it. Lines before the first
// section heading are skipped, as None matches neither branch. Under [items] the line
// "2,3,112,x,Texts" sets items[1][2] to code 112, image 12 and caption "Texts"; the fourth field
// is not read.
void TEditorBarTable::ReadText(std::string_view text)
{
    enum { None, Groups, Items } section = None;
    TokenDelimiterScope scope('|');
    for (const std::string& raw : SplitLines(text)) {
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#')
            continue;
        if (line == "[group]") {
            section = Groups;
            continue;
        }
        if (line == "[items]") {
            section = Items;
            continue;
        }
        if (section == Groups) {
            SetTokenDelimiter('=');
            // Text that is no number becomes 0 and so fails the range check, which keeps the index
            // below inside the array.
            const int g = ParseInt(GetToken(line, 1)).value_or(0);
            if (g >= 1 && g <= kGroups)
                groups[size_t(g - 1)] = GetToken(line, 2);
        } else if (section == Items) {
            SetTokenDelimiter(',');
            const int g = ParseInt(GetToken(line, 1)).value_or(0);
            const int i = ParseInt(GetToken(line, 2)).value_or(0);
            if (g < 1 || g > kGroups || i < 1 || i > kItems)
                continue;
            TEditorBarEntry& e = items[size_t(g - 1)][size_t(i - 1)];
            e.code = ParseInt(GetToken(line, 3)).value_or(0);
            e.image = e.code - 100;
            e.caption = GetToken(line, 5);
        }
    }
}

// The pointer leads into this table, so it must not outlive it, and a later read changes the entry
// behind it. Code 0 matches the first unused cell instead of giving nullptr.
const TEditorBarEntry* TEditorBarTable::Find(int code) const
{
    for (const auto& group : items)
        for (const auto& item : group)
            if (item.code == code)
                return &item;
    return nullptr;
}

// --- Widget ----------------------------------------------------------------

TEditorBar::TEditorBar(QWidget* parent) : QToolBox(parent) {}

void TEditorBar::ClearBar()
{
    while (count() > 0) {
        // removeItem takes the page out of the tool box without deleting it, so the pointer is
        // fetched first and the page deleted afterwards.
        QWidget* page = widget(0);
        removeItem(0);
        delete page;
    }
}

int TEditorBar::AddGroup(const std::string& caption)
{
    auto* list = new QListWidget(this);
    // Plain list: the language texts must not fill it.
    MarkControl(list, "", CtrlKind::Other);
    list->setViewMode(QListView::IconMode);
    // Icon mode by itself flows from left to right and lets items be dragged; these settings make
    // it one fixed column.
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(false);
    list->setMovement(QListView::Static);
    list->setIconSize(QSize(32, 32));
    list->setGridSize(kBarCell);
    list->setWordWrap(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFrameShape(QFrame::NoFrame);
    // Mouse events reach the viewport and key events the list itself, so eventFilter needs both.
    list->viewport()->installEventFilter(this);
    list->installEventFilter(this);
    const int group = addItem(list, ToQ(caption));
    // The captured index stays right because pages are only appended here and ClearBar removes
    // them all.
    connect(list, &QListWidget::itemClicked, this, [this, group, list](QListWidgetItem* it) {
        emit ItemClicked(group, list->row(it));
    });
    // Must follow addItem, which creates the page button that joinTabChain looks for.
    joinTabChain(group);
    return group;
}

// The keyboard walks the bar as it shows: a group's button, its entries
// while the group is open, the next group's button. The scroll area that
// QToolBox wraps round each list is no stop of its own.
void TEditorBar::joinTabChain(int group)
{
    QListWidget* list = GroupList(group);
    // QToolBox names all its page buttons alike; the one just made is the last.
    const QList<QAbstractButton*> buttons =
        findChildren<QAbstractButton*>("qt_toolbox_toolboxbutton", Qt::FindDirectChildrenOnly);
    if (!list || buttons.isEmpty())
        return;
    QAbstractButton* button = buttons.last();
    button->setFocusPolicy(Qt::StrongFocus);
    button->installEventFilter(this);
    for (QWidget* w = list->parentWidget(); w && w != this; w = w->parentWidget())
        if (qobject_cast<QScrollArea*>(w))
            w->setFocusPolicy(Qt::NoFocus);
    // Group 0 has no list before it: GroupList(-1) gives nullptr. From then on the order grows as
    // list 0, button 1, list 1.
    if (QListWidget* before = GroupList(group - 1))
        setTabOrder(before, button);
    setTabOrder(button, list);
}

void TEditorBar::AddItem(int group, const std::string& caption, const QIcon& icon, bool visible)
{
    QListWidget* list = GroupList(group);
    if (!list)
        return;
    auto* item = new QListWidgetItem(icon, ToQ(caption), list);
    item->setTextAlignment(Qt::AlignHCenter);
    item->setHidden(!visible);
    FitIconGrid(*list, kBarCell);
}

// Width is settled before height, because the line count depends on it. With a frame margin of 2,
// margin is 2 * (2 + 1) + 8 = 14, so a longest word of 130 pixels widens a 120 cell to 144 and
// captions wrap at 130. Hidden entries are measured too.
void FitIconGrid(QListWidget& list, QSize designed)
{
    const QFont font = list.font();
    const QFontMetrics fm(font);
    // The item view's text margins on both sides, and some air.
    const int margin = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1) + 8;
    int width = designed.width();
    for (int i = 0; i < list.count(); ++i)
        width = std::max(width, LongestWordWidth(font, list.item(i)->text()) + margin);
    int lines = 1;
    for (int i = 0; i < list.count(); ++i)
        lines = std::max(lines, WrappedLineCount(font, list.item(i)->text(), width - margin));
    const int height = std::max(designed.height(), list.iconSize().height() + lines * fm.lineSpacing()
                                                        + 2 * AccentRoom(fm) + 12);
    if (list.gridSize() != QSize(width, height))
        list.setGridSize(QSize(width, height));
    const int scrollBar = list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
    list.setMinimumWidth(width + 2 * list.frameWidth() + scrollBar);
}

// Gives nullptr for a bad index, also for the -1 that currentIndex returns for an empty tool box,
// so the callers need only a null check.
QListWidget* TEditorBar::GroupList(int group) const
{
    return group >= 0 && group < count() ? qobject_cast<QListWidget*>(widget(group)) : nullptr;
}

int TEditorBar::ItemCount(int group) const
{
    const QListWidget* list = GroupList(group);
    return list ? list->count() : 0;
}

bool TEditorBar::ItemVisible(int group, int item) const
{
    const QListWidget* list = GroupList(group);
    return list && item >= 0 && item < list->count() && !list->item(item)->isHidden();
}

std::string TEditorBar::ItemCaption(int group, int item) const
{
    const QListWidget* list = GroupList(group);
    return list && item >= 0 && item < list->count() ? FromQ(list->item(item)->text()) : std::string();
}

int TEditorBar::HitTest(const QPoint& viewportPos) const
{
    const QListWidget* list = GroupList(OpenGroup());
    if (!list)
        return -1;
    QListWidgetItem* it = list->itemAt(viewportPos);
    return it ? list->row(it) : -1;
}

void TEditorBar::ClickItem(int item)
{
    QListWidget* list = GroupList(OpenGroup());
    if (list && item >= 0 && item < list->count() && !list->item(item)->isHidden())
        emit ItemClicked(OpenGroup(), item);
}

bool TEditorBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        QListWidget* list = GroupList(OpenGroup());
        // Enter or Space on an entry opens it, as a click does.
        if (list && watched == list && (enter || key == Qt::Key_Space)) {
            if (QListWidgetItem* it = list->currentItem(); it && !it->isHidden())
                emit ItemClicked(OpenGroup(), list->row(it));
            // The key is swallowed even without a usable current entry, so the list does not
            // handle it as well.
            return true;
        }
        // Enter on a group's button opens the group, as Space does.
        if (enter && qobject_cast<QAbstractButton*>(watched)) {
            static_cast<QAbstractButton*>(watched)->click();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        QListWidget* list = GroupList(OpenGroup());
        // Left clicks pass on to the list and come back as itemClicked. Other buttons end here, on
        // empty space too, where no menu is requested.
        if (list && watched == list->viewport() && me->button() != Qt::LeftButton) {
            const int item = HitTest(me->position().toPoint());
            if (item >= 0)
                emit ItemMenuRequested(OpenGroup(), item, me->globalPosition().toPoint());
            return true;
        }
    }
    return QToolBox::eventFilter(watched, event);
}

namespace {
QIcon picture(const char* prefix, int index)
{
    static QHash<QString, QIcon> cache;
    if (index < 0)
        return {};
    // Index 7 with prefix "bar" gives the key "bar07"; the width of 2 is a minimum, so 112 stays
    // "112".
    const QString key = QString("%1%2").arg(prefix).arg(index, 2, 10, QChar('0'));
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    const std::string path = RealPath("dat\\img\\" + FromQ(key) + ".png");
    // Only found pictures are kept: a later program folder may have them.
    if (!FileExists(path))
        return {};
    QIcon icon(PathToQ(path));
    cache.insert(key, icon);
    return icon;
}
} // namespace

QIcon BarPicture(int index)
{
    return picture("bar", index);
}

QIcon RowPicture(int index)
{
    return picture("row", index);
}

void FillEditorBar(TEditorBar& bar, const TEditorBarTable& table, bool listLogicFlag, bool text14Flag)
{
    bar.setUpdatesEnabled(false);
    bar.ClearBar();
    for (int g = 0; g < TEditorBarTable::kGroups; ++g) {
        if (table.groups[size_t(g)] == ".")
            break;
        const int group = bar.AddGroup(table.groups[size_t(g)]);
        for (const TEditorBarEntry& e : table.items[size_t(g)]) {
            // Stopping at a gap instead of skipping it keeps row numbers equal to table positions.
            // An empty group caption, unlike ".", does not end the bar.
            if (e.code <= 0)
                break;
            const bool visible = !((e.code == 103 && !listLogicFlag) || (e.code == 112 && !text14Flag));
            bar.AddItem(group, e.caption, BarPicture(e.image), visible);
        }
    }
    bar.setUpdatesEnabled(true);
}

} // namespace qz
