#pragma once
// The query page editor: the clients' query pages (12201) as a tree where a
// page holds either sub-pages or other items, on the tree of the menu
// editor. The item is held in the menu layout (the query line without its
// entry object) and stored back with the entry object at field 20.
#include "core/menu/menuline.h"
#include "editors/clientpages/itemtree.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;

namespace qz {

class TQueryEntryObject;

class TFQuery : public TItemTreeEditor {
public:
    explicit TFQuery(QWidget* owner = nullptr);

    void Setup(int id);
    const menu::TMenuItem& Held() const { return item_; }
    int EntryObject() const { return entry_; }
    void Store();

    QWidget *tsTxt, *tsUser, *tsCmd, *tsKind;
    QWidget *pnTop, *pnObj, *pnText;
    QLabel *imgTyp, *pnPageTyp, *lblCaption;
    QLineEdit* editCaption;
    QPushButton* btnSetText;
    TQueryEntryObject* entryObject;
    QTabBar* tabClient;
    QLineEdit *editText1, *editZeile2S, *editTitel1, *editTitel2S;
    QListWidget* clbUserGrp;
    QPushButton *btnAllGrp, *btnNoGrp;
    QTreeWidget* lvCmd;
    QPushButton *btnAddCmd, *btnEditCmd, *btnDelCmd;
    QLineEdit *editTarget, *editKObjWert, *editValMin, *editValMax, *editValUnit, *editValKomma;
    QPushButton *btnTarget, *btnKObjWert;
    QComboBox* cbMonth;

protected:
    void LoadItem(const TQz2Item& item) override;
    void ShowNoItem() override;
    std::string NewItemLine(int kind, int parentId, int mask, int& newId) override;
    void FocusCaption() override;
    void AdjustEnabling() override;

private:
    void buildPages();
    void showClient();
    void showTabs();
    void fillCommands();
    void storeText(int subField, QLineEdit* edit);
    void pickTarget();
    int firstChildKind() const;

    menu::TMenuItem item_;
    int entry_ = 0;
    int lineIndex_ = -1;
};

// Runs the editor; with pick, tbOk is shown and the chosen page's ID
// returned (chosen tells whether OK closed it).
int RunQueryEditor(QWidget* owner, bool pick, int id, bool& chosen);

} // namespace qz
