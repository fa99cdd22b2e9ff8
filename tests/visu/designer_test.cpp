// The designer window, its page and user-group dialogs, the tree and month
// pickers and the conversion dialog, opened through their launchers on the
// program's own wiring and driven by control name.
#include "editors/visu/formget.h"
#include "editors/visu/formmonth.h"
#include "editors/visu/formusergrp.h"
#include "editors/visu/formvisu.h"
#include "editors/visu/formvisuconvert.h"
#include "editors/visu/formvisupage.h"
#include "forms/pickers.h"
#include "forms/treehelpers.h"
#include "platform/qt/qtext.h"
#include "shell/launchers.h"
#include "visutest.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <array>
#include <fstream>
#include <functional>
#include <iterator>

namespace qztest {
namespace {

using qz::TFVisu;
using qz::TFVisuPage;

// Drives the designer window, its dialogs and the pickers by control name on the demo project.
// SetUp looks up the demo's IDs and clears the icons of three pages; RunDesigner then opens the
// window through its launcher, hands it to the body of the case and sends other dialogs to a
// nested handler. The controls change project lines, properties and settings, and the cases read
// these back, partly after the window has closed. Answers have to be queued in ui before the click
// that asks for them.
class DesignerTest : public VisuTest {
protected:
    void SetUp() override
    {
        VisuTest::SetUp();
        plan = DemoId(18101, "Erdgeschoss");
        living = DemoId(18001, "Wohnzimmer");
        // The literal is split because a hex escape takes as many hex digits as follow, and the c
        // of che is one.
        kitchen = DemoId(18001, "K\xFC" "che");
        sleeping = DemoId(18001, "Schlafzimmer");
        lamp = DemoId(18002, "Licht Decke");
        camera = DemoId(18007, "Kamera Garten");
        upstairs = DemoId(18002, "Ins Obergeschoss");
        // The image manager answers with the demo's background until the
        // real one is there.
        qz::RegisterLinePicker(18101, [this](QWidget*, int, int, const std::string&) { return plan; });
        // The cases start from the demo's pages without icons, and its two
        // plain pages without a background.
        for (const int page : {living, kitchen, sleeping}) {
            const int at = p.IDIndex.FindTypeID(18001, page);
            qz::TQz2Line l(p.GetLine(at));
            l.SetStr(8, "0");
            if (page != living)
                l.SetStr(5, "0");
            p.SetLine(at, l.GetText());
        }
    }

    // The demo's background, pages and elements the cases work on.
    int plan = 0, living = 0, kitchen = 0, sleeping = 0, lamp = 0, camera = 0, upstairs = 0;

    // Reads the text afresh on each call, so it shows what earlier steps wrote. FindTypeID gives a
    // negative index for an ID that is gone, so use this for lines that exist.
    std::string LineOf(int type, int id) { return p.GetLine(p.IDIndex.FindTypeID(type, id)); }

    // A second client "Zweit" made from a copy of the shipped design, with
    // one page.
    int AddSecondClient()
    {
        // The copy starts as the shipped design in a new folder; the header in client.qzc has to
        // name another client before AddClient is called, or both designs would carry the name
        // Standard.
        const std::string to = dir + "designs/zweit";
        fs::copy(dir + "designs/standard", to, fs::copy_options::recursive);
        std::string text = ReadText(to + "/client.qzc");
        const size_t at = text.find("1|Standard|Standard-Client");
        EXPECT_NE(at, std::string::npos);
        // 26 is the length of the text searched for above, 1|Standard|Standard-Client, so the two
        // must change together.
        text.replace(at, 26, "1|Zweit|Zweiter Client");
        WriteText(to + "/client.qzc", text);
        EXPECT_EQ(p.AddClient(nullptr, "zweit"), 0);
        const int id = p.NewID();
        // The fields after the client are path, background, title 1, title 2, icon and stretch.
        // This page is the last line of the project, and a case below deletes it as LineCount() -
        // 1.
        p.AddLine("18001|" + Id(id) + "|Zweit|Flur|0|Flur||0|1", true);
        return id;
    }
    static std::string ReadText(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // call returns.
    static void WriteText(const std::string& file, const std::string& text)
    {
        std::ofstream(file, std::ios::binary) << text;
    }

    // Folders and the root have no item and are passed over, so nullptr means that no object in
    // the tree has this ID.
    static QTreeWidgetItem* NodeOf(QTreeWidget* tree, int id)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (const qz::TQz2Item* item = qz::NodeItem(*it); item && item->id == id)
                return *it;
        return nullptr;
    }
    // Looks only at nodes without an item. The comparison reads caption as UTF-8, so keep it to
    // ASCII; umlauts are compared through Outline.
    static QTreeWidgetItem* FolderNamed(QTreeWidget* tree, const char* caption)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (!qz::NodeItem(*it) && (*it)->text(0) == caption)
                return *it;
        return nullptr;
    }
    // The captions of the tree, depth-first, children indented by two blanks.
    static std::vector<std::string> Outline(QTreeWidget* tree)
    {
        // FromQ gives back the single-byte text the expected lists are written in. A node at depth
        // 2 is indented by four blanks, which makes the nesting part of the comparison.
        std::vector<std::string> out;
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* n, int depth) {
            out.push_back(std::string(size_t(depth) * 2, ' ') + qz::FromQ(n->text(0)));
            for (int k = 0; k < n->childCount(); ++k)
                walk(n->child(k), depth + 1);
        };
        for (int k = 0; k < tree->topLevelItemCount(); ++k)
            walk(tree->topLevelItem(k), 0);
        return out;
    }

