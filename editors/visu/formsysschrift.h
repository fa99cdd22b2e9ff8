#pragma once
// The system font editor: the system fonts (17502) a client design defines,
// of which only the font and the colour can be changed.
#include <QDialog>
#include <string>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz {

class TFSchriftSys : public QDialog {
public:
    explicit TFSchriftSys(QWidget* owner = nullptr);
    ~TFSchriftSys() override;

    void Setup(int sysFontId, int designIndex);
    void LoadSystemFont(int lineIndex);
    void StoreSystemFont();
    void btnFontClick();
    void btnColorClick();
    int SelectedId() const { return selectedId_; }

    QToolButton *tbClose, *tbHelp;
    QTreeWidget* tvData;
    QTabWidget* pcData;
    QWidget* tsData;
    QLineEdit *editCaption, *editFont, *editColor;
    QPushButton *btnFont, *btnColor;
    QLabel *pnColor, *lblCaption, *lblFont, *lblColor;
    QAction *mnuClose, *mnuHelp1;

private:
    void tvDataChange();
    void showColor();

    int designIndex_ = 0;
    std::string client_;
    QTreeWidgetItem* current_ = nullptr;
    int selectedId_ = 0;
    std::string role_;
    int fontId_ = 0;
    int colour_ = 0;
};

} // namespace qz
