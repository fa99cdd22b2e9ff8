/*
 * Declares a dialog whose controls are tied to settings lines through a table of bindings:
 * loadBound spreads a line's text over the bound controls, buildBound gathers it again and
 * storeObjectLine puts it in the project. The page builders create the controls, and the bindings
 * hold pointers to them. Shared state links the rest: loading_ separates filling from user edits,
 * lineIndex_ and smsSlots_ remember where lines stand in the project, and currentPage_ and
 * helpKey_ follow the page on show.
 */
#pragma once
// The project settings window: a page tree on the left, one group box per
// page. Every change is stored in the project at once (no OK, no Cancel),
// marks the project modified and records the settings entry in the history.
//
// Settings line indexes: -1 (or 0, the reserved entry) means the project has
// no such line; the first store appends it and remembers its index, so a
// store never overwrites the reserved entry or another line.
#include <QDialog>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Names alone are enough for the pointers below and keep the widget headers out of every includer.
// Code that calls a method on a control has to include that control's own header.
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QPushButton;
class QTabBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class QMenuBar;

namespace qz {

class TCommentMemo;

// Without Q_OBJECT the class has no signals, slots or class name of its own in Qt's meta-object
// system. Handlers must be connected as functors or member pointers, and qobject_cast cannot be
// used to find this type.
class TFProject : public QDialog {
public:
    // Sizes btnStatus, editStatus and btnDelStatus together, so one subscript, 0 to 27, stays
    // valid in all three.
    static constexpr int kStatusCount = 28;
    static constexpr int kSmsSlots = 4;

    explicit TFProject(QWidget* owner = nullptr);
    ~TFProject() override;

    // --- Frame ---------------------------------------------------------------
    void LoadSettings(int pageCode);
    void BuildPageTree(int pageCode);
    QTreeWidgetItem* AddPageNode(QTreeWidgetItem* parent, const std::string& caption, int helpIndex, int pageCode);
    void ShowPage(int pageCode);
    void MarkSettingsChanged(int lineType = 0);
    int CurrentPage() const { return currentPage_; }
    // Returns a reference to the member, so a caller that keeps it sees later changes of the key;
    // copy the string to hold on to the old one.
    const std::string& CurrentHelpKey() const { return helpKey_; }
    bool IsLoading() const { return loading_; }
    // The remembered object-table index of a settings line (-1: none).
    int LineIndexOf(int lineType) const;
    void FormClose();
    void tvDataChange();
    // QTreeWidget::itemAt gives null for a point beside the nodes, so a node taken from a mouse
    // position may be null.
    void tvDataMouseDown(QTreeWidgetItem* node);
    void tbHelpClick();

    // --- Writers -------------------------------------------------------------
    void SaveCommonSettings();
    void SaveSmsSettings();
    void SaveBusInterface();
    void SaveRemoteBusAccess();
    void SaveSnmpAgent();
    void SaveSnmpTrap();
    void SaveDelays();
    void SaveTelephoneLink();
    void SaveCoordinates();
    void SaveRemoteAddress();
    void SaveIsdnGuard();

    // --- Page operations -----------------------------------------------------
    void UpdateNetDependentControls();
    void UpdateListButtons();
    void UpdateSmsControls();
    void UpdateDialInControls();
    void UpdateMailControls();
    void UpdateFtpControls();
    void UpdateUserGroupControls();
    // QTabBar counts its tabs from 0, so four tabs give 0 to 3, the same range as the subscripts
    // of smsSlots_. It reports -1 when no tab is current, which is no valid slot.
    void ShowSmsSlot(int tab);
    void EditDialInNumber(const std::string& def, int position);
    // Button and edit must belong to the same object: the button carries the ID, the edit only the
    // caption the user reads.
    void PickStatusObject(QPushButton* button, QLineEdit* edit);
    void PickStatusObjectOfFormat(QPushButton* button, QLineEdit* edit, int format);
    void ClearStatusObject(QPushButton* button, QLineEdit* edit);
    void AddClientRow(int client);
    std::string EditRefreshProfile(int lineIndex);
    std::string EditIpTranslation(int lineIndex);
    void FillRefreshRow(QTreeWidgetItem* row, const std::string& text, int index);
    // Gets no text, unlike FillRefreshRow, so the index has to lead to a line that is already in
    // the project.
    void FillTranslationRow(QTreeWidgetItem* row, int index);

