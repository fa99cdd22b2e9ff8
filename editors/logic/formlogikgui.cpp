/*
 * Runs the window in which logic pages are drawn and edited. Picking a tree node makes treeChange
 * call OpenPage, which loads the page into Model and paints it into Picture; a PageID above zero
 * is the sign that a page is open. Mouse and key events reach the window's handlers through
 * TLogicView and TDrawAreaFilter, and drawing changes run inside WithCanvas, which lends a canvas
 * on Picture and repaints what changed. Setup has to run after construction, since it fills the
 * tree and opens the first page. Page data lives in project lines; layout, font and zoom live in
 * the settings.
 */
#include "editors/logic/formlogikgui.h"
#include "editors/logic/formnames.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "editors/logic/formlogikguiausgang.h"
#include "editors/logic/formlogikguiblatt.h"
#include "editors/logic/formlogikguibox.h"
#include "editors/logic/formlogikguikonn.h"
#include "editors/logic/formlogikguitext.h"
#include "forms/controls.h"
#include "forms/toolbarcontrol.h"
#include "forms/formplace.h"
#include "forms/pickers.h"
#include "forms/projecttree.h"
#include "forms/treehelpers.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qz {

// Commands that are carried out elsewhere. They start empty, and an empty one makes its menu entry
// or button show the "not built" message instead of calling through a null function, which would
// throw.
std::function<void(TFLogikGui&)> TFLogikGui::OnExport, TFLogikGui::OnExportLib, TFLogikGui::OnImport,
    TFLogikGui::OnConvert, TFLogikGui::OnPreview, TFLogikGui::OnPrint;

namespace {

// A function-local static is built on first use, so RegisterLogicModule can fill it whatever the
// order of static initialisation. While it is empty, AskInput falls back to the plain input query.
TLogicInputAsker& inputAsker()
{
    static TLogicInputAsker ask;
    return ask;
}

// The block pages that ship with the help.
const char* const kBlockHelpKeys[] = {
    "log1001", "log1002", "log1003", "log1004", "log1005", "log1006", "log1007", "log1008", "log1009",
    "log1010", "log1011", "log1012", "log1101", "log1102", "log1103", "log1104", "log1105", "log1106",
    "log1107", "log1108", "log1201", "log1202", "log1203", "log1204", "log1205", "log1206", "log1207",
    "log1208", "log1209", "log1210", "log1211", "log1212", "log1213", "log1301", "log1302", "log1303",
    "log1304", "log1305", "log1306", "log1307", "log1308", "log1309", "log1401", "log1402", "log1403",
    "log1404", "log1405", "log1406", "log1407",
};

// Goes together with kPageSubTypes into DeleteTreeNode when a page is deleted. Both lists have
// eight entries, so a line type added to one needs its field number in the other.
const std::vector<int> kPageSubFields{3, 3, 3, 3, 3, 3, 3, 3};
const std::vector<int> kPageSubTypes{20101, 20106, 20105, 20107, 20108, 20109, 20110, 20111};

// A box icon of our own: a framed square with an arrow, pressed darker.
QImage boxIcon(bool input, bool pressed)
{
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(pressed ? QColor(160, 160, 160) : QColor(230, 230, 230));
    QPainter g(&img);
    g.setPen(Qt::black);
    // With a one pixel pen drawRect covers one pixel more than its width and height, so 15 by 15
    // frames the whole 16 by 16 image.
    g.drawRect(0, 0, 15, 15);
    g.setPen(QPen(input ? QColor(0, 110, 0) : QColor(170, 0, 0), 2));
    g.drawLine(3, 8, 12, 8);
    // Both icons share the shaft from x 3 to x 12 at y 8. The input head sits at the right end and
    // the output head at the left end, so the colour is not the sole difference.
    if (input) {
        g.drawLine(9, 5, 12, 8);
        g.drawLine(9, 11, 12, 8);
    } else {
        g.drawLine(3, 8, 6, 5);
        g.drawLine(3, 8, 6, 11);
    }
    return img;
}

// The default is handed over as text, so a missing key parses back to def, and text that is no
// number gives def as well. The range is not checked here: callers clamp or test the value
// themselves.
int settingInt(const char* key, int def)
{
    return ParseInt(App().Settings.ReadString(key, std::to_string(def))).value_or(def);
}

} // namespace

