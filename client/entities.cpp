/*
 * Turns the HTML entities of a text into single bytes, going once from left to right. From an '&'
 * on, characters are gathered in pending until a ';' decides whether they stand for a character.
 * Decoded output is not looked at again, so "&amp;lt;" becomes "&lt;" and not "<".
 */
#include "client/entities.h"

#include "platform/strings.h"

#include <array>

namespace qz::client {

namespace {

// "&quot;" "&amp;" "&lt;" "&gt;", then the HTML 4 names of 160 to 255.
const std::array<const char*, 96> kLatin1 = {
    "nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect", "uml", "copy", "ordf",
    "laquo", "not", "shy", "reg", "macr", "deg", "plusmn", "sup2", "sup3", "acute", "micro", "para",
    "middot", "cedil", "sup1", "ordm", "raquo", "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc", "Atilde", "Auml", "Aring", "AElig", "Ccedil", "Egrave", "Eacute", "Ecirc",
    "Euml", "Igrave", "Iacute", "Icirc", "Iuml", "ETH", "Ntilde", "Ograve", "Oacute", "Ocirc",
    "Otilde", "Ouml", "times", "Oslash", "Ugrave", "Uacute", "Ucirc", "Uuml", "Yacute", "THORN",
    "szlig", "agrave", "aacute", "acirc", "atilde", "auml", "aring", "aelig", "ccedil", "egrave",
    "eacute", "ecirc", "euml", "igrave", "iacute", "icirc", "iuml", "eth", "ntilde", "ograve",
    "oacute", "ocirc", "otilde", "ouml", "divide", "oslash", "ugrave", "uacute", "ucirc", "uuml",
    "yacute", "thorn", "yuml"};

// Character of a complete entity "&name;", or -1.
int Lookup(std::string_view e)
{
    // There is no name between '&' and ';', as in "&;".
    if (e.size() < 3)
        return -1;
    std::string_view n = e.substr(1, e.size() - 2);
    if (n == "quot") return 34;
    if (n == "amp") return 38;
    if (n == "lt") return 60;
    if (n == "gt") return 62;
    // The place in the table is the code: "uuml" stands at index 92 and gives 252. Case counts, so
    // "Uuml" at index 60 gives 220.
    for (size_t i = 0; i < kLatin1.size(); ++i) {
        if (n == kLatin1[i])
            return static_cast<int>(160 + i);
    }
    return -1;
}

} // namespace

std::string DecodeEntities(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    if (text.find('&') == std::string_view::npos) {
        for (unsigned char c : text)
            out += c < 32 ? ' ' : static_cast<char>(c);
        return out;
    }
    std::string pending;
    for (unsigned char c : text) {
        if (c < 32) {
            out += pending;
            out += ' ';
            pending.clear();
        } else if (c == '&') {
            // A second '&' ends an unfinished entity: in "a&b&amp;" the "&b" is put out first and
            // the result is "a&b&".
            out.insert(out.end(), pending.begin(), pending.end());
            pending = "&";
        } else if (c == ';' && pending.empty()) {
            out += ';';
        } else if (c == ';') {
            pending += ';';
            if (pending.size() >= 2 && pending[1] == '#') {
                // For "&#252;" the size is 6, so the three characters from index 2 are parsed. A
                // number that cannot be read counts as 0 and, like those outside 32 to 255, gives
                // a blank.
                int v = ParseInt(std::string_view(pending).substr(2, pending.size() - 3)).value_or(0);
                out += (v >= 32 && v <= 255) ? static_cast<char>(v) : ' ';
            } else {
                int ch = Lookup(pending);
                if (ch >= 0)
                    out += static_cast<char>(ch);
                else
                    out += pending;
            }
            pending.clear();
        } else if (!pending.empty()) {
            pending += static_cast<char>(c);
        } else {
            out += static_cast<char>(c);
        }
    }
    // An '&' that found no ';' before the end is kept as text.
    out += pending;
    return out;
}

} // namespace qz::client
