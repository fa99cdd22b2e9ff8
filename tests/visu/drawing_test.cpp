// Drawing the page into a picture, probed by pixel: ground and grid, the
// four element kinds, the selection overlay; hit test, keeping elements
// inside the page and storing them back.
#include "editors/visu/picture.h"
#include "editors/visu/visuitem.h"
#include "editors/visu/visuundo.h"
#include "platform/files.h"
#include "visutest.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <fstream>

namespace qztest {
namespace {

using qz::TQz2Visu;

// Pixels are compared as whole QRgb values, alpha included. qRgb() sets alpha to 0xFF, so white is
// written with that top byte as well.
constexpr QRgb kWhite = 0xFFFFFFFFu;
const QRgb kSilver = qRgb(0xC0, 0xC0, 0xC0);
const QRgb kTeal = qRgb(0x00, 0x80, 0x80);
const QRgb kBlack = qRgb(0, 0, 0);

// Gives the tests their own suite name; the project p, the page and client ids, ui and the helpers
// AddElement, Open and At come from VisuTest. Each test writes its lines into p first and calls
// Open afterwards, because the elements are built from those lines during Open.
class DrawingTest : public VisuTest {};

// Runs the same pixel checks for a good, a zero and a negative stored grid size. With a step of 10
// the vertical lines fall on x = 10 to 50, so (50, 39) also proves that a line reaches the bottom
// row.
TEST_F(DrawingTest, GroundIsWhiteWithGridAtMultiplesAndABadSizeCountsAsTen)
{
    for (int stored : {10, 0, -3}) {
        TQz2Visu v;
        v.grid = true;
        v.gridSize = stored;
        Open(v, 60, 40);
        const QImage& img = v.Canvas();
        ASSERT_EQ(img.size(), QSize(60, 40));
        EXPECT_EQ(At(img, 0, 0), kWhite);
        EXPECT_EQ(At(img, 5, 5), kWhite);
        EXPECT_EQ(At(img, 10, 5), kSilver) << stored;
        EXPECT_EQ(At(img, 50, 39), kSilver);
        EXPECT_EQ(At(img, 5, 30), kSilver);
        EXPECT_EQ(At(img, 0, 5), kWhite); // no line at 0
        // The field keeps the stored value, while GridSize() returns the corrected step that
        // drawing uses.
        EXPECT_EQ(v.GridSize(), 10);
    }
}

TEST_F(DrawingTest, BoxesFillTheirCellOrDrawADottedOutline)
{
    // After the name come left, top, width and height. The last two numbers before 999 are the
    // colour mode and the colour: mode 0 fills with 255, which is red because red sits in the low
    // byte; mode 2 is transparent; mode 3 is unknown.
    AddElement(18006, "Voll|10|10|20|10|0|0|0|0|255|999|0|||0|0|0");
    AddElement(18006, "Leer|50|10|20|10|0|0|0|2|-1|999|0|||0|0|0");
    AddElement(18006, "Falsch|100|10|5|5|0|0|0|3|0|999|0|||0|0|0");
    TQz2Visu v;
    Open(v);
    const QImage& img = v.Canvas();
    const QRgb red = qRgb(255, 0, 0);
    // Right and bottom are exclusive.
    EXPECT_EQ(At(img, 10, 10), red);
    // The last filled pixel of the box is 10 + 20 - 1 = 29 across and 10 + 10 - 1 = 19 down.
    EXPECT_EQ(At(img, 29, 19), red);
    EXPECT_EQ(At(img, 30, 15), kWhite);
    EXPECT_EQ(At(img, 15, 20), kWhite);
    // Transparent: a dotted black outline, the inside untouched.
    int black = 0, white = 0;
    // Walks the 20 pixels of the top edge. Asking for at least 8 of each colour demands a dotted
    // line without fixing where the first dot starts.
    for (int x = 50; x < 70; ++x)
        (At(img, x, 10) == kBlack ? black : white) += 1;
    EXPECT_GE(black, 8);
    EXPECT_GE(white, 8);
    EXPECT_EQ(At(img, 60, 15), kWhite);
    // An unknown colour mode draws red.
    EXPECT_EQ(At(img, 102, 12), red);
}

TEST_F(DrawingTest, TextsSitInTheirCellByAlignmentAndColour)
{
    // The texts refer to the font by its id, so the font line has to be in the project before
    // Open.
    const int font = p.NewID();
    p.AddLine("17501|" + Id(font) + "|" + client + "|Test|Arial|12|1|Arial|12|1", true);
    // Left with border 4, centred, right with border 4, an unknown alignment.
    AddElement(18005, "L|0|0|120|30|0|0|0|0|WWW|0|" + Id(font) + "|0|4|255|-1|0|||0|0|0");
    AddElement(18005, "C|0|40|120|30|0|0|0|0|WWW|0|" + Id(font) + "|1|4|65280|-1|0|||0|0|0");
    AddElement(18005, "R|0|80|120|30|0|0|0|0|WWW|0|" + Id(font) + "|2|4|16711680|-1|0|||0|0|0");
    AddElement(18005, "X|130|0|60|30|0|0|0|0|WWW|0|" + Id(font) + "|3|4|0|65535|0|||0|0|0");
    TQz2Visu v;
    Open(v);
    const QImage& img = v.Canvas();
    // Finds the bounding box of the pixels that have exactly this colour, in the band 120 wide and
    // 30 high starting at top. Blended edge pixels don't count, which is one reason the checks
    // below allow a few pixels of play. If nothing matches, maxX stays -1, so each caller asserts
    // x1 >= 0 before using the other values.
    auto extent = [&](int top, QRgb colour, int& minX, int& maxX, int& minY, int& maxY) {
        minX = minY = 1 << 20;
        maxX = maxY = -1;
        for (int y = top; y < top + 30; ++y)
            for (int x = 0; x < 120; ++x)
                if (At(img, x, y) == colour) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
    };
    int x0, x1, y0, y1;
    extent(0, qRgb(255, 0, 0), x0, x1, y0, y1);
    ASSERT_GE(x1, 0) << "no red text";
    // The border puts the text at x = 4; up to two more pixels are allowed for the blank space
    // before the first glyph's ink.
    EXPECT_GE(x0, 4);
    EXPECT_LE(x0, 6);
    // Vertically centred in the cell (the text's own height, not the ink).
    EXPECT_GT(y0, 2);
    EXPECT_LT(y1, 28);
    const int inkWidth = x1 - x0;
    extent(40, qRgb(0, 255, 0), x0, x1, y0, y1);
    ASSERT_GE(x1, 0) << "no green text";
    // Compares the free space on both sides of the 120 wide cell. Ink from 40 to 78, for example,
    // leaves 40 on the left and 119 - 78 = 41 on the right, a difference of 1.
    EXPECT_LE(std::abs((x0 - 0) - (119 - x1)), 3);
    // Alignment may only shift the text. A different ink width would mean that the glyphs were
    // rendered differently in the two cells.
    EXPECT_EQ(x1 - x0, inkWidth);
    extent(80, qRgb(0, 0, 255), x0, x1, y0, y1);
    ASSERT_GE(x1, 0) << "no blue text";
    // The last column of the cell is 119, and the border of 4 moves the limit to 115. The lower
    // bound makes sure the text really is pushed to the right.
    EXPECT_LE(x1, 115);
    EXPECT_GE(x1, 112);
    // Alignment 3 draws only the background.
    EXPECT_EQ(At(img, 131, 1), qRgb(255, 255, 0));
    // The text colour here is 0, black, on yellow, so a single drawn glyph pixel anywhere in the
    // cell would fail the test.
    for (int y = 0; y < 30; ++y)
        for (int x = 130; x < 190; ++x)
            ASSERT_EQ(At(img, x, y), qRgb(255, 255, 0)) << x << "," << y;
}

TEST_F(DrawingTest, HelveticaAndArialDrawInTheirMetricTwinAtNinetySixDpi)
{
    // The third spelling checks that the replacement ignores letter case.
    for (const char* name : {"Helvetica", "Arial", "arial"}) {
        const QFont f = qz::visu::ElementFont(name, 12, false);
        // QFontInfo reports the font that Qt actually resolved, not the one requested, so this
        // check needs Liberation Sans installed on the machine.
        EXPECT_EQ(QFontInfo(f).family(), "Liberation Sans") << name;
        EXPECT_EQ(f.pixelSize(), 16) << name; // 12 pt at 96 dpi
    }
    // 10 pt gives 10 * 96 / 72 = 13.33, which becomes 13 pixels; 6 pt gives exactly 8.
    EXPECT_EQ(qz::visu::ElementFont("Arial", 10, false).pixelSize(), 13);
    EXPECT_EQ(qz::visu::ElementFont("Arial", 6, true).pixelSize(), 8);
    const QFontMetrics helvetica(qz::visu::ElementFont("Helvetica", 12, false));
    const QFontMetrics arial(qz::visu::ElementFont("Arial", 12, false));
    EXPECT_EQ(helvetica.horizontalAdvance("Wohnzimmer"), arial.horizontalAdvance("Wohnzimmer"));
    // QFont::family() returns the requested name, so this holds whether or not Courier is
    // installed.
    EXPECT_EQ(qz::visu::ElementFont("Courier", 12, false).family(), "Courier"); // other names stay
}

TEST_F(DrawingTest, ATextWithoutFontLineDrawsInHelveticaSixAndIsNotCached)
{
    // No font line has the id 999999, which forces the fallback.
    AddElement(18005, "T|0|0|100|20|0|0|0|0|Hallo|0|999999|0|0|0|-1|0|||0|0|0");
    TQz2Visu v;
    Open(v);
    auto* t = dynamic_cast<qz::TQz2VisuText*>(v.elements.at(0).get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->fontName, "Helvetica");
    EXPECT_EQ(t->fontSize, 6);
    // The fallback must not leave an entry under an id that has no font line.
    EXPECT_TRUE(v.fontCache.empty());
}

TEST_F(DrawingTest, CamerasAreTealWithTheGlyphOnlyAboveTwentyFour)
{
    const int cam = p.NewID();
    // The last two fields are the camera's picture size, 640 x 480; KeepAspect takes its ratio
    // from them.
    p.AddLine("15000|" + Id(cam) + "|Kamera|0|0|0|0|0|0|640|480", true);
    AddElement(18007, "Gross|0|0|60|40|0|" + Id(cam) + "|0|||0|0|0");
    // Exactly 24 wide but 100 high: the width alone is enough to suppress the glyph, so the loop
    // below expects teal in every pixel.
    AddElement(18007, "Schmal|100|0|24|100|0|" + Id(cam) + "|0|||0|0|0");
    TQz2Visu v;
    Open(v);
    const QImage& img = v.Canvas();
    EXPECT_EQ(At(img, 1, 1), kTeal);
    EXPECT_EQ(At(img, 59, 39), kTeal);
    EXPECT_EQ(At(img, 60, 20), kWhite);
    // The glyph (20 x 14) is centred: its body is dark.
    EXPECT_NE(At(img, 30, 20), kTeal);
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 124; ++x)
            ASSERT_EQ(At(img, x, y), kTeal) << x << "," << y;
    auto* c = dynamic_cast<qz::TQz2VisuCam*>(v.elements.at(0).get());
    ASSERT_NE(c, nullptr);
    EXPECT_GE(c->cameraLineIndex, 0);
    // Mode 2 keeps the width and derives the height: 100 * 480 / 640 = 75.
    c->width = 100;
    c->KeepAspect(2);
    EXPECT_EQ(c->height, 75);
}

TEST_F(DrawingTest, CameraAspectWithoutPictureSizeKeepsTheSize)
{
    // Each string fills both size fields at once; "|" leaves both empty. If either is missing or
    // zero there is no ratio to apply, so w and h, which are passed by reference, must come back
    // unchanged in all three modes.
    for (const char* size : {"0|480", "640|0", "|", "0|0"}) {
        const int cam = p.NewID();
        p.AddLine("15000|" + Id(cam) + "|Kamera|0|0|0|0|0|0|" + size, true);
        for (int mode : {1, 2, 3}) {
            int w = 120, h = 80;
            p.KeepCameraAspect(cam, -1, mode, w, h);
            EXPECT_EQ(w, 120) << size;
            EXPECT_EQ(h, 80) << size;
        }
    }
}

TEST_F(DrawingTest, SymbolsStretchTheirPictureAndRepaintFromTheScaledCache)
{
    // A picture of one colour stays that colour when stretched, and PNG stores it without loss, so
    // exact pixel comparison works after scaling.
    QImage pic(4, 4, QImage::Format_RGB32);
    pic.fill(qRgb(10, 200, 30));
    const std::string ico = p.ClientPath({client, "ico"});
    ASSERT_TRUE(pic.save(QString::fromStdString(ico + "/gruen.png")));
    const int icon = p.NewID();
    // The icon line carries only the bare file name; the picture is found in the client's ico
    // folder, where it was saved above.
    p.AddLine("17301|" + Id(icon) + "|" + client + "|Test\\Gruen|IGRUEN|gruen.png|image/png", true);
    AddElement(18002, "S|20|30|0|0|0|0|" + Id(icon) + "|0|0|40|20|||0|0|0");
    AddElement(18002, "Ohne|100|30|0|0|0|0|" + Id(icon) + "|0|0");
    TQz2Visu v;
    Open(v);
    const QImage& img = v.Canvas();
    EXPECT_EQ(At(img, 20, 30), qRgb(10, 200, 30));
    // The symbol is 40 x 20 at (20, 30), so (59, 49) is its last pixel and x = 60 already lies
    // outside.
    EXPECT_EQ(At(img, 59, 49), qRgb(10, 200, 30));
    EXPECT_EQ(At(img, 60, 49), kWhite);
    // Without fields 14 and 15 a symbol is 10 x 10.
    EXPECT_EQ(v.elements.at(1)->width, 10);
    EXPECT_EQ(v.elements.at(1)->height, 10);
    // The cache is keyed by the full path. Both symbols use the same file, so they share one entry
    // that holds one scaled copy per size.
    const qz::TQz2CacheItem* entry = v.CacheEntry(ico + "/gruen.png");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->scaled.size(), 2u); // 40 x 20 and 10 x 10, made once
    // Painting again must reuse the scaled copies; a growing count would mean that they are made
    // anew on each repaint.
    v.Repaint();
    EXPECT_EQ(entry->scaled.size(), 2u);
    EXPECT_EQ(v.imageCache.size(), 1u);

