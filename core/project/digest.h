#pragma once
// The project digest: MD5 over a fixed prefix and the content block, every
// content line followed by CR LF. The prefix also seeds the project
// identity. A project whose digest line holds the master value loads
// whatever its content (for files edited by hand).
#include <string>
#include <string_view>
#include <vector>

namespace qz {

inline constexpr std::string_view kProjectDigestPrefix = "Qz3p";
inline constexpr std::string_view kProjectDigestMaster = "QZ3-HAND-EDITED";

// A project file taken apart: the header's version (0 none, 1 "a", 2 "b"),
// the stored digest line and the content block; comment lines dropped.
struct TProjectFileParts {
    int version = 0;
    std::string digest;
    std::vector<std::string> content;
};
TProjectFileParts SplitProjectFile(std::string_view text);

// 32 lower-case hex digits.
std::string ProjectDigest(const std::vector<std::string>& contentLines);
std::string ProjectDigestOfText(std::string_view text);

} // namespace qz
