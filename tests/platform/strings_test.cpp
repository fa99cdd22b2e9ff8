/*
 * Checks the text helpers of the platform layer against literal results: token access, strict
 * number parsing, string, Base64 and MD5 helpers, the cp1252 mapping and text formatting. The
 * cases call free functions and share no fixture. The token functions also depend on a current
 * delimiter, which a scope object sets and puts back when it ends. Refused input shows as a result
 * that tests false, while unmatched format arguments still give a text.
 */
#include "platform/cp1252.h"
#include "platform/format.h"
#include "platform/md5.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace qz;

TEST(Tokens, CountingRules)
{
    TokenDelimiterScope scope(',');
    EXPECT_EQ(CountTokens(""), 0);
    EXPECT_EQ(CountTokens(","), 2);
    EXPECT_EQ(GetToken("a,,c", 2), "");
    EXPECT_EQ(GetToken("a,,c", 3), "c");
    // Tokens are numbered from 1. Numbers 0 and 4 lie outside the three tokens and give the same
    // empty text as the empty second token, so the result alone cannot tell them apart.
    EXPECT_EQ(GetToken("a,,c", 0), "");
    EXPECT_EQ(GetToken("a,,c", 4), "");
    EXPECT_EQ(GetLastToken("a,b,c"), "c");
    EXPECT_EQ(GetLastToken("abc"), "abc");
    {
        TokenDelimiterScope inner(';');
        EXPECT_EQ(GetToken("a,b;c", 2), "c");
    }
    EXPECT_EQ(TokenDelimiter(), ',');
}

TEST(Numbers, IntegerAndFloatTexts)
{
    EXPECT_EQ(ParseInt("-12"), -12);
    EXPECT_EQ(ParseInt("+7"), 7);
    EXPECT_FALSE(ParseInt(""));
    EXPECT_FALSE(ParseInt("-"));
    EXPECT_FALSE(ParseInt(" 1"));
    EXPECT_FALSE(ParseInt("1x"));
    EXPECT_FALSE(ParseInt("0x10"));
    // One above the largest 32-bit value is refused instead of wrapping, while the smallest value
    // has no positive counterpart and must still parse.
    EXPECT_FALSE(ParseInt("2147483648"));
    EXPECT_EQ(ParseInt("-2147483648"), INT32_MIN);
    EXPECT_EQ(ParseFloat("1.5"), 1.5);
    EXPECT_FALSE(ParseFloat("1,5"));
    EXPECT_FALSE(ParseFloat("1.5x"));
    EXPECT_EQ(FloatToStr(0.1), "0.1");
}

// Texts that are no finite number are refused, whatever their spelling;
// minus zero is plain zero.
TEST(Numbers, FloatTextsOutsideDoubleAreRefused)
{
    for (const char* t : {"inf", "-inf", "+inf", "INF", "infinity", "nan", "NaN", "-nan", "1e999", "-1e999"})
        EXPECT_FALSE(ParseFloat(t)) << t;
    // -0.0 compares equal to 0.0, so only the sign bit shows whether the minus was dropped.
    auto zero = ParseFloat("-0");
    ASSERT_TRUE(zero);
    EXPECT_FALSE(std::signbit(*zero));
    EXPECT_EQ(FloatToStr(*ParseFloat("-0.0")), "0");
    EXPECT_EQ(ParseFloat("1e308"), 1e308);
    EXPECT_EQ(ParseFloat("4.9e-324"), 4.9e-324);
}

