#pragma once
// What a drawn logic page shows of its connections, checked against its
// blocks: a red route only where the blocks close every way (proved by a
// flood fill of the free grid), no line through a block, none off the page.
#include "editors/logic/model/logicpage.h"

#include <QRect>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qztest {

struct TRouteFaults {
    int Lines = 0, Red = 0;
    std::vector<std::string> Faults;
};

// The ends of every connection of the page after a repaint: start of the
// output stub and the end of the input stub (as the pins sort them).
inline std::vector<std::pair<QPoint, QPoint>> ConnectionEnds(qz::TGuiDrawItems& page)
{
    std::vector<std::pair<QPoint, QPoint>> out;
    for (int k = 0; k < page.Count(); ++k) {
        qz::TGuiDrawItem* it = page.GetItem(k);
        if (!it)
            continue;
        for (const qz::TItemChild& p : it->Outputs)
            for (size_t j = 0; j < p.SortedConns.size(); ++j) {
                const qz::TFKConn& f = p.Conns[size_t(p.SortedConns[j].ConnIndex)];
                qz::TGuiDrawItem* t = page.GetItem(f.PartnerItem);
                const qz::TItemChild* q = t ? t->GetPin(1, f.PartnerPin) : nullptr;
                if (!q || q->Conns.empty())
                    continue;
                size_t pos = 0;
                while (pos < q->SortedConns.size() && q->SortedConns[pos].ConnNo != f.ConnNo)
                    ++pos;
                if (pos == q->SortedConns.size())
                    pos = 0;
                out.push_back({QPoint(p.RowRight, p.PinY + 10 * int(j) + 1),
                               QPoint(q->RowLeft, q->PinY + 10 * int(pos) + 1)});
            }
    }
    return out;
}

// The free grid of a page: the 10-pixel grid's nodes (the grid rows and
// the rows of a connection's two ends) that lie 9 pixels beside or 5 above
// and below no block (free texts aside), inside the page. Way tells
// whether the free nodes join the first column right of the output stub's
// start s to the last column left of the input stub's end e.
class TFreeGrid {
public:
    explicit TFreeGrid(qz::TGuiDrawItems& page) : width_(page.PageWidth), height_(page.PageHeight)
    {
        ncol_ = (width_ - 6) / 10 + 1;
        for (int k = 0; k < page.Count(); ++k)
            if (const qz::TGuiDrawItem* it = page.GetItem(k); it && it->Kind != qz::ikText)
                walls_.push_back(
                    QRect(QPoint(it->X - 9, it->Y - 5), QPoint(it->X + it->Width + 9, it->Y + it->Height + 5)));
        for (int y = 5; y < height_; y += 10)
            rows_[y] = openRow(y);
    }
    bool Way(QPoint s, QPoint e)
    {
        std::vector<int> ys;
        for (int y = 5; y < height_; y += 10)
            ys.push_back(y);
        for (int y : {s.y(), e.y()})
            if (y >= 0 && y < height_ && !rows_.count(y)) {
                ys.push_back(y);
                rows_[y] = openRow(y);
            }
        std::sort(ys.begin(), ys.end());
        ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
        const int nrow = int(ys.size());
        const auto isOpen = [&](int c, int i) { return rows_[ys[size_t(i)]][size_t(c)] != 0; };
        const auto node = [&](int c, int y) {
            const auto it = std::lower_bound(ys.begin(), ys.end(), y);
            return c < 0 || c >= ncol_ || it == ys.end() || *it != y ? -1 : c * nrow + int(it - ys.begin());
        };
        const int from = node((s.x() + 10) / 10, s.y()), to = node(e.x() >= 5 ? (e.x() - 5) / 10 : -1, e.y());
        if (from < 0 || to < 0 || !isOpen(from / nrow, from % nrow) || !isOpen(to / nrow, to % nrow))
            return false;
        std::vector<char> seen(size_t(ncol_) * size_t(nrow), 0);
        std::vector<int> todo{from};
        seen[size_t(from)] = 1;
        for (size_t head = 0; head < todo.size(); ++head) {
            const int n = todo[head];
            if (n == to)
                return true;
            const int c = n / nrow, i = n % nrow;
            for (const auto& [dc, di] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int cc = c + dc, ii = i + di;
                if (cc < 0 || cc >= ncol_ || ii < 0 || ii >= nrow || !isOpen(cc, ii))
                    continue;
                const int m = cc * nrow + ii;
                if (!seen[size_t(m)]) {
                    seen[size_t(m)] = 1;
                    todo.push_back(m);
                }
            }
        }
        return false;
    }

private:
    std::vector<char> openRow(int y) const
    {
        std::vector<char> open(size_t(ncol_), 1);
        for (const QRect& w : walls_)
            if (y >= w.top() && y <= w.bottom())
                for (int c = std::max(0, (w.left() - 5 + 9) / 10); c < ncol_ && 10 * c + 5 <= w.right(); ++c)
                    if (10 * c + 5 >= w.left())
                        open[size_t(c)] = 0;
        return open;
    }
    int width_, height_, ncol_;
    std::vector<QRect> walls_;
    std::map<int, std::vector<char>> rows_;
};

