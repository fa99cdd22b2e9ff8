// The system text lists, the placeholder picker, the 14-byte texts and the
// telephone remote control, opened through the launchers on the program's
// own wiring and driven by control name.
#include "forms/toolbarcontrol.h"
#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "core/project/mainlink.h"
#include "editors/objects/formplatzhalter.h"
#include "editors/objects/formtelefon.h"
#include "editors/objects/formtelefonnr.h"
#include "editors/objects/formtextbs14.h"
#include "editors/objects/formtexte.h"
#include "editors/visu/formtext.h"
#include "forms/treehelpers.h"
#include "forms/validators.h"
#include "platform/strings.h"
#include "shell/launchers.h"
#include "shell/shellfixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace qztest {
namespace {

// Fixture for tests that go through the launchers. A test puts a script into ui.onModal and calls
// a launcher; the modal run hands the dialog to the script, which works its controls and returns,
// and the test then reads the project lines left behind. A script returns 0 for a dialog of
// another class, so an expectation inside it counts just when the expected dialog really opens;
// values checked after the launcher returns cover the case that it did not.
class TextsTest : public ShellTest {
protected:
    // A reference to the one shared project. The launchers take no project argument, so what a
    // dialog writes shows up in p at once, and lines added here are there for the dialog.
    qz::TQz2Project& p = qz::Project();

    void SetUp() override
    {
        // The base set-up has to come first. A failed load is fatal in SetUp, so the test body
        // does not run on a half-filled project.
        ShellTest::SetUp();
        ASSERT_TRUE(p.Load(Demo()));
    }
    // FindTypeID gives a negative index for a line that is gone, so use this for lines that exist;
    // the deletion test looks at the index itself through LineIndex.
    std::string LineOf(int type, int id) { return p.GetLine(p.IDIndex.FindTypeID(type, id)); }
    // Returns the new ID, not the line index. The rest starts at field 3: Add(11101,
    // "Zustand|0|p|2|s|") makes "11101|<id>|Zustand|0|p|2|s|", with the caption in field 3 and the
    // mode in field 4.
    int Add(int type, const std::string& rest)
    {
        const int id = p.NewID();
        p.AddLine(std::to_string(type) + "|" + std::to_string(id) + "|" + rest, true);
        return id;
    }
    static QTreeWidgetItem* NodeOf(QTreeWidget* tree, int id)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (const qz::TQz2Item* item = qz::NodeItem(*it); item && item->id == id)
                return *it;
        return nullptr;
    }
    // The telephone remote commands (the demo has commands of its own).
    std::vector<std::string> LiveCommands() const
    {
        // A slot of the command list can be empty, as after a cancelled add. The prefix test drops
        // such slots along with other types, and the bar in it keeps a longer number that begins
        // with 21003 from matching.
        std::vector<std::string> v;
        for (int c = 0; c < p.CommandCount(); ++c)
            if (qz::StartsWith(p.GetCommandLine(c), "21003|"))
                v.push_back(p.GetCommandLine(c));
        return v;
    }
    int CountType(int type) const
    {
        // Field 1 is read with default 0, so a line without a readable type adds nothing for the
        // positive types asked for here. The comparison binds tighter than +=, so a match adds 1.
        int n = 0;
        for (int i = 1; i < p.LineCount(); ++i)
            n += qz::TQz2Line(p.GetLine(i)).GetIntDef(1, 0) == type;
        return n;
    }
};

// --- System text lists -------------------------------------------------------------

TEST_F(TextsTest, SystemTextEditMakesTheMissingLineWithEveryEntry)
{
    ASSERT_TRUE(p.GetSettingsLine(10015).empty()) << "the demo has no archive texts";
    // Answer for the input box of the edit button, with six characters that must not reach the
    // stored line as typed.
    ui.inputAnswers = {"Neu|<a>/\"b\""};
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<qz::TFTexte*>(&d);
        if (!f)
            return 0;
        // No entry is current when the list opens, so there is nothing to edit until a row is
        // chosen.
        EXPECT_FALSE(Find<QToolButton>(f, "tbEdit")->isEnabled());
        f->lvData->setCurrentItem(f->lvData->topLevelItem(1));
        Find<QToolButton>(f, "tbEdit")->click();
        return 0;
    };
    // Loading may have touched the flag; after this, Modified can come only from the dialog.
    p.ClearModified();
    qz::ShowSystemTextEditor(nullptr);
    // The bar, both angle brackets, the slash and both quotes become question marks one for one,
    // so the bar cannot split the field. Row 1 is the second entry and lands in field 4; the other
    // three entries are written empty, which keeps the positions fixed.
    EXPECT_EQ(p.GetSettingsLine(10015), "10015|0||Neu??a???b?||");
    EXPECT_TRUE(p.Modified);
}

