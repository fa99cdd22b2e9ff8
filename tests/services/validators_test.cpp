// Input validators, key filters, edit markers and the quick address entry.
#include "forms/validators.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace qz {
namespace {

// One input text and the answer expected for it.
struct TextCase {
    const char* text;
    bool ok;
};

// Runs one check over a table of texts. The name serves the failure message alone, and a failed
// row does not stop the rows after it. The texts become string views, so they must not be null.
void ExpectAll(const char* name, bool (*check)(std::string_view), std::initializer_list<TextCase> cases)
{
    for (const auto& c : cases)
        EXPECT_EQ(check(c.text), c.ok) << name << "(\"" << c.text << "\")";
}

TEST(Validators, Numbers)
{
    // The decimal sign is a dot with digits on both sides, and a leading zero is accepted just
    // before that dot. A minus is allowed, a plus is not. The two long rows mark the length limit:
    // 30 digits pass and 31 do not.
    ExpectAll("IsNumber", IsNumber,
              {{"0", true}, {"0.5", true}, {"-3", true}, {"12.75", true}, {"1e3", true}, {"-1.5E-2", true},
               {"+3", false}, {".5", false}, {"0,5", false}, {"05", false}, {"1,5", false}, {"", false},
               {"1.", false}, {"-", false}, {"1e", false}, {"abc", false}, {"inf", false}, {"nan", false},
               {"1 ", false}, {"123456789012345678901234567890", true},
               {"1234567890123456789012345678901", false}});
    // An integer must fit into 32 signed bits, so 2147483647 is the last one accepted. Forms such
    // as 1.0 and 1e3 are refused even where the value is whole.
    ExpectAll("IsInteger", IsInteger,
              {{"0", true}, {"-12", true}, {"2147483647", true}, {"2147483648", false}, {"1.0", false},
               {"1e3", false}, {"07", false}});
}

TEST(Validators, Ranges)
{
    // Each row serves two checks. IsIntAtLeast ignores max, which is why 60 fails for 0..59 but
    // passes as at least 0. A text that is no integer fails both.
    struct Case {
        const char* text;
        int min, max;
        bool inRange, atLeastMin;
    } cases[] = {
        {"7", 5, 5, false, true}, // equal bounds allow that value only
        {"5", 5, 5, true, true},
        {"0", 0, 0, true, true},
        {"3", 0, 0, false, true}, // a limit of 0 does not pass everything
        {"60", 0, 59, false, true},
        {"59", 0, 59, true, true},
        {"-1", 0, 59, false, false},
        {"x", 0, 59, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsIntInRange(c.text, c.min, c.max), c.inRange) << c.text << " " << c.min << ".." << c.max;
        EXPECT_EQ(IsIntAtLeast(c.text, c.min), c.atLeastMin) << c.text << " >= " << c.min;
    }
    EXPECT_TRUE(IsNumberInRange("2.5", 0, 10));
    EXPECT_FALSE(IsNumberInRange("10.01", 0, 10));
    EXPECT_FALSE(IsNumberInRange("1,5", 0, 10));
}

TEST(Validators, ListsTimesAndNtp)
{
    // A delimiter other than ',' is set first, so that a check which splits its text and forgets
    // to put the old delimiter back would be caught.
    SetTokenDelimiter(';');
    // Blanks around an entry do not matter. An empty text is an empty list and passes, but an
    // empty entry between or after commas fails.
    ExpectAll("IsNumberList", IsNumberList,
              {{"1, 2.5 ,3", true}, {"", true}, {"1,,2", false}, {"1,x", false}, {"1,", false}});
    EXPECT_EQ(TokenDelimiter(), ';');
    // Both parts need two digits, with hours up to 23 and minutes up to 59. 01:00 and 02:00 are
    // refused although they are well formed.
    ExpectAll("IsNtpTime", IsNtpTime,
              {{"04:30", true}, {"00:15", true}, {"23:59", true}, {"02:00", false}, {"01:00", false},
               {"24:00", false}, {"4:30", false}, {"04-30", false}, {"04:60", false}, {"0:4:3", false}});
    EXPECT_EQ(TokenDelimiter(), ';');
    SetTokenDelimiter(',');

    // Hours may go beyond a day, while minutes and seconds stop at 59. All three parts must be
    // filled in.
    EXPECT_TRUE(IsTimeHMS("100", "0", "59"));
    EXPECT_FALSE(IsTimeHMS("", "0", "0"));
    EXPECT_FALSE(IsTimeHMS("1", "60", "0"));
    EXPECT_FALSE(IsTimeHMS("-1", "0", "0"));
    // 1 * 3600 + 2 * 60 + 3 = 3723. In the next line the unreadable and the empty part count as 0,
    // which leaves 2 * 60 = 120.
    EXPECT_EQ(HMSToSeconds("1", "2", "3"), 3723);
    EXPECT_EQ(HMSToSeconds("x", "2", ""), 120);
}

TEST(Validators, GroupAddresses)
{
    // The value is main * 2048 + middle * 256 + sub, so 1/2/3 gives 2048 + 512 + 3 = 2563. In the
    // two-level form the second part counts up to 2047. A blank text gives -1 and any other
    // refused text here -2, including the all-zero address. Main groups 0 to 15 take middle groups
    // up to 7, main groups 100 to 199 up to 15.
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"1/2/3", 2563}, {"1/2047", 4095}, {"100/0/1", 100 * 2048 + 1}, {"0/0/0", -2}, {"0/0", -2},
        {"", -1}, {"   ", -1}, {"1/ 2/3", -2}, {"1/2/3 ", -2}, {"1/8/3", -2}, {"16/1/1", -2},
        {"1/2/256", -2}, {"1/2048", -2}, {"1", -2}, {"1/", -2}, {"/1/2", -2}, {"1/2/", -2},
        {"1/2/3/4", -2}, {"a/b/c", -2}, {"15/7/255", 15 * 2048 + 7 * 256 + 255}, {"199/2047", 199 * 2048 + 2047},
        {"100/9/1", 100 * 2048 + 9 * 256 + 1}, {"199/15/255", 199 * 2048 + 15 * 256 + 255},
        {"100/16/1", -2}, {"99/0/1", -2}, {"200/0/1", -2}, {"15/8/1", -2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseGroupAddress(c.text), c.value) << c.text;
    // Accepts the main groups 0 to 15 alone: 100/0/1 parses as an address but is not one of these.
    ExpectAll("IsGroupAddress", IsGroupAddress,
              {{"1/2/3", true}, {"0/0/1", true}, {"100/0/1", false}, {"0/0/0", false}, {"", false}});
    // The counterpart for main groups 100 to 199. Middle groups reach 15 in the three-level form,
    // but the two-level form still ends at 2047.
    ExpectAll("IsInternalAddress", IsInternalAddress,
              {{"100/0/1", true}, {"100/9/1", true}, {"199/15/255", true}, {"150/2047", true},
               {"100/16/1", false}, {"100/1/256", false}, {"99/0/1", false}, {"1/2/3", false},
               {"100/2048", false}, {"100/x/1", false}, {"100", false}});

