#pragma once
// Entry points of the camera, camera archive, data and message archive,
// system list, status report and bus telegram log windows for the shell's launchers.
#include "forms/editorregistry.h"
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace qz {

// What a launcher gets back: the chosen flag, the selected object and, for
// the output and item pickers, the owner and the chosen output or item.
struct TArchiveResult {
    bool chosen = false;
    int id = 0, owner = 0, output = 0;
};
// args as the launchers pass them: TFCamera {id, mode}; TFCamArchive {id};
// TFArchiv {id, mode, start page, e-mail, HTTP, FTP wanted};
// TFMeldung {id, mode, e-mail, HTTP, FTP wanted}; TFSysList {list kind,
// start page, e-mail, HTTP, FTP allowed}; TFStatus {id, mode, start page,
// e-mail, HTTP, FTP allowed}; TFEibProt {pick kind, e-mail, HTTP, FTP allowed}.
using TArchiveRun = std::function<TArchiveResult(QWidget* owner, bool pick, const std::vector<int>& args)>;
using TRegisterArchiveWindow = std::function<void(TFormName form, TArchiveRun run)>;
// 0 when a placeholder was chosen.
using TArchivePlaceholderPicker = std::function<int(QWidget* owner, std::string& placeholder)>;

void RegisterArchivesModule(const TRegisterArchiveWindow& registerWindow, TArchivePlaceholderPicker placeholders);

// The placeholder picker the subject and file name fields use; false when
// nothing was chosen (or none is installed).
bool PickArchivePlaceholder(QWidget* owner, std::string& placeholder);

} // namespace qz