TEST_F(TextsTest, SystemTextTabsListTheirEntriesAndKeepLongerStoredLists)
{
    // A stored list longer than its names keeps every text.
    p.SetSettingsLine(10017, "10017|0|a|b|c|d|e");
    // One answer for each of the two btnEditClick calls; being equal, the second is an edit
    // without a change.
    ui.inputAnswers = {"B2", "B2"};
    std::vector<int> counts;
    std::string unnamed;
    // Starts as true so that the check at the end fails if the script never got as far as the
    // second edit.
    bool modifiedBySame = true;
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<qz::TFTexte*>(&d);
        if (!f)
            return 0;
        // Changing the tab refills lvData, so the type and the row count have to be read after the
        // switch and before the next one.
        for (int tab = 0; tab < qz::TFTexte::kTabCount; ++tab) {
            f->tcData->setCurrentIndex(tab);
            EXPECT_EQ(f->LineType(), qz::TFTexte::kLineTypes[size_t(tab)]);
            counts.push_back(f->lvData->topLevelItemCount());
        }
        f->tcData->setCurrentIndex(2);
        // The fifth stored text has no name of its own, so its first column shows the position:
        // row 4 gives "5".
        unnamed = f->lvData->topLevelItem(4)->text(0).toStdString();
        f->lvData->setCurrentItem(f->lvData->topLevelItem(1));
        f->btnEditClick();
        p.ClearModified();
        f->btnEditClick(); // the same text again
        modifiedBySame = p.Modified;
        return 0;
    };
    qz::ShowSystemTextEditor(nullptr);
    // The third tab counts 5 because the line set above stores the five texts a to e.
    EXPECT_EQ(counts, (std::vector<int>{4, 10, 5, 34, 18, 7, 6, 35}));
    EXPECT_EQ(unnamed, "5");
    // Row 1 stands for field 4, so b turns into B2 and the texts around it, the unnamed fifth
    // included, stay as they were.
    EXPECT_EQ(p.GetSettingsLine(10017), "10017|0|a|B2|c|d|e");
    EXPECT_FALSE(modifiedBySame);
    // The time switch texts run from field 3 to field 37.
    EXPECT_EQ(qz::TQz2Line(p.GetSettingsLine(10038)).Count(), 37);
}

// --- Picker ------------------------------------------------------------------------------

TEST(TextsPicker, TableRowSplitsIntoAtMostThreeCells)
{
    EXPECT_EQ(qz::SplitTableRow("%d\xA7Tag"), (std::vector<std::string>{"%d", "Tag"}));
    // The literals are split because a hex escape takes in all hex digits that follow: b, c and d
    // would become part of the code. Two separators split the row; the third stays inside the last
    // cell.
    EXPECT_EQ(qz::SplitTableRow("a\xA7" "b\xA7" "c\xA7" "d"), (std::vector<std::string>{"a", "b", "c\xA7" "d"}));
    // An empty row still gives one empty cell, so the first cell can be read without a check.
    EXPECT_EQ(qz::SplitTableRow(""), (std::vector<std::string>{""}));
}

TEST(TextsPicker, ChosenCodeBecomesAnUpperCaseEscape)
{
    // The code is decimal and becomes two hex digits, padded with a zero: 255 is FF, 10 is 0A.
    EXPECT_EQ(qz::HexCodeEscape("255"), "\\xFF");
    EXPECT_EQ(qz::HexCodeEscape("10"), "\\x0A");
    EXPECT_EQ(qz::HexCodeEscape("0"), "\\x00");
    std::string back;
    // 171 is 10 * 16 + 11, so the escape made here is \xAB; the lower-case form behind it must
    // give the same byte.
    ASSERT_TRUE(qz::UnescapeText(qz::HexCodeEscape("171") + "\\xab", back));
    EXPECT_EQ(back, "\xAB\xAB") << "both cases read back";
    // Above the range, below it, empty, written as hex, and with a leading zero. The last one
    // shows that the form counts as well as the value, since 7 would be in range.
    for (const char* bad : {"256", "-1", "", "0x1", "07"})
        EXPECT_EQ(qz::HexCodeEscape(bad), "") << bad;
}

