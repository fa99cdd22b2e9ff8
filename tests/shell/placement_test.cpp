// Window placement as a user finds it again: the detail pane of every window
// with a tree beside it comes back as wide as it was, also after closing with
// a folder selected or a stored width that left it no room; a window opens
// from the size its layout gives it, inside its screen.
#include "core/app/qz2app.h"
#include "forms/treehelpers.h"
#include "shell/launchers.h"
#include "shell/mainwindow.h"
#include "shellfixture.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace qztest {
namespace {

class PlacementTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(qz::Project().Load(Demo()));
    }

    // Opens form through its runner; body runs on the shown window.
    void Open(const std::string& form, const std::function<void(QDialog&)>& body)
    {
        ui.onModal = [&](QDialog& d) {
            d.show();
            QApplication::processEvents();
            body(d);
            return 0;
        };
        qz::TEditorRequest r;
        r.form = qz::TFormName(form);
        qz::RunEditor(r);
        ui.onModal = nullptr;
    }
};

// The tree and the pane beside it, when the window has them.
struct Panes {
    QTreeWidget* tree = nullptr;
    QWidget* pane = nullptr;
};

Panes PanesOf(QWidget& form)
{
    auto* tree = form.findChild<QTreeWidget*>("tvData");
    auto* splitter = tree ? qobject_cast<QSplitter*>(tree->parentWidget()) : nullptr;
    if (!splitter || splitter->count() < 2)
        return {};
    const int i = splitter->indexOf(tree);
    return {tree, splitter->widget(i + 1 < splitter->count() ? i + 1 : i - 1)};
}

QTreeWidgetItem* FirstObject(QTreeWidget* tree)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (qz::NodeItem(*it))
            return *it;
    return nullptr;
}

// An object node of the demo project, nullptr when it has none.
QTreeWidgetItem* SomeObject(QWidget&, QTreeWidget* tree) { return FirstObject(tree); }

// Where a node stands: its row under each of its parents, top first.
std::vector<int> RowPath(const QTreeWidgetItem* node)
{
    std::vector<int> rows;
    for (; node; node = node->parent())
        rows.insert(rows.begin(), node->parent() ? node->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(node))
                                                 : node->treeWidget()->indexOfTopLevelItem(
                                                       const_cast<QTreeWidgetItem*>(node)));
    return rows;
}

QTreeWidgetItem* NodeAt(QTreeWidget* tree, const std::vector<int>& rows)
{
    QTreeWidgetItem* node = nullptr;
    for (int row : rows)
        node = node ? node->child(row) : tree->topLevelItem(row);
    return node;
}

TEST_F(PlacementTest, EveryDetailPaneComesBackAsWideAsItWasAfterClosingOnAFolder)
{
    int compared = 0;
    for (const std::string& form : qz::RegisteredEditorForms()) {
        SCOPED_TRACE(form);
        std::vector<int> rows;
        std::string caption;
        int width = -1;
        bool hasPanes = false;
        Open(form, [&](QDialog& d) {
            Panes p = PanesOf(d);
            if (!p.tree)
                return;
            QTreeWidgetItem* object = SomeObject(d, p.tree);
            if (!object)
                return;
            hasPanes = true;
            p.tree->setCurrentItem(object);
            QApplication::processEvents();
            rows = RowPath(object);
            caption = object->text(0).toStdString();
            width = p.pane->isVisible() ? p.pane->width() : 0;
            EXPECT_GT(width, 0) << "the detail pane of an object";
            // Closed with the root, a folder, selected: the pane is hidden.
            p.tree->setCurrentItem(qz::TreeRoot(p.tree));
            QApplication::processEvents();
        });
        if (!hasPanes)
            continue;
        Open(form, [&](QDialog& d) {
            Panes p = PanesOf(d);
            // A tree of fixed outputs builds its nodes anew: nothing to compare.
            QTreeWidgetItem* object = NodeAt(p.tree, rows);
            if (!object || object->text(0).toStdString() != caption)
                return;
            ++compared;
            p.tree->setCurrentItem(object);
            QApplication::processEvents();
            EXPECT_TRUE(p.pane->isVisible());
            EXPECT_NEAR(p.pane->width(), width, 2);
        });
    }
    // The list editors of the wiring: scenes, sequences, the message and
    // archive editors and more.
    EXPECT_GE(compared, 5);
    std::cout << compared << " windows compared\n";
}

