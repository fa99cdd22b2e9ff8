#pragma once
// The looks editor: the dynamic texts, icons or boxes (one kind per
// opening) of one client in a folder tree, the selected look's page with its
// condition lines, and copying a look to the other clients by key. As
// editor or, with tbOk shown, as picker.
#include "core/ids/qz2item.h"
#include "editors/visu/editorframe.h"

#include <QDialog>
#include <array>
#include <string>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz {

class TFOptik : public QDialog {
public:
    explicit TFOptik(QWidget* owner = nullptr);
    ~TFOptik() override;

    void SetupDynamicTexts(int designIndex, int id);
    void SetupDynamicIcons(int designIndex, int id);
    void SetupDynamicBoxes(int designIndex, int id);
    int GetSelectedId() const { return ids_[size_t(kind_ - 1)]; }
    std::string GetSelectedKey() const { return keys_[size_t(kind_ - 1)]; }
    bool Confirmed() const { return confirmed_; }
    int Kind() const { return kind_; }

    void UpdateTextPage();
    void UpdateButtons();
    void Store();
    void tbNewClick();
    void DeleteLook();
    void AddCondition();
    void EditCondition();
    void DeleteCondition();
    void CopyToClient(int slot);
    void CopyToOtherClients();
    void PopupMenuUpdate();
    void tbOkClick();

    QToolButton *tbOk, *tbClose, *tbNew, *tbDelete, *tbHelp;
    QTreeWidget* tvData;
    QTabWidget* pcData;
    QWidget *tsText, *tsIcon, *tsBox;
    // Dynamic text
    QLineEdit *editTxtCaption, *editTextKey, *editTxtDefault, *editTxtPre, *editTxtFormat, *editTxtPost, *edit14bPre,
        *edit14bPost;
    QRadioButton *rbTxtList, *rbTxtValue, *rb14bVal;
    QLabel *lblTxtCaption, *lblTextKey, *lblTxtMode, *lblTxtDefault, *lblTxtItems, *lblTxtPre, *lblTxtFormat,
        *lblTxtPost, *lbl14bPre, *lbl14bPost;
    QTreeWidget* lvText;
    QPushButton *btnAddText, *btnDelText, *btnEditText;
    // Dynamic icon
    QLineEdit *editIconCaption, *editIconKey, *editIcon;
    QPushButton* btnIcon;
    QLabel *lblIconCaption, *lblIconKey, *lblIcon, *lblIconItems;
    QTreeWidget* lvIcon;
    QPushButton *btnAddIcon, *btnDelIcon, *btnEditIcon;
    // Dynamic box
    QLineEdit *editBoxCaption, *editBoxKey, *editBoxCol;
    QRadioButton *rbBoxTrans, *rbBoxCol;
    QLabel *pnBoxCol, *lblBoxCaption, *lblBoxKey, *lblBoxColor, *lblBoxItems;
    QPushButton* btnBoxCol;
    QTreeWidget* lvBox;
    QPushButton *btnAddBox, *btnDelBox, *btnEditBox;

    QMenu* mnuCopyToMenu;
    QAction *mnuClose, *mnuHelp1;
    QAction* mnuCopyTo;
    // The tree commands: cut, copy, paste, ... new item.
    visu::TTreeMenu menu;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TKindPage;
    void SetupKind(int kind, int designIndex, int id);
    void FillLookTree();
    void BuildCopyToMenu();
    void tvDataChange();
    void LoadLook(int lineIndex);
    void FillConditions(int lookId);
    void FillConditionRow(QTreeWidgetItem* row, int lineIndex);
    // The condition dialog of the kind on a line; the built line, or empty
    // when it was cancelled.
    std::string EditConditionLine(int lineIndex);
    void btnIconClick();
    void btnBoxColClick();
    QTreeWidget* conditionList() const;
    void setTabActive(bool active);
    int lineType() const;
    int conditionType() const;

    int kind_ = 1;
    const char* helpKey_ = "dyntext";
    int designIndex_ = 0;
    std::string client_;
    QTreeWidgetItem* current_ = nullptr;
    std::array<int, 3> ids_{};
    std::array<std::string, 3> keys_;
    int defaultIcon_ = 0;
    int boxColour_ = 0;
    bool loading_ = false;
    bool focusAfterNew_ = false;
    TTreeClipItem clip_;
    bool confirmed_ = false;
};

// Runs the looks editor of a kind (1 texts, 2 icons, 3 boxes) for a client
// slot; with pick, tbOk is shown. chosen: the confirmed flag; key: the
// selected key.
int RunLooksEditor(QWidget* owner, int kind, bool pick, int designIndex, int id, bool& chosen, std::string& key);

} // namespace qz
