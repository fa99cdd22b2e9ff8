#pragma once
// The command editor: the line dialog of one command line of the project's
// command list. It never writes into the project; the caller stores the
// line BuildLine returns.
#include "forms/pickers.h"
#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace qz {

class TFBefehle : public QDialog {
public:
    static constexpr int kTypeCount = 17;

    explicit TFBefehle(QWidget* owner = nullptr);

    void LoadLine(int index);
    // The same on a line text (LoadLine reads the line at the index).
    void LoadLineText(const std::string& line);
    std::string BuildLine() const;
    bool Result() const { return result_; }

    // The command type of a list position and back, by the 14-byte flag.
    int TypeOfPosition(int position) const;
    int PositionOfType(int type) const;
    int CommandType() const;
    // The OK checks; the key of the first failing one, "" when all pass.
    std::string CheckInput() const;

    void btnOkClick();

    QComboBox* cbTyp;
    QStackedWidget* pcPanels;
    QWidget *pnSchalten, *pnArchivMail, *pnKamArchiv, *pnSaveArchiv, *pnArchivFTP, *pnNoData, *pnText14,
        *pnSequenz, *pnScene, *pnVisuMsg, *pnAlarm, *pnIpSend, *pnDim, *pnSnmp, *pnWakeOnLan;
    QWidget *pnSeq, *pnLogInput, *pnAgfeo;
    // Switch
    QLineEdit *editCObj, *editConst, *editCObj2, *editFastCObj, *editFastCobj2;
    QPushButton *btnCObj, *btnCObj2;
    QComboBox* cbCmdTyp;
    // E-mail
    QComboBox* cbMailTyp;
    QLineEdit *editMailSrc, *editMailOut, *editMailGrp;
    QPushButton *btnMailSrc, *btnMailGrp;
    QLabel* lblMailOut;
    // Camera archive, archive entry
    QLineEdit *editCamArchiv, *editArchiv, *editArchivItem;
    QPushButton *btnCamArchiv, *btnArchiv;
    QComboBox* cbArchivTyp;
    QLabel* lblArchivItem;
    // FTP
    QComboBox* cboFtpSrc;
    QLineEdit *editFtpSrc, *editFtpOut;
    QPushButton* btnFtpSrc;
    QLabel* lblFtpOut;
    // 14-byte text
    QLineEdit *editTxt14CObj, *editTxt14Stat, *editTxt14, *editTxt14Val, *editTxt14FastCObj;
    QPushButton *btnTxt14CObj, *btnTxt14Mode, *btnTxt14, *btnTxt14Val;
    // Sequence, scene
    QLineEdit *editSeq, *editScene;
    QPushButton *btnSeq, *btnScene;
    QComboBox *cbSeqCmd, *cbSceneCmd;
    // Visualisation message
    QComboBox* cbVisuClient;
    QLineEdit* editVisuPage;
    QPushButton* btnVisuPage;
    QLabel* lblVisuPage;
    // Alarm
    QComboBox* cbAlarmTyp;
    QLineEdit *editAlarm, *editAlarmGrp;
    QPushButton *btnAlarm, *btnAlarmGrp;
    // IP telegram
    QComboBox* cbIPMode;
    QLabel* lblIPMsg;
    QLineEdit* editIPTarget;
    QPushButton* btnIPTarget;
    // Dimming
    QLineEdit *editDimObj, *editDimFastObj;
    QPushButton* btnDimObj;
    QComboBox *cbDimDir, *cbDimStep;
    // SNMP trap, Wake-on-LAN
    QLineEdit *editSnmpMib, *editSnmpObj, *editSnmpFactor, *editSnmpFastObj, *editWol;
    QPushButton *btnSnmpObj, *btnWol;
    // Owner fields
    QLineEdit *editHour, *editMin, *editSec, *editRandom, *editAgfeoNum;
    QCheckBox* cbRandom;
    QComboBox* cboLogInput;

    QPushButton *btnOk, *btnClose, *btnHelp;

private:
    void buildTypeList(bool full);
    void resetFields();
    void showTypePanel();
    void typeChanged();
    void switchObjectChosen(bool operationChange);
    void switchOperationChanged();
    void mailKindChanged();
    void ftpKindChanged();
    void archiveKindChanged();
    void alarmKindChanged();
    void ipModeChanged();
    void setText14Mode(bool dynamic);
    void fillLogicOutputs(int storedPosition);
    void pick(QLineEdit* caption, QObject* holder, int lineType, TPickerName name, int format);
    void pickMailSource();
    void pickFtpSource();
    void pickArchive();
    void pickSequence();
    void pickVisuPage();
    void pickAlarm(bool group);
    void pickIPTarget();
    void setId(QLineEdit* caption, QObject* holder, int id, int lineType);
    std::string helpPage() const;

    std::vector<std::string> typeTexts_; // all 17, from the language file
    bool fullList_ = true;
    bool loading_ = false;
    bool result_ = false;
    bool unknownType_ = false;
    std::string rawLine_;
    int ownerType_ = 0, ownerId_ = 0, ownerKey_ = 0;
    std::string field5_;      // owner 18003: kept as loaded
    int format_ = -1;         // data format of the switch object
    int logicPosition_ = 0;   // owner 20003 when the output list cannot be filled
    bool logicListFilled_ = false;
    bool text14Dynamic_ = false;
};

} // namespace qz
