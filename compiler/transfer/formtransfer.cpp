/*
 * A dialog that exchanges data with the server over the network or a serial line. Setup() has to
 * come first, as it sets the mode and reads addresses and users from the project; a start then
 * fills the tsrc folder, packs it and hands it to one of two legs. The network leg runs to its end
 * inside the call and pumps events meanwhile, while the serial leg returns at once and is driven
 * by the serialPoll timer and callbacks. Both finish by reading the trecv folder. Since clicks can
 * arrive in the middle of a run, busy_, polling_, stopRequested_ and closing_ decide what may
 * start, stop or be re-entered.
 */
#include "compiler/transfer/formtransfer.h"

#include "compiler/transfer/formwarnung.h"
#include "compiler/transfer/transferfiles.h"
#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "core/line/helpers.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/qt/qtext.h"
#include "platform/serial/serialport.h"
#include "platform/strings.h"
#include "platform/ui.h"
#include "platform/zip.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <climits>
#include <stdexcept>

namespace qz::transfer {

namespace {

// Steady time for the serial transfer's Start and Poll, so a change of the system clock cannot
// upset its timing.
int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Local wall time for the settings and the transfer log, not for measuring.
std::string NowText()
{
    return FromQ(QDateTime::currentDateTime().toString("dd.MM.yyyy hh:mm:ss"));
}

// Qt's bar takes int, so a larger 64-bit size shows as INT_MAX instead of wrapping, and a negative
// one as 0.
int BarValue(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, 0, INT_MAX));
}

// A bar of range 0..0 would show Qt's busy animation; an empty bar is meant.
void SetBar(QProgressBar* bar, int64_t max, int64_t pos)
{
    bar->setRange(0, std::max(1, BarValue(max)));
    // QProgressBar ignores a value outside its range, so the position is cut to the maximum: 120
    // of 100 shows as full.
    bar->setValue(std::min(BarValue(pos), bar->maximum()));
}

// Qt keeps override cursors on a stack, so each set needs exactly one restore. A copy of this
// object would restore twice, hence no copying.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Runs f on every way out of a scope, by return or by exception. As f runs in a destructor, an
// exception leaving it would end the program.
template <class F> struct Finally {
    F f;
    ~Finally() { f(); }
};
// Lets Finally x{lambda} deduce its type where the language does not yet do that for aggregates by
// itself.
template <class F> Finally(F) -> Finally<F>;

QLineEdit* NewEdit(QWidget* parent, const char* name)
{
    return NewControl<QLineEdit>(parent, name, CtrlKind::Edit);
}

} // namespace

// The network bar and its two labels as the socket link sees them.
class TFTransfer::NetProgress : public LinkProgress {
public:
    explicit NetProgress(TFTransfer& f) : f_(f) {}
    int64_t Maximum() const override { return max_; }
    void SetMaximum(int64_t max) override
    {
        // Kept here in 64 bits because the bar holds only the clamped value.
        max_ = max;
        SetBar(f_.pbNet, max_, f_.pbNet->value());
    }
    void SetPosition(int64_t pos) override { SetBar(f_.pbNet, max_, pos); }
    void ShowCount(int64_t count) override { f_.lblTransmit->setText(QString::number(count)); }
    void ShowTotal(int64_t total) override { f_.lblSize->setText(QString::number(total)); }
    // Public so that ResetProgress and ShowNetProgress can set it together with the bar.
    int64_t max_ = 0;

private:
    TFTransfer& f_;
};

