#pragma once
// The line dialogs of one send block, receive block or receive-register
// entry. They keep fields 1 to 5 of the loaded line, so every owner (IP
// send and receive telegrams, bidirectional connections) shares them.
#include <QDialog>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace qz {

class TIPBlockDialog : public QDialog {
public:
    enum Mode { Send = 1, Receive = 2, Register = 3 };
    TIPBlockDialog(QWidget* owner, Mode mode);

    void LoadLine(int lineIndex);
    std::string BuildLine() const;
    bool Chosen() const { return chosen_; }
    // The kind list position of a stored kind, and back (-1: none).
    static int PositionOfKind(Mode mode, int kind);
    static int KindOfPosition(Mode mode, int position);

    void btnOkClick();
    void cbKindChange();
    void btnPathClick();

    QComboBox* cbKind; // "cbSendBlock" or "cbRecvBlock"
    QWidget *pnFreeText, *pnHex, *pnCharCnt, *pnVar, *pnVarBin, *pnCase, *pnFixLen, *pnDummy, *pnAny, *pnUse;
    QLineEdit *editFixText, *editHexVal, *editCharCnt, *editValKomma, *editFixLen, *editCase;
    QCheckBox *cbCR, *cbLF, *cbUseURL, *cbUseList, *cbUseNull;
    QPushButton *btnPath, *btnCObj, *btnBinObj, *btnListObj, *btnFixObj, *btnOk, *btnCancel, *btnHelp;
    QLineEdit *editCObj, *editBinObj, *editListObj, *editFixObj;
    QLineEdit *editFastCObj, *editFastBinObj, *editFastListObj, *editFixFastCObj;
    QComboBox *cbVarFmt, *cbBinFormat;
    QPlainTextEdit* memoCase;

private:
    const char* section() const;
    void pick(QLineEdit* caption, QPushButton* holder);
    void setObject(QLineEdit* caption, QPushButton* holder, int id);
    std::string caseText() const;
    void message(const char* key) const;

    Mode mode_;
    bool loading_ = false;
    bool chosen_ = false;
    int f2_ = 0, f3_ = 0, f4_ = 0;
    std::string type_, f5_;
};

class TFIPBiObjSend : public TIPBlockDialog {
public:
    explicit TFIPBiObjSend(QWidget* owner = nullptr) : TIPBlockDialog(owner, Send) {}
};
class TFIPBiObjRecv : public TIPBlockDialog {
public:
    explicit TFIPBiObjRecv(QWidget* owner = nullptr) : TIPBlockDialog(owner, Receive) {}
};
class TFIPReg : public TIPBlockDialog {
public:
    explicit TFIPReg(QWidget* owner = nullptr) : TIPBlockDialog(owner, Register) {}
};

} // namespace qz
