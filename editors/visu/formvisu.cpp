/*
 * Runs the page designer: a tab per client design, a tree of its pages, an element library and a
 * canvas. Control passes from Setup to OpenDesign to tvDataChange to OpenPage, which has the model
 * visu_ load and draw the page; ShowCanvas keeps the picture in shown_ for the canvas to paint.
 * While opening_ is set, tab and tree signals are ignored, and the step is taken once by a direct
 * call instead. remembered_ holds the page of each design and must be set before OpenPage. Pages
 * live in project lines, panel and grid settings in the application's settings.
 */
#include "editors/visu/formvisu.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/pagecopy.h"
#include "core/project/qz2project.h"
#include "editors/visu/editorframe.h"
#include "editors/visu/formvisuconvert.h"
#include "editors/visu/formvisupage.h"
#include "editors/visu/visulauncher.h"
#include "editors/visu/zjvisu.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/pickers.h"
#include "forms/projecttree.h"
#include "forms/templatelist.h"
#include "forms/styleicon.h"
#include "forms/treehelpers.h"
#include "forms/treepath.h"
#include "platform/format.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace qz {

namespace {

// The canvas: paints the designer's page picture itself, only as much as
// is exposed, so a change of a few rectangles is shown without handing
// the whole picture over again.
class TCanvasView : public QLabel {
public:
    // Holds a reference, not a copy: whatever the owner assigns to its image is what the next
    // paint shows, so no setter is needed, but the image has to exist whenever the view paints.
    TCanvasView(QWidget* parent, const QImage& image) : QLabel(parent), image_(image) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (image_.isNull())
            return;
        QPainter painter(this);
        // The exposed area can reach past the picture. Cutting it to the picture lets one
        // rectangle serve as both source and target.
        const QRect r = event->rect() & image_.rect();
        painter.drawImage(r.topLeft(), image_, r);
    }

private:
    const QImage& image_;
};

// Assistive tools see the canvas as the page's picture, as they did while
// it was a label holding the picture.
QAccessibleInterface* canvasAccessible(const QString&, QObject* object)
{
    // Qt asks this about other objects too, and a null answer leaves them to the remaining
    // factories. dynamic_cast is used because TCanvasView declares no Q_OBJECT for qobject_cast to
    // work with.
    if (auto* view = dynamic_cast<TCanvasView*>(object))
        return new QAccessibleWidget(view, QAccessible::Graphic);
    return nullptr;
}

QAction* action(QWidget* parent, const char* name) { return visu::NewMenuAction(parent, name); }
QToolButton* toolButton(QToolBar* bar, const char* name) { return AddToolButton(bar, name); }

std::string setting(std::string_view key, std::string_view def) { return App().Settings.ReadString(key, def); }
void storeSetting(std::string_view key, const std::string& value) { App().Settings.WriteString(key, value); }
void storeSetting(std::string_view key, int value) { storeSetting(key, std::to_string(value)); }

// To the nearest integer, halves to even.
int roundEven(double v) { return int(std::nearbyint(v)); }

QIcon stdIcon(QStyle::StandardPixmap which) { return StyleIcon(which); }

// The element lines of a page and the layer names go with it.
const std::vector<int> kPageSubFields{3, 3, 3, 3, 3};
// Runs parallel to kPageSubFields, one field number for each line type, so an added type needs its
// entry there as well.
const std::vector<int> kPageSubTypes{18002, 18005, 18006, 18007, 18011};

} // namespace

