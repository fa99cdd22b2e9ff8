/*
 * Finds texts in a window whose capital umlauts are cut off at the top when drawn. CutAccents goes
 * through labels, group box titles and list or tree rows, renders them to images and passes the
 * text's cell to judge. There the rows holding ink are compared with the same text drawn in the
 * same font with room to spare. Nothing is kept between calls.
 */
#include "accentprobe.h"

#include <QAbstractItemView>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionGroupBox>
#include <QTreeWidget>
#include <optional>

namespace qztest {

namespace {

// Only Ä, Ö and Ü are looked for, as their dots reach highest and are lost first.
bool hasCapitalUmlaut(const QString& text)
{
    return text.contains(QChar(0xC4)) || text.contains(QChar(0xD6)) || text.contains(QChar(0xDC));
}

// First and last row holding ink, both included, so a band from 3 to 3 is one row high.
struct Band {
    int top, bottom;
    int height() const { return bottom - top + 1; }
};

// Rows of an area holding ink: pixels far from the area's commonest colour.
std::optional<Band> inkBand(const QImage& image, const QRect& area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    const int bg = qGray(background);
    // Half the strongest contrast, so that grey (disabled) text counts too.
    int strongest = 0;
    // Black on white gives 255, so a pixel counts from a difference of 128; grey 160 on white
    // gives 95, and 48 is enough. Below 24 the area is taken as blank.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            strongest = std::max(strongest, std::abs(qGray(image.pixel(x, y)) - bg));
    std::optional<Band> band;
    if (strongest < 24)
        return band;
    // One pixel is enough for a row. bottom moves on with each such row, so the gap between dots
    // and letter lies inside the band.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (std::abs(qGray(image.pixel(x, y)) - bg) > strongest / 2) {
                if (!band)
                    band = Band{y, y};
                band->bottom = y;
                break;
            }
    return band;
}

// The ink of the text drawn with room all round.
int freeBandHeight(const QFont& font, const QString& text)
{
    const QFontMetrics fm(font);
    // Three line heights tall with the text in the middle one, so nothing can touch an edge.
    QImage image(fm.horizontalAdvance(text) + 8, fm.height() * 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(4, fm.height() + fm.ascent(), text);
    }
    const auto band = inkBand(image, image.rect());
    return band ? band->height() : 0;
}

// The text's cell as rendered; empty when whole.
std::string judge(const QImage& image, QRect cell, const QFont& font, const QString& text, const QString& name)
{
    cell &= image.rect();
    if (cell.isEmpty())
        return {};
    const auto band = inkBand(image, cell);
    const int free = freeBandHeight(font, text);
    // Whole means that the first row is free of ink and at most one row of height is missing. With
    // a free height of 12, 11 passes and 10 does not; ink in the first row counts as cut at any
    // height.
    if (band && band->top > cell.top() && band->height() >= free - 1)
        return {};
    return name.toStdString() + " \"" + text.toStdString() + "\"" + (band ? " ink from row " + std::to_string(band->top - cell.top()) : " no ink");
}

QImage render(QWidget* w, const QRect& area = {})
{
    return (area.isNull() ? w->grab() : w->grab(area)).toImage().convertToFormat(QImage::Format_RGB32);
}

void probeRows(QAbstractItemView* view, const QString& name, std::vector<std::string>& cut)
{
    QWidget* viewport = view->viewport();
    const QImage image = render(viewport);
    // Cells not fully inside the viewport are skipped, since scrolling cuts them and not the row
    // height. An icon's width is taken off, or its pixels would count as ink.
    auto probe = [&](const QModelIndex& index, const QString& text, bool icon) {
        if (!hasCapitalUmlaut(text))
            return;
        QRect cell = view->visualRect(index);
        if (!viewport->rect().contains(cell))
            return;
        if (icon)
            cell.setLeft(cell.left() + view->iconSize().width() + 4);
        const std::string bad = judge(image, cell, view->font(), text, name);
        if (!bad.empty())
            cut.push_back(bad);
    };
    if (auto* tree = qobject_cast<QTreeWidget*>(view)) {
        // Also visits rows under a collapsed parent. Their visualRect is null, which contains()
        // turns down.
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            QTreeWidgetItem* item = *it;
            if (item->isHidden())
                continue;
            for (int c = 0; c < tree->columnCount(); ++c)
                if (!tree->isColumnHidden(c))
                    probe(tree->indexFromItem(item, c), item->text(c), !item->icon(c).isNull());
        }
    } else if (auto* list = qobject_cast<QListWidget*>(view)) {
        // Icon lists put the text under the icon: probe below it.
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            if (item->isHidden() || !hasCapitalUmlaut(item->text()))
                continue;
            QRect cell = list->visualItemRect(item);
            if (!viewport->rect().contains(cell))
                continue;
            if (list->viewMode() == QListView::IconMode)
                cell.setTop(cell.top() + list->iconSize().height() + 2);
            const std::string bad = judge(image, cell, list->font(), item->text(), name);
            if (!bad.empty())
                cut.push_back(bad);
        }
    }
}

} // namespace

// Returns one line per cut text with object name, text and the row where ink starts; an empty list
// means none was found.
std::vector<std::string> CutAccents(QWidget* window)
{
    std::vector<std::string> cut;
    auto visible = [window](QWidget* w) { return w->isVisibleTo(window) && w->width() > 0 && w->height() > 0; };
    // Rich text and wrapped labels are left out, as the comparison draws the plain text on a
    // single line.
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!visible(label) || !hasCapitalUmlaut(label->text()) || label->textFormat() == Qt::RichText
            || label->wordWrap())
            continue;
        const std::string bad = judge(render(label), label->rect(), label->font(), label->text(),
                                      label->objectName());
        if (!bad.empty())
            cut.push_back(bad);
    }
    for (QGroupBox* box : window->findChildren<QGroupBox*>()) {
        if (!visible(box) || !hasCapitalUmlaut(box->title()))
            continue;
        // Filled by hand, because QGroupBox::initStyleOption is protected.
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        title.setTop(0); // the box's own top edge is the clip
        const std::string bad = judge(render(box), title, box->font(), box->title(), box->objectName());
        if (!bad.empty())
            cut.push_back(bad);
    }
    // Views other than tree and list widgets pass through probeRows without a result.
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>())
        if (visible(view))
            probeRows(view, view->objectName(), cut);
    return cut;
}

} // namespace qztest
