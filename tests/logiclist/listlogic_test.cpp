// The list logic editor and its two line dialogs, opened through their
// launchers on the start-up wiring; every modal window is answered by
// script.
#include "forms/toolbarcontrol.h"
#include "logiclist/logiclisttest.h"

#include "core/app/logiccatalog.h"
#include "editors/logic/formlogik.h"
#include "editors/logic/formlogikein.h"
#include "forms/treehelpers.h"
#include "platform/qt/qtext.h"
#include "shell/launchers.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace qztest {
namespace {

using namespace qz;

// Fixture for the editor windows. They are modal, so a test can't act after opening one: its steps
// are queued as functions in modals and run from inside the modal call. A nested dialog takes the
// next function in the queue.
class ListLogicTest : public LogicListTest {
protected:
    void SetUp() override
    {
        LogicListTest::SetUp();
        // The folder is set before the gates are read, so that the catalogue is looked for under
        // QZ_APP_DIR.
        SetProgramFolder(QZ_APP_DIR "/");
        App().ReadLogicGates();
        ui.onModal = [this](QDialog& d) {
            // With nothing queued a window is closed as cancelled. Tests use this to cancel, and
            // an unexpected dialog can't block the run.
            if (modals.empty())
                return 0;
            // The function is moved out and removed before it runs. It may open another window,
            // which enters this handler again and must find the next entry at the front, and it
            // may queue further answers itself.
            auto next = std::move(modals.front());
            modals.pop_front();
            return next(d);
        };
        auto& p = Project();
        // The next new ID is 501; the expected lines in the tests count from there.
        p.LastID = 500;
        add("11002|1001|Licht\\Flur|1");
        add("11002|1002|Licht\\Bad|1");
        // Field 3 is the folder and caption joined by a backslash, field 5 the gate. Gate 1001 of
        // the blocks has nothing to do with object 1001 above, though the numbers are equal. add
        // returns the index of the line, not its ID.
        blockA = add("20000|10|Halle\\UndA|0|1001|0");
        add("20000|11|Halle\\UndB|0|1001|0");
        add("20000|12|Alt|0|9999|0"); // its gate is not in the catalogue
        inputB = add("20001|20|11|1|2|0|10|1"); // B's input 1 is A's output 1
        // Output 1 of block 10 writes to object 1001, which the list shows as Flur.
        add("20002|30|10|1|1001");
        p.ListLogicFlag = true;
    }
    // Runs body inside the editor the launcher opens.
    void inEditor(bool pick, int block, const std::function<void(TFLogik&)>& body)
    {
        // Goes to the front so that the editor is answered before anything already queued.
        // Capturing body by reference works because the launcher below returns after the window
        // has closed, while body still exists.
        modals.push_front([&](QDialog& d) {
            auto* f = dynamic_cast<TFLogik*>(&d);
            // If another window came up, this fails and body is skipped, so none of its checks
            // would run.
            EXPECT_NE(f, nullptr);
            if (f)
                body(*f);
            return 0;
        });
        if (pick) {
            // The picker needs variables for its result, but here it is thrown away: the handler
            // returns 0, so the pick counts as cancelled even if body clicks OK.
            int b = block, o = 0;
            PickLogicBlockOutput(nullptr, b, o);
        } else {
            ShowLogicBlockEditor(nullptr, block);
        }
    }
    // Gives each row as caption and value joined by a bar, so that a whole list is compared at
    // once, order included.
    static std::vector<std::string> rows(QTreeWidget* list)
    {
        std::vector<std::string> out;
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            out.push_back(FromQ(list->topLevelItem(r)->text(0)) + "|" + FromQ(list->topLevelItem(r)->text(1)));
        return out;
    }
    // Returns the first match or null. Captions can repeat: an output and the user of that output
    // are both called 1 Ausgang, so tests that need one of them look at the second column.
    static QTreeWidgetItem* rowOf(QTreeWidget* list, const std::string& caption)
    {
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            if (FromQ(list->topLevelItem(r)->text(0)) == caption)
                return list->topLevelItem(r);
        return nullptr;
    }
    // The input dialog, answered with a fixed value (empty: cancelled).
    void answerInput(const std::string& value, int input = 0)
    {
        // Queued at the back and run later, so value and input are captured by copy.
        modals.push_back([value, input](QDialog& d) {
            auto* e = dynamic_cast<TFLogikEin*>(&d);
            EXPECT_NE(e, nullptr);
            // Leaves before a field is touched, so a cancelled dialog keeps what it proposed.
            if (!e || value.empty())
                return 0;
            // The index counts from 0, so 1 selects input 2. Type index 0 is the fixed value, the
            // kind that reads editValue.
            e->cboInput->setCurrentIndex(input);
            e->cboType->setCurrentIndex(0);
            e->editValue->setText(QString::fromStdString(value));
            e->btnOK->click();
            return 1;
        });
    }
    std::deque<std::function<int(QDialog&)>> modals;
    // Line indexes in the project, not IDs.
    int blockA = 0, inputB = 0;
};

TEST_F(ListLogicTest, BlockShowsRowsPlaceholdersAndTheUsersOfItsOutput)
{
    // Set inside the window. Without the check after the call, a launcher that opens nothing would
    // let the test pass with no expectation run.
    bool ran = false;
    inEditor(false, 10, [&](TFLogik& f) {
        ran = true;
        EXPECT_FALSE(qz::ToolBarControlShown(f.tbOk));
        EXPECT_EQ(f.GetSelectedId(), 10);
        // The expected text is single-byte, with the umlaut as byte E4, which is what FromQ is
        // compared with throughout this file.
        EXPECT_EQ(FromQ(f.lblTitle->text()), "Logik, UND (2 Eing\xE4nge)");
        EXPECT_EQ(FromQ(f.editCaption->text()), "UndA");
        // Both inputs are placeholders; the output feeds block B: a user
        // row, no placeholder.
        EXPECT_EQ(rows(f.lvInput), (std::vector<std::string>{"1 Eingang 1|-", "2 Eingang 2|-"}));
        EXPECT_EQ(rows(f.lvOut), (std::vector<std::string>{"1 Ausgang|Flur", "1 Ausgang|-> UndB"}));
        EXPECT_EQ(rows(f.lvCmd), (std::vector<std::string>{"1 Befehl bei Ausgang 1|-"}));
        EXPECT_TRUE(f.btnAddIn->isEnabled());
        // The user row leads to the block that uses the output.
        QTreeWidgetItem* user = rowOf(f.lvOut, "1 Ausgang");
        // rowOf returns the first row with this caption, which is the object row, so the user row
        // is picked by its arrow.
        for (int r = 0; r < f.lvOut->topLevelItemCount(); ++r)
            if (f.lvOut->topLevelItem(r)->text(1).startsWith("->"))
                user = f.lvOut->topLevelItem(r);
        f.lvOut->setCurrentItem(user);
        // The user row stands for an input line of block B, so it can't be edited from here.
        EXPECT_FALSE(f.btnEditOut->isEnabled());
        // PrepareGoto takes the row whose target mnuGoto then jumps to, so it has to come before
        // the trigger.
        ASSERT_TRUE(f.PrepareGoto(user));
        f.mnuGoto->trigger();
        EXPECT_EQ(f.GetSelectedId(), 11);
        // The same link seen from block B: input 1 names the output and the block it comes from.
        EXPECT_EQ(rows(f.lvInput), (std::vector<std::string>{"1 Eingang 1|Ausgang 1 (UndA)", "2 Eingang 2|-"}));
        // A block whose gate is missing: no placeholders, nothing to add.
        ASSERT_NE(SelectNodeByID(f.tvData, 12), nullptr);
        f.tvData->setCurrentItem(SelectNodeByID(f.tvData, 12));
        // Gate 9999 isn't in the catalogue, so the number of inputs and outputs is unknown. The
        // lists stay empty and the add buttons are off.
        EXPECT_EQ(FromQ(f.lblTitle->text()), "???");
        EXPECT_EQ(f.lvInput->topLevelItemCount(), 0);
        EXPECT_FALSE(f.btnAddIn->isEnabled());
        EXPECT_FALSE(f.btnAddOut->isEnabled());
        EXPECT_FALSE(f.btnAddCmd->isEnabled());
    });
    EXPECT_TRUE(ran);
    // The window remembers the last block.
    EXPECT_EQ(Project().GetPropertyInt("logic"), 12);
}

TEST_F(ListLogicTest, InputsAddEditCancelAndKeepTheirIds)
{
    auto& p = Project();
    inEditor(false, 10, [&](TFLogik& f) {
        // Base for the checks below: linesFrom(lines) then shows what this test added.
        const int lines = p.LineCount();
        // Cancelled on a placeholder: no line is left behind.
        f.lvInput->setCurrentItem(rowOf(f.lvInput, "2 Eingang 2"));
        answerInput("");
        f.btnEditInClick();
        EXPECT_EQ(linesFrom(lines), std::vector<std::string>{});
        // Add with no row selected proposes input 1; the user takes input 2.
        f.lvInput->setCurrentItem(nullptr);
        std::string proposed;
        modals.push_back([&](QDialog& d) {
            auto* e = dynamic_cast<TFLogikEin*>(&d);
            proposed = FromQ(e->cboInput->currentText());
            // Index 1 is input 2. The type is left alone, and the stored line has 0 in field 5, so
            // a new input starts out as a fixed value.
            e->cboInput->setCurrentIndex(1);
            e->editValue->setText("7");
            e->btnOK->click();
            return 1;
        });
        f.btnAddInClick();
        EXPECT_EQ(proposed, "1 Eingang 1");
        ASSERT_EQ(linesFrom(lines).size(), 1u);
        const std::string stored = linesFrom(lines)[0];
        // ID 501 is the first after LastID 500, so the cancelled attempt before didn't use one up.
        // Then follow block 10, input 2, type 0 and the value 7 in the last field.
        EXPECT_EQ(stored, "20001|501|10|2|0|0|7");
        EXPECT_EQ(rows(f.lvInput), (std::vector<std::string>{"1 Eingang 1|-", "2 Eingang 2|Festwert 7"}));
        // A second line for the same input is accepted.
        answerInput("8", 1);
        f.btnAddInClick();
        EXPECT_EQ(linesFrom(lines).size(), 2u);
        // Editing keeps the ID.
        f.lvInput->setCurrentItem(rowOf(f.lvInput, "2 Eingang 2"));
        answerInput("9", 1);
        f.btnEditInClick();
        bool kept = false;
        // Two rows carry the caption and rowOf takes whichever comes first, so either ID is
        // accepted. A new ID such as 503 would fail.
        for (const std::string& l : linesFrom(lines))
            kept = kept || l == "20001|501|10|2|0|0|9" || l == "20001|502|10|2|0|0|9";
        EXPECT_TRUE(kept);
        // A bad fixed value keeps the dialog open with its message.
        modals.push_back([&](QDialog& d) {
            auto* e = dynamic_cast<TFLogikEin*>(&d);
            e->cboType->setCurrentIndex(0);
            e->editValue->setText("x");
            e->btnOK->click();
            // OK was clicked, but the dialog has no result because x isn't a number. The script
            // then returns 0 to leave it.
            EXPECT_FALSE(e->Result());
            return 0;
        });
        f.btnAddInClick();
        EXPECT_EQ(lastMessage(), App().GetTextByKey("loginput.err_fix"));
        // Still two: the refused value hasn't left a line behind.
        EXPECT_EQ(linesFrom(lines).size(), 2u);
    });
    EXPECT_TRUE(p.Modified);
    EXPECT_FALSE(link.history.empty());
    // The history entry names block 10, although the lines that changed are its inputs.
    EXPECT_EQ(link.history.front().id, 10);
}

TEST_F(ListLogicTest, OutputsTakeANewIdOnEveryStoreAndCommandsCancelCleanly)
{
    auto& p = Project();
    inEditor(false, 10, [&](TFLogik& f) {
        // The line index is looked up before the edit, because the store replaces ID 30. The same
        // index then shows that the line was rewritten in place as 501.
        const int out = p.IDIndex.FindID(30);
        QTreeWidgetItem* row = nullptr;
        // The object row and the user row share a caption, so the object name decides.
        for (int r = 0; r < f.lvOut->topLevelItemCount(); ++r)
            if (f.lvOut->topLevelItem(r)->text(1) == "Flur")
                row = f.lvOut->topLevelItem(r);
        ASSERT_NE(row, nullptr);
        f.lvOut->setCurrentItem(row);
        modals.push_back([](QDialog& d) {
            auto* a = dynamic_cast<TFLogikAus*>(&d);
            EXPECT_NE(a, nullptr);
            // The combo offers the outputs of the block's gate, and this one has a single output.
            EXPECT_EQ(a->cboOutput->count(), 1);
            // Confirmed without any change, and the line still gets a new ID.
            a->btnOK->click();
            return 1;
        });
        f.btnEditOutClick();
        EXPECT_EQ(p.GetLine(out), "20002|501|10|1|1001");
        // Cancelling the command editor on a new command leaves none.
        const int commands = p.CommandCount();
        // No answer is queued in link, so the command editor counts as cancelled.
        f.btnAddCmdClick();
        EXPECT_EQ(commandsFrom(commands), std::vector<std::string>{});
        // The placeholder's command is edited through the main window.
        link.editAnswers.push_back("20003|10|0|0|0|1002|1");
        f.lvCmd->setCurrentItem(rowOf(f.lvCmd, "1 Befehl bei Ausgang 1"));
        f.btnEditCmdClick();
        EXPECT_EQ(commandsFrom(commands), std::vector<std::string>{"20003|10|0|0|0|1002|1"});
        // One row as before: the stored command takes the place of the placeholder and isn't added
        // below it. The -2 in the third column is the mark of a placeholder.
        EXPECT_EQ(f.lvCmd->topLevelItemCount(), 1);
        EXPECT_NE(f.lvCmd->topLevelItem(0)->text(2).toInt(), -2);
    });
}

TEST_F(ListLogicTest, PickModeWaitsForAnOutputAndAThirdWindowIsRefused)
{
    int nested = 0;
    inEditor(true, 10, [&](TFLogik& f) {
        EXPECT_TRUE(qz::ToolBarControlShown(f.tbOk));
        // Disabled until an output is selected, since without one there is nothing to return.
        EXPECT_FALSE(f.tbOk->isEnabled());
        EXPECT_FALSE(f.ReadOnly());
        // A second window opens read-only; a third is refused.
        modals.push_front([&](QDialog& d) {
            auto* second = dynamic_cast<TFLogik*>(&d);
            EXPECT_NE(second, nullptr);
            if (second) {
                ++nested;
                EXPECT_TRUE(second->ReadOnly());
                EXPECT_FALSE(second->btnAddIn->isEnabled());
                EXPECT_TRUE(second->tbClose->isEnabled());
                // The third window, asked for while two are open. It is refused with a message, so
                // no further entry in modals is needed.
                ShowLogicBlockEditor(second, 10);
            }
            return 0;
        });
        ShowLogicBlockEditor(&f, 11);
        // The literal is split after F6 because a hex escape takes in all hex digits that follow,
        // and the ff of the next word would be read as part of it.
        EXPECT_EQ(lastMessage(), "Fenster k\xF6nnen nicht rekursiv ge\xF6" "ffnet werden");
        f.lvOut->setCurrentItem(f.lvOut->topLevelItem(0));
        EXPECT_TRUE(f.tbOk->isEnabled());
        f.tbOk->click();
    });
    EXPECT_EQ(nested, 1);
    // Both are passed in and out: block selects where the window starts, output receives the row
    // that is picked.
    int block = 10, output = 0;
    modals.push_back([](QDialog& d) {
        auto* f = dynamic_cast<TFLogik*>(&d);
        f->lvOut->setCurrentItem(f->lvOut->topLevelItem(0));
        f->tbOk->click();
        // Returning 1 makes the pick count, which is why this run doesn't go through inEditor.
        return 1;
    });
    ASSERT_TRUE(PickLogicBlockOutput(nullptr, block, output));
    EXPECT_EQ(block, 10);
    // Outputs are numbered from 1, so the first row gives 1.
    EXPECT_EQ(output, 1);
}

TEST_F(ListLogicTest, NewBlockMenusFollowTheCatalogue)
{
    inEditor(false, 10, [&](TFLogik& f) {
        // One top entry per folder of the catalogue, its blocks below.
        std::vector<std::string> folders;
        for (QAction* a : f.PopupMenu2->actions())
            folders.push_back(FromQ(a->text()));
        ASSERT_FALSE(folders.empty());
        EXPECT_EQ(folders[0], "Logik");
        QMenu* logic = f.PopupMenu2->actions()[0]->menu();
        ASSERT_NE(logic, nullptr);
        // Creates a block with the first gate of the folder. It lands in Halle because block 10,
        // selected at that moment, is in Halle, and its caption is a question mark until it is
        // renamed.
        logic->actions()[0]->trigger();
        EXPECT_EQ(FromQ(f.tvData->currentItem()->text(0)), "?");
        const std::string line = lineOfId(f.GetSelectedId());
        EXPECT_EQ(line, "20000|" + std::to_string(f.GetSelectedId()) + "|Halle\\?|0|1001|0");
        f.editCaption->setText("Neu");
        // In Qt setText doesn't emit textEdited, which is reserved for typing by the user, so the
        // signal is sent by hand.
        emit f.editCaption->textEdited("Neu");
        // Typing renames the last part of the path; folder, ID and gate stay.
        EXPECT_EQ(lineOfId(f.GetSelectedId()), "20000|" + std::to_string(f.GetSelectedId()) + "|Halle\\Neu|0|1001|0");
    });
    // With an empty catalogue the tree's popup shows no block entries.
    App().Gates.clear();
    TFLogik empty;
    empty.Setup(false, 10, false);
    EXPECT_TRUE(empty.PopupMenu2->actions().isEmpty());
    // App() is shared, so the catalogue is put back after being emptied.
    App().ReadLogicGates();
}

} // namespace
} // namespace qztest

