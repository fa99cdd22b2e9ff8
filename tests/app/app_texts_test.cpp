// The application object's texts, message boxes, project-name question and
// type captions.
#include "apptest.h"
#include "core/app/qz2app.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

using namespace qz;

namespace {

// The blanks around the words test the trimming, the month list is one field joined by '|', and
// the error message stands outside the windows. The UTF-8 umlaut has to come back as a single
// Windows-1252 byte.
const char* kXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<language><windows>
<window id="word">
<field id="yes"> Ja </field>
<field id="no">Nein  </field>
<field id="copy">  Kopie </field>
<field id="text">Text</field>
<field id="ipport">Port</field>
<field id="month">Januar|Februar|März</field>
</window>
<window id="msg">
<field id="a">Text A</field>
<field id="b.c">Text B.C</field>
<field id="fmt">Wert %d von %s</field>
<field id="proj_wrong_name">Falscher Name.%sNeu.</field>
<field id="proj_exist">Gibt es schon.</field>
</window>
<window id="visu"><field id="wincaption">Visualisierung</field></window>
<window id="syslist"><field id="root_debug">Debugliste</field></window>
<window id="archive"><field id="wincaption">Datenarchive</field></window>
</windows><errors><msg id="7">Fehler sieben</msg></errors></language>)";

// Keys of the test's own language text, held in variables so that the scan
// of the sources for literal message keys does not take them for real ones.
const std::string kA = "msg.a", kBC = "msg.b.c", kFmt = "msg.fmt";
// GetTextFmt takes window and field apart, unlike the dotted keys above.
const std::string kMsg = "msg", kFmtKey = "fmt";

// Gives each test an object of its own, so words cached in one test cannot show up in another.
TQz2App MakeApp()
{
    TQz2App app;
    app.Lang.ReadXml(kXml);
    return app;
}

} // namespace

TEST(AppTexts, GetTextByKeySplitsAtTheFirstDot)
{
    TQz2App app = MakeApp();
    struct Case { const char* key; const char* text; } cases[] = {
        {"msg.a", "Text A"},
        {"MSG.A", "Text A"},        // ids ignore case
        {"msg.b.c", "Text B.C"},    // the second dot belongs to the key
        {"msg", ""},                // no dot
        {".a", ""},
        {"msg.", ""},
        {"nosuch.a", ""},
    };
    // The key in the failure text tells which case broke, as the loop goes on after a mismatch.
    for (const auto& c : cases)
        EXPECT_EQ(app.GetTextByKey(c.key), c.text) << c.key;
    // The arguments fill the placeholders in order: 3 goes to %d and "vier" to %s.
    EXPECT_EQ(app.GetTextFmt(kMsg, kFmtKey, 3, "vier"), "Wert 3 von vier");
    EXPECT_EQ(app.GetTextFmt(kMsg, kFmtKey), "Wert %d von %s"); // missing arguments do no harm
    EXPECT_EQ(app.GetErrorText(7), "Fehler sieben");
    // An unknown number yields an empty text, not an exception.
    EXPECT_EQ(app.GetErrorText(8), "");
}

TEST(AppTexts, WordsAreTrimmedCachedAndYesNoSharesTheCache)
{
    TQz2App app = MakeApp();
    // Yes/No first: trimmed all the same, and GetWord then agrees.
    EXPECT_EQ(app.GetYesNoText(true), "Ja");
    EXPECT_EQ(app.GetYesNoText(false), "Nein");
    // Word numbers start at 1: here 1 is "yes", 3 is "copy" and 4 is "no_selection".
    EXPECT_EQ(app.GetWord(1), "Ja");
    EXPECT_EQ(app.GetWord(3), "Kopie");
    EXPECT_EQ(app.GetWord(4), ""); // no_selection is absent

    // A fetched word stays; an empty one is fetched again.
    app.Lang = TMyLang();
    // A second language text with other words shows what comes from the cache: "copy" now reads
    // "Anders", and "no_selection" exists for the first time.
    app.Lang.ReadXml(R"(<language><windows><window id="word">
        <field id="copy">Anders</field><field id="no_selection">(keine)</field>
        </window></windows></language>)");
    // A fresh look-up would give "Anders" here.
    EXPECT_EQ(app.GetWord(3), "Kopie");
    EXPECT_EQ(app.GetWord(4), "(keine)");

    // 0 and 28 lie just outside the valid numbers 1 to 27. Unlike a missing text, a wrong number
    // is a programming error and throws.
    EXPECT_THROW(app.GetWord(0), std::out_of_range);
    EXPECT_THROW(app.GetWord(28), std::out_of_range);
    EXPECT_EQ(app.WordKey(27), "for");
    EXPECT_EQ(app.WordKey(16), "decimal1");
}

