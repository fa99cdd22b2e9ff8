#pragma once
// The page dialog: caption, two titles, icon and background picture of one
// visualisation page (18001). The designer loads it on a line, shows it and
// takes the built line; the dialog stores nothing itself.
#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;

namespace qz {

class TFVisuPage : public QDialog {
public:
    explicit TFVisuPage(QWidget* owner = nullptr);

    // lineIndex: the page line; node: the page's tree node (for a new page
    // the folder it is made in).
    void LoadLine(int lineIndex, QTreeWidgetItem* node);
    bool CheckInput();
    std::string BuildLine() const;
    bool Chosen() const { return chosen_; }

    void btnIconClick();
    void btnBgImageClick();
    void btnOkClick();

    QLabel *lblCaption, *lblTitle1, *lblTitle2, *lblIcon, *lblBgImage;
    QLineEdit *editCaption, *editTitel1, *editTitel2, *editIcon, *editBgImage;
    QPushButton *btnIcon, *btnBgImage, *btnOk, *btnCancel, *btnHelp;

private:
    void editCaptionChange();

    int pageId_ = 0;
    std::string client_;
    int designIndex_ = -1;
    QTreeWidgetItem* node_ = nullptr;
    std::string lastCaption_;
    int iconId_ = 0;
    int bgImageId_ = 0;
    bool chosen_ = false;
};

} // namespace qz
