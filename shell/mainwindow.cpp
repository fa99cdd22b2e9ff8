/*
 * Builds the main window and turns its menus, tool buttons, editor bar, desktop links and list
 * rows into project operations or launcher calls. The constructor creates and wires the controls,
 * applies the language texts, sets the splitter sizes, and then reads the editor bar table from
 * which both the bar and the desktop are drawn. The open project is reached through Project();
 * opening and creating fill a separate project object that is swapped in on success. A check runs
 * the compiler and lists its errors, and a transfer goes on to its dialog only with zero errors.
 * An editor code or a row's type, ID and extra value becomes a TLaunchCall that passes through the
 * replaceable Launch hook.
 */
#include "shell/mainwindow.h"
#include "editors/objects/formnames.h"

#include "core/app/qz2app.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "core/project/qz2project.h"
#include "platform/files.h"
#include "platform/instancelock.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"
#include "shell/compilerlink.h"
#include "shell/desktoplinks.h"
#include "core/app/edition.h"
#include "shell/formabout.h"
#include "shell/formallgemein.h"
#include "core/project/globallib.h"
#include "shell/globallink.h"
#include "shell/launchers.h"
#include "shell/projmanager.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <stdexcept>

namespace qz {

namespace {
// Set at the start of the constructor and cleared in the destructor, so MainWindow() returns null
// outside that span.
TFMain* g_main = nullptr;

// AddHistoryEntry removes the bottom row, which is the oldest, before it inserts into a list that
// already has this many.
constexpr int kMaxHistoryRows = 200;

// A history row's time: the short date and long time of the locale the
// user sees.
QString historyTime(const QDateTime& when)
{
    // A default-constructed QLocale is the application's default locale, so the format follows
    // QLocale::setDefault where that was used and the system otherwise.
    const QLocale locale;
    return locale.toString(when.date(), QLocale::ShortFormat) + " " + locale.toString(when.time(), QLocale::LongFormat);
}
// Picture numbers for RowPicture by the origin of a row: compiler error, use of an object, history
// entry and plain note.
constexpr int kImgCompilerRow = 8;
constexpr int kImgCrossRefRow = 9;
constexpr int kImgHistoryRow = 10;
constexpr int kImgNoteRow = 11;

// The hourglass for a scope, put back also after an exception.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so scopes may nest (Transfer around a check, for
    // example) as long as each push has its own pop.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Text that is no number gives def, so the caller picks a value that cannot be mistaken for a real
// one.
int intOr(const QString& text, int def)
{
    return ParseInt(FromQ(text)).value_or(def);
}
} // namespace

TFMain* MainWindow()
{
    return g_main;
}

// --- Desktop list --------------------------------------------------------------

TDesktopList::TDesktopList(QWidget* parent) : QListWidget(parent) {}

// The picture goes onto the viewport first and the base class then draws the icons over it; the
// other order would cover the links.
void TDesktopList::paintEvent(QPaintEvent* event)
{
    if (!Background.isNull()) {
        QPainter p(viewport());
        const QRect r = viewport()->rect();
        p.fillRect(r, palette().color(QPalette::Base));
        // Centres the picture: in a viewport 801 wide right() is 800, so a picture 200 wide starts
        // at x = 300. One larger than the viewport gets a negative start and is cropped on both
        // sides.
        p.drawImage((r.right() - Background.width()) / 2, (r.bottom() - Background.height()) / 2, Background);
    }
    QListWidget::paintEvent(event);
}

void TDesktopList::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    // The picture's place depends on the viewport size, so the whole viewport is redrawn, not just
    // the newly exposed strip.
    viewport()->update();
}

// --- Creation ---------------------------------------------------------------------

TFMain::TFMain()
{
    // Comes before the controls are built, so code called from here on can already ask
    // MainWindow(), though the window is not finished yet.
    g_main = this;
    setObjectName("FMain");
    buildControls();
    connectCommands();
    // The default hook opens the real launcher. Replacing it lets a caller see the call without a
    // window; OpenEditor and lvErrorDblClick do nothing when it is empty.
    Launch = [this](const TLaunchCall& call) { RunLaunchCall(this, call); };

    // Needs the controls from buildControls. The edition's menu title and the reading of the error
    // tab's caption below must stay after it, since they replace or use the texts set here.
    ApplyFormTexts(this, "main");
    std::string caption;
    if (IsBraskoEdition) {
        caption = App().GetText("main", "wincaption2");
        miTransfer->setTitle(ToQ(App().GetText("main", "miTransfer_vx")));
    } else {
        caption = App().GetText("main", "wincaption1");
        miTransfer->setTitle(ToQ(App().GetText("main", "miTransfer_qz")));
    }
    setWindowTitle(ToQ(caption));
    App().SetTitle(caption + " " + App().GetVersion());
    // Kept without build number or file name, because SetFileCaption composes the title anew from
    // it each time.
    BaseCaption = caption;
    // The caption without the " *" mark. The mark is put on by appending to this copy and taken
    // off by restoring it, so marks never pile up.
    ErrorTabCaption = FromQ(pcDetail->tabText(pcDetail->indexOf(tsErr)));
    setWindowState(Qt::WindowMaximized);

    const int barWidth = App().ReadSettingInt("main.outbar.width", 153);
    const int detailHeight = App().ReadSettingInt("main.detail.height", 120);
    // The second pane gets the rest of a nominal total: a stored width of 153 gives 153 and 871,
    // and a detail height of 120 gives 480 and 120 below. QSplitter fits these numbers to the
    // space it really has.
    Splitter2->setSizes({barWidth, 1024 - barWidth});
    Splitter1->setSizes({600 - detailHeight, detailHeight});
    // A move puts the new size into the settings at once; closeEvent calls WriteFile on them.
    connect(Splitter2, &QSplitter::splitterMoved, this,
            [this] { App().Settings.WriteInteger("main.outbar.width", gxDesignBar->width()); });
    connect(Splitter1, &QSplitter::splitterMoved, this,
            [this] { App().Settings.WriteInteger("main.detail.height", pcDetail->height()); });

    // The table must be read before the bar is filled. RefreshDesktop looks up its captions and
    // pictures in the same table.
    ReadEditorBar();
    FillEditorBar();

    // The background is optional: with no matching file the image stays null and paintEvent skips
    // it.
    std::string background;
    if (IsLarivoEdition && FileExists(RealPath("dat\\bgqz.bmp")))
        background = RealPath("dat\\bgqz.bmp");
    else if (IsBraskoEdition && FileExists(RealPath("dat\\bgvx.bmp")))
        background = RealPath("dat\\bgvx.bmp");
    if (!background.empty())
        lvDesktop->Background.load(PathToQ(background));

    // Registered last, when controls, texts and bar exist, and withdrawn first in the destructor,
    // so the link does not lead to a half-built window.
    SetMainLink(this);
}

