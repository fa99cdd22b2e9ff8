/*
 * Tells whether a loaded global library has unsaved changes, and connects the exchange dialogs to
 * the line pickers, which are looked up by type at the time of each pick.
 */
#include "shell/globallink.h"

#include "forms/exportstep.h"
#include "forms/globalexport.h"
#include "forms/importstep.h"
#include "core/project/globallib.h"
#include "core/project/qz2project.h"
#include "core/app/qz2app.h"
#include "forms/pickers.h"

namespace qz {

bool GlobalLibIsModified() { return Project().GlobalLib && Project().GlobalLib->IsModified(); }

void InstallExchangeDialogs()
{
    InstallImportStepDialog();
    InstallExportStepDialog();
    InstallGlobalExportDialog();
    // Each editor module registers the pickers of the line types it owns.
    TFGlobalCopyIm::SetPicker([](QWidget* owner, int type, int current, int slot, const std::string& format) {
        // A type without a registered picker shows a message and returns 0 instead of the current
        // ID.
        if (const TLinePickFn* pick = FindLinePicker(type))
            return (*pick)(owner, current, slot, format);
        App().ShowMsg("msg.not_built");
        return 0;
    });
}

} // namespace qz