    // Runs the designer through its launcher; body gets the window, further
    // dialogs go to `nested`.
    void RunDesigner(int pageId, int design, const std::function<void(TFVisu&)>& body,
                     std::function<int(QDialog&)> nested = {})
    {
        // ran makes sure that body gets only the first designer window, and shows afterwards that
        // the window came up at all; without it a launcher that opens nothing would pass.
        bool ran = false;
        ui.onModal = [&](QDialog& d) {
            if (auto* f = dynamic_cast<TFVisu*>(&d); f && !ran) {
                ran = true;
                // The global pointer is set while the window is open and has to be back at nullptr
                // after the launcher returns.
                EXPECT_EQ(qz::FVisu, f);
                body(*f);
                return 0;
            }
            // Without a nested handler any further dialog is answered with 0, as if cancelled.
            return nested ? nested(d) : 0;
        };
        qz::ShowVisuEditor(nullptr, pageId, design);
        EXPECT_TRUE(ran);
        EXPECT_EQ(qz::FVisu, nullptr);
    }
};

// Page 0 and design 0 leave the choice to the stored properties, here visu1 for the first tab.
// Once the window is closed, the last page, the tab and the positions of the bars must be stored
// again.
TEST_F(DesignerTest, OpensTheDemoWithItsTreeAndShowsTheRememberedPage)
{
    p.SetPropertyInt("visu1", living);
    RunDesigner(0, 0, [&](TFVisu& f) {
        EXPECT_EQ(f.tabVisu->count(), p.ClientCount());
        EXPECT_EQ(f.tabVisu->tabText(0).toStdString(), "Standard-Client (800x600)");
        // Folders first, then pages, each by caption.
        EXPECT_EQ(Outline(f.tvData), (std::vector<std::string>{"Visualisierung", "  Erdgeschoss", "    K\xFC" "che",
                                                                "    Wohnzimmer", "  Obergeschoss", "    Schlafzimmer",
                                                                "  Testseite"}));
        ASSERT_TRUE(qz::NodeItem(f.tvData->currentItem()));
        EXPECT_EQ(qz::NodeItem(f.tvData->currentItem())->id, living);
        EXPECT_TRUE(f.pnEditor->isEnabled());
        EXPECT_EQ(f.Model().elements.size(), 7u);
        EXPECT_EQ(f.CanvasImage().size(), QSize(800, 600));
        EXPECT_EQ(f.StatusBar->currentMessage().toStdString(), "7 Elemente");
        EXPECT_TRUE(f.tbDetail->isEnabled());
        // A folder closes the page.
        f.tvData->setCurrentItem(FolderNamed(f.tvData, "Obergeschoss"));
        EXPECT_FALSE(f.pnEditor->isEnabled());
        // -1 stands for no remembered page, so choosing a folder also clears what the tab would
        // come back to.
        EXPECT_EQ(f.RememberedPage(0), -1);
        f.tvData->setCurrentItem(NodeOf(f.tvData, sleeping));
        EXPECT_EQ(f.Model().pageId, sleeping);
        f.mnuToolbarBottom->trigger();
        f.mnuObjectbarRight->trigger();
    });
    EXPECT_EQ(p.GetPropertyInt("visu1"), sleeping);
    EXPECT_EQ(p.GetPropertyIntDef("visu.clidx", -1), 0);
    EXPECT_EQ(qz::App().Settings.ReadString("visu.toolbar.visible", ""), "2");
    EXPECT_EQ(qz::App().Settings.ReadString("visu.objectbar.visible", ""), "2");
    EXPECT_EQ(qz::App().Settings.ReadString("visu.elements.visible", ""), "1");
    EXPECT_FALSE(qz::App().Settings.ReadString("visu.elements.height", "").empty());
    EXPECT_FALSE(qz::App().Settings.ReadString("visu.left", "").empty());
    // The next opening starts with the bars where they were left.
    RunDesigner(0, 0, [&](TFVisu& f) {
        EXPECT_TRUE(f.mnuToolbarBottom->isChecked());
        EXPECT_TRUE(f.mnuObjectbarRight->isChecked());
        EXPECT_EQ(qz::NodeItem(f.tvData->currentItem())->id, sleeping);
    });
}

