// The client tab strip of the menu and query editors as a user meets it: the
// window shown, the strip tall enough to click, a click on the second
// client's tab and typing there change that client's text only.
#include "editors/clientpages/formquery.h"
#include "editors/clientpages/querylines.h"
#include "menutest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace qztest {
namespace {

using qz::TFMenu;

struct EditorCase {
    const char* name;
    int lineType;
    // Adds a page line; returns its ID.
    std::function<int(qz::TQz2Project&)> addPage;
    // The menu layout of the stored line.
    std::function<std::string(const std::string&)> layout;
    std::function<int(int id)> open;
};

class ClientTabsTest : public MenuTest {};

TEST_F(ClientTabsTest, AnEditOnTheSecondClientsTabLandsInTheSecondClient)
{
    AddSecondClient();
    const EditorCase cases[] = {
        {"menu", 12001,
         [](qz::TQz2Project& p) {
             int id = 0;
             p.AddLine(qz::menu::NewMenuItemLine(p, 0, 0, 1, id), true);
             return id;
         },
         [](const std::string& line) { return line; },
         [](int id) { return qz::PickMenuItem(nullptr, id, false); }},
        {"query", 12201,
         [](qz::TQz2Project& p) {
             int id = 0;
             p.AddLine(qz::MenuLayoutToQuery(qz::menu::NewMenuItemLine(p, 0, 0, 1, id), 0), true);
             return id;
         },
         [](const std::string& line) { return qz::QueryToMenuLayout(line); },
         [](int id) { return qz::PickQueryPage(nullptr, id, false); }},
    };
    for (const EditorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int page = c.addPage(p);
        auto record = [&](int slot) {
            const std::string line = p.GetLine(p.IDIndex.FindTypeID(c.lineType, page));
            return qz::menu::ReadMenuItem(c.layout(line)).clients[size_t(slot)].at(qz::menu::TClientRecord::kLineText1);
        };
        const std::string first = record(0);
        ui.onModal = [&](QDialog& d) {
            auto* f = dynamic_cast<TFMenu*>(&d);
            if (!f)
                return 0;
            f->show();
            f->tvData->setCurrentItem(NodeOf(f->tvData, page));
            QApplication::processEvents();
            QTabBar* tabs = f->tabClient;
            EXPECT_TRUE(tabs->isVisible());
            EXPECT_EQ(tabs->count(), 2);
            EXPECT_GE(tabs->height(), tabs->sizeHint().height());
            EXPECT_GT(tabs->height(), 0);
            if (tabs->count() != 2 || tabs->height() <= 0)
                return 0;
            // Each tab lies within the strip, where a click reaches it.
            for (int k = 0; k < 2; ++k)
                EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(k))) << "tab " << k;
            // "!=": each client keeps its own text.
            if (f->sbLine1->text() != "!=")
                f->sbLine1->click();
            EXPECT_EQ(f->sbLine1->text(), "!=");
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
            EXPECT_EQ(tabs->currentIndex(), 1);
            f->editText1->selectAll();
            QTest::keyClicks(f->editText1, "Zweiter Kunde ");
            // Typed as a keyboard layout sends them: a key with its text.
            for (const QChar ch : QString::fromUtf8("Ä€"))
                QTest::sendKeyEvent(QTest::Click, f->editText1, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            return 0;
        };
        c.open(page);
        // Windows-1252 bytes of the typed text.
        EXPECT_EQ(record(1), "Zweiter Kunde \xC4\x80");
        EXPECT_EQ(record(0), first);
    }
}

} // namespace
} // namespace qztest
