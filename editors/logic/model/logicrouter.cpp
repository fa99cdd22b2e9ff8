// Routing and painting of a page's connections on the 10-pixel grid. The
// searches see the segments of one column or one key in the order they were
// reserved, exactly as a scan of one list in that order would.
#include "editors/logic/model/logicrouter.h"

#include "editors/logic/model/logicpage.h"

#include <algorithm>
#include <cstdlib>

namespace qz {

namespace {

// Each repaint runs as one pass: the page is planned, each connection is routed in plan order,
// those left without a free way get a second try, and only then are lines and elements drawn.
// Routes depend on one another through three shared segment stores (grid columns, horizontal legs
// by y, return rows): a route tests what earlier ones reserved and then adds its own legs. Zones
// and stubs are gathered before the first route, so elements and pin legs not yet routed already
// count. Changing the order of routing or reserving therefore changes the picture.
const QColor kLine(128, 128, 128), kHot(255, 128, 0), kBad(255, 0, 0);
const std::vector<TLineItem> kNone;
// Search steps of the ways of last resort in one routing pass.
constexpr int kSoftBudget = 120000;

} // namespace

// Only the buckets named in used_ are emptied, so the cost follows the keys used in the last pass,
// not the highest key. The buckets stay in place for the next pass. The pass number read through
// Pass() is what routeIndex and RepairRoute compare to notice outdated data.
void TIndexedSegments::Clear()
{
    for (int k : used_)
        buckets_[size_t(k)].clear();
    used_.clear();
    negative_.clear();
    count_ = 0;
    NewPass();
}

// Keys from 0 up index the bucket vector directly, negative ones go to a map. A key enters used_
// only when its bucket was empty, so it is listed once and Clear finds it. The ends are stored as
// given; the overlap tests expect from <= to.
void TIndexedSegments::Add(int key, int from, int to)
{
    ++count_;
    if (key < 0) {
        negative_[key].push_back({key, from, to});
        return;
    }
    if (size_t(key) >= buckets_.size())
        buckets_.resize(size_t(key) + 1);
    auto& b = buckets_[size_t(key)];
    if (b.empty())
        used_.push_back(key);
    b.push_back({key, from, to});
}

// The reference points into the store, and an Add with a new high key may resize buckets_ and move
// every bucket. Finish reading before adding to the same store. An unknown key gives the shared
// empty list, so callers need no check.
const std::vector<TLineItem>& TIndexedSegments::Of(int key) const
{
    if (key < 0) {
        auto it = negative_.find(key);
        return it == negative_.end() ? kNone : it->second;
    }
    return size_t(key) < buckets_.size() ? buckets_[size_t(key)] : kNone;
}

// All calls share one scratch list: a second Of on the same store overwrites what the first
// returned, even for another key. Matches keep the order in which they were added.
const std::vector<TLineItem>& TPlainSegments::Of(int key) const
{
    scratch_.clear();
    for (const TLineItem& s : all_)
        if (s.Key == key)
            scratch_.push_back(s);
    return scratch_;
}

// ---- Repaint -------------------------------------------------------------------------

void TGuiDrawItems::PaintBackground(LogicCanvas& c)
{
    c.FillPage(PageWidth, PageHeight, Qt::white);
    if (!ShowFormats)
        return;
    c.PenColor = kLine;
    c.PenWidth = 1;
    c.Mode = PenMode::Copy;
    c.Dotted = true;
    const bool log = c.LogLines;
    c.LogLines = false;
    // Only formats smaller than the page in both directions get a dotted corner; one that equals
    // the page in either direction is skipped. LogLines is off while these are drawn and gets the
    // caller's value back afterwards.
    for (const TPagesize& s : PageSizes) {
        if (s.Width <= 0 || s.Width >= PageWidth || s.Height <= 0 || s.Height >= PageHeight)
            continue;
        c.MoveTo(s.Width, 0);
        c.LineTo(s.Width, s.Height);
        c.LineTo(0, s.Height);
    }
    c.LogLines = log;
    c.Dotted = false;
}

// Lines are drawn only after all routing is finished, since the second round may still replace a
// route. The elements come last and so lie over the lines.
void TGuiDrawItems::Repaint(LogicCanvas& c, bool highlight)
{
    PaintBackground(c);
    std::vector<TPlannedConn> plan;
    planPass(highlight, plan);
    c.PenColor = kLine;
    c.PenWidth = 1;
    c.Mode = PenMode::Copy;
    c.BrushColor = Qt::black;
    c.BrushClear = false;
    std::vector<TConnRoute> routes;
    routes.reserve(plan.size());
    // The index i doubles as the connection's owner number: planPass gave the stubs the same
    // numbers. If the plan were reordered after that, a connection would take its own stubs for
    // foreign ones and be blocked by them.
    for (size_t i = 0; i < plan.size(); ++i) {
        const TPlannedConn& pc = plan[i];
        routes.push_back(RouteConnection(pc.S, pc.E, pc.Target, pc.Source, int(i)));
    }
    // What found no free way is looked for again once all others have
    // theirs, so that it takes nothing from them.
    startSoftBudget();
    for (size_t i = 0; i < plan.size() && CloseAndLastResortRoutes; ++i)
        if (!routes[i].Free) {
            TConnRoute r = RepairRoute(plan[i].S, plan[i].E, int(i));
            if (r.Free)
                routes[i] = std::move(r);
        }
    for (size_t i = 0; i < plan.size(); ++i)
        DrawRoute(c, routes[i], plan[i].Hot);
    for (auto& it : Items)
        if (it)
            it->Draw(c);
    // The whole page is new: the window shows all of it again.
    painted_ += QRect(0, 0, PageWidth, PageHeight);
}

// The order of the steps matters. The stores are cleared before element areas are reserved, all
// elements are sorted before any is planned, and the index is built after the last zone and stub,
// because it refers to those vectors and remembers their sizes.
void TGuiDrawItems::planPass(bool highlight, std::vector<TPlannedConn>& plan)
{
    // Page order by Y, equal Y in page order.
    PaintOrder.clear();
    for (int k = 0; k < Count(); ++k)
        if (TGuiDrawItem* it = Items[size_t(k)].get()) {
            it->PaintIndex = k;
            PaintOrder.push_back(k);
        }
    std::stable_sort(PaintOrder.begin(), PaintOrder.end(),
                     [this](int a, int b) { return Items[size_t(a)]->Y < Items[size_t(b)]->Y; });
    VertSegments->Clear();
    HorzSegments->Clear();
    RowSegments->Clear();
    // Planning one element reads the SortedConns of its partners' inputs, so this loop must be
    // complete before PlanConnections runs for the first element.
    for (int k : PaintOrder)
        SortConnections(*Items[size_t(k)]);
    RouteZones.clear();
    // Text elements reserve nothing and get no zone, so lines may run across them. An element at X
    // 100, Y 50, 40 wide and 30 high gets columns 10 to 14 and rows 45 to 85, with 100 and 140 as
    // its own edges.
    for (int k : PaintOrder)
        if (Items[size_t(k)]->Kind != ikText) {
            const TGuiDrawItem& it = *Items[size_t(k)];
            ReserveArea(it);
            RouteZones.push_back(
                {it.X / 10, (it.X + it.Width) / 10, it.Y - 5, it.Y + it.Height + 5, k, it.X, it.X + it.Width});
        }
    const int markedOut = OutMarked ? OutPin : -1;
    const int markedIn = InMarked ? InPin : -1;
    plan.clear();
    for (int k : PaintOrder)
        PlanConnections(k, Current, highlight, ConnLineIndex, markedOut, markedIn, plan);
    RouteStubs.clear();
    for (size_t i = 0; i < plan.size(); ++i)
        ConnectionStubs(plan[i].S, plan[i].E, int(i), RouteStubs);
    RouteIndex.Build(RouteZones, RouteStubs, VertSegments->Pass());
}

// Puts the connections of each pin into the order in which they fan out; PlanConnections turns the
// position in SortedConns into a 10-pixel offset. Connections whose partner element or pin is not
// found are left out, so SortedConns can be shorter than Conns and ConnIndex leads back to the
// original entry.
void TGuiDrawItems::SortConnections(TGuiDrawItem& item)
{
    item.ConnsDown = item.ConnsOther = 0;
    for (TItemChild& out : item.Outputs) {
        out.SortedConns.clear();
        std::vector<TSortItem> fwd, back;
        for (size_t e = 0; e < out.Conns.size(); ++e) {
            const TFKConn& end = out.Conns[e];
            TGuiDrawItem* far = GetItem(end.PartnerItem);
            const TItemChild* q = far ? far->GetPin(1, end.PartnerPin) : nullptr;
            if (!q)
                continue;
            // Counts partners strictly below the output against all others, level ones included.
            // PlanConnections compares the two totals to choose the direction in which it walks
            // the outputs.
            if (q->PinY > out.PinY)
                ++item.ConnsDown;
            else
                ++item.ConnsOther;
            if (q->Conns.empty())
                continue;
            TSortItem s{int(e), end.ConnNo, q->PinY, q->RowLeft, -1};
            // A partner whose left edge lies left of the output's counts as backward. Forward
            // connections are sorted by rising partner y, backward ones follow by falling y:
            // forward partners at 30, 10, 20 and backward ones at 40, 60 give 10, 20, 30, 60, 40.
            // Among equal y the later connection comes first in both groups.
            if (q->RowLeft < out.RowLeft) {
                auto pos = std::upper_bound(back.begin(), back.end(), s,
                                            [](const TSortItem& a, const TSortItem& b) { return a.FarPinY < b.FarPinY; });
                back.insert(pos, s);
            } else {
                auto pos = std::lower_bound(fwd.begin(), fwd.end(), s,
                                            [](const TSortItem& a, const TSortItem& b) { return a.FarPinY < b.FarPinY; });
                fwd.insert(pos, s);
            }
        }
        out.SortedConns = std::move(fwd);
        out.SortedConns.insert(out.SortedConns.end(), back.rbegin(), back.rend());
    }
    for (TItemChild& in : item.Inputs) {
        in.SortedConns.clear();
        for (size_t e = 0; e < in.Conns.size(); ++e) {
            const TFKConn& end = in.Conns[e];
            TGuiDrawItem* far = GetItem(end.PartnerItem);
            const TItemChild* q = far ? far->GetPin(2, end.PartnerPin) : nullptr;
            if (!q || q->Conns.empty())
                continue;
            TSortItem s{int(e), end.ConnNo, q->PinY, q->RowLeft, end.LineIndex};
            // With upper_bound, connections whose outputs have equal y keep their order in Conns,
            // unlike on the output side.
            auto pos = std::upper_bound(in.SortedConns.begin(), in.SortedConns.end(), s,
                                        [](const TSortItem& a, const TSortItem& b) { return a.FarPinY < b.FarPinY; });
            in.SortedConns.insert(pos, s);
        }
    }
}

void TGuiDrawItems::ReserveArea(const TGuiDrawItem& item) { ReserveColumns(item.X, item.Y, item.Height, item.Width); }

// Both end columns are included: x 100 with width 40 reserves columns 10 to 14. The stored range
// is the bare height; the 5 pixels of clearance are added by the searches that read it. legClear
// recognises an element's area by exactly this range, so the two must change together.
void TGuiDrawItems::ReserveColumns(int x, int y, int height, int width)
{
    for (int col = x / 10; col <= (x + width) / 10; ++col)
        VertSegments->Add(col, y, y + height);
}

// Fixes the two end points of each connection and the order in which they are routed. Earlier
// entries get first choice of the free channels. The walking direction changes only that order,
// not the points, since j and k are positions in the sorted lists.
void TGuiDrawItems::PlanConnections(int itemIndex, int current, bool highlight, int connLineIndex, int markedOut,
                                    int markedIn, std::vector<TPlannedConn>& out)
{
    TGuiDrawItem& item = *Items[size_t(itemIndex)];
    // With more partners level or above than below, outputs and their connections are walked first
    // to last, otherwise last to first. A tie goes last to first.
    const bool ascending = item.ConnsOther > item.ConnsDown;
    const int nOut = item.OutputCount();
    for (int oi = 0; oi < nOut; ++oi) {
        const int pi = ascending ? oi : nOut - 1 - oi;
        TItemChild& p = item.Outputs[size_t(pi)];
        if (p.Conns.empty())
            continue;
        const int n = int(p.SortedConns.size());
        for (int ji = 0; ji < n; ++ji) {
            const int j = ascending ? ji : n - 1 - ji;
            const TSortItem& s = p.SortedConns[size_t(j)];
            const TFKConn& f = p.Conns[size_t(s.ConnIndex)];
            TGuiDrawItem* t = GetItem(f.PartnerItem);
            TItemChild* q = t ? t->GetPin(1, f.PartnerPin) : nullptr;
            if (!q || q->Conns.empty())
                continue;
            int k = 0, qLine = -1;
            // Finds this connection's place at the input by its number. Without a match it takes
            // the first place, k = 0, and has no line index.
            for (size_t m = 0; m < q->SortedConns.size(); ++m)
                if (q->SortedConns[m].ConnNo == f.ConnNo) {
                    k = int(m);
                    qLine = q->SortedConns[m].LineIndex;
                    break;
                }
            // Each place on a pin is 10 pixels lower than the one before: an output at y 100
            // starts its third connection (j = 2) at y 121. The input point stops 2 pixels short
            // of the element's left edge; routes add these 2 pixels back at their end.
            const QPoint sp(p.RowRight, p.PinY + 10 * j + 1);
            const QPoint ep(q->RowLeft - 2, q->PinY + 10 * k + 1);
            bool hot = false;
            // When a connection number is set and this connection is the chosen one or has the
            // chosen line index, the number alone decides, so others with the same line index stay
            // unlit. Otherwise a marked output lights all its connections, a marked input does so
            // only while no line index is chosen, and an equal line index lights the connection
            // too.
            if (highlight) {
                const bool c1 = current == f.PartnerItem && markedIn == f.PartnerPin && InConnNo >= 0
                                && InConnNo == f.ConnNo;
                const bool d = connLineIndex >= 0 && qLine == connLineIndex;
                if (InConnNo >= 0 && (c1 || d)) {
                    hot = InConnNo == f.ConnNo;
                } else {
                    const bool a = current == f.PartnerItem && InMarked && connLineIndex < 0
                                   && markedIn == f.PartnerPin;
                    const bool b = current == itemIndex && OutMarked && markedOut == pi;
                    hot = a || b || c1 || d;
                }
            }
            out.push_back({sp, ep, f.PartnerItem, itemIndex, hot});
        }
    }
}

namespace {

bool legOverlaps(const TSegmentStore& horz, int key, int a, int b)
{
    // Touching ends count as overlap: 10..20 and 20..30 meet at 20.
    const int lo = std::min(a, b), hi = std::max(a, b);
    for (const TLineItem& h : horz.Of(key))
        if (h.From <= hi && lo <= h.To)
            return true;
    return false;
}

// The column search of a forward route; reserves nothing.
int searchColumn(const TSegmentStore& vert, QPoint s, QPoint e, int& taken)
{
    // The value returned when no column is free: the column right of the start, for s.x 123 the
    // line at 135. In that case taken stays -1, which is how callers tell this result from a real
    // find.
    int result = (s.x() / 10 + 1) * 10 + 5;
    const int c0 = (s.x() + 10) / 10, c1 = e.x() / 10;
    const int ylo = std::min(s.y(), e.y()), yhi = std::max(s.y(), e.y());
    bool searching = true, first = true;
    int j = 0, k = 0;
    taken = -1;
    for (int col = c0; col <= c1; ++col) {
        const auto& segs = vert.Of(col);
        if (searching) {
            bool blocked = false;
            for (const TLineItem& v : segs)
                if (v.To + 5 >= ylo && v.From - 5 <= yhi) {
                    blocked = true;
                    break;
                }
            // The first free column is taken at once. A later one replaces it only if, since then,
            // fewer segments stood in the way on the start's row (j) than on the end's row (k).
            // While searching is on, the counters stand still, so once j >= k the earlier column
            // is final.
            if (!blocked && (first || j < k)) {
                result = 10 * col + 5;
                taken = col;
                searching = false;
                first = false;
                j = k = 0;
                continue;
            }
        }
        if (!searching) {
            // Right of the taken column the line would run along the end's row, so a segment there
            // (k) starts the search again. With s.y 100 and e.y 200, a block at 190 to 230 in a
            // later column gives k = 1, j = 0, and the next free column wins.
            for (const TLineItem& v : segs) {
                if (v.From - 5 < s.y() && s.y() < v.To + 5)
                    ++j;
                else if (v.From - 5 < e.y() && e.y() < v.To + 5)
                    ++k;
            }
            if (k > 0)
                searching = true;
        }
    }
    return result;
}

} // namespace

// The leg must be horizontal or vertical. A vertical one at x 135 goes to column 13. A horizontal
// one at y 105 is stored under that y and also as row 10, one at y 101 only under its y.
void TGuiDrawItems::reserveLeg(QPoint a, QPoint b)
{
    if (a.x() == b.x()) {
        VertSegments->Add(a.x() / 10, std::min(a.y(), b.y()), std::max(a.y(), b.y()));
        return;
    }
    const int lo = std::min(a.x(), b.x()), hi = std::max(a.x(), b.x());
    HorzSegments->Add(a.y(), lo, hi);
    // A leg on a grid row also closes that row to the return-row search.
    if ((a.y() - 5) % 10 == 0 && a.y() >= 5)
        RowSegments->Add((a.y() - 5) / 10, lo, hi);
}

// The index is rebuilt when the pass number or the size of either vector has changed. Zones or
// stubs edited in place within one pass go unnoticed, so such a change needs a Build of its own.
const TRouteIndex& TGuiDrawItems::routeIndex()
{
    if (!RouteIndex.Holds(RouteZones, RouteStubs, VertSegments->Pass()))
        RouteIndex.Build(RouteZones, RouteStubs, VertSegments->Pass());
    return RouteIndex;
}

// The query holds pointers to the page's own vectors and stores, not copies, so it must be used
// before they are cleared or rebuilt. RepairRoute changes the remaining defaults for its softer
// search.
TPathQuery TGuiDrawItems::pathQuery(QPoint s, QPoint e, int self)
{
    TPathQuery q;
    q.PageWidth = PageWidth;
    q.PageHeight = PageHeight;
    q.S = s;
    q.E = e;
    q.Zones = &RouteZones;
    q.Vert = VertSegments.get();
    q.Horz = HorzSegments.get();
    q.Rows = RowSegments.get();
    q.Stubs = &RouteStubs;
    q.Self = self;
    q.Index = &routeIndex();
    return q;
}

bool TGuiDrawItems::freePathRoute(QPoint s, QPoint e, int self, TConnRoute& route)
{
    std::vector<QPoint> path = FindFreePath(pathQuery(s, e, self));
    if (path.size() < 2)
        return false;
    // The legs must be reserved before the path is moved into the route below, which leaves it
    // without its points. A failed search returns earlier and reserves nothing.
    for (size_t k = 1; k < path.size(); ++k)
        reserveLeg(path[k - 1], path[k]);
    route.Strokes = {std::move(path)};
    route.Free = true;
    return true;
}

// Runs the column search and reserves the result. If a column was taken, its legs are reserved
// even when they overlap others and isFree comes back false, so the red form also keeps later
// connections away.
int TGuiDrawItems::FindColumn(QPoint s, QPoint e, bool& isFree)
{
    int taken = -1;
    const int result = searchColumn(*VertSegments, s, e, taken);
    isFree = false;
    if (taken < 0)
        return result;
    VertSegments->Add(taken, std::min(s.y(), e.y()), std::max(s.y(), e.y()));
    const int legX = 10 * taken;
    // Both overlaps are tested before the legs are added, or the route would collide with itself.
    // RouteConnection makes the same tests up to 10 * taken beforehand; keep the two alike so that
    // they agree.
    const bool o1 = legOverlaps(*HorzSegments, s.y(), s.x(), legX);
    const bool o2 = legOverlaps(*HorzSegments, e.y(), legX, e.x());
    HorzSegments->Add(s.y(), std::min(s.x(), legX), std::max(s.x(), legX));
    HorzSegments->Add(e.y(), std::min(legX, e.x()), std::max(legX, e.x()));
    isFree = !o1 && !o2;
    return result;
}

// Tests one straight leg of a close route against stubs, zones, and reserved legs, and reserves
// nothing. The zones of source and target are exempt because the leg runs right beside them.
bool TGuiDrawItems::legClear(QPoint a, QPoint b, int source, int target, int self)
{
    const TRouteIndex& idx = routeIndex();
    if (idx.LegMeetsStub(a, b, self))
        return false;
    const int xlo = std::min(a.x(), b.x()), xhi = std::max(a.x(), b.x());
    const int ylo = std::min(a.y(), b.y()), yhi = std::max(a.y(), b.y());
    bool hit = false;
    idx.ForZones(xlo, xhi, ylo, yhi, [&](const TPathZone& z) {
        hit = hit
              || (z.Item != source && z.Item != target && yhi >= z.Top && ylo <= z.Bottom && xhi >= 10 * z.Col0
                  && xlo <= 10 * z.Col1 + 9);
    });
    if (hit)
        return false;
    if (a.y() == b.y()) {
        if (legOverlaps(*HorzSegments, a.y(), xlo, xhi))
            return false;
        // Return rows found by FindRow are stored only by row number, not in HorzSegments. A leg
        // on a grid row must therefore look in both stores.
        if ((a.y() - 5) % 10 == 0 && a.y() >= 5)
            for (const TLineItem& h : RowSegments->Of((a.y() - 5) / 10))
                if (h.From <= xhi && xlo <= h.To)
                    return false;
        return true;
    }
    // A vertical leg keeps 5 pixels from other legs; the areas of the two
    // blocks it runs between are no leg.
    const TGuiDrawItem* items[2] = {GetItem(source), GetItem(target)};
    for (const TLineItem& v : VertSegments->Of(a.x() / 10)) {
        bool area = false;
        for (const TGuiDrawItem* it : items)
            area = area || (it && v.From == it->Y && v.To == it->Y + it->Height);
        if (!area && v.To + 5 >= ylo && v.From - 5 <= yhi)
            return false;
    }
    return true;
}

// Handles ends less than two columns apart with a straight line or a single jog. All legs are
// tested before the first is reserved, so a refusal leaves the stores as they were and the caller
// can go on with other forms.
bool TGuiDrawItems::closeRoute(QPoint s, QPoint e, int target, int source, int self, TConnRoute& route)
{
    const TGuiDrawItem* a = GetItem(source);
    const TGuiDrawItem* b = GetItem(target);
    if (!a || !b)
        return false;
    const QPoint end(e.x() + 2, e.y());
    if (s.y() == e.y()) {
        // Where the ends overlap, the line lies on the two stubs; a gap
        // between the stubs lies between the blocks.
        if (s.x() - end.x() > 10 || !legClear(s, end, source, target, self))
            return false;
        reserveLeg(s, end);
        route.Strokes = {{s, end}};
        route.Free = true;
        return true;
    }
    // A jog in a column between the two blocks, clear of both.
    for (int col = (a->X + a->Width) / 10; 10 * col + 5 < b->X; ++col) {
        const int x = 10 * col + 5;
        if (x <= a->X + a->Width)
            continue;
        const QPoint p(x, s.y()), q(x, e.y());
        if (!legClear(s, p, source, target, self) || !legClear(p, q, source, target, self)
            || !legClear(q, end, source, target, self))
            continue;
        std::vector<QPoint> stroke{s};
        // Points that coincide with the previous one are skipped, for instance when the start
        // already lies on the jog's line. Otherwise reserveLeg would store a leg of zero length as
        // a vertical one.
        for (const QPoint& pt : {p, q, end})
            if (pt != stroke.back()) {
                reserveLeg(stroke.back(), pt);
                stroke.push_back(pt);
            }
        route.Strokes = {std::move(stroke)};
        route.Free = true;
        return true;
    }
    return false;
}

// Numbers the connected free areas of the page, so that RepairRoute can tell cheaply whether two
// ends can be joined at all. Only zones close a node, legs do not, so one numbering serves the
// whole pass. Nodes lie at 10c + 5, 10r + 5 inside the page: a width of 100 gives ten columns, 5
// to 95.
void TGuiDrawItems::buildRegions()
{
    regionPass_ = VertSegments->Pass();
    regionCols_ = PageWidth >= 6 ? (PageWidth - 6) / 10 + 1 : 0;
    regionRows_ = PageHeight >= 6 ? (PageHeight - 6) / 10 + 1 : 0;
    const size_t n = size_t(regionCols_) * size_t(regionRows_);
    regions_.assign(n, 0);
    // 0: in a zone, else the number of the free region.
    std::vector<uint8_t> open(n, 1);
    for (const TPathZone& z : RouteZones) {
        int c0 = 0, c1 = 0;
        TightColumns(z, c0, c1);
        c0 = std::max(c0, 0);
        c1 = std::min(c1, regionCols_ - 1);
        const int top = std::min(z.Top, z.Bottom), bottom = std::max(z.Top, z.Bottom);
        // The rows whose line lies within the zone, both edges included: 45 to 85 closes rows 4 to
        // 8. A bottom above 5 needs its own case because integer division rounds toward zero, and
        // 3 would otherwise close row 0.
        const int r0 = std::max((top - 5 + 9) / 10, 0), r1 = std::min(bottom < 5 ? -1 : (bottom - 5) / 10, regionRows_ - 1);
        for (int c = c0; c <= c1; ++c)
            for (int r = r0; r <= r1; ++r)
                open[size_t(c) * size_t(regionRows_) + size_t(r)] = 0;
    }
    std::vector<uint32_t> queue;
    int label = 0;
    for (size_t start = 0; start < n; ++start) {
        if (!open[start] || regions_[start])
            continue;
        ++label;
        queue.assign(1, uint32_t(start));
        regions_[start] = label;
        for (size_t head = 0; head < queue.size(); ++head) {
            // The node is copied out first, since visit may grow the queue and move its contents.
            const size_t node = queue[head];
            const int c = int(node / size_t(regionRows_)), r = int(node % size_t(regionRows_));
            const auto visit = [&](size_t m) {
                if (open[m] && !regions_[m]) {
                    regions_[m] = label;
                    queue.push_back(uint32_t(m));
                }
            };
            if (c + 1 < regionCols_)
                visit(node + size_t(regionRows_));
            if (c > 0)
                visit(node - size_t(regionRows_));
            // The nodes of one column lie next to each other in memory. Without the two row
            // checks, a step past the last or first row would land in the neighbouring column and
            // join areas that do not touch.
            if (r + 1 < regionRows_)
                visit(node + 1);
            if (r > 0)
                visit(node - 1);
        }
    }
}

// Collects the numbers of the free areas a path can reach from one end by moving along its row. An
// end outside the page or inside a zone gives none. Numbers may appear repeatedly, which does not
// matter to the comparison in RepairRoute. The regions must have been built for this pass.
void TGuiDrawItems::regionsAt(int col, int y, std::vector<int>& out)
{
    const TRouteIndex& idx = routeIndex();
    const auto freeAt = [&](int c) {
        bool hit = false;
        idx.ForZones(10 * c + 5, 10 * c + 5, y, y, [&](const TPathZone& z) {
            int c0 = 0, c1 = 0;
            TightColumns(z, c0, c1);
            hit = hit || (c >= c0 && c <= c1 && y >= std::min(z.Top, z.Bottom) && y <= std::max(z.Top, z.Bottom));
        });
        return !hit;
    };
    if (col < 0 || col >= regionCols_ || y < 0 || y >= PageHeight || !freeAt(col))
        return;
    // Along the row of the end as far as it is free, the grid rows next to
    // it: a zone is at least 10 pixels high, so no zone lies between.
    const int below = y >= 5 ? (y - 5) / 10 : -1;
    const auto note = [&](int c) {
        for (int r : {below, (y - 5) % 10 == 0 ? below : below + 1})
            if (r >= 0 && r < regionRows_)
                if (const int label = regions_[size_t(c) * size_t(regionRows_) + size_t(r)])
                    out.push_back(label);
    };
    for (int c = col; c < regionCols_ && freeAt(c); ++c)
        note(c);
    for (int c = col - 1; c >= 0 && freeAt(c); --c)
        note(c);
}

// Must run before the first RepairRoute of a repaint, which otherwise goes on with what the
// previous one left over.
void TGuiDrawItems::startSoftBudget()
{
    // Enough for every page a person draws; a page of walls that would
    // send each search round the whole page stops here, in bounded time.
    softLeft_ = kSoftBudget;
}

// Last try for a connection, with other lines passable at a price. It returns a route that is not
// free when the budget is spent, the ends lie in separate areas, or no window yields a path.
// Routes it does find are reserved, so later repairs see them.
TConnRoute TGuiDrawItems::RepairRoute(QPoint s, QPoint e, int self)
{
    TConnRoute route;
    softTaken_ = 0;
    if (softLeft_ <= 0)
        return route;
    if (regionPass_ != VertSegments->Pass() || regions_.empty())
        buildRegions();
    const int endX = e.x() + 2;
    std::vector<int> from, to;
    // The start is looked up in the next column to the right, the end in the column at or left of
    // its point, matching the sides on which a path leaves and arrives: s.x 140 gives column 15,
    // endX 300 gives column 29.
    regionsAt((s.x() + 10) / 10, s.y(), from);
    regionsAt(endX >= 5 ? (endX - 5) / 10 : -1, e.y(), to);
    bool joined = false;
    for (int a : from)
        joined = joined || std::find(to.begin(), to.end(), a) != to.end();
    // Only zones stop this kind of search, so without a common area no window could succeed and
    // the steps are saved.
    if (!joined)
        return route;
    TPathQuery q = pathQuery(s, e, self);
    q.Soft = true;
    // Near the ends first: a window the way leaves is widened. On a large
    // page a search that does not soon find its way gives up, so that a
    // page whose blocks stand in walls repaints in bounded time.
    const bool large = PageWidth > 2000 || PageHeight > 2000;
    int taken = 0;
    q.StepsTaken = &taken;
    std::vector<QPoint> path;
    for (const int margin : {40, 200, -1}) {
        // The check on taken also keeps SoftSteps above 0 below, where 0 would mean a search
        // without limit. A large page skips the whole-page window and allows each of the other two
        // at most 4000 steps.
        if ((large && margin < 0) || taken >= softLeft_)
            break;
        q.Margin = margin;
        q.SoftSteps = softLeft_ - taken;
        if (large)
            q.SoftSteps = std::min(q.SoftSteps, 4000);
        path = FindFreePath(q);
        if (path.size() >= 2)
            break;
    }
    softTaken_ = taken;
    // The steps are charged even when nothing was found, since it is the failing searches that use
    // up the time.
    softLeft_ -= taken;
    if (path.size() < 2)
        return route;
    for (size_t k = 1; k < path.size(); ++k)
        reserveLeg(path[k - 1], path[k]);
    route.Strokes = {std::move(path)};
    route.Free = true;
    return route;
}

// Chooses the form by the distance in columns and falls back step by step to a red one. Source and
// target must be present elements, as the backward part reads them without a check;
// PlanConnections plans a connection only when it has found its partner.
TConnRoute TGuiDrawItems::RouteConnection(QPoint s, QPoint e, int target, int source, int self)
{
    const TRouteIndex& idx = routeIndex();
    TConnRoute route;
    // Forward needs at least two columns between the ends: a start in column 14 goes forward to an
    // end in column 16, but not to one in 15.
    if (s.x() / 10 < e.x() / 10 - 1) {
        // The one-column form when its legs run clear of other elements and
        // earlier legs; else any free path; else the column form in red.
        int taken = -1;
        // A trial that reserves nothing. FindColumn repeats the search with the same stores and so
        // gets the same column. The vertical leg has no zone test of its own, because the element
        // areas are in the column store that this search reads.
        const int cx = searchColumn(*VertSegments, s, e, taken);
        const QPoint a(cx, s.y()), b(cx, e.y()), end(e.x() + 2, e.y());
        if (taken >= 0 && !legOverlaps(*HorzSegments, s.y(), s.x(), 10 * taken)
            && !legOverlaps(*HorzSegments, e.y(), 10 * taken, e.x()) && !idx.LegMeetsStub(s, a, self)
            && !idx.LegMeetsStub(a, b, self) && !idx.LegMeetsStub(b, end, self)
            && !idx.LegCrossesZone(s, a, source)
            && !idx.LegCrossesZone(b, end, target)) {
            bool isFree = false;
            FindColumn(s, e, isFree);
            route.Strokes = {{s, a, b, end}};
            route.Free = true;
            return route;
        }
        if (freePathRoute(s, e, self, route))
            return route;
        bool isFree = false;
        const int col = FindColumn(s, e, isFree);
        route.Strokes = {{s, QPoint(col, s.y()), QPoint(col, e.y()), end}};
        route.Free = false;
        return route;
    }
    // Ends less than two columns apart: a straight line or a jog between
    // the blocks before the way round.
    if (CloseAndLastResortRoutes && std::abs(s.x() / 10 - e.x() / 10) < 2
        && closeRoute(s, e, target, source, self, route))
        return route;
    const TGuiDrawItem& t = *Items[size_t(target)];
    const int ttop = t.Y, tbottom = t.Y + t.Height;
    // The target's edge that faces the start: its bottom when the input lies higher, else its top.
    // FindBackColumn measures its free length toward that edge.
    const int edge = e.y() < s.y() ? tbottom : ttop;
    const int cx = FindBackColumn(s, QPoint(e.x(), edge));
    // The return row is sought from 10 pixels above the source when the line goes up, else, or if
    // that would leave the page, from 10 pixels above the target.
    int cy = -1;
    if (e.y() < s.y())
        cy = Items[size_t(source)]->Y - 10;
    if (cy < 0)
        cy = ttop - 10;
    // The first column to try for the way into the input, one left of the input's own: e.x 298
    // gives column 28, the line at 285.
    const int n = e.x() > 10 ? (e.x() - 10) / 10 : 0;
    route = RouteBackward(s, e, cx, cy, ttop, tbottom, n, target, source, self);
    if (route.Free || freePathRoute(s, e, self, route))
        return route;
    // No way at all: the return row and column drawn in red, kept inside
    // the page.
    const int x = 10 * std::max((e.x() - 10) / 10, 0) + 5;
    // On a page 600 high the row is kept between 5 and 594. The inner max keeps the limits of
    // clamp in order on a tiny page. Nothing is reserved for this red form.
    const int ry = std::clamp(cy, 5, std::max(5, PageHeight - 6));
    const int rx = std::min(cx, std::max(5, PageWidth - 6));
    route.Strokes = {{s, QPoint(rx, s.y()), QPoint(rx, ry)},
                     {QPoint(e.x() + 2, e.y()), QPoint(x, e.y()), QPoint(x, ry), QPoint(rx, ry)}};
    route.Free = false;
    route.Failed = true;
    return route;
}

void TGuiDrawItems::DrawRoute(LogicCanvas& c, const TConnRoute& route, bool highlight)
{
    // A failed route stays red even when highlighted, while a forward route that is merely not
    // free turns orange. Only a free route without highlight is thin. The pen is set back to thin
    // grey at the end for whatever is drawn next.
    c.PenWidth = route.Free && !highlight ? 1 : 3;
    c.PenColor = route.Failed ? kBad : highlight ? kHot : route.Free ? kLine : kBad;
    for (const auto& stroke : route.Strokes) {
        if (stroke.empty())
            continue;
        c.MoveTo(stroke.front().x(), stroke.front().y());
        for (size_t k = 1; k < stroke.size(); ++k)
            c.LineTo(stroke[k].x(), stroke[k].y());
    }
    c.PenColor = kLine;
    c.PenWidth = 1;
}

// Finds the first column right of the start in which a vertical leg can at least set out toward
// p.y; it need not be free all the way. From y 100 to 200, a segment at 150 to 180 leaves 45
// pixels, which is enough. With equal y every length is 0, and the unchecked column next to the
// start is returned.
int TGuiDrawItems::FindBackColumn(QPoint s, QPoint p) const
{
    for (int col = (s.x() + 10) / 10; col <= PageWidth / 10; ++col) {
        const auto& segs = VertSegments->Of(col);
        int freeLen = std::abs(p.y() - s.y());
        bool any = false;
        for (const TLineItem& v : segs) {
            int len;
            if (s.y() < p.y()) {
                if (v.To < s.y() || v.From > p.y())
                    len = p.y() - s.y();
                else if (v.From > s.y() + 5)
                    len = v.From - 5 - s.y();
                else
                    len = 0;
            } else {
                if (v.To < p.y() || v.From > s.y())
                    len = s.y() - p.y();
                else if (v.To < s.y() - 5)
                    len = s.y() - (v.To + 5);
                else
                    len = 0;
            }
            // The first segment replaces the starting value, each further one can only shorten it,
            // so the nearest obstacle decides.
            freeLen = any ? std::min(freeLen, len) : len;
            any = true;
        }
        if (freeLen > 0)
            return 10 * col + 5;
    }
    return (s.x() / 10 + 1) * 10 + 5;
}

bool TGuiDrawItems::meetsStub(const std::vector<QPoint>& stroke, int self)
{
    const TRouteIndex& idx = routeIndex();
    for (size_t k = 1; k < stroke.size(); ++k)
        if (idx.LegMeetsStub(stroke[k - 1], stroke[k], self))
            return true;
    return false;
}

// Builds the way round: right to cx, along a return row, down or up a column left of the input,
// then into it. Columns are tried from n leftward, and nothing is reserved until one passes every
// test, so an empty result leaves the stores unchanged.
TConnRoute TGuiDrawItems::RouteBackward(QPoint s, QPoint e, int cx, int cy, int ttop, int tbottom, int n, int target,
                                        int source, int self)
{
    const int sy = s.y(), ey = e.y();
    // FindBackColumn also tries the column at the page's edge: on a page 800 wide that is the line
    // at 805, which is refused here.
    if (cx >= PageWidth)
        return {};
    const TRouteIndex& idx = routeIndex();
    // Two legs decide many columns at once: the first leg is the same for
    // every column, and the last one (along the input's row to the column)
    // only grows as the column moves left. Once closed, they stay closed.
    const QPoint end(e.x() + 2, ey);
    const auto closed = [&](QPoint a, QPoint b, int exempt) {
        return idx.LegCrossesZone(a, b, exempt) || idx.LegMeetsStub(a, b, self);
    };
    if (closed(s, QPoint(cx, sy), source))
        return {};
    int last = -1; // columns up to this one have the last leg closed
    if (10 * n + 5 > end.x()) {
        // a column right of the input: the leg does not grow
    } else if (closed(end, QPoint(10 * n + 5, ey), target)) {
        last = n;
    } else if (closed(end, QPoint(5, ey), target)) {
        // Halves the range between an open and a closed column. With n = 20 and columns up to 7
        // closed, it tries 10, 5, 7 and 8 and ends with last = 7, so the loop below visits 20 down
        // to 8.
        int open = n; // open at `open`, closed at `last`
        last = 0;
        while (open - last > 1) {
            const int mid = last + (open - last) / 2;
            (closed(end, QPoint(10 * mid + 5, ey), target) ? last : open) = mid;
        }
    }
    for (int col = n; col > last; --col) {
        // freeLen is measured from the input's row toward the start's side. With the start at y
        // 100 and the input at 300, a segment at 180 to 220 leaves 80 pixels.
        int freeLen = 0, count = 0;
        for (const TLineItem& v : VertSegments->Of(col)) {
            if (v.From < ey) {
                const bool firstCounted = count == 0;
                ++count;
                if (v.To >= ey)
                    continue;
                if (sy < ey) {
                    const int cand = ey - v.To;
                    if (firstCounted || cand < freeLen)
                        freeLen = cand;
                } else {
                    freeLen = sy - ey;
                }
            } else if (v.From > ey) {
                const bool firstCounted = count == 0;
                ++count;
                bool has = false;
                int cand = 0;
                if (v.From > sy) {
                    if (sy < ey) {
                        cand = ey - sy;
                        has = true;
                    } else if (sy > ey) {
                        cand = v.From - sy;
                        has = true;
                    }
                } else if (v.From < sy) {
                    cand = v.From - ey;
                    has = true;
                }
                if (has && (firstCounted || cand < freeLen))
                    freeLen = cand;
            }
        }
        if (count > 0 && freeLen <= 0 && col != 0)
            continue;
        if (count == 0)
            freeLen = std::abs(ey - sy);
        // The column must lead past the target's edge by more than 5 pixels, or the return row
        // could not clear the element. With 80 free pixels above 300 the leg gets to 220, enough
        // for a top edge at 280.
        const bool reach = sy < ey ? ey - freeLen < ttop - 5 : ey + freeLen > tbottom + 5;
        if (!reach)
            continue;
        const int x1 = 10 * col + 5;
        int r = 0;
        if (!FindRow(x1, cx, cy, ey - freeLen, r, false))
            continue;
        // Taken only when no leg runs through another element.
        const int ry = 10 * r + 5;
        const std::vector<QPoint> out{s, QPoint(cx, sy), QPoint(cx, ry)};
        const std::vector<QPoint> in{end, QPoint(x1, ey), QPoint(x1, ry), QPoint(cx, ry)};
        // The first leg may touch the source's zone and the one at the input the target's, since
        // they begin there. The other legs get no exemption, so the line cannot run through its
        // own two elements.
        if (idx.LegCrossesZone(out[0], out[1], source) || idx.LegCrossesZone(out[1], out[2], -1)
            || idx.LegCrossesZone(in[0], in[1], target) || idx.LegCrossesZone(in[1], in[2], -1)
            || idx.LegCrossesZone(in[2], in[3], -1) || meetsStub(out, self) || meetsStub(in, self))
            continue;
        // The same search again, now with reserving. Nothing was added since the trial, so it
        // finds the same row.
        FindRow(x1, cx, cy, ey - freeLen, r, true);
        VertSegments->Add(cx / 10, std::min(sy, ry), std::max(sy, ry));
        VertSegments->Add(col, std::min(ey, ry), std::max(ey, ry));
        TConnRoute route;
        route.Strokes = {out, in};
        route.Free = true;
        return route;
    }
    return {};
}

// Looks for a return row free between x1 and x2, going from larger to smaller y. With cy 270 and d
// 220 it tries rows 26 down to 23, the lines at 265 to 235. An empty range gives false and leaves
// r alone. Only reserved rows are tested here; the caller checks zones and stubs.
bool TGuiDrawItems::FindRow(int x1, int x2, int cy, int d, int& r, bool reserve)
{
    int from, to;
    if (cy < d) {
        from = d / 10 + 1;
        to = cy / 10;
    } else {
        from = cy / 10 - 1;
        to = d / 10 + 1;
    }
    for (int row = from; row >= to; --row) {
        bool taken = false;
        for (const TLineItem& h : RowSegments->Of(row))
            if ((x1 >= h.From || x2 >= h.From) && x1 <= h.To) {
                taken = true;
                break;
            }
        if (!taken) {
            r = std::max(row, 0);
            if (reserve)
                RowSegments->Add(r, x1, x2);
            return true;
        }
    }
    return false;
}

} // namespace qz
