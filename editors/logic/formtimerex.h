#pragma once
// The extended timer editor: timers (14030) with their ordered switching
// points (14031), each with its own commands (14032).
#include "forms/listeditor.h"

class QCheckBox;
class QLabel;

namespace qz {

// The provisional switching point of a timer: a new ID and entry number.
std::string ProvisionalSwitchingPoint(int timerId);

class TFTimerEx : public TListEditor {
public:
    explicit TFTimerEx(QWidget* owner = nullptr);
    void cbControlClick();
    void btnCObjClick();
    void btnDelCObjClick();

    QWidget* tsData;
    QLabel *lblCaption, *lblCObj, *lblFastCObj, *lblCmdPoint;
    QLineEdit *editCaption, *editCObj, *editFastCObj;
    QCheckBox* cbControl;
    QPushButton *btnCObj, *btnDelCObj;
    QTreeWidget* lvCmd;
    QPushButton *btnAdd1, *btnEdit1, *btnDel1, *btnUp, *btnDown;

protected:
    std::string NewLineText(int id, const std::string& folderPath) override;
    void LoadObject(const TQz2Line& line) override;
    std::string BuildLine(const TQz2Line& current) const override;
    void Help(bool follow, const std::string& anchor) const override;

private:
    void showObject();
    void followControl();
    std::string serial_;
};

} // namespace qz
