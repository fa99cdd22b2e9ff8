// hilfe: the help viewer. Parameter 1 is the first page ("name.html#anchor").
#include "core/app/helplink.h"
#include "help/helpwindow.h"
#include "help/translng.h"
#include "platform/instancelock.h"
#include "platform/qt/applook.h"
#include "platform/qt/qtext.h"
#include "platform/qt/qtui.h"
#include "platform/strings.h"
#include "platform/udp.h"

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv)
{
    qz::UseShippedFontAliases();
    QApplication app(argc, argv);
    qz::SetUpApplicationLook(app);
    QApplication::setApplicationName(qz::kHelpTitle);
    qz::QtUi ui;
    qz::SetUi(&ui);
    std::string page;
    if (argc > 1) {
        page = qz::FromQ(QApplication::arguments().value(1));
        // A caller used to Windows command lines may still quote the name.
        if (page.size() >= 2 && page.front() == '"' && page.back() == '"')
            page = page.substr(1, page.size() - 2);
        if (!qz::IsSafeHelpPage(page))
            page.clear();
    }
    const uint16_t port = qz::HelpViewerPort();

    // A second viewer could not receive the link: the running one gets the
    // page instead.
    if (qz::IsInstanceLockHeld(qz::kHelpLockName)) {
        qz::SendUdpDatagram(0, "127.0.0.1", port,
                            qz::BuildHelpDatagram(qz::kHelpShowPage, page.empty() ? "index.html" : page));
        return 0;
    }

    qz::TFHelp w(page, port);
    // Held until the process ends: the editor tests it to know that we run.
    // Taken once the window listens, so a datagram sent on seeing the lock
    // is never lost.
    qz::InstanceLock lock(qz::kHelpLockName);
    lock.TryAcquire();
    w.show();
    return app.exec();
}
