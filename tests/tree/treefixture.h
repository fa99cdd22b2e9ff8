#pragma once
// A small project with a tree widget, a link that records error rows and a
// scripted UI.
#include "project/projecttest.h"

#include "forms/projecttree.h"
#include "forms/treehelpers.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"

#include <QTreeWidget>
#include <functional>
#include <memory>

namespace qztest {

struct TreeLink : RecordingLink {
    std::vector<std::string> errorRows; // "ID|type|code|text", in list order
    void AddErrorRow(int id, int type, int code, const std::string& text) override
    {
        errorRows.push_back(std::to_string(id) + "|" + std::to_string(type) + "|" + std::to_string(code) + "|" + text);
    }
    int useSearches = 0;
    // The list is cleared and every use goes on top.
    void ShowUseRows(const std::vector<TUseRow>& uses) override
    {
        ++useSearches;
        errorRows.clear();
        for (const TUseRow& u : uses)
            errorRows.insert(errorRows.begin(), std::to_string(u.id) + "|" + std::to_string(u.type) + "|0|" + u.caption);
    }
};

class TreeTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        qz::SetMainLink(&tlink);
        p.FileName = tmp.path() + "/proj/Demo.qz3";
        tree = std::make_unique<QTreeWidget>();
    }
    // Line text from fields.
    static std::string L(std::initializer_list<std::string> f)
    {
        std::string s;
        for (const auto& x : f)
            s += (s.empty() ? "" : "|") + x;
        return s;
    }
    int add(const std::string& text) { return p.AddLine(text, false); }
    int addCmd(const std::string& text) { return p.AddCommand(text, false); }
    int idx(int id) const { return p.IDIndex.FindID(id); }

    void fill(int type, int pathField) { qz::FillTree(p, tree.get(), "cam.root", 0, type, pathField); }
    QTreeWidgetItem* node(int id) const
    {
        QTreeWidgetItem* found = nullptr;
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* n) {
            if (const qz::TQz2Item* it = qz::NodeItem(n); it && it->id == id && !found)
                found = n;
            for (int k = 0; k < n->childCount(); ++k)
                walk(n->child(k));
        };
        for (int k = 0; k < tree->topLevelItemCount(); ++k)
            walk(tree->topLevelItem(k));
        return found;
    }
    QTreeWidgetItem* folder(const std::string& path) const
    {
        QTreeWidgetItem* n = qz::TreeRoot(tree.get());
        for (const std::string& seg : qz::SplitTokens(path, '\\'))
            n = n ? qz::FindChildFolder(n, seg) : nullptr;
        return n;
    }
    int modals() const { return ui.CountCalls("modal"); }

    TreeLink tlink;
    qz::TQz2Project p;
    std::unique_ptr<QTreeWidget> tree;
};

// A bus object 11002 at a path.
inline std::string Bus(int id, const std::string& path)
{
    return "11002|" + std::to_string(id) + "|" + path + "|1|0|1|1|0|1|0|0|0|0|0|1/2/" + std::to_string(id % 256);
}
// A visualisation page of client `client`.
inline std::string Page(int id, const std::string& client, const std::string& path)
{
    return "18001|" + std::to_string(id) + "|" + client + "|" + path + "|0|0|0|0";
}
// A symbol element of a page that switches bus object `bus` (0: none).
inline std::string Element(int id, int page, const std::string& caption, int bus)
{
    return "18002|" + std::to_string(id) + "|" + std::to_string(page) + "|" + caption
        + "|0|0|1|9|0|0|0|0|0|0|0|" + std::to_string(bus);
}
// A switch command of an element.
inline std::string ElementCommand(int element, int bus)
{
    return "18003|" + std::to_string(element) + "|0|0|1|" + std::to_string(bus) + "|0|1";
}
// A time-switch command switching bus object `bus`.
inline std::string TimerCommand(int timer, int bus)
{
    return "14011|" + std::to_string(timer) + "|0|0|" + std::to_string(bus) + "|0|1|0";
}

} // namespace qztest
