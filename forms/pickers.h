#pragma once
// The registry of pickers: every window that asks another editor for an
// object goes through it, by picker name or (the import step) by line type.
// Each editor module registers what it owns; the start-up wiring registers
// the launchers of the others. Names are the constants below, never typed
// at a call: an unknown name is a programming error (Picker throws), not a
// button that silently does nothing.
#include "forms/registryname.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace qz {

using TPickerName = TRegistryName<struct TPickerNameTag>;

namespace picker {
// values in/out as listed; see objectslauncher.h for the conventions.
inline constexpr TPickerName kCommObject{"PickCommObject"};           // {id, format, lineType}
inline constexpr TPickerName kText14{"PickText14"};                   // {id}
inline constexpr TPickerName kMailRecipientGroup{"PickMailRecipientGroup"};
inline constexpr TPickerName kSmsRecipientGroup{"PickSmsRecipientGroup"};
inline constexpr TPickerName kCallRecipientGroup{"PickCallRecipientGroup"};
inline constexpr TPickerName kMailAlarm{"PickMailAlarm"};
inline constexpr TPickerName kSmsAlarm{"PickSmsAlarm"};
inline constexpr TPickerName kTelephoneAlarm{"PickTelephoneAlarm"};
inline constexpr TPickerName kCameraArchive{"PickCameraArchive"};
inline constexpr TPickerName kDataArchive{"PickDataArchive"};
inline constexpr TPickerName kSequence{"PickSequence"};
inline constexpr TPickerName kScene{"PickScene"};
inline constexpr TPickerName kWakeOnLanTarget{"PickWakeOnLanTarget"};
inline constexpr TPickerName kIPBiConnection{"PickIPBiConnection"};
inline constexpr TPickerName kIPSendTelegram{"PickIPSendTelegram"};
inline constexpr TPickerName kVisuPage{"PickVisuPage"};               // {page id, client position}
inline constexpr TPickerName kMessageArchiveItem{"PickMessageArchiveItem"}; // {archive, item}
inline constexpr TPickerName kDataArchiveMailOutput{"PickDataArchiveMailOutput"}; // {source, output}
inline constexpr TPickerName kMessageArchiveMailOutput{"PickMessageArchiveMailOutput"};
inline constexpr TPickerName kStatusReportMailOutput{"PickStatusReportMailOutput"};
inline constexpr TPickerName kCameraMailOutput{"PickCameraMailOutput"};
inline constexpr TPickerName kDataArchiveFtpOutput{"PickDataArchiveFtpOutput"};
inline constexpr TPickerName kMessageArchiveFtpOutput{"PickMessageArchiveFtpOutput"};
inline constexpr TPickerName kStatusReportFtpOutput{"PickStatusReportFtpOutput"};
inline constexpr TPickerName kCameraFtpOutput{"PickCameraFtpOutput"};
inline constexpr TPickerName kSystemListMailOutput{"PickSystemListMailOutput"}; // {list 0/1/2, output}
inline constexpr TPickerName kSystemListFtpOutput{"PickSystemListFtpOutput"};
inline constexpr TPickerName kBusLogMailOutput{"PickBusLogMailOutput"};         // {output}
inline constexpr TPickerName kBusLogFtpOutput{"PickBusLogFtpOutput"};
// The element dialog's pickers of looks, fonts, cameras, timers and archives.
inline constexpr TPickerName kIcon{"PickIcon"};                       // {id, client position}
inline constexpr TPickerName kIconOfSize{"PickIconOfSize"};           // {id, client position, width, height}
inline constexpr TPickerName kDynamicIcon{"PickDynamicIcon"};         // {id, client position}
inline constexpr TPickerName kDynamicText{"PickDynamicText"};         // {id, client position}
inline constexpr TPickerName kDynamicBox{"PickDynamicBox"};           // {id, client position}
inline constexpr TPickerName kFont{"PickFont"};                       // {id, client position}
inline constexpr TPickerName kCamera{"PickCamera"};                   // {id}
inline constexpr TPickerName kTimer{"PickTimer"};                     // {id}
inline constexpr TPickerName kVacationCalendar{"PickVacationCalendar"}; // {id}
inline constexpr TPickerName kExtendedTimer{"PickExtendedTimer"};     // {id}
inline constexpr TPickerName kMonth{"PickMonth"};                     // {month 1-12}
inline constexpr TPickerName kMessageArchive{"PickMessageArchive"};   // {id}
inline constexpr TPickerName kAgfeoDisplay{"PickAgfeoEntry"};         // {id}: a telephone-system display
// The image manager: {ID to preselect, client position[, max width, max
// height]} in, the chosen ID in values[0] out (kIcon and kIconOfSize too).
inline constexpr TPickerName kBackground{"PickBackground"};

inline constexpr TPickerName kAll[] = {
    kCommObject, kText14, kMailRecipientGroup, kSmsRecipientGroup, kCallRecipientGroup, kMailAlarm, kSmsAlarm,
    kTelephoneAlarm, kCameraArchive, kDataArchive, kSequence, kScene, kWakeOnLanTarget, kIPBiConnection,
    kIPSendTelegram, kVisuPage, kMessageArchiveItem, kDataArchiveMailOutput, kMessageArchiveMailOutput,
    kStatusReportMailOutput, kCameraMailOutput, kDataArchiveFtpOutput, kMessageArchiveFtpOutput,
    kStatusReportFtpOutput, kCameraFtpOutput, kSystemListMailOutput, kSystemListFtpOutput, kBusLogMailOutput,
    kBusLogFtpOutput, kBackground, kIcon, kIconOfSize, kDynamicIcon, kDynamicText, kDynamicBox, kFont, kCamera, kTimer,
    kVacationCalendar, kExtendedTimer, kMonth, kMessageArchive, kAgfeoDisplay};

// The line types an exchange package may name as a reference and the import
// step maps to an object of this project.
inline constexpr int kReferenceLineTypes[] = {
    11001, 11002, 11101, 12001, 12201, 14010, 14020, 14030, 15000, 15001, 15002, 16100, 16200, 16202, 16203,
    16300, 16301, 16302, 16304, 16400, 16402, 16404, 16511, 16513, 16521, 16523, 16531, 16533, 16601, 16603,
    17101, 17201, 17301, 17401, 17501, 18001, 18010, 18101, 19001, 19101, 20300, 22500, 22700, 23000, 23100,
    23200, 24000, 24100, 24200};
} // namespace picker

// A named picker: true when the user chose something.
using TPickFn = std::function<bool(QWidget* owner, std::vector<int>& values)>;
// The picker of a line type: the chosen ID, 0 or less when nothing was chosen.
// slot: the client position for looks, pages and backgrounds; format: a data
// format for communication objects ("" any).
using TLinePickFn = std::function<int(QWidget* owner, int current, int slot, const std::string& format)>;

// Registers (replaces; an empty function removes) a picker.
void RegisterPicker(TPickerName name, TPickFn fn);
void RegisterLinePicker(int lineType, TLinePickFn fn);
// Must exist: throws std::logic_error naming the picker otherwise.
const TPickFn& Picker(TPickerName name);
const TLinePickFn& LinePicker(int lineType);
// May not exist: nullptr then.
const TPickFn* FindPicker(TPickerName name);
const TLinePickFn* FindLinePicker(int lineType);
bool IsPickerName(std::string_view name);

} // namespace qz
