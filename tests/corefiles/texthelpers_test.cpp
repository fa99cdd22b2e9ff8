/*
 * Checks the free text helpers: name masking, hex and escape conversion, comment stripping,
 * extensions, tokens and float texts. Most cases are rows of a table that hold a call and its
 * expected text, run under the token delimiter ','. Helpers that answer through a reference go
 * through small wrappers that turn the outcome into one string. Integer tokens, positions and
 * float comparisons have tests of their own.
 */
#include "core/line/helpers.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Joins the success flag and the output, so a failing case also fixes what was written before the
// error: a backslash at the end of ab gives false:ab.
std::string unescaped(std::string_view text)
{
    std::string result;
    bool ok = qz::UnescapeText(text, result);
    return (ok ? "true:" : "false:") + result;
}

// Takes the name by value because MaskFolderName changes its argument in place.
std::string folderName(std::string name)
{
    qz::MaskFolderName(name);
    return name;
}

struct TextCase {
    const char* name;
    // A function and not a finished text, so the helper runs inside the test body, after the
    // delimiter is set, and not while the table is built.
    std::function<std::string()> run;
    std::string expected;
};

class TextHelperTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextHelperTest, GivesExpectedText)
{
    // Has to come before run(): the row that checks the restored delimiter expects ','.
    qz::TokenDelimiterScope comma(',');
    EXPECT_EQ(GetParam().run(), GetParam().expected);
}

using namespace qz;

