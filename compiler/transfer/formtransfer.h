#pragma once
// The transfer dialog: fills tsrc/ for its mode, packs tsrc/qzup.zip, runs
// the network leg or the serial leg, saves what came back, checks the
// server's version and appends the run to trans.log. Its settings live in
// the project's transfer.dat and are written when the dialog goes.
//
// The network leg runs inside the Start handler (the socket link lets window
// events through); the serial leg is driven by a zero-interval timer that
// polls the port, so the dialog stays usable in both.
#include "compiler/transfer/ipleg.h"
#include "compiler/transfer/serialtransfer.h"
#include "compiler/transfer/socketlink.h"

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class QWidget;

namespace qz::transfer {

class TFTransfer : public QDialog, private IpLegHost, private SerialHost {
public:
    explicit TFTransfer(QWidget* owner = nullptr);
    ~TFTransfer() override;

    // Mode 1 project data, 2 debug download, 3 remanent download, 4 remanent
    // upload; scanFlag 0 only for the transfer without scan.
    void Setup(int mode, int scanFlag);

    void btnStartClick();
    void btnStopClick();
    void btnCancelClick();
    void btnHelpClick();
    void rbQzIPClick();
    void pcDataChange(int index);
    void lbLogClick();
    void btnDebugFileClick();
    void btnRemDownFileClick();
    void btnRemUpFileClick();
    void EnterField(QWidget* control);

    void RunTransfer();
    void FinishTransfer();
    void SaveDebugPage(const std::string& receivedFile);
    void SaveRemanentDownload(const std::string& receivedFile);
    bool ConfirmWarning(const std::string& text);

    void Log(const std::string& key, const std::string& arg = {}) override;
    void LogFmt(const std::string& key, const std::string& arg) { Log(key, arg); }
    void StopWithMessage(const std::string& key) { StopWithMessageFmt(key, {}); }
    void StopWithMessageFmt(const std::string& key, const std::string& arg);
    void ResetButtons() override;
    void ResetProgress();
    void ShowNetProgress(int64_t total) override;

    // One step of the serial run (the poll timer calls it; tests may too).
    void SerialTick();
    bool SerialRunning() const { return serial_ && serial_->Running(); }
    const SerialTransfer* Serial() const { return serial_.get(); }

    // State of this opening.
    int Mode() const { return mode_; }
    int RunningMode() const { return runningMode_; }
    int SuccessCount() const { return successCount_; }
    bool NeverAgain() const { return neverAgain_; }
    bool RemanentFileValid() const { return remValid_; }
    // The keys logged since the last run started, "key" or "key:argument".
    const std::vector<std::string>& LoggedKeys() const { return loggedKeys_; }
    std::string SettingsPath() const;

    // The waits of the legs; the defaults are the binding ones, tests
    // shorten them.
    LinkTimeouts netTimeouts;
    int netReplyTimeoutMs = 0;
    int portalHttpPort = 80;
    SerialConfig serialTimings;

    // Controls.
    QTabWidget* pcData;
    QWidget *tsNet, *tsCom;
    QRadioButton *rbLocalQzIP, *rbRemoteQzIP, *rbQzIP, *rbQzPortal;
    QLineEdit *dfHost, *editQzPort, *editQzPortal, *editQzName, *editQzPort2, *dfPassword;
    QLabel *lblDblPoint, *lblPortal, *lblPortalName, *lblQzPort, *lblUser, *lblPassword, *lblComPort;
    QComboBox *dfUser, *cbComPort;
    QCheckBox* cbSavePW;
    QGroupBox *gbData, *gbDebug, *gbRemDownload, *gbRemUpload;
    QRadioButton *rbAll, *rbOnlyData, *rbNothing;
    QCheckBox* cbDelMem;
    QLineEdit *editDebugFile, *editRemDownFile, *editRemUpFile;
    QPushButton *btnDebugFile, *btnRemDownFile, *btnRemUpFile;
    QWidget *pnNetStatus, *pnComStatus;
    QProgressBar *pbNet, *pbCom;
    QLabel *lblTransmit, *lblSize, *lblComTransmit, *lblComSize;
    QListWidget* lbLog;
    QPushButton *btnStart, *btnStop, *btnCancel, *btnHelp;
    QTimer* Timer4;     // repaints the dialog while the network leg runs
    QTimer* serialPoll; // drives the serial leg

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // IpLegHost
    void Repaint() override;
    LinkHooks Hooks() override;
    // SerialHost
    void LogLine(const std::string& text) override;
    void ComProgress(int64_t max, int64_t pos) override;
    void ComTotal(int64_t total) override;
    void UploadSucceeded() override;
    void DownloadFinished() override;

    class NetProgress;

    void FormCreate();
    void FillFromSettings();
    void Abort();
    void PrepareUpload();
    void PackUpload();
    void RunNetLeg();
    void StartSerialLeg();
    std::string ComPortText() const;
    std::string ProgramPath(const std::string& relative) const;

    int mode_ = 1;
    int runningMode_ = 0;
    int successCount_ = 0;
    std::string lastTry_, lastTryType_, lastSuccess_, lastSuccessType_;
    std::string serverAddress_, serverPort_;
    bool remotePresent_ = false;
    std::string remoteAddress_ = "-", remotePort_ = "-";
    int netType_ = 0;
    bool neverAgain_ = false;
    bool remValid_ = true;
    bool busy_ = false;     // inside a run's start (network leg: the whole leg)
    bool polling_ = false;  // inside SerialTick
    bool closing_ = false;
    bool stopRequested_ = false;
    std::unique_ptr<NetProgress> netProgress_;
    std::unique_ptr<SerialTransfer> serial_;
    std::vector<std::string> loggedKeys_;
};

} // namespace qz::transfer
