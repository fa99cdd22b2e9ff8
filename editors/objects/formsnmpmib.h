#pragma once
// SNMP values: a communication object bound to an OID of the server's MIB
// with its communities and a factor. One line 22600 each, no sub-lines.
#include "editors/objects/networklauncher.h"
#include "forms/listeditor.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace qz {

// "22600|id|0|0|path?|||0|0|1|": a new value is not writable.
std::string NewSnmpValueLine(int id, const std::string& path);

class TFSnmpMib : public TListEditor {
public:
    explicit TFSnmpMib(QWidget* owner);

    QWidget* tsData;
    QLabel *lblCaption, *lblMib, *lblCommRead, *lblCObj, *lblFactor, *lblCommWrite;
    QLineEdit *editCaption, *editMib, *editCommRead, *editFactor, *editCommWrite;
    QCheckBox* cbCanWrite;
    QLineEdit *editCObj, *editFastCObj;
    QPushButton* btnCObj;

protected:
    std::string NewLineText(int id, const std::string& folderPath) override;
    void LoadObject(const TQz2Line& line) override;
    std::string BuildLine(const TQz2Line& current) const override;
    void Help(bool follow, const std::string& anchor) const override;

private:
    void cbCanWriteClick();
    void markCommWrite();
    TObjectRow object_;
};

} // namespace qz
