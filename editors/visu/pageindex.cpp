#include "editors/visu/pageindex.h"

#include "core/project/qz2project.h"

#include <algorithm>

namespace qz::visu {

namespace {

constexpr int kPageLineTypes[] = {18002, 18005, 18006, 18007, 18011};

// The page the line belongs to, 0 for a line of no page.
int pageOfLine(const TQz2Project& p, int i)
{
    const int type = p.IDIndex.GetType(i);
    if (std::find(std::begin(kPageLineTypes), std::end(kPageLineTypes), type) == std::end(kPageLineTypes))
        return 0;
    const int page = p.IDIndex.GetField3(i);
    return page > 0 ? page : 0;
}

} // namespace

void TVisuPageIndex::Reset()
{
    byPage_.clear();
    pageOf_.clear();
    seen_ = -1;
}

void TVisuPageIndex::build()
{
    byPage_.clear();
    pageOf_.assign(size_t(std::max(0, p_.LineCount())), 0);
    seen_ = p_.LineCount();
    for (int i = 1; i < seen_; ++i)
        if (const int page = pageOfLine(p_, i); page > 0) {
            pageOf_[size_t(i)] = page;
            byPage_[page].push_back(i);
        }
}

void TVisuPageIndex::take(int i)
{
    const int page = pageOfLine(p_, i);
    if (size_t(i) >= pageOf_.size())
        pageOf_.resize(size_t(i) + 1, 0);
    pageOf_[size_t(i)] = page;
    if (page <= 0)
        return;
    std::vector<int>& lines = byPage_[page];
    lines.insert(std::lower_bound(lines.begin(), lines.end(), i), i);
}

void TVisuPageIndex::drop(int i)
{
    if (i < 0 || size_t(i) >= pageOf_.size() || pageOf_[size_t(i)] <= 0)
        return;
    auto it = byPage_.find(pageOf_[size_t(i)]);
    pageOf_[size_t(i)] = 0;
    if (it == byPage_.end())
        return;
    std::vector<int>& lines = it->second;
    if (auto at = std::lower_bound(lines.begin(), lines.end(), i); at != lines.end() && *at == i)
        lines.erase(at);
}

void TVisuPageIndex::Touch(int i)
{
    if (!Built() || i <= 0 || i >= seen_)
        return; // not yet looked at: the next question takes it in
    if (pageOf_[size_t(i)] == pageOfLine(p_, i))
        return;
    drop(i);
    take(i);
}

const std::vector<int>& TVisuPageIndex::LinesOf(int pageId)
{
    const int count = p_.LineCount();
    // The table only grows while a project is open; a shorter one is another.
    if (!Built() || count < seen_)
        build();
    for (int i = seen_; i < count; ++i)
        take(i);
    seen_ = count;
    std::vector<int>& lines = byPage_[pageId];
    // What left the page since: deleted lines, or lines now of another page.
    std::vector<int> left;
    for (int i : lines)
        if (pageOfLine(p_, i) != pageId)
            left.push_back(i);
    for (int i : left) {
        drop(i);
        take(i);
    }
    return byPage_[pageId];
}

} // namespace qz::visu