// Each tab keeps its own last page. The property name counts from 1 and visu.clidx from 0, so the
// second tab ends up as visu2 with visu.clidx 1.
TEST_F(DesignerTest, SwitchingDesignsComesBackToTheLastPageOfEach)
{
    const int flur = AddSecondClient();
    RunDesigner(living, 0, [&](TFVisu& f) {
        ASSERT_EQ(f.tabVisu->count(), 2);
        EXPECT_EQ(qz::NodeItem(f.tvData->currentItem())->id, living);
        f.mnuCopyClick();
        EXPECT_NE(f.TreeClipboard().node, nullptr);
        f.tabVisu->setCurrentIndex(1);
        // Switching empties the clipboard; only the design's own pages show.
        EXPECT_EQ(f.TreeClipboard().node, nullptr);
        EXPECT_EQ(f.ClientName(), "Zweit");
        EXPECT_EQ(Outline(f.tvData), (std::vector<std::string>{"Visualisierung", "  Flur"}));
        // The second design is shown for the first time and has no remembered page, so no page is
        // selected yet.
        EXPECT_FALSE(qz::NodeItem(f.tvData->currentItem()));
        f.tvData->setCurrentItem(NodeOf(f.tvData, flur));
        EXPECT_EQ(f.Model().pageId, flur);
        EXPECT_EQ(f.CanvasImage().size(), QSize(800, 600));
        f.tabVisu->setCurrentIndex(0);
        EXPECT_EQ(qz::NodeItem(f.tvData->currentItem())->id, living);
        f.tabVisu->setCurrentIndex(1);
        EXPECT_EQ(qz::NodeItem(f.tvData->currentItem())->id, flur);
    });
    EXPECT_EQ(p.GetPropertyInt("visu1"), living);
    EXPECT_EQ(p.GetPropertyInt("visu2"), flur);
    EXPECT_EQ(p.GetPropertyInt("visu.clidx"), 1);
    // Page 0 and design 0: the design that was current, at its page.
    RunDesigner(0, 0, [&](TFVisu& f) {
        EXPECT_EQ(f.tabVisu->currentIndex(), 1);
        EXPECT_EQ(qz::NodeItem(f.tvData->currentItem())->id, flur);
    });
}

// A design's tree is kept when its tab is left, and read again from the project lines when these
// no longer fit it. The first half checks the keeping, the second the reading.
TEST_F(DesignerTest, ADesignsTreeComesBackAsItWasLeftOrIsReadAgain)
{
    const int flur = AddSecondClient();
    RunDesigner(living, 0, [&](TFVisu& f) {
        const std::vector<std::string> first = Outline(f.tvData);
        f.tabVisu->setCurrentIndex(1);
        // A folder made in the second design stays when it is left and shown again.
        f.tvData->setCurrentItem(qz::TreeRoot(f.tvData));
        ui.inputAnswers = {"K\xFC" "che \xD6l \x80"};
        // The new folder is empty, so no page path names it, and it stands behind Flur although a
        // tree read from the lines puts folders first. Finding this very outline again shows that
        // the tree was kept, not rebuilt.
        f.mnuNewFolderClick();
        const std::vector<std::string> second = Outline(f.tvData);
        EXPECT_EQ(second, (std::vector<std::string>{"Visualisierung", "  Flur", "  K\xFC" "che \xD6l \x80"}));
        f.tvData->setCurrentItem(NodeOf(f.tvData, flur));
        f.tabVisu->setCurrentIndex(0);
        EXPECT_EQ(Outline(f.tvData), first);
        EXPECT_EQ(qz::NodeItem(f.tvData->currentItem())->id, living);
        f.tabVisu->setCurrentIndex(1);
        EXPECT_EQ(Outline(f.tvData), second);
        EXPECT_EQ(f.Model().pageId, flur);
        EXPECT_EQ(f.ClientName(), "Zweit");
        // A page of the first design gone behind the window's back: its
        // tree is read again, without the page.
        p.DeleteLine(p.IDIndex.FindTypeID(18001, kitchen), true);
        f.tabVisu->setCurrentIndex(0);
        // The page was still in the tree that was put away, so showing that tree unchanged would
        // offer a node without a line behind it.
        EXPECT_EQ(NodeOf(f.tvData, kitchen), nullptr);
        EXPECT_NE(NodeOf(f.tvData, living), nullptr);
        EXPECT_EQ(qz::NodeItem(f.tvData->currentItem())->id, living);
    });
}

