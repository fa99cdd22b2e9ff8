#pragma once
// The tree picker: one visualisation page of a design, or one entry of the
// telephone-system menu (25002). It writes nothing; the launcher takes the
// chosen ID.
#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace qz {

class TFGet : public QDialog {
public:
    explicit TFGet(QWidget* owner = nullptr);
    ~TFGet() override;

    void SetupPages(int designIndex, int pageId);
    void SetupAgfeoEntries(int entryId);
    int GetSelectedId() const { return chosenId_; }
    bool Chosen() const { return chosen_ == 1; }

    void tvDataChange();
    void btnOkClick();
    void btnHelpClick();

    QLabel* lblGet;
    QTreeWidget* tvData;
    QPushButton *btnOk, *btnCancel, *btnHelp;

private:
    int mode_ = 0;
    int chosenId_ = 0;
    int chosen_ = 0;
};

} // namespace qz
