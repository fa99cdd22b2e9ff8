// Repaint from what the last paint kept: routes found again only where what
// they read has changed, element bodies drawn from their pictures, and only
// the rectangles whose content changed drawn again.
#include "editors/logic/model/logicpage.h"

#include <algorithm>
#include <chrono>
#include <tuple>
#include <unordered_set>

namespace qz {

namespace {

const QColor kLine(128, 128, 128);
// Keys of the ways of last resort, apart from those of the first routes.
constexpr uint64_t kRepairSalt = 0x6c61737452657374ull;

// Every step here can be undone (adding a constant, xor with a right shift, multiplying by an odd
// number), so two different inputs never give the same result. A clash can only come from the way
// callers fold several values into one.
uint64_t mix(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The result depends on the order of the calls, so the same legs added in another order give
// another hash. The casts to 32 bits keep the sign of a negative from out of the half that holds
// to.
uint64_t addHash(uint64_t h, int from, int to)
{
    return mix(h ^ mix((uint64_t(uint32_t(from)) << 32) | uint32_t(to)));
}

// Only the end point goes through an extra mix, so a connection and the same one run backwards get
// different keys.
uint64_t pointKey(QPoint s, QPoint e)
{
    const uint64_t start = uint64_t(uint32_t(s.x())) << 32 | uint32_t(s.y());
    const uint64_t end = uint64_t(uint32_t(e.x())) << 32 | uint32_t(e.y());
    return mix(start ^ mix(end));
}

// Every field named here takes part both in the sort order and in deciding whether an entry
// changed; a difference in a field left out would go unnoticed and old routes would be kept.
auto zoneTuple(const TPathZone& z) { return std::make_tuple(z.Col0, z.Col1, z.Top, z.Bottom, z.Item, z.Left, z.Right); }
auto stubTuple(const TPathStub& s) { return std::make_tuple(s.Y, s.From, s.To); }

// Sorts now by key and calls add for every entry in only one of last (sorted
// already) and now.
template <class T, class Key, class Add>
void changedBetween(const std::vector<T>& last, std::vector<T>& now, Key key, Add add)
{
    // Leaves now sorted, which lets the caller hand it in as last on the next pass. Equal entries
    // cancel in pairs: last {1, 3} against now {3, 4} reports 1 and 4, and {2, 2} against {2}
    // reports one 2.
    std::sort(now.begin(), now.end(), [&](const T& a, const T& b) { return key(a) < key(b); });
    size_t i = 0, j = 0;
    while (i < last.size() || j < now.size()) {
        if (j == now.size() || (i < last.size() && key(last[i]) < key(now[j])))
            add(last[i++]);
        else if (i == last.size() || key(now[j]) < key(last[i]))
            add(now[j++]);
        else
            ++i, ++j;
    }
}

// Keys that stay the same from one pass to the next while the plan does:
// the n-th connection with given ends gets the n-th key of those ends.
void keyPlan(std::vector<TGuiDrawItems::TPlannedConn>& plan)
{
    // The number counts in plan order. The first connection with given ends keeps their plain key,
    // the second gets mix(ends ^ mix(1)), the third mix(ends ^ mix(2)).
    std::unordered_map<uint64_t, uint32_t> seen;
    seen.reserve(plan.size());
    for (auto& pc : plan) {
        const uint64_t ends = pointKey(pc.S, pc.E);
        const uint32_t n = seen[ends]++;
        pc.Key = n == 0 ? ends : mix(ends ^ mix(n));
    }
}

// The box is in page pixels with both corners included: a leg from (100, 50) to (200, 50) gives
// the corners (98, 48) and (202, 52).
QRect strokesBox(const TConnRoute& r)
{
    int l = INT32_MAX, t = INT32_MAX, rr = INT32_MIN, b = INT32_MIN;
    for (const auto& stroke : r.Strokes)
        for (const QPoint& p : stroke) {
            l = std::min(l, p.x());
            t = std::min(t, p.y());
            rr = std::max(rr, p.x());
            b = std::max(b, p.y());
        }
    // Without a single point l keeps its starting maximum and rr its minimum, and the result is a
    // null rectangle that callers skip as empty.
    if (l > rr)
        return {};
    // A 3-pixel pen reaches one pixel to each side.
    return QRect(QPoint(l - 2, t - 2), QPoint(rr + 2, b + 2));
}

uint64_t routeLook(const TConnRoute& r, bool hot)
{
    uint64_t h = mix(uint64_t(r.Free) | uint64_t(r.Failed) << 1 | uint64_t(hot) << 2);
    for (const auto& stroke : r.Strokes) {
        // The number of points goes in ahead of each stroke, so the same points split differently
        // among strokes give another look.
        h = addHash(h, -1, int(stroke.size()));
        for (const QPoint& p : stroke)
            h = addHash(h, p.x(), p.y());
    }
    return h;
}

} // namespace

// ---- Tracked segment store ------------------------------------------------------------

TTrackedSegments::Slot& TTrackedSegments::slot(int key) const
{
    // Negative keys cannot index the vector and live in a map. A positive key beyond the end grows
    // the vector, which may move its slots, so a reference from here must not be held across a
    // call for another key.
    if (key < 0)
        return negative_[key];
    if (size_t(key) >= slots_.size())
        slots_.resize(size_t(key) + 1);
    return slots_[size_t(key)];
}

void TTrackedSegments::Clear()
{
    inner_->Clear();
    // A pass of its own: the route index is keyed to the pass of this store.
    NewPass();
    // Only buckets used since the last clearing are reset, which keeps the cost to what the last
    // pass touched. The stamps may stay: they are compared with a serial that routeOne raises for
    // each search, so an old one does not match.
    for (int k : used_)
        if (k >= 0)
            slots_[size_t(k)].Hash = 0;
    used_.clear();
    for (auto& [k, s] : negative_)
        s.Hash = 0;
}

void TTrackedSegments::Add(int key, int from, int to)
{
    Slot& s = slot(key);
    if (s.Hash == 0)
        used_.push_back(key);
    // Pre keeps the hash the bucket had before this connection put its own first leg there. A
    // later read by the same connection can then still note what the earlier connections had left.
    if (Recorder) {
        if (s.AddStamp != Recorder->Serial) {
            s.Pre = s.Hash;
            s.AddStamp = Recorder->Serial;
        }
        Recorder->Adds.push_back({id_, key, from, to});
    }
    s.Hash = addHash(s.Hash, from, to);
    // A hash of 0 means an empty bucket. Were a filled one to come out at 0, the next Add would
    // list it in used_ again and HashOf would report it as empty.
    if (s.Hash == 0)
        s.Hash = 1;
    inner_->Add(key, from, to);
}

const std::vector<TLineItem>& TTrackedSegments::Of(int key) const
{
    if (Recorder) {
        Slot& s = slot(key);
        // One connection notes a bucket once, at its first read. The hash noted leaves out its own
        // legs, because routePlanned compares it before those legs are added back.
        if (s.ReadStamp != Recorder->Serial) {
            s.ReadStamp = Recorder->Serial;
            Recorder->Reads.push_back({id_, key, s.AddStamp == Recorder->Serial ? s.Pre : s.Hash});
        }
    }
    return inner_->Of(key);
}

// Looks without creating a slot. A bucket that was never touched gives 0, the same value Of notes
// for an empty one, so both compare as equal.
uint64_t TTrackedSegments::HashOf(int key) const
{
    if (key < 0) {
        auto it = negative_.find(key);
        return it == negative_.end() ? 0 : it->second.Hash;
    }
    return size_t(key) < slots_.size() ? slots_[size_t(key)].Hash : 0;
}

// ---- Hit grid ---------------------------------------------------------------------------

void THitGrid::Build(int pageWidth, int pageHeight, const std::vector<QRect>& bounds)
{
    // One cell more than the whole cells of the page, so its right and bottom edges have a cell
    // too. Rectangles reaching outside the page are clamped into the border cells and stay
    // findable there.
    cols_ = std::max(1, pageWidth / kCell + 1);
    rows_ = std::max(1, pageHeight / kCell + 1);
    cells_.assign(size_t(cols_) * size_t(rows_), {});
    bounds_ = bounds;
    seen_.assign(bounds.size(), 0);
    stamp_ = 0;
    for (size_t k = 0; k < bounds.size(); ++k) {
        const QRect& r = bounds[k];
        // An empty rectangle stands for a missing element. It gets no cell, but its place in
        // bounds_ remains, so the numbers returned by Query are still element indexes.
        if (r.isEmpty())
            continue;
        const int c0 = std::clamp(r.left() / kCell, 0, cols_ - 1), c1 = std::clamp(r.right() / kCell, 0, cols_ - 1);
        const int r0 = std::clamp(r.top() / kCell, 0, rows_ - 1), r1 = std::clamp(r.bottom() / kCell, 0, rows_ - 1);
        for (int y = r0; y <= r1; ++y)
            for (int x = c0; x <= c1; ++x)
                cells_[size_t(y) * size_t(cols_) + size_t(x)].push_back(int(k));
    }
}

void THitGrid::Query(const QRect& r, std::vector<int>& out) const
{
    out.clear();
    if (cells_.empty() || r.isEmpty())
        return;
    // A rectangle spanning several cells is met several times; the stamp lets it be tested once
    // per query without clearing seen_ each time. When the counter wraps to 0 the old stamps could
    // match again, so they are wiped and counting starts at 1.
    if (++stamp_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        stamp_ = 1;
    }
    const int c0 = std::clamp(r.left() / kCell, 0, cols_ - 1), c1 = std::clamp(r.right() / kCell, 0, cols_ - 1);
    const int r0 = std::clamp(r.top() / kCell, 0, rows_ - 1), r1 = std::clamp(r.bottom() / kCell, 0, rows_ - 1);
    for (int y = r0; y <= r1; ++y)
        for (int x = c0; x <= c1; ++x)
            for (int k : cells_[size_t(y) * size_t(cols_) + size_t(x)])
                if (seen_[size_t(k)] != stamp_) {
                    seen_[size_t(k)] = stamp_;
                    // Sharing a cell only makes a rectangle a candidate; this test decides.
                    if (bounds_[size_t(k)].intersects(r))
                        out.push_back(k);
                }
    // Cells are walked row by row, so the hits come in no useful order; sorting the indexes gives
    // page order.
    std::sort(out.begin(), out.end());
}

void TGuiDrawItems::ItemsNear(const QRect& r, std::vector<int>& out)
{
    // A changed element count is noticed here, but a move or a new size is not: whoever changes
    // those must call gridStale, or the old places are searched.
    if (!gridValid_ || gridCount_ != Count()) {
        std::vector<QRect> bounds(Items.size());
        // An element at X 100 with Width 60 gets the horizontal range 85 to 175. Missing elements
        // keep an empty rectangle.
        for (size_t k = 0; k < Items.size(); ++k)
            if (const TGuiDrawItem* it = Items[k].get())
                bounds[k] = QRect(QPoint(it->X - 15, it->Y - 15), QPoint(it->X + it->Width + 15, it->Y + it->Height + 15));
        grid_.Build(PageWidth, PageHeight, bounds);
        gridValid_ = true;
        gridCount_ = Count();
    }
    grid_.Query(r, out);
}

// ---- Routes kept ------------------------------------------------------------------------

void TGuiDrawItems::ForgetPaint()
{
    // drawnConns_ points into the records of routes_ and quick_, so it has to be emptied along
    // with them. painted_ is left alone, and TakePainted still hands out what was drawn before.
    routes_.clear();
    quick_.clear();
    passZones_.clear();
    lastZones_.clear();
    lastStubs_.clear();
    drawnConns_.clear();
    drawnItems_.clear();
    paintedImage_ = nullptr;
    owed_ = QRegion();
}

TRouteRecord TGuiDrawItems::routeOne(const TPlannedConn& pc, size_t i, TTrackedSegments* const* stores,
                                     TRouteRecorder& rec, bool repair)
{
    // A new serial for every search makes the stamps left in the slots by earlier ones invalid.
    rec.Serial = ++routeSerial_;
    if (stores)
        for (int k = 0; k < 3; ++k)
            stores[k]->Recorder = &rec;
    TRouteRecord r;
    const auto t0 = std::chrono::steady_clock::now();
    r.Route = repair ? RepairRoute(pc.S, pc.E, int(i)) : RouteConnection(pc.S, pc.E, pc.Target, pc.Source, int(i));
    LastRefresh.RouteMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // rec belongs to the caller and ends with it. The stores must let go of it here, also because
    // legs of kept routes are added back later and must not be noted as part of this search.
    if (stores)
        for (int k = 0; k < 3; ++k)
            stores[k]->Recorder = nullptr;
    // A way of last resort adds to the routing time but not to the count, so a connection searched
    // twice counts once.
    if (!repair)
        ++LastRefresh.Routed;
    return r;
}

void TGuiDrawItems::routePlanned(const std::vector<TPlannedConn>& plan, std::vector<const TConnRoute*>& routes)
{
    TTrackedSegments* stores[3] = {dynamic_cast<TTrackedSegments*>(VertSegments.get()),
                                   dynamic_cast<TTrackedSegments*>(HorzSegments.get()),
                                   dynamic_cast<TTrackedSegments*>(RowSegments.get())};
    const bool tracked = stores[0] && stores[1] && stores[2];
    // Kept routes can be checked only with stores that hash their buckets, and they hold only for
    // the page size they were found on. Otherwise everything is routed anew.
    if (!tracked || PageWidth != routedWidth_ || PageHeight != routedHeight_) {
        routes_.clear();
        lastZones_.clear();
        lastStubs_.clear();
    }
    routedWidth_ = PageWidth;
    routedHeight_ = PageHeight;

    // What changed among the zones and the stubs since the last routing.
    std::vector<QRect> changed;
    std::vector<TPathZone> zones = RouteZones;
    std::vector<TPathStub> stubs = RouteStubs;
    changedBetween(lastZones_, zones, zoneTuple, [&](const TPathZone& z) {
        // Columns are 10 pixels wide, and the zone is widened by 5 on both sides: Col0 4 and Col1
        // 9 give 35 to 104.
        changed.push_back(QRect(QPoint(10 * z.Col0 - 5, z.Top), QPoint(10 * z.Col1 + 14, z.Bottom)));
    });
    changedBetween(lastStubs_, stubs, stubTuple,
                   [&](const TPathStub& st) { changed.push_back(QRect(QPoint(st.From, st.Y), QPoint(st.To, st.Y))); });
    lastZones_ = std::move(zones);
    lastStubs_ = std::move(stubs);

    auto stillHolds = [&](const TRouteRecord& r, const TPlannedConn& pc) {
        if (r.S != pc.S || r.E != pc.E || r.Target != pc.Target || r.Source != pc.Source)
            return false;
        // Equal end points are not enough: a block can change its height while the pin stays in
        // place, and the route is found with the block's edges in view. A missing element also
        // ends the reuse.
        const TGuiDrawItem* t = GetItem(pc.Target);
        const TGuiDrawItem* s = GetItem(pc.Source);
        if (!t || !s || t->Y != r.TargetTop || t->Y + t->Height != r.TargetBottom || s->Y != r.SourceY)
            return false;
        // At this moment the stores hold the legs of the connections handled earlier in this pass.
        // If each bucket the old search read has the same hash, the search would see the same legs
        // again. One new route therefore forces only those later ones to be searched that read a
        // bucket it altered.
        for (const TRouteRead& rd : r.Reads)
            if (stores[rd.Store]->HashOf(rd.Key) != rd.Hash)
                return false;
        for (const QRect& z : changed)
            if (z.intersects(r.Reach))
                return false;
        return true;
    };

    // The pointers collected in routes lead into this map. Its nodes stay in place when it grows
    // and when it is moved into routes_, so they remain good until the next exact pass replaces
    // the records.
    std::unordered_map<uint64_t, TRouteRecord> next;
    next.reserve(plan.size());
    routes.clear();
    routes.reserve(plan.size());
    // First every connection in order, then the way of last resort for
    // those that found no free way.
    std::vector<size_t> repairs;
    startSoftBudget();
    // The end of the loop moves while it runs, since done adds to repairs. With 5 connections of
    // which 2 find no free way, n goes from 0 to 6, and 5 and 6 stand for the two repairs.
    for (size_t n = 0; n < plan.size() + repairs.size(); ++n) {
        const bool repair = n >= plan.size();
        if (n == plan.size() && !tracked)
            break;
        const size_t i = repair ? repairs[n - plan.size()] : n;
        const TPlannedConn& pc = plan[i];
        const uint64_t key = repair ? mix(pc.Key ^ kRepairSalt) : pc.Key;
        const auto done = [&](const TConnRoute* r) {
            if (!repair) {
                routes.push_back(r);
                if (!r->Free && CloseAndLastResortRoutes)
                    repairs.push_back(i);
            } else if (r->Free) {
                routes[i] = r;
            }
        };
        auto old = routes_.find(key);
        // A way of last resort is the same again only with the budget it
        // had: enough for the steps it took, or all it had when it failed.
        const auto budgetHolds = [&](const TRouteRecord& r) {
            // A way that took 300 steps is reused while at least 300 are left; a search that
            // failed with 1000 left is trusted only at exactly 1000, as more steps might have
            // found a way.
            return !repair || (r.Route.Free ? r.SoftSteps <= softLeft_ : r.SoftLeft == softLeft_);
        };
        if (tracked && old != routes_.end() && budgetHolds(old->second) && stillHolds(old->second, pc)) {
            // The steps are charged although nothing was searched, so the following repairs meet
            // the same budget as in a pass that searches them all.
            softLeft_ -= repair ? old->second.SoftSteps : 0;
            // The legs go back in their old order. The hashes depend on it, and another order
            // would make later connections look changed.
            for (const TRouteAdd& a : old->second.Adds)
                stores[a.Store]->Add(a.Key, a.From, a.To);
            auto [at, fresh] = next.try_emplace(key, std::move(old->second));
            routes_.erase(old);
            done(&at->second.Route);
            ++LastRefresh.Reused;
            (void)fresh;
            continue;
        }
        TRouteRecorder rec;
        const int softLeft = softLeft_;
        TRouteRecord r = routeOne(pc, i, tracked ? stores : nullptr, rec, repair);
        if (repair) {
            r.SoftSteps = softTaken_;
            r.SoftLeft = softLeft;
        }
        if (!tracked) {
            auto [at, fresh] = next.try_emplace(key ^ mix(i), std::move(r));
            (void)fresh;
            done(&at->second.Route);
            continue;
        }
        // From here on the record is given all that stillHolds compares.
        r.S = pc.S;
        r.E = pc.E;
        r.Target = pc.Target;
        r.Source = pc.Source;
        const TGuiDrawItem* t = GetItem(pc.Target);
        const TGuiDrawItem* s = GetItem(pc.Source);
        r.TargetTop = t ? t->Y : 0;
        r.TargetBottom = t ? t->Y + t->Height : 0;
        r.SourceY = s ? s->Y : 0;
        // How far the router looked: the buckets it read, both ends and
        // the route itself.
        int l = std::min(pc.S.x(), pc.E.x()), rr = std::max(pc.S.x(), pc.E.x() + 2);
        int top = std::min(pc.S.y(), pc.E.y()), bottom = std::max(pc.S.y(), pc.E.y());
        for (const TRouteRead& rd : rec.Reads) {
            // Turns bucket keys into pixels: column 12 covers x 120 to 129, a key of the second
            // store is itself a y, and row 12 lies at y 125.
            if (rd.Store == 0) {
                l = std::min(l, 10 * rd.Key);
                rr = std::max(rr, 10 * rd.Key + 9);
            } else {
                const int y = rd.Store == 1 ? rd.Key : 10 * rd.Key + 5;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        const QRect box = strokesBox(r.Route);
        QRect reach(QPoint(l, top), QPoint(rr, bottom));
        if (!box.isEmpty())
            reach |= box;
        r.Reach = reach.adjusted(-12, -12, 12, 12);
        // A way of last resort that found none read the whole page.
        if (repair && !r.Route.Free)
            r.Reach = QRect(-20, -20, PageWidth + 40, PageHeight + 40);
        r.Reads = std::move(rec.Reads);
        r.Adds = std::move(rec.Adds);
        // try_emplace leaves its argument untouched when the key is already there, so r can still
        // be moved in the second attempt below.
        auto [at, fresh] = next.try_emplace(key, std::move(r));
        if (!fresh) // the same two ends twice: keep both routes apart
            at = next.try_emplace(key ^ mix(i + 1), std::move(r)).first;
        done(&at->second.Route);
    }
    // Untracked stores keep nothing: the ways of last resort afresh.
    if (!tracked)
        for (size_t i : repairs) {
            TRouteRecorder rec;
            TRouteRecord r = routeOne(plan[i], i, nullptr, rec, true);
            // When this search fails too, routes[i] keeps the first route, the one that is not
            // free.
            if (!r.Route.Free)
                continue;
            auto [at, fresh] = next.try_emplace(mix(plan[i].Key ^ kRepairSalt) ^ mix(i), std::move(r));
            (void)fresh;
            routes[i] = &at->second.Route;
        }
    routes_ = std::move(next);
    // Exact again: what was found quickly is drawn over by this pass.
    quick_.clear();
    quickPending_ = false;
}

// The columns are taken whole: X 43 and Width 60 reach from 40 to 109. Above and below 5 pixels
// are added. Free texts keep no lines away and give a null rectangle.
QRect TGuiDrawItems::zoneOf(int k) const
{
    const TGuiDrawItem* it = GetItem(k);
    if (!it || it->Kind == ikText)
        return {};
    return QRect(QPoint(10 * (it->X / 10), it->Y - 5), QPoint(10 * ((it->X + it->Width) / 10) + 9, it->Y + it->Height + 5));
}

void TGuiDrawItems::routeQuick(const std::vector<TPlannedConn>& plan, std::vector<const TConnRoute*>& routes)
{
    TTrackedSegments* stores[3] = {dynamic_cast<TTrackedSegments*>(VertSegments.get()),
                                   dynamic_cast<TTrackedSegments*>(HorzSegments.get()),
                                   dynamic_cast<TTrackedSegments*>(RowSegments.get())};
    // Without tracked stores, or on a page of another size, there is nothing to build on. The
    // exact pass runs instead and also ends the waiting for Settle.
    if (!stores[0] || !stores[1] || !stores[2] || PageWidth != routedWidth_ || PageHeight != routedHeight_) {
        routePlanned(plan, routes);
        return;
    }
    // The elements whose zone changed since the last routing, and where
    // they were and are now, widened by the stubs at their pins.
    std::vector<char> changed(Items.size(), 0);
    std::vector<QRect> around;
    for (int k = 0; k < Count(); ++k) {
        // Compared by element index, so after an insertion or removal the elements that shifted
        // count as changed and their connections are routed again.
        const QRect now = zoneOf(k), was = size_t(k) < passZones_.size() ? passZones_[size_t(k)] : QRect();
        if (now == was)
            continue;
        changed[size_t(k)] = 1;
        for (const QRect& r : {was, now})
            if (!r.isNull())
                around.push_back(r.adjusted(-20, -2, 20, 2));
    }
    const auto isChanged = [&](int k) { return k >= 0 && size_t(k) < changed.size() && changed[size_t(k)]; };
    const auto crosses = [&](const TConnRoute& r) {
        for (const auto& stroke : r.Strokes)
            for (size_t j = 1; j < stroke.size(); ++j) {
                // Both corners belong to a QRect, so a straight leg is one pixel thick rather than
                // empty and can meet an area.
                const QRect leg = QRect(stroke[j - 1], stroke[j]).normalized();
                for (const QRect& a : around)
                    if (leg.intersects(a))
                        return true;
            }
        return false;
    };

    // The routes kept reserve their legs first, then the others are found
    // in page order around them.
    std::unordered_map<uint64_t, TRouteRecord> next;
    next.reserve(plan.size());
    routes.assign(plan.size(), nullptr);
    std::vector<size_t> todo;
    std::unordered_set<uint64_t> taken; // a clash of two keys: the second routed afresh
    for (size_t i = 0; i < plan.size(); ++i) {
        const TPlannedConn& pc = plan[i];
        const uint64_t key = pc.Key;
        TRouteRecord* kept = nullptr;
        // quick_ comes first, as it holds the newer routes of this waiting period; routes_ still
        // has those of the last exact pass.
        auto q = quick_.find(key);
        if (!taken.insert(key).second)
            q = quick_.end();
        else if (q != quick_.end())
            kept = &q->second;
        else {
            auto e = routes_.find(key);
            if (e != routes_.end())
                kept = &e->second;
        }
        // The ends need no check, since the key is made from them. What the search once read is
        // not checked either: that is the part left to the exact pass.
        if (!kept || kept->Target != pc.Target || kept->Source != pc.Source || isChanged(pc.Target)
            || isChanged(pc.Source) || crosses(kept->Route)) {
            todo.push_back(i);
            continue;
        }
        if (q != quick_.end()) // the same node, so the route stays where it is
            kept = &next.insert(quick_.extract(q)).position->second;
        for (const TRouteAdd& a : kept->Adds)
            stores[a.Store]->Add(a.Key, a.From, a.To);
        // A record found in routes_ stays there, so that the exact pass can still reuse it; the
        // pointer therefore leads into either map.
        routes[i] = &kept->Route;
        ++LastRefresh.Reused;
    }
    for (size_t i : todo) {
        const TPlannedConn& pc = plan[i];
        TRouteRecorder rec;
        TRouteRecord r = routeOne(pc, i, stores, rec);
        r.S = pc.S;
        r.E = pc.E;
        r.Target = pc.Target;
        r.Source = pc.Source;
        // What the search read and how far it reached are not kept. Such a record goes only into
        // quick_, where routePlanned never looks.
        r.Adds = std::move(rec.Adds);
        const uint64_t key = pc.Key;
        auto [at, fresh] = next.try_emplace(key, std::move(r));
        if (!fresh)
            at = next.try_emplace(key ^ mix(i + 1), std::move(r)).first;
        routes[i] = &at->second.Route;
    }
    // The ways of last resort that still hold are kept; the others wait
    // for the exact pass once the keys or the drag rest, so that a key
    // costs no search round the page.
    for (size_t i = 0; i < plan.size() && CloseAndLastResortRoutes; ++i) {
        if (routes[i]->Free)
            continue;
        const TPlannedConn& pc = plan[i];
        const uint64_t key = mix(pc.Key ^ kRepairSalt);
        TRouteRecord* kept = nullptr;
        auto q = quick_.find(key);
        auto e = routes_.end();
        if (q != quick_.end())
            kept = &q->second;
        else if (e = routes_.find(key); e != routes_.end())
            kept = &e->second;
        if (!kept)
            continue;
        // A repair is taken over only if it found a way; a failed one is dropped, and the
        // connection keeps its route that is not free.
        if (kept->Target != pc.Target || kept->Source != pc.Source || isChanged(pc.Target) || isChanged(pc.Source)
            || !kept->Route.Free || crosses(kept->Route)) {
            // Gone for the later quick passes too: they see no change
            // against this one and would take it up again.
            if (e != routes_.end())
                routes_.erase(e);
            continue;
        }
        if (q != quick_.end())
            kept = &next.insert(quick_.extract(q)).position->second;
        for (const TRouteAdd& a : kept->Adds)
            stores[a.Store]->Add(a.Key, a.From, a.To);
        routes[i] = &kept->Route;
        ++LastRefresh.Reused;
    }
    // Records not carried over end here, among them the earlier routes of the elements that moved.
    quick_ = std::move(next);
}

void TGuiDrawItems::refreshMoved(LogicCanvas& c)
{
    // The flag alone selects the quick routing in Refresh, and it stays set over later edits until
    // Settle or an exact pass clears it.
    if (DeferExactRoutes)
        quickPending_ = true;
    Refresh(c, true);
}

void TGuiDrawItems::Settle(LogicCanvas& c)
{
    if (!quickPending_)
        return;
    // Has to be cleared before the call, because Refresh reads it to choose between quick and
    // exact routing.
    quickPending_ = false;
    Refresh(c, lastHighlight_);
}

// ---- Refresh -----------------------------------------------------------------------------

void TGuiDrawItems::SetViewport(const QImage* image, const QRect& r)
{
    viewImage_ = image;
    viewport_ = r;
}

void TGuiDrawItems::noteDrawnOutside(LogicCanvas& c, const QRect& r)
{
    // For content put on the page image outside of Refresh. Taking over the new cache key prevents
    // a full redraw next time, and adding r to owed_ lets the page's own content be drawn there
    // again.
    if (!c.Image() || c.Image() != paintedImage_)
        return;
    paintedKey_ = c.Image()->cacheKey();
    owed_ += r;
    painted_ += r;
}

// Rectangles are normalized before they are widened, since a drag upwards or to the left gives
// reversed corners and the margins would then shrink the box.
QRegion TGuiDrawItems::MarksBox() const
{
    QRegion r;
    if (FrameShown)
        r += FrameRect.normalized().adjusted(-5, -5, 5, 5);
    if (BandShown)
        r += BandRect.normalized().adjusted(-3, -3, 3, 3);
    if (DragLineShown)
        r += QRect(DragFrom, DragTo).normalized().adjusted(-6, -6, 6, 6);
    return r;
}

void TGuiDrawItems::drawItemCached(LogicCanvas& c, TGuiDrawItem& it)
{
    if (!it.HasBody() || it.Width <= 0 || it.Height <= 0) {
        it.Draw(c);
        return;
    }
    const uint64_t look = it.BodyLook();
    const QImage::Format format = c.Image() ? c.Image()->format() : QImage::Format_RGB32;
    // The body is drawn anew only when its look, its size or the pixel format differs; otherwise
    // the picture is copied to the current place.
    if (it.BodyPicture.isNull() || it.BodyPictureLook != look || it.BodyPicture.width() != it.Width
        || it.BodyPicture.height() != it.Height || it.BodyPicture.format() != format) {
        it.BodyPicture = QImage(it.Width, it.Height, format);
        // A new QImage has undefined pixels, so whatever DrawBody leaves out needs this white.
        it.BodyPicture.fill(Qt::white);
        LogicCanvas pc(&it.BodyPicture, &c.Metrics());
        // DrawBody works in page coordinates; with the origin at the element's corner its output
        // lands inside the small picture.
        pc.SetOrigin(it.X, it.Y);
        it.DrawBody(pc);
        it.BodyPictureLook = look;
    }
    c.Draw(it.X, it.Y, it.BodyPicture);
    // The stubs are not part of the picture, so a change to them alone does not make the body be
    // drawn again.
    it.DrawStubs(&c);
}

void TGuiDrawItems::paintRegion(LogicCanvas& c, const QRegion& region, bool full)
{
    if (region.isEmpty())
        return;
    painted_ += region;
    if (full) {
        LastRefresh.Pixels += (long long)PageWidth * PageHeight;
        PaintBackground(c);
        paintPart(c, QRect(), true);
        return;
    }
    // One rectangle at a time, each clipped to itself: the rectangles of a
    // region do not overlap.
    for (const QRect& r : region) {
        LastRefresh.Pixels += (long long)r.width() * r.height();
        c.SetClip(QRegion(r));
        PaintBackground(c);
        paintPart(c, r, false);
    }
    // Without lifting the clip, later drawing on this canvas would be confined to the last
    // rectangle.
    c.SetClip(QRegion());
}

void TGuiDrawItems::paintPart(LogicCanvas& c, const QRect& r, bool all)
{
    c.PenColor = kLine;
    c.PenWidth = 1;
    c.Mode = PenMode::Copy;
    c.BrushColor = Qt::black;
    c.BrushClear = false;
    // Connections first, elements after them, so that bodies cover the lines. Each Route must
    // still lead to a living record, which holds until the next routing pass.
    for (const TDrawnConn& d : drawnConns_)
        if (all || d.Box.intersects(r))
            DrawRoute(c, *d.Route, d.Hot);
    // Bounded by both lists, because Items may have changed since the last Refresh, while
    // drawnItems_ describes what was there then.
    for (size_t k = 0; k < Items.size() && k < drawnItems_.size(); ++k) {
        TGuiDrawItem* it = Items[k].get();
        if (it && (all || drawnItems_[k].Box.intersects(r)))
            drawItemCached(c, *it);
    }
}

void TGuiDrawItems::Refresh(LogicCanvas& c, bool highlight)
{
    LastRefresh = {};
    lastHighlight_ = highlight;
    std::vector<TPlannedConn> plan;
    // The order matters: the pass clears and fills the stores and plans the connections, the keys
    // are made from that plan, and the routing needs both.
    planPass(highlight, plan);
    keyPlan(plan);
    std::vector<const TConnRoute*> routes;
    LastRefresh.Quick = quickPending_;
    if (quickPending_)
        routeQuick(plan, routes);
    else
        routePlanned(plan, routes);
    // Stored only after the routing. routeQuick compares against the zones of the pass before, and
    // stored any earlier no element would ever seem to have moved.
    passZones_.resize(Items.size());
    for (int k = 0; k < Count(); ++k)
        passZones_[size_t(k)] = zoneOf(k);
    // The ends' marks are hit-tested wherever the element is drawn.
    for (auto& it : Items)
        if (it && it->HasBody())
            it->DrawStubs(nullptr);

    std::vector<TDrawnConn> conns(plan.size());
    for (size_t i = 0; i < plan.size(); ++i) {
        TDrawnConn& d = conns[i];
        d.Key = plan[i].Key;
        d.Route = routes[i];
        d.Hot = plan[i].Hot;
        d.Look = routeLook(*routes[i], d.Hot);
        d.Box = strokesBox(*routes[i]);
    }
    std::vector<TDrawnItem> items(Items.size());
    for (size_t k = 0; k < Items.size(); ++k)
        if (const TGuiDrawItem* it = Items[k].get()) {
            items[k].Present = true;
            items[k].Box = it->PaintBox(c);
            items[k].Look = it->HasBody() ? mix(it->BodyLook() ^ mix(it->StubLook())) : it->BodyLook();
        }
    uint64_t background = mix(uint64_t(ShowFormats) ^ mix(uint64_t(PageWidth) << 32 | uint32_t(PageHeight)));
    if (ShowFormats)
        for (const TPagesize& s : PageSizes)
            background = addHash(background, s.Width, s.Height);

    QImage* img = c.Image();
    const QRect page(0, 0, PageWidth, PageHeight);
    // Drawing on a QImage changes its cache key, so an image touched by anything unknown to this
    // class is drawn in full, as is one that was replaced or resized.
    const bool full = !img || img != paintedImage_ || img->size() != paintedSize_ || img->cacheKey() != paintedKey_
                      || c.LogLines || background != backgroundLook_;
    QRegion dirty;
    if (full) {
        dirty = page;
        owed_ = QRegion();
    } else {
        // The Route pointers of the old entries may lead to records the routing has just dropped.
        // Only Key, Look and Box may be read from them here.
        std::unordered_map<uint64_t, const TDrawnConn*> before;
        before.reserve(drawnConns_.size());
        for (const TDrawnConn& d : drawnConns_)
            before.emplace(d.Key, &d);
        std::vector<QRect> rects;
        // Lines drawn in another order than before cover each other
        // otherwise where they cross: of each pair that changed places the
        // later one is drawn again.
        std::ptrdiff_t latest = -1;
        // latest is the highest former position met so far. With the order A, B, C before and C,
        // A, B now, C sets it to 2, and A (0) and B (1) fall below it and are drawn again.
        for (const TDrawnConn& d : conns) {
            auto it = before.find(d.Key);
            if (it != before.end()) {
                const std::ptrdiff_t at = it->second - drawnConns_.data();
                if (at < latest)
                    rects.push_back(d.Box);
                latest = std::max(latest, at);
            }
            if (it != before.end() && it->second->Look == d.Look) {
                before.erase(it);
                continue;
            }
            rects.push_back(d.Box);
            if (it != before.end()) {
                rects.push_back(it->second->Box);
                before.erase(it);
            }
        }
        // Entries that found a partner were erased above, so these are connections that no longer
        // exist, and their old places have to be cleared.
        for (const auto& [key, d] : before)
            rects.push_back(d->Box);
        for (size_t k = 0; k < std::max(items.size(), drawnItems_.size()); ++k) {
            const TDrawnItem now = k < items.size() ? items[k] : TDrawnItem{};
            const TDrawnItem was = k < drawnItems_.size() ? drawnItems_[k] : TDrawnItem{};
            if (now.Present == was.Present && now.Box == was.Box && now.Look == was.Look)
                continue;
            // Both the new and the old box are needed: one to show the element, the other to
            // restore what it used to cover.
            if (now.Present)
                rects.push_back(now.Box);
            if (was.Present)
                rects.push_back(was.Box);
        }
        for (const QRect& r : rects)
            if (!r.isEmpty())
                dirty += r & page;
    }
    // Has to happen before the painting, which draws from these lists.
    drawnConns_ = std::move(conns);
    drawnItems_ = std::move(items);
    backgroundLook_ = background;
    // Without an image the routes are still brought up to date, and the next Refresh that has one
    // draws everything.
    if (!img) {
        paintedImage_ = nullptr;
        return;
    }
    QRegion now = dirty;
    const bool clipped = viewImage_ == img && !viewport_.isEmpty() && !viewport_.contains(page);
    if (clipped) {
        // With a viewport ending at x 499, a changed strip from 400 to 600 is drawn up to 499 now,
        // and the rest is owed until it is exposed.
        owed_ += dirty - viewport_;
        now = (dirty | owed_) & viewport_;
        owed_ -= viewport_;
    }
    LastRefresh.Full = full;
    // A full redraw limited to the viewport goes the clipped way, rectangle by rectangle; the rest
    // of the page is in owed_.
    paintRegion(c, now, full && !clipped);
    paintedImage_ = img;
    paintedSize_ = img->size();
    // Read after the painting, as that itself changes the key; an earlier value would make each
    // following Refresh a full one.
    paintedKey_ = img->cacheKey();
}

bool TGuiDrawItems::PaintExposed(LogicCanvas& c, const QRect& r)
{
    QImage* img = c.Image();
    // If the image is another one or was changed in between, what is owed no longer describes it;
    // the full redraw of the next Refresh takes care of that.
    if (!img || img != paintedImage_ || img->cacheKey() != paintedKey_ || owed_.isEmpty())
        return false;
    const QRegion todo = owed_ & r;
    if (todo.isEmpty())
        return false;
    owed_ -= r;
    paintRegion(c, todo, false);
    paintedKey_ = img->cacheKey();
    return true;
}

} // namespace qz
