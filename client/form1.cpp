/*
 * Runs the main window: it logs in, loads one page at a time from the server into S, draws it on
 * Canvas and turns clicks and timer ticks into the next request. A page loader stops Timer3, sends
 * its command, notes the page in PageKind, PageID and PageStart, draws it and starts the timer
 * again; doClick and doRefresh then choose by PageKind. Link.busy() and Closing keep them from
 * starting a request while one is awaited or the window is going down. Parts of a page outside the
 * screen are drawn later through fill_.
 */
#include "client/form1.h"

#include "client/qzgetcl.h"
#include "platform/cp1252.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

namespace qz::client {

// Canvas is given S.Layout and asks S for its pictures, so S has to be built before it.
TForm1::TForm1(std::vector<std::string> args, std::string workFolder, QWidget* parent)
    : QWidget(parent),
      S(std::move(workFolder)),
      Canvas(S.Layout, S.SysFont, [this](const std::string& name) { return S.getFramePicture(name); })
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    // Parameters arrive as UTF-8; the wire and the files speak Windows-1252.
    for (std::string& a : args)
        a = Utf8ToCp1252(a);
    Args = std::move(args);
    S.Link.Events = this;

    // Only a first argument that reads as 0, with at least one more after it, removes the frame;
    // an unreadable one counts as 1 and keeps it.
    Borderless = Args.size() >= 2 && ParseInt(Trim(Args[0])).value_or(1) == 0;
    if (Borderless)
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    else
        setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                       | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(1004, 782);
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to cover the whole of its rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);

    Timer3.setInterval(2000);
    // Repeating, so that a tick which doRefresh skips while the link is busy is followed by
    // another.
    Timer3.setSingleShot(false);
    connect(&Timer3, &QTimer::timeout, this, &TForm1::doRefresh);
    // Interval 0 fires as soon as the waiting events are done, over and over, so fill_ must be
    // stopped once no band is pending.
    fill_.setInterval(0);
    connect(&fill_, &QTimer::timeout, this, &TForm1::fillRest);

    // flist refers to fpara and fLogin to flist, so they are made in this order.
    fpara = std::make_unique<Tfpara>(this);
    flist = std::make_unique<Tflist>(S.WorkFolder + "qzcl1.ini", *fpara, this);
    fLogin = std::make_unique<TfLogin>(S.WorkFolder, *flist, this);

    // A list page is shown at once; its pictures not yet at hand follow.
    Canvas.setLaterSource([this](const std::string& name) { return S.framePictureOrFetch(name); });
    S.PictureArrived = [this](const std::string& name, const QImage& pic) {
        // Drawn with the next paint: pictures that come together are drawn once.
        const QRect r = Canvas.pictureArrived(name, pic);
        if (r.isEmpty())
            return;
        update(r & visiblePart());
        if (Canvas.hasPending())
            fill_.start();
    };

    Cams = std::make_unique<TCamThreads>(
        this, [this](int n, const QRect& r, const QImage& pic) { drawVisuCam(n, r, pic); },
        [this](const QRect& r, const QImage& pic) { drawLiveCam(r, pic); });
}

TForm1::~TForm1()
{
    // The callbacks are cut before abortAll, so that nothing it sets off can reach a window that
    // is being destroyed.
    S.Link.Events = nullptr;
    S.PictureArrived = nullptr;
    S.Link.abortAll();
    stopThreads();
}

void TForm1::stopThreads()
{
    stopAnimations();
    Cams->CamStopVisu();
    Cams->CamStopLive();
}

void TForm1::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // A window can be shown more than once; only the first time starts the login.
    if (!started_) {
        started_ = true;
        // Log in once the window is on screen and the event loop runs.
        QTimer::singleShot(0, this, &TForm1::doStart);
    }
}

// Drops the page state and then logs in. PageKind 0 matches no case in doClick or doRefresh, so
// nothing of an earlier page can be clicked or refreshed until a new one is loaded.
void TForm1::doStart()
{
    started_ = true;
    S.reset();
    PageKind = BackKind = PageID = PageStart = MaskKind = MaskID = 0;
    Canvas.dropPending();
    Canvas.clearClickAreas();
    Cams->CamPauseVisu();
    Cams->CamPauseLive();
    Cams->CamClearVisuSlots();
    doLogin();
}

