// Reading the language table: ids, repeats, depth counters, messages.
#include "core/lang/mylang.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace qz {
namespace {

// Feeds small XML texts to TMyLang and pins down what its lookups answer. The cases of the table
// share one parameterized test, which writes each snippet to a file, reads it into a new TMyLang
// and runs the listed lookups; the plain tests cover order, repeated reading and broken input.
// WriteFixture writes in binary mode so that the bytes arrive unchanged, and its stream closes
// before the path is returned. The QTemporaryDir must outlive the reading, because its destructor
// removes the files.
std::string WriteFixture(const QTemporaryDir& dir, const std::string& name, const std::string& xml)
{
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path, std::ios::binary) << xml;
    return path;
}

// An empty text stands for "not found": GetText gives the same answer for an unknown window and
// for an unknown field.
struct TextLookup {
    const char* window;
    const char* field;
    std::string text;
};
// Here too an empty text means that no message is stored under the number.
struct ErrorLookup {
    int number;
    std::string text;
};
// One row of the table. The name becomes part of the test's name, so it must be unique and made of
// letters and digits.
struct LangCase {
    const char* name;
    std::string xml; // inside <language>...</language>
    std::vector<TextLookup> texts;
    std::vector<ErrorLookup> errors;
};

class LangRead : public ::testing::TestWithParam<LangCase> {};

TEST_P(LangRead, AnswersLookups)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const LangCase& c = GetParam();
    // The root element is added here, so a case may hold windows, errors or both, in either order.
    const std::string path = WriteFixture(
        dir, "lang.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<language>" + c.xml + "</language>\n");
    TMyLang lang;
    EXPECT_TRUE(lang.ReadFile(path));
    // EXPECT goes on after a mismatch, so one run shows every wrong lookup of a case, each with
    // its ids.
    for (const auto& t : c.texts)
        EXPECT_EQ(lang.GetText(t.window, t.field), t.text) << t.window << "/" << t.field;
    for (const auto& e : c.errors)
        EXPECT_EQ(lang.GetErrorText(e.number), e.text) << e.number;
}

