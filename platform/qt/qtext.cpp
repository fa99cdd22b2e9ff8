/*
 * Converts project texts character by character between Windows-1252 and QString, and paths by
 * Qt's own file name coding.
 */
#include "platform/qt/qtext.h"

#include "platform/cp1252.h"

#include <QFile>

namespace qz {

QString ToQ(std::string_view cp1252)
{
    QString out;
    out.reserve(static_cast<qsizetype>(cp1252.size()));
    for (char c : cp1252)
        out.append(QChar(static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(c)))));
    return out;
}

std::string FromQ(const QString& text)
{
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    // UCS-4 joins surrogate pairs, so a character beyond 16 bits gives one '?' and not two.
    for (char32_t cp : text.toUcs4())
        out += UnicodeToCp1252(cp);
    return out;
}

QString PathToQ(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::string PathFromQ(const QString& path) { return QFile::encodeName(path).toStdString(); }

} // namespace qz