// Gets the login data, first from the command line when that is still allowed and there are
// exactly four arguments, otherwise or when that fails from the dialog. False means that the user
// gave up the dialog; on true the choice has been handed to S.
bool TForm1::doLoginMaske()
{
    bool have = false;
    if (PassiveAllowed && Args.size() == 4)
        have = fLogin->LoginPassiv(Args[1], Args[2], Args[3]);
    if (!have) {
        fLogin->FormShow();
        if (CurrentUi().ShowModal(*fLogin) != QDialog::Accepted)
            return false;
    }
    S.takeChoice(fLogin->Choice);
    setWindowTitle(ToQ(fLogin->Choice.Entry.Name + " / " + S.UserName + " / Version 2.1.050623"));
    return true;
}

void TForm1::doLogin()
{
    LoginCancelled = false;
    S.Link.FailCount = 0;
    while (!Closing) {
        if (!doLoginMaske()) {
            LoginCancelled = true;
            Closing = true;
            close();
            return;
        }
        // After one attempt the arguments are not used again. Without this a refused login would
        // repeat with the same data and never reach the dialog.
        PassiveAllowed = false;
        TfHello hello(this);
        hello.show();
        hello.repaint();
        const TClientSession::LoginResult r = S.loginAttempt();
        // The window may have been closed during the attempt; no page may be started then.
        if (Closing)
            return;
        if (r == TClientSession::LoginResult::Ok) {
            applyLayout();
            switch (S.Go) {
            case 1: doStartListe(); break;
            case 2: doStartQuery(); break;
            case 3: doStartVisu(); break;
            default: break;
            }
            return;
        }
    }
}

void TForm1::applyLayout()
{
    // Logged in: the camera threads fetch from this server with these keys.
    TCamSource src;
    src.ServerAddr = S.Link.ServerAddr;
    src.ServerPort = S.Link.ServerPort;
    // src holds the address of the keys and not a copy, so S.Link has to outlive the use of this
    // pointer.
    src.Keys = &S.Link.Keys;
    src.TimeoutMs = S.Link.TimeoutMs;
    Cams->setSource(src);
    Cams->CamCreateLive();
    sizeToLayout();
}

void TForm1::sizeToLayout()
{
    // Pending bands belong to the old size and go before the canvas changes.
    Canvas.dropPending();
    Canvas.resize();
    setFixedSize(S.Layout.ClientW, S.Layout.ClientH);
    DrawPage.DrawLines.assign(static_cast<size_t>(S.Layout.LLINEC), TDrawListLine{});
}

void TForm1::doStartListe()
{
    Verlauf.clear();
    getListe(S.StartList, 1, S.Layout.LLINEC);
}

void TForm1::doStartQuery()
{
    Verlauf.clear();
    getQuery(S.StartQuery, 1, S.Layout.LLINEC, 0);
}

void TForm1::doStartVisu()
{
    Verlauf.clear();
    getVisu(S.StartVisu);
}

void TForm1::setRefresh(int seconds)
{
    // 5 becomes 5000 ms; zero and negative values become 0, which startTimer3 takes as off.
    refreshMs_ = seconds > 0 ? seconds * 1000 : 0;
}

void TForm1::startTimer3()
{
    // An interval of 0 means off: a zero Qt timer would fire without pause.
    if (refreshMs_ > 0 && !Closing)
        Timer3.start(refreshMs_);
}

// --- Page loaders ----------------------------------------------------------

void TForm1::getListe(int id, int from, int count)
{
    Timer3.stop();
    // Pop is cleared before the request, so that a number left from an earlier reply cannot open a
    // page. A value above 0 afterwards names a visu page to show instead of the list.
    S.List.Pop = 0;
    if (!cmdGl(S.Link, id, from, count, S.List, S.Layout.LLINEC)) {
        // No page came: the one shown stays.
        startTimer3();
        return;
    }
    if (S.List.Pop > 0) {
        Verlauf.clear();
        getVisu(S.List.Pop);
        return;
    }
    PageKind = BackKind = 1;
    PageID = id;
    PageStart = from;
    setRefresh(S.RefreshList);
    doDrawListe();
    startTimer3();
}

