#pragma once
// The whole logic page at once: the overview window (F6) that scrolls the
// editor to a clicked spot, and the print of the page on one landscape
// sheet. The graphical editor calls these with its page and font.
#include "editors/logic/model/logiccanvas.h"

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QSize>

#include <functional>
#include <string>

class QLabel;
class QPrinter;
class QPushButton;
class QFrame;

namespace qz {

class TQz2Project;

// The page painted at full size by a page model of its own; a null image
// when the page has no line or no size.
QImage RenderLogicPage(TQz2Project& p, int pageId, const TFontSettings& font);

// The overview's size before ShowPicture: (page + 32) x scale / 100, cut
// to the screen's width and height, each minus 100.
QSize OverviewWindowSize(int pageWidth, int pageHeight, int scalePercent, QSize screen);
// The picture fitted into the control, keeping the page's proportions.
QSize OverviewShownSize(QSize control, QSize page);
// The editor's scroll position that brings the page point to the middle.
QPoint OverviewScrollTarget(QPoint pagePoint, QSize visible);

class TFLogikGuiPreview : public QDialog {
public:
    explicit TFLogikGuiPreview(QWidget* owner = nullptr);
    ~TFLogikGuiPreview() override;
    void CreatePicture(int width, int height);
    QImage& Picture() { return picture_; }
    void ShowPicture();
    QPoint GetPagePoint() const;
    void imgPreviewDblClick(QPoint at);
    bool Chosen = false;
    QSize Shown;
    QFrame* pnPreview;
    QLabel* imgPreview;
    QPushButton* btnClose;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QImage picture_;
    QPoint press_;
};

// The overview of the page: true and the chosen page point when the user
// clicked on the picture. scalePercent: 20 to 80.
bool ShowLogicOverview(QWidget* owner, TQz2Project& p, int pageId, const TFontSettings& font, int scalePercent,
                       QPoint& pagePoint);

// --- Printing ---------------------------------------------------------------
// Lengths in centimetres on the printer's printable area.
class TPrn {
public:
    explicit TPrn(QPrinter& printer);
    double PageWidth() const;
    double PageHeight() const;
    QPoint ToDevice(double x, double y) const;
    void MoveTo(double x, double y);
    QRect Rect(double x1, double y1, double x2, double y2) const;
    double TextHeight(QPainter& c, const QString& text) const;
    void Text(QPainter& c, const QString& text) const;
    void TextRight(QPainter& c, const QString& text) const;
    void Frame(QPainter& c, double x1, double y1, double x2, double y2);
    void StretchBitmap(QPainter& c, const QRect& r, const QImage& image) const;

private:
    int horzRes_, vertRes_;
    double ppcmX_, ppcmY_;
    double x_ = 0, y_ = 0;
};

// Where the print dialog's answer comes from: the real dialog (pages 1 to
// 1, no options) unless tests install their own. False: cancelled.
using PrintDialogRunner = std::function<bool(QWidget* owner, QPrinter& printer)>;
void SetPrintDialogRunner(PrintDialogRunner runner);

// Prints the page: title (the page's folder path and caption, "-" for
// none), the date, a frame, the project file's path and the picture in
// the page's proportions. False when cancelled or nothing to print.
bool PrintLogicPage(QWidget* owner, TQz2Project& p, int pageId, const std::string& title, const TFontSettings& font);
// The picture's place in centimetres on a printable area of W x H with
// title and date heights tH and dH: the page's proportions, inside the frame.
QRectF PrintPictureArea(double W, double H, double tH, double dH, QSize page);
// The title of a page as its tree node shows it: field 5 of its line.
std::string LogicPageTitle(const TQz2Project& p, int pageId);

} // namespace qz
