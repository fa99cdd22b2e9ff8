#include "shell/globallink.h"

#include "forms/exportstep.h"
#include "forms/globalexport.h"
#include "forms/importstep.h"
#include "core/project/globallib.h"
#include "core/project/qz2project.h"
#include "platform/strings.h"
#include "shell/launchers.h"

namespace qz {

bool GlobalLibIsModified() { return Project().GlobalLib && Project().GlobalLib->IsModified(); }

void InstallExchangeDialogs()
{
    InstallImportStepDialog();
    InstallExportStepDialog();
    InstallGlobalExportDialog();
    TFGlobalCopyIm::SetPicker([](QWidget* owner, int type, int current, int slot, const std::string& format) {
        switch (type) {
        case 11001: case 11002: {
            const auto f = ParseInt(format);
            return f && *f >= 0 ? PickCommObjectOfFormat(current, *f) : PickCommObject(current);
        }
        case 17301: return PickIcon(owner, slot, current);
        case 17201: return PickDynamicIcon(owner, slot, current, true);
        case 17101: return PickDynamicText(owner, slot, current, true);
        case 17401: return PickDynamicBox(owner, slot, current, true);
        case 17501: return PickFont(owner, current, slot, true);
        case 18001: case 18010: return PickVisuPage(owner, slot, current);
        case 18101: return PickBackground(owner, slot, current);
        case 12001: return PickMenuItem(owner, current, true);
        case 12201: return PickQueryPage(owner, current, true);
        case 19001: return PickSequence(owner, current);
        case 19101: return PickScene(owner, current, true);
        case 14010: return PickTimer(owner, current);
        case 14020: return PickVacationCalendar(owner, current, true);
        case 15000: return PickCamera(owner, current, true);
        case 16100: return PickCameraArchive(owner, current, true);
        case 16200: return PickDataArchive(owner, current, true);
        case 16300: return PickMessageArchive(owner, current, true);
        case 23000: return PickMailRecipientGroup(owner, current, true);
        default: return 0;
        }
    });
}

} // namespace qz
