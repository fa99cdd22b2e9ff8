// A list page of 500 long lines on the shown window: the part on the screen
// is drawn first and looks as if the whole page had been drawn at once; what
// comes onto the screen later is drawn where the whole page puts it, and
// clicks reach the right line.
#include "client/qzgetcl.h"
#include "loggedin.h"

#include <QPainter>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace qz::client;
using namespace qztest;

namespace {

constexpr int kLines = 500;

// A text of about 940 characters (Windows-1252) with umlauts and the euro sign.
std::string LongText(int n, const char* part)
{
    std::string t = part + std::to_string(n) + " K\xFC" "che \xD6l \x80 ";
    while (t.size() < 940)
        t += "K\xFC" "che &amp; \xD6l \x80 ";
    return t;
}

std::string LongReply()
{
    std::string r = "<QZ><PAG txt1=\"Meldungen K\xFC" "che\" txt2=\"\xD6l \x80\" ico=\"title\" qanz=\"0\" pgdn=\"1\" "
                    "pop=\"0\"/><LINES>";
    for (int n = 1; n <= kLines; ++n)
        r += "<LINE id=\"" + std::to_string(1000 + n) + "\" typ=\"0\" pid=\"0\" txt1=\"" + LongText(n, "Zeile ")
            + "\" txt2=\"" + LongText(n, "Wert ") + "\" ico=\"" + (n % 2 ? "ico_lamp" : "ico_menu")
            + "\" hcmd=\"1\" click=\"1\"/>";
    return r + "</LINES></QZ>";
}

// The page as it used to be drawn: the frame, the title and every line in
// one go.
QImage WholePageAtOnce(TForm1& f)
{
    QImage img(f.Canvas.drawn().size(), QImage::Format_RGB32);
    QPainter p(&img);
    const TLayout& L = f.S.Layout;
    const int TC = L.TitleCols * L.LNAVW;
    f.Canvas.doDrawBase(p, 1);
    f.Canvas.drawListText(p, f.DrawPage.Title1, f.DrawPage.Title2, 4, 5, QRect(L.ListLeft, L.TitleTop, TC, L.LTITLEH),
                          false, L.LCOLBGTITEL);
    for (int n = 1; n <= L.LLINEC; ++n) {
        const TDrawListLine& d = f.DrawPage.DrawLines[static_cast<size_t>(n - 1)];
        f.Canvas.drawListText(p, d.Txt1, d.Txt2, 6, 7, QRect(L.ListLeft, L.LinesTop + (n - 1) * L.LLINEH, TC, L.LLINEH),
                              true, n % 2 == 1 ? L.LCOLBGZEILE1 : L.LCOLBGZEILE2);
    }
    return img;
}

QImage Part(const QImage& img, const QRect& r)
{
    return img.copy(r).convertToFormat(QImage::Format_RGB32);
}

// Pixels of the cell that are not its background: the drawn text.
int TextPixels(const QImage& img, const QRect& cell, const QColor& bg)
{
    int n = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            n += img.pixelColor(x, y) != bg;
    return n;
}

// A picture of seven stripes of colour: a stretched copy shows where each
// of its rows lands.
QImage Stripes(int w)
{
    QImage img(w, 7, QImage::Format_ARGB32);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, QColor(30 * y, 255 - 30 * y, 40 * x, y == 3 ? 128 : 255));
    return img;
}

