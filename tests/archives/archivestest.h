#pragma once
// The messages fixture (program folder, project, the program's wiring) with
// the helpers of the archive and camera tests.
#include "../messages/messagestest.h"

#include <algorithm>

namespace qztest {

class ArchivesTest : public MessagesTest {
protected:
    static bool Contains(const std::vector<std::string>& v, const std::string& s)
    {
        return std::find(v.begin(), v.end(), s) != v.end();
    }
    static int CountPrefix(const std::vector<std::string>& v, const std::string& prefix)
    {
        return int(std::count_if(v.begin(), v.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
};

} // namespace qztest
