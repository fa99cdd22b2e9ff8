// Icon packages imported into the first client of the demo project. The
// first byte picks the way in: even, the input is the package's zip bytes;
// odd, it is the text of symlist.dat, packed with one small picture. A
// refused import leaves the project's lines as they were; no import writes
// outside the temporary folder and the client's ico folder, and every line
// it adds is an icon of that client with a plain file name.
#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/exchange.h"
#include "core/project/qz2project.h"
#include "core/visu/imagelines.h"
#include "fuzz/fuzzsupport.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    qzfuzz::Init();
    qzfuzz::Reset();
    if (!qzfuzz::LoadDemo())
        qzfuzz::Fail("the demo project does not load");
    auto& p = qz::Project();
    if (p.ClientCount() == 0)
        return 0;
    const std::string client = qz::visu::ClientNameOfSlot(p, 0);
    const std::string ico = "proj/" + p.GetProjectName() + "/" + client + "/ico/";
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The same client in every run: each starts on the demo as loaded.
    qzfuzz::WatchOutside({"scratch/", "temp/", ico});
    qzfuzz::ChangesOutside();
    const std::vector<std::string> linesBefore = p.Lines;
    std::string package;
    if (data[0] % 2 == 0) {
        package = qzfuzz::WriteScratch("in.qzi", bytes);
    } else {
        package = qzfuzz::Scratch() + "text.qzi";
        qz::App().ClearTempFolder();
        qz::MakeFolders(qz::App().GetTempFolder());
        static constexpr char kGif[] = "GIF89a\x01\x00\x01\x00\x00\x00\x00;";
        qz::WriteFileAtomic(qz::App().GetTempFolder() + "a.gif", std::string_view(kGif, sizeof kGif - 1));
        if (!qzfuzz::WritePackage(package, qz::visu::kIconListName, qzfuzz::Lines(bytes)))
            return 0;
    }
    const qz::visu::TIconImportResult r = qz::visu::ImportIconPackage(p, package, 0, "Fuzz\\");
    if (r.error && p.Lines != linesBefore)
        qzfuzz::Fail("a refused package changed the project");
    if (r.taken != int(p.Lines.size() - linesBefore.size()))
        qzfuzz::Fail("the count differs from the lines added");
    for (size_t i = linesBefore.size(); i < p.Lines.size(); ++i) {
        const qz::TQz2Line l(p.Lines[i]);
        if (l.GetInt(1) != 17301 || l.GetStr(3) != client || !qz::IsSafeSegment(l.GetStr(6)))
            qzfuzz::Fail("an imported line is not a plain icon of the client: " + p.Lines[i]);
    }
    qzfuzz::FailOnChangesOutside("the import wrote outside the client's ico folder");
    return 0;
}
