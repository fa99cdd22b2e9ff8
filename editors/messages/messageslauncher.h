#pragma once
// Entry points of the recipient and alarm windows for the shell's launchers.
#include "forms/editorregistry.h"
#include <functional>
#include <string>

class QWidget;

namespace qz {

// A list editor as a launcher runs it: chosen is the chosen flag, the
// result the selected ID.
using TListEditorRun = std::function<int(QWidget* owner, bool pick, int id, bool& chosen)>;
// How the shell registers a window under its form name.
using TRegisterWindow = std::function<void(TFormName form, TListEditorRun run)>;

// Registers TFEmpfMail, TFEmpfSMS, TFEmpfAnruf, TFAlarmEMail, TFAlarmSMS
// and TFAlarmTelefon, and takes the placeholder picker the subject field uses
// (0 when one was chosen).
void RegisterMessagesModule(const TRegisterWindow& registerWindow,
                            std::function<int(QWidget* owner, std::string& placeholder)> placeholderPicker);

} // namespace qz
