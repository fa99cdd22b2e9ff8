// The editor-bar file.
#include "fuzz/fuzzsupport.h"
#include "shell/editorbar.h"

// All bytes are table text, with no selector; Find then runs on the result.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qzfuzz::Init();
    qz::TEditorBarTable table;
    table.ReadText({reinterpret_cast<const char*>(data), size});
    table.Find(101);
    return 0;
}
