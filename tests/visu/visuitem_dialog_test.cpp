// The element dialog opened through its launchers on the program's wiring:
// a stored line comes back unchanged, one edited control moves one field,
// OK refuses incomplete input with its key, Cancel puts the element's
// command lines back.
#include "core/project/mainlink.h"
#include "editors/visu/formvisuitem.h"
#include "forms/pickers.h"
#include "forms/validators.h"
#include "platform/strings.h"
#include "shell/editorwiring.h"
#include "shell/launchers.h"
#include "visutest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <deque>
#include <functional>

namespace qztest {
namespace {

using qz::TFVisuItem;

// The command editor as the main window hands it out: scripted answers, an
// empty one meaning the user cancelled.
struct CommandEditorLink : qz::TQz2MainLink {
    // Used up front to back, one per EditCommand call, so a test has to queue its answers in the
    // order in which it clicks the buttons.
    std::deque<std::string> answers;
    // Takes the line before the answer is looked up, so a cancelled call is recorded as well.
    std::vector<std::string> asked;
    std::string EditCommand(const std::string& line) override
    {
        asked.push_back(line);
        // An empty queue counts as cancel, so a test that queues nothing gets a user who backs
        // out.
        if (answers.empty())
            return {};
        std::string a = answers.front();
        answers.pop_front();
        return a;
    }
};

// The result counts from 0 while the case tables count fields from 1: field 13 of a line is
// Fields(line).at(12).
std::vector<std::string> Fields(const std::string& line) { return qz::SplitTokens(line, '|'); }

// Edit() does the work for the tests here: it installs a script as the answer to the modal dialog,
// calls the launcher and hands back the line the launcher returns. The project is not written by
// that, so a test can compare the result with Line().
class VisuItemTest : public VisuTest {
protected:
    CommandEditorLink link;

    void SetUp() override
    {
        VisuTest::SetUp();
        qz::InstallEditorWindows();
        qz::SetMainLink(&link);
    }
    void TearDown() override
    {
        // The link goes first, because it is a member of this fixture and the program holds just
        // its address.
        qz::SetMainLink(nullptr);
        VisuTest::TearDown();
    }

