// The page overview and the print of a logic page.
#include "logiclist/logiclisttest.h"

#include "editors/logic/logicoverview.h"
#include "platform/qt/qtext.h"

#include <QImage>
#include <QLabel>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>
#include <filesystem>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace qztest {
namespace {

using namespace qz;

class OverviewTest : public LogicListTest {
protected:
    void SetUp() override
    {
        LogicListTest::SetUp();
        SetProgramFolder(QZ_APP_DIR "/");
        add("20100|500|0|0|Halle\\Licht|1600|1131");
        add("20107|510|500|0|Ein|20|40|0|0");
    }
    void TearDown() override
    {
        SetPrintDialogRunner(nullptr);
        LogicListTest::TearDown();
    }
};

TEST_F(OverviewTest, WindowSizeFollowsTheScaleAndTheScreen)
{
    EXPECT_EQ(OverviewWindowSize(1600, 1131, 50, {1920, 1080}), QSize(816, 581));
    EXPECT_EQ(OverviewWindowSize(1600, 1131, 50, {800, 600}), QSize(700, 500));
    // Wide pages fit by width, tall ones by height.
    EXPECT_EQ(OverviewShownSize({800, 600}, {3200, 1000}), QSize(800, 250));
    EXPECT_EQ(OverviewShownSize({800, 600}, {1000, 3000}), QSize(200, 600));
    EXPECT_EQ(OverviewScrollTarget({1500, 1100}, {601, 400}), QPoint(1200, 900));
}

TEST_F(OverviewTest, AClickAtTheLowerRightGivesTheLowerRightOfThePage)
{
    auto& p = Project();
    bool shown = false;
    double step = 1;
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<TFLogikGuiPreview*>(&d);
        if (!f)
            return 0;
        shown = true;
        // 816 x 581 before the screen limit; the offscreen screen cuts it.
        const QSize screen = f->screen()->availableGeometry().size();
        const QSize window = OverviewWindowSize(1600, 1131, 50, screen);
        EXPECT_EQ(f->Shown, OverviewShownSize(window, {1600, 1131}));
        EXPECT_EQ(f->width(), f->Shown.width() + 2 + 16);
        EXPECT_EQ(f->Shown.width() * 1131 / 1600, f->Shown.height());
        step = 1600.0 / f->Shown.width();
        // The picture shows the page: a white page is not all button face.
        const QImage shot = f->imgPreview->pixmap().toImage();
        EXPECT_EQ(shot.size(), f->Shown);
        QTest::mouseClick(f->imgPreview, Qt::LeftButton, {}, QPoint(f->Shown.width() - 1, f->Shown.height() - 1));
        return f->result();
    };
    QPoint at;
    ASSERT_TRUE(ShowLogicOverview(nullptr, p, 500, TFontSettings{}, 50, at));
    EXPECT_TRUE(shown);
    EXPECT_GE(at.x(), 1600 - 1 - step);
    EXPECT_GE(at.y(), 1131 - 1 - step);
    EXPECT_LT(at.x(), 1600);
    // Closing without a click chooses nothing; no page, no window.
    ui.onModal = [](QDialog& d) {
        if (auto* f = dynamic_cast<TFLogikGuiPreview*>(&d))
            f->btnClose->click();
        return 0;
    };
    EXPECT_FALSE(ShowLogicOverview(nullptr, p, 500, TFontSettings{}, 50, at));
    shown = false;
    EXPECT_FALSE(ShowLogicOverview(nullptr, p, 999, TFontSettings{}, 50, at));
}

TEST_F(OverviewTest, ThePictureKeepsThePagesProportionsInsideTheFrame)
{
    // A sheet wider than the page: as high as the free area, narrower.
    const QRectF r = PrintPictureArea(27.0, 18.0, 0.6, 0.4, {1600, 1131});
    EXPECT_DOUBLE_EQ(r.left(), 1.0);
    EXPECT_DOUBLE_EQ(r.top(), 1.6);
    EXPECT_DOUBLE_EQ(r.height(), 18.0 - 2 - 0.6 - 0.4);
    EXPECT_LT(r.width(), 25.0);
    EXPECT_NEAR(r.width() / r.height(), 1600.0 / 1131.0, 1e-9);
    // A very wide page is fitted by width.
    const QRectF w = PrintPictureArea(27.0, 18.0, 0.6, 0.4, {3200, 500});
    EXPECT_DOUBLE_EQ(w.width(), 25.0);
    EXPECT_NEAR(w.width() / w.height(), 3200.0 / 500.0, 1e-9);
}

