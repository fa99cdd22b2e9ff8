#pragma once
// The SNMP value, Wake-on-LAN target and telephone-system menu editors:
// their runners for the launchers, and what they open through the
// program's launchers (set by the start-up wiring).
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qz {

struct TNetworkLaunchers {
    // The common text input box: caption, message, initial text, the
    // result, at most maxLength characters, never empty. True on OK.
    std::function<bool(QWidget* owner, const std::string& caption, const std::string& message,
                       const std::string& initial, std::string& result, int maxLength)>
        askText;
};
TNetworkLaunchers& NetworkLaunchers();

// "type|id|0|0|path" followed by the tail fields: a new SNMP value or target.
std::string NewNetworkLine(int type, int id, const std::string& path, std::initializer_list<const char*> tail);

int RunSnmpMibEditor(QWidget* owner, int id);
int RunWakeOnLanEditor(QWidget* owner, bool pick, int id, bool& chosen);
int RunAgfeoEditor(QWidget* owner, int id);

// The communication-object row of an editor page: caption (read-only), "..."
// (any data format; the button's tag holds the object's ID) and the
// group-address quick entry (objects of dataTypes, empty: any). chosen runs
// after the user chose an object. pickFormat: the picker's data format, -1 any.
struct TObjectRow {
    QLineEdit* caption = nullptr;
    QPushButton* button = nullptr;
    QLineEdit* fast = nullptr;
};
TObjectRow AddObjectRow(QWidget* page, QFormLayout* form, QLabel* label, std::function<void()> chosen,
                        int pickFormat = -1, std::vector<int> dataTypes = {});
// Shows the object (0: none) and keeps its ID in the button's tag.
void ShowRowObject(const TObjectRow& row, int id);

} // namespace qz