    // A newer file is read again; another letter case is another entry.
    QImage blue(4, 4, QImage::Format_RGB32);
    blue.fill(qRgb(0, 0, 250));
    ASSERT_TRUE(blue.save(QString::fromStdString(ico + "/gruen.png")));
    // Moves the file time an hour ahead, so it differs from the cached one even if both saves fall
    // within the same clock tick of the file system.
    std::filesystem::last_write_time(ico + "/gruen.png", std::filesystem::file_time_type::clock::now()
                                                             + std::chrono::hours(1));
    // The changed file is picked up here; Repaint then has to draw from the new picture and not
    // from the old scaled copies.
    v.CachePicture(ico + "/gruen.png");
    v.Repaint();
    EXPECT_EQ(At(v.Canvas(), 25, 35), qRgb(0, 0, 250));
    // No file has this spelling, so on a case-sensitive file system the load fails. An entry is
    // made all the same, with a null picture.
    v.CachePicture(ico + "/GRUEN.png");
    EXPECT_EQ(v.imageCache.size(), 2u);
    EXPECT_TRUE(v.CacheEntry(ico + "/GRUEN.png")->picture.isNull());
}

TEST_F(DrawingTest, PictureNamesFromLinesStayInsideTheClientFolder)
{
    // A picture one folder up, named by an icon line as "../secret.png".
    QImage pic(4, 4, QImage::Format_RGB32);
    pic.fill(qRgb(1, 2, 3));
    ASSERT_TRUE(pic.save(QString::fromStdString(p.ClientPath({client}) + "/secret.png")));
    // Covers both kinds of slash and a plain subfolder: a name with any path part is refused, not
    // just one that climbs upwards.
    for (const char* name : {"../secret.png", "..\\secret.png", "sub/secret.png"}) {
        const int icon = p.NewID();
        p.AddLine("17301|" + Id(icon) + "|" + client + "|Test|IX|" + name + "|image/png", true);
        AddElement(18002, "S|0|0|0|0|0|0|" + Id(icon) + "|0|0|4|4|||0|0|0");
    }
    TQz2Visu v;
    Open(v);
    // Empty texts, together with the white pixel inside the 4 x 4 area of the symbols, show that
    // none of the three names led to a drawn picture.
    for (const auto& e : v.elements)
        EXPECT_TRUE(e->text.empty()) << e->text;
    EXPECT_EQ(At(v.Canvas(), 1, 1), kWhite);
}

