#pragma once
// The full-text search over the local help pages and the result page it
// writes ("hlps.html"). Pages and the result are UTF-8 bytes.
#include <string>
#include <vector>

namespace qz {

inline constexpr const char* kHelpResultPage = "hlps.html";
inline constexpr const char* kNoTitle = "Kein Titel vorhanden";

struct HelpHit {
    std::string file;  // name below the help folder
    std::string title; // from the page's "titel" or "logtitel" block
};

// The title block of a page: the "titel" div, else the "logtitel" div, else
// "Kein Titel vorhanden".
std::string HelpPageTitle(const std::string& page);

// Every "*.html" in folder (sorted by name) whose text contains text,
// ignoring ASCII case, markup included.
std::vector<HelpHit> SearchHelpPages(const std::string& folder, const std::string& text);

// Escapes markup characters; "&" stays when it starts an entity ("&uuml;").
std::string HtmlText(const std::string& text);

struct HelpResultTexts {
    std::string result; // "msg_result": page title and heading
    std::string count0; // "msg_rescount0": format with the search text
    std::string count1; // "msg_rescount1": format with the search text and the hit count
};

// The result page: base is where links and the style sheet point.
std::string HelpResultPage(const std::string& base, const std::string& text, const std::vector<HelpHit>& hits,
                           const HelpResultTexts& texts, long long millis);

} // namespace qz