void TForm1::getListeUpdate(bool force)
{
    // Works on the page already shown and leaves PageKind, PageID and PageStart alone. changed
    // goes in as force and decides after the reply whether to draw, so an unchanged page is not
    // drawn again.
    Timer3.stop();
    S.List.Pop = 0;
    bool changed = force;
    if (!cmdGlu(S.Link, S.List, changed)) {
        startTimer3();
        return;
    }
    if (S.List.Pop > 0) {
        Verlauf.clear();
        getVisu(S.List.Pop);
        return;
    }
    if (changed)
        doDrawListe();
    setRefresh(S.RefreshList);
    startTimer3();
}

void TForm1::getQuery(int id, int from, int count, int chk)
{
    Timer3.stop();
    S.Query.Pop = 0;
    if (cmdGq(S.Link, id, from, count, S.Query, S.Layout.LLINEC, chk)) {
        if (S.Query.Pop > 0) {
            Verlauf.clear();
            getVisu(S.Query.Pop);
            return;
        }
        PageKind = BackKind = 2;
        PageID = id;
        // The start comes from the reply and not from the request, so paging goes on from the
        // position the server really gave.
        PageStart = S.Query.PgPos;
        setRefresh(S.RefreshQuery);
        doDrawQuery();
    }
    startTimer3();
}

void TForm1::getQueryUpdate(bool full)
{
    getQuery(PageID, PageStart, S.Layout.LLINEC, full ? 0 : 1);
}

void TForm1::getVisu(int id)
{
    Timer3.stop();
    S.Visu.Pop = 0;
    if (!cmdGv(S.Link, id, S.Visu)) {
        startTimer3();
        return;
    }
    // Following Pop stops at a page seen before or after 20 hops.
    std::vector<int> seen{id};
    // seen holds the first page too, so its size may reach 21, which is 20 hops. If page 5 leads
    // to 7 and 7 back to 5, the loop stops at 7.
    while (S.Visu.Pop > 0 && seen.size() <= 20
           && std::find(seen.begin(), seen.end(), S.Visu.Pop) == seen.end()) {
        id = S.Visu.Pop;
        seen.push_back(id);
        // Cleared before each hop, so that a request that sets no new Pop ends the loop.
        S.Visu.Pop = 0;
        cmdGv(S.Link, id, S.Visu);
    }
    S.Visu.Pop = 0;
    PageKind = BackKind = 3;
    PageID = id;
    PageStart = 0;
    setRefresh(S.Visu.HasCam ? S.RefreshVisuCam : S.RefreshVisu);
    doDrawVisu();
    startTimer3();
}

void TForm1::getVisuUpdate(bool force)
{
    Timer3.stop();
    // A page with a camera goes in as changed even when the caller does not force it. The interval
    // is taken before the request, so a reply that alters S.Visu does not change it for this
    // round.
    bool changed = S.Visu.HasCam ? true : force;
    const int interval = S.Visu.HasCam ? S.RefreshVisuCam : S.RefreshVisu;
    S.Visu.Pop = 0;
    if (!cmdGvu(S.Link, S.Visu, changed)) {
        startTimer3();
        return;
    }
    if (S.Visu.Pop >= 1) {
        getVisu(S.Visu.Pop);
        return;
    }
    if (changed)
        doDrawVisu();
    setRefresh(interval);
    startTimer3();
}

// --- Commands --------------------------------------------------------------

void TForm1::doBefehl(const TClickArea& a)
{
    // The command goes out before the page is read again, so that the reply can already show its
    // effect.
    if (a.HasCmd > 0)
        cmdLstCmd(S.Link, a.ObjID, 0);
    switch (PageKind) {
    case 1: getListeUpdate(false); break;
    case 2: getQueryUpdate(false); break;
    case 3: getVisuUpdate(false); break;
    default: break;
    }
}

void TForm1::doListPageBefehl(const TClickArea& a)
{
    // Here a command may come with a change of page: it is sent first, then the target page is
    // loaded from its start.
    if (a.HasCmd > 0)
        cmdLstCmd(S.Link, a.ObjID, 0);
    if (PageKind == 1)
        getListe(a.TargetID, 1, S.Layout.LLINEC);
    else if (PageKind == 3)
        getVisu(a.TargetID);
}

void TForm1::doMaskeBefehl(const TClickArea& a)
{
    if (a.HasCmd > 0)
        cmdLstCmd(S.Link, a.ObjID, 0);
    // The action code of the line is itself the kind of mask to open.
    getMaske(a.Action, a.ObjID);
}

// --- List and query pages -------------------------------------------------

