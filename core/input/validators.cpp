/*
 * Decides whether texts are acceptable numbers, times, addresses, names or formats, and turns some
 * of them into values. One parser, parseGroupAddress, serves the group address functions except
 * IsInternalAddress, which checks tokens itself. The number range checks pass through IsNumber or
 * IsInteger first and only then read the value. Checks that work on tokens set up a
 * TokenDelimiterScope with their separator before they count or fetch tokens.
 */
#include "core/input/validators.h"

#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "platform/strings.h"

#include <algorithm>

namespace qz {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isHex(char c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// True for an empty text, so callers that need at least one character must test for that
// themselves: IsDigits does, while IsAllDigits, IsHostName and IsProjectName accept an empty text.
template <class Pred>
bool allOf(std::string_view text, Pred pred)
{
    return std::all_of(text.begin(), text.end(), pred);
}

// Reads the digits at text[pos...]; returns how many were read (value capped).
size_t readDigits(std::string_view text, size_t pos, int& value)
{
    size_t n = 0;
    long long v = 0;
    while (pos + n < text.size() && isDigit(text[pos + n])) {
        // Stops the value from growing at seven digits (at most 9999999), so it fits an int
        // however long the run is. The digits are still counted, so the caller continues after the
        // whole run and its range check refuses the value.
        if (v < 1000000)
            v = v * 10 + (text[pos + n] - '0');
        ++n;
    }
    value = int(v);
    return n;
}

// Main groups 16 to 99 are refused in either mode.
bool isMainGroup(int main, bool internalAllowed)
{
    return (main >= 0 && main <= 15) || (internalAllowed && main >= 100 && main <= 199);
}

// Reads a bus or (when allowed) internal group address into its main group
// and the offset within it (middle * 256 + sub, or the two-level sub). Returns
// the value main * 2048 + offset, -1 for an empty text, -2 for anything else.
// Internal main groups (100 to 199) take a middle group up to 15.
int parseGroupAddress(std::string_view text, bool internalAllowed, int* mainOut = nullptr,
                      int* offsetOut = nullptr)
{
    if (Trim(text).empty())
        return -1;
    // A space anywhere makes the address invalid, even at the ends; nothing is trimmed for the
    // caller.
    if (text.find(' ') != std::string_view::npos)
        return -2;
    int main = 0;
    size_t n = readDigits(text, 0, main);
    if (n == 0 || n >= text.size() || text[n] != '/' || !isMainGroup(main, internalAllowed))
        return -2;
    const int middleMax = main >= 100 ? 15 : 7;
    size_t pos = n + 1;
    int second = 0;
    n = readDigits(text, pos, second);
    int offset = 0;
    // A slash after the second number selects the three-level form. For "1/2/3" the offset is 2 *
    // 256 + 3 = 515 and the result 2048 + 515 = 2563; the two-level "1/515" gives the same.
    if (n > 0 && second <= middleMax && pos + n < text.size() && text[pos + n] == '/') {
        pos += n + 1;
        int sub = 0;
        n = readDigits(text, pos, sub);
        if (n == 0 || pos + n != text.size() || sub > 255)
            return -2;
        offset = second * 256 + sub;
    } else if (n > 0 && pos + n == text.size() && second <= 2047) {
        offset = second;
    } else {
        return -2;
    }
    // 0/0/0 is no usable address. Refusing it also means that each successful result is above 0,
    // which the callers' tests against 0 rely on.
    if (main == 0 && offset == 0)
        return -2;
    if (mainOut)
        *mainOut = main;
    if (offsetOut)
        *offsetOut = offset;
    return main * 2048 + offset;
}

// Leaves *out untouched when the text is no integer or lies outside the range.
bool intIn(const std::string& text, int min, int max, int* out = nullptr)
{
    auto v = ParseInt(text);
    if (!v || *v < min || *v > max)
        return false;
    if (out)
        *out = *v;
    return true;
}

} // namespace

// --- Key filters ----------------------------------------------------------------

char FilterKeyChar(char key)
{
    switch (key) {
    case '|': case '\r': case '\n': case '"': case '\'': case '\\':
        // The null character means that the key is dropped; FilterText tests for it.
        return '\0';
    default:
        return key;
    }
}

char FilterKeyCharExtra(char key, std::string_view extra)
{
    return CharInText(key, extra) ? '\0' : FilterKeyChar(key);
}

bool CharInText(char c, std::string_view text) { return text.find(c) != std::string_view::npos; }

std::string FilterText(std::string_view text, std::string_view extra)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (FilterKeyCharExtra(c, extra) != '\0')
            out += c;
    return out;
}

// --- Numbers ------------------------------------------------------------------

