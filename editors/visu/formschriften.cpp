/*
 * Keeps the fonts of one client: Setup fills a folder tree from the project, and selecting a node
 * runs tvDataChange, which loads that font's line into the fields or blanks them. Edits go the
 * other way at once: a changed field runs StoreFont, which rebuilds the line and writes it with
 * history, so closing the dialog takes nothing back. The flag loading_ separates the two
 * directions, because filling the fields raises some of the same signals as editing them. fontId_
 * follows the selection, is the picker's result, and is kept in the project between openings.
 */
#include "editors/visu/formschriften.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "core/visu/looklines.h"
#include "editors/visu/editorframe.h"
#include "forms/controls.h"
#include "forms/focus.h"
#include "forms/toolbarcontrol.h"
#include "forms/formplace.h"
#include "forms/projecttree.h"
#include "forms/treehelpers.h"
#include "forms/treepath.h"
#include "forms/validators.h"
#include "platform/qt/qtext.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz {

namespace {

// Field 3 of the client's line is the name that new and stored font lines carry. An index outside
// 0 to ClientCount() - 1 gives an empty string instead of reading past the list.
std::string clientName(int designIndex)
{
    const TQz2Project& p = Project();
    if (designIndex < 0 || designIndex >= p.ClientCount())
        return {};
    return TQz2Line(p.ClientLines[size_t(designIndex)]).GetStr(3);
}

} // namespace

