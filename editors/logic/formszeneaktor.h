#pragma once
// One actor of a scene: communication object, default value, learn flag.
#include "forms/linedialog.h"

class QCheckBox;

namespace qz {

class TFSzeneAktor : public TLineDialog {
public:
    explicit TFSzeneAktor(QWidget* owner = nullptr);
    std::string BuildLine() const override;
    void btnHelpClick() const override;
    void btnCObjClick();

    QLabel *lblCObj, *lblFastCObj, *lblDefaultVal;
    QLineEdit *editCObj, *editFastCObj, *editDefaultVal;
    QPushButton* btnCObj;
    QCheckBox* cbLearn;

protected:
    void LoadFields(const TQz2Line& line) override;
    std::string Check() const override;

private:
    void showObject();
    std::string serial_;
};

} // namespace qz
