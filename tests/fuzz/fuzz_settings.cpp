// The program's settings file.
#include "core/line/inifile.h"
#include "fuzz/fuzzsupport.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qzfuzz::Init();
    qzfuzz::Reset();
    const std::string path = qzfuzz::WriteScratch("tqztav21.ini", {reinterpret_cast<const char*>(data), size});
    qz::TIniFile ini(path);
    // ReadFile may refuse the text with a runtime_error, which ends this input quietly; an
    // exception of another type leaves the function and stops the fuzzer.
    try {
        ini.ReadFile();
    } catch (const std::runtime_error&) {
        return 0;
    }
    ini.ReadString("main.left", "0");
    ini.WriteString("main.left", "1");
    return 0;
}