// Widgets come first, then texts and window position, then the signals: connecting last means that
// nothing set while building can reach StoreFont or tvDataChange. The tree stays empty until Setup
// is called.
TFSchriften::TFSchriften(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FSchriften");
    auto label = [](QWidget* parent, const char* name) { return NewControl<QLabel>(parent, name, CtrlKind::Label); };

    const visu::TEditorFrame frame = visu::BuildEditorFrame(this);
    mnuHelp1 = frame.mnuHelp1;
    mnuClose = frame.mnuClose;

    tbOk = AddToolButton(frame.toolBar, "tbOk");
    tbClose = AddToolButton(frame.toolBar, "tbClose");
    frame.toolBar->addSeparator();
    tbNew = AddToolButton(frame.toolBar, "tbNew");
    tbDelete = AddToolButton(frame.toolBar, "tbDelete");
    tbHelp = AddToolButton(frame.toolBar, "tbHelp");

    tvData = NewControl<QTreeWidget>(this, "tvData", CtrlKind::TreeView);
    tvData->setHeaderHidden(true);
    tvData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvData->installEventFilter(this);
    menu = visu::BuildTreeMenu(this, tvData);

    pcData = NewControl<QTabWidget>(this, "pcData", CtrlKind::PageControl);
    tsData = new QWidget;
    MarkControl(tsData, "tsData", CtrlKind::TabSheet);
    pcData->addTab(tsData, QString());
    editCaption = NewControl<QLineEdit>(tsData, "editCaption", CtrlKind::Edit);
    cboClientFName = NewControl<QComboBox>(tsData, "cboClientFName", CtrlKind::Other);
    editClientFSize = NewControl<QLineEdit>(tsData, "editClientFSize", CtrlKind::Edit);
    cbClientFBold = NewControl<QCheckBox>(tsData, "cbClientFBold", CtrlKind::CheckBox);
    cboHtmlFName = NewControl<QComboBox>(tsData, "cboHtmlFName", CtrlKind::Other);
    editHtmlFSize = NewControl<QLineEdit>(tsData, "editHtmlFSize", CtrlKind::Edit);
    cbHtmlFBold = NewControl<QCheckBox>(tsData, "cbHtmlFBold", CtrlKind::CheckBox);
    // Editable, so a line naming a family this machine lacks can still be shown and kept; NoInsert
    // stops Enter from adding typed names to the list.
    for (QComboBox* c : {cboClientFName, cboHtmlFName}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
    }
    lblCaption = label(tsData, "lblCaption");
    lblClientFont = label(tsData, "lblClientFont");
    lblClientFName = label(tsData, "lblClientFName");
    lblClientFSize = label(tsData, "lblClientFSize");
    lblClientFBold = label(tsData, "lblClientFBold");
    lblHtmlFont = label(tsData, "lblHtmlFont");
    lblHtmlFName = label(tsData, "lblHtmlFName");
    lblHtmlFSize = label(tsData, "lblHtmlFSize");
    lblHtmlFBold = label(tsData, "lblHtmlFBold");
    {
        auto* f = new QFormLayout(tsData);
        f->addRow(lblCaption, editCaption);
        f->addRow(lblClientFont);
        f->addRow(lblClientFName, cboClientFName);
        f->addRow(lblClientFSize, editClientFSize);
        f->addRow(lblClientFBold, cbClientFBold);
        f->addRow(lblHtmlFont);
        f->addRow(lblHtmlFName, cboHtmlFName);
        f->addRow(lblHtmlFSize, editHtmlFSize);
        f->addRow(lblHtmlFBold, cbHtmlFBold);
    }

    visu::LayOutEditor(this, frame, tvData, pcData);
    resize(640, 440);

    for (QLineEdit* e : {editCaption, editClientFSize, editHtmlFSize})
        InstallKeyFilter(e);
    for (QComboBox* c : {cboClientFName, cboHtmlFName})
        InstallKeyFilter(c);

    ApplyFormTexts(this, "font");
    RestoreWindowPos("font", this, tvData);
    // The font selected when the dialog was last closed; Setup falls back on it when called
    // without a positive id.
    fontId_ = Project().GetPropertyInt("font");
    clip_.Reset();

    connect(tbOk, &QToolButton::clicked, this, [this] { tbOkClick(); });
    connect(tbClose, &QToolButton::clicked, this, &QDialog::reject);
    connect(mnuClose, &QAction::triggered, this, &QDialog::reject);
    connect(tbNew, &QToolButton::clicked, this, [this] { tbNewClick(); });
    connect(menu.mnuNewItem, &QAction::triggered, this, [this] { tbNewClick(); });
    connect(tbDelete, &QToolButton::clicked, this, [this] { DeleteFont(); });
    connect(menu.mnuDelete, &QAction::triggered, this, [this] { DeleteFont(); });
    connect(tbHelp, &QToolButton::clicked, this, [] { App().ShowHelp("font"); });
    connect(mnuHelp1, &QAction::triggered, this, [] { App().ShowHelp("font"); });
    connect(tvData, &QTreeWidget::currentItemChanged, this, [this] { tvDataChange(); });
    // A double click counts as OK only in picker use, with tbOk shown, and only on a font, so
    // double clicking a folder does not close the dialog.
    connect(tvData, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* n) {
        if (ToolBarControlShown(tbOk) && tbOk->isEnabled() && IsItemNode(n))
            tbOkClick();
    });
    visu::ConnectTreeMenu(this, tvData, menu, clip_, [this] { return current_; }, [this] { PopupMenuUpdate(); });

    // Every change the user makes is stored at once.
    connect(editCaption, &QLineEdit::textEdited, this, [this] {
        if (current_)
            current_->setText(0, editCaption->text());
        StoreFont();
    });
    // currentTextChanged, like toggled further down, also fires when the program sets a value,
    // hence the test of loading_.
    for (QComboBox* c : {cboClientFName, cboHtmlFName})
        connect(c, &QComboBox::currentTextChanged, this, [this] {
            if (!loading_)
                StoreFont();
        });
    // textChanged also fires on loading, so a size that is too small is marked as soon as its font
    // is shown; textEdited limits the storing to real typing.
    for (QLineEdit* e : {editClientFSize, editHtmlFSize}) {
        // At least 4, no upper bound; marked only, stored as typed.
        connect(e, &QLineEdit::textChanged, this, [e] { MarkEditIntAtLeast(e, 4); });
        connect(e, &QLineEdit::textEdited, this, [this] { StoreFont(); });
    }
    for (QCheckBox* c : {cbClientFBold, cbHtmlFBold})
        connect(c, &QCheckBox::toggled, this, [this] {
            if (!loading_)
                StoreFont();
        });
    for (QWidget* w : {static_cast<QWidget*>(editCaption), static_cast<QWidget*>(editClientFSize),
                       static_cast<QWidget*>(editHtmlFSize), static_cast<QWidget*>(cboClientFName),
                       static_cast<QWidget*>(cboHtmlFName), static_cast<QWidget*>(cbClientFBold),
                       static_cast<QWidget*>(cbHtmlFBold)})
        w->installEventFilter(this);
    // An editable list takes its keys in its own edit.
    for (QComboBox* c : {cboClientFName, cboHtmlFName})
        c->lineEdit()->installEventFilter(this);
    setTabActive(false);
}