// Builds the widgets, connects them and calls FormCreate last, since that writes into nearly all
// of the input controls. The widgets belong to their Qt parents, so nothing is deleted by hand.
TFTransfer::TFTransfer(QWidget* owner) : QDialog(owner)
{
    setObjectName("FTransfer");
    netProgress_ = std::make_unique<NetProgress>(*this);

    // Network page.
    pcData = NewControl<QTabWidget>(this, "pcData", CtrlKind::PageControl);
    tsNet = NewControl<QWidget>(pcData, "tsNet", CtrlKind::TabSheet);
    rbLocalQzIP = NewControl<QRadioButton>(tsNet, "rbLocalQzIP", CtrlKind::RadioButton);
    rbRemoteQzIP = NewControl<QRadioButton>(tsNet, "rbRemoteQzIP", CtrlKind::RadioButton);
    rbQzIP = NewControl<QRadioButton>(tsNet, "rbQzIP", CtrlKind::RadioButton);
    rbQzPortal = NewControl<QRadioButton>(tsNet, "rbQzPortal", CtrlKind::RadioButton);
    dfHost = NewEdit(tsNet, "dfHost");
    lblDblPoint = NewControl<QLabel>(tsNet, "lblDblPoint", CtrlKind::Label);
    editQzPort = NewEdit(tsNet, "editQzPort");
    lblPortal = NewControl<QLabel>(tsNet, "lblPortal", CtrlKind::Label);
    editQzPortal = NewEdit(tsNet, "editQzPortal");
    lblPortalName = NewControl<QLabel>(tsNet, "lblPortalName", CtrlKind::Label);
    editQzName = NewEdit(tsNet, "editQzName");
    lblQzPort = NewControl<QLabel>(tsNet, "lblQzPort", CtrlKind::Label);
    editQzPort2 = NewEdit(tsNet, "editQzPort2");
    lblUser = NewControl<QLabel>(tsNet, "lblUser", CtrlKind::Label);
    dfUser = NewControl<QComboBox>(tsNet, "dfUser", CtrlKind::Edit);
    dfUser->setEditable(true);
    lblPassword = NewControl<QLabel>(tsNet, "lblPassword", CtrlKind::Label);
    dfPassword = NewEdit(tsNet, "dfPassword");
    dfPassword->setEchoMode(QLineEdit::Password);
    cbSavePW = NewControl<QCheckBox>(tsNet, "cbSavePW", CtrlKind::CheckBox);
    {
        auto* g = new QGridLayout(tsNet);
        g->addWidget(rbLocalQzIP, 0, 0, 1, 6);
        g->addWidget(rbRemoteQzIP, 1, 0, 1, 6);
        g->addWidget(rbQzIP, 2, 0, 1, 2);
        g->addWidget(dfHost, 2, 2, 1, 2);
        g->addWidget(lblDblPoint, 2, 4);
        g->addWidget(editQzPort, 2, 5);
        g->addWidget(rbQzPortal, 3, 0, 1, 6);
        g->addWidget(lblPortal, 4, 1);
        g->addWidget(editQzPortal, 4, 2, 1, 4);
        g->addWidget(lblPortalName, 5, 1);
        g->addWidget(editQzName, 5, 2);
        g->addWidget(lblQzPort, 5, 3);
        g->addWidget(editQzPort2, 5, 4, 1, 2);
        g->addWidget(lblUser, 6, 0, 1, 2);
        g->addWidget(dfUser, 6, 2, 1, 4);
        g->addWidget(lblPassword, 7, 0, 1, 2);
        g->addWidget(dfPassword, 7, 2, 1, 4);
        g->addWidget(cbSavePW, 8, 2, 1, 4);
        g->setColumnMinimumWidth(0, 16);
        g->setRowStretch(9, 1);
    }
    pcData->addTab(tsNet, QString());

    // COM page.
    tsCom = NewControl<QWidget>(pcData, "tsCom", CtrlKind::TabSheet);
    lblComPort = NewControl<QLabel>(tsCom, "lblComPort", CtrlKind::Label);
    cbComPort = NewControl<QComboBox>(tsCom, "cbComPort", CtrlKind::Edit);
    cbComPort->setEditable(true);
    cbComPort->setEditText("1");
    {
        auto* g = new QGridLayout(tsCom);
        g->addWidget(lblComPort, 0, 0);
        g->addWidget(cbComPort, 0, 1);
        g->setColumnStretch(1, 1);
        g->setRowStretch(1, 1);
    }
    pcData->addTab(tsCom, QString());

    // The groups of the four modes.
    gbData = NewControl<QGroupBox>(this, "gbData", CtrlKind::GroupBox);
    rbAll = NewControl<QRadioButton>(gbData, "rbAll", CtrlKind::RadioButton);
    rbOnlyData = NewControl<QRadioButton>(gbData, "rbOnlyData", CtrlKind::RadioButton);
    rbNothing = NewControl<QRadioButton>(gbData, "rbNothing", CtrlKind::RadioButton);
    cbDelMem = NewControl<QCheckBox>(gbData, "cbDelMem", CtrlKind::CheckBox);
    rbOnlyData->setChecked(true);
    {
        auto* l = new QVBoxLayout(gbData);
        for (QWidget* w : std::initializer_list<QWidget*>{rbAll, rbOnlyData, rbNothing, cbDelMem})
            l->addWidget(w);
    }
    // Builds a box with a path field and a choose button. The edit and the button come back
    // through reference parameters that are bound to the members.
    auto fileGroup = [this](const char* group, const char* edit, const char* button, QLineEdit*& e, QPushButton*& b) {
        auto* g = NewControl<QGroupBox>(this, group, CtrlKind::GroupBox);
        e = NewEdit(g, edit);
        b = NewControl<QPushButton>(g, button, CtrlKind::Button);
        auto* l = new QHBoxLayout(g);
        l->addWidget(e, 1);
        l->addWidget(b);
        return g;
    };
    gbDebug = fileGroup("gbDebug", "editDebugFile", "btnDebugFile", editDebugFile, btnDebugFile);
    gbRemDownload = fileGroup("gbRemDownload", "editRemDownFile", "btnRemDownFile", editRemDownFile, btnRemDownFile);
    gbRemUpload = fileGroup("gbRemUpload", "editRemUpFile", "btnRemUpFile", editRemUpFile, btnRemUpFile);

    // Progress panels.
    auto panel = [this](const char* name, const char* bar, const char* count, const char* total, QProgressBar*& pb,
                        QLabel*& lc, QLabel*& lt) {
        // Serves the network and the serial panel alike; the bar and its two labels are handed
        // back through references.
        auto* p = NewControl<QWidget>(this, name, CtrlKind::Other);
        pb = NewControl<QProgressBar>(p, bar, CtrlKind::Other);
        pb->setTextVisible(false);
        // The counts are numbers, not texts of the language file.
        lc = NewControl<QLabel>(p, count, CtrlKind::Other);
        lt = NewControl<QLabel>(p, total, CtrlKind::Other);
        auto* l = new QHBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(pb, 1);
        l->addWidget(lc);
        l->addWidget(new QLabel("/", p));
        l->addWidget(lt);
        return p;
    };
    pnNetStatus = panel("pnNetStatus", "pbNet", "lblTransmit", "lblSize", pbNet, lblTransmit, lblSize);
    pnComStatus = panel("pnComStatus", "pbCom", "lblComTransmit", "lblComSize", pbCom, lblComTransmit, lblComSize);

    lbLog = NewControl<QListWidget>(this, "lbLog", CtrlKind::Other);
    btnHelp = NewControl<QPushButton>(this, "btnHelp", CtrlKind::Button);
    btnStart = NewControl<QPushButton>(this, "btnStart", CtrlKind::Button);
    btnStop = NewControl<QPushButton>(this, "btnStop", CtrlKind::Button);
    btnCancel = NewControl<QPushButton>(this, "btnCancel", CtrlKind::Button);
    btnStart->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnHelp);
    buttons->addStretch();
    buttons->addWidget(btnStart);
    buttons->addWidget(btnStop);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcData);
    for (QWidget* g : std::initializer_list<QWidget*>{gbData, gbDebug, gbRemDownload, gbRemUpload})
        layout->addWidget(g);
    layout->addWidget(pnNetStatus);
    layout->addWidget(pnComStatus);
    layout->addWidget(lbLog, 1);
    layout->addLayout(buttons);
    resize(520, 620);

    Timer4 = new QTimer(this);
    // Runs during the network leg only and repaints the dialog twice a second.
    Timer4->setInterval(500);
    serialPoll = new QTimer(this);
    // An interval of 0 fires on each pass of the event loop; the pacing comes from the short wait
    // inside Poll.
    serialPoll->setInterval(0);

    connect(btnStart, &QPushButton::clicked, this, [this] { btnStartClick(); });
    connect(btnStop, &QPushButton::clicked, this, [this] { btnStopClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
    // A change of route fires toggled twice, for the button going off and the one going on, so the
    // slot must bear being called twice.
    for (QRadioButton* rb : {rbLocalQzIP, rbRemoteQzIP, rbQzIP, rbQzPortal})
        connect(rb, &QRadioButton::toggled, this, [this] { rbQzIPClick(); });
    connect(pcData, &QTabWidget::currentChanged, this, [this](int i) { pcDataChange(i); });
    connect(lbLog, &QListWidget::itemClicked, this, [this] { lbLogClick(); });
    connect(btnDebugFile, &QPushButton::clicked, this, [this] { btnDebugFileClick(); });
    connect(btnRemDownFile, &QPushButton::clicked, this, [this] { btnRemDownFileClick(); });
    connect(btnRemUpFile, &QPushButton::clicked, this, [this] { btnRemUpFileClick(); });
    connect(Timer4, &QTimer::timeout, this, [this] { update(); });
    connect(serialPoll, &QTimer::timeout, this, [this] { SerialTick(); });
    // These controls pass their focus events through eventFilter, which lets the help follow the
    // field in use.
    for (QWidget* w : std::initializer_list<QWidget*>{
             rbLocalQzIP, rbRemoteQzIP, rbQzIP, rbQzPortal, dfHost, editQzPort, editQzPortal, editQzName, editQzPort2,
             dfUser, dfPassword, cbSavePW, cbComPort, rbAll, rbOnlyData, rbNothing, cbDelMem, editDebugFile,
             editRemDownFile, editRemUpFile, lbLog})
        w->installEventFilter(this);

    FormCreate();
}

// The widgets can still be read here, because Qt deletes child widgets only in the base class
// destructor, after this body.
TFTransfer::~TFTransfer()
{
    // FormDestroy: a run still under way ends here, then the settings go.
    Abort();
    TransferSettings s;
    s.lastSuccess = lastSuccess_;
    s.lastSuccessType = lastSuccessType_;
    s.lastTry = lastTry_;
    s.lastTryType = lastTryType_;
    s.user = FromQ(dfUser->currentText());
    s.comPort = ComPortText();
    s.transferType = pcData->currentIndex() == 1 ? 1 : 0;
    s.portalName = FromQ(editQzName->text());
    s.savePassword = cbSavePW->isChecked();
    // The password reaches the settings only when its box is ticked; otherwise that field stays
    // empty.
    if (s.savePassword)
        s.password = FromQ(dfPassword->text());
    s.usePortal = rbQzPortal->isChecked();
    s.hideWarning = neverAgain_;
    const std::string path = SettingsPath();
    if (!path.empty())
        SaveTransferSettings(path, s);
    std::fill(s.password.begin(), s.password.end(), '\0');
}

void TFTransfer::FormCreate()
{
    ApplyFormTexts(this, "transfer");
    rbLocalQzIP->setChecked(true);
    cbSavePW->setChecked(false);
    remValid_ = true;
    neverAgain_ = false;
    // The defaults are set before this call, so a settings file can override them and a project
    // without one keeps them.
    FillFromSettings();
    lastTry_.clear();
    lastTryType_.clear();
    lastSuccess_.clear();
    lastSuccessType_.clear();
    runningMode_ = 0;
    rbQzIPClick();
}

// Gives an empty path when no project name is set or the name does not pass as a folder segment.
// Callers take that as no settings and no log.
std::string TFTransfer::SettingsPath() const
{
    const std::string name = Project().GetProjectName();
    if (name.empty() || !IsSafeSegment(name))
        return {};
    // The name is appended without a separator, so GetProjectFolder() has to end with one.
    return Project().GetProjectFolder() + "transfer.dat";
}

void TFTransfer::FillFromSettings()
{
    const std::string path = SettingsPath();
    if (path.empty() || !FileExists(path))
        return;
    TransferSettings s = LoadTransferSettings(path);
    dfUser->setEditText(ToQ(s.user));
    cbComPort->setEditText(ToQ(s.comPort));
    // A stored type other than 1 selects the network page.
    pcData->setCurrentIndex(s.transferType == 1 ? 1 : 0);
    editQzName->setText(ToQ(s.portalName));
    if (s.savePassword) {
        dfPassword->setText(ToQ(s.password));
        cbSavePW->setChecked(true);
    }
    if (s.passwordUnreadable)
        App().ShowMsg("transfer.msg_pw_unreadable");
    std::fill(s.password.begin(), s.password.end(), '\0');
    // Ticking this button unticks the local one set as the default, as the radio buttons share a
    // parent, and the toggled signal enables the portal fields.
    if (s.usePortal)
        rbQzPortal->setChecked(true);
    neverAgain_ = s.hideWarning;
}

std::string TFTransfer::ProgramPath(const std::string& relative) const { return JoinPath(ProgramFolder(), relative); }

std::string TFTransfer::ComPortText() const { return Trim(FromQ(cbComPort->currentText())); }

// Prepares the dialog for one mode: 1 shows the data group, 2 the debug file, 3 the download file
// and 4 the upload file. Ports, addresses and users are read afresh, while a port or user already
// typed is kept.
void TFTransfer::Setup(int mode, int scanFlag)
{
    // Counts from this call onwards, so the question about sending again refers to transfers made
    // since the last Setup.
    successCount_ = 0;
    btnStop->setEnabled(false);
    mode_ = mode;
    ResetProgress();

    std::string caption = App().GetText("transfer", "wincaption" + std::to_string(mode));
    if (mode == 1 && scanFlag == 0)
        caption += " " + App().GetText("transfer", "msg_scan");
    setWindowTitle(ToQ(caption));

    gbData->setVisible(mode == 1);
    gbDebug->setVisible(mode == 2);
    gbRemDownload->setVisible(mode == 3);
    gbRemUpload->setVisible(mode == 4);
    // Mode 2 works over the network only; RunTransfer refuses the COM page for it as well.
    pcData->setTabVisible(1, mode != 2);

    // Serial ports: offered by device; a number n still names the n-th one.
    const std::string comText = ComPortText();
    cbComPort->clear();
    for (const std::string& p : ListSerialPorts())
        cbComPort->addItem(ToQ(p));
    // Emptying and refilling the list changes the edit text, so the saved text is put back
    // afterwards.
    cbComPort->setEditText(ToQ(comText));

    const TQz2Line net(Project().GetSettingsLine(10006));
    serverAddress_ = net.GetStr(3);
    serverPort_ = net.GetStr(33);
    netType_ = net.GetIntDef(5, 0);
    rbLocalQzIP->setText(ToQ(App().GetTextFmt("transfer", "rbLocalQzIP", serverAddress_, serverPort_)));
    editQzPort2->setText(ToQ(serverPort_));
    // The portal host sits in field 16 for net types 1 and 3 and in field 24 for 5 and 6; for
    // other types the edit is emptied.
    if (netType_ == 1 || netType_ == 3)
        editQzPortal->setText(ToQ(net.GetStr(16)));
    else if (netType_ == 5 || netType_ == 6)
        editQzPortal->setText(ToQ(net.GetStr(24)));
    else
        editQzPortal->clear();

    lbLog->clear();
    loggedKeys_.clear();
    const QString user = dfUser->currentText();
    dfUser->clear();
    remotePresent_ = false;
    remoteAddress_ = remotePort_ = "-";
    // One pass collects the remote address and the users. If several lines have type 10040, the
    // last one decides.
    for (int i = 0; i < Project().LineCount(); ++i) {
        const TQz2Line l(Project().GetLine(i));
        if (l.IsType(10040)) {
            const std::string target = l.GetStr(5);
            const size_t colon = target.find(':');
            std::string address = target.substr(0, colon);
            // "host:8080" splits into host and 8080, and "host" alone gets port 80. "host:" leaves
            // the port empty, so the remote address counts as absent and shows as "-".
            std::string port = colon == std::string::npos ? "80" : target.substr(colon + 1);
            remotePresent_ = !address.empty() && !port.empty();
            remoteAddress_ = remotePresent_ ? address : "-";
            remotePort_ = remotePresent_ ? port : "-";
        } else if (l.IsType(13001)) {
            const bool admin = l.GetIntZero(16) > 0 || l.GetIntZero(17) > 0;
            const bool list = l.GetIntZero(7) > 0 || l.GetIntZero(8) > 0;
            // Users with a value above 0 in field 16 or 17 are offered in all modes; those with
            // one in field 7 or 8 are added in mode 2 only.
            if (admin || (mode == 2 && list)) {
                const std::string login = l.GetStr(4);
                const size_t slash = login.rfind('\\');
                // Only the part after the last backslash is offered: A\B appears as B.
                dfUser->addItem(ToQ(slash == std::string::npos ? login : login.substr(slash + 1)));
            }
        }
    }
    // Restores the typed user, which clearing and refilling the list has changed.
    dfUser->setEditText(user);
    rbRemoteQzIP->setText(ToQ(App().GetTextFmt("transfer", "rbRemoteQzIP", remoteAddress_, remotePort_)));
    rbQzIPClick();
}

// Opens only the fields that belong to the chosen route. The local and remote routes need no
// typing, so both sets are disabled for them.
void TFTransfer::rbQzIPClick()
{
    const bool typed = rbQzIP->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{dfHost, editQzPort, lblDblPoint})
        w->setEnabled(typed);
    const bool portal = rbQzPortal->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblPortal, editQzPortal, lblPortalName, editQzName, lblQzPort,
                                                      editQzPort2})
        w->setEnabled(portal);
}

