#pragma once
// String helpers shared by every part of the suite. All texts are 8-bit
// Windows-1252 bytes in std::string.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

// --- Token functions with one process-wide delimiter ------------------------
// The delimiter is ',' at start; setting NUL leaves it unchanged. Only the GUI
// thread parses, so the delimiter is a plain global.
char TokenDelimiter();
void SetTokenDelimiter(char c);
// Sets the delimiter and returns the previous one.
char SwapTokenDelimiter(char c);

// Puts the previous delimiter back when it goes out of scope.
class TokenDelimiterScope {
public:
    explicit TokenDelimiterScope(char c) : previous_(SwapTokenDelimiter(c)) {}
    ~TokenDelimiterScope() { SetTokenDelimiter(previous_); }
    TokenDelimiterScope(const TokenDelimiterScope&) = delete;
    TokenDelimiterScope& operator=(const TokenDelimiterScope&) = delete;
private:
    char previous_;
};

// Empty text: 0 tokens; else one more than the count of delimiters.
int CountTokens(std::string_view text);
// Token n (from 1); empty when n is out of range.
std::string GetToken(std::string_view text, int n);
inline std::string GetNthToken(std::string_view text, int n) { return GetToken(text, n); }
std::string GetLastToken(std::string_view text);
// Splits with an explicit delimiter (same counting rules), not touching the global.
std::vector<std::string> SplitTokens(std::string_view text, char delimiter);

// --- Numbers (C locale) -----------------------------------------------------
// An integer text is an optional sign followed by decimal digits.
std::optional<int> ParseInt(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);
// '.' as decimal separator whatever the locale; the whole text must parse
// to a finite number ("inf", "nan" and "1e999" do not; "-0" gives 0).
std::optional<double> ParseFloat(std::string_view text);
std::string IntToStr(int64_t v);
// Shortest text that reads back to the same double, '.' as separator.
std::string FloatToStr(double v);

// --- Case and trimming (ASCII letters only) ---------------------------------
std::string UpperAscii(std::string_view s);
std::string LowerAscii(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);
// Removes blanks and control characters (<= ' ') at both ends.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// --- Searching and replacing ------------------------------------------------
bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);
// Text between the first `open` and the next `close` after it; nullopt when
// either marker is missing. `from` is where the search starts; on success
// `*next` is set to the position after `close`.
std::optional<std::string> TextBetween(std::string_view s, std::string_view open,
                                       std::string_view close, size_t from = 0,
                                       size_t* next = nullptr);
// Wildcard match with '*' and '?', optionally ignoring ASCII case.
bool WildcardMatch(std::string_view text, std::string_view pattern, bool ignoreCase = true);

// --- Base64 -----------------------------------------------------------------
std::string Base64Encode(std::string_view data);
// Ignores line breaks and blanks; nullopt on any other invalid character.
std::optional<std::string> Base64Decode(std::string_view text);

// --- Lines ------------------------------------------------------------------
// Splits a file's text into lines; accepts CR LF, LF and lone CR.
std::vector<std::string> SplitLines(std::string_view text);
std::string JoinLines(const std::vector<std::string>& lines, std::string_view eol = "\r\n");

} // namespace qz
