#pragma once
// Error codes of the compile run's own checks that have no older number.
namespace qz {

inline constexpr int kErrOutputFolder = 341; // a folder below tdaten/dat cannot be emptied or created
inline constexpr int kErrCopyFailed = 342;   // a client file or plug-in cannot be copied
inline constexpr int kErrNoStatusLine = 343; // the project has no system status line 10002
inline constexpr int kErrUnsafeName = 344;   // a file name from the project is no single safe name

} // namespace qz

namespace qz {
inline constexpr int kErrSwitchOperation = 345; // a switch command with an unknown operation
} // namespace qz

namespace qz {
inline constexpr int kErrPageLinkMissing = 352; // an element links to a page that does not exist
inline constexpr int kNoticeIconMissing = 353;  // text of the notice row: a project icon's picture is missing
} // namespace qz

namespace qz {
inline constexpr int kErrPrintDecimals = 381;    // decimals of a sent value are no whole number 0-9
inline constexpr int kErrRequestInjection = 382; // host or URL path of a connection holds a blank or line break
inline constexpr int kErrConversionByte = 383;   // an IP conversion byte is not two hex digits
} // namespace qz

namespace qz {
inline constexpr int kErrMenuCycle = 371; // menu items whose parents lead round in a circle
} // namespace qz