// --- Start, Stop, Close --------------------------------------------------------------

void TFTransfer::btnStartClick()
{
    // Two tests, because busy_ covers a run only until RunTransfer returns, while a serial
    // transfer goes on after that.
    if (busy_ || SerialRunning())
        return;
    ResetProgress();
    std::string warning;
    const bool netPage = pcData->currentIndex() == 0;
    if (mode_ == 1) {
        // An empty user list means that the project offered no suitable user, so the start needs a
        // confirmation first.
        if (netPage && dfUser->count() == 0 && !App().AskYesNo("transfer.msg_noadminuser"))
            return;
        if (netPage)
            warning = "*** " + App().GetText("transfer", "msg_warn") + "\r\n\r\n";
        if (netType_ == 1 || netType_ == 2 || netType_ == 5)
            warning += "*** " + App().GetText("transfer", "msg_warn_cost2");
        else if (netType_ == 3 || netType_ == 4 || netType_ == 6)
            warning += "*** " + App().GetText("transfer", "msg_warn_cost");
    }
    if (mode_ == 4)
        warning = App().GetText("transfer", "msg_warn_remupload");
    // Drops the blank line after the first warning when no cost warning follows it. If nothing is
    // left, no dialog is shown.
    warning = Trim(warning);
    if (!warning.empty() && !ConfirmWarning(warning))
        return;
    if (mode_ == 1 && successCount_ > 0 && !App().AskYesNo("transfer.msg_resend"))
        return;
    // Covers the whole network run, but only the preparation of a serial one, since RunTransfer
    // returns once the line has been started.
    WaitCursor wait;
    RunTransfer();
}