// The picture of the open page; mouse, wheel and drops go to the window.
class TLogicView : public QWidget {
public:
    explicit TLogicView(TFLogikGui* form) : QWidget(nullptr), form_(form)
    {
        setAcceptDrops(true);
        // Without tracking, Qt reports moves just while a button is held, and the position in the
        // status bar and the cursor would stand still in between.
        setMouseTracking(true);
        // The keys belong to the scroll box, where TDrawAreaFilter listens. If the picture could
        // take the focus, that filter would not be first in line for them.
        setFocusPolicy(Qt::NoFocus);
        // Qt no longer clears the background before a paint, which avoids flicker but obliges
        // paintEvent to fill the exposed part itself. That works because OpenPage gives the widget
        // the same size as Picture.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    // Only the exposed part: what the page still owes there is drawn first,
    // and the marks invert a copy of just that part.
    void paintEvent(QPaintEvent* e) override
    {
        const QRect r = e->rect() & form_->Picture.rect();
        if (r.isEmpty())
            return;
        // Has to come before Picture is read below, because it may still paint into it. Otherwise
        // the screen would show the old pixels until the next repaint.
        form_->PaintExposed(r);
        QPainter g(this);
        if (form_->Model && form_->Model->MarksOnOverlay
            && (form_->Model->FrameShown || form_->Model->BandShown || form_->Model->DragLineShown)) {
            // The marks go onto a copy, so they never become part of Picture and moving them needs
            // no redraw of the page beneath. Copying just r keeps a small repaint cheap.
            QImage copy = form_->Picture.copy(r);
            {
                LogicCanvas c(&copy);
                // The copy starts at the corner of r and not at the page's corner. The origin lets
                // PaintMarks keep working in page coordinates: for r at 100,50 the page point
                // 100,50 belongs at pixel 0,0 of the copy.
                c.SetOrigin(r.x(), r.y());
                form_->Model->PaintMarks(c);
            }
            g.drawImage(r.topLeft(), copy);
        } else {
            g.drawImage(r.topLeft(), form_->Picture, r);
        }
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // Widget coordinates serve as page coordinates without conversion, because the widget is
        // neither scaled nor larger than Picture and the scroll area moves the widget as a whole.
        form_->imgEditMouseDown(int(e->position().x()), int(e->position().y()), e->button(), e->modifiers());
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        form_->imgEditMouseMove(int(e->position().x()), int(e->position().y()), e->buttons(), e->modifiers());
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // The screen position goes along as well, since a release may open a popup menu and
        // QMenu::popup wants global coordinates.
        form_->imgEditMouseUp(int(e->position().x()), int(e->position().y()), e->button(), e->modifiers(),
                              e->globalPosition().toPoint());
    }
    // The position is dropped because imgEditDblClick works from the model's selection.
    void mouseDoubleClickEvent(QMouseEvent*) override { form_->imgEditDblClick(); }
    void dragEnterEvent(QDragEnterEvent* e) override { accept(e); }
    void dragMoveEvent(QDragMoveEvent* e) override { accept(e); }
    void dropEvent(QDropEvent* e) override
    {
        // source() is null for a drag that comes from another application, and the cast gives null
        // for a source that is not a tree. Both end in ignore().
        auto* tree = qobject_cast<QTreeWidget*>(e->source());
        if (tree && form_->DropElement(tree->currentItem(), int(e->position().x()), int(e->position().y())))
            e->acceptProposedAction();
        else
            e->ignore();
    }

private:
    // Only a tree node that carries a library item is taken.
    void accept(QDropEvent* e)
    {
        auto* tree = qobject_cast<QTreeWidget*>(e->source());
        const QTreeWidgetItem* node = tree ? tree->currentItem() : nullptr;
        // A node without the role yields an empty variant, which converts to 0, so such nodes are
        // refused.
        if (node && node->data(0, kToolWinKindRole).toInt() > 0)
            e->acceptProposedAction();
        else
            e->ignore();
    }
    TFLogikGui* form_;
};

namespace {

// Wheel on the scroll box scrolls by one increment per notch; the key
// filter of the drawing area takes the keys of its own table, before the
// window's shortcuts, and leaves every other key (F1 help, F6 preview,
// Shift+F1..F4 tree modes, Tab) to the window.
class TDrawAreaFilter : public QObject {
public:
    explicit TDrawAreaFilter(TFLogikGui* form) : QObject(form), form_(form) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Qt sends ShortcutOverride before it looks for a matching shortcut, and accepting it
        // makes the key arrive as a normal KeyPress. Ctrl+F4 shows why both types are handled: it
        // is also the shortcut of mnuImport, yet with the focus here it is claimed first and then
        // goes through HandleKey.
        if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (!TFLogikGui::DrawAreaKey(k->key(), k->modifiers()))
                return false;
            if (e->type() == QEvent::ShortcutOverride) {
                e->accept();
                return true;
            }
            form_->HandleKey(k->key(), k->modifiers().testFlag(Qt::ControlModifier));
            return true;
        }
        if (e->type() == QEvent::Wheel) {
            auto* w = static_cast<QWheelEvent*>(e);
            QScrollBar* bar = form_->ScrollBox1->verticalScrollBar();
            // Qt counts 120 units for a notch, so a delta of 240 gives 2. Turning the wheel away
            // from the user is positive and has to lower the scroll value, hence the subtraction
            // below.
            const int notches = w->angleDelta().y() / 120;
            bar->setValue(bar->value() - notches * bar->singleStep());
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    TFLogikGui* form_;
};

} // namespace

// The window owns the action, so menus may come and go without deleting it. It appears nowhere
// until the caller adds it to a menu or widget.
QAction* TFLogikGui::action(const char* name)
{
    auto* a = new QAction(this);
    MarkControl(a, name, CtrlKind::MenuItem);
    return a;
}

// The name decides how the menu is registered: "pmItem" starts with "pm" and counts as a popup,
// while "mnuFile" counts as a menu item and its menu action gets the object name too. A new
// context menu therefore needs a name that starts with "pm".
QMenu* TFLogikGui::menu(const char* name, QWidget* parent)
{
    auto* m = new QMenu(parent);
    // Popups show no caption of their own; submenus and main menus do.
    const bool popup = std::string_view(name).substr(0, 2) == "pm";
    MarkControl(m, name, popup ? CtrlKind::Other : CtrlKind::MenuItem);
    if (!popup)
        m->menuAction()->setObjectName(name);
    return m;
}

TFLogikGui::TFLogikGui(QWidget* owner) : QDialog(owner)
{
    setObjectName("TFLogikGui");
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // The controls must exist before connectAll takes their pointers, and before the texts and the
    // window position are applied to them.
    buildControls();
    connectAll();
    // Creation.
    ApplyFormTexts(this, "logui");
    RestoreWindowPos("logicgui", this);
    const TQz2App& app = App();
    tvElements->setToolTip(ToQ(app.GetText("logui", "hint_elements")));
    msgIb_ = app.GetText("msg", "logui_ib");
    msgIbMsg_ = app.GetText("msg", "logui_ibmsg");
    msgOb_ = app.GetText("msg", "logui_ob");
    msgObMsg_ = app.GetText("msg", "logui_obmsg");
    msgIbText_ = app.GetText("msg", "logui_ibtext");
    msgObText_ = app.GetText("msg", "logui_obtext");
    msgLastAction_ = app.GetText("msg", "logui_lastaction");
    // Taken while the popup holds just what buildControls put in, which is six entries counting
    // the submenu. It marks where the fixed part ends and the entries added later begin.
    FixedNewItems = int(pmNewItem->actions().size());

    TQz2Project& p = Project();
    // Remembers in the project whether it has any line of type 20000. The scan runs just while the
    // flag is unset and stops at the first hit; the convert button and its separator are shown on
    // the strength of it.
    if (!p.ListLogicFlag)
        for (int i = 0; i < p.LineCount(); ++i)
            if (p.IDIndex.GetType(i) == 20000) {
                p.ListLogicFlag = true;
                break;
            }
    sepConvert->setVisible(p.ListLogicFlag);
    ShowToolBarControl(tbConvert, p.ListLogicFlag);

    // Many handlers wired in connectAll use Model without a null check. They cannot fire for a
    // page yet, because the tree stays empty until Setup, so creating the model here is early
    // enough.
    Model = std::make_unique<TGuiDrawItems>(p, App(), this);
    // Moves route only what they touch; SettleTimer brings the exact
    // routes once the interaction rests.
    Model->DeferExactRoutes = true;
    Model->ReadPageSizes(ProgramFolder());
    // Slots 6 and 7 take the input icon, normal and pressed, and slots 8 and 9 the output icon in
    // the same order.
    Model->Icons[6] = boxIcon(true, false);
    Model->Icons[7] = boxIcon(true, true);
    Model->Icons[8] = boxIcon(false, false);
    Model->Icons[9] = boxIcon(false, true);

    int zoom = settingInt("logicgui.zoom", 50);
    // Accepts just the steps the zoom menu offers, 20 to 80 in tens, so that one of its entries
    // can be checked. A stored 45 or 90 turns into 50.
    SetPreviewScale(zoom % 10 == 0 && zoom >= 20 && zoom <= 80 ? zoom : 50);
    Model->ShowFormats = App().Settings.ReadString("logicgui.grid", "0") == "1";
    mnuSizeGrid->setChecked(Model->ShowFormats);
    Font.Name = App().Settings.ReadString("logicgui.font.name", "Arial");
    // Uses the same limits as mnuFontClick, so a setting edited by hand cannot bring in a size
    // that the font dialog would have clamped.
    Font.Size = std::clamp(settingInt("logicgui.font.size", 8), 8, 14);
    Font.Bold = App().Settings.ReadString("logicgui.font.bold", "0") == "1";
    Font.Italic = App().Settings.ReadString("logicgui.font.italic", "0") == "1";
    // Gives the drawing side the rest of the width but asks for at least 400: a window 1000 wide
    // yields 181 and 819, one 500 wide yields 181 and 400, which the splitter then scales to the
    // room it has.
    splitMain->setSizes({settingInt("logicgui.tree", 181), std::max(400, width() - 181)});
    int mode = settingInt("logicgui.tree.visible", 2);
    // Any stored value outside 0 to 3 falls back to 2, page tree with library. SetTreeMode uses
    // the number as an index into the menu marks and also writes it back to the settings.
    SetTreeMode(mode >= 0 && mode <= 3 ? mode : 2);
    BuildElementTree();
}

TFLogikGui::~TFLogikGui()
{
    // A hidden panel keeps the sizes it had when it was shown.
    if (!pnLeft->isHidden() && pnLeft->width() > 0)
        App().Settings.WriteString("logicgui.tree", std::to_string(pnLeft->width()));
    // Stored in mode 2 alone, where the library shares the column with the page tree. In mode 3 it
    // fills the whole column, and that height would be a useless start for the next split.
    if (TreeMode == 2 && pnLib->height() > 0)
        App().Settings.WriteString("logicgui.tree.bsheight", std::to_string(pnLib->height()));
    SaveWindowPos("logicgui", this);
    // Setup reads this property when it is called without a page, so the editor comes back to the
    // page that was open last. It is 0 when a folder was selected.
    Project().SetPropertyInt("logui", PageID);
    if (Model)
        Model->Clear();
}

// Creates every control and menu in one pass. Connections are mostly left to connectAll; the ones
// made here belong to actions that are kept in local variables and could not be reached later.
void TFLogikGui::buildControls()
{
    menuBar = new QMenuBar(this);
    QMenu* mnuFile = menu("mnuFile", menuBar);
    mnuImport = action("mnuImport");
    mnuImport->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    mnuClose = action("mnuClose");
    mnuFile->addAction(mnuImport);
    mnuFile->addSeparator();
    mnuFile->addAction(mnuClose);
    QMenu* mnuView = menu("mnuView", menuBar);
    mnuShowTree = menu("mnuShowTree", mnuView);
    mnuTreeOff = action("mnuTreeOff");
    mnuTreeMode1 = action("mnuTreeMode1");
    mnuTreeMode2 = action("mnuTreeMode2");
    mnuTreeMode3 = action("mnuTreeMode3");
    // k follows the tree mode number, so mode 0 gets Shift+F1 and mode 3 gets Shift+F4. The order
    // of the list must stay the order of the modes.
    int k = 0;
    for (QAction* a : {mnuTreeOff, mnuTreeMode1, mnuTreeMode2, mnuTreeMode3}) {
        a->setCheckable(true);
        a->setShortcut(QKeySequence(Qt::SHIFT | (Qt::Key_F1 + k++)));
        mnuShowTree->addAction(a);
    }
    mnuView->addMenu(mnuShowTree);
    mnuPreview = action("mnuPreview");
    mnuPreview->setShortcut(QKeySequence(Qt::Key_F6));
    mnuView->addAction(mnuPreview);
    mnuPreviewSet = menu("mnuPreviewSet", mnuView);
    // Makes seven entries from 80 down to 20. Each keeps its percentage as data, which the click
    // handler reads and SetPreviewScale compares, so the caption is free to change.
    for (int percent = 80; percent >= 20; percent -= 10) {
        const std::string name = "mnuPrev" + std::to_string(percent);
        QAction* a = action(name.c_str());
        a->setObjectName(QString::fromStdString(name));
        a->setCheckable(true);
        a->setData(percent);
        a->setText(QString::number(percent) + " %");
        mnuPreviewSet->addAction(a);
        mnuPrev.push_back(a);
    }
    mnuView->addMenu(mnuPreviewSet);
    mnuSizeGrid = action("mnuSizeGrid");
    mnuSizeGrid->setCheckable(true);
    mnuFont = action("mnuFont");
    mnuView->addAction(mnuSizeGrid);
    mnuView->addAction(mnuFont);
    QMenu* mnuHelp = menu("mnuHelp", menuBar);
    mnuHelp1 = action("mnuHelp1");
    mnuHelp1->setShortcut(QKeySequence(Qt::Key_F1));
    mnuHelp->addAction(mnuHelp1);
    menuBar->addMenu(mnuFile);
    menuBar->addMenu(mnuView);
    menuBar->addMenu(mnuHelp);

    auto toolButton = [this](QToolBar* bar, const char* name, QStyle::StandardPixmap icon) {
        auto* b = NewControl<QToolButton>(bar, name, CtrlKind::ToolButton);
        b->setIcon(style()->standardIcon(icon));
        bar->addWidget(b);
        return b;
    };
    tbDefault = NewControl<QToolBar>(this, "tbDefault", CtrlKind::Other);
    tbClose = toolButton(tbDefault, "tbClose", QStyle::SP_DialogCloseButton);
    tbDefault->addSeparator();
    tbNew = toolButton(tbDefault, "tbNew", QStyle::SP_FileIcon);
    tbDelete = toolButton(tbDefault, "tbDelete", QStyle::SP_TrashIcon);
    // Kept in a member because it is hidden together with tbConvert; otherwise two separators
    // would stand side by side.
    sepConvert = tbDefault->addSeparator();
    tbConvert = toolButton(tbDefault, "tbConvert", QStyle::SP_BrowserReload);
    tbDefault->addSeparator();
    tbHelp = toolButton(tbDefault, "tbHelp", QStyle::SP_DialogHelpButton);

    tbTool = NewControl<QToolBar>(this, "tbTool", CtrlKind::Other);
    tbNewBox = toolButton(tbTool, "tbNewBox", QStyle::SP_FileDialogNewFolder);
    // With InstantPopup a click opens the attached menu at once, which is why connectAll has no
    // click handler for this button or for tbAlign.
    tbNewBox->setPopupMode(QToolButton::InstantPopup);
    tbPage = toolButton(tbTool, "tbPage", QStyle::SP_FileDialogDetailedView);
    tbPrintBox = toolButton(tbTool, "tbPrintBox", QStyle::SP_DriveFDIcon);
    tbAlign = toolButton(tbTool, "tbAlign", QStyle::SP_ToolBarHorizontalExtensionButton);
    tbAlign->setPopupMode(QToolButton::InstantPopup);

    // Left panel: page tree above, library below.
    splitMain = new QSplitter(Qt::Horizontal, this);
    pnLeft = new QWidget(splitMain);
    auto* left = new QVBoxLayout(pnLeft);
    left->setContentsMargins(0, 0, 0, 0);
    splitTree = new QSplitter(Qt::Vertical, pnLeft);
    left->addWidget(splitTree);
    tvData = NewControl<QTreeWidget>(splitTree, "tvData", CtrlKind::TreeView);
    tvData->setHeaderHidden(true);
    tvData->setContextMenuPolicy(Qt::CustomContextMenu);
    pnLib = new QWidget(splitTree);
    auto* lib = new QVBoxLayout(pnLib);
    lib->setContentsMargins(0, 0, 0, 0);
    auto* libHead = new QHBoxLayout;
    libHead->addWidget(NewControl<QLabel>(pnLib, "lblElements"), 1);
    sbResize = NewControl<QToolButton>(pnLib, "sbResize", CtrlKind::SpeedButton);
    sbClose = NewControl<QToolButton>(pnLib, "sbClose", CtrlKind::SpeedButton);
    sbResize->setIcon(style()->standardIcon(QStyle::SP_TitleBarMaxButton));
    sbClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    libHead->addWidget(sbResize);
    libHead->addWidget(sbClose);
    lib->addLayout(libHead);
    tvElements = NewControl<QTreeWidget>(pnLib, "tvElements", CtrlKind::TreeView);
    tvElements->setHeaderHidden(true);
    tvElements->setDragEnabled(true);
    tvElements->setDragDropMode(QAbstractItemView::DragOnly);
    lib->addWidget(tvElements);

    auto* right = new QWidget(splitMain);
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(tbTool);
    ScrollBox1 = NewControl<QScrollArea>(right, "ScrollBox1", CtrlKind::Other);
    // StrongFocus lets the scroll box take the focus by click and by Tab, which it needs for the
    // key filter to receive anything.
    ScrollBox1->setFocusPolicy(Qt::StrongFocus);
    ScrollBox1->setBackgroundRole(QPalette::Dark);
    imgEdit = new TLogicView(this);
    MarkControl(imgEdit, "imgEdit", CtrlKind::Other);
    // The scroll area takes ownership of the view, which was created without a parent.
    ScrollBox1->setWidget(imgEdit);
    // The view must keep the size OpenPage fixes for it. Stretched to the viewport it would no
    // longer match Picture, and mouse positions would fall outside the page.
    ScrollBox1->setWidgetResizable(false);
    imgEdit->hide();
    rl->addWidget(ScrollBox1, 1);
    splitMain->addWidget(pnLeft);
    splitMain->addWidget(right);
    // Extra width goes to the drawing side, so the tree panel keeps its width when the window
    // grows.
    splitMain->setStretchFactor(1, 1);

    sb = NewControl<QStatusBar>(this, "sb", CtrlKind::Other);
    sbPos = new QLabel(sb);
    sb->addWidget(sbPos);
    Timer1 = new QTimer(this);
    // Repeats while a drag is held beyond the visible part; each timeout moves the scroll bar one
    // step in scrollTick.
    Timer1->setInterval(150);
    SettleTimer = new QTimer(this);
    // Gets its delay at each start, and starting it again while it runs begins the wait anew. The
    // handlers use that to hold off the exact routes while the user is still busy.
    SettleTimer->setSingleShot(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(tbDefault);
    layout->addWidget(splitMain, 1);
    layout->addWidget(sb);
    resize(1000, 700);

    // New-item popup: the fixed entries, then the most-used blocks.
    pmNewItem = menu("pmNewItem", this);
    mnuInputBox = action("mnuInputBox");
    mnuOutputBoxNew = action("mnuOutputBoxNew");
    mnuText = action("mnuText");
    mnuLogic = menu("mnuLogic", pmNewItem);
    mnuPasteIn = action("mnuPasteIn");
    auto* mnuImport2 = action("mnuImport2");
    // Forwards to the main menu action, so both entries run the same import hook.
    connect(mnuImport2, &QAction::triggered, this, [this] { mnuImport->trigger(); });
    pmNewItem->addAction(mnuInputBox);
    pmNewItem->addAction(mnuOutputBoxNew);
    pmNewItem->addAction(mnuText);
    pmNewItem->addMenu(mnuLogic);
    pmNewItem->addAction(mnuImport2);
    pmNewItem->addAction(mnuPasteIn);
    tbNewBox->setMenu(pmNewItem);

    pmAlign = menu("pmAlign", this);
    const char* alignNames[] = {"mnuAlignLeft", "mnuAlignRight", "mnuAlignTop", "mnuAlignBottom"};
    // Sides count from 1 in the order of the names: left, right, top, bottom. The lambda must copy
    // side, because the loop variable is gone when the action fires.
    for (int side = 1; side <= 4; ++side) {
        QAction* a = action(alignNames[side - 1]);
        pmAlign->addAction(a);
        connect(a, &QAction::triggered, this, [this, side] { alignSelected(side, false); });
    }
    tbAlign->setMenu(pmAlign);

    // Element popups.
    const char* toCurrent[] = {"mnuItemALeft", "mnuItemARight", "mnuItemATop", "mnuItemABottom"};
    // These four actions are created once and put into all three element popups, which Qt allows
    // since a menu does not own actions it is handed. They differ from the set above by aligning
    // to the current element.
    std::vector<QAction*> alignCurrent;
    for (int side = 1; side <= 4; ++side) {
        QAction* a = action(toCurrent[side - 1]);
        connect(a, &QAction::triggered, this, [this, side] { alignSelected(side, true); });
        alignCurrent.push_back(a);
    }
    auto alignMenu = [&](const char* name, QMenu* parent) {
        QMenu* m = menu(name, parent);
        for (QAction* a : alignCurrent)
            m->addAction(a);
        return m;
    };
    pmItem = menu("pmItem", this);
    mnuItemProperty = action("mnuItemProperty");
    mnuItemCut = action("mnuItemCut");
    mnuItemCopy = action("mnuItemCopy");
    mnuItemDelete = action("mnuItemDelete");
    mnuGroup = action("mnuGroup");
    mnuUnGroup = action("mnuUnGroup");
    mnuItemAlign = alignMenu("mnuItemAlign", pmItem);
    mnuItemHelp = action("mnuItemHelp");
    mnuItemExport = action("mnuItemExport");
    mnuItemExportLib = action("mnuItemExportLib");
    for (QAction* a : {mnuItemProperty, mnuItemCut, mnuItemCopy, mnuItemDelete, mnuGroup, mnuUnGroup})
        pmItem->addAction(a);
    pmItem->addMenu(mnuItemAlign);
    for (QAction* a : {mnuItemHelp, mnuItemExport, mnuItemExportLib})
        pmItem->addAction(a);

    pmInputBox = menu("pmInputBox", this);
    mnuIBoxProperty = action("mnuIBoxProperty");
    mnuIBoxCObj = action("mnuIBoxCObj");
    mnuIBoxConn = action("mnuIBoxConn");
    mnuIBoxCut = action("mnuIBoxCut");
    mnuIBoxCopy = action("mnuIBoxCopy");
    mnuIBoxDelete = action("mnuIBoxDelete");
    mnuIBoxGroup = action("mnuIBoxGroup");
    mnuIBoxUnGroup = action("mnuIBoxUnGroup");
    mnuIBoxAlign = alignMenu("mnuIBoxAlign", pmInputBox);
    mnuIBoxExport = action("mnuIBoxExport");
    mnuIBoxExportLib = action("mnuIBoxExportLib");
    for (QAction* a : {mnuIBoxProperty, mnuIBoxCObj, mnuIBoxConn, mnuIBoxCut, mnuIBoxCopy, mnuIBoxDelete,
                       mnuIBoxGroup, mnuIBoxUnGroup})
        pmInputBox->addAction(a);
    pmInputBox->addMenu(mnuIBoxAlign);
    pmInputBox->addAction(mnuIBoxExport);
    pmInputBox->addAction(mnuIBoxExportLib);

    pmOutputBox = menu("pmOutputBox", this);
    mnuOBoxProperty = action("mnuOBoxProperty");
    mnuOBoxNewOut = action("mnuOBoxNewOut");
    mnuOBoxNewCObj = action("mnuOBoxNewCObj");
    mnuOBoxNewConn = action("mnuOBoxNewConn");
    mnuOBoxCut = action("mnuOBoxCut");
    mnuOBoxCopy = action("mnuOBoxCopy");
    mnuOBoxDelete = action("mnuOBoxDelete");
    mnuOBoxGroup = action("mnuOBoxGroup");
    mnuOBoxUngroup = action("mnuOBoxUngroup");
    mnuOBoxAlign = alignMenu("mnuOBoxAlign", pmOutputBox);
    mnuOBoxExport = action("mnuOBoxExport");
    mnuOBoxExportLib = action("mnuOBoxExportLib");
    for (QAction* a : {mnuOBoxProperty, mnuOBoxNewOut, mnuOBoxNewCObj, mnuOBoxNewConn, mnuOBoxCut, mnuOBoxCopy,
                       mnuOBoxDelete, mnuOBoxGroup, mnuOBoxUngroup})
        pmOutputBox->addAction(a);
    pmOutputBox->addMenu(mnuOBoxAlign);
    pmOutputBox->addAction(mnuOBoxExport);
    pmOutputBox->addAction(mnuOBoxExportLib);

    pmInput = menu("pmInput", this);
    mnuInitVal = action("mnuInitVal");
    mnuInConnect = action("mnuInConnect");
    mnuInClear = action("mnuInClear");
    mnuInAllNeg = action("mnuInAllNeg");
    mnuInNoNeg = action("mnuInNoNeg");
    mnuInProperty = action("mnuInProperty");
    mnuInChgCObj = action("mnuInChgCObj");
    mnuInMoveUp = action("mnuInMoveUp");
    mnuInMoveDown = action("mnuInMoveDown");
    mnuInDelete = action("mnuInDelete");
    // Stays empty here; FillInMoveMenu builds the list of targets each time pmInput opens.
    mnuInMoveTo = menu("mnuInMoveTo", pmInput);
    for (QAction* a : {mnuInitVal, mnuInConnect, mnuInClear, mnuInAllNeg, mnuInNoNeg, mnuInProperty, mnuInChgCObj,
                       mnuInMoveUp, mnuInMoveDown, mnuInDelete})
        pmInput->addAction(a);
    pmInput->addMenu(mnuInMoveTo);

    pmOutput = menu("pmOutput", this);
    mnuOutConnect = action("mnuOutConnect");
    mnuOutClear = action("mnuOutClear");
    mnuOutProperty = action("mnuOutProperty");
    mnuOutMoveUp = action("mnuOutMoveUp");
    mnuOutMoveDown = action("mnuOutMoveDown");
    mnuOutDelete = action("mnuOutDelete");
    mnuOutMoveTo = menu("mnuOutMoveTo", pmOutput);
    for (QAction* a : {mnuOutConnect, mnuOutClear, mnuOutProperty, mnuOutMoveUp, mnuOutMoveDown, mnuOutDelete})
        pmOutput->addAction(a);
    pmOutput->addMenu(mnuOutMoveTo);

    pmInputNode = menu("pmInputNode", this);
    mnuNegConn = action("mnuNegConn");
    mnuDelConn = action("mnuDelConn");
    pmInputNode->addAction(mnuNegConn);
    pmInputNode->addAction(mnuDelConn);

    // Page tree popup; its keys act only while the tree has the focus.
    pmTree = menu("pmTree", this);
    mnuCut = action("mnuCut");
    mnuCopy = action("mnuCopy");
    mnuPaste = action("mnuPaste");
    mnuDuplicate = action("mnuDuplicate");
    mnuDelete = action("mnuDelete");
    mnuUsed = action("mnuUsed");
    mnuNewFolder = action("mnuNewFolder");
    mnuRenameFolder = action("mnuRenameFolder");
    mnuNewItem = action("mnuNewItem");
    mnuCut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    for (QAction* a : {mnuCut, mnuCopy, mnuPaste, mnuDuplicate, mnuDelete, mnuUsed}) {
        pmTree->addAction(a);
        // A widget shortcut works just while its widget has the focus, and just for actions added
        // to that widget, so being in pmTree alone would not do. The limit matters because Ctrl+C,
        // X and V mean page elements when the drawing area has the focus.
        a->setShortcutContext(Qt::WidgetShortcut);
        tvData->addAction(a);
    }
    // F5 sorts the page tree again.
    auto* sortTree = new QAction(tvData);
    sortTree->setShortcut(QKeySequence(Qt::Key_F5));
    sortTree->setShortcutContext(Qt::WidgetShortcut);
    tvData->addAction(sortTree);
    connect(sortTree, &QAction::triggered, this, [this] { SortTree(tvData); });
    pmTree->addSeparator();
    pmTree->addAction(mnuNewFolder);
    pmTree->addAction(mnuRenameFolder);
    pmTree->addAction(mnuNewItem);

    for (QAction* a : {mnuImport, mnuPreview, mnuHelp1, mnuTreeOff, mnuTreeMode1, mnuTreeMode2, mnuTreeMode3})
        addAction(a);
    // Two places need the filter: keys arrive at the scroll box, which holds the focus, while
    // wheel events that the picture leaves alone travel up to the viewport. The window is the
    // filter's parent and deletes it.
    auto* filter = new TDrawAreaFilter(this);
    ScrollBox1->installEventFilter(filter);
    ScrollBox1->viewport()->installEventFilter(filter);
}

// Ties each control to its command. Commands that draw are wrapped by canvasOp, so they do nothing
// without an open page and their changes reach the screen through WithCanvas.
void TFLogikGui::connectAll()
{
    auto on = [this](QAction* a, std::function<void()> fn) { connect(a, &QAction::triggered, this, fn); };
    auto onButton = [this](QToolButton* b, std::function<void()> fn) { connect(b, &QToolButton::clicked, this, fn); };
    auto canvasOp = [this](std::function<void(LogicCanvas&)> fn) {
        return [this, fn] { WithCanvas(fn); };
    };
    onButton(tbClose, [this] { close(); });
    on(mnuClose, [this] { close(); });
    onButton(tbHelp, [] { App().ShowHelp("logic"); });
    on(mnuHelp1, [] { App().ShowHelp("logic"); });
    onButton(tbNew, [this] { tbNewClick(); });
    on(mnuNewItem, [this] { tbNewClick(); });
    onButton(tbDelete, [this] { tbDeleteClick(); });
    on(mnuDelete, [this] { tbDeleteClick(); });
    onButton(tbPage, [this] { tbPageClick(); });
    // Takes the address of the static hook and not a copy, so a function assigned after the window
    // was built still takes effect at the next click. The test is made at the click for the same
    // reason.
    auto hook = [this](std::function<void(TFLogikGui&)>* fn) {
        return [this, fn] {
            if (*fn)
                (*fn)(*this);
            else
                ShowNotBuilt();
        };
    };
    onButton(tbConvert, hook(&OnConvert));
    onButton(tbPrintBox, hook(&OnPrint));
    on(mnuPreview, hook(&OnPreview));
    on(mnuImport, hook(&OnImport));
    for (QAction* a : {mnuItemExport, mnuIBoxExport, mnuOBoxExport})
        on(a, hook(&OnExport));
    for (QAction* a : {mnuItemExportLib, mnuIBoxExportLib, mnuOBoxExportLib})
        on(a, hook(&OnExportLib));
    for (QAction* a : mnuPrev)
        on(a, [this, a] {
            // The choice is stored here and not in SetPreviewScale, so applying the stored or
            // corrected value at start-up does not write the setting.
            SetPreviewScale(a->data().toInt());
            App().Settings.WriteString("logicgui.zoom", std::to_string(PreviewScale));
        });
    // The setting is kept even when no page is open; OpenPage draws later pages with the model's
    // flag as it stands then.
    on(mnuSizeGrid, [this] {
        Model->ShowFormats = mnuSizeGrid->isChecked();
        App().Settings.WriteString("logicgui.grid", Model->ShowFormats ? "1" : "0");
        if (PageID > 0)
            WithCanvas([this](LogicCanvas& c) { Model->Refresh(c, true); });
    });
    on(mnuFont, [this] { mnuFontClick(); });
    on(mnuTreeOff, [this] { SetTreeMode(0); });
    on(mnuTreeMode1, [this] { SetTreeMode(1); });
    on(mnuTreeMode2, [this] { SetTreeMode(2); });
    on(mnuTreeMode3, [this] { SetTreeMode(3); });
    // Closing the library panel means mode 1, which leaves the page tree alone in the column.
    onButton(sbClose, [this] { SetTreeMode(1); });
    onButton(sbResize, [this] { libResize(); });
    // Qt sends this for moves of the handle by the user and not for setSizes. LibShare is the
    // library's part of the column in percent: 150 of 600 gives 25. The resize handler needs it to
    // bring back a squeezed library.
    connect(splitTree, &QSplitter::splitterMoved, this, [this] {
        if (pnLeft->height() > 0)
            LibShare = int(std::lround(100.0 * pnLib->height() / pnLeft->height()));
    });

    // Page tree.
    connect(tvData, &QTreeWidget::currentItemChanged, this, [this] { treeChange(); });
    // The node under the pointer becomes current first, which also opens its page, so the menu
    // speaks of what was clicked. A click beside the nodes keeps the current one, and with no
    // current node there is no menu.
    connect(tvData, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QTreeWidgetItem* n = tvData->itemAt(at))
            tvData->setCurrentItem(n);
        if (!tvData->currentItem())
            return;
        treePopup();
        LastPopup = pmTree;
        pmTree->popup(tvData->viewport()->mapToGlobal(at));
    });
    // The check for a parent keeps the root from being cut. It is repeated here because treePopup
    // sets the enabled state just when the menu opens, and Ctrl+X can come without that.
    on(mnuCut, [this] {
        if (tvData->currentItem() && tvData->currentItem()->parent())
            SetTreeClipboard(TreeClip, TTreeClipItem::Cut, tvData->currentItem());
    });
    on(mnuCopy, [this] {
        if (tvData->currentItem() && tvData->currentItem()->parent())
            SetTreeClipboard(TreeClip, TTreeClipItem::Copy, tvData->currentItem());
    });
    on(mnuPaste, [this] {
        QTreeWidgetItem* target = tvData->currentItem();
        // Pastes into folders alone: a page node as target, an empty clipboard or a clipboard
        // without a node ends here.
        if (!target || IsItemNode(target) || TreeClip.operation == TTreeClipItem::None || !TreeClip.node)
            return;
        DropTreeNode(Project(), TreeClip, target, style()->standardIcon(QStyle::SP_DirIcon));
        // The drop need not change the current node, so no selection signal can be relied on, and
        // the view is brought up to date by hand.
        treeChange();
    });
    on(mnuDuplicate, [this] {
        if (QTreeWidgetItem* n = tvData->currentItem(); IsItemNode(n))
            CopyTreeItem(Project(), n, FolderOfNode(n), false, true);
    });
    on(mnuNewFolder, [this] {
        if (QTreeWidgetItem* n = tvData->currentItem(); n && !IsItemNode(n))
            NewTreeFolder(n, style()->standardIcon(QStyle::SP_DirIcon));
    });
    on(mnuRenameFolder, [this] {
        if (QTreeWidgetItem* n = tvData->currentItem(); n && n->parent() && !IsItemNode(n))
            RenameFolder(Project(), n, 5);
    });

