// The viewer's window: the page link, scrolling without reload, keys and
// links, the settings dialog, its texts and placement, and the second start.
#include "helptest.h"

#include "core/app/helplink.h"
#include "core/line/inifile.h"
#include "help/helpsettings.h"
#include "help/translng.h"
#include "transfer/peer.h"
#include "platform/instancelock.h"
#include "platform/qt/qtext.h"
#include "platform/udp.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qz;
using namespace qztest;

namespace {

// Sends one datagram from the given local address (the loopback net
// answers on all of 127.0.0.0/8, so 127.0.0.2 is "another computer").
void SendFrom(const char* fromHost, uint16_t port, const std::string& data)
{
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, fromHost, &a.sin_addr);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    ::sendto(fd, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    ::close(fd);
}

std::string Shown(const TFHelp& w) { return FromQ(w.WebBrowser1->toPlainText()); }

} // namespace

TEST(HelpViewer, PageLinkShowsScrollsWithoutReloadIgnoresStrangersAndQuits)
{
    HelpFolder f;
    auto w = f.Open("main.html");
    ASSERT_TRUE(w->IsListening());
    EXPECT_EQ(w->CurPage(), f.Help() + "main.html");
    EXPECT_NE(Shown(*w).find("oben"), std::string::npos);
    // The caption is the page's title and its address.
    EXPECT_EQ(FromQ(w->windowTitle()), "Hauptfenster [" + FromQ(w->WebBrowser1->source().toString()) + "]");
    EXPECT_NE(w->windowTitle().indexOf("main.html"), -1);

    // The file changes on disk: a request for another anchor only scrolls.
    f.folder.Write("hlp/main.html", "<html><body>neu geladen</body></html>");
    SendUdpDatagram(0, "127.0.0.1", f.port, BuildHelpDatagram(kHelpShowPage, "main.html#unten"));
    ASSERT_TRUE(WaitUntil([&] { return w->WebBrowser1->verticalScrollBar()->value() > 0; }));
    EXPECT_EQ(Shown(*w).find("neu geladen"), std::string::npos);
    SendUdpDatagram(0, "127.0.0.1", f.port, BuildHelpDatagram(kHelpShowPage, "main.html"));
    ASSERT_TRUE(WaitUntil([&] { return w->WebBrowser1->verticalScrollBar()->value() == 0; }));
    EXPECT_EQ(Shown(*w).find("neu geladen"), std::string::npos);

    // Wrong length, another sender, an unsafe name: nothing changes.
    const std::string index = BuildHelpDatagram(kHelpShowPage, "index.html");
    SendUdpDatagram(0, "127.0.0.1", f.port, index.substr(0, 255));
    SendUdpDatagram(0, "127.0.0.1", f.port, index + '\0');
    SendFrom("127.0.0.2", f.port, index);
    SendUdpDatagram(0, "127.0.0.1", f.port, BuildHelpDatagram(kHelpShowPage, "../dat/lang.xml"));
    SendUdpDatagram(0, "127.0.0.1", f.port, BuildHelpDatagram(kHelpQuit).substr(0, 255));
    QTest::qWait(400);
    EXPECT_EQ(w->CurPage(), f.Help() + "main.html");
    EXPECT_TRUE(w->isVisible());

    // Another page loads; 255 closes the window and saves its placement.
    SendUdpDatagram(0, "127.0.0.1", f.port, index);
    ASSERT_TRUE(WaitUntil([&] { return w->CurPage() == f.Help() + "index.html"; }));
    w->resize(640, 420);
    SendUdpDatagram(0, "127.0.0.1", f.port, BuildHelpDatagram(kHelpQuit));
    ASSERT_TRUE(WaitUntil([&] { return !w->isVisible(); }));
    TIniFile s(f.Path() + "dat/help.txt");
    s.ReadFile();
    EXPECT_EQ(s.ReadString("win.width", ""), "640");
    EXPECT_EQ(s.ReadString("win.height", ""), "420");

    // The next start takes the placement saved then.
    w.reset();
    auto again = f.Open();
    EXPECT_EQ(again->width(), 640);
    EXPECT_EQ(again->CurPage(), f.Help() + "index.html");
}

