/*
 * Draws a whole logic page into an image and uses it twice: for an overview window in which a
 * press picks a place, and for a one-sheet print. The overview fits the image into a window
 * limited by the screen and converts the pressed position back into page pixels, so that the
 * caller can scroll there. Printing places everything in centimetres through TPrn, which converts
 * to printer pixels. Both uses give up and return false when the page yields no image.
 */
#include "editors/logic/logicoverview.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/logic/model/logicpage.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "platform/files.h"
#include "platform/qt/qtext.h"
#include "platform/ui.h"

#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace qz {

QImage RenderLogicPage(TQz2Project& p, int pageId, const TFontSettings& font)
{
    int w = 0, h = 0;
    // An unreadable or non-positive size gives a null image, which the callers test with isNull
    // before doing anything else.
    if (!ReadPageLineSize(p, pageId, w, h) || w <= 0 || h <= 0)
        return {};
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    TGuiDrawItems page(p, App());
    LogicCanvas canvas(&image);
    page.ReadPageSizes(ProgramFolder());
    // The height is passed before the width here.
    page.LoadPage(canvas, pageId, nullptr, ProgramFolder(), font, h, w);
    page.Repaint(canvas, false);
    return image;
}

QSize OverviewWindowSize(int pageWidth, int pageHeight, int scale, QSize screen)
{
    // Adds 32 pixels to both page dimensions before scaling. A page of 1000 by 600 at scale 50
    // gives 516 by 316; on a screen 500 wide the width drops to 400. The two limits work
    // separately and may distort the proportions, which OverviewShownSize evens out. A screen size
    // of 0 sets no limit.
    int w = (pageWidth + 32) * scale / 100, h = (pageHeight + 32) * scale / 100;
    if (screen.width() > 0 && w > screen.width() - 100)
        w = screen.width() - 100;
    if (screen.height() > 0 && h > screen.height() - 100)
        h = screen.height() - 100;
    return {w, h};
}

QSize OverviewShownSize(QSize control, QSize page)
{
    // Zero heights would divide by zero below.
    if (control.height() <= 0 || page.height() <= 0)
        return {};
    // Compares the proportions to find the side that limits the picture. In a control of 400 by
    // 300, a page of 1000 by 500 is limited by width and becomes 400 by 200, while a page of 500
    // by 1000 is limited by height and becomes 150 by 300.
    const double a = double(control.width()) / control.height(), b = double(page.width()) / page.height();
    if (b >= a)
        return {control.width(), int(control.width() / b)};
    return {int(b * control.height()), control.height()};
}

QPoint OverviewScrollTarget(QPoint pagePoint, QSize visible)
{
    // Puts the point in the middle of the visible part: point 1000, 600 in a view of 800 by 400
    // gives 600, 400.
    return {pagePoint.x() - visible.width() / 2, pagePoint.y() - visible.height() / 2};
}

TFLogikGuiPreview::TFLogikGuiPreview(QWidget* owner) : QDialog(owner)
{
    setObjectName("TFLogikGuiPreview");
    pnPreview = NewControl<QFrame>(this, "pnPreview", CtrlKind::Other);
    pnPreview->setFrameShape(QFrame::Box);
    imgPreview = NewControl<QLabel>(pnPreview, "imgPreview", CtrlKind::Other);
    // A QLabel has no click signal, so the press is caught in eventFilter.
    imgPreview->installEventFilter(this);
    btnClose = NewControl<QPushButton>(this, "btnClose", CtrlKind::Button);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [] { App().ShowHelp("loguipreview"); });
    ApplyFormTexts(this, "loguipreview");
}

TFLogikGuiPreview::~TFLogikGuiPreview() = default;

void TFLogikGuiPreview::CreatePicture(int width, int height)
{
    picture_ = QImage(width, height, QImage::Format_RGB32);
    picture_.fill(Qt::white);
}

