// The help update against a loopback web server (Python's http.server).
#include "helptest.h"

#include "forms/progressdlg.h"
#include "help/helphttp.h"
#include "help/helpupdate.h"
#include "help/translng.h"
#include "transfer/peer.h"

#include <gtest/gtest.h>

using namespace qz;
using namespace qztest;

namespace {

// Expected messages are looked up by key, so a new wording in the language file doesn't break the
// tests.
std::string Text(const char* key) { return TransLng().GetText("qzhelp", key); }

} // namespace

class HelpUpdate : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GT(server.Port(), 0);
        // The installed version is 5, so in the tests below 6 and 7 count as newer, 5 and 4 don't.
        f.folder.Write("hlp/_version.dat", "5\r\n");
        Serve(server.Port());
    }
    // Replaces the whole settings file, so nothing set by an earlier case remains. Call it before
    // the window is opened.
    void Serve(uint16_t port)
    {
        f.folder.Write("dat/help.txt", "update.host=127.0.0.1\nupdate.port=" + std::to_string(port) + "\n");
    }
    // Runs the update, answering "msg_update" with answer; returns the
    // messages once the last one has come.
    std::vector<std::string> Run(MsgResult answer = MsgResult::Yes, size_t expected = 1)
    {
        // Open() finishes the new window before the assignment destroys the old one, so both exist
        // for a moment and can't share a port.
        w = f.Open();
        ui.messageAnswers = {answer};
        UiScope scope(ui);
        w->mnuUpdate->trigger();
        // The number of messages alone isn't enough, as a message can come while the update is
        // still busy. The result of the wait is ignored: after a timeout the caller's check of the
        // message count fails.
        WaitUntil([&] { return Messages(ui).size() >= expected && !w->IsUpdating(); });
        // Gives a surplus message time to arrive, so that a check for an exact count can notice
        // it.
        QTest::qWait(50);
        return Messages(ui);
    }
    std::string OldIndex() const { return *ReadFile(f.Help() + "index.html"); }

    // Members are destroyed in reverse order: the window goes first, while its user interface, its
    // folder and the server still exist.
    HelpServerProcess server;
    HelpFolder f;
    ScriptedUi ui;
    std::unique_ptr<TFHelp> w;
};

TEST_F(HelpUpdate, NewerVersionIsUnpackedAndShown)
{
    // The blank and the line end around the number must not matter.
    server.Put(kHelpVersionFile, " 6\n");
    // The package brings its own _version.dat, and that is how the installed version becomes 6.
    // The entry in bilder/ needs a folder that isn't there yet.
    server.PutZip({{"_version.dat", "6\r\n"}, {"index.html", "<html><body>neue Hilfe</body></html>"},
                   {"bilder/x.txt", "b"}});
    const auto msgs = Run(MsgResult::Yes, 2);
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0], Text("msg_update"));
    EXPECT_EQ(msgs[1], Text("msg_updfinish"));
    EXPECT_EQ(*ReadFile(f.Help() + "_version.dat"), "6\r\n");
    EXPECT_EQ(*ReadFile(f.Help() + "bilder/x.txt"), "b");
    EXPECT_TRUE(FileExists(f.Help() + "main.html")); // pages not in the package stay
    EXPECT_FALSE(FileExists(f.Path() + "temp/_help.zip"));
    // The step is 2 once the package is being fetched. It stays 1 when the update ends after the
    // version check, as the next two tests show.
    EXPECT_EQ(w->UpdateStep(), 2);
    // The window was opened with the old index, so the new text proves that the page was loaded
    // again after unpacking.
    EXPECT_NE(w->WebBrowser1->toPlainText().indexOf("neue Hilfe"), -1);
    EXPECT_FALSE(w->progress->isVisible());
}

