// The canvas's mouse state machine and keys, driven on the canvas widget of
// the designer as a user drives it.
#include "canvastest.h"

#include "editors/visu/formusergrp.h"

#include <QListWidget>
#include <QStatusBar>

namespace qztest {
namespace {

using qz::TFVisu;

class MouseTest : public CanvasTest {
public:
    int a = 0, b = 0;
    void SetUp() override
    {
        CanvasTest::SetUp();
        a = Box(20, 20, 40, 30, "Alpha");
        b = Box(100, 60, 30, 30, "Beta");
    }
    static std::array<int, 4> Rect(TFVisu& f, int id)
    {
        const qz::TQz2VisuItem& e = *f.Model().FindElement(id);
        return {e.left, e.top, e.width, e.height};
    }
};

TEST_F(MouseTest, AClickSelectsADragOfMoreThanFourPixelsMoves)
{
    RunCanvas([&](TFVisu& f) {
        Press(f, QPoint(30, 30));
        EXPECT_EQ(f.DragState(), 1);
        EXPECT_TRUE(f.Model().FindElement(a)->selected);
        EXPECT_EQ(f.CurrentElementId(), a);
        // Four pixels in both directions are not a move.
        Move(f, QPoint(34, 34));
        EXPECT_FALSE(f.Moved());
        EXPECT_FALSE(f.Model().moving);
        Release(f, QPoint(34, 34));
        EXPECT_EQ(Rect(f, a), (std::array{20, 20, 40, 30}));
        EXPECT_EQ(f.DragState(), 0);

        // Five pixels are: the outline follows, the page moves on release.
        const QImage pageBefore = f.Model().Canvas();
        Press(f, QPoint(30, 30));
        Move(f, QPoint(35, 30));
        EXPECT_TRUE(f.Moved());
        EXPECT_TRUE(f.Model().moving);
        // Only the overlay changed while dragging.
        EXPECT_EQ(f.Model().Canvas(), pageBefore);
        EXPECT_EQ(Rect(f, a), (std::array{20, 20, 40, 30}));
        Move(f, QPoint(47, 41));
        Release(f, QPoint(47, 41));
        EXPECT_EQ(Rect(f, a), (std::array{37, 31, 40, 30}));
        EXPECT_EQ(qz::TQz2Line(Line(a)).GetInt(5), 37);
        EXPECT_FALSE(f.Model().moving);
        EXPECT_FALSE(f.UndoList().Empty());
    });
}

TEST_F(MouseTest, CtrlClickTogglesAndAClickInAMultipleSelectionSelectsOnlyThat)
{
    RunCanvas([&](TFVisu& f) {
        Press(f, QPoint(30, 30));
        Release(f, QPoint(30, 30));
        Press(f, QPoint(110, 70), Qt::ControlModifier);
        Release(f, QPoint(110, 70), Qt::ControlModifier);
        EXPECT_EQ(f.Model().SelectedCount(), 2);
        // A press on a member of a multiple selection keeps it until release.
        Press(f, QPoint(110, 70));
        EXPECT_EQ(f.DragState(), 2);
        EXPECT_EQ(f.Model().SelectedCount(), 2);
        Release(f, QPoint(110, 70));
        EXPECT_EQ(f.Model().SelectedCount(), 1);
        EXPECT_TRUE(f.Model().FindElement(b)->selected);
        // Ctrl+click toggles off.
        Press(f, QPoint(110, 70), Qt::ControlModifier);
        Release(f, QPoint(110, 70), Qt::ControlModifier);
        EXPECT_EQ(f.Model().SelectedCount(), 0);

        // Both selected and dragged together.
        Key(f, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(f.Model().SelectedCount(), 2);
        Press(f, QPoint(30, 30));
        Move(f, QPoint(40, 40));
        Release(f, QPoint(40, 40));
        EXPECT_EQ(Rect(f, a), (std::array{30, 30, 40, 30}));
        EXPECT_EQ(Rect(f, b), (std::array{110, 70, 30, 30}));
    });
}

TEST_F(MouseTest, HandleZonesResizeAndShiftStartsABand)
{
    RunCanvas([&](TFVisu& f) {
        Press(f, QPoint(30, 30));
        Release(f, QPoint(30, 30));
        // a is (20, 20) 40 x 30: right edge 60, bottom 50.
        struct Zone {
            QPoint at;
            int handle;
        };
        const Zone zones[] = {{{58, 48}, 1}, {{60, 50}, 1}, {{56, 47}, 1}, {{56, 46}, 2}, {{58, 20}, 2},
                              {{40, 47}, 3}, {{55, 45}, 0}, {{55, 46}, 3}, {{61, 50}, 0}, {{30, 30}, 0}};
        for (const Zone& z : zones) {
            Move(f, z.at, Qt::NoButton);
            EXPECT_EQ(f.ResizeHandle(), z.handle) << z.at.x() << ", " << z.at.y();
        }
        Move(f, QPoint(59, 49), Qt::NoButton);
        EXPECT_EQ(f.imgEdit->cursor().shape(), Qt::SizeFDiagCursor);
        Press(f, QPoint(59, 49));
        EXPECT_EQ(f.DragState(), 4);
        Move(f, QPoint(80, 70));
        EXPECT_EQ(f.Model().resizing, f.Model().FindElement(a));
        Release(f, QPoint(80, 70));
        EXPECT_EQ(Rect(f, a), (std::array{20, 20, 60, 50}));
        EXPECT_EQ(f.Model().resizing, nullptr);

        // Shift+press on an element starts a band and selects nothing.
        Press(f, QPoint(30, 30), Qt::ShiftModifier);
        EXPECT_EQ(f.DragState(), 3);
        EXPECT_EQ(f.Model().SelectedCount(), 0);
        Move(f, QPoint(150, 120));
        EXPECT_TRUE(f.Model().bandActive);
        // Esc during the band cancels it and clears the selection.
        Key(f, Qt::Key_Escape);
        EXPECT_EQ(f.DragState(), 0);
        EXPECT_FALSE(f.Model().bandActive);
        // A band from empty canvas around b's corner selects it.
        Press(f, QPoint(90, 55));
        Move(f, QPoint(105, 65));
        Release(f, QPoint(105, 65));
        EXPECT_TRUE(f.Model().FindElement(b)->selected);
        EXPECT_FALSE(f.Model().FindElement(a)->selected);
    });
}

TEST_F(MouseTest, ArrowKeysMoveAndResizeByPixelsAndGridSteps)
{
    RunCanvas([&](TFVisu& f) {
        Press(f, QPoint(110, 70));
        Release(f, QPoint(110, 70));
        struct Step {
            int key;
            Qt::KeyboardModifiers mods;
            bool grid;
            std::array<int, 4> want;
        };
        const Step steps[] = {
            {Qt::Key_Right, {}, false, {101, 60, 30, 30}},
            {Qt::Key_Down, Qt::ControlModifier, false, {101, 70, 30, 30}},
            {Qt::Key_Left, Qt::ShiftModifier, false, {101, 70, 29, 30}},
            {Qt::Key_Down, Qt::ShiftModifier, false, {101, 70, 29, 31}},
            {Qt::Key_Left, {}, true, {96, 70, 29, 31}},  // off the grid: onto the line below
            {Qt::Key_Left, {}, true, {88, 70, 29, 31}},  // one grid step of 8
            {Qt::Key_Up, Qt::ControlModifier, true, {88, 64, 29, 31}}, // off the grid: onto 64 whatever the step
        };
        f.Model().gridSize = 8;
        for (const Step& s : steps) {
            f.Model().grid = s.grid;
            Key(f, s.key, s.mods);
            EXPECT_EQ(Rect(f, b), s.want) << "key " << s.key;
        }
        // The status shows the position.
        EXPECT_EQ(f.StatusBar->currentMessage().toStdString(), "88, 64");
    });
}

TEST_F(MouseTest, ToolsDrawNewElementsWithTheirDefaultLines)
{
    RunCanvas([&](TFVisu& f) {
        // A click without movement: the default size.
        f.tbDsBox->click();
        EXPECT_EQ(f.Tool(), 4);
        Press(f, QPoint(150, 10));
        Release(f, QPoint(150, 10));
        EXPECT_EQ(f.Tool(), 1);
        EXPECT_TRUE(f.tbDsDefault->isChecked());
        ASSERT_EQ(dialogs, 1);
        const qz::TQz2VisuItem* box = f.Model().elements.back().get();
        const int boxId = box->id;
        // The line the dialog opened on.
        EXPECT_EQ(dialogLines.back(), "18006|" + Id(box->id) + "|" + Id(page) + "|B|150|10|75|75|0|0|0|0|0||1");
        EXPECT_TRUE(box->selected);
        EXPECT_EQ(box->width, 75);

        // Drawn as a horizontal line: height 0.
        f.tbDsText->click();
        Press(f, QPoint(160, 100));
        Move(f, QPoint(120, 100));
        Release(f, QPoint(120, 100));
        ASSERT_EQ(dialogs, 2);
        const int textId = qz::TQz2Line(dialogLines.back()).GetInt(2);
        const int font = p.GetDefaultFontID(0);
        EXPECT_EQ(dialogLines.back(), "18005|" + Id(textId) + "|" + Id(page) + "|T|120|100|40|0|0|0|0|0|STAT|0|"
                                          + Id(font) + "|0|0|0|-1|1");

        // Undo empties the new elements' lines.
        Undo(f);
        EXPECT_EQ(Line(boxId), "");
        EXPECT_EQ(Line(textId), "");

        // A cancelled dialog leaves no line behind.
        confirmDialogs = false;
        const std::vector<std::string> before = Snapshot();
        f.tbDsCamera->click();
        Press(f, QPoint(10, 100));
        Release(f, QPoint(10, 100));
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(f.Tool(), 1);
    });
}

TEST_F(MouseTest, ADoubleClickOpensTheElementDialogAndItsSecondReleaseDoesNothing)
{
    RunCanvas([&](TFVisu& f) {
        Press(f, QPoint(30, 30));
        Release(f, QPoint(30, 30));
        QTest::mouseDClick(f.imgEdit, Qt::LeftButton, {}, QPoint(30, 30));
        EXPECT_GE(dialogs, 1);
        EXPECT_EQ(f.DragState(), 0);
        // The dialog's OK stored the same line: the element is still there.
        EXPECT_NE(Line(a), "");
    });
}


TEST_F(MouseTest, ThePressAfterADoubleClicksDialogIsNotLost)
{
    RunCanvas([&](TFVisu& f) {
        Press(f, QPoint(30, 30));
        Release(f, QPoint(30, 30));
        // On screen the element dialog of the double click takes the
        // release that follows it: the canvas sees no release.
        Send(f, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, QPoint(30, 30));
        const int opened = dialogs;
        ASSERT_GE(opened, 1);
        // The next click with the text tool draws a text.
        f.tbDsText->click();
        Press(f, QPoint(160, 100));
        Release(f, QPoint(160, 100));
        EXPECT_EQ(dialogs, opened + 1);
        EXPECT_EQ(f.Tool(), 1);
        // And a double click whose release does reach the canvas still
        // swallows only that release.
        Press(f, QPoint(30, 30));
        Release(f, QPoint(30, 30));
        QTest::mouseDClick(f.imgEdit, Qt::LeftButton, {}, QPoint(30, 30));
        EXPECT_EQ(f.DragState(), 0);
    });
}

TEST_F(MouseTest, FormatCommandsTakeTheirDialogsAnswers)
{
    const int text = Text(10, 100, 60, 20);
    RunCanvas([&](TFVisu& f) {
        Select(f, {a, text});
        // A negative border passes and is stored as typed; a cancelled input changes nothing.
        ui.inputAnswers.push_back("-3");
        f.mnuBorderClick();
        EXPECT_EQ(qz::TQz2Line(Line(text)).GetStr(17), "-3");
        const std::string before = Line(text);
        f.mnuBorderClick();
        EXPECT_EQ(Line(text), before);
        // The colour dialog's colour, in the lines' byte order.
        // The project's custom colours go into the dialog and come back with it.
        qz::Project().Colors = {"ColorA=0000FF"};
        ui.colorAnswers.push_back(0x00FF8040);
        f.mnuFgColClick();
        EXPECT_EQ(qz::TQz2Line(Line(text)).GetStr(18), std::to_string(0x00FF8040));
        ASSERT_EQ(qz::Project().Colors.size(), 16u);
        EXPECT_EQ(qz::Project().Colors[0], "ColorA=0000FF");
        ui.colorAnswers.push_back(0x123456);
        f.mnuBgColClick();
        EXPECT_EQ(qz::TQz2Line(Line(a)).GetStr(13), std::to_string(0x123456));
        EXPECT_EQ(qz::TQz2Line(Line(text)).GetStr(19), std::to_string(0x123456));
        // The user-group dialog: group 1 off, group 2 on for both.
        nested = [](QDialog& d) {
            if (auto* g = dynamic_cast<qz::TFUserGrp*>(&d)) {
                g->clbUserGrp->item(0)->setCheckState(Qt::Unchecked);
                g->clbUserGrp->item(1)->setCheckState(Qt::Checked);
                g->btnOk->click();
            }
            return 0;
        };
        f.mnuUserGrpClick();
        EXPECT_EQ(qz::TQz2Line(Line(a)).GetInt(15), 2);
        EXPECT_EQ(qz::TQz2Line(Line(text)).GetInt(20), 2);
    });
}

TEST_F(MouseTest, ThePopupFollowsWhatLiesUnderTheMouseAndOpensTheLinkedPage)
{
    const int living = DemoId(18001, "Wohnzimmer");
    const int link = AddElement(18006, "Link|150|100|20|20|1|0|0|0|0||1|" + Id(living));
    RunCanvas([&](TFVisu& f) {
        Press(f, QPoint(155, 105), {}, Qt::RightButton);
        Release(f, QPoint(155, 105), {}, Qt::RightButton);
        f.popItem->hide();
        EXPECT_EQ(f.PopupKind(), 1);
        EXPECT_EQ(f.CurrentElementId(), link);
        EXPECT_TRUE(f.mnuGotoPage->isVisible());
        EXPECT_TRUE(f.mnuGotoPage->isEnabled());
        EXPECT_TRUE(f.mnuCutItem->isEnabled());
        EXPECT_FALSE(f.mnuPasteItem->isEnabled());
        EXPECT_FALSE(f.miNewItem->menuAction()->isVisible());
        EXPECT_FALSE(f.mnuUngroup->isVisible());
        f.mnuCopyItem->trigger();
        // Over empty canvas: the "new" entries, paste now enabled.
        Press(f, QPoint(190, 5), {}, Qt::RightButton);
        Release(f, QPoint(190, 5), {}, Qt::RightButton);
        f.popItem->hide();
        EXPECT_EQ(f.PopupKind(), 2);
        EXPECT_TRUE(f.miNewItem->menuAction()->isVisible());
        EXPECT_FALSE(f.miZOrder->menuAction()->isVisible());
        EXPECT_TRUE(f.mnuPasteItem->isEnabled());
        EXPECT_FALSE(f.mnuCutItem->isEnabled());
        // Back over the link: "go to" opens the living room.
        Press(f, QPoint(155, 105), {}, Qt::RightButton);
        Release(f, QPoint(155, 105), {}, Qt::RightButton);
        f.popItem->hide();
        f.mnuGotoPage->trigger();
        EXPECT_EQ(f.Model().pageId, living);
    });
}

} // namespace
} // namespace qztest
