// Visualisation pages, camera threads and animated icons against the
// loopback server and its network camera.
#include "client/qzthread.h"
#include "loggedin.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <set>
#include <gtest/gtest.h>

using namespace qz::client;
using namespace qztest;

namespace {

using Reqs = std::vector<std::string>;

// Runs the event loop until the condition holds or the time is up.
template <class F>
bool WaitUntil(F cond, int ms)
{
    // The condition is asked before the clock and once more after the loop, so a change made by
    // the last batch of events still counts. It may run many times and so must not alter what it
    // tests.
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return cond();
}

// A condition that stays false makes WaitUntil use up the full time, so events are handled for ms
// milliseconds and its result has no meaning here.
void Pump(int ms)
{
    WaitUntil([] { return false; }, ms);
}

QPoint Mid(const QRect& r) { return r.center(); }

} // namespace

TEST(VisuPage, DrawnInTheFrameWithElementsColoursAndClickAreas)
{
    LoggedIn s;
    TForm1& f = *s.f;
    f.getVisu(20);
    ASSERT_EQ(f.PageKind, 3);
    ASSERT_EQ(f.S.Visu.Count(), 6);
    // visuRect numbers the elements from 1, while S.Visu.Elements counts from 0.
    const QRect box = f.visuRect(1), text = f.visuRect(2), icon = f.visuRect(3), cam = f.visuRect(4),
                over = f.visuRect(5), empty = f.visuRect(6);
    EXPECT_EQ(box, QRect(f.S.Layout.WorkLeft + 10, f.S.Layout.WorkTop + 10, 60, 30));
    EXPECT_EQ(s.pixel(box.left() + 1, box.top() + 1), QColor(0, 0, 255));
    EXPECT_EQ(s.pixel(text.right() - 1, text.top() + 1), QColor(255, 0, 0));   // text background
    EXPECT_EQ(s.pixel(icon.left() + 3, icon.top() + 3), QColor(255, 255, 0));  // icon picture
    EXPECT_EQ(s.pixel(empty.left() + 3, empty.top() + 3), QColor(0x40, 0, 0)); // col -1: work colour
    EXPECT_EQ(s.pixel(f.S.Layout.WorkLeft + 300, f.S.Layout.WorkTop + 150), QColor(0x40, 0, 0));
    // The white text starts 5 pixels right of its left edge.
    int firstWhite = -1;
    // Columns are searched from left to right, so the first hit is the leftmost text pixel. The
    // red background has green 0, and the limit of 100 tells the white strokes from it. The break
    // leaves the inner loop; firstWhite in the outer condition ends the other one.
    for (int x = text.left(); x <= text.right() && firstWhite < 0; ++x)
        for (int y = text.top(); y <= text.bottom(); ++y)
            if (s.pixel(x, y).green() > 100) {
                firstWhite = x;
                break;
            }
    // If no text were found, firstWhite would still be -1 and the upper limit below would hold all
    // the same, so the test stops here.
    ASSERT_GE(firstWhite, 0);
    EXPECT_GE(firstWhite - text.left(), 5);
    EXPECT_LE(firstWhite - text.left(), 7);
    // The camera picture arrives from the thread; the later box on it is drawn again.
    ASSERT_TRUE(WaitUntil([&] { return f.CamFramesDrawn >= 1; }, 10000));
    EXPECT_EQ(s.pixel(cam.left() + 2, cam.top() + 2), QColor(185, 120, 200));
    EXPECT_EQ(s.pixel(over.left() + 2, over.top() + 2), QColor(0, 255, 0));
    EXPECT_EQ(s.peer.count("PIC guicamv 5 OK"), 1);
    EXPECT_EQ(s.peer.count("BAD"), 0);
    const std::string dir = std::string(QZ_APP_DIR) + "/../screens/";
    // QImage::save does not create missing folders.
    QDir().mkpath(QString::fromStdString(dir));
    EXPECT_TRUE(f.Canvas.image().save(QString::fromStdString(dir + "client_visu_page.png")));

    // The later, plain box covers the camera; the uncoloured box still reacts.
    const TClickArea* a = f.Canvas.hitTest(over.left() + 1, over.top() + 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Action, -1);
    // Loading the page has logged requests of its own; from here on the log holds those of the
    // clicks.
    s.peer.clearLog();
    s.click(Mid(over));
    s.click(Mid(empty));   // action 0 without commands: the update only
    s.click(Mid(box));     // commands, then the update
    s.click(Mid(text));    // opens page 21
    EXPECT_EQ(f.PageID, 21);
    // The covering box has action -1 and sends nothing. The rest follows the clicks: gvu from the
    // empty box, lstcmd for object 31 and gvu from the first box, gv from the text.
    EXPECT_EQ(s.requests(), (Reqs{"cmd=gvu", "cmd=lstcmd&id=31", "cmd=gvu", "cmd=gv&id=21"}));
}

