#pragma once
// The status report editor (16400 with report lines 16401 and e-mail, HTTP
// and FTP outputs 16402, 16403, 16404) and its line dialogs.
#include "editors/messages/formarchiv.h"
#include "editors/messages/outputdialogs.h"

#include <memory>

class QComboBox;
class QListWidget;

namespace qz {

std::string NewStatusReportLine(int id, const std::string& path);
std::string ProvisionalStatusItem(int reportId);
std::string ProvisionalStatusMail(int id, int reportId);
// httpRows: the rows the HTTP list shows already.
std::string ProvisionalStatusHttp(int id, int reportId, int httpRows);
std::string ProvisionalStatusFtp(int id, int reportId);

class TFStatus : public TOutputOwnerEditor {
public:
    explicit TFStatus(QWidget* owner);
    // mode 0 report, 1 e-mail output, 3 FTP output; startPage the page index.
    void Setup(int id, int mode, int startPage, bool mailAllowed, bool httpAllowed, bool ftpAllowed);
    int GetSelectedOutputId() const;
    int Mode() const { return mode_; }

    QWidget *tsData, *tsEMail, *tsHttp, *tsFtp, *tsRPC;
    QLineEdit* editCaption;
    QTreeWidget *lvItems, *lvEMail, *lvHttp, *lvFtp;
    QPushButton *btnAddALine, *btnEditALine, *btnDelALine, *btnAddMail, *btnEditMail, *btnDelMail, *btnAddHttp,
        *btnEditHttp, *btnDelHttp, *btnAddFtp, *btnEditFtp, *btnDelFtp;

protected:
    std::string NewLineText(int id, const std::string& folderPath) override;
    void LoadObject(const TQz2Line& line) override;
    std::string BuildLine(const TQz2Line& current) const override;
    void Help(bool follow, const std::string& anchor) const override;

private:
    int mode_ = 0;
};

// A report line: caption, communication object, decimal places, XML name.
class TFStatusItem : public TFArchiveItem {
public:
    explicit TFStatusItem(QWidget* owner);
    std::string BuildLine() const override;
    void btnHelpClick() const override;
    std::string CheckInput() const { return Check(); }

protected:
    std::string Check() const override;
};

// The e-mail (16402) and FTP (16404) outputs of a report.
class TFStatusMailFtp : public TLineDialog {
public:
    explicit TFStatusMailFtp(QWidget* owner);
    void LoadMailLine(int lineIndex);
    void LoadFtpLine(int lineIndex);
    std::string RunMail(int lineIndex);
    std::string RunFtp(int lineIndex);
    std::string BuildLine() const override;
    std::string BuildMailLine() const;
    std::string BuildFtpLine() const;
    std::string CheckMail() const;
    std::string CheckFtp() const;
    std::string CheckInput() const { return Check(); }
    void btnHelpClick() const override;
    // The extension of file name and postfix after the compress switch.
    void FollowExtension();

    QLineEdit *editCaption, *editTO, *editMaxAge;
    QComboBox *cbFormat, *cbSep, *cbServer;
    QWidget *pnMail, *pnFtp;
    TMailPanel mail;
    QCheckBox* cbCompress;
    std::unique_ptr<TFtpTargetControls> target;

protected:
    void LoadFields(const TQz2Line& line) override;
    std::string Check() const override;

private:
    void applyMode(bool ftp);
    bool ftp_ = false;
};

// The HTTP output (16403) of a report.
class TFStatusHttp : public TLineDialog {
public:
    explicit TFStatusHttp(QWidget* owner);
    std::string BuildLine() const override;
    void btnHelpClick() const override;
    std::string CheckInput() const { return Check(); }

    QLineEdit *editCaption, *editHttpKey;
    QComboBox *cbFormat, *cbSep;
    QWidget* pnHttp;
    QListWidget* clbUserGrp;
    QPushButton *btnAllGrp, *btnNoGrp;

protected:
    void LoadFields(const TQz2Line& line) override;
    std::string Check() const override;
};

} // namespace qz