    // New elements.
    on(mnuInputBox, [this] { mnuInputBoxClick(); });
    on(mnuOutputBoxNew, [this] { mnuOutputBoxNewClick(); });
    on(mnuText, [this] { mnuTextClick(); });
    on(mnuPasteIn, [this] { mnuPasteInClick(true); });
    connect(pmNewItem, &QMenu::aboutToShow, this, [this] { BuildNewItemMenu(); });
    // Clearing is put off to the next turn of the event loop, because the menu hides before the
    // chosen action runs. Clearing at once would make that action lose the spot that was clicked.
    connect(pmNewItem, &QMenu::aboutToHide, this, [this] {
        // A popup closed without a choice leaves no placing point behind.
        QTimer::singleShot(0, this, [this] { PlaceAtPoint = false; });
    });

    // Element commands.
    for (QAction* a : {mnuItemProperty})
        on(a, [this] { mnuItemPropertyClick(); });
    for (QAction* a : {mnuIBoxProperty, mnuOBoxProperty})
        on(a, [this] { mnuIBoxPropertyClick(); });
    for (QAction* a : {mnuItemCut, mnuIBoxCut, mnuOBoxCut})
        on(a, [this] { Model->CutSelected(); });
    for (QAction* a : {mnuItemCopy, mnuIBoxCopy, mnuOBoxCopy})
        on(a, [this] { Model->CopySelected(); });
    for (QAction* a : {mnuItemDelete, mnuIBoxDelete, mnuOBoxDelete})
        on(a, [this] { mnuItemDeleteClick(); });
    // One new ID is drawn for the whole selection and shared as its group. It is drawn inside the
    // canvas call, so nothing is used up when no page is open.
    for (QAction* a : {mnuGroup, mnuIBoxGroup, mnuOBoxGroup})
        on(a, canvasOp([this](LogicCanvas& c) { Model->SetGroupOfSelected(c, Project().NewUID()); }));
    for (QAction* a : {mnuUnGroup, mnuIBoxUnGroup, mnuOBoxUngroup})
        on(a, canvasOp([this](LogicCanvas& c) { Model->ResetGroup(c); }));
    on(mnuItemHelp, [this] {
        const std::string page = Model->BlockHelpPage();
        const TGuiDrawItem* it = Model->CurrentItem();
        // Help by block type exists just for blocks with a positive GateID; for everything else
        // the command ends silently. A page name missing from kBlockHelpKeys gives the "no help"
        // message instead of opening an absent page.
        if (!it || it->Kind != ikBlock || it->GateID <= 0)
            return;
        for (const char* key : kBlockHelpKeys)
            if (page == key) {
                App().ShowHelp(key);
                return;
            }
        App().ShowMsg("logui.msg_nohelp");
    });
    // Also the action behind a click on an input box's icon: imgEditMouseUp triggers it. A change
    // here changes that click too.
    on(mnuIBoxCObj, canvasOp([this](LogicCanvas& c) { Model->AddInputBoxRow(c, 2, true); }));
    on(mnuIBoxConn, canvasOp([this](LogicCanvas& c) {
           if (Model->CurrentItem())
               Model->AddInputBoxRow(c, 3, true);
       }));
    // Likewise triggered by a click on the icon of an output box.
    on(mnuOBoxNewOut, canvasOp([this](LogicCanvas& c) {
           if (Model->CurrentItem())
               Model->AddOutputBoxRow(c, 1, false, true);
       }));
    on(mnuOBoxNewCObj, canvasOp([this](LogicCanvas& c) {
           if (Model->CurrentItem())
               Model->AddOutputBoxRow(c, 1, true, true);
       }));
    on(mnuOBoxNewConn, canvasOp([this](LogicCanvas& c) {
           if (Model->CurrentItem())
               Model->AddOutputBoxRow(c, 2, false, true);
       }));
    on(mnuInitVal, canvasOp([this](LogicCanvas& c) { Model->EditInitValue(c); }));
    on(mnuInConnect, canvasOp([this](LogicCanvas& c) { Model->ConnectMemoToInput(c); }));
    on(mnuOutConnect, canvasOp([this](LogicCanvas& c) { Model->ConnectMemoToOutput(c); }));
    on(mnuInProperty, canvasOp([this](LogicCanvas& c) { Model->EditInPin(c, 0); }));
    on(mnuInChgCObj, canvasOp([this](LogicCanvas& c) { Model->EditInPin(c, 1); }));
    on(mnuOutProperty, canvasOp([this](LogicCanvas& c) { Model->EditOutRow(c); }));
    on(mnuInClear, [this] { askDelete("msg.delete_conn2", [this](LogicCanvas& c) { Model->ClearInConnections(c); }); });
    on(mnuOutClear,
       [this] { askDelete("msg.delete_conn2", [this](LogicCanvas& c) { Model->ClearOutConnections(c); }); });
    on(mnuInAllNeg, canvasOp([this](LogicCanvas& c) { Model->SetAllNegation(c, true); }));
    on(mnuInNoNeg, canvasOp([this](LogicCanvas& c) { Model->SetAllNegation(c, false); }));
    on(mnuInMoveUp, canvasOp([this](LogicCanvas& c) { Model->MoveInRow(c, 1); }));
    on(mnuInMoveDown, canvasOp([this](LogicCanvas& c) { Model->MoveInRow(c, 2); }));
    on(mnuOutMoveUp, canvasOp([this](LogicCanvas& c) { Model->MoveOutRow(c, 1); }));
    on(mnuOutMoveDown, canvasOp([this](LogicCanvas& c) { Model->MoveOutRow(c, 2); }));
    on(mnuInDelete, [this] { askDelete("msg.delete", [this](LogicCanvas& c) { Model->DeleteInRow(c); }); });
    on(mnuOutDelete, [this] { askDelete("msg.delete", [this](LogicCanvas& c) { Model->DeleteOutRow(c); }); });
    on(mnuNegConn, canvasOp([this](LogicCanvas& c) { Model->ToggleNegation(c); }));
    on(mnuDelConn, [this] { askDelete("msg.delete_conn1", [this](LogicCanvas& c) { Model->DeleteInConnection(c); }); });
    // The entries are set afresh at each opening from the state of the selection. Aligning is
    // offered when elements can be grouped or already are, since it needs more than one element to
    // make sense.
    connect(pmItem, &QMenu::aboutToShow, this, [this] {
        bool any = false, canGroup = false;
        Model->GroupState(any, canGroup);
        const bool inGroup = Model->CurrentInGroup();
        mnuGroup->setVisible(canGroup);
        mnuUnGroup->setVisible(inGroup);
        mnuItemAlign->menuAction()->setVisible(canGroup || inGroup);
        mnuItemHelp->setVisible(Model->CurrentKind() == ikBlock);
        mnuItemExport->setVisible(any);
    });
    // Builds the same check for the two box menus. The inner lambda copies the pointers, because
    // the parameters of boxPopup are gone long before the menu opens.
    auto boxPopup = [this](QAction* group, QAction* ungroup, QMenu* align, QAction* exportAction) {
        return [=, this] {
            bool any = false, canGroup = false;
            Model->GroupState(any, canGroup);
            const bool inGroup = Model->CurrentInGroup();
            group->setVisible(canGroup);
            ungroup->setVisible(inGroup);
            align->menuAction()->setVisible(canGroup || inGroup);
            exportAction->setVisible(any);
        };
    };
    connect(pmInputBox, &QMenu::aboutToShow, this, boxPopup(mnuIBoxGroup, mnuIBoxUnGroup, mnuIBoxAlign, mnuIBoxExport));
    connect(pmOutputBox, &QMenu::aboutToShow, this,
            boxPopup(mnuOBoxGroup, mnuOBoxUngroup, mnuOBoxAlign, mnuOBoxExport));
    connect(pmInput, &QMenu::aboutToShow, this, [this] {
        // Two targets share this menu, the input pin of a block and a row of an output box, and
        // lastCode_ from the mouse release tells them apart. Pins show the start value and
        // negation, rows show editing, moving and deleting.
        const bool pin = lastCode_ == muBlockInput;
        mnuInitVal->setVisible(pin);
        mnuInConnect->setVisible(Model->CanConnectMemoToInput());
        mnuInClear->setVisible(Model->InHasConnections());
        mnuInAllNeg->setVisible(pin && Model->InHasNegation(false));
        mnuInNoNeg->setVisible(pin && Model->InHasNegation(true));
        for (QAction* a : {mnuInProperty, mnuInMoveUp, mnuInMoveDown, mnuInDelete})
            a->setVisible(!pin);
        mnuInChgCObj->setVisible(!pin && Model->IsObjectRowMarked());
        // The list has to be filled before the next line asks whether it is empty; otherwise the
        // visibility would follow the previous opening.
        FillInMoveMenu();
        mnuInMoveTo->menuAction()->setVisible(!pin && !mnuInMoveTo->actions().isEmpty());
    });
    connect(pmOutput, &QMenu::aboutToShow, this, [this] {
        // The counterpart for the output side: a row of an input box can be edited, moved and
        // deleted, while the output of a block offers just the connection commands.
        const bool row = lastCode_ == muInputBoxRow;
        mnuOutConnect->setVisible(Model->CanConnectMemoToOutput());
        mnuOutClear->setVisible(Model->OutHasConnections());
        for (QAction* a : {mnuOutProperty, mnuOutMoveUp, mnuOutMoveDown, mnuOutDelete})
            a->setVisible(row);
        FillOutMoveMenu();
        mnuOutMoveTo->menuAction()->setVisible(row && !mnuOutMoveTo->actions().isEmpty());
    });
    // The menu also serves connection ends at output box rows, and there negation is hidden.
    connect(pmInputNode, &QMenu::aboutToShow, this, [this] { mnuNegConn->setVisible(lastCode_ == muBlockInputEnd); });
    connect(Timer1, &QTimer::timeout, this, [this] { scrollTick(); });
    connect(SettleTimer, &QTimer::timeout, this, [this] {
        // The wait may outlive its reason, for instance when another page was opened meanwhile, so
        // the need is tested again before any drawing.
        if (!Model || !Model->SettlePending())
            return;
        if (Model->MouseMode != 0) { // a button still held: wait for its release
            SettleTimer->start(kSettleAfterKeyMs);
            return;
        }
        WithCanvas([this](LogicCanvas& c) { Model->Settle(c); });
    });
}

