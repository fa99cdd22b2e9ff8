#pragma once
// The page picture: drawing services every page uses (colours, fonts, boxes,
// texts, frame pictures), the click areas with the hit test, and the list-
// style page frame.
#include "client/layout.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class QPainter;

namespace qz::client {

struct TClickArea {
    int Top = 0, Left = 0, Bottom = 0, Right = 0;   // Bottom and Right are inside
    int Action = 0, HasCmd = 0, ObjID = 0, TargetID = 0;
};

struct TDrawListLine {
    bool Click = false;
    std::string Txt1, Txt2, Ico;
    int Action = 0, HasCmd = 0, ObjID = 0, TargetID = 0;
};

// The list-style page about to be drawn.
struct TDrawPage {
    std::string TitleIco;
    bool TitleClick = false;
    int TitleAction = 0;
    std::string Title1, Title2;
    std::string WorkPic;
    std::vector<TDrawListLine> DrawLines;   // LLINEC lines
    std::array<std::string, 6> NavPic;
    std::array<int, 6> NavAction{};

    // Navigation button k (1 to 6): its picture and the action of a click.
    void setNav(int k, std::string pic, int action)
    {
        NavPic[static_cast<size_t>(k - 1)] = std::move(pic);
        NavAction[static_cast<size_t>(k - 1)] = action;
    }
    // All six buttons in order.
    void setNavs(std::initializer_list<std::pair<std::string, int>> navs)
    {
        int k = 1;
        for (const auto& [pic, action] : navs)
            setNav(k++, pic, action);
    }
};

// Server colour 0xRRGGBB as the display writes it (red in the low byte).
int RGBtoColor(int serverColour);
QColor ServerQColor(int serverColour);
// Halving and scaling: nearest whole number, a half to the even neighbour.
int RoundEven(double v);

class TPageCanvas {
public:
    using PictureSource = std::function<QImage(const std::string&)>;

    TPageCanvas(const TLayout& layout, const std::array<TSysFontSlot, 16>& fonts, PictureSource pics)
        : L_(layout), fonts_(fonts), pics_(std::move(pics)) {}

    // Where a list-style page looks its pictures up without waiting: a null
    // picture is drawn as its empty frame until pictureArrived brings it.
    // Unset, the page waits for every picture.
    void setLaterSource(PictureSource later) { later_ = std::move(later); }
    // A picture of the page came: the parts of the page it belongs to are
    // drawn again; returns them (empty when the page does not show it).
    QRect pictureArrived(const std::string& name, const QImage& pic);

    // Sizes the picture to the layout's client size; a new size drops the
    // parts still waiting.
    void resize();
    // The whole picture: parts still waiting are drawn first.
    QImage& image();
    // Drawing the waiting parts changes nothing that can be seen from outside.
    const QImage& image() const { return const_cast<TPageCanvas*>(this)->image(); }
    // Draws the waiting parts that meet r; returns what was drawn (they may
    // reach beyond r).
    QRect drawIn(const QRect& r);
    // The picture as drawn so far (for showing parts drawIn has drawn).
    const QImage& drawn() const { return img_; }
    // The whole picture is about to be painted over: waiting parts are dropped.
    QImage& newPage();
    void dropPending();

    // A list-style page is drawn band by band, each when its part of the
    // picture is first shown or read: laying out the texts of a long page
    // costs far more than showing one screenful.
    bool hasPending() const { return pendingLeft_ > 0; }
    bool hasPendingIn(const QRect& r) const;
    // Draws waiting bands from the top until at least `height` pixels are
    // done; returns the part drawn.
    QRect drawNextPending(int height);

    // Click areas; the table grows and is only reset by a new drawing.
    void clearClickAreas() { clickCount_ = 0; }
    void addClickArea(int top, int left, int height, int width, int action, int hasCmd, int objID, int targetID);
    void addClickAreaRect(const QRect& r, int action, int hasCmd, int objID, int targetID);
    int clickAreaCount() const { return clickCount_; }
    const TClickArea& clickArea(int i) const { return areas_[static_cast<size_t>(i)]; }   // 0-based
    // The topmost area under the point (searched from the last added), or nullptr.
    const TClickArea* hitTest(int x, int y) const;

    void drawBox(QPainter& p, const QRect& r, int colour);
    void setCanvasFont(QPainter& p, int n);
    void drawListText(QPainter& p, const std::string& t1, const std::string& t2, int f1, int f2,
                      const QRect& r, bool leftAligned, int bg);
    // Background colour and every picture of frame list `kind`.
    void doDrawBase(QPainter& p, int kind);
    // The list-style page: frame, title, lines, navigation, click areas.
    void doDrawListBase(TLayout& layout, const TDrawPage& page);

    QFont fontOf(int n) const;

private:
    const TLayout& L_;
    const std::array<TSysFontSlot, 16>& fonts_;
    PictureSource pics_;
    PictureSource later_;
    // The list-style page kept for drawing: title cell, line cells.
    struct TListCell {
        std::string Txt1, Txt2;
        int Bg = 0;
    };
    struct TFramePic {
        std::string Name;
        QRect Rect;
        QImage Pic;
        QImage Stretched;   // of a picture over many bands, made when first needed
    };
    int bodyBg_ = 0;
    std::vector<TFramePic> frame_;   // the list frame's pictures, looked up with the page
    // Marks the drawn bands that meet r as waiting again.
    void redoBands(const QRect& r);
    TListCell title_;
    QRect titleRect_;
    std::vector<TListCell> lines_;
    int linesLeft_ = 0, linesTop_ = 0, lineW_ = 0, lineH_ = 0;
    QRect lineRect(int n) const { return QRect(linesLeft_, linesTop_ + (n - 1) * lineH_, lineW_, lineH_); }

    // Bands: 0 above the lines, then groups of linesPerBand_ lines, then the
    // rest below; without line height one band holds the whole picture.
    int linesPerBand_ = 1;
    std::vector<bool> waiting_;
    int pendingLeft_ = 0;
    size_t nextPending_ = 0;
    QRect bandRect(size_t k) const;
    size_t bandAt(int y) const;
    std::pair<size_t, size_t> bandsIn(const QRect& r) const;   // empty when first > last
    void drawBand(QPainter& p, size_t k);
    // The waiting bands from first to last, until `height` pixels are done.
    QRect drawBands(size_t first, size_t last, int height);

    QImage img_;
    std::vector<TClickArea> areas_;
    int clickCount_ = 0;
};

} // namespace qz::client
