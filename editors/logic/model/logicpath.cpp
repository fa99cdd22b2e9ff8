// The grid search behind FindFreePath: nodes are the grid columns crossed
// with the grid rows and the two stub rows; a node inside a zone is closed,
// a vertical step is closed by a reserved vertical segment within 5 pixels
// (as the column search tests it), a horizontal step by a reserved leg or
// return row on the same line. Crossing a leg at right angles is allowed.
#include "editors/logic/model/logicpath.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>


namespace qz {

namespace {

// A bend weighs as much as 100 pixels of line: few bends, short lines.
constexpr int kBend = 100;
// A search gives up after this many steps, so that a crowded page repaints
// in bounded time.
constexpr int kMaxSteps = 12000;
// When the search looks whether an end is enclosed (see below).
constexpr int kFloodAfter = 500;
// What running 10 pixels along (or once across) a line of another
// connection costs the way of last resort.
constexpr int kDear = 300;
// How much the estimate of the way of last resort weighs against the cost.
constexpr int kSoftWeight = 20;


struct TOpenEntry {
    int F = 0, NegG = 0;
    uint32_t State = 0;
};

// The open list: entries come out by estimate, then by greater cost so
// far, then by state. An estimate never falls along a step (a bend still
// needed is counted before it is made) and rises by at most 320 a step, so
// the open entries span fewer estimates than there are buckets: one small
// heap for each estimate, the buckets taken in turn. In a bucket an entry
// is one number, the cost above the state.
class TOpenQueue {
public:
    void Clear()
    {
        for (int b : used_)
            buckets_[size_t(b)].clear();
        used_.clear();
        size_ = 0;
        low_ = 0;
    }
    bool Empty() const { return size_ == 0; }
    void Push(const TOpenEntry& e)
    {
        if (size_ == 0 || e.F < low_)
            low_ = e.F;
        auto& b = buckets_[size_t(e.F) & kMask];
        if (b.empty())
            used_.push_back(int(size_t(e.F) & kMask));
        // Greater cost first: the key grows as the cost falls.
        b.push_back(uint64_t(uint32_t(e.NegG) ^ 0x80000000u) << 32 | e.State);
        std::push_heap(b.begin(), b.end(), std::greater<uint64_t>());
        ++size_;
    }
    TOpenEntry Pop()
    {
        while (buckets_[size_t(low_) & kMask].empty())
            ++low_;
        auto& b = buckets_[size_t(low_) & kMask];
        std::pop_heap(b.begin(), b.end(), std::greater<uint64_t>());
        const uint64_t key = b.back();
        b.pop_back();
        --size_;
        return {low_, int(uint32_t(key >> 32) ^ 0x80000000u), uint32_t(key)};
    }

private:
    static constexpr size_t kMask = 1023;
    std::vector<std::vector<uint64_t>> buckets_ = std::vector<std::vector<uint64_t>>(kMask + 1);
    std::vector<int> used_;
    size_t size_ = 0;
    int low_ = 0;
};

// The grid and the open list of one search, grown as needed and kept.
struct TPathScratch {
    // A byte a node: closed, the step down closed, the step right closed,
    // dear (on another connection's stub, searching soft).
    enum : uint8_t { kClosed = 1, kVStep = 2, kHStep = 4, kDearNode = 8 };
    std::vector<uint8_t> Flags;
    // Cost and the state it came from, valid when Stamp is this search's.
    struct TState {
        uint32_t Stamp;
        int Cost, From;
    };
    std::vector<TState> States;
    std::vector<uint32_t> Seen, Flood;
    // Zones and stubs already taken in this search.
    std::vector<uint32_t> ZoneOnce, StubOnce;
    uint32_t Once = 0;
    // The way of last resort: states already expanded in this search.
    std::vector<uint32_t> Expanded;
    std::vector<int> RowLeft;
    TOpenQueue Open;
    uint32_t Mark = 0, SeenMark = 0;

