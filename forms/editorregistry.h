#pragma once
// The editor registry: every window that another window or the shell opens
// is registered under its form's name by the module that owns it, and run
// through here. It sits below the editors so that a module can open another
// module's window without reaching up into the shell.
//
// A form name is one of the constants of the modules' formnames.h headers;
// TFormName cannot be made from a string literal by accident, so a misspelt
// name does not compile.
#include "forms/registryname.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace qz {

using TFormName = TRegistryName<struct TFormNameTag>;

struct TEditorRequest {
    QWidget* owner = nullptr;   // nullptr for the communication-object editor
    TFormName form;             // form::kSzene
    std::string setup = "Setup";// which set-up operation ("SetupBackgrounds", "LoadLine", ...)
    bool pick = false;          // tbOk shown
    bool readOnly = false;
    std::vector<int> args;      // the set-up values in the order the launcher documents
    std::vector<std::string> texts;
};

struct TEditorResult {
    bool chosen = false;        // the editor's chosen flag was 1
    int id = 0;                 // GetSelectedId
    int output = 0;             // the selected output / item / row, or second value
    int owner = 0;              // the owner selected in the editor (archives, cameras)
    std::vector<std::string> texts; // text results (a built line, design texts, ...)
};

using TEditorRunner = std::function<TEditorResult(const TEditorRequest&)>;

// Registers (or, with an empty runner, removes) the runner of a form.
void RegisterEditor(TFormName form, TEditorRunner runner);
bool IsEditorRegistered(TFormName form);
// The forms that have a runner, sorted by name.
std::vector<std::string> RegisteredEditorForms();
// Runs the registered runner; without one: nothing chosen.
TEditorResult RunEditor(const TEditorRequest& request);
// A line dialog on the line at lineIndex: the rebuilt line, "" when
// cancelled. A form nobody registered says that it is not built yet.
std::string RunLineEditor(QWidget* owner, TFormName form, std::vector<int> args, const char* setup = "LoadLine");
// True when the form is registered; else the user is told that its editor
// is not built yet.
bool EditorBuilt(TFormName form);

// Nesting counters of the three editors that may be open several times.
struct TNestingCounters {
    uint8_t commObjects = 0;
    uint8_t sequences = 0;
    uint8_t logicBlocks = 0;
};
TNestingCounters& NestingCounters();
inline constexpr int kMaxCommObjectWindows = 2;
inline constexpr int kMaxSequenceWindows = 3;
inline constexpr int kMaxLogicBlockWindows = 2;

} // namespace qz