TEST(HelpViewer, ToolbarMenusKeysAndLinks)
{
    HelpFolder f;
    auto w = f.Open();
    // Texts from the language file, the window stays on top without a setting.
    EXPECT_EQ(w->btnGo->text(), QString("Suchen"));
    EXPECT_EQ(w->tbHome->text(), QString("Inhalt"));
    EXPECT_FALSE(w->mnuUpdate->text().isEmpty());
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w->mnuIndex->shortcut(), QKeySequence("Ctrl+I"));
    EXPECT_EQ(w->mnuTop->shortcut(), QKeySequence("Ctrl+T"));
    EXPECT_EQ(w->mnuClose->shortcut(), QKeySequence(Qt::Key_Escape));

    // A link inside the page, then history.back() and forward().
    emit w->WebBrowser1->anchorClicked(QUrl("main.html#unten"));
    EXPECT_EQ(w->CurPage(), f.Help() + "main.html");
    emit w->WebBrowser1->anchorClicked(QUrl("javascript:history.back()"));
    EXPECT_EQ(w->CurPage(), f.Help() + "index.html");
    emit w->WebBrowser1->anchorClicked(QUrl("javascript:history.forward()"));
    EXPECT_EQ(w->CurPage(), f.Help() + "main.html");

    // Ctrl+T goes to the top, Ctrl+I loads the index anew.
    w->ShowPage(f.Help() + "main.html#unten", false);
    ASSERT_GT(w->WebBrowser1->verticalScrollBar()->value(), 0);
    w->mnuTop->trigger();
    EXPECT_EQ(w->WebBrowser1->verticalScrollBar()->value(), 0);
    f.folder.Write("hlp/index.html", "<html><body>neuer Inhalt</body></html>");
    w->ShowPage(f.Help() + "index.html", false);
    w->tbHome->trigger();
    EXPECT_NE(Shown(*w).find("neuer Inhalt"), std::string::npos);

    // An outside address goes to the desktop's browser, never into the pane.
    ScriptedUi ui;
    UiScope scope(ui);
    emit w->WebBrowser1->anchorClicked(QUrl("https://example.org/x"));
    EXPECT_EQ(ui.CountCalls("url"), 1);
    EXPECT_EQ(w->CurPage(), f.Help() + "index.html");

    // The search field drops what would break the result page.
    w->editSearch->setFocus();
    QTest::keyClicks(w->editSearch, "a|b<c>d\"e'f");
    EXPECT_EQ(w->editSearch->text(), QString("abcdef"));

    w->mnuClose->trigger();
    EXPECT_FALSE(w->isVisible());
}

TEST(HelpViewer, SearchWritesAndShowsTheResultPage)
{
    HelpFolder f;
    auto w = f.Open();
    ScriptedUi ui;
    UiScope scope(ui);
    w->editSearch->setText("zeile 17");
    QTest::mouseClick(w->btnGo, Qt::LeftButton);
    const auto page = ReadFile(f.Help() + "hlps.html");
    ASSERT_TRUE(page);
    EXPECT_NE(page->find("<li><a href=\"" + f.Help() + "main.html\">Kein Titel vorhanden</a><br/>Gefunden in main.html</li>"),
              std::string::npos)
        << *page;
    EXPECT_NE(page->find("\"zeile 17\" wurde auf 1 Seite(n) gefunden"), std::string::npos);
    EXPECT_EQ(w->CurPage(), f.Help() + "hlps.html");
    emit w->WebBrowser1->anchorClicked(QUrl("javascript:history.back()"));
    EXPECT_EQ(w->CurPage(), f.Help() + "index.html");
    emit w->WebBrowser1->anchorClicked(QUrl("./../hlp/index.html"));
    EXPECT_EQ(w->CurPage(), f.Help() + "index.html");
    EXPECT_EQ(ui.CountCalls("message"), 0);

    // Without temp/ the search does nothing.
    std::remove((f.Help() + "hlps.html").c_str());
    ::rmdir((f.Path() + "temp").c_str());
    w->btnGoClick();
    EXPECT_FALSE(FileExists(f.Help() + "hlps.html"));
}

TEST(HelpViewer, OnlinePagesAskBeforeSearchingTheLocalOnes)
{
    HelpFolder f;
    f.folder.Write("dat/help.txt", "src.mode=1\nsrc.path=\n");
    auto w = f.Open();
    EXPECT_EQ(w->HelpBase(), ""); // bare page names
    EXPECT_EQ(w->LocalHelp(), f.Help());
    ScriptedUi ui;
    UiScope scope(ui);
    w->editSearch->setText("oben");
    ui.messageAnswers = {MsgResult::No};
    w->btnGoClick();
    EXPECT_FALSE(FileExists(f.Help() + "hlps.html"));
    ui.messageAnswers = {MsgResult::Yes};
    w->btnGoClick();
    ASSERT_EQ(ui.CountCalls("message"), 2);
    EXPECT_EQ(ui.calls[0].text, TransLng().GetText("qzhelp", "msg_sroffline"));
    const auto page = ReadFile(f.Help() + "hlps.html");
    ASSERT_TRUE(page);
    // Links point where the pages are shown from: here the bare names.
    EXPECT_NE(page->find("<li><a href=\"main.html\">"), std::string::npos);
    EXPECT_EQ(w->CurPage(), f.Help() + "hlps.html");
}

