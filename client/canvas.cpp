/*
 * Paints pages into one image and finds the click area under a point. An ordinary page is painted
 * at once, but a list-style page is first only recorded: doDrawListBase copies its texts, pictures
 * and geometry into members and marks its bands as waiting, and drawIn, drawNextPending or image()
 * paint them later through drawBand. The waiting flags, their count and the position of the next
 * waiting band must change together, because these paths find their work through them. Fonts and
 * some layout values are still read by reference at painting time, so both must outlive the
 * canvas.
 */
#include "client/canvas.h"

#include "client/entities.h"
#include "platform/qt/qtext.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace qz::client {

// Swaps the lowest and third bytes and drops the top one: 0x112233 becomes 0x332211. Applying it
// twice gives the colour back.
int RGBtoColor(int c)
{
    const unsigned v = static_cast<unsigned>(c);
    return static_cast<int>(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF));
}

QColor ServerQColor(int c)
{
    // The unsigned copy keeps the shifts well defined for negative values. The top byte is
    // ignored, so -1 gives opaque white.
    const unsigned v = static_cast<unsigned>(c);
    return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

int RoundEven(double v)
{
    // nearbyint follows the current rounding mode, which by default sends halves to the even
    // neighbour: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(v));
}

void TPageCanvas::resize()
{
    // A size of zero or less becomes 1, as an image without pixels cannot be painted on.
    const int w = L_.ClientW > 0 ? L_.ClientW : 1;
    const int h = L_.ClientH > 0 ? L_.ClientH : 1;
    if (img_.width() != w || img_.height() != h) {
        dropPending();
        // The pixels of a new QImage are uninitialised until something paints them.
        img_ = QImage(w, h, QImage::Format_RGB32);
    }
}

QImage& TPageCanvas::image()
{
    drawIn(img_.rect());
    return img_;
}

QImage& TPageCanvas::newPage()
{
    // A band left waiting would later be painted over the new page.
    dropPending();
    return img_;
}

void TPageCanvas::dropPending()
{
    // The recorded page goes along with the flags. After this, pictureArrived finds no frame entry
    // and returns an empty rectangle.
    waiting_.clear();
    lines_.clear();
    frame_.clear();
    pendingLeft_ = 0;
    nextPending_ = 0;
}

QRect TPageCanvas::bandRect(size_t k) const
{
    const int W = img_.width(), H = img_.height();
    const size_t count = waiting_.size();
    if (count <= 1)
        return QRect(0, 0, W, H);
    const int linesEnd = linesTop_ + static_cast<int>(lines_.size()) * lineH_;
    if (k == 0)
        return QRect(0, 0, W, linesTop_);
    // When the lines reach past the bottom of the image this height is 0, and drawBand merely
    // ticks the band off.
    if (k + 1 == count)
        return QRect(0, linesEnd, W, std::max(0, H - linesEnd));
    const int top = linesTop_ + static_cast<int>(k - 1) * linesPerBand_ * lineH_;
    return QRect(0, top, W, std::min(linesPerBand_ * lineH_, linesEnd - top));
}

size_t TPageCanvas::bandAt(int y) const
{
    const size_t count = waiting_.size();
    // A single band is settled before the division below, because lineH_ may then be 0. Callers
    // make sure that a band exists at all.
    if (count <= 1 || y < linesTop_)
        return 0;
    const size_t k = 1 + static_cast<size_t>((y - linesTop_) / (linesPerBand_ * lineH_));
    return std::min(k, count - 1);
}

std::pair<size_t, size_t> TPageCanvas::bandsIn(const QRect& r) const
{
    const QRect in = r & img_.rect();
    // The pair 1, 0 is an empty range, so loops from first to last never index waiting_, which may
    // be empty here. A count above 0 means that it has entries.
    if (pendingLeft_ == 0 || in.isEmpty())
        return {1, 0};
    return {bandAt(in.top()), bandAt(in.bottom())};
}

bool TPageCanvas::hasPendingIn(const QRect& r) const
{
    const auto [first, last] = bandsIn(r);
    for (size_t k = first; k <= last; ++k) {
        if (waiting_[k])
            return true;
    }
    return false;
}

void TPageCanvas::drawBand(QPainter& p, size_t k)
{
    // The page's drawing in its order, clipped to the band.
    const QRect b = bandRect(k);
    // The band must be waiting on entry, as the count drops without a check. It is ticked off
    // before the test for an empty rectangle; otherwise an empty band would stay pending for good.
    waiting_[k] = false;
    --pendingLeft_;
    if (b.isEmpty())
        return;
    p.save();
    p.setClipRect(b);
    p.fillRect(b & QRect(0, 0, L_.ClientW, L_.ClientH), ServerQColor(bodyBg_));
    for (TFramePic& f : frame_) {
        if (f.Pic.isNull() || !f.Rect.intersects(b))
            continue;
        // Compared with the current band: for one 120 high, a picture of up to 240 is scaled
        // directly and a taller one goes through the stretched copy.
        if (f.Rect.height() <= 2 * b.height()) {
            p.drawImage(f.Rect, f.Pic);
            continue;
        }
        // A picture over many bands (a side border) is stretched once and
        // copied band by band: stretching it whole for each costs its height.
        if (f.Stretched.isNull()) {
            // The copy has alpha and starts transparent, so see-through parts of the picture still
            // show what was painted beneath.
            f.Stretched = QImage(f.Rect.size(), QImage::Format_ARGB32_Premultiplied);
            f.Stretched.fill(Qt::transparent);
            QPainter q(&f.Stretched);
            q.drawImage(QRect(QPoint(0, 0), f.Rect.size()), f.Pic);
        }
        // The part is shifted from page coordinates into those of the copy: with the picture's top
        // at 50, page row 220 is read from row 170.
        const QRect part = f.Rect & b;
        p.drawImage(part.topLeft(), f.Stretched, part.translated(-f.Rect.topLeft()));
    }
    if (titleRect_.intersects(b))
        drawListText(p, title_.Txt1, title_.Txt2, 4, 5, titleRect_, false, title_.Bg);
    const int count = static_cast<int>(lines_.size());
    const int first = lineH_ > 0 ? std::max(1, (b.top() - linesTop_) / lineH_ + 1) : 1;
    for (int n = first; n <= count; ++n) {
        const QRect r = lineRect(n);
        // Lines are stacked downwards, so once one starts below the band no later one can meet it.
        if (lineH_ > 0 && r.top() > b.bottom())
            break;
        if (lineH_ > 0 && !r.intersects(b))
            continue;
        const TListCell& c = lines_[static_cast<size_t>(n - 1)];
        drawListText(p, c.Txt1, c.Txt2, 6, 7, r, true, c.Bg);
    }
    p.restore();
}

QRect TPageCanvas::drawBands(size_t first, size_t last, int height)
{
    QRect done;
    std::optional<QPainter> p;
    // done is a bounding rectangle, so finished bands lying between two newly drawn ones count
    // towards the height too. The limit is tested before each band, and the last one may overshoot
    // it.
    for (size_t k = first; k <= last && k < waiting_.size() && done.height() < height; ++k) {
        if (!waiting_[k])
            continue;
        // The painter is opened only when a waiting band turns up, so a call with nothing to do
        // leaves the image alone.
        if (!p)
            p.emplace(&img_);
        done |= bandRect(k);
        drawBand(*p, k);
    }
    return done;
}

QRect TPageCanvas::drawIn(const QRect& r)
{
    const auto [first, last] = bandsIn(r);
    return drawBands(first, last, std::numeric_limits<int>::max());
}

void TPageCanvas::redoBands(const QRect& r)
{
    const QRect in = r & img_.rect();
    if (waiting_.empty() || in.isEmpty())
        return;
    for (size_t k = bandAt(in.top()); k <= bandAt(in.bottom()) && k < waiting_.size(); ++k) {
        // A band already waiting has been counted; counting it twice would keep pendingLeft_ above
        // 0 for ever.
        if (waiting_[k])
            continue;
        waiting_[k] = true;
        ++pendingLeft_;
        // drawNextPending only moves forward, so the position has to step back or it would pass
        // over the reopened band: from 4 to 1 when band 1 is reopened.
        nextPending_ = std::min(nextPending_, k);
    }
}

QRect TPageCanvas::pictureArrived(const std::string& name, const QImage& pic)
{
    QRect changed;
    for (TFramePic& f : frame_) {
        // One name can stand in several places of the frame, so the search goes on after a match.
        // Entries that already have a picture keep it.
        if (f.Name != name || !f.Pic.isNull())
            continue;
        f.Pic = pic;
        f.Stretched = QImage();
        redoBands(f.Rect);
        changed |= f.Rect;
    }
    return changed;
}

QRect TPageCanvas::drawNextPending(int height)
{
    // The position is kept between calls, so finished bands at the top are not searched again.
    while (nextPending_ < waiting_.size() && !waiting_[nextPending_])
        ++nextPending_;
    if (nextPending_ >= waiting_.size())
        return QRect();
    return drawBands(nextPending_, waiting_.size() - 1, height);
}

void TPageCanvas::addClickArea(int top, int left, int height, int width, int action, int hasCmd,
                               int objID, int targetID)
{
    // Both corners belong to the area: left 10 and width 100 cover x from 10 to 110. Areas laid
    // side by side share that edge, and hitTest gives it to the one added later.
    addClickAreaRect(QRect(QPoint(left, top), QPoint(left + width, top + height)), action, hasCmd, objID,
                     targetID);
}

void TPageCanvas::addClickAreaRect(const QRect& r, int action, int hasCmd, int objID, int targetID)
{
    // The table grows in steps and is not shrunk by clearClickAreas. Entries from clickCount_ on
    // are leftovers, so loops must stop at clickCount_ and not at the table size.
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
    // A pointer returned above points into areas_ and goes stale when a later addition enlarges
    // the table.
    return nullptr;
}

void TPageCanvas::drawBox(QPainter& p, const QRect& r, int colour)
{
    p.fillRect(r, ServerQColor(colour));
}

QFont TPageCanvas::fontOf(int n) const
{
    QFont f;
    // Slot 0 and numbers above 15 give the default font. In a valid slot 9 points become 12
    // pixels, 10 points become 13, and a missing size also gives 13.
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
    // For a number outside the slots the painter keeps its earlier pen.
    if (n >= 1 && n <= 15)
        p.setPen(ServerQColor(fonts_[static_cast<size_t>(n)].Color));
}

namespace {

// The part of a left-aligned text that can reach into a box `room` pixels
// wide: glyphs beyond it are clipped anyway, and shaping a long line costs
// far more than its visible start.
QString VisiblePart(const QString& t, const QFontMetrics& fm, int room)
{
    // Two of the widest glyphs are added as slack, so the cut falls beyond the visible edge.
    const int limit = room + 2 * fm.maxWidth();
    // The first guess is one and a half times the average number of glyphs, plus 8: a limit of 240
    // with an average width of 8 gives 53 characters. If that is too narrow the guess doubles
    // until it is wide enough or the text ends.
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
    // A width of 200 pixels keeps at most 2,064 bytes, so decoding does not get slower with very
    // long texts.
    const size_t cap = static_cast<size_t>(std::max(0, room)) * 10 + 64;
    return std::string_view(t).substr(0, std::min(t.size(), cap));
}

} // namespace

void TPageCanvas::drawListText(QPainter& p, const std::string& t1, const std::string& t2, int f1, int f2,
                               const QRect& r, bool leftAligned, int bg)
{
    // With button pictures the box is not filled, since it would cover the frame pictures drawBand
    // has painted just before.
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
    // A centred text wider than its box gets a negative offset and loses the same amount at both
    // ends: 140 in 100 starts at -20.
    auto xoff = [&](int w) { return leftAligned ? L_.LSPACE : RoundEven((W - w) / 2.0); };
    p.save();
    // The clip is intersected, not replaced, so a text crossing a band's edge stays within the
    // band being drawn.
    p.setClipRect(r, Qt::IntersectClip);
    // One line from its top left corner; drawing at the baseline skips the
    // line breaking a rectangle would ask for.
    auto draw = [&](const QString& t, int font, int x, int y) {
        setCanvasFont(p, font);
        p.drawText(QPointF(x, y + QFontMetrics(p.font()).ascent()), t);
    };
    if (!t1.empty() && !t2.empty()) {
        // The pair is centred as one block: two lines of 15 in a height of 40 start at 5 and 20.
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

namespace {

QRect FrameRect(const TGlobDrawItem& g)
{
    // QRect takes its second corner as inside, while Right and Bottom lie just outside, hence the
    // 1: Left 10 and Right 30 give a width of 20.
    return QRect(QPoint(g.Left, g.Top), QPoint(g.Right - 1, g.Bottom - 1));
}

} // namespace

void TPageCanvas::doDrawBase(QPainter& p, int kind)
{
    // Animated pictures are not run yet: every picture is drawn once.
    p.fillRect(QRect(0, 0, L_.ClientW, L_.ClientH), ServerQColor(L_.BODYBG));
    for (const TGlobDrawItem& g : L_.GlobDraw[static_cast<size_t>(kind)]) {
        QImage pic = pics_ ? pics_(g.Name) : QImage();
        if (!pic.isNull())
            p.drawImage(FrameRect(g), pic);
    }
}

void TPageCanvas::doDrawListBase(TLayout& L, const TDrawPage& page)
{
    // Sizing and later painting read L_, while the geometry below comes from L, so both must be
    // the same layout.
    resize();
    // resize drops the old page only when the size changes, so it is dropped here in any case.
    dropPending();
    clearClickAreas();
    L.cutGlobDraw(1);
    const int NW = L.LNAVW;
    const int TC = L.TitleCols * NW, BC = L.BtnCols * NW;
    L.addGlobDraw(1, page.TitleIco, L.ListLeft + TC, L.TitleTop, BC, L.LTITLEH);
    if (page.TitleClick)
        addClickArea(L.TitleTop, L.ListLeft + TC, L.LTITLEH, BC, page.TitleAction, 0, 0, 0);
    for (int n = 1; n <= L.LLINEC; ++n) {
        const int y = L.LinesTop + (n - 1) * L.LLINEH;
        // Lines beyond those the page supplies get no picture name and no click area, but still a
        // striped background later.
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
    // Nothing is drawn yet: each band of the picture is drawn when it is
    // first shown or read. The pictures are looked up now; with a later
    // source those not at hand follow when they come.
    bodyBg_ = L.BODYBG;
    frame_.clear();
    // The later source takes precedence when set; otherwise the ordinary one is asked.
    const PictureSource& source = later_ ? later_ : pics_;
    for (const TGlobDrawItem& g : L.GlobDraw[1]) {
        if (g.Name.empty())
            continue;
        QImage pic = source ? source(g.Name) : QImage();
        // A missing picture keeps its place only with a later source, because only then can
        // pictureArrived fill it in.
        if (!pic.isNull() || later_)
            frame_.push_back(TFramePic{g.Name, FrameRect(g), std::move(pic), QImage()});
    }
    title_ = TListCell{page.Title1, page.Title2, L.LCOLBGTITEL};
    titleRect_ = QRect(L.ListLeft, L.TitleTop, TC, L.LTITLEH);
    linesLeft_ = L.ListLeft;
    linesTop_ = L.LinesTop;
    lineW_ = TC;
    lineH_ = L.LLINEH;
    lines_.assign(static_cast<size_t>(std::max(0, L.LLINEC)), TListCell{});
    // The texts are copied, so the page may be gone by the time its bands are drawn.
    for (int n = 1; n <= L.LLINEC; ++n) {
        TListCell& c = lines_[static_cast<size_t>(n - 1)];
        if (n <= static_cast<int>(page.DrawLines.size())) {
            c.Txt1 = page.DrawLines[static_cast<size_t>(n - 1)].Txt1;
            c.Txt2 = page.DrawLines[static_cast<size_t>(n - 1)].Txt2;
        }
        c.Bg = n % 2 == 1 ? L.LCOLBGZEILE1 : L.LCOLBGZEILE2;
    }
    // About 128 pixels of lines to a band.
    size_t bands = 1;
    if (lineH_ > 0 && !lines_.empty()) {
        linesPerBand_ = std::max(1, 128 / lineH_);
        // The division rounds up so that a partly filled group gets its own band, and 2 stands for
        // the areas above and below: ten lines at 4 to a band make 5.
        bands = 2 + (lines_.size() + static_cast<size_t>(linesPerBand_) - 1) / static_cast<size_t>(linesPerBand_);
    }
    // Flags, count and position are set together, and the count must equal the number of flags
    // that are true.
    waiting_.assign(bands, true);
    pendingLeft_ = static_cast<int>(bands);
    nextPending_ = 0;
}

} // namespace qz::client