// Page 9999 has no line and tab 7 doesn't exist; the window falls back to tab 0 and the root, with
// the editor and the delete button switched off.
TEST_F(DesignerTest, ARememberedPageThatIsGoneOpensTheRoot)
{
    p.SetPropertyInt("visu1", 9999);
    p.SetPropertyInt("visu.clidx", 7); // no such tab
    RunDesigner(0, 0, [&](TFVisu& f) {
        EXPECT_EQ(f.tabVisu->currentIndex(), 0);
        EXPECT_EQ(f.tvData->currentItem(), qz::TreeRoot(f.tvData));
        EXPECT_FALSE(f.pnEditor->isEnabled());
        EXPECT_EQ(f.RememberedPage(0), -1);
        EXPECT_FALSE(f.tbDelete->isEnabled());
    });
}

// The first dialog is filled in and confirmed, the second cancelled; pageDialogs tells them apart.
TEST_F(DesignerTest, NewPageNeedsTitleIconAndBackgroundAndGoesIntoTheFolder)
{
    int pageDialogs = 0;
    std::vector<std::string> shown;
    RunDesigner(
        0, 0,
        [&](TFVisu& f) {
            f.tvData->setCurrentItem(FolderNamed(f.tvData, "Erdgeschoss"));
            f.tbNew->click();
            ASSERT_EQ(pageDialogs, 1);
            const int id = qz::NodeItem(f.tvData->currentItem())->id;
            // The path is the selected folder plus the caption, title 1 has followed the caption,
            // and the icon is the client's default from GetImageEntry17308. The last field is
            // stretch 1.
            EXPECT_EQ(LineOf(18001, id), "18001|" + Id(id) + "|" + client + "|Erdgeschoss\\Bad|" + Id(plan) + "|Bad|OG 2|" +
                                             Id(p.GetImageEntry17308(0)) + "|1");
            EXPECT_EQ(f.Model().pageId, id);
            // Cancelled: no page line stays behind.
            const int lines = p.LineCount();
            f.tbNew->click();
            EXPECT_EQ(pageDialogs, 2);
            EXPECT_TRUE(p.GetLine(lines).empty());
            EXPECT_EQ(qz::NodeItem(f.tvData->currentItem())->id, id);
        },
        [&](QDialog& d) {
            auto* page = dynamic_cast<TFVisuPage*>(&d);
            if (!page)
                return 0;
            // Counts before comparing, so the second dialog leaves here with 0 before anything is
            // typed.
            if (++pageDialogs == 2)
                return 0;
            QTest::keyClicks(page->editCaption, "Bad");
            EXPECT_EQ(page->editTitel1->text(), "Bad");
            QTest::keyClicks(page->editTitel2, "OG 2");
            page->btnOk->click();
            EXPECT_FALSE(page->Chosen()); // no background yet
            EXPECT_TRUE(Shown("visupage.msg_no_bgimage"));
            // Answered by the picker from SetUp, which returns plan; the field then shows its
            // caption, not the ID.
            page->btnBgImage->click();
            EXPECT_EQ(page->editBgImage->text(), "Erdgeschoss");
            page->btnOk->click();
            EXPECT_TRUE(page->Chosen());
            return 1;
        });
}

// The page starts without background and icon. The background is picked first, so the refusal that
// follows can only be about the icon.
TEST_F(DesignerTest, PagePropertiesStoreTheLineStretchedAndRenameTheNode)
{
    RunDesigner(
        sleeping, 0,
        [&](TFVisu& f) {
            f.tbDetail->click();
            EXPECT_EQ(f.tvData->currentItem()->text(0), "Ruhe");
        },
        [&](QDialog& d) {
            auto* page = dynamic_cast<TFVisuPage*>(&d);
            if (!page)
                return 0;
            page->editCaption->setText("Ruhe"); // title 1 followed the caption
            page->btnBgImage->click();
            // The icon picker opens the image manager; cancelled, it keeps
            // the choice.
            page->btnIcon->click();
            page->btnOk->click();
            EXPECT_TRUE(Shown("visupage.msg_no_icon"));
            // From here on the icon picker returns 10, so the next click fills the last gap and OK
            // goes through.
            qz::RegisterLinePicker(17301, [](QWidget*, int, int, const std::string&) { return 10; });
            page->btnIcon->click();
            page->btnOk->click();
            return 1;
        });
    EXPECT_EQ(LineOf(18001, sleeping),
              "18001|" + Id(sleeping) + "|Standard|Obergeschoss\\Ruhe|" + Id(plan) + "|Ruhe||10|1");
}