TEST_F(TextsTest, PlaceholderModeReturnsColumnOneAndCancelReturnsOne)
{
    // Captured by reference, so the one script serves both runs and the switch below turns the
    // second into a cancel.
    bool cancel = false;
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<qz::TFTxtFormat*>(&d);
        if (!f)
            return 0;
        // isVisible is false for every child of a hidden dialog, so the visibility checks need the
        // dialog shown.
        f->show();
        EXPECT_FALSE(f->editSel->isVisible());
        EXPECT_TRUE(f->btnHelp->isVisible());
        EXPECT_EQ(f->lvData->columnCount(), 3);
        if (cancel) {
            f->btnCancel->click();
            return 0;
        }
        // OK without a row gives the message and leaves the dialog open, so the script can go on
        // to choose a row in the same run.
        f->btnOk->click(); // nothing chosen yet
        EXPECT_TRUE(Shown("txtformat.msg_noselection"));
        f->lvData->setCurrentItem(f->lvData->topLevelItem(3));
        f->btnOk->click();
        return 0;
    };
    std::string placeholder;
    // 0 means picked and 1 means cancelled, the reverse of what a truth test would suggest.
    EXPECT_EQ(qz::PickPlaceholder(nullptr, placeholder), 0);
    EXPECT_EQ(placeholder, "%Y");
    cancel = true;
    placeholder = "kept";
    EXPECT_EQ(qz::PickPlaceholder(nullptr, placeholder), 1);
    // A cancel must not touch the caller's string.
    EXPECT_EQ(placeholder, "kept");
}

TEST_F(TextsTest, HexModeChecksTheDirectInput)
{
    // Row 13 presets its own code, 13. Typed values are refused above 255 and in any form but
    // plain decimal, so 007 and +5 fail although 7 and 5 are in range. With row -1 nothing is
    // selected, and even a valid 10 is refused. 0 and 255 are the accepted ends.
    struct Case {
        int row;
        const char* typed; // nullptr: the preset of the row
        bool accepted;
        const char* code;
    } cases[] = {{13, nullptr, true, "13"}, {13, "300", false, ""}, {13, "255", true, "255"},
                 {13, "007", false, ""},    {13, "+5", false, ""},  {-1, "10", false, ""},
                 {0, "0", true, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "preset");
        // Without this, a message from the case before would satisfy Shown.
        ui.calls.clear();
        ui.onModal = [&](QDialog& d) {
            auto* f = dynamic_cast<qz::TFTxtFormat*>(&d);
            if (!f)
                return 0;
            f->show();
            EXPECT_TRUE(f->editSel->isVisible());
            EXPECT_FALSE(f->btnHelp->isVisible());
            if (c.row >= 0)
                f->lvData->setCurrentItem(f->lvData->topLevelItem(c.row));
            if (c.typed) {
                // Choosing a row has filled the field, so it is emptied first. The text is typed
                // key by key because setText would bypass a validator.
                f->editSel->clear();
                QTest::keyClicks(f->editSel, c.typed);
            }
            f->btnOk->click();
            EXPECT_EQ(f->Chosen(), c.accepted);
            if (!f->Chosen()) {
                EXPECT_TRUE(Shown("txtformat.msg_noselection2"));
                // A refused OK keeps the dialog open; rejecting it is what makes the launcher
                // return 1 with the code still empty.
                f->reject();
            }
            return 0;
        };
        std::string code;
        EXPECT_EQ(qz::PickHexCode(nullptr, code), c.accepted ? 0 : 1);
        EXPECT_EQ(code, c.code);
    }
}

