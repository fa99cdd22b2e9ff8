// Under Xvfb only (tests/logicgui/screen.sh): a real drag of a library
// block onto the page with xdotool, and a screenshot of the window.
#include "core/line/qz2line.h"
#include "editors/logic/formlogikgui.h"
#include "shell/launchers.h"
#include "shell/shellfixture.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScrollArea>
#include <QTreeWidget>

namespace {

class LogicScreenTest : public qztest::ShellTest {};

// The drag comes from a separate process while the modal editor is open. The onModal hook starts
// it and pumps events until a block line appears in the project, and the checks run once the
// editor call has returned.
TEST_F(LogicScreenTest, ALibraryBlockDraggedOntoThePage)
{
    const char* out = std::getenv("QZ_SCREEN_DIR");
    if (!out || QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "runs under Xvfb from screen.sh";
    const std::string dist = std::string(QZ_SOURCE_DIR) + "/dist/";
    for (const char* f : {"dat/logstruc.txt", "dat/logik.dat", "dat/logicfmt.dat"})
        qztest::fs::copy_file(dist + f, dir + f, qztest::fs::copy_options::skip_existing);
    qztest::fs::copy(dist + "dat/xlogic", dir + "dat/xlogic", qztest::fs::copy_options::recursive);
    qz::App().ReadLogicGates();
    qz::TQz2Project& p = qz::Project();
    const int page = p.NewID();
    p.AddLine("20100|" + std::to_string(page) + "|0|0|Haus\\Licht|800|565", true);
    // Counts the block lines (type 20101) in the project. It serves both as the signal that the
    // drop has arrived and as the final result.
    auto blocks = [&] {
        int n = 0;
        for (int i = 0; i < p.LineCount(); ++i)
            n += p.IDIndex.GetType(i) == 20101;
        return n;
    };
    // Waits by running the event loop instead of sleeping, so that showing, scrolling and painting
    // go on meanwhile.
    auto settle = [](int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    bool ran = false;
    ui.onModal = [&](QDialog& d) {
        auto* f = dynamic_cast<qz::TFLogikGui*>(&d);
        if (!f || ran)
            return 0;
        // Set before the search for a tree item: if none is found, ran still holds and the test
        // fails on the block count instead.
        ran = true;
        f->move(0, 0);
        f->resize(1000, 700);
        f->show();
        f->activateWindow();
        settle(600);
        QTreeWidgetItem* node = nullptr;
        for (QTreeWidgetItemIterator it(f->tvElements); *it && !node; ++it)
            if ((*it)->data(0, qz::kToolWinKindRole).toInt() == 1)
                node = *it;
        if (!node)
            return 0;
        // The item must be scrolled into view first, or its rectangle could lie outside the
        // viewport and the press would miss it.
        f->tvElements->scrollToItem(node);
        settle(200);
        const QPoint from = f->tvElements->viewport()->mapToGlobal(f->tvElements->visualItemRect(node).center());
        const QPoint to = f->imgEdit->mapToGlobal(QPoint(300, 250));
        // xdotool works in screen coordinates. The short first move, 20 right and 5 down, exceeds
        // Qt's default drag distance; the pauses let the editor handle each step. From (100,200)
        // to (500,400) the pointer passes (120,205) and (300,300).
        const QString script = QString("sleep 0.3; xdotool mousemove %1 %2 mousedown 1 sleep 0.2 mousemove %3 %4 "
                                       "sleep 0.2 mousemove %5 %6 sleep 0.3 mousemove %7 %8 sleep 0.3 mouseup 1")
                                   .arg(from.x())
                                   .arg(from.y())
                                   .arg(from.x() + 20)
                                   .arg(from.y() + 5)
                                   .arg((from.x() + to.x()) / 2)
                                   .arg((from.y() + to.y()) / 2)
                                   .arg(to.x())
                                   .arg(to.y());
        // Detached, because waiting for the script here would block the event loop that has to
        // handle the drag.
        QProcess::startDetached("sh", {"-c", script});
        QElapsedTimer t;
        t.start();
        while (blocks() == 0 && t.elapsed() < 8000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        settle(300);
        f->grab().save(QString::fromStdString(std::string(out) + "/logicgui.png"));
        return 0;
    };
    qz::ShowGraphicalLogicEditor(nullptr, page);
    ASSERT_TRUE(ran);
    ASSERT_EQ(blocks(), 1);
    for (int i = 0; i < p.LineCount(); ++i)
        if (p.IDIndex.GetType(i) == 20101) {
            qz::TQz2Line l(p.GetLine(i));
            // Fields 6 and 7 hold the block's position on the page, so x may be 294 to 306 for a
            // drop at 300.
            EXPECT_NEAR(l.GetIntDef(6, 0), 300, 6);
            EXPECT_NEAR(l.GetIntDef(7, 0), 250, 6);
        }
}

} // namespace
