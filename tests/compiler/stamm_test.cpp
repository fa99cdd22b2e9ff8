// The record builder: one table per appender family, the writing rule and
// the export references with their client slots.
#include "compiler/qz2stamm.h"

#include "core/line/helpers.h"
#include "core/project/qz2project.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using qz::TQz2Stamm;

namespace {

// Checks the record builder one appender at a time, with tables of input and expected text. build
// creates a record of kind 8000 for owner type 99001, lets the row's function append to it, and
// returns either the first error line behind "error:" or the record text without its first four
// characters, which are the kind. runTable compares that with each row. The last two tests go
// further: one puts two faults into a single record, the other resolves references through a small
// project and a list of export numbers.
std::string build(const std::function<void(TQz2Stamm&)>& append)
{
    TQz2Stamm r(99001, 8000);
    append(r);
    return r.ErrorCount() ? "error:" + r.Errors().front() : r.GetText().substr(4);
}

// An expected text starts with the bar because the appender writes the separator itself. "|"
// therefore stands for an empty field, and an empty string for no field at all.
struct Case {
    const char* name;
    std::function<void(TQz2Stamm&)> append;
    const char* expected; // fields after the kind, or "error:<line>"
};

// Uses EXPECT, so a failing row does not hide the rows after it; the name tells which one failed.
void runTable(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(build(c.append), c.expected) << c.name;
}

} // namespace

// The lowest byte of the stored number is red and the third byte blue: 0x123456 is written as 56,
// 34, 12. A value of -1 gives an empty text, which keeps "no colour" apart from 0, black.
TEST(StammTest, ColoursAreRedGreenBlueFromTheStoredOrder)
{
    runTable({
        {"red", [](TQz2Stamm& r) { r.AddColor(255); }, "|\"FF0000\""},
        {"green", [](TQz2Stamm& r) { r.AddColor(65280); }, "|\"00FF00\""},
        {"blue", [](TQz2Stamm& r) { r.AddColor(0xFF0000); }, "|\"0000FF\""},
        {"mixed", [](TQz2Stamm& r) { r.AddColor(0x123456); }, "|\"563412\""},
        {"none", [](TQz2Stamm& r) { r.AddColor(-1); }, "|\"\""},
        {"black", [](TQz2Stamm& r) { r.AddColor(0); }, "|\"000000\""},
    });
}

TEST(StammTest, LineListsJoinLinesWithAFreeSeparatorAsHex)
{
    // "1=a" CR LF "2=b": separator 01 in front, between and at the end.
    const std::string two = qz::TextToHex("1=a\r\n2=b");
    // Here the text itself contains the byte 01, so that code cannot separate the lines and 02 is
    // taken instead.
    const std::string withOne = qz::TextToHex(std::string("1=\x01") + "\r\n2=b");
    // This text holds the four characters \x01 and not the byte. Code 1 still counts as taken, and
    // the escape is passed on unresolved as 5C783031.
    const std::string escOne = qz::TextToHex("1=\\x01\r\n2=b");
    // Traced for the first row: 01, then 313D61 for "1=a", 01, 323D62 for "2=b", 01. A line break
    // at the end of the input adds no empty entry. Mode 1 refuses a key that is no number, mode 2
    // takes one, and mode 3 is an error even with a list that mode 1 accepts.
    runTable({
        {"mode 1", [&](TQz2Stamm& r) { r.AddLineList(1, 5, two, 77); }, "|\"01313D6101323D6201\""},
        {"code 1 taken", [&](TQz2Stamm& r) { r.AddLineList(1, 5, withOne, 77); },
         "|\"02313D0102323D6202\""},
        {"escape of 1 taken", [&](TQz2Stamm& r) { r.AddLineList(1, 5, escOne, 77); },
         "|\"02313D5C78303102323D6202\""},
        {"last line break", [&](TQz2Stamm& r) { r.AddLineList(1, 5, qz::TextToHex("1=a\r\n2=b\r\n"), 77); },
         "|\"01313D6101323D6201\""},
        {"mode 2 key list", [&](TQz2Stamm& r) { r.AddLineList(2, 5, qz::TextToHex("an=1"), 77); },
         "|\"01616E3D3101\""},
        {"mode 1 refuses text", [&](TQz2Stamm& r) { r.AddLineList(1, 5, qz::TextToHex("a=b"), 77); },
         "error:5|99001|77|-1|"},
        {"other mode", [&](TQz2Stamm& r) { r.AddLineList(3, 5, two, 77); }, "error:5|99001|77|-1|"},
    });
}

