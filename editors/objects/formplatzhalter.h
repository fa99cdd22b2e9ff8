#pragma once
// The small picker of a placeholder, a byte code 0-255 or one of the
// project's clients, from a table of the language texts (or the client
// list). The set-up chooses the mode; editSel holds the value to return.
#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace qz {

class TFTxtFormat : public QDialog {
public:
    explicit TFTxtFormat(QWidget* owner = nullptr);

    void SetupPlaceholders() { setup(1); }
    void SetupHexFormats() { setup(2); }
    void SetupProjectClients() { setup(3); }
    int GetSelectedIndex() const;
    bool Chosen() const { return chosen_; }
    int Mode() const { return mode_; }
    // What the picker returns: the placeholder, the code as decimal text or
    // the client's design name.
    std::string Selection() const;

    void btnOkClick();

    QLabel *lblTop, *lblSel;
    QTreeWidget* lvData;
    QLineEdit* editSel;
    QPushButton *btnOk, *btnCancel, *btnHelp;

private:
    void setup(int mode);
    void lvDataChange();

    int mode_ = 1;
    bool chosen_ = false;
};

// What a byte code chosen in mode 2 becomes inside a fixed text: "\x" and
// two upper-case hex digits ("255" -> "\xFF"); "" for no code 0-255.
std::string HexCodeEscape(const std::string& decimal);

// One row of a table text: cells split at the character 0xA7 (at most three).
std::vector<std::string> SplitTableRow(const std::string& row);

} // namespace qz
