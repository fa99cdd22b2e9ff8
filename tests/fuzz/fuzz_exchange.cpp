// Exchange packages imported into the demo project, as a user who accepts
// every proposal of the import step: the library package with each of its
// kinds (visualisation, menu, query, logic, icons) and the IP exchange files
// of the three IP editors. The first byte picks the way in: 0 the package's
// zip bytes, 1 its qzlib.dat text, 2-4 an IP exchange file. A refused
// import leaves the project's lines as they were, and nothing is written
// outside the temporary folder and the project's own folder.
#include "core/project/exchange.h"
#include "core/project/qz2project.h"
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
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    qzfuzz::WatchOutside(qzfuzz::ImportFolders());
    qzfuzz::ChangesOutside();
    const std::vector<std::string> linesBefore = qzfuzz::ProjectLines();
    bool ok = false;
    switch (data[0] % 5) {
    case 0: ok = p.ImportLibraryFile(nullptr, qzfuzz::WriteScratch("in.qzlib", bytes)); break;
    case 1: {
        const std::string file = qzfuzz::Scratch() + "text.qzlib";
        if (!qzfuzz::WritePackage(file, "qzlib.dat", qzfuzz::Lines(bytes)))
            return 0;
        ok = p.ImportLibraryFile(nullptr, file);
        break;
    }
    default: {
        static const int kinds[] = {22000, 22500, 22700};
        std::vector<qz::TQz2Project::TImportItem> items;
        bool newFolder = false;
        std::string folder;
        ok = p.ImportIPText(nullptr, kinds[data[0] % 5 - 2], qzfuzz::Lines(bytes), 1, 2, items, newFolder, folder);
        break;
    }
    }
    if (!ok && qzfuzz::ProjectLines() != linesBefore)
        qzfuzz::Fail("a refused import changed the project");
    qzfuzz::FailOnChangesOutside("the import wrote outside its folders");
    return 0;
}
