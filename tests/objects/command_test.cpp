// The command editor: every command type loads and rebuilds its stored line,
// the shown texts, the type list without 14-byte texts and the OK checks.
#include "objects/objectstest.h"

#include "editors/objects/formbefehle.h"
#include "editors/objects/objectslauncher.h"
#include "forms/validators.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace qz;

// Feeds stored command lines to the command editor and reads them back with BuildLine, CheckInput
// and the project's own command text. SetUp fills the project with one record of each kind a
// command can point to, and the case tables refer to these records by id, so changing an id or a
// format there changes the meaning of many cases. Tests on loading and checking use the window
// directly; the last one goes through the launchers, where the modal hook plays the user.
class CommandTest : public qztest::ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        // Field 4 is the format: 0, 10, 13 and 5 for objects 10 to 13. Fields 6 and 7 are the
        // range, so object 13 ends at 100, which the clamp test relies on.
        add("11002|10|Licht\\Lampe|0|0|0|1|0||OBJ10|OBJ10|||1|1/2/3|0|0|0|1|0|0");
        add("11002|11|Texte\\Anzeige|10||||||||||1|1/2/4|0|0|0|1|0|0");
        add("11002|12|Dimmer|13|0|0|1|0||||||1|1/2/5|0|0|0|1|0|0");
        add("11002|13|Zweites|5|0|0|100|0||||||1|1/2/6|0|0|0|1|0|0");
        add("11101|20|Meldung 14");
        add("19001|30|Ablauf A");
        add("19101|31|Szene B");
        add("16100|32|Kameraarchiv C");
        add("16200|33|Datenarchiv D");
        add("16202|34|33|Mail aus D");
        add("23000|35|Empfänger E");
        add("16300|36|Meldearchiv F");
        add("16301|37|36|Meldung G");
        add("15000|38|Kamera H");
        add("15002|39|38|FTP aus H");
        add("24100|40|SMS-Alarm I");
        add("23100|41|SMS-Gruppe J");
        add("22500|42|x|x|Telegramm K");
        add("22650|43|x|x|Rechner L");
        add("18001|44|x|Seite M");
        // With this flag set the type list includes type 6; one test clears it to see the shorter
        // list.
        Project().Text14Flag = true;
        Project().UpdateAllRefs();
    }
    // Nothing is edited between loading and building, so any difference is a field the window lost
    // or rewrote.
    static std::string roundTrip(const std::string& line, TFBefehle& f)
    {
        f.LoadLineText(line);
        return f.BuildLine();
    }
};

TEST_F(CommandTest, EveryTypeRebuildsItsStoredLineAndShowsItsText)
{
    struct Case {
        std::string line;
        int type;
        std::string shown; // a part of the shown text
    };
    // Field 4 holds the command type. In a 14011 line its data follow at once; a 19002 line has
    // three owner fields in between: in "19002|30|0|2|3723|1|60|32" type 2 is followed by 3723, 1
    // and 60, and only 32 is the command's record. Ids 77 and 78 exist nowhere in the project and
    // must still come back unchanged. "Empf" stops before the umlaut, so the search does not
    // depend on its encoding.
    const Case cases[] = {
        {"14011|5|1|0|10|0|42|1", 0, "Lampe, 1/2/3"},
        {"14011|5|1|0|10|1|13|1", 0, "Zweites"},
        {"14011|5|1|0|10|3||1", 0, "Lampe"},
        {"14011|5|1|0|11|0|Hallo Welt|11", 0, "Hallo Welt"},
        {"14011|5|1|1|0|33|35|34", 1, "Mail aus D"},
        {"14011|5|1|1|5|77|35|77", 1, "Empf"},
        {"14011|5|1|2|32", 2, "Kameraarchiv C"},
        {"14011|5|1|3|33|0|0", 3, "Datenarchiv D"},
        {"14011|5|1|3|36|1|37", 3, "Meldung G"},
        {"14011|5|1|4|0|38|39", 4, "FTP aus H"},
        {"14011|5|1|4|2|78|78", 4, "Buddy"},
        {"14011|5|1|5", 5, "Datum"},
        {"14011|5|1|6|11|0|0|Willkommen|0", 6, "Willkommen"},
        {"14011|5|1|6|11|1|20||13", 6, "Meldung 14"},
        {"14011|5|1|7|30|1", 7, "Ablauf A"},
        {"14011|5|1|8|31|4", 8, "Szene B"},
        {"14011|5|1|9|44|", 9, "Seite M"},
        {"14011|5|1|10|1|40|41", 10, "SMS-Alarm I"},
        {"14011|5|1|11|0|42|0", 11, "Telegramm K"},
        {"14011|5|1|12|12|2|6", 12, "Stufe 7"},
        {"14011|5|1|13|1.3.6.1|10|2.5", 13, "1.3.6.1"},
        {"14011|5|1|14|43", 14, "Rechner L"},
        {"14011|5|1|15", 15, "Bus"},
        {"14011|5|1|16", 16, "Server"},
        // Owner fields before the command data.
        {"19002|30|0|12|12|1|3|12|1|3", 12, "heller"},
        {"19002|30|0|2|3723|1|60|32", 2, "Kameraarchiv C"},
        {"18003|50|2|5|1234", 5, "Datum"},
        {"25003|51|0|16|0815", 16, "Server"},
    };
    for (const Case& c : cases) {
        // A new window for each case keeps widget contents of the previous line from hiding a
        // field that was not loaded.
        TFBefehle f;
        EXPECT_EQ(roundTrip(c.line, f), c.line);
        EXPECT_EQ(f.CommandType(), c.type) << c.line;
        const std::string shown = Project().GetCommandText(c.line);
        EXPECT_NE(shown.find(c.shown), std::string::npos) << c.line << " shows " << shown;
        EXPECT_NE(shown, App().GetWord(5)) << c.line;
    }
    // The panel of each type.
    TFBefehle f;
    f.LoadLineText("14011|5|1|12|12|0|0");
    EXPECT_EQ(f.pcPanels->currentWidget(), f.pnDim);
    f.LoadLineText("14011|5|1|15");
    EXPECT_EQ(f.pcPanels->currentWidget(), f.pnNoData);
    // The stored step is the list index, so a stored 6 reads "7", as in "Stufe 7" above.
    EXPECT_EQ(f.cbDimStep->itemText(6), "7");
}