namespace {

// Makes exactly lineCount rows, whatever the server sent: missing ones get the picture "xb0",
// surplus ones are not shown. For clickable lines Typ becomes the action, which is what
// doClickListPage and doClickQuery switch on.
void FillLines(TDrawPage& P, const std::vector<TListLine>& lines, int lineCount)
{
    P.DrawLines.assign(static_cast<size_t>(lineCount), TDrawListLine{});
    for (int n = 1; n <= lineCount; ++n) {
        TDrawListLine& d = P.DrawLines[static_cast<size_t>(n - 1)];
        if (n > static_cast<int>(lines.size())) {
            d.Ico = "xb0";
            continue;
        }
        const TListLine& l = lines[static_cast<size_t>(n - 1)];
        d.Ico = l.Ico;
        d.Txt1 = l.Txt1;
        d.Txt2 = l.Txt2;
        if (l.Click > 0) {
            d.Click = true;
            d.Action = l.Typ;
            d.HasCmd = l.HCmd;
            d.ObjID = l.Id;
            d.TargetID = l.Pid;
        }
    }
}

// The frame both page kinds share: clickable title, their lines, no work picture.
void BeginLinePage(TDrawPage& P, const std::string& ico, const std::string& txt1, const std::string& txt2,
                   const std::vector<TListLine>& lines, int lineCount)
{
    P.TitleIco = ico;
    P.TitleClick = true;
    // 100 makes a click on the title call doRefresh.
    P.TitleAction = 100;
    P.Title1 = txt1;
    P.Title2 = txt2;
    P.WorkPic.clear();
    FillLines(P, lines, lineCount);
}

} // namespace

void TForm1::doDrawListe()
{
    // Animations and cameras belong to a visu page and must not go on drawing over the list.
    stopAnimations();
    Cams->CamPauseVisu();
    Verlauf.add(PageID, PageStart);
    TDrawPage& P = DrawPage;
    const TListPage& L = S.List;
    BeginLinePage(P, L.Ico, L.Txt1, L.Txt2, L.Lines, S.Layout.LLINEC);
    // In the navigation row a place that leads nowhere gets another picture and action 0. Action
    // 101 goes back, 102 and 103 page, 104 to 106 open the start pages.
    auto nav = [&](int k, const char* pic, int action) { P.setNav(k, pic, action); };
    if (Verlauf.canGoBack()) nav(1, "xln11", 101); else nav(1, "xln12", 0);
    if (PageStart < 2) nav(2, "xln22", 0); else nav(2, "xln21", 102);
    if (L.PgDn) nav(3, "xln31", 103); else nav(3, "xln32", 0);
    nav(4, "xln41", 104);
    if (S.StartQuery != 0) nav(5, L.QAnz > 0 ? "xln53" : "xln51", 105); else nav(5, "xln52", 0);
    if (S.StartVisu != 0) nav(6, "xln61", 106); else nav(6, "xln62", 0);
    Canvas.doDrawListBase(S.Layout, P);
    showCanvas();
}

void TForm1::doDrawQuery()
{
    stopAnimations();
    Cams->CamPauseVisu();
    Verlauf.add(PageID, PageStart);
    TDrawPage& P = DrawPage;
    const TQueryPage& Q = S.Query;
    BeginLinePage(P, Q.Ico, Q.Txt1, Q.Txt2, Q.Lines, S.Layout.LLINEC);
    auto nav = [&](int k, const char* pic, int action) { P.setNav(k, pic, action); };
    if (Verlauf.canGoBack()) nav(1, "xln11", 101); else nav(1, "xln12", 0);
    if (Q.PgPos < 2) nav(2, "xln22", 0); else nav(2, "xln21", 102);
    if (Q.PgDn) nav(3, "xln31", 103); else nav(3, "xln32", 0);
    if (S.StartList != 0) nav(4, "xln41", 104); else nav(4, "xln42", 0);
    nav(5, Q.QAnz > 0 ? "xln53" : "xln51", 105);
    if (S.StartVisu != 0) nav(6, "xln61", 106); else nav(6, "xln62", 0);
    Canvas.doDrawListBase(S.Layout, P);
    showCanvas();
}

void TForm1::doListPageUp()
{
    const int lc = S.Layout.LLINEC;
    // With 10 rows, start 21 goes to 11 and start 5 goes to 1, never below the first line.
    getListe(PageID, PageStart - lc > 0 ? PageStart - lc : 1, lc);
}

