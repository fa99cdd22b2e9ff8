#pragma once
// The SNMP value, Wake-on-LAN target and telephone-system menu editors:
// their runners for the launchers, and what they open through the
// program's launchers (set by the start-up wiring).
#include <functional>
#include <string>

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

int RunSnmpMibEditor(QWidget* owner, int id);
int RunWakeOnLanEditor(QWidget* owner, bool pick, int id, bool& chosen);
int RunAgfeoEditor(QWidget* owner, int id);

// The communication-object row of an editor page: caption (read-only), "..."
// (any data format; the button's tag holds the object's ID) and the
// group-address quick entry. chosen runs after the user chose an object.
struct TObjectRow {
    QLineEdit* caption = nullptr;
    QPushButton* button = nullptr;
    QLineEdit* fast = nullptr;
};
TObjectRow AddObjectRow(QWidget* page, QFormLayout* form, QLabel* label, std::function<void()> chosen);
// Shows the object (0: none) and keeps its ID in the button's tag.
void ShowRowObject(const TObjectRow& row, int id);

} // namespace qz