// Some literals are split, as in "\xDC""bernehmen", because a hex escape runs on over every hex
// digit and would swallow the "b". In the last case the euro sign becomes the single byte 0x80 and
// the section sign 0xA7, while the arrow has no Windows-1252 code and turns into '?'. In the
// repeated section, "W" folds to the same id as "w": its second "a" stays behind A1, but "b" is
// new and is found. After the empty elements, window "v" reads normally again, so the loss ends
// with the window.
INSTANTIATE_TEST_SUITE_P(
    Cases, LangRead,
    ::testing::Values(
        LangCase{"MixedCaseIdsBothWays",
                 "<windows><window id=\"Templates\"><field id=\"BtnOK\">OK</field></window>"
                 "<window id=\"main\"><field id=\"lblname\">Name</field></window></windows>",
                 {{"templates", "btnok", "OK"}, {"TEMPLATES", "BTNOK", "OK"},
                  {"MAIN", "LblName", "Name"}, {"main", "lblname", "Name"},
                  {"main", "lblnam", ""}, {"other", "lblname", ""}},
                 {}},
        LangCase{"RepeatedFieldFirstWins",
                 "<windows><window id=\"w\"><field id=\"f\">eins</field><field id=\"F\">zwei</field>"
                 "</window></windows>",
                 {{"w", "f", "eins"}},
                 {}},
        LangCase{"RepeatedSectionAddsToFirst",
                 "<windows><window id=\"w\"><field id=\"a\">A1</field></window>"
                 "<window id=\"v\"><field id=\"a\">V</field></window>"
                 "<window id=\"W\"><field id=\"a\">A2</field><field id=\"b\">B</field></window></windows>",
                 {{"w", "a", "A1"}, {"w", "b", "B"}, {"v", "a", "V"}},
                 {}},
        LangCase{"MessagesOnlyWholeNumbersAboveZero",
                 "<errors><msg id=\"0\">null</msg><msg id=\"abc\">abc</msg><msg id=\"-3\">neg</msg>"
                 "<msg id=\"\">leer</msg><msg id=\"7\">sieben</msg><msg id=\"7\">zweite</msg>"
                 "<msg id=\"12\">zwoelf</msg></errors>",
                 {},
                 {{0, ""}, {-3, ""}, {7, "sieben"}, {12, "zwoelf"}, {8, ""}}},
        LangCase{"TextAroundCommentFirstPieceAnswers",
                 "<windows><window id=\"w\"><field id=\"f\">vor<!-- x -->nach</field></window></windows>",
                 {{"w", "f", "vor"}},
                 {}},
        LangCase{"CDataIsText",
                 "<windows><window id=\"w\"><field id=\"f\"><![CDATA[a<b & c]]></field>"
                 "<field id=\"g\">x &amp; y</field></window></windows>",
                 {{"w", "f", "a<b & c"}, {"w", "g", "x & y"}},
                 {}},
        // <field id="a"/> raises the depth with no end tag to lower it: the
        // next field's start tag is not seen as a field, its text lands under
        // "a", and its end tag brings the depth back; that field is lost.
        LangCase{"EmptyElementFieldLosesNextField",
                 "<windows><window id=\"w\"><field id=\"a\"/><field id=\"b\">B</field>"
                 "<field id=\"c\">C</field><field id=\"d\"/><field id=\"e\"/>"
                 "<field id=\"f\">F</field></window>"
                 "<window id=\"v\"><field id=\"g\">G</field></window></windows>",
                 {{"w", "a", "B"}, {"w", "b", ""}, {"w", "c", "C"}, {"w", "d", "F"}, {"w", "e", ""},
                  {"w", "f", ""}, {"v", "g", "G"}},
                 {}},
        LangCase{"ErrorsFirstAnyRootName",
                 "<errors><msg id=\"3\">drei</msg></errors>"
                 "<windows><window id=\"w\"><field id=\"f\">F</field></window></windows>",
                 {{"w", "f", "F"}},
                 {{3, "drei"}}},
        LangCase{"ElementNamesCaseSensitive",
                 "<Windows><window id=\"w\"><field id=\"f\">F</field></window></Windows>"
                 "<errors><MSG id=\"1\">x</MSG></errors>",
                 {{"w", "f", ""}},
                 {{1, ""}}},
        // A window tag without attributes keeps the previous id; one with other
        // attributes but no id gets the empty id.
        LangCase{"IdAttributeRules",
                 "<windows><window id=\"a\"><field id=\"x\">1</field></window>"
                 "<window><field id=\"y\">2</field></window>"
                 "<window name=\"q\"><field id=\"z\">3</field></window></windows>",
                 {{"a", "x", "1"}, {"a", "y", "2"}, {"", "z", "3"}, {"q", "z", ""}},
                 {}},
        LangCase{"Utf8BecomesWindows1252",
                 "<windows><window id=\"w\"><field id=\"f\">\xC3\x9C""bernehmen \xE2\x82\xAC \xC2\xA7 "
                 "\xE2\x86\x92</field></window></windows>",
                 {{"w", "f", "\xDC""bernehmen \x80 \xA7 ?"}},
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Looks at the stored lists directly, since GetText alone cannot show whether a repeat was dropped
// or merely stands behind. A plain TEST can share the name LangRead because the parameterized
// cases run under "Cases/LangRead".
TEST(LangRead, KeepsOrderAndAllRepeats)
{
    TMyLang lang;
    EXPECT_TRUE(lang.ReadXml("<l><windows><window id=\"b\"><field id=\"x\">1</field></window>"
                             "<window id=\"a\"><field id=\"x\">2</field><field id=\"x\">3</field></window>"
                             "<window id=\"b\"><field id=\"y\">4</field></window></windows>"
                             "<errors><msg id=\"5\">f</msg><msg id=\"5\">s</msg></errors></l>"));
    // Three window tags give two sections: the second "b" joins the first, which keeps index 0 and
    // the order of first appearance.
    ASSERT_EQ(lang.Windows().size(), 2u);
    EXPECT_EQ(lang.Windows()[0].Id(), "B");
    EXPECT_EQ(lang.Windows()[1].Id(), "A");
    // "b" holds x and y from its two tags; "a" holds x twice, as repeats are stored and not
    // replaced.
    EXPECT_EQ(lang.Windows()[0].Items().size(), 2u);
    EXPECT_EQ(lang.Windows()[1].Items().size(), 2u);
    EXPECT_EQ(lang.Errors().size(), 2u);

    EXPECT_EQ(lang.FindWindow("A"), 1);
    EXPECT_EQ(lang.FindWindow("a"), -1); // FindWindow takes the id as given
    // Holds a known value so that the failing calls below can be seen to leave it alone.
    std::string text = "unchanged";
    EXPECT_TRUE(lang.GetField(0, "Y", text));
    EXPECT_EQ(text, "4");
    // Like FindWindow, GetField does not fold case: the id is stored as "Y". Only GetText accepts
    // any spelling.
    EXPECT_FALSE(lang.GetField(0, "y", text));
    // Index -1 is what FindWindow returns for an unknown section, so its result can be passed on
    // unchecked; 2 is the first index past the end.
    EXPECT_FALSE(lang.GetField(-1, "X", text));
    EXPECT_FALSE(lang.GetField(2, "X", text));
    EXPECT_EQ(text, "4");
}

TEST(LangRead, MissingFileKeepsTableAndSecondFileAddsBehind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TMyLang lang;
    // A missing file is no error: the result is true and lookups answer with empty texts.
    EXPECT_TRUE(lang.ReadFile(dir.filePath("missing.xml").toStdString()));
    EXPECT_TRUE(lang.Windows().empty());
    EXPECT_EQ(lang.GetText("w", "f"), "");

    lang.ReadFile(WriteFixture(dir, "one.xml",
                               "<l><windows><window id=\"w\"><field id=\"f\">eins</field></window></windows></l>"));
    // Nothing is cleared before reading, so the texts of the first file survive.
    EXPECT_TRUE(lang.ReadFile(dir.filePath("missing.xml").toStdString()));
    EXPECT_EQ(lang.GetText("w", "f"), "eins");

    // The second file adds to the same section. Its "f" lands behind "eins" and is never answered,
    // while "g" is new: a later file can fill gaps but not override.
    lang.ReadFile(WriteFixture(dir, "two.xml",
                               "<l><windows><window id=\"w\"><field id=\"f\">zwei</field>"
                               "<field id=\"g\">G</field></window></windows></l>"));
    EXPECT_EQ(lang.GetText("w", "f"), "eins");
    EXPECT_EQ(lang.GetText("w", "g"), "G");
}

TEST(LangRead, MalformedFileKeepsWhatCameBefore)
{
    TMyLang lang;
    // The wrong end tag makes the result false, but what was stored up to there is not rolled
    // back. A caller that ignores the result works with a partial table.
    EXPECT_FALSE(lang.ReadXml("<l><windows><window id=\"w\"><field id=\"a\">A</field>"
                              "<field id=\"b\">B</fild></window></windows></l>"));
    EXPECT_EQ(lang.GetText("w", "a"), "A");
}

} // namespace
} // namespace qz