TEST(HelpViewer, SettingsDialog)
{
    HelpFolder f;
    f.folder.Write("dat/help.txt", "update.host=127.0.0.1\n");
    auto w = f.Open();
    ScriptedUi ui;
    UiScope scope(ui);
    // A missing "win.ontop" is shown unticked; OK writes "0" and reports it.
    bool ticked = true, editEnabled = true;
    QString path;
    ui.onModal = [&](QDialog& d) {
        auto* dlg = qobject_cast<TFHelpSettings*>(&d);
        ticked = dlg->cbOnTop->isChecked();
        editEnabled = dlg->editOnline->isEnabled();
        path = dlg->editOnline->text();
        EXPECT_EQ(dlg->windowTitle(), ToQ(TransLng().GetText("qzhelpset", "wincaption")));
        EXPECT_TRUE(dlg->rbOffline->isChecked());
        QTest::mouseClick(dlg->rbOnline, Qt::LeftButton);
        EXPECT_TRUE(dlg->editOnline->isEnabled());
        QTest::mouseClick(dlg->rbOffline, Qt::LeftButton);
        return 1;
    };
    w->mnuSettings->trigger();
    EXPECT_FALSE(ticked);
    EXPECT_FALSE(editEnabled);
    EXPECT_EQ(path, QString("http://127.0.0.1/qzhelp/v2_1/de/"));
    ASSERT_EQ(ui.CountCalls("message"), 1);
    EXPECT_EQ(ui.calls.back().text, TransLng().GetText("qzhelp", "msg_ontop"));

    // The same values again: no message. Cancel changes nothing.
    ui.calls.clear();
    ui.onModal = [](QDialog&) { return 1; };
    w->mnuSettings->trigger();
    EXPECT_EQ(ui.CountCalls("message"), 0);
    ui.onModal = [](QDialog& d) {
        qobject_cast<TFHelpSettings*>(&d)->cbOnTop->setChecked(true);
        return 0;
    };
    w->mnuSettings->trigger();
    EXPECT_EQ(ui.CountCalls("message"), 0);

    // Online with an address, on top: the next start uses them.
    ui.onModal = [](QDialog& d) {
        auto* dlg = qobject_cast<TFHelpSettings*>(&d);
        dlg->cbOnTop->setChecked(false);
        dlg->rbOnline->setChecked(true);
        dlg->editOnline->setText("http://127.0.0.1:9/hilfe");
        return 1;
    };
    w->mnuSettings->trigger();
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint); // only at the next start
    w->close();
    w.reset();
    auto next = f.Open();
    EXPECT_EQ(next->HelpBase(), "http://127.0.0.1:9/hilfe/");
    EXPECT_FALSE(next->windowFlags() & Qt::WindowStaysOnTopHint);
}

