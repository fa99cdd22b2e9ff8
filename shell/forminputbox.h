#pragma once
// The common input box: one value of a given kind, checked before it closes.
#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qz {

class TFInputBox : public QDialog {
    Q_OBJECT
public:
    explicit TFInputBox(QWidget* owner = nullptr);

    void SetupText(const std::string& initial, int maxLength, bool allowEmpty);
    void SetupNumber(const std::string& initial);
    void SetupNumberOrEmpty(const std::string& initial);
    void SetupInteger(const std::string& initial);
    void SetupAddress(const std::string& initial);
    std::string GetValue() const;

    int Mode = 1;          // 1 text, 3 number, 4 integer, 5 group or internal address
    bool AllowEmpty = false;
    int Chosen = 0;

    QLabel* lblMsg;
    QLineEdit* editVal;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    void btnOkClick();

private:
    void setup(int mode, bool allowEmpty, const std::string& initial);
    void editValChange();
    bool filtering_ = false;
};

} // namespace qz
