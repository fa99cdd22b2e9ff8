#include "editors/visu/picture.h"

#include "platform/files.h"
#include "platform/qt/qtext.h"

#include <QBuffer>
#include <QImageReader>
#include <sys/stat.h>

namespace qz::visu {

namespace {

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

} // namespace

bool LoadPicture(const std::string& path, QImage& image, std::string& error)
{
    image = QImage();
    const char* format = formatOf(lowerExtension(path));
    if (!format) {
        error = "Unbekanntes Bildformat: " + FileNameOf(path);
        return false;
    }
    // Read by bytes: names from project data are Windows-1252, not the locale's.
    const std::optional<std::string> bytes = ReadFile(path);
    if (!bytes) {
        error = FileNameOf(path) + ": Datei nicht lesbar";
        return false;
    }
    QByteArray data = QByteArray::fromRawData(bytes->data(), qsizetype(bytes->size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // The extension decides, as the picture library does; no guessing.
    reader.setDecideFormatFromContent(false);
    if (!reader.read(&image)) {
        error = FileNameOf(path) + ": " + FromQ(reader.errorString());
        image = QImage();
        return false;
    }
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return true;
}

int64_t FileAgeStamp(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace qz::visu
