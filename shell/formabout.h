#pragma once
// The about box.
#include <QDialog>

class QLabel;
class QPushButton;

namespace qz {

class TFAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFAbout(QWidget* owner = nullptr);

    QLabel* lblTitle;
    QLabel* lblVerCap;
    QLabel* lblVersion;
    QLabel* lblFirm;
    QLabel* lblFirmWeb;
    QLabel* lblNotice; // fixed text
    QLabel* lblWeb;    // fixed web address
    QPushButton* Button1;

    // Opens the label's own text in the browser (http and https only).
    static void OpenLabelAddress(const QLabel* label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace qz
