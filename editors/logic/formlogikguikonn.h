#pragma once
// The connection target picker: an output-box connector row on any logic page.
#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace qz {

class TFLogikGuiKonn : public QDialog {
public:
    explicit TFLogikGuiKonn(QWidget* owner = nullptr);
    void Setup(int pageId, int rowId);
    void tvDataChange();
    void lvItemsChange();
    void btnOkClick();

    QTreeWidget *tvData, *lvItems;
    QPushButton *btnOk, *btnCancel, *btnHelp;
    bool Chosen = false;
    int PageID = 0, RowID = 0;

private:
    int preselected_ = 0;
};

} // namespace qz
