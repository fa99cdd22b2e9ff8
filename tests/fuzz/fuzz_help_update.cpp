// The help update's replies: the version reply and the package, unpacked
// into a help folder (all or nothing, nothing outside it), and a page title
// read by the search. The first byte picks the reader.
#include "fuzz/fuzzsupport.h"
#include "help/helpsearch.h"
#include "help/helpupdate.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    qzfuzz::Init();
    qzfuzz::Reset();
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0: qz::ParseHelpVersion(bytes); break;
    case 1: qz::ReadLocalHelpVersion(qzfuzz::WriteScratch("_version.dat", bytes), 3); break;
    case 2: qz::HelpPageTitle(bytes); break;
    default: {
        const std::string help = qzfuzz::Scratch() + "hlp/", temp = qzfuzz::Scratch() + "temp/";
        qz::MakeFolders(help);
        qz::MakeFolders(temp);
        qzfuzz::WriteScratch("hlp/index.html", "alt");
        const qz::HelpInstallResult r = qz::InstallHelpPackage(bytes, temp, help);
        std::vector<std::string> outside = qzfuzz::FilesBelow(qzfuzz::Scratch());
        std::erase_if(outside, [](const std::string& f) { return f.rfind("hlp/", 0) == 0; });
        if (!outside.empty())
            qzfuzz::Fail("the package left a file outside the help folder: " + outside.front());
        if (!r.ok && qz::ReadFile(help + "index.html").value_or("") != "alt")
            qzfuzz::Fail("a failed update changed the old help");
        break;
    }
    }
    return 0;
}
