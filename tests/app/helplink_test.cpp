// The help link against real peers: a Python UDP listener, a lock held by
// another process, a stub viewer that records its arguments, and the real
// viewer.
#include "apptest.h"
#include "core/app/helplink.h"
#include "core/app/qz2app.h"
#include "platform/instancelock.h"
#include "platform/qt/qtui.h"
#include "platform/strings.h"
#include "platform/udp.h"

#include <QProcess>
#include <QThread>
#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace qz;

namespace {

// Prints one status line, "busy" or "ready <port>", then at most one result line. Port 0 lets the
// system choose a free port, which getsockname reports. The flushes matter: stdout is a pipe here,
// so without them the status line would sit in Python's buffer while the script waits for its
// datagram.
const char* kListener = R"(
import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
try:
    s.bind(('127.0.0.1', int(sys.argv[1])))
except OSError:
    print('busy', flush=True)
    sys.exit(0)
print('ready', s.getsockname()[1], flush=True)
s.settimeout(float(sys.argv[2]))
try:
    d, a = s.recvfrom(65536)
    print('got', len(d), a[0], a[1], d.hex(), flush=True)
except socket.timeout:
    print('none', flush=True)
)";

// Keeps the lock by blocking on stdin with the file still open. Mode 'a' creates a missing file
// and leaves the contents of an existing one alone.
const char* kLocker = R"(
import fcntl, sys
f = open(sys.argv[1], 'a')
fcntl.flock(f, fcntl.LOCK_EX)
print('locked', flush=True)
sys.stdin.read()
)";

// Polls in slices of 100 ms, because output may arrive with its line still incomplete. After the
// deadline it returns what has come so far, which is an empty string if nothing did.
std::string readLine(QProcess& p, int ms = 60000)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!p.canReadLine() && std::chrono::steady_clock::now() < until)
        p.waitForReadyRead(100);
    return Trim(p.readLine().toStdString());
}

// One datagram caught by Python's socket module.
class Listener {
public:
    // timeout: how long it waits for its datagram (long: a loaded machine
    // is slow, and a datagram ends the wait at once).
    explicit Listener(int port = 0, double timeout = 60)
    {
        // After "-c" and the script, the port is sys.argv[1] and the timeout in seconds is
        // sys.argv[2].
        p_.start("python3", {"-c", kListener, QString::number(port), QString::number(timeout)});
        // Waiting for the status line means the socket is bound before the constructor returns. A
        // datagram sent from then on is queued by the system even if the script has not reached
        // recvfrom yet.
        std::string line = readLine(p_);
        busy_ = line == "busy";
        // "ready 40123" gives 40123. After "busy" or no answer the port stays 0, which the tests
        // can check for.
        if (StartsWith(line, "ready "))
            port_ = *ParseInt(line.substr(6));
    }
    ~Listener() { p_.kill(); p_.waitForFinished(); }
    bool Busy() const { return busy_; }
    uint16_t Port() const { return port_; }
    // "none", or "got <len> <host> <port> <hex>".
    std::string Result() { return readLine(p_, 90000); }

private:
    QProcess p_;
    bool busy_ = false;
    uint16_t port_ = 0;
};

// The lock held by another process until the object goes.
class OtherHolder {
public:
    // The script gets the path from InstanceLockPath, so it locks the same file that an
    // InstanceLock of this name uses. Once Ok() is true, the lock is held.
    explicit OtherHolder(const std::string& name)
    {
        p_.start("python3", {"-c", kLocker, QString::fromStdString(InstanceLockPath(name))});
        ok_ = readLine(p_) == "locked";
    }
    ~OtherHolder() { Drop(); }
    bool Ok() const { return ok_; }
    // Killing the process closes its file, and the kernel drops the flock with it; the script has
    // no unlocking step of its own. The destructor comes here again after an explicit Drop, when
    // the process has already ended.
    void Drop()
    {
        p_.kill();
        p_.waitForFinished();
    }

private:
    QProcess p_;
    bool ok_ = false;
};