TEST_F(DrawingTest, AnUnreadablePagePictureLeavesWhiteAndGridAndIsReportedOnce)
{
    const std::string bg = p.ClientPath({client, "visubg"}) + "/kaputt.jpg";
    // The file has to exist and fail to decode; a missing file would be a different case.
    std::ofstream(bg) << "no picture at all";
    TQz2Visu v;
    v.grid = true;
    v.SetBackground(bg, true);
    Open(v, 40, 30);
    EXPECT_EQ(At(v.Canvas(), 5, 5), kWhite);
    EXPECT_EQ(At(v.Canvas(), 10, 5), kSilver);
    // Open has already drawn and reported once. Building the ground again meets the same bad file,
    // and the message count must stay at 1.
    v.BuildBackground();
    v.DrawElements();
    EXPECT_EQ(ui.CountCalls("message"), 1);

    // A good picture, stretched or at its own size.
    QImage pic(10, 10, QImage::Format_RGB32);
    pic.fill(qRgb(200, 0, 200));
    const std::string good = p.ClientPath({client, "visubg"}) + "/gut.png";
    ASSERT_TRUE(pic.save(QString::fromStdString(good)));
    v.SetBackground(good, false);
    v.BuildBackground();
    EXPECT_EQ(At(v.Canvas(), 9, 9), qRgb(200, 0, 200));
    // Probes (11, 11) because the grid is still on and x = 10 would hit a silver line instead of
    // the ground beside the 10 x 10 picture.
    EXPECT_EQ(At(v.Canvas(), 11, 11), kWhite);
    v.SetBackground(good, true);
    v.BuildBackground();
    EXPECT_EQ(At(v.Canvas(), 39, 29), qRgb(200, 0, 200));
}

