/*
 * Draws the page elements and writes them back into their project lines. Storing runs through the
 * base class: it records undo, reads the line afresh, lets the virtual WriteFields put in the
 * fields of the element's type, adds group and layer, and saves the line with history. Symbols
 * paint through DrawGraphic with a picture handed in; text, boxes and cameras paint through Draw.
 * The drawing helpers share one edge convention, right and bottom exclusive, and fonts come from a
 * cache that lives as long as the program.
 */
#include "editors/visu/visuitem.h"

#include "editors/visu/visuundo.h"

#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>

namespace qz {

namespace visu {

// Red is the lowest byte, so 0x808000 gives red 0, green 128, blue 128. A negative value would
// come out as a colour too (-1 as white), so callers that use it for "none" test for it first.
QColor LineColor(int value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

// Rounds 5 to 2 and 7 to 4, where integer division would give 2 and 3. The centring code depends
// on this for odd differences.
int HalfRounded(int v) { return int(std::lrint(double(v) / 2.0)); }

QRect EdgeRect(int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); }

namespace {

// The frame a solid, opaque 1- or 3-pixel pen strokes on an untransformed
// painter, as filled bands: the same pixels, without the stroker, which
// costs most of a frame when thousands of elements are selected. The bevel
// joins of the 3-pixel pen leave each outer corner pixel out. False when
// the pen or the painter needs the stroker.
bool fillOutline(QPainter& painter, int left, int top, int right, int bottom, const QPen& pen)
{
    const int w = pen.width();
    // The bands below need at least four pixels each way, or the side bands would get a negative
    // height. Bevel is Qt's default join, so a plain QPen passes this test.
    if ((w != 1 && w != 3) || pen.style() != Qt::SolidLine || pen.joinStyle() != Qt::BevelJoin ||
        pen.brush().style() != Qt::SolidPattern || pen.color().alpha() != 255 || right - left < 4 ||
        bottom - top < 4 || painter.transform().type() != QTransform::TxNone ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QColor c = pen.color();
    const int h = w / 2;
    if (h == 0) {
        painter.fillRect(QRect(left, top, right - left, 1), c);
        painter.fillRect(QRect(left, bottom - 1, right - left, 1), c);
        // The sides leave out the first and last row, which the horizontal bands already cover.
        painter.fillRect(QRect(left, top + 1, 1, bottom - top - 2), c);
        painter.fillRect(QRect(right - 1, top + 1, 1, bottom - top - 2), c);
        return true;
    }
    // Outer edge one pixel out, inner edge two pixels in.
    painter.fillRect(QRect(left, top - 1, right - left, 1), c);
    // With left 10 and right 20 this covers columns 9 to 20, while the outermost row above covers
    // 10 to 19; that leaves the corner pixels out.
    painter.fillRect(QRect(left - 1, top, right - left + 2, 2), c);
    painter.fillRect(QRect(left - 1, bottom - 2, right - left + 2, 2), c);
    painter.fillRect(QRect(left, bottom, right - left, 1), c);
    // Columns 9 to 11 in the same example, and 18 to 20 for the right side, between the horizontal
    // bands.
    painter.fillRect(QRect(left - 1, top + 2, 3, bottom - top - 4), c);
    painter.fillRect(QRect(right - 2, top + 2, 3, bottom - top - 4), c);
    return true;
}

} // namespace

void DrawOutline(QPainter& painter, int left, int top, int right, int bottom, const QPen& pen)
{
    if (right - left < 1 || bottom - top < 1)
        return;
    // The quick way comes first; dotted, translucent or very small outlines and transformed
    // painters go on to the stroker.
    if (fillOutline(painter, left, top, right, bottom, pen))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The 1-pixel path runs on the outermost pixels; a wider pen is centred on it.
    painter.drawRect(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1));
    painter.restore();
}

QFont ElementFont(const std::string& name, int pointSize, bool bold)
{
    std::string family = name;
    const std::string upper = UpperAscii(name);
    // The comparison ignores case; other family names go to Qt unchanged.
    if (upper == "HELVETICA" || upper == "ARIAL")
        family = "Liberation Sans";
    QFont f(ToQ(family));
    // A VCL font size: -MulDiv(size, 96, 72) pixels, whatever the screen.
    const int pixels = int((int64_t(std::abs(pointSize)) * 96 + 36) / 72);
    // The 36 added above is half of 72 and rounds to nearest: 8 points give 804 / 72 = 11 pixels.
    // Size 0 would give 0, which Qt does not accept as a pixel size, hence the minimum of 1.
    f.setPixelSize(std::max(1, pixels));
    f.setBold(bold);
    f.setStyleStrategy(QFont::NoAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

const TElementFontEntry& ElementFontEntry(const std::string& name, int pointSize, bool bold)
{
    // Only the GUI thread draws; a page uses a handful of fonts.
    static std::map<std::tuple<std::string, int, bool>, std::unique_ptr<TElementFontEntry>> cache;
    // A new key creates an empty slot, which is filled below. Entries are not removed, so the
    // returned reference stays valid and callers may hold on to it.
    auto& slot = cache[{name, pointSize, bold}];
    if (!slot) {
        QFont font = ElementFont(name, pointSize, bold);
        slot = std::make_unique<TElementFontEntry>(TElementFontEntry{font, QFontMetrics(font)});
    }
    return *slot;
}

} // namespace visu

using visu::DrawOutline;
using visu::EdgeRect;
using visu::HalfRounded;
using visu::LineColor;

// Size and sink start out empty: the creator has to fill them, and until the sink has a project
// StoreToProject does nothing.
TQz2VisuItem::TQz2VisuItem(int id_, int pageId_, int lineType_, int lineIndex_, int designIndex_)
    : designIndex(designIndex_), id(id_), pageId(pageId_), lineType(lineType_), lineIndex(lineIndex_)
{
}

void TQz2VisuItem::Draw(QPainter*) {}

void TQz2VisuItem::DrawGraphic(QPainter*, const QImage&) {}

// Moves the origin to the opposite edge so the covered area stays the same: top 50 and height -20
// become top 30 and height 20.
void TQz2VisuItem::NormaliseSize()
{
    if (width < 0) {
        left += width;
        width = -width;
    }
    if (height < 0) {
        top += height;
        height = -height;
    }
}

void TQz2VisuItem::WriteFields(TQz2Line& line)
{
    line.SetInt(5, left);
    line.SetInt(6, top);
}

void TQz2VisuItem::WriteGroupFields(TQz2Line& line) const
{
    // -1 means the line has no place for a group, so group and layer then live in the object only.
    if (groupField < 0)
        return;
    // Both fields must exist before they are set; the layer stands directly after the group
    // number.
    line.PadTo(groupField + 1, "");
    line.SetInt(groupField, groupNumber);
    line.SetInt(groupField + 1, layer);
}

void TQz2VisuItem::StoreToProject()
{
    if (!sink.project)
        return;
    TQz2Project& p = *sink.project;
    // Has to come before the line is replaced, as PushUndo is given only its index.
    if (sink.undo)
        sink.undo->PushUndo(lineIndex);
    // Starting from the current line keeps the fields that this class does not write, such as
    // those set by the property commands.
    TQz2Line line(p.GetLine(lineIndex));
    WriteFields(line);
    WriteGroupFields(line);
    p.SetLineWithHistoryEx(pageId, 18001, designIndex, lineIndex, line.GetText());
}

// The size is cut first, because the position check uses it; after that, page size minus element
// size cannot be negative. Returns whether something changed, and stores only then and only if
// asked.
bool TQz2VisuItem::ClampToPage(const TPageRect& page, bool snap, int gridSize, bool store)
{
    const int pw = page.right, ph = page.bottom;
    // Keeps the remainder below from dividing by zero.
    const int grid = gridSize < 1 ? 10 : gridSize;
    const int l0 = left, t0 = top, w0 = width, h0 = height;
    if (width > pw)
        width = pw;
    if (height > ph)
        height = ph;
    if (left < 0)
        left = 0;
    else if (left + width > pw) {
        // Snapping rounds down so the element stays inside: a page 805 wide and an element 100
        // wide give 705, then 700 on a grid of 10.
        left = pw - width;
        if (snap)
            left -= left % grid;
    }
    if (top < 0)
        top = 0;
    else if (top + height > ph) {
        top = ph - height;
        if (snap)
            top -= top % grid;
    }
    const bool changed = l0 != left || t0 != top || w0 != width || h0 != height;
    if (changed && store)
        StoreToProject();
    return changed;
}

void TQz2VisuItem::DrawSelectionFrame(QPainter* canvas)
{
    if (!selected)
        return;
    // The frame position is recorded even without a canvas.
    frameLeft = left;
    frameTop = top;
    // The 3-pixel outline reaches one pixel beyond the element on each side, which a repaint of
    // its area has to include.
    if (canvas)
        DrawOutline(*canvas, left, top, left + width, top + height, QPen(Qt::black, 3));
}

// Shows where the element would land without changing its position, and does not look at selected;
// that choice is the caller's.
void TQz2VisuItem::DrawMoveFrame(QPainter* canvas, int dx, int dy)
{
    frameLeft = left + dx;
    frameTop = top + dy;
    if (!canvas)
        return;
    const QColor highlight = QGuiApplication::palette().color(QPalette::Highlight);
    // Drawn one pixel further in, so the outer pixel of the 3-pixel frame falls on the element's
    // own edge.
    DrawOutline(*canvas, frameLeft + 1, frameTop + 1, frameLeft + width - 1, frameTop + height - 1,
                QPen(highlight, 3));
}

// --- Symbol ------------------------------------------------------------------

void TQz2VisuSym::DrawGraphic(QPainter* canvas, const QImage& picture)
{
    if (!canvas || picture.isNull() || width <= 0 || height <= 0)
        return;
    // A picture of the right size is copied as it is; otherwise it is stretched to the element
    // without regard to its proportions.
    if (picture.width() == width && picture.height() == height)
        canvas->drawImage(left, top, picture);
    else
        canvas->drawImage(QRect(left, top, width, height), picture);
}

void TQz2VisuSym::WriteFields(TQz2Line& line)
{
    // Comes before the comparison below, which would otherwise see a negative size as a change.
    NormaliseSize();
    line.SetInt(5, left);
    line.SetInt(6, top);
    // A size of its own no longer follows the icon.
    if (line.GetStr(14) != std::to_string(width) || line.GetStr(15) != std::to_string(height))
        line.SetStr(13, "0");
    // Written after the comparison, which needs the old size still in the line.
    line.SetInt(14, width);
    line.SetInt(15, height);
}

// --- Text, box, camera --------------------------------------------------------

namespace {

// Text, box and camera lines share this layout; symbol lines keep their size in fields 14 and 15
// instead.
void writeRect(TQz2Line& line, const TQz2VisuItem& e)
{
    line.SetInt(5, e.left);
    line.SetInt(6, e.top);
    line.SetInt(7, e.width);
    line.SetInt(8, e.height);
}

} // namespace

void TQz2VisuText::WriteFields(TQz2Line& line)
{
    NormaliseSize();
    writeRect(line, *this);
}

void TQz2VisuBox::WriteFields(TQz2Line& line)
{
    NormaliseSize();
    writeRect(line, *this);
}

void TQz2VisuCam::WriteFields(TQz2Line& line)
{
    NormaliseSize();
    writeRect(line, *this);
}

void TQz2VisuText::Draw(QPainter* canvas)
{
    if (!canvas)
        return;
    const int right = left + width, bottom = top + height;
    // A negative colour means no background, so whatever was drawn earlier shows through.
    if (backColor >= 0)
        canvas->fillRect(EdgeRect(left, top, right, bottom), LineColor(backColor));
    if (alignment < 0 || alignment > 2 || text.empty())
        return;
    const visu::TElementFontEntry& entry = visu::ElementFontEntry(fontName, fontSize, bold);
    const QFont& font = entry.font;
    const QFontMetrics& fm = entry.metrics;
    const QString s = ToQ(text);
    const int textHeight = fm.height(), textWidth = fm.horizontalAdvance(s);
    // Height 30 with a text height of 17 gives an offset of 6. Text taller than the element gets a
    // negative offset and is cut off evenly by the clip.
    const int y = top + HalfRounded(height - textHeight);
    int x = left + border;
    if (alignment == 1)
        x = left + HalfRounded(width - textWidth);
    else if (alignment == 2)
        x = left + width - textWidth - border;
    canvas->save();
    // Within any clip the painter has (a partial repaint).
    canvas->setClipRect(EdgeRect(left, top, right, bottom), Qt::IntersectClip);
    canvas->setFont(font);
    canvas->setPen(LineColor(textColor));
    // drawText takes the baseline, not the top of the text, hence the ascent.
    canvas->drawText(QPoint(x, y + fm.ascent()), s);
    canvas->restore();
}

void TQz2VisuBox::Draw(QPainter* canvas)
{
    if (!canvas)
        return;
    const int right = left + width, bottom = top + height;
    // A box without a fill colour still gets a dotted outline so that it can be seen in the
    // designer.
    if (color < 0) {
        QPen dotted(Qt::black, 1);
        dotted.setCosmetic(true);
        dotted.setDashPattern({1.0, 1.0});
        DrawOutline(*canvas, left, top, right, bottom, dotted);
    } else {
        canvas->fillRect(EdgeRect(left, top, right, bottom), LineColor(color));
    }
}

void TQz2VisuCam::Draw(QPainter* canvas)
{
    if (!canvas)
        return;
    canvas->fillRect(EdgeRect(left, top, left + width, top + height), LineColor(0x808000));
    // The placeholder is not scaled but centred, and left out on small elements, which then show
    // just the plain fill.
    if (width > 24 && height > 24 && placeholder && !placeholder->isNull())
        canvas->drawImage(left + HalfRounded(width - placeholder->width()),
                          top + HalfRounded(height - placeholder->height()), *placeholder);
}

void TQz2VisuCam::KeepAspect(int mode)
{
    // Without a project or a camera line there is no ratio to keep and the size stays as it is.
    // Nothing is stored here; the caller does that afterwards.
    if (sink.project && cameraLineIndex >= 0)
        sink.project->KeepCameraAspect(0, cameraLineIndex, mode, width, height);
}

} // namespace qz
