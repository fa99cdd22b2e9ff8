/*
 * Declares the camera editor, the dialogs for its two kinds of output and the functions that build
 * the starting text of each line. The editor's list pages call the Provisional functions for a new
 * output and open the matching dialog with a line index. Each dialog loads its widgets from the
 * line and returns the edited text through BuildLine.
 */
#pragma once
// The camera editor: one line 15000 per camera with its e-mail outputs
// (15001) and FTP outputs (15002), each edited in its own dialog. Mode 1
// edits and picks cameras, mode 2 picks an e-mail output, mode 3 an FTP output.
#include "editors/messages/ftptarget.h"
#include "editors/messages/outputowner.h"
#include "forms/linedialog.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace qz {

std::string NewCameraLine(int id, const std::string& path);
std::string ProvisionalCameraMail(int cameraId);
std::string ProvisionalCameraFtp(int cameraId);

class TFCamera : public TOutputOwnerEditor {
public:
    explicit TFCamera(QWidget* owner);
    void Setup(int id, int mode);
    int Mode() const { return mode_; }
    // Returns 0 in mode 1; otherwise the id of the current row in the list for the mode.
    int GetSelectedOutputId() const;

    QWidget *tsData, *tsMail, *tsFTP, *tsRPC;
    QLineEdit *editCaption, *editCamUrl, *editCamPath, *editCamWaitStream, *editW, *editH, *editCamPort,
        *editCamTimeout, *editCamUser, *editCamPw, *editRpcKey;
    QLabel *lblCamWaitStream, *lblCamUser, *lblCamPw;
    QComboBox* cbCamType;
    QCheckBox *cbCamStream, *cbCamPort, *cbCamSec;
    QTreeWidget *lvEMail, *lvFtp;
    QPushButton *btnAddMail, *btnEditMail, *btnDelMail, *btnAddFtp, *btnEditFtp, *btnDelFtp;

protected:
    std::string NewLineText(int id, const std::string& folderPath) override;
    void LoadObject(const TQz2Line& line) override;
    std::string BuildLine(const TQz2Line& current) const override;
    void Help(bool follow, const std::string& anchor) const override;

private:
    void applyEnables();
    // Starts as plain camera editing, so the object is usable in that mode before Setup has run.
    int mode_ = 1;
    // Cleared by each Setup, so the next load chooses the page for the mode again.
    bool pageChosen_ = false;
};

class TFKameraMail : public TLineDialog {
public:
    explicit TFKameraMail(QWidget* owner);
    std::string BuildLine() const override;
    void btnHelpClick() const override;
    // Lets outside callers run the protected Check without pressing OK.
    std::string CheckInput() const { return Check(); }

    QLineEdit *editCaption, *editHeader, *editAnhang, *editTimeout, *editMaxAlter;
    QPushButton *btnHeader, *btnAnhang;

protected:
    void LoadFields(const TQz2Line& line) override;
    std::string Check() const override;
};

class TFKameraFTP : public TLineDialog {
public:
    explicit TFKameraFTP(QWidget* owner);
    std::string BuildLine() const override;
    void btnHelpClick() const override;
    std::string CheckInput() const { return Check(); }

    QLineEdit *editCaption, *editFtpTO, *editFtpAge;
    QComboBox* cbFtpServer;
    // Owned by the dialog as a helper object; it adds its rows to the dialog's form when it is
    // constructed.
    std::unique_ptr<TFtpTargetControls> target;

protected:
    void LoadFields(const TQz2Line& line) override;
    std::string Check() const override;
};

} // namespace qz
