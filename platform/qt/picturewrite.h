#pragma once
// Writing pictures: GIF (through giflib, which Qt cannot write), JPEG and
// PNG. The file is written whole or not at all: the picture is encoded in
// memory and then replaces the target atomically.
#include <QImage>
#include <string>
#include <string_view>

namespace qz {

enum class PictureFormat { None, Gif, Jpeg, Png };

// By the extension (ignoring case): "gif"; "jpg" or "jpeg"; "png".
PictureFormat PictureFormatOfName(std::string_view fileName);
// "image/gif", "image/jpeg", "image/png"; empty for None.
const char* PictureMimeType(PictureFormat format);

// The encoded bytes; empty when the picture is null or encoding failed.
// quality: JPEG only, -1 for the library's default.
std::string EncodePicture(const QImage& image, PictureFormat format, int quality = -1);
// Encodes and writes the file atomically; on failure the old file (if any)
// stays as it was and error says why.
bool WritePicture(const std::string& path, const QImage& image, PictureFormat format, int quality,
                  std::string& error);
// A picture of width by height pixels, all white.
QImage WhitePicture(int width, int height);

} // namespace qz