namespace qztest {
namespace {

TEST_F(ListLogicTest, DeleteRefusesAUsedBlockAndTakesSubLinesAndCommandsWithIt)
{
    auto& p = Project();
    // A command on block B, to see whether it disappears together with the block.
    addCommand("20003|11|0|0|0|1001|0");
    inEditor(false, 10, [&](TFLogik& f) {
        // Block A feeds block B: it cannot go.
        ui.messageAnswers.push_back(qz::MsgResult::Yes);
        f.DeleteBlock();
        EXPECT_NE(lineOfId(10), "");
        // Block B goes with its input and its command.
        f.tvData->setCurrentItem(SelectNodeByID(f.tvData, 11));
        ui.messageAnswers.push_back(qz::MsgResult::Yes);
        f.DeleteBlock();
        EXPECT_EQ(lineOfId(11), "");
        // Deleting empties the line and leaves it in the list, so the index stored in SetUp still
        // points to it.
        EXPECT_TRUE(p.Lines[size_t(inputB)].empty());
        for (const auto& c : p.Commands)
            EXPECT_NE(TQz2Line(c).GetIntDef(2, 0), 11) << c;
        // Cut and paste moves a block into another folder.
        f.tvData->setCurrentItem(SelectNodeByID(f.tvData, 10));
        // popupUpdate sets which menu entries are enabled for the current node, so it is called
        // again after the selection has changed.
        f.popupUpdate();
        EXPECT_TRUE(f.mnuCut->isEnabled());
        f.mnuCut->trigger();
        f.tvData->setCurrentItem(TreeRoot(f.tvData));
        f.popupUpdate();
        EXPECT_TRUE(f.mnuPaste->isEnabled());
        f.mnuPaste->trigger();
        // Pasted on the root, the block loses its folder: Halle\UndA becomes UndA. It is found
        // under ID 10, so it was moved and not copied to a new ID.
        EXPECT_EQ(TQz2Line(lineOfId(10)).GetStr(3), "UndA");
    });
}

TEST_F(ListLogicTest, ReadOnlyWindowShowsButChangesNothing)
{
    TFLogik f;
    // The first argument makes the window read-only. It is set up directly and not shown, so no
    // modal script is needed.
    f.Setup(true, 10, false);
    EXPECT_TRUE(f.ReadOnly());
    EXPECT_FALSE(f.editCaption->isEnabled());
    EXPECT_FALSE(f.tbNew->isEnabled());
    EXPECT_FALSE(f.btnAddIn->isEnabled());
    // Looking at other blocks and closing the window must still work.
    EXPECT_TRUE(f.tvData->isEnabled());
    EXPECT_TRUE(f.tbClose->isEnabled());
    EXPECT_TRUE(f.mnuClose->isEnabled());
    const std::string before = lineOfId(10);
    // Called directly, past the disabled buttons, so the methods themselves have to respect the
    // read-only state.
    f.NewBlock(0);
    f.DeleteBlock();
    EXPECT_EQ(lineOfId(10), before);
}

} // namespace
} // namespace qztest