TFMain::~TFMain()
{
    SetMainLink(nullptr);
    // The test keeps the pointer of another window that was created after this one and has taken
    // the place over.
    if (g_main == this)
        g_main = nullptr;
}

// Both lists are built here with the same columns, which is why newRow can fill either and
// lvErrorDblClick can read either. The list has no parent until buildControls adds it to a page's
// layout.
QTreeWidget* TFMain::newRowList(const char* name)
{
    auto* list = NewControl<QTreeWidget>(nullptr, name, CtrlKind::ListView);
    list->setColumnCount(colCount);
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setUniformRowHeights(true);
    list->setColumnWidth(colCaption, 360);
    list->setColumnWidth(colSub1, 260);
    // Wide enough for the longest date and time of the year.
    const QString longest = historyTime(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58)));
    // Measured in the list's own font with 24 pixels to spare, and never below 130.
    list->setColumnWidth(colSub2, std::max(130, list->fontMetrics().horizontalAdvance(longest) + 24));
    // Counts on colId to colExtra being consecutive column numbers.
    for (int c = colId; c <= colExtra; ++c)
        list->setColumnWidth(c, 60);
    return list;
}

void TFMain::buildControls()
{
    auto* style = QApplication::style();
    ToolBar2 = addToolBar("ToolBar2");
    MarkControl(ToolBar2, "ToolBar2", CtrlKind::Other);
    ToolBar2->setMovable(false);
    ToolBar2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Adds a button at the end of the bar, so the order of the calls below is the order on screen,
    // separators included.
    auto tool = [&](const char* name, QStyle::StandardPixmap icon) {
        auto* b = NewControl<QToolButton>(ToolBar2, name, CtrlKind::ToolButton);
        b->setIcon(style->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        ToolBar2->addWidget(b);
        return b;
    };
    tbNewProject = tool("tbNewProject", QStyle::SP_FileIcon);
    tbOpen = tool("tbOpen", QStyle::SP_DialogOpenButton);
    tbSave = tool("tbSave", QStyle::SP_DialogSaveButton);
    ToolBar2->addSeparator();
    tbCheck = tool("tbCheck", QStyle::SP_DialogApplyButton);
    tbTransmit = tool("tbTransmit", QStyle::SP_ArrowForward);
    tbTransmit2 = tool("tbTransmit2", QStyle::SP_MediaSeekForward);
    ToolBar2->addSeparator();
    tbHelp = tool("tbHelp", QStyle::SP_DialogHelpButton);
    // More than looks: AskSaveProject and Transfer read an enabled save button as a sign of
    // unsaved work, so it must start disabled.
    tbSave->setEnabled(false);

    // A null parent puts the menu on the menu bar. The name serves as the first title, before
    // ApplyFormTexts runs.
    auto menu = [&](QMenu* parent, const char* name) {
        QMenu* m = parent ? parent->addMenu(name) : menuBar()->addMenu(name);
        MarkControl(m, name, CtrlKind::MenuItem);
        return m;
    };
    auto item = [&](QMenu* m, const char* name) {
        QAction* a = m->addAction(name);
        MarkControl(a, name, CtrlKind::MenuItem);
        return a;
    };
    miFile = menu(nullptr, "miFile");
    mnuNew = item(miFile, "mnuNew");
    mnuOpen = item(miFile, "mnuOpen");
    mnuSave = item(miFile, "mnuSave");
    mnuSaveAs = item(miFile, "mnuSaveAs");
    miFile->addSeparator();
    mnuSaveAsZIP1 = item(miFile, "mnuSaveAsZIP1");
    mnuSaveAsZIP2 = item(miFile, "mnuSaveAsZIP2");
    miFile->addSeparator();
    mnuExit = item(miFile, "mnuExit");
    miTransfer = menu(nullptr, "miTransfer");
    mnuCheckProj = item(miTransfer, "mnuCheckProj");
    mnuTransferProj = item(miTransfer, "mnuTransferProj");
    mnuTransferProjWithoutScan = item(miTransfer, "mnuTransferProjWithoutScan");
    miTransfer->addSeparator();
    mnuRemDownload = item(miTransfer, "mnuRemDownload");
    mnuRemUpload = item(miTransfer, "mnuRemUpload");
    mnuDebugDownload = item(miTransfer, "mnuDebugDownload");
    mnuGlobalLib = menu(nullptr, "mnuGlobalLib");
    mnuList = item(mnuGlobalLib, "mnuList");
    mnuImport = item(mnuGlobalLib, "mnuImport");
    mnuLibClear = item(mnuGlobalLib, "mnuLibClear");
    miExtra = menu(nullptr, "miExtra");
    mnuDelWinPos = item(miExtra, "mnuDelWinPos");
    mnuSettings = item(miExtra, "mnuSettings");
    miHelp = menu(nullptr, "miHelp");
    mnuHelp = item(miHelp, "mnuHelp");
    mnuAbout = item(miHelp, "mnuAbout");

    sb1 = statusBar();
    MarkControl(sb1, "sb1", CtrlKind::Other);

    Splitter2 = new QSplitter(Qt::Horizontal, this);
    MarkControl(Splitter2, "Splitter2", CtrlKind::Other);
    gxDesignBar = new TEditorBar(Splitter2);
    MarkControl(gxDesignBar, "gxDesignBar", CtrlKind::Other);
    pnClient = NewControl<QWidget>(Splitter2, "pnClient", CtrlKind::Other);
    Splitter2->addWidget(gxDesignBar);
    Splitter2->addWidget(pnClient);
    // Extra width goes to the client pane while the bar keeps its own; in Splitter1 the desktop
    // takes the extra height in the same way.
    Splitter2->setStretchFactor(1, 1);
    setCentralWidget(Splitter2);

    auto* clientLayout = new QVBoxLayout(pnClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Vertical, pnClient);
    MarkControl(Splitter1, "Splitter1", CtrlKind::Other);
    clientLayout->addWidget(Splitter1);
    lvDesktop = new TDesktopList(Splitter1);
    // Rows are links; the language texts must not fill them.
    MarkControl(lvDesktop, "lvDesktop", CtrlKind::Other);
    lvDesktop->setViewMode(QListView::IconMode);
    lvDesktop->setIconSize(QSize(32, 32));
    lvDesktop->setGridSize(QSize(110, 72));
    lvDesktop->setMovement(QListView::Static);
    lvDesktop->setResizeMode(QListView::Adjust);
    lvDesktop->setWordWrap(true);
    // With this policy the list emits customContextMenuRequested, which connectCommands answers
    // with PopupMenu2.
    lvDesktop->setContextMenuPolicy(Qt::CustomContextMenu);
    pcDetail = NewControl<QTabWidget>(Splitter1, "pcDetail", CtrlKind::PageControl);
    Splitter1->addWidget(lvDesktop);
    Splitter1->addWidget(pcDetail);
    Splitter1->setStretchFactor(0, 1);

    tsDetail = NewControl<QWidget>(pcDetail, "tsDetail", CtrlKind::TabSheet);
    tsErr = NewControl<QWidget>(pcDetail, "tsErr", CtrlKind::TabSheet);
    tsHistory = NewControl<QWidget>(pcDetail, "tsHistory", CtrlKind::TabSheet);
    // The order matters: OpenProject selects pages by number, 0 for the details and 1 for the
    // errors.
    pcDetail->addTab(tsDetail, "tsDetail");
    pcDetail->addTab(tsErr, "tsErr");
    pcDetail->addTab(tsHistory, "tsHistory");

    auto* form = new QFormLayout(tsDetail);
    lblCaptionProj = NewControl<QLabel>(tsDetail, "lblCaptionProj", CtrlKind::Label);
    // Value labels are marked Other and their captions Label, because SetFileCaption and
    // ShowProjectInfo write the values and the language texts must not.
    lblProjCaption = NewControl<QLabel>(tsDetail, "lblProjCaption", CtrlKind::Other);
    lblCaptionFile = NewControl<QLabel>(tsDetail, "lblCaptionFile", CtrlKind::Label);
    lblFile = NewControl<QLabel>(tsDetail, "lblFile", CtrlKind::Other);
    lblCaptionNotice = NewControl<QLabel>(tsDetail, "lblCaptionNotice", CtrlKind::Label);
    lblProjNotice = NewControl<QLabel>(tsDetail, "lblProjNotice", CtrlKind::Other);
    QFont bold = lblProjCaption->font();
    bold.setBold(true);
    lblProjCaption->setFont(bold);
    lblProjNotice->setWordWrap(true);
    lblFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(lblCaptionProj, lblProjCaption);
    form->addRow(lblCaptionFile, lblFile);
    form->addRow(lblCaptionNotice, lblProjNotice);

    lvError = newRowList("lvError");
    lvHistory = newRowList("lvHistory");
    // Adding a list to the page's layout also makes the page its parent, and so its owner.
    for (auto [page, list] : {std::pair{tsErr, lvError}, std::pair{tsHistory, lvHistory}}) {
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(list);
    }

    // PopupMenu1 belongs to the editor bar and offers to add a link; PopupMenu2 belongs to the
    // desktop and offers to delete one.
    PopupMenu1 = new QMenu(this);
    MarkControl(PopupMenu1, "PopupMenu1", CtrlKind::Other);
    mnuLink = item(PopupMenu1, "mnuLink");
    PopupMenu2 = new QMenu(this);
    MarkControl(PopupMenu2, "PopupMenu2", CtrlKind::Other);
    mnuDeleteLink = item(PopupMenu2, "mnuDeleteLink");
    resize(1024, 700);
}

void TFMain::connectCommands()
{
    // Picks triggered for actions and clicked for buttons. The choice has to be made at compile
    // time, as the other branch would not compile for the given sender. With this as context the
    // connections end with the window.
    auto on = [this](auto* sender, auto fn) {
        if constexpr (std::is_same_v<std::remove_pointer_t<decltype(sender)>, QAction>)
            connect(sender, &QAction::triggered, this, fn);
        else
            connect(sender, &QToolButton::clicked, this, fn);
    };
    on(tbNewProject, [this] { mnuNewClick(); });
    on(mnuNew, [this] { mnuNewClick(); });
    on(tbOpen, [this] { OpenWithManager(); });
    on(mnuOpen, [this] { OpenWithManager(); });
    on(tbSave, [this] { SaveProject(); });
    on(mnuSave, [this] { SaveProject(); });
    on(mnuSaveAs, [this] { mnuSaveAsClick(); });
    on(mnuSaveAsZIP1, [] { Project().SaveArchive(true); });
    on(mnuSaveAsZIP2, [] { Project().SaveArchive(false); });
    on(mnuExit, [this] { close(); });
    on(tbCheck, [this] { tbCheckClick(); });
    on(mnuCheckProj, [this] { tbCheckClick(); });
    // The argument is the scan flag: 1 lets the compiler scan, 0 does not.
    on(tbTransmit, [this] { Transfer(1); });
    on(mnuTransferProj, [this] { Transfer(1); });
    on(tbTransmit2, [this] { Transfer(0); });
    on(mnuTransferProjWithoutScan, [this] { Transfer(0); });
    // Modes 2 to 4 go straight to the dialog, without the save question and the check that precede
    // mode 1.
    on(mnuDebugDownload, [this] { ShowTransfer(2, 1); });
    on(mnuRemDownload, [this] { ShowTransfer(3, 1); });
    on(mnuRemUpload, [this] { ShowTransfer(4, 1); });
    on(mnuList, [this] { Project().GlobalLib->ShowDialog(this, 2); });
    on(mnuImport, [this] { Project().ImportLibrary(this); });
    on(mnuLibClear, [] {
        if (App().AskYesNo("msg.clearlib"))
            Project().GlobalLib->Reset(Project().Identity);
    });
    on(mnuDelWinPos, [this] { mnuDelWinPosClick(); });
    on(mnuSettings, [this] { mnuSettingsClick(); });
    on(tbHelp, [] { App().ShowHelp("main"); });
    on(mnuHelp, [] { App().ShowHelp("main"); });
    on(mnuAbout, [this] { mnuAboutClick(); });

    // Editor bar.
    connect(gxDesignBar, &TEditorBar::ItemClicked, this, [this](int group, int item) {
        // Both indexes are tested while still signed; after the cast to size_t a -1 would be a
        // huge index into the table.
        if (group < 0 || group >= TEditorBarTable::kGroups || item < 0 || item >= TEditorBarTable::kItems)
            return;
        OpenEditor(EditorBarTable.items[size_t(group)][size_t(item)].code);
        // The launcher has returned by now, so a caption or comment changed meanwhile is shown.
        ShowProjectInfo();
    });
    connect(gxDesignBar, &TEditorBar::ItemMenuRequested, this, [this](int group, int item, const QPoint& pos) {
        if (group < 0 || group >= TEditorBarTable::kGroups || item < 0 || item >= TEditorBarTable::kItems)
            return;
        // popup() returns at once, so the code is kept in a member until the mnuLink handler runs.
        LinkCode = EditorBarTable.items[size_t(group)][size_t(item)].code;
        PopupMenu1->popup(pos);
    });
    on(mnuLink, [this] {
        // An entry without a positive code adds nothing, and the desktop is redrawn only when a
        // link was really added.
        if (LinkCode > 0 && AddDesktopLink(Project(), LinkCode))
            RefreshDesktop();
    });

    // Desktop.
    auto openLink = [this] {
        // The current item can stay current without being selected, for example after a click on
        // the empty area; nothing opens then.
        QListWidgetItem* it = lvDesktop->currentItem();
        if (!it || !it->isSelected())
            return;
        // RefreshDesktop stored the code as text under UserRole. Unreadable data gives 0 and opens
        // nothing.
        const int code = ParseInt(FromQ(it->data(Qt::UserRole).toString())).value_or(0);
        if (code > 0)
            OpenEditor(code);
    };
    // Activation covers the double-click and Enter: one opening each.
    connect(lvDesktop, &QListWidget::itemActivated, this, openLink);
    connect(lvDesktop, &QListWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QListWidgetItem* it = lvDesktop->itemAt(pos);
        // mnuDeleteLink works on the current item, so the clicked one must become current first.
        // Off the icons the item is null, which clears the current one and shows no menu.
        lvDesktop->setCurrentItem(it);
        if (it)
            PopupMenu2->popup(lvDesktop->viewport()->mapToGlobal(pos));
    });
    on(mnuDeleteLink, [this] {
        QListWidgetItem* it = lvDesktop->currentItem();
        if (!it)
            return;
        // Unreadable data gives -1, which deletes nothing. Deleting the item also takes it out of
        // the list widget, so no RefreshDesktop is needed.
        const int code = ParseInt(FromQ(it->data(Qt::UserRole).toString())).value_or(-1);
        if (code >= 0 && DeleteDesktopLink(Project(), code))
            delete it;
    });

    // Lists.
    connect(lvError, &QTreeWidget::itemDoubleClicked, this, [this] { lvErrorDblClick(lvError); });
    // Both lists share one handler, which gets the list to read from.
    connect(lvHistory, &QTreeWidget::itemDoubleClicked, this, [this] { lvErrorDblClick(lvHistory); });
}

