#pragma once
// The client design picker: lists the designs below designs/ in the program
// folder (one folder each, holding client.qzc) by name and description.
#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace qz {

struct TDesignInfo {
    std::string name, description;
};

// Reads name and description from a design file: the first line must be
// exactly "!QZCLIENT", then the first record of type 1. 1 found, 0 not a
// usable design, -1 the file could not be read.
int ReadDesignInfo(const std::string& file, TDesignInfo& info);

struct TDesignRow {
    std::string name, description, file, folder;
};
struct TDesignScan {
    std::vector<TDesignRow> rows; // sorted by name, same names in folder order
    int unreadable = 0;           // design files that exist but cannot be read
};
// The designs in the folders below root.
TDesignScan ScanDesignFolder(const std::string& root);

class TFChooseClient : public QDialog {
    Q_OBJECT
public:
    explicit TFChooseClient(QWidget* owner = nullptr);

    QLabel* lblCaption;
    QTreeWidget* lvClients;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPushButton* btnHelp;

    // Clears the result and fills the list. A design file that exists but
    // cannot be read is left out and counted, the others are still listed.
    void ScanDesigns();
    int UnreadableCount() const { return unreadable_; }

    bool Chosen() const { return chosen_; }
    // file, folder, name, description of the chosen row.
    std::vector<std::string> Result() const { return {file_, folder_, name_, description_}; }

    void lvClientsClick();
    // withMessage: OK reports a missing choice, a double-click does not.
    void Accept(bool withMessage);

private:
    bool chosen_ = false;
    int unreadable_ = 0;
    std::string name_, description_, file_, folder_;
};

// Shows the picker; true with texts = {file, folder, name, description}
// when a design was chosen.
bool RunChooseClient(QWidget* owner, std::vector<std::string>& texts);

} // namespace qz