uint16_t FreeUdpPort() { return qztest::FreePort(SOCK_DGRAM); }

// Lower case and without separators, to match what Python's bytes.hex() prints. The loop variable
// is unsigned so that a byte such as 0xff shifts to index 15 and not to a negative one.
std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The line the listener prints for a datagram of 256 bytes sent from local port `from`. Comparing
// whole lines checks length, sender address, sender port and contents at once.
std::string Expected(uint16_t from, const std::string& datagram)
{
    return "got 256 127.0.0.1 " + std::to_string(from) + " " + Hex(datagram);
}

// The port the links of this process send from, held for the whole run.
uint16_t OwnSendingPort()
{
    // Static, so the first call reserves the port and each later call returns the same one until
    // the program ends.
    static qztest::ReservedUdpPort port;
    return port.Port();
}

// A link with its own lock name and ports, so that tests run beside a real
// viewer and beside each other.
THelpLink TestLink(uint16_t remotePort)
{
    THelpLink link;
    // The process id keeps two test runs on one machine from seeing each other's lock.
    link.Config.lockName = "[QZ3HELP]-test-" + std::to_string(::getpid());
    link.Config.remotePort = remotePort;
    link.Config.localPort = OwnSendingPort();
    return link;
}

// Checks every 20 ms, and once more after the deadline, so a condition that came true during the
// last sleep still counts.
bool WaitFor(const std::function<bool()>& condition, int ms)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

} // namespace

TEST(HelpDatagram, Layout)
{
    // The lengths sit around the limit of 255 page bytes: 254 leaves one zero at the end, 255
    // leaves none, and 300 is cut.
    struct Case { size_t length; } cases[] = {{0}, {10}, {254}, {255}, {300}};
    for (const auto& c : cases) {
        std::string page(c.length, 'p');
        std::string d = BuildHelpDatagram(kHelpShowPage, page);
        ASSERT_EQ(d.size(), 256u);
        EXPECT_EQ(uint8_t(d[0]), 1);
        size_t n = std::min<size_t>(c.length, 255);
        EXPECT_EQ(d.substr(1, n), page.substr(0, n)) << c.length;
        // With 10 characters, 1 + 10 bytes are followed by 245 zeros. With 255 or 300, n is 255
        // and substr(256) starts exactly at the end, which yields an empty string and does not
        // throw.
        EXPECT_EQ(d.substr(1 + n), std::string(255 - n, '\0')) << c.length;
    }
    std::string quit = BuildHelpDatagram(kHelpQuit);
    // The cast is needed where char is signed: there the byte 255 would compare as -1.
    EXPECT_EQ(uint8_t(quit[0]), 255);
    EXPECT_EQ(quit.substr(1), std::string(255, '\0'));
    EXPECT_EQ(HelpPageName("cobj"), "cobj.html");
    EXPECT_EQ(HelpPageName("cobj", "editCaption"), "cobj.html#editCaption");
}

