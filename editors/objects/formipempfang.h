#pragma once
// IP receive telegrams (22000) with their receive blocks (22004) or
// receive-register entries (22001) and commands (22003).
#include "editors/objects/iplisteditor.h"

class QComboBox;
class QPlainTextEdit;

namespace qz {

class TFIPEmpfang : public TIPListEditor {
public:
    explicit TFIPEmpfang(QWidget* owner = nullptr);
    void rbUseIPClick(bool fromRadio);

    QWidget *tsData, *tsRecv, *tsRecvReg, *tsCmd;
    QRadioButton *rbUseIP, *rbUseEIB;
    QComboBox* cbType;
    QLineEdit *editCaption, *editPort, *editIP, *editIPMask, *editMulticast, *editCObj, *editFastCObj;
    QPushButton* btnCObj;
    QPlainTextEdit* memoReg;
    QLabel *lblData, *lblRegData, *lblType, *lblPort, *lblIP, *lblIPMask, *lblMulticast, *lblCObj;

protected:
    void loadFields(const TQz2Line& line) override;
    std::vector<std::string> storeFields() const override;
    std::string newLineFormat(int variant) const override;
    int imageOf(const TQz2Line& line) const override;

private:
    int eval_ = 0;
};

// The two twins' shared data page widgets.
QWidget* NewIPPage(QTabWidget* pc, const char* name);

} // namespace qz
