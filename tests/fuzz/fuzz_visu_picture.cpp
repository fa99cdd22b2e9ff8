// The designer's picture loader on a file of each extension it reads; the
// first byte picks the extension.
#include "editors/visu/picture.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    qzfuzz::Init();
    qzfuzz::Reset();
    static const char* const names[] = {"pic.gif", "pic.jpg", "pic.jpeg", "pic.png", "pic.bmp", "pic.GIF"};
    const std::string path =
        qzfuzz::WriteScratch(names[data[0] % 6], {reinterpret_cast<const char*>(data) + 1, size - 1});
    QImage image;
    std::string error;
    if (!qz::visu::LoadPicture(path, image, error) && !image.isNull())
        qzfuzz::Fail("a failed load left a picture");
    return 0;
}
