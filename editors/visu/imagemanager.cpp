/*
 * Shows the pictures of one client in a tree, with a preview, and runs the commands that add,
 * delete, copy, export and import them. mode_ steers it all: 1 is backgrounds, 2 is system icons,
 * 3 is icons, and it picks the line type, folder, help page and property key. One of the three
 * Setup calls therefore has to come before the dialog is shown. Each change of the current tree
 * node runs select, which sets current_, selectedId_ and picturePath_, and the commands work on
 * these. The project line names the picture file, so a new picture needs its file first and its
 * line second.
 */
#include "editors/visu/imagemanager.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "core/visu/imagelines.h"
#include "editors/visu/editorframe.h"
#include "editors/visu/iconpackage.h"
#include "editors/visu/imagenew.h"
#include "editors/visu/picture.h"
#include "forms/controls.h"
#include "forms/focus.h"
#include "forms/toolbarcontrol.h"
#include "forms/formplace.h"
#include "forms/progressdlg.h"
#include "forms/projecttree.h"
#include "forms/treehelpers.h"
#include "forms/treepath.h"
#include "forms/validators.h"
#include "platform/files.h"
#include "platform/qt/picturewrite.h"
#include "platform/qt/qtext.h"
#include "platform/strings.h"
#include "platform/ui.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz {

namespace {

// The static inside the function is built on first use, so the hook can be set at any time during
// start-up. It is returned by reference so that SetNewImageAsker can replace it.
TNewImageAsk& newImageAsker()
{
    static TNewImageAsk ask;
    return ask;
}

// A hook that is set answers in place of the dialog. Callers here pass kind 1 for a background and
// 2 for an icon, source 1 for an empty picture and 2 for a file. If the dialog is not confirmed,
// out keeps its old content.
bool askNewImage(QWidget* owner, int kind, int designIndex, int source, int width, int height, TNewImageAnswer& out)
{
    if (newImageAsker())
        return newImageAsker()(owner, kind, designIndex, source, width, height, out);
    TFImageNew f(owner);
    // Setup takes the height before the width, the other way round from this function and the
    // hook.
    f.Setup(kind, designIndex, height, width, source);
    CurrentUi().ShowModal(f);
    if (!f.Confirmed())
        return false;
    out = {f.GetCaption(), f.GetUniqueId(), f.GetFileName(), f.GetWidth(), f.GetHeight(), f.GetFormat()};
    return true;
}

// Returns what follows the last dot, without the dot: "a.b.png" gives "png", and a name without a
// dot gives an empty string.
std::string extensionOf(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// Writes a white picture over path in the format of its extension (other
// extensions are left alone); a failure is told and leaves the file whole.
bool writeWhite(const std::string& path, int width, int height, int quality)
{
    const PictureFormat format = PictureFormatOfName(path);
    if (format == PictureFormat::None)
        return false;
    std::string error;
    if (WritePicture(path, WhitePicture(width, height), format, quality, error))
        return true;
    App().ShowMsgFmt("images.msg_err_write", FileNameOf(path), error);
    return false;
}

} // namespace

// Passing an empty function brings the dialog back, since askNewImage tests the hook before it
// calls it.
void SetNewImageAsker(TNewImageAsk ask) { newImageAsker() = std::move(ask); }

TFImage::TFImage(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FImage");
    auto action = [this](const char* name) { return visu::NewMenuAction(this, name); };
    auto label = [](QWidget* parent, const char* name) { return NewControl<QLabel>(parent, name, CtrlKind::Label); };

    const visu::TEditorFrame frame = visu::BuildEditorFrame(this);
    mnuHelp1 = frame.mnuHelp1;
    mnuClose = frame.mnuClose;
    miExtra = frame.menuBar->addMenu(QString());
    miExtra->setObjectName("miExtra");
    mnuExport1 = action("mnuExport1");
    mnuExport2 = action("mnuExport2");
    mnuImport = action("mnuImport");
    miExtra->addAction(mnuExport1);
    miExtra->addAction(mnuExport2);
    miExtra->addSeparator();
    miExtra->addAction(mnuImport);

    tbOk = AddToolButton(frame.toolBar, "tbOk");
    tbClose = AddToolButton(frame.toolBar, "tbClose");
    frame.toolBar->addSeparator();
    tbNew = AddToolButton(frame.toolBar, "tbNew");
    mnuNew = new QMenu(this);
    mnuNewImage = action("mnuNewImage");
    mnuNewFromFile2 = action("mnuNewFromFile2");
    mnuNew->addAction(mnuNewImage);
    mnuNew->addAction(mnuNewFromFile2);
    tbNew->setMenu(mnuNew);
    // In this mode a click on the button itself sends clicked and makes an empty picture; only the
    // arrow beside it opens the menu with both choices.
    tbNew->setPopupMode(QToolButton::MenuButtonPopup);
    tbDelete = AddToolButton(frame.toolBar, "tbDelete");
    tbHelp = AddToolButton(frame.toolBar, "tbHelp");
    tbExtra = nullptr;

    PopupMenu1 = new QMenu(this);
    MarkControl(PopupMenu1, "PopupMenu1", CtrlKind::Other);
    mnuCut = action("mnuCut");
    mnuCopy = action("mnuCopy");
    mnuCopyTo = new QMenu(this);
    mnuCopyTo->setObjectName("mnuCopyTo");
    mnuPaste = action("mnuPaste");
    mnuDuplicate = action("mnuDuplicate");
    mnuDelete = action("mnuDelete");
    mnuUsed = action("mnuUsed");
    mnuNewFolder = action("mnuNewFolder");
    mnuRenameFolder = action("mnuRenameFolder");
    mnuNewItem = action("mnuNewItem");
    mnuNewFromFile = action("mnuNewFromFile");
    mnuCut->setShortcut(QKeySequence("Ctrl+X"));
    mnuCopy->setShortcut(QKeySequence("Ctrl+C"));
    mnuPaste->setShortcut(QKeySequence("Ctrl+V"));
    mnuDelete->setShortcut(QKeySequence(Qt::Key_Delete));
    PopupMenu1->addAction(mnuCut);
    PopupMenu1->addAction(mnuCopy);
    // addMenu returns the entry that stands for the submenu. It is kept because PopupMenuUpdate
    // shows or hides that entry, not the submenu itself.
    mnuCopyToAction = PopupMenu1->addMenu(mnuCopyTo);
    mnuCopyToAction->setObjectName("mnuCopyToItem");
    for (QAction* a : {mnuPaste, mnuDuplicate, mnuDelete, mnuUsed, mnuNewFolder, mnuRenameFolder, mnuNewItem,
                       mnuNewFromFile}) {
        PopupMenu1->addAction(a);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }

    tvData = NewControl<QTreeWidget>(this, "tvData", CtrlKind::TreeView);
    tvData->setHeaderHidden(true);
    tvData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvData->setContextMenuPolicy(Qt::CustomContextMenu);
    // A context menu that is closed does not serve the shortcuts of its actions. Adding the
    // actions to the tree as well makes the keys work while the tree has the focus.
    tvData->addActions({mnuCut, mnuCopy, mnuPaste, mnuDelete});
    tvData->installEventFilter(this);
    treeIcons_[kImageRoot] = style()->standardIcon(QStyle::SP_DriveHDIcon);
    treeIcons_[kImageFolder] = style()->standardIcon(QStyle::SP_DirIcon);
    treeIcons_[kImageItem] = style()->standardIcon(QStyle::SP_FileIcon);
    // Nodes added by the tree commands (new, paste, duplicate, import) get
    // their picture as soon as their index is set.
    connect(tvData, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) { showTreePicture(n); });

