#pragma once
// The windows the start-up wiring connected: the form names that have a
// runner (RegisterEditor), sorted.
#include <string>
#include <vector>

namespace qz {

std::vector<std::string> RegisteredEditorForms();

} // namespace qz
