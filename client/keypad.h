#pragma once
// Input rules of the keypad masks: templates of "_" places and separators.
#include <string>

namespace qz::client {

constexpr const char* kTimeTemplate = "__:__";
constexpr const char* kDateTemplate = "__.__.__";

// Writes the digit into the first "_"; false when none is left.
bool KeyDigit(std::string& input, char digit);
// From the end, the first character that is neither "_" nor sep becomes "_".
void KeyDelete(std::string& input, char sep);
bool HasPlace(const std::string& input);
// A filled "__.__.__" as "dd.mm.20yy", "" when it is no valid date.
std::string CompleteDate(const std::string& input);
// A filled "__:__" when it is a valid time, else "".
std::string CompleteTime(const std::string& input);

// The value mask's key rules: key 1..12 or action 17 / 18 applied to the text.
std::string ValueKey(const std::string& text, int key, int prec);

// Holidays: the input line of the chosen days.
std::string HolidayText(const int* days /* [1..31] */, int cursor, int state, const std::string& entry);
int HolidayCount(const int* days);
// The chosen day at cursor position (1-based), 0 when none.
int HolidayAt(const int* days, int cursor);
// The cursor position of a chosen day.
int HolidayPos(const int* days, int day);

} // namespace qz::client
