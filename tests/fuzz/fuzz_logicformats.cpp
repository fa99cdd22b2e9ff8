// The page formats of the logic page dialog (dat/logicfmt.dat, which a user
// can replace).
#include "editors/logic/formlogikguiblatt.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qzfuzz::Init();
    const auto formats = qz::ParsePageFormats(std::string(reinterpret_cast<const char*>(data), size));
    if (formats.size() > 10)
        __builtin_trap();
    for (const auto& f : formats)
        if (f.Width <= 0 || f.Height <= 0)
            __builtin_trap();
    return 0;
}