    pnDetail = NewControl<QWidget>(this, "pnDetail", CtrlKind::Other);
    editCaption = NewControl<QLineEdit>(pnDetail, "editCaption", CtrlKind::Edit);
    lblImgUniID = NewControl<QLabel>(pnDetail, "lblImgUniID", CtrlKind::Other);
    lblImgSize = NewControl<QLabel>(pnDetail, "lblImgSize", CtrlKind::Other);
    lblImgFormat = NewControl<QLabel>(pnDetail, "lblImgFormat", CtrlKind::Other);
    sbPreview = NewControl<QScrollArea>(pnDetail, "sbPreview", CtrlKind::Other);
    imgPreview = NewControl<QLabel>(sbPreview, "imgPreview", CtrlKind::Other);
    imgPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The scroll area does not resize its widget by default, so RefreshPreview has to set the
    // label's size to that of the picture; otherwise the scroll range would not fit.
    sbPreview->setWidget(imgPreview);
    gbImgEdit = NewControl<QGroupBox>(pnDetail, "gbImgEdit", CtrlKind::Other);
    btnImgEdit = NewControl<QPushButton>(gbImgEdit, "btnImgEdit", CtrlKind::Button);
    btnImgClear = NewControl<QPushButton>(gbImgEdit, "btnImgClear", CtrlKind::Button);
    {
        auto* g = new QHBoxLayout(gbImgEdit);
        g->addWidget(btnImgEdit);
        g->addWidget(btnImgClear);
        auto* f = new QFormLayout;
        f->addRow(label(pnDetail, "lblCaption"), editCaption);
        f->addRow(label(pnDetail, "lblUniID"), lblImgUniID);
        f->addRow(label(pnDetail, "lblSize"), lblImgSize);
        f->addRow(label(pnDetail, "lblFormat"), lblImgFormat);
        auto* v = new QVBoxLayout(pnDetail);
        v->addLayout(f);
        v->addWidget(sbPreview, 1);
        v->addWidget(gbImgEdit);
    }
    visu::LayOutEditor(this, frame, tvData, pnDetail);
    resize(680, 460);
    InstallKeyFilter(editCaption);
    // The filter reports the focus of these controls to the help window. The tree has the same
    // filter, but for its F5 key.
    for (QWidget* w : std::initializer_list<QWidget*>{editCaption, btnImgEdit, btnImgClear})
        w->installEventFilter(this);

    ApplyFormTexts(this, "images");
    RestoreWindowPos("images", this, tvData);
    clip_.Reset();

