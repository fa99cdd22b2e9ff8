// Drawing probed by pixel: frames leave out their right and bottom edge,
// caption and value colours, stubs, connection pens, and the marks overlay.
#include "logicfixture.h"

using namespace qz;
using namespace qztest;

namespace {

class DrawingTest : public LogicTest {
protected:
    QRgb px(int x, int y) const { return image.pixel(x, y) & 0xFFFFFF; }
    static QRgb rgb(int r, int g, int b) { return qRgb(r, g, b) & 0xFFFFFF; }
};

TEST_F(DrawingTest, BlockPixels)
{
    add("20100|100|0|0|Seite|800|600");
    add("20101|1|100|0|A|99|99|1|0|0|0|0");
    add("20101|2|100|0|B|399|99|1|0|0|0|0");
    const int fix = add("20111|0|100|2||1|7");
    add("20105|0|100|0|2|0|1|0|1");
    load();
    page->Repaint(canvas, true);
    const TGuiDrawItem& a = item(0);
    const TGuiDrawItem& b = item(1);
    const QRgb white = rgb(255, 255, 255), frame = rgb(128, 128, 128);
    EXPECT_EQ(px(a.X, a.Y), frame);
    EXPECT_EQ(px(a.X + a.Width - 1, a.Y + a.Height - 1), frame);
    EXPECT_EQ(px(a.X + a.Width, a.Y + a.Height / 2), white); // right edge left out
    EXPECT_EQ(px(a.X + a.Width / 2, a.Y + a.Height), white); // bottom edge left out
    EXPECT_EQ(px(a.X + 1, a.Y + 1), rgb(192, 192, 192));     // caption area
    // Value cells: default green, fixed yellow.
    EXPECT_EQ(px(b.X + 2, b.Inputs[0].Top + 1), rgb(128, 255, 128));
    ASSERT_EQ(b.Inputs[1].FixLineIndex, fix);
    EXPECT_EQ(px(b.X + 2, b.Inputs[1].Top + 1), rgb(255, 255, 128));
    // A free input stub and the output stub.
    EXPECT_EQ(px(a.X - 3, a.Inputs[1].PinY + 1), frame);
    EXPECT_EQ(px(a.Outputs[0].RowRight - 1, a.Outputs[0].PinY), frame);
    // The negated end is a circle: its centre stays white, its rim is black.
    EXPECT_EQ(px(b.X - 7, b.Inputs[0].PinY + 1), rgb(0, 0, 0));
    // The connection is grey, one pixel wide, on its row.
    const int y = a.Outputs[0].PinY + 1;
    const int midX = (a.Outputs[0].RowRight + 10 * ((a.Outputs[0].RowRight + 10) / 10) + 5) / 2;
    EXPECT_EQ(px(midX, y), frame);
    EXPECT_EQ(px(midX, y - 1), white);
    EXPECT_EQ(px(midX, y + 1), white);
    // Selected: the caption turns blue.
    page->GetItem(0)->Selected = true;
    page->Repaint(canvas, true);
    EXPECT_EQ(px(a.X + 1, a.Y + 1), rgb(0, 128, 255));
}

TEST_F(DrawingTest, MarksLiveOnAnOverlay)
{
    add("20100|100|0|0|Seite|800|600");
    add("20101|1|100|0|A|99|99|1|0|0|0|0");
    load();
    const TGuiDrawItem& a = item(0);
    page->MouseDown(a.X + 3, a.Y + 3, canvas, false, false, false);
    const QImage clean = image;
    page->MouseMove(a.X + 53, a.Y + 103, canvas, true, false);
    EXPECT_EQ(image, clean); // the page image is untouched
    QImage overlay = image;
    LogicCanvas oc(&overlay, &metrics);
    page->PaintMarks(oc);
    // The frame inverts white to black along its edge.
    EXPECT_EQ(overlay.pixel(page->FrameRect.left() + 1, page->FrameRect.top() + 20) & 0xFFFFFF, 0u);
    EXPECT_NE(overlay, clean);
    page->MouseUp(a.X + 53, a.Y + 103, canvas, false, false, false);
    EXPECT_FALSE(page->FrameShown);
}

} // namespace
