#pragma once
// The global library's review and export dialog: the collected objects, the
// internal bus objects that travel with the package, and the other
// references with a text the importing project shows.
#include <QDialog>
#include <memory>
#include <string>
#include <vector>

class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz {

class TQz2GlobalLib;
struct TQz2GlobalLibItem;

// One distinct (type, ID text) reference of the dialog's items.
struct TObjItem {
    std::string idText;
    int id = 0; // 0 for IP value references ("v...")
    int type = 0;
    std::string text, tag;
    std::string owners; // "|5||7|"
    QTreeWidgetItem* cObjRow = nullptr;
    QTreeWidgetItem* textRow = nullptr;
    bool along = false; // the referenced telegram is exported itself
    std::string newText;
};

class TFGlobalExport : public QDialog {
public:
    explicit TFGlobalExport(QWidget* owner = nullptr);
    void FormCreate();
    // Mode 1 reviews (OK), other modes export (Export, Cancel).
    void Setup(TQz2GlobalLib& lib, int mode);
    void BuildLists();

    void btnDelClick();
    void btnAllClick() { tickAll(true); }
    void btnNoClick() { tickAll(false); }
    void btnEditClick();
    void btnExportClick();
    void lvCObjChange(QTreeWidgetItem* row);

    QPushButton *btnOk, *btnExport, *btnCancel, *btnHelp, *btnDel, *btnAll, *btnNo, *btnEdit;
    QTabWidget* pcData;
    QWidget *tsExportObj, *tsCObj, *tsList;
    QTreeWidget *lvExportObj, *lvCObj, *lvText;

    std::vector<const TQz2GlobalLibItem*> Items;
    std::vector<std::unique_ptr<TObjItem>> Refs;
    std::vector<std::string> Removed;
    std::string ProjectName;
    bool Chosen = false;

private:
    void addTextRow(TObjItem& ref);
    void removeTextRow(TObjItem& ref);
    void tickAll(bool on);
    TQz2GlobalLib* lib_ = nullptr;
    bool loading_ = false;
};

// Installs the dialog as the global library's review and export dialog.
void InstallGlobalExportDialog();

} // namespace qz
