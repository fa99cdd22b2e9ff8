#pragma once
// The PIN line dialog: one PIN line (13003) of a user, its number and
// whether it may also be asked for over the network.
#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qz {

class TFPin : public QDialog {
public:
    explicit TFPin(QWidget* owner = nullptr);

    void Load(int lineIndex);
    // The edited line; empty unless OK was accepted.
    std::string Build() const;
    bool Chosen() const { return ok_; }
    void btnOkClick();

    QLabel *lblPin, *lblNet;
    QLineEdit* editPin;
    QCheckBox* cbNet;
    QPushButton *btnHelp, *btnOk, *btnCancel;

private:
    std::string type_ = "13003", key_ = "0", owner_ = "0";
    bool ok_ = false;
};

// Opens the dialog modally on the PIN line at lineIndex: the rebuilt line,
// or empty when cancelled.
std::string RunPinDialog(QWidget* owner, int lineIndex);

} // namespace qz
