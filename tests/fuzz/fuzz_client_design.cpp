// A client design file (client.qzc) as the project reads it into a slot;
// its page sizes stay within what a page may be.
#include "core/project/clientfields.h"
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
    // No page of the client may be drawn beyond what a page can be.
    for (const int32_t side : p.Clients[0].sizes)
        if (side < 0 || side > qz::kMaxPageSide)
            qzfuzz::Fail("a design page size beyond a page");
    return 0;
}