    // The two-level form is split into middle and sub: 515 = 2 * 256 + 3 gives 1/2/3, and 2047 = 7
    // * 256 + 255 gives 100/7/255. A middle group above 7 is kept as written and does not carry
    // over into the main group.
    struct Triple {
        const char* text;
        bool ok;
        TGroupAddress a;
    } triples[] = {
        {"1/2/3", true, {1, 2, 3}}, {"1/515", true, {1, 2, 3}}, {"100/9/1", true, {100, 9, 1}},
        {"101/1/1", true, {101, 1, 1}}, {"100/2047", true, {100, 7, 255}}, {"1/8/3", false, {}},
        {"0/0/0", false, {}}, {"", false, {}}, {"100/ 9/1", false, {}}, {"100/16/1", false, {}},
    };
    for (const auto& t : triples) {
        TGroupAddress a;
        EXPECT_EQ(ParseAddressTriple(t.text, a), t.ok) << t.text;
        // The output is compared after success alone; after a failure the test expects nothing of
        // it.
        if (t.ok) {
            EXPECT_EQ(a, t.a) << t.text;
        }
    }
}

TEST(Validators, AddressKeysNameTheSameGroupExactly)
{
    // The parsed number cannot tell all internal addresses apart: 100/9/5 and 101/1/5 both give
    // 207109, because 8 middle groups of 256 equal one main group. Code that compares addresses
    // needs the key, which keeps such pairs different and still treats 1/2/3 and 1/515 as one.
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"1/2/3", "1/515", true},     {"1/2/3", "1/2/3", true},      {"100/9/5", "100/9/5", true},
        {"100/9/5", "101/1/5", false}, {"100/15/255", "101/0/0", false}, {"100/8/0", "100/2048", false},
        {"100/7/255", "100/2047", true}, {"1/2/3", "101/2/3", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        // Just the first address has to be valid. The second may be refused, as 100/2048 is, and
        // then its negative key differs from the first one.
        EXPECT_GT(GroupAddressKey(c.a), 0);
        EXPECT_EQ(GroupAddressKey(c.a) == GroupAddressKey(c.b), c.same);
    }
    // The key uses the same error values as ParseGroupAddress, so two empty texts have equal keys.
    // Check the sign before comparing.
    EXPECT_EQ(GroupAddressKey(""), -1);
    EXPECT_EQ(GroupAddressKey("1/8/3"), -2);
    EXPECT_EQ(GroupAddressKey("100/2048"), -2);
}

