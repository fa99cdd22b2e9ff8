#pragma once
// The import step dialog: maps the reference tags of an exchange text to
// objects of the open project and asks where the imported parts go.
#include "core/project/exchange.h"

#include <QDialog>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz {

struct TGlobCopyImpItem {
    int type = 0;
    int id = 0;
    std::string idText, text, format;
    int target = -1; // -1 none, -2 value
    std::string targetCaption;
    std::string tag;
    std::string fontName, fontSize, fontStyle, key;
    bool value = false;
};

class TFGlobalCopyIm : public QDialog {
public:
    explicit TFGlobalCopyIm(QWidget* owner = nullptr);
    void FormCreate();
    void Setup(std::vector<std::string>& text, bool groupOption, bool folderOption, const std::string& source,
               int contentFlags, int kindFlags);
    // The client the import goes to (slot 0-4), set before Setup: it is
    // shown and fixed, and fonts, looks and pages map to it.
    void SetTargetClient(int slot);
    void ApplyMapping();

    void btnEditClick();
    void btnOkClick();
    void cbClientChange();
    void btnSendCObjClick();
    void btnRecvCObjClick();
    void btnDelMenuRootClick();
    void BitBtn1Click();
    void rbOldPageClick();

    // Object pickers (the shell installs the launchers): type, current ID,
    // chosen client slot (0-4, -1 none), format; returns the picked ID or 0.
    using Picker = std::function<int(QWidget* owner, int type, int current, int clientSlot, const std::string& format)>;
    static void SetPicker(Picker picker);

    QPushButton *btnOk, *btnCancel, *btnHelp;
    QTabWidget* pcData;
    QWidget *tsIP, *tsGui, *tsList;
    QFrame *pnSendEIB, *pnRecvEIB, *pnGui, *pnVisu, *pnMenu, *pnLogic, *pnQuery, *pnFolder;
    QLabel *lblSendCObj, *lblSendIsEIB, *lblRecvCObj, *lblRecvIsEIB, *lblSettings, *lblClient, *lblVisuSettings,
        *lblVisuName, *lblVisuBg, *lblVisuPage, *lblMenuSettings, *lblMenuRoot, *lblLogSettings, *lblLogName,
        *lblQuerySettings, *lblQueryRoot, *lblFolder, *lblFolderName, *lblMsg;
    QLineEdit *editSendFastCObj, *editSendCObj, *editRecvFastCObj, *editRecvCObj, *editVisuName, *editVisuBg,
        *editVisuPage, *editMenuRoot, *editLogName, *editQueryRoot, *editFolder;
    QPushButton *btnSendCObj, *btnRecvCObj, *btnVisuBg, *btnVisuPage, *btnMenuRoot, *btnDelMenuRoot, *btnQueryRoot,
        *BitBtn1, *btnEdit;
    QRadioButton *rbNewPage, *rbOldPage;
    QComboBox* cbClient;
    QTreeWidget* lvItems;
    QCheckBox* cbGroup;

    std::vector<TGlobCopyImpItem> Items;
    std::string Source;
    int ChosenClient = -1, PrevClient = -1;
    std::string ClientName;
    int Result = 0;
    // Button tags (object IDs).
    int SendObject = 0, RecvObject = 0, VisuBg = 0, VisuPage = 0, MenuRoot = 0, QueryRoot = 0;

    // The results as the core's importers take them.
    void FillResult(TImportStepResult& result) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillRow(QTreeWidgetItem* row, const TGlobCopyImpItem& item);
    void matchItem(TGlobCopyImpItem& item, bool sameProject);
    void setTarget(QTreeWidgetItem* row, int id, const std::string& caption);
    std::vector<std::string>* text_ = nullptr;
    bool settingUp_ = false;
    int targetClient_ = -1;
    // Look lines by type, client and key (or font name and size), in table
    // order; filled per line type on first use, emptied by Setup.
    std::unordered_map<std::string, std::vector<int>> looksByKey_;
    std::unordered_set<int> indexedTypes_;
};

// Installs the dialog as the import step of the core's importers.
void InstallImportStepDialog();

} // namespace qz
