#pragma once
// The designer window: one tab per client design, the page tree of that
// design with its folders, the element library's panel below it, and the
// open page on the canvas. Every change goes into the project at once.
#include "core/ids/qz2item.h"
#include "editors/visu/visumodel.h"

#include <QDialog>
#include <QImage>
#include <QRegion>
#include <array>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollArea;
class QSplitter;
class QStatusBar;
class QTabBar;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class QHBoxLayout;

namespace qz {

class TQz2Line;

class TFVisu : public QDialog {
public:
    // The drag format of a library look (a drag from the library's tree
    // carries its own).
    static constexpr const char* kLookMime = "application/x-qz-visulook";
    static constexpr int kDesigns = 5;
    explicit TFVisu(QWidget* owner = nullptr);
    ~TFVisu() override;

    void Setup(int pageId, int designIndex);
    void OpenDesign(int designIndex);
    void OpenPage(int lineIndex);
    void UpdateControls();
    // Draws the page model's picture with its overlay onto the canvas.
    void ShowCanvas();
    // The same where it changed: what the model repainted since, and the
    // overlay's changed region (the old and new places of its frames).
    void ShowCanvasChanged(const QRegion& overlay);

    // --- Handlers ---
    void tabVisuChange(int index);
    void tvDataChange();
    void PopupTreePopup();
    void tbNewClick();
    void tbDeleteClick();
    void tbDetailClick();
    void mnuCutClick();
    void mnuCopyClick();
    void mnuPasteClick();
    void mnuDuplicateClick();
    void mnuUsedClick();
    void mnuSaveAsTemplateClick();
    void mnuNewFolderClick();
    void mnuRenameFolderClick();
    void mnuConvertClick();
    void SetToolbar(int position);   // 0 hidden, 1 top, 2 bottom
    void SetObjectbar(int position); // 0 hidden, 1 left, 2 right
    void mnuShowRasterClick();
    void mnuRasterSizeClick();
    void mnuTreeElementsClick();
    void sbResizeClick();
    void splitTVMoved();
    void ApplyRaster();
    void BuildTemplateMenu();
    void RefreshTemplateCaptions();
    void TemplateMenuClick(int tag);
    void NewPageFromTemplate(int templateLineIndex);

    // --- State for the launcher and the tests ---
    int CurrentDesign() const { return design_; }
    const std::string& ClientName() const { return client_; }
    int RememberedPage(int designIndex) const;
    const TPageRect& PageSize() const { return pageSize_; }
    TQz2Visu& Model() { return *visu_; }
    const QImage& CanvasImage() const { return shown_; }
    const TTreeClipItem& TreeClipboard() const { return clip_; }
    bool Active() const { return active_; }
    int PanelPercent() const { return percent_; }

    QMenuBar* menuBar;
    QMenu *miFile, *mnuView, *miHelp1, *mnuToolbar, *mnuObjectbar, *PopupTree, *miNewFromTemp;
    QAction *mnuClose, *mnuConvert, *mnuTreeElements, *mnuToolbarOff, *mnuToolbarTop, *mnuToolbarBottom,
        *mnuObjectbarOff, *mnuObjectbarLeft, *mnuObjectbarRight, *mnuShowRaster, *mnuRasterSize, *mnuHelp1;
    QAction *mnuCut, *mnuCopy, *mnuPaste, *mnuDuplicate, *mnuDelete, *mnuUsed, *mnuSaveAsTemplate, *mnuNewFolder,
        *mnuRenameFolder, *mnuNewPage;
    QToolBar* tbTop;
    QToolButton *tbClose, *tbNew, *tbDelete, *tbHelp;
    QTabBar* tabVisu;
    QWidget *pnLeft, *pnElements, *pnElementsCap, *pnElementsPrev, *pnEditor;
    QSplitter *splitTV, *splitData;
    QTreeWidget *tvData, *tvElements;
    QToolButton *sbResize, *sbClose;
    QLabel *lblPrevText, *imgPrev;
    QToolBar *tbToolBar, *tbObjectBar;
    QComboBox* cbVisuItems;
    QToolButton *tbEditItem, *tbUndo, *tbAlign1, *tbAlign2, *tbAlign3, *tbAlign4, *tbSize1, *tbSize2, *tbSize3,
        *tbDetail;
    QToolButton *tbDsDefault, *tbDsIcon, *tbDsText, *tbDsCamera, *tbDsBox, *tbDsImport;
    QScrollArea* ScrollBox1;
    QLabel* imgEdit;
    // Canvas popup: the element package entries.
    QMenu *popItem, *miExport, *miNewItem;
    QAction *mnuExportItemsWithSym, *mnuExportItems, *mnuExportGlobalLib, *mnuImportItems;
    // kind 1 over an element, 2 over empty canvas.
    void popItemPopup(int kind);
    void ExportItems(bool toLibrary, bool withLooks);
    // At the last mouse-down point, or where the elements were when exported.
    void ImportItems(bool storedOrigin);
    QStatusBar* StatusBar;