    // Handlers the tests and menus call directly.
    void cboNetTypChange();
    // These handlers take no arguments and can find the new state only in the controls and
    // members. A direct caller therefore sets the control first and calls the handler afterwards.
    void cbQzPortClick();
    void btnAddGwClick();
    void btnEditGwClick();
    void btnDelGwClick();
    void cbUseSMSClick();
    void cbPinRequestClick();
    void btnAddNoClick();
    void btnEditNoClick();
    void btnDelNoClick();
    void cbUseEMailClick();
    void cbUseFTPClick();
    void cbNtpAllowClick();
    void cbDateRecvClick();
    void cbDateSendClick();
    void cbInterfaceChange();
    void cbMaxTrafficClick();
    void cbAllowIEtsClick();
    void cbAllowSnmpClick();
    void cbAllowSnmpTrapClick();
    void cbAllowAgfeoClick();
    void btnSnmpAddClick();
    void btnSnmpEditClick();
    void btnSnmpDelClick();
    void cbUseCmdClick();
    void btnAddClientClick();
    void btnDelClientClick();
    void btnToggleVisuClick();
    void btnToggleTransferClick();
    void PopupClientMenu();
    void cbUseUserGrpClick();
    void btnRenGrpClick();
    void btnRenListGrpClick();
    void btnAddRefreshClick();
    void btnEditRefreshClick();
    void btnDelRefreshClick();
    void btnTransAddClick();
    void btnTransEditClick();
    void btnTransDelClick();

    // --- Frame controls --------------------------------------------------------
    QTreeWidget* tvData;
    // The plain control pointers have no initial value, unlike the status arrays further down.
    // Until the constructor has assigned one, even a test for null on it is meaningless, so the
    // order of creation matters.
    QWidget* pnPages;
    QToolBar* ToolBar1;
    QAction *tbClose, *tbHelp;
    QMenuBar* MainMenu1;
    QMenu *miFile, *miHelp1;
    QAction *mnuClose, *mnuHelpIdx1, *mnuHelp1;

    // Group boxes by page code.
    std::map<int, QGroupBox*> pages;
    // Each of these 21 boxes has a build method below. Look a code up in pages with find:
    // operator[] on an unknown code would insert a null box.
    QGroupBox *gbProject, *gbGui, *gbClients, *gbRefresh, *gbEIB, *gbNet, *gbEMail, *gbFTP, *gbNTP, *gbSNMP,
        *gbSnmpTrap, *gbIP, *gbSMS, *gbPin, *gbDialIn, *gbUser, *gbTime, *gbStatus, *gbAgfeo, *gbCoord, *gbElse;

    // Project and GUI pages.
    QLineEdit *editProjCaption, *editRemoteAddr;
    TCommentMemo* memComment;
    QCheckBox* cbUseCmd;

    // Network page.
    QLineEdit *editQzIP, *editNetMask, *editDefaultGW, *editDNS1, *editDNS2, *editMSN, *editProvider,
        *editProviderUser, *editProviderPw, *editIsdnPortalUrl, *editIsdnPortalPw, *editDynDomain, *editDynUser,
        *editDynPw, *editDynHost, *editDynCheckIP, *editRouter, *editRouterDNS1, *editRouterDNS2,
        *editRouterPortalUrl, *editRouterPortalPw, *editQzPort;
    QComboBox* cboNetTyp;
    QCheckBox *cbIsdnBeep, *cbQzPort;
    QWidget *pnDNS, *pnIsdn, *pnIsdnData, *pnIsdnPortal, *pnIsdnDyn, *pnRouter, *pnRouterData, *pnRouterPortal;
    QTreeWidget* lvGWList;
    QPushButton *btnAddGw, *btnEditGw, *btnDelGw;