TEST_F(TextsTest, ClientModeListsTheProjectClientsAndGivesThePosition)
{
    // One design ships, so the second client of the same design is put in directly.
    ASSERT_EQ(p.ClientCount(), 1);
    p.ClientLines.push_back("10005|" + std::to_string(p.NewID()) + "|Zweiter|standard|0|1");
    const std::string second = qz::TQz2Line(p.ClientLines[1]).GetStr(3);
    int rows = 0;
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<qz::TFTxtFormat*>(&d);
        if (!f)
            return 0;
        rows = f->lvData->topLevelItemCount();
        EXPECT_EQ(f->lvData->columnCount(), 2);
        f->lvData->setCurrentItem(f->lvData->topLevelItem(1));
        // Qt signals are public, so the test can raise the double click itself. It stands for the
        // row plus OK, as no button is pressed here.
        emit f->lvData->itemDoubleClicked(f->lvData->topLevelItem(1), 0);
        return 0;
    };
    std::string caption;
    int index = -1;
    // This launcher answers true for a pick, unlike PickPlaceholder and PickHexCode, where 0 is
    // success. The index is the zero-based position in ClientLines, so the second row gives 1.
    EXPECT_TRUE(qz::PickProjectClient(nullptr, caption, index));
    EXPECT_EQ(rows, p.ClientCount());
    EXPECT_EQ(index, 1);
    EXPECT_EQ(caption, second);
}

// --- 14-byte texts -----------------------------------------------------------------------

TEST_F(TextsTest, NewTextInAFolderKeepsItsFolderAndPickReturnsIt)
{
    // The backslash in field 3 separates the folder from the caption.
    const int inFolder = Add(11101, "Anzeigen\\Temperatur|0");
    int made = 0;
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<qz::TFTextBs14*>(&d);
        if (!f)
            return 0;
        EXPECT_TRUE(qz::ToolBarControlShown(f->tbOk));
        EXPECT_EQ(f->GetSelectedId(), inFolder);
        // With a text of the folder selected, the new one goes into that folder.
        Find<QToolButton>(f, "tbNew")->click();
        // A new text becomes the selected one, so its ID can be read straight after the click.
        made = f->GetSelectedId();
        EXPECT_EQ(LineOf(11101, made), "11101|" + std::to_string(made) + "|Anzeigen\\?");
        // Typed without clearing first: the new text's "?" has to be replaced by the typing, while
        // the folder in front of it stays.
        QTest::keyClicks(f->editCaption, "Neu");
        f->tbOk->click();
        return 0;
    };
    // The ID that comes back is that of the text selected at OK, not the one passed in.
    EXPECT_EQ(qz::PickText14(nullptr, inFolder, true), made);
    EXPECT_EQ(qz::TQz2Line(LineOf(11101, made)).GetStr(3), "Anzeigen\\Neu");
    // In edit mode there is no OK and nothing is returned; ID 0 selects the last text.
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<qz::TFTextBs14*>(&d);
        if (f) {
            EXPECT_FALSE(qz::ToolBarControlShown(f->tbOk));
            EXPECT_EQ(f->GetSelectedId(), made);
        }
        return 0;
    };
    EXPECT_EQ(qz::PickText14(nullptr, 0, false), 0);
}

TEST_F(TextsTest, ListModeEntriesGoThroughTheConditionDialogOfFourteenCharacters)
{
    const int id = Add(11101, "Zustand|0|p|2|s|");
    int limit = 0;
    bool cancelEntry = false;
    std::string modeField;
    ui.onModal = [&](QDialog& d) {
        // The script runs nested: btnAdd below opens the entry dialog, whose modal run calls this
        // same script again before the click returns. The entry dialog is therefore handled here,
        // and cancelEntry decides how.
        if (auto* t = dynamic_cast<qz::TFText*>(&d)) {
            limit = t->editText->maxLength();
            if (cancelEntry) {
                t->reject();
                return 0;
            }
            QTest::keyClicks(t->editFrom, "5");
            QTest::keyClicks(t->editTo, "9");
            // 21 characters typed into a field limited to 14; what is kept is "Sehr lange Zei".
            QTest::keyClicks(t->editText, "Sehr lange Zeile hier");
            t->btnOk->click();
            return 0;
        }
        auto* f = dynamic_cast<qz::TFTextBs14*>(&d);
        if (!f)
            return 0;
        EXPECT_FALSE(f->btnAdd->isEnabled());
        f->rbList->click();
        // The mode is in the project line right after the click, without an OK.
        modeField = qz::TQz2Line(LineOf(11101, id)).GetStr(4);
        EXPECT_FALSE(f->editPre->isEnabled());
        f->btnAdd->click();
        // Set between the two adds, so the first entry is accepted and the second rejected.
        cancelEntry = true;
        f->btnAdd->click();
        EXPECT_EQ(f->lvItems->topLevelItemCount(), 1);
        return 0;
    };
    qz::PickText14(nullptr, id, true);
    EXPECT_EQ(limit, 14);
    EXPECT_EQ(modeField, "1");
    // Prefix, decimals and suffix stay for a later switch back.
    EXPECT_EQ(LineOf(11101, id), "11101|" + std::to_string(id) + "|Zustand|1|p|2|s|");
    ASSERT_EQ(CountType(11102), 1) << "the cancelled entry leaves no line";
    for (int i = 1; i < p.LineCount(); ++i)
        if (qz::TQz2Line(p.GetLine(i)).GetIntDef(1, 0) == 11102) {
            // An entry carries 0 in field 2 and the ID of its text in field 3, which is how it
            // belongs to that text; the range and the shortened text follow.
            EXPECT_EQ(p.GetLine(i), "11102|0|" + std::to_string(id) + "|5|9|Sehr lange Zei");
        }
}