TEST(AppTexts, MonthNamesAndTheDelimiterIsPutBack)
{
    TQz2App app = MakeApp();
    // A delimiter other than the '|' of the month list, so the last check can tell whether
    // GetMonthName restored the caller's setting.
    SetTokenDelimiter(',');
    EXPECT_EQ(app.GetMonthName(3), "M\xE4rz"); // Windows-1252
    EXPECT_EQ(app.GetMonthName(1), "Januar");
    // The list has three entries; month 4 finds none and gives an empty name.
    EXPECT_EQ(app.GetMonthName(4), "");
    EXPECT_EQ(TokenDelimiter(), ',');
}

TEST(AppTexts, MessageBoxesUseTheKindsAndTheTitle)
{
    TQz2App app = MakeApp();
    app.SetTitle("Titel");
    ScriptedUi ui;
    UiScope scope(ui);
    // Every box takes the next answer, the information box too.
    ui.messageAnswers = {MsgResult::Ok, MsgResult::Yes, MsgResult::No, MsgResult::Ok, MsgResult::Yes, MsgResult::No, MsgResult::Ok};

    // The seven answers are used up in order: Ok for this box, Yes and No for the two questions,
    // Ok (read as Cancel) and Yes for the three-way ones, No for the warning and the last Ok for
    // the formatted message.
    app.ShowMsg(kA);
    EXPECT_TRUE(app.AskYesNo(kA));
    EXPECT_FALSE(app.AskYesNo(kA));
    EXPECT_EQ(app.AskYesNoCancel(kA), MsgResult::Cancel); // anything else than Yes/No
    EXPECT_EQ(app.AskYesNoCancel(kA), MsgResult::Yes);
    EXPECT_FALSE(app.AskWarningFmt(kFmt, 1, "x"));
    app.ShowMsgFmt(kFmt, 2, "y");

    // Stops the test on a wrong count, because the loop below reads calls 0 to 6.
    ASSERT_EQ(ui.calls.size(), 7u);
    MsgKind kinds[] = {MsgKind::Info, MsgKind::Confirm, MsgKind::Confirm, MsgKind::ConfirmCancel,
                       MsgKind::ConfirmCancel, MsgKind::Warning, MsgKind::Info};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(ui.calls[i].kind, kinds[i]) << i;
        EXPECT_EQ(ui.calls[i].caption, "Titel") << i;
    }
    EXPECT_EQ(ui.calls[5].text, "Wert 1 von x");
    EXPECT_EQ(ui.calls[6].text, "Wert 2 von y");

    // AskText: caption and prompt from the keys; Cancel gives the default.
    EXPECT_EQ(app.AskText(kA, kBC, "vor"), "vor");
    // No input answer was scripted, which counts as Cancel, yet the question was still recorded
    // with its caption and prompt.
    EXPECT_EQ(ui.calls.back().caption, "Text A");
    EXPECT_EQ(ui.calls.back().text, "Text B.C");
    ui.inputAnswers = {"neu"};
    EXPECT_EQ(app.AskText(kA, kBC, "vor"), "neu");

    // This message has both languages built in, so it can be shown even when the missing file is
    // the language file; the test's texts contain no such entry.
    app.ShowFileNotFound("dat/x.txt");
    EXPECT_EQ(ui.calls.back().text,
              "System-Fehler: Datei dat/x.txt nicht gefunden.\nSystem error: File dat/x.txt not found.");
}