    connect(tbOk, &QToolButton::clicked, this, [this] {
        chosen_ = true;
        accept();
    });
    connect(tbClose, &QToolButton::clicked, this, &QDialog::reject);
    connect(mnuClose, &QAction::triggered, this, &QDialog::reject);
    for (QAction* a : {mnuNewImage, mnuNewItem})
        connect(a, &QAction::triggered, this, [this] { NewEmptyPicture(); });
    connect(tbNew, &QToolButton::clicked, this, [this] { NewEmptyPicture(); });
    for (QAction* a : {mnuNewFromFile, mnuNewFromFile2})
        connect(a, &QAction::triggered, this, [this] { NewPictureFromFile(); });
    connect(tbDelete, &QToolButton::clicked, this, [this] { DeletePicture(); });
    connect(mnuDelete, &QAction::triggered, this, [this] { DeletePicture(); });
    connect(btnImgEdit, &QPushButton::clicked, this, [this] { OpenPaintProgram(); });
    connect(btnImgClear, &QPushButton::clicked, this, [this] { RestorePicture(); });
    connect(tbHelp, &QToolButton::clicked, this, [this] { App().ShowHelp(helpKey()); });
    connect(mnuHelp1, &QAction::triggered, this, [this] { App().ShowHelp(helpKey()); });
    // The state of the export entries is worked out only when the menu opens: the first needs at
    // least one node below the root, the second a folder as current node.
    connect(miExtra, &QMenu::aboutToShow, this, [this] {
        QTreeWidgetItem* root = TreeRoot(tvData);
        mnuExport1->setEnabled(root && root->childCount() > 0);
        mnuExport2->setEnabled(IsFolderNode(current_));
    });
    connect(mnuExport1, &QAction::triggered, this, [this] { ExportIcons(false); });
    connect(mnuExport2, &QAction::triggered, this, [this] { ExportIcons(true); });
    connect(mnuImport, &QAction::triggered, this, [this] { ImportIcons(); });
    connect(mnuCut, &QAction::triggered, this, [this] {
        // Tested here although PopupMenuUpdate disables the entry too, because Ctrl+X works
        // without the popup being opened, when the entry's state may be out of date. The clipboard
        // gets 1 for cut and 2 for copy.
        if (mode_ != 2 && !readOnly_)
            SetTreeClipboard(clip_, 1, current_);
    });
    connect(mnuCopy, &QAction::triggered, this, [this] {
        if (mode_ != 2 && !readOnly_)
            SetTreeClipboard(clip_, 2, current_);
    });
    connect(mnuPaste, &QAction::triggered, this, [this] {
        if (mode_ != 2 && CanPasteNode(clip_, readOnly_, current_))
            DropTreeNode(Project(), clip_, current_);
    });
    connect(mnuDuplicate, &QAction::triggered, this, [this] {
        if (mode_ != 2 && IsItemNode(current_))
            DuplicateTreeItem(Project(), current_);
    });
    connect(mnuNewFolder, &QAction::triggered, this, [this] { NewTreeFolder(current_); });
    // 4 is the line field with the path, the same one that storeCaption rewrites.
    connect(mnuRenameFolder, &QAction::triggered, this, [this] { RenameFolder(Project(), current_, 4); });
    connect(mnuUsed, &QAction::triggered, this, [this] { ShowUsedBy(Project(), this, current_); });
    connect(tvData, &QTreeWidget::currentItemChanged, this, [this] { select(); });
    // A double click stands for OK, so it picks a picture only where tbOk is shown and enabled. On
    // a folder it leaves the dialog open.
    connect(tvData, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* n) {
        if (ToolBarControlShown(tbOk) && tbOk->isEnabled() && IsItemNode(n)) {
            chosen_ = true;
            accept();
        }
    });
    // A right click first makes the node under the pointer current. That runs select at once, so
    // current_ is up to date when the menu entries are worked out. A click on empty space keeps
    // the current node.
    connect(tvData, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (QTreeWidgetItem* n = tvData->itemAt(pos))
            tvData->setCurrentItem(n);
        if (!current_)
            return;
        PopupMenuUpdate();
        PopupMenu1->popup(tvData->viewport()->mapToGlobal(pos));
    });
    // textEdited comes from typing only, unlike textChanged, so filling the field in showPicture
    // does not write the line back.
    connect(editCaption, &QLineEdit::textEdited, this, [this] { storeCaption(); });
}

// Remembers the last selected id for the next SetupBackgrounds or SetupIcons call of the same
// client slot. System icons are left out: their nodes have no id of their own, and propertyKey
// would give them the key of the icons.
TFImage::~TFImage()
{
    QObject::disconnect(activation_);
    SaveWindowPos("images", this, tvData);
    if (mode_ != 2)
        Project().SetPropertyInt(propertyKey(), selectedId_);
}

int TFImage::lineType() const { return mode_ == 1 ? visu::kBackgroundLine : visu::kIconLine; }
// System icons share the folder "ico" with the icons.
std::string TFImage::folderName() const { return mode_ == 1 ? "visubg" : "ico"; }
std::string TFImage::helpKey() const { return mode_ == 1 ? "visubg" : mode_ == 2 ? "sysico" : "image"; }
// Each kind and client slot has its own key: slot 2 gives "visubg2" for backgrounds and "icon2"
// for icons.
std::string TFImage::propertyKey() const
{
    return (mode_ == 1 ? "visubg" : "icon") + std::to_string(designIndex_);
}

// Resets what an earlier setup left behind, so one dialog object can be used for several kinds and
// clients. selectedId_ is not touched, because the callers have set it just before.
void TFImage::commonSetup(int mode, int designIndex, const char* captionKey, bool readOnly)
{
    mode_ = mode;
    readOnly_ = readOnly;
    designIndex_ = designIndex;
    const TQz2Project& p = Project();
    client_ = visu::ClientNameOfSlot(p, designIndex);
    chosen_ = false;
    clip_.Reset();
    picturePath_.clear();
    pictureTime_ = -1;
    // Makes the next popup start with its entries visible and enabled, since a run in mode 2 hides
    // them.
    for (bool& b : menuOpened_)
        b = false;
    setWindowTitle(ToQ(App().GetText("images", captionKey)));
    editCaption->setReadOnly(readOnly);
}

