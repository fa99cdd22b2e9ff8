#pragma once
// The refresh-profile dialog (line 10023): loads one profile by its index,
// checks the input on OK and builds the line; never writes to the project.
#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qz {

class TFRefresh : public QDialog {
public:
    explicit TFRefresh(QWidget* owner = nullptr);

    void LoadLine(int lineIndex);
    std::string BuildLine() const;
    bool CheckInput();
    void btnOkClick();
    int Chosen() const { return chosen_; }

    QLabel *lblKey, *lblCaption, *lblTimeout, *lblList, *lblQuery, *lblVisu, *lblCamera, *lblMask, *lblChart,
        *lblVisuCam;
    QLineEdit *editKey, *editCaption, *editTimeout, *editList, *editQuery, *editVisu, *editCamera, *editMask,
        *editChart, *editVisuCam;
    QCheckBox *cbAllowStream, *cbClient, *cbHtml;
    QPushButton *btnHelp, *btnOk, *btnCancel;

private:
    int chosen_ = 0;
    int lineIndex_ = -1;
};

} // namespace qz
