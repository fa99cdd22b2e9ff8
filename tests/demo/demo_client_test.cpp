// The shipped demo project transferred and opened in the client program:
// the demo is compiled as Transfer does it, the loopback server peer serves
// that master data (users, fonts, layout keys, menu pages, pictures), and
// the demo's user logs in. The start page is drawn with the design's frame,
// title, row and navigation pictures and the menu's row icons and texts.
#include "client/fixture.h"
#include "compiler/qz2export.h"
#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "shell/shellfixture.h"

#include <QImage>

namespace qztest {
namespace {

class DemoClientTest : public ShellTest {
protected:
    qz::TQz2Project& p = qz::Project();

    void SetUp() override
    {
        ShellTest::SetUp();
        const std::string dist = std::string(QZ_SOURCE_DIR) + "/dist/";
        for (const char* f : {"dat/minmax.txt", "dat/logstruc.txt", "dat/logik.dat"})
            fs::copy_file(dist + f, dir + f);
        fs::copy(dist + "pin", dir + "pin", fs::copy_options::recursive);
        fs::copy(dist + "tdaten", dir + "tdaten", fs::copy_options::recursive);
        qz::App().ReadLogicGates();
        qz::App().ReadDataTypes();
        ASSERT_TRUE(p.Load(Demo()));
    }
    // Pixels of that colour in the rectangle.
    static int Count(const QImage& img, const QRect& r, QRgb colour)
    {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += (img.pixel(x, y) | 0xFF000000u) == (colour | 0xFF000000u) ? 1 : 0;
        return n;
    }
};

TEST_F(DemoClientTest, TheStartPageDrawsWithItsPictures)
{
    const qz::TCompileResult result = qz::CompileProject(p, true, true, nullptr);
    ASSERT_TRUE(result.ok) << result.exceptionText;
    ASSERT_TRUE(result.errorLines.empty()) << result.errorLines.front();
    ASSERT_TRUE(qz::FileExists(dir + "tdaten/stamm.dat"));

    std::string login, password;
    for (int i = 0; i < p.LineCount(); ++i) {
        const qz::TQz2Line l(p.GetLine(i));
        if (l.IsType(13001)) {
            login = l.GetStr(4);
            password = l.GetStr(6);
        }
    }
    ASSERT_FALSE(login.empty());
    Peer peer({"--stamm", dir + "tdaten"});
    ASSERT_GT(peer.port, 0);
    ClientFixture fx;
    fx.user = login;
    fx.password = password;
    fx.writeEntries({Entry("Demo", peer.port, 0)});
    auto f = fx.start();
    ASSERT_EQ(peer.count("BAD"), 0);
    ASSERT_EQ(f->PageKind, 1) << "the user starts with the menu";
    WaitForPictures(*f);   // the page is shown first, its pictures follow

    // Layout of the design: frame 20, six columns of 130, title 60 below a
    // separator of 10, eight rows of 75, navigation 50 above a 10 frame.
    const QImage& img = f->Canvas.image();
    const std::string screens = std::string(QZ_APP_DIR) + "/../screens/";
    fs::create_directories(screens);
    img.save(QString::fromStdString(screens + "demo_client_start.png"));
    ASSERT_EQ(img.size(), QSize(820, 742));
    const QRgb frame = qRgb(52, 78, 120), title = qRgb(31, 58, 104), row1 = qRgb(238, 242, 247),
               row2 = qRgb(221, 229, 239), navOff = qRgb(170, 180, 195);
    EXPECT_EQ(img.pixel(10, 300) | 0xFF000000u, frame) << "left frame";
    EXPECT_EQ(img.pixel(810, 300) | 0xFF000000u, frame) << "right frame";
    EXPECT_GT(Count(img, {20, 10, 650, 60}, title), 20000) << "title cell";
    const int rows = 76;
    EXPECT_GT(Count(img, {20, rows, 650, 74}, row1), 20000) << "row 1";
    EXPECT_GT(Count(img, {20, rows + 75, 650, 74}, row2), 20000) << "row 2";
    EXPECT_GT(Count(img, {20, 682, 130, 50}, navOff), 3000) << "back, not offered on the start page";
    // The title text (white) and the first row's texts (black) are drawn.
    EXPECT_GT(Count(img, {20, 10, 650, 60}, qRgb(255, 255, 255)), 30);
    EXPECT_GT(Count(img, {20, rows, 650, 74}, qRgb(0, 0, 0)), 30);
    // The first row's icon, the menu item's picture of the design.
    QImage icon(QString::fromStdString(dir + "proj/Demo/Standard/ico/menu_item.gif"));
    ASSERT_FALSE(icon.isNull());
    EXPECT_GT(Count(img, {670, rows, 130, 74}, icon.pixel(8, 16)), 50) << "row icon";
    EXPECT_TRUE(f->S.MissingIcons.empty()) << f->S.MissingIcons.front();
    EXPECT_GT(peer.count("PIC guiico xl1"), 0);
}

} // namespace
} // namespace qztest