void TFImage::SetupBackgrounds(bool readOnly, int designIndex, int id)
{
    // propertyKey is built from the mode and the slot, so both must be set before the remembered
    // id is read, although commonSetup sets them again.
    mode_ = 1;
    designIndex_ = designIndex;
    selectedId_ = Project().GetPropertyInt(propertyKey());
    commonSetup(1, designIndex, "wincaption2", readOnly);
    FillImageTree(visu::kBackgroundLine, "images.root2", id);
    miExtra->menuAction()->setVisible(false);
}

// Builds the tree from the client's icon records, not from project lines. The items therefore
// carry id 0 and type 0, and their lineIndex is a position in the icons list, which showPicture
// relies on. Read-only is fixed to true here.
void TFImage::SetupSystemIcons(int designIndex)
{
    selectedId_ = 0;
    commonSetup(2, designIndex, "wincaption3", true);
    tvData->clear();
    current_ = nullptr;
    {
        TreeFillScope scope(tvData);
        AddTreeRoot(tvData, App().GetTextByKey("images.root3"));
        // A slot outside the range leaves a tree with the root alone.
        if (designIndex >= 0 && designIndex < TQz2Project::kMaxClients) {
            const auto& icons = Project().Clients[size_t(designIndex)].icons;
            for (size_t i = 0; i < icons.size(); ++i) {
                if (icons[i].number != 0) // record 100 only
                    continue;
                TQz2TreeNode* node = AddTreePath(tvData, icons[i].field3, '\\');
                TQz2Item* it = node->NewItem();
                it->id = 0;
                it->lineIndex = int(i);
                it->lineType = 0;
                SetTreeImageIndex(node, kImageItem);
            }
        }
    }
    showTreePictures();
    tvData->setCurrentItem(TreeRoot(tvData));
    TreeRoot(tvData)->setExpanded(true);
    miExtra->menuAction()->setVisible(false);
    select();
}

// The height limit comes before the width limit in the parameters. Both are used later, when
// NewEmptyPicture asks for the size of a new icon. The copy menu is built here because it leaves
// out the client's own slot, so it depends on designIndex_.
void TFImage::SetupIcons(int designIndex, int id, int maxHeight, int maxWidth)
{
    maxHeight_ = maxHeight;
    maxWidth_ = maxWidth;
    mode_ = 3;
    designIndex_ = designIndex;
    selectedId_ = Project().GetPropertyInt(propertyKey());
    commonSetup(3, designIndex, "wincaption1", false);
    FillImageTree(visu::kIconLine, "images.root1", id);
    buildCopyToMenu();
    miExtra->menuAction()->setVisible(true);
}

// An idToSelect above 0 wins; otherwise the node of selectedId_ is looked for. With idToSelect 0
// and 512 remembered from the last run, 512 is passed on.
void TFImage::FillImageTree(int type, const std::string& rootKey, int idToSelect)
{
    // Refilling replaces the nodes, so the old pointer must not be used any more.
    current_ = nullptr;
    // Previews are loaded for the selected picture only, so a big client
    // opens at once.
    FillClientTree(Project(), tvData, rootKey, idToSelect > 0 ? idToSelect : selectedId_, type, 4, designIndex_, 3);
    showTreePictures();
    if (QTreeWidgetItem* root = TreeRoot(tvData))
        root->setExpanded(true);
    // Called directly because the tree signals only a change of the current node; the detail side
    // has to be set even when no such signal came.
    select();
}

