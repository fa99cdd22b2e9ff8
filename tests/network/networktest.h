#pragma once
// The SNMP value, Wake-on-LAN and telephone-system menu windows on the
// program's own wiring: a program folder with the shipped texts, an empty
// project with two bus objects (formats 0 and 1).
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "forms/treehelpers.h"
#include "platform/qt/qtext.h"
#include "shell/launchers.h"
#include "shell/shellfixture.h"

#include <QAction>
#include <QDialog>
#include <QTreeWidget>
#include <functional>

namespace qztest {

class NetworkTest : public ShellTest {
protected:
    qz::TQz2Project& p = qz::Project();

    void SetUp() override
    {
        ShellTest::SetUp();
        p.AddLine("11002|100|Haus\\Licht|0|0|0|1|1||0|0|0|0|0|1/1/1|0|1|0|1|0|0", false);
        p.AddLine("11002|101|Haus\\Dimmer|1|0|0|1|1||0|0|0|0|0|1/1/2|0|1|0|1|0|0", false);
        p.UpdateAllRefs();
    }
    static std::string S(int n) { return std::to_string(n); }
    int Add(const std::string& line) { return p.AddLine(line, true); }
    std::string LineOf(int type, int id) const
    {
        const int i = p.IDIndex.FindTypeID(type, id);
        return i < 0 ? std::string() : p.GetLine(i);
    }
    qz::TQz2Line Line(int type, int id) const { return qz::TQz2Line(LineOf(type, id)); }
    int CountType(int type) const
    {
        int n = 0;
        for (int i = 1; i < p.LineCount(); ++i)
            n += p.IDIndex.GetType(i) == type && !p.GetLine(i).empty();
        return n;
    }
    // Runs the window the launcher opens with the script in it; other
    // dialogs opened from it answer through `other`.
    template <class F>
    void InEditor(const std::function<void()>& launch, std::function<void(F&)> script)
    {
        bool ran = false;
        ui.onModal = [&](QDialog& d) {
            if (auto* f = dynamic_cast<F*>(&d); f && !ran) {
                ran = true;
                script(*f);
                return f->result();
            }
            return other ? other(d) : 0;
        };
        launch();
        ui.onModal = nullptr;
        EXPECT_TRUE(ran);
    }
    std::function<int(QDialog&)> other;

    static QTreeWidgetItem* NodeOf(QTreeWidget* tree, int id)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (const qz::TQz2Item* item = qz::NodeItem(*it); item && item->id == id && item->lineIndex >= 0)
                return *it;
        return nullptr;
    }
    static QAction* Action(QWidget& w, const char* name) { return w.findChild<QAction*>(name); }
};

} // namespace qztest