// --- Set-up and the page tree ---------------------------------------------------------

void TFLogikGui::Setup(int pageId)
{
    // No real page has a size of -1, so the first OpenPage finds a difference and allocates
    // Picture.
    PageLineIndex = PictureWidth = PictureHeight = -1;
    TreeClip.Reset();
    BuildBlockMenu();
    // Without a page number the editor goes back to the page that the destructor stored in the
    // project.
    if (pageId <= 0)
        pageId = Project().GetPropertyInt("logui");
    // Filling the tree changes the current node and would open pages on the way. The flag makes
    // treeChange ignore that, and the call below opens the final node once.
    building_ = true;
    FillTree(Project(), tvData, "logic.root", pageId, 20100, 5);
    building_ = false;
    treeChange();
}

void TFLogikGui::treeChange()
{
    if (building_)
        return;
    OpenPage(tvData->currentItem());
}

// Opens the page behind a node and returns true, or clears the view and returns false when the
// node carries no item, as folders do or when node is null. State is reset first, so a folder
// leaves PageID at 0, and that blocks drawing and most commands.
bool TFLogikGui::OpenPage(QTreeWidgetItem* node)
{
    PageID = 0;
    PlaceAtPoint = IgnoreNextPress = false;
    Model->Clear();
    const TQz2Item* item = NodeItem(node);
    bool page = false;
    if (item) {
        TQz2Project& p = Project();
        PageLineIndex = item->lineIndex;
        TQz2Line l(p.GetLine(PageLineIndex));
        // Field 2 of a page line is the page's ID; tbNewClick writes it there.
        PageID = l.GetIntDef(2, 0);
        int w = 0, h = 0;
        ReadPageLineSize(p, PageID, w, h);
        // The picture is allocated again just when the size differs, so switching between pages of
        // equal size reuses the memory. Callers that want a new one set PictureWidth to -1.
        if (w != PictureWidth || h != PictureHeight || Picture.isNull()) {
            PictureWidth = w;
            PictureHeight = h;
            // A zero size would give a null image that cannot be painted on, so each side is at
            // least 1.
            Picture = QImage(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
            Picture.fill(Qt::white);
            imgEdit->setFixedSize(std::max(1, w), std::max(1, h));
        }
        Model->SetPageID(PageID);
        Model->SetPageSize(w, h);
        {
            // The inner block ends the canvas before the widget is shown. ID, size and viewport
            // are given to the model before LoadPage so that loading and drawing can rely on them.
            LogicCanvas c(&Picture, &metrics_);
            Model->SetViewport(&Picture, visibleRect());
            Model->LoadPage(c, PageID, nullptr, ProgramFolder(), Font, h, w);
            Model->Refresh(c, true);
            // The painted area is fetched and thrown away, because the whole widget is updated
            // below. Left in place it would be added to the next small change in WithCanvas.
            Model->TakePainted();
        }
        imgEdit->show();
        imgEdit->update();
        page = true;
    } else {
        PageLineIndex = -1;
        imgEdit->hide();
    }
    UpdateToolbar();
    return page;
}

void TFLogikGui::UpdateToolbar()
{
    QTreeWidgetItem* node = tvData->currentItem();
    tbTool->setEnabled(PageID > 0);
    tbNew->setEnabled(node != nullptr);
    // The root has no parent and cannot be deleted, while a new page is possible from any node.
    tbDelete->setEnabled(node && node->parent());
    for (QToolButton* b : {tbNewBox, tbPage, tbPrintBox, tbAlign})
        b->setEnabled(tbTool->isEnabled());
    // The preview also has a shortcut of its own, so disabling the tool bar would not be enough to
    // stop it without a page.
    mnuPreview->setEnabled(tbTool->isEnabled());
}

// Builds the model anew from the project lines after a command has changed them behind its
// elements, as pasting and moving a row do. The size is taken as unchanged; ids in reselect tell
// the loader which elements to select.
void TFLogikGui::ReloadPage(std::vector<int>* reselect)
{
    if (PageID <= 0)
        return;
    Model->Clear();
    LogicCanvas c(&Picture, &metrics_);
    Model->SetViewport(&Picture, visibleRect());
    Model->LoadPage(c, PageID, reselect, ProgramFolder(), Font, PictureHeight, PictureWidth);
    Model->Refresh(c, true);
    Model->TakePainted();
    imgEdit->update();
}

QRect TFLogikGui::visibleRect() const
{
    // Scroll offset and viewport size together give the visible part directly in page coordinates,
    // since the picture is not scaled.
    const QPoint s = scrollPos();
    return QRect(s, ScrollBox1->viewport()->size());
}

// Called from within paintEvent, which draws r itself right afterwards. The painted area is
// therefore discarded; asking for another update from here would cause paint after paint.
void TFLogikGui::PaintExposed(const QRect& r)
{
    if (PageID <= 0 || !Model)
        return;
    LogicCanvas c(&Picture, &metrics_);
    Model->PaintExposed(c, r);
    Model->TakePainted();
}

// The common way to change the page: fn draws on Picture or alters the model, and afterwards just
// the affected area is updated. Without a page fn does not run at all, so callers give their
// result variables a neutral start value, such as code 0 in imgEditMouseMove.
void TFLogikGui::WithCanvas(const std::function<void(LogicCanvas&)>& fn)
{
    if (PageID <= 0)
        return;
    // Only what changed goes to the screen: what the page drew and where
    // the marks were and are.
    QRegion changed = Model->MarksBox();
    {
        // The canvas ends with this block, before the update is requested from the finished
        // picture.
        LogicCanvas c(&Picture, &metrics_);
        Model->SetViewport(&Picture, visibleRect());
        fn(c);
    }
    changed += Model->MarksBox();
    changed += Model->TakePainted();
    if (!changed.isEmpty())
        imgEdit->update(changed);
    // Starts the wait just when none is running. Mouse release and arrow keys restart it on
    // purpose, but other commands in between do not push it further away.
    if (Model->SettlePending() && !SettleTimer->isActive())
        SettleTimer->start(kSettleAfterKeyMs);
}

// Prepares the menu for the current node. The root counts as a folder, so it can take a new
// folder, but renaming is hidden for it.
void TFLogikGui::treePopup()
{
    QTreeWidgetItem* n = tvData->currentItem();
    const bool isRoot = n && !n->parent();
    const bool isPage = IsItemNode(n);
    const bool isFolder = n && !isPage;
    mnuCut->setEnabled(CanCutNode(false, n));
    mnuCopy->setEnabled(CanCopyNode(false, n));
    mnuDelete->setEnabled(CanDeleteNode(false, n));
    mnuPaste->setEnabled(CanPasteNode(TreeClip, false, n));
    mnuDuplicate->setEnabled(CanDuplicateNode(false, n));
    // Used by has no action here; it only says that the page is used.
    mnuUsed->setVisible(isPage && IsTreeNodeUsed(Project(), false, n));
    mnuUsed->setEnabled(false);
    mnuNewFolder->setVisible(isFolder);
    mnuRenameFolder->setVisible(isFolder && !isRoot);
    mnuNewItem->setVisible(n != nullptr);
}

void TFLogikGui::tbNewClick()
{
    QTreeWidgetItem* node = tvData->currentItem();
    if (!node)
        return;
    // With a page selected, the new page goes into the same folder as that page.
    QTreeWidgetItem* folder = IsItemNode(node) ? node->parent() : node;
    if (!folder)
        return;
    TQz2Project& p = Project();
    const int id = p.NewID();
    const std::string folderPath = NodeFolderPathWith(folder, "");
    // The line is added before the dialog opens, because the dialog loads by line index. The
    // fields are type, ID, two zeros, folder path, width 800 and height 565. Cancelling removes
    // the line again below, so both ways out must deal with it.
    const int line = p.AddLine(FormatText("%d|%d|0|0|%s|800|565", FormatArgs(20100, id, NodeFolderPath(folder))), false);
    TFLogikGuiPage dlg(this);
    dlg.LoadLine(line, folderPath, nullptr);
    CurrentUi().ShowModal(dlg);
    if (!dlg.Ok) {
        p.DeleteLine(line, false);
        return;
    }
    const std::string built = dlg.BuildLine();
    p.SetLine(line, built);
    auto item = std::make_unique<TQz2Item>();
    item->id = id;
    item->lineIndex = line;
    item->lineType = 20100;
    TQz2TreeNode* added = AddTreeNode(folder, TQz2Line(built).GetPathName(5), std::move(item));
    SetTreeImageIndex(added, kImageItem);
    // A new page starts with one input box at 10,10 and one output box at 430,10, each with its
    // own ID in the caption, such as "(ID:57)". They are written before the node is selected,
    // because selecting opens the page and reads them.
    const int inId = p.NewID();
    AddInputBoxLine(inId, id, msgIbText_ + " (ID:" + std::to_string(inId) + ")", 10, 10);
    const int outId = p.NewID();
    AddOutputBoxLine(outId, id, msgObText_ + " (ID:" + std::to_string(outId) + ")", 430, 10);
    tvData->setCurrentItem(added);
}

void TFLogikGui::tbPageClick()
{
    QTreeWidgetItem* node = tvData->currentItem();
    if (PageID <= 0 || PageLineIndex < 0 || !node)
        return;
    TFLogikGuiPage dlg(this);
    // The dialog gets the live model here, while a new page passes null because it has no content
    // yet.
    dlg.LoadLine(PageLineIndex, NodeFolderPathWith(node->parent(), ""), Model.get());
    CurrentUi().ShowModal(dlg);
    if (!dlg.Ok)
        return;
    Project().SetLine(PageLineIndex, dlg.BuildLine());
    if (ToQ(dlg.GetCaption()) != node->text(0))
        node->setText(0, ToQ(dlg.GetCaption()));
    // Forces OpenPage to allocate and clear the picture even when width and height stayed the
    // same.
    PictureWidth = -1;
    OpenPage(node);
}

void TFLogikGui::tbDeleteClick()
{
    QTreeWidgetItem* node = tvData->currentItem();
    if (!node || !node->parent())
        return;
    if (DeleteTreeNode(Project(), node, kPageSubFields, kPageSubTypes, true, true, true, true)) {
        // The tree clipboard keeps a node pointer, and the deletion may have freed that node, so
        // it is emptied before anything can paste from it.
        TreeClip.Reset();
        // Entries of a deleted page would paste broken lines.
        Model->ClearClipboard();
        treeChange();
    }
}

// --- Tree modes and the preview scale --------------------------------------------------

void TFLogikGui::SetTreeMode(int mode)
{
    // Mode 0 hides the whole left panel, 1 shows the page tree, 2 the tree with the library below
    // it, and 3 the library alone.
    TreeMode = mode;
    const QAction* modes[] = {mnuTreeOff, mnuTreeMode1, mnuTreeMode2, mnuTreeMode3};
    // The actions are checkable one by one and not an exclusive group. Choosing the current mode
    // again would remove its mark, so all four are set each time.
    for (int k = 0; k < 4; ++k)
        const_cast<QAction*>(modes[k])->setChecked(k == mode);
    App().Settings.WriteString("logicgui.tree.visible", std::to_string(mode));
    pnLeft->setVisible(mode != 0);
    tvData->setVisible(mode == 1 || mode == 2);
    pnLib->setVisible(mode == 2 || mode == 3);
    // With a column of 600 and no stored height the library gets 150, a share of 25, and the tree
    // 450. A stored 900 would be 150 percent, so a window that is not maximized goes back to a
    // quarter.
    if (mode == 2) {
        const int total = std::max(1, splitTree->height());
        const int h = settingInt("logicgui.tree.bsheight", int(std::lround(total * 0.25)));
        LibShare = int(std::lround(100.0 * h / total));
        int libHeight = h;
        if ((LibShare < 1 || LibShare > 99) && !isMaximized()) {
            libHeight = int(std::lround(total * 0.25));
            LibShare = 25;
        }
        splitTree->setSizes({std::max(1, total - libHeight), libHeight});
    }
}

// A library squeezed out of sight comes back at its remembered share.
void TFLogikGui::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // Just mode 2 has two parts to balance, and a height of zero would make the division below
    // fail.
    if (TreeMode != 2 || splitTree->height() <= 0)
        return;
    const int total = splitTree->height();
    const int share = int(std::lround(100.0 * pnLib->height() / total));
    // A share of 0 means that the resize squeezed the library away. With LibShare 25 and a column
    // of 400 it gets 100 back and the tree 300. In the normal case the present share is noted for
    // later.
    if (share < 1 || share > 99) {
        const int h = int(std::lround(total * LibShare / 100.0));
        splitTree->setSizes({total - h, h});
    } else {
        LibShare = share;
    }
}

