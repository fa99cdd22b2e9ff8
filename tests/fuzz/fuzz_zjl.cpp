// Logic exchange files imported into a fresh page of the demo project at an
// insert point the first byte gives. The import ends (damaged tags drop
// their line); every imported object line lies on the target page, every
// reported element is in the project, and nothing is written to the disk.
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/logic/model/logicexchange.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    qzfuzz::Init();
    qzfuzz::Reset();
    if (!qzfuzz::LoadDemo())
        qzfuzz::Fail("the demo project does not load");
    auto& p = qz::Project();
    const int page = p.NewID();
    p.AddLine("20100|" + std::to_string(page) + "|0|0|Fuzz|1600|1131", false);
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    qzfuzz::WatchOutside(qzfuzz::ImportFolders());
    qzfuzz::ChangesOutside();
    const int from = p.LineCount();
    std::vector<std::string> lines = qzfuzz::Lines(bytes);
    // Most inputs should reach the tags: the header is given unless the
    // first byte asks for the bytes as they stand.
    if (data[0] & 1)
        lines.insert(lines.begin(), "IMPORT:LOGIC,VERSION:1.0");
    qz::logic::TLogicImport r;
    r.pageId = page;
    r.x = data[0];
    r.y = 3;
    qz::logic::TLogicImportResult result;
    qz::logic::ImportLogicLines(p, nullptr, lines, r, result);
    for (int i = from; i < p.LineCount(); ++i) {
        const qz::TQz2Line l(p.GetLine(i));
        if (l.GetIntDef(1, 0) != 20200 && l.GetStr(3) != std::to_string(page))
            qzfuzz::Fail("an imported line lies on another page: " + p.GetLine(i));
        if (!qz::logic::IsLogicImportType(l.GetIntDef(1, 0)))
            qzfuzz::Fail("a line of a foreign type was imported");
    }
    for (int id : result.elementIds)
        if (p.IDIndex.FindID(id) <= 0)
            qzfuzz::Fail("a reported element is not in the project");
    qzfuzz::FailOnChangesOutside("the import wrote to the disk");
    return 0;
}