TEST_F(PlacementTest, AStoredTreeWidthLeavesThePaneRoomAndTheResetForgetsIt)
{
    qz::TFMain main;
    // Each window with objects stores its tree width on closing.
    std::vector<std::string> forms;
    for (const std::string& form : qz::RegisteredEditorForms())
        Open(form, [&](QDialog& d) {
            Panes p = PanesOf(d);
            if (p.tree && SomeObject(d, p.tree))
                forms.push_back(form);
        });
    ASSERT_FALSE(forms.empty());
    // The whole width stored as the tree's, as an older version did.
    for (const std::string& line : std::vector<std::string>(qz::App().Settings.Lines())) {
        const std::string key = line.substr(0, line.find('='));
        if (key.size() > 5 && key.ends_with(".tree"))
            qz::App().Settings.WriteInteger(key, 5000);
    }
    for (const std::string& form : forms) {
        SCOPED_TRACE(form);
        Open(form, [&](QDialog& d) {
            Panes p = PanesOf(d);
            p.tree->setCurrentItem(SomeObject(d, p.tree));
            QApplication::processEvents();
            EXPECT_TRUE(p.pane->isVisible());
            EXPECT_GE(p.pane->width(), p.pane->minimumSizeHint().width());
            EXPECT_GE(p.pane->width(), d.width() / 5);
        });
    }
    qz::App().Settings.WriteInteger("scene.tree", 5000);
    qz::App().Settings.WriteInteger("main.outbar.width", 900);
    main.mnuDelWinPos->trigger();
    EXPECT_EQ(qz::App().Settings.FindKey("scene.tree"), -1);
    EXPECT_EQ(qz::App().Settings.FindKey("main.outbar.width"), -1);
}

// Every control of a window inside it.
void ExpectInsideWindow(QWidget& form)
{
    for (QWidget* w : form.findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != &form || w->objectName().isEmpty()
            || w->objectName().startsWith("qt_"))
            continue;
        // Inside a scrolled area the user scrolls to it.
        bool scrolled = false;
        for (QWidget* a = w->parentWidget(); a && a != &form; a = a->parentWidget())
            scrolled = scrolled || qobject_cast<QScrollArea*>(a);
        if (scrolled)
            continue;
        const QRect r(w->mapTo(&form, QPoint(0, 0)), w->size());
        EXPECT_TRUE(form.rect().contains(r)) << w->objectName().toStdString() << " at " << r.x() << "," << r.y()
                                             << " " << r.width() << "x" << r.height();
    }
}

TEST_F(PlacementTest, WindowsOpenCentredOnTheirLaidOutSize)
{
    // The IP windows size themselves by their layout only.
    for (const char* form : {"TFIPSenden", "TFIPBi", "TFTexte"}) {
        SCOPED_TRACE(form);
        bool opened = false;
        Open(form, [&](QDialog& d) {
            opened = true;
            EXPECT_GE(d.width(), d.minimumSizeHint().width());
            EXPECT_GE(d.height(), d.minimumSizeHint().height());
            const QRect screen = d.screen()->availableGeometry();
            if (d.width() < screen.width() && d.height() < screen.height()) {
                EXPECT_NEAR(d.x(), screen.x() + (screen.width() - d.width()) / 2, 1);
                EXPECT_NEAR(d.y(), screen.y() + (screen.height() - d.height()) / 2, 1);
            }
            ExpectInsideWindow(d);
        });
        EXPECT_TRUE(opened);
    }
}

TEST_F(PlacementTest, EveryTabOfTheTextListsShowsWhole)
{
    Open("TFTexte", [&](QDialog& d) {
        auto* tabs = d.findChild<QTabBar*>("tcData");
        ASSERT_TRUE(tabs);
        EXPECT_EQ(tabs->count(), 8);
        for (int k = 0; k < tabs->count(); ++k) {
            EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(k))) << "tab " << k;
            const QString text = tabs->tabText(k);
            EXPECT_GE(tabs->tabRect(k).width(), tabs->fontMetrics().horizontalAdvance(text)) << "tab " << k;
        }
    });
}

TEST_F(PlacementTest, EveryProjectSettingsPageIsReachable)
{
    Open("TFProject", [&](QDialog& d) {
        auto* tree = d.findChild<QTreeWidget*>("tvData");
        auto* scroll = d.findChild<QScrollArea*>();
        ASSERT_TRUE(tree);
        ASSERT_TRUE(scroll);
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            tree->setCurrentItem(*it);
            QApplication::processEvents();
            SCOPED_TRACE((*it)->text(0).toStdString());
            // What the page holds below the window's edge the scroll bar reaches.
            QWidget* page = scroll->widget();
            const int below = page->height() - scroll->viewport()->height();
            if (below > 0) {
                EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
                EXPECT_GE(scroll->verticalScrollBar()->maximum(), below);
            }
            ExpectInsideWindow(d);
        }
    });
}

} // namespace
} // namespace qztest
