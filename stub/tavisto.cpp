#include "stub/tavisto.h"

#include "platform/qt/qtext.h"
#include "platform/ui.h"

#include <QApplication>
#include <QMessageBox>

namespace qz {

std::string TavistoText()
{
    // Windows-1252, like every text the program hands to the widgets.
    return "Der Dateiname des QZ/VX-Tavisto hat sich ge\xe4ndert.\r\n"
           "\r\n"
           "Der neue Dateiname lautet:\r\n"
           "Torvane Larivo 2: tqztav21.exe\r\n"
           "Torvane Brasko: tvxtav21.exe";
}

int RunTavisto()
{
    QMessageBox box(QMessageBox::NoIcon, ToQ(kTavistoTitle), ToQ(TavistoText()), QMessageBox::Ok);
    box.setObjectName("TavistoMessage");
    CurrentUi().ShowModal(box);
    // No window is left, so the message loop would return at once.
    QApplication::processEvents();
    return 0;
}

} // namespace qz
