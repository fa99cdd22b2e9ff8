#pragma once
// Applies the language table's texts of one window section to a form, by the
// component names (objectName) of its controls and the kind each is marked
// with (see controls.h).
#include <string>

class QWidget;

namespace qz {

class TMyLang;

// A form whose section is missing keeps all its texts. Otherwise the title
// becomes the field "WINCAPTION" (empty when absent) and every named child
// control (and QAction) that has a field gets its text.
void TranslateForm(const TMyLang& lang, const std::string& windowId, QWidget* form);

} // namespace qz
