// hilfe: the help viewer. Parameter 1 is the first page ("name.html#anchor").
#include "core/app/helplink.h"
#include "help/helpwindow.h"
#include "platform/instancelock.h"
#include "platform/qt/applook.h"
#include "platform/qt/qtext.h"
#include "platform/qt/qtui.h"
#include "platform/strings.h"

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    qz::SetUpApplicationLook(app);
    QApplication::setApplicationName("Hilfe");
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
    // QZ_HELP_PORT: another listening port, for tests beside a running viewer.
    uint16_t port = qz::kHelpViewerPort;
    if (const char* p = std::getenv("QZ_HELP_PORT")) {
        auto v = qz::ParseInt(p);
        if (v && *v > 0 && *v < 65536)
            port = static_cast<uint16_t>(*v);
    }

    qz::TFHelp w(page, port);
    // Held until the process ends: the editor tests it to know that we run.
    // Taken once the window listens, so a datagram sent on seeing the lock
    // is never lost.
    qz::InstanceLock lock(qz::kHelpLockName);
    if (!lock.TryAcquire())
        ui.Message(qz::MsgKind::Info, "Hilfe", "ERR"); // a second viewer runs all the same
    w.show();
    return app.exec();
}
