#pragma once
// The element lines of every visualisation page by page ID: built in one
// pass over the object table's index the first time a page is read, then
// kept current instead of searched again. Lines appended since are taken
// in when a page is asked for; a line that no longer belongs to the page
// asked for (deleted, or now another page's) leaves it and is filed anew;
// a line rewritten in place to another page is filed anew by Touch.
#include <unordered_map>
#include <vector>

namespace qz {

class TQz2Project;

namespace visu {

class TVisuPageIndex {
public:
    explicit TVisuPageIndex(const TQz2Project& project) : p_(project) {}

    // The page's element lines (18002, 18005, 18006, 18007) and its layer
    // names line (18011), in table order.
    const std::vector<int>& LinesOf(int pageId);
    // The line at the index changed in place (its type or its page).
    void Touch(int lineIndex);
    // Forgets everything; the next question builds it again.
    void Reset();
    bool Built() const { return seen_ >= 0; }

private:
    void build();
    void take(int lineIndex);
    void drop(int lineIndex);

    const TQz2Project& p_;
    std::unordered_map<int, std::vector<int>> byPage_;
    // Per line the page it is filed under, 0 for none.
    std::vector<int> pageOf_;
    // Lines looked at; -1 before the first build.
    int seen_ = -1;
};

} // namespace visu
} // namespace qz
