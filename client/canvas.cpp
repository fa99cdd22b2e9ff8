#include "client/canvas.h"

#include "client/entities.h"
#include "platform/qt/qtext.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <string_view>

namespace qz::client {

int RGBtoColor(int c)
{
    const unsigned v = static_cast<unsigned>(c);
    return static_cast<int>(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF));
}

QColor ServerQColor(int c)
{
    const unsigned v = static_cast<unsigned>(c);
    return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

int RoundEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

void TPageCanvas::resize()
{
    const int w = L_.ClientW > 0 ? L_.ClientW : 1;
    const int h = L_.ClientH > 0 ? L_.ClientH : 1;
    if (img_.width() != w || img_.height() != h)
        img_ = QImage(w, h, QImage::Format_RGB32);
}

void TPageCanvas::addClickArea(int top, int left, int height, int width, int action, int hasCmd,
                               int objID, int targetID)
{
    addClickAreaRect(QRect(QPoint(left, top), QPoint(left + width, top + height)), action, hasCmd, objID,
                     targetID);
}

void TPageCanvas::addClickAreaRect(const QRect& r, int action, int hasCmd, int objID, int targetID)
{
    if (static_cast<size_t>(clickCount_) >= areas_.size())
        areas_.resize(static_cast<size_t>(clickCount_) + 100);
    areas_[static_cast<size_t>(clickCount_++)] =
        TClickArea{r.top(), r.left(), r.bottom(), r.right(), action, hasCmd, objID, targetID};
}

const TClickArea* TPageCanvas::hitTest(int x, int y) const
{
    for (int i = clickCount_ - 1; i >= 0; --i) {
        const TClickArea& a = areas_[static_cast<size_t>(i)];
        if (a.Left <= x && x <= a.Right && a.Top <= y && y <= a.Bottom)
            return &a;
    }
    return nullptr;
}

void TPageCanvas::drawBox(QPainter& p, const QRect& r, int colour)
{
    p.fillRect(r, ServerQColor(colour));
}

QFont TPageCanvas::fontOf(int n) const
{
    QFont f;
    if (n >= 1 && n <= 15) {
        const TSysFontSlot& s = fonts_[static_cast<size_t>(n)];
        if (!s.Name.empty())
            f.setFamily(ToQ(s.Name));
        // Sizes are points at 96 dots per inch.
        f.setPixelSize(s.Size > 0 ? RoundEven(s.Size * 96.0 / 72.0) : 13);
        f.setBold(s.Bold == 1);
    }
    return f;
}

void TPageCanvas::setCanvasFont(QPainter& p, int n)
{
    p.setFont(fontOf(n));
    if (n >= 1 && n <= 15)
        p.setPen(ServerQColor(fonts_[static_cast<size_t>(n)].Color));
}

namespace {

// The part of a left-aligned text that can reach into a box `room` pixels
// wide: glyphs beyond it are clipped anyway, and shaping a long line costs
// far more than its visible start.
QString VisiblePart(const QString& t, const QFontMetrics& fm, int room)
{
    const int limit = room + 2 * fm.maxWidth();
    qsizetype k = limit * 3 / (2 * std::max(1, fm.averageCharWidth())) + 8;
    while (k < t.size()) {
        const QString part = t.left(k);
        if (fm.horizontalAdvance(part) > limit)
            return part;
        k *= 2;
    }
    return t;
}

// Raw text long enough for any line: an entity is at most 10 bytes.
std::string_view RawPrefix(const std::string& t, int room)
{
    const size_t cap = static_cast<size_t>(std::max(0, room)) * 10 + 64;
    return std::string_view(t).substr(0, std::min(t.size(), cap));
}

} // namespace

void TPageCanvas::drawListText(QPainter& p, const std::string& t1, const std::string& t2, int f1, int f2,
                               const QRect& r, bool leftAligned, int bg)
{
    if (!L_.ButtonPics)
        drawBox(p, r, bg);
    const int W = r.width(), H = r.height();
    auto text = [&](const std::string& t) {
        if (t.empty())
            return QString();
        return ToQ(DecodeEntities(leftAligned ? std::string(RawPrefix(t, W)) : t));
    };
    QString q1 = text(t1);
    QString q2 = text(t2);
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    // Left-aligned texts need no width; centred ones are measured whole.
    auto measure = [&](QString& q, int font, int& w, int& h) {
        QFontMetrics fm(fontOf(font));
        h = fm.height();
        if (leftAligned)
            q = VisiblePart(q, fm, W - L_.LSPACE);
        else
            w = fm.horizontalAdvance(q);
    };
    if (!t1.empty())
        measure(q1, f1, w1, h1);
    if (!t2.empty())
        measure(q2, f2, w2, h2);
    auto xoff = [&](int w) { return leftAligned ? L_.LSPACE : RoundEven((W - w) / 2.0); };
    p.save();
    p.setClipRect(r);
    // One line from its top left corner; drawing at the baseline skips the
    // line breaking a rectangle would ask for.
    auto draw = [&](const QString& t, int font, int x, int y) {
        setCanvasFont(p, font);
        p.drawText(QPointF(x, y + QFontMetrics(p.font()).ascent()), t);
    };
    if (!t1.empty() && !t2.empty()) {
        const int d = RoundEven((H - h1 - h2) / 2.0);
        draw(q1, f1, r.left() + xoff(w1), r.top() + d);
        draw(q2, f2, r.left() + xoff(w2), r.top() + d + h1);
    } else if (!t1.empty()) {
        draw(q1, f1, r.left() + xoff(w1), r.top() + RoundEven((H - h1) / 2.0));
    } else if (!t2.empty()) {
        draw(q2, f2, r.left() + xoff(w2), r.top() + RoundEven((H - h2) / 2.0));
    }
    p.restore();
}

void TPageCanvas::doDrawBase(QPainter& p, int kind)
{
    // Animated pictures are not run yet: every picture is drawn once.
    p.fillRect(QRect(0, 0, L_.ClientW, L_.ClientH), ServerQColor(L_.BODYBG));
    for (const TGlobDrawItem& g : L_.GlobDraw[static_cast<size_t>(kind)]) {
        QImage pic = pics_ ? pics_(g.Name) : QImage();
        if (!pic.isNull())
            p.drawImage(QRect(QPoint(g.Left, g.Top), QPoint(g.Right - 1, g.Bottom - 1)), pic);
    }
}

void TPageCanvas::doDrawListBase(TLayout& L, const TDrawPage& page)
{
    resize();
    clearClickAreas();
    L.cutGlobDraw(1);
    const int NW = L.LNAVW;
    const int TC = L.TitleCols * NW, BC = L.BtnCols * NW;
    L.addGlobDraw(1, page.TitleIco, L.ListLeft + TC, L.TitleTop, BC, L.LTITLEH);
    if (page.TitleClick)
        addClickArea(L.TitleTop, L.ListLeft + TC, L.LTITLEH, BC, page.TitleAction, 0, 0, 0);
    for (int n = 1; n <= L.LLINEC; ++n) {
        const int y = L.LinesTop + (n - 1) * L.LLINEH;
        const TDrawListLine* line = n <= static_cast<int>(page.DrawLines.size()) ? &page.DrawLines[static_cast<size_t>(n - 1)] : nullptr;
        L.addGlobDraw(1, line ? line->Ico : std::string(), L.ListLeft + TC, y, BC, L.LLINEH);
        if (line && line->Click)
            addClickArea(y, L.ListLeft, L.LLINEH, 6 * NW, line->Action, line->HasCmd, line->ObjID, line->TargetID);
    }
    for (int k = 1; k <= 6; ++k) {
        L.addGlobDraw(1, page.NavPic[static_cast<size_t>(k - 1)], L.ListLeft + (k - 1) * NW, L.NavTop, NW, L.LNAVH);
        if (page.NavAction[static_cast<size_t>(k - 1)] > 0)
            addClickArea(L.NavTop, L.ListLeft + (k - 1) * NW, L.LNAVH, NW, page.NavAction[static_cast<size_t>(k - 1)], 0, 0, 0);
    }
    QPainter p(&img_);
    doDrawBase(p, 1);
    drawListText(p, page.Title1, page.Title2, 4, 5, QRect(L.ListLeft, L.TitleTop, TC, L.LTITLEH), false,
                 L.LCOLBGTITEL);
    for (int n = 1; n <= L.LLINEC; ++n) {
        const TDrawListLine* line = n <= static_cast<int>(page.DrawLines.size()) ? &page.DrawLines[static_cast<size_t>(n - 1)] : nullptr;
        drawListText(p, line ? line->Txt1 : std::string(), line ? line->Txt2 : std::string(), 6, 7,
                     QRect(L.ListLeft, L.LinesTop + (n - 1) * L.LLINEH, TC, L.LLINEH), true,
                     n % 2 == 1 ? L.LCOLBGZEILE1 : L.LCOLBGZEILE2);
    }
}

} // namespace qz::client
