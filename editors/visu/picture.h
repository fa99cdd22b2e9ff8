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
// The file's modification time in nanoseconds; 0 when it does not exist.
int64_t FileAgeStamp(const std::string& path);

} // namespace qz::visu
