/*
 * Declares a dialog that pairs a tree with a tabbed detail area and remembers one selected id for
 * each of two pages. Setup takes the read-only flag, an id, a line type and a format filter, while
 * GetSelectedId and Chosen give a caller the outcome. The commands are public methods, so code
 * without a mouse or menu can run them too. They share the current node, the page, the clip and
 * the flags kept in the private part.
 */
#pragma once
// The communication objects editor: internal and bus objects with their
// watches and centrals, as editor or as picker (tbOk shown), read-only when
// it is opened over another instance.
#include "core/ids/qz2item.h"

#include <QDialog>
#include <string>

// Forward declarations are enough for pointers; a source file that calls into these widgets must
// include their Qt headers itself.
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace qz {

class TFKObjekt : public QDialog {
public:
    explicit TFKObjekt(QWidget* owner = nullptr);
    ~TFKObjekt() override;

    void Setup(bool readOnly, int id, int lineType, int formatFilter);
    // The mask keeps the index at 0 or 1 whatever page_ holds: page 1 reads ids_[1], page 0 reads
    // ids_[0], and a 2 would read ids_[0] again.
    int GetSelectedId() const { return ids_[page_ & 1]; }
    bool Chosen() const { return chosen_; }
    bool ReadOnly() const { return readOnly_; }
    int Page() const { return page_; }

    void FillTree();
    void ShowPage(int page);
    // Commands (also driven by tests).
    void tbNewClick();
    void NewChild(int lineType); // watch 11003 or central 11004
    bool DeleteNode(QTreeWidgetItem* node, bool confirm);
    void DeleteCentrals();
    void DeleteUnused();
    void Cut();
    void Copy();
    bool CanPaste() const;
    bool Paste();
    void Duplicate();
    void ToggleAddressSort();
    void JumpToAddress();
    void Search();
    void CsvExport();
    void CsvSync(bool create, bool update);
    void Import(int mode); // 1 group-address printout, 2 OPC export
    void SetTarget(int id);   // target of the selected watch or central
    void PopupMenuUpdate();
    void UpdateButtons();
    void tbOkClick();
    // Picker: OK shown; editor: OK hidden.
    void SetPickMode(bool pick);
    bool IsPickMode() const;

    QTreeWidget* tvData;
    QWidget* pnLeft;
    QTabWidget* pcData;
    QWidget *tsObject, *tsRPC;
    QWidget *pnCObj, *pnEIB, *pnWatch, *pnZentral;
    QToolButton *tbIntern, *tbEib, *tbOk, *tbClose, *tbNew, *tbDel, *tbImport, *tbSearch, *tbHelp;
    QLineEdit *editCaption, *editDefault, *editMin, *editMax, *editStep, *editList, *editGrpAdr;
    QComboBox* cbFormat;
    QCheckBox *cbScan, *cbChange, *cbRead, *cbTransmit, *cbRem;
    QLabel *lblDefault, *lblMin, *lblMax, *lblStep, *lblList;
    QLineEdit *editID, *editKey, *editName, *editUnit;
    QListWidget* clbGrp;
    QPushButton *btnAllGrp, *btnNoGrp;
    QLineEdit *editWatchAdr, *editFastObjW, *editZentral, *editFastCObjZ;
    QPushButton *btnWatch, *btnZentral;
    QMenu *PopupMenu1, *miFile, *mnuImportMenu;
    QAction *mnuClose, *mnuImport, *mnuImportEtsPrint, *mnuImportOPC, *mnuDataSync, *mnuCsvExport, *mnuCsvSync,
        *mnuNewItem, *mnuNewWatch, *mnuNewCentral, *mnuDelete, *mnuDelCentral, *mnuDelUnused, *mnuCut, *mnuCopy,
        *mnuPaste, *mnuDuplicate, *mnuNewFolder, *mnuRenameFolder, *mnuUsed, *mnuSortGrpAdr, *mnuJumpGrp,
        *mnuSearch, *mnuHelp1;

protected:
    // Qt calls this only for objects on which the dialog was installed as event filter; returning
    // true stops the event from reaching its target.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectionChanged();
    void updateTreeCommands(); // enabled states of cut, copy, paste, duplicate, delete
    void showLine(const TQz2Item& item);
    void storeLine();
    void formatChange();
    void setFormatStates();
    void updateNodeCaption();
    std::string nodeCaption(const std::string& line) const;
    void recaptionBusObjects();
    void pickTarget();
    void renameFolder();
    void saveState();

    // Not an owning pointer: QTreeWidget deletes its items when it is cleared, so this must not be
    // used across a refill without being set again.
    QTreeWidgetItem* current_ = nullptr;
    // Starts at 1, so until the page changes GetSelectedId reads ids_[1], which is 0 at first.
    int page_ = 1;
    int ids_[2] = {0, 0};
    int remNo_ = 0;
    bool loading_ = false;
    // Held by value, so the full type is needed here and a forward declaration would not do; each
    // dialog has its own clip.
    TTreeClipItem clip_;
    int formatFilter_ = -1;
    int lineTypeFilter_ = -1;
    bool readOnly_ = false;
    bool focusCaption_ = false;
    bool sortByAddress_ = false;
    bool chosen_ = false;
};

} // namespace qz