// The tick is remembered in neverAgain_, which answers later calls with yes and is stored by the
// destructor.
bool TFTransfer::ConfirmWarning(const std::string& text)
{
    if (neverAgain_)
        return true;
    TFWarnung w(this);
    w.SetText(text);
    CurrentUi().ShowModal(w);
    neverAgain_ = w.NeverAgain();
    return w.Answer();
}

void TFTransfer::btnStopClick()
{
    // A running protocol is cancelled on the line, not left to time out.
    stopRequested_ = true;
    // Stop is not called while Poll is on the stack, as that would re-enter the transfer.
    // SerialTick sees stopRequested_ and stops it once Poll has returned.
    if (serial_ && !polling_)
        serial_->Stop();
    // Start becomes clickable while a network run may still be winding up; busy_ turns such a
    // click away.
    ResetButtons();
}

void TFTransfer::btnCancelClick() { close(); }

// Reached from closeEvent, reject and the destructor, often more than once for a single closing,
// so it has to bear repetition. The network leg ends through the flags, which its cancel hook
// reads.
void TFTransfer::Abort()
{
    closing_ = true;
    stopRequested_ = true;
    serialPoll->stop();
    Timer4->stop();
    if (serial_ && !polling_)
        serial_->Stop();
}

void TFTransfer::closeEvent(QCloseEvent* event)
{
    Abort();
    QDialog::closeEvent(event);
}

