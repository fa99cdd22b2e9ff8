/*
 * Line dialog for one simulated object, converting between stored fields and widgets and checking
 * the input in between.
 */
#pragma once
// One simulated object of a presence simulation.
#include "forms/linedialog.h"

class QCheckBox;

namespace qz {

class TFAnwSimItem : public TLineDialog {
public:
    explicit TFAnwSimItem(QWidget* owner = nullptr);
    std::string BuildLine() const override;
    void btnHelpClick() const override;
    void cbUseTimeClick();

    QLabel *lblCObj, *lblFastObj, *lblTime, *lblDefault;
    QLineEdit *editCObj, *editFastObj, *editTime, *editDefault;
    QPushButton* btnCObj;
    QCheckBox* cbUseTime;

protected:
    void LoadFields(const TQz2Line& line) override;
    std::string Check() const override;

private:
    void showObject();
    // Object ID as loaded; BuildLine reuses serial_ only while the chosen object still equals it.
    int loadedObject_ = 0;
    std::string serial_;
};

} // namespace qz
