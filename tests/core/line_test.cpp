/*
 * Checks the line class that splits a delimited text into numbered fields and joins them again.
 * Lines come from CreateFromText, from CreateWithType or from a constructor that takes another
 * delimiter, and the tests compare them through GetText, GetRawText or single fields. Getters
 * count fields from 1, with the type in field 1. The numeric locale and the token delimiter are
 * state of the whole process, so a test that changes one of them sets it again before it ends.
 */
#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "platform/strings.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>

using namespace qz;

namespace {

struct ParseCase {
    const char* text;
    // The count is the number of delimiters plus one, so a lone '|' gives two empty fields; the
    // empty text is the exception and gives none.
    std::vector<std::string> fields;
    const char* joined; // GetText of the parsed line
};

class LineParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(LineParse, FieldsAndJoin)
{
    const auto& c = GetParam();
    TQz2Line l = TQz2Line::CreateFromText(c.text);
    EXPECT_EQ(l.Fields(), c.fields);
    EXPECT_EQ(l.GetText(), c.joined);
    // The raw text has to equal the input, which is why the row with a quote can expect '?' in
    // joined and still pass here.
    EXPECT_EQ(l.GetRawText(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Texts, LineParse, ::testing::Values(
    ParseCase{"", {}, ""},
    ParseCase{"|", {"", ""}, "|"},
    ParseCase{"11002|5|", {"11002", "5", ""}, "11002|5|"},
    ParseCase{"|a", {"", "a"}, "|a"},
    ParseCase{"a||b", {"a", "", "b"}, "a||b"},
    ParseCase{"a\"b|c", {"a\"b", "c"}, "a?b|c"},
    ParseCase{"single", {"single"}, "single"}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(Line, EscapingOnlyOnJoin)
{
    // The type takes field 1, so the first added text is field 2.
    TQz2Line l = TQz2Line::CreateWithType(18001);
    l.AddStr("a|b");
    l.AddStr("say \"hi\"");
    EXPECT_EQ(l.GetStr(2), "a|b");
    EXPECT_EQ(l.GetText(), "18001|a?b|say ?hi?");
    // Split again, this raw text would give four fields instead of three; the '?' in GetText is
    // what keeps the field count stable.
    EXPECT_EQ(l.GetRawText(), "18001|a|b|say \"hi\"");
    // Another delimiter keeps its own character inside a field but still escapes '|'.
    TQz2Line s("", ';');
    s.AddStr("x;y");
    s.AddStr("p|q");
    EXPECT_EQ(s.GetText(), "x;y;p?q");
    // Two fields went in and three come back: the unmasked ';' in x;y splits, while p?q stays
    // whole.
    EXPECT_EQ(TQz2Line(s.GetText(), ';').Count(), 3);
}

TEST(Line, TypedGettersAndDefaults)
{
    TQz2Line l = TQz2Line::CreateFromText("11002||2|abc|-17|+3|1.5|1,5|1");
    EXPECT_TRUE(l.IsType(11002));
    // The type has to match in its spelling; a leading zero or blank makes it differ although the
    // number is the same.
    EXPECT_FALSE(TQz2Line::CreateFromText("011002").IsType(11002));
    EXPECT_FALSE(TQz2Line::CreateFromText(" 11002").IsType(11002));
    EXPECT_TRUE(l.IsTypeIn({1, 11002}));
    EXPECT_EQ(l.GetStr(2), "");
    EXPECT_EQ(l.GetInt(2), 0);
    // An empty field, a text that is no number, an index past the end and index 0 all give the
    // default instead of an error.
    EXPECT_EQ(l.GetIntDef(2, 7), 7);
    EXPECT_EQ(l.GetIntDef(4, 7), 7);
    EXPECT_EQ(l.GetIntDef(99, 7), 7);
    EXPECT_EQ(l.GetIntDef(0, 7), 7);
    EXPECT_EQ(l.GetInt(5), -17);
    EXPECT_EQ(l.GetInt(6), 3);
    // Field 3 holds 2, which GetNonZero accepts and GetBool refuses, so the two are not
    // interchangeable.
    EXPECT_FALSE(l.GetBool(3));
    EXPECT_TRUE(l.GetNonZero(3));
    EXPECT_FALSE(l.GetBool(4));
    EXPECT_TRUE(l.GetBool(9));
    EXPECT_DOUBLE_EQ(l.GetFloat(7), 1.5);
    EXPECT_DOUBLE_EQ(l.GetFloat(8), 0.0);
    // The number is too large for a 32-bit int and gives the default, not a wrapped or clamped
    // value.
    EXPECT_EQ(TQz2Line::CreateFromText("1|99999999999").GetIntDef(2, -1), -1);
}

TEST(Line, FloatIgnoresLocale)
{
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The text behind old may be overwritten by the next setlocale call, so it is copied first.
    std::string saved = old ? old : "C";
    bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE");
    TQz2Line l = TQz2Line::CreateFromText("1|1.5|1,5");
    EXPECT_DOUBLE_EQ(l.GetFloat(2), 1.5);
    // A parser that follows the German locale would read 1,5 as 1.5 and stop at the '.' in the
    // other field.
    EXPECT_DOUBLE_EQ(l.GetFloat(3), 0.0);
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!german)
        GTEST_LOG_(INFO) << "German locale not installed; checked under the C locale";
}

// Every float field reads "inf", "nan" and overflowing texts as no number
// (0), the same as other junk; "-0" reads as 0.
TEST(Line, FloatFieldsRefuseNonFiniteTexts)
{
    for (const char* t : {"inf", "nan", "-inf", "1e999", "-0"}) {
        TQz2Line l(std::string("1|2|") + t);
        EXPECT_EQ(l.GetFloat(3), 0.0) << t;
        // -0.0 == 0.0 is true, so the check above cannot see a negative zero; the sign bit can.
        EXPECT_FALSE(std::signbit(l.GetFloat(3))) << t;
        EXPECT_EQ(StrToFloatZero(t), 0.0) << t;
    }
    EXPECT_EQ(CompareFloatTexts("nan", "1"), -1);
    // The text counts as 0, hence below 1; a real infinity would give 1.
    EXPECT_EQ(CompareFloatTexts("inf", "1"), -1);
}

TEST(Line, Unquoted)
{
    TQz2Line l = TQz2Line::CreateWithType(1);
    l.AddStr("\"abc\"");
    l.AddStr("\"");
    l.AddStr("\"\"");
    EXPECT_EQ(l.GetStrUnquoted(2), "abc");
    // One quote cannot be both the opening and the closing one, so it stays.
    EXPECT_EQ(l.GetStrUnquoted(3), "\"");
    EXPECT_EQ(l.GetStrUnquoted(4), "");
}

TEST(Line, PathFields)
{
    // The literal doubles each backslash: field 4 ends in one, and field 6 holds two in a row
    // between A and B.
    TQz2Line l = TQz2Line::CreateFromText("1|A\\B\\C|One|One\\|\\X\\Y|A\\\\B|");
    EXPECT_EQ(l.GetPathFolder(2), "A\\B");
    EXPECT_EQ(l.GetPathName(2), "C");
    EXPECT_EQ(l.GetPathFolder(3), "");
    EXPECT_EQ(l.GetPathName(3), "One");
    EXPECT_EQ(l.GetPathFolder(4), "One");
    EXPECT_EQ(l.GetPathName(4), "");
    EXPECT_EQ(l.GetPathFolder(5), "X");   // a leading '\' loses its empty segment
    EXPECT_EQ(l.GetPathFolder(6), "A\\"); // an inner empty segment keeps both backslashes
    EXPECT_EQ(l.GetPathName(6), "B");
    EXPECT_EQ(l.GetPathFolder(7), "");
    EXPECT_EQ(l.GetPathName(7), "");
}

TEST(Line, TimeFields)
{
    TQz2Line l = TQz2Line::CreateFromText("1|3725|x");
    TTimeItem t;
    // 3725 is 1 * 3600 + 2 * 60 + 5, and the parts come back without leading zeros.
    l.GetTime(2, t);
    EXPECT_EQ(t.hours, "1");
    EXPECT_EQ(t.minutes, "2");
    EXPECT_EQ(t.seconds, "5");
    l.GetTime(3, t);
    EXPECT_EQ(t.hours + t.minutes + t.seconds, "000");
    TQz2Line w = TQz2Line::CreateWithType(1);
    w.AddTime("1", "2", "5");
    // The unreadable hour counts as 0, which leaves 2 * 60 + 5 = 125.
    w.AddTime("x", "2", "5");
    EXPECT_EQ(w.GetText(), "1|3725|125");
}

TEST(Line, WritersAndPaths)
{
    TQz2Line l = TQz2Line::CreateFromText("1|2|3");
    l.PadTo(5, "0");
    EXPECT_EQ(l.GetText(), "1|2|3|0|0");
    // The line already has five fields, and padding to fewer does not cut it.
    l.PadTo(4, "x");
    EXPECT_EQ(l.Count(), 5);
    // The insert position counts from 0, unlike the field numbers: 0 puts the value in front and
    // Count() puts it at the end.
    l.InsertInt(0, 9);
    EXPECT_EQ(l.GetStr(1), "9");
    l.InsertInt(l.Count(), 8);
    EXPECT_EQ(l.GetStr(l.Count()), "8");
    l.Delete(1);
    // Delete and SetStr ignore a field that does not exist, whereas SetPath further down throws
    // for one.
    l.Delete(99);
    l.SetStr(99, "nope");
    l.SetInt(2, -4);
    l.SetBool(3, true);
    EXPECT_EQ(l.GetText(), "1|-4|1|0|0|8");
    l.AddPath({"Floor", "Room"}, "Lamp");
    l.AddPath({}, "Top");
    EXPECT_EQ(l.GetStr(7), "Floor\\Room\\Lamp");
    EXPECT_EQ(l.GetStr(8), "Top");
    l.SetPath(8, {"F"}, "X");
    EXPECT_EQ(l.GetStr(8), "F\\X");
    EXPECT_THROW(l.SetPath(20, {}, "X"), std::out_of_range);
    EXPECT_EQ(l.FindPair(-4, {3, 2}, {2, 1}), 1);
    EXPECT_EQ(l.FindPair(5, {2}, {1}), -1);
}

TEST(Line, ParseRestoresTokenDelimiter)
{
    // A delimiter other than '|' and '\' is set first, so one left behind by the line or path
    // parsing would show below.
    SetTokenDelimiter(';');
    TQz2Line l = TQz2Line::CreateFromText("a|b;c");
    EXPECT_EQ(l.Count(), 2);
    TQz2Line p = TQz2Line::CreateFromText("1|A\\B");
    (void)p.GetPathName(2);
    EXPECT_EQ(TokenDelimiter(), ';');
    SetTokenDelimiter('\0'); // NUL changes nothing
    EXPECT_EQ(TokenDelimiter(), ';');
    SetTokenDelimiter(',');
}

} // namespace