    // SMS, PIN and dial-in pages.
    QCheckBox* cbUseSMS;
    // A bare tab bar has no pages of its own. The one set of SMS edits below it serves all slots,
    // so a change of tab has to refill them from smsSlots_.
    QTabBar* tabSMS;
    QLineEdit *editSmsMSN, *editSmsCenter, *editSmsNum;
    QComboBox* cbSmsProt;
    QLabel *lblSmsMSN, *lblSmsCaption, *lblSmsCenter, *lblSmsProt, *lblSmsNum;
    QLineEdit *editPinMsn, *editPinTime1, *editPinTime2;
    QCheckBox* cbPinRequest;
    QLabel *lblPinRequest, *lblPinTime2;
    QComboBox* cbPinLang;
    QCheckBox *cbUseDialIn, *cbDialInUserIntern, *cbDialInNo;
    QLineEdit *editDialInMSN, *editDialInQzIP, *editDialInIP1, *editDialInIP2, *editDialInUser, *editDialInPw;
    QListWidget* lbDialInNo;
    QPushButton *btnAddNo, *btnEditNo, *btnDelNo;
    // Holds different kinds of control by their common base, so one loop can treat them alike, for
    // instance with setEnabled. Anything beyond QWidget's own methods needs a cast.
    std::vector<QWidget*> dialInFields;

    // E-mail, FTP, time-server and date/time pages.
    QCheckBox *cbUseEMail, *cbMailExtern, *cbMailPopBeforeSMTP;
    QLineEdit *editMailUser, *editMailPw, *editMailAdr, *editMailSmtp, *editMailPop3;
    QLabel *lblMailExtern, *lblMailPOP3;
    std::vector<QWidget*> mailFields;
    QCheckBox* cbUseFTP;
    // Unlike tabSMS this is a full tab widget: both servers have a page and a set of edits of
    // their own, so no values need swapping when the tab changes.
    QTabWidget* pcFtpServer;
    QWidget *tsFtpServer1, *tsFtpServer2;
    QLineEdit *editFtp1Server, *editFtp1User, *editFtp1Pw, *editFtp1Caption;
    QLineEdit *editFtp2Server, *editFtp2User, *editFtp2Pw, *editFtp2Caption;
    QCheckBox *cbFtp1Pass, *cbFtp1Extern, *cbFtp2Pass, *cbFtp2Extern;
    QLabel *lblFtp1Extern, *lblFtp2Extern;
    std::vector<QWidget*> ftpFields;
    QCheckBox *cbNtpAllow, *cbNtpExtern;
    QLineEdit *editNtpTime1, *editNtpTime2, *editNtpServer1, *editNtpServer2;
    QLabel *lblNtpTime1, *lblNtpTime2, *lblNtpServer1, *lblNtpServer2, *lblNtpExtern;
    QCheckBox *cbDateRecv, *cbDateSend;
    QLineEdit *editDateObj, *editTimeObj, *editDateWait, *editDateTime, *editDateSendObj, *editTimeSendObj;
    QPushButton *btnDateObj, *btnTimeObj, *btnDateSendObj, *btnTimeSendObj, *btnDelDateObj, *btnDelTimeObj,
        *btnDelDateSendObj, *btnDelTimeSendObj;
    QComboBox* cboDate;
    std::vector<QWidget*> dateRecvFields, dateSendFields;

    // Wait times and ISDN guard.
    QLineEdit *editIsdnWait1, *editIsdnWait2, *editIsdnWait3, *editNtpWait1, *editNtpWait2, *editNtpWait3,
        *editMailWait1, *editMailWait2, *editMailWait3, *editMailWaitSuccess, *editFtp1Wait1, *editFtp1Wait2,
        *editFtp1Wait3, *editFtp1WaitSuccess, *editFtp2Wait1, *editFtp2Wait2, *editFtp2Wait3,
        *editFtp2WaitSuccess, *editSmsWait1, *editSmsWait2, *editSmsWait3, *editSmsSuccess;
    QLabel *lblNtpWait, *lblMailWait, *lblMailSuccess, *lblFtp1Wait, *lblFtp1Success, *lblFtp2Wait,
        *lblFtp2Success, *lblSmsWait, *lblSmsSuccess;
    QLineEdit *editIsdnGuard, *editIsdnMaxTime, *editIsdnMaxTry;