// The input is hex too, and escapes are looked for in the decoded text. An escape takes exactly
// two hex digits: in a\x0Db the final b stays a letter and gives 62. An unknown escape such as \n
// is an error with the fixed code 326, which the caller does not pass in.
TEST(StammTest, EscapedTextsAreResolvedAndCarriedAsHex)
{
    runTable({
        {"plain", [](TQz2Stamm& r) { r.AddEscapedText(9, qz::TextToHex("ab")); }, "|\"6162\""},
        {"hex escape", [](TQz2Stamm& r) { r.AddEscapedText(9, qz::TextToHex("a\\x0Db")); }, "|\"610D62\""},
        {"backslash", [](TQz2Stamm& r) { r.AddEscapedText(9, qz::TextToHex("a\\\\b")); }, "|\"615C62\""},
        {"bad escape", [](TQz2Stamm& r) { r.AddEscapedText(9, qz::TextToHex("a\\nb")); }, "error:9|99001|326|-1|"},
        {"lower-case hex in", [](TQz2Stamm& r) { r.AddEscapedText(9, "6162"); }, "|\"6162\""},
    });
}

// Covers the limits of the numeric appenders. An optional empty number still writes its bar, so
// later fields keep their place. Ranges include both ends: 100 passes for 0 to 100 and 101 fails.
// Ports run from 1 to 65535. A physical address is packed as area * 4096 + line * 256 + device, so
// 15.15.255 becomes 61440 + 3840 + 255 = 65535; 0.0.0 is refused although its parts are in range.
TEST(StammTest, NumberListsAndNumbers)
{
    runTable({
        {"list", [](TQz2Stamm& r) { r.AddNumberList(3, 6, "1, 2 ,3"); }, "|\"1_2_3\""},
        {"empty list", [](TQz2Stamm& r) { r.AddNumberList(3, 6, ""); }, "|\"\""},
        {"bad list", [](TQz2Stamm& r) { r.AddNumberList(3, 6, "1,x"); }, "error:3|99001|6|-1|"},
        {"number", [](TQz2Stamm& r) { r.AddNumber(3, 2, "-1.5", true); }, "|-1.5"},
        {"optional empty", [](TQz2Stamm& r) { r.AddNumber(3, 2, "", false); }, "|"},
        {"required empty", [](TQz2Stamm& r) { r.AddNumber(3, 2, "", true); }, "error:3|99001|2|-1|"},
        {"range", [](TQz2Stamm& r) { r.AddNumberInRange(3, 4, "100", 0, 100); }, "|100"},
        {"out of range", [](TQz2Stamm& r) { r.AddNumberInRange(3, 4, "101", 0, 100); }, "error:3|99001|4|-1|"},
        {"at least 0", [](TQz2Stamm& r) { r.AddIntInRange(3, 127, "0", 0, INT_MAX); }, "|0"},
        {"below 0", [](TQz2Stamm& r) { r.AddIntInRange(3, 127, "-1", 0, INT_MAX); }, "error:3|99001|127|-1|"},
        {"port 80", [](TQz2Stamm& r) { r.AddPort(3, 140, "80"); }, "|80"},
        {"port 0", [](TQz2Stamm& r) { r.AddPort(3, 140, "0"); }, "error:3|99001|140|-1|"},
        {"port 65536", [](TQz2Stamm& r) { r.AddPort(3, 140, "65536"); }, "error:3|99001|140|-1|"},
        {"physical max", [](TQz2Stamm& r) { r.AddPhysicalAddress(3, 304, "15.15.255"); }, "|65535"},
        {"physical zero", [](TQz2Stamm& r) { r.AddPhysicalAddress(3, 304, "0.0.0"); }, "error:3|99001|304|-1|"},
        {"physical area 16", [](TQz2Stamm& r) { r.AddPhysicalAddress(3, 304, "16.0.1"); }, "error:3|99001|304|-1|"},
        {"physical device 256", [](TQz2Stamm& r) { r.AddPhysicalAddress(3, 304, "1.1.256"); }, "error:3|99001|304|-1|"},
    });
}

