#pragma once
// The editor bar: the table read from dat/outbar.txt (nine groups of up to
// twenty editor entries) and the widget that shows it, a column of group
// buttons each opening a list of entries.
#include <QIcon>
#include <QToolBox>
#include <array>
#include <string>
#include <string_view>
#include <vector>

class QListWidget;
class QListWidgetItem;

namespace qz {

struct TEditorBarEntry {
    int code = 0;  // editor code, 0 = no entry
    int image = 0; // picture index: code - 100
    std::string caption;
};

struct TEditorBarTable {
    static constexpr int kGroups = 9;
    static constexpr int kItems = 20;
    std::array<std::string, kGroups> groups;                                 // groups 1..9 at 0..8
    std::array<std::array<TEditorBarEntry, kItems>, kGroups> items;          // [group-1][item-1]

    void Clear();
    // Clears, then reads the file when it exists.
    void ReadFile(const std::string& path);
    void ReadText(std::string_view text);
    // The first entry of a code over all groups and items, in order.
    const TEditorBarEntry* Find(int code) const;
};

// The widget: QToolBox pages are the groups, each a list of entries. Hidden
// entries keep their row so that bar positions equal table positions.
class TEditorBar : public QToolBox {
    Q_OBJECT
public:
    explicit TEditorBar(QWidget* parent = nullptr);

    void ClearBar();
    int AddGroup(const std::string& caption);
    void AddItem(int group, const std::string& caption, const QIcon& icon, bool visible);

    int GroupCount() const { return count(); }
    int OpenGroup() const { return currentIndex(); }
    QListWidget* GroupList(int group) const;
    int ItemCount(int group) const;
    bool ItemVisible(int group, int item) const;
    std::string ItemCaption(int group, int item) const;
    // Item index under a point of the open group's list (viewport
    // coordinates), -1 when none.
    int HitTest(const QPoint& viewportPos) const;
    // As a click on item of the open group.
    void ClickItem(int item);

signals:
    void ItemClicked(int group, int item);
    // Another mouse button than the left one on an item of the open group.
    void ItemMenuRequested(int group, int item, const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void joinTabChain(int group);
};

// Pictures of the bar and the rows: dat/img/barNN.png (NN the picture index)
// and dat/img/rowNN.png; an empty icon when missing.
QIcon BarPicture(int index);
QIcon RowPicture(int index);

// Widens the grid of an icon list (editor bar, desktop) beyond its designed
// cell so that every caption shows whole: no word is cut, every wrapped
// line has room. The list is kept at least one cell wide.
void FitIconGrid(QListWidget& list, QSize designed);

// Fills the bar from the table: stops at the first group captioned "." and,
// in a group, at the first entry with code 0 or less; entries 103 and 112
// are hidden (but placed) without their project flag.
void FillEditorBar(TEditorBar& bar, const TEditorBarTable& table, bool listLogicFlag, bool text14Flag);

} // namespace qz
