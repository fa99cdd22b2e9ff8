// The search over the local help pages and the bytes of its result page.
#include "app/apptest.h"
#include "help/helpsearch.h"

#include <gtest/gtest.h>

using namespace qz;

namespace {

// The three texts are fixed here so that the expected bytes don't hang on the language file. The
// search text goes in for %s and the number of hits for %d, so no hit gives "Nichts zu gibtsnicht"
// and three give "schalter: 3 Treffer".
const HelpResultTexts kTexts{"Suchergebnis", "Nichts zu %s", "%s: %d Treffer"};

// The head is compared byte for byte, line ends of \r\n included. Its style sheet link starts with
// the "/p/hlp/" that the test passes as link base, so the two must change together.
const std::string kHead =
    "<html>\r\n"
    "<head><link rel=\"stylesheet\" href=\"/p/hlp/style.css\" type=\"text/css\" />\r\n"
    "<title>Suchergebnis</title>\r\n"
    "</head>\r\n"
    "<body>\r\n"
    "<div class=\"titel\">Suchergebnis</div>\r\n"
    "<div class=\"nav\"><a href=\"javascript:history.back()\">Zur&uuml;ck</a> / "
    "<a href=\"javascript:history.forward()\">Vor</a> | <A HREF=\"./../hlp/index.html\">Hilfe</A></div>\r\n";

// The 7 is the last argument the test gives HelpResultPage.
const std::string kTail = "</ul>\r\n"
                          "<div class=\"thema\"><small>Dauer: 7</small></div>\r\n"
                          "</body></html>\r\n";

// Three pages with the three kinds of title, a page that is no .html, a folder.
class SearchFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // b.html is written before a.html, yet the expected list has a.html first, so the hits
        // must not come in the order of writing.
        folder.Write("hlp/b.html", "<html><div class=\"titel\">Befehle</div>Ein Schalter schaltet.</html>");
        folder.Write("hlp/a.html", "<html><div class=\"logtitel\">Logik UND</div>SCHALTER und mehr</html>");
        folder.Write("hlp/c.html", "<html><div class=\"titel\"></div>nur Text, kein Schalter-Titel</html>");
        folder.Write("hlp/d.txt", "Schalter");
        // The folder's name ends in .html and the page in it holds the word, so "schalter" would
        // give more than 3 hits if folders were taken for pages or searched.
        folder.Write("hlp/sub.html/x.html", "Schalter");
    }
    std::string Dir() const { return folder.Path() + "hlp/"; }
    qztest::TempProgramFolder folder;
};

} // namespace

TEST_F(SearchFolder, ResultPageBytesForNoneOneAndSeveralHits)
{
    struct Case {
        std::string text;
        std::string body;
    } cases[] = {
        {"gibtsnicht",
         "<div class=\"field0\">Nichts zu gibtsnicht</div>\r\n"
         "<ul>\r\n"},
        {"und m",
         "<div class=\"field0\">und m: 1 Treffer</div>\r\n"
         "<ul>\r\n"
         "<li><a href=\"/p/hlp/a.html\">Logik UND</a><br/>Gefunden in a.html</li>\r\n"},
        {"schalter",
         "<div class=\"field0\">schalter: 3 Treffer</div>\r\n"
         "<ul>\r\n"
         "<li><a href=\"/p/hlp/a.html\">Logik UND</a><br/>Gefunden in a.html</li>\r\n"
         "<li><a href=\"/p/hlp/b.html\">Befehle</a><br/>Gefunden in b.html</li>\r\n"
         "<li><a href=\"/p/hlp/c.html\">Kein Titel vorhanden</a><br/>Gefunden in c.html</li>\r\n"},
    };
    for (const auto& c : cases) {
        const auto hits = SearchHelpPages(Dir(), c.text);
        EXPECT_EQ(HelpResultPage("/p/hlp/", c.text, hits, kTexts, 7), kHead + c.body + kTail) << c.text;
    }
}

TEST_F(SearchFolder, MarkupIsSearchedTooAndEmptyTextFindsNothing)
{
    // Case is ignored and tags count as text. b.html and c.html match, but a.html has
    // class="logtitel", where the quote is not followed by "titel".
    EXPECT_EQ(SearchHelpPages(Dir(), "class=\"TITEL\"").size(), 2u);
    // An empty text is contained in every string, so it needs its own rule to find nothing.
    EXPECT_TRUE(SearchHelpPages(Dir(), "").empty());
    EXPECT_TRUE(SearchHelpPages(folder.Path() + "nothere/", "x").empty());
}

TEST(HelpSearch, TitlesAndNamesFromPagesAreEscaped)
{
    qztest::TempProgramFolder folder;
    // The title mixes a tag, a finished entity and a bare &. The entity must stay &uuml; while the
    // bare & becomes &amp;.
    folder.Write("hlp/a&b.html", "<div class=\"titel\"><script>x()</script> &uuml; & \"q\"</div>");
    const auto hits = SearchHelpPages(folder.Path() + "hlp/", "script");
    ASSERT_EQ(hits.size(), 1u);
    const std::string page = HelpResultPage("/h/", "<b>", hits, kTexts, 0);
    EXPECT_NE(page.find("<li><a href=\"/h/a&amp;b.html\">&lt;script&gt;x()&lt;/script&gt; &uuml; &amp; "
                        "&quot;q&quot;</a><br/>Gefunden in a&amp;b.html</li>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<div class=\"field0\">&lt;b&gt;: 1 Treffer</div>"), std::string::npos);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
}

TEST(HelpSearch, TitleBlocks)
{
    // An empty "titel" block falls through to "logtitel", a block without its end tag counts as
    // none, and the <title> element is not used.
    struct Case {
        std::string page, title;
    } cases[] = {
        {"<div class=\"titel\">A</div><div class=\"logtitel\">B</div>", "A"},
        {"<div class=\"titel\"></div><div class=\"logtitel\">B</div>", "B"},
        {"<div class=\"titel\">open only", "Kein Titel vorhanden"},
        {"<title>T</title>", "Kein Titel vorhanden"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HelpPageTitle(c.page), c.title) << c.page;
}
