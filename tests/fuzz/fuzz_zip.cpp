// Zip extraction into a folder: whatever the archive holds, nothing may
// appear outside the target folder, and a refused archive writes nothing.
#include "fuzz/fuzzsupport.h"
#include "platform/files.h"
#include "platform/zip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    qzfuzz::Init();
    qzfuzz::Reset();
    const std::string archive = qzfuzz::WriteScratch("in.zip", {reinterpret_cast<const char*>(data) + 1, size - 1});
    const std::string target = qzfuzz::Scratch() + "a/b/out";
    qz::MakeFolders(target);
    qz::ZipExtractOptions options;
    options.junkFolders = data[0] & 1;
    options.overwrite = data[0] & 2;
    options.maxTotalBytes = 4u << 20;
    qzfuzz::WatchOutside({"scratch/a/b/out/"});
    qzfuzz::ChangesOutside();
    const qz::ZipExtractResult r = qz::ExtractZip(archive, target, options);
    if (!r.ok && !qzfuzz::FilesBelow(target).empty())
        qzfuzz::Fail("a refused archive left files behind");
    // Every change below the program folder must lie in the target.
    qzfuzz::FailOnChangesOutside("extraction wrote outside its folder");
    return 0;
}
