#pragma once
// Forms of the visualisation designer, its pictures, looks and fonts.
// The names under which the module registers them and callers open them.
#include "forms/editorregistry.h"

namespace qz::form {

inline constexpr TFormName kChooseClient{"TFChooseClient"};
inline constexpr TFormName kSchriften{"TFSchriften"};
inline constexpr TFormName kSchriftSys{"TFSchriftSys"};
inline constexpr TFormName kVisuItem{"TFVisuItem"};
inline constexpr TFormName kOptik{"TFOptik"};
inline constexpr TFormName kVisu{"TFVisu"};
inline constexpr TFormName kGet{"TFGet"};
inline constexpr TFormName kMonth{"TFMonth"};
inline constexpr TFormName kImage{"TFImage"};
inline constexpr TFormName kImageNew{"TFImageNew"};

inline constexpr TFormName kVisuForms[] = {
    kChooseClient, kSchriften, kSchriftSys, kVisuItem, kOptik, kVisu, kGet, kMonth, kImage, kImageNew
};

} // namespace qz::form