    // Adds "type|id|page|rest", opens the dialog on it through the kind's
    // launcher, runs the script in it and returns the launcher's result.
    std::string Edit(int type, int id, const std::function<void(TFVisuItem&)>& script, bool ok = true)
    {
        // A plain EXPECT, because gtest's ASSERT macros return without a value and cannot stand in
        // a function that returns a string.
        const int index = p.IDIndex.FindTypeID(type, id);
        EXPECT_GE(index, 0);
        // The handler refers to script and ok by reference, so it belongs to this one call; the
        // next Edit() puts its own in place.
        ui.onModal = [&](QDialog& d) {
            auto* f = dynamic_cast<TFVisuItem*>(&d);
            // 0 is QDialog::Rejected, so any other dialog that comes up is answered as cancelled.
            if (!f)
                return 0;
            // The button comes after the script. A script that needs to see the dialog just after
            // OK has to click btnOk itself, and OK is then clicked a second time here.
            script(*f);
            if (ok)
                f->btnOk->click();
            else
                f->btnCancel->click();
            // When OK is refused the result is still 0, so to the launcher a refusal looks like
            // Cancel and it returns an empty line.
            return f->result();
        };
        // The launchers share one argument list. The 200 is the page width the size cases rest on:
        // a width of 200 passes and 201 is refused.
        switch (type) {
        case 18002: return qz::EditVisuSymbolElement(nullptr, page, 0, index, 0, 0, 200, 150);
        case 18005: return qz::EditVisuTextElement(nullptr, page, 0, index, 0, 0, 200, 150);
        case 18006: return qz::EditVisuBoxElement(nullptr, page, 0, index, 0, 0, 200, 150);
        default: return qz::EditVisuCameraElement(nullptr, page, 0, index, 0, 0, 200, 150);
        }
    }
    std::string Line(int type, int id) { return p.GetLine(p.IDIndex.FindTypeID(type, id)); }
    std::string LastMessage() const
    {
        const auto m = Messages();
        return m.empty() ? std::string() : m.back();
    }
    static QLineEdit* E(TFVisuItem& f, const char* name) { return Find<QLineEdit>(&f, name); }
    // Goes through key events instead of setText(), because textEdited and the validators react to
    // typing alone. An empty text just leaves the field cleared.
    static void Type(QLineEdit* e, const std::string& text)
    {
        e->selectAll();
        e->del();
        QTest::keyClicks(e, QString::fromStdString(text));
    }
};

// One stored line and one change to it. Fields count from 1 with type, ID and page in front, so
// rest starts at field 4: in "Lampe|10|20" the 10 is field 5, the one editX moves.
struct RoundTripCase {
    const char* name;
    int type;
    std::string rest; // fields from 4 on; "ARCH" stands for the archive's ID
    std::function<void(TFVisuItem&)> change;
    int field;         // the one field the change moves
    std::string value; // its new text
};

TEST_F(VisuItemTest, AStoredLineComesBackAndOneChangeMovesOneField)
{
    // The archive and its two lines must exist before the graphic archive row opens. Their IDs are
    // made at run time, which is why the table holds a placeholder.
    const int archive = p.NewID();
    p.AddLine("16200|" + Id(archive) + "|Archiv", true);
    p.AddLine("16201|" + Id(p.NewID()) + "|" + Id(archive) + "|Temperatur", true);
    p.AddLine("16201|" + Id(p.NewID()) + "|" + Id(archive) + "|Feuchte", true);
    auto combo = [](TFVisuItem& f, const char* n) { return Find<QComboBox>(&f, n); };
    // The rows also pin what must not follow a change: a new symbol height leaves the width alone,
    // and a new static text leaves the caption "Mein Text" in field 4 as it is.
    const std::vector<RoundTripCase> cases = {
        {"symbol static, no function", 18002, "Lampe|10|20|0|1|0|0|9001|0|0|32|30|||0|0|0",
         [&](TFVisuItem& f) { Type(E(f, "editX"), "15"); }, 5, "15"},
        {"symbol, page link keeps group and layer", 18002, "Lampe|10|20|1|0|0|0|9001|3|0|32|30|9100|||0|7|4",
         [&](TFVisuItem& f) { Type(E(f, "editSymH"), "31"); }, 15, "31"},
        {"symbol, holiday month", 18002, "Ft|0|0|5|0|0|0|9001|0|0|32|30|11|Feiertage||9004|0|0",
         [&](TFVisuItem& f) { combo(f, "cbMonth")->setCurrentIndex(2); }, 16, "2"},
        {"symbol, graphic archive", 18002,
         "Gr|0|0|10|0|0|0|9001|0|0|32|30|ARCH|1|2|24|0|1|1|2|0|0|0|0|Verlauf|Stunden|Grad|Temperatur|Feuchte|||"
         "Archiv||9004|1|5|0|1|-10|40|0|0",
         [&](TFVisuItem& f) { Type(E(f, "editGATitle"), "Neu"); }, 28, "Neu"},
        {"symbol, message archive", 18002, "Msg|0|0|12|0|0|0|9001|0|0|32|30|9300|Meldungen|x|9004|2|1",
         [&](TFVisuItem& f) { Type(E(f, "editTitle2"), "y"); }, 18, "y"},
        {"text static, timer", 18005, "Mein Text|1|2|80|20|3|0|0|0|Hallo|0|9002|1|2|255|-1|0|9003|Uhr||9004|0|0",
         [&](TFVisuItem& f) { Type(E(f, "editTxtStat"), "Welt"); }, 13, "Welt"},
        {"text, page link", 18005, "Mein Text|1|2|80|20|1|0|0|0|Hallo|0|9002|0|0|0|16777215|0|9100|||0|5|2",
         [&](TFVisuItem& f) { combo(f, "cbTxtAlign")->setCurrentIndex(2); }, 16, "2"},
        {"box fixed, value input", 18006, "Feld|3|4|50|40|4|0|0|0|65280|999|0|9005|0|100|%|1|Wert||9004|0|0",
         [&](TFVisuItem& f) { Type(E(f, "editValUnit"), "K"); }, 19, "K"},
        {"box transparent, commands", 18006, "Feld|3|4|50|40|2|1|0|2|-1|999|0|||0|0|0",
         [&](TFVisuItem& f) { Type(E(f, "editBoxY"), "9"); }, 6, "9"},
        {"camera picture, camera", 18007,
         "Cam|0|0|160|120|9|9006|0|9007|0|.|9008|9008|9008|9008|9009|Kamera||9004|0|0",
         [&](TFVisuItem& f) { Find<QCheckBox>(&f, "cbStream")->click(); }, 13, "1"},
        {"camera picture, extended timer", 18007, "Cam|0|0|160|120|19|9006|0|9400|Uhr||9004|0|0",
         [&](TFVisuItem& f) { Type(E(f, "editTitle1"), "Woche"); }, 13, "Woche"},
    };
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string rest = c.rest;
        // The search is case-sensitive, so the title "Archiv" in the same row is not touched. The
        // replacement works on a copy, since the table is const.
        if (const size_t at = rest.find("ARCH"); at != std::string::npos)
            rest.replace(at, 4, Id(archive));
        const int id = AddElement(c.type, rest);
        const std::string stored = Line(c.type, id);
        // First pass without any change: what the dialog reads from the line it must write back
        // identically. A refusal gives an empty string, and the last message then tells the
        // reason.
        EXPECT_EQ(Edit(c.type, id, [](TFVisuItem&) {}), stored) << LastMessage();
        const std::string changed = Edit(c.type, id, c.change);
        // A refused change would leave nothing to compare, so the row stops here with the message
        // shown.
        ASSERT_FALSE(changed.empty()) << LastMessage();
        const auto before = Fields(stored), after = Fields(changed);
        // The loop below indexes both lists by the same n, so the lengths have to agree first.
        ASSERT_EQ(before.size(), after.size());
        for (size_t n = 0; n < before.size(); ++n) {
            // n counts from 0 and c.field from 1, so n = 12 is the row's field 13.
            if (int(n) + 1 == c.field)
                EXPECT_EQ(after[n], c.value) << "field " << n + 1;
            else
                EXPECT_EQ(after[n], before[n]) << "field " << n + 1;
        }
        // The dialog writes no line itself.
        EXPECT_EQ(Line(c.type, id), stored);
    }
}

// A stored line, one change to it and the text key of the message that OK must then show.
struct CheckCase {
    const char* name;
    int type;
    std::string rest;
    std::function<void(TFVisuItem&)> change;
    const char* key; // nullptr: OK passes
};

TEST_F(VisuItemTest, OkRefusesTheFirstFaultWithItsKey)
{
    // Fields 16 to 20 are object 9005, minimum 0, maximum 100, an empty unit and 0 decimals. The
    // line passes as stored, so a row's single change is its single fault.
    const std::string symbolValue = "S|0|0|4|0|0|0|9001|0|0|32|30|9005|0|100||0|Wert||9004|0|0";
    const std::string textStatic = "T|0|0|80|20|0|0|0|0|Hallo|0|9002|0|2|0|-1|0|||0|0|0";
    const std::string boxFixed = "B|0|0|50|40|0|0|0|0|255|999|0|||0|0|0";
    // The archive in field 16 is 0, so this line is refused as it stands. A time span of 0 on top
    // makes two faults, and the order of the checks decides which one is reported.
    const std::string graph = "G|0|0|10|0|0|0|9001|0|0|32|30|0|0|0|24|0|1|0|0|0|0|0|0||||||||Archiv||9004|0|1|1|0|0|0|0|0";
    // Name and text are captured by value, because the returned function runs long after this
    // helper's arguments are gone.
    auto type = [](const char* name, std::string text) {
        return [name, text](TFVisuItem& f) { Type(Find<QLineEdit>(&f, name), text); };
    };
    auto click = [](const char* name) {
        // Looking for the common base class lets one helper serve radio buttons and push buttons.
        return [name](TFVisuItem& f) { Find<QAbstractButton>(&f, name)->click(); };
    };
    // Limits are tested on both sides: width 200 passes, 201 does not. X is refused at -1 but
    // passes at 500 on a page 200 wide. For the decimals "-" is no number at all, while 1.5 and -1
    // are numbers of the wrong kind and get another key.
    const std::vector<CheckCase> cases = {
        {"value input as stored", 18002, symbolValue, [](TFVisuItem&) {}, nullptr},
        {"negative X", 18002, symbolValue, type("editX", "-1"), "visuitem.err_pos"},
        {"width one beyond the page", 18002, symbolValue, type("editSymW", "201"), "visuitem.err_size"},
        {"width equal to the page", 18002, symbolValue, type("editSymW", "200"), nullptr},
        {"X beyond the page is fine", 18002, symbolValue, type("editX", "500"), nullptr},
        {"dynamic without dynamic icon", 18002, symbolValue, click("rbSymDyn"), "visuitem.err_sym"},
        {"minimum not a number", 18002, symbolValue, type("editValMin", "a"), "visuitem.err_min"},
        {"maximum empty", 18002, symbolValue, type("editValMax", ""), "visuitem.err_max"},
        {"minimum above maximum", 18002, symbolValue, type("editValMin", "101"), "visuitem.err_range"},
        {"decimals not a number", 18002, symbolValue, type("editValKomma", "-"), "visuitem.err_comma"},
        {"decimals not whole", 18002, symbolValue, type("editValKomma", "1.5"), "visuitem.err_decimals"},
        {"decimals negative", 18002, symbolValue, type("editValKomma", "-1"), "visuitem.err_decimals"},
        {"title emptied", 18002, symbolValue, type("editTitle1", ""), "visuitem.err_title1"},
        {"text border empty", 18005, textStatic, type("editTxtBorder", ""), "visuitem.err_space"},
        {"text static empty", 18005, textStatic, type("editTxtStat", ""), "visuitem.err_txtstat"},
        {"text dynamic without source", 18005, textStatic, click("rbTxtDyn"), "visuitem.err_txtsrc"},
        {"box transparent passes", 18006, boxFixed, click("rbBoxTrans"), nullptr},
        {"box dynamic without box", 18006, boxFixed, click("rbBoxDyn"), "visuitem.err_boxdyn"},
        {"time span 0 before the archive", 18002, graph, type("editGraphZeit", "0"), "visuitem.err_archtime"},
        {"no archive", 18002, graph, [](TFVisuItem&) {}, "visuitem.err_arch"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = AddElement(c.type, c.rest);
        // Messages pile up over the rows, so the count before the row marks where its own begin.
        const size_t shown = Messages().size();
        bool open = false;
        const std::string result = Edit(c.type, id, [&](TFVisuItem& f) {
            c.change(f);
            // OK is clicked inside the script to look at the dialog right after the refusal.
            // Confirmed() counts even if the dialog is not on the screen.
            f.btnOk->click();
            open = f.isVisible() || !f.Confirmed();
        });
        if (!c.key) {
            EXPECT_FALSE(result.empty()) << LastMessage();
            EXPECT_EQ(Messages().size(), shown);
            continue;
        }
        EXPECT_TRUE(result.empty());
        EXPECT_TRUE(open);
        // Guards the index in the next check.
        ASSERT_GT(Messages().size(), shown);
        // The first new message is compared, not the last, because Edit() clicks OK once more and
        // may add another.
        EXPECT_EQ(Messages()[shown], qz::App().GetTextByKey(c.key));
    }
}

TEST_F(VisuItemTest, BoxWithTransparentFixedColourIsRefused)
{
    // The -1 in field 13 is the line's value for transparent, which a fixed box may not have. The
    // line also ends at field 15, so the dialog has to open on a short line.
    const int id = AddElement(18006, "B|0|0|50|40|0|0|0|0|-1|999|0");
    EXPECT_EQ(Edit(18006, id, [](TFVisuItem&) {}), "");
    EXPECT_EQ(LastMessage(), qz::App().GetTextByKey("visuitem.err_col"));
    // A colour from the colour dialog is taken as 00BBGGRR.
    ui.colorAnswers.push_back(0x00336699u);
    const std::string line = Edit(18006, id, [](TFVisuItem& f) { f.btnGetStatBox->click(); });
    // The colour is stored as a decimal number: 0x336699 is written as 3368601.
    EXPECT_EQ(Fields(line).at(12), std::to_string(0x336699));
    // The panel works as the button; with a dynamic box it does nothing.
    ui.colorAnswers.push_back(0x00010203u);
    const std::string clicked = Edit(18006, id, [](TFVisuItem& f) {
        f.show();
        QTest::mouseClick(f.pnGetStatBox, Qt::LeftButton);
    });
    EXPECT_EQ(Fields(clicked).at(12), std::to_string(0x010203));
    // Counted before the click, so the check sees a colour dialog opened by this step alone. The
    // dialog is cancelled because a dynamic box without a source would be refused by OK.
    const int colourCalls = ui.CountCalls("color");
    Edit(18006, id, [](TFVisuItem& f) {
        f.show();
        f.rbBoxDyn->click();
        QTest::mouseClick(f.pnGetStatBox, Qt::LeftButton);
    }, false);
    EXPECT_EQ(ui.CountCalls("color"), colourCalls);
}

TEST_F(VisuItemTest, ValueRangeTurnsRedWhileTyped)
{
    // The range is 0 to 100. Typing 200 passes through 2 and 20, which are still valid, so the
    // mark has to follow the last key.
    const int id = AddElement(18002, "S|0|0|4|0|0|0|9001|0|0|32|30|9005|0|100||0|Wert||9004|0|0");
    Edit(18002, id, [](TFVisuItem& f) {
        Type(f.editValMin, "200");
        // Either way of marking is accepted, the validator's mark or red text.
        EXPECT_TRUE(qz::IsEditMarkedInvalid(f.editValMin) || f.editValMin->palette().color(QPalette::Text) == Qt::red);
        Type(f.editValMin, "0");
        EXPECT_FALSE(qz::IsEditMarkedInvalid(f.editValMin));
        Type(f.editValKomma, "1.5");
        EXPECT_TRUE(qz::IsEditMarkedInvalid(f.editValKomma));
    }, false);
}

TEST_F(VisuItemTest, CancelPutsTheCommandListBackExactly)
{
    // With the flag off the element itself has function 2, commands. A later test turns the flag
    // on and gets the command page beside another function.
    p.CommandsFlag = false;
    const int id = AddElement(18002, "S|0|0|2|0|0|0|9001|0|0|32|30|||0|0|0");
    const std::string own = "18004|" + Id(id) + "|" + Id(page) + "|";
    p.AddCommand(own + "1|11|0|0", false);
    // A line of another element stands between the element's own, so putting the old lines back at
    // the end of the list would show up as a changed order.
    p.AddCommand("18004|99999|1|1|0|0|0", false);
    p.AddCommand(own + "1|12|0|0", false);
    p.AddCommand(own + "1|13|0|0", false);
    const std::vector<std::string> before = p.Commands;
    // The two adds take 21 and 22, the edit takes 31.
    link.answers = {own + "1|21|0|0", own + "1|22|0|0", own + "1|31|0|0"};
    Edit(18002, id, [&](TFVisuItem& f) {
        // The line of element 99999 is not listed.
        ASSERT_EQ(f.lvCmd->topLevelItemCount(), 3);
        f.btnAddCmd->click();
        f.btnAddCmd->click();
        // Edit and delete work on the current item, so it is set before each click. Three lines
        // plus two added, one edited in place and one deleted leave four.
        f.lvCmd->setCurrentItem(f.lvCmd->topLevelItem(0));
        f.btnEditCmd->click();
        f.lvCmd->setCurrentItem(f.lvCmd->topLevelItem(1));
        f.btnDelCmd->click();
        EXPECT_EQ(f.lvCmd->topLevelItemCount(), 4);
        // The dialog changes the project's command list while it is still open, which is why
        // Cancel has something to undo.
        EXPECT_NE(p.Commands, before);
    }, false);
    EXPECT_EQ(p.Commands, before);
    // A command editor that answers nothing leaves no line behind.
    Edit(18002, id, [&](TFVisuItem& f) { f.btnAddCmd->click(); }, false);
    // The three answers are used up by now, so the editor returned an empty line and the add must
    // not leave a blank entry.
    EXPECT_EQ(p.Commands, before);
}

TEST_F(VisuItemTest, CancelOnANewElementLeavesNoCommandLines)
{
    const std::vector<std::string> before = p.Commands;
    // The designer has just added the line.
    const int id = AddElement(18006, "B|0|0|50|40|2");
    // The answer holds the element's ID and so can be built only after the line has been added.
    link.answers = {"18004|" + Id(id) + "|" + Id(page) + "|1|1|0|0"};
    Edit(18006, id, [](TFVisuItem& f) { f.btnAddCmd->click(); }, false);
    EXPECT_EQ(p.Commands, before);
}

TEST_F(VisuItemTest, CancelPutsCameraCommandsBack)
{
    const int id = AddElement(18007, "Cam|0|0|160|120|9|9006|0|9007|0|.|9008|9008|9008|9008|9009|Kamera||9004|0|0");
    // The third field is the number of the camera button, counted from 1: this command belongs to
    // btnDelCmdN[1], and a 1 there to btnCamCmd[0].
    p.AddCommand("18003|" + Id(id) + "|2|1|" + Id(page) + "|0|0|0", false);
    const std::vector<std::string> before = p.Commands;
    link.answers = {"18003|" + Id(id) + "|1|1|" + Id(page) + "|5|0|0"};
    std::string made;
    Edit(18007, id, [&](TFVisuItem& f) {
        f.btnDelCmdN[1]->click();
        // Deleting blanks the entry and keeps its place in the list, so Cancel has to bring the
        // text back as well.
        EXPECT_EQ(p.Commands.back(), "");
        f.btnCamCmd[0]->click();
        // Read while the dialog is open, because Cancel takes the new line away again.
        made = p.Commands.back();
    }, false);
    EXPECT_EQ(made, "18003|" + Id(id) + "|1|1|" + Id(page) + "|5|0|0");
    ASSERT_FALSE(link.asked.empty());
    // For a button without a command the editor is handed a prepared line: button 1, a 0 as the
    // fourth field, the page and zeros.
    EXPECT_EQ(link.asked[0], "18003|" + Id(id) + "|1|0|" + Id(page) + "|0|0|0");
    EXPECT_EQ(p.Commands, before);
    // OK keeps them.
    link.answers = {"18003|" + Id(id) + "|1|1|" + Id(page) + "|5|0|0"};
    // The same click as above, now closed with OK, so the line must still be there afterwards.
    Edit(18007, id, [&](TFVisuItem& f) { f.btnCamCmd[0]->click(); });
    EXPECT_EQ(p.Commands.back(), "18003|" + Id(id) + "|1|1|" + Id(page) + "|5|0|0");
}

TEST_F(VisuItemTest, AutoCaptionFollowsUntilTheUserNamesTheElement)
{
    // The static text in field 13 is empty and the caption is "T", so the caption still follows
    // the text.
    const int id = AddElement(18005, "T|0|0|80|20|0|0|0|0||0|9002|0|2|0|-1|0|||0|0|0");
    std::vector<std::string> seen;
    Edit(18005, id, [&](TFVisuItem& f) {
        // Typed into the empty field, the text is put after the stored caption: "T" and "Ab" give
        // "T Ab".
        QTest::keyClicks(f.editTxtStat, "Ab");
        seen.push_back(f.head[1].caption->text().toStdString());
        // Typing in the caption makes it the user's. The "c" that follows turns the text into
        // "Abc" but leaves "Eigener" alone.
        Type(f.head[1].caption, "Eigener");
        QTest::keyClicks(f.editTxtStat, "c");
        seen.push_back(f.head[1].caption->text().toStdString());
    }, false);
    EXPECT_EQ(seen, (std::vector<std::string>{"T Ab", "Eigener"}));
}

TEST_F(VisuItemTest, AFunctionChangeReplacesTheDefaultTitleButNotTheUsersOwn)
{
    const int id = AddElement(18002, "S|0|0|3|0|0|0|9001|0|0|32|30|9003||||0|0");
    // The default titles are one text split at '|', with the function number as the index. at()
    // throws if the list is too short, which fails the test.
    const auto token = [](int code) {
        return qz::SplitTokens(qz::App().GetText("visuitem", "msg_mask2"), '|').at(size_t(code));
    };
    Edit(18002, id, [&](TFVisuItem& f) {
        // A stored empty title stays empty; it is no title of the user's.
        EXPECT_EQ(f.editTitle1->text(), "");
        f.head[0].type->setCurrentIndex(6);
        EXPECT_EQ(f.editTitle1->text().toStdString(), token(6));
        // Pages are hidden and not removed, so indexOf() still finds them and the visibility can
        // be asked for.
        EXPECT_TRUE(f.pcData->isTabVisible(f.pcData->indexOf(f.tsVac)));
        EXPECT_FALSE(f.pcData->isTabVisible(f.pcData->indexOf(f.tsTim)));
        Type(f.editTitle1, "Mein Titel");
        // The title has now been typed by the user, so going back to function 3 must not put that
        // function's default in its place.
        f.head[0].type->setCurrentIndex(3);
        EXPECT_EQ(f.editTitle1->text(), "Mein Titel");
        f.head[0].type->setCurrentIndex(0);
        EXPECT_FALSE(f.pcData->isTabVisible(f.pcData->indexOf(f.tsTitle)));
    }, false);
}

TEST_F(VisuItemTest, ACameraPictureTakesTheCameraSizeAndKeepsItsAspect)
{
    const int camera = p.NewID();
    // The name holds a path. The dialog shows the part after the backslash, "Hof". The last two
    // fields, 640 and 480, are the picture size.
    p.AddLine("15000|" + Id(camera) + "|Kameras\\Hof|0|0|0|1|0|0|640|480", true);
    qz::RegisterPicker(qz::picker::kCamera, [camera](QWidget*, std::vector<int>& v) {
        v.resize(1);
        v[0] = camera;
        return true;
    });
    // Width and height are empty, so the pick of a camera has to fill them.
    const int id = AddElement(18007, "C|0|0|||0|0|0");
    Edit(18007, id, [&](TFVisuItem& f) {
        f.btnCamGet->click();
        EXPECT_EQ(f.head[3].w->text(), "640");
        EXPECT_EQ(f.head[3].h->text(), "480");
        EXPECT_EQ(f.editCam->text(), "Hof");
        EXPECT_EQ(f.head[3].caption->text(), "C Hof");
        Type(f.head[3].w, "200");
        // editingFinished comes with Return or the loss of focus, not with typed characters, so it
        // is sent by hand. The height follows from 640 by 480: 200 * 480 / 640 = 150.
        emit f.head[3].w->editingFinished();
        EXPECT_EQ(f.head[3].h->text(), "150");
        Type(f.head[3].w, "10");
        Type(f.head[3].h, "10");
        emit f.head[3].w->editingFinished();
        // A width of 10 is raised to 20, and the height is worked out from that, 20 * 480 / 640 =
        // 15, so the typed height of 10 is overruled.
        EXPECT_EQ(f.head[3].w->text(), "20");
        EXPECT_EQ(f.head[3].h->text(), "15");
    }, false);
}

TEST_F(VisuItemTest, TextSourceKindsMonthAndDesignTexts)
{
    // Field 10 holds source kind 3, the month, and field 11 the month itself, 12.
    const int id = AddElement(18005, "T|0|0|80|20|0|3|12|1||0|9002|0|2|0|-1|0|||0|0|0");
    Edit(18005, id, [&](TFVisuItem& f) {
        EXPECT_EQ(f.head[1].srcEdit->text().toStdString(), qz::App().GetMonthName(12));
        EXPECT_FALSE(f.btnGetDynText->isEnabled());
        f.head[1].srcKind->setCurrentIndex(1);
        EXPECT_EQ(f.editGetDynText->text(), "ZeitschaltuhrSchaltzeitenXZ002.gif");
        f.head[1].srcKind->setCurrentIndex(3);
        // Coming back to the month kind starts at month 1; the stored 12 is not kept once the kind
        // has changed.
        EXPECT_EQ(f.head[1].srcEdit->text().toStdString(), qz::App().GetMonthName(1));
        f.head[1].srcKind->setCurrentIndex(0);
        EXPECT_TRUE(f.btnGetDynText->isEnabled());
    }, false);
    // The first run was cancelled, so this one starts from month 12 again. Leaving the month kind
    // and returning must write 1 to field 11.
    const std::string line = Edit(18005, id, [](TFVisuItem& f) {
        f.head[1].srcKind->setCurrentIndex(0);
        f.head[1].srcKind->setCurrentIndex(3);
    });
    EXPECT_EQ(Fields(line).at(10), "1");
}

TEST_F(VisuItemTest, CommandsOnEveryElementShowTheirPageBesideTheFunction)
{
    p.CommandsFlag = true;
    const int archive = p.NewID();
    p.AddLine("16200|" + Id(archive) + "|Archiv", true);
    p.AddLine("16201|" + Id(p.NewID()) + "|" + Id(archive) + "|Temperatur", true);
    const int id = AddElement(18002, "S|0|0|4|0|0|0|9001|0|0|32|30|9005|0|100||0|Wert||9004|0|0");
    p.AddCommand("18004|" + Id(id) + "|" + Id(page) + "|1|1|0|0", false);
    Edit(18002, id, [&](TFVisuItem& f) {
        EXPECT_TRUE(f.pcData->isTabVisible(f.pcData->indexOf(f.tsVal)));
        EXPECT_TRUE(f.pcData->isTabVisible(f.pcData->indexOf(f.tsCmd)));
        EXPECT_EQ(f.lvCmd->topLevelItemCount(), 1);
        // Choosing an archive and a line, then the function again, starts the lines over.
        f.head[0].type->setCurrentIndex(10);
        // Sets the archive as a pick would leave it, without opening the picker. The line boxes
        // are filled when the function is chosen, hence the step to 0 and back to 10.
        qz::SetWidgetTag(f.btnGA, archive);
        f.head[0].type->setCurrentIndex(0);
        f.head[0].type->setCurrentIndex(10);
        ASSERT_EQ(f.cbLine[0]->count(), 2);
        f.cbLine[0]->setCurrentIndex(1);
        f.head[0].type->setCurrentIndex(3);
        f.head[0].type->setCurrentIndex(10);
        // The second line had been chosen; passing through function 3 puts the box back on the
        // first. The command list is not touched by any of these changes.
        EXPECT_EQ(f.cbLine[0]->currentIndex(), 0);
        EXPECT_EQ(f.lvCmd->topLevelItemCount(), 1);
    }, false);
}

TEST_F(VisuItemTest, EnterInAFieldMovesOnAndDoesNotClose)
{
    const int id = AddElement(18002, "S|0|0|0|0|0|0|9001|0|0|32|30|||0|0|0");
    bool open = false;
    Edit(18002, id, [&](TFVisuItem& f) {
        f.show();
        // A widget has the keyboard focus only in an active window.
        f.activateWindow();
        f.head[0].x->setFocus();
        QTest::keyClick(f.head[0].x, Qt::Key_Return);
        // Read inside the script, before Edit() clicks Cancel and closes the dialog.
        open = !f.Confirmed() && f.result() == 0;
        // If the platform did not activate the window the focus says nothing, and this check then
        // passes.
        EXPECT_FALSE(f.head[0].x->hasFocus() && f.isActiveWindow());
    }, false);
    EXPECT_TRUE(open);
}

TEST_F(VisuItemTest, AGroupAddressTypedInTakesTheObjectAndItsRange)
{
    const int obj = p.NewID();
    // The object brings the range -20 to 80 and the group address 3/2/1 in its last field.
    p.AddLine("11002|" + Id(obj) + "|Vorlauf|9|0|-20|80|0|0|0|0|0|0|0|3/2/1", true);
    // Object 0 with minimum, maximum, unit and decimals empty, so the range found in the result
    // can come from the object alone.
    const int id = AddElement(18002, "S|0|0|4|0|0|0|9001|0|0|32|30|0|||||Wert||9004|0|0");
    const std::string line = Edit(18002, id, [&](TFVisuItem& f) {
        f.show();
        f.editFastCObj->setFocus();
        // A blank and a dot are taken as separators too, so "3 2.1" finds 3/2/1.
        QTest::keyClicks(f.editFastCObj, "3 2.1");
        // Return looks the address up and empties the field; it must not reach the OK button.
        QTest::keyClick(f.editFastCObj, Qt::Key_Return);
        EXPECT_TRUE(f.editVal->text().startsWith("Vorlauf")) << f.editVal->text().toStdString();
        EXPECT_EQ(f.editFastCObj->text(), "");
        EXPECT_FALSE(f.Confirmed());
    });
    const auto fields = Fields(line);
    ASSERT_GT(fields.size(), 20u);
    EXPECT_EQ(fields[15], Id(obj));
    EXPECT_EQ(fields[16], "-20");
    EXPECT_EQ(fields[17], "80");
    // Empty decimals are written as 0.
    EXPECT_EQ(fields[19], "0");
}

TEST_F(VisuItemTest, ANewSymbolTakesItsAutoCaptionAndPictureSizeAtTheFirstPick)
{
    const int icon = p.NewID(), missing = p.NewID();
    // Both icons have a line in the project, but a picture file is written for the first alone.
    // That gives one pick with a known size and one without.
    p.AddLine("17301|" + Id(icon) + "|" + client + "|Lampe|Lampe|lampe.png|image/png", true);
    p.AddLine("17301|" + Id(missing) + "|" + client + "|Weg|Weg|weg.png|image/png", true);
    const std::string ico = p.GetProjectFolder() + client + "/ico/";
    fs::create_directories(ico);
    QImage img(40, 24, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(QString::fromStdString(ico + "lampe.png")));
    // The picks in order: first the icon with a file, then the one without.
    std::deque<int> answers = {icon, missing};
    qz::RegisterPicker(qz::picker::kIcon, [&](QWidget*, std::vector<int>& v) {
        v.resize(2);
        v[0] = answers.front();
        answers.pop_front();
        return true;
    });
    const int id = AddElement(18002, "S|0|0|0|0|0|0|0|0|1|32|32");
    Edit(18002, id, [&](TFVisuItem& f) {
        EXPECT_EQ(f.head[0].caption->text(), "S");
        f.btnGetIcon->click();
        // The icon's name is put after the stored caption, and the size comes from the file, 40 by
        // 24.
        EXPECT_EQ(f.head[0].caption->text(), "S Lampe");
        EXPECT_EQ(f.head[0].w->text(), "40");
        EXPECT_EQ(f.head[0].h->text(), "24");
        f.btnGetIcon->click();
        // The second name replaces the first instead of being added to it. With no file to
        // measure, the size becomes 100 by 100.
        EXPECT_EQ(f.head[0].caption->text(), "S Weg");
        EXPECT_EQ(f.head[0].w->text(), "100");
        EXPECT_EQ(f.head[0].h->text(), "100");
    }, false);
}

TEST(VisuItemColour, LineColoursAndRgbConvertBothWays)
{
    // A line colour has red in its lowest byte, a QRgb has blue there. So 0x336699 stands for red
    // 0x99, green 0x66 and blue 0x33, and 0x0000FF is pure red.
    struct Case {
        int line;
        QRgb rgb;
    };
    const Case cases[] = {
        {0, qRgb(0, 0, 0)},
        {0x0000FF, qRgb(255, 0, 0)},
        {0x00FF00, qRgb(0, 255, 0)},
        {0xFF0000, qRgb(0, 0, 255)},
        {0x336699, qRgb(0x99, 0x66, 0x33)},
        {0xFFFFFF, qRgb(255, 255, 255)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qz::visu::LineColorToRgb(c.line), c.rgb) << c.line;
        EXPECT_EQ(qz::visu::RgbToLineColor(c.rgb), c.line) << c.line;
    }
    // -1 means transparent and has to survive the way there and back, unlike black, which is 0.
    EXPECT_EQ(qAlpha(qz::visu::LineColorToRgb(-1)), 0);
    EXPECT_EQ(qz::visu::RgbToLineColor(qz::visu::LineColorToRgb(-1)), -1);
    // Alpha 0 decides alone: the 10, 20, 30 are dropped and the result is -1.
    EXPECT_EQ(qz::visu::RgbToLineColor(qRgba(10, 20, 30, 0)), -1);
}

} // namespace
} // namespace qztest