bool IsNumber(std::string_view text)
{
    const size_t n = text.size();
    if (n < 1 || n > 30)
        return false;
    if (text[0] == '+' || text[0] == '.' || text[0] == ',')
        return false;
    // A leading zero must stand alone or be followed by a point: "0" and "0.5" pass, "007" does
    // not.
    if (text[0] == '0' && n > 1 && text[1] != '.')
        return false;
    size_t i = 0;
    if (text[i] == '-')
        ++i;
    const size_t intStart = i;
    while (i < n && isDigit(text[i]))
        ++i;
    // At least one digit must precede the point, so "-.5" fails; the fraction and the exponent
    // likewise need a digit, so "5." and "1e" fail.
    if (i == intStart)
        return false;
    if (i < n && text[i] == '.') {
        const size_t fracStart = ++i;
        while (i < n && isDigit(text[i]))
            ++i;
        if (i == fracStart)
            return false;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        const size_t expStart = i;
        while (i < n && isDigit(text[i]))
            ++i;
        if (i == expStart)
            return false;
    }
    // Leftover characters, as in "12a", fail here. Requiring a ParseFloat result lets
    // IsNumberInRange dereference it without another test.
    return i == n && ParseFloat(text).has_value();
}

bool IsInteger(std::string_view text) { return IsNumber(text) && ParseInt(text).has_value(); }

bool IsIntInRange(std::string_view text, int min, int max)
{
    if (!IsInteger(text))
        return false;
    // IsInteger has already confirmed that ParseInt yields a value for this text.
    const int v = *ParseInt(text);
    return v >= min && v <= max;
}

bool IsIntAtLeast(std::string_view text, int min)
{
    return IsInteger(text) && *ParseInt(text) >= min;
}

bool IsNumberInRange(std::string_view text, double min, double max)
{
    if (!IsNumber(text))
        return false;
    const double v = *ParseFloat(text);
    return v >= min && v <= max;
}

bool IsNumberList(std::string_view text)
{
    TokenDelimiterScope scope(',');
    const int n = CountTokens(text);
    for (int i = 1; i <= n; ++i) {
        // Blanks around an item are tolerated, but an empty item fails the whole list.
        const std::string token = Trim(GetToken(text, i));
        if (token.empty() || !IsNumber(token))
            return false;
    }
    return true;
}

bool IsTimeHMS(std::string_view hours, std::string_view minutes, std::string_view seconds)
{
    // Hours have no upper limit here, so 100 hours is accepted. IsNumber's zero rule applies to
    // each part: "5" passes, "05" does not.
    return !hours.empty() && !minutes.empty() && !seconds.empty() && IsIntAtLeast(hours, 0)
        && IsIntInRange(minutes, 0, 59) && IsIntInRange(seconds, 0, 59);
}

int64_t HMSToSeconds(std::string_view hours, std::string_view minutes, std::string_view seconds)
{
    // Widening before the multiplication avoids int overflow: 1000000 hours are 3600000000
    // seconds. A part that cannot be read counts as 0.
    return int64_t(ParseInt(hours).value_or(0)) * 3600 + int64_t(ParseInt(minutes).value_or(0)) * 60
        + ParseInt(seconds).value_or(0);
}

bool IsNtpTime(std::string_view text)
{
    if (text.size() != 5)
        return false;
    TokenDelimiterScope scope(':');
    if (CountTokens(text) != 2)
        return false;
    int hour = 0;
    // Hours 1 to 3 are refused although they exist on the clock, which leaves 0 and 4 to 23.
    if (!intIn(GetToken(text, 1), 0, 23, &hour) || (hour >= 1 && hour <= 3))
        return false;
    return intIn(GetToken(text, 2), 0, 59);
}

// --- Addresses ------------------------------------------------------------------

int ParseGroupAddress(std::string_view text) { return parseGroupAddress(text, true); }

// Testing above 0 rules out both error codes, -1 and -2.
bool IsGroupAddress(std::string_view text) { return parseGroupAddress(text, false) > 0; }

bool IsInternalAddress(std::string_view text)
{
    TokenDelimiterScope scope('/');
    const int n = CountTokens(text);
    if (n != 2 && n != 3)
        return false;
    if (!intIn(GetToken(text, 1), 100, 199))
        return false;
    if (n == 2)
        return intIn(GetToken(text, 2), 0, 2047);
    // The same limits that parseGroupAddress applies to main groups from 100 up.
    return intIn(GetToken(text, 2), 0, 15) && intIn(GetToken(text, 3), 0, 255);
}

bool ParseAddressTriple(std::string_view text, TGroupAddress& address)
{
    int main = 0, offset = 0;
    if (parseGroupAddress(text, true, &main, &offset) <= 0)
        return false;
    address.main = main;
    // Splits the offset again, so a two-level address also gets three parts: "1/515" becomes 1, 2
    // and 3. On failure the address is left unchanged.
    address.middle = offset / 256;
    address.sub = offset % 256;
    return true;
}

int64_t GroupAddressKey(std::string_view text)
{
    int main = 0, offset = 0;
    const int value = parseGroupAddress(text, true, &main, &offset);
    if (value < 0)
        return value;
    // Internal offsets reach 15 * 256 + 255 = 4095, so the factor 4096 keeps main groups apart.
    // With 2048, 100/8/0 and 101/0/0 would both give 206848; here they give 411648 and 413696. The
    // codes -1 and -2 are passed on as they are.
    return int64_t(main) * 4096 + offset;
}

