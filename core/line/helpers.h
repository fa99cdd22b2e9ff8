#pragma once
// File, folder and text helpers shared by the whole suite. Stateless, except
// that the token helpers use the process-wide token delimiter.
#include "platform/files.h"   // ProgramFolder, RealPath, ...
#include "platform/strings.h" // GetToken, GetNthToken, GetLastToken, SwapTokenDelimiter, ...

#include <optional>
#include <string>
#include <string_view>

namespace qz {

// --- Tokens (current token delimiter) ----------------------------------------
// Token n as an integer; 0 when empty or not an integer.
int GetTokenInt(std::string_view text, int n);
inline int GetTokenInt2(std::string_view text, int n) { return GetTokenInt(text, n); }
// Token n as an integer; def when empty or not an integer.
int GetTokenIntDef(std::string_view text, int n, int def);
// Last token when split at delimiter; the previous delimiter is put back.
std::string GetLastTokenBy(std::string_view text, char delimiter);
// Position (from 1) of the last c in text; 0 when it does not occur.
int LastPosOfChar(char c, std::string_view text);

// --- Texts -----------------------------------------------------------------
std::string ReplaceCharsBy(std::string_view text, std::string_view chars, char replacement);
// '\', '|' and '"' become a blank.
std::string MaskPathChars(std::string_view text);
inline std::string MaskPathChars2(std::string_view text) { return MaskPathChars(text); }
// '\', '|', '"', '<' and '>' become replacement.
std::string MaskFileChars(std::string_view text, char replacement);
// In place: '\' becomes '/', '|' and '"' become '?'.
void MaskFolderName(std::string& name);
// Letters A-Z/a-z, digits and '-' kept; blank, '/', '\' and '_' become '_'
// (dropped as the last character); everything else dropped.
std::string SafeFileName(std::string_view text);
// Text after the last '.' of the file name; empty when there is none.
std::string ExtensionWithoutDot(std::string_view fileName);
// Text before the first '#' outside double quotes; nothing trimmed.
std::string StripComment(std::string_view line);
// Text before the last '#' that has no '"' after it, trimmed; the line as it
// is when there is no such '#' or it is the first character.
std::string StripTrailingComment(std::string_view line);
// '.' as decimal separator; 0 when the text does not parse.
double StrToFloatZero(std::string_view text);
// -1, 0 or 1 comparing both texts read with StrToFloatZero.
int CompareFloatTexts(std::string_view a, std::string_view b);
// Two upper-case hex digits per byte.
std::string TextToHex(std::string_view text);
// One byte per pair of hex digits (either case); a bad pair gives '?'; a last
// odd digit is ignored.
std::string HexToText(std::string_view hex);
// Converts "\\" and "\xHH"; false at the first other '\' (result then holds
// what was converted before it).
bool UnescapeText(std::string_view text, std::string& result);

// --- Files and folders (real paths; symbolic links are never followed) ------
// Copies source onto target when the names differ and the source is a file.
bool CopyFileIfOther(const std::string& source, const std::string& target);
// Copies the normal files and folders (no hidden names, no links) of source
// into target, creating it; files only in the target stay. Refuses a target
// inside the source.
bool CopyFolderTree(const std::string& source, const std::string& target);
// Deletes everything below folder (which stays); false at the first entry
// that cannot be deleted. clearAttributes makes read-only files go too.
bool DeleteFolderContents(const std::string& folder, bool clearAttributes);
// Same for the entries matching mask ('*', '?'; "*.*" means all), recursing
// into matching subfolders with the same mask.
bool DeleteFolderContentsByMask(const std::string& folder, std::string_view mask, bool clearAttributes);
// Makes every file and folder below folder writable by its owner.
bool ClearReadOnlyTree(const std::string& folder);
// Debug log entry point; deliberately does nothing.
inline void DebugLog(std::string_view /*text*/, bool /*rewrite*/) {}

// --- Framed data file ---------------------------------------------------------
// Layout (lengths unsigned 32-bit little-endian):
//   L1, block 1, L2, block 2, MD5 of everything before it (16 bytes), end.
struct FramedBlocks {
    std::string block1;
    std::string block2;
};
// True when path is a framed data file whose digest matches.
bool CheckFramedMD5File(const std::string& path);
// The two blocks of a framed data file that passes the check.
std::optional<FramedBlocks> ReadFramedMD5File(const std::string& path);
// Writes a framed data file atomically, owner-only. False when a block does
// not fit a 32-bit length or the save fails.
bool WriteFramedMD5File(const std::string& path, std::string_view block1, std::string_view block2);

} // namespace qz
