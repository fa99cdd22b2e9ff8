/*
 * Converts between the two layouts by splitting a line into strings, changing the list and joining
 * it again, so the untouched fields pass through as text. Line fields count from 1 and the list
 * from 0, which puts field 20 at index 19.
 */
#include "editors/clientpages/querylines.h"

#include "core/line/qz2line.h"

#include <vector>

namespace qz {

namespace {

std::vector<std::string> fieldsOf(const TQz2Line& l)
{
    std::vector<std::string> f;
    for (int i = 1; i <= l.Count(); ++i)
        f.push_back(l.GetStr(i));
    return f;
}

std::string join(const std::vector<std::string>& fields)
{
    TQz2Line l;
    for (const std::string& f : fields)
        l.AddStr(f);
    return l.GetText();
}

} // namespace

std::string QueryToMenuLayout(const std::string& queryLine, int* entryObject)
{
    const TQz2Line q(queryLine);
    if (entryObject)
        *entryObject = q.GetIntDef(kQueryEntryField, 0);
    std::vector<std::string> f = fieldsOf(q);
    if (!f.empty())
        f[0] = "12001";
    // A line with fewer than 20 fields has nothing to drop; otherwise old field 21 becomes field
    // 20.
    if (f.size() >= size_t(kQueryEntryField))
        f.erase(f.begin() + (kQueryEntryField - 1));
    return join(f);
}

std::string MenuLayoutToQuery(const std::string& menuLine, int entryObject)
{
    const TQz2Line m(menuLine);
    std::vector<std::string> f = fieldsOf(m);
    if (!f.empty())
        f[0] = std::to_string(kQueryItemLine);
    // Inserting at index 19 needs at least 19 entries, so a line of 5 fields first gets 14 empty
    // ones.
    while (f.size() < size_t(kQueryEntryField - 1))
        f.emplace_back();
    // A missing field 4 reads as 0 and so counts as a page.
    const bool page = m.GetIntDef(4, 0) == 0;
    f.insert(f.begin() + (kQueryEntryField - 1), std::to_string(page ? 0 : entryObject));
    return join(f);
}

} // namespace qz
