#pragma once
// Entry points of the project settings window and the gateway dialog.
// The launchers (ShowProjectSettings, EditGateway) reach them through the
// editor registry once RegisterSettingsEditors has run.
#include <string>

class QWidget;

namespace qz {

// Opens the settings window modally on the page with that code (0: the page
// shown last; a settings line type selects its page; any other code the
// root page). Every change is already stored when it returns.
void OpenProjectSettings(QWidget* owner, int pageCode);
// The gateway dialog on the object line at lineIndex: the rebuilt line, or
// empty when cancelled.
std::string OpenGatewayDialog(QWidget* owner, int lineIndex);
// Registers "TFProject" (args {pageCode}) and "TFGateway" (args {lineIndex},
// result texts[0]) with the launchers.
void RegisterSettingsEditors();

} // namespace qz
