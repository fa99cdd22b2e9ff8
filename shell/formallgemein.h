#pragma once
// Program settings: what Transfer does with a modified project, and the
// external paint program.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace qz {

class TFSetting : public QDialog {
    Q_OBJECT
public:
    explicit TFSetting(QWidget* owner = nullptr);
    void LoadSettings();

    QTabWidget* PageControl1;
    QWidget* tsSettings;
    QWidget* tsExternal;
    QLabel* lblSaveBeforeTrans;
    QRadioButton* rbSbTMode1;
    QRadioButton* rbSbTMode2;
    QRadioButton* rbSbTMode3;
    QLabel* lblPaint;
    QLineEdit* editPaint;
    QPushButton* btnPaint;
    QPushButton* btnHelp;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    void btnPaintClick();
    void btnOkClick();
};

} // namespace qz
