// Visualisation pages: the page in the design's frame or full-screen, the
// element kinds, camera pictures, the animation repaint and the clicks.
#include "client/form1.h"

#include "client/entities.h"
#include "client/qzgetcl.h"
#include "platform/qt/qtext.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QMovie>
#include <QPainter>

namespace qz::client {

namespace {

// Edges touching count as overlap; right and bottom are left + W, top + H.
bool Overlap(const QRect& a, const QRect& b)
{
    // QRect::right() is left + width - 1, so the edges are computed here instead: left 10 and
    // width 5 end at 15, and a neighbour starting at 15 counts as overlapping.
    return a.left() + a.width() >= b.left() && b.left() + b.width() >= a.left() && a.top() + a.height() >= b.top()
        && b.top() + b.height() >= a.top();
}

} // namespace

// n counts from 1 and is not checked, so callers keep it within 1 to Count(). Element positions
// are relative to the work area, or to the canvas corner when full-screen.
QRect TForm1::visuRect(int n) const
{
    const TVisuElement& e = S.Visu.Elements[static_cast<size_t>(n - 1)];
    const int ox = S.FullVisu ? 0 : S.Layout.WorkLeft;
    const int oy = S.FullVisu ? 0 : S.Layout.WorkTop;
    return QRect(ox + e.X, oy + e.Y, e.W, e.H);
}

void TForm1::doDrawVisu()
{
    // Running movies draw with the element numbers and rectangles of the page they started on, so
    // they end before the new page is drawn.
    stopAnimations();
    if (S.FullVisu)
        doDrawVisuFull();
    else
        doDrawVisuDesign();
    update();
}

void TForm1::doDrawVisuDesign()
{
    Cams->CamPauseVisu();
    Verlauf.add(PageID, 0);
    TLayout& L = S.Layout;
    Canvas.resize();
    Canvas.clearClickAreas();
    L.cutGlobDraw(2);
    const int NW = L.LNAVW;
    L.addGlobDraw(2, S.Visu.Ico, L.ListLeft + L.TitleCols * NW, L.TitleTop, L.BtnCols * NW, L.LTITLEH);
    Canvas.addClickArea(L.TitleTop, L.ListLeft + L.TitleCols * NW, L.LTITLEH, L.BtnCols * NW, 100, 0, 0, 0);
    // k is the 1-based button column, so 4 lies three button widths right of ListLeft. Action 0
    // shows the picture without a click area; the other numbers are the ones doClickVisu handles.
    auto nav = [&](int k, const std::string& pic, int action) {
        L.addGlobDraw(2, pic, L.ListLeft + (k - 1) * NW, L.NavTop, NW, L.LNAVH);
        if (action > 0)
            Canvas.addClickArea(L.NavTop, L.ListLeft + (k - 1) * NW, L.LNAVH, NW, action, 0, 0, 0);
    };
    if (Verlauf.canGoBack()) nav(1, "xvn11", 101); else nav(1, "xvn12", 0);
    nav(2, "xvn20", 0);
    nav(3, "xvn30", 0);
    if (S.StartList != 0) nav(4, "xvn41", 104); else nav(4, "xvn42", 0);
    if (S.StartQuery != 0) nav(5, S.Visu.QAnz > 0 ? "xvn53" : "xvn51", 105); else nav(5, "xvn52", 0);
    nav(6, "xvn61", 106);
    {
        // The painter ends with this block, because Qt allows one active painter on an image and
        // drawVisuElements opens its own.
        QPainter p(&Canvas.newPage());
        Canvas.doDrawBase(p, 2);
        Canvas.drawListText(p, S.Visu.Txt1, S.Visu.Txt2, 4, 5,
                            QRect(L.ListLeft, L.TitleTop, L.TitleCols * NW, L.LTITLEH), false, L.VCOLBGTITEL);
        const QRect work(L.WorkLeft, L.WorkTop, L.WorkW, L.WorkH);
        p.fillRect(work, ServerQColor(L.VCOLBGWORK));
        const QImage bg = S.getVisuBG(S.Visu.Bg);
        if (!bg.isNull())
            p.drawImage(work, bg);
    }
    drawVisuElements();
}

void TForm1::doDrawVisuFull()
{
    Cams->CamPauseVisu();
    Verlauf.add(PageID, 0);
    Canvas.resize();
    {
        const QImage bg = S.getVisuBG(S.Visu.Bg);
        if (!bg.isNull()) {
            QPainter p(&Canvas.image());
            p.drawImage(QRect(0, 0, S.Layout.ClientW, S.Layout.ClientH), bg);
        }
    }
    Canvas.clearClickAreas();
    drawVisuElements();
}

void TForm1::drawVisuElements()
{
    // List order is stacking order: later elements are drawn over earlier ones, which repaintLater
    // and AfterDrawEvent rely on.
    for (int n = 1; n <= S.Visu.Count(); ++n) {
        const QRect r = visuRect(n);
        doDrawVisuItem(0, n, r);
        const TVisuElement& e = S.Visu.Elements[static_cast<size_t>(n - 1)];
        // A plain element covers what lies below it without reacting to clicks.
        if (e.Click > 0)
            Canvas.addClickArea(r.top(), r.left(), r.height(), r.width(), e.Typ, e.HCmd, e.Id, e.Pid);
        else
            Canvas.addClickArea(r.top(), r.left(), r.height(), r.width(), -1, 0, 0, 0);
    }
}

// Mode 0 is the draw of a whole page and also starts cameras and animations. The repaints pass 1
// or 99 and just draw pixels; starting there would begin another movie or camera with each frame.
void TForm1::doDrawVisuItem(int mode, int n, const QRect& r)
{
    if (n < 1 || n > S.Visu.Count())
        return;
    TVisuElement& e = S.Visu.Elements[static_cast<size_t>(n - 1)];
    QImage& img = Canvas.image();
    switch (e.Kind) {
    case 1: {
        QPainter p(&img);
        if (e.BgCol >= 0)
            p.fillRect(r, ServerQColor(e.BgCol));
        if (e.Txt.empty() || e.Fid < 1 || e.Fid > kFontCount)
            break;
        const TFontItem& fi = S.Fonts.Fonts[static_cast<size_t>(e.Fid)];
        QFont f;
        if (!fi.Name.empty())
            f.setFamily(ToQ(fi.Name));
        // Sizes are points, turned into pixels at 96 dpi: 12 gives 16. A size of 0 or less falls
        // back to 13 pixels.
        f.setPixelSize(fi.Size > 0 ? RoundEven(fi.Size * 96.0 / 72.0) : 13);
        f.setBold(fi.Bold == 1);
        const QString t = ToQ(DecodeEntities(e.Txt));
        const QFontMetrics fm(f);
        const int w = fm.horizontalAdvance(t), h = fm.height();
        const int top = r.top() + RoundEven((e.H - h) / 2.0);
        int left = 0;
        switch (e.Align) {
        case 1: left = r.left() + e.Bord; break;
        case 2: left = r.left() + RoundEven((e.W - w) / 2.0); break;
        case 3: left = r.left() + e.W - w - e.Bord; break;
        default: left = 0; break;
        }
        // The clip cuts the text at the element's edge; the oversized rectangle for drawText keeps
        // the text's own box from cutting it earlier.
        p.setClipRect(r);
        p.setFont(f);
        p.setPen(ServerQColor(e.FCol));
        p.drawText(QRect(left, top, w + 4096, h + 64), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, t);
        break;
    }
    case 2:
        if (mode == 0) {
            // The last picture fills the gap until the camera started below delivers a new one.
            if (!e.CamPic.isNull()) {
                QPainter p(&img);
                p.drawImage(r, e.CamPic);
            }
            Cams->CamStartVisu(r, e.Url, e.Auth, e.Id, n);
        } else if (!e.CamPic.isNull()) {
            QPainter p(&img);
            p.drawImage(r, e.CamPic);
        }
        break;
    case 3:
        if (e.Col >= 0) {
            QPainter p(&img);
            p.fillRect(r, ServerQColor(e.Col));
        }
        break;
    case 4: {
        // The picture is kept in the element. A null one is asked for again at the next draw, and
        // DrawState 0 forces a new lookup.
        if (e.IcoPic.isNull() || e.DrawState == 0) {
            e.IcoPic = S.getPicture(e.Ico);
            e.DrawState = 1;
        }
        if (!e.IcoPic.isNull()) {
            QPainter p(&img);
            p.drawImage(r, e.IcoPic);
        }
        if (mode == 0)
            startAnimation(n, r);
        break;
    }
    default:
        break;
    }
}

void TForm1::drawVisuCam(int n, const QRect& r, const QImage& pic)
{
    // A frame may arrive after the page has changed, so its number and kind are checked against
    // the current page.
    if (PageKind != 3 || n < 1 || n > S.Visu.Count())
        return;
    TVisuElement& e = S.Visu.Elements[static_cast<size_t>(n - 1)];
    if (e.Kind != 2)
        return;
    QElapsedTimer t;
    t.start();
    // Kept so that later repaints can draw the element without waiting for the camera.
    e.CamPic = pic;
    {
        QPainter p(&Canvas.image());
        p.drawImage(r, pic);
    }
    repaintLater(n, r);
    ++CamFramesDrawn;
    update();
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    CamDrawTotalMs += ms;
    CamDrawMaxMs = std::max(CamDrawMaxMs, ms);
}

void TForm1::repaintLater(int n, const QRect& r)
{
    // Drawing element n has covered what lies above it, so the later elements that touch r are
    // drawn again in list order.
    for (int j = n + 1; j <= S.Visu.Count(); ++j) {
        const QRect e = visuRect(j);
        if (Overlap(r, e))
            doDrawVisuItem(1, j, e);
    }
}

void TForm1::AfterDrawEvent(int n, const QRect& r)
{
    if (PageKind != 3 || n < 1 || n > S.Visu.Count())
        return;
    TVisuElement& e = S.Visu.Elements[static_cast<size_t>(n - 1)];
    // The overlaps are computed once and kept, which is right as long as an element comes with the
    // same r each time, as its animation does. X marks a finished search without hits, so it is
    // not repeated. Numbers are stored as two bytes: 300 becomes 1 and 44.
    if (e.Overlaps.empty()) {
        std::vector<char> list;
        for (int j = n + 1; j <= S.Visu.Count(); ++j) {
            if (Overlap(r, visuRect(j))) {
                list.push_back(static_cast<char>(j / 256));
                list.push_back(static_cast<char>(j % 256));
            }
        }
        e.Overlaps = list.empty() ? std::string("X") : std::string(list.begin(), list.end());
    }
    if (e.Overlaps.size() > 1) {
        for (size_t i = 0; i + 1 < e.Overlaps.size(); i += 2) {
            // The casts keep bytes above 127 from turning negative where char is signed.
            const int j = static_cast<unsigned char>(e.Overlaps[i]) * 256 + static_cast<unsigned char>(e.Overlaps[i + 1]);
            doDrawVisuItem(99, j, visuRect(j));
        }
    }
}

void TForm1::startAnimation(int n, const QRect& r)
{
    const TVisuElement& e = S.Visu.Elements[static_cast<size_t>(n - 1)];
    QByteArray data = S.animatedGif(e.Ico);
    if (data.isEmpty() || r.width() < 1 || r.height() < 1)
        return;
    // The form owns the buffer and the buffer owns the movie, so deleting the buffer removes both.
    auto* buf = new QBuffer(this);
    buf->setData(data);
    buf->open(QIODevice::ReadOnly);
    auto* mv = new QMovie(buf, "gif", buf);
    // Qt reports 0 frames when the count is unknown, so only a count of exactly 1 is treated as a
    // still picture.
    if (!mv->isValid() || mv->frameCount() == 1) {
        delete buf;
        return;
    }
    anims_.push_back(buf);
    // Each frame is drawn over the icon's rectangle, then the later elements
    // that lie on it are drawn again on top.
    connect(mv, &QMovie::frameChanged, this, [this, mv, n, r](int) {
        if (PageKind != 3)
            return;
        {
            QPainter p(&Canvas.image());
            p.drawImage(r, mv->currentImage());
        }
        AfterDrawEvent(n, r);
        ++AnimFramesDrawn;
        update(r);
    });
    // Endless loop whatever the file says.
    connect(mv, &QMovie::finished, mv, &QMovie::start, Qt::QueuedConnection);
    mv->start();
}

void TForm1::stopAnimations()
{
    for (QObject* o : anims_) {
        if (auto* mv = o->findChild<QMovie*>())
            mv->stop();
        // Deletion waits until control is back in the event loop, which matters if the call comes
        // from one of the movie's own signals.
        o->deleteLater();
    }
    anims_.clear();
}

void TForm1::doDrawCam(const QRect& r, const QImage& pic)
{
    const int pw = pic.width(), ph = pic.height(), W = r.width(), H = r.height();
    if (pw < 1 || ph < 1 || W < 1 || H < 1)
        return;
    // The larger ratio lets the whole picture fit and keep its shape: 640x480 in 320x300 gives a
    // factor of 2, a 320x240 picture and 30 free pixels above and below.
    const double s = std::max(static_cast<double>(pw) / W, static_cast<double>(ph) / H);
    const int w = RoundEven(pw / s), h = RoundEven(ph / s);
    QPainter p(&Canvas.image());
    p.drawImage(QRect(r.left() + RoundEven((W - w) / 2.0), r.top() + RoundEven((H - h) / 2.0), w, h), pic);
}

void TForm1::doVisuPageBack()
{
    auto [id, first] = Verlauf.back();
    (void)first;
    // An id of 0 means there is no page to go back to, and the present one stays.
    if (id != 0)
        getVisu(id);
}

void TForm1::doClickVisu(const TClickArea& a)
{
    Cams->CamPauseVisu();
    // The command goes out before the page change, so the next page is requested after it.
    auto send = [&] {
        if (a.HasCmd > 0)
            cmdLstCmd(S.Link, a.ObjID, 0);
    };
    // Numbers below 100 come from the element's Typ, 100 to 106 from the bar built in
    // doDrawVisuDesign. The -1 of plain elements falls to default.
    switch (a.Action) {
    case 0: doBefehl(a); break;
    case 1: doListPageBefehl(a); break;
    case 7: case 8: case 9: case 10: case 11: case 12:
    case 14: case 15: case 16: case 17: case 18: doMaskeBefehl(a); break;
    case 20: send(); doRefresh(); break;
    case 21: send(); doStartVisu(); break;
    case 22: send(); doVisuPageBack(); break;
    case 23: send(); doStartListe(); break;
    case 24: send(); doStartQuery(); break;
    case 25: send(); doPrgEnde(); break;
    case 100: doRefresh(); break;
    case 101: doVisuPageBack(); break;
    case 104: doStartListe(); break;
    case 105: doStartQuery(); break;
    case 106: doStartVisu(); break;
    default: break;
    }
}

} // namespace qz::client