void TFLogikGui::libResize()
{
    const int total = std::max(1, splitTree->height());
    // Switches between a quarter and three quarters. In a column of 600 a library of 150 is below
    // half and grows to 450; the next click finds 450 and returns to 150.
    const int h = pnLib->height() < total / 2 ? int(std::lround(total * 0.75)) : int(std::lround(total * 0.25));
    splitTree->setSizes({total - h, h});
    LibShare = int(std::lround(100.0 * h / total));
}

// Sets the scale and moves the check mark to the matching entry; a percentage without an entry
// would leave all of them unchecked.
void TFLogikGui::SetPreviewScale(int percent)
{
    PreviewScale = percent;
    for (QAction* a : mnuPrev)
        a->setChecked(a->data().toInt() == percent);
}

// --- Drawing area ----------------------------------------------------------------------------

QPoint TFLogikGui::scrollPos() const
{
    return {ScrollBox1->horizontalScrollBar()->value(), ScrollBox1->verticalScrollBar()->value()};
}

// The right edge of what can be seen, in page coordinates. A viewport 500 wide scrolled to 100
// gives 600; a page of 800 in a viewport of 1000 gives 800, so pasted elements are not measured
// against the empty area beside the page.
int TFLogikGui::visibleRight() const
{
    return scrollPos().x() + std::min(PictureWidth, ScrollBox1->viewport()->width());
}

