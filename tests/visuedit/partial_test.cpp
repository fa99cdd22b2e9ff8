// The canvas shows a move, a resize and the frames of a drag by painting
// only where they changed, and that equals a full repaint pixel for pixel;
// a page switch shows exactly the page's elements however they came and
// went (the index of elements by page is kept current).
#include "forms/treehelpers.h"
#include "visuedit/canvastest.h"

#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <set>

namespace qztest {
namespace {

class PartialTest : public CanvasTest {
protected:
    // Overlapping boxes and texts, one with "Küche Öl €" on it.
    void Fill()
    {
        a = Box(20, 20, 60, 40);
        b = Box(50, 40, 80, 50);
        AddElement(18005, "T|40|30|120|20|0|0|0|0|K\xFC" "che \xD6l \x80|0|0|0|0|0|-1|1");
        c = Text(100, 100, 90, 20);
        d = Box(300, 200, 40, 40);
    }
    // The page picture with its overlay as a full repaint gives it now;
    // the model's picture is left as it was.
    static QImage FullRepaint(qz::TFVisu& f)
    {
        qz::TQz2Visu& v = f.Model();
        const QImage saved = v.canvas;
        const auto counted = v.lastRepaint;
        v.Repaint();
        QImage full = v.Composite();
        v.canvas = saved;
        v.lastRepaint = counted;
        return full;
    }
    // The picture the canvas shows was painted in place, not made anew.
    static uint64_t Serial(const QImage& image) { return image.cacheKey() >> 32; }
    static void ExpectSame(const QImage& shown, const QImage& full, const std::string& step)
    {
        ASSERT_EQ(shown.size(), full.size()) << step;
        const QImage s = shown.convertToFormat(QImage::Format_RGB32), w = full.convertToFormat(QImage::Format_RGB32);
        int differ = 0;
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                differ += s.pixel(x, y) != w.pixel(x, y);
        EXPECT_EQ(differ, 0) << step;
    }
    int a = 0, b = 0, c = 0, d = 0;
};

TEST_F(PartialTest, MovesResizesAndDragFramesEqualAFullRepaint)
{
    Fill();
    RunCanvas([&](qz::TFVisu& f) {
        f.show();
        ASSERT_TRUE(f.imgEdit->isVisible());
        Select(f, {a, c});
        f.ShowCanvas();
        struct Step {
            const char* name;
            std::function<void()> run;
        };
        const Step steps[] = {
            {"arrow right", [&] { Key(f, Qt::Key_Right); }},
            {"arrow down", [&] { Key(f, Qt::Key_Down); }},
            {"ctrl+arrow left", [&] { Key(f, Qt::Key_Left, Qt::ControlModifier); }},
            {"shift+arrow right", [&] { Key(f, Qt::Key_Right, Qt::ShiftModifier); }},
            {"shift+arrow up", [&] { Key(f, Qt::Key_Up, Qt::ShiftModifier); }},
        };
        for (const Step& s : steps) {
            const uint64_t serial = Serial(f.CanvasImage());
            s.run();
            EXPECT_EQ(Serial(f.CanvasImage()), serial) << s.name << ": painted anew as a whole";
            ExpectSame(f.CanvasImage(), FullRepaint(f), s.name);
        }
        // A drag of the two: its frames move over the page, then it lands.
        const qz::TQz2VisuItem& grip = *f.Model().FindElement(a);
        const QPoint at(grip.left + 3, grip.top + 3);
        Select(f, {a, c});
        f.ShowCanvas();
        f.imgEditMouseDown(Qt::LeftButton, Qt::NoModifier, at.x(), at.y());
        for (const QPoint by : {QPoint(12, 3), QPoint(30, 17), QPoint(8, 40), QPoint(-6, 2)}) {
            const uint64_t serial = Serial(f.CanvasImage());
            f.imgEditMouseMove(Qt::LeftButton, Qt::NoModifier, at.x() + by.x(), at.y() + by.y());
            EXPECT_EQ(Serial(f.CanvasImage()), serial);
            ExpectSame(f.CanvasImage(), FullRepaint(f), "drag frame");
        }
        f.imgEditMouseUp(Qt::LeftButton, Qt::NoModifier, at.x() - 6, at.y() + 2);
        ExpectSame(f.CanvasImage(), FullRepaint(f), "drop");
        // A rubber band from empty canvas.
        f.imgEditMouseDown(Qt::LeftButton, Qt::NoModifier, 250, 150);
        for (const QPoint to : {QPoint(320, 190), QPoint(360, 260), QPoint(280, 170)}) {
            f.imgEditMouseMove(Qt::LeftButton, Qt::NoModifier, to.x(), to.y());
            ExpectSame(f.CanvasImage(), FullRepaint(f), "rubber band");
        }
        f.imgEditMouseUp(Qt::LeftButton, Qt::NoModifier, 280, 170);
        // What the window shows is that picture.
        const QImage seen = f.imgEdit->grab().toImage();
        ExpectSame(seen.copy(QRect(QPoint(0, 0), f.CanvasImage().size())), FullRepaint(f), "the canvas widget");
    });
}

// The IDs of the elements whose lines name the page, as the file holds them.
std::set<int> ElementsOf(const qz::TQz2Project& p, int page)
{
    std::set<int> ids;
    for (int i = 1; i < p.LineCount(); ++i) {
        const qz::TQz2Line l(p.GetLine(i));
        const int t = l.GetInt(1);
        if ((t == 18002 || (t >= 18005 && t <= 18007)) && l.GetInt(3) == page)
            ids.insert(l.GetInt(2));
    }
    return ids;
}

TEST_F(PartialTest, APageSwitchShowsExactlyThatPagesElements)
{
    Fill();
    const int second = p.NewID();
    p.AddLine("18001|" + Id(second) + "|" + client + "|Zweite K\xFC" "che|0|0|0|0|0", true);
    const int onSecond = AddElement(18006, "X|10|10|30|30|0|0|0|0|255||1");
    qz::TQz2Line moved(p.GetLine(p.IDIndex.FindID(onSecond)));
    moved.SetInt(3, second);
    p.SetLineAndIndex(p.IDIndex.FindID(onSecond), moved.GetText(), true);
    RunCanvas([&](qz::TFVisu& f) {
        auto node = [&](int id) {
            for (QTreeWidgetItemIterator it(f.tvData); *it; ++it)
                if (const qz::TQz2Item* item = qz::NodeItem(*it); item && item->id == id)
                    return *it;
            return static_cast<QTreeWidgetItem*>(nullptr);
        };
        auto show = [&](int id) {
            f.tvData->setCurrentItem(node(id));
            EXPECT_EQ(f.Model().pageId, id);
        };
        auto shown = [&] {
            std::set<int> ids;
            for (const auto& e : f.Model().elements)
                ids.insert(e->id);
            return ids;
        };
        auto expectExact = [&](int id, const char* step) {
            show(id);
            EXPECT_EQ(shown(), ElementsOf(p, id)) << step;
            EXPECT_EQ(int(f.Model().elements.size()), f.cbVisuItems->count() - 1) << step;
        };
        expectExact(page, "first");
        expectExact(second, "second");
        expectExact(page, "back");
        // Added behind the window's back, and deleted.
        const int added = p.NewID();
        p.AddLine("18006|" + Id(added) + "|" + Id(second) + "|Neu \x80|5|5|20|20|0|0|0|0|0||1", true);
        p.DeleteLine(p.IDIndex.FindID(d), true);
        expectExact(second, "added");
        EXPECT_TRUE(shown().count(added));
        expectExact(page, "deleted");
        EXPECT_FALSE(shown().count(d));
        // Cut on the second page, pasted on the first: moved between pages;
        // undone on the first, it is back on the second, in its own slot.
        auto cutAndPaste = [&] {
            show(second);
            Select(f, {onSecond});
            f.Model().current = f.Model().FindElement(onSecond);
            Key(f, Qt::Key_X, Qt::ControlModifier);
            show(page);
            Key(f, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(shown(), ElementsOf(p, page));
            EXPECT_FALSE(ElementsOf(p, second).count(onSecond));
        };
        const std::vector<std::string> before = Snapshot();
        cutAndPaste();
        Undo(f);
        EXPECT_EQ(Snapshot(), before);
        expectExact(page, "undone");
        expectExact(second, "back on its page");
        EXPECT_TRUE(shown().count(onSecond));
        cutAndPaste();
        expectExact(second, "cut away");
        EXPECT_FALSE(shown().count(onSecond));
        expectExact(page, "pasted");
        // A page's line moved to the other page in place, as undo does.
        const int at = p.IDIndex.FindID(a);
        qz::TQz2Line l(p.GetLine(at));
        l.SetInt(3, second);
        p.SetLineAndIndex(at, l.GetText(), true);
        f.Model().pages.Touch(at);
        expectExact(second, "moved in place");
        expectExact(page, "moved away");
    });
}

} // namespace
} // namespace qztest