TEST(Strings, HelpersTable)
{
    EXPECT_EQ(UpperAscii("aä-z"), "Aä-Z");
    EXPECT_TRUE(EqualsNoCase("LastProject", "lastproject"));
    EXPECT_EQ(Trim(" \t x y \r\n"), "x y");
    EXPECT_EQ(ReplaceAll("a--b--", "--", "+"), "a+b+");
    size_t next = 0;
    // next receives the position from which the following call goes on, so the second search finds
    // 3 and not 12 again.
    EXPECT_EQ(TextBetween("x<HND>12</HND><HND>3</HND>", "<HND>", "</HND>", 0, &next), "12");
    EXPECT_EQ(TextBetween("x<HND>12</HND><HND>3</HND>", "<HND>", "</HND>", next), "3");
    EXPECT_FALSE(TextBetween("<HND>12", "<HND>", "</HND>"));
    EXPECT_TRUE(WildcardMatch("Picture.GIF", "*.gif"));
    EXPECT_FALSE(WildcardMatch("Picture.GIF", "*.gif", false));
    EXPECT_TRUE(WildcardMatch("abc", "a?c"));
    EXPECT_FALSE(WildcardMatch("abcd", "a?c"));
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
}

TEST(Base64, RoundTripAndInvalid)
{
    // Lengths 0 to 6 meet each padding case. The last text needs its explicit length 3, as the
    // literal would otherwise end at its zero byte.
    for (const std::string& s : std::vector<std::string>{"", "f", "fo", "foo", "foob", "fooba", "foobar", std::string("\0\xff\x80", 3)})
        EXPECT_EQ(Base64Decode(Base64Encode(s)), s);
    EXPECT_EQ(Base64Encode("foobar"), "Zm9vYmFy");
    EXPECT_EQ(Base64Decode("Zm9v\r\nYmFy"), "foobar");
    EXPECT_FALSE(Base64Decode("Zm9v*"));
}

TEST(Md5, KnownDigests)
{
    EXPECT_EQ(Md5Hex(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(Md5Hex("The quick brown fox jumps over the lazy dog"), "9E107D9D372BB6826BD81D3542A419D6");
}

TEST(Cp1252, HighBytesMapBothWays)
{
    // Five bytes, such as 0x81, have no cp1252 character and map to the code point of the same
    // number, which lets each byte survive the round trip.
    const char32_t expected[32] = {
        0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x8D, 0x017D, 0x8F, 0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178};
    for (int b = 0x80; b < 0xA0; ++b) {
        EXPECT_EQ(Cp1252ToUnicode(static_cast<unsigned char>(b)), expected[b - 0x80]) << b;
        EXPECT_EQ(static_cast<unsigned char>(UnicodeToCp1252(expected[b - 0x80])), b) << b;
    }
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(FromQ(ToQ(all)), all);
    EXPECT_EQ(UnicodeToCp1252(0x4E2D), '?');
    // The first three UTF-8 bytes are one character outside the code page and give a single
    // question mark, not three.
    EXPECT_EQ(FromQ(QString::fromUtf8("\xe4\xb8\xad\xc3\xa4")), "?\xe4");
    EXPECT_EQ(Utf8ToCp1252("\xc3"), "?");
    EXPECT_EQ(ToQ("\x80"), QString(QChar(0x20AC)));
}

TEST(Format, SafeWithMismatchedArguments)
{
    EXPECT_EQ(FormatText("%s hat %d Zeilen", {"Projekt", 12}), "Projekt hat 12 Zeilen");
    EXPECT_EQ(FormatText("%d%%", {50}), "50%");
    EXPECT_EQ(FormatText("%s und %s", {"eins"}), "eins und %s");
    EXPECT_EQ(FormatText("%d", {"abc"}), "abc");
    EXPECT_EQ(FormatText("%s", {42}), "42");
    // Explicit argument numbers count from 0, so %1 takes "b".
    EXPECT_EQ(FormatText("%1:s %0:s", {"a", "b"}), "b a");
    EXPECT_EQ(FormatText("%5d|%-3s|", {7, "x"}), "    7|x  |");
    EXPECT_EQ(FormatText("%.2f", {1.0 / 3}), "0.33");
    EXPECT_EQ(FormatText("%x", {255}), "FF");
    EXPECT_EQ(FormatText("trailing %", {}), "trailing %");
    EXPECT_EQ(FormatText("%q %5", {1}), "%q %5");
    EXPECT_EQ(FormatText("%99999:s", {1}), "%99999:s");
}
