#pragma once
// Entry points of the communication-object windows and the command editor,
// for the shell's launchers, and the one seam through which these windows
// open the pickers of other editors (the shell installs it).
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace qz {

// The communication objects editor (pick flag: tbOk shown). A third window
// open at the same time is refused (0 at once); a window opened while
// another is open is read-only. Returns the chosen object ID, else 0.
// lineType 11001, 11002 or -1; formatFilter a data format or -1.
int RunObjectsEditor(QWidget* owner, bool pick, int preselectId, int formatFilter, int lineType, bool readOnly);
// How many communication-object windows are open now.
int OpenObjectWindows();
inline constexpr int kMaxObjectWindows = 2;

// The command editor on the command line at the index: the rebuilt line
// when accepted, else "".
std::string RunCommandEditor(QWidget* owner, int commandIndex);
// The same on a line that need not be in the command list (it is appended
// for the time of the dialog and removed again).
std::string RunCommandEditorOnLine(QWidget* owner, const std::string& line);

// The search dialog: the chosen ID, else 0. captions are keys of section
// "field", one per field number (1 to 10 of them).
int RunObjectSearch(QWidget* owner, int lineType, int pathField, const std::vector<std::string>& captions,
                  const std::vector<int>& fields);

// --- Pickers of other editors --------------------------------------------------
// name: the launcher's name (below); values: in/out, as listed; the result is
// true when the user chose something (whatever the launcher's own convention).
//   "PickCommObject"           {id, format or -1, lineType or -1}  -> values[0] = chosen ID
//   "PickText14"               {id}                     -> values[0]
//   "PickMailRecipientGroup", "PickSmsRecipientGroup", "PickCallRecipientGroup",
//   "PickMailAlarm", "PickSmsAlarm", "PickTelephoneAlarm", "PickCameraArchive",
//   "PickDataArchive", "PickSequence", "PickScene", "PickWakeOnLanTarget",
//   "PickIPBiConnection", "PickIPSendTelegram"          {id} -> values[0]
//   "PickVisuPage"             {page id, client position} -> values[0]
//   "PickMessageArchiveItem"   {archive, item}           -> both
//   "PickDataArchiveMailOutput", "PickMessageArchiveMailOutput",
//   "PickStatusReportMailOutput", "PickCameraMailOutput",
//   "PickDataArchiveFtpOutput", "PickMessageArchiveFtpOutput",
//   "PickStatusReportFtpOutput", "PickCameraFtpOutput"   {source, output} -> both
//   "PickSystemListMailOutput", "PickSystemListFtpOutput" {list 0/1/2, output} -> values[1]
//   "PickBusLogMailOutput", "PickBusLogFtpOutput"        {output} -> values[0]
using TPickerHook = std::function<bool(QWidget* owner, const std::string& name, std::vector<int>& values)>;
// Installs the hook (empty: only "PickCommObject" works, through EditObjects).
void SetPickerHook(TPickerHook hook);
bool RunPicker(QWidget* owner, const std::string& name, std::vector<int>& values);

} // namespace qz
