/*
 * Holds the controls and the line fields of a rule that replaces or deletes one byte; LoadLine
 * fills them and BuildLine returns the new line text.
 */
#pragma once
// The IP translation dialog (line 10042): one byte translated or deleted.
#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qz {

class TFIPTrans : public QDialog {
public:
    explicit TFIPTrans(QWidget* owner = nullptr);

    void LoadLine(int lineIndex);
    std::string BuildLine() const;
    bool CheckInput();
    void btnOkClick();
    void rbClick();
    int Chosen() const { return chosen_; }

    QLabel *lblValue, *lblNewValue;
    QLineEdit *editValue, *editNewValue;
    QRadioButton *rbTranslate, *rbDelete;
    QPushButton *btnHelp, *btnOk, *btnCancel;

private:
    int chosen_ = 0;
    // These starting values go into BuildLine when LoadLine was not called.
    std::string type_ = "10042", key1_ = "0", key2_ = "0", key3_ = "0", text_;
};

} // namespace qz
