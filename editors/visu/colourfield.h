#pragma once
// A colour shown as swatch and name with a "..." button that opens the
// colour dialog with the project's custom colours (the looks editor and the
// box condition dialog).
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qz::visu {

struct TColourField {
    QLabel* swatch = nullptr;
    QLineEdit* name = nullptr;
    QPushButton* button = nullptr;

    // The three controls under the given names, children of parent.
    void Create(QWidget* parent, const char* swatchName, const char* nameName, const char* buttonName);
    void Show(int colour) const;
    void SetEnabled(bool enabled) const;
    // The colour dialog on colour; true (colour changed, custom colours
    // kept in the project) when confirmed.
    static bool Choose(int& colour);
};

} // namespace qz::visu
