#pragma once
// Entry points of the communication-object windows and the command editor,
// for the shell's launchers, and the one seam through which these windows
// open the pickers of other editors (the shell installs it).
#include "forms/pickers.h"
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace qz {

// The communication objects editor (pick flag: tbOk shown). A third window
// open at the same time is refused (0 at once); a window opened while
// another is open is read-only. Returns the chosen object ID, else 0.
// lineType 11001, 11002 or -1; formatFilter a data format or -1.
int RunObjectsEditor(QWidget* owner, bool pick, int preselectId, int formatFilter, int lineType, bool readOnly);
// How many communication-object windows are open now.
int OpenObjectWindows();
inline constexpr int kMaxObjectWindows = 2;

// The command editor on the command line at the index: the rebuilt line
// when accepted, else "".
std::string RunCommandEditor(QWidget* owner, int commandIndex);
// The same on a line that need not be in the command list (it is appended
// for the time of the dialog and removed again).
std::string RunCommandEditorOnLine(QWidget* owner, const std::string& line);

// The search dialog: the chosen ID, else 0. captions are keys of section
// "field", one per field number (1 to 10 of them).
int RunObjectSearch(QWidget* owner, int lineType, int pathField, const std::vector<std::string>& captions,
                  const std::vector<int>& fields);

// --- Pickers of other editors --------------------------------------------------
// name: a constant of forms/pickers.h; values in/out as listed there. True
// when the user chose something (whatever the launcher's own convention).
// A name that is not one of those constants is a programming error
// (std::logic_error); a picker nobody registered belongs to an editor that
// is not built yet and says so.
bool RunPicker(QWidget* owner, TPickerName name, std::vector<int>& values);

// Registers what this module owns: the picker "PickCommObject" and the line
// pickers of 11001 and 11002.
void RegisterObjectsModule();

} // namespace qz
