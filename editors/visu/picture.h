#pragma once
// The designer's picture loader: one reader per lower-cased file extension
// ("gif", animated ones by their first frame; "jpg", "jpeg"; "png"; "bmp"),
// and the file age stamp that tells the caches when to load again.
#include <QImage>
#include <cstdint>
#include <string>

namespace qz::visu {

// Loads the picture; on failure the image is null and error says why.
bool LoadPicture(const std::string& path, QImage& image, std::string& error);
// What a picture file is before it is taken over: its size as its header
// says (0x0 when unknown) and why it cannot be loaded (empty when it can).
// A picture whose pixels would exceed the reader's allocation limit is too
// large; one that the reader cannot decode is broken.
struct TPictureCheck {
    enum Kind { Ok, Broken, TooLarge } kind = Ok;
    int width = 0, height = 0;
    std::string reason;
};
TPictureCheck CheckPicture(const std::string& path);
// The largest picture the reader loads, in pixels of four bytes.
int64_t MaxPicturePixels();
// The file's modification time in nanoseconds; 0 when it does not exist.
int64_t FileAgeStamp(const std::string& path);

} // namespace qz::visu