// Builds in an order that later steps rely on: widgets, texts and window position, then the undo
// list and the model, then the stored settings, some of which go into the model. The signals are
// connected last, so that setting up sets off no signal handlers.
TFVisu::TFVisu(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FVisu");
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    // --- Main menu ---
    menuBar = new QMenuBar(this);
    MarkControl(menuBar, "MainMenu1", CtrlKind::Other);
    miFile = menuBar->addMenu(QString());
    MarkControl(miFile->menuAction(), "miFile", CtrlKind::MenuItem);
    mnuConvert = action(this, "mnuConvert");
    mnuClose = action(this, "mnuClose");
    miFile->addAction(mnuConvert);
    miFile->addSeparator();
    miFile->addAction(mnuClose);
    mnuView = menuBar->addMenu(QString());
    MarkControl(mnuView->menuAction(), "mnuView", CtrlKind::MenuItem);
    mnuTreeElements = action(this, "mnuTreeElements");
    mnuTreeElements->setCheckable(true);
    mnuTreeElements->setShortcut(QKeySequence("Shift+F1"));
    mnuView->addAction(mnuTreeElements);
    mnuToolbar = mnuView->addMenu(QString());
    MarkControl(mnuToolbar->menuAction(), "mnuToolbar", CtrlKind::MenuItem);
    mnuToolbarOff = action(this, "mnuToolbarOff");
    mnuToolbarTop = action(this, "mnuToolbarTop");
    mnuToolbarBottom = action(this, "mnuToolbarBottom");
    mnuObjectbar = mnuView->addMenu(QString());
    MarkControl(mnuObjectbar->menuAction(), "mnuObjectbar", CtrlKind::MenuItem);
    mnuObjectbarOff = action(this, "mnuObjectbarOff");
    mnuObjectbarLeft = action(this, "mnuObjectbarLeft");
    mnuObjectbarRight = action(this, "mnuObjectbarRight");
    // An exclusive group makes the three entries of a bar behave like radio buttons; placeBar sets
    // the check that matches the position.
    for (auto [menu, group] : {std::pair{mnuToolbar, std::array{mnuToolbarOff, mnuToolbarTop, mnuToolbarBottom}},
                               std::pair{mnuObjectbar, std::array{mnuObjectbarOff, mnuObjectbarLeft, mnuObjectbarRight}}}) {
        auto* g = new QActionGroup(this);
        for (QAction* a : group) {
            a->setCheckable(true);
            g->addAction(a);
            menu->addAction(a);
        }
    }
    mnuShowRaster = action(this, "mnuShowRaster");
    mnuShowRaster->setCheckable(true);
    mnuRasterSize = action(this, "mnuRasterSize");
    mnuView->addSeparator();
    mnuView->addAction(mnuShowRaster);
    mnuView->addAction(mnuRasterSize);
    miHelp1 = menuBar->addMenu(QString());
    MarkControl(miHelp1->menuAction(), "miHelp1", CtrlKind::MenuItem);
    mnuHelp1 = action(this, "mnuHelp1");
    mnuHelp1->setShortcut(QKeySequence(Qt::Key_F1));
    miHelp1->addAction(mnuHelp1);
    for (QAction* a : {mnuConvert, mnuClose, mnuTreeElements, mnuShowRaster, mnuRasterSize, mnuHelp1})
        addAction(a);

    // --- Top tool bar ---
    tbTop = new QToolBar(this);
    MarkControl(tbTop, "tbTop", CtrlKind::Other);
    tbTop->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tbClose = toolButton(tbTop, "tbClose");
    tbTop->addSeparator();
    tbNew = toolButton(tbTop, "tbNew");
    tbDelete = toolButton(tbTop, "tbDelete");
    tbTop->addSeparator();
    tbHelp = toolButton(tbTop, "tbHelp");

    // --- Tabs, left panel ---
    tabVisu = NewControl<QTabBar>(this, "tabVisu", CtrlKind::Other);
    tabVisu->setExpanding(false);
    pnLeft = NewControl<QWidget>(this, "pnLeft", CtrlKind::Other);
    tvData = NewControl<QTreeWidget>(pnLeft, "tvData", CtrlKind::TreeView);
    tvData->setHeaderHidden(true);
    tvData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvData->setContextMenuPolicy(Qt::CustomContextMenu);
    tvData->installEventFilter(this);
    pnElements = NewControl<QWidget>(pnLeft, "pnElements", CtrlKind::Other);
    pnElementsCap = NewControl<QWidget>(pnElements, "pnElementsCap", CtrlKind::Other);
    sbResize = NewControl<QToolButton>(pnElementsCap, "sbResize", CtrlKind::SpeedButton);
    sbClose = NewControl<QToolButton>(pnElementsCap, "sbClose", CtrlKind::SpeedButton);
    sbResize->setIcon(stdIcon(QStyle::SP_TitleBarNormalButton));
    sbClose->setIcon(stdIcon(QStyle::SP_TitleBarCloseButton));
    tvElements = NewControl<QTreeWidget>(pnElements, "tvElements", CtrlKind::TreeView);
    tvElements->setHeaderHidden(true);
    pnElementsPrev = NewControl<QWidget>(pnElements, "pnElementsPrev", CtrlKind::Other);
    lblPrevText = NewControl<QLabel>(pnElementsPrev, "lblPrevText", CtrlKind::Other);
    imgPrev = NewControl<QLabel>(pnElementsPrev, "imgPrev", CtrlKind::Other);
    {
        auto* cap = new QHBoxLayout(pnElementsCap);
        cap->setContentsMargins(2, 0, 2, 0);
        cap->addStretch(1);
        cap->addWidget(sbResize);
        cap->addWidget(sbClose);
        auto* prev = new QVBoxLayout(pnElementsPrev);
        prev->setContentsMargins(2, 2, 2, 2);
        prev->addWidget(lblPrevText);
        prev->addWidget(imgPrev);
        auto* el = new QVBoxLayout(pnElements);
        el->setContentsMargins(0, 0, 0, 0);
        el->setSpacing(0);
        el->addWidget(pnElementsCap);
        el->addWidget(tvElements, 1);
        el->addWidget(pnElementsPrev);
    }
    splitTV = new QSplitter(Qt::Vertical, pnLeft);
    MarkControl(splitTV, "splitTV", CtrlKind::Other);
    splitTV->addWidget(tvData);
    splitTV->addWidget(pnElements);
    splitTV->setChildrenCollapsible(false);
    {
        auto* left = new QVBoxLayout(pnLeft);
        left->setContentsMargins(0, 0, 0, 0);
        left->addWidget(splitTV);
    }

    // --- Editor panel ---
    pnEditor = NewControl<QWidget>(this, "pnEditor", CtrlKind::Other);
    tbToolBar = new QToolBar(pnEditor);
    MarkControl(tbToolBar, "tbToolBar", CtrlKind::Other);
    tbToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    cbVisuItems = NewControl<QComboBox>(pnEditor, "cbVisuItems", CtrlKind::Other);
    cbVisuItems->setMinimumWidth(180);
    tbToolBar->addWidget(cbVisuItems);
    tbEditItem = toolButton(tbToolBar, "tbEditItem");
    tbUndo = toolButton(tbToolBar, "tbUndo");
    tbToolBar->addSeparator();
    tbAlign1 = toolButton(tbToolBar, "tbAlign1");
    tbAlign2 = toolButton(tbToolBar, "tbAlign2");
    tbAlign3 = toolButton(tbToolBar, "tbAlign3");
    tbAlign4 = toolButton(tbToolBar, "tbAlign4");
    tbToolBar->addSeparator();
    tbSize1 = toolButton(tbToolBar, "tbSize1");
    tbSize2 = toolButton(tbToolBar, "tbSize2");
    tbSize3 = toolButton(tbToolBar, "tbSize3");
    tbToolBar->addSeparator();
    tbDetail = toolButton(tbToolBar, "tbDetail");
    tbObjectBar = new QToolBar(pnEditor);
    MarkControl(tbObjectBar, "tbObjectBar", CtrlKind::Other);
    tbObjectBar->setOrientation(Qt::Vertical);
    tbObjectBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tbDsDefault = toolButton(tbObjectBar, "tbDsDefault");
    tbDsIcon = toolButton(tbObjectBar, "tbDsIcon");
    tbDsText = toolButton(tbObjectBar, "tbDsText");
    tbDsCamera = toolButton(tbObjectBar, "tbDsCamera");
    tbDsBox = toolButton(tbObjectBar, "tbDsBox");
    tbObjectBar->addSeparator();
    tbDsImport = toolButton(tbObjectBar, "tbDsImport");
    // These five are lasting tools, of which one stays pressed. tbDsImport is left out because it
    // does its work on the click.
    for (QToolButton* b : {tbDsDefault, tbDsIcon, tbDsText, tbDsCamera, tbDsBox}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
    }
    tbDsDefault->setChecked(true);
    ScrollBox1 = NewControl<QScrollArea>(pnEditor, "ScrollBox1", CtrlKind::Other);
    // A static initialiser runs once per process, so opening the designer again does not install a
    // second factory.
    static const bool accessible = (QAccessible::installFactory(canvasAccessible), true);
    (void)accessible;
    imgEdit = new TCanvasView(ScrollBox1, shown_);
    MarkControl(imgEdit, "imgEdit", CtrlKind::Other);
    imgEdit->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox1->setWidget(imgEdit);
    imgEdit->installEventFilter(this);
    imgEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    popItem = new QMenu(this);
    MarkControl(popItem, "popItem", CtrlKind::Other);
    miExport = popItem->addMenu(QString());
    MarkControl(miExport->menuAction(), "miExport", CtrlKind::MenuItem);
    mnuExportItemsWithSym = action(this, "mnuExportItemsWithSym");
    mnuExportItems = action(this, "mnuExportItems");
    mnuExportGlobalLib = action(this, "mnuExportGlobalLib");
    miExport->addAction(mnuExportItemsWithSym);
    miExport->addAction(mnuExportItems);
    miExport->addAction(mnuExportGlobalLib);
    miNewItem = popItem->addMenu(QString());
    MarkControl(miNewItem->menuAction(), "miNewItem", CtrlKind::MenuItem);
    mnuImportItems = action(this, "mnuImportItems");
    miNewItem->addAction(mnuImportItems);
    buildCanvasMenus();
    // Without tracking, moves would be reported only while a button is held.
    imgEdit->setMouseTracking(true);
    imgEdit->setAcceptDrops(true);
    // Right clicks then arrive as plain press and release events, which eventFilter passes on with
    // their button.
    imgEdit->setContextMenuPolicy(Qt::PreventContextMenu);
    // The canvas keys reach eventFilter through this panel or the scroll area, so the panel must
    // be able to hold the focus.
    pnEditor->setFocusPolicy(Qt::StrongFocus);
    pnEditor->installEventFilter(this);
    ScrollBox1->installEventFilter(this);
    // The element library: looks drag from the tree onto the canvas.
    tvElements->setDragEnabled(true);
    tvElements->setDragDropMode(QAbstractItemView::DragOnly);
    tvElements->setContextMenuPolicy(Qt::CustomContextMenu);
    popElements = new QMenu(this);
    MarkControl(popElements, "popElements", CtrlKind::Other);
    mnuEditSym = action(this, "mnuEditSym");
    mnuEditDynSym = action(this, "mnuEditDynSym");
    mnuEditDynText = action(this, "mnuEditDynText");
    mnuEditDynBox = action(this, "mnuEditDynBox");
    mnuRefresh = action(this, "mnuRefresh");
    popElements->addActions({mnuEditSym, mnuEditDynSym, mnuEditDynText, mnuEditDynBox});
    popElements->addSeparator();
    popElements->addAction(mnuRefresh);
    ScrollBox1->setBackgroundRole(QPalette::Dark);
    canvasLayout_ = new QHBoxLayout;
    canvasLayout_->setContentsMargins(0, 0, 0, 0);
    canvasLayout_->addWidget(tbObjectBar);
    canvasLayout_->addWidget(ScrollBox1, 1);
    editorLayout_ = new QVBoxLayout(pnEditor);
    editorLayout_->setContentsMargins(0, 0, 0, 0);
    editorLayout_->setSpacing(0);
    editorLayout_->addWidget(tbToolBar);
    editorLayout_->addLayout(canvasLayout_, 1);

    splitData = new QSplitter(Qt::Horizontal, this);
    MarkControl(splitData, "splitData", CtrlKind::Other);
    splitData->addWidget(pnLeft);
    splitData->addWidget(pnEditor);
    splitData->setStretchFactor(1, 1);
    splitData->setSizes({240, 760});
    StatusBar = new QStatusBar(this);
    MarkControl(StatusBar, "StatusBar", CtrlKind::Other);
    StatusBar->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(tbTop);
    layout->addWidget(tabVisu);
    layout->addWidget(splitData, 1);
    layout->addWidget(StatusBar);
    resize(1024, 720);

    // --- Page tree popup ---
    PopupTree = new QMenu(this);
    MarkControl(PopupTree, "PopupTree", CtrlKind::Other);
    const visu::TTreeClipActions clip = visu::NewTreeClipActions(this);
    mnuCut = clip.cut;
    mnuCopy = clip.copy;
    mnuPaste = clip.paste;
    mnuDuplicate = clip.duplicate;
    mnuDelete = clip.del;
    mnuUsed = clip.used;
    mnuSaveAsTemplate = action(this, "mnuSaveAsTemplate");
    mnuNewFolder = action(this, "mnuNewFolder");
    mnuRenameFolder = action(this, "mnuRenameFolder");
    mnuNewPage = action(this, "mnuNewPage");
    for (QAction* a : {mnuCut, mnuCopy, mnuPaste, mnuDuplicate, mnuDelete, mnuUsed, mnuSaveAsTemplate}) {
        PopupTree->addAction(a);
        // Confined to the tree: with a wider context, a shortcut pressed on the canvas could act
        // on the page instead of its elements. Adding the actions to the tree itself keeps the
        // shortcuts working while the menu is closed.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        tvData->addAction(a);
    }
    PopupTree->addSeparator();
    PopupTree->addAction(mnuNewFolder);
    PopupTree->addAction(mnuRenameFolder);
    PopupTree->addSeparator();
    PopupTree->addAction(mnuNewPage);
    miNewFromTemp = PopupTree->addMenu(QString());
    MarkControl(miNewFromTemp->menuAction(), "miNewFromTemp", CtrlKind::MenuItem);
    miNewFromTemp->menuAction()->setData(999);

    // --- Creation ---
    active_ = false;
    ApplyFormTexts(this, "visu");
    RestoreWindowPos("visu", this, tvData);
    pnElements->setToolTip(ToQ(App().GetText("visu", "hint_elements")));
    pnElementsPrev->setToolTip(ToQ(App().GetText("visu", "hint_element_prev")));
    msgLoad_ = App().GetText("visu", "msg_load");
    msgMousePos_ = App().GetText("visu", "msg_mousepos");
    msgSelItem_ = App().GetText("visu", "msg_selitem");
    msgMouseDown2_ = App().GetText("visu", "msg_mousedown2");

    // Undo list and model know each other: the model borrows a plain pointer to the list, so it
    // must not use it after the list is gone, and Touched tells the model's pages which line was
    // changed.
    undo_ = std::make_unique<visu::TVisuUndo>(Project());
    visu_ = std::make_unique<TQz2Visu>(Project());
    visu_->undo = undo_.get();
    undo_->Touched = [this](int lineIndex) { visu_->pages.Touch(lineIndex); };
    // Designs count from 0 in the table but from 1 in the property names: the page of design 0 is
    // kept as "visu1".
    for (int n = 1; n <= kDesigns; ++n)
        remembered_[size_t(n - 1)] = Project().GetPropertyInt("visu" + std::to_string(n));

    SetToolbar(App().ReadSettingInt("visu.toolbar.visible", 1));
    SetObjectbar(App().ReadSettingInt("visu.objectbar.visible", 1));
    // A stored 1 shows the library: the toggle runs once from the opposite.
    mnuTreeElements->setChecked(setting("visu.elements.visible", "1") != "1");
    mnuTreeElementsClick();
    visu_->grid = setting("visu.elements.raster.show", "0") == "1";
    visu_->gridSize = App().ReadSettingInt("visu.elements.raster.size", 10);
    mnuShowRaster->setChecked(visu_->grid);
    // The designer edits layer 0 only.
    visu_->currentLayer = 0;
    clearCanvas();

    // --- Connections ---
    connect(tabVisu, &QTabBar::currentChanged, this, [this](int i) {
        // Tabs and tree raise signals while they are being filled; acting on them would open
        // designs and pages that are merely passed on the way.
        if (!opening_)
            tabVisuChange(i);
    });
    connect(tvData, &QTreeWidget::currentItemChanged, this, [this] {
        if (!opening_)
            tvDataChange();
    });
    connect(tvData, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // A right click selects the node under it first, so the menu acts on what was clicked.
        // Over empty space the selection stays, and with none at all no menu appears.
        if (QTreeWidgetItem* n = tvData->itemAt(pos))
            tvData->setCurrentItem(n);
        if (!currentNode())
            return;
        PopupTreePopup();
        PopupTree->popup(tvData->viewport()->mapToGlobal(pos));
    });
    connect(PopupTree, &QMenu::aboutToShow, this, [this] { RefreshTemplateCaptions(); });
    connectCanvas();
    connect(tvElements, &QTreeWidget::currentItemChanged, this, [this] { tvElementsChange(); });
    connect(tvElements, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Over empty space itemAt gives null, which clears the library's current item; unlike in
        // the page tree, the menu appears anyway.
        tvElements->setCurrentItem(tvElements->itemAt(pos));
        popElements->popup(tvElements->viewport()->mapToGlobal(pos));
    });
    // The look editors open for editing, through their launchers (the
    // pickers would open them to choose); Refresh shows what they changed.
    for (auto [item, edit] : {std::pair{mnuEditSym, &TVisuLaunchers::editIcons},
                              std::pair{mnuEditDynSym, &TVisuLaunchers::editDynamicIcons},
                              std::pair{mnuEditDynText, &TVisuLaunchers::editDynamicTexts},
                              std::pair{mnuEditDynBox, &TVisuLaunchers::editDynamicBoxes}})
        connect(item, &QAction::triggered, this, [this, launcher = edit] {
            // A launcher that was not set is empty, and the menu entry then does nothing.
            if (const TVisuLaunchers::TEdit& run = VisuLaunchers().*launcher)
                run(this, design_);
        });
    connect(mnuRefresh, &QAction::triggered, this, [this] { mnuRefreshClick(); });
    connect(mnuExportItemsWithSym, &QAction::triggered, this, [this] { ExportItems(false, true); });
    connect(mnuExportItems, &QAction::triggered, this, [this] { ExportItems(false, false); });
    connect(mnuExportGlobalLib, &QAction::triggered, this, [this] { ExportItems(true, true); });
    connect(mnuImportItems, &QAction::triggered, this, [this] { ImportItems(false); });
    connect(tbDsImport, &QToolButton::clicked, this, [this] { ImportItems(true); });
    connect(tbClose, &QToolButton::clicked, this, &QDialog::reject);
    connect(mnuClose, &QAction::triggered, this, &QDialog::reject);
    connect(tbNew, &QToolButton::clicked, this, [this] { tbNewClick(); });
    connect(mnuNewPage, &QAction::triggered, this, [this] { tbNewClick(); });
    connect(tbDelete, &QToolButton::clicked, this, [this] { tbDeleteClick(); });
    connect(mnuDelete, &QAction::triggered, this, [this] { tbDeleteClick(); });
    connect(tbHelp, &QToolButton::clicked, this, [] { App().ShowHelp("visu"); });
    connect(mnuHelp1, &QAction::triggered, this, [] { App().ShowHelp("visu"); });
    connect(tbDetail, &QToolButton::clicked, this, [this] { tbDetailClick(); });
    connect(mnuCut, &QAction::triggered, this, [this] { mnuCutClick(); });
    connect(mnuCopy, &QAction::triggered, this, [this] { mnuCopyClick(); });
    connect(mnuPaste, &QAction::triggered, this, [this] { mnuPasteClick(); });
    connect(mnuDuplicate, &QAction::triggered, this, [this] { mnuDuplicateClick(); });
    connect(mnuUsed, &QAction::triggered, this, [this] { mnuUsedClick(); });
    connect(mnuSaveAsTemplate, &QAction::triggered, this, [this] { mnuSaveAsTemplateClick(); });
    connect(mnuNewFolder, &QAction::triggered, this, [this] { mnuNewFolderClick(); });
    connect(mnuRenameFolder, &QAction::triggered, this, [this] { mnuRenameFolderClick(); });
    connect(mnuConvert, &QAction::triggered, this, [this] { mnuConvertClick(); });
    connect(mnuToolbarOff, &QAction::triggered, this, [this] { SetToolbar(0); });
    connect(mnuToolbarTop, &QAction::triggered, this, [this] { SetToolbar(1); });
    connect(mnuToolbarBottom, &QAction::triggered, this, [this] { SetToolbar(2); });
    connect(mnuObjectbarOff, &QAction::triggered, this, [this] { SetObjectbar(0); });
    connect(mnuObjectbarLeft, &QAction::triggered, this, [this] { SetObjectbar(1); });
    connect(mnuObjectbarRight, &QAction::triggered, this, [this] { SetObjectbar(2); });
    connect(mnuShowRaster, &QAction::triggered, this, [this] { mnuShowRasterClick(); });
    connect(mnuRasterSize, &QAction::triggered, this, [this] { mnuRasterSizeClick(); });
    connect(mnuTreeElements, &QAction::triggered, this, [this] {
        // The action has toggled itself; the toggle reads the state before.
        mnuTreeElements->setChecked(!mnuTreeElements->isChecked());
        mnuTreeElementsClick();
    });
    // The button sits on the panel, so it can be clicked only while the panel shows, and the
    // toggle then hides it.
    connect(sbClose, &QToolButton::clicked, this, [this] { mnuTreeElementsClick(); });
    connect(sbResize, &QToolButton::clicked, this, [this] { sbResizeClick(); });
    connect(splitTV, &QSplitter::splitterMoved, this, [this] { splitTVMoved(); });
    // The buttons come second because they depend on the entry chosen.
    connect(cbVisuItems, &QComboBox::currentIndexChanged, this, [this] {
        cbVisuItemsChange();
        UpdateControls();
    });
}

