// The list editor frame, through the e-mail recipient groups' real launcher
// on the program's own wiring: remembered ID, pick mode, the provisional
// member line, usage, folder delete and the service question.
#include "forms/toolbarcontrol.h"
#include "editors/messages/formempf.h"
#include "messagestest.h"
#include "shell/launchers.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace qztest {
namespace {

using qz::TFEmpf;
using qz::TFEmpfItem;

// Checks the shared list editor window by running it on recipient groups, from selection and pick
// mode to adding, deleting and duplicating. Open installs a handler in ui.onModal and calls the
// mail launcher, which shows the window and so runs the test's body on it. Where a body opens a
// member dialog, the same handler is entered again for that dialog before the button click
// returns. Results are read from the project's lines and properties once the launcher is back. A
// few tests build the window directly and call Setup themselves.
class FrameTest : public MessagesTest {
protected:
    void SetUp() override
    {
        MessagesTest::SetUp();
        p.EmailFlag = true;
        p.SmsFlag = true;
    }
    // Backslashes in the path make folders: Haus\A is group A in the folder Haus.
    int AddGroup(const std::string& path) { return AddObject(23000, path); }
    // Members have the ID 0 and are tied to their group by field 3, so they cannot be looked up by
    // ID.
    int AddMember(int group, const std::string& caption, const std::string& address)
    {
        return AddLine("23001|0|" + S(group) + "|" + caption + "|" + address);
    }
    // Runs the editor in pick mode; body acts on the open window.
    int Open(int id, const std::function<void(TFEmpf&)>& body, bool pick = true)
    {
        ui.onModal = [&](QDialog& d) {
            if (auto* f = dynamic_cast<TFEmpf*>(&d))
                body(*f);
            // The handler answers 0 even after a click on tbOk, and the launcher still returns the
            // chosen ID; that ID does not come from the modal result.
            return 0;
        };
        return qz::PickMailRecipientGroup(nullptr, id, pick);
    }
};

TEST_F(FrameTest, RemembersTheSelectedGroupPerSectionKey)
{
    const int a = AddGroup("A"), b = AddGroup("Keller\\B");
    const int sms = AddObject(23100, "S");
    Open(0, [&](TFEmpf& f) { f.tvData->setCurrentItem(NodeOf(f.tvData, b)); });
    // The selection is stored under the section key by the time the launcher returns, without any
    // OK.
    EXPECT_EQ(p.GetPropertyInt("mailgrp"), b);
    int shown = 0;
    Open(0, [&](TFEmpf& f) { shown = f.GetSelectedId(); });
    EXPECT_EQ(shown, b);
    // An ID handed in replaces the remembered one; another editor keeps its own.
    Open(a, [&](TFEmpf& f) { shown = f.GetSelectedId(); });
    EXPECT_EQ(shown, a);
    // Open is tied to the mail launcher, so the SMS editor needs its own handler, although its
    // window is the same class.
    ui.onModal = [&](QDialog& d) {
        if (auto* f = dynamic_cast<TFEmpf*>(&d))
            f->tvData->setCurrentItem(NodeOf(f->tvData, sms));
        return 0;
    };
    qz::PickSmsRecipientGroup(nullptr, 0, false);
    EXPECT_EQ(p.GetPropertyInt("smsgrp"), sms);
    // The mail key still holds a, the ID handed in last, and not the SMS group just selected.
    EXPECT_EQ(p.GetPropertyInt("mailgrp"), a);
    // A folder selected: nothing is preselected next time.
    Open(0, [&](TFEmpf& f) { f.tvData->setCurrentItem(FolderNamed(f.tvData, "Keller")); });
    EXPECT_EQ(p.GetPropertyInt("mailgrp"), 0);
}

TEST_F(FrameTest, PickModeReturnsTheIdAndCloseReturnsZero)
{
    const int a = AddGroup("A");
    EXPECT_EQ(Open(a, [](TFEmpf& f) {
                  EXPECT_TRUE(qz::ToolBarControlShown(f.tbOk));
                  EXPECT_TRUE(f.tbOk->isEnabled());
                  f.tbOk->click();
              }),
              a);
    EXPECT_EQ(Open(a, [](TFEmpf& f) { f.tbClose->click(); }), 0);
    // A folder cannot be chosen; edit mode returns nothing and hides tbOk.
    EXPECT_EQ(Open(a, [](TFEmpf& f) {
                  f.tvData->setCurrentItem(qz::TreeRoot(f.tvData));
                  EXPECT_FALSE(f.tbOk->isEnabled());
                  // A click on a disabled button does nothing, so the window ends without a choice
                  // and the result is 0.
                  f.tbOk->click();
              }),
              0);
    EXPECT_EQ(Open(a, [](TFEmpf& f) { EXPECT_FALSE(qz::ToolBarControlShown(f.tbOk)); }, false), 0);
}

TEST_F(FrameTest, AddThenCancelLeavesLinesAndModifiedFlag)
{
    const int a = AddGroup("A");
    AddMember(a, "Otto", "otto@example.org");
    // Adding the group and member counts as a change; the flag is cleared so that only the
    // cancelled add could set it again.
    p.ClearModified();
    const std::vector<std::string> before = Lines();
    int dialogs = 0;
    ui.onModal = [&](QDialog& d) {
        if (auto* f = dynamic_cast<TFEmpf*>(&d)) {
            EXPECT_TRUE(f->btnAdd->isEnabled());
            // The member dialog opens and closes inside this click, through the branch below, so
            // the list is checked after the Cancel.
            f->btnAdd->click();
            EXPECT_EQ(Column(f->lvItems, 0), std::vector<std::string>{"Otto"});
        } else if (auto* item = dynamic_cast<TFEmpfItem*>(&d)) {
            ++dialogs;
            // Something is typed first, so the test shows that Cancel throws input away and not
            // just an untouched line.
            Find<QLineEdit>(item, "editCaption")->setText("Anna");
            item->btnCancel->click();
        }
        return 0;
    };
    qz::PickMailRecipientGroup(nullptr, a, true);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(Lines(), before);
    EXPECT_FALSE(p.Modified);
}

TEST_F(FrameTest, AddAndEditStoreTheMemberLine)
{
    const int a = AddGroup("A");
    ui.onModal = [&](QDialog& d) {
        if (auto* f = dynamic_cast<TFEmpf*>(&d)) {
            f->btnAdd->click();
            EXPECT_EQ(Column(f->lvItems, 1), std::vector<std::string>{"anna@example.org"});
            QTest::keyClick(f->lvItems, Qt::Key_Return); // Enter edits the row
            EXPECT_EQ(Column(f->lvItems, 0), std::vector<std::string>{"Anna B"});
        } else if (auto* item = dynamic_cast<TFEmpfItem*>(&d)) {
            auto* caption = Find<QLineEdit>(item, "editCaption");
            // The dialog comes up twice. On the add the caption is empty and becomes Anna; on the
            // edit it holds Anna and becomes Anna B.
            caption->setText(caption->text().isEmpty() ? "Anna" : "Anna B");
            Find<QLineEdit>(item, "editMail")->setText("anna@example.org");
            item->btnOk->click();
        }
        return 0;
    };
    qz::PickMailRecipientGroup(nullptr, a, true);
    // One line, not two: the edit replaced the member instead of adding another.
    EXPECT_EQ(CountType(23001), 1);
    bool found = false;
    for (const std::string& l : Lines())
        found |= l == "23001|0|" + S(a) + "|Anna B|anna@example.org";
    EXPECT_TRUE(found);
    EXPECT_TRUE(p.Modified);
}

TEST_F(FrameTest, MembersAreSortedAndAUsedMemberStays)
{
    const int a = AddGroup("A");
    AddMember(a, "zoe", "z@x");
    // A member line that something names by its ID (a hand-edited line).
    const int used = AddLine("23001|" + S(p.NewID()) + "|" + S(a) + "|Bert|b@x");
    // Fields are counted from 1, so 2 is the ID just given to the member.
    const int usedId = qz::TQz2Line(p.GetLine(used)).GetInt(2);
    // The alarm text names the member's ID in field 5, the place of its object, and that makes the
    // member a referenced line.
    AddLine("24001|0|" + S(AddObject(24000, "Al||x|0|600")) + "|T|" + S(usedId) + "|0|1|x|0|0|");
    ASSERT_TRUE(p.IsLineReferenced(used));
    // A Yes is waiting, so if the editor asked instead of refusing, Bert would go and the count of
    // 2 would fail.
    ui.messageAnswers = {qz::MsgResult::Yes};
    Open(a, [&](TFEmpf& f) {
        // Bert was added after zoe but is shown first, so the rows follow the caption and row 0 is
        // the used member.
        EXPECT_EQ(Column(f.lvItems, 0), (std::vector<std::string>{"Bert", "zoe"}));
        f.lvItems->setCurrentItem(f.lvItems->topLevelItem(0));
        f.btnDel->click();
        EXPECT_EQ(f.lvItems->topLevelItemCount(), 2);
    });
    EXPECT_EQ(LastMessageIs({"msg.listitem_used"}), "msg.listitem_used");
    // A deleted line stays in place as an empty string, so the index from before is still valid to
    // test with.
    EXPECT_EQ(p.GetLine(used).empty(), false);
    // A member nothing names goes after the question.
    ui.messageAnswers = {qz::MsgResult::Yes};
    Open(a, [&](TFEmpf& f) {
        f.lvItems->setCurrentItem(f.lvItems->topLevelItem(1));
        QTest::keyClick(f.lvItems, Qt::Key_Delete);
        EXPECT_EQ(Column(f.lvItems, 0), std::vector<std::string>{"Bert"});
        // After a delete the edit button may be enabled only if some row is current.
        EXPECT_FALSE(f.btnEdit->isEnabled() && f.lvItems->currentItem() == nullptr);
    });
    EXPECT_EQ(LastMessageIs({"msg.delete_item"}), "msg.delete_item");
    EXPECT_EQ(CountType(23001), 1);
}

TEST_F(FrameTest, FolderDeleteTakesGroupsMembersAndCommands)
{
    // A sits directly in Haus and B one folder deeper, so the delete has to go down through
    // subfolders; C lies outside and must stay.
    const int a = AddGroup("Haus\\A"), b = AddGroup("Haus\\Keller\\B"), c = AddGroup("C");
    AddMember(a, "1", "1@x");
    AddMember(b, "2", "2@x");
    AddMember(c, "3", "3@x");
    // A command that names group A in field 2; it has to go together with the group.
    p.AddCommand("23000|" + S(a) + "|0|0|0|0|0", true);
    const int commands = p.CommandCount();
    ui.messageAnswers = {qz::MsgResult::Yes, qz::MsgResult::Yes};
    Open(0, [&](TFEmpf& f) {
        f.tvData->setCurrentItem(FolderNamed(f.tvData, "Haus"));
        f.tbDelete->click();
    });
    EXPECT_EQ(IndexOf(23000, a), -1);
    EXPECT_EQ(IndexOf(23000, b), -1);
    EXPECT_GE(IndexOf(23000, c), 0);
    EXPECT_EQ(CountType(23001), 1);
    int left = 0;
    // Deleted commands leave empty entries and CommandCount still includes them, so only the
    // filled ones are counted.
    for (int i = 0; i < p.CommandCount(); ++i)
        left += !p.GetCommandLine(i).empty();
    EXPECT_EQ(left, commands - 1);
}

TEST_F(FrameTest, NewGroupTakesTheFolderAndCaptionRenamesTheNode)
{
    AddGroup("Haus\\A");
    int made = 0;
    Open(0, [&](TFEmpf& f) {
        f.tvData->setCurrentItem(FolderNamed(f.tvData, "Haus"));
        f.tbNew->click();
        // The ID exists only once tbNew has run, so it is fetched inside the window for the check
        // after closing.
        made = f.GetSelectedId();
        EXPECT_EQ(f.tvData->currentItem()->text(0), "?");
        EXPECT_EQ(LineOf(23000, made), "23000|" + S(made) + "|Haus\\?");
        // Typed at once, the name replaces the placeholder.
        QTest::keyClicks(f.editCaption, "Neu");
        EXPECT_EQ(f.tvData->currentItem()->text(0), "Neu");
    });
    // The field edits the last part of the path only; the folder Haus in front of it is kept.
    EXPECT_EQ(LineOf(23000, made), "23000|" + S(made) + "|Haus\\Neu");
}

TEST_F(FrameTest, DeclinedServiceQuestionOpensNothing)
{
    AddGroup("A");
    p.EmailFlag = false;
    p.SmsFlag = false;
    // One No for each of the three launchers that need a service.
    ui.messageAnswers = {qz::MsgResult::No, qz::MsgResult::No, qz::MsgResult::No};
    EXPECT_EQ(qz::PickMailRecipientGroup(nullptr, 0, true), 0);
    EXPECT_EQ(qz::PickSmsRecipientGroup(nullptr, 0, true), 0);
    EXPECT_EQ(qz::PickMailAlarm(nullptr, 0, true), 0);
    EXPECT_EQ(ui.CountCalls("modal"), 0);
    EXPECT_FALSE(p.EmailFlag);
    // The call editors need no service.
    qz::PickCallRecipientGroup(nullptr, 0, true);
    qz::PickTelephoneAlarm(nullptr, 0, true);
    // Both flags are still clear here, and yet the two call windows open.
    EXPECT_EQ(ui.CountCalls("modal"), 2);
}

TEST_F(FrameTest, PopupFollowsTheNodeAndDuplicateCopiesTheMembers)
{
    const int a = AddGroup("A");
    AddMember(a, "Otto", "o@x");
    Open(a, [&](TFEmpf& f) {
        f.tvData->setCurrentItem(qz::TreeRoot(f.tvData));
        emit f.tvData->customContextMenuRequested(QPoint(-5, -5)); // off any node: the selection stays
        // The request has already set up the menu's entries for the node; the popup is closed
        // again and the actions keep that state for the checks.
        f.PopupMenu1->hide();
        EXPECT_FALSE(f.mnuCut->isEnabled());
        EXPECT_FALSE(f.mnuDelete->isEnabled());
        EXPECT_TRUE(f.mnuNewFolder->isVisible());
        EXPECT_FALSE(f.mnuRenameFolder->isVisible());
        f.tvData->setCurrentItem(NodeOf(f.tvData, a));
        emit f.tvData->customContextMenuRequested(QPoint(-5, -5));
        f.PopupMenu1->hide();
        EXPECT_TRUE(f.mnuCut->isEnabled());
        EXPECT_TRUE(f.mnuDuplicate->isEnabled());
        EXPECT_FALSE(f.mnuNewFolder->isVisible());
        f.mnuDuplicate->trigger();
    });
    EXPECT_EQ(CountType(23000), 2);
    // The copy has its own member line, so there is one for each of the two groups.
    EXPECT_EQ(CountType(23001), 2);
}

TEST_F(FrameTest, PlacementIsKeptPerSectionKey)
{
    {
        // The inner block destroys the window, so its size is stored before the next one is built.
        TFEmpf f(nullptr, qz::TRecipientKind::Mail);
        f.Setup(0);
        f.resize(701, 433);
    }
    TFEmpf again(nullptr, qz::TRecipientKind::Mail);
    // No Setup was called on this window: the constructor alone brings the size back.
    EXPECT_EQ(again.size(), QSize(701, 433));
    TFEmpf other(nullptr, qz::TRecipientKind::Call);
    EXPECT_NE(other.size(), QSize(701, 433));
}

TEST_F(FrameTest, FieldsDropForbiddenCharactersAlsoWhenPasted)
{
    const int a = AddGroup("A");
    Open(a, [](TFEmpf& f) {
        f.editCaption->setFocus();
        f.editCaption->selectAll();
        // insert puts the whole text in at once without key events, so a filter on key presses
        // alone would miss the bar.
        f.editCaption->insert("Nord|West"); // as a paste does
    });
    EXPECT_EQ(LineOf(23000, a).find("Nord|West"), std::string::npos);
    // The bar separates fields in a line. Had it got through, Nord|West would count as two fields
    // and the line would have 4 instead of 3.
    EXPECT_EQ(qz::TQz2Line(LineOf(23000, a)).Count(), 3);
}

TEST_F(FrameTest, ReadOnlyLeavesOnlyTreeCloseOkAndHelp)
{
    const int a = AddGroup("A");
    AddMember(a, "x", "x@x");
    TFEmpf f(nullptr, qz::TRecipientKind::Mail);
    // The second argument makes the window read-only. It is set here directly, without a launcher,
    // so the controls can be checked without a modal run.
    f.Setup(a, true);
    EXPECT_FALSE(f.editCaption->isEnabled());
    EXPECT_FALSE(f.tbNew->isEnabled());
    EXPECT_FALSE(f.tbDelete->isEnabled());
    EXPECT_FALSE(f.btnAdd->isEnabled());
    EXPECT_FALSE(f.btnDel->isEnabled());
    EXPECT_FALSE(f.mnuCut->isEnabled());
    EXPECT_TRUE(f.tvData->isEnabled());
    // Choosing a group changes nothing in the project, so OK stays usable.
    EXPECT_TRUE(f.tbOk->isEnabled());
    EXPECT_TRUE(f.tbClose->isEnabled());
    EXPECT_TRUE(f.tbHelp->isEnabled());
    EXPECT_TRUE(f.mnuClose->isEnabled());
}

} // namespace
} // namespace qztest
