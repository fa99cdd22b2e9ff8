// Window placement under "<section>.ws/.left/.top/.width/.height/.tree".
#include "core/app/qz2app.h"
#include "forms/formplace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace qz;

namespace {

// Expected positions are computed from this area, since its origin need not be 0,0 when a panel
// takes up part of the screen.
QRect Area()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// App().Settings is shared by the whole process, so it is emptied before and after each test. Get
// returns "-" for a missing key, which lets a test tell "not written" from a stored value.
class Placement : public ::testing::Test {
protected:
    void SetUp() override { App().Settings = TIniFile(""); }
    void TearDown() override { App().Settings = TIniFile(""); }
    static void Set(const std::string& key, const std::string& value) { App().Settings.WriteString(key, value); }
    static std::string Get(const std::string& key) { return App().Settings.ReadString(key, "-"); }
};

// A fixed size stands for a window border that cannot be dragged; restoring must leave such a size
// alone.
std::unique_ptr<QWidget> Form(int w, int h, bool fixed)
{
    auto f = std::make_unique<QWidget>();
    if (fixed)
        f->setFixedSize(w, h);
    else
        f->resize(w, h);
    return f;
}

} // namespace

TEST_F(Placement, Restore)
{
    const QRect a = Area();
    // The "normal" case puts 300 x 250 at offset 10,20 and so needs 310 x 270; on a smaller screen
    // it would be moved or cut.
    ASSERT_GT(a.width(), 400);
    ASSERT_GT(a.height(), 300);
    const std::string L = std::to_string(a.x() + 10), T = std::to_string(a.y() + 20);
    // The + 1 rounds halves up: a width of 801 gives (801 - 200 + 1) / 2 = 301, while 800 gives
    // 300.
    const QPoint centre(a.x() + (a.width() - 200 + 1) / 2, a.y() + (a.height() - 100 + 1) / 2);
    const QRect centred(centre, QSize(200, 100));
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> keys;
        bool fixed;
        QRect expected; // position and size after restore
        bool maximised;
    } cases[] = {
        {"missing ws: centred, designed size", {}, false, centred, false},
        {"other ws: centred", {{"f.ws", "7"}, {"f.left", L}, {"f.width", "300"}}, false, centred, false},
        {"normal", {{"f.ws", "2"}, {"f.left", L}, {"f.top", T}, {"f.width", "300"}, {"f.height", "250"}},
         false, QRect(a.x() + 10, a.y() + 20, 300, 250), false},
        {"fixed border keeps its size",
         {{"f.ws", "2"}, {"f.left", L}, {"f.top", T}, {"f.width", "300"}, {"f.height", "250"}}, true,
         QRect(a.x() + 10, a.y() + 20, 200, 100), false},
        {"normal, size missing", {{"f.ws", "2"}, {"f.left", L}, {"f.top", T}}, false,
         QRect(a.x() + 10, a.y() + 20, 200, 100), false},
        {"normal, position missing", {{"f.ws", "2"}}, false, centred, false},
        {"not a number gives the default", {{"f.ws", "2"}, {"f.left", "x"}, {"f.top", "1.5"}}, false,
         centred, false},
        {"maximised: centred, size not read", {{"f.ws", "1"}, {"f.width", "300"}, {"f.left", L}}, false,
         centred, true},
        {"off screen is pulled back", {{"f.ws", "2"}, {"f.left", "100000"}, {"f.top", "-5000"}}, false,
         QRect(a.x() + a.width() - 200, a.y(), 200, 100), false},
        {"larger than the screen is cut to it",
         {{"f.ws", "2"}, {"f.left", "0"}, {"f.top", "0"}, {"f.width", "100000"}, {"f.height", "100000"}}, false,
         a, false},
    };
    for (const auto& c : cases) {
        // Empties the settings again, or keys from the previous case would leak into this one.
        SetUp();
        for (const auto& [k, v] : c.keys)
            Set(k, v);
        // 200 x 100 is the designed size that the cases without a usable stored size fall back to.
        auto f = Form(200, 100, c.fixed);
        RestoreWindowPos("f", f.get());
        EXPECT_EQ(f->pos(), c.expected.topLeft()) << c.name;
        EXPECT_EQ(f->size(), c.expected.size()) << c.name;
        EXPECT_EQ(f->isMaximized(), c.maximised) << c.name;
    }
}

TEST_F(Placement, SaveAndRoundTrip)
{
    auto f = Form(220, 120, false);
    QWidget tree(f.get());
    tree.resize(77, 50);
    f->move(Area().x() + 30, Area().y() + 40);
    SaveWindowPos("g", f.get(), &tree);
    EXPECT_EQ(Get("g.ws"), "2");
    EXPECT_EQ(Get("g.width"), "220");
    EXPECT_EQ(Get("g.tree"), "77");

    // Size and tree width differ from the saved ones on purpose, so 220 x 120 and 77 can only come
    // from the settings.
    auto g = Form(500, 400, false);
    QWidget tree2(g.get());
    tree2.resize(10, 50);
    RestoreWindowPos("g", g.get(), &tree2);
    EXPECT_EQ(g->geometry().size(), QSize(220, 120));
    EXPECT_EQ(g->pos(), f->pos());
    EXPECT_EQ(tree2.width(), 77);

    // A fixed border writes no size.
    SetUp();
    auto d = Form(100, 80, true);
    SaveWindowPos("d", d.get());
    EXPECT_EQ(Get("d.ws"), "2");
    // The position is still written for a fixed border; only width and height are left out.
    EXPECT_EQ(Get("d.left"), std::to_string(d->x()));
    EXPECT_EQ(Get("d.width"), "-");
    EXPECT_EQ(Get("d.height"), "-");

    // Maximised writes ws 1 and nothing else.
    SetUp();
    auto m = Form(100, 80, false);
    m->setWindowState(Qt::WindowMaximized);
    SaveWindowPos("m", m.get());
    EXPECT_EQ(Get("m.ws"), "1");
    EXPECT_EQ(Get("m.left"), "-");
    EXPECT_EQ(Get("m.width"), "-");
    // Counting the lines also catches keys that are not looked up by name above, such as a top or
    // a tree width.
    EXPECT_EQ(App().Settings.Lines().size(), 1u);
}
