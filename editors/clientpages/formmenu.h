#pragma once
// The menu editor: the clients' menu as a tree of items (pages and the
// twelve other page kinds), the selected item's texts, icons, sources, user
// groups, commands and the page of its kind. Every change is stored at once.
#include "core/menu/menuline.h"
#include "editors/clientpages/itemtree.h"

#include <QImage>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;

namespace qz {

class TFMenu : public TItemTreeEditor {
public:
    explicit TFMenu(QWidget* owner = nullptr);

    void Setup(int id);
    // The held item (for tests and the store).
    const menu::TMenuItem& Held() const { return item_; }
    void Store();
    int ShownSlot() const;

    // Texts page: the kind and caption, the sources, the per-client texts.
    QWidget *tsTxt, *tsUser, *tsCmd;
    QWidget *pnTop, *pnObj, *pnText;
    QLabel *pnPageTyp, *imgTyp;
    QLineEdit *editCaption, *editText1, *editZeile2S, *editZeile2D, *editZeileIcon, *editTitel1, *editTitel2S,
        *editTitel2D, *edittitelIcon, *editTextSrc, *editIconSrc;
    QPushButton *btnSetText, *btnZeile2D, *btnTitel2D, *btnZeileText, *btnZeileIcon, *btnTitelText, *btnTitelIcon,
        *btnChooseIcon, *btnChooseTitelIcon, *btnTextSrc, *btnDelTxtSrc, *btnIconSrc, *btnDelIcoSrc;
    QPushButton *sbLine1, *sbLine2, *sbTitel1, *sbTitel2;
    // Icon previews and their zoom buttons (shown for pictures larger than the box).
    QLabel *imgZeileIcon, *imgTitelIcon;
    QPushButton *sbZoom1, *sbZoom2;
    QTabBar* tabClient;
    QGroupBox *gbData, *gbTitle;
    QComboBox *cbTextSrc, *cbIconSrc;
    QLabel *lblTextSrc, *lblIconSrc;
    // User groups and commands
    QListWidget* clbUserGrp;
    QPushButton *btnAllGrp, *btnNoGrp;
    QTreeWidget* lvCmd;
    QPushButton *btnAddCmd, *btnEditCmd, *btnDelCmd;
    // Kind pages
    QWidget *tsTimer, *tsVal, *tsFT, *tsVac, *tsCam, *tsGraphA, *tsCamA, *tsMsg, *tsTimerEx;
    QLineEdit *editTimer, *editVac, *editCamArchiv, *editMsgArchive, *editTimerEx;
    QPushButton *btnTimer, *btnVac, *btnCamArchiv, *btnMsgArchive, *btnTimerEx;
    QLineEdit *editKObjWert, *editFastCObj, *editValMin, *editValMax, *editValUnit, *editValKomma;
    QPushButton* btnKObjWert;
    QComboBox* cbMonth;
    QLineEdit* editCamera;
    QPushButton* btnCamera;
    QTabBar* tabCamClient;
    QCheckBox* cbCamStream;
    std::array<QLineEdit*, 5> editCamSym{}, editCamCmd{};
    std::array<QPushButton*, 5> btnCamSym{}, btnCamCmd{}, btnDelCmdCam{};
    QLineEdit* editGraphArchivID;
    QPushButton* btnGraphArchiv;
    QComboBox *cbGraphTyp, *cbGraphZeit;
    QLineEdit* editGraphZeit;
    std::array<QComboBox*, 4> cbLineTyp{}, cbLine{};
    QCheckBox *cbGaMinMaxY, *cbGAPoints, *cbGARaster;
    QLineEdit *editGaMinY, *editGaMaxY, *editGASteps;
    QTabBar* tabGraphClient;
    std::array<QLineEdit*, 7> editGa{};   // title, X, Y, lines 1-4
    std::array<QPushButton*, 7> sbGa{};
    QPushButton *sbGAPoints, *sbGASteps;

protected:
    // The twin on other line types (the query pages); its item is held in
    // the menu layout.
    TFMenu(const TItemTreeTypes& types, int commandType, int cameraCommandType, QWidget* owner);
    // The held item from the stored line, and the stored line from it.
    virtual menu::TMenuItem ReadItem(const std::string& line) const;
    virtual std::string ItemLine(const menu::TMenuItem& item) const;
    // Whether the command list tab is shown for an item of the kind.
    virtual bool ShowsCommands(int kind) const;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void LoadItem(const TQz2Item& item) override;
    void ShowNoItem() override;
    std::string NewItemLine(int kind, int parentId, int mask, int& newId) override;
    void FocusCaption() override;
    void ExportItem(int mode) override;
    void ImportPackage() override;
    void PreviewPage() override;

private:
    void buildTextsPage();
    void buildUserAndCommandPages();
    void buildKindPages();
    void showRecord();
    void showIcon(QLabel* preview, QPushButton* zoom, QImage& picture, int iconId, bool dynamic);
    void zoom(const QImage& picture);
    void showSources();
    void showCamSlot();
    void showGraphSlot();
    void fillCommands();
    void fillGraphLines();
    void graphEnabling();
    void setPerClient(QPushButton* same, int subField, const QString& text);
    void sameClicked(QPushButton* same, QLineEdit* edit, int subField);
    void pickLook(bool title);
    void pickIcon(bool title);
    void pickTextSource();
    void pickIconSource();
    void pickKindTarget(int kind);
    void takeOverLimits();
    void quickEntry();
    void cameraCommand(int button);
    void deleteCameraCommand(int button);
    void setGraphField(QPushButton* same, int (*field)(int), const std::string& value);
    int clientCount() const;

    int commandType_, cameraCommandType_;
    menu::TMenuItem item_;
    int lineIndex_ = -1;
    std::array<int, 5> camCommands_{-1, -1, -1, -1, -1};
    QImage linePicture_, titlePicture_;
};

// Runs the editor; with pick, tbOk is shown and a chosen page's ID returned
// in id (chosen tells whether OK closed it).
int RunMenuEditor(QWidget* owner, bool pick, int id, bool& chosen);
// Registers the client-page windows with the launchers.
void RegisterClientPagesModule();

} // namespace qz
