// tavisto: names the editor's new file names and ends. Parameters are ignored.
#include "platform/qt/qtext.h"
#include "platform/qt/qtui.h"
#include "stub/tavisto.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(qz::ToQ(qz::kTavistoTitle));
    qz::QtUi ui;
    qz::SetUi(&ui);
    return qz::RunTavisto();
}
