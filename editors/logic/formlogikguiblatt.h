#pragma once
// The page dialog: caption and size of a logic page line (20100).
#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qz {

class TGuiDrawItems;

struct TPageFormat {
    std::string Name;
    int Width = 0, Height = 0;
};

// The formats of dat/logicfmt.dat text: "name|width|height" lines, '#'
// comments; formats of size 0 are skipped; at most 10.
std::vector<TPageFormat> ParsePageFormats(const std::string& text);

class TFLogikGuiPage : public QDialog {
public:
    explicit TFLogikGuiPage(QWidget* owner = nullptr);
    void LoadLine(int lineIndex, const std::string& folderPath, const TGuiDrawItems* model);
    std::string BuildLine() const;
    std::string GetCaption() const;
    bool ElementsFit(int width, int height) const;
    void btnOkClick();

    QLineEdit *editCaption, *editW, *editH;
    QComboBox* cbSize;
    QPushButton *btnOk, *btnCancel, *btnHelp;
    bool Ok = false;

private:
    int fields_[4] = {20100, 0, 0, 0};
    std::string folder_;
    int oldW_ = 1, oldH_ = 1;
    std::vector<TPageFormat> formats_;
    const TGuiDrawItems* model_ = nullptr;
    bool loading_ = false;
};

} // namespace qz
