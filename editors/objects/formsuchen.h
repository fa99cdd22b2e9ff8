#pragma once
// The search dialog: finds lines of one type by the text of one field and
// hands back the ID of the line the user chooses.
#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace qz {

class TFSuchen : public QDialog {
public:
    explicit TFSuchen(QWidget* owner = nullptr);

    void Setup(int lineType, int pathField, const std::vector<std::string>& captions, const std::vector<int>& fields);
    void SetupEx(int lineType, int pathField, const std::string& filterText, int filterField,
                 const std::vector<std::string>& captions, const std::vector<int>& fields);
    void RunSearch();
    void btnGotoClick();
    bool Chosen() const { return chosen_; }
    int ChosenId() const { return chosenId_; }

    QLineEdit* editSearch;
    QComboBox* cbSearchIn;
    QCheckBox *cbCase, *cbWords, *cbPath;
    QPushButton *btnSearch, *btnGoto, *btnCancel, *btnHelp;
    QTreeWidget* lvSearch;
    QLabel *lblSum, *lblSearch, *lblOptions, *lblSearchSum, *lblSearchIn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool pathActive() const;
    // The width rule over the list's client width; again when the dialog
    // shows, since its layout settles only then.
    void applyColumnWidths();

    int lineType_ = 0, pathField_ = 0, filterField_ = -1;
    std::string filterText_;
    std::vector<int> fields_;
    std::string sumNone_, sumOne_, sumMore_;
    bool chosen_ = false;
    int chosenId_ = 0;
};

} // namespace qz
