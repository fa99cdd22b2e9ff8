#pragma once
// Entry points of the font windows for the shell's launchers, and the seam
// through which the system font editor opens the font picker (the shell
// installs its launcher there).
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace qz {

// The font editor; with pick, tbOk is shown and the chosen font's ID is
// returned when it was confirmed, else 0.
int RunFontEditor(QWidget* owner, bool pick, int fontId, int designIndex);
void RunSystemFontEditor(QWidget* owner, int sysFontId, int designIndex);

// The designer window; shown(form) is called once it exists and
// shown(nullptr) when it is gone.
void RunVisuEditor(QWidget* owner, int pageId, int designIndex, const std::function<void(QWidget*)>& shown);
// The tree picker: a page of the design, or a telephone-system entry; the
// chosen ID, 0 when nothing was chosen.
int RunPagePicker(QWidget* owner, int designIndex, int pageId);
int RunAgfeoEntryPicker(QWidget* owner, int entryId);
// The month picker on month index (0-11, else none): true when closed with
// OK; index is then the selected month, -1 for none.
bool RunMonthPicker(QWidget* owner, int& index);

// What the designer's element library opens to edit (not to pick): the icon
// editor and the three looks editors of a design. The start-up wiring sets
// them to the launchers.
struct TVisuLaunchers {
    using TEdit = std::function<void(QWidget* owner, int designIndex)>;
    TEdit editIcons, editDynamicIcons, editDynamicTexts, editDynamicBoxes;
};
TVisuLaunchers& VisuLaunchers();

using TFontPickerHook = std::function<int(QWidget* owner, int fontId, int designIndex)>;
void SetFontPickerHook(TFontPickerHook hook);
// Through the hook, else the font editor in pick mode.
int PickFontForSystemFont(QWidget* owner, int fontId, int designIndex);

// The image manager: setup "SetupBackgrounds" {read-only, design, ID},
// "SetupSystemIcons" {design} or "SetupIcons" {design, ID, max width, max
// height}. chosen is set when tbOk confirmed a picture; returns its ID.
int RunImageManager(QWidget* owner, bool pick, const std::string& setup, const std::vector<int>& args,
                    bool& chosen);
// The new-image dialog: {kind, design, source, width preset, height preset}.
struct TNewImageAnswer;
bool RunNewImageDialog(QWidget* owner, const std::vector<int>& args, TNewImageAnswer& out);

} // namespace qz
