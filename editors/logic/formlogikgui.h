#pragma once
// The graphical logic editor: the page tree, the element library and the
// open page, drawn and edited through the page model. Every change goes into
// the project lines at once.
#include "core/ids/qz2item.h"
#include "editors/logic/model/logiccanvas.h"
#include "editors/logic/model/logicpage.h"
#include "editors/logic/model/logicservices.h"
#include "forms/editorregistry.h"

#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollArea;
class QSplitter;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz {

class TLogicView;

// The element library's node data (kind 1 block with catalogue index,
// 2 input box, 3 output box, 4 text, 5 import).
struct TToolWinItem {
    int Kind = 0;
    int Value = 0;
};
inline constexpr int kToolWinKindRole = Qt::UserRole + 0x61;
inline constexpr int kToolWinValueRole = Qt::UserRole + 0x62;

class TFLogikGui : public QDialog, public TLogicServices {
public:
    explicit TFLogikGui(QWidget* owner = nullptr);
    ~TFLogikGui() override;

    void Setup(int pageId);
    bool OpenPage(QTreeWidgetItem* node);
    void UpdateToolbar();

    // Work that other windows do for this one. Unset, each says
    // "msg.not_built"; the wiring points them at those windows.
    static std::function<void(TFLogikGui&)> OnExport, OnExportLib, OnImport, OnConvert, OnPreview, OnPrint;

    // --- New elements (the placing point: mouse-down point while
    // place-at-point is set, else the scroll position plus 10).
    void AddBlock(int catalogueIndex);
    int AddInputBoxLine(int id, int pageId, const std::string& caption, int x, int y);
    int AddOutputBoxLine(int id, int pageId, const std::string& caption, int x, int y);
    void mnuInputBoxClick();
    void mnuOutputBoxNewClick();
    void mnuTextClick();
    void BuildBlockMenu();
    void BuildNewItemMenu();
    void BuildElementTree();
    int GetBlockIconIndex(int iconId);
    // A drop of a library node at page point (x, y); false when refused.
    bool DropElement(const QTreeWidgetItem* node, int x, int y);

    // --- Page tree -----------------------------------------------------------------
    void tbNewClick();
    void tbPageClick();
    void tbDeleteClick();

