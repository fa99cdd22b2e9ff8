#pragma once
// Bidirectional IP connections (22700): send blocks or a URL path, receive
// blocks or register entries (22701, 22704), OK and error commands.
#include "editors/objects/iplisteditor.h"

class QCheckBox;
class QPlainTextEdit;

namespace qz {

class TFIPBi : public TIPListEditor {
public:
    explicit TFIPBi(QWidget* owner = nullptr);
    void rbFreeTextClick();

    QWidget *tsData, *tsSend, *tsRecv, *tsRecvReg, *tsCmd;
    QLineEdit *editCaption, *editIP, *editPort, *editMaxLen, *editOnlyPath, *editUser, *editPw;
    QCheckBox *cbMaxLen, *cbQuote, *cbUsePw;
    QRadioButton *rbFreeText, *rbUrlPath;
    QPlainTextEdit* memoReg;
    QLabel *lblRecvMsg, *lblRegData, *lblMaxLen, *lblOnlyPath, *lblUser, *lblPw;

protected:
    void loadFields(const TQz2Line& line) override;
    std::vector<std::string> storeFields() const override;
    std::string newLineFormat(int variant) const override;
    int imageOf(const TQz2Line&) const override { return 2; }
    bool keepsFields34() const override { return false; }

private:
    int recvKind_ = 0;
};

} // namespace qz
