#pragma once
// Windows-1252 <-> UTF-8. Project data, files and wire text are Windows-1252;
// only the language file and the widgets speak Unicode.
#include <string>
#include <string_view>

namespace qz {

// Code point of one Windows-1252 byte (0x81, 0x8D, 0x8F, 0x90, 0x9D map to
// themselves as C1 controls so that every byte round-trips).
char32_t Cp1252ToUnicode(unsigned char byte);
// Byte for a code point; '?' when Windows-1252 has no such character.
char UnicodeToCp1252(char32_t cp);

std::string Cp1252ToUtf8(std::string_view text);
// Invalid UTF-8 sequences and unmappable characters become '?'.
std::string Utf8ToCp1252(std::string_view text);

} // namespace qz