// Blanks must go before the slash is looked for, otherwise "  /x.jpg " would get a second slash in
// front. A path of blanks alone counts as empty and is an error.
TEST(StammTest, UrlPathsGetOneLeadingSlashAfterTrimming)
{
    runTable({
        {"no slash", [](TQz2Stamm& r) { r.AddUrlPath(2, 50, "bild.jpg"); }, "|\"/bild.jpg\""},
        {"slash", [](TQz2Stamm& r) { r.AddUrlPath(2, 50, "/cam/bild.jpg"); }, "|\"/cam/bild.jpg\""},
        {"blank then slash", [](TQz2Stamm& r) { r.AddUrlPath(2, 50, "  /x.jpg "); }, "|\"/x.jpg\""},
        {"empty", [](TQz2Stamm& r) { r.AddUrlPath(2, 50, "   "); }, "error:2|99001|50|-1|"},
    });
}

// Bars, quotes and line breaks would break the record's own syntax, so each such character becomes
// a question mark; CR LF therefore gives two. Display text additionally turns angle brackets into
// square ones. The last flag of the address appenders decides whether an empty value is an error
// or an empty text.
TEST(StammTest, TextsAddressesAndTheSafetyReplacement)
{
    runTable({
        {"display text", [](TQz2Stamm& r) { r.AddQuotedText("<b>"); }, "|\"[b]\""},
        {"quote and bar", [](TQz2Stamm& r) { r.AddQuoted("a\"b|c"); }, "|\"a?b?c\""},
        {"line breaks", [](TQz2Stamm& r) { r.AddRaw("a\r\nb"); }, "|a??b"},
        {"internal empty", [](TQz2Stamm& r) { r.AddGroupAddress(1, 1, "", false); }, "|\"\""},
        {"bus empty", [](TQz2Stamm& r) { r.AddGroupAddress(1, 1, "", true); }, "error:1|99001|1|-1|"},
        {"bus", [](TQz2Stamm& r) { r.AddGroupAddress(1, 1, "1/2/3", true); }, "|\"1/2/3\""},
        {"mac", [](TQz2Stamm& r) { r.AddMACAddress(1, 9, "00a0b1c2d3e4"); }, "|\"00A0B1C2D3E4\""},
        {"ip optional", [](TQz2Stamm& r) { r.AddIPAddress(1, 27, "", false); }, "|\"\""},
        {"ip bad", [](TQz2Stamm& r) { r.AddIPAddress(1, 27, "1.2.3", false); }, "error:1|99001|27|-1|"},
        {"digits optional", [](TQz2Stamm& r) { r.AddDigitString(1, 32, "", false); }, "|\"\""},
        {"digits", [](TQz2Stamm& r) { r.AddDigits(1, 201, ""); }, "error:1|99001|201|-1|"},
    });
}

TEST(StammTest, ARecordWithTwoFaultsGivesTwoErrorLinesWithItsOwnerAndSub)
{
    // The third argument is the sub index, and it ends up as the fourth field of the error lines.
    // Records made without it show -1 there.
    TQz2Stamm r(11002, 4000, 3);
    r.AddInt(1);
    r.AddNumber(42, 2, "x", true);
    r.AddPort(42, 140, "0");
    // The first fault does not stop the record: the bad port is still checked and reported after
    // the bad number.
    EXPECT_EQ(r.ErrorCount(), 2);
    ASSERT_EQ(r.Errors().size(), 2u);
    EXPECT_EQ(r.Errors()[0], "42|11002|2|3|");
    EXPECT_EQ(r.Errors()[1], "42|11002|140|3|");
    // The free formatting functions end without a bar, unlike the error lines a record collects.
    EXPECT_EQ(qz::FormatErrorLineShort(7, 20000, 131), "7|20000|131");
    EXPECT_EQ(qz::FormatErrorLineSub(7, 20000, 278, 9), "7|20000|278|9");
}