void TForm1::doListPageDown()
{
    getListe(PageID, PageStart + S.Layout.LLINEC, S.Layout.LLINEC);
}

void TForm1::doListPageBack()
{
    auto [id, first] = Verlauf.back();
    // An id of 0 means there is no page to go back to; the one shown stays.
    if (id != 0)
        getListe(id, first, S.Layout.LLINEC);
}

void TForm1::doQueryUp()
{
    const int lc = S.Layout.LLINEC;
    getQuery(PageID, PageStart - lc > 0 ? PageStart - lc : 1, lc, 0);
}

void TForm1::doQueryDown()
{
    getQuery(PageID, PageStart + S.Layout.LLINEC, S.Layout.LLINEC, 0);
}

void TForm1::doQueryBack()
{
    auto [id, first] = Verlauf.back();
    if (id != 0)
        getQuery(id, first, S.Layout.LLINEC, 0);
}

void TForm1::doClickListPage(const TClickArea& a)
{
    // Codes up to 18 come from the Typ of a line, those from 100 on from the title and the
    // navigation row. Unknown codes do nothing.
    switch (a.Action) {
    case 0: doBefehl(a); break;
    case 1: doListPageBefehl(a); break;
    case 7: case 8: case 9: case 10: case 11: case 12:
    case 14: case 15: case 16: case 17: case 18: doMaskeBefehl(a); break;
    case 100: doRefresh(); break;
    case 101: doListPageBack(); break;
    case 102: doListPageUp(); break;
    case 103: doListPageDown(); break;
    case 104: doStartListe(); break;
    case 105: doStartQuery(); break;
    case 106: doStartVisu(); break;
    default: break;
    }
}

void TForm1::doClickQuery(const TClickArea& a)
{
    switch (a.Action) {
    case 0: doBefehl(a); break;
    // Opens another query from its first line; this code exists only on query pages.
    case 31: getQuery(a.TargetID, 1, S.Layout.LLINEC, 0); break;
    case 7: case 8: case 9: case 10: case 11: case 12:
    case 14: case 15: case 16: case 17: case 18: doMaskeBefehl(a); break;
    case 100: doRefresh(); break;
    case 101: doQueryBack(); break;
    case 102: doQueryUp(); break;
    case 103: doQueryDown(); break;
    case 104: doStartListe(); break;
    case 105: doStartQuery(); break;
    case 106: doStartVisu(); break;
    default: break;
    }
}

// --- Click, refresh, end -----------------------------------------------------

void TForm1::doClick(int x, int y)
{
    // A click while a reply is awaited would start a second page load.
    if (S.Link.busy() > 0 || Closing)
        return;
    // Qt keeps override cursors on a stack, so each one set needs the restore below, also when
    // nothing was hit.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (const TClickArea* hit = Canvas.hitTest(x, y)) {
        const TClickArea a = *hit;   // drawing a new page reuses the table
        switch (PageKind) {
        case 1: doClickListPage(a); break;
        case 2: doClickQuery(a); break;
        case 3: doClickVisu(a); break;
        case 10: doClickMaske(a); break;
        default: break;
        }
    }
    QGuiApplication::restoreOverrideCursor();
}

void TForm1::doRefresh()
{
    if (S.Link.busy() > 0 || Closing)
        return;   // the timer comes again
    Timer3.stop();
    switch (PageKind) {
    case 1: getListeUpdate(false); break;
    case 2: getQueryUpdate(false); break;
    case 3: getVisuUpdate(false); break;
    // An open mask is not loaded again, which would disturb what is being entered; apart from kind
    // 16, which fetches its picture, only cmdDum is sent.
    case 10:
        if (MaskKind == 16)
            getGrafPic();
        else
            cmdDum(S.Link);
        break;
    default: break;
    }
    startTimer3();
}

void TForm1::doClear()
{
    Timer3.stop();
    // The threads and animations stop before the pictures are released.
    stopThreads();
    S.IconCache.clear();
    S.FramePics.clear();
    S.BGCache.clear();
    for (TVisuElement& e : S.Visu.Elements)
        e.CamPic = QImage();
    // Only a session that got a handle has something to log out of.
    if (!LoginCancelled && !S.Link.Keys.HND.empty())
        cmdLogout(S.Link);
}