void TFLogikGuiPreview::ShowPicture()
{
    // The label's present size is the space available, and the label is shrunk to the picture
    // further down. The caller has to give it the full size before the call.
    const QSize control = imgPreview->size();
    Shown = OverviewShownSize(control, picture_.size());
    // A pixmap of zero size would be null, so an empty picture gets a single pixel instead.
    QPixmap shown(Shown.isEmpty() ? QSize(1, 1) : Shown);
    shown.fill(palette().color(QPalette::Button));
    if (!Shown.isEmpty()) {
        QPainter painter(&shown);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), Shown), picture_);
    }
    imgPreview->setPixmap(shown);
    imgPreview->setGeometry(1, 1, Shown.width(), Shown.height());
    // The frame is two pixels wider than the picture and one higher. A picture of 400 by 200 gives
    // a frame of 402 by 201 at 8, 8 and a window 418 wide.
    pnPreview->setGeometry(8, 8, Shown.width() + 2, Shown.height() + 1);
    const int bh = btnClose->sizeHint().height(), bw = btnClose->sizeHint().width();
    // QRect's right and bottom name the last pixel inside, hence the added 1. The button ends
    // flush with the frame and sits 8 pixels below it.
    btnClose->setGeometry(pnPreview->geometry().right() + 1 - bw, pnPreview->geometry().bottom() + 1 + 8, bw, bh);
    setFixedSize(pnPreview->width() + 16, pnPreview->height() + bh + 24);
}

QPoint TFLogikGuiPreview::GetPagePoint() const
{
    if (Shown.width() <= 0 || Shown.height() <= 0)
        return {};
    // Reverses the scaling of ShowPicture: for a page 1000 wide shown at 400, a press at x 100
    // means page pixel 250.
    return {int(double(picture_.width()) / Shown.width() * press_.x()),
            int(double(picture_.height()) / Shown.height() * press_.y())};
}

void TFLogikGuiPreview::imgPreviewDblClick(QPoint at)
{
    press_ = at;
    // ShowLogicOverview reads this flag, not the dialog's result code, to tell a picked place from
    // a plain close.
    Chosen = true;
    accept();
}

