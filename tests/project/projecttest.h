/*
 * Gives project tests a closed environment in which prompts are answered from queues and calls to
 * the main window are kept for checking. SetUp points the program's global hooks at the fixture's
 * own members, and TearDown takes them out again before those members are destroyed. A test fills
 * the answer queues first, runs the project code, and then reads the recorded calls and messages.
 */
#pragma once
// Shared set-up of the project tests: a temporary program folder, the
// shipped language file, a scripted UI and a main-window link that records.
#include "core/app/qz2app.h"
#include "core/project/mainlink.h"
#include "core/project/qz2project.h"
#include "corefiles/tempfolder.h"
#include "platform/files.h"
#include "platform/ui.h"

#include <gtest/gtest.h>
#include <deque>
#include <string>
#include <vector>

namespace qztest {

struct RecordingLink : qz::TQz2MainLink {
    struct Row {
        std::string caption;
        int id, type, extra;
    };
    std::vector<Row> history; // newest first, as the main window shows it
    std::vector<bool> saveButton;
    // Answers are used up from the front; once none are left, AskYesNoAll says No.
    std::deque<qz::AskAllResult> askAnswers;
    std::vector<std::string> asked;
    std::deque<std::string> editAnswers;
    std::vector<int> progress;

    void AddHistoryEntry(const std::string& c, int id, int type, int extra) override
    {
        history.insert(history.begin(), Row{c, id, type, extra});
    }
    void SetLastHistoryCaption(const std::string& c) override
    {
        if (!history.empty())
            history.front().caption = c;
    }
    void SetSaveEnabled(bool e) override { saveButton.push_back(e); }
    std::string EditCommand(const std::string&) override
    {
        if (editAnswers.empty())
            return {};
        std::string a = editAnswers.front();
        editAnswers.pop_front();
        return a;
    }
    qz::AskAllResult AskYesNoAll(const std::string& text) override
    {
        // Recorded before the queue is looked at, so a question without a prepared answer shows up
        // too.
        asked.push_back(text);
        if (askAnswers.empty())
            return qz::AskAllResult::No;
        auto a = askAnswers.front();
        askAnswers.pop_front();
        return a;
    }
    void ProgressStep(int p) override { progress.push_back(p); }
};

inline void LoadShippedLanguage()
{
    // The language table belongs to the global App(), so one read serves the whole test process.
    static bool done = false;
    if (!done) {
        qz::App().Lang.ReadFile(std::string(QZ_SOURCE_DIR) + "/dist/dat/lang.xml");
        done = true;
    }
}

// Program folder in a temporary folder with proj/, link and UI installed.
class ProjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadShippedLanguage();
        qz::SetProgramFolder(tmp.path() + "/");
        qz::MakeFolders(tmp / "proj");
        qz::SetMainLink(&link);
        qz::SetUi(&ui);
        // A fixed time keeps saved files comparable byte by byte.
        qz::SetProjectClock([] { return std::time_t(1700000000); });
    }
    void TearDown() override
    {
        qz::SetProjectClock(nullptr);
        qz::SetUi(nullptr);
        qz::SetMainLink(nullptr);
        qz::SetProgramFolder(QZ_APP_DIR "/");
    }
    int messages() const { return ui.CountCalls("message"); }
    // Walks backwards past calls of other kinds; gives an empty string if no message was shown.
    std::string lastMessage() const
    {
        for (auto it = ui.calls.rbegin(); it != ui.calls.rend(); ++it)
            if (it->what == "message")
                return it->text;
        return {};
    }

    TempFolder tmp;
    RecordingLink link;
    qz::ScriptedUi ui;
};

} // namespace qztest
