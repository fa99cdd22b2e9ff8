// The renaming stub: its one message and its exit code.
#include "platform/files.h"
#include "platform/qt/qtext.h"
#include "platform/ui.h"
#include "stub/tavisto.h"

#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qz;

TEST(Tavisto, ShowsTheFiveLinesWithoutIconAndEndsWithZero)
{
    ScriptedUi ui;
    UiScope scope(ui);
    QString text, title;
    // Starts as an icon the test does not expect, so NoIcon can only come from the box itself.
    QMessageBox::Icon icon = QMessageBox::Information;
    int buttons = 0;
    QMessageBox::StandardButtons standard;
    // Copies the values out while the box is open; they are compared after RunTavisto has
    // returned.
    ui.onModal = [&](QDialog& d) {
        auto* box = qobject_cast<QMessageBox*>(&d);
        // A dialog of another class leaves the text empty, and the text comparison below then
        // fails.
        if (!box)
            return 0;
        text = box->text();
        title = box->windowTitle();
        icon = box->icon();
        buttons = static_cast<int>(box->buttons().size());
        standard = box->standardButtons();
        return int(QMessageBox::Ok);
    };
    EXPECT_EQ(RunTavisto(), 0);
    EXPECT_EQ(ui.CountCalls("modal"), 1);
    // The adjacent literals join into one string with CR LF between the lines and none after the
    // last.
    EXPECT_EQ(text, QString::fromUtf8("Der Dateiname des QZ/VX-Tavisto hat sich geändert.\r\n"
                                      "\r\n"
                                      "Der neue Dateiname lautet:\r\n"
                                      "Torvane Larivo 2: tqztav21.exe\r\n"
                                      "Torvane Brasko: tvxtav21.exe"));
    EXPECT_EQ(title, QString("QZ/VX Tavisto 2.1"));
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    // buttons() also counts custom buttons, so one button together with the standard set Ok rules
    // out an extra one.
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(standard, QMessageBox::StandardButtons(QMessageBox::Ok));
}

TEST(Tavisto, LandsInTheProgramFolder)
{
    EXPECT_TRUE(FileExists(std::string(QZ_APP_DIR) + "/tavisto"));
    EXPECT_TRUE(FileExists(std::string(QZ_APP_DIR) + "/hilfe"));
}