bool TFLogikGuiPreview::eventFilter(QObject* watched, QEvent* event)
{
    // A single press is enough to pick the place and end the dialog.
    if (watched == imgPreview && event->type() == QEvent::MouseButtonPress) {
        imgPreviewDblClick(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool ShowLogicOverview(QWidget* owner, TQz2Project& p, int pageId, const TFontSettings& font, int scale,
                       QPoint& pagePoint)
{
    const QImage page = RenderLogicPage(p, pageId, font);
    if (page.isNull())
        return false;
    TFLogikGuiPreview preview(owner);
    QSize screen;
    if (const QScreen* s = QGuiApplication::primaryScreen())
        screen = s->availableGeometry().size();
    // The scale is held between 20 and 80 percent, so a setting of 100 works like 80.
    const QSize size = OverviewWindowSize(page.width(), page.height(), std::clamp(scale, 20, 80), screen);
    preview.resize(size);
    // ShowPicture fits the page into the label, so the label needs its size first.
    preview.imgPreview->setGeometry(0, 0, size.width(), size.height());
    preview.CreatePicture(page.width(), page.height());
    preview.Picture() = page;
    preview.ShowPicture();
    CurrentUi().ShowModal(preview);
    if (!preview.Chosen)
        return false;
    // The caller's point is written on this path alone; after a plain close it keeps its old
    // value.
    pagePoint = preview.GetPagePoint();
    return true;
}

// --- Printing ---------------------------------------------------------------

TPrn::TPrn(QPrinter& printer)
{
    // The printable area is taken from the page layout as it stands now, so the orientation must
    // be set before a TPrn is made.
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    horzRes_ = area.width();
    vertRes_ = area.height();
    // One inch is 2.54 cm: at 600 dots per inch a centimetre has about 236.2 pixels.
    ppcmX_ = printer.logicalDpiX() / 2.54;
    ppcmY_ = printer.logicalDpiY() / 2.54;
}

double TPrn::PageWidth() const { return horzRes_ / ppcmX_; }
double TPrn::PageHeight() const { return vertRes_ / ppcmY_; }
QPoint TPrn::ToDevice(double x, double y) const { return {int(std::lround(x * ppcmX_)), int(std::lround(y * ppcmY_))}; }
void TPrn::MoveTo(double x, double y)
{
    x_ = x;
    y_ = y;
}
QRect TPrn::Rect(double x1, double y1, double x2, double y2) const
{
    // A QRect built from two points includes both corners. Taking one pixel off the second makes
    // the width equal to the distance between the positions.
    return QRect(ToDevice(x1, y1), ToDevice(x2, y2) - QPoint(1, 1));
}
double TPrn::TextHeight(QPainter& c, const QString& text) const
{
    // Measures with the painter's current font, so the font has to be set before the call.
    return c.fontMetrics().boundingRect(text).height() / ppcmY_;
}
void TPrn::Text(QPainter& c, const QString& text) const
{
    const QPoint at = ToDevice(x_, y_);
    // drawText expects the baseline; adding the ascent makes the current position the top edge of
    // the text.
    c.drawText(QPoint(at.x(), at.y() + c.fontMetrics().ascent()), text);
}
void TPrn::TextRight(QPainter& c, const QString& text) const
{
    const QPoint at = ToDevice(x_, y_);
    // Here the current position is the right end of the text, so its width is subtracted.
    c.drawText(QPoint(at.x() - c.fontMetrics().horizontalAdvance(text), at.y() + c.fontMetrics().ascent()), text);
}
void TPrn::Frame(QPainter& c, double x1, double y1, double x2, double y2)
{
    // Drawing a frame also moves the current position, so text that follows needs its own MoveTo.
    MoveTo(x1, y1);
    c.drawRect(Rect(x1, y1, x2, y2));
}
void TPrn::StretchBitmap(QPainter& c, const QRect& r, const QImage& image) const
{
    c.drawImage(r, image);
}

namespace {
PrintDialogRunner& printDialog()
{
    // Created on first use and empty until set; an empty runner makes PrintLogicPage use the real
    // dialogs.
    static PrintDialogRunner runner;
    return runner;
}
} // namespace

void SetPrintDialogRunner(PrintDialogRunner runner) { printDialog() = std::move(runner); }

std::string LogicPageTitle(const TQz2Project& p, int pageId)
{
    const int i = pageId > 0 ? p.IDIndex.FindTypeID(20100, pageId) : -1;
    // Index 0 counts as not found, like a negative one. An unknown page and an empty title both
    // give a dash.
    if (i <= 0)
        return "-";
    const std::string t = TQz2Line(p.GetLine(i)).GetStr(5);
    return t.empty() ? "-" : t;
}

QRectF PrintPictureArea(double W, double H, double tH, double dH, QSize page)
{
    if (page.width() <= 0 || page.height() <= 0)
        return {};
    // Leaves 1 cm on every side plus the heights of the title and the date line. The picture takes
    // the full height first and is cut back if it gets too wide. With W 28, H 19, tH 1 and dH 0.5,
    // the free space is 26 by 15.5; a page twice as wide as high would need 31, so it becomes 26
    // by 13 at 1, 2.
    const double freeW = W - 2, freeH = H - 2 - tH - dH;
    const double r = double(page.width()) / page.height();
    double ph = freeH, pw = freeH * r;
    if (pw > freeW) {
        pw = freeW;
        ph = freeW / r;
    }
    return {1, 1 + tH, pw, ph};
}

namespace {
bool choosePdfFile(QPrinter& printer, const std::string& title)
{
    // Keeps the part after the last backslash: a title Ground\Hall suggests Hall.pdf. Without a
    // backslash the whole title is used.
    std::string name = title.substr(title.find_last_of('\\') == std::string::npos ? 0 : title.find_last_of('\\') + 1);
    // Characters that file names may not contain become underscores. The cast to unsigned keeps
    // the bytes of non-ASCII letters from counting as control characters.
    for (char& ch : name)
        if (std::string_view("/\\:*?\"<>|").find(ch) != std::string_view::npos || uint8_t(ch) < 32)
            ch = '_';
    // A dash is what LogicPageTitle returns for a page without a title, so it gets the default
    // name too.
    if (name.empty() || name == "-")
        name = "Logik";
    FileDialogSpec spec;
    spec.caption = App().GetText("logui", "print_pdf");
    spec.filter = App().GetText("logui", "print_pdffilter");
    // The name the user sees is the page's title; the file takes its bytes.
    spec.fileName = PathFromQ(ToQ(name + ".pdf"));
    spec.defaultExt = "pdf";
    std::string path;
    if (!CurrentUi().SaveFile(spec, path) || path.empty())
        return false;
    // The search for an extension starts at the last slash, so a dot in a folder name does not
    // count: /a.b/page becomes /a.b/page.pdf.
    const size_t slash = path.find_last_of('/');
    if (path.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos)
        path += ".pdf";
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(PathToQ(path));
    return true;
}
} // namespace

bool PrintLogicPage(QWidget* owner, TQz2Project& p, int pageId, const std::string& title, const TFontSettings& font)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFromTo(1, 1);
    bool ok = false;
    if (printDialog()) {
        ok = printDialog()(owner, printer);
    } else if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        // Without a print server the dialog has nothing to offer: the
        // sheet goes to a PDF file instead.
        ok = choosePdfFile(printer, title);
    } else {
        QPrintDialog dialog(&printer, owner);
        dialog.setMinMax(1, 1);
        dialog.setOptions({});
        ok = CurrentUi().ShowModal(dialog) == QDialog::Accepted;
    }
    if (!ok)
        return false;
    const QImage page = RenderLogicPage(p, pageId, font);
    if (page.isNull())
        return false;
    // Set after the dialog, so landscape holds whatever was chosen there, and before painting
    // begins and TPrn reads the page area.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter c;
    // Fails if the printer cannot start the job, for example when the PDF file cannot be written.
    if (!c.begin(&printer))
        return false;
    TPrn prn(printer);
    const double W = prn.PageWidth(), H = prn.PageHeight();
    QFont f(TQtTextMetrics::MakeFont(TCanvasFont{"Arial", 14, false, false}));
    f.setPointSize(14);
    c.setFont(f);
    c.setPen(Qt::black);
    const QString head = ToQ(title.empty() ? std::string("-") : title);
    // The title is measured at 14 points and the date at 10, each after its font is set; both
    // heights later bound the frame and the picture.
    const double tH = prn.TextHeight(c, head);
    prn.MoveTo(1, 1);
    prn.Text(c, head);
    f.setPointSize(10);
    c.setFont(f);
    const QString date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    const double dH = prn.TextHeight(c, date);
    prn.MoveTo(W - 1, 1);
    prn.TextRight(c, date);
    c.setBrush(Qt::NoBrush);
    // A pen of width 0 draws a line one pixel wide at any resolution.
    c.setPen(QPen(Qt::black, 0));
    // The frame runs 0.05 cm outside the largest area PrintPictureArea can return, so the picture
    // does not cover the line.
    prn.Frame(c, 0.95, tH + 0.95, W - 0.95, H - 0.95 - dH);
    prn.MoveTo(1, H - 1);
    prn.Text(c, PathToQ(p.FileName));
    const QRectF area = PrintPictureArea(W, H, tH, dH, page.size());
    prn.StretchBitmap(c, prn.Rect(area.left(), area.top(), area.right(), area.bottom()), page);
    c.end();
    return true;
}

} // namespace qz
