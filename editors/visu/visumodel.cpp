/*
 * Builds the elements of one page from the project's lines and paints them in two stages:
 * background holds the ground, page picture and grid, and canvas adds the elements on top.
 * Selection and drag frames stay out of canvas; Composite and CompositeRegion lay them over a
 * copy. SetDesign and SetPageRect have to come before LoadPage, because symbol paths and clamping
 * depend on them, and BuildBackground before DrawElements. After that, RepaintRegion refreshes
 * parts of canvas from background. The raw pointers current and resizing are cleared before the
 * element list is emptied.
 */
#include "editors/visu/visumodel.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/visu/elementline.h"
#include "core/visu/looklines.h"
#include "editors/visu/picture.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QPainter>

namespace qz {

using visu::FileAgeStamp;
using visu::LoadPicture;

namespace {

// Line type of the record that holds a page's layer names; LoadPage reads it and SaveLayerNames
// writes it.
constexpr int kLayerNamesLine = 18011;

// Puts the picture's pixels back inside the region, leaving the painter
// clipped to it for what is drawn on top.
void restoreIn(QPainter& painter, const QRegion& region, const QImage& from)
{
    painter.setClipRegion(region);
    // Source mode replaces the old pixels instead of blending with them, so nothing drawn earlier
    // shines through. SourceOver has to come back afterwards, or elements with transparency would
    // punch holes.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, from);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// The region to clip by inside the page: a clip of many rectangles makes
// every fill slower than the pixels it spares, so past a few it is their
// bounding rectangle.
QRegion clipOf(const QRegion& wanted, const QImage& page)
{
    // Cutting to the page first keeps rectangles outside it from enlarging the bounding box. The
    // result can cover more than was wanted, so callers must redraw whatever touches the returned
    // region, not just the wanted one.
    const QRegion region = wanted & page.rect();
    return region.rectCount() > 8 ? QRegion(region.boundingRect()) : region;
}

void drawOne(TQz2Visu& v, QPainter& painter, TQz2VisuItem& e)
{
    // A symbol takes its pixels from the model's cache, so the model fetches them here; without a
    // usable picture it draws nothing. The other types draw themselves.
    if (e.lineType == visu::kSymbolLine) {
        if (const QImage* picture = v.SymbolPicture(e))
            e.DrawGraphic(&painter, *picture);
    } else {
        e.Draw(&painter);
    }
}

} // namespace

TQz2Visu::TQz2Visu(TQz2Project& project) : pages(project), p_(project) {}

TQz2Visu::~TQz2Visu() = default;

// Also needed when the design changes: iconPaths_ is keyed by file name alone and would keep
// giving paths in the old design's folder. Emptying reportedFailures_ lets a page picture that
// still fails be reported again.
void TQz2Visu::ClearCaches()
{
    current = nullptr;
    resizing = nullptr;
    elements.clear();
    imageCache.clear();
    cacheIndex_.clear();
    fontCache.clear();
    fontIndex_.clear();
    iconPaths_.clear();
    reportedFailures_.clear();
    pageImage_ = QImage();
    pageImagePath_.clear();
    pageImageAge_ = 0;
}

void TQz2Visu::ResetLayers()
{
    currentLayer = 0;
    layerLineIndex = -1;
    layerCounts.fill(0);
    layerNames.fill(std::string());
}

void TQz2Visu::SetDesign(const std::string& clientName)
{
    designName = clientName;
    designIndex = p_.FindClient(clientName);
}

void TQz2Visu::SetPageRect(const TPageRect& rect) { pageRect = rect; }

void TQz2Visu::SetBackground(const std::string& fileName, bool stretchFlag)
{
    pagePicture = fileName;
    stretch = stretchFlag;
}

// --- Loading ------------------------------------------------------------------

std::string TQz2Visu::symbolPath(const std::string& file)
{
    if (file.empty())
        return {};
    // The full path is worked out once per file name and design, since many symbols can share an
    // icon.
    auto it = iconPaths_.find(file);
    if (it == iconPaths_.end())
        it = iconPaths_.emplace(file, p_.ClientPath({designName, "ico", file})).first;
    return it->second;
}

// Fills in name, size and bold from the font cache, else from the project, else from a fixed
// fallback. fontIndex_ stores positions in fontCache rather than pointers, because push_back may
// move the items.
void TQz2Visu::applyFont(TQz2VisuText& text, int fontId)
{
    auto take = [&](const TFontItem& f) {
        text.fontName = f.name;
        text.fontSize = f.size;
        text.bold = f.bold;
    };
    if (auto it = fontIndex_.find(fontId); it != fontIndex_.end()) {
        const TFontItem& cached = fontCache[it->second];
        // The stored line index may have gone stale. The type test here and the ID test below make
        // sure the line still holds this very font before its values replace the cached ones.
        take(cached);
        // The cache keeps what it read first; a changed line wins for the text.
        if (cached.lineIndex >= 0 && p_.IDIndex.GetType(cached.lineIndex) == visu::kFontLine) {
            const auto now = p_.GetFontItemAt(cached.lineIndex);
            if (now && now->id == fontId
                && (now->name != cached.name || now->size != cached.size || now->bold != cached.bold))
                take(*now);
        }
        return;
    }
    if (const auto f = p_.GetFontItem(fontId)) {
        take(*f);
        fontIndex_.emplace(fontId, fontCache.size());
        fontCache.push_back(*f);
        return;
    }
    // The fallback is not cached, so a font that is added to the project later is found at the
    // next call.
    text.fontName = "Helvetica";
    text.fontSize = 6;
    text.bold = false;
}

// Turns one project line into an element of the matching class. The type-specific fields are read
// in the switch; position, size, group and layer follow for all types. The element goes to the end
// of the list, which puts it above the earlier ones when painted and hit-tested.
void TQz2Visu::addElement(int index, int type)
{
    const std::string& raw = p_.GetLine(index);
    TQz2Line l(raw);
    const int id = l.GetInt(2), page = l.GetInt(3);
    std::unique_ptr<TQz2VisuItem> e;
    switch (type) {
    case visu::kCameraLine: {
        auto cam = std::make_unique<TQz2VisuCam>(id, page, type, index, designIndex);
        cam->cameraLineIndex = p_.GetObjectRef(index, 1);
        if (!placeholderRead_) {
            // Set before the attempt, so a missing file is tried only once. The error is dropped
            // and placeholder_ then stays null, which ElementBounds allows for.
            placeholderRead_ = true;
            std::string error;
            LoadPicture(RealPath("dat\\cam.bmp"), placeholder_, error);
        }
        // The cameras share the model's one image by address, so it must outlive them.
        cam->placeholder = &placeholder_;
        e = std::move(cam);
        break;
    }
    case visu::kBoxLine: {
        auto box = std::make_unique<TQz2VisuBox>(id, page, type, index, designIndex);
        // Field 12 chooses where the colour comes from: 0 takes field 13 as the colour itself, 1
        // takes it as the ID of a dynamic box to look up, and 2 stores -1.
        switch (l.GetInt(12)) {
        case 0: box->color = l.GetInt(13); break;
        case 1: box->color = p_.GetDynBoxColor(l.GetInt(13), 0); break;
        case 2: box->color = -1; break;
        default: box->color = 0x0000FF; break;
        }
        e = std::move(box);
        break;
    }
    case visu::kTextLine: {
        auto text = std::make_unique<TQz2VisuText>(id, page, type, index, designIndex);
        applyFont(*text, l.GetInt(15));
        text->alignment = l.GetInt(16);
        text->border = l.GetInt(17);
        text->textColor = l.GetInt(18);
        text->backColor = l.GetInt(19);
        // A non-zero field 12 means dynamic text, looked up by the ID in field 14; with 0 the
        // literal text in field 13 is used.
        text->text = l.GetInt(12) != 0 ? p_.GetDynText(l.GetInt(14), 0) : l.GetStr(13);
        e = std::move(text);
        break;
    }
    default: { // symbol
        auto sym = std::make_unique<TQz2VisuSym>(id, page, type, index, designIndex);
        const int icon = l.GetInt(11);
        sym->text = symbolPath(l.GetInt(10) == 1 ? p_.GetDynIconFile(icon) : p_.GetObjectField(icon, 17301, 6));
        e = std::move(sym);
        break;
    }
    }
    e->left = l.GetInt(5);
    e->top = l.GetInt(6);
    if (type == visu::kSymbolLine) {
        // Symbols keep their size in fields 14 and 15, the other types in 7 and 8. A value that
        // does not parse becomes 10, so the symbol stays visible and can be clicked.
        e->width = ParseInt(l.Ref(14)).value_or(10);
        e->height = ParseInt(l.Ref(15)).value_or(10);
    } else {
        e->width = l.GetInt(7);
        e->height = l.GetInt(8);
    }
    // The place of the group field depends on the line, and the layer always sits right behind it:
    // with the group in field 20, the layer would be in field 21.
    e->groupField = visu::GroupFieldOfLine(raw);
    e->groupNumber = l.GetInt(e->groupField);
    e->layer = l.GetInt(e->groupField + 1);
    // Without a page size there is nothing to keep the element inside. The
    // correction is stored back without an undo entry: the user did not make
    // it, and undoing it would only bring it back at the next load, for ever.
    e->sink = TVisuSink{&p_, nullptr};
    if (pageRect.right > 0 && pageRect.bottom > 0)
        e->ClampToPage(pageRect, false, GridSize(), true);
    // Only from here on are changes to the element recorded for undo; setting this before the
    // clamp would record the correction as well.
    e->sink.undo = undo;
    // A stored layer outside 0 to 15 would index past the array, so it is not counted; the element
    // itself still loads.
    if (e->layer >= 0 && e->layer < kLayers)
        ++layerCounts[size_t(e->layer)];
    // SymbolPicture only looks pictures up and never loads them, so the file has to enter the
    // cache here, before the first paint.
    if (type == visu::kSymbolLine)
        CachePicture(e->text);
    elements.push_back(std::move(e));
}

// Replaces the elements and layer data with those of the given page and ends any drag. It paints
// nothing: canvas shows the old page until it is rebuilt. Layer counts must start at zero because
// addElement only adds to them.
void TQz2Visu::LoadPage(int id)
{
    current = nullptr;
    resizing = nullptr;
    moving = false;
    bandActive = false;
    elements.clear();
    lastRepaint.reset();
    pageId = id;
    layerCounts.fill(0);
    layerNames.fill(std::string());
    layerLineIndex = -1;
    TokenDelimiterScope scope('|');
    // A copy: reading the elements may file lines anew.
    const std::vector<int> lines = pages.LinesOf(id);
    for (int i : lines) {
        const int t = p_.GetLineTypeIfOwner(
            i, {visu::kCameraLine, visu::kBoxLine, visu::kTextLine, visu::kSymbolLine, kLayerNamesLine}, id);
        // Negative means the line is none of the listed types or does not belong to this page, so
        // it is skipped.
        if (t < 0)
            continue;
        if (t == kLayerNamesLine) {
            layerLineIndex = i;
            TQz2Line l(p_.GetLine(i));
            for (int k = 0; k < kLayers; ++k)
                layerNames[size_t(k)] = l.GetStr(5 + k);
            continue;
        }
        addElement(i, t);
    }
}

// --- Pictures --------------------------------------------------------------------

void TQz2Visu::CachePicture(const std::string& fileName)
{
    if (auto it = cacheIndex_.find(fileName); it != cacheIndex_.end()) {
        // Reloads only when the file's stamp is newer than the stored one. If the reload fails,
        // the old picture and its stamp both stay, so the next call tries again. On success the
        // scaled copies must go, as they show the old picture.
        TQz2CacheItem& entry = *imageCache[it->second];
        // An entry without picture stays so until the caches are cleared.
        if (entry.picture.isNull())
            return;
        const int64_t age = FileAgeStamp(fileName);
        if (entry.age < age) {
            QImage fresh;
            std::string error;
            if (LoadPicture(fileName, fresh, error)) {
                entry.picture = std::move(fresh);
                entry.age = age;
                entry.scaled.clear();
            }
        }
        return;
    }
    auto entry = std::make_unique<TQz2CacheItem>();
    entry->fileName = fileName;
    if (!fileName.empty() && FileExists(fileName)) {
        std::string error;
        if (LoadPicture(fileName, entry->picture, error))
            entry->age = FileAgeStamp(fileName);
    }
    // An entry is added even when loading failed; its null picture keeps later calls from trying
    // the file over and over.
    cacheIndex_.emplace(fileName, imageCache.size());
    imageCache.push_back(std::move(entry));
}

const TQz2CacheItem* TQz2Visu::CacheEntry(const std::string& fileName) const
{
    const auto it = cacheIndex_.find(fileName);
    return it == cacheIndex_.end() ? nullptr : imageCache[it->second].get();
}

// Returns a pointer into the cache, valid until the picture is reloaded or the caches are cleared.
// A 32 x 32 picture on a 32 x 32 symbol is returned as it is; on a 48 x 48 symbol it is scaled
// once and kept under that size.
const QImage* TQz2Visu::SymbolPicture(const TQz2VisuItem& symbol)
{
    const auto it = cacheIndex_.find(symbol.text);
    if (it == cacheIndex_.end())
        return nullptr;
    TQz2CacheItem& entry = *imageCache[it->second];
    if (entry.picture.isNull() || symbol.width <= 0 || symbol.height <= 0)
        return nullptr;
    if (entry.picture.width() == symbol.width && entry.picture.height() == symbol.height)
        return &entry.picture;
    const std::pair<int, int> size{symbol.width, symbol.height};
    auto s = entry.scaled.find(size);
    // Map nodes do not move on insertion, so pointers handed out for other sizes stay valid.
    if (s == entry.scaled.end())
        s = entry.scaled
                .emplace(size, entry.picture.scaled(symbol.width, symbol.height, Qt::IgnoreAspectRatio,
                                                    Qt::FastTransformation))
                .first;
    return &s->second;
}

// --- Painting -----------------------------------------------------------------------

void TQz2Visu::BuildBackground()
{
    lastRepaint.reset();
    // At least one pixel each way, because a QImage of size zero is null and cannot be painted on.
    const int w = std::max(1, pageRect.right), h = std::max(1, pageRect.bottom);
    canvas = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    if (!pagePicture.empty() && FileExists(pagePicture)) {
        const int64_t age = FileAgeStamp(pagePicture);
        // The path and stamp are stored before loading, so a broken file is not read again until
        // it changes. The insert into reportedFailures_ runs only after a failure and succeeds
        // once per name, which limits the message to one.
        if (pagePicture != pageImagePath_ || age != pageImageAge_) {
            pageImagePath_ = pagePicture;
            pageImageAge_ = age;
            std::string error;
            if (!LoadPicture(pagePicture, pageImage_, error) && reportedFailures_.insert(pagePicture).second)
                CurrentUi().Message(MsgKind::Error, App().Title(), error);
        }
        if (!pageImage_.isNull()) {
            if (stretch)
                painter.drawImage(QRect(0, 0, pageRect.right, pageRect.bottom), pageImage_);
            else
                painter.drawImage(0, 0, pageImage_);
        }
    }
    if (grid) {
        const int size = GridSize();
        QPen pen(QColor(0xC0, 0xC0, 0xC0), 1);
        // A cosmetic pen stays one pixel wide whatever the painter's scale.
        pen.setCosmetic(true);
        painter.setPen(pen);
        // Lines end one pixel short of their end point, as on the canvas.
        for (int x = size; x <= pageRect.right; x += size)
            painter.drawLine(x, 0, x, pageRect.bottom - 1);
        for (int y = size; y <= pageRect.bottom; y += size)
            painter.drawLine(0, y, pageRect.right - 1, y);
    }
    // The painter must let go of the canvas first. The assignment then shares the pixels, and Qt
    // separates the two images when the next drawing on canvas begins.
    painter.end();
    background = canvas;
}

// Paints over whatever canvas holds and clears nothing, so calling it twice would draw translucent
// parts twice; Repaint restores the ground first.
void TQz2Visu::DrawElements()
{
    lastRepaint.reset();
    if (canvas.isNull())
        return;
    QPainter painter(&canvas);
    for (const auto& e : elements)
        drawOne(*this, painter, *e);
}

QRect TQz2Visu::ElementBounds(const TQz2VisuItem& e, int dx, int dy) const
{
    // The 3-pixel frames reach one pixel outside; two more for safety.
    QRect r(e.left + dx, e.top + dy, std::max(0, e.width), std::max(0, e.height));
    // An element at (10, 20) sized 100 x 50 gives (7, 17) sized 106 x 56.
    r.adjust(-3, -3, 3, 3);
    if (e.lineType == visu::kCameraLine && !placeholder_.isNull()) {
        // The placeholder is centred on the element and may be larger.
        const QPoint c = r.center();
        r = r.united(QRect(c.x() - placeholder_.width() / 2 - 2, c.y() - placeholder_.height() / 2 - 2,
                           placeholder_.width() + 4, placeholder_.height() + 4));
    }
    return r;
}

QRegion TQz2Visu::DirtyRegion(const std::vector<QRect>& rects)
{
    // A region of many rectangles costs more to build and to clip by than
    // the pixels it saves.
    constexpr size_t kMaxRects = 48;
    QRegion region;
    if (rects.size() <= kMaxRects) {
        for (const QRect& r : rects)
            region += r;
        return region;
    }
    // Uniting with a null rectangle yields the other one, so all can start out empty.
    QRect all;
    for (const QRect& r : rects)
        all |= r;
    return QRegion(all);
}

void TQz2Visu::RepaintRegion(const QRegion& wanted)
{
    const QRegion region = clipOf(wanted, canvas);
    // Without a background of the canvas's size there is nothing valid to restore from, so the
    // whole page is repainted.
    if (canvas.isNull() || background.isNull() || background.size() != canvas.size()) {
        Repaint();
        return;
    }
    // Only extended when a caller has already set it; several partial repaints then add up to one
    // region.
    if (lastRepaint)
        *lastRepaint += region;
    if (region.isEmpty())
        return;
    QPainter painter(&canvas);
    restoreIn(painter, region, background);
    // Restoring the ground wiped every element inside the region, including unchanged neighbours,
    // so all that reach into it are drawn again. List order keeps the overlaps right.
    for (const auto& e : elements)
        if (region.intersects(ElementBounds(*e)))
            drawOne(*this, painter, *e);
}

QRegion TQz2Visu::TrackingRegion() const
{
    std::vector<QRect> rects;
    if (moving)
        for (const auto& e : elements)
            if (e->selected)
                rects.push_back(ElementBounds(*e, moveDx, moveDy));
    auto frame = [&](const std::array<int, 4>& f) {
        // A drag can run up or left, so the corners are sorted first: a band of {50, 40, 10, 20}
        // becomes (10, 20) to (50, 40), and with the margin (7, 17) to (53, 43).
        rects.push_back(QRect(QPoint(std::min(f[0], f[2]), std::min(f[1], f[3])),
                              QPoint(std::max(f[0], f[2]), std::max(f[1], f[3])))
                            .adjusted(-3, -3, 3, 3));
    };
    if (bandActive)
        frame(band);
    if (resizing)
        frame(resizeFrame);
    return DirtyRegion(rects);
}

// Expects shown to be right outside the region already; if it is null or of another size, it is
// composed anew in full. To move a frame, the region must cover both its old and its new place, or
// the old outline stays behind.
void TQz2Visu::CompositeRegion(QImage& shown, const QRegion& wanted)
{
    if (shown.isNull() || shown.size() != canvas.size()) {
        shown = Composite();
        return;
    }
    const QRegion region = clipOf(wanted, canvas);
    if (region.isEmpty())
        return;
    QPainter painter(&shown);
    restoreIn(painter, region, canvas);
    DrawOverlay(painter, &region);
}

void TQz2Visu::Repaint()
{
    lastRepaint.reset();
    if (!background.isNull()) {
        canvas = background;
    } else {
        canvas = QImage(std::max(1, pageRect.right), std::max(1, pageRect.bottom), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
    }
    DrawElements();
}

void TQz2Visu::DrawOverlay(QPainter& painter, const QRegion* only)
{
    // The frames outside the region are still told where they stand.
    auto reaches = [&](const TQz2VisuItem& e, int dx, int dy) {
        // Without a region, as in Composite, every frame is drawn.
        return !only || only->intersects(ElementBounds(e, dx, dy));
    };
    for (const auto& e : elements)
        if (e->selected)
            e->DrawSelectionFrame(reaches(*e, 0, 0) ? &painter : nullptr);
    if (moving)
        for (const auto& e : elements)
            if (e->selected)
                e->DrawMoveFrame(reaches(*e, moveDx, moveDy) ? &painter : nullptr, moveDx, moveDy);
    // Drawn without a region test; the clip set by CompositeRegion cuts off what lies outside.
    if (bandActive)
        DrawTrackFrame(painter, band[0], band[1], band[2], band[3]);
    if (resizing)
        DrawTrackFrame(painter, resizeFrame[0], resizeFrame[1], resizeFrame[2], resizeFrame[3]);
}

QImage TQz2Visu::Composite()
{
    QImage out = canvas.copy();
    if (out.isNull())
        return out;
    QPainter painter(&out);
    DrawOverlay(painter);
    return out;
}

// --- Hit test and selection -----------------------------------------------------------

TQz2VisuItem* TQz2Visu::HitTest(int x, int y) const
{
    // Runs backwards because the last element is painted on top. Both edges count as hits: with
    // left 10 and width 20, x from 10 to 30 matches.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        const TQz2VisuItem& e = **it;
        if (x >= e.left && x <= e.left + e.width && y >= e.top && y <= e.top + e.height)
            return it->get();
    }
    return nullptr;
}

TQz2VisuItem* TQz2Visu::FindElement(int id) const
{
    for (const auto& e : elements)
        if (e->id == id)
            return e.get();
    return nullptr;
}

int TQz2Visu::SelectedCount() const
{
    int n = 0;
    for (const auto& e : elements)
        n += e->selected ? 1 : 0;
    return n;
}

TQz2VisuItem* TQz2Visu::SingleSelected() const
{
    TQz2VisuItem* found = nullptr;
    for (const auto& e : elements) {
        if (!e->selected)
            continue;
        // A second selected element makes the answer null, the same as no selection.
        if (found)
            return nullptr;
        found = e.get();
    }
    return found;
}

// The frames are an overlay drawn from the flags, so a selection change
// never touches the page picture; the view repaints its overlay.
void TQz2Visu::DeselectAll(bool /*repaint*/)
{
    for (const auto& e : elements)
        e->selected = false;
}

void TQz2Visu::SelectAll(bool /*repaint*/)
{
    for (const auto& e : elements)
        e->selected = true;
}

// An ID that is not on the page leaves nothing selected.
void TQz2Visu::SelectOnly(int id)
{
    DeselectAll(true);
    AddToSelection(id);
}

void TQz2Visu::AddToSelection(int id)
{
    if (TQz2VisuItem* e = FindElement(id))
        e->selected = true;
}

void TQz2Visu::GetElementRect(const TQz2VisuItem& e, int& left, int& top, int& width, int& height)
{
    left = e.left;
    top = e.top;
    width = e.width;
    height = e.height;
}

void TQz2Visu::SaveLayerNames()
{
    TQz2Line l = TQz2Line::CreateWithType(kLayerNamesLine);
    // The fields must stay in this order: the page ID in field 3, and the names from field 5 on,
    // where LoadPage reads them.
    l.AddStr("0");
    l.AddInt(pageId);
    l.AddStr("0");
    for (const std::string& name : layerNames)
        l.AddStr(name);
    // The index of the new line is kept, so the next save overwrites it instead of adding a second
    // record for the page.
    if (layerLineIndex < 0)
        layerLineIndex = p_.AddLine(l.GetText(), true);
    else
        p_.SetLine(layerLineIndex, l.GetText());
}

} // namespace qz
