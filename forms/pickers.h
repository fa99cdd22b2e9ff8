#pragma once
// The registry of pickers: every window that asks another editor for an
// object goes through it, by picker name or (the import step) by line type.
// Each editor module registers what it owns; the start-up wiring registers
// the launchers of the others. Names are the constants below, never typed
// at a call: an unknown name is a programming error (Picker throws), not a
// button that silently does nothing.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace qz {

namespace picker {
// values in/out as listed; see objectslauncher.h for the conventions.
inline constexpr std::string_view kCommObject = "PickCommObject";           // {id, format, lineType}
inline constexpr std::string_view kText14 = "PickText14";                   // {id}
inline constexpr std::string_view kMailRecipientGroup = "PickMailRecipientGroup";
inline constexpr std::string_view kSmsRecipientGroup = "PickSmsRecipientGroup";
inline constexpr std::string_view kCallRecipientGroup = "PickCallRecipientGroup";
inline constexpr std::string_view kMailAlarm = "PickMailAlarm";
inline constexpr std::string_view kSmsAlarm = "PickSmsAlarm";
inline constexpr std::string_view kTelephoneAlarm = "PickTelephoneAlarm";
inline constexpr std::string_view kCameraArchive = "PickCameraArchive";
inline constexpr std::string_view kDataArchive = "PickDataArchive";
inline constexpr std::string_view kSequence = "PickSequence";
inline constexpr std::string_view kScene = "PickScene";
inline constexpr std::string_view kWakeOnLanTarget = "PickWakeOnLanTarget";
inline constexpr std::string_view kIPBiConnection = "PickIPBiConnection";
inline constexpr std::string_view kIPSendTelegram = "PickIPSendTelegram";
inline constexpr std::string_view kVisuPage = "PickVisuPage";               // {page id, client position}
inline constexpr std::string_view kMessageArchiveItem = "PickMessageArchiveItem"; // {archive, item}
inline constexpr std::string_view kDataArchiveMailOutput = "PickDataArchiveMailOutput"; // {source, output}
inline constexpr std::string_view kMessageArchiveMailOutput = "PickMessageArchiveMailOutput";
inline constexpr std::string_view kStatusReportMailOutput = "PickStatusReportMailOutput";
inline constexpr std::string_view kCameraMailOutput = "PickCameraMailOutput";
inline constexpr std::string_view kDataArchiveFtpOutput = "PickDataArchiveFtpOutput";
inline constexpr std::string_view kMessageArchiveFtpOutput = "PickMessageArchiveFtpOutput";
inline constexpr std::string_view kStatusReportFtpOutput = "PickStatusReportFtpOutput";
inline constexpr std::string_view kCameraFtpOutput = "PickCameraFtpOutput";
inline constexpr std::string_view kSystemListMailOutput = "PickSystemListMailOutput"; // {list 0/1/2, output}
inline constexpr std::string_view kSystemListFtpOutput = "PickSystemListFtpOutput";
inline constexpr std::string_view kBusLogMailOutput = "PickBusLogMailOutput";         // {output}
inline constexpr std::string_view kBusLogFtpOutput = "PickBusLogFtpOutput";
// The element dialog's pickers of looks, fonts, cameras, timers and archives.
inline constexpr std::string_view kIcon = "PickIcon";                       // {id, client position}
inline constexpr std::string_view kIconOfSize = "PickIconOfSize";           // {id, client position, width, height}
inline constexpr std::string_view kDynamicIcon = "PickDynamicIcon";         // {id, client position}
inline constexpr std::string_view kDynamicText = "PickDynamicText";         // {id, client position}
inline constexpr std::string_view kDynamicBox = "PickDynamicBox";           // {id, client position}
inline constexpr std::string_view kFont = "PickFont";                       // {id, client position}
inline constexpr std::string_view kCamera = "PickCamera";                   // {id}
inline constexpr std::string_view kTimer = "PickTimer";                     // {id}
inline constexpr std::string_view kVacationCalendar = "PickVacationCalendar"; // {id}
inline constexpr std::string_view kExtendedTimer = "PickExtendedTimer";     // {id}
inline constexpr std::string_view kMonth = "PickMonth";                     // {month 1-12}
inline constexpr std::string_view kMessageArchive = "PickMessageArchive";   // {id}
inline constexpr std::string_view kAgfeoDisplay = "PickAgfeoEntry";         // {id}: a telephone-system display
// The image manager: {ID to preselect, client position[, max width, max
// height]} in, the chosen ID in values[0] out (kIcon and kIconOfSize too).
inline constexpr std::string_view kBackground = "PickBackground";

inline constexpr std::string_view kAll[] = {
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
void RegisterPicker(std::string_view name, TPickFn fn);
void RegisterLinePicker(int lineType, TLinePickFn fn);
// Must exist: throws std::logic_error naming the picker otherwise.
const TPickFn& Picker(std::string_view name);
const TLinePickFn& LinePicker(int lineType);
// May not exist: nullptr then.
const TPickFn* FindPicker(std::string_view name);
const TLinePickFn* FindLinePicker(int lineType);
bool IsPickerName(std::string_view name);

} // namespace qz
