#pragma once
// The user editor: the users (13001) in a folder tree, each with its login,
// secrets, access levels, user groups, start pages, IP restriction list
// (13002) and PIN list (13003). Every change is stored at once.
#include "core/ids/qz2item.h"
#include "editors/visu/editorframe.h"

#include <QDialog>
#include <array>
#include <functional>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace qz {

// Opens the IP address dialog on an IP line: the rebuilt line, empty when
// cancelled. The start-up wiring supplies it.
using TIPLineDialog = std::function<std::string(QWidget* owner, int lineIndex)>;

class TFBenutzer : public QDialog {
public:
    TFBenutzer(QWidget* owner, TIPLineDialog ipDialog);
    ~TFBenutzer() override;

    void Setup(int userId);
    int GetSelectedId() const { return userId_; }
    bool Chosen() const { return chosen_; }

    void Select();
    void Load(int lineIndex);
    void Store();
    void NewUser();
    void DeleteNode();
    void UpdateButtons();
    void StartPageRule();
    void PopupMenuUpdate();
    void btnAddIPClick();
    void btnEditIPClick();
    void btnDelIPClick();
    void btnAddPinClick();
    void btnEditPinClick();
    void btnDelPinClick();

    QToolButton *tbOk, *tbClose, *tbNew, *tbDelete, *tbHelp;
    QAction *mnuClose, *mnuHelp1, *mnuPreview;
    visu::TTreeMenu menu;
    QTreeWidget* tvData;
    QTabWidget *pcData, *pcAllow;
    QWidget *tsUser, *tsAllow, *tsStart, *tsIP, *tsClient, *tsList, *tsRPC, *tsAdmin;
    QLineEdit *editCaption, *editUser, *editAlias, *editPw, *editPIN, *editWAPPw;
    QComboBox *cbListInt, *cbListExt, *cbRPCInt, *cbRPCExt, *cbClientInt, *cbClientExt, *cbAdminInt, *cbAdminExt,
        *cbWapInt, *cbWapExt, *cbHtmlInt, *cbHtmlExt, *cbStartWith;
    QListWidget *clbList, *clbRPC, *clbClRead, *clbClWrite;
    QWidget *pnListUserGrp, *pnRPCUserGrp, *pnClientUserGrp;
    QPushButton *btnAllGrp1, *btnNoGrp1, *btnAllGrp2, *btnNoGrp2, *btnAllGrp3, *btnNoGrp3, *btnAllGrp4, *btnNoGrp4;
    QCheckBox *cbCamDirect, *cbVisuMsg, *cbUseIP;
    QLineEdit *editMenu, *editQuery, *editVisu;
    QPushButton *btnMenu, *btnDelMenu, *btnQuery, *btnDelQuery, *btnVisu, *btnDelVisu;
    QTabBar* tabVisu;
    QTreeWidget *lvIP, *lvPin;
    QPushButton *btnAddIP, *btnEditIP, *btnDelIP, *btnAddPin, *btnEditPin, *btnDelPin;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void connectAll();
    void storeUnlessLoading();
    void fillGroupList(QListWidget* list, const std::array<std::string, 16>& names);
    void setMask(QListWidget* list, long long mask);
    static long long maskOf(const QListWidget* list);
    void showStartPage();
    void fillRows();
    void addRow(QTreeWidget* list, int lineIndex);
    void pickStart(int which);
    int currentUserLine() const;

    TIPLineDialog ipDialog_;
    QTreeWidgetItem* current_ = nullptr;
    int userId_ = -1;
    bool loading_ = false;
    bool newItem_ = false;
    bool chosen_ = false;
    TTreeClipItem clip_;
    std::array<int, 5> startPages_{};
    int startMenu_ = 0, startQuery_ = 0;
};

// Runs the editor modally (tbOk shown in pick mode); the chosen user's ID or 0.
int RunUserEditor(QWidget* owner, int userId, bool pick, const TIPLineDialog& ipDialog);

} // namespace qz
