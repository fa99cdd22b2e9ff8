#pragma once
// What the page keeps between repaints so that an edit redraws only what
// it changed: each connection's route with what the router read to find
// it, and a grid of the elements for hit tests.
#include "editors/logic/model/logicrouter.h"

#include <QRect>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace qz {

// One bucket read by a route: which store, which key, and the bucket's
// content hash before the route added anything.
struct TRouteRead {
    uint8_t Store = 0;
    int Key = 0;
    uint64_t Hash = 0;
};

struct TRouteAdd {
    uint8_t Store = 0;
    int Key = 0, From = 0, To = 0;
};

// What one Of or Add of a routed connection went to.
struct TRouteRecorder {
    uint32_t Serial = 0;
    std::vector<TRouteRead> Reads;
    std::vector<TRouteAdd> Adds;
};

// A segment store that keeps an order-sensitive hash of each bucket and,
// while a recorder is set, notes the buckets read and the segments added.
// A route is a function of the buckets it read, so equal hashes give the
// same route.
class TTrackedSegments : public TSegmentStore {
public:
    TTrackedSegments(std::unique_ptr<TSegmentStore> inner, uint8_t id) : inner_(std::move(inner)), id_(id) {}
    void Clear() override;
    void Add(int key, int from, int to) override;
    const std::vector<TLineItem>& Of(int key) const override;
    int Count() const override { return inner_->Count(); }
    uint64_t HashOf(int key) const;
    TRouteRecorder* Recorder = nullptr;

private:
    struct Slot {
        uint64_t Hash = 0, Pre = 0;
        uint32_t ReadStamp = 0, AddStamp = 0;
    };
    Slot& slot(int key) const;
    std::unique_ptr<TSegmentStore> inner_;
    uint8_t id_;
    mutable std::vector<Slot> slots_;
    mutable std::unordered_map<int, Slot> negative_;
    mutable std::vector<int> used_;
};

// A route as found, with what decides whether it still holds.
struct TRouteRecord {
    QPoint S, E;
    int Target = -1, Source = -1;
    int TargetTop = 0, TargetBottom = 0, SourceY = 0;
    std::vector<TRouteRead> Reads;
    std::vector<TRouteAdd> Adds;
    // Every zone and stub the router could have looked at lies in here.
    QRect Reach;
    TConnRoute Route;
    // A way of last resort: the steps its search took out of the pass's
    // budget, and what was left of the budget before it.
    int SoftSteps = 0, SoftLeft = 0;
};

// Element indexes by grid cell, for hit tests and rectangle queries.
class THitGrid {
public:
    static constexpr int kCell = 128;
    void Build(int pageWidth, int pageHeight, const std::vector<QRect>& bounds);
    // Indexes whose bounds meet r, ascending, each once.
    void Query(const QRect& r, std::vector<int>& out) const;

private:
    int cols_ = 0, rows_ = 0;
    std::vector<std::vector<int>> cells_;
    std::vector<QRect> bounds_;
    mutable std::vector<uint32_t> seen_;
    mutable uint32_t stamp_ = 0;
};

} // namespace qz
