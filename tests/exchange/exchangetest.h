/*
 * Stands in for the modal import step with a callback that rewrites the exchange lines in place
 * and fills the result from the fixture's fields. A test sets the map, the accept flag and the
 * target fields before it starts an import, then reads the step count and the request afterwards.
 * The remaining helpers seed project lines and read them back by type or by field. The callback
 * holds the fixture's pointer, so it is installed in SetUp and removed in TearDown.
 */
#pragma once
// Shared set-up of the exchange tests: a program folder with temp\, a
// project with one client, and a scripted import step that maps reference
// tags by (TYPE, ID) and answers the targets.
#include "core/line/qz2line.h"
#include "core/project/exchange.h"
#include "core/project/globallib.h"
#include "project/projecttest.h"
#include "platform/strings.h"
#include "shell/startup.h"

#include <map>

namespace qztest {

class ExchangeTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // What main() installs; the scripted import step goes on top of it.
        qz::InstallStartupWiring();
        qz::MakeFolders(tmp / "temp");
        qz::Project().Reset();
        qz::Project().FileName = tmp / "proj/test.qz3";
        qz::Project().GlobalLib->Reset("SRC");
        qz::SetImportStepDialog([this](QWidget*, qz::TImportStepRequest& r, qz::TImportStepResult& res) {
            // Counted and recorded before the refusal, so a test can inspect the request of a
            // cancelled step too.
            ++steps;
            request = r;
            if (!accept)
                return false;
            for (std::string& line : *r.lines) {
                std::string out;
                size_t p = 0;
                for (size_t s; (s = line.find("<?OBJ", p)) != std::string::npos;) {
                    const size_t e = line.find("?>", s);
                    const std::string body = line.substr(s + 5, e - s - 5);
                    std::string rep;
                    // Such a tag carries its value in DATA, so the masked value goes into the line
                    // itself and no mapped ID is reported.
                    if (qz::TagAttr(body, "ALT") == "10") {
                        rep = qz::MaskLineValue(qz::TagAttr(body, "DATA"));
                    } else {
                        // A reference the test did not map becomes 0, and 0 is also reported in
                        // mappedIds. With map["11002:50"] = 7, a tag of TYPE 11002 and ID 50
                        // becomes 7.
                        const int id = map[qz::TagAttr(body, "TYPE") + ":" + qz::TagAttr(body, "ID")];
                        rep = std::to_string(id);
                        res.mappedIds.push_back(id);
                    }
                    out += line.substr(p, s - p) + rep;
                    p = e + 2;
                }
                line = out + line.substr(p);
            }
            res.clientIndex = clientIndex;
            res.newPage = true;
            res.visuName = "Neu";
            res.visuBackground = background;
            res.logicName = "Logik";
            res.folderShown = r.folderOption;
            res.folder = folder;
            res.menuRoot = menuRoot;
            res.queryRoot = queryRoot;
            res.sendObject = res.recvObject = busObject;
            return true;
        });
    }
    void TearDown() override
    {
        // The callback points into this fixture, so it has to go before the fixture does.
        qz::SetImportStepDialog(nullptr);
        qz::Project().Reset();
        qz::Project().FileName.clear();
        ProjectTest::TearDown();
    }
    void addClient(const std::string& name)
    {
        auto& p = qz::Project();
        p.ClientLines.push_back("10005|" + std::to_string(p.NewID()) + "|" + name + "|" + name + "|0|1");
    }
    int add(const std::string& line) { return qz::Project().AddLine(line, false); }
    // Live lines of a type in table order.
    std::vector<std::string> linesOf(int type) const
    {
        std::vector<std::string> out;
        const auto& p = qz::Project();
        // Index 0 is skipped; the lines are read from 1 on.
        for (int i = 1; i < p.LineCount(); ++i)
            if (p.IDIndex.GetType(i) == type)
                out.push_back(p.Lines[size_t(i)]);
        return out;
    }
    std::vector<std::string> commands() const
    {
        std::vector<std::string> out;
        for (const auto& c : qz::Project().Commands)
            if (!c.empty())
                out.push_back(c);
        return out;
    }
    // Fields count from 1: in "11002|7|Lampe" field 2 is "7".
    static std::string field(const std::string& line, int n) { return qz::TQz2Line(line).GetStr(n); }

    // Keyed "TYPE:ID" as both stand in the tag.
    std::map<std::string, int> map;
    qz::TImportStepRequest request;
    int steps = 0;
    bool accept = true;
    int clientIndex = 0;
    int background = 0;
    int menuRoot = 0, queryRoot = 0, busObject = 0;
    std::string folder;
};

} // namespace qztest