void TFImage::buildCopyToMenu()
{
    // Deletes the old entries together with their connections, so a second setup does not add to
    // them.
    mnuCopyTo->clear();
    const TQz2Project& p = Project();
    int entries = 0;
    for (int i = 0; i < p.ClientCount(); ++i) {
        if (i == designIndex_)
            continue;
        // Clients has room for kMaxClients slots only. Slots beyond that take their text from
        // ClientNameOfSlot, as do slots with an empty caption.
        const std::string caption = i < TQz2Project::kMaxClients ? p.Clients[size_t(i)].caption : std::string();
        QAction* a = mnuCopyTo->addAction(ToQ(caption.empty() ? visu::ClientNameOfSlot(p, i) : caption));
        a->setObjectName(QString("mnuCopyTo%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { CopyToClient(i); });
        ++entries;
    }
    // With one client there is nothing to copy to: the menu stays empty, and PopupMenuUpdate hides
    // its entry. The last entry passes -1, which CopyToClient takes as all other clients.
    if (entries > 0) {
        mnuCopyTo->addSeparator();
        QAction* all = mnuCopyTo->addAction(ToQ(App().GetText("word", "copyto")));
        all->setObjectName("mnuCopyToAll");
        connect(all, &QAction::triggered, this, [this] { CopyToClient(-1); });
    }
}

// Takes over the tree's current node and brings the detail side in line with it. A root or folder
// has no item: selectedId_ becomes -1, and the fields are emptied and disabled. loading_ is set
// while the caption field is filled, so that storeCaption does not take this for an edit.
void TFImage::select()
{
    picturePath_.clear();
    current_ = tvData->currentItem();
    const TQz2Item* it = NodeItem(current_);
    if (it) {
        selectedId_ = it->id;
        loading_ = true;
        showPicture(*it);
        loading_ = false;
    } else {
        selectedId_ = -1;
        loading_ = true;
        editCaption->clear();
        lblImgUniID->clear();
        loading_ = false;
        preview_ = QImage();
        imgPreview->clear();
    }
    pnDetail->setEnabled(it != nullptr);
    // NewEmptyPicture sets this flag, and the first select after it uses it up. Later clicks in
    // the tree thus leave the focus where it is.
    if (newPicture_) {
        newPicture_ = false;
        FocusNewCaption(editCaption);
    }
    updateButtons();
}

// OK needs a picture node only, so a picture whose file is missing can still be chosen, while the
// two edit buttons need the file on disk. The root can take new pictures but cannot be deleted.
void TFImage::updateButtons()
{
    const bool picture = IsItemNode(current_);
    const bool exists = picture && !picturePath_.empty() && FileExists(picturePath_);
    tbOk->setEnabled(picture);
    tbNew->setEnabled(!readOnly_ && current_ != nullptr);
    tbDelete->setEnabled(!readOnly_ && current_ && current_ != TreeRoot(tvData));
    btnImgEdit->setEnabled(exists);
    btnImgClear->setEnabled(exists);
}

void TFImage::showPicture(const TQz2Item& item)
{
    const TQz2Project& p = Project();
    std::string file;
    if (mode_ == 2) {
        const auto& icons = p.Clients[size_t(std::clamp(designIndex_, 0, TQz2Project::kMaxClients - 1))].icons;
        if (item.lineIndex >= 0 && size_t(item.lineIndex) < icons.size()) {
            const TIconItem& s = icons[size_t(item.lineIndex)];
            // Fields count from 1, so the number of parts is also the index of the last one. A
            // path of three parts ending in "Lamp" has count 3, and field 3 is "Lamp".
            editCaption->setText(ToQ(TQz2Line(s.field3, '\\').GetStr(TQz2Line(s.field3, '\\').Count())));
            lblImgUniID->setText(ToQ(s.field2));
            file = s.field4;
        }
    } else {
        const TQz2Line l(p.GetLine(item.lineIndex));
        editCaption->setText(ToQ(l.GetPathName(4)));
        lblImgUniID->setText(ToQ(l.GetStr(5)));
        file = l.GetStr(6);
    }
    // An empty path stands for no picture, both in RefreshPreview and in the commands that work on
    // the file.
    picturePath_ = file.empty() ? std::string() : p.ClientPath({client_, folderName(), file});
    // Any stamp a file can have is above -1, so the call below loads the picture even if it is as
    // old as the one shown before.
    pictureTime_ = -1;
    RefreshPreview();
}

// Compares the file's time stamp with the one last loaded. Stamp 0 means there is no file and
// shows an empty 10 x 10 picture; a newer stamp loads the file; otherwise nothing happens. With
// 500 stored, 500 leaves the preview alone and 501 loads it. An older stamp does not load either,
// so callers that want a reload set pictureTime_ to -1 first.
void TFImage::RefreshPreview()
{
    const int64_t stamp = picturePath_.empty() ? 0 : visu::FileAgeStamp(picturePath_);
    if (stamp != 0 && stamp > pictureTime_) {
        // Stored before loading, so a file that fails to load is not tried again until it changes.
        pictureTime_ = stamp;
        std::string error;
        QImage image;
        if (visu::LoadPicture(picturePath_, image, error)) {
            preview_ = image;
            imgPreview->setPixmap(QPixmap::fromImage(image));
            imgPreview->resize(image.size());
            lblImgSize->setText(QString("%1x%2").arg(image.width()).arg(image.height()));
            lblImgFormat->setText(ToQ(extensionOf(picturePath_)).toUpper());
            // Works on top of updateButtons: a button in the group can be used only if both the
            // group and the button are enabled.
            gbImgEdit->setEnabled(true);
        } else {
            // The labels tell this picture, not the one shown before.
            const visu::TPictureCheck check = visu::CheckPicture(picturePath_);
            preview_ = QImage();
            imgPreview->clear();
            lblImgSize->setText(QString("%1x%2").arg(check.width).arg(check.height));
            lblImgFormat->setText(ToQ(extensionOf(picturePath_)).toUpper());
            gbImgEdit->setEnabled(false);
        }
    } else if (stamp == 0) {
        pictureTime_ = -1;
        preview_ = QImage();
        QPixmap empty(10, 10);
        empty.fill(Qt::transparent);
        imgPreview->setPixmap(empty);
        imgPreview->resize(10, 10);
        lblImgFormat->setText("-");
        lblImgSize->setText("0x0");
        gbImgEdit->setEnabled(false);
    }
}

// Runs at every keystroke. The new caption goes to the tree node at once and, joined to the
// folders above the node, into the path field of the line.
void TFImage::storeCaption()
{
    const TQz2Item* it = NodeItem(current_);
    if (loading_ || !it || readOnly_ || mode_ == 2)
        return;
    current_->setText(0, editCaption->text());
    // Starts from the stored line, so the fields other than the path stay as they are.
    TQz2Line l(Project().GetLine(it->lineIndex));
    l.SetStr(4, TQz2Line::JoinPath(TreeAncestors(current_), FromQ(editCaption->text())));
    Project().SetLineWithHistory(it->id, it->lineType, it->lineIndex, l.GetRawText());
}

// Adds the line and the tree node for a picture whose file is already in place, since selecting
// the new node loads its preview. The node goes into the folder of the current node, or under the
// root when there is none.
bool TFImage::addPictureLine(const std::string& caption, const std::string& key, const std::string& file,
                             const std::string& mime)
{
    TQz2Project& p = Project();
    const int id = p.NewID();
    QTreeWidgetItem* folder = FolderOfNode(current_ ? current_ : TreeRoot(tvData));
    visu::TImageLine l;
    l.type = lineType();
    l.id = id;
    l.client = client_;
    // This path serves pictures right under the root. In a real folder it is replaced below,
    // because TreeAncestors gives the folders above a node but not the node's own name.
    l.path = TQz2Line::JoinPath(folder ? TreeAncestors(folder) : std::vector<std::string>{}, caption);
    if (folder && folder != TreeRoot(tvData))
        l.path = NodeFolderPathWith(folder, caption);
    l.key = key;
    l.file = file;
    l.mime = mime;
    TQz2TreeNode* node = AddTreeObject(p, visu::WriteImageLine(l), id, 0, folder, {}, lineType());
    if (!node)
        return false;
    node->setText(0, ToQ(caption));
    SetTreeImageIndex(node, kImageItem);
    tvData->setCurrentItem(node);
    // Needed in case the node was already current, when the line above sends no signal.
    select();
    return true;
}

// Checks the chosen file, copies it into the client's folder under its unique id and then adds the
// line. A failure at one step ends the command before a line exists.
void TFImage::NewPictureFromFile()
{
    if (readOnly_ || mode_ == 2)
        return;
    TNewImageAnswer a;
    if (!askNewImage(this, mode_ == 1 ? 1 : 2, designIndex_, 2, -1, -1, a))
        return;
    // The unique id becomes the file name, so an id that cannot serve as a single path part ends
    // the command, as does a file name without a known picture type.
    const std::string mime = visu::ImageMimeOfName(a.fileName);
    if (mime.empty() || !IsSafeSegment(a.uniqueId))
        return;
    // Loaded before it is taken: a page would show a picture that does not
    // load as white, long after it came in.
    const visu::TPictureCheck check = visu::CheckPicture(a.fileName);
    if (check.kind == visu::TPictureCheck::TooLarge) {
        // The limit is told in whole millions of pixels: 40,000,000 would appear as 40.
        App().ShowMsgFmt("images.msg_err_toolarge", FileNameOf(a.fileName),
                         std::to_string(check.width) + "x" + std::to_string(check.height),
                         std::to_string(visu::MaxPicturePixels() / 1000000));
        return;
    }
    if (check.kind == visu::TPictureCheck::Broken) {
        App().ShowMsgFmt("images.msg_err_broken", FileNameOf(a.fileName), UpperAscii(extensionOf(a.fileName)),
                         check.reason);
        return;
    }
    const std::string folder = Project().ClientPath({client_, folderName()});
    if (folder.empty())
        return;
    MakeFolders(folder);
    // The extension is taken over as it is written: "photo.PNG" with the id "lamp" becomes
    // "lamp.PNG".
    const std::string name = a.uniqueId + "." + extensionOf(FileNameOf(a.fileName));
    const std::string target = JoinPath(folder, name);
    // A file that already lies at its target is not copied onto itself but still gets its line.
    if (RealPath(a.fileName) != target && !CopyOneFile(a.fileName, target)) {
        App().ShowMsgFmt("images.msg_err_write", name, std::string(strerror(errno)));
        return;
    }
    if (FileExists(target))
        addPictureLine(a.caption, a.uniqueId, name, mime);
}

// Writes a white picture in the chosen size and format and adds it like one from a file. Icons
// pass their size limits to the question, while backgrounds pass -1 for both.
void TFImage::NewEmptyPicture()
{
    if (readOnly_ || mode_ == 2)
        return;
    TNewImageAnswer a;
    const bool icon = mode_ == 3;
    if (!askNewImage(this, icon ? 2 : 1, designIndex_, 1, icon ? maxWidth_ : -1, icon ? maxHeight_ : -1, a))
        return;
    if (!IsSafeSegment(a.uniqueId))
        return;
    static const char* const ext[] = {".gif", ".jpeg", ".png"};
    // Formats 1 to 3 stand for the three extensions, so 2 gives ".jpeg". The clamp keeps the index
    // inside the table: 0 counts as 1 and 7 as 3.
    const int f = std::clamp(a.format, 1, 3);
    const std::string name = a.uniqueId + ext[f - 1];
    const std::string folder = Project().ClientPath({client_, folderName()});
    if (folder.empty())
        return;
    MakeFolders(folder);
    const std::string target = JoinPath(folder, name);
    // Quality 100 is passed for JPEG and -1 for the other two. writeWhite has already told a
    // failed write, so this just returns.
    if (!writeWhite(target, a.width, a.height, f == 2 ? 100 : -1))
        return;
    // Must be set before the line is added, because select runs inside addPictureLine and moves
    // the focus to the caption when it finds the flag.
    newPicture_ = true;
    addPictureLine(a.caption, a.uniqueId, name, PictureMimeType(PictureFormatOfName(name)));
}

void TFImage::DeletePicture()
{
    if (readOnly_ || mode_ == 2 || !current_)
        return;
    // Kept in a copy because deleting the node changes the current one, and select then overwrites
    // picturePath_. On a folder the path is empty, so no file is removed here.
    const std::string shown = picturePath_;
    if (DeleteTreeNode(Project(), current_, {}, {}, false, true, true, true)) {
        if (!shown.empty() && FileExists(shown))
            ::remove(shown.c_str());
        // The clipboard may still point to the deleted node.
        clip_.Reset();
        select();
    }
}

// Puts the original picture back after a question. A background becomes white, a system icon is
// copied from the design, and an icon is copied from the design if it has that file; if not, a
// second question offers a white one.
void TFImage::RestorePicture()
{
    const TQz2Item* it = NodeItem(current_);
    if (!it || picturePath_.empty() || !FileExists(picturePath_))
        return;
    // A white replacement keeps the size of the picture shown; without a loaded preview it becomes
    // 10 x 10.
    const QSize size = preview_.isNull() ? QSize(10, 10) : preview_.size();
    const std::string file = FileNameOf(picturePath_);
    const std::string design = TQz2Project::DesignPath({client_, "ico", file});
    if (mode_ == 1) {
        if (App().AskYesNo("images.msg_restore_vbg"))
            writeWhite(picturePath_, size.width(), size.height(), -1);
    } else if (mode_ == 2) {
        if (App().AskYesNo("images.msg_restore_sys") && !design.empty() && FileExists(design))
            CopyOneFile(design, picturePath_);
    } else if (App().AskYesNo("images.msg_restore_icon")) {
        if (!design.empty() && FileExists(design))
            CopyOneFile(design, picturePath_);
        else if (App().AskWarningFmt("images.msg_restore_icon2", client_))
            writeWhite(picturePath_, size.width(), size.height(), -1);
    }
    // The copied file may carry an older stamp than the one shown, so the reload is forced.
    pictureTime_ = -1;
    RefreshPreview();
}

// Tells a missing setting and a program that does not exist apart with two messages.
void TFImage::OpenPaintProgram()
{
    if (!IsItemNode(current_))
        return;
    const std::string program = App().Settings.ReadString("bin_paint", "");
    if (program.empty() || !FileExists(program)) {
        if (program.empty())
            App().ShowMsg("images.msg_err_nopaint");
        else
            App().ShowMsgFmt("images.msg_err_paint", program);
        return;
    }
    if (picturePath_.empty() || !FileExists(picturePath_))
        return;
    // Noted before the program starts, so a picture saved there has a newer stamp and is loaded
    // when the user comes back.
    pictureTime_ = visu::FileAgeStamp(picturePath_);
    CurrentUi().StartProgram(program, {picturePath_});
}

// Picks up changes made in another program. For an unchanged file RefreshPreview stops after
// comparing the stamps; if the file is gone, the last preview stays.
void TFImage::ApplicationActivated()
{
    if (IsItemNode(current_) && !picturePath_.empty() && FileExists(picturePath_))
        RefreshPreview();
}

// Listens for the application becoming active only while the dialog is shown; hideEvent ends it.
// The old connection is cut first, so that repeated show events do not lead to several refreshes
// at once.
void TFImage::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    QObject::disconnect(activation_);
    activation_ = connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive)
            ApplicationActivated();
    });
}

