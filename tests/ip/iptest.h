#pragma once
// The IP windows on the program's own wiring: a program folder with the
// shipped texts, an empty project with two communication objects.
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "core/line/helpers.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "shell/dialogscripts.h"
#include "shell/launchers.h"
#include "shell/shellfixture.h"

#include <QDialog>
#include <functional>

namespace qztest {

class IPTest : public ShellTest {
protected:
    qz::TQz2Project& p = qz::Project();

    void SetUp() override
    {
        ShellTest::SetUp();
        p.AddLine("11002|100|Haus\\Text|10|0|0|1|1||0|0|0|0|0|1/1/1|0|1|0|1|0|0", false);
        p.AddLine("11002|101|Haus\\Wert|9|0|0|1|1||0|0|0|0|0|1/1/2|0|1|0|1|0|0", false);
        p.AddLine("11001|102|Intern\\Merker|1|0|0|1|1||0|0|0|0|0||0|1|0|1|0|0", false);
        p.UpdateAllRefs();
    }
    int Add(const std::string& line) { return p.AddLine(line, false); }
    // The dialog of type D that the next modal showing opens, shown and
    // scripted; any other dialog is left unanswered (0).
    template <class D>
    void OnDialog(std::function<void(D&)> script)
    {
        ui.onModal = [script](QDialog& d) { return Answer(d, script); };
    }
    template <class D>
    static int Answer(QDialog& d, const std::function<void(D&)>& script)
    {
        D* f = ShownAs<D>(d);
        if (!f)
            return 0;
        script(*f);
        return f->result();
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const auto& c : ui.calls)
            if (c.what == "message")
                out.push_back(c.text);
        return out;
    }
};

} // namespace qztest