TEST(VisuPage, EveryClickActionReachesItsRequest)
{
    LoggedIn s;
    TForm1& f = *s.f;
    // Actions below 100 send lstcmd with an ID first, those from 100 on go straight to their
    // target. Action 25 logs out and sets the form closing, so it has to stay the last case.
    const std::pair<int, Reqs> cases[] = {
        {0, {"cmd=lstcmd&id=300", "cmd=gvu"}},
        {1, {"cmd=lstcmd&id=301", "cmd=gv&id=21"}},
        {7, {"cmd=lstcmd&id=302", "cmd=getpag&id=302"}},
        {8, {"cmd=lstcmd&id=303", "cmd=getpag&id=303"}},
        {20, {"cmd=lstcmd&id=304", "cmd=gvu"}},
        {21, {"cmd=lstcmd&id=305", "cmd=gv&id=7"}},
        {22, {"cmd=lstcmd&id=306", "cmd=gv&id=24"}},
        {23, {"cmd=lstcmd&id=307", "cmd=gl&id=1&frm=1&cnt=4"}},
        {24, {"cmd=lstcmd&id=308", "cmd=gq&id=5&frm=1&cnt=4&chk=0"}},
        {100, {"cmd=gvu"}},
        {101, {"cmd=gv&id=24"}},
        {104, {"cmd=gl&id=1&frm=1&cnt=4"}},
        {105, {"cmd=gq&id=5&frm=1&cnt=4&chk=0"}},
        {106, {"cmd=gv&id=7"}},
        {25, {"cmd=lstcmd&id=309", "cmd=logout"}},
    };
    // The place of an action here gives its element on page 24: action 100 has index 10 and is
    // element 11. An action used in cases needs its entry, as the search below ends on a match
    // alone.
    const int order[] = {0, 1, 7, 8, 20, 21, 22, 23, 24, 25, 100, 101, 104, 105, 106};
    for (const auto& [action, want] : cases) {
        f.Verlauf.clear();
        f.getVisu(24);
        // Cleared after the page load, so that the log starts with the request of the click.
        s.peer.clearLog();
        int n = 0;
        while (order[n] != action)
            ++n;
        s.click(Mid(f.visuRect(n + 1)));
        Reqs got = s.requests();
        // Just the beginning is compared, so requests that follow the expected ones are allowed. A
        // list shorter than want keeps its length and fails.
        if (got.size() > want.size())
            got.resize(want.size());
        EXPECT_EQ(got, want) << "action " << action;
    }
    EXPECT_TRUE(f.Closing);
}

TEST(CameraThreads, TwentyPageCamerasAtOnceAndNoMore)
{
    LoggedIn s;
    TForm1& f = *s.f;
    f.getVisu(21);
    ASSERT_EQ(f.S.Visu.Count(), 21);
    // Read without a wait: the slots are taken by the time getVisu returns. The 21st element gets
    // none and so stays without a picture, which is checked below at index 20.
    EXPECT_EQ(f.Cams->slotsUsed(), 20);
    ASSERT_TRUE(WaitUntil([&] { return f.CamFramesDrawn >= 20; }, 15000)) << f.CamFramesDrawn;
    for (int n = 1; n <= 20; ++n)
        EXPECT_FALSE(f.S.Visu.Elements[static_cast<size_t>(n - 1)].CamPic.isNull()) << n;
    EXPECT_TRUE(f.S.Visu.Elements[20].CamPic.isNull());
    EXPECT_EQ(s.peer.count("PIC guicamv"), 20);
    EXPECT_EQ(s.peer.count("BAD"), 0);
    // Drawing the page again hands the same 20 threads their new jobs.
    f.getVisuUpdate(true);
    EXPECT_EQ(f.Cams->threadCount(), 20);
}

