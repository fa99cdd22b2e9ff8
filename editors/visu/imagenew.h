#pragma once
// The new-image dialog: caption, unique ID and either a picture file to take
// over or the size and format of a new empty picture.
#include <QDialog>
#include <string>

class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QWidget;

namespace qz {

class TFImageNew : public QDialog {
public:
    explicit TFImageNew(QWidget* owner = nullptr);

    // kind 1 background, 2 icon; source 1 a new empty picture, 2 a file.
    void Setup(int kind, int designIndex, int heightPreset, int widthPreset, int source);
    bool Confirmed() const { return ok_; }
    std::string GetCaption() const;
    std::string GetUniqueId() const;
    std::string GetFileName() const;
    int GetWidth() const;
    int GetHeight() const;
    int GetFormat() const; // 1 GIF, 2 JPEG, 3 PNG
    // The size presets of the client: visu page, full page, button, navigation.
    void ApplyPreset(int n);
    void btnOkClick();

    QLineEdit *editCaption, *editUniqueID, *editFile, *editWidth, *editHeight;
    QWidget *pnFromFile, *pnNew;
    QPushButton *btnGetFile, *btnSize, *btnOk, *btnCancel, *btnHelp;
    QRadioButton *rbGif, *rbJpeg, *rbPng;
    QMenu* mnuSize;

private:
    int kind_ = 2, source_ = 1, designIndex_ = 0;
    std::string client_;
    bool ok_ = false;
};

} // namespace qz
