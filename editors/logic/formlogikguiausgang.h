#pragma once
// The output-row dialog: caption, communication object and commands of an
// output-box row (20110) with its command lines (20200).
#include "editors/logic/cmdrecovery.h"

#include <QDialog>

#include <string>
#include <vector>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace qz {

class TFLogikGuiOutput : public QDialog {
public:
    explicit TFLogikGuiOutput(QWidget* owner = nullptr);
    void LoadLine(int lineIndex);
    std::string BuildLine() const;
    int GetObjectID() const;
    int GetCommandCount() const;
    void RestoreCommands();
    void btnOkClick();
    void btnAddCmdClick();
    void btnEditCmdClick();
    void btnDelCmdClick();
    void reject() override;

    QLineEdit *editCaption, *editCObj, *editFastCObj;
    QPushButton *btnCObj, *btnDelObj, *btnAddCmd, *btnEditCmd, *btnDelCmd, *btnOk, *btnCancel, *btnHelp;
    QTreeWidget* lvCmd;
    bool Ok = false;
    const std::vector<TCmdRecoveryItem>& Recovery() const { return recovery_.Items(); }

private:
    void setObject(int id);
    void addRow(int commandIndex);
    void followSelection();
    int fields_[4] = {20110, 0, 0, 0};
    std::string f6_, f7_;
    TCmdRecovery recovery_;
};

// Runs the dialog on the row line: the built line, '' when cancelled.
std::string RunLogicOutputDialog(QWidget* owner, int lineIndex);

} // namespace qz