// The focus has to be set by hand, as the view itself takes none. Both flags belong to an earlier
// click, and clearing them keeps a new press from using an old placing point or losing its
// release.
void TFLogikGui::imgEditMouseDown(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    ScrollBox1->setFocus();
    PlaceAtPoint = false;
    IgnoreNextPress = false;
    WithCanvas([&](LogicCanvas& c) {
        Model->MouseDown(x, y, c, button == Qt::RightButton, mods.testFlag(Qt::ShiftModifier),
                         mods.testFlag(Qt::ControlModifier));
    });
}

void TFLogikGui::imgEditMouseMove(int x, int y, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    sbPos->setText(ToQ(FormatText("Pos: %d x %d", FormatArgs(x, y))));
    int code = 0;
    WithCanvas([&](LogicCanvas& c) {
        code = Model->MouseMove(x, y, c, buttons.testFlag(Qt::LeftButton), mods.testFlag(Qt::ShiftModifier));
    });
    if (code == 1)
        imgEdit->setCursor(Qt::DragLinkCursor);
    else if (code == 2)
        imgEdit->setCursor(Qt::ForbiddenCursor);
    else
        imgEdit->unsetCursor();
    // Codes 1 to 4 from the model let a drag scroll the page when the pointer leaves the viewport.
    // With scroll 100, a viewport of 500 and a page of 800, x 610 lies past 600 and there is more
    // to show, so the page scrolls right.
    AutoScroll = 0;
    if (code >= 1 && code <= 4) {
        const QPoint s = scrollPos();
        const int vw = ScrollBox1->viewport()->width(), vh = ScrollBox1->viewport()->height();
        if (x > s.x() + vw && s.x() + vw < PictureWidth)
            AutoScroll = 1;
        else if (x < s.x())
            AutoScroll = 2;
        // Tested second and stored in the same variable, so vertical scrolling wins when the
        // pointer is beyond a corner; one direction runs at a time.
        if (y > s.y() + vh && s.y() + vh < PictureHeight)
            AutoScroll = 3;
        else if (y < s.y())
            AutoScroll = 4;
    }
    // Started just when idle. Restarting at each move would begin the 150 ms again and again, and
    // a moving mouse would never scroll.
    if (AutoScroll > 0 && !Timer1->isActive())
        Timer1->start();
    else if (AutoScroll == 0)
        Timer1->stop();
}

