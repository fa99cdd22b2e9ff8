#include "editors/visu/visulauncher.h"

#include "editors/visu/formget.h"
#include "editors/visu/formmonth.h"
#include "editors/visu/formschriften.h"
#include "editors/visu/formvisu.h"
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
    index = f.GetMonth();
    return ok;
}

void SetFontPickerHook(TFontPickerHook hook) { fontPicker() = std::move(hook); }

int PickFontForSystemFont(QWidget* owner, int fontId, int designIndex)
{
    if (fontPicker())
        return fontPicker()(owner, fontId, designIndex);
    return RunFontEditor(owner, true, fontId, designIndex);
}

} // namespace qz