void TFImage::hideEvent(QHideEvent* event)
{
    QObject::disconnect(activation_);
    QDialog::hideEvent(event);
}

// A slot below 0 means all clients but the own one. With three clients and the own slot 0, -1
// copies to slots 1 and 2, and 2 copies to slot 2 alone. The target is named by field 3 of its
// client line.
void TFImage::CopyToClient(int slot)
{
    const TQz2Item* it = NodeItem(current_);
    if (mode_ != 3 || readOnly_ || !it)
        return;
    TQz2Project& p = Project();
    for (int i = 0; i < p.ClientCount(); ++i)
        if (i != designIndex_ && (slot < 0 || slot == i))
            p.CopyIconToClient(it->lineIndex, TQz2Line(p.ClientLines[size_t(i)]).GetStr(3), slot < 0 ? 1 : 2);
}

// Nodes whose index lies outside the three known kinds keep the icon they have. Copies of a QIcon
// share its cache key, so the comparison below holds as soon as the icon is set.
void TFImage::showTreePicture(QTreeWidgetItem* node)
{
    const int index = TreeImageIndex(node);
    if (index < 0 || index > kImageItem)
        return;
    // Setting the icon signals a change again; stop once it is shown.
    if (node->icon(0).cacheKey() != treeIcons_[index].cacheKey())
        node->setIcon(0, treeIcons_[index]);
}