// --- Telephone remote control ---------------------------------------------------------------

// The command editor as the main window offers it, answering by script.
class ScriptedCommandLink : public qz::TQz2MainLink {
public:
    std::deque<std::string> answers; // "" cancels
    std::string EditCommand(const std::string& line) override
    {
        if (answers.empty())
            return {};
        // "=" hands back the line as it came in, which accepts the command the dialog proposed.
        // Any other answer takes its place.
        std::string a = answers.front();
        answers.pop_front();
        return a == "=" ? line : a;
    }
};

// Adds one telephone function with two remote numbers and their commands, and a scripted command
// editor reached through the main link.
class TelephoneTest : public TextsTest {
protected:
    ScriptedCommandLink link;
    int function = 0, number = 0, other = 0;
    void SetUp() override
    {
        TextsTest::SetUp();
        qz::SetMainLink(&link);
        // The function comes first because its ID goes into the lines below: field 3 of a remote
        // number, field 2 of a command. Field 3 of a command names the remote number.
        function = Add(21001, "Haus|*12|1");
        number = Add(21002, std::to_string(function) + "|Anna|0711");
        other = Add(21002, std::to_string(function) + "|Bert|0815");
        const std::string f = std::to_string(function);
        // Anna gets two commands with Bert's between them, so code that treats the commands of one
        // number as neighbours would fail the tests.
        p.AddCommand("21003|" + f + "|" + std::to_string(number) + "|0|100|0|1|0", true);
        p.AddCommand("21003|" + f + "|" + std::to_string(other) + "|0|100|0|0|0", true);
        p.AddCommand("21003|" + f + "|" + std::to_string(number) + "|0|101|0|1|0", true);
    }
    void TearDown() override
    {
        // The link is a member of this fixture, so the global pointer is taken back before the
        // object goes.
        qz::SetMainLink(nullptr);
        TextsTest::TearDown();
    }
    int LineIndex(int type, int id) const { return p.IDIndex.FindTypeID(type, id); }
};

TEST_F(TelephoneTest, CancelRestoresTheCommandListByteForByte)
{
    const std::vector<std::string> before = p.Commands;
    const std::string f = std::to_string(function), n = std::to_string(number);
    // The first answer serves btnEdit, the second btnAdd; deleting asks for none.
    link.answers = {"21003|" + f + "|" + n + "|0|100|0|0|0", "21003|" + f + "|" + n + "|0|101|0|0|0"};
    {
        qz::TFTelefonNr d;
        d.LoadLine(LineIndex(21002, number));
        // Two of the three commands, since Bert's belongs to the other number.
        ASSERT_EQ(d.lvCmd->topLevelItemCount(), 2);
        d.lvCmd->setCurrentItem(d.lvCmd->topLevelItem(0));
        d.btnEdit->click();             // a loaded command changed
        d.btnAdd->click();              // a new one
        d.lvCmd->setCurrentItem(d.lvCmd->topLevelItem(1));
        d.btnDel->click();              // a loaded one deleted
        // The changes are in the project before OK, so Cancel has to undo them actively.
        EXPECT_NE(p.Commands, before);
        d.btnCancel->click();
        EXPECT_FALSE(d.Result());
    }
    std::vector<std::string> after = p.Commands;
    // The new command's slot stays behind, empty.
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back(), "");
    after.pop_back();
    EXPECT_EQ(after, before);
}

