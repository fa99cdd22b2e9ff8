#pragma once
// The confirmation window before a transfer run: the warning text, Yes/No
// and a box that turns the warning off for this project.
#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qz::transfer {

class TFWarnung : public QDialog {
public:
    explicit TFWarnung(QWidget* owner = nullptr);

    void SetText(const std::string& text);
    // True only when Yes was pressed.
    bool Answer() const { return answer_; }
    bool NeverAgain() const;

    void btnYesClick();
    void btnNoClick();

    QLabel* lblMsg;
    QPlainTextEdit* Memo1;
    QPushButton *btnYes, *btnNo;
    QCheckBox* cbNeverAgain;

private:
    bool answer_ = false;
};

} // namespace qz::transfer
