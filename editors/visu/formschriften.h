#pragma once
// The font editor: the fonts (17501) of one client in a folder tree, each
// with its font for the client viewer and for HTML pages; as editor or, with
// tbOk shown, as picker.
#include "core/ids/qz2item.h"
#include "editors/visu/editorframe.h"

#include <QDialog>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz {

class TFSchriften : public QDialog {
public:
    explicit TFSchriften(QWidget* owner = nullptr);
    ~TFSchriften() override;

    void Setup(int fontId, int designIndex);
    int GetSelectedId() const { return fontId_; }
    bool Confirmed() const { return confirmed_; }

    void FillFontNames();
    void LoadFont(int lineIndex);
    void StoreFont();
    void tbNewClick();
    void DeleteFont();
    void UpdateButtons();
    void PopupMenuUpdate();
    void tbOkClick();

    QToolButton *tbOk, *tbClose, *tbNew, *tbDelete, *tbHelp;
    QTreeWidget* tvData;
    QTabWidget* pcData;
    QWidget* tsData;
    QLineEdit *editCaption, *editClientFSize, *editHtmlFSize;
    QComboBox *cboClientFName, *cboHtmlFName;
    QCheckBox *cbClientFBold, *cbHtmlFBold;
    QLabel *lblCaption, *lblClientFont, *lblClientFName, *lblClientFSize, *lblClientFBold, *lblHtmlFont,
        *lblHtmlFName, *lblHtmlFSize, *lblHtmlFBold;
    QAction *mnuClose, *mnuHelp1;
    // The tree commands: cut, copy, paste, ... new item.
    visu::TTreeMenu menu;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tvDataChange();
    void setTabActive(bool active);

    int designIndex_ = 0;
    std::string client_;
    QTreeWidgetItem* current_ = nullptr;
    int fontId_ = -1;
    bool loading_ = false;
    bool focusAfterNew_ = false;
    TTreeClipItem clip_;
    bool confirmed_ = false;
};

} // namespace qz
