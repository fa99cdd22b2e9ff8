// The project file as a user opens it: the digest guard first.
#include "core/project/qz2project.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qzfuzz::Init();
    qzfuzz::Reset();
    qz::Project().LoadFromText({reinterpret_cast<const char*>(data), size}, qzfuzz::Scratch() + "fuzz.qz3");
    return 0;
}
