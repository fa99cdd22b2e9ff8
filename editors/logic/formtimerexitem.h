#pragma once
// One switching point of an extended timer with its commands. The commands
// change in the project's command list at once; leaving without OK puts the
// point's own commands back as they were.
#include "editors/logic/cmdrecovery.h"
#include "forms/linedialog.h"

class QTreeWidget;

namespace qz {

class TFTimerExItem : public TLineDialog {
public:
    explicit TFTimerExItem(QWidget* owner = nullptr);
    std::string BuildLine() const override;
    void btnHelpClick() const override;
    void btnAdd1Click();
    void btnEdit1Click();
    void btnDel1Click();
    // Undoes the command changes unless OK was chosen (Cancel, close box).
    void FormClose();
    void done(int result) override;
    const std::vector<TCmdRecoveryItem>& Recovery() const { return recovery_.Items(); }

    QLabel *lblCaption, *lblCmd;
    QLineEdit* editCaption;
    QTreeWidget* lvCmd;
    QPushButton *btnAdd1, *btnEdit1, *btnDel1;

protected:
    void LoadFields(const TQz2Line& line) override;
    std::string Check() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    int pointId_ = 0;
    std::string field4_, field7_;
    TCmdRecovery recovery_;
};

// Runs the dialog on the switching point line: the built line, '' when
// cancelled (its command changes undone).
std::string RunSwitchingPointDialog(QWidget* owner, int lineIndex);

} // namespace qz
