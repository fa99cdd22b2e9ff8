/*
 * Shows a client's system fonts in a tree and lets two things about them change, the font they
 * refer to and the colour, each through its own button. Setup fills the tree; selecting a node
 * loads its line into members and read-only fields, and a confirmed choice in either button
 * updates the members and has StoreSystemFont write the line at once. The members, not the fields,
 * hold what is stored, apart from the caption, which is read back from its field.
 */
#include "editors/visu/formsysschrift.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "core/visu/looklines.h"
#include "editors/visu/editorframe.h"
#include "editors/visu/visuitem.h"
#include "editors/visu/visulauncher.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/projecttree.h"
#include "forms/treehelpers.h"
#include "forms/treepath.h"
#include "platform/qt/qtext.h"
#include "platform/ui.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz {

TFSchriftSys::TFSchriftSys(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FSchriftSys");
    auto label = [](QWidget* parent, const char* name) { return NewControl<QLabel>(parent, name, CtrlKind::Label); };

    const visu::TEditorFrame frame = visu::BuildEditorFrame(this);
    mnuHelp1 = frame.mnuHelp1;
    mnuClose = frame.mnuClose;
    tbClose = AddToolButton(frame.toolBar, "tbClose");
    tbHelp = AddToolButton(frame.toolBar, "tbHelp");

    tvData = NewControl<QTreeWidget>(this, "tvData", CtrlKind::TreeView);
    tvData->setHeaderHidden(true);
    tvData->setEditTriggers(QAbstractItemView::NoEditTriggers);

    pcData = NewControl<QTabWidget>(this, "pcData", CtrlKind::PageControl);
    tsData = new QWidget;
    MarkControl(tsData, "tsData", CtrlKind::TabSheet);
    pcData->addTab(tsData, QString());
    editCaption = NewControl<QLineEdit>(tsData, "editCaption", CtrlKind::Edit);
    editCaption->setReadOnly(true);
    editFont = NewControl<QLineEdit>(tsData, "editFont", CtrlKind::Edit);
    editFont->setReadOnly(true);
    btnFont = NewControl<QPushButton>(tsData, "btnFont", CtrlKind::Other);
    btnFont->setText("...");
    // Push buttons in a dialog are auto-default, so without this Enter could open the font choice.
    btnFont->setAutoDefault(false);
    pnColor = NewControl<QLabel>(tsData, "pnColor", CtrlKind::Other);
    pnColor->setFixedSize(24, 20);
    // A label does not fill its own background by default; this makes it paint the Window colour
    // that showColor puts into the palette.
    pnColor->setAutoFillBackground(true);
    pnColor->setFrameShape(QFrame::Box);
    editColor = NewControl<QLineEdit>(tsData, "editColor", CtrlKind::Edit);
    editColor->setReadOnly(true);
    btnColor = NewControl<QPushButton>(tsData, "btnColor", CtrlKind::Other);
    btnColor->setText("...");
    btnColor->setAutoDefault(false);
    lblCaption = label(tsData, "lblCaption");
    lblFont = label(tsData, "lblFont");
    lblColor = label(tsData, "lblColor");
    {
        auto* f = new QFormLayout(tsData);
        f->addRow(lblCaption, editCaption);
        auto* fontRow = new QHBoxLayout;
        fontRow->addWidget(editFont, 1);
        fontRow->addWidget(btnFont);
        f->addRow(lblFont, fontRow);
        auto* colorRow = new QHBoxLayout;
        colorRow->addWidget(pnColor);
        colorRow->addWidget(editColor, 1);
        colorRow->addWidget(btnColor);
        f->addRow(lblColor, colorRow);
    }

    visu::LayOutEditor(this, frame, tvData, pcData);
    resize(600, 380);

    ApplyFormTexts(this, "sysfont");
    RestoreWindowPos("sysfont", this, tvData);

    connect(tbClose, &QToolButton::clicked, this, &QDialog::reject);
    connect(mnuClose, &QAction::triggered, this, &QDialog::reject);
    connect(tbHelp, &QToolButton::clicked, this, [] { App().ShowHelp("sysfont"); });
    connect(mnuHelp1, &QAction::triggered, this, [] { App().ShowHelp("sysfont"); });
    connect(btnFont, &QPushButton::clicked, this, [this] { btnFontClick(); });
    connect(btnColor, &QPushButton::clicked, this, [this] { btnColorClick(); });
    connect(tvData, &QTreeWidget::currentItemChanged, this, [this] { tvDataChange(); });
    pcData->setEnabled(false);
}

