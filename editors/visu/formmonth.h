#pragma once
// The month picker: twelve month names from the language file.
#include <QDialog>

class QListWidget;
class QPushButton;

namespace qz {

class TFMonth : public QDialog {
public:
    explicit TFMonth(QWidget* owner = nullptr);

    // 0-11 selects that month; anything else selects none.
    void SetMonth(int index);
    // The selected row, -1 when none.
    int GetMonth() const;

    QListWidget* lbMonth;
    QPushButton *btnOk, *btnCancel, *btnHelp;
};

} // namespace qz
