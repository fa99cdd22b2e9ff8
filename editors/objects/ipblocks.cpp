/*
 * Converts fixed texts to and from their stored hex fields, checks case lists and words object
 * captions. The two text functions mirror each other: what one appends for CR and LF, the other
 * strips. Both list checks split with caseLines and give up at the first bad line.
 */
#include "editors/objects/ipblocks.h"

#include "core/app/qz2app.h"
#include "core/input/validators.h"
#include "core/line/helpers.h"
#include "core/project/qz2project.h"
#include "platform/strings.h"

namespace qz {

std::string FixedTextToField(std::string_view text, bool cr, bool lf)
{
    // The text "AB" with CR alone gives "4142" and then "0D", so the field is "41420D".
    std::string out = TextToHex(text);
    if (cr)
        out += "0D";
    if (lf)
        out += "0A";
    return out;
}

void FieldToFixedText(std::string_view field, std::string& text, bool& cr, bool& lf)
{
    std::string hex = UpperAscii(field);
    cr = lf = false;
    // The pair has to be tested first: "41420D0A" also ends in "0A", and that branch would leave
    // the CR byte in the text.
    if (EndsWith(hex, "0D0A")) {
        cr = lf = true;
        hex.resize(hex.size() - 4);
    } else if (EndsWith(hex, "0D")) {
        cr = true;
        hex.resize(hex.size() - 2);
    } else if (EndsWith(hex, "0A")) {
        lf = true;
        hex.resize(hex.size() - 2);
    }
    text = HexToText(hex);
}

namespace {

// The lines of a list field; a last line break adds no line.
std::vector<std::string> caseLines(std::string_view text)
{
    std::string t(text);
    std::vector<std::string> lines;
    size_t start = 0;
    // "a\r\nb\n" gives "a" and "b"; "a\n\nb" keeps its empty middle line, which then fails both
    // checks for want of a '='.
    while (start < t.size()) {
        size_t end = t.find('\n', start);
        std::string line = t.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

} // namespace

bool IsSendCaseList(std::string_view text)
{
    const auto lines = caseLines(text);
    if (lines.empty())
        return false;
    for (const std::string& l : lines) {
        // The first '=' ends the key, so the text may hold more of them: "1:5=a=b" has the key
        // "1:5".
        const size_t eq = l.find('=');
        if (eq == std::string::npos)
            return false;
        const std::string key = l.substr(0, eq);
        const size_t colon = key.find(':');
        if (colon == std::string::npos ? !IsNumber(key)
                                       : !IsNumber(key.substr(0, colon)) || !IsNumber(key.substr(colon + 1)))
            return false;
    }
    return true;
}

bool IsRecvCaseList(std::string_view text)
{
    const auto lines = caseLines(text);
    if (lines.empty())
        return false;
    for (const std::string& l : lines) {
        const size_t eq = l.rfind('=');
        if (eq == std::string::npos || !IsNumber(l.substr(eq + 1)))
            return false;
    }
    return true;
}

std::string CommObjectCaption(const TQz2Project& p, int id)
{
    // An ID of 0 or less skips the lookup and ends at type 0, which takes the no_selection word.
    const int index = id > 0 ? p.IDIndex.FindID(id) : -1;
    const int type = index >= 0 ? p.IDIndex.GetType(index) : 0;
    if (type == 11001 || type == 11002)
        return p.GetObjectCaption(id, type);
    return App().GetText("word", "no_selection");
}

} // namespace qz
