#pragma once
// The login dialog, the server list, the entry editor and the connecting
// window. Texts are built in (German).
#include "client/clientpara.h"
#include "client/session.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qz::client {

class Tfpara : public QDialog {
    Q_OBJECT
public:
    explicit Tfpara(QWidget* parent = nullptr);
    // "|ID1|ID2|" of the other entries, upper case.
    std::string TakenIds;
    void setEntry(const TClientPara& e);
    TClientPara entry() const;
    void clearFields();
    void setOptik();
    void pbOkClick();
    void pbEscClick() { reject(); }

    QLineEdit *dfID, *dfBez, *dfIP, *dfPort, *dfPortal, *dfName, *dfClient, *dfRefresh;
    QCheckBox *cbPortal, *cbQZCache;
    QLabel *lblIP, *lblPortal, *lblName;
    QPushButton *pbOk, *pbEsc;
};

class Tflist : public QDialog {
    Q_OBJECT
public:
    Tflist(std::string entryFile, Tfpara& editor, QWidget* parent = nullptr);
    void FormShow();   // changed flag off, LoadDat, first item selected
    void LoadDat();
    bool SaveDat();
    void pbNeuClick();
    void DoChange();
    void pbDeleteClick();
    void pbBackClick();
    const TEntryFile& file() const { return file_; }
    bool changed() const { return changed_; }

    QListWidget* lbClients;
    QPushButton *pbNeu, *pbChange, *pbDelete, *pbBack;

private:
    int indexOfChosen() const;
    std::string path_;
    Tfpara& editor_;
    TEntryFile file_;
    bool changed_ = false;
};

class TfLogin : public QDialog {
    Q_OBJECT
public:
    TfLogin(std::string workFolder, Tflist& list, QWidget* parent = nullptr);
    void FormShow();
    void LoadDat();
    // The command-line login: true when an entry with that ID exists.
    bool LoginPassiv(const std::string& id, const std::string& user, const std::string& password);
    void pbLoginClick();
    void pbAbbruchClick() { reject(); }
    void pbServerClick();

    // The result.
    TLoginChoice Choice;
    bool Found = false;
    int Remember = 0;

    QComboBox* lbLarivo;
    QLineEdit *dfUser, *dfPassword;
    QCheckBox* cbRemanent;
    QPushButton *pbLogin, *pbAbbruch, *pbServer;

    std::string entryFile() const { return work_ + "qzcl1.ini"; }
    std::string memoryFile() const { return work_ + "qzcl2.ini"; }

private:
    std::string work_;
    Tflist& list_;
    std::vector<TClientPara> entries_;
};

class TfHello : public QDialog {
    Q_OBJECT
public:
    explicit TfHello(QWidget* parent = nullptr);
};

} // namespace qz::client
