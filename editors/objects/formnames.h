#pragma once
// Forms of the communication objects, commands, texts and IP telegrams.
// The names under which the module registers them and callers open them.
#include "forms/editorregistry.h"

namespace qz::form {

inline constexpr TFormName kKObjekt{"TFKObjekt"};
inline constexpr TFormName kBefehle{"TFBefehle"};
inline constexpr TFormName kSuchen{"TFSuchen"};
inline constexpr TFormName kTexte{"TFTexte"};
inline constexpr TFormName kTxtFormat{"TFTxtFormat"};
inline constexpr TFormName kTextBs14{"TFTextBs14"};
inline constexpr TFormName kTelefon{"TFTelefon"};
inline constexpr TFormName kIPBiObjSend{"TFIPBiObjSend"};
inline constexpr TFormName kIPBiObjRecv{"TFIPBiObjRecv"};
inline constexpr TFormName kIPReg{"TFIPReg"};
inline constexpr TFormName kIPEmpfang{"TFIPEmpfang"};
inline constexpr TFormName kIPSenden{"TFIPSenden"};
inline constexpr TFormName kIPBi{"TFIPBi"};
inline constexpr TFormName kSnmpMib{"TFSnmpMib"};
inline constexpr TFormName kWakeOnLAN{"TFWakeOnLAN"};
inline constexpr TFormName kAgfeo{"TFAgfeo"};

inline constexpr TFormName kObjectsForms[] = {
    kKObjekt, kBefehle, kSuchen, kTexte, kTxtFormat, kTextBs14, kTelefon, kIPBiObjSend, kIPBiObjRecv, kIPReg,
    kIPEmpfang, kIPSenden, kIPBi, kSnmpMib, kWakeOnLAN, kAgfeo
};

} // namespace qz::form
