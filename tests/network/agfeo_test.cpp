// The telephone-system menu editor opened by its launcher: the fixed tree
// in table order, digit places, the display's list, the display picker's
// refusal, delete with entries and commands, and cut, copy and paste of
// entries between rooms.
#include "editors/objects/formagfeo.h"
#include "editors/visu/formget.h"
#include "networktest.h"
#include "shell/forminputbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace qz;

namespace qztest {
namespace {

// Opens the menu editor through its launcher and works its controls, then compares the tree, the
// lists and the stored lines. AddMenu supplies displays (25002), rooms and entries (25001) and
// commands (25003); Answer decides what the dialogs opened on the way return. Answer has to be
// called before the click that opens a dialog. GetStr counts fields from 1, with the line type as
// field 1, so an entry has its room in field 3 and its display in field 8.
class AgfeoTest : public NetworkTest {
protected:
    // Entries 612 and 613 don't fit on purpose: 612 names room 999, which doesn't exist, and 613
    // has type 7 where rooms have 1 and entries 2. Entry 610 uses the list display and owns both
    // commands; 611 uses the number display and has none.
    void AddMenu()
    {
        Add("25002|500|0|0|Liste|3||3|0|0|1|1|1||1|A\\B|0|0");
        Add("25002|501|0|0|Zahl|3|__|1|2|0|99|1|1||0||0|0");
        Add("25001|600|0|0|Wohnen|1|Wohnzimmer");
        Add("25001|610|600|0|Szene|2|Szene|500|0|0|3");
        Add("25001|601|0|0|Kueche|1|Kueche");
        Add("25001|611|601|0|Licht|2|Licht|501|100|1|1");
        Add("25001|612|999|0|Waise|2|Waise|500|0|0|3");
        Add("25001|613|0|0|Kaputt|7|");
        p.AddCommand("25003|610|0|0|1|100|0|1|0", false);
        p.AddCommand("25003|610|0|0|2|100|0|0|0", false);
        p.UpdateAllRefs();
    }
    // Answers the input box with the texts in turn and the display picker
    // with `pick` (0: cancel).
    void Answer(std::vector<std::string> texts, int pick = 0)
    {
        // The handler keeps its own counter, so successive input boxes get successive texts. When
        // the texts run out it cancels, and an unexpected further box can't block the test. A new
        // call of Answer replaces the handler and starts again at the first text.
        other = [texts = std::move(texts), pick, k = size_t(0)](QDialog& d) mutable {
            if (auto* box = dynamic_cast<TFInputBox*>(&d)) {
                if (k >= texts.size()) {
                    box->btnCancel->click();
                    return 0;
                }
                box->editVal->setText(QString::fromStdString(texts[k++]));
                box->btnOk->click();
                return 1;
            }
            if (auto* get = dynamic_cast<TFGet*>(&d)) {
                // With pick 0, or an ID that the picker's tree doesn't show, there is no node and
                // the picker is cancelled.
                if (QTreeWidgetItem* n = pick ? NodeOf(get->tvData, pick) : nullptr) {
                    get->tvData->setCurrentItem(n);
                    get->btnOkClick();
                    return 1;
                }
                get->btnCancel->click();
                return 0;
            }
            return 0;
        };
    }
    static std::vector<std::string> Column(QTreeWidget* list, int column)
    {
        std::vector<std::string> v;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            v.push_back(list->topLevelItem(i)->text(column).toStdString());
        return v;
    }
};

TEST_F(AgfeoTest, TreeKeepsTableOrderAndEntriesWithoutRoomStay)
{
    AddMenu();
    InEditor<TFAgfeo>([] { ShowAgfeoEditor(nullptr, 611); }, [&](TFAgfeo& f) {
        QTreeWidgetItem* root = TreeRoot(f.tvData);
        // Stops before child(1) could return null. Inside the lambda a failed ASSERT leaves only
        // the lambda; the checks after InEditor still run.
        ASSERT_EQ(root->childCount(), 2);
        QTreeWidgetItem *displays = root->child(0), *rooms = root->child(1);
        EXPECT_EQ(displays->childCount(), 2);
        EXPECT_EQ(displays->child(1)->text(0), "Zahl");
        ASSERT_EQ(rooms->childCount(), 2);
        EXPECT_EQ(rooms->child(0)->text(0), "Wohnen"); // table order, not sorted
        EXPECT_TRUE(root->isExpanded());
        EXPECT_TRUE(rooms->isExpanded());
        EXPECT_EQ(NodeOf(f.tvData, 612), nullptr);
        EXPECT_EQ(NodeOf(f.tvData, 613), nullptr);
        EXPECT_EQ(f.GetSelectedId(), 611);
        EXPECT_EQ(f.editFunction->text(), "Zahl");
        EXPECT_EQ(f.editCObj->text(), "Licht, 1/1/1");
        // Commands belong to list displays, so the panel is hidden for 611 and appears for 610
        // below.
        EXPECT_FALSE(f.pnCmd->isVisibleTo(&f));
        // The list entry shows its commands by telephone-system number.
        f.tvData->setCurrentItem(NodeOf(f.tvData, 610));
        EXPECT_EQ(Column(f.lvCmd, 0), (std::vector<std::string>{"1", "2"}));
        EXPECT_TRUE(f.pnCmd->isVisibleTo(&f));
    });
    // An entry that the tree can't show must survive opening and closing the editor.
    EXPECT_FALSE(LineOf(25001, 612).empty());
    // The editor remembers the node selected last, 610, and not 611, with which it was opened.
    EXPECT_EQ(p.GetPropertyInt("agfeo"), 610);
}

TEST_F(AgfeoTest, NumberTextCountsDigitPlacesAlsoThroughTheCopyButton)
{
    Add("25002|501|0|0|Zahl|3|__|1|2|0|99|1|1||0||0|0");
    InEditor<TFAgfeo>([] { ShowAgfeoEditor(nullptr, 501); }, [&](TFAgfeo& f) {
        f.editNumText->selectAll();
        // Real key events are used because setText doesn't emit textEdited.
        QTest::keyClick(f.editNumText, Qt::Key_Delete);
        QTest::keyClicks(f.editNumText, "__._");
        // Only underscores count as digit places: "__._" has three, the point is left out.
        EXPECT_EQ(f.editNumCnt->text(), "3");
        EXPECT_EQ(Line(25002, 501).GetStr(9), "3");
        f.editDisplayCaption->selectAll();
        QTest::keyClick(f.editDisplayCaption, Qt::Key_Delete);
        QTest::keyClicks(f.editDisplayCaption, "_._.__ Grad Celsius");
        f.btnSetText2->click();
        // The caption has 19 characters and the telephone text takes 16, so "ius" is cut off. The
        // four underscores lie in the part that is kept.
        EXPECT_EQ(f.editNumText->text(), "_._.__ Grad Cels"); // 16 characters
        EXPECT_EQ(f.editNumCnt->text(), "4");
        const TQz2Line l = Line(25002, 501);
        EXPECT_EQ(l.GetStr(7), "_._.__ Grad Cels");
        EXPECT_EQ(l.GetStr(9), "4");
        EXPECT_EQ(l.GetStr(5), "_._.__ Grad Celsius");
    });
}

TEST_F(AgfeoTest, ListRowsCountFromTheStartAndKeepTheirOrder)
{
    InEditor<TFAgfeo>([] { ShowAgfeoEditor(nullptr, 0); }, [&](TFAgfeo& f) {
        f.tvData->setCurrentItem(TreeRoot(f.tvData)->child(0));
        f.NewNode(kAgfeoDisplay);
        const int id = f.GetSelectedId();
        ASSERT_GT(id, 0);
        EXPECT_EQ(f.pcData->currentWidget(), f.tsDisplay);
        f.cbType->setCurrentIndex(3);
        QTest::keyClicks(f.editStartPos, "5"); // "0" becomes "05"
        f.editStartPos->setText("5");
        // setText emits textChanged but not textEdited, so the signal of a user's edit is sent by
        // hand.
        emit f.editStartPos->textEdited("5");
        // A backslash would split the text on reloading: it is dropped.
        Answer({"A", "B\\X", "C"});
        for (int k = 0; k < 3; ++k)
            f.btnAdd->click();
        // The row number is the start position plus the row's index: 5, 6 and 7 for three rows
        // starting at 5.
        EXPECT_EQ(Column(f.lvList, 0), (std::vector<std::string>{"5", "6", "7"}));
        EXPECT_EQ(Line(25002, id).GetStr(16), "A\\BX\\C");
        // Up on the first row changes nothing but still stores.
        f.lvList->setCurrentItem(f.lvList->topLevelItem(0));
        EXPECT_FALSE(f.btnUp->isEnabled());
        const auto generation = p.LinesGeneration;
        // The slot is called directly, since a click on the disabled button would do nothing.
        f.btnUpClick();
        EXPECT_EQ(Line(25002, id).GetStr(16), "A\\BX\\C");
        EXPECT_GT(p.LinesGeneration, generation);
        f.lvList->setCurrentItem(f.lvList->topLevelItem(1));
        // The texts change places but the numbers stay with the positions, so BX now stands at 5
        // and A at 6.
        f.btnUp->click();
        EXPECT_EQ(Line(25002, id).GetStr(16), "BX\\A\\C");
        EXPECT_EQ(Column(f.lvList, 0), (std::vector<std::string>{"5", "6", "7"}));
        // The selection moved up with BX, so this deletes BX and not the row now in second place.
        f.btnDel->click();
        EXPECT_EQ(Line(25002, id).GetStr(16), "A\\C");
        // Field 8 is still the 3 chosen in cbType; it doesn't follow the number of rows, which is
        // now two.
        EXPECT_EQ(Line(25002, id).GetStr(8), "3");
    });
}

TEST_F(AgfeoTest, NumberDisplayRefusedForAnEntryWithCommands)
{
    AddMenu();
    Answer({}, 501);
    InEditor<TFAgfeo>([] { ShowAgfeoEditor(nullptr, 610); }, [&](TFAgfeo& f) {
        const std::string before = LineOf(25001, 610);
        // The picker returns number display 501, but 610 still has two commands. The choice must
        // be refused with a message, leaving the stored line and the shown name as they were.
        f.btnFunction->click();
        EXPECT_EQ(LineOf(25001, 610), before);
        EXPECT_TRUE(Shown("agfeo.msg_wrongtype"));
        EXPECT_EQ(f.editFunction->text(), "Liste");
        // Without commands the number display is taken and the list goes.
        ui.messageAnswers = {MsgResult::Yes, MsgResult::Yes};
        f.lvCmd->setCurrentItem(f.lvCmd->topLevelItem(0));
        f.btnDelCmd->click();
        // After the first deletion the remaining command has moved up to row 0.
        f.lvCmd->setCurrentItem(f.lvCmd->topLevelItem(0));
        f.btnDelCmd->click();
        ASSERT_EQ(f.lvCmd->topLevelItemCount(), 0);
        f.btnFunction->click();
        EXPECT_FALSE(f.pnCmd->isVisibleTo(&f));
        const TQz2Line l = Line(25001, 610);
        EXPECT_EQ(l.GetStr(8), "501");
        // Field 11 was 3 with the list display and must be set back to 1 along with the change of
        // display.
        EXPECT_EQ(l.GetStr(11), "1");
    });
}

TEST_F(AgfeoTest, DeletingARoomTakesItsEntriesAndTheirCommands)
{
    AddMenu();
    // One Yes is queued for the room together with its entries.
    ui.messageAnswers = {MsgResult::Yes};
    InEditor<TFAgfeo>([] { ShowAgfeoEditor(nullptr, 600); }, [&](TFAgfeo& f) { f.tbDelete->click(); });
    EXPECT_TRUE(LineOf(25001, 600).empty());
    EXPECT_TRUE(LineOf(25001, 610).empty());
    EXPECT_FALSE(LineOf(25001, 601).empty());
    int commands = 0;
    // A deleted command leaves an empty text in its place, so the count alone wouldn't show the
    // deletion; only texts that aren't empty are added up.
    for (int c = 0; c < p.CommandCount(); ++c)
        commands += !p.GetCommandLine(c).empty();
    EXPECT_EQ(commands, 0);
}

TEST_F(AgfeoTest, CutAndCopyOnlyForEntriesPasteOnlyIntoARoom)
{
    AddMenu();
    InEditor<TFAgfeo>([] { ShowAgfeoEditor(nullptr, 610); }, [&](TFAgfeo& f) {
        // Selects a node, with 0 standing for the rooms folder, and runs the menu's preparation
        // without opening the menu. It returns whether cut, copy and paste are enabled, in that
        // order. The selection remains afterwards, and the calls that ignore the result rely on
        // this.
        auto state = [&](int id) {
            f.tvData->setCurrentItem(id ? NodeOf(f.tvData, id) : TreeRoot(f.tvData)->child(1));
            f.PopupMenu1Popup();
            return std::vector<bool>{f.mnuCut->isEnabled(), f.mnuCopy->isEnabled(), f.mnuPaste->isEnabled()};
        };
        EXPECT_EQ(state(610), (std::vector<bool>{true, true, false}));
        // A room could take an entry, but nothing has been cut or copied yet.
        EXPECT_EQ(state(600), (std::vector<bool>{false, false, false}));
        EXPECT_EQ(state(500), (std::vector<bool>{false, false, false}));
        EXPECT_TRUE(f.mnuUsed->isVisible()); // the list display is used
        state(0);
        EXPECT_TRUE(f.mnuNewRoom->isVisible());
        EXPECT_FALSE(f.mnuCut->isVisible());
        // Cut the list entry and paste it into the kitchen.
        state(610);
        f.mnuCut->trigger();
        EXPECT_EQ(state(611), (std::vector<bool>{true, true, false}));
        // With an entry cut, paste becomes available on a room but stays off on another entry.
        EXPECT_EQ(state(601), (std::vector<bool>{false, false, true}));
        f.mnuPaste->trigger();
        EXPECT_EQ(Line(25001, 610).GetStr(3), "601");
        // Copy the kitchen's light into the living room: a new ID there.
        state(611);
        f.mnuCopy->trigger();
        EXPECT_EQ(state(600), (std::vector<bool>{false, false, true}));
        f.mnuPaste->trigger();
    });
    // Six lines come from AddMenu, including the two hidden ones, and the copy makes seven. The
    // cut entry keeps its ID and only changes its room, so it adds none.
    EXPECT_EQ(CountType(25001), 7);
    // Reopened, the moved entry is where it was put.
    InEditor<TFAgfeo>([] { ShowAgfeoEditor(nullptr, 610); }, [&](TFAgfeo& f) {
        QTreeWidgetItem* n = NodeOf(f.tvData, 610);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->parent()->text(0), "Kueche");
        // The living room lost the scene and gained the copied light, which leaves one child.
        EXPECT_EQ(NodeOf(f.tvData, 600)->childCount(), 1);
    });
}

TEST_F(AgfeoTest, NewRoomAndEntryAreCaptionedAndFocused)
{
    InEditor<TFAgfeo>([] { ShowAgfeoEditor(nullptr, 0); }, [&](TFAgfeo& f) {
        // The window must be shown, because isVisible is false for a control whose window is
        // hidden.
        f.show();
        f.tvData->setCurrentItem(TreeRoot(f.tvData)->child(1));
        f.tbNew->click();
        const int room = f.GetSelectedId();
        EXPECT_EQ(LineOf(25001, room), "25001|" + S(room) + "|0|0|?|1|");
        EXPECT_EQ(f.tvData->currentItem()->text(0), "?");
        // The new room is now selected, so the same button creates an entry inside it: type 2,
        // with the room's ID in field 3.
        f.tbNew->click();
        const int entry = f.GetSelectedId();
        EXPECT_EQ(LineOf(25001, entry), "25001|" + S(entry) + "|" + S(room) + "|0|?|2|");
        EXPECT_EQ(f.focusWidget(), f.editCaption);
        EXPECT_TRUE(f.pnFunction->isVisible());
        // Typed at once, the name replaces the placeholder; Return in the
        // caption copies it into the telephone text.
        QTest::keyClicks(f.editCaption, "Stehlampe im Wohnzimmer");
        QTest::keyClick(f.editCaption, Qt::Key_Return);
        // The telephone text is cut to 16 characters, while the caption may be longer.
        EXPECT_EQ(Line(25001, entry).GetStr(7), "Stehlampe im Woh");
        f.hide();
    });
}

} // namespace
} // namespace qztest
