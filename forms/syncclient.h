#pragma once
// The client sync dialog: after a client was added, offers the looks of one
// other client that the new client's design does not bring.
#include <QDialog>
#include <array>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace qz {

class TQz2SyncList;

class TFClientSync : public QDialog {
public:
    explicit TFClientSync(QWidget* owner = nullptr);

    struct ClientEntry {
        int position = -1;   // of the client line, from 0
        std::string name;
        std::string caption;
    };

    int Result = 0;          // 1 after btnImport
    int ClientCount = 0;
    std::array<ClientEntry, 5> ClientEntries{};
    const TQz2SyncList* Offer = nullptr; // not owned
    std::array<std::string, 5> KindWords{}; // by look kind 1-4

    // Appends the client of that client line; a sixth throws std::out_of_range.
    void AddClient(int position);
    // Selects the first client and fills the list; true when one is selected.
    bool Prepare();
    void FillItems(int index);
    std::string GetChosenClient() const;

    void btnImportClick();
    void btnCancelClick();
    void cbClientsChange(int index);

    QLabel* lblDesign;
    QLabel* lblData;
    QPushButton* btnImport;
    QPushButton* btnCancel;
    QComboBox* cbClients;
    QTreeWidget* lvItems;
};

// Lets the project object show this dialog for its take-over offer.
void InstallClientSyncDialog();

} // namespace qz