TEST_F(TelephoneTest, RemoteNumberChecksAndOwnNumberRule)
{
    qz::TFTelefonNr d;
    const int nid = p.NewID();
    const int index = p.AddLine("21002|" + std::to_string(nid) + "|" + std::to_string(function) + "||", false);
    d.LoadLine(index);
    // The checks run in the order caption, number, command, and each step gets past the ones
    // before it. A remote number may not begin with '*', though the own number of the function
    // may.
    struct Step {
        const char* caption;
        const char* number;
        const char* message;
    } steps[] = {{"", "0711", "telitem.err_nocaption"},
                 {"Carl", "*0711", "telitem.err_number"},
                 {"Carl", "", "telitem.err_number"},
                 {"Carl", "0711", "telitem.err_nocmd"}};
    for (const Step& s : steps) {
        ui.calls.clear();
        d.editCaption->setText(s.caption);
        d.editNumber->setText(s.number);
        d.btnOk->click();
        EXPECT_TRUE(Shown(s.message)) << s.message;
        EXPECT_FALSE(d.Result());
    }
    // Accepts the proposed command unchanged, which supplies the one thing the last step lacked.
    link.answers = {"="};
    d.btnAdd->click();
    d.btnOk->click();
    EXPECT_TRUE(d.Result());
    EXPECT_EQ(d.BuildLine(), "21002|" + std::to_string(nid) + "|" + std::to_string(function) + "|Carl|0711");

    // The own number: digits after at most one leading '*'; stored as typed.
    ui.onModal = [&](QDialog& dlg) {
        auto* t = dynamic_cast<qz::TFTelefon*>(&dlg);
        if (!t)
            return 0;
        for (const auto& [typed, red] : std::vector<std::pair<const char*, bool>>{
                 {"*123", false}, {"123", false}, {"1*23", true}, {"*", true}, {"", true}}) {
            t->editNumber->clear();
            QTest::keyClicks(t->editNumber, typed);
            EXPECT_EQ(qz::IsEditMarkedInvalid(t->editNumber), red) << typed;
            if (*typed) {
                // An invalid number is marked but still stored: "1*23" turns red and is in field 4
                // all the same.
                EXPECT_EQ(qz::TQz2Line(LineOf(21001, function)).GetStr(4), typed);
            }
        }
        // Unticking hang-up warns first, then stores.
        ui.calls.clear();
        // The function was added with "1" in field 5, so this click unticks the box.
        t->cbHangUp->click();
        EXPECT_TRUE(Shown("tel.telagb"));
        EXPECT_EQ(qz::TQz2Line(LineOf(21001, function)).GetStr(5), "0");
        // A new function starts with hang-up on and an empty own number, in red.
        Find<QToolButton>(t, "tbNew")->click();
        EXPECT_TRUE(t->cbHangUp->isChecked());
        EXPECT_TRUE(qz::IsEditMarkedInvalid(t->editNumber));
        EXPECT_EQ(qz::TQz2Line(LineOf(21001, t->GetSelectedId())).GetStr(5), "1");
        return 0;
    };
    qz::PickTelephoneFunction(nullptr, function, false);
}

TEST_F(TelephoneTest, DeletingARemoteNumberTakesOnlyItsCommands)
{
    ui.messageAnswers = {qz::MsgResult::Yes};
    ui.onModal = [&](QDialog& dlg) {
        auto* t = dynamic_cast<qz::TFTelefon*>(&dlg);
        if (!t)
            return 0;
        EXPECT_EQ(t->lvItems->topLevelItemCount(), 2);
        // Two remote numbers are listed; the deletion is confirmed by the scripted Yes.
        t->lvItems->setCurrentItem(t->lvItems->topLevelItem(0)); // 0711, Anna
        t->btnDel->click();
        return 0;
    };
    qz::PickTelephoneFunction(nullptr, function, false);
    EXPECT_LT(LineIndex(21002, number), 0);
    const std::vector<std::string> left = LiveCommands();
    // Of the three commands, Anna's two went with her number.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(qz::TQz2Line(left[0]).GetIntDef(3, 0), other);
}

} // namespace
} // namespace qztest