TEST_F(HelpUpdate, SameOrOlderVersionIsNothingNewer)
{
    for (const char* remote : {"5", "4"}) {
        // Messages() returns everything recorded so far, so the messages of the previous round
        // would be counted again.
        ui.calls.clear();
        server.Put(kHelpVersionFile, remote);
        const auto msgs = Run();
        ASSERT_EQ(msgs.size(), 1u) << remote;
        EXPECT_EQ(msgs[0], Text("msg_nonewer"));
        EXPECT_EQ(w->LocalVersion(), 5);
        EXPECT_EQ(w->UpdateStep(), 1);
    }
}

TEST_F(HelpUpdate, AnsweringNoChangesNothing)
{
    server.Put(kHelpVersionFile, "6");
    // A package is ready on the server, so the unchanged index comes from the answer No and not
    // from a failed download.
    server.PutZip({{"index.html", "neu"}});
    const std::string before = OldIndex();
    const auto msgs = Run(MsgResult::No);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0], Text("msg_update"));
    QTest::qWait(300);
    EXPECT_EQ(Messages(ui).size(), 1u);
    EXPECT_EQ(w->UpdateStep(), 1);
    EXPECT_EQ(OldIndex(), before);
}

// Every failure gives a message and leaves the old help whole.
TEST_F(HelpUpdate, FailuresLeaveTheOldHelp)
{
    const RefusingTcpPort refusing;
    // The number of messages tells where the update stopped. A bad version ends it before the
    // question, with 1 message. A bad package comes after the question was answered with Yes, with
    // 2.
    struct Case {
        const char* what;
        std::function<void()> setUp;
        size_t messages;
        const char* last;
    } cases[] = {
        {"server down", [&] { Serve(refusing.Port()); }, 1, "msg_updfailed"},
        {"version 404", [] {}, 1, "msg_updfailed"},
        {"version no number", [&] { server.Put(kHelpVersionFile, "6a"); }, 1, "msg_updfailed"},
        {"version empty", [&] { server.Put(kHelpVersionFile, ""); }, 1, "msg_updfailed"},
        {"package 404", [&] { server.Put(kHelpVersionFile, "7"); }, 2, "msg_nofile"},
        {"package no zip", [&] { server.Put(kHelpVersionFile, "7"); server.Put(kHelpPackageFile, "kein zip"); },
         2, "msg_updbroken"},
        {"path entry", [&] { server.Put(kHelpVersionFile, "7");
                             // The good index.html stands before the bad entry. The old index must
                             // still be there afterwards, so one bad name refuses the whole
                             // package and not just that entry.
                             server.PutZip({{"index.html", "neu"}, {"../boese.html", "x"}}); },
         2, "msg_updbroken"},
        {"absolute entry", [&] { server.Put(kHelpVersionFile, "7");
                                 server.PutZip({{"index.html", "neu"}, {"/tmp/boese.html", "x"}}); },
         2, "msg_updbroken"},
    };
    const std::string before = OldIndex();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.calls.clear();
        // The files of the previous case must go, or "version 404" and "package 404" could find
        // one. Removing a file that isn't there does no harm.
        std::remove((server.Dir() + kHelpVersionFile).c_str());
        std::remove((server.Dir() + kHelpPackageFile).c_str());
        // Comes before setUp, which may point the settings elsewhere. Without it the cases after
        // "server down" would keep asking the refusing port.
        Serve(server.Port());
        c.setUp();
        const auto msgs = Run(MsgResult::Yes, c.messages);
        ASSERT_EQ(msgs.size(), c.messages);
        const std::string last = Text(c.last);
        // Compares only the part before the first placeholder, since the message has it filled in.
        // For "abc %s" the length is 6 and the % is at 4, so "abc " is compared. Without a %
        // find() gives npos, and min() takes the full length.
        EXPECT_EQ(msgs.back().substr(0, std::min(last.size(), last.find('%'))),
                  last.substr(0, std::min(last.size(), last.find('%'))));
        EXPECT_EQ(ui.calls.back().kind, MsgKind::Error);
        EXPECT_EQ(OldIndex(), before);
        EXPECT_EQ(*ReadFile(f.Help() + "_version.dat"), "5\r\n");
        // Seen from hlp/, "../boese.html" would land here in the program folder.
        EXPECT_FALSE(FileExists(f.Path() + "boese.html"));
        EXPECT_FALSE(FileExists(f.Path() + "temp/_help.zip"));
        EXPECT_FALSE(w->progress->isVisible());
    }
}