// Works through one window in a fixed order: two copies of the living room, a move, then deletions
// that are refused or carried out. Later steps need the lines earlier ones left, so they can't be
// reordered freely.
TEST_F(DesignerTest, TreeOperationsOnTheProjectLines)
{
    // The lamp has a command, the camera a camera command; the living room is a template.
    p.AddCommand("18004|" + Id(lamp) + "|" + Id(living) + "|1|0|0|0", true);
    p.AddCommand("18003|" + Id(camera) + "|2|1|" + Id(living) + "|0|0|0", true);
    // Field 4 makes the living room a template. This line also counts as a use, which is why the
    // page can't be deleted near the end.
    p.AddLine("18201|0|" + client + "|" + Id(living), true);
    p.AddLine("18011|0|" + Id(sleeping) + "|0|Grund|||||||||||||||", true);
    const int commands = p.CommandCount();
    auto elementsOf = [&](int page) {
        std::vector<std::string> out;
        for (int i : p.LinesOwnedBy(page))
            out.push_back(p.GetLine(i));
        return out;
    };
    auto commandsOf = [&](int element) {
        std::vector<std::string> out;
        for (int c : p.CommandsOwnedBy(element))
            out.push_back(p.GetCommandLine(c));
        return out;
    };
    // Each new page's elements have new IDs, and their commands name the new page.
    auto checkCopy = [&](int page) {
        const std::vector<std::string> copied = elementsOf(page);
        ASSERT_EQ(copied.size(), 7u);
        int withCommand = 0;
        for (const std::string& e : copied) {
            const qz::TQz2Line l(e);
            EXPECT_GT(l.GetInt(2), page); // above every ID of the demo
            for (const std::string& c : commandsOf(l.GetInt(2))) {
                ++withCommand;
                const qz::TQz2Line cmd(c);
                // The page is in field 3 of an 18004 command and in field 5 of an 18003 command. A
                // copied command still naming the living room fails here.
                EXPECT_EQ(cmd.GetInt(cmd.GetInt(1) == 18004 ? 3 : 5), page) << c;
            }
        }
        // One command comes from the lamp and one from the camera.
        EXPECT_EQ(withCommand, 2);
    };
    RunDesigner(0, 0, [&](TFVisu& f) {
        // From the template, into the root.
        f.tvData->setCurrentItem(qz::TreeRoot(f.tvData));
        f.PopupTreePopup();
        const QList<QAction*> entries = f.miNewFromTemp->actions();
        ASSERT_EQ(entries.size(), 3); // the template, a separator, the template list
        EXPECT_EQ(entries[0]->text(), "Wohnzimmer");
        entries[0]->trigger();
        const int fromTemplate = qz::NodeItem(f.tvData->currentItem())->id;
        // The background is the template's, but the path is the bare caption, as the root was
        // selected.
        EXPECT_EQ(LineOf(18001, fromTemplate), "18001|" + Id(fromTemplate) + "|Standard|Wohnzimmer|" + Id(plan) +
                                                  "|Wohnzimmer||0|1");
        checkCopy(fromTemplate);
        EXPECT_EQ(commandsOf(lamp).size(), 1u); // the template keeps its own

        // Duplicate, beside the page.
        f.tvData->setCurrentItem(NodeOf(f.tvData, living));
        f.mnuDuplicateClick();
        int duplicate = 0;
        // The duplicate is found by its ID, the only one in the tree above that of the first copy;
        // the first copy's elements have higher IDs too but no nodes.
        for (QTreeWidgetItemIterator it(f.tvData); *it; ++it)
            if (const qz::TQz2Item* item = qz::NodeItem(*it); item && item->id > fromTemplate)
                duplicate = item->id;
        ASSERT_GT(duplicate, 0);
        EXPECT_EQ(qz::TQz2Line(LineOf(18001, duplicate)).GetStr(4), "Erdgeschoss\\Wohnzimmer (Kopie)");
        checkCopy(duplicate);

        // Cut and paste into another folder.
        f.tvData->setCurrentItem(NodeOf(f.tvData, sleeping));
        f.mnuCutClick();
        f.tvData->setCurrentItem(FolderNamed(f.tvData, "Erdgeschoss"));
        f.PopupTreePopup();
        EXPECT_TRUE(f.mnuPaste->isEnabled());
        f.mnuPasteClick();
        // A move keeps the ID and changes only the folder part of the path.
        EXPECT_EQ(LineOf(18001, sleeping),
                  "18001|" + Id(sleeping) + "|Standard|Erdgeschoss\\Schlafzimmer|0|Schlafzimmer||0|1");

        // Refused while an element links the page (the living room's jumps to the kitchen).
        const std::string kitchenLine = LineOf(18001, kitchen);
        f.tvData->setCurrentItem(NodeOf(f.tvData, kitchen));
        // Yes is queued for this and the later deletions, so a page that stays was kept by the
        // usage test and not by a missing answer.
        ui.messageAnswers.assign(4, qz::MsgResult::Yes);
        f.tbDeleteClick();
        EXPECT_EQ(LineOf(18001, kitchen), kitchenLine);
        EXPECT_NE(NodeOf(f.tvData, kitchen), nullptr);

        // A page nobody uses goes with its elements, commands and layer names
        // (once the kitchen's way upstairs is gone).
        p.DeleteLine(p.IDIndex.FindTypeID(18002, upstairs), true);
        f.tvData->setCurrentItem(NodeOf(f.tvData, sleeping));
        f.tbDeleteClick();
        EXPECT_EQ(NodeOf(f.tvData, sleeping), nullptr);
        EXPECT_LT(p.IDIndex.FindTypeID(18001, sleeping), 0);
        EXPECT_TRUE(elementsOf(sleeping).empty()); // 18011 included

        // The template page itself is used by its template line.
        f.tvData->setCurrentItem(NodeOf(f.tvData, living));
        f.tbDeleteClick();
        EXPECT_GE(p.IDIndex.FindTypeID(18001, living), 0);

        // Save as template adds one entry.
        f.tvData->setCurrentItem(NodeOf(f.tvData, fromTemplate));
        f.mnuSaveAsTemplateClick();
        EXPECT_EQ(f.miNewFromTemp->actions().size(), 4);
    });
    // Two copies of the page brought two commands each, and the originals are still there.
    EXPECT_EQ(p.CommandCount(), commands + 4);
}

