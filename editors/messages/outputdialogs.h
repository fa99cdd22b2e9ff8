#pragma once
// The output dialogs of archives and logs: TFArchivMFH (e-mail or HTTP
// output), TFFtpWin3 (FTP output with a decimal separator) and TFFtpWin2
// (without). The owner creates the provisional line, opens the dialog on its
// index and stores the returned text.
#include "editors/messages/ftptarget.h"
#include "forms/linedialog.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QListWidget;
class QWidget;

namespace qz {

// The three edits of a time window in seconds.
struct TTimeWindowEdits {
    QLineEdit *editHour, *editMin, *editSec;
    QLabel* lblTime;
    bool Valid() const;
    bool AllZero(const QLineEdit* lines) const;
    int64_t Seconds() const;
    void Load(int64_t seconds);
};

// The captions of the project's first and second FTP server.
std::vector<std::string> FtpServerCaptions();

// The e-mail panel pnMail: attachment, timeout, maximum age, subject, compress.
struct TMailPanel {
    QWidget* pnMail = nullptr;
    QCheckBox *cbMailSendFile = nullptr, *cbMailCompress = nullptr;
    QLabel* lblMailFilename = nullptr;
    QLineEdit *editMailFilename = nullptr, *editMailTO = nullptr, *editMailAge = nullptr, *editMailSubject = nullptr;
    QPushButton *btnMailFilename = nullptr, *btnMailSubject = nullptr;
    // The attachment name with its label and button follows the send switch.
    void ApplySendFile() const;
    void Load(bool sendFile, const std::string& file, const std::string& timeout, const std::string& age,
              const std::string& subject, bool compress) const;
    // Attachment name, timeout, maximum age, compress without attachment;
    // nameAlways: a name with bad placeholders fails also while not sent.
    std::string Check(const char* fileKey, const char* toKey, const char* ageKey, const char* compressKey,
                      bool nameAlways = false) const;
};

// The check list of the 16 list user groups with its All and None buttons.
struct TUserGroups {
    QLabel* lbl = nullptr;
    QListWidget* list = nullptr;
    QPushButton *all = nullptr, *none = nullptr;
    void SetVisible(bool visible) const;
};

// Building blocks of the output dialogs.
namespace dlg {
QLineEdit* edit(QWidget* parent, const char* name, bool filtered = true);
QLabel* label(QWidget* parent, const char* name);
QPushButton* dots(QWidget* parent, const char* name);
QHBoxLayout* beside(QWidget* a, QWidget* b);
TTimeWindowEdits timeRow(QWidget* parent, QFormLayout* rows, bool markSeconds);
void markAtLeast0(QWidget* parent, std::initializer_list<QLineEdit*> edits);
std::string text(const QLineEdit* e);
void setIndex(QComboBox* box, int index);
QComboBox* comboRow(QWidget* parent, QFormLayout* rows, const char* labelName, const char* name,
                    QLabel** l = nullptr);
TUserGroups userGroupRows(QWidget* parent, QFormLayout* rows, const char* listName);
// The ticked groups while the project uses user groups, else 1.
uint32_t userGroupMask(const QListWidget* list);
TMailPanel mailPanel(QWidget* parent, QFormLayout* rows);
// "section.suffix" of the first failed check, "" when all pass.
struct TKeyedCheck {
    bool ok;
    const char* suffix;
};
std::string firstFailure(const std::string& section, std::initializer_list<TKeyedCheck> checks);
// The object-table index of the output line with that type and ID (field 2);
// -1 when there is none.
int outputLineIndex(int type, int id);
} // namespace dlg

class TFArchivMFH : public TLineDialog {
public:
    explicit TFArchivMFH(QWidget* owner);
    // Mode 1 e-mail (16202, 16302), mode 3 HTTP (16204, 16303).
    void LoadMail(int lineIndex);
    void LoadHttp(int lineIndex);
    std::string RunMail(int lineIndex);
    std::string RunHttp(int lineIndex);
    int Mode() const { return mode_; }
    std::string BuildLine() const override;
    void btnHelpClick() const override;
    std::string CheckMail() const;
    std::string CheckHttp() const;

    QLineEdit *editCaption, *editLines;
    TTimeWindowEdits time;
    QComboBox *cbFormat, *cbSort, *cbSep;
    QLabel *lblSep;
    QWidget *pnMail, *pnHttp;
    QCheckBox *cbMailSendFile, *cbMailCompress;
    QLineEdit *editMailFilename, *editMailTO, *editMailAge, *editMailSubject, *editHttpKey;
    QLabel *lblMailFilename;
    QPushButton *btnMailFilename, *btnMailSubject, *btnAllGrp, *btnNoGrp;
    QListWidget* clbUserGrp;
    QLabel* lblUserGrp;

protected:
    void LoadFields(const TQz2Line& line) override;
    std::string Check() const override;

private:
    void applyMode(int mode);
    bool separatorShown() const;
    TMailPanel mail_;
    TUserGroups groups_;
    std::string common() const;
    int mode_ = 0;
    int index_ = -1;
    std::string separator_; // the loaded separator, kept where it is hidden
};

// The FTP output dialogs; withSeparator: TFFtpWin3.
class TFFtpWin : public TLineDialog {
public:
    std::string BuildLine() const override;
    void btnHelpClick() const override;
    std::string CheckInput() const { return Check(); }
    // The extension follow-up of the file name and the postfix.
    void FollowExtension();

    QLineEdit *editCaption, *editLines, *editTO, *editMaxAge, *editSep = nullptr;
    TTimeWindowEdits time;
    QComboBox *cbServer, *cbFormat, *cbSort;
    QCheckBox* cbCompress;
    std::unique_ptr<TFtpTargetControls> target;

protected:
    TFFtpWin(QWidget* owner, const char* formName, const char* section, bool withSeparator);
    void LoadFields(const TQz2Line& line) override;
    std::string Check() const override;

private:
    bool withSeparator_;
    bool loading_ = false;
};

class TFFtpWin3 : public TFFtpWin {
public:
    explicit TFFtpWin3(QWidget* owner);
};

class TFFtpWin2 : public TFFtpWin {
public:
    explicit TFFtpWin2(QWidget* owner);
};

} // namespace qz