TFVisu::~TFVisu()
{
    // Panel sizes go to the application's settings; the page of each design and the open tab go to
    // the project and return with it. No tab at all is stored as 0.
    storeSetting("visu.elements.width", pnElements->width());
    storeSetting("visu.elements.height", panelHeight());
    SaveWindowPos("visu", this, tvData);
    TQz2Project& p = Project();
    for (int n = 1; n <= kDesigns; ++n)
        p.SetPropertyInt("visu" + std::to_string(n), remembered_[size_t(n - 1)]);
    p.SetPropertyInt("visu.clidx", tabVisu->currentIndex() < 0 ? 0 : tabVisu->currentIndex());
    // The tree's items go before the model they might name.
    tvData->clear();
    dropParkedTrees();
}

// A parked root was taken out of the tree widget, so no widget owns it and it has to be deleted
// here, its children with it. shownTree_ becomes -1 so that OpenDesign does not park the widget's
// next content under an old design.
void TFVisu::dropParkedTrees()
{
    for (QTreeWidgetItem*& root : parked_) {
        delete root;
        root = nullptr;
    }
    shownTree_ = -1;
}

// Walks the tree with a stack of its own; folders carry no item and pass. A line index goes stale
// when lines shift, and a single mismatch rejects the whole tree. Pages added to a design go
// unnoticed here, which is why mnuConvertClick drops the other trees outright.
bool TFVisu::parkedTreeHolds(QTreeWidgetItem* root) const
{
    // The line of every page node must still be that page's line.
    const TQz2Project& p = Project();
    std::vector<QTreeWidgetItem*> stack{root};
    while (!stack.empty()) {
        QTreeWidgetItem* n = stack.back();
        stack.pop_back();
        if (const TQz2Item* it = NodeItem(n); it && !p.IDIndex.IsTypeID(it->lineIndex, 18001, it->id))
            return false;
        for (int c = 0; c < n->childCount(); ++c)
            stack.push_back(n->child(c));
    }
    return true;
}

