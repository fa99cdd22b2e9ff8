#pragma once
// The demo project with one client of the shipped design (a second one on
// request), the menu editor opened through its launcher on the program's
// own wiring.
#include "core/line/qz2line.h"
#include "core/menu/menuline.h"
#include "core/project/qz2project.h"
#include "editors/clientpages/formmenu.h"
#include "forms/pickers.h"
#include "forms/treehelpers.h"
#include "platform/strings.h"
#include "platform/files.h"
#include "shell/launchers.h"
#include "shell/shellfixture.h"

#include <QTreeWidget>
#include <functional>

namespace qztest {

class MenuTest : public ShellTest {
protected:
    qz::TQz2Project& p = qz::Project();

    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(p.Load(Demo()));
        if (p.ClientCount() == 0) {
            ASSERT_EQ(p.AddClient(nullptr, "standard"), 0);
        }
        RemoveDemoPages();
    }
    // The cases build their own menu and query trees: the demo's go.
    void RemoveDemoPages()
    {
        for (int i = 0; i < p.LineCount(); ++i)
            if (p.IDIndex.GetType(i) == qz::menu::kItemLine || p.IDIndex.GetType(i) == 12201)
                p.DeleteLine(i, false);
    }
    // A second client of a copy of the shipped design.
    void AddSecondClient(const std::string& name = "zweite")
    {
        fs::copy(dir + "designs/standard", dir + "designs/" + name, fs::copy_options::recursive);
        const std::string design = dir + "designs/" + name + "/client.qzc";
        std::string text = *qz::ReadFile(design);
        text.replace(text.find("\n1|Standard|"), 10, "\n1|" + name.substr(0, 6));
        std::ofstream(design, std::ios::binary) << text;
        ASSERT_EQ(p.AddClient(nullptr, name), 0);
    }
    std::string Id(int id) const { return std::to_string(id); }
    std::string Client(int slot) const { return qz::TQz2Line(p.ClientLines[size_t(slot)]).GetStr(3); }
    // Adds an item line of the kind below parent with caption; returns its ID.
    int AddItem(int kind, int parent, const std::string& caption)
    {
        int id = 0;
        std::string line = qz::menu::NewMenuItemLine(p, kind, parent, 1, id);
        qz::TQz2Line l(line);
        l.SetStr(5, caption);
        p.AddLine(l.GetRawText(), true);
        return id;
    }
    std::string LineOf(int id) const { return p.GetLine(p.IDIndex.FindTypeID(12001, id)); }
    int IndexOf(int id) const { return p.IDIndex.FindTypeID(12001, id); }
    static QTreeWidgetItem* NodeOf(QTreeWidget* tree, int id)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (const qz::TQz2Item* item = qz::NodeItem(*it); item && item->id == id)
                return *it;
        return nullptr;
    }
    // Opens the editor through the launcher; body runs on the shown window.
    int Open(const std::function<int(qz::TFMenu&)>& body, int id = 0, bool pick = false)
    {
        ui.onModal = [body](QDialog& d) {
            auto* f = dynamic_cast<qz::TFMenu*>(&d);
            if (!f)
                return 0;
            return body(*f);
        };
        return qz::PickMenuItem(nullptr, id, pick);
    }
};

// The children captions of a node, in order.
inline std::vector<std::string> Children(const QTreeWidgetItem* node)
{
    std::vector<std::string> v;
    for (int k = 0; k < node->childCount(); ++k)
        v.push_back(node->child(k)->text(0).toStdString());
    return v;
}

} // namespace qztest