TEST(HelpDatagram, WhatTheViewerTakes)
{
    std::string show = BuildHelpDatagram(1, "main.html#btnOK");
    struct Case {
        std::string data;
        // The received length is given apart from the data, so a case can report 257 bytes while
        // only 256 are in the buffer.
        size_t size;
        std::string from;
        HelpRequest::Kind kind;
        // Filled only for Show. The quit case carries "x" in its datagram, yet its page must come
        // back empty.
        std::string page;
    } cases[] = {
        {show, 256, "127.0.0.1", HelpRequest::Show, "main.html#btnOK"},
        {BuildHelpDatagram(1, std::string(255, 'a')), 256, "127.0.0.1", HelpRequest::Show, std::string(255, 'a')},
        {BuildHelpDatagram(255, "x"), 256, "127.0.0.1", HelpRequest::Quit, ""},
        {BuildHelpDatagram(2, "main.html"), 256, "127.0.0.1", HelpRequest::Ignore, ""},
        {show, 257, "127.0.0.1", HelpRequest::Ignore, ""},       // longer on the wire
        {show.substr(0, 255), 255, "127.0.0.1", HelpRequest::Ignore, ""},
        {show, 256, "10.0.0.1", HelpRequest::Ignore, ""},        // another computer
        {BuildHelpDatagram(1, "../secret.html"), 256, "127.0.0.1", HelpRequest::Ignore, ""},
        {BuildHelpDatagram(1, "a/b.html"), 256, "127.0.0.1", HelpRequest::Ignore, ""},
        {BuildHelpDatagram(1, ""), 256, "127.0.0.1", HelpRequest::Ignore, ""},
        {BuildHelpDatagram(1, "a.html#x\ny"), 256, "127.0.0.1", HelpRequest::Ignore, ""},
    };
    for (const auto& c : cases) {
        HelpRequest r = ParseHelpDatagram(c.data, c.size, c.from);
        EXPECT_EQ(r.kind, c.kind) << c.page << " " << c.size << " " << c.from;
        EXPECT_EQ(r.page, c.page);
    }
}

