/*
 * Splits, parses, trims, matches and encodes text byte by byte, without regard to locale. One
 * process-wide delimiter steers CountTokens, GetToken and GetLastToken, while SplitTokens takes
 * its own and leaves the global alone. Code that needs another delimiter for a while swaps it in
 * and later puts the returned one back. The parsers answer bad input with nullopt, so a real zero
 * stays distinct from a failure.
 */
#include "platform/strings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace qz {

namespace {
char g_tokenDelimiter = ',';
}

char TokenDelimiter() { return g_tokenDelimiter; }

void SetTokenDelimiter(char c)
{
    if (c != '\0')
        g_tokenDelimiter = c;
}

// Returns the old delimiter even when c is NUL and nothing changed, so handing the result back to
// SetTokenDelimiter restores the state in either case.
char SwapTokenDelimiter(char c)
{
    char previous = g_tokenDelimiter;
    SetTokenDelimiter(c);
    return previous;
}

// Adjacent or trailing delimiters give empty tokens: "a,,b" gives three and "a," gives two. This
// keeps field positions fixed and the size equal to CountTokens for the same delimiter.
std::vector<std::string> SplitTokens(std::string_view text, char delimiter)
{
    std::vector<std::string> out;
    if (text.empty())
        return out;
    // One allocation: lines are split by the million when a project is read
    // or converted.
    out.reserve(size_t(std::count(text.begin(), text.end(), delimiter)) + 1);
    size_t start = 0;
    for (;;) {
        size_t pos = text.find(delimiter, start);
        if (pos == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            break;
        }
        out.emplace_back(text.substr(start, pos - start));
        start = pos + 1;
    }
    return out;
}

int CountTokens(std::string_view text)
{
    if (text.empty())
        return 0;
    // Text without a delimiter is still one token, so the count starts at 1: "a,b,c" has two
    // delimiters and gives 3.
    int n = 1;
    for (char c : text)
        if (c == g_tokenDelimiter)
            ++n;
    return n;
}

// Skips n - 1 delimiters, then cuts up to the next one. For token 2 of "a,b,c" start becomes 2 and
// end 3, which gives "b". An empty result can mean an empty token or n out of range; CountTokens
// tells them apart. Each call scans from the beginning, so SplitTokens is cheaper for reading many
// fields of one line.
std::string GetToken(std::string_view text, int n)
{
    if (n < 1 || text.empty())
        return {};
    size_t start = 0;
    for (int i = 1; i < n; ++i) {
        size_t pos = text.find(g_tokenDelimiter, start);
        if (pos == std::string_view::npos)
            return {};
        start = pos + 1;
    }
    size_t end = text.find(g_tokenDelimiter, start);
    return std::string(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::string GetLastToken(std::string_view text)
{
    size_t pos = text.rfind(g_tokenDelimiter);
    if (pos == std::string_view::npos)
        return std::string(text);
    return std::string(text.substr(pos + 1));
}

// Checks the form by hand first, so that blanks, a lone sign or trailing text fail, then lets
// from_chars do the conversion and the range check for T.
template <typename T>
static std::optional<T> parseIntegral(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    bool negative = false;
    size_t i = 0;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    if (i >= text.size())
        return std::nullopt;
    for (size_t j = i; j < text.size(); ++j)
        if (text[j] < '0' || text[j] > '9')
            return std::nullopt;
    // Parse the magnitude with the sign so that the minimum value still fits.
    std::string digits = negative ? "-" : "";
    digits.append(text.substr(i));
    T value{};
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || ptr != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

std::optional<int> ParseInt(std::string_view text) { return parseIntegral<int>(text); }
std::optional<int64_t> ParseInt64(std::string_view text) { return parseIntegral<int64_t>(text); }

std::optional<double> ParseFloat(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars refuses a leading '+', so it is stepped over here. Leading blanks are not skipped
    // and make the parse fail.
    if (*first == '+')
        ++first;
    if (first == last)
        return std::nullopt;
    double value = 0;
    // from_chars is locale-independent: '.' is always the separator.
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    // Stopping before last means trailing characters, as in "1.5x", and counts as a failure.
    if (ec != std::errc() || ptr != last)
        return std::nullopt;
    // "inf", "nan" and values beyond double are no number of any field;
    // "-0" is plain zero.
    if (!std::isfinite(value))
        return std::nullopt;
    // Negative zero compares equal to 0, so this returns positive zero for it and FloatToStr does
    // not later write "-0".
    return value == 0 ? 0.0 : value;
}

std::string IntToStr(int64_t v) { return std::to_string(v); }

std::string FloatToStr(double v)
{
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc())
        return "0";
    return std::string(buf, ptr);
}

// Only a to z change. Bytes above 127, such as accented letters in Windows-1252, stay as they are,
// and LowerAscii and EqualsNoCase follow the same rule.
std::string UpperAscii(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return r;
}

std::string LowerAscii(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return r;
}

static char upperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperChar(a[i]) != upperChar(b[i]))
            return false;
    return true;
}

