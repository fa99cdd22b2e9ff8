#pragma once
// Starts a peer script of tests/peers/ and reads its first line ("PORT <n>"
// or "LINK <path>"); the peer is killed when the object goes.
#include "platform/strings.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <string>
#include <vector>

namespace qztest {

// The system interpreter starts much faster than a version-manager shim.
inline QString PythonProgram()
{
    return QFile::exists("/usr/bin/python3") ? QString("/usr/bin/python3") : QString("python3");
}

class PeerProcess {
public:
    PeerProcess(const std::string& script, const std::vector<std::string>& args)
    {
        QStringList a{QString(QZ_SOURCE_DIR "/tests/peers/") + QString::fromStdString(script)};
        for (const std::string& s : args)
            a << QString::fromStdString(s);
        proc_.setProgram(PythonProgram());
        proc_.setArguments(a);
        proc_.start();
        if (!proc_.waitForStarted(5000))
            return;
        while (out_.find('\n') == std::string::npos && proc_.waitForReadyRead(10000))
            out_ += proc_.readAllStandardOutput().toStdString();
        std::string first = out_.substr(0, out_.find('\n'));
        if (qz::StartsWith(first, "PORT "))
            port = qz::ParseInt(qz::Trim(first.substr(5))).value_or(0);
        if (qz::StartsWith(first, "LINK "))
            link = qz::Trim(first.substr(5));
    }
    ~PeerProcess()
    {
        proc_.kill();
        proc_.waitForFinished(3000);
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Everything the peer printed so far (waits up to ms for it to end).
    std::string output(int ms = 0)
    {
        if (ms > 0)
            proc_.waitForFinished(ms);
        out_ += proc_.readAllStandardOutput().toStdString();
        return out_;
    }
    bool finished(int ms) { return proc_.state() == QProcess::NotRunning || proc_.waitForFinished(ms); }
    int exitCode() const { return proc_.exitCode(); }

    int port = 0;
    std::string link;

private:
    QProcess proc_;
    std::string out_;
};

} // namespace qztest
