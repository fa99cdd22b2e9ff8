#pragma once
// The elements of an open visualisation page: one object per element line,
// knowing its place and size, drawing itself into the page picture, keeping
// itself inside the page and writing place, size, group and layer back into
// its line.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <string>
#include <vector>

class QPainter;

namespace qz {

class TQz2Line;
class TQz2Project;

namespace visu {
class TVisuUndo;
}

// Left and top 0, right the page width, bottom the page height.
struct TPageRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// What an element writes through: the project and the designer's undo list
// (none: changes are not recorded for undo).
struct TVisuSink {
    TQz2Project* project = nullptr;
    visu::TVisuUndo* undo = nullptr;
};

class TQz2VisuItem {
public:
    TQz2VisuItem(int id, int pageId, int lineType, int lineIndex, int designIndex);
    virtual ~TQz2VisuItem() = default;
    TQz2VisuItem(const TQz2VisuItem&) = delete;
    TQz2VisuItem& operator=(const TQz2VisuItem&) = delete;

    virtual void Draw(QPainter* canvas);
    virtual void DrawGraphic(QPainter* canvas, const QImage& picture);
    // Pushes the undo entry, normalises a negative size, writes the fields of
    // its class and the group fields, and stores the line with a history row
    // for the page.
    virtual void StoreToProject();

    // True when the element had to be changed.
    bool ClampToPage(const TPageRect& page, bool snap, int gridSize, bool store);
    void WriteGroupFields(TQz2Line& line) const;
    bool IsOnLayer(int) const { return true; }
    // The overlay: frames are drawn over the page picture from state.
    void DrawSelectionFrame(QPainter* canvas);
    void DrawMoveFrame(QPainter* canvas, int dx, int dy);

    int designIndex;
    int id;
    int pageId;
    int lineType;
    int lineIndex;
    int left = 0, top = 0, width = 0, height = 0;
    int frameLeft = 0, frameTop = 0;
    bool selected = false;
    std::string text;
    int groupNumber = 0;
    int groupField = -1;
    int layer = 0;
    TVisuSink sink;

protected:
    // The fields of the class (5 and 6 in the base).
    virtual void WriteFields(TQz2Line& line);
    void NormaliseSize();
};

class TQz2VisuSym : public TQz2VisuItem {
public:
    using TQz2VisuItem::TQz2VisuItem;
    void DrawGraphic(QPainter* canvas, const QImage& picture) override;
    void StoreToProject() override { TQz2VisuItem::StoreToProject(); }

protected:
    void WriteFields(TQz2Line& line) override;
};

class TQz2VisuText : public TQz2VisuItem {
public:
    using TQz2VisuItem::TQz2VisuItem;
    void Draw(QPainter* canvas) override;
    void StoreToProject() override { TQz2VisuItem::StoreToProject(); }

    int textColor = 0;
    int backColor = -1;
    std::string fontName;
    int fontSize = 0;
    bool bold = false;
    int border = 0;
    int alignment = 0;

protected:
    void WriteFields(TQz2Line& line) override;
};

class TQz2VisuBox : public TQz2VisuItem {
public:
    using TQz2VisuItem::TQz2VisuItem;
    void Draw(QPainter* canvas) override;
    void StoreToProject() override { TQz2VisuItem::StoreToProject(); }

    int color = 0;

protected:
    void WriteFields(TQz2Line& line) override;
};

class TQz2VisuCam : public TQz2VisuItem {
public:
    using TQz2VisuItem::TQz2VisuItem;
    void Draw(QPainter* canvas) override;
    void StoreToProject() override { TQz2VisuItem::StoreToProject(); }
    // mode 1 both sides changed, 2 width changed, 3 height changed.
    void KeepAspect(int mode);

    int cameraLineIndex = -1;
    // The placeholder picture (dat/cam.bmp), shared by the page model.
    const QImage* placeholder = nullptr;

protected:
    void WriteFields(TQz2Line& line) override;
};

namespace visu {

// 00BBGGRR as a colour.
QColor LineColor(int value);
// Half of v rounded to the nearest integer, halves to the even neighbour.
int HalfRounded(int v);
// A rectangle from its edges (right and bottom exclusive), as fills take it.
QRect EdgeRect(int left, int top, int right, int bottom);
// Outlines an edge rectangle with a pen of that width, the outermost pixel
// row on the rectangle's edge (right and bottom exclusive).
void DrawOutline(QPainter& painter, int left, int top, int right, int bottom, const QPen& pen);
// The font of a text element: Helvetica and Arial draw in their metric twin,
// the point size is taken at 96 pixels per inch.
QFont ElementFont(const std::string& name, int pointSize, bool bold);
struct TElementFontEntry {
    QFont font;
    QFontMetrics metrics;
};
// The same, made once per name, size and weight.
const TElementFontEntry& ElementFontEntry(const std::string& name, int pointSize, bool bold);
} // namespace visu
} // namespace qz
