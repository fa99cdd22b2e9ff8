// The packages the shipped demo exports come back in: each kind exported
// from the demo through its editor and the real export step, imported
// through the real mapping step into the demo itself (where every reference
// finds its object) and into a new project, whose objects the mapping step
// picks. The imported tree or lines are
// those exported, umlauts and "€" included.
#include "core/line/qz2line.h"
#include "editors/objects/formkobjekte.h"
#include "platform/qt/qtext.h"
#include "core/menu/menuline.h"
#include "core/menu/pageexchange.h"
#include "core/project/globallib.h"
#include "editors/clientpages/formmenu.h"
#include "editors/logic/formlogikgui.h"
#include "editors/objects/iplisteditor.h"
#include "editors/visu/formget.h"
#include "editors/visu/formvisu.h"
#include "editors/visu/iconpackage.h"
#include "editors/visu/imagemanager.h"
#include "forms/exportstep.h"
#include "forms/globalexport.h"
#include "forms/importstep.h"
#include "forms/listeditor.h"
#include "forms/treehelpers.h"
#include "shell/dialogscripts.h"
#include "shell/launchers.h"
#include "shell/shellfixture.h"

#include <QAction>
#include <QPushButton>
#include <QTreeWidget>

namespace qztest {
namespace {

using qz::TQz2Line;
namespace menu = qz::menu;

class DemoPackagesTest : public ShellTest {
protected:
    qz::TQz2Project& p = qz::Project();
    int exportSteps = 0, importSteps = 0;
    std::map<std::string, int> mapTo; // name of a referenced object -> the object the step picks
    int pick = 0;
    std::function<int(QDialog&)> window; // the editor's script

    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(p.Load(Demo()));
        // The exchange steps are shown and confirmed as offered; any other
        // dialog is the editor under test.
        ui.onModal = [this](QDialog& d) {
            if (auto* x = ShownAs<qz::TFGlobalCopyEx>(d)) {
                ++exportSteps;
                EXPECT_FALSE(x->btnOk->text().isEmpty());
                x->btnOk->click();
                return x->Confirmed() ? 1 : 0;
            }
            if (auto* o = ShownAs<qz::TFKObjekt>(d))
                return ChooseCommObject(*o, pick);
            if (auto* g = ShownAs<qz::TFGet>(d)) {
                EXPECT_NE(qz::SelectNodeByID(g->tvData, pick), nullptr) << pick;
                g->btnOk->click();
                return g->result();
            }
            // Any other list editor the step opens picks the object.
            if (auto* l = ShownAs<qz::TListEditor>(d)) {
                EXPECT_TRUE(l->tbOk->isVisible()) << "opened as a picker";
                EXPECT_NE(qz::SelectNodeByID(l->tvData, pick), nullptr) << pick;
                l->tbOk->click();
                return l->result();
            }
            if (auto* m = ShownAs<qz::TFGlobalCopyIm>(d)) {
                ++importSteps;
                EXPECT_FALSE(m->btnOk->text().isEmpty());
                // References without a target are picked by their caption.
                for (int r = 0; r < m->lvItems->topLevelItemCount(); ++r) {
                    QTreeWidgetItem* row = m->lvItems->topLevelItem(r);
                    // The step shows a bus object as its name, its size and type.
                    const std::string shown = qz::FromQ(row->text(0));
                    const auto it = std::find_if(mapTo.begin(), mapTo.end(), [&](const auto& m) {
                        return shown == m.first || shown.rfind(m.first + ", ", 0) == 0;
                    });
                    if (!row->text(5).trimmed().isEmpty() || it == mapTo.end())
                        continue;
                    pick = it->second;
                    m->lvItems->setCurrentItem(row);
                    m->btnEdit->click();
                    EXPECT_EQ(row->text(5).toInt(), pick);
                }
                m->btnOk->click();
                return m->Result;
            }
            // The library's review confirms, its export writes the package.
            if (auto* g = ShownAs<qz::TFGlobalExport>(d)) {
                (g->btnExport->isVisible() ? g->btnExport : g->btnOk)->click();
                return g->Chosen ? 1 : 0;
            }
            if (auto* c = ShownAs<qz::TFClientExport>(d)) {
                c->btnOk->click();
                return c->Confirmed() ? 1 : 0;
            }
            d.show();
            EXPECT_TRUE(d.isVisible());
            return window ? window(d) : 0;
        };
    }
    // A new project of one client of the shipped design.
    void NewProject()
    {
        p.Reset();
        ASSERT_TRUE(p.New("Neu"));
        ASSERT_EQ(p.AddClient(nullptr, "standard"), 0);
    }
    // The demo's objects of the types made anew in the open project, under
    // other IDs, as its installer would; the mapping step picks them by name.
    void MakeObjectsAnew(const std::vector<std::string>& demoLines, const std::set<int>& types)
    {
        p.LastID += 1000;
        for (const std::string& o : demoLines) {
            TQz2Line l(o);
            if (!types.count(l.GetIntDef(1, 0)))
                continue;
            const int id = p.NewID();
            l.SetStr(2, std::to_string(id));
            p.AddLine(l.GetRawText(), true);
            const std::string path = l.GetStr(3);
            mapTo[path.substr(path.rfind('\\') + 1)] = id;
        }
    }
    int FirstTop(int type, const std::string& caption) const
    {
        const menu::TItemIndex index = menu::BuildItemIndex(p, type);
        for (int k : index.top)
            if (TQz2Line(p.GetLine(index.entries[size_t(k)].line)).GetStr(5) == caption)
                return index.entries[size_t(k)].id;
        return 0;
    }
    // The branch of the item as "depth kind caption" rows, depth first.
    std::vector<std::string> Branch(int type, int id) const
    {
        const menu::TItemIndex index = menu::BuildItemIndex(p, type);
        std::vector<std::string> rows;
        std::map<int, int> depth;
        for (int k : menu::BranchOrder(index, index.Find(id))) {
            const auto& e = index.entries[size_t(k)];
            const int d = e.id == id ? 0 : depth[e.parent] + 1;
            depth[e.id] = d;
            rows.push_back(std::to_string(d) + " " + std::to_string(e.kind) + " " +
                           TQz2Line(p.GetLine(e.line)).GetStr(5));
        }
        return rows;
    }
    void Rename(int type, int id, const std::string& caption)
    {
        const int at = p.IDIndex.FindTypeID(type, id);
        TQz2Line l(p.GetLine(at));
        l.SetStr(5, caption);
        p.SetLine(at, l.GetRawText());
    }
    // Runs the script in the window of class F that launch opens.
    template <class F>
    void InWindow(const std::function<void()>& launch, const std::function<void(F&)>& script)
    {
        bool ran = false;
        window = [&](QDialog& d) {
            if (auto* f = dynamic_cast<F*>(&d); f && !ran) {
                ran = true;
                script(*f);
            }
            return 0;
        };
        launch();
        window = nullptr;
        EXPECT_TRUE(ran);
    }
    // Runs the menu or the query editor with the script.
    void InEditor(int type, const std::function<void(qz::TFMenu&)>& script)
    {
        InWindow<qz::TFMenu>([type] {
            type == 12201 ? qz::PickQueryPage(nullptr, 0, false) : qz::PickMenuItem(nullptr, 0, false);
        }, script);
    }
    // The item ID of the node that the editor shows selected.
    static int Selected(qz::TFMenu& f) { return f.SelectedItem() ? f.SelectedItem()->id : 0; }
};

// The menu and the query tree: the demo's top page exported with its
// looks, imported below a page of the demo and of a new project whose
// objects, timer, camera and scene are picked in the mapping step.
TEST_F(DemoPackagesTest, MenuAndQueryPagesComeBackIntoTheDemoAndIntoANewProject)
{
    struct Case {
        int type;
        std::string top, ext;
    } cases[] = {{12001, "Hauptmen\xFC", "zjmnu"}, {12201, "Zust\xE4nde", "zjqry"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(p.Load(Demo()));
        const int top = FirstTop(c.type, c.top);
        ASSERT_GT(top, 0) << c.top;
        Rename(c.type, top, c.top + " \x80 \xDF");
        const std::vector<std::string> branch = Branch(c.type, top);
        ASSERT_GE(branch.size(), 3u) << c.top << " with a sub-page";
        const std::string package = dir + "seiten." + c.ext;
        exportSteps = importSteps = 0;
        InEditor(c.type, [&](qz::TFMenu& f) {
            ASSERT_NE(qz::SelectNodeByID(f.tvData, top), nullptr);
            ASSERT_TRUE(f.mnuExportWithSym->isVisible());
            ui.fileAnswers.push_back(package);
            f.mnuExportWithSym->trigger();
        });
        EXPECT_EQ(exportSteps, 1) << c.ext << ": the export step names the items";
        ASSERT_TRUE(qz::FileExists(package)) << c.ext << ": " << testing::PrintToString(Messages());

        // Into the demo below its own top page (the menu) or at the top
        // (queries); into a new project below a new page or at the top.
        const std::vector<std::string> demo = p.Lines;
        for (bool fresh : {false, true}) {
            if (fresh) {
                NewProject();
                MakeObjectsAnew(demo, {11002, 14010, 15000, 19101});
            }
            ui.calls.clear();
            importSteps = 0;
            int target = 0, imported = 0;
            InEditor(c.type, [&](qz::TFMenu& f) {
                if (c.type == 12001) {
                    if (fresh) {
                        f.tvData->setCurrentItem(qz::TreeRoot(f.tvData));
                        Find<QAction>(&f, "mnuNewPage")->trigger();
                    } else {
                        qz::SelectNodeByID(f.tvData, top);
                    }
                    target = Selected(f);
                    ASSERT_GT(target, 0);
                } else {
                    f.tvData->setCurrentItem(qz::TreeRoot(f.tvData));
                }
                ASSERT_TRUE(f.mnuImport->isEnabled()) << c.ext;
                ui.fileAnswers.push_back(package);
                f.mnuImport->trigger();
                // The imported top item is the target's last child.
                const menu::TItemIndex index = menu::BuildItemIndex(p, c.type);
                const int at = index.Find(target);
                const std::vector<int>& children = at >= 0 ? index.children[size_t(at)] : index.top;
                ASSERT_FALSE(children.empty());
                imported = index.entries[size_t(children.back())].id;
            });
            const char* where = fresh ? " new project" : " demo";
            EXPECT_EQ(importSteps, 1) << c.ext << where;
            EXPECT_TRUE(Messages().empty()) << c.ext << where << testing::PrintToString(Messages());
            EXPECT_NE(imported, target);
            EXPECT_EQ(Branch(c.type, imported), branch) << c.ext << where;
            EXPECT_FALSE(menu::TreeRuleBreak(p, c.type == 12001 ? menu::kMenuExchange : menu::kQueryExchange))
                << c.ext << where;
        }
    }
}

// The elements of the demo's living room, exported with their looks from
// the designer, come onto the demo's kitchen and onto a page of a new
// project through the object bar's import.
TEST_F(DemoPackagesTest, ElementsOfADemoPageComeOntoAPageOfTheDemoAndOfANewProject)
{
    auto pageOf = [&](const std::string& path) {
        for (int i = 1; i < p.LineCount(); ++i) {
            const TQz2Line l(p.GetLine(i));
            if (l.GetIntDef(1, 0) == 18001 && l.GetStr(4) == path)
                return l.GetIntDef(2, 0);
        }
        return 0;
    };
    // "type caption" of every element line of the page, sorted.
    auto elementsOn = [&](int page) {
        std::multiset<std::string> out;
        for (int i = 1; i < p.LineCount(); ++i) {
            const TQz2Line l(p.GetLine(i));
            const int t = l.GetIntDef(1, 0);
            if ((t == 18002 || (t >= 18005 && t <= 18007)) && l.GetIntDef(3, 0) == page)
                out.insert(std::to_string(t) + " " + l.GetStr(4));
        }
        return out;
    };
    const int living = pageOf("Erdgeschoss\\Wohnzimmer"), kitchen = pageOf("Erdgeschoss\\K\xFC" "che");
    ASSERT_GT(living, 0);
    ASSERT_GT(kitchen, 0);
    for (int i = 1; i < p.LineCount(); ++i) {
        TQz2Line l(p.GetLine(i));
        if (l.GetIntDef(1, 0) >= 18002 && l.GetIntDef(1, 0) <= 18007 && l.GetIntDef(3, 0) == living) {
            l.SetStr(4, l.GetStr(4) + " \x80 \xE4");
            p.SetLine(i, l.GetRawText());
        }
    }
    const std::multiset<std::string> exported = elementsOn(living);
    ASSERT_GE(exported.size(), 5u);
    const std::string package = dir + "elemente.zjvisu";
    auto inDesigner = [&](int page, const std::function<void(qz::TFVisu&)>& script) {
        InWindow<qz::TFVisu>([&] { qz::ShowVisuEditor(nullptr, page, 0); }, script);
    };
    inDesigner(living, [&](qz::TFVisu& f) {
        for (auto& e : f.Model().elements)
            e->selected = true;
        f.popItemPopup(1);
        ASSERT_TRUE(f.mnuExportItemsWithSym->isEnabled());
        ui.fileAnswers.push_back(package);
        f.mnuExportItemsWithSym->trigger();
    });
    ASSERT_TRUE(qz::FileExists(package)) << testing::PrintToString(Messages());

    const std::vector<std::string> demo = p.Lines;
    for (bool fresh : {false, true}) {
        int target = kitchen;
        if (fresh) {
            // A new project with the objects, the camera and the page that
            // the elements name, and a page to take them.
            NewProject();
            MakeObjectsAnew(demo, {11002, 15000});
            const std::string client = TQz2Line(p.ClientLines[0]).GetStr(3);
            target = p.NewID();
            p.AddLine("18001|" + std::to_string(target) + "|" + client + "|Neu\\Seite \xFC|0|Seite \x80||0|1", true);
            const int linked = p.NewID();
            p.AddLine("18001|" + std::to_string(linked) + "|" + client + "|Erdgeschoss\\K\xFC" "che|0|K\xFC" "che||0|1",
                      true);
            mapTo["K\xFC" "che"] = linked;
        }
        const char* where = fresh ? "new project" : "demo";
        const std::multiset<std::string> before = elementsOn(target);
        ui.calls.clear();
        inDesigner(target, [&](qz::TFVisu& f) {
            ui.fileAnswers.push_back(package);
            f.tbDsImport->click();
        });
        EXPECT_TRUE(Messages().empty()) << where << testing::PrintToString(Messages());
        std::multiset<std::string> added = elementsOn(target);
        for (const std::string& e : before)
            added.erase(added.find(e));
        EXPECT_EQ(added, exported) << where;
    }
}

// The demo's logic page, all of it marked and exported from the logic
// window, comes onto the same page, and onto a logic page of a new project
// whose bus objects (made there anew) are picked in the mapping step.
TEST_F(DemoPackagesTest, TheLogicPageComesBackIntoTheDemoAndIntoANewProject)
{
    const std::string dist = std::string(QZ_SOURCE_DIR) + "/dist/";
    for (const char* f : {"dat/logstruc.txt", "dat/logik.dat", "dat/logicfmt.dat"})
        fs::copy_file(dist + f, dir + f, fs::copy_options::skip_existing);
    fs::copy(dist + "dat/xlogic", dir + "dat/xlogic", fs::copy_options::recursive | fs::copy_options::skip_existing);
    const std::vector<qz::TLogikGatter> gates = qz::App().Gates;
    qz::App().ReadLogicGates();
    int page = 0;
    for (int i = 1; i < p.LineCount(); ++i)
        if (p.IDIndex.GetType(i) == 20100)
            page = TQz2Line(p.GetLine(i)).GetIntDef(2, 0);
    ASSERT_GT(page, 0);
    // "type caption" of the blocks, texts and boxes of the page.
    auto elementsOn = [&](int pg) {
        std::multiset<std::string> out;
        for (int i = 1; i < p.LineCount(); ++i) {
            const TQz2Line l(p.GetLine(i));
            const int t = l.GetIntDef(1, 0);
            if ((t == 20101 || t == 20107 || t == 20109 || t == 20111) && l.GetIntDef(3, 0) == pg)
                out.insert(std::to_string(t) + " " + l.GetStr(5));
        }
        return out;
    };
    for (int i = 1; i < p.LineCount(); ++i) {
        TQz2Line l(p.GetLine(i));
        if (l.GetIntDef(1, 0) == 20101 && l.GetIntDef(3, 0) == page) {
            l.SetStr(5, l.GetStr(5) + " \x80 \xF6");
            p.SetLine(i, l.GetRawText());
        }
    }
    const std::multiset<std::string> exported = elementsOn(page);
    ASSERT_GE(exported.size(), 4u);
    const std::string package = dir + "logik.zjl";
    auto inLogic = [&](int pg, const std::function<void(qz::TFLogikGui&)>& script) {
        InWindow<qz::TFLogikGui>([&] { qz::ShowGraphicalLogicEditor(nullptr, pg); }, script);
    };
    exportSteps = 0;
    inLogic(page, [&](qz::TFLogikGui& f) {
        ASSERT_TRUE(f.Model);
        for (auto& item : f.Model->Items)
            item->Selected = true;
        ui.fileAnswers.push_back(package);
        f.mnuItemExport->trigger();
    });
    EXPECT_EQ(exportSteps, 1) << "the bus objects of the boxes are named";
    ASSERT_TRUE(qz::FileExists(package)) << testing::PrintToString(Messages());
    const std::vector<std::string> demo = p.Lines;
    for (bool fresh : {false, true}) {
        int target = page;
        if (fresh) {
            NewProject();
            target = p.NewID();
            p.AddLine("20100|" + std::to_string(target) + "|0|0|Logik\\Neu \xE4 \x80|800|565", true);
            MakeObjectsAnew(demo, {11002});
        }
        const std::multiset<std::string> before = elementsOn(target);
        ui.calls.clear();
        importSteps = 0;
        inLogic(target, [&](qz::TFLogikGui& f) {
            ASSERT_TRUE(f.Model);
            f.Model->SetDownPoint(10, 300);
            ui.fileAnswers.push_back(package);
            f.mnuImport->trigger();
        });
        EXPECT_EQ(importSteps, 1) << (fresh ? "new project" : "demo");
        EXPECT_TRUE(Messages().empty()) << testing::PrintToString(Messages());
        std::multiset<std::string> added = elementsOn(target);
        for (const std::string& e : before)
            added.erase(added.find(e));
        EXPECT_EQ(added, exported) << (fresh ? "new project" : "demo");
    }
    qz::App().Gates = gates;
}

// The icons of the demo's client, exported from the icon window, come back
// into the demo (every one, those of taken file names under a new key) and
// into a new project's client.
TEST_F(DemoPackagesTest, TheClientsIconsComeBackIntoTheDemoAndIntoANewProject)
{
    auto icons = [&] {
        std::multiset<std::string> out;
        for (int i = 1; i < p.LineCount(); ++i) {
            const TQz2Line l(p.GetLine(i));
            if (l.GetIntDef(1, 0) == 17301)
                out.insert(l.GetStr(4));
        }
        return out;
    };
    // Icons of keys that a client has already are not taken again: the
    // exported icons get keys of their own (the demo's own are put back
    // after the export), and captions with an umlaut and a euro sign.
    const std::vector<std::string> own = p.Lines;
    for (int i = 1; i < p.LineCount(); ++i) {
        TQz2Line l(p.GetLine(i));
        if (l.GetIntDef(1, 0) == 17301) {
            l.SetStr(4, l.GetStr(4) + " \xFC \x80");
            l.SetStr(5, l.GetStr(5) + "_2");
            p.SetLine(i, l.GetRawText());
        }
    }
    const std::multiset<std::string> exported = icons();
    ASSERT_GE(exported.size(), 10u);
    const std::string package = dir + "symbole.qzi";
    auto inIcons = [&](const std::function<void(qz::TFImage&)>& script) {
        InWindow<qz::TFImage>([&] { qz::PickIcon(nullptr, 0, 0); }, script);
    };
    inIcons([&](qz::TFImage& f) {
        f.tvData->setCurrentItem(qz::TreeRoot(f.tvData));
        ui.fileAnswers.push_back(package);
        f.mnuExport1->trigger();
    });
    ASSERT_TRUE(qz::FileExists(package)) << testing::PrintToString(Messages());
    for (size_t i = 1; i < own.size(); ++i)
        if (TQz2Line(own[i]).GetIntDef(1, 0) == 17301)
            p.SetLine(int(i), own[i]);
    for (bool fresh : {false, true}) {
        if (fresh)
            NewProject();
        const std::multiset<std::string> before = icons();
        ui.calls.clear();
        inIcons([&](qz::TFImage& f) {
            f.tvData->setCurrentItem(qz::TreeRoot(f.tvData));
            ui.fileAnswers.push_back(package);
            f.mnuImport->trigger();
        });
        const std::string total = std::to_string(exported.size());
        ASSERT_EQ(Messages().size(), 1u) << testing::PrintToString(Messages());
        EXPECT_EQ(Messages()[0].rfind(total + " von " + total + " Symbolen", 0), 0u) << Messages()[0];
        std::multiset<std::string> added = icons();
        for (const std::string& e : before)
            added.erase(added.find(e));
        EXPECT_EQ(added, exported) << (fresh ? "new project" : "demo");
    }
}

// The demo's menu and query trees put into the global library from their
// editors, the library written to a package from its own window, and the
// package imported into the demo and into a new project.
TEST_F(DemoPackagesTest, ALibraryOfTheDemosPagesComesBackIntoTheDemoAndIntoANewProject)
{
    const int mainMenu = FirstTop(12001, "Hauptmen\xFC"), states = FirstTop(12201, "Zust\xE4nde");
    ASSERT_GT(mainMenu, 0);
    ASSERT_GT(states, 0);
    Rename(12201, states, "Zust\xE4nde \x80");
    const std::vector<std::string> menuBranch = Branch(12001, mainMenu), queryBranch = Branch(12201, states);
    // The main window resets the library to the project it opens.
    p.GlobalLib->Reset(p.Identity);
    for (int type : {12001, 12201})
        InEditor(type, [&](qz::TFMenu& f) {
            ASSERT_NE(qz::SelectNodeByID(f.tvData, type == 12001 ? mainMenu : states), nullptr);
            f.mnuExportGlobalLib->trigger();
        });
    const std::string package = dir + "bibliothek.qzlib";
    ui.fileAnswers.push_back(package);
    p.GlobalLib->ShowDialog(nullptr, 2);
    ASSERT_TRUE(qz::FileExists(package)) << testing::PrintToString(Messages());
    const std::vector<std::string> demo = p.Lines;
    for (bool fresh : {false, true}) {
        if (fresh) {
            NewProject();
            MakeObjectsAnew(demo, {11002, 14010, 15000, 19101});
        }
        const char* where = fresh ? "new project" : "demo";
        const menu::TItemIndex menusBefore = menu::BuildItemIndex(p, 12001);
        const menu::TItemIndex queriesBefore = menu::BuildItemIndex(p, 12201);
        ui.calls.clear();
        importSteps = 0;
        ui.fileAnswers.push_back(package);
        EXPECT_TRUE(p.ImportLibrary(nullptr)) << where << testing::PrintToString(Messages());
        EXPECT_EQ(importSteps, 1) << where;
        EXPECT_EQ(menu::BuildItemIndex(p, 12001).entries.size(), menusBefore.entries.size() + menuBranch.size())
            << where;
        EXPECT_EQ(menu::BuildItemIndex(p, 12201).entries.size(), queriesBefore.entries.size() + queryBranch.size())
            << where;
        EXPECT_FALSE(menu::TreeRuleBreak(p, menu::kQueryExchange)) << where;
        EXPECT_FALSE(menu::TreeRuleBreak(p, menu::kMenuExchange)) << where;
        // The imported query top carries its name (beside the demo's own).
        int named = 0;
        for (int i = 1; i < p.LineCount(); ++i)
            named += p.IDIndex.GetType(i) == 12201 && TQz2Line(p.GetLine(i)).GetStr(5) == "Zust\xE4nde \x80";
        EXPECT_EQ(named, fresh ? 1 : 2) << where;
    }
}

// The demo's IP telegram, exported from the send telegram editor, comes
// back through the editor's import into the demo and into a new project.
TEST_F(DemoPackagesTest, TheIPTelegramComesBackIntoTheDemoAndIntoANewProject)
{
    auto telegrams = [&] {
        std::multiset<std::string> out;
        for (int i = 1; i < p.LineCount(); ++i)
            if (p.IDIndex.GetType(i) == 22500)
                out.insert(TQz2Line(p.GetLine(i)).GetStr(5));
        return out;
    };
    int gate = 0;
    for (int i = 1; i < p.LineCount(); ++i)
        if (p.IDIndex.GetType(i) == 22500)
            gate = TQz2Line(p.GetLine(i)).GetIntDef(2, 0);
    ASSERT_GT(gate, 0) << "the demo has an IP telegram";
    Rename(22500, gate, "IP\\Gartentor \xF6" "ffnen \x80");
    const std::string package = dir + "tor.ies";
    auto inEditor = [&](int id, const std::function<void(qz::TIPListEditor&)>& script) {
        InWindow<qz::TIPListEditor>([&] { qz::ShowIPSendEditor(nullptr, id); }, script);
    };
    inEditor(gate, [&](qz::TIPListEditor& f) {
        ASSERT_NE(qz::SelectNodeByID(f.tvData, gate), nullptr);
        ui.fileAnswers.push_back(package);
        f.tbExportClick();
    });
    ASSERT_TRUE(qz::FileExists(package)) << testing::PrintToString(Messages());
    for (bool fresh : {false, true}) {
        if (fresh)
            NewProject();
        const char* where = fresh ? "new project" : "demo";
        std::multiset<std::string> expected = telegrams();
        expected.insert("Gartentor \xF6" "ffnen \x80");
        ui.calls.clear();
        inEditor(0, [&](qz::TIPListEditor& f) {
            f.tvData->setCurrentItem(f.tvData->topLevelItem(0));
            ui.fileAnswers.push_back(package);
            f.tbImportClick();
        });
        EXPECT_TRUE(Messages().empty()) << where << testing::PrintToString(Messages());
        EXPECT_EQ(telegrams(), expected) << where;
    }
}

// Every tree the demo ships keeps its rule: only pages have children, and
// a query page holds either sub-pages or other items; the query root holds
// pages only.
TEST_F(DemoPackagesTest, TheDemosTreesKeepTheirRules)
{
    for (const menu::TPageExchange* x : {&menu::kMenuExchange, &menu::kQueryExchange}) {
        const std::optional<menu::TBranchBreak> b = menu::TreeRuleBreak(p, *x);
        EXPECT_FALSE(b) << x->ext << ": " << (b ? b->caption : "");
        const menu::TItemIndex index = menu::BuildItemIndex(p, x->itemType);
        EXPECT_TRUE(index.orphans.empty()) << x->ext;
        EXPECT_FALSE(index.top.empty()) << x->ext;
        if (x->pagesOrItems) {
            for (int k : index.top)
                EXPECT_EQ(index.entries[size_t(k)].kind, menu::kPage) << x->ext;
        }
    }
}

} // namespace
} // namespace qztest