TEST(CameraThreads, APageChangeDropsLatePicturesAndClosingEndsAllThreads)
{
    LoggedIn s({"--cam-delay", "1.0"});
    TForm1& f = *s.f;
    f.getVisu(21);
    Pump(300);                 // the fetches are under way
    f.doStartListe();          // leave the page
    // Time for the delayed answers to come in. A check straight after the page change could pass
    // just because no picture had arrived yet.
    Pump(1500);
    EXPECT_EQ(f.CamFramesDrawn, 0);
    EXPECT_EQ(f.PageKind, 1);
    // A late picture must not be kept in its element either.
    for (const TVisuElement& e : f.S.Visu.Elements)
        EXPECT_TRUE(e.CamPic.isNull());

    f.getVisu(21);
    Pump(200);
    QElapsedTimer t;
    // The fetches are running again when the form closes, so the time measured includes ending
    // them. f refers to the object that s.f releases and must not be used after the reset.
    t.start();
    f.close();
    s.f.reset();               // joins every thread
    EXPECT_LT(t.elapsed(), 1000);
}

TEST(CameraThreads, DirectCameraWithBasicAuthorisation)
{
    LoggedIn s({"--slow-camera", "0.2"});
    TForm1& f = *s.f;
    f.getVisu(23);
    ASSERT_TRUE(WaitUntil([&] { return f.CamFramesDrawn >= 2; }, 10000));
    // The space at the end closes the value: an entry with a port behind the address would not
    // match.
    const std::string host = "host=127.0.0.1 ";
    EXPECT_EQ(s.peer.count("CAM GET /slow.jpg HTTP/1.0 /slow.jpg " + host + "auth="), 1);
    EXPECT_EQ(s.peer.count("CAM GET /auth.jpg HTTP/1.0 /auth.jpg " + host + "auth=Basic a2FtZXJhOmJpbGQ="), 1);
    const QRect r = f.visuRect(2);
    EXPECT_EQ(s.pixel(r.left() + 2, r.top() + 2), QColor(10, 200, 30));
}

TEST(CameraThreads, FetchFaultsGiveNoPictureAndNeverHang)
{
    Peer peer;
    TCamSource src;
    // The time limits of the cases depend on these values. The silent camera must end within 1500
    // ms, which the time-out of 800 ms allows and the total of 3000 ms alone would not; the
    // endless one gets 3500 ms.
    src.TimeoutMs = 800;
    src.TotalMs = 3000;
    src.MaxBytes = 1u << 20;
    const std::string cam = "127.0.0.1:" + std::to_string(peer.cameraPort);
    const std::string auth = "a2FtZXJhOmJpbGQ=";
    struct Case { std::string url, auth; bool picture; int maxMs; };
    // The last three addresses lack a path, a host or a usable port. They must be refused within
    // 100 ms, long before the time-out of 800 ms could end the fetch.
    const Case cases[] = {
        {cam + "/ok.jpg", "", true, 2000},
        {cam + "/raw.jpg", "", true, 2000},          // no status line: all of it is the picture
        {cam + "/auth.jpg", auth, true, 2000},
        {cam + "/auth.jpg", "", false, 2000},        // 401
        {cam + "/silent.jpg", "", false, 1500},      // time-out
        {cam + "/early.jpg", "", false, 1500},
        {cam + "/endless.jpg", "", false, 3500},     // size cap or total time
        {cam + "/wrong.jpg", "", false, 2000},
        {cam, "", false, 100},                       // no path
        {":" + std::to_string(peer.cameraPort) + "/ok.jpg", "", false, 100},
        {"127.0.0.1:0/ok.jpg", "", false, 100},
    };
    for (const Case& c : cases) {
        QElapsedTimer t;
        t.start();
        const QImage img = GetCameraPicture(src, c.url, c.auth, {});
        EXPECT_EQ(!img.isNull(), c.picture) << c.url;
        EXPECT_LT(t.elapsed(), c.maxMs) << c.url;
    }
    // A stop request ends a fetch from a silent camera at once.
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(GetCameraPicture(src, cam + "/silent.jpg", "", [&] { return t.elapsed() > 100; }).isNull());
    // 400 ms is half the time-out, so this holds only if the stop request, raised after 100 ms,
    // ended the fetch.
    EXPECT_LT(t.elapsed(), 400);

    std::string host, path;
    int port = 0;
    // The address is given without a scheme. The port stands between the colon and the first
    // slash, and the query stays part of the path.
    ASSERT_TRUE(ParseCameraUrl("kamera.local:8080/snap.cgi?x=1", host, port, path));
    EXPECT_EQ(host, "kamera.local");
    EXPECT_EQ(port, 8080);
    EXPECT_EQ(path, "/snap.cgi?x=1");
    // A port that is not a number still parses and becomes 80.
    ASSERT_TRUE(ParseCameraUrl("kamera:abc/x", host, port, path));
    EXPECT_EQ(port, 80);
    EXPECT_EQ(CameraRequest("kamera", "/x", "QQ=="), "GET /x HTTP/1.0\r\nHost: kamera\r\nAUTHORIZATION: Basic QQ==\r\n\r\n");
}

