// Query packages imported below a page of the demo project, or to the top
// level. The first byte picks the way in: even the package's zip bytes, odd
// its query.dat text packed as the only entry; bit 1 picks the target. A
// refused import leaves the project's lines as they were; nothing is
// written outside the temporary folder and the project's own folder; every
// imported item hangs below the target or below an imported page, the top
// level takes pages only, and the children of a page are either all pages
// or all other items.
#include "core/line/qz2line.h"
#include "core/menu/menuline.h"
#include "core/menu/zjqry.h"
#include "core/project/exchange.h"
#include "core/project/qz2project.h"
#include "editors/clientpages/querylines.h"
#include "fuzz/fuzzsupport.h"

#include <unordered_map>
#include <unordered_set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    if (!qzfuzz::StartOnDemo())
        return 0;
    auto& p = qz::Project();
    int page = 0;
    if (data[0] & 2)
        p.AddLine(qz::MenuLayoutToQuery(qz::menu::NewMenuItemLine(p, qz::menu::kPage, 0, 1, page), 0), false);
    qzfuzz::WatchOutside(qzfuzz::ImportFolders());
    qzfuzz::ChangesOutside();
    const std::vector<std::string> linesBefore = qzfuzz::ProjectLines();
    const int firstLine = p.LineCount();
    const std::string file = qzfuzz::PackageOfInput(data, size, "in.zjqry", qz::menu::kQueryPackageText);
    if (file.empty())
        return 0;
    const bool ok = qz::menu::ImportQueryFile(p, nullptr, file, page);
    if (!ok && qzfuzz::ProjectLines() != linesBefore)
        qzfuzz::Fail("a refused import changed the project");
    std::unordered_set<int> pages{page};
    std::unordered_map<int, bool> childIsPage{{page, true}};
    for (int i = firstLine; i < p.LineCount(); ++i) {
        if (p.IDIndex.GetType(i) != qz::kQueryItemLine)
            continue;
        const qz::TQz2Line l(p.GetLine(i));
        const int parent = l.GetIntDef(3, -1);
        if (!pages.count(parent))
            qzfuzz::Fail("an imported item hangs outside the imported branch");
        const bool isPage = l.GetIntDef(4, -1) == qz::menu::kPage;
        if (childIsPage.try_emplace(parent, isPage).first->second != isPage)
            qzfuzz::Fail("a page holds sub-pages and items, or the top level an item");
        if (isPage)
            pages.insert(l.GetIntDef(2, 0));
    }
    qzfuzz::FailOnChangesOutside("the import wrote outside its folders");
    return 0;
}