TEST_F(DrawingTest, SelectionFramesAreAnOverlayOverThePagePicture)
{
    // The box is filled white, 16777215, so black pixels in its area can only come from the
    // selection frame.
    const int box = AddElement(18006, "B|40|40|30|30|0|0|0|0|16777215|999|0|||0|0|0");
    TQz2Visu v;
    Open(v);
    v.SelectOnly(box);
    EXPECT_EQ(v.SelectedCount(), 1);
    EXPECT_EQ(v.SingleSelected()->id, box);
    // Composite() returns the page picture with the frames on top, while Canvas() stays free of
    // them. Deselecting therefore needs no redraw of the elements.
    const QImage shown = v.Composite();
    EXPECT_EQ(At(shown, 40, 40), kBlack);
    EXPECT_EQ(At(shown, 55, 40), kBlack);
    EXPECT_EQ(At(shown, 55, 55), kWhite);
    EXPECT_EQ(At(v.Canvas(), 40, 40), kWhite); // the picture itself is untouched
    v.DeselectAll(true);
    EXPECT_EQ(At(v.Composite(), 40, 40), kWhite);
    EXPECT_EQ(v.SingleSelected(), nullptr);
    // The page holds a single element, so even selecting everything leaves nothing to group.
    v.SelectAll(false);
    EXPECT_FALSE(v.CanGroup());
    // An id that no element has still clears the previous selection.
    v.SelectOnly(424242);
    EXPECT_EQ(v.SelectedCount(), 0);
}

