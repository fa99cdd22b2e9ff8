#pragma once
// Forms of the menu, query and user editors.
// The names under which the module registers them and callers open them.
#include "forms/editorregistry.h"

namespace qz::form {

inline constexpr TFormName kMenu{"TFMenu"};
inline constexpr TFormName kBenutzer{"TFBenutzer"};
inline constexpr TFormName kQuery{"TFQuery"};

inline constexpr TFormName kClientPagesForms[] = {
    kMenu, kBenutzer, kQuery
};

} // namespace qz::form