TEST(InstanceLock, DiesWithItsHolder)
{
    const std::string name = "[QZ3!MUTEX]-test-" + std::to_string(::getpid());
    std::string path = InstanceLockPath(name);
    ASSERT_FALSE(path.empty());
    // The brackets and the exclamation mark of the lock name must not reach the file name.
    EXPECT_EQ(FileNameOf(path).find_first_of("[]!"), std::string::npos);
    struct stat st;
    ASSERT_EQ(::stat(FolderOf(path).c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, ::getuid());

    // Two objects in one process compete like two programs would: while a holds the lock, b is
    // refused and sees it as held elsewhere, whereas a second TryAcquire on a itself succeeds.
    InstanceLock a(name), b(name);
    EXPECT_FALSE(a.IsHeldElsewhere());
    ASSERT_TRUE(a.TryAcquire());
    EXPECT_TRUE(a.TryAcquire()); // held here already
    EXPECT_FALSE(b.TryAcquire());
    EXPECT_TRUE(b.IsHeldElsewhere());
    a.Release();
    EXPECT_FALSE(b.IsHeldElsewhere());

    {
        OtherHolder other(name);
        ASSERT_TRUE(other.Ok());
        EXPECT_TRUE(IsInstanceLockHeld(name));
        EXPECT_FALSE(a.TryAcquire());
        other.Drop(); // killed, not released: the lock goes with the process
        EXPECT_TRUE(WaitFor([&] { return !IsInstanceLockHeld(name); }, 30000));
    }
    // The lock can be taken again although the killed holder left its file behind.
    EXPECT_TRUE(a.TryAcquire());
}

TEST(HelpLink, RunningViewerGetsDatagramsAndNoSecondStart)
{
    Listener show;
    ASSERT_GT(show.Port(), 0);
    THelpLink link = TestLink(show.Port());
    // Holding the lock is all it takes to pass for a running viewer; the listener only plays its
    // receiving end.
    OtherHolder viewer(link.Config.lockName);
    ASSERT_TRUE(viewer.Ok());
    ScriptedUi ui;
    // Set before the link is used, so that a program start would be recorded by the scripted
    // interface and counted below.
    UiScope scope(ui);
    EXPECT_TRUE(link.IsHelpRunning());
    link.OpenHelpPage("main.html#btnOK");
    EXPECT_EQ(show.Result(), Expected(link.Config.localPort, BuildHelpDatagram(1, "main.html#btnOK")));
    EXPECT_EQ(ui.CountCalls("program"), 0);

    // A page of 300 characters: its first 255 fill bytes 1 to 255.
    Listener follow;
    // Each listener exits after one datagram, so every step gets a new one and the link is pointed
    // at its port.
    link.Config.remotePort = follow.Port();
    // The ".html" begins at character 290, beyond the cut at 255, so the page bytes that arrive
    // are all x.
    std::string page = std::string(290, 'x') + ".html";
    link.FollowHelp(page);
    std::string got = follow.Result();
    // Put together by hand, command byte plus 255 characters, so the check does not lean on
    // BuildHelpDatagram.
    EXPECT_EQ(got, Expected(link.Config.localPort, "\x01" + page.substr(0, 255)));

    Listener quit;
    link.Config.remotePort = quit.Port();
    link.CloseHelp();
    EXPECT_EQ(quit.Result(), Expected(link.Config.localPort, BuildHelpDatagram(255)));
    EXPECT_EQ(ui.CountCalls("program"), 0);
}

TEST(HelpLink, NoViewerStartsOneWithThePageAsOneArgument)
{
    qztest::TempProgramFolder folder;
    // The stub writes its argument count and then one argument per line. It writes to a temporary
    // name and renames the file at the end, so once the .argv file exists it is complete.
    std::string stub = folder.Write("hilfe", "#!/bin/sh\n"
                                             "printf '%s\\n' \"$#\" \"$@\" > \"$0.tmp\"\n"
                                             "mv \"$0.tmp\" \"$0.argv\"\n");
    ::chmod(stub.c_str(), 0700);
    // A short wait, because this listener is expected to run into its timeout.
    Listener none(0, 1.5);
    THelpLink link = TestLink(none.Port());
    ASSERT_FALSE(link.IsHelpRunning());

    // Following the focus and closing do nothing without a viewer.
    ScriptedUi scripted;
    {
        UiScope scope(scripted);
        link.FollowHelp("main.html#a");
        link.CloseHelp();
    }
    EXPECT_EQ(scripted.calls.size(), 0u);
    // Blocks until the listener gives up, which proves that neither call above sent anything.
    EXPECT_EQ(none.Result(), "none");

    // From here the program is really started, so the scripted interface has to be out of scope
    // first.
    QtUi real;
    UiScope scope(real);
    link.OpenHelpPage("main.html#edit Name"); // a blank stays inside the one argument
    ASSERT_TRUE(WaitFor([&] { return FileExists(stub + ".argv"); }, 30000));
    // The leading 1 is the argument count; a page split at the blank would give 2.
    EXPECT_EQ(*ReadFile(stub + ".argv"), "1\nmain.html#edit Name\n");
}

TEST(HelpLink, TheApplicationObjectBuildsPageNames)
{
    Listener l;
    TQz2App app;
    app.HelpLink = TestLink(l.Port());
    // With the lock held, ShowHelp takes the datagram path and starts no program.
    OtherHolder viewer(app.HelpLink.Config.lockName);
    ASSERT_TRUE(viewer.Ok());
    ScriptedUi ui;
    UiScope scope(ui);
    app.ShowHelp("cobj", "editCaption");
    EXPECT_EQ(l.Result(), Expected(app.HelpLink.Config.localPort, BuildHelpDatagram(1, "cobj.html#editCaption")));
}

TEST(HelpLink, DefaultPortsAndLock)
{
    THelpLinkConfig c;
    EXPECT_EQ(c.lockName, "[QZ3HELP]");
    EXPECT_EQ(c.host, "127.0.0.1");
    EXPECT_EQ(c.localPort, 47002);
    EXPECT_EQ(c.remotePort, 47001);
    EXPECT_EQ(c.program, "hilfe");

    // This test needs the real default port, which another process may own, hence the skip.
    Listener l(47001);
    if (l.Busy())
        GTEST_SKIP() << "port 47001 is in use here (a help viewer runs?)";
    THelpLink link;
    ASSERT_TRUE(link.SendHelpDatagram(BuildHelpDatagram(1, "index.html")));
    EXPECT_EQ(l.Result(), Expected(47002, BuildHelpDatagram(1, "index.html")));
}

// A test session names its own viewer port (both sides read it); anything
// but a port number keeps the usual one.
TEST(HelpLink, TheViewerPortOfASession)
{
    const char* old = std::getenv("QZ_HELP_PORT");
    // A copy, because setenv and unsetenv may invalidate the pointer that getenv returned.
    // Afterwards `old` only tells whether the variable was set.
    const std::string kept = old ? old : "";
    struct Case {
        const char* value; // nullptr: not set
        uint16_t port;
    } cases[] = {{nullptr, 47001}, {"51234", 51234}, {"1", 1},      {"65535", 65535}, {"0", 47001},
                 {"65536", 47001}, {"-5", 47001},   {"12ab", 47001}, {"", 47001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            setenv("QZ_HELP_PORT", c.value, 1);
        else
            unsetenv("QZ_HELP_PORT");
        // The variable changes between cases within one process, so the port has to be read anew
        // on each call.
        EXPECT_EQ(HelpViewerPort(), c.port);
        EXPECT_EQ(THelpLinkConfig{}.remotePort, c.port);
    }
    if (old)
        setenv("QZ_HELP_PORT", kept.c_str(), 1);
    else
        unsetenv("QZ_HELP_PORT");
}

// The real viewer: holds "[QZ3HELP]" while it runs, ignores a datagram of the
// wrong length, ends on the quit datagram and saves its placement.
TEST(HelpViewer, FollowsTheLinkAndQuits)
{
    const std::string exe = std::string(QZ_APP_DIR) + "/hilfe";
    if (!FileExists(exe))
        GTEST_SKIP() << "hilfe is not built";
    qztest::TempProgramFolder folder;
    folder.Write("hlp/index.html", "<html><head><title>Inhalt</title></head><body>i</body></html>");
    folder.Write("hlp/main.html", "<html><body><a name=\"x\"></a>m</body></html>");
    folder.Write("dat/lang.xml", *ReadFile(std::string(QZ_SOURCE_DIR) + "/dist/dat/lang.xml"));
    QTemporaryDir runtime;
    QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    // Must come before systemEnvironment() below, so that the viewer and this process share the
    // same temporary runtime folder.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    const uint16_t port = FreeUdpPort();

    QProcess viewer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QZ_PROGRAM_FOLDER", QString::fromStdString(folder.Path()));
    env.insert("QZ_HELP_PORT", QString::number(port));
    viewer.setProcessEnvironment(env);
    viewer.start(QString::fromStdString(exe), {"main.html#x"});
    ASSERT_TRUE(viewer.waitForStarted());
    THelpLink link;
    link.Config.remotePort = port;
    link.Config.localPort = OwnSendingPort();
    // A datagram sent before the viewer is up would simply be lost, so wait for its lock first.
    EXPECT_TRUE(WaitFor([&] { return link.IsHelpRunning(); }, 30000));

    link.SendHelpDatagram(BuildHelpDatagram(1, "index.html"));
    // A quit command one byte short: if the length were not checked, the viewer would end here and
    // the next expectation would fail.
    link.SendHelpDatagram(BuildHelpDatagram(255).substr(0, 255)); // wrong length: ignored
    EXPECT_FALSE(viewer.waitForFinished(700));
    link.CloseHelp();
    EXPECT_TRUE(viewer.waitForFinished(30000));
    EXPECT_EQ(viewer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(viewer.exitCode(), 0);
    EXPECT_FALSE(link.IsHelpRunning());
    // Read only after the viewer has ended, since the placement is saved on the way out.
    auto settings = ReadFile(folder.Path() + "dat/help.txt");
    ASSERT_TRUE(settings);
    EXPECT_NE(settings->find("win.width="), std::string::npos);

    // A null array means the variable was not set at all, which differs from set but empty.
    if (oldRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
}
