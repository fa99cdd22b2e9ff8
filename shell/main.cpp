#include "platform/qt/applook.h"
#include "platform/qt/qtui.h"
#include "shell/startup.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    qz::UseShippedFontAliases();
    QApplication app(argc, argv);
    qz::SetUpApplicationLook(app);
    qz::QtUi qtUi;
    // Unattended runs (tests, scripted sessions): every question gets its
    // default answer without a window and is logged on stderr.
    qz::ScriptedUi scripted;
    const bool unattended = std::getenv("QZ_UNATTENDED") != nullptr;
    qz::SetUi(unattended ? static_cast<qz::Ui*>(&scripted) : &qtUi);
    const int rc = qz::RunEditorProgram(argc > 0 ? argv[0] : "");
    if (unattended)
        for (const auto& c : scripted.calls)
            std::fprintf(stderr, "ui %s: %s\n", c.what.c_str(), c.text.c_str());
    qz::SetUi(nullptr);
    return rc;
}
