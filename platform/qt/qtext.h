#pragma once
// The widget boundary: Windows-1252 bytes <-> QString.
#include <QString>
#include <string>
#include <string_view>

namespace qz {

QString ToQ(std::string_view cp1252);
// A character with no Windows-1252 code becomes '?'.
std::string FromQ(const QString& text);

} // namespace qz
