// The e-mail, FTP, time-server and date/time pages of the settings window.
#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/validators.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/qt/qtext.h"
#include "shell/launchers.h"
#include "shell/settings/formproject.h"
#include "shell/settings/settingsedits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qz {


// --- E-mail ---------------------------------------------------------------------

QGroupBox* TFProject::buildMailPage()
{
    // Controls are created first, then laid out and given their texts, and the handlers are
    // connected last, so nothing done while building the page can reach a save through them.
    gbEMail = NewControl<QGroupBox>(pnPages, "gbEMail", CtrlKind::GroupBox);
    // Each page is stored under its own number. Reusing a number that another page has taken would
    // replace that page's entry.
    pages[10011] = gbEMail;
    auto* v = new QVBoxLayout(gbEMail);
    cbUseEMail = NewControl<QCheckBox>(gbEMail, "cbUseEMail", CtrlKind::CheckBox);
    v->addWidget(cbUseEMail);
    auto* g = new QGridLayout;
    editMailUser = NewSettingsEdit(gbEMail, "editMailUser");
    editMailPw = NewPasswordEdit(gbEMail, "editMailPw");
    editMailAdr = NewSettingsEdit(gbEMail, "editMailAdr");
    editMailSmtp = NewSettingsEdit(gbEMail, "editMailSmtp");
    editMailPop3 = NewSettingsEdit(gbEMail, "editMailPop3");
    cbMailPopBeforeSMTP = NewControl<QCheckBox>(gbEMail, "cbMailPopBeforeSMTP", CtrlKind::CheckBox);
    cbMailExtern = NewControl<QCheckBox>(gbEMail, "cbMailExtern", CtrlKind::CheckBox);
    lblMailExtern = NewControl<QLabel>(gbEMail, "lblMailExtern", CtrlKind::Label);
    lblMailPOP3 = NewControl<QLabel>(gbEMail, "lblMailPOP3", CtrlKind::Label);
    QLabel* lblMailUser = NewControl<QLabel>(gbEMail, "lblMailUser", CtrlKind::Label);
    QLabel* lblMailPw = NewControl<QLabel>(gbEMail, "lblMailPw", CtrlKind::Label);
    QLabel* lblMailAdr = NewControl<QLabel>(gbEMail, "lblMailAdr", CtrlKind::Label);
    QLabel* lblMailSmtp = NewControl<QLabel>(gbEMail, "lblMailSmtp", CtrlKind::Label);
    AddGridRow(g, lblMailUser, editMailUser);
    AddGridRow(g, lblMailPw, editMailPw);
    AddGridRow(g, lblMailAdr, editMailAdr);
    AddGridRow(g, lblMailSmtp, editMailSmtp);
    // rowCount() is one past the last row in use, so the check box opens a new row of its own,
    // with column 0 left empty.
    g->addWidget(cbMailPopBeforeSMTP, g->rowCount(), 1);
    AddGridRow(g, lblMailPOP3, editMailPop3);
    AddGridRow(g, lblMailExtern, cbMailExtern);
    v->addLayout(g);
    v->addStretch();
    // These controls depend on cbUseEMail alone. The POP3 pair and the Extern pair are left out
    // because UpdateMailControls ties them to a second condition. A new field that needs nothing
    // but the service belongs in this list, otherwise it stays enabled when mail is switched off.
    mailFields = {lblMailUser, lblMailPw, lblMailAdr, lblMailSmtp, editMailUser, editMailPw, editMailAdr,
                  editMailSmtp, cbMailPopBeforeSMTP};
    ApplyFormTexts(gbEMail, "project");

    onCheck(cbUseEMail, [this] { cbUseEMailClick(); });
    // This box also decides whether the POP3 server can be edited, so the controls are refreshed
    // after the save. With loading_ set neither step runs, so code that fills the page has to call
    // UpdateMailControls itself afterwards.
    onCheck(cbMailPopBeforeSMTP, [this] {
        if (loading_)
            return;
        SaveCommonSettings();
        UpdateMailControls();
    });
    // No other control depends on this box, so saving is enough.
    onCheck(cbMailExtern, [this] {
        if (!loading_)
            SaveCommonSettings();
    });
    // The null argument means that no check is passed for these texts, unlike the number fields of
    // the time-server page, which hand in a marking function.
    for (QLineEdit* e : {editMailUser, editMailPw, editMailAdr, editMailSmtp, editMailPop3})
        commonEdit(e, nullptr);
    return gbEMail;
}

