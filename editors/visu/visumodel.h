#pragma once
// The model of the one visualisation page a designer window shows: its
// elements built from the project's element lines, the picture and font
// caches, the painting of the page into a picture (white ground, page
// picture, grid, elements), the overlay of selection frames, hit test and
// selection. Every change of an element goes straight into its line.
#include "core/project/qz2project.h"
#include "editors/visu/pageindex.h"
#include "editors/visu/visuitem.h"
#include "editors/visu/visuundo.h"

#include <QFont>
#include <QImage>
#include <QRegion>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class QPainter;

namespace qz {

// One picture file of the image cache.
struct TQz2CacheItem {
    std::string fileName;
    QImage picture; // null: missing or unreadable
    int64_t age = 0;
    // The picture scaled to each element size that drew it, so a repaint
    // never scales again.
    std::map<std::pair<int, int>, QImage> scaled;
};

struct TTempSelItem {
    int id = 0;
};

class TQz2Visu {
public:
    using TFontItem = TQz2Project::TFontItem;
    static constexpr int kLayers = 16;

    explicit TQz2Visu(TQz2Project& project = Project());
    ~TQz2Visu();
    TQz2Visu(const TQz2Visu&) = delete;
    TQz2Visu& operator=(const TQz2Visu&) = delete;

    void ClearCaches();
    void ResetLayers();
    void SetDesign(const std::string& clientName);
    void SetPageRect(const TPageRect& rect);
    void SetBackground(const std::string& fileName, bool stretch);
    void LoadPage(int pageId);
    void CachePicture(const std::string& fileName);
    void BuildBackground();
    void DrawElements();
    void Repaint();
    TQz2VisuItem* HitTest(int x, int y) const;
    TQz2VisuItem* FindElement(int id) const;
    int SelectedCount() const;
    TQz2VisuItem* SingleSelected() const;
    bool CanGroup() const { return SelectedCount() > 1; }
    void DeselectAll(bool repaint);
    void SelectAll(bool repaint);
    void SelectOnly(int id);
    void AddToSelection(int id);
    static void GetElementRect(const TQz2VisuItem& e, int& left, int& top, int& width, int& height);
    void ClearKeep() { keep.clear(); }
    void KeepOnly(int id) { keep.assign(1, TTempSelItem{id}); }
    void AddKeep(int id) { keep.push_back(TTempSelItem{id}); }
    void SaveLayerNames();

    // The grid size in use: a size below 1, typed or stored, counts as 10.
    int GridSize() const { return gridSize < 1 ? 10 : gridSize; }
    // The page picture (imgEdit's picture) without the overlay.
    const QImage& Canvas() const { return canvas; }
    // Draws the selection frames over the page picture; with a region, only
    // the frames that reach into it.
    void DrawOverlay(QPainter& painter, const QRegion* only = nullptr);
    // The pixels an element's drawing, its selection frame and its move
    // frame at (dx, dy) may touch.
    QRect ElementBounds(const TQz2VisuItem& e, int dx = 0, int dy = 0) const;
    // What a set of changed rectangles repaints: the rectangles, or their
    // bounding rectangle when they are many.
    static QRegion DirtyRegion(const std::vector<QRect>& rects);
    // The page picture again inside the region only: the ground there and
    // every element that reaches into it, clipped, in list order. Equals a
    // full Repaint inside the region, and leaves the rest as it was.
    void RepaintRegion(const QRegion& region);
    // The region the last edit of the selection repainted (cleared by a
    // full Repaint); the designer shows only that much.
    std::optional<QRegion> lastRepaint;
    // Where the frames of a drag in progress stand: the move outlines, the
    // tracking frame and the resize frame.
    QRegion TrackingRegion() const;
    // Brings shown (the page picture with its overlay) up to date inside
    // the region only.
    void CompositeRegion(QImage& shown, const QRegion& region);
    // The page picture with its overlay, as the designer shows it.
    QImage Composite();
    // The image cache entry of a file name; nullptr when none.
    const TQz2CacheItem* CacheEntry(const std::string& fileName) const;
    // The picture of a symbol scaled to its size (null when it has none).
    const QImage* SymbolPicture(const TQz2VisuItem& symbol);

