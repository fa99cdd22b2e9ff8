// The client viewer: logs into a server and shows its pages.
#include "client/form1.h"
#include "platform/qt/applook.h"
#include "platform/qt/qtui.h"
#include "platform/ui.h"

#include <QApplication>

int main(int argc, char** argv)
{
    qz::UseShippedFontAliases();
    QApplication app(argc, argv);
    qz::SetUpApplicationLook(app);
    qz::QtUi ui;
    qz::UiScope scope(ui);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    qz::client::TForm1 w(std::move(args), "./");
    w.show();
    return app.exec();
}
