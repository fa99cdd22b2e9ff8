#pragma once
// The IP address dialog: an address with an optional net mask. Used for the
// SNMP managers of the project settings and the IP lines of a user.
#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qz {

class TFIP : public QDialog {
public:
    static constexpr const char* kNoMask = "255.255.255.255";

    explicit TFIP(QWidget* owner = nullptr);

    void LoadLine(int lineIndex);
    void Preset(const std::string& ip, const std::string& mask);
    std::string BuildLine() const;
    std::string GetIP() const;
    std::string GetMask() const;
    bool CheckInput();
    void btnOkClick();
    void cbMaskClick();
    int Chosen() const { return chosen_; }

    QLabel *lblIP, *lblMask;
    QLineEdit *editIP, *editMask;
    QCheckBox* cbMask;
    QPushButton *btnHelp, *btnOk, *btnCancel;

private:
    void setTexts(const std::string& ip, const std::string& mask);
    int chosen_ = 0;
    std::string type_ = "10033", key1_ = "0", key2_ = "0";
};

} // namespace qz