TEST_F(DrawingTest, HitTestFindsTheTopmostElementEdgesIncluded)
{
    const int under = AddElement(18006, "Unten|10|10|50|50|0|0|0|0|0|999|0|||0|0|0");
    // Same rectangle as the one before but added later, so it lies on top and must win every hit.
    const int over = AddElement(18006, "Oben|10|10|50|50|0|0|0|0|0|999|0|||0|0|0");
    const int small = AddElement(18006, "Klein|100|100|10|10|0|0|0|0|0|999|0|||0|0|0");
    TQz2Visu v;
    Open(v);
    struct Case {
        int x, y, id;
    };
    // Hits include the right and bottom edges, unlike drawing: the box from 10 with size 50 is hit
    // at 60, though its last painted pixel is 59, and missed at 61. An id of 0 stands for no hit.
    for (const Case& c : {Case{30, 30, over}, Case{10, 10, over}, Case{60, 60, over}, Case{61, 60, 0},
                          Case{110, 110, small}, Case{100, 110, small}, Case{111, 105, 0}, Case{9, 30, 0}}) {
        const qz::TQz2VisuItem* e = v.HitTest(c.x, c.y);
        EXPECT_EQ(e ? e->id : 0, c.id) << c.x << "," << c.y;
    }
    // An element that is fully covered can't be hit but can still be found by its id.
    EXPECT_NE(v.FindElement(under), nullptr);
}

