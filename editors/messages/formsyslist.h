#pragma once
// The system list editor: the login, buddy and debug lists in a fixed tree,
// the login list's size (10014) and the lists' e-mail, HTTP and FTP outputs
// (165x1, 165x2, 165x3), with their output dialogs.
#include "editors/messages/fixedoutputs.h"
#include "editors/messages/outputdialogs.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QListWidget;

namespace qz {

// The list of a line type 165xy (x = 1 debug, 2 buddy, 3 login): 0 login,
// 1 buddy, 2 debug; -1 for any other type.
int SysListOfType(int type);
// The output line types of a list: kind 1 e-mail, 2 HTTP, 3 FTP.
int SysListOutputType(int list, int kind);
// The provisional output lines of a list.
std::string ProvisionalSysListMail(int list, int id, int lines);
std::string ProvisionalSysListHttp(int list, int id, int lines, int httpRows);
std::string ProvisionalSysListFtp(int list, int id, int lines);

class TFSysList : public TFixedOutputEditor {
public:
    explicit TFSysList(QWidget* owner);
    // listKind -1 root, 0 login, 1 buddy, 2 debug; startPage 0 none, 1
    // e-mail, 2 FTP, 3 HTTP (1 and 2 are also the pick modes).
    void Setup(int listKind, int startPage, bool mailAllowed, bool httpAllowed, bool ftpAllowed);
    // The picked row's output ID: e-mail row in pick mode 1, FTP row in 2.
    int GetSelectedOutputId() const;
    int ListShown() const { return shown_; }
    int SizeLineIndex() const { return sizeIndex_; }

    QWidget *tsSetting, *tsEMail, *tsHttp, *tsFTP;
    QLineEdit* editBufSize;
    QTreeWidget *lvEMail, *lvHttp, *lvFTP;
    QPushButton *btnAddEMail, *btnEditEMail, *btnDelEMail, *btnAddHttp, *btnEditHttp, *btnDelHttp, *btnAddFtp,
        *btnEditFtp, *btnDelFtp;

protected:
    void FixedNodeChanged() override;
    void UpdateFixedButtons() override;
    void Help(bool follow, const std::string& anchor) const override;

private:
    void editBufSizeChange();
    int linesForNewOutput() const;
    int listKind_ = -1, startPage_ = 0, shown_ = -1, sizeIndex_ = -1;
    bool pageActive_ = false;
};

// The e-mail output of the debug or buddy list (16511, 16521) and, with
// time window, lines, sort and format, of the login list (16531).
class TFDebugEMail : public TLineDialog {
public:
    explicit TFDebugEMail(QWidget* owner);
    std::string BuildLine() const override;
    void btnHelpClick() const override;
    std::string CheckInput() const { return Check(); }

    QLineEdit *editCaption, *editSubject, *editFilename, *editTO, *editMaxAge, *editLines = nullptr;
    QCheckBox *cbAsFile, *cbCompress;
    QLabel* lblFilename;
    QPushButton *btnSubject, *btnFilename;
    TTimeWindowEdits time{};
    QComboBox *cbSort = nullptr, *cbFormat = nullptr;

protected:
    TFDebugEMail(QWidget* owner, const char* formName, const char* section, bool login);
    void LoadFields(const TQz2Line& line) override;
    std::string Check() const override;

private:
    void applyAsFile();
    bool login_;
};

class TFLoginEMail : public TFDebugEMail {
public:
    explicit TFLoginEMail(QWidget* owner);
};

// The HTTP outputs of the lists: caption, page key and user groups, and for
// the login list and the bus telegram log time window, lines, format and
// sort (the log also a decimal separator).
class TListHttpDialog : public TLineDialog {
public:
    std::string BuildLine() const override;
    std::string CheckInput() const { return Check(); }

    QLineEdit *editCaption, *editHttpKey, *editLines = nullptr;
    QWidget* pnUserGrp;
    QListWidget* clbHttpUGrp;
    QPushButton *btnAllGrp, *btnNoGrp;
    TTimeWindowEdits time{};
    QComboBox *cbFormat = nullptr, *cbSort = nullptr, *cbSep = nullptr;

protected:
    TListHttpDialog(QWidget* owner, const char* formName, const char* section, bool withTime, bool withSep);
    void LoadFields(const TQz2Line& line) override;
    std::string Check() const override;

private:
    bool withTime_, withSep_;
};

class TFDebugHttp : public TListHttpDialog {
public:
    explicit TFDebugHttp(QWidget* owner);
    void btnHelpClick() const override;
};

class TFLoginHttp : public TListHttpDialog {
public:
    explicit TFLoginHttp(QWidget* owner);
    void btnHelpClick() const override;
};

// The FTP output of the debug or buddy list (16513, 16523).
class TFDebugFTP : public TLineDialog {
public:
    explicit TFDebugFTP(QWidget* owner);
    std::string BuildLine() const override;
    void btnHelpClick() const override;
    std::string CheckInput() const { return Check(); }

    QLineEdit *editCaption, *editTO, *editMaxAge;
    QComboBox* cbServer;
    QCheckBox* cbCompress;
    std::unique_ptr<TFtpTargetControls> target;

protected:
    void LoadFields(const TQz2Line& line) override;
    std::string Check() const override;
};

} // namespace qz