// --- Captions ------------------------------------------------------------------------

void TFMain::SetFileCaption(const std::string& file)
{
    // The file's path and name are the file system's bytes, the rest is text.
    const QString caption = ToQ(BaseCaption + " " + App().GetBuild());
    // The label shows the whole path, the title just the name: "proj/a.qz3" ends the title with
    // "[a.qz3]". Without a file both show the word for it.
    if (!file.empty()) {
        lblFile->setText(PathToQ(file));
        setWindowTitle(caption + " - [" + PathToQ(FileNameOf(file)) + "]");
    } else {
        const std::string none = App().GetText("word", "no_file");
        lblFile->setText(ToQ(none));
        setWindowTitle(caption + " - [" + ToQ(none) + "]");
    }
}

void TFMain::ShowProjectInfo()
{
    lblProjCaption->setText(ToQ(Project().Caption));
    // The comment holds its line breaks as "<br/>": "a<br/>b" appears as two lines.
    lblProjNotice->setText(ToQ(ReplaceAll(Project().Comment, "<br/>", "\r\n")));
}

void TFMain::restoreErrorTabCaption()
{
    pcDetail->setTabText(pcDetail->indexOf(tsErr), ToQ(ErrorTabCaption));
}

// --- Opening ----------------------------------------------------------------------------

