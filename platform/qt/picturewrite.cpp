/*
 * Encodes a QImage in memory, through giflib or QImageWriter, and hands the finished bytes to an
 * atomic file write. EncodePicture picks the encoder by format. An empty string is the sign of
 * failure along this path, until WritePicture turns it into an error text.
 */
#include "platform/qt/picturewrite.h"

#include "platform/files.h"

#include <QBuffer>
#include <QImageWriter>
#include <gif_lib.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace qz {

namespace {

// Takes what follows the last dot, unless a path separator comes after it: "x.tar.PNG" gives
// "png", "a.b/c" gives an empty text.
std::string lowerExtension(std::string_view name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || name.find_first_of("/\\", dot) != std::string_view::npos)
        return {};
    std::string e(name.substr(dot + 1));
    for (char& c : e)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

// Output callback of giflib: UserData is the string given to EGifOpen, and returning the full
// length reports that all bytes were taken.
int appendBytes(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), size_t(length));
    return length;
}

std::string encodeGif(const QImage& source)
{
    // Qt picks the palette (at most 256 colours); giflib wants a power of two.
    QImage image = source.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    if (image.isNull())
        return {};
    const QList<QRgb> table = image.colorTable();
    // Doubles from 2 until the palette fits: 5 colours give a map of 8, 200 give 256. Entries
    // beyond the palette stay black.
    int mapSize = 2;
    while (mapSize < int(table.size()) && mapSize < 256)
        mapSize *= 2;
    std::vector<GifColorType> colours(size_t(mapSize), GifColorType{0, 0, 0});
    for (int i = 0; i < int(table.size()) && i < mapSize; ++i)
        colours[size_t(i)] = GifColorType{GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])),
                                          GifByteType(qBlue(table[i]))};
    std::string out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, appendBytes, &err);
    if (!gif)
        return {};
    ColorMapObject* map = GifMakeMapObject(mapSize, colours.data());
    bool ok = map && EGifPutScreenDesc(gif, image.width(), image.height(), 8, 0, map) == GIF_OK
              && EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
    // Rows go out one by one because QImage pads each to a multiple of 4 bytes: a row 5 pixels
    // wide takes 8.
    for (int y = 0; ok && y < image.height(); ++y)
        ok = EGifPutLine(gif, const_cast<GifPixelType*>(image.constScanLine(y)), image.width()) == GIF_OK;
    // The screen descriptor holds giflib's own copy of the map, so this one is freed on success
    // and failure alike.
    GifFreeMapObject(map);
    // Closing writes the end of the GIF through appendBytes, so out is complete only after it. It
    // also runs after an earlier failure, to release gif.
    if (EGifCloseFile(gif, &err) != GIF_OK)
        ok = false;
    return ok ? out : std::string();
}

} // namespace

PictureFormat PictureFormatOfName(std::string_view fileName)
{
    const std::string e = lowerExtension(fileName);
    if (e == "gif")
        return PictureFormat::Gif;
    if (e == "jpg" || e == "jpeg")
        return PictureFormat::Jpeg;
    if (e == "png")
        return PictureFormat::Png;
    return PictureFormat::None;
}

const char* PictureMimeType(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Gif: return "image/gif";
    case PictureFormat::Jpeg: return "image/jpeg";
    case PictureFormat::Png: return "image/png";
    default: return "";
    }
}

std::string EncodePicture(const QImage& image, PictureFormat format, int quality)
{
    if (image.isNull() || format == PictureFormat::None)
        return {};
    if (format == PictureFormat::Gif)
        return encodeGif(image);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format == PictureFormat::Jpeg ? "jpeg" : "png");
    if (format == PictureFormat::Jpeg && quality >= 0)
        writer.setQuality(quality);
    // JPEG has no alpha channel, so the picture is reduced to RGB32 first; PNG gets it unchanged
    // and can keep transparency.
    const QImage rgb = format == PictureFormat::Jpeg ? image.convertToFormat(QImage::Format_RGB32) : image;
    if (!writer.write(rgb))
        return {};
    return std::string(bytes.constData(), size_t(bytes.size()));
}

bool WritePicture(const std::string& path, const QImage& image, PictureFormat format, int quality,
                  std::string& error)
{
    const std::string data = EncodePicture(image, format, quality);
    // Stops here because writing the empty data would replace the target with an empty file.
    if (data.empty()) {
        error = "cannot encode the picture";
        return false;
    }
    const WriteResult r = WriteFileAtomic(path, data);
    if (!r)
        error = r.error;
    return bool(r);
}

QImage WhitePicture(int width, int height)
{
    // A QImage with a side of 0 or less is null and could not be encoded, so 0 by 20 becomes 1 by
    // 20.
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace qz
