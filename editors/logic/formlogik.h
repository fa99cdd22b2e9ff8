#pragma once
// The list logic editor (editor code 103): blocks 20000 of the logic-block
// catalogue in a folder tree, with their inputs 20001, outputs 20002 and
// output commands 20003; as editor or as block-output picker, read-only when
// it is opened over another window of its kind.
#include "core/ids/qz2item.h"

#include <QDialog>
#include <functional>
#include <string>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz {

class TQz2Project;
struct TLogikGatter;

// What the editor asks of the program around it (the launchers answer;
// tests put a script on top of them).
struct TListLogicLinks {
    std::function<std::string(QWidget*, int lineIndex)> editInput, editOutput;
    std::function<std::string(QWidget*, int commandIndex)> editCommand;
    // A block and one of its outputs (both in and out); false when cancelled.
    std::function<bool(QWidget*, int& blockId, int& output)> pickBlockOutput;
};
void SetListLogicLinks(TListLogicLinks links);
const TListLogicLinks& ListLogicLinks();

class TFLogik : public QDialog {
public:
    explicit TFLogik(QWidget* owner = nullptr);
    ~TFLogik() override;

    void Setup(bool readOnly, int blockId, bool pick);
    int GetSelectedId() const { return selectedId_; }
    int GetSelectedOutputIndex() const { return chosenOutput_; }
    bool Chosen() const { return chosen_; }
    bool ReadOnly() const { return readOnly_; }

    void FillTree();
    void LoadBlock();
    void NewBlock(int gateIndex);
    void DeleteBlock();
    void btnAddInClick();
    void btnEditInClick();
    void btnDelInClick();
    void btnAddOutClick();
    void btnEditOutClick();
    void btnDelOutClick();
    void btnAddCmdClick();
    void btnEditCmdClick();
    void btnDelCmdClick();
    void mnuGotoClick();
    void popupUpdate();
    void tbOkClick();
    // The user row under the mouse of a right press opens PopupMenu3.
    bool PrepareGoto(QTreeWidgetItem* row);

    QToolButton *tbOk, *tbClose, *tbNew, *tbDelete, *tbHelp;
    QMenu *miFile, *PopupMenu1, *PopupMenu2, *PopupMenu3;
    QAction *mnuClose, *mnuHelp1, *mnuCut, *mnuCopy, *mnuPaste, *mnuDelete, *mnuUsed, *mnuNewFolder, *mnuRenameFolder, *mnuDuplicate, *mnuHelp,
        *mnuGoto, *popupSeparator;
    QTreeWidget* tvData;
    QTabWidget* pcData;
    QWidget* tsBlock;
    QLabel *lblTitle, *imgTitle, *lblCaption, *lblInterval, *lblInput, *lblOut, *lblCmd;
    QLineEdit *editCaption, *editInterval;
    QTreeWidget *lvInput, *lvOut, *lvCmd;
    QPushButton *btnAddIn, *btnEditIn, *btnDelIn, *btnAddOut, *btnEditOut, *btnDelOut, *btnAddCmd, *btnEditCmd,
        *btnDelCmd;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildNewBlockMenus();
    void addGateEntries(QMenu* menu, QAction* after);
    void selectionChanged();
    void updateButtons();
    void updateListButtons();
    void saveBlock();
    const TLogikGatter* gate() const;
    void fillInputs();
    void fillOutputs();
    void fillCommands();
    void addPlaceholders(QTreeWidget* list, int count, int kind);
    QTreeWidgetItem* addLineRow(QTreeWidget* list, int lineIndex);
    void editRow(QTreeWidget* list, bool add);
    void deleteRow(QTreeWidget* list);
    void editCommandRow(bool add);
    void listOutputUsers();
    std::string rowCaption(int kind, int number) const;
    void renameFolder();
    void saveState();

    TQz2Project& p_;
    QTreeWidgetItem* current_ = nullptr;
    int selectedId_ = -1;
    int chosenOutput_ = -1;
    int gotoId_ = 0;
    bool pick_ = false;
    bool readOnly_ = false;
    bool loading_ = false;
    bool chosen_ = false;
    bool saved_ = false;
    TTreeClipItem clip_;
    std::vector<QAction*> newBlockEntries_;
};

// The editor as the launchers open it: true when the user chose a block
// (and, when picking, an output).
bool RunListLogicEditor(QWidget* owner, bool pick, int blockId, bool readOnly, int& chosenBlock, int& chosenOutput);
// The line dialogs: the new line text, '' when cancelled.
std::string RunListLogicInputDialog(QWidget* owner, int lineIndex);
std::string RunListLogicOutputDialog(QWidget* owner, int lineIndex);

} // namespace qz