// 0 and -5 are below the range and abc isn't a number; after each of them the size must still be
// 10.
TEST_F(DesignerTest, AGridSizeBelowOneIsRefused)
{
    RunDesigner(living, 0, [&](TFVisu& f) {
        for (const char* typed : {"0", "-5", "abc"}) {
            ui.inputAnswers = {typed};
            f.mnuRasterSize->trigger();
            EXPECT_EQ(f.Model().gridSize, 10) << typed;
        }
        ui.inputAnswers = {"25"};
        f.mnuRasterSize->trigger();
        EXPECT_EQ(f.Model().gridSize, 25);
        f.mnuShowRaster->trigger();
        EXPECT_TRUE(f.Model().grid);
    });
    EXPECT_TRUE(Shown("visu.msg_raster_invalid"));
    EXPECT_EQ(qz::App().Settings.ReadString("visu.elements.raster.size", ""), "25");
    EXPECT_EQ(qz::App().Settings.ReadString("visu.elements.raster.show", ""), "1");
}

// Both 0 and 2 start with the panel hidden; switching it on stores 1.
TEST_F(DesignerTest, TheLibraryPanelFollowsItsSetting)
{
    for (const char* stored : {"0", "2"}) {
        qz::App().Settings.WriteString("visu.elements.visible", stored);
        qz::App().Settings.WriteString("visu.elements.height", "0");
        RunDesigner(0, 0, [&](TFVisu& f) {
            EXPECT_FALSE(f.mnuTreeElements->isChecked()) << stored;
            EXPECT_TRUE(f.pnElements->isHidden()) << stored;
            f.mnuTreeElements->trigger();
            EXPECT_TRUE(f.mnuTreeElements->isChecked());
            EXPECT_EQ(f.PanelPercent(), 40); // no usable stored height
        });
        EXPECT_EQ(qz::App().Settings.ReadString("visu.elements.visible", ""), "1");
    }
}

