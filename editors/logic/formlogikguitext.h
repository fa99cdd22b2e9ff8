#pragma once
// The text dialog: the text of a text element line (20106).
#include <QDialog>

#include <string>

class QPlainTextEdit;
class QPushButton;

namespace qz {

// "<BREAK/>" separated text <-> lines (each trimmed when joined).
std::string JoinTextLines(const std::vector<std::string>& lines);
std::vector<std::string> SplitTextLines(const std::string& text);

class TFLogikGuiText : public QDialog {
public:
    explicit TFLogikGuiText(QWidget* owner = nullptr);
    void LoadLine(int lineIndex);
    std::string BuildLine() const;
    std::string GetText() const;
    void btnOkClick();

    QPlainTextEdit* memo;
    QPushButton *btnOk, *btnCancel, *btnHelp;
    bool Ok = false;

private:
    int fields_[4] = {20106, 0, 0, 0};
    std::string f6_, f7_;
    int f8_ = 0;
};

} // namespace qz
