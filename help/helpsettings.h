#pragma once
// The help viewer's settings dialog: offline or online pages, their address,
// and whether the window stays on top. Changes take effect at the next start.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qz {

class TIniFile;

class TFHelpSettings : public QDialog {
    Q_OBJECT
public:
    explicit TFHelpSettings(QWidget* parent = nullptr);

    QCheckBox* cbOnTop;
    QRadioButton* rbOffline;
    QRadioButton* rbOnline;
    QLabel* lblOnline;
    QLineEdit* editOnline;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void rbOfflineClick();

private:
    void FormCreate();
};

// Shows the dialog on the settings; true when OK changed a value (the caller
// then tells the user that it applies at the next start).
bool EditHelpSettings(TIniFile& settings, QWidget* parent);

// "http://<host>/qzhelp/v2_1/de/": the online pages the dialog offers.
std::string DefaultOnlineHelp(const TIniFile& settings);

} // namespace qz
