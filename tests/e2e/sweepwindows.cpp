// The editor as main() starts it, which then opens in turn every window
// registered in its start-up wiring (edit mode) and what every registered
// picker opens (pick mode), for sweep.py to read over the accessibility bus.
// Each window shown prints one line on stdout:
//   WINDOW <seq>\t<registered name>-<window's name>\t<mode>\t<title>\t<tbOk's accessible name or "-">
// followed by one line for each text that a list, tree or line field of the
// window shows cut (unless the window is listed with its reason):
//   CUT <registered name> (<mode>)\t<control>: <text>
// and waits for a line on stdin ("next") before it is closed. Questions get
// their default answer without a window. The last line is "DONE".
#include "common/textcut.h"
#include "forms/pickers.h"
#include "platform/qt/applook.h"
#include "shell/launchers.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"
#include "platform/ui.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <cstdio>
#include <iostream>
#include <string>
#include <poll.h>
#include <unistd.h>

namespace {

// The button a user sees for tbOk: the widget, or the tool button of the action.
QWidget* tbOkWidget(QWidget& form)
{
    for (QObject* o : form.findChildren<QObject*>("tbOk")) {
        if (auto* w = qobject_cast<QWidget*>(o))
            return w;
        if (auto* a = qobject_cast<QAction*>(o))
            for (QObject* shown : a->associatedObjects())
                if (auto* b = qobject_cast<QToolButton*>(shown))
                    return b;
    }
    return nullptr;
}

std::string accessibleName(QWidget* w)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name).toStdString() : std::string();
}

std::string oneLine(std::string s)
{
    for (char& c : s)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return s.empty() ? "-" : s;
}

class SweepUi : public qz::ScriptedUi {
public:
    std::string form;
    std::string mode;
    int seq = 0;

    int ShowModal(QDialog& dialog) override
    {
        calls.push_back({"modal", dialog.windowTitle().toStdString(), {}, {}, {}});
        Present(dialog, form, mode);
        dialog.reject();
        return 0;
    }

    // Shows the window, reports it and waits for the reader.
    void Present(QWidget& window, const std::string& name, const std::string& how)
    {
        window.show();
        window.raise();
        window.activateWindow();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        QWidget* ok = tbOkWidget(window);
        const std::string shown = window.objectName().toStdString();
        std::cout << "WINDOW " << ++seq << '\t' << oneLine(shown.empty() || shown == name ? name : name + "-" + shown)
                  << '\t' << how << '\t'
                  << oneLine(window.windowTitle().toStdString()) << '\t'
                  << (ok ? oneLine(accessibleName(ok)) : std::string("-")) << std::endl;
        if (!qztest::WindowsThatMayCut().count(name))
            for (const std::string& cut : qztest::CutTexts(&window))
                std::cout << "CUT " << oneLine(name) << " (" << how << ")\t" << oneLine(cut) << std::endl;
        WaitForReader();
    }

    // Only the innermost window's wait reads the reader's answer.
    static void WaitForReader()
    {
        static int depth = 0;
        const int mine = ++depth;
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (mine != depth)
                return;
            pollfd in{STDIN_FILENO, POLLIN, 0};
            while (::poll(&in, 1, 0) > 0) {
                char c = 0;
                if (::read(STDIN_FILENO, &c, 1) != 1 || c == '\n') {
                    loop.quit();
                    return;
                }
            }
        });
        poll.start(20);
        loop.exec();
        --depth;
    }
};

} // namespace

int main(int argc, char** argv)
{
    qz::UseShippedFontAliases();
    QApplication app(argc, argv);
    qz::SetUpApplicationLook(app);
    SweepUi ui;
    qz::SetUi(&ui);
    qz::TStartupOptions options;
    options.runLoop = false;
    options.onMainWindow = [&ui](qz::TFMain& main) {
        ui.Present(main, "TFMain", "edit");
        // A window that the runner leaves open without a modal loop.
        auto leftOpen = [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != &main && w->isVisible() && w->isWindow() && !w->inherits("QMenu")) {
                    ui.Present(*w, ui.form, ui.mode);
                    w->close();
                }
        };
        // Edit mode: every registered window.
        for (const std::string& form : qz::RegisteredEditorForms()) {
            ui.form = form;
            ui.mode = "edit";
            qz::TEditorRequest request;
            request.owner = &main;
            request.form = qz::TFormName(form);
            qz::RunEditor(request);
            leftOpen();
        }
        // Pick mode: what every registered picker opens.
        for (qz::TPickerName name : qz::picker::kAll) {
            const qz::TPickFn* pick = qz::FindPicker(name);
            if (!pick)
                continue;
            ui.form = name.Str();
            ui.mode = "pick";
            std::vector<int> values(4, 0);
            (*pick)(&main, values);
            leftOpen();
        }
    };
    const int rc = qz::RunEditorProgram(argc > 0 ? argv[0] : "", options);
    std::cout << "DONE" << std::endl;
    qz::SetUi(nullptr);
    return rc;
}