    // --- Drawing area ------------------------------------------------------------------
    void imgEditMouseDown(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void imgEditMouseMove(int x, int y, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);
    void imgEditMouseUp(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint global);
    void imgEditDblClick();
    // The drawing area's keys: DrawAreaKey says whether its key table gives
    // the key (with these modifiers) an action; HandleKey runs it.
    static bool DrawAreaKey(int key, Qt::KeyboardModifiers mods);
    bool HandleKey(int key, bool ctrl);
    QMenu* PopupForCode(int code);

    // --- Commands ------------------------------------------------------------------------
    void mnuItemPropertyClick();
    void mnuIBoxPropertyClick();
    void mnuPasteInClick(bool fromMenu);
    void mnuItemDeleteClick();
    void mnuFontClick();
    void SetTreeMode(int mode);
    void SetPreviewScale(int percent);
    void FillOutMoveMenu();
    void FillInMoveMenu();

    // --- TLogicServices: the model's pickers and dialogs ----------------------------------------
    bool AskInput(int kind, const std::string& caption, const std::string& message, const std::string& initial,
                  std::string& result, int maxLength, bool allowEmpty) override;
    int PickCommObject(int id) override;
    bool PickLogicConnectionTarget(int& pageId, int& rowId) override;
    std::string EditLogicOutput(int lineIndex) override;
    void ShowUses(int id, int lineIndex) override;

    // Runs fn on a canvas over the page picture, then shows the picture.
    void WithCanvas(const std::function<void(LogicCanvas&)>& fn);
    // Draws what the page still owes within r of the picture.
    void PaintExposed(const QRect& r);
    // The part of the page the scroll box shows.
    QRect visibleRect() const;
    void ReloadPage(std::vector<int>* reselect);
    void ShowNotBuilt();

    // Controls
    QMenuBar* menuBar;
    QToolBar *tbDefault, *tbTool;
    QToolButton *tbClose, *tbNew, *tbDelete, *tbHelp, *tbConvert, *tbNewBox, *tbPage, *tbPrintBox, *tbAlign;
    QAction* sepConvert;
    QSplitter *splitMain, *splitTree;
    QWidget *pnLeft, *pnLib;
    QTreeWidget *tvData, *tvElements;
    QToolButton *sbResize, *sbClose;
    QScrollArea* ScrollBox1;
    QWidget* imgEdit; // the page picture (a TLogicView)
    QStatusBar* sb;
    QLabel* sbPos;
    QTimer* Timer1;
    // Runs the exact routing once moves rest: this long after the last
    // arrow key, or after the mouse release.
    QTimer* SettleTimer;
    static constexpr int kSettleAfterKeyMs = 300, kSettleAfterReleaseMs = 120;
    QMenu *pmNewItem, *mnuLogic, *pmItem, *pmInput, *pmOutput, *pmInputBox, *pmOutputBox, *pmInputNode, *pmTree,
        *pmAlign, *mnuInMoveTo, *mnuOutMoveTo, *mnuPreviewSet, *mnuShowTree;
    QAction *mnuInputBox, *mnuOutputBoxNew, *mnuText, *mnuImport, *mnuPasteIn, *mnuPreview, *mnuSizeGrid, *mnuFont,
        *mnuTreeOff, *mnuTreeMode1, *mnuTreeMode2, *mnuTreeMode3, *mnuClose, *mnuHelp1;
    QAction *mnuItemProperty, *mnuItemCut, *mnuItemCopy, *mnuItemDelete, *mnuGroup, *mnuUnGroup, *mnuItemHelp,
        *mnuItemExport, *mnuItemExportLib;
    QMenu *mnuItemAlign, *mnuIBoxAlign, *mnuOBoxAlign;
    QAction *mnuIBoxProperty, *mnuIBoxCObj, *mnuIBoxConn, *mnuIBoxCut, *mnuIBoxCopy, *mnuIBoxDelete, *mnuIBoxGroup,
        *mnuIBoxUnGroup, *mnuIBoxExport, *mnuIBoxExportLib;
    QAction *mnuOBoxProperty, *mnuOBoxNewOut, *mnuOBoxNewCObj, *mnuOBoxNewConn, *mnuOBoxCut, *mnuOBoxCopy,
        *mnuOBoxDelete, *mnuOBoxGroup, *mnuOBoxUngroup, *mnuOBoxExport, *mnuOBoxExportLib;
    QAction *mnuInitVal, *mnuInConnect, *mnuInClear, *mnuInAllNeg, *mnuInNoNeg, *mnuInProperty, *mnuInChgCObj,
        *mnuInMoveUp, *mnuInMoveDown, *mnuInDelete;
    QAction *mnuOutConnect, *mnuOutClear, *mnuOutProperty, *mnuOutMoveUp, *mnuOutMoveDown, *mnuOutDelete;
    QAction *mnuNegConn, *mnuDelConn;
    QAction *mnuCut, *mnuCopy, *mnuPaste, *mnuDuplicate, *mnuDelete, *mnuUsed, *mnuNewFolder, *mnuRenameFolder,
        *mnuNewItem;
    std::vector<QAction*> mnuPrev; // 80 .. 20

    // State
    std::unique_ptr<TGuiDrawItems> Model;
    QImage Picture;
    int PageLineIndex = -1, PageID = 0, PictureWidth = -1, PictureHeight = -1;
    TTreeClipItem TreeClip;
    TFontSettings Font;
    int PreviewScale = 50;
    int TreeMode = 2;
    bool PlaceAtPoint = false, IgnoreNextPress = false;
    int AutoScroll = 0;
    int LastBlock = -1;
    int FixedNewItems = 0;
    int LibShare = 25;
    QMenu* LastPopup = nullptr;
    std::vector<std::pair<int, int>> IconCache; // icon ID -> image index
    std::vector<QIcon> LibIcons;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildControls();
    void connectAll();
    QAction* action(const char* name);
    QMenu* menu(const char* name, QWidget* parent);
    void placingPoint(int& x, int& y);
    void newBox(bool input);
    void afterAddItem(std::unique_ptr<TGuiDrawItem> item);
    void treeChange();
    void treePopup();
    void scrollTick();
    void libResize();
    QPoint scrollPos() const;
    int visibleRight() const;
    void askDelete(const char* key, const std::function<void(LogicCanvas&)>& fn);
    void alignSelected(int side, bool toCurrent);
    void fillMoveMenu(QMenu* m, int kind, int exclude, bool inputRow);

    std::string msgIb_, msgIbMsg_, msgOb_, msgObMsg_, msgIbText_, msgObText_, msgLastAction_;
    TQtTextMetrics metrics_;
    int lastCode_ = 0;
    bool building_ = false;
};

// The module's registration: the window ("TFLogikGui") and the connection
// target picker ("TFLogikGuiKonn") go into the launcher registry through
// reg; askInput is the shell's general input box.
using TLogicInputAsker = std::function<bool(int kind, QWidget* owner, const std::string& caption,
                                            const std::string& message, const std::string& initial,
                                            std::string& result, int maxLength, bool allowEmpty)>;
void RegisterLogicModule(const std::function<void(TFormName, TEditorRunner)>& reg, TLogicInputAsker askInput);
// Points the window's export, import, convert, overview and print entries
// at the units that do them.
void ConnectLogicGuiTools();
// The window on a page (0: the one open last), shown modally.
void RunGraphicalLogicEditor(QWidget* owner, int pageId);

} // namespace qz
