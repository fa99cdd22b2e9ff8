#pragma once
// The preview options dialog: the client whose pages the HTML preview
// writes, and whether the site is packed into a zip file instead of being
// shown in the web browser; and the preview runs of the menu and user
// editors built on it.
#include <array>
#include <string>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qz {

class TFHtmlPreview : public QDialog {
public:
    explicit TFHtmlPreview(QWidget* owner = nullptr);
    ~TFHtmlPreview() override;

    void cbSaveAsZIPClick();
    void btnFilenameClick();
    void btnOkClick();

    bool Confirmed = false;
    int ClientIndex = 0;
    std::string ZipName;

    QLabel *lblClient, *lblSaveAsZIP, *lblFilename;
    QComboBox* cbClients;
    QCheckBox* cbSaveAsZIP;
    QLineEdit* editFilename;
    QPushButton *btnFilename, *btnHelp, *btnOk, *btnCancel;
};

// The preview of a menu page (from the menu editor).
void PreviewMenuPage(QWidget* owner, int menuId);
// The preview of a user's start page (from the user editor): start kind 0
// menu, 1 query, 2 visualisation page of the chosen client.
struct TUserStart {
    int menu = 0, query = 0, kind = 0;
    std::array<int, 5> visu{};
    std::string login;
};
void PreviewUserStart(QWidget* owner, const TUserStart& start);

} // namespace qz