// Title 1 goes along from Wohnzimmer to Wohnzimmer2; once it reads Eigen, a further key in the
// caption leaves it alone.
TEST_F(DesignerTest, PageDialogTitleFollowsTheCaptionUntilChangedByHand)
{
    const int index = p.IDIndex.FindTypeID(18001, living);
    ui.onModal = [](QDialog&) { return 0; };
    TFVisuPage f;
    // No tree node is given, and the line built below has the caption alone as its path, without
    // the folder Erdgeschoss.
    f.LoadLine(index, nullptr);
    EXPECT_EQ(f.editCaption->text(), "Wohnzimmer");
    EXPECT_EQ(f.editBgImage->text(), "Erdgeschoss");
    EXPECT_EQ(f.editIcon->text().toStdString(), qz::App().GetWord(4));
    QTest::keyClicks(f.editCaption, "2");
    EXPECT_EQ(f.editTitel1->text(), "Wohnzimmer2");
    f.editTitel1->setText("Eigen");
    QTest::keyClicks(f.editCaption, "3");
    EXPECT_EQ(f.editTitel1->text(), "Eigen");
    // A line stored with stretch 0 comes back stretched.
    EXPECT_EQ(f.BuildLine(), "18001|" + Id(living) + "|Standard|Wohnzimmer23|" + Id(plan) + "|Eigen||0|1");
    f.btnOk->click();
    EXPECT_TRUE(Shown("visupage.msg_no_icon"));
    EXPECT_FALSE(f.Chosen());
}

