#pragma once
// The widget side of the application object: a form's language texts and
// its placement under "<section>.ws/.left/.top/.width/.height/.tree" in the
// settings file (in memory; the file is written when the main window closes).
#include <string>

class QWidget;

namespace qz {

// Texts of the window section, applied by component name.
void ApplyFormTexts(QWidget* form, const std::string& section);

// A form has a fixed single border when it cannot be resized
// (QWidget::setFixedSize): only its position is kept then.
bool HasFixedBorder(const QWidget* form);

// ws 2: normal at the stored place and size; ws 1: maximised, centred for the
// time it is made normal; anything else: centred in its designed size. The
// result is kept inside the screen's available area. tree: optional control
// whose width is kept under ".tree".
void RestoreWindowPos(const std::string& section, QWidget* form, QWidget* tree = nullptr);
void SaveWindowPos(const std::string& section, const QWidget* form, const QWidget* tree = nullptr);

} // namespace qz