void TFVisu::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // From now on resizeEvent rescales the library panel; before the first show the heights are
    // not final.
    active_ = true;
}

// QDialog's accept and reject both come through here, so the rescaling stops before the window
// closes.
void TFVisu::done(int result)
{
    active_ = false;
    QDialog::done(result);
}

// Gives -1 for an index outside the table. Both -1 and 0 mean no page, so test for a value above
// 0.
int TFVisu::RememberedPage(int designIndex) const
{
    return designIndex >= 0 && designIndex < kDesigns ? remembered_[size_t(designIndex)] : -1;
}

// --- Setup and designs ---------------------------------------------------------------

void TFVisu::Setup(int pageId, int designIndex)
{
    // Starts over: clipboard, element choice, tool and drag return to their first state, whatever
    // the last use of the dialog left.
    clip_.Reset();
    currentElementId_ = 0;
    currentElementIndex_ = -1;
    ignoreMouseDown_ = false;
    tool_ = 1;
    dragState_ = 0;
    TQz2Project& p = Project();
    // A page asked for by the caller replaces the one remembered for that design, and OpenDesign
    // then selects it.
    if (pageId > 0 && designIndex >= 0 && designIndex < kDesigns)
        remembered_[size_t(designIndex)] = pageId;
    opening_ = true;
    tvData->clear();
    // Trees parked in an earlier use are not carried over, since the project may change while the
    // window is closed. This also resets shownTree_, so the emptied widget is not parked.
    dropParkedTrees();
    visu_->pages.Reset();
    while (tabVisu->count() > 0)
        tabVisu->removeTab(0);
    for (int k = 0; k < p.ClientCount() && k < TQz2Project::kMaxClients; ++k) {
        // A client without a caption shows field 3 of its line, the same name its pages are
        // matched by.
        std::string caption = p.Clients[size_t(k)].caption;
        if (caption.empty())
            caption = TQz2Line(p.ClientLines[size_t(k)]).GetStr(3);
        tabVisu->addTab(ToQ(caption));
    }
    // Filled while hidden: the layout learns the strip's height only so.
    tabVisu->updateGeometry();
    // Page 0 with design 0 counts as no particular wish, and the tab used last opens. A positive
    // page with design 0 does open design 0.
    if (pageId == 0 && designIndex == 0)
        designIndex = p.GetPropertyIntDef("visu.clidx", 0);
    // A stored index that names no tab leaves the first one.
    tabVisu->setCurrentIndex(designIndex >= 0 && designIndex < tabVisu->count() ? designIndex : 0);
    opening_ = false;
    // The tab signal was ignored while filling, so the design is opened by a direct call; this
    // works even if the tab index never changed.
    OpenDesign(tabVisu->currentIndex());
}