// counters holds a count out of 3 for each group: 0 gives an empty box, 2 a half-checked one with
// (2/3) in the caption, and 3 a checked one.
TEST_F(DesignerTest, UserGroupRowsAreThreeStateWithCounts)
{
    qz::TFUserGrp f;
    std::array<int, 16> counters{};
    counters[3] = 2;
    counters[5] = 3;
    f.Setup(counters, 3);
    ASSERT_EQ(f.clbUserGrp->count(), 16);
    EXPECT_EQ(f.clbUserGrp->item(0)->text(), "Gui1");
    EXPECT_EQ(f.clbUserGrp->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(f.clbUserGrp->item(3)->text(), "Gui4 (2/3)");
    EXPECT_EQ(f.clbUserGrp->item(3)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(f.clbUserGrp->item(5)->checkState(), Qt::Checked);
    f.btnOk->click();
    ASSERT_TRUE(f.Confirmed());
    // States() gives 0 for unchecked, 1 for checked and 2 for half-checked, so the 2 in
    // counters[3] is a count while the 2 here is a state.
    std::array<int, 16> expected{};
    expected[3] = 2;
    expected[5] = 1;
    EXPECT_EQ(f.States(), expected);

    qz::TFUserGrp all;
    // The button overrides the half-checked row too, so all 16 states become 1.
    all.Setup(counters, 3);
    all.btnAllGrp->click();
    all.btnOk->click();
    std::array<int, 16> ones;
    ones.fill(1);
    EXPECT_EQ(all.States(), ones);
}

// 0 is the answer for no page, whether the dialog was cancelled or only a folder was chosen.
TEST_F(DesignerTest, TreePickerReturnsThePageOrNothing)
{
    struct Case {
        const char* what;
        int preselect;
        std::function<void(qz::TFGet&)> act;
        int expected;
    };
    const std::vector<Case> cases = {
        {"OK on the preselected page", sleeping, [](qz::TFGet& g) { g.btnOk->click(); }, sleeping},
        {"a double click on a folder chooses nothing",
         0,
         [](qz::TFGet& g) {
             QTreeWidgetItem* folder = FolderNamed(g.tvData, "Erdgeschoss");
             g.tvData->setCurrentItem(folder);
             EXPECT_FALSE(g.btnOk->isEnabled());
             // Emitted by hand, so the disabled OK button can't hold it back: the double click
             // handling itself has to ignore folders.
             emit g.tvData->itemDoubleClicked(folder, 0);
         },
         0},
        {"a page in a folder, by double click",
         9999,
         [this](qz::TFGet& g) {
             EXPECT_EQ(g.tvData->currentItem(), qz::TreeRoot(g.tvData));
             QTreeWidgetItem* page = NodeOf(g.tvData, kitchen);
             g.tvData->setCurrentItem(page);
             emit g.tvData->itemDoubleClicked(page, 0);
         },
         kitchen},
        {"cancel", living, [](qz::TFGet& g) { g.btnCancel->click(); }, 0},
    };
    for (const Case& c : cases) {
        ui.onModal = [&](QDialog& d) {
            auto* g = dynamic_cast<qz::TFGet*>(&d);
            EXPECT_NE(g, nullptr);
            EXPECT_FALSE(g->btnHelp->isHidden());
            c.act(*g);
            // Hands back the dialog's own result, so the outcome depends on what the click did to
            // the dialog and not on a value fixed by the case.
            return g->result();
        };
        EXPECT_EQ(qz::PickVisuPage(nullptr, 0, c.preselect), c.expected) << c.what;
    }
    // Through the registry, as the command editor asks.
    ui.onModal = [&](QDialog& d) {
        auto& g = dynamic_cast<qz::TFGet&>(d);
        EXPECT_EQ(qz::FromQ(qz::TreeRoot(g.tvData)->text(0)), "Visu-Seiten");
        g.btnOk->click();
        return 1;
    };
    // The first value goes in as the preselected page and comes back as the chosen one.
    std::vector<int> values{living, 0};
    EXPECT_TRUE(qz::Picker(qz::picker::kVisuPage)(nullptr, values));
    EXPECT_EQ(values[0], living);
}

TEST_F(DesignerTest, TreePickerOnADesignWithoutPagesShowsOnlyTheRoot)
{
    AddSecondClient();
    p.DeleteLine(p.LineCount() - 1, true); // its one page
    ui.onModal = [&](QDialog& d) {
        auto& g = dynamic_cast<qz::TFGet&>(d);
        EXPECT_EQ(g.tvData->topLevelItemCount(), 1);
        EXPECT_EQ(qz::TreeRoot(g.tvData)->childCount(), 0);
        EXPECT_FALSE(g.btnOk->isEnabled());
        // A click on a disabled button does nothing in Qt, so the dialog isn't accepted and the
        // picker returns 0.
        g.btnOk->click();
        return g.result();
    };
    EXPECT_EQ(qz::PickVisuPage(nullptr, 1, living), 0);
}

TEST_F(DesignerTest, TelephoneEntriesStayInLineOrder)
{
    // Aaa erster would come first by caption but is added second, so its place shows that the
    // entries are not sorted.
    const int b = p.NewID(), a = p.NewID();
    p.AddLine("25002|" + Id(b) + "|0|0|Zweiter", true);
    p.AddLine("25002|" + Id(a) + "|0|0|Aaa erster", true);
    ui.onModal = [&](QDialog& d) {
        auto& g = dynamic_cast<qz::TFGet&>(d);
        QTreeWidgetItem* root = qz::TreeRoot(g.tvData);
        EXPECT_EQ(qz::FromQ(root->text(0)), "Telefonanlagen-Men\xFC");
        EXPECT_TRUE(g.btnHelp->isHidden());
        EXPECT_EQ(root->childCount(), 2);
        EXPECT_EQ(root->child(0)->text(0), "Zweiter");
        EXPECT_EQ(qz::NodeItem(g.tvData->currentItem())->id, a);
        g.btnOk->click();
        return 1;
    };
    EXPECT_EQ(qz::PickAgfeoEntry(nullptr, a), a);
}

// The caller's months run from 1 to 12 with 0 for none, the list and the result from 0 to 11 with
// -1 for none. December goes in as 12 and comes back as 11. Cancel gives -1 even though month 5
// had row 4 preselected.
TEST_F(DesignerTest, MonthPickerCountsFromZero)
{
    struct Case {
        int month;
        int preselected;
        bool ok;
        int expected;
    };
    for (const Case c : {Case{12, 11, true, 11}, Case{1, 0, true, 0}, Case{0, -1, true, -1}, Case{5, 4, false, -1}}) {
        ui.onModal = [&](QDialog& d) {
            auto& m = dynamic_cast<qz::TFMonth&>(d);
            EXPECT_EQ(m.lbMonth->count(), 12);
            EXPECT_EQ(m.GetMonth(), c.preselected) << c.month;
            (c.ok ? m.btnOk : m.btnCancel)->click();
            return m.result();
        };
        EXPECT_EQ(qz::PickMonth(nullptr, c.month), c.expected) << c.month;
    }
}

// The menu entry works on the page that is open, so the list must hold the six elements of the
// kitchen, with its title in the first row.
TEST_F(DesignerTest, ConversionDialogListsThePageElements)
{
    RunDesigner(
        kitchen, 0, [&](TFVisu& f) { f.mnuConvert->trigger(); },
        [&](QDialog& d) {
            auto& c = dynamic_cast<qz::TFVisuConvert&>(d);
            EXPECT_EQ(c.lvItems->topLevelItemCount(), 6);
            EXPECT_EQ(c.lvItems->topLevelItem(0)->text(0), "Titel");
            EXPECT_EQ(c.lvItems->topLevelItem(0)->text(2), "Ja");
            c.btnCancel->click();
            return 0;
        });
}

} // namespace
} // namespace qztest