// The Escape key comes here without a close event, so the run has to be ended here too.
void TFTransfer::reject()
{
    Abort();
    QDialog::reject();
}

void TFTransfer::btnHelpClick() { App().ShowHelp("transfer"); }

void TFTransfer::EnterField(QWidget* control) { App().FollowHelp("transfer", FromQ(control->objectName())); }

void TFTransfer::pcDataChange(int index)
{
    // The index is -1 when no page is current, and widget() then returns null.
    if (QWidget* page = pcData->widget(index))
        App().FollowHelp("transfer", FromQ(page->objectName()));
}

void TFTransfer::lbLogClick()
{
    QListWidgetItem* item = lbLog->currentItem();
    // Shows the clicked entry in full as a tool tip, for texts wider than the list.
    lbLog->setToolTip(item ? item->text() : QString());
}

bool TFTransfer::eventFilter(QObject* watched, QEvent* event)
{
    // Only observes: the event goes on to the base class, so the control still gets its focus.
    if (event->type() == QEvent::FocusIn)
        if (auto* w = qobject_cast<QWidget*>(watched))
            EnterField(w);
    return QDialog::eventFilter(watched, event);
}

void TFTransfer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    activateWindow();
    raise();
}

// --- File choosers -------------------------------------------------------------------

void TFTransfer::btnDebugFileClick()
{
    FileDialogSpec spec;
    spec.folder = ProgramFolder();
    spec.fileName = "debug.html";
    spec.filter = "*.html|*.html|*.*|*.*";
    std::string path;
    // A cancelled dialog leaves the path already in the field untouched.
    if (CurrentUi().SaveFile(spec, path))
        editDebugFile->setText(PathToQ(path));
}

void TFTransfer::btnRemDownFileClick()
{
    FileDialogSpec spec;
    spec.fileName = "rem.dat";
    spec.filter = "*.dat|*.dat|*.*|*.*";
    std::string path;
    if (CurrentUi().SaveFile(spec, path))
        editRemDownFile->setText(PathToQ(path));
}

void TFTransfer::btnRemUpFileClick()
{
    FileDialogSpec spec;
    spec.filter = "*.dat|*.dat|*.*|*.*";
    std::string path;
    if (!CurrentUi().OpenFile(spec, path))
        return;
    // A file that fails its MD5 check is not taken over; the field keeps its former path and the
    // log says why.
    if (CheckFramedMD5File(path))
        editRemUpFile->setText(PathToQ(path));
    else
        Log("msg_corruptfile1");
}

// --- Log, buttons, progress ----------------------------------------------------------

void TFTransfer::Log(const std::string& key, const std::string& arg)
{
    // Keeps the key beside the shown text, independent of language and time, for example
    // "msg_del_dir_kdown:trecv".
    loggedKeys_.push_back(arg.empty() ? key : key + ":" + arg);
    const std::string text = arg.empty() ? App().GetText("transfer", key) : App().GetTextFmt("transfer", key, arg);
    const std::string time = FromQ(QTime::currentTime().toString("hh:mm:ss"));
    lbLog->addItem(ToQ(time + " - " + text));
    lbLog->scrollToBottom();
    // Painted at once, because a run may keep the event loop waiting and the entry would show up
    // late.
    lbLog->repaint();
    repaint();
}