    // --- Canvas editing ---
    void tbDsClick(int tool); // 1 select, 2 symbol, 3 text, 4 box, 5 camera picture
    void imgEditMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void imgEditMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
    void imgEditMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void imgEditDblClick();
    // True when the key was the canvas's.
    bool ApplicationEvents1ShortCut(int key, Qt::KeyboardModifiers shift);
    void SelectElement(TQz2VisuItem* element, bool toggle);
    void ReloadPage(int elementId);
    void FillElementCombo(int elementId);
    void SelectComboElement(int elementId);
    void cbVisuItemsChange();
    // w = -1: the default size. Each returns the new ID, 0 when cancelled.
    int NewSymbolElement(int x, int y, int w, int h);
    int NewTextElement(int x, int y, int w, int h, int dynTextId);
    int NewBoxElement(int x, int y, int w, int h, int dynBoxId);
    int NewCameraElement(int x, int y, int w = -1, int h = -1);
    void EditCurrentElement();
    void DeleteElementLine(int lineIndex, bool mark);
    void PushUndo(int lineIndex);
    void PushUndoLine(int lineIndex, const std::string& oldText);
    void tbUndoClick();
    void ClearUndo();
    visu::TVisuUndo& UndoList() { return *undo_; }
    int Tool() const { return tool_; }
    int DragState() const { return dragState_; }
    int ResizeHandle() const { return handle_; }
    bool Moved() const { return moved_; }
    int CurrentElementId() const { return currentElementId_; }
    QPoint MouseDownPoint() const { return mouseDown_; }

    // --- Canvas commands ---
    QMenu *miZOrder, *miAlign, *miSizeItem, *miFormat, *miAlignText;
    QAction *mnuCutItem, *mnuCopyItem, *mnuPasteItem, *mnuDuplicateItem, *mnuDeleteItem, *mnuGotoPage, *mnuDetail,
        *mnuGroup, *mnuUngroup, *mnuZOrder1, *mnuZOrder2, *mnuZOrder3, *mnuZOrder4, *mnuAlign1, *mnuAlign2,
        *mnuAlign3, *mnuAlign4, *mnuSizeItem1, *mnuSizeItem2, *mnuSizeItem3, *mnuHCenter, *mnuVCenter, *mnuFont,
        *mnuBgCol, *mnuBgColTrans, *mnuFgCol, *mnuALeft, *mnuACenter, *mnuARight, *mnuBorder, *mnuUserGrp,
        *mnuStatIcon, *mnuDynIcon, *mnuDynText, *mnuDynBox, *mnuNewText, *mnuNewIcon, *mnuNewBox, *mnuNewCam;
    int PopupKind() const { return popupKind_; }
    void mnuCutItemClick(int tag); // 1 cut, 2 copy
    // fromMenu: placed at the mouse-down point, else by (5, 5) on the page copied.
    void mnuPasteItemClick(bool fromMenu);
    void mnuDuplicateItemClick();
    void mnuDeleteItemClick();
    void mnuGotoPageClick();
    void mnuZOrderAllClick(int tag); // 1 to the top, 2 to the bottom
    void mnuZOrderOneClick(int tag);
    void mnuAlignClick(int tag);
    void mnuSizeItemClick(int tag);
    void mnuHCenterClick();
    void mnuVCenterClick();
    void mnuFontClick();
    void mnuBgColClick();
    void mnuBgColTransClick();
    void mnuFgColClick();
    void mnuALeftClick(int tag);
    void mnuBorderClick();
    void mnuUserGrpClick();
    void mnuStatIconClick();
    void mnuDynIconClick();
    void mnuDynTextClick();
    void mnuDynBoxClick();
    void mnuGroupClick();
    void mnuUngroupClick();
    void mnuDetailClick();
    const std::vector<int>& ElementClipboard() const { return elementClip_; }
    int ElementClipboardMode() const { return elementClipMode_; }

