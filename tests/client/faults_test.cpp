// The viewer against a server that drips, stalls, never ends its header,
// cuts its reply or announces 4 GB: the shown window keeps painting and
// closes within a second while it waits, every refusal names its cause, and
// a page whose reply failed keeps what it shows. A list page is shown before
// its pictures, which follow once per login.
#include "loggedin.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qz::client;
using namespace qztest;

namespace {

// Logged in to the loopback server, the window shown; then the server's
// address points at a faulty one.
struct Faulty : LoggedIn {
    Peer bad;
    explicit Faulty(const std::vector<std::string>& badArgs)
        : bad(badArgs, "viewer_faults.py")
    {
        f->move(0, 0);
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        f->S.Link.ServerPort = static_cast<uint16_t>(bad.port);
    }
    int badRequests(const std::string& part) const { return bad.count("REQ " + part); }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> m;
        for (const auto& c : fx.ui.calls)
            if (c.what == "message")
                m.push_back(c.text);
        return m;
    }
};

// Times of the paints a widget gets, on one clock.
struct PaintClock : QObject {
    QElapsedTimer clock;
    qint64 askedAt = -1, paintedAt = -1;
    PaintClock() { clock.start(); }
    void ask(QWidget& w)
    {
        askedAt = clock.elapsed();
        w.update();
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && askedAt >= 0 && paintedAt < 0)
            paintedAt = clock.elapsed();
        return false;
    }
};

const std::string kLine1 = "Licht K\xFC" "che";

} // namespace

TEST(ServerFaults, WindowPaintsAndClosesWithinASecondWhileTheReplyWaits)
{
    // Lists 2 and 3 of the faulty server drip and stall.
    for (int list : {2, 3}) {
        SCOPED_TRACE(list == 2 ? "drip" : "stall");
        Faulty s({"--scenario", "byid"});
        TForm1& f = *s.f;
        PaintClock pc;
        f.installEventFilter(&pc);
        qint64 closeAt = -1;
        QTimer::singleShot(300, &f, [&] { pc.ask(f); });
        QTimer::singleShot(1500, &f, [&] {
            closeAt = pc.clock.elapsed();
            f.close();
        });
        f.getListe(list, 1, 4);   // the reply never comes
        const qint64 back = pc.clock.elapsed();
        ASSERT_GE(pc.paintedAt, 0);
        EXPECT_LT(pc.paintedAt - pc.askedAt, 1000);
        ASSERT_GE(closeAt, 0);
        EXPECT_LT(back - closeAt, 1000);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(s.badRequests("GET /qzgui?cmd=gl&id=" + std::to_string(list)), 1);
        // Given up by the user: no message, the page as it was.
        EXPECT_TRUE(s.messages().empty());
        ASSERT_EQ(f.S.List.Count(), 4);
        EXPECT_EQ(f.S.List.Lines[0].Txt1, kLine1);
    }
}

TEST(ServerFaults, EveryRefusalNamesItsCause)
{
    // One window, one faulty server: list n of it fails in its own way.
    struct Case {
        int list;
        std::string cause;
    } cases[] = {
        {2, "Die Antwort des Servers kam nicht innerhalb von 2 Sekunden vollst\xE4ndig an und wurde verworfen."},
        {4, "Der Kopf der Antwort des Servers endet nicht innerhalb von 8192 Bytes; die Antwort wurde verworfen."},
        {5, "Die Antwort des Servers ist unvollst\xE4ndig (Verbindung vorzeitig beendet) und wurde verworfen."},
        {6, "Die Antwort des Servers ist gr\xF6\xDF" "er als erwartet (mehr als 16777216 Bytes) und wurde verworfen."},
    };
    Faulty s({"--scenario", "byid", "--lines", "4", "--chars", "60", "--interval", "0.2"});
    TForm1& f = *s.f;
    f.S.Link.TimeoutMs = 1000;
    f.S.Link.MaxReplyMs = 1500;
    const QImage before = f.grab().toImage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        f.S.Link.FailCount = 0;
        s.fx.ui.calls.clear();
        f.getListe(c.list, 1, 4);
        EXPECT_EQ(s.messages(), std::vector<std::string>{c.cause});
        EXPECT_EQ(f.S.Link.FailCount, 1);
        // The refused page is not drawn: the window shows what it showed.
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.grab().toImage() == before);
        ASSERT_EQ(f.S.List.Count(), 4);
        EXPECT_EQ(f.S.List.Lines[0].Txt1, kLine1);
    }
    // A mask whose reply is cut is not opened either.
    f.S.Link.FailCount = 0;
    s.fx.ui.calls.clear();
    f.getMaske(9, 5);
    EXPECT_EQ(s.messages(), std::vector<std::string>{cases[2].cause});
    EXPECT_EQ(f.PageKind, 1);
    EXPECT_TRUE(f.grab().toImage() == before);
    // Silence is no refusal of a reply: it counts without a word until the
    // fourth failure in a row, whose message names it.
    f.S.Link.FailCount = 2;
    s.fx.ui.calls.clear();
    f.getListe(3, 1, 4);
    EXPECT_TRUE(s.messages().empty());
    f.getListe(3, 1, 4);
    EXPECT_EQ(s.messages(), std::vector<std::string>{"Larivo-Connection-Error\nDer Server hat 1 s lang nichts gesendet."});
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.S.List.Lines[0].Txt1, kLine1);
}

TEST(ServerFaults, ListIsShownBeforeItsPicturesWhichComeOncePerLogin)
{
    Faulty s({"--scenario", "byid", "--lines", "4", "--chars", "120", "--pic-delay", "0.4"});
    TForm1& f = *s.f;
    // As at a new login: nothing in memory, no disk cache.
    f.S.FramePics.clear();
    f.S.IconCache.clear();
    f.S.MissingIcons.clear();
    const QPoint icon1(340, kLinesTop + 20), text1(12, kLinesTop + 1);
    QElapsedTimer clock;
    clock.start();
    f.getListe(1, 1, 4);
    EXPECT_LT(clock.elapsed(), 350);   // not held up by the pictures
    EXPECT_EQ(f.S.List.Lines[0].Txt1.substr(0, 7), "Zeile 1");
    EXPECT_GT(f.S.Link.picturesInFlight(), 0);
    QImage shown = f.grab().toImage();
    EXPECT_EQ(shown.pixelColor(text1), QColor(0, 255, 0));
    EXPECT_NE(shown.pixelColor(icon1), QColor(255, 255, 0));
    // The pictures come and are drawn into the shown window.
    s.settle();
    EXPECT_EQ(f.S.Link.picturesInFlight(), 0);
    QCoreApplication::processEvents();
    shown = f.grab().toImage();
    EXPECT_EQ(shown.pixelColor(icon1), QColor(255, 255, 0));
    EXPECT_EQ(shown.pixelColor(icon1.x(), icon1.y() + kRow), QColor(255, 255, 0));   // "ico_menu"
    EXPECT_EQ(shown.pixelColor(text1), QColor(0, 255, 0));
    // The next page asks for none of them again.
    f.getListe(1, 1, 4);
    s.settle();
    EXPECT_EQ(s.badRequests("get /guiico?id=ico_lamp&"), 1);
    EXPECT_EQ(s.badRequests("get /guiico?id=ico_menu&"), 1);
    EXPECT_EQ(f.grab().toImage().pixelColor(icon1), QColor(255, 255, 0));
}
