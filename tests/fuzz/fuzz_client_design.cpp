// A client design file (client.qzc) as the project reads it into a slot.
#include "core/project/qz2project.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qzfuzz::Init();
    qzfuzz::Reset();
    auto& p = qz::Project();
    const std::string file = qzfuzz::WriteScratch("client.qzc", {reinterpret_cast<const char*>(data), size});
    qz::TClFileInfo info;
    p.ReadClientFileInfo(file, info);
    p.ReadClientDesign(file, 1, false);
    return 0;
}
