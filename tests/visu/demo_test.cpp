// The demo project's visualisation pages, opened as the designer opens them,
// rendered to PNG and probed by pixel.
#include "editors/visu/visuitem.h"
#include "visutest.h"

#include <filesystem>
#include <map>

namespace qztest {
namespace {

class DemoPagesTest : public VisuTest {
protected:
    // The demo's pages by caption (the last segment of field 4).
    std::map<std::string, int> Pages()
    {
        std::map<std::string, int> pages;
        for (int i = 0; i < p.LineCount(); ++i) {
            const qz::TQz2Line l(p.GetLine(i));
            if (l.GetInt(1) == 18001 && l.GetInt(2) != page)
                pages[l.GetPathName(4)] = i;
        }
        return pages;
    }
    QImage Render(qz::TQz2Visu& v, int lineIndex, const std::string& name)
    {
        const qz::TQz2Line l(p.GetLine(lineIndex));
        v.ResetLayers();
        v.SetDesign(l.GetStr(3));
        v.SetBackground(p.GetVisuBackgroundFile(l.GetStr(3), l.GetInt(5)), l.GetInt(9) == 1);
        const auto& sizes = p.Clients[size_t(v.designIndex)].sizes;
        v.SetPageRect({0, 0, sizes[0], sizes[1]});
        v.LoadPage(l.GetInt(2));
        v.BuildBackground();
        v.DrawElements();
        const std::string folder = std::string(QZ_APP_DIR) + "/../screens/";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(v.Canvas().save(QString::fromStdString(folder + "visu_" + name + ".png")));
        return v.Canvas();
    }
    // The element of the open page whose line has that caption.
    const qz::TQz2VisuItem* Named(const qz::TQz2Visu& v, const std::string& caption)
    {
        for (const auto& e : v.elements)
            if (qz::TQz2Line(p.GetLine(e->lineIndex)).GetStr(4) == caption)
                return e.get();
        ADD_FAILURE() << caption;
        return nullptr;
    }
    static QRgb Line(int colour) { return qz::visu::LineColor(colour).rgb(); }
    // Pixels of that colour in the rectangle.
    static int Count(const QImage& img, int x0, int y0, int x1, int y1, QRgb colour)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += At(img, x, y) == colour ? 1 : 0;
        return n;
    }
};

TEST_F(DemoPagesTest, EveryDemoPageDrawsItsElements)
{
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 3u);
    qz::TQz2Visu v;
    // One client design for all three pages: the caches stay between them.
    const QImage living = Render(v, pages.at("Wohnzimmer"), "wohnzimmer");
    ASSERT_EQ(living.size(), QSize(800, 600));
    EXPECT_EQ(v.elements.size(), 7u);
    EXPECT_EQ(At(living, 2, 2), Line(8388608));          // title background
    EXPECT_EQ(At(living, 100, 400), qRgb(250, 246, 236)); // ground plan
    EXPECT_EQ(At(living, 422, 400), qRgb(70, 70, 80));    // a wall of it
    EXPECT_EQ(At(living, 481, 301), qRgb(0, 0x80, 0x80)); // camera
    // The dynamic box shows its default colour; the transparent frame a dotted line.
    const auto* box = Named(v, "Zustand Fenster");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(v.HitTest(100, 100), Named(v, "Rahmen")); // the frame lies on top
    EXPECT_EQ(At(living, 41, 81), Line(dynamic_cast<const qz::TQz2VisuBox&>(*box).color));
    const int dots = Count(living, 30, 60, 400, 61, qRgb(0, 0, 0));
    EXPECT_GT(dots, 100);
    EXPECT_LT(dots, 270);
    // The dynamic text shows its preview in black; the dynamic symbol its default icon.
    EXPECT_GT(Count(living, 40, 160, 240, 184, qRgb(0, 0, 0)), 10);
    const auto* lamp = Named(v, "Licht Decke");
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(v.CacheEntry(lamp->text), nullptr);
    EXPECT_FALSE(v.CacheEntry(lamp->text)->picture.isNull()) << lamp->text;
    const size_t pictures = v.imageCache.size();

    const QImage kitchen = Render(v, pages.at("K\xFC" "che"), "kueche");
    EXPECT_EQ(At(kitchen, 2, 2), Line(32768));
    EXPECT_EQ(At(kitchen, 41, 101), Line(12632256));
    EXPECT_EQ(At(kitchen, 401, 101), qRgb(0, 0x80, 0x80));
    EXPECT_NE(At(kitchen, 480, 160), qRgb(0, 0x80, 0x80)); // the camera glyph, centred
    // Right-aligned red text, 6 pixels from the right edge (340).
    int right = -1;
    for (int y = 200; y < 230; ++y)
        for (int x = 40; x < 340; ++x)
            if (At(kitchen, x, y) == qRgb(255, 0, 0))
                right = std::max(right, x);
    EXPECT_LE(right, 333);
    EXPECT_GE(right, 326);
    EXPECT_GE(v.imageCache.size(), pictures);

    const QImage sleeping = Render(v, pages.at("Schlafzimmer"), "schlafzimmer");
    EXPECT_EQ(At(sleeping, 2, 2), Line(8421376));
    EXPECT_EQ(At(sleeping, 100, 400), qRgb(255, 255, 255)); // no picture: white
    EXPECT_EQ(v.elements.size(), 7u);
    EXPECT_EQ(At(sleeping, 41, 181), Line(15790320));

    // Another design empties the caches.
    EXPECT_FALSE(v.fontCache.empty());
    v.ClearCaches();
    EXPECT_TRUE(v.imageCache.empty());
    EXPECT_TRUE(v.fontCache.empty());
    EXPECT_TRUE(v.elements.empty());
}

} // namespace
} // namespace qztest
