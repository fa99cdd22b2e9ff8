#pragma once
// Shared set-up of the list-logic, exchange, conversion and print tests:
// the shipped language and program folder, an empty project, a scripted
// UI, a recording main-window link and the start-up wiring.
#include "project/projecttest.h"
#include "shell/startup.h"

#include "core/line/qz2line.h"
#include "core/project/exchange.h"
#include "core/project/globallib.h"

#include <string>
#include <vector>

namespace qztest {

class LogicListTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // What main() installs; a test's fake goes on top of it.
        qz::InstallStartupWiring();
        qz::Project().Reset();
        *qz::Project().GlobalLib = qz::TQz2GlobalLib();
    }
    void TearDown() override
    {
        qz::SetImportStepDialog(nullptr);
        *qz::Project().GlobalLib = qz::TQz2GlobalLib();
        qz::Project().Reset();
        ProjectTest::TearDown();
    }
    static int add(const std::string& line) { return qz::Project().AddLine(line, false); }
    static int addCommand(const std::string& line) { return qz::Project().AddCommand(line, false); }
    static std::string lineOfId(int id)
    {
        const int i = qz::Project().IDIndex.FindID(id);
        return i < 0 ? std::string() : qz::Project().GetLine(i);
    }
    // The live lines from index `from` on, as they stand.
    static std::vector<std::string> linesFrom(int from)
    {
        std::vector<std::string> out;
        auto& p = qz::Project();
        for (int i = from; i < p.LineCount(); ++i)
            if (!p.Lines[size_t(i)].empty())
                out.push_back(p.Lines[size_t(i)]);
        return out;
    }
    static std::vector<std::string> commandsFrom(int from)
    {
        std::vector<std::string> out;
        auto& p = qz::Project();
        for (int i = from; i < p.CommandCount(); ++i)
            if (!p.Commands[size_t(i)].empty())
                out.push_back(p.Commands[size_t(i)]);
        return out;
    }
    // An import step that keeps every reference as the ID it names (the
    // same project on both sides).
    static void InstallSameProjectStep(bool group = false)
    {
        qz::SetImportStepDialog([group](QWidget*, qz::TImportStepRequest& r, qz::TImportStepResult& res) {
            for (std::string& line : *r.lines) {
                std::string out;
                size_t p = 0;
                for (size_t s; (s = line.find("<?OBJ", p)) != std::string::npos;) {
                    const size_t e = line.find("?>", s);
                    out += line.substr(p, s - p) + qz::TagAttr(line.substr(s + 5, e - s - 5), "ID");
                    p = e + 2;
                }
                line = out + line.substr(p);
            }
            res.group = group;
            return true;
        });
    }
};

} // namespace qztest