TEST(Validators, PhysicalIpMacHost)
{
    // The value is area * 4096 + line * 256 + device: 1.1.10 gives 4096 + 256 + 10 = 4362. The
    // first two parts end at 15 and the last at 255. Here -1 is the result for empty and malformed
    // text alike.
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"1.1.10", 4362}, {"15.15.255", 65535}, {"16.0.0", -1}, {"0.16.0", -1}, {"0.0.256", -1},
                 {"1.1", -1}, {"1.1.1.1", -1}, {"a.b.c", -1}, {"", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(ParsePhysicalAddress(c.text), c.value) << c.text;
    // Exactly four parts from 0 to 255. A single 0 is fine, but 00 is not.
    ExpectAll("IsIPAddress", IsIPAddress,
              {{"192.168.0.1", true}, {"0.0.0.0", true}, {"255.255.255.255", true}, {"192.168.00.1", false},
               {"256.1.1.1", false}, {"1.2.3", false}, {"1.2.3.4.5", false}, {"1..3.4", false},
               {"1.2.3.-4", false}, {"1.2.3.1000", false}});
    // Twelve hex digits in either case, without separators.
    ExpectAll("IsMACAddress", IsMACAddress,
              {{"00a0B1c2D3e4", true}, {"00a0b1c2d3e", false}, {"00:a0:b1:c2", false}, {"00a0b1c2d3eg", false}});
    // An empty name passes this check, yet MarkEditHostName further down marks an empty field red.
    // The underscore is refused.
    ExpectAll("IsHostName", IsHostName,
              {{"", true}, {"server-1.local", true}, {"my_host", false}, {"a b", false}});
}

