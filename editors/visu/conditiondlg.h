#pragma once
// What the three condition dialogs of the dynamic looks share: a line of the
// layout type, field 2, owner, from, to, value; fields 1 to 3 pass through,
// from and to are typed, OK checks them and sets the confirmed flag.
#include <QDialog>
#include <string>

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qz {

class TConditionDialog : public QDialog {
public:
    bool Confirmed() const { return confirmed_; }
    void btnOkClick();

protected:
    TConditionDialog(QWidget* owner, const char* formName, const char* fromName, const char* toName,
                     const char* cancelName, int kind); // kind: 1 text, 2 icon, 3 box
    // Clears the flag, keeps fields 1 to 3 and fills from and to; the
    // line's sixth field is returned.
    std::string loadHead(int lineIndex);
    std::string buildLine(const std::string& value) const;
    // The rows above the buttons; the buttons follow.
    QFormLayout* rows() const { return rows_; }
    void finish(const char* section);
    // The message key refusing the values, empty when they pass.
    virtual std::string check() const = 0;

    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;

public:
    QLabel *lblFrom, *lblTo;
    QPushButton *btnOk = nullptr, *btnCancelButton = nullptr, *btnHelp = nullptr;

private:
    QFormLayout* rows_ = nullptr;
    const char* help_;
    const char* cancelName_ = "btnCancel";
    int type_ = 0, field2_ = 0, owner_ = 0;
    bool confirmed_ = false;
};

} // namespace qz
