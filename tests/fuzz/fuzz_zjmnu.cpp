// Menu packages imported below a page of the demo project. The first byte
// picks the way in: even the package's zip bytes, odd its menu.dat text
// packed as the only entry. A refused import leaves the project's lines as
// they were; nothing is written outside the temporary folder and the
// project's own folder; every imported item hangs below the page or below
// an imported item, so the menu stays a tree.
#include "core/line/qz2line.h"
#include "core/menu/menuline.h"
#include "core/menu/zjmnu.h"
#include "core/project/exchange.h"
#include "core/project/qz2project.h"
#include "fuzz/fuzzsupport.h"

#include <unordered_set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    if (!qzfuzz::StartOnDemo())
        return 0;
    auto& p = qz::Project();
    int page = 0;
    p.AddLine(qz::menu::NewMenuItemLine(p, qz::menu::kPage, 0, 1, page), false);
    qzfuzz::WatchOutside(qzfuzz::ImportFolders());
    qzfuzz::ChangesOutside();
    const std::vector<std::string> linesBefore = qzfuzz::ProjectLines();
    const int firstLine = p.LineCount();
    const std::string file = qzfuzz::PackageOfInput(data, size, "in.zjmnu", qz::menu::kPackageText);
    if (file.empty())
        return 0;
    const bool ok = qz::menu::ImportMenuFile(p, nullptr, file, page);
    if (!ok && qzfuzz::ProjectLines() != linesBefore)
        qzfuzz::Fail("a refused import changed the project");
    std::unordered_set<int> parents{page};
    for (int i = firstLine; i < p.LineCount(); ++i) {
        if (p.IDIndex.GetType(i) != qz::menu::kItemLine)
            continue;
        const qz::TQz2Line l(p.GetLine(i));
        if (!parents.count(l.GetIntDef(3, -1)))
            qzfuzz::Fail("an imported item hangs outside the imported branch");
        parents.insert(l.GetIntDef(2, 0));
    }
    qzfuzz::FailOnChangesOutside("the import wrote outside its folders");
    return 0;
}