// The cast matters where char is signed: byte 0xE9 would be -23, count as less than ' ' and be
// trimmed away as if it were a blank.
static bool isTrimChar(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string TrimLeft(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && isTrimChar(s[i]))
        ++i;
    return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s)
{
    size_t n = s.size();
    while (n > 0 && isTrimChar(s[n - 1]))
        --n;
    return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

// substr clamps the length, so a text shorter than the prefix compares unequal instead of failing.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool EndsWith(std::string_view s, std::string_view suffix)
{
    // The size test must come first; otherwise the unsigned subtraction wraps and substr throws.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Scans left to right and never looks again at inserted text, so `to` may contain `from`. Matches
// do not overlap: replacing "aa" by "b" in "aaa" gives "ba".
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to)
{
    // An empty `from` would match at each position without moving start forward, and the loop
    // would not end.
    if (from.empty())
        return std::string(s);
    std::string out;
    out.reserve(s.size());
    size_t start = 0;
    for (;;) {
        size_t pos = s.find(from, start);
        if (pos == std::string_view::npos) {
            out.append(s.substr(start));
            return out;
        }
        out.append(s.substr(start, pos - start));
        out.append(to);
        start = pos + from.size();
    }
}

// Pass the value stored in *next as `from` to walk through successive pieces. With "<" and ">" on
// "<a><b>", the first call gives "a" and sets next to 3, the second gives "b" and sets it to 6. On
// failure *next is left untouched.
std::optional<std::string> TextBetween(std::string_view s, std::string_view open,
                                       std::string_view close, size_t from, size_t* next)
{
    if (from > s.size())
        return std::nullopt;
    size_t a = s.find(open, from);
    if (a == std::string_view::npos)
        return std::nullopt;
    a += open.size();
    size_t b = s.find(close, a);
    if (b == std::string_view::npos)
        return std::nullopt;
    if (next)
        *next = b + close.size();
    return std::string(s.substr(a, b - a));
}

bool WildcardMatch(std::string_view text, std::string_view pattern, bool ignoreCase)
{
    // Iterative match with backtracking to the last '*': linear in practice.
    size_t t = 0, p = 0, starP = std::string_view::npos, starT = 0;
    auto same = [&](char a, char b) { return ignoreCase ? upperChar(a) == upperChar(b) : a == b; };
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && same(pattern[p], text[t])))) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The star first stands for nothing; starT grows only when a later character fails to
            // match.
            starP = p++;
            starT = t;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // The text is used up, so only stars, which can match nothing, may remain in the pattern.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

static const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64Encode(std::string_view data)
{
    std::string out;
    // Four characters for each group of three bytes begun: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((data.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap for inputs shorter than two bytes. The
    // uint8_t casts keep bytes above 127 from spreading sign bits over their neighbours.
    for (; i + 2 < data.size(); i += 3) {
        uint32_t v = (uint8_t(data[i]) << 16) | (uint8_t(data[i + 1]) << 8) | uint8_t(data[i + 2]);
        out += kB64[(v >> 18) & 63];
        out += kB64[(v >> 12) & 63];
        out += kB64[(v >> 6) & 63];
        out += kB64[v & 63];
    }
    size_t rest = data.size() - i;
    // One byte left over fills two characters, with zero bits at the end. "M" is 0x4D, giving the
    // indices 19 and 16 and the text "TQ==".
    if (rest == 1) {
        uint32_t v = uint8_t(data[i]) << 16;
        out += kB64[(v >> 18) & 63];
        out += kB64[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        uint32_t v = (uint8_t(data[i]) << 16) | (uint8_t(data[i + 1]) << 8);
        out += kB64[(v >> 18) & 63];
        out += kB64[(v >> 12) & 63];
        out += kB64[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// Collects six bits per character in acc and emits a byte once eight are there. For "TQ==", 19 and
// 16 make acc 1232 with 12 bits; 1232 >> 4 is 77, "M". Old high bits may shift out of acc, since
// the mask keeps only the wanted byte.
std::optional<std::string> Base64Decode(std::string_view text)
{
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (char c : text) {
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t')
            continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        // After the first '=' only more '=' or whitespace may follow.
        if (padding)
            return std::nullopt;
        const char* p = std::strchr(kB64, c);
        // strchr also finds the terminating NUL of the table, so a NUL byte in the input needs its
        // own test.
        if (!p || c == '\0')
            return std::nullopt;
        acc = (acc << 6) | uint32_t(p - kB64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    return out;
}

std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.emplace_back(text.substr(start, i - start));
            // CR LF counts as one break; without the skip it would add an empty line.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    // Text after the last break is a line of its own, but a final break adds none: "a\n" gives one
    // line, "a\n\n" two.
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

// Puts eol after the last line too, so text that lacked a final break gains one when split and
// joined again.
std::string JoinLines(const std::vector<std::string>& lines, std::string_view eol)
{
    std::string out;
    size_t total = 0;
    for (const auto& l : lines)
        total += l.size() + eol.size();
    out.reserve(total);
    for (const auto& l : lines) {
        out += l;
        out += eol;
    }
    return out;
}

} // namespace qz