TFSchriftSys::~TFSchriftSys() { SaveWindowPos("sysfont", this, tvData); }

// A design index out of range leaves client_ empty. current_ is dropped before the tree is
// refilled, and the closing call loads the selected line even if filling raised no signal.
void TFSchriftSys::Setup(int sysFontId, int designIndex)
{
    selectedId_ = sysFontId;
    designIndex_ = designIndex;
    const TQz2Project& p = Project();
    client_ = designIndex >= 0 && designIndex < p.ClientCount()
                  ? TQz2Line(p.ClientLines[size_t(designIndex)]).GetStr(3)
                  : std::string();
    current_ = nullptr;
    FillClientTree(Project(), tvData, "sysfont.root", sysFontId, visu::kSysFontLine, 4, designIndex, 3);
    tvDataChange();
}

// On a node without an item the page is switched off. The fields keep the former font's values,
// but the button handlers and StoreSystemFont stop at the missing item.
void TFSchriftSys::tvDataChange()
{
    current_ = tvData->currentItem();
    if (const TQz2Item* it = NodeItem(current_)) {
        selectedId_ = it->id;
        LoadSystemFont(it->lineIndex);
        pcData->setEnabled(true);
        pcData->setCurrentWidget(tsData);
    } else {
        selectedId_ = -1;
        pcData->setEnabled(false);
    }
}

void TFSchriftSys::showColor()
{
    QPalette pal = pnColor->palette();
    pal.setColor(QPalette::Window, visu::LineColor(colour_));
    pnColor->setPalette(pal);
    editColor->setText(ToQ(TQz2Project::GetColorName(colour_)));
}

void TFSchriftSys::LoadSystemFont(int lineIndex)
{
    TQz2Project& p = Project();
    visu::TSysFontLine f;
    visu::ReadSysFontLine(p.GetLine(lineIndex), f);
    editCaption->setText(ToQ(TQz2Line(p.GetLine(lineIndex)).GetPathName(4)));
    // Not shown anywhere, yet it has to be kept: StoreSystemFont builds the line from nothing, and
    // without this the system font would lose its role.
    role_ = f.role;
    fontId_ = f.fontId;
    editFont->setText(ToQ(p.GetRefCaption(lineIndex, 1)));
    colour_ = f.colour;
    showColor();
}

// Writes the members as they stand, so callers change fontId_ or colour_ first. selectedId_ and
// the node's line index belong to the same selection, as tvDataChange sets both.
void TFSchriftSys::StoreSystemFont()
{
    const TQz2Item* it = NodeItem(current_);
    if (!it)
        return;
    visu::TSysFontLine f;
    f.head.id = selectedId_;
    f.head.client = client_;
    f.head.path = TQz2Line::JoinPath(TreeAncestors(current_), FromQ(editCaption->text()));
    f.role = role_;
    f.fontId = fontId_;
    f.colour = colour_;
    Project().SetLineWithHistoryEx(selectedId_, visu::kSysFontLine, designIndex_, it->lineIndex,
                                   visu::WriteSysFontLine(f));
}

void TFSchriftSys::btnFontClick()
{
    if (!NodeItem(current_))
        return;
    const int id = PickFontForSystemFont(this, fontId_, designIndex_);
    // Zero or less means that no font was chosen; the line stays untouched.
    if (id <= 0)
        return;
    fontId_ = id;
    editFont->setText(ToQ(Project().GetObjectCaption(id, visu::kFontLine)));
    StoreSystemFont();
}

void TFSchriftSys::btnColorClick()
{
    if (!NodeItem(current_))
        return;
    LoadCustomColors(Project());
    // A negative colour has no RGB value to open with, so the choice starts at 0; a plain cast
    // would turn -1 into 0xFFFFFFFF.
    uint32_t rgb = uint32_t(colour_ < 0 ? 0 : colour_);
    if (!CurrentUi().ChooseColor(rgb))
        return;
    SaveCustomColors(Project());
    // Keeps the low 24 bits, so a result of 0xFF102030 is stored as 0x102030 and cannot turn
    // negative.
    colour_ = int(rgb & 0xFFFFFF);
    showColor();
    StoreSystemFont();
}

} // namespace qz