TEST(AppTexts, AskNewProjectName)
{
    qztest::TempProgramFolder folder;
    // Makes "demo" a project name that is already taken.
    folder.Write("proj/demo.qz3", "x");
    TQz2App app = MakeApp();
    // A blank, an umlaut and a slash are refused, while letters, digits, '_' and '-' pass. The %s
    // in the language text turns into a line break, so "Falscher Name.%sNeu." is shown on two
    // lines. Cancel and an empty answer both end without a message.
    struct Case {
        const char* answer; // nullptr: Cancel
        const char* result;
        const char* message; // nullptr: none
    } cases[] = {
        {nullptr, "", nullptr},
        {"", "", nullptr},
        {"mein projekt", "", "Falscher Name.\r\nNeu."},
        {"n\xE4me", "", "Falscher Name.\r\nNeu."},
        {"a/b", "", "Falscher Name.\r\nNeu."},
        {"demo", "", "Gibt es schon."},
        {"DEMO", "", "Gibt es schon."}, // the file system of the data is case-blind
        {"Neu_1-b", "Neu_1-b", nullptr},
    };
    for (const auto& c : cases) {
        // A fresh script for each case, so that the counts below belong to one question.
        ScriptedUi ui;
        UiScope scope(ui);
        if (c.answer)
            ui.inputAnswers = {c.answer};
        EXPECT_EQ(app.AskNewProjectName(), c.result) << (c.answer ? c.answer : "cancel");
        // A refused name is not asked for again: the function reports it and returns empty.
        EXPECT_EQ(ui.CountCalls("input"), 1);
        EXPECT_EQ(ui.CountCalls("message"), c.message ? 1 : 0) << (c.answer ? c.answer : "cancel");
        // The count is tested again because a failed EXPECT does not stop the case, and the last
        // call would then be the input question.
        if (c.message && ui.CountCalls("message")) {
            EXPECT_EQ(ui.calls.back().text, c.message);
        }
    }
}

TEST(AppTexts, TypeCaptions)
{
    TQz2App app = MakeApp();
    EXPECT_EQ(app.GetTypeCaption(16201), ""); // data points have no caption of their own
    EXPECT_EQ(app.GetTypeCaption(0), "");
    EXPECT_EQ(app.GetTypeCaption(16202), "Datenarchive");
    EXPECT_EQ(app.GetTypeCaption(16513), "Debugliste");
    EXPECT_EQ(app.GetTypeCaption(18010), "Visualisierung");
    // Built from two texts, the window caption of "visu" and the word "text", joined by " / ".
    EXPECT_EQ(app.GetTypeCaption(18005), "Visualisierung / Text");
    // This caption comes from the word list (field "ipport"), not from a window caption.
    EXPECT_EQ(app.GetTypeCaption(89002), "Port");
}

// Every line type of the caption table has its text in the shipped language file.
TEST(AppTexts, ShippedLanguageFileHasEveryTypeCaptionAndWord)
{
    TQz2App app;
    app.Lang.ReadFile(std::string(QZ_SOURCE_DIR) + "/dist/dat/lang.xml");
    // A list of the test's own: a line type added to the caption table is covered only once it is
    // entered here too.
    const int types[] = {10001, 10021, 10022, 99001, 10015, 10016, 10017, 10018, 10019, 11001, 11002,
                         11101, 12001, 12201, 13001, 14010, 14020, 14030, 14031, 15000, 15001, 15002,
                         16100, 16200, 16202, 16203, 16300, 16301, 16302, 16304, 16400, 16402, 16404,
                         16511, 16513, 16521, 16523, 16531, 16533, 16600, 16601, 16603, 17101, 17201,
                         17301, 17401, 17501, 17502, 18001, 18010, 18002, 18005, 18006, 18007, 19001,
                         19101, 19201, 20000, 20100, 20101, 20106, 20107, 20109, 20300, 21001, 22000,
                         22100, 22500, 22501, 22600, 22700, 23000, 23100, 23200, 24000, 24100, 24200,
                         25001, 25002, 89001, 89002, 89003, 89004};
    for (int t : types)
        EXPECT_FALSE(app.GetTypeCaption(t).empty()) << t;
    // Words count from 1, so the last number is kWordCount itself. The key is printed since an
    // empty word says nothing about which one is missing.
    for (int n = 1; n <= TQz2App::kWordCount; ++n)
        EXPECT_FALSE(app.GetWord(n).empty()) << app.WordKey(n);
    for (int m = 1; m <= 12; ++m)
        EXPECT_FALSE(app.GetMonthName(m).empty()) << m;
    for (const char* key : {"msg.proj_new_caption", "msg.proj_new_prompt", "msg.proj_wrong_name",
                            "msg.proj_exist", "msg.logic_err_id", "qzhelp.wincaption"})
        EXPECT_FALSE(app.GetTextByKey(key).empty()) << key;
    // The free function has to agree with the global application object, not with the local one
    // filled above.
    EXPECT_EQ(YesNoText(true), App().GetYesNoText(true));
}
