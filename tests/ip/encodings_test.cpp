// The stored forms of IP blocks: fixed texts with their CR/LF suffixes, hex
// text, case lists, the print format of sent values and the request pieces
// of a URL path.
#include "compiler/qz2export.h"
#include "core/line/helpers.h"
#include "editors/objects/ipblocks.h"

#include <gtest/gtest.h>

using namespace qz;

// A hex string is read two digits at a time. The fifth digit of "41424" has no partner and is left
// out, while a pair with a non-hex digit costs one '?' and reading goes on, so "4G42" gives "?B".
TEST(IPEncodings, HexTextDropsAnOddDigitAndMarksBadPairs)
{
    struct Case {
        const char* hex;
        const char* text;
    } cases[] = {
        {"4142", "AB"}, {"41424", "AB"}, {"6162", "ab"}, {"4G42", "?B"}, {"", ""}, {"zz41", "?A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(HexToText(c.hex), c.text);
    }
    // The opposite direction takes the five characters a, \, x, 0, d as they stand. The escape is
    // not resolved to one byte, and the hex letters come out in upper case.
    EXPECT_EQ(TextToHex("a\\x0d"), "615C783064");
}

// Each row runs both ways: text and flags to the stored field, then the field back to the same
// text and flags. CR adds 0D and LF adds 0A, in that order.
TEST(IPEncodings, FixedTextKeepsEscapesAndCarriesTheLineEnds)
{
    struct Case {
        const char* text;
        bool cr, lf;
        const char* field;
    } cases[] = {
        {"AB", true, true, "41420D0A"},
        {"AB", true, false, "41420D"},
        {"AB", false, true, "41420A"},
        {"AB", false, false, "4142"},
        {"\\\\\\x41", false, false, "5C5C5C783431"},
        {"", false, false, ""},
    };
    for (const Case& c : cases) {
        // Traced by the field because four rows share the text "AB".
        SCOPED_TRACE(c.field);
        EXPECT_EQ(FixedTextToField(c.text, c.cr, c.lf), c.field);
        std::string text;
        // Both flags start false, so a true one must have been set by the call.
        bool cr = false, lf = false;
        FieldToFixedText(c.field, text, cr, lf);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(cr, c.cr);
        EXPECT_EQ(lf, c.lf);
    }
    // A suffix written by hand in lower case still counts.
    std::string text;
    bool cr = false, lf = false;
    FieldToFixedText("41420d", text, cr, lf);
    EXPECT_EQ(text, "AB");
    EXPECT_TRUE(cr);
    EXPECT_FALSE(lf);
}

// "a=b=2" shows that the name in a receive case may itself contain '='. A line end after the last
// case is accepted, but an empty line between two cases spoils the list, and so does a leading
// zero as in "01=an". The empty text counts as neither form.
TEST(IPEncodings, CaseListsFollowTheirPatterns)
{
    struct Case {
        const char* text;
        bool send, recv;
    } cases[] = {
        {"1=an\r\n2:5=viel", true, false},
        {"1=an\r\n", true, false},
        {"x=an", false, false},
        {"on=1", false, true},
        {"a=b=2", false, true},
        {"on=x", false, false},
        {"", false, false},
        {"1=an\r\n\r\n2=aus", false, false},
        {"01=an", false, false},
        {"-1.5=kalt", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsSendCaseList(c.text), c.send);
        EXPECT_EQ(IsRecvCaseList(c.text), c.recv);
    }
}

// For numbers the digit goes into the format: "0" gives "%i" and "2" gives "%.2f". For text the
// decimals are ignored, so even "%n" yields plain "%s" and never reaches the format.
TEST(IPEncodings, PrintFormatOfSentValuesTakesOnlyOneDigit)
{
    struct Case {
        bool text;
        const char* decimals;
        bool ok;
        const char* format;
    } cases[] = {
        {true, "3", true, "%s"}, {false, "0", true, "%i"}, {false, "2", true, "%.2f"},
        {false, "9", true, "%.9f"}, {false, "10", false, ""}, {false, "2x", false, ""},
        {false, "", false, ""}, {false, "-1", false, ""}, {true, "%n", true, "%s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decimals);
        bool ok = false;
        const std::string f = SendPrintFormat(c.text, c.decimals, ok);
        EXPECT_EQ(ok, c.ok);
        // A refused row has no format to compare; its "" only fills the column.
        if (ok) {
            EXPECT_EQ(f, c.format);
        }
    }
}

TEST(IPEncodings, UrlPathSplitsOnlyWhenQuoted)
{
    using P = std::vector<std::pair<std::string, int>>;
    // The flag is 1 for the parts between separators and 0 for the separators '?', '=' and '&'.
    // The expected lists stand in parentheses because the macro would otherwise split them at the
    // commas inside the braces.
    EXPECT_EQ(UrlPathPieces("/state?dev=4&on", true),
              (P{{"/state", 1}, {"?", 0}, {"dev", 1}, {"=", 0}, {"4", 1}, {"&", 0}, {"on", 1}}));
    // Unquoted, the whole path comes back as one piece with flag 0.
    EXPECT_EQ(UrlPathPieces("/state?dev=4&on", false), (P{{"/state?dev=4&on", 0}}));
    EXPECT_EQ(UrlPathPieces("/x", true), (P{{"/x", 1}}));
    // Nothing follows the '?', and no empty piece is added for it.
    EXPECT_EQ(UrlPathPieces("/x?", true), (P{{"/x", 1}, {"?", 0}}));
    // Only the first '=' of a parameter separates, so the value stays "b=c".
    EXPECT_EQ(UrlPathPieces("/x?a=b=c", true), (P{{"/x", 1}, {"?", 0}, {"a", 1}, {"=", 0}, {"b=c", 1}}));
}

// What leaves the project in an exchange file or the global library.
#include "core/project/qz2project.h"
#include "editors/objects/ipexchange.h"

TEST(IPExchangeLines, LibraryFormTagsValuesAndNeverCarriesThePassword)
{
    TQz2Project& p = Project();
    // The project is shared by the whole test program, so it is emptied here and again at the end
    // to keep these lines out of other tests.
    p.Reset();
    const int withAuth = p.AddLine("22700|7|0|0|A\\Geraet|10.0.0.2|80|1||/x||1|adm|geheim|0|0||0|0", false);
    // Same user and password as above, but the field before them is 0 instead of 1: no
    // authorisation.
    const int without = p.AddLine("22700|8|0|0|Frei|10.0.0.3|81|0||||0|adm|geheim|0|0||0|0", false);
    const int recv = p.AddLine("22000|9|0|0|R|0|0|2|5000|10.0.0.1|255.0.0.0|239.0.0.1||0", false);
    const std::string lib = IPExchangeLine(p, withAuth, "", true);
    EXPECT_EQ(lib.find("geheim"), std::string::npos);
    // The ID is 'v', the record type and the value run together: 22700 and adm give "v22700adm".
    // Address and port below follow the same pattern.
    EXPECT_NE(lib.find("<?OBJ TYPE=\"89003\" ID=\"v22700adm\" TEXT=\"Benutzername adm\""), std::string::npos);
    EXPECT_NE(lib.find("<?OBJ TYPE=\"89001\" ID=\"v2270010.0.0.2\""), std::string::npos);
    EXPECT_NE(lib.find("<?OBJ TYPE=\"89002\" ID=\"v2270080\""), std::string::npos);
    // Without authorisation the user name stays home too.
    const std::string plain = IPExchangeLine(p, without, "", true);
    EXPECT_EQ(plain.find("adm"), std::string::npos);
    EXPECT_EQ(plain.find("geheim"), std::string::npos);
    // A file export keeps address and user, drops the password, flattens the folder.
    EXPECT_EQ(IPExchangeLine(p, withAuth, "Ordner\\", false),
              "22700|<?CMD CMD=\"ID\" OLDID=\"7\" ?>|0|0|Ordner\\Geraet|10.0.0.2|80|1||/x||1|adm||0|0||0|0");
    const std::string r = IPExchangeLine(p, recv, "", true);
    EXPECT_NE(r.find("TEXT=\"Multicast 239.0.0.1\""), std::string::npos);
    EXPECT_NE(r.find("TEXT=\"Netzmaske 255.0.0.0\""), std::string::npos);
    p.Reset();
}
