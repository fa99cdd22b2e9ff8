// The element library: the tree of the design's looks, the preview and the
// drop of each look kind onto the canvas.
#include "canvastest.h"
#include "editors/visu/formoptik.h"
#include "editors/visu/imagemanager.h"
#include "editors/visu/picture.h"
#include "editors/visu/visulauncher.h"
#include "forms/toolbarcontrol.h"
#include "forms/treehelpers.h"
#include "platform/files.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTreeWidgetItemIterator>

namespace qztest {
namespace {

using qz::TFVisu;

class LibraryTest : public CanvasTest {
public:
    // The node of a caption path below the root ("Symbole/Texte/Ein/Aus" style
    // captions are given one by one).
    static QTreeWidgetItem* Node(TFVisu& f, std::initializer_list<const char*> path)
    {
        QTreeWidgetItem* n = f.tvElements->topLevelItem(0);
        for (const char* caption : path) {
            QTreeWidgetItem* next = nullptr;
            for (int k = 0; n && k < n->childCount() && !next; ++k)
                if (n->child(k)->text(0) == QString::fromUtf8(caption))
                    next = n->child(k);
            n = next;
        }
        return n;
    }
    static std::vector<std::string> Children(QTreeWidgetItem* n)
    {
        std::vector<std::string> out;
        for (int k = 0; n && k < n->childCount(); ++k)
            out.push_back(n->child(k)->text(0).toStdString());
        return out;
    }
    static bool Drop(TFVisu& f, QPoint at)
    {
        QMimeData mime;
        mime.setData(TFVisu::kLookMime, "1");
        // As a drag does it: the enter makes the canvas the drop's target.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(f.imgEdit, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(f.imgEdit, &drop);
        return drop.isAccepted();
    }
    // The size a dropped icon takes: its picture's, else 20 x 20.
    std::pair<int, int> IconSize(const std::string& file)
    {
        QImage picture;
        std::string error;
        const std::string path = p.ClientPath({client, "ico", file});
        if (qz::FileExists(path) && qz::visu::LoadPicture(path, picture, error))
            return {picture.width(), picture.height()};
        return {20, 20};
    }
};

TEST_F(LibraryTest, GroupsLooksByKindAndFolderAndSortsFoldersFirst)
{
    for (const char* path : {"Bib\\Innen\\Cee", "Bib\\Dee", "bib\\Eee", "Bib\\aaa"})
        p.AddLine(std::string("17301|") + Id(p.NewID()) + "|" + client + "|" + path + "|K" + Id(p.LastID) + "|x.gif|image/gif",
                  true);
    RunCanvas([&](TFVisu& f) {
        QTreeWidgetItem* root = f.tvElements->topLevelItem(0);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(Children(root), (std::vector<std::string>{"Symbole", "Dynamische Symbole", "Dynamische Texte",
                                                            "Dynamische Felder"}));
        // Folders first, then looks, case ignored; folders differing in case stay two.
        const std::vector<std::string> icons = Children(Node(f, {"Symbole"}));
        ASSERT_GE(icons.size(), 3u);
        EXPECT_EQ(icons[0], "Bib");
        EXPECT_EQ(icons[1], "bib");
        EXPECT_EQ(Children(Node(f, {"Symbole", "Bib"})), (std::vector<std::string>{"Innen", "aaa", "Dee"}));
        EXPECT_EQ(Children(Node(f, {"Symbole", "Bib", "Innen"})), (std::vector<std::string>{"Cee"}));
        EXPECT_EQ(Children(Node(f, {"Dynamische Texte"})), (std::vector<std::string>{"Texte", "14-Byte Text"}));

        // The preview: none for a folder, the text for a dynamic text.
        f.tvElements->setCurrentItem(Node(f, {"Dynamische Texte"}));
        EXPECT_EQ(f.lblPrevText->text().toStdString(), "Keine Vorschau!");
        f.tvElements->setCurrentItem(Node(f, {"Dynamische Texte", "Texte", "Ein/Aus"}));
        EXPECT_EQ(f.lblPrevText->text().toStdString(), p.GetDynText(30, 0));
        EXPECT_FALSE(f.lblPrevText->isHidden());

        // A look deleted meanwhile: no preview, and a drop makes nothing.
        p.DeleteLine(p.IDIndex.FindTypeID(17401, 34), true);
        f.tvElements->setCurrentItem(Node(f, {"Dynamische Felder", "Felder", "Zustand"}));
        EXPECT_TRUE(f.lblPrevText->isHidden());
        EXPECT_TRUE(f.imgPrev->isHidden());
        const std::vector<std::string> before = Snapshot();
        Drop(f, QPoint(10, 10));
        EXPECT_EQ(Snapshot(), before);
        // Refresh shows the library as the project has it now.
        f.mnuRefresh->trigger();
        EXPECT_EQ(Node(f, {"Dynamische Felder", "Felder"}), nullptr);
    });
}

TEST_F(LibraryTest, ADropOfEachLookKindMakesItsElementLine)
{
    RunCanvas([&](TFVisu& f) {
        const int font = p.GetDefaultFontID(0);
        struct Case {
            std::initializer_list<const char*> node;
            QPoint at;
            bool dialog;
            std::function<std::string(int id)> line;
            // A dynamic look needs a value source before the dialog takes OK: refused
            // here, the new line goes again.
            bool made = true;
        };
        const std::pair<int, int> icon = IconSize("lamp_off.gif"), dynamic = IconSize(p.GetDynIconFile(32));
        const int iw = icon.first, ih = icon.second, dw = dynamic.first, dh = dynamic.second;
        const Case cases[] = {
            {{"Symbole", "Symbole", "Lampe aus"}, {10, 20}, false,
             [&](int id) { return "18002|" + Id(id) + "|" + Id(page) + "|S|10|20|0|0|0|0|8|1|1|" + Id(iw) + "|" + Id(ih); }},
            {{"Dynamische Symbole", "Symbole", "Lampe"}, {30, 40}, true,
             [&](int id) { return "18002|" + Id(id) + "|" + Id(page) + "|S|30|40|0|0|0|1|32|1|1|" + Id(dw) + "|" + Id(dh); },
             false},
            {{"Dynamische Texte", "Texte", "Ein/Aus"}, {50, 60}, true,
             [&](int id) { return "18005|" + Id(id) + "|" + Id(page) + "|T|50|60|120|20|0|0|0|1||30|" + Id(font) + "|0|0|0|-1|1"; },
             false},
            {{"Dynamische Felder", "Felder", "Zustand"}, {70, 80}, true,
             [&](int id) { return "18006|" + Id(id) + "|" + Id(page) + "|B|70|80|75|75|0|0|0|1|34||1"; },
             false},
        };
        for (const Case& c : cases) {
            QTreeWidgetItem* n = Node(f, c.node);
            ASSERT_NE(n, nullptr) << *c.node.begin();
            f.tvElements->setCurrentItem(n);
            const int before = dialogs;
            const int id = p.LastID + 1;
            EXPECT_TRUE(Drop(f, c.at));
            EXPECT_EQ(dialogs - before, c.dialog ? 1 : 0) << *c.node.begin();
            if (c.dialog)
                EXPECT_EQ(dialogLines.back(), c.line(id));
            else
                EXPECT_EQ(Line(id), c.line(id));
            const qz::TQz2VisuItem* e = f.Model().FindElement(id);
            if (!c.made) {
                EXPECT_EQ(e, nullptr);
                EXPECT_EQ(Line(id), "");
                continue;
            }
            ASSERT_NE(e, nullptr) << *c.node.begin();
            EXPECT_TRUE(e->selected);
            EXPECT_EQ(f.Tool(), 1);
        }

        // Cancelling the dialog of a dropped dynamic icon leaves the page as it was.
        confirmDialogs = false;
        const std::vector<std::string> before = Snapshot();
        f.tvElements->setCurrentItem(Node(f, {"Dynamische Symbole", "Symbole", "Lampe"}));
        Drop(f, QPoint(5, 5));
        EXPECT_EQ(Snapshot(), before);
        // A group node is no look: the drop is refused.
        f.tvElements->setCurrentItem(Node(f, {"Symbole"}));
        EXPECT_FALSE(Drop(f, QPoint(5, 5)));
    });
}

// What one edit entry of the library's popup opened.
struct TEditorSeen {
    std::string form;
    bool shown = false, onScreen = false, pickButton = false, closedByDoubleClick = false;
    int nested = 0; // dialogs the editor opened on a double click
};

// A double click as the window system delivers it: press, release, then the
// second press followed by the double-click event.
void DoubleClick(QWidget* w, QPoint at)
{
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                    Qt::LeftButton, {});
    QApplication::sendEvent(w, &dbl);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

// A double click on the first item node of the tree (a look or a picture).
bool DoubleClickFirstItem(QTreeWidget* tree)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (!qz::NodeItem(*it))
            continue;
        tree->scrollToItem(*it);
        tree->setCurrentItem(*it);
        DoubleClick(tree->viewport(), tree->visualItemRect(*it).center());
        return true;
    }
    return false;
}

