#pragma once
// The data archive editor (16200 with items 16201 and e-mail, FTP and HTTP
// outputs 16202, 16203, 16204), the archive item dialog of data and message
// items, and what the message archive editor shares with it: the output
// pages and their rows and new lines.
#include "editors/messages/outputowner.h"
#include "forms/linedialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace qz {

// The line types and texts of one kind of archive's outputs.
struct TArchiveOutputs {
    int mailType, httpType, ftpType;
    const char* keyPrefix;   // "archive" / "msg"
    const char* ftpFile;     // "/arch.html" / "/msg.html"
    bool ftpSeparator;
};
const TArchiveOutputs& DataArchiveOutputs();
const TArchiveOutputs& MessageArchiveOutputs();
// The provisional output lines; lines is the archive size (or 100) and
// httpRows the rows the HTTP list holds already.
std::string ProvisionalMailOutput(const TArchiveOutputs& k, int archiveId, int lines);
std::string ProvisionalHttpOutput(const TArchiveOutputs& k, int archiveId, int lines, int httpRows);
std::string ProvisionalFtpOutput(const TArchiveOutputs& k, int archiveId, int lines);
std::string NewDataArchiveLine(int id, const std::string& path, int uniqueNumber);
std::string ProvisionalDataItem(int archiveId, int uniqueNumber);

// A list editor of archives with e-mail, HTTP and FTP output pages.
class TArchiveEditor : public TOutputOwnerEditor {
public:
    QWidget *tsData, *tsEMail, *tsHttp, *tsFtp, *tsRPC;
    QLineEdit *editCaption, *editBufSize;
    QTreeWidget *lvItems, *lvEMail, *lvHttp, *lvFtp;
    QPushButton *btnAddItem, *btnEditItem, *btnDelItem, *btnAddMail, *btnEditMail, *btnDelMail, *btnAddHttp,
        *btnEditHttp, *btnDelHttp, *btnAddFtp, *btnEditFtp, *btnDelFtp;
    int Mode() const { return mode_; }

protected:
    TArchiveEditor(QWidget* owner, TListEditorSpec spec, const TArchiveOutputs& outputs);
    // Pages in order tsData, tsEMail, tsHttp, tsFtp, tsRPC; the data page's
    // form gets the caption and size rows.
    QFormLayout* BuildPages();
    void AddItemList(QFormLayout* data, TSubLineList items, int columns);
    void AddOutputPages();
    void ShowOutputPages(bool mail, bool http, bool ftp);
    int LinesForNewOutput() const;
    int mode_ = 0;

private:
    const TArchiveOutputs& outputs_;
};

class TFArchiv : public TArchiveEditor {
public:
    explicit TFArchiv(QWidget* owner);
    // pick mode 0 archive, 1 e-mail output, 3 FTP output; startPage the
    // index of the page to open.
    void Setup(int id, int mode, bool httpWanted, bool ftpWanted, bool mailWanted, int startPage);
    int GetSelectedOutputId() const;

    QCheckBox* cbZyklus;
    QLineEdit *editZyklus, *editTimeout;

protected:
    std::string NewLineText(int id, const std::string& folderPath) override;
    void LoadObject(const TQz2Line& line) override;
    std::string BuildLine(const TQz2Line& current) const override;
    void Help(bool follow, const std::string& anchor) const override;

private:
    std::string editItem(QWidget* owner, int lineIndex);
};

// The data type (field 4) of the communication object with that ID; ""
// when there is none.
std::string CommObjectDataType(int id);

class TFArchiveItem : public TLineDialog {
public:
    explicit TFArchiveItem(QWidget* owner);
    void LoadDataItem(int lineIndex);
    void LoadMsgItem(int lineIndex);
    std::string RunDataItem(int lineIndex);
    std::string RunMsgItem(int lineIndex);
    int Mode() const { return mode_; }
    std::string BuildLine() const override;
    void btnHelpClick() const override;
    std::string CheckDataItem() const;
    std::string CheckMsgItem() const;
    void btnCObjClick();
    // The chosen object's caption and XML tag.
    void TakeObject(int id);

    QWidget *pnArchive, *pnMsg;
    QLineEdit *editCaption, *editCObj, *editFastCObj, *editComma, *editXml;
    QPushButton* btnCObj;
    QLineEdit *editMsgKey, *editMsgText, *editMsgShort, *editMsgTO;

protected:
    TFArchiveItem(QWidget* owner, const char* formName, const char* section);
    void LoadFields(const TQz2Line& line) override;
    std::string Check() const override;

private:
    void applyMode(int mode, int lineIndex);
    int mode_ = 0;
    int index_ = -1;
    std::string unique_;
};

} // namespace qz
