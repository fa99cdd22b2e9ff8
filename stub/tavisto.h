#pragma once
// The renaming stub: it stands where users find the editor under its former
// file name and only tells them the two new names.
#include <string>

class QMessageBox;

namespace qz {

inline constexpr const char* kTavistoTitle = "QZ/VX Tavisto 2.1";

// The five lines of the notice, joined by CR LF.
std::string TavistoText();

// Shows the notice through the UI seam and returns the exit code (0).
int RunTavisto();

} // namespace qz