// The real program: a second start hands its page to the running viewer by
// datagram and ends; the viewer holds its lock while it runs.
TEST(HelpViewer, SecondStartHandsThePageOver)
{
    const std::string exe = std::string(QZ_APP_DIR) + "/hilfe";
    ASSERT_TRUE(FileExists(exe));
    HelpFolder f;
    QTemporaryDir runtime;
    const uint16_t port = FreePort(SOCK_DGRAM);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QZ_PROGRAM_FOLDER", QString::fromStdString(f.Path()));
    env.insert("QZ_HELP_PORT", QString::number(port));
    env.insert("XDG_RUNTIME_DIR", runtime.path());

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QString::fromStdString(exe), {"main.html"});
    ASSERT_TRUE(first.waitForStarted());
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    ASSERT_TRUE(WaitUntil([] { return IsInstanceLockHeld(kHelpLockName); }, 30000));

    // The first viewer's port is taken over by a listener of ours for the
    // check: stop it, hold its lock, listen on its port.
    SendUdpDatagram(0, "127.0.0.1", port, BuildHelpDatagram(kHelpQuit));
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_EQ(first.exitCode(), 0);
    InstanceLock lock(kHelpLockName);
    ASSERT_TRUE(lock.TryAcquire());
    UdpReceiver listener;
    ASSERT_TRUE(listener.Open("127.0.0.1", port));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QString::fromStdString(exe), {"\"cmd.html#cmd_3\""});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    UdpReceiver::Datagram d;
    ASSERT_TRUE(WaitUntil([&] { return listener.Receive(d); }, 5000));
    EXPECT_EQ(d.size, 256u);
    EXPECT_EQ(d.data, BuildHelpDatagram(kHelpShowPage, "cmd.html#cmd_3"));

    if (oldRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

// Online pages come over HTTP from the address of the settings; links and
// datagrams stay below it. They arrive while the window goes on.
TEST(HelpViewer, OnlinePagesFromTheWebServer)
{
    HelpServerProcess server;
    ASSERT_GT(server.Port(), 0);
    server.Put("index.html", "<html><head><title>Online</title></head><body>von fern "
                             "<a href=\"main.html\">weiter</a></body></html>");
    server.Put("main.html", "<html><body>Hauptseite online<a name=\"x\"></a></body></html>");
    HelpFolder f;
    const std::string base = "http://127.0.0.1:" + std::to_string(server.Port()) + "/qzhelp/v2_1/de";
    f.folder.Write("dat/help.txt", "src.mode=1\nsrc.path=" + base + "\n");
    auto w = f.Open();
    EXPECT_EQ(w->HelpBase(), base + "/");
    ASSERT_TRUE(WaitUntil([&] { return Shown(*w).find("von fern") != std::string::npos; }));
    EXPECT_FALSE(w->WebBrowser1->IsLoading());
    EXPECT_EQ(FromQ(w->windowTitle()), "Online [" + base + "/index.html]");
    emit w->WebBrowser1->anchorClicked(QUrl("main.html"));
    ASSERT_TRUE(WaitUntil([&] { return Shown(*w).find("Hauptseite online") != std::string::npos; }));
    SendUdpDatagram(0, "127.0.0.1", f.port, BuildHelpDatagram(kHelpShowPage, "index.html#a"));
    ASSERT_TRUE(WaitUntil([&] { return w->CurPage() == base + "/index.html"; }));
    ASSERT_TRUE(WaitUntil([&] { return Shown(*w).find("von fern") != std::string::npos; }));

    // Nothing is fetched from outside the online address.
    qz::WriteFileAtomic(server.Root() + "other.html", "fremd");
    const QUrl outside(QString::fromStdString("http://127.0.0.1:" + std::to_string(server.Port()) + "/other.html"));
    EXPECT_FALSE(w->WebBrowser1->loadResource(QTextDocument::HtmlResource, outside).isValid());
    EXPECT_FALSE(w->WebBrowser1->IsLoading());
}

// A server that drips its page a byte at a time: the window answers the
// user meanwhile, and after the page's deadline it says why the page is
// not there. Every other refusal says why as well.
TEST(HelpViewer, OnlinePageThatDoesNotComeKeepsTheWindowResponsive)
{
    struct Case {
        const char* scenario;
        const char* key;
    } cases[] = {
        {"drip", "msg_slow"},
        {"oversized", "msg_toolarge"},
        {"cut", "msg_cut"},
        {"hugeheader", "msg_bigheader"},
        {"stall", "msg_silent"},
    };
    HttpGetOptions& o = THelpBrowser::PageOptions();
    const HttpGetOptions saved = o;
    o.totalTimeoutMs = 3000;
    o.idleTimeoutMs = 2000;
    o.maxBytes = 1u << 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        PeerProcess peer("hostile_http.py", {"--scenario", c.scenario, "--size", "2097152"});
        ASSERT_GT(peer.port, 0);
        HelpFolder f;
        const std::string base = "http://127.0.0.1:" + std::to_string(peer.port) + "/hilfe";
        f.folder.Write("dat/help.txt", "src.mode=1\nsrc.path=" + base + "\n");
        const auto start = std::chrono::steady_clock::now();
        auto w = f.Open();
        if (std::string(c.scenario) == "drip") {
            // The window is up and takes typing while the page trickles in.
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(w->WebBrowser1->IsLoading());
            QTest::keyClicks(w->editSearch, "Bad ");
            w->editSearch->insert(QString::fromUtf8("Grüße €"));
            QTest::qWait(300);
            EXPECT_EQ(w->editSearch->text(), QString::fromUtf8("Bad Grüße €"));
            EXPECT_TRUE(w->WebBrowser1->IsLoading());
        }
        ASSERT_TRUE(WaitUntil([&] { return !w->WebBrowser1->IsLoading(); }, 20000));
        const std::string why = TransLng().GetText("qzhelp", c.key);
        const std::string shown = Shown(*w);
        EXPECT_NE(shown.find(why.substr(0, why.find('%'))), std::string::npos) << shown;
        EXPECT_NE(shown.find(base + "/index.html"), std::string::npos) << shown;
    }
    o = saved;
}
