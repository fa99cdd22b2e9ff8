#pragma once
// Entry points of the font windows for the shell's launchers, and the seam
// through which the system font editor opens the font picker (the shell
// installs its launcher there).
#include <functional>

class QWidget;

namespace qz {

// The font editor; with pick, tbOk is shown and the chosen font's ID is
// returned when it was confirmed, else 0.
int RunFontEditor(QWidget* owner, bool pick, int fontId, int designIndex);
void RunSystemFontEditor(QWidget* owner, int sysFontId, int designIndex);

using TFontPickerHook = std::function<int(QWidget* owner, int fontId, int designIndex)>;
void SetFontPickerHook(TFontPickerHook hook);
// Through the hook, else the font editor in pick mode.
int PickFontForSystemFont(QWidget* owner, int fontId, int designIndex);

} // namespace qz