TFSchriften::~TFSchriften()
{
    // fontId_ is -1 here if a folder or the root was selected last, and the next Setup without an
    // id then finds no remembered font.
    SaveWindowPos("font", this, tvData);
    Project().SetPropertyInt("font", fontId_);
}

bool TFSchriften::eventFilter(QObject* watched, QEvent* event)
{
    // Focus and keys of an editable box arrive from its inner line edit, whose parent is the box.
    // Mapping back to the box gives the object name the help topic is looked up by.
    QObject* control = qobject_cast<QComboBox*>(watched->parent()) ? watched->parent() : watched;
    if (event->type() == QEvent::FocusIn && watched != tvData && !control->objectName().isEmpty())
        App().FollowHelp("font", control->objectName().toStdString());
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == tvData && key->key() == Qt::Key_F5) {
            SortTree(tvData);
            return true;
        }
        // Enter steps to the next field as Tab does. Returning true ends the event here, so
        // QDialog does not see the key.
        if (watched != tvData && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Can be called again for another client: confirmation, clipboard and current_ are reset first, as
// they belong to the former tree. The font names go in before the tree, because loading a font
// then sets its name over whatever refilling the lists left behind. The closing call brings fields
// and buttons in line even if filling the tree raised no signal.
void TFSchriften::Setup(int fontId, int designIndex)
{
    confirmed_ = false;
    designIndex_ = designIndex;
    client_ = clientName(designIndex);
    clip_.Reset();
    current_ = nullptr;
    if (fontId > 0)
        fontId_ = fontId;
    FillFontNames();
    FillClientTree(Project(), tvData, "font.root", fontId_, visu::kFontLine, 4, designIndex, 3);
    tvDataChange();
}

void TFSchriften::FillFontNames()
{
    const QStringList families = QFontDatabase::families();
    for (QComboBox* c : {cboClientFName, cboHtmlFName}) {
        // Refilling a list changes its current text, which would otherwise count as an edit. The
        // former value is put back rather than false, so a caller that is itself loading stays
        // guarded.
        const bool was = loading_;
        loading_ = true;
        c->clear();
        c->addItems(families);
        loading_ = was;
    }
}

void TFSchriften::setTabActive(bool active)
{
    pcData->setEnabled(active);
    if (active)
        pcData->setCurrentWidget(tsData);
}

// What hangs on the selection is set here: current_, fontId_, the fields and the buttons. A node
// without an item, such as a folder, makes fontId_ -1, so GetSelectedId reports no font.
void TFSchriften::tvDataChange()
{
    current_ = tvData->currentItem();
    if (const TQz2Item* it = NodeItem(current_)) {
        fontId_ = it->id;
        LoadFont(it->lineIndex);
        setTabActive(true);
    } else {
        fontId_ = -1;
        loading_ = true;
        for (QLineEdit* e : {editCaption, editClientFSize, editHtmlFSize})
            e->clear();
        for (QComboBox* c : {cboClientFName, cboHtmlFName})
            c->setCurrentText(QString());
        for (QCheckBox* c : {cbClientFBold, cbHtmlFBold})
            c->setChecked(false);
        loading_ = false;
        setTabActive(false);
    }
    // Raised by tbNewClick and used up by the next selection, that of the new node: the caption
    // then takes the focus so the name can be typed at once.
    if (focusAfterNew_) {
        focusAfterNew_ = false;
        setTabActive(true);
        FocusNewCaption(editCaption);
    }
    UpdateButtons();
}

void TFSchriften::UpdateButtons()
{
    // Folders can be deleted but not confirmed; the root can be neither, yet it can take a new
    // font.
    tbOk->setEnabled(IsItemNode(current_));
    tbDelete->setEnabled(current_ && current_ != TreeRoot(tvData));
    tbNew->setEnabled(current_ != nullptr);
}

void TFSchriften::LoadFont(int lineIndex)
{
    // Has to cover all the setters below. Without it the first name box to change would run
    // StoreFont while the sizes and check boxes still hold the former font, and that mix would be
    // written into the new font's line.
    loading_ = true;
    visu::TFontLine f;
    visu::ReadFontLine(Project().GetLine(lineIndex), f);
    editCaption->setText(ToQ(TQz2Line(Project().GetLine(lineIndex)).GetPathName(4)));
    cboClientFName->setCurrentText(ToQ(f.clientName));
    editClientFSize->setText(ToQ(f.clientSize));
    cbClientFBold->setChecked(f.clientBold);
    cboHtmlFName->setCurrentText(ToQ(f.htmlName));
    editHtmlFSize->setText(ToQ(f.htmlSize));
    cbHtmlFBold->setChecked(f.htmlBold);
    loading_ = false;
}

// The line is built afresh from the fields rather than patched, so a value that TFontLine holds
// but this method does not set would be written with its default. The path is the node's folders
// plus the caption; sizes go in as typed, even when marked as too small. Relies on tvDataChange
// having set fontId_ and current_ together.
void TFSchriften::StoreFont()
{
    const TQz2Item* it = NodeItem(current_);
    if (!it || loading_)
        return;
    visu::TFontLine f;
    f.head.id = fontId_;
    f.head.client = client_;
    f.head.path = TQz2Line::JoinPath(TreeAncestors(current_), FromQ(editCaption->text()));
    f.clientName = FromQ(cboClientFName->currentText());
    f.clientSize = FromQ(editClientFSize->text());
    f.clientBold = cbClientFBold->isChecked();
    f.htmlName = FromQ(cboHtmlFName->currentText());
    f.htmlSize = FromQ(editHtmlFSize->text());
    f.htmlBold = cbHtmlFBold->isChecked();
    Project().SetLineWithHistoryEx(fontId_, visu::kFontLine, designIndex_, it->lineIndex, visu::WriteFontLine(f));
}

void TFSchriften::tbNewClick()
{
    // Raised before the node is added, since the new node becomes current and that runs
    // tvDataChange. If adding fails the flag is taken back; left up, the next click in the tree
    // would jump to the caption.
    focusAfterNew_ = true;
    TQz2Project& p = Project();
    const int id = p.NewID();
    QTreeWidgetItem* folder = FolderOfNode(current_ ? current_ : TreeRoot(tvData));
    const std::string text = visu::NewFontLine(id, client_, NodeFolderPath(folder));
    if (!AddTreeObject(p, text, id, 0, folder, {}, visu::kFontLine))
        focusAfterNew_ = false;
    else
        SetTreeImageIndex(tvData->currentItem(), kImageItem);
}

void TFSchriften::DeleteFont()
{
    if (!current_)
        return;
    // After a deletion the clipboard might still name a node that is gone, so it is emptied.
    if (DeleteTreeNode(Project(), current_, {}, {}, false, true, true, true))
        clip_.Reset();
}

void TFSchriften::PopupMenuUpdate()
{
    // The root counts as a folder: it takes new items and folders but cannot be cut, copied,
    // deleted or renamed.
    const bool notRoot = current_ && current_ != TreeRoot(tvData);
    const bool folder = current_ && IsFolderNode(current_);
    menu.mnuCut->setEnabled(notRoot);
    menu.mnuCopy->setEnabled(notRoot);
    menu.mnuDelete->setEnabled(notRoot);
    menu.mnuPaste->setEnabled(CanPasteNode(clip_, false, current_));
    menu.mnuDuplicate->setEnabled(IsItemNode(current_));
    menu.mnuUsed->setVisible(IsItemNode(current_) && CountUsedInBranch(Project(), current_, false) > 0);
    menu.mnuNewFolder->setVisible(folder);
    menu.mnuNewItem->setVisible(folder);
    menu.mnuRenameFolder->setVisible(folder && notRoot);
}

void TFSchriften::tbOkClick()
{
    // Set before accept() closes the dialog, so the caller can tell OK from Close by Confirmed().
    confirmed_ = true;
    accept();
}

} // namespace qz
