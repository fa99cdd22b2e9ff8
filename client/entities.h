#pragma once
#include <string>
#include <string_view>

namespace qz::client {

// HTML entities of a server text decoded in one pass (Windows-1252 bytes);
// control characters become blanks; unknown entities stay as written.
std::string DecodeEntities(std::string_view text);

} // namespace qz::client
