// The language file: XML scanner and text table.
#include "core/lang/mylang.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qzfuzz::Init();
    qz::TMyLang lang;
    if (lang.ReadXml({reinterpret_cast<const char*>(data), size})) {
        lang.GetText("msg", "proj_wrong_format");
        lang.GetErrorText(126);
    }
    return 0;
}