bool TFMain::OpenProject(const std::string& file)
{
    {
        sb1->clearMessage();
        // Leaves before anything is cleared, so a missing file or an empty name keeps project,
        // lists and tabs as they were.
        if (file.empty() || !FileExists(file))
            return false;
        // The rows of the project that stays open when the load fails.
        QList<QTreeWidgetItem*> oldErrors, oldHistory;
        // Clones, because clearing the lists deletes the originals. Until they are handed back or
        // deleted below, they belong to this function.
        for (int i = 0; i < lvError->topLevelItemCount(); ++i)
            oldErrors.append(lvError->topLevelItem(i)->clone());
        for (int i = 0; i < lvHistory->topLevelItemCount(); ++i)
            oldHistory.append(lvHistory->topLevelItem(i)->clone());
        const QString oldErrorTab = pcDetail->tabText(pcDetail->indexOf(tsErr));
        const int oldPage = pcDetail->currentIndex();

        pcDetail->setCurrentIndex(0);
        // Cleared before the load, so rows found afterwards come from the load itself and are a
        // reason to turn to the error tab.
        ClearErrorList();
        lvHistory->clear();
        bool loaded = false;
        {
            WaitCursor wait;
            // A fresh object: the open project is swapped out only when the
            // new one has loaded.
            TQz2Project fresh;
            loaded = fresh.Load(file);
            if (loaded) {
                // After the swap the fresh object holds the previous project and takes it along at
                // the end of this block.
                Project().swap(fresh);
                // The library stays with the program and is reset per project.
                Project().GlobalLib.swap(fresh.GlobalLib);
                Project().GlobalLib->Reset(Project().Identity);
            }
        }
        if (loaded) {
            qDeleteAll(oldErrors);
            qDeleteAll(oldHistory);
            RefreshDesktop();
            // The name the project took on while loading goes before the one passed in.
            SetFileCaption(Project().FileName.empty() ? file : Project().FileName);
            ShowProjectInfo();
            if (lvError->topLevelItemCount() > 0)
                pcDetail->setCurrentIndex(1);
            FillEditorBar();
            SetSaveEnabled(Project().Modified);
            return true;
        }
        // Put the window back as it was.
        lvError->clear();
        // The list takes ownership of the clones. Rows left by the failed load were cleared just
        // before, so old and new do not mix.
        lvError->addTopLevelItems(oldErrors);
        lvHistory->clear();
        lvHistory->addTopLevelItems(oldHistory);
        pcDetail->setTabText(pcDetail->indexOf(tsErr), oldErrorTab);
        pcDetail->setCurrentIndex(oldPage);
        SetSaveEnabled(Project().Modified);
        // After a failed load the user may pick another file, and this repeats until one loads or
        // the pick is empty. The earlier project stays open throughout.
        const std::string other = PickProjectFile();
        if (other.empty())
            return false;
        return OpenProject(other);
    }
}

