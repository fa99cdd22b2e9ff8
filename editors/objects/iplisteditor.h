#pragma once
// The frame the IP telegram and connection editors share: the folder tree
// of their lines, the tool bar and tree popup, the lists of owned blocks
// and commands, fast change, exchange export and import.
#include "core/ids/qz2item.h"

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QFormLayout;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz {

class TQz2Line;
struct TIPExportItem;

class TIPListEditor : public QDialog {
public:
    // One list of owned lines (blocks, register entries) with its buttons.
    struct TOwnedList {
        QTreeWidget* lv = nullptr;
        QPushButton *add = nullptr, *del = nullptr, *edit = nullptr, *up = nullptr, *down = nullptr;
        QLabel* count = nullptr;
        QRadioButton* countRadio = nullptr;
        std::string countKey;
        int lineType = 0;
        int direction = 0;  // field 2 a row must have (0: any)
        std::string format; // "%d|..|%d|..." with line type and owner ID
        int dialog = 1;     // 1 send block, 2 receive block, 3 register entry
        std::function<bool()> enabled;
    };
    struct TCommandList {
        QTreeWidget* lv = nullptr;
        QPushButton *add = nullptr, *del = nullptr, *edit = nullptr;
        int ownerType = 0;
    };

    TIPListEditor(QWidget* owner, const char* formName, std::string section, int lineType);
    ~TIPListEditor() override;

    void Setup(int id);
    void SetPickMode(bool pick);
    bool Chosen() const { return chosen_; }
    bool PickMode() const { return pick_; }
    int GetSelectedId() const { return selectedId_; }
    QTreeWidgetItem* SelectedNode() const { return node_; }

    void FillTree(int id);
    void tvDataChange();
    void NewItem(int variant);
    void tbDeleteClick();
    void tbExportClick();
    void mnuExportGlobalClick();
    void tbImportClick();
    void StoreItem();
    void UpdateButtons();
    void PopupMenu1Popup();

    QTreeWidget* tvData;
    QTabWidget* pcData;
    QToolBar* toolBar;
    QToolButton *tbOk, *tbClose, *tbNew, *tbDelete, *tbHelp;
    QMenu *PopupMenu1, *popupNew, *mnuFastChange;
    QAction *mnuCut, *mnuCopy, *mnuPaste, *mnuDuplicate, *mnuDelete, *mnuUsed, *mnuNewFolder, *mnuRenameFolder,
        *mnuExport, *mnuExportGlobal, *mnuImport;
    std::vector<QAction*> newActions;   // popup entries that create items, by variant
    std::vector<QAction*> fastActions;  // fast-change entries

protected:
    // The subclass: the data pages, the fields of a line and their load.
    virtual void loadFields(const TQz2Line& line) = 0;
    // Fields 6 and on of the stored line.
    virtual std::vector<std::string> storeFields() const = 0;
    virtual std::string newLineFormat(int variant) const = 0;
    virtual int imageOf(const TQz2Line& line) const = 0;
    virtual void updateExtra() {}
    // Fields 3 and 4 as loaded (a connection always writes 0).
    virtual bool keepsFields34() const { return true; }

    TOwnedList& addOwnedList(QWidget* page, const std::string& prefix, int lineType, int direction,
                             std::string format, int dialog, const std::string& countKey, bool upDown = true);
    TCommandList& addCommandList(QWidget* page, const std::string& prefix, int ownerType);
    // A fast-change entry of the popup: field, kind 0 fixed value, 1 port, 2 address.
    void addFastChange(const char* name, int field, int kind, const std::string& value);
    // Connects an edit so that a user change stores the line.
    void storeOnEdit(QLineEdit* edit, std::function<void()> before = {});
    void fillOwnedLists();
    void showObject(QLineEdit* caption, QPushButton* holder, int id);
    // The object row of source 1: caption, "..." (picker of that data
    // format, -1 any) and the group-address quick entry (text objects only).
    struct TObjectRow {
        QLabel* label;
        QLineEdit* caption;
        QPushButton* button;
        QLineEdit* fast;
    };
    TObjectRow addObjectRow(QWidget* page, QFormLayout* form, int pickFormat);
    // The regular expression is one field of one line: no line break, bar
    // or quote stays in it; a user change stores.
    void connectExpression(QPlainTextEdit* memo);
    // The two "new" entries of the tree popup and of the New button's menu:
    // variant 0 with blocks, variant 1 with a regular expression.
    void addNewTwins(const char* popup0, const char* popup1, const char* tool0, const char* tool1);
    void setNodeImage(int image);
    std::string section_;
    int lineType_;
    bool loading_ = false;
    bool focusCaption_ = false;
    QLineEdit* captionEdit_ = nullptr;
    std::vector<TOwnedList> owned_;
    std::vector<TCommandList> commands_;

private:
    void buildFrame(const char* formName);
    void ownedAdd(TOwnedList& l);
    void ownedEdit(TOwnedList& l);
    std::vector<int> itemsBelow(QTreeWidgetItem* folder) const;
    std::vector<TIPExportItem> exportSelection() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QTreeWidgetItem* node_ = nullptr;
    int selectedId_ = -1;
    int loadedIndex_ = -1;
    int f3_ = 0, f4_ = 0;
    bool chosen_ = false;
    bool pick_ = false;
    const char* helpKey_ = "";
    TTreeClipItem clip_;
};

} // namespace qz
