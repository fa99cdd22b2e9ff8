#pragma once
// Shared set-up of the object-window tests: the shipped language and data
// tables, an empty project and a scripted UI.
#include "project/projecttest.h"

#include "core/line/qz2line.h"
#include "forms/validators.h"

namespace qztest {

class ObjectsTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        qz::SetProgramFolder(QZ_APP_DIR "/");
        qz::App().ReadDataTypes();
        qz::Project().Reset();
        // As the start-up wiring does: quick entry finds the project's objects.
        qz::ConnectQuickEntryToProject();
    }
    void TearDown() override
    {
        qz::Project().Reset();
        ProjectTest::TearDown();
    }
    static int add(const std::string& line) { return qz::Project().AddLine(line, false); }
    static std::string lineOfId(int id)
    {
        const int i = qz::Project().IDIndex.FindID(id);
        return i < 0 ? std::string() : qz::Project().GetLine(i);
    }
    std::vector<std::string> messageTexts() const
    {
        std::vector<std::string> out;
        for (const auto& c : ui.calls)
            if (c.what == "message")
                out.push_back(c.text);
        return out;
    }
};

} // namespace qztest