void TFLogikGui::scrollTick()
{
    QScrollBar* h = ScrollBox1->horizontalScrollBar();
    QScrollBar* v = ScrollBox1->verticalScrollBar();
    // Qt keeps setValue within the bar's range, so no limit is tested here. Direction 0 stops the
    // timer.
    switch (AutoScroll) {
    case 1: h->setValue(h->value() + h->singleStep()); break;
    case 2: h->setValue(h->value() - h->singleStep()); break;
    case 3: v->setValue(v->value() + v->singleStep()); break;
    case 4: v->setValue(v->value() - v->singleStep()); break;
    default: Timer1->stop(); break;
    }
}

void TFLogikGui::imgEditMouseUp(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint global)
{
    // Scrolling ends before the early return below, so no path out of a release leaves the timer
    // running.
    Timer1->stop();
    AutoScroll = 0;
    // Qt gives the second press of a double click as the double click
    // itself; its release must not act on the page a second time.
    if (IgnoreNextPress) {
        IgnoreNextPress = false;
        return;
    }
    int code = 0;
    WithCanvas([&](LogicCanvas& c) {
        code = Model->MouseUp(x, y, c, button == Qt::RightButton, mods.testFlag(Qt::ShiftModifier),
                              mods.testFlag(Qt::ControlModifier));
    });
    // Kept for the popup handlers, which run when a menu is about to show and decide by this code
    // what to offer.
    lastCode_ = code;
    // Restarts the wait even if it is already running, so the exact routes are due a fixed time
    // after the release.
    if (Model->SettlePending())
        SettleTimer->start(kSettleAfterReleaseMs);
    if (button == Qt::RightButton) {
        // A right click on empty page opens the new item menu, and the flag tells the chosen
        // command to place the element at the click.
        if (code == muNothing)
            PlaceAtPoint = true;
        if (QMenu* m = PopupForCode(code)) {
            LastPopup = m;
            m->popup(global);
        }
    } else if (code == muBlockInputEnd || code == muOutputRowEnd) {
        // A plain click on a connection end opens its menu too, without the right button.
        LastPopup = pmInputNode;
        pmInputNode->popup(global);
    } else if (code == muInputBoxIcon) {
        mnuIBoxCObj->trigger();
    } else if (code == muOutputBoxIcon) {
        mnuOBoxNewOut->trigger();
    }
    imgEdit->unsetCursor();
}

// Maps what the model reports under the mouse to a menu, or null where there is none. Several
// codes share a menu, so the code is stored for the handlers that tell them apart when the menu
// opens.
QMenu* TFLogikGui::PopupForCode(int code)
{
    lastCode_ = code;
    switch (code) {
    case muNothing: return pmNewItem;
    case muBlock: return pmItem;
    case muBlockInput: case muOutputBoxRow: return pmInput;
    case muBlockOutput: case muInputBoxRow: return pmOutput;
    case muInputBox: return pmInputBox;
    case muOutputBox: return pmOutputBox;
    case muBlockInputEnd: case muOutputRowEnd: return pmInputNode;
    default: return nullptr;
    }
}

void TFLogikGui::imgEditDblClick()
{
    int kind = 0;
    // Asks the model what is selected. Without a page kind stays 0, so no dialog opens and the
    // following release is handled as usual.
    WithCanvas([&](LogicCanvas& c) { kind = Model->SelectionKind(c); });
    switch (kind) {
    case 1: mnuItemPropertyClick(); break;
    case 2: mnuIBoxPropertyClick(); break;
    case 3: WithCanvas([this](LogicCanvas& c) { Model->EditInPin(c, 0); }); break;
    case 4: WithCanvas([this](LogicCanvas& c) { Model->EditOutRow(c); }); break;
    default: break;
    }
    if (kind != 0)
        IgnoreNextPress = true;
}

// Decides for the filter which keys the drawing area claims. Arrows count with any modifier.
// Ctrl+F1 is claimed for a new input box, plain F1 is left to the help, and Shift+F2 stays with
// the tree modes. What is claimed here no longer reaches the window, so it needs a case in
// HandleKey.
bool TFLogikGui::DrawAreaKey(int key, Qt::KeyboardModifiers mods)
{
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    switch (key) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
        return true;
    default: break;
    }
    // Shift and Alt combinations belong to the window's menus.
    if (mods & (Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key) {
    case Qt::Key_A: case Qt::Key_C: case Qt::Key_X: case Qt::Key_V: case Qt::Key_F1: case Qt::Key_F4:
        return ctrl;
    case Qt::Key_F2: case Qt::Key_F3:
        return true;
    case Qt::Key_Escape: case Qt::Key_Delete:
        return !ctrl;
    default: return false;
    }
}

bool TFLogikGui::HandleKey(int key, bool ctrl)
{
    // Without a page the key still counts as handled and does nothing.
    if (PageID <= 0)
        return true;
    switch (key) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down: {
        // Arrows move the selection by 5, or by 10 with Ctrl; the page's y grows downwards, so Up
        // is negative.
        const int d = ctrl ? 10 : 5;
        const int dx = key == Qt::Key_Left ? -d : key == Qt::Key_Right ? d : 0;
        const int dy = key == Qt::Key_Up ? -d : key == Qt::Key_Down ? d : 0;
        WithCanvas([&](LogicCanvas& c) { Model->MoveSelectedBy(c, dx, dy); });
        if (Model->SettlePending())
            SettleTimer->start(kSettleAfterKeyMs); // from the last key on
        break;
    }
    case Qt::Key_A:
        if (ctrl)
            WithCanvas([this](LogicCanvas& c) { Model->SelectAll(c, true); });
        break;
    case Qt::Key_C:
        if (ctrl)
            Model->CopySelected();
        break;
    case Qt::Key_X:
        if (ctrl)
            Model->CutSelected();
        break;
    // Passes false, so pasting by key ignores any point that was clicked before.
    case Qt::Key_V:
        if (ctrl)
            mnuPasteInClick(false);
        break;
    case Qt::Key_F1:
        if (ctrl)
            mnuInputBoxClick();
        break;
    case Qt::Key_F2:
        if (ctrl) {
            mnuOutputBoxNewClick();
        } else {
            LastPopup = pmNewItem;
            pmNewItem->popup(tbNewBox->mapToGlobal(QPoint(0, tbNewBox->height())));
        }
        break;
    case Qt::Key_F3:
        // Ctrl+F3 makes a text, while F3 alone repeats the last block used; a negative LastBlock
        // means that there is none to repeat.
        if (ctrl)
            mnuTextClick();
        else if (LastBlock >= 0)
            AddBlock(LastBlock);
        break;
    case Qt::Key_F4:
        if (ctrl)
            mnuImport->trigger();
        break;
    case Qt::Key_Escape:
        if (!ctrl) {
            WithCanvas([this](LogicCanvas& c) { Model->CancelMouseMode(c); });
            imgEdit->unsetCursor();
        }
        break;
    case Qt::Key_Delete:
        if (ctrl)
            break;
        // Selected elements go first. Just when none is selected does a marked row of an output
        // box or an input box get deleted, through its menu action so that the same question is
        // asked. A marked pin of a block is left alone.
        if (Model->SelectedCount() > 0)
            mnuItemDeleteClick();
        else if (Model->InMarkedOfKind(ikOutputBox))
            mnuInDelete->trigger();
        else if (Model->OutMarkedOfKind(ikInputBox))
            mnuOutDelete->trigger();
        break;
    default: break;
    }
    return true;
}