bool hasTool(const char* name) { return QProcess::execute("sh", {"-c", QString("command -v ") + name + " >/dev/null"}) == 0; }

TEST_F(OverviewTest, PrintsOneLandscapePageWithTheFrameInsideThePrintableArea)
{
    if (!hasTool("pdfinfo") || !hasTool("pdftoppm"))
        GTEST_SKIP() << "poppler-utils missing";
    auto& p = Project();
    const std::string pdf = tmp.path() + "/page.pdf";
    int asked = 0;
    SetPrintDialogRunner([&](QWidget*, QPrinter& printer) {
        ++asked;
        EXPECT_EQ(printer.fromPage(), 1);
        EXPECT_EQ(printer.toPage(), 1);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    });
    ASSERT_TRUE(PrintLogicPage(nullptr, p, 500, LogicPageTitle(p, 500), TFontSettings{}));
    EXPECT_EQ(asked, 1);
    QProcess info;
    info.start("pdfinfo", {QString::fromStdString(pdf)});
    ASSERT_TRUE(info.waitForFinished(10000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QRegularExpression("Pages:\\s+1\\b"))) << text.toStdString();
    const QRegularExpressionMatch size = QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+)").match(text);
    ASSERT_TRUE(size.hasMatch()) << text.toStdString();
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()); // landscape

    const std::string png = tmp.path() + "/page";
    ASSERT_EQ(QProcess::execute("pdftoppm", {"-r", "50", "-png", "-singlefile", QString::fromStdString(pdf),
                                             QString::fromStdString(png)}),
              0);
    QImage sheet(QString::fromStdString(png + ".png"));
    ASSERT_FALSE(sheet.isNull());
    // The printable area as the same printer lays it out.
    QPrinter same(QPrinter::HighResolution);
    same.setOutputFormat(QPrinter::PdfFormat);
    same.setPageOrientation(QPageLayout::Landscape);
    const QRectF area = same.pageLayout().paintRect(QPageLayout::Inch);
    const double px = 50.0 / 2.54;
    const int left = int(std::lround(area.left() * 50 + 0.95 * px));
    const int right = int(std::lround(area.right() * 50 - 0.95 * px));
    auto dark = [&](int x, int y) { return qGray(sheet.pixel(x, y)) < 128; };
    const int mid = sheet.height() / 2;
    int firstDark = -1, lastDark = -1;
    for (int x = 0; x < sheet.width(); ++x)
        if (dark(x, mid)) {
            if (firstDark < 0)
                firstDark = x;
            lastDark = x;
        }
    EXPECT_NEAR(firstDark, left, 1);
    EXPECT_NEAR(lastDark, right, 1);
    // Cancelled: nothing printed.
    SetPrintDialogRunner([](QWidget*, QPrinter&) { return false; });
    EXPECT_FALSE(PrintLogicPage(nullptr, p, 500, "-", TFontSettings{}));
}

