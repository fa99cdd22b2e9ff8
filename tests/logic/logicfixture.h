/*
 * Sets up the state the page-model tests share and lets them run without a user. SetUp swaps the
 * application's global gate list for three test gates and builds a page model over the project. A
 * test then adds lines, calls load, and acts on the page, which gets its dialog answers from
 * queues filled beforehand. TearDown restores the global state.
 */
#pragma once
// A project with a small logic-block catalogue, a scripted UI and a page
// model that draws into an image with fixed text metrics.
#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/logic/model/logicpage.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace qztest {

// Answers leave each queue front first, and an empty queue acts as a cancel, so a test that queues
// nothing never blocks.
struct ScriptedLogicServices : qz::TLogicServices {
    std::deque<int> picks;                       // PickCommObject answers (0 cancels)
    std::deque<std::pair<int, int>> targets;     // PickLogicConnectionTarget answers
    std::deque<std::string> inputs;              // AskInput answers; "\x01" cancels
    std::deque<std::string> outputRows;          // EditLogicOutput answers
    std::vector<int> usesShown;
    bool AskInput(int, const std::string&, const std::string&, const std::string&, std::string& r, int,
                  bool) override
    {
        // With {"\x01", "Ziel"} the first call cancels and the second yields "Ziel"; a cancel
        // leaves r untouched.
        if (inputs.empty() || inputs.front() == "\x01") {
            if (!inputs.empty())
                inputs.pop_front();
            return false;
        }
        r = inputs.front();
        inputs.pop_front();
        return true;
    }
    int PickCommObject(int) override
    {
        if (picks.empty())
            return 0;
        const int v = picks.front();
        picks.pop_front();
        return v;
    }
    bool PickLogicConnectionTarget(int& page, int& row) override
    {
        if (targets.empty())
            return false;
        std::tie(page, row) = targets.front();
        targets.pop_front();
        return true;
    }
    std::string EditLogicOutput(int) override
    {
        if (outputRows.empty())
            return {};
        std::string s = outputRows.front();
        outputRows.pop_front();
        return s;
    }
    void ShowUses(int, int line) override { usesShown.push_back(line); }
};

class LogicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        p.Reset();
        qz::SetUi(&ui);
        // Gates outlives the test, so it is copied before being cleared.
        savedGates = qz::App().Gates;
        qz::App().Gates.clear();
        // Gate 1: AND with two number inputs and one output; gate 2: a text
        // input; gate 3: one input, two outputs.
        qz::TLogikGatter g;
        g.ID = 1;
        g.Name = "UND";
        g.InputCount = 2;
        g.NamedOutputCount = 1;
        g.Inputs = {{"E1", "0", 0}, {"E2", "1", 0}};
        g.Outputs = {{"A", "", "0", 0}};
        qz::App().Gates.push_back(g);
        // g is reused, so gate 2 keeps gate 1's output and its count of 1.
        g.ID = 2;
        g.Name = "TXT";
        g.InputCount = 1;
        g.Inputs = {{"T", "abc", 1}};
        qz::App().Gates.push_back(g);
        g.ID = 3;
        g.Name = "SPLIT";
        g.InputCount = 1;
        g.NamedOutputCount = 2;
        g.Inputs = {{"E", "0", 0}};
        g.Outputs = {{"A1", "", "0", 0}, {"", "B2", "0", 0}};
        qz::App().Gates.push_back(g);
        image = QImage(800, 600, QImage::Format_RGB32);
        image.fill(Qt::white);
        page = std::make_unique<qz::TGuiDrawItems>(p, qz::App(), &services);
    }
    void TearDown() override
    {
        // Later tests must not see these gates, nor a pointer to ui, which dies with the fixture.
        qz::App().Gates = savedGates;
        qz::SetUi(nullptr);
    }

    int add(const std::string& line) { return p.AddLine(line, false); }
    void load(int pageId = 100, int w = 800, int h = 600)
    {
        page->Clear();
        // LoadPage takes height before width, the reverse of load's own parameters.
        page->LoadPage(canvas, pageId, nullptr, "/nonexistent", font, h, w);
    }
    // The page's lines in table order, for byte comparisons.
    std::vector<std::string> pageLines(int pageId = 100)
    {
        // Fields count from 1: "20101|1|100|0|A" has 100 in field 3 and is kept, while the page's
        // own line "20100|100|0|0|Seite" has 0 there and is left out.
        std::vector<std::string> out;
        for (int i = 1; i < p.LineCount(); ++i)
            if (qz::TQz2Line(p.GetLine(i)).GetInt(3) == pageId)
                out.push_back(p.GetLine(i));
        return out;
    }
    // The slot must be filled: deleting an item leaves a null one behind.
    qz::TGuiDrawItem& item(int k) { return *page->GetItem(k); }

    qz::TQz2Project p;
    qz::ScriptedUi ui;
    ScriptedLogicServices services;
    std::vector<qz::TLogikGatter> savedGates;
    QImage image;
    qz::TFixedTextMetrics metrics;
    qz::LogicCanvas canvas{&image, &metrics};
    qz::TFontSettings font;
    // Declared last so that it is destroyed before the project and services it was given.
    std::unique_ptr<qz::TGuiDrawItems> page;
};

} // namespace qztest
