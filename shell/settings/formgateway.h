/*
 * Edits the gateway address, net address and mask of one project line: LoadLine reads them,
 * BuildLine returns the new line text, and Chosen() tells whether OK was accepted.
 */
#pragma once
// The gateway route dialog (line 10007).
#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qz {

class TFGateway : public QDialog {
public:
    explicit TFGateway(QWidget* owner = nullptr);

    void LoadLine(int lineIndex);
    std::string BuildLine() const;
    bool CheckInput();
    void btnOkClick();
    int Chosen() const { return chosen_; }

    QLabel *lblGateway, *lblNetIP, *lblMask;
    QLineEdit *editGateway, *editNetIP, *editMask;
    QPushButton *btnHelp, *btnOk, *btnCancel;

private:
    int chosen_ = 0;
};

} // namespace qz