TEST(Validators, NamesDigitsAndFormats)
{
    // The single byte 0xE4 is a letter in Latin-1 but is refused, as is the blank.
    ExpectAll("IsProjectName", IsProjectName, {{"", true}, {"Demo_1-a", true}, {"Demo 1", false}, {"\xE4", false}});
    ExpectAll("IsIdentifier", IsIdentifier, {{"icon_2", true}, {"icon.2", false}});
    ExpectAll("IsIdentifier2", IsIdentifier2, {{"a-b_c", true}, {"a/b", false}});
    // The hyphen is allowed and the underscore is not, the reverse of what a caller may expect
    // from the identifier checks.
    ExpectAll("IsKeyName", IsKeyName, {{"key-1", true}, {"key_1", false}, {"", true}});
    // This check and IsDigits differ on the empty text: IsAllDigits accepts it and IsDigits does
    // not.
    ExpectAll("IsAllDigits", IsAllDigits, {{"", true}, {"0123", true}, {"12a", false}});
    ExpectAll("IsDigits", IsDigits, {{"", false}, {"0123", true}, {"-1", false}});
    // One star may stand in front, and at least one digit must follow it.
    ExpectAll("IsPhoneDigits", IsPhoneDigits,
              {{"*123", true}, {"5", true}, {"*", false}, {"12a", false}, {"", false}, {"1*2", false}});
    // '?' may stand in place of a digit and '*' may stand at the front, but at least one real
    // digit is required.
    ExpectAll("IsNumberPattern", IsNumberPattern,
              {{"12?4", true}, {"*1?", true}, {"???", false}, {"*", false}, {"1*", false}, {"", false}});
    // Digits must come in pairs, so "abc" fails on its length and "zz" on its characters.
    ExpectAll("IsHexEven", IsHexEven, {{"", true}, {"0aFF", true}, {"abc", false}, {"zz", false}});
    // Each percent sign must be followed by an accepted letter. A doubled or a final percent sign
    // is refused.
    ExpectAll("IsDateFormat", IsDateFormat,
              {{"log_%d.%m.%Y.txt", true}, {"plain", true}, {"%x", false}, {"end%", false}, {"%%", false},
               {"%H%M%S%w%W%j%y", true}});
    // The texts hold single backslashes at run time. A backslash must be followed by another one
    // or by x and two hex digits, so even a backslash with n is refused.
    ExpectAll("HasValidEscapes", HasValidEscapes,
              {{"plain", true}, {"a\\x41b", true}, {"a\\\\b", true}, {"end\\", false}, {"\\n", false},
               {"\\x4", false}});
    // Each line is a number or a range such as 1:5, then '=' and a text. Both kinds of line end
    // are accepted, and one bad line fails the whole list.
    ExpectAll("IsNumberMapList", IsNumberMapList,
              {{"1=on\r\n0=off", true}, {"1:5=low\n6:10=high", true}, {"", false}, {"1=a\nx=b", false},
               {"1 off", false}, {"1:x=a", false}});
    // Here the number stands on the right. "a=b=2.5" passes because the last '=' divides the line,
    // leaving 2.5 as the number.
    ExpectAll("IsKeyNumberList", IsKeyNumberList,
              {{"on=1\noff=0", true}, {"a=b=2.5", true}, {"on=x", false}, {"", false}, {"on", false}});
}

TEST(KeyFilter, Characters)
{
    // '\0' means that the character is dropped. The failure message shows the code, since line
    // ends would not be readable there.
    for (char c : std::string("|\"'\\\r\n"))
        EXPECT_EQ(FilterKeyChar(c), '\0') << int(c);
    for (char c : std::string("/;a\xE4\xFC Z9"))
        EXPECT_EQ(FilterKeyChar(c), c) << int(c);
    // The extra characters add to the fixed set and do not replace it, so '|' is dropped even when
    // the extra text names just '#'.
    EXPECT_EQ(FilterKeyCharExtra('#', "#;"), '\0');
    EXPECT_EQ(FilterKeyCharExtra('a', "#;"), 'a');
    EXPECT_EQ(FilterKeyCharExtra('|', "#"), '\0');
    EXPECT_TRUE(CharInText('b', "abc"));
    EXPECT_FALSE(CharInText('d', "abc"));
    EXPECT_EQ(FilterText("a|b\"c'd\\e\rf", ""), "abcdef");
}