// Takes finished text, so there is no key lookup and no time in front of it.
void TFTransfer::LogLine(const std::string& text)
{
    loggedKeys_.push_back(text);
    lbLog->addItem(ToQ(text));
    lbLog->scrollToBottom();
}

// Gives the buttons back and ends a serial transfer before the message is logged. Inside a poll
// the transfer is left alone, for the same reason as in btnStopClick.
void TFTransfer::StopWithMessageFmt(const std::string& key, const std::string& arg)
{
    btnStart->setEnabled(true);
    btnStop->setEnabled(false);
    if (serial_ && !polling_)
        serial_->Stop();
    Log(key, arg);
}

void TFTransfer::ResetButtons()
{
    btnStart->setEnabled(true);
    btnStop->setEnabled(false);
}

// Empties both bars and hides both panels; the leg that runs next shows its own again.
void TFTransfer::ResetProgress()
{
    netProgress_->max_ = 0;
    SetBar(pbNet, 0, 0);
    SetBar(pbCom, 0, 0);
    for (QLabel* l : {lblTransmit, lblSize, lblComTransmit, lblComSize})
        l->setText("0");
    pnNetStatus->setVisible(false);
    pnComStatus->setVisible(false);
}

void TFTransfer::ShowNetProgress(int64_t total)
{
    // Set directly rather than through SetMaximum, because the position goes back to 0 in the same
    // step.
    netProgress_->max_ = total;
    SetBar(pbNet, total, 0);
    lblTransmit->setText("0");
    lblSize->setText(QString::number(total));
    pnNetStatus->setVisible(true);
    pnNetStatus->repaint();
}

void TFTransfer::Repaint() { repaint(); }

// Ties the blocking network exchange to the dialog. The hooks hold pointers to this dialog and its
// progress object, so they must not outlive it.
LinkHooks TFTransfer::Hooks()
{
    LinkHooks h;
    h.progress = netProgress_.get();
    // Lets clicks on Stop and the closing of the window arrive during the exchange. It also means
    // that other slots can run in the middle of RunNetLeg.
    h.pump = [] { QCoreApplication::processEvents(); };
    h.cancelled = [this] { return closing_ || stopRequested_; };
    return h;
}

// --- The run ---------------------------------------------------------------------------

void TFTransfer::RunTransfer()
{
    if (busy_ || SerialRunning())
        return;
    busy_ = true;
    // Clears the flag on every early return and on an exception. For a serial run that happens
    // right after its start, and SerialRunning() takes over the guard.
    Finally done{[this] { busy_ = false; }};
    stopRequested_ = false;
    // Failures in preparation, packing or the network leg are thrown as exceptions and become one
    // err_system log entry in the handler below.
    try {
        runningMode_ = 0;
        lbLog->clear();
        loggedKeys_.clear();
        // Both folders are emptied before a run, so that no earlier reply is read as a new one and
        // no earlier command is packed again.
        const std::string recv = ProgramPath("trecv");
        const std::string src = ProgramPath("tsrc");
        // A folder that is not there yet is simply made.
        if (!(MakeFolders(recv) && DeleteFolderContentsSafe(recv, true))) {
            Log("msg_del_dir_kdown", "trecv");
            return;
        }
        if (!(MakeFolders(src) && DeleteFolderContentsSafe(src, true))) {
            Log("msg_del_dir_kup", "tsrc");
            return;
        }
        if (auto w = WriteFileAtomic(JoinPath(src, "version.dat"), "107\r\n"); !w)
            throw std::runtime_error("tsrc/version.dat: " + w.error);

        // A command file missing from tdaten is passed over, while one that exists and cannot be
        // copied ends the run.
        auto copyCommand = [&](const char* name) {
            const std::string from = ProgramPath(std::string("tdaten/") + name);
            if (FileExists(from) && !CopyOneFile(from, JoinPath(src, name)))
                throw std::runtime_error(std::string("tsrc/") + name + " cannot be written");
        };
        switch (mode_) {
        case 1: {
            runningMode_ = 1;
            // Sends the reset command alone, stamm.dat alone, or stamm.dat with the dat folder, by
            // the chosen button. The delrem command below can go with any of the three.
            if (rbNothing->isChecked()) {
                copyCommand("reset.bef");
            } else {
                // Without the compiled data the server would get nothing to
                // load; that is an error, not an empty transfer.
                const std::string stamm = ProgramPath("tdaten/stamm.dat");
                if (!FileExists(stamm))
                    throw std::runtime_error("tdaten/stamm.dat is missing");
                if (!CopyOneFile(stamm, JoinPath(src, "stamm.dat")))
                    throw std::runtime_error("tsrc/stamm.dat cannot be written");
                const std::string dat = ProgramPath("tdaten/dat");
                if (rbAll->isChecked() && FolderExists(dat) && !CopyFolderTreeSafe(dat, JoinPath(src, "dat")))
                    throw std::runtime_error("tsrc/dat cannot be written");
            }
            if (cbDelMem->isChecked())
                copyCommand("delrem.bef");
            break;
        }
        case 2:
            if (pcData->currentIndex() != 0) {
                Log("msg_dbg_com");
                return;
            }
            // The target is required before anything is sent, so that the received page has
            // somewhere to go.
            if (Trim(PathFromQ(editDebugFile->text())).empty()) {
                Log("msg_no_remfile");
                return;
            }
            runningMode_ = 2;
            copyCommand("getdbg.bef");
            break;
        case 3:
            if (Trim(PathFromQ(editRemDownFile->text())).empty()) {
                Log("msg_no_remfile");
                return;
            }
            runningMode_ = 3;
            copyCommand("getrem.bef");
            break;
        case 4: {
            const std::string from = PathFromQ(editRemUpFile->text());
            if (Trim(from).empty() || !FileExists(from)) {
                Log("msg_no_remfile");
                return;
            }
            runningMode_ = 4;
            // The chosen file travels under the fixed name rem.dat, whatever it is called on disk.
            if (!CopyOneFile(from, JoinPath(src, "rem.dat")))
                throw std::runtime_error("tsrc/rem.dat cannot be written");
            break;
        }
        default:
            return;
        }
        if (ListFolder(src, true, false).empty())
            return;

        // Set once the checks have passed, so a start refused for a missing file name does not
        // count as a try.
        lastTry_ = NowText();
        btnStart->setEnabled(false);
        PackUpload();
        if (pcData->currentIndex() == 0)
            RunNetLeg();
        else
            StartSerialLeg();
    } catch (const std::exception& e) {
        StopWithMessageFmt("err_system", e.what());
        Timer4->stop();
    }
}