// Without a print server the print dialog would offer nothing: the sheet
// goes to the PDF file the user names in the file dialog.
TEST_F(OverviewTest, WithoutAPrinterTheSheetGoesToTheChosenPdfFile)
{
    if (!hasTool("pdfinfo") || !hasTool("pdftoppm"))
        GTEST_SKIP() << "poppler-utils missing";
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    auto& p = Project();
    App().ReadLogicGates(); // the shipped catalogue: 1005 is a gate of two inputs
    ASSERT_GE(App().FindGate(1005), 0);
    p.FileName = "/proj/B\u00fcro \u20ac.qz3"; // a path: the file system's bytes
    add("20101|520|500|0|Z\xE4hler \x80|400|300|1005|0|0|0|0");
    add("20105|0|500|0|520|0|510|0|0");
    SetPrintDialogRunner(nullptr); // the path the program takes
    // Cancelled: nothing is written.
    ASSERT_FALSE(PrintLogicPage(nullptr, p, 500, LogicPageTitle(p, 500), TFontSettings{}));
    ASSERT_EQ(ui.CountCalls("save"), 1);
    EXPECT_EQ(ui.calls.back().caption, App().GetText("logui", "print_pdf"));
    const std::string pdf = tmp.path() + "/Licht"; // the extension comes on
    ui.fileAnswers.push_back(pdf);
    ASSERT_TRUE(PrintLogicPage(nullptr, p, 500, LogicPageTitle(p, 500), TFontSettings{}));
    EXPECT_EQ(ui.CountCalls("save"), 2);
    EXPECT_EQ(ui.CountCalls("modal"), 0);
    const QString file = ToQ(pdf + ".pdf");
    ASSERT_TRUE(QFileInfo::exists(file));
    QProcess info;
    info.start("pdfinfo", {file});
    ASSERT_TRUE(info.waitForFinished(10000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QRegularExpression("Pages:\\s+1\\b"))) << text.toStdString();
    const QRegularExpressionMatch size = QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+)").match(text);
    ASSERT_TRUE(size.hasMatch()) << text.toStdString();
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble());
    const QString png = qEnvironmentVariable("QZ_ROUTE_PNG", ToQ(tmp.path())) + "/sheet";
    ASSERT_EQ(QProcess::execute("pdftoppm", {"-r", "50", "-png", "-singlefile", file, png}), 0);
    QImage sheet(png + ".png");
    ASSERT_FALSE(sheet.isNull());
    // The picture inside the frame is not blank: the boxes, the block and
    // their connection put dark pixels in its middle band.
    int dark = 0;
    for (int y = sheet.height() / 4; y < sheet.height() * 3 / 4; ++y)
        for (int x = sheet.width() / 10; x < sheet.width() * 9 / 10; ++x)
            dark += qGray(sheet.pixel(x, y)) < 200;
    EXPECT_GT(dark, 50);
}

// The PDF's name is what the dialog showed: the page's caption, or what the
// user typed there, in the file system's own bytes.
TEST_F(OverviewTest, APdfFileIsNamedAsTheDialogShowedIt)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    auto& p = Project();
    add("20100|530|0|0|Regelung\\R\xFC" "ckkopplung \x80|400|300");
    SetPrintDialogRunner(nullptr);
    const std::string folder = tmp.path() + "/";
    auto filesThere = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.path().extension() == ".pdf")
                names.push_back(e.path().filename().string());
        return names;
    };
    // Enter: the name the dialog proposes, as it shows it.
    ASSERT_FALSE(PrintLogicPage(nullptr, p, 530, LogicPageTitle(p, 530), TFontSettings{}));
    const std::string proposed = ui.calls.back().args.at(1);
    EXPECT_EQ(PathToQ(proposed), QString::fromUtf8("R\u00fcckkopplung \u20ac.pdf"));
    ui.fileAnswers.push_back(folder + proposed);
    ASSERT_TRUE(PrintLogicPage(nullptr, p, 530, LogicPageTitle(p, 530), TFontSettings{}));
    EXPECT_EQ(filesThere(), (std::vector<std::string>{"R\u00fcckkopplung \u20ac.pdf"}));
    // A name typed into the dialog (the dialog hands back its bytes).
    std::filesystem::remove(folder + proposed);
    ui.fileAnswers.push_back(folder + PathFromQ(QString::fromUtf8("\u00e42\u00fc.pdf")));
    ASSERT_TRUE(PrintLogicPage(nullptr, p, 530, LogicPageTitle(p, 530), TFontSettings{}));
    EXPECT_EQ(filesThere(), (std::vector<std::string>{"\u00e42\u00fc.pdf"}));
}

TEST_F(OverviewTest, TheTitleIsThePagesPathAndCaption)
{
    EXPECT_EQ(LogicPageTitle(Project(), 500), "Halle\\Licht");
    EXPECT_EQ(LogicPageTitle(Project(), 0), "-");
}

} // namespace
} // namespace qztest
