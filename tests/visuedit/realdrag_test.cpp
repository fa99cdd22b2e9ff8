// One real drag on the designer's canvas: the test starts an X server of its
// own (Xvfb) and runs itself there, where xdotool moves the pointer and
// holds the button as a user does.
#include "canvastest.h"

#include <QProcess>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qztest {
namespace {

bool onPath(const char* program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// An X server on a free display; stopped with the object.
class XServer {
public:
    // A high display number of our own: the low ones are busy with other
    // programs' servers here.
    explicit XServer(int number)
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
            const std::string name = ":" + std::to_string(number);
            ::execlp("Xvfb", "Xvfb", name.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                     "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        pollfd p{fds[0], POLLIN, 0};
        char buf[32] = {};
        if (pid_ > 0 && ::poll(&p, 1, 10000) == 1 && ::read(fds[0], buf, sizeof buf - 1) > 0)
            display_ = ":" + std::string(buf).substr(0, std::string(buf).find('\n'));
        ::close(fds[0]);
        // Ready once its socket takes a connection.
        if (!display_.empty()) {
            const std::string path = "/tmp/.X11-unix/X" + display_.substr(1);
            for (int k = 0; k < 100; ++k) {
                const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un addr{};
                addr.sun_family = AF_UNIX;
                std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
                const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
                ::close(s);
                if (ok)
                    return;
                ::usleep(50000);
            }
            display_.clear();
        }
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
        // Displays are shared on this machine: a server that is gone before
        // the run could connect gets one more try.
        std::string output;
        int code = -1;
        for (int attempt = 0; attempt < 3; ++attempt) {
            XServer x(300 + (::getpid() * 7 + attempt * 13) % 600);
            if (x.Display().empty())
                continue; // that display was taken
            QProcess self;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QZ_REAL_DRAG", "1");
            env.insert("QT_QPA_PLATFORM", "xcb");
            env.insert("DISPLAY", QString::fromStdString(x.Display()));
            self.setProcessEnvironment(env);
            self.setProcessChannelMode(QProcess::MergedChannels);
            self.start(QStringLiteral("/proc/self/exe"), {QStringLiteral("--gtest_filter=RealDragTest.*")});
            ASSERT_TRUE(self.waitForFinished(60000));
            code = self.exitCode();
            output = self.readAll().toStdString();
            if (output.find("could not connect to display") == std::string::npos)
                break;
            ::usleep(300000);
        }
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
    QTest::qWait(200);
    ASSERT_EQ(rc, 0);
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