// Packs tsrc as it stands, so it has to run after the last file was copied there. A failed commit
// throws, and neither leg is started.
void TFTransfer::PackUpload()
{
    const std::string src = ProgramPath("tsrc");
    ZipWriter zip(JoinPath(src, "qzup.zip"), true);
    zip.AddFolder(src);
    if (!zip.Commit())
        throw std::runtime_error("tsrc/qzup.zip: " + zip.Error());
}

// Collects all inputs first, then blocks in RunIpLeg until the exchange ends. Fields edited
// meanwhile no longer affect the address or user in use.
void TFTransfer::RunNetLeg()
{
    lastTryType_ = "net";
    IpLegInput in;
    in.user = FromQ(dfUser->currentText());
    in.password = FromQ(dfPassword->text());
    // The last case is the fallback: with none of the other three buttons ticked the route is
    // Local.
    in.route = rbQzPortal->isChecked()     ? IpRoute::Portal
               : rbQzIP->isChecked()       ? IpRoute::Typed
               : rbRemoteQzIP->isChecked() ? IpRoute::Remote
                                           : IpRoute::Local;
    in.projectAddress = serverAddress_;
    in.projectPort = serverPort_;
    in.remotePresent = remotePresent_;
    in.remoteAddress = remoteAddress_;
    in.remotePort = remotePort_;
    in.typedHost = Trim(FromQ(dfHost->text()));
    in.typedPort = Trim(FromQ(editQzPort->text()));
    in.portalHost = Trim(FromQ(editQzPortal->text()));
    in.portalName = Trim(FromQ(editQzName->text()));
    in.portalPort = Trim(FromQ(editQzPort2->text()));
    in.portalHttpPort = portalHttpPort;
    in.mode = mode_;
    in.programFolder = ProgramFolder();
    in.timeouts = netTimeouts;
    in.replyTimeoutMs = netReplyTimeoutMs;

    bool success = false;
    Timer4->start();
    btnStop->setEnabled(true);
    // Runs on every exit, exceptions included, so the timer stops and the buttons come back. The
    // progress panel stays visible only after a success.
    Finally after{[&] {
        std::fill(in.password.begin(), in.password.end(), '\0');
        Timer4->stop();
        btnStart->setEnabled(true);
        btnStop->setEnabled(false);
        if (!success)
            pnNetStatus->setVisible(false);
        runningMode_ = 0;
    }};
    const IpLegResult r = RunIpLeg(in, *this);
    // If the window was closed during the exchange, even a good result is dropped, with nothing
    // counted or saved.
    if (!r.success || closing_)
        return;
    // Counted before the received file is saved, so a target that cannot be written does not undo
    // the transfer.
    ++successCount_;
    lastSuccess_ = NowText();
    lastSuccessType_ = "net";
    const std::string recv = ProgramPath("trecv");
    if (mode_ == 2)
        SaveDebugPage(JoinPath(recv, "debug.htm"));
    if (mode_ == 3)
        SaveRemanentDownload(JoinPath(recv, "rem.dat"));
    // Set before FinishTransfer, so an error while writing the log leaves the finished bar on
    // view.
    success = true;
    FinishTransfer();
}

// Only starts the transfer and returns; from then on SerialTick moves it and the Com callbacks
// report back.
void TFTransfer::StartSerialLeg()
{
    const std::string port = ComPortText();
    lastTryType_ = "com" + port;
    // Checked before the previous transfer object is touched. RunTransfer has already disabled
    // Start, so it is enabled again here.
    if (!IsComPortText(port)) {
        Log("err_com_port");
        btnStart->setEnabled(true);
        return;
    }
    // Read for its size only; an unreadable package shows as 0.
    const int64_t total = static_cast<int64_t>(ReadFile(ProgramPath("tsrc/qzup.zip")).value_or("").size());
    SetBar(pbCom, total, 0);
    lblComSize->setText(QString::number(total));
    pnComStatus->setVisible(true);

    // Destroys the previous transfer first. Otherwise the new one would be constructed while the
    // old object still existed and might hold the port.
    serial_.reset();
    SerialConfig cfg = serialTimings;
    cfg.device = ComPortDevice(port, ListSerialPorts());
    cfg.programFolder = ProgramFolder();
    SerialHost& host = *this;
    serial_ = std::make_unique<SerialTransfer>(cfg, host);
    if (!serial_->Start(NowMs())) {
        btnStart->setEnabled(true);
        return;
    }
    btnStart->setEnabled(false);
    btnStop->setEnabled(true);
    serialPoll->start();
}

