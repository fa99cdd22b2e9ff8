#pragma once
// The element dialog: the properties of one symbol, text, box or camera
// picture of a visualisation page, its function with the function's pages,
// the title and the user groups. It reads the element line, hands the rebuilt
// line back and writes none itself; the element's command lines change in the
// project while it is open and are put back when it is cancelled.
#include "forms/pickers.h"
#include "core/visu/elementline.h"

#include <QDialog>
#include <QRgb>
#include <array>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

namespace qz {

namespace visu {
// 00BBGGRR as the lines store colours, and back; -1 (any negative value) is
// transparent, a fully transparent QRgb is -1.
QRgb LineColorToRgb(int value);
int RgbToLineColor(QRgb rgb);
} // namespace visu

class TFVisuItem : public QDialog {
public:
    explicit TFVisuItem(QWidget* owner = nullptr);

    // Prepare for the kind and fill from the element line at the index.
    void LoadSymbol(int pageId, int designIndex, int lineIndex, int left, int top, int width, int height);
    void LoadText(int pageId, int designIndex, int lineIndex, int left, int top, int width, int height);
    void LoadBox(int pageId, int designIndex, int lineIndex, int left, int top, int width, int height);
    void LoadCamera(int pageId, int designIndex, int lineIndex, int left, int top, int width, int height);
    std::string BuildLine() const;
    bool Confirmed() const { return confirmed_; }

    // 0 when the input is complete, else the message key was shown and the
    // page concerned made active.
    int CheckKind();
    int CheckFunction(int code);
    void ShowFunctionPage(int code);
    void RevertCommands();
    std::string MakeAutoCaption() const;
    int Kind() const { return kind_; }
    int FunctionCode() const;

    void btnOkClick();
    void btnCancelClick();

    // The controls by their names; per kind (0 symbol … 3 camera picture)
    // the head controls.
    QTabWidget* pcData;
    QWidget *tsIco, *tsTxt, *tsBox, *tsCamP, *tsTitle, *tsVP, *tsCmd, *tsTim, *tsTimEx, *tsVal, *tsFT, *tsVac,
        *tsCam, *tsGA, *tsCA, *tsMsg, *tsUser;
    QPushButton *btnOk, *btnCancel, *btnHelp;
    struct THead {
        QLineEdit *caption = nullptr, *x = nullptr, *y = nullptr, *w = nullptr, *h = nullptr;
        QComboBox* type = nullptr;
        QComboBox* srcKind = nullptr;
        QLineEdit* srcEdit = nullptr;
        QPushButton* srcBtn = nullptr;
    };
    std::array<THead, 4> head;
    // symbol
    QRadioButton *rbSymStat, *rbSymDyn;
    QLineEdit *editGetIcon, *editGetDynIcon;
    QPushButton *btnGetIcon, *btnGetDynIcon;
    QCheckBox* cbIcoASize;
    QLabel *lblSymW, *lblSymH, *lblSymSrc, *lblGetDynIcon;
    // text
    QRadioButton *rbTxtStat, *rbTxtDyn;
    QLineEdit *editTxtStat, *editGetDynText, *editFont, *editTxtBorder, *editTxtFColor, *editTxtBColor;
    QPushButton *btnGetDynText, *btnFont, *btnTxtFColor, *btnTxtBColor;
    QComboBox* cbTxtAlign;
    QCheckBox* cbTxtBColor;
    QFrame *pnTxtFColor, *pnTxtBColor;
    // box
    QRadioButton *rbBoxStat, *rbBoxDyn, *rbBoxTrans;
    QLineEdit *editGetStatBox, *editGetDynBox;
    QPushButton *btnGetStatBox, *btnGetDynBox;
    QFrame* pnGetStatBox;
    // camera picture
    QLineEdit* editCam;
    QPushButton* btnCamGet;
    // user groups
    QListWidget* clbUserGrp;
    QPushButton *btnAllGrp, *btnNoGrp;
    // title and functions
    QLineEdit *editTitle1, *editTitle2, *editTitleIco, *editVisuPage, *editTimer, *editTimerEx, *editVal,
        *editFastCObj, *editValMin, *editValMax, *editValUnit, *editValKomma, *editVac, *editCamera, *editGA,
        *editGraphZeit, *editGATitle, *editGaX, *editGaY, *editGASteps, *editGaMinY, *editGaMaxY, *editCamArchiv,
        *editMsgArchive;
    QPushButton *btnTitleIco, *btnVisuPage, *btnTimer, *btnTimerEx, *btnValGet, *btnVac, *btnCamera, *btnGA,
        *btnCamArchiv, *btnMsgArchive, *btnAddCmd, *btnEditCmd, *btnDelCmd;
    QComboBox *cbMonth, *cbGraphTyp, *cbGaType2;
    QCheckBox *cbStream, *cbGARaster, *cbGAPoints, *cbGaMinMaxY;
    std::array<QLineEdit*, 5> editCamSym, editCamCmd;
    std::array<QPushButton*, 5> btnCamSym, btnCamCmd, btnDelCmdN;
    std::array<QComboBox*, 4> cbLine, cbLineTyp;
    std::array<QLineEdit*, 4> editGALine;
    QTreeWidget* lvCmd;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void resetPages(int kind, int pageId, int designIndex, int lineIndex, int width, int height);
    void loadLine();
    void loadFunction(const visu::TElementLine& e);
    void addFunctionFields(visu::TElementLine& e) const;
    void updateKindControls();
    void autoCaption();
    void pickValueSource();
    void sourceKindChanged();
    void showTextSourceKind();
    void pickIcon(bool dynamic);
    void applyIconSize(const std::string& file, bool report);
    void pickColor(int which);
    void showColor(int which, int value);
    void pickCamera();
    void keepCameraSize(int mode);
    void pickFunctionCamera();
    void camCommand(int n);
    void delCamCommand(int n);
    void addCommand();
    void editCommand();
    void delCommand();
    void fillArchiveLines();
    void updateGraphControls();
    void copyObjectRange();
    void title1Edited();
    int pick(TPickerName name, std::vector<int> values);
    void setObject(QPushButton* button, QLineEdit* edit, int id, int type);
    int tag(const QPushButton* button) const;
    std::string caption(int id, int type) const;
    int sourceType(int sourceKind) const;
    void fail(const char* key, QWidget* page);

    int kind_ = 1;
    int elementId_ = 0;
    int pageId_ = 0;
    int lineIndex_ = -1;
    int designIndex_ = 0;
    int pageWidth_ = 0, pageHeight_ = 0;
    std::string captionBase_;
    std::string autoCaption_;
    bool loading_ = false;
    bool titleSet_ = false;
    bool confirmed_ = false;
    bool reverted_ = false;
    int group_ = 0, layer_ = 0;
    int openingCommandCount_ = 0;
    int textColor_ = 0, backColor_ = -1, boxColor_ = 0;
    int prevCamera_ = 0;
    std::array<int, 5> camCmd_{}, camOpenIndex_{};
    std::array<std::string, 5> camOpenText_;
    struct TCmdRow {
        int index = -1;
        std::string opening;
    };
    std::vector<TCmdRow> cmdRows_;
    std::vector<TCmdRow> cmdDeleted_;
};

// The launcher's runner: loads the kind named by setup ("LoadSymbol", …)
// with {page ID, design, line index, left, top, width, height}, shows the
// dialog and returns the built line when it was confirmed.
std::string RunVisuItemDialog(QWidget* owner, const std::string& setup, const std::vector<int>& args);

} // namespace qz
