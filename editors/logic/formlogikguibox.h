#pragma once
// The block dialog: caption and interval of a logic block line (20101).
#include <QDialog>

#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qz {

class TFLoguiBox : public QDialog {
public:
    explicit TFLoguiBox(QWidget* owner = nullptr);
    void LoadLine(int lineIndex);
    std::string BuildLine() const;
    void btnOkClick();

    QLineEdit *editCaption, *editInterval;
    QCheckBox* cbInterval;
    QLabel* lblInterval2;
    QPushButton *btnOk, *btnCancel, *btnHelp;
    bool Ok = false;

private:
    void followInterval();
    int lineIndex_ = -1;
};

} // namespace qz
