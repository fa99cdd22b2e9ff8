#pragma once
// A program folder with the shipped texts, an empty project and the
// program's own wiring; helpers to add recipient and alarm lines.
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "forms/treehelpers.h"
#include "shell/shellfixture.h"

#include <QApplication>
#include <QTreeWidget>
#include <string>
#include <vector>

namespace qztest {

class MessagesTest : public ShellTest {
protected:
    qz::TQz2Project& p = qz::Project();

    static std::string S(int n) { return std::to_string(n); }
    // Adds "type|id|rest" with a new ID; returns the ID.
    int AddObject(int type, const std::string& rest)
    {
        const int id = p.NewID();
        p.AddLine(S(type) + "|" + S(id) + "|" + rest, true);
        return id;
    }
    int AddLine(const std::string& text) { return p.AddLine(text, true); }
    int IndexOf(int type, int id) const { return p.IDIndex.FindTypeID(type, id); }
    std::string LineOf(int type, int id) const
    {
        const int i = IndexOf(type, id);
        return i < 0 ? std::string() : p.GetLine(i);
    }
    // The lines that are not empty, in order (a deleted line stays as "").
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> v;
        for (const std::string& l : p.Lines)
            if (!l.empty())
                v.push_back(l);
        return v;
    }
    int CountType(int type) const
    {
        int n = 0;
        for (int i = 1; i < p.LineCount(); ++i)
            n += p.IDIndex.GetType(i) == type && !p.GetLine(i).empty();
        return n;
    }
    static QTreeWidgetItem* NodeOf(QTreeWidget* tree, int id)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (const qz::TQz2Item* item = qz::NodeItem(*it); item && item->id == id)
                return *it;
        return nullptr;
    }
    static QTreeWidgetItem* FolderNamed(QTreeWidget* tree, const QString& caption)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (qz::IsFolderNode(*it) && (*it)->text(0) == caption && (*it)->parent())
                return *it;
        return nullptr;
    }
    static std::vector<std::string> Column(QTreeWidget* list, int column)
    {
        std::vector<std::string> v;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            v.push_back(list->topLevelItem(i)->text(column).toStdString());
        return v;
    }
    // The key of the last message shown, matched against the language texts.
    std::string LastMessageIs(const std::vector<std::string>& keys) const
    {
        const std::vector<std::string> m = Messages();
        if (m.empty())
            return {};
        for (const std::string& k : keys)
            if (m.back() == qz::App().GetTextByKey(k))
                return k;
        return "?" + m.back();
    }
};

} // namespace qztest
