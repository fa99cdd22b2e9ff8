#pragma once
// Input checks of the editor that are pure functions of their texts: the key
// filter that keeps the characters of the line syntax out of fields, checks of
// numbers, addresses, names and formats, and where the quick entry of a group
// address finds its objects. The compiler checks its records with the same rules.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

// --- Key filters ----------------------------------------------------------------
// NUL for '|', CR, LF, '"', '\'' and '\\' (and each character of `extra`);
// any other key unchanged.
char FilterKeyChar(char key);
char FilterKeyCharExtra(char key, std::string_view extra);
bool CharInText(char c, std::string_view text);
// The text without the characters FilterKeyCharExtra swallows.
std::string FilterText(std::string_view text, std::string_view extra = {});

// --- Numbers ------------------------------------------------------------------
// 1 to 30 characters; no leading '+', '.' or ','; a leading '0' only alone or
// before '.'; optional '-', digits, optional '.' with digits, optional exponent.
bool IsNumber(std::string_view text);
// IsNumber without '.' or exponent, within 32 bits.
bool IsInteger(std::string_view text);
// IsInteger and min <= value <= max. Equal bounds allow that one value only:
// for "min or more" use IsIntAtLeast, so that a limit of 0 never passes
// everything.
bool IsIntInRange(std::string_view text, int min, int max);
bool IsIntAtLeast(std::string_view text, int min);
bool IsNumberInRange(std::string_view text, double min, double max);
// Every ','-separated token, trimmed, is non-empty and IsNumber; "" passes.
bool IsNumberList(std::string_view text);
// All three non-empty; hours 0 or more, minutes and seconds 0 to 59.
bool IsTimeHMS(std::string_view hours, std::string_view minutes, std::string_view seconds);
// A text that is no integer counts 0.
int64_t HMSToSeconds(std::string_view hours, std::string_view minutes, std::string_view seconds);
// "HH:MM", 5 characters; hour 0 to 23 but not 1, 2 or 3; minute 0 to 59.
bool IsNtpTime(std::string_view text);

// --- Addresses ------------------------------------------------------------------
// A group address main/middle/sub or main/sub.
struct TGroupAddress {
    int main = 0;
    int middle = 0;
    int sub = 0;
    bool operator==(const TGroupAddress&) const = default;
};
// main*2048 + middle*256 + sub (or main*2048 + sub); -1 for an empty text
// (after trimming), -2 for any other text that is no valid address (main 0 to
// 15 or 100 to 199, middle 0 to 7 (0 to 15 for the internal main groups 100
// to 199), sub 0 to 255, two-level sub 0 to 2047, value above 0, no blank).
// An internal middle group above 7 makes the value run into the next main
// group, so compare addresses by GroupAddressKey, not by this value.
int ParseGroupAddress(std::string_view text);
bool IsGroupAddress(std::string_view text);   // main 0 to 15, value above 0
// main 100 to 199 and either sub 0 to 2047, or middle 0 to 15 and sub 0 to 255.
bool IsInternalAddress(std::string_view text);
// The (main, middle, sub) of a bus or internal address; a two-level address
// splits into middle and sub. False for anything else.
bool ParseAddressTriple(std::string_view text, TGroupAddress& address);
// A number that two bus or internal addresses share exactly when they name
// the same group (1/2/3 and 1/515 do; 100/9/5 and 101/1/5 do not); -1 for an
// empty text, -2 for no address.
int64_t GroupAddressKey(std::string_view text);
// area.line.device -> area*4096 + line*256 + device; -1 for any other text.
int ParsePhysicalAddress(std::string_view text);
bool IsIPAddress(std::string_view text);
bool IsMACAddress(std::string_view text);  // 12 hex digits
bool IsHostName(std::string_view text);    // letters, digits, '-', '.'; "" passes

// --- Names, digits and formats (the empty text passes unless said) -------------
bool IsProjectName(std::string_view text); // letters, digits, '-', '_'
bool IsIdentifier(std::string_view text);
bool IsIdentifier2(std::string_view text);
bool IsKeyName(std::string_view text);     // letters, digits, '-'
bool IsAllDigits(std::string_view text);
bool IsDigits(std::string_view text);      // at least one digit, digits only
// Digits, one character at least; a leading '*' when longer than one.
bool IsPhoneDigits(std::string_view text);
// As IsPhoneDigits but '?' allowed too; at least one digit.
bool IsNumberPattern(std::string_view text);
bool IsHexEven(std::string_view text);
// Every '%' is followed by one of d m y Y H M S w W j.
bool IsDateFormat(std::string_view text);
// No '\', or every escape is "\\" or "\xHH".
bool HasValidEscapes(std::string_view text);
// Non-empty; every line has '=' and before the first '=' a number or two
// numbers separated by ':'.
bool IsNumberMapList(std::string_view text);
// Non-empty; every line has '=' and a number after the last '='.
bool IsKeyNumberList(std::string_view text);

// --- Quick entry of a group address -----------------------------------------------
// Where the quick entry finds the communication objects: the object table's
// line texts (deleted lines empty) and the caption of the object of a line.
class TAddressObjectSource {
public:
    virtual ~TAddressObjectSource() = default;
    virtual int LineCount() const = 0;
    virtual std::string LineText(int index) const = 0;
    virtual std::string ObjectCaption(int index) const = 0;
};
// A source over a list of line texts; the caption comes from a function
// (field 3's name when none is given).
class TLinesAddressSource : public TAddressObjectSource {
public:
    using CaptionFn = std::function<std::string(int index, const std::string& line)>;
    explicit TLinesAddressSource(const std::vector<std::string>& lines, CaptionFn caption = {})
        : lines_(lines), caption_(std::move(caption)) {}
    int LineCount() const override { return static_cast<int>(lines_.size()); }
    std::string LineText(int index) const override { return lines_[size_t(index)]; }
    std::string ObjectCaption(int index) const override;

private:
    const std::vector<std::string>& lines_;
    CaptionFn caption_;
};
// The source the quick entry uses (the start-up wiring connects the open
// project through ConnectQuickEntryToProject);
// nullptr: no objects are found.
void SetAddressObjectSource(const TAddressObjectSource* source);
const TAddressObjectSource* AddressObjectSource();

} // namespace qz
