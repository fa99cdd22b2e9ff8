#pragma once
// The 14-byte texts: a number framed by prefix and suffix, or the text of
// the value range a value falls into, for 14-byte text objects on the bus.
// A folder tree of the texts, the selected text's page with its range
// entries; with tbOk shown, a picker.
#include "editors/objects/listframe.h"

class QLabel;
class QRadioButton;

namespace qz {

class TFTextBs14 : public objects::TPathTreeEditor {
public:
    static constexpr int kLineType = 11101;
    static constexpr int kEntryType = 11102;

    explicit TFTextBs14(QWidget* owner = nullptr);

    void Setup(int id);
    bool Chosen() const { return chosen_; }

    void tbOkClick();
    void btnAddClick();
    void btnEditClick();
    void btnDelClick();
    void Store();

    QLabel *lblCaption, *lblMode, *lblPre, *lblDec, *lblPost, *lblDefault, *lblItems;
    QLineEdit *editCaption, *editPre, *editDec, *editPost, *editDefault;
    QRadioButton *rbValue, *rbList;
    QTreeWidget* lvItems;
    QPushButton *btnAdd, *btnEdit, *btnDel;

private:
    void loadItem(int lineIndex) override;
    void clearItem() override;
    void updateButtons() override;
    void editEntry() override { btnEditClick(); }
    void deleteEntry() override { btnDelClick(); }
    void fillRow(QTreeWidgetItem* row, int lineIndex) override;
    void updateMode();
    // The condition dialog of 14 characters.
    std::string runLineDialog(int lineIndex) override;

    bool chosen_ = false;
};

} // namespace qz
