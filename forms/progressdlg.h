#pragma once
// The progress window of long runs. The caller sets its caption and count
// format, shows it without a modal loop and steps it; a cancellable run
// checks IsRunning before each step.
#include <QDialog>
#include <string>

class QLabel;
class QProgressBar;

namespace qz {

class TFProgress : public QDialog {
public:
    explicit TFProgress(QWidget* owner = nullptr);

    // Format text with two integer placeholders (count, total); empty keeps
    // the count label empty.
    std::string CountFormat;

    // The close button is offered only for a cancellable run.
    void SetCancellable(bool flag);
    bool IsRunning() const { return running_; }
    void SetRange(int minimum, int maximum);
    // Moves the bar, shows the count and the message, then lets pending
    // window events run (repaint, a click on the close button).
    void Step(const std::string& message, int position, int count);

    QProgressBar* pbDel;
    QLabel* lblCnt;
    QLabel* lblMsg;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool running_ = false;
    int total_ = 0;
};

} // namespace qz
