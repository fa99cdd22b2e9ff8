/*
 * Sets up what the help tests run against: a temporary program folder with pages, a viewer window
 * opened on it, and a Python web server for the update and the online pages. A test prepares the
 * files first, opens the window through HelpFolder::Open, then triggers an action and lets
 * WaitUntil run the event loop until its effect shows. Messages reads back what the scripted user
 * interface recorded meanwhile. The folder and the server's files live as long as their objects,
 * so these must outlast the window using them.
 */
#pragma once
// A program folder for the viewer's window: the shipped language file, a few
// pages, temp/; the window listens on a free port.
#include "app/apptest.h"
#include "help/helpupdate.h"
#include "help/helpwindow.h"
#include "platform/strings.h"
#include "platform/ui.h"
#include "transfer/peer.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <QProcess>
#include <QTest>
#include <chrono>
#include <functional>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace qztest {

// Lets events run until the condition holds or ms have passed.
inline bool WaitUntil(const std::function<bool()>& condition, int ms = 15000)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // The condition comes before the deadline, so one that already holds returns without
        // waiting, and it gets a last look after the final wait.
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        // qWait runs the Qt event loop. A plain sleep would hold up the window's own events, and
        // the condition might never come true.
        QTest::qWait(20);
    }
}

inline std::string ReadLineOf(QProcess& p, int ms = 10000)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!p.canReadLine() && std::chrono::steady_clock::now() < until)
        p.waitForReadyRead(100);
    // After a timeout this gives the unfinished line or an empty string, so callers check the text
    // before they use it.
    return qz::Trim(p.readLine().toStdString());
}

class HelpFolder {
public:
    HelpFolder()
    {
        folder.Write("dat/lang.xml", *qz::ReadFile(std::string(QZ_SOURCE_DIR) + "/dist/dat/lang.xml"));
        folder.Write("hlp/index.html", "<html><head><title>Inhalt</title></head><body>"
                                       "<div class=\"titel\">Inhalt</div><a href=\"main.html\">Haupt</a></body></html>");
        std::string main = "<html><head><title>Hauptfenster</title></head><body><p>oben</p>";
        // The 200 paragraphs make the page taller than its window, so that a jump to "unten"
        // really moves the scroll bar.
        for (int i = 0; i < 200; ++i)
            main += "<p>Zeile " + std::to_string(i) + "</p>";
        main += "<a name=\"unten\"></a><p>unten</p></body></html>";
        folder.Write("hlp/main.html", main);
        qz::MakeFolders(folder.Path() + "temp");
    }
    std::string Path() const { return folder.Path(); }
    std::string Help() const { return folder.Path() + "hlp/"; }
    std::unique_ptr<qz::TFHelp> Open(const std::string& page = {})
    {
        // The port was free a moment ago; should another program have
        // taken it since, the next one.
        std::unique_ptr<qz::TFHelp> w;
        // The first round runs because w is still null. After 20 failed tries the last window is
        // returned although it doesn't listen, so a test that needs the port checks IsListening().
        for (int attempt = 0; attempt < 20 && (!w || !w->IsListening()); ++attempt) {
            port = FreePort(SOCK_DGRAM);
            w = std::make_unique<qz::TFHelp>(page, port);
        }
        w->show();
        return w;
    }
    TempProgramFolder folder;
    uint16_t port = 0;
};

// The messages shown so far, as "<text>".
inline std::vector<std::string> Messages(const qz::ScriptedUi& ui)
{
    std::vector<std::string> out;
    for (const auto& c : ui.calls)
        if (c.what == "message")
            out.push_back(c.text);
    return out;
}

// Serves the files below Root() until the object goes.
class HelpServerProcess {
public:
    HelpServerProcess()
    {
        p_.start(PythonProgram(), {QString(QZ_SOURCE_DIR) + "/tests/peers/help_server.py", root_.path()});
        const std::string line = ReadLineOf(p_);
        // "ready 8123" gives port 8123. With any other line port_ stays 0, which the tests take as
        // "no server".
        if (qz::StartsWith(line, "ready "))
            port_ = static_cast<uint16_t>(*qz::ParseInt(line.substr(6)));
    }
    ~HelpServerProcess()
    {
        p_.kill();
        p_.waitForFinished();
    }
    uint16_t Port() const { return port_; }
    std::string Root() const { return root_.path().toStdString() + "/"; }
    std::string Dir() const { return root_.path().toStdString() + "/qzhelp/v2_1/de/"; }
    void Put(const std::string& name, const std::string& data) const
    {
        qz::MakeFolders(Dir());
        // A failed ASSERT leaves only this function. The test that called Put runs on, though it
        // is marked as failed.
        ASSERT_TRUE(qz::WriteFileAtomic(Dir() + name, data));
    }
    // A zip written by Python's zipfile: entries name=text.
    void PutZip(const std::vector<std::pair<std::string, std::string>>& entries) const
    {
        qz::MakeFolders(Dir());
        // With -c, sys.argv[1] is the zip's path and the pairs start at index 2: name in argv[2],
        // text in argv[3]. No shell is involved, so a name like "../boese.html" arrives unchanged.
        QStringList args{"-c",
                         "import sys, zipfile\n"
                         "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                         "for i in range(2, len(sys.argv), 2): z.writestr(sys.argv[i], sys.argv[i + 1])\n"
                         "z.close()\n",
                         QString::fromStdString(Dir() + qz::kHelpPackageFile)};
        for (const auto& [n, t] : entries)
            args << QString::fromStdString(n) << QString::fromStdString(t);
        // execute() waits for Python to end, so the package is complete before the update asks for
        // it.
        ASSERT_EQ(QProcess::execute(PythonProgram(), args), 0);
    }

private:
    QTemporaryDir root_;
    QProcess p_;
    uint16_t port_ = 0;
};

} // namespace qztest