void TFImage::showTreePictures()
{
    // Without this, each icon set in the loop would come back through itemChanged.
    const QSignalBlocker block(tvData);
    for (QTreeWidgetItemIterator it(tvData); *it; ++it)
        showTreePicture(*it);
}

// Help follows the focus by the control's object name, so renaming a control also changes what is
// looked up.
bool TFImage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched != tvData)
        App().FollowHelp(helpKey(), FromQ(watched->objectName()));
    if (watched == tvData && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F5) {
            if (mode_ != 2 && !readOnly_)
                SortTree(tvData);
            // F5 is used up in every mode, even where sorting is not allowed.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Works out the entries for the current node just before the popup is shown. mode_ must be 1 to 3,
// as mode_ - 1 is the index of the flag. The first popup after a setup shows and enables
// everything; after that, some entries are switched by enabling and others by visibility.
void TFImage::PopupMenuUpdate()
{
    QList<QAction*> all = PopupMenu1->actions();
    if (!menuOpened_[mode_ - 1]) {
        menuOpened_[mode_ - 1] = true;
        for (QAction* a : all) {
            a->setVisible(true);
            a->setEnabled(true);
        }
    }
    if (mode_ == 2) {
        for (QAction* a : all) {
            a->setVisible(false);
            a->setEnabled(false);
        }
        return;
    }
    mnuCut->setEnabled(CanCutNode(readOnly_, current_));
    mnuCopy->setEnabled(CanCopyNode(readOnly_, current_));
    mnuPaste->setEnabled(CanPasteNode(clip_, readOnly_, current_));
    mnuDuplicate->setEnabled(CanDuplicateNode(readOnly_, current_));
    mnuDelete->setEnabled(CanDeleteNode(readOnly_, current_));
    mnuUsed->setVisible(IsTreeNodeUsed(Project(), false, current_));
    mnuNewFolder->setVisible(CanNewFolder(readOnly_, current_));
    mnuRenameFolder->setVisible(CanRenameFolder(readOnly_, current_));
    mnuNewItem->setVisible(CanNewItem(readOnly_, current_));
    // Reads the state set one line above, so the two must stay in this order.
    mnuNewFromFile->setVisible(mnuNewItem->isVisible());
    mnuCopyToAction->setVisible(mode_ == 3 && !readOnly_ && IsItemNode(current_) && !mnuCopyTo->isEmpty());
}

// Collects the lines of a branch, lets the user untick icons, asks for a file and writes the
// package with a progress window. Leaving one of the dialogs ends it before anything is written.
void TFImage::ExportIcons(bool selectedFolder)
{
    if (mode_ != 3)
        return;
    QTreeWidgetItem* branch = selectedFolder ? current_ : TreeRoot(tvData);
    if (!branch || !IsFolderNode(branch))
        return;
    std::string prefix;
    // Holds the folders above the branch but not the branch itself, and only its length is passed
    // on. For the whole tree it stays empty.
    if (selectedFolder && branch != TreeRoot(tvData))
        prefix = TQz2Line::JoinPath(TreeAncestors(branch), "");
    std::vector<std::string> icons;
    // Goes through the branch in tree order. Folders have no item and add no line, but their
    // children are still visited. The type is spelled out because the function calls itself.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* n) {
        if (const TQz2Item* it = NodeItem(n))
            icons.push_back(Project().GetLine(it->lineIndex));
        for (int i = 0; i < n->childCount(); ++i)
            walk(n->child(i));
    };
    walk(branch);
    std::vector<std::string> list = visu::BuildIconList(client_, icons, prefix.size());
    // The first two lines are headers, so fewer than three lines means no icon. The same test
    // follows the check list, where the user may have unticked them all.
    if (list.size() < 3)
        return;
    TFClientExport check(this);
    check.Setup(list);
    CurrentUi().ShowModal(check);
    if (!check.Confirmed() || check.Lines().size() < 3)
        return;
    list = check.Lines();
    FileDialogSpec spec;
    spec.folder = App().ExchangeFolder;
    spec.filter = "*.qzi|*.qzi|*.*|*.*";
    spec.defaultExt = "qzi";
    std::string path;
    if (!CurrentUi().SaveFile(spec, path))
        return;
    App().ExchangeFolder = FolderOf(path);
    TFProgress progress(this);
    progress.SetCancellable(true);
    // The total is the number of lines plus 3 and has to match the one given to Step below.
    progress.SetRange(0, int(list.size()) + 3);
    progress.setWindowTitle(ToQ(App().GetText("clientex", "msg_ico1")));
    progress.CountFormat = App().GetText("clientex", "msg_ico2");
    progress.show();
    std::string error;
    const bool written = visu::WriteIconPackage(Project(), path, client_, list, [&](int pos) {
        if (!progress.IsRunning())
            return false;
        progress.Step({}, pos, int(list.size()) + 3);
        // Asked again because the user may cancel during the step; false tells the writer to stop.
        return progress.IsRunning();
    }, &error);
    // Read before the window is closed, since closing may end the running state too. A cancelled
    // export is the user's own choice and brings no message.
    const bool cancelled = !progress.IsRunning();
    progress.close();
    if (!written && !cancelled)
        App().ShowMsgFmt("images.msg_err_write", FileNameOf(path), error);
}