// Switches the mail service on or off for the project. It writes the flag straight into the
// project instead of going through SaveCommonSettings, and it does nothing while the page is being
// loaded.
void TFProject::cbUseEMailClick()
{
    if (loading_)
        return;
    // Mail can't be switched off while the project still uses it: the box is ticked again and the
    // user is told why. There is no return here, so the lines below run with the restored state.
    if (!cbUseEMail->isChecked() && Project().UsesMail()) {
        // Without the blocker, setChecked(true) would signal a change and enter this handler a
        // second time. The block lasts to the closing brace, so it also covers the message.
        QSignalBlocker block(cbUseEMail);
        cbUseEMail->setChecked(true);
        App().ShowMsg("msg.use_email");
    }
    // The flag is read from the box only after a possible correction above. If unticking was
    // refused, EmailFlag is therefore written as true and not as the state the user clicked.
    Project().EmailFlag = cbUseEMail->isChecked();
    UpdateMailControls();
    // The change is reported under 10001, the same number the FTP switch uses, and not under this
    // page's own 10011.
    MarkSettingsChanged(10001);
}

// Derives the enabled state of the mail controls from the check boxes and the project's networks.
// It stores nothing, so it can be called again whenever one of these inputs changes.
void TFProject::UpdateMailControls()
{
    const bool on = cbUseEMail->isChecked();
    for (QWidget* w : mailFields)
        w->setEnabled(on);
    // These controls sit on the wait-times page but follow the mail switch. buildTimePage must
    // therefore have created them before this method first runs, or the pointers lead nowhere.
    for (QWidget* w : std::initializer_list<QWidget*>{lblMailWait, editMailWait1, editMailWait2, editMailWait3,
                                                      lblMailSuccess, editMailWaitSuccess})
        w->setEnabled(on);
    // "Extern" needs the service and a network that reaches outside.
    const bool ext = on && Project().HasExternNet();
    // With mail on but no external network, the Extern box is greyed out and keeps its tick.
    // Enabling never changes the stored choice.
    lblMailExtern->setEnabled(ext);
    cbMailExtern->setEnabled(ext);
    // The POP3 server needs both boxes. With cbUseEMail off and cbMailPopBeforeSMTP ticked, pop is
    // false and the field stays grey, although the tick itself remains.
    const bool pop = on && cbMailPopBeforeSMTP->isChecked();
    lblMailPOP3->setEnabled(pop);
    editMailPop3->setEnabled(pop);
}

// --- FTP ----------------------------------------------------------------------------