// Shows one design: reads its name and page size, puts its tree in place, parked or newly built,
// and has the remembered page selected and opened.
void TFVisu::OpenDesign(int designIndex)
{
    TQz2Project& p = Project();
    // No such design: the tree is emptied, and tvDataChange, finding no node, clears the canvas
    // too.
    if (designIndex < 0 || designIndex >= p.ClientCount()) {
        design_ = designIndex;
        client_.clear();
        tvData->clear();
        shownTree_ = -1;
        tvDataChange();
        return;
    }
    design_ = designIndex;
    {
        TokenDelimiterScope scope('|');
        const TQz2Line clientLine(p.ClientLines[size_t(designIndex)]);
        client_ = clientLine.GetStr(3);
        const auto& sizes = p.Clients[size_t(designIndex)].sizes;
        // The sizes are stored as two pairs of width and height. With 800, 480, 1024, 600, a 1 in
        // field 5 gives a page of 1024 by 600, and anything else gives 800 by 480.
        const bool alternate = clientLine.GetIntDef(5, 0) == 1;
        pageSize_ = {0, 0, alternate ? sizes[2] : sizes[0], alternate ? sizes[3] : sizes[1]};
    }
    visu_->ClearCaches();
    BuildTemplateMenu();
    mnuRefreshClick();

    opening_ = true;
    // The tree of the design shown before waits for its tab; only this
    // window changes a design's pages while it is open, so a parked tree
    // stays true as long as its pages keep their lines.
    if (shownTree_ >= 0 && shownTree_ < kDesigns && tvData->topLevelItemCount() == 1 && !parked_[size_t(shownTree_)])
        parked_[size_t(shownTree_)] = tvData->takeTopLevelItem(0);
    // A design beyond the table has no slot to wait in; -1 keeps it from being parked, so its tree
    // is built anew each time.
    shownTree_ = design_ < kDesigns ? design_ : -1;
    QTreeWidgetItem* parked = shownTree_ >= 0 ? parked_[size_t(shownTree_)] : nullptr;
    // The slot is emptied as the tree is taken out, so that a root has one owner at a time: the
    // table or the widget.
    if (shownTree_ >= 0)
        parked_[size_t(shownTree_)] = nullptr;
    // Lines have shifted since the tree was parked: it is dropped, and the branch further down
    // builds a new one.
    if (parked && !parkedTreeHolds(parked)) {
        delete parked;
        parked = nullptr;
    }
    if (parked) {
        tvData->clear();
        tvData->addTopLevelItem(parked);
        SetTreeClient(tvData, client_);
        // The root is the fallback if no page is remembered or the remembered one is not in the
        // tree.
        QTreeWidgetItem* select = parked;
        const int wanted = RememberedPage(design_);
        for (QTreeWidgetItemIterator it(tvData); *it && wanted > 0; ++it)
            if (const TQz2Item* item = NodeItem(*it); item && item->id == wanted) {
                select = *it;
                break;
            }
        tvData->setCurrentItem(select);
        tvData->scrollToItem(select);
        parked->setExpanded(true);
    } else {
        FillClientTree(p, tvData, "visu.root", RememberedPage(design_), 18001, 4, design_, 3);
        const QIcon folder = stdIcon(QStyle::SP_DirIcon), page = stdIcon(QStyle::SP_FileIcon);
        QTreeWidgetItem* root = TreeRoot(tvData);
        // Needed for a newly built tree only; a parked one comes back with the icons it had.
        for (QTreeWidgetItemIterator it(tvData); *it; ++it)
            (*it)->setIcon(0, *it == root ? stdIcon(QStyle::SP_DriveHDIcon) : IsItemNode(*it) ? page : folder);
        if (root)
            root->setExpanded(true);
    }
    opening_ = false;
    // One direct call stands in for the signals ignored above and loads the page whichever way the
    // tree arrived.
    tvDataChange();
}

void TFVisu::tabVisuChange(int index)
{
    // What was cut or copied belongs to the design being left, so both clipboards are emptied.
    elementClip_.clear();
    elementClipMode_ = 0;
    clip_.Reset();
    OpenDesign(index);
    if (currentNode())
        tvData->setFocus();
}

// --- Tree and page ---------------------------------------------------------------------

QTreeWidgetItem* TFVisu::currentNode() const { return tvData->currentItem(); }

// Turns the selection into the open page. remembered_ is set before OpenPage, which loads the
// elements by that id. A node without an item sets it to -1, so the design later opens without a
// page.
void TFVisu::tvDataChange()
{
    QTreeWidgetItem* node = currentNode();
    const TQz2Item* it = NodeItem(node);
    if (it && design_ >= 0 && design_ < kDesigns) {
        remembered_[size_t(design_)] = it->id;
        OpenPage(it->lineIndex);
    } else {
        setStatus({});
        if (design_ >= 0 && design_ < kDesigns)
            remembered_[size_t(design_)] = -1;
        clearCanvas();
    }
    UpdateControls();
}

// Leaves no page open. The model's current and resizing elements are reset along with the element
// list, so that no later mouse event works on something that is gone, and pageId 0 is what the
// other methods take for no page.
void TFVisu::clearCanvas()
{
    ClearUndo();
    visu_->resizing = nullptr;
    visu_->moving = false;
    visu_->bandActive = false;
    dragState_ = 0;
    currentElementId_ = 0;
    currentElementIndex_ = -1;
    visu_->elements.clear();
    visu_->current = nullptr;
    visu_->pageId = 0;
    shown_ = QImage();
    imgEdit->clear();
    imgEdit->resize(1, 1);
    pnEditor->setEnabled(false);
    imgEdit->setEnabled(false);
    // Emptied before the box: clearing the box signals an index change, and its handler would
    // otherwise still find the former page's entries.
    comboList_.clear();
    cbVisuItems->clear();
}

// Background and stretching come from the given line, but the elements are loaded by the
// remembered id, so the caller must have made lineIndex and RememberedPage agree. Undo steps of
// the former page are dropped first. If the current node is no page, it stops with a blank canvas.
void TFVisu::OpenPage(int lineIndex)
{
    ClearUndo();
    dragState_ = 0;
    currentElementId_ = 0;
    currentElementIndex_ = -1;
    shown_ = QImage();
    imgEdit->clear();
    if (!NodeItem(currentNode()))
        return;
    setStatus(msgLoad_);
    TQz2Project& p = Project();
    std::string design, file;
    bool stretch = false;
    {
        TokenDelimiterScope scope('|');
        const TQz2Line l(p.GetLine(lineIndex));
        design = l.GetStr(3);
        // Field 5 selects the background, and field 9 holds 1 if it is to be stretched.
        file = p.GetVisuBackgroundFile(client_, l.GetIntDef(5, 0));
        stretch = l.GetIntDef(9, 0) == 1;
    }
    // At least one pixel each way, even if the client's line gives no size.
    imgEdit->resize(std::max(1, pageSize_.right), std::max(1, pageSize_.bottom));
    TQz2Visu& v = *visu_;
    // Design, background and page size are in place before the page is loaded, and the background
    // is built before the elements are drawn. The element box and the picture come last, as they
    // show the finished model.
    v.ResetLayers();
    v.SetDesign(design);
    v.SetBackground(file, stretch);
    v.SetPageRect(pageSize_);
    v.LoadPage(RememberedPage(design_));
    v.BuildBackground();
    v.DrawElements();
    FillElementCombo(0);
    ShowCanvas();
    showElementCount();
    tool_ = 1;
    tbDsDefault->setChecked(true);
    pnEditor->setEnabled(true);
    imgEdit->setEnabled(true);
    UpdateControls();
}

void TFVisu::ShowCanvas()
{
    // Composes the whole page; ShowCanvasChanged does it for a few rectangles and falls back on
    // this.
    shown_ = visu_->Composite();
    // From here on the model counts what it repaints.
    visu_->lastRepaint = QRegion();
    // Every change of the page ends here; the undo button follows the list.
    tbUndo->setEnabled(visu_->pageId > 0 && !undo_->Empty());
    imgEdit->resize(shown_.isNull() ? QSize(1, 1) : shown_.size());
    imgEdit->update();
}

