// Pictures of the viewer's window, its settings dialog and the stub's
// message in build/screens/, with every named text control filled.
#include "helptest.h"

#include "forms/controls.h"
#include "help/helpsettings.h"
#include "stub/tavisto.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <filesystem>
#include <gtest/gtest.h>

using namespace qz;

namespace {

// The trailing slash is needed because Shoot appends the bare name and ".png" directly, so "hilfe"
// ends up as hilfe.png inside the folder.
const std::string kScreens = std::string(QZ_APP_DIR) + "/../screens/";

// Tries one class after another, each with its own text getter. An object of none of these classes
// gives "?", which counts as filled in Shoot's check.
QString TextOf(QObject* o)
{
    if (auto* a = qobject_cast<QAction*>(o))
        return a->text();
    if (auto* m = qobject_cast<QMenu*>(o))
        return m->title();
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(o))
        return l->text();
    return "?";
}

void Shoot(QWidget& form, const char* name)
{
    form.show();
    // Runs the pending layout and paint events, so that the picture shows the finished window.
    QApplication::processEvents();
    // Does nothing when the folder already exists, so each picture can ask for it.
    std::filesystem::create_directories(kScreens);
    EXPECT_TRUE(form.grab().save(QString::fromStdString(kScreens + name + ".png"))) << name;
    EXPECT_FALSE(form.windowTitle().trimmed().isEmpty()) << name;
    for (QObject* o : form.findChildren<QObject*>()) {
        // Qt's own parts ("qt_toolbar_ext_button") are not ours to name.
        if (o->objectName().isEmpty() || o->objectName().startsWith("qt_") || !KindTakesText(ControlKind(o)))
            continue;
        EXPECT_FALSE(TextOf(o).trimmed().isEmpty()) << name << ": " << o->objectName().toStdString();
    }
}

} // namespace

TEST(HelpScreens, ViewerSettingsAndStub)
{
    qztest::HelpFolder f;
    auto w = f.Open();
    Shoot(*w, "hilfe");
    TFHelpSettings settings(w.get());
    Shoot(settings, "hilfe_settings");

    ScriptedUi ui;
    UiScope scope(ui);
    // Must be set before RunTavisto, because the picture is taken while the message is open.
    ui.onModal = [](QDialog& d) {
        Shoot(d, "tavisto");
        return 1;
    };
    RunTavisto();
    EXPECT_EQ(ui.CountCalls("modal"), 1);
}