    // Status objects: buttons (tag = ID), caption edits, clear buttons.
    std::array<QPushButton*, kStatusCount> btnStatus{};
    // The same subscript is meant to address the button, the caption and the clear button of one
    // object; filling the arrays in different orders would show one object's caption beside
    // another's ID.
    std::array<QLineEdit*, kStatusCount> editStatus{};
    std::array<QPushButton*, kStatusCount> btnDelStatus{};

    // Bus, remote bus-tool access, SNMP, trap, telephone system, coordinates.
    QComboBox* cbInterface;
    QLineEdit *editTraffic, *editEibNetIP, *editEibNetPort, *editEibNetPhys;
    QCheckBox* cbMaxTraffic;
    QLabel *lblTraffic, *lblEibNetIP, *lblEibNetPort, *lblEibNetPhys;
    QCheckBox *cbAllowIEts, *cbIEtsUseIP;
    QLineEdit *editIEtsPort1, *editIEtsPort2, *editIEtsPort3, *editIEtsIP, *editIEtsMask, *editIEtsObj1,
        *editIEtsObj2, *editIEtsTimeout;
    QPushButton *btnIEtsObj1, *btnIEtsObj2, *btnIEtsDelObj1, *btnIEtsDelObj2;
    QLabel *lblIEtsIP, *lblIEtsMask;
    std::vector<QWidget*> ietsFields;
    QCheckBox *cbAllowSnmp, *cbSnmpRecv;
    QLineEdit* editSnmpPort;
    QLabel* lblSnmpPort;
    QTreeWidget* lvSnmp;
    QPushButton *btnSnmpAdd, *btnSnmpEdit, *btnSnmpDel;
    QCheckBox *cbAllowSnmpTrap, *cbSnmpTrapCS;
    QLineEdit *editSnmpTrapIP, *editSnmpTrapPort, *editSnmpTrapMIB, *editSnmpTrapComm;
    std::vector<QWidget*> trapFields;
    QCheckBox* cbAllowAgfeo;
    QLineEdit *editAgfeoIP, *editAgfeoPort;
    QLabel *lblAgfeoIP, *lblAgfeoPort;
    QLineEdit *editCoord1, *editCoord2;

    // Clients and user groups.
    QTreeWidget* lvClients;
    QPushButton *btnAddClient, *btnDelClient, *btnToggleVisu, *btnToggleTransfer, *btnClientImg;
    QMenu* PopupMenu1;
    QAction *mnuClientSym, *mnuClientFont, *mnuClientDynSym, *mnuClientDynTxt, *mnuClientDynBox, *mnuClientVisuBG,
        *mnuClientSysSym, *mnuClientSysFont;
    QCheckBox* cbUseUserGrp;
    QLabel *lblUserGrpTitle, *lblListUGrp;
    QListWidget *lbUserGrp, *lbListUGrp;
    QPushButton *btnRenGrp, *btnRenListGrp;

    // Refresh profiles, timeouts, delays, IP translation.
    QTreeWidget* lvRefresh;
    QPushButton *btnAddRefresh, *btnEditRefresh, *btnDelRefresh;
    QLineEdit *editAdminTimeout, *editWapTimeout, *editDelayClient, *editDelayHtml, *editDelayCam;
    QTreeWidget* lvTrans;
    QPushButton *btnTransAdd, *btnTransEdit, *btnTransDel;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Qt can send this event more than once, for example when a minimised window is restored, so
    // work meant for the first show needs a condition of its own.
    void showEvent(QShowEvent* event) override;
    // Sees the events of objects on which this dialog was installed as a filter, before they do.
    // Returning true swallows the event; false lets it go on to the control.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The tree width wanted when the window shows (stored or designed): a
    // split set before the layout would be scaled by it.
    int treeWidth_ = 0;
    // One field of a settings line and the control it lives in.
    struct Bind {
        int field;
        QWidget* control; // nullptr: the constant
        // Must agree with the real class behind control. QWidget offers neither text nor check
        // state, so the kind decides which cast is made, and a wrong letter would treat one class
        // as another.
        char kind;        // 't' text, 'c' check box, 'i' combo index, 'g' tag button, 'k' constant
        // Only the pointer is kept, so the text must outlive the binding, as a literal does. The
        // default lets the other kinds be written with three values, such as {3, edit, 't'}.
        const char* constant = "";
    };
    // The values of one SMS tab while another is on show. The index starts at -1, so a slot counts
    // as having no line until one is loaded or appended. The MSN is not part of a slot.
    struct SmsSlot {
        int index = -1;
        std::string center;
        int protocol = 0;
        std::string number;
    };

