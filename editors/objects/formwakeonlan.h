#pragma once
// Wake-on-LAN targets: broadcast address, port and MAC address of a computer
// that commands of type 14 wake. One line 22650 each; also the picker of
// the command editor.
#include "forms/listeditor.h"

class QLabel;
class QLineEdit;

namespace qz {

// "22650|id|0|0|path?|255.255.255.255|80|000000000000"
std::string NewWakeOnLanLine(int id, const std::string& path);

class TFWakeOnLAN : public TListEditor {
public:
    explicit TFWakeOnLAN(QWidget* owner);

    QWidget* tsData;
    QLabel *lblCaption, *lblBroadcast, *lblPort, *lblMacID;
    QLineEdit *editCaption, *editBroadcast, *editPort, *editMacID;

protected:
    std::string NewLineText(int id, const std::string& folderPath) override;
    void LoadObject(const TQz2Line& line) override;
    std::string BuildLine(const TQz2Line& current) const override;
    void Help(bool follow, const std::string& anchor) const override;
};

} // namespace qz
