#pragma once
// The walk over every window the start-up wiring registers: each opened
// through its runner as the launchers open it, in edit and in pick mode, on
// the demo project, and shown as a user gets it.
#include "core/app/edition.h"
#include "core/app/qz2app.h"
#include "forms/editorregistry.h"
#include "shell/shellfixture.h"

#include <QApplication>
#include <QDialog>

#include <filesystem>
#include <functional>
#include <string>

namespace qztest {

class WindowWalkTest : public ShellTest {
protected:
    decltype(qz::App().Gates) gates_;

    void SetUp() override
    {
        ShellTest::SetUp();
        qz::SetEdition(qz::TEdition::Larivo);
        // The logic windows read the block catalogue and the page formats.
        for (const char* f : {"dat/logstruc.txt", "dat/logik.dat", "dat/logicfmt.dat"})
            std::filesystem::copy_file(std::string(QZ_SOURCE_DIR) + "/dist/" + f, dir + f,
                                       std::filesystem::copy_options::skip_existing);
        gates_ = qz::App().Gates;
        qz::App().ReadLogicGates();
    }

    void TearDown() override
    {
        qz::App().Gates = gates_;
        ShellTest::TearDown();
    }

    // Calls visit with the first window each runner shows modally, shown;
    // what that window opens itself is cancelled. Returns how many opened.
    int WalkRegisteredWindows(QWidget* owner,
                              const std::function<void(const std::string& form, bool pick, QDialog&)>& visit)
    {
        int opened = 0;
        for (const std::string& form : qz::RegisteredEditorForms())
            for (bool pick : {false, true}) {
                int depth = 0;
                ui.onModal = [&](QDialog& d) {
                    if (depth++ > 0)
                        return 0;
                    d.show();
                    for (int i = 0; i < 3; ++i)
                        QApplication::processEvents();
                    ++opened;
                    visit(form, pick, d);
                    return 0;
                };
                qz::TEditorRequest req;
                req.owner = owner;
                req.form = qz::TFormName(form);
                req.pick = pick;
                qz::RunEditor(req);
                ui.onModal = nullptr;
                ui.calls.clear();
            }
        return opened;
    }
};

} // namespace qztest