TEST(KeyFilter, EveryWayOfEnteringTextIsFiltered)
{
    // Each way reaches the field by a different route in Qt, and key events alone would miss
    // setText, paste and insert.
    enum How { Typed, SetText, Pasted, Inserted };
    struct Case {
        const char* name;
        How how;
        const char* extra;
        QString input;
        QString result;
    } cases[] = {
        {"typed", Typed, "", "a|b\"c'd\\e", "abcde"},
        {"setText", SetText, "", "x|y\\z", "xyz"},
        {"pasted", Pasted, "", "p|a\"s'te\\d", "pasted"},
        {"pasted line break", Pasted, "", "one\rtwo", "onetwo"},
        {"inserted", Inserted, "", "in|s", "ins"},
        {"extra characters typed", Typed, "#", "a#b", "ab"},
        {"extra characters pasted", Pasted, "#", "a#b|c", "abc"},
        {"umlauts stay", Pasted, "", QString::fromUtf8("Küche/Bad;1"), QString::fromUtf8("Küche/Bad;1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit edit;
        InstallKeyFilter(&edit, c.extra);
        QString seen;
        // Connected after the filter is installed. It keeps the text of the latest signal, so the
        // last thing a listener was told must be the filtered text.
        QObject::connect(&edit, &QLineEdit::textChanged, [&](const QString& t) { seen = t; });
        switch (c.how) {
        case Typed: QTest::keyClicks(&edit, c.input); break;
        case SetText: edit.setText(c.input); break;
        case Pasted:
            QApplication::clipboard()->setText(c.input);
            // Some platforms have no working clipboard. GTEST_SKIP leaves the whole test function,
            // so the rows after this one do not run there either.
            if (QApplication::clipboard()->text() != c.input)
                GTEST_SKIP() << "no clipboard on this platform";
            edit.paste();
            break;
        case Inserted: edit.insert(c.input); break;
        }
        EXPECT_EQ(edit.text(), c.result);
        EXPECT_EQ(seen, c.result); // listeners never see the forbidden characters
    }
}

TEST(KeyFilter, CursorStaysWherePastedTextEnds)
{
    QLineEdit edit;
    InstallKeyFilter(&edit);
    edit.setText("abcd");
    edit.setCursorPosition(2);
    // The insertion at position 2 keeps two of its three characters, so the cursor belongs at 2 +
    // 2 = 4. Counting the dropped '|' would give 5, and rewriting the text without care would send
    // the cursor to the end.
    edit.insert("x|y");
    EXPECT_EQ(edit.text(), "abxycd");
    EXPECT_EQ(edit.cursorPosition(), 4);

    QLineEdit preset;
    preset.setText("old|text");
    InstallKeyFilter(&preset); // a text that was there before is filtered too
    EXPECT_EQ(preset.text(), "oldtext");

    QComboBox combo;
    // A combo box has a line edit only while it is editable, so this must come before the filter
    // is installed.
    combo.setEditable(true);
    InstallKeyFilter(&combo);
    QTest::keyClicks(combo.lineEdit(), "c|o'mbo");
    EXPECT_EQ(combo.currentText(), "combo");
}

TEST(Markers, ColourFollowsTheCheck)
{
    using Marker = std::function<void(QWidget*)>;
    // An empty field is left unmarked by the number, integer and range markers, but is marked by
    // those for IP address, group address, number list and host name. For addresses, mode 0 takes
    // both kinds, mode 1 refuses the internal one and mode 2 the bus one.
    struct Case {
        const char* name;
        // std::function holds plain marker functions as well as the lambdas that add bounds or a
        // mode.
        Marker mark;
        const char* text;
        bool red;
    } cases[] = {
        {"number ok", MarkEditNumber, "1.5", false},
        {"number bad", MarkEditNumber, "1,5", true},
        {"number empty", MarkEditNumber, "", false},
        {"integer bad", MarkEditInteger, "1.5", true},
        {"integer empty", MarkEditInteger, "", false},
        {"range 0..0 refuses 3", [](QWidget* e) { MarkEditIntRange(e, 0, 0); }, "3", true},
        {"range 1..10", [](QWidget* e) { MarkEditIntRange(e, 1, 10); }, "10", false},
        {"range empty", [](QWidget* e) { MarkEditIntRange(e, 1, 10); }, "", false},
        {"at least 0", [](QWidget* e) { MarkEditIntAtLeast(e, 0); }, "3000", false},
        {"ip ok", MarkEditIPAddress, "10.0.0.1", false},
        {"ip empty", MarkEditIPAddress, "", true},
        {"address mode 0 internal", [](QWidget* e) { MarkEditAddress(e, 0); }, "100/9/1", false},
        {"address mode 0 bus", [](QWidget* e) { MarkEditAddress(e, 0); }, "1/2/3", false},
        {"address mode 1 internal", [](QWidget* e) { MarkEditAddress(e, 1); }, "100/0/1", true},
        {"address mode 2 bus", [](QWidget* e) { MarkEditAddress(e, 2); }, "1/2/3", true},
        {"address mode 3", [](QWidget* e) { MarkEditAddress(e, 3); }, "1/2/3", true},
        {"address empty", [](QWidget* e) { MarkEditAddress(e, 0); }, "", true},
        {"number list", MarkEditNumberList, "1,2", false},
        {"number list empty", MarkEditNumberList, "", true},
        {"all digits", MarkEditAllDigits, "12", false},
        {"ntp", MarkEditNtpTime, "02:00", true},
        {"digits", MarkEditDigits, "1a", true},
        {"date format", MarkEditDateFormat, "%d", false},
        {"phone", MarkEditPhone, "*12", false},
        {"key name", MarkEditKeyName, "a_b", true},
        {"identifier", MarkEditIdentifier, "a_b", false},
        {"identifier2", MarkEditIdentifier2, "a b", true},
        {"project name", MarkEditProjectName, "Demo", false},
        {"mac", MarkEditMAC, "001122334455", false},
        {"physical", MarkEditPhysAddress, "0.0.0", true},
        {"physical ok", MarkEditPhysAddress, "1.1.1", false},
        {"host", MarkEditHostName, "a.b", false},
        {"host empty", MarkEditHostName, "", true},
        {"hex", MarkEditHex, "abc", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new field for each row, so no colour is carried over from the row before.
        QLineEdit edit;
        edit.setText(c.text);
        c.mark(&edit);
        EXPECT_EQ(IsEditMarkedInvalid(&edit), c.red);
        // The query and the visible text colour have to agree, both when marked and when not.
        EXPECT_EQ(edit.palette().color(QPalette::Text) == QColor(Qt::red), c.red);
    }
    // The colour follows the typing.
    QLineEdit edit;
    QObject::connect(&edit, &QLineEdit::textChanged, [&] { MarkEditIPAddress(&edit); });
    // Three parts are not yet an address, so the field is red; the ".1" typed below completes it
    // and must take the colour away.
    QTest::keyClicks(&edit, "10.0.0");
    EXPECT_TRUE(IsEditMarkedInvalid(&edit));
    QTest::keyClicks(&edit, ".1");
    EXPECT_FALSE(IsEditMarkedInvalid(&edit));
    // Other controls are left alone.
    QLabel label("x");
    MarkEditNumber(&label);
    EXPECT_FALSE(IsEditMarkedInvalid(&label));
}

class QuickEntry : public ::testing::Test {
protected:
    // Fields are split at '|' and counted from 0: the line type is 0, the id 1, the path 2, the
    // data type 3 and the address 14. The header line, the blank line and the page line are there
    // to be passed over.
    std::vector<std::string> lines = {
        "10001|0|demo",
        "11002|5|Floor\\Light kitchen|1|x|x|x|x|x|x|x|x|x|x|1/2/3",
        "",
        "11002|6|Blind|5|x|x|x|x|x|x|x|x|x|x|1/2/4",
        "11001|7|Internal high|9|x|x|x|x|x|x|x|x|x|x|100/9/1",
        "11001|8|Internal next|9|x|x|x|x|x|x|x|x|x|x|101/1/1",
        "11002|9|Second with 1/2/3|1|x|x|x|x|x|x|x|x|x|x|1/2/3",
        "18001|10|Page|1|x|x|x|x|x|x|x|x|x|x|1/2/5",
    };
    TLinesAddressSource source{lines};
    QLineEdit edit;
    QLabel caption;
    QPushButton tag;
    // The source is registered as a pointer outside the fixture. TearDown must clear it, because
    // the fixture's source is destroyed after each test.
    void SetUp() override { SetAddressObjectSource(&source); }
    void TearDown() override { SetAddressObjectSource(nullptr); }
};

TEST_F(QuickEntry, LookupCases)
{
    struct Case {
        const char* typed;
        // The data types allowed; an empty list allows any.
        std::vector<int> types;
        bool chosen;
        int id;
        const char* caption;
    } cases[] = {
        {"1/2/3", {}, true, 5, "Light kitchen"},  // the first of two with that address
        {"1/515", {}, true, 5, "Light kitchen"},  // two-level form of the same address
        {"1/2/4", {1, 5}, true, 6, "Blind"},
        {"1/2/4", {1}, false, 0, ""},             // data type not allowed
        {"1/2/3", {7}, false, 0, ""},             // the first object decides
        {"100/9/1", {}, true, 7, "Internal high"}, // middle group above 7
        {"101/1/1", {}, true, 8, "Internal next"},
        {"1/2/5", {}, false, 0, ""},              // not a communication object
        {"1/2/9", {}, false, 0, ""},
        {"garbage", {}, false, 0, ""},
        {"", {}, false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The outputs are reset before each row, so a refused lookup must show 0 and an empty
        // caption instead of the previous object.
        caption.clear();
        SetWidgetTag(&tag, 0);
        edit.setText(c.typed);
        EXPECT_EQ(LookupObjectByAddress(&edit, &caption, &tag, c.types, false), c.chosen);
        EXPECT_EQ(WidgetTag(&tag), c.id);
        // The caption is the last part of the path: "Floor\Light kitchen" gives "Light kitchen".
        EXPECT_EQ(FromQ(caption.text()), c.caption);
        // The field is emptied whether or not an object was found.
        EXPECT_TRUE(edit.text().isEmpty());
    }
    // The lookup has to split lines at '|', so the shared delimiter is checked here as well.
    SetTokenDelimiter(';');
    edit.setText("1/2/3");
    LookupObjectByAddress(&edit, &caption, &tag, {}, false);
    EXPECT_EQ(TokenDelimiter(), ';');
    SetTokenDelimiter(',');
}

TEST_F(QuickEntry, TypingWithBlanksAndEnterPicksTheObject)
{
    TAddressEditLink link;
    link.edit = &edit;
    link.caption = &caption;
    link.tagButton = &tag;
    // Mode 1 turns a blank, a dot or a comma into '/', so an address can be typed without reaching
    // for the slash.
    link.mode = 1;
    link.dataTypes = {1};
    InstallAddressEdit(link);
    QTest::keyClicks(&edit, "1 2.3");
    EXPECT_EQ(edit.text(), "1/2/3");
    // Return starts the lookup. Object 5 has data type 1, which the link allows, so its id goes to
    // the tag button and the field is emptied.
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(WidgetTag(&tag), 5);
    EXPECT_EQ(FromQ(caption.text()), "Light kitchen");
    EXPECT_TRUE(edit.text().isEmpty());

    QApplication::clipboard()->setText("1,2,4|");
    // Without a clipboard just this part is left out and the checks below still run. Pasted text
    // gets the same replacements as typed text, and the '|' is dropped.
    if (QApplication::clipboard()->text() == "1,2,4|") {
        edit.paste();
        EXPECT_EQ(edit.text(), "1/2/4");
    }
    // The return value is the character to enter, with '\0' for none. Mode 0 leaves the dot alone
    // but still drops the forbidden '|'.
    EXPECT_EQ(AddressEditKeyPress('.', 1, &edit, {}, &tag, &caption), '/');
    EXPECT_EQ(AddressEditKeyPress('.', 0, &edit, {}, &tag, &caption), '.');
    EXPECT_EQ(AddressEditKeyPress('|', 0, &edit, {}, &tag, &caption), '\0');
}

TEST_F(QuickEntry, EnterAndExitHandleTheDefaultButton)
{
    QPushButton ok;
    ok.setDefault(true);
    // Entering remembers field number 3 and takes the default state from the button, since Return
    // in a dialog would otherwise press it. AddressEditExit gives that state back.
    AddressEditEnter(3, &edit, &ok);
    EXPECT_EQ(RememberedAddressField(), 3);
    EXPECT_FALSE(ok.isDefault());
    edit.setText("1/2/4");
    EXPECT_TRUE(AddressEditExit(3, &ok, 1, {}, &tag, &caption, &edit));
    EXPECT_TRUE(ok.isDefault());
    EXPECT_EQ(WidgetTag(&tag), 6);
    // Leaving a field other than the one entered last empties it.
    edit.setText("1/2/3");
    // Field 4 is not the remembered 3, so no lookup takes place and the tag keeps the 6 found
    // before.
    EXPECT_FALSE(AddressEditExit(4, &ok, 1, {}, &tag, &caption, &edit));
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_EQ(WidgetTag(&tag), 6);
    // Mode 0 does not look up on leaving.
    edit.setText("1/2/3");
    EXPECT_FALSE(AddressEditExit(3, &ok, 0, {}, &tag, &caption, &edit));
    EXPECT_EQ(edit.text(), "1/2/3");
}

} // namespace
} // namespace qz