TEST_F(HelpUpdate, UnknownHostIsNamed)
{
    // The ending .invalid is reserved and never resolves, so the test needs no outside network.
    // The message must carry the host's name.
    f.folder.Write("dat/help.txt", "update.host=nirgends.invalid\n");
    const auto msgs = Run();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0], FormatText(Text("msg_invalidhost"), {"nirgends.invalid"}));
}

TEST(HelpUpdateParts, VersionsAndServerSetting)
{
    EXPECT_EQ(ParseHelpVersion(" 12\r\n"), 12);
    EXPECT_EQ(ParseHelpVersion("x"), std::nullopt);
    EXPECT_EQ(ParseHelpVersion("1.5"), std::nullopt);
    qztest::TempProgramFolder folder;
    const std::string file = folder.Path() + "v.dat";
    // A missing file and a bad one differ. No file means version 1, while a file without a usable
    // number gives the second argument, here 9.
    EXPECT_EQ(ReadLocalHelpVersion(file, 9), 1); // no file
    folder.Write("v.dat", "3\nx");
    // Only the first line counts, so the "x" below the 3 does no harm.
    EXPECT_EQ(ReadLocalHelpVersion(file, 9), 3);
    folder.Write("v.dat", "-2");
    EXPECT_EQ(ReadLocalHelpVersion(file, 9), 9);
    folder.Write("v.dat", "");
    EXPECT_EQ(ReadLocalHelpVersion(file, 9), 9);

    TIniFile s(folder.Path() + "help.txt");
    EXPECT_EQ(HelpServer(s).host, kDefaultHelpHost);
    EXPECT_EQ(HelpServer(s).port, 80);
    // 70000 is above 65535, the highest port, so the default 80 is used instead of a number cut to
    // 16 bits.
    s.WriteString("update.port", "70000");
    EXPECT_EQ(HelpServer(s).port, 80);
    s.WriteString("update.port", "8080");
    EXPECT_EQ(HelpServer(s).port, 8080);
}

TEST(HelpHttp, ReplyCutShortIsNoPackage)
{
    // A server that promises more than it sends.
    QProcess p;
    // Port 0 lets the system choose one. The server listens before it prints the port, so a
    // connection made after reading the line can't come too early. The flush is needed because
    // Python buffers output that goes to a pipe.
    p.start(PythonProgram(), {"-c", "import socket\n"
                              "s = socket.socket(); s.bind(('127.0.0.1', 0)); s.listen(1)\n"
                              "print('ready', s.getsockname()[1], flush=True)\n"
                              "c, _ = s.accept(); c.recv(1000)\n"
                              "c.sendall(b'HTTP/1.0 200 OK\\r\\nContent-Length: 100\\r\\n\\r\\nshort'); c.close()\n"});
    const std::string line = ReadLineOf(p);
    ASSERT_TRUE(StartsWith(line, "ready "));
    std::vector<uint64_t> seen;
    HttpGetOptions o;
    // Packs both values into one number: 5 bytes received of 100 announced give 5 * 1000 + 100 =
    // 5100. This stays unambiguous while the total is below 1000.
    o.progress = [&](uint64_t r, uint64_t t) { seen.push_back(r * 1000 + t); };
    const HttpGetResult r = HttpGet("127.0.0.1", static_cast<uint16_t>(*ParseInt(line.substr(6))), "/x", o);
    EXPECT_EQ(r.status, HttpGetResult::Failed);
    // The code is 200 although the reply failed, as the header came through whole. Callers must go
    // by status and not by code.
    EXPECT_EQ(r.code, 200);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 5u * 1000 + 100);
    p.waitForFinished();
}

