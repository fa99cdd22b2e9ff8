#pragma once
// Occupied grid segments of one repaint. Vertical segments are bucketed by
// column, horizontal ones by key; each bucket keeps insertion order, which
// is the order the searches of the router see them in.
#include <QPoint>

#include <atomic>
#include <unordered_map>
#include <vector>

namespace qz {

// The route of one connection as it is drawn: one or two polylines (a
// backward route is drawn from both ends towards its return row).
struct TConnRoute {
    std::vector<std::vector<QPoint>> Strokes;
    bool Free = false;
    // A backward route that found no way is red even when highlighted.
    bool Failed = false;
};

struct TLineItem {
    int Key = 0;   // column (vertical) or row key (horizontal)
    int From = 0;  // YFrom or XFrom
    int To = 0;    // YTo or XTo
};

class TSegmentStore {
public:
    virtual ~TSegmentStore() = default;
    virtual void Clear() = 0;
    virtual void Add(int key, int from, int to) = 0;
    // The segments of one key in insertion order. The span stays valid
    // until the next Add or Clear.
    virtual const std::vector<TLineItem>& Of(int key) const = 0;
    virtual int Count() const = 0;
    // A new routing pass begins with a clear: a number that no other clear
    // of any store has had.
    unsigned Pass() const { return pass_; }

protected:
    void NewPass()
    {
        static std::atomic<unsigned> serial{0};
        pass_ = ++serial;
    }

private:
    unsigned pass_ = 0;
};

class TIndexedSegments : public TSegmentStore {
public:
    void Clear() override;
    void Add(int key, int from, int to) override;
    const std::vector<TLineItem>& Of(int key) const override;
    int Count() const override { return count_; }

private:
    std::vector<std::vector<TLineItem>> buckets_; // keys 0 and up
    std::unordered_map<int, std::vector<TLineItem>> negative_;
    std::vector<int> used_; // buckets to empty on Clear
    int count_ = 0;
};

// One list scanned in full for every key: the plain form, kept for
// comparison in tests and benchmarks.
class TPlainSegments : public TSegmentStore {
public:
    void Clear() override
    {
        all_.clear();
        NewPass();
    }
    void Add(int key, int from, int to) override { all_.push_back({key, from, to}); }
    const std::vector<TLineItem>& Of(int key) const override;
    int Count() const override { return int(all_.size()); }

private:
    std::vector<TLineItem> all_;
    mutable std::vector<TLineItem> scratch_;
};

} // namespace qz
