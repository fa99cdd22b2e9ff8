// IP exchange files (*.ier, *.ies, *.zjip) read by the editor of their kind
// (first byte), imported as a user who accepts every proposal, then the
// project compiled. Every block or command that arrives belongs to a
// telegram of the file, and no connection arrives with a password.
#include "compiler/qz2export.h"
#include "core/line/qz2line.h"
#include "core/project/exchange.h"
#include "core/project/qz2project.h"
#include "fuzz/fuzzsupport.h"

#include <unordered_set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    qzfuzz::Init();
    qzfuzz::Reset();
    auto& p = qz::Project();
    p.Reset();
    static const int kinds[] = {22000, 22500, 22700};
    const int kind = kinds[data[0] % 3];
    const std::vector<std::string> lines = qzfuzz::Lines(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    const int before = p.LineCount();
    std::vector<qz::TQz2Project::TImportItem> items;
    bool newFolder = false;
    std::string folder;
    p.ImportIPText(nullptr, kind, lines, 1, 2, items, newFolder, folder);
    std::unordered_set<int> telegrams;
    for (int i = before; i < p.LineCount(); ++i)
        if (p.IDIndex.GetType(i) == kind)
            telegrams.insert(p.IDIndex.GetID(i));
    for (int i = before; i < p.LineCount(); ++i) {
        const int t = p.IDIndex.GetType(i);
        if (t == kind) {
            if (p.IDIndex.GetID(i) <= 0)
                qzfuzz::Fail("an imported telegram has no ID of its own");
            if (kind == 22700 && !qz::TQz2Line(p.GetLine(i)).GetStr(14).empty())
                qzfuzz::Fail("an imported connection carries a password");
            continue;
        }
        if (t > 0 && !telegrams.count(p.IDIndex.GetField3(i)))
            qzfuzz::Fail("an imported line belongs to no imported telegram");
    }
    qz::TQz2Export run(p);
    run.Run(false, false);
    return 0;
}
