#pragma once
// The telephone-system menu: displays (25002) say how a value is shown or
// entered on the telephone; rooms (25001, field 6 = 1) hold entries (25001,
// field 6 = 2, field 3 the room's ID); a list entry has commands (owner type
// 25003). A fixed tree of its own, in table order, no folders.
#include "core/ids/qz2item.h"

#include <QDialog>
#include <functional>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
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

class TQz2Line;

// Kinds of the tree's nodes (TQz2Item::extra).
enum TAgfeoKind { kAgfeoRoom = 1, kAgfeoEntry = 2, kAgfeoDisplay = 3, kAgfeoDisplays = 100, kAgfeoRooms = 200 };

std::string NewAgfeoRoomLine(int id);
std::string NewAgfeoEntryLine(int id, int roomId);
std::string NewAgfeoDisplayLine(int id);
// The number of '_' (digit places) in a number text.
int CountPlaceholders(const std::string& text);

class TFAgfeo : public QDialog {
public:
    explicit TFAgfeo(QWidget* owner);
    ~TFAgfeo() override;

    void Setup(int id);
    void FillTree();
    int GetSelectedId() const { return selectedId_; }
    void UpdateButtons();
    void NewNode(int kind);
    void tbDeleteClick();
    void StoreNode();
    // The selected node's kind, 0 for the root or none.
    int SelectedKind() const;
    // Visibility and enabled state of the tree popup for the selected node.
    void PopupMenu1Popup();
    // Up and Down of the display's list (also on the first or last row).
    void btnUpClick();
    void btnDownClick();

    QToolButton *tbClose, *tbNew, *tbDelete, *tbHelp;
    QMenu *miFile, *PopupMenu1;
    QAction *mnuHelp1, *mnuClose, *mnuCut, *mnuCopy, *mnuPaste, *mnuDuplicate, *mnuDelete, *mnuUsed, *mnuNewRoom,
        *mnuNewEntry, *mnuNewDisplay, *mnuMoveUp, *mnuMoveDown;
    QTreeWidget* tvData;
    QTabWidget* pcData;
    // Rooms and entries.
    QWidget *tsData, *pnFunction, *pnCmd;
    QLabel *lblCaption, *lblAgfeoText, *lblFunction, *lblCObj;
    QLineEdit *editCaption, *editAgfeoText, *editFunction, *editCObj, *editFastCObj;
    QPushButton *btnSetText, *btnFunction, *Button1, *btnCObj, *btnDelCObj, *btnAddCmd, *btnDelCmd, *btnEditCmd;
    QCheckBox* cbShowLed;
    QTreeWidget* lvCmd;
    // Displays.
    QWidget *tsDisplay, *pnBool, *pnNum, *pnList;
    QLabel *lblDisplayCaption, *lblType, *lblBoolText, *lblNumText, *lblNumCnt, *lblMin, *lblMax, *lblFActor,
        *lblStartPos;
    QLineEdit *editDisplayCaption, *editBoolText, *editNumText, *editNumCnt, *editMin, *editMax, *editFActor,
        *editStartPos;
    QPushButton *btnSetText2, *btnAdd, *btnDel, *btnEdit, *btnUp, *btnDown;
    QComboBox* cbType;
    QCheckBox *cbBoolReadOnly, *cbListReadOnly;
    QRadioButton *rbSendAfterOk, *rbEndAfterInput, *rbSendAfterInput, *rbReadOnly;
    QTreeWidget* lvList;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPages();
    void tvDataChange();
    void LoadNode(QTreeWidgetItem* node);
    void loadEntry(const TQz2Line& l);
    void loadDisplay(const TQz2Line& l);
    void showTypePanel(int type);
    void btnFunctionClick();
    void Button1Click();
    void btnSetTextClick();
    void btnSetText2Click();
    void fillCommandRow(QTreeWidgetItem* row, int commandIndex);
    void addCommand();
    void editCommand();
    void deleteCommand();
    void addListText();
    void editListText();
    void deleteListText();
    void moveListText(int delta);
    void renumberList();
    int startPosition() const;
    bool askListText(std::string& text);
    void userChange(QLineEdit* edit, std::function<void()> before = {});
    void showObject(int id);
    void showDisplay(int id);

    QTreeWidgetItem* node_ = nullptr;
    int selectedId_ = 0;
    bool loading_ = false;
    int focus_ = 0;
    int field2_ = 0, field3_ = 0;
    int displayId_ = 0, displayType_ = 0; // of the loaded entry
    TTreeClipItem clip_;
};

} // namespace qz
