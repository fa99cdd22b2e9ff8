#pragma once
// Telephone alarms: calls the server places when an alarm command names
// them with a call recipient group. No sub-lines.
#include "forms/listeditor.h"

class QLabel;
class QLineEdit;

namespace qz {

std::string NewTelephoneAlarmLine(int id, const std::string& path);

class TFAlarmTelefon : public TListEditor {
public:
    explicit TFAlarmTelefon(QWidget* owner);

    QWidget* tsAlarm;
    QLabel *lblCaption, *lblFrom, *lblTime, *lblRepeat, *lblTO, *lblMaxAge;
    QLineEdit *editCaption, *editFrom, *editTime, *editRepeat, *editTO, *editMaxAge;

protected:
    std::string NewLineText(int id, const std::string& folderPath) override;
    void LoadObject(const TQz2Line& line) override;
    std::string BuildLine(const TQz2Line& current) const override;
    void Help(bool follow, const std::string& anchor) const override;
};

} // namespace qz
