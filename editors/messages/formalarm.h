#pragma once
// Alarm e-mails and alarm SMS (one list editor per kind, fed by its table)
// with their alarm texts, and the alarm text dialog both kinds share.
#include "forms/editorregistry.h"
#include "forms/linedialog.h"
#include "forms/listeditor.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qz {

enum class TAlarmKind { Mail = 0, Sms = 1 };

struct TAlarmTable {
    TFormName form;        // form::kAlarmEMail
    const char* formName;
    const char* section;   // "alarmmail"
    int alarmType, textType;
};
const TAlarmTable& AlarmTable(TAlarmKind kind);
std::string NewAlarmLine(TAlarmKind kind, int id, const std::string& path);
// The provisional alarm text of an alarm: eleven fields.
std::string ProvisionalAlarmText(TAlarmKind kind, int alarmId);

// The placeholder picker for the subject (the shell installs its launcher):
// 0 when one was chosen.
using TPlaceholderPicker = std::function<int(QWidget* owner, std::string& placeholder)>;
void SetPlaceholderPicker(TPlaceholderPicker picker);

class TFAlarm : public TListEditor {
public:
    TFAlarm(QWidget* owner, TAlarmKind kind);
    void btnSubjectClick();

    QWidget* tsAlarm;
    QLabel *lblCaption, *lblSubject = nullptr, *lblLine, *lblTO, *lblMaxAge, *lblTextlist;
    QLineEdit *editCaption, *editSubject = nullptr, *editLine, *editTO, *editMaxAge;
    QPushButton* btnSubject = nullptr;
    QTreeWidget* lvItems;
    QPushButton *btnAdd, *btnEdit, *btnDel;

protected:
    std::string NewLineText(int id, const std::string& folderPath) override;
    void LoadObject(const TQz2Line& line) override;
    std::string BuildLine(const TQz2Line& current) const override;
    void Help(bool follow, const std::string& anchor) const override;

private:
    TAlarmKind kind_;
};

class TFAlarmMailText : public TLineDialog {
public:
    explicit TFAlarmMailText(QWidget* owner = nullptr);
    std::string BuildLine() const override;
    // "alarmmailtext" for 24001, "alarmsmstext" for 24101, else nothing.
    std::string HelpKey() const;
    void btnHelpClick() const override;
    void btnCObjClick();
    void cbValueClick();
    // Shows the object of btnCObj's tag; outside load mode an object
    // sets the range (0 to 0 for a 14-byte text, else its minimum and maximum).
    void ShowObject(bool loadMode);

    QLabel *lblCaption, *lblCObj, *lblFastCObj, *lblFrom, *lblTo, *lblText, *lblComma, *lblUnit;
    QLineEdit *editCaption, *editCObj, *editFastCObj, *editFrom, *editTo, *editText, *editComma, *editUnit;
    QPushButton* btnCObj;
    QCheckBox* cbValue;

protected:
    void LoadFields(const TQz2Line& line) override;
    std::string Check() const override;
};

} // namespace qz