TEST(CameraThreads, LiveCameraFetchesAgainAtOnceOnACommand)
{
    LoggedIn s;
    TForm1& f = *s.f;
    f.getMaske(7, 70);
    ASSERT_TRUE(WaitUntil([&] { return f.LiveFramesDrawn >= 1; }, 10000));
    const int before = f.LiveFramesDrawn;
    // The refresh interval is a minute; a camera command wakes the thread.
    ASSERT_TRUE(s.clickAction(102));
    // Five seconds are far less than the refresh interval, so a new picture in that time comes
    // from the command.
    ASSERT_TRUE(WaitUntil([&] { return f.LiveFramesDrawn > before; }, 5000));
    EXPECT_GE(s.peer.count("PIC guicam 70 OK"), 2);
    ASSERT_TRUE(s.clickAction(101));   // pause: no more pictures
    const int paused = f.LiveFramesDrawn;
    Pump(500);
    EXPECT_EQ(f.LiveFramesDrawn, paused);
}

TEST(VisuPage, AnimatedIconRepaintsTheLaterElementOnTop)
{
    LoggedIn s;
    TForm1& f = *s.f;
    f.getVisu(22);
    const QRect icon = f.visuRect(1), box = f.visuRect(2);
    ASSERT_TRUE(WaitUntil([&] { return f.AnimFramesDrawn >= 4; }, 5000)) << f.AnimFramesDrawn;
    // The explicit length keeps both bytes. Built from the literal alone, the string would end at
    // the leading zero byte and be empty.
    EXPECT_EQ(f.S.Visu.Elements[0].Overlaps, std::string("\0\2", 2));
    std::set<QRgb> seen;
    // Six samples, with a wait of up to a second for the next frame after each. The icon's pixel
    // may change between them, but the box must be yellow in all six: it covers the icon and has
    // to be painted again after an icon frame.
    for (int i = 0; i < 6; ++i) {
        seen.insert(s.pixel(icon.left() + 2, icon.top() + 2).rgb());
        EXPECT_EQ(s.pixel(box.left() + 2, box.top() + 2), QColor(255, 255, 0));
        const int n = f.AnimFramesDrawn;
        WaitUntil([&] { return f.AnimFramesDrawn > n; }, 1000);
    }
    EXPECT_GE(seen.size(), 2u);   // the frames change
    // A page change stops the animation.
    f.doStartListe();
    const int stopped = f.AnimFramesDrawn;
    Pump(300);
    EXPECT_EQ(f.AnimFramesDrawn, stopped);
}

TEST(VisuPage, FullScreenPageAndCameraPictureFit)
{
    LoggedIn s;
    TForm1& f = *s.f;
    // Set before getVisu, because the page is laid out and drawn in that call.
    f.S.FullVisu = 1;
    f.getVisu(20);
    EXPECT_EQ(f.visuRect(1), QRect(10, 10, 60, 30));   // no frame offset
    EXPECT_EQ(s.pixel(12, 12), QColor(0, 0, 255));
    const TClickArea* a = f.Canvas.hitTest(12, 12);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->ObjID, 31);
    // No title, no navigation: only the elements react.
    EXPECT_EQ(f.Canvas.clickAreaCount(), 6);

    // 400 x 300 into 200 x 200: 200 x 150, 25 pixels below the top.
    QImage pic(400, 300, QImage::Format_RGB32);
    pic.fill(QColor(1, 2, 3));
    // A reference to the canvas's own image, so what doDrawCam paints can be read from it. The
    // white fill wipes the page, and strips that the picture leaves free stay white.
    QImage& img = f.Canvas.image();
    img.fill(Qt::white);
    f.doDrawCam(QRect(100, 20, 200, 200), pic);
    // The scale is the smaller of 200/400 and 200/300, so 0.5. The picture covers rows 20 + 25 =
    // 45 to 45 + 150 - 1 = 194 and columns 100 to 299; rows 44 and 195 stay white.
    EXPECT_EQ(img.pixelColor(150, 44), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(150, 45), QColor(1, 2, 3));
    EXPECT_EQ(img.pixelColor(150, 194), QColor(1, 2, 3));
    EXPECT_EQ(img.pixelColor(150, 195), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(100, 100), QColor(1, 2, 3));
    EXPECT_EQ(img.pixelColor(299, 100), QColor(1, 2, 3));
}
