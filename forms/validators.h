#pragma once
// The widget side of the input checks: key filters installed on edits, the
// markers that turn an invalid entry red while the user types, and the quick
// entry of a group address wired to an edit.
#include "core/input/validators.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QLineEdit;
class QObject;
class QPushButton;
class QWidget;

namespace qz {

// --- Key filters ----------------------------------------------------------------
// Filters every change of the edit's text (typing, paste, drop, setText), so
// pasted text is filtered as typed text is. Installs a validator on the edit.
void InstallKeyFilter(QLineEdit* edit, std::string_view extra = {});
void InstallKeyFilter(QComboBox* combo, std::string_view extra = {}); // editable combo

// --- Edit-field markers -----------------------------------------------------------
// Each acts only on a QLineEdit: window-text colour when the check passes,
// red when it fails. Call from the edit's change handler.
void MarkEditNumber(QWidget* edit);
void MarkEditInteger(QWidget* edit);
void MarkEditIntRange(QWidget* edit, int min, int max);
void MarkEditIntAtLeast(QWidget* edit, int min);
void MarkEditIPAddress(QWidget* edit);
// mode 0: group or internal address; 1: group; 2: internal; other: red.
void MarkEditAddress(QWidget* edit, int mode);
void MarkEditNumberList(QWidget* edit);
void MarkEditAllDigits(QWidget* edit);
void MarkEditNtpTime(QWidget* edit);
void MarkEditDigits(QWidget* edit);
void MarkEditDateFormat(QWidget* edit);
void MarkEditPhone(QWidget* edit);
void MarkEditKeyName(QWidget* edit);
void MarkEditIdentifier(QWidget* edit);
void MarkEditIdentifier2(QWidget* edit);
void MarkEditProjectName(QWidget* edit);
void MarkEditMAC(QWidget* edit);
void MarkEditPhysAddress(QWidget* edit);
void MarkEditHostName(QWidget* edit);
void MarkEditHex(QWidget* edit);
// Colours the edit as the markers do: red unless valid.
void MarkEditWhen(QWidget* edit, bool valid);
// True when a marker has shown the edit red.
bool IsEditMarkedInvalid(const QWidget* edit);

// --- Quick entry of a group address -----------------------------------------------
// The ID a "tag button" holds (dynamic property "tag"); 0 when none.
int WidgetTag(const QObject* object);
void SetWidgetTag(QObject* object, int tag);

// Finds the first communication object (11002 or 11001) whose field 15 is the
// typed address. When no data types are given or its field 4 is one of them,
// the caption control shows its caption, the tag button takes its ID and the
// result is True; the first object with that address decides either way.
// With `beep`, a miss on a non-empty text beeps. The edit is emptied always.
bool LookupObjectByAddress(QLineEdit* edit, QWidget* caption, QObject* tagButton,
                           const std::vector<int>& dataTypes, bool beep);
bool LookupObjectByAddress(const TAddressObjectSource& source, QLineEdit* edit, QWidget* caption,
                           QObject* tagButton, const std::vector<int>& dataTypes, bool beep);

// The field number of the address edit entered last (process-wide; 0 at start).
int RememberedAddressField();
void AddressEditEnter(int fieldNumber, QLineEdit* edit, QPushButton* defaultButton);
bool AddressEditExit(int fieldNumber, QPushButton* defaultButton, int mode,
                     const std::vector<int>& dataTypes, QObject* tagButton, QWidget* caption,
                     QLineEdit* edit);
// The key as the address edit takes it: in mode 1 Enter first runs the lookup
// (with beep) and a blank, '.' or ',' becomes '/'; then FilterKeyChar.
char AddressEditKeyPress(char key, int mode, QLineEdit* edit, const std::vector<int>& dataTypes,
                         QObject* tagButton, QWidget* caption);

// Wires an address edit: its text is filtered on every change (in mode 1 the
// separators become '/'), and focus in and out call AddressEditEnter /
// AddressEditExit. Enter in mode 1 takes the entry: it runs the lookup, hands
// its result to onChosen and moves the focus on; it never reaches the dialog,
// so it cannot close it. onExit receives the result of AddressEditExit.
// dataTypesNow, when set, gives the data types at the time of each lookup
// (in place of dataTypes).
struct TAddressEditLink {
    QLineEdit* edit = nullptr;
    QWidget* caption = nullptr;
    QObject* tagButton = nullptr;
    QPushButton* defaultButton = nullptr;
    int fieldNumber = 0;
    int mode = 1;
    std::vector<int> dataTypes;
    std::function<std::vector<int>()> dataTypesNow;
    std::function<void(bool chosen)> onChosen;
    std::function<void(bool chosen)> onExit;
    // false: leaving the field looks nothing up; text left in it beeps and
    // is cleared (the objects editor's targets).
    bool lookupOnExit = true;
};
void InstallAddressEdit(const TAddressEditLink& link);
// The same link for onChosen and onExit: after a lookup that found an object.
void InstallAddressEdit(TAddressEditLink link, const std::function<void()>& onFound);

// Lets the quick entry look up the objects of the open project (the global
// project object). The start-up wiring calls it once.
void ConnectQuickEntryToProject();

} // namespace qz