TEST_F(DrawingTest, ClampToPageTable)
{
    struct Case {
        int left, top, width, height;
        bool snap;
        int grid;
        int wantLeft, wantTop, wantWidth, wantHeight;
        bool changed;
    };
    // The page is 200 x 150. In the first row 195 + 10 exceeds 200, so left becomes 190; in the
    // second, snapping to 20 takes it down to 180, since rounding up would push the box out again.
    // Its top of 10 stays although it is off that grid: only a corrected coordinate is snapped. A
    // box larger than the page is cut to the page size at 0, 0.
    const Case cases[] = {
        {195, 10, 10, 10, false, 10, 190, 10, 10, 10, true},
        {195, 10, 10, 10, true, 20, 180, 10, 10, 10, true},
        {-5, -7, 10, 10, false, 10, 0, 0, 10, 10, true},
        {0, 0, 300, 200, false, 10, 0, 0, 200, 150, true},
        {20, 145, 10, 10, true, 0, 20, 140, 10, 10, true}, // grid 0 snaps as 10
        {20, 20, 10, 10, true, 10, 20, 20, 10, 10, false},
    };
    for (const Case& c : cases) {
        qz::TQz2VisuBox e(1, page, 18006, -1, 0);
        e.left = c.left;
        e.top = c.top;
        e.width = c.width;
        e.height = c.height;
        // The return value tells whether anything had to be corrected, so the last row, which
        // already fits, must give false.
        EXPECT_EQ(e.ClampToPage({0, 0, 200, 150}, c.snap, c.grid, false), c.changed);
        EXPECT_EQ(e.left, c.wantLeft);
        EXPECT_EQ(e.top, c.wantTop);
        EXPECT_EQ(e.width, c.wantWidth);
        EXPECT_EQ(e.height, c.wantHeight);
    }
}

