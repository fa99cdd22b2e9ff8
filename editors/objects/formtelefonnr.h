#pragma once
// One remote number of a telephone function with the commands the server
// runs for it. Closing without OK puts the command list back as it was
// when the dialog opened.
#include <QDialog>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz {

class TFTelefonNr : public QDialog {
public:
    static constexpr int kCommandOwnerType = 21003;

    explicit TFTelefonNr(QWidget* owner = nullptr);
    ~TFTelefonNr() override;

    void LoadLine(int lineIndex);
    std::string BuildLine() const;
    bool Result() const { return result_; }

    void btnOkClick();
    void btnAddClick();
    void btnEditClick();
    void btnDelClick();

    QLabel *lblCaption, *lblNumber, *lblCmd;
    QLineEdit *editCaption, *editNumber;
    QTreeWidget* lvCmd;
    QPushButton *btnAdd, *btnEdit, *btnDel, *btnOk, *btnCancel, *btnHelp;

protected:
    void done(int r) override;

private:
    void addRow(int commandIndex, bool touched);
    void updateButtons();
    void revert();

    int lineType_ = 21002, ownId_ = 0, functionId_ = 0;
    bool result_ = false;
    // The number's command lines as they were: (command index, line).
    std::vector<std::pair<int, std::string>> backup_;
};

} // namespace qz
