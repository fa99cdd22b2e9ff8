// Element packages imported into a page of the demo project's first client.
// The first byte picks the way in: even the package's zip bytes, odd its
// visu.dat text packed as the only entry. A refused import leaves the
// project's lines as they were; nothing is written outside the temporary
// folder and the project's own folder; imported elements lie on the page.
#include "core/line/qz2line.h"
#include "core/project/exchange.h"
#include "core/project/qz2project.h"
#include "core/visu/zjvisu.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    if (!qzfuzz::StartOnDemo())
        return 0;
    auto& p = qz::Project();
    const std::string client = qz::TQz2Line(p.ClientLines[0]).GetStr(3);
    const int page = p.NewID();
    p.AddLine("18001|" + std::to_string(page) + "|" + client + "|Fuzz|0|0|0|0|0", false);
    qzfuzz::WatchOutside(qzfuzz::ImportFolders());
    qzfuzz::ChangesOutside();
    const std::vector<std::string> linesBefore = qzfuzz::ProjectLines();
    const std::string file = qzfuzz::PackageOfInput(data, size, "in.zjvisu", qz::visu::kPackageText);
    if (file.empty())
        return 0;
    qz::visu::TElementImport r;
    r.pageId = page;
    r.slot = 0;
    r.pasteX = data[0];
    r.pasteY = 7;
    r.storedOrigin = data[0] & 4;
    r.pageWidth = 1024;
    r.pageHeight = 768;
    std::vector<int> keep;
    const bool ok = qz::visu::ImportElementFile(p, nullptr, file, r, keep);
    if (!ok && qzfuzz::ProjectLines() != linesBefore)
        qzfuzz::Fail("a refused import changed the project");
    for (int id : keep) {
        const int i = p.IDIndex.FindID(id);
        if (i <= 0)
            qzfuzz::Fail("a kept element is not in the project");
        const qz::TQz2Line l(p.GetLine(i));
        if (l.GetInt(3) != page)
            qzfuzz::Fail("an imported element lies on another page");
    }
    qzfuzz::FailOnChangesOutside("the import wrote outside its folders");
    return 0;
}