    // --- Editing the selection (each changed element is stored at once) ---
    // One coordinate moved by delta onto the grid; keyboard: arrow-key steps.
    int SnapPosition(int position, int delta, bool keyboard) const;
    void MoveSelection(int dx, int dy, bool keyboard);
    void ResizeSelection(int dw, int dh);
    // mode 1 left, 2 top, 3 right, 4 bottom; refId 0: the outermost.
    void AlignSelection(int mode, int refId);
    // mode 1 horizontal, 2 vertical.
    void CenterSelection(int refId, int mode);
    // mode 1 width, 2 height, 3 both; refId 0: the largest.
    void SameSize(int mode, int refId);
    // Style 1 selection band, 3 a new element's frame, 6 resize frame.
    void BeginRubberBand(int x, int y, int style);
    void TrackRubberBand(int x, int y);
    void EndRubberBand(int x, int y);
    // handle 1 lower right corner, 2 right edge, 3 bottom edge.
    void BeginResize(int handle, TQz2VisuItem* element, int left, int top, int width, int height);
    void TrackResize(int x, int y);
    void EndResize(int x, int y);
    void GroupSelection();
    void UngroupSelection();
    void GetSelectionGroups(std::array<int, 16>& counters) const;
    // Per group: 1 set, 0 clear, any other keep.
    void SetSelectionGroups(const std::array<int, 16>& states);
    void SetSelectionFont(int fontId);
    void SetSelectionForeColor(int color);
    void SetSelectionBackColor(int color);
    void SetSelectionTextAlign(int value);
    void SetSelectionBorder(int pixels);
    // mode 0 static icons, 1 dynamic icons.
    void SetSelectionIcon(int mode, int id);
    void SetSelectionDynText(int id);
    void SetSelectionDynBox(int id);
    // The tracking frame in the current style, drawn over the page picture.
    void DrawTrackFrame(QPainter& painter, int left, int top, int right, int bottom) const;

    // Tracking state: the band (start x, y, corner x, y), the resize frame
    // (left, top, right, bottom), and the outlines of a drag in progress.
    std::array<int, 4> band{};
    bool bandActive = false;
    int trackStyle = 1;
    std::array<int, 4> resizeFrame{};
    int resizeHandle = 0;
    TQz2VisuItem* resizing = nullptr;
    bool moving = false;
    int moveDx = 0, moveDy = 0;

    // --- State ---
    std::string designName;
    int designIndex = -1;
    int pageId = 0;
    TPageRect pageRect;
    std::string pagePicture;
    bool stretch = false;
    QImage background;
    QImage canvas;
    std::vector<std::unique_ptr<TQz2CacheItem>> imageCache;
    std::vector<TFontItem> fontCache;
    std::vector<TTempSelItem> keep;
    std::vector<std::unique_ptr<TQz2VisuItem>> elements;
    TQz2VisuItem* current = nullptr;
    bool grid = false;
    int gridSize = 10;
    std::array<int, kLayers> layerCounts{};
    std::array<std::string, kLayers> layerNames;
    int layerLineIndex = -1;
    int currentLayer = 0;
    // The designer's undo list; none: changes are not recorded.
    visu::TVisuUndo* undo = nullptr;
    // The element lines of every page, so opening a page reads only its own.
    visu::TVisuPageIndex pages;

private:
    void addElement(int index, int type);
    void clampAndStore(TQz2VisuItem& e);
    void storeFields(TQz2VisuItem& e, const std::vector<std::pair<int, std::string>>& fields);
    int lineInt(const TQz2VisuItem& e, int n) const;
    void applyFont(TQz2VisuText& text, int fontId);
    std::string symbolPath(const std::string& file);

    TQz2Project& p_;
    std::unordered_map<std::string, size_t> cacheIndex_;
    std::unordered_map<int, size_t> fontIndex_;
    std::unordered_map<std::string, std::string> iconPaths_;
    std::set<std::string> reportedFailures_;
    QImage placeholder_;
    // The page picture as last read, kept while its file does not change.
    QImage pageImage_;
    std::string pageImagePath_;
    int64_t pageImageAge_ = 0;
    bool placeholderRead_ = false;
};

} // namespace qz