void TForm1::doPrgEnde()
{
    Closing = true;
    close();
}

void TForm1::LinkFatal(const std::string& text)
{
    QApplication::beep();
    QApplication::beep();
    // Stopped before the message, so that no refresh starts while it is open.
    Timer3.stop();
    CurrentUi().Message(MsgKind::Error, "Larivo", text);
    Closing = true;
    close();
}

void TForm1::LinkRefused(const std::string& text)
{
    // Errors that come up while the window closes are not shown.
    if (!Closing)
        CurrentUi().Message(MsgKind::Error, "Larivo", text);
}

void TForm1::closeEvent(QCloseEvent* e)
{
    // A reply still awaited is given up; the logout does not wait long.
    Closing = true;
    S.Link.abortAll();
    // Closing can be asked for from several places, but the cleanup with its logout may run only
    // once.
    if (!cleared_) {
        cleared_ = true;
        doClear();
    }
    Closing = true;
    e->accept();
}

// The part of the window that lies on its screen, in window coordinates. With the left edge 200
// pixels off a screen that starts at 0, the part begins at x = 200. A hidden window gives an empty
// rectangle, and without a known screen the whole window counts.
QRect TForm1::visiblePart() const
{
    if (!isVisible())
        return QRect();
    const QScreen* s = screen();
    if (!s)
        return rect();
    const QRect g = s->geometry();
    return rect() & QRect(mapFromGlobal(g.topLeft()), g.size());
}

void TForm1::showCanvas()
{
    if (!Canvas.hasPending()) {
        update();
        return;
    }
    // What lies on the screen now, the rest band by band between events.
    // Painted at once: a deferred paint would wait behind every other event
    // (the pictures of the page coming in).
    const QRect vis = visiblePart();
    // Canvas draws whole bands, so drawn can reach beyond vis; the part beyond is left to a normal
    // update.
    const QRect drawn = Canvas.drawIn(vis);
    if (!vis.isEmpty())
        repaint(vis);
    if (!vis.contains(drawn))
        update(drawn);   // whole bands: their rest too
    fill_.start();
}

void TForm1::fillRest()
{
    // At least 256, or 24 line heights when that is more: a line height of 20 gives 480. Small
    // steps let waiting events in between.
    const QRect done = Canvas.drawNextPending(std::max(256, 24 * S.Layout.LLINEH));
    if (!done.isEmpty())
        update(done);
    if (!Canvas.hasPending())
        fill_.stop();
}

void TForm1::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    // Bands that come onto the screen are drawn now, not when their turn comes.
    const QRect done = Canvas.drawIn(visiblePart());
    if (!done.isEmpty())
        update(done);
}

void TForm1::paintEvent(QPaintEvent* e)
{
    // Waiting bands on the screen are drawn now; those off it follow between
    // events.
    const QRect r = e->rect();
    // Painted into something else than the window (grab, render): all of r.
    const QPaintDevice* into = redirected(nullptr);
    // Without a redirection, or with the window's own backing store, the target is the window and
    // bands off the screen can wait. A grab has no later paint, so it needs them all now.
    const bool window = !into || (backingStore() && into == backingStore()->paintDevice());
    const QRect done = Canvas.drawIn(window ? r & visiblePart() : r);
    // Asked for only when something outside r was drawn; otherwise each paint would call for
    // another.
    if (!done.isEmpty() && !r.contains(done))
        update(done);   // whole bands were drawn: show their rest too
    if (Canvas.hasPendingIn(r) && !fill_.isActive())
        fill_.start();
    const QImage& img = Canvas.drawn();
    QPainter p(this);
    const QRect in = r & img.rect();
    // The image can be smaller than the area to paint, and since Qt does not clear it, the rest is
    // filled here.
    if (in != r)
        p.fillRect(r, Qt::black);
    if (!in.isEmpty())
        p.drawImage(in.topLeft(), img, in);
}

void TForm1::mousePressEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    doClick(pt.x(), pt.y());
}

void TForm1::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    // Mouse tracking sends moves without a pressed button. The cursor is set only when it changes,
    // and areas with a negative action keep the arrow.
    const TClickArea* a = Canvas.hitTest(pt.x(), pt.y());
    const bool hand = a && a->Action >= 0;
    if (hand != handCursor_) {
        handCursor_ = hand;
        setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
}

} // namespace qz::client