void TFTransfer::SerialTick()
{
    // A callback may open a message box, whose event loop lets the timer fire again; polling_
    // keeps that tick from entering the same transfer twice.
    if (polling_ || !serial_)
        return;
    if (!serial_->Running()) {
        serialPoll->stop();
        return;
    }
    polling_ = true;
    {
        Finally done{[this] { polling_ = false; }};
        // Waits a little for input so that an idle line costs no CPU.
        serial_->Poll(NowMs(), 10);
    }
    // Carries out a stop that was requested during the poll, now that the transfer is no longer on
    // the stack.
    if (stopRequested_ && serial_->Running())
        serial_->Stop();
    if (!serial_->Running())
        serialPoll->stop();
}

// The maximum can only grow here, which keeps the bar from jumping: with 1000 shown, a reported
// 600 leaves it at 1000. ComTotal is the call that can lower it.
void TFTransfer::ComProgress(int64_t max, int64_t pos)
{
    const int64_t shownMax = std::max<int64_t>(max, pbCom->maximum());
    SetBar(pbCom, shownMax, pos);
    lblComTransmit->setText(QString::number(pos));
}

void TFTransfer::ComTotal(int64_t total)
{
    lblComSize->setText(QString::number(total));
    // Replaces the maximum outright and keeps the position, which SetBar cuts down if the new
    // total is smaller.
    SetBar(pbCom, total, pbCom->value());
}

void TFTransfer::UploadSucceeded()
{
    // One successful serial run counts once, whatever its download does.
    ++successCount_;
    lastSuccess_ = NowText();
    lastSuccessType_ = "com" + ComPortText();
}

void TFTransfer::DownloadFinished()
{
    // Called from inside the serial run: nothing may leave it by an exception.
    try {
        const std::string recv = ProgramPath("trecv");
        if (mode_ == 2)
            SaveDebugPage(JoinPath(recv, "debug.htm"));
        if (mode_ == 3)
            SaveRemanentDownload(JoinPath(recv, "rem.dat"));
        FinishTransfer();
    } catch (const std::exception& e) {
        Log("err_system", e.what());
    }
    // Outside the try block, so these lines run even when saving or logging failed. The time of
    // success is renewed without raising the count again.
    runningMode_ = 0;
    lastSuccess_ = NowText();
    lastSuccessType_ = "com" + ComPortText();
}

// --- After an exchange -----------------------------------------------------------------

void TFTransfer::SaveDebugPage(const std::string& receivedFile)
{
    const std::string target = PathFromQ(editDebugFile->text());
    if (FileExists(receivedFile) && !target.empty() && !CopyOneFile(receivedFile, target))
        throw std::runtime_error(target + " cannot be written");
}

void TFTransfer::SaveRemanentDownload(const std::string& receivedFile)
{
    if (!FileExists(receivedFile))
        return;
    // Remembered beyond this method: FinishTransfer reads it to decide on the low memory message,
    // so this has to run first.
    remValid_ = CheckFramedMD5File(receivedFile);
    // A file that fails the check stays in trecv and does not overwrite the user's target.
    if (!remValid_) {
        Log("msg_corruptfile2");
        return;
    }
    const std::string target = PathFromQ(editRemDownFile->text());
    if (!target.empty() && !CopyOneFile(receivedFile, target))
        throw std::runtime_error(target + " cannot be written");
}

// Shared end of both legs: reports the version comparison, then appends the server's report to the
// project's log. It can throw, so both callers run it where exceptions are caught.
void TFTransfer::FinishTransfer()
{
    const std::string recv = ProgramPath("trecv");
    switch (CheckServerVersion(JoinPath(recv, "version.dat"))) {
    case ServerVersion::Match:
        Log("msg_ver_ok");
        break;
    case ServerVersion::Newer:
        Log("msg_ver_err0");
        App().ShowMsg("transfer.msg_ver_err1");
        break;
    case ServerVersion::Older:
        Log("msg_ver_err0");
        App().ShowMsg("transfer.msg_ver_err2");
        break;
    case ServerVersion::Missing:
        Log("msg_ver_err3");
        App().ShowMsg("transfer.msg_ver_err3");
        break;
    case ServerVersion::Unreadable:
        break; // another number of lines: nothing to report
    }

    std::vector<std::string> report;
    const std::string prot = JoinPath(recv, "prot.dat");
    // Without prot.dat the report stays empty, but a log block is still written.
    if (auto text = ReadFile(prot)) {
        report = SplitLines(*text);
        // Drops the empty entry that a closing line break can leave behind.
        if (!report.empty() && report.back().empty())
            report.pop_back();
        // The search text has to match the server's wording exactly, so it must not be translated.
        // It is looked for only when the last rem.dat received failed its check.
        if (!remValid_ && text->find("Rem Hauptspeicher zu klein :") != std::string::npos)
            Log("msg_mem_low");
    }
    const std::string settings = SettingsPath();
    // Without a usable project path there is no folder for the log, so the run ends here without
    // an error.
    if (settings.empty())
        return;
    const std::string logPath = FolderOf(settings) + "trans.log";
    if (!AppendTransferLog(logPath, TransferLogBlock(NowText(), Project().Identity, report)))
        throw std::runtime_error(logPath + " cannot be written");
}

} // namespace qz::transfer
