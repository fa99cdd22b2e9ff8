#pragma once
// IP send telegrams (22500) with their send blocks (22501) and the two
// command lists (22503, 22504); also the picker of command type 11.
#include "editors/objects/iplisteditor.h"

class QComboBox;

namespace qz {

class TFIPSenden : public TIPListEditor {
public:
    explicit TFIPSenden(QWidget* owner = nullptr);
    void rbUseIPClick(bool fromRadio);

    QWidget *tsData, *tsSend, *tsCmd;
    QRadioButton *rbUseIP, *rbUseEIB;
    QComboBox* cbType;
    QLineEdit *editCaption, *editIP, *editPort, *editCObj, *editFastCObj;
    QPushButton* btnCObj;
    QLabel *lblData, *lblType, *lblIP, *lblPort, *lblCObj, *lblCmd1, *lblCmd2;

protected:
    void loadFields(const TQz2Line& line) override;
    std::vector<std::string> storeFields() const override;
    std::string newLineFormat(int) const override { return "%d|%d|0|0|%s|0|0|||0"; }
    int imageOf(const TQz2Line& line) const override;
};

} // namespace qz