QGroupBox* TFProject::buildFtpPage()
{
    gbFTP = NewControl<QGroupBox>(pnPages, "gbFTP", CtrlKind::GroupBox);
    pages[10012] = gbFTP;
    auto* v = new QVBoxLayout(gbFTP);
    cbUseFTP = NewControl<QCheckBox>(gbFTP, "cbUseFTP", CtrlKind::CheckBox);
    v->addWidget(cbUseFTP);
    pcFtpServer = NewControl<QTabWidget>(gbFTP, "pcFtpServer", CtrlKind::PageControl);
    tsFtpServer1 = NewControl<QWidget>(pcFtpServer, "tsFtpServer1", CtrlKind::TabSheet);
    tsFtpServer2 = NewControl<QWidget>(pcFtpServer, "tsFtpServer2", CtrlKind::TabSheet);
    pcFtpServer->addTab(tsFtpServer1, "1");
    pcFtpServer->addTab(tsFtpServer2, "2");
    v->addWidget(pcFtpServer);
    v->addStretch();
    {
        // The two tabs are built in separate blocks so that g, t and l1 to l4 can be reused
        // without mixing up the servers. The parent is t, the tab sheet, so the controls move with
        // their tab.
        auto* g = new QGridLayout(tsFtpServer1);
        QWidget* t = tsFtpServer1;
        editFtp1Caption = NewSettingsEdit(t, "editFtp1Caption");
        editFtp1Server = NewSettingsEdit(t, "editFtp1Server");
        editFtp1User = NewSettingsEdit(t, "editFtp1User");
        editFtp1Pw = NewPasswordEdit(t, "editFtp1Pw");
        cbFtp1Pass = NewControl<QCheckBox>(t, "cbFtp1Pass", CtrlKind::CheckBox);
        cbFtp1Extern = NewControl<QCheckBox>(t, "cbFtp1Extern", CtrlKind::CheckBox);
        lblFtp1Extern = NewControl<QLabel>(t, "lblFtp1Extern", CtrlKind::Label);
        QLabel* l1 = NewControl<QLabel>(t, "lblFtp1Caption", CtrlKind::Label);
        QLabel* l2 = NewControl<QLabel>(t, "lblFtp1Server", CtrlKind::Label);
        QLabel* l3 = NewControl<QLabel>(t, "lblFtp1User", CtrlKind::Label);
        QLabel* l4 = NewControl<QLabel>(t, "lblFtp1Pw", CtrlKind::Label);
        AddGridRow(g, l1, editFtp1Caption);
        AddGridRow(g, l2, editFtp1Server);
        AddGridRow(g, l3, editFtp1User);
        AddGridRow(g, l4, editFtp1Pw);
        g->addWidget(cbFtp1Pass, g->rowCount(), 1);
        AddGridRow(g, lblFtp1Extern, cbFtp1Extern);
        // Nine controls are appended for this tab, and the block below appends the nine of the
        // second one. Unlike mailFields the list is extended and not assigned, because both tabs
        // share it. The Extern pair is missing on purpose, since it also depends on the network.
        for (QWidget* w : std::initializer_list<QWidget*>{l1, l2, l3, l4, editFtp1Caption, editFtp1Server,
                                                          editFtp1User, editFtp1Pw, cbFtp1Pass})
            ftpFields.push_back(w);
    }
    {
        // Mirrors the first tab control by control. A field added to one server has to be added
        // here too, and also to the handler lists below and to UpdateFtpControls if it has a
        // condition of its own.
        auto* g = new QGridLayout(tsFtpServer2);
        QWidget* t = tsFtpServer2;
        editFtp2Caption = NewSettingsEdit(t, "editFtp2Caption");
        editFtp2Server = NewSettingsEdit(t, "editFtp2Server");
        editFtp2User = NewSettingsEdit(t, "editFtp2User");
        editFtp2Pw = NewPasswordEdit(t, "editFtp2Pw");
        cbFtp2Pass = NewControl<QCheckBox>(t, "cbFtp2Pass", CtrlKind::CheckBox);
        cbFtp2Extern = NewControl<QCheckBox>(t, "cbFtp2Extern", CtrlKind::CheckBox);
        lblFtp2Extern = NewControl<QLabel>(t, "lblFtp2Extern", CtrlKind::Label);
        QLabel* l1 = NewControl<QLabel>(t, "lblFtp2Caption", CtrlKind::Label);
        QLabel* l2 = NewControl<QLabel>(t, "lblFtp2Server", CtrlKind::Label);
        QLabel* l3 = NewControl<QLabel>(t, "lblFtp2User", CtrlKind::Label);
        QLabel* l4 = NewControl<QLabel>(t, "lblFtp2Pw", CtrlKind::Label);
        AddGridRow(g, l1, editFtp2Caption);
        AddGridRow(g, l2, editFtp2Server);
        AddGridRow(g, l3, editFtp2User);
        AddGridRow(g, l4, editFtp2Pw);
        g->addWidget(cbFtp2Pass, g->rowCount(), 1);
        AddGridRow(g, lblFtp2Extern, cbFtp2Extern);
        for (QWidget* w : std::initializer_list<QWidget*>{l1, l2, l3, l4, editFtp2Caption, editFtp2Server,
                                                          editFtp2User, editFtp2Pw, cbFtp2Pass})
            ftpFields.push_back(w);
    }
    ApplyFormTexts(gbFTP, "project");

    onCheck(cbUseFTP, [this] { cbUseFTPClick(); });
    // None of these four boxes enables or disables anything, so one handler that saves serves them
    // all. The loading_ test keeps values set by the program from being written back.
    for (QCheckBox* b : {cbFtp1Pass, cbFtp1Extern, cbFtp2Pass, cbFtp2Extern})
        onCheck(b, [this] {
            if (!loading_)
                SaveCommonSettings();
        });
    for (QLineEdit* e : {editFtp1Caption, editFtp1Server, editFtp1User, editFtp1Pw, editFtp2Caption, editFtp2Server,
                         editFtp2User, editFtp2Pw})
        commonEdit(e, nullptr);
    return gbFTP;
}

