/*
 * Runs a Python script as a child process for the life of the object, learns its ports from the
 * lines it prints and reads the requests it saw from a log in a temporary directory. The
 * constructor blocks until the ports are known or the wait fails; a failed start shows only as
 * port 0.
 */
#pragma once
// Starts a loopback server peer (tests/peers/client_server.py unless another
// script is named) on a free port and stops it again.
#include "platform/files.h"
#include "platform/strings.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qztest {

class Peer {
public:
    explicit Peer(const std::vector<std::string>& extra = {}, const char* script = "client_server.py")
    {
        logPath_ = dir_.path().toStdString() + "/peer.log";
        QStringList args{QString(QZ_SOURCE_DIR "/tests/peers/") + script, "--log", QString::fromStdString(logPath_)};
        // Another script gets no --port and must still print a PORT line, or the wait below fails.
        if (std::string(script) == "client_server.py")
            args << "--port" << "0";
        for (const std::string& a : extra)
            args << QString::fromStdString(a);
        proc_.setProgram("python3");
        proc_.setArguments(args);
        proc_.setProcessChannelMode(QProcess::SeparateChannels);
        proc_.start();
        if (!proc_.waitForStarted(30000))
            return;
        std::string out;
        // Output comes in pieces, so the line end after the number is awaited too: "PORT 54" could
        // be the start of "PORT 54321".
        while (out.find("PORT ") == std::string::npos || out.find('\n', out.find("PORT ")) == std::string::npos
               || (wantPortal(extra) && out.find("PORTAL") == std::string::npos)) {
            if (!proc_.waitForReadyRead(30000))
                break;
            out += proc_.readAllStandardOutput().toStdString();
        }
        for (const std::string& l : qz::SplitLines(out)) {
            // The space in the prefix keeps a "PORTAL " line from matching here.
            if (qz::StartsWith(l, "PORT "))
                port = qz::ParseInt(l.substr(5)).value_or(0);
            if (qz::StartsWith(l, "CAMERA "))
                cameraPort = qz::ParseInt(l.substr(7)).value_or(0);
            if (qz::StartsWith(l, "PORTAL "))
                portalPort = qz::ParseInt(l.substr(7)).value_or(0);
        }
    }
    ~Peer()
    {
        // The child is ended before the members go, so it no longer runs when dir_ removes the
        // log's directory.
        proc_.kill();
        proc_.waitForFinished(3000);
    }
    int port = 0;
    int portalPort = 0;
    int cameraPort = 0;   // the peer's network camera
    // The peer's request log, one line per request.
    std::vector<std::string> log() const
    {
        auto t = qz::ReadFile(logPath_);
        // An unreadable log counts as empty, so count() gives 0 and has() false.
        return t ? qz::SplitLines(*t) : std::vector<std::string>{};
    }
    int count(const std::string& part) const
    {
        int n = 0;
        // Counts lines, not occurrences: a line that holds the part twice adds 1.
        for (const std::string& l : log())
            n += l.find(part) != std::string::npos;
        return n;
    }
    bool has(const std::string& line) const
    {
        for (const std::string& l : log())
            if (l == line)
                return true;
        return false;
    }
    void clearLog() { qz::WriteFileAtomic(logPath_, ""); }

private:
    static bool wantPortal(const std::vector<std::string>& a)
    {
        for (const auto& s : a)
            if (s == "--portal-port")
                return true;
        return false;
    }
    QTemporaryDir dir_;
    std::string logPath_;
    QProcess proc_;
};

} // namespace qztest
