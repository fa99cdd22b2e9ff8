#pragma once
// Drawing surface of a logic page: a QPainter over a QImage that keeps the
// pixel rules the page geometry was laid out for (fills and rectangles leave
// out their right and bottom edge, LineTo leaves out its end pixel). Text
// sizes come from a metrics object so that layout can be tested with fixed
// numbers. Every line drawn can be logged for routing tests.
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <map>
#include <memory>
#include <unordered_map>
#include <string>
#include <vector>

namespace qz {

struct TFontSettings {
    std::string Name = "Arial";
    int Size = 8;
    bool Bold = false;
    bool Italic = false;
};

struct TCanvasFont {
    std::string Name = "Arial";
    int Size = 8; // points at 96 dpi
    bool Bold = false;
    bool Italic = false;
};

class TTextMetrics {
public:
    virtual ~TTextMetrics() = default;
    virtual int TextWidth(const TCanvasFont& font, const std::string& text) const = 0;
    virtual int TextHeight(const TCanvasFont& font, const std::string& text) const = 0;
};

// Liberation Sans (the metric twin of the font the pages name) at 96 dpi.
class TQtTextMetrics : public TTextMetrics {
public:
    int TextWidth(const TCanvasFont& font, const std::string& text) const override;
    int TextHeight(const TCanvasFont& font, const std::string& text) const override;
    static QFont MakeFont(const TCanvasFont& font);
    // Font objects are costly to build: one per font in use, kept.
    static const QFont& CachedFont(const TCanvasFont& font);

private:
    const QFontMetrics& metrics(const TCanvasFont& font) const;
    mutable std::map<std::string, std::unique_ptr<QFontMetrics>> cache_;
    mutable std::unordered_map<std::string, int> widths_;
};

// Fixed numbers for layout tests: every character is size - 2 pixels wide,
// every text size + 5 pixels high.
class TFixedTextMetrics : public TTextMetrics {
public:
    int TextWidth(const TCanvasFont& font, const std::string& text) const override
    {
        return int(text.size()) * (font.Size - 2);
    }
    int TextHeight(const TCanvasFont& font, const std::string&) const override { return font.Size + 5; }
};

enum class PenMode { Copy, Not };

struct TCanvasLine {
    int x1, y1, x2, y2;
    QRgb color;
    int width;
};

class LogicCanvas {
public:
    // image may be null: layout and routing then run without pixels.
    explicit LogicCanvas(QImage* image, const TTextMetrics* metrics = nullptr);
    ~LogicCanvas();
    LogicCanvas(const LogicCanvas&) = delete;
    LogicCanvas& operator=(const LogicCanvas&) = delete;

    const TTextMetrics& Metrics() const { return *metrics_; }
    QImage* Image() const { return image_; }

    // --- Font and text ---------------------------------------------------------
    TCanvasFont Font;
    int TextWidth(const std::string& text) const { return metrics_->TextWidth(Font, text); }
    int TextHeight(const std::string& text) const { return metrics_->TextHeight(Font, text); }
    // Transparent background; text is Windows-1252.
    void TextOut(int x, int y, const std::string& text, QColor color);

    // --- Pen and brush ------------------------------------------------------------
    QColor PenColor = Qt::black;
    int PenWidth = 1;
    PenMode Mode = PenMode::Copy;
    bool Dotted = false;
    QColor BrushColor = Qt::white;
    bool BrushClear = false;

    // Fill (l, t) to (r, b), right and bottom excluded.
    void FillRect(int l, int t, int r, int b, QColor color);
    // Outline with the pen and fill with the brush, right and bottom excluded.
    void Rectangle(int l, int t, int r, int b);
    // FillRect of (0, 0)-(w, h); a fill of the whole image goes straight
    // to its memory unless a clip is set.
    void FillPage(int w, int h, QColor color);
    void Ellipse(int l, int t, int r, int b);
    void MoveTo(int x, int y) { px_ = x; py_ = y; }
    void LineTo(int x, int y);
    void Draw(int x, int y, const QImage& picture);

    // Limits drawing to the region (an empty region lifts the limit).
    void SetClip(const QRegion& region);
    // Page point (x, y) lands on pixel (0, 0) of the image.
    void SetOrigin(int x, int y);

    // Routing tests read the lines drawn with a pen in copy mode.
    bool LogLines = false;
    std::vector<TCanvasLine> Lines;

private:
    QPainter* painter();
    void setMode(QPainter* p, bool invert);

    QImage* image_;
    const TTextMetrics* metrics_;
    std::unique_ptr<TTextMetrics> ownMetrics_;
    std::unique_ptr<QPainter> painter_;
    int px_ = 0, py_ = 0;
    bool inverting_ = false;
    bool clipped_ = false;
};

} // namespace qz