// Returns an empty string when nothing was picked. BeforeProjManager sees the dialog after Setup
// and before it is shown, so it can act on the filled dialog.
std::string TFMain::PickProjectFile()
{
    TFProjManager manager(this);
    manager.Setup();
    if (BeforeProjManager)
        BeforeProjManager(manager);
    CurrentUi().ShowModal(manager);
    return manager.OpenFlag() ? manager.SelectedPath() : std::string();
}

bool TFMain::OpenLastProject()
{
    std::string file = App().Settings.ReadString("lastproject", "");
    // A remembered file that is gone leads to the picker. If that gives nothing usable either,
    // OpenProject gets an empty name and returns false.
    if (file.empty() || !FileExists(file)) {
        file = PickProjectFile();
        if (!file.empty() && !FileExists(file))
            file.clear();
    }
    return OpenProject(file);
}

void TFMain::OpenWithManager()
{
    // Both questions come before the picker, and the second is asked only if the first lets the
    // user go on.
    if (!AskSaveProject() || !AskKeepGlobalLib())
        return;
    const std::string file = PickProjectFile();
    if (!file.empty())
        OpenProject(file);
}

// True means the caller may go on: nothing was unsaved, the save worked, or the user chose No.
// False comes with *cancelled set, for Cancel as well as for a save that did not succeed. The
// pointer may be null.
bool TFMain::AskSaveProject(bool* cancelled)
{
    if (cancelled)
        *cancelled = false;
    // Either sign of unsaved work is enough to ask: the project's flag or the enabled save button.
    if (!Project().Modified && !tbSave->isEnabled())
        return true;
    switch (App().AskYesNoCancel("msg.ask_save")) {
    case MsgResult::Yes:
        // A refused or failed save keeps the project and the window as they are.
        if (SaveProject())
            return true;
        if (cancelled)
            *cancelled = true;
        return false;
    case MsgResult::No:
        return true;
    default:
        if (cancelled)
            *cancelled = true;
        return false;
    }
}

bool TFMain::AskKeepGlobalLib()
{
    if (!GlobalLibIsModified())
        return true;
    // Only Yes lets the caller go on. No and Cancel both stop it, unlike in AskSaveProject, where
    // No goes on.
    return App().AskYesNoCancel("msg.ask_globlib") == MsgResult::Yes;
}

// Brings title, desktop, details and bar in line with a swapped-in project. The flags of the new
// project decide which entries bar and desktop show.
void TFMain::afterProjectChange()
{
    RefreshDesktop();
    SetFileCaption(Project().FileName);
    pcDetail->setCurrentIndex(0);
    ShowProjectInfo();
    FillEditorBar();
    SetSaveEnabled(Project().Modified);
}

