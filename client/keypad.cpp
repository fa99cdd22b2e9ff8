/*
 * Applies single key presses to the text of an input mask and turns a filled text into a value,
 * keeping no state between calls. KeyDigit and KeyDelete edit a template in place, and the
 * completing functions refuse it while HasPlace still finds a gap. The holiday functions convert
 * between a day of the month and its 1-based rank among the chosen days; they read days[1] to
 * days[31], so the array needs 32 elements.
 */
#include "client/keypad.h"

#include "client/maskreq.h"

namespace qz::client {

bool KeyDigit(std::string& input, char digit)
{
    const size_t p = input.find('_');
    if (p == std::string::npos)
        return false;
    input[p] = digit;
    return true;
}

void KeyDelete(std::string& input, char sep)
{
    // Separators are passed over: with sep ':' the text "12:3_" becomes "12:__" and on the next
    // call "1_:__".
    for (size_t i = input.size(); i-- > 0;) {
        if (input[i] != '_' && input[i] != sep) {
            input[i] = '_';
            return;
        }
    }
}

bool HasPlace(const std::string& input) { return input.find('_') != std::string::npos; }

std::string CompleteDate(const std::string& input)
{
    if (input.size() != 8 || HasPlace(input))
        return {};
    // "24.12.25" is split after the sixth character and becomes "24.12.2025" before the calendar
    // check.
    const std::string d = input.substr(0, 6) + "20" + input.substr(6, 2);
    return ValidDate(d) ? d : std::string();
}

std::string CompleteTime(const std::string& input)
{
    if (input.size() != 5 || HasPlace(input))
        return {};
    return ValidTime(input) ? input : std::string();
}

std::string ValueKey(const std::string& text, int key, int prec)
{
    std::string t = text;
    bool neg = false;
    if (!t.empty() && t[0] == '-') {
        neg = true;
        t.erase(0, 1);
    }
    // A lone zero is a placeholder and gives way to the first digit. The sign is kept apart, so
    // "-0" followed by key 5 gives "-5".
    if (t == "0")
        t.clear();
    const size_t dot = t.find('.');
    // Digits after the point: "1.25" has 4 - 1 - 1 = 2, so with prec 2 another digit is ignored.
    const int d = dot == std::string::npos ? 0 : static_cast<int>(t.size() - dot - 1);
    if ((key >= 1 && key <= 9) || key == 11) {
        if (prec <= 0 || d < prec)
            t += static_cast<char>(key == 11 ? '0' : '0' + key);
    } else if (key == 10) {
        neg = !neg;
    } else if (key == 12) {
        if (prec > 0 && dot == std::string::npos)
            t += '.';
    } else if (key == 17) {
        t.clear();
        neg = false;
    } else if (key == 18) {
        if (!t.empty())
            t.pop_back();
    }
    if (t == ".")
        t = "0.";
    if (t.empty())
        t = "0";
    if (neg)
        t = "-" + t;
    return t;
}

int HolidayCount(const int* days)
{
    int n = 0;
    for (int d = 1; d <= 31; ++d)
        n += days[d] != 0;
    return n;
}

int HolidayAt(const int* days, int cursor)
{
    int n = 0;
    // The rank only rises on chosen days, because && skips the increment for the others.
    for (int d = 1; d <= 31; ++d)
        if (days[d] && ++n == cursor)
            return d;
    return 0;
}

int HolidayPos(const int* days, int day)
{
    int n = 0;
    for (int d = 1; d <= 31; ++d) {
        if (days[d])
            ++n;
        // A day that is not chosen gets the number of chosen days before it, which can be 0.
        if (d == day)
            return n;
    }
    return n;
}

std::string HolidayText(const int* days, int cursor, int state, const std::string& entry)
{
    std::string t;
    int n = 0;
    for (int d = 1; d <= 31; ++d) {
        if (!days[d])
            continue;
        ++n;
        const std::string s = std::to_string(d);
        if (state == 11) {
            t += s + ",";
        } else {
            if (!t.empty())
                t += ",";
            t += n == cursor ? "[ " + s + " ]" : s;
        }
    }
    if (state == 11)
        return t + "[ " + entry + " ]";
    return n == 0 ? "[ ]" : t;
}

} // namespace qz::client