// Replies that break their limits, straight from the reader: each refused
// within its deadline with its reason, none kept as a body.
TEST(HelpHttp, HostileRepliesAreRefusedWithTheirReason)
{
    struct Case {
        const char* scenario;
        HttpGetResult::Refusal refusal;
    } cases[] = {
        {"oversized", HttpGetResult::TooLarge},
        {"endless", HttpGetResult::TooLarge},
        {"hugeheader", HttpGetResult::HeaderLarge},
        {"cut", HttpGetResult::Cut},
        {"stall", HttpGetResult::Silent},
        {"drip", HttpGetResult::TooSlow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        PeerProcess peer("hostile_http.py", {"--scenario", c.scenario, "--size", "4194304"});
        ASSERT_GT(peer.port, 0);
        HttpGetOptions o;
        o.maxBytes = 1u << 20;
        // The total limit has to be longer than the idle limit. "stall" then runs into the 1000 ms
        // of silence first, while "drip" keeps sending and is stopped only by the 1500 ms in all.
        o.totalTimeoutMs = 1500;
        o.idleTimeoutMs = 1000;
        // Stays 0 unless progress reports a total, which lets the "oversized" case show that no
        // such report came.
        uint64_t announced = 0;
        o.progress = [&](uint64_t, uint64_t total) { announced = total; };
        const auto start = std::chrono::steady_clock::now();
        const HttpGetResult r = HttpGet("127.0.0.1", static_cast<uint16_t>(peer.port), "/x", o);
        // A generous bound that only catches a hang. The limits proper are 1 and 1.5 seconds.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        EXPECT_EQ(r.status, HttpGetResult::Failed);
        EXPECT_EQ(r.refusal, c.refusal);
        EXPECT_TRUE(r.body.empty());
        // The announced 4 GB are refused before any of their bytes is read.
        if (std::string(c.scenario) == "oversized") {
            EXPECT_EQ(announced, 0u);
        }
    }
}

// The update says why a reply was refused; the old help stays.
TEST_F(HelpUpdate, RefusedRepliesSayWhy)
{
    // arg is the limit named in the message. Times appear in whole seconds and are not cut off:
    // the 700 ms set below give "1" and the 1500 ms give "2".
    struct Case {
        const char* scenario;
        const char* key;
        std::string arg;
    } cases[] = {
        {"oversized", "msg_toolarge", "4096"}, // a version is one number
        {"hugeheader", "msg_bigheader", "16384"}, // the header's cap, not the body's
        {"cut", "msg_cut", ""},
        {"stall", "msg_silent", "1"},
        {"drip", "msg_slow", "2"},
    };
    // A reference to options shared by all updates, so the short limits would also reach later
    // tests if they weren't put back at the end.
    HttpGetOptions& o = HelpUpdateOptions();
    const HttpGetOptions saved = o;
    o.totalTimeoutMs = 1500;
    o.idleTimeoutMs = 700;
    const std::string before = OldIndex();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        PeerProcess peer("hostile_http.py", {"--scenario", c.scenario});
        ASSERT_GT(peer.port, 0);
        ui.calls.clear();
        Serve(static_cast<uint16_t>(peer.port));
        // The reply is refused while the version is fetched, before the question is asked. So
        // there is one message and the Yes goes unused.
        const auto msgs = Run(MsgResult::Yes, 1);
        ASSERT_EQ(msgs.size(), 1u);
        EXPECT_EQ(msgs[0], FormatText(Text(c.key), {c.arg}));
        EXPECT_EQ(ui.calls.back().kind, MsgKind::Error);
        EXPECT_EQ(OldIndex(), before);
    }
    o = saved;
}

