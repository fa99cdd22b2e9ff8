#pragma once
// Forms of the automation editors and of list and graphical logic.
// The names under which the module registers them and callers open them.
#include "forms/editorregistry.h"

namespace qz::form {

inline constexpr TFormName kSequenz{"TFSequenz"};
inline constexpr TFormName kSzene{"TFSzene"};
inline constexpr TFormName kAnwSim{"TFAnwSim"};
inline constexpr TFormName kTimer{"TFTimer"};
inline constexpr TFormName kUrlaub{"TFUrlaub"};
inline constexpr TFormName kTimerEx{"TFTimerEx"};
inline constexpr TFormName kSzeneAktor{"TFSzeneAktor"};
inline constexpr TFormName kLogik{"TFLogik"};
inline constexpr TFormName kLogikEin{"TFLogikEin"};
inline constexpr TFormName kLogikAus{"TFLogikAus"};
inline constexpr TFormName kLogikGui{"TFLogikGui"};
inline constexpr TFormName kLogikGuiKonn{"TFLogikGuiKonn"};

inline constexpr TFormName kLogicForms[] = {
    kSequenz, kSzene, kAnwSim, kTimer, kUrlaub, kTimerEx, kSzeneAktor, kLogik, kLogikEin, kLogikAus, kLogikGui,
    kLogikGuiKonn
};

} // namespace qz::form