int ParsePhysicalAddress(std::string_view text)
{
    TokenDelimiterScope scope('.');
    if (CountTokens(text) != 3)
        return -1;
    int area = 0, line = 0, device = 0;
    if (!intIn(GetToken(text, 1), 0, 15, &area) || !intIn(GetToken(text, 2), 0, 15, &line)
        || !intIn(GetToken(text, 3), 0, 255, &device))
        return -1;
    // Packs area and line into 4 bits each and the device into 8: 1.2.3 gives 4096 + 512 + 3 =
    // 4611, and the highest result is 65535.
    return area * 4096 + line * 256 + device;
}

bool IsIPAddress(std::string_view text)
{
    TokenDelimiterScope scope('.');
    if (CountTokens(text) != 4)
        return false;
    for (int i = 1; i <= 4; ++i) {
        const std::string part = GetToken(text, i);
        // Must come before std::stoi, which throws on a text without a number or on one too large
        // for an int.
        if (part.empty() || part.size() > 3 || !allOf(part, isDigit))
            return false;
        if (part.size() > 1 && part[0] == '0')
            return false;
        if (std::stoi(part) > 255)
            return false;
    }
    return true;
}

// Takes the twelve hex digits without separators.
bool IsMACAddress(std::string_view text) { return text.size() == 12 && allOf(text, isHex); }

bool IsHostName(std::string_view text)
{
    return allOf(text, [](char c) { return isLetter(c) || isDigit(c) || c == '-' || c == '.'; });
}

// --- Names, digits and formats ------------------------------------------------

bool IsProjectName(std::string_view text)
{
    return allOf(text, [](char c) { return isLetter(c) || isDigit(c) || c == '-' || c == '_'; });
}
bool IsIdentifier(std::string_view text) { return IsProjectName(text); }
bool IsIdentifier2(std::string_view text) { return IsProjectName(text); }

bool IsKeyName(std::string_view text)
{
    return allOf(text, [](char c) { return isLetter(c) || isDigit(c) || c == '-'; });
}

bool IsAllDigits(std::string_view text) { return allOf(text, isDigit); }
bool IsDigits(std::string_view text) { return !text.empty() && allOf(text, isDigit); }

bool IsPhoneDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A star counts only as the first character and with something after it: "*12" passes, "*"
        // and "1*2" do not.
        if (!isDigit(c) && !(i == 0 && c == '*' && text.size() > 1))
            return false;
    }
    return true;
}

bool IsNumberPattern(std::string_view text)
{
    if (text.empty())
        return false;
    bool digit = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c))
            digit = true;
        else if (!(c == '?' || (i == 0 && c == '*' && text.size() > 1)))
            return false;
    }
    return digit;
}

bool IsHexEven(std::string_view text) { return text.size() % 2 == 0 && allOf(text, isHex); }

bool IsDateFormat(std::string_view text)
{
    static constexpr std::string_view kLetters = "dmyYHMSwWj";
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        // Each percent sign needs a listed letter after it, so a trailing "%" and "%%" both fail.
        // Text outside the codes is free, as in "%d.%m".
        if (i + 1 >= text.size() || !CharInText(text[i + 1], kLetters))
            return false;
        ++i;
    }
    return true;
}

bool HasValidEscapes(std::string_view text)
{
    // Without a backslash there is nothing to decode. Otherwise the decoder's verdict is the
    // result and the decoded text is discarded.
    if (!CharInText('\\', text))
        return true;
    std::string unused;
    return UnescapeText(text, unused);
}

bool IsNumberMapList(std::string_view text)
{
    if (text.empty())
        return false;
    for (const std::string& line : SplitLines(text)) {
        // The first equals sign ends the key; what follows it is not checked. The key is one
        // number or two joined by a colon, as in "5=a" or "1:5=a", and a line without an equals
        // sign fails the whole list.
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            return false;
        const std::string_view key = std::string_view(line).substr(0, eq);
        if (IsNumber(key))
            continue;
        const size_t colon = key.find(':');
        if (colon == std::string_view::npos || !IsNumber(key.substr(0, colon))
            || !IsNumber(key.substr(colon + 1)))
            return false;
    }
    return true;
}

bool IsKeyNumberList(std::string_view text)
{
    if (text.empty())
        return false;
    for (const std::string& line : SplitLines(text)) {
        // The last equals sign counts, so the key may contain others: in "a=b=5" only "5" must be
        // a number.
        const size_t eq = line.rfind('=');
        if (eq == std::string::npos || !IsNumber(std::string_view(line).substr(eq + 1)))
            return false;
    }
    return true;
}

std::string TLinesAddressSource::ObjectCaption(int index) const
{
    // The index is not checked here; it must lie within lines_. A caption callback, when set,
    // takes precedence over the path name from field 3.
    const std::string& line = lines_[size_t(index)];
    if (caption_)
        return caption_(index, line);
    return TQz2Line(line).GetPathName(3);
}

namespace {
// Not owned: whoever sets the source must keep it alive while it is in use. It is null until one
// is set.
const TAddressObjectSource* g_source = nullptr;
} // namespace

void SetAddressObjectSource(const TAddressObjectSource* source) { g_source = source; }
const TAddressObjectSource* AddressObjectSource() { return g_source; }

} // namespace qz
