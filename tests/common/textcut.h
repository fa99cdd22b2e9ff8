#pragma once
// What a window shows cut: a cell of a shown list or tree whose text (with
// its picture and margins, by the view's own delegate and font) is wider than
// its cell, and a shown line field whose text is wider than the room inside
// its frame. Each finding reads "<control>: <text>". Lists in icon mode wrap
// their captions and are left out; so are the fields of combo and spin boxes.
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTreeView>

#include <map>
#include <string>
#include <vector>

namespace qztest {

// Registered windows (by registered name) that may cut a text, each with
// the reason.
inline const std::map<std::string, std::string>& WindowsThatMayCut()
{
    static const std::map<std::string, std::string> kMayCut = {
    };
    return kMayCut;
}

inline std::string ControlPath(const QWidget* w, const QWidget* top)
{
    std::string path;
    for (const QWidget* p = w; p && p != top; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith("qt_")) {
            path = p->objectName().toStdString() + (path.empty() ? "" : "/" + path);
            if (p == w)
                continue;
            break; // the control and its nearest named container
        }
    return path.empty() ? std::string(w->metaObject()->className()) : path;
}

inline void CutCell(const QAbstractItemView* view, const QModelIndex& cell, const QWidget* top,
                    std::vector<std::string>& cut)
{
    const QString text = cell.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    const int need = view->sizeHintForIndex(cell).width();
    const int room = view->visualRect(cell).width();
    if (need > room)
        cut.push_back(ControlPath(view, top) + " column " + std::to_string(cell.column()) + ": "
                      + text.toStdString() + " (" + std::to_string(need) + " > " + std::to_string(room) + " px)");
}

inline std::vector<std::string> CutTexts(const QWidget* window, int maxRows = 2000)
{
    std::vector<std::string> cut;
    for (const QTreeView* tree : window->findChildren<QTreeView*>()) {
        if (!tree->isVisible() || !tree->model())
            continue;
        int rows = 0;
        for (QModelIndex row = tree->model()->index(0, 0, tree->rootIndex()); row.isValid() && rows < maxRows;
             row = tree->indexBelow(row), ++rows)
            for (int c = 0; c < tree->model()->columnCount(row.parent()); ++c)
                if (!tree->isColumnHidden(c) && !tree->isFirstColumnSpanned(row.row(), row.parent()))
                    CutCell(tree, row.siblingAtColumn(c), window, cut);
    }
    for (const QListView* list : window->findChildren<QListView*>()) {
        if (!list->isVisible() || !list->model() || list->viewMode() == QListView::IconMode)
            continue;
        const int n = std::min(list->model()->rowCount(list->rootIndex()), maxRows);
        for (int r = 0; r < n; ++r)
            if (!list->isRowHidden(r))
                CutCell(list, list->model()->index(r, list->modelColumn(), list->rootIndex()), window, cut);
    }
    for (const QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        if (!edit->isVisible() || edit->displayText().isEmpty() || qobject_cast<QComboBox*>(edit->parentWidget())
            || qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
            continue;
        // The room QLineEdit paints its text in: the frame's contents less
        // the text margins and its own 2 px on either side.
        QStyleOptionFrame frame;
        frame.initFrom(edit);
        frame.rect = edit->rect();
        frame.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit) : 0;
        frame.midLineWidth = 0;
        frame.state |= QStyle::State_Sunken;
        const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &frame, edit);
        const QMargins m = edit->textMargins();
        const int room = contents.width() - m.left() - m.right() - 4;
        const int need = edit->fontMetrics().horizontalAdvance(edit->displayText());
        if (need > room)
            cut.push_back(ControlPath(edit, window) + ": " + edit->displayText().toStdString() + " ("
                          + std::to_string(need) + " > " + std::to_string(room) + " px)");
    }
    return cut;
}

} // namespace qztest
