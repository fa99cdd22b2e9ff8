#pragma once
// The bus-tool import dialog: the group-address printout (*.txt, keywords of
// dat\import.txt) or the OPC export (*.esf, types of dat\importopc.txt).
#include "editors/objects/objectsmodel.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace qz {

class TFImport : public QDialog {
public:
    explicit TFImport(QWidget* owner = nullptr);

    void SetupTextImport();
    void SetupOpcImport();
    int Imported() const { return imported_; }
    void btnOkClick();
    void btnFileClick();
    void ImportGroupList();
    void ImportOpc();

    QLineEdit* editFile;
    QPushButton *btnFile, *btnOk, *btnCancel, *btnHelp;
    QComboBox* cbLanguage;
    QCheckBox *cbCentral, *cbEmpty, *cbSync;
    QProgressBar* pgBar;
    QLabel *lblFilename, *lblLanguage, *lblCentral, *lblEmpty, *lblSync;

private:
    bool readTables();
    void setOptionsEnabled(bool on);
    void showProgress(int pos, int range);

    int mode_ = 1;
    std::vector<TImportLanguage> languages_;
    std::vector<TOpcItem> opcTypes_;
    int imported_ = 0;
};

} // namespace qz
