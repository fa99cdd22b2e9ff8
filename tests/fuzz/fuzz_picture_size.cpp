// The picture-size read of the icon import: the header of a GIF, PNG or JPEG.
#include "core/project/exchange.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int w = 0, h = 0;
    qz::PictureSizeOfHeader({reinterpret_cast<const char*>(data), size}, w, h);
    return 0;
}