    // --- Element library ---
    QMenu* popElements;
    QAction *mnuEditSym, *mnuEditDynSym, *mnuEditDynText, *mnuEditDynBox, *mnuRefresh;
    void BuildLibraryRoot();
    void AddLibraryLook(int lineType, int lineIndex);
    void mnuRefreshClick();
    void tvElementsChange();
    // A drop of the library's chosen look at the point; false when it made nothing.
    bool imgEditDragDrop(int x, int y);
    bool LibraryDragAccepted() const;
    int AddIconFromLibrary(bool dynamic, int x, int y, int lookId);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* currentNode() const;
    void dropParkedTrees();
    bool parkedTreeHolds(QTreeWidgetItem* root) const;
    int leftHeight() const;
    int panelHeight() const;
    void setPanelHeight(int height);
    void setStatus(const std::string& text);
    void showElementCount();
    void clearCanvas();
    QPoint mouseDown_;
    // The page dialog on a line: the built line, empty when cancelled.
    std::string runPageDialog(int lineIndex, QTreeWidgetItem* node);
    // A page node for the line below folder; field 4 becomes its path.
    QTreeWidgetItem* addPageNode(QTreeWidgetItem* folder, TQz2Line& line, int lineIndex);

    std::unique_ptr<visu::TVisuUndo> undo_;
    std::unique_ptr<TQz2Visu> visu_;
    int design_ = 0;
    std::string client_;
    TPageRect pageSize_;
    std::array<int, kDesigns> remembered_{};
    int currentElementId_ = 0;
    int currentElementIndex_ = -1;
    int tool_ = 1;
    int dragState_ = 0;
    bool ignoreMouseDown_ = false;
    TTreeClipItem clip_;
    // Element IDs: a reorder or delete between Copy and Paste cannot make
    // Paste take another element's line.
    std::vector<int> elementClip_;
    int elementClipMode_ = 0;
    QPoint clipReference_;
    int clipSourcePage_ = 0;
    int handle_ = 0;
    bool moved_ = false;
    int popupKind_ = 2;
    // Adds the line, opens the element dialog on it and stores what it gives,
    // or removes the line again when it was cancelled.
    int newElement(const std::string& line, const char* setup, bool mark = false);
    void buildCanvasMenus();
    void connectCanvas();
    void libraryAddPath(QTreeWidgetItem* group, int lineType, int lineIndex, int image);
    void showCanvasStatus();
    std::vector<std::string> comboList_;
    std::string msgLoad_, msgMousePos_, msgSelItem_, msgMouseDown2_;
    bool active_ = false;
    bool opening_ = false;
    int percent_ = 40;
    QImage shown_;
    // The page trees of the designs not shown, taken out of tvData whole
    // (owned here), so a tab switch back does not read the lines again.
    std::array<QTreeWidgetItem*, kDesigns> parked_{};
    int shownTree_ = -1;
    QVBoxLayout* editorLayout_ = nullptr;
    QHBoxLayout* canvasLayout_ = nullptr;
};

} // namespace qz
