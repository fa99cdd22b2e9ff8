#pragma once
// Page history: at most 100 (page ID, first line) pairs.
#include <utility>
#include <vector>

namespace qz::client {

class THistory {
public:
    static constexpr int kMax = 100;
    void clear() { items_.clear(); }
    bool canGoBack() const { return items_.size() > 1; }
    int count() const { return static_cast<int>(items_.size()); }
    const std::pair<int, int>& at(int i) const { return items_[static_cast<size_t>(i)]; }

    // A page that is already recorded cuts the history back to it.
    void add(int pageId, int firstLine)
    {
        for (size_t i = 0; i < items_.size(); ++i) {
            if (items_[i].first == pageId) {
                items_.resize(i + 1);
                items_[i].second = firstLine;
                return;
            }
        }
        if (static_cast<int>(items_.size()) < kMax)
            items_.emplace_back(pageId, firstLine);
    }
    // The page before the current one (both dropped; the loader records it
    // again); with one entry that entry; with none (0, 0).
    std::pair<int, int> back()
    {
        if (items_.size() > 1) {
            items_.pop_back();
            auto r = items_.back();
            items_.pop_back();
            return r;
        }
        if (items_.size() == 1)
            return items_.front();
        return {0, 0};
    }

private:
    std::vector<std::pair<int, int>> items_;
};

} // namespace qz::client
