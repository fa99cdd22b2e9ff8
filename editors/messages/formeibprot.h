/*
 * Declares the log window, which keeps its settings in one project line, and the dialogs that edit
 * single outputs. Callers run Setup before using the window and read the picked output with
 * GetSelectedOutputId. The provisional functions supply the text a new output starts with.
 */
#pragma once
// The bus telegram log editor: the settings line 16600 and the log's
// e-mail, HTTP and FTP outputs (16601, 16602, 16603), with their dialogs.
#include "editors/messages/fixedoutputs.h"
#include "editors/messages/formsyslist.h"

class QCheckBox;

namespace qz {

std::string ProvisionalBusLogMail(int id, int lines);
std::string ProvisionalBusLogHttp(int id, int lines);
std::string ProvisionalBusLogFtp(int id, int lines);

class TFEibProt : public TFixedOutputEditor {
public:
    explicit TFEibProt(QWidget* owner);
    // pickKind 0 edit, 1 pick an e-mail output, 2 an FTP output.
    void Setup(int pickKind, bool mailAllowed, bool httpAllowed, bool ftpAllowed);
    int GetSelectedOutputId() const;
    int SettingsLineIndex() const { return lineIndex_; }
    // Stays -1 after Setup when the project has no settings line, until the first store draws a
    // number.
    int UniqueNumber() const { return unique_; }

    QWidget *tsData, *tsEMail, *tsHttp, *tsFtp;
    QLineEdit *editBufSize, *editCObj;
    QLabel* lblCObj;
    QPushButton* btnCObj;
    QCheckBox *cbProt, *cbUseIntern, *cbUseUnknown, *cbUseCObjCaption;
    QTreeWidget *lvEMail, *lvHttp, *lvFtp;
    QPushButton *btnAddEMail, *btnEditEMail, *btnDelEMail, *btnAddHttp, *btnEditHttp, *btnDelHttp, *btnAddFtp,
        *btnEditFtp, *btnDelFtp;

    void btnCObjClick();

protected:
    void FixedNodeChanged() override;
    void UpdateFixedButtons() override;
    // Every output change is filed under the same history key that storeSettings uses for the
    // settings line, whatever the arguments.
    std::pair<int, int> HistoryOf(int, int) const override { return {1, 16600}; }
    void Help(bool follow, const std::string& anchor) const override;

private:
    void loadLog();
    void storeSettings();
    void applyProt();
    int linesForNewOutput() const;
    // A lineIndex_ of -1 means there is no settings line yet, a unique_ below 1 that no number has
    // been drawn, and an object_ of 0 that no object is chosen.
    int pickKind_ = 0, lineIndex_ = -1, object_ = 0, unique_ = -1;
    bool loading_ = false, pageActive_ = false;
};

class TFEibMail : public TLineDialog {
public:
    explicit TFEibMail(QWidget* owner);
    std::string BuildLine() const override;
    void btnHelpClick() const override;
    // Makes the protected Check callable from outside; an empty string means valid.
    std::string CheckInput() const { return Check(); }

    QLineEdit *editCaption, *editLines;
    TTimeWindowEdits time;
    QComboBox *cbFormat, *cbSep, *cbSort;
    TMailPanel mail;

protected:
    void LoadFields(const TQz2Line& line) override;
    std::string Check() const override;
};

class TFEibHttp : public TListHttpDialog {
public:
    explicit TFEibHttp(QWidget* owner);
    void btnHelpClick() const override;
};

} // namespace qz
