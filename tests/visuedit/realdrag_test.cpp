// One real drag on the designer's canvas: the test starts an X server of its
// own (Xvfb) and runs itself there, where xdotool moves the pointer and
// holds the button as a user does.
#include "canvastest.h"

#include <QElapsedTimer>
#include <QProcess>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qztest {
namespace {

bool onPath(const char* program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// An X server on a display it finds free itself; stopped with the object.
// It writes the display's number once it takes connections.
class XServer {
public:
    XServer()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            // -noreset: the server stays as it is when its last client goes.
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                     "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        char c = 0;
        pollfd p{fds[0], POLLIN, 0};
        while (pid_ > 0 && ::poll(&p, 1, 60000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (!number.empty() && c == '\n')
            display_ = ":" + number;
    }
    ~XServer()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

class RealDragTest : public CanvasTest {};

TEST_F(RealDragTest, APointerDragMovesTheElementOnceOnRelease)
{
    if (!std::getenv("QZ_REAL_DRAG")) {
        if (!onPath("Xvfb") || !onPath("xdotool"))
            GTEST_SKIP() << "Xvfb and xdotool are needed";
        XServer x;
        ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
        QProcess self;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QZ_REAL_DRAG", "1");
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", QString::fromStdString(x.Display()));
        self.setProcessEnvironment(env);
        self.setProcessChannelMode(QProcess::MergedChannels);
        self.start(QStringLiteral("/proc/self/exe"), {QStringLiteral("--gtest_filter=RealDragTest.*")});
        ASSERT_TRUE(self.waitForFinished(120000));
        const int code = self.exitCode();
        const std::string output = self.readAll().toStdString();
        EXPECT_EQ(code, 0) << output;
        return;
    }

    const int a = Box(20, 20, 40, 30, "Alpha");
    qz::TFVisu f;
    f.Setup(page, 0);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    ASSERT_NE(f.Model().FindElement(a), nullptr);
    const QPoint at = f.imgEdit->mapToGlobal(QPoint(30, 30));
    const std::string X = std::to_string(at.x()), Y = std::to_string(at.y());
    auto to = [&](int dx, int dy) { return std::to_string(at.x() + dx) + " " + std::to_string(at.y() + dy); };
    const std::string script = "xdotool mousemove " + X + " " + Y + " sleep 0.2 mousedown 1 sleep 0.2 mousemove "
                               + to(3, 2) + " sleep 0.1 mousemove " + to(12, 8) + " sleep 0.1 mousemove " + to(20, 15)
                               + " sleep 0.2 mouseup 1 sleep 0.1";
    std::atomic<bool> done{false};
    std::atomic<int> rc{-1};
    std::thread pointer([&] {
        rc = std::system(script.c_str());
        done = true;
    });
    bool sawOutline = false;
    while (!done) {
        QTest::qWait(10);
        sawOutline = sawOutline || f.Model().moving;
    }
    pointer.join();
    ASSERT_EQ(rc, 0);
    // The release may still be on its way through a busy machine.
    QElapsedTimer waited;
    waited.start();
    while ((f.Model().moving || f.Model().FindElement(a)->left == 20) && waited.elapsed() < 20000)
        QTest::qWait(10);
    const qz::TQz2VisuItem& e = *f.Model().FindElement(a);
    EXPECT_EQ(e.left, 40);
    EXPECT_EQ(e.top, 35);
    EXPECT_EQ(qz::TQz2Line(Line(a)).GetInt(5), 40);
    EXPECT_TRUE(sawOutline);
    EXPECT_FALSE(f.Model().moving);
    EXPECT_EQ(f.DragState(), 0);
}

} // namespace
} // namespace qztest
