/*
 * Builds and runs the dialog that asks for a new background or icon, either as an empty picture
 * with size and format or as an existing file. The constructor creates both variants, and Setup
 * then picks one, remembers kind, source and client slot, and fills in the proposals. It has to
 * run before the dialog is used, because the presets and the OK check rely on those remembered
 * values. The answers stay in the widgets: the getters read them from there, and Confirmed turns
 * true once btnOkClick has accepted them.
 */
#include "editors/visu/imagenew.h"

#include "core/app/qz2app.h"
#include "core/line/qz2line.h"
#include "core/project/qz2project.h"
#include "core/visu/imagelines.h"
#include "forms/controls.h"
#include "forms/formplace.h"
#include "forms/validators.h"
#include "platform/files.h"
#include "platform/qt/qtext.h"
#include "platform/ui.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qz {

namespace {

// An integer of at least 1, written without sign or leading zero.
bool isSize(const std::string& s)
{
    // Nine digits at most keep the value below 1000000000, so the later toInt in GetWidth and
    // GetHeight cannot overflow. "0" and "012" both fail on the first character.
    if (s.empty() || s.size() > 9 || s[0] == '0')
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

// Both panels are created here whatever the source, since that is only known in Setup.
// ApplyFormTexts stands last so that the named controls and the still textless menu actions exist
// by then.
TFImageNew::TFImageNew(QWidget* owner) : QDialog(owner)
{
    MarkControl(this, "FImageNew");
    auto label = [this](const char* name) { return NewControl<QLabel>(this, name, CtrlKind::Label); };
    editCaption = NewControl<QLineEdit>(this, "editCaption", CtrlKind::Edit);
    editUniqueID = NewControl<QLineEdit>(this, "editUniqueID", CtrlKind::Edit);
    editUniqueID->setMaxLength(8);
    pnFromFile = NewControl<QWidget>(this, "pnFromFile", CtrlKind::Other);
    editFile = NewControl<QLineEdit>(pnFromFile, "editFile", CtrlKind::Edit);
    btnGetFile = NewControl<QPushButton>(pnFromFile, "btnGetFile", CtrlKind::Button);
    pnNew = NewControl<QWidget>(this, "pnNew", CtrlKind::Other);
    editWidth = NewControl<QLineEdit>(pnNew, "editWidth", CtrlKind::Edit);
    editHeight = NewControl<QLineEdit>(pnNew, "editHeight", CtrlKind::Edit);
    btnSize = NewControl<QPushButton>(pnNew, "btnSize", CtrlKind::Button);
    rbGif = NewControl<QRadioButton>(pnNew, "rbGif", CtrlKind::RadioButton);
    rbJpeg = NewControl<QRadioButton>(pnNew, "rbJpeg", CtrlKind::RadioButton);
    rbPng = NewControl<QRadioButton>(pnNew, "rbPng", CtrlKind::RadioButton);
    // One button has to be checked from the start, because GetFormat reports 3 when neither of the
    // first two is. Sharing the parent pnNew makes the three exclude each other.
    rbGif->setChecked(true);
    btnOk = NewControl<QPushButton>(this, "btnOk", CtrlKind::Button);
    btnCancel = NewControl<QPushButton>(this, "btnCancel", CtrlKind::Button);
    btnHelp = NewControl<QPushButton>(this, "btnHelp", CtrlKind::Button);
    btnOk->setDefault(true);
    mnuSize = new QMenu(this);
    // The position in this array is the number handed to ApplyPreset, so its order must match the
    // cases there.
    const char* presets[] = {"mnuVisu", "mnuFull", "mnuButton", "mnuNav"};
    for (int i = 0; i < 4; ++i) {
        QAction* a = mnuSize->addAction(QString());
        a->setObjectName(presets[i]);
        connect(a, &QAction::triggered, this, [this, i] { ApplyPreset(i); });
    }
    // With a menu set, the button opens it by itself and needs no clicked handler.
    btnSize->setMenu(mnuSize);

    auto* top = new QFormLayout;
    top->addRow(label("lblCaption"), editCaption);
    top->addRow(label("lblUniqueID"), editUniqueID);
    auto* fileRow = new QHBoxLayout(pnFromFile);
    fileRow->setContentsMargins(0, 0, 0, 0);
    fileRow->addWidget(NewControl<QLabel>(pnFromFile, "lblFile", CtrlKind::Label));
    fileRow->addWidget(editFile, 1);
    fileRow->addWidget(btnGetFile);
    auto* newForm = new QFormLayout(pnNew);
    newForm->setContentsMargins(0, 0, 0, 0);
    newForm->addRow(NewControl<QLabel>(pnNew, "lblWidth", CtrlKind::Label), editWidth);
    newForm->addRow(NewControl<QLabel>(pnNew, "lblHeight", CtrlKind::Label), editHeight);
    newForm->addRow(QString(), btnSize);
    auto* formats = new QHBoxLayout;
    formats->addWidget(rbGif);
    formats->addWidget(rbJpeg);
    formats->addWidget(rbPng);
    newForm->addRow(NewControl<QLabel>(pnNew, "lblFormat", CtrlKind::Label), formats);
    QHBoxLayout* buttons = DialogButtonRow(btnHelp, btnOk, btnCancel);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(pnFromFile);
    all->addWidget(pnNew);
    all->addStretch(1);
    all->addLayout(buttons);
    resize(380, 240);

    InstallKeyFilter(editCaption);
    InstallKeyFilter(editUniqueID);
    // textChanged also fires for setText, so the ID proposed by Setup is marked like a typed one.
    connect(editUniqueID, &QLineEdit::textChanged, this, [this] { MarkEditProjectName(editUniqueID); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { App().ShowHelp("newimage"); });
    connect(btnGetFile, &QPushButton::clicked, this, [this] {
        FileDialogSpec spec;
        spec.filter = "*.gif;*.jpg;*.jpeg;*.png|*.gif;*.jpg;*.jpeg;*.png";
        std::string path;
        if (CurrentUi().OpenFile(spec, path))
            editFile->setText(PathToQ(path));
    });
    ApplyFormTexts(this, "newimage");
}

// The height comes before the width in the parameters: Setup(2, 0, 24, 32, 1) fills in width 32
// and height 24. With source 2 it returns early and leaves the hidden size fields as they were.
void TFImageNew::Setup(int kind, int designIndex, int heightPreset, int widthPreset, int source)
{
    ok_ = false;
    kind_ = kind;
    source_ = source;
    designIndex_ = designIndex;
    const TQz2Project& p = Project();
    client_ = visu::ClientNameOfSlot(p, designIndex);
    editUniqueID->setText(ToQ(visu::ProposeImageKey(kind, p.GetLastID())));
    pnFromFile->setVisible(source == 2);
    pnNew->setVisible(source != 2);
    if (source == 2) {
        editFile->clear();
        return;
    }
    // A background ignores the size passed in and takes preset 1 or 0 by field 5 of its client
    // line. The range test comes first because it guards the index into ClientLines.
    if (kind == 1) {
        const bool full = designIndex >= 0 && designIndex < p.ClientCount()
                          && TQz2Line(p.ClientLines[size_t(designIndex)]).GetInt(5) == 1;
        ApplyPreset(full ? 1 : 0);
    } else if (widthPreset > 0) {
        // Only the width decides whether a size was given; the height is then taken over
        // unchecked, and btnOkClick refuses it if it is below 1.
        editWidth->setText(QString::number(widthPreset));
        editHeight->setText(QString::number(heightPreset));
    } else {
        ApplyPreset(2);
    }
}

// A slot out of range leaves 0 x 0 in the fields, which isSize rejects, so the user has to enter a
// size before OK works. Any number other than 0 to 2 ends in the last case.
void TFImageNew::ApplyPreset(int n)
{
    const TQz2Project& p = Project();
    int w = 0, h = 0;
    if (designIndex_ >= 0 && designIndex_ < TQz2Project::kMaxClients) {
        const TClient& c = p.Clients[size_t(designIndex_)];
        switch (n) {
        case 0: w = c.sizes[0]; h = c.sizes[1]; break;
        case 1: w = c.sizes[2]; h = c.sizes[3]; break;
        case 2: w = c.record4[0]; h = c.record4[1]; break;
        default: w = c.record5[0]; h = c.record5[1]; break;
        }
    }
    editWidth->setText(QString::number(w));
    editHeight->setText(QString::number(h));
}

std::string TFImageNew::GetCaption() const { return FromQ(editCaption->text()); }
std::string TFImageNew::GetUniqueId() const { return FromQ(editUniqueID->text()); }
std::string TFImageNew::GetFileName() const { return PathFromQ(editFile->text()); }
// Text that is no integer, including an empty field, yields 1. This matters for source 2, where
// btnOkClick does not check the size.
int TFImageNew::GetWidth() const
{
    bool ok = false;
    const int v = editWidth->text().toInt(&ok);
    return ok ? v : 1;
}
int TFImageNew::GetHeight() const
{
    bool ok = false;
    const int v = editHeight->text().toInt(&ok);
    return ok ? v : 1;
}
int TFImageNew::GetFormat() const { return rbGif->isChecked() ? 1 : rbJpeg->isChecked() ? 2 : 3; }

// The checks run from top to bottom and stop at the first failure with one message, leaving the
// dialog open with its entries intact.
void TFImageNew::btnOkClick()
{
    if (GetCaption().empty()) {
        App().ShowMsg("newimage.msg_err_caption");
        return;
    }
    const std::string key = GetUniqueId();
    const std::string folder = Project().ClientPath({client_, kind_ == 1 ? "visubg" : "ico"});
    // The form of the key is tested before the folder is searched for it. When the client path is
    // empty there is nothing to compare with, and the duplicate test is skipped.
    if (!visu::IsImageKey(key) || (!folder.empty() && visu::ImageKeyTaken(folder, key))) {
        App().ShowMsg("newimage.msg_err_id");
        return;
    }
    // Only the fields of the visible panel are checked, as the user could not correct an error in
    // a hidden one.
    if (source_ != 2) {
        if (!isSize(FromQ(editWidth->text()))) {
            App().ShowMsg("newimage.msg_err_width");
            return;
        }
        if (!isSize(FromQ(editHeight->text()))) {
            App().ShowMsg("newimage.msg_err_height");
            return;
        }
    } else if (GetFileName().empty() || !FileExists(GetFileName())) {
        App().ShowMsg("newimage.msg_err_file");
        return;
    }
    // Setup cleared this flag and cancelling does not touch it, so Confirmed tells the two ways of
    // closing apart.
    ok_ = true;
    accept();
}

} // namespace qz