// Works like cbUseEMailClick, with one switch for both servers: there is no way to turn off just
// one of them here.
void TFProject::cbUseFTPClick()
{
    if (loading_)
        return;
    // As long as the project uses FTP the box goes back to ticked, and the code carries on with
    // that state.
    if (!cbUseFTP->isChecked() && Project().UsesFtp()) {
        // Keeps the correction from calling this handler again through the box's own change
        // signal.
        QSignalBlocker block(cbUseFTP);
        cbUseFTP->setChecked(true);
        App().ShowMsg("msg.use_ftp");
    }
    Project().FtpFlag = cbUseFTP->isChecked();
    UpdateFtpControls();
    MarkSettingsChanged(10001);
}

// Sets the enabled state of both server tabs and of the FTP rows on the wait-times page, so both
// pages must be built before the first call.
void TFProject::UpdateFtpControls()
{
    const bool on = cbUseFTP->isChecked();
    // In Qt a disabled parent greys out its children, but a child that was disabled explicitly
    // stays so when the parent is enabled again. The tabs and fields are therefore set in both
    // directions below, not just when switching off.
    pcFtpServer->setEnabled(on);
    tsFtpServer1->setEnabled(on);
    tsFtpServer2->setEnabled(on);
    for (QWidget* w : ftpFields)
        w->setEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{lblFtp1Wait, editFtp1Wait1, editFtp1Wait2, editFtp1Wait3,
                                                      lblFtp1Success, editFtp1WaitSuccess, lblFtp2Wait, editFtp2Wait1,
                                                      editFtp2Wait2, editFtp2Wait3, lblFtp2Success,
                                                      editFtp2WaitSuccess})
        w->setEnabled(on);
    // One network test covers both servers. A server's Extern box is usable when FTP is on and the
    // project has an external network.
    const bool ext = on && Project().HasExternNet();
    for (QWidget* w : std::initializer_list<QWidget*>{lblFtp1Extern, cbFtp1Extern, lblFtp2Extern, cbFtp2Extern})
        w->setEnabled(ext);
}

// --- Time server and date/time ------------------------------------------------------------

