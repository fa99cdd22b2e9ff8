#pragma once
// Pixel probe for the accents of capitals: every tree row, label and group
// box title of a shown window that holds "Ä", "Ö" or "Ü" is rendered, and
// its ink must neither touch the top of its cell nor be shorter than the
// same text drawn freely (the dots above the cap height are there).
#include <string>
#include <vector>

class QWidget;

namespace qztest {

// Names (and texts) of the controls whose accents are cut.
std::vector<std::string> CutAccents(QWidget* window);

} // namespace qztest
