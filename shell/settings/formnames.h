#pragma once
// Forms of the project settings.
// The names under which the module registers them and callers open them.
#include "forms/editorregistry.h"

namespace qz::form {

inline constexpr TFormName kProject{"TFProject"};
inline constexpr TFormName kGateway{"TFGateway"};

inline constexpr TFormName kSettingsForms[] = {
    kProject, kGateway
};

} // namespace qz::form
