/*
 * Each dialog takes over a project line by its index through LoadLine, is edited in its public
 * widgets and gives the new text back from BuildLine, which is const and so leaves the dialog
 * unchanged. Callers look at Result() first, because BuildLine by itself does not tell whether the
 * user confirmed.
 */
#pragma once
// The line dialogs of the list logic editor: one block input (20001) and
// one block output (20002). They store nothing: the editor stores the text.
#include <QDialog>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qz {

class TFLogikEin : public QDialog {
public:
    explicit TFLogikEin(QWidget* owner = nullptr);
    void LoadLine(int lineIndex);
    std::string BuildLine() const;
    bool Result() const { return ok_; }
    void btnOKClick();
    void btnCObjClick();
    void btnOutClick();
    void cboTypeChange();

    QComboBox *cboInput, *cboType;
    QCheckBox* cbNegative;
    QWidget *pnValue, *pnCObj, *pnOut;
    QLabel *lblInput, *lblType, *lblValue, *lblCObj, *lblOut;
    QLineEdit *editValue, *editCObj, *editOut, *editOutPin;
    QPushButton *btnCObj, *btnOut, *btnOK, *btnCancel, *btnHelp;

private:
    void showBlock();
    std::string type_, id_, block_;
    int objectId_ = 0, sourceBlock_ = 0, sourceOutput_ = 0;
    // Starts false, so a dialog dismissed before anything sets this flag reports false from
    // Result().
    bool ok_ = false;
};

class TFLogikAus : public QDialog {
public:
    explicit TFLogikAus(QWidget* owner = nullptr);
    void LoadLine(int lineIndex);
    std::string BuildLine() const;
    bool Result() const { return ok_; }
    void btnOKClick();
    void btnCObjClick();

    QComboBox* cboOutput;
    QLabel *lblOutput, *lblCObj;
    QLineEdit* editCObj;
    QPushButton *btnCObj, *btnOK, *btnCancel, *btnHelp;

private:
    std::string type_, id_, block_;
    int objectId_ = 0;
    bool ok_ = false;
};

} // namespace qz