// Brings a package into the folder of the current node, or under the root when no node is current.
void TFImage::ImportIcons()
{
    if (mode_ != 3 || readOnly_)
        return;
    QTreeWidgetItem* target = current_ ? FolderOfNode(current_) : TreeRoot(tvData);
    std::string prefix;
    if (target && target != TreeRoot(tvData)) {
        std::vector<std::string> path = TreeAncestors(target);
        // The target's own name belongs to the prefix here, unlike in ExportIcons, because the
        // icons are to lie inside that folder.
        path.push_back(NodeCaption(target));
        prefix = TQz2Line::JoinPath(path, "");
    }
    FileDialogSpec spec;
    spec.folder = App().ExchangeFolder;
    spec.filter = "*.qzi|*.qzi|*.*|*.*";
    std::string path;
    if (!CurrentUi().OpenFile(spec, path) || !FileExists(path))
        return;
    const visu::TIconImportResult r = visu::ImportIconPackage(Project(), path, designIndex_, prefix);
    // A value other than 0 is shown as a number, and the tree stays as it was.
    if (r.error) {
        App().ShowMsgFmt("images.msg_import_err", r.error);
        return;
    }
    if (r.renamed > 0)
        App().ShowMsgFmt("images.msg_import_renamed", r.taken, r.total, r.renamed);
    else
        App().ShowMsgFmt("images.msg_import", r.taken, r.total);
    // The import writes to the project and not to the tree, so the tree is filled again, with the
    // first new icon selected. If no icon was taken, the tree and its selection stay.
    if (r.taken > 0)
        FillImageTree(visu::kIconLine, "images.root1", r.firstId);
}

} // namespace qz
