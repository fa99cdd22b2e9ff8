#pragma once
// The telephone remote control: the telephone functions in a folder tree,
// each with its own number, the hang-up flag and its remote numbers, whose
// commands the server runs when such a number calls.
#include "editors/objects/listframe.h"

class QCheckBox;
class QLabel;

namespace qz {

class TFTelefon : public objects::TPathTreeEditor {
public:
    static constexpr int kLineType = 21001;
    static constexpr int kNumberType = 21002;

    explicit TFTelefon(QWidget* owner = nullptr);

    void btnAddClick();
    void btnEditClick();
    void btnDelClick();
    void Store();

    QLabel *lblCaption, *lblNumber, *lblItems;
    QLineEdit *editCaption, *editNumber;
    QCheckBox* cbHangUp;
    QTreeWidget* lvItems;
    QPushButton *btnAdd, *btnEdit, *btnDel;

private:
    void loadItem(int lineIndex) override;
    void clearItem() override;
    void updateButtons() override;
    void editEntry() override { btnEditClick(); }
    void deleteEntry() override { btnDelClick(); }
    std::string newLineTail() const override { return "||1"; }
    void fillRow(QTreeWidgetItem* row, int lineIndex) override;
    // The remote number dialog.
    std::string runLineDialog(int lineIndex) override;
};

} // namespace qz