// An empty lastRepaint means that nothing was repainted, while one that is not set means that the
// extent is unknown, and then the whole page is redrawn. overlay adds areas that the model did not
// count.
void TFVisu::ShowCanvasChanged(const QRegion& overlay)
{
    TQz2Visu& v = *visu_;
    // The page picture changed where nobody counted: all of it.
    if (shown_.isNull() || shown_.size() != v.Canvas().size() || !v.lastRepaint) {
        ShowCanvas();
        return;
    }
    const QRegion region = *v.lastRepaint + overlay;
    // Counting starts over, so the next call does not repaint these rectangles again.
    v.lastRepaint = QRegion();
    v.CompositeRegion(shown_, region);
    tbUndo->setEnabled(v.pageId > 0 && !undo_->Empty());
    imgEdit->update(region);
}

void TFVisu::setStatus(const std::string& text)
{
    StatusBar->showMessage(ToQ(text));
}

void TFVisu::showElementCount()
{
    setStatus(FormatText(App().GetWord(7), FormatArgs(int(visu_->elements.size()))));
}

void TFVisu::UpdateControls()
{
    QTreeWidgetItem* node = currentNode();
    // Needs both a remembered page and a page node; on a folder the second is missing. Aligning
    // and sizing relate elements to one another, so they also ask for more than one selected
    // element.
    const bool open = RememberedPage(design_) > 0 && NodeItem(node);
    tbNew->setEnabled(node != nullptr);
    tbDelete->setEnabled(node && node->parent());
    const bool many = open && visu_->SelectedCount() > 1;
    for (QToolButton* b : {tbAlign1, tbAlign2, tbAlign3, tbAlign4, tbSize1, tbSize2, tbSize3})
        b->setEnabled(many);
    tbDetail->setEnabled(open);
    cbVisuItems->setEnabled(open && !visu_->elements.empty());
    // Entry 0 of the box cannot be edited, hence above 0.
    tbEditItem->setEnabled(open && cbVisuItems->currentIndex() > 0);
    for (QToolButton* b : {tbDsDefault, tbDsText, tbDsIcon, tbDsCamera, tbDsBox, tbDsImport})
        b->setEnabled(open);
    tbUndo->setEnabled(open && !undo_->Empty());
    mnuConvert->setEnabled(open);
}

// Sets the entries for the current node before the menu opens. The root is the folder without a
// parent: it takes new pages and pasted nodes but cannot be cut, copied, deleted or renamed.
void TFVisu::PopupTreePopup()
{
    QTreeWidgetItem* n = currentNode();
    const bool isRoot = n && !n->parent();
    const bool isPage = IsItemNode(n);
    const bool isFolder = n && !isPage;
    mnuCut->setEnabled(n && !isRoot);
    mnuCopy->setEnabled(n && !isRoot);
    mnuDelete->setEnabled(n && !isRoot);
    mnuPaste->setEnabled(clip_.operation != TTreeClipItem::None && clip_.node && isFolder);
    mnuDuplicate->setEnabled(isPage);
    mnuSaveAsTemplate->setVisible(isPage);
    mnuUsed->setVisible(isPage && CountUsedInBranch(Project(), n, true) > 0);
    mnuNewFolder->setVisible(isFolder);
    mnuNewPage->setVisible(isFolder);
    miNewFromTemp->menuAction()->setVisible(isFolder);
    mnuRenameFolder->setVisible(isFolder && !isRoot);
    // A template's page may have been renamed since the menu was built.
    RefreshTemplateCaptions();
}

void TFVisu::ExportItems(bool toLibrary, bool withLooks)
{
    // Nothing happens without an open page and at least one selected element.
    if (visu_->pageId <= 0 || visu_->SelectedCount() == 0)
        return;
    ExportElements(*visu_, this, toLibrary, withLooks);
}

void TFVisu::ImportItems(bool storedOrigin)
{
    if (visu_->pageId <= 0)
        return;
    // The last mouse-down point is passed along as a position. The tool button asks for the stored
    // origin, the menu entry does not. A false result leaves page and undo list as they are.
    if (!ImportElements(*visu_, this, mouseDown_.x(), mouseDown_.y(), storedOrigin))
        return;
    // The page's lines changed under the undo list.
    ClearUndo();
    // The box is filled before UpdateControls runs, because tbEditItem depends on its index.
    FillElementCombo(0);
    ShowCanvas();
    showElementCount();
    UpdateControls();
}

