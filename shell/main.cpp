#include "platform/qt/qtui.h"
#include "shell/mainwindow.h"

#include <QApplication>
#include <clocale>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Project data always writes numbers with '.'.
    std::setlocale(LC_NUMERIC, "C");
    qz::QtUi ui;
    qz::SetUi(&ui);
    qz::TFMainPlaceholder w;
    w.show();
    return app.exec();
}