// Repaints the page into an image of its size and checks every connection
// line drawn: on the page; off every block but where it lies on a stub
// (the stubs of blocks close together overlap the other block's edge);
// red only for a connection without a way on the free grid (TFreeGrid).
inline TRouteFaults CheckDrawnRoutes(qz::TGuiDrawItems& page, const qz::TTextMetrics* metrics = nullptr)
{
    TRouteFaults r;
    QImage image(page.PageWidth, page.PageHeight, QImage::Format_RGB32);
    qz::LogicCanvas all(&image, metrics), elements(nullptr, metrics);
    all.LogLines = elements.LogLines = true;
    page.Repaint(all, false);
    for (int k = 0; k < page.Count(); ++k)
        if (qz::TGuiDrawItem* it = page.GetItem(k))
            it->Draw(elements);
    std::vector<qz::TCanvasLine> lines = all.Lines;
    lines.resize(lines.size() - std::min(lines.size(), elements.Lines.size()));
    const auto ends = ConnectionEnds(page);
    TFreeGrid free(page);
    // Blocks over a connection's end: every way to or from it crosses them.
    std::vector<char> overEnd(size_t(page.Count()), 0);
    for (int k = 0; k < page.Count(); ++k)
        if (const qz::TGuiDrawItem* it = page.GetItem(k))
            for (const auto& [s, e] : ends)
                for (const QPoint& pt : {s, e})
                    overEnd[size_t(k)] = overEnd[size_t(k)]
                                         || (pt.x() > it->X && pt.x() < it->X + it->Width && pt.y() > it->Y
                                             && pt.y() < it->Y + it->Height);
    // Stub spans by height.
    std::vector<std::pair<int, std::pair<int, int>>> stubs;
    std::set<std::pair<int, int>> wayless; // starts and ends of connections without a way
    for (const auto& [s, e] : ends) {
        stubs.push_back({s.y(), {s.x() - 5, s.x()}});
        stubs.push_back({e.y(), {e.x(), e.x() + 5}});
        if (!free.Way(s, e)) {
            wayless.insert({s.x(), s.y()});
            wayless.insert({e.x(), e.y()});
        }
    }
    const auto text = [](const qz::TCanvasLine& l) {
        return std::to_string(l.x1) + "," + std::to_string(l.y1) + " " + std::to_string(l.x2) + "," + std::to_string(l.y2);
    };
    QPoint strokeStart;
    for (size_t k = 0; k < lines.size(); ++k) {
        const qz::TCanvasLine& l = lines[k];
        ++r.Lines;
        if (k == 0 || lines[k - 1].x2 != l.x1 || lines[k - 1].y2 != l.y1)
            strokeStart = QPoint(l.x1, l.y1);
        if (l.x1 < 0 || l.x2 < 0 || l.y1 < 0 || l.y2 < 0 || l.x1 >= page.PageWidth || l.x2 >= page.PageWidth
            || l.y1 >= page.PageHeight || l.y2 >= page.PageHeight)
            r.Faults.push_back("off the page: " + text(l));
        const bool red = l.color == qRgb(255, 0, 0);
        if (red) {
            ++r.Red;
            if (!wayless.count({strokeStart.x(), strokeStart.y()}))
                r.Faults.push_back("red although a way exists: " + text(l));
            continue;
        }
        // The parts of the line that lie on no stub.
        std::vector<std::pair<int, int>> parts;
        if (l.y1 == l.y2) {
            parts.push_back({std::min(l.x1, l.x2), std::max(l.x1, l.x2)});
            for (const auto& [y, span] : stubs) {
                if (y != l.y1)
                    continue;
                std::vector<std::pair<int, int>> rest;
                for (const auto& [a, b] : parts) {
                    if (a < span.first)
                        rest.push_back({a, std::min(b, span.first - 1)});
                    if (b > span.second)
                        rest.push_back({std::max(a, span.second + 1), b});
                }
                parts = rest;
            }
        }
        for (int k2 = 0; k2 < page.Count(); ++k2) {
            const qz::TGuiDrawItem* it = page.GetItem(k2);
            if (!it || it->Kind == qz::ikText || overEnd[size_t(k2)])
                continue;
            const QRect inner(QPoint(it->X + 1, it->Y + 1), QPoint(it->X + it->Width - 1, it->Y + it->Height - 1));
            bool through = false;
            if (l.y1 == l.y2) {
                for (const auto& [a, b] : parts)
                    through = through || (l.y1 >= inner.top() && l.y1 <= inner.bottom() && b >= inner.left() && a <= inner.right());
            } else {
                through = l.x1 >= inner.left() && l.x1 <= inner.right() && std::max(l.y1, l.y2) >= inner.top()
                          && std::min(l.y1, l.y2) <= inner.bottom();
            }
            if (through)
                r.Faults.push_back("through block " + std::to_string(k2) + ": " + text(l));
        }
    }
    return r;
}

} // namespace qztest
