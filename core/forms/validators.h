#pragma once
// Input checks of the editor: the key filter that keeps the characters of the
// line syntax out of edit fields, validators of numbers, addresses, names and
// formats, the markers that turn an invalid entry red while the user types,
// and the quick entry of a group address.
//
// The validators are pure functions of their texts (no Qt); the markers and
// the edit-field helpers take Qt widgets, forward-declared here.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QLineEdit;
class QObject;
class QPushButton;
class QWidget;

namespace qz {

// --- Key filters ----------------------------------------------------------------
// NUL for '|', CR, LF, '"', '\'' and '\\' (and each character of `extra`);
// any other key unchanged.
char FilterKeyChar(char key);
char FilterKeyCharExtra(char key, std::string_view extra);
bool CharInText(char c, std::string_view text);
// The text without the characters FilterKeyCharExtra swallows.
std::string FilterText(std::string_view text, std::string_view extra = {});

// Filters every change of the edit's text (typing, paste, drop, setText), so
// pasted text is filtered as typed text is. Installs a validator on the edit.
void InstallKeyFilter(QLineEdit* edit, std::string_view extra = {});
void InstallKeyFilter(QComboBox* combo, std::string_view extra = {}); // editable combo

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
// 15 or 100 to 199, middle 0 to 7, sub 0 to 255, two-level sub 0 to 2047,
// value above 0, no blank).
int ParseGroupAddress(std::string_view text);
bool IsGroupAddress(std::string_view text);   // main 0 to 15, value above 0
// main 100 to 199 and either sub 0 to 2047, or middle 0 to 15 and sub 0 to 255.
bool IsInternalAddress(std::string_view text);
// The (main, middle, sub) of a bus or internal address; a two-level address
// below 2048 splits into middle and sub. False for anything else. Internal
// addresses keep a middle group up to 15, so two addresses are the same
// exactly when their triples are.
bool ParseAddressTriple(std::string_view text, TGroupAddress& address);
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

// --- Edit-field markers -----------------------------------------------------------
// Each acts only on a QLineEdit: window-text colour when the check passes,
// red when it fails. Call from the edit's change handler.
void MarkEditNumber(QWidget* edit);
void MarkEditInteger(QWidget* edit);
void MarkEditIntRange(QWidget* edit, int min, int max);
void MarkEditIntAtLeast(QWidget* edit, int min);
void MarkEditIPAddress(QWidget* edit);
// mode 0: group or internal address; 1: group; 2: internal; other: red.
void MarkEditAddress(QWidget* edit, int mode);
void MarkEditNumberList(QWidget* edit);
void MarkEditAllDigits(QWidget* edit);
void MarkEditNtpTime(QWidget* edit);
void MarkEditDigits(QWidget* edit);
void MarkEditDateFormat(QWidget* edit);
void MarkEditPhone(QWidget* edit);
void MarkEditKeyName(QWidget* edit);
void MarkEditIdentifier(QWidget* edit);
void MarkEditIdentifier2(QWidget* edit);
void MarkEditProjectName(QWidget* edit);
void MarkEditMAC(QWidget* edit);
void MarkEditPhysAddress(QWidget* edit);
void MarkEditHostName(QWidget* edit);
void MarkEditHex(QWidget* edit);
// True when a marker has shown the edit red.
bool IsEditMarkedInvalid(const QWidget* edit);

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
// The source the quick entry uses (the project object installs itself);
// nullptr: no objects are found.
void SetAddressObjectSource(const TAddressObjectSource* source);
const TAddressObjectSource* AddressObjectSource();

// The ID a "tag button" holds (dynamic property "tag"); 0 when none.
int WidgetTag(const QObject* object);
void SetWidgetTag(QObject* object, int tag);

// Finds the first communication object (11002 or 11001) whose field 15 is the
// typed address. When no data types are given or its field 4 is one of them,
// the caption control shows its caption, the tag button takes its ID and the
// result is True; the first object with that address decides either way.
// With `beep`, a miss on a non-empty text beeps. The edit is emptied always.
bool LookupObjectByAddress(QLineEdit* edit, QWidget* caption, QObject* tagButton,
                           const std::vector<int>& dataTypes, bool beep);
bool LookupObjectByAddress(const TAddressObjectSource& source, QLineEdit* edit, QWidget* caption,
                           QObject* tagButton, const std::vector<int>& dataTypes, bool beep);

// The field number of the address edit entered last (process-wide; 0 at start).
int RememberedAddressField();
void AddressEditEnter(int fieldNumber, QLineEdit* edit, QPushButton* defaultButton);
bool AddressEditExit(int fieldNumber, QPushButton* defaultButton, int mode,
                     const std::vector<int>& dataTypes, QObject* tagButton, QWidget* caption,
                     QLineEdit* edit);
// The key as the address edit takes it: in mode 1 Enter first runs the lookup
// (with beep) and a blank, '.' or ',' becomes '/'; then FilterKeyChar.
char AddressEditKeyPress(char key, int mode, QLineEdit* edit, const std::vector<int>& dataTypes,
                         QObject* tagButton, QWidget* caption);

// Wires an address edit: its text is filtered on every change (in mode 1 the
// separators become '/'), Enter runs the lookup in mode 1, and focus in and
// out call AddressEditEnter / AddressEditExit. onExit receives the result of
// AddressEditExit.
struct TAddressEditLink {
    QLineEdit* edit = nullptr;
    QWidget* caption = nullptr;
    QObject* tagButton = nullptr;
    QPushButton* defaultButton = nullptr;
    int fieldNumber = 0;
    int mode = 1;
    std::vector<int> dataTypes;
    std::function<void(bool chosen)> onExit;
};
void InstallAddressEdit(const TAddressEditLink& link);

} // namespace qz
