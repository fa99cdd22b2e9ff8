/*
 * Opens the editor and picker windows modally and hands their outcome back as plain values. A
 * launcher builds its form on the stack, sets it up before ShowModal and reads any answer
 * afterwards, while the form is still alive. Two function-local statics hold the shared state: the
 * launcher table and the font picker hook, which PickFontForSystemFont tries before it falls back
 * to RunFontEditor.
 */
#include "editors/visu/visulauncher.h"

#include "editors/visu/formget.h"
#include "editors/visu/formmonth.h"
#include "editors/visu/formschriften.h"
#include "editors/visu/formvisu.h"
#include "editors/visu/formsysschrift.h"
#include "editors/visu/imagemanager.h"
#include "editors/visu/imagenew.h"
#include "forms/toolbarcontrol.h"
#include "platform/ui.h"

#include <QToolButton>

namespace qz {

namespace {

TFontPickerHook& fontPicker()
{
    static TFontPickerHook hook;
    return hook;
}

} // namespace

TVisuLaunchers& VisuLaunchers()
{
    static TVisuLaunchers launchers;
    return launchers;
}

int RunFontEditor(QWidget* owner, bool pick, int fontId, int designIndex)
{
    TFSchriften f(owner);
    ShowToolBarControl(f.tbOk, pick);
    f.Setup(fontId, designIndex);
    CurrentUi().ShowModal(f);
    return pick && f.Confirmed() ? f.GetSelectedId() : 0;
}

void RunSystemFontEditor(QWidget* owner, int sysFontId, int designIndex)
{
    TFSchriftSys f(owner);
    f.Setup(sysFontId, designIndex);
    CurrentUi().ShowModal(f);
}

void RunVisuEditor(QWidget* owner, int pageId, int designIndex, const std::function<void(QWidget*)>& shown)
{
    struct Told {
        const std::function<void(QWidget*)>& shown;
        ~Told()
        {
            if (shown)
                shown(nullptr);
        }
    };
    TFVisu f(owner);
    // Declared after f and so destroyed before it: shown(nullptr) runs while the form still
    // exists, also when Setup or ShowModal throws.
    const Told told{shown};
    if (shown)
        shown(&f);
    f.Setup(pageId, designIndex);
    CurrentUi().ShowModal(f);
}

int RunPagePicker(QWidget* owner, int designIndex, int pageId)
{
    TFGet f(owner);
    f.SetupPages(designIndex, pageId);
    CurrentUi().ShowModal(f);
    return f.Chosen() ? f.GetSelectedId() : 0;
}

int RunAgfeoEntryPicker(QWidget* owner, int entryId)
{
    TFGet f(owner);
    f.SetupAgfeoEntries(entryId);
    CurrentUi().ShowModal(f);
    return f.Chosen() ? f.GetSelectedId() : 0;
}

bool RunMonthPicker(QWidget* owner, int& index)
{
    TFMonth f(owner);
    f.SetMonth(index);
    const bool ok = CurrentUi().ShowModal(f) == QDialog::Accepted;
    // Written on cancel too, so a caller must check the result before it relies on index.
    index = f.GetMonth();
    return ok;
}

void SetFontPickerHook(TFontPickerHook hook) { fontPicker() = std::move(hook); }

int PickFontForSystemFont(QWidget* owner, int fontId, int designIndex)
{
    // Without an installed hook the std::function is empty, and calling it would throw.
    if (fontPicker())
        return fontPicker()(owner, fontId, designIndex);
    return RunFontEditor(owner, true, fontId, designIndex);
}

namespace {
// Missing entries take the default: for {5}, index 0 gives 5 and index 3 with default -1 gives -1.
int argAt(const std::vector<int>& v, size_t i, int def = 0) { return i < v.size() ? v[i] : def; }
} // namespace

int RunImageManager(QWidget* owner, bool pick, const std::string& setup, const std::vector<int>& args, bool& chosen)
{
    TFImage f(owner);
    ShowToolBarControl(f.tbOk, pick);
    // Any other setup string ends in SetupIcons. The caller lists max width before max height, but
    // the form takes them the other way round, hence index 3 before 2.
    if (setup == "SetupBackgrounds")
        f.SetupBackgrounds(argAt(args, 0) != 0, argAt(args, 1), argAt(args, 2));
    else if (setup == "SetupSystemIcons")
        f.SetupSystemIcons(argAt(args, 0));
    else
        f.SetupIcons(argAt(args, 0), argAt(args, 1), argAt(args, 3, -1), argAt(args, 2, -1));
    CurrentUi().ShowModal(f);
    chosen = pick && f.Confirmed();
    // Returned even without confirmation; only chosen tells whether the ID counts.
    return f.GetSelectedId();
}

bool RunNewImageDialog(QWidget* owner, const std::vector<int>& args, TNewImageAnswer& out)
{
    TFImageNew f(owner);
    // The form takes height, width and source, the reverse of their order in args.
    f.Setup(argAt(args, 0, 2), argAt(args, 1), argAt(args, 4, -1), argAt(args, 3, -1), argAt(args, 2, 1));
    CurrentUi().ShowModal(f);
    // On cancel out keeps what the caller put there.
    if (!f.Confirmed())
        return false;
    out = {f.GetCaption(), f.GetUniqueId(), f.GetFileName(), f.GetWidth(), f.GetHeight(), f.GetFormat()};
    return true;
}

} // namespace qz