// --- Commands -----------------------------------------------------------------------------------

void TFLogikGui::askDelete(const char* key, const std::function<void(LogicCanvas&)>& fn)
{
    // Asked before WithCanvas, so a "no" leaves the page and the screen untouched.
    if (App().AskYesNo(key))
        WithCanvas(fn);
}

void TFLogikGui::alignSelected(int side, bool toCurrent)
{
    // The index -1 stands for no reference element; otherwise the selection is aligned to the
    // current one.
    WithCanvas([&](LogicCanvas& c) { Model->AlignSelected(c, side, toCurrent ? Model->Current : -1); });
}

void TFLogikGui::mnuItemDeleteClick()
{
    askDelete("msg.delete", [this](LogicCanvas& c) { Model->DeleteSelected(c); });
}

void TFLogikGui::mnuItemPropertyClick()
{
    TGuiDrawItem* it = Model->CurrentItem();
    if (!it)
        return;
    TQz2Project& p = Project();
    if (it->Kind == ikBlock) {
        TFLoguiBox dlg(this);
        dlg.LoadLine(it->LineIndex);
        CurrentUi().ShowModal(dlg);
        if (!dlg.Ok)
            return;
        // The stored line and the element in memory are both changed, because the page is not
        // loaded again afterwards. Changing one alone would let them drift apart until the next
        // load.
        p.SetLine(it->LineIndex, dlg.BuildLine());
        // Just the first caption is replaced and the others are kept. An element without captions
        // gets one entry first, so that index 0 exists.
        std::vector<std::string> captions = it->Captions;
        if (captions.empty())
            captions.resize(1);
        captions[0] = FromQ(dlg.editCaption->text());
        it->SetCaptions(captions);
    } else if (it->Kind == ikText) {
        TFLogikGuiText dlg(this);
        dlg.LoadLine(it->LineIndex);
        CurrentUi().ShowModal(dlg);
        if (!dlg.Ok)
            return;
        p.SetLine(it->LineIndex, dlg.BuildLine());
        it->SetCaptions(SplitTextLines(dlg.GetText()));
    } else {
        // Input and output boxes have their own handler, mnuIBoxPropertyClick.
        return;
    }
    WithCanvas([&](LogicCanvas& c) {
        // A new caption can change the size, so the element is measured before the page is drawn
        // again.
        it->Fit(c);
        Model->Refresh(c, true);
    });
}

void TFLogikGui::mnuIBoxPropertyClick()
{
    TGuiDrawItem* it = Model->CurrentItem();
    if (!it || (it->Kind != ikInputBox && it->Kind != ikOutputBox))
        return;
    const bool input = it->Kind == ikInputBox;
    const std::string current = it->Captions.empty() ? std::string() : it->Captions[0];
    std::string caption;
    // At most 50 characters are asked for and an empty name is refused, which ends here just like
    // a cancel.
    if (!AskInput(0, input ? msgIb_ : msgOb_, input ? msgIbMsg_ : msgObMsg_, current, caption, 50, false))
        return;
    if (caption == current)
        return;
    it->SetCaptions({caption});
    TQz2Line l(Project().GetLine(it->LineIndex));
    // Replaces field 5, the caption, in the existing line, so the other fields keep their values.
    l.SetStr(5, caption);
    Project().SetLine(it->LineIndex, l.GetText());
    WithCanvas([&](LogicCanvas& c) {
        it->Fit(c);
        Model->Refresh(c, true);
    });
}

void TFLogikGui::mnuPasteInClick(bool fromMenu)
{
    if (PageID <= 0 || !Model->HasClipboard())
        return;
    std::vector<int> ids;
    bool written = false;
    const QPoint s = scrollPos();
    // The clicked point counts for the menu alone. The visible right edge and the scroll position
    // go along so that the model can place elements in view otherwise. It returns true when it
    // wrote lines and collects the IDs of the new elements.
    WithCanvas([&](LogicCanvas& c) { written = Model->Paste(c, fromMenu && PlaceAtPoint, ids, visibleRight(), s.x(), s.y()); });
    PlaceAtPoint = false;
    // The pasted lines exist just in the project so far; loading the page again turns them into
    // elements and selects them by their IDs.
    if (written)
        ReloadPage(&ids);
}

void TFLogikGui::mnuFontClick()
{
    QFont initial(ToQ(Font.Name), Font.Size);
    initial.setBold(Font.Bold);
    initial.setItalic(Font.Italic);
    bool ok = false;
    QFont chosen = QFontDialog::getFont(&ok, initial, this, QString(), QFontDialog::ScalableFonts);
    if (!ok)
        return;
    Font.Name = FromQ(chosen.family());
    // Sizes outside what the pages are laid out for are clamped.
    Font.Size = std::clamp(chosen.pointSize(), 8, 14);
    Font.Bold = chosen.bold();
    Font.Italic = chosen.italic();
    App().Settings.WriteString("logicgui.font.name", Font.Name);
    App().Settings.WriteString("logicgui.font.size", std::to_string(Font.Size));
    App().Settings.WriteString("logicgui.font.bold", Font.Bold ? "1" : "0");
    App().Settings.WriteString("logicgui.font.italic", Font.Italic ? "1" : "0");
    // Redraws the open page. Without one nothing happens here, and the next OpenPage hands the
    // stored Font to the loader.
    WithCanvas([this](LogicCanvas& c) { Model->ApplyFont(c, Font); });
}

// The boxes of the kind that can take the marked row, each with its place.
void TFLogikGui::fillMoveMenu(QMenu* m, int kind, int exclude, bool inputRow)
{
    // Clearing also deletes the old entries, which the menu owns, together with their connections.
    // That is needed because each entry holds an element index, which is valid just until the page
    // changes.
    m->clear();
    for (int i = 0; i < Model->Count(); ++i) {
        const TGuiDrawItem* it = Model->GetItem(i);
        // Leaves out the box that holds the row already, and boxes without a caption, which could
        // not be told apart in the list. The position is added below because two boxes may have
        // the same caption.
        if (!it || i == exclude || it->Kind != kind || it->Captions.empty() || it->Captions[0].empty())
            continue;
        QAction* a =
            m->addAction(ToQ(it->Captions[0] + " (Pos: " + std::to_string(it->X) + "x" + std::to_string(it->Y) + ")"));
        a->setData(i);
        connect(a, &QAction::triggered, this, [this, i, inputRow] {
            bool moved = false;
            // A row of an input box is an output on the page, so inputRow goes to MoveOutRowTo and
            // rows of output boxes go to MoveInRowTo.
            WithCanvas([&](LogicCanvas& c) { moved = inputRow ? Model->MoveOutRowTo(c, i) : Model->MoveInRowTo(c, i); });
            if (moved)
                ReloadPage(nullptr);
        });
    }
}

// Excludes the box of the marked row, taken from OutItem here and from InItem for the other side.
void TFLogikGui::FillOutMoveMenu() { fillMoveMenu(mnuOutMoveTo, ikInputBox, Model->OutItem, true); }
void TFLogikGui::FillInMoveMenu() { fillMoveMenu(mnuInMoveTo, ikOutputBox, Model->InItem, false); }

void TFLogikGui::ShowNotBuilt() { App().ShowMsg("msg.not_built"); }

// --- Services of the page model ------------------------------------------------------------------

bool TFLogikGui::AskInput(int kind, const std::string& caption, const std::string& message,
                          const std::string& initial, std::string& result, int maxLength, bool allowEmpty)
{
    // An installed asker gets everything, including kind and maximum length. Otherwise a simple
    // query starts from initial, and an empty answer counts as a cancel unless allowEmpty is set.
    // result can change even when false comes back, so callers test the return value first.
    if (inputAsker())
        return inputAsker()(kind, this, caption, message, initial, result, maxLength, allowEmpty);
    result = initial;
    return CurrentUi().InputQuery(caption, message, result) && (allowEmpty || !result.empty());
}

int TFLogikGui::PickCommObject(int id)
{
    // The picker works on a list whose first slot carries the ID in and out. A cancelled choice
    // gives 0 instead of the old ID.
    std::vector<int> v{id, -1, -1};
    return Picker(picker::kCommObject)(this, v) ? v[0] : 0;
}

// Both parameters show the present target in the dialog and are overwritten just after a choice; a
// cancel leaves them as they were.
bool TFLogikGui::PickLogicConnectionTarget(int& pageId, int& rowId)
{
    TFLogikGuiKonn dlg(this);
    dlg.Setup(pageId, rowId);
    CurrentUi().ShowModal(dlg);
    if (!dlg.Chosen)
        return false;
    pageId = dlg.PageID;
    rowId = dlg.RowID;
    return true;
}

std::string TFLogikGui::EditLogicOutput(int lineIndex) { return RunLogicOutputDialog(this, lineIndex); }

// The prefix reaches the free function; without it the name would mean this method, which takes
// other arguments.
void TFLogikGui::ShowUses(int id, int lineIndex) { qz::ShowUses(Project(), this, id, lineIndex, 1); }

// --- Registration -------------------------------------------------------------------------------------

void RunGraphicalLogicEditor(QWidget* owner, int pageId)
{
    // The form lives on the stack for the time of the modal call, and its destructor then stores
    // the window layout and the last page. Setup comes first so that the window opens with its
    // page.
    TFLogikGui form(owner);
    form.Setup(pageId);
    CurrentUi().ShowModal(form);
}

void RegisterLogicModule(const std::function<void(TFormName, TEditorRunner)>& reg, TLogicInputAsker askInput)
{
    // Must be set before an editor asks for input. An empty function is allowed and leads to the
    // plain query.
    inputAsker() = std::move(askInput);
    reg(form::kLogikGui, [](const TEditorRequest& r) {
        // No argument becomes page 0, which Setup reads as "open the last page again".
        RunGraphicalLogicEditor(r.owner, r.args.empty() ? 0 : r.args[0]);
        return TEditorResult{};
    });
    reg(form::kLogikGuiKonn, [](const TEditorRequest& r) {
        TFLogikGuiKonn dlg(r.owner);
        // The two arguments preselect page and row, and a missing one counts as 0.
        dlg.Setup(r.args.size() > 0 ? r.args[0] : 0, r.args.size() > 1 ? r.args[1] : 0);
        CurrentUi().ShowModal(dlg);
        TEditorResult res;
        // Page and row are filled in even when the dialog was cancelled, so a caller has to look
        // at chosen before using them.
        res.chosen = dlg.Chosen;
        res.id = dlg.PageID;
        res.output = dlg.RowID;
        return res;
    });
}

} // namespace qz