TEST_F(DrawingTest, StoringNormalisesNegativeSizesAndWritesGroupAndLayer)
{
    // This line deliberately ends early, before the group and layer fields, so storing has to
    // extend it.
    const int box = AddElement(18006, "B|50|60|30|20|1|0|0|0|0|999|0|501");
    const int sym = AddElement(18002, "S|10|10|0|0|0|0|0|0|1|32|32|||0|0|0");
    TQz2Visu v;
    qz::visu::TVisuUndo undo(p);
    v.undo = &undo;
    Open(v);
    qz::TQz2VisuItem* b = v.FindElement(box);
    const int index = b->lineIndex;
    const std::string before = p.GetLine(index);
    // A negative size means the box was pulled past its opposite edge. Storing turns it round:
    // left becomes 50 - 20 = 30 with width 20, and top becomes 60 - 10 = 50 with height 10.
    b->width = -20;
    b->height = -10;
    b->groupNumber = 9;
    b->layer = 2;
    b->StoreToProject();
    // The first store also corrected the element itself, so this counts on from 30 and the line
    // ends up with 31.
    b->left += 1;
    b->StoreToProject();
    // Function 1: the group field is B + 4 = 20, beyond the short line.
    EXPECT_EQ(p.GetLine(index), "18006|" + Id(box) + "|" + Id(page) + "|B|31|50|20|10|1|0|0|0|0|999|0|501||||9|2");
    // Two stores of one element make one undo entry, and it keeps the line as it was before the
    // first of them.
    ASSERT_EQ(undo.Entries().size(), 1u);
    EXPECT_EQ(undo.Entries()[0].id, box);
    EXPECT_EQ(undo.Entries()[0].oldLine, before);

    // A move leaves the symbol's auto-size flag, a resize clears it.
    qz::TQz2VisuItem* s = v.FindElement(sym);
    s->left = 12;
    s->StoreToProject();
    EXPECT_EQ(qz::TQz2Line(p.GetLine(s->lineIndex)).GetStr(13), "1");
    s->width = 40;
    s->StoreToProject();
    EXPECT_EQ(qz::TQz2Line(p.GetLine(s->lineIndex)).GetStr(13), "0");
    EXPECT_EQ(qz::TQz2Line(p.GetLine(s->lineIndex)).GetStr(14), "40");
    // The symbol was stored twice as well but adds only one entry to the one for the box.
    EXPECT_EQ(undo.Entries().size(), 2u);
}