TEST_F(CommandTest, StoredTypesAreNeverShownOrWrittenAsAnotherType)
{
    Project().Text14Flag = false;
    TFBefehle f;
    f.LoadLineText("14011|5|1|7|30|0");
    EXPECT_EQ(f.cbTyp->count(), 16);
    // Without type 6 the later types move up by one: type 7 sits at index 6. Taking the index for
    // the type would write 6 here.
    EXPECT_EQ(f.cbTyp->currentIndex(), 6);
    EXPECT_EQ(f.BuildLine(), "14011|5|1|7|30|0");

    // A 14-byte text command is one: the project now knows 14-byte texts.
    f.LoadLineText("14011|5|1|6|11|0|0|Abc|0");
    EXPECT_TRUE(Project().Text14Flag);
    EXPECT_EQ(f.cbTyp->count(), 17);
    EXPECT_EQ(f.CommandType(), 6);
    EXPECT_EQ(f.BuildLine(), "14011|5|1|6|11|0|0|Abc|0");

    // A type this version does not know stays as it is.
    for (const char* unknown : {"14011|5|1|42|7|x|y", "14011|5|1|abc|1"}) {
        // One type is a number outside the list, the other no number at all; both lines must come
        // back as they were and pass the OK check.
        f.LoadLineText(unknown);
        EXPECT_EQ(f.BuildLine(), unknown);
        EXPECT_EQ(f.CheckInput(), "");
    }
}

TEST_F(CommandTest, OkChecksInOrder)
{
    struct Case {
        std::string line;
        std::string key;
    };
    // The mail command below names existing records, so this flag alone makes it fail.
    Project().EmailFlag = false;
    // CheckInput gives the key of a message, or an empty text when the line may be stored. The
    // same kind of entry can pass or fail by object: "1x" is refused for object 10 of format 0,
    // while object 11 takes any words. For the random time, 30 against a time of 20 is refused, 20
    // against 20 passes.
    const Case cases[] = {
        {"19002|30|0|0|0|0|0", "cmd.err_nocobj"},         // a new sequence step
        {"14011|5|1|0|11|2|x|11", "cmd.err_14btype"},
        {"14011|5|1|0|11|0|not a number|11", ""},
        {"14011|5|1|0|10|0|1x|1", "cmd.err_val"},
        {"14011|5|1|0|10|1|0|1", "cmd.err_nocobj"},
        {"14011|5|1|1|0|33|35|34", "cmd.err_nosmtp"},
        {"14011|5|1|6|11|1|0||0", "cmd.err_text14"},
        {"14011|5|1|6|11|0|0||0", "cmd.err_text14stat"},
        {"14011|5|1|9|44|", "cmd.msg_no_client"},
        {"14011|5|1|12|10|0|0", "cmd.err_dimformat"},    // the dimming object must be one
        {"14011|5|1|12|12|0|0", ""},
        {"19002|30|0|5|20|1|30", "cmd.err_seqrndtime"},
        {"19002|30|0|5|20|1|20", ""},
        {"19002|30|0|5|20|1|0123", "cmd.err_seqrand"},
        {"25003|51|0|5|x", "cmd.err_agfeonum"},
    };
    for (const Case& c : cases) {
        TFBefehle f;
        f.LoadLineText(c.line);
        EXPECT_EQ(f.CheckInput(), c.key) << c.line;
    }
}