void TFMain::mnuNewClick()
{
    if (!AskSaveProject() || !AskKeepGlobalLib())
        return;
    const std::string name = App().AskNewProjectName();
    if (name.empty())
        return;
    ClearErrorList();
    lvHistory->clear();
    // Filled apart from the open project, which is replaced only when New succeeds.
    TQz2Project fresh;
    if (!fresh.New(name))
        return;
    Project().swap(fresh);
    afterProjectChange();
    // Checks with a scan but without the "no error" message; errors still appear in the list.
    RunCheck(false, false, 1);
}

// --- Saving ---------------------------------------------------------------------------

bool TFMain::SaveProject()
{
    const std::string& file = Project().FileName;
    // A project without a file, or one still on the default file, is not saved here. The false
    // counts as a failed save, so AskSaveProject and Transfer stop.
    if (file.empty() || FileNameOf(file) == "default.qzv")
        return false;
    WaitCursor wait;
    return Project().Save();
}

void TFMain::mnuSaveAsClick()
{
    const std::string oldFile = Project().FileName;
    // The copy starts from the file on disk, so a project that has none cannot be saved under a
    // new name.
    if (oldFile.empty() || !FileExists(oldFile))
        return;
    const std::string name = App().AskNewProjectName();
    if (name.empty())
        return;
    WaitCursor wait;
    const std::string proj = RealPath("proj\\");
    const std::string newFile = proj + name + ".qz3";
    // Under an unchanged name the file would be copied onto itself, so only the save below runs.
    if (newFile != oldFile)
        CopyOneFile(oldFile, newFile);
    // Cuts a dot and three letters: "proj/a.qz3" gives the folder "proj/a". It counts on an
    // extension of exactly that length.
    const std::string oldFolder = oldFile.substr(0, oldFile.size() - 4);
    // A folder that is a symbolic link is not copied, as its contents lie elsewhere.
    if (FolderExists(oldFolder) && !IsSymlink(oldFolder))
        CopyFolderTreeSafe(oldFolder, proj + name);
    // Changed only after the copying and before Save, so unsaved changes go to the new file and
    // the old one keeps its last saved state.
    Project().FileName = newFile;
    Project().Save();
    SetFileCaption(newFile);
    ShowProjectInfo();
}

// --- Check and transfer -------------------------------------------------------------------

void TFMain::tbCheckClick()
{
    WaitCursor wait;
    RunCheck(false, true, 1);
}

void TFMain::Transfer(int scan)
{
    // 1 saves without asking, 2 asks, and other values transfer without saving. On No in mode 2
    // the transfer also goes on unsaved.
    const int mode = App().ReadSettingInt("save_before_trans", 2);
    if (Project().Modified || tbSave->isEnabled()) {
        if (mode == 1) {
            if (!SaveProject())
                return;
        } else if (mode == 2) {
            const MsgResult r = App().AskYesNoCancel("msg.save_before_trans");
            if (r == MsgResult::Cancel)
                return;
            // The user asked for the save: a transfer without it would not be
            // what was asked.
            if (r == MsgResult::Yes && !SaveProject())
                return;
        }
    }
    // Starts at 1 so that a check which never finishes counts as failed and no transfer opens.
    int errors = 1;
    {
        WaitCursor wait;
        // Disabled so that no second command starts during the check; repaint() shows that at
        // once. Enabling comes after the catch, so an exception cannot leave the window dead.
        setEnabled(false);
        repaint();
        try {
            errors = RunCheck(true, false, scan);
        } catch (...) {
            errors = 1;
        }
        setEnabled(true);
    }
    if (errors == 0) {
        activateWindow();
        raise();
        ShowTransfer(1, scan);
    }
}

// Returns the number of errors, and 1 for an exception, so 0 means success and nothing else.
// Transfer relies on that.
int TFMain::RunCheck(bool transferMode, bool showResult, int scan)
{
    ClearErrorList();
    pcDetail->repaint();
    // Removed at the start, so a check that fails leaves no master data from an earlier run
    // behind. It need not exist.
    std::remove(RealPath("tdaten\\stamm.dat").c_str());
    int result = 0;
    // Nothing may return between here and the matching call at the end; both catch branches fall
    // through to it.
    lvError->setUpdatesEnabled(false);
    try {
        std::unique_ptr<TQz2Compiler> compiler = CreateCompiler();
        if (transferMode)
            compiler->PrepareOutputFolders();
        compiler->Run(transferMode, scan != 0, [this](const std::string& text) {
            sb1->showMessage(ToQ(text));
            // Draws the text at once instead of waiting for the event loop to get its turn.
            sb1->repaint();
        });
        MakeFolders(RealPath("dat\\"));
        // Written whether or not there were errors, as the count is looked at only afterwards.
        compiler->WriteToFile(RealPath("dat\\lastcheck.txt"));
        result = compiler->GetErrorCount();
        if (result == 0) {
            if (showResult)
                App().ShowMsg("msg.no_error");
            // Master data is written only for a transfer with zero errors. A failed write throws
            // into the catch below, which turns the result into 1 and so keeps the transfer dialog
            // shut.
            if (transferMode) {
                MakeFolders(RealPath("tdaten\\"));
                // Without the master-data file there is nothing to transfer.
                if (!compiler->WriteToFile(RealPath("tdaten\\stamm.dat")))
                    throw std::runtime_error("tdaten/stamm.dat");
            }
        } else {
            FillErrorList(compiler->ErrorLines());
        }
        compiler.reset();
        if (lvError->topLevelItemCount() > 0)
            pcDetail->setCurrentWidget(tsErr);
    } catch (const std::exception& e) {
        App().ShowMsgFmt("main.err_sys1", std::string(e.what()));
        result = 1;
    } catch (...) {
        App().ShowMsgFmt("main.err_sys1", std::string("?"));
        result = 1;
    }
    lvError->setUpdatesEnabled(true);
    return result;
}

void TFMain::ShowTransfer(int mode, int scan)
{
    RunTransferDialog(this, mode, scan);
}