QGroupBox* TFProject::buildNtpPage()
{
    gbNTP = NewControl<QGroupBox>(pnPages, "gbNTP", CtrlKind::GroupBox);
    pages[10010] = gbNTP;
    auto* v = new QVBoxLayout(gbNTP);
    cbNtpAllow = NewControl<QCheckBox>(gbNTP, "cbNtpAllow", CtrlKind::CheckBox);
    v->addWidget(cbNtpAllow);
    auto* g = new QGridLayout;
    editNtpTime1 = NewSettingsEdit(gbNTP, "editNtpTime1");
    editNtpTime2 = NewSettingsEdit(gbNTP, "editNtpTime2");
    editNtpServer1 = NewSettingsEdit(gbNTP, "editNtpServer1");
    editNtpServer2 = NewSettingsEdit(gbNTP, "editNtpServer2");
    cbNtpExtern = NewControl<QCheckBox>(gbNTP, "cbNtpExtern", CtrlKind::CheckBox);
    lblNtpTime1 = NewControl<QLabel>(gbNTP, "lblNtpTime1", CtrlKind::Label);
    lblNtpTime2 = NewControl<QLabel>(gbNTP, "lblNtpTime2", CtrlKind::Label);
    lblNtpServer1 = NewControl<QLabel>(gbNTP, "lblNtpServer1", CtrlKind::Label);
    lblNtpServer2 = NewControl<QLabel>(gbNTP, "lblNtpServer2", CtrlKind::Label);
    lblNtpExtern = NewControl<QLabel>(gbNTP, "lblNtpExtern", CtrlKind::Label);
    AddGridRow(g, lblNtpTime1, editNtpTime1);
    AddGridRow(g, lblNtpTime2, editNtpTime2);
    AddGridRow(g, lblNtpServer1, editNtpServer1);
    AddGridRow(g, lblNtpServer2, editNtpServer2);
    AddGridRow(g, lblNtpExtern, cbNtpExtern);
    v->addLayout(g);

    cbDateRecv = NewControl<QCheckBox>(gbNTP, "cbDateRecv", CtrlKind::CheckBox);
    v->addWidget(cbDateRecv);
    auto* r = new QGridLayout;
    editDateObj = NewCaptionEdit(gbNTP, "editDateObj");
    editTimeObj = NewCaptionEdit(gbNTP, "editTimeObj");
    editDateWait = NewSettingsEdit(gbNTP, "editDateWait");
    editDateTime = NewSettingsEdit(gbNTP, "editDateTime");
    btnDateObj = NewPickButton(gbNTP, "btnDateObj");
    btnTimeObj = NewPickButton(gbNTP, "btnTimeObj");
    btnDelDateObj = NewClearButton(gbNTP, "btnDelDateObj");
    btnDelTimeObj = NewClearButton(gbNTP, "btnDelTimeObj");
    QLabel* lblDateObj = NewControl<QLabel>(gbNTP, "lblDateObj", CtrlKind::Label);
    QLabel* lblTimeObj = NewControl<QLabel>(gbNTP, "lblTimeObj", CtrlKind::Label);
    QLabel* lblDateWait = NewControl<QLabel>(gbNTP, "lblDateWait", CtrlKind::Label);
    QLabel* lblDateTime = NewControl<QLabel>(gbNTP, "lblDateTime", CtrlKind::Label);
    AddGridRow(r, lblDateObj, editDateObj, btnDateObj, btnDelDateObj);
    AddGridRow(r, lblTimeObj, editTimeObj, btnTimeObj, btnDelTimeObj);
    AddGridRow(r, lblDateWait, editDateWait);
    AddGridRow(r, lblDateTime, editDateTime);
    v->addLayout(r);
    // The pick and clear buttons are in the list as well. Left out, they could still change an
    // object while receiving is switched off.
    dateRecvFields = {lblDateObj, lblTimeObj, lblDateWait, lblDateTime, editDateObj, editTimeObj, editDateWait,
                      editDateTime, btnDateObj, btnTimeObj, btnDelDateObj, btnDelTimeObj};

    cbDateSend = NewControl<QCheckBox>(gbNTP, "cbDateSend", CtrlKind::CheckBox);
    v->addWidget(cbDateSend);
    auto* s = new QGridLayout;
    editDateSendObj = NewCaptionEdit(gbNTP, "editDateSendObj");
    editTimeSendObj = NewCaptionEdit(gbNTP, "editTimeSendObj");
    btnDateSendObj = NewPickButton(gbNTP, "btnDateSendObj");
    btnTimeSendObj = NewPickButton(gbNTP, "btnTimeSendObj");
    btnDelDateSendObj = NewClearButton(gbNTP, "btnDelDateSendObj");
    btnDelTimeSendObj = NewClearButton(gbNTP, "btnDelTimeSendObj");
    cboDate = NewControl<QComboBox>(gbNTP, "cboDate", CtrlKind::ComboBox);
    QLabel* lblDateSendObj = NewControl<QLabel>(gbNTP, "lblDateSendObj", CtrlKind::Label);
    QLabel* lblTimeSendObj = NewControl<QLabel>(gbNTP, "lblTimeSendObj", CtrlKind::Label);
    QLabel* lblDateCycle = NewControl<QLabel>(gbNTP, "lblDateCycle", CtrlKind::Label);
    AddGridRow(s, lblDateSendObj, editDateSendObj, btnDateSendObj, btnDelDateSendObj);
    AddGridRow(s, lblTimeSendObj, editTimeSendObj, btnTimeSendObj, btnDelTimeSendObj);
    AddGridRow(s, lblDateCycle, cboDate);
    v->addLayout(s);
    v->addStretch();
    // The counterpart of dateRecvFields for sending. The two lists share no control, so receiving
    // and sending can be switched independently.
    dateSendFields = {lblDateSendObj, lblTimeSendObj, lblDateCycle, cboDate, editDateSendObj, editTimeSendObj,
                      btnDateSendObj, btnTimeSendObj, btnDelDateSendObj, btnDelTimeSendObj};
    ApplyFormTexts(gbNTP, "project");

    onCheck(cbNtpAllow, [this] { cbNtpAllowClick(); });
    onCheck(cbNtpExtern, [this] {
        if (!loading_)
            SaveCommonSettings();
    });
    // The first time field has a check of its own, MarkEditNtpTime, while the other number fields
    // just need a whole number from 0 up.
    commonEdit(editNtpTime1, [this] { MarkEditNtpTime(editNtpTime1); });
    // The pointer e is captured by value, because the check runs long after this loop has ended. A
    // capture by reference would refer to a loop variable that no longer exists.
    for (QLineEdit* e : {editNtpTime2, editDateWait, editDateTime})
        commonEdit(e, [e] { MarkEditIntAtLeast(e, 0); });
    for (QLineEdit* e : {editNtpServer1, editNtpServer2})
        commonEdit(e, nullptr);
    onCheck(cbDateRecv, [this] { cbDateRecvClick(); });
    onCheck(cbDateSend, [this] { cbDateSendClick(); });
    // Filling the list also fires this signal, as the first item added moves the index from -1 to
    // 0. Anything that fills or selects here must have loading_ set, or it triggers a save.
    connect(cboDate, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_)
            SaveCommonSettings();
    });
    // The last argument limits the choice to one format: both date buttons pass 12 and both time
    // buttons pass 11. Swapping them would offer the wrong objects.
    connect(btnDateObj, &QPushButton::clicked, this, [this] { PickStatusObjectOfFormat(btnDateObj, editDateObj, 12); });
    connect(btnTimeObj, &QPushButton::clicked, this, [this] { PickStatusObjectOfFormat(btnTimeObj, editTimeObj, 11); });
    connect(btnDateSendObj, &QPushButton::clicked, this,
            [this] { PickStatusObjectOfFormat(btnDateSendObj, editDateSendObj, 12); });
    connect(btnTimeSendObj, &QPushButton::clicked, this,
            [this] { PickStatusObjectOfFormat(btnTimeSendObj, editTimeSendObj, 11); });
    // The clear handlers receive the pick button, not the clear button that was clicked, because
    // the object's id is kept as the tag of the pick button.
    connect(btnDelDateObj, &QPushButton::clicked, this, [this] { ClearStatusObject(btnDateObj, editDateObj); });
    connect(btnDelTimeObj, &QPushButton::clicked, this, [this] { ClearStatusObject(btnTimeObj, editTimeObj); });
    connect(btnDelDateSendObj, &QPushButton::clicked, this,
            [this] { ClearStatusObject(btnDateSendObj, editDateSendObj); });
    connect(btnDelTimeSendObj, &QPushButton::clicked, this,
            [this] { ClearStatusObject(btnTimeSendObj, editTimeSendObj); });
    return gbNTP;
}

