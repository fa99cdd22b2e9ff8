// The shipped tables a user can replace: logic-block structure, defaults and
// modules, and the data-type table. The first byte picks the reader.
#include "core/app/logiccatalog.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    qzfuzz::Init();
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0: qz::ParseLogicStruct(text); break;
    case 1: qz::ParseLogicDefaults(text); break;
    case 2: {
        qz::TLogikGatter gate;
        qz::ParseLogicModule(text, "fuzz.dat", 1, gate);
        break;
    }
    default: qz::ParseDataTypes(text); break;
    }
    return 0;
}
