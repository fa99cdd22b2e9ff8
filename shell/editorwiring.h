#pragma once
// Connects the editors that exist to their launchers, and the compiler to
// Check and Transfer. Called once at start-up (and by tests).

namespace qz {

void InstallEditorWindows();

} // namespace qz