// Here just the save depends on loading_. The enabling below always runs, so the method can also
// be called to refresh the page after loading, which cbUseEMailClick can't do.
void TFProject::cbNtpAllowClick()
{
    if (!loading_)
        SaveCommonSettings();
    const bool on = cbNtpAllow->isChecked();
    // The last four entries belong to the wait-times page, so that page must exist before this
    // method is called.
    for (QWidget* w : std::initializer_list<QWidget*>{lblNtpTime1, lblNtpTime2, lblNtpServer1, lblNtpServer2,
                                                      editNtpTime1, editNtpTime2, editNtpServer1, editNtpServer2,
                                                      lblNtpWait, editNtpWait1, editNtpWait2, editNtpWait3})
        w->setEnabled(on);
    const bool ext = on && Project().HasExternNet();
    lblNtpExtern->setEnabled(ext);
    cbNtpExtern->setEnabled(ext);
}

// Saves unless the page is loading, then enables the receive fields in either case. Switching off
// greys the fields and leaves the chosen objects in place.
void TFProject::cbDateRecvClick()
{
    if (!loading_)
        SaveCommonSettings();
    for (QWidget* w : dateRecvFields)
        w->setEnabled(cbDateRecv->isChecked());
}

// Same pattern as cbDateRecvClick, for the sending half of the page.
void TFProject::cbDateSendClick()
{
    if (!loading_)
        SaveCommonSettings();
    for (QWidget* w : dateSendFields)
        w->setEnabled(cbDateSend->isChecked());
}

// Lets the user choose an object of the given format, starting from the id in the button's tag. A
// result of 57 replaces the old id and is saved, while 0 or a negative result leaves everything as
// it was. There is no loading_ test because the calls come from button clicks.
void TFProject::PickStatusObjectOfFormat(QPushButton* button, QLineEdit* edit, int format)
{
    const int id = PickCommObjectOfFormat(WidgetTag(button), format);
    if (id <= 0)
        return;
    // The id goes to button and edit together, before the save, so that the settings are written
    // with the new choice in place.
    setObjectTag(button, edit, id);
    SaveCommonSettings();
}

// Tag 0 stands for no object. If nothing is assigned the method returns early, so clicking the
// clear button on an empty field causes no save.
void TFProject::ClearStatusObject(QPushButton* button, QLineEdit* edit)
{
    if (WidgetTag(button) == 0)
        return;
    setObjectTag(button, edit, 0);
    SaveCommonSettings();
}

// The variant without a format limit. The status-object page connects its pick buttons to it and
// pairs them with ClearStatusObject.
void TFProject::PickStatusObject(QPushButton* button, QLineEdit* edit)
{
    const int id = PickCommObject(WidgetTag(button));
    if (id <= 0)
        return;
    setObjectTag(button, edit, id);
    SaveCommonSettings();
}

} // namespace qz