// SafeFileName turns a blank into '_' and drops one '_' at the end: "my name " becomes my_name_
// and then my_name, while a__ keeps one. It also drops the dot, so its result has no extension.
// HexToText ignores a single digit left over at the end and gives '?' for a pair that is not hex.
// StripTrailingComment leaves the line as it is when it starts with '#' or when a quote follows
// the '#'.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextHelperTest,
    ::testing::Values(
        TextCase{"SafeNameDropsTrailingBlank", [] { return SafeFileName("my name "); }, "my_name"},
        TextCase{"SafeNameMapsSeparators", [] { return SafeFileName("a/b\\c_d-e"); }, "a_b_c_d-e"},
        TextCase{"SafeNameDropsOthers", [] { return SafeFileName("K\xe4se.txt"); }, "Ksetxt"},
        TextCase{"SafeNameOnlyLastCharDropped", [] { return SafeFileName("a__"); }, "a_"},
        TextCase{"MaskFolderName", [] { return folderName("a\\b|c\"d"); }, "a/b?c?d"},
        TextCase{"MaskPathChars", [] { return MaskPathChars("a\\b|c\"d<e"); }, "a b c d<e"},
        TextCase{"MaskFileChars", [] { return MaskFileChars("a\\b|c\"d<e>f", '_'); }, "a_b_c_d_e_f"},
        TextCase{"ReplaceCharsBy", [] { return ReplaceCharsBy("a,b;c", ",;", '.'); }, "a.b.c"},
        TextCase{"TextToHex", [] { return TextToHex("abc\xff"); }, "616263FF"},
        TextCase{"HexToText", [] { return HexToText("616263"); }, "abc"},
        TextCase{"HexToTextLowerCase", [] { return HexToText("4a4B"); }, "JK"},
        TextCase{"HexToTextOddLength", [] { return HexToText("61626"); }, "ab"},
        TextCase{"HexToTextBadPair", [] { return HexToText("61zz62"); }, "a?b"},
        TextCase{"UnescapeHex", [] { return unescaped("x\\x41y"); }, "true:xAy"},
        TextCase{"UnescapeBackslash", [] { return unescaped("a\\\\b"); }, "true:a\\b"},
        TextCase{"UnescapeTrailingBackslash", [] { return unescaped("ab\\"); }, "false:ab"},
        TextCase{"UnescapeShortHex", [] { return unescaped("a\\x4"); }, "false:a"},
        TextCase{"UnescapeOtherEscape", [] { return unescaped("a\\nb"); }, "false:a"},
        TextCase{"StripCommentKeepsQuoted", [] { return StripComment("a \"b#c\" d # e"); }, "a \"b#c\" d "},
        TextCase{"StripCommentNone", [] { return StripComment("abc "); }, "abc "},
        TextCase{"StripTrailingCommentStartsWithHash", [] { return StripTrailingComment("# all comment"); },
                 "# all comment"},
        TextCase{"StripTrailingComment", [] { return StripTrailingComment(" a = 1  # note"); }, "a = 1"},
        TextCase{"StripTrailingCommentQuoteAfter", [] { return StripTrailingComment("a # \"b\""); },
                 "a # \"b\""},
        TextCase{"ExtensionNoDot", [] { return ExtensionWithoutDot("readme"); }, ""},
        TextCase{"ExtensionEndsInDot", [] { return ExtensionWithoutDot("name."); }, ""},
        TextCase{"ExtensionLastDot", [] { return ExtensionWithoutDot("a.tar.gz"); }, "gz"},
        TextCase{"ExtensionDotInFolderOnly", [] { return ExtensionWithoutDot("dir.x/file"); }, ""},
        TextCase{"LastTokenBy", [] { return GetLastTokenBy("a|b|c", '|'); }, "c"},
        TextCase{"LastTokenByRestoresDelimiter",
                 [] {
                     // The token itself does not matter here; the row looks at the delimiter that
                     // the call leaves behind.
                     GetLastTokenBy("a|b", '|');
                     return std::string(1, TokenDelimiter());
                 },
                 ","},
        TextCase{"LastTokenByEmpty", [] { return GetLastTokenBy("", '|'); }, ""},
        TextCase{"LastTokenByNoDelimiter", [] { return GetLastTokenBy("abc", '|'); }, "abc"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TokenHelpers, IntegerTokens)
{
    TokenDelimiterScope bar('|');
    EXPECT_EQ(GetTokenInt("1|-22|x|", 2), -22);
    EXPECT_EQ(GetTokenInt2("1|-22|x|", 3), 0);
    // The '|' at the end opens a fourth, empty token, which reads as 0.
    EXPECT_EQ(GetTokenInt("1|-22|x|", 4), 0);
    // A leading blank makes the token no number, although a sign is accepted, as +5 below shows.
    EXPECT_EQ(GetTokenInt("1| 5", 2), 0);
    EXPECT_EQ(GetTokenIntDef("1|-22|x|", 3, 7), 7);
    EXPECT_EQ(GetTokenIntDef("1|-22|x|", 9, 7), 7);
    // The value does not fit in a 32-bit int, so the default comes back.
    EXPECT_EQ(GetTokenIntDef("1|99999999999", 2, 7), 7);
    EXPECT_EQ(GetTokenIntDef("1|+5", 2, 7), 5);
}

TEST(TextHelpers, LastPosOfChar)
{
    // Positions count from 1, which leaves 0 free for "not found"; the text has five characters
    // and its last backslash is the fourth.
    EXPECT_EQ(LastPosOfChar('\\', "a\\b\\c"), 4);
    EXPECT_EQ(LastPosOfChar('x', "abc"), 0);
    EXPECT_EQ(LastPosOfChar('a', "a"), 1);
}

TEST(TextHelpers, FloatTexts)
{
    EXPECT_DOUBLE_EQ(StrToFloatZero("1.5"), 1.5);
    // The comma spoils the whole text; the 1 before it is not used.
    EXPECT_DOUBLE_EQ(StrToFloatZero("1,5"), 0.0);
    EXPECT_DOUBLE_EQ(StrToFloatZero(""), 0.0);
    EXPECT_EQ(CompareFloatTexts("1.5", "2"), -1);
    // Compared as texts, 10 would come before 9.99.
    EXPECT_EQ(CompareFloatTexts("10", "9.99"), 1);
    EXPECT_EQ(CompareFloatTexts("2.0", "2"), 0);
    // A text that is no number counts as 0, so x equals 0 here and lies above -1 in the next
    // check.
    EXPECT_EQ(CompareFloatTexts("x", "0"), 0);
    EXPECT_EQ(CompareFloatTexts("-1", "x"), -1);
}

TEST(TextHelpers, HexRoundTripOfAllBytes)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    // The text starts with a NUL and includes the bytes from 80 hex up, so neither helper may stop
    // at a terminator or let a negative char spoil the digits.
    EXPECT_EQ(HexToText(TextToHex(all)), all);
}

} // namespace
