/*
 * Brings the editor up in a fixed order and runs it until its window closes. The instance lock
 * comes first, so a second start ends with a message before anything else is loaded. Under the
 * splash follow texts, catalogues, wiring and settings, then the main window and the last project.
 * The options let a caller watch the steps, reach the window or leave out the message loop.
 */
#include "shell/startup.h"
#include "shell/globallink.h"

#include "core/app/qz2app.h"
#include "platform/instancelock.h"
#include "core/app/edition.h"
#include "forms/syncclient.h"
#include "shell/editorwiring.h"
#include "shell/formstart.h"
#include "shell/mainwindow.h"

#include <QApplication>
#include <memory>

namespace qz {

void InstallStartupWiring()
{
    // Design take-over asks through this dialog.
    InstallClientSyncDialog();
    InstallEditorWindows();
    InstallExchangeDialogs();
}

int RunEditorProgram(const std::string& argv0, const TStartupOptions& options)
{
    App().SetTitle("Tavisto 2.1");
    // Declared before the main window, which keeps a pointer to it, so on any return the lock is
    // destroyed after the window.
    InstanceLock lock(kEditorLockName);
    if (!lock.TryAcquire()) {
        // The regular loading below has not run yet, and the message needs its text.
        App().ReadLanguageFile();
        App().ShowMsg("start.msg_app_running");
        return 0;
    }
    SetEdition(EditionFromProgramPath(argv0));

    bool opened = false;
    std::unique_ptr<TFMain> main;
    {
        TFSplash splash;
        splash.show();
        auto step = [&](const std::string& text, int percent) {
            splash.SetProgress(text, percent);
            if (options.onProgress)
                options.onProgress(text, percent);
        };
        // A bare dot, since the language file is read only after this step.
        step(".", 5);
        App().ReadLanguageFile();
        step("...", 15);
        App().InitTemplatesFolder();
        step(App().GetText("start", "msg_load_settings"), 20);
        App().ReadLogicGates();
        App().ReadLogicModules();
        App().ReadDataTypes();
        InstallStartupWiring();
        step(App().GetText("start", "msg_load_settings"), 35);
        App().ResetSettingsFile();
        try {
            App().Settings.ReadFile();
        } catch (const std::exception&) {
            // An unreadable settings file leaves every setting at its default.
        }
        step(App().GetText("start", "msg_load_modules"), 45);
        main = std::make_unique<TFMain>();
        main->SetInstanceLock(&lock);
        step(App().GetText("start", "msg_load_project"), 75);
        splash.hide();
        opened = main->OpenLastProject();
    }
    if (!opened)
        return 0;
    if (options.onMainWindow)
        options.onMainWindow(*main);
    if (!options.runLoop)
        return 0;
    main->show();
    main->setAttribute(Qt::WA_QuitOnClose, true);
    const int rc = QApplication::exec();
    // Destroys the window while the lock is still held; the exit code is already saved.
    main.reset();
    return rc;
}

} // namespace qz
