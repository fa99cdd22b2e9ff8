#pragma once
// What a numbered error text of the language table (Windows-1252, as read)
// must not be when a check can raise its number: empty, the stand-in
// "Ungültige Angabe (N)" that says nothing about what to mend, or the text of
// a number that no check raises any more.
#include <string>

namespace qztest {

inline bool IsPlaceholderErrorText(const std::string& text)
{
    return text.empty() || text.rfind("Ung\xFCltige Angabe", 0) == 0;
}

inline bool IsRetiredErrorText(const std::string& text)
{
    return text.rfind("Nicht mehr vergebene Pr\xFC" "fnummer", 0) == 0;
}

inline bool IsRealErrorText(const std::string& text)
{
    return !IsPlaceholderErrorText(text) && !IsRetiredErrorText(text);
}

} // namespace qztest