TEST(StammTest, ExportReferencesReadTheCachesAndTheClientSlots)
{
    qz::TQz2Project p;
    p.ClientLines = {"10005|1|A|d|0|1", "10005|2|B|d|0|1", "10005|3|C|d|0|1"};
    const int light = p.AddLine("11002|100|Licht|1|0|0|1|1||0|0|0|0|0|1/1/1", false);
    const int item = p.AddLine("12001|200|Menue\\Punkt|0", false);
    const int w1 = p.AddLine("11003|300|100|100", false); // names the light
    const int w2 = p.AddLine("11003|301|100|200", false); // names the menu item
    const int w3 = p.AddLine("11003|302|100|999", false); // names nothing
    p.AddCommand("14011|5|0|0|100|1|200|0", false);       // names the light, then the item
    // One entry per project line, addressed by the index that AddLine returned. The size is taken
    // after the last AddLine so that those indexes fit.
    std::vector<std::string> numbers(size_t(p.LineCount()));
    numbers[size_t(light)] = "7";
    // A page item has one number per client, so its entry is a list: slot 0 reads 1 and slot 2
    // reads 3. With three clients, slot 3 lies beyond the end.
    numbers[size_t(item)] = "1|2|3";
    qz::TRefSource refs{p, numbers};
    // The code argument decides what a failed lookup does: a positive code gives an error line, 0
    // leaves the field out, and -1 writes 0. A slot list read without a slot counts as a failed
    // lookup. The row with {"10"} shows that the field is compared as a whole value, not as part
    // of a text.
    runTable({
        {"plain", [&](TQz2Stamm& r) { r.AddRef(refs, 300, w1, 1, 55); }, "|7"},
        {"no number, optional", [&](TQz2Stamm& r) { r.AddRefOrZero(refs, 302, w3, 1); }, "|0"},
        {"no number, required", [&](TQz2Stamm& r) { r.AddRef(refs, 302, w3, 1, 55); }, "error:302|99001|55|-1|"},
        {"code 0 leaves the field out", [&](TQz2Stamm& r) { r.AddRef(refs, 302, w3, 1, 0); }, ""},
        {"slot list is no plain number", [&](TQz2Stamm& r) { r.AddRef(refs, 301, w2, 1, -1); }, "|0"},
        {"slot 0", [&](TQz2Stamm& r) { r.AddClientRef(refs, 301, w2, 1, 55, 0); }, "|1"},
        {"slot 2", [&](TQz2Stamm& r) { r.AddClientRef(refs, 301, w2, 1, 55, 2); }, "|3"},
        {"slot beyond", [&](TQz2Stamm& r) { r.AddClientRef(refs, 301, w2, 1, 55, 3); }, "error:301|99001|55|-1|"},
        {"matching field", [&](TQz2Stamm& r) { r.AddRefMatching(refs, 300, w1, 1, 55, 4, {"0", "1"}); }, "|7"},
        {"not matching", [&](TQz2Stamm& r) { r.AddRefMatching(refs, 300, w1, 1, 55, 4, {"10"}); },
         "error:300|99001|55|-1|"},
        {"type required", [&](TQz2Stamm& r) { r.AddRefMatchingType(refs, 300, w1, 1, 55, 4, {"1"}, 11001); },
         "error:300|99001|55|-1|"},
        {"command cache", [&](TQz2Stamm& r) { r.AddCommandRef(refs, 5, 0, 1, 62); }, "|7"},
        {"command second", [&](TQz2Stamm& r) { r.AddCommandRef(refs, 5, 0, 2, -1); }, "|0"},
    });
}
