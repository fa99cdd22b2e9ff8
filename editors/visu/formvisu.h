#pragma once
// The designer window: one tab per client design, the page tree of that
// design with its folders, the element library's panel below it, and the
// open page on the canvas. Every change goes into the project at once.
#include "core/ids/qz2item.h"
#include "editors/visu/visumodel.h"

#include <QDialog>
#include <QImage>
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
    static constexpr int kDesigns = 5;
    explicit TFVisu(QWidget* owner = nullptr);
    ~TFVisu() override;

    void Setup(int pageId, int designIndex);
    void OpenDesign(int designIndex);
    void OpenPage(int lineIndex);
    void UpdateControls();
    // Draws the page model's picture with its overlay onto the canvas.
    void ShowCanvas();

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

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* currentNode() const;
    int leftHeight() const;
    int panelHeight() const;
    void setPanelHeight(int height);
    void setStatus(const std::string& text);
    void clearCanvas();
    QPoint mouseDown_;
    void fillElementCombo();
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
    std::vector<int> elementClip_;
    int elementClipMode_ = 0;
    std::vector<std::string> comboList_;
    std::string msgLoad_, msgMousePos_, msgSelItem_, msgMouseDown2_;
    bool active_ = false;
    bool opening_ = false;
    int percent_ = 40;
    QImage shown_;
    QVBoxLayout* editorLayout_ = nullptr;
    QHBoxLayout* canvasLayout_ = nullptr;
};

} // namespace qz