TEST_F(DrawingTest, LoadingPullsAnElementInsideWithoutAnUndoEntry)
{
    // 300 wide on a page of 200: loading has to cut the width to 200 and move left to 0, and it
    // writes that back to the project line.
    const int wide = AddElement(18006, "Breit|20|10|300|20|0|0|0|0|0|999|0|||0|0|0");
    const std::string before = p.GetLine(p.IDIndex.FindTypeID(18006, wide));
    // The last two fields are group 4 and layer 7, which the layer counts below rely on.
    AddElement(18006, "Innen|20|40|30|20|0|0|0|0|0|999|0|||0|4|7");
    // The layer names of a page start at the fifth field, one per layer.
    p.AddLine("18011|0|" + Id(page) + "|0|Grund|Licht", true);
    TQz2Visu v;
    qz::visu::TVisuUndo undo(p);
    v.undo = &undo;
    Open(v);
    const int index = p.IDIndex.FindTypeID(18006, wide);
    EXPECT_EQ(p.GetLine(index), "18006|" + Id(wide) + "|" + Id(page) + "|Breit|0|10|200|20|0|0|0|0|0|999|0|||0|0|0");
    // Not the user's change: nothing to undo, so Undo never brings the
    // element back outside only for the next load to correct it again.
    EXPECT_TRUE(undo.Entries().empty());
    EXPECT_NE(p.GetLine(index), before);
    EXPECT_EQ(v.layerCounts[0], 1);
    EXPECT_EQ(v.layerCounts[7], 1);
    EXPECT_EQ(v.layerNames[0], "Grund");
    EXPECT_EQ(v.layerNames[1], "Licht");
    EXPECT_EQ(v.layerNames[2], "");
    EXPECT_GE(v.layerLineIndex, 0);

    // Loading again finds it inside: nothing changes.
    const std::string corrected = p.GetLine(index);
    Open(v);
    EXPECT_EQ(p.GetLine(index), corrected);
    EXPECT_TRUE(undo.Entries().empty());

    // An empty page: no elements, no names.
    TQz2Visu empty;
    const int other = p.NewID();
    // The page rectangle is set before loading because LoadPage fits the elements into it.
    empty.SetPageRect({0, 0, 100, 100});
    empty.LoadPage(other);
    EXPECT_TRUE(empty.elements.empty());
    // -1 marks a page without a line for layer names; SaveLayerNames uses this to decide between
    // adding and replacing.
    EXPECT_EQ(empty.layerLineIndex, -1);
    // Saving names adds the line once, then replaces it.
    empty.layerNames[3] = "Drei";
    empty.SaveLayerNames();
    const int line = empty.layerLineIndex;
    empty.SaveLayerNames();
    EXPECT_EQ(empty.layerLineIndex, line);
    // Name 3 lands in field 5 + 3 = 8. The unnamed layers are written as empty fields, so the
    // position of each name stays fixed.
    EXPECT_EQ(p.GetLine(line), "18011|0|" + Id(other) + "|0||||Drei||||||||||||");
}

// The selection and move frames are filled, not stroked: every pixel must be
// the one the stroker draws, for each pen they use, at every small size.
TEST_F(DrawingTest, OutlinesMatchTheStrokedRectanglePixelForPixel)
{
    const QColor blue(0x33, 0x66, 0x99);
    for (const QPen& pen : {QPen(Qt::black, 3), QPen(blue, 3), QPen(Qt::black, 1), QPen(blue, 1)}) {
        // The smallest sizes matter most: up to a width or height of 3 the opposite sides of a 3
        // pixel pen touch or overlap.
        for (int w = 1; w <= 9; ++w) {
            for (int h = 1; h <= 9; ++h) {
                // 20 x 20 leaves room around the largest frame, so nothing is cut off at the image
                // border and hidden from the comparison.
                QImage filled(20, 20, QImage::Format_RGB32), stroked(20, 20, QImage::Format_RGB32);
                filled.fill(Qt::white);
                stroked.fill(Qt::white);
                {
                    // The inner scope ends the painter before the image is compared.
                    QPainter painter(&filled);
                    qz::visu::DrawOutline(painter, 5, 6, 5 + w, 6 + h, pen);
                }
                {
                    QPainter painter(&stroked);
                    painter.setRenderHint(QPainter::Antialiasing, false);
                    painter.setPen(pen);
                    painter.setBrush(Qt::NoBrush);
                    // DrawOutline takes exclusive right and bottom edges, the stroker a path
                    // through pixel centres. For w = 9 the path runs from 5.5 to 13.5 and a 1
                    // pixel pen covers columns 5 to 13, which matches the exclusive edge 5 + 9 =
                    // 14.
                    painter.drawRect(QRectF(5.5, 6.5, w - 1, h - 1));
                }
                EXPECT_EQ(filled, stroked) << "pen " << pen.width() << ", " << w << "x" << h;
            }
        }
    }
}

} // namespace
} // namespace qztest