    void Prepare(size_t n)
    {
        Flags.assign(n, 0);
        if (States.size() < 2 * n + 1) {
            States.assign(2 * n + 1, {0, 0, 0});
            Expanded.assign(2 * n + 1, 0);
            Seen.assign(n, 0);
            Mark = SeenMark = 0;
        }
    }
    // A number not yet in States.
    uint32_t NextMark()
    {
        if (++Mark == 0) {
            std::fill(States.begin(), States.end(), TState{0, 0, 0});
            std::fill(Expanded.begin(), Expanded.end(), 0);
            Mark = 1;
        }
        return Mark;
    }
    // A number not yet in ZoneOnce or StubOnce, which hold at least so
    // many zones and stubs.
    uint32_t NextOnce(size_t zones, size_t stubs)
    {
        if (ZoneOnce.size() < zones)
            ZoneOnce.resize(zones, 0);
        if (StubOnce.size() < stubs)
            StubOnce.resize(stubs, 0);
        if (++Once == 0) {
            std::fill(ZoneOnce.begin(), ZoneOnce.end(), 0);
            std::fill(StubOnce.begin(), StubOnce.end(), 0);
            Once = 1;
        }
        return Once;
    }
    // A number not yet in Seen.
    uint32_t NextSeen()
    {
        if (++SeenMark == 0) {
            std::fill(Seen.begin(), Seen.end(), 0);
            SeenMark = 1;
        }
        return SeenMark;
    }
};

bool spanOverlaps(const std::vector<TLineItem>& segs, int a, int b)
{
    for (const TLineItem& h : segs)
        if (h.From <= b && a <= h.To)
            return true;
    return false;
}

} // namespace

void TCellGrid::Build(const std::vector<TBox>& boxes)
{
    start_.clear();
    items_.clear();
    nx_ = ny_ = 1;
    shift_ = 6;
    if (boxes.empty())
        return;
    int64_t x1 = boxes[0].XHi, y1 = boxes[0].YHi;
    x0_ = boxes[0].XLo;
    y0_ = boxes[0].YLo;
    for (const TBox& b : boxes) {
        x0_ = std::min<int64_t>(x0_, b.XLo);
        y0_ = std::min<int64_t>(y0_, b.YLo);
        x1 = std::max<int64_t>(x1, b.XHi);
        y1 = std::max<int64_t>(y1, b.YHi);
    }
    // At most 1024 cells a side.
    while (((x1 - x0_) >> shift_) >= 1024 || ((y1 - y0_) >> shift_) >= 1024)
        ++shift_;
    nx_ = int((x1 - x0_) >> shift_) + 1;
    ny_ = int((y1 - y0_) >> shift_) + 1;
    start_.assign(size_t(nx_) * size_t(ny_) + 1, 0);
    const auto each = [&](const TBox& b, auto&& f) {
        for (int r = cellY(b.YLo); r <= cellY(b.YHi); ++r)
            for (int c = cellX(b.XLo); c <= cellX(b.XHi); ++c)
                f(size_t(r) * size_t(nx_) + size_t(c));
    };
    for (const TBox& b : boxes)
        each(b, [&](size_t cell) { ++start_[cell + 1]; });
    for (size_t k = 1; k < start_.size(); ++k)
        start_[k] += start_[k - 1];
    items_.resize(size_t(start_.back()));
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    for (size_t k = 0; k < boxes.size(); ++k)
        each(boxes[k], [&](size_t cell) { items_[size_t(fill[cell]++)] = int(k); });
}

void TRouteIndex::Build(const std::vector<TPathZone>& zones, const std::vector<TPathStub>& stubs, unsigned pass)
{
    zones_ = &zones;
    stubs_ = &stubs;
    zoneCount_ = zones.size();
    stubCount_ = stubs.size();
    pass_ = pass;
    std::vector<TCellGrid::TBox> boxes;
    boxes.reserve(std::max(zones.size(), stubs.size()));
    // A box the wrong way round still meets every leg across it.
    for (const TPathZone& z : zones)
        boxes.push_back({std::min(10 * z.Col0, 10 * z.Col1 + 9), std::max(10 * z.Col0, 10 * z.Col1 + 9),
                         std::min(z.Top, z.Bottom), std::max(z.Top, z.Bottom)});
    zoneGrid_.Build(boxes);
    boxes.clear();
    for (const TPathStub& st : stubs)
        boxes.push_back({std::min(st.From, st.To), std::max(st.From, st.To), st.Y, st.Y});
    stubGrid_.Build(boxes);
}

bool TRouteIndex::LegCrossesZone(QPoint a, QPoint b, int exempt) const
{
    const int xlo = std::min(a.x(), b.x()), xhi = std::max(a.x(), b.x());
    const int ylo = std::min(a.y(), b.y()), yhi = std::max(a.y(), b.y());
    return zoneGrid_.Visit(xlo, xhi, ylo, yhi, [&](int k) {
        const TPathZone& z = (*zones_)[size_t(k)];
        return z.Item != exempt && yhi >= z.Top && ylo <= z.Bottom && xhi >= 10 * z.Col0 && xlo <= 10 * z.Col1 + 9;
    });
}

bool TRouteIndex::LegMeetsStub(QPoint a, QPoint b, int self) const
{
    const int xlo = std::min(a.x(), b.x()), xhi = std::max(a.x(), b.x());
    const int ylo = std::min(a.y(), b.y()), yhi = std::max(a.y(), b.y());
    return stubGrid_.Visit(xlo, xhi, ylo, yhi, [&](int k) {
        const TPathStub& st = (*stubs_)[size_t(k)];
        return st.Owner != self && ylo <= st.Y && st.Y <= yhi && st.From <= xhi && xlo <= st.To;
    });
}

void ConnectionStubs(QPoint s, QPoint e, int owner, std::vector<TPathStub>& out)
{
    out.push_back({s.y(), s.x(), 10 * ((s.x() + 10) / 10) + 5, owner});
    const int endX = e.x() + 2;
    out.push_back({e.y(), endX >= 5 ? 10 * ((endX - 5) / 10) + 5 : endX, endX, owner});
}

bool LegMeetsStub(const std::vector<TPathStub>& stubs, QPoint a, QPoint b, int self)
{
    const int xlo = std::min(a.x(), b.x()), xhi = std::max(a.x(), b.x());
    const int ylo = std::min(a.y(), b.y()), yhi = std::max(a.y(), b.y());
    for (const TPathStub& st : stubs)
        if (st.Owner != self && ylo <= st.Y && st.Y <= yhi && st.From <= xhi && xlo <= st.To)
            return true;
    return false;
}

bool LegCrossesZone(const std::vector<TPathZone>& zones, QPoint a, QPoint b, int exempt)
{
    const int xlo = std::min(a.x(), b.x()), xhi = std::max(a.x(), b.x());
    const int ylo = std::min(a.y(), b.y()), yhi = std::max(a.y(), b.y());
    for (const TPathZone& z : zones) {
        if (z.Item == exempt)
            continue;
        if (yhi < z.Top || ylo > z.Bottom)
            continue;
        if (xhi < 10 * z.Col0 || xlo > 10 * z.Col1 + 9)
            continue;
        return true;
    }
    return false;
}

std::vector<QPoint> FindFreePath(const TPathQuery& q)
{
    const QPoint s = q.S, e = q.E;
    const int endX = e.x() + 2;
    const int ncol = q.PageWidth >= 6 ? (q.PageWidth - 6) / 10 + 1 : 0;
    const int c0 = (s.x() + 10) / 10;
    const int ce = endX >= 5 ? (endX - 5) / 10 : -1;
    if (ncol == 0 || c0 >= ncol || ce < 0 || ce >= ncol || s.y() < 0 || s.y() >= q.PageHeight || e.y() < 0
        || e.y() >= q.PageHeight)
        return {};
    // The search stays within the margin of the box around both ends.
    const int margin = q.Margin < 0 ? std::max(q.PageWidth, q.PageHeight) : q.Margin;
    const int cLo = std::max(std::min(c0, ce) - margin / 10, 0), cHi = std::min(std::max(c0, ce) + margin / 10, ncol - 1);
    const int yLo = std::min(s.y(), e.y()) - margin, yHi = std::max(s.y(), e.y()) + margin;
    std::vector<int> ys{s.y(), e.y()};
    for (int y = std::max(5, yLo - (yLo - 5) % 10); y <= std::min(yHi, q.PageHeight - 1); y += 10)
        if (y >= yLo)
            ys.push_back(y);
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    const int nrow = int(ys.size());
    const auto rowOf = [&](int y) {
        auto it = std::lower_bound(ys.begin(), ys.end(), y);
        return it != ys.end() && *it == y ? int(it - ys.begin()) : -1;
    };
    const int is = rowOf(s.y()), ie = rowOf(e.y());
    // The two stub legs are fixed.
    static const std::vector<TPathStub> kNoStubs;
    const std::vector<TPathStub>& stubs = q.Stubs ? *q.Stubs : kNoStubs;
    const auto meetsStub = [&](QPoint a, QPoint b) {
        return q.Index ? q.Index->LegMeetsStub(a, b, q.Self) : LegMeetsStub(stubs, a, b, q.Self);
    };
    if (!q.Soft
        && (spanOverlaps(q.Horz->Of(s.y()), s.x(), 10 * c0 + 5) || spanOverlaps(q.Horz->Of(e.y()), 10 * ce + 5, endX)
            || meetsStub(s, QPoint(10 * c0 + 5, s.y())) || meetsStub(QPoint(10 * ce + 5, e.y()), QPoint(endX, e.y()))))
        return {};

    const auto at = [nrow, cLo](int c, int i) { return size_t(c - cLo) * size_t(nrow) + size_t(i); };
    const size_t n = size_t(cHi - cLo + 1) * size_t(nrow);
    // Buffers kept from one search to the next: a page routes hundreds of
    // connections in a row.
    thread_local TPathScratch buf;
    buf.Prepare(n);
    uint8_t* flags = buf.Flags.data();
    using F = TPathScratch;
    // Soft: nodes on another connection's stub are dear, not closed.
    const uint8_t stubBit = q.Soft ? F::kDearNode : F::kClosed;
    const auto closedAt = [flags](size_t m) { return (flags[m] & F::kClosed) != 0; };
    // The step from m down one row, and right one column.
    const auto vStepAt = [flags](size_t m) { return uint8_t((flags[m] & F::kVStep) != 0); };
    const auto hStepAt = [flags](size_t m) { return uint8_t((flags[m] & F::kHStep) != 0); };
    const auto firstRow = [&](int y) { return int(std::lower_bound(ys.begin(), ys.end(), y) - ys.begin()); };
    const auto lastRow = [&](int y) { return int(std::upper_bound(ys.begin(), ys.end(), y) - ys.begin()) - 1; };
    // Closing a node or a step twice does no harm: the index may name a
    // zone or stub more than once.
    const auto closeZone = [&](const TPathZone& z) {
        int zc0 = z.Col0, zc1 = z.Col1;
        if (q.Soft)
            TightColumns(z, zc0, zc1);
        if (zc1 < cLo || zc0 > cHi || z.Bottom < ys.front() || z.Top > ys.back())
            return;
        const int i0 = firstRow(z.Top), i1 = lastRow(z.Bottom);
        for (int c = std::max(zc0, cLo); c <= std::min(zc1, cHi); ++c)
            for (int i = i0; i <= i1; ++i)
                flags[at(c, i)] |= F::kClosed;
    };
    // The index names a zone or stub once for every cell it lies in: each
    // is taken once.
    const uint32_t once = buf.NextOnce(q.Zones ? q.Zones->size() : 0, q.Stubs ? q.Stubs->size() : 0);
    if (q.Index && q.Zones)
        q.Index->ForZones(10 * cLo, 10 * cHi + 9, ys.front(), ys.back(), [&](const TPathZone& z) {
            uint32_t& m = buf.ZoneOnce[size_t(&z - q.Zones->data())];
            if (m != once) {
                m = once;
                closeZone(z);
            }
        });
    else if (q.Index)
        q.Index->ForZones(10 * cLo, 10 * cHi + 9, ys.front(), ys.back(), closeZone);
    else
        for (const TPathZone& z : *q.Zones)
            closeZone(z);
    for (int c = cLo; c <= cHi; ++c)
        for (const TLineItem& v : q.Vert->Of(c)) {
            if (v.To + 5 < ys.front() || v.From - 5 > ys.back())
                continue; // no step of the window
            // Steps i..i+1 with ys[i] <= To + 5 and ys[i + 1] >= From - 5.
            const int a = std::max(firstRow(v.From - 5) - 1, 0), b = std::min(lastRow(v.To + 5), nrow - 2);
            for (int i = a; i <= b; ++i)
                flags[at(c, i)] |= F::kVStep;
        }
    const auto closeSpan = [&](int i, int from, int to) {
        // Steps c..c+1 cover 10c + 5 .. 10c + 15.
        const int a = std::max(from - 15 <= 0 ? 0 : (from - 15 + 9) / 10, cLo);
        const int b = std::min(to < 5 ? -1 : (to - 5) / 10, cHi - 1);
        for (int c = a; c <= b; ++c)
            flags[at(c, i)] |= F::kHStep;
    };
    for (int i = 0; i < nrow; ++i) {
        for (const TLineItem& h : q.Horz->Of(ys[size_t(i)]))
            closeSpan(i, h.From, h.To);
        if ((ys[size_t(i)] - 5) % 10 == 0)
            for (const TLineItem& h : q.Rows->Of((ys[size_t(i)] - 5) / 10))
                closeSpan(i, h.From, h.To);
    }
    // Another connection's stub: nothing runs along it, nothing crosses it.
    const auto closeStub = [&](const TPathStub& st) {
        if (st.Owner == q.Self || st.Y < yLo || st.Y > yHi)
            return;
        const int i = rowOf(st.Y);
        if (i >= 0)
            closeSpan(i, st.From, st.To);
        for (int c = std::max((st.From - 5 + 9) / 10, cLo); c <= cHi && 10 * c + 5 <= st.To; ++c) {
            if (i >= 0) {
                flags[at(c, i)] |= stubBit;
                continue;
            }
            const int below = firstRow(st.Y); // the step from below - 1 to below crosses it
            if (below > 0 && below < nrow)
                flags[at(c, below - 1)] |= F::kVStep;
        }
    };
    // A stub beyond the window's columns closes nothing in it.
    if (q.Index && q.Stubs)
        q.Index->ForStubs(10 * cLo - 20, 10 * cHi + 20, yLo, yHi, [&](const TPathStub& st) {
            uint32_t& m = buf.StubOnce[size_t(&st - q.Stubs->data())];
            if (m != once) {
                m = once;
                closeStub(st);
            }
        });
    else if (q.Index)
        q.Index->ForStubs(10 * cLo - 20, 10 * cHi + 20, yLo, yHi, closeStub);
    else
        for (const TPathStub& st : stubs)
            closeStub(st);
    if (closedAt(at(c0, is)) || closedAt(at(ce, ie)))
        return {};

    // The steps are the same both ways between open nodes, so an end whose
    // region within the window does not hold the other end has no way out:
    // found by a flood of the region, cheaper by far than a search that
    // exhausts it. A search that finds its way soon needs no flood: it is
    // looked for once the search has taken kFloodAfter steps.
    const auto enclosed = [&](size_t startNode, size_t otherNode) {
        const uint32_t mark = buf.NextSeen();
        std::vector<uint32_t>& queue = buf.Flood;
        queue.assign(1, uint32_t(startNode));
        buf.Seen[startNode] = mark;
        for (size_t head = 0; head < queue.size(); ++head) {
            const size_t node = queue[head];
            if (node == otherNode)
                return false;
            const int c = cLo + int(node / size_t(nrow)), i = int(node % size_t(nrow));
            const auto visit = [&](size_t m) {
                if (!closedAt(m) && buf.Seen[m] != mark) {
                    buf.Seen[m] = mark;
                    queue.push_back(uint32_t(m));
                }
            };
            if (c + 1 <= cHi && !hStepAt(node))
                visit(at(c + 1, i));
            if (c > cLo && !hStepAt(at(c - 1, i)))
                visit(at(c - 1, i));
            if (i + 1 < nrow && !vStepAt(node))
                visit(node + 1);
            if (i > 0 && !vStepAt(node - 1))
                visit(node - 1);
        }
        return true;
    };

    // States: node x 2 (arrived horizontally, vertically); one goal state.
    // Open entries are popped by estimate, among equal estimates the one
    // that got furthest first (fewer entries looked at), then by state.
    const size_t goal = 2 * n;
    const uint32_t gen = buf.NextMark();
    TPathScratch::TState* state = buf.States.data();
    const auto costOf = [&](size_t st) { return state[st].Stamp == gen ? state[st].Cost : INT32_MAX; };
    TOpenQueue& open = buf.Open;
    open.Clear();
    // The distance left plus the bends still needed: the path ends
    // horizontally, so off the end's row a horizontal arrival still turns
    // twice and a vertical one once. This keeps the search narrow.
    std::vector<int>& rowLeft = buf.RowLeft;
    rowLeft.resize(size_t(nrow));
    for (int i = 0; i < nrow; ++i)
        rowLeft[size_t(i)] = std::abs(ys[size_t(i)] - e.y());
    const auto estimate = [&](int c, int i, bool vertical) {
        const int bends = vertical ? kBend : i != ie ? 2 * kBend : 0;
        return 10 * std::abs(c - ce) + rowLeft[size_t(i)] + bends;
    };
    // The estimate is worked out only for an entry that goes in.
    const auto push = [&](size_t st, int g, int c, int i, bool vertical, int parent) {
        if (g >= costOf(st))
            return;
        state[st] = {gen, g, parent};
        open.Push({g + (st == goal ? 0 : estimate(c, i, vertical)), -g, uint32_t(st)});
    };
    if (!q.Soft)
        push(2 * at(c0, is), 0, c0, is, false, -1);
    const uint32_t rows = uint32_t(nrow);
    int steps = 0;
    const int maxSteps = q.Soft ? (q.SoftSteps > 0 ? q.SoftSteps : INT32_MAX) : kMaxSteps;
    // Soft: a marked step or stub node is dear instead of closed.
    const auto dear = [&](uint8_t step, size_t to) {
        return q.Soft ? (step ? kDear : 0) + ((flags[to] & F::kDearNode) ? kDear : 0) : 0;
    };
    const uint8_t hard = q.Soft ? 0 : 1;
    while (!q.Soft && !open.Empty() && ++steps <= maxSteps) {
        if (steps == kFloodAfter && enclosed(at(ce, ie), at(c0, is)))
            return {};
        const TOpenEntry top = open.Pop();
        const int f = top.F;
        const int st = int(top.State);
        if (size_t(st) == goal)
            break;
        const int g = state[st].Cost;
        const uint32_t node32 = top.State / 2;
        const size_t node = node32;
        const bool vertical = st % 2 == 1;
        const int c = cLo + int(node32 / rows), i = int(node32 % rows);
        if (f > g + estimate(c, i, vertical))
            continue; // a stale entry
        if (c == ce && i == ie)
            push(goal, g + (vertical ? kBend : 0), c, i, false, st);
        const int hTurn = vertical ? kBend : 0, vTurn = vertical ? 0 : kBend;
        if (c + 1 <= cHi && !(hStepAt(node) & hard) && !closedAt(node + rows))
            push(2 * (node + rows), g + 10 + hTurn + dear(hStepAt(node), node + rows), c + 1, i, false, st);
        if (c > cLo && !(hStepAt(node - rows) & hard) && !closedAt(node - rows))
            push(2 * (node - rows), g + 10 + hTurn + dear(hStepAt(node - rows), node - rows), c - 1, i, false, st);
        if (i + 1 < nrow && !(vStepAt(node) & hard) && !closedAt(node + 1))
            push(2 * (node + 1) + 1, g + ys[size_t(i + 1)] - ys[size_t(i)] + vTurn + dear(vStepAt(node), node + 1), c,
                 i + 1, true, st);
        if (i > 0 && !(vStepAt(node - 1) & hard) && !closedAt(node - 1))
            push(2 * (node - 1) + 1, g + ys[size_t(i)] - ys[size_t(i - 1)] + vTurn + dear(vStepAt(node - 1), node - 1),
                 c, i - 1, true, st);
    }
    if (q.Soft) {
        // The way of last resort need not be the shortest: the estimate
        // weighs more than the cost, so the search heads for the end where
        // every step is dear. Entries by estimate, then greater cost.
        struct TSoftEntry {
            int F, G;
            uint32_t State;
            bool operator<(const TSoftEntry& o) const { return F != o.F ? F > o.F : G < o.G; }
        };
        std::vector<TSoftEntry> heap;
        // A state is expanded once: the estimate weighs more than the cost,
        // and opening states again to shorten the way by a little cost
        // most of the search on a page full of lines.
        uint32_t* expanded = buf.Expanded.data();
        const auto pushSoft = [&](size_t st, int g, int c, int i, bool vertical, int parent) {
            if (g >= costOf(st) || expanded[st] == gen)
                return;
            state[st] = {gen, g, parent};
            heap.push_back({g + (st == goal ? 0 : kSoftWeight * estimate(c, i, vertical)), g, uint32_t(st)});
            std::push_heap(heap.begin(), heap.end());
        };
        pushSoft(2 * at(c0, is), 0, c0, is, false, -1);
        while (!heap.empty() && ++steps <= maxSteps) {
            std::pop_heap(heap.begin(), heap.end());
            const TSoftEntry top = heap.back();
            heap.pop_back();
            const int st = int(top.State);
            if (size_t(st) == goal)
                break;
            const int g = state[st].Cost;
            if (top.G != g)
                continue; // a stale entry
            expanded[st] = gen;
            const uint32_t node32 = top.State / 2;
            const size_t node = node32;
            const bool vertical = st % 2 == 1;
            const int c = cLo + int(node32 / rows), i = int(node32 % rows);
            if (c == ce && i == ie)
                pushSoft(goal, g + (vertical ? kBend : 0), c, i, false, st);
            const int hTurn = vertical ? kBend : 0, vTurn = vertical ? 0 : kBend;
            if (c + 1 <= cHi && !closedAt(node + rows))
                pushSoft(2 * (node + rows), g + 10 + hTurn + dear(hStepAt(node), node + rows), c + 1, i, false, st);
            // The stub legs are the way's own ends: it neither turns back
            // over the output's stub nor runs over the input's from the
            // right.
            const bool backOverStub = (c == c0 && i == is && !vertical) || (c - 1 == ce && i == ie);
            if (c > cLo && !closedAt(node - rows) && !backOverStub)
                pushSoft(2 * (node - rows), g + 10 + hTurn + dear(hStepAt(node - rows), node - rows), c - 1, i, false, st);
            if (i + 1 < nrow && !closedAt(node + 1))
                pushSoft(2 * (node + 1) + 1, g + ys[size_t(i + 1)] - ys[size_t(i)] + vTurn + dear(vStepAt(node), node + 1),
                         c, i + 1, true, st);
            if (i > 0 && !closedAt(node - 1))
                pushSoft(2 * (node - 1) + 1,
                         g + ys[size_t(i)] - ys[size_t(i - 1)] + vTurn + dear(vStepAt(node - 1), node - 1), c, i - 1, true,
                         st);
        }
    }
    if (q.Soft && q.StepsTaken)
        *q.StepsTaken += std::min(steps, maxSteps);
    if (costOf(goal) == INT32_MAX)
        return {};
    std::vector<QPoint> nodes;
    for (int st = state[goal].From; st >= 0; st = state[size_t(st)].From) {
        const size_t node = size_t(st) / 2;
        nodes.push_back(QPoint(10 * (cLo + int(node / size_t(nrow))) + 5, ys[node % size_t(nrow)]));
    }
    std::reverse(nodes.begin(), nodes.end());
    std::vector<QPoint> path{s};
    nodes.push_back(QPoint(endX, e.y()));
    for (const QPoint& pt : nodes) {
        if (pt == path.back())
            continue;
        if (path.size() >= 2) {
            const QPoint a = path[path.size() - 2], b = path.back();
            if ((a.x() == b.x() && b.x() == pt.x()) || (a.y() == b.y() && b.y() == pt.y())) {
                path.back() = pt;
                continue;
            }
        }
        path.push_back(pt);
    }
    return path;
}

} // namespace qz
