#pragma once
// Forms of the recipients, alarms, archives, cameras, system lists, status reports and the bus log.
// The names under which the module registers them and callers open them.
#include "forms/editorregistry.h"

namespace qz::form {

inline constexpr TFormName kCamera{"TFCamera"};
inline constexpr TFormName kCamArchive{"TFCamArchive"};
inline constexpr TFormName kArchiv{"TFArchiv"};
inline constexpr TFormName kMeldung{"TFMeldung"};
inline constexpr TFormName kSysList{"TFSysList"};
inline constexpr TFormName kStatus{"TFStatus"};
inline constexpr TFormName kEibProt{"TFEibProt"};
inline constexpr TFormName kAlarmEMail{"TFAlarmEMail"};
inline constexpr TFormName kAlarmSMS{"TFAlarmSMS"};
inline constexpr TFormName kAlarmTelefon{"TFAlarmTelefon"};
inline constexpr TFormName kEmpfMail{"TFEmpfMail"};
inline constexpr TFormName kEmpfSMS{"TFEmpfSMS"};
inline constexpr TFormName kEmpfAnruf{"TFEmpfAnruf"};

inline constexpr TFormName kMessagesForms[] = {
    kCamera, kCamArchive, kArchiv, kMeldung, kSysList, kStatus, kEibProt, kAlarmEMail, kAlarmSMS, kAlarmTelefon,
    kEmpfMail, kEmpfSMS, kEmpfAnruf
};

} // namespace qz::form
