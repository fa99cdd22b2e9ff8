/*
 * Searches a folder of HTML help pages for a text and renders the hits as a page of links.
 * SearchHelpPages reads the files one by one and takes each hit's title from HelpPageTitle;
 * HelpResultPage turns the hits into HTML, with the search text, the base, the file names and the
 * titles passed through HtmlText.
 */
#include "help/helpsearch.h"

#include "platform/files.h"
#include "platform/format.h"
#include "platform/strings.h"

#include <algorithm>

namespace qz {

namespace {

const char* const kTitleOpen = "<div class=\"titel\">";
const char* const kLogTitleOpen = "<div class=\"logtitel\">";
const char* const kDivClose = "</div>";

bool IsEntityChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#';
}

} // namespace

std::string HelpPageTitle(const std::string& page)
{
    // The marks are tried in this order, and an empty title counts as missing, so the second mark
    // still gets its turn.
    for (const char* open : {kTitleOpen, kLogTitleOpen}) {
        auto t = TextBetween(page, open, kDivClose);
        if (t && !t->empty())
            return *t;
    }
    return kNoTitle;
}

std::vector<HelpHit> SearchHelpPages(const std::string& folder, const std::string& text)
{
    std::vector<HelpHit> hits;
    if (text.empty())
        return hits;
    // Both sides are raised with UpperAscii, so case is ignored for ASCII letters. The page is
    // searched as stored, markup included.
    const std::string needle = UpperAscii(text);
    std::vector<std::string> names = ListFolder(folder, true, false);
    // Fixes the order of the hits, whatever order the folder listing has.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (!WildcardMatch(name, "*.html", true))
            continue;
        auto page = ReadFile(JoinPath(folder, name));
        // A page that cannot be read is skipped like one without the text.
        if (!page || UpperAscii(*page).find(needle) == std::string::npos)
            continue;
        hits.push_back({name, HelpPageTitle(*page)});
    }
    return hits;
}

std::string HtmlText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        case '&': {
            // An ampersand that already starts an entity is kept, to avoid escaping it twice:
            // "&uuml;" stays, while "a & b" becomes "a &amp; b". Up to ten characters may stand
            // between '&' and ';', and at least one must.
            size_t e = i + 1;
            while (e < text.size() && e - i <= 10 && IsEntityChar(text[e]))
                ++e;
            out += (e > i + 1 && e < text.size() && text[e] == ';') ? "&" : "&amp;";
            break;
        }
        default: out += c;
        }
    }
    return out;
}

std::string HelpResultPage(const std::string& base, const std::string& text, const std::vector<HelpHit>& hits,
                           const HelpResultTexts& texts, long long millis)
{
    const std::string shownText = HtmlText(text);
    const std::string shownBase = HtmlText(base);
    std::vector<std::string> lines{
        "<html>",
        "<head><link rel=\"stylesheet\" href=\"" + shownBase + "style.css\" type=\"text/css\" />",
        "<title>" + texts.result + "</title>",
        "</head>",
        "<body>",
        std::string(kTitleOpen) + texts.result + kDivClose,
        "<div class=\"nav\"><a href=\"javascript:history.back()\">Zur&uuml;ck</a> / "
        "<a href=\"javascript:history.forward()\">Vor</a> | <A HREF=\"./../hlp/index.html\">Hilfe</A></div>",
        "<div class=\"field0\">"
            + (hits.empty() ? FormatText(texts.count0, {shownText})
                            : FormatText(texts.count1, {shownText, static_cast<long long>(hits.size())}))
            + kDivClose,
        "<ul>"};
    for (const HelpHit& h : hits) {
        // Escaped once for both uses, the link target and the visible name.
        const std::string file = HtmlText(h.file);
        lines.push_back("<li><a href=\"" + shownBase + file + "\">" + HtmlText(h.title) + "</a><br/>Gefunden in "
                        + file + "</li>");
    }
    lines.push_back("</ul>");
    lines.push_back("<div class=\"thema\"><small>Dauer: " + std::to_string(millis) + "</small></div>");
    lines.push_back("</body></html>");
    return JoinLines(lines);
}

} // namespace qz