TEST_F(CommandTest, QuickEntriesTakeTheFirstObjectOfTheAddressOfAnyFormat)
{
    TFBefehle f;
    f.LoadLineText("14011|5|1|12|0|0|0");
    f.editDimFastObj->setText("1/2/3"); // a 1-bit object: the quick entry takes it too
    QTest::keyClick(f.editDimFastObj, Qt::Key_Return);
    // The button's tag holds the chosen object's id. The format is not looked at here; CheckInput
    // refuses object 10 later with cmd.err_dimformat.
    EXPECT_EQ(WidgetTag(f.btnDimObj), 10);
    EXPECT_TRUE(f.editDimFastObj->text().isEmpty());
    f.editDimFastObj->setText("1/9/9"); // no such address
    QTest::keyClick(f.editDimFastObj, Qt::Key_Return);
    // An unknown address leaves the earlier choice in place.
    EXPECT_EQ(WidgetTag(f.btnDimObj), 10);
    f.editDimFastObj->setText("1/2/5");
    QTest::keyClick(f.editDimFastObj, Qt::Key_Return);
    EXPECT_EQ(WidgetTag(f.btnDimObj), 12);

    f.LoadLineText("14011|5|1|6|0|0|0|x|0");
    f.editTxt14FastCObj->setText("1/2/3");
    QTest::keyClick(f.editTxt14FastCObj, Qt::Key_Return);
    EXPECT_EQ(WidgetTag(f.btnTxt14CObj), 10);
    f.editTxt14FastCObj->setText("1/2/4");
    QTest::keyClick(f.editTxt14FastCObj, Qt::Key_Return);
    EXPECT_EQ(WidgetTag(f.btnTxt14CObj), 11);

    // The switch object: a numeric object after a text object sets "0",
    // a constant above the range is clamped to the maximum.
    f.LoadLineText("14011|5|1|0|11|0|Hallo|11");
    f.editFastCObj->setText("1/2/3");
    QTest::keyClick(f.editFastCObj, Qt::Key_Return);
    EXPECT_EQ(f.editConst->text(), "0");
    f.editConst->setText("500");
    f.editFastCObj->setText("1/2/6");
    QTest::keyClick(f.editFastCObj, Qt::Key_Return);
    // Object 13 ends at 100, so 500 is cut to that.
    EXPECT_EQ(f.editConst->text(), "100");
    // The last field is the object's format plus one: format 5 gives 6, as format 0 gives 1 and
    // format 10 gives 11.
    EXPECT_EQ(f.BuildLine(), "14011|5|1|0|13|0|100|6");
}

TEST_F(CommandTest, LogicOutputPositionIsKeptWhenTheListCannotBeFilled)
{
    TFBefehle f;
    // There is no record 999 to list, so position 3 has to come from the loaded line and not from
    // the empty box.
    f.LoadLineText("20003|999|0|5|3");
    EXPECT_FALSE(f.cboLogInput->isEnabled());
    EXPECT_EQ(f.BuildLine(), "20003|999|0|5|3");
}

TEST_F(CommandTest, LauncherReturnsTheLineOnlyWhenAccepted)
{
    // The launcher takes the index of the project line, not an id.
    const int index = Project().AddCommand("14011|5|1|16", false);
    EXPECT_EQ(RunCommandEditor(nullptr, index), "") << "no modal answer: cancelled";
    ui.onModal = [](QDialog& d) {
        static_cast<TFBefehle&>(d).btnOkClick();
        return 1;
    };
    EXPECT_EQ(RunCommandEditor(nullptr, index), "14011|5|1|16");
    // The hook answers 1 here too, so the empty result shows that the launcher does not go by the
    // modal answer alone.
    EXPECT_EQ(RunCommandEditorOnLine(nullptr, "19002|30|0|0|0|0|0"), "") << "OK refused: no object";
    EXPECT_EQ(messages(), 1);
}