TEST_F(LibraryTest, TheEditEntriesOpenTheLookAndIconEditorsToEdit)
{
    // The wiring's launchers, not the pickers.
    const qz::TVisuLaunchers& l = qz::VisuLaunchers();
    EXPECT_TRUE(l.editIcons && l.editDynamicIcons && l.editDynamicTexts && l.editDynamicBoxes);
    std::vector<TEditorSeen> seen;
    int depth = 0;
    nested = [&](QDialog& d) {
        if (depth > 0) {
            ++seen.back().nested; // the condition dialog on the row: cancelled
            return 0;
        }
        ++depth;
        TEditorSeen s;
        s.form = dynamic_cast<qz::TFOptik*>(&d) ? "TFOptik" : dynamic_cast<qz::TFImage*>(&d) ? "TFImage" : "other";
        d.show();
        s.shown = d.isVisible();
        s.onScreen = QRect(0, 0, 1600, 1000).contains(d.frameGeometry());
        for (const QAbstractButton* b : d.findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text().contains(QString::fromUtf8("\u00dcbernehmen")))
                s.pickButton = true;
        seen.push_back(s);
        if (auto* o = dynamic_cast<qz::TFOptik*>(&d)) {
            s.pickButton = s.pickButton || qz::ToolBarControlShown(o->tbOk);
            EXPECT_TRUE(DoubleClickFirstItem(o->tvData)) << s.form;
            seen.back().closedByDoubleClick = !o->isVisible() || o->Confirmed();
            // A double click on a condition row edits it.
            for (QTreeWidget* list : {o->lvText, o->lvIcon, o->lvBox})
                if (list->isVisible() && list->topLevelItemCount() > 0) {
                    QTreeWidgetItem* row = list->topLevelItem(0);
                    list->setCurrentItem(row);
                    DoubleClick(list->viewport(), list->visualItemRect(row).center());
                }
        } else if (auto* i = dynamic_cast<qz::TFImage*>(&d)) {
            s.pickButton = s.pickButton || qz::ToolBarControlShown(i->tbOk);
            EXPECT_TRUE(DoubleClickFirstItem(i->tvData)) << s.form;
            seen.back().closedByDoubleClick = !i->isVisible() || i->result() == QDialog::Accepted;
        }
        seen.back().pickButton = s.pickButton;
        d.reject();
        --depth;
        return 0;
    };
    RunCanvasOn(DemoId(18001, "Wohnzimmer"), [&](TFVisu& f) {
        f.show();
        ASSERT_TRUE(f.tvElements->isVisible());
        for (QAction* entry : {f.mnuEditDynText, f.mnuEditDynSym, f.mnuEditDynBox, f.mnuEditSym}) {
            // Right-click on the library, then the entry.
            QWidget* view = f.tvElements->viewport();
            QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(view, &menu);
            ASSERT_TRUE(f.popElements->isVisible());
            EXPECT_TRUE(entry->isVisible() && entry->isEnabled());
            const size_t before = seen.size();
            // A click on the entry closes the menu, then runs it.
            QTest::mouseClick(f.popElements, Qt::LeftButton, {}, f.popElements->actionGeometry(entry).center());
            ASSERT_EQ(seen.size(), before + 1) << entry->text().toStdString();
        }
    });
    ASSERT_EQ(seen.size(), 4u);
    const char* forms[] = {"TFOptik", "TFOptik", "TFOptik", "TFImage"};
    for (size_t k = 0; k < seen.size(); ++k) {
        const TEditorSeen& s = seen[k];
        EXPECT_EQ(s.form, forms[k]);
        EXPECT_TRUE(s.shown) << k;
        EXPECT_TRUE(s.onScreen) << k;
        EXPECT_FALSE(s.pickButton) << k;
        EXPECT_FALSE(s.closedByDoubleClick) << k;
        // The three looks editors open the condition dialog of the row.
        if (k < 3) {
            EXPECT_EQ(s.nested, 1) << k;
        }
    }
}

} // namespace
} // namespace qztest