    QGroupBox* buildProjectPage();
    QGroupBox* buildGuiPage();
    QGroupBox* buildElsePage();
    QGroupBox* buildNetPage();
    QGroupBox* buildSmsPage();
    QGroupBox* buildPinPage();
    QGroupBox* buildDialInPage();
    QGroupBox* buildMailPage();
    QGroupBox* buildFtpPage();
    QGroupBox* buildNtpPage();
    QGroupBox* buildTimePage();
    QGroupBox* buildStatusPage();
    QGroupBox* buildEibPage();
    QGroupBox* buildSnmpPage();
    QGroupBox* buildTrapPage();
    QGroupBox* buildAgfeoPage();
    QGroupBox* buildCoordPage();
    QGroupBox* buildClientsPage();
    QGroupBox* buildUserPage();
    QGroupBox* buildRefreshPage();
    QGroupBox* buildIpPage();
    // Bindings copy the control pointers, so this has to run after the builders have created the
    // controls; earlier it would copy unset pointers.
    void defineBinds();

    // Store plumbing.
    std::string buildBound(int lineType, int fieldCount) const;
    // Counterpart of buildBound, working from the same bindings. Filling controls from code fires
    // textChanged and toggled just as a user does, so loading_ must be set meanwhile, or a
    // half-filled line could be stored back.
    void loadBound(int lineType, const std::string& text);
    // Replaces the line at its remembered index, or appends it when the
    // project has none and remembers the new index.
    void storeObjectLine(int lineType, const std::string& text);
    // Edit handler: mark, then (user change, not loading) store.
    void onEdit(QLineEdit* edit, std::function<void()> mark, std::function<void()> store);
    // The handler runs long after the builder has returned, so a lambda passed here must capture
    // locals by value; a captured reference would dangle.
    void onCheck(QCheckBox* box, std::function<void()> handler);
    void commonEdit(QLineEdit* edit, std::function<void()> mark);
    // Sets ID and caption in one call. A binding of kind 'g' takes its value from the button's
    // tag, so a caption changed alone would not reach the stored line.
    void setObjectTag(QPushButton* button, QLineEdit* edit, int id);
    bool userChanged(QLineEdit* edit) const;

    void loadPinLanguages();
    void loadNetworkPage();
    void loadDialInPage();
    void loadObjectLine(int index, int type, const std::string& text);
    void addGatewayRow(const std::string& text, int index);
    void addSnmpRow(const std::string& text, int index);
    void refitClientPages(const std::string& client, int width, int height);
    void fillClientRow(QTreeWidgetItem* row, int client);
    // The flag has to match the list passed in, since a QListWidget does not tell which kind of
    // group it shows.
    void renameGroup(QListWidget* list, bool clientGroups);
    void storeCommentAtClose();
    void installHelpFilter();

    // Bindings by line type. Reading and writing share this table, which keeps their field numbers
    // in step. The const buildBound cannot use operator[], as that may insert.
    std::map<int, std::vector<Bind>> binds_;
    // Index by line type. Reading a missing type with operator[] inserts 0, so a store must take 0
    // for "no line" just as it does -1.
    std::map<int, int> lineIndex_;
    // The slots carry their own indexes because lineIndex_ has room for only one index per line
    // type.
    std::array<SmsSlot, kSmsSlots> smsSlots_{};
    std::vector<std::string> helpKeys_;
    // Gives help a target before the first page is shown.
    std::string helpKey_ = "project";
    std::string loadedPinLanguage_;
    int currentPage_ = -1;
    // While true, edit handlers do not store. Every way out of a load must reset it, or later user
    // edits would never reach the project.
    bool loading_ = false;
    // Remembers an edited comment until storeCommentAtClose, as the memo's text is not stored with
    // each keystroke.
    bool commentChanged_ = false;
    bool closed_ = false;
};

} // namespace qz