void TFMain::mnuDelWinPosClick()
{
    App().Settings.DeleteKeysContaining(".left");
    App().Settings.DeleteKeysContaining(".top");
    // Pane widths too, so that a pane squeezed to nothing comes back: the
    // keys that end in these names (the '=' ends the key).
    for (const char* pane : {".tree=", ".outbar.width=", ".tree.bsheight="})
        App().Settings.DeleteKeysContaining(pane);
}

void TFMain::mnuSettingsClick()
{
    TFSetting dialog(this);
    dialog.LoadSettings();
    CurrentUi().ShowModal(dialog);
}

void TFMain::mnuAboutClick()
{
    TFAbout about(this);
    CurrentUi().ShowModal(about);
}

// --- Closing -------------------------------------------------------------------------------

void TFMain::closeEvent(QCloseEvent* event)
{
    // Only a file that exists is remembered, so a project without one leaves the earlier entry for
    // OpenLastProject.
    if (!Project().FileName.empty() && FileExists(Project().FileName))
        App().Settings.WriteString("lastproject", Project().FileName);
    // Written before the questions, so the settings are stored even if the user then decides to
    // stay.
    App().Settings.WriteFile();
    App().CloseHelp();
    bool cancelled = false;
    if (!AskSaveProject(&cancelled) || cancelled || !AskKeepGlobalLib()) {
        event->ignore();
        return;
    }
    // Released only once all questions are answered; a window that stays open keeps its lock.
    if (instanceLock_)
        instanceLock_->Release();
    event->accept();
}

// --- Editor bar and desktop ---------------------------------------------------------------

void TFMain::ReadEditorBar()
{
    EditorBarTable.ReadFile(RealPath("dat\\outbar.txt"));
}

void TFMain::FillEditorBar()
{
    // The qualifier is needed: inside the class the plain name finds this method, not the free
    // function.
    qz::FillEditorBar(*gxDesignBar, EditorBarTable, Project().ListLogicFlag, Project().Text14Flag);
}

void TFMain::OpenEditor(int code)
{
    // A code with no launcher gives an empty name and nothing opens, which covers 103 and 112
    // while their flags are off.
    const TLaunchCall call = LaunchCallForCode(code, Project().ListLogicFlag, Project().Text14Flag);
    if (!call.launcher.empty() && Launch)
        Launch(call);
}

void TFMain::RefreshDesktop()
{
    // The project's links, pictured and captioned after the editor bar.
    lvDesktop->setUpdatesEnabled(false);
    lvDesktop->clear();
    const TQz2Project& p = Project();
    for (int i = 0; i < p.DesktopCount; ++i) {
        const int code = p.Desktop[size_t(i)].code;
        // Such a link stays in the project and is just not shown, so it comes back when the flag
        // is set.
        if ((code == 103 && !p.ListLogicFlag) || (code == 112 && !p.Text14Flag))
            continue;
        const TEditorBarEntry* e = EditorBarTable.Find(code);
        // Without a table entry there is neither caption nor picture to show.
        if (!e)
            continue;
        // Passing the list as parent appends the item to it and makes the list its owner.
        auto* item = new QListWidgetItem(BarPicture(e->image), ToQ(e->caption), lvDesktop);
        item->setData(Qt::UserRole, QString::number(code));
    }
    FitIconGrid(*lvDesktop, QSize(110, 72));
    lvDesktop->setUpdatesEnabled(true);
}

// Codes 103 and 112 come or go with the flags in both places, so bar and desktop are rebuilt
// together.
void TFMain::EditorFlagsChanged()
{
    FillEditorBar();
    RefreshDesktop();
}

bool TFMain::GetEditorBarItem(int code, std::string& caption, int& image)
{
    const TEditorBarEntry* e = EditorBarTable.Find(code);
    // On false, caption and image keep the caller's values.
    if (!e)
        return false;
    caption = e->caption;
    image = e->image;
    return true;
}

// --- Lists --------------------------------------------------------------------------------

QTreeWidgetItem* TFMain::newRow(const std::string& caption, const std::string& sub1, const std::string& sub2,
                                int id, int type, int extra, int image)
{
    // The row has no owner until the caller puts it into a list. ID, type and extra are kept as
    // column text, and lvErrorDblClick reads them back from there.
    auto* row = new QTreeWidgetItem;
    row->setText(colCaption, ToQ(caption));
    row->setText(colSub1, ToQ(sub1));
    row->setText(colSub2, ToQ(sub2));
    row->setText(colId, QString::number(id));
    row->setText(colType, QString::number(type));
    row->setText(colExtra, QString::number(extra));
    row->setIcon(colCaption, RowPicture(image));
    return row;
}

void TFMain::ClearErrorList()
{
    lvError->clear();
    // Clearing also takes off the " *" mark, so a caller that wants the mark must set it after
    // this.
    restoreErrorTabCaption();
}

void TFMain::InsertErrorRow(const std::string& text, int id, int type, int extra)
{
    lvError->insertTopLevelItem(0, newRow(text, App().GetTypeCaption(type), "", id, type, extra, kImgCrossRefRow));
}

void TFMain::ShowUseRows(const std::vector<TUseRow>& uses)
{
    lvError->setUpdatesEnabled(false);
    ClearErrorList();
    // Each row goes on top, so the list shows the last use found first.
    for (const TUseRow& u : uses)
        InsertErrorRow(u.caption, u.id, u.type, u.clientSlot);
    // The mark follows the rows: clearing took it off, also when the tab
    // already showed.
    const bool switched = pcDetail->currentWidget() != tsErr;
    if (switched)
        pcDetail->setCurrentWidget(tsErr);
    // With no uses the tab is marked only if this call brought it to the front. With it already in
    // front, an empty result shows no mark.
    if (switched || lvError->topLevelItemCount() > 0)
        pcDetail->setTabText(pcDetail->indexOf(tsErr), ToQ(ErrorTabCaption + " *"));
    lvError->setUpdatesEnabled(true);
}

