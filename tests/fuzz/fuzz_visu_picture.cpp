// The designer's picture loader and the check before a picture file is
// taken over, on a file of each extension they read; the first byte picks
// the extension. A picture the check passes loads, and within the limit.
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
    const qz::visu::TPictureCheck check = qz::visu::CheckPicture(path);
    if (check.kind == qz::visu::TPictureCheck::Ok) {
        if (image.isNull())
            qzfuzz::Fail("the check passed a picture that does not load");
        if (int64_t(check.width) * check.height > qz::visu::MaxPicturePixels())
            qzfuzz::Fail("the check passed a picture beyond the limit");
    }
    return 0;
}