// A package that comes a byte every half second: the window stays usable,
// Cancel on the progress window (or Escape there) ends the download at
// once, nothing more is said and the installed help is whole, byte for byte.
TEST_F(HelpUpdate, CancelEndsADrippingDownloadAndKeepsTheHelp)
{
    // The lambdas capture by reference and look up w when called, so they reach the window opened
    // later in the loop.
    struct Case {
        const char* how;
        std::function<void()> cancel;
    } cases[] = {
        {"Abbrechen", [&] { QTest::mouseClick(w->btnCancel, Qt::LeftButton); }},
        {"Escape", [&] { QTest::keyClick(w->progress, Qt::Key_Escape); }},
    };
    server.Put(kHelpVersionFile, "6");
    server.PutZip({{"_version.dat", "6\r\n"}, {"index.html", "<html><body>neue Hilfe für 5 €</body></html>"}});
    // Serves the same files as the normal server and slows down only the package, so the version
    // check passes quickly and the cancel meets the package download.
    PeerProcess drip("help_drip.py", {"--root", server.Root(), "--drip", kHelpPackageFile, "--interval", "0.5"});
    ASSERT_GT(drip.port, 0);
    Serve(static_cast<uint16_t>(drip.port));
    const std::vector<std::string> pages{"index.html", "main.html", "_version.dat"};
    std::vector<std::string> before;
    for (const std::string& p : pages)
        before.push_back(*ReadFile(f.Help() + p));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ui.calls.clear();
        // Run() would wait for the update to end, but this test has to act in the middle of it, so
        // it does the same steps itself.
        w = f.Open();
        ui.messageAnswers = {MsgResult::Yes};
        UiScope scope(ui);
        w->mnuUpdate->trigger();
        // A value above 0 means that bytes have arrived, so the cancel hits a running transfer and
        // not just the connecting.
        ASSERT_TRUE(WaitUntil([&] { return w->progress->isVisible() && w->progress->pbDel->value() > 0; }));
        EXPECT_EQ(w->UpdateStep(), 2);
        // The progress window as the user sees it, with its button.
        EXPECT_TRUE(w->btnCancel->isVisible());
        EXPECT_EQ(w->btnCancel->text(), QString::fromUtf8("Abbrechen"));
        EXPECT_TRUE(QRect(0, 0, 1600, 1000).contains(w->progress->frameGeometry()));
        EXPECT_TRUE(w->progress->rect().contains(w->btnCancel->geometry()));
        // The viewer takes typing while the package drips.
        w->editSearch->clear();
        QTest::keyClicks(w->editSearch, "Bad ");
        // Inserted as text because keyClicks works with Latin-1 characters, and the euro sign
        // isn't one.
        w->editSearch->insert(QString::fromUtf8("Grüße €"));
        EXPECT_EQ(w->editSearch->text(), QString::fromUtf8("Bad Grüße €"));
        EXPECT_TRUE(w->IsUpdating());

        const auto start = std::chrono::steady_clock::now();
        c.cancel();
        // Checked before any further events run, so the progress window must hide within the click
        // or key press itself. The end of the update may take a few events more.
        EXPECT_FALSE(w->progress->isVisible());
        ASSERT_TRUE(WaitUntil([&] { return !w->IsUpdating(); }, 1000));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        // Leaves time for a late failure message. The only one allowed is the question from the
        // start, since the user ended the download on purpose.
        QTest::qWait(300);
        EXPECT_EQ(Messages(ui), std::vector<std::string>{Text("msg_update")});
        for (size_t i = 0; i < pages.size(); ++i)
            EXPECT_EQ(*ReadFile(f.Help() + pages[i]), before[i]) << pages[i];
        EXPECT_FALSE(FileExists(f.Path() + "temp/_help.zip"));
        EXPECT_EQ(w->WebBrowser1->toPlainText().indexOf("neue Hilfe"), -1);
    }
}
