#pragma once
// The widget boundary: Windows-1252 bytes <-> QString.
#include <QString>
#include <string>
#include <string_view>

namespace qz {

QString ToQ(std::string_view cp1252);
// A character with no Windows-1252 code becomes '?'.
std::string FromQ(const QString& text);

// File names: a path is the file system's own bytes, not project text, so
// it converts the way Qt itself names files on this system.
QString PathToQ(const std::string& path);
std::string PathFromQ(const QString& path);

} // namespace qz