// Passes canvas mouse events, library drags, canvas keys and F5 in the tree to their handlers.
// Returning true ends an event here; what is left goes on to QDialog.
bool TFVisu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imgEdit) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(event);
            const QPoint at = m->position().toPoint();
            // Qt delivers a double click as press, release, double click, release, so the last
            // release has no press event of its own to match.
            if (event->type() == QEvent::MouseButtonPress)
                imgEditMouseDown(m->button(), m->modifiers(), at.x(), at.y());
            else if (event->type() == QEvent::MouseMove)
                imgEditMouseMove(m->buttons(), m->modifiers(), at.x(), at.y());
            else if (ignoreMouseDown_)
                ignoreMouseDown_ = false; // the release of a double click's second press
            else
                imgEditMouseUp(m->button(), m->modifiers(), at.x(), at.y());
            return true;
        }
        case QEvent::MouseButtonDblClick:
            imgEditDblClick();
            return true;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* d = static_cast<QDragMoveEvent*>(event);
            // A drag counts if it starts in the library tree or carries the library's format; the
            // drop below repeats the same test, being an event of its own.
            const bool ours = d->source() == tvElements || d->mimeData()->hasFormat(kLookMime);
            if (ours && LibraryDragAccepted())
                d->acceptProposedAction();
            else
                d->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(event);
            const bool ours = d->source() == tvElements || d->mimeData()->hasFormat(kLookMime);
            if (!ours || !LibraryDragAccepted()) {
                d->ignore();
                return true;
            }
            d->acceptProposedAction();
            const QPoint at = d->position().toPoint();
            imgEditDragDrop(at.x(), at.y());
            return true;
        }
        default: break;
        }
    }
    if ((watched == pnEditor || watched == ScrollBox1)
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Qt first asks with ShortcutOverride whether a key is wanted as input. Accepting it makes
        // the key come back as an ordinary KeyPress, which then reaches
        // ApplicationEvents1ShortCut.
        if (event->type() == QEvent::ShortcutOverride) {
            // The canvas's keys go to the canvas, not to a short cut.
            const int key = k->key();
            const bool ctrl = k->modifiers() & Qt::ControlModifier;
            if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down
                || key == Qt::Key_Delete || key == Qt::Key_Escape
                || (ctrl && (key == Qt::Key_A || key == Qt::Key_C || key == Qt::Key_X || key == Qt::Key_V
                             || key == Qt::Key_D || key == Qt::Key_E)))
                event->accept();
            return false;
        }
        // A key the handler does not use falls through to QDialog.
        if (ApplicationEvents1ShortCut(k->key(), k->modifiers()))
            return true;
    }
    if (watched == tvData && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        SortTree(tvData);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// --- Page tree operations -------------------------------------------------------------

std::string TFVisu::runPageDialog(int lineIndex, QTreeWidgetItem* node)
{
    TFVisuPage f(this);
    f.LoadLine(lineIndex, node);
    CurrentUi().ShowModal(f);
    // An empty string means cancelled, and both callers test for it.
    return f.Chosen() ? f.BuildLine() : std::string();
}

// Adds a page node and makes line agree with it: the path is rewritten from the node's folders, so
// a line copied from folder A and added under B gets the path of B. line is changed in place, so
// the caller has to store it afterwards.
QTreeWidgetItem* TFVisu::addPageNode(QTreeWidgetItem* folder, TQz2Line& line, int lineIndex)
{
    auto item = std::make_unique<TQz2Item>();
    item->id = line.GetIntDef(2, 0);
    item->lineIndex = lineIndex;
    item->lineType = 18001;
    const std::string caption = line.GetPathName(4);
    TQz2TreeNode* page = AddTreeNode(folder, caption, std::move(item), stdIcon(QStyle::SP_FileIcon));
    SetTreeImageIndex(page, kImageItem);
    line.SetPath(4, TreeAncestors(page), caption);
    folder->setExpanded(true);
    return page;
}

void TFVisu::tbNewClick()
{
    QTreeWidgetItem* node = currentNode();
    if (!node)
        return;
    TQz2Project& p = Project();
    const int id = p.NewID();
    const int icon = design_ >= 0 && design_ < TQz2Project::kMaxClients ? p.GetImageEntry17308(design_) : 0;
    // The page dialog loads from a project line, so a provisional one is added first. For id 42,
    // client Panel and icon 7 it reads 18001|42|Panel||0|||7|0: no path yet, 0 for the background
    // and no stretching.
    const int index =
        p.AddLine(FormatText("%d|%d|%s||0|||%d|0", FormatArgs(18001, id, client_, icon)), false);
    const std::string line = runPageDialog(index, node);
    if (line.empty()) {
        // Cancelled, so the provisional line is removed again.
        p.DeleteLine(index, false);
        return;
    }
    TokenDelimiterScope scope('|');
    TQz2Line l(line);
    // The node comes before the store because addPageNode puts the final path into l. Selecting
    // the page last opens it from the stored line.
    QTreeWidgetItem* page = addPageNode(FolderOfNode(node), l, index);
    p.SetLineWithHistoryEx(id, 18001, design_, index, l.GetText());
    tvData->setCurrentItem(page);
    tvData->scrollToItem(page);
}

void TFVisu::tbDetailClick()
{
    QTreeWidgetItem* node = currentNode();
    const TQz2Item* it = NodeItem(node);
    if (!it || RememberedPage(design_) <= 0)
        return;
    const int index = it->lineIndex, id = it->id;
    const std::string line = runPageDialog(index, node);
    if (line.empty())
        return;
    Project().SetLineWithHistoryEx(id, 18001, design_, index, line);
    {
        TokenDelimiterScope scope('|');
        node->setText(0, ToQ(TQz2Line(line).GetPathName(4)));
    }
    // The selection has not changed, so no signal reloads the page; a new background or stretching
    // shows only through this call, which also empties the undo list.
    OpenPage(index);
}

void TFVisu::tbDeleteClick()
{
    QTreeWidgetItem* node = currentNode();
    if (!node || !node->parent())
        return;
    // The two lists make the page's element lines and layer names go with it. The clipboard could
    // still name a deleted node and is emptied, and tvDataChange shows whatever node is current
    // now.
    if (DeleteTreeNode(Project(), node, kPageSubFields, kPageSubTypes, true, true, true, true)) {
        clip_.Reset();
        tvDataChange();
    }
}

void TFVisu::mnuCutClick()
{
    // Marks the node and leaves the tree as it is; mnuPasteClick does the work. The root has no
    // parent and cannot be cut.
    if (currentNode() && currentNode()->parent())
        SetTreeClipboard(clip_, TTreeClipItem::Cut, currentNode());
}

void TFVisu::mnuCopyClick()
{
    if (currentNode() && currentNode()->parent())
        SetTreeClipboard(clip_, TTreeClipItem::Copy, currentNode());
}

void TFVisu::mnuPasteClick()
{
    QTreeWidgetItem* target = currentNode();
    // The same conditions as in PopupTreePopup, repeated because a shortcut can arrive without the
    // menu having been opened.
    if (!target || IsItemNode(target) || clip_.operation == TTreeClipItem::None || !clip_.node)
        return;
    DropTreeNode(Project(), clip_, target, stdIcon(QStyle::SP_DirIcon));
    // Pasting need not change the current node, so the view is brought up to date by a direct
    // call.
    tvDataChange();
}

void TFVisu::mnuDuplicateClick()
{
    QTreeWidgetItem* node = currentNode();
    if (IsItemNode(node))
        CopyTreeItem(Project(), node, FolderOfNode(node), false, true);
}

void TFVisu::mnuUsedClick()
{
    if (IsItemNode(currentNode()))
        ShowUsedBy(Project(), this, currentNode());
}

void TFVisu::mnuSaveAsTemplateClick()
{
    const TQz2Item* it = NodeItem(currentNode());
    if (!it)
        return;
    // A template refers to a page and is no copy: page 42 of client Panel gives 18201|0|Panel|42,
    // and later changes to that page carry over to pages made from it afterwards. The client name
    // is escaped so that a separator in it cannot shift the fields.
    Project().AddLine("18201|0|" + TQz2Line::EscapeField(client_) + "|" + std::to_string(it->id), true);
    BuildTemplateMenu();
}

void TFVisu::mnuNewFolderClick()
{
    if (QTreeWidgetItem* n = currentNode(); n && !IsItemNode(n))
        NewTreeFolder(n, stdIcon(QStyle::SP_DirIcon));
}

void TFVisu::mnuRenameFolderClick()
{
    // Field 4 is the path, which holds the folder names, so pages below the folder are concerned
    // and not just its node.
    if (QTreeWidgetItem* n = currentNode(); n && n->parent() && !IsItemNode(n))
        RenameFolder(Project(), n, 4);
}

void TFVisu::mnuConvertClick()
{
    if (const TQz2Item* it = NodeItem(currentNode())) {
        ShowVisuConvert(this, design_, it->id);
        // The page may now stand in other designs too: their trees are read again.
        for (int d = 0; d < kDesigns; ++d)
            if (d != shownTree_) {
                // The shown tree needs no such step, as it stands in the widget and its slot is
                // empty.
                delete parked_[size_t(d)];
                parked_[size_t(d)] = nullptr;
            }
    }
}

// --- Templates ---------------------------------------------------------------------------

void TFVisu::BuildTemplateMenu()
{
    miNewFromTemp->clear();
    TQz2Project& p = Project();
    int added = 0;
    {
        TokenDelimiterScope scope('|');
        for (int i = 1; i < p.LineCount(); ++i) {
            if (p.IDIndex.GetType(i) != 18201)
                continue;
            const TQz2Line l(p.GetLine(i));
            if (l.GetStr(3) != client_)
                continue;
            const int page = p.GetObjectRef(i, 1);
            QAction* a = miNewFromTemp->addAction(ToQ(p.GetRefCaption(i, 1)));
            const int tag = page > 0 ? 100 + page : 99;
            a->setData(tag);
            connect(a, &QAction::triggered, this, [this, tag] { TemplateMenuClick(tag); });
            ++added;
        }
    }
    if (added > 0)
        miNewFromTemp->addSeparator();
    QAction* edit = miNewFromTemp->addAction(ToQ(App().GetText("menu", "mnuTemplate")));
    edit->setData(-2);
    connect(edit, &QAction::triggered, this, [this] { TemplateMenuClick(-2); });
}

void TFVisu::RefreshTemplateCaptions()
{
    TQz2Project& p = Project();
    TokenDelimiterScope scope('|');
    for (QAction* a : miNewFromTemp->actions()) {
        // A separator has no data and reads as 0, and 99 and -2 also lie below 100, so only
        // entries with a page get a new caption. The line count guards against an index that no
        // longer exists.
        const int tag = a->data().toInt();
        if (tag >= 100 && tag - 100 < p.LineCount())
            a->setText(ToQ(TQz2Line(p.GetLine(tag - 100)).GetPathName(4)));
    }
}

void TFVisu::TemplateMenuClick(int tag)
{
    if (tag == -2) {
        {
            TFTemplate f(this);
            f.SetupVisuTemplates(client_);
            CurrentUi().ShowModal(f);
        }
        // Templates may have been changed in the dialog, so the menu is built again once it has
        // closed.
        BuildTemplateMenu();
    } else if (tag > 99) {
        NewPageFromTemplate(tag - 100);
    }
}

void TFVisu::NewPageFromTemplate(int templateLineIndex)
{
    QTreeWidgetItem* node = currentNode();
    TQz2Project& p = Project();
    // A tag can outlive the line it was made from, so the index must still be in range and lead to
    // a page line. The new page needs a folder or the root to go into.
    if (!node || IsItemNode(node) || templateLineIndex <= 0 || templateLineIndex >= p.LineCount()
        || p.IDIndex.GetType(templateLineIndex) != 18001)
        return;
    TokenDelimiterScope scope('|');
    TQz2Line l(p.GetLine(templateLineIndex));
    // Read before field 2 gets the new id; CopyPageElements needs both.
    const int oldId = l.GetIntDef(2, 0);
    const int id = p.NewID();
    l.SetInt(2, id);
    // The node is made first because addPageNode sets the path the new line is stored with. Until
    // then it carries the index an appended line would get, and the index AddLine returns replaces
    // it.
    QTreeWidgetItem* page = addPageNode(node, l, p.LineCount());
    const int index = p.AddLine(l.GetText(), true);
    NodeItem(page)->lineIndex = index;
    // The element lines come with their command lines, so commands and
    // cameras of the template arrive complete.
    CopyPageElements(p, oldId, id);
    // Selected after the elements are copied: selecting opens the page, which would otherwise come
    // up empty.
    tvData->setCurrentItem(page);
    tvData->scrollToItem(page);
}

// --- Panels and view menu ------------------------------------------------------------------

// Places a bar first (1) or last (2) in its layout, or hides it (0), stores
// the position and sets the three checks. Other values count as 1.
static void placeBar(QBoxLayout* layout, QWidget* bar, int& position, std::string_view key,
                     const std::array<QAction*, 3>& checks)
{
    // Corrected before it is stored, so a setting of 7 is written back as 1.
    if (position != 0 && position != 2)
        position = 1;
    storeSetting(key, position);
    layout->removeWidget(bar);
    if (position == 2)
        layout->addWidget(bar);
    else
        layout->insertWidget(0, bar);
    bar->setVisible(position != 0);
    // setChecked does not raise triggered, so setting the checks does not call back into
    // SetToolbar or SetObjectbar.
    for (int k = 0; k < 3; ++k)
        checks[size_t(k)]->setChecked(position == k);
}

void TFVisu::SetToolbar(int position)
{
    placeBar(editorLayout_, tbToolBar, position, "visu.toolbar.visible",
             {mnuToolbarOff, mnuToolbarTop, mnuToolbarBottom});
}

void TFVisu::SetObjectbar(int position)
{
    // First and last place mean left and right here, as canvasLayout_ is a row, but top and bottom
    // for the tool bar, whose layout is a column.
    placeBar(canvasLayout_, tbObjectBar, position, "visu.objectbar.visible",
             {mnuObjectbarOff, mnuObjectbarLeft, mnuObjectbarRight});
}

void TFVisu::ApplyRaster()
{
    // The model follows the check mark, so the mark must be set before the call. Background and
    // elements are both redrawn, and without an open page the new state just waits for the next
    // one.
    visu_->grid = mnuShowRaster->isChecked();
    storeSetting("visu.elements.raster.show", visu_->grid ? "1" : "0");
    if (visu_->pageId > 0) {
        visu_->BuildBackground();
        visu_->DrawElements();
        ShowCanvas();
    }
}

void TFVisu::mnuShowRasterClick()
{
    // The action toggled its check mark already.
    ApplyRaster();
}

void TFVisu::mnuRasterSizeClick()
{
    std::string value = std::to_string(visu_->gridSize);
    if (!CurrentUi().InputQuery(App().GetText("visu", "msg_raster_title"), App().GetText("visu", "msg_raster_msg"),
                                value))
        return;
    // Spaces around the number are allowed. An input of 20 is taken, 20px or an empty one ends
    // quietly, and 0 or 20000 brings the message. A number too large for long comes back from
    // strtol as its limit and fails the range test as well.
    const std::string t = Trim(value);
    char* end = nullptr;
    const long n = std::strtol(t.c_str(), &end, 10);
    if (t.empty() || *end != '\0')
        return; // no number: the old size stays
    // The grid and the snapping need a size of at least 1.
    if (n < 1 || n > 10000) {
        App().ShowMsg("visu.msg_raster_invalid");
        return;
    }
    visu_->gridSize = int(n);
    storeSetting("visu.elements.raster.size", int(n));
    ApplyRaster();
}

int TFVisu::leftHeight() const { return pnLeft->contentsRect().height(); }

int TFVisu::panelHeight() const
{
    // The panel was added to the splitter after the tree, so its height is the second size.
    const QList<int> sizes = splitTV->sizes();
    return sizes.size() > 1 ? sizes[1] : pnElements->height();
}

void TFVisu::setPanelHeight(int height)
{
    const int total = leftHeight();
    // The splitter takes both heights: of 500 in all, a panel of 200 leaves 300 for the tree, and
    // a panel higher than the whole leaves 0.
    splitTV->setSizes({std::max(0, total - height), height});
}

void TFVisu::mnuTreeElementsClick()
{
    // The check mark is read as the state before the click, so a checked entry means hide.
    if (mnuTreeElements->isChecked()) {
        mnuTreeElements->setChecked(false);
        pnElements->hide();
        storeSetting("visu.elements.visible", 0);
        return;
    }
    mnuTreeElements->setChecked(true);
    pnElements->show();
    pnElements->setEnabled(true);
    const int total = leftHeight();
    const int def = roundEven(total / 100.0 * 40);
    int height = App().ReadSettingInt("visu.elements.height", def);
    percent_ = total > 0 ? roundEven(height * 100.0 / total) : 0;
    // At a left height of 500 the default is 200, or 40 percent. A stored 150 gives 30 percent and
    // is used; a stored 650 gives 130 percent and falls back to the default, unless the window is
    // maximised or minimised.
    if ((percent_ >= 100 || percent_ <= 0) && !isMaximized() && !isMinimized()) {
        height = def;
        percent_ = 40;
    }
    setPanelHeight(height);
    storeSetting("visu.elements.visible", 1);
}

void TFVisu::sbResizeClick()
{
    const int total = leftHeight();
    // Below half the panel grows to 60 percent, otherwise it shrinks to 40, so repeated clicks
    // alternate: of 500, a panel of 200 becomes 300 and then 200 again.
    if (panelHeight() < total / 2) {
        setPanelHeight(roundEven(total / 100.0 * 60));
        percent_ = 60;
    } else {
        setPanelHeight(roundEven(total / 100.0 * 40));
        percent_ = 40;
    }
}

void TFVisu::splitTVMoved()
{
    // The percentage serves resizeEvent, while the height in pixels is what mnuTreeElementsClick
    // reads when the panel is next shown.
    const int total = leftHeight();
    if (total > 0)
        percent_ = roundEven(panelHeight() * 100.0 / total);
    storeSetting("visu.elements.height", panelHeight());
}

void TFVisu::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (!active_ || pnElements->isHidden())
        return;
    const int total = leftHeight();
    // Keeps the panel's share: at 40 percent, growing from 500 to 700 takes it from 200 to 280.
    // The share is then read back, because minimum sizes can make the splitter settle on another
    // height, and a share outside 1 to 99 returns to 40.
    setPanelHeight(roundEven(total / 100.0 * percent_));
    percent_ = total > 0 ? roundEven(panelHeight() * 100.0 / total) : 0;
    if (percent_ < 1 || percent_ > 99) {
        setPanelHeight(roundEven(total / 100.0 * 40));
        percent_ = 40;
    }
}

} // namespace qz