void TFMain::AddErrorMessage(const std::string& text)
{
    // ID, type and extra are 0, since a message belongs to no object.
    lvError->addTopLevelItem(newRow(text, "", "", 0, 0, 0, kImgNoteRow));
}

void TFMain::AddObjectErrorRow(const std::string& text, int id, int type, int extra)
{
    lvError->addTopLevelItem(
        newRow(text, Project().GetObjectCaptionDef(id, type, ""), "", id, type, extra, kImgNoteRow));
}

void TFMain::AddErrorRow(int id, int type, int code, const std::string& text)
{
    // Without a positive code there is no error text to look up, so the given text becomes the
    // main column. With one, the text moves to the second column and replaces the object's caption
    // there.
    if (code <= 0) {
        AddObjectErrorRow(text, id, type, 0);
        return;
    }
    const std::string sub1 = text.empty() ? Project().GetObjectCaptionDef(id, type, "") : text;
    lvError->addTopLevelItem(newRow(App().GetErrorText(code), sub1, "", id, type, 0, kImgCompilerRow));
}

void TFMain::FillErrorList(const std::vector<std::string>& errorLines)
{
    // GetToken and CountTokens take no separator of their own; the scope sets it for this method.
    TokenDelimiterScope scope('|');
    for (const std::string& line : errorLines) {
        // Fields are ID, type, error code, extra value and an optional name: "12|3|45|0|Lamp"
        // shows the text of error 45 beside "Lamp", and "12|3|45|0|" shows the caption of object
        // 12 of type 3. Unreadable numbers become 0.
        const int id = ParseInt(GetToken(line, 1)).value_or(0);
        const int type = ParseInt(GetToken(line, 2)).value_or(0);
        const int code = ParseInt(GetToken(line, 3)).value_or(0);
        const int sub = ParseInt(GetToken(line, 4)).value_or(0);
        // An empty fifth field (compiler object errors) names no object: the
        // caption comes from the project then.
        const std::string text = CountTokens(line) >= 5 ? GetToken(line, 5) : std::string();
        const std::string sub1 = !text.empty() ? text : Project().GetObjectCaptionDef(id, type, "");
        lvError->addTopLevelItem(newRow(App().GetErrorText(code), sub1, "", id, type, sub, kImgCompilerRow));
    }
    if (lvError->topLevelItemCount() > 0)
        pcDetail->setTabText(pcDetail->indexOf(tsErr), ToQ(ErrorTabCaption + " *"));
}

void TFMain::lvErrorDblClick(QTreeWidget* list)
{
    QTreeWidgetItem* row = list->currentItem();
    if (!row || !row->isSelected())
        return;
    // Unreadable columns give -1, which keeps them apart from the 0 that message rows carry.
    const int id = intOr(row->text(colId), -1);
    const int type = intOr(row->text(colType), -1);
    const int extra = intOr(row->text(colExtra), -1);
    const TLaunchCall call = LaunchCallForRow(type, id, extra);
    if (!call.launcher.empty() && Launch)
        Launch(call);
}

void TFMain::AddHistoryEntry(const std::string& caption, int id, int type, int extra)
{
    // New rows go on top, so the last is the oldest. takeTopLevelItem hands the row over, so it
    // has to be deleted here. At 200 rows the list stays at 200.
    if (lvHistory->topLevelItemCount() >= kMaxHistoryRows)
        delete lvHistory->takeTopLevelItem(lvHistory->topLevelItemCount() - 1);
    const std::string when = FromQ(historyTime(QDateTime::currentDateTime()));
    lvHistory->insertTopLevelItem(0, newRow(caption, App().GetTypeCaption(type), when, id, type, extra, kImgHistoryRow));
}

void TFMain::SetLastHistoryCaption(const std::string& caption)
{
    // Row 0 is the newest entry; with an empty history it is null and nothing happens.
    if (QTreeWidgetItem* top = lvHistory->topLevelItem(0))
        top->setText(colCaption, ToQ(caption));
}

void TFMain::SetSaveEnabled(bool enabled)
{
    // Also steers the save questions, as AskSaveProject and Transfer treat an enabled button like
    // a modified project.
    tbSave->setEnabled(enabled);
}

std::string TFMain::EditCommand(const std::string& line)
{
    TEditorRequest req;
    req.owner = this;
    req.form = form::kBefehle;
    req.setup = "LoadLineText";
    req.texts = {line};
    const TEditorResult r = RunEditor(req);
    // An empty result stands for a cancelled dialog, for no returned text and for an empty line
    // alike.
    return r.chosen && !r.texts.empty() ? r.texts[0] : std::string();
}

void TFMain::SetBusy(bool busy)
{
    // Calls are counted so that they can nest: true, true, false, false gives 1, 2, 1, 0, and only
    // the first and the last touch cursor and window. A surplus false is ignored, so the cursor
    // stack is not popped too often.
    if (busy) {
        if (busy_++ == 0) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            setEnabled(false);
        }
    } else if (busy_ > 0 && --busy_ == 0) {
        setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
}

void TFMain::ProgressBegin(const std::string& caption, const std::string& message)
{
    sb1->showMessage(ToQ(caption.empty() ? message : caption + ": " + message));
    sb1->repaint();
}

void TFMain::ProgressStep(int position)
{
    // Cuts the text at the first " (" before adding the new figure, so "Load (10%)" becomes "Load
    // (20%)" and figures do not pile up. A message that contains " (" itself is cut there too.
    sb1->showMessage(sb1->currentMessage().section(" (", 0, 0) + QString(" (%1%)").arg(position));
    sb1->repaint();
}

void TFMain::ProgressEnd()
{
    sb1->clearMessage();
}

} // namespace qz
