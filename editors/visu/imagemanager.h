#pragma once
// The image manager: the backgrounds (mode 1), the system icons (mode 2,
// read-only) or the icons (mode 3) of one client slot in a folder tree, with
// a preview, new pictures, rename, restore, delete, the paint program and,
// for icons, copies to other clients and icon packages. As editor or, with
// tbOk shown, as picker.
#include "core/ids/qz2item.h"

#include <QDialog>
#include <QIcon>
#include <QImage>
#include <functional>
#include <string>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz {

// What the new-image dialog answered.
struct TNewImageAnswer {
    std::string caption, uniqueId, fileName;
    int width = 0, height = 0, format = 0;
};
// The shell installs its launcher; without one the dialog is run directly.
using TNewImageAsk = std::function<bool(QWidget* owner, int kind, int designIndex, int source, int width, int height,
                                        TNewImageAnswer& out)>;
void SetNewImageAsker(TNewImageAsk ask);

class TFImage : public QDialog {
public:
    explicit TFImage(QWidget* owner = nullptr);
    ~TFImage() override;

    void SetupBackgrounds(bool readOnly, int designIndex, int id);
    void SetupSystemIcons(int designIndex);
    // maxWidth, maxHeight: the size of new icons, -1 for none.
    void SetupIcons(int designIndex, int id, int maxHeight, int maxWidth);
    int GetSelectedId() const { return selectedId_; }
    bool Confirmed() const { return chosen_; }
    int Mode() const { return mode_; }

    void FillImageTree(int lineType, const std::string& rootKey, int idToSelect);
    void NewEmptyPicture();
    void NewPictureFromFile();
    void DeletePicture();
    void RestorePicture();
    void OpenPaintProgram();
    // The application became active again: reload a picture that changed.
    void ApplicationActivated();
    void RefreshPreview();
    void CopyToClient(int slot); // -1: every other client
    void ExportIcons(bool selectedFolder);
    void ImportIcons();
    void PopupMenuUpdate();
    // The picture shown, as loaded (null when none).
    const QImage& Preview() const { return preview_; }
    const std::string& PicturePath() const { return picturePath_; }

    QToolButton *tbOk, *tbClose, *tbNew, *tbDelete, *tbHelp, *tbExtra;
    QTreeWidget* tvData;
    QWidget* pnDetail;
    QLineEdit* editCaption;
    QScrollArea* sbPreview;
    QLabel *imgPreview, *lblImgUniID, *lblImgSize, *lblImgFormat;
    QGroupBox* gbImgEdit;
    QPushButton *btnImgEdit, *btnImgClear;
    QMenu *mnuNew, *miExtra, *PopupMenu1, *mnuCopyTo;
    QAction *mnuNewImage, *mnuNewFromFile2, *mnuExport1, *mnuExport2, *mnuImport, *mnuClose, *mnuHelp1;
    QAction *mnuCut, *mnuCopy, *mnuPaste, *mnuDuplicate, *mnuDelete, *mnuUsed, *mnuNewFolder, *mnuRenameFolder,
        *mnuNewItem, *mnuNewFromFile, *mnuCopyToAction;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void commonSetup(int mode, int designIndex, const char* captionKey, bool readOnly);
    void select();
    void showPicture(const TQz2Item& item);
    void updateButtons();
    void storeCaption();
    bool addPictureLine(const std::string& caption, const std::string& key, const std::string& file,
                        const std::string& mime);
    void buildCopyToMenu();
    // The tree keeps picture indexes (root, folder, item); these are their icons.
    void showTreePicture(QTreeWidgetItem* node);
    void showTreePictures();
    int lineType() const;
    std::string folderName() const;
    std::string helpKey() const;
    std::string propertyKey() const;

    int mode_ = 3;
    bool readOnly_ = false;
    bool chosen_ = false;
    int selectedId_ = -1;
    QTreeWidgetItem* current_ = nullptr;
    int designIndex_ = 0;
    std::string client_;
    std::string picturePath_;
    int64_t pictureTime_ = -1;
    bool loading_ = false;
    bool newPicture_ = false;
    TTreeClipItem clip_;
    int maxHeight_ = -1, maxWidth_ = -1;
    bool menuOpened_[3] = {false, false, false};
    QImage preview_;
    QIcon treeIcons_[3];
    QMetaObject::Connection activation_;
};

} // namespace qz
