#pragma once
// The page conversion dialog: lists the elements of one visualisation page.
#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace qz {

class TFVisuConvert : public QDialog {
public:
    explicit TFVisuConvert(QWidget* owner = nullptr);
    void Setup(int pageId);

    QLabel* lblItems;
    QTreeWidget* lvItems;
    QPushButton *btnIgnore, *btnReplace, *btnHelp, *btnOk, *btnCancel;
};

// Creates the dialog for the page and shows it modally.
void ShowVisuConvert(QWidget* owner, int designIndex, int pageId);

} // namespace qz
