#include "editors/visu/visulauncher.h"

#include "editors/visu/formschriften.h"
#include "editors/visu/formsysschrift.h"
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

int RunFontEditor(QWidget* owner, bool pick, int fontId, int designIndex)
{
    TFSchriften f(owner);
    f.tbOk->setVisible(pick);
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

void SetFontPickerHook(TFontPickerHook hook) { fontPicker() = std::move(hook); }

int PickFontForSystemFont(QWidget* owner, int fontId, int designIndex)
{
    if (fontPicker())
        return fontPicker()(owner, fontId, designIndex);
    return RunFontEditor(owner, true, fontId, designIndex);
}

} // namespace qz
