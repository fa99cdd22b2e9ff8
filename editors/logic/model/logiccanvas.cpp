/*
 * Paints a logic page into a QImage and measures its text with Qt fonts. The drawing methods share
 * one painter, built when first needed, and go without pixels when there is no image; pen, brush,
 * font and mode are public fields read at the moment of drawing. The painter's composition mode is
 * mirrored in a flag, so methods can ask for it cheaply. A full-page fill drops the painter, and
 * the origin with it, so SetOrigin has to follow such a fill.
 */
#include "editors/logic/model/logiccanvas.h"

#include "platform/qt/qtext.h"

#include <QFontMetrics>
#include <QStaticText>

#include <algorithm>
#include <unordered_map>

namespace qz {

// Adding 36, half of 72, rounds the division: size 8 gives (768 + 36) / 72 = 11 pixels. The lower
// bound of 1 is there because Qt refuses pixel sizes of zero or less.
QFont TQtTextMetrics::MakeFont(const TCanvasFont& font)
{
    // The pages name Arial; Liberation Sans has its metrics.
    QFont f(font.Name == "Arial" || font.Name.empty() ? QStringLiteral("Liberation Sans") : ToQ(font.Name));
    // Points at 96 dpi as pixels, so that sizes do not follow the screen.
    f.setPixelSize(std::max(1, (font.Size * 96 + 36) / 72));
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

namespace {

std::string fontKey(const TCanvasFont& font)
{
    return font.Name + '\x01' + std::to_string(font.Size) + (font.Bold ? "b" : "") + (font.Italic ? "i" : "");
}

} // namespace

// The returned reference stays valid: a std::map does not move its entries, and none is removed
// here.
const QFont& TQtTextMetrics::CachedFont(const TCanvasFont& font)
{
    static std::map<std::string, QFont> fonts;
    const std::string key = fontKey(font);
    auto it = fonts.find(key);
    if (it == fonts.end())
        it = fonts.emplace(key, MakeFont(font)).first;
    return it->second;
}

const QFontMetrics& TQtTextMetrics::metrics(const TCanvasFont& font) const
{
    auto& m = cache_[fontKey(font)];
    if (!m)
        m = std::make_unique<QFontMetrics>(CachedFont(font));
    return *m;
}

int TQtTextMetrics::TextWidth(const TCanvasFont& font, const std::string& text) const
{
    // Pages repeat the same few texts; widths are kept per font and text.
    std::string key = fontKey(font);
    key += '\x02';
    key += text;
    auto it = widths_.find(key);
    if (it != widths_.end())
        return it->second;
    // The cache is emptied as a whole before it takes another entry, which bounds its memory at
    // the price of measuring again.
    if (widths_.size() > 100000)
        widths_.clear();
    const int w = metrics(font).horizontalAdvance(ToQ(text));
    widths_.emplace(std::move(key), w);
    return w;
}

int TQtTextMetrics::TextHeight(const TCanvasFont& font, const std::string&) const
{
    return metrics(font).height();
}

LogicCanvas::LogicCanvas(QImage* image, const TTextMetrics* metrics) : image_(image), metrics_(metrics)
{
    if (!metrics_) {
        ownMetrics_ = std::make_unique<TQtTextMetrics>();
        metrics_ = ownMetrics_.get();
    }
}

LogicCanvas::~LogicCanvas() = default;

void LogicCanvas::setMode(QPainter* p, bool invert)
{
    // State changes of the painter cost more than the small fills here.
    if (invert == inverting_)
        return;
    inverting_ = invert;
    p->setCompositionMode(invert ? QPainter::RasterOp_NotDestination : QPainter::CompositionMode_SourceOver);
}

QPainter* LogicCanvas::painter()
{
    if (!image_)
        return nullptr;
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(image_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        // A new painter starts in source-over mode, so the flag must start over as well or setMode
        // would skip a needed change.
        inverting_ = false;
    }
    return painter_.get();
}

void LogicCanvas::TextOut(int x, int y, const std::string& text, QColor color)
{
    QPainter* p = painter();
    if (!p || text.empty())
        return;
    setMode(p, false);
    const QFont& f = TQtTextMetrics::CachedFont(Font);
    if (p->font() != f)
        p->setFont(f);
    p->setPen(color);
    // Laid-out texts are kept: pages draw the same few texts again and again.
    static std::unordered_map<std::string, QStaticText> laidOut;
    // The colour is left out of the key because the pen supplies it when the text is drawn.
    std::string key = std::to_string(Font.Size) + (Font.Bold ? "b" : "") + (Font.Italic ? "i" : "") + Font.Name;
    key += '\x02';
    key += text;
    auto it = laidOut.find(key);
    if (it == laidOut.end()) {
        if (laidOut.size() > 20000)
            laidOut.clear();
        QStaticText st(ToQ(text));
        st.setTextFormat(Qt::PlainText);
        st.setPerformanceHint(QStaticText::AggressiveCaching);
        st.prepare(QTransform(), f);
        it = laidOut.emplace(std::move(key), std::move(st)).first;
    }
    p->drawStaticText(x, y, it->second);
}

void LogicCanvas::FillRect(int l, int t, int r, int b, QColor color)
{
    QPainter* p = painter();
    if (!p || r <= l || b <= t)
        return;
    setMode(p, false);
    p->fillRect(l, t, r - l, b - t, color);
}

void LogicCanvas::FillPage(int w, int h, QColor color)
{
    // Writing the image directly would ignore a clip, hence the test; the painter goes first
    // because it must not be active on an image that is filled behind its back.
    if (image_ && !clipped_ && w >= image_->width() && h >= image_->height()) {
        if (painter_)
            painter_.reset(); // the image is written directly
        image_->fill(color);
        return;
    }
    FillRect(0, 0, w, h, color);
}

void LogicCanvas::Rectangle(int l, int t, int r, int b)
{
    QPainter* p = painter();
    if (!p || r <= l || b <= t)
        return;
    const int w = PenWidth;
    // In Not mode the inside stays as it is, so drawing the rectangle again restores the page.
    if (!BrushClear && Mode == PenMode::Copy)
        FillRect(l, t, r, b, BrushColor);
    // The outline lies inside (l, t)-(r, b) for width 1 and is centred on it
    // for wider pens, as the page marks expect.
    const int in = w / 2;
    // With l = 10, r = 20 and width 3 the outline runs from 9 to 20, its left band covering 9 to
    // 11; with width 1 it runs from 10 to 19.
    const int ol = l - in, ot = t - in, orr = r - 1 + (w - 1 - in), ob = b - 1 + (w - 1 - in);
    auto band = [&](int x1, int y1, int x2, int y2) { // inclusive
        if (Mode == PenMode::Not) {
            setMode(p, true);
            p->fillRect(x1, y1, x2 - x1 + 1, y2 - y1 + 1, Qt::black);
        } else {
            setMode(p, false);
            p->fillRect(x1, y1, x2 - x1 + 1, y2 - y1 + 1, PenColor);
        }
    };
    // Opposite bands would touch or overlap here, and an overlap in Not mode would be inverted
    // twice and vanish.
    if (orr - ol + 1 <= 2 * w || ob - ot + 1 <= 2 * w) {
        band(ol, ot, orr, ob);
        return;
    }
    band(ol, ot, orr, ot + w - 1);
    band(ol, ob - w + 1, orr, ob);
    band(ol, ot + w, ol + w - 1, ob - w);
    band(orr - w + 1, ot + w, orr, ob - w);
}

void LogicCanvas::Ellipse(int l, int t, int r, int b)
{
    QPainter* p = painter();
    if (!p || r <= l || b <= t)
        return;
    setMode(p, false);
    p->setPen(QPen(PenColor, 1));
    if (BrushClear)
        p->setBrush(Qt::NoBrush);
    else
        p->setBrush(BrushColor);
    // A one-pixel outline makes Qt cover one pixel more than the size given, hence the extra 1.
    p->drawEllipse(l, t, r - l - 1, b - t - 1);
}

void LogicCanvas::LineTo(int x, int y)
{
    // Logged before the image is looked at, so routing runs without pixels still record their
    // lines.
    if (LogLines && Mode == PenMode::Copy)
        Lines.push_back({px_, py_, x, y, PenColor.rgb(), PenWidth});
    QPainter* p = painter();
    const int x0 = px_, y0 = py_;
    px_ = x;
    py_ = y;
    if (!p || (x0 == x && y0 == y))
        return;
    if (Mode == PenMode::Not)
        setMode(p, true);
    else
        setMode(p, false);
    if (x0 == x || y0 == y) {
        // Orthogonal: a band PenWidth wide, the end pixel left out.
        const int w = PenWidth, lo = w / 2;
        int l, t, r, b;
        // Going left from 10 to 5 fills 6 to 10, going right from 5 to 10 fills 5 to 9: the start
        // is drawn, the end is not.
        if (y0 == y) {
            if (x < x0) { l = x + 1; r = x0 + 1; }
            else { l = x0; r = x; }
            t = y - lo;
            b = t + w;
        } else {
            if (y < y0) { t = y + 1; b = y0 + 1; }
            else { t = y0; b = y; }
            l = x - lo;
            r = l + w;
        }
        // Dots follow the parity of the coordinates, not the distance from the start, so joined
        // segments keep one pattern.
        if (Dotted && w == 1) {
            for (int yy = t; yy < b; ++yy)
                for (int xx = l; xx < r; ++xx)
                    if (((xx + yy) & 1) == 0)
                        p->fillRect(xx, yy, 1, 1, Mode == PenMode::Not ? QColor(Qt::black) : PenColor);
            return;
        }
        p->fillRect(l, t, r - l, b - t, Mode == PenMode::Not ? QColor(Qt::black) : PenColor);
        return;
    }
    QPen pen(PenColor, PenWidth);
    pen.setCapStyle(Qt::FlatCap);
    p->setPen(pen);
    p->drawLine(x0, y0, x, y);
}

void LogicCanvas::SetClip(const QRegion& region)
{
    QPainter* p = painter();
    if (!p)
        return;
    clipped_ = !region.isEmpty();
    if (!clipped_) {
        p->setClipping(false);
    } else {
        p->setClipRegion(region);
        p->setClipping(true);
    }
}

void LogicCanvas::SetOrigin(int x, int y)
{
    QPainter* p = painter();
    if (!p)
        return;
    // Without the reset, successive origins would add up.
    p->resetTransform();
    p->translate(-x, -y);
}

void LogicCanvas::Draw(int x, int y, const QImage& picture)
{
    QPainter* p = painter();
    if (!p || picture.isNull())
        return;
    setMode(p, false);
    p->drawImage(x, y, picture);
}

} // namespace qz
