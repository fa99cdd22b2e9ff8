// Pictures of the user editor and the PIN dialog on the demo project
// (build/screens/), with every visible text-taking control named by the
// language file.
#include "editors/clientpages/formpin.h"
#include "editors/clientpages/formquery.h"
#include "editors/clientpages/formuser.h"
#include "forms/controls.h"
#include "shell/shellfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <filesystem>

namespace qztest {
namespace {

// Visible labels, buttons and tab titles without text.
std::vector<std::string> Unnamed(QWidget* form)
{
    std::vector<std::string> out;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // Controls without an object name are passed over, since a failure could not say which
        // control it means.
        if (w->objectName().isEmpty() || !qz::KindTakesText(qz::ControlKind(w)))
            continue;
        // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is a page's
        // grandparent, not its parent.
        auto* tabs = w->parentWidget() ? qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()) : nullptr;
        QString text;
        // Tab pages are judged before the visibility test, so the titles of pages lying behind the
        // current one are checked too.
        if (tabs && tabs->indexOf(w) >= 0)
            text = tabs->tabText(tabs->indexOf(w));
        else if (!w->isVisibleTo(form))
            continue;
        else if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        else
            continue;
        // A caption of blanks alone counts as missing.
        if (text.trimmed().isEmpty())
            out.push_back(w->objectName().toStdString());
    }
    return out;
}

class UserScreensTest : public ShellTest {};

TEST_F(UserScreensTest, UserEditorAndPinDialog)
{
    ASSERT_TRUE(qz::Project().Load(Demo()));
    const int id = qz::Project().NewID();
    qz::Project().AddLine("13001|" + std::to_string(id)
                              + "|Anna|anna|Anna|Pw1|1|0|1|123|0|0|1|2|0|0|0|.|.|0|0|0|1|0|0|12345|0|0|1|1|0|0|0|0|0|0|1",
                          true);
    // AddLine returns the index of the new line, and that index, not an ID, is what the PIN dialog
    // loads below. Field 3 ties the PIN line to its user.
    const int pin = qz::Project().AddLine("13003|0|" + std::to_string(id) + "|*0815|0", true);
    const std::string screens = std::string(QZ_APP_DIR) + "/../screens/";
    std::filesystem::create_directories(screens);
    // The form is shown and its events are processed before the grab, so that the layout is done.
    // The checks are EXPECTs, so one bad form does not stop the later pictures.
    auto shoot = [&](QWidget* form, const char* name) {
        form->show();
        QApplication::processEvents();
        EXPECT_TRUE(form->grab().save(QString::fromStdString(screens + name + ".png"))) << name;
        EXPECT_FALSE(form->windowTitle().trimmed().isEmpty()) << name;
        for (const std::string& n : Unnamed(form))
            ADD_FAILURE() << name << ": no text for " << n;
        for (const std::string& f : TabOrderFaults(form))
            ADD_FAILURE() << name << ": Tab order " << f;
    };
    qz::TFBenutzer users(nullptr, {});
    users.Setup(id);
    users.resize(800, 560);
    // Unnamed skips labels and buttons on hidden pages, so each tab has to be made current once
    // for its controls to be checked.
    for (int t = 0; t < users.pcData->count(); ++t) {
        users.pcData->setCurrentIndex(t);
        // The composed name is a temporary string that lives until shoot returns, so the pointer
        // stays valid for the whole call.
        shoot(&users, t == 0 ? "user" : ("user_" + users.pcData->widget(t)->objectName().toStdString()).c_str());
    }
    qz::TFPin dialog;
    dialog.Load(pin);
    shoot(&dialog, "userpin");
    qz::TFQuery queries;
    queries.Setup(0);
    queries.resize(800, 560);
    shoot(&queries, "query");
}

} // namespace
} // namespace qztest
