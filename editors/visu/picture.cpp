/*
 * Checks and decodes picture files with Qt and reads their modification times. CheckPicture and
 * LoadPicture both go through FileReader, which loads the whole file into memory and fixes the
 * decoder by the file extension. They share no state between calls and report failures through
 * their results.
 */
#include "editors/visu/picture.h"

#include "platform/files.h"
#include "platform/qt/qtext.h"

#include <QBuffer>
#include <QImageReader>
#include <sys/stat.h>

namespace qz::visu {

namespace {

// Only ASCII letters are lowered, so the locale plays no part: "A.JPG" gives "jpg". A name without
// a dot, or ending in one, gives an empty string, which formatOf turns down.
std::string lowerExtension(const std::string& path)
{
    const std::string name = FileNameOf(path);
    const size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return ext;
}

const char* formatOf(const std::string& ext)
{
    if (ext == "gif")
        return "gif";
    if (ext == "jpg" || ext == "jpeg")
        return "jpeg";
    if (ext == "png")
        return "png";
    if (ext == "bmp")
        return "bmp";
    return nullptr;
}

// A reader of a picture file's bytes in the format its extension names.
struct FileReader {
    // Each member relies on the one before it: data points into bytes, buffer reads data, reader
    // reads buffer. Destruction runs in reverse, so keep this order.
    std::string bytes;
    QByteArray data;
    QBuffer buffer;
    QImageReader reader;
    // False, with the reason, for an unknown extension or an unreadable file.
    bool open(const std::string& path, std::string& error)
    {
        const char* format = formatOf(lowerExtension(path));
        if (!format) {
            error = "Unbekanntes Bildformat: " + FileNameOf(path);
            return false;
        }
        // Read by bytes: names from project data are Windows-1252, not the locale's.
        std::optional<std::string> read = ReadFile(path);
        if (!read) {
            error = FileNameOf(path) + ": Datei nicht lesbar";
            return false;
        }
        bytes = std::move(*read);
        // fromRawData does not copy, so bytes must stay unchanged for as long as the reader is in
        // use.
        data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        reader.setFormat(format);
        // The extension decides, as the picture library does; no guessing.
        reader.setDecideFormatFromContent(false);
        return true;
    }
};

} // namespace

// Counts four bytes per pixel: a limit of 256 gives 256 * 1024 * 1024 / 4 = 67108864 pixels.
int64_t MaxPicturePixels()
{
    // Qt's reader refuses an image beyond this many megabytes (0: no limit).
    const int64_t mb = QImageReader::allocationLimit();
    return mb > 0 ? mb * 1024 * 1024 / 4 : INT64_MAX;
}

TPictureCheck CheckPicture(const std::string& path)
{
    TPictureCheck c;
    FileReader f;
    if (!f.open(path, c.reason)) {
        c.kind = TPictureCheck::Broken;
        return c;
    }
    const QSize size = f.reader.size();
    // The size is asked before decoding, so an oversized picture is turned down without allocating
    // it. If the format cannot tell its size, decoding decides.
    if (size.isValid()) {
        c.width = size.width();
        c.height = size.height();
        // Widened first, since 50000 x 50000 would overflow a 32-bit int.
        if (int64_t(c.width) * c.height > MaxPicturePixels()) {
            c.kind = TPictureCheck::TooLarge;
            return c;
        }
    }
    QImage image;
    if (!f.reader.read(&image)) {
        c.kind = TPictureCheck::Broken;
        c.reason = FromQ(f.reader.errorString());
        return c;
    }
    c.width = image.width();
    c.height = image.height();
    return c;
}

// The image is null after every failure, and after success it has one fixed pixel format whatever
// the file held.
bool LoadPicture(const std::string& path, QImage& image, std::string& error)
{
    image = QImage();
    FileReader f;
    if (!f.open(path, error))
        return false;
    if (!f.reader.read(&image)) {
        error = FileNameOf(path) + ": " + FromQ(f.reader.errorString());
        image = QImage();
        return false;
    }
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return true;
}

// Nanoseconds since the epoch, so 2 s and 5 ns give 2000000005. An empty path, a missing file or a
// folder gives 0.
int64_t FileAgeStamp(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace qz::visu