// Logged in to the loopback server, then the design's line count raised to
// 500 and the window shown at the top of its screen. The side borders are
// striped and reach over the whole height.
struct LongList : LoggedIn {
    LongList()
    {
        f->S.FramePics["xl1"] = Stripes(10);
        f->S.FramePics["xl6"] = Stripes(3);
        f->S.Attr.Items.push_back({"LLINEC", std::to_string(kLines)});
        f->S.Layout = readParameter(f->S.Attr, f->S.ButtonPics);
        f->sizeToLayout();
        f->move(0, 0);
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        QCoreApplication::processEvents();
    }
    void load()
    {
        readGl(LongReply(), f->S.List, f->S.Layout.LLINEC);
        f->PageKind = 1;
        f->PageID = 9;
        f->PageStart = 1;
        f->doDrawListe();
    }
    QRect line(int n) const
    {
        const TLayout& L = f->S.Layout;
        return QRect(L.ListLeft, L.LinesTop + (n - 1) * L.LLINEH, 6 * L.LNAVW, L.LLINEH);
    }
    // The window moved up until its lower edge is at the screen's.
    void moveToEnd()
    {
        const QRect screen = f->screen()->geometry();
        f->move(0, screen.bottom() + 1 - f->frameGeometry().height());
        QCoreApplication::processEvents();
    }
    void finish()
    {
        for (int i = 0; i < 2000 && f->fillPending(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

} // namespace

TEST(LongListPage, ScreenfulFirstThenTheRestWhereTheWholePagePutsIt)
{
    LongList s;
    TForm1& f = *s.f;
    const TLayout& L = f.S.Layout;
    ASSERT_EQ(f.height(), L.ClientH);
    const QRect screen = f.screen()->geometry();
    ASSERT_LT(screen.height(), L.ClientH / 4);

    s.load();
    const QRect shown = f.visiblePart();
    ASSERT_EQ(shown.topLeft(), QPoint(0, 0));
    ASSERT_EQ(shown.width(), L.ClientW);
    ASSERT_GT(shown.height(), screen.height() - 20);   // below the window's frame
    // The screenful is drawn, the end of the page is not yet.
    EXPECT_FALSE(f.Canvas.hasPendingIn(shown));
    EXPECT_TRUE(f.Canvas.hasPendingIn(s.line(kLines)));
    const QImage whole = WholePageAtOnce(f);
    EXPECT_TRUE(Part(f.Canvas.drawn(), shown) == Part(whole, shown));
    EXPECT_TRUE(Part(f.grab(shown).toImage(), QRect(QPoint(), shown.size())) == Part(whole, shown));
    // Painting the whole window again draws nothing that is off the screen.
    f.repaint();
    EXPECT_TRUE(f.Canvas.hasPendingIn(s.line(kLines)));
    const QRect cell1(L.ListLeft, L.LinesTop, L.TitleCols * L.LNAVW, L.LLINEH);
    EXPECT_GT(TextPixels(f.Canvas.drawn(), cell1, QColor(0, 255, 0)), 100);   // "Zeile 1 Küche Öl €"

    // Moved up until its end is on the screen: the last lines and the
    // navigation bar are drawn where the whole page has them.
    s.moveToEnd();
    const QRect end = f.visiblePart();
    ASSERT_EQ(end.bottom(), L.ClientH - 1);
    ASSERT_GT(end.height(), screen.height() - 20);
    EXPECT_FALSE(f.Canvas.hasPendingIn(end));
    EXPECT_TRUE(Part(f.Canvas.drawn(), end) == Part(whole, end));
    const QRect cell500 = s.line(kLines) & cell1.translated(0, (kLines - 1) * L.LLINEH);
    EXPECT_GT(TextPixels(f.Canvas.drawn(), cell500, QColor(0, 0, 255)), 100);

    // The rest follows between events, and the whole picture is the page.
    s.finish();
    EXPECT_FALSE(f.Canvas.hasPendingIn(f.rect()));
    EXPECT_TRUE(Part(f.Canvas.drawn(), f.rect()) == Part(whole, f.rect()));
}

TEST(LongListPage, ClicksAfterMovingReachTheirLines)
{
    LongList s;
    TForm1& f = *s.f;
    s.load();
    s.moveToEnd();
    ASSERT_TRUE(f.visiblePart().contains(s.line(498)));
    s.peer.clearLog();
    // Lines 498 and 500 near the end, clicked with the mouse in window
    // coordinates; the cursor shows the hand over them.
    for (int n : {498, 500}) {
        const QPoint at = s.line(n).center();
        QTest::mouseMove(&f, at);
        EXPECT_EQ(f.cursor().shape(), Qt::PointingHandCursor) << n;
        QTest::mouseClick(&f, Qt::LeftButton, {}, at);
    }
    EXPECT_EQ(s.requests(),
              (std::vector<std::string>{"cmd=lstcmd&id=1498", "cmd=glu", "cmd=lstcmd&id=1500", "cmd=glu"}));
    // Page down sits below the last line.
    const TLayout& L = f.S.Layout;
    const TClickArea* down = f.Canvas.hitTest(L.ListLeft + 2 * L.LNAVW + 5, L.NavTop + 5);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->Action, 103);
}

TEST(LongListPage, PicturesFetchedOncePerLoginAndANewPageIsNotOverdrawn)
{
    LongList s;
    TForm1& f = *s.f;
    s.load();
    s.finish();
    EXPECT_EQ(s.peer.count("PIC guiico ico_lamp"), 0);   // fetched at the login's start list
    // The icon cache gives every slot away; the next pages still draw their
    // pictures without asking the server again.
    for (int i = 0; i < 200; ++i)
        f.S.IconCache.add("andere" + std::to_string(i), QImage());
    ASSERT_EQ(f.S.IconCache.slotOf("ico_lamp"), -1);
    s.load();
    s.finish();
    EXPECT_EQ(s.peer.count("PIC guiico ico_lamp"), 0);
    const QRect icon1(f.S.Layout.ListLeft + f.S.Layout.TitleCols * f.S.Layout.LNAVW, f.S.Layout.LinesTop,
                      f.S.Layout.LNAVW, f.S.Layout.LLINEH);
    EXPECT_EQ(f.Canvas.drawn().pixelColor(icon1.center()), QColor(255, 255, 0));

    // A visualisation page opened while the list's rest still waits: nothing
    // of the list is drawn over it afterwards.
    s.load();
    ASSERT_TRUE(f.Canvas.hasPendingIn(f.rect()));
    f.getVisu(20);
    s.finish();
    const int y = f.S.Layout.WorkTop + f.S.Layout.WorkH / 2;
    EXPECT_EQ(f.Canvas.drawn().pixelColor(f.S.Layout.WorkLeft + 5, y), QColor(0x40, 0, 0));
    EXPECT_FALSE(f.Canvas.hasPendingIn(f.rect()));
}
